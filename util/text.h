#pragma once

#include <QString>

namespace util {

// The line break of the program's messages and of the files Windows programs read.
inline const QString crlf = QStringLiteral("\r\n");

// A name in double quotes, as the messages show it.
inline QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace util
