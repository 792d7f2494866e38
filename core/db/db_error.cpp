/*
 * Turns Firebird's error codes and text lines into one exception type that callers can question by
 * meaning, such as a lost connection or a duplicate key. Errors thrown through raise pass a single
 * process-wide hook first.
 */
#include "core/db/db_error.h"

#include <algorithm>
#include <ibase.h>

EDBException::EDBException(QString message)
    : Message(std::move(message))
{
}

bool EDBException::hasCode(long gdsCode) const
{
    return std::find(gdsCodes.begin(), gdsCodes.end(), gdsCode) != gdsCodes.end();
}

bool EDBException::isForeignKeyError() const
{
    return hasCode(isc_foreign_key);
}

bool EDBException::isUniqueViolation() const
{
    // Firebird reports a duplicate under one code for a unique constraint and another for a plain
    // unique index.
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool EDBException::isLostConnection() const
{
    for (long code : {isc_network_error, isc_lost_db_connection, isc_net_read_err,
                      isc_net_write_err, isc_att_shutdown, isc_shutdown, isc_conn_lost}) {
        if (hasCode(code))
            return true;
    }
    return false;
}

const char *EDBException::what() const noexcept
{
    // The text is kept in a member because the returned pointer must outlive this call; the next
    // call replaces it.
    whatText = Message.toStdString();
    return whatText.c_str();
}

EDBException EDBException::fromEngine(int sqlCode, std::vector<long> gdsCodes, QStringList lines)
{
    EDBException e;
    e.sqlCode = sqlCode;
    e.gdsCodes = std::move(gdsCodes);
    e.firebirdText = lines.join('\n');
    // A user exception reads: "exception N", its name, its message, where it was raised.
    if (sqlCode == -836 && lines.size() == 4) {
        e.ExceptionName = lines[1];
        e.Message = lines[2];
        e.Location = lines[3];
    } else {
        e.Message = e.firebirdText;
    }
    return e;
}

namespace db {

namespace {
ErrorHook &hookSlot()
{
    static ErrorHook hook;
    return hook;
}
} // namespace

ErrorHook setErrorHook(ErrorHook hook)
{
    ErrorHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

void raise(const EDBException &error)
{
    // The hook runs before the throw, so an exception escaping from it replaces the original
    // error.
    if (const ErrorHook &hook = hookSlot())
        hook(error);
    throw error;
}

} // namespace db
