#include "core/db/query.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The procedures behind the mail merge on the demo school: 3.A holds Oliver Hansen (2002, mother
// 1001 and father 1002 living with him), Alexander Mortensen (2006, father 1006; his mother 1007
// has died) and William Andersen (2009, no relations).
class BrevfletSqlTest : public ::testing::Test
{
protected:
    QStringList rows(const QString &sql)
    {
        db::Transaction read(school.database(), db::Transaction::readParams);
        db::Query q(school.database(), read, sql);
        q.execQuery();
        QStringList found;
        for (; !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << q.field(i).asString();
            found << values.join('|');
        }
        read.commit();
        return found;
    }

    QString skolenavn()
    {
        return school.scalar("SELECT SKOLENAVN FROM TSKOLE WHERE ID = 1").toString();
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
};

} // namespace

TEST_F(BrevfletSqlTest, GenericExtractGivesTheNamesThenAPupilPerLine)
{
    const QString header = "cprnr;fornavn;efternavn;kaldenavn;adresse1;adresse2;postnr;bynavn;"
                           "foedselsdato;telefon_hjem;telefon_mobil;email;klasse;klassetrin;"
                           "skolenavn;mor_fornavn;mor_efternavn;far_fornavn;far_efternavn";
    EXPECT_EQ(rows("SELECT OUTLINE FROM EKSTRAKT_GENERIC(null, null, null, null, 1, 0, null)"),
              QStringList{header});
    const QString oliver = "0206174021;Oliver;Hansen;;Fjordvej 12;;8830;Fjordby;02-06-2017;"
                           "98 12 34 56;;;3.A;3;" +
                           skolenavn() + ";Mette;Hansen;Lars;Hansen";
    EXPECT_EQ(rows("SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM "
                   "EKSTRAKT_GENERIC_HENT_OUTLINE(2002, '2026-12-01', 1)"),
              QStringList{oliver + "|0206174021"});
    EXPECT_TRUE(rows("SELECT OUTLINE FROM EKSTRAKT_GENERIC_HENT_OUTLINE(99999, '2026-12-01', 1)")
                    .isEmpty());

    // A list keeps its order; the four-parameter form takes the municipality's pupils by age.
    const QStringList listed = rows("SELECT OUTLINE FROM EKSTRAKT_GENERIC(null, null, null, "
                                    "'2026-12-01', 0, 0, '2009,2002')");
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0], header);
    EXPECT_TRUE(listed[1].startsWith("0106174148;William;Andersen;"));
    EXPECT_EQ(listed[2], oliver);
    const QString kommune = school.scalar("SELECT KOMMUNEID FROM TSKOLE WHERE ID = 1").toString();
    const QStringList nineYears = rows("SELECT CPRNUMRE_TIL_LOGNING FROM EKSTRAKT_GENERIC(" +
                                       kommune + ", 9, 9, '2026-12-01')");
    // Other demo rows may add pupils of that age: the demo's own come in class and name order.
    ASSERT_FALSE(nineYears.isEmpty());
    EXPECT_EQ(nineYears.first(), "");
    const qsizetype william = nineYears.indexOf("0106174148"),
                    oliver2 = nineYears.indexOf("0206174021"),
                    alexander = nineYears.indexOf("1212164077");
    EXPECT_TRUE(william > 0 && william < oliver2 && oliver2 < alexander)
        << nineYears.join(',').toStdString();
    EXPECT_FALSE(nineYears.contains("1403134038")); // 13 years

    school.exec("UPDATE TPERSON SET ADRESSE1 = 'Havnegade 7; 2. th', KALDENAVN = 'Olle \"O\"' "
                "WHERE ID = 2002");
    EXPECT_TRUE(rows("SELECT OUTLINE FROM EKSTRAKT_GENERIC_HENT_OUTLINE(2002, '2026-12-01', 1)")
                    .first()
                    .startsWith("0206174021;Oliver;Hansen;\"Olle \"\"O\"\"\";\"Havnegade 7; 2. "
                                "th\";;8830;"));
}

// The municipality's extract is one statement for all its pupils: each line is the one the
// single pupil's procedure gives, also for a second mother, a father relation to a deleted person,
// two fathers and no mother, and a value that must be quoted.
TEST_F(BrevfletSqlTest, GenericExtractOfTheMunicipalityGivesEachPupilsOwnLine)
{
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, DELETED) VALUES "
                "(99001, 'Anden', 'Mor', 0)");
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, DELETED) VALUES "
                "(99002, 'Slettet', 'Far', 1)");
    // After the pupil's own mother by relation, before its father: only the deleted one is
    // first of its kind.
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, UNIC_TYPE) "
                "VALUES (99001, 2002, 99001, 1)");
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, UNIC_TYPE) "
                "VALUES (-1, 2002, 99002, 2)");
    // William's mother gone; of two fathers the later entered is the first by relation.
    school.exec("UPDATE TPERSONRELATION SET DELETED = 1 WHERE HOVEDPERSONID = 2009 AND "
                "UNIC_TYPE = 1");
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, DELETED) VALUES "
                "(99003, 'Senere', 'Far', 0)");
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, DELETED) VALUES "
                "(99004, 'Foerste', 'Far', 0)");
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, UNIC_TYPE) "
                "VALUES (99010, 2009, 99003, 2)");
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, UNIC_TYPE) "
                "VALUES (99005, 2009, 99004, 2)");
    school.exec("UPDATE TPERSON SET ADRESSE1 = 'Havnegade 7; 2. th' WHERE ID = 2006");
    const QString kommune = school.scalar("SELECT KOMMUNEID FROM TSKOLE WHERE ID = 1").toString();
    const QStringList lines = rows("SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM EKSTRAKT_GENERIC(" +
                                   kommune + ", null, null, '2026-12-01')");
    ASSERT_GT(lines.size(), 3);
    QStringList cprs;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString cpr = lines[i].section('|', 1);
        cprs << cpr;
        const QString id =
            school.scalar("SELECT ID FROM TPERSON WHERE CPRNR = '" + cpr + "' AND DELETED = 0")
                .toString();
        EXPECT_EQ(rows("SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM "
                       "EKSTRAKT_GENERIC_HENT_OUTLINE(" +
                       id + ", '2026-12-01', 1)"),
                  QStringList{lines[i]});
    }
    const qsizetype oliver = cprs.indexOf("0206174021"), alexander = cprs.indexOf("1212164077"),
                    william = cprs.indexOf("0106174148");
    ASSERT_GE(oliver, 0);
    EXPECT_TRUE(lines[oliver + 1].endsWith(";Mette;Hansen;Lars;Hansen|0206174021"));
    ASSERT_GE(alexander, 0);
    EXPECT_TRUE(lines[alexander + 1].contains(";\"Havnegade 7; 2. th\";"));
    ASSERT_GE(william, 0);
    EXPECT_TRUE(lines[william + 1].endsWith(";;;Foerste;Far|0106174148"));
    EXPECT_EQ(cprs.removeDuplicates(), 0);
}

TEST_F(BrevfletSqlTest, RelationsWhoReceivePost)
{
    const auto relations = [&](const QString &args) {
        return rows("SELECT BARN_ID, PERSON_ID, RELATIONSTYPE FROM BREVFLET_RELATION(" + args +
                    ")");
    };
    const struct
    {
        QString args;
        QStringList rows;
    } cases[] = {
        {"'2002,2006', '', 0, 0, '2026-12-01'",
         {"2002|1001|Mor", "2002|1002|Far", "2006|1006|Far"}},
        {"'2006,2002', '', 0, 0, '2025-01-01'",
         {"2006|1007|Mor", "2006|1006|Far", "2002|1001|Mor", "2002|1002|Far"}},
        {"'2002', '', 1, 1, '2026-12-01'", {"2002|1001|Mor"}},
        {"'2002', '', 1, 2, '2026-12-01'", {"2002|1002|Far"}},
        // A parent left out is no longer one of two living with the pupil.
        {"'2002', '1002', 1, 1, '2026-12-01'", {"2002|1001|Mor"}},
        {"'2002', '1001', 1, 1, '2026-12-01'", {"2002|1002|Far"}},
        {"'2002,2006', '1001,1006', 0, 0, '2026-12-01'", {"2002|1002|Far"}},
        // The contact person of 2003 does not receive post.
        {"'2003', '', 0, 0, '2026-12-01'", {"2003|1003|Mor", "2003|1004|Far"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(relations(c.args), c.rows) << c.args.toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM BREVFLET_RELATION(2002, '', 0, 0)"), QStringList{"2"});

    EXPECT_EQ(rows("SELECT OUTLINE FROM BREVFLET_RELATION_FELTER"),
              QStringList{"cprnr;fornavn;efternavn;adresse1;adresse2;postnr;bynavn;relation;"
                          "elev_cprnr;elev_fornavn;elev_efternavn;elev_klasse;skolenavn"});
    EXPECT_EQ(rows("SELECT OUTLINE FROM BREVFLET_RELATION_OUTLINE('2006,2003', '1003', 0, 0, "
                   "'2026-12-01')"),
              (QStringList{"1705754019;Jens;Mortensen;Engvej 9;;8832;Fjordby Øst;Far;1212164077;"
                           "Alex;Mortensen;3.A;" +
                               skolenavn(),
                           "1411794039;Peter;O'Brien;Havnegade 7, 2. th;;8830;Fjordby;Far;"
                           "2209134058;Freja;O'Brien;7.B;" +
                               skolenavn()}));
}
