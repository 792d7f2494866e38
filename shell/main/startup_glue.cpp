/*
 * Keeps one first-connection record for the whole run, built on the first call.
 */
#include "shell/main/startup_glue.h"

namespace startup {

TFirstConnection &FirstConnection()
{
    static TFirstConnection connection;
    return connection;
}

} // namespace startup
