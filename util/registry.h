#pragma once

#include <memory>
#include <optional>
#include <QSettings>
#include <QString>

namespace util {

// The client's settings key "Software\Vindrop\Zop": organisation "Vindrop", application "Zop",
// kept in the registry on Windows and in an ini file elsewhere. The user scope stands for
// HKEY_CURRENT_USER, the system scope for HKEY_LOCAL_MACHINE.
std::unique_ptr<QSettings> openZopRegistry(QSettings::Scope scope = QSettings::UserScope);

// The group inside openZopRegistry() of a registry key path ("Software\Vindrop\Zop\Bruger" or
// "\Software\Vindrop\Zop\dk" give "Bruger" and "dk"; the key itself gives ""). Empty for a key
// outside the client's key. The prefix is compared without regard to case, as the registry does.
std::optional<QString> zopRegistryGroup(const QString &keyPath);

} // namespace util
