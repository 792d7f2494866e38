/*
 * Holds a table of typed rows in memory, with a cursor, a filter and one row buffer for editing.
 * Posted rows lie in rows, and visible lists the indexes of those the filter lets through; current
 * is a position in visible, not in rows, so visible must be brought up to date before the cursor
 * moves. A row is changed by edit or append, then setFieldValue into the buffer, then post, which
 * checks required fields and stores the row. Views follow through signals sent before and after a
 * reset, an insertion or a removal. Misuse raises an exception with a Danish text.
 */
#include "core/memtable/memtable.h"

#include "core/db/decimal.h"

#include <algorithm>
#include <cmath>
#include <QDate>
#include <QDateTime>
#include <stdexcept>

namespace memtable {

namespace {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// Null matches only null. If either side is text, both are compared as text, so the number 5
// matches "5"; the two options count only there. With partial the stored value a must begin with
// the sought b: "Hansen" is found by "Han", not the other way round.
bool sameValue(const QVariant &a, const QVariant &b, bool caseInsensitive, bool partial)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString ta = a.toString(), tb = b.toString();
        return partial ? ta.startsWith(tb, cs) : ta.compare(tb, cs) == 0;
    }
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

} // namespace

QVariant MemTable::Record::value(const QString &field) const
{
    return values.value(table.requireField(field));
}

MemTable::MemTable(QObject *parent)
    : MemTable(false, parent)
{}

MemTable::MemTable(bool withRecordId, QObject *parent)
    : QObject(parent)
    , recordId(withRecordId)
{
    // The record number must be field 0: clearFields, setFieldValue and post all rely on that
    // position.
    if (recordId)
        defs.push_back({QString::fromLatin1(RecIdField), FieldType::Integer});
}

MemTable::~MemTable() = default;

// Rows are stored by field position, so the list of fields may not change while rows exist. Names
// must be unique without regard to case, because fieldIndex would only ever find the first of two.
void MemTable::addField(const FieldDef &def)
{
    if (active())
        fail(QStringLiteral("Felter kan kun tilføjes, mens tabellen er lukket."));
    if (def.name.isEmpty() || fieldIndex(def.name) >= 0)
        fail(QStringLiteral("Feltet \"%1\" findes allerede eller har intet navn.").arg(def.name));
    defs.push_back(def);
}

void MemTable::addField(const QString &name, FieldType type, int size, int tag)
{
    addField(FieldDef{name, type, size, false, tag});
}

void MemTable::clearFields()
{
    if (active())
        fail(QStringLiteral("Felter kan kun fjernes, mens tabellen er lukket."));
    // Field 0 is the record number when there is one, so cutting the list to length 1 keeps just
    // that.
    defs.resize(recordId ? 1 : 0);
}

QStringList MemTable::fieldNames() const
{
    QStringList names;
    for (const FieldDef &d : defs)
        names << d.name;
    return names;
}

int MemTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < int(defs.size()); ++i) {
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int MemTable::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        fail(QStringLiteral("Feltet %1 findes ikke.").arg(name));
    return index;
}

void MemTable::requireActive() const
{
    if (!active())
        fail(QStringLiteral("Tabellen er ikke åben."));
}

// Guards whatever moves the cursor or reorders rows: post writes an edited row back to
// visible[current], so current must not shift while an edit is under way.
void MemTable::requireBrowse() const
{
    requireActive();
    if (state_ != State::Browse)
        fail(QStringLiteral("Tabellen er i gang med en redigering."));
}

// Opening an open table does nothing and keeps its rows. Otherwise the table starts empty and
// record numbers begin again at 1; a filter set earlier stays in force.
void MemTable::open()
{
    if (active())
        return;
    Q_EMIT aboutToReset();
    state_ = State::Browse;
    rows.clear();
    visible.clear();
    nextRecId = 1;
    moveTo(-1);
    Q_EMIT reset();
}

// An edit not yet posted is dropped with the rows. The field definitions and the filter survive
// for the next open.
void MemTable::close()
{
    if (!active())
        return;
    Q_EMIT aboutToReset();
    state_ = State::Inactive;
    rows.clear();
    visible.clear();
    buffer.clear();
    current = -1;
    atEof = atBof = true;
    Q_EMIT reset();
}

// Unlike close and open, this leaves nextRecId alone: after rows 1 to 3 are emptied out, the next
// row gets number 4.
void MemTable::emptyTable()
{
    requireActive();
    Q_EMIT aboutToReset();
    state_ = State::Browse;
    rows.clear();
    visible.clear();
    buffer.clear();
    moveTo(-1);
    Q_EMIT reset();
}

// Without a filter each row passes. The Record only refers to the table and the row's values, so a
// filter must not keep it after returning.
bool MemTable::passes(const Row &row) const
{
    return !filterFn || filterFn(Record(*this, row.values));
}

// Runs through rows in order, so visible stays ascending: if rows 1 and 3 of 0 to 3 pass, it
// becomes {1, 3}.
void MemTable::rebuildVisible()
{
    visible.clear();
    for (int i = 0; i < int(rows.size()); ++i) {
        if (passes(rows[i]))
            visible.push_back(i);
    }
}

void MemTable::sortBy(const QString &field)
{
    requireBrowse();
    // Looked up before any signal goes out, so an unknown name raises without leaving a reset half
    // announced.
    const int index = requireField(field);
    const FieldType type = defs[index].type;
    auto less = [index, type](const Row &a, const Row &b) {
        const QVariant &x = a.values.value(index);
        const QVariant &y = b.values.value(index);
        // A null comes before a value, and two nulls count as equal, which keeps the ordering
        // consistent as std::stable_sort requires.
        if (isNull(x) || isNull(y))
            return isNull(x) && !isNull(y);
        if (type == FieldType::Decimal)
            return x.value<db::Decimal>() < y.value<db::Decimal>();
        return QVariant::compare(x, y) == QPartialOrdering::Less;
    };
    Q_EMIT aboutToReset();
    // Sorts the stored rows themselves, hidden ones too, so the indexes in visible no longer fit
    // and are rebuilt next.
    std::stable_sort(rows.begin(), rows.end(), less);
    rebuildVisible();
    moveTo(0);
    atBof = true;
    atEof = isEmpty();
    Q_EMIT reset();
}

// Works on a closed table too, where the filter waits for rows to come. On an open one the cursor
// goes to the first row shown, or to -1 when none is; the former current row is not sought out
// again.
void MemTable::setFilter(Filter filter)
{
    if (active())
        requireBrowse();
    Q_EMIT aboutToReset();
    filterFn = std::move(filter);
    rebuildVisible();
    Q_EMIT reset();
    moveTo(visible.empty() ? -1 : 0);
}

// Brings any position into range: with 3 rows, 3 becomes 2 and -1 becomes 0, while an empty table
// gives -1. Both end flags are cleared unless the table is empty, so callers that want one set
// must do it after this call.
void MemTable::moveTo(int row)
{
    const int count = recordCount();
    current = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    atEof = atBof = count == 0;
    Q_EMIT currentChanged(current);
}

void MemTable::setRecNo(int row)
{
    requireBrowse();
    moveTo(row);
}

void MemTable::first()
{
    requireBrowse();
    moveTo(0);
    atBof = true;
    atEof = isEmpty();
}

void MemTable::last()
{
    requireBrowse();
    moveTo(recordCount() - 1);
    atEof = true;
    atBof = isEmpty();
}

void MemTable::next()
{
    requireBrowse();
    // On the last row the cursor stays and only eof is set. With 3 rows, a loop from first until
    // eof thus sees rows 0, 1 and 2 once each, and the third call ends it.
    if (current + 1 >= recordCount()) {
        atEof = true;
        return;
    }
    moveTo(current + 1);
}

void MemTable::prior()
{
    requireBrowse();
    if (current <= 0) {
        atBof = true;
        return;
    }
    moveTo(current - 1);
}

QVariant MemTable::fieldValue(const QString &name) const
{
    return fieldValue(requireField(name));
}

// While a row is edited or appended, this reads the buffer. In browse state an empty table gives
// an invalid value, as does an index outside the row.
QVariant MemTable::fieldValue(int index) const
{
    requireActive();
    if (state_ != State::Browse)
        return buffer.value(index);
    if (current < 0)
        return {};
    return rows[visible[current]].values.value(index);
}

// Reads the stored row and not the buffer, so a change not yet posted does not show here. A row or
// column out of range gives an invalid value instead of raising.
QVariant MemTable::value(int row, int column) const
{
    if (row < 0 || row >= recordCount())
        return {};
    return rows[visible[row]].values.value(column);
}

// The names in fields are separated by semicolons and paired with values by position: "Nr;Navn"
// needs two values, and a row must match both. Unknown names and unequal counts raise before the
// search.
bool MemTable::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    requireBrowse();
    QList<int> columns;
    for (const QString &name : fields.split(u';', Qt::SkipEmptyParts))
        columns << requireField(name.trimmed());
    if (columns.size() != values.size())
        fail(QStringLiteral("Søgningen har %1 felter, men %2 værdier.")
                 .arg(columns.size())
                 .arg(values.size()));
    // Searches from the first shown row, wherever the cursor is, and stops at the first match.
    // Without a match the cursor stays put.
    for (int r = 0; r < recordCount(); ++r) {
        const QList<QVariant> &row = rows[visible[r]].values;
        bool all = true;
        for (int c = 0; c < columns.size() && all; ++c)
            all = sameValue(row.value(columns[c]), values[c], options.caseInsensitive,
                            options.partialKey);
        if (all) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

void MemTable::edit()
{
    requireActive();
    // An edit or append already under way goes on with its buffer, so values set so far are not
    // lost.
    if (state_ != State::Browse)
        return;
    if (current < 0)
        fail(QStringLiteral("Der er ingen række at rette."));
    buffer = rows[visible[current]].values;
    state_ = State::Edit;
}

// A row still being edited is posted first; if that raises for an empty required field, no new row
// is begun. The new row starts with all fields null, and current stays on the old row until post.
void MemTable::append()
{
    requireActive();
    if (state_ != State::Browse)
        post();
    buffer = QList<QVariant>(fieldCount());
    state_ = State::Insert;
}

void MemTable::setFieldValue(const QString &name, const QVariant &value)
{
    setFieldValue(requireField(name), value);
}

void MemTable::setFieldValue(int index, const QVariant &value)
{
    requireActive();
    if (state_ == State::Browse)
        fail(QStringLiteral("Tabellen er ikke i redigering."));
    if (index < 0 || index >= fieldCount())
        fail(QStringLiteral("Feltnummer %1 findes ikke.").arg(index));
    const FieldDef &def = defs[index];
    if (recordId && index == 0)
        fail(QStringLiteral("Feltet %1 sættes af tabellen selv.").arg(def.name));
    QVariant converted;
    bool fits = convert(def.type, value, converted);
    // For a Decimal field a size above 0 is handed to tryRescaled, and a value that cannot be
    // rescaled is refused. Null has nothing to rescale and passes.
    if (fits && def.type == FieldType::Decimal && converted.isValid() && def.size > 0) {
        const auto scaled = converted.value<db::Decimal>().tryRescaled(def.size);
        fits = bool(scaled);
        if (scaled)
            converted = QVariant::fromValue(*scaled);
    }
    // The buffer is still untouched here, so the field keeps its former value.
    // std::invalid_argument is not a std::runtime_error, unlike what fail throws, so a caller must
    // catch it separately.
    if (!fits)
        throw std::invalid_argument(QStringLiteral("Værdien \"%1\" passer ikke til feltet %2.")
                                        .arg(value.toString(), def.name)
                                        .toStdString());
    buffer[index] = converted;
}

void MemTable::post()
{
    requireActive();
    if (state_ == State::Browse)
        return;
    // Checked before anything changes, so a failure leaves state and buffer as they were and the
    // caller can fill the field and post again. The record number is exempt, as it is assigned
    // just below.
    for (int i = 0; i < fieldCount(); ++i) {
        if (defs[i].required && isNull(buffer.value(i)) && !(recordId && i == 0))
            fail(QStringLiteral("Feltet %1 skal udfyldes.").arg(defs[i].name));
    }
    if (state_ == State::Insert) {
        // Numbers are given out on post, so a cancelled append uses none.
        if (recordId)
            buffer[0] = nextRecId++;
        rows.push_back({buffer});
        state_ = State::Browse;
        buffer.clear();
        // A new row that the filter hides is stored with its number, but the cursor stays and no
        // signal is sent, as nothing shown has changed.
        if (!passes(rows.back()))
            return;
        // The position among shown rows, which can differ from the index in rows: with 5 stored
        // and 3 shown, the new row is index 5 in rows and position 3 here.
        const int at = recordCount();
        Q_EMIT aboutToInsertRow(at);
        visible.push_back(int(rows.size()) - 1);
        Q_EMIT rowInserted(at);
        moveTo(at);
        return;
    }
    Row &row = rows[visible[current]];
    row.values = buffer;
    state_ = State::Browse;
    buffer.clear();
    if (passes(row)) {
        Q_EMIT rowChanged(current);
        return;
    }
    // An edit that the filter no longer lets through hides the row, as a filtered table does.
    const int at = current;
    Q_EMIT aboutToRemoveRow(at);
    visible.erase(visible.begin() + at);
    Q_EMIT rowRemoved(at);
    moveTo(at);
}

// The cursor never moved during the edit or append, so dropping the buffer is enough to return to
// the former row.
void MemTable::cancel()
{
    if (state_ == State::Edit || state_ == State::Insert) {
        state_ = State::Browse;
        buffer.clear();
    }
}

// An edit or append under way is dropped first, and then the row at current is removed. The cursor
// ends on the row that followed, or on the new last one.
void MemTable::deleteRecord()
{
    requireActive();
    cancel();
    if (current < 0)
        fail(QStringLiteral("Der er ingen række at slette."));
    const int at = current;
    const int index = visible[at];
    Q_EMIT aboutToRemoveRow(at);
    rows.erase(rows.begin() + index);
    visible.erase(visible.begin() + at);
    // Erasing from rows moves later rows down by one, so indexes above the erased one must follow:
    // {0, 2, 5} without row 2 becomes {0, 4}.
    for (int &v : visible) {
        if (v > index)
            --v;
    }
    Q_EMIT rowRemoved(at);
    moveTo(at);
}

// out is emptied first, so a failure leaves it invalid. Null fits every type and stays null;
// whether a field may be empty is judged in post.
bool MemTable::convert(FieldType type, const QVariant &value, QVariant &out)
{
    out = QVariant();
    if (isNull(value))
        return true;
    const int id = value.typeId();
    const bool text = id == QMetaType::QString || id == QMetaType::QByteArray;
    switch (type) {
    case FieldType::String:
        if (id == QMetaType::QDate)
            out = value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
        else
            out = value.toString();
        return true;
    case FieldType::Integer: {
        bool ok = false;
        qint64 n = 0;
        // Only whole numbers are taken: 12.0 gives 12, while 12.5 fails instead of losing its
        // fraction. The limit lies just below 2^53, above which a double can no longer hold each
        // whole number.
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = value.toDouble();
            ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15;
            if (ok)
                n = qint64(d);
        } else if (id == QMetaType::Bool) {
            ok = true;
            n = value.toBool() ? 1 : 0;
        } else if (text) {
            n = value.toString().trimmed().toLongLong(&ok);
        } else {
            n = value.toLongLong(&ok);
        }
        if (ok)
            out = n;
        return ok;
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = text ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (ok)
            out = d;
        return ok;
    }
    case FieldType::Decimal: {
        // A Decimal goes through unchanged; setFieldValue adjusts it to the field's size
        // afterwards.
        if (value.metaType() == QMetaType::fromType<db::Decimal>()) {
            out = value;
            return true;
        }
        std::optional<db::Decimal> d;
        if (text)
            d = db::Decimal::fromString(value.toString().trimmed());
        else if (id == QMetaType::Double || id == QMetaType::Float)
            d = db::Decimal::tryFromDouble(value.toDouble(), 2);
        else if (bool ok = false; value.toLongLong(&ok), ok)
            d = db::Decimal(value.toLongLong(), 0);
        if (d)
            out = QVariant::fromValue(*d);
        return bool(d);
    }
    case FieldType::Boolean:
        // Numbers, texts and booleans alike: "1" or "true" in any case; anything else is false.
        if (id == QMetaType::Bool)
            out = value.toBool();
        else
            out = value.toString() == u"1" || value.toString().toLower() == u"true";
        return true;
    case FieldType::Date: {
        QDate d;
        if (id == QMetaType::QDate)
            d = value.toDate();
        else if (id == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (text) {
            const QString s = value.toString().trimmed();
            // ISO form is tried first, then day-month-year, so "2024-03-05" and "05-03-2024" both
            // give 5 March 2024. The String case writes dates in the second form, so they can be
            // read back.
            d = QDate::fromString(s, Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(s, QStringLiteral("dd-MM-yyyy"));
        }
        if (d.isValid())
            out = d;
        return d.isValid();
    }
    // A plain date becomes the start of that day. Text is read in ISO form only, without the
    // day-month-year form that Date accepts.
    case FieldType::DateTime: {
        QDateTime dt;
        if (id == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (id == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else if (text)
            dt = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
        if (dt.isValid())
            out = dt;
        return dt.isValid();
    }
    case FieldType::Blob:
        // Bytes are kept as they are; other values go in as the UTF-8 bytes of their text.
        out = id == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        return true;
    }
    return false;
}

} // namespace memtable
