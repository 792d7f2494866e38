/*
 * Two cell delegates for GridView: one edits a cell through a combo box whose entries come from a
 * callback, the other draws a button inside the cell and turns a click on it into a signal of the
 * grid. Painting and hit testing both take the button's place from ellipsisButtonRect, so what the
 * user sees and what reacts stay the same area. The button delegate itself changes no data; the
 * response is left to whoever listens to the grid.
 */
#include "shell/grid/cell_editors.h"

#include "shell/grid/grid_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace grid {

DropDownListDelegate::DropDownListDelegate(std::function<QStringList()> items, int rows,
                                           QObject *parent)
    : QStyledItemDelegate(parent)
    , items(std::move(items))
    , rows(rows)
{}

QWidget *DropDownListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("dropDownEditor"));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The callback runs for each new editor, so the entries are those of the moment the editing
    // starts.
    combo->addItems(items());
    if (rows > 0)
        combo->setMaxVisibleItems(rows);
    return combo;
}

void DropDownListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // A text outside the list gives index -1, which clears the edit line. The text is therefore
    // set after the index, or such a value would vanish when the editor opens.
    combo->setCurrentIndex(combo->findText(text));
    combo->setEditText(text);
}

void DropDownListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    const QString text = static_cast<QComboBox *>(editor)->currentText().trimmed();
    // The callback is asked again here, and the comparison is exact: with an entry "Nord", typing
    // "nord" leaves the cell as it was.
    if (text.isEmpty() || items().contains(text))
        model->setData(index, text, Qt::EditRole);
}

QRect ellipsisButtonRect(const QRect &cell)
{
    const int side = qMin(cell.height(), 20);
    // QRect::right() is the last pixel inside, hence the + 1. A cell 100 wide and 24 high at (0,
    // 0) gets side 20, left 99 - 20 + 1 = 80 and top 2.
    return QRect(cell.right() - side + 1, cell.top() + (cell.height() - side) / 2, side, side);
}

EllipsisButtonDelegate::EllipsisButtonDelegate(GridView *grid)
    : QStyledItemDelegate(grid)
    , grid(grid)
{}

void EllipsisButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // A disabled cell has no button to offer.
    if (!(index.flags() & Qt::ItemIsEnabled)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect button = ellipsisButtonRect(option.rect);
    QStyleOptionViewItem text(option);
    text.rect.setRight(button.left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton opt;
    opt.rect = button;
    opt.text = QStringLiteral("...");
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    QWidget *w = const_cast<QWidget *>(option.widget);
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &opt, painter, w);
}

bool EllipsisButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease && (index.flags() & Qt::ItemIsEnabled)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            ellipsisButtonRect(option.rect).contains(mouse->position().toPoint())) {
            // The index belongs to the grid's proxy model, so after sorting or filtering its row
            // need not be the source row that listeners expect.
            const QModelIndex source = grid->gridModel()->mapToSource(index);
            Q_EMIT grid->ellipsisButtonClicked(source.row(),
                                               grid->gridModel()->fieldOf(source.column()));
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace grid
