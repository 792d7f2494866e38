#pragma once

#include "core/memtable/memtable.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <QStringList>

class QAction;
class QPushButton;
class QTabWidget;
class QTableView;
class TKarakterData;

// "Bevisarkivering": the school's certificates of the school year, those of the certificate web
// service and those printed on forms, marked ready for the archive system or deleted.
class TfrmAfgangsbevisArkivering : public TBaseForm
{
    Q_OBJECT

public:
    // Loads the web list; its failure raises and the window is not made.
    explicit TfrmAfgangsbevisArkivering(QWidget *Owner);
    ~TfrmAfgangsbevisArkivering() override;

    void setVisible(bool visible) override;

    std::unique_ptr<TKarakterData> KarakterData;
    memtable::MemTable mdBevis;
    memtable::MemTable mdAfgangsbevis;
    QTabWidget *pcArkivering;
    QWidget *tsBevisArkivering;
    QWidget *tsAfgangsbevisArkivering;
    QTableView *cxgBevis;
    QTableView *cxgAfgangsbevis;
    QAction *actSletBevis;
    QAction *actSletAfgangsbevis;
    QPushButton *btnVaelgAlle;
    QPushButton *btnVaelgIngen;
    QPushButton *btnArkiver;
    QPushButton *btnAnnuller;

    void LoadBevisListe();
    void LoadAfgangsbevisListe();

private:
    bool bevisSide() const;
    void VaelgAlle(int Selected);
    void Arkiver();
    void SletBevis();
    void SletAfgangsbevis();
    // The values of the field in the rows highlighted in the grid, in grid order.
    static QStringList highlighted(QTableView *grid, memtable::MemTable &table,
                                   const QString &field);
    bool restored = false;
};

// Opens the window modally; a failure while it is made is shown and the window stays closed.
void ShowAfgangsbevisArkivering(QWidget *Owner);
