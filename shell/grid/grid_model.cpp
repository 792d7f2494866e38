/*
 * Stands between a source model and the grid view, and sorts, filters, formats and guards the
 * cells by settings kept per field. Settings are tied to source columns by field name, ignoring
 * case, through a table that is rebuilt on the next lookup after the columns or the settings
 * change. Sorting, filtering and editing work on the raw Qt::EditRole value, and the shown text,
 * icon or check mark is derived from it. Hooks and row filters are given source row numbers, not
 * the row's place in the view.
 */
#include "shell/grid/grid_model.h"

#include "shell/grid/grid_cells.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/grid/display_format.h"
#include "shell/sort_helper.h"

#include <QBrush>
#include <QFont>

namespace grid {

// The sources are tried in order: the data set's field name, the model's FieldNameRole, and last
// the header text. A column out of range gives an empty name.
QString fieldNameOf(const QAbstractItemModel *model, int column)
{
    if (!model || column < 0 || column >= model->columnCount())
        return {};
    if (auto *dsm = qobject_cast<const db::DataSetModel *>(model)) {
        if (dsm->dataSet())
            return dsm->dataSet()->fieldName(dsm->fieldIndexOfColumn(column));
    }
    const QVariant named = model->headerData(column, Qt::Horizontal, FieldNameRole);
    if (named.isValid())
        return named.toString();
    return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

GridModel::GridModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , compare([](const QVariant &a, const QVariant &b, const QString &) {
        return TSortHelper::DataControllerCompare(a, b, false);
    })
{
    // Sorting by the raw value puts 9 before 10; the shown texts would sort the other way round.
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

void GridModel::setSourceModel(QAbstractItemModel *model)
{
    // Only the connections made below are removed; the base class manages its own to the old
    // model.
    for (const auto &c : std::as_const(sourceConnections))
        disconnect(c);
    sourceConnections.clear();
    bindingDirty = true;
    if (model) {
        // Signals are taken both before and after a change: a lookup between the two would rebuild
        // the table from the old layout and clear the flag, so it must be set again afterwards.
        const auto dirty = [this] { bindingDirty = true; };
        sourceConnections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, dirty)
                          << connect(model, &QAbstractItemModel::modelReset, this, dirty)
                          << connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this,
                                     dirty)
                          << connect(model, &QAbstractItemModel::columnsInserted, this, dirty)
                          << connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                                     dirty)
                          << connect(model, &QAbstractItemModel::columnsRemoved, this, dirty)
                          << connect(model, &QAbstractItemModel::columnsMoved, this, dirty)
                          << connect(model, &QAbstractItemModel::headerDataChanged, this, dirty);
    }
    // Comes after the connections above. Qt calls slots in the order they were connected, so the
    // table is already marked stale when the base class handles the same signal.
    QSortFilterProxyModel::setSourceModel(model);
}

// Replaces the settings and repaints headers and cells, but neither sorts nor filters again.
// Pointers handed out by columnOf before this call must not be used after it.
void GridModel::setColumns(const QList<Column> &columns)
{
    cols = columns;
    bindingDirty = true;
    if (sourceModel() && sourceModel()->columnCount() > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

// Fills one entry per source column: the index into cols, or -1 without settings. With settings
// for "Id" and "Navn", the source columns NAVN, Dato, ID give 1, -1, 0. If two settings name the
// same field, the first one wins.
void GridModel::refreshBindings() const
{
    if (!bindingDirty)
        return;
    bindingDirty = false;
    binding.clear();
    const QAbstractItemModel *src = sourceModel();
    const int n = src ? src->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        const QString name = fieldNameOf(src, c);
        int bound = -1;
        for (int i = 0; i < cols.size(); ++i) {
            if (cols[i].field.compare(name, Qt::CaseInsensitive) == 0) {
                bound = i;
                break;
            }
        }
        binding << bound;
    }
}

// Null means that the column has no settings, which callers must allow for.
const Column *GridModel::columnOf(int sourceColumn) const
{
    refreshBindings();
    if (sourceColumn < 0 || sourceColumn >= binding.size() || binding[sourceColumn] < 0)
        return nullptr;
    return &cols[binding[sourceColumn]];
}

// Finds only columns that have settings. A field that exists in the source but has none gives -1,
// and grouping or filtering by it then has no effect.
int GridModel::sourceColumnOf(const QString &field) const
{
    refreshBindings();
    for (int c = 0; c < binding.size(); ++c) {
        if (binding[c] >= 0 && cols[binding[c]].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// An empty hook is allowed: lessThan then falls back to Qt's own ordering.
void GridModel::setCompareHook(CompareHook hook)
{
    compare = std::move(hook);
    invalidate();
}

QString GridModel::sourceText(int sourceRow, int sourceColumn) const
{
    const QAbstractItemModel *src = sourceModel();
    if (!src)
        return {};
    const QModelIndex source = src->index(sourceRow, sourceColumn);
    // A row hidden by a filter has no index in the proxy, so its text is worked out below from the
    // raw value. This lets callers ask for any source row.
    const QModelIndex shown = mapFromSource(source);
    if (shown.isValid())
        return data(shown).toString();
    const Column *col = columnOf(sourceColumn);
    const QVariant raw = src->data(source, Qt::EditRole);
    if (col && col->checkBox)
        return {};
    if (col && col->lookup) {
        for (const auto &[k, text] : col->lookup()) {
            if (!raw.isNull() && raw.isValid() && k == raw)
                return text;
        }
        return {};
    }
    if (col && col->displayText)
        return col->displayText(raw);
    if (col && !col->displayFormat.isEmpty())
        return formatValue(raw, col->displayFormat);
    return src->data(source, Qt::DisplayRole).toString();
}

// The first branch that returns wins, so their order is the precedence. For the background that is
// closed cell, style hook, stripe, and then the source's own.
QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Column *boxed = columnOf(mapToSource(index).column());
    if (boxed && boxed->checkBox) {
        // Only the raw value 1 is checked; anything else, null included, is unchecked. The display
        // text is blanked so that the number does not show beside the box.
        if (role == Qt::CheckStateRole)
            return QSortFilterProxyModel::data(index, Qt::EditRole).toInt() == 1 ? Qt::Checked
                                                                                 : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    if (boxed && boxed->tick) {
        if (role == Qt::DecorationRole)
            return boxed->tick(QSortFilterProxyModel::data(index, Qt::EditRole)) ? tickIcon()
                                                                                 : QVariant();
        if (role == Qt::DisplayRole)
            return QVariant();
        if (role == Qt::TextAlignmentRole && !boxed->alignment)
            return QVariant::fromValue(Qt::AlignCenter);
    }
    if (boxed && boxed->icon) {
        if (role == Qt::DecorationRole)
            return boxed->icon(QSortFilterProxyModel::data(index, Qt::EditRole));
        if (role == Qt::DisplayRole)
            return QVariant();
        if (role == Qt::TextAlignmentRole && !boxed->alignment)
            return QVariant::fromValue(Qt::AlignCenter);
    }
    if (boxed && !boxed->bitBoxes.isEmpty() && role == Qt::DisplayRole)
        return QVariant();
    if (boxed && boxed->lookup && role == Qt::DisplayRole) {
        const QVariant key = QSortFilterProxyModel::data(index, Qt::EditRole);
        // A null key or one that is not in the list shows as empty, not as the raw key. The list
        // is fetched again for each cell asked for, so the lookup function should be quick.
        for (const auto &[k, text] : boxed->lookup()) {
            if (!key.isNull() && key.isValid() && k == key)
                return text;
        }
        return QString();
    }
    if (boxed && boxed->nullClosed && role == Qt::BackgroundRole &&
        QSortFilterProxyModel::data(index, Qt::EditRole).isNull())
        return QBrush(boxed->closedBackground.isValid() ? boxed->closedBackground
                                                        : closedCellColor());
    if (styleHook &&
        (role == Qt::FontRole || role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        const QModelIndex source = mapToSource(index);
        // Called separately for font, background and foreground, so the hook runs several times
        // per cell. A colour that is not valid falls through to the stripe and the source.
        const CellStyle style = styleHook(source.row(), fieldOf(source.column()));
        if (role == Qt::FontRole && style.bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        if (role == Qt::BackgroundRole && style.background.isValid())
            return style.background;
        if (role == Qt::ForegroundRole && style.foreground.isValid())
            return style.foreground;
    }
    if (boxed && boxed->stripe.isValid() && role == Qt::BackgroundRole)
        return QBrush(boxed->stripe);
    if (role == Qt::TextAlignmentRole) {
        const Column *col = columnOf(mapToSource(index).column());
        if (col && col->alignment)
            return QVariant::fromValue(col->alignment | Qt::AlignVCenter);
    }
    if (role == Qt::DisplayRole) {
        const Column *col = columnOf(index.column());
        if (col && col->displayText)
            return col->displayText(sourceModel()->data(mapToSource(index), Qt::EditRole));
        if (col && !col->displayFormat.isEmpty()) {
            const QModelIndex source = mapToSource(index);
            return formatValue(sourceModel()->data(source, Qt::EditRole), col->displayFormat);
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

// The field name is ignored, so the style covers the whole row; rows that do not meet the
// condition get a default CellStyle.
CellStyleHook rowHighlight(std::function<bool(int sourceRow)> condition, CellStyle style)
{
    return [condition = std::move(condition), style](int sourceRow, const QString &) {
        return condition(sourceRow) ? style : CellStyle{};
    };
}

QColor closedCellColor()
{
    return QColor(192, 192, 192);
}

QColor disabledCellColor()
{
    return QColor(79, 79, 79);
}

// A cell is closed while its raw value is null in a nullClosed column. setData and flags both ask
// here, so what looks editable and what can be written stay in step.
bool GridModel::isClosedCell(const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    const Column *col = columnOf(mapToSource(index).column());
    return col && col->nullClosed && QSortFilterProxyModel::data(index, Qt::EditRole).isNull();
}

// Returns false for everything not let through explicitly, so a column without settings is
// read-only here even if its source would take the value.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const Column *col = columnOf(mapToSource(index).column());
    if (isClosedCell(index))
        return false;
    // The tick arrives as a check state but is stored as 1 or 0 under the edit role, matching how
    // data() reads it.
    if (col && col->checkBox && role == Qt::CheckStateRole)
        return QSortFilterProxyModel::setData(
            index, Qt::CheckState(value.toInt()) == Qt::Checked ? 1 : 0, Qt::EditRole);
    if (col && col->dropDownItems && role == Qt::EditRole) {
        // Blanks around the text are removed before the comparison. An empty text is accepted and
        // clears the cell; any other must be one of the items.
        const QString text = value.toString().trimmed();
        if (!text.isEmpty() && !col->dropDownItems().contains(text))
            return false;
        return QSortFilterProxyModel::setData(index, text, role);
    }
    if (col && (col->lookup || col->editable || col->editor || !col->bitBoxes.isEmpty()) &&
        role == Qt::EditRole)
        return QSortFilterProxyModel::setData(index, value, role);
    return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    const Column *col = index.isValid() ? columnOf(mapToSource(index).column()) : nullptr;
    if (col && col->checkBox)
        f |= Qt::ItemIsUserCheckable;
    if (col && col->lookup)
        f |= Qt::ItemIsEditable;
    // The removals come after the additions above, so a column with a lookup and an icon ends up
    // read-only, and so does a closed cell.
    if (col && (col->tick || col->icon))
        f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    if (col && col->nullClosed && isClosedCell(index))
        f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    if (draggable && index.isValid())
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const Column *col = columnOf(section);
        // An empty caption falls back to the source's header text.
        if (col && !col->caption.isEmpty())
            return col->caption;
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        const Column *col = columnOf(section);
        if (col && col->headerAlignment)
            return QVariant::fromValue(col->headerAlignment | Qt::AlignVCenter);
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void GridModel::setColumnFilter(const std::optional<ColumnFilter> &filter)
{
    // Setting the same filter again returns early and spares a pass over all rows.
    if (filter == rowFilter)
        return;
    rowFilter = filter;
    invalidateRowsFilter();
}

// A row must pass the code filter, the base class's filter and the column filter. A column filter
// whose field has no column lets every row through.
bool GridModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (codeFilter && !codeFilter(sourceRow))
        return false;
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    if (!rowFilter || !rowFilter->active || !sourceModel())
        return true;
    const int column = sourceColumnOf(rowFilter->field);
    if (column < 0)
        return true;
    const QVariant v =
        sourceModel()->data(sourceModel()->index(sourceRow, column, sourceParent), Qt::EditRole);
    // Compared as text, so a filter value "5" matches the number 5.
    return v.toString() == rowFilter->value.toString();
}

bool GridModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The group decides first and the sort column only orders rows within it. Sorting descending
    // swaps the operands, so the groups are reversed as well.
    if (!groupBy.isEmpty()) {
        const int group = compareGroup(left.row(), right.row());
        if (group != 0)
            return group < 0;
    }
    const QVariant l = sourceModel()->data(left, sortRole());
    const QVariant r = sourceModel()->data(right, sortRole());
    if (!compare)
        return QSortFilterProxyModel::lessThan(left, right);
    return compare(l, r, fieldNameOf(sourceModel(), left.column())) < 0;
}

// Replaces the previous function; an empty one removes the condition.
void GridModel::setRowFilter(std::function<bool(int sourceRow)> filter)
{
    codeFilter = std::move(filter);
    refilter();
}

// Has to be called when something the row filter's function depends on has changed, as the proxy
// cannot see that itself.
void GridModel::refilter()
{
    invalidateRowsFilter();
}

} // namespace grid
