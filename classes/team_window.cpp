/*
 * Runs the window where a school's teams are listed, created, edited, copied and deleted, with
 * tabs for master data, enrolments and exams. Moving to a row in dsHold starts a short timer, and
 * its timeout loads the visible tab. The editors write to the cached dsHoldData and dsHoldTilLarer
 * until Gem applies both in one transaction or actFortrydExecute drops them. Moving away from an
 * edited team goes through AskToSaveChanges. The flags loading, settingPrimaer, changingTab and
 * changingAfdeling keep the code's own moves from being taken for the user's.
 */
#include "classes/team_window.h"
#include "grades/karakter_udskrifter.h"

#include "classes/choosers.h"
#include "classes/class_commands.h"
#include "classes/class_rules.h"
#include "classes/copy_team_dialog.h"
#include "classes/hold_service.h"
#include "classes/teacher_picker.h"
#include "classes/team_rules.h"
#include "classes/team_wizard.h"
#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/log/log_posting.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "printing/library/lister.h"
#include "printing/library/oversigter.h"
#include "shell/control_hints.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/form_settings.h"
#include "shell/forms/styles.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"
#include "shell/modal_runner.h"
#include "shell/progress_window.h"
#include "shell/wait_window.h"

#include <functional>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The locate request and change result of ShowHoldForHoldId, for one opening.
struct
{
    // Set by ShowHoldForHoldId and withdrawn when ShowHold ends; while it is true, LoadTeams moves
    // to HoldId after opening the list.
    bool Aktiv = false;
    int HoldId = 0;
    // Set by a successful save and reset only by ShowHoldForHoldId, which returns it once the
    // window has closed.
    bool Aendret = false;
} lokaliser;

// The user's cancel of the deletion's progress window: rolled back without a message.
struct Afbrudt
{
};

const QString aendringer = QStringLiteral("Der er ændringer, vil du gemme?");

// Runs the save; its error reaches the user and counts as a refusal.
bool saveShowingErrors(const std::function<bool()> &Save)
{
    // Stays false when the save throws, because the assignment is then never reached.
    bool saved = false;
    shell::showErrorsOf([&] { saved = Save(); });
    return saved;
}

// The select, refresh, update and insert statements of dsHoldData are all built from this list, so
// a column added here reaches all four. ID is left out because it is the key and is handled
// separately.
const QStringList holdDataKolonner = {QStringLiteral("BETEGNELSE"),
                                      QStringLiteral("FAGID"),
                                      QStringLiteral("SKOLEARID"),
                                      QStringLiteral("MODTAGELSESKLASSE"),
                                      QStringLiteral("STAMKLASSE"),
                                      QStringLiteral("STANDARDKLASSE"),
                                      QStringLiteral("KLASSETRIN"),
                                      QStringLiteral("KLASSESPOR"),
                                      QStringLiteral("KLASSETYPEID"),
                                      QStringLiteral("SAMORDNET_INDSKOLING"),
                                      QStringLiteral("BEMARKNING"),
                                      QStringLiteral("FAGBESKRIVELSE"),
                                      QStringLiteral("FRA_KLASSETRIN"),
                                      QStringLiteral("TIL_KLASSETRIN"),
                                      QStringLiteral("VALGFAG"),
                                      QStringLiteral("MEDPAAKARAKTERBLAD"),
                                      QStringLiteral("FAGBESKRIVELSE2"),
                                      QStringLiteral("GL_NIVEAU"),
                                      QStringLiteral("WEB_KARAKTER_AKTIV"),
                                      QStringLiteral("KLASSELOKALE"),
                                      QStringLiteral("PLOVI_HOLD_ID"),
                                      QStringLiteral("VIS_IKKE_I_FRAVAER"),
                                      QStringLiteral("SKIP_UNIC_EKSPORT")};

// The team's teacher is reached from the team's row (the left join keeps the engine from reading
// every teacher for each team).
const QString holdKolonner = QStringLiteral(
    "H.ID, H.FAGBESKRIVELSE, H.BETEGNELSE, H.FRA_KLASSETRIN, H.TIL_KLASSETRIN, H.FAGID, "
    "(SELECT FIRST 1 L.FORNAVN || ' ' || L.EFTERNAVN || ' (' || L.INITIALER || ')' FROM "
    "THOLDTILLARER HL LEFT JOIN TLARER L ON L.ID = HL.LARERID WHERE HL.HOLDID = H.ID AND "
    "HL.PRIMAER = 1 AND L.ID IS NOT NULL ORDER BY HL.ID) AS LAERERNAVN, "
    "F.LANG_BETEGNELSE || ' (' || F.KORT_BETEGNELSE || ')' AS FAGTEKST, F.KORT_BETEGNELSE, "
    "H.VALGFAG, H.MEDPAAKARAKTERBLAD, "
    "(SELECT COUNT(*) FROM TELEVTILHOLD E INNER JOIN TPERSON P ON P.ID = E.ELEVID WHERE "
    "E.HOLDID = H.ID AND (P.STATUS IS NULL OR P.STATUS <> 90)) AS ELEVTAL, SA.SKOLEID AS SKOLE_ID");

} // namespace

void SetHoldChangeResult()
{
    lokaliser.Aendret = true;
}

// The order matters: datasets and their models come first because buildWindow hands the models to
// the grids, the current-row signals are connected once the widgets they touch exist, and only
// then are the lists opened.
TfrmHold::TfrmHold(QWidget *Owner)
    : TBaseForm(Owner)
    , dsHold(NewSchoolDataSet(QStringLiteral("dsHold")))
    , dsAfdelinger(NewSchoolDataSet(QStringLiteral("dsAfdelinger")))
    , dsFag(NewSchoolDataSet(QStringLiteral("dsFag")))
    , dsHoldData(NewSchoolDataSet(QStringLiteral("dsHoldData")))
    , dsHoldTilLarer(NewSchoolDataSet(QStringLiteral("dsHoldTilLarer")))
    , dsPloviHold(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("frmHold"));
    setWindowTitle(QStringLiteral("Hold"));
    ShowWait(this, QStringLiteral("Henter data..."));
    // Takes the wait message down when the constructor is left, also when a statement throws.
    struct Wait
    {
        ~Wait() { HideWait(); }
    } wait;

    dsPloviHold->setObjectName(QStringLiteral("dsPloviHold"));
    THoldService::DefinePloviHoldFields(*dsPloviHold);
    HoldService = std::make_unique<THoldService>(&DM().pFIBDatabase);

    // The list is only read here: the placeholder row of a new team never reaches the database.
    dsHold->setCachedUpdates(true);
    dsHold->setEmptyAsNull(QStringLiteral("FAGBESKRIVELSE"));
    // Only rows with STAMKLASSE = 0 are teams here. An ordinary school gets its own teams; a main
    // school's id matches through HOVEDSKOLE_ID and gives those of its departments.
    dsHold->setSelectSQL(
        QStringLiteral("SELECT ") + holdKolonner +
        QStringLiteral(" FROM TSKOLE S INNER JOIN TSKOLEAR SA ON SA.SKOLEID = S.ID INNER JOIN "
                       "THOLD H ON H.SKOLEARID = SA.ID AND H.STAMKLASSE = 0 LEFT JOIN TFAG F ON "
                       "F.ID = H.FAGID WHERE SA.SKOLEAR = :SKOLEAR AND ((S.ID = :SKOLEID AND "
                       "S.HOVEDSKOLE = 0) OR S.HOVEDSKOLE_ID = :SKOLEID) ORDER BY H.BETEGNELSE"));
    // The same columns as in the list, so refreshing a single row also renews its teacher name and
    // pupil count.
    dsHold->setRefreshSQL(QStringLiteral("SELECT ") + holdKolonner +
                          QStringLiteral(" FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = "
                                         "H.SKOLEARID LEFT JOIN TFAG F ON F.ID = H.FAGID WHERE "
                                         "H.ID = :OLD_ID"));
    dsHold->setDeleteSQL(QStringLiteral("DELETE FROM THOLD WHERE ID = :OLD_ID"));
    dsHold->addCalculatedField(QStringLiteral("cFagTekst"), [](const db::DataSet::Record &r) {
        return QVariant(HoldFagTekst(r.fieldByName(QStringLiteral("FAGBESKRIVELSE")).asString(),
                                     r.fieldByName(QStringLiteral("FAGTEKST")).asString()));
    });

    dsAfdelinger->setSelectSQL(
        QStringLiteral("SELECT SKOLENAVN, SKOLEKODE, SKOLE_ID, SKOLEAR_ID FROM "
                       "KATEGORIER_HOVEDSKOLE(:HOVEDSKOLE_ID, :SKOLEAR)"));
    dsFag->setSelectSQL(QStringLiteral(
        "SELECT ID, KORT_BETEGNELSE, LANG_BETEGNELSE, FAGKODE, KORT_BETEGNELSE || ' ' || "
        "LANG_BETEGNELSE AS BETEGNELSE, SKOLE_ID FROM HOLD_STAMDATA_FAG(:SKOLE_ID, :SKOLEAAR)"));

    // Edits stay in memory after post; nothing reaches THOLD before Gem calls applyUpdates.
    dsHoldData->setCachedUpdates(true);
    dsHoldData->setEmptyAsNull(QStringLiteral("BETEGNELSE"));
    dsHoldData->setEmptyAsNull(QStringLiteral("FAGBESKRIVELSE"));
    dsHoldData->setSelectSQL(QStringLiteral("SELECT ID, ") + holdDataKolonner.join(u',') +
                             QStringLiteral(" FROM THOLD WHERE ID = :HOLDID"));
    dsHoldData->setRefreshSQL(QStringLiteral("SELECT ID, ") + holdDataKolonner.join(u',') +
                              QStringLiteral(" FROM THOLD WHERE ID = :OLD_ID"));
    {
        // Each column gives a pair such as "FAGID = :FAGID" for the update and ":FAGID" for the
        // insert, so names and parameters cannot get out of step.
        QStringList sets;
        QStringList params;
        for (const QString &c : holdDataKolonner) {
            sets << c + QStringLiteral(" = :") + c;
            params << QStringLiteral(":") + c;
        }
        dsHoldData->setUpdateSQL(QStringLiteral("UPDATE THOLD SET ") + sets.join(u',') +
                                 QStringLiteral(" WHERE ID = :OLD_ID"));
        // The ID is sent along because beginEditHoldData has already drawn it from the generator.
        dsHoldData->setInsertSQL(QStringLiteral("INSERT INTO THOLD (ID, ") +
                                 holdDataKolonner.join(u',') + QStringLiteral(") VALUES (:ID, ") +
                                 params.join(u',') + QStringLiteral(")"));
        dsHoldData->setDeleteSQL(QStringLiteral("DELETE FROM THOLD WHERE ID = :OLD_ID"));
    }

    dsHoldTilLarer->setCachedUpdates(true);
    // UNIQUEID joins the two ids into one key for the grid and for locate: teacher 12 on team 345
    // gives "12_345". Two 32-bit numbers of up to 11 characters each and the underscore fit in 23.
    dsHoldTilLarer->setSelectSQL(QStringLiteral(
        "SELECT LARERID, HOLDID, CAST(LARERID || '_' || HOLDID AS VARCHAR(23)) AS UNIQUEID, "
        "PRIMAER FROM THOLDTILLARER WHERE HOLDID = :HOLDID ORDER BY ID"));
    dsHoldTilLarer->setRefreshSQL(QStringLiteral(
        "SELECT LARERID, HOLDID, CAST(LARERID || '_' || HOLDID AS VARCHAR(23)) AS UNIQUEID, "
        "PRIMAER FROM THOLDTILLARER WHERE LARERID = :OLD_LARERID AND HOLDID = :OLD_HOLDID"));
    dsHoldTilLarer->setInsertSQL(QStringLiteral("INSERT INTO THOLDTILLARER (LARERID, HOLDID, "
                                                "PRIMAER) VALUES (:LARERID, :HOLDID, :PRIMAER)"));
    // Only PRIMAER can change on an existing row; another teacher means a delete and an insert.
    dsHoldTilLarer->setUpdateSQL(
        QStringLiteral("UPDATE THOLDTILLARER SET PRIMAER = :PRIMAER WHERE LARERID = :OLD_LARERID "
                       "AND HOLDID = :OLD_HOLDID"));
    dsHoldTilLarer->setDeleteSQL(QStringLiteral(
        "DELETE FROM THOLDTILLARER WHERE LARERID = :OLD_LARERID AND HOLDID = :OLD_HOLDID"));
    // The name is looked up in laererNavne, which LoadTeams fills for the school, so the statement
    // needs no join to the teachers.
    dsHoldTilLarer->addCalculatedField(
        QStringLiteral("luFornavn"), [this](const db::DataSet::Record &r) {
            return QVariant(
                laererNavne.value(r.fieldByName(QStringLiteral("LARERID")).asInteger()));
        });

    holdModel = std::make_unique<db::DataSetModel>(dsHold.get());
    afdelingerModel = std::make_unique<db::DataSetModel>(dsAfdelinger.get());
    laerereModel = std::make_unique<db::DataSetModel>(dsHoldTilLarer.get());

    tiOpdater = new QTimer(this);
    tiOpdater->setObjectName(QStringLiteral("tiOpdater"));
    // Each move restarts these 300 ms, so holding an arrow key down in the list loads only the
    // team where it comes to rest.
    tiOpdater->setSingleShot(true);
    tiOpdater->setInterval(300);
    connect(tiOpdater, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { tiOpdaterTimer(); }); });

    buildWindow();

    connect(dsHold.get(), &db::DataSet::currentChanged, this,
            [this] { shell::showErrorsOf([this] { holdCurrentChanged(); }); });
    connect(dsAfdelinger.get(), &db::DataSet::currentChanged, this,
            [this] { shell::showErrorsOf([this] { afdelingerCurrentChanged(); }); });

    // Can be null, hence the test before Hovedskole is read.
    TSkole *skole = Bruger().Skole.get();
    const bool hovedskole = skole && skole->Hovedskole;
    // For a main school the chosen department decides which teams are listed. The direct call
    // loads the first department whether or not opening the dataset has signalled a current row.
    if (hovedskole) {
        pAfdelinger->show();
        dsAfdelinger->setParam(QStringLiteral("HOVEDSKOLE_ID"), Bruger().GetAktuelSkoleId());
        dsAfdelinger->setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
        dsAfdelinger->open();
        afdelingerCurrentChanged();
    } else {
        pAfdelinger->hide();
        LoadTeams(Bruger().GetAktuelSkoleId(), Bruger().GetSkoleaarId());
    }
    dsFag->setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    dsFag->setParam(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
    dsFag->open();
    {
        // Filling the box would otherwise fire currentIndexChanged and write a subject. The first,
        // blank entry carries an invalid value and stands for no subject.
        const QSignalBlocker block(cxdblucbFag);
        cxdblucbFag->clear();
        cxdblucbFag->addItem(QString(), QVariant());
        for (int r = 0; r < dsFag->recordCount(); ++r)
            cxdblucbFag->addItem(
                dsFag->value(r, dsFag->fieldIndex(QStringLiteral("BETEGNELSE"))).toString(),
                dsFag->value(r, dsFag->fieldIndex(QStringLiteral("ID"))));
    }
    UpdateCountryControls();
    loadPloviHold();
    // Puts the editors in their blank state, as the load started by LoadTeams waits for the timer.
    showStamdata();
    ActionList1Update();
    // Enter belongs to the text boxes and grids: no button takes it as the default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

TfrmHold::~TfrmHold()
{
    // The shared pointer is cleared only while it still points at this window's bar, so one set by
    // another window is left alone.
    if (TDMCommon::Instance() && TDMCommon::Instance()->StatusBar == StatusBar)
        TDMCommon::Instance()->StatusBar = nullptr;
}

// An action whose handler, when it has one, runs under the error display and then updates the
// action list.
void TfrmHold::makeAction(QAction *&Action, const char *Name, const QString &Text,
                          void (TfrmHold::*Handler)())
{
    Action = new QAction(Text, this);
    Action->setObjectName(QLatin1String(Name));
    if (!Handler)
        return;
    // The handler and the update share one error display: when the handler throws, the update
    // after it is skipped.
    connect(Action, &QAction::triggered, this, [this, Handler] {
        shell::showErrorsOf([this, Handler] {
            (this->*Handler)();
            ActionList1Update();
        });
    });
}

// Lays out departments, team list and tabs side by side, then makes the actions and connects the
// editors. The editors' signals are connected last, so setting the controls up writes no field.
void TfrmHold::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split, 1);

    pAfdelinger = new QWidget(split);
    pAfdelinger->setObjectName(QStringLiteral("pAfdelinger"));
    auto *afdLayout = new QVBoxLayout(pAfdelinger);
    cxgAfdelinger = new grid::GridView(pAfdelinger);
    cxgAfdelinger->setObjectName(QStringLiteral("cxgAfdelinger"));
    cxgAfdelinger->setSourceModel(afdelingerModel.get());
    cxgAfdelinger->setColumns({{QStringLiteral("SKOLENAVN"), QStringLiteral("Afdeling")}});
    cxgAfdelinger->setAutoColumnWidth(true);
    cxgAfdelinger->setSortingEnabled(false);
    cxgAfdelinger->setKeyField(QStringLiteral("SKOLE_ID"));
    afdLayout->addWidget(cxgAfdelinger);
    split->addWidget(pAfdelinger);

    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    cxgHold = new grid::GridView(left);
    cxgHold->setObjectName(QStringLiteral("cxgHold"));
    cxgHold->setSourceModel(holdModel.get());
    cxgHold->setKeyField(QStringLiteral("ID"));
    cxgHold->setMultiSelect(true);
    cxgHold->setIncrementalSearch(true);
    cxgHold->setAutoColumnWidth(true);
    cxgHold->setColumns({
        {QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse")},
        {QStringLiteral("cFagTekst"), QStringLiteral("Fag")},
        {QStringLiteral("LAERERNAVN"), QStringLiteral("Lærer")},
        {QStringLiteral("ELEVTAL"), QStringLiteral("Elevtal")},
    });
    // Copy, paste, Insert and Delete in the grid are caught in eventFilter before the grid handles
    // them itself.
    cxgHold->installEventFilter(this);
    cxgHold->setAcceptIdDrops(true);
    connect(cxgHold, &grid::GridView::idsDropped, this, [this](int row) {
        shell::showErrorsOf([this, row] {
            // The target is the row dropped on, which need not be the focused team.
            const std::optional<int> id = IntOf(cxgHold->value(row, QStringLiteral("ID")));
            if (!id)
                return;
            // The kind of ids on the clipboard decides what the drop means; other kinds are
            // ignored.
            if (TDMCommon::GetClipboardItemType() == citLaerer)
                PasteTeachers(*id);
            else if (TDMCommon::GetClipboardItemType() == citElev)
                PastePupils(*id);
        });
    });
    // Shows the id only while VisId is set, that is with Ctrl, Alt and Shift held.
    connect(cxgHold, &QAbstractItemView::doubleClicked, this,
            [this] { showId(cxgHold, QStringLiteral("ID"), QStringLiteral("HoldID: ")); });
    leftLayout->addWidget(cxgHold, 1);
    auto *listButtons = new QHBoxLayout;
    btnOpretHold = new QPushButton(QStringLiteral("Opret hold"), left);
    btnOpretHold->setObjectName(QStringLiteral("btnOpretHold"));
    btnSletHold = new QPushButton(QStringLiteral("Slet hold"), left);
    btnSletHold->setObjectName(QStringLiteral("btnSletHold"));
    btnHoldoprettelsesguide = new QPushButton(QStringLiteral("Holdoprettelsesguide"), left);
    btnHoldoprettelsesguide->setObjectName(QStringLiteral("btnHoldoprettelsesguide"));
    listButtons->addWidget(btnOpretHold);
    listButtons->addWidget(btnSletHold);
    listButtons->addStretch();
    listButtons->addWidget(btnHoldoprettelsesguide);
    leftLayout->addLayout(listButtons);
    split->addWidget(left);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    pcMain = new QTabWidget(right);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsStamdata = new QWidget(pcMain);
    tsStamdata->setObjectName(QStringLiteral("tsStamdata"));
    auto *stamLayout = new QVBoxLayout(tsStamdata);
    auto *form = new QFormLayout;
    stamLayout->addLayout(form);

    auto *navn = new QWidget(tsStamdata);
    auto *navnLayout = new QHBoxLayout(navn);
    navnLayout->setContentsMargins(0, 0, 0, 0);
    edBetegnelse = new QLineEdit(navn);
    edBetegnelse->setObjectName(QStringLiteral("edBetegnelse"));
    edBetegnelse->setMaxLength(100);
    // Leaving the name box of a new team takes the class level from the name; see eventFilter.
    edBetegnelse->installEventFilter(this);
    btnPlukKlasse = new QPushButton(QStringLiteral("..."), navn);
    btnPlukKlasse->setObjectName(QStringLiteral("btnPlukKlasse"));
    btnPlukKlasse->setFixedWidth(48);
    navnLayout->addWidget(edBetegnelse, 1);
    navnLayout->addWidget(btnPlukKlasse);
    form->addRow(QStringLiteral("Betegnelse"), navn);
    cxdblucbFag = new QComboBox(tsStamdata);
    cxdblucbFag->setObjectName(QStringLiteral("cxdblucbFag"));
    form->addRow(QStringLiteral("Evt. fagkode"), cxdblucbFag);
    edBemarkning = new QLineEdit(tsStamdata);
    edBemarkning->setObjectName(QStringLiteral("edBemarkning"));
    edBemarkning->setMaxLength(50);
    form->addRow(QStringLiteral("Bemærkning/periode"), edBemarkning);
    edFagbeskrivelse = new QLineEdit(tsStamdata);
    edFagbeskrivelse->setObjectName(QStringLiteral("edFagbeskrivelse"));
    edFagbeskrivelse->setMaxLength(50);
    form->addRow(QStringLiteral("Evt. anden fagtekst"), edFagbeskrivelse);
    auto *trin = new QWidget(tsStamdata);
    auto *trinLayout = new QHBoxLayout(trin);
    trinLayout->setContentsMargins(0, 0, 0, 0);
    seFraKlassetrin = new QSpinBox(trin);
    seFraKlassetrin->setObjectName(QStringLiteral("seFraKlassetrin"));
    seTilKlassetrin = new QSpinBox(trin);
    seTilKlassetrin->setObjectName(QStringLiteral("seTilKlassetrin"));
    // -1 stands for no level: levelChanged stores it as null, and showStamdata shows null as -1.
    for (QSpinBox *s : {seFraKlassetrin, seTilKlassetrin})
        s->setRange(-1, 10);
    trinLayout->addWidget(seFraKlassetrin);
    trinLayout->addWidget(new QLabel(QStringLiteral("til"), trin));
    trinLayout->addWidget(seTilKlassetrin);
    trinLayout->addStretch();
    form->addRow(QStringLiteral("Holdet kan vælges fra klassetrin"), trin);

    pKarakterblad = new QWidget(tsStamdata);
    pKarakterblad->setObjectName(QStringLiteral("pKarakterblad"));
    auto *kbLayout = new QHBoxLayout(pKarakterblad);
    kbLayout->setContentsMargins(0, 0, 0, 0);
    cbValgfag = new QCheckBox(QStringLiteral("Bilag til afgangsbevis"), pKarakterblad);
    cbValgfag->setObjectName(QStringLiteral("cbValgfag"));
    // Although hidden, its field is still loaded, and setHoldValue still clears it by the subject
    // rules.
    cbValgfag->setVisible(false);
    cbMedPaaKarakterblad = new QCheckBox(QStringLiteral("På karakterblad"), pKarakterblad);
    cbMedPaaKarakterblad->setObjectName(QStringLiteral("cbMedPaaKarakterblad"));
    for (QCheckBox *c : {cbValgfag, cbMedPaaKarakterblad}) {
        c->setToolTip(KarakterbladHint());
        kbLayout->addWidget(c);
    }
    kbLayout->addStretch();
    form->addRow(pKarakterblad);

    pNiveau = new QWidget(tsStamdata);
    pNiveau->setObjectName(QStringLiteral("pNiveau"));
    auto *niveauLayout = new QHBoxLayout(pNiveau);
    niveauLayout->setContentsMargins(0, 0, 0, 0);
    lblNiveau = new QLabel(QStringLiteral("Niveau"), pNiveau);
    lblNiveau->setObjectName(QStringLiteral("lblNiveau"));
    rgGLNiveau = new QGroupBox(pNiveau);
    rgGLNiveau->setObjectName(QStringLiteral("rgGLNiveau"));
    auto *glLayout = new QHBoxLayout(rgGLNiveau);
    GLNiveauKnapper = new QButtonGroup(rgGLNiveau);
    const char *niveauer[] = {"Alm", "Udv"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(niveauer[i]), rgGLNiveau);
        // The button ids 0 and 1 are the very values stored in GL_NIVEAU.
        GLNiveauKnapper->addButton(b, i);
        glLayout->addWidget(b);
    }
    niveauLayout->addWidget(lblNiveau);
    niveauLayout->addWidget(rgGLNiveau);
    pNiveau->hide();
    form->addRow(pNiveau);

    cbWebKarakterAktiv = new QCheckBox(QStringLiteral("Karaktergivning via web"), tsStamdata);
    cbWebKarakterAktiv->setObjectName(QStringLiteral("cbWebKarakterAktiv"));
    form->addRow(cbWebKarakterAktiv);
    edKlasselokale = new QLineEdit(tsStamdata);
    edKlasselokale->setObjectName(QStringLiteral("edKlasselokale"));
    edKlasselokale->setMaxLength(50);
    form->addRow(QStringLiteral("Klasselokale"), edKlasselokale);
    pPloviHold = new QWidget(tsStamdata);
    pPloviHold->setObjectName(QStringLiteral("pPloviHold"));
    auto *ploviLayout = new QHBoxLayout(pPloviHold);
    ploviLayout->setContentsMargins(0, 0, 0, 0);
    ploviLayout->addWidget(new QLabel(QStringLiteral("Plovi hold:"), pPloviHold));
    cxdblucbPloviHold = new QComboBox(pPloviHold);
    cxdblucbPloviHold->setObjectName(QStringLiteral("cxdblucbPloviHold"));
    ploviLayout->addWidget(cxdblucbPloviHold, 1);
    pPloviHold->hide();
    form->addRow(pPloviHold);
    cbVisIkkeIFravaer = new QCheckBox(QStringLiteral("Vis ikke i fravær"), tsStamdata);
    cbVisIkkeIFravaer->setObjectName(QStringLiteral("cbVisIkkeIFravaer"));
    form->addRow(cbVisIkkeIFravaer);
    cbSkipUnicEksport = new QCheckBox(QStringLiteral("Overfør ikke til UNI-Login"), tsStamdata);
    cbSkipUnicEksport->setObjectName(QStringLiteral("cbSkipUnicEksport"));
    form->addRow(cbSkipUnicEksport);

    stamLayout->addWidget(new QLabel(QStringLiteral("Lærere:"), tsStamdata));
    cxgLaerere = new grid::GridView(tsStamdata);
    cxgLaerere->setObjectName(QStringLiteral("cxgLaerere"));
    cxgLaerere->setSourceModel(laerereModel.get());
    grid::Column primaer(QStringLiteral("PRIMAER"), QStringLiteral("Først på udskrift"));
    primaer.checkBox = true;
    grid::Column laererNavn(QStringLiteral("luFornavn"), QStringLiteral("Navn"));
    cxgLaerere->setColumns({primaer, laererNavn});
    cxgLaerere->setKeyField(QStringLiteral("UNIQUEID"));
    cxgLaerere->setMultiSelect(true);
    cxgLaerere->installEventFilter(this);
    // Teachers dragged from here can be dropped on a team in the list, where idsDropped passes
    // them to PasteTeachers.
    cxgLaerere->setIdDrag(citLaerer, QStringLiteral("LARERID"));
    connect(cxgLaerere, &QAbstractItemView::doubleClicked, this,
            [this] { showId(cxgLaerere, QStringLiteral("LARERID"), QStringLiteral("LærerID: ")); });
    // Rows changed by the code itself, under settingPrimaer, are ignored; what is left is the user
    // ticking a box.
    connect(dsHoldTilLarer.get(), &db::DataSet::rowChanged, this, [this](int row) {
        if (!settingPrimaer)
            shell::showErrorsOf([this, row] { TeacherIsNotPrimary(row); });
    });
    stamLayout->addWidget(cxgLaerere, 1);
    auto *laererButtons = new QHBoxLayout;
    btnTilknytLaerer = new QPushButton(QStringLiteral("&Tilknyt lærer"), tsStamdata);
    btnTilknytLaerer->setObjectName(QStringLiteral("btnTilknytLaerer"));
    btnFjernLaerer = new QPushButton(QStringLiteral("&Fjern lærer"), tsStamdata);
    btnFjernLaerer->setObjectName(QStringLiteral("btnFjernLaerer"));
    btnStandpunktskarakterer =
        new QPushButton(QStringLiteral("Standpunkts&karakterer.."), tsStamdata);
    btnStandpunktskarakterer->setObjectName(QStringLiteral("btnStandpunktskarakterer"));
    laererButtons->addWidget(btnTilknytLaerer);
    laererButtons->addWidget(btnFjernLaerer);
    laererButtons->addStretch();
    laererButtons->addWidget(btnStandpunktskarakterer);
    stamLayout->addLayout(laererButtons);
    pcMain->addTab(tsStamdata, QStringLiteral("&Stamdata"));

    tsTilmeldinger = new QWidget(pcMain);
    tsTilmeldinger->setObjectName(QStringLiteral("tsTilmeldinger"));
    // A layout made with a widget as its parent installs itself there, so the pointer need not be
    // kept.
    new QVBoxLayout(tsTilmeldinger);
    pcMain->addTab(tsTilmeldinger, QStringLiteral("Tilmeldinger"));
    tsProever = new QWidget(pcMain);
    tsProever->setObjectName(QStringLiteral("tsProever"));
    new QVBoxLayout(tsProever);
    pcMain->addTab(tsProever, QStringLiteral("&Prøver"));
    // ActionList1Update uses the actions, buttons and datasets of both tabs without a null test,
    // so the tabs must be built before it first runs.
    buildPupilsTab();
    buildExamsTab();
    rightLayout->addWidget(pcMain, 1);
    // Runs after Qt has already switched the page. confirmLeaveStamdata switches back when the
    // edits are not settled, and the new tab is then not loaded.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int index) {
        shell::showErrorsOf([this, index] {
            if (changingTab)
                return;
            if (!confirmLeaveStamdata(index))
                return;
            // Updated only after the question, which compares the new index with the tab shown
            // before.
            shownTab = index;
            LoadActiveTab();
        });
    });

    auto *saveButtons = new QHBoxLayout;
    saveButtons->addStretch();
    btnGem = new QPushButton(QStringLiteral("&Gem"), right);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnFortryd = new QPushButton(QStringLiteral("&Fortryd"), right);
    btnFortryd->setObjectName(QStringLiteral("btnFortryd"));
    saveButtons->addWidget(btnGem);
    saveButtons->addWidget(btnFortryd);
    rightLayout->addLayout(saveButtons);
    split->addWidget(right);
    // The team list and the tabs share extra width; the department pane at index 0 has no stretch.
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);

    makeAction(actTilknytLaerer, "actTilknytLaerer", QStringLiteral("&Tilknyt lærer"),
               &TfrmHold::actTilknytLaererExecute);
    makeAction(actFjernLaerer, "actFjernLaerer", QStringLiteral("&Fjern lærer"),
               &TfrmHold::actFjernLaererExecute);
    makeAction(actOpretHold, "actOpretHold", QStringLiteral("Opret hold"),
               &TfrmHold::actOpretHoldExecute);
    makeAction(actSletHold, "actSletHold", QStringLiteral("Slet hold"),
               &TfrmHold::actSletHoldExecute);
    makeAction(actKopierHold, "actKopierHold", QStringLiteral("Kopier hold"),
               &TfrmHold::actKopierHoldExecute);
    makeAction(actHoldoversigt, "actHoldoversigt", QStringLiteral("Holdoversigt"),
               &TfrmHold::actHoldoversigtExecute);
    makeAction(actGem, "actGem", QStringLiteral("&Gem"), &TfrmHold::actGemExecute);
    makeAction(actFortryd, "actFortryd", QStringLiteral("&Fortryd"), &TfrmHold::actFortrydExecute);
    makeAction(actHoldoprettelsesguide, "actHoldoprettelsesguide",
               QStringLiteral("Holdoprettelsesguide"), &TfrmHold::actHoldoprettelsesguideExecute);
    makeAction(actHoldliste, "actHoldliste", QStringLiteral("Holdliste"),
               &TfrmHold::actHoldlisteExecute);
    makeAction(actStandpunktsliste, "actStandpunktsliste", QStringLiteral("Standpunktsliste"),
               &TfrmHold::actStandpunktslisteExecute);
    // The team's grades come with their own window.
    actStandpunktskarakterer = new QAction(QStringLiteral("Standpunkts&karakterer.."), this);
    actStandpunktskarakterer->setObjectName(QStringLiteral("actStandpunktskarakterer"));
    // The buttons only trigger the actions, so a click, a menu choice and a shortcut share the
    // same error display and the same update afterwards.
    connect(btnTilknytLaerer, &QPushButton::clicked, actTilknytLaerer, &QAction::trigger);
    connect(btnFjernLaerer, &QPushButton::clicked, actFjernLaerer, &QAction::trigger);
    connect(btnOpretHold, &QPushButton::clicked, actOpretHold, &QAction::trigger);
    connect(btnSletHold, &QPushButton::clicked, actSletHold, &QAction::trigger);
    connect(btnHoldoprettelsesguide, &QPushButton::clicked, actHoldoprettelsesguide,
            &QAction::trigger);
    connect(btnGem, &QPushButton::clicked, actGem, &QAction::trigger);
    connect(btnFortryd, &QPushButton::clicked, actFortryd, &QAction::trigger);
    connect(btnPlukKlasse, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnPlukKlasseClick(); }); });

    auto *udskriv = new QMenu(QStringLiteral("Udskriv"), this);
    udskriv->setObjectName(QStringLiteral("miUdskriv"));
    udskriv->addActions({actHoldliste, actStandpunktsliste, actHoldoversigt});
    auto *opret = new QAction(this);
    // Stands last in the list passed on, so the toggles and the export menu that buildGridMenu
    // adds come below the line.
    opret->setSeparator(true);
    buildGridMenu(cxgHold, false,
                  {actOpretHold, actSletHold, actKopierHold, udskriv->menuAction(), opret});
    buildGridMenu(cxgLaerere, false, {actTilknytLaerer, actFjernLaerer});

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(200);
    StatusPanel2 = new QLabel(StatusBar);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanelWorkDate = new QLabel(StatusBar);
    StatusPanelWorkDate->setObjectName(QStringLiteral("StatusPanelWorkDate"));
    StatusPanelWorkDate->setFixedWidth(230);
    StatusPanelWorkDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *panel4 = new QLabel(StatusBar);
    panel4->setFixedWidth(100);
    StatusBar->addWidget(StatusPanel1);
    StatusBar->addWidget(StatusPanel2, 1);
    StatusBar->addPermanentWidget(StatusPanelWorkDate);
    StatusBar->addPermanentWidget(panel4);
    outer->addWidget(StatusBar);
    resize(1100, 680);

    // Editors write into the master data's cache at once.
    connect(edBetegnelse, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([this, t] { setHoldValue(QStringLiteral("BETEGNELSE"), t); });
    });
    connect(edBemarkning, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([this, t] { setHoldValue(QStringLiteral("BEMARKNING"), t); });
    });
    connect(edFagbeskrivelse, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([this, t] { setHoldValue(QStringLiteral("FAGBESKRIVELSE"), t); });
    });
    connect(edKlasselokale, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([this, t] { setHoldValue(QStringLiteral("KLASSELOKALE"), t); });
    });
    // Unlike textEdited, this signal also fires for changes made by code, which is why
    // showStamdata blocks it while filling the box. The same holds for the spin boxes and check
    // boxes below.
    connect(cxdblucbFag, &QComboBox::currentIndexChanged, this, [this] {
        shell::showErrorsOf(
            [this] { setHoldValue(QStringLiteral("FAGID"), cxdblucbFag->currentData()); });
    });
    connect(cxdblucbPloviHold, &QComboBox::currentIndexChanged, this, [this] {
        shell::showErrorsOf([this] {
            setHoldValue(QStringLiteral("PLOVI_HOLD_ID"), cxdblucbPloviHold->currentData());
        });
    });
    // The argument tells which bound the user moved, so that the other one follows.
    connect(seFraKlassetrin, &QSpinBox::valueChanged, this,
            [this] { shell::showErrorsOf([this] { levelChanged(true); }); });
    connect(seTilKlassetrin, &QSpinBox::valueChanged, this,
            [this] { shell::showErrorsOf([this] { levelChanged(false); }); });
    // Stores a tick as 1 and no tick as 0. The lambda keeps the bare name pointer, so field must
    // be a string literal, which lasts as long as the program.
    const auto check = [this](QCheckBox *box, const char *field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            shell::showErrorsOf(
                [this, field, on] { setHoldValue(QLatin1String(field), on ? 1 : 0); });
        });
    };
    check(cbValgfag, "VALGFAG");
    check(cbMedPaaKarakterblad, "MEDPAAKARAKTERBLAD");
    check(cbWebKarakterAktiv, "WEB_KARAKTER_AKTIV");
    check(cbVisIkkeIFravaer, "VIS_IKKE_I_FRAVAER");
    check(cbSkipUnicEksport, "SKIP_UNIC_EKSPORT");
    // Emitted for clicks only, so checking a button from showStamdata writes nothing.
    connect(GLNiveauKnapper, &QButtonGroup::idClicked, this, [this](int id) {
        shell::showErrorsOf([this, id] { setHoldValue(QStringLiteral("GL_NIVEAU"), id); });
    });
}

// Gives a grid its context menu: the caller's own actions first, then the column width and
// grouping toggles and the export submenu. The grid's name is part of the object names, which
// keeps those of several grids in one window apart.
void TfrmHold::buildGridMenu(grid::GridView *Grid, bool Personer, const QList<QAction *> &Foerst)
{
    const QString navn = Grid->objectName();
    const TGridToggles toggles =
        MakeGridToggles(this, Grid, QStringLiteral("actAutoBredde_") + navn,
                        QStringLiteral("actGruppering_") + navn);
    auto *eksport = new QMenu(QStringLiteral("Eksport"), this);
    eksport->setObjectName(QStringLiteral("miEksport_") + navn);
    const auto export_ = [this, Grid, Personer](bool valgte) {
        shell::showErrorsOf([this, Grid, Personer, valgte] {
            // Grids of persons are exported with a §19 log based on their CPRNR column; the others
            // go straight to a file.
            if (Personer)
                ExportGridWithLog(valgte, *Grid, QStringLiteral("CPRNR"),
                                  CreateParagraf19Log(QStringLiteral("Eksport af data")),
                                  LogRepository);
            else
                ExportGridToFile(valgte, *Grid, QString(), 0);
        });
    };
    // The pupil grid's menu has always been spelt so.
    const bool elevMenu = Grid == cxgElever;
    auto *valgte = eksport->addAction(elevMenu ? QStringLiteral("Ekporter valgte poster")
                                               : QStringLiteral("Eksporter valgte poster"),
                                      this, [export_] { export_(true); });
    valgte->setObjectName(QStringLiteral("actEksporterValgte_") + navn);
    auto *alle = eksport->addAction(elevMenu ? QStringLiteral("Eksporter aller poster")
                                             : QStringLiteral("Eksporter alle poster"),
                                    this, [export_] { export_(false); });
    alle->setObjectName(QStringLiteral("actEksporterAlle_") + navn);
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    Grid->addActions(Foerst);
    Grid->addActions({toggles.AutoBredde, toggles.Gruppering, eksport->menuAction()});
}

void TfrmHold::loadPloviHold()
{
    // Hidden first, so the early return below leaves it hidden.
    pPloviHold->hide();
    // Only the exact setting "0" lets the list load; an empty or other value skips it.
    if (IsGreenland() ||
        DM().GetSchoolSetting(QStringLiteral("BRUG_IKKE_PLOVI")) != QLatin1String("0"))
        return;
    // A failed load is reported but does not stop the window from opening; the box is then filled
    // with whatever rows the table holds.
    try {
        HoldService->LoadPloviHold(*dsPloviHold);
    } catch (const std::exception &e) {
        Dialogs().showMessage(QStringLiteral("Kunne ikke hente hold fra Plovi\r\r") +
                                  QString::fromUtf8(e.what()),
                              QStringLiteral("Fejl"), shell::MessageKind::Error);
    }
    {
        const QSignalBlocker block(cxdblucbPloviHold);
        cxdblucbPloviHold->clear();
        cxdblucbPloviHold->addItem(QString(), QVariant());
        // Collected first so they can be sorted by the text shown, such as "Dansk  (7)".
        QList<std::pair<QString, QVariant>> items;
        for (dsPloviHold->first(); !dsPloviHold->eof(); dsPloviHold->next())
            items.append({dsPloviHold->fieldValue(QStringLiteral("Betegnelse")).toString() +
                              QStringLiteral("  (") +
                              dsPloviHold->fieldValue(QStringLiteral("Trin")).toString() +
                              QStringLiteral(")"),
                          dsPloviHold->fieldValue(QStringLiteral("Id"))});
        // A plain comparison by character code, not by Danish alphabetical order.
        std::sort(items.begin(), items.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &i : items)
            cxdblucbPloviHold->addItem(i.first, i.second);
    }
    pPloviHold->setVisible(dsPloviHold->recordCount() > 0);
}

void TfrmHold::UpdateCountryControls()
{
    const bool gl = IsGreenland();
    // The box is offered up to and including school year 2017; the Greenland branch below hides it
    // whatever the year, so it must come after this line.
    cbMedPaaKarakterblad->setVisible(Bruger().Skoleaar <= 2017);
    if (gl) {
        pKarakterblad->hide();
        btnStandpunktskarakterer->hide();
        cbValgfag->hide();
        cbMedPaaKarakterblad->hide();
        pNiveau->hide();
        rgGLNiveau->setVisible(true);
        actStandpunktsliste->setVisible(false);
    }
    TSkole *skole = Bruger().Skole.get();
    // A main school has no exam tab. Ctrl+Left and Ctrl+Right skip hidden tabs for the same
    // reason.
    pcMain->setTabVisible(pcMain->indexOf(tsProever), !(skole && skole->Hovedskole));
}

void TfrmHold::LoadTeams(int Skole, int Skoleaarid)
{
    // Loaded before any team is shown, since the teacher grid takes its names from here.
    laererNavne = LoadTeacherNames(Skole);
    SkoleId = Skole;
    // The row id of the school year is kept for new teams, while the list itself is filtered by
    // the year number of the working date.
    SkoleaarId = Skoleaarid;
    dsHold->close();
    dsHold->setParam(QStringLiteral("SKOLEID"), Skole);
    dsHold->setParam(QStringLiteral("SKOLEAR"), SchoolYearOf(Bruger().Arbejdsdato));
    dsHold->open();
    // Applies to each load while the request is active, so it also runs again when another
    // department is chosen.
    if (lokaliser.Aktiv)
        dsHold->locate(QStringLiteral("ID"), lokaliser.HoldId);
    // A call that comes on top of a signal from opening the list does no harm: it only restarts
    // the timer.
    holdCurrentChanged();
}

void TfrmHold::afdelingerCurrentChanged()
{
    // The first test stops the method from answering its own locate calls below.
    if (changingAfdeling || !dsAfdelinger->active() || dsAfdelinger->isEmpty())
        return;
    // Remembered before the focus is moved back, so the move can be made again once the edits are
    // settled.
    const QVariant target = dsAfdelinger->fieldByName(QStringLiteral("SKOLE_ID")).variant();
    // With department A edited and B clicked, the focus goes back to A, the user is asked, and
    // only a saved or discarded edit lets it go on to B. A refused save leaves A focused and its
    // teams listed.
    if (shownAfdeling.isValid() && target != shownAfdeling && HarAendringer()) {
        // The edited team's department stays chosen until its edits are settled.
        {
            FlagScope guard(changingAfdeling);
            dsAfdelinger->locate(QStringLiteral("SKOLE_ID"), shownAfdeling);
        }
        if (!AskToSaveChanges())
            return;
        FlagScope guard(changingAfdeling);
        dsAfdelinger->locate(QStringLiteral("SKOLE_ID"), target);
    }
    // Set only when the move really takes place, because the next change is compared with it.
    shownAfdeling = target;
    LoadTeams(dsAfdelinger->fieldByName(QStringLiteral("SKOLE_ID")).asInteger(),
              dsAfdelinger->fieldByName(QStringLiteral("SKOLEAR_ID")).asInteger());
    ActionList1Update();
}

QVariant TfrmHold::holdValue(const QString &Field) const
{
    // A closed list or one without a current row gives an invalid value, which callers turn into
    // "no team" through IntOf.
    if (!dsHold->active() || dsHold->recNo() < 0)
        return QVariant();
    return dsHold->fieldByName(Field).variant();
}

QVariant TfrmHold::holdDataValue(const QString &Field) const
{
    if (!dsHoldData->active() || dsHoldData->recNo() < 0)
        return QVariant();
    return dsHoldData->fieldByName(Field).variant();
}

std::optional<int> TfrmHold::holdDataInt(const QString &Field) const
{
    return IntOf(holdDataValue(Field));
}

void TfrmHold::holdCurrentChanged()
{
    // Moves made by the code itself under the flag must neither ask the user nor restart the
    // timer.
    if (loading)
        return;
    // Taken before the focus is moved back, as it is the row the user wanted.
    const QVariant target = holdValue(QStringLiteral("ID"));
    if (shownHoldId.isValid() && target != shownHoldId && HarAendringer()) {
        // The edited team is settled from its own row, then the move is made again.
        {
            FlagScope guard(loading);
            dsHold->locate(QStringLiteral("ID"), shownHoldId);
        }
        // A refused save keeps the edited team focused.
        if (!AskToSaveChanges())
            return;
        {
            FlagScope guard(loading);
            // A save inside AskToSaveChanges may have reopened the list, so the wanted team is
            // looked up again by id and not by row number.
            if (IntOf(target))
                dsHold->locate(QStringLiteral("ID"), target);
        }
    }
    // Read back from the list and not copied from target, since the locate may not have found that
    // row.
    shownHoldId = holdValue(QStringLiteral("ID"));
    tiOpdater->stop();
    tiOpdater->start();
}

void TfrmHold::tiOpdaterTimer()
{
    tiOpdater->stop();
    LoadActiveTab();
}

// Loads only the visible tab. Each tab remembers the team it last loaded, so coming back to it for
// the same team reads nothing, and openHold sets the three marks to -1 to force a reload.
void TfrmHold::LoadActiveTab()
{
    // Without a current team the id is 0, and the tab is loaded for that number.
    const int id = IntOf(holdValue(QStringLiteral("ID"))).value_or(0);
    QWidget *aktiv = pcMain->currentWidget();
    if (aktiv == tsStamdata && id != StamdataHoldId) {
        Changed = false;
        loadStamdata(id);
        StamdataHoldId = id;
    } else if (aktiv == tsTilmeldinger && id != TilmeldingerHoldId) {
        LoadEnrolments(id);
        TilmeldingerHoldId = id;
    } else if (aktiv == tsProever && id != ProeverHoldId) {
        LoadExams(id);
        ProeverHoldId = id;
    }
    ActionList1Update();
}

void TfrmHold::loadStamdata(int HoldId)
{
    // Cached edits belong to the team shown before and are dropped before the dataset is opened
    // for another one.
    dsHoldData->cancelUpdates();
    dsHoldData->close();
    dsHoldData->setParam(QStringLiteral("HOLDID"), HoldId);
    dsHoldData->open();
    // Kept so that Gem can tell whether the level was changed after loading.
    GlNiveauVedIndlaesning = holdDataInt(QStringLiteral("GL_NIVEAU"));
    {
        // Reopening can signal row changes, which must not mark the team as changed.
        FlagScope guard(settingPrimaer);
        dsHoldTilLarer->cancelUpdates();
        dsHoldTilLarer->close();
        dsHoldTilLarer->setParam(QStringLiteral("HOLDID"), HoldId);
        dsHoldTilLarer->open();
    }
    showStamdata();
}

void TfrmHold::showStamdata()
{
    // While this is set, setHoldValue returns at once, so filling the editors cannot write back to
    // the dataset they are filled from.
    FlagScope guard(loading);
    const auto selectCombo = [](QComboBox *combo, const QVariant &value) {
        const QSignalBlocker block(combo);
        // Ids are compared as numbers. A null value gives an empty optional, which equals that of
        // the blank first entry, so null selects the blank.
        const std::optional<int> wanted = IntOf(value);
        for (int i = 0; i < combo->count(); ++i) {
            if (IntOf(combo->itemData(i)) == wanted) {
                combo->setCurrentIndex(i);
                return;
            }
        }
        // An id that is not in the list shows as blank, while the dataset keeps its value until
        // the user chooses another entry.
        combo->setCurrentIndex(0);
    };
    edBetegnelse->setText(holdDataValue(QStringLiteral("BETEGNELSE")).toString());
    edBemarkning->setText(holdDataValue(QStringLiteral("BEMARKNING")).toString());
    edFagbeskrivelse->setText(holdDataValue(QStringLiteral("FAGBESKRIVELSE")).toString());
    edKlasselokale->setText(holdDataValue(QStringLiteral("KLASSELOKALE")).toString());
    selectCombo(cxdblucbFag, holdDataValue(QStringLiteral("FAGID")));
    selectCombo(cxdblucbPloviHold, holdDataValue(QStringLiteral("PLOVI_HOLD_ID")));
    {
        const QSignalBlocker b1(seFraKlassetrin);
        const QSignalBlocker b2(seTilKlassetrin);
        seFraKlassetrin->setValue(holdDataInt(QStringLiteral("FRA_KLASSETRIN")).value_or(-1));
        seTilKlassetrin->setValue(holdDataInt(QStringLiteral("TIL_KLASSETRIN")).value_or(-1));
    }
    const auto setCheck = [this](QCheckBox *box, const char *field) {
        const QSignalBlocker block(box);
        // Null and every value other than 1 show as unticked.
        box->setChecked(holdDataInt(QLatin1String(field)) == 1);
    };
    setCheck(cbValgfag, "VALGFAG");
    setCheck(cbMedPaaKarakterblad, "MEDPAAKARAKTERBLAD");
    setCheck(cbWebKarakterAktiv, "WEB_KARAKTER_AKTIV");
    setCheck(cbVisIkkeIFravaer, "VIS_IKKE_I_FRAVAER");
    setCheck(cbSkipUnicEksport, "SKIP_UNIC_EKSPORT");
    {
        const QSignalBlocker block(GLNiveauKnapper);
        // A null level counts as 0. For a value without a button the lookup gives null and the
        // choice is left as it was.
        if (QAbstractButton *b =
                GLNiveauKnapper->button(holdDataInt(QStringLiteral("GL_NIVEAU")).value_or(0)))
            b->setChecked(true);
    }
    UpdateGradeSheetBoxes();
}

// Only enables or disables the boxes; clearing a value that is no longer allowed is done in
// setHoldValue.
void TfrmHold::UpdateGradeSheetBoxes()
{
    const TKarakterbladBokse bokse =
        KarakterbladBokse(holdDataInt(QStringLiteral("FAGID")), IsGreenland());
    cbValgfag->setEnabled(bokse.BilagTilAfgangsbevis);
    cbMedPaaKarakterblad->setEnabled(bokse.PaaKarakterblad);
}

// Makes the master data row writable and must come before each setFieldValue on it. The caller
// posts afterwards.
void TfrmHold::beginEditHoldData()
{
    if (!dsHoldData->active())
        return;
    if (dsHoldData->isEmpty()) {
        // The first edit of a new team makes its row.
        const int id = DM().GetNextGeneratorValue(QStringLiteral("THOLD_ID_GEN"));
        // The row gets a number of its own, not that of the placeholder row in dsHold. nyHoldId
        // remembers it, and Gem uses it to recognise the new team and to find it again after
        // saving.
        dsHoldData->append();
        dsHoldData->setFieldValue(QStringLiteral("ID"), id);
        dsHoldData->setFieldValue(QStringLiteral("SKOLEARID"), SkoleaarId);
        dsHoldData->setFieldValue(QStringLiteral("STAMKLASSE"), 0);
        dsHoldData->setFieldValue(QStringLiteral("STANDARDKLASSE"), 0);
        dsHoldData->setFieldValue(QStringLiteral("GL_NIVEAU"), 0);
        nyHoldId = id;
        // append has already left the row open for writing, so no edit() is needed.
        return;
    }
    if (!IsEditing(*dsHoldData))
        dsHoldData->edit();
}

// The one way the editors store a value: open the row, set the field, apply the subject rules,
// post. post only puts the row in the cache, which then lights up the save and cancel buttons
// through HarAendringer.
void TfrmHold::setHoldValue(const QString &Field, const QVariant &Value)
{
    if (loading || !dsHoldData->active())
        return;
    beginEditHoldData();
    // Set before the rules are worked out, because the field may be the subject they depend on.
    dsHoldData->setFieldValue(Field, Value);
    // A box that may not be ticked for the subject is stored unticked.
    const TKarakterbladBokse bokse =
        KarakterbladBokse(holdDataInt(QStringLiteral("FAGID")), IsGreenland());
    if (!bokse.BilagTilAfgangsbevis)
        dsHoldData->setFieldValue(QStringLiteral("VALGFAG"), 0);
    // Outside Greenland, choosing a subject that does not belong on the grade sheet stores 0 here,
    // even if the box was ticked a moment ago.
    if (!bokse.PaaKarakterblad)
        dsHoldData->setFieldValue(QStringLiteral("MEDPAAKARAKTERBLAD"), 0);
    dsHoldData->post();
    UpdateGradeSheetBoxes();
    ActionList1Update();
}

void TfrmHold::levelChanged(bool Fra)
{
    if (loading)
        return;
    // Turns the -1 shown for "no level" into an empty optional.
    const auto spin = [](QSpinBox *s) {
        return s->value() < 0 ? std::optional<int>() : std::optional<int>(s->value());
    };
    // With 5 to 6 shown, raising the lower bound to 7 gives 7 to 7. Both bounds are worked out
    // before either is stored.
    const TKlassetrinInterval synk =
        SynkroniserKlassetrin({spin(seFraKlassetrin), spin(seTilKlassetrin)}, Fra);
    if (IsGreenland() && Fra) {
        const int fra = seFraKlassetrin->value();
        const bool niveau = fra == 10 || fra == 11 || fra == 12;
        lblNiveau->setVisible(niveau);
        rgGLNiveau->setVisible(niveau);
    }
    setHoldValue(QStringLiteral("FRA_KLASSETRIN"), synk.Fra ? QVariant(*synk.Fra) : QVariant());
    std::optional<int> til = synk.Til;
    // In Greenland a team with a subject covers one level: moving the lower bound takes the upper
    // one along, also downwards, so 5 to 8 changed to 4 gives 4 to 4.
    if (IsGreenland() && Fra && !cxdblucbFag->currentText().isEmpty())
        til = synk.Fra;
    setHoldValue(QStringLiteral("TIL_KLASSETRIN"), til ? QVariant(*til) : QVariant());
    // Set only now: setHoldValue above would have returned without storing anything while loading
    // is true.
    FlagScope guard(loading);
    const QSignalBlocker b1(seFraKlassetrin);
    const QSignalBlocker b2(seTilKlassetrin);
    seFraKlassetrin->setValue(synk.Fra.value_or(-1));
    seTilKlassetrin->setValue(til.value_or(-1));
}

std::optional<int> TfrmHold::LeadingClassLevel(const QString &Betegnelse) const
{
    // The leading :: picks the free function from the team rules; without it the method would call
    // itself without end.
    return ::LeadingClassLevel(Betegnelse);
}

void TfrmHold::btnPlukKlasseClick()
{
    int klasseId = -1;
    QString betegnelse;
    ShowPlukKlasse(klasseId, this, betegnelse);
    // An empty name means that no class was chosen, and the team is left as it is.
    if (betegnelse.isEmpty())
        return;
    setHoldValue(QStringLiteral("BETEGNELSE"), betegnelse);
    const std::optional<int> fra = holdDataInt(QStringLiteral("FRA_KLASSETRIN"));
    // For levels 11 and 12 the grade level of the chosen class is taken over along with its name.
    if (IsGreenland() && (fra == 11 || fra == 12)) {
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                    QStringLiteral("SELECT GL_NIVEAU FROM THOLD WHERE ID = :HOLDID"));
        q.setParam(QStringLiteral("HOLDID"), klasseId);
        q.execQuery();
        if (!q.eof())
            setHoldValue(QStringLiteral("GL_NIVEAU"),
                         q.fieldByName(QStringLiteral("GL_NIVEAU")).variant());
    }
    // setHoldValue changes the dataset only, so the editors have to be filled again to show the
    // new name.
    showStamdata();
}

bool TfrmHold::HarAendringer() const
{
    // Changed covers edits of the teacher rows, including a tick that is not yet posted. The
    // result enables the save and cancel buttons and decides whether leaving the team needs a
    // question.
    return Changed || dsHoldData->updatesPending() || IsEditing(*dsHoldData) ||
           dsHoldTilLarer->updatesPending() || IsEditing(*dsHold);
}

// True means the caller may go on: nothing was pending, the edits were saved, or the user chose to
// drop them. False means the save was refused or failed, and the caller must leave the edited team
// in place.
bool TfrmHold::AskToSaveChanges()
{
    if (!(dsHoldData->updatesPending() || IsEditing(*dsHoldData) || Changed ||
          dsHoldTilLarer->updatesPending()))
        return true;
    if (Dialogs().askYesNo(aendringer, QStringLiteral("Bekræft"), shell::MessageKind::Information))
        return saveShowingErrors([this] { return Gem(); });
    actFortrydExecute();
    return true;
}

bool TfrmHold::confirmLeaveStamdata(int NewIndex)
{
    // Only edits of the master data row hold the user on the tab; changes to the teacher rows
    // alone do not.
    if (shownTab != pcMain->indexOf(tsStamdata) || NewIndex == shownTab ||
        !(dsHoldData->updatesPending() || IsEditing(*dsHoldData)))
        return true;
    // The save runs only after a yes, and a refused one falls through to the same return to the
    // tab as a no.
    if (Dialogs().askYesNo(
            QStringLiteral("Ændringerne skal gemmes før du kan fortsætte, vil du gemme?"),
            QStringLiteral("Bekræft")) &&
        saveShowingErrors([this] { return Gem(); }))
        return true;
    // No, or a refused save: the edits stay on the tab that shows them.
    FlagScope guard(changingTab);
    // Switching back emits currentChanged again; the flag makes the tab handler ignore it.
    pcMain->setCurrentWidget(tsStamdata);
    shownTab = pcMain->currentIndex();
    return false;
}

QStringList TfrmHold::SelectedTeamIds() const
{
    return cxgHold->selectedIds();
}

void TfrmHold::actOpretHoldExecute()
{
    if (!dsHold->active())
        return;
    if (!AskToSaveChanges())
        return;
    // This number only identifies the placeholder row in the list. The team itself gets its number
    // from beginEditHoldData at the first edit.
    const int id = DM().GetNextGeneratorValue(QStringLiteral("THOLD_ID_GEN"));
    {
        // Appending moves the current row, which would otherwise start the timer for a team that
        // does not exist yet.
        FlagScope guard(loading);
        dsHold->append();
        dsHold->setFieldValue(QStringLiteral("ID"), id);
        dsHold->setFieldValue(QStringLiteral("SKOLE_ID"), SkoleId);
        dsHold->post();
    }
    shownHoldId = id;
    // A load still waiting from an earlier move is dropped, since the tab is loaded directly
    // below.
    tiOpdater->stop();
    {
        FlagScope guard(changingTab);
        pcMain->setCurrentWidget(tsStamdata);
    }
    shownTab = pcMain->currentIndex();
    Changed = false;
    // No THOLD row has this id, so the dataset opens empty; that emptiness is what makes
    // beginEditHoldData add a row.
    loadStamdata(id);
    // Marks the tab as loaded, so a later LoadActiveTab does not reopen the dataset and drop what
    // has been typed.
    StamdataHoldId = id;
    edBetegnelse->setFocus();
}

// Returns the team's name and subject for the log. Failures come back as text and not as an
// exception, so a description that cannot be made does not stop the deletion.
QString TfrmHold::TeamDeletionDescription(const QString &TeamId)
{
    try {
        int row = -1;
        const int idField = dsHold->fieldIndex(QStringLiteral("ID"));
        // The row < 0 test ends the loop at the first match.
        for (int r = 0; r < dsHold->recordCount() && row < 0; ++r)
            if (dsHold->value(r, idField).toString() == TeamId)
                row = r;
        // Caught just below, which makes the description "Fejl under logning: Holdet blev ikke
        // fundet!".
        if (row < 0)
            throw std::runtime_error("Holdet blev ikke fundet!");
        return dsHold->value(row, dsHold->fieldIndex(QStringLiteral("BETEGNELSE"))).toString() +
               QStringLiteral(" ") +
               dsHold->value(row, dsHold->fieldIndex(QStringLiteral("FAGTEKST"))).toString();
    } catch (const std::exception &e) {
        return QStringLiteral("Fejl under logning: ") + QString::fromUtf8(e.what());
    }
}

void TfrmHold::LogTeamDeletion(const QList<std::pair<QString, QString>> &Teams)
{
    const TLogBruger bruger{Bruger().BrugerId > 0, Bruger().BrugerId, Bruger().GetAktuelSkoleKode(),
                            Bruger().GetAktuelSkoleId()};
    for (const auto &[id, beskrivelse] : Teams) {
        const QString text = SletHoldLogTekst(bruger, beskrivelse, id.toInt());
        // Without a record there is nothing to send, and the next team is tried.
        if (auto record = ::CreateApplicationLog(Bruger().GetAktuelSkoleKode().toInt(), text))
            LogRepository.SendApplicationLog(std::move(record));
    }
}

void TfrmHold::actSletHoldExecute()
{
    {
        // The tab is switched under the flag, so the deletion starts from the master data without
        // the question about leaving a tab.
        FlagScope guard(changingTab);
        pcMain->setCurrentWidget(tsStamdata);
    }
    shownTab = pcMain->currentIndex();
    const QStringList ids = SelectedTeamIds();
    if (ids.isEmpty())
        return;
    QString navn;
    // The name is needed only for a single team, as the question for several does not mention
    // names.
    if (ids.size() == 1) {
        const int idField = dsHold->fieldIndex(QStringLiteral("ID"));
        for (int r = 0; r < dsHold->recordCount(); ++r)
            if (dsHold->value(r, idField).toString() == ids.first())
                navn =
                    dsHold->value(r, dsHold->fieldIndex(QStringLiteral("BETEGNELSE"))).toString();
    }
    if (!Dialogs().askYesNo(SletHoldSpoergsmaal(int(ids.size()), navn), QStringLiteral("Bekræft")))
        return;
    // Keeps a grade object of our own alive to the end of the method when no shared instance
    // exists.
    std::unique_ptr<TKarakter> egen;
    TKarakter *karakter = TKarakter::Instance();
    if (!karakter) {
        egen = std::make_unique<TKarakter>(DM().pFIBDatabase);
        karakter = egen.get();
    }
    // The second question appears only when one of the teams has grades, and a no stops the
    // deletion as well.
    if (karakter->HasKarakterer(ids) &&
        !Dialogs().askYesNo(SletHoldKarakterSpoergsmaal(), QStringLiteral("Bekræft")))
        return;
    // Pending edits of the shown team would be written with the deletion otherwise.
    actFortrydExecute();
    // Described while the list still holds the teams; logged once their deletion is committed.
    QHash<QString, QString> beskrivelser;
    for (const QString &id : ids)
        beskrivelser.insert(id, TeamDeletionDescription(id));
    // A cancel in the progress window ends quietly here. Other errors pass on to the display
    // around the action, and then nothing is logged.
    try {
        DeleteTeams(ids);
    } catch (const Afbrudt &) {
        return;
    }
    QList<std::pair<QString, QString>> slettet;
    // Only teams that were really deleted are logged: of three chosen teams, one already removed
    // by another user gives two log entries.
    for (const QString &id : SlettedeHold)
        slettet.append({id, beskrivelser.value(id)});
    LogTeamDeletion(slettet);
}

// Deletes the teams in one write transaction, all or none, and leaves the ids of the deleted ones
// in SlettedeHold for the log.
void TfrmHold::DeleteTeams(const QStringList &TeamIds)
{
    // Emptied first, so a cancelled or failed run does not leave the ids of an earlier one.
    SlettedeHold.clear();
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    // Keeps the user from working in the window during the deletion; Done enables it again.
    setEnabled(false);
    TFProgress &progress = FProgress();
    progress.Reset();
    progress.SetMax(int(TeamIds.size()));
    progress.SetNote(QStringLiteral("Sletter hold..."));
    // A single team is deleted without a progress window, and so without a way to cancel.
    if (TeamIds.size() > 1) {
        progress.ShowCancelButton();
        progress.show();
    }
    // Its destructor enables the window and hides the progress on every way out, including the
    // exceptions thrown below.
    struct Done
    {
        TfrmHold *w;
        TFProgress &p;
        ~Done()
        {
            w->setEnabled(true);
            p.hide();
        }
    } done{this, progress};
    // Collected locally and handed over only after the commit, because a rollback makes the list
    // untrue.
    QStringList slettet;
    try {
        for (const QString &id : TeamIds) {
            progress.StepIt();
            // A team another user deleted meanwhile is skipped.
            db::Query findes(DM().pFIBDatabase, write,
                             QStringLiteral("SELECT COUNT(*) AS N FROM THOLD WHERE ID = :ID"));
            findes.setParam(QStringLiteral("ID"), id.toInt());
            findes.execQuery();
            if (findes.fieldByName(QStringLiteral("N")).asInteger() > 0) {
                HoldService->DeleteHold(id.toInt());
                slettet << id;
            }
            // Checked after each team, also the last one. A cancel after the third of five rolls
            // back all three.
            if (progress.Cancelled())
                throw Afbrudt{};
        }
        write.commit();
    } catch (...) {
        // Tested because the transaction may already have ended when the error arrives.
        if (write.active())
            write.rollback();
        throw;
    }
    SlettedeHold = slettet;
    openHold(QVariant());
}

// Rereads the team list and at once reloads the visible tab, without the timer. Locate names the
// team to focus; an invalid value leaves the row that opening gives. Cached edits of the list are
// dropped, so callers settle the user's edits first.
void TfrmHold::openHold(const QVariant &Locate)
{
    // Keeps the grid from repainting while the list is empty between close and open.
    cxgHold->setUpdatesEnabled(false);
    {
        FlagScope guard(loading);
        // Also removes the placeholder row of a new team.
        dsHold->cancelUpdates();
        dsHold->close();
        dsHold->open();
        if (IntOf(Locate))
            dsHold->locate(QStringLiteral("ID"), Locate);
    }
    cxgHold->setUpdatesEnabled(true);
    // -1 is neither a team's id nor the 0 used for "no team", so each tab reloads the next time it
    // is shown.
    StamdataHoldId = -1;
    TilmeldingerHoldId = -1;
    ProeverHoldId = -1;
    shownHoldId = holdValue(QStringLiteral("ID"));
    LoadActiveTab();
}

void TfrmHold::actKopierHoldExecute()
{
    const std::optional<int> id = IntOf(holdValue(QStringLiteral("ID")));
    // Without a focused team there is nothing to copy.
    if (!id)
        return;
    int nytId = 0;
    if (ShowKopierHold(*id, nytId, this) != QDialog::Accepted)
        return;
    // The copy is made; a refused save keeps the edits and lists the copy later.
    if (!AskToSaveChanges())
        return;
    // The new team is focused in the reread list.
    openHold(nytId);
}

void TfrmHold::actHoldoprettelsesguideExecute()
{
    db::Database &database = DM().GetConnectedDatabase();
    std::unique_ptr<TfrmHoldoprettelsesguide> guide;
    // The Greenland guide is a subclass, so both are run through the same pointer below.
    if (CountrySettings().IsDenmark())
        guide = std::make_unique<TfrmHoldoprettelsesguide>(this, database, SkoleId, SkoleaarId,
                                                           Bruger().Arbejdsdato);
    else
        guide = std::make_unique<TfrmHoldoprettelsesguideGroenland>(
            this, database, SkoleId, SkoleaarId, Bruger().Arbejdsdato);
    // The id is taken as a value before openHold closes the list, so the same team can be focused
    // again.
    if (shell::runModal(*guide) == QDialog::Accepted)
        openHold(holdValue(QStringLiteral("ID")));
}

void TfrmHold::actHoldoversigtExecute()
{
    QList<TValgtKlasse> valgte;
    // The pupil count is passed on as the text shown in the grid, because DelHoldoversigt sorts
    // out the teams by that text.
    for (int row : cxgHold->selectedSourceRows())
        valgte.append({cxgHold->value(row, QStringLiteral("ID")).toInt(),
                       cxgHold->value(row, QStringLiteral("BETEGNELSE")).toString(),
                       cxgHold->value(row, QStringLiteral("ELEVTAL")).toString(), std::nullopt});
    const THoldoversigtValg valg = DelHoldoversigt(valgte);
    if (!valg.Besked.isEmpty())
        Dialogs().showMessage(valg.Besked, windowTitle(), shell::MessageKind::Information);
    // When every chosen team lacks pupils, the message is all the user gets and no report is
    // printed.
    if (!valg.Ids.isEmpty())
        PrintHoldoversigt(this, SkoleId, valg.Ids);
}

void TfrmHold::actHoldlisteExecute()
{
    QStringList ids;
    for (int row : cxgHold->selectedSourceRows())
        ids << QString::number(cxgHold->value(row, QStringLiteral("ID")).toInt());
    if (!ids.isEmpty())
        PrintHoldliste(ids, this);
}

void TfrmHold::actStandpunktslisteExecute()
{
    QStringList ids;
    for (int row : cxgHold->selectedSourceRows())
        ids << QString::number(cxgHold->value(row, QStringLiteral("ID")).toInt());
    if (!ids.isEmpty())
        WithKarakterUdskrifter([&](TKarakterUdskrifter &u) { u.PrintStandpunktsliste(ids); });
}

void TfrmHold::actTilknytLaererExecute()
{
    if (!dsHoldTilLarer->active())
        return;
    // Teachers already on the team, including those added but not yet saved, are left out of the
    // picker. Ids 12 and 15 are passed as "12,15".
    QStringList tilknyttet;
    const int larerId = dsHoldTilLarer->fieldIndex(QStringLiteral("LARERID"));
    for (int r = 0; r < dsHoldTilLarer->recordCount(); ++r)
        tilknyttet << QString::number(dsHoldTilLarer->value(r, larerId).toInt());
    // The team's own school decides which teachers are offered; the school of the list is used
    // when the row has none.
    const int skoleId = IntOf(holdValue(QStringLiteral("SKOLE_ID"))).value_or(SkoleId);
    const int current = dsHoldTilLarer->recNo();
    const std::optional<QStringList> valgt =
        ShowTilknytLaerer(this, skoleId, tilknyttet.join(u','));
    if (!valgt)
        return;
    // A new team that has not been edited has no row yet. It is made here so the teacher rows get
    // a team id to refer to.
    if (dsHoldData->isEmpty()) {
        beginEditHoldData();
        dsHoldData->post();
    }
    const int holdId = holdDataInt(QStringLiteral("ID")).value_or(0);
    {
        // The appended rows would otherwise be reported as ticks by the user.
        FlagScope guard(settingPrimaer);
        for (const QString &id : *valgt) {
            // Read before append, which makes the dataset non-empty. Adding teachers 12 and 15 to
            // a team without any gives PRIMAER 1 to the first and 0 to the second.
            const bool harLaerer = !dsHoldTilLarer->isEmpty();
            dsHoldTilLarer->append();
            dsHoldTilLarer->setFieldValue(QStringLiteral("LARERID"), id.toInt());
            dsHoldTilLarer->setFieldValue(QStringLiteral("HOLDID"), holdId);
            // Built by hand in the form of the select, since the database computes it only when
            // rows are read. Without it the grid and locate could not find the new row.
            dsHoldTilLarer->setFieldValue(QStringLiteral("UNIQUEID"),
                                          id + QStringLiteral("_") + QString::number(holdId));
            dsHoldTilLarer->setFieldValue(QStringLiteral("PRIMAER"), harLaerer ? 0 : 1);
            dsHoldTilLarer->post();
        }
        // Puts the focus back on the row that was current before the rows were added.
        if (current >= 0 && current < dsHoldTilLarer->recordCount())
            dsHoldTilLarer->setRecNo(current);
    }
    // The rows exist only in the cache; this enables saving, which writes them.
    Changed = true;
}

void TfrmHold::actFjernLaererExecute()
{
    const QStringList valgte = cxgLaerere->selectedIds();
    if (valgte.isEmpty())
        return;
    const QString spoergsmaal =
        (valgte.size() == 1 ? QStringLiteral("Vil du fjene læreren?")
                            : QStringLiteral("Vil du fjerne %1 lærere?").arg(valgte.size())) +
        QStringLiteral("\rNB! denne handling kan ikke fortrydes!");
    if (!Dialogs().askYesNo(spoergsmaal, QStringLiteral("Bekræft")))
        return;
    {
        // Removing rows must not count as a tick by the user; Changed is set once below.
        FlagScope guard(settingPrimaer);
        for (const QString &id : valgte) {
            // The selection holds UNIQUEID values such as "12_345"; one that is no longer found is
            // skipped. The rows leave the cache here and the database only with Gem.
            if (dsHoldTilLarer->locate(QStringLiteral("UNIQUEID"), id))
                dsHoldTilLarer->deleteRecord();
        }
    }
    Changed = true;
}

void TfrmHold::TeacherIsNotPrimary(int Row)
{
    // The row number comes from a signal and may no longer be valid after a reload.
    if (Row < 0 || Row >= dsHoldTilLarer->recordCount())
        return;
    // Any tick or untick is a change of the teacher rows; several may be printed first.
    Changed = true;
    ActionList1Update();
}

// Adds the copied or dropped teachers to the team directly in the database, unlike the picker,
// whose rows wait for Gem. Pending edits are therefore settled first, and the teacher rows are
// read again afterwards.
void TfrmHold::PasteTeachers(int HoldId)
{
    // Ctrl+V in the teacher grid arrives here without a test of what the clipboard holds.
    if (TDMCommon::GetClipboardItemType() != citLaerer)
        return;
    // Ids that are not whole numbers raise the clipboard layer's message here.
    const std::optional<QStringList> ids = TDMCommon::GetClipboardIdList();
    if (!ids || ids->isEmpty())
        return;
    // Reopening the teacher rows would drop their cached edits: they are settled first.
    if (!AskToSaveChanges())
        return;
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    bool tilfoejet = false;
    try {
        for (const QString &id : *ids)
            tilfoejet =
                TilknytLaererTilKlasse(DM().pFIBDatabase, write, id.toInt(), HoldId) || tilfoejet;
        // When no teacher was added there is nothing to keep, but the transaction still has to be
        // ended.
        if (tilfoejet)
            write.commit();
        else
            write.rollback();
    } catch (...) {
        if (write.active())
            write.rollback();
        throw;
    }
    ActionList1Update();
    if (!tilfoejet)
        return;
    // Read before the dataset is closed, so the focus can be restored by key afterwards.
    const QVariant fokus = dsHoldTilLarer->recNo() >= 0
                               ? dsHoldTilLarer->fieldByName(QStringLiteral("UNIQUEID")).variant()
                               : QVariant();
    {
        FlagScope guard(settingPrimaer);
        dsHoldTilLarer->close();
        // Opens with the team id it already had, so the grid keeps showing the loaded team even
        // when the drop was on another.
        dsHoldTilLarer->open();
        if (fokus.isValid())
            dsHoldTilLarer->locate(QStringLiteral("UNIQUEID"), fokus);
    }
    // Renews the teacher name in the list when the team that received the teachers is the focused
    // one.
    if (IntOf(holdValue(QStringLiteral("ID"))) == HoldId) {
        FlagScope guard(loading);
        dsHold->refreshRecord();
    }
    ActionList1Update();
}

void TfrmHold::actGemExecute()
{
    Gem();
}

// Checks and writes the shown team with its teachers. Returns false only when the data checks
// fail; database errors leave as exceptions, which saveShowingErrors turns into false. After
// success the caches are empty and the list has been reread, so a caller must not rely on the
// earlier row position.
bool TfrmHold::Gem()
{
    // With no team loaded there is nothing to save, which counts as success.
    if (!dsHoldData->active())
        return true;
    // Worked out now because nyHoldId is reset further down, while the answer is still needed
    // after the commit.
    const bool nytHold = nyHoldId && IntOf(holdDataValue(QStringLiteral("ID"))) == nyHoldId;
    const int holdId = holdDataInt(QStringLiteral("ID")).value_or(0);
    std::optional<int> mini;
    std::optional<int> maxi;
    {
        // Finds the lowest and highest level of the team's pupils: ETH1 gives the pupils, and ETH2
        // their enrolments in home classes (STAMKLASSE = 1) valid on the working date. Without
        // such enrolments both values are null and the level checks are passed.
        db::Query q(
            DM().pFIBDatabase, DM().pFIBTransactionRead,
            QStringLiteral("SELECT MIN(ETH2.ELEVKLASSETRIN) AS MINI, MAX(ETH2.ELEVKLASSETRIN) AS "
                           "MAXI FROM TELEVTILHOLD ETH1 LEFT JOIN TELEVTILHOLD ETH2 ON ETH2.ELEVID "
                           "= ETH1.ELEVID INNER JOIN THOLD H ON H.ID = ETH2.HOLDID WHERE "
                           "ETH1.HOLDID = :HOLDID AND ETH2.FRA_DATO <= :WORKDATE AND "
                           "(ETH2.TIL_DATO IS NULL OR ETH2.TIL_DATO >= :WORKDATE) AND "
                           "H.STAMKLASSE = 1 AND ETH2.ELEVKLASSETRIN IS NOT NULL"));
        q.setParam(QStringLiteral("HOLDID"), holdId);
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        q.execQuery();
        if (!q.eof()) {
            mini = IntOf(q.fieldByName(QStringLiteral("MINI")).variant());
            maxi = IntOf(q.fieldByName(QStringLiteral("MAXI")).variant());
        }
    }
    const QString fejl =
        HoldGemFejl(holdDataValue(QStringLiteral("BETEGNELSE")).toString(), nytHold, mini, maxi,
                    seFraKlassetrin->value(), seTilKlassetrin->value());
    if (!fejl.isEmpty()) {
        {
            // Brings the user to the tab with the faulty fields without asking about leaving the
            // current one.
            FlagScope guard(changingTab);
            pcMain->setCurrentWidget(tsStamdata);
        }
        shownTab = pcMain->currentIndex();
        Dialogs().error(fejl, QStringLiteral("Fejl i data"));
        return false;
    }
    if (dsHoldData->recNo() >= 0) {
        const std::optional<int> fra = holdDataInt(QStringLiteral("FRA_KLASSETRIN"));
        const std::optional<int> til = holdDataInt(QStringLiteral("TIL_KLASSETRIN"));
        // Open bounds are filled before saving: both open gives 0 and 0, while 4 and open gives 4
        // and 4. The lower bound is set first because the upper one is copied from it.
        if (!fra || !til) {
            FlagScope guard(loading);
            beginEditHoldData();
            if (!fra)
                dsHoldData->setFieldValue(QStringLiteral("FRA_KLASSETRIN"), 0);
            if (!til)
                dsHoldData->setFieldValue(
                    QStringLiteral("TIL_KLASSETRIN"),
                    holdDataInt(QStringLiteral("FRA_KLASSETRIN")).value_or(0));
            dsHoldData->post();
        }
    }
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    try {
        // The team goes first, so a new one exists before the teacher rows that refer to it are
        // inserted.
        dsHoldData->applyUpdates(write);
        dsHoldTilLarer->applyUpdates(write);
        if (SkalSaetteGroenlandNiveau(IsGreenland(), holdDataInt(QStringLiteral("GL_NIVEAU")),
                                      GlNiveauVedIndlaesning,
                                      holdDataInt(QStringLiteral("FRA_KLASSETRIN")),
                                      holdDataInt(QStringLiteral("TIL_KLASSETRIN")))) {
            // The grade level's procedure comes with the Greenland grade entry.
        }
        write.commit();
    } catch (...) {
        if (write.active())
            write.rollback();
        throw;
    }
    Changed = false;
    // The cached changes are marked as done only after the database commit. When the save fails
    // before that, the edits are still there for another try.
    dsHoldData->commitUpdates();
    dsHoldTilLarer->commitUpdates();
    SetHoldChangeResult();
    nyHoldId.reset();
    // A new team is looked up by its own number, because the placeholder row focused in the list
    // carries another one.
    openHold(nytHold ? QVariant(holdId) : holdValue(QStringLiteral("ID")));
    // Runs after the list has been reread, when the new team is the focused one.
    if (nytHold)
        AutoEnrol(true);
    return true;
}

void TfrmHold::actFortrydExecute()
{
    // An open edit is ended before the cached ones are dropped.
    if (IsEditing(*dsHoldData))
        dsHoldData->cancel();
    dsHoldData->cancelUpdates();
    {
        FlagScope guard(settingPrimaer);
        dsHoldTilLarer->cancelUpdates();
    }
    // Ends a write transaction that is still open, so that nothing left in it is committed with a
    // later save.
    if (DM().pFIBTransactionWrite.active())
        DM().pFIBTransactionWrite.rollback();
    Changed = false;
    nyHoldId.reset();
    // The editors go back to the loaded values, or to blanks for a new team. Its placeholder row
    // stays in the list until openHold drops it.
    showStamdata();
    ActionList1Update();
}

// Sets every action and its button from the current state and changes no data, so it can be called
// at any time after buildWindow.
void TfrmHold::ActionList1Update()
{
    TSkole *skole = Bruger().Skole.get();
    // False only when the user's school is a main school and the list shows that school itself;
    // teams are created and deleted on its departments.
    const bool opret = !(skole && skole->Hovedskole && SkoleId == Bruger().GetAktuelSkoleId());
    actOpretHold->setEnabled(opret);
    btnOpretHold->setEnabled(opret);
    btnHoldoprettelsesguide->setEnabled(opret);
    actHoldoprettelsesguide->setEnabled(opret);
    actStandpunktsliste->setEnabled(dsHold->active() && !dsHold->isEmpty());
    // The team's grades come with their own window.
    actStandpunktskarakterer->setEnabled(false);
    btnStandpunktskarakterer->setEnabled(false);
    const bool slet = dsHold->active() && !dsHold->isEmpty() && opret;
    actSletHold->setEnabled(slet);
    btnSletHold->setEnabled(slet);
    actKopierHold->setEnabled(dsHold->active() && !dsHold->isEmpty());
    const bool gem = HarAendringer();
    actGem->setEnabled(gem);
    btnGem->setEnabled(gem);
    actFortryd->setEnabled(gem);
    btnFortryd->setEnabled(gem);
    const bool laerere = dsHoldTilLarer->active() && dsHoldData->active();
    actTilknytLaerer->setEnabled(laerere);
    btnTilknytLaerer->setEnabled(laerere);
    const bool fjern = laerere && !dsHoldTilLarer->isEmpty();
    actFjernLaerer->setEnabled(fjern);
    btnFjernLaerer->setEnabled(fjern);

    const bool holdValgt = IntOf(holdValue(QStringLiteral("ID"))).has_value();
    // The pupil actions need the enrolment tab in front, its rows opened and a team chosen. Those
    // that work on existing enrolments need at least one row as well.
    const bool elever =
        pcMain->currentWidget() == tsTilmeldinger && dsElevTilHold->active() && holdValgt;
    const bool elevRaekker = elever && !dsElevTilHold->isEmpty();
    for (QAction *a : {actTilmeldElever, actAutoTilmelding, actTilmeldViaCpr})
        a->setEnabled(elever);
    for (QAction *a :
         {actSletTilmeldinger, actFlytElev, actVisIElevvindue, actEmailElever, actEmailRelationer})
        a->setEnabled(elevRaekker);
    btnTilmeldElever->setEnabled(elever);
    btnAutoTilmelding->setEnabled(elever);
    btnTilmeldViaCpr->setEnabled(elever);
    btnSletTilmeldinger->setEnabled(elevRaekker);
    const bool prover = pcMain->currentWidget() == tsProever && dsProver->active() &&
                        !dsProver->isEmpty() && FocusedExamId() > 0;
    actTilmeldProve->setEnabled(prover);
    btnTilmeldProve->setEnabled(prover);
    // isHidden looks at the panel's own state; that the tab is in front is already part of prover.
    const bool sletProve = prover && dsProveTilmeldinger->active() &&
                           !dsProveTilmeldinger->isEmpty() && !pProveTilmeldinger->isHidden();
    actSletProveTilmeldinger->setEnabled(sletProve);
    btnSletProveTilmeldinger->setEnabled(sletProve);
}

// Runs the first enabled action in the list that has the key. Exam and pupil actions stand first
// and are enabled only on their own tabs, so Insert adds a teacher when teachers can be added and
// creates a team only when none before it applies.
bool TfrmHold::runShortcut(int Key)
{
    const QList<std::pair<QAction *, int>> order = {
        {actTilmeldProve, Qt::Key_Insert},  {actSletProveTilmeldinger, Qt::Key_Delete},
        {actTilmeldElever, Qt::Key_Insert}, {actSletTilmeldinger, Qt::Key_Delete},
        {actTilknytLaerer, Qt::Key_Insert}, {actFjernLaerer, Qt::Key_Delete},
        {actOpretHold, Qt::Key_Insert},     {actSletHold, Qt::Key_Delete},
    };
    // The enabled states decide the choice, so they must be up to date.
    ActionList1Update();
    for (const auto &[action, key] : order) {
        if (key == Key && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    return false;
}

void TfrmHold::showId(grid::GridView *Grid, const QString &Field, const QString &Prefix)
{
    if (!VisId)
        return;
    const int row = Grid->currentSourceRow();
    if (row >= 0)
        StatusPanel1->setText(Prefix + Grid->value(row, Field).toString());
}

void TfrmHold::setVisible(bool visible)
{
    // Runs before the base call, so size, tab and status bar are in place when the window appears.
    if (visible && !isVisible())
        FormShow();
    TBaseForm::setVisible(visible);
}

void TfrmHold::FormShow()
{
    // Lets shared code write to this window's status bar; the destructor takes the pointer back.
    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = StatusBar;
    RestoreWindowSettings(this, 3);
    {
        FlagScope guard(changingTab);
        pcMain->setCurrentWidget(tsStamdata);
    }
    shownTab = pcMain->currentIndex();
    hints = std::make_unique<TControlHints>(this);
    StyleDangerButton(btnSletHold);
    StyleDangerButton(btnFjernLaerer);
    StyleDangerButton(btnSletTilmeldinger);
    StyleDangerButton(btnSletProveTilmeldinger);
    const styles::StatusBarLook look =
        styles::StatusBarLookOf(Bruger().Arbejdsdato, QDate::currentDate(), false);
    // Coloured when the working date is not in the present school year, to warn that another year
    // is being worked on.
    if (look != styles::StatusBarLook::PresentSchoolYear) {
        const QString name = styles::StatusBarColourStyleName(look);
        // Without such a style the bar keeps its normal look.
        if (DM().Styles.contains(name))
            StatusBar->setStyleSheet(
                styles::ColouredStatusBarStyleSheet(DM().Styles.value(name).Color));
    }
    // The date is written in Danish whatever the system's language: "3. maj 2024".
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    StatusPanelWorkDate->setText(
        QStringLiteral("Arbejdsdato: ") +
        danish.toString(Bruger().Arbejdsdato, QStringLiteral("d. MMMM yyyy")));
}

void TfrmHold::FormClose()
{
    // The settings are saved only when the connection check succeeds.
    if (CheckDatabaseConnection(this))
        SaveWindowSettings(this, 3);
    hints.reset();
}

void TfrmHold::done(int result)
{
    // Close box, Esc without edits, and closing from code all end here.
    if (HarAendringer()) {
        const shell::Answer answer =
            Dialogs().askYesNoCancel(aendringer, QStringLiteral("Bekræft"));
        // Returning without the base call keeps the window open. Cancel and a refused save both do
        // so; a no drops the edits and goes on, even if dropping them reports an error.
        if (answer == shell::Answer::Cancel)
            return;
        if (answer == shell::Answer::No)
            shell::showErrorsOf([this] { actFortrydExecute(); });
        else if (!saveShowingErrors([this] { return Gem(); }))
            return;
    }
    // An error while saving the settings is shown but does not keep the window from closing.
    shell::showErrorsOf([this] { FormClose(); });
    TBaseForm::done(result);
}

// Returns true for each copy or paste key, also when nothing was copied or pasted, so the grid's
// own handling of the key does not run as well.
bool TfrmHold::copyOrPaste(QObject *Grid, QKeyEvent *Key)
{
    const bool kopier = Key->matches(QKeySequence::Copy);
    const bool indsaet = Key->matches(QKeySequence::Paste);
    if (!kopier && !indsaet)
        return false;
    shell::showErrorsOf([&] {
        if (kopier) {
            if (Grid == cxgHold)
                CopyGridIdsToClipboard(cxgHold, citHold, QStringLiteral("ID"));
            else if (Grid == cxgLaerere)
                CopyGridIdsToClipboard(cxgLaerere, citLaerer, QStringLiteral("LARERID"));
            else if (Grid == cxgElever)
                CopyGridIdsToClipboard(cxgElever, citElev, QStringLiteral("ELEVID"));
            else if (Grid == cxgProver)
                CopyGridIdsToClipboard(cxgProver, citProve, QStringLiteral("ID"));
            else if (Grid == cxgProveTilmeldinger)
                CopyGridIdsToClipboard(cxgProveTilmeldinger, citElev, QStringLiteral("ID"));
            // Leaves only the lambda; the method still reports the key as handled.
            return;
        }
        const std::optional<int> id = IntOf(holdValue(QStringLiteral("ID")));
        if (!id)
            return;
        // Only the teacher and pupil grids take a paste, and it goes to the focused team. In the
        // other grids the key has no effect.
        if (Grid == cxgLaerere)
            PasteTeachers(*id);
        else if (Grid == cxgElever)
            PastePupils(*id);
        ActionList1Update();
    });
    return true;
}

bool TfrmHold::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edBetegnelse && Event->type() == QEvent::FocusOut) {
        shell::showErrorsOf([this] {
            // Only a team not yet saved takes its levels from the name; renaming an existing one
            // leaves them alone.
            if (!(nyHoldId && IntOf(holdDataValue(QStringLiteral("ID"))) == nyHoldId))
                return;
            const std::optional<int> trin = LeadingClassLevel(edBetegnelse->text());
            if (!trin)
                return;
            // "7A" sets both bounds to 7. The values go to the dataset, so the editors are filled
            // again afterwards.
            setHoldValue(QStringLiteral("FRA_KLASSETRIN"), *trin);
            setHoldValue(QStringLiteral("TIL_KLASSETRIN"), *trin);
            showStamdata();
        });
    } else if ((Watched == cxgHold || Watched == cxgLaerere || Watched == cxgElever ||
                Watched == cxgProver || Watched == cxgProveTilmeldinger) &&
               Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (copyOrPaste(Watched, key))
            return true;
        // The list of exams has no Insert or Delete of its own here; the key goes on to the base
        // class.
        if (Watched == cxgProver)
            return TBaseForm::eventFilter(Watched, Event);
        ActionList1Update();
        QAction *add = Watched == cxgHold      ? actOpretHold
                       : Watched == cxgLaerere ? actTilknytLaerer
                       : Watched == cxgElever  ? actTilmeldElever
                                               : actTilmeldProve;
        QAction *remove = Watched == cxgHold      ? actSletHold
                          : Watched == cxgLaerere ? actFjernLaerer
                          : Watched == cxgElever  ? actSletTilmeldinger
                                                  : actSletProveTilmeldinger;
        // Returning true consumes the key. Otherwise it could travel on to keyPressEvent and run a
        // second action through runShortcut.
        if (key->key() == Qt::Key_Insert && add->isEnabled()) {
            add->trigger();
            return true;
        }
        if (key->key() == Qt::Key_Delete && remove->isEnabled()) {
            remove->trigger();
            return true;
        }
    }
    return TBaseForm::eventFilter(Watched, Event);
}

void TfrmHold::keyPressEvent(QKeyEvent *Event)
{
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    // All three modifiers must be held; showId then writes the double-clicked row's id in the
    // status bar.
    VisId = (Event->modifiers() & all) == all;
    if (hints)
        hints->KeyDown(Event->key(), Event->modifiers());
    // Only the bare keys count, so combinations such as Shift+Insert are not taken for "add".
    if ((Event->key() == Qt::Key_Insert || Event->key() == Qt::Key_Delete) &&
        Event->modifiers() == Qt::NoModifier) {
        bool ran = false;
        shell::showErrorsOf([&] { ran = runShortcut(Event->key()); });
        if (ran) {
            Event->accept();
            return;
        }
    }
    if ((Event->modifiers() & Qt::ControlModifier) &&
        (Event->key() == Qt::Key_Left || Event->key() == Qt::Key_Right)) {
        const int n = pcMain->count();
        int i = pcMain->currentIndex();
        const int step = Event->key() == Qt::Key_Left ? -1 : 1;
        for (int k = 0; k < n; ++k) {
            // Adding n keeps the result from going negative: with three tabs, left from 0 gives (0
            // - 1 + 3) % 3 = 2. If that tab is hidden, the loop goes on to 1.
            i = (i + step + n) % n;
            if (pcMain->isTabVisible(i))
                break;
        }
        // Emits currentChanged, so unsaved master data is asked about here just as after a click
        // on a tab.
        pcMain->setCurrentIndex(i);
        Event->accept();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

void TfrmHold::keyReleaseEvent(QKeyEvent *Event)
{
    // The release of any key ends the id display, not only that of a modifier.
    VisId = false;
    if (hints)
        hints->KeyUp(Event->key(), Event->modifiers());
    TBaseForm::keyReleaseEvent(Event);
}

void ShowHold(QWidget *Owner)
{
    // Declared before the window and so destroyed after it: the locate request holds for the
    // window's whole life and is withdrawn even when the constructor throws.
    struct Withdraw
    {
        ~Withdraw() { lokaliser.Aktiv = false; }
    } withdraw;
    TfrmHold window(Owner);
    shell::runModal(window);
    if (TDMCommon::Instance() && TDMCommon::Instance()->StatusBar == window.StatusBar)
        TDMCommon::Instance()->StatusBar = nullptr;
}

bool ShowHoldForHoldId(QWidget *Owner, int HoldId)
{
    // The request must be in place before ShowHold, because the window's constructor already loads
    // the teams and looks for HoldId.
    lokaliser.Aktiv = true;
    lokaliser.HoldId = HoldId;
    // Cleared so that a save made during an earlier opening is not reported again.
    lokaliser.Aendret = false;
    ShowHold(Owner);
    return lokaliser.Aendret;
}
