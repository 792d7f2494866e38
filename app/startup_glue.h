#pragma once

// The saved first connection of the run, kept here until the client's global data carries it.

#include <QString>

namespace startup {

// The saved first connection of the run (the school chooser returns to it).
struct TFirstConnection
{
    QString Database;
    QString DatabaseParams;
    QString ClientProxyHost;
};
TFirstConnection &FirstConnection();

} // namespace startup
