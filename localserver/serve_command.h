#pragma once

#include <QStringList>

namespace local {

// zop-localserver serve [--config FILE] [--section.key=value ...]: runs the local services until
// the process is interrupted or terminated. Returns the exit code.
int runServe(const QStringList &arguments);

} // namespace local
