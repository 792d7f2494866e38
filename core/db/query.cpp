/*
 * Runs one SQL statement through a detail::Statement created on first need, and tracks in hasRow
 * whether there is a current row. execQuery ends the previous run, makes sure the statement is
 * prepared, binds the stored values and then either opens a cursor and fetches the first row or
 * executes; next, field and close work on that state. The query is registered with its database
 * while one is set, and with its transaction from the opening of a cursor until close.
 */
#include "core/db/query.h"

#include "core/db/statement.h"

namespace db {

Query::Query(Database *db, Transaction *tr, const QString &sql)
    : trPtr(tr)
    , text(sql)
{
    setDatabase(db);
}

// Both pointers are used here, so the database and the transaction must still exist when the query
// is destroyed.
Query::~Query()
{
    close();
    if (trPtr)
        trPtr->unregisterUser(this);
    if (dbPtr)
        dbPtr->unregisterUser(this);
}

void Query::setDatabase(Database *db)
{
    if (db == dbPtr)
        return;
    releaseHandles();
    if (dbPtr)
        dbPtr->unregisterUser(this);
    dbPtr = db;
    if (dbPtr)
        dbPtr->registerUser(this);
}

void Query::setSQL(const QString &sql)
{
    // The same text keeps the prepared statement, so setting it again costs nothing. A new text
    // drops the statement but leaves the parameter values.
    if (sql == text)
        return;
    close();
    text = sql;
    stmt.reset();
}

void Query::setParamCheck(bool on)
{
    paramCheck = on;
    // The flag is an input to prepare, so the statement must be prepared anew.
    stmt.reset();
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // Stored in upper case, as param() looks it up, so the case of a name does not matter.
    values.insert(name.toUpper(), value);
}

QStringList Query::paramNames() const
{
    // Empty until the statement exists; a name used at several places is listed once.
    QStringList names;
    if (stmt)
        for (const QString &m : stmt->markerNames())
            if (!names.contains(m))
                names << m;
    return names;
}

void Query::ensurePrepared()
{
    if (!dbPtr || !trPtr)
        throw EDBException(QStringLiteral("Forespørgslen mangler database eller transaktion."));
    trPtr->startIfNeeded();
    if (!stmt)
        stmt = std::make_unique<detail::Statement>(*dbPtr);
    if (!stmt->prepared())
        stmt->prepare(*trPtr, text, paramCheck);
}

QString Query::plan(bool detailed)
{
    ensurePrepared();
    return stmt->plan(detailed);
}

void Query::prepare()
{
    ensurePrepared();
}

void Query::execQuery()
{
    close();
    ensurePrepared();
    stmt->bind(values, *trPtr);
    if (stmt->returnsRows()) {
        stmt->open(*trPtr);
        trPtr->registerUser(this);
        hasRow = stmt->fetch();
    } else {
        stmt->execute(*trPtr);
        hasRow = stmt->hasOutput();
    }
}

void Query::next()
{
    // Once false it stays false until the next execQuery, so nothing is fetched past the end.
    hasRow = hasRow && stmt && stmt->fetch();
}

void Query::close()
{
    hasRow = false;
    if (stmt)
        stmt->closeCursor();
    if (trPtr)
        trPtr->unregisterUser(this);
}

bool Query::cursorOpen() const
{
    return stmt && stmt->cursorOpen();
}

int Query::fieldCount() const
{
    return stmt ? int(stmt->columns().size()) : 0;
}

QString Query::fieldName(int index) const
{
    return stmt && index >= 0 && index < fieldCount() ? stmt->columns()[size_t(index)].name
                                                      : QString();
}

bool Query::hasField(const QString &name) const
{
    return stmt && stmt->columnIndex(name) >= 0;
}

Value Query::field(int index) const
{
    // No current row or an index out of range gives a default Value; only an unknown name raises,
    // in fieldByName.
    if (!hasRow || index < 0 || index >= fieldCount())
        return Value();
    return Value(stmt->decode(stmt->row(), index, trPtr));
}

Value Query::fieldByName(const QString &name) const
{
    const int index = stmt ? stmt->columnIndex(name) : -1;
    if (index < 0)
        throw EDBException(QStringLiteral("Feltet %1 findes ikke.").arg(name));
    return field(index);
}

void Query::releaseHandles()
{
    // field() tests hasRow before it reads the statement's row, so clearing it keeps released data
    // from being read.
    hasRow = false;
    if (stmt)
        stmt->release();
}

void Query::transactionEnded()
{
    // The engine closed the cursor with the transaction; the current row stays readable.
    if (stmt)
        stmt->closeCursor();
}

} // namespace db
