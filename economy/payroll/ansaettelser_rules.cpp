/*
 * Supplies the checks and conversions behind grid cells and the pay-line clipboard: typed text
 * becomes numbers or dates, a rate becomes its regulated form, and two dates are tested for order.
 * The functions don't depend on each other and keep no state; only the clipboard holder remembers
 * anything between calls. Both parsers clear Error first, so an old message can't survive a
 * successful call, and both accept a null Error.
 */
#include "economy/payroll/ansaettelser_rules.h"

#include "economy/core/kladde_rules.h"
#include "economy/payroll/loen_rules.h"

#include <QStringList>

const QList<std::pair<int, QString>> &LoenFormer()
{
    static const QList<std::pair<int, QString>> former{{1, QStringLiteral("Måneds lønnet")},
                                                       {2, QStringLiteral("14 dags lønnet")},
                                                       {3, QStringLiteral("Uge lønnet")},
                                                       {4, QStringLiteral("Time lønnet")}};
    return former;
}

std::optional<db::Decimal> LoenReguleretSats(const std::optional<db::Decimal> &Sats, bool Reguleres,
                                             bool ForudLoennet, const db::Decimal &ProcentForud,
                                             const db::Decimal &ProcentBagud)
{
    if (!Sats || Sats->units == 0)
        return std::nullopt;
    if (!Reguleres)
        return Sats->rescaled(4);
    const db::Decimal &procent = ForudLoennet ? ProcentForud : ProcentBagud;
    // ReguleretSatsEnheder() gives whole units that are read here with four decimals: rate 200 at
    // 2.5 percent is 2050000 units, or 205.0000.
    return db::Decimal(ReguleretSatsEnheder(*Sats, procent, db::Decimal(0, 4)), 4);
}

std::optional<db::Decimal> LoenParseTal(const QString &Tekst, QString *Error)
{
    if (Error)
        Error->clear();
    if (Tekst.trimmed().isEmpty())
        return std::nullopt;
    QString fejl;
    // The parser's own message stays in fejl; the user gets the text below instead.
    const std::optional<db::Decimal> value = KladdeParseBelob(Tekst, &fejl);
    if (!value && Error)
        *Error = QStringLiteral("\"%1\" er ikke et tal. Skriv tallet med decimalkomma og højst to "
                                "decimaler, f.eks. 1.234,50.")
                     .arg(Tekst.trimmed());
    return value;
}

std::optional<QDate> LoenParseDato(const QString &Tekst, QString *Error)
{
    if (Error)
        Error->clear();
    const QString t = Tekst.trimmed();
    if (t.isEmpty())
        return QDate();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd-MM-yyyy", "d-M-yyyy", "yyyy-MM-dd",
                               "dd.MM.yy", "dd-MM-yy", "ddMMyyyy", "ddMMyy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) {
            // QDate reads a two-digit year as 19yy, so years before 1950 move up a century:
            // 01.02.26 is read as 1926 and becomes 2026, while 01.02.75 stays 1975.
            if (d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    if (Error)
        *Error = QStringLiteral("\"%1\" er ikke en dato. Skriv datoen som dd.mm.åååå.").arg(t);
    return std::nullopt;
}

QString LoenDatoOrdenFejl(const QDate &Fra, const QDate &Til)
{
    // A period with an open start or end can't be out of order, and equal dates are accepted.
    if (!Fra.isValid() || !Til.isValid() || Fra <= Til)
        return {};
    return QStringLiteral("Fra dato %1 ligger efter til dato %2.")
        .arg(Fra.toString(QStringLiteral("dd.MM.yyyy")),
             Til.toString(QStringLiteral("dd.MM.yyyy")));
}

// All three values are replaced together, so type and agreement belong to the ids held. An empty
// LinjeIds makes Tom() true again.
void TLoenkodeUdklipsHolder::Kopier(const QString &LinjeIds, int AnsaetTypeId,
                                    const QVariant &OverenskomstId)
{
    ids = LinjeIds;
    ansaetType = AnsaetTypeId;
    overenskomst = OverenskomstId;
}
