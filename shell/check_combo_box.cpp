/*
 * Builds a drop-down of check boxes by giving QComboBox a standard item model whose rows hold
 * their own check state and, under a private role, the caller's number.
 */
#include "shell/check_combo_box.h"

#include <QStandardItemModel>

namespace shell {

namespace {
// Qt::UserRole itself is left free, as QComboBox keeps the user data of its items there.
constexpr int tagRole = Qt::UserRole + 1;
}

CheckComboBox::CheckComboBox(QWidget *parent)
    : QComboBox(parent)
    , items(new QStandardItemModel(this))
{
    setModel(items);
}

void CheckComboBox::addCheckItem(const QString &text, int tag, bool checked)
{
    auto *item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setData(tag, tagRole);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    items->appendRow(item);
}

// The index must be that of an existing row, as item() returns null for others.
int CheckComboBox::itemTag(int index) const
{
    return items->item(index)->data(tagRole).toInt();
}

bool CheckComboBox::isChecked(int index) const
{
    return items->item(index)->checkState() == Qt::Checked;
}

void CheckComboBox::setChecked(int index, bool checked)
{
    items->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QList<int> CheckComboBox::checkedTags() const
{
    QList<int> tags;
    for (int i = 0; i < count(); ++i) {
        if (isChecked(i))
            tags << itemTag(i);
    }
    return tags;
}

} // namespace shell
