#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

namespace grid {

class GridView;

// The tick drawn in a tick column whose condition holds.
QIcon tickIcon();

// Draws one check box per caption in the cell, box i standing for bit i of the cell's whole
// number; a click on a box toggles its bit through GridView::toggleBit.
class BitBoxesDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    BitBoxesDelegate(QStringList captions, GridView *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The box under a point of the cell, or -1.
    int boxAt(const QStyleOptionViewItem &option, const QPoint &pos) const;

private:
    QRect boxRect(const QStyleOptionViewItem &option, int box) const;
    QStringList captions;
    GridView *grid;
};

} // namespace grid
