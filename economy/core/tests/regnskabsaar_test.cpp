#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/tests/economy_fixture.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <QVariant>

// The year-end closing procedure, run as the client login on the demo's books. Up to 30 June of
// the demo year its operating accounts hold postings on 87101, 91002 and 91003; the blocked
// operating account 87102 has postings from August on.
namespace economytest {

namespace {

constexpr int Egenkapital = 90014;

class AarsopgoerelseTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
    }

    static QString call(int konto, const char *dato, int regnskab = 1)
    {
        return QStringLiteral("SELECT BOGF_GRP FROM SP_UVO_AARSOPGOERELSE(%1, 'Årsopgørelse', %2, "
                              "'%3')")
            .arg(konto)
            .arg(regnskab)
            .arg(QLatin1String(dato));
    }

    // The closing in one transaction of the client's attachment: the group, or -1 with the error.
    int close(const char *dato, QString *error = nullptr, int konto = Egenkapital)
    {
        QVariant grp;
        const QString fejl = tests::errorOfStatements(dm.pFIBDatabase, {call(konto, dato)}, &grp);
        if (error)
            *error = fejl;
        return fejl.isEmpty() ? grp.toInt() : -1;
    }

    QString text(const QString &sql) { return school.scalar(sql).toString(); }
    int number(const QString &sql) { return school.scalar(sql).toInt(); }

    int closingRows()
    {
        return number("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE AARSOPGOERELSE = 1");
    }
    int bilagSeries() { return number("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87004"); }

    // Operating accounts of set of books 1 whose live postings up to the date do not sum to 0.
    QString openOperatingAccounts(const char *dato)
    {
        return text(
            QStringLiteral("SELECT LIST(K.ID) FROM TUVOFI_KONTO K WHERE K.REGNSKABS_ID = 1 "
                           "AND K.KONTOTYPE_ID = 2 AND K.DELETED = 0 AND (SELECT SUM(P.BELOB) "
                           "FROM TUVOFI_POSTERING P WHERE P.KONTO_ID = K.ID AND P.DELETED = "
                           "0 AND P.DATO <= '%1') <> 0")
                .arg(QLatin1String(dato)));
    }
};

} // namespace

TEST_F(AarsopgoerelseTest, TheDemoYearBeforeIsClosedByTheProcedureAsOneVoucher)
{
    EXPECT_EQ(text("SELECT LIST(KONTO_ID || ':' || BELOB || ':' || BILAGSNR, ' ') FROM "
                   "(SELECT * FROM TUVOFI_POSTERING WHERE AARSOPGOERELSE = 1 ORDER BY KONTO_ID)"),
              "90014:-700.00:1 91003:700.00:1");
    EXPECT_EQ(openOperatingAccounts("2025-12-31"), "");
    EXPECT_EQ(bilagSeries(), 0) << "the demo's current year numbers its vouchers from 1";
}

TEST_F(AarsopgoerelseTest, AClosingIsOneVoucherThatSumsToZeroAndEmptiesTheOperatingAccounts)
{
    // A deleted posting and one of another set of books are not closed.
    school.exec("INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
                "SPAERRET, DELETED) VALUES (99100, 2, 1010, 'SFO-indtægter', 2, 0, 0)");
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, DATO, "
                "DELETED) VALUES (99101, 2, 99100, 555.00, 'S1', '2026-03-01', 0)");
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, DATO, "
                "DELETED) VALUES (99102, 1, 91002, 999.00, 'D1', '2026-03-01', 1)");

    const int before = closingRows();
    const int grp = close("2026-06-30");
    ASSERT_GT(grp, 0);

    const QString ofGroup = QStringLiteral(" FROM TUVOFI_POSTERING WHERE BOGF_GRP = %1").arg(grp);
    EXPECT_EQ(number("SELECT COUNT(*)" + ofGroup), closingRows() - before) << "one group";
    EXPECT_EQ(text("SELECT LIST(KONTO_ID || ':' || BELOB, ' ') FROM (SELECT * " + ofGroup +
                   " ORDER BY KONTO_ID)"),
              "87101:-2400.00 90014:-400.00 91002:3000.00 91003:-200.00");
    EXPECT_EQ(text("SELECT CAST(SUM(BELOB) AS VARCHAR(20))" + ofGroup), "0.00");
    EXPECT_EQ(text("SELECT COUNT(DISTINCT BILAGSNR) || ':' || MIN(BILAGSNR)" + ofGroup), "1:1");
    EXPECT_EQ(number("SELECT COUNT(*)" + ofGroup +
                     " AND (AARSOPGOERELSE <> 1 OR PARTNER_ID IS NOT NULL OR DATO <> '2026-06-30' "
                     "OR REGNSKABS_ID <> 1 OR TEKST <> 'Årsopgørelse')"),
              0);
    EXPECT_EQ(bilagSeries(), 1);
    EXPECT_EQ(openOperatingAccounts("2026-06-30"), "");
    EXPECT_EQ(
        text("SELECT CAST(SUM(BELOB) AS VARCHAR(20)) FROM TUVOFI_POSTERING WHERE KONTO_ID = 99100"),
        "555.00");
    EXPECT_EQ(text("SELECT DELETED FROM TUVOFI_POSTERING WHERE ID = 99102"), "1");

    // Again for the same date: nothing has come onto the operating accounts since.
    EXPECT_EQ(close("2026-06-30"), 0);
    EXPECT_EQ(bilagSeries(), 1);

    // A later posting is all a second closing moves.
    school.exec("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, BILAGSNR, DATO, "
                "DELETED) VALUES (99103, 1, 91002, 125.50, 'D2', '2026-06-01', 0)");
    const int again = close("2026-06-30");
    ASSERT_GT(again, grp);
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(KONTO_ID || ':' || BELOB || ':' || BILAGSNR, ' ') "
                                  "FROM (SELECT * FROM TUVOFI_POSTERING WHERE BOGF_GRP = %1 ORDER "
                                  "BY KONTO_ID)")
                       .arg(again)),
              "90014:125.50:2 91002:-125.50:2");
}

TEST_F(AarsopgoerelseTest, ARefusedClosingPostsNothingAndDrawsNoNumber)
{
    const struct
    {
        const char *setup;
        const char *dato;
        const char *message;
    } cases[] = {
        {"UPDATE TUVOFI_KONTO SET SPAERRET = 1 WHERE ID = 90014", "2026-06-30",
         "Årsopgørelses kontoen er spærret eller slettet."},
        {"UPDATE TUVOFI_KONTO SET DELETED = 1 WHERE ID = 90014", "2026-06-30",
         "Årsopgørelses kontoen er spærret eller slettet."},
        // The blocked operating account 87102 holds postings by the end of the year; the posting
        // procedure refuses it, and the whole closing goes with it.
        {nullptr, "2026-12-31", "Kontoen findes ikke eller er spærret."},
    };
    for (const auto &c : cases) {
        tests::TestDatabase fresh{local::SchemaKind::School, true};
        db::Database client;
        fresh.attach(client, local::clientLogin);
        if (c.setup)
            fresh.exec(QLatin1String(c.setup));
        const QString fejl = tests::errorOfStatements(client, {call(Egenkapital, c.dato)});
        EXPECT_TRUE(fejl.contains(QString::fromUtf8(c.message))) << fejl.toStdString();
        EXPECT_EQ(
            fresh.scalar("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE AARSOPGOERELSE = 1").toInt(),
            2)
            << c.dato;
        EXPECT_EQ(fresh.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87004").toInt(),
                  0);
    }
}

TEST_F(AarsopgoerelseTest, TwoConnectionsClosingAtOnceGiveOneClosing)
{
    db::Database other;
    school.attach(other, local::clientLogin);
    const int before = closingRows();

    db::Transaction first(dm.pFIBDatabase);
    db::Query q(dm.pFIBDatabase, first, call(Egenkapital, "2026-06-30"));
    q.execQuery();
    ASSERT_FALSE(q.eof());
    EXPECT_GT(q.field(0).asInteger(), 0);
    q.close();

    // The second finds the set of books locked while the first is open.
    EXPECT_FALSE(tests::errorOfStatements(other, {call(Egenkapital, "2026-06-30")}).isEmpty());
    first.commit();

    QVariant grp;
    EXPECT_EQ(tests::errorOfStatements(other, {call(Egenkapital, "2026-06-30")}, &grp), "");
    EXPECT_EQ(grp.toInt(), 0) << "nothing left to close";
    EXPECT_EQ(closingRows() - before, 4);
}

} // namespace economytest
