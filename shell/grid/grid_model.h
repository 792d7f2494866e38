#pragma once

#include <functional>
#include <optional>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemDelegate;
class QObject;

namespace grid {

// A header role through which a model of our own names the field of a column. Columns of a
// db::DataSetModel are named by their data set field; other models fall back to the header text.
constexpr int FieldNameRole = Qt::UserRole + 100;

enum class Summary { None, Sum, Count };

// The key and text of each entry of a lookup column, read when the list is needed.
using LookupItems = std::function<QList<std::pair<QVariant, QString>>()>;

// One grid column, bound to a field of the grid's model by name (case-insensitive).
struct Column
{
    Column() = default;
    Column(QString field, QString caption = {}, QString displayFormat = {}, bool visible = true,
           int width = 0, Summary summary = Summary::None)
        : field(std::move(field))
        , caption(std::move(caption))
        , displayFormat(std::move(displayFormat))
        , visible(visible)
        , width(width)
        , summary(summary)
    {}

    QString field;
    QString caption;       // empty: the model's own header
    QString displayFormat; // see formatValue
    bool visible = true;
    int width = 0; // 0: the view's default
    Summary summary = Summary::None;
    // A check box (1 ticked; 0 and NULL not) whose click is posted at once.
    bool checkBox = false;
    // A lookup: the cell shows the text of its key and edits it in a combo box.
    LookupItems lookup;
    // A text typed into the cell goes to the model, which decides what is taken.
    bool editable = false;
    // The editor of an editable column takes at most so many characters; 0: no limit.
    int maxLength = 0;
    // The user may filter the grid on the column.
    bool filterable = true;
    // The cell's text made from its value, before the display format.
    std::function<QString(const QVariant &)> displayText;
    // A NULL cell cannot be given: read only, shaded, and passed over by the focus moving up or
    // down.
    bool nullClosed = false;
    // The shade of the column's closed cells; invalid: closedCellColor().
    QColor closedBackground;
    // Consecutive rows with equal values of this field show the column as one cell; empty: none.
    QString mergeBy;
    // An editable column of whole numbers from minimum to maximum, whose editor posts each valid
    // text at once.
    bool wholeNumber = false;
    int minimum = 0;
    int maximum = 0;
    // The cells' and the caption's alignment; none: the view's default.
    Qt::Alignment alignment = {};
    Qt::Alignment headerAlignment = {};
    // The column chooser lets the user show or hide the column.
    bool offered = true;
    // A drop-down list cell: the cell takes one of the list's texts (trimmed) or an empty text,
    // typed or chosen; any other text is refused. The list is read when the editor opens.
    std::function<QStringList()> dropDownItems;
    int dropDownRows = 0; // rows the open list shows; 0: the toolkit's default
    // A read-only text cell with an ellipsis button at its right edge; a click on the button
    // reaches GridView::ellipsisButtonClicked.
    bool ellipsisButton = false;
    // The cells' background where no style says otherwise (a striped column); invalid: none.
    QColor stripe;
    // A tick column: the cell shows the tick icon, and no text, when the condition holds.
    std::function<bool(const QVariant &)> tick;
    // An icon column: the cell shows the icon made from its value (none when null), and no text.
    std::function<QIcon(const QVariant &)> icon;
    // A pair (or more) of check boxes editing one whole number, box i bit i; a click proposes
    // the value with the bit toggled, which bitRule (stored, proposed) may change before it is
    // posted.
    QStringList bitBoxes;
    std::function<int(int stored, int proposed)> bitRule;
    // The cell editor of an editable column that the kinds above do not cover, made by the
    // window and owned by the grid (parent); it goes before them and survives a reload.
    std::function<QAbstractItemDelegate *(QObject *parent)> editor;
};

// How one cell is drawn besides its text: bold, a background and a text colour (an invalid
// colour leaves the view's own).
struct CellStyle
{
    bool bold = false;
    QColor background;
    QColor foreground;
};
using CellStyleHook = std::function<CellStyle(int sourceRow, const QString &field)>;
// A cell style hook that draws every cell of the rows that meet the condition in the style.
CellStyleHook rowHighlight(std::function<bool(int sourceRow)> condition, CellStyle style);

// One condition on the rows shown: the field's value as text equals the value's text. Set from
// code or by the user, who may switch it off, change its value or remove it.
struct ColumnFilter
{
    QString field;
    QVariant value;
    bool active = true;
    bool operator==(const ColumnFilter &) const = default;
};

// Orders two values of a field: negative, 0 or positive.
using CompareHook = std::function<int(const QVariant &, const QVariant &, const QString &field)>;

// The shade of closed cells.
QColor closedCellColor();
// The background of cells that may not be given on their row (the colour value 5197647).
QColor disabledCellColor();

// The name of a column of any model, as columns bind to it.
QString fieldNameOf(const QAbstractItemModel *model, int column);

// Sits between a grid and its model: captions and display formats of the bound columns, and
// sorting through the compare hook on the raw values (edit role) of the model.
class GridModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return cols; }
    // The bound column of a source column, or nullptr.
    const Column *columnOf(int sourceColumn) const;
    // The source column bound to the field, or -1.
    int sourceColumnOf(const QString &field) const;
    QString fieldOf(int column) const { return fieldNameOf(sourceModel(), column); }

    // Default: TSortHelper's order, with no CPR column.
    void setCompareHook(CompareHook hook);
    // Rows can be picked up for dragging.
    void setRowsDraggable(bool on) { draggable = on; }
    // A window's own condition on the rows, besides the column filter: only the source rows it
    // accepts are shown; refilter() after its inputs changed.
    void setRowFilter(std::function<bool(int sourceRow)> filter);
    // A window's style per cell; asked for the font, background and text colour of every cell.
    void setCellStyleHook(CellStyleHook hook) { styleHook = std::move(hook); }
    void refilter();
    // Rows are kept together by the field's values, in their order, before any other sort;
    // empty: no grouping.
    void setGroupField(const QString &field);
    QString groupField() const { return groupBy; }
    // The rows shown are those that meet the filter while it is active; no filter shows all.
    void setColumnFilter(const std::optional<ColumnFilter> &filter);
    const std::optional<ColumnFilter> &columnFilter() const { return rowFilter; }

    // A NULL cell of a nullClosed column (a grid index).
    bool isClosedCell(const QModelIndex &index) const;
    // The text a source cell shows through its column, also while a filter hides its row.
    QString sourceText(int sourceRow, int sourceColumn) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void refreshBindings() const;

    QList<Column> cols;
    CompareHook compare;
    bool draggable = false;
    std::optional<ColumnFilter> rowFilter;
    std::function<bool(int)> codeFilter;
    CellStyleHook styleHook;
    QString groupBy;
    int compareGroup(int leftSourceRow, int rightSourceRow) const;
    // Per source column: index into cols or -1; rebuilt when the source's columns change.
    mutable QList<int> binding;
    mutable bool bindingDirty = true;
    QList<QMetaObject::Connection> sourceConnections;
};

} // namespace grid
