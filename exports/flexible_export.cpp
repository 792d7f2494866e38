/*
 * Runs the modal windows that read outline rows from the EKSTRAKT_GENERIC procedure, write them to
 * a file the user picks and log the CPR numbers that went out. TfrmEksportCSVGeneric builds every
 * widget and holds the plain export; TfrmFleksibelExport adds a grid for choosing and ordering
 * fields, with selections saved per school; TfrmFleksibelExportPupils replaces the age interval
 * with pupil ids. Widgets are built before SetUpForm shapes the window. An export then runs from
 * input checks through HentOutlineMedData to WriteExportFile, and the log is written last.
 */
#include "exports/flexible_export.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/mail/id_list.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "exports/export_util.h"
#include "exports/library_exports.h"
#include "printing/letters/brevflet_rules.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"

#include <functional>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Text of the first entry in cbUdtraek, which stands for no saved extract.
const char *const IngenValgt = "INGEN VALGT";
// Private MIME type: startDrag writes it and acceptOwn demands it, so text or files dragged in are
// refused.
const char *const FeltRaekkeMime = "application/x-zop-fleks-felt";
const char *const EksporteretText = "Data er blevet eksporteret.";

// The field grid: a row dragged onto another row of the same grid is handed to the window,
// which reorders the fields; nothing leaves the grid.
class TFleksFeltGrid : public grid::GridView
{
public:
    explicit TFleksFeltGrid(QWidget *Parent)
        : grid::GridView(Parent)
    {
        gridModel()->setRowsDraggable(true);
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::InternalMove);
        // The row order is the user's own and decides the column order, so a header click must not
        // sort it away.
        setSortingEnabled(false);
    }

    // Receives two source rows, not view positions. It may be left unset; dropEvent then ignores
    // the drop.
    std::function<void(int From, int To)> RowDropped;

protected:
    // Carries the source row as decimal text, so row 12 travels as "12". QAbstractItemView's own
    // startDrag removes the dragged rows from the model after a completed move; this version
    // leaves the model alone, since the window refills it through RowDropped.
    void startDrag(Qt::DropActions) override
    {
        const int row = currentSourceRow();
        if (row < 0)
            return;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(FeltRaekkeMime), QByteArray::number(row));
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent *Event) override { acceptOwn(Event); }
    void dragMoveEvent(QDragMoveEvent *Event) override { acceptOwn(Event); }
    void dropEvent(QDropEvent *Event) override
    {
        if (!acceptOwn(Event))
            return;
        bool ok = false;
        const int from = Event->mimeData()->data(QString::fromLatin1(FeltRaekkeMime)).toInt(&ok);
        // A drop below the last row gives an invalid index and changes nothing. The target is
        // mapped to a source row because the dragged number is one too; mixing the two kinds would
        // move the wrong field in a sorted view.
        const QModelIndex at = indexAt(Event->position().toPoint());
        if (ok && at.isValid() && RowDropped)
            RowDropped(from, gridModel()->mapToSource(at).row());
    }

private:
    // Takes a QDropEvent because the drag-enter and drag-move events derive from it, so one test
    // serves all three handlers. source() is null for a drag from another program, which fails the
    // first comparison.
    bool acceptOwn(QDropEvent *Event)
    {
        if (Event->source() != this || !Event->mimeData() ||
            !Event->mimeData()->hasFormat(QString::fromLatin1(FeltRaekkeMime))) {
            Event->ignore();
            return false;
        }
        Event->setDropAction(Qt::MoveAction);
        Event->accept();
        return true;
    }
};

// The four-argument call used by the plain and the flexible window. OUTLINE is the text to export,
// CPRNUMRE_TIL_LOGNING the numbers to log; the readers look both columns up by these names.
QString genericSql()
{
    return QStringLiteral("SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM EKSTRAKT_GENERIC(:KOMMUNEID, "
                          ":ALDER_FRA, :ALDER_TIL, :WORKDATE)");
}

// Falls back to 0 when the user has no school attached, so the query still gets a value instead of
// a null pointer being followed.
int kommuneId()
{
    const TBruger &bruger = Bruger();
    return bruger.Skole ? bruger.Skole->KommuneId : 0;
}

} // namespace

// ---- TfrmEksportCSVGeneric ----

TfrmEksportCSVGeneric::TfrmEksportCSVGeneric(QWidget *Owner)
    : TfrmEksportCSVGeneric(Owner, DeferSetUp{})
{
    SetUpForm();
}

// Builds the window without calling SetUpForm, for derived classes. While a base constructor runs,
// C++ uses the base version of a method, so calling it here would hide the middle panel and fix
// the size of a window that needs neither.
TfrmEksportCSVGeneric::TfrmEksportCSVGeneric(QWidget *Owner, DeferSetUp)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmEksportCSVGeneric"));
    // Centred on the main window every time.
    RememberLayout = false;
    buildWindow();
}

TfrmEksportCSVGeneric::~TfrmEksportCSVGeneric() = default;

// Creates the widgets for all the windows, including the middle panel that the plain export hides.
// Signals for that panel's buttons are connected in TfrmFleksibelExport; here only the file,
// export and cancel buttons are wired.
void TfrmEksportCSVGeneric::buildWindow()
{
    auto *layout = new QVBoxLayout(this);

    auto *pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *top = new QVBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    lblFilPlacering = new QLabel(QStringLiteral("Vælg placering af fil:"), pnlTop);
    edtFilPlacering = new QLineEdit(pnlTop);
    edtFilPlacering->setObjectName(QStringLiteral("edtFilPlacering"));
    btnVaelg = new QPushButton(QStringLiteral("Vælg"), pnlTop);
    btnVaelg->setObjectName(QStringLiteral("btnVaelg"));
    btnVaelg->setAutoDefault(false);
    top->addWidget(lblFilPlacering);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(edtFilPlacering, 1);
    pathRow->addWidget(btnVaelg);
    top->addLayout(pathRow);
    lblAlder = new QLabel(QStringLiteral("Angiv aldersinterval:"), pnlTop);
    lblAlder->setObjectName(QStringLiteral("lblAlder"));
    sedtAlderFra = new QSpinBox(pnlTop);
    sedtAlderFra->setObjectName(QStringLiteral("sedtAlderFra"));
    sedtAlderTil = new QSpinBox(pnlTop);
    sedtAlderTil->setObjectName(QStringLiteral("sedtAlderTil"));
    // A spin box clamps typed values to its range, so both ages stay within 0 to 25. That does not
    // stop the first from exceeding the second; AlderOgFilGodkendt passes the pair to
    // FleksAlderFejl for that.
    for (QSpinBox *box : {sedtAlderFra, sedtAlderTil})
        box->setRange(0, 25);
    sedtAlderFra->setValue(0);
    sedtAlderTil->setValue(18);
    auto *ageRow = new QHBoxLayout;
    ageRow->addWidget(lblAlder);
    ageRow->addWidget(sedtAlderFra);
    auto *lblTil = new QLabel(QStringLiteral("til"), pnlTop);
    lblTil->setObjectName(QStringLiteral("lblAlderTil"));
    ageRow->addWidget(lblTil);
    ageRow->addWidget(sedtAlderTil);
    ageRow->addStretch(1);
    top->addLayout(ageRow);
    layout->addWidget(pnlTop);

    pnlMidt = new QWidget(this);
    pnlMidt->setObjectName(QStringLiteral("pnlMidt"));
    auto *middle = new QVBoxLayout(pnlMidt);
    middle->setContentsMargins(0, 0, 0, 0);
    // Must stay a TFleksFeltGrid: the TfrmFleksibelExport constructor casts it back with
    // static_cast to set RowDropped.
    cxgFelter = new TFleksFeltGrid(pnlMidt);
    cxgFelter->setObjectName(QStringLiteral("cxgFelter"));
    middle->addWidget(cxgFelter, 1);
    auto *tickRow = new QHBoxLayout;
    btnVaelgAlle = new QPushButton(QStringLiteral("Vælg alle"), pnlMidt);
    btnVaelgAlle->setObjectName(QStringLiteral("btnVaelgAlle"));
    btnVaelgIngen = new QPushButton(QStringLiteral("Vælg ingen"), pnlMidt);
    btnVaelgIngen->setObjectName(QStringLiteral("btnVaelgIngen"));
    auto *lblSeparator = new QLabel(QStringLiteral("Indtast felt separator:"), pnlMidt);
    lblSeparator->setObjectName(QStringLiteral("lblSeparator"));
    edtSeparator = new QLineEdit(QStringLiteral(";"), pnlMidt);
    edtSeparator->setObjectName(QStringLiteral("edtSeparator"));
    // One character at most, so a separator that passes the blank check in Eksporter is exactly
    // one character.
    edtSeparator->setMaxLength(1);
    edtSeparator->setFixedWidth(32);
    tickRow->addWidget(btnVaelgAlle);
    tickRow->addWidget(btnVaelgIngen);
    tickRow->addStretch(1);
    tickRow->addWidget(lblSeparator);
    tickRow->addWidget(edtSeparator);
    middle->addLayout(tickRow);

    gbUdtraek = new QGroupBox(QStringLiteral("Navngiv og gem udtræk"), pnlMidt);
    gbUdtraek->setObjectName(QStringLiteral("gbUdtraek"));
    auto *extracts = new QVBoxLayout(gbUdtraek);
    auto *gbGemt = new QGroupBox(QStringLiteral("Vælg et gemt udtræk"), gbUdtraek);
    gbGemt->setObjectName(QStringLiteral("gbGemtUdtraek"));
    auto *saved = new QHBoxLayout(gbGemt);
    auto *lblVis = new QLabel(QStringLiteral("Vis"), gbGemt);
    lblVis->setObjectName(QStringLiteral("lblVis"));
    cbUdtraek = new QComboBox(gbGemt);
    cbUdtraek->setObjectName(QStringLiteral("cbUdtraek"));
    cbUdtraek->setEditable(false);
    btnSletUdtraek = new QPushButton(QStringLiteral("Slet udtræk"), gbGemt);
    btnSletUdtraek->setObjectName(QStringLiteral("btnSletUdtraek"));
    btnGemAendringer = new QPushButton(QStringLiteral("Gem ændringer"), gbGemt);
    btnGemAendringer->setObjectName(QStringLiteral("btnGemAendringer"));
    saved->addWidget(lblVis);
    saved->addWidget(cbUdtraek, 1);
    saved->addWidget(btnSletUdtraek);
    saved->addWidget(btnGemAendringer);
    auto *gbNyt = new QGroupBox(QStringLiteral("Opret nyt udtræk"), gbUdtraek);
    gbNyt->setObjectName(QStringLiteral("gbNytUdtraek"));
    auto *fresh = new QHBoxLayout(gbNyt);
    auto *lblNavn = new QLabel(QStringLiteral("Navn:"), gbNyt);
    lblNavn->setObjectName(QStringLiteral("lblNavn"));
    edtNavn = new QLineEdit(gbNyt);
    edtNavn->setObjectName(QStringLiteral("edtNavn"));
    edtNavn->setMaxLength(50);
    btnGem = new QPushButton(QStringLiteral("Gem"), gbNyt);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnGem->setToolTip(QStringLiteral("Der gemmes hvilke felter er valgt og deres rækkefølge."));
    fresh->addWidget(lblNavn);
    fresh->addWidget(edtNavn, 1);
    fresh->addWidget(btnGem);
    extracts->addWidget(gbGemt);
    extracts->addWidget(gbNyt);
    middle->addWidget(gbUdtraek);
    // Push buttons in a dialog are auto-default from the start, and a focused one would take over
    // the Enter key. Switching it off keeps Enter on Eksportér.
    for (QPushButton *b : {btnVaelgAlle, btnVaelgIngen, btnSletUdtraek, btnGemAendringer, btnGem})
        b->setAutoDefault(false);
    layout->addWidget(pnlMidt, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnEksporter = new QPushButton(QStringLiteral("Eksportér"), this);
    btnEksporter->setObjectName(QStringLiteral("btnEksporter"));
    btnEksporter->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annullér"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    btnAnnuller->setAutoDefault(false);
    buttons->addWidget(btnEksporter);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);

    connect(btnVaelg, &QPushButton::clicked, this, [this] { btnVaelgClick(); });
    // An exception must not escape into Qt's event loop, so showErrorsOf catches what Eksporter
    // does not handle itself.
    connect(btnEksporter, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnEksporterClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // finished follows both accept and reject, so the clean-up runs whether the export succeeded
    // or the user cancelled.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
}

// Gives the plain export its small fixed window. The middle panel has to be hidden before the
// layout is activated, because a hidden widget is left out of the size hint that the fixed size is
// taken from.
void TfrmEksportCSVGeneric::SetUpForm()
{
    SetCaption();
    pnlMidt->hide();
    // Only the top and bottom panels: the height without the middle, fixed, a system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    layout()->activate();
    // The width is at least 515: a hint of 430 gives 515, a hint of 600 stays 600. The height
    // follows the hint as it is.
    setFixedSize(qMax(515, sizeHint().width()), sizeHint().height());
}

void TfrmEksportCSVGeneric::SetCaption()
{
    setWindowTitle(QStringLiteral("Eksport CSV Generic"));
}

void TfrmEksportCSVGeneric::SetDBogTransForQuery(db::Query &Query)
{
    TDM &dm = DM();
    Query.setDatabase(&dm.GetConnectedDatabase());
    Query.setTransaction(&dm.pFIBTransactionRead);
}

// The plain export has no field selection, so it binds nothing and reports false. In
// TfrmFleksibelExport false means that no field is ticked and the caller must not run its
// statement.
bool TfrmEksportCSVGeneric::SetValgteFelterParam(db::Query &Query)
{
    Q_UNUSED(Query)
    return false;
}

void TfrmEksportCSVGeneric::SetDataQueryText(db::Query &Query)
{
    Query.setSQL(genericSql());
}

// Leaves the query open on its first row; the caller steps through it and closes it. The parameter
// names must match those in the text from SetDataQueryText, so a class that changes the SQL has to
// supply the matching values as well.
void TfrmEksportCSVGeneric::HentOutlineMedData(db::Query &Query)
{
    SetDBogTransForQuery(Query);
    SetDataQueryText(Query);
    Query.setParam(QStringLiteral("KOMMUNEID"), kommuneId());
    Query.setParam(QStringLiteral("ALDER_FRA"), sedtAlderFra->value());
    Query.setParam(QStringLiteral("ALDER_TIL"), sedtAlderTil->value());
    Query.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    Query.execQuery();
}

QString TfrmEksportCSVGeneric::FilPlacering() const
{
    return edtFilPlacering->text().trimmed();
}

// The casts give the braced list one common element type, which the loop needs. The word between
// the two boxes has no member of its own and is found by object name, so renaming lblAlderTil in
// buildWindow would leave it on screen.
void TfrmEksportCSVGeneric::SetAlderVisible(bool Visible)
{
    for (QWidget *w : {static_cast<QWidget *>(lblAlder), static_cast<QWidget *>(sedtAlderFra),
                       static_cast<QWidget *>(sedtAlderTil),
                       findChild<QWidget *>(QStringLiteral("lblAlderTil"))})
        if (w)
            w->setVisible(Visible);
}

void TfrmEksportCSVGeneric::btnVaelgClick()
{
    shell::SaveDialogRequest request;
    request.title = QStringLiteral("Vælg placering af eksport filen");
    request.defaultExt = QStringLiteral("csv");
    request.fileName = QStringLiteral("Eksport");
    // The export asks before it overwrites.
    request.overwritePrompt = false;
    // A cancelled dialog returns no choice and leaves the path already entered as it was.
    if (const auto choice = SaveDialogs().askSaveFileName(request))
        edtFilPlacering->setText(QDir::toNativeSeparators(choice->fileName));
}

void TfrmEksportCSVGeneric::btnEksporterClick()
{
    Eksporter();
}

// Shows at most one warning, the ages before the file, and returns true when the export may go on.
// With MedAlder false the age message is still worked out but ignored, which suits a window
// without an age interval.
bool TfrmEksportCSVGeneric::AlderOgFilGodkendt(bool MedAlder)
{
    if (const QString fejl = FleksAlderFejl(sedtAlderFra->value(), sedtAlderTil->value());
        MedAlder && !fejl.isEmpty()) {
        Dialogs().warning(fejl, windowTitle());
        return false;
    }
    if (FilPlacering().isEmpty()) {
        Dialogs().warning(QStringLiteral("Fil placering skal vælges!"), windowTitle());
        edtFilPlacering->setFocus();
        return false;
    }
    return true;
}

// Collects all lines in memory before opening the file, so a query that fails halfway does not
// leave a half-written export. The window closes on success and on a database error, but stays
// open when writing fails so that another path can be tried.
void TfrmEksportCSVGeneric::Eksporter()
{
    if (!AlderOgFilGodkendt(true))
        return;
    const QString fil = FilPlacering();
    QStringList lines;
    QStringList cprs;
    try {
        {
            shell::BusyCursor busy;
            db::Query query;
            HentOutlineMedData(query);
            for (; !query.eof(); query.next()) {
                lines << query.fieldByName(QStringLiteral("OUTLINE")).asString().trimmed();
                const QString cpr =
                    query.fieldByName(QStringLiteral("CPRNUMRE_TIL_LOGNING")).asString().trimmed();
                // Rows without numbers are skipped so that the joined log text has no empty
                // entries: "A", "" and "B" become "A, B".
                if (!cpr.isEmpty())
                    cprs << cpr;
            }
            query.close();
        }
        WriteExportFile(lines, fil);
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
        reject();
        return;
    } catch (const std::runtime_error &e) {
        // The file could not be written; another name may do.
        Dialogs().error(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after the file has been written, so a failed export is not logged as one that
    // took place.
    LogExportParagraf19(windowTitle(), cprs.join(QStringLiteral(", ")));
    Dialogs().information(QString::fromUtf8(EksporteretText), windowTitle());
    accept();
}

void TfrmEksportCSVGeneric::FormClose()
{
    BeforeCloseUdtraek();
    FreeUdtraek();
}

// ---- TfrmFleksibelExport ----

TfrmFleksibelExport::TfrmFleksibelExport(QWidget *Owner)
    : TfrmFleksibelExport(Owner, DeferSetUp{})
{
    SetUpForm();
}

// Connects the middle panel's widgets but loads nothing; the tables and transaction come with
// SetUpFleks. TfrmFleksibelExportPupils uses this constructor and then calls SetUpForm itself, so
// the set-up runs once.
TfrmFleksibelExport::TfrmFleksibelExport(QWidget *Owner, DeferSetUp)
    : TfrmEksportCSVGeneric(Owner, DeferSetUp{})
{
    setObjectName(QStringLiteral("frmFleksibelExport"));
    connect(btnVaelgAlle, &QPushButton::clicked, this, [this] { btnVaelgAlleClick(); });
    connect(btnVaelgIngen, &QPushButton::clicked, this, [this] { btnVaelgIngenClick(); });
    connect(btnGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnGemClick(); }); });
    connect(btnGemAendringer, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnGemAendringerClick(); }); });
    connect(btnSletUdtraek, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnSletUdtraekClick(); }); });
    connect(cbUdtraek, &QComboBox::currentIndexChanged, this, [this] {
        // LoadUdtraek and VaelgUdtraek change the combo box from code while indlaeser is set.
        // Without the test each of those changes would refill the grid and discard the ticks and
        // order on screen.
        if (!indlaeser)
            ApplyUdtraek();
    });
    static_cast<TFleksFeltGrid *>(cxgFelter)->RowDropped = [this](int From, int To) {
        FlytFelt(From, To);
    };
}

TfrmFleksibelExport::~TfrmFleksibelExport() = default;

void TfrmFleksibelExport::SetUpForm()
{
    SetUpFleks();
}

// The order matters: the memory table must exist before the model that points to it, the grid
// needs its model and columns before it is filled, and trSkriv must exist before anything is
// saved. The extracts are loaded last, with the full field list already in place.
void TfrmFleksibelExport::SetUpFleks()
{
    mdFelter = std::make_unique<memtable::MemTable>();
    mdFelter->addField(QStringLiteral("Feltnavn"), memtable::FieldType::String, 100);
    mdFelter->addField(QStringLiteral("Valgt"), memtable::FieldType::Integer);
    mdFelter->open();
    // The model holds a plain pointer to the table, so mdFelter must not be replaced or destroyed
    // while the model is in use.
    felterModel = std::make_unique<memtable::MemTableModel>(mdFelter.get());
    grid::Column navn(QStringLiteral("Feltnavn"), QStringLiteral("Felt"));
    // Changes just the text on screen. The table keeps the raw field name, which is what gets
    // saved and passed to the export.
    navn.displayText = [](const QVariant &Felt) { return FleksFeltTekst(Felt.toString()); };
    grid::Column valgt(QStringLiteral("Valgt"), QStringLiteral("Valgt"));
    valgt.checkBox = true;
    valgt.width = 60;
    cxgFelter->setSourceModel(felterModel.get());
    cxgFelter->setColumns({navn, valgt});
    cxgFelter->setIncrementalSearch(true);
    cxgFelter->setAutoColumnWidth(true);

    alleFelter.clear();
    {
        TDM &dm = DM();
        // Asks the procedure for its field names instead of data: the last argument, 1, is the one
        // the pupil query calls KUN_FELT_NAVNE. The returned outline is split into alleFelter.
        db::Query query(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                        QStringLiteral("SELECT OUTLINE FROM EKSTRAKT_GENERIC(NULL, NULL, NULL, "
                                       "NULL, 1)"));
        query.execQuery();
        // Each row replaces the list instead of adding to it, so the last row counts. With no
        // rows, alleFelter stays empty from the clear above.
        for (; !query.eof(); query.next())
            alleFelter =
                letters::SplitOutline(query.fieldByName(QStringLiteral("OUTLINE")).asString());
        query.close();
    }
    FyldGrid(FleksGridOrden(alleFelter, {}).Felter);
    pnlMidt->show();
    setWindowTitle(QStringLiteral("Fleksibel eksport"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(515, 300);
    resize(560, 620);
    // Used for saving, changing and deleting extracts, and by the pupil export for its temporary
    // table. The ordinary reads use the shared read transaction instead.
    trSkriv = std::make_unique<db::Transaction>(&DM().pFIBDatabase);
    LoadUdtraek();
    VaelgUdtraek(QString());
    manglerFelt = false;
    OpdaterKnapper();
}

// Replaces all rows, so source row numbers taken before the call no longer name the same fields.
// The order of Felter becomes the data order, and the tick is stored as 1 or 0 for the check box
// column.
void TfrmFleksibelExport::FyldGrid(const QList<TFleksFelt> &Felter)
{
    mdFelter->emptyTable();
    for (const TFleksFelt &felt : Felter) {
        mdFelter->append();
        mdFelter->setFieldValue(QStringLiteral("Feltnavn"), felt.Feltnavn);
        mdFelter->setFieldValue(QStringLiteral("Valgt"), felt.Valgt ? 1 : 0);
        mdFelter->post();
    }
    mdFelter->first();
}

// Returns ticked and unticked fields alike, as raw names in the order shown. Before SetUpFleks has
// made the table the result is empty.
QStringList TfrmFleksibelExport::GridFelter() const
{
    QStringList names;
    if (!mdFelter)
        return names;
    const int navn = mdFelter->fieldIndex(QStringLiteral("Feltnavn"));
    for (int row : cxgFelter->sourceRowsInViewOrder())
        names << mdFelter->value(row, navn).toString();
    return names;
}

// Walks the rows as displayed, not as stored, because this order becomes the column order in the
// file and in a saved extract. With A ticked, B not and C ticked, shown as C, B, A, the list is C,
// A.
void TfrmFleksibelExport::GetValgteFelter(QStringList &List) const
{
    List.clear();
    if (!mdFelter)
        return;
    const int navn = mdFelter->fieldIndex(QStringLiteral("Feltnavn"));
    const int valgt = mdFelter->fieldIndex(QStringLiteral("Valgt"));
    for (int row : cxgFelter->sourceRowsInViewOrder())
        if (mdFelter->value(row, valgt).toInt() == 1)
            List << mdFelter->value(row, navn).toString();
}

QStringList TfrmFleksibelExport::ValgteFelter() const
{
    QStringList list;
    GetValgteFelter(list);
    return list;
}

// Record numbers start at 0 here. Each row needs its own edit and post, and the cursor goes back
// to the top afterwards because the loop leaves it on the last row.
void TfrmFleksibelExport::SetAlleValgt(bool Valgt)
{
    for (int row = 0; row < mdFelter->recordCount(); ++row) {
        mdFelter->setRecNo(row);
        mdFelter->edit();
        mdFelter->setFieldValue(QStringLiteral("Valgt"), Valgt ? 1 : 0);
        mdFelter->post();
    }
    mdFelter->first();
    cxgFelter->setCurrentSourceRow(0);
}

// Turns the two source rows into view positions, moves the field and refills the table in the new
// order. With A, B, C in source rows 0, 1, 2 but shown as C, A, B, dropping C on B gives from 0
// and to 2; the result is A, B, C.
void TfrmFleksibelExport::FlytFelt(int FraRaekke, int TilRaekke)
{
    const QList<int> shown = cxgFelter->sourceRowsInViewOrder();
    const qsizetype from = shown.indexOf(FraRaekke);
    const qsizetype to = shown.indexOf(TilRaekke);
    // A row that is not in the view gives -1. That, or a row dropped on itself, leaves the table
    // untouched.
    if (from < 0 || to < 0 || from == to)
        return;
    QList<TFleksFelt> felter;
    const int navn = mdFelter->fieldIndex(QStringLiteral("Feltnavn"));
    const int valgt = mdFelter->fieldIndex(QStringLiteral("Valgt"));
    for (int row : shown)
        felter.append(
            {mdFelter->value(row, navn).toString(), mdFelter->value(row, valgt).toInt() == 1});
    felter.move(from, to);
    FyldGrid(felter);
    SaveFieldOrder();
    // The refilled table has its rows in the shown order, so the target position is now also the
    // source row of the moved field. In the example above that is row 2, C.
    cxgFelter->setCurrentSourceRow(int(to));
}

void TfrmFleksibelExport::SaveFieldOrder()
{
    // The rows are refilled in the order shown, so the data order is the grid's order.
    cxgFelter->gridModel()->sort(-1);
}

// Relies on cbUdtraek and udtraek being parallel, with the placeholder at index 0 in both. The
// result is null when nothing is selected or the list has been freed. The object belongs to
// udtraek, so the pointer dies at the next LoadUdtraek or FreeUdtraek.
const TUdtraek *TfrmFleksibelExport::ValgtUdtraek() const
{
    const int at = cbUdtraek->currentIndex();
    if (at < 0 || at >= int(udtraek.size()))
        return nullptr;
    return udtraek[size_t(at)].get();
}

void TfrmFleksibelExport::LoadUdtraek()
{
    indlaeser = true;
    // Clears the flag even if the query throws; otherwise the combo box would stop reacting to the
    // user's choices.
    const auto done = qScopeGuard([this] { indlaeser = false; });
    cbUdtraek->clear();
    FreeUdtraek();
    // The placeholder goes in before the saved rows so that both lists start with it. Elsewhere an
    // Id of -1 marks an entry that has no row in the database.
    auto ingen = std::make_unique<TUdtraek>();
    ingen->Name = QString::fromLatin1(IngenValgt);
    udtraek.push_back(std::move(ingen));
    cbUdtraek->addItem(QString::fromLatin1(IngenValgt));
    TDM &dm = DM();
    db::Query query(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                    QStringLiteral("SELECT ID, UDTRAEK_NAVN, VALGT_FELTER_LISTE FROM "
                                   "FLEKS_EKSPORT_UDTRAEK  WHERE SKOLE_ID = :SKOLE_ID ORDER BY "
                                   "UDTRAEK_NAVN"));
    query.setParam(QStringLiteral("SKOLE_ID"), Bruger().AktuelSkoleId);
    query.execQuery();
    for (; !query.eof(); query.next()) {
        auto u = std::make_unique<TUdtraek>();
        u->Id = query.fieldByName(QStringLiteral("ID")).asInteger();
        u->Name = query.fieldByName(QStringLiteral("UDTRAEK_NAVN")).asString();
        u->FeltListe = query.fieldByName(QStringLiteral("VALGT_FELTER_LISTE")).asString();
        // Combo entry and list element are added together for each row, which keeps the indexes
        // equal.
        cbUdtraek->addItem(u->Name);
        udtraek.push_back(std::move(u));
    }
    query.close();
}

// Selects by exact name without refilling the grid; a caller that wants the stored fields shown
// must call ApplyUdtraek too. The search skips the placeholder, takes the first of several equal
// names and falls back to index 0 when none matches.
void TfrmFleksibelExport::VaelgUdtraek(const QString &Name)
{
    indlaeser = true;
    int at = 0;
    for (size_t i = 1; i < udtraek.size(); ++i)
        if (udtraek[i]->Name == Name) {
            at = int(i);
            break;
        }
    cbUdtraek->setCurrentIndex(at);
    indlaeser = false;
    OpdaterKnapper();
}

// Rebuilds the grid from the selected extract, discarding unsaved ticks and moves. For the
// placeholder the saved list is empty, so FleksGridOrden starts from all fields as it does when
// the window opens.
void TfrmFleksibelExport::ApplyUdtraek()
{
    const TUdtraek *u = ValgtUdtraek();
    udtraekFelter = u && u->Id != -1 ? FleksFeltListe(u->FeltListe) : QStringList();
    const TFleksGridOrden orden = FleksGridOrden(alleFelter, udtraekFelter);
    if (orden.ManglerFelt)
        manglerFelt = true;
    FyldGrid(orden.Felter);
    OpdaterKnapper();
}

void TfrmFleksibelExport::OpdaterKnapper()
{
    const TUdtraek *u = ValgtUdtraek();
    const bool gemt = u && u->Id != -1;
    btnSletUdtraek->setEnabled(gemt);
    btnGemAendringer->setEnabled(gemt);
}

// Binds the ticked fields, in view order, for both the INSERT and the UPDATE. With nothing ticked
// the parameter stays unbound and the result is false, so the caller must stop before execQuery.
bool TfrmFleksibelExport::SetValgteFelterParam(db::Query &Query)
{
    const QStringList valgte = ValgteFelter();
    if (valgte.isEmpty())
        return false;
    Query.setParam(QStringLiteral("VALGT_FELTER_LISTE"), FleksFeltListeTekst(valgte));
    return true;
}

void TfrmFleksibelExport::btnGemClick()
{
    const QString navn = edtNavn->text().trimmed();
    if (navn.isEmpty()) {
        Dialogs().warning(QStringLiteral("Der er ikke angivet et navn for udtrækket!"),
                          windowTitle());
        return;
    }
    if (ValgteFelter().isEmpty()) {
        Dialogs().warning(QStringLiteral("Mindst et felt skal vælges!"), windowTitle());
        return;
    }
    // The insert reads edtNavn again, so the box is cleared last. The name is trimmed the same way
    // in both places, which lets VaelgUdtraek find the new row after the reload.
    InsertUdtraek();
    LoadUdtraek();
    VaelgUdtraek(navn);
    edtNavn->clear();
}

// Commits only after the insert has run; an early return or an exception leaves the guard without
// a commit.
void TfrmFleksibelExport::InsertUdtraek()
{
    db::TransactionGuard guard(*trSkriv);
    db::Query query(DM().pFIBDatabase, *trSkriv,
                    QStringLiteral("INSERT INTO FLEKS_EKSPORT_UDTRAEK (SKOLE_ID, UDTRAEK_NAVN, "
                                   "VALGT_FELTER_LISTE)  VALUES (:SKOLE_ID, :UDTRAEK_NAVN, "
                                   ":VALGT_FELTER_LISTE)"));
    query.setParam(QStringLiteral("SKOLE_ID"), Bruger().AktuelSkoleId);
    query.setParam(QStringLiteral("UDTRAEK_NAVN"), edtNavn->text().trimmed());
    if (!SetValgteFelterParam(query))
        return;
    query.execQuery();
    guard.commit();
}

void TfrmFleksibelExport::btnGemAendringerClick()
{
    const TUdtraek *u = ValgtUdtraek();
    if (!u || u->Id == -1)
        return;
    // Copied because LoadUdtraek frees the object u points to, while the name is needed to select
    // the extract again.
    const QString navn = u->Name;
    {
        db::TransactionGuard guard(*trSkriv);
        db::Query query(DM().pFIBDatabase, *trSkriv,
                        QStringLiteral("UPDATE FLEKS_EKSPORT_UDTRAEK  SET VALGT_FELTER_LISTE = "
                                       ":VALGT_FELTER_LISTE   WHERE ID = :ID"));
        query.setParam(QStringLiteral("ID"), u->Id);
        if (SetValgteFelterParam(query)) {
            query.execQuery();
            guard.commit();
        } else {
            Dialogs().warning(QStringLiteral("Udtrækket kan ikke gemmes uden at der er mindst et "
                                             "felt valgt."),
                              windowTitle());
        }
    }
    // Runs after a refusal as well as after a save. When no field was ticked, the reload and
    // ApplyUdtraek bring back the stored selection instead of leaving an empty one on screen.
    LoadUdtraek();
    VaelgUdtraek(navn);
    ApplyUdtraek();
}

void TfrmFleksibelExport::btnSletUdtraekClick()
{
    DeleteUdtraek();
    LoadUdtraek();
    // The deleted name cannot be selected again, so the choice goes back to the placeholder. The
    // grid is not refilled and keeps the fields it showed.
    VaelgUdtraek(QString());
}

void TfrmFleksibelExport::DeleteUdtraek()
{
    const TUdtraek *u = ValgtUdtraek();
    if (!u || u->Id == -1)
        return;
    db::TransactionGuard guard(*trSkriv);
    db::Query query(DM().pFIBDatabase, *trSkriv,
                    QStringLiteral("DELETE FROM FLEKS_EKSPORT_UDTRAEK WHERE ID = :ID"));
    query.setParam(QStringLiteral("ID"), u->Id);
    query.execQuery();
    guard.commit();
}

// Destroys the loaded extracts but leaves the combo box alone. The range check in ValgtUdtraek
// covers the time until both are filled again.
void TfrmFleksibelExport::FreeUdtraek()
{
    udtraek.clear();
}

void TfrmFleksibelExport::BeforeCloseUdtraek()
{
    // An extract naming a column the procedure dropped keeps working with the others; closing
    // stores nothing behind the user's back.
}

// Unlike the plain export it stays open afterwards, on success and on error, so the user can
// change fields and export again.
void TfrmFleksibelExport::Eksporter()
{
    if (!AlderOgFilGodkendt(HarAldersinterval()))
        return;
    const QString fil = FilPlacering();
    // Every check comes before the file is touched: a refused export leaves an existing file be.
    const QString separator = edtSeparator->text().trimmed();
    // The text is trimmed first, so a space or a tab counts as no separator.
    if (separator.isEmpty()) {
        Dialogs().warning(QStringLiteral("Der skal vælges en felt separator"), windowTitle());
        edtSeparator->setFocus();
        return;
    }
    const QStringList valgte = ValgteFelter();
    if (valgte.isEmpty()) {
        Dialogs().warning(QStringLiteral("Mindst et felt skal vælges!"), windowTitle());
        return;
    }
    if (QFileInfo::exists(fil) &&
        !Dialogs().askYesNo(QStringLiteral("Filen eksisterer allerede. Ønsker du at overskrive "
                                           "den eksisterende fil?"),
                            QStringLiteral("Eksporter")))
        return;

    // Declared outside the try block because the log below still needs the lines and CPR numbers
    // after the query is closed.
    TFleksLaesning laesning;
    try {
        {
            shell::BusyCursor busy;
            db::Query query;
            HentOutlineMedData(query);
            laesning = FleksLaesLinjer(query, valgte, separator);
            query.close();
        }
        WriteExportFile(laesning.Linjer, fil);
        // The pupil export may have started trSkriv to fill and read its temporary table, so it is
        // ended here, once the rows are read and the file is written. The other exports normally
        // leave it inactive, hence the test.
        if (trSkriv && trSkriv->active())
            trSkriv->commit();
    } catch (const EDBException &e) {
        // Rolled back before the dialog opens, so the transaction is not held while the message
        // waits for an answer.
        if (trSkriv && trSkriv->active())
            trSkriv->rollback();
        Dialogs().error(e.Message);
        return;
    } catch (const std::exception &e) {
        if (trSkriv && trSkriv->active())
            trSkriv->rollback();
        Dialogs().error(QString::fromUtf8(e.what()));
        return;
    }
    if (auto record = CreateParagraf19Log(QStringLiteral("Fleksibeleksport"))) {
        record->SetAccessKind(2);
        // value(0) gives an empty string when there are no lines, where indexing would go out of
        // bounds.
        record->AddField(QStringLiteral("choosen_fields"), laesning.Linjer.value(0));
        record->AddField(QStringLiteral("values_sent_to_client"), laesning.FoersteOutline);
        // The rows' CPR numbers name whose data left.
        record->AddPersons(laesning.Cprs);
        // Hands the record over; it must not be used after the move.
        LogRepository.SendParagraf19Log(std::move(record));
    }
    Dialogs().information(QString::fromUtf8(EksporteretText), windowTitle());
}

// ---- TfrmFleksibelExportPupils ----

TfrmFleksibelExportPupils::TfrmFleksibelExportPupils(QWidget *Owner)
    : TfrmFleksibelExport(Owner, DeferSetUp{})
{
    setObjectName(QStringLiteral("frmFleksibelExportPupils"));
    SetUpForm();
    SetAlderVisible(false);
}

// Suggests a file name in the given folder: C:\Data becomes C:\Data\Eksport.csv. An empty folder
// leaves the path box as it is, and the user has to choose a file before exporting.
void TfrmFleksibelExportPupils::SetFolder(const QString &Folder)
{
    Mappe = Folder;
    if (!Folder.isEmpty())
        edtFilPlacering->setText(
            QDir::toNativeSeparators(QDir(Folder).filePath(QStringLiteral("Eksport.csv"))));
}

// Seven arguments instead of four, so this text must be used with the HentOutlineMedData below,
// which binds all seven.
void TfrmFleksibelExportPupils::SetDataQueryText(db::Query &Query)
{
    Query.setSQL(QStringLiteral("SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM "
                                "EKSTRAKT_GENERIC(:KOMMUNEID, :ALDER_FRA, :ALDER_TIL, :WORKDATE, "
                                ":KUN_FELT_NAVNE, :USE_ELEV_IDS, :AELEV_ID_LISTE)"));
}

// Sends the pupils in one of two ways. A non-blank id text that fits goes directly as a parameter
// in the read transaction; a string list or a longer text is first put in the temporary table.
void TfrmFleksibelExportPupils::HentOutlineMedData(db::Query &Query)
{
    // The parameter holds at most this many characters; a longer selection goes through the
    // temporary table like the pupil window's.
    constexpr qsizetype maxListeLaengde = 32765;
    // The length is counted with commas and spaces included. For six-digit ids separated by single
    // commas, 4680 ids take 32759 characters and fit, while 4681 take 32766 and go through the
    // table.
    const bool medTekst = !ElevIdTekst.trimmed().isEmpty() && ElevIdTekst.size() <= maxListeLaengde;
    if (medTekst) {
        ParseIdList(ElevIdTekst); // refuses a part that is not a whole number
        SetDBogTransForQuery(Query);
    } else {
        FillTempTable();
        Query.setDatabase(&DM().GetConnectedDatabase());
        // The query must share the transaction that filled the table, since those rows have not
        // been committed when it reads them.
        Query.setTransaction(trSkriv.get());
    }
    // Still needed after FillTempTable: with no batches that method never starts the transaction,
    // and the read transaction may be idle as well.
    Query.transaction()->startIfNeeded();
    SetDataQueryText(Query);
    Query.setParam(QStringLiteral("KOMMUNEID"), kommuneId());
    Query.setParam(QStringLiteral("ALDER_FRA"), QVariant());
    Query.setParam(QStringLiteral("ALDER_TIL"), QVariant());
    Query.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    Query.setParam(QStringLiteral("KUN_FELT_NAVNE"), QVariant());
    // 1 when the ids lie in the temporary table, 0 when they come as text. The unused list
    // parameter is sent as NULL.
    Query.setParam(QStringLiteral("USE_ELEV_IDS"), medTekst ? 0 : 1);
    Query.setParam(QStringLiteral("AELEV_ID_LISTE"), medTekst ? QVariant(ElevIdTekst) : QVariant());
    Query.execQuery();
}

// Prefers ElevIdListe and splits the comma text only when that list is empty. FleksElevIdBatches
// divides the ids into several strings, each sent in its own call. Nothing is committed here;
// Eksporter ends the transaction after the export.
void TfrmFleksibelExportPupils::FillTempTable()
{
    const QStringList ids = !ElevIdListe.isEmpty() ? ElevIdListe : ElevIdTekst.split(u',');
    const QStringList batches = FleksElevIdBatches(ids);
    db::Query query(
        DM().pFIBDatabase, *trSkriv,
        QStringLiteral("EXECUTE PROCEDURE EKSTRAKT_GENERIC_ELEVIDS_I_GTT(:AELEV_ID_LISTE)"));
    for (const QString &batch : batches) {
        trSkriv->startIfNeeded();
        query.setParam(QStringLiteral("AELEV_ID_LISTE"), batch);
        query.execQuery();
    }
}

// ---- openers ----

void ShowEksportCSVGeneric(QWidget *Owner)
{
    // The wrapper also covers the constructor and the statistics entry, so a database error while
    // the window is being set up is shown instead of reaching the menu code. The entry is written
    // when the window opens, whether or not anything is exported.
    shell::showErrorsOf([Owner] {
        WriteStatsLog(QStringLiteral("CSV Generic"), Bruger().GetAktuelSkoleKode());
        TfrmEksportCSVGeneric window(Owner);
        shell::runModal(window);
    });
}

void ShowFleksibelExport(QWidget *Owner)
{
    shell::showErrorsOf([Owner] {
        WriteStatsLog(QStringLiteral("Fleksibel eksport"), Bruger().GetAktuelSkoleKode());
        TfrmFleksibelExport window(Owner);
        shell::runModal(window);
    });
}

void ShowFleksibelExportPupils(QWidget *Owner, const QStringList &PupilIds)
{
    shell::showErrorsOf([&] {
        TfrmFleksibelExportPupils window(Owner);
        // The ids have to be in place before runModal, which returns only when the window is
        // closed.
        window.SetPupilIds(PupilIds);
        shell::runModal(window);
    });
}

// Has no error wrapper, unlike the other openers, so an exception from setting up the window
// reaches the caller.
void ShowFleksibelExportForCatalogue(QWidget *Owner, const QString &PupilIdsCommaText,
                                     const QString &Folder)
{
    TfrmFleksibelExportPupils window(Owner);
    window.SetPupilIdsCommaText(PupilIdsCommaText);
    window.SetFolder(Folder);
    shell::runModal(window);
}

// Both flags are set once the window has closed, whether the user exported or cancelled. If
// opening it throws, they keep their earlier values.
void ExportFleksibel(TEksportRun &Run)
{
    ShowFleksibelExportForCatalogue(nullptr, Run.PersonIds, Run.Folder);
    Run.WroteItself = true;
    Run.CloseCatalogue = true;
}
