#pragma once

#include <optional>
#include <QDate>
#include <QString>

namespace db {
class Transaction;
}

// The database work of the preferences window, on the data module's school and shared databases.
// Database errors propagate.

// The school's row of TNOTIFYSETTINGS; dates are null when not set.
struct TNotifySettings
{
    int NotifyTypeDay = 0;
    int NotifyTypeSummary = 0;
    int NotifyDay = 0;
    int NotifySummary = 1; // 1 weekly, 2 monthly
    int NotifyBy = 1;      // 1 per pupil, 2 per category
    QDate LastNotify;
    QDate FoedtFra;
    QDate FoedtTil;
};

std::optional<TNotifySettings> LoadNotifySettings(int SkoleId);
// Updates the school's row in the write transaction (the birth dates only when set); without a
// row it inserts one with today as LASTNOTIFY. Commits.
void SaveNotifySettings(int SkoleId, const TNotifySettings &Settings);

// The editable master data of a school row, with the town of its postcode.
struct TSkoleStamdata
{
    QString Adresse1;
    QString Postnr; // empty: none
    QString Bynavn;
    QString Tlfnr;
    QString Faxnr;
    QString NavnLeder;
    QString NavnSekretar;
    QString Email;
};

TSkoleStamdata LoadSkoleStamdata(int SkoleId);
// Updates the row in the write transaction and commits; the phone numbers as given.
void SaveSkoleStamdata(int SkoleId, const TSkoleStamdata &Data, const QString &LastUpdateBy);
// The town of a postcode, empty when there is none.
QString LookupBynavn(const QString &Postnr);

// The KEYVALUE of a TDATABASESETTINGS row, empty when there is no row.
std::optional<QString> ReadDatabaseSetting(const QString &KeyName);
// Whether the base-calendar box may be used (VIS_PLOVI2_GRUNDKALENDER).
bool ReadVisPlovi2Grundkalender();

// The photographer's access code of a school on the shared database; empty when it has none.
QString ReadFotografAdgangskode(int Skolekode);
// Stores (UPDATE OR INSERT) or deletes the code, each in a committed transaction of its own.
void StoreFotografAdgangskode(int Skolekode, const QString &Adgangskode);
void DeleteFotografAdgangskode(int Skolekode);

// Sets SKOLETYPEID of the school with this code in the write transaction and commits; an error
// rolls back and raises "Exception under ændring af skoletypen: " and the error text.
void ChangeDemoSkoletype(int Skolekode, int SkoletypeId);

// Adds the ministry's transport criteria to the school in the transaction and commits it.
void CreateUvmBefordringKriterier(int SkoleId, db::Transaction &Transaction);
