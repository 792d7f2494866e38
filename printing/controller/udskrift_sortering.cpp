/*
 * Keeps a printout's sort criteria as a list whose order is the sort order, and formats dates for
 * the printouts. Load() fills the list from the standard order overlaid with the user's rows,
 * Move() reorders it in memory, and SaveUserOrder() compares it with the loaded positions to
 * decide what to write. The column list and ORDER BY text are built from the list as it stands, so
 * they follow a move even before it is saved.
 */
#include "printing/controller/udskrift_sortering.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"

#include <QLocale>
#include <stdexcept>

TUdskriftSortering::TUdskriftSortering(int udskriftId)
    : UdskriftId(udskriftId)
{
    Load();
}

TUdskriftSortering::~TUdskriftSortering() = default;

void TUdskriftSortering::Load()
{
    // Criteria without a user row all sort at 100, behind the user's positions counted from 0, and
    // among themselves by the standard. USERORDER gives them 100 plus the standard position (1 and
    // 2 become 101 and 102), so the freshly loaded list ascends in UserOrder, which
    // SaveUserOrder() builds on.
    db::Query q(sharedDb, &DM().trZOPSharedRead,
                "SELECT SS.ID, SS.KRITERIENAVN, SS.COLUMNNAME, SS.SORTORDER, "
                "COALESCE(BS.SORTORDER, 100 + SS.SORTORDER) AS USERORDER "
                "FROM UDSKRIFTSORTERINGSSTANDARD SS "
                "LEFT JOIN UDSKRIFTBRUGERSORTERING BS ON BS.SORTERINGSSTANDARD_ID = SS.ID "
                "AND BS.BRUGER_ID = :BRUGER_ID "
                "WHERE SS.UDSKRIFT_ID = :UDSKRIFT_ID "
                "ORDER BY COALESCE(BS.SORTORDER, 100), SS.SORTORDER");
    q.setParam("BRUGER_ID", Bruger().BrugerId);
    q.setParam("UDSKRIFT_ID", UdskriftId);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        auto k = std::make_unique<TUdskriftSorteringKriterie>();
        k->Id = q.fieldByName("ID").asInteger();
        k->KriterieNavn = q.fieldByName("KRITERIENAVN").asString();
        k->ColumnName = q.fieldByName("COLUMNNAME").asString();
        k->SortOrder = qint16(q.fieldByName("SORTORDER").asInteger());
        k->UserOrder = qint16(q.fieldByName("USERORDER").asInteger());
        items.push_back(std::move(k));
    }
}

QString TUdskriftSortering::JoinColumns(const QStringList &columns)
{
    return columns.join(QStringLiteral(", "));
}

QString TUdskriftSortering::GetColumnList() const
{
    QStringList columns;
    for (const auto &k : items)
        columns.push_back(k->ColumnName);
    return JoinColumns(columns);
}

QString TUdskriftSortering::GetOrderBy() const
{
    if (items.empty())
        return {};
    return QStringLiteral(" ORDER BY ") + GetColumnList();
}

// "to" is the final index, as the insert happens after the erase: in A, B, C, Move(0, 2) leaves B,
// C and then puts A at 2, giving B, C, A.
void TUdskriftSortering::Move(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count())
        throw std::out_of_range("TUdskriftSortering::Move");
    auto item = std::move(items[size_t(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
}

void TUdskriftSortering::SaveUserOrder()
{
    // A list still follows an order when no position is lower than the one before it. With A, B, C
    // loaded as 101, 102, 103, moving C to the front gives 103, 101, 102, and the step from 103 to
    // 101 shows the change.
    bool leavesUserOrder = false;
    bool leavesStandardOrder = false;
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i]->UserOrder < items[i - 1]->UserOrder)
            leavesUserOrder = true;
        if (items[i]->SortOrder < items[i - 1]->SortOrder)
            leavesStandardOrder = true;
    }
    if (!leavesUserOrder)
        return;

    db::Transaction &tr = DM().trZOPSharedWrite;
    db::TransactionGuard guard(tr);
    // The old rows go first in the same transaction, so the new set replaces them whole or not at
    // all. If the list is back in standard order the delete is all that is needed, since Load()
    // then falls back to the standard.
    db::Query del(sharedDb, &tr,
                  "DELETE FROM UDSKRIFTBRUGERSORTERING WHERE BRUGER_ID = :BRUGER_ID "
                  "AND SORTERINGSSTANDARD_ID IN (SELECT ID FROM UDSKRIFTSORTERINGSSTANDARD "
                  "WHERE UDSKRIFT_ID = :UDSKRIFT_ID)");
    del.setParam("BRUGER_ID", Bruger().BrugerId);
    del.setParam("UDSKRIFT_ID", UdskriftId);
    del.execQuery();
    if (leavesStandardOrder) {
        db::Query ins(sharedDb, &tr,
                      "INSERT INTO UDSKRIFTBRUGERSORTERING (SORTERINGSSTANDARD_ID, SORTORDER, "
                      "BRUGER_ID) VALUES (:SORTERINGSSTANDARD_ID, :SORTORDER, :BRUGER_ID)");
        for (size_t i = 0; i < items.size(); ++i) {
            ins.setParam("SORTERINGSSTANDARD_ID", items[i]->Id);
            // Positions are numbered from 0 in list order: C, A, B is stored as 0, 1, 2.
            ins.setParam("SORTORDER", int(i));
            ins.setParam("BRUGER_ID", Bruger().BrugerId);
            ins.execQuery();
        }
    }
    guard.commit();
}

QString FormatDateForPrint(const QString &format, const QDate &date)
{
    if (!date.isValid() || date <= QDate(1899, 12, 30))
        return {};
    // The printouts' letters: m is the month unless it follows h (then minutes, as n is); quoted
    // text is taken as it stands.
    QString qt;
    // Survives separators, so in "hh:mm" the "mm" after the colon becomes minutes; the first m run
    // clears it, and a later one is the month again.
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        int run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c.toLower())
            ++run;
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            const int end = format.indexOf(c, i + 1);
            // Without a closing quote the rest of the format is the literal. Quotes inside are
            // doubled, as Qt requires within quoted text.
            const QString literal = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            qt += u'\'' + QString(literal).replace(u'\'', QStringLiteral("''")) + u'\'';
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (lower == u'y') {
            // Qt knows the year as "yy" or "yyyy" only, so other lengths are rounded to one of
            // them.
            qt += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (lower == u'm') {
            qt += afterHour ? QStringLiteral("mm").left(std::min(run, 2)) : QString(run, u'M');
            afterHour = false;
        } else if (lower == u'd') {
            qt += QString(std::min(run, 4), u'd');
        } else if (lower == u'h') {
            qt += QString(std::min(run, 2), u'H');
            afterHour = true;
        } else if (lower == u'n') {
            qt += QString(std::min(run, 2), u'm');
        } else if (lower == u's') {
            qt += QString(std::min(run, 2), u's');
        } else if (c.isLetter()) {
            // Other letters are quoted, or Qt could read them as format letters of its own, such
            // as "t" for the time zone.
            qt += u'\'' + QString(run, c) + u'\'';
        } else {
            qt += QString(run, c);
        }
        i += run;
    }
    // The time is the start of the day, so "hh:nn" gives "00:00". "d. mmmm yyyy" has become "d.
    // MMMM yyyy" and gives the month's Danish name.
    return QLocale(QLocale::Danish, QLocale::Denmark).toString(date.startOfDay(), qt);
}
