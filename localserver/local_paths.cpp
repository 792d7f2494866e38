/*
 * Resolves the four resource folders: each function reads its environment variable at the call and
 * falls back to a path compiled in through a macro. A variable that is set but empty counts as
 * unset, so no function returns an empty override.
 */
#include "localserver/local_paths.h"

namespace local {

QString sqlScriptsDir()
{
    const QString fromEnv = qEnvironmentVariable("ZOP_SQL_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(ZOP_SOURCE_DIR "/resources/sql") : fromEnv;
}

QString kmdFixturesDir()
{
    const QString fromEnv = qEnvironmentVariable("ZOP_KMD_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(ZOP_SOURCE_DIR "/resources/kmd") : fromEnv;
}

QString cprRegisterDir()
{
    const QString fromEnv = qEnvironmentVariable("ZOP_CPR_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(ZOP_SOURCE_DIR "/resources/cpr") : fromEnv;
}

QString udrLibraryDir()
{
    const QString fromEnv = qEnvironmentVariable("ZOP_UDR_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(ZOP_UDR_DIR) : fromEnv;
}

} // namespace local
