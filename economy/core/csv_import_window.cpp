/*
 * Builds a dialog where the user pairs the columns of a CSV file with receiver fields, then moves
 * to a page with a start button, a log and a progress bar. Two in-memory tables hold the state and
 * feed the two grids: one row per file column, and one per receiver field with the column mapped
 * to it. File columns must be loaded before receiver rows, because a preset column looks up its
 * name among them. One event filter turns mouse, drop and Delete events into edits of the receiver
 * table.
 */
#include "economy/core/csv_import_window.h"

#include "core/dialogs/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/widget_names.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using shell::named;

// A format of the wizard's own, so that text or files dragged in from elsewhere do not match and
// are refused.
const QString TfrmvndCSVImport::DragMimeType = QStringLiteral("application/x-zop-csv-import-row");

namespace {

// The payload says which grid a drag began in, not which row. The row is taken from the source
// table's current record when the drop arrives.
const QByteArray csvFieldKind = "CSVFIELD";
const QByteArray receiverKind = "RECIEVERFIELD";

// The payload must equal the kind exactly; having the format alone is not enough, since both
// directions use the same one.
bool carries(const QMimeData *data, const QByteArray &kind)
{
    return data && data->hasFormat(TfrmvndCSVImport::DragMimeType) &&
           data->data(TfrmvndCSVImport::DragMimeType) == kind;
}

} // namespace

TfrmvndCSVImport::TfrmvndCSVImport(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmvndCSVImport"));
    resize(640, 460);

    // Both tables are set up and opened before the grids below get models that point at them.
    memCSVFields.addField(QStringLiteral("FIELDNAME"), memtable::FieldType::String, 50);
    memCSVFields.addField(QStringLiteral("INDEX"), memtable::FieldType::Integer);
    memCSVFields.open();
    memRecieverFields.addField(QStringLiteral("DBFIELDNAME"), memtable::FieldType::String, 50);
    memRecieverFields.addField(QStringLiteral("DISPLAYNAME"), memtable::FieldType::String, 50);
    memRecieverFields.addField(QStringLiteral("DESCRIPTION"), memtable::FieldType::String, 250);
    memRecieverFields.addField(QStringLiteral("CSVFIELDNAME"), memtable::FieldType::String, 50);
    // This number is what maps a field to a column; CSVFIELDNAME beside it is the text shown to
    // the user. The two are set and cleared together.
    memRecieverFields.addField(QStringLiteral("CSV_FIELD_INDEX"), memtable::FieldType::Integer);
    memRecieverFields.addField(QStringLiteral("POINTER"), memtable::FieldType::String, 3);
    memRecieverFields.open();

    auto *layout = new QVBoxLayout(this);
    pcWizard = named(new QStackedWidget(this), "pcWizard");
    layout->addWidget(pcWizard, 1);

    tsFelter = named(new QWidget(pcWizard), "tsFelter");
    {
        auto *page = new QVBoxLayout(tsFelter);
        auto *columns = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        lblCSVFields =
            named(new QLabel(QStringLiteral(" Felter i CSV fil"), tsFelter), "lblCSVFields");
        cxgCSVFields = named(new grid::GridView(tsFelter), "cxgCSVFields");
        cxgCSVFields->setSourceModel(new memtable::MemTableModel(&memCSVFields, cxgCSVFields));
        cxgCSVFields->setColumns({{QStringLiteral("FIELDNAME"), QStringLiteral("Felt")}});
        cxgCSVFields->horizontalHeader()->hide();
        cxgCSVFields->setAlternatingRowColors(true);
        left->addWidget(lblCSVFields);
        left->addWidget(cxgCSVFields, 1);
        auto *right = new QVBoxLayout;
        lblRecieverFields = named(new QLabel(QStringLiteral(" Mulige modtager felter"), tsFelter),
                                  "lblRecieverFields");
        cxgAvailableFields = named(new grid::GridView(tsFelter), "cxgAvailableFields");
        cxgAvailableFields->setSourceModel(
            new memtable::MemTableModel(&memRecieverFields, cxgAvailableFields));
        cxgAvailableFields->setColumns(
            {{QStringLiteral("CSVFIELDNAME"), QStringLiteral("CSV felt")},
             {QStringLiteral("POINTER"), QStringLiteral(" "), {}, true, 30},
             {QStringLiteral("DISPLAYNAME"), QStringLiteral("Felt")}});
        right->addWidget(lblRecieverFields);
        right->addWidget(cxgAvailableFields, 1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 2);
        page->addLayout(columns, 1);
        lblHelp = named(new QLabel(QStringLiteral("Træk felterne fra \"Felter i CSV fil\" over til "
                                                  "\"Mulige modtager felter\" for at matche to "
                                                  "felter."),
                                   tsFelter),
                        "lblHelp");
        lblHelp->setWordWrap(true);
        page->addWidget(lblHelp);
    }
    // Both grids exist before either filter is installed, because eventFilter reads both viewports
    // whichever object sent the event. Editing in the cells is off, so the user changes a mapping
    // by dragging or with Delete.
    for (grid::GridView *g : {cxgCSVFields, cxgAvailableFields}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setAutoColumnWidth(true);
        g->viewport()->setAcceptDrops(true);
        // Qt delivers the mouse and drag events of a scrolling view to its viewport, so the filter
        // has to sit there and not on the grid.
        g->viewport()->installEventFilter(this);
    }
    // Key presses go to the grid itself, not its viewport, so Delete needs this second filter.
    cxgAvailableFields->installEventFilter(this);
    pcWizard->addWidget(tsFelter);

    tsIndstillinger = named(new QWidget(pcWizard), "tsIndstillinger");
    pcWizard->addWidget(tsIndstillinger);

    tsImport = named(new QWidget(pcWizard), "tsImport");
    {
        auto *page = new QVBoxLayout(tsImport);
        auto *top = new QHBoxLayout;
        lblLog = named(new QLabel(QStringLiteral("Log"), tsImport), "lblLog");
        btnStartImport =
            named(new QPushButton(QStringLiteral("Start import"), tsImport), "btnStartImport");
        top->addWidget(lblLog);
        top->addStretch(1);
        top->addWidget(btnStartImport);
        page->addLayout(top);
        mmLog = named(new QPlainTextEdit(tsImport), "mmLog");
        mmLog->setReadOnly(true);
        mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
        mmLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        page->addWidget(mmLog, 1);
        pbImport = named(new QProgressBar(tsImport), "pbImport");
        // With minimum and maximum both 0, Qt draws a busy indicator instead of a percentage until
        // a real range is set.
        pbImport->setRange(0, 0);
        pbImport->setValue(0);
        page->addWidget(pbImport);
    }
    pcWizard->addWidget(tsImport);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnBack = named(new QPushButton(QStringLiteral("&Tilbage"), this), "btnBack");
    btnNext = named(new QPushButton(QStringLiteral("&Frem"), this), "btnNext");
    btnClose = named(new QPushButton(QStringLiteral("&Luk"), this), "btnClose");
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    btnBack->hide();

    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    // Comes last, because ShowPage compares with tsImport and enables or disables btnNext, which
    // must both exist.
    ShowPage(tsFelter);
}

TfrmvndCSVImport::~TfrmvndCSVImport() = default;

// Replaces the earlier list of columns but leaves the receiver rows alone, so mappings already
// made there keep their old name and number.
void TfrmvndCSVImport::SetCsvFields(const QStringList &Names)
{
    memCSVFields.emptyTable();
    for (int i = 0; i < Names.size(); ++i) {
        memCSVFields.append();
        // Cut to the 50 characters the field was declared with. The mapping goes by INDEX, so two
        // long names that become equal here still stand for different columns.
        memCSVFields.setFieldValue(QStringLiteral("FIELDNAME"), Names[i].left(50));
        memCSVFields.setFieldValue(QStringLiteral("INDEX"), i + 1);
        memCSVFields.post();
    }
    memCSVFields.first();
}

// Call after SetCsvFields, or a preset column finds no name and shows its number instead. With
// columns Name;City, preset 2 shows "City", while preset 7 shows "7" and stays mapped to column 7.
void TfrmvndCSVImport::AddRecieverRow(const QString &DBFieldName, const QString &DisplayName,
                                      const QString &Description, std::optional<int> CsvFieldIndex)
{
    memRecieverFields.append();
    memRecieverFields.setFieldValue(QStringLiteral("DBFIELDNAME"), DBFieldName);
    memRecieverFields.setFieldValue(QStringLiteral("DISPLAYNAME"), DisplayName);
    memRecieverFields.setFieldValue(QStringLiteral("DESCRIPTION"), Description);
    if (CsvFieldIndex) {
        memRecieverFields.setFieldValue(QStringLiteral("CSV_FIELD_INDEX"), *CsvFieldIndex);
        // A preset column shows the file's name of it, when the file has one.
        if (memCSVFields.locate(QStringLiteral("INDEX"), *CsvFieldIndex))
            memRecieverFields.setFieldValue(QStringLiteral("CSVFIELDNAME"),
                                            memCSVFields.fieldValue(QStringLiteral("FIELDNAME")));
        else
            memRecieverFields.setFieldValue(QStringLiteral("CSVFIELDNAME"),
                                            QString::number(*CsvFieldIndex));
    }
    // Has to run between append and post, as it writes a field of the row being edited, and after
    // CSVFIELDNAME is set, as it reads that.
    memRecieverFieldsCalcFields();
    memRecieverFields.post();
}

// Nothing in this form calls this by itself when a mapping changes, so each edit of CSVFIELDNAME
// must be followed by a call before post, or the arrow shows the old state.
void TfrmvndCSVImport::memRecieverFieldsCalcFields()
{
    const bool mapped =
        !memRecieverFields.fieldValue(QStringLiteral("CSVFIELDNAME")).toString().isEmpty();
    memRecieverFields.setFieldValue(QStringLiteral("POINTER"),
                                    mapped ? QStringLiteral("->") : QString());
}

bool TfrmvndCSVImport::cxgAvailableFieldsdbtvDragOver(const QMimeData *Data) const
{
    return carries(Data, csvFieldKind);
}

bool TfrmvndCSVImport::cxgCSVFieldsdbtvDragOver(const QMimeData *Data) const
{
    return carries(Data, receiverKind);
}

// Maps the current file column to the receiver row, numbered from 0 in table order. A mapping
// already there is overwritten. The file column stays in its list, so it can be dropped on further
// receiver fields.
void TfrmvndCSVImport::cxgAvailableFieldsdbtvDragDrop(int ReceiverRow)
{
    // A drop below the last row arrives as -1 and changes nothing.
    if (memCSVFields.isEmpty() || ReceiverRow < 0 || ReceiverRow >= memRecieverFields.recordCount())
        return;
    // The target becomes the current record first, since edit and setFieldValue work on that one.
    // A Delete or a drag back that follows without another selection therefore concerns this row.
    memRecieverFields.setRecNo(ReceiverRow);
    memRecieverFields.edit();
    memRecieverFields.setFieldValue(QStringLiteral("CSVFIELDNAME"),
                                    memCSVFields.fieldValue(QStringLiteral("FIELDNAME")));
    memRecieverFields.setFieldValue(QStringLiteral("CSV_FIELD_INDEX"),
                                    memCSVFields.fieldValue(QStringLiteral("INDEX")));
    memRecieverFieldsCalcFields();
    memRecieverFields.post();
}

void TfrmvndCSVImport::cxgCSVFieldsdbtvDragDrop()
{
    ClearCurrentMapping();
}

// Shared by the Delete key and by dragging a receiver row back to the file's columns.
void TfrmvndCSVImport::ClearCurrentMapping()
{
    if (memRecieverFields.isEmpty())
        return;
    memRecieverFields.edit();
    // Both are set to null, not to 0 or an empty text; CsvFieldIndexOf reads a null index as not
    // mapped, which keeps the field out of CsvMappedFields.
    memRecieverFields.setFieldValue(QStringLiteral("CSVFIELDNAME"), QVariant());
    memRecieverFields.setFieldValue(QStringLiteral("CSV_FIELD_INDEX"), QVariant());
    memRecieverFieldsCalcFields();
    memRecieverFields.post();
}

void TfrmvndCSVImport::btnNextClick()
{
    // Goes from the field page straight to the import page, passing over tsIndstillinger. On other
    // pages a click does nothing.
    if (pcWizard->currentWidget() == tsFelter)
        ShowPage(tsImport);
}

void TfrmvndCSVImport::btnCloseClick()
{
    reject();
}

void TfrmvndCSVImport::ShowPage(QWidget *Page)
{
    pcWizard->setCurrentWidget(Page);
    // The import page is the last one, so there is nothing to go on to from it.
    btnNext->setEnabled(Page != tsImport);
}

void TfrmvndCSVImport::startRowDrag(grid::GridView *Grid, const QByteArray &Kind)
{
    auto *data = new QMimeData;
    data->setData(DragMimeType, Kind);
    // The drag object takes over the mime data, and Qt disposes of the drag itself after exec, so
    // neither is deleted here.
    auto *drag = new QDrag(Grid);
    drag->setMimeData(data);
    // Runs its own event loop until the button is released, so a drop on the other grid is handled
    // in eventFilter before this returns. The result is ignored: although the action is called a
    // move, no row is removed from the source.
    drag->exec(Qt::MoveAction);
}

bool TfrmvndCSVImport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxgAvailableFields && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            dialogs::showErrorsOf([this] { ClearCurrentMapping(); });
            // The key is consumed, so the grid does not act on it as well.
            return true;
        }
        return TBaseFormUvo::eventFilter(watched, event);
    }
    grid::GridView *g = watched == cxgCSVFields->viewport()         ? cxgCSVFields
                        : watched == cxgAvailableFields->viewport() ? cxgAvailableFields
                                                                    : nullptr;
    if (!g)
        return TBaseFormUvo::eventFilter(watched, event);
    switch (event->type()) {
    // Only remembers where a drag might begin. The event is not consumed here, so the grid can
    // still select the row that was pressed.
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            pressAt = e->position().toPoint();
            pressedGrid = g;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressedGrid = nullptr;
        break;
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // A drag starts once the pointer has moved far enough, so that a slightly shaky click
        // stays a click. With Qt's default distance of 10, a press at (20,20) and a move to
        // (24,27) gives 4 + 7 = 11 and starts it.
        if (pressedGrid == g && (e->buttons() & Qt::LeftButton) &&
            (e->position().toPoint() - pressAt).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Cleared before the drag begins, because the drag takes the button's release and the
            // viewport may not see it. Left set, later moves could start a second drag.
            pressedGrid = nullptr;
            const bool fromFile = g == cxgCSVFields;
            if (fromFile ? !memCSVFields.isEmpty() : !memRecieverFields.isEmpty())
                startRowDrag(g, fromFile ? csvFieldKind : receiverKind);
            // Consumed even when the table was empty and no drag ran, so the grid does not treat
            // the move as a selection.
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's enter and move events both derive from QDropEvent, so one cast serves both.
        auto *e = static_cast<QDropEvent *>(event);
        // Each grid takes the other's kind, so a row dragged over the grid it came from is
        // refused.
        const bool take = g == cxgAvailableFields ? cxgAvailableFieldsdbtvDragOver(e->mimeData())
                                                  : cxgCSVFieldsdbtvDragOver(e->mimeData());
        if (take) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
        // Consumed whether taken or refused, so that the grid's own drag handling cannot change
        // the answer.
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (g == cxgAvailableFields && cxgAvailableFieldsdbtvDragOver(e->mimeData())) {
            const QModelIndex at = g->indexAt(e->position().toPoint());
            // The view's row can differ from the table's, for instance after sorting, so it is
            // mapped back to the source model. The position is already in viewport coordinates, as
            // indexAt expects.
            const int row = at.isValid() ? g->gridModel()->mapToSource(at).row() : -1;
            e->setDropAction(Qt::MoveAction);
            e->accept();
            dialogs::showErrorsOf([this, row] { cxgAvailableFieldsdbtvDragDrop(row); });
        } else if (g == cxgCSVFields && cxgCSVFieldsdbtvDragOver(e->mimeData())) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
            dialogs::showErrorsOf([this] { cxgCSVFieldsdbtvDragDrop(); });
        } else {
            e->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return TBaseFormUvo::eventFilter(watched, event);
}
