#pragma once

#include <QString>
#include <stdexcept>

namespace local {

// The local tools report a failure as a std::runtime_error carrying the text to show.
inline std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

[[noreturn]] inline void fail(const QString &text)
{
    throw failure(text);
}

} // namespace local
