#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>

class QPushButton;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable
namespace shell {
class CheckComboBox;
}

// "Vælg hold": the teams of a school year to tick, for the distribution of teams per class. A
// main school's teams are those of its departments.
class TfrmVaelgHold : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmVaelgHold(QWidget *Owner = nullptr);
    ~TfrmVaelgHold() override;

    void SetSkoleId(int Value) { SkoleId = Value; }
    void SetSkoleaar(int Value) { Skoleaar = Value; }
    // The ticked team ids as decimal texts, in list order, after "&OK".
    QStringList ValgteHoldIds;

    void FormShow();
    void btnVaelgAlleClick();
    void btnVaelgIngenClick();
    void btnOKClick();

    db::DataSet &VaelgHold() const { return *dsVaelgHold; }
    memtable::MemTable &Hold() const { return *memDSHold; }

    grid::GridView *cxgHold;
    QPushButton *btnVaelgAlle;
    QPushButton *btnVaelgIngen;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    void setVisible(bool visible) override;

private:
    void tickAll(bool on);

    int SkoleId = 0;
    int Skoleaar = 0;
    std::unique_ptr<db::DataSet> dsVaelgHold;
    std::unique_ptr<memtable::MemTable> memDSHold;
    std::unique_ptr<memtable::MemTableModel> model;
};

// The months of a school year in the order the chooser lists them, with their numbers.
struct TSkoleaarsMaaned
{
    const char *Navn;
    int Maaned;
};
QList<TSkoleaarsMaaned> SkoleaaretsMaaneder();

// "Vælg måneder i skoleår": months of the school year to tick, for the attendance protocol.
class TfrmValgMaanedISkoleaar : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmValgMaanedISkoleaar(QWidget *Owner);

    void SetArbejdsdato(const QDate &Value) { Arbejdsdato = Value; }
    // The ticked months' numbers as decimal texts, in item order, after "OK".
    QStringList ValgteMaaneder;

    void FormShow();
    void btnOKClick();

    shell::CheckComboBox *chcbVaelgMaaned;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    void setVisible(bool visible) override;

private:
    void showTicked();

    QDate Arbejdsdato;
};

// "Pluk klassebetegnelse": one class of the current school year, whose name a team takes.
class TfrmPlukKlasse : public TBaseForm
{
    Q_OBJECT

public:
    TfrmPlukKlasse(QWidget *Owner, int SkoleaarId);
    ~TfrmPlukKlasse() override;

    db::DataSet &Klasser() const { return *dsKlasser; }

    grid::GridView *cxgKlasser;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    std::unique_ptr<db::DataSet> dsKlasser;
    std::unique_ptr<db::DataSetModel> model;
};

// Opens the class picker for the signed-in user's current school year: OK gives the chosen
// class's id and name; otherwise KlasseId is -1 and Betegnelse empty.
void ShowPlukKlasse(int &KlasseId, QWidget *Owner, QString &Betegnelse);
