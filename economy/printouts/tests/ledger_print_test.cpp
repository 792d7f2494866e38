/*
 * Checks the trial balance from its dates to its figures. The first tests call TrialBalanceDates
 * and TrialBalanceParams without a database; the others run the statement of TrialBalanceSql on
 * the demo books. There the fixture sets the parameters by name, opens the data set and gathers
 * the rows by account number, and the balances are compared with sums read straight from the
 * postings.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "economy/core/kontoposter_params.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/printouts/ledger_print.h"

#include <gmock/gmock.h>
#include <QMap>

namespace {

TEST(TrialBalanceDates, ThePeriodLastYearAndThisYearToTheEndDate)
{
    // A fixed day keeps the result independent of the clock. With both dates in 2024, last year is
    // the whole of 2023 and this year starts on 1 January 2024. With no dates the years come from
    // this day, giving 2025 and 2026; with just a from date, its year is used.
    const QDate today(2026, 12, 18);
    const struct
    {
        QDate fra, til;
        QDate fraDato, tilDato, sidsteFra, sidsteTil, nuvStart;
    } cases[] = {
        {{2024, 3, 1},
         {2024, 5, 31},
         {2024, 3, 1},
         {2024, 5, 31},
         {2023, 1, 1},
         {2023, 12, 31},
         {2024, 1, 1}},
        {{}, {}, {}, {}, {2025, 1, 1}, {2025, 12, 31}, {2026, 1, 1}},
        {{2024, 3, 1}, {}, {2024, 3, 1}, {}, {2023, 1, 1}, {2023, 12, 31}, {2024, 1, 1}},
        {{}, {2024, 5, 31}, {}, {2024, 5, 31}, {2025, 1, 1}, {2023, 12, 31}, {2026, 1, 1}},
    };
    for (const auto &c : cases) {
        TKontospecParams p;
        p.FraDato = c.fra;
        p.TilDato = c.til;
        const TTrialBalanceDates d = TrialBalanceDates(p, today);
        const QString what = c.fra.toString(Qt::ISODate) + "/" + c.til.toString(Qt::ISODate);
        EXPECT_EQ(d.FraDato, c.fraDato) << what.toStdString();
        EXPECT_EQ(d.TilDato, c.tilDato) << what.toStdString();
        EXPECT_EQ(d.SidsteAarFraDato, c.sidsteFra) << what.toStdString();
        EXPECT_EQ(d.SidsteAarTilDato, c.sidsteTil) << what.toStdString();
        EXPECT_EQ(d.NuvAarStartDato, c.nuvStart) << what.toStdString();
    }
}

TEST(TrialBalanceSql, AnAccountTextThatIsNoNumberIsToldAsItself)
{
    TKontospecParams p;
    p.KontoErValgt = 1;
    // The text is turned into a number when the parameters are built, so the error comes before a
    // statement is run. The message repeats the text as typed.
    p.FraKonto = "12a";
    try {
        TrialBalanceParams(p, 1, QDate(2026, 1, 1));
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("Kontonummer skal være et tal: 12a"));
    }
}

// The trial balance's statement on the demo books, for this year's first half.
class TrialBalanceQueryTest : public economytest::EconomyTest
{
protected:
    // A column that the statement does not have is returned as "-", which sets it apart from a
    // column that is there but empty. The map is sorted by account number, so firstKey() is the
    // lowest account.
    QMap<int, QStringList> rows(const TKontospecParams &p, const QStringList &columns)
    {
        db::Transaction tr(&school.database(), db::Transaction::readParams);
        db::DataSet ds(&school.database(), &tr);
        ds.setSelectSQL(TrialBalanceSql(p));
        for (const auto &[name, value] : TrialBalanceParams(p, 1, QDate::currentDate()))
            ds.setParam(name, value);
        tr.start();
        ds.open();
        QMap<int, QStringList> out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList values;
            for (const QString &c : columns)
                values << (ds.fieldIndex(c) < 0 ? "-" : ds.fieldByName(c).asString());
            out.insert(ds.fieldByName("KONTONR").asInteger(), values);
        }
        tr.commit();
        return out;
    }

    QString postings(int kontonr, const QDate &fra, const QDate &til)
    {
        db::Transaction tr(&school.database(), db::Transaction::readParams);
        db::DataSet ds(&school.database(), &tr);
        // A second way to the same balance, which leaves out deleted postings and counts both end
        // dates. COALESCE makes an account without postings 0 instead of null, so the texts can be
        // compared.
        ds.setSelectSQL("SELECT COALESCE(SUM(P.BELOB), 0) AS S FROM TUVOFI_POSTERING P JOIN "
                        "TUVOFI_KONTO K ON K.ID = P.KONTO_ID WHERE K.KONTONR = :NR AND "
                        "K.REGNSKABS_ID = 1 AND P.DELETED = 0 AND P.DATO BETWEEN :FRA AND :TIL");
        ds.setParam("NR", kontonr);
        ds.setParam("FRA", fra);
        ds.setParam("TIL", til);
        tr.start();
        ds.open();
        const QString s = ds.fieldByName("S").asString();
        tr.commit();
        return s;
    }
};

TEST_F(TrialBalanceQueryTest, BudgetsOneAndThreeGiveThePeriodAndTheYearSumsAndNoOthers)
{
    const int year = QDate::currentDate().year();
    TKontospecParams p;
    p.DatoErValgt = 1;
    p.FraDato = QDate(year, 1, 1);
    p.TilDato = QDate(year, 6, 30);
    // The same budget is put in places 1 and 3, so columns for 2 and 4 must be missing. The first
    // place has no number in its column names, while the third ends in 3.
    p.BudgetId1 = 96001;
    p.BudgetId3 = 96001;
    const auto r =
        rows(p, {"SALDO", "SIDSTE_AAR_SALDO", "BUDGET_KONTO_PERIODE_SUM",
                 "BUDGET_KONTO_PERIODE_SUM2", "BUDGET_KONTO_AAR_SUM3", "BUDGET_KONTO_AAR_SUM4"});
    ASSERT_TRUE(r.contains(1010));
    // Skolepenge: six months of -20000 in the period, eleven in the year.
    EXPECT_EQ(r[1010][2], "-120000.00");
    EXPECT_EQ(r[1010][3], "-");
    EXPECT_EQ(r[1010][4], "-220000.00");
    EXPECT_EQ(r[1010][5], "-");
    EXPECT_EQ(r[1010][0], postings(1010, p.FraDato, p.TilDato));
    // The second balance covers the whole of last year, even though the chosen period is half a
    // year.
    EXPECT_EQ(r[1010][1], postings(1010, QDate(year - 1, 1, 1), QDate(year - 1, 12, 31)));
}

TEST_F(TrialBalanceQueryTest, AnAccountRangeWithOneEndIsOpenAtTheOther)
{
    TKontospecParams p;
    p.KontoErValgt = 1;
    // The spaces must be trimmed before the text is read as a number. The other end is not set, so
    // accounts from 5000 upwards are included.
    p.FraKonto = " 5000 ";
    const auto r = rows(p, {"KONTONR"});
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.firstKey(), 5000);
    EXPECT_FALSE(r.contains(1010));
}

} // namespace
