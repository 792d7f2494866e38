#pragma once

#include "shell/forms/base_form.h"

#include "classes/window_support.h"

#include <memory>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class TControlHints;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

// "Gruppetilmelding": the free person groups of the current school year and their members, with
// each member's remark and comment edited in the grid. It writes in a transaction of its own, so
// that opening it from a window with pending edits neither commits nor rolls those back.
class TfrmGrupper : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmGrupper(QWidget *Owner);
    ~TfrmGrupper() override;

    // Opens the groups of the school year.
    void OpenGroups(int SkoleaarId);
    // Posts a pending member edit and commits it.
    void PostMemberEdits();
    // The member timer's tick: reopens the members when the focused group changed.
    void tiOpdateeMedlemmerTimer();
    void ActionList1Update();
    void actTilfojGruppeExecute();
    void actRedigerGruppeExecute();
    void actFjernGruppeExecute();
    void actTilmeldFraCprExecute();
    // Adds the person to the focused group unless it is a member already.
    void EnrolPerson(int PersonId);
    void actFjernMedlemmerExecute();
    void mniSendSMSClick();
    void mniSendEmailClick();
    // The person ids of the group list from the members' menu (empty: every member).
    QStringList GroupListPersonIds();
    void actGruppeListeAlleExecute();
    void actGruppeListeExecute();
    void Brev1Click();
    void Etikette1Click();
    // The focused group's id, 0 without one.
    int FocusedGroupId() const;

    db::DataSet &Grupper() const { return *dsGrupper; }
    db::DataSet &Medlemmer() const { return *dsMedlemmer; }
    db::Transaction &Transaktion() const { return *trWrite; }
    QTimer *Timer() const { return tiOpdateeMedlemmer; }

    grid::GridView *cxgGrupperdbtv;
    grid::GridView *cxgMedlemmerdbtv;
    QTabWidget *pcMedlemmer;
    QPushButton *btnTilfoej;
    QPushButton *btnFjern;
    QPushButton *btnRediger;
    QPushButton *btnTilmeld;
    QPushButton *btnFjernMedlemmer;
    QAction *actTilfojGruppe;
    QAction *actFjernGruppe;
    QAction *actRedigerGruppe;
    QAction *actTilmeldFraCpr;
    QAction *actFjernMedlemmer;
    QAction *actGruppeListe;
    QAction *actGruppeListeAlle;
    QAction *Brev1;
    QAction *Etikette1;
    QAction *mniSendEmail;
    QAction *mniSendSMS;
    QMenu *pmGrupper;
    QMenu *pmMedlemmer;
    QStatusBar *StatusBar;

protected:
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;
    void done(int Result) override;

private:
    void refreshGroups(int FocusId);
    void reopenMembers();
    QStringList groupNames() const;

    TOwnTransaction trWrite;
    std::unique_ptr<db::DataSet> dsGrupper;
    std::unique_ptr<db::DataSet> dsMedlemmer;
    std::unique_ptr<db::DataSetModel> grupperModel;
    std::unique_ptr<db::DataSetModel> medlemmerModel;
    std::unique_ptr<TControlHints> hints;
    QTimer *tiOpdateeMedlemmer;
    int shownGroupId = -1; // the group whose members are open
    bool refreshing = false;
};

// Opens the groups window modally; returns without showing it when the database is not reachable.
void ShowGrupper(QWidget *Owner);
