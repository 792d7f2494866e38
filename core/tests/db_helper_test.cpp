/*
 * Tests the helper functions that need no database: building IN clauses, the self-keyed code,
 * powers, dates and school years, quoting, splitting lines, grid sort orders and deleting folders.
 * Most tests walk a table of inputs and expected results and print the input when a case fails, so
 * a new edge case is one more table entry.
 */
#include "core/db/db_helper.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace {

QStringList numbers(int count)
{
    QStringList values;
    for (int n = 1; n <= count; ++n)
        values << QString::number(n);
    return values;
}

// The sizes of the IN lists of a clause, in order.
QList<qsizetype> listSizes(const QString &clause)
{
    QList<qsizetype> sizes;
    // Captures what stands between the brackets of each list. A value containing a closing bracket
    // would end the match early, so this suits only plain numbers.
    const QRegularExpression list(QStringLiteral(R"(S\.ID IN \(([^)]*)\))"));
    for (auto it = list.globalMatch(clause); it.hasNext();)
        sizes << it.next().captured(1).split(u',').size();
    return sizes;
}

// ASSERT_TRUE returns from this helper alone, so the calling test runs on after a failure here.
void writeFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(BuildInClause, SmallListsAndEmpty)
{
    EXPECT_EQ(TDBHelper::BuildInClause("S.ID", {"1", "2", "3"}), "(S.ID IN (1,2,3))");
    EXPECT_EQ(TDBHelper::BuildInClause("S.ID", {"7"}), "(S.ID IN (7))");
    // An empty list gives empty text, not a condition that is false, so the caller has to decide
    // what no values should mean.
    EXPECT_EQ(TDBHelper::BuildInClause("S.ID", {}), "");
    EXPECT_EQ(TDBHelper::BuildInClause("P.NAVN", {"'O''Brien'", "'Hansen'"}),
              "(P.NAVN IN ('O''Brien','Hansen'))");
}

TEST(BuildInClause, SplitsLongListsWithinTheDatabaseLimit)
{
    // The first list takes up to 1499 values and the second up to 1498. So 1500 values split into
    // 1499 and 1, and 2998 need a third list for the last one.
    const struct
    {
        int count;
        QList<qsizetype> sizes;
    } cases[] = {
        {1498, {1498}},       {1499, {1499}},          {1500, {1499, 1}},
        {2997, {1499, 1498}}, {2998, {1499, 1498, 1}},
    };
    for (const auto &c : cases) {
        const QString clause = TDBHelper::BuildInClause("S.ID", numbers(c.count));
        EXPECT_EQ(listSizes(clause), c.sizes) << c.count;
        EXPECT_TRUE(clause.startsWith("(S.ID IN (1,2,")) << c.count;
        // One pair of brackets surrounds all the lists joined by OR, so the clause can be combined
        // with AND without changing its meaning.
        EXPECT_TRUE(clause.endsWith(QString::number(c.count) + "))")) << c.count;
    }
    EXPECT_TRUE(
        TDBHelper::BuildInClause("S.ID", numbers(1500)).endsWith(",1499) OR S.ID IN (1500))"));
}

TEST(BuildInClause, RefusesValuesThatCouldChangeTheStatement)
{
    // What passes is a plain number or a complete quoted text whose inner quotes are doubled. The
    // bad value stands second, so checking the first one is not enough.
    for (const char *bad :
         {"1) OR (1=1", "'a' OR 'b'='b'", "'unclosed", "'it's'", "", "1;2", "abc"}) {
        EXPECT_THROW(TDBHelper::BuildInClause("S.ID", {"1", bad}), std::invalid_argument) << bad;
    }
}

TEST(SelfKeyedRc4, KnownCodes)
{
    // Expected values computed independently from the definition (RC4, SHA-1 key, Base64).
    const struct
    {
        // The code has as many bytes as the Latin-1 text before Base64: the ten letters of the
        // last word give 16 characters, where their 13 UTF-8 bytes would give 20.
        QString text;
        const char *code;
    } cases[] = {
        {"Kodeord1", "PvX6gTL9uKU="},
        {"a", "fA=="},
        {"Sommer2024!", "MkzhdzXy7wk8y1c="},
        {QString::fromUtf8("blåbærgrød"), "lJduaG6yAuugXw=="}, // Latin-1 bytes, not UTF-8
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SelfKeyedRc4(c.text), c.code) << c.text.toStdString();
    // The key comes from the text itself and nothing random is added, so equal texts give equal
    // codes.
    EXPECT_EQ(SelfKeyedRc4("Kodeord1"), SelfKeyedRc4("Kodeord1"));
}

TEST(IntegerPower, Cases)
{
    // A negative exponent gives 1, just like 0. The largest case, 1000000000, still fits in an
    // int; one more factor of 10 would not.
    const struct
    {
        int base;
        int exponent;
        int expected;
    } cases[] = {
        {10, 0, 1}, {10, -2, 1}, {2, 10, 1024}, {10, 9, 1000000000}, {-3, 3, -27}, {0, 5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntegerPower(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
}

TEST(FormatDateText, Orders)
{
    const QDate date(2024, 3, 5);
    const struct
    {
        const char *order;
        const char *expected;
    } cases[] = {
        {"dmy", "05-03-2024"}, {"mdy", "03-05-2024"}, {"ymd", "2024-03-05"},
        {"ydm", "unchanged"},  {"", "unchanged"},
    };
    for (const auto &c : cases) {
        // An order that is not one of the three known ones leaves the text as it was, so the
        // caller's earlier value survives.
        QString text = "unchanged";
        FormatDateText(c.order, text, date);
        EXPECT_EQ(text, c.expected) << c.order;
    }
    QString text;
    FormatDateText("ymd", text, QDate(987, 12, 31));
    EXPECT_EQ(text, "0987-12-31");
}

TEST(Quotes, AddAndRemove)
{
    // AddQuotes looks at the first character only: 'a is left alone, while a' gets a quote at both
    // ends. RemoveQuotes needs a quote at each end and something between them, so a bare pair
    // stays.
    const struct
    {
        const char *text;
        const char *added;
        const char *removed;
    } cases[] = {
        {"'abc'", "'abc'", "abc"}, {"abc", "'abc'", "abc"}, {"''", "''", "''"}, {"'a'", "'a'", "a"},
        {"'a", "'a", "'a"},        {"a'", "'a''", "a'"},    {"", "''", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AddQuotes(c.text, u'\''), c.added) << c.text;
        EXPECT_EQ(RemoveQuotes(c.text, u'\''), c.removed) << c.text;
    }
}

TEST(SchoolYear, Boundaries)
{
    // The year changes on 1 August and is named after the calendar year it starts in: 31 July 2024
    // is still 2023.
    const struct
    {
        QDate date;
        int year;
    } cases[] = {
        {QDate(2024, 7, 31), 2023},  {QDate(2024, 8, 1), 2024},  {QDate(2024, 1, 1), 2023},
        {QDate(2024, 12, 31), 2024}, {QDate(2000, 2, 29), 1999},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SchoolYearOf(c.date), c.year) << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(SchoolYearStartDate(2023), QDate(2023, 8, 1));
    EXPECT_EQ(SchoolYearEndDate(2023), QDate(2024, 7, 31));
    EXPECT_EQ(SchoolYearOf(SchoolYearStartDate(2023)), 2023);
    EXPECT_EQ(SchoolYearOf(SchoolYearEndDate(2023)), 2023);
}

TEST(SplitQuotedLine, Lines)
{
    // A delimiter closes a field but does not open another at the end of the line, so "a;" has one
    // field. Quotes must enclose a whole field; one that opens later, stays open or is followed by
    // more text fails the line.
    const struct
    {
        const char *line;
        bool ok;
        QStringList fields;
    } cases[] = {
        {"a;b", true, {"a", "b"}},
        {"a;", true, {"a"}},
        {"", true, {}},
        {";", true, {""}},
        {";;a", true, {"", "", "a"}},
        {"a;;b", true, {"a", "", "b"}},
        {"\"a\";b", true, {"a", "b"}},
        {"\"a;b\";c", true, {"a;b", "c"}},
        {"\"\";x", true, {"", "x"}},
        {"a;\"b c\"", true, {"a", "b c"}},
        {"a;\"b\";", true, {"a", "b"}},
        {"a\"b;c", false, {}},
        {"\"abc", false, {}},
        {"\"", false, {}},
        {"\"a\"b", false, {}},
        {"\"a\"\"b\"", false, {}}, // a doubled quote is not an escape
    };
    for (const auto &c : cases) {
        // Filled beforehand to show that a successful split replaces the old content. After a
        // failure the content is not checked, so callers should not use it.
        QStringList fields{"left over"};
        EXPECT_EQ(SplitQuotedLine(c.line, fields, u';', u'"'), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(fields, c.fields) << c.line;
        }
    }
}

TEST(GetGridSortOrder, SortIndexMapAndDirection)
{
    // The number gives the place in the sort order, so efternavn comes first although it is listed
    // last. The flag becomes 1 or 0 after the colon when directions are asked for.
    const QList<GridSortColumn> columns = {
        {"FORNAVN", 1, false},
        {"KLASSE", 2, true},
        {"efternavn", 0, true},
    };
    // Pairs of field name and replacement, matched without regard to case. FORNAVN has no pair and
    // keeps its name.
    const QStringList fieldMap = {"EFTERNAVN", "P.EFTERNAVN", "KLASSE", "K.NAVN"};
    EXPECT_EQ(GetGridSortOrder(columns, fieldMap, false), "P.EFTERNAVN;FORNAVN;K.NAVN");
    EXPECT_EQ(GetGridSortOrder(columns, fieldMap, true), "P.EFTERNAVN:1;FORNAVN:0;K.NAVN:1");
    EXPECT_EQ(GetGridSortOrder(columns, {}, true), "efternavn:1;FORNAVN:0;KLASSE:1");
    // A name at an odd position is a target, not a field name; an unpaired last entry maps nothing.
    EXPECT_EQ(GetGridSortOrder({{"P.EFTERNAVN", 0, false}, {"FORNAVN", 1, false}},
                               {"EFTERNAVN", "P.EFTERNAVN", "FORNAVN"}, false),
              "P.EFTERNAVN;FORNAVN");
    EXPECT_EQ(GetGridSortOrder({}, fieldMap, true), "");
}

TEST(DeleteFolder, RemovesTheFolderWithItsContents)
{
    tests::TempDir temp;
    const QString folder = temp.file("job");
    ASSERT_TRUE(QDir().mkpath(folder + "/sub/deeper"));
    writeFile(folder + "/a.txt");
    writeFile(folder + "/sub/deeper/b.txt");

    EXPECT_TRUE(DeleteFolder(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(temp.path()));
}

TEST(DeleteFolder, FalseWithoutRaisingWhenThereIsNothingToDelete)
{
    tests::TempDir temp;
    writeFile(temp.file("file.txt"));
    EXPECT_FALSE(DeleteFolder(temp.file("missing")));
    EXPECT_FALSE(DeleteFolder(temp.file("file.txt")));
    EXPECT_TRUE(QFileInfo::exists(temp.file("file.txt")));
    // Qt takes an empty directory path to mean the current directory, so this must be turned away
    // before anything is deleted.
    EXPECT_FALSE(DeleteFolder(""));
    EXPECT_TRUE(QFileInfo::exists(QDir::currentPath()));
}

TEST(DeleteFolder, LeavesTheTargetOfALinkAlone)
{
    tests::TempDir temp;
    ASSERT_TRUE(QDir().mkpath(temp.file("target")));
    writeFile(temp.file("target/keep.txt"));
    ASSERT_TRUE(QFile::link(temp.file("target"), temp.file("link")));
    // Following the link would empty a folder outside the one named, so a link is refused and its
    // target keeps its file.
    EXPECT_FALSE(DeleteFolder(temp.file("link")));
    EXPECT_TRUE(QFileInfo::exists(temp.file("target/keep.txt")));
}
