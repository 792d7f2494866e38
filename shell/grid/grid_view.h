#pragma once

#include "core/dm/grid_layout.h"
#include "shell/grid/grid_bands.h"
#include "shell/grid/grid_model.h"

#include <functional>
#include <optional>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>

class QCheckBox;
class QMenu;
struct GridSortColumn;

namespace grid {

class SummaryFooter;
class BandBar;

// The grid of the windows: a table over any item model (usually a db::DataSetModel) with columns
// bound to fields, hidden columns, multi-select that keeps the order in which rows were selected,
// incremental search, sorting through a compare hook, a totals footer and saved layouts. Over a
// data set model (or a memory table's model) the focused row follows the current row and moves it.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // The model shown (not owned). Columns of the model that no grid column binds are hidden.
    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    GridModel *gridModel() const { return proxy; }

    // The grid's columns in their designed order. Without columns every model column is shown.
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return proxy->columns(); }
    // The logical column of a bound field, or -1.
    int columnOfField(const QString &field) const { return proxy->sourceColumnOf(field); }

    // A detail level under each row: the rows of the detail grid's model whose detailKey equals
    // the row's masterKey, all of them whatever the detail grid shows now. The exports write them
    // under their row.
    struct DetailLevel
    {
        const GridView *grid = nullptr;
        QString masterKey;
        QString detailKey;
    };
    void setDetailLevel(const GridView *detail, const QString &masterKey, const QString &detailKey)
    {
        detailLvl = {detail, masterKey, detailKey};
    }
    const DetailLevel &detailLevel() const { return detailLvl; }
    // The detail level's source rows under the row, in the detail model's order.
    QList<int> detailRowsOf(int sourceRow) const;

    // The field whose values identify rows (selectedIds, locateId).
    void setKeyField(const QString &field) { key = field; }
    QString keyField() const { return key; }

    void setMultiSelect(bool on);
    bool multiSelect() const;
    void setIncrementalSearch(bool on) { searchOn = on; }
    bool incrementalSearch() const { return searchOn; }
    // Columns share the width of the grid instead of keeping their own widths.
    void setAutoColumnWidth(bool on);
    bool autoColumnWidth() const { return autoWidth; }
    // Bands over the headers; none: no band row.
    void setBands(const QList<Band> &bands);
    const QList<Band> &bands() const { return bandList; }
    // The column chooser (the grid's quick column customization): the header menu's "Kolonner"
    // ticks each offered column, shown or hidden, in the designed order. Off by default.
    void setColumnChooser(bool on) { chooserOn = on; }
    bool columnChooser() const { return chooserOn; }
    // The offered fields, empty while the chooser is off.
    QStringList chooserFields() const;
    // The chooser's ticks added to a menu; a tick shows or hides its column.
    void addColumnChooser(QMenu &menu);
    void setFieldShown(const QString &field, bool shown);
    // Asked first for every key pressed in the grid, by key code and modifiers; true when the
    // window took it (the grid then does nothing with it).
    void setKeyHook(std::function<bool(int key, Qt::KeyboardModifiers modifiers)> hook)
    {
        keyHook = std::move(hook);
    }
    void setFooterVisible(bool on);
    bool footerVisible() const;
    // The group-by box above the column headers ("Vis grupperingspanel").
    void setGroupByBoxVisible(bool on);
    bool groupByBoxVisible() const;
    // Groups the rows by the field: the rows of one value stand together (in the order of the
    // values, then as sorted), the field's column stands first and shows each group's value once
    // across its rows, and the group-by box names the column. Empty: no grouping.
    void setGroupField(const QString &field);
    QString groupField() const { return proxy->groupField(); }
    // The source rows of each group in the order shown.
    QList<QList<int>> groupedSourceRows() const;

    // Sorting compares raw values through the hook; setCprField gives TSortHelper's order with
    // CPR numbers of that field by birth date (the default hook has no CPR field).
    void setCompareHook(CompareHook hook) { proxy->setCompareHook(std::move(hook)); }
    void setCprField(const QString &field);
    void sortByField(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);
    // The sorted column for GetGridSortOrder; empty when unsorted.
    QList<GridSortColumn> sortedColumns() const;

    // Rows in the order shown, as rows of the source model.
    QList<int> sourceRowsInViewOrder() const;
    // Visible columns in the order shown, as logical (source) columns.
    QList<int> visibleColumnsInOrder() const;
    QVariant value(int sourceRow, const QString &field) const; // raw value (edit role)
    QString displayText(int sourceRow, int column) const;      // as the grid shows it

    int currentSourceRow() const; // -1 when none
    void setCurrentSourceRow(int row);
    // The focused cell by source row and field; the field of the focused column, empty for none.
    void setCurrentCell(int sourceRow, const QString &field);
    QString currentField() const;
    // Makes the row with this key current and selected; false when there is none.
    bool locateId(const QVariant &keyValue);

    // Selected rows as source rows, in the order the user selected them.
    QList<int> selectedSourceRows() const;
    // The key field's value of each selected row as text, in selection order.
    QStringList selectedIds() const;
    void selectAllRows();
    void clearSelectedRows();
    // Selects the rows whose key text is in ids (others are deselected), in the order given.
    void selectIds(const QStringList &ids);

    // Dragging the selected rows puts their idField values on the clipboard as items of that type
    // (the program's own format) and carries the same text; type 0 switches dragging off.
    void setIdDrag(int itemType, const QString &idField);
    // What starting a drag does first: the selected rows' ids onto the clipboard. False when no
    // row is selected or dragging is off.
    bool beginIdDrag();
    // Accepts what is dragged from a grid: while dragging, the row under the pointer becomes
    // current; a drop on a row reports it through idsDropped.
    void setAcceptIdDrops(bool on);

    // One filter condition on a column (the field's value as text equals value's text), shown in
    // a bar under the rows where the user switches it off and on, changes its value or removes
    // it; the header's menu filters a filterable column on the focused row's value. After a
    // change the focus stays on its row when that is still shown, else it goes to the first row.
    void setColumnFilter(const QString &field, const QVariant &value, bool active = true);
    void setColumnFilterActive(bool on);
    void clearColumnFilter();
    std::optional<ColumnFilter> columnFilter() const { return proxy->columnFilter(); }
    // What the bar shows: the column's caption, " = " and the value in single quotes.
    QString columnFilterText() const;
    QWidget *filterBar() const { return filterPanel; }
    // The user's change of the value ("Ret filter..."): asks for the new value.
    void editColumnFilter();

    // Finds the first row whose text in the focused column (else the first visible column)
    // starts with text, ignoring case, and makes it current.
    bool searchText(const QString &text);

    // The footer's value of a column with a summary: the sum (db::Decimal for amounts, qint64
    // for whole numbers) or the count of non-empty values, over the rows shown.
    QVariant summaryValue(const QString &field) const;
    QString summaryText(const QString &field) const;

    // The cells of the field take exactly one value of the pattern (or an empty text): a text
    // that is no complete value is never written, and one that is complete is posted at once and
    // moves the focus to the next row (PostMaskEditValue). An invalid pattern removes the editor.
    void setCellPattern(const QString &field, const QRegularExpression &pattern);
    // Enter moves the focus to the same column of the next row (an open editor is posted first).
    void setEnterMovesDown(bool on) { enterDown = on; }
    // A closed cell takes no focus: a click on it does nothing, and moving left or right onto one
    // goes on to the nearest open cell in that direction (staying when there is none).
    void setClosedCellsTakeNoFocus(bool on) { skipSideways = on; }
    // Moves the focus one row down (or up) in the focused column, past closed cells; false when
    // there is no open cell that way.
    bool moveFocusRow(int step);
    // Toggles bit `bit` of a bit-box column's cell (its rule applied) and posts the value.
    void toggleBit(int sourceRow, const QString &field, int bit);
    // Spans the cells of the merged columns again (after the rows or their order changed).
    void updateMergedCells();

    GridLayoutState layoutState() const;
    // Applies a layout made for these columns; false (and nothing changed) for one that no longer
    // matches them. Before the model has columns the layout waits for them.
    bool applyLayoutState(const GridLayoutState &state);
    // The name of the grid's view in the layout store; default: the grid's object name.
    void setViewName(const QString &name) { view = name; }
    QString viewName() const { return view.isEmpty() ? objectName() : view; }
    void saveLayout(LayoutStore &store, const QString &formName) const;
    bool restoreLayout(const LayoutStore &store, const QString &formName);

Q_SIGNALS:
    void currentSourceRowChanged(int row);
    // A drag was dropped on this row (a source row).
    void idsDropped(int row);
    void columnFilterChanged();
    // The ellipsis button of a cell of an ellipsisButton column was clicked.
    void ellipsisButtonClicked(int sourceRow, const QString &field);

protected:
    void keyboardSearch(const QString &search) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class SummaryFooter;
    QStringList layoutFields() const;
    void applyColumnSetup();
    bool layoutMatches(const GridLayoutState &state) const;
    bool applyLayoutNow(const GridLayoutState &state);
    void trackSelection(const QItemSelection &selected, const QItemSelection &deselected);
    void followDataSet(int row);
    // Puts the grid back on the data set's row when a handler of the move refused it.
    void returnToDataSetRow();
    void applyColumnFilter(const std::optional<ColumnFilter> &filter);
    void headerMenu(const QPoint &pos);
    int proxyRowOfSource(int sourceRow) const;

    GridModel *proxy;
    DetailLevel detailLvl;
    SummaryFooter *footer;
    BandBar *bandBar = nullptr;
    QList<Band> bandList;
    std::function<bool(int, Qt::KeyboardModifiers)> keyHook;
    QWidget *groupBox;
    QWidget *filterPanel;
    QCheckBox *filterCheck;
    QString key;
    QString view;
    int dragItemType = 0;
    QString dragIdField;
    bool acceptIdDrops = false;
    bool acceptsDrag(const QDropEvent *event) const;
    int sourceRowAt(const QPoint &viewportPos) const;
    bool searchOn = true;
    bool chooserOn = false;
    bool autoWidth = false;
    bool syncing = false;
    std::optional<GridLayoutState> pending;
    QHash<QString, int> knownWidths;             // by upper-case field: widths survive hiding
    QHash<QString, QRegularExpression> patterns; // by upper-case field
    bool enterDown = false;
    bool skipSideways = false;
    void applyPatternDelegate(int logical);
    void keepTickColumnsNarrow();
    // Automatic width: the visible columns share the grid's width in the proportions they have,
    // which the user still sets by dragging their edges.
    void fitColumnsToWidth();
    bool fitting = false;
    QList<QPersistentModelIndex> selectionOrder;
    QList<QMetaObject::Connection> sourceConnections;
};

} // namespace grid
