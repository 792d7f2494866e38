#pragma once

#include <memory>
#include <QSettings>

namespace net {

// The program's registry key (Software\Vindrop\Zop under the current user; an ini file off
// Windows). Every registry value of the network code is read and written through this one place.
std::unique_ptr<QSettings> OpenZopRegistry();

} // namespace net
