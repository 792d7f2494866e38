/*
 * Opens the network code's persistent settings, with a fresh object per call.
 */
#include "core/net/zop_registry.h"

namespace net {

std::unique_ptr<QSettings> OpenZopRegistry()
{
    return std::make_unique<QSettings>(QStringLiteral("Vindrop"), QStringLiteral("Zop"));
}

} // namespace net
