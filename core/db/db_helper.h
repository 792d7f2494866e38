#pragma once

#include "core/db/db_error.h"

#include <QChar>
#include <QVariant>
#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One sorted column of a grid view, as the grid reports it.
struct GridSortColumn
{
    QString fieldName;
    int sortIndex = 0;
    bool descending = false;
};

namespace db {
class Database;
class DataSet;
class Query;
class Transaction;
} // namespace db

// SQL helpers for both databases; class functions only.
class TDBHelper
{
public:
    TDBHelper() = delete;

    // A query on the transaction's database. A procedure's business error arrives as
    // EDBException with just its message.
    static std::unique_ptr<db::Query> CreateQuery(const QString &sql, db::Transaction &transaction);
    static std::unique_ptr<db::Query> CreateQueryOn(const QString &sql, db::Transaction &transaction,
                                                    db::Database &database);
    // A data set on the transaction's database with the SQL as its select.
    static std::unique_ptr<db::DataSet> CreateDataSet(const QString &sql, db::Transaction &transaction);
    // Runs the statement; does not commit.
    static void ExecuteSQL(const QString &sql, db::Transaction &transaction);
    // The first column of the first row; null when there is no row.
    static QVariant SelectValue(const QString &sql, db::Transaction &transaction);
    // A started write transaction (write, read committed, no wait, record versions).
    static std::unique_ptr<db::Transaction> CreateWriteTransaction(db::Database &database);

    // "(F IN (v1,...,v1499) OR F IN (...))": long id lists split to stay within the database's
    // limit of values per IN list; empty for no values. fieldName comes from code. Each value must
    // be an integer or a quoted SQL literal ('it''s'); anything else raises std::invalid_argument,
    // so a value can never change the statement.
    static QString BuildInClause(const QString &fieldName, const QStringList &values);
};

// The password code: RC4 keyed with the SHA-1 digest of the text's Latin-1 bytes, applied to those
// bytes, in Base64. Empty for an empty text.
QString SelfKeyedRc4(const QString &text);

// Writes the data set's rows as delimited text in ISO8859_1 with CR LF line ends, with a header
// line of the field names when asked. With a quote character (not '\0') each value is quoted and
// quotes inside it are doubled, so a reader's columns stay in place. Raises std::runtime_error when
// the file cannot be written; a failure leaves no half-written file.
// With quoteWhenNeeded (and no quote character) only a value holding the delimiter, a double
// quote or a line break is quoted, with double quotes, so that such a value cannot split its row.
void ExportDataSetToTextFile(const QString &fileName, const db::DataSet &dataSet, QChar delimiter,
                             bool withHeader, QChar quoteChar, bool quoteWhenNeeded = false);
// One value as such a file holds it.
QString DelimitedTextField(const QString &text, QChar delimiter);

// base multiplied exponent times; 1 for an exponent of 0 or less.
int IntegerPower(int base, int exponent);

// Date text for SQL in the order "dmy" ("05-03-2024"), "mdy" ("03-05-2024") or "ymd"
// ("2024-03-05"); any other order leaves text as it was.
void FormatDateText(const QString &order, QString &text, const QDate &date);

// quoteChar + text + quoteChar, unless text already begins with quoteChar.
QString AddQuotes(const QString &text, QChar quoteChar);
// Strips one quoteChar at each end when text has at least 3 characters and both ends are quotes.
QString RemoveQuotes(const QString &text, QChar quoteChar);

// The school year Y runs from 1 August of Y to 31 July of Y + 1.
QDate SchoolYearStartDate(int year);
QDate SchoolYearEndDate(int year);
int SchoolYearOf(const QDate &date);

// Splits one delimited line into fields; false when the line is malformed. A quote character
// inside a quoted field is not an escape (a doubled quote makes the line malformed), and a trailing
// delimiter adds no final empty field: peers' files rely on both.
bool SplitQuotedLine(const QString &line, QStringList &fields, QChar delimiter, QChar quoteChar);

// The sorted columns by sort index, joined by ";", with ":0" (ascending) or ":1" (descending) when
// withDirection. fieldMap holds pairs (field name, name to use), compared case-insensitively.
QString GetGridSortOrder(const QList<GridSortColumn> &sortedColumns, const QStringList &fieldMap,
                         bool withDirection);

// Deletes the folder with its contents; true when it existed and is gone. Never raises.
bool DeleteFolder(const QString &path);
