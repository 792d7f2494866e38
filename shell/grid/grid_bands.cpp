/*
 * Band captions above the grid's columns, and two helpers that depend on bands or on the order
 * shown. BandHeader stores no positions: signals from the grid's header and scroll bar only ask
 * for a repaint, and each paint measures the bands anew through BandExtent. mergeEqualCells is
 * separate from the painting and works with the table's own cell spans.
 */
#include "shell/grid/grid_bands.h"

#include "shell/grid/grid_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace grid {

BandHeader::BandHeader(GridView *grid, const QList<Band> &bands, QWidget *parent)
    : QWidget(parent)
    , view(grid)
    , bandList(bands)
{
    // The fixed vertical policy keeps the height at what sizeHint gives.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView *header = grid->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

std::pair<int, int> BandExtent(const GridView &grid, const Band &band)
{
    const QHeaderView *header = grid.horizontalHeader();
    int left = -1, right = -1;
    for (const QString &field : band.fields) {
        const int column = grid.columnOfField(field);
        // Fields without a column and hidden columns do not count, so a band shrinks as its
        // columns are hidden.
        if (column < 0 || header->isSectionHidden(column))
            continue;
        const int x = header->sectionViewportPosition(column);
        if (left < 0 || x < left)
            left = x;
        // The right edge is one past the last pixel. Columns at 40 (width 60) and 100 (width 50)
        // give {40, 150}, so right - left is the width to draw.
        right = std::max(right, x + header->sectionSize(column));
    }
    return left < 0 ? std::pair{0, 0} : std::pair{left, right};
}

QString bandedCaption(const GridView &grid, int column)
{
    const QString caption = grid.gridModel()->headerData(column, Qt::Horizontal).toString();
    for (const Band &band : grid.bands()) {
        // Bands without a caption are passed over, and the first captioned band that holds the
        // column decides. A column with no caption of its own gets the band's alone, with no
        // trailing space.
        if (band.caption.isEmpty())
            continue;
        for (const QString &field : band.fields)
            if (grid.columnOfField(field) == column)
                return caption.isEmpty() ? band.caption : band.caption + u' ' + caption;
    }
    return caption;
}

std::pair<int, int> BandHeader::bandExtent(int band) const
{
    // A number outside the list gives a default Band without fields, and so {0, 0}.
    return BandExtent(*view, bandList.value(band));
}

QSize BandHeader::sizeHint() const
{
    // The header's own hint is 0 until the grid has columns.
    return {100,
            std::max(view->horizontalHeader()->sizeHint().height(), fontMetrics().height() + 8)};
}

void BandHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The grid's viewport starts inside its frame.
    const int offset =
        view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // Band extents are in viewport coordinates; the offset, measured through the common window,
    // moves them into this widget's. Bands with nothing to show are skipped.
    for (int i = 0; i < bandList.size(); ++i) {
        const auto [left, right] = bandExtent(i);
        if (right <= left)
            continue;
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(offset + left, 0, right - left, height());
        option.text = bandList[i].caption;
        option.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
}

void mergeEqualCells(GridView &grid, const QString &field)
{
    // Old spans go first, as they belong to the former row order. This clears the spans of the
    // whole grid, not just those of this column.
    grid.clearSpans();
    const int column = grid.columnOfField(field);
    if (column < 0)
        return;
    const QList<int> rows = grid.sourceRowsInViewOrder();
    int start = 0;
    // The index runs one past the last row so that the final run is closed too. Texts A, A, B: at
    // i = 2 the run 0..1 gets a span of 2 rows; at i = 3 the single B gets none.
    for (int i = 1; i <= rows.size(); ++i) {
        if (i < rows.size() &&
            grid.displayText(rows[i], column) == grid.displayText(rows[start], column))
            continue;
        // Spans are set by position in the view, while rows[] holds source rows, used only to
        // fetch the texts.
        if (i - start > 1)
            grid.setSpan(start, column, i - start, 1);
        start = i;
    }
}

} // namespace grid
