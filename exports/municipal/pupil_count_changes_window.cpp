/*
 * Shows how a municipality's pupil counts changed in a period, by school on one tab and by grade
 * on the other, and exports or prints the result. Each tab has an overview grid above and the
 * pupils of its current row below; a third data set per tab serves the detailed printout. Fetching
 * fills the visible tab and sets its loaded flag, which opens the print items; changing a date
 * clears both flags, so the next fetch runs the procedures again. visibleTab() gathers what
 * belongs to the tab in front, and the fetch, export and print steps work from that.
 */
#include "exports/municipal/pupil_count_changes_window.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exports/municipal/pupil_count_changes_rules.h"
#include "printing/library/kommunestatistik.h"
#include "shell/busy_cursor.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_bands.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The %1 is the procedure's mode: arg(1) gives the counts for the overview and arg(2) the single
// pupils. The named parameters are bound later by setPeriodParams.
const QString skolevisKilde =
    QStringLiteral("SP_AENDRING_PR_SKOLE(:KOMMUNEID, :INTERVAL_START, :INTERVAL_SLUT, %1)");
const QString klassevisKilde =
    QStringLiteral("SP_AENDRING_PR_KLTRIN(:KOMMUNEID, :INTERVAL_START, :INTERVAL_SLUT, %1)");
// Takes the work date in place of a mode. Both tabs print their details from this source and
// differ in the sort order and in the key that limits the rows.
const QString detaljeKilde = QStringLiteral(
    "SP_AENDRING_DETALJERING(:KOMMUNEID, :INTERVAL_START, :INTERVAL_SLUT, :WORKDATE)");
const QString skolevisDetaljeOrden =
    QStringLiteral("SKOLEKODE, KATEGORI, KLASSETRIN, KLASSEBETEGNELSE, EFTERNAVN, FORNAVN");
const QString klassevisDetaljeOrden =
    QStringLiteral("KLASSETRIN, SKOLEKODE, KATEGORI, KLASSEBETEGNELSE, EFTERNAVN, FORNAVN");

// The fields of mode 1: the key and the counts (the procedures also carry mode 2's fields).
QString overviewFields(const QString &key)
{
    return key + QStringLiteral(", ") + (FraFelter() + TilFelter()).join(QStringLiteral(", "));
}
// Built while the program's globals are initialised. This works across source files because
// FraFelter and TilFelter create their lists on first call; plain global lists there might not
// exist yet at this point.
const QString skolevisOversigtFelter =
    overviewFields(QStringLiteral("SKOLEID, SKOLEKODE, SKOLENAVN"));
const QString klassevisOversigtFelter = overviewFields(QStringLiteral("KLASSETRIN, KATEGORI"));

// An empty count shows as "0", in line with AendringSum, which also counts it as 0.
QString countText(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("0") : v.toString();
}

// The overview's sums of the five counts of each direction.
void addAendringSums(db::DataSet &ds)
{
    // The inner function keeps its own copy of the field list because it is called for records
    // long after sumOf has returned.
    const auto sumOf = [](const QStringList &fields) {
        return [fields](const db::DataSet::Record &r) {
            QVariantList counts;
            for (const QString &f : fields)
                counts << r.fieldByName(f).variant();
            return QVariant(AendringSum(counts));
        };
    };
    // FRASUM and TILSUM are not in the SQL. A data set that feeds the overview grid or its
    // printout must pass through here before it is opened, as the one in printOverview does.
    ds.addCalculatedField(QStringLiteral("FRASUM"), sumOf(FraFelter()));
    ds.addCalculatedField(QStringLiteral("TILSUM"), sumOf(TilFelter()));
}

// Gives 12 columns: five counts and a total for each direction. The captions are matched to the
// fields by index, so they must follow the order of FraFelter and TilFelter; the caller names the
// fifth because the two tabs word it differently.
QList<grid::Column> countColumns(const QString &fifthCaption)
{
    const QStringList captions = {QStringLiteral("udefinerbar"), QStringLiteral("anden kommune"),
                                  QStringLiteral("egen folkeskole"),
                                  QStringLiteral("privat-/efterskole"), fifthCaption};
    QList<grid::Column> columns;
    const auto add = [&](const QString &field, const QString &caption) {
        grid::Column c(field, caption, {}, true, 0, grid::Summary::Sum);
        c.displayText = countText;
        columns << c;
    };
    for (int i = 0; i < 5; ++i)
        add(FraFelter()[i], captions[i]);
    add(QStringLiteral("FRASUM"), QStringLiteral("Total"));
    for (int i = 0; i < 5; ++i)
        add(TilFelter()[i], captions[i]);
    add(QStringLiteral("TILSUM"), QStringLiteral("Total"));
    return columns;
}

grid::Column textColumn(const QString &field, const QString &caption,
                        std::function<QString(const QVariant &)> text = {}, int width = 0)
{
    grid::Column c(field, caption, {}, true, width);
    c.displayText = std::move(text);
    return c;
}

// The parent widget owns the grid, while the model stays owned by the window.
grid::GridView *makeGrid(QWidget *parent, const QString &name, db::DataSetModel *model)
{
    auto *g = new grid::GridView(parent);
    g->setObjectName(name);
    g->setSourceModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setGroupByBoxVisible(false);
    return g;
}

// A data set's SQL and key parameters for the time of a print of selected rows, put back however
// the print ends.
class SelectedRowsScope
{
public:
    // The old statement is read in the initialiser list, before the body replaces it. The keys are
    // bound under the names that AendringSelect writes, so the SQL must have been built with the
    // same number of keys.
    SelectedRowsScope(db::DataSet &ds, const QString &sql, const QVariantList &keys)
        : ds(ds)
        , saved(ds.selectSQL())
    {
        ds.setSelectSQL(sql);
        for (int i = 0; i < keys.size(); ++i)
            ds.setParam(QStringLiteral("VALGT_%1").arg(i), keys[i]);
    }
    ~SelectedRowsScope()
    {
        // Closed before the statement is put back, so that rows of the print are not left open
        // under a statement that did not produce them.
        ds.close();
        ds.setSelectSQL(saved);
    }
    // A copy would close the data set and put the statement back a second time, possibly in the
    // middle of a later print.
    SelectedRowsScope(const SelectedRowsScope &) = delete;
    SelectedRowsScope &operator=(const SelectedRowsScope &) = delete;

private:
    db::DataSet &ds;
    QString saved;
};

} // namespace

// A short-lived view of one tab: the pointers refer to objects the window owns. It is filled by
// position in visibleTab(), so a new field must be placed at the same point in both of its lists.
struct TfrmForvaltAendringsoversigt::Tab
{
    QString listType;
    QString key;
    QString overviewFields;
    QString overviewSource;
    QString overviewOrder;
    QString detailOrder;
    db::DataSet *oversigt;
    db::DataSet *pupils;
    db::DataSet *detailed;
    grid::GridView *upper;
    grid::GridView *lower;
    // Points at the window's own flag, so a fetch through a Tab changes the window's state and not
    // a copy.
    bool *loaded;
};

TfrmForvaltAendringsoversigt::TfrmForvaltAendringsoversigt(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmForvaltAendringsoversigt"));
    setWindowTitle(QStringLiteral("Elevtalsændringer"));
    resize(1100, 700);

    TDM &dm = DM();
    // Makes a closed data set on the shared read transaction. Nothing runs in the constructor; the
    // procedures wait for btnGetClick or a print.
    const auto makeSet = [&](const QString &name, const QString &sql) {
        auto ds = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        ds->setObjectName(name);
        ds->setSelectSQL(sql);
        return ds;
    };
    dsSkolevisOversigt =
        makeSet(QStringLiteral("dsSkolevisOversigt"),
                AendringSelect(skolevisOversigtFelter, skolevisKilde.arg(1), {}, 0, {}));
    addAendringSums(*dsSkolevisOversigt);
    // Sorted by category within the school, which puts equal categories next to each other for the
    // cell merging in showPupilsOf. DISTINCT folds rows that are alike in all the listed fields.
    dsSkolevisCPRnrSimple = makeSet(
        QStringLiteral("dsSkolevisCPRnrSimple"),
        AendringSelect("DISTINCT SKOLEID, KATEGORI, PID, CPRNR, FORNAVN, EFTERNAVN, KLASSETRIN, "
                       "KLASSEBETEGNELSE, ELEVTYPE",
                       skolevisKilde.arg(2), {}, 0, "SKOLEID, KATEGORI, KLASSETRIN"));
    dsKlassevisOversigt = makeSet(QStringLiteral("dsKlassevisOversigt"),
                                  AendringSelect(klassevisOversigtFelter, klassevisKilde.arg(1), {},
                                                 0, "KLASSETRIN, KATEGORI"));
    addAendringSums(*dsKlassevisOversigt);
    dsKlassevisCPRnrSimple =
        makeSet(QStringLiteral("dsKlassevisCPRnrSimple"),
                AendringSelect("*", klassevisKilde.arg(2), {}, 0, "KLASSETRIN, KATEGORI"));
    // The two detailed sets get no model, since printDetails is what opens and reads them.
    dsSkolevisCPRnrDetailed =
        makeSet(QStringLiteral("dsSkolevisCPRnrDetailed"),
                AendringSelect("*", detaljeKilde, {}, 0, skolevisDetaljeOrden));
    dsKlassevisCPRnrDetailed =
        makeSet(QStringLiteral("dsKlassevisCPRnrDetailed"),
                AendringSelect("*", detaljeKilde, {}, 0, klassevisDetaljeOrden));
    mSkolevisOversigt = std::make_unique<db::DataSetModel>(dsSkolevisOversigt.get());
    mSkolevisCPRnr = std::make_unique<db::DataSetModel>(dsSkolevisCPRnrSimple.get());
    mKlassevisOversigt = std::make_unique<db::DataSetModel>(dsKlassevisOversigt.get());
    mKlassevisCPRnr = std::make_unique<db::DataSetModel>(dsKlassevisCPRnrSimple.get());

    auto *layout = new QVBoxLayout(this);
    pcOversigt = new QTabWidget(this);
    pcOversigt->setObjectName(QStringLiteral("pcOversigt"));
    layout->addWidget(pcOversigt, 1);

    const auto kategori = [](const QVariant &v) { return KategoriTekst(v); };
    const auto elevtype = [](const QVariant &v) { return ElevtypeTekst(v); };

    tsSkolevis = new QWidget(pcOversigt);
    tsSkolevis->setObjectName(QStringLiteral("tsSkolevis"));
    auto *skoleLayout = new QVBoxLayout(tsSkolevis);
    cxgSkolevis = makeGrid(tsSkolevis, QStringLiteral("cxgSkolevis"), mSkolevisOversigt.get());
    // SKOLEID has no caption but must remain a column: it is the key by which the pupils below are
    // filtered and the chosen schools are printed.
    cxgSkolevis->setKeyField(QStringLiteral("SKOLEID"));
    cxgSkolevis->setColumns(
        QList<grid::Column>{
            grid::Column(QStringLiteral("SKOLEID"), {}, {}, false),
            textColumn(QStringLiteral("SKOLENAVN"), QStringLiteral("Navn"), {}, 140),
            textColumn(QStringLiteral("SKOLEKODE"), QStringLiteral("Kode"))} +
        countColumns(QStringLiteral("anden skole")));
    // The bands name the same fields as the columns set just above, so a column added to or moved
    // in the grid has to be followed here.
    bhSkolevis = new grid::BandHeader(
        cxgSkolevis,
        {{QStringLiteral("Skole..."), {QStringLiteral("SKOLENAVN"), QStringLiteral("SKOLEKODE")}},
         {QStringLiteral("Elever kommt fra..."), FraFelter() + QStringList{"FRASUM"}},
         {QStringLiteral("Elever udmeldt til..."), TilFelter() + QStringList{"TILSUM"}}},
        tsSkolevis);
    bhSkolevis->setObjectName(QStringLiteral("bhSkolevis"));
    cxgSkolevisCPRnr =
        makeGrid(tsSkolevis, QStringLiteral("cxgSkolevisCPRnr"), mSkolevisCPRnr.get());
    cxgSkolevisCPRnr->setColumns(
        {textColumn(QStringLiteral("KATEGORI"), "Kategori", kategori, 170),
         textColumn(QStringLiteral("CPRNR"), "CPR-nummer"),
         textColumn(QStringLiteral("FORNAVN"), "Fornavn"),
         textColumn(QStringLiteral("EFTERNAVN"), "Efternavn"),
         textColumn(QStringLiteral("KLASSETRIN"), "Klassetrin"),
         textColumn(QStringLiteral("KLASSEBETEGNELSE"), "Klassebetegnelse"),
         textColumn(QStringLiteral("ELEVTYPE"), "Elevtype", elevtype)});
    skoleLayout->addWidget(bhSkolevis);
    skoleLayout->addWidget(cxgSkolevis, 2);
    skoleLayout->addWidget(cxgSkolevisCPRnr, 1);
    pcOversigt->addTab(tsSkolevis, QStringLiteral("Via skole"));

    tsKlassetrinvis = new QWidget(pcOversigt);
    tsKlassetrinvis->setObjectName(QStringLiteral("tsKlassetrinvis"));
    auto *trinLayout = new QVBoxLayout(tsKlassetrinvis);
    cxgKlassevis =
        makeGrid(tsKlassetrinvis, QStringLiteral("cxgKlassevis"), mKlassevisOversigt.get());
    cxgKlassevis->setKeyField(QStringLiteral("KLASSETRIN"));
    cxgKlassevis->setColumns(
        QList<grid::Column>{textColumn(QStringLiteral("KLASSETRIN"), QStringLiteral("Trin"))} +
        countColumns(QStringLiteral("special- og anden skole")));
    bhKlassevis = new grid::BandHeader(
        cxgKlassevis,
        {{QStringLiteral("Klassetrin"), {QStringLiteral("KLASSETRIN")}},
         {QStringLiteral("Elever kommet fra..."), FraFelter() + QStringList{"FRASUM"}},
         {QStringLiteral("Elever udmeldt til..."), TilFelter() + QStringList{"TILSUM"}}},
        tsKlassetrinvis);
    bhKlassevis->setObjectName(QStringLiteral("bhKlassevis"));
    cxgKlassevisCPRnr =
        makeGrid(tsKlassetrinvis, QStringLiteral("cxgKlassevisCPRnr"), mKlassevisCPRnr.get());
    cxgKlassevisCPRnr->setColumns(
        {textColumn(QStringLiteral("KATEGORI"), "Kategori", kategori, 170),
         textColumn(QStringLiteral("CPRNR"), "CPR-nummer"),
         textColumn(QStringLiteral("FORNAVN"), "Fornavn"),
         textColumn(QStringLiteral("EFTERNAVN"), "Efternavn"),
         textColumn(QStringLiteral("KLASSEBETEGNELSE"), "Klassebetegnelse"),
         textColumn(QStringLiteral("SKOLENAVN"), "Skolenavn"),
         textColumn(QStringLiteral("ELEVTYPE"), "Elevtype", elevtype)});
    trinLayout->addWidget(bhKlassevis);
    trinLayout->addWidget(cxgKlassevis, 2);
    trinLayout->addWidget(cxgKlassevisCPRnr, 1);
    pcOversigt->addTab(tsKlassetrinvis, QStringLiteral("Via klassetrin"));

    for (grid::GridView *upper : {cxgSkolevis, cxgKlassevis}) {
        // Several rows can be marked because the "Valgte" prints take their keys from the
        // selection.
        upper->setMultiSelect(true);
        upper->setFooterVisible(true);
        upper->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is created further down. The handler reads pmOversigt when the user clicks, by
        // which time it exists. The position arrives in viewport coordinates, hence the mapping
        // through the viewport.
        connect(upper, &QWidget::customContextMenuRequested, this,
                [this, upper](const QPoint &pos) {
                    pmOversigt->popup(upper->viewport()->mapToGlobal(pos));
                });
    }
    cxgSkolevis->setDetailLevel(cxgSkolevisCPRnr, QStringLiteral("SKOLEID"),
                                QStringLiteral("SKOLEID"));
    cxgKlassevis->setDetailLevel(cxgKlassevisCPRnr, QStringLiteral("KLASSETRIN"),
                                 QStringLiteral("KLASSETRIN"));
    // PreventContextMenu also keeps the request from passing on to the parent, so a right click on
    // the pupils opens no menu.
    for (grid::GridView *lower : {cxgSkolevisCPRnr, cxgKlassevisCPRnr})
        lower->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(cxgSkolevis, &grid::GridView::currentSourceRowChanged, this,
            [this] { showPupilsOf(*cxgSkolevis, *cxgSkolevisCPRnr, "SKOLEID"); });
    connect(cxgKlassevis, &grid::GridView::currentSourceRowChanged, this,
            [this] { showPupilsOf(*cxgKlassevis, *cxgKlassevisCPRnr, "KLASSETRIN"); });

    pmOversigt = new QMenu(this);
    pmOversigt->setObjectName(QStringLiteral("pmOversigt"));
    mniExporterGrid = pmOversigt->addAction(QStringLiteral("Eksporter oversigt"));
    mniExporterGrid->setObjectName(QStringLiteral("mniExporterGrid"));
    mniUdskrivOversigt = pmOversigt->addMenu(QStringLiteral("Udskriv oversigt"));
    mniUdskrivOversigt->setObjectName(QStringLiteral("mniUdskrivOversigt"));
    mniUdskrivOversigtAlle = mniUdskrivOversigt->addAction(QStringLiteral("Alle"));
    mniUdskrivOversigtAlle->setObjectName(QStringLiteral("mniUdskrivOversigtAlle"));
    mniUdskrivOversigtValgte = mniUdskrivOversigt->addAction(QStringLiteral("Valgte"));
    mniUdskrivOversigtValgte->setObjectName(QStringLiteral("mniUdskrivOversigtValgte"));
    mniUdskrivDetail = pmOversigt->addMenu(QStringLiteral("Udskriv detaljeret"));
    mniUdskrivDetail->setObjectName(QStringLiteral("mniUdskrivDetail"));
    mniUdskrivDetailAlle = mniUdskrivDetail->addAction(QStringLiteral("Alle"));
    mniUdskrivDetailAlle->setObjectName(QStringLiteral("mniUdskrivDetailAlle"));
    mniUdskrivDetailValgte = mniUdskrivDetail->addAction(QStringLiteral("Valgte"));
    mniUdskrivDetailValgte->setObjectName(QStringLiteral("mniUdskrivDetailValgte"));

    auto *period = new QHBoxLayout;
    // The widgets are handed back through the reference parameters into the window's members. The
    // connections copy the pointer, so they do not depend on this call's parameters.
    const auto dateRow = [&](const QString &name, const QString &label, shell::DateEdit *&edit,
                             QToolButton *&today, const QString &todayName) {
        period->addWidget(new QLabel(label, this));
        edit = new shell::DateEdit(this);
        edit->setObjectName(name);
        period->addWidget(edit);
        today = new QToolButton(this);
        today->setObjectName(todayName);
        today->setText(QStringLiteral("I dag"));
        period->addWidget(today);
        connect(today, &QToolButton::clicked, edit,
                [edit] { edit->setValue(QDate::currentDate()); });
        // Both dates use the handlers named after the start date: a change at either end makes the
        // loaded rows of both tabs out of date.
        connect(edit, &QDateEdit::dateChanged, this, [this, edit] {
            dteIntervalStartPropertiesEditValueChanged();
            dteIntervalStartPropertiesValidate(edit->value());
        });
    };
    dateRow(QStringLiteral("dteIntervalStart"), QStringLiteral("Fra:"), dteIntervalStart,
            btnIDagStart, QStringLiteral("btnIDagStart"));
    dateRow(QStringLiteral("dteIntervalSlut"), QStringLiteral("Til:"), dteIntervalSlut, btnIDagSlut,
            QStringLiteral("btnIDagSlut"));
    period->addStretch(1);
    layout->addLayout(period);

    auto *buttons = new QHBoxLayout;
    btnGet = new QPushButton(QStringLiteral("Hent for periode"), this);
    btnGet->setObjectName(QStringLiteral("btnGet"));
    btnEksportTilExcel = new QPushButton(QStringLiteral("Eksport til Excel"), this);
    btnEksportTilExcel->setObjectName(QStringLiteral("btnEksportTilExcel"));
    btnClose = new QPushButton(QStringLiteral("Luk"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnGet);
    buttons->addWidget(btnEksportTilExcel);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    // Routes the handlers through showErrorsOf, so that an exception, such as the one btnGetClick
    // throws on, does not travel into Qt's event loop, which is not built to carry it.
    const auto wire = [this](auto *sender, auto signal, void (TfrmForvaltAendringsoversigt::*h)()) {
        connect(sender, signal, this,
                [this, h] { shell::showErrorsOf([this, h] { (this->*h)(); }); });
    };
    wire(btnGet, &QPushButton::clicked, &TfrmForvaltAendringsoversigt::btnGetClick);
    wire(btnEksportTilExcel, &QPushButton::clicked,
         &TfrmForvaltAendringsoversigt::btnEksportTilExcelClick);
    wire(btnClose, &QPushButton::clicked, &TfrmForvaltAendringsoversigt::btnCloseClick);
    wire(mniExporterGrid, &QAction::triggered, &TfrmForvaltAendringsoversigt::mniExporterGridClick);
    wire(mniUdskrivOversigtAlle, &QAction::triggered,
         &TfrmForvaltAendringsoversigt::mniUdskrivOversigtAlleClick);
    wire(mniUdskrivOversigtValgte, &QAction::triggered,
         &TfrmForvaltAendringsoversigt::mniUdskrivOversigtValgteClick);
    wire(mniUdskrivDetailAlle, &QAction::triggered,
         &TfrmForvaltAendringsoversigt::mniUdskrivDetailAlleClick);
    wire(mniUdskrivDetailValgte, &QAction::triggered,
         &TfrmForvaltAendringsoversigt::mniUdskrivDetailValgteClick);
    // Connected after both tabs were added, so adding the first one does not trigger it;
    // FormCreate sets the first captions itself. Index 0 is the school tab because it was added
    // first.
    connect(pcOversigt, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            tsSkolevisShow();
        else
            tsKlassetrinvisShow();
        updatePrintItems();
    });

    // Must come last: setting the dates fires dateChanged, and its handlers use btnGet and the
    // print menu, which have to exist by then.
    FormCreate();
}

// Defined here, where the data set and model types are complete, as the unique_ptr members need in
// order to delete them.
TfrmForvaltAendringsoversigt::~TfrmForvaltAendringsoversigt() = default;

void TfrmForvaltAendringsoversigt::setVisible(bool visible)
{
    // Read before the base call, after which isVisible() could already be true. FormShow thus runs
    // when the window goes from hidden to shown, not when setVisible(true) is repeated.
    const bool showing = visible && !isVisible();
    TBaseForm::setVisible(visible);
    if (showing)
        shell::showErrorsOf([this] { FormShow(); });
}

void TfrmForvaltAendringsoversigt::FormCreate()
{
    const TAendringsperiode periode = StandardAendringsperiode(Bruger().Arbejdsdato);
    dteIntervalStart->setValue(periode.Start);
    dteIntervalSlut->setValue(periode.Slut);
    btnEksportTilExcel->setEnabled(false);
    // Set outright, since dateChanged clears the flags only when a date really changes.
    skolevisLoaded = false;
    klassevisLoaded = false;
    tsSkolevisShow();
    updatePrintItems();
}

void TfrmForvaltAendringsoversigt::FormShow()
{
    // The window opens on the school tab each time it is shown. When that tab is already in front
    // no currentChanged comes, so the captions and print items are refreshed by hand below.
    pcOversigt->setCurrentWidget(tsSkolevis);
    tsSkolevisShow();
    updatePrintItems();
}

// Both tabs share the same print actions, so switching tabs changes their captions alone. What
// they print is decided at the click by visibleTab().
void TfrmForvaltAendringsoversigt::tsSkolevisShow()
{
    for (QAction *a : {mniUdskrivOversigtAlle, mniUdskrivDetailAlle})
        a->setText(QStringLiteral("Alle skoler"));
    for (QAction *a : {mniUdskrivOversigtValgte, mniUdskrivDetailValgte})
        a->setText(QStringLiteral("Valgte skoler"));
}

void TfrmForvaltAendringsoversigt::tsKlassetrinvisShow()
{
    for (QAction *a : {mniUdskrivOversigtAlle, mniUdskrivDetailAlle})
        a->setText(QStringLiteral("Alle klassetrin"));
    for (QAction *a : {mniUdskrivOversigtValgte, mniUdskrivDetailValgte})
        a->setText(QStringLiteral("Valgte klassetrin"));
}

void TfrmForvaltAendringsoversigt::dteIntervalStartPropertiesEditValueChanged()
{
    // The rows on screen stay until the next fetch. Turning the print items off matters because
    // the printouts take their period from the date fields, which no longer fit the loaded rows.
    skolevisLoaded = false;
    klassevisLoaded = false;
    updatePrintItems();
}

void TfrmForvaltAendringsoversigt::dteIntervalStartPropertiesValidate(const QDate &Value)
{
    btnGet->setEnabled(Value.isValid());
}

TfrmForvaltAendringsoversigt::Tab TfrmForvaltAendringsoversigt::visibleTab()
{
    // The source, fields and order must match what the constructor gave the overview data set, or
    // a print of chosen rows would differ from the grid. The school overview has no order, hence
    // the empty text there.
    if (pcOversigt->currentWidget() == tsKlassetrinvis)
        return {QStringLiteral("trin"),
                QStringLiteral("KLASSETRIN"),
                klassevisOversigtFelter,
                klassevisKilde.arg(1),
                QStringLiteral("KLASSETRIN, KATEGORI"),
                klassevisDetaljeOrden,
                dsKlassevisOversigt.get(),
                dsKlassevisCPRnrSimple.get(),
                dsKlassevisCPRnrDetailed.get(),
                cxgKlassevis,
                cxgKlassevisCPRnr,
                &klassevisLoaded};
    return {QStringLiteral("skole"),
            QStringLiteral("SKOLEID"),
            skolevisOversigtFelter,
            skolevisKilde.arg(1),
            QString(),
            skolevisDetaljeOrden,
            dsSkolevisOversigt.get(),
            dsSkolevisCPRnrSimple.get(),
            dsSkolevisCPRnrDetailed.get(),
            cxgSkolevis,
            cxgSkolevisCPRnr,
            &skolevisLoaded};
}

void TfrmForvaltAendringsoversigt::setPeriodParams(db::DataSet &ds) const
{
    // These three are common to all the sources. WORKDATE is left out because the detail source
    // alone takes it, and printDetails binds it there.
    ds.setParam(QStringLiteral("KOMMUNEID"), QString::number(Bruger().Skole->KommuneId));
    ds.setParam(QStringLiteral("INTERVAL_START"), dteIntervalStart->value());
    ds.setParam(QStringLiteral("INTERVAL_SLUT"), dteIntervalSlut->value());
}

// Limits the lower grid to the pupils whose key equals that of the current row above. The pupils
// of all keys are already loaded, so moving between rows filters in memory and runs no query.
void TfrmForvaltAendringsoversigt::showPupilsOf(grid::GridView &upper, grid::GridView &lower,
                                                const QString &key)
{
    const int row = upper.currentSourceRow();
    const QString current = row >= 0 ? upper.value(row, key).toString() : QString();
    // The cast relies on the lower grid having been given a DataSetModel by makeGrid.
    db::DataSet *pupils = static_cast<db::DataSetModel *>(lower.sourceModel())->dataSet();
    const int column = pupils->fieldIndex(key);
    // The filter captures the key's text and the row by value, so it has to be replaced whenever
    // the current row changes. Without a current row, or with the key field missing from the
    // pupils, it lets no row through.
    lower.gridModel()->setRowFilter([pupils, column, current, row](int sourceRow) {
        return row >= 0 && column >= 0 && pupils->value(sourceRow, column).toString() == current;
    });
    // Merged after filtering, since which cells are neighbours depends on the rows left visible.
    grid::mergeEqualCells(lower, QStringLiteral("KATEGORI"));
}

// Has to be called after each change of tab or loaded flag, as nothing else keeps the items in
// step. An overview that was fetched without rows still counts as loaded.
void TfrmForvaltAendringsoversigt::updatePrintItems()
{
    const bool loaded =
        pcOversigt->currentWidget() == tsKlassetrinvis ? klassevisLoaded : skolevisLoaded;
    for (QAction *a : {mniUdskrivOversigtAlle, mniUdskrivOversigtValgte, mniUdskrivDetailAlle,
                       mniUdskrivDetailValgte})
        a->setEnabled(loaded);
    mniUdskrivOversigt->setEnabled(loaded);
    mniUdskrivDetail->setEnabled(loaded);
}

void TfrmForvaltAendringsoversigt::btnGetClick()
{
    // Off until the end, so a fetch that fails leaves the Excel button disabled.
    btnEksportTilExcel->setEnabled(false);
    const Tab tab = visibleTab();
    {
        shell::BusyCursor cursor;
        // A tab already loaded for this period does not run its procedures again; the steps after
        // the block still refresh the lower grid and the buttons.
        if (!*tab.loaded) {
            try {
                // Both sets are closed before either is opened, so overview and pupils cannot come
                // from different periods if the second open fails.
                tab.oversigt->close();
                tab.pupils->close();
                setPeriodParams(*tab.oversigt);
                setPeriodParams(*tab.pupils);
                DM().pFIBTransactionRead.startIfNeeded();
                // Counted before the open, so a run that raises is counted as well.
                ++procedureRuns;
                tab.oversigt->open();
                ++procedureRuns;
                tab.pupils->open();
                *tab.loaded = true;
            } catch (...) {
                *tab.loaded = false;
                // The flag stays down and the print items go off, then the error goes on to the
                // wrapper set up by wire. The next click starts over with both sets.
                updatePrintItems();
                throw;
            }
        }
    }
    // Without a current row the lower grid would filter away all its pupils, so the first row is
    // taken.
    if (tab.oversigt->recordCount() > 0 && tab.upper->currentSourceRow() < 0)
        tab.upper->setCurrentSourceRow(0);
    // Called directly because the current row may be unchanged after a reload, and then no signal
    // would renew the filter and the merged cells.
    showPupilsOf(*tab.upper, *tab.lower, tab.key);
    btnEksportTilExcel->setEnabled(tab.oversigt->active() && tab.oversigt->recordCount() > 0);
    updatePrintItems();
}

void TfrmForvaltAendringsoversigt::btnEksportTilExcelClick()
{
    ExportGrid(false, *visibleTab().upper);
}

void TfrmForvaltAendringsoversigt::mniExporterGridClick()
{
    btnEksportTilExcelClick();
}

// The values are taken as variants, so they are bound as parameters in their own type. If two
// marked rows share a grade the key comes twice, which an IN list accepts without doubling the
// result.
QVariantList TfrmForvaltAendringsoversigt::selectedKeys(const Tab &tab) const
{
    QVariantList keys;
    for (int row : tab.upper->selectedSourceRows())
        keys << tab.upper->value(row, tab.key);
    return keys;
}

// An empty key list means the whole overview, printed from the data set already behind the grid.
// With keys a separate data set runs the procedure again for just those rows, so the grid's own
// rows are left alone.
void TfrmForvaltAendringsoversigt::printOverview(const QVariantList &keys)
{
    const Tab tab = visibleTab();
    if (keys.isEmpty()) {
        // The printout walks the rows: the grids stay where the user left them.
        const int row = tab.oversigt->recNo();
        // Keeps the grid from announcing a new current row for every record the printout visits,
        // which would refilter the pupils each time. It lasts through the return to the old record
        // below.
        const QSignalBlocker blockUpper(tab.upper);
        PrintElevtalAendringsoversigt(this, tab.listType, *tab.oversigt, dteIntervalStart->value(),
                                      dteIntervalSlut->value());
        // A negative number means there was no current record to go back to.
        if (row >= 0)
            tab.oversigt->setRecNo(row);
        return;
    }
    // The chosen rows as values of the key, never as text pasted into the statement.
    db::DataSet chosen(tab.oversigt->database(), tab.oversigt->transaction());
    chosen.setSelectSQL(AendringSelect(tab.overviewFields, tab.overviewSource, tab.key,
                                       int(keys.size()), tab.overviewOrder));
    // The select brings the ten counts but not the totals, so this set needs the calculated fields
    // as well.
    addAendringSums(chosen);
    setPeriodParams(chosen);
    for (int i = 0; i < keys.size(); ++i)
        chosen.setParam(QStringLiteral("VALGT_%1").arg(i), keys[i]);
    DM().pFIBTransactionRead.startIfNeeded();
    chosen.open();
    PrintElevtalAendringsoversigt(this, tab.listType, chosen, dteIntervalStart->value(),
                                  dteIntervalSlut->value());
}

void TfrmForvaltAendringsoversigt::printDetails(const QVariantList &keys)
{
    const Tab tab = visibleTab();
    db::DataSet &ds = *tab.detailed;
    // With no keys the statement has no WHERE and the printout covers all schools or grades.
    const QString sql =
        AendringSelect("*", detaljeKilde, tab.key, int(keys.size()), tab.detailOrder);
    // Closed and given its own statement back also when the printout fails.
    SelectedRowsScope scope(ds, sql, keys);
    {
        // The inner block ends the busy cursor once the rows are read, before the printout starts.
        shell::BusyCursor cursor;
        // The parameters belong to the next opening, so the set is closed before they are bound.
        ds.close();
        setPeriodParams(ds);
        ds.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        DM().pFIBTransactionRead.startIfNeeded();
        ds.open();
    }
    // The rows stay open until this call returns; then the scope closes them and restores the
    // statement.
    PrintElevtalAendringsdetaljer(this, tab.listType, ds, dteIntervalStart->value(),
                                  dteIntervalSlut->value());
}

void TfrmForvaltAendringsoversigt::mniUdskrivOversigtAlleClick()
{
    printOverview({});
}

void TfrmForvaltAendringsoversigt::mniUdskrivOversigtValgteClick()
{
    const QVariantList keys = selectedKeys(visibleTab());
    // Nothing marked must stop here, because printOverview takes an empty list as a request for
    // all rows.
    if (!keys.isEmpty())
        printOverview(keys);
}

void TfrmForvaltAendringsoversigt::mniUdskrivDetailAlleClick()
{
    printDetails({});
}

void TfrmForvaltAendringsoversigt::mniUdskrivDetailValgteClick()
{
    const QVariantList keys = selectedKeys(visibleTab());
    // The same guard as for the overview: an empty list would print the details of everything.
    if (!keys.isEmpty())
        printDetails(keys);
}

void TfrmForvaltAendringsoversigt::btnCloseClick()
{
    close();
}

void ShowForvaltAendringsoversigt()
{
    // The window lives on the stack without an owner, so it is destroyed here and not by a parent.
    // Its period and loaded rows are gone when the call returns, and the next opening starts from
    // the standard period.
    TfrmForvaltAendringsoversigt window(nullptr);
    shell::runModal(window);
}
