/*
 * Shows rows of a source model through a GridModel proxy and adds bands, a totals footer, a group
 * box, a filter bar, cell editors, saved layouts and drag of row ids. A model set here goes to the
 * proxy; applyColumnSetup then gives each column its delegate, place and width, and runs again
 * after a reset. Callers speak in source rows and field names, while the view works in proxy
 * indexes, so most methods map between the two. The syncing flag stops the grid and its data set
 * from answering each other's row changes, and pending holds a layout until there are columns to
 * take it.
 */
#include "shell/grid/grid_view.h"

#include "shell/grid/cell_editors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/decimal.h"
#include "core/db/value.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm_common.h"
#include "core/memtable/memtable.h"
#include "shell/grid/display_format.h"
#include "shell/grid/grid_cells.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/memtable_model.h"
#include "shell/sort_helper.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>

namespace grid {

// The totals line under the rows, drawn in the columns' places.
class SummaryFooter : public QWidget
{
public:
    explicit SummaryFooter(GridView *grid)
        : QWidget(grid)
        , grid(grid)
    {
        setObjectName("footer");
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

    // updateGeometries reserves this height below the viewport; the 8 pixels are split above and
    // below the text by the vertical centring in paintEvent.
    int preferredHeight() const { return fontMetrics().height() + 8; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::ButtonText));
        const QHeaderView *header = grid->horizontalHeader();
        for (const Column &col : grid->columns()) {
            if (col.summary == Summary::None)
                continue;
            // A bound field may be missing from the current model, and a hidden section has no
            // place to draw in; either way the column gets no total.
            const int logical = grid->columnOfField(col.field);
            if (logical < 0 || header->isSectionHidden(logical))
                continue;
            // The footer starts at the viewport's left edge, so a section's viewport position is
            // also its x here, scrolling included. The inset is 4 pixels on each side: a section
            // at 100 that is 80 wide gets its text between 104 and 176.
            const QRect cell(header->sectionViewportPosition(logical) + 4, 0,
                             header->sectionSize(logical) - 8, height());
            p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, grid->summaryText(col.field));
        }
    }

private:
    GridView *grid;
};

// The band captions over the headers, each across the sections of its visible fields.
class BandBar : public QWidget
{
public:
    explicit BandBar(GridView *grid)
        : QWidget(grid)
        , grid(grid)
    {
        setObjectName("bands");
    }

    int preferredHeight() const { return fontMetrics().height() + 6; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (const Band &band : grid->bands()) {
            // The extent is asked for at each paint, so a band follows moved, resized and hidden
            // sections. An empty extent draws nothing.
            const auto [left, right] = BandExtent(*grid, band);
            if (right <= left)
                continue;
            const QRect cell(left, 0, right - left, height());
            p.fillRect(cell,
                       band.shaded ? QColor(0xD3, 0xD3, 0xD3) : palette().color(QPalette::Button));
            p.setPen(palette().color(QPalette::Mid));
            // drawRect paints its right and bottom lines one pixel outside the rectangle, so it is
            // shrunk by one to keep the frame inside the band: a cell 100 wide is framed from
            // pixel 0 to 99.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell, Qt::AlignCenter, band.caption);
        }
    }

private:
    GridView *grid;
};

namespace {

// The line editor of a whole-number column: only numbers within the range, each posted as typed.
class WholeNumberDelegate : public QStyledItemDelegate
{
public:
    WholeNumberDelegate(int minimum, int maximum, QObject *parent)
        : QStyledItemDelegate(parent)
        , minimum(minimum)
        , maximum(maximum)
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *line = new QLineEdit(parent);
        line->setObjectName("wholeNumberEditor");
        line->setValidator(new QIntValidator(minimum, maximum, line));
        // createEditor is const but emitting commitData is not, hence the cast. The delegate is
        // also the connection's context, so the lambda cannot run after the delegate is gone.
        auto *self = const_cast<WholeNumberDelegate *>(this);
        QObject::connect(line, &QLineEdit::textEdited, self, [self, line] {
            // textEdited comes from the user's typing and not from setText, so loading the editor
            // posts nothing. With a range of 10 to 200, typing 150 posts nothing at 1, then 15,
            // then 150; an emptied editor is posted too.
            if (line->hasAcceptableInput() || line->text().isEmpty())
                emit self->commitData(line);
        });
        return line;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = static_cast<QLineEdit *>(editor);
        const QVariant v = index.data(Qt::EditRole);
        // NULL is shown as an empty text, not as 0, and setModelData turns an empty text back into
        // a null value.
        line->setText(db::isNullVariant(v) ? QString() : QString::number(v.toInt()));
    }
    // An empty text clears the cell. A text that is still incomplete, such as 1 when the minimum
    // is 10, is dropped and the model keeps its last value.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *line = static_cast<QLineEdit *>(editor);
        if (line->text().isEmpty())
            model->setData(index, QVariant(), Qt::EditRole);
        else if (line->hasAcceptableInput())
            model->setData(index, line->text().toInt(), Qt::EditRole);
    }

private:
    int minimum;
    int maximum;
};

// The combo box of a lookup column: the column's entries, the chosen key written to the model.
class LookupDelegate : public QStyledItemDelegate
{
public:
    LookupDelegate(grid::LookupItems items, QObject *parent)
        : QStyledItemDelegate(parent)
        , items(std::move(items))
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("lookupEditor"));
        // The entries are fetched each time an editor opens, so a list that has changed since the
        // last edit shows up without setting up the columns again.
        for (const auto &[key, text] : items())
            combo->addItem(text, key);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // findData gives -1 for a key that is not among the entries, which leaves the combo box
        // with nothing selected instead of showing a wrong entry.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole)));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
    }

private:
    grid::LookupItems items;
};

// The line editor of a text column whose field holds at most so many characters.
class MaxLengthDelegate : public QStyledItemDelegate
{
public:
    MaxLengthDelegate(int maxLength, QObject *parent)
        : QStyledItemDelegate(parent)
        , maxLength(maxLength)
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The base class chooses the editor from the value's type, so the limit applies just when
        // that is a line edit; a spin box for a number, for instance, is left as it is.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(maxLength);
        return editor;
    }

private:
    int maxLength;
};

// The line editor of a cell on a pattern (a grade scale): partial values may be typed, a complete
// one is written and the grid moves on at once, any other text is never written.
class PatternDelegate : public QStyledItemDelegate
{
public:
    PatternDelegate(const QRegularExpression &pattern, grid::GridView *grid)
        : QStyledItemDelegate(grid)
        , pattern(pattern)
        , grid(grid)
    {}
    void setPattern(const QRegularExpression &p) { pattern = p; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("patternEditor"));
        line->setFrame(false);
        line->setValidator(new QRegularExpressionValidator(pattern, line));
        auto *self = const_cast<PatternDelegate *>(this);
        // The line is the connection's context, so the connection ends with the editor. The
        // validator has already kept out texts that cannot become a match; this decides whether
        // the text is finished.
        connect(line, &QLineEdit::textEdited, line, [self, line] {
            if (self->complete(line->text()))
                self->postAndMove(line);
        });
        return line;
    }
    // Called through commitData and also when the view closes the editor by itself. An unchanged
    // text is not written, which spares the model a needless edit; an empty text clears the cell,
    // and a partial one is dropped.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        const QString text = static_cast<QLineEdit *>(editor)->text();
        if (text == index.data(Qt::EditRole).toString())
            return;
        if (text.isEmpty() || complete(text))
            model->setData(index, text, Qt::EditRole);
    }
    // This call does not anchor the match, so the pattern has to carry its own anchors if a text
    // is to count as complete only as a whole.
    bool complete(const QString &text) const { return pattern.match(text).hasMatch(); }

    // TGridHelper.PostMaskEditValue: the typed value is stored at once and the focus goes on.
    void postAndMove(QLineEdit *line)
    {
        // The order matters: the text must be committed while the editor still exists, then the
        // editor is closed, and only then does the focus move. NoHint keeps the view from choosing
        // a next cell itself, because moveFocusRow passes over closed cells.
        Q_EMIT commitData(line);
        Q_EMIT closeEditor(line, QAbstractItemDelegate::NoHint);
        grid->moveFocusRow(1);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *line = qobject_cast<QLineEdit *>(object);
        if (line && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return is taken before the base class, which would commit and close in its own way
            // without moving down. With a partial text nothing is written, since setModelData
            // drops it, but the focus still goes on.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                postAndMove(line);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    QRegularExpression pattern;
    grid::GridView *grid;
};

} // namespace

namespace {

// The types listed fit into a qint64, which summaryValue relies on when it adds them with
// toLongLong.
bool isWholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

GridView::GridView(QWidget *parent)
    : QTableView(parent)
    , proxy(new GridModel(this))
    , footer(new SummaryFooter(this))
{
    footer->hide();
    bandBar = new BandBar(this);
    bandBar->hide();
    auto *box = new QLabel(QStringLiteral("Træk en kolonneoverskrift hertil for at gruppere efter "
                                          "den kolonne"),
                           this);
    box->setObjectName(QStringLiteral("groupByBox"));
    box->setMargin(4);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Mid);
    groupBox = box;
    groupBox->hide();
    filterPanel = new QWidget(this);
    filterPanel->setObjectName(QStringLiteral("filterBar"));
    filterPanel->setAutoFillBackground(true);
    filterPanel->setBackgroundRole(QPalette::Mid);
    {
        auto *layout = new QHBoxLayout(filterPanel);
        layout->setContentsMargins(4, 1, 4, 1);
        auto *remove = new QToolButton(filterPanel);
        remove->setObjectName(QStringLiteral("btnFjernFilter"));
        remove->setText(QStringLiteral("X"));
        remove->setToolTip(QStringLiteral("Fjern filter"));
        remove->setAutoRaise(true);
        filterCheck = new QCheckBox(filterPanel);
        filterCheck->setObjectName(QStringLiteral("cbFilterAktiv"));
        auto *edit = new QToolButton(filterPanel);
        edit->setObjectName(QStringLiteral("btnRetFilter"));
        edit->setText(QStringLiteral("Ret filter..."));
        edit->setAutoRaise(true);
        layout->addWidget(remove);
        layout->addWidget(filterCheck, 1);
        layout->addWidget(edit);
        connect(remove, &QToolButton::clicked, this, &GridView::clearColumnFilter);
        connect(filterCheck, &QCheckBox::toggled, this, &GridView::setColumnFilterActive);
        connect(edit, &QToolButton::clicked, this,
                [this] { dialogs::showErrorsOf([this] { editColumnFilter(); }); });
    }
    filterPanel->hide();
    // The proxy stays the view's model for good and source models are swapped beneath it. setModel
    // creates the selection model, so it has to come before the connection to selectionModel()
    // further down.
    setModel(proxy);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(true);
    setWordWrap(false);
    // Enabling sorting sorts at once by the header's current indicator. Column -1 takes that back,
    // so the grid starts in the order of its source.
    sortByColumn(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    connect(proxy, &QAbstractItemModel::modelReset, this, [this] { selectionOrder.clear(); });
    // One merged column is enough to trigger the rebuild, as updateMergedCells goes through the
    // whole list itself. Grids without merged columns skip the work.
    const auto remerge = [this] {
        for (const Column &col : proxy->columns()) {
            if (!col.mergeBy.isEmpty()) {
                updateMergedCells();
                return;
            }
        }
    };
    connect(proxy, &QAbstractItemModel::modelReset, this, remerge);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, remerge);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, remerge);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, remerge);
    const auto refreshFooter = [this] { footer->update(); };
    connect(proxy, &QAbstractItemModel::rowsInserted, footer, refreshFooter);
    connect(proxy, &QAbstractItemModel::rowsRemoved, footer, refreshFooter);
    connect(proxy, &QAbstractItemModel::dataChanged, footer, refreshFooter);
    connect(proxy, &QAbstractItemModel::layoutChanged, footer, refreshFooter);
    connect(proxy, &QAbstractItemModel::modelReset, footer, refreshFooter);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int newSize) {
                // Hiding a section reports a size of 0. Ignoring it keeps the last real width,
                // which layoutState saves for a hidden column. Keys are upper case because fields
                // are matched without regard to case.
                if (newSize > 0) {
                    const QString field = proxy->fieldOf(logical).toUpper();
                    if (!field.isEmpty())
                        knownWidths.insert(field, newSize);
                }
                footer->update();
            });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, footer, refreshFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer, refreshFooter);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GridView::trackSelection);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &GridView::headerMenu);
}

GridView::~GridView() = default;

// The pattern is remembered even when the field has no column yet; applyColumnSetup looks it up
// when the model's columns arrive. If the column is already there, the editor is installed right
// away.
void GridView::setCellPattern(const QString &field, const QRegularExpression &pattern)
{
    patterns.insert(field.toUpper(), pattern);
    const int logical = proxy->sourceColumnOf(field);
    if (logical >= 0)
        applyPatternDelegate(logical);
}

void GridView::applyPatternDelegate(int logical)
{
    const Column *col = proxy->columnOf(logical);
    if (!col)
        return;
    const QRegularExpression pattern = patterns.value(col->field.toUpper());
    // A column that already has a pattern editor just gets the new pattern, so a changing pattern
    // does not replace the delegate, which may have an editor open at that moment.
    if (auto *existing = dynamic_cast<PatternDelegate *>(itemDelegateForColumn(logical))) {
        existing->setPattern(pattern);
        return;
    }
    QAbstractItemDelegate *old = itemDelegateForColumn(logical);
    setItemDelegateForColumn(logical, new PatternDelegate(pattern, this));
    // The view does not own its column delegates, so the replaced one must be released here.
    // deleteLater lets a delegate that is still handling an event finish first.
    if (old)
        old->deleteLater();
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

// Moves the focus by step within the column until it meets a cell that is not closed: from row 3
// with step 1 and row 4 closed, it lands on row 5. It returns false, with the focus unmoved, when
// there is no current cell or no open one that way. The step must not be 0, or a closed current
// cell would keep the loop running.
bool GridView::moveFocusRow(int step)
{
    const QModelIndex at = currentIndex();
    if (!at.isValid())
        return false;
    for (int row = at.row() + step; row >= 0 && row < proxy->rowCount(); row += step) {
        const QModelIndex next = proxy->index(row, at.column());
        if (!proxy->isClosedCell(next)) {
            setCurrentIndex(next);
            return true;
        }
    }
    return false;
}

// Lets the base class pick the target and corrects it when that cell is closed. Sideways moves
// look for an open cell in the same row, if skipSideways is on; moves up and down look on in the
// same column. Other moves, such as Home and End, have a step of 0 and keep the base class's
// target.
QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    const int side = cursorAction == MoveRight || cursorAction == MoveNext      ? 1
                     : cursorAction == MoveLeft || cursorAction == MovePrevious ? -1
                                                                                : 0;
    if (skipSideways && side != 0 && to.isValid() && proxy->isClosedCell(to)) {
        const QModelIndex from = currentIndex();
        // MoveNext and MovePrevious can wrap to another row. If the wrapped target is closed, the
        // focus stays where it is instead of searching in that other row.
        if (!from.isValid() || from.row() != to.row())
            return from.isValid() ? from : to;
        const QHeaderView *header = horizontalHeader();
        // The walk goes by visual position because the user can move sections. With logical
        // columns 0, 1, 2 shown as 2, 0, 1, going right from column 2 tries 0 and then 1.
        for (int visual = header->visualIndex(to.column()) + side;
             visual >= 0 && visual < header->count(); visual += side) {
            const int logical = header->logicalIndex(visual);
            if (isColumnHidden(logical))
                continue;
            const QModelIndex next = proxy->index(to.row(), logical);
            if (!proxy->isClosedCell(next))
                return next;
        }
        return from;
    }
    const int step = cursorAction == MoveDown || cursorAction == MovePageDown ? 1
                     : cursorAction == MoveUp || cursorAction == MovePageUp   ? -1
                                                                              : 0;
    if (step == 0 || !to.isValid() || !proxy->isClosedCell(to))
        return to;
    // The search goes on in the direction of the key from the base class's target: if Page Down
    // lands on closed row 20, rows 21, 22 and so on are tried. With no open cell before the end,
    // the current cell is kept.
    for (int row = to.row() + step; row >= 0 && row < proxy->rowCount(); row += step) {
        const QModelIndex next = proxy->index(row, to.column());
        if (!proxy->isClosedCell(next))
            return next;
    }
    return currentIndex();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    // With skipSideways on, a press on a closed cell is swallowed before the base class sees it,
    // so neither the focus nor the selection changes.
    if (skipSideways && proxy->isClosedCell(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // The hook comes first and can claim any key that reaches the grid, Return included; a true
    // result ends the handling.
    if (keyHook && keyHook(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    // While a cell is being edited, Return is left to the normal handling instead of moving the
    // focus away from the editor.
    if (enterDown && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
        moveFocusRow(1);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Rebuilds the spans from nothing, because sorting, filtering or a reload changes which rows are
// neighbours. Both the merged column and the field it merges by must be in the model, otherwise
// the column stays unmerged.
void GridView::updateMergedCells()
{
    clearSpans();
    const int rows = proxy->rowCount();
    for (const Column &col : proxy->columns()) {
        if (col.mergeBy.isEmpty())
            continue;
        const int logical = proxy->sourceColumnOf(col.field);
        const int by = proxy->sourceColumnOf(col.mergeBy);
        if (logical < 0 || by < 0)
            continue;
        int start = 0;
        // The loop runs one step past the last row so that the final run is closed as well. For
        // the values A A B B B, row 2 closes rows 0 and 1 with a span of 2, and row 5 closes rows
        // 2 to 4 with a span of 3. The test for the end comes first, so the row beyond the last is
        // not read.
        for (int row = 1; row <= rows; ++row) {
            const bool ends = row == rows || proxy->index(row, by).data(Qt::EditRole) !=
                                                 proxy->index(start, by).data(Qt::EditRole);
            if (!ends)
                continue;
            if (row - start > 1)
                setSpan(start, logical, row - start, 1);
            start = row;
        }
    }
}

// Replaces the model under the proxy. Connections to the former model and its data set go first,
// and a waiting layout is dropped with them, so neither can act on the new model.
void GridView::setSourceModel(QAbstractItemModel *model)
{
    for (const auto &c : std::as_const(sourceConnections))
        disconnect(c);
    sourceConnections.clear();
    pending.reset();
    proxy->setSourceModel(model);
    if (model) {
        // Connected after the proxy, so that everyone watching the grid's model has seen a reset
        // end before the columns are set up again (which may sort, a change of its own).
        sourceConnections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            // The user's widths, order and sorting are taken before the reset destroys the
            // sections, and applyColumnSetup puts them back. A layout that is already waiting
            // wins, since the present columns do not show it yet.
            if (horizontalHeader()->count() > 0 && !pending)
                pending = layoutState();
        });
        sourceConnections << connect(model, &QAbstractItemModel::modelReset, this,
                                     &GridView::applyColumnSetup);
        sourceConnections << connect(model, &QAbstractItemModel::columnsInserted, this,
                                     &GridView::applyColumnSetup);
    }
    // These two kinds of model have a current row of their own, which the grid then follows. With
    // other models the focus belongs to the grid alone.
    if (auto *dsm = qobject_cast<db::DataSetModel *>(model); dsm && dsm->dataSet()) {
        sourceConnections << connect(dsm->dataSet(), &db::DataSet::currentChanged, this,
                                     &GridView::followDataSet);
    } else if (auto *mtm = qobject_cast<memtable::MemTableModel *>(model); mtm && mtm->table()) {
        sourceConnections << connect(mtm->table(), &memtable::MemTable::currentChanged, this,
                                     &GridView::followDataSet);
    }
    applyColumnSetup();
}

QAbstractItemModel *GridView::sourceModel() const
{
    return proxy->sourceModel();
}

void GridView::setColumns(const QList<Column> &columns)
{
    proxy->setColumns(columns);
    // A given width is remembered even if the column is hidden or not in the model yet, so that
    // layoutState has a width to save for it.
    for (const Column &c : columns) {
        if (c.width > 0)
            knownWidths.insert(c.field.toUpper(), c.width);
    }
    applyColumnSetup();
}

// Sets up the model's columns in a fixed order: delegates, visibility and position, widths, then a
// waiting layout, which overrides the earlier steps. It returns at once while the model has no
// columns, which leaves pending for a later call.
void GridView::applyColumnSetup()
{
    QHeaderView *header = horizontalHeader();
    const int n = proxy->columnCount();
    if (n == 0)
        return;
    bool lookups = false;
    for (int c = 0; c < n; ++c) {
        const Column *col = proxy->columnOf(c);
        QAbstractItemDelegate *old = itemDelegateForColumn(c);
        // The first kind that fits wins, so the order of these tests is a rule: a column's own
        // editor beats a lookup, and a lookup beats a pattern. The lookups flag stands for any
        // column edited through an opened editor; ellipsis buttons and bit boxes do not set it.
        if (col && col->editor) {
            setItemDelegateForColumn(c, col->editor(this));
            lookups = true;
        } else if (col && col->lookup) {
            setItemDelegateForColumn(c, new LookupDelegate(col->lookup, this));
            lookups = true;
        } else if (col && col->dropDownItems) {
            setItemDelegateForColumn(
                c, new DropDownListDelegate(col->dropDownItems, col->dropDownRows, this));
            lookups = true;
        } else if (col && col->ellipsisButton) {
            setItemDelegateForColumn(c, new EllipsisButtonDelegate(this));
        } else if (col && patterns.contains(col->field.toUpper())) {
            setItemDelegateForColumn(
                c, new PatternDelegate(patterns.value(col->field.toUpper()), this));
            lookups = true;
        } else if (col && !col->bitBoxes.isEmpty()) {
            setItemDelegateForColumn(c, new BitBoxesDelegate(col->bitBoxes, this));
        } else if (col && col->editable && col->wholeNumber) {
            setItemDelegateForColumn(c, new WholeNumberDelegate(col->minimum, col->maximum, this));
            lookups = true;
        } else if (col && col->editable && col->maxLength > 0) {
            setItemDelegateForColumn(c, new MaxLengthDelegate(col->maxLength, this));
            lookups = true;
        } else {
            setItemDelegateForColumn(c, nullptr);
            lookups = lookups || (col && col->editable);
        }
        if (old)
            old->deleteLater();
    }
    if (lookups)
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed);
    const QList<Column> &cols = proxy->columns();
    if (!cols.isEmpty()) {
        // Once columns are bound, a model column without a binding is hidden. With no bound
        // columns this part is skipped and the model's own columns stay in view.
        for (int c = 0; c < n; ++c)
            setColumnHidden(c, proxy->columnOf(c) == nullptr);
        int target = 0;
        for (const Column &col : cols) {
            const int logical = proxy->sourceColumnOf(col.field);
            if (logical < 0)
                continue;
            // Sections are placed from the left in the order of the list. A field that is not in
            // the model uses up no position, so the columns after it close the gap.
            header->moveSection(header->visualIndex(logical), target++);
            setColumnHidden(logical, !col.visible);
            // A column is never narrower than its caption.
            if (col.width > 0)
                setColumnWidth(logical, qMax(col.width, header->sectionSizeHint(logical)));
            else if (header->sectionSize(logical) < header->sectionSizeHint(logical))
                setColumnWidth(logical, header->sectionSizeHint(logical));
        }
    }
    // The modes are reset to Interactive first, as keepTickColumnsNarrow then fixes its own
    // columns and fitColumnsToWidth shares out what is left by looking at the modes.
    header->setSectionResizeMode(QHeaderView::Interactive);
    keepTickColumnsNarrow();
    fitColumnsToWidth();
    if (pending) {
        // The layout is copied and pending emptied before it is applied, so that layoutState
        // reports the real sorting again. If the fields have changed in the meantime, the layout
        // is dropped.
        const GridLayoutState state = *pending;
        pending.reset();
        if (layoutMatches(state))
            applyLayoutNow(state);
    }
    footer->update();
}

void GridView::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

bool GridView::multiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void GridView::setAutoColumnWidth(bool on)
{
    // Returning to Interactive also releases the columns fixed earlier, so switching the option
    // off lets the user resize them again.
    autoWidth = on;
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    keepTickColumnsNarrow();
    fitColumnsToWidth();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumnsToWidth();
}

// Shares the viewport's width among the visible columns that are not fixed, in proportion to their
// present widths. The fitting flag guards against a resize that leads back here while sections are
// being changed.
void GridView::fitColumnsToWidth()
{
    if (!autoWidth || fitting)
        return;
    QHeaderView *header = horizontalHeader();
    const int available = viewport()->width();
    int fixed = 0, flexible = 0;
    QList<int> columns;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (header->isSectionHidden(c))
            continue;
        if (header->sectionResizeMode(c) == QHeaderView::Fixed) {
            fixed += header->sectionSize(c);
        } else {
            flexible += header->sectionSize(c);
            columns << c;
        }
    }
    // Example: 400 available with 100 fixed leaves a room of 300. With less than 12 pixels for
    // each flexible column, the widths are left as they are.
    const int room = available - fixed;
    if (columns.isEmpty() || flexible <= 0 || room < 12 * int(columns.size()))
        return;
    fitting = true;
    // No column gets narrower than its caption; what does not fit then scrolls.
    int used = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        const int least = header->sectionSizeHint(c);
        // Flexible widths of 100 and 50 in a room of 300 become 100 * 300 / 150 = 200 and, for the
        // last column, the remaining 100. Giving the last column the rest absorbs the rounding of
        // the divisions, and the 64-bit product cannot overflow. Each size is read before its own
        // section is resized, so the shares still fit the total counted above.
        const int width = i + 1 == columns.size()
                              ? room - used
                              : int(qint64(header->sectionSize(c)) * room / flexible);
        header->resizeSection(c, qMax(least, width));
        used += qMax(least, width);
    }
    fitting = false;
}

void GridView::keepTickColumnsNarrow()
{
    // Ticks and check boxes have the width they need: their columns keep it when the others
    // stretch.
    if (!autoWidth)
        return;
    for (int c = 0; c < proxy->columnCount(); ++c) {
        const Column *col = proxy->columnOf(c);
        if (col && (col->tick || col->icon || !col->bitBoxes.isEmpty())) {
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
            // Without a width of its own, a tick or icon column gets 24 pixels and a column of bit
            // boxes 140.
            setColumnWidth(c, col->width > 0 ? col->width : (col->tick || col->icon ? 24 : 140));
        }
    }
}

void GridView::setFooterVisible(bool on)
{
    footer->setVisible(on);
    updateGeometries();
}

bool GridView::footerVisible() const
{
    // isHidden tells whether the footer was switched off. isVisible would also be false while the
    // window itself is not shown yet.
    return !footer->isHidden();
}

void GridView::setGroupByBoxVisible(bool on)
{
    groupBox->setVisible(on);
    updateGeometries();
}

bool GridView::groupByBoxVisible() const
{
    return !groupBox->isHidden();
}

void GridView::setColumnFilter(const QString &field, const QVariant &value, bool active)
{
    applyColumnFilter(ColumnFilter{field, value, active});
}

void GridView::setColumnFilterActive(bool on)
{
    std::optional<ColumnFilter> f = proxy->columnFilter();
    // Nothing happens without a filter or when the state is already right, which spares filtering
    // the rows again.
    if (!f || f->active == on)
        return;
    f->active = on;
    applyColumnFilter(f);
}

void GridView::clearColumnFilter()
{
    applyColumnFilter(std::nullopt);
}

// Uses the column's caption when it has one and the field name otherwise. A filter on a column
// captioned Status with the value A reads: Status = 'A'.
QString GridView::columnFilterText() const
{
    const std::optional<ColumnFilter> &f = proxy->columnFilter();
    if (!f)
        return QString();
    QString caption = f->field;
    for (const Column &c : proxy->columns())
        if (c.field.compare(f->field, Qt::CaseInsensitive) == 0 && !c.caption.isEmpty())
            caption = c.caption;
    return caption + QStringLiteral(" = '") + f->value.toString() + u'\'';
}

void GridView::editColumnFilter()
{
    const std::optional<ColumnFilter> f = proxy->columnFilter();
    if (!f)
        return;
    // The part of the filter text before the equals sign serves as the label, so "Status = 'A'"
    // gives "Status". Without an answer the filter stays as it was; a new value also switches an
    // inactive filter on.
    const std::optional<QString> text =
        Dialogs().askText(QStringLiteral("Ret filter"),
                          columnFilterText().section(u'=', 0, 0).trimmed(), f->value.toString());
    if (text)
        setColumnFilter(f->field, *text, true);
}

// Filter changes made through the grid pass through here, which keeps the proxy, the check box,
// the bar and the focus in step. The current source row is noted first, because filtering can take
// it away.
void GridView::applyColumnFilter(const std::optional<ColumnFilter> &filter)
{
    const int keepRow = currentSourceRow();
    proxy->setColumnFilter(filter);
    {
        // Setting the check box would otherwise emit toggled and call setColumnFilterActive in the
        // middle of this change.
        const QSignalBlocker block(filterCheck);
        filterCheck->setChecked(filter && filter->active);
        filterCheck->setText(columnFilterText());
    }
    filterPanel->setVisible(filter.has_value());
    updateGeometries();
    // If the former row is still shown, it keeps the focus, or gets it back if filtering lost it.
    // Otherwise the first row shown becomes current; with no rows left, nothing is set.
    if (keepRow >= 0 && proxyRowOfSource(keepRow) >= 0) {
        if (!currentIndex().isValid())
            setCurrentSourceRow(keepRow);
    } else if (proxy->rowCount() > 0) {
        setCurrentSourceRow(proxy->mapToSource(proxy->index(0, 0)).row());
    }
    Q_EMIT columnFilterChanged();
}

void GridView::headerMenu(const QPoint &pos)
{
    const int logical = horizontalHeader()->logicalIndexAt(pos);
    const Column *col = logical >= 0 ? proxy->columnOf(logical) : nullptr;
    QMenu menu(this);
    // The filter offered uses the value of the clicked column in the focused row, so it needs a
    // current row. The action holds copies of the field and value rather than the pointer into the
    // proxy's column list.
    if (col && col->filterable && currentSourceRow() >= 0) {
        const QVariant v = value(currentSourceRow(), col->field);
        const QString field = col->field;
        menu.addAction(QStringLiteral("Filtrer på '%1'").arg(v.toString()), this,
                       [this, field, v] { setColumnFilter(field, v, true); });
    }
    if (proxy->columnFilter())
        menu.addAction(QStringLiteral("Fjern filter"), this, &GridView::clearColumnFilter);
    if (chooserOn && !chooserFields().isEmpty()) {
        if (!menu.isEmpty())
            menu.addSeparator();
        addColumnChooser(*menu.addMenu(QStringLiteral("Kolonner")));
    }
    if (!menu.isEmpty())
        menu.exec(horizontalHeader()->mapToGlobal(pos));
}

// Reserves room around the viewport and places the extra bars in it. From top to bottom these are
// the group box, the bands, the header, the rows, the footer and the filter bar.
void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    const int barHeight = filterPanel->isHidden() ? 0 : filterPanel->sizeHint().height();
    const int footerHeight = (footer->isHidden() ? 0 : footer->preferredHeight()) + barHeight;
    const QMargins m = viewportMargins();
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    const int boxHeight = groupBox->isHidden() ? 0 : groupBox->sizeHint().height();
    const int bandHeight = bandList.isEmpty() ? 0 : bandBar->preferredHeight();
    const int top = headerHeight + boxHeight + bandHeight;
    // Example: a header of 24 and bands of 20 give a top margin of 44; a footer of 22 and a filter
    // bar of 26 give a bottom margin of 48. Setting margins lays the viewport out again, so it is
    // skipped when they already fit.
    if (m.bottom() != footerHeight || m.top() != top)
        setViewportMargins(m.left(), top, m.right(), footerHeight);
    if (bandHeight > 0) {
        const QRect vp = viewport()->geometry();
        bandBar->setGeometry(vp.left(), vp.top() - headerHeight - bandHeight, vp.width(),
                             bandHeight);
        bandBar->show();
        bandBar->update();
    } else {
        bandBar->hide();
    }
    // The margins have moved the viewport since the base class placed the header, so the header is
    // put back directly above the rows, below the box and the bands.
    if (boxHeight > 0 || bandHeight > 0) {
        const QRect vp = viewport()->geometry();
        groupBox->setGeometry(frameWidth(), frameWidth(), width() - 2 * frameWidth(), boxHeight);
        horizontalHeader()->setGeometry(vp.left(), vp.top() - headerHeight, vp.width(),
                                        headerHeight);
    }
    if (footerHeight > barHeight) {
        const QRect vp = viewport()->geometry();
        footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footerHeight - barHeight);
    }
    if (barHeight > 0)
        filterPanel->setGeometry(frameWidth(), height() - frameWidth() - barHeight,
                                 width() - 2 * frameWidth(), barHeight);
}

// Replaces any compare hook set before. The comparison's last argument is true just for the named
// field, whatever its case, and false for the others; an empty field makes it false throughout.
void GridView::setCprField(const QString &field)
{
    setCompareHook([field](const QVariant &a, const QVariant &b, const QString &name) {
        return TSortHelper::DataControllerCompare(
            a, b, !field.isEmpty() && name.compare(field, Qt::CaseInsensitive) == 0);
    });
}

void GridView::sortByField(const QString &field, Qt::SortOrder order)
{
    // An empty or unknown field gives -1, and sorting by column -1 returns to the unsorted order.
    const int logical = field.isEmpty() ? -1 : proxy->sourceColumnOf(field);
    sortByColumn(logical, order);
}

QList<GridSortColumn> GridView::sortedColumns() const
{
    if (proxy->sortColumn() < 0)
        return {};
    return {GridSortColumn{proxy->fieldOf(proxy->sortColumn()), 0,
                           proxy->sortOrder() == Qt::DescendingOrder}};
}

QList<int> GridView::sourceRowsInViewOrder() const
{
    QList<int> rows;
    const int n = proxy->rowCount();
    rows.reserve(n);
    for (int r = 0; r < n; ++r)
        rows << proxy->mapToSource(proxy->index(r, 0)).row();
    return rows;
}

QList<int> GridView::visibleColumnsInOrder() const
{
    QList<int> columns;
    const QHeaderView *header = horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

// Reads the source model directly, so it also works for rows a filter hides. A field without a
// bound column is looked up among the model's own field names; an unknown field or a grid without
// a model gives an invalid value.
QVariant GridView::value(int sourceRow, const QString &field) const
{
    const QAbstractItemModel *src = proxy->sourceModel();
    if (!src)
        return {};
    int column = proxy->sourceColumnOf(field);
    if (column < 0) {
        for (int c = 0; c < src->columnCount() && column < 0; ++c) {
            if (fieldNameOf(src, c).compare(field, Qt::CaseInsensitive) == 0)
                column = c;
        }
    }
    if (column < 0)
        return {};
    return src->data(src->index(sourceRow, column), Qt::EditRole);
}

QList<int> GridView::detailRowsOf(int sourceRow) const
{
    QList<int> rows;
    const GridView *detail = detailLvl.grid;
    const QAbstractItemModel *src = detail ? detail->sourceModel() : nullptr;
    if (!src)
        return rows;
    // Keys are compared as text, so a number 7 in the master matches the text 7 in the detail. The
    // detail's source is searched, so rows hidden there by a filter are included.
    const QString key = value(sourceRow, detailLvl.masterKey).toString();
    for (int r = 0; r < src->rowCount(); ++r) {
        if (detail->value(r, detailLvl.detailKey).toString() == key)
            rows << r;
    }
    return rows;
}

// Goes through the proxy to get the formatted text. A row hidden by a filter maps to an invalid
// index, unlike in GridModel::sourceText, which also covers hidden rows.
QString GridView::displayText(int sourceRow, int column) const
{
    const QAbstractItemModel *src = proxy->sourceModel();
    if (!src)
        return {};
    return proxy->data(proxy->mapFromSource(src->index(sourceRow, column))).toString();
}

// Gives -1 for a row outside the source and also for one the filter hides, since an invalid index
// has row -1. Callers use this as the test for whether a row is shown.
int GridView::proxyRowOfSource(int sourceRow) const
{
    const QAbstractItemModel *src = proxy->sourceModel();
    if (!src || sourceRow < 0 || sourceRow >= src->rowCount())
        return -1;
    return proxy->mapFromSource(src->index(sourceRow, 0)).row();
}

int GridView::currentSourceRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? proxy->mapToSource(current).row() : -1;
}

// Does nothing for a row that is not shown. The focused column is kept; without one the first
// visible column is taken. The row also becomes the whole selection.
void GridView::setCurrentSourceRow(int row)
{
    const int proxyRow = proxyRowOfSource(row);
    if (proxyRow < 0)
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0) {
        const QList<int> visible = visibleColumnsInOrder();
        column = visible.isEmpty() ? 0 : visible.first();
    }
    const QModelIndex index = proxy->index(proxyRow, column);
    // A handler of the focus change may reload the model, which leaves the index behind.
    const QPersistentModelIndex kept(index);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    if (kept.isValid())
        scrollTo(kept);
}

// Compares keys as text and stops at the first match. True means that the key is in the source; a
// row hidden by the filter does not become current.
bool GridView::locateId(const QVariant &keyValue)
{
    const QAbstractItemModel *src = proxy->sourceModel();
    if (!src || key.isEmpty())
        return false;
    const QString wanted = keyValue.toString();
    for (int r = 0; r < src->rowCount(); ++r) {
        if (value(r, key).toString() == wanted) {
            setCurrentSourceRow(r);
            return true;
        }
    }
    return false;
}

// Passes a change of row on to the data set or the memory table, then tells the listeners. Moves
// within a row end early, as they do not concern the data.
void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.row() == previous.row() && current.isValid() == previous.isValid())
        return;
    const int row = current.isValid() ? proxy->mapToSource(current).row() : -1;
    if (!syncing && row >= 0) {
        if (auto *dsm = qobject_cast<db::DataSetModel *>(proxy->sourceModel());
            dsm && dsm->dataSet() && dsm->dataSet()->active()) {
            // setRecNo makes the data set report its new row, which would come back through
            // followDataSet; the flag stops that echo. Record numbers count like source rows here,
            // so no offset is needed.
            syncing = true;
            dsm->dataSet()->setRecNo(row);
            syncing = false;
            // The data set may end up on another row than the one asked for. The focus then goes
            // back to where the data set really is.
            if (dsm->dataSet()->active() && dsm->dataSet()->recNo() != row)
                returnToDataSetRow();
        } else if (auto *mtm = qobject_cast<memtable::MemTableModel *>(proxy->sourceModel());
                   mtm && mtm->table() &&
                   mtm->table()->state() == memtable::MemTable::State::Browse) {
            syncing = true;
            mtm->table()->setRecNo(row);
            syncing = false;
        }
    }
    Q_EMIT currentSourceRowChanged(row);
    // A handler that refused the move has put the grid back; a mouse press selects its own row
    // after this, so the selection follows the current row once the event is done.
    if (currentSourceRow() != row)
        QMetaObject::invokeMethod(
            this, [this] { returnToDataSetRow(); }, Qt::QueuedConnection);
}

// Puts the focus and selection on the data set's row, or on the grid's own current row for other
// models. The syncing flag is held while it does so, so that the data set is not asked to move
// again.
void GridView::returnToDataSetRow()
{
    if (syncing)
        return;
    auto *dsm = qobject_cast<db::DataSetModel *>(proxy->sourceModel());
    const int row = dsm && dsm->dataSet() && dsm->dataSet()->active() ? dsm->dataSet()->recNo()
                                                                      : currentSourceRow();
    const int proxyRow = proxyRowOfSource(row);
    if (row < 0 || proxyRow < 0)
        return;
    // Nothing is done when the row is current and is the only one selected, which avoids a
    // needless round of selection changes.
    if (row == currentSourceRow() && selectionModel()->isRowSelected(proxyRow, {}) &&
        selectionModel()->selectedRows().size() == 1)
        return;
    syncing = true;
    setCurrentSourceRow(row);
    syncing = false;
}

// The opposite direction of currentChanged: the data set moved and the grid follows. A change that
// the grid started itself is ignored through syncing.
void GridView::followDataSet(int row)
{
    if (syncing || row < 0 || row == currentSourceRow())
        return;
    syncing = true;
    if (multiSelect()) {
        // The data set moving on its own changes what is focused, not what the user selected.
        const int proxyRow = proxyRowOfSource(row);
        const int column = currentIndex().isValid() ? currentIndex().column()
                                                    : visibleColumnsInOrder().value(0, 0);
        if (proxyRow >= 0)
            selectionModel()->setCurrentIndex(proxy->index(proxyRow, column),
                                              QItemSelectionModel::NoUpdate);
    } else {
        setCurrentSourceRow(row);
    }
    syncing = false;
}

// Keeps the order in which rows were selected, which the selection model does not provide. The
// entries are persistent source indexes, so they survive sorting and filtering.
void GridView::trackSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (!deselected.isEmpty()) {
        selectionOrder.removeIf([this](const QPersistentModelIndex &i) {
            if (!i.isValid())
                return true;
            const QModelIndex p = proxy->mapFromSource(i);
            // A row is forgotten when it is no longer shown or no longer selected as a whole. The
            // actual selection is asked, instead of relying on the deselected ranges.
            return !p.isValid() || !selectionModel()->isRowSelected(p.row(), {});
        });
    }
    for (const QItemSelectionRange &range : selected) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const QPersistentModelIndex source(proxy->mapToSource(proxy->index(r, 0)));
            if (source.isValid() && !selectionOrder.contains(source))
                selectionOrder << source;
        }
    }
}

// Selecting rows 7, 2 and 5 one by one gives 7, 2, 5 and not the order on screen. Entries are
// checked against the live selection, and the set keeps a row from being listed twice.
QList<int> GridView::selectedSourceRows() const
{
    QList<int> rows;
    QSet<int> seen;
    for (const QPersistentModelIndex &i : selectionOrder) {
        if (!i.isValid())
            continue;
        const QModelIndex p = proxy->mapFromSource(i);
        if (p.isValid() && selectionModel()->isRowSelected(p.row(), {}) &&
            !seen.contains(i.row())) {
            rows << i.row();
            seen.insert(i.row());
        }
    }
    // Rows selected by ways that bypass the signal (a model change) follow in the order shown.
    for (const QModelIndex &p : selectionModel()->selectedRows()) {
        const int row = proxy->mapToSource(p).row();
        if (!seen.contains(row)) {
            rows << row;
            seen.insert(row);
        }
    }
    return rows;
}

QStringList GridView::selectedIds() const
{
    QStringList ids;
    if (key.isEmpty())
        return ids;
    for (const int row : selectedSourceRows()) {
        // A row with a NULL key is left out, so the list can be shorter than the selection. The
        // order is that of selectedSourceRows.
        const QVariant v = value(row, key);
        if (!db::isNullVariant(v))
            ids << v.toString();
    }
    return ids;
}

void GridView::selectAllRows()
{
    selectAll();
}

void GridView::clearSelectedRows()
{
    selectionModel()->clearSelection();
}

void GridView::selectIds(const QStringList &ids)
{
    selectionModel()->clearSelection();
    const QAbstractItemModel *src = proxy->sourceModel();
    if (!src || key.isEmpty())
        return;
    // The keys are read once into a table instead of searching the rows for each id. If two rows
    // share a key, the later one replaces the earlier. An unknown id gives -1, which
    // proxyRowOfSource rejects, so it is passed over.
    QHash<QString, int> rowOfKey;
    for (int r = 0; r < src->rowCount(); ++r)
        rowOfKey.insert(value(r, key).toString(), r);
    for (const QString &id : ids) {
        const int proxyRow = proxyRowOfSource(rowOfKey.value(id, -1));
        if (proxyRow >= 0)
            selectionModel()->select(proxy->index(proxyRow, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Looks for a row whose displayed text begins with the given text, whatever its case, in the
// focused column or else the first visible one. The search starts at the top each time, so
// repeating it finds the same row.
bool GridView::searchText(const QString &text)
{
    if (text.isEmpty())
        return false;
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column)) {
        const QList<int> visible = visibleColumnsInOrder();
        if (visible.isEmpty())
            return false;
        column = visible.first();
    }
    for (int r = 0; r < proxy->rowCount(); ++r) {
        const QModelIndex index = proxy->index(r, column);
        if (proxy->data(index).toString().startsWith(text, Qt::CaseInsensitive)) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
            scrollTo(index);
            return true;
        }
    }
    return false;
}

// An item type of 0 or an empty id field switches dragging off.
void GridView::setIdDrag(int itemType, const QString &idField)
{
    dragItemType = itemType;
    dragIdField = idField;
    const bool on = itemType != 0 && !idField.isEmpty();
    proxy->setRowsDraggable(on);
    setDragEnabled(on);
    // DragOnly would stop the view from accepting drops, so the mode is left alone when drops of
    // ids are switched on.
    if (on && !acceptIdDrops)
        setDragDropMode(QAbstractItemView::DragOnly);
}

// Puts the ids of the selected rows on the clipboard, from where startDrag reads its data. Without
// a TDMCommon instance the text is built here from the same field. False means there was nothing
// to drag.
bool GridView::beginIdDrag()
{
    if (dragItemType == 0 || dragIdField.isEmpty() || selectedSourceRows().isEmpty())
        return false;
    if (TDMCommon *common = TDMCommon::Instance()) {
        CopyGridIdsToClipboard(this, dragItemType, dragIdField, *common);
    } else {
        QStringList ids;
        for (int row : selectedSourceRows())
            ids << db::Value(value(row, dragIdField)).asString();
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(dragItemType, ids));
    }
    return true;
}

void GridView::setAcceptIdDrops(bool on)
{
    acceptIdDrops = on;
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(false);
    // DropOnly would switch off a drag set up earlier by setIdDrag, so both directions are allowed
    // when there is an item type.
    if (on)
        setDragDropMode(dragItemType != 0 ? QAbstractItemView::DragDrop
                                          : QAbstractItemView::DropOnly);
}

void GridView::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions)
    bool copied = false;
    // If an error is raised while copying, copied stays false and no drag starts, so stale
    // clipboard content is not dragged along.
    dialogs::showErrorsOf([this, &copied] { copied = beginIdDrag(); });
    if (!copied)
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    // The bytes offered are the clipboard text in Latin-1 followed by a terminating zero byte.
    data->setData(TDMCommon::ClipboardMimeType, TDMCommon::ReadDataClipboard().toLatin1() + '\0');
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

// Takes a drag from another grid in this program, or from anywhere if it carries the clipboard
// format. The source is null for a drag from another program, which the cast handles.
bool GridView::acceptsDrag(const QDropEvent *event) const
{
    if (!acceptIdDrops)
        return false;
    return qobject_cast<const GridView *>(event->source()) ||
           (event->mimeData() && event->mimeData()->hasFormat(TDMCommon::ClipboardMimeType));
}

int GridView::sourceRowAt(const QPoint &viewportPos) const
{
    const QModelIndex at = indexAt(viewportPos);
    return at.isValid() ? proxy->mapToSource(at).row() : -1;
}

void GridView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void GridView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    const int row = sourceRowAt(event->position().toPoint());
    // The row under the pointer becomes current during the drag, which moves the data set along
    // with it, so the user sees where the ids will land.
    if (row >= 0 && row != currentSourceRow())
        setCurrentSourceRow(row);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void GridView::dropEvent(QDropEvent *event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    const int row = sourceRowAt(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop below the last row is accepted but reports nothing. On a row, the current row is set
    // first, so handlers of idsDropped find the target focused.
    if (row >= 0) {
        if (row != currentSourceRow())
            setCurrentSourceRow(row);
        Q_EMIT idsDropped(row);
    }
}

void GridView::keyboardSearch(const QString &search)
{
    if (searchOn)
        QTableView::keyboardSearch(search);
}

void GridView::setCurrentCell(int sourceRow, const QString &field)
{
    const int row = proxyRowOfSource(sourceRow);
    const int column = columnOfField(field);
    if (row >= 0 && column >= 0)
        setCurrentIndex(proxy->index(row, column));
}

QString GridView::currentField() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? proxy->fieldOf(current.column()) : QString();
}

void GridView::setBands(const QList<Band> &bands)
{
    bandList = bands;
    // The height above the header depends on whether there are bands, so the margins are worked
    // out anew before the bar is painted.
    updateGeometries();
    bandBar->update();
}

// Runs over the proxy's rows, so a total covers what the filter shows. NULL and empty texts are
// skipped, also for a count. Decimals, whole numbers and floating-point values are added up
// separately and joined at the end, so that exact amounts stay exact.
QVariant GridView::summaryValue(const QString &field) const
{
    const int logical = proxy->sourceColumnOf(field);
    const Column *col = logical >= 0 ? proxy->columnOf(logical) : nullptr;
    if (!col || col->summary == Summary::None)
        return {};
    const QAbstractItemModel *src = proxy->sourceModel();
    qint64 count = 0;
    qint64 whole = 0;
    std::optional<db::Decimal> amount;
    double real = 0;
    bool anyReal = false;
    bool overflow = false;
    for (int r = 0; r < proxy->rowCount(); ++r) {
        const QVariant v = src->data(proxy->mapToSource(proxy->index(r, logical)), Qt::EditRole);
        if (db::isNullVariant(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            continue;
        ++count;
        if (col->summary != Summary::Sum)
            continue;
        if (v.metaType() == QMetaType::fromType<db::Decimal>()) {
            const db::Decimal d = v.value<db::Decimal>();
            // Both numbers are brought to the finer scale before adding: 1.5 is 15 units at scale
            // 1 and 2.25 is 225 at scale 2, so 150 + 225 = 375 units, or 3.75.
            const int scale = std::max(d.scale, amount ? amount->scale : 0);
            const auto a = amount ? amount->tryRescaled(scale) : db::Decimal(0, scale);
            const auto b = d.tryRescaled(scale);
            qint64 sum = 0;
            // The flag stays set once a rescaling or an addition overflows. The partial sum may be
            // wrong from then on, and the result is withheld below; a count does not depend on it.
            overflow |= !a || !b || __builtin_add_overflow(a->units, b->units, &sum);
            amount = db::Decimal(sum, scale);
        } else if (isWholeNumber(v)) {
            overflow |= __builtin_add_overflow(whole, v.toLongLong(), &whole);
        } else if (v.typeId() == QMetaType::Double) {
            real += v.toDouble();
            anyReal = true;
        }
    }
    if (col->summary == Summary::Count)
        return count;
    if (overflow)
        return {};
    if (amount) {
        if (anyReal)
            return {}; // amounts are never mixed with floating point
        qint64 sum;
        // Whole numbers met among decimals are added at the decimals' scale: 2 at scale 2 is 200
        // units. An overflow here also gives no total.
        const auto extra = db::Decimal(whole, 0).tryRescaled(amount->scale);
        if (!extra || __builtin_add_overflow(amount->units, extra->units, &sum))
            return {};
        return QVariant::fromValue(db::Decimal(sum, amount->scale));
    }
    if (anyReal)
        return real + double(whole);
    return whole;
}

QString GridView::summaryText(const QString &field) const
{
    const int logical = proxy->sourceColumnOf(field);
    const Column *col = logical >= 0 ? proxy->columnOf(logical) : nullptr;
    if (!col || col->summary == Summary::None)
        return {};
    const QVariant v = summaryValue(field);
    // A count is shown as a plain number; the column's display format applies to sums only.
    if (col->summary == Summary::Count)
        return QString::number(v.toLongLong());
    return formatValue(v, col->displayFormat);
}

// With bound columns the list includes fields that the model lacks, so a layout can be checked
// before the model has any columns.
QStringList GridView::layoutFields() const
{
    QStringList fields;
    if (!proxy->columns().isEmpty()) {
        for (const Column &c : proxy->columns())
            fields << c.field;
        return fields;
    }
    for (int c = 0; c < proxy->columnCount(); ++c)
        fields << proxy->fieldOf(c);
    return fields;
}

// Lists the columns in the order shown, followed by bound fields the model does not have, so that
// a saved layout names each field of layoutFields and passes layoutMatches later.
GridLayoutState GridView::layoutState() const
{
    GridLayoutState state;
    const QHeaderView *header = horizontalHeader();
    const QStringList fields = layoutFields();
    QList<std::pair<int, QString>> present; // visual index, field
    QStringList absent;
    for (const QString &field : fields) {
        const int logical =
            proxy->columns().isEmpty() ? fields.indexOf(field) : proxy->sourceColumnOf(field);
        if (logical >= 0 && logical < header->count())
            present.append({header->visualIndex(logical), field});
        else
            absent << field;
    }
    // The pairs sort by visual index first, which turns the list into the order on screen.
    std::sort(present.begin(), present.end());
    for (const auto &[visual, field] : present) {
        const int logical = header->logicalIndex(visual);
        const bool hidden = header->isSectionHidden(logical);
        // A hidden section has a size of 0, so its last known width is saved instead; 0 means that
        // none is known.
        const int width =
            hidden ? knownWidths.value(field.toUpper(), 0) : header->sectionSize(logical);
        state.columns.append({field, width, !hidden});
    }
    for (const QString &field : absent) {
        const auto it = std::find_if(proxy->columns().begin(), proxy->columns().end(),
                                     [&](const Column &c) { return c.field == field; });
        state.columns.append({field, knownWidths.value(field.toUpper(), 0),
                              it == proxy->columns().end() || it->visible});
    }
    // While a layout is waiting, its sorting is reported, as the proxy does not have it yet.
    if (proxy->sortColumn() >= 0 && !pending) {
        state.sortField = proxy->fieldOf(proxy->sortColumn());
        state.descending = proxy->sortOrder() == Qt::DescendingOrder;
    } else if (pending) {
        state.sortField = pending->sortField;
        state.descending = pending->descending;
    }
    return state;
}

// The state must name exactly the grid's fields, in any order and case: NAME, id fits a grid with
// ID and Name, but ID alone does not. Repeated fields are refused, and a sort field must be one of
// those listed.
bool GridView::layoutMatches(const GridLayoutState &state) const
{
    QStringList expected, given;
    for (const QString &f : layoutFields())
        expected << f.toUpper();
    for (const auto &c : state.columns)
        given << c.field.toUpper();
    expected.sort();
    given.sort();
    if (expected.isEmpty() || expected != given)
        return false;
    if (given.removeDuplicates() > 0)
        return false;
    return state.sortField.isEmpty() || given.contains(state.sortField.toUpper());
}

bool GridView::applyLayoutState(const GridLayoutState &state)
{
    if (!layoutMatches(state))
        return false;
    // Without columns there is nothing to arrange yet. The layout is kept for applyColumnSetup,
    // and true means accepted, not yet applied.
    if (proxy->columnCount() == 0) {
        pending = state;
        return true;
    }
    return applyLayoutNow(state);
}

bool GridView::applyLayoutNow(const GridLayoutState &state)
{
    QHeaderView *header = horizontalHeader();
    const QStringList fields = layoutFields();
    const auto logicalOf = [&](const QString &field) {
        if (!proxy->columns().isEmpty())
            return proxy->sourceColumnOf(field);
        for (int c = 0; c < proxy->columnCount(); ++c) {
            if (proxy->fieldOf(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    };
    int target = 0;
    for (const auto &c : state.columns) {
        const int logical = logicalOf(c.field);
        if (logical < 0)
            continue;
        // Columns are moved from left to right, so those already placed keep their positions. The
        // sections left over end up to the right.
        header->moveSection(header->visualIndex(logical), target++);
        if (c.width > 0) {
            // Recorded here as well, because resizing a hidden section emits no signal that would
            // do it.
            knownWidths.insert(c.field.toUpper(), c.width);
            setColumnWidth(logical, c.width);
        }
        setColumnHidden(logical, !c.visible);
    }
    if (state.sortField.isEmpty())
        sortByColumn(-1, Qt::AscendingOrder);
    else
        sortByColumn(logicalOf(state.sortField),
                     state.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    footer->update();
    return true;
}

void GridView::saveLayout(LayoutStore &store, const QString &formName) const
{
    // The layout is stored under the form, the object name and the view name, so restoreLayout
    // finds it just when these are the same as at saving.
    store.saveGridLayout(formName, objectName(), viewName(), {layoutState().toBytes(), autoWidth});
}

bool GridView::restoreLayout(const LayoutStore &store, const QString &formName)
{
    const auto stored = store.loadGridLayout(formName, objectName(), viewName());
    if (!stored)
        return false;
    // Bytes that cannot be read, or a layout for other fields, leave the grid unchanged and give
    // false. The automatic width follows the layout, so that it starts from the restored widths.
    const auto state = GridLayoutState::fromBytes(stored->viewSettings);
    if (!state || !applyLayoutState(*state))
        return false;
    setAutoColumnWidth(stored->autoColumnWidth);
    return true;
}

void GridView::toggleBit(int sourceRow, const QString &field, int bit)
{
    const int column = columnOfField(field);
    const Column *col = column < 0 ? nullptr : proxy->columnOf(column);
    if (!col || col->bitBoxes.isEmpty() || !sourceModel())
        return;
    const QModelIndex source = sourceModel()->index(sourceRow, column);
    const int stored = sourceModel()->data(source, Qt::EditRole).toInt();
    // Flips one bit and leaves the others: stored 1 with bit 1 gives 1 ^ 2 = 3, and a second click
    // gives 1 again. The bit rule sees both numbers and has the last word. The result goes through
    // the proxy, so the row has to be shown.
    int proposed = stored ^ (1 << bit);
    if (col->bitRule)
        proposed = col->bitRule(stored, proposed);
    proxy->setData(proxy->mapFromSource(source), proposed, Qt::EditRole);
}

} // namespace grid
