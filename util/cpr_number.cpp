/*
 * Checks personal numbers and reads birth dates from them, with or without the hyphen. IsValid()
 * asks NeedsModulusCheck(), which asks BirthDate() without validation; validating there would call
 * IsValid() again without end.
 */
#include "util/cpr_number.h"

#include <array>

namespace {

// The last weight, 1, takes the check digit into the sum, so a valid total is a multiple of 11.
// Ten ones give 37, remainder 4, and fail.
constexpr std::array<int, 10> checkWeights{4, 3, 2, 7, 6, 5, 4, 3, 2, 1};

// 1 January of these years ran out of numbers with a valid check digit.
constexpr std::array<int, 15> exemptYears{1960, 1964, 1965, 1966, 1969, 1970, 1980, 1982,
                                          1984, 1985, 1986, 1987, 1988, 1989, 1990};

// `missing` is returned only when the text ends before pos.
int numberAt(const QString &digits, qsizetype pos, qsizetype len, int missing)
{
    const QString part = digits.mid(pos, len);
    if (part.isEmpty())
        return missing;
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString TPersonNummerHelper::GetEditMask()
{
    return QStringLiteral("999999-9999;0;_");
}

QString TPersonNummerHelper::DigitsOnly(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

bool TPersonNummerHelper::IsValid(const QString &cprNr)
{
    const QString d = DigitsOnly(cprNr);
    if (d.size() != 10)
        return false;
    if (!NeedsModulusCheck(d))
        return true;
    int sum = 0;
    for (int n = 0; n < 10; ++n)
        sum += (d[n].unicode() - u'0') * checkWeights[n];
    return sum % 11 == 0;
}

bool TPersonNummerHelper::NeedsModulusCheck(const QString &cprNr)
{
    const QDate born = BirthDate(cprNr, false);
    // Without a date there is no exemption, so the check digit must hold.
    if (born.isNull() || born.day() != 1 || born.month() != 1)
        return true;
    for (const int year : exemptYears) {
        if (born.year() == year)
            return false;
    }
    return true;
}

QDate TPersonNummerHelper::BirthDate(const QString &cprNr, bool validate)
{
    const QString d = DigitsOnly(cprNr);
    if (validate && !IsValid(d))
        return {};
    const int day = numberAt(d, 0, 2, 0);
    const int month = numberAt(d, 2, 2, 0);
    const int yy = numberAt(d, 4, 2, 0);
    // With only six digits c is 100, which matches no century rule below: "010160" gives 1 January
    // 1960.
    const int c = numberAt(d, 6, 1, 100);

    const bool c5to8 = c >= 5 && c <= 8;
    // With c 5 to 8, year 57 is 2057 and 58 is 1858; with c 4 or 9, 36 is 2036 and 37 is 1937. The
    // rest is 19yy.
    int year;
    if (yy >= 58 && c5to8)
        year = 1800 + yy;
    else if (yy <= 36 && (c == 4 || c == 9))
        year = 2000 + yy;
    else if (yy <= 57 && c5to8)
        year = 2000 + yy;
    else
        year = 1900 + yy;

    if (!QDate::isValid(year, month, day))
        return {};
    return QDate(year, month, day);
}
