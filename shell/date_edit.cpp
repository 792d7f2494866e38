#include "shell/date_edit.h"

namespace shell {

// The edit's lowest date stands for "empty" and is shown blank.
QDate DateEdit::emptyMark()
{
    return QDate(1899, 12, 30);
}

DateEdit::DateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat("dd-MM-yyyy");
    setCalendarPopup(true);
    setMinimumDate(emptyMark());
    setSpecialValueText(QStringLiteral(" "));
    setDate(emptyMark());
}

void DateEdit::setValue(const QDate &date)
{
    setDate(date.isValid() && date > emptyMark() ? date : emptyMark());
}

QDate DateEdit::value() const
{
    const QDate d = date();
    return d > emptyMark() ? d : QDate();
}

} // namespace shell
