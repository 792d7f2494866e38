#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/forms/base_frame.h"

#include <memory>

class QAction;
class QCheckBox;
class QPushButton;
class TvndLookup;
namespace grid {
class GridView;
}

// The "Hold && Prøver" tab: the pupil's teams (not base classes) and exam registrations of the
// school year, enrolment and registration through look-ups, and the computer use per exam.
class TfrHoldProver : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TfrHoldProver(QWidget *Owner);
    ~TfrHoldProver() override;

    // The exam statements by country, closing and reopening an open data set.
    void AssignLanguageSensitiveSQLs(bool Greenland);
    void LoadTeamsAndExams(int PersonId, int SkoleaarId, bool Hovedskole);
    void ReloadExamRegistrations();

    void actTilmeldTilHoldExecute();
    void actSletTilmeldingExecute();
    void actTilmeldTilProveExecute();
    void actSletProveTilmeldingExecute();
    // The clipboard's teams into the pupil's enrolments; the number created.
    int PasteTeams();
    void CopyIds(bool Teams);
    // A click on one of the current exam's computer boxes; posted at once.
    void SetComputerbrug(int Bit, bool On);

    int PersonId = 0;
    int SkoleaarId = 0;
    bool Greenland = false;

    db::Transaction trWrite;
    db::DataSet dsHoldTilmeldinger;
    db::DataSet dsProveTilmeldinger;
    db::DataSet dsluHold;
    db::DataSet dsluProver;

    grid::GridView *cxgHoldTilmeldinger;
    grid::GridView *cxgProveTilmeldinger;
    grid::GridView *gvluHold;
    grid::GridView *gvluProver;
    TvndLookup *vndLookup;
    QCheckBox *cbComputerEgen;
    QCheckBox *cbComputerSkolens;
    QAction *actVisHold;
    QAction *actTilmeldTilHold;
    QAction *actSletTilmelding;
    QAction *actVisProveOversigt;
    QAction *actTilmeldTilProve;
    QAction *actSletProveTilmelding;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void openTeams();
    // -1 after the message "Elevens klassetrin blev ikke fundet!".
    int pupilClassLevel();
    void updateActions();
    void showComputerbrug();

    std::unique_ptr<db::DataSetModel> holdModel;
    std::unique_ptr<db::DataSetModel> proveModel;
    std::unique_ptr<db::DataSetModel> luHoldModel;
    std::unique_ptr<db::DataSetModel> luProverModel;
    bool showingComputer = false;
};
