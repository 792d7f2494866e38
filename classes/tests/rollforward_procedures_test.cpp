/*
 * Runs the database procedure SP_FREMSKRIV_ID_LISTE on comma-separated texts and checks that the
 * ids come back complete, in list order and with repeats kept.
 */
#include "core/db/query.h"
#include "tests/support/test_database.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QList<int> idsOf(tests::TestDatabase &school, const QString &list)
{
    db::Transaction tr(school.database(), db::Transaction::readParams);
    db::Query q(school.database(), tr, "SELECT ID FROM SP_FREMSKRIV_ID_LISTE(:LISTE)");
    q.setParam("LISTE", list);
    QList<int> ids;
    for (q.execQuery(); !q.eof(); q.next())
        ids << q.fieldByName("ID").asInteger();
    return ids;
}

TEST(RollforwardProcedures, TheIdListGivesEveryWholeNumberInOrderAcrossItsPieces)
{
    tests::TestDatabase school;
    // Thousands of ids of mixed lengths, with blanks and empty places: ids are cut at the ends
    // of the pieces the list is read in.
    QStringList many;
    QList<int> expected;
    // Every seventh id has seven digits and every eleventh is padded and followed by an extra
    // comma. For example, 7 becomes 1000007 and 11 becomes "  11 ,", which leaves an empty place
    // after joining.
    for (int i = 1; i <= 6000; ++i) {
        const int id = i % 7 == 0 ? 1000000 + i : i;
        many << (i % 11 == 0 ? QStringLiteral("  %1 ,").arg(id) : QString::number(id));
        expected << id;
    }
    const struct
    {
        QString list;
        QList<int> ids;
    } cases[] = {
        {"", {}},
        {" , ,, ", {}},
        {"42", {42}},
        {" 7 , ,8,, 9 ", {7, 8, 9}},
        {"3,1,3", {3, 1, 3}},
        {many.join(','), expected},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.left(40).toStdString());
        EXPECT_EQ(idsOf(school, c.list), c.ids);
    }
    // Blanks and empty places are skipped, but a piece such as "2x" must fail the whole call.
    EXPECT_THROW(idsOf(school, "1,2x,3"), std::exception);
}

} // namespace
