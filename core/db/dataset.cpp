/*
 * Keeps the rows of a query in memory, with a current row, editing, and the SQL that writes
 * changes back. open() fetches the whole result; rows stay as raw bytes in an arena until they are
 * written to, unless the result has blobs. Edits move through the states Browse, Edit and Insert,
 * and post() either runs the SQL at once or stores the change in a cache for applyUpdates().
 * Changes already run are remembered in pending until their transaction ends, so a rollback
 * restores the rows on screen as well. cancelUpdates() uses the same undo on the cache. Rows are
 * tracked by id, because their index shifts.
 */
#include "core/db/dataset.h"

#include "core/db/query.h"
#include "core/db/statement.h"
#include "util/variants.h"

#include <algorithm>
#include <cstring>
#include <QRegularExpression>

namespace db {

namespace {

bool isNumber(const QVariant &v)
{
    return isNumericVariant(v) || isDecimalVariant(v);
}

// Null matches only null. Two numbers are compared as decimals when either is one, so 0.10 is not
// blurred by floating point, and otherwise as doubles. A stored date is compared as date and time.
// What remains is compared as text, and only there do the options count: with partialKey, "Hansen"
// matches the wanted "Han".
bool sameValue(const QVariant &have, const QVariant &want, const DataSet::LocateOptions &o)
{
    if (isNullVariant(have) || isNullVariant(want))
        return isNullVariant(have) && isNullVariant(want);
    if (isNumber(have) && isNumber(want)) {
        if (isDecimalVariant(have) || isDecimalVariant(want))
            return Value(have).asDecimal() == Value(want).asDecimal();
        return have.toDouble() == want.toDouble();
    }
    if (have.typeId() == QMetaType::QDate || have.typeId() == QMetaType::QDateTime)
        return Value(have).asDateTime() == Value(want).asDateTime();
    const QString a = Value(have).asString();
    const QString b = Value(want).asString();
    const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return o.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
}

} // namespace

// A data set keeps its rows; only the statement handle belongs to the attachment.
class DataSetStatementUser : public StatementUser
{
public:
    explicit DataSetStatementUser(std::unique_ptr<detail::Statement> &s)
        : stmt(s)
    {}
    void releaseHandles() override
    {
        // Empty until the first open() and after a change of database.
        if (stmt)
            stmt->release();
    }

private:
    // Refers to the data set's pointer and not to the statement, because open() may replace the
    // statement while this object stays registered.
    std::unique_ptr<detail::Statement> &stmt;
};

// Copies a row into the current block and returns an address that stays put, since blocks are
// never resized. With rows of 40000 bytes, two fit in a block of 98304; the third would need
// 120000, so it goes to the next block.
const char *DataSet::Arena::add(const char *data, size_t length)
{
    // Blocks stay below the allocator's threshold for mapping fresh pages.
    constexpr size_t preferred = 96 * 1024;
    // Blocks kept from an earlier result are used again before new ones are allocated. Space left
    // at the end of a block is given up.
    while (current < blocks.size() && used + length > blocks[current].second) {
        ++current;
        used = 0;
    }
    if (current == blocks.size()) {
        // A row larger than the preferred size gets a block of exactly its own length.
        const size_t size = std::max(preferred, length);
        blocks.emplace_back(std::unique_ptr<char[]>(new char[size]), size);
        used = 0;
    }
    char *at = blocks[current].first.get() + used;
    std::memcpy(at, data, length);
    used += length;
    return at;
}

Value DataSet::Record::fieldByName(const QString &name) const
{
    const int index = ds.fieldIndex(name);
    if (index < 0)
        throw EDBException(QStringLiteral("Feltet %1 findes ikke.").arg(name));
    // Reads the row the record was made for, not the current one. For a calculated field this runs
    // its calculation, so a calculation must not read itself, directly or through another.
    return Value(ds.value(row, index));
}

DataSet::DataSet(Database *db, Transaction *read, Transaction *write, QObject *parent)
    : QObject(parent)
    , readTr(read)
    , writeTr(write)
    , user(std::make_unique<DataSetStatementUser>(stmt))
{
    setDatabase(db);
}

// The listener captures this data set and the database holds a pointer to its statement user, so
// both must be removed. The database and the listened-to transaction must therefore still exist
// here.
DataSet::~DataSet()
{
    if (listenedTransaction)
        listenedTransaction->removeEndListener(this);
    if (dbPtr)
        dbPtr->unregisterUser(user.get());
}

void DataSet::setDatabase(Database *db)
{
    if (db == dbPtr)
        return;
    if (dbPtr)
        dbPtr->unregisterUser(user.get());
    // A statement belongs to one attachment and cannot follow to another. Rows already fetched are
    // kept.
    stmt.reset();
    dbPtr = db;
    if (dbPtr)
        dbPtr->registerUser(user.get());
}

void DataSet::addCalculatedField(const QString &name, Calculation calc)
{
    calculations.emplace_back(name, std::move(calc));
    // On an open data set the name goes after the existing ones, which keeps its place in names in
    // step with its place in calculations.
    if (active()) {
        nameIndex.insert(name.toUpper(), int(names.size()));
        names << name;
    }
}

void DataSet::open()
{
    if (active())
        return;
    if (!dbPtr || !readTr)
        throw EDBException(QStringLiteral("Datasættet mangler database eller transaktion."));
    readTr->startIfNeeded();
    // The prepared statement is reused while the SQL is the same and its handle is still there;
    // reopening with new parameters then only binds and opens.
    if (!stmt || !stmt->prepared() || preparedSql != selectSql) {
        stmt = std::make_unique<detail::Statement>(*dbPtr);
        stmt->prepare(*readTr, selectSql, true);
        preparedSql = selectSql;
    }
    stmt->bind(params, *readTr);
    stmt->open(*readTr);

    // Closed, so no row points into the arena any more.
    arena.reset();
    // Rows gather in a local list, so a fetch that fails leaves the data set closed and without
    // half a result.
    std::vector<Row> fetched;
    const unsigned length = stmt->rowLength();
    // Decoding a blob takes the read transaction, so results with blobs are decoded during the
    // fetch. Other rows can be decoded later from their bytes alone.
    const bool eager = stmt->hasBlobs();
    const size_t columnCount = stmt->columns().size();
    while (stmt->fetch()) {
        Row r = newRow();
        if (eager) {
            auto values = std::make_unique<std::vector<QVariant>>(columnCount);
            for (size_t c = 0; c < columnCount; ++c)
                (*values)[c] = stmt->decode(stmt->row(), int(c), readTr);
            r.values = std::move(values);
        } else {
            r.raw = arena.add(stmt->row(), length);
        }
        fetched.push_back(std::move(r));
    }

    Q_EMIT aboutToReset();
    cols = stmt->columns();
    utf8 = stmt->utf8Text();
    rowLength = length;
    rows = std::move(fetched);
    names.clear();
    nameIndex.clear();
    for (const detail::Column &c : cols) {
        // Of several columns with the same name, the first is found by name; the others can be
        // reached by index only.
        if (!nameIndex.contains(c.name.toUpper()))
            nameIndex.insert(c.name.toUpper(), int(names.size()));
        names << c.name;
    }
    storedCount = int(names.size());
    for (const auto &calc : calculations) {
        // Unlike the columns above, a calculated field replaces an earlier entry, so it hides a
        // column of the same name in lookups.
        nameIndex.insert(calc.first.toUpper(), int(names.size()));
        names << calc.first;
    }
    setState(State::Browse);
    // The position is set before opened() is emitted, so its receivers find the first row current.
    current = rows.empty() ? -1 : 0;
    atBof = true;
    atEof = rows.empty();
    Q_EMIT opened();
    Q_EMIT currentChanged(current);
}

void DataSet::close()
{
    if (!active())
        return;
    Q_EMIT aboutToReset();
    rows.clear();
    // Once closed there are no rows to restore, so a later rollback has nothing to undo here.
    // Unapplied cached changes are lost as well.
    pending.clear();
    const bool hadCache = !cache.empty();
    cache.clear();
    if (hadCache)
        Q_EMIT stateChanged();
    current = -1;
    atBof = atEof = true;
    setState(State::Inactive);
    Q_EMIT closed();
}

// Returns to the same row number, not the same record. If the new result is shorter, the first row
// stays current.
void DataSet::reopen()
{
    const int at = current;
    close();
    open();
    if (at >= 0 && at < recordCount())
        moveTo(at);
}

void DataSet::requireActive() const
{
    if (!active())
        throw EDBException(QStringLiteral("Datasættet er ikke åbent."));
}

void DataSet::requireEditing() const
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw EDBException(QStringLiteral("Datasættet er ikke i redigering."));
}

// Signals only a real change of index. Callers that put a different row at the same index set
// current to -1 first.
void DataSet::moveTo(int row)
{
    if (row == current)
        return;
    current = row;
    Q_EMIT currentChanged(current);
}

void DataSet::removeRow(int row)
{
    Q_EMIT aboutToRemoveRow(row);
    rows.erase(rows.begin() + row);
    Q_EMIT rowRemoved(row);
    // Forces the signal, since another row may now stand at the same index. Removing row 4 of 5
    // moves to min(4, 3) = 3; removing the only row gives min(0, -1) = -1.
    current = -1;
    moveTo(std::min(row, recordCount() - 1));
    if (rows.empty())
        atEof = atBof = true;
}

// Ids come from a running counter, so a row keeps its identity when others are inserted or removed
// around it.
DataSet::Row DataSet::newRow()
{
    Row r;
    r.id = nextRowId++;
    return r;
}

int DataSet::rowIndexOf(quint64 id) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return int(i);
    return -1;
}

// Called after the SQL succeeded. The listener moves along when the update transaction is another
// than last time, so the data set listens to one transaction at a time.
void DataSet::recordChange(Change change)
{
    Transaction *tr = updateTransaction();
    if (listenedTransaction != tr) {
        if (listenedTransaction)
            listenedTransaction->removeEndListener(this);
        listenedTransaction = tr;
        tr->setEndListener(this, [this](bool committed) { transactionEnded(committed); });
    }
    pending.push_back(std::move(change));
}

void DataSet::transactionEnded(bool committed)
{
    std::vector<Change> changes;
    // The list is emptied first, so a commit makes the changes final and a rollback cannot undo
    // them twice.
    changes.swap(pending);
    if (committed || !active())
        return;
    // A row not yet posted has no entry among the changes, so undo() would leave it standing.
    if (state_ == State::Insert)
        cancel();
    setState(State::Browse);
    undo(changes);
}

// Works backwards, so each step meets the rows as they were just after that change. From A, B, C,
// deleting B and then C stores position 1 twice; undoing puts C back at 1, then B at 1, and the
// order is A, B, C again.
void DataSet::undo(std::vector<Change> &changes)
{
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        const int at = rowIndexOf(it->rowId);
        switch (it->kind) {
        case Change::Edited:
            if (at >= 0) {
                *rows[size_t(at)].values = it->before;
                Q_EMIT rowChanged(at);
            }
            break;
        case Change::Inserted:
            if (at >= 0)
                removeRow(at);
            break;
        case Change::Deleted: {
            const int position = std::min(it->position, recordCount());
            Row r;
            // The old id is kept, so an earlier edit of the same row, undone after this, still
            // finds it.
            r.id = it->rowId;
            r.values = std::make_unique<std::vector<QVariant>>(it->before);
            Q_EMIT aboutToInsertRow(position);
            rows.insert(rows.begin() + position, std::move(r));
            Q_EMIT rowInserted(position);
            atBof = atEof = false;
            break;
        }
        }
    }
    // With the set emptied by deletions there was no current row; now there is one again.
    if (current < 0 && !rows.empty())
        moveTo(0);
}

// A number outside the rows is ignored and leaves the position as it is.
void DataSet::setRecNo(int row)
{
    requireActive();
    if (row < 0 || row >= recordCount())
        return;
    atBof = atEof = false;
    moveTo(row);
}

void DataSet::first()
{
    requireActive();
    atBof = true;
    atEof = rows.empty();
    moveTo(rows.empty() ? -1 : 0);
}

void DataSet::last()
{
    requireActive();
    atEof = true;
    atBof = rows.empty();
    moveTo(recordCount() - 1);
}

void DataSet::next()
{
    requireActive();
    // On the last row only atEof changes and the row stays current. With 3 rows, next() from index
    // 2 finds 3 >= 3 and stops, so a loop that runs until atEof handles the last row once.
    if (current + 1 >= recordCount()) {
        atEof = true;
        return;
    }
    atBof = false;
    moveTo(current + 1);
}

void DataSet::prior()
{
    requireActive();
    if (current <= 0) {
        atBof = true;
        return;
    }
    atEof = false;
    moveTo(current - 1);
}

// Outside the rows or fields the result is an invalid variant, so reading with no current row
// gives null and does not fail. Calculated fields come after the stored ones: with 5 stored
// columns, column 6 is calculations[1].
QVariant DataSet::value(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    if (column >= storedCount)
        return calculations[size_t(column - storedCount)].second(Record(*this, row));
    const Row &r = rows[size_t(row)];
    // Decoded values take precedence, since edits are written there and the raw bytes keep what
    // was fetched.
    if (r.values)
        return (*r.values)[size_t(column)];
    return detail::Statement::decodeValue(cols[size_t(column)], r.raw, utf8);
}

Value DataSet::field(int index) const
{
    return Value(value(current, index));
}

Value DataSet::fieldByName(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EDBException(QStringLiteral("Feltet %1 findes ikke.").arg(name));
    return field(index);
}

// Holds stored columns only; calculated fields have no place in what is written back or restored.
std::vector<QVariant> DataSet::decodeRow(int row) const
{
    std::vector<QVariant> values(static_cast<size_t>(storedCount));
    for (int c = 0; c < storedCount; ++c)
        values[size_t(c)] = value(row, c);
    return values;
}

// The first write turns a raw row into decoded values. Use this for writing, as value() then no
// longer looks at the bytes.
std::vector<QVariant> &DataSet::editableValues(int row)
{
    Row &r = rows[size_t(row)];
    if (!r.values)
        r.values = std::make_unique<std::vector<QVariant>>(decodeRow(row));
    return *r.values;
}

// Searches from the first row, wherever the current one is, and takes the first row where each
// listed field matches. An unknown field throws; a differing number of fields and values returns
// false. Without a match the position is unchanged.
bool DataSet::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    requireActive();
    std::vector<int> columns;
    for (const QString &f : fields.split(';', Qt::SkipEmptyParts)) {
        const int index = fieldIndex(f.trimmed());
        if (index < 0)
            throw EDBException(QStringLiteral("Feltet %1 findes ikke.").arg(f.trimmed()));
        columns.push_back(index);
    }
    if (columns.size() != size_t(values.size()))
        return false;
    for (int row = 0; row < recordCount(); ++row) {
        bool match = true;
        for (size_t k = 0; k < columns.size() && match; ++k)
            match = sameValue(value(row, columns[k]), values[qsizetype(k)], options);
        if (match) {
            atBof = atEof = false;
            moveTo(row);
            return true;
        }
    }
    return false;
}

void DataSet::edit()
{
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (current < 0)
        throw EDBException(QStringLiteral("Der er ingen række at rette."));
    // Needed by cancel(), by the "OLD_" parameters and by undo after a rollback.
    beforeEdit = decodeRow(current);
    setState(State::Edit);
}

void DataSet::insert()
{
    requireActive();
    // The new row takes the current row's place and pushes that one down; in an empty set it
    // becomes row 0.
    const int at = current < 0 ? 0 : current;
    Row r = newRow();
    r.values = std::make_unique<std::vector<QVariant>>(size_t(storedCount));
    Q_EMIT aboutToInsertRow(at);
    rows.insert(rows.begin() + at, std::move(r));
    // A new row has no earlier values, so its "OLD_" parameters are null.
    beforeEdit.assign(size_t(storedCount), QVariant());
    // Set before rowInserted, so its receivers already see the Insert state.
    setState(State::Insert);
    Q_EMIT rowInserted(at);
    // The index is the same as before but the row is new, so moveTo() must be made to signal.
    current = -1;
    atBof = atEof = false;
    moveTo(at);
}

void DataSet::append()
{
    requireActive();
    Row r = newRow();
    r.values = std::make_unique<std::vector<QVariant>>(size_t(storedCount));
    Q_EMIT aboutToInsertRow(recordCount());
    rows.push_back(std::move(r));
    beforeEdit.assign(size_t(storedCount), QVariant());
    setState(State::Insert);
    Q_EMIT rowInserted(recordCount() - 1);
    atBof = atEof = false;
    moveTo(recordCount() - 1);
}

void DataSet::setFieldValue(const QString &name, const QVariant &value)
{
    requireEditing();
    // Calculated fields are refused here as if they did not exist, since they have no stored
    // value.
    const int index = fieldIndex(name);
    if (index < 0 || index >= storedCount)
        throw EDBException(QStringLiteral("Feltet %1 findes ikke.").arg(name));
    // Only an empty string turns into null, and only for fields marked with setEmptyAsNull().
    const bool empty = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    editableValues(current)[size_t(index)] =
        empty && emptyAsNull.contains(fieldName(index).toUpper()) ? QVariant() : value;
    Q_EMIT rowChanged(current);
}

// Each parameter is looked up by name in three steps: a stored field gives its new value, "OLD_"
// plus a stored field gives its old value, and anything else comes from the data set's own
// parameters. With NAME changed from "A" to "B", :NAME is "B" and :OLD_NAME is "A". A column whose
// real name starts with "OLD_" is caught by the first step.
void DataSet::runModify(const QString &sql, const std::vector<QVariant> &newValues,
                        const std::vector<QVariant> &oldValues)
{
    Transaction *tr = updateTransaction();
    Query q(dbPtr, tr, sql);
    q.prepare();
    for (const QString &name : q.paramNames()) {
        int index = fieldIndex(name);
        if (index >= 0 && index < storedCount) {
            q.setParam(name, newValues[size_t(index)]);
            continue;
        }
        if (name.startsWith("OLD_")) {
            index = fieldIndex(name.mid(4));
            if (index >= 0 && index < storedCount) {
                q.setParam(name, oldValues[size_t(index)]);
                continue;
            }
        }
        q.setParam(name, params.value(name));
    }
    q.execQuery();
}

void DataSet::post()
{
    requireActive();
    if (state_ == State::Browse)
        return;
    // Must come before the values are read, so that a generated key is among the parameters of the
    // insert.
    fillFromGenerator();
    const std::vector<QVariant> values = decodeRow(current);
    // Nothing is sent to the database; the change waits in the cache for applyUpdates().
    if (cached) {
        cacheChange(state_ == State::Edit ? Change::Edited : Change::Inserted, current, beforeEdit,
                    values);
        setState(State::Browse);
        Q_EMIT rowChanged(current);
        return;
    }
    if (state_ == State::Edit) {
        if (updateSql.isEmpty())
            throw EDBException(QStringLiteral("Datasættet kan ikke rettes."));
        // If the SQL throws, the state stays Edit and the typed values remain, so the user can
        // correct them and post again or cancel.
        runModify(updateSql, values, beforeEdit);
        recordChange({Change::Edited, rows[size_t(current)].id, beforeEdit, current});
    } else {
        if (insertSql.isEmpty())
            throw EDBException(QStringLiteral("Datasættet kan ikke få nye rækker."));
        runModify(insertSql, values, beforeEdit);
        recordChange({Change::Inserted, rows[size_t(current)].id, {}, current});
    }
    setState(State::Browse);
    if (!refreshSql.isEmpty())
        refreshRecord();
    Q_EMIT rowChanged(current);
}

void DataSet::cancel()
{
    if (state_ == State::Edit) {
        // An edit that changed no field has not decoded the row yet.
        editableValues(current) = beforeEdit;
        setState(State::Browse);
        Q_EMIT rowChanged(current);
    } else if (state_ == State::Insert) {
        // The state changes before the row goes, so receivers of the removal signals no longer see
        // an insert in progress.
        setState(State::Browse);
        removeRow(current);
    }
}

void DataSet::deleteRecord()
{
    requireActive();
    // The row was never posted, so dropping it is enough.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (current < 0)
        throw EDBException(QStringLiteral("Der er ingen række at slette."));
    if (deleteSql.isEmpty())
        throw EDBException(QStringLiteral("Datasættet kan ikke slette rækker."));
    // During an edit the stored row still has the values from before it, and the delete must find
    // that row.
    const std::vector<QVariant> values = state_ == State::Edit ? beforeEdit : decodeRow(current);
    if (cached) {
        cacheChange(Change::Deleted, current, values, values);
        setState(State::Browse);
        removeRow(current);
        return;
    }
    runModify(deleteSql, values, values);
    // Needs the row's id and position, so it comes before removeRow().
    recordChange({Change::Deleted, rows[size_t(current)].id, values, current});
    setState(State::Browse);
    removeRow(current);
}

void DataSet::refreshRecord()
{
    requireActive();
    if (current < 0 || refreshSql.isEmpty())
        return;
    const std::vector<QVariant> values = decodeRow(current);
    // The write transaction sees the row as just posted, before it is committed.
    Query q(dbPtr, updateTransaction(), refreshSql);
    q.prepare();
    for (const QString &name : q.paramNames()) {
        // "OLD_X" is read as X unless a column really has the longer name. Old and new are the
        // same here, because the row was just posted and its present values are the stored ones.
        const QString fieldName =
            name.startsWith("OLD_") && fieldIndex(name) < 0 ? name.mid(4) : name;
        const int index = fieldIndex(fieldName);
        q.setParam(name,
                   index >= 0 && index < storedCount ? values[size_t(index)] : params.value(name));
    }
    q.execQuery();
    if (q.eof()) {
        // The row is gone from the database: it leaves the data set too.
        removeRow(current);
        return;
    }
    // Only columns the refresh query returns are overwritten, matched by name; the rest keep their
    // values.
    std::vector<QVariant> &target = editableValues(current);
    for (int c = 0; c < q.fieldCount(); ++c) {
        const int index = fieldIndex(q.fieldName(c));
        if (index >= 0 && index < storedCount)
            target[size_t(index)] = q.field(c).variant();
    }
    Q_EMIT rowChanged(current);
}

void DataSet::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    Q_EMIT stateChanged();
}

// True for cached edits only: a row inserted in the cache does not count as modified, even if it
// was edited afterwards.
bool DataSet::rowModified(int row) const
{
    if (row < 0 || row >= recordCount())
        return false;
    const quint64 id = rows[size_t(row)].id;
    return std::any_of(cache.begin(), cache.end(), [id](const CachedChange &c) {
        return c.rowId == id && c.kind == Change::Edited;
    });
}

void DataSet::setGenerator(const QString &field, const QString &generatorName)
{
    // Pasted into the statement, so only a plain name can pass.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!generatorName.isEmpty() && !plainName.match(generatorName).hasMatch())
        throw EDBException(QStringLiteral("Ugyldigt generatornavn: %1").arg(generatorName));
    // An empty generator name switches the filling off.
    genField = field.toUpper();
    genName = generatorName;
}

void DataSet::fillFromGenerator()
{
    if (genName.isEmpty() || !dbPtr)
        return;
    const int index = fieldIndex(genField);
    // A key already given is kept, and no number is drawn for it.
    if (index < 0 || index >= storedCount || !decodeRow(current)[size_t(index)].isNull())
        return;
    Query q(dbPtr, dbPtr->defaultTransaction(),
            QStringLiteral("SELECT NEXT VALUE FOR %1 AS ID FROM RDB$DATABASE").arg(genName));
    q.execQuery();
    editableValues(current)[size_t(index)] = q.fieldByName(QStringLiteral("ID")).variant();
}

void DataSet::setEmptyAsNull(const QString &field, bool on)
{
    if (on)
        emptyAsNull.insert(field.toUpper());
    else
        emptyAsNull.remove(field.toUpper());
}

// Keeps one entry per row, merging later changes into it. Edited from 10 to 12 and then to 15, a
// row has before 10 and after 15, so a single update runs that still finds the stored 10. An
// inserted row that is edited stays an insert with the newest values.
void DataSet::cacheChange(Change::Kind kind, int row, const std::vector<QVariant> &before,
                          const std::vector<QVariant> &after)
{
    const quint64 id = rows[size_t(row)].id;
    const bool wasPending = !cache.empty();
    auto known = std::find_if(cache.begin(), cache.end(),
                              [id](const CachedChange &c) { return c.rowId == id; });
    if (known == cache.end()) {
        cache.push_back({kind, id, before, after, row});
    } else if (kind == Change::Deleted) {
        // A row inserted in the cache leaves nothing to delete; an edited one is deleted as read.
        if (known->kind == Change::Inserted) {
            cache.erase(known);
        } else {
            known->kind = Change::Deleted;
            known->after = known->before;
            known->position = row;
        }
    } else {
        known->after = after;
    }
    // Signals only when the cache goes from empty to filled or back, not for further changes.
    if (wasPending != !cache.empty())
        Q_EMIT stateChanged();
}

// Runs the cached changes in the order the rows were first changed and neither commits nor clears
// the cache. After a successful commit the caller calls commitUpdates(); if something fails, the
// cache is intact for another try or for cancelUpdates().
void DataSet::applyUpdates(Transaction &transaction)
{
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    Transaction *saved = writeTr;
    writeTr = &transaction;
    // Puts the data set's own write transaction back when the function ends, also when one of the
    // changes throws.
    struct Restore
    {
        Transaction *&target;
        Transaction *value;
        ~Restore() { target = value; }
    } restore{writeTr, saved};
    transaction.startIfNeeded();
    for (const CachedChange &c : cache) {
        switch (c.kind) {
        case Change::Edited:
            if (updateSql.isEmpty())
                throw EDBException(QStringLiteral("Datasættet kan ikke rettes."));
            // Calls runModify directly, without recordChange, so a rollback of this transaction
            // leaves the rows as the user sees them and the cache still describes them.
            runModify(updateSql, c.after, c.before);
            break;
        case Change::Inserted:
            if (insertSql.isEmpty())
                throw EDBException(QStringLiteral("Datasættet kan ikke få nye rækker."));
            runModify(insertSql, c.after, c.before);
            break;
        case Change::Deleted:
            if (deleteSql.isEmpty())
                throw EDBException(QStringLiteral("Datasættet kan ikke slette rækker."));
            runModify(deleteSql, c.before, c.before);
            break;
        }
    }
}

// The rows already show the new values, so forgetting the cache is enough.
void DataSet::commitUpdates()
{
    if (cache.empty())
        return;
    cache.clear();
    Q_EMIT stateChanged();
}

void DataSet::cancelUpdates()
{
    if (!active())
        return;
    // An open edit or insert is taken back first; it is not in the cache yet, so undo() would miss
    // it.
    cancel();
    std::vector<Change> changes;
    // Undoing an insert needs only the row id, so no values are copied for it.
    for (const CachedChange &c : cache)
        changes.push_back({c.kind, c.rowId,
                           c.kind == Change::Inserted ? std::vector<QVariant>{} : c.before,
                           c.position});
    cache.clear();
    undo(changes);
    Q_EMIT stateChanged();
}

} // namespace db
