#pragma once

#include "classes/window_support.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <optional>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class TvndLookup;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

// What the Aula-teams window and its members dialog share: centred on the owner at least
// 450 x 300, opened by FormShow when first shown, writing in a transaction of their own.
class TAulaTeamsForm : public TBaseForm
{
    Q_OBJECT

public:
    ~TAulaTeamsForm() override;
    virtual void FormShow() = 0;

protected:
    explicit TAulaTeamsForm(QWidget *Owner);
    void showEvent(QShowEvent *Event) override;
    TOwnTransaction trWrite;

private:
    bool opened = false;
};

// "Aula teams": the school's Aula teams (named groups of staff transferred to Aula) with the
// number of their active members. It writes in a transaction of its own, since the staff window
// opens it while its own edits may be pending.
class TfrmTeams : public TAulaTeamsForm
{
    Q_OBJECT

public:
    explicit TfrmTeams(QWidget *Owner);
    ~TfrmTeams() override;

    void FormShow() override;
    void ActionList1Update();
    void actOpretExecute();
    void actOmdoebExecute();
    void actSletExecute();
    void actMedlemmerExecute();
    void JvImage1Click();
    void LogSletTeam(int TeamId, int Antal, const QString &Navn);
    // The address of the help page.
    static QString HelpUrl();

    db::DataSet &Teams() const { return *dsTeams; }

    grid::GridView *cxgTeamsdbtv;
    QPushButton *btnOpret;
    QPushButton *btnOmdoeb;
    QPushButton *btnSlet;
    QPushButton *btnMedlemmer;
    QPushButton *btnLuk;
    QToolButton *JvImage1;
    QAction *actOpret;
    QAction *actOmdoeb;
    QAction *actSlet;
    QAction *actMedlemmer;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    // The team name asked for, or nothing when cancelled or refused.
    std::optional<QString> askName(const QString &Current);
    void refresh(const QVariant &FocusId);

    std::unique_ptr<db::DataSet> dsTeams;
    std::unique_ptr<db::DataSetModel> teamsModel;
};

// "Medlemmer": the staff members of one Aula team, inactive ones marked "(inaktiv)".
class TfrmTeamMedlemmer : public TAulaTeamsForm
{
    Q_OBJECT

public:
    explicit TfrmTeamMedlemmer(QWidget *Owner);
    ~TfrmTeamMedlemmer() override;

    int TeamId = 0; // set before showing

    void FormShow() override;
    void actTilfoejExecute();
    // Adds the staff chosen in the lookup, commits and reopens the members.
    void AddChosenStaff(bool Chosen, int FocusLaererId);
    void actFjernExecute();
    void Eksporter1Click();

    db::DataSet &Medlemmer() const { return *dsMedlemmer; }
    db::DataSet &Valg() const { return *dsValg; }
    TvndLookup &Lookup() const { return *vndLookup; }

    grid::GridView *cxgMedlemmerdbtv;
    grid::GridView *gvValg;
    QPushButton *btnTilfoej;
    QPushButton *btnFjern;
    QPushButton *btnLuk;
    QAction *actTilfoej;
    QAction *actFjern;
    QAction *Eksporter1;

private:
    void commitRetaining();
    std::unique_ptr<db::DataSet> dsMedlemmer;
    std::unique_ptr<db::DataSet> dsValg;
    std::unique_ptr<db::DataSetModel> medlemmerModel;
    std::unique_ptr<db::DataSetModel> valgModel;
    TvndLookup *vndLookup;
};

// The upper panel of the staff window's "Teams/Grupper" tab: the Aula teams of one staff member.
// Its changes are committed at once in a transaction of its own, apart from the staff window's
// "&Gem" and "&Fortryd".
class TfrAulaTeams : public QWidget
{
    Q_OBJECT

public:
    explicit TfrAulaTeams(QWidget *Parent);
    ~TfrAulaTeams() override;

    void LoadAulaTeams(int LaererId);
    void btnTilfoejTeamClick();
    // Adds the team chosen in the lookup.
    void AddChosenTeam();
    void btnFjernTeamClick();

    int LaererId = 0;
    db::DataSet &LaererTeams() const { return *dsLaererTeams; }
    db::DataSet &TeamValg() const { return *dsTeamValg; }
    TvndLookup &Lookup() const { return *vndLookup; }

    QLabel *lblAulaTeams;
    grid::GridView *cxgAulaTeams;
    grid::GridView *gvTeamValg;
    QLabel *lblAulaNote;
    QPushButton *btnTilfoejTeam;
    QPushButton *btnFjernTeam;

private:
    void commitRetaining();
    TOwnTransaction trWrite;
    std::unique_ptr<db::DataSet> dsLaererTeams;
    std::unique_ptr<db::DataSet> dsTeamValg;
    std::unique_ptr<db::DataSetModel> teamsModel;
    std::unique_ptr<db::DataSetModel> valgModel;
    TvndLookup *vndLookup;
};

// Opens the Aula teams window modally.
void ShowAulaTeams(QWidget *Owner);
