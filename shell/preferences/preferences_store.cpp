/*
 * Reads and writes the rows behind the preferences window in two databases. Work on the connected
 * school database reads through the data module's shared read transaction and, except for the
 * transport criteria, writes through its shared write transaction. The photographer code lives in
 * the shared database and is changed in a short transaction made for that one statement. The
 * writers hold a guard over their transaction and commit as the last step, so a failing statement
 * leaves by exception before anything is committed. Input is stored as the caller hands it over,
 * apart from the postcode and empty dates.
 */
#include "shell/preferences/preferences_store.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "shell/preferences/preferences_rules.h"
#include "util/variants.h"

#include <stdexcept>

namespace {

// Runs one statement on the shared database in a committed transaction of its own, so that the
// change stands whatever the window does afterwards.
template <typename Bind> void execSharedCommitted(const QString &sql, Bind &&bind)
{
    // Declared first and therefore destroyed last, so the hold on the shared database outlives the
    // query, the guard and the transaction that use it.
    TSharedDbHold shared;
    db::Transaction tr(&shared.db, db::Transaction::writeParams);
    db::TransactionGuard guard(tr);
    db::Query q(shared.db, tr, sql);
    bind(q);
    q.execQuery();
    q.close();
    guard.commit();
}

} // namespace

// No row gives nullopt, which lets the caller tell a school without settings from one whose
// settings are all zero.
std::optional<TNotifySettings> LoadNotifySettings(int SkoleId)
{
    TDM &dm = DM();
    db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                "SELECT NOTIFYTYPEDAY, NOTIFYTYPESUMMARY, NOTIFYDAY, NOTIFYSUMMARY, NOTIFYBY, "
                "LASTNOTIFY, FOEDT_FRA, FOEDT_TIL FROM TNOTIFYSETTINGS WHERE SKOLEID = :SKOLEID");
    q.setParam("SKOLEID", SkoleId);
    q.execQuery();
    if (q.eof())
        return std::nullopt;
    TNotifySettings s;
    s.NotifyTypeDay = q.fieldByName("NOTIFYTYPEDAY").asInteger();
    s.NotifyTypeSummary = q.fieldByName("NOTIFYTYPESUMMARY").asInteger();
    s.NotifyDay = q.fieldByName("NOTIFYDAY").asInteger();
    s.NotifySummary = q.fieldByName("NOTIFYSUMMARY").asInteger();
    s.NotifyBy = q.fieldByName("NOTIFYBY").asInteger();
    s.LastNotify = q.fieldByName("LASTNOTIFY").asDate();
    s.FoedtFra = q.fieldByName("FOEDT_FRA").asDate();
    s.FoedtTil = q.fieldByName("FOEDT_TIL").asDate();
    return s;
}

void SaveNotifySettings(int SkoleId, const TNotifySettings &Settings)
{
    TDM &dm = DM();
    db::Database &database = dm.GetConnectedDatabase();
    db::Transaction &tr = dm.pFIBTransactionWrite;
    db::TransactionGuard guard(tr);
    // Binds the parameters that both statements below have in common. LASTNOTIFY and the birth
    // dates are left out because the update and the insert treat them differently.
    const auto bind = [&](db::Query &q) {
        q.setParam("SKOLEID", SkoleId);
        q.setParam("NOTIFYTYPEDAY", Settings.NotifyTypeDay);
        q.setParam("NOTIFYTYPESUMMARY", Settings.NotifyTypeSummary);
        q.setParam("NOTIFYDAY", Settings.NotifyDay);
        q.setParam("NOTIFYSUMMARY", Settings.NotifySummary);
        q.setParam("NOTIFYBY", Settings.NotifyBy);
    };
    // The row is looked up in the write transaction, the same one that then updates or inserts,
    // and the query is gone before the second statement starts.
    bool exists = false;
    {
        db::Query find(database, tr, "SELECT 1 FROM TNOTIFYSETTINGS WHERE SKOLEID = :SKOLEID");
        find.setParam("SKOLEID", SkoleId);
        find.execQuery();
        exists = !find.eof();
    }
    if (exists) {
        // LASTNOTIFY is not in the update, so saving settings leaves the stored date of an
        // existing row alone.
        QString sql = QStringLiteral(
            "UPDATE TNOTIFYSETTINGS SET NOTIFYTYPEDAY = :NOTIFYTYPEDAY, NOTIFYTYPESUMMARY = "
            ":NOTIFYTYPESUMMARY, NOTIFYDAY = :NOTIFYDAY, NOTIFYSUMMARY = :NOTIFYSUMMARY, "
            "NOTIFYBY = :NOTIFYBY");
        // A date joins the statement only when it is valid, and its parameter is bound below under
        // the same test; the two tests must stay alike. A null date thus keeps the stored value.
        if (Settings.FoedtFra.isValid())
            sql += QStringLiteral(", FOEDT_FRA = :FOEDT_FRA");
        if (Settings.FoedtTil.isValid())
            sql += QStringLiteral(", FOEDT_TIL = :FOEDT_TIL");
        db::Query update(database, tr, sql + QStringLiteral(" WHERE SKOLEID = :SKOLEID"));
        bind(update);
        if (Settings.FoedtFra.isValid())
            update.setParam("FOEDT_FRA", Settings.FoedtFra);
        if (Settings.FoedtTil.isValid())
            update.setParam("FOEDT_TIL", Settings.FoedtTil);
        update.execQuery();
    } else {
        db::Query insert(database, tr,
                         "INSERT INTO TNOTIFYSETTINGS (SKOLEID, NOTIFYTYPEDAY, NOTIFYTYPESUMMARY, "
                         "NOTIFYDAY, NOTIFYSUMMARY, NOTIFYBY, LASTNOTIFY, FOEDT_FRA, FOEDT_TIL) "
                         "VALUES (:SKOLEID, :NOTIFYTYPEDAY, :NOTIFYTYPESUMMARY, :NOTIFYDAY, "
                         ":NOTIFYSUMMARY, :NOTIFYBY, :LASTNOTIFY, :FOEDT_FRA, :FOEDT_TIL)");
        bind(insert);
        // A new row starts with today as its last notification, and a birth date that is not set
        // is passed through dateOrNull.
        insert.setParam("LASTNOTIFY", QDate::currentDate());
        insert.setParam("FOEDT_FRA", dateOrNull(Settings.FoedtFra));
        insert.setParam("FOEDT_TIL", dateOrNull(Settings.FoedtTil));
        insert.execQuery();
    }
    guard.commit();
}

TSkoleStamdata LoadSkoleStamdata(int SkoleId)
{
    TDM &dm = DM();
    // The left join keeps the school row when its postcode is null or not found in TPOSTBY; only
    // the town is then missing.
    db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                "SELECT S.ADRESSE1, S.POSTNR, P.BYNAVN, S.TLFNR, S.FAXNR, S.NAVN_LEDER, "
                "S.NAVN_SEKRETAR, S.EMAIL FROM TSKOLE S LEFT JOIN TPOSTBY P ON P.POSTNR = "
                "S.POSTNR WHERE S.ID = :SKOLEID");
    q.setParam("SKOLEID", SkoleId);
    q.execQuery();
    TSkoleStamdata d;
    if (q.eof())
        return d;
    d.Adresse1 = q.fieldByName("ADRESSE1").asString();
    d.Postnr = q.fieldByName("POSTNR").isNull() ? QString() : q.fieldByName("POSTNR").asString();
    d.Bynavn = q.fieldByName("BYNAVN").asString();
    d.Tlfnr = q.fieldByName("TLFNR").asString();
    d.Faxnr = q.fieldByName("FAXNR").asString();
    d.NavnLeder = q.fieldByName("NAVN_LEDER").asString();
    d.NavnSekretar = q.fieldByName("NAVN_SEKRETAR").asString();
    d.Email = q.fieldByName("EMAIL").asString();
    return d;
}

// Writes the postcode but not the town, since BYNAVN belongs to TPOSTBY and is found again from
// the postcode at the next load.
void SaveSkoleStamdata(int SkoleId, const TSkoleStamdata &Data, const QString &LastUpdateBy)
{
    TDM &dm = DM();
    db::Transaction &tr = dm.pFIBTransactionWrite;
    db::TransactionGuard guard(tr);
    db::Query q(dm.GetConnectedDatabase(), tr,
                "UPDATE TSKOLE SET NAVN_LEDER = :NAVN_LEDER, NAVN_SEKRETAR = :NAVN_SEKRETAR, "
                "ADRESSE1 = :ADRESSE1, TLFNR = :TLFNR, FAXNR = :FAXNR, EMAIL = :EMAIL, "
                "POSTNR = :POSTNR, LAST_UPDATE_BY = :LAST_UPDATE_BY WHERE ID = :SKOLEID");
    q.setParam("NAVN_LEDER", Data.NavnLeder);
    q.setParam("NAVN_SEKRETAR", Data.NavnSekretar);
    q.setParam("ADRESSE1", Data.Adresse1);
    q.setParam("TLFNR", Data.Tlfnr);
    q.setParam("FAXNR", Data.Faxnr);
    q.setParam("EMAIL", Data.Email);
    // The text "8000" is bound as the number 8000. An empty or non-numeric text binds an empty
    // variant instead of a misleading 0.
    bool ok = false;
    const int postnr = Data.Postnr.trimmed().toInt(&ok);
    q.setParam("POSTNR", ok ? QVariant(postnr) : QVariant());
    q.setParam("LAST_UPDATE_BY", LastUpdateBy);
    q.setParam("SKOLEID", SkoleId);
    q.execQuery();
    q.close();
    guard.commit();
}

// A text that is no whole number returns an empty town without asking the database, which is how
// clearing the postcode clears the town in the window.
QString LookupBynavn(const QString &Postnr)
{
    bool ok = false;
    const int postnr = Postnr.trimmed().toInt(&ok);
    if (!ok)
        return {};
    TDM &dm = DM();
    db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                "SELECT BYNAVN FROM TPOSTBY WHERE POSTNR = :POSTNR");
    q.setParam("POSTNR", postnr);
    q.execQuery();
    return q.eof() ? QString() : q.field(0).asString();
}

// A missing row and an empty value are kept apart, because Plovi2GrundkalenderEnabled reads a
// missing row as yes.
std::optional<QString> ReadDatabaseSetting(const QString &KeyName)
{
    TDM &dm = DM();
    db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                "SELECT KEYVALUE FROM TDATABASESETTINGS WHERE KEYNAME = :KEYNAME");
    q.setParam("KEYNAME", KeyName);
    q.execQuery();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asString();
}

bool ReadVisPlovi2Grundkalender()
{
    return Plovi2GrundkalenderEnabled(
        ReadDatabaseSetting(QStringLiteral("VIS_PLOVI2_GRUNDKALENDER")));
}

QString ReadFotografAdgangskode(int Skolekode)
{
    TSharedDbHold shared;
    db::Query q(shared.db, DM().trZOPSharedRead,
                "SELECT ADGANGSKODE FROM VFOTOGRAF_PW WHERE SKOLEKODE = :SKOLEKODE");
    q.setParam("SKOLEKODE", Skolekode);
    q.execQuery();
    return q.eof() ? QString() : q.field(0).asString();
}

// MATCHING on SKOLEKODE makes a second call for the same school replace its code rather than add
// another row.
void StoreFotografAdgangskode(int Skolekode, const QString &Adgangskode)
{
    execSharedCommitted(
        QStringLiteral("UPDATE OR INSERT INTO VFOTOGRAF_PW (SKOLEKODE, ADGANGSKODE) "
                       "VALUES (:SKOLEKODE, :ADGANGSKODE) MATCHING (SKOLEKODE)"),
        [&](db::Query &q) {
            q.setParam("SKOLEKODE", Skolekode);
            q.setParam("ADGANGSKODE", Adgangskode);
        });
}

void DeleteFotografAdgangskode(int Skolekode)
{
    execSharedCommitted(QStringLiteral("DELETE FROM VFOTOGRAF_PW WHERE SKOLEKODE = :SKOLEKODE"),
                        [&](db::Query &q) { q.setParam("SKOLEKODE", Skolekode); });
}

void ChangeDemoSkoletype(int Skolekode, int SkoletypeId)
{
    TDM &dm = DM();
    db::Transaction &tr = dm.pFIBTransactionWrite;
    // The guard lives inside the try block, so it is destroyed, and the uncommitted change undone,
    // before the handler builds its message.
    try {
        db::TransactionGuard guard(tr);
        db::Query q(dm.GetConnectedDatabase(), tr,
                    "UPDATE TSKOLE SET SKOLETYPEID = :SKOLETYPEID WHERE SKOLEKODE = :SKOLEKODE");
        q.setParam("SKOLETYPEID", SkoletypeId);
        q.setParam("SKOLEKODE", Skolekode);
        q.execQuery();
        q.close();
        guard.commit();
    } catch (const std::exception &e) {
        // A database error carries its text in Message; other exceptions only offer what(). Both
        // end up as UTF-8 in the rethrown error.
        const auto *dbError = dynamic_cast<const EDBException *>(&e);
        const QString text = dbError ? dbError->Message : QString::fromUtf8(e.what());
        throw std::runtime_error(
            (QStringLiteral("Exception under ændring af skoletypen: ") + text).toStdString());
    }
}

// Runs in the caller's transaction and ends it with the commit, so the caller should pass one that
// holds no other pending work.
void CreateUvmBefordringKriterier(int SkoleId, db::Transaction &Transaction)
{
    TDM &dm = DM();
    db::TransactionGuard guard(Transaction);
    db::Query q(dm.GetConnectedDatabase(), Transaction,
                "EXECUTE PROCEDURE CREATE_UVM_BEFORDRING_KRITERIER(:ASKOLE_ID)");
    q.setParam("ASKOLE_ID", SkoleId);
    q.execQuery();
    q.close();
    guard.commit();
}
