#pragma once

#include <optional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace grid {

// What a user may change of a grid's columns: their order, widths and visibility, and the sort.
struct GridLayoutState
{
    struct ColumnState
    {
        QString field;
        int width = 0;
        bool visible = true;
    };
    QList<ColumnState> columns; // in the order shown
    QString sortField;          // empty: unsorted
    bool descending = false;

    QByteArray toBytes() const;
    // nullopt for bytes that are not a layout of this form.
    static std::optional<GridLayoutState> fromBytes(const QByteArray &bytes);
};

bool operator==(const GridLayoutState::ColumnState &a, const GridLayoutState::ColumnState &b);
bool operator==(const GridLayoutState &a, const GridLayoutState &b);

// A grid level's stored layout, as the layout tables of the data module hold it.
struct StoredGridLayout
{
    QByteArray viewSettings;
    bool autoColumnWidth = false;
};

// Where windows keep their grid layouts during a run, keyed by form name, grid name and the name
// of the grid's view.
class LayoutStore
{
public:
    virtual ~LayoutStore() = default;
    virtual std::optional<StoredGridLayout> loadGridLayout(const QString &formName,
                                                           const QString &gridName,
                                                           const QString &viewName) const = 0;
    virtual void saveGridLayout(const QString &formName, const QString &gridName,
                                const QString &viewName, const StoredGridLayout &layout) = 0;
};

class MemoryLayoutStore : public LayoutStore
{
public:
    std::optional<StoredGridLayout> loadGridLayout(const QString &formName, const QString &gridName,
                                                   const QString &viewName) const override;
    void saveGridLayout(const QString &formName, const QString &gridName, const QString &viewName,
                        const StoredGridLayout &layout) override;
    int count() const { return int(layouts.size()); }
    void clear() { layouts.clear(); }

private:
    QHash<QString, StoredGridLayout> layouts;
};

} // namespace grid
