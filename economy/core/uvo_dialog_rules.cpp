/*
 * Checks a chosen date and turns money amounts into text, out of text, and up or down by a
 * regulation percentage. Both regulation functions express the percentage as an integer fraction
 * and share one 128-bit multiply, divide and round step, so no floating point enters. Both text
 * functions rest on one reader that sorts a text into amount, no amount or too large, so the value
 * returned and the message shown agree on what is refused. Nothing is kept between calls.
 */
#include "economy/core/uvo_dialog_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QLocale>
#include <QStringList>
#include <utility>

QString UvoAngivDatoFejl(const QDate &Date, const QDate &MinDate, const QDate &Today)
{
    if (!Date.isValid())
        return QStringLiteral("Datoen mangler");
    // An invalid MinDate sets no limit of its own; the check against Today below still applies.
    if (MinDate.isValid() && Date < MinDate)
        return QStringLiteral("Dato må ikke være tidligere end ") +
               QLocale().toString(MinDate, QLocale::ShortFormat) + QStringLiteral(".");
    if (Date < Today)
        return QStringLiteral("Dato må ikke være tidligere end dagsdato.");
    return {};
}

namespace {

// Amount x Num / Den in whole øre, a half away from zero.
db::Decimal uvoScaledAmount(const db::Decimal &Amount, __int128 Num, __int128 Den)
{
    // The rounding below needs a positive denominator. UvoBaseBeloeb passes a negative one when F
    // is below -100: F = -150 gives 100 / -50, turned here into -100 / 50.
    if (Den < 0) {
        Num = -Num;
        Den = -Den;
    }
    const __int128 n = __int128(Amount.rescaled(2).wholeUnits()) * Num;
    __int128 q = n / Den;
    const __int128 r = n % Den;
    // Division truncates toward zero and the remainder takes the sign of n, so the step goes away
    // from zero. 0,10 at 5 percent is 10 x 105 / 100: quotient 10, remainder 50, rounded to 11
    // øre; -0,10 gives -11.
    if (2 * (r < 0 ? -r : r) >= Den)
        q += n < 0 ? -1 : 1;
    // Must come before the cast to qint64, which would otherwise cut off the high bits unnoticed.
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw db::DecimalRangeError();
    return db::Decimal(qint64(q), 2);
}

// F + 100 and 100 at the scale of F.
std::pair<__int128, __int128> uvoFactorParts(const db::Decimal &F)
{
    // At scale 16 the largest product in uvoScaledAmount is about 9.2e18 x 1.0e19, which still
    // fits a signed 128-bit integer; one more decimal could overflow it.
    if (F.scale < 0 || F.scale > 16)
        throw db::DecimalRangeError();
    const __int128 hundred = __int128(100) * db::powerOfTen(F.scale);
    return {hundred + F.units, hundred};
}

} // namespace

db::Decimal UvoReguleretBeloeb(const db::Decimal &Base, const db::Decimal &F)
{
    const auto [withF, hundred] = uvoFactorParts(F);
    return uvoScaledAmount(Base, withF, hundred);
}

db::Decimal UvoBaseBeloeb(const db::Decimal &Reguleret, const db::Decimal &F)
{
    const auto [withF, hundred] = uvoFactorParts(F);
    // At F = -100 every base is regulated to zero, so there is no way back; 0,00 is returned
    // instead of dividing by zero.
    if (withF == 0)
        return db::Decimal(0, 2);
    return uvoScaledAmount(Reguleret, hundred, withF);
}

QString UvoAmountText(const db::Decimal &Amount)
{
    const db::Decimal ore = Amount.rescaled(2);
    const qint64 units = ore.wholeUnits();
    const qint64 whole = (units < 0 ? -units : units) / 100;
    const qint64 cents = (units < 0 ? -units : units) % 100;
    QString digits = QString::number(whole);
    // Working from the right keeps the remaining positions valid after an insertion: "1234567"
    // becomes "1234.567", then "1.234.567".
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    // The sign comes from the øre, since the whole part of -0,50 is 0 and has lost it.
    return (units < 0 ? QStringLiteral("-") : QString()) + digits + u',' +
           QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

namespace {

enum class AmountReading { Amount, NoAmount, TooLarge };

// The largest amount a NUMERIC(15,2) column holds, in øre.
constexpr qint64 kMaxAmountOre = 999'999'999'999'999;

bool isAsciiDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// Amount is written only when the result is AmountReading::Amount.
AmountReading readAmount(const QString &Text, db::Decimal &Amount)
{
    QString t = Text.trimmed();
    if (t.isEmpty()) {
        Amount = db::Decimal(0, 2);
        return AmountReading::Amount;
    }
    QString sign;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t = t.mid(1);
    }
    const qsizetype comma = t.indexOf(u',');
    QString whole = comma < 0 ? t : t.left(comma);
    const QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    // A point here would reach the parser beside the decimal point put in for the comma.
    if (fraction.contains(u'.'))
        return AmountReading::NoAmount;
    if (whole.contains(u'.')) {
        // A thousands mark stands after one to three digits (not a lone 0) and before three.
        const QStringList groups = whole.split(u'.');
        const QString &first = groups.first();
        // Refusing a leading 0 keeps "0.123" from being read as 123, while "1.234" is 1234.
        if (first.isEmpty() || first.size() > 3 || first.startsWith(u'0'))
            return AmountReading::NoAmount;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return AmountReading::NoAmount;
        whole = groups.join(QString());
    }
    const std::optional<db::Decimal> value = db::Decimal::fromString(
        sign + whole + (comma < 0 ? QString() : QStringLiteral(".") + fraction));
    if (!value) {
        // Digits that overflow are an amount too large; anything else is no amount.
        const bool digits = std::all_of(whole.begin(), whole.end(), isAsciiDigit) &&
                            std::all_of(fraction.begin(), fraction.end(), isAsciiDigit);
        // NUMERIC(15,2) leaves 13 digits before the comma; leading zeros must not count toward
        // them.
        QString significant = whole;
        while (significant.startsWith(u'0'))
            significant.remove(0, 1);
        return digits && significant.size() > 13 ? AmountReading::TooLarge
                                                 : AmountReading::NoAmount;
    }
    const std::optional<db::Decimal> ore = value->tryRescaled(2);
    // Checked after rounding, because "9999999999999,995" only passes the limit once it is rounded
    // up.
    if (!ore || ore->wholeUnits() > kMaxAmountOre || ore->wholeUnits() < -kMaxAmountOre)
        return AmountReading::TooLarge;
    Amount = *ore;
    return AmountReading::Amount;
}

} // namespace

std::optional<db::Decimal> UvoAmountFromText(const QString &Text)
{
    db::Decimal amount;
    if (readAmount(Text, amount) != AmountReading::Amount)
        return std::nullopt;
    return amount;
}

QString UvoAmountTextError(const QString &Text)
{
    db::Decimal amount;
    switch (readAmount(Text, amount)) {
    case AmountReading::Amount:
        return {};
    case AmountReading::TooLarge:
        return QString::fromUtf8("Beløbet \"%1\" er for stort.").arg(Text.trimmed());
    case AmountReading::NoAmount:
        break;
    }
    return QString::fromUtf8("\"%1\" er ikke et beløb. Skriv ører efter komma og eventuelt "
                             "punktum mellem tusinder, f.eks. 1.234,50.")
        .arg(Text.trimmed());
}
