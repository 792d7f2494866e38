/*
 * Shows a municipality's school enrolments for one school year and lets the user change them. The
 * children of a birth interval fill one data set, the class forecast of the municipality's own
 * schools another, and each has a model and a grid. A command copies the selection with valgte,
 * finds a child again by PERSON_ID and writes through editAndPost inside skriv, which holds one
 * update transaction. After the commit it rereads the touched rows and counts again. A listed
 * child may lack an enrolment, so many commands first run OpretManglendeIndskrivninger. The
 * constructor builds the window; Open must follow to load it.
 */
#include "enrolment/skole_indskrivning_form.h"

#include "core/dataobjects/unit_of_work.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "enrolment/indskrivning.h"
#include "enrolment/indskrivning_indstillinger.h"
#include "enrolment/indskrivning_opsaetning_dialoger.h"
#include "enrolment/indskrivning_populator.h"
#include "enrolment/indskrivning_udskrift.h"
#include "enrolment/indskrivning_util.h"
#include "enrolment/skole_indskrivning_indstillinger_tab.h"
#include "enrolment/skole_indskrivningsguide_form.h"
#include "enrolment/skole_sortering.h"
#include "printing/letters/brevflet_form.h"
#include "printing/letters/udskriv_hold.h"
#include "pupils/pupil_window.h"
#include "shell/busy_cursor.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/progress_window.h"
#include "shell/wait_window.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// The municipality, school year and work date are set once in the constructor; the two birth dates
// are set by LoadIndskrivninger before each opening.
const QString indskrivningSelect = QStringLiteral("SELECT * FROM INDSKRIVNING_SELECT(:AKOMMUNE_ID, "
                                                  ":AFROMDATE, :ATODATE, :ASKOLEAR, :AWORKDATE);");
// Rereads one child by PERSON_ID and not by ID, because ID is null for a listed child without an
// enrolment.
const QString indskrivningRefresh = QStringLiteral(
    "SELECT * FROM INDSKRIVNING_REFRESH(:PERSON_ID, :AKOMMUNE_ID, :ASKOLEAR, :AWORKDATE);");
// Serves as both the update and the insert statement. Editing and posting a row whose ID is null
// is therefore how OpretManglendeIndskrivninger creates an enrolment.
const QString indskrivningUpdate = QStringLiteral(
    "EXECUTE PROCEDURE INDSKRIVNING_UPDATE_OR_INSERT(:ID, :PERSON_ID, :ACCEPTERET_SKOLE_ID, "
    ":ASKOLEAR, :OPRETTET_TID, :INDSKREVET_DATO, :KOMMENTAR, :BORNEHAVE, :MA_UDVEKSLE_BORNEHAVE, "
    ":KOMMUNE_ID, :INDSKRIVNINGSTYPE, :PLADSFORDELERS_NOTAT, :STARTET, :SIDSTE_OENSKE_AE, "
    ":SPROGSCREENING, :CPRNR, :FOTOTILLADELSE, :TRANSPORTTILLAD, :AWORKDATE, :SPECIALTILBUD)");
// Deleting a row of the list runs this exclusion, keyed by school year, person and municipality.
// FjernEksklusion takes an exclusion away again with the same three values.
const QString indskrivningDelete =
    QStringLiteral("EXECUTE PROCEDURE INDSKRIVNING_EXCLUDE(:ASKOLEAR, :PERSON_ID, :AKOMMUNE_ID);");
// The schools arrive as one comma-separated text in SKOLE_ID_LISTE, put together in LoadPrognose.
const QString prognoseSelect = QStringLiteral(
    "SELECT hkv.ID, hkv.ANTAL_ELEVER, hkv.ANTAL_ELEVER_PROGNOSE, hkv.ANTAL_KLASSER, hkv.SKOLE_ID,  "
    "s.Skolenavn, s.Skolekode, hkv.BEREGN_KLASSEKVOTIENT, hkv.BEREGN_KLASSEKVOTIENT_PROGNOSE FROM "
    "HENT_KLASSEKVOTIENTER(:SKOLE_ID_LISTE, :WORKDATE, :AKOMMUNEID) hkv INNER JOIN TSKOLE s ON "
    "(s.ID = hkv.Skole_ID)");
// Returns the same columns in the same order as prognoseSelect, for one school, so a reread row
// fits the open data set. A column added to one must be added to the other.
const QString prognoseRefresh = QStringLiteral(
    "SELECT hkv.ID, hkv.ANTAL_ELEVER, hkv.ANTAL_ELEVER_PROGNOSE, hkv.ANTAL_KLASSER, hkv.SKOLE_ID,  "
    "s.Skolenavn, s.Skolekode, hkv.BEREGN_KLASSEKVOTIENT, hkv.BEREGN_KLASSEKVOTIENT_PROGNOSE FROM "
    "HENT_KLASSEKVOTIENT(:SKOLE_ID, :WORKDATE, :AKOMMUNEID) hkv INNER JOIN TSKOLE s ON "
    "(s.ID = hkv.Skole_ID)");
// MATCHING (ID) updates the row with that ID and inserts one if there is none. Of the figures
// shown, just the number of classes is stored; pupil counts and quotients come from the procedure.
const QString prognoseUpdate =
    QStringLiteral("UPDATE OR INSERT INTO KLASSEKVOTIENT (ID, SKOLE_ID, TRIN, ANTAL_KLASSER) "
                   "VALUES(:ID, :SKOLE_ID, 0, :ANTAL_KLASSER) MATCHING (ID)");

// Null counts as no: 1 gives Ja, while 0, 2 and null give Nej.
QString jaNej(const QVariant &v)
{
    return !v.isNull() && v.toInt() == 1 ? QStringLiteral("Ja") : QStringLiteral("Nej");
}

// Null and 0 show as blank, 1 as Web and other numbers as Zop. The window itself writes 0 for a
// new enrolment and 2 in MarkSelectedAsClientType, so the latter shows as Zop.
QString indberetningsform(const QVariant &v)
{
    if (v.isNull() || v.toInt() == 0)
        return {};
    return v.toInt() == 1 ? QStringLiteral("Web") : QStringLiteral("Zop");
}

// The list's rows in the colour of their COLORSTATUS.
class IndskrivningOversigtModel : public db::DataSetModel
{
public:
    using db::DataSetModel::DataSetModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Text, alignment and the other roles stay with the base model; the colour alone is
        // decided here.
        if (role != Qt::BackgroundRole)
            return db::DataSetModel::data(index, role);
        // The status is read from the data set's field and not from the cell asked about, so the
        // whole row gets one colour even while the COLORSTATUS column is hidden.
        const int status = dataSet()->fieldIndex(QStringLiteral("COLORSTATUS"));
        // A data set without the field gives index -1, and a row number past the last record has
        // no value to read; both leave the background unset.
        if (!index.isValid() || status < 0 || index.row() >= dataSet()->recordCount())
            return {};
        const QColor c = IndskrivningFarveAfStatus(dataSet()->value(index.row(), status));
        // A status without a colour gives an empty QVariant, which lets the view paint its usual
        // background.
        return c.isValid() ? QVariant(c) : QVariant();
    }
};

// Only the number of classes is typed, and the window checks it.
class IndskrivningPrognoseModel : public db::DataSetModel
{
public:
    IndskrivningPrognoseModel(db::DataSet *ds, TfrmSkoleIndskrivning &form)
        : db::DataSetModel(ds)
        , form(form)
    {}
    // The editable flag is first cleared whatever the base model says, then given back to
    // ANTAL_KLASSER, so the other columns stay read-only.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DataSetModel::flags(index) & ~Qt::ItemIsEditable;
        if (isAntal(index))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // An emptied editor keeps the old number, as a spin editor does.
        if (role != Qt::EditRole || !isAntal(index) || db::isNullVariant(value))
            return false;
        // The value goes on as text, because SetAntalKlasser does both the range check and the
        // write. A false result tells the view that the edit was not taken.
        return form.SetAntalKlasser(index.row(), value.toString());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // White marks the one column that can be typed in and takes precedence over a background
        // from the base model.
        if (role == Qt::BackgroundRole && isAntal(index))
            return QColor(Qt::white);
        return db::DataSetModel::data(index, role);
    }

private:
    // Goes by field name and not by column number, so the columns of the grid can be reordered
    // without a change here.
    bool isAntal(const QModelIndex &index) const
    {
        return index.isValid() && dataSet()->fieldName(fieldIndexOfColumn(index.column())) ==
                                      QStringLiteral("ANTAL_KLASSER");
    }
    // A reference, so the window must outlive the model. The window holds the model itself in
    // prognoseModel.
    TfrmSkoleIndskrivning &form;
};

// Builds the columns of the list of children. Fields the window needs but does not show, such as
// ONSKE1SKOLEID, are left out here and read through felt.
QList<grid::Column> indskrivningColumns(bool TestEnvironment)
{
    using grid::Column;
    // Captions hold Danish letters and must be read as UTF-8; the field names are plain ASCII, for
    // which Latin-1 is enough.
    auto c = [](const char *field, const char *caption, bool visible = true) {
        return Column(QString::fromLatin1(field), QString::fromUtf8(caption), {}, visible);
    };
    // For fields holding 1 or 0: the cell shows Ja or Nej while the value in the data set stays a
    // number.
    auto ja = [&](const char *field, const char *caption, bool visible = true) {
        Column col = c(field, caption, visible);
        col.displayText = jaNej;
        return col;
    };
    // The columns visible from the start come first. Those ending in false start hidden, and the
    // grid has its column chooser switched on in buildListTab.
    QList<Column> cols{
        c("CPRNR", "CPR-nr"),
        c("FORNAVN", "Fornavn"),
        c("EFTERNAVN", "Efternavn"),
        Column(QStringLiteral("FOEDDATO"), QString::fromUtf8("Fødselsdato"),
               QStringLiteral("dd-MM-yyyy")),
        c("DISTRIKT_KODE_SKOLE", "DISTRIKTSNUMMER"),
        c("DISTRIKT_SKOLE_NAVN", "DISTRIKTSKOLE"),
        ja("DISTRIKT_HARSOESKENDEPASKOLE", "SØSKENDE PÅ DISTRIKSSKOLE"),
        ja("STARTET", "INDSKRIVNING ÅBEN"),
        c("INDSKRIVNINGSTYPE", "INDB. FORM"),
        c("ONSKE1SKOLEOGKOMMUNENAVN", "SKOLE ØNSKE 1"),
        c("ONSKE1AFDELINGSKOLENAVN", "AFDELINGSØNSKE 1"),
        c("ONSKE1ALT_AFDELINGSKOLENAVN", "ALTERNATIV AFDELINGSØNSKE 1"),
        c("ONSKE1FRITIDSORDNINGNAVN", "SFO ØNSKE 1"),
        ja("ONSKE1HARSOESKENDEPAAFDSKOLE", "SØSKENDE PÅ SKOLE ØNSKE 1 AFDELING"),
        c("ACCEPTERET_SKOLEOGKOMMUNENAVN", "ACCEPTERET SKOLE"),
        c("ETABLERETTEKST", "ETABLERET PÅ SKOLE"),
        ja("SPECIALTILBUD", "SPECIAL TILBUD"),
        c("FRITVALGS1_SPOERGSMAAL_SVAR", "Spørgsmål 1"),
        c("FRITVALGS2_SPOERGSMAAL_SVAR", "Spørgsmål 2"),
        c("FRITVALGS3_SPOERGSMAAL_SVAR", "Spørgsmål 3"),
        c("ACCEPTERET_SKOLE_NAVN", "ACCEPTERET SKOLE", false),
        c("ACCEPTERET_KOMMUNE_NAVN", "ACCEPTERET KOMMUNE", false),
        c("MODERSMAAL_TEKST", "MODERSMÅL", false),
        c("ADRESSE1", "Adresse 1", false),
        c("ADRESSE2", "Adresse 2", false),
        c("POSTNR", "Postnr", false),
        c("BYNAVN", "By", false),
        ja("DISTRIKT_HARSOESKENDEPAADFSKOLE", "SØSKENDE PÅ DISTRIKSSKOLE AFDELING", false),
        Column(QStringLiteral("OPRETTET_TID"), QStringLiteral("OPRETTET TID"),
               QStringLiteral("dd.MM.yyyy hh:mm"), false),
        c("INDSKREVET_DATO", "ETABLERINGS DATO", false),
        c("KOMMENTAR", "KOMMENTAR", false),
        c("BORNEHAVE", "BØRNEHAVE", false),
        c("SPROGSCREENING", "SPROGSCREENING", false),
        ja("MA_UDVEKSLE_BORNEHAVE", "MÅ UDVEKSLE BØRNEHAVE", false),
        c("PLADSFORDELERS_NOTAT", "PLADSFORDELERS KOMMENTAR", false),
        Column(QStringLiteral("SIDSTE_OENSKE_AE"), QString::fromUtf8("ÆNDRET"),
               QStringLiteral("dd.MM.yyyy hh:mm"), false),
        ja("FOTOTILLADELSE", "FOTO TILLADELSE", false),
        ja("TRANSPORTTILLAD", "TRANSPORT TILLADELSE", false),
        c("COLORSTATUS", "FARVE STATUS", false),
        c("ONSKE1TERMINSTARTDATO", "TERMINSDATO 1", false),
        c("ONSKE2TERMINSTARTDATO", "TERMINSDATO 2", false),
        c("ONSKE3TERMINSTARTDATO", "TERMINSDATO 3", false),
        ja("ONSKE1HARSOESKENDEPASKOLE", "SØSKENDE PÅ SKOLE ØNSKE 1", false),
        ja("ONSKE2HARSOESKENDEPASKOLE", "SØSKENDE PÅ SKOLE ØNSKE 2", false),
        ja("ONSKE3HARSOESKENDEPASKOLE", "SØSKENDE PÅ SKOLE ØNSKE 3", false),
        ja("ONSKE2HARSOESKENDEPAAFDSKOLE", "SØSKENDE PÅ SKOLE ØNSKE 2 AFDELING", false),
        ja("ONSKE3HARSOESKENDEPAAFDSKOLE", "SØSKENDE PÅ SKOLE ØNSKE 3 AFDELING", false),
        c("ONSKE2SKOLEOGKOMMUNENAVN", "SKOLE ØNSKE 2", false),
        c("ONSKE3SKOLEOGKOMMUNENAVN", "SKOLE ØNSKE 3", false),
        c("ONSKE2AFDELINGSKOLENAVN", "AFDELINGSØNSKE 2", false),
        c("ONSKE3AFDELINGSKOLENAVN", "AFDELINGSØNSKE 3", false),
        c("ONSKE2FRITIDSORDNINGNAVN", "SFO ØNSKE 2", false),
        c("ONSKE3FRITIDSORDNINGNAVN", "SFO ØNSKE 3", false),
        c("ONSKE1KOMMUNENAVN", "ØNSKE 1 KOMMUNE", false),
        c("ONSKE2KOMMUNENAVN", "ØNSKE 2 KOMMUNE", false),
        c("ONSKE3KOMMUNENAVN", "ØNSKE 3 KOMMUNE", false),
    };
    // The ids tell a tester which rows the procedures wrote; users never see them.
    if (TestEnvironment) {
        // Counting up while inserting keeps the pairs in the order written: ID lands at position
        // 0, PERSON_ID at 1 and the accepted school and municipality at 2 and 3, ahead of CPRNR.
        int i = 0;
        for (const auto &[field, caption] :
             {std::pair{"ID", "Indskrivnings-id"}, std::pair{"PERSON_ID", "Person-id"},
              std::pair{"ACCEPTERET_SKOLE_ID", "Accepteret skole-id"},
              std::pair{"ACCEPTERET_KOMMUNE_ID", "Accepteret kommune-id"}})
            cols.insert(i++, c(field, caption));
    }
    // A last pass for settings that the two helpers cannot give. It goes by field name, so it
    // holds whether or not the id columns were put in front.
    for (Column &col : cols) {
        if (col.field == QLatin1String("INDSKRIVNINGSTYPE"))
            col.displayText = indberetningsform;
        if (col.field.startsWith(QLatin1String("FRITVALGS")))
            col.offered = false; // the answers are always shown
    }
    return cols;
}

// The order must match the values array in UpdateSammentaelling, which pairs the two by position.
// The captions are also the keys of Taellere, so they must differ from one another and be spelt
// the same in both places, which sharing this array ensures.
const char *const taellerNavne[] = {
    "Ialt:",       "Ønsket via web:", "Åbne indskrivninger:",   "Ikke åbne indskrivninger:",
    "Uden ønske:", "Med ønske:",      "Ønsker distriktsskole:", "Ønsker ikke distriktsskole:"};

} // namespace

// Builds the window without reading the list or the forecast; Open does that. The school year is
// worked out once from WorkDate and used for the list, the exclusions and the printouts.
TfrmSkoleIndskrivning::TfrmSkoleIndskrivning(QWidget *Owner, const QDate &WorkDate, int KommuneId,
                                             db::Database &Database)
    : TBaseForm(Owner)
    , workDate(WorkDate)
    , kommuneId(KommuneId)
    , skoleAar(SchoolYearOf(WorkDate))
    , database(&Database)
    , unitOfWork(std::make_unique<TUnitOfWork>(Database))
{
    setObjectName(QStringLiteral("frmSkoleIndskrivning"));
    setWindowTitle(QStringLiteral("Etablering"));
    // Read before the tabs are built, because the settings tab is handed this object.
    // UpdateActions later asks it whether enrolling is kept to the administration.
    indstillinger = TIndskrivningIndstillinger::FindForKommune(Database, *unitOfWork, KommuneId);

    // Both data sets read in the default transaction and write in the default update transaction.
    // The latter is the one skriv and SetAntalKlasser guard, so posts to either data set fall
    // under their commit.
    dsIndskrivning = std::make_unique<db::DataSet>(database, database->defaultTransaction(),
                                                   database->defaultUpdateTransaction());
    dsIndskrivning->setSelectSQL(indskrivningSelect);
    dsIndskrivning->setRefreshSQL(indskrivningRefresh);
    dsIndskrivning->setUpdateSQL(indskrivningUpdate);
    dsIndskrivning->setInsertSQL(indskrivningUpdate);
    dsIndskrivning->setDeleteSQL(indskrivningDelete);
    // These three are set here and nowhere else; LoadIndskrivninger sets just the dates before it
    // opens the data set again.
    dsIndskrivning->setParam(QStringLiteral("AKOMMUNE_ID"), kommuneId);
    dsIndskrivning->setParam(QStringLiteral("ASKOLEAR"), skoleAar);
    dsIndskrivning->setParam(QStringLiteral("AWORKDATE"), workDate);

    dsPrognose = std::make_unique<db::DataSet>(database, database->defaultTransaction(),
                                               database->defaultUpdateTransaction());
    // Forecast rows are edited but not added or removed through the data set, so there is no
    // insert or delete statement.
    dsPrognose->setSelectSQL(prognoseSelect);
    dsPrognose->setRefreshSQL(prognoseRefresh);
    dsPrognose->setUpdateSQL(prognoseUpdate);
    dsPrognose->setParam(QStringLiteral("AKOMMUNEID"), kommuneId);

    auto *main = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // Open goes back to this tab by index 0, and FjernFraListe puts its caption, read with
    // tabText(0), into the audit text. Moving the tab affects both.
    pcMain->addTab(buildListTab(), QStringLiteral("Indskrivning"));
    // The last argument is true when the user has a school and that school is marked Forvaltning;
    // a user without a school gets false.
    tsIndstillinger = new TfrSkoleIndskrivningIndstillinger(
        pcMain, Database, *unitOfWork, *indstillinger, kommuneId,
        Bruger().Skole && Bruger().Skole->Forvaltning);
    pcMain->addTab(tsIndstillinger, QStringLiteral("Indstillinger"));
    // The settings are brought up when their tab is chosen, not when the window is built. Errors
    // are shown on the spot, because Qt does not support exceptions that leave a slot.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int index) {
        if (pcMain->widget(index) == tsIndstillinger)
            dialogs::showErrorsOf([this] { tsIndstillinger->Show(); });
    });
    main->addWidget(pcMain);
    // The first panel takes the common messages; the second keeps the selection's size, so that
    // a message that ends does not wipe it.
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusPanel2 = new QLabel(StatusBar);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar->addPermanentWidget(StatusPanel2);
    main->addWidget(StatusBar);
    // Connected after buildListTab has made the grid and after StatusPanel2 exists, since the
    // handler uses both.
    connect(
        cxgIndskrivning->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            // One selected row leaves the panel empty; from two on it shows the number, for
            // example "2 elementer markeret i overbliksbilledet".
            const int n = int(cxgIndskrivning->selectedSourceRows().size());
            StatusPanel2->setText(
                n >= 2
                    ? QString::number(n) + QStringLiteral(" elementer markeret i overbliksbilledet")
                    : QString());
            UpdateActions();
        });
    // The counters cover the rows the grid shows, so a changed column filter calls for a new
    // count.
    connect(cxgIndskrivning, &grid::GridView::columnFilterChanged, this,
            &TfrmSkoleIndskrivning::UpdateSammentaelling);
    resize(1200, 800);
}

TfrmSkoleIndskrivning::~TfrmSkoleIndskrivning()
{
    // Gives the common status bar back only if it is still this window's. If another window has
    // taken it over in the meantime, that one keeps it.
    if (TDMCommon *common = TDMCommon::Instance(); common && common->StatusBar == StatusBar)
        common->StatusBar = statusBarBefore;
    // The date fields and the check box can still be read here, since Qt deletes child widgets in
    // the base class destructor, after this body.
    saveUserSettings();
}

std::unique_ptr<TfrmSkoleIndskrivning>
TfrmSkoleIndskrivning::CreateForMunicipality(QWidget *Owner, const QDate &WorkDate, int KommuneId,
                                             db::Database &Database)
{
    return std::make_unique<TfrmSkoleIndskrivning>(Owner, WorkDate, KommuneId, Database);
}

// Makes a command and registers it in Actions under Name, where the buttons and UpdateActions look
// it up. Names must be unique: inserting a second action under the same name would replace the
// first in the map.
QAction *TfrmSkoleIndskrivning::action(const QString &Name, const QString &Caption,
                                       const std::function<void()> &Handler)
{
    auto *a = new QAction(Caption, this);
    a->setObjectName(Name);
    // The handler is captured by value, so it lives as long as the connection. What it throws ends
    // up in showErrorsOf and does not leave the slot.
    if (Handler)
        connect(a, &QAction::triggered, this, [Handler] { dialogs::showErrorsOf(Handler); });
    else
        a->setEnabled(false); // the dialogs and printouts of other parts of the enrolment
    Actions.insert(Name, a);
    return a;
}

// Builds the list tab in an order that matters: the data sets must exist before their models, the
// grid before its menu, and an action before the button that looks it up by name.
QWidget *TfrmSkoleIndskrivning::buildListTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tsIndskrivning"));
    auto *v = new QVBoxLayout(tab);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8("Vis børn inden for følgende fødselsinterval:")));
    deFra = new shell::DateEdit(tab);
    deFra->setObjectName(QStringLiteral("deFra"));
    deTil = new shell::DateEdit(tab);
    deTil->setObjectName(QStringLiteral("deTil"));
    btnVis = new QPushButton(QStringLiteral("Vis"), tab);
    btnVis->setObjectName(QStringLiteral("btnVis"));
    connect(btnVis, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Vis(); }); });
    top->addWidget(deFra);
    top->addWidget(deTil);
    top->addWidget(btnVis);
    top->addStretch();
    v->addLayout(top);

    auto *splitter = new QSplitter(Qt::Vertical, tab);
    cxgIndskrivning = new grid::GridView(splitter);
    cxgIndskrivning->setObjectName(QStringLiteral("cxgIndskrivning"));
    cxgIndskrivning->setMultiSelect(true);
    // PERSON_ID identifies a row, because ID is null for children without an enrolment.
    // VisIndskrivningsguide passes the same field to locateId.
    cxgIndskrivning->setKeyField(QStringLiteral("PERSON_ID"));
    cxgIndskrivning->setCprField(QStringLiteral("CPRNR"));
    // Cells of the list are not typed in; changes come from the commands, which run them in a
    // transaction and reread the rows.
    cxgIndskrivning->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgIndskrivning->setColumnChooser(true);
    indskrivningModel = std::make_unique<IndskrivningOversigtModel>(dsIndskrivning.get());
    cxgIndskrivning->setSourceModel(indskrivningModel.get());
    cxgIndskrivning->setColumns(indskrivningColumns(DM().IsTestEnvironment));

    pnlSkolleGridMedLabel = new QWidget(splitter);
    pnlSkolleGridMedLabel->setObjectName(QStringLiteral("pnlSkolleGridMedLabel"));
    auto *pv = new QVBoxLayout(pnlSkolleGridMedLabel);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(new QLabel(QStringLiteral("Skoler")));
    grdSkoler = new grid::GridView(pnlSkolleGridMedLabel);
    grdSkoler->setObjectName(QStringLiteral("grdSkoler"));
    grdSkoler->setKeyField(QStringLiteral("SKOLE_ID"));
    // The model gets the window as well, because a typed number of classes goes back to
    // SetAntalKlasser.
    prognoseModel = std::make_unique<IndskrivningPrognoseModel>(dsPrognose.get(), *this);
    grdSkoler->setSourceModel(prognoseModel.get());
    {
        using grid::Column;
        // The editor's range of 0 to 99 is the one named in the message of SetAntalKlasser. Keep
        // the two the same.
        Column antal(QStringLiteral("ANTAL_KLASSER"), QStringLiteral("Antal klasser"));
        antal.editable = true;
        antal.wholeNumber = true;
        antal.minimum = 0;
        antal.maximum = 99;
        grdSkoler->setColumns({
            Column(QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode")),
            Column(QStringLiteral("SKOLENAVN"), QStringLiteral("Skolenavn")),
            antal,
            Column(QStringLiteral("ANTAL_ELEVER"), QStringLiteral("Antal elever")),
            Column(QStringLiteral("BEREGN_KLASSEKVOTIENT"), QStringLiteral("Klassekvotient")),
            Column(QStringLiteral("ANTAL_ELEVER_PROGNOSE"), QStringLiteral("Antal elever")),
            Column(QStringLiteral("BEREGN_KLASSEKVOTIENT_PROGNOSE"),
                   QStringLiteral("Klassekvotient")),
        });
        // The captions "Antal elever" and "Klassekvotient" occur twice among the columns; the band
        // above tells the result from the forecast.
        grdSkoler->setBands({
            {QString(), {"SKOLEKODE", "SKOLENAVN", "ANTAL_KLASSER"}},
            {QStringLiteral("Resultat"), {"ANTAL_ELEVER", "BEREGN_KLASSEKVOTIENT"}},
            {QStringLiteral("Prognose"),
             {"ANTAL_ELEVER_PROGNOSE", "BEREGN_KLASSEKVOTIENT_PROGNOSE"}},
        });
    }
    // With this policy Qt builds the popup menu from the actions added to the grid, so the export
    // needs no menu of its own.
    grdSkoler->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdSkoler->addAction(action(QStringLiteral("actEksporterExcel"),
                                QStringLiteral("Eksporter til Excel"),
                                [this] { ExportGrid(false, *grdSkoler); }));
    pv->addWidget(grdSkoler);
    v->addWidget(splitter, 1);

    // Commands of the list, in the order of its popup menu.
    auto *menu = new QMenu(cxgIndskrivning);
    // Opening and closing share one method that sets STARTET to 1 or 0.
    menu->addAction(action(QStringLiteral("actAabnIndskrivning"),
                           QString::fromUtf8("Åbn indskrivning"),
                           [this] { SetStartetForSelected(true); }));
    menu->addAction(action(QStringLiteral("actLukIndskrivning"), QStringLiteral("Luk indskrivning"),
                           [this] { SetStartetForSelected(false); }));
    menu->addAction(action(QStringLiteral("actNulstilIndskrivning"),
                           QStringLiteral("Nulstil indskrivning"),
                           [this] { NulstilIndskrivning(); }));
    menu->addAction(action(QStringLiteral("actFjernFraListe"), QStringLiteral("Fjern fra liste"),
                           [this] { FjernFraListe(); }));
    menu->addSeparator();
    menu->addAction(
        action(QStringLiteral("actNytSkoleoenske"), QString::fromUtf8("Nyt Skoleønske"), [this] {
            // Takes the current row and not the selection. Without a current row the number is -1
            // and the wizard starts with an empty CPR number, as it does for actTilfoejBarn.
            const int r = cxgIndskrivning->currentSourceRow();
            VisIndskrivningsguide(r < 0 ? QString() : felt(r, QStringLiteral("CPRNR")).toString());
        }));
    menu->addAction(action(QStringLiteral("actAccepterOenske1"),
                           QString::fromUtf8("Accepter 1. skoleønske..."),
                           [this] { AccepterOnske1(); }));
    menu->addAction(action(QStringLiteral("actAccepterAndenSkole"),
                           QString::fromUtf8("Accepter på anden skole"),
                           [this] { AccepterAndenSkole(); }));
    menu->addAction(action(QStringLiteral("actFjernAccepteret"),
                           QString::fromUtf8("Fjern Acceptereret skoleønske..."),
                           [this] { FjernAccepteret(); }));
    menu->addAction(action(QStringLiteral("actEtabler"), QStringLiteral("Etabler"),
                           [this] { EtablerValgte(); }));
    menu->addSeparator();
    menu->addAction(action(QStringLiteral("actVisPerson"),
                           QStringLiteral("Vis person via elev vindue"),
                           [this] { VisPersonViaElevvindue(); }));
    menu->addAction(action(QStringLiteral("actOverfoerKommentar"),
                           QString::fromUtf8("Overfør forældrekommentar til elev..."),
                           [this] { OverfoerKommentar(); }));
    menu->addAction(action(QStringLiteral("actBrevflet"), QStringLiteral("Brevflet..."),
                           [this] { Brevflet(); }));
    QMenu *udskriv = menu->addMenu(QStringLiteral("Udskriv"));
    udskriv->addAction(action(QStringLiteral("actUdskrivListe"), QStringLiteral("Liste..."),
                              [this] { UdskrivIndskrivninger(false); }));
    udskriv->addAction(action(QStringLiteral("actIndskrivningsetiket"),
                              QStringLiteral("Indskrivningsetiket..."),
                              [this] { UdskrivIndskrivninger(true); }));
    QMenu *brev = udskriv->addMenu(QStringLiteral("Brev"));
    brev->addAction(action(QStringLiteral("actElevadresseret"), QStringLiteral("Elevadresseret..."),
                           [this] { UdskrivBrev(false); }));
    brev->addAction(action(QString::fromUtf8("actForaeldreadresseret"),
                           QString::fromUtf8("Forældreadresseret..."),
                           [this] { UdskrivBrev(true); }));
    menu->addSeparator();
    // The empty handler is there to keep the action enabled, since action disables a command
    // without one. The work is done by the toggled signal connected below.
    QAction *gruppering = action(QStringLiteral("actVisGrupperingspanel"),
                                 QStringLiteral("Vis grupperingspanel"), [] {});
    gruppering->setCheckable(true);
    gruppering->setVisible(false);
    connect(gruppering, &QAction::toggled, cxgIndskrivning, &grid::GridView::setGroupByBoxVisible);
    menu->addAction(gruppering);
    QAction *bestFit =
        action(QStringLiteral("actKolonnejustering"), QStringLiteral("Automatisk kolonnejustering"),
               [this] { cxgIndskrivning->resizeColumnsToContents(); });
    bestFit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    // Added to the window besides the menu, so that Ctrl+J also works while the menu is closed.
    addAction(bestFit);
    menu->addAction(bestFit);
    // The separator is kept in a variable so that it can be hidden together with the Support menu
    // it precedes.
    QAction *supportSeparator = menu->addSeparator();
    QMenu *support = menu->addMenu(QStringLiteral("Support"));
    support->setObjectName(QStringLiteral("pmSupport"));
    QMenu *exclude = support->addMenu(QStringLiteral("Exclude fra list"));
    // A custom menu request gives the chance to bring the commands and the list of exclusions up
    // to date just before the menu appears.
    cxgIndskrivning->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgIndskrivning, &QWidget::customContextMenuRequested, this,
            [this, menu, support, supportSeparator, exclude](QPoint p) {
                UpdateActions();
                // Without a user context the user counts as not in-house, and the Support menu
                // stays hidden.
                const bool inHouse = UserContext() && UserContext()->HasInHouseAppAccess();
                supportSeparator->setVisible(inHouse);
                support->menuAction()->setVisible(inHouse);
                // The exclusions are read anew at each opening. QMenu::clear deletes the old
                // entries the menu owns, and their connections go with them.
                exclude->clear();
                // Users who cannot see the submenu cause no query. If the query fails, the error
                // is shown and the menu still opens.
                if (inHouse)
                    dialogs::showErrorsOf([&] {
                        for (const TEkskluderet &e : Ekskluderede()) {
                            // The id is copied, because the list it comes from is gone by the time
                            // the entry is clicked.
                            const int id = e.PersonId;
                            connect(exclude->addAction(e.Caption), &QAction::triggered, this,
                                    [this, id] {
                                        dialogs::showErrorsOf([&] { FjernEksklusion(id); });
                                    });
                        }
                    });
                // For a scrolling view Qt gives the position relative to the viewport, so the
                // viewport and not the grid must translate it to the screen.
                menu->popup(cxgIndskrivning->viewport()->mapToGlobal(p));
            });

    auto *buttons = new QHBoxLayout;
    // Ties a button to a registered command: a click triggers the action, and the button follows
    // the action's enabled state. The action must already be in Actions under that name.
    auto button = [&](const char *name, const QString &caption, const QString &actionName) {
        auto *b = new QPushButton(caption, tab);
        b->setObjectName(QString::fromLatin1(name));
        QAction *a = Actions.value(actionName);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        // The changed signal reports later changes, so the state at the start has to be copied
        // once.
        b->setEnabled(a->isEnabled());
        buttons->addWidget(b);
    };
    // This command has a button but no menu entry. The returned action is not needed, because
    // button finds it in Actions.
    action(QStringLiteral("actTilfoejBarn"), QString::fromUtf8("Tilføj Barn"),
           [this] { VisIndskrivningsguide(QString()); });
    button("btnAabnIndskrivning", QString::fromUtf8("Åbn indskrivning"),
           QStringLiteral("actAabnIndskrivning"));
    button("btnEtabler", QStringLiteral("Etabler"), QStringLiteral("actEtabler"));
    button("btnUdskrivListe", QStringLiteral("Udskriv liste..."),
           QStringLiteral("actUdskrivListe"));
    button("btnTilfoejBarn", QString::fromUtf8("Tilføj Barn"), QStringLiteral("actTilfoejBarn"));
    button("btnVisPerson", QStringLiteral("Vis person via elev vindue"),
           QStringLiteral("actVisPerson"));
    buttons->addStretch();
    v->addLayout(buttons);

    auto *bottom = new QHBoxLayout;
    auto *sum = new QGroupBox(QString::fromUtf8("Sammentælling"), tab);
    sum->setObjectName(QStringLiteral("gbSammentaelling"));
    auto *sg = new QGridLayout(sum);
    int r = 0;
    for (const char *navn : taellerNavne) {
        const QString caption = QString::fromUtf8(navn);
        // Two counters per line, each taking a label and a value column. For r = 5 the line is 5 /
        // 2 = 2, the label goes in column 2 and the value in column 3.
        sg->addWidget(new QLabel(caption), r / 2, (r % 2) * 2);
        auto *value = new QLabel(QStringLiteral("0"));
        sg->addWidget(value, r / 2, (r % 2) * 2 + 1);
        // Kept under its caption, so UpdateSammentaelling can find the label again.
        Taellere.insert(caption, value);
        ++r;
    }
    bottom->addWidget(sum);
    auto *legend = new QGroupBox(QStringLiteral("Farveforklaring"), tab);
    legend->setObjectName(QStringLiteral("gbFarveforklaring"));
    auto *lg = new QGridLayout(legend);
    // Starts from 0 again, since the legend has a grid of its own with the same two-per-line
    // layout.
    r = 0;
    for (const TFarveforklaring &f : Farveforklaringer()) {
        auto *swatch = new QLabel;
        swatch->setFixedSize(16, 16);
        swatch->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid gray;").arg(f.Color.name()));
        lg->addWidget(swatch, r / 2, (r % 2) * 2);
        lg->addWidget(new QLabel(f.Caption), r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    bottom->addWidget(legend);
    auto *filter = new QGroupBox(QStringLiteral("Filter"), tab);
    auto *fl = new QVBoxLayout(filter);
    chkVisPrognose = new QCheckBox(QStringLiteral("Vis prognose"), filter);
    chkVisPrognose->setObjectName(QStringLiteral("chkVisPrognose"));
    chkVisPrognose->setChecked(true);
    connect(chkVisPrognose, &QCheckBox::toggled, pnlSkolleGridMedLabel, &QWidget::setVisible);
    fl->addWidget(chkVisPrognose);
    bottom->addWidget(filter);
    bottom->addStretch();
    v->addLayout(bottom);
    return tab;
}

// Restores the birth interval, the forecast check box and the panel height. It is all or nothing:
// an exception on the way replaces the four of them with the defaults.
void TfrmSkoleIndskrivning::readUserSettings()
{
    const TFoedselsinterval standard = StandardFoedselsinterval(workDate);
    TDM &dm = DM();
    try {
        const QHash<QString, QString> settings = dm.GetUserSettings(
            {QStringLiteral("IndskrivningStartDato"), QStringLiteral("IndskrivningSlutDato"),
             QStringLiteral("chkVisPrognose"), QStringLiteral("pnlSkolleGridMedLabel")});
        // The stored values are first read into locals. The widgets are touched after the last
        // check, so a bad value does not leave them half filled.
        const QDate fra = IndskrivningDatoFraTekst(settings.value("IndskrivningStartDato"));
        const QDate til = IndskrivningDatoFraTekst(settings.value("IndskrivningSlutDato"));
        // The switch is stored as "-1" for on and "0" for off. A missing setting counts as on, as
        // does other text than "0".
        const bool vis = settings.value("chkVisPrognose", QStringLiteral("-1")) != "0";
        bool ok = false;
        int hoejde = settings.value("pnlSkolleGridMedLabel").toInt(&ok);
        // A missing height is an empty text and no number, so a user without stored settings ends
        // up in the handler below and gets the default interval.
        if (!ok)
            throw std::runtime_error("Forkert højde");
        deFra->setValue(fra);
        deTil->setValue(til);
        chkVisPrognose->setChecked(vis);
        // A height of 0 would leave the forecast no room, so 153 is used, the same as the default
        // below.
        prognoseHoejde = hoejde == 0 ? 153 : hoejde;
    } catch (const std::exception &) {
        // Also reached when the settings cannot be fetched at all, so the window can open without
        // them.
        deFra->setValue(standard.Fra);
        deTil->setValue(standard.Til);
        chkVisPrognose->setChecked(true);
        prognoseHoejde = 153;
    }
    // Set directly, because the check box starts out checked: setting it to checked again sends no
    // toggled signal.
    pnlSkolleGridMedLabel->setVisible(chkVisPrognose->isChecked());
    // The list gets what the forecast leaves, but at least 100. A window height of 800 with 153
    // for the forecast gives 647 and 153; a height of 200 would leave 47 and gives 100. QSplitter
    // scales the pair to the room it has.
    if (auto *splitter = qobject_cast<QSplitter *>(pnlSkolleGridMedLabel->parentWidget()))
        splitter->setSizes({qMax(100, height() - prognoseHoejde), prognoseHoejde});
}

void TfrmSkoleIndskrivning::saveUserSettings()
{
    // Without two valid dates nothing is stored, not even the check box and the height, and the
    // earlier settings stay as they were.
    if (!deFra || !deFra->value().isValid() || !deTil->value().isValid())
        return;
    try {
        // Uses the names and the "-1" and "0" that readUserSettings expects; change them in both
        // places.
        DM().SetUserSettings(
            {{QStringLiteral("IndskrivningStartDato"), IndskrivningDatoTilTekst(deFra->value())},
             {QStringLiteral("IndskrivningSlutDato"), IndskrivningDatoTilTekst(deTil->value())},
             {QStringLiteral("chkVisPrognose"),
              chkVisPrognose->isChecked() ? QStringLiteral("-1") : QStringLiteral("0")},
             {QStringLiteral("pnlSkolleGridMedLabel"),
              QString::number(pnlSkolleGridMedLabel->isVisible() ? pnlSkolleGridMedLabel->height()
                                                                 : prognoseHoejde)}});
    } catch (const std::exception &) {
        // A window that closes keeps no settings it cannot store.
    }
}

// Loads the window and must be called once it is built, before it is shown.
void TfrmSkoleIndskrivning::Open()
{
    // The common messages (a printout preparing, ids copied) go to this window while it is open.
    if (TDMCommon *common = TDMCommon::Instance(); common && common->StatusBar != StatusBar) {
        // The test above keeps a second call from saving the window's own bar as the one to give
        // back, which the destructor would then restore.
        statusBarBefore = common->StatusBar;
        common->StatusBar = StatusBar;
    }
    const TWaitScope wait(this, QStringLiteral("Henter Data"));
    pcMain->setCurrentIndex(0);
    LoadPrognose(workDate);
    // Must come before LoadIndskrivninger, which takes its birth interval from the two date fields
    // filled here.
    readUserSettings();
    LoadIndskrivninger();
    // Comes after the rows are loaded, since the widths follow the contents.
    cxgIndskrivning->resizeColumnsToContents();
    UpdateSammentaelling();
    UpdateActions();
}

void TfrmSkoleIndskrivning::Vis()
{
    const QDate fra = deFra->value();
    const QDate til = deTil->value();
    // Checked before anything is closed, so a bad interval leaves the shown list untouched. Equal
    // dates are let through.
    if (!fra.isValid() || !til.isValid() || fra > til) {
        Dialogs().showMessage(
            QString::fromUtf8("Fødselsintervallet er ikke gyldigt: angiv en fra-dato, der ligger "
                              "før til-datoen."),
            QStringLiteral("Etablering"), dialogs::MessageKind::Error);
        return;
    }
    // Set after the check, so the message box above appears with the normal cursor. The cursor is
    // held until the method ends.
    shell::BusyCursor busy;
    LoadIndskrivninger();
    LoadPrognose(workDate);
    UpdateSammentaelling();
}

// Reads the list anew for the dates now in the fields and renames the answer columns. Besides Open
// and Vis, skriv calls it after a failure and VisIndskrivningsguide after an accepted wizard. It
// does not count; the caller runs UpdateSammentaelling afterwards.
void TfrmSkoleIndskrivning::LoadIndskrivninger()
{
    dsIndskrivning->close();
    dsIndskrivning->setParam(QStringLiteral("AFROMDATE"), deFra->value());
    dsIndskrivning->setParam(QStringLiteral("ATODATE"), deTil->value());
    // Writes the log entry in its destructor, so that it happens when the method is left, after
    // the captions are set, and also when opening the data set throws.
    struct Logger
    {
        TfrmSkoleIndskrivning &w;
        ~Logger()
        {
            LogGridParagraf19(
                *w.cxgIndskrivning, QStringLiteral("CPRNR"), w.LogRepository,
                w.CreateParagraf19Log(QStringLiteral("Visning af indskrivnings data")));
        }
    } logger{*this};
    dsIndskrivning->open();
    // The answer columns carry the question of the first row as their caption.
    QList<grid::Column> cols = cxgIndskrivning->columns();
    // Columns are set again just when a caption differs, so an ordinary reload leaves the grid's
    // columns alone.
    bool changed = false;
    for (grid::Column &c : cols)
        for (int n = 1; n <= 3; ++n)
            if (c.field == QStringLiteral("FRITVALGS%1_SPOERGSMAAL_SVAR").arg(n)) {
                // For n = 2 the title comes from FRITVALGS2_SPOERGSMAAL_TITEL. An empty list has
                // no first row to ask, and a field that does not exist gives an empty text through
                // felt.
                QString titel =
                    dsIndskrivning->isEmpty()
                        ? QString()
                        : felt(0, QStringLiteral("FRITVALGS%1_SPOERGSMAAL_TITEL").arg(n))
                              .toString();
                // A blank title falls back to a numbered one, such as "Spørgsmål 2". This also
                // replaces a question left over from an earlier load.
                if (titel.trimmed().isEmpty())
                    titel = QStringLiteral("Spørgsmål %1").arg(n);
                if (c.caption != titel) {
                    c.caption = titel;
                    changed = true;
                }
            }
    if (changed)
        cxgIndskrivning->setColumns(cols);
}

// Finds the municipality's own schools first and then opens the forecast for them.
void TfrmSkoleIndskrivning::LoadPrognose(const QDate &WorkDate)
{
    db::Query q(database, database->defaultTransaction(),
                QStringLiteral("SELECT * FROM INDSKRIVNING_HENT_EGNE_SKOLER (:KOMMUNE_ID);"));
    q.setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
    q.execQuery();
    QStringList ids;
    for (; !q.eof(); q.next())
        ids << QString::number(q.fieldByName(QStringLiteral("ID")).asInteger());
    // Without schools there is nothing to ask for and the forecast data set is left as it was,
    // possibly not yet opened. That is why refreshPrognose tests active first.
    if (ids.isEmpty())
        return;
    dsPrognose->close();
    // Ids 3, 7 and 12 become the text "3,7,12".
    dsPrognose->setParam(QStringLiteral("SKOLE_ID_LISTE"), ids.join(u','));
    // The forecast is asked for at the start of the school year, so two work dates within the same
    // school year give the same parameter.
    dsPrognose->setParam(QStringLiteral("WORKDATE"), SchoolYearStartDate(SchoolYearOf(WorkDate)));
    dsPrognose->open();
}

// Reads a value by row number, where fieldByName reads the current record. An unknown field gives
// an empty QVariant, so a misspelt name looks just like a null in the database.
QVariant TfrmSkoleIndskrivning::felt(int Row, const QString &Field) const
{
    const int i = dsIndskrivning->fieldIndex(Field);
    return i < 0 ? QVariant() : dsIndskrivning->value(Row, i);
}

void TfrmSkoleIndskrivning::UpdateSammentaelling()
{
    // A list that is not open counts as zero everywhere, so no old numbers remain.
    if (!dsIndskrivning->active()) {
        taelling = {};
    } else {
        // The current record is remembered and put back below, so that a count leaves the data set
        // where the caller had it.
        const int current = dsIndskrivning->recNo();
        QList<TSammentaellingRaekke> rows;
        // Goes through the rows as the grid shows them and not through the whole data set, so the
        // numbers follow the column filters.
        for (const int r : cxgIndskrivning->sourceRowsInViewOrder())
            rows.append({felt(r, QStringLiteral("INDSKRIVNINGSTYPE")),
                         felt(r, QStringLiteral("STARTET")),
                         felt(r, QStringLiteral("ONSKE1SKOLEID")),
                         felt(r, QStringLiteral("DISTRIKT_SKOLE_ID"))});
        taelling = Sammentael(rows);
        // The position is restored only if it still exists: there is none in an empty list.
        if (current >= 0 && current < dsIndskrivning->recordCount())
            dsIndskrivning->setRecNo(current);
    }
    // Same order as taellerNavne. A new counter needs an entry in both, at the same place.
    const int values[] = {taelling.Ialt,
                          taelling.OnsketViaWeb,
                          taelling.AabneIndskrivninger,
                          taelling.IkkeAabneIndskrivninger,
                          taelling.UdenOnske,
                          taelling.MedOnske,
                          taelling.OnskerDistriktsskole,
                          taelling.OnskerIkkeDistriktsskole};
    int i = 0;
    for (const char *navn : taellerNavne)
        Taellere.value(QString::fromUtf8(navn))->setText(QString::number(values[i++]));
}

// Gathers what decides which commands are allowed: how many rows are selected, whether the user
// belongs to an administration, and whether the municipality keeps enrolling to it. A user without
// a school counts as not belonging to one.
TIndskrivningKommandoer TfrmSkoleIndskrivning::Kommandoer() const
{
    return IndskrivningKommandoer(int(cxgIndskrivning->selectedSourceRows().size()),
                                  Bruger().Skole && Bruger().Skole->Forvaltning,
                                  indstillinger &&
                                      indstillinger->KunForvaltningKanIndskriveElever());
}

// Runs when the selection changes, before the popup menu opens and after loads in Open and the
// wizard. The buttons need no handling here, since they follow their actions.
void TfrmSkoleIndskrivning::UpdateActions()
{
    const TIndskrivningKommandoer k = Kommandoer();
    // These commands change an enrolment and share one permission. The names must be those given
    // in buildListTab, because an unknown name gives a null action.
    for (const char *name : {"actAabnIndskrivning", "actLukIndskrivning", "actNulstilIndskrivning",
                             "actAccepterOenske1", "actFjernAccepteret", "actOverfoerKommentar",
                             "actNytSkoleoenske", "actAccepterAndenSkole"})
        Actions.value(QString::fromLatin1(name))->setEnabled(k.Aendre);
    // A child is added without choosing a row first.
    Actions.value(QStringLiteral("actTilfoejBarn"))
        ->setEnabled(IndskrivningKommandoer(1, Bruger().Skole && Bruger().Skole->Forvaltning,
                                            indstillinger &&
                                                indstillinger->KunForvaltningKanIndskriveElever())
                         .Aendre);
    Actions.value(QStringLiteral("actEtabler"))->setEnabled(k.Etabler);
    Actions.value(QStringLiteral("actFjernFraListe"))->setEnabled(k.FjernFraListe);
    Actions.value(QStringLiteral("actVisPerson"))->setEnabled(k.VisPerson);
}

// Copies the selection out of the data set. Commands must work on this copy, because refreshing,
// deleting or reloading can change the rows while they run. Id is null for a child without an
// enrolment; the name with the CPR number is for error messages.
QList<TfrmSkoleIndskrivning::Valgt> TfrmSkoleIndskrivning::valgte() const
{
    QList<Valgt> list;
    for (const int r : cxgIndskrivning->selectedSourceRows())
        list.append({felt(r, QStringLiteral("ID")), felt(r, QStringLiteral("PERSON_ID")),
                     felt(r, QStringLiteral("FORNAVN")).toString() + u' ' +
                         felt(r, QStringLiteral("EFTERNAVN")).toString() + QStringLiteral(" (") +
                         felt(r, QStringLiteral("CPRNR")).toString() + u')'});
    return list;
}

// Moves the current record to the child, so that fieldByName and edit then concern that child.
// Returns false if the child is no longer in the list, and callers skip it.
bool TfrmSkoleIndskrivning::locatePerson(const QVariant &PersonId)
{
    return dsIndskrivning->locate(QStringLiteral("PERSON_ID"), PersonId);
}

// Meant for after a commit, to fetch what the procedures wrote, such as a new ID. Children not in
// the list are passed over. It leaves the current record on the last child found.
void TfrmSkoleIndskrivning::refreshPersons(const QList<QVariant> &PersonIds)
{
    for (const QVariant &id : PersonIds)
        if (locatePerson(id))
            dsIndskrivning->refreshRecord();
}

// Rereads the forecast of the schools a command touched. Callers may pass nulls, duplicates and
// schools outside the municipality's list: nulls and unknown schools are skipped, and a duplicate
// is just read twice.
void TfrmSkoleIndskrivning::refreshPrognose(const QList<QVariant> &SkoleIds)
{
    if (!dsPrognose->active())
        return;
    for (const QVariant &id : SkoleIds)
        if (!id.isNull() && dsPrognose->locate(QStringLiteral("SKOLE_ID"), id))
            dsPrognose->refreshRecord();
}

// Runs a batch of writes in one update transaction with a single commit at the end. Writes puts
// the child it is working on into Barn, so that an error can name it. Returns false once the
// failure has been shown, so callers just stop.
bool TfrmSkoleIndskrivning::skriv(const std::function<void(QString &Barn)> &Writes)
{
    db::Transaction *tr = database->defaultUpdateTransaction();
    QString barn;
    try {
        // The guard lives inside the try block and is therefore gone before the handler below
        // starts to reload.
        db::TransactionGuard guard(*tr);
        Writes(barn);
        guard.commit();
        return true;
    } catch (const std::exception &e) {
        // A failed post can leave the record in edit state, which has to be cancelled before the
        // data set is closed and read again.
        if (dsIndskrivning->state() == db::DataSet::State::Edit)
            dsIndskrivning->cancel();
        // The name is empty if the failure came before the first child was set; then the error
        // text stands alone.
        const QString text = barn.isEmpty()
                                 ? QString::fromUtf8(e.what())
                                 : QStringLiteral("Fejl ved ") + barn + QStringLiteral(":\n") +
                                       QString::fromUtf8(e.what());
        // Children posted before the failure already have their new values in the list, though
        // these were not committed. Reading the list again removes them.
        LoadIndskrivninger();
        UpdateSammentaelling();
        Dialogs().showMessage(text, QStringLiteral("Etablering"), dialogs::MessageKind::Error);
        return false;
    }
}

// Changes one child's row. It starts no transaction of its own, so it must be called inside skriv.
// A child that is not in the list is silently passed over.
void TfrmSkoleIndskrivning::editAndPost(const QVariant &PersonId,
                                        const std::function<void(db::DataSet &)> &Change)
{
    if (!locatePerson(PersonId))
        return;
    dsIndskrivning->edit();
    Change(*dsIndskrivning);
    // Posting runs the update-or-insert procedure, so this both changes an enrolment and creates a
    // missing one.
    dsIndskrivning->post();
}

// Gives the selected children without an enrolment one, as many commands need an ID to work on.
// Returns true also when nothing was missing or selected. Callers must call valgte again
// afterwards, since an earlier copy still holds the null ids.
bool TfrmSkoleIndskrivning::OpretManglendeIndskrivninger()
{
    QList<QVariant> nye;
    const QList<Valgt> rows = valgte();
    const bool ok = skriv([&](QString &barn) {
        for (const Valgt &v : rows) {
            if (!v.Id.isNull())
                continue;
            barn = v.Navn;
            editAndPost(v.PersonId, [this](db::DataSet &ds) {
                // A new enrolment starts closed and with type 0, which the list shows as a blank
                // form.
                ds.setFieldValue(QStringLiteral("STARTET"), 0);
                ds.setFieldValue(QStringLiteral("KOMMUNE_ID"), kommuneId);
                ds.setFieldValue(QStringLiteral("INDSKRIVNINGSTYPE"), 0);
            });
            nye << v.PersonId;
        }
    });
    // The reread brings the new ID into the row; without it the next valgte would still find null.
    if (ok)
        refreshPersons(nye);
    return ok;
}

// Opens or closes the enrolment of the selected children.
void TfrmSkoleIndskrivning::SetStartetForSelected(bool Startet)
{
    // Missing enrolments are committed in a transaction of their own, so they remain even if the
    // change below fails.
    if (!OpretManglendeIndskrivninger())
        return;
    QList<QVariant> ids;
    const QList<Valgt> rows = valgte();
    if (skriv([&](QString &barn) {
            for (const Valgt &v : rows) {
                barn = v.Navn;
                editAndPost(v.PersonId, [Startet](db::DataSet &ds) {
                    ds.setFieldValue(QStringLiteral("STARTET"), Startet ? 1 : 0);
                });
                ids << v.PersonId;
            }
        }))
        refreshPersons(ids);
    UpdateSammentaelling();
}

// Sets type 2 on selected children whose type is still null or 0. A child already at 1, shown as
// Web, keeps it. VisIndskrivningsguide calls this before the wizard opens.
void TfrmSkoleIndskrivning::MarkSelectedAsClientType()
{
    QList<QVariant> ids;
    const QList<Valgt> rows = valgte();
    if (skriv([&](QString &barn) {
            for (const Valgt &v : rows) {
                // The type is read from the current record, so the child must be found first.
                if (!locatePerson(v.PersonId))
                    continue;
                const QVariant type =
                    dsIndskrivning->fieldByName(QStringLiteral("INDSKRIVNINGSTYPE")).variant();
                if (!type.isNull() && type.toInt() != 0)
                    continue;
                barn = v.Navn;
                editAndPost(v.PersonId, [](db::DataSet &ds) {
                    ds.setFieldValue(QStringLiteral("INDSKRIVNINGSTYPE"), 2);
                });
                // Collects just the children that were changed, so the others are not reread.
                ids << v.PersonId;
            }
        }))
        refreshPersons(ids);
}

// Makes the first wish the accepted school for the selected children. Those without a wish are
// skipped silently; those whose wish is a main school are skipped and counted for the note at the
// end.
void TfrmSkoleIndskrivning::AccepterOnske1()
{
    if (!OpretManglendeIndskrivninger())
        return;
    QList<QVariant> ids;
    QList<QVariant> skoler;
    int hovedskoler = 0;
    const QList<Valgt> rows = valgte();
    const bool ok = skriv([&](QString &barn) {
        for (const Valgt &v : rows) {
            if (!locatePerson(v.PersonId))
                continue;
            const QVariant onske =
                dsIndskrivning->fieldByName(QStringLiteral("ONSKE1SKOLEID")).variant();
            if (onske.isNull())
                continue;
            db::Query q(database, database->defaultTransaction(),
                        QStringLiteral("SELECT HOVEDSKOLE FROM TSKOLE WHERE ID = :SKOLE_ID"));
            q.setParam(QStringLiteral("SKOLE_ID"), onske);
            q.execQuery();
            // HOVEDSKOLE = 1 keeps the wish from being accepted. A school that the query does not
            // find is treated as an ordinary one.
            if (!q.eof() && q.fieldByName(QStringLiteral("HOVEDSKOLE")).asInteger() == 1) {
                ++hovedskoler;
                continue;
            }
            barn = v.Navn;
            // Both the school accepted until now and the new one are noted, because the forecast
            // of both can change. It must happen before the edit below overwrites the old value.
            skoler << dsIndskrivning->fieldByName(QStringLiteral("ACCEPTERET_SKOLE_ID")).variant()
                   << onske;
            editAndPost(v.PersonId, [&onske](db::DataSet &ds) {
                ds.setFieldValue(QStringLiteral("ACCEPTERET_SKOLE_ID"), onske);
            });
            ids << v.PersonId;
        }
    });
    if (!ok)
        return;
    refreshPersons(ids);
    refreshPrognose(skoler);
    UpdateSammentaelling();
    // The note is made from the number of skipped children; an empty text means that there is
    // nothing to tell.
    const QString note = HovedskoleNote(hovedskoler);
    if (!note.isEmpty())
        Dialogs().showMessage(note, QStringLiteral("Obs!"), dialogs::MessageKind::Information);
}

// Runs a procedure once per selected child, all in one transaction, and then rereads the children
// and the forecasts. SkoleFelter names the fields that hold schools the procedure may affect, and
// their values are added to Skoler. Returns false if the batch failed, which the user has then
// already been told.
bool TfrmSkoleIndskrivning::kaldForValgte(const QString &Sql, const QStringList &SkoleFelter,
                                          QList<QVariant> &Skoler)
{
    QList<QVariant> ids;
    const QList<Valgt> rows = valgte();
    if (!skriv([&](QString &barn) {
            for (const Valgt &v : rows) {
                if (!locatePerson(v.PersonId))
                    continue;
                const QVariant id = dsIndskrivning->fieldByName(QStringLiteral("ID")).variant();
                // The procedures take the enrolment's ID, so a child without one has nothing to
                // run them on.
                if (id.isNull())
                    continue;
                barn = v.Navn;
                // Read before the procedure runs, since it may clear these very fields.
                for (const QString &f : SkoleFelter)
                    Skoler << dsIndskrivning->fieldByName(f).variant();
                // Uses the update transaction guarded by skriv, so the calls for the selected
                // children are committed together.
                db::Query q(database, database->defaultUpdateTransaction(), Sql);
                q.prepare();
                q.setParam(QStringLiteral("AID"), id);
                // Of the statements passed in, INDSKRIVNING_DELETE has this parameter; the other
                // two take AID alone.
                if (q.paramNames().contains(QStringLiteral("AKOMMUNEID")))
                    q.setParam(QStringLiteral("AKOMMUNEID"), kommuneId);
                q.execQuery();
                ids << v.PersonId;
            }
        }))
        return false;
    refreshPersons(ids);
    refreshPrognose(Skoler);
    UpdateSammentaelling();
    return true;
}

// Takes back the accepted school. The first wish and its department are listed as well, so that
// their forecasts are also reread.
void TfrmSkoleIndskrivning::FjernAccepteret()
{
    if (!OpretManglendeIndskrivninger())
        return;
    QList<QVariant> skoler;
    kaldForValgte(QStringLiteral("EXECUTE PROCEDURE INDSKRIVNING_FJERN_ACCEPTERET(:AID); "),
                  {QStringLiteral("ACCEPTERET_SKOLE_ID"), QStringLiteral("ONSKE1SKOLEID"),
                   QStringLiteral("ONSKE1AFDELINGSKOLEID")},
                  skoler);
}

void TfrmSkoleIndskrivning::OverfoerKommentar()
{
    if (!OpretManglendeIndskrivninger())
        return;
    QList<QVariant> skoler;
    // No school fields are passed, so the forecast is not reread.
    kaldForValgte(QStringLiteral("EXECUTE PROCEDURE INDSKRIVNING_ADD_KOMMENT_PERSON(:AID); "), {},
                  skoler);
}

// Resets the selected enrolments after a question.
void TfrmSkoleIndskrivning::NulstilIndskrivning()
{
    if (valgte().isEmpty())
        return;
    // Asked before missing enrolments are created, so answering no leaves the database untouched.
    if (Dialogs().ask(QString::fromUtf8("Funktionen fjerner skoleønske, SFO og "
                                        "børnehaveoplysninger.\r\n\r\nVil du fortsætte?"),
                      QStringLiteral("Nulstil indskrivning?"), dialogs::Buttons::YesNo,
                      dialogs::MessageKind::Question) != dialogs::Answer::Yes)
        return;
    if (!OpretManglendeIndskrivninger())
        return;
    QList<QVariant> skoler;
    // The accepted school and the three wished schools are noted, so that their forecasts are
    // reread after the reset.
    kaldForValgte(QStringLiteral("EXECUTE PROCEDURE INDSKRIVNING_DELETE(:AID, :AKOMMUNEID);"),
                  {QStringLiteral("ACCEPTERET_SKOLE_ID"), QStringLiteral("ONSKE1SKOLEID"),
                   QStringLiteral("ONSKE2SKOLEID"), QStringLiteral("ONSKE3SKOLEID")},
                  skoler);
}

// Excludes the selected children from this municipality's list for the school year. No enrolment
// has to be created first, because the exclusion goes by PERSON_ID.
void TfrmSkoleIndskrivning::FjernFraListe()
{
    const QList<Valgt> rows = valgte();
    if (rows.isEmpty())
        return;
    if (Dialogs().ask(QString::fromUtf8("Er du sikker på at du vil fjerne denne/disse personer fra "
                                        "din Etablering?\nHandlingen kan ikke fortrydes"),
                      QStringLiteral("Fjern person?"), dialogs::Buttons::YesNo,
                      dialogs::MessageKind::Question) != dialogs::Answer::Yes)
        return;
    QList<QVariant> skoler;
    QList<QVariant> fjernede;
    if (!skriv([&](QString &barn) {
            for (const Valgt &v : rows) {
                if (!locatePerson(v.PersonId))
                    continue;
                barn = v.Navn;
                // Must be read before the delete, after which the record is no longer there to
                // ask.
                skoler
                    << dsIndskrivning->fieldByName(QStringLiteral("ACCEPTERET_SKOLE_ID")).variant();
                // Runs indskrivningDelete, which is the exclusion procedure.
                dsIndskrivning->deleteRecord();
                fjernede << v.PersonId;
            }
        }))
        return;
    // The audit records are written after the commit, one per removed child, so a batch that
    // failed leaves none. Without a record from CreateAuditLog the child is passed over.
    for (const QVariant &pid : fjernede) {
        auto record = CreateAuditLog(QStringLiteral("Har eksluderet personid ") + pid.toString() +
                                     QStringLiteral(" for kommune ") + QString::number(kommuneId) +
                                     u',' + pcMain->tabText(0));
        if (!record)
            continue;
        record->AddField(QStringLiteral("person_id"), pid.toString());
        record->AddIntField(QStringLiteral("kommune_id"), kommuneId);
        record->AddIntField(QStringLiteral("brugerId"), Bruger().BrugerId);
        record->AddField(QStringLiteral("brugernavn"), Bruger().Navn);
        // Ownership moves to the repository here; the record must not be used afterwards.
        LogRepository.SendAuditLog(std::move(record));
    }
    refreshPrognose(skoler);
    UpdateSammentaelling();
}

// Establishes the selected children at their accepted schools. Unlike the other commands it does
// not use skriv: each child is tried separately, so one failure does not stop the rest.
void TfrmSkoleIndskrivning::EtablerValgte()
{
    const QList<int> selected = cxgIndskrivning->selectedSourceRows();
    if (selected.isEmpty())
        return;
    // A user without a school compares with municipality 0.
    const int egenAdmin = Bruger().Skole ? Bruger().Skole->AdminKommune : 0;
    QStringList fremmede;
    // Collects the children whose accepted school is in another municipality. A single one is
    // enough to stop the whole command, and the message names them with school and municipality.
    for (const int r : selected)
        if (ErFremmedKommune(felt(r, QStringLiteral("ID")),
                             felt(r, QStringLiteral("ACCEPTERET_SKOLE_EJERFORHOLD")),
                             felt(r, QStringLiteral("ACCEPTERET_ADMINKOMMUNEID")), egenAdmin))
            fremmede << felt(r, QStringLiteral("CPRNR")).toString() + QStringLiteral(": ") +
                            felt(r, QStringLiteral("FORNAVN")).toString() + u' ' +
                            felt(r, QStringLiteral("EFTERNAVN")).toString() +
                            QStringLiteral(", etableres i ") +
                            felt(r, QStringLiteral("ACCEPTERET_SKOLE_NAVN")).toString() +
                            QStringLiteral(", ") +
                            felt(r, QStringLiteral("ACCEPTERET_KOMMUNE_NAVN")).toString();
    // This opening is shared by the error for foreign municipalities and by the question that
    // follows if there are none.
    QString besked =
        QString::fromUtf8("Du er ved at etablere de markerde børn på deres accepterede skoler.");
    if (!fremmede.isEmpty()) {
        besked += QStringLiteral("\r\r") +
                  QString::fromUtf8("Følgende børn etableres i fremmed kommune: \r\n") +
                  fremmede.join(QStringLiteral("\r\n")) + QStringLiteral("\r\r") +
                  QString::fromUtf8("Du har valgt børn med accepteret skole i fremmede kommune. Du "
                                    "kan/må ikke etablerer børn på fremmede kommuner.");
        Dialogs().showMessage(besked, QStringLiteral("Etablering"), dialogs::MessageKind::Error);
        return;
    }
    besked += QStringLiteral("\r\r") + QString::fromUtf8("Ønsker du at forsætte ? ");
    if (Dialogs().ask(besked, QStringLiteral("Etablering"), dialogs::Buttons::YesNo,
                      dialogs::MessageKind::Question) != dialogs::Answer::Yes)
        return;

    const QList<Valgt> rows = valgte();
    std::unique_ptr<TFProgress> progress;
    // One or two children are done without a progress window.
    if (rows.size() >= 3) {
        progress = std::make_unique<TFProgress>(this);
        progress->SetMax(int(rows.size()) - 1);
        progress->SetNote(QStringLiteral("Etablerer elever..."));
        progress->show();
    }
    TIndskrivningUtil util(*database, *unitOfWork);
    QStringList fejl;
    QList<QVariant> ids;
    QList<QVariant> skoler;
    for (const Valgt &v : rows) {
        if (locatePerson(v.PersonId)) {
            const QVariant id = dsIndskrivning->fieldByName(QStringLiteral("ID")).variant();
            const QVariant skole =
                dsIndskrivning->fieldByName(QStringLiteral("ACCEPTERET_SKOLE_ID")).variant();
            const QVariant etableret =
                dsIndskrivning->fieldByName(QStringLiteral("ETABLERET")).variant();
            // Just children with an enrolment and an accepted school who are not yet established
            // are handled. ETABLERET counts as no when it is null or 0. The others are passed over
            // without a message.
            if (!id.isNull() && !skole.isNull() && (etableret.isNull() || etableret.toInt() == 0)) {
                try {
                    util.Etabler(id.toInt(), kommuneId, Bruger().Arbejdsdato);
                } catch (const std::exception &e) {
                    // The error is kept and shown with the others at the end, so that the loop can
                    // go on to the next child.
                    fejl << v.Navn + QStringLiteral(": ") + QString::fromUtf8(e.what());
                }
                skoler << skole;
            }
            ids << v.PersonId;
        }
        if (progress)
            progress->StepIt();
    }
    // The progress window is closed before the lists are reread and the errors are shown.
    progress.reset();
    refreshPersons(ids);
    refreshPrognose(skoler);
    UpdateSammentaelling();
    if (!fejl.isEmpty())
        Dialogs().showMessage(QString::fromUtf8("Følgende børn blev ikke etableret:\n") +
                                  fejl.join(u'\n'),
                              QStringLiteral("Etablering"), dialogs::MessageKind::Error);
}

// Reads the exclusions of this municipality and school year for the Support menu. The inner join
// leaves out an exclusion whose person does not exist.
QList<TfrmSkoleIndskrivning::TEkskluderet> TfrmSkoleIndskrivning::Ekskluderede() const
{
    db::Query q(
        database, database->defaultTransaction(),
        QStringLiteral("SELECT e.KOMMUNE_ID, e.SKOLEAR, e.PERSON_ID, p.FORNAVN, p.EFTERNAVN, "
                       "p.CPRNR FROM TINDSKRIVNING_EXCLUDE e INNER JOIN TPERSON p ON p.id = "
                       "e.person_id WHERE e.KOMMUNE_ID = :KOMMUNE_ID AND e.SKOLEAR = "
                       ":SKOLEAR ORDER BY e.SKOLEAR, p.FORNAVN, p.EFTERNAVN"));
    q.setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
    q.setParam(QStringLiteral("SKOLEAR"), skoleAar);
    q.execQuery();
    QList<TEkskluderet> list;
    for (; !q.eof(); q.next())
        list.append({q.fieldByName(QStringLiteral("PERSON_ID")).asInteger(),
                     QStringLiteral("%1 %2 (cpr: %3) for skolear %4")
                         .arg(q.fieldByName(QStringLiteral("FORNAVN")).asString(),
                              q.fieldByName(QStringLiteral("EFTERNAVN")).asString(),
                              q.fieldByName(QStringLiteral("CPRNR")).asString())
                         .arg(q.fieldByName(QStringLiteral("SKOLEAR")).asInteger())});
    return list;
}

// Takes away one exclusion for this municipality and school year. It does not read the list again,
// and an error goes on to the caller, which shows it.
void TfrmSkoleIndskrivning::FjernEksklusion(int PersonId)
{
    db::TransactionGuard guard(*database->defaultUpdateTransaction());
    db::Query q(database, database->defaultUpdateTransaction(),
                QStringLiteral("DELETE FROM TINDSKRIVNING_EXCLUDE e WHERE e.SKOLEAR = :SKOLEAR AND "
                               "e.PERSON_ID = :PERSON_ID AND e.KOMMUNE_ID = :KOMMUNE_ID;"));
    q.setParam(QStringLiteral("SKOLEAR"), skoleAar);
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
    q.execQuery();
    // The delete takes effect with this commit; an exception before it skips the commit.
    guard.commit();
}

void TfrmSkoleIndskrivning::VisPersonViaElevvindue()
{
    QStringList ids;
    // Uses person ids, so children without an enrolment can be shown too and none has to be
    // created.
    for (const Valgt &v : valgte())
        ids << QString::number(v.PersonId.toInt());
    if (!ids.isEmpty())
        ShowElever(this, &ids);
}

// Prints the selected children as labels or as a list.
void TfrmSkoleIndskrivning::UdskrivIndskrivninger(bool Etiketter)
{
    if (valgte().isEmpty() || !OpretManglendeIndskrivninger())
        return;
    QStringList ids;
    // The selection is copied again, because the call above may just have given some of the
    // children their ID.
    for (const Valgt &v : valgte())
        if (!v.Id.isNull())
            ids << QString::number(v.Id.toInt());
    if (ids.isEmpty())
        return;
    // The printout loads its objects into a unit of work of its own, apart from the window's. It
    // is declared first and so outlives the loader and the lists below.
    TUnitOfWork work(*database);
    TIndskrivningPopulator loader(*database, work);
    const QList<TIndskrivning *> list = loader.LoadByIds(kommuneId, ids, *cxgIndskrivning);
    loader.LoadKlasseHistorik(list, SchoolYearStartDate(skoleAar));
    // The schools are sorted before the enrolments get a pointer to the list. That list is local,
    // so it must stay in place and unchanged until printing is done.
    QList<Skole::TSkole *> skoler = TSkolePopulator(*database, work).LoadAll();
    TSkoleSortering::Sort(skoler, kommuneId);
    for (TIndskrivning *i : list)
        i->SetDistriktSkoleSource(&skoler);
    if (Etiketter)
        TIndskrivningUdskriftEtiket::CreateForList(this, list)->Print();
    else
        TIndskrivningUdskrift::CreateForList(this, list)->Print();
}

// Opens the letter merge by person id and, unlike UdskrivBrev, creates no enrolments first.
void TfrmSkoleIndskrivning::Brevflet()
{
    QStringList ids;
    for (const Valgt &v : valgte())
        ids << QString::number(v.PersonId.toInt());
    if (!ids.isEmpty())
        ShowBrevflet(this, ids);
}

// The flag chooses between a letter to the parents and one to the pupil. Missing enrolments are
// created first, although the letters themselves are called up by person id.
void TfrmSkoleIndskrivning::UdskrivBrev(bool TilForaeldre)
{
    if (valgte().isEmpty() || !OpretManglendeIndskrivninger())
        return;
    QStringList ids;
    for (const Valgt &v : valgte())
        ids << QString::number(v.PersonId.toInt());
    ShowUdskrivHold(this, ids, TilForaeldre);
}

// Called by the forecast model when a number of classes has been typed. Checks the text, writes it
// in a transaction of its own and returns whether it was stored. A rejected text starts no
// transaction.
bool TfrmSkoleIndskrivning::SetAntalKlasser(int PrognoseRow, const QString &Text)
{
    const std::optional<int> antal = AntalKlasserFraTekst(Text);
    if (!antal) {
        Dialogs().showMessage(QStringLiteral("Antal klasser skal være et helt tal fra 0 til 99."),
                              QStringLiteral("Etablering"), dialogs::MessageKind::Error);
        return false;
    }
    db::Transaction *tr = database->defaultUpdateTransaction();
    db::TransactionGuard guard(*tr);
    // Edit works on the current record, so the edited row must be made current first.
    dsPrognose->setRecNo(PrognoseRow);
    dsPrognose->edit();
    try {
        dsPrognose->setFieldValue(QStringLiteral("ANTAL_KLASSER"), *antal);
        dsPrognose->post();
    } catch (...) {
        // Leaves edit state before the error goes on; otherwise the data set would still be in the
        // middle of an edit at the next change.
        dsPrognose->cancel();
        throw;
    }
    guard.commit();
    // The class quotients are calculated by the procedure, so the row is read again once the new
    // number is committed.
    dsPrognose->refreshRecord();
    return true;
}

// Runs the enrolment wizard, starting from Cpr or from an empty number for a child yet to be
// found.
void TfrmSkoleIndskrivning::VisIndskrivningsguide(const QString &Cpr)
{
    // Selected children get an enrolment and a type before the wizard opens. These writes are
    // already committed, so cancelling the wizard does not undo them.
    if (!valgte().isEmpty()) {
        if (!OpretManglendeIndskrivninger())
            return;
        MarkSelectedAsClientType();
    }
    // The wizard works in its own unit of work. It is declared before the guide and therefore
    // destroyed after it, as is the list of schools.
    TUnitOfWork guideUnitOfWork(*database);
    QList<Skole::TSkole *> skoler = TSkolePopulator(*database, guideUnitOfWork).LoadAll();
    TSkoleSortering::Sort(skoler, kommuneId);
    auto guide = TSkoleIndskrivningsguide::CreateGuide(this, skoler, guideUnitOfWork, workDate,
                                                       kommuneId, *database);
    guide->SetStartCpr(Cpr);
    if (shell::runModal(*guide) != QDialog::Accepted)
        return;
    // The wizard opened the enrolment (or kept it closed for a special offer) and may have
    // enrolled a child the list did not show: read the list again and go to the child.
    shell::BusyCursor busy;
    LoadIndskrivninger();
    LoadPrognose(workDate);
    // Goes by the CPR number the wizard ended with, which may differ from the one it started with.
    // If the child is not in the list for the chosen birth interval, no row is looked up.
    if (dsIndskrivning->locate(QStringLiteral("CPRNR"), guide->SlutCpr()))
        cxgIndskrivning->locateId(
            dsIndskrivning->fieldByName(QStringLiteral("PERSON_ID")).variant());
    UpdateSammentaelling();
    UpdateActions();
}

// Accepts the selected children at a school picked in a dialog and opens their enrolments as well.
void TfrmSkoleIndskrivning::AccepterAndenSkole()
{
    if (valgte().isEmpty() || !OpretManglendeIndskrivninger())
        return;
    TSkoleIndskrivningMasseaendringForm valg(this, kommuneId, false, *database);
    if (shell::runModal(valg) != QDialog::Accepted)
        return;
    const int skoleId = valg.ValgtSkoleId();
    // An id of 0 or less means that no school was chosen, and nothing is changed.
    if (skoleId <= 0)
        return;
    // Runs in its own transaction before the school is written, so the enrolments stay open even
    // if the next step fails.
    SetStartetForSelected(true);
    QList<QVariant> ids;
    // Starts with the new school; the loop adds the schools accepted until now, so the forecasts
    // on both sides are reread.
    QList<QVariant> skoler{skoleId};
    // Copied after the enrolments were created and opened, so that the rows are as they stand now.
    const QList<Valgt> rows = valgte();
    const bool ok = skriv([&](QString &barn) {
        for (const Valgt &v : rows) {
            if (!locatePerson(v.PersonId))
                continue;
            barn = v.Navn;
            skoler << dsIndskrivning->fieldByName(QStringLiteral("ACCEPTERET_SKOLE_ID")).variant();
            editAndPost(v.PersonId, [skoleId](db::DataSet &ds) {
                ds.setFieldValue(QStringLiteral("ACCEPTERET_SKOLE_ID"), skoleId);
            });
            ids << v.PersonId;
        }
    });
    if (!ok)
        return;
    refreshPersons(ids);
    refreshPrognose(skoler);
    UpdateSammentaelling();
}

// Opens the window for the user's work date and municipality, or municipality 0 for a user without
// a school. The data is loaded before the window is shown. When the modal run ends, the pointer
// destroys the window, which then stores the settings and gives the status bar back.
void ShowSkoleIndskrivning(QWidget *Owner)
{
    TBruger &b = Bruger();
    auto w = TfrmSkoleIndskrivning::CreateForMunicipality(
        Owner, b.Arbejdsdato, b.Skole ? b.Skole->KommuneId : 0, DM().pFIBDatabase);
    w->Open();
    shell::runModal(*w);
}
