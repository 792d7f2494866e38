#include "util/phone_format.h"

#include <utility>

namespace {

std::function<QString()> &formatSource()
{
    static std::function<QString()> source;
    return source;
}

QString currentFormat()
{
    const auto &source = formatSource();
    return source ? source() : QString();
}

QString withoutBlanks(QString number)
{
    number.remove(u'\t');
    number.remove(u' ');
    return number;
}

// Inserts a blank before the 1-based position pos; beyond the end it is appended.
void insertBlankBefore(QString &text, qsizetype pos)
{
    if (pos - 1 <= text.size())
        text.insert(pos - 1, u' ');
    else
        text.append(u' ');
}

} // namespace

void TFormatTelefonnummer::SetFormatSource(std::function<QString()> source)
{
    formatSource() = std::move(source);
}

QString TFormatTelefonnummer::FormatNumber(const QString &number)
{
    const QString format = currentFormat();
    if (format.isEmpty() || number.isEmpty())
        return number;
    const qsizetype firstBlank = format.trimmed().indexOf(u' ') + 1;
    QString s = withoutBlanks(number);
    switch (firstBlank) {
    case 3:
        insertBlankBefore(s, 3);
        insertBlankBefore(s, 6);
        insertBlankBefore(s, 9);
        break;
    case 4:
        insertBlankBefore(s, 4);
        break;
    case 5:
        insertBlankBefore(s, 5);
        break;
    default:
        break;
    }
    return s;
}

QString TFormatTelefonnummer::FormatKeepMark(const QString &number)
{
    if (currentFormat().isEmpty() || !number.trimmed().startsWith(u'*'))
        return FormatNumber(number);
    // The mark is the "*" itself, also when blanks stand before it; taking the first character
    // blindly would keep a blank as the mark and group the "*" with the digits.
    return u'*' + FormatNumber(number.mid(number.indexOf(u'*') + 1));
}

QString TFormatTelefonnummer::StripFormatting(const QString &number)
{
    if (currentFormat().isEmpty() || number.isEmpty())
        return number;
    return withoutBlanks(number);
}
