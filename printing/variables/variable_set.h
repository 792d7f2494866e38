#pragma once

// One set of shared print variables as a table of rows: each row a name with its type letter,
// where its print value comes from, its design sample and the modes that define it. The design
// and the print operation both run from the same table, so that the names cannot drift apart.

#include "core/db/value.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <stdexcept>
#include <vector>

class TMemData;
namespace db {
class DataSet;
class Query;
} // namespace db
namespace report {
class Engine;
}

// A column that a set needs and its data lack: the printout stops with this message.
class EPrintVariableError : public std::runtime_error
{
public:
    explicit EPrintVariableError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

namespace printvars {

enum class Kind { Variable, Field };
enum class Mode { Both, DesignOnly, PrintOnly };

// The values of one row's columns, in the order the row names them.
class Values
{
public:
    const db::Value &operator[](int i) const { return items.at(i); }
    QString text(int i) const { return items.at(i).asString(); }
    int integer(int i) const { return items.at(i).asInteger(); }
    bool isNull(int i) const { return items.at(i).isNull(); }
    void append(db::Value v) { items.append(std::move(v)); }

private:
    QVarLengthArray<db::Value, 4> items;
};

// Where a row's print value comes from: the columns it reads ("q:" before a column of the set's
// own query) and the rule over their values; nullopt leaves the name undefined in that call.
struct Source
{
    QStringList columns;
    std::function<std::optional<QString>(const Values &)> value;
};

struct Row
{
    QString name;
    char type = 'T';
    Source print;
    QString sample;
    Mode mode = Mode::Both;
    char printType = 0; // when the print type differs from the design type
    int group = 0;      // rows of an optional group > 0 stop at the group's first missing column
    bool onlyWhenUsed = false; // asked of the template before the value is made
    bool realInDesign = false; // the design value is the print value (letterheads, work date)
    // A row without a name runs these instead: the free-choice fields, say.
    std::function<void(report::Engine &)> designAction;
    std::function<void(report::Engine &, const Values &)> printAction;
    // A design value made at the call (a real school's name, today's date).
    std::function<QString()> designValue;
};

// Rows built by function, so that a table reads as the set's list of names.
Row row(const QString &name, char type, Source print, const QString &sample = {});
Row designOnly(const QString &name, char type, const QString &sample = {});
Row printOnly(const QString &name, char type, Source print);
Row optional(int group, Row r);
Row whenUsed(Row r);
Row real(Row r);
Row designedAs(Row r, std::function<QString()> value);
Row printTyped(Row r, char printType);
// Today as "yyyymmdd", the design value of dates the designer should see as current.
QString today();

using Table = std::vector<Row>;

// Rows of the usual kinds.
Source column(const QString &name);
Source date(const QString &name);
Source plainDate(const QString &name);
Source cpr(const QString &name);
Source phone(const QString &name);
Source phoneMark(const QString &name);
Source twoDecimals(const QString &name);
Source shortFixed(const QString &name);
Source empty();
Source fixed(const QString &text);
Source computed(std::function<QString()> value);
Source rule(QStringList columns, std::function<QString(const Values &)> value);
// The picture of the person with this UNIC_HASH column; an empty name when there is none.
Source picture(const QString &hashColumn);
// The file name of a person's picture for printing; empty when it cannot be had.
QString PrintPictureFileName(const QString &unicHash);

// The positions of a table's columns in the rows of one source, resolved once for many rows.
struct ColumnPlan
{
    const Table *table = nullptr;
    QStringList names; // the source's columns the plan was made for
    std::vector<std::vector<int>> positions;
};
using ColumnPlans = std::vector<ColumnPlan>;

// The columns of the current record of a data set or query.
class Record
{
public:
    virtual ~Record() = default;
    virtual int indexOf(const QString &column) const = 0;
    virtual db::Value value(int index) const = 0;
    virtual QStringList columnNames() const = 0;
    // Where the resolved columns are kept between rows; null: resolved on every call.
    virtual ColumnPlans *plans() const { return nullptr; }
};

class DataSetRecord : public Record
{
public:
    explicit DataSetRecord(const db::DataSet &ds)
        : ds(ds)
    {}
    int indexOf(const QString &column) const override;
    db::Value value(int index) const override;
    QStringList columnNames() const override;
    // Kept on the data set itself, and dropped with it.
    ColumnPlans *plans() const override;

private:
    const db::DataSet &ds;
};

// One row of a table held in memory; plans, when given, outlive the row for the next one.
class MemDataRecord : public Record
{
public:
    MemDataRecord(const TMemData &data, int row, ColumnPlans *plans = nullptr)
        : data(data)
        , row(row)
        , cache(plans)
    {}
    int indexOf(const QString &column) const override;
    db::Value value(int index) const override;
    QStringList columnNames() const override;
    ColumnPlans *plans() const override { return cache; }

private:
    const TMemData &data;
    int row;
    ColumnPlans *cache;
};

class QueryRecord : public Record
{
public:
    explicit QueryRecord(const db::Query &q);
    int indexOf(const QString &column) const override;
    db::Value value(int index) const override;
    QStringList columnNames() const override { return names; }

private:
    const db::Query &q;
    QStringList names;
};

// Defines the table's names with their samples (design).
void defineDesign(report::Engine &LL, Kind kind, const Table &table);
// Defines the table's names with the values of the record (print); `query` answers the "q:"
// columns. A missing column outside the optional groups raises EPrintVariableError naming the
// set, before anything is defined.
void definePrint(report::Engine &LL, Kind kind, const Table &table, int set, const Record &record,
                 const Record *query = nullptr);

} // namespace printvars
