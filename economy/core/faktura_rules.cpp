/*
 * Computes invoice postings and voucher merges from values passed in, keeping no state between
 * calls. Amounts are brought to two decimals and then added or compared as whole øre, so no
 * floating point enters. On the posting side, line totals feed the grouping of sales lines or the
 * purchase expense, while VAT is summed per type and each type is then checked before it is
 * posted. On the merging side, a text key splits an ordered voucher list into groups, and segment
 * numbers and repeated headings follow from the order of the input.
 */
#include "economy/core/faktura_rules.h"

#include <algorithm>
#include <QHash>
#include <utility>

namespace {

constexpr int Scale = 2;

db::Decimal ore(const db::Decimal &d)
{
    return d.scale == Scale ? d : d.rescaled(Scale);
}

} // namespace

db::Decimal AddAmounts(const db::Decimal &A, const db::Decimal &B)
{
    return db::Decimal(ore(A).units + ore(B).units, Scale);
}

db::Decimal NegatedAmount(const db::Decimal &A)
{
    return db::Decimal(-ore(A).units, Scale);
}

// The price is brought to whole øre before multiplying: 3 x 19.95 becomes 1995 * 3 = 5985, which
// is 59.85.
db::Decimal LineTotal(int Antal, const db::Decimal &Stkpris)
{
    return db::Decimal(ore(Stkpris).units * Antal, Scale);
}

// Takes the lines by value, so filtering and sorting leave the caller's list alone. Two lines of
// 100.00 with VAT 25.00 and 50.00 without VAT, on one key, give net 150.00, gross 175.00 and
// debtor -175.00. Income is 150.00, or 175.00 when VAT is not in use and the first line's type is
// in VatIntoIncome.
QList<TFakturaGruppe> GroupSalesLines(QList<TFakturaLinje> Lines, bool VatInUse,
                                      const QSet<int> &VatIntoIncome)
{
    Lines.erase(std::remove_if(Lines.begin(), Lines.end(),
                               [](const TFakturaLinje &l) { return ore(l.LinjeTotal).units == 0; }),
                Lines.end());
    // Account and dimensions must come first, because the loop below only compares neighbours.
    // Total and id then decide which line ends a group and so becomes LastLineId: the one with the
    // highest total, and among equals the highest id.
    std::stable_sort(Lines.begin(), Lines.end(),
                     [](const TFakturaLinje &a, const TFakturaLinje &b) {
                         if (a.KontoId != b.KontoId)
                             return a.KontoId < b.KontoId;
                         if (a.DimIdent != b.DimIdent)
                             return a.DimIdent < b.DimIdent;
                         if (!(a.LinjeTotal == b.LinjeTotal))
                             return ore(a.LinjeTotal).units < ore(b.LinjeTotal).units;
                         return a.Id < b.Id;
                     });

    QList<TFakturaGruppe> groups;
    // Points into Lines, so the list must not change while the loop runs.
    const TFakturaLinje *previous = nullptr;
    qint64 net = 0, gross = 0, intoIncome = 0;
    // Writes the group that ends at previous and clears the sums for the next one. With no lines
    // left it adds nothing.
    const auto close = [&]() {
        if (!previous)
            return;
        TFakturaGruppe g;
        g.KontoId = previous->KontoId;
        g.LastLineId = previous->Id;
        g.Net = db::Decimal(net, Scale);
        g.Gross = db::Decimal(gross, Scale);
        g.Income = db::Decimal(net + (VatInUse ? 0 : intoIncome), Scale);
        g.Debtor = db::Decimal(-gross, Scale);
        groups.append(g);
        net = gross = intoIncome = 0;
    };
    for (const TFakturaLinje &l : std::as_const(Lines)) {
        if (previous && (previous->KontoId != l.KontoId || previous->DimIdent != l.DimIdent))
            close();
        const qint64 total = ore(l.LinjeTotal).units;
        const qint64 vat = ore(l.Momsbelob).units;
        net += total;
        gross += total + vat;
        if (l.MomstypeId > 0 && VatIntoIncome.contains(l.MomstypeId))
            intoIncome += vat;
        previous = &l;
    }
    // The last group has no following key to close it.
    close();
    return groups;
}

db::Decimal PurchaseExpenseAmount(const TFakturaLinje &Line, bool VatInUse,
                                  const QSet<int> &VatIntoIncome)
{
    const bool withVat =
        !VatInUse && Line.MomstypeId > 0 && VatIntoIncome.contains(Line.MomstypeId);
    return withVat ? AddAmounts(Line.LinjeTotal, Line.Momsbelob) : ore(Line.LinjeTotal);
}

QList<TMomsSum> SumVatByType(const QList<TFakturaLinje> &Lines)
{
    QList<TMomsSum> sums;
    for (const TFakturaLinje &l : Lines) {
        // Types are compared by id, and amounts that cancel out still leave their type in the
        // result with a sum of 0.
        if (l.MomstypeId <= 0 || ore(l.Momsbelob).units == 0)
            continue;
        auto it = std::find_if(sums.begin(), sums.end(),
                               [&](const TMomsSum &s) { return s.MomstypeId == l.MomstypeId; });
        if (it == sums.end())
            sums.append({l.MomstypeId, ore(l.Momsbelob)});
        else
            it->Sum = AddAmounts(it->Sum, l.Momsbelob);
    }
    return sums;
}

// The caller needs both results: an empty text with Post false means the type is passed over
// without a VAT line.
QString CheckVatType(int MomstypeId, const TMomstypeInfo &Type, bool VatInUse, bool &Post)
{
    Post = false;
    if (!Type.Found)
        return QStringLiteral("Momstypen \"%1\" blev ikke fundet").arg(MomstypeId);
    // Tested before the account, so a type whose VAT is not posted needs no account.
    if (Type.BogforIkkeMoms) {
        if (VatInUse)
            return QStringLiteral("Momstypen \"%1\" må ikke benyttes når Brug moms er slået til "
                                  "under indstillinger!")
                .arg(Type.Betegnelse);
        return QString();
    }
    if (Type.KontoId <= 0)
        return QStringLiteral("Der mangler konto på momstypen \"%1\"").arg(Type.Betegnelse);
    Post = true;
    return QString();
}

QString InvoiceCustomerText(const QString &Partnernr, const QString &Fornavn,
                            const QString &Efternavn)
{
    return Partnernr + u' ' + Fornavn + u' ' + Efternavn;
}

QString InvoicePostingText(const QString &Nummer, const db::Decimal &Total)
{
    return (ore(Total).units > 0 ? QStringLiteral("Faktura nr. ")
                                 : QStringLiteral("Kreditnota nr. ")) +
           Nummer;
}

QString PurchasePostingText(const QString &KreditorFakturanr)
{
    return QStringLiteral("Købsfaktura nr. ") + KreditorFakturanr;
}

QString MergeKey(const TFletBilag &Bilag)
{
    const QString due =
        Bilag.Forfaldsdato.isValid() ? Bilag.Forfaldsdato.toString(Qt::ISODate) : QString();
    // One arg call fills all six places at once, so a "%1" inside a name or address stays as text.
    // A missing due date gives an empty part, so two vouchers without one can still match.
    return QStringLiteral("\"%1\"_\"%2\"_\"%3\"_\"%4\"_\"%5\"_\"%6\"")
        .arg(due, Bilag.Partnernr, Bilag.Fornavn, Bilag.Efternavn, Bilag.Adresse1, Bilag.Adresse2);
}

// Only neighbours are compared, so the caller's order matters: vouchers 1, 2, 3, 4 with keys A, A,
// B, A give the groups (1, 2), (3) and (4).
QList<QList<int>> GroupVouchersForMerge(const QList<TFletBilag> &Bilag)
{
    QList<QList<int>> groups;
    QString lastKey;
    int lastPartner = 0;
    for (const TFletBilag &b : Bilag) {
        const QString key = MergeKey(b);
        if (groups.isEmpty() || key != lastKey || b.PartnerId != lastPartner)
            groups.append(QList<int>());
        groups.last().append(b.Id);
        lastKey = key;
        lastPartner = b.PartnerId;
    }
    return groups;
}

QList<std::pair<int, int>> NumberSegmentKeys(const QList<std::pair<int, QString>> &Keys)
{
    QHash<QString, int> numbers;
    QList<std::pair<int, int>> out;
    for (const auto &[bilagsId, key] : Keys) {
        if (key.isEmpty()) {
            out.append({bilagsId, 0});
            continue;
        }
        auto it = numbers.find(key);
        // The size is read before the insert, so the first key gets 1. Keys A, empty, B, A give 1,
        // 0, 2, 1.
        if (it == numbers.end())
            it = numbers.insert(key, int(numbers.size()) + 1);
        out.append({bilagsId, it.value()});
    }
    return out;
}

QList<int> DuplicateHeadingIds(const QList<std::pair<int, QString>> &Headings)
{
    QSet<QString> seen;
    QList<int> out;
    for (const auto &[id, text] : Headings) {
        if (seen.contains(text))
            out.append(id);
        else
            seen.insert(text);
    }
    return out;
}

QString VoucherTypeOfTotal(const db::Decimal &Total)
{
    // Only the sign counts, so the scale does not matter here.
    return Total.units >= 0 ? QStringLiteral("F") : QStringLiteral("K");
}

bool IsHeadingLine(bool HasVare, bool HasMomstype, bool HasVarenr, bool HasStkpris,
                   const db::Decimal &Stkpris)
{
    return !HasVare && !HasMomstype && !HasVarenr && HasStkpris && ore(Stkpris).units == 0;
}
