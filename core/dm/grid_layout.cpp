/*
 * Turns a grid's column order, widths, visibility and sort into compact JSON bytes and back, and
 * keeps such bytes in memory for a run. toBytes stamps a format version, and fromBytes gives a
 * state only when that version and each column entry pass its checks, so a caller gets a whole
 * layout or none. The memory store does not look into the bytes: it files them under one key made
 * from form, grid and view name.
 */
#include "core/dm/grid_layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace grid {

namespace {

// Raise this when the meaning of the stored fields changes; bytes with another number are then
// refused.
constexpr int formatVersion = 1;

QString keyOf(const QString &formName, const QString &gridName, const QString &viewName)
{
    // The separator keeps neighbouring names apart: without it "ab" + "c" and "a" + "bc" would
    // share a layout.
    return formName + u'\x1f' + gridName + u'\x1f' + viewName;
}

} // namespace

bool operator==(const GridLayoutState::ColumnState &a, const GridLayoutState::ColumnState &b)
{
    // Compared through the column list, so the same columns in another order make two layouts
    // differ.
    return a.field == b.field && a.width == b.width && a.visible == b.visible;
}

bool operator==(const GridLayoutState &a, const GridLayoutState &b)
{
    return a.columns == b.columns && a.sortField == b.sortField && a.descending == b.descending;
}

QByteArray GridLayoutState::toBytes() const
{
    QJsonArray cols;
    for (const ColumnState &c : columns)
        cols.append(QJsonObject{{"field", c.field}, {"width", c.width}, {"visible", c.visible}});
    const QJsonObject root{{"version", formatVersion},
                           {"columns", cols},
                           {"sortField", sortField},
                           {"descending", descending}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<GridLayoutState> GridLayoutState::fromBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // A missing version reads as 0 and is refused like a foreign one.
    if (root.value("version").toInt() != formatVersion || !root.value("columns").isArray())
        return std::nullopt;
    GridLayoutState state;
    for (const QJsonValue &v : root.value("columns").toArray()) {
        const QJsonObject c = v.toObject();
        if (!c.value("field").isString() || c.value("field").toString().isEmpty() ||
            !c.value("width").isDouble() || !c.value("visible").isBool())
            return std::nullopt;
        // toInt gives the default for a number that is not whole, so 12.5 becomes -1 and is
        // refused along with negative widths.
        const int width = c.value("width").toInt(-1);
        if (width < 0)
            return std::nullopt;
        state.columns.append({c.value("field").toString(), width, c.value("visible").toBool()});
    }
    // The sort is optional: when absent it reads as unsorted and ascending.
    state.sortField = root.value("sortField").toString();
    state.descending = root.value("descending").toBool();
    return state;
}

std::optional<StoredGridLayout> MemoryLayoutStore::loadGridLayout(const QString &formName,
                                                                  const QString &gridName,
                                                                  const QString &viewName) const
{
    const auto it = layouts.constFind(keyOf(formName, gridName, viewName));
    if (it == layouts.constEnd())
        return std::nullopt;
    return *it;
}

void MemoryLayoutStore::saveGridLayout(const QString &formName, const QString &gridName,
                                       const QString &viewName, const StoredGridLayout &layout)
{
    // Saving again under the same names replaces the earlier layout.
    layouts.insert(keyOf(formName, gridName, viewName), layout);
}

} // namespace grid
