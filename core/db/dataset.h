#pragma once

#include "core/db/database.h"
#include "core/db/value.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QObject>
#include <QSet>
#include <vector>

namespace db {

namespace detail {
class Statement;
struct Column;
} // namespace detail
class DataSetStatementUser;

// The rows of a SELECT, all fetched on open, with a current row, searching and editing. Edits are
// posted through the statements given to the data set, with ":NAME" bound to the row's values and
// ":OLD_NAME" to the values the row had before the edit; each runs in the write transaction
// (started when needed) and nothing commits it but its owner.
class DataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    struct LocateOptions
    {
        bool caseInsensitive = false;
        bool partialKey = false;
    };
    // A read-only view of one row, given to calculated fields.
    class Record
    {
    public:
        Value fieldByName(const QString &name) const;

    private:
        friend class DataSet;
        Record(const DataSet &ds, int row)
            : ds(ds)
            , row(row)
        {}
        const DataSet &ds;
        int row;
    };
    using Calculation = std::function<QVariant(const Record &)>;

    explicit DataSet(Database *db = nullptr, Transaction *read = nullptr,
                     Transaction *write = nullptr, QObject *parent = nullptr);
    ~DataSet() override;

    void setDatabase(Database *db);
    Database *database() const { return dbPtr; }
    void setTransaction(Transaction *read) { readTr = read; }
    Transaction *transaction() const { return readTr; }
    void setUpdateTransaction(Transaction *write) { writeTr = write; }
    Transaction *updateTransaction() const { return writeTr ? writeTr : readTr; }

    void setSelectSQL(const QString &sql) { selectSql = sql; }
    QString selectSQL() const { return selectSql; }
    void setInsertSQL(const QString &sql) { insertSql = sql; }
    void setUpdateSQL(const QString &sql) { updateSql = sql; }
    void setDeleteSQL(const QString &sql) { deleteSql = sql; }
    void setRefreshSQL(const QString &sql) { refreshSql = sql; }
    void setParam(const QString &name, const QVariant &value)
    {
        params.insert(name.toUpper(), value);
    }
    QVariant param(const QString &name) const { return params.value(name.toUpper()); }

    // A field computed from the row's other fields whenever it is read.
    void addCalculatedField(const QString &name, Calculation calc);

    void open();
    void close();
    void reopen(); // close and open again, keeping the current row's position where it can
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    int recordCount() const { return int(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    int recNo() const { return current; } // 0-based; -1 when empty
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return atEof; }
    bool bof() const { return atBof; }

    int fieldCount() const { return int(names.size()); }
    QString fieldName(int index) const { return names.value(index); }
    QStringList fieldNames() const { return names; }
    int fieldIndex(const QString &name) const { return nameIndex.value(name.toUpper(), -1); }
    bool isCalculated(int index) const { return index >= storedCount; }
    Value fieldByName(const QString &name) const; // the current row; raises when absent
    Value field(int index) const;
    QVariant value(int row, int column) const;

    // Moves to the first row whose fields (names joined by ";") equal the values.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options);
    bool locate(const QString &fields, const QVariantList &values)
    {
        return locate(fields, values, LocateOptions());
    }
    bool locate(const QString &field, const QVariant &value, LocateOptions options)
    {
        return locate(field, QVariantList{value}, options);
    }
    bool locate(const QString &field, const QVariant &value)
    {
        return locate(field, QVariantList{value}, LocateOptions());
    }

    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void setFieldValue(const QString &name, const QVariant &value);
    void post();
    void cancel();
    void deleteRecord();
    void refreshRecord(); // reads the current row again through the refresh statement

    // Cached updates: post and delete keep the change in memory instead of running a statement,
    // until applyUpdates runs the pending changes in order in the given transaction (the cache
    // stays, so a failed apply or commit loses no edit) and commitUpdates forgets them after the
    // commit; cancelUpdates puts every row back as it was read.
    void setCachedUpdates(bool on) { cached = on; }
    bool cachedUpdates() const { return cached; }
    bool updatesPending() const { return !cache.empty(); }
    void applyUpdates(Transaction &transaction);
    void commitUpdates();
    void cancelUpdates();
    // An empty text set into this field is stored as NULL.
    void setEmptyAsNull(const QString &field, bool on = true);
    // Whether the row holds an edit in the cache that is not yet written.
    bool rowModified(int row) const;
    // A posted row whose field is null gets the generator's next value (a plain name, never
    // user input); an empty name stops it.
    void setGenerator(const QString &field, const QString &generatorName);
    QString generatorField() const { return genField; }
    QString generatorName() const { return genName; }

Q_SIGNALS:
    // Each change is announced before it happens and reported after, as item models need.
    void aboutToReset();
    void opened();
    void closed();
    void rowChanged(int row);
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    // The edit state or the pending flag of cached updates changed.
    void stateChanged();

private:
    struct Row
    {
        quint64 id = 0;                                // stable while rows come and go
        const char *raw = nullptr;                     // the fetched message, in the arena
        std::unique_ptr<std::vector<QVariant>> values; // set once decoded or edited
    };

    std::vector<QVariant> decodeRow(int row) const;
    std::vector<QVariant> &editableValues(int row);
    void runModify(const QString &sql, const std::vector<QVariant> &newValues,
                   const std::vector<QVariant> &oldValues);
    void moveTo(int row);
    void removeRow(int row);
    Row newRow();
    int rowIndexOf(quint64 id) const;

    // What was posted in the write transaction and not yet committed: a rollback undoes it in
    // the rows too, so the data set never shows as saved what the database threw away.
    struct Change
    {
        enum Kind { Edited, Inserted, Deleted } kind;
        quint64 rowId;
        std::vector<QVariant> before; // Edited: the values before; Deleted: the row's values
        int position;                 // Deleted: where the row stood
    };
    void recordChange(Change change);
    void transactionEnded(bool committed);
    void undo(std::vector<Change> &changes);
    void setState(State state);
    // A cached change: `after` holds the values to write, `before` those of the row as read.
    struct CachedChange
    {
        Change::Kind kind;
        quint64 rowId;
        std::vector<QVariant> before;
        std::vector<QVariant> after;
        int position;
    };
    void cacheChange(Change::Kind kind, int row, const std::vector<QVariant> &before,
                     const std::vector<QVariant> &after);
    bool cached = false;
    std::vector<CachedChange> cache;
    QString genField, genName;
    void fillFromGenerator();
    QSet<QString> emptyAsNull; // upper-case field names
    std::vector<Change> pending;
    Transaction *listenedTransaction = nullptr;
    quint64 nextRowId = 1;
    void requireActive() const;
    void requireEditing() const;

    Database *dbPtr = nullptr;
    Transaction *readTr = nullptr;
    Transaction *writeTr = nullptr;
    QString selectSql, insertSql, updateSql, deleteSql, refreshSql;
    QHash<QString, QVariant> params;

    std::unique_ptr<detail::Statement> stmt;
    QString preparedSql;
    std::unique_ptr<DataSetStatementUser> user;
    std::vector<detail::Column> cols;
    bool utf8 = false;
    QStringList names;
    QHash<QString, int> nameIndex;
    int storedCount = 0;
    std::vector<std::pair<QString, Calculation>> calculations;

    // Fetched messages in blocks that never move: growing one buffer would copy it again and again.
    // A closed data set keeps its blocks, so opening it again writes into memory it already has.
    struct Arena
    {
        std::vector<std::pair<std::unique_ptr<char[]>, size_t>> blocks; // block and its size
        size_t current = 0;
        size_t used = 0;
        const char *add(const char *data, size_t length);
        void reset() { current = 0, used = 0; }
    };
    Arena arena;
    unsigned rowLength = 0;
    std::vector<Row> rows;
    int current = -1;
    bool atEof = true;
    bool atBof = true;
    State state_ = State::Inactive;
    std::vector<QVariant> beforeEdit; // the current row's values when edit() began
};

} // namespace db
