#pragma once

#include <memory>
#include <optional>
#include <QDate>
#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

class TSkole;

namespace db {
class Query;
}

// The absence kind of one grade at a school: 0 lesson absence, 1 day absence, 2 monthly absence.
struct TFravaerForTrin
{
    int SkoleId = 0;
    int Trin = 0;
    quint8 FravaerType = 1;
};

// The departments of a main school.
class TSkoleListe
{
public:
    TSkoleListe();
    ~TSkoleListe();
    TSkoleListe(const TSkoleListe &) = delete;
    TSkoleListe &operator=(const TSkoleListe &) = delete;

    int Add(std::unique_ptr<TSkole> school);
    TSkole *GetItem(int index) const;
    int Count() const { return int(items.size()); }
    TSkole *FindById(int id) const;
    // The ids in decimal, in list order.
    QStringList GetIdList() const;
    void Clear();

private:
    std::vector<std::unique_ptr<TSkole>> items;
};

// The absence kind per grade of a school.
class TFravaerForTrinListe
{
public:
    int Add(const TFravaerForTrin &entry);
    const TFravaerForTrin &GetItem(int index) const { return items.at(std::size_t(index)); }
    int Count() const { return int(items.size()); }
    const TFravaerForTrin *FindTrin(int trin) const;
    // Always day absence (1) in the Greenland variant; 1 for a grade without an entry.
    quint8 GetFravaerType(int trin) const;
    // Whether any of the entries of grades' positions 0 to 10 has that kind.
    bool HasFravaerType(quint8 kind) const;
    void Clear() { items.clear(); }

private:
    std::vector<TFravaerForTrin> items;
};

// The school the user works in; the current one hangs off the current user.
class TSkole
{
public:
    explicit TSkole(int id = 1);
    ~TSkole();
    TSkole(const TSkole &) = delete;
    TSkole &operator=(const TSkole &) = delete;

    int Id = 0;
    QString Skolenavn;
    int SkoletypeId = 0;
    QString SkoletypeBetegnelse;
    QString NavnLeder, NavnSekretar;
    QString Faxnr, Tlfnr, Email, Adresse1;
    int Postnr = 0;
    QString Bynavn;
    int KommuneId = 0;
    QString KommuneNavn;
    int AdminKommune = 0;
    bool Forvaltning = false;
    int Skolekode = 0;
    quint32 OptionsBitvector = 0;
    QString KlinikKode;
    int FravaersType = 1;
    int UdvidetFravaer = 0;
    qint16 Ejerforhold = 0;
    bool OekonomiAktiv = false;
    int DbEjerId = 0;
    bool Hovedskole = false;
    bool ErAfdeling = false;
    int HovedskoleId = 0;
    TSkoleListe Afdelinger;
    std::optional<QVariant> ForvaltningSkoleId; // empty until read after each Load
    QString TelefonFormat;
    TFravaerForTrinListe FravaerIndstillinger;
    quint8 TilladOverfoerTilUniC = 0;

    void SetId(int id);
    // Loads the row (only among the user's schools), the school settings, the rights vector, the
    // departments and the absence kinds; true when the row was found.
    bool Load();
    // Fills the row fields from a row of the select of Load.
    void ReadFromQuery(const db::Query &query);
    void LoadAfdelinger();
    void ClearAfdelinger() { Afdelinger.Clear(); }
    // Every grade 0 to 10 gets an entry; the missing ones are written as day absence.
    void LoadFravaerIndstillinger();
    void ClearFravaerIndstillinger() { FravaerIndstillinger.Clear(); }
    void SaveKlinikKode();
    // Raises, changing nothing, for "Ingen valgt".
    void SetTelefonFormat(const QString &format);
    // Raises, changing nothing, for anything but 0 and 1.
    void SetTilladOverfoerTilUniC(int value);
    bool HarEgenDatabase() const;
    bool IsNotPdbDatabase() const;
    bool IsBoardingSchool() const { return SkoletypeId == 123; }
    bool IsPrivateSchool() const { return Ejerforhold == 5; }
    // The municipal administration row of the school's administrating municipality; null when
    // there is none.
    QVariant GetForvaltningSkolekode(QVariant &value) const;
    QVariant GetForvaltningSkoleId(QVariant &value);
    // The country prefix, a 0 and the six-digit owner number of the database: 10001234 for
    // owner 1234 in Denmark, 50000007 for owner 7 in Greenland.
    int ReadDbEjerId() const;
};

// The signed-in user; one instance while the program runs.
class TBruger
{
public:
    TBruger();
    ~TBruger();
    TBruger(const TBruger &) = delete;
    TBruger &operator=(const TBruger &) = delete;

    QString Navn;
    QStringList SkoleIds;
    QStringList SkoleKoder;
    int UnitId = -1;
    int Niveau = -1;
    quint32 OptionsBitvector = 0;
    int BrugerId = -1;
    int AktuelSkoleId = 0;
    QString AktuelSkoleNavn;
    QString AktuelSkoleKode;
    int SkoleaarId = 0;
    bool StartMaximized = true;
    QDate Arbejdsdato = QDate::currentDate();
    int Skoleaar = 0;
    std::unique_ptr<TSkole> Skole;
    QDateTime LastLoginTime;
    int EleverSortColumn = 0;
    bool VisSkoler = false, VisSkoleTyper = false;
    int Sorteringskriterie = 0;
    bool Faldende = false;
    int Gruppering = 0;
    QString Grundsti, Billedeformat, ElevBilledeKolonneBredde;
    quint8 ElevSortKolonne = 0;
    QString Skabelonsti;
    QString TempFolder;
    QString GridSortOrder;
    QDateTime LastEnableExport;
    int UdskriftDestination = -1;

    void Clear();
    // The remembered values of the registry's "Bruger" key; the work date is always today after
    // loading, whatever was stored.
    void LoadSettings();
    void SaveSettings() const;
    bool SettingsLoaded = false;
    // The folder of local print templates, always with a trailing separator.
    QString GetSkabelonSti();
    // Every bit of mask is set both for the current school and for the user.
    bool HasRight(quint32 mask) const;
    bool SchoolHasRight(quint32 mask) const;
    int GetAktuelSkoleId();
    QString GetAktuelSkoleKode();
    QString GetAktuelSkoleNavn();
    void SetAktuelSkoleId(int id);
    int GetSkoleaarId() const { return SkoleaarId; }
    // "2023/24" for 2023; "2099/00" for 2099.
    QString GetSkoleaarTekst() const;
    int GetDbEjerId() const { return Skole ? Skole->DbEjerId : 0; }

    // The earliest work date the school database allows.
    QDate GetMinimumWorkDate() const;
    bool IsValidWorkDate(const QDate &date) const;

    // Whether the unit has a user of that name, in any case (shared database).
    static bool UserNameExists(int unitId, const QString &userName);
    // The teacher's user name: name, "@" and the code of the teacher's school.
    static QString BuildTeacherUserName(int teacherId, const QString &name);
    static void SplitTeacherUserName(const QString &text, const QString &separator, QString &name,
                                     int &schoolCode);
    // Renames a user other than the unit's administrator; with commit false the caller owns the
    // open write transaction of the shared database.
    static bool RenameUser(int userId, const QString &newName, bool commit);
    // Soft-deletes the user; true also when there was no such row.
    static bool DeleteUser(int userId, bool commit);

    // The print destination user setting, read once; -1 when it is missing or no number.
    int GetUdskriftDestination();
    void SetUdskriftDestination(int value);

    // Makes the user's temporary folder: a new folder of random name that only this account may
    // use, under the account's own runtime folder (or the temporary folder when it has none).
    // Stores it with a trailing separator in TempFolder.
    QString CreateTempFolder();
    // Deletes the temporary folder with its contents and forgets it.
    void DeleteTempFolder();
};

// The current user of the program.
TBruger &Bruger();
// A fresh current user; the old one's temp folder goes with it. For a new sign-in and for tests.
void ResetBruger();
// Points the phone helpers at the current school's format; tests that swap the source put it back
// with this.
void UseSchoolPhoneFormat();

// The per-user client settings of the registry that belong to the country variant.
class TGlobalData
{
public:
    QString GetSidstAnvendteBrugernavn();
    void SetSidstAnvendteBrugernavn(const QString &value);
    int GetLocalVersionMajor();
    int GetLocalVersionMinor();
    int GetLocalVersionRelease();
    void SetLocalVersionMajor(int value);
    void SetLocalVersionMinor(int value);
    void SetLocalVersionRelease(int value);
    bool GetSkjulOpdateringsbillede();
    void SetSkjulOpdateringsbillede(bool value);
    // The user setting when there is one, else the country value, else 1 January 1987.
    QDate GetObsFraFoedDato();
    void SetObsFraFoedDato(const QDate &date);
    // The same with 1 January 2014.
    QDate GetObsTilFoedDato();
    // Both bounds (from, to) with one look-up of the user's settings.
    std::pair<QDate, QDate> GetObsFoedDatoer();
    void SetObsTilFoedDato(const QDate &date);
    static QString GetCountryKey();

    // The client's registry store, made at first use.
    QSettings &Registry();

private:
    QVariant countryValue(const QString &name, const QVariant &fallback);
    void setCountryValue(const QString &name, const QVariant &value);
    QDate birthDateBound(const char *userSetting, const char *countryValue, const QDate &fallback);
    QDate birthDateBoundOf(const QString &settingText, const char *countryValue,
                           const QDate &fallback);

    std::unique_ptr<QSettings> registry;
};

TGlobalData &GlobalData();

// The folder of the running program, with a trailing separator.
QString GetExeFolder();
// "Software\Vindrop\Zop".
// The current user's school code as a number, as the logs and the register's services send it.
int currentSchoolCode();

QString GetClientRegistryKey();
// Moves the registry values of older installations into the current layout; never raises.
void MigrateClientRegistrySettings();
// Replaces a stored former Greenland authentication host by the current one.
void RewriteOldGreenlandAuthHost();
