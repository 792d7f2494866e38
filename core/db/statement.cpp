/*
 * Runs one Firebird statement from SQL text to decoded Qt values. prepare() compiles the text and
 * records the markers, the output columns and the connection's character set. bind() then packs
 * values into an input message, and execute() or open() sends it. Output rows land in one shared
 * buffer that execute() and fetch() overwrite, and decode() reads columns at the offsets noted by
 * prepare(). Blobs travel apart from the row, which holds only their ids, so they need a
 * transaction for both writing and reading. Preparing again frees all that the earlier statement
 * held.
 */
#include "core/db/statement.h"

#include "core/db/decimal.h"
#include "core/db/fb_api.h"
#include "core/db/round_trips.h"
#include "core/db/sql_params.h"
#include "core/db/value.h"

#include <cstring>
#include <ibase.h>
#include <QDate>
#include <QDateTime>

using namespace Firebird;

namespace db::detail {

namespace {

// The engine stores NUMERIC and DECIMAL as scaled integers, so the scale decides the kind:
// SQL_LONG with scale -2 is Decimal, with scale 0 it is Integer. Types not listed here become
// Null, and decodeValue() likewise returns no value for them.
FieldKind kindOf(unsigned type, int subType, int scale)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? FieldKind::Decimal : FieldKind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldKind::Float;
    case SQL_TEXT:
    case SQL_VARYING:
        return FieldKind::Text;
    case SQL_BOOLEAN:
        return FieldKind::Boolean;
    case SQL_TYPE_DATE:
        return FieldKind::Date;
    case SQL_TYPE_TIME:
        return FieldKind::Time;
    case SQL_TIMESTAMP:
        return FieldKind::DateTime;
    case SQL_BLOB:
        // Blob subtype 1 is text; other subtypes are handled as raw bytes.
        return subType == 1 ? FieldKind::TextBlob : FieldKind::Blob;
    default:
        return FieldKind::Null;
    }
}

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

Statement::Statement(Database &database)
    : db(database)
{}

Statement::~Statement()
{
    release();
}

// Goes from the dependent handles to the statement itself and nulls each pointer, so a second call
// does nothing. Clearing the columns makes hasOutput() false, and dropping the signature goes with
// dropping inMeta. The output buffer is left alone.
void Statement::release()
{
    // Handles of a lost attachment cannot be freed through it; release() frees them locally.
    if (cursor) {
        cursor->release();
        cursor = nullptr;
    }
    if (inMeta) {
        inMeta->release();
        inMeta = nullptr;
    }
    if (outMeta) {
        outMeta->release();
        outMeta = nullptr;
    }
    if (stmt) {
        try {
            fb::Status status;
            // A successful free() also gives up the interface reference, so release() is called
            // only when free() throws. Calling both after a success would release the handle
            // twice.
            stmt->free(&status);
        } catch (const FbException &) {
            stmt->release();
        }
        stmt = nullptr;
    }
    cols.clear();
    colIndex.clear();
    inSignature.clear();
}

void Statement::prepare(Transaction &tr, const QString &sql, bool paramCheck)
{
    // Starts from an empty object, so a failure further down leaves prepared() false instead of
    // leaving the earlier statement in place.
    release();
    if (!db.connected())
        throw EDBException(QStringLiteral("Databasen er ikke forbundet."));
    // Kept for the life of the statement: the SQL text, bound texts and decoded columns must all
    // use the same character set.
    utf8 = db.utf8();
    ParsedSql parsed;
    if (paramCheck)
        parsed = parseNamedParams(sql);
    else
        parsed.sql = sql;
    markers = parsed.markerNames;
    const QByteArray bytes = fb::encode(parsed.sql, utf8 ? fb::Charset::Utf8 : fb::Charset::Latin1);
    try {
        fb::Status status;
        RoundTripCounter::prepared();
        // The prefetch flag fetches the type and the metadata together with the prepare, so the
        // describing calls below need no extra trips to the server.
        stmt = db.handle()->prepare(&status, tr.nativeHandle(), bytes.size(), bytes.constData(),
                                    SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
        const unsigned type = stmt->getType(&status);
        // Decides what returnsRows() tells the caller: these two types are read through open() and
        // fetch(). A statement of another type may still have output columns, which execute()
        // writes as a single row.
        cursorType = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;

        // The input description is only read here and then let go. bind() builds its own metadata
        // from the actual values and uses these types and lengths as hints.
        IMessageMetadata *described = stmt->getInputMetadata(&status);
        const unsigned inCount = described->getCount(&status);
        describedTypes.assign(inCount, 0);
        describedLengths.assign(inCount, 0);
        for (unsigned i = 0; i < inCount; ++i) {
            // The lowest bit of a type code only says that the value may be NULL. Clearing it lets
            // the code compare equal to the SQL_ constants, for example 449 becomes 448,
            // SQL_VARYING.
            describedTypes[i] = described->getType(&status, i) & ~1u;
            describedLengths[i] = described->getLength(&status, i);
        }
        described->release();
        // Values are matched to markers by position, so the two counts must agree. A name used
        // twice counts twice: "A = :X or B = :X" gives two markers and two names. The description
        // is already released, so throwing here leaks nothing.
        if (paramCheck && inCount != unsigned(markers.size()))
            throw EDBException(QStringLiteral("Sætningen har %1 parametre, men %2 navne.")
                                   .arg(inCount)
                                   .arg(markers.size()));
        // Without name parsing the "?" markers are named by position, "1", "2" and so on, so that
        // bind() can look them up in the same way as real names.
        if (!paramCheck)
            for (unsigned i = 0; i < inCount; ++i)
                markers << QString::number(i + 1);

        outMeta = stmt->getOutputMetadata(&status);
        const unsigned outCount = outMeta->getCount(&status);
        outLength = outMeta->getMessageLength(&status);
        // One row's worth of memory, reused for every row. A caller that wants to keep a row must
        // copy rowLength() bytes from row() before the next fetch().
        outBuffer = QByteArray(int(outLength), '\0');
        blobs = false;
        cols.resize(outCount);
        for (unsigned i = 0; i < outCount; ++i) {
            Column &c = cols[i];
            c.name = text(outMeta->getAlias(&status, i));
            c.relation = text(outMeta->getRelation(&status, i));
            c.origin = text(outMeta->getField(&status, i));
            c.type = outMeta->getType(&status, i) & ~1u;
            c.subType = outMeta->getSubType(&status, i);
            c.scale = outMeta->getScale(&status, i);
            c.length = outMeta->getLength(&status, i);
            c.charset = outMeta->getCharSet(&status, i);
            c.offset = outMeta->getOffset(&status, i);
            c.nullOffset = outMeta->getNullOffset(&status, i);
            c.kind = kindOf(c.type, c.subType, c.scale);
            c.fixedText = c.type == SQL_TEXT;
            blobs = blobs || c.type == SQL_BLOB;
            // When two columns share an alias, the first keeps the name: in a join that returns ID
            // twice, columnIndex("id") gives the earlier one. The later one can still be reached
            // by its number.
            if (!colIndex.contains(c.name.toUpper()))
                colIndex.insert(c.name.toUpper(), int(i));
        }
    } catch (const FbException &e) {
        release();
        db.fail(fb::toError(e));
    } catch (...) {
        // Also catches the count mismatch thrown above, so a half-described statement is never
        // left behind.
        release();
        throw;
    }
}

int Statement::columnIndex(const QString &name) const
{
    return colIndex.value(name.toUpper(), -1);
}

// Lines the values up with the markers. The lookup is exact and parsed names are upper case, so
// the keys must be upper case too. A name that stands several times gets its value at each place,
// and a missing one gives an invalid variant, which is sent as NULL.
void Statement::bind(const QHash<QString, QVariant> &values, Transaction &tr)
{
    std::vector<QVariant> ordered;
    ordered.reserve(markers.size());
    for (const QString &m : markers)
        ordered.push_back(values.value(m));
    buildInput(ordered, tr);
}

// Works in two passes: the first picks a wire type for each value and encodes texts and bytes, the
// second writes them into the message. The metadata between them is rebuilt only when the chosen
// types change, so repeated binds of similar values reuse it.
void Statement::buildInput(const std::vector<QVariant> &values, Transaction &tr)
{
    const unsigned n = unsigned(values.size());
    // An empty buffer makes execute() and open() pass a null input message.
    if (n == 0) {
        inBuffer.clear();
        return;
    }
    // Every value travels in the type that fits it; the engine converts to the column's type, so
    // no text is cut short here and the engine's own conversion errors reach the caller.
    const fb::Charset cs = utf8 ? fb::Charset::Utf8 : fb::Charset::Latin1;
    std::vector<std::vector<int>> signature(n);
    std::vector<QByteArray> encoded(n);
    for (unsigned i = 0; i < n; ++i) {
        const QVariant &v = values[i];
        const bool blobTarget = describedTypes[i] == SQL_BLOB;
        int type = SQL_VARYING, sub = 0, length = 0, charset = 0, scale = 0;
        // A NULL has no type of its own, so it takes the one the engine described. A marker
        // described as SQL_NULL, as in "? IS NULL", is sent as a VARYING instead.
        if (isNullVariant(v)) {
            type = int(describedTypes[i] == SQL_NULL ? SQL_VARYING : describedTypes[i]);
            length = int(std::max(1u, describedLengths[i]));
        } else if (isDecimalVariant(v)) {
            // A Decimal travels as its unscaled units with a negative scale: 12.50 held as 1250
            // with scale 2 is sent as 1250 with scale -2, with no detour through floating point.
            type = SQL_INT64, length = 8, scale = -v.value<Decimal>().scale;
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                type = SQL_BOOLEAN, length = 1;
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
            case QMetaType::UShort:
                type = SQL_INT64, length = 8;
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                type = SQL_DOUBLE, length = 8;
                break;
            case QMetaType::QDate:
                type = SQL_TYPE_DATE, length = 4;
                break;
            case QMetaType::QTime:
                type = SQL_TYPE_TIME, length = 4;
                break;
            case QMetaType::QDateTime:
                type = SQL_TIMESTAMP, length = 8;
                break;
            case QMetaType::QByteArray:
                encoded[i] = v.toByteArray();
                // Uses the larger of the value's size and the described length, which keeps the
                // signature steady. With a described length of 20, values of 5 and 12 bytes both
                // give 20 and share metadata, while one of 30 bytes gives 30 and forces a rebuild.
                if (blobTarget)
                    type = SQL_BLOB, length = 8;
                else
                    type = SQL_VARYING, charset = fb::kOctets,
                    length = int(std::max<qsizetype>(encoded[i].size(), describedLengths[i]));
                break;
            // Any other type is sent as its toString() text, in the connection's character set,
            // for the engine to convert.
            default:
                encoded[i] = fb::encode(v.toString(), cs);
                if (blobTarget)
                    type = SQL_BLOB, sub = 1, length = 8, charset = int(fb::charsetId(cs));
                else
                    type = SQL_VARYING, charset = int(fb::charsetId(cs)),
                    length = int(std::max<qsizetype>(encoded[i].size(), describedLengths[i]));
                break;
            }
        }
        signature[i] = {type, sub, std::max(length, 1), charset, scale};
    }

    try {
        fb::Status status;
        // After a new prepare() inMeta is null, so the first bind with values always builds the
        // metadata. Later binds come here only if a type, length, character set or scale differs.
        if (!inMeta || signature != inSignature) {
            if (inMeta) {
                inMeta->release();
                inMeta = nullptr;
            }
            IMetadataBuilder *b = fb::master()->getMetadataBuilder(&status, n);
            for (unsigned i = 0; i < n; ++i) {
                const auto &s = signature[i];
                // Sets the bit that allows NULL on each marker, so the null flag written below is
                // heeded and a later NULL can reuse this metadata if the rest of its signature is
                // equal.
                b->setType(&status, i, unsigned(s[0]) | 1u);
                b->setSubType(&status, i, s[1]);
                b->setLength(&status, i, unsigned(s[2]));
                b->setCharSet(&status, i, unsigned(s[3]));
                b->setScale(&status, i, s[4]);
            }
            inMeta = b->getMetadata(&status);
            b->release();
            inSignature = signature;
            // Buffer size and field offsets both come from inMeta, so the buffer must be replaced
            // whenever the metadata is.
            inBuffer = QByteArray(int(inMeta->getMessageLength(&status)), '\0');
        }
        char *buf = inBuffer.data();
        for (unsigned i = 0; i < n; ++i) {
            const QVariant &v = values[i];
            char *p = buf + inMeta->getOffset(&status, i);
            auto *nullFlag = reinterpret_cast<short *>(buf + inMeta->getNullOffset(&status, i));
            *nullFlag = isNullVariant(v) ? -1 : 0;
            // The engine does not look at the data of a NULL field, so whatever an earlier bind
            // left there can stay.
            if (*nullFlag)
                continue;
            const int type = signature[i][0];
            switch (type) {
            case SQL_BOOLEAN:
                *reinterpret_cast<FB_BOOLEAN *>(p) = v.toBool() ? FB_TRUE : FB_FALSE;
                break;
            case SQL_INT64: {
                const qint64 x = isDecimalVariant(v) ? v.value<Decimal>().units : v.toLongLong();
                std::memcpy(p, &x, 8);
                break;
            }
            case SQL_DOUBLE: {
                const double x = v.toDouble();
                std::memcpy(p, &x, 8);
                break;
            }
            case SQL_TYPE_DATE: {
                const QDate d = v.toDate();
                *reinterpret_cast<ISC_DATE *>(p) =
                    fb::util()->encodeDate(d.year(), d.month(), d.day());
                break;
            }
            case SQL_TYPE_TIME: {
                // The engine counts time in ten-thousandths of a second, so 250 ms is passed as
                // 2500. decodeValue() divides by 10 to get back to milliseconds.
                const QTime t = v.toTime();
                *reinterpret_cast<ISC_TIME *>(p) =
                    fb::util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                auto *ts = reinterpret_cast<ISC_TIMESTAMP *>(p);
                ts->timestamp_date =
                    fb::util()->encodeDate(dt.date().year(), dt.date().month(), dt.date().day());
                ts->timestamp_time =
                    fb::util()->encodeTime(dt.time().hour(), dt.time().minute(), dt.time().second(),
                                           dt.time().msec() * 10);
                break;
            }
            case SQL_VARYING: {
                // A VARYING field is a two-byte length followed by the bytes, without a
                // terminator: "abc" is stored as 3 and then three bytes.
                const QByteArray &bytes = encoded[i];
                const auto len = static_cast<unsigned short>(bytes.size());
                std::memcpy(p, &len, 2);
                std::memcpy(p + 2, bytes.constData(), len);
                break;
            }
            case SQL_BLOB: {
                ISC_QUAD id;
                // The blob is written now and only its id goes into the message. A new blob
                // belongs to the transaction that created it, so execute() or open() must be given
                // the same transaction as bind().
                IBlob *blob = db.handle()->createBlob(&status, tr.nativeHandle(), &id, 0, nullptr);
                const QByteArray &bytes = encoded[i];
                // Sends pieces of at most 32768 bytes, which fits the engine's segment limit:
                // 70000 bytes go as 32768, 32768 and 4464. Empty content writes no segment and
                // gives an empty blob, not NULL.
                for (qsizetype at = 0; at < bytes.size(); at += 32768) {
                    const auto len = unsigned(std::min<qsizetype>(32768, bytes.size() - at));
                    blob->putSegment(&status, len, bytes.constData() + at);
                }
                blob->close(&status);
                std::memcpy(p, &id, sizeof id);
                break;
            }
            default: // NULL-typed marker given a value of no kind above
                *nullFlag = -1;
                break;
            }
        }
    } catch (const FbException &e) {
        db.fail(fb::toError(e));
    }
}

// Gives an empty string when nothing is prepared or the engine has no plan for the statement.
QString Statement::plan(bool detailed) const
{
    if (!stmt)
        return {};
    try {
        fb::Status status;
        const char *text = stmt->getPlan(&status, detailed);
        return text ? QString::fromUtf8(text).trimmed() : QString();
    } catch (const FbException &e) {
        db.fail(fb::toError(e));
    }
    return {};
}

// Needs a successful prepare(), and a bind() first if there are markers. The output arguments are
// null for a statement without columns; otherwise its single row is in row() afterwards.
void Statement::execute(Transaction &tr)
{
    try {
        fb::Status status;
        RoundTripCounter::executed();
        stmt->execute(&status, tr.nativeHandle(), inMeta,
                      inBuffer.isEmpty() ? nullptr : inBuffer.data(),
                      cols.empty() ? nullptr : outMeta, cols.empty() ? nullptr : outBuffer.data());
    } catch (const FbException &e) {
        db.fail(fb::toError(e));
    }
}

void Statement::open(Transaction &tr)
{
    // A statement can have only one open cursor, so the one from an earlier run is closed before
    // the query is run again.
    closeCursor();
    try {
        fb::Status status;
        RoundTripCounter::executed();
        cursor = stmt->openCursor(&status, tr.nativeHandle(), inMeta,
                                  inBuffer.isEmpty() ? nullptr : inBuffer.data(), outMeta, 0);
    } catch (const FbException &e) {
        db.fail(fb::toError(e));
    }
}

// Each success overwrites the buffer behind row(). Any other result counts as the end and closes
// the cursor, so further calls just return false. On an error the cursor is closed before the
// error is reported.
bool Statement::fetch()
{
    if (!cursor)
        return false;
    try {
        fb::Status status;
        RoundTripCounter::fetched();
        if (cursor->fetchNext(&status, outBuffer.data()) == IStatus::RESULT_OK)
            return true;
    } catch (const FbException &e) {
        closeCursor();
        db.fail(fb::toError(e));
    }
    closeCursor();
    return false;
}

void Statement::closeCursor()
{
    if (!cursor)
        return;
    IResultSet *c = cursor;
    // Cleared before close() is tried, so cursorOpen() is false even if closing fails. As with
    // free(), a successful close() gives up the reference and release() is needed only after a
    // failure.
    cursor = nullptr;
    try {
        fb::Status status;
        c->close(&status);
    } catch (const FbException &) {
        c->release();
    }
}

// Checks the transaction first, because a blob id can only be opened inside one. The id is copied
// out of the row buffer, and the content is then gathered in full before it is returned.
QVariant Statement::readBlob(const void *idData, bool isText, Transaction *tr) const
{
    if (!tr || !tr->active())
        throw EDBException(QStringLiteral("Feltet kan ikke læses uden en aktiv transaktion."));
    ISC_QUAD id;
    std::memcpy(&id, idData, sizeof id);
    QByteArray bytes;
    try {
        fb::Status status;
        RoundTripCounter::blobRead();
        IBlob *blob = db.handle()->openBlob(&status, tr->nativeHandle(), &id, 0, nullptr);
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&status, sizeof chunk, chunk, &got);
            // RESULT_SEGMENT means that the chunk was filled before the segment ended. Its bytes
            // are valid and the next call delivers the rest, so both results continue the loop.
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                bytes.append(chunk, got);
            else
                break;
        }
        blob->close(&status);
    } catch (const FbException &e) {
        db.fail(fb::toError(e));
    }
    // Decoded only when complete: a UTF-8 character may be split across two chunks and would be
    // damaged if each were decoded alone.
    if (isText)
        return fb::decode(bytes.constData(), bytes.size(),
                          utf8 ? fb::Charset::Utf8 : fb::Charset::Latin1);
    return bytes;
}

// Tests a blob for NULL before readBlob(), so a NULL blob can be read without an active
// transaction. The other kinds ignore tr.
QVariant Statement::decode(const char *rowData, int column, Transaction *tr) const
{
    const Column &c = cols[size_t(column)];
    if (c.type == SQL_BLOB) {
        if (*reinterpret_cast<const short *>(rowData + c.nullOffset))
            return {};
        return readBlob(rowData + c.offset, c.subType == 1, tr);
    }
    return decodeValue(c, rowData, utf8);
}

QVariant Statement::decodeValue(const Column &c, const char *rowData, bool utf8)
{
    if (*reinterpret_cast<const short *>(rowData + c.nullOffset))
        return {};
    const char *p = rowData + c.offset;
    const fb::Charset cs = utf8 ? fb::Charset::Utf8 : fb::Charset::Latin1;
    switch (c.type) {
    case SQL_SHORT: {
        const qint64 x = *reinterpret_cast<const ISC_SHORT *>(p);
        // Undoes the engine's scaling: a stored 1250 with scale -2 becomes Decimal(1250, 2), which
        // is 12.50.
        return c.scale < 0 ? QVariant::fromValue(Decimal(x, -c.scale)) : QVariant(int(x));
    }
    case SQL_LONG: {
        const qint64 x = *reinterpret_cast<const ISC_LONG *>(p);
        return c.scale < 0 ? QVariant::fromValue(Decimal(x, -c.scale)) : QVariant(int(x));
    }
    case SQL_INT64: {
        qint64 x;
        std::memcpy(&x, p, 8);
        if (c.scale < 0)
            return QVariant::fromValue(Decimal(x, -c.scale));
        // A positive scale means that trailing zeros were left out: 5 with scale 2 is 500.
        return c.scale > 0 ? QVariant(x * powerOfTen(c.scale)) : QVariant(x);
    }
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float *>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, 8);
        return x;
    }
    case SQL_BOOLEAN:
        return *reinterpret_cast<const FB_BOOLEAN *>(p) != FB_FALSE;
    case SQL_TEXT: {
        qsizetype len = c.length;
        // OCTETS columns hold raw bytes, where a trailing 0x20 may be data, so the full length is
        // returned. Only text loses its padding: "AB" in a CHAR(5) comes back as "AB", and a blank
        // field as an empty text.
        if (c.charset == fb::kOctets)
            return QByteArray(p, len);
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return fb::decode(p, len, cs);
    }
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, 2);
        if (c.charset == fb::kOctets)
            return QByteArray(p + 2, len);
        return fb::decode(p + 2, len, cs);
    }
    case SQL_TYPE_DATE: {
        unsigned y, m, d;
        fb::util()->decodeDate(*reinterpret_cast<const ISC_DATE *>(p), &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        unsigned h, mi, s, f;
        fb::util()->decodeTime(*reinterpret_cast<const ISC_TIME *>(p), &h, &mi, &s, &f);
        return QTime(int(h), int(mi), int(s), int(f / 10));
    }
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(p);
        unsigned y, m, d, h, mi, s, f;
        fb::util()->decodeDate(ts->timestamp_date, &y, &m, &d);
        fb::util()->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
        return QDateTime(QDate(int(y), int(m), int(d)),
                         QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    // Blobs also end here, since their content cannot be read without a transaction; decode()
    // deals with them beforehand.
    default:
        return {};
    }
}

} // namespace db::detail
