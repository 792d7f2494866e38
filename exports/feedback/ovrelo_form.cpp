/*
 * A three-page wizard that fetches feedback records from a web service and writes the ticked ones
 * into the pupils' school history. The buttons only move the tab index; the tab change then sets
 * up the buttons and starts the work of the page entered. Entering the data page saves the
 * settings and fills an in-memory table, whose current row decides which pupil's history the
 * second grid shows. The last page counts the ticked records and imports them in one write
 * transaction, with a savepoint around each pupil. While that loop runs it lets events through, so
 * that the cancel button can raise a flag which the loop reads.
 */
#include "exports/feedback/ovrelo_form.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "exports/feedback/feedback_rules.h"
#include "exports/feedback/kodeord_beskyttelse.h"
#include "exports/feedback/skole_historik_util.h"
#include "exports/feedback/tilbagemelding.h"
#include "exports/import_wizard.h"
#include "shell/busy_cursor.h"
#include "shell/date_dialogs.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// These are tab indexes, so they must follow the order in which the constructor adds the pages.
enum { ovreloIntro = 0, ovreloData = 1, ovreloUdfor = 2 };

// Each pupil is written whole or not at all.
const char *const ovreloSavepoint = "SAVEPOINT TILBAGEMELDING_ELEV";
// Rolling back to a savepoint undoes the work after it but leaves the savepoint standing, so a
// release must follow before the name is used for the next pupil.
const char *const ovreloRollbackToSavepoint = "ROLLBACK TO SAVEPOINT TILBAGEMELDING_ELEV";
const char *const ovreloReleaseSavepoint = "RELEASE SAVEPOINT TILBAGEMELDING_ELEV ONLY";

// Invalid records are drawn red, and their "Valgt" cannot be ticked.
class TTilbagemeldingModel : public memtable::MemTableModel
{
public:
    using memtable::MemTableModel::MemTableModel;

    // Only the text colour is overridden; the other roles, and valid rows, get the base model's
    // answer.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid() && !valid(index.row()))
            return QColor(Qt::red);
        return memtable::MemTableModel::data(index, role);
    }
    // Only the CHECKED column is locked on an invalid row; its other columns keep the flags of the
    // base model.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = memtable::MemTableModel::flags(index);
        if (index.isValid() && isChecked(index.column()) && !valid(index.row()))
            f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return f;
    }
    // The flags only steer what the view offers, so a write that reaches the model directly is
    // refused here as well.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (index.isValid() && isChecked(index.column()) && !valid(index.row()))
            return false;
        return memtable::MemTableModel::setData(index, value, role);
    }

private:
    // Without a table a row counts as invalid, which leaves it red and locked.
    bool valid(int row) const
    {
        const memtable::MemTable *t = table();
        return t && t->value(row, t->fieldIndex(QStringLiteral("Valid"))).toBool();
    }
    // The column is recognised by its field name and not by its position, so reordering the grid's
    // columns does not move the lock.
    bool isChecked(int column) const
    {
        const memtable::MemTable *t = table();
        return t && t->fieldName(column).compare(u"CHECKED", Qt::CaseInsensitive) == 0;
    }
};

// The pupil's current line in bold.
class TOvreloHistorikModel : public db::DataSetModel
{
public:
    using db::DataSetModel::DataSetModel;

    // AKTUEL is looked up in the row being drawn, so the whole line turns bold whichever column is
    // asked for. The data set is tested first because the model may be asked while it has none.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::FontRole && index.isValid() && dataSet() &&
            dataSet()
                    ->value(index.row(), dataSet()->fieldIndex(QStringLiteral("AKTUEL")))
                    .toInt() == 1) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return db::DataSetModel::data(index, role);
    }
};

QAction *ovreloAction(QMenu *Menu, const QString &Text, const char *Name)
{
    QAction *action = Menu->addAction(Text);
    action->setObjectName(QLatin1String(Name));
    return action;
}

// Used for the savepoint statements, which take no parameters. The query is tied to the given
// transaction, since a savepoint only covers work done in the transaction it was set in.
void ovreloExec(db::Transaction &Transaction, const char *Sql)
{
    db::Query q(Transaction.database(), &Transaction, QLatin1String(Sql));
    q.execQuery();
}

} // namespace

// Builds the data sets first, then the pages, then the connections, and lets FormCreate put the
// finished window in its starting state. The history reads through the data module's shared read
// transaction, while the import gets a transaction object of its own on the same database.
TOvreloForm::TOvreloForm(QWidget *Owner)
    : TBaseForm(Owner)
    , tjenesteNavn(TilbagemeldingTjenesteNavn())
    , dsTilbagemelding(std::make_unique<memtable::MemTable>(true))
    , dsHistorik(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , write(std::make_unique<db::Transaction>(DM().pFIBDatabase))
{
    setObjectName(QStringLiteral("OvreloForm"));
    setWindowTitle(tjenesteNavn);
    dsTilbagemelding->setObjectName(QStringLiteral("dsTilbagemelding"));
    // The fields have to be defined before the table is opened, and the grid and the import later
    // find them by these names.
    OpretTilbagemeldingFelter(*dsTilbagemelding);
    dsTilbagemelding->open();
    dsHistorik->setObjectName(QStringLiteral("dsHistorik"));
    // The three parameters are filled in by VisHistorik, which reopens the query for each pupil
    // shown.
    dsHistorik->setSelectSQL(QStringLiteral(
        "SELECT ID, HOLDID , ELEVID, FRA_DATO , TIL_DATO , SKOLEAR , KLASSETRIN , "
        "ELEVKLASSETRIN, KLASSETYPEID, KLASSESUBTYPEID, STANDARDKLASSE, AKTUEL, BESKRIVELSE, "
        "SPECIAL_TIMER, ZOPBRUGER, HAR_PERSONLIGT_TRIN, SKOLEID, SKOLEARID, FOEDDTO FROM "
        "SP_ELEV_HISTORIK(:ELEVID, :SKOLEARID, :WORKDATE);"));

    pcClient = new QTabWidget(this);
    pcClient->setObjectName(QStringLiteral("pcClient"));

    // Intro
    tsIntro = new QWidget(pcClient);
    tsIntro->setObjectName(QStringLiteral("tsIntro"));
    auto *intro = new QVBoxLayout(tsIntro);
    auto *periode = new QGroupBox(QStringLiteral("Periode"), tsIntro);
    auto *periodeLayout = new QFormLayout(periode);
    edtPeriodeFra = new shell::DateEdit(periode);
    edtPeriodeFra->setObjectName(QStringLiteral("edtPeriodeFra"));
    edtPeriodeTil = new shell::DateEdit(periode);
    edtPeriodeTil->setObjectName(QStringLiteral("edtPeriodeTil"));
    periodeLayout->addRow(QStringLiteral("Fra:"), edtPeriodeFra);
    periodeLayout->addRow(QStringLiteral("Til:"), edtPeriodeTil);
    auto *login = new QGroupBox(QStringLiteral("UVData Loginoplysninger"), tsIntro);
    auto *loginLayout = new QFormLayout(login);
    edtBrugernavn = new QLineEdit(login);
    edtBrugernavn->setObjectName(QStringLiteral("edtBrugernavn"));
    edtKodeord = new QLineEdit(login);
    edtKodeord->setObjectName(QStringLiteral("edtKodeord"));
    edtKodeord->setEchoMode(QLineEdit::Password);
    loginLayout->addRow(QStringLiteral("Brugernavn:"), edtBrugernavn);
    loginLayout->addRow(QStringLiteral("Kodeord:"), edtKodeord);
    auto *filter = new QGroupBox(QStringLiteral("Filter"), tsIntro);
    auto *filterLayout = new QVBoxLayout(filter);
    rbUbehandlede = new QRadioButton(QStringLiteral("Hent kun ubehandlede"), filter);
    rbUbehandlede->setObjectName(QStringLiteral("rbUbehandlede"));
    rbUbehandlede->setChecked(true);
    rbBehandlede = new QRadioButton(QStringLiteral("Hent kun behandlede"), filter);
    rbBehandlede->setObjectName(QStringLiteral("rbBehandlede"));
    filterLayout->addWidget(rbUbehandlede);
    filterLayout->addWidget(rbBehandlede);
    cbMarkerSomBehandlet =
        new QCheckBox(QStringLiteral("Marker som behandlet ved klik på \"Næste\""), tsIntro);
    cbMarkerSomBehandlet->setObjectName(QStringLiteral("cbMarkerSomBehandlet"));
    intro->addWidget(periode);
    intro->addWidget(login);
    intro->addWidget(filter);
    intro->addWidget(cbMarkerSomBehandlet);
    intro->addStretch(1);
    pcClient->addTab(tsIntro, QStringLiteral("Intro"));

    // Data
    tsData = new QWidget(pcClient);
    tsData->setObjectName(QStringLiteral("tsData"));
    auto *data = new QVBoxLayout(tsData);
    auto *grids = new QHBoxLayout;
    grdTilbagemelding = new grid::GridView(tsData);
    grdTilbagemelding->setObjectName(QStringLiteral("grdTilbagemelding"));
    // "Vælg markerede" and the two date commands work on the selected rows, so more than one must
    // be selectable.
    grdTilbagemelding->setMultiSelect(true);
    tilbagemeldingModel = std::make_unique<TTilbagemeldingModel>(dsTilbagemelding.get());
    grdTilbagemelding->setSourceModel(tilbagemeldingModel.get());
    const QString dato = QStringLiteral("dd-MM-yyyy");
    QList<grid::Column> columns = {
        {QStringLiteral("CHECKED"), QStringLiteral("Valgt")},
        {QStringLiteral("SLET_FREMTIDIG_HISTORIK"), QStringLiteral("Slet fremt. hist.")},
        {QStringLiteral("Skolekode"), QStringLiteral("Skolekode")},
        {QStringLiteral("Skolenavn"), QStringLiteral("Skolenavn")},
        {QStringLiteral("Klasse"), QStringLiteral("Klasse")},
        {QStringLiteral("Klassetrin"), QStringLiteral("Trin")},
        {QStringLiteral("Fradato"), QStringLiteral("Fra dato"), dato},
        {QStringLiteral("Tildato"), QStringLiteral("Til dato"), dato},
        {QStringLiteral("Cprnr"), QStringLiteral("Cprnr")},
        {QStringLiteral("Fornavn"), QStringLiteral("Fornavn")},
        {QStringLiteral("Efternavn"), QStringLiteral("Efternavn")}};
    // The indexes refer to the list above: 0 and 1 are the two tick columns, 6 and 7 Fradato and
    // Tildato. Inserting a column before them means moving these numbers too.
    columns[0].checkBox = true;
    columns[1].checkBox = true;
    columns[6].editable = true;
    columns[7].editable = true;
    grdTilbagemelding->setColumns(columns);
    pmTilbagemelding = new QMenu(this);
    pmTilbagemelding->setObjectName(QStringLiteral("pmTilbagemelding"));
    mniVaelgmarkerede =
        ovreloAction(pmTilbagemelding, QStringLiteral("Vælg markerede"), "mniVaelgmarkerede");
    mnuAlle = ovreloAction(pmTilbagemelding, QStringLiteral("Vælg alle"), "mnuAlle");
    mnuIngen = ovreloAction(pmTilbagemelding, QStringLiteral("Vælg ingen"), "mnuIngen");
    pmTilbagemelding->addSeparator();
    mniSetFradato =
        ovreloAction(pmTilbagemelding, QStringLiteral("Sæt fradato..."), "mniSetFradato");
    mniSetTildato =
        ovreloAction(pmTilbagemelding, QStringLiteral("Sæt tildato..."), "mniSetTildato");
    grdTilbagemelding->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        grdTilbagemelding, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &At) { pmTilbagemelding->popup(grdTilbagemelding->mapToGlobal(At)); });
    cxgHistorik = new grid::GridView(tsData);
    cxgHistorik->setObjectName(QStringLiteral("cxgHistorik"));
    historikModel = std::make_unique<TOvreloHistorikModel>(dsHistorik.get());
    cxgHistorik->setSourceModel(historikModel.get());
    cxgHistorik->setColumns({{QStringLiteral("ELEVKLASSETRIN"), QStringLiteral("Trin")},
                             {QStringLiteral("SKOLEAR"), QStringLiteral("År")},
                             {QStringLiteral("FRA_DATO"), QStringLiteral("Fra"), dato},
                             {QStringLiteral("TIL_DATO"), QStringLiteral("Til"), dato},
                             {QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse")}});
    // The history is there for comparison only; changes to it come from the import.
    cxgHistorik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grids->addWidget(grdTilbagemelding, 3);
    grids->addWidget(cxgHistorik, 2);
    auto *choose = new QHBoxLayout;
    btnVaelgAlle = ImportKnap(tsData, QStringLiteral("Vælg alle"), "btnVaelgAlle");
    btnVaelgIngen = ImportKnap(tsData, QStringLiteral("Vælg ingen"), "btnVaelgIngen");
    choose->addWidget(btnVaelgAlle);
    choose->addWidget(btnVaelgIngen);
    choose->addStretch(1);
    data->addLayout(grids, 1);
    data->addLayout(choose);
    pcClient->addTab(tsData, QStringLiteral("Data"));

    // Udfør
    const UdforSide udfor = OpretUdforSide(pcClient);
    tsUdfor = udfor.side;
    lblOpsummering = udfor.opsummering;
    lblArbejder = udfor.arbejder;
    pbProgress = udfor.progress;
    pcClient->addTab(tsUdfor, QStringLiteral("Udfør"));

    btnAnnuller = ImportKnap(this, QStringLiteral("Annuller"), "btnAnnuller");
    btnForrige = ImportKnap(this, QStringLiteral("< &Forrige"), "btnForrige");
    btnNaeste = ImportKnap(this, QStringLiteral("&Næste >"), "btnNaeste");
    // Enter then moves the wizard forward from the first two pages.
    btnNaeste->setDefault(true);
    btnUdfor = ImportKnap(this, QStringLiteral("&Udfør"), "btnUdfor");
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnAnnuller);
    bar->addStretch(1);
    bar->addWidget(btnForrige);
    bar->addWidget(btnNaeste);
    bar->addWidget(btnUdfor);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pcClient, 1);
    outer->addLayout(bar);
    resize(1000, 600);

    // Connected only now, because adding the first tab and checking the radio button above already
    // send signals, and the handlers need the buttons and models to exist. FormCreate makes up for
    // those missed signals.
    connect(edtBrugernavn, &QLineEdit::textChanged, this, [this] { IntroFormValidate(); });
    connect(edtKodeord, &QLineEdit::textChanged, this, [this] { IntroFormValidate(); });
    connect(rbUbehandlede, &QRadioButton::toggled, this, [this] { FilterRadioClick(); });
    connect(btnNaeste, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnNaesteClick(); }); });
    connect(btnForrige, &QPushButton::clicked, this, [this] { btnForrigeClick(); });
    connect(btnAnnuller, &QPushButton::clicked, this, [this] { btnAnnullerClick(); });
    connect(btnUdfor, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUdforClick(); }); });
    connect(pcClient, &QTabWidget::currentChanged, this,
            [this] { shell::showErrorsOf([this] { pcClientChange(); }); });
    // Moving in the feedback grid is what drives the history grid; HentData switches this off
    // while it fills the table.
    connect(grdTilbagemelding, &grid::GridView::currentSourceRowChanged, this,
            [this] { shell::showErrorsOf([this] { dsTilbagemeldingAfterScroll(); }); });
    connect(btnVaelgAlle, &QPushButton::clicked, this, [this] { mnuAlleClick(); });
    connect(btnVaelgIngen, &QPushButton::clicked, this, [this] { mnuIngenClick(); });
    connect(mniVaelgmarkerede, &QAction::triggered, this, [this] { mniVaelgmarkeredeClick(); });
    connect(mnuAlle, &QAction::triggered, this, [this] { mnuAlleClick(); });
    connect(mnuIngen, &QAction::triggered, this, [this] { mnuIngenClick(); });
    connect(mniSetFradato, &QAction::triggered, this, [this] { mniSetFradatoClick(); });
    connect(mniSetTildato, &QAction::triggered, this, [this] { mniSetTildatoClick(); });

    FormCreate();
}

TOvreloForm::~TOvreloForm()
{
    // The grids go before the models they show.
    delete grdTilbagemelding;
    // Deleting a child widget also removes it from its parent, so Qt does not delete it again. The
    // models and data sets are members and are released after this body.
    delete cxgHistorik;
}

// The tab bar is hidden so that pages change only through the buttons. The first page is already
// current here, so setting the index sends no change signal, and pcClientChange has to be called
// directly.
void TOvreloForm::FormCreate()
{
    pcClient->tabBar()->hide();
    pcClient->setCurrentIndex(ovreloIntro);
    IndlaesIndstillinger();
    FilterRadioClick();
    pcClientChange();
}

// Saved values win over the defaults. With no school year on the user, the year comes from the
// work date: 15 March 2024 gives 2023, hence a default period of 1 August 2023 to 31 July 2024.
void TOvreloForm::IndlaesIndstillinger()
{
    const int skoleaar =
        Bruger().Skoleaar != 0 ? Bruger().Skoleaar : SkoleaarAfFradato(Bruger().Arbejdsdato);
    TDM &dm = DM();
    edtPeriodeFra->setValue(
        dm.GetSchoolSettingDate(QStringLiteral("Ovrelo_FraDato"), StandardFraDato(skoleaar)));
    edtPeriodeTil->setValue(
        dm.GetSchoolSettingDate(QStringLiteral("Ovrelo_TilDato"), StandardTilDato(skoleaar)));
    edtBrugernavn->setText(dm.GetSchoolSetting(QStringLiteral("Ovrelo_Brugernavn")));
    // A password that cannot be opened under this user's key comes back empty, which keeps "Næste"
    // disabled until one is typed.
    edtKodeord->setText(AabnKodeord(dm.GetSchoolSetting(QStringLiteral("Ovrelo_Kodeord"))));
    IntroFormValidate();
}

void TOvreloForm::GemIndstillinger()
{
    TDM &dm = DM();
    dm.SetSchoolSettingDate(QStringLiteral("Ovrelo_FraDato"), edtPeriodeFra->value());
    dm.SetSchoolSettingDate(QStringLiteral("Ovrelo_TilDato"), edtPeriodeTil->value());
    dm.SetSchoolSetting(QStringLiteral("Ovrelo_Brugernavn"), edtBrugernavn->text());
    // The password goes last because enciphering it can throw; the period and user name have been
    // handed over by then.
    dm.SetSchoolSetting(QStringLiteral("Ovrelo_Kodeord"), BeskytKodeord(edtKodeord->text()));
}

// Only the first page depends on the login fields. The page test keeps a text change from touching
// the button's state on the others.
void TOvreloForm::IntroFormValidate()
{
    if (pcClient->currentIndex() == ovreloIntro)
        btnNaeste->setEnabled(!edtBrugernavn->text().isEmpty() && !edtKodeord->text().isEmpty());
}

// Marking as processed makes sense only for unprocessed records. Disabling alone would keep the
// tick, and HentData reads the tick, so it is cleared as well.
void TOvreloForm::FilterRadioClick()
{
    cbMarkerSomBehandlet->setEnabled(rbUbehandlede->isChecked());
    if (!cbMarkerSomBehandlet->isEnabled())
        cbMarkerSomBehandlet->setChecked(false);
}

// The index change sends currentChanged, and pcClientChange does the rest before this call
// returns. The bound keeps the index within the three pages.
void TOvreloForm::btnNaesteClick()
{
    if (pcClient->currentIndex() < ovreloUdfor)
        pcClient->setCurrentIndex(pcClient->currentIndex() + 1);
}

void TOvreloForm::btnForrigeClick()
{
    if (pcClient->currentIndex() > ovreloIntro)
        pcClient->setCurrentIndex(pcClient->currentIndex() - 1);
}

void TOvreloForm::btnAnnullerClick()
{
    // During the import the button stops it; the import then rolls back.
    if (importerer) {
        // Only the flag is set: this runs inside the event processing of Indlaes, which must get
        // control back to end its loop and its transaction.
        annulleret = true;
        return;
    }
    reject();
}

void TOvreloForm::pcClientChange()
{
    const int page = pcClient->currentIndex();
    btnNaeste->setVisible(page != ovreloUdfor);
    btnForrige->setVisible(page != ovreloIntro);
    btnUdfor->setVisible(page == ovreloUdfor);
    // Enabled first, since the login check may have disabled it earlier; on the intro page that
    // check then decides again.
    btnNaeste->setEnabled(true);
    if (page == ovreloIntro)
        IntroFormValidate();
    else if (page == ovreloData)
        tsDataShow();
    else
        tsUdforShow();
}

// Runs on every entry to the page, from either side, so the records are always those of the
// current login, period and filter. Saving comes first, so the settings are kept even when the
// fetch fails.
void TOvreloForm::tsDataShow()
{
    GemIndstillinger();
    HentData();
}

// Empties both data sets, fetches into the table and then shows the first record with its history.
// If the fetch throws, the table is not shown further and the history stays closed.
void TOvreloForm::HentData()
{
    shell::BusyCursor cursor;
    // Emptying and filling the table can move the grid's current row; the flag keeps each such
    // move from querying a history.
    kontrollerSlaaetFra = true;
    // Clears the flag on an exception too; otherwise the history would stop following the grid for
    // the rest of the window's life.
    struct Restore
    {
        bool &flag;
        ~Restore() { flag = false; }
    } restore{kontrollerSlaaetFra};
    dsTilbagemelding->emptyTable();
    dsHistorik->close();
    TUVData_Ovrelo_WStoDS request;
    request.FraDato = edtPeriodeFra->value();
    request.TilDato = edtPeriodeTil->value();
    request.Brugernavn = edtBrugernavn->text();
    request.Kodeord = edtKodeord->text();
    request.Behandlingstype = rbBehandlede->isChecked() ? TUVData_Ovrelo_WStoDS::Behandlede
                                                        : TUVData_Ovrelo_WStoDS::Ubehandlede;
    // 1 asks for the fetched records to be marked as processed, 0 leaves them as they are.
    // FilterRadioClick ensures it is 0 when processed records are fetched.
    request.Handling = cbMarkerSomBehandlet->isChecked() ? 1 : 0;
    request.HentTilbagemeldinger(*dsTilbagemelding);
    // Once set it stays set through later fetches, because rolling back the import does not take
    // back a marking made by an earlier one. It is reached only when the fetch did not throw.
    markeretVedHentning = markeretVedHentning || request.Handling == 1;
    // Cleared before the scope ends, or the call to dsTilbagemeldingAfterScroll below would return
    // at once.
    kontrollerSlaaetFra = false;
    if (!dsTilbagemelding->isEmpty())
        grdTilbagemelding->setCurrentSourceRow(0);
    // Called directly as well, because an empty table gives no row change.
    dsTilbagemeldingAfterScroll();
}

// Makes the grid's row the table's current record, which is the one VisHistorik reads. The range
// check leaves the record alone when the grid has no row or one the table no longer holds.
void TOvreloForm::dsTilbagemeldingAfterScroll()
{
    if (kontrollerSlaaetFra)
        return;
    const int row = grdTilbagemelding->currentSourceRow();
    if (row >= 0 && row < dsTilbagemelding->recordCount())
        dsTilbagemelding->setRecNo(row);
    VisHistorik();
}

void TOvreloForm::VisHistorik()
{
    // Closing first clears the old pupil's lines, also when there is no record to show next.
    dsHistorik->close();
    if (dsTilbagemelding->isEmpty())
        return;
    dsHistorik->setParam(QStringLiteral("ELEVID"),
                         dsTilbagemelding->fieldValue(QStringLiteral("PersonId")));
    dsHistorik->setParam(QStringLiteral("SKOLEARID"), Bruger().SkoleaarId);
    dsHistorik->setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    // The read transaction may have ended since the last pupil, and the query needs a running one
    // to open.
    DM().pFIBTransactionRead.startIfNeeded();
    dsHistorik->open();
}

// Sets or clears the tick in the selected rows or, with KunMarkerede false, in all rows by passing
// an empty list.
void TOvreloForm::SaetValgt(bool KunMarkerede, int Value)
{
    QList<int> rows;
    if (KunMarkerede) {
        rows = grdTilbagemelding->selectedSourceRows();
        // An empty list stands for all rows in the call below, so "Vælg markerede" without a
        // selection has to stop here.
        if (rows.isEmpty())
            return;
    }
    SaetValgtIRaekker(*dsTilbagemelding, rows, Value);
}

void TOvreloForm::mniVaelgmarkeredeClick()
{
    SaetValgt(true, 1);
}

void TOvreloForm::mnuAlleClick()
{
    SaetValgt(false, 1);
}

void TOvreloForm::mnuIngenClick()
{
    SaetValgt(false, 0);
}

// Writes one chosen date into the named field of each selected record. Cancelling the date dialog
// gives an invalid date and changes nothing.
void TOvreloForm::SaetDato(const QString &Field)
{
    const QList<int> rows = grdTilbagemelding->selectedSourceRows();
    if (rows.isEmpty())
        return;
    const QDate date = TfrmVaelgDato::Execute(this, QDate());
    if (!date.isValid())
        return;
    for (const int row : rows) {
        // Editing works on the table's current record, so each row is made current and posted
        // before the next.
        dsTilbagemelding->setRecNo(row);
        dsTilbagemelding->edit();
        dsTilbagemelding->setFieldValue(Field, date);
        dsTilbagemelding->post();
    }
}

void TOvreloForm::mniSetFradatoClick()
{
    SaetDato(QStringLiteral("Fradato"));
}

void TOvreloForm::mniSetTildatoClick()
{
    SaetDato(QStringLiteral("Tildato"));
}

// The bar's maximum is the number of ticked records, and Indlaes moves it one step for each one it
// handles, whether or not it succeeds: 12 ticked means a range of 0 to 12.
void TOvreloForm::tsUdforShow()
{
    const int antal = AntalValgte(*dsTilbagemelding);
    lblOpsummering->setText(OpsummeringTekst(antal, tjenesteNavn));
    pbProgress->setMaximum(antal);
}

// Locks the window, runs the import and closes with accept only when it finished without error or
// cancellation. Otherwise the window stays open so the user can change something and try again.
void TOvreloForm::btnUdforClick()
{
    // The destructor unlocks the window on each way out, including an exception from Indlaes.
    struct Restore
    {
        TOvreloForm &w;
        ~Restore()
        {
            w.importerer = false;
            w.btnUdfor->setEnabled(true);
            w.btnForrige->setEnabled(true);
            w.lblArbejder->hide();
            w.pbProgress->hide();
            w.grdTilbagemelding->setEnabled(true);
        }
    };
    // Events are processed during the import, so the grid, "Udfør" and "Forrige" are disabled;
    // otherwise the table could change under the loop or a second import could start. "Annuller"
    // stays enabled.
    grdTilbagemelding->setEnabled(false);
    pbProgress->setValue(0);
    pbProgress->show();
    lblArbejder->show();
    btnUdfor->setEnabled(false);
    btnForrige->setEnabled(false);
    annulleret = false;
    importerer = true;
    Restore restore{*this};
    shell::BusyCursor cursor;
    Indlaes();
    if (annulleret) {
        // The rollback only reaches the local database, so the user is told that the service still
        // holds the records as processed.
        if (markeretVedHentning)
            Dialogs().information(AnnulleretMarkeretTekst(tjenesteNavn));
        return;
    }
    accept();
}

// Imports the ticked, valid records. A pupil that fails is undone alone and noted, the others go
// on; a cancellation or an error outside a pupil's own steps undoes the whole import.
void TOvreloForm::Indlaes()
{
    QStringList fejl;
    memtable::MemTable &t = *dsTilbagemelding;
    // Reads by row number, so the loop does not move the table's current record and the grid's
    // history stays put.
    const auto value = [&t](int row, const char *field) {
        return t.value(row, t.fieldIndex(QLatin1String(field)));
    };
    // A write transaction of the wizard's own: the central error handler rolls back the shared
    // one on any database error, which would take the pupils before the failing one with it.
    db::TransactionGuard guard(*write);
    try {
        for (int row = 0; row < t.recordCount() && !annulleret; ++row) {
            // Valid is tested again here and not left to the grid's lock on the tick.
            if (value(row, "CHECKED").toInt() == 1 && value(row, "Valid").toBool()) {
                ovreloExec(*write, ovreloSavepoint);
                try {
                    IndlaesElev(value(row, "PersonId").toInt(), value(row, "SkoleId").toInt(),
                                value(row, "SLET_FREMTIDIG_HISTORIK").toInt() == 1,
                                value(row, "Tildato"), value(row, "Fradato").toDate(),
                                value(row, "Klassetrin"), value(row, "Klasse").toString());
                    ovreloExec(*write, ovreloReleaseSavepoint);
                } catch (const std::exception &) {
                    // If one of these statements throws, the error passes to the outer handler and
                    // the whole transaction is rolled back, since the pupil's state is then
                    // unknown.
                    ovreloExec(*write, ovreloRollbackToSavepoint);
                    ovreloExec(*write, ovreloReleaseSavepoint);
                    fejl << value(row, "Cprnr").toString();
                }
                // Counted for failures too, so the bar still reaches its end.
                pbProgress->setValue(pbProgress->value() + 1);
            }
            // Repaints the progress bar and delivers a click on "Annuller". It runs between
            // pupils, after the savepoint is released, so a cancellation never stops one halfway.
            QApplication::processEvents();
        }
        if (write->active()) {
            // A cancellation discards the pupils already released from their savepoints as well,
            // because releasing one does not commit it.
            if (annulleret)
                write->rollback();
            else
                guard.commit();
        }
    } catch (...) {
        if (write->active())
            write->rollback();
        throw;
    }
    // Thrown after the commit: of 5 ticked pupils with 2 failing, 3 are stored and the message
    // lists the 2 CPR numbers. After a cancellation nothing was stored, so the list is left out.
    if (!fejl.isEmpty() && !annulleret)
        throw std::runtime_error(IkkeIndlaesteTekst(fejl).toStdString());
}

// Finds the school year, then the class in it, then adds the history line and sets its class
// level; each step needs the id from the one before. An exception from any of them makes Indlaes
// undo this pupil.
void TOvreloForm::IndlaesElev(int PersonId, int SkoleId, bool SletFremtidig,
                              const QVariant &Tildato, const QDate &Fradato,
                              const QVariant &Klassetrin, const QString &Klasse)
{
    // Given the import's write transaction, so that its changes fall under the savepoint set for
    // this pupil.
    TSkoleHistorikUtil util(DM().pFIBDatabase, *write);
    const int skoleaarId = util.FindSkoleaarId(SkoleId, SkoleaarAfFradato(Fradato));
    // Without a class name the school year's standard class is used. "7.B" from 1 August 2024 is
    // looked up in school year 2024 with track "B".
    const int holdId = Klasse.isEmpty() ? util.FindStandardKlasse(skoleaarId)
                                        : util.FindKlasse(skoleaarId, Klasse, 1,
                                                          SporAfKlasse(Klasse), Klassetrin, false);
    const int historikId =
        util.IndsaetHistorik(PersonId, holdId, SletFremtidig, QVariant(), Tildato, Fradato);
    util.SaetElevKlassetrin(historikId, Klassetrin);
}

// The window lives on the stack and is gone when the modal run ends; whether the import was
// completed is not reported to the caller.
void ShowOvrelo(QWidget *Owner)
{
    TOvreloForm w(Owner);
    shell::runModal(w);
}
