#pragma once

#include <QString>

namespace local {

// The folder of the carried SQL scripts: the source tree's resources/sql, unless ZOP_SQL_DIR says
// otherwise.
QString sqlScriptsDir();

} // namespace local
