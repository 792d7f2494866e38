#include "localserver/local_paths.h"

namespace local {

QString sqlScriptsDir()
{
    const QString fromEnv = qEnvironmentVariable("ZOP_SQL_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(ZOP_SOURCE_DIR "/resources/sql") : fromEnv;
}

} // namespace local
