/*
 * Keeps named settings as text, for a user or a school in the database and for the client in its
 * registry key. User and school settings differ only in table and owner column, so both go through
 * the same load and store helpers, with the owner id taken from Bruger() unless the caller names a
 * school. Reads reuse cached queries on the shared read transaction, while writes open and commit
 * a short transaction of their own. Dates and whole numbers are converted on top of the text, and
 * text that cannot be converted raises a Danish error.
 */
#include "core/dm/dm_settings.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "util/registry.h"

#include <algorithm>
#include <stdexcept>

// The two-argument arg() fills both places in one pass, so a stored text that itself contains "%2"
// is shown as it stands. what must be UTF-8, since it may hold Danish letters.
[[noreturn]] void SettingConversionError(const QString &text, const char *what)
{
    throw std::runtime_error(
        QStringLiteral("'%1' er ikke %2.").arg(text, QString::fromUtf8(what)).toStdString());
}

// Blanks around the number are accepted, so " 12 " gives 12. An empty text, "1.5" or a number
// outside the range of int raises the error instead of giving 0.
int SettingToInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        SettingConversionError(text, "et gyldigt heltal");
    return value;
}

namespace {

// An invalid date becomes an empty text, which ParseSettingDate turns into its default value.
// Storing an invalid date is therefore the way to blank a date setting; 5 March 2024 is stored as
// "20240305".
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

} // namespace

// Hands out one query for each table and number of keys, built at first use and then kept.
// ownerColumn is not part of the cache key, so a table must be used with the same owner column
// throughout. The names go into the SQL text because identifiers cannot be parameters; they must
// come from the code, never from input.
db::Query &TDM::settingQuery(const char *table, const char *ownerColumn, int keys)
{
    // keys 0: the value of one key; more: the names and values of that many keys.
    const QString key = QStringLiteral("%1/%2").arg(QLatin1String(table)).arg(keys);
    std::unique_ptr<db::Query> &q = settingQueries[key];
    if (!q) {
        // For three keys this gives ":KEYNAME0, :KEYNAME1, :KEYNAME2". The numbering from 0 must
        // match the names that loadSettings binds.
        QStringList markers;
        for (int i = 0; i < std::max(keys, 1); ++i)
            markers << QStringLiteral(":KEYNAME%1").arg(i);
        q = std::make_unique<db::Query>(
            &pFIBDatabase, &pFIBTransactionRead,
            keys == 0 ? QStringLiteral("SELECT KEYVALUE FROM %1 WHERE %2 = :OWNER AND KEYNAME = "
                                       ":KEYNAME0")
                            .arg(QLatin1String(table), QLatin1String(ownerColumn))
                      : QStringLiteral("SELECT KEYNAME, KEYVALUE FROM %1 WHERE %2 = :OWNER AND "
                                       "KEYNAME IN (%3)")
                            .arg(QLatin1String(table), QLatin1String(ownerColumn),
                                 markers.join(QStringLiteral(", "))));
    }
    // The query may still be open if an earlier read ended in an exception. Since the same object
    // is handed out again, a caller must finish reading before it asks for the same table and
    // number of keys.
    q->close();
    return *q;
}

// The default is used only when there is no row; a row with an empty value gives the empty text.
// The value is fetched before close(), because the row is gone afterwards.
QString TDM::loadSetting(const char *table, const char *ownerColumn, int owner,
                         const QString &keyName, const QString &defaultValue)
{
    db::Query &q = settingQuery(table, ownerColumn, 0);
    q.setParam("OWNER", owner);
    q.setParam("KEYNAME0", keyName);
    q.execQuery();
    const QString value = q.eof() ? defaultValue : q.fieldByName("KEYVALUE").asString();
    q.close();
    return value;
}

// Fetches several keys in one round trip. A key without a row is left out of the result, so the
// caller can tell a missing setting from an empty one. An empty list returns early, since "IN ()"
// is not valid SQL.
QHash<QString, QString> TDM::loadSettings(const char *table, const char *ownerColumn, int owner,
                                          const QStringList &keyNames)
{
    QHash<QString, QString> values;
    if (keyNames.isEmpty())
        return values;
    db::Query &q = settingQuery(table, ownerColumn, int(keyNames.size()));
    q.setParam("OWNER", owner);
    for (int i = 0; i < keyNames.size(); ++i)
        q.setParam(QStringLiteral("KEYNAME%1").arg(i), keyNames[i]);
    for (q.execQuery(); !q.eof(); q.next()) {
        const QString name = q.fieldByName("KEYNAME").asString();
        // Should a name occur in more than one row, the first row read wins.
        if (!values.contains(name))
            values.insert(name, q.fieldByName("KEYVALUE").asString());
    }
    q.close();
    return values;
}

void TDM::storeSetting(const char *table, const char *ownerColumn, int owner,
                       const QString &keyName, const QString &value)
{
    // A transaction of its own: committing pFIBTransactionWrite would save whatever a window has
    // pending in it.
    db::Transaction tr(&pFIBDatabase, db::Transaction::writeParams);
    tr.start();
    db::TransactionGuard guard(tr);
    const QString t = QLatin1String(table), o = QLatin1String(ownerColumn);
    // The row is looked up in the same transaction that then writes it, and the answer chooses
    // between UPDATE and INSERT. Both statements use the same three parameters, so one set of
    // bindings below serves either.
    db::Query find(
        &pFIBDatabase, &tr,
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :OWNER AND KEYNAME = :KEYNAME").arg(t, o));
    find.setParam("OWNER", owner);
    find.setParam("KEYNAME", keyName);
    find.execQuery();
    const bool exists = !find.eof();
    find.close();
    db::Query store(&pFIBDatabase, &tr,
                    exists ? QStringLiteral("UPDATE %1 SET KEYVALUE = :KEYVALUE "
                                            "WHERE %2 = :OWNER AND KEYNAME = :KEYNAME")
                                 .arg(t, o)
                           : QStringLiteral("INSERT INTO %1 (%2, KEYNAME, KEYVALUE) "
                                            "VALUES (:OWNER, :KEYNAME, :KEYVALUE)")
                                 .arg(t, o));
    store.setParam("OWNER", owner);
    store.setParam("KEYNAME", keyName);
    store.setParam("KEYVALUE", value);
    store.execQuery();
    // Nothing is kept unless this line is reached; an exception before it leaves the guard to roll
    // back.
    guard.commit();
}

QString TDM::GetUserSetting(const QString &keyName, const QString &defaultValue)
{
    return loadSetting("TUSERSETTINGS", "USERID", Bruger().BrugerId, keyName, defaultValue);
}

// Saves all pairs in one transaction, so either the whole list is stored or none of it. The
// statement is built once and run for each pair, and MATCHING finds the existing row by user and
// key. When a key occurs twice in the list, the later value stands.
void TDM::SetUserSettings(const QList<std::pair<QString, QString>> &settings)
{
    if (settings.isEmpty())
        return;
    db::Transaction tr(&pFIBDatabase, db::Transaction::writeParams);
    tr.start();
    db::TransactionGuard guard(tr);
    db::Query store(
        &pFIBDatabase, &tr,
        QStringLiteral("UPDATE OR INSERT INTO TUSERSETTINGS (USERID, KEYNAME, KEYVALUE) "
                       "VALUES (:OWNER, :KEYNAME, :KEYVALUE) MATCHING (USERID, KEYNAME)"));
    for (const auto &[keyName, value] : settings) {
        store.setParam("OWNER", Bruger().BrugerId);
        store.setParam("KEYNAME", keyName);
        store.setParam("KEYVALUE", value);
        store.execQuery();
    }
    guard.commit();
}

QHash<QString, QString> TDM::GetUserSettings(const QStringList &keyNames)
{
    return loadSettings("TUSERSETTINGS", "USERID", Bruger().BrugerId, keyNames);
}

void TDM::SetUserSetting(const QString &keyName, const QString &value)
{
    storeSetting("TUSERSETTINGS", "USERID", Bruger().BrugerId, keyName, value);
}

QDate TDM::GetUserSettingDate(const QString &keyName)
{
    return ParseSettingDate(GetUserSetting(keyName));
}

void TDM::SetUserSettingDate(const QString &keyName, const QDate &date)
{
    SetUserSetting(keyName, dateText(date));
}

// Any text that is not exactly 8 characters long counts as no date and gives the default, without
// an error. Eight characters must form a real date: "20240305" splits into 2024, 03 and 05, while
// "20240230" raises the error because February has no 30th.
QDate TDM::ParseSettingDate(const QString &text, const QDate &defaultValue)
{
    if (text.size() != 8)
        return defaultValue;
    bool okY = false, okM = false, okD = false;
    const QDate date(text.left(4).toInt(&okY), text.mid(4, 2).toInt(&okM),
                     text.mid(6, 2).toInt(&okD));
    if (!okY || !okM || !okD || !date.isValid())
        SettingConversionError(text, "en gyldig dato");
    return date;
}

QString TDM::GetSchoolSetting(const QString &keyName)
{
    return GetSchoolSettingOf(keyName, Bruger().GetAktuelSkoleId());
}

// A missing setting reads as an empty text, and GetSchoolSettingDate relies on this to reach its
// default value.
QString TDM::GetSchoolSettingOf(const QString &keyName, int schoolId)
{
    return loadSetting("TSCHOOLSETTINGS", "SCHOOLID", schoolId, keyName, {});
}

void TDM::SetSchoolSetting(const QString &keyName, const QString &value)
{
    storeSetting("TSCHOOLSETTINGS", "SCHOOLID", Bruger().GetAktuelSkoleId(), keyName, value);
}

void TDM::SetSchoolSettingInt(const QString &keyName, int value)
{
    SetSchoolSetting(keyName, QString::number(value));
}

void TDM::SetSchoolSettingDate(const QString &keyName, const QDate &date)
{
    SetSchoolSetting(keyName, dateText(date));
}

QDate TDM::GetSchoolSettingDate(const QString &keyName, const QDate &defaultValue)
{
    return ParseSettingDate(GetSchoolSetting(keyName), defaultValue);
}

bool TFeatureSetting::ReadSetting(const QString &name, QString &strValue, QDateTime &dateTimeValue,
                                  bool &boolValue, double &floatValue, int &intValue)
{
    TDM &dm = DM();
    db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                "SELECT STRVALUE, INTVALUE, FLOATVALUE, BOOLVALUE, DATETIMEVALUE "
                "FROM FEATURE_SETTINGS WHERE NAVN = :NAVN");
    q.setParam("NAVN", name);
    q.execQuery();
    // The outputs are assigned only after this test, so the caller's values survive when the row
    // is missing.
    if (q.eof())
        return false;
    strValue = q.fieldByName("STRVALUE").asString();
    dateTimeValue = q.fieldByName("DATETIMEVALUE").asDateTime();
    // Only 1 counts as true; other numbers read as false.
    boolValue = q.fieldByName("BOOLVALUE").asInteger() == 1;
    floatValue = q.fieldByName("FLOATVALUE").asDouble();
    intValue = q.fieldByName("INTVALUE").asInteger();
    return true;
}

// The other four outputs are fetched and dropped. The default stands in for a missing row only, so
// a row whose STRVALUE is Null gives an empty text and not the default.
QString TFeatureSetting::GetString(const QString &name, const QString &defaultValue)
{
    QString s;
    QDateTime dt;
    bool b = false;
    double f = 0;
    int i = 0;
    return ReadSetting(name, s, dt, b, f, i) ? s : defaultValue;
}

bool TFeatureSetting::GetBool(const QString &name, bool defaultValue)
{
    QString s;
    QDateTime dt;
    bool b = false;
    double f = 0;
    int i = 0;
    return ReadSetting(name, s, dt, b, f, i) ? b : defaultValue;
}

namespace {

// The settings store has no empty groups; a key is made to exist by its default value ("." is
// the registry key's own unnamed value on Windows).
const QString keyMark = QStringLiteral(".");

// An empty group means the client's own key, where a name must stand without a leading "/". Group
// "Bruger" and name "Farve" give "Bruger/Farve".
QString valuePath(const QString &group, const QString &name)
{
    return group.isEmpty() ? name : group + '/' + name;
}

// A group exists when it holds at least one value, in itself or in a group below it, because
// allKeys() also lists the keys of subgroups.
bool groupExists(QSettings &s, const QString &group)
{
    if (group.isEmpty())
        return !s.allKeys().isEmpty();
    s.beginGroup(group);
    const bool exists = !s.allKeys().isEmpty();
    // Must match beginGroup(): the paths from valuePath start at the client's key and would
    // otherwise be looked up inside this group.
    s.endGroup();
    return exists;
}

void createGroup(QSettings &s, const QString &group)
{
    if (!groupExists(s, group))
        s.setValue(valuePath(group, keyMark), QString());
}

} // namespace

// A missing key leaves value alone, but an existing key without that name sets it to an empty
// text.
void TRegHelper::ReadString(QSettings::Scope root, const QString &key, QString &value,
                            const QString &name)
{
    const auto group = util::zopRegistryGroup(key);
    if (!group)
        return;
    auto s = util::openZopRegistry(root);
    if (groupExists(*s, *group))
        value = s->value(valuePath(*group, name)).toString();
}

bool TRegHelper::ReadBool(QSettings::Scope root, const QString &key, const QString &name)
{
    const auto group = util::zopRegistryGroup(key);
    if (!group)
        return false;
    auto s = util::openZopRegistry(root);
    if (!groupExists(*s, *group))
        return false;
    const QVariant v = s->value(valuePath(*group, name));
    if (!v.isValid())
        return false;
    // A number other than 0 is true. A value that is no whole number, such as "true", raises the
    // error of SettingToInt rather than reading as false.
    return SettingToInt(v.toString()) != 0;
}

bool TRegHelper::WriteString(QSettings::Scope root, const QString &key, const QString &value,
                             const QString &name)
{
    const auto group = util::zopRegistryGroup(key);
    if (!group)
        return false;
    auto s = util::openZopRegistry(root);
    s->setValue(valuePath(*group, name), value);
    // setValue() only changes the settings in memory; sync() writes them out, so that status() can
    // tell whether the writing succeeded.
    s->sync();
    return s->status() == QSettings::NoError;
}

bool TRegHelper::WriteBool(QSettings::Scope root, const QString &key, bool value,
                           const QString &name)
{
    if (const auto group = util::zopRegistryGroup(key)) {
        auto s = util::openZopRegistry(root);
        // Written as 1 or 0 and not as a bool, whose text "true" or "false" ReadBool could not
        // convert.
        s->setValue(valuePath(*group, name), value ? 1 : 0);
    }
    return true;
}

bool TRegHelper::KeyExists(QSettings::Scope root, const QString &key)
{
    const auto group = util::zopRegistryGroup(key);
    if (!group)
        return false;
    auto s = util::openZopRegistry(root);
    return groupExists(*s, *group);
}

bool TRegHelper::ValueExists(QSettings::Scope root, const QString &key, const QString &name)
{
    const auto group = util::zopRegistryGroup(key);
    if (!group)
        return false;
    auto s = util::openZopRegistry(root);
    // After this call KeyExists gives true for the key, even when the value asked for is missing.
    createGroup(*s, *group);
    return s->contains(valuePath(*group, name));
}
