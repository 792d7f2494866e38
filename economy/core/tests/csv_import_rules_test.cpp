/*
 * Checks the rules of the CSV import as plain functions, with no database and no window. The tests
 * hold their inputs and expected results in tables or lists and compare with EXPECT, so one
 * failing row does not hide the rows after it. Bytes become lines, a line becomes fields, and
 * receiver rows pick fields by number; the refusals along that path are covered too.
 */
#include "economy/core/csv_import_rules.h"

#include <gtest/gtest.h>

namespace {

// Bars make blank entries visible in a failure message: {"a", ""} prints [a|]. An empty list and a
// list of one empty string both print [].
std::string show(const QStringList &list)
{
    return ("[" + list.join(QStringLiteral("|")) + "]").toStdString();
}

// Blanks around an unquoted field are trimmed, blanks inside quotes are kept. The flag tells ""
// (quoted, empty) from nothing at all, and text after a closing quote joins the field, so "ab" c
// gives ab c, still marked quoted.
TEST(CsvImportRules, SplitsALineAtTheDelimiterOnly)
{
    const struct
    {
        QString line;
        QChar delimiter;
        QStringList fields;
        QList<bool> quoted;
    } cases[] = {
        {"a;b;c", u';', {"a", "b", "c"}, {false, false, false}},
        // A header name with a blank in it is one name.
        {"Konto nr;Navn", u';', {"Konto nr", "Navn"}, {false, false}},
        {"  a ; b\t", u';', {"a", "b"}, {false, false}},
        {"\"x;y\";z", u';', {"x;y", "z"}, {true, false}},
        {"\"sagde \"\"hej\"\"\";2", u';', {"sagde \"hej\"", "2"}, {true, false}},
        {" \" inde \" ;ude", u';', {" inde ", "ude"}, {true, false}},
        {"a;;b;", u';', {"a", "", "b", ""}, {false, false, false, false}},
        {"", u';', {""}, {false}},
        {"\"\"", u';', {""}, {true}},
        // A quote that is never closed is an ordinary character.
        {"\"åben;b", u';', {"\"åben", "b"}, {false, false}},
        {"a\"b;c", u';', {"a\"b", "c"}, {false, false}},
        {"\"ab\" c;d", u';', {"ab c", "d"}, {true, false}},
        {"a\t\tb", u'\t', {"a", "", "b"}, {false, false, false}},
        {"1,\"2,5\",3", u',', {"1", "2,5", "3"}, {false, true, false}},
    };
    for (const auto &c : cases) {
        QList<bool> quoted;
        EXPECT_EQ(SplitCsvLine(c.line, c.delimiter, &quoted), c.fields) << c.line.toStdString();
        EXPECT_EQ(quoted, c.quoted) << c.line.toStdString();
    }
}

// Fields count from 1, so 0 is as empty as a number past the end. Quoted delimiters do not count:
// field 3 of a;"b;c";d is d.
TEST(CsvImportRules, AMissingFieldIsEmpty)
{
    const struct
    {
        QString line;
        int n;
        QString field;
    } cases[] = {
        {"a;b;c", 1, "a"}, {"a;b;c", 3, "c"},       {"a;b", 3, ""},
        {"a;b", 6, ""},    {"a;\"b;c\";d", 3, "d"}, {"a;b", 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetDelimitedField(c.line, c.n, u';'), c.field)
            << c.line.toStdString() << " " << c.n;
}

// A final line end closes the last line and adds none, so a\n\nb\n\n gives four lines, not five. A
// UTF-8 byte order mark must not end up in the first header name.
TEST(CsvImportRules, ReadsBytesIntoLines)
{
    const struct
    {
        QByteArray bytes;
        QStringList lines;
        bool windows1252;
    } cases[] = {
        {"", {}, false},
        {"a;b\nc;d\n", {"a;b", "c;d"}, false},
        {"a;b\r\nc;d", {"a;b", "c;d"}, false},
        {"\xEF\xBB\xBF"
         "Navn;Beløb\r\n",
         {"Navn;Beløb"},
         false},
        {"a\n\nb\n\n", {"a", "", "b", ""}, false},
        {"\n", {""}, false},
        {"\xC6r\xF8;\x80", {"Ærø;€"}, true},
        // One byte that is no UTF-8 makes the whole file Windows-1252.
        {"Ærø;\x80", {"Ã\u2020rÃ¸;€"}, true},
        {"\xC6r\xF8;5", {"Ærø;5"}, true},
        {"\xE2\x82\xAC", {"€"}, false},
    };
    for (const auto &c : cases) {
        const TCsvFileLines read = ReadCsvLines(c.bytes);
        EXPECT_EQ(read.Lines, c.lines) << c.bytes.toStdString() << " " << show(read.Lines);
        EXPECT_EQ(read.Windows1252, c.windows1252) << c.bytes.toStdString();
        EXPECT_EQ(read.Error, QString()) << c.bytes.toStdString();
    }
}

TEST(CsvImportRules, RefusesLongLinesAndLargeFiles)
{
    // The limit is inclusive and leaves out the line end: this length passes with \r\n behind it,
    // and one more x is refused.
    const QByteArray longest(CsvMaxLineBytes, 'x');
    const struct
    {
        QByteArray bytes;
        QString error;
    } cases[] = {
        {longest + "\r\n" + longest, ""},
        {"a\n" + longest + "x\n", "Linje 2 er længere end 64 KB og kan ikke importeres."},
        {longest + "x", "Linje 1 er længere end 64 KB og kan ikke importeres."},
        {QByteArray(CsvMaxFileBytes + 1, '\n'),
         "Filen er større end 50 MB og kan ikke importeres."},
    };
    for (const auto &c : cases) {
        const TCsvFileLines read = ReadCsvLines(c.bytes);
        EXPECT_EQ(read.Error, c.error) << c.bytes.size();
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(read.Lines.isEmpty());
        }
    }
}

// Each of the first four rows clears one more obstacle, so the message shows which check comes
// first. SQL made of blank lines counts as none.
TEST(CsvImportRules, SetupChecksInTheirOrder)
{
    const struct
    {
        bool database, transaction, connected;
        QStringList sql;
        QString error;
    } cases[] = {
        {false, false, false, {}, "Database is not assigned"},
        {true, false, false, {}, "Transaction is not assigned"},
        {true, true, false, {}, "Database is not connected"},
        {true, true, true, {}, "No insert SQL"},
        {true, true, true, {"  ", ""}, "No insert SQL"},
        {true, true, true, {"INSERT INTO T (A)", "VALUES (:A)"}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvImportSetupError(c.database, c.transaction, c.connected, c.sql), c.error);
}

TEST(CsvImportRules, OnlyMappedReceiverFieldsTakePart)
{
    const QList<TCsvReceiverRow> rows = {
        {"A", "a", QVariant()}, {"B", "b", 2},   {"C", "c", QStringLiteral(" 3 ")},
        {"D", "d", 0},          {"E", "e", "x"}, {"F", "f", -1},
        {"G", "g", ""},         {"H", "h", 1},
    };
    const QList<TCsvMappedField> mapped = CsvMappedFields(rows);
    QStringList got;
    for (const TCsvMappedField &f : mapped)
        got << f.DBFieldName + u'=' + QString::number(f.CsvFieldIndex);
    // The rows keep receiver order, not column order, so H=1 comes last. The text " 3 " converts
    // to 3; null, empty, 0, -1 and x leave a row out.
    EXPECT_EQ(got, QStringList({"B=2", "C=3", "H=1"}));
}

} // namespace
