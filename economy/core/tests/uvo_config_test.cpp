/*
 * Tests the settings object TUvoConfig, its number series and weekly fees, and the reading of
 * single accounts with LoadKonto. open() loads the settings from the database and returns the
 * object, so rows are changed with SQL before it is called, and FreeOkonomiSystem() comes between
 * two loads in one test. The series tests compare the number handed out with the one left in the
 * table, which shows whether a draw was stored, rolled back or counted back.
 */
#include "economy/core/uvo_config.h"

#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/tests/economy_fixture.h"

#include <gtest/gtest.h>
#include <QDir>

using economytest::EconomyTest;

namespace {

class UvoConfigTest : public EconomyTest
{
protected:
    // The stored number is the last one drawn, not the next: BILAG gives "1" as its first number
    // and then stands at 1.
    int seriesNumber(int id)
    {
        return school
            .scalar(QStringLiteral("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = %1").arg(id))
            .toInt();
    }
};

} // namespace

TEST_F(UvoConfigTest, LoadReadsTheRowOfTheBooksAndTheAccountingYear)
{
    TUvoConfig &c = open();
    EXPECT_TRUE(c.UseVoucherNumbers);
    EXPECT_TRUE(c.PBS_BRUGER);
    EXPECT_FALSE(c.PBS_TOTAL);
    EXPECT_TRUE(c.VIS_MOMS);
    EXPECT_EQ(c.KMD_SYSTEMART, 123);
    EXPECT_EQ(c.SAMLEDEBITOR_KONTO_ID, 87101);
    EXPECT_EQ(c.FI_KREDITOR_IDENT, "87654321");
    // A decimal is written as units and scale, so 450 with 2 decimals is 4.50.
    EXPECT_EQ(c.PBSGEBYR_BELOEB, db::Decimal(450, 2));
    EXPECT_EQ(c.EANNR, "");
    EXPECT_EQ(c.KREDITOR_KLADDE_ID, 87213);
    EXPECT_EQ(c.PROLOEN_KLADDE_ID, 0) << "null reads as 0";
    EXPECT_EQ(c.START_REGNSKABSAAR, QDate(2026, 1, 1));
    EXPECT_EQ(c.SLUT_REGNSKABSAAR, QDate(2026, 12, 31));
    EXPECT_EQ(c.FORRIGE_SLUT_REGNSKABSAAR, QDate(2025, 12, 31));
    EXPECT_EQ(c.POSTERINGSDATO, QDate(2026, 12, 1));
    EXPECT_EQ(c.WeeklySchoolFee, db::Decimal(0, 4)) << "not a boarding school";
}

TEST_F(UvoConfigTest, AFlagIsTrueOnlyForOne)
{
    // 2 is used because an ordinary test for non-zero would take it as true, and null has to read
    // as false.
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET PBS_BRUGER = 2, VIS_MOMS = NULL, "
                "PBS_TOTAL = 1 WHERE ID = 87000");
    TUvoConfig &c = open();
    EXPECT_FALSE(c.PBS_BRUGER);
    EXPECT_FALSE(c.VIS_MOMS);
    EXPECT_TRUE(c.PBS_TOTAL);
}

TEST_F(UvoConfigTest, DefaultsAreWrittenBackOnlyWhereTheRowLacksThem)
{
    // The two settings treat missing values differently. Both 0 and null days are replaced by 365,
    // but only a null name is replaced by "%s"; an empty name counts as set and stays.
    const struct
    {
        const char *what;
        const char *update;
        int days;
        QString abTypeName;
        int storedDays;
        QString storedName;
    } cases[] = {
        {"0 days and a null name", "DEB_PERIODE_I_DAGE_U_POSTERING = 0, ABTYPE_DEFAULT_NAVN = NULL",
         365, "%s", 365, "%s"},
        {"null days and an empty name",
         "DEB_PERIODE_I_DAGE_U_POSTERING = NULL, ABTYPE_DEFAULT_NAVN = ''", 365, "", 365, ""},
        {"both set", "DEB_PERIODE_I_DAGE_U_POSTERING = 30, ABTYPE_DEFAULT_NAVN = 'Ab %s'", 30,
         "Ab %s", 30, "Ab %s"},
    };
    for (const auto &k : cases) {
        school.exec(QStringLiteral("UPDATE TUVOSYS_INDSTILLINGER SET ") + k.update +
                    " WHERE ID = 87000");
        TUvoConfig &c = open();
        EXPECT_EQ(c.DEB_PERIODE_I_DAGE_U_POSTERING, k.days) << k.what;
        EXPECT_EQ(c.ABTYPE_DEFAULT_NAVN, k.abTypeName) << k.what;
        EXPECT_EQ(school
                      .scalar("SELECT DEB_PERIODE_I_DAGE_U_POSTERING FROM "
                              "TUVOSYS_INDSTILLINGER WHERE ID = 87000")
                      .toInt(),
                  k.storedDays)
            << k.what;
        const QVariant name =
            school.scalar("SELECT ABTYPE_DEFAULT_NAVN FROM TUVOSYS_INDSTILLINGER WHERE ID = 87000");
        // Needed beside the comparison of texts, because a null also reads as an empty string and
        // the second case expects exactly that.
        EXPECT_FALSE(name.isNull()) << k.what;
        EXPECT_EQ(name.toString(), k.storedName) << k.what;
        // Lets the next round load the changed row anew.
        FreeOkonomiSystem();
    }
}

TEST_F(UvoConfigTest, WithoutARowTheDefaultsStayAndNothingIsWritten)
{
    // A row marked deleted counts as no row. The days are set to 0 because a loaded row would have
    // them replaced by 365, so the 0 left at the end proves that nothing was written.
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET DELETED = 1, DEB_PERIODE_I_DAGE_U_POSTERING = 0 "
                "WHERE ID = 87000");
    school.exec("UPDATE TUVOFI_REGNSKAB SET DELETED = 1");
    TUvoConfig &c = open();
    EXPECT_FALSE(c.UseVoucherNumbers);
    EXPECT_FALSE(c.PBS_BRUGER);
    EXPECT_EQ(c.DEB_PERIODE_I_DAGE_U_POSTERING, 0);
    EXPECT_FALSE(c.START_REGNSKABSAAR.isValid());
    EXPECT_EQ(school
                  .scalar("SELECT DEB_PERIODE_I_DAGE_U_POSTERING FROM TUVOSYS_INDSTILLINGER "
                          "WHERE ID = 87000")
                  .toInt(),
              0);
}

TEST_F(UvoConfigTest, ABoardingSchoolReadsTodaysWeeklyFee)
{
    const QDate today = QDate::currentDate();
    school.exec("DELETE FROM TUVOFI_SKLPENGE_UGEPRIS"); // the demo's prices
    // This price ended yesterday and the next one starts today with no end date, so exactly one of
    // them covers today whenever the test runs.
    school.exec(QStringLiteral("INSERT INTO TUVOFI_SKLPENGE_UGEPRIS (ID, REGNSKABS_ID, FRA_DATO, "
                               "TIL_DATO, UGE_PRIS, DELETED) VALUES (87500, 1, '%1', '%2', "
                               "1000.5, 0)")
                    .arg(today.addDays(-30).toString(Qt::ISODate),
                         today.addDays(-1).toString(Qt::ISODate)));
    school.exec(QStringLiteral("INSERT INTO TUVOFI_SKLPENGE_UGEPRIS (ID, REGNSKABS_ID, FRA_DATO, "
                               "TIL_DATO, UGE_PRIS, DELETED) VALUES (87501, 1, '%1', NULL, "
                               "1234.56, 0)")
                    .arg(today.toString(Qt::ISODate)));
    // 1234.56 with four decimals is 12345600 units. The school type is 3 here; with type 2 below
    // the fee stays 0 although the same price row exists.
    EXPECT_EQ(open(3).WeeklySchoolFee, db::Decimal(12345600, 4));
    FreeOkonomiSystem();
    EXPECT_EQ(open(2).WeeklySchoolFee, db::Decimal(0, 4));
}

TEST_F(UvoConfigTest, TheWeeklyFeeOfADateIsItsRowsPriceAndADatabaseErrorRaises)
{
    school.exec("DELETE FROM TUVOFI_SKLPENGE_UGEPRIS"); // the demo's prices
    school.exec("INSERT INTO TUVOFI_SKLPENGE_UGEPRIS (ID, REGNSKABS_ID, FRA_DATO, TIL_DATO, "
                "UGE_PRIS, DELETED) VALUES (87510, 1, '2026-08-01', '2026-12-31', 1500.25, 0)");
    school.exec("INSERT INTO TUVOFI_SKLPENGE_UGEPRIS (ID, REGNSKABS_ID, FRA_DATO, TIL_DATO, "
                "UGE_PRIS, DELETED) VALUES (87511, 1, '2027-01-01', NULL, 999, 1)");
    school.exec("INSERT INTO TUVOFI_SKLPENGE_UGEPRIS (ID, REGNSKABS_ID, FRA_DATO, TIL_DATO, "
                "UGE_PRIS, DELETED) VALUES (87512, 2, '2027-01-01', NULL, 888, 0)");
    TUvoConfig &c = open(3);
    // Both end dates belong to the period: 1 August and 31 December get 1500.25, or 15002500
    // units, and the day before the start gets 0.
    const struct
    {
        QDate date;
        db::Decimal fee;
    } cases[] = {
        {QDate(2026, 8, 1), db::Decimal(15002500, 4)},
        {QDate(2026, 12, 31), db::Decimal(15002500, 4)},
        {QDate(2026, 7, 31), db::Decimal(0, 4)},
        {QDate(2027, 2, 1), db::Decimal(0, 4)}, // a deleted row and a row of other books
    };
    for (const auto &k : cases)
        EXPECT_EQ(c.GetWeeklySchoolFee(k.date), k.fee)
            << k.date.toString(Qt::ISODate).toStdString();

    dm.pFIBDatabase.disconnect(); // the connection is gone
    // A lookup for a given date must not pass off a database error as a fee of 0, while the call
    // without a date swallows the same error and gives 0.
    EXPECT_THROW(c.GetWeeklySchoolFee(QDate(2026, 8, 1)), EDBException);
    EXPECT_EQ(c.GetWeeklySchoolFee(), db::Decimal(0, 4)) << "opening the economy still gives 0";
}

TEST_F(UvoConfigTest, SupportAndTestEnvironmentGiveWayToShowAsCustomer)
{
    TUvoConfig &c = open();
    c.SupportAccess = true;
    c.TestEnvironment = true;
    EXPECT_TRUE(c.IsSupportUser());
    EXPECT_TRUE(c.IsTestEnvironment());
    // The two flags set above are left as they are; only the answers change.
    c.ShowAsCustomer = true;
    EXPECT_FALSE(c.IsSupportUser());
    EXPECT_FALSE(c.IsTestEnvironment());
}

TEST_F(UvoConfigTest, FoldersEndInOneDelimiter)
{
    TUvoConfig &c = open();
    const QString sep = QDir::separator();
    // An empty path still gets its delimiter, so the result is the delimiter alone and not an
    // empty text.
    EXPECT_EQ(c.GetExportFolder(), sep) << "empty PATH_EKSPORT";
    c.PATH_EKSPORT = "/srv/eksport";
    EXPECT_EQ(c.GetExportFolder(), "/srv/eksport" + sep);
    // Already ends in a delimiter, so none is added.
    c.INDB_IMPORTMAPPE = "/srv/ind/";
    EXPECT_EQ(c.GetPaymentImportFolder(), "/srv/ind/");
    c.SetTemplateFolder("/srv/skabeloner");
    EXPECT_EQ(c.GetTemplateFolder(), "/srv/skabeloner" + sep);
    // The report folder is built on the template folder, so it follows the path set just above.
    EXPECT_EQ(c.GetReportTemplateFolder(), "/srv/skabeloner" + sep + "Økonomi" + sep);
}

TEST_F(UvoConfigTest, NextNumberAdvancesByIncAndFormats)
{
    TUvoConfig &c = open();
    // The cases build on each other and must run in this order. BILAG goes from 0 to 1 and then by
    // 5 to 6; FAKTURA gives 304 and its lower-case spelling then 305 from the same series. The
    // series' format is used only when asked for: "F000304" against "305".
    const struct
    {
        const char *kode;
        int inc;
        bool formatted;
        QString expected;
        int seriesId;
        int stored;
    } cases[] = {
        {"BILAG", 1, false, "1", 87004, 1},          {"BILAG", 5, false, "6", 87004, 6},
        {"FAKTURA", 1, true, "F000304", 87005, 304}, {"faktura", 1, false, "305", 87005, 305},
        {"VARE", 10, true, "110", 87007, 110},
    };
    for (const auto &k : cases) {
        QString number;
        c.NextNumber(k.kode, k.inc, number, 0, k.formatted);
        EXPECT_EQ(number, k.expected) << k.kode << " " << k.inc;
        EXPECT_EQ(seriesNumber(k.seriesId), k.stored) << k.kode;
    }
    EXPECT_EQ(seriesNumber(87009), 500) << "the hidden series of the same code is not drawn";
    QString byId;
    // The id decides here: the hidden series is drawn although its code is shared, going from 500
    // to 501 with its own format.
    c.NextSeriesNumber(87009, "BILAG", byId, 0, true);
    EXPECT_EQ(byId, "I501");
}

TEST_F(UvoConfigTest, ADrawInTheCallersTransactionIsGivenBackByItsRollback)
{
    TUvoConfig &c = open();
    {
        db::Transaction tr(&dm.pFIBDatabase);
        QString number;
        // With a transaction passed in, the draw becomes part of the caller's work, so a number is
        // not used up when that work is given up.
        c.NextNumber("KREDITOR", 1, number, 0, false, &tr);
        EXPECT_EQ(number, "50001");
        EXPECT_TRUE(tr.active()) << "the caller's transaction is neither committed nor ended";
        tr.rollback();
    }
    EXPECT_EQ(seriesNumber(87003), 50000);
    QString number;
    // The same number comes again, since the first draw was undone. Without a transaction from the
    // caller the draw is committed at once.
    c.NextNumber("KREDITOR", 1, number);
    EXPECT_EQ(number, "50001");
    EXPECT_EQ(seriesNumber(87003), 50001) << "committed by its own transaction";
}

TEST_F(UvoConfigTest, TheSeriesHandsOutItsNextNumberWhateverHoldsIt)
{
    // The series stands at 86010 and 86011 is a customer's number: passing numbers in use is the
    // customers' rule, not the series'.
    TUvoConfig &c = open();
    QString number;
    c.NextNumber("kunde", 1, number);
    EXPECT_EQ(number, "86011");
    EXPECT_EQ(seriesNumber(87001), 86011);
}

TEST_F(UvoConfigTest, AMissingSeriesStopsWithItsCode)
{
    TUvoConfig &c = open();
    // Filled in beforehand to show that a failed draw leaves the caller's text untouched.
    QString number = "uændret";
    EXPECT_EQ(economytest::messageOf([&] { c.NextNumber("UKENDT", 1, number); }),
              "System fejl. Manglende serienr. række for :UKENDT");
    EXPECT_EQ(number, "uændret");
    QString text;
    // With id 0 the series is looked up by its code, and the error is the same as for a draw.
    EXPECT_EQ(economytest::messageOf([&] { c.SeriesFormat(0, "UKENDT", text); }),
              "System fejl. Manglende serienr. række for :UKENDT");
}

TEST_F(UvoConfigTest, SeriesFormatAndCountBack)
{
    TUvoConfig &c = open();
    QString text;
    // Number 0 means no number to format, so the pattern itself is returned.
    c.SeriesFormat(0, "FAKTURA", text, nullptr, 0);
    EXPECT_EQ(text, "F%.6d") << "the raw format for number 0";
    // With an id the code may be empty. The pattern F%.6d fills 42 up to six digits.
    c.SeriesFormat(87005, "", text, nullptr, 42);
    EXPECT_EQ(text, "F000042");

    QString first, second;
    c.NextNumber("BILAG", 1, first);
    c.NextNumber("BILAG", 1, second);
    // A number can be given back only while it is the latest. The series stands at 2, so "1" is
    // refused and nothing changes, while "2" takes it back to 1. Otherwise a later draw would hand
    // out a number already in use.
    EXPECT_FALSE(c.CountBackSerialNumber(0, "BILAG", nullptr, first)) << "no longer the latest";
    EXPECT_EQ(seriesNumber(87004), 2);
    EXPECT_TRUE(c.CountBackSerialNumber(0, "BILAG", nullptr, second));
    EXPECT_EQ(seriesNumber(87004), 1);
}

TEST(UvoFormatSeriesNumber, FormatsAsTheSeriesWriteThem)
{
    // A precision fills up with zeros and a width with spaces, but neither cuts a longer number:
    // "%.3d" leaves 12345 whole. "%s" takes the number as well, "%%" gives one percent sign, and a
    // text without a known placeholder comes back unchanged.
    const struct
    {
        QString format;
        qint64 number;
        QString expected;
    } cases[] = {
        {"%d", 7, "7"},          {"F%.6d", 42, "F000042"},  {"%5d", 42, "   42"},
        {"%-5d|", 42, "42   |"}, {"100%%-%d", 3, "100%-3"}, {"%.3d", 12345, "12345"},
        {"Nr. %s", 9, "Nr. 9"},  {"ingen", 9, "ingen"},     {"%x", 9, "%x"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(UvoFormatSeriesNumber(k.format, k.number), k.expected) << k.format.toStdString();
}

TEST_F(UvoConfigTest, LoadKontoReadsALiveAccountOfTheBooks)
{
    // Needed although its result is not used: LoadKonto is given only an id and takes the books
    // from the open economy.
    open();
    const struct
    {
        int id;
        bool found;
        int kind;
        QString kontonr;
    } cases[] = {
        {87101, true, 0, "1010"}, {87104, true, 1, "5000"}, {87100, true, 2, "1000"},
        {87103, true, 3, "1099"}, {87105, false, 0, ""},    {99999, false, 0, ""},
    };
    for (const auto &k : cases) {
        const auto konto = LoadKonto(k.id);
        // An id that cannot be used gives a null pointer, not an empty account, so the fields are
        // read only after this check.
        ASSERT_EQ(konto != nullptr, k.found) << k.id;
        if (!konto)
            continue;
        EXPECT_TRUE(konto->Loaded);
        EXPECT_EQ(konto->Kind, k.kind) << k.id;
        EXPECT_EQ(konto->KONTONR, k.kontonr);
    }
    const auto sum = LoadKonto(87103);
    // A sum account covers a range that stops just below its own number: 1099 adds up 1000 to
    // 1098.
    EXPECT_EQ(sum->FRA_KONTONR, 1000);
    EXPECT_EQ(sum->TIL_KONTONR, 1098);
    EXPECT_EQ(sum->BESKRIVELSE, "Indtægter i alt");
    EXPECT_TRUE(LoadKonto(87102)->SPAERRET);
    EXPECT_EQ(LoadKonto(87101)->BUDGET, db::Decimal(25000000, 2));
    // The lower-case spelling matches none of the kinds 0 to 3 seen above and gives 4.
    EXPECT_EQ(TKonto::KindOf("drift"), 4) << "compared exactly";
}
