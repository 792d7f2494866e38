/*
 * Gathers settings from ini files and command-line arguments into one flat map with keys of the
 * form section/name, and builds database parameters from them. Beside each value it keeps the
 * folder that relative paths start from: the ini file's own, or the current one for an argument.
 * The getters read that map and fall back to the caller's default for a missing key.
 */
#include "localserver/local_config.h"

#include "localserver/local_error.h"
#include "localserver/schema_tool.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <stdexcept>

namespace local {

// Takes both --key=value and --key value; the second form uses the next argument whatever it looks
// like. --server.port=8080 becomes the key server/port, the way QSettings names a key in a
// section.
LocalConfig LocalConfig::fromArguments(const QStringList &arguments)
{
    LocalConfig config;
    QList<QPair<QString, QString>> overrides;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--")))
            fail(QStringLiteral("Ukendt argument: %1").arg(argument));
        const qsizetype equals = argument.indexOf(u'=');
        QString key = argument.mid(2, equals < 0 ? -1 : equals - 2);
        QString value;
        if (equals >= 0)
            value = argument.mid(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            fail(QStringLiteral("%1 mangler en værdi").arg(argument));
        key.replace(u'.', u'/');
        if (key == QLatin1String("config")) {
            const QFileInfo file(value);
            if (!file.isReadable())
                fail(QStringLiteral("Kan ikke læse %1").arg(value));
            QSettings ini(file.absoluteFilePath(), QSettings::IniFormat);
            for (const QString &iniKey : ini.allKeys()) {
                // QSettings splits an unquoted value at its commas, so a,b arrives as a list of
                // two; joining makes it one text again.
                config.values[iniKey] = ini.value(iniKey).toStringList().join(u',');
                config.baseDirs[iniKey] = file.absolutePath();
            }
        } else if (!key.isEmpty()) {
            overrides.append({key, value});
        } else {
            fail(QStringLiteral("Ukendt argument: %1").arg(argument));
        }
    }
    // Applied after all ini files, so an argument wins even when it stands before --config. Among
    // several ini files the later one wins.
    for (const auto &[key, value] : overrides)
        config.set(key, value);
    return config;
}

void LocalConfig::set(const QString &key, const QString &value)
{
    values[key] = value;
    baseDirs[key] = QDir::currentPath();
}

QString LocalConfig::value(const QString &key, const QString &fallback) const
{
    return values.value(key, fallback);
}

// The fallback serves only a missing key; a key that is present but empty is an error, as it is no
// number.
int LocalConfig::intValue(const QString &key, int fallback) const
{
    if (!values.contains(key))
        return fallback;
    bool ok = false;
    const int number = values[key].trimmed().toInt(&ok);
    if (!ok)
        fail(QStringLiteral("%1 skal være et heltal, ikke \"%2\"").arg(key, values[key]));
    return number;
}

QString LocalConfig::path(const QString &key, const QString &fallback) const
{
    if (!values.contains(key))
        return fallback;
    const QString name = values[key];
    // An empty value stays empty; resolving it would turn it into the base folder.
    if (name.isEmpty())
        return name;
    return QDir(baseDirs.value(key, QDir::currentPath())).absoluteFilePath(name);
}

// Gives each name directly below the section once: db/one/path and db/one/user both yield "one"
// for the section db.
QStringList LocalConfig::children(const QString &section) const
{
    QStringList names;
    const QString prefix = section + u'/';
    for (auto it = values.keyBegin(); it != values.keyEnd(); ++it) {
        if (!it->startsWith(prefix))
            continue;
        const QString name = it->mid(prefix.size()).section(u'/', 0, 0);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// Compares keys without case, outer spaces or the isc_dpb_ prefix, so ISC_DPB_User_Name=X is
// dropped as user_name. Blank parts go too; the rest are kept exactly as written.
QStringList withoutLogin(const QStringList &params)
{
    static const QStringList loginKeys = {"user_name", "user", "password", "sql_role_name"};
    QStringList kept;
    for (const QString &part : params) {
        QString key = part.section(u'=', 0, 0).trimmed().toLower();
        if (key.startsWith(QLatin1String("isc_dpb_")))
            key = key.mid(8);
        if (!part.trimmed().isEmpty() && !loginKeys.contains(key))
            kept << part;
    }
    return kept;
}

// The services' own login comes first, and login parts in the configured text are removed so that
// they cannot compete with it. The default character set applies only when the key is missing; an
// empty value adds nothing.
QStringList servicesDatabaseParams(const LocalConfig &config, const QString &key)
{
    QStringList params = {QStringLiteral("user_name=") + servicesLogin};
    const QString password = config.value(QStringLiteral("logins/services-password"));
    if (!password.isEmpty())
        params << QStringLiteral("password=") + password;
    return params + withoutLogin(config.value(key, QStringLiteral("lc_ctype=ISO8859_1"))
                                     .split(u';', Qt::SkipEmptyParts));
}

} // namespace local
