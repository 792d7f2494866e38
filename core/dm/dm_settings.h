#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>

// The text of a stored setting as a whole number; raises a Danish error for any other text.
int SettingToInt(const QString &text);
// Raises "'<text>' er ikke <what>." for a stored setting that cannot be read.
[[noreturn]] void SettingConversionError(const QString &text, const char *what);

// The feature switches of the installation (FEATURE_SETTINGS), read on the school database's read
// transaction of DM().
class TFeatureSetting
{
public:
    // False, outputs untouched, when there is no such row; Null columns read as empty, 0, false.
    static bool ReadSetting(const QString &name, QString &strValue, QDateTime &dateTimeValue,
                            bool &boolValue, double &floatValue, int &intValue);
    static QString GetString(const QString &name, const QString &defaultValue = {});
    static bool GetBool(const QString &name, bool defaultValue = false);
};

// Single values of the client's registry key. root stands for the registry root (the user scope
// for HKEY_CURRENT_USER); key is a path such as "Software\Vindrop\Zop\Bruger", with or without a
// leading "\". A key outside the client's key never opens.
class TRegHelper
{
public:
    // value is unchanged when the key does not exist.
    static void ReadString(QSettings::Scope root, const QString &key, QString &value,
                           const QString &name);
    static bool ReadBool(QSettings::Scope root, const QString &key, const QString &name);
    static bool WriteString(QSettings::Scope root, const QString &key, const QString &value,
                            const QString &name);
    static bool WriteBool(QSettings::Scope root, const QString &key, bool value,
                          const QString &name);
    static bool KeyExists(QSettings::Scope root, const QString &key);
    // Creates the key when it is missing, as opening it for writing does.
    static bool ValueExists(QSettings::Scope root, const QString &key, const QString &name);
};
