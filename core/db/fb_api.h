#pragma once

// Private to the data-access layer: the Firebird OO API and the conversions every part of the
// layer shares. Never include this from a public header.

#include "core/db/db_error.h"

#include <QByteArray>
#include <QString>
#include <firebird/Interface.h>

namespace db::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// A status wrapper that throws Firebird::FbException, disposed with the scope.
class Status : public Firebird::ThrowStatusWrapper
{
public:
    Status();
    ~Status();
};

// The error of a Firebird exception as ours.
EDBException toError(const Firebird::FbException &e);
EDBException toError(const Firebird::IStatus *status);

// Runs f, turning any Firebird error into ours (through the error hook).
template <typename F>
auto guarded(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException &e) {
        db::raise(toError(e));
    }
}

// The text encodings of a connection's character set.
enum class Charset { Latin1, Utf8 };
Charset charsetFromName(const QString &lcCtype);
unsigned charsetId(Charset c);
QString decode(const char *data, qsizetype size, Charset c);
QByteArray encode(const QString &text, Charset c);

constexpr unsigned kOctets = 1;

} // namespace db::fb
