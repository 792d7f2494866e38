/*
 * Checks the economy's print kinds as the scripts create them in the shared database. The first
 * test joins each kind to its default template, and looks at the owner, the school code and the
 * contents of the template. The second runs a later script's statement on a kind that already has
 * a template and checks that the row is updated in place.
 */
#include "core/db/query.h"
#include "printing/engine/template.h"
#include "tests/support/test_database.h"

#include <gmock/gmock.h>
#include <QList>
#include <QString>

namespace {

// Keep the ids in rising order: the list is compared as a whole with rows sorted by id.
const QList<int> kKinds = {88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,
                           99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                           110, 111, 112, 113, 132, 134, 135, 136, 138, 149};

QString kindList()
{
    QStringList ids;
    for (int id : kKinds)
        ids << QString::number(id);
    return ids.join(", ");
}

TEST(EconomyPrintKinds, EveryKindHasAListTemplateCommonToAllSchoolsAsItsDefault)
{
    tests::TestDatabase shared(local::SchemaKind::Shared, true);
    db::Database &database = shared.database();
    db::Transaction tr(&database, db::Transaction::readParams);
    tr.start();
    // The inner join drops a kind that has no default template. Such a kind is not reported in the
    // loop but shows up as a gap when found is compared with kKinds.
    db::Query q(database, tr,
                QStringLiteral("SELECT U.ID, U.NAVN, U.UDSKRIFT_TYPE, S.EJER_TYPE_ID, S.SKOLEKODE, "
                               "S.SKABELON_FIL FROM UDSKRIFT U JOIN SKABELON S ON S.ID = "
                               "U.DEFAULT_SKABELON_ID WHERE U.ID IN (") +
                    kindList() + QStringLiteral(") ORDER BY U.ID"));
    q.execQuery();
    QList<int> found;
    for (; !q.eof(); q.next()) {
        const int id = q.fieldByName("ID").asInteger();
        found << id;
        EXPECT_EQ(q.fieldByName("UDSKRIFT_TYPE").asString(), "LIST") << id;
        // Owner type 1 together with an empty school code is what makes a template common to all
        // schools.
        EXPECT_EQ(q.fieldByName("EJER_TYPE_ID").asInteger(), 1) << id;
        EXPECT_TRUE(q.fieldByName("SKOLEKODE").isNull()) << id;
        // The template reads, and shows the sender's name and the kind's name.
        const QByteArray file = q.fieldByName("SKABELON_FIL").asBytes();
        EXPECT_NO_THROW(report::Template::parse(file)) << id;
        const QString text = QString::fromUtf8(file);
        EXPECT_TRUE(text.contains("Kreditor.Navn")) << id;
        const QString navn = q.fieldByName("NAVN").asString();
        QString escaped;
        for (const QChar c : navn)
            escaped += c.unicode() < 128
                           ? QString(c)
                           : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        EXPECT_TRUE(text.contains("'" + escaped + "'")) << id << " " << navn.toStdString();
    }
    EXPECT_EQ(found, kKinds);
    EXPECT_EQ(shared.scalar("SELECT NAVN FROM UDSKRIFT WHERE ID = 132").toString(), "Lønseddel");
    EXPECT_EQ(shared.scalar("SELECT NAVN FROM UDSKRIFT WHERE ID = 149").toString(), "Nye rykkere");
}

TEST(EconomyPrintKinds, ALaterScriptReplacesAKindsTemplateInsteadOfAddingOne)
{
    tests::TestDatabase shared(local::SchemaKind::Shared);
    const QString count =
        QStringLiteral("SELECT COUNT(*) FROM SKABELON WHERE UDSKRIFT_ID = 98 AND EJER_TYPE_ID = 1");
    ASSERT_EQ(shared.scalar(count).toInt(), 1);
    // Remembers which row is the default, to show afterwards that the same row is still in use.
    const int before =
        shared.scalar("SELECT DEFAULT_SKABELON_ID FROM UDSKRIFT WHERE ID = 98").toInt();
    // The row is matched on kind, owner type and name. With another name than 'Faktura' the
    // statement would insert a second template, and the default would go on pointing to the old
    // one.
    shared.exec("UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, "
                "SKABELON_FIL, WEB, LICENS_ID) VALUES (1, 98, NULL, 'Faktura', "
                "'{\"type\": \"list\"}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN)");
    EXPECT_EQ(shared.scalar(count).toInt(), 1);
    EXPECT_EQ(shared.scalar("SELECT DEFAULT_SKABELON_ID FROM UDSKRIFT WHERE ID = 98").toInt(),
              before);
    // Reads by the remembered id, which proves that the existing row got the new contents.
    EXPECT_EQ(shared
                  .scalar(QStringLiteral("SELECT CAST(SKABELON_FIL AS VARCHAR(100)) FROM "
                                         "SKABELON WHERE ID = %1")
                              .arg(before))
                  .toString(),
              "{\"type\": \"list\"}");
}

} // namespace
