#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace local {

// The settings of zop-localserver: an ini file named by "--config FILE" with values of the command
// line on top ("--section.key=value" or "--section/key=value"). Keys are "section/key". Relative
// file names in the file are taken from the file's folder, on the command line from the working
// folder. Nothing secret has a built-in value.
class LocalConfig
{
public:
    // Raises std::runtime_error on an argument it does not understand or an unreadable file.
    static LocalConfig fromArguments(const QStringList &arguments);

    void set(const QString &key, const QString &value);
    bool contains(const QString &key) const { return values.contains(key); }
    QString value(const QString &key, const QString &fallback = {}) const;
    // Raises std::runtime_error when the value is not a whole number.
    int intValue(const QString &key, int fallback) const;
    // A file name made absolute against the folder its value came from.
    QString path(const QString &key, const QString &fallback = {}) const;
    // The distinct names directly below the section ("index" gives the index values).
    QStringList children(const QString &section) const;

private:
    QMap<QString, QString> values;
    QMap<QString, QString> baseDirs;
};

// Connection parameters ("name=value") without any login, password or role among them.
QStringList withoutLogin(const QStringList &params);

// The parameters with which the local services open a database: the services' own login (its
// password the setting logins/services-password, none when unset, as an embedded engine asks for
// none) followed by the parameters of `key` ("users/params", separated by ";") without any login
// of theirs: the services never work as the owner.
QStringList servicesDatabaseParams(const LocalConfig &config, const QString &key);

} // namespace local
