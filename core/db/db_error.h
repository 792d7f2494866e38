#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <vector>

// A database error: Firebird's SQL code, its status codes and text. A business error that a
// procedure or trigger raised (SQL code -836 with the four-line text of a user exception) carries
// just its message in Message, with the exception's name and where it was raised.
class EDBException : public std::exception
{
public:
    EDBException() = default;
    explicit EDBException(QString message);

    QString Message;       // what the user is shown
    QString ExceptionName; // a user exception's name, else empty
    QString Location;      // where a user exception was raised, else empty

    int sqlCode = 0;
    std::vector<long> gdsCodes; // every error code of the status vector, in order
    QString firebirdText;       // the engine's whole text, one line per message

    bool hasCode(long gdsCode) const;
    bool isUserException() const { return !ExceptionName.isEmpty(); }
    bool isForeignKeyError() const;
    bool isUniqueViolation() const;
    bool isLostConnection() const;

    const char *what() const noexcept override;

    // Builds the error from the engine's code and text lines.
    static EDBException fromEngine(int sqlCode, std::vector<long> gdsCodes, QStringList lines);

private:
    mutable std::string whatText;
};

namespace db {

// Called with every database error before it is raised, so that one central module can roll back
// its write transactions. Returns the previous hook.
using ErrorHook = std::function<void(const EDBException &)>;
ErrorHook setErrorHook(ErrorHook hook);

// Runs the hook (when set) and throws the error.
[[noreturn]] void raise(const EDBException &error);

} // namespace db
