#pragma once

// Private to the data-access layer: one prepared statement with its messages, shared by Query and
// DataSet.

#include "core/db/database.h"

#include <QHash>
#include <QVariant>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
} // namespace Firebird

namespace db::detail {

enum class FieldKind {
    Integer,
    Decimal,
    Float,
    Text,
    Boolean,
    Date,
    Time,
    DateTime,
    TextBlob,
    Blob,
    Null
};

struct Column
{
    QString name;     // alias as the statement names it
    QString relation; // table or view, when the column comes from one
    QString origin;   // the column's own name in that table
    FieldKind kind = FieldKind::Null;
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    bool fixedText = false; // CHAR: trailing blanks are padding
};

class Statement
{
public:
    explicit Statement(Database &db);
    ~Statement();

    void prepare(Transaction &tr, const QString &sql, bool paramCheck);
    bool prepared() const { return stmt != nullptr; }
    QString plan(bool detailed) const;
    void release(); // frees every handle; the statement must be prepared again

    const QStringList &markerNames() const { return markers; }
    bool returnsRows() const { return cursorType; }
    bool hasOutput() const { return !cols.empty(); }

    // Binds the values by marker name (missing names bind NULL).
    void bind(const QHash<QString, QVariant> &values, Transaction &tr);
    void execute(Transaction &tr); // a statement without a cursor; output lands in row()
    void open(Transaction &tr);    // a cursor; fetch() then moves through it
    bool fetch();                  // false at the end (and the cursor is closed)
    void closeCursor();
    bool cursorOpen() const { return cursor != nullptr; }

    const std::vector<Column> &columns() const { return cols; }
    bool hasBlobs() const { return blobs; }
    unsigned rowLength() const { return outLength; }
    const char *row() const { return outBuffer.constData(); }

    // The value of a column of a row laid out as the output message. Blobs are read through tr.
    QVariant decode(const char *rowData, int column, Transaction *tr) const;
    // The same for every kind but blobs, without the statement: fetched rows outlive it.
    static QVariant decodeValue(const Column &c, const char *rowData, bool utf8);
    bool utf8Text() const { return utf8; }
    int columnIndex(const QString &name) const; // -1 when absent; case-insensitive

private:
    void buildInput(const std::vector<QVariant> &values, Transaction &tr);
    QVariant readBlob(const void *id, bool text, Transaction *tr) const;

    Database &db;
    Firebird::IStatement *stmt = nullptr;
    Firebird::IMessageMetadata *inMeta = nullptr;
    Firebird::IMessageMetadata *outMeta = nullptr;
    Firebird::IResultSet *cursor = nullptr;
    QStringList markers;
    std::vector<unsigned> describedTypes; // the engine's idea of each marker's type
    std::vector<unsigned> describedLengths;
    std::vector<std::vector<int>> inSignature;
    QByteArray inBuffer;
    QByteArray outBuffer;
    unsigned outLength = 0;
    std::vector<Column> cols;
    QHash<QString, int> colIndex;
    bool cursorType = false;
    bool blobs = false;
    bool utf8 = false;
};

} // namespace db::detail
