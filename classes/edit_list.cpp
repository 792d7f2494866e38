/*
 * Lets grid lists be edited cell by cell and saved at once through a callback. The delegate
 * creates the editor and, on closing, passes the value around the grid's proxy to TListeModel,
 * whose setData checks that the cell is editable and calls save. If save refuses, the delegate
 * reopens the cell with the typed text. Both classes compare field names in upper case. The
 * delegate can also draw one column as buttons and report clicks on it.
 */
#include "classes/edit_list.h"

#include "core/db/dataset.h"
#include "shell/grid/grid_view.h"

#include <QApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QTimer>

TListeModel::TListeModel(db::DataSet *dataSet, QObject *parent)
    : db::DataSetModel(dataSet, parent)
{}

// Replaces the earlier set of fields rather than adding to it.
void TListeModel::setRedigerbareFelter(const QStringList &fields)
{
    editable.clear();
    for (const QString &f : fields)
        editable.insert(f.toUpper());
}

// The field must be in the editable set; canEdit can then still bar single rows. Without canEdit
// every row is open.
bool TListeModel::isEditable(const QModelIndex &index) const
{
    if (!index.isValid() || !dataSet())
        return false;
    const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column())).toUpper();
    return editable.contains(field) && (!canEdit || canEdit(index.row()));
}

// An invalid colour from the callback means no colour of its own, and the base model decides.
QVariant TListeModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole && background && index.isValid()) {
        const QColor c = background(index.row());
        if (c.isValid())
            return c;
    }
    return db::DataSetModel::data(index, role);
}

// Returns true only when save accepted a new value. The value is not stored here; that is left to
// the callback.
bool TListeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isEditable(index) || !save)
        return false;
    const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column()));
    // Cleared before the comparison, so that an unchanged value, which also returns false, does
    // not look like a refusal and reopen the cell.
    refused = false;
    if (dataSet()->value(index.row(), fieldIndexOfColumn(index.column())) == value)
        return false;
    refused = !save(index.row(), field, value);
    return !refused;
}

Qt::ItemFlags TListeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (isEditable(index))
        f |= Qt::ItemIsEditable;
    return f;
}

TListeDelegate::TListeDelegate(grid::GridView *view)
    : QStyledItemDelegate(view)
    , view(view)
{}

void TListeDelegate::setMaksLaengde(const QString &field, int length)
{
    maxLengths.insert(field.toUpper(), length);
}

void TListeDelegate::setHeltalsFelt(const QString &field)
{
    integers.insert(field.toUpper());
}

// There is one button column at most; a second call replaces the first.
void TListeDelegate::setKnapFelt(const QString &field, const QString &caption)
{
    buttonField = field.toUpper();
    buttonCaption = caption;
}

QString TListeDelegate::fieldOf(const QModelIndex &index) const
{
    // The grid's proxy names its columns by caption; the field is its source model's.
    if (view && index.model() == view->gridModel())
        return view->gridModel()->fieldOf(index.column()).toUpper();
    return grid::fieldNameOf(index.model(), index.column()).toUpper();
}

QWidget *TListeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const QString field = fieldOf(index);
    if (integers.contains(field)) {
        auto *line = new QLineEdit(parent);
        // Accepts whole numbers from 0 to 9999. The validator belongs to the editor and is deleted
        // with it.
        line->setValidator(new QIntValidator(0, 9999, line));
        return line;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && maxLengths.contains(field))
        line->setMaxLength(maxLengths.value(field));
    return editor;
}

// In whole-number fields a null is shown as an empty text, the counterpart of setModelData, which
// stores an empty text as null.
void TListeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (line && integers.contains(fieldOf(index))) {
        const QVariant v = index.data(Qt::EditRole);
        line->setText(v.isNull() ? QString() : v.toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TListeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const
{
    // The grid's proxy takes no text edits: they go to the list's own model.
    QAbstractItemModel *target = model;
    QModelIndex at = index;
    if (view && model == view->gridModel()) {
        target = view->sourceModel();
        at = view->gridModel()->mapToSource(index);
    }
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (line && integers.contains(fieldOf(index))) {
        // An emptied year is open-ended.
        const QString text = line->text().trimmed();
        target->setData(at, text.isEmpty() ? QVariant() : QVariant(text.toInt()), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, target, at);
    }
    auto *list = qobject_cast<TListeModel *>(target);
    // Only a text editor on a TListeModel is reopened, and only if the setData call just made was
    // refused.
    if (!line || !list || !list->lastRefused() || !view)
        return;
    // A refused edit is not lost: the cell opens again with what was typed, once the closing
    // editor has gone.
    const QPersistentModelIndex cell(index);
    const QString typed = line->text();
    QPointer<grid::GridView> grid(view);
    QTimer::singleShot(0, view, [grid, cell, typed] {
        if (!grid || !cell.isValid())
            return;
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        if (auto *reopened = qobject_cast<QLineEdit *>(grid->indexWidget(cell)))
            reopened->setText(typed);
    });
}

void TListeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    if (buttonField.isEmpty() || fieldOf(index) != buttonField) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionButton button;
    // One pixel is left free on each side, so that buttons in neighbouring rows do not touch.
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = buttonCaption;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QWidget *w = view ? view->viewport() : nullptr;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, w);
}

// In the button column a released left button emits knapKlikket. Presses, releases and double
// clicks there are reported as handled and do not reach the base class.
bool TListeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!buttonField.isEmpty() && fieldOf(index) == buttonField) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // The signal carries the source model's row, which differs from the displayed one when
            // the grid is sorted or filtered.
            const QModelIndex source = view->gridModel()->mapToSource(index);
            Q_EMIT knapKlikket(source.row());
        }
        return event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonRelease ||
               event->type() == QEvent::MouseButtonDblClick;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
