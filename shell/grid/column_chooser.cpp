/*
 * The column chooser of GridView: it adds a checkable menu entry for each column that is offered
 * and present in the source, and a toggled entry shows or hides its column.
 */
#include "shell/grid/grid_view.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace grid {

QStringList GridView::chooserFields() const
{
    QStringList fields;
    if (!chooserOn)
        return fields;
    for (const Column &col : proxy->columns())
        if (col.offered && proxy->sourceColumnOf(col.field) >= 0)
            fields << col.field;
    return fields;
}

void GridView::addColumnChooser(QMenu &menu)
{
    for (const QString &field : chooserFields()) {
        const int logical = proxy->sourceColumnOf(field);
        QString caption = proxy->headerData(logical, Qt::Horizontal).toString();
        if (caption.isEmpty())
            caption = field;
        QAction *tick = menu.addAction(caption);
        tick->setObjectName(QStringLiteral("chooser_") + field);
        tick->setCheckable(true);
        tick->setChecked(!isColumnHidden(logical));
        // Connected after setChecked, so setting the first state does not fire the slot. The
        // lambda keeps the field name, and setFieldShown looks the column up anew.
        connect(tick, &QAction::toggled, this,
                [this, field](bool shown) { setFieldShown(field, shown); });
    }
}

void GridView::setFieldShown(const QString &field, bool shown)
{
    const int logical = proxy->sourceColumnOf(field);
    if (logical < 0 || isColumnHidden(logical) != shown)
        return;
    setColumnHidden(logical, !shown);
    // A hidden section reports width 0, so the width is tested only once the column is shown.
    if (shown && columnWidth(logical) == 0)
        resizeColumnToContents(logical);
    updateGeometries();
    viewport()->update();
}

} // namespace grid
