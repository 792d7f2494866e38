/*
 * Shows one pupil's team and exam registrations for a school year in two grids and lets the user
 * add, remove, copy and paste them. LoadTeamsAndExams stores the pupil and the year, and the later
 * queries and writes take these as parameters, so it must run before the actions are used.
 * Registering opens a lookup of what the pupil lacks, writes the choice through the shared
 * transaction trWrite, commits, and then reloads the grid with the cursor kept on its row. The two
 * computer check boxes mirror bits of the current exam row and write a click back at once.
 */
#include "pupils/teams_exams_tab.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "exams/proeve_oversigt.h"
#include "pupils/pupil_tabs_rules.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString klassetrinIkkeFundet = QStringLiteral("Elevens klassetrin blev ikke fundet!");

// The action is owned by Owner, so nothing here deletes it. The object name is set from Name so
// that the action can be found by name.
QAction *holdProverAction(QObject *Owner, const char *Name, const QString &Text)
{
    auto *action = new QAction(Text, Owner);
    action->setObjectName(QLatin1String(Name));
    return action;
}

// Turns the stored text -1 into an empty cell and passes other values on as text; a null value
// also comes out empty. The comparison is on text, so it works for a number and a string column
// alike.
QString minusEtTomt(const QVariant &Value)
{
    return Value.toString() == QStringLiteral("-1") ? QString() : Value.toString();
}

} // namespace

// Builds the data sets, models, grids, actions and layout in that order, as each step uses the
// objects of the one before. The two registration data sets are given trWrite for their changes,
// while the two lookup sets get no write transaction and only supply choices.
TfrHoldProver::TfrHoldProver(QWidget *Owner)
    : TZopBaseFrame(Owner)
    , trWrite(&DM().pFIBDatabase, db::Transaction::writeParams)
    , dsHoldTilmeldinger(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &trWrite, this)
    , dsProveTilmeldinger(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &trWrite, this)
    , dsluHold(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
    , dsluProver(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
{
    setObjectName(QStringLiteral("frHoldProver"));
    dsHoldTilmeldinger.setObjectName(QStringLiteral("dsHoldTilmeldinger"));
    // A team counts for the year when its TSKOLEAR row is the given one or carries the same
    // SKOLEAR value, so teams under another row for the same year are listed too. Teams with
    // STAMKLASSE set to anything but 0 are left out. The INITIALER subselect must give at most one
    // row, which means one teacher with PRIMAER = 1 per team.
    dsHoldTilmeldinger.setSelectSQL(QStringLiteral(
        "SELECT H.ID, H.BETEGNELSE, H.FAGBESKRIVELSE, H.VALGFAG, H.MEDPAAKARAKTERBLAD, "
        "F.KORT_BETEGNELSE, F.LANG_BETEGNELSE || ' (' || F.KORT_BETEGNELSE || ')' as FAGTEKST, "
        "(SELECT L.INITIALER FROM TLARER L INNER JOIN THOLDTILLARER HL ON (HL.LARERID = L.ID) "
        "WHERE (HL.HOLDID = H.ID) AND (HL.PRIMAER = 1)) AS INITIALER FROM TELEVTILHOLD EH "
        "INNER JOIN THOLD H ON (H.ID = EH.HOLDID) AND ((H.STAMKLASSE IS NULL) OR "
        "(H.STAMKLASSE = 0)) INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID LEFT OUTER JOIN TFAG "
        "F ON (F.ID = H.FAGID) WHERE (ELEVID = :ELEVID) AND ((SA.ID = :SKOLEARID) OR "
        "((SA.SKOLEAR = (SELECT SA1.SKOLEAR FROM TSKOLEAR SA1 WHERE SA1.ID = :SKOLEARID))))"));
    // The team's own description wins, and one that is empty or only spaces gives way to the
    // subject. With LANG_BETEGNELSE "Matematik" and KORT_BETEGNELSE "MAT" the fallback reads
    // "Matematik (MAT)". A team without a subject has a null FAGTEKST, because joining text to
    // null gives null in SQL.
    dsHoldTilmeldinger.addCalculatedField(
        QStringLiteral("CFAGTEKST"), [](const db::DataSet::Record &R) {
            const QString beskrivelse = R.fieldByName(QStringLiteral("FAGBESKRIVELSE")).asString();
            return QVariant(beskrivelse.trimmed().isEmpty()
                                ? R.fieldByName(QStringLiteral("FAGTEKST")).asString()
                                : beskrivelse);
        });
    dsProveTilmeldinger.setObjectName(QStringLiteral("dsProveTilmeldinger"));
    // The :ID here is the exam's id, since the select statement returns PR.ID as ID. ELEVID is
    // selected as well, though no column shows it, because pupil and exam together identify the
    // registration to update.
    dsProveTilmeldinger.setUpdateSQL(QStringLiteral(
        "UPDATE TPROVETILMELDING SET COMPUTERBRUG = :COMPUTERBRUG WHERE ELEVID = :ELEVID AND "
        "PROVEID = :ID"));
    // Captures this rather than a copy of the flag, so the text follows the value Greenland has
    // when the field is calculated.
    dsProveTilmeldinger.addCalculatedField(
        QStringLiteral("calcProveArt"), [this](const db::DataSet::Record &R) {
            return QVariant(
                ProveArtTekst(R.fieldByName(QStringLiteral("PROVEART")).asInteger(), Greenland));
        });
    dsProveTilmeldinger.addCalculatedField(
        QStringLiteral("calcDato"), [](const db::DataSet::Record &R) {
            return QVariant(
                ProveDatoTekst(R.fieldByName(QStringLiteral("DATO")).variant().toDate(),
                               R.fieldByName(QStringLiteral("DATO2")).variant().toDate()));
        });
    dsProveTilmeldinger.addCalculatedField(
        QStringLiteral("calcBetegnelse"), [](const db::DataSet::Record &R) {
            return QVariant(minusEtTomt(R.fieldByName(QStringLiteral("BETEGNELSE")).variant()));
        });
    // COMPUTERBRUG is a set of bits: 1 gives "Egen" and 2 gives "Skolens". A value of 3 therefore
    // shows "Egen, Skolens", and 0 shows an empty cell. The check boxes below use the same bits.
    dsProveTilmeldinger.addCalculatedField(
        QStringLiteral("calcComputer"), [](const db::DataSet::Record &R) {
            const int brug = R.fieldByName(QStringLiteral("COMPUTERBRUG")).asInteger();
            QStringList tekst;
            if (brug & 1)
                tekst << QStringLiteral("Egen");
            if (brug & 2)
                tekst << QStringLiteral("Skolens");
            return QVariant(tekst.join(QStringLiteral(", ")));
        });

    // The class level must lie within the team's range, both ends included: level 7 matches a team
    // from 7 to 9, level 10 does not, and a team with a null bound never matches. For the subject
    // code TIL the FAG column prefers the team's own description, for other subjects the subject's
    // long name, and each falls back on the other when null.
    dsluHold.setObjectName(QStringLiteral("dsluHold"));
    // The pupil's own teams are left out in the statement, so no id text is built from them.
    dsluHold.setSelectSQL(QStringLiteral(
        "SELECT H.ID, H.BETEGNELSE AS \"HOLDBETEGNELSE\", F.KORT_BETEGNELSE, F.LANG_BETEGNELSE, "
        "CASE WHEN F.KORT_BETEGNELSE = 'TIL' THEN COALESCE(H.FAGBESKRIVELSE, F.LANG_BETEGNELSE, "
        "H.FAGBESKRIVELSE) ELSE COALESCE(F.LANG_BETEGNELSE, H.FAGBESKRIVELSE) END AS FAG, "
        "LR.INITIALER, H.FAGBESKRIVELSE FROM THOLD H LEFT OUTER JOIN TFAG F ON F.ID = H.FAGID "
        "LEFT OUTER JOIN THOLDTILLARER HL ON HL.HOLDID = H.ID AND HL.PRIMAER = 1 LEFT OUTER JOIN "
        "TLARER LR ON LR.ID = HL.LARERID WHERE H.SKOLEARID = :SKOLEARID AND :KLASSETRIN BETWEEN "
        "H.FRA_KLASSETRIN AND H.TIL_KLASSETRIN AND NOT EXISTS (SELECT 1 FROM TELEVTILHOLD X "
        "WHERE X.ELEVID = :ELEVID AND X.HOLDID = H.ID)"));
    // Only the calculated fields are set up here. The select statement comes from
    // AssignLanguageSensitiveSQLs, which the constructor calls at its end, before anything can
    // open this set.
    dsluProver.setObjectName(QStringLiteral("dsluProver"));
    dsluProver.addCalculatedField(QStringLiteral("calcProveArt"), [](const db::DataSet::Record &R) {
        return QVariant(ProveArtOpslagTekst(R.fieldByName(QStringLiteral("PROVEART")).asInteger()));
    });
    dsluProver.addCalculatedField(
        QStringLiteral("calcBetegnelse"), [](const db::DataSet::Record &R) {
            return QVariant(minusEtTomt(R.fieldByName(QStringLiteral("PB_BETEGNELSE")).variant()));
        });

    // The models are given plain pointers to the data sets, which are members of the frame, and
    // the grids below in turn get plain pointers to the models.
    holdModel = std::make_unique<db::DataSetModel>(&dsHoldTilmeldinger);
    proveModel = std::make_unique<db::DataSetModel>(&dsProveTilmeldinger);
    luHoldModel = std::make_unique<db::DataSetModel>(&dsluHold);
    luProverModel = std::make_unique<db::DataSetModel>(&dsluProver);

    cxgHoldTilmeldinger = new grid::GridView(this);
    cxgHoldTilmeldinger->setObjectName(QStringLiteral("cxgHoldTilmeldinger"));
    cxgHoldTilmeldinger->setSourceModel(holdModel.get());
    cxgHoldTilmeldinger->setColumns(
        {grid::Column(QStringLiteral("BETEGNELSE"), QStringLiteral("Holdbetegnelse"), {}, true,
                      150),
         grid::Column(QStringLiteral("CFAGTEKST"), QStringLiteral("Fagbetegnelse"), {}, true, 200),
         grid::Column(QStringLiteral("INITIALER"), QStringLiteral("Lærer"), {}, true, 80)});
    cxgHoldTilmeldinger->setKeyField(QStringLiteral("ID"));
    // Several teams can be removed in one go, whereas the exam grid below is left without this
    // setting because its delete action works on the current row only.
    cxgHoldTilmeldinger->setMultiSelect(true);
    cxgHoldTilmeldinger->installEventFilter(this);
    cxgProveTilmeldinger = new grid::GridView(this);
    cxgProveTilmeldinger->setObjectName(QStringLiteral("cxgProveTilmeldinger"));
    cxgProveTilmeldinger->setSourceModel(proveModel.get());
    cxgProveTilmeldinger->setColumns(
        {grid::Column(QStringLiteral("KORT_BETEGNELSE"), QStringLiteral("Fag"), {}, true, 60),
         grid::Column(QStringLiteral("PROVEBETEGNELSE"), QStringLiteral("Betegnelse"), {}, true,
                      150),
         grid::Column(QStringLiteral("calcBetegnelse"), QStringLiteral("Prøvetype"), {}, true, 150),
         grid::Column(QStringLiteral("calcProveArt"), QStringLiteral("Prøveart"), {}, true, 60),
         grid::Column(QStringLiteral("calcDato"), QStringLiteral("Dato"), {}, true, 150),
         grid::Column(QStringLiteral("calcComputer"), QStringLiteral("Computer"), {}, true, 100)});
    cxgProveTilmeldinger->setKeyField(QStringLiteral("ID"));
    cxgProveTilmeldinger->installEventFilter(this);

    // The two lookup grids are never placed in this frame's layout and stay hidden. The register
    // actions hand one of them to vndLookup just before it is executed.
    gvluHold = new grid::GridView(this);
    gvluHold->setObjectName(QStringLiteral("gvluHold"));
    gvluHold->setSourceModel(luHoldModel.get());
    gvluHold->setColumns({grid::Column(QStringLiteral("HOLDBETEGNELSE"), QStringLiteral("Hold")),
                          grid::Column(QStringLiteral("FAG"), QStringLiteral("Fag")),
                          grid::Column(QStringLiteral("INITIALER"), QStringLiteral("Lærer"))});
    gvluHold->setKeyField(QStringLiteral("ID"));
    gvluHold->setMultiSelect(true);
    gvluHold->hide();
    gvluProver = new grid::GridView(this);
    gvluProver->setObjectName(QStringLiteral("gvluProver"));
    gvluProver->setSourceModel(luProverModel.get());
    gvluProver->setColumns(
        {grid::Column(QStringLiteral("FAG"), QStringLiteral("Fag")),
         grid::Column(QStringLiteral("calcBetegnelse"), QStringLiteral("Betegnelse")),
         grid::Column(QStringLiteral("calcProveArt"), QStringLiteral("Prøvetype")),
         grid::Column(QStringLiteral("DATO"), QStringLiteral("Dato")),
         grid::Column(QStringLiteral("LAERERNAVN"), QStringLiteral("Lærer"))});
    gvluProver->setKeyField(QStringLiteral("ID"));
    gvluProver->setMultiSelect(true);
    gvluProver->hide();
    vndLookup = new TvndLookup(this);
    // Both lookup statements return the record's key as ID, so one key field serves teams and
    // exams, and the selected ids can go straight into the inserts.
    vndLookup->KeyField = QStringLiteral("ID");

    actVisHold = holdProverAction(this, "actVisHold", QStringLiteral("Vis hold..."));
    actTilmeldTilHold = holdProverAction(this, "actTilmeldTilHold", QStringLiteral("&Tilmeld"));
    actSletTilmelding = holdProverAction(this, "actSletTilmelding", QStringLiteral("&Udmeld"));
    actVisProveOversigt =
        holdProverAction(this, "actVisProveOversigt", QStringLiteral("Vis prøveoversigt..."));
    actTilmeldTilProve = holdProverAction(this, "actTilmeldTilProve", QStringLiteral("T&ilmeld"));
    actSletProveTilmelding =
        holdProverAction(this, "actSletProveTilmelding", QStringLiteral("S&let tilmelding"));
    // The handlers run inside showErrorsOf because they reach the database and can fail, and Qt
    // does not support exceptions that leave a slot.
    connect(actTilmeldTilHold, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actTilmeldTilHoldExecute(); }); });
    connect(actSletTilmelding, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSletTilmeldingExecute(); }); });
    connect(actTilmeldTilProve, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actTilmeldTilProveExecute(); }); });
    connect(actSletProveTilmelding, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSletProveTilmeldingExecute(); }); });
    // The exam overview positioned on the registration's exam; reloaded when it saved anything.
    const auto visProveOversigt = [this] {
        // The action and a double click share this lambda. The check for a row is needed because a
        // double click does not depend on whether the action is enabled.
        shell::showErrorsOf([this] {
            if (!dsProveTilmeldinger.active() || dsProveTilmeldinger.isEmpty())
                return;
            const int id = dsProveTilmeldinger.fieldByName(QStringLiteral("ID")).asInteger();
            if (ShowProeveOversigtVedProve(window(), id))
                ReloadExamRegistrations();
        });
    };
    connect(actVisProveOversigt, &QAction::triggered, this, visProveOversigt);
    connect(cxgProveTilmeldinger, &QAbstractItemView::doubleClicked, this, visProveOversigt);

    cbComputerEgen = new QCheckBox(QStringLiteral("Egen"), this);
    cbComputerEgen->setObjectName(QStringLiteral("cbComputerEgen"));
    cbComputerSkolens = new QCheckBox(QStringLiteral("Skolens"), this);
    cbComputerSkolens->setObjectName(QStringLiteral("cbComputerSkolens"));
    // The numbers 1 and 2 are the COMPUTERBRUG bits. The toggled signal also fires when code
    // changes the box, which is why showComputerbrug raises a flag that SetComputerbrug looks at
    // first.
    connect(cbComputerEgen, &QCheckBox::toggled, this,
            [this](bool On) { shell::showErrorsOf([this, On] { SetComputerbrug(1, On); }); });
    connect(cbComputerSkolens, &QCheckBox::toggled, this,
            [this](bool On) { shell::showErrorsOf([this, On] { SetComputerbrug(2, On); }); });
    // Moving the cursor to another exam must refresh the boxes, as they always describe the
    // current row.
    connect(&dsProveTilmeldinger, &db::DataSet::currentChanged, this,
            [this] { showComputerbrug(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Hold:"), this));
    layout->addWidget(cxgHoldTilmeldinger, 1);
    auto *holdButtons = new QHBoxLayout;
    holdButtons->addWidget(ButtonForAction(actVisHold, this, "btnVisHold"));
    holdButtons->addStretch();
    holdButtons->addWidget(ButtonForAction(actTilmeldTilHold, this, "btnTilmeldTilHold"));
    holdButtons->addWidget(ButtonForAction(actSletTilmelding, this, "btnSletTilmelding"));
    layout->addLayout(holdButtons);
    layout->addWidget(new QLabel(QStringLiteral("Prøver:"), this));
    layout->addWidget(cxgProveTilmeldinger, 1);
    auto *proveButtons = new QHBoxLayout;
    proveButtons->addWidget(ButtonForAction(actVisProveOversigt, this, "btnVisProveOversigt"));
    proveButtons->addWidget(new QLabel(QStringLiteral("Computer:"), this));
    proveButtons->addWidget(cbComputerEgen);
    proveButtons->addWidget(cbComputerSkolens);
    proveButtons->addStretch();
    proveButtons->addWidget(ButtonForAction(actTilmeldTilProve, this, "btnTilmeldTilProve"));
    QPushButton *slet = ButtonForAction(actSletProveTilmelding, this, "btnSletProveTilmelding");
    slet->setProperty("danger", true);
    proveButtons->addWidget(slet);
    layout->addLayout(proveButtons);

    // Opening, closing or losing a row can change whether a list is empty, and that decides which
    // actions are enabled. The lookup sets are left out because no action state depends on them.
    for (db::DataSet *ds : {&dsHoldTilmeldinger, &dsProveTilmeldinger}) {
        connect(ds, &db::DataSet::opened, this, [this] { updateActions(); });
        connect(ds, &db::DataSet::closed, this, [this] { updateActions(); });
        connect(ds, &db::DataSet::rowRemoved, this, [this] { updateActions(); });
    }
    // Gives the exam sets their select statements, so it has to come before the first load. The
    // updateActions call after it needs the actions and check boxes to exist already.
    AssignLanguageSensitiveSQLs(false);
    updateActions();
}

// A transaction still open at this point holds changes that were not committed, and they are
// dropped. Changes meant to be kept must have been committed earlier, as the actions and
// ReloadExamRegistrations do.
TfrHoldProver::~TfrHoldProver()
{
    if (trWrite.active())
        trWrite.rollback();
}

// Stores the flag and sets both exam statements, closing the sets first and reopening those that
// were open. The flag does not alter the statement text; calcProveArt reads it, and the reopening
// brings rows calculated with the new value. No parameters are set on reopening, so the sets must
// still hold the ones from the last load.
void TfrHoldProver::AssignLanguageSensitiveSQLs(bool Greenland_)
{
    Greenland = Greenland_;
    const bool registrationsOpen = dsProveTilmeldinger.active();
    const bool lookupOpen = dsluProver.active();
    dsProveTilmeldinger.close();
    dsluProver.close();
    dsProveTilmeldinger.setSelectSQL(QStringLiteral(
        "SELECT PR.BETEGNELSE AS PROVEBETEGNELSE, PR.DATO, PR.DATO2, PR.ID, PBG.PROVEART, "
        "PBG.BETEGNELSE, F.KORT_BETEGNELSE, PTM.COMPUTERBRUG, PTM.ELEVID FROM TPROVETILMELDING "
        "PTM INNER JOIN TPROVE PR ON (PR.ID = PTM.PROVEID) INNER JOIN TPROVEBEKENDTGORELSE PBG "
        "ON (PBG.ID = PR.PROVEBEKENDTGORELSEID) INNER JOIN TFAG F ON (F.ID = PBG.FAGID) WHERE "
        "PTM.ELEVID = :ELEVID AND PR.SKOLEARID = :SKOLEARID"));
    // Exams the pupil is registered for are left out in the statement, as the teams are.
    dsluProver.setSelectSQL(QStringLiteral(
        "SELECT P.ID, F.KORT_BETEGNELSE || ' [' || P.BETEGNELSE || ']' AS FAG, PBG.BETEGNELSE AS "
        "PB_BETEGNELSE, PBG.PROVEART, P.DATO, PBG.KLASSETRIN, (SELECT FIRST 1 PT.FORNAVN || ' ' "
        "|| PT.EFTERNAVN FROM TPROVE_TILFORORDNET PT WHERE P.ID = PT.PROVE_ID AND "
        "PT.TILFORORDNET_TYPE_ID = 2) AS LAERERNAVN FROM TPROVE P INNER JOIN TPROVEBEKENDTGORELSE "
        "PBG ON P.PROVEBEKENDTGORELSEID = PBG.ID INNER JOIN TPROVETYPE PTY ON PTY.ID = "
        "PBG.PROVETYPEID INNER JOIN TFAG F ON F.ID = PBG.FAGID WHERE P.SKOLEARID = :SKOLEARID "
        "AND PBG.KLASSETRIN = :KLASSETRIN AND NOT EXISTS (SELECT 1 FROM TPROVETILMELDING X WHERE "
        "X.ELEVID = :ELEVID AND X.PROVEID = P.ID)"));
    if (registrationsOpen)
        dsProveTilmeldinger.open();
    if (lookupOpen)
        dsluProver.open();
}

// Reads the teams again and returns the cursor to the same team if it is still in the list. The id
// has to be taken before the close, and a null id means there was no row to return to.
void TfrHoldProver::openTeams()
{
    const QVariant current = dsHoldTilmeldinger.active() && !dsHoldTilmeldinger.isEmpty()
                                 ? dsHoldTilmeldinger.fieldByName(QStringLiteral("ID")).variant()
                                 : QVariant();
    dsHoldTilmeldinger.close();
    dsHoldTilmeldinger.setParam(QStringLiteral("ELEVID"), PersonId);
    dsHoldTilmeldinger.setParam(QStringLiteral("SKOLEARID"), SkoleaarId);
    dsHoldTilmeldinger.open();
    if (!current.isNull())
        dsHoldTilmeldinger.locate(QStringLiteral("ID"), current);
}

// Switches the frame to another pupil or year. The ids must be stored before the two reloads,
// which read them as parameters.
void TfrHoldProver::LoadTeamsAndExams(int PersonId_, int SkoleaarId_, bool Hovedskole)
{
    actVisProveOversigt->setVisible(!Hovedskole);
    PersonId = PersonId_;
    SkoleaarId = SkoleaarId_;
    // Closed here so that openTeams finds the set inactive and does not try to restore the
    // previous pupil's team. The exam list has no such step: its reload looks for the exam that
    // was current before, also when the pupil has changed.
    dsHoldTilmeldinger.close();
    openTeams();
    ReloadExamRegistrations();
}

// Saves an unfinished edit before it reads the exams again, since closing the set first would lose
// it. The order is therefore: remember the exam, post, commit, close, open, locate.
void TfrHoldProver::ReloadExamRegistrations()
{
    QVariant current;
    if (dsProveTilmeldinger.active()) {
        if (!dsProveTilmeldinger.isEmpty())
            current = dsProveTilmeldinger.fieldByName(QStringLiteral("ID")).variant();
        // The post must come before the commit, otherwise the edited value would not be part of
        // the transaction being committed.
        if (dsProveTilmeldinger.state() == db::DataSet::State::Edit)
            dsProveTilmeldinger.post();
        if (trWrite.active())
            trWrite.commit();
    }
    dsProveTilmeldinger.close();
    dsProveTilmeldinger.setParam(QStringLiteral("ELEVID"), PersonId);
    dsProveTilmeldinger.setParam(QStringLiteral("SKOLEARID"), SkoleaarId);
    dsProveTilmeldinger.open();
    if (!current.isNull())
        dsProveTilmeldinger.locate(QStringLiteral("ID"), current);
    // Called once more after the locate, so that the boxes match the row the cursor ended on and
    // not the one that was current when the set opened.
    showComputerbrug();
}

// Returns the pupil's class level for the loaded year. On -1 it has already told the user, so a
// caller only needs to stop.
int TfrHoldProver::pupilClassLevel()
{
    const int klassetrin = PupilPrintData().GetPupilClassLevel(PersonId, SkoleaarId);
    if (klassetrin == -1)
        Dialogs().error(klassetrinIkkeFundet);
    return klassetrin;
}

// Offers the teams that fit the pupil's class level and registers the chosen ones. The level is
// looked up on each call, and without one the method stops before the lookup is opened.
void TfrHoldProver::actTilmeldTilHoldExecute()
{
    dsluHold.close();
    const int klassetrin = pupilClassLevel();
    if (klassetrin == -1)
        return;
    dsluHold.setParam(QStringLiteral("KLASSETRIN"), klassetrin);
    dsluHold.setParam(QStringLiteral("SKOLEARID"), SkoleaarId);
    dsluHold.setParam(QStringLiteral("ELEVID"), PersonId);
    dsluHold.open();
    vndLookup->GridView = gvluHold;
    vndLookup->Caption = QStringLiteral("Holdtilmelding");
    if (!vndLookup->Execute(this))
        return;
    // The registration covers the whole school year: with Skoleaar 2024 it runs from 1 August 2024
    // to 31 July 2025.
    const QDate fra(Bruger().Skoleaar, 8, 1);
    const QDate til(Bruger().Skoleaar + 1, 7, 31);
    // One transaction covers the whole selection. The commit comes after the last insert, so an
    // error on the way leaves it unreached and the teams are not registered piecemeal.
    db::TransactionGuard guard(trWrite);
    db::Query findes(DM().pFIBDatabase, DM().pFIBTransactionRead,
                     QStringLiteral("SELECT ELEVID FROM TELEVTILHOLD WHERE ELEVID = :ELEVID AND "
                                    "HOLDID = :HOLDID"));
    db::Query insert(DM().pFIBDatabase, trWrite,
                     QStringLiteral("INSERT INTO TELEVTILHOLD(ELEVID, HOLDID, FRA_DATO, TIL_DATO) "
                                    "VALUES(:ELEVID, :HOLDID, :FRA_DATO, :TIL_DATO)"));
    for (int i = 0; i < vndLookup->GetSelectedCount(); ++i) {
        const int hold = vndLookup->GetSelectedIds(i);
        // The list already leaves out the pupil's teams, but it was read before the user chose.
        // Asking again for each team skips a registration that this read finds, instead of
        // inserting it twice.
        findes.setParam(QStringLiteral("ELEVID"), PersonId);
        findes.setParam(QStringLiteral("HOLDID"), hold);
        findes.execQuery();
        const bool har = !findes.eof();
        // The query is run again for the next team, so its cursor is closed as soon as the answer
        // is known, also when the team is skipped.
        findes.close();
        if (har)
            continue;
        insert.setParam(QStringLiteral("ELEVID"), PersonId);
        insert.setParam(QStringLiteral("HOLDID"), hold);
        insert.setParam(QStringLiteral("FRA_DATO"), fra);
        insert.setParam(QStringLiteral("TIL_DATO"), til);
        insert.execQuery();
    }
    guard.commit();
    openTeams();
}

// Removes the pupil from the selected teams after one question that names them all. The ids and
// the text are gathered before the question, so the delete concerns exactly the teams the user was
// shown.
void TfrHoldProver::actSletTilmeldingExecute()
{
    if (!dsHoldTilmeldinger.active() || dsHoldTilmeldinger.isEmpty())
        return;
    QList<int> rows = cxgHoldTilmeldinger->selectedSourceRows();
    // With nothing selected the current row is used. Together with the check for an empty set this
    // guarantees at least one id for the IN clause.
    if (rows.isEmpty())
        rows << dsHoldTilmeldinger.recNo();
    QStringList ids;
    QString tekst;
    const int id = dsHoldTilmeldinger.fieldIndex(QStringLiteral("ID"));
    const int betegnelse = dsHoldTilmeldinger.fieldIndex(QStringLiteral("BETEGNELSE"));
    const int fag = dsHoldTilmeldinger.fieldIndex(QStringLiteral("CFAGTEKST"));
    for (const int row : rows) {
        // The ids go into the statement as text, and passing them through toInt means that only
        // digits and a sign can end up there.
        ids << QString::number(dsHoldTilmeldinger.value(row, id).toInt());
        tekst += QStringLiteral("\r\n") + dsHoldTilmeldinger.value(row, betegnelse).toString() +
                 QStringLiteral(": ") + dsHoldTilmeldinger.value(row, fag).toString();
    }
    if (!Dialogs().askYesNo(
            QStringLiteral("Vil du framelde eleven fra følgende hold: \r%1?").arg(tekst),
            QStringLiteral("Bekræft")))
        return;
    db::TransactionGuard guard(trWrite);
    db::Query del(DM().pFIBDatabase, trWrite,
                  QStringLiteral("DELETE FROM TELEVTILHOLD WHERE ELEVID = :ELEVID AND ") +
                      TDBHelper::BuildInClause(QStringLiteral("HOLDID"), ids));
    del.setParam(QStringLiteral("ELEVID"), PersonId);
    del.execQuery();
    guard.commit();
    openTeams();
}

// Works like the team registration, but an exam has to match the class level exactly, not within a
// range. There is no second check before the insert; the lookup's NOT EXISTS is what keeps out
// exams the pupil is already registered for.
void TfrHoldProver::actTilmeldTilProveExecute()
{
    dsluProver.close();
    const int klassetrin = pupilClassLevel();
    if (klassetrin == -1)
        return;
    dsluProver.setParam(QStringLiteral("KLASSETRIN"), klassetrin);
    dsluProver.setParam(QStringLiteral("SKOLEARID"), SkoleaarId);
    dsluProver.setParam(QStringLiteral("ELEVID"), PersonId);
    dsluProver.open();
    vndLookup->GridView = gvluProver;
    vndLookup->Caption = QStringLiteral("Prøvetilmelding");
    if (!vndLookup->Execute(this))
        return;
    db::TransactionGuard guard(trWrite);
    db::Query insert(DM().pFIBDatabase, trWrite,
                     QStringLiteral("INSERT INTO TPROVETILMELDING (ELEVID,PROVEID) VALUES "
                                    "(:ELEVID,:PROVEID)"));
    for (int i = 0; i < vndLookup->GetSelectedCount(); ++i) {
        insert.setParam(QStringLiteral("ELEVID"), PersonId);
        insert.setParam(QStringLiteral("PROVEID"), vndLookup->GetSelectedIds(i));
        insert.execQuery();
    }
    // The reload below runs on committed data, and it also finds trWrite finished, so it has
    // nothing further to commit.
    guard.commit();
    ReloadExamRegistrations();
}

// Deletes the registration under the cursor after a question. The reload afterwards looks for the
// deleted exam's id and simply does not find it.
void TfrHoldProver::actSletProveTilmeldingExecute()
{
    if (!dsProveTilmeldinger.active() || dsProveTilmeldinger.isEmpty())
        return;
    // Both names are passed in a single arg call, which fills the places in one pass, so a percent
    // sign with a digit in the first name is not taken for a place to fill. With "MAT" and
    // "Skriftlig" the question ends in [MAT Skriftlig].
    const QString tekst =
        QStringLiteral("Vil du slette prøvetilmeldingen [%1 %2]?")
            .arg(dsProveTilmeldinger.fieldByName(QStringLiteral("KORT_BETEGNELSE")).asString(),
                 dsProveTilmeldinger.fieldByName(QStringLiteral("PROVEBETEGNELSE")).asString());
    if (!Dialogs().askYesNo(tekst, QStringLiteral("Bekræft")))
        return;
    db::TransactionGuard guard(trWrite);
    db::Query del(
        DM().pFIBDatabase, trWrite,
        QStringLiteral("DELETE FROM TPROVETILMELDING WHERE ELEVID = :ELEVID AND PROVEID = "
                       ":PROVEID"));
    del.setParam(QStringLiteral("ELEVID"), PersonId);
    del.setParam(QStringLiteral("PROVEID"),
                 dsProveTilmeldinger.fieldByName(QStringLiteral("ID")).asInteger());
    del.execQuery();
    guard.commit();
    ReloadExamRegistrations();
}

// Registers the pupil for the teams on the clipboard and returns how many registrations were made.
// Contents of another type give a status message and 0. Teams the pupil has, or that do not fit
// the year and class level, are passed over without a message of their own, so the count can be
// lower than the number pasted.
int TfrHoldProver::PasteTeams()
{
    if (TDMCommon::GetClipboardItemType() != citHold) {
        DMCommon().ShowStatusBarMessage(
            QStringLiteral("kunne ikke indsætte %1").arg(TDMCommon::GetClipboardItemTypeName()),
            5000);
        return 0;
    }
    // A list from another program is refused here, before anything is written.
    const std::optional<QStringList> ids = TDMCommon::GetClipboardIdList();
    if (!ids)
        return 0;
    // Starts with the teams in the grid and grows with each insert, so an id that occurs twice in
    // the list is registered once. If the pupil has team 8 and the list is 5, 5, 8, at most one
    // registration is made, for team 5.
    QSet<int> har;
    const int idCol = dsHoldTilmeldinger.fieldIndex(QStringLiteral("ID"));
    for (int r = 0; dsHoldTilmeldinger.active() && r < dsHoldTilmeldinger.recordCount(); ++r)
        har << dsHoldTilmeldinger.value(r, idCol).toInt();
    // Fetched directly and not through pupilClassLevel, so no error is shown. A level of -1 lies
    // outside every team range that starts at 0 or higher, and such teams are then skipped.
    const int klassetrin = PupilPrintData().GetPupilClassLevel(PersonId, SkoleaarId);
    int oprettet = 0;
    db::TransactionGuard guard(trWrite);
    db::Query find(DM().pFIBDatabase, trWrite,
                   QStringLiteral("select ID from thold Where skolearid = :SKOLEARID and ID = :ID "
                                  "and :KLASSETRIN between FRA_KLASSETRIN and TIL_KLASSETRIN"));
    db::Query insert(DM().pFIBDatabase, trWrite,
                     QStringLiteral("INSERT INTO TELEVTILHOLD(ELEVID, HOLDID, FRA_DATO) "
                                    "VALUES(:ELEVID, :HOLDID, :DATO)"));
    for (const QString &text : *ids) {
        // Text that is not a number becomes 0 and is looked up like any other id, so it leads to
        // an insert only if the statement finds a team with that id.
        const int hold = text.trimmed().toInt();
        if (har.contains(hold))
            continue;
        find.setParam(QStringLiteral("SKOLEARID"), Bruger().SkoleaarId);
        find.setParam(QStringLiteral("ID"), hold);
        find.setParam(QStringLiteral("KLASSETRIN"), klassetrin);
        find.execQuery();
        const bool found = !find.eof();
        find.close();
        if (!found)
            continue;
        insert.setParam(QStringLiteral("ELEVID"), PersonId);
        insert.setParam(QStringLiteral("HOLDID"), hold);
        // A pasted registration starts on the work date and gets no end date, unlike one made
        // through the lookup, which spans the school year.
        insert.setParam(QStringLiteral("DATO"), Bruger().Arbejdsdato);
        insert.execQuery();
        har << hold;
        ++oprettet;
    }
    guard.commit();
    // The grid is read again only when something was added; otherwise it keeps its rows and cursor
    // untouched.
    if (oprettet > 0)
        openTeams();
    DMCommon().ShowStatusBarMessage(QStringLiteral("%1 tilmeldinger oprettet").arg(oprettet), 5000);
    return oprettet;
}

// The type stored with the ids decides where they can be pasted. PasteTeams accepts citHold only,
// so copied exams are refused there.
void TfrHoldProver::CopyIds(bool Teams)
{
    if (Teams)
        CopyGridIdsToClipboard(cxgHoldTilmeldinger, citHold, QStringLiteral("ID"));
    else
        CopyGridIdsToClipboard(cxgProveTilmeldinger, citProve, QStringLiteral("ID"));
}

// Sets or clears one bit of COMPUTERBRUG on the current exam and saves it at once. With the old
// value 1, switching bit 2 on proposes 3; with 3, switching bit 1 off proposes 2.
// ComputerbrugEfterKlik receives the old and the proposed value and decides what is stored.
void TfrHoldProver::SetComputerbrug(int Bit, bool On)
{
    // The first test stops the signals that showComputerbrug causes itself; without it, merely
    // moving to another exam could write to the database.
    if (showingComputer || !dsProveTilmeldinger.active() || dsProveTilmeldinger.isEmpty())
        return;
    const int gammel = dsProveTilmeldinger.fieldByName(QStringLiteral("COMPUTERBRUG")).asInteger();
    const int ny = ComputerbrugEfterKlik(gammel, On ? (gammel | Bit) : (gammel & ~Bit));
    db::TransactionGuard guard(trWrite);
    dsProveTilmeldinger.edit();
    dsProveTilmeldinger.setFieldValue(QStringLiteral("COMPUTERBRUG"), ny);
    dsProveTilmeldinger.post();
    guard.commit();
    // The stored value may differ from what the click suggested, so the boxes are set again from
    // the row.
    showComputerbrug();
}

// Copies the current row's bits to the boxes. Without a row both are cleared and disabled, so
// there is nothing to click that has no registration behind it.
void TfrHoldProver::showComputerbrug()
{
    const bool row = dsProveTilmeldinger.active() && !dsProveTilmeldinger.isEmpty();
    const int brug =
        row ? dsProveTilmeldinger.fieldByName(QStringLiteral("COMPUTERBRUG")).asInteger() : 0;
    // Raised only around the two setChecked calls, because these emit toggled when a box changes
    // and would otherwise end in SetComputerbrug.
    showingComputer = true;
    cbComputerEgen->setChecked(brug & 1);
    cbComputerSkolens->setChecked(brug & 2);
    showingComputer = false;
    cbComputerEgen->setEnabled(row);
    cbComputerSkolens->setEnabled(row);
}

// Enables what needs a row only when its list has one. The two register actions are not touched,
// since they must work on an empty list as well.
void TfrHoldProver::updateActions()
{
    const bool hold = dsHoldTilmeldinger.active() && !dsHoldTilmeldinger.isEmpty();
    const bool prover = dsProveTilmeldinger.active() && !dsProveTilmeldinger.isEmpty();
    actSletTilmelding->setEnabled(hold);
    actSletProveTilmelding->setEnabled(prover);
    // The team window belongs to another part of the program, which is not here yet.
    actVisHold->setEnabled(false);
    actVisProveOversigt->setEnabled(prover);
    showComputerbrug();
}

// Handles the Control shortcuts of the two registration grids. Returning true ends the event here,
// so the grid does not see the key; all else goes on to the base class.
bool TfrHoldProver::eventFilter(QObject *Watched, QEvent *Event)
{
    if ((Watched == cxgHoldTilmeldinger || Watched == cxgProveTilmeldinger) &&
        Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        // Tests only that Control is held, so combinations with further modifiers, such as Control
        // and Shift, are treated the same.
        if (key->modifiers() & Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                // The arrow keys with Control are swallowed, so they have no effect in either
                // grid.
                return true;
            case Qt::Key_C:
                shell::showErrorsOf([this, Watched] { CopyIds(Watched == cxgHoldTilmeldinger); });
                return true;
            case Qt::Key_V:
                // Only teams can be pasted. In the exam grid the key leaves the switch and is
                // passed on as an ordinary event.
                if (Watched == cxgHoldTilmeldinger) {
                    shell::showErrorsOf([this] { PasteTeams(); });
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    return TZopBaseFrame::eventFilter(Watched, Event);
}
