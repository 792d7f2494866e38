/*
 * Decides whether postings may be matched or unmatched together, and flips their flag. Both the
 * check and the switch turn the ids into one IN condition, let SQL group the live postings by
 * state, partner and account, and have checkGroups judge the groups. The switch then reuses that
 * condition in its UPDATE, inside the same transaction.
 */
#include "economy/core/udligning.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"

#include <stdexcept>

namespace {

[[noreturn]] void udFail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

struct TMatchGroup
{
    // Holds 1 or 0: a stored value other than 1 is turned into 0, so two groups can look alike
    // here.
    int udlignet;
    qint64 partnerId; // -1 for none
    qint64 kontoId;
    db::Decimal sum;
};

// The selection's groups by matched state (null counts as 0), partner and account.
QList<TMatchGroup> matchGroups(const QString &where, db::Transaction &Transaction)
{
    QList<TMatchGroup> groups;
    try {
        db::Query q(RequireOkonomiSystem().Database(), Transaction,
                    QStringLiteral("SELECT COALESCE(P.UDLIGNET, 0), P.PARTNER_ID, P.KONTO_ID, "
                                   "SUM(P.BELOB) FROM TUVOFI_POSTERING P WHERE P.DELETED = 0 AND "
                                   "P.REGNSKABS_ID = :REGNSKABS_ID AND ") +
                        where +
                        QStringLiteral(" GROUP BY COALESCE(P.UDLIGNET, 0), P.PARTNER_ID, "
                                       "P.KONTO_ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        for (q.execQuery(); !q.eof(); q.next())
            groups.append({q.field(0).asInteger() == 1 ? 1 : 0,
                           q.field(1).isNull() ? -1 : q.field(1).asInt64(),
                           q.field(2).isNull() ? -1 : q.field(2).asInt64(),
                           q.field(3).asDecimal()});
    } catch (const std::exception &) {
        udFail(QStringLiteral("Database fejl ved tjek af udlignede poster"));
    }
    return groups;
}

QString checkGroups(const QList<TMatchGroup> &groups)
{
    // Must come first, because first() needs an element. Deleted postings and those of other books
    // give no group, so a list of only such ids ends here.
    if (groups.isEmpty())
        return QStringLiteral("Der er ikke fundet nogen poster!");
    const TMatchGroup &first = groups.first();
    // Counted in hundredths over all the groups, since two of them may carry the same keys after
    // the mapping to 0 or 1. Sums of 150.00 and -150.00 give 15000 - 15000 = 0 and may be matched.
    qint64 ore = 0;
    for (const TMatchGroup &g : groups) {
        if (g.partnerId != first.partnerId)
            return QStringLiteral("Der må ikke vælges forskellige kunder");
        if (g.kontoId != first.kontoId)
            return QStringLiteral("Der må ikke vælges forskellige konti");
        if (g.udlignet != first.udlignet)
            return QStringLiteral("Der må kun vælges udlignet eller ikke udlignet poster");
        ore += g.sum.rescaled(2).units;
    }
    if (first.udlignet == 0 && ore != 0)
        return QStringLiteral("De valgte beløb skal gå i nul");
    return {};
}

} // namespace

QString UvoCheckMatchSelection(const QString &PostingIds, db::Transaction &Transaction)
{
    // Built outside the try block of matchGroups, so a refused id is raised with its own message
    // and not the general database text.
    const QString where = UvoBuildInClause(QStringLiteral("P.ID"), PostingIds, 1000);
    return checkGroups(matchGroups(where, Transaction));
}

bool UvoCanMatchPostings(const QString &PostingIds, db::Transaction &Transaction)
{
    return UvoCheckMatchSelection(PostingIds, Transaction).isEmpty();
}

void UvoToggleMatched(const QString &PostingIds, db::Transaction &Transaction)
{
    const QString where = UvoBuildInClause(QStringLiteral("P.ID"), PostingIds, 1000);
    const QList<TMatchGroup> groups = matchGroups(where, Transaction);
    const QString reason = checkGroups(groups);
    if (!reason.isEmpty())
        udFail(reason);
    try {
        db::Query update(RequireOkonomiSystem().Database(), Transaction,
                         QStringLiteral("UPDATE TUVOFI_POSTERING P SET P.UDLIGNET = :UDLIGNET "
                                        "WHERE P.DELETED = 0 AND P.REGNSKABS_ID = :REGNSKABS_ID "
                                        "AND ") +
                             where);
        // The check has refused an empty or mixed selection, so the first group exists and its
        // state holds for the others: 1 becomes 0, and 0 becomes 1.
        update.setParam(QStringLiteral("UDLIGNET"), groups.first().udlignet == 1 ? 0 : 1);
        update.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        update.execQuery();
    } catch (const std::exception &) {
        udFail(QStringLiteral("Database fejl ved ændring af udlignede post felt"));
    }
}
