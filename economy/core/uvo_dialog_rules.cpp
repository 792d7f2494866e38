#include "economy/core/uvo_dialog_rules.h"

#include <cmath>
#include <QLocale>

QString UvoAngivDatoFejl(const QDate &Date, const QDate &MinDate, const QDate &Today)
{
    if (!Date.isValid())
        return QStringLiteral("Datoen mangler");
    if (MinDate.isValid() && Date < MinDate)
        return QStringLiteral("Dato må ikke være tidligere end ") +
               QLocale().toString(MinDate, QLocale::ShortFormat) + QStringLiteral(".");
    if (Date < Today)
        return QStringLiteral("Dato må ikke være tidligere end dagsdato.");
    return {};
}

namespace {

db::Decimal uvoScaledAmount(const db::Decimal &Amount, long double Factor)
{
    const long double ore = (long double)Amount.rescaled(2).wholeUnits() * Factor;
    return db::Decimal(qint64(std::llround(ore)), 2);
}

} // namespace

db::Decimal UvoReguleretBeloeb(const db::Decimal &Base, double F)
{
    return uvoScaledAmount(Base, (long double)F / 100.0L + 1.0L);
}

db::Decimal UvoBaseBeloeb(const db::Decimal &Reguleret, double F)
{
    if ((long double)F + 100.0L == 0.0L)
        return db::Decimal(0, 2);
    return uvoScaledAmount(Reguleret, 100.0L / ((long double)F + 100.0L));
}

QString UvoAmountText(const db::Decimal &Amount)
{
    const db::Decimal ore = Amount.rescaled(2);
    const qint64 units = ore.wholeUnits();
    const qint64 whole = (units < 0 ? -units : units) / 100;
    const qint64 cents = (units < 0 ? -units : units) % 100;
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return (units < 0 ? QStringLiteral("-") : QString()) + digits + u',' +
           QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

std::optional<db::Decimal> UvoAmountFromText(const QString &Text)
{
    QString t = Text.trimmed();
    if (t.isEmpty())
        return db::Decimal(0, 2);
    t.remove(u'.');
    t.replace(u',', u'.');
    const std::optional<db::Decimal> value = db::Decimal::fromString(t);
    if (!value)
        return std::nullopt;
    // More than two decimals are rounded to øre.
    return value->tryRescaled(2);
}
