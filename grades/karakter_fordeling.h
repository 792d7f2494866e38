#pragma once

#include "core/memtable/memtable.h"
#include "grades/karakter_gennemsnit.h"
#include "shell/grid/grid_model.h"

namespace memtable {
class MemTableModel;
}

// What the two distribution windows share: the grids over the counted distributions and the
// export of the panels to files of their own.
class TKarakterFordelingVindue : public TKarakterStatistikVindue
{
    Q_OBJECT

public:
    TKarakterFordelingVindue(QWidget *Owner, TKarakter &Karakter, bool Skole);

    QPushButton *btnEksporter;
    db::DataSet dsKilde;
    memtable::MemTable mdFordeling9;
    memtable::MemTable mdFordeling10;

    // Asks for a file and writes each panel's grid to the file named for it.
    void Eksporter();

protected:
    // Counts the source rows just opened into the grade's distribution and shows it.
    void Bind(int klassetrin);
    // The middle part of the file name of a grade's export; empty: that grade is not written.
    virtual QString FilMidte(int klassetrin) const = 0;

    memtable::MemTableModel *model9;
    memtable::MemTableModel *model10;
    QList<grid::Column> columns9, columns10;
};

// "Karakterfordeling" of the school (or a department), optionally of one class.
class TfrmKarakterFordeling : public TKarakterFordelingVindue
{
    Q_OBJECT

public:
    TfrmKarakterFordeling(QWidget *Owner, TKarakter &Karakter);

protected:
    void Reload() override;
    QString FilMidte(int klassetrin) const override;
};

// "Karakterfordeling" of every school of the current school's municipality.
class TfrmKarakterFordelingKommune : public TKarakterFordelingVindue
{
    Q_OBJECT

public:
    TfrmKarakterFordelingKommune(QWidget *Owner, TKarakter &Karakter);

protected:
    void Reload() override { ResetView(); }
    void Beregn(int klassetrin) override;
    void ResetView() override;
    QString FilMidte(int klassetrin) const override;

private:
    bool beregnet9 = false;
    bool beregnet10 = false;
};

void ShowKarakterFordelingKommune(QWidget *Owner, TKarakter &Karakter);
