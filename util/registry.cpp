/*
 * Opens the client's settings store and turns backslash-separated registry paths into the
 * slash-separated group names that QSettings uses.
 */
#include "util/registry.h"

namespace util {

std::unique_ptr<QSettings> openZopRegistry(QSettings::Scope scope)
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, scope, "Vindrop", "Zop");
}

std::optional<QString> zopRegistryGroup(const QString &keyPath)
{
    static const QStringList root = {"Software", "Vindrop", "Zop"};
    // Skipping empty parts lets a path with a leading backslash line up with root.
    const QStringList parts = keyPath.split('\\', Qt::SkipEmptyParts);
    if (parts.size() < root.size())
        return std::nullopt;
    for (qsizetype i = 0; i < root.size(); ++i) {
        if (parts[i].compare(root[i], Qt::CaseInsensitive) != 0)
            return std::nullopt;
    }
    return parts.mid(root.size()).join('/');
}

} // namespace util
