#pragma once

#include <QString>

namespace local {

// The folder of the carried SQL scripts: the source tree's resources/sql, unless ZOP_SQL_DIR says
// otherwise.
QString sqlScriptsDir();

// The KMD pupil-data fixtures the local REST service answers from: the source tree's
// resources/kmd, unless ZOP_KMD_DIR says otherwise.
QString kmdFixturesDir();

// The CPR register stand-in the immediate look-up answers from, <folder>/<ten digits>.json: the
// source tree's resources/cpr, unless ZOP_CPR_DIR says otherwise.
QString cprRegisterDir();

// The folder of our UDR library (libzop_udr.so), which the Firebird roots name as their UDR folder:
// the build's, unless ZOP_UDR_DIR says otherwise.
QString udrLibraryDir();

} // namespace local
