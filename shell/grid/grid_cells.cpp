/*
 * Special cell contents for the grid: a painted tick icon, and a delegate that shows a whole
 * number as a row of check boxes. Drawing and clicking share boxRect, so a click hits the box seen
 * under it. The delegate only reads the value; a click becomes a source row, field and bit number
 * for GridView::toggleBit.
 */
#include "shell/grid/grid_cells.h"

#include "shell/grid/grid_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace grid {

QIcon tickIcon()
{
    // Painted once, on the first call, and shared afterwards. QPixmap needs the GUI application to
    // exist by then.
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x20, 0x80, 0x20), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(3, 8.5);
        path.lineTo(6.5, 12);
        path.lineTo(13, 4);
        p.drawPath(path);
        return QIcon(pixmap);
    }();
    return icon;
}

BitBoxesDelegate::BitBoxesDelegate(QStringList captions, GridView *grid)
    : QStyledItemDelegate(grid)
    , captions(std::move(captions))
    , grid(grid)
{}

QRect BitBoxesDelegate::boxRect(const QStyleOptionViewItem &option, int box) const
{
    const int n = int(captions.size());
    // The cell is split into equal whole-pixel parts: 3 boxes in 100 pixels get 33 each, and the
    // last pixel belongs to none. Without captions the full width is used, which avoids a division
    // by zero.
    const int width = n > 0 ? option.rect.width() / n : option.rect.width();
    return QRect(option.rect.left() + box * width, option.rect.top(), width, option.rect.height());
}

void BitBoxesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // The text is cleared so that the bare number does not show behind the boxes; the background
    // and the selection are still drawn by the style.
    base.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
    const int value = index.data(Qt::EditRole).toInt();
    for (int i = 0; i < captions.size(); ++i) {
        QStyleOptionButton box;
        box.rect = boxRect(option, i).adjusted(2, 0, -2, 0);
        box.text = captions[i];
        // Bit i decides box i: the value 5 is binary 101, so boxes 0 and 2 are ticked and box 1 is
        // not.
        box.state =
            QStyle::State_Enabled | ((value >> i) & 1 ? QStyle::State_On : QStyle::State_Off);
        style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
    }
}

QSize BitBoxesDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    int width = 0;
    for (const QString &caption : captions)
        width += option.fontMetrics.horizontalAdvance(caption) + 28;
    // Never narrower than the standard hint, and otherwise wide enough for the sum of the
    // captions, each with 28 pixels added.
    size.setWidth(std::max(size.width(), width));
    return size;
}

int BitBoxesDelegate::boxAt(const QStyleOptionViewItem &option, const QPoint &pos) const
{
    for (int i = 0; i < captions.size(); ++i) {
        if (boxRect(option, i).contains(pos))
            return i;
    }
    return -1;
}

bool BitBoxesDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model);
    // A double-click is reported as handled, so the view opens no editor over the boxes. Other
    // events than a release are left unhandled.
    if (event->type() != QEvent::MouseButtonRelease)
        return event->type() == QEvent::MouseButtonDblClick;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const int box = boxAt(option, mouse->position().toPoint());
    if (box < 0 || !grid || !grid->gridModel())
        return false;
    // The view's index is mapped to the source first, since toggleBit is given a source row and a
    // field name.
    const QModelIndex source = grid->gridModel()->mapToSource(index);
    grid->toggleBit(source.row(), grid->gridModel()->fieldOf(source.column()), box);
    return true;
}

} // namespace grid
