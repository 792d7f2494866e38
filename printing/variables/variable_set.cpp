/*
 * Turns tables of rows into the variables or fields that the report engine is given, once for the
 * designer and once for each printed record. A table is built from row() and its modifiers, each
 * row holding a Source: the columns it needs and a function that makes text of their values.
 * defineDesign() walks the table without data, using samples or design values. definePrint() first
 * finds and checks the columns through a Record, then reads the values and defines the contents.
 * Column positions are cached on the record's store when it has one, so repeated calls for one
 * data set skip the lookup.
 */
#include "printing/variables/variable_set.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/pictures/billede_service.h"
#include "core/printdata/mem_data.h"
#include "printing/engine/engine.h"
#include "printing/variables/print_values.h"

#include <QHash>
#include <QObject>
#include <QSet>

// The message is kept as UTF-8, so a handler that shows what() has to decode it as UTF-8 to keep
// the Danish letters.
EPrintVariableError::EPrintVariableError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

namespace printvars {

namespace {

// Marks a column that comes from the set's own query instead of the record: "q:NAVN" is looked up
// there as "NAVN".
const QString queryPrefix = QStringLiteral("q:");
// The position of a column of the set's own query, which is looked up in the query each call.
constexpr int QueryColumn = -2;

// The plans of a data set, kept on it so that a list of many rows looks its columns up once.
class DataSetPlans : public QObject
{
public:
    explicit DataSetPlans(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("zopPrintColumnPlans"));
    }
    ColumnPlans plans;
};

// The result runs parallel to the table: positions[r][c] belongs to column c of row r. Columns
// {"q:NAVN", "ADR"}, with ADR at position 3 in the record, give {-2, 3}. A missing column is not
// reported here; definePrint() decides what it means.
std::vector<std::vector<int>> resolve(const Table &table, const Record &record)
{
    std::vector<std::vector<int>> positions(table.size());
    for (size_t r = 0; r < table.size(); ++r)
        for (const QString &c : table[r].print.columns)
            positions[r].push_back(c.startsWith(queryPrefix) ? QueryColumn : record.indexOf(c));
    return positions;
}

// Returns a reference either into the record's store or to the caller's local, which must
// therefore live as long as the result is used.
const std::vector<std::vector<int>> &positionsFor(const Table &table, const Record &record,
                                                  std::vector<std::vector<int>> &local)
{
    ColumnPlans *store = record.plans();
    if (!store) {
        local = resolve(table, record);
        return local;
    }
    const QStringList names = record.columnNames();
    // A plan is found by the address of its table, not by its contents, so a table must stay in
    // place and unchanged while data sets hold plans for it.
    for (auto &plan : *store)
        if (plan.table == &table) {
            // The same data set can come back with other columns; the old positions would then
            // point at the wrong values, so they are resolved anew.
            if (plan.names != names) {
                plan.names = names;
                plan.positions = resolve(table, record);
            }
            return plan.positions;
        }
    store->push_back({&table, names, resolve(table, record)});
    return store->back().positions;
}

int define(report::Engine &LL, Kind kind, const QString &name, const QString &contents, int type)
{
    return kind == Kind::Variable ? LL.LlDefineVariableExt(name, contents, type)
                                  : LL.LlDefineFieldExt(name, contents, type);
}

int isUsed(report::Engine &LL, Kind kind, const QString &name)
{
    return kind == Kind::Variable ? LL.LlPrintIsVariableUsed(name) : LL.LlPrintIsFieldUsed(name);
}

QString missingText(int set, const QString &column)
{
    return QStringLiteral("Udskriften kan ikke laves: variabelsæt %1 skal bruge feltet %2, som "
                          "udskriftens data ikke har.")
        .arg(set)
        .arg(column);
}

} // namespace

Row row(const QString &name, char type, Source print, const QString &sample)
{
    Row r;
    r.name = name;
    r.type = type;
    r.print = std::move(print);
    r.sample = sample;
    return r;
}

Row designOnly(const QString &name, char type, const QString &sample)
{
    Row r = row(name, type, empty(), sample);
    r.mode = Mode::DesignOnly;
    return r;
}

Row printOnly(const QString &name, char type, Source print)
{
    Row r = row(name, type, std::move(print));
    r.mode = Mode::PrintOnly;
    return r;
}

// Rows that share a group number above 0 may lack their columns without stopping the printout; 0
// or less means no group. Like the other modifiers it takes and returns a row, so they can be
// nested, as in optional(1, whenUsed(row(...))).
Row optional(int group, Row r)
{
    r.group = group;
    return r;
}

Row whenUsed(Row r)
{
    r.onlyWhenUsed = true;
    return r;
}

Row real(Row r)
{
    r.realInDesign = true;
    return r;
}

Row designedAs(Row r, std::function<QString()> value)
{
    r.designValue = std::move(value);
    return r;
}

Row printTyped(Row r, char printType)
{
    r.printType = printType;
    return r;
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

Source column(const QString &name)
{
    return {{name}, [](const Values &v) -> std::optional<QString> { return v.text(0); }};
}

Source date(const QString &name)
{
    return {{name}, [](const Values &v) -> std::optional<QString> {
                return printvalues::dateValue(v[0].asDate());
            }};
}

Source plainDate(const QString &name)
{
    return {{name}, [](const Values &v) -> std::optional<QString> {
                return printvalues::plainDateValue(v[0].asDate());
            }};
}

Source cpr(const QString &name)
{
    return {{name},
            [](const Values &v) -> std::optional<QString> { return FormatCprForPrint(v.text(0)); }};
}

Source phone(const QString &name)
{
    return {{name}, [](const Values &v) -> std::optional<QString> {
                return printvalues::phoneValue(v.text(0));
            }};
}

Source phoneMark(const QString &name)
{
    return {{name}, [](const Values &v) -> std::optional<QString> {
                return printvalues::phoneMarkValue(v.text(0));
            }};
}

Source twoDecimals(const QString &name)
{
    return {{name}, [](const Values &v) -> std::optional<QString> {
                return printvalues::twoDecimalValue(v[0].asDouble());
            }};
}

Source shortFixed(const QString &name)
{
    return {{name}, [](const Values &v) -> std::optional<QString> {
                return printvalues::shortFixedValue(v[0].asDouble());
            }};
}

Source empty()
{
    return {{}, [](const Values &) -> std::optional<QString> { return QString(); }};
}

// The text is captured when the table is built, whereas computed() calls its function anew for
// each definition. A value that changes, such as today(), therefore belongs in computed().
Source fixed(const QString &text)
{
    return {{}, [text](const Values &) -> std::optional<QString> { return text; }};
}

Source computed(std::function<QString()> value)
{
    return {{}, [value](const Values &) -> std::optional<QString> { return value(); }};
}

// The result is always wrapped as present, so a rule can give an empty text but cannot leave its
// name undefined. That takes a Source built directly, returning nullopt.
Source rule(QStringList columns, std::function<QString(const Values &)> value)
{
    return {std::move(columns),
            [value](const Values &v) -> std::optional<QString> { return value(v); }};
}

QString PrintPictureFileName(const QString &unicHash)
{
    try {
        TBilledeService service(unicHash, true);
        return service.GetPrintFileName();
    } catch (...) {
        // A picture that cannot be had prints as none; the printout goes on.
        return {};
    }
}

Source picture(const QString &hashColumn)
{
    return {{hashColumn}, [](const Values &v) -> std::optional<QString> {
                return PrintPictureFileName(v.text(0));
            }};
}

int DataSetRecord::indexOf(const QString &column) const
{
    return ds.fieldIndex(column);
}

db::Value DataSetRecord::value(int index) const
{
    return ds.field(index);
}

QStringList DataSetRecord::columnNames() const
{
    return ds.fieldNames();
}

// Creates the store at the first call and finds it again among the data set's children afterwards.
// The const_cast is needed because attaching a child changes the data set, though not its data.
ColumnPlans *DataSetRecord::plans() const
{
    auto *owner = const_cast<db::DataSet *>(&ds);
    for (QObject *child : owner->children())
        if (child->objectName() == QLatin1String("zopPrintColumnPlans"))
            return &static_cast<DataSetPlans *>(child)->plans;
    return &(new DataSetPlans(owner))->plans;
}

int MemDataRecord::indexOf(const QString &column) const
{
    return data.FieldIndex(column);
}

db::Value MemDataRecord::value(int index) const
{
    // Here row is the record's own member, which hides the free function row() of this namespace.
    return db::Value(data.ValueAt(row, index));
}

QStringList MemDataRecord::columnNames() const
{
    return data.Fields();
}

QueryRecord::QueryRecord(const db::Query &q)
    : q(q)
{
    // Upper case here and in indexOf() makes the lookup independent of case. With duplicate names
    // the first one wins.
    for (int i = 0; i < q.fieldCount(); ++i)
        names.append(q.fieldName(i).toUpper());
}

int QueryRecord::indexOf(const QString &column) const
{
    return int(names.indexOf(column.toUpper()));
}

db::Value QueryRecord::value(int index) const
{
    return q.field(index);
}

void defineDesign(report::Engine &LL, Kind kind, const Table &table)
{
    const Values none;
    for (const Row &row : table) {
        // A row without a name defines nothing itself; it only carries an action to run at its
        // place in the order.
        if (row.name.isEmpty()) {
            if (row.designAction)
                row.designAction(LL);
            continue;
        }
        if (row.mode == Mode::PrintOnly)
            continue;
        QString contents = row.sample;
        // A design value goes before realInDesign, and both go before the sample.
        if (row.designValue)
            contents = row.designValue();
        else if (row.realInDesign)
            contents = row.print.value(none).value_or(QString());
        define(LL, kind, row.name, contents, printvalues::typeCode(row.type));
    }
}

void definePrint(report::Engine &LL, Kind kind, const Table &table, int set, const Record &record,
                 const Record *query)
{
    std::vector<std::vector<int>> local;
    const auto &positions = positionsFor(table, record, local);
    // Gives a negative position for a missing column. A query column without a query gives -1 and
    // so counts as missing, which is why the second pass can use query without testing it.
    const auto positionOf = [&](size_t r, qsizetype c) {
        const int pos = positions[r][size_t(c)];
        if (pos != QueryColumn)
            return pos;
        return query ? query->indexOf(table[r].print.columns[c].mid(queryPrefix.size())) : -1;
    };
    // Every column is checked before anything is defined, so that a missing one prints nothing.
    QSet<int> stoppedGroups;
    std::vector<char> skip(table.size(), 0);
    for (size_t r = 0; r < table.size(); ++r) {
        const Row &row = table[r];
        // Only the rows from the missing column onwards are dropped. If the second of three rows
        // in group 1 lacks its column, the first is still defined and the other two are skipped,
        // design-only rows included.
        if (row.group > 0 && stoppedGroups.contains(row.group)) {
            skip[r] = 1;
            continue;
        }
        if (row.mode == Mode::DesignOnly)
            continue;
        // Rows marked onlyWhenUsed are checked too, so a missing column stops the printout even
        // when the layout does not use the name.
        for (qsizetype c = 0; c < row.print.columns.size(); ++c) {
            if (positionOf(r, c) >= 0)
                continue;
            if (row.group > 0) {
                stoppedGroups.insert(row.group);
                skip[r] = 1;
                break;
            }
            QString name = row.print.columns[c];
            if (name.startsWith(queryPrefix))
                name = name.mid(queryPrefix.size());
            throw EPrintVariableError(missingText(set, name));
        }
    }
    for (size_t r = 0; r < table.size(); ++r) {
        const Row &row = table[r];
        if (skip[r])
            continue;
        if (row.mode == Mode::DesignOnly) {
            // Names the print data carry no columns for: defined empty, so that the designer's
            // sample never reaches paper.
            if (!row.name.isEmpty())
                define(LL, kind, row.name, QString(),
                       printvalues::typeCode(row.printType ? row.printType : row.type));
            continue;
        }
        // Asked before the values are read, so that an unused name costs neither the reading nor
        // the work of its source, such as fetching a picture. Any answer but 1 skips the row.
        if (row.onlyWhenUsed && isUsed(LL, kind, row.name) != 1)
            continue;
        Values values;
        for (qsizetype c = 0; c < row.print.columns.size(); ++c) {
            const int pos = positions[r][size_t(c)];
            // Values are appended in the order of the row's columns, so v[0] in a source is its
            // first listed column, whichever of record and query it came from.
            values.append(pos == QueryColumn ? query->value(positionOf(r, c)) : record.value(pos));
        }
        if (row.name.isEmpty()) {
            if (row.printAction)
                row.printAction(LL, values);
            continue;
        }
        const std::optional<QString> contents = row.print.value(values);
        // An empty text is still defined, while nullopt makes no call to the engine for this name.
        // A printType of 0 means that the row's ordinary type is used.
        if (contents)
            define(LL, kind, row.name, *contents,
                   printvalues::typeCode(row.printType ? row.printType : row.type));
    }
}

} // namespace printvars
