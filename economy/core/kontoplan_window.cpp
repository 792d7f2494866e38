/*
 * Edits the chart of accounts of the current books, and the numbered alternative charts beside it,
 * in two grids over cached datasets that share one long-lived transaction. An edit passes a table
 * model into its dataset and waits there until Save validates both lists, applies them and
 * commits, or Discard drops them and rolls back. The standard chart, the CSV import, the deletion
 * of the whole chart and the moving of postings run their own SQL in the same transaction. The
 * flag changed marks unsaved work, loading keeps refills from setting it, and UpdateActions
 * derives the available commands from the current state. A second, modal dialog lists postings by
 * account or customer number through a read transaction.
 */
#include "economy/core/kontoplan_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/csv_import.h"
#include "economy/core/import_log.h"
#include "economy/core/kontoplan_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_base_form.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/vaelg_dialoger.h"
#include "economy/printouts/ledger_print.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "util/text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The column names are a contract with the rest of the window: the validation, the filters, the
// calculated field I_BRUG and the parameters of kontoIU all look fields up by these names.
// Renaming or dropping a column here means following it through all of them.
const QString kontoSelect = QStringLiteral(
    "SELECT K.ID, K.KONTONR, K.OPR_KONTONR, K.BESKRIVELSE, K.KONTOTYPE_ID, K.KONTOTYPE, "
    "K.KONTOTYPE_TILHOER, K.FRA_KONTONR, K.TIL_KONTONR, K.KONTOPLAN_ID, K.FONTSTYLE, "
    "K.MOMSTYPE_ID, K.MOMSTYPE_NAVN, K.SPAERRET, K.SPAERRET_JN, K.REGNSKABS_ID, "
    "K.KONTO_ER_I_BRUG FROM SP_UVOKONTOPLAN_S(:REGNSKABS_ID, 1) K ORDER BY KONTONR");
// Serves as both insert and update statement of dsKonto. Its parameters carry the names of columns
// in kontoSelect, so the values of a row can fill them; the last three arguments are fixed to
// NULL.
const QString kontoIU = QStringLiteral(
    "EXECUTE PROCEDURE SP_UVOKONTO_IU(:ID, :KONTOPLAN_ID, :KONTONR, :BESKRIVELSE, :MOMSTYPE_ID, "
    ":KONTOTYPE_ID, :KONTOTYPE_TILHOER, :FRA_KONTONR, :TIL_KONTONR, :SPAERRET, :REGNSKABS_ID, "
    "NULL, NULL, NULL)");

// Holds the account chooser that FlytPosteringer asks for its target. There is one for the whole
// program, shared by every chart window, and it is empty until SetKontoVaelger has been called.
TfrmKontoplan::TKontoVaelger &kontoVaelger()
{
    // A local static is built at its first use, so the chooser can be set during program start
    // without depending on the order in which other globals are built.
    static TfrmKontoplan::TKontoVaelger vaelger;
    return vaelger;
}

// ALTERNATIV_PLAN_ID is only a parameter here and not a column of the result. The write statement
// below needs it too, so OpenAlternativ must write pending lines before it gives the parameter a
// new value.
const QString alternativSelect = QStringLiteral(
    "SELECT K.ID, K.KONTO_ALT_ID, K.KONTONR, K.BESKRIVELSE, K.KONTOTYPE_ID, K.KONTOTYPE, "
    "K.KONTOTYPE_TILHOER, K.FRA_KONTONR, K.TIL_KONTONR, K.REGNSKABS_ID, K.MEDTAG_IKKE FROM "
    "SP_UVOKONTO_DATO_S(null, null, :REGNSKABS_ID, :ALTERNATIV_PLAN_ID, 0, 0, 0) K ORDER BY "
    "K.KONTONR");
// Insert and update of an alternative line in one call. dsAlternativ has no generator set up as
// dsKonto has, so KONTO_ALT_ID must be drawn by hand before a line is written; see DrawKontoAltId,
// OpretAlternativ and MarkerFravaelg.
const QString alternativIU = QStringLiteral(
    "EXECUTE PROCEDURE SP_UVO_KONTO_ALT_IU(:KONTO_ALT_ID, :ALTERNATIV_PLAN_ID, :ID, "
    ":KONTOTYPE_ID, :KONTONR, :BESKRIVELSE, :MEDTAG_IKKE, :FRA_KONTONR, :TIL_KONTONR, "
    ":REGNSKABS_ID)");

} // namespace

// The accounts as the grid edits them: every edit passes the window's field checks first, and a
// locked chart takes none.
class TKontoplanModel : public db::DataSetModel
{
public:
    TKontoplanModel(db::DataSet *ds, TfrmKontoplan *window)
        : db::DataSetModel(ds)
        , window(window)
    {}

    // CheckFieldEdit must run before the base class stores the value, because it compares the new
    // value with the one still in the dataset. A refusal leaves taken false, so the view is told
    // that the edit was not accepted, and only an accepted edit marks the window as changed.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column()));
        bool taken = false;
        shell::showErrorsOf([&] {
            if (!window->CheckFieldEdit(index.row(), field, value))
                return;
            taken = db::DataSetModel::setData(index, value, role);
            if (taken)
                window->SetChanged();
        });
        return taken;
    }

    // KONTONR is closed for typing because a number is given through the prompt in AskKontonr, and
    // I_BRUG because it is calculated. The lock box is read at each call, so ticking it needs no
    // change to the model, only a repaint of the grids.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DataSetModel::flags(index);
        const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column()));
        if (window->cbKontoplanLaast->isChecked() || field == QStringLiteral("KONTONR") ||
            field == QStringLiteral("I_BRUG"))
            f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return f;
    }

private:
    TfrmKontoplan *window;
};

// The alternative chart as the grid edits it: a line of the standard chart (ID > 0) takes only
// "Fravælg"; a locked chart takes nothing.
class TAlternativModel : public db::DataSetModel
{
public:
    TAlternativModel(db::DataSet *ds, TfrmKontoplan *window)
        : db::DataSetModel(ds)
        , window(window)
    {}

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // Stays false when the base class refuses the value, and also when an exception ends the
        // lambda before the assignment.
        bool taken = false;
        shell::showErrorsOf([&] {
            taken = db::DataSetModel::setData(index, value, role);
            if (taken) {
                // DrawKontoAltId works on the dataset's current record, which need not be the row
                // just edited. Without this step the new key could land on another line.
                dataSet()->setRecNo(index.row());
                window->DrawKontoAltId();
                window->SetChanged();
            }
        });
        return taken;
    }

    // The sign of ID tells the two kinds of line apart. A line with ID 57 comes from the standard
    // chart and takes only MEDTAG_IKKE, while one with ID -120, as OpretAlternativ makes them, or
    // with no ID stays open in the columns that allow editing.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DataSetModel::flags(index);
        const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column()));
        const QVariant id =
            dataSet()->value(index.row(), dataSet()->fieldIndex(QStringLiteral("ID")));
        const bool standard = !db::isNullVariant(id) && id.toInt() > 0;
        if (window->cbKontoplanLaast->isChecked() ||
            (standard && field != QStringLiteral("MEDTAG_IKKE")))
            f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return f;
    }

private:
    TfrmKontoplan *window;
};

TfrmKontoplan::TfrmKontoplan(QWidget *Owner)
    : TBaseFormUvo(Owner)
    , trKontoplan(std::make_unique<db::Transaction>(&RequireOkonomiSystem().Database()))
    , dsKonto(std::make_unique<db::DataSet>())
    , dsKontotyper(std::make_unique<db::DataSet>())
    , dsMomstyper(std::make_unique<db::DataSet>())
    , dsAlternativ(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmKontoplan"));
    setWindowTitle(QStringLiteral("Kontoplan"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // Started once and kept for the life of the window. Save and Discard use the retaining forms
    // of commit and rollback, so the transaction is still active afterwards and the open datasets
    // can go on using it.
    trKontoplan->start();

    dsKonto->setDatabase(&system.Database());
    // Reading and writing share one transaction, so the list can show rows that are inserted but
    // not yet committed, as OpretStdKontoplan relies on.
    dsKonto->setTransaction(trKontoplan.get());
    dsKonto->setUpdateTransaction(trKontoplan.get());
    dsKonto->setSelectSQL(kontoSelect);
    dsKonto->setInsertSQL(kontoIU);
    dsKonto->setUpdateSQL(kontoIU);
    // Deleting an account only sets its DELETED mark. The row stays in the table, and the books'
    // id in the condition keeps the statement within the current books.
    dsKonto->setDeleteSQL(QStringLiteral(
        "UPDATE TUVOFI_KONTO SET DELETED = 1 WHERE ID = :ID AND REGNSKABS_ID = :REGNSKABS_ID"));
    dsKonto->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOFI_KONTO_ID"));
    // Edits, new rows and deletions stay in the dataset until applyUpdates sends them, which is
    // what lets Discard drop them with cancelUpdates.
    dsKonto->setCachedUpdates(true);
    // Turns the in-use flag into a star for the grid: KONTO_ER_I_BRUG 1 gives "*", anything else
    // an empty text. Code that has to decide something reads KONTO_ER_I_BRUG and not this field.
    dsKonto->addCalculatedField(QStringLiteral("I_BRUG"), [](const auto &r) {
        return QVariant(r.fieldByName(QStringLiteral("KONTO_ER_I_BRUG")).asInteger() == 1
                            ? QStringLiteral("*")
                            : QString());
    });

    dsAlternativ->setDatabase(&system.Database());
    dsAlternativ->setTransaction(trKontoplan.get());
    dsAlternativ->setUpdateTransaction(trKontoplan.get());
    dsAlternativ->setSelectSQL(alternativSelect);
    dsAlternativ->setInsertSQL(alternativIU);
    dsAlternativ->setUpdateSQL(alternativIU);
    // Only lines of the alternative chart alone are deleted (SletAlternativ).
    dsAlternativ->setDeleteSQL(
        QStringLiteral("UPDATE TUVOFI_KONTO_ALT SET DELETED = 1 WHERE KONTO_ALT_ID = "
                       ":KONTO_ALT_ID AND REGNSKABS_ID = :REGNSKABS_ID AND KONTO_ID IS NULL"));
    dsAlternativ->setCachedUpdates(true);

    // The two lookup lists are only read, so they use the system's read transaction and are not
    // affected by the window's own commits and rollbacks.
    dsKontotyper->setDatabase(&system.Database());
    dsKontotyper->setTransaction(&system.ReadTransaction());
    // NAVN2 exists for the sorting. In descending order 'Sum' (id 3) comes first, then
    // 'Overskrift' (id 4), then the types with an empty NAVN2, which have no fixed order among
    // themselves.
    dsKontotyper->setSelectSQL(QStringLiteral(
        "SELECT ID, NAVN, CASE WHEN ID = 4 THEN 'Overskrift' WHEN ID = 3 THEN 'Sum' ELSE '' END "
        "AS NAVN2, FONTSTYLE, DELETED, CREATED, LASTUPDATE FROM TUVOFI_KONTOTYPE WHERE DELETED = "
        "0 ORDER BY NAVN2 DESC"));
    dsMomstyper->setDatabase(&system.Database());
    dsMomstyper->setTransaction(&system.ReadTransaction());
    dsMomstyper->setSelectSQL(
        QStringLiteral("SELECT * FROM TUVOFI_MOMSTYPE WHERE DELETED = 0 ORDER BY BETEGNELSE"));

    // The model keeps a pointer to the window and reads cbKontoplanLaast in flags(). The check box
    // must therefore exist before the model is attached to a grid, which is why it is created
    // ahead of both grids.
    model = std::make_unique<TKontoplanModel>(dsKonto.get(), this);

    // Menus and tool bar.
    actGem =
        UvoNewAction(this, QStringLiteral("Gem"), "actGem", QKeySequence(Qt::CTRL | Qt::Key_S));
    actLuk = UvoNewAction(this, QStringLiteral("Luk"), "actLuk",
                          QKeySequence(Qt::ALT | Qt::Key_Backspace));
    actOpret =
        UvoNewAction(this, QStringLiteral("Opret"), "actOpret", QKeySequence(Qt::Key_Insert));
    actSlet = UvoNewAction(this, QStringLiteral("Slet"), "actSlet", QKeySequence(Qt::Key_Delete));
    actUdskriv = UvoNewAction(this, QStringLiteral("Udskriv"), "actUdskriv");
    actVisKontodetaljer = UvoNewAction(this, QStringLiteral("Vis &kontodetaljer"),
                                       "actVisKontodetaljer", QKeySequence(Qt::CTRL | Qt::Key_E));
    actVisSpaerret = UvoNewAction(this, QStringLiteral("Vis spærret"), "actVisSpaerret");
    actVisSpaerret->setCheckable(true);
    actOpretStdKontoplan =
        UvoNewAction(this, QStringLiteral("Opret standard kontoplan"), "actOpretStdKontoplan");
    actImporterCSV = UvoNewAction(this, QStringLiteral("Importer fra CSVfil"), "actImporterCSV");
    actSletHeleKontoplan =
        UvoNewAction(this, QStringLiteral("Slet hele kontoplan"), "actSletHeleKontoplan");
    actKopierLinie = UvoNewAction(this, QStringLiteral("Kopier linie"), "actKopierLinie");
    actEksporterAlle = UvoNewAction(this, QStringLiteral("Alle"), "actEksporterAlle");
    actEksporterValgte = UvoNewAction(this, QStringLiteral("Valgte"), "actEksporterValgte");
    actFlytPosteringer =
        UvoNewAction(this, QStringLiteral("Flyt posteringer"), "actFlytPosteringer");
    actSkjulMedtagIkke = UvoNewAction(this, QStringLiteral("Skjul Medtag ikke felter"),
                                      "actSkjulMedtagIkke", QKeySequence(Qt::CTRL | Qt::Key_M));
    actSkjulMedtagIkke->setCheckable(true);
    actSaetFlueben = UvoNewAction(this, QStringLiteral("Sæt flueben på valgte"), "actSaetFlueben",
                                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    actFjernFlueben = UvoNewAction(this, QStringLiteral("Fjern flueben på valgte"),
                                   "actFjernFlueben", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));

    auto *menuBar = new QMenuBar(this);
    QMenu *filer = menuBar->addMenu(QStringLiteral("&Filer"));
    filer->addAction(actGem);
    filer->addAction(actLuk);
    QMenu *rediger = menuBar->addMenu(QStringLiteral("&Rediger"));
    rediger->addAction(actOpret);
    rediger->addAction(actSlet);
    QMenu *funktioner = menuBar->addMenu(QStringLiteral("F&unktioner"));
    for (QAction *a : {actUdskriv, actVisKontodetaljer, actVisSpaerret, actOpretStdKontoplan,
                       actImporterCSV, actSletHeleKontoplan, actSkjulMedtagIkke})
        funktioner->addAction(a);
    auto *toolBar = new QToolBar(this);
    toolBar->addAction(actOpret);
    toolBar->addAction(actSlet);
    toolBar->addAction(actUdskriv);

    cbKontoplanLaast = new QCheckBox(QStringLiteral("Kontoplan låst"), this);
    cbKontoplanLaast->setObjectName(QStringLiteral("cbKontoplanLaast"));
    // The chart opens locked, so nothing can be edited, created or deleted until the user unticks
    // the box.
    cbKontoplanLaast->setChecked(true);

    cxgKontoplan = new grid::GridView(this);
    cxgKontoplan->setObjectName(QStringLiteral("cxgKontoplan"));
    cxgKontoplan->setSourceModel(model.get());
    cxgKontoplan->setKeyField(QStringLiteral("ID"));
    cxgKontoplan->setMultiSelect(true);
    grid::Column type(QStringLiteral("KONTOTYPE_ID"), QStringLiteral("Kontotype"));
    // The items are built when the grid asks for them and not here, since dsKontotyper is opened
    // only at the end of the constructor. Until then active() is false and the list is empty.
    type.lookup = [this] {
        QList<std::pair<QVariant, QString>> items;
        for (int r = 0; dsKontotyper->active() && r < dsKontotyper->recordCount(); ++r)
            items.append({dsKontotyper->value(r, dsKontotyper->fieldIndex(QStringLiteral("ID"))),
                          dsKontotyper->value(r, dsKontotyper->fieldIndex(QStringLiteral("NAVN")))
                              .toString()});
        return items;
    };
    grid::Column tilhoer(QStringLiteral("KONTOTYPE_TILHOER"), QStringLiteral("Tilhører"));
    tilhoer.lookup = [] { return KontoTilhoerKoder(); };
    grid::Column beskrivelse(QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse"));
    beskrivelse.editable = true;
    beskrivelse.maxLength = 100;
    grid::Column fra(QStringLiteral("FRA_KONTONR"), QStringLiteral("Konto fra"));
    fra.editable = true;
    grid::Column til(QStringLiteral("TIL_KONTONR"), QStringLiteral("Konto til"));
    til.editable = true;
    grid::Column spaerret(QStringLiteral("SPAERRET"), QStringLiteral("Spærret"));
    spaerret.checkBox = true;
    spaerret.visible = false;
    cxgKontoplan->setColumns({{QStringLiteral("I_BRUG"), QStringLiteral("I brug")},
                              {QStringLiteral("KONTONR"), QStringLiteral("Kontonr")},
                              beskrivelse,
                              type,
                              tilhoer,
                              fra,
                              til,
                              spaerret});
    // These fields are in the dataset because the code or the write statement needs them, but the
    // user has no use for them in the grid.
    for (const QString &hidden :
         {QStringLiteral("ID"), QStringLiteral("OPR_KONTONR"), QStringLiteral("KONTOTYPE"),
          QStringLiteral("KONTOPLAN_ID"), QStringLiteral("FONTSTYLE"),
          QStringLiteral("MOMSTYPE_ID"), QStringLiteral("MOMSTYPE_NAVN"),
          QStringLiteral("SPAERRET_JN"), QStringLiteral("REGNSKABS_ID"),
          QStringLiteral("KONTO_ER_I_BRUG")})
        cxgKontoplan->setFieldShown(hidden, false);
    // Hidden until "Vis spærret" is ticked; the handler of that action shows the column and lifts
    // the row filter together.
    cxgKontoplan->setFieldShown(QStringLiteral("SPAERRET"), false);

    pmKontoplan = new QMenu(this);
    pmKontoplan->setObjectName(QStringLiteral("pmKontoplan"));
    pmKontoplan->addAction(actKopierLinie);
    QMenu *eksporter = pmKontoplan->addMenu(QStringLiteral("Eksporter"));
    eksporter->addAction(actEksporterAlle);
    eksporter->addAction(actEksporterValgte);
    pmKontoplan->addAction(actVisKontodetaljer);
    pmKontoplan->addAction(actFlytPosteringer);
    cxgKontoplan->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scrolling view reports the position in the coordinates of its viewport, so the viewport
    // must do the mapping. Mapping through the grid itself would shift the menu by the height of
    // the header.
    connect(cxgKontoplan, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        pmKontoplan->popup(cxgKontoplan->viewport()->mapToGlobal(p));
    });

    altModel = std::make_unique<TAlternativModel>(dsAlternativ.get(), this);
    cxgAlternativ = new grid::GridView(this);
    cxgAlternativ->setObjectName(QStringLiteral("cxgAlternativ"));
    cxgAlternativ->setSourceModel(altModel.get());
    cxgAlternativ->setKeyField(QStringLiteral("ID"));
    cxgAlternativ->setMultiSelect(true);
    grid::Column fravaelg(QStringLiteral("MEDTAG_IKKE"), QStringLiteral("Fravælg"));
    fravaelg.checkBox = true;
    grid::Column altNr(QStringLiteral("KONTONR"), QStringLiteral("Kontonr"));
    altNr.editable = true;
    grid::Column altTekst(QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse"));
    altTekst.editable = true;
    altTekst.maxLength = 50;
    // A copy of the column from the first grid, so both grids take their type names from the same
    // lookup.
    grid::Column altType = type;
    grid::Column altFra(QStringLiteral("FRA_KONTONR"), QStringLiteral("Konto fra"));
    altFra.editable = true;
    grid::Column altTil(QStringLiteral("TIL_KONTONR"), QStringLiteral("Konto til"));
    altTil.editable = true;
    cxgAlternativ->setColumns({fravaelg, altNr, altTekst, altType, altFra, altTil});
    for (const QString &hidden :
         {QStringLiteral("ID"), QStringLiteral("KONTO_ALT_ID"), QStringLiteral("KONTOTYPE"),
          QStringLiteral("KONTOTYPE_TILHOER"), QStringLiteral("REGNSKABS_ID")})
        cxgAlternativ->setFieldShown(hidden, false);
    pmAlternativ = new QMenu(this);
    pmAlternativ->setObjectName(QStringLiteral("pmAlternativ"));
    QMenu *marker = pmAlternativ->addMenu(QStringLiteral("Marker Fravælg felt"));
    marker->addAction(actSaetFlueben);
    marker->addAction(actFjernFlueben);
    cxgAlternativ->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgAlternativ, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        pmAlternativ->popup(cxgAlternativ->viewport()->mapToGlobal(p));
    });

    pcKontoplan = new QTabWidget(this);
    pcKontoplan->setObjectName(QStringLiteral("pcKontoplan"));
    pcKontoplan->addTab(cxgKontoplan, QStringLiteral("Kontoplan"));
    pcKontoplan->addTab(cxgAlternativ, QStringLiteral("Alternativ"));

    seAlternativ = new QSpinBox(this);
    seAlternativ->setObjectName(QStringLiteral("seAlternativ"));
    seAlternativ->setMinimum(1);
    seAlternativ->setMaximum(9999);
    // Set before valueChanged is connected further down, so building the window does not open an
    // alternative chart. That waits until its tab is first shown.
    seAlternativ->setValue(1);
    seAlternativ->setVisible(false);
    auto *seLabel = new QLabel(QStringLiteral("Alternativ kontoplan"), this);
    seLabel->setVisible(false);

    auto *top = new QHBoxLayout;
    top->addWidget(seLabel);
    top->addWidget(seAlternativ);
    top->addStretch(1);
    top->addWidget(cbKontoplanLaast);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(pcKontoplan, 1);
    resize(760, 520);

    // Makes a slot of a member without arguments and runs it through showErrorsOf, since an
    // exception must not escape from a slot into Qt's event loop. Save returns a bool and
    // MarkerFravaelg takes an argument, so they do not fit the signature and have lambdas of their
    // own.
    const auto guarded = [this](void (TfrmKontoplan::*member)()) {
        return [this, member] { shell::showErrorsOf([this, member] { (this->*member)(); }); };
    };
    connect(actGem, &QAction::triggered, this, [this] { shell::showErrorsOf([this] { Save(); }); });
    // Goes through close() so that closeEvent gets to deal with unsaved changes.
    connect(actLuk, &QAction::triggered, this, &QWidget::close);
    connect(actUdskriv, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { PrintChartOfAccounts(this); }); });
    connect(actOpret, &QAction::triggered, this, guarded(&TfrmKontoplan::Opret));
    connect(actSlet, &QAction::triggered, this, guarded(&TfrmKontoplan::Slet));
    connect(actKopierLinie, &QAction::triggered, this, guarded(&TfrmKontoplan::KopierLinie));
    connect(actSletHeleKontoplan, &QAction::triggered, this,
            guarded(&TfrmKontoplan::SletHeleKontoplan));
    connect(actOpretStdKontoplan, &QAction::triggered, this,
            guarded(&TfrmKontoplan::OpretStdKontoplan));
    connect(actSaetFlueben, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { MarkerFravaelg(1); }); });
    connect(actFjernFlueben, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { MarkerFravaelg(0); }); });
    connect(actSkjulMedtagIkke, &QAction::toggled, this, [this] { ApplyMedtagIkkeFilter(); });
    // The alternative chart is opened the first time its tab is shown. Later visits find the
    // dataset active and leave it alone, so edits waiting in it survive a change of tab.
    connect(pcKontoplan, &QTabWidget::currentChanged, this, [this, seLabel] {
        const bool alt = AlternativTab();
        seAlternativ->setVisible(alt);
        seLabel->setVisible(alt);
        if (alt && !dsAlternativ->active())
            shell::showErrorsOf([this] { OpenAlternativ(); });
        UpdateActions();
    });
    connect(seAlternativ, &QSpinBox::valueChanged, this,
            [this] { shell::showErrorsOf([this] { OpenAlternativ(); }); });
    // Keeps the dataset's current record on the row selected in the grid, since the commands act
    // on the current record. The range check also covers -1 for no row, and a dataset in the
    // middle of an edit or insert is not moved.
    connect(cxgAlternativ, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        if (row >= 0 && row < dsAlternativ->recordCount() &&
            dsAlternativ->state() == db::DataSet::State::Browse)
            dsAlternativ->setRecNo(row);
    });
    // Every change of a row counts as unsaved work, except while OpenAlternativ refills the
    // dataset with loading set.
    for (auto signal :
         {&db::DataSet::rowChanged, &db::DataSet::rowInserted, &db::DataSet::rowRemoved})
        connect(dsAlternativ.get(), signal, this, [this] {
            if (!loading)
                SetChanged();
        });
    connect(actImporterCSV, &QAction::triggered, this, guarded(&TfrmKontoplan::ImporterCSV));
    connect(actFlytPosteringer, &QAction::triggered, this,
            guarded(&TfrmKontoplan::FlytPosteringer));
    // The filter captures the state of the action when it is built, so it has to be set again here
    // and not merely evaluated again.
    connect(actVisSpaerret, &QAction::toggled, this, [this](bool on) {
        cxgKontoplan->setFieldShown(QStringLiteral("SPAERRET"), on);
        ApplyBlockedFilter();
    });
    connect(actVisKontodetaljer, &QAction::triggered, this, [this] {
        shell::showErrorsOf([this] {
            const QString nr = dsKonto->isEmpty()
                                   ? QString()
                                   : dsKonto->fieldByName(QStringLiteral("KONTONR")).asString();
            TfrmKontoDetaljer::Open(this, nr, trKontoplan.get(), QString());
        });
    });
    connect(actEksporterAlle, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(false, *cxgKontoplan); }); });
    connect(actEksporterValgte, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(true, *cxgKontoplan); }); });
    connect(cbKontoplanLaast, &QCheckBox::toggled, this, [this] {
        // The model's flags follow the box; the cells only need drawing again.
        cxgKontoplan->viewport()->update();
        cxgAlternativ->viewport()->update();
        UpdateActions();
    });
    // Besides following the selection as the alternative grid does, this refreshes the actions,
    // because "Flyt posteringer" depends on the type of the current account.
    connect(cxgKontoplan, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        if (row >= 0 && row < dsKonto->recordCount() &&
            dsKonto->state() == db::DataSet::State::Browse)
            dsKonto->setRecNo(row);
        UpdateActions();
    });
    connect(dsKonto.get(), &db::DataSet::stateChanged, this, [this] { UpdateActions(); });
    for (auto signal :
         {&db::DataSet::rowChanged, &db::DataSet::rowInserted, &db::DataSet::rowRemoved})
        connect(dsKonto.get(), signal, this, [this] {
            if (!loading)
                SetChanged();
        });

    // The account types are opened before the accounts, so the type column has its names when the
    // rows arrive. The loading comes last, when all the widgets that UpdateActions touches exist.
    dsKontotyper->open();
    dsMomstyper->open();
    LoadAccounts();
    UpdateActions();
}

// The grids are child widgets and are deleted by the base class after the members, so the models
// in the unique_ptr members would be gone first. Detaching them here keeps the grids from using a
// dead model. Whatever has been written in the transaction but not committed is rolled back.
TfrmKontoplan::~TfrmKontoplan()
{
    cxgKontoplan->setSourceModel(nullptr);
    cxgAlternativ->setSourceModel(nullptr);
    if (trKontoplan->active())
        trKontoplan->rollback();
}

// Keeps to one chart window: an open one is brought forward and returned instead of a second being
// made. A new window deletes itself when closed, so the caller must not delete it or keep the
// pointer beyond that.
TfrmKontoplan *TfrmKontoplan::ShowKontoplan(QWidget *Owner)
{
    // The two texts match the class name and the title given in the constructor, so a change of
    // either has to be made here as well.
    if (QWidget *open =
            UvoActivateWindow(QStringLiteral("TfrmKontoplan"), QStringLiteral("Kontoplan")))
        return qobject_cast<TfrmKontoplan *>(open);
    auto *window = new TfrmKontoplan(Owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->cbKontoplanLaast->setChecked(true);
    window->pcKontoplan->setCurrentIndex(0);
    window->show();
    return window;
}

// Setting an empty function takes the chooser away again. "Flyt posteringer" is then disabled from
// the next UpdateActions on, and FlytPosteringer itself returns at once.
void TfrmKontoplan::SetKontoVaelger(TKontoVaelger Vaelger)
{
    kontoVaelger() = std::move(Vaelger);
}

// Refreshes the actions at once, because "Gem" is enabled only while changed is set.
void TfrmKontoplan::SetChanged()
{
    changed = true;
    UpdateActions();
}

// Reads the accounts again from the database. A list that fails validation stops the reload and
// stays on screen with the failing row selected; unsaved changes are then saved or dropped as the
// user answers. On the first call the dataset is closed and changed is false, so neither step
// applies.
void TfrmKontoplan::LoadAccounts()
{
    if (dsKonto->active() && !ValidateAccounts())
        return;
    if (changed) {
        if (Dialogs().askYesNo(QStringLiteral("Der er ændringer, vil du gemme?"),
                               QStringLiteral("Bekræft")))
            Save();
        else
            Discard();
    }
    {
        shell::BusyCursor busy;
        // The refill must not look like user edits, or the window would count as changed after
        // every load. The guard clears the flag even when open() throws.
        loading = true;
        const auto done = qScopeGuard([this] { loading = false; });
        dsKonto->close();
        // Taken from the configuration at each load, so the list follows the books that are
        // current at that moment.
        dsKonto->setParam(QStringLiteral("REGNSKABS_ID"),
                          RequireOkonomiSystem().Config().RegnskabsId);
        dsKonto->open();
    }
    changed = false;
    ApplyBlockedFilter();
    UpdateActions();
}

// Hides accounts with SPAERRET 1 unless "Vis spærret" is ticked. The field index is captured along
// with the state of the action, so this is called again after each reopening. An empty SPAERRET
// converts to 0 and the row is shown, and so is every row if the field is not found.
void TfrmKontoplan::ApplyBlockedFilter()
{
    const bool visSpaerret = actVisSpaerret->isChecked();
    const int spaerret = dsKonto->fieldIndex(QStringLiteral("SPAERRET"));
    cxgKontoplan->gridModel()->setRowFilter([this, visSpaerret, spaerret](int row) {
        return visSpaerret || spaerret < 0 || dsKonto->value(row, spaerret).toInt() != 1;
    });
}

// Checks the accounts first and then the alternative lines. On a failure it moves to the failing
// row, shows the message and returns false. It walks the dataset and not the grid, so blocked
// accounts hidden by the filter are checked too, and the row reported by the rules can be used
// directly as a record number.
bool TfrmKontoplan::ValidateAccounts()
{
    QList<KontoValideringsRaekke> rows;
    const int nr = dsKonto->fieldIndex(QStringLiteral("KONTONR"));
    const int type = dsKonto->fieldIndex(QStringLiteral("KONTOTYPE_ID"));
    const int tekst = dsKonto->fieldIndex(QStringLiteral("BESKRIVELSE"));
    // Keeps an empty value apart from the number 0, which a plain toInt() would merge.
    const auto number = [](const QVariant &v) -> std::optional<int> {
        if (db::isNullVariant(v))
            return std::nullopt;
        return v.toInt();
    };
    for (int r = 0; r < dsKonto->recordCount(); ++r)
        rows.append({number(dsKonto->value(r, nr)), number(dsKonto->value(r, type)),
                     dsKonto->value(r, tekst).toString()});
    const KontoValideringsFejl fejl = ValidateKontoRaekker(rows);
    lastValidation = fejl.Message;
    if (fejl.Row < 0)
        return ValidateAlternativ();
    dsKonto->setRecNo(fejl.Row);
    cxgKontoplan->setCurrentSourceRow(fejl.Row);
    Dialogs().error(fejl.Message, QStringLiteral("Fejl!"));
    return false;
}

// The same check for the alternative lines. A chart that has not been opened in this window has no
// lines to check and counts as valid, so Save works without the second tab ever being shown.
bool TfrmKontoplan::ValidateAlternativ()
{
    if (!dsAlternativ->active())
        return true;
    QList<KontoValideringsRaekke> rows;
    const int nr = dsAlternativ->fieldIndex(QStringLiteral("KONTONR"));
    const int type = dsAlternativ->fieldIndex(QStringLiteral("KONTOTYPE_ID"));
    const int tekst = dsAlternativ->fieldIndex(QStringLiteral("BESKRIVELSE"));
    for (int r = 0; r < dsAlternativ->recordCount(); ++r) {
        const QVariant n = dsAlternativ->value(r, nr), t = dsAlternativ->value(r, type);
        rows.append({db::isNullVariant(n) ? std::nullopt : std::optional<int>(n.toInt()),
                     db::isNullVariant(t) ? std::nullopt : std::optional<int>(t.toInt()),
                     dsAlternativ->value(r, tekst).toString()});
    }
    // A line of its own needs its number too; a standard line always has one.
    const KontoValideringsFejl fejl = ValidateKontoRaekker(rows);
    lastValidation = fejl.Message;
    if (fejl.Row < 0)
        return true;
    dsAlternativ->setRecNo(fejl.Row);
    cxgAlternativ->setCurrentSourceRow(fejl.Row);
    Dialogs().error(fejl.Message, QStringLiteral("Fejl!"));
    return false;
}

bool TfrmKontoplan::AlternativTab() const
{
    return pcKontoplan->currentWidget() == cxgAlternativ;
}

// Switches to the alternative chart chosen in seAlternativ. Pending lines are written to the
// transaction but not committed, so Save still decides for them and Discard can take them back.
// With an edit in chart 1 and the box turned to 2, the line is written with plan number 1, and
// only then does the parameter become 2.
void TfrmKontoplan::OpenAlternativ()
{
    if (dsAlternativ->active()) {
        // A row still being edited is not yet among the pending updates, so it is posted before
        // they are asked for.
        if (dsAlternativ->state() != db::DataSet::State::Browse)
            dsAlternativ->post();
        // The shown chart's lines are written under its own number before it changes.
        if (dsAlternativ->updatesPending()) {
            dsAlternativ->applyUpdates(*trKontoplan);
            // Clears the pending marks of lines already sent, so a later applyUpdates does not
            // send them again.
            dsAlternativ->commitUpdates();
        }
    }
    shell::BusyCursor busy;
    loading = true;
    const auto done = qScopeGuard([this] { loading = false; });
    dsAlternativ->close();
    dsAlternativ->setParam(QStringLiteral("REGNSKABS_ID"),
                           RequireOkonomiSystem().Config().RegnskabsId);
    dsAlternativ->setParam(QStringLiteral("ALTERNATIV_PLAN_ID"), seAlternativ->value());
    dsAlternativ->open();
    ApplyMedtagIkkeFilter();
}

// With "Skjul Medtag ikke felter" ticked, lines whose MEDTAG_IKKE is 1 are hidden; an empty value
// counts as 0 and stays. The filter holds copies of the tick and the field index, so it is rebuilt
// after a toggle, a reopening or a marking.
void TfrmKontoplan::ApplyMedtagIkkeFilter()
{
    const bool skjul = actSkjulMedtagIkke->isChecked();
    const int medtag = dsAlternativ->fieldIndex(QStringLiteral("MEDTAG_IKKE"));
    cxgAlternativ->gridModel()->setRowFilter([this, skjul, medtag](int row) {
        return !skjul || medtag < 0 || dsAlternativ->value(row, medtag).toInt() != 1;
    });
}

// Gives the current line a KONTO_ALT_ID if it has none, and never replaces one already there.
void TfrmKontoplan::DrawKontoAltId()
{
    if (!db::isNullVariant(dsAlternativ->fieldByName(QStringLiteral("KONTO_ALT_ID")).variant()))
        return;
    // In browse state the method opens and posts the edit itself. If the caller is already editing
    // the row, the edit is left open for the caller to post.
    const bool browse = dsAlternativ->state() == db::DataSet::State::Browse;
    if (browse)
        dsAlternativ->edit();
    dsAlternativ->setFieldValue(
        QStringLiteral("KONTO_ALT_ID"),
        UvoNextGeneratorValue(*trKontoplan, QStringLiteral("GEN_TUVOFI_KONTO_ALT_ID")));
    if (browse)
        dsAlternativ->post();
}

// Adds a line that belongs to the alternative chart alone. With 120 from the generator,
// KONTO_ALT_ID becomes 120 and ID -120: unique in the list, never equal to a standard account's
// positive ID, and read by TAlternativModel and SletAlternativ as a line of its own. The number,
// the type and the text are left for the user to fill in.
void TfrmKontoplan::OpretAlternativ()
{
    if (!dsAlternativ->active())
        OpenAlternativ();
    if (dsAlternativ->state() != db::DataSet::State::Browse)
        dsAlternativ->post();
    const qint64 id =
        UvoNextGeneratorValue(*trKontoplan, QStringLiteral("GEN_TUVOFI_KONTO_ALT_ID"));
    dsAlternativ->append();
    dsAlternativ->setFieldValue(QStringLiteral("KONTO_ALT_ID"), id);
    // A line of the alternative chart alone; its key in the list until it is read back.
    dsAlternativ->setFieldValue(QStringLiteral("ID"), -id);
    dsAlternativ->setFieldValue(QStringLiteral("KONTOTYPE_TILHOER"), QStringLiteral("-"));
    dsAlternativ->setFieldValue(QStringLiteral("REGNSKABS_ID"),
                                RequireOkonomiSystem().Config().RegnskabsId);
    dsAlternativ->setFieldValue(QStringLiteral("MEDTAG_IKKE"), 0);
    dsAlternativ->post();
    cxgAlternativ->setCurrentSourceRow(dsAlternativ->recNo());
    SetChanged();
}

// Deletes the current line only when its ID is empty or not positive. The delete statement repeats
// the rule with KONTO_ID IS NULL. The lock is checked by the caller, Slet, and the deletion waits
// in the dataset until the next Save.
void TfrmKontoplan::SletAlternativ()
{
    if (!dsAlternativ->active() || dsAlternativ->isEmpty())
        return;
    if (dsAlternativ->state() != db::DataSet::State::Browse)
        dsAlternativ->post();
    const QVariant id = dsAlternativ->fieldByName(QStringLiteral("ID")).variant();
    if (!db::isNullVariant(id) && id.toInt() > 0) {
        // A standard line is left out with "Fravælg" instead.
        Dialogs().warning(
            QStringLiteral("Linien kan ikke slettes, da det er en standard kontoplan linie."),
            QStringLiteral("Advarsel"));
        return;
    }
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette linien?"),
                            QStringLiteral("Bekræft sletning")))
        return;
    dsAlternativ->deleteRecord();
    SetChanged();
}

// Sets MEDTAG_IKKE to the given value on every selected line, 1 to leave it out and 0 to take it
// back in. The lines are found by key and not by row number, from a list such as "12,57,-120"
// collected before the first edit. An ID no longer in the dataset is skipped.
void TfrmKontoplan::MarkerFravaelg(int MedtagIkke)
{
    if (cbKontoplanLaast->isChecked() || !dsAlternativ->active() || dsAlternativ->isEmpty())
        return;
    if (dsAlternativ->state() != db::DataSet::State::Browse)
        dsAlternativ->post();
    // The loop moves the current record with each locate, so the starting line is remembered here
    // and selected again afterwards.
    const QVariant current = dsAlternativ->fieldByName(QStringLiteral("ID")).variant();
    const QStringList ids = UvoSelectedColumnValues(*cxgAlternativ, QStringLiteral("ID"), u',')
                                .split(u',', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        if (!dsAlternativ->locate(QStringLiteral("ID"), id.trimmed().toInt()))
            continue;
        dsAlternativ->edit();
        // A line without a key of its own needs one before it can be written. This does the work
        // of DrawKontoAltId inside the edit already open, so the row is posted once.
        if (db::isNullVariant(dsAlternativ->fieldByName(QStringLiteral("KONTO_ALT_ID")).variant()))
            dsAlternativ->setFieldValue(
                QStringLiteral("KONTO_ALT_ID"),
                UvoNextGeneratorValue(*trKontoplan, QStringLiteral("GEN_TUVOFI_KONTO_ALT_ID")));
        // An empty owner code is stored as "-", the same value OpretAlternativ gives a new line.
        if (dsAlternativ->fieldByName(QStringLiteral("KONTOTYPE_TILHOER")).asString().isEmpty())
            dsAlternativ->setFieldValue(QStringLiteral("KONTOTYPE_TILHOER"), QStringLiteral("-"));
        dsAlternativ->setFieldValue(QStringLiteral("REGNSKABS_ID"),
                                    RequireOkonomiSystem().Config().RegnskabsId);
        dsAlternativ->setFieldValue(QStringLiteral("MEDTAG_IKKE"), MedtagIkke);
        dsAlternativ->post();
    }
    if (dsAlternativ->locate(QStringLiteral("ID"), current))
        cxgAlternativ->setCurrentSourceRow(dsAlternativ->recNo());
    SetChanged();
    // The filter is applied last, so lines just marked disappear at once when left-out lines are
    // hidden.
    ApplyMedtagIkkeFilter();
}

// Returns false, with nothing sent to the database, when either list fails validation. Otherwise
// both lists are applied and committed together, so an account and its alternative lines cannot be
// stored one without the other. The commit also makes permanent what other steps have written in
// the transaction, such as the standard chart.
bool TfrmKontoplan::Save()
{
    // Open edits are posted first, so that the validation and the write both include them.
    if (dsKonto->state() != db::DataSet::State::Browse)
        dsKonto->post();
    if (dsAlternativ->active() && dsAlternativ->state() != db::DataSet::State::Browse)
        dsAlternativ->post();
    if (!ValidateAccounts())
        return false;
    dsKonto->applyUpdates(*trKontoplan);
    if (dsAlternativ->active())
        dsAlternativ->applyUpdates(*trKontoplan);
    // The pending marks are cleared with commitUpdates only after this commit has gone through.
    trKontoplan->commitRetaining();
    dsKonto->commitUpdates();
    if (dsAlternativ->active())
        dsAlternativ->commitUpdates();
    changed = false;
    UpdateActions();
    return true;
}

// Drops the work at each level it can be waiting on: the row being edited, the cached updates, and
// rows already written to the transaction. It does not read dsKonto again; LoadAccounts does so
// right after calling it, and closeEvent is closing the window.
void TfrmKontoplan::Discard()
{
    if (dsKonto->state() != db::DataSet::State::Browse)
        dsKonto->cancel();
    dsKonto->cancelUpdates();
    if (dsAlternativ->active()) {
        if (dsAlternativ->state() != db::DataSet::State::Browse)
            dsAlternativ->cancel();
        dsAlternativ->cancelUpdates();
    }
    trKontoplan->rollbackRetaining();
    changed = false;
    // Lines that OpenAlternativ had written are gone after the rollback but may still be in the
    // list, so the chart is read again. This comes after cancelUpdates, so there is nothing left
    // for it to write.
    if (dsAlternativ->active())
        OpenAlternativ();
    UpdateActions();
}

// Asks for the number of the row just appended, which must be the current record and open for
// editing. The numbers of the other rows go to CheckKontonrSvar, and a refused answer gives the
// prompt for the next round. The loop ends with an accepted number or when the user cancels.
void TfrmKontoplan::AskKontonr()
{
    QList<int> shown;
    const int nr = dsKonto->fieldIndex(QStringLiteral("KONTONR"));
    // The new row itself is left out, as are rows without a number, which would otherwise count as
    // 0.
    for (int r = 0; r < dsKonto->recordCount(); ++r)
        if (r != dsKonto->recNo() && !db::isNullVariant(dsKonto->value(r, nr)))
            shown << dsKonto->value(r, nr).toInt();
    QString prompt = KontonrPrompt();
    while (true) {
        const std::optional<QString> answer =
            Dialogs().askText(QStringLiteral("Indtast kontonr"), prompt, QString());
        if (!answer)
            return; // the row stays without a number; saving reports it
        const KontonrSvar svar = CheckKontonrSvar(*answer, shown);
        if (svar.Kontonr) {
            dsKonto->setFieldValue(QStringLiteral("KONTONR"), *svar.Kontonr);
            return;
        }
        prompt = svar.NytPrompt;
    }
}

// Creates an account, or an alternative line when that tab is shown. The new account gets its
// number from the prompt and fixed starting values, while type and description are left for the
// user to fill in. It stays in the dataset until the next Save.
void TfrmKontoplan::Opret()
{
    if (cbKontoplanLaast->isChecked())
        return;
    if (AlternativTab()) {
        OpretAlternativ();
        return;
    }
    if (dsKonto->state() != db::DataSet::State::Browse)
        dsKonto->post();
    dsKonto->append();
    AskKontonr();
    dsKonto->setFieldValue(QStringLiteral("MOMSTYPE_ID"), 0);
    dsKonto->setFieldValue(QStringLiteral("KONTOTYPE_TILHOER"), QStringLiteral("F"));
    dsKonto->setFieldValue(QStringLiteral("SPAERRET"), 0);
    // The flag normally comes from the database. Starting it at 0 lets Slet and CheckFieldEdit
    // treat the new row as not in use.
    dsKonto->setFieldValue(QStringLiteral("KONTO_ER_I_BRUG"), 0);
    dsKonto->setFieldValue(QStringLiteral("REGNSKABS_ID"),
                           RequireOkonomiSystem().Config().RegnskabsId);
    dsKonto->post();
    cxgKontoplan->setCurrentSourceRow(dsKonto->recNo());
    SetChanged();
}

// Copies the current account to a new row with a number of its own. A row found in the database is
// copied with its stored values, so changes to it not yet saved are not in the copy. On any error
// the unfinished row is cancelled and one general message replaces the original one.
void TfrmKontoplan::KopierLinie()
{
    if (cbKontoplanLaast->isChecked() || dsKonto->isEmpty())
        return;
    try {
        if (dsKonto->state() != db::DataSet::State::Browse)
            dsKonto->post();
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT BESKRIVELSE, KONTOTYPE_ID, KONTOTYPE, "
                                   "KONTOTYPE_TILHOER, FRA_KONTONR, TIL_KONTONR, KONTOPLAN_ID, "
                                   "FONTSTYLE, MOMSTYPE_ID, MOMSTYPE_NAVN, SPAERRET, SPAERRET_JN, "
                                   "REGNSKABS_ID FROM SP_UVOKONTO_S("
                                   ":REGNSKABS_ID) WHERE ID = :ID"));
        system.ReadTransaction().startIfNeeded();
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.setParam(QStringLiteral("ID"), dsKonto->fieldByName(QStringLiteral("ID")).variant());
        q.execQuery();
        // A row not yet saved is copied from the grid itself.
        QHash<QString, QVariant> source;
        // ID and KONTONR are left out on purpose: the copy keeps its own key and the number given
        // in AskKontonr. All values are collected before append(), which moves the current record
        // away from the row being copied.
        for (const QString &f : {QStringLiteral("BESKRIVELSE"), QStringLiteral("KONTOTYPE_ID"),
                                 QStringLiteral("KONTOTYPE"), QStringLiteral("KONTOTYPE_TILHOER"),
                                 QStringLiteral("FRA_KONTONR"), QStringLiteral("TIL_KONTONR"),
                                 QStringLiteral("KONTOPLAN_ID"), QStringLiteral("FONTSTYLE"),
                                 QStringLiteral("MOMSTYPE_ID"), QStringLiteral("MOMSTYPE_NAVN"),
                                 QStringLiteral("REGNSKABS_ID")})
            source.insert(f,
                          q.eof() ? dsKonto->fieldByName(f).variant() : q.fieldByName(f).variant());
        q.close();
        dsKonto->append();
        AskKontonr();
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            dsKonto->setFieldValue(it.key(), it.value());
        // The copy starts unblocked and not in use, whatever the source was.
        dsKonto->setFieldValue(QStringLiteral("SPAERRET"), 0);
        dsKonto->setFieldValue(QStringLiteral("KONTO_ER_I_BRUG"), 0);
        dsKonto->post();
        cxgKontoplan->setCurrentSourceRow(dsKonto->recNo());
        SetChanged();
    } catch (const std::exception &) {
        // Takes away the half-filled row if the error came between append() and post().
        if (dsKonto->state() != db::DataSet::State::Browse)
            dsKonto->cancel();
        throw std::runtime_error("Fejl ved linie kopiering.");
    }
}

// Marks the current account for deletion, or passes on to SletAlternativ when that tab is shown.
// An account in use is refused by the flag read at the last load. The row leaves the list now, but
// its DELETED mark is set only when Save applies the updates.
void TfrmKontoplan::Slet()
{
    if (cbKontoplanLaast->isChecked())
        return;
    if (AlternativTab()) {
        SletAlternativ();
        return;
    }
    if (dsKonto->isEmpty())
        return;
    if (dsKonto->state() != db::DataSet::State::Browse)
        dsKonto->post();
    if (dsKonto->fieldByName(QStringLiteral("KONTO_ER_I_BRUG")).asInteger() == 1) {
        Dialogs().error(QStringLiteral("Kontoen kan ikke slettes da den er i brug."),
                        QStringLiteral("Fejl"));
        return;
    }
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette linien?"),
                            QStringLiteral("Bekræft sletning")))
        return;
    dsKonto->deleteRecord();
    SetChanged();
}

// Tells whether any undeleted posting is on an account of these books. The answer is kept in
// harPosteringer, because UpdateActions asks at each change of row or state and would otherwise
// run the query every time. If the query throws, nothing is kept and the next call asks again.
bool TfrmKontoplan::AnyPostingOnAccounts()
{
    if (!harPosteringer) {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        db::Query q(system.Database(), *trKontoplan,
                    QStringLiteral("SELECT FIRST 1 P.ID FROM TUVOFI_POSTERING P INNER JOIN "
                                   "TUVOFI_KONTO K ON K.ID = P.KONTO_ID WHERE K.REGNSKABS_ID = "
                                   ":REGNSKABS_ID AND P.DELETED = 0"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.execQuery();
        harPosteringer = !q.eof();
        q.close();
    }
    return *harPosteringer;
}

// Removes all accounts of the books after a warning and commits at once, without waiting for Save.
// Pending edits are dropped only when the user has agreed. Whether it worked is judged by counting
// the accounts left, not by the statement itself: 0 left is committed, while 240 left out of 240
// means a refusal and is rolled back.
void TfrmKontoplan::SletHeleKontoplan()
{
    if (AnyPostingOnAccounts())
        return;
    if (!Dialogs().askYesNo(QStringLiteral("Du er ved at slette hele kontoplanen!") + util::crlf +
                                QStringLiteral("Vil du fortsætte?"),
                            QStringLiteral("Advarsel"), dialogs::MessageKind::Warning))
        return;
    if (dsKonto->state() != db::DataSet::State::Browse)
        dsKonto->cancel();
    dsKonto->cancelUpdates();
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int regnskabsId = system.Config().RegnskabsId;
    // The cached answer may be stale: the statement itself refuses while any posting of the
    // books, deleted or not, has an account.
    bool deleted = false;
    try {
        db::Query q(system.Database(), *trKontoplan, SletHeleKontoplanSql());
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
        q.execQuery();
        q.close();
        // Runs in the same transaction and so sees the deletion before it is committed. It counts
        // accounts marked DELETED as well, since the statement removes those too.
        db::Query rest(system.Database(), *trKontoplan,
                       QStringLiteral("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = "
                                      ":REGNSKABS_ID"));
        rest.setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
        rest.execQuery();
        deleted = rest.field(0).asInteger() == 0;
        rest.close();
        if (deleted)
            trKontoplan->commitRetaining();
        else
            trKontoplan->rollbackRetaining();
    } catch (...) {
        // Leaves the transaction clean for further use and passes the error on to showErrorsOf in
        // the slot.
        trKontoplan->rollbackRetaining();
        throw;
    }
    if (!deleted) {
        // Corrects the kept answer, so the UpdateActions inside LoadAccounts hides the command.
        harPosteringer = true;
        changed = false;
        LoadAccounts();
        Dialogs().error(QStringLiteral("Kontoplanen er i brug og kan ikke slettes."),
                        QStringLiteral("Fejl"));
        return;
    }
    // The edits were dropped above, so LoadAccounts must not ask whether to save them.
    changed = false;
    LoadAccounts();
    Dialogs().information(QStringLiteral("Kontoplanen er slettet!"), QStringLiteral("Slettet!"));
}

// Finds the id of the books' undeleted chart record, or nothing if there is none. The callers
// treat nothing differently: OpretStdKontoplan stores 0, while ImporterCSV writes NULL.
std::optional<int> TfrmKontoplan::KontoplanId()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Query q(system.Database(), *trKontoplan,
                QStringLiteral("SELECT K.ID FROM TUVOFI_KONTOPLAN K WHERE K.DELETED = 0 AND "
                               "K.REGNSKABS_ID = :REGNSKABS_ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    q.execQuery();
    std::optional<int> id;
    if (!q.eof() && !q.field(0).isNull())
        id = q.field(0).asInteger();
    q.close();
    return id;
}

// Fills an empty chart with the standard accounts. The rows are inserted directly in the window's
// transaction and not through dsKonto, so they have no pending updates; SetChanged is what makes
// Save commit them, and Discard rolls them back.
void TfrmKontoplan::OpretStdKontoplan()
{
    if (!Dialogs().askYesNo(QStringLiteral("Vil du oprette en standard kontoplan?"),
                            QStringLiteral("Bekræft")))
        return;
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int fagsystem = system.Config().Fagsystem;
    if (fagsystem != 2 && fagsystem != 3)
        throw std::runtime_error("Fagsystem ikke angivet");
    const int regnskabsId = system.Config().RegnskabsId;
    // The leading ":/" names a Qt resource built into the program, so no file has to be installed
    // beside it.
    QFile file(QStringLiteral(":/standard_kontoplan.csv"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Standardkontoplanen kan ikke læses.");
    const QList<StandardKonto> konti = ReadStandardKontoplan(file.readAll());

    // Only into an empty chart of these books, asked in the transaction that inserts.
    db::Query count(system.Database(), *trKontoplan,
                    QStringLiteral("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = "
                                   ":REGNSKABS_ID AND DELETED = 0"));
    count.setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
    count.execQuery();
    // Accounts marked DELETED are not counted, so a chart whose accounts have all been deleted one
    // by one counts as empty.
    const bool empty = count.field(0).asInteger() == 0;
    count.close();
    if (!empty) {
        Dialogs().error(QStringLiteral("Kontoplanen er ikke tom, og standardkontoplanen kan ikke "
                                       "oprettes."),
                        QStringLiteral("Fejl"));
        return;
    }
    const int kontoplanId = KontoplanId().value_or(0);
    db::Query insert(
        system.Database(), *trKontoplan,
        QStringLiteral("INSERT INTO TUVOFI_KONTO (ID, KONTOPLAN_ID, KONTOTYPE_ID, MOMSTYPE_ID, "
                       "KONTONR, BESKRIVELSE1, KONTOTYPE_TILHOER, FRA_KONTONR, TIL_KONTONR, "
                       "SPAERRET, DELETED, REGNSKABS_ID) VALUES (NEXT VALUE FOR "
                       "GEN_TUVOFI_KONTO_ID, :KONTOPLAN_ID, :KONTOTYPE_ID, 0, :KONTONR, "
                       ":BESKRIVELSE, :KONTOTYPE_TILHOER, :FRA_KONTONR, :TIL_KONTONR, 0, 0, "
                       ":REGNSKABS_ID)"));
    {
        shell::BusyCursor busy;
        for (const StandardKonto &k : konti) {
            insert.setParam(QStringLiteral("KONTOPLAN_ID"), kontoplanId);
            insert.setParam(QStringLiteral("KONTOTYPE_ID"), k.KontotypeId);
            insert.setParam(QStringLiteral("KONTONR"), k.Kontonr);
            insert.setParam(QStringLiteral("BESKRIVELSE"), k.Beskrivelse);
            insert.setParam(QStringLiteral("KONTOTYPE_TILHOER"), k.Tilhoer);
            insert.setParam(QStringLiteral("FRA_KONTONR"), k.Fra);
            insert.setParam(QStringLiteral("TIL_KONTONR"), k.Til);
            insert.setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
            insert.execQuery();
        }
        insert.close();
        // Reopens the list directly instead of calling LoadAccounts, which would validate, might
        // ask about unsaved changes, and would clear changed while the new rows are still
        // uncommitted.
        loading = true;
        const auto done = qScopeGuard([this] { loading = false; });
        dsKonto->close();
        dsKonto->setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
        dsKonto->open();
    }
    // The rows wait in the window's transaction for the next save.
    ApplyBlockedFilter();
    SetChanged();
    UpdateActions();
}

// Imports accounts from a CSV file. Each value is checked by one KontoplanImportKontrol, the rows
// are inserted in the window's transaction, and a completed run is logged and committed at once
// before the list is read again.
void TfrmKontoplan::ImporterCSV()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int regnskabsId = system.Config().RegnskabsId;
    // Posts the open row, so that its number is among those collected below.
    if (dsKonto->state() != db::DataSet::State::Browse)
        dsKonto->post();

    const std::optional<int> chart = KontoplanId();
    // Becomes part of the statement's text. Chart id 7 gives "..., 7, :KONTONR, ..." and a missing
    // one gives "..., NULL, :KONTONR, ...".
    const QString kontoplanId = chart ? QString::number(*chart) : QStringLiteral("NULL");
    // The numbers already taken, from the table and from the list together. An account deleted in
    // the list but not yet saved is still undeleted in the table, so its number remains taken.
    QSet<int> numbers;
    {
        db::Query n(system.Database(), *trKontoplan,
                    QStringLiteral("SELECT KONTONR FROM TUVOFI_KONTO WHERE REGNSKABS_ID = "
                                   ":REGNSKABS_ID AND DELETED = 0 AND KONTONR IS NOT NULL"));
        n.setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
        for (n.execQuery(); !n.eof(); n.next())
            numbers.insert(n.field(0).asInteger());
        n.close();
        // Unsaved rows of the list count too.
        const int column = dsKonto->fieldIndex(QStringLiteral("KONTONR"));
        for (int r = 0; r < dsKonto->recordCount(); ++r)
            if (const QVariant v = dsKonto->value(r, column); !v.isNull())
                numbers.insert(v.toInt());
    }

    TvndCSVImport import;
    import.SetDatabase(&system.Database());
    import.SetTransaction(trKontoplan.get());
    import.FormCaption = QStringLiteral("Import af kontoplan");
    // The table has no trigger for its key. Both ids are whole numbers read here, never text from
    // the file.
    import.InsertSQL = {
        QStringLiteral("INSERT INTO TUVOFI_KONTO (ID, KONTOPLAN_ID, KONTONR, BESKRIVELSE1, "
                       "KONTOTYPE_ID, FRA_KONTONR, TIL_KONTONR, KONTOTYPE_TILHOER, REGNSKABS_ID) "
                       "VALUES (NEXT VALUE FOR GEN_TUVOFI_KONTO_ID, ") +
        kontoplanId +
        QStringLiteral(", :KONTONR, :BESKRIVELSE, :KONTOTYPE_ID, :FRA_KONTONR, :TIL_KONTONR, "
                       ":KONTOTYPE_TILHOER, ") +
        QString::number(regnskabsId) + u')'};
    import.AddRecieverField(QStringLiteral("KONTONR"), QStringLiteral("Kontonr"), {}, {});
    import.AddRecieverField(QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse"), {}, {});
    import.AddRecieverField(QStringLiteral("KONTOTYPE_ID"), QStringLiteral("Kontotype"), {}, {});
    import.AddRecieverField(QStringLiteral("FRA_KONTONR"), QStringLiteral("Fra konto"), {}, {});
    import.AddRecieverField(QStringLiteral("TIL_KONTONR"), QStringLiteral("Til konto"), {}, {});
    import.AddRecieverField(QStringLiteral("KONTOTYPE_TILHOER"), QStringLiteral("Tilhører"), {},
                            {});
    // One object for the whole run, since it remembers the numbers met earlier in the file. The
    // callback holds a reference to it, so it must live until Execute has returned.
    KontoplanImportKontrol kontrol(numbers);
    import.OnValidateField = [&kontrol](const QString &Field, const QString &, QString &Value,
                                        QString &Error, int LineNo, const QString &) {
        // Value and Error are references, so the check can replace the text with the converted
        // value and report a refusal through the same call.
        kontrol.Check(Field, Value, Error, LineNo);
};
// A run ended by an error has taken its rows back: nothing is committed or logged then.
if (!import.Execute() || !import.Completed())
    return;
// The log entry is written in the same transaction as the rows, so both are committed or both are
// rolled back.
try {
    UvoWriteImportLog(*trKontoplan, QStringLiteral("kontoplan import"), import.ImportFilename,
                      import.ImportLog());
    trKontoplan->commitRetaining();
} catch (...) {
    trKontoplan->rollbackRetaining();
    throw;
}
LoadAccounts();
}

// Returns 0 for a closed or empty list and for an account without a type. No value of TKontotype
// is 0, so callers can compare without checking first.
int TfrmKontoplan::CurrentKontotype() const
{
    if (!dsKonto->active() || dsKonto->isEmpty())
        return 0;
    const db::Value v = dsKonto->fieldByName(QStringLiteral("KONTOTYPE_ID"));
    return v.isNull() ? 0 : v.asInteger();
}

// Moves all postings of the current account to another one, after two confirmations. Only status
// and drift accounts qualify, and a chooser must have been set. The conditions repeat those in
// UpdateActions, so a call by another way is stopped too.
void TfrmKontoplan::FlytPosteringer()
{
    const int type = CurrentKontotype();
    if ((type != KontotypeStatus && type != KontotypeDrift) || !kontoVaelger())
        return;
    if (!Dialogs().askOkCancel(QStringLiteral("Du er ved at flytte alle posteringer fra en konto "
                                              "til en anden!") +
                                   util::crlf + QStringLiteral("Vil du fortsætte?"),
                               QStringLiteral("Bekræft."), dialogs::MessageKind::Warning))
        return;
    const std::optional<TValgtKonto> target = kontoVaelger()(this);
    const QString fraNr = dsKonto->fieldByName(QStringLiteral("KONTONR")).asString();
    const bool ok = Dialogs().askOkCancel(
        QStringLiteral("Tryk OK for at flytte alle posteringer fra konto ") + fraNr +
            QStringLiteral(" til konto ") + (target ? target->Kontonr : QString()),
        QStringLiteral("Bekræft"), dialogs::MessageKind::Warning);
    // The move needs both the confirmation and a chosen account; without either, nothing is
    // written and the user is told so.
    if (!ok || !target) {
        Dialogs().information(QStringLiteral("Der blev ikke flyttet nogen posteringer!"),
                              QStringLiteral("Status"));
        return;
    }
    try {
        // The old account number is put in front of the text as a trace. "Husleje januar" moved
        // from account 1010 becomes "(*1010) Husleje januar", with at most the first 40 characters
        // of the old text kept. There is no condition on DELETED, so deleted postings move along.
        db::Query q(RequireOkonomiSystem().Database(), *trKontoplan,
                    QStringLiteral("UPDATE TUVOFI_POSTERING P SET P.KONTO_ID = :NY_KONTO_ID, "
                                   "P.TEKST = '(*' || (SELECT CAST(K.KONTONR AS VARCHAR(10)) FROM "
                                   "TUVOFI_KONTO K WHERE K.ID = :GL_KONTO_ID AND K.DELETED = 0) || "
                                   "') ' || SUBSTRING(P.TEKST FROM 1 FOR 40) WHERE KONTO_ID = "
                                   ":GL_KONTO_ID"));
        q.setParam(QStringLiteral("NY_KONTO_ID"), target->Id);
        q.setParam(QStringLiteral("GL_KONTO_ID"),
                   dsKonto->fieldByName(QStringLiteral("ID")).variant());
        q.execQuery();
        q.close();
        // Committed at once, so the move is not part of what a later Save or Discard decides.
        trKontoplan->commitRetaining();
    } catch (const std::exception &) {
        throw std::runtime_error("Fejl ved flyt af posteringer.");
    }
    Dialogs().information(QStringLiteral("Posteringer flyttet!"), QStringLiteral("Status"));
}

// Decides whether a cell may take a new value and tells the user why when it may not. Three fields
// have rules: the type of an account in use, the blocking of an account and the owner code. All
// others pass. It must be called while the dataset still holds the old value.
bool TfrmKontoplan::CheckFieldEdit(int Row, const QString &Field, const QVariant &Value)
{
    if (Field == QStringLiteral("KONTOTYPE_ID")) {
        const int inUse =
            dsKonto->value(Row, dsKonto->fieldIndex(QStringLiteral("KONTO_ER_I_BRUG"))).toInt();
        // Choosing the type the account already has is let through, so no error appears when
        // nothing changes.
        if (inUse == 1 &&
            Value != dsKonto->value(Row, dsKonto->fieldIndex(QStringLiteral("KONTOTYPE_ID")))) {
            Dialogs().error(QStringLiteral("Kontotype kan ikke ændres, da konto er i brug"));
            return false;
        }
    } else if (Field == QStringLiteral("SPAERRET") && Value.toInt() == 1) {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        // Only blocking needs this look at the postings; removing a block, with the value 0, never
        // gets here.
        system.ReadTransaction().startIfNeeded();
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT SUM(PO.BELOB) AS SUM_BELOEB FROM TUVOFI_POSTERING PO "
                                   "WHERE PO.KONTO_ID = :KONTO_ID AND PO.REGNSKABS_ID = "
                                   ":REGNSKABS_ID AND PO.DELETED = 0"));
        q.setParam(QStringLiteral("KONTO_ID"),
                   dsKonto->value(Row, dsKonto->fieldIndex(QStringLiteral("ID"))));
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.execQuery();
        const db::Value sum = q.field(0);
        // An account without postings gives a null sum and can be blocked. Otherwise the sum is
        // compared with two decimals: 100.00 and -100.00 give 0.00 and pass, while a remainder of
        // 0.01 refuses the block.
        const bool saldo = !sum.isNull() && sum.asDecimal(2) != db::Decimal(0, 2);
        q.close();
        if (saldo) {
            Dialogs().error(QStringLiteral("Kontoen kan ikke spærres, da der er saldo på konto"));
            return false;
        }
    } else if (Field == QStringLiteral("KONTOTYPE_TILHOER") &&
               Value.toString().trimmed().isEmpty()) {
        Dialogs().error(QStringLiteral("Tilhører må ikke være blank."));
        return false;
    }
    return true;
}

// Works out every action's state afresh from the datasets, the lock and the focus, so any handler
// can call it at any time. It must therefore cope with datasets that are still closed.
void TfrmKontoplan::UpdateActions()
{
    const bool laast = cbKontoplanLaast->isChecked();
    const bool active = dsKonto->active();
    const bool empty = !active || dsKonto->isEmpty();
    actOpretStdKontoplan->setVisible(active && dsKonto->isEmpty());
    bool noPostings = false;
    // This also runs from signal handlers that have no showErrorsOf around them, so an error must
    // not leave here. If the question cannot be answered, the command to delete the whole chart is
    // hidden.
    try {
        noPostings = active && !AnyPostingOnAccounts();
    } catch (const std::exception &) {
        noPostings = false;
    }
    actSletHeleKontoplan->setVisible(noPostings);
    actGem->setEnabled(changed && !laast);
    actOpret->setEnabled(!laast);
    actKopierLinie->setEnabled(!laast && !empty);
    QWidget *focus = QApplication::focusWidget();
    // Focus on a child of the grid, and not on the grid itself, is taken to mean that a cell
    // editor is open. "Slet" has the Delete key as its shortcut and must be disabled then, or the
    // key would remove the account instead of a character.
    const bool cellEditing = focus && focus != cxgKontoplan && cxgKontoplan->isAncestorOf(focus);
    const bool altTab = AlternativTab();
    // "Slet" works on the list of the visible tab, so emptiness and cell editing are judged for
    // that grid.
    const bool listEmpty = altTab ? !dsAlternativ->active() || dsAlternativ->isEmpty() : empty;
    grid::GridView *grid = altTab ? cxgAlternativ : cxgKontoplan;
    const bool editing = focus && focus != grid && grid->isAncestorOf(focus);
    actSlet->setEnabled(!laast && !listEmpty && !(altTab ? editing : cellEditing));
    actSaetFlueben->setEnabled(!laast);
    actFjernFlueben->setEnabled(!laast);
    const int type = CurrentKontotype();
    actFlytPosteringer->setEnabled(bool(kontoVaelger()) &&
                                   (type == KontotypeStatus || type == KontotypeDrift));
    actVisKontodetaljer->setEnabled(!empty);
}

// Escape in a dialog calls reject(), which would hide the window without a close event. Sending it
// through close() lets closeEvent handle unsaved changes on that path too.
void TfrmKontoplan::reject()
{
    close();
}

// Valid changes are saved without a question. With invalid ones, ValidateAccounts has already
// shown the error and selected the row, and the user chooses between dropping all changes and
// staying in the window.
void TfrmKontoplan::closeEvent(QCloseEvent *event)
{
    bool mayClose = true;
    shell::showErrorsOf([&] {
        if (dsKonto->state() != db::DataSet::State::Browse)
            dsKonto->post();
        if (dsAlternativ->active() && dsAlternativ->state() != db::DataSet::State::Browse)
            dsAlternativ->post();
        if (!changed)
            return;
        if (ValidateAccounts()) {
            Save();
            return;
        }
        if (Dialogs().askYesNo(QStringLiteral("Der kan ikke gemmes før fejl i kontoplanen er "
                                              "rettet.") +
                                   QStringLiteral("\r") +
                                   QStringLiteral("Vil du annullere ændringer og lukke vinduet? "),
                               QStringLiteral("Bekræft")))
            Discard();
        else
            mayClose = false;
    });
    // Ignoring the event keeps the window open, with the edits still in place to be corrected.
    if (!mayClose) {
        event->ignore();
        return;
    }
    BringOwnerToFront(parent());
    // Not the dialog's own close handling: that rejects, and rejecting closes.
    event->accept();
}

// --- account details

TfrmKontoDetaljer::TfrmKontoDetaljer(QWidget *Owner)
    : TBaseFormUvo(Owner)
    , dsPosteringer(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmKontoDetaljer"));
    setWindowTitle(QStringLiteral("Kontodetaljer"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    edKontonr = new QLineEdit(this);
    edKontonr->setObjectName(QStringLiteral("edKontonr"));
    edKundenr = new QLineEdit(this);
    edKundenr->setObjectName(QStringLiteral("edKundenr"));
    btnHent = new QPushButton(QStringLiteral("Hent"), this);
    btnHent->setObjectName(QStringLiteral("btnHent"));
    // As the default button it is pressed by Enter in either number field, so a search needs no
    // mouse.
    btnHent->setDefault(true);
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    model = std::make_unique<db::DataSetModel>(dsPosteringer.get());
    cxgPosteringer = new grid::GridView(this);
    cxgPosteringer->setObjectName(QStringLiteral("cxgPosteringer"));
    cxgPosteringer->setSourceModel(model.get());
    // The dialog only shows postings, so no cell can be opened for editing.
    cxgPosteringer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgPosteringer->setIncrementalSearch(true);
    cxgPosteringer->setKeyField(QStringLiteral("ID"));
    const QString beloebFormat = QStringLiteral("kr ,0.00;kr -,0.00");
    cxgPosteringer->setColumns({{QStringLiteral("DATO"), QStringLiteral("Dato")},
                                {QStringLiteral("BILAGSNR"), QStringLiteral("Bilagsnr")},
                                {QStringLiteral("TEKST"), QStringLiteral("Tekst")},
                                {QStringLiteral("BELOB"), QStringLiteral("Beløb"), beloebFormat,
                                 true, 0, grid::Summary::Sum}});
    cxgPosteringer->setFieldShown(QStringLiteral("ID"), false);
    cxgPosteringer->setFooterVisible(true);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Kontonr."), this));
    top->addWidget(edKontonr);
    top->addWidget(new QLabel(QStringLiteral("Kundenr."), this));
    top->addWidget(edKundenr);
    top->addWidget(btnHent);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxgPosteringer, 1);
    layout->addWidget(btnLuk, 0, Qt::AlignRight);
    resize(560, 420);

    connect(btnHent, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Hent(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);
    // Reports a bad number as soon as the field is left. The result is not used here; Hent checks
    // again and stops on it.
    for (QLineEdit *edit : {edKontonr, edKundenr})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { CheckNumber(edit); });
}

// The dataset reads through the transaction, so it is closed before the dialog ends its own one. A
// transaction borrowed from the system is left running.
TfrmKontoDetaljer::~TfrmKontoDetaljer()
{
    cxgPosteringer->setSourceModel(nullptr);
    dsPosteringer->close();
    if (ownTransaction && ownTransaction->active())
        ownTransaction->commit();
}

// Accepts an empty field, which means no search by that number, and otherwise requires a whole
// number. Blanks around the text are ignored: " 1010 " passes, "10a" does not.
bool TfrmKontoDetaljer::CheckNumber(QLineEdit *Edit)
{
    const QString text = Edit->text().trimmed();
    bool ok = true;
    if (!text.isEmpty())
        text.toLongLong(&ok);
    if (!ok)
        Dialogs().error(QStringLiteral("Skal være et nummer"));
    return ok;
}

// Shows the dialog modally and returns when it is closed, so it can live on the stack. If either
// number is given, the search runs before the dialog appears; otherwise it opens with an empty
// list.
void TfrmKontoDetaljer::Open(QWidget *Owner, const QString &KontoNr, db::Transaction *Transaction,
                             const QString &KundeNr)
{
    TfrmKontoDetaljer w(Owner);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // With a Transaction given, the dialog reads through the system's shared read transaction.
    // Without one it makes a read transaction of its own, which the destructor ends.
    if (Transaction) {
        w.readTransaction = &system.ReadTransaction();
    } else {
        w.ownTransaction =
            std::make_unique<db::Transaction>(&system.Database(), db::Transaction::readParams);
        w.readTransaction = w.ownTransaction.get();
    }
    w.readTransaction->startIfNeeded();
    if (!KontoNr.isEmpty() || !KundeNr.isEmpty()) {
        w.edKontonr->setText(KontoNr);
        w.edKundenr->setText(KundeNr);
        shell::showErrorsOf([&w] { w.Hent(); });
    }
    shell::runModal(w);
}

// Runs the search for the numbers in the two fields and shows the postings. KontoDetaljerSql picks
// the statement from the numbers that are filled in and tells which parameters it contains.
void TfrmKontoDetaljer::Hent()
{
    if (!CheckNumber(edKontonr) || !CheckNumber(edKundenr))
        return;
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // Covers a dialog that was created without going through Open, which is where the transaction
    // is otherwise chosen.
    if (!readTransaction)
        readTransaction = &system.ReadTransaction();
    readTransaction->startIfNeeded();
    bool ok = false;
    // An empty field does not convert and gives 0, which KontoDetaljerSql reads as no account.
    int kontoNr = edKontonr->text().trimmed().toInt(&ok);
    if (!ok)
        kontoNr = 0;
    // The customer number stays a text, so leading zeros survive: "0042" is searched as it was
    // typed.
    const QString kundeNr = edKundenr->text().trimmed();
    const KontoDetaljerSoegning s =
        KontoDetaljerSql(kontoNr, kundeNr, system.Config().SAMLEDEBITOR_KONTO_ID,
                         system.Config().SAMLEKREDITOR_KONTO_ID);
    shell::BusyCursor busy;
    // The dataset is closed first, since its statement and transaction are replaced before it is
    // opened again.
    dsPosteringer->close();
    dsPosteringer->setDatabase(&system.Database());
    dsPosteringer->setTransaction(readTransaction);
    dsPosteringer->setSelectSQL(s.Sql);
    dsPosteringer->setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    // Only parameters that occur in the chosen statement are set, as told by the two flags that
    // came with it.
    if (s.BindKontonr)
        dsPosteringer->setParam(QStringLiteral("KONTONR"), kontoNr);
    if (s.BindPartnernr)
        dsPosteringer->setParam(QStringLiteral("PARTNERNR"), kundeNr);
    dsPosteringer->open();
    cxgPosteringer->setFocus();
}

// To be called once when the program sets up its commands. It registers the chooser dialogs and
// then command 1, which opens the chart window or brings an open one forward; the command's number
// argument is not used.
void RegisterKontoplanCommands()
{
    RegisterVaelgDialoger();
    RegisterUvoCommand(1, [](QWidget *Owner, int) { TfrmKontoplan::ShowKontoplan(Owner); });
}
