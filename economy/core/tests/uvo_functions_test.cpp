/*
 * Tests the economy helpers on values handed to them directly: padding, check digits, OCR lines,
 * dates, lists, SQL id lists, rounding, a timer, sum accounts and in-memory fields. Most tests run
 * a table of inputs and expected results through one function and print the input when a case
 * fails. Sum accounts are tested twice: first as a calculation on plain rows, then through a data
 * set on a small test database, where the results must stay in memory. Errors are compared by
 * type, or by their full text where users are to read it.
 */
#include "economy/core/uvo_functions.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/memtable/memtable.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <QTimer>
#include <stdexcept>

namespace {

std::string s(const QString &text)
{
    return text.toStdString();
}

// A call that throws nothing gives "(no error)", so a missing exception shows up as a readable
// difference. Only types derived from std::exception are caught; others end the test.
QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    return QStringLiteral("(no error)");
}

// The value is units divided by ten to the power of scale: decimal(1250, 2) is 12.50.
QVariant decimal(qint64 units, int scale)
{
    return QVariant::fromValue(db::Decimal(units, scale));
}

} // namespace

// Outer white space goes first, then zeros fill the left or surplus characters are cut there:
// "1234567" at width 5 gives "34567". A blank inside counts as a character, and a width of zero or
// less gives an empty string.
TEST(UvoFixedWidth, ZeroPadTrimsFillsOnTheLeftAndKeepsTheLastCharacters)
{
    const struct
    {
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {" 123 ", 5, "00123"}, {"1234567", 5, "34567"}, {"12345", 5, "12345"},
        {"\t7\r\n", 3, "007"}, {"1 2", 4, "01 2"},      {"", 4, "0000"},
        {"123", 0, ""},        {"123", -2, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoZeroPad(c.text, c.width), c.expected) << s(c.text) << " " << c.width;
    EXPECT_EQ(UvoZeros(6), "000000");
    EXPECT_EQ(UvoZeros(0), "");
}

// The number is padded as text, so the minus sign takes a place and can end up behind zeros or be
// cut off: -1234567890123 at width 6 gives "890123".
TEST(UvoFixedWidth, NumbersGoThroughZeroPadAndAMinusSignIsNoException)
{
    EXPECT_EQ(UvoZeroPadInt(-5, 4), "00-5");
    EXPECT_EQ(UvoZeroPadInt(42, 6), "000042");
    EXPECT_EQ(UvoZeroPadInt(1234567, 4), "4567");
    EXPECT_EQ(UvoZeroPadInt64(1234567890123LL, 15), "001234567890123");
    EXPECT_EQ(UvoZeroPadInt64(-1234567890123LL, 6), "890123");
    // Unlike UvoZeroPadInt, this one never shortens: nine digits at width 8 stay nine, so the
    // result can be wider than asked for.
    EXPECT_EQ(UvoIntToZeroStr(123456789, 8), "123456789");
    EXPECT_EQ(UvoIntToZeroStr(42, 5), "00042");
    EXPECT_EQ(UvoIntToZeroStr(-5, 4), "00-5");
}

TEST(UvoFixedWidth, ZeroPadRawKeepsTheBlanks)
{
    const struct
    {
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {" 12", 5, "00 12"},
        {"12 ", 5, "0012 "},
        {"123456789", 8, "23456789"},
        {"", 4, "0000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoZeroPadRaw(c.text, c.width), c.expected) << s(c.text);
}

// Text that is too long loses its end here, whereas zero padding cuts the front. Aligning left
// also drops leading blanks, so "  ab  " at width 4 becomes "ab  ". Its right-aligned result would
// be the same with or without trimming, so that case does not settle the point.
TEST(UvoFixedWidth, BlankPadAlignsAndAlwaysCutsToTheFirstCharacters)
{
    const struct
    {
        QString text;
        int width;
        bool left;
        QString expected;
    } cases[] = {
        {"abc", 5, true, "abc  "},     {"abc", 5, false, "  abc"},  {"abcdefg", 5, false, "abcde"},
        {"abcdefg", 5, true, "abcde"}, {"  ab  ", 4, true, "ab  "}, {"  ab  ", 4, false, "  ab"},
        {"abc", 0, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoBlankPad(c.text, c.width, c.left), c.expected)
            << s(c.text) << " " << c.width << " " << c.left;
    EXPECT_EQ(UvoBlanks(3), "   ");
}

// Doubling starts at the rightmost digit because the check digit is yet to be added after it. For
// "18", 8 doubles to 16, which counts as 1 + 6 = 7; with the 1 that makes 8, and 2 fills it up to
// 10, giving "182". Empty input sums to 0.
TEST(UvoCheckDigit, AppendsTheLuhnDigitWithTheRightmostDigitDoubled)
{
    const struct
    {
        QString digits;
        QString expected;
    } cases[] = {
        {"7992739871", "79927398713"},         {"18", "182"}, {"5", "59"}, {"0", "00"}, {"", "0"},
        {"12310000456700", "123100004567004"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoAddMod10CheckDigit(c.digits), c.expected) << s(c.digits);
}

TEST(UvoCheckDigit, RefusesAnythingButDigits)
{
    // The last text holds Arabic-Indic digits, which QChar::isDigit() accepts, so the check has to
    // be for 0 to 9 alone.
    for (const QString digits : {"12a4", "-5", "1 2", "١٢"})
        EXPECT_THROW(UvoAddMod10CheckDigit(digits), std::invalid_argument) << s(digits);
}

TEST(UvoOcrLine, BuildsTheCardType71LineOfAVoucher)
{
    // The payment id has 15 digits: 123, a 1, the voucher id padded to 00004567, 00, and the check
    // digit 4 over the 14 digits before it.
    const UvoBilagOcr ocr = UvoBuildBilagOcrLine(4567, 123, "12345678");
    EXPECT_EQ(ocr.BetalingsId, "123100004567004");
    EXPECT_EQ(ocr.KreditorNr, "12345678");
    EXPECT_EQ(ocr.OcrLine, "+71<123100004567004 +12345678<");

    // The largest id that fills the eight places; one more is refused in the next test. Zero is
    // accepted as well.
    EXPECT_EQ(UvoBuildBilagOcrLine(99999999, 123, "87654321").OcrLine,
              "+71<123199999999008 +87654321<");
    EXPECT_EQ(UvoBuildBilagOcrLine(0, 999, "87654321").BetalingsId, "999100000000001");
}

// Two rows are wrong in two ways to fix the order of the checks: Systemart before creditor number,
// creditor number before voucher id. The value -12 has three characters but is refused, so
// counting the characters of the text would not be enough.
TEST(UvoOcrLine, RefusesSettingsAndIdsThatDoNotFitInTheOrderTheyAreChecked)
{
    const QString systemart = "Forkert angivet Systemart under indstillinger";
    const QString kreditor = "Forkert angivet FI-Kreditornummer under indstillinger";
    const struct
    {
        int bilagsId;
        int systemart;
        QString kreditor;
        QString expected;
    } cases[] = {
        {1, 12, "12345678", systemart},
        {1, 1234, "12345678", systemart},
        {1, -12, "12345678", systemart},
        {1, 12, "1234567", systemart},
        {1, 123, "1234567", kreditor},
        {1, 123, "123456789", kreditor},
        {1, 123, "", kreditor},
        {100000000, 123, "123456789", kreditor},
        {100000000, 123, "12345678", "BilagsID er for stort til OCRLinjen"},
        {-1, 123, "12345678", "BilagsID er ugyldigt til OCRLinjen"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageOf([&] { UvoBuildBilagOcrLine(c.bilagsId, c.systemart, c.kreditor); }),
                  c.expected)
            << c.bilagsId << " " << c.systemart << " " << s(c.kreditor);
}

// A school year is named by the calendar year it starts in, so 31 July 2009 still belongs to 2008.
TEST(UvoDates, SchoolYearTurnsOnTheFirstOfAugust)
{
    const struct
    {
        QDate date;
        int expected;
    } cases[] = {
        {QDate(2009, 7, 31), 2008},
        {QDate(2009, 8, 1), 2009},
        {QDate(2009, 1, 1), 2008},
        {QDate(2009, 12, 31), 2009},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoSchoolYearOf(c.date), c.expected) << s(c.date.toString(Qt::ISODate));
}

TEST(UvoDates, DanishMonthNamesAndNoneOutsideOneToTwelve)
{
    const struct
    {
        int month;
        QString expected;
    } cases[] = {
        {1, "Januar"},    {3, "Marts"}, {5, "Maj"}, {6, "Juni"},
        {12, "December"}, {0, ""},      {13, ""},   {-1, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UvoMonthName(c.month), c.expected) << c.month;
        EXPECT_EQ(UvoDanishMonthName(c.month), c.expected) << c.month;
    }
    EXPECT_EQ(UvoMonthNameOfDate(QDate(2024, 10, 15)), "Oktober");
    // An invalid QDate has month 0, which falls outside 1 to 12 and so gives an empty name.
    EXPECT_EQ(UvoMonthNameOfDate(QDate()), "");
}

// Parts count from 1, and index 0 acts as 1. Parts followed by a separator are trimmed, but the
// last is returned as it stands, also for an index beyond the end: "a; b ; c " gives " c " for
// both 3 and 9. A closing separator makes the last part empty.
TEST(UvoText, GetTokenTrimsInnerPartsAndGivesTheLastPartBeyondTheEnd)
{
    const struct
    {
        QString text;
        int index;
        QString expected;
    } cases[] = {
        {"a; b ;c", 1, "a"}, {"a; b ;c", 2, "b"},     {"a; b ;c", 3, "c"},
        {"a; b ;c", 5, "c"}, {"a; b ; c ", 3, " c "}, {"a; b ; c ", 9, " c "},
        {" a ;b", 1, "a"},   {" a ;b", 0, "a"},       {"a;", 2, ""},
        {"", 1, ""},         {"solo ", 1, "solo "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoGetToken(c.text, c.index, u';'), c.expected) << s(c.text) << " " << c.index;
}

// Items are trimmed, empty ones dropped and case ignored when comparing, yet what remains keeps
// its own spelling. Sorting is by text and not by number, so 10 and 100 come before 9.
TEST(UvoText, CommaListDifferenceGivesTheMissingItemsSorted)
{
    const struct
    {
        QString a;
        QString b;
        QString expected;
    } cases[] = {
        {"3,1,2", "2", "1, 3"}, {"b, A, c", "a", "b, c"},       {"Ole,ole", "OLE", ""},
        {"x", "x", ""},         {"10,9,100", "", "10, 100, 9"}, {"", "1", ""},
        {"4, ,5,", "5", "4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoCommaListDifference(c.a, c.b), c.expected) << s(c.a) << " / " << s(c.b);
}

TEST(UvoText, LastPosIsOneBased)
{
    EXPECT_EQ(UvoLastPos("a", "banana"), 6);
    // The last "an" starts at the fourth character. Counting from 1 leaves 0 free to mean not
    // found, which an empty search text gives too.
    EXPECT_EQ(UvoLastPos("an", "banana"), 4);
    EXPECT_EQ(UvoLastPos("x", "banana"), 0);
    EXPECT_EQ(UvoLastPos("", "banana"), 0);
}

// The outer parentheses keep the OR parts together when the clause is joined to others by AND. A
// full last chunk must not start an empty one ("1,2" in twos), and a chunk size of 0 means no
// splitting. Ids are written anew as numbers, so 0012 becomes 12.
TEST(UvoInClause, JoinsChunksOfIdsByOr)
{
    const QString crlf = "\r\n";
    const struct
    {
        QString list;
        int chunk;
        QString expected;
    } cases[] = {
        {"5", 1000, " ( ID IN (5) ) "},
        {"1, 2,3", 2, " ( ID IN (1,2)" + crlf + " OR ID IN (3) ) "},
        {" 7 ,8 ", 1, " ( ID IN (7)" + crlf + " OR ID IN (8) ) "},
        {"1,2", 2, " ( ID IN (1,2) ) "},
        {"1,2,3", 0, " ( ID IN (1,2,3) ) "},
        {"-4,0012", 1000, " ( ID IN (-4,12) ) "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoBuildInClause("ID", c.list, c.chunk), c.expected) << s(c.list);
}

TEST(UvoInClause, ThousandIdsPerListAsTheDatabaseAllows)
{
    QStringList ids;
    for (int id = 1; id <= 2500; ++id)
        ids << QString::number(id);
    const QString clause = UvoBuildInClause("L.ID", ids.join(','), 1000);

    // Splitting at the joining text leaves the opening parenthesis with the first run and the
    // closing one with the last. 2500 ids make runs of 1000, 1000 and 500, and 500 ids have 499
    // commas.
    const QStringList runs = clause.split("\r\n OR ");
    ASSERT_EQ(runs.size(), 3);
    EXPECT_TRUE(runs[0].startsWith(" ( L.ID IN (1,2,"));
    EXPECT_TRUE(runs[0].endsWith(",1000)"));
    EXPECT_TRUE(runs[1].startsWith("L.ID IN (1001,"));
    EXPECT_TRUE(runs[1].endsWith(",2000)"));
    EXPECT_TRUE(runs[2].startsWith("L.ID IN (2001,"));
    EXPECT_TRUE(runs[2].endsWith(",2500) ) "));
    EXPECT_EQ(runs[2].count(','), 499);
}

// An empty IN () is no valid SQL, so a condition that is false for every row takes its place.
TEST(UvoInClause, AnEmptyListMatchesNoRowInsteadOfBreakingTheStatement)
{
    EXPECT_EQ(UvoBuildInClause("ID", "", 1000), " ( 1 = 0 ) ");
    EXPECT_EQ(UvoBuildInClause("ID", "  ", 1000), " ( 1 = 0 ) ");
}

// The ids become part of the statement's text, so one bad item refuses the whole list. Empty items
// count as bad, unlike a wholly empty list, and the twenty-digit number is beyond 64 bits.
TEST(UvoInClause, RefusesWhatIsNoWholeNumberBeforeItReachesTheStatement)
{
    for (const QString list : {"1,2 OR 1=1", "1);DELETE FROM TUVOFI_POSTERING;--", "1;2", "1,,2",
                               "1,2,", "abc", "1.5", "1 2", "99999999999999999999"})
        EXPECT_THROW(UvoBuildInClause("ID", list, 1000), std::invalid_argument) << s(list);
    // The message quotes just the offending item, trimmed, so it can be found in a long list.
    EXPECT_EQ(messageOf([] { UvoBuildInClause("ID", "1, 2 OR 1=1", 1000); }),
              "Listen indeholder et ugyldigt id: \"2 OR 1=1\". Et id skal være et heltal.");
}

// A half goes to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. A
// null on either side or a whole of zero gives 0 and avoids the division, while text that is no
// number throws.
TEST(UvoNumbers, PercentOfRoundsHalvesToEvenAndIsZeroForNoWhole)
{
    const struct
    {
        QVariant part;
        QVariant whole;
        int expected;
    } cases[] = {
        {1, 3, 33},
        {2, 3, 67},
        {5, 0, 0},
        {5, QVariant(), 0},
        {QVariant(), 5, 0},
        {1, 8, 12}, // 12.5
        {3, 8, 38}, // 37.5
        {-1, 8, -12},
        {decimal(125, 2), 10, 12}, // 1.25 of 10
        {decimal(-30000, 2), decimal(20000, 2), -150},
        {decimal(1, 4), decimal(8, 4), 12}, // 0.0001 of 0.0008
        {1.0 / 8, 1.0, 12},
        {0.375, 1.0, 38},
        {"1", "4", 25},
        {decimal(5, 1), 0.0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoPercentOf(c.part, c.whole), c.expected)
            << s(c.part.toString()) << " / " << s(c.whole.toString());
    EXPECT_THROW(UvoPercentOf("et", 4), std::invalid_argument);
}

// The default 7 replaces null and nothing else. Unreadable text and a number too big for int throw
// different types, so neither can pass as a value.
TEST(UvoNumbers, NullToIntRoundsHalvesToEven)
{
    const struct
    {
        QVariant value;
        int expected;
    } cases[] = {
        {QVariant(), 7},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {2.6, 3},
        {decimal(250, 2), 2},
        {decimal(251, 2), 3},
        {decimal(-350, 2), -4},
        {"12", 12},
        {42, 42},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoNullToInt(c.value, 7), c.expected) << s(c.value.toString());
    EXPECT_THROW(UvoNullToInt("tolv", 0), std::invalid_argument);
    EXPECT_THROW(UvoNullToInt(1e12, 0), std::range_error);
}

TEST(UvoNumbers, NullToStrAndNullToCurrUseTheDefaultOnlyForNull)
{
    EXPECT_EQ(UvoNullToStr(QVariant(), "-"), "-");
    EXPECT_EQ(UvoNullToStr(5, "-"), "5");
    EXPECT_EQ(UvoNullToStr("abc", "-"), "abc");
    EXPECT_EQ(UvoNullToStr(decimal(1250, 2), "-"), "12.50");

    // A fallback of -0.0001 cannot be confused with zero. The results have four decimals: 12.50
    // becomes 125000 units, and 1.23456 is rounded to 1.2346.
    const db::Decimal fallback(-1, 4);
    EXPECT_EQ(UvoNullToCurr(QVariant(), fallback), fallback);
    EXPECT_EQ(UvoNullToCurr(decimal(1250, 2), fallback), db::Decimal(125000, 4));
    EXPECT_EQ(UvoNullToCurr(3, fallback), db::Decimal(30000, 4));
    EXPECT_EQ(UvoNullToCurr(1.23456, fallback), db::Decimal(12346, 4));
    EXPECT_EQ(UvoNullToCurr("0.5", fallback), db::Decimal(5000, 4));
}

// The net amount is the gross times 100 divided by 100 plus the rate: 9.99 at 25 % is 7.992, so
// 7.99. Comparing the texts also checks that the result has two decimals, even when the amount
// came with four.
TEST(UvoNumbers, AmountExclVatInWholeOreHalvesAwayFromZero)
{
    const struct
    {
        int vat;
        db::Decimal amount;
        db::Decimal net;
    } cases[] = {
        {25, db::Decimal(12500, 2), db::Decimal(10000, 2)},
        {25, db::Decimal(1, 2), db::Decimal(1, 2)}, // 0,008 rounds up to 0,01
        {25, db::Decimal(-1, 2), db::Decimal(-1, 2)},
        {25, db::Decimal(-25000, 2), db::Decimal(-20000, 2)},
        {25, db::Decimal(10, 2), db::Decimal(8, 2)},
        {25, db::Decimal(1250625, 4), db::Decimal(10005, 2)}, // 100,05 exactly from 4 decimals
        {0, db::Decimal(5000, 2), db::Decimal(5000, 2)},
        {25, db::Decimal(999, 2), db::Decimal(799, 2)}, // 7,992
        {3, db::Decimal(100, 2), db::Decimal(97, 2)},   // 0,9708..
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoAmountExclVat(c.vat, c.amount).toString(), c.net.toString())
            << c.amount.toString().toStdString() << " at " << c.vat << " %";
    // A rate of -100 would make the divisor zero.
    EXPECT_THROW(UvoAmountExclVat(-100, db::Decimal(1000, 2)), std::invalid_argument);
}

TEST(UvoNumbers, PaymentStatusCodeIsStatusPlusOneForZeroToFour)
{
    const struct
    {
        int status;
        int expected;
    } cases[] = {
        {-1, 0}, {0, 1}, {1, 2}, {4, 5}, {5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UvoPaymentStatusCode(c.status), c.expected) << c.status;
}

TEST(UvoTimer, RestartRunsAStoppedTimerAgainWithItsWholeInterval)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(60000);
    UvoRestartTimer(timer);
    EXPECT_TRUE(timer.isActive());
    // The margin of one second allows for time passing between the start and this check.
    EXPECT_GT(timer.remainingTime(), 59000);

    timer.stop();
    UvoRestartTimer(timer);
    EXPECT_TRUE(timer.isActive());
}

// Amounts are rounded to hundredths row by row before adding: 10.00 + 5.01 + 2.50 gives 1751 for
// account 1900. Three times 0.004, 0.004 and 0.006 therefore make 1, not 0.014. Other sum accounts
// inside a range are left out, or amounts would count twice.
TEST(UvoSumAccounts, SumAccountsTotalThePlainAccountsOfTheirRange)
{
    const QList<UvoKontoRaekke> rows = {
        {1000, 0, 0, 10.004},
        {1010, 0, 0, decimal(5005, 3)}, // 5.005 rounds to 5.01
        {1020, 0, 0, decimal(250, 2)},
        {1900, 1000, 1020, decimal(0, 2)},
        {1950, 1000, 1010, QVariant()},
        {1960, 0, 1010, QVariant()},         // a range with only its end
        {1990, 1900, 1960, decimal(999, 2)}, // only sum accounts in range
        {2000, 0, 0, decimal(-1751, 2)},
        {2010, 0, 0, QVariant()},
        {2900, 1000, 2010, decimal(777, 2)}, // totals 0
        {3000, 0, 0, 0.004},
        {3001, 0, 0, 0.004},
        {3002, 0, 0, 0.006},
        {3900, 3000, 3001, QVariant()}, // 0.008 in all, but each rounds to 0
        {3910, 3000, 3002, QVariant()},
        {4900, 5000, 4000, QVariant()}, // an empty range
    };
    const QList<std::optional<qint64>> totals = UvoSumAccountTotals(rows);
    ASSERT_EQ(totals.size(), rows.size());
    // No value means that the row's balance is to be left alone. That holds for plain accounts,
    // for ranges without plain accounts and for a total of zero, as in 2900, where 17.51 and
    // -17.51 cancel out.
    const QList<std::optional<qint64>> expected = {
        {}, {}, {}, 1751, 1501, 1501, {}, {}, {}, {}, {}, {}, {}, {}, 1, {},
    };
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(totals[i], expected[i]) << rows[i].Kontonr;
}

namespace {

// A chart of accounts read into a data set that, as the trial balance's, edits in memory only.
class SumAccountsDataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base.exec("CREATE TABLE TKONTOTEST (ID INTEGER NOT NULL PRIMARY KEY, KONTONR VARCHAR(10), "
                  "FRA_KONTONR INTEGER, TIL_KONTONR INTEGER, SALDO NUMERIC(18,2))");
        base.exec("INSERT INTO TKONTOTEST VALUES (1, '1000', 0, 0, 100.10)");
        base.exec("INSERT INTO TKONTOTEST VALUES (2, '1010', 0, 0, -0.15)");
        base.exec("INSERT INTO TKONTOTEST VALUES (3, '1099', 1000, 1010, NULL)");
        base.exec("INSERT INTO TKONTOTEST VALUES (4, '2000', 0, 0, 5.00)");
        base.exec("INSERT INTO TKONTOTEST VALUES (5, '2099', 1500, 1999, 12.34)");
        base.exec("INSERT INTO TKONTOTEST VALUES (6, '9999', 1000, 9000, NULL)");
        // Posting an edit runs an update whose condition 1 = 2 matches no row, so new balances
        // live in the data set while TKONTOTEST keeps its own.
        ds.setUpdateTransaction(&write);
        ds.setSelectSQL("SELECT ID, KONTONR, FRA_KONTONR, TIL_KONTONR, SALDO FROM TKONTOTEST "
                        "ORDER BY KONTONR");
        ds.setUpdateSQL("UPDATE TDUMMY SET ID = :SALDO WHERE 1 = 2");
    }

    // Moves the data set to the row asked for, so a check of the current row has to come before
    // the first call.
    QString saldoOf(int id)
    {
        if (!ds.locate("ID", id))
            return "missing";
        return UvoNullToStr(ds.fieldByName("SALDO").variant(), "null");
    }

    // Members are built in this order and destroyed in reverse, so the data set goes before its
    // transactions and the database goes last.
    tests::TestDatabase base;
    db::Transaction read{base.database(), db::Transaction::readParams};
    db::Transaction write{base.database(), db::Transaction::writeParams};
    db::DataSet ds{&base.database(), &read};
};

} // namespace

TEST_F(SumAccountsDataSetTest, FillsTheSumAccountsInMemoryAndKeepsTheCurrentRow)
{
    ds.open();
    ASSERT_TRUE(ds.locate("ID", 4));
    UvoCalcSumAccounts(ds, "SALDO");
    // Account 2000 was current before the calculation, which has to visit other rows and come
    // back.
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4);

    EXPECT_EQ(saldoOf(3), "99.95");
    EXPECT_EQ(saldoOf(5), "12.34"); // its range totals 0
    // 100.10 - 0.15 + 5.00; the sum accounts 1099 and 2099 lie in the range too but add nothing.
    EXPECT_EQ(saldoOf(6), "104.95");
    EXPECT_EQ(saldoOf(1), "100.10");
    EXPECT_EQ(base.scalar("SELECT SALDO FROM TKONTOTEST WHERE ID = 3").isNull(), true);
}

TEST_F(SumAccountsDataSetTest, AFailureNamesTheSumAccountsAndItsCause)
{
    base.exec("UPDATE TKONTOTEST SET KONTONR = '10A0' WHERE ID = 1");
    ds.open();
    EXPECT_EQ(messageOf([&] { UvoCalcSumAccounts(ds, "SALDO"); }),
              "Fejl ved dan sum poster \r\n\r\n\"10A0\" er ikke et tal.");
    // The bad account number is still in the data, yet the missing field is what gets reported, so
    // the field is checked first.
    EXPECT_EQ(messageOf([&] { UvoCalcSumAccounts(ds, "BELOB"); }),
              "Fejl ved dan sum poster \r\n\r\nFeltet BELOB findes ikke.");
    // Neither failed run left a total behind in the sum account.
    EXPECT_EQ(saldoOf(3), "null");
}

// The calls with an empty name and with a null table must return quietly, leaving just the two
// real fields, in the order they were added.
TEST(UvoMemData, AddMemDataFieldDefAddsTheFieldAndIgnoresAMissingTableOrName)
{
    memtable::MemTable table;
    UvoAddMemDataFieldDef(&table, "BELOB", memtable::FieldType::Decimal, 0);
    UvoAddMemDataFieldDef(&table, "TEKST", memtable::FieldType::String, 255);
    UvoAddMemDataFieldDef(&table, "", memtable::FieldType::String, 10);
    UvoAddMemDataFieldDef(nullptr, "X", memtable::FieldType::String, 10);
    EXPECT_EQ(table.fieldNames(), QStringList({"BELOB", "TEKST"}));
}
