#pragma once

#include <QComboBox>

class QStandardItemModel;

namespace shell {

// A drop-down of check boxes, each item with a number (its tag) that settings and callers use to
// name it.
class CheckComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CheckComboBox(QWidget *parent = nullptr);

    void addCheckItem(const QString &text, int tag, bool checked = false);
    int itemTag(int index) const;
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    // The tags of the checked items, in item order.
    QList<int> checkedTags() const;

private:
    QStandardItemModel *items;
};

} // namespace shell
