#pragma once

#include <QString>

namespace util {

// A new folder made from a QTemporaryDir pattern ("..-XXXXXX") that only this account may use and
// that stays after the call. Empty, with the reason in error, when it cannot be made.
QString MakePrivateTempFolder(const QString &pattern, QString &error);

} // namespace util
