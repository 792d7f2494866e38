#pragma once

#include <functional>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace memtable {

enum class FieldType { String, Integer, Float, Decimal, Boolean, Date, DateTime, Blob };

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // text columns: the designed length; informative only
    bool required = false;
    int tag = 0; // free for the user of the table (JSON loading: non-zero means optional)
};

// A table held in memory, for lists that come from elsewhere than a database (web-service
// answers, copies of grids). Fields are named (case-insensitive, as data set fields); values are
// held in the field's type, null as an invalid QVariant. Editing runs through a row buffer as in a
// data set: edit or append, set values, post or cancel. A filter hides rows from navigation,
// counting and the model without removing them.
class MemTable : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    struct LocateOptions
    {
        bool caseInsensitive = false;
        bool partialKey = false;
    };
    // One row as a filter sees it.
    class Record
    {
    public:
        QVariant value(const QString &field) const;
        QVariant value(int index) const { return values.value(index); }

    private:
        friend class MemTable;
        Record(const MemTable &table, const QList<QVariant> &values)
            : table(table)
            , values(values)
        {}
        const MemTable &table;
        const QList<QVariant> &values;
    };
    using Filter = std::function<bool(const Record &)>;

    // The name of the running record number that a table made withRecordId holds in field 0.
    static constexpr const char *RecIdField = "RecId";

    explicit MemTable(QObject *parent = nullptr);
    // withRecordId: field 0 is RecIdField, an integer numbered 1, 2, .. as rows are appended.
    MemTable(bool withRecordId, QObject *parent = nullptr);
    ~MemTable() override;

    // Field definitions change only while the table is closed.
    void addField(const FieldDef &def);
    void addField(const QString &name, FieldType type, int size = 0, int tag = 0);
    void clearFields(); // keeps the record-number field
    int fieldCount() const { return int(defs.size()); }
    const FieldDef &fieldDef(int index) const { return defs.at(index); }
    QString fieldName(int index) const
    {
        return index >= 0 && index < fieldCount() ? defs[index].name : QString();
    }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // -1 when absent
    bool hasRecordId() const { return recordId; }

    void open();
    void close(); // drops the rows
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    void emptyTable();

    // Counting and moving see the rows that pass the filter only.
    int recordCount() const { return int(visible.size()); }
    bool isEmpty() const { return visible.empty(); }
    int recNo() const { return current; } // 0-based; -1 when empty
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return atEof; }
    bool bof() const { return atBof; }

    // The current row's value; during an edit, the edited value. Raises for an unknown field.
    QVariant fieldValue(const QString &name) const;
    QVariant fieldValue(int index) const;
    QVariant value(int row, int column) const; // a shown row, as last posted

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
    void append(); // a new row at the end
    // Converts to the field's type; raises std::invalid_argument for a value that does not fit.
    void setFieldValue(const QString &name, const QVariant &value);
    void setFieldValue(int index, const QVariant &value);
    void post(); // raises for a required field left empty; the row stays in the buffer
    void cancel();
    void deleteRecord();

    // Orders the rows by the field, nulls first; rows of equal value keep their order, and
    // record numbers stay with their rows. The first row becomes current.
    void sortBy(const QString &field);

    void setFilter(Filter filter);
    void clearFilter() { setFilter({}); }
    bool filtered() const { return bool(filterFn); }

    // value converted to the type; false when it cannot be.
    static bool convert(FieldType type, const QVariant &value, QVariant &out);

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void rowChanged(int row);
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void currentChanged(int row);

private:
    struct Row
    {
        QList<QVariant> values;
    };
    int requireField(const QString &name) const;
    void requireActive() const;
    void requireBrowse() const;
    bool passes(const Row &row) const;
    void rebuildVisible();
    void moveTo(int row);
    void finishEdit();

    std::vector<FieldDef> defs;
    bool recordId = false;
    int nextRecId = 1;
    std::vector<Row> rows;
    std::vector<int> visible; // indexes into rows, in row order
    Filter filterFn;
    State state_ = State::Inactive;
    int current = -1;
    bool atEof = true;
    bool atBof = true;
    QList<QVariant> buffer; // the row being edited or appended; appended rows join on post
};

} // namespace memtable
