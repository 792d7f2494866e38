/*
 * Holds one connection record for the whole process, built on first use.
 */
#include "app/startup_glue.h"

namespace startup {

TFirstConnection &FirstConnection()
{
    static TFirstConnection connection;
    return connection;
}

} // namespace startup
