/*
 * Runs the modal pupil window: a category tree picks which pupils the grid lists, and the grid's
 * current pupil decides what the tab pages load. A row change in the tree or the grid restarts a
 * short timer, and the timer's handler does the loading, so quick movement costs one load. The
 * grid reads through srcPupils, which points at the class list or at the search result. Before the
 * pupil, the page or the window changes, the leave methods save or ask about pending edits and can
 * refuse the move. ShowElever builds the window, prepares its tabs and blocks until it closes.
 */
#include "pupils/pupil_window.h"

#include "classes/class_window.h"
#include "classes/group_frame.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "economy/customers/abonnement_frame.h"
#include "pupils/address_frames.h"
#include "pupils/aula_tab.h"
#include "pupils/billede_frame.h"
#include "pupils/doctor_tab.h"
#include "pupils/events_frame.h"
#include "pupils/family_frame.h"
#include "pupils/fritvalgsfelter_frames.h"
#include "pupils/history_frame.h"
#include "pupils/information_frame.h"
#include "pupils/master_card.h"
#include "pupils/measures_frame.h"
#include "pupils/notes_frame.h"
#include "pupils/phone_frame.h"
#include "pupils/pupil_search_window.h"
#include "pupils/sfo_tab.h"
#include "pupils/teams_exams_tab.h"
#include "pupils/transport_tab.h"
#include "shell/control_hints.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/tree_list.h"
#include "shell/modal_runner.h"
#include "shell/wait_window.h"
#include "util/cpr_number.h"
#include "util/phone_format.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Declared ahead of its definition further down, because done() uses it first. Unnamed namespaces
// in one source file are one and the same namespace, so this declaration and the later definition
// belong together.
bool saveShowingErrors(const std::function<bool()> &Save);
} // namespace

namespace {

const QString henterData = QStringLiteral("Henter data, vent venligst");
const QString aendringerSporgsmaal = QStringLiteral("Der er ændringer, vil du gemme?");
const QString aendringerCaption = QStringLiteral("Data er ændret");
// Makes the tree's selection invisible during a quick search, whose rows do not come from the
// selected category. TimerCategoriesTimer takes the sheet off again.
const char *const hiddenSelectionSheet =
    "QTreeView::item:selected { background: transparent; color: palette(text); }";

// Shared by the class list and the person list, so that both fill the same grid columns. The quick
// search spells out the same names in a select of its own: a column added here has to be added
// there too.
const QString pupilColumns = QStringLiteral(
    "ID, FORNAVN, EFTERNAVN, CPRNR, KLASSETRIN, KLASSEBETEGNELSE, SKOLEDISTRIKT, STATUS, "
    "SKOLEKODE, KON, FOEDEDATO");

// Scope guard for the wait cursor: the destructor takes it off on early returns and exceptions as
// well. Qt stacks override cursors, so instances may nest, as they do when TimerCategoriesTimer
// reaches ReloadCategories through LoadPupilList.
class HourGlass
{
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

// A null pointer counts as not editing. That matters for srcElevData, which is null whenever
// neither the master card nor the CPR data is loaded.
bool editing(const db::DataSet *ds)
{
    return ds &&
           (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert);
}

// Gives an invalid QVariant when the set is closed, empty, without a current row or without the
// field. Converted by the callers, that reads as 0 or an empty text, so CategoryParam and
// CurrentPupilId need no checks of their own.
QVariant currentValue(const db::DataSet &ds, const QString &field)
{
    if (!ds.active() || ds.isEmpty() || ds.recNo() < 0 || ds.fieldIndex(field) < 0)
        return QVariant();
    return ds.fieldByName(field).variant();
}

// Joins the chosen work date with the clock's time of day; the date part can therefore be another
// day than today.
QDateTime workDateTime()
{
    return QDateTime(Bruger().Arbejdsdato, QTime::currentTime());
}

// A borrowed pointer, owned by the user object. The code below tests it for null before each use,
// and new callers must do the same.
TSkole *currentSchool()
{
    return Bruger().Skole.get();
}

bool isForvaltning()
{
    return currentSchool() && currentSchool()->Forvaltning;
}

// The hidden columns carry fields the window works with by name: ID as the grid's key, CPRNR and
// SKOLEKODE for the log record. With distrikt set six columns are visible, without it five.
QList<grid::Column> pupilGridColumns(bool distrikt)
{
    return {
        {QStringLiteral("ID"), QStringLiteral("ID"), {}, false},
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        {QStringLiteral("CPRNR"), QStringLiteral("CPRnr"), {}, false},
        {QStringLiteral("SKOLEDISTRIKT"), QStringLiteral("Distrikt"), {}, distrikt},
        {QStringLiteral("KLASSETRIN"), QStringLiteral("Trin")},
        {QStringLiteral("KLASSEBETEGNELSE"), QStringLiteral("Klasse")},
        {QStringLiteral("SKOLEKODE"), QStringLiteral("SKOLEKODE"), {}, false},
        // The program's own date format, as every other date of the window.
        {QStringLiteral("FOEDEDATO"), QStringLiteral("Fødselsdato")},
    };
}

} // namespace

// The data set signals are connected after buildWindow and buildTabs, because their handlers use
// the tree, the grid and the tab frames. srcPupils starts at the class list; showPupils moves it
// to the search result and back.
TFPupils::TFPupils(QWidget *Owner)
    : TBaseForm(Owner)
    , dsCategories(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                                 &DM().pFIBTransactionWrite))
    , dsPupilsInClass(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                                    &DM().pFIBTransactionWrite))
    , dsSoegning(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                               &DM().pFIBTransactionWrite))
    , categoriesModel(std::make_unique<db::DataSetModel>(dsCategories.get()))
    , pupilsInClassModel(std::make_unique<db::DataSetModel>(dsPupilsInClass.get()))
    , soegningModel(std::make_unique<db::DataSetModel>(dsSoegning.get()))
    , printData(std::make_unique<TPupilPrintData>(DM()))
    , srcPupils(dsPupilsInClass.get())
{
    setObjectName(QStringLiteral("FPupils"));
    setWindowTitle(QStringLiteral("Elever"));

    dsCategories->setObjectName(QStringLiteral("dsCategories"));
    // PARAM1 is the category's kind, on which LoadPupilList branches. PARAM2 and PARAM3 are passed
    // on to SP_PUPILS, and PARAM2 also serves as the HOLDID of a class in updateClassCaption and
    // UpdateTotals.
    dsCategories->setSelectSQL(QStringLiteral(
        "SELECT ID, PID, CAPTION, PARAM1, PARAM2, PARAM3 FROM SP_CATEGORIES(:ASKOLEARID, "
        ":AWORKDATE, :AOPTIONS, :AGRONLAND)"));
    dsCategories->addCalculatedField(QStringLiteral("cCaption"), [](const db::DataSet::Record &r) {
        return QVariant(r.fieldByName(QStringLiteral("CAPTION")).asString().left(50));
    });
    dsPupilsInClass->setObjectName(QStringLiteral("dsPupilsInClass"));
    dsPupilsInClass->setSelectSQL(QStringLiteral("SELECT ") + pupilColumns +
                                  QStringLiteral(" FROM SP_PUPILS(:ASKOLEARID, :AWORKDATE, "
                                                 ":AOBSFRADATO, :AOBSTILDATO, :PARAM1, :PARAM2, "
                                                 ":PARAM3)"));
    // Reads one row again with the parameters of the select plus the row's ID. It returns fewer
    // columns than the select: KLASSEBETEGNELSE, SKOLEKODE, KON and FOEDEDATO are not among them,
    // so a refresh does not read those anew.
    dsPupilsInClass->setRefreshSQL(QStringLiteral(
        "SELECT ID, FORNAVN, EFTERNAVN, CPRNR, KLASSETRIN, SKOLEDISTRIKT, STATUS FROM "
        "SP_PUPILS(:ASKOLEARID, :AWORKDATE, :AOBSFRADATO, :AOBSTILDATO, :PARAM1, :PARAM2, "
        ":PARAM3) WHERE ID = :ID"));
    dsSoegning->setObjectName(QStringLiteral("dsSoegning"));
    // Searches and person lists have statements of their own; the row is read again from the
    // person, which is what the master card changes.
    dsSoegning->setRefreshSQL(
        QStringLiteral("SELECT ID, FORNAVN, EFTERNAVN, CPRNR FROM TPERSON WHERE ID = :ID"));

    TimerCategories = new QTimer(this);
    TimerCategories->setObjectName(QStringLiteral("TimerCategories"));
    timerPupils = new QTimer(this);
    timerPupils->setObjectName(QStringLiteral("timerPupils"));
    // Each restart postpones the load, so that running through ten rows with less than the
    // interval between them loads just the last one. ShowElever replaces the 50 ms with 300 ms.
    for (QTimer *t : {TimerCategories, timerPupils}) {
        t->setSingleShot(true);
        t->setInterval(50);
    }
    connect(TimerCategories, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { TimerCategoriesTimer(); }); });
    connect(timerPupils, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { timerPupilsTimer(); }); });

    buildWindow();
    buildTabs();

    connect(dsCategories.get(), &db::DataSet::currentChanged, this,
            [this] { srcCategoriesDataChange(); });
    connect(dsCategories.get(), &db::DataSet::opened, this, [this] { categoriesOpened(); });
    for (db::DataSet *ds : {dsPupilsInClass.get(), dsSoegning.get()}) {
        connect(ds, &db::DataSet::currentChanged, this, [this, ds] {
            // Both lists are wired, but the one the grid does not show must not start a pupil
            // change when it is opened or closed in the background.
            if (ds == srcPupils)
                shell::showErrorsOf([this] { srcPupilsDataChange(); });
        });
    }

    // FormCreate
    moveToLastCategory = isForvaltning();
    // These start as the user's own year and school. At a main school FindPupilSchoolYear replaces
    // them with those of the current pupil.
    SkoleaarId = Bruger().GetSkoleaarId();
    SkoleId = Bruger().GetAktuelSkoleId();
    shell::showErrorsOf([this] { BuildFlytMenu(); });
}

TFPupils::~TFPupils()
{
    // Repeats part of FormClose for a window that is destroyed without passing through done(). The
    // shared status bar pointer is cleared only while it still names this window's bar, so that a
    // bar set by another window stays.
    qApp->removeEventFilter(this);
    if (TDMCommon::Instance() && TDMCommon::Instance()->StatusBar == StatusBar)
        TDMCommon::Instance()->StatusBar = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Layout

void TFPupils::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitMain"));
    outer->addWidget(split, 1);

    auto *left = new QSplitter(Qt::Vertical, split);
    left->setObjectName(QStringLiteral("splitLeft"));
    cxtCategories = new grid::TreeList(left);
    cxtCategories->setObjectName(QStringLiteral("cxtCategories"));
    cxtCategories->setSourceModel(categoriesModel.get());
    cxtCategories->setKeyField(QStringLiteral("ID"));
    cxtCategories->setParentField(QStringLiteral("PID"));
    cxtCategories->setRootValue(255);
    cxtCategories->setVisibleFields({QStringLiteral("CAPTION")});
    cxtCategories->setHeaderHidden(true);
    // Without tracking, Qt sends move events only while a mouse button is held, and eventFilter
    // needs them all the time to show the category hint.
    cxtCategories->setMouseTracking(true);
    cxtCategories->viewport()->installEventFilter(this);
    cxtCategories->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxtCategories, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        pmKlasserPopup();
        pmKlasser->popup(cxtCategories->mapToGlobal(at));
    });

    auto *bottom = new QWidget(left);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);

    pSearch = new QWidget(bottom);
    pSearch->setObjectName(QStringLiteral("pSearch"));
    auto *searchLayout = new QVBoxLayout(pSearch);
    auto *searchHeader = new QHBoxLayout;
    searchHeader->addWidget(new QLabel(QStringLiteral("  Søgning"), pSearch));
    searchHeader->addStretch();
    auto *closeSearch = new QLabel(QStringLiteral("x"), pSearch);
    closeSearch->setObjectName(QStringLiteral("lblSearchClose"));
    closeSearch->setCursor(Qt::PointingHandCursor);
    closeSearch->installEventFilter(this);
    searchHeader->addWidget(closeSearch);
    searchLayout->addLayout(searchHeader);
    auto *searchBoxes = new QHBoxLayout;
    auto searchBox = [&](const char *name, const char *caption) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(caption), pSearch));
        auto *edit = new QLineEdit(pSearch);
        edit->setObjectName(QLatin1String(name));
        column->addWidget(edit);
        searchBoxes->addLayout(column);
        return edit;
    };
    edSearchFornavn = searchBox("edSearchFornavn", "Fornavn");
    edSearchEfternavn = searchBox("edSearchEfternavn", "Efternavn");
    edSearchCPR = searchBox("edSearchCPR", "CPR");
    edSearchKlassetrin = searchBox("edSearchKlassetrin", "Trin");
    // Only the listed grades can be completed: typing 12 is refused, because no grade starts that
    // way. An empty box remains possible, so a search can leave the grade out.
    edSearchKlassetrin->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("0|1|2|3|4|5|6|7|8|9|10|11")), edSearchKlassetrin));
    edSearchKlassetrin->setMaximumWidth(40);
    actQuickSearch = new QAction(QStringLiteral("&Kvik søg"), this);
    actQuickSearch->setObjectName(QStringLiteral("actQuickSearch"));
    connect(actQuickSearch, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actQuickSearchExecute(); }); });
    auto *btnKvikSoeg = new QPushButton(actQuickSearch->text(), pSearch);
    btnKvikSoeg->setObjectName(QStringLiteral("btnKvikSoeg"));
    connect(btnKvikSoeg, &QPushButton::clicked, actQuickSearch, &QAction::trigger);
    searchBoxes->addWidget(btnKvikSoeg, 0, Qt::AlignBottom);
    searchLayout->addLayout(searchBoxes);
    pSearch->hide();
    bottomLayout->addWidget(pSearch);

    pGridCaption = new QLabel(bottom);
    pGridCaption->setObjectName(QStringLiteral("pGridCaption"));
    pGridCaption->hide();
    bottomLayout->addWidget(pGridCaption);

    cxgEleverdbtv = new grid::GridView(bottom);
    cxgEleverdbtv->setObjectName(QStringLiteral("cxgEleverdbtv"));
    cxgEleverdbtv->setSourceModel(pupilsInClassModel.get());
    // The district column is on for a start. ApplyCountryLayout sets the columns again according
    // to country and school type.
    cxgEleverdbtv->setColumns(pupilGridColumns(true));
    cxgEleverdbtv->setKeyField(QStringLiteral("ID"));
    cxgEleverdbtv->setMultiSelect(true);
    cxgEleverdbtv->setIncrementalSearch(true);
    cxgEleverdbtv->setAutoColumnWidth(true);
    cxgEleverdbtv->setCprField(QStringLiteral("CPRNR"));
    cxgEleverdbtv->installEventFilter(this);
    connect(cxgEleverdbtv->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { gridSortChanged(); });
    connect(cxgEleverdbtv, &QAbstractItemView::doubleClicked, this,
            [this] { gridDoubleClicked(); });
    bottomLayout->addWidget(cxgEleverdbtv, 1);

    pTotaler = new QWidget(bottom);
    pTotaler->setObjectName(QStringLiteral("pTotaler"));
    // The filter turns a double click here into ToggleYoungestOldest. A click on one of the labels
    // inside arrives as well, since a plain QLabel leaves mouse events to its parent.
    pTotaler->installEventFilter(this);
    auto *totals = new QHBoxLayout(pTotaler);
    // The caption label is handed back only for the youngest and oldest counts, because
    // showYoungestOldestCaptions has to hide those captions together with their numbers.
    auto number = [&](const char *caption, const char *name, QLabel **captionLabel = nullptr) {
        auto *c = new QLabel(QString::fromUtf8(caption), pTotaler);
        auto *n = new QLabel(pTotaler);
        n->setObjectName(QLatin1String(name));
        totals->addWidget(c);
        totals->addWidget(n);
        if (captionLabel)
            *captionLabel = c;
        return n;
    };
    lblSamletAntal = number("Samlet antal:", "lblSamletAntal");
    lblAntalPiger = number("Antal piger:", "lblAntalPiger");
    lblAntalDrenge = number("Antal drenge:", "lblAntalDrenge");
    lblAntalYngste = number("Antal yngste:", "lblAntalYngste", &lblYngsteCaption);
    lblAntalAeldste = number("Antal ældste:", "lblAntalAeldste", &lblAeldsteCaption);
    lblYngsteCaption->setObjectName(QStringLiteral("lblYngsteCaption"));
    lblAeldsteCaption->setObjectName(QStringLiteral("lblAeldsteCaption"));
    totals->addStretch();
    bottomLayout->addWidget(pTotaler);

    auto *buttons = new QHBoxLayout;
    btnIndskrivElev = new QPushButton(QStringLiteral("Indskriv elev"), bottom);
    btnIndskrivElev->setObjectName(QStringLiteral("btnIndskrivElev"));
    btnUdmeldElev = new QPushButton(QStringLiteral("Udmeld elev"), bottom);
    btnUdmeldElev->setObjectName(QStringLiteral("btnUdmeldElev"));
    btnSearch = new QPushButton(QStringLiteral("Søg.."), bottom);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Enrolment and unenrolment come with the window's commands.
    for (QPushButton *b : {btnIndskrivElev, btnUdmeldElev})
        b->setEnabled(false);
    connect(btnSearch, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnSearchClick(); }); });
    connect(btnIndskrivElev, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnIndskrivElevClick(); }); });
    connect(btnUdmeldElev, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUdmeldElevClick(); }); });
    buttons->addWidget(btnIndskrivElev);
    buttons->addWidget(btnUdmeldElev);
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    bottomLayout->addLayout(buttons);

    left->addWidget(cxtCategories);
    left->addWidget(bottom);
    left->setStretchFactor(1, 2);

    pcMain = new QTabWidget(split);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    split->addWidget(left);
    split->addWidget(pcMain);
    split->setStretchFactor(1, 1);
    split->setSizes({480, 620}); // room for the grid's six columns

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanelWorkDate = new QLabel(StatusBar);
    StatusPanelWorkDate->setObjectName(QStringLiteral("StatusPanelWorkDate"));
    StatusPanelWorkDate->setFixedWidth(230);
    StatusPanelWorkDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusPanel3 = new QLabel(StatusBar);
    StatusPanel3->setObjectName(QStringLiteral("StatusPanel3"));
    StatusPanel3->setFixedWidth(100);
    // Permanent widgets stay visible while showMessage puts a text in the bar; ordinary ones would
    // be covered by it.
    StatusBar->addPermanentWidget(StatusPanelWorkDate);
    StatusBar->addPermanentWidget(StatusPanel3);
    outer->addWidget(StatusBar);
    resize(1100, 700);
    buildCommandMenus();
}

// Creates the frames first, with the tab widget as a provisional parent; adding a frame to a
// page's layout moves it to that page. The tab widget's currentChanged is connected after the
// pages are in, because adding the first page already changes the current index and would start a
// load.
void TFPupils::buildTabs()
{
    db::Database &database = DM().pFIBDatabase;
    // The subscriptions tab writes in a transaction of its own: its saves never commit another
    // tab's pending edits.
    frAbonnement = new TfrAbonnement(pcMain);
    Stamkort =
        new TStamkortPage(pcMain, database, DM().pFIBTransactionRead, DM().pFIBTransactionWrite);
    Cpr = new TCprPage(pcMain, database, DM().pFIBTransactionRead, DM().pFIBTransactionWrite);
    frAdresse = new TfrAdresse(pcMain);
    frBetalingsKommuner = new TfrBetalingsKommuner(pcMain);
    frBetalingsKommuner->SetTransactions(DM().pFIBTransactionRead, DM().pFIBTransactionWrite);
    frFamilie = new TfrFamilie(pcMain);
    frFamilie->PupilWindow = this;
    frHaendelser = new TfrHaendelser(pcMain);
    frHistorik = new TfrHistorik(pcMain);
    frHistorik->PupilWindow = this;
    Stamkort->PrintData = printData.get();
    Telefon = new TfrTelefon(pcMain);
    // Work date, school year and school are handed over once, here; LoadTab later passes this
    // frame nothing but the pupil's id.
    Telefon->SetWorkDate(Bruger().Arbejdsdato);
    Telefon->SetSkoleAar(Bruger().Skoleaar);
    Telefon->SetSkoleId(Bruger().GetAktuelSkoleId());
    // Six digits, a fixed dash and four digits. The character after the semicolon is what an empty
    // place shows.
    Stamkort->dbmedCPRNR->setInputMask(QStringLiteral("999999-9999;_"));
    frTiltag = new TfrTiltag(pcMain);
    frBillede = new TfrBilledeFrame(pcMain);
    frFritvalgsfelter = new TfrFritvalgsfelter(pcMain);
    frGrupper = new TfrGrupper(pcMain);
    frInformation = new TfrInformation(pcMain);
    // A write transaction of its own lets SavePhotoPermission commit its single row without
    // committing what other frames have pending in the shared write transaction.
    trBefordring = std::make_unique<db::Transaction>(&database, db::Transaction::writeParams);
    dsBefordring =
        std::make_unique<db::DataSet>(&database, &DM().pFIBTransactionRead, trBefordring.get());
    SetupBefordringDataSet(*dsBefordring);
    frHoldProver = new TfrHoldProver(pcMain);
    frHoldProver->AssignLanguageSensitiveSQLs(CountrySettings().IsGreenland());
    frBefordring = new TfrBefordring(pcMain);
    frLaege = new TfrLaegeTab(pcMain);
    frAula = new TfrAula(pcMain);
    frSFO = new TfrSFO(pcMain);
    // The last of the tab frames.
    frNotat = new TfrNotat(pcMain);
    frNotat->ResetLoaded();

    // Covers the frames that need nothing beyond being put on their page. A null result sends the
    // page on to the empty placeholder in the last branch below.
    const auto pageFrame = [this](int PageIndex) -> QWidget * {
        switch (PageIndex) {
        case pgHoldProever:
            return frHoldProver;
        case pgBefordring:
            return frBefordring;
        case pgLaege:
            return frLaege;
        case pgAULA:
            return frAula;
        case pgSFO:
            return frSFO;
        case pgAbonnement:
            return frAbonnement;
        default:
            return nullptr;
        }
    };
    pmPageControl = new QMenu(this);
    pmPageControl->setObjectName(QStringLiteral("pmPageControl"));
    // Page number, PageIndex and position in TabChooserItems are used for one another throughout,
    // for instance in LoadTab, LogTabView and ApplyTabVisibility. ElevTabs() therefore has to list
    // the tabs in the order of their PageIndex, without gaps.
    for (const TElevTab &tab : ElevTabs()) {
        auto *page = new QWidget(pcMain);
        page->setObjectName(tab.Name);
        auto *layout = new QVBoxLayout(page);
        if (tab.PageIndex == pgFamilie) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frFamilie);
        } else if (tab.PageIndex == pgStamkort) {
            layout->addWidget(Stamkort);
        } else if (tab.PageIndex == pgCPR) {
            layout->addWidget(Cpr);
        } else if (tab.PageIndex == pgHaendelser) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frHaendelser);
        } else if (tab.PageIndex == pgTiltag) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frTiltag);
        } else if (tab.PageIndex == pgHistorik) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frHistorik);
        } else if (tab.PageIndex == pgAdresse) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frAdresse);
        } else if (tab.PageIndex == pgBetalingskommuner) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frBetalingsKommuner);
        } else if (tab.PageIndex == pgNotat) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frNotat);
        } else if (tab.PageIndex == pgTelefonnumre) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(Telefon);
        } else if (tab.PageIndex == pgBillede) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frBillede);
        } else if (tab.PageIndex == pgFritvalgsfelter) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frFritvalgsfelter);
        } else if (tab.PageIndex == pgInformation) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frInformation);
        } else if (tab.PageIndex == pgGrupper) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frGrupper);
        } else if (QWidget *frame = pageFrame(tab.PageIndex)) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(frame);
        } else {
            // The tab's frame comes later; until then the page shows nothing and saves nothing.
            auto *empty = new QWidget(page);
            empty->setObjectName(tab.Name + QStringLiteral("Content"));
            empty->setEnabled(false);
            layout->addWidget(empty, 1);
        }
        pcMain->addTab(page, tab.Caption);
        auto *item = new QAction(tab.ChooserCaption, this);
        item->setObjectName(QStringLiteral("pmi") + tab.Name);
        item->setCheckable(true);
        TabChooserItems << item;
    }
    // The menu has an order of its own. Only the menu is rearranged; TabChooserItems stays in page
    // order, since it is indexed by page.
    for (const int index : ElevTabChooserOrder())
        pmPageControl->addAction(TabChooserItems[index]);
    for (const TElevTab &tab : ElevTabs()) {
        QAction *item = TabChooserItems[tab.PageIndex];
        connect(item, &QAction::triggered, this, [this, tab] {
            // Abonnement has no bit; its tick mark counts with the next click on another item.
            if (tab.PageIndex != pgAbonnement)
                shell::showErrorsOf([this] { SaveTabChoice(); });
        });
    }
    pcMain->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pcMain->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmPageControl->popup(pcMain->tabBar()->mapToGlobal(at)); });
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this](int index) { shell::showErrorsOf([this, index] { currentChanged(index); }); });
    // The tab widget reports just the new page, so the page being left has to be remembered here
    // for currentChanged to save and check it.
    shownPage = pcMain->currentIndex();

    connect(Stamkort->btnStamkortGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnStamkortGemClick(); }); });
    connect(Stamkort->btnStamkortAnnuller, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnStamkortAnnullerClick(); }); });
    auto *actSave = new QAction(QStringLiteral("&Gem"), this);
    actSave->setObjectName(QStringLiteral("actCPR_TPRSaveChanges"));
    auto *actDiscard = new QAction(QStringLiteral("&Annullér"), this);
    actDiscard->setObjectName(QStringLiteral("actCPR_TPRDiscardChanges"));
    connect(actSave, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actCPR_TPRSaveChangesExecute(); }); });
    connect(actDiscard, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actCPR_TPRDiscardChangesExecute(); }); });
    connect(Cpr->btnCPRGem, &QPushButton::clicked, actSave, &QAction::trigger);
    connect(Cpr->btnCPRAnnuller, &QPushButton::clicked, actDiscard, &QAction::trigger);
    connect(Cpr->btnGennemtvingCPR, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnGennemtvingCPRClick(); }); });
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TFPupils::setVisible(bool visible)
{
    // Runs FormShow once, before the window first becomes visible. Hiding and showing it again
    // does not repeat the set-up.
    if (visible && !shownOnce) {
        shownOnce = true;
        FormShow();
    }
    TBaseForm::setVisible(visible);
}

void TFPupils::FormShow()
{
    // Lends this window's bar to the shared module for as long as the window is open. FormClose
    // takes it back, and miRedigerKlasserClick sets it again after the class window.
    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = StatusBar;
    hints = std::make_unique<TControlHints>(this);
    pTotaler->show();
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    StatusPanelWorkDate->setText(
        QStringLiteral("Arbejdsdato: ") +
        danish.toString(Bruger().Arbejdsdato, QStringLiteral("d. MMMM yyyy")));
    // A filter on the application sees a key before the control that has the focus does, which is
    // what lets F3 and Ctrl+arrow work from anywhere in the window. eventFilter narrows the keys
    // to this window.
    qApp->installEventFilter(this);
}

// Returning without calling the base class keeps the window open, and that is how a cancelled
// question or a failed save stops the closing.
void TFPupils::done(int result)
{
    // Edits are not left behind silently when the window closes, whichever tab holds them.
    if (!leaveOwnControls(LeaveReason::Close))
        return;
    // The first refusal ends the loop. Frames asked before it have by then already saved or
    // discarded their edits, and that is not undone when the window stays open.
    for (TZopBaseFrame *frame : frames())
        if (!leaveFrame(*frame, LeaveReason::Close))
            return;
    // The photo permission is not covered by the loop above. It is written without a question, and
    // only when its page is the one shown; leaving that page earlier has already written it.
    if (shownPage == pgBillede && !saveShowingErrors([this] {
            SavePhotoPermission();
            return true;
        }))
        return;
    FormClose();
    TBaseForm::done(result);
}

void TFPupils::FormClose()
{
    // Stopped first, so that no pending load runs against a window that is closing.
    TimerCategories->stop();
    timerPupils->stop();
    WorkedIds.clear();
    NoPayerNames.clear();
    NoPayerIds.clear();
    qApp->removeEventFilter(this);
    if (TDMCommon::Instance() && TDMCommon::Instance()->StatusBar == StatusBar)
        TDMCommon::Instance()->StatusBar = nullptr;
    hints.reset();
}

// ---------------------------------------------------------------------------------------------
// Helpers

TElevTabContext TFPupils::tabContext() const
{
    TSkole *skole = currentSchool();
    return {CountrySettings().IsGreenland(), skole && skole->Forvaltning,
            skole && skole->OekonomiAktiv};
}

// Valid for 1 to 3. Without a current category the result is 0, which TimerCategoriesTimer takes
// as nothing to load.
int TFPupils::CategoryParam(int Index) const
{
    return currentValue(*dsCategories, QStringLiteral("PARAM%1").arg(Index)).toInt();
}

QString TFPupils::currentCategoryCaption() const
{
    return currentValue(*dsCategories, QStringLiteral("CAPTION")).toString();
}

// Reads the list that the grid shows at the moment, class list or search result. A closed or empty
// list gives 0.
int TFPupils::CurrentPupilId() const
{
    return currentValue(*srcPupils, QStringLiteral("ID")).toInt();
}

bool TFPupils::ActiveTabIs(int PageIndex) const
{
    return pcMain->currentIndex() == PageIndex;
}

void TFPupils::setStatusText(const QString &Text)
{
    StatusBar->showMessage(Text);
}

void TFPupils::clearStatusText()
{
    StatusBar->clearMessage();
}

// ---------------------------------------------------------------------------------------------
// The category tree

void TFPupils::LoadCategories()
{
    dsCategories->close();
    dsCategories->setParam(QStringLiteral("ASKOLEARID"), Bruger().GetSkoleaarId());
    dsCategories->setParam(QStringLiteral("AWORKDATE"), workDateTime());
    // Outside Greenland the parameter is null, not 0; ReloadCategories binds it the same way.
    dsCategories->setParam(QStringLiteral("AGRONLAND"),
                           CountrySettings().IsGreenland() ? QVariant(1) : QVariant());
    // Null here and 1 in ReloadCategories: this is the one parameter in which the two loads
    // differ.
    dsCategories->setParam(QStringLiteral("AOPTIONS"), QVariant());
    dsCategories->open();
}

// Reached from LoadPupilList when a category of kind 99 is chosen. It reads the tree again with
// the option set and leaves the current row on the node of foreign schools.
void TFPupils::ReloadCategories()
{
    setStatusText(henterData);
    // While the counter is above zero srcCategoriesDataChange starts no timer, so closing, opening
    // and locating below do not set off another load of the pupil list.
    ++suspendCategories;
    cxtCategories->setEnabled(false);
    // Undoes both steps above when the scope ends, also when the query throws. Otherwise the tree
    // would stay disabled and category changes would go unnoticed from then on.
    struct Restore
    {
        TFPupils *w;
        ~Restore()
        {
            w->cxtCategories->setEnabled(true);
            --w->suspendCategories;
        }
    } restore{this};
    HourGlass hourglass;
    // Lets the status text and the disabled tree be painted before the blocking query. Leaving out
    // user input keeps a click from starting something else halfway through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dsCategories->close();
    dsCategories->setParam(QStringLiteral("ASKOLEARID"), Bruger().GetSkoleaarId());
    dsCategories->setParam(QStringLiteral("AWORKDATE"), workDateTime());
    dsCategories->setParam(QStringLiteral("AGRONLAND"),
                           CountrySettings().IsGreenland() ? QVariant(1) : QVariant());
    dsCategories->setParam(QStringLiteral("AOPTIONS"), 1);
    dsCategories->open();
    dsCategories->locate(QStringLiteral("CAPTION"), QStringLiteral("Fremmede skoler"));
}

void TFPupils::categoriesOpened()
{
    // Outside an administration the first top node is expanded if it has children. At an
    // administration the tree is left as it is.
    if (!isForvaltning()) {
        grid::TreeModel *tree = cxtCategories->treeModel();
        const QModelIndex first = tree->index(0, 0);
        if (first.isValid() && tree->rowCount(first) > 0)
            cxtCategories->expand(first);
    }
}

void TFPupils::srcCategoriesDataChange()
{
    // At an administration the first change is spent on moving to the last category. The flag is
    // cleared before the move, because last() raises this handler again; that second call finds it
    // off and starts the timer.
    if (moveToLastCategory) {
        moveToLastCategory = false;
        dsCategories->last();
        return;
    }
    // A counter and not a flag, since suspensions can nest: btnSearchClick holds one while it
    // calls LoadPupilList, which may in turn call ReloadCategories.
    if (suspendCategories > 0)
        return;
    TimerCategories->stop();
    TimerCategories->start();
}

void TFPupils::TimerCategoriesTimer()
{
    TimerCategories->stop();
    cxtCategories->setStyleSheet(QString());
    // Also true when there is no current category. The pupil list shown before then stays as it
    // is.
    if (CategoryParam(1) <= 0)
        return;
    HourGlass hourglass;
    LoadPupilList();
}

// Leaves a current category of the right kind where it is. A real move raises
// srcCategoriesDataChange: ShowPersonList and btnSearchClick suspend that first, while
// toggleQuickSearch lets the timer load the search node.
void TFPupils::LocateCategoryKind(int Kind)
{
    if (CategoryParam(1) != Kind)
        dsCategories->locate(QStringLiteral("PARAM1"), Kind);
}

void TFPupils::categoryHint(const QPoint &At)
{
    if (!isForvaltning())
        return;
    const QModelIndex index = cxtCategories->indexAt(At);
    QString hint;
    if (index.isValid()) {
        // The hovered node is read by its row number, so pointing at a category does not make it
        // the current one and loads nothing.
        const int row = cxtCategories->treeModel()->sourceRow(index);
        const QVariant param1 =
            dsCategories->value(row, dsCategories->fieldIndex(QStringLiteral("PARAM1")));
        TSkole *skole = currentSchool();
        hint =
            CategoryHint(param1.toInt(), skole ? skole->KommuneNavn : QString(), Bruger().Skoleaar);
    }
    cxtCategories->setToolTip(hint);
    // This runs for each mouse move. The tip is touched only when its text changes; moves within
    // one node, or to a node with the same text, leave it alone.
    if (hint != lastHint) {
        lastHint = hint;
        QToolTip::hideText();
        if (!hint.isEmpty())
            QToolTip::showText(cxtCategories->viewport()->mapToGlobal(At), hint, cxtCategories);
    }
}

// ---------------------------------------------------------------------------------------------
// The pupil list

void TFPupils::showPupils(db::DataSet &List)
{
    // Showing the same list again must not count as a pupil change, so nothing happens, not even
    // the call at the end.
    if (srcPupils == &List)
        return;
    srcPupils = &List;
    cxgEleverdbtv->setSourceModel(&List == dsSoegning.get() ? soegningModel.get()
                                                            : pupilsInClassModel.get());
    // Swapping the model does not make the list's data set report a change, so the pupil change is
    // run by hand for a list that is already open. A closed list reports it when it is opened.
    if (List.active())
        srcPupilsDataChange();
}

// Works from the rows in the grid, so it has to come after the list is opened and shown. When no
// record is created there is nothing to send. The record is moved into the call and must not be
// used afterwards.
void TFPupils::sendListRecord(const QString &ShortMessage, const QString &FullMessage)
{
    auto record = CreateParagraf19LogEx(ShortMessage, FullMessage);
    if (!record)
        return;
    record->AddField(QStringLiteral("Category"), currentCategoryCaption());
    LogGridParagraf19WithInstitutions(*cxgEleverdbtv, QStringLiteral("CPRNR"),
                                      QStringLiteral("SKOLEKODE"), LogRepository,
                                      std::move(record));
}

// Branches on the category's kind. Kind 1 shows the search list as it stands, without running a
// search; 99 reads the tree again; the other kinds are read from SP_PUPILS with the category's
// parameters. The category timer calls it, and btnSearchClick calls it directly after a search.
void TFPupils::LoadPupilList()
{
    const int param1 = CategoryParam(1);
    const QString caption = currentCategoryCaption();
    if (param1 == 1) {
        showPupils(*dsSoegning);
        if (!isForvaltning()) {
            pSearch->show();
            // Puts back the texts of the last quick search that ran, not what was typed
            // afterwards, so the boxes match the rows in the list.
            edSearchFornavn->setText(QuickSearchTexts.Fornavn);
            edSearchEfternavn->setText(QuickSearchTexts.Efternavn);
            edSearchCPR->setText(QuickSearchTexts.Cpr);
            edSearchKlassetrin->setText(QuickSearchTexts.Klassetrin);
        }
        sendListRecord(QStringLiteral("Visning af udsøgte elever"),
                       QStringLiteral("Visning af udsøgte elever på kategorien %1").arg(caption));
    } else if (param1 == 99) {
        if (dsSoegning->active())
            dsSoegning->close();
        ReloadCategories();
    } else {
        setStatusText(henterData);
        // A search result lasts until a category of another kind is loaded; returning to the
        // search node later finds the list closed.
        if (dsSoegning->active())
            dsSoegning->close();
        // Closed before it is shown, so that the new rows are one pupil change, not two.
        dsPupilsInClass->close();
        showPupils(*dsPupilsInClass);
        pSearch->hide();
        SearchMode = false;
        // Keeps the grid from repainting while its rows are replaced. The guard below switches
        // painting on again even if the query throws.
        cxgEleverdbtv->setUpdatesEnabled(false);
        struct Enable
        {
            QWidget *w;
            ~Enable() { w->setUpdatesEnabled(true); }
        } enable{cxgEleverdbtv};
        dsPupilsInClass->setParam(QStringLiteral("ASKOLEARID"), Bruger().GetSkoleaarId());
        dsPupilsInClass->setParam(QStringLiteral("AWORKDATE"), workDateTime());
        const auto [obsFra, obsTil] = GlobalData().GetObsFoedDatoer();
        dsPupilsInClass->setParam(QStringLiteral("AOBSFRADATO"), obsFra);
        dsPupilsInClass->setParam(QStringLiteral("AOBSTILDATO"), obsTil);
        dsPupilsInClass->setParam(QStringLiteral("PARAM1"), param1);
        dsPupilsInClass->setParam(QStringLiteral("PARAM2"), CategoryParam(2));
        dsPupilsInClass->setParam(QStringLiteral("PARAM3"), CategoryParam(3));
        dsPupilsInClass->open();
        sendListRecord(QStringLiteral("Visning af elevliste"),
                       QStringLiteral("Visning af elevliste på kategorien %1").arg(caption));
    }
    // Row numbers start at 0. The list is moved only if it is not on its first row already, and
    // the grid's own current row is then set from it so that the two agree.
    if (srcPupils->active() && !srcPupils->isEmpty() && srcPupils->recNo() != 0)
        srcPupils->first();
    if (srcPupils->active() && !srcPupils->isEmpty())
        cxgEleverdbtv->setCurrentSourceRow(srcPupils->recNo());
    updateClassCaption();
    UpdateTotals();
    UpdateTransferButtons();
    clearStatusText();
}

void TFPupils::updateClassCaption()
{
    const int param1 = CategoryParam(1);
    if (!ShowsClassCaption(param1, isForvaltning())) {
        pGridCaption->hide();
        pGridCaption->clear();
        return;
    }
    // Kept prepared: the caption follows every class the user rests on.
    if (!dsluKlasseLaerer)
        dsluKlasseLaerer =
            std::make_unique<db::Query>(DM().pFIBDatabase, DM().pFIBTransactionRead,
                                        QStringLiteral("SELECT ALLE_KLASSE_LAERER_CONCAT FROM "
                                                       "HENT_KLASSENS_LAERER_CONCAT(:HOLDID)"));
    // For the categories that have a caption PARAM2 is the id of the class.
    dsluKlasseLaerer->setParam(QStringLiteral("HOLDID"), CategoryParam(2));
    dsluKlasseLaerer->execQuery();
    // A class without a row gives an empty text, and the caption is then made from the category's
    // name alone.
    const QString laerere =
        dsluKlasseLaerer->eof()
            ? QString()
            : dsluKlasseLaerer->fieldByName(QStringLiteral("ALLE_KLASSE_LAERER_CONCAT")).asString();
    // Closed after each use, so that the prepared statement can run again with the next class.
    dsluKlasseLaerer->close();
    pGridCaption->setText(ClassCaptionText(currentCategoryCaption(), laerere));
    pGridCaption->show();
}

// Clears both numbers as well, so that the counts of one class do not stay on view beside another.
// UpdateTotals calls this first and fills them in afterwards.
void TFPupils::showYoungestOldestCaptions()
{
    const bool on = VisYngsteAeldste && !isForvaltning();
    for (QLabel *label : {lblYngsteCaption, lblAntalYngste, lblAeldsteCaption, lblAntalAeldste})
        label->setVisible(on);
    lblAntalYngste->clear();
    lblAntalAeldste->clear();
}

void TFPupils::showTotals(const TPupilTotals &Totals)
{
    lblSamletAntal->setText(QString::number(Totals.Samlet));
    lblAntalPiger->setText(QString::number(Totals.Piger));
    lblAntalDrenge->setText(QString::number(Totals.Drenge));
}

void TFPupils::UpdateTotals()
{
    TPupilTotals totals;
    const db::DataSet &list = *srcPupils;
    if (list.active()) {
        // Rows are read by number, so counting leaves the current pupil alone. When the list has
        // no KON field each row is still added, with an invalid value in its place.
        const int kon = list.fieldIndex(QStringLiteral("KON"));
        for (int row = 0; row < list.recordCount(); ++row)
            totals.Add(kon >= 0 ? list.value(row, kon) : QVariant());
    }
    showYoungestOldestCaptions();
    const bool classShown = CategoryParam(1) == 5 && !isForvaltning() && VisYngsteAeldste;
    const int holdId = CategoryParam(2);
    // Asks the database only when the class differs from the one counted last. Going from class 12
    // to a search and back to 12 costs one query, but 12, 15 and 12 again costs three, since one
    // class is remembered.
    if (classShown && holdId != YngsteAeldsteHoldId) {
        setStatusText(henterData);
        struct Done
        {
            TFPupils *w;
            HourGlass hourglass;
            ~Done() { w->clearStatusText(); }
        } done{this, {}};
        YngsteAeldsteHoldId = holdId;
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                    QStringLiteral("select count(*) as Antal, status from SP_KLASSE_YNGST_AELDST "
                                   "(:HOLDID,:WORKDATE) group by status"));
        q.setParam(QStringLiteral("HOLDID"), holdId);
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        TYoungestOldest counts;
        for (q.execQuery(); !q.eof(); q.next())
            counts.Add(q.fieldByName(QStringLiteral("ANTAL")).asInteger(),
                       q.fieldByName(QStringLiteral("STATUS")).asInteger());
        yngsteAeldste = counts;
    }
    // The counts of the class shown last are kept, so that returning to it shows them again.
    if (classShown && holdId == YngsteAeldsteHoldId) {
        lblAntalYngste->setText(QString::number(yngsteAeldste.Yngste));
        lblAntalAeldste->setText(QString::number(yngsteAeldste.Aeldste));
    }
    showTotals(totals);
}

void TFPupils::ToggleYoungestOldest()
{
    VisYngsteAeldste = !VisYngsteAeldste;
    // Switching the counts on forgets the class counted last, so UpdateTotals reads them anew and
    // does not show figures from before they were hidden.
    if (VisYngsteAeldste)
        YngsteAeldsteHoldId = -1;
    UpdateTotals();
}

void TFPupils::ReloadPupilsKeepSelection()
{
    setStatusText(henterData);
    HourGlass hourglass;
    // Ids are remembered instead of row numbers, because the reopened list may hold other rows or
    // the same ones in another order.
    QStringList selected = cxgEleverdbtv->selectedIds();
    std::sort(selected.begin(), selected.end());
    const int current = CurrentPupilId();
    srcPupils->close();
    srcPupils->open();
    cxgEleverdbtv->selectIds(selected);
    // A pupil who has just been enrolled takes the focus before the one who was current. If
    // neither id is above 0 the list stays where opening it left it.
    const int focus = LastEnrolledPersonId > 0 ? LastEnrolledPersonId : current;
    if (focus > 0)
        srcPupils->locate(QStringLiteral("ID"), focus);
    clearStatusText();
}

// Fills the search list with the given persons and moves to the search node, but does not make the
// grid show it. That happens in LoadPupilList, when the category timer fires.
void TFPupils::ShowPersonList(const QStringList &PersonIds)
{
    const QString ids = PersonListText(PersonIds);
    // Held until the method ends, so that moving to the search node does not start the timer; when
    // to load is left to the caller.
    ++suspendCategories;
    struct Resume
    {
        int &count;
        ~Resume() { --count; }
    } resume{suspendCategories};
    dsSoegning->close();
    // The search list has no fixed select: each kind of search puts in its own. The parameters are
    // bound afterwards, as they belong to the new statement.
    dsSoegning->setSelectSQL(QStringLiteral("SELECT ") + pupilColumns +
                             QStringLiteral(" FROM SP_HENT_ELEV_OG_KLASSE(:PERSONIDS, :WORKDATE)"));
    dsSoegning->setParam(QStringLiteral("PERSONIDS"), ids);
    dsSoegning->setParam(QStringLiteral("WORKDATE"), workDateTime());
    HourGlass hourglass;
    LocateCategoryKind(1);
    dsSoegning->open();
}

void TFPupils::ShowPersonListAndRefresh(const QStringList &PersonIds)
{
    ShowPersonList(PersonIds);
    // Started by hand, because ShowPersonList has held back the category change that would
    // otherwise have started it.
    TimerCategories->stop();
    TimerCategories->start();
}

void TFPupils::actQuickSearchExecute()
{
    HourGlass hourglass;
    setStatusText(QStringLiteral("Søger..."));
    // Kept for LoadPupilList, which writes them back into the boxes when the search node is loaded
    // again.
    QuickSearchTexts = {edSearchFornavn->text(), edSearchEfternavn->text(), edSearchCPR->text(),
                        edSearchKlassetrin->text()};
    SearchMode = true;
    cxtCategories->setStyleSheet(QLatin1String(hiddenSelectionSheet));
    dsSoegning->close();
    // Gives the same column names as the other lists, since the grid is shared: STATUS is a
    // constant 0 and FOEDDTO is renamed to FOEDEDATO.
    dsSoegning->setSelectSQL(QStringLiteral(
        "SELECT ID, FORNAVN, EFTERNAVN, CPRNR, KLASSETRIN, KLASSEBETEGNELSE, SKOLEDISTRIKT, 0 AS "
        "STATUS, SKOLEKODE, KON, FOEDDTO AS FOEDEDATO FROM SP_LIGHT_SEARCH(:AFORNAVN,:AEFTERNAVN,"
        ":ACPRNR,:AKLASSETRIN,:AWORKDATE,:ASKOLEID)"));
    // The same values are bound to the query and written to the log as search criteria, so that
    // the log tells what was really searched for.
    const TQuickSearchParams params = QuickSearchParams(QuickSearchTexts);
    dsSoegning->setParam(QStringLiteral("AFORNAVN"), params.Fornavn);
    dsSoegning->setParam(QStringLiteral("AEFTERNAVN"), params.Efternavn);
    dsSoegning->setParam(QStringLiteral("ACPRNR"), params.Cprnr);
    dsSoegning->setParam(QStringLiteral("AKLASSETRIN"), params.Klassetrin);
    dsSoegning->setParam(QStringLiteral("AWORKDATE"), workDateTime());
    dsSoegning->setParam(QStringLiteral("ASKOLEID"), Bruger().GetAktuelSkoleId());
    SearchDescription = QuickSearchDescription(QuickSearchTexts);
    dsSoegning->open();

    // Without a record the logging is skipped and the search goes on. Otherwise each pupil found
    // is added by CPR number, read by row so that the current pupil stays.
    if (auto record = CreateParagraf19Log(QStringLiteral("Kviksøg"))) {
        const int cpr = dsSoegning->fieldIndex(QStringLiteral("CPRNR"));
        for (int row = 0; row < dsSoegning->recordCount(); ++row)
            record->AddPerson(dsSoegning->value(row, cpr).toString());
        record->SetAccessKind(5);
        record->AddField(QStringLiteral("search_criteria"), QuickSearchCriteria(params));
        LogRepository.SendParagraf19Log(std::move(record));
    }
    // The list is not reloaded here as it is for a category, so the totals are brought up to date
    // separately.
    UpdateTotals();
    setStatusText(SearchDescription);
}

void TFPupils::btnSearchClick()
{
    // Covers the dialog too, which is handed the categories. The move to the search node must not
    // start the timer, since LoadPupilList is called directly at the end.
    ++suspendCategories;
    struct Resume
    {
        int &count;
        ~Resume() { --count; }
    } resume{suspendCategories};
    TFForvaltningsSoegning soegning(nullptr);
    soegning.SetCategories(dsCategories.get());
    if (shell::runModal(soegning) != QDialog::Accepted)
        return;
    // Closed and emptied before the dialog puts its own statement and parameters in, so nothing is
    // left of an earlier search.
    dsSoegning->close();
    dsSoegning->setSelectSQL(QString());
    soegning.BuildSearchQuery(*dsSoegning);
    HourGlass hourglass;
    LocateCategoryKind(1);
    dsSoegning->open();
    PupilPrintData().LogParagraf19Search(QStringLiteral("TFPupils.ForvaltningsSoegning"),
                                         *dsSoegning);
    frBefordring->MilkListLoaded = false;
    // The current category is the search node by now, so this takes the branch that shows the
    // opened search list.
    LoadPupilList();
}

void TFPupils::toggleQuickSearch(bool MoveToSearchNode)
{
    // At an administration the search dialog takes the place of the quick search panel, whichever
    // way this is called.
    if (isForvaltning()) {
        btnSearchClick();
        return;
    }
    pSearch->setVisible(!pSearch->isVisible());
    if (!pSearch->isVisible())
        return;
    // The move starts the category timer, and LoadPupilList then fills the boxes with the last
    // texts. When the search node is current already, nothing is loaded.
    if (MoveToSearchNode)
        LocateCategoryKind(1);
    edSearchFornavn->setFocus();
}

void TFPupils::gridSortChanged()
{
    // Only the first sorted column counts. A column for which ElevSortKolonneOf gives a negative
    // number leaves the user's stored column unchanged, while the sort order is set in either
    // case.
    const QList<GridSortColumn> sorted = cxgEleverdbtv->sortedColumns();
    const QString first = sorted.isEmpty() ? QString() : sorted.first().fieldName;
    const int kolonne = ElevSortKolonneOf(first);
    if (kolonne >= 0)
        Bruger().ElevSortKolonne = quint8(kolonne);
    Bruger().GridSortOrder = GridSortOrderOf(first);
}

void TFPupils::gridDoubleClicked()
{
    // The ids appear in the status bar only when Ctrl, Alt and Shift are all held during the
    // double click; with fewer keys it opens the grades.
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    if ((QApplication::keyboardModifiers() & all) != all) {
        shell::showErrorsOf([this] { ShowPupilGrades(); });
        return;
    }
    if (SearchMode)
        setStatusText(QStringLiteral("ElevID: %1")
                          .arg(currentValue(*dsSoegning, QStringLiteral("ID")).toInt()));
    else
        setStatusText(QStringLiteral("HoldID: %1 ElevID: %2 SkoleId: %3")
                          .arg(CategoryParam(2))
                          .arg(CurrentPupilId())
                          .arg(Bruger().GetAktuelSkoleId()));
}

// ---------------------------------------------------------------------------------------------
// Pupil changes and the tabs

void TFPupils::srcPupilsDataChange()
{
    // Set while the window itself moves or reopens the list, to refresh a saved row or to go back
    // to the edited pupil. Such moves must neither ask about edits nor load a tab.
    if (returningToEditedPupil)
        return;
    // On a refusal the list has already been moved back and the timer stopped, so there is nothing
    // more to do here.
    if (!AskSaveBeforePupilChange())
        return;
    lastPupilId = CurrentPupilId();
    timerPupils->stop();
    timerPupils->start();
}

void TFPupils::timerPupilsTimer()
{
    timerPupils->stop();
    // The names belong to the previous pupil. Cleared, they let each tab be logged once more for
    // the new one.
    LoggedTabs.clear();
    LoadTab(-1);
}

// Loads a page for the current pupil; -1 stands for the page shown. Afterwards srcElevData names
// the data set whose edits the window itself has to save, the master card's or the CPR tab's, and
// is null for the other pages. Edits must have been dealt with before the call, because the old
// data is closed here.
void TFPupils::LoadTab(int PageIndex)
{
    setStatusText(henterData);
    HourGlass hourglass;
    // Undoes the disabling further down, which an empty list leaves behind.
    pcMain->setEnabled(true);
    loading = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{loading};
    if (PageIndex == -1)
        PageIndex = pcMain->currentIndex();
    if (srcElevData == &Stamkort->dsStamdata)
        Stamkort->Close();
    else if (srcElevData == &Cpr->dsCPRInfo)
        Cpr->Close();
    srcElevData = nullptr;

    // Without a pupil there is nothing to load or edit, so all the tabs are disabled until a list
    // with a current row comes.
    if (!srcPupils->active() || srcPupils->isEmpty() || srcPupils->recNo() < 0) {
        pcMain->setEnabled(false);
        clearStatusText();
        return;
    }
    // At a main school the school year and school have to be looked up per pupil. The pages that
    // need them call FindPupilSchoolYear before they load.
    const bool hovedskole = currentSchool() && currentSchool()->Hovedskole;
    switch (PageIndex) {
    case pgFamilie:
        frFamilie->LoadPerson(
            CurrentPupilId(),
            currentValue(*srcPupils, QStringLiteral("KLASSEBETEGNELSE")).toString());
        break;
    case pgStamkort:
        srcElevData = &Stamkort->dsStamdata;
        LoadMasterCard();
        break;
    case pgCPR:
        srcElevData = &Cpr->dsCPRInfo;
        LoadCprTab();
        break;
    case pgHaendelser:
        frHaendelser->LoadPerson(CurrentPupilId());
        break;
    case pgBetalingskommuner:
        frBetalingsKommuner->LoadPerson(CurrentPupilId());
        break;
    case pgTiltag:
        frTiltag->LoadPerson(CurrentPupilId());
        break;
    case pgHistorik:
        frHistorik->LoadPerson(CurrentPupilId());
        break;
    case pgAdresse:
        frAdresse->LoadPerson(CurrentPupilId());
        break;
    case pgNotat:
        frNotat->LoadPerson(CurrentPupilId());
        break;
    case pgTelefonnumre:
        Telefon->LoadPerson(CurrentPupilId());
        // The numbers are the pupil's and the family's, so each pupil's view is logged.
        LogTabView();
        break;
    case pgBillede:
        LoadBilledeTab();
        break;
    case pgFritvalgsfelter:
        frFritvalgsfelter->LoadPerson(CurrentPupilId());
        break;
    case pgInformation:
        frInformation->LoadPerson(CurrentPupilId());
        break;
    case pgGrupper:
        if (currentSchool() && currentSchool()->Hovedskole)
            FindPupilSchoolYear();
        frGrupper->SetSkoleAarId(SkoleaarId);
        frGrupper->LoadPerson(CurrentPupilId());
        break;
    case pgHoldProever:
        if (hovedskole)
            FindPupilSchoolYear();
        frHoldProver->LoadTeamsAndExams(CurrentPupilId(), SkoleaarId, hovedskole);
        break;
    case pgBefordring:
        if (hovedskole)
            FindPupilSchoolYear();
        frBefordring->LoadPerson(CurrentPupilId(), Bruger().GetAktuelSkoleId(),
                                 hovedskole ? SkoleaarId : Bruger().SkoleaarId, hovedskole);
        break;
    case pgLaege:
        frLaege->LoadPerson(CurrentPupilId());
        break;
    case pgAULA:
        frAula->LoadSecondaryClass(CurrentPupilId());
        break;
    case pgSFO:
        if (hovedskole)
            FindPupilSchoolYear();
        // SkoleId is the user's school from the constructor, or at a main school the one
        // FindPupilSchoolYear has set.
        frSFO->LoadPerson(CurrentPupilId(), SkoleId, hovedskole);
        break;
    case pgAbonnement:
        frAbonnement->LoadPupil(CurrentPupilId());
        break;
    default:
        break;
    }
    // The tabs show a single pupil, the current one, even when several rows are marked; the text
    // reminds the user of the others.
    const int selected = int(cxgEleverdbtv->selectedSourceRows().size());
    if (selected > 1)
        setStatusText(QStringLiteral("%1 elementer markeret i elevbilledet").arg(selected));
    else
        clearStatusText();
}

void TFPupils::LoadMasterCard()
{
    TSkole *skole = currentSchool();
    Stamkort->Load(CurrentPupilId(), skole && skole->HarEgenDatabase());
    LogTabView();
}

void TFPupils::LoadCprTab()
{
    Cpr->Load(CurrentPupilId(), currentValue(*srcPupils, QStringLiteral("STATUS")).toInt(),
              CountrySettings().IsGreenland());
    // The CPR tab shows the pupil's register data, so its view is logged per pupil as well.
    LogTabView();
}

// Logs a tab once per pupil. Some pages call it while loading and pcMainChange calls it again
// after a page change; the names in LoggedTabs drop the second call.
void TFPupils::LogTabView()
{
    const int index = pcMain->currentIndex();
    if (!srcPupils->active() || srcPupils->isEmpty() || index < 0 ||
        index >= int(ElevTabs().size()))
        return;
    const TElevTab &tab = ElevTabs()[size_t(index)];
    if (LoggedTabs.contains(tab.Name))
        return;
    if (auto record = CreateParagraf19Log(QStringLiteral("Visning af faneblad"))) {
        record->AddPerson(currentValue(*srcPupils, QStringLiteral("CPRNR")).toString());
        record->SetAccessKind(4);
        record->AddField(QStringLiteral("page"), tab.Name);
        // Qt captions write a literal ampersand as two, and the log gets the single one that the
        // user sees.
        QString caption = tab.Caption;
        caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
        record->AddField(QStringLiteral("page_caption"), caption);
        LogRepository.SendParagraf19Log(std::move(record));
    }
    // Noted even when no record was created, so the same tab is not tried again for this pupil.
    LoggedTabs << tab.Name;
}

void TFPupils::FindPupilSchoolYear()
{
    // Finds the year of the pupil's class marked STAMKLASSE on the work date. An enrolment counts
    // when it began on or before that date and has no end or ends on or after it, so the last day
    // is included. The first row is the one used.
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral(
                    "SELECT DISTINCT SA.ID, SA.SKOLEID FROM TPERSON P "
                    "INNER JOIN TELEVTILHOLD EH ON EH.ELEVID = P.ID AND EH.FRA_DATO <= :AWORKDATE "
                    "AND (EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :AWORKDATE) "
                    "INNER JOIN THOLD H ON H.ID = EH.HOLDID "
                    "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID AND SA.SKOLEAR = :SKOLEAAR "
                    "INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID "
                    "AND S.SKOLETYPEID IN (SELECT E.ID FROM TEGNESKOLER E) "
                    "WHERE P.ID = :PID AND H.STAMKLASSE = 1"));
    q.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
    q.setParam(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
    q.setParam(QStringLiteral("PID"), CurrentPupilId());
    q.execQuery();
    if (q.eof())
        return;
    SkoleId = q.fieldByName(QStringLiteral("SKOLEID")).asInteger();
    SkoleaarId = q.fieldByName(QStringLiteral("ID")).asInteger();
}

void TFPupils::currentChanged(int Index)
{
    // Set while the refused page change is taken back below. Without it that step would run this
    // method again and save and load once more.
    if (changingPage)
        return;
    const int previous = shownPage;
    // Qt has already switched when this signal comes, so a refusal cannot stop the change, only
    // reverse it. shownPage keeps the old value in that case.
    if (previous >= 0 && previous != Index && !pcMainPageChanging(Index)) {
        changingPage = true;
        pcMain->setCurrentIndex(previous);
        changingPage = false;
        return;
    }
    shownPage = Index;
    pcMainChange(Index);
}

bool TFPupils::pcMainPageChanging(int NewIndex)
{
    // The tab widget has already switched: what is saved and checked is the tab that was left.
    if (!leavePage(shownPage, LeaveReason::Tab))
        return false;
    // Comes after the old page has agreed to be left, since loading closes the data set in which
    // the master card's or CPR tab's edits live.
    LoadTab(NewIndex);
    return true;
}

void TFPupils::pcMainChange(int Index)
{
    if (Index == pgNotat)
        frNotat->ShowNotatColumn();
    LogTabView();
}

// Turns the user's stored bits into one choice per tab and sets the tick marks and the items on
// offer. The pages themselves are not touched: ApplyTabVisibility does that and has to follow.
void TFPupils::LoadTabChoice()
{
    const TElevTabContext context = tabContext();
    const quint32 bits =
        ElevPageControlBits(DM().GetUserSetting(QStringLiteral("ElevPageControl")));
    TabChoice = TabChoiceFromBits(bits, context);
    for (const TElevTab &tab : ElevTabs()) {
        QAction *item = TabChooserItems[tab.PageIndex];
        item->setChecked(TabChoice.value(tab.PageIndex));
        item->setVisible(ChooserItemVisible(tab.PageIndex, context));
    }
}

void TFPupils::SaveTabChoice()
{
    // The tick marks are the source here: they are read in page order, stored as bits and then
    // applied to the pages.
    TabChoice.clear();
    for (QAction *item : std::as_const(TabChooserItems))
        TabChoice << item->isChecked();
    DM().SetUserSetting(QStringLiteral("ElevPageControl"),
                        QString::number(BitsFromTabChoice(TabChoice)));
    ApplyTabVisibility();
}

void TFPupils::ApplyTabVisibility()
{
    // A choice without one entry per tab, as before LoadTabChoice has run, is rebuilt from the
    // tick marks.
    if (TabChoice.size() != int(ElevTabs().size())) {
        TabChoice.clear();
        for (QAction *item : std::as_const(TabChooserItems))
            TabChoice << item->isChecked();
    }
    // Moves to the master card before the Aula page is hidden; otherwise the tab widget would pick
    // a neighbour itself. The move goes through currentChanged, so pending edits are handled as in
    // any page change.
    if (ActiveTabIs(pgAULA) && !TabChoice.value(pgAULA))
        pcMain->setCurrentIndex(pgStamkort);
    const TElevTabContext context = tabContext();
    for (const TElevTab &tab : ElevTabs())
        pcMain->setTabVisible(tab.PageIndex, ElevTabVisible(tab.PageIndex, TabChoice, context));
}

void TFPupils::ApplyCountryLayout()
{
    const bool greenland = CountrySettings().IsGreenland();
    Cpr->btnGennemtvingCPR->setVisible(!greenland);
    if (greenland)
        Cpr->lblFraflyttetTPR->hide();
    TSkole *skole = currentSchool();
    // The district column is shown outside Greenland, except at a private school. No school counts
    // as not private.
    const bool distrikt = !greenland && !(skole && skole->IsPrivateSchool());
    cxgEleverdbtv->setColumns(pupilGridColumns(distrikt));
}

// ---------------------------------------------------------------------------------------------
// Saving

bool TFPupils::SaveCurrentTab()
{
    // Returns true only when data was saved. False covers both nothing loaded to save and a failed
    // check, and leaveOwnControls then stays on the page. Database errors pass on as exceptions to
    // the caller.
    if (!srcElevData)
        return false;
    if (srcElevData == &Stamkort->dsStamdata) {
        // The master card's data is checked whichever tab is shown by now.
        QString message;
        if (!Stamkort->ValidateAndStorePhones(message)) {
            if (!message.trimmed().isEmpty())
                Dialogs().error(message);
            return false;
        }
        db::DataSet &ds = Stamkort->dsStamdata;
        // Taken before the post, so that the comparison below still has the number from before
        // this save.
        const QString storedHome = Stamkort->StoredHomePhone();
        const int personId = Stamkort->PersonId();
        oldCprNr.clear();
        // Only digits are compared, so a dash more or less is no change. The old number is
        // remembered before the save and acted on after it.
        if (editing(&ds) && Stamkort->EgenDatabase() &&
            TPersonNummerHelper::DigitsOnly(ds.fieldByName(QStringLiteral("CPRNR")).asString()) !=
                TPersonNummerHelper::DigitsOnly(Stamkort->StoredCpr()))
            oldCprNr = Stamkort->StoredCpr();
        try {
            db::TransactionGuard guard(DM().pFIBTransactionWrite);
            ds.post();
            guard.commit();
        } catch (...) {
            // A save that failed must not leave an old number behind, since the CPR number has not
            // changed.
            oldCprNr.clear();
            throw;
        }
        // These calls come after the commit, so that a failed save changes no subscription. The
        // remembered number is cleared before them, and an error in one of them therefore leaves
        // nothing over for the next save.
        if (!oldCprNr.isEmpty()) {
            const QDate yesterday = QDate::currentDate().addDays(-1);
            const QString old = oldCprNr;
            oldCprNr.clear();
            printData->CprSubscribe(old, yesterday, yesterday);
            printData->CprControlSubscription(personId);
        }
        // Compared with the number as loaded or last saved, not as the box was last entered.
        const QString home = TFormatTelefonnummer::StripFormatting(Stamkort->HomePhoneText());
        // Formatting is stripped on both sides, so a number that is only written differently
        // raises no question.
        if (home != TFormatTelefonnummer::StripFormatting(storedHome)) {
            if (Dialogs().askYesNo(QStringLiteral("Telefon hjem er ændret. \r\nSkal Telefon hjem "
                                                  "ændres for alle på samme adresse?"),
                                   QString())) {
                // The pupil's own record is committed by now. This update has a transaction of its
                // own, so if it fails that record stays saved.
                db::TransactionGuard guard(DM().pFIBTransactionWrite);
                db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                            QStringLiteral("EXECUTE PROCEDURE TLFHJEM_UPDATE_FOR_ALLE_PAA_ADR "
                                           "(:PERSON_ID, :WORKDATE, :SKOLEAR, :SKOLE_ID, "
                                           ":TLFHJ_FOR_UPDATE)"));
                q.setParam(QStringLiteral("PERSON_ID"), personId);
                q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
                q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
                q.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
                q.setParam(QStringLiteral("TLFHJ_FOR_UPDATE"), home);
                q.execQuery();
                guard.commit();
            }
        }
        Stamkort->ShowRecord();
        return true;
    }
    if (srcElevData == &Cpr->dsCPRInfo) {
        Cpr->SaveChanges();
        return true;
    }
    return false;
}

void TFPupils::CancelCurrentTab()
{
    // Goes by the data set that is loaded and not by the page shown, as SaveCurrentTab does.
    if (srcElevData == &Stamkort->dsStamdata)
        Stamkort->Fortryd();
    else if (srcElevData == &Cpr->dsCPRInfo)
        Cpr->DiscardChanges();
}

void TFPupils::refreshPupilRow()
{
    if (srcPupils->active() && !srcPupils->isEmpty())
        srcPupils->refreshRecord();
}

void TFPupils::btnStamkortGemClick()
{
    // The id comes from the card and not from the grid, whose current row may be another pupil. It
    // is read before the save.
    const int personId = Stamkort->PersonId();
    if (SaveCurrentTab())
        refreshSavedPupil(personId);
}

void TFPupils::refreshSavedPupil(int PersonId)
{
    const int personId = PersonId;
    // The list's row of the saved pupil, which need not be the current row any more.
    if (CurrentPupilId() == personId) {
        refreshPupilRow();
        return;
    }
    // The list moves to the saved pupil and back while srcPupilsDataChange is silenced. With row 7
    // current and the saved pupil in row 3, it goes to 3, reads that row again and returns to 7.
    const int back = srcPupils->recNo();
    returningToEditedPupil = true;
    struct Back
    {
        TFPupils *w;
        int row;
        ~Back()
        {
            // The flag is cleared after this move, not before, because the move back raises a
            // change as well. The range check covers a list that had no current row.
            if (row >= 0 && row < w->srcPupils->recordCount())
                w->srcPupils->setRecNo(row);
            w->returningToEditedPupil = false;
        }
    } restore{this, back};
    if (srcPupils->locate(QStringLiteral("ID"), personId))
        refreshPupilRow();
}

void TFPupils::btnStamkortAnnullerClick()
{
    Stamkort->Fortryd();
}

TZopBaseFrame *TFPupils::frameOfPage(int PageIndex) const
{
    // Null for the pages that have no frame to ask, such as the master card and the CPR tab.
    // leavePage handles the photo page itself and sends the others to leaveOwnControls.
    switch (PageIndex) {
    case pgFritvalgsfelter:
        return frFritvalgsfelter;
    case pgInformation:
        return frInformation;
    case pgHaendelser:
        return frHaendelser;
    case pgBetalingskommuner:
        return frBetalingsKommuner;
    case pgTiltag:
        return frTiltag;
    case pgHistorik:
        return frHistorik;
    case pgAdresse:
        return frAdresse;
    case pgNotat:
        return frNotat;
    case pgTelefonnumre:
        return Telefon;
    case pgHoldProever:
        return frHoldProver;
    case pgBefordring:
        return frBefordring;
    case pgAULA:
        return frAula;
    case pgSFO:
        return frSFO;
    case pgAbonnement:
        return frAbonnement;
    default:
        return nullptr;
    }
}

QList<TZopBaseFrame *> TFPupils::frames() const
{
    return {frAdresse,   frBetalingsKommuner, frHaendelser,  frTiltag,     frHistorik, frNotat,
            Telefon,     frFritvalgsfelter,   frInformation, frBefordring, frAula,     frSFO,
            frAbonnement};
}

void TFPupils::LoadBilledeTab()
{
    const int elevId = CurrentPupilId();
    dsBefordring->close();
    dsBefordring->setParam(QStringLiteral("ELEVID"), elevId);
    dsBefordring->open();
    // A pupil without a row counts as having given no permission.
    const bool tilladelse =
        !dsBefordring->isEmpty() &&
        dsBefordring->fieldByName(QStringLiteral("FOTOTILLADELSE")).asInteger() == 1;
    frBillede->LoadPersonBillede(elevId, tilladelse);
}

void TFPupils::SavePhotoPermission()
{
    if (!frBillede)
        throw std::runtime_error("Billede frame fejl");
    // The pupil whose photo page was loaded, not the grid's current one: when the pupil changes
    // the grid has already moved on by the time this runs. With no pupil loaded there is nothing
    // to write.
    const int elevId = frBillede->PersonId;
    if (elevId <= 0)
        return;
    // The other columns are written back as they were read, so the row in memory has to be this
    // pupil's. If it is another's, or the set is closed, it is read again.
    if (!dsBefordring->active() ||
        dsBefordring->param(QStringLiteral("ELEVID")).toInt() != elevId) {
        dsBefordring->close();
        dsBefordring->setParam(QStringLiteral("ELEVID"), elevId);
        dsBefordring->open();
    }
    // The procedure writes every column back as read, so only the permission changes.
    db::TransactionGuard guard(*trBefordring);
    // The first permission for a pupil needs a new row; after that the existing one is changed.
    if (dsBefordring->isEmpty())
        dsBefordring->append();
    else
        dsBefordring->edit();
    dsBefordring->setFieldValue(QStringLiteral("ELEVID"), elevId);
    dsBefordring->setFieldValue(QStringLiteral("FOTOTILLADELSE"),
                                frBillede->PhotoPermission ? 1 : 0);
    dsBefordring->post();
    guard.commit();
}

namespace {

// A save whose database error is shown to the user and counts as a failed save.
bool saveShowingErrors(const std::function<bool()> &Save)
{
    // Stays false when Save throws, since the assignment is then skipped.
    bool saved = false;
    shell::showErrorsOf([&] { saved = Save(); });
    return saved;
}

} // namespace

// Returns false when the page must not be left. The photo page saves without asking, a page with a
// frame goes by that frame's rules, and the rest go by the data set the window itself edits.
bool TFPupils::leavePage(int PageIndex, LeaveReason Reason)
{
    if (PageIndex == pgBillede)
        return saveShowingErrors([this] {
            SavePhotoPermission();
            return true;
        });
    if (TZopBaseFrame *frame = frameOfPage(PageIndex))
        return leaveFrame(*frame, Reason);
    return leaveOwnControls(Reason);
}

bool TFPupils::leaveFrame(TZopBaseFrame &Frame, LeaveReason Reason)
{
    if (!Frame.HasPendingEdits())
        return true;
    // Frames that save when left do so silently on a change of page or pupil. Closing the window
    // asks even for these.
    if (Reason != LeaveReason::Close && Frame.SavesWhenLeft())
        return saveShowingErrors([&Frame] { return Frame.SavePendingEdits(); });
    const shell::Answer answer = Dialogs().askYesNoCancel(aendringerSporgsmaal, aendringerCaption);
    if (answer == shell::Answer::Cancel)
        return false;
    // The frame has to let go of its edits here, or the next check would find them pending and ask
    // again.
    if (answer == shell::Answer::No) {
        Frame.DiscardPendingEdits();
        return true;
    }
    return saveShowingErrors([&Frame] { return Frame.SavePendingEdits(); });
}

bool TFPupils::leaveOwnControls(LeaveReason Reason)
{
    // Covers the master card and the CPR tab, whose data set srcElevData names. Null, or data that
    // is only being viewed, can be left at once.
    if (!editing(srcElevData))
        return true;
    const shell::Answer answer = Dialogs().askYesNoCancel(aendringerSporgsmaal, aendringerCaption);
    if (answer == shell::Answer::Cancel)
        return false;
    if (answer == shell::Answer::No) {
        CancelCurrentTab();
        return true;
    }
    if (Reason != LeaveReason::Pupil)
        return saveShowingErrors([this] { return SaveCurrentTab(); });
    // The grid has moved on: the saved pupil's row is refreshed where it stands, and the CPR
    // tab's save reads the list again as its "&Gem" does.
    if (srcElevData == &Cpr->dsCPRInfo)
        return saveShowingErrors([this] {
            actCPR_TPRSaveChangesExecute();
            // The call above returns nothing, so reaching this line is what tells success; an
            // exception leaves the result at false.
            return true;
        });
    // Kept before the save, so the right row can be found in the list afterwards although the grid
    // is on another pupil.
    const int personId = Stamkort->PersonId();
    if (!saveShowingErrors([this] { return SaveCurrentTab(); }))
        return false;
    refreshSavedPupil(personId);
    return true;
}

// Runs after the grid's row has moved. It first finds whose edits are pending, then lets leavePage
// save or ask, and on a refusal moves the list back to that pupil. True lets the new pupil be
// loaded.
bool TFPupils::AskSaveBeforePupilChange()
{
    int editedPupil = 0;
    // PersonId is read through each frame's own type, with TfrBaseFrame as the last resort. A
    // frame outside that base class needs a branch here, because static_cast checks nothing. The
    // photo page counts as edited whenever a pupil is loaded on it, since it is saved without a
    // question.
    if (TZopBaseFrame *frame = frameOfPage(shownPage); frame && frame->HasPendingEdits())
        editedPupil = frame == frFritvalgsfelter ? frFritvalgsfelter->PersonId
                      : frame == frBefordring    ? frBefordring->PersonId
                      : frame == frAula          ? frAula->PersonId
                      : frame == frSFO           ? frSFO->PersonId
                                                 : static_cast<TfrBaseFrame *>(frame)->PersonId;
    else if (shownPage == pgBillede && frBillede->PersonId > 0)
        editedPupil = frBillede->PersonId;
    else if (srcElevData == &Stamkort->dsStamdata && Stamkort->Editing())
        editedPupil = Stamkort->PersonId();
    else if (srcElevData == &Cpr->dsCPRInfo && Cpr->Editing())
        editedPupil = currentValue(Cpr->dsCPRInfo, QStringLiteral("ID")).toInt();
    if (editedPupil == 0) {
        if (srcElevData == &Stamkort->dsStamdata)
            Stamkort->Fortryd();
        return true;
    }
    if (leavePage(shownPage, LeaveReason::Pupil))
        return true;
    // The edits stay, and so does the pupil they belong to.
    returningToEditedPupil = true;
    // The flag around this line keeps the move back from being taken for another pupil change,
    // which would ask the same question again.
    srcPupils->locate(QStringLiteral("ID"), editedPupil);
    returningToEditedPupil = false;
    // An earlier move may have started the timer. The page already shows the pupil it went back
    // to, and a load would throw away the edits just kept.
    timerPupils->stop();
    return false;
}

void TFPupils::actCPR_TPRSaveChangesExecute()
{
    // The row number is kept, not the id: the list is reopened and put back on the same position.
    const int row = srcPupils->recNo();
    auto reopen = [this, row] {
        // Reopening would otherwise count as a pupil change, ask about edits and load the tab
        // again.
        returningToEditedPupil = true;
        struct Done
        {
            bool &flag;
            ~Done() { flag = false; }
        } done{returningToEditedPupil};
        srcPupils->close();
        srcPupils->open();
        // The list may have become shorter, in which case it stays where opening it left it.
        if (row >= 0 && row < srcPupils->recordCount())
            srcPupils->setRecNo(row);
    };
    try {
        Cpr->SaveChanges();
    } catch (...) {
        // The list is read again after a failed save too, before the error goes on to the caller.
        reopen();
        throw;
    }
    reopen();
}

void TFPupils::actCPR_TPRDiscardChangesExecute()
{
    Cpr->DiscardChanges();
}

void TFPupils::btnGennemtvingCPRClick()
{
    TSkole *skole = currentSchool();
    const QString path =
        TprUpdatePath(skole ? skole->Skolekode : Bruger().GetAktuelSkoleKode().toInt(),
                      currentValue(*srcPupils, QStringLiteral("CPRNR")).toString());
    Cpr->btnGennemtvingCPR->setEnabled(false);
    // The button is disabled while the request runs, so it cannot be sent twice. The guard enables
    // it again on errors as well.
    struct Enable
    {
        QPushButton *b;
        ~Enable() { b->setEnabled(true); }
    } enable{Cpr->btnGennemtvingCPR};
    // The button sits on the CPR tab, so this stores that tab's data before the update is asked
    // for.
    SaveCurrentTab();
    auto client = CreateRestClient();
    client->Post(RestUrl(path));
    const int status = client->GetStatusCode();
    // The client lets 401 and 407 through as answers; a refused update is no update.
    if (status < 200 || status > 299)
        throw BrenvikWebserviceException(
            QStringLiteral("%1(%2)").arg(client->GetReasonPhrase()).arg(status));
    // Only a successful answer gets this far; the list's row is then read again, as the pupil's
    // data may have changed.
    refreshPupilRow();
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse

void TFPupils::moveToVisibleTab(int Step)
{
    const int count = pcMain->count();
    // Skips hidden tabs and stops at either end without starting over. With tabs 0 to 3 and 2
    // hidden, a step of 1 goes from 1 to 3, and from 3 nowhere.
    for (int i = pcMain->currentIndex() + Step; i >= 0 && i < count; i += Step) {
        if (pcMain->isTabVisible(i)) {
            pcMain->setCurrentIndex(i);
            return;
        }
    }
}

void TFPupils::windowKey(QKeyEvent *Event, bool &Handled)
{
    const Qt::KeyboardModifiers mods = Event->modifiers();
    // The control hints get each key first; a key they take does not reach the shortcuts below.
    if (hints && hints->KeyDown(Event->key(), mods)) {
        Handled = true;
        return;
    }
    // Ctrl has to be the only modifier. The key is taken before the focused control sees it, so in
    // an edit box it changes the page and does not move by a word.
    if (mods == Qt::ControlModifier &&
        (Event->key() == Qt::Key_Left || Event->key() == Qt::Key_Right)) {
        moveToVisibleTab(Event->key() == Qt::Key_Left ? -1 : 1);
        Handled = true;
        return;
    }
    // Handled before the search runs: a search that fails must not see its key a second time.
    if (Event->key() == Qt::Key_F3) {
        Handled = true;
        toggleQuickSearch(true);
    } else if (Event->key() == Qt::Key_F8) {
        Handled = true;
        // The key obeys the same limits as the button and goes through its click, which also shows
        // errors.
        if (btnSearch->isVisible() && btnSearch->isEnabled())
            btnSearch->click();
    }
}

void TFPupils::gridKey(QKeyEvent *Event, bool &Handled)
{
    if (!(Event->modifiers() & Qt::ControlModifier))
        return;
    switch (Event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Swallowed, so the grid does nothing of its own with them. Left and Right with Ctrl alone
        // have been used by windowKey already and come here only with a further modifier.
        Handled = true;
        break;
    case Qt::Key_C:
        if (TDMCommon::Instance())
            CopyGridIdsToClipboard(cxgEleverdbtv, citElev, QStringLiteral("ID"));
        // Handled even if nothing was copied, because the grid's built-in copy would otherwise put
        // the text of the current cell on the clipboard.
        Handled = true;
        break;
    case Qt::Key_V: {
        const int kind = TDMCommon::GetClipboardItemType();
        // Nothing is pasted in either case. The message comes only when the clipboard holds a kind
        // other than citElev and citUkendt.
        if (kind != citElev && kind != citUkendt && TDMCommon::Instance())
            DMCommon().ShowStatusBarMessage(QStringLiteral("Kan ikke indsætte %1 her!")
                                                .arg(TDMCommon::GetClipboardItemTypeName()),
                                            5000);
        Handled = true;
        break;
    }
    default:
        break;
    }
}

bool TFPupils::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    // Only watches: returning false lets the tree have the move as usual.
    if (Watched == cxtCategories->viewport() && type == QEvent::MouseMove) {
        categoryHint(static_cast<QMouseEvent *>(Event)->position().toPoint());
        return false;
    }
    if (type == QEvent::MouseButtonDblClick && Watched == pTotaler) {
        shell::showErrorsOf([this] { ToggleYoungestOldest(); });
        return true;
    }
    // The close label is recognised by its object name, as no member keeps a pointer to it.
    if (type == QEvent::MouseButtonRelease && Watched->objectName() == u"lblSearchClose") {
        pSearch->hide();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return TBaseForm::eventFilter(Watched, Event);
    // A key that a child ignores travels on to its parents and passes here again; only keys
    // that are handled stop, so nothing is done twice.
    auto *widget = qobject_cast<QWidget *>(Watched);
    // The application filter also sees the keys of other windows, such as a dialog opened from
    // this one. Those pass on unchanged.
    if (!widget || widget->window() != this)
        return TBaseForm::eventFilter(Watched, Event);
    auto *key = static_cast<QKeyEvent *>(Event);
    if (type == QEvent::KeyRelease) {
        // The hints are told about released keys as well, but a release is not stopped for anyone
        // else.
        if (hints)
            hints->KeyUp(key->key(), key->modifiers());
        return false;
    }
    bool handled = false;
    shell::showErrorsOf([&] {
        windowKey(key, handled);
        // The focus can be on a child of the grid, so its descendants count too. The grid gets
        // only what the window has not used.
        if (!handled && (widget == cxgEleverdbtv || cxgEleverdbtv->isAncestorOf(widget)))
            gridKey(key, handled);
        // Enter and Escape have to be taken here: left to a dialog, Enter presses the default
        // button and Escape closes the window.
        const bool searchBox = widget == edSearchFornavn || widget == edSearchEfternavn ||
                               widget == edSearchCPR || widget == edSearchKlassetrin;
        if (!handled && searchBox &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            actQuickSearchExecute();
            handled = true;
        } else if (!handled && searchBox && key->key() == Qt::Key_Escape) {
            pSearch->hide();
            handled = true;
        }
    });
    return handled;
}

// ---------------------------------------------------------------------------------------------

void TFPupils::miRedigerKlasserClick()
{
    ShowKlasser(this);
    // The class window may have put a bar of its own in the shared module, so this window's is set
    // again.
    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = StatusBar;
}

// Builds the window, runs it modally and returns when it is closed. PersonIds may be null;
// otherwise the window opens on those persons.
void ShowElever(QWidget *Owner, const QStringList *PersonIds)
{
    ShowWait(Owner);
    struct Wait
    {
        bool hidden = false;
        // Called once by hand before the modal window opens, and again by the destructor. The flag
        // keeps the second call from doing anything, while an exception before that point still
        // removes the wait window.
        void hide()
        {
            if (!hidden)
                HideWait();
            hidden = true;
        }
        ~Wait() { hide(); }
    } wait;
    TFPupils window(Owner);
    window.TimerCategories->setInterval(300);
    window.timerPupils->setInterval(300);
    // Opening the categories also starts the category timer. Its load follows once the modal loop
    // runs, after the set-up below.
    window.LoadCategories();

    const bool forvaltning = isForvaltning();
    TSkole *skole = currentSchool();
    window.btnIndskrivElev->setVisible(!forvaltning);
    window.btnUdmeldElev->setText(forvaltning ? QStringLiteral("Overfør elev")
                                              : QStringLiteral("Udmeld elev"));
    window.Stamkort->SetCprCaption(skole && skole->HarEgenDatabase());

    window.pTotaler->setToolTip(
        forvaltning ? QString()
                    : QStringLiteral("Dobbeltklik for at vise/skjule yngste/ældste-antal"));
    window.VisYngsteAeldste = DM().GetUserSetting(QStringLiteral("ElevTotaler")).toInt() == 1;
    // No list is open yet, so the totals are zero. The call is needed to show or hide the youngest
    // and oldest labels according to the setting just read.
    window.UpdateTotals();

    // The order counts: the stored choice is read first, then applied to the pages, and only then
    // is the master card chosen as the page to start on.
    window.LoadTabChoice();
    window.ApplyTabVisibility();
    // If this changes the page, LoadTab finds no pupil and just disables the tabs. The first pupil
    // change enables them again.
    window.pcMain->setCurrentIndex(pgStamkort);
    window.ApplyCountryLayout();
    wait.hide();

    // Moves to the search node without starting the timer. The one LoadCategories has started is
    // enough: when it fires, it loads the node that is current by then.
    if (PersonIds)
        window.ShowPersonList(*PersonIds);
    shell::runModal(window);
    // Written after the window has closed, so that it holds the last state the user chose by
    // double-clicking the totals.
    DM().SetUserSetting(QStringLiteral("ElevTotaler"),
                        window.VisYngsteAeldste ? QStringLiteral("1") : QStringLiteral("0"));
}
