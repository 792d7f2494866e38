#pragma once

#include <QDate>
#include <QDateEdit>

namespace shell {

// A date edit that can also be empty (shown blank), as the windows' date fields are.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);

    // A null date empties the edit.
    void setValue(const QDate &date);
    // The date shown, or a null date when the edit is empty.
    QDate value() const;
    bool isEmpty() const { return !value().isValid(); }

private:
    static QDate emptyMark();
};

} // namespace shell
