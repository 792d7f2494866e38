#pragma once

#include <functional>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>

namespace grid {

class GridView;

// The editor of a drop-down list cell: an editable combo box over the column's list. A trimmed
// text that is an entry, or an empty text, is written; any other text is left unwritten.
class DropDownListDelegate : public QStyledItemDelegate
{
public:
    DropDownListDelegate(std::function<QStringList()> items, int rows, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    std::function<QStringList()> items;
    int rows;
};

// Where the ellipsis button of a cell lies: a square at the cell's right edge.
QRect ellipsisButtonRect(const QRect &cell);

// A read-only text cell with an ellipsis button drawn at its right edge; a click on the button
// is reported by the grid's ellipsisButtonClicked.
class EllipsisButtonDelegate : public QStyledItemDelegate
{
public:
    explicit EllipsisButtonDelegate(GridView *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    GridView *grid;
};

} // namespace grid
