/*
 * Collects helpers around the database layer: factories that bind queries and data sets to a
 * caller's transaction, text export, and building of IN clauses and sort orders. The rest are
 * small independent functions for dates, powers, a text code and folder removal. The factories
 * hand ownership to the caller, but the transaction and database stay the caller's own and must
 * outlive what is made from them. Nothing here commits a transaction.
 */
#include "core/db/db_helper.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "util/rc4.h"

#include <QSaveFile>
#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Values per IN list after the first, which holds one more.
constexpr qsizetype inListGroup = 1498;

bool isSafeInValue(const QString &value)
{
    // Accepts a whole number with an optional sign, or a quoted text whose inner quotes are
    // doubled: 'O''Hara' matches, 'O'Hara' does not.
    static const QRegularExpression safe(QStringLiteral(R"(^\s*(?:[-+]?\d+|'(?:[^']|'')*')\s*$)"));
    return safe.match(value).hasMatch();
}

} // namespace

std::unique_ptr<db::Query> TDBHelper::CreateQuery(const QString &sql, db::Transaction &transaction)
{
    return std::make_unique<db::Query>(transaction.database(), &transaction, sql);
}

std::unique_ptr<db::Query> TDBHelper::CreateQueryOn(const QString &sql, db::Transaction &transaction,
                                                    db::Database &database)
{
    return std::make_unique<db::Query>(&database, &transaction, sql);
}

std::unique_ptr<db::DataSet> TDBHelper::CreateDataSet(const QString &sql, db::Transaction &transaction)
{
    // With no write transaction given, the data set's edits run in this same transaction. It is
    // returned closed, so the caller can still set parameters before opening it.
    auto ds = std::make_unique<db::DataSet>(transaction.database(), &transaction);
    ds->setSelectSQL(sql);
    return ds;
}

void TDBHelper::ExecuteSQL(const QString &sql, db::Transaction &transaction)
{
    CreateQuery(sql, transaction)->execQuery();
}

QVariant TDBHelper::SelectValue(const QString &sql, db::Transaction &transaction)
{
    auto q = CreateQuery(sql, transaction);
    q->execQuery();
    // No row gives an invalid QVariant; otherwise the first column of the first row is the result
    // and further rows are ignored.
    return q->eof() ? QVariant() : q->field(0).variant();
}

std::unique_ptr<db::Transaction> TDBHelper::CreateWriteTransaction(db::Database &database)
{
    auto tr = std::make_unique<db::Transaction>(&database, db::Transaction::writeParams);
    // The transaction is already running when the caller gets it, and the caller must end it.
    tr->start();
    return tr;
}

QString DelimitedTextField(const QString &text, QChar delimiter)
{
    if (!text.contains(delimiter) && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    // With ; as delimiter, a;b becomes "a;b", and a text holding quotes gets each of them doubled
    // inside the outer pair. Line breaks also force quoting, since they would otherwise end the
    // record.
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

void ExportDataSetToTextFile(const QString &fileName, const db::DataSet &dataSet, QChar delimiter,
                             bool withHeader, QChar quoteChar, bool quoteWhenNeeded)
{
    // A quote character encloses every value and makes quoteWhenNeeded irrelevant; a null
    // character leaves the choice to that flag.
    const bool quoted = quoteChar != QChar(u'\0');
    const QString doubledQuote = QString(quoteChar) + quoteChar;
    auto field = [&](QString text) {
        if (!quoted)
            return quoteWhenNeeded ? DelimitedTextField(text, delimiter) : text;
        return quoteChar + text.replace(quoteChar, doubledQuote) + quoteChar;
    };
    QByteArray out;
    if (withHeader)
        out += dataSet.fieldNames().join(delimiter).toLatin1() + "\r\n";
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        QStringList values;
        for (int c = 0; c < dataSet.fieldCount(); ++c)
            values << field(db::DataSetModel::displayText(dataSet.value(row, c)));
        out += values.join(delimiter).toLatin1() + "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any of these steps leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Filen %1 kunne ikke skrives: %2").arg(fileName, file.errorString()).toStdString());
}

QString TDBHelper::BuildInClause(const QString &fieldName, const QStringList &values)
{
    // An empty list yields an empty text, not a condition that matches nothing, so the caller must
    // handle that case before joining it to other SQL.
    if (values.isEmpty())
        return {};
    const qsizetype last = values.size() - 1;
    QString clause = u'(' + fieldName + QStringLiteral(" IN (");
    for (qsizetype i = 0; i <= last; ++i) {
        const QString &value = values[i];
        if (!isSafeInValue(value))
            throw std::invalid_argument(
                QStringLiteral("Ugyldig værdi i IN-liste: \"%1\"").arg(value).toStdString());
        clause += value;
        // The test for 0 keeps the first value from closing its list at once, since 0 % 1498 is 0.
        // With 1500 values the first list closes after index 1498, holding 1499 values, and the
        // second holds one. The test for the last value prevents an empty list at the end.
        if (i != 0 && i % inListGroup == 0 && i != last)
            clause += QStringLiteral(") OR ") + fieldName + QStringLiteral(" IN (");
        else if (i != last)
            clause += u',';
    }
    clause += QStringLiteral("))");
    return clause;
}

QString SelfKeyedRc4(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Peers store this code, so the bytes must be exactly the Latin-1 bytes of the text.
    const QByteArray bytes = text.toLatin1();
    // The key is the SHA-1 of the text itself, so equal texts always give equal codes and can be
    // compared by them, while decoding would need a key that only the text yields.
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    return QString::fromLatin1(util::Rc4(key).apply(bytes).toBase64());
}

int IntegerPower(int base, int exponent)
{
    // Unsigned arithmetic: an overflow wraps as a 32-bit integer instead of being undefined.
    unsigned result = 1;
    // An exponent of zero or less skips the loop and gives 1. For overflow, 2 to the power 31
    // gives -2147483648 and 32 gives 0.
    for (int n = 0; n < exponent; ++n)
        result *= static_cast<unsigned>(base);
    return static_cast<int>(result);
}

void FormatDateText(const QString &order, QString &text, const QDate &date)
{
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
    const auto four = [](int v) { return QStringLiteral("%1").arg(v, 4, 10, QChar(u'0')); };
    // An order other than these three leaves the text as it was.
    if (order == u"dmy")
        text = two(date.day()) + u'-' + two(date.month()) + u'-' + four(date.year());
    else if (order == u"mdy")
        text = two(date.month()) + u'-' + two(date.day()) + u'-' + four(date.year());
    else if (order == u"ymd")
        text = four(date.year()) + u'-' + two(date.month()) + u'-' + two(date.day());
}

QDate SchoolYearStartDate(int year)
{
    return QDate(year, 8, 1);
}

QDate SchoolYearEndDate(int year)
{
    return QDate(year + 1, 7, 31);
}

int SchoolYearOf(const QDate &date)
{
    // The year is named after its August: 31 July 2024 belongs to 2023, 1 August 2024 to 2024.
    return date.month() > 7 ? date.year() : date.year() - 1;
}

QString GetGridSortOrder(const QList<GridSortColumn> &sortedColumns, const QStringList &fieldMap,
                         bool withDirection)
{
    QList<GridSortColumn> columns = sortedColumns;
    // The stable sort keeps columns with the same sort index in the order they were given.
    std::stable_sort(
        columns.begin(), columns.end(),
        [](const GridSortColumn &a, const GridSortColumn &b) { return a.sortIndex < b.sortIndex; });
    QStringList names;
    for (const GridSortColumn &column : columns) {
        QString name = column.fieldName;
        // The map is a flat list of pairs, grid name then replacement. The first match wins, an
        // odd last entry is ignored, and an unmapped name is kept.
        for (qsizetype n = 0; n + 1 < fieldMap.size(); n += 2) {
            if (fieldMap[n].compare(column.fieldName, Qt::CaseInsensitive) == 0) {
                name = fieldMap[n + 1];
                break;
            }
        }
        if (withDirection)
            name += column.descending ? QStringLiteral(":1") : QStringLiteral(":0");
        names << name;
    }
    return names.join(u';');
}

bool DeleteFolder(const QString &path)
{
    // An empty path would mean the working folder; the root is never ours to delete.
    if (path.trimmed().isEmpty())
        return false;
    // A link is not followed: its target's contents are not ours to delete.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir() || QDir(path).isRoot())
        return false;
    try {
        // Removal carries on past entries it cannot delete, so false may leave the folder partly
        // emptied.
        return QDir(path).removeRecursively();
    } catch (...) {
        return false;
    }
}
