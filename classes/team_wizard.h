#pragma once

#include "classes/team_wizard_rules.h"
#include "classes/team_wizard_service.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <memory>
#include <QDate>
#include <QList>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable

// "Holdoprettelsesguide": new teams for chosen classes and subjects, with the classes' pupils, or
// the chosen teams of the school year rolled forward into the next with their pupils and teachers.
// The run is one transaction: a failure leaves no team of it.
class TfrmHoldoprettelsesguide : public TBaseForm
{
    Q_OBJECT

public:
    TfrmHoldoprettelsesguide(QWidget *Owner, db::Database &Database, int SkoleId, int SkoleArId,
                             const QDate &WorkDate);
    ~TfrmHoldoprettelsesguide() override;

    THoldGuideSide SideVist() const;
    void VisSide(THoldGuideSide Side);
    void btnNaesteClick();
    void btnForrigeClick();
    void btnUdfoerClick();
    // Ticks every row the roll-forward grid shows, or none; rows that cannot be rolled forward
    // stay unticked.
    void VaelgHold(bool Alle);

    memtable::MemTable &FremskrivTabel() const { return *dsFremskrivHold; }

    db::Database &Database;
    int SkoleId;
    int SkoleArId;
    int Skoleaar;
    QDate WorkDate;
    int OprettelsesType = otIngen;
    std::unique_ptr<THoldoprettelsesguideService> Service;

    QStackedWidget *pcGuide;
    QWidget *tsHoldoprettelse;
    QWidget *tsNyeHoldKlasser;
    QWidget *tsNyeHoldFag;
    QWidget *tsFremskriv;
    QWidget *tsDiverse;
    QWidget *tsAfslut;
    QRadioButton *chkNyeHold;
    QRadioButton *chkFremskriv;
    QListWidget *clbKlasser;
    QListWidget *clbFag;
    grid::GridView *cxgFremskriv;
    QCheckBox *chkKarakterViaWeb;
    QLabel *lblAfslut;
    QLabel *lblArbejder;
    QProgressBar *pbUdfoer;
    QPushButton *btnUdfoer;
    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnAnnuller;

    void reject() override;

protected:
    // Fill the check lists when their page is shown; each entry's value (Qt::UserRole) is the
    // class or subject id.
    virtual void FyldKlasser();
    virtual void FyldFag();
    virtual void OpretNyeHold();

    // The values of the ticked entries, in list order.
    static QList<int> ValgteVaerdier(const QListWidget *Liste);
    void StartFremdrift(int Maksimum);
    void Fremdrift();

    bool fylder = false; // the lists are being filled: their ticks are no change of the user's

private:
    QWidget *buildCheckListPage(QWidget *&Page, const char *Name, const QString &Tekst,
                                QListWidget *&Liste, const char *ListeNavn);
    QWidget *buildFremskrivPage();
    void addSelectButtons(QWidget *Page, QWidget *Target, const char *Prefix,
                          const std::function<void(bool)> &Vaelg);
    void FyldFremskriv();
    void FremskrivValgteHold();
    void OpdaterKnapper();
    void holdRowChanged(int Row);
    void genskab();

    std::unique_ptr<memtable::MemTable> dsFremskrivHold;
    std::unique_ptr<memtable::MemTableModel> fremskrivModel;
    bool fagAendret = false;
    bool koerer = false;
    bool tilbagefoerer = false;
};

// The Greenland window: classes and subjects carry their level, the subjects offered are those
// of the ticked classes' levels, and a team is made only where a subject's level is the class's.
class TfrmHoldoprettelsesguideGroenland : public TfrmHoldoprettelsesguide
{
    Q_OBJECT

public:
    TfrmHoldoprettelsesguideGroenland(QWidget *Owner, db::Database &Database, int SkoleId,
                                      int SkoleArId, const QDate &WorkDate);
    ~TfrmHoldoprettelsesguideGroenland() override;

protected:
    // Entries' values are indexes into the objects below.
    void FyldKlasser() override;
    void FyldFag() override;
    void OpretNyeHold() override;

private:
    std::vector<HoldoprettelsesguideService::TKlasse> klasser;
    std::vector<HoldoprettelsesguideService::TFag> fag;
};
