/*
 * Holds the state of the current user and school and moves it between the registry, the connected
 * school database and the shared database. Bruger() hands out one user for the whole process, who
 * owns a TSkole. Choosing a school id runs TSkole::Load, which reads the user's school list and
 * rights back through Bruger(), so these must be set first. User settings are written to the
 * registry only after they have been loaded. GlobalData() keeps its registry values per country,
 * and the migration at the end carries older layouts over into those groups.
 */
#include "core/user/bruger.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/net/endpoints.h"
#include "util/phone_format.h"
#include "util/private_folder.h"
#include "util/registry.h"
#include "util/utc_dates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <stdexcept>

namespace {

// Dates are kept as the day count of the old registry layout; 0 is "no date".
QDateTime readDate(const QSettings &s, const QString &name)
{
    const double days = s.value(name, 0.0).toDouble();
    return days == 0.0 ? QDateTime() : UTCDates::ToQDateTime(days);
}

// The counterpart of readDate: an invalid date is stored as 0 and so reads back as no date.
double dateValue(const QDateTime &d)
{
    return d.isValid() ? UTCDates::FromQDateTime(d) : 0.0;
}

// The fallback counts only when the value is absent. A stored text other than "1" or "true", in
// whatever case, is false.
bool readBool(const QSettings &s, const QString &name, bool fallback)
{
    const QString text = s.value(name, fallback ? "1" : "0").toString();
    return text == "1" || text.compare("true", Qt::CaseInsensitive) == 0;
}

// A missing value and one that is not a number both fail the conversion and give the fallback.
int readInt(const QSettings &s, const QString &name, int fallback)
{
    bool ok = false;
    const int v = s.value(name).toInt(&ok);
    return ok ? v : fallback;
}

int toIntOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

bool isGreenland()
{
    return CountrySettings().IsGreenland();
}

// The columns of a school row with the names of its joins; the caller adds the condition.
const QString schoolSelect = QStringLiteral(
    "SELECT S.*, ST.BETEGNELSE AS SKOLETYPE_BETEGNELSE, K.NAVN AS KOMMUNE_NAVN, P.BYNAVN "
    "FROM TSKOLE S "
    "INNER JOIN TSKOLETYPE ST ON ST.ID = S.SKOLETYPEID "
    "LEFT JOIN TKOMMUNE K ON K.ID = S.KOMMUNEID "
    "LEFT JOIN TPOSTBY P ON P.POSTNR = S.POSTNR ");

// The update of one user row in the shared database's write transaction, committed when asked,
// rolled back and raised with the caller's text on any error.
template <typename Fn> bool changeUser(bool commit, const QString &failureText, Fn &&run)
{
    // Declared outside the try block so that it outlives the rollback in the handler.
    TSharedDbHold shared;
    db::Transaction &tr = DM().trZOPSharedWrite;
    try {
        // A transaction the caller has already begun is joined. With commit false several changes
        // can thus be gathered and ended together by the caller.
        tr.startIfNeeded();
        const bool result = run(shared.db, tr);
        if (commit)
            tr.commit();
        return result;
    } catch (const std::exception &e) {
        // Without commit the transaction stays open after an error, and the caller who catches the
        // exception has to end it.
        if (commit && tr.active()) {
            // A failing rollback is swallowed so that the first error is the one reported.
            try {
                tr.rollback();
            } catch (...) {
            }
        }
        // The cast gives null for other exceptions, whose text is then taken from what() as UTF-8.
        const auto *dbError = dynamic_cast<const EDBException *>(&e);
        const QString message = dbError ? dbError->Message : QString::fromUtf8(e.what());
        throw std::runtime_error((failureText + QStringLiteral("\r\r") + message).toStdString());
    }
}

} // namespace

QString GetExeFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + '/');
}

int currentSchoolCode()
{
    return Bruger().GetAktuelSkoleKode().toInt();
}

QString GetClientRegistryKey()
{
    return QStringLiteral("Software\\Vindrop\\Zop");
}

// Held by pointer so that ResetBruger can replace the user. The TBruger constructor must not call
// Bruger(), as it runs while this static is being initialised.
static std::unique_ptr<TBruger> &currentUser()
{
    static auto user = std::make_unique<TBruger>();
    return user;
}

void ResetBruger()
{
    // The new user is built before the old one is destroyed, and the old one's destructor removes
    // its temporary folder. References taken from Bruger() earlier are invalid after this.
    currentUser() = std::make_unique<TBruger>();
}

void UseSchoolPhoneFormat()
{
    // The lambda captures nothing and goes through Bruger() each time, so it stays valid when the
    // user or the school is replaced. Without a school the format is empty.
    TFormatTelefonnummer::SetFormatSource([] {
        const TSkole *school = Bruger().Skole.get();
        return school ? school->TelefonFormat : QString();
    });
}

TBruger &Bruger()
{
    // The phone helpers read the current school's format at every call.
    static const bool formatSourceSet = [] {
        UseSchoolPhoneFormat();
        return true;
    }();
    (void)formatSourceSet;
    return *currentUser();
}

// --- TSkoleListe, TFravaerForTrinListe -------------------------------------------------------

TSkoleListe::TSkoleListe() = default;
TSkoleListe::~TSkoleListe() = default;

// Takes over ownership of the school and returns its index.
int TSkoleListe::Add(std::unique_ptr<TSkole> school)
{
    items.push_back(std::move(school));
    return int(items.size()) - 1;
}

// An index outside the list, also a negative one, makes at() throw. The list keeps ownership; the
// pointer stays valid while the list grows, but not after Clear.
TSkole *TSkoleListe::GetItem(int index) const
{
    return items.at(std::size_t(index)).get();
}

TSkole *TSkoleListe::FindById(int id) const
{
    for (const auto &s : items) {
        if (s->Id == id)
            return s.get();
    }
    return nullptr;
}

QStringList TSkoleListe::GetIdList() const
{
    QStringList ids;
    for (const auto &s : items)
        ids << QString::number(s->Id);
    return ids;
}

void TSkoleListe::Clear()
{
    items.clear();
}

int TFravaerForTrinListe::Add(const TFravaerForTrin &entry)
{
    items.push_back(entry);
    return int(items.size()) - 1;
}

// The pointer refers to an entry inside the list, so it should not be kept across a later Add.
const TFravaerForTrin *TFravaerForTrinListe::FindTrin(int trin) const
{
    for (const auto &e : items) {
        if (e.Trin == trin)
            return &e;
    }
    return nullptr;
}

// Type 1 is also what LoadFravaerIndstillinger stores for a trin without a row, so a list that is
// not loaded yet gives the same answer as a new school.
quint8 TFravaerForTrinListe::GetFravaerType(int trin) const
{
    if (isGreenland())
        return 1;
    const TFravaerForTrin *entry = FindTrin(trin);
    return entry ? entry->FravaerType : 1;
}

bool TFravaerForTrinListe::HasFravaerType(quint8 kind) const
{
    // Eleven entries correspond to trin 0 to 10, the range that LoadFravaerIndstillinger fills.
    const std::size_t n = std::min<std::size_t>(items.size(), 11);
    for (std::size_t i = 0; i < n; ++i) {
        if (items[i].FravaerType == kind)
            return true;
    }
    return false;
}

// --- TSkole ------------------------------------------------------------------------------------

TSkole::TSkole(int id)
    : Id(id)
{}

TSkole::~TSkole() = default;

// Unlike a plain assignment to Id, this reads the school from the database at once.
void TSkole::SetId(int id)
{
    Id = id;
    Load();
}

// Reads the school in steps that build on each other: the row gives Skolekode, which selects the
// rights, and the owner id and both rights vectors then decide OekonomiAktiv. False means that no
// undeleted row with this id was found among the user's schools.
bool TSkole::Load()
{
    TDM &dm = DM();
    bool found = false;
    {
        TSharedDbHold shared;
        {
            // The condition includes the user's SkoleIds, so that list has to be set before a
            // school is loaded. The block ends the query before the next steps begin.
            db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                        schoolSelect + QStringLiteral("WHERE S.ID = :ID AND S.DELETED = 0 AND ") +
                            TDBHelper::BuildInClause("S.ID", Bruger().SkoleIds));
            q.setParam("ID", Id);
            q.execQuery();
            if (!q.eof()) {
                ReadFromQuery(q);
                found = true;
            }
        }
        // HarEgenDatabase looks at this value, so it must be read before OekonomiAktiv is worked
        // out below.
        DbEjerId = ReadDbEjerId();
        if (found) {
            // A setting that is missing or not a number gives 1 here and 0 for UdvidetFravaer.
            FravaersType = toIntOr(dm.GetSchoolSettingOf("FRAVAERSTYPE", Id), 1);
            UdvidetFravaer = toIntOr(dm.GetSchoolSettingOf("UDVIDETFRAVAER", Id), 0);
            TelefonFormat = dm.GetSchoolSettingOf("TELEFON_FORMAT", Id);
            // SetTelefonFormat also stores the default, so loading a school without a format
            // writes to the database.
            if (TelefonFormat.isEmpty())
                SetTelefonFormat(QStringLiteral("xxxxxxxx"));
            // Stored values other than 1 become 0, which keeps the field within the range that
            // SetTilladOverfoerTilUniC enforces.
            const int unic = toIntOr(dm.GetSchoolSettingOf("TILLAD_UNIC_OVERFOERSEL", Id), 0);
            TilladOverfoerTilUniC = unic == 1 ? 1 : 0;
        }
        {
            db::Query q(shared.db, dm.trZOPSharedRead,
                        "SELECT OPTIONS_BITVECTOR FROM TSKOLERETTIGHEDER WHERE SKOLEKODE = "
                        ":SKOLEKODE");
            q.setParam("SKOLEKODE", Skolekode);
            q.execQuery();
            // A school without a row here has no rights at all.
            OptionsBitvector = q.eof() ? 0 : quint32(q.field(0).asInteger());
        }
        // The user's vector with this school's: the same as HasRight(8) for the current school.
        OekonomiAktiv = (OptionsBitvector & 8) == 8 && (Bruger().OptionsBitvector & 8) == 8 &&
                        HarEgenDatabase() && IsPrivateSchool();
        // The cached id belonged to the previous AdminKommune; GetForvaltningSkoleId looks it up
        // again when it is next asked.
        ForvaltningSkoleId.reset();
    }
    // Both run after the hold on the shared database has ended, since they use only the connected
    // one. They also run when no row was found, and each starts by emptying its list.
    LoadAfdelinger();
    LoadFravaerIndstillinger();
    return found;
}

// Expects a query built on schoolSelect, because SKOLETYPE_BETEGNELSE, KOMMUNE_NAVN and BYNAVN
// come from its joins. Load uses it for the school itself and LoadAfdelinger for the departments.
void TSkole::ReadFromQuery(const db::Query &q)
{
    Id = q.fieldByName("ID").asInteger();
    Skolenavn = q.fieldByName("SKOLENAVN").asString();
    SkoletypeId = q.fieldByName("SKOLETYPEID").asInteger();
    SkoletypeBetegnelse = q.fieldByName("SKOLETYPE_BETEGNELSE").asString();
    NavnLeder = q.fieldByName("NAVN_LEDER").asString();
    NavnSekretar = q.fieldByName("NAVN_SEKRETAR").asString();
    Faxnr = TFormatTelefonnummer::FormatNumber(q.fieldByName("FAXNR").asString());
    Tlfnr = TFormatTelefonnummer::FormatNumber(q.fieldByName("TLFNR").asString());
    Email = q.fieldByName("EMAIL").asString();
    Adresse1 = q.fieldByName("ADRESSE1").asString();
    Postnr = q.fieldByName("POSTNR").asInteger();
    Bynavn = q.fieldByName("BYNAVN").asString();
    KommuneId = q.fieldByName("KOMMUNEID").asInteger();
    KommuneNavn = q.fieldByName("KOMMUNE_NAVN").asString();
    AdminKommune = q.fieldByName("ADMIN_KOMMUNE").asInteger();
    Forvaltning = q.fieldByName("FORVALTNING").asInteger() == 1;
    Skolekode = q.fieldByName("SKOLEKODE").asInteger();
    KlinikKode = q.fieldByName("KLINIK_KODE").asString();
    Ejerforhold = qint16(q.fieldByName("EJERFORHOLD").asInteger());
    Hovedskole = q.fieldByName("HOVEDSKOLE").asInteger() == 1;
    HovedskoleId = q.fieldByName("HOVEDSKOLE_ID").asInteger();
    // Any main school id other than 0 makes this row a department, the same link that
    // LoadAfdelinger follows from the other side.
    ErAfdeling = HovedskoleId != 0;
}

void TSkole::LoadAfdelinger()
{
    // Emptied before the check, so a reload does not double the departments and a school that is
    // no longer a main school ends up with none.
    ClearAfdelinger();
    if (!Hovedskole)
        return;
    TDM &dm = DM();
    auto q = TDBHelper::CreateQueryOn(schoolSelect +
                                          QStringLiteral("WHERE S.HOVEDSKOLE_ID = :SKOLE_ID AND "
                                                         "S.DELETED = 0 ORDER BY S.ID"),
                                      dm.pFIBTransactionRead, dm.GetConnectedDatabase());
    q->setParam("SKOLE_ID", Id);
    for (q->execQuery(); !q->eof(); q->next()) {
        // A department gets only the fields of its row. Load is not called for it, so it has no
        // settings, rights or departments of its own.
        auto department = std::make_unique<TSkole>(q->fieldByName("ID").asInteger());
        department->ReadFromQuery(*q);
        Afdelinger.Add(std::move(department));
    }
}

// Afterwards the list has an entry for every trin from 0 to 10. Those without a row get type 1, in
// memory and in the database, so the first load of a new school also writes.
void TSkole::LoadFravaerIndstillinger()
{
    ClearFravaerIndstillinger();
    // LoadSettings uses -1 when no school is stored; no rows may be created for such an id.
    if (Id <= 0)
        return;
    TDM &dm = DM();
    db::Database &database = dm.GetConnectedDatabase();
    {
        db::Query q(database, dm.pFIBTransactionRead,
                    "SELECT ID, SKOLE_ID, FRAVAER_TYPE, TRIN FROM FRAVAER_INDSTILLING "
                    "WHERE SKOLE_ID = :SKOLE_ID ORDER BY TRIN");
        q.setParam("SKOLE_ID", Id);
        for (q.execQuery(); !q.eof(); q.next()) {
            // Types outside 0 to 2 are taken as 0, so a stored 3 reads as 0. The row itself is
            // left as it is, since its trin does not count as missing.
            const int kind = q.fieldByName("FRAVAER_TYPE").asInteger();
            FravaerIndstillinger.Add(
                {Id, q.fieldByName("TRIN").asInteger(), quint8(kind >= 0 && kind <= 2 ? kind : 0)});
        }
    }
    QList<int> missing;
    for (int trin = 0; trin <= 10; ++trin) {
        if (!FravaerIndstillinger.FindTrin(trin))
            missing << trin;
    }
    // The usual case after the first load; it avoids opening a write transaction.
    if (missing.isEmpty())
        return;
    db::Transaction &tr = dm.pFIBTransactionWrite;
    tr.startIfNeeded();
    // MATCHING on school and trin updates an existing row for the pair instead of adding a second
    // one.
    db::Query write(database, tr,
                    "UPDATE OR INSERT INTO FRAVAER_INDSTILLING (SKOLE_ID, FRAVAER_TYPE, TRIN) "
                    "VALUES (:SKOLE_ID, :FRAVAER_TYPE, :TRIN) MATCHING (SKOLE_ID, TRIN)");
    for (const int trin : missing) {
        // Added entries go to the end, so the list is not sorted by trin. With rows for 0, 1 and
        // 3, trin 2 comes after 3; FindTrin searches by value and does not mind.
        FravaerIndstillinger.Add({Id, trin, 1});
        write.setParam("SKOLE_ID", Id);
        write.setParam("FRAVAER_TYPE", 1);
        write.setParam("TRIN", trin);
        write.execQuery();
    }
    write.close();
    tr.commit();
}

void TSkole::SaveKlinikKode()
{
    TDM &dm = DM();
    db::Transaction &tr = dm.pFIBTransactionWrite;
    tr.startIfNeeded();
    db::Query q(dm.GetConnectedDatabase(), tr,
                "UPDATE TSKOLE SET KLINIK_KODE = :KLINIK_KODE WHERE ID = :ID");
    q.setParam("KLINIK_KODE", KlinikKode);
    q.setParam("ID", Bruger().GetAktuelSkoleId());
    q.execQuery();
    q.close();
    tr.commit();
}

// "Ingen valgt" is refused before anything is stored. The database is written before the field, so
// a failed write leaves the field as it was.
void TSkole::SetTelefonFormat(const QString &format)
{
    if (format == QStringLiteral("Ingen valgt"))
        throw std::runtime_error("Der skal vælges en telefonnummer format");
    DM().SetSchoolSetting("TELEFON_FORMAT", format);
    TelefonFormat = format;
}

void TSkole::SetTilladOverfoerTilUniC(int value)
{
    if (value != 0 && value != 1)
        throw std::runtime_error("Ugyldig værdi tilkendt TBruger.TilladOverfoerTilUniC");
    DM().SetSchoolSettingInt("TILLAD_UNIC_OVERFOERSEL", value);
    TilladOverfoerTilUniC = quint8(value);
}

// The last six digits of DbEjerId are the owner number from ReadDbEjerId: 10000123 gives 123 and
// so a database of its own, 10000000 gives 0. A private school in the test environment counts as
// having one too.
bool TSkole::HarEgenDatabase() const
{
    if (QString::number(DbEjerId).right(6).toInt() != 0)
        return true;
    // Instance() may be null, and without a data module the answer is simply false.
    const TDM *dm = TDM::Instance();
    return dm && dm->IsTestEnvironment && IsPrivateSchool();
}

// A missing or unreadable setting counts as 0, so the answer is then true.
bool TSkole::IsNotPdbDatabase() const
{
    TDM &dm = DM();
    const QVariant v =
        TDBHelper::SelectValue("SELECT KEYVALUE FROM TDATABASESETTINGS WHERE KEYNAME = 'DB_IS_PDB'",
                               dm.pFIBTransactionRead);
    return toIntOr(v.toString(), 0) == 0;
}

// The result is both returned and put in value, and is null when there is no such school. The
// search goes by AdminKommune, not KommuneId; with several matches the lowest id wins.
QVariant TSkole::GetForvaltningSkolekode(QVariant &value) const
{
    TDM &dm = DM();
    db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                "SELECT FIRST 1 SKOLEKODE FROM TSKOLE WHERE KOMMUNEID = :KOMMUNE_ID AND "
                "FORVALTNING = 1 AND DELETED = 0 ORDER BY ID");
    q.setParam("KOMMUNE_ID", AdminKommune);
    q.execQuery();
    value = q.eof() || q.field(0).isNull() ? QVariant() : QVariant(q.field(0).asInteger());
    return value;
}

QVariant TSkole::GetForvaltningSkoleId(QVariant &value)
{
    // The optional tells "not looked up yet" from "looked up and none found". An empty answer is
    // therefore cached too, until Load resets it.
    if (!ForvaltningSkoleId) {
        TDM &dm = DM();
        db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                    "SELECT FIRST 1 ID FROM TSKOLE WHERE KOMMUNEID = :KOMMUNE_ID AND "
                    "FORVALTNING = 1 AND DELETED = 0 ORDER BY ID");
        q.setParam("KOMMUNE_ID", AdminKommune);
        q.execQuery();
        ForvaltningSkoleId = q.eof() ? QVariant() : QVariant(q.field(0).asInteger());
    }
    value = *ForvaltningSkoleId;
    return value;
}

// Puts together a two-digit country prefix, a zero and the owner number in six digits. Owner 123
// gives "010000123", as a number 10000123, and in Greenland 50000123. A missing owner counts as 0,
// which HarEgenDatabase relies on.
int TSkole::ReadDbEjerId() const
{
    TDM &dm = DM();
    const QVariant v =
        TDBHelper::SelectValue("SELECT KEYVALUE FROM TDATABASESETTINGS WHERE KEYNAME = 'DB_OWNER'",
                               dm.pFIBTransactionRead);
    const int owner = toIntOr(v.toString(), 0);
    const int prefix = isGreenland() ? 5 : 1;
    return QString::asprintf("%.2d0%.6d", prefix, owner).toInt();
}

// --- TBruger -----------------------------------------------------------------------------------

TBruger::TBruger()
    : Skole(std::make_unique<TSkole>(1))
{}

TBruger::~TBruger()
{
    // A backstop for a run that ends without the regular shut-down.
    DeleteTempFolder();
}

// Resets who the user is, but keeps the school object and the loaded settings, so SaveSettings
// still works afterwards.
void TBruger::Clear()
{
    Navn.clear();
    BrugerId = -1;
    SkoleIds.clear();
    SkoleKoder.clear();
    UnitId = -1;
    Niveau = -1;
}

void TBruger::LoadSettings()
{
    auto registry = util::openZopRegistry();
    registry->beginGroup("Bruger");
    const QSettings &r = *registry;
    EleverSortColumn = readInt(r, "ELEVERSORTCOLUMN", 0);
    GridSortOrder = r.value("GRIDSORTORDER").toString();
    AktuelSkoleNavn = r.value("AKTUELSKOLENAVN").toString();
    // -1 stands for no school. SaveSettings writes only ids above 0, so this marker does not
    // replace a stored id.
    AktuelSkoleId = readInt(r, "AKTUELSKOLEID", -1);
    AktuelSkoleKode = r.value("AKTUELSKOLEKODE").toString();
    LastLoginTime = readDate(r, "LASTLOGINTIME");
    VisSkoleTyper = readBool(r, "VISSKOLETYPER", false);
    VisSkoler = readBool(r, "VISSKOLER", false);
    LastEnableExport = readDate(r, "LASTENABLEEXPORT");
    Skabelonsti =
        r.value("SKABELONSTI", GetExeFolder() + "skabeloner" + QDir::separator()).toString();
    Sorteringskriterie = readInt(r, "SORTERINGSKRITERIE", 0);
    Faldende = readBool(r, "FALDENDE", false);
    Gruppering = readInt(r, "GRUPPERING", 0);
    Grundsti = r.value("GRUNDSTI").toString();
    Billedeformat = r.value("BILLEDEFORMAT").toString();
    ElevBilledeKolonneBredde = r.value("ELEVBILLEDEKOLONNEBREDDE").toString();
    ElevSortKolonne = quint8(readInt(r, "ELEVSORTKOLONNE", 0));
    StartMaximized = readBool(r, "STARTMAXIMIZED", true);
    // The work date starts at today on each load; the WORKDATE that SaveSettings writes is not
    // read here.
    Arbejdsdato = QDate::currentDate();
    // Sets the id without SetId, so nothing is read from the database at this point. The rest of
    // the school is filled by a later Load.
    if (Skole)
        Skole->Id = AktuelSkoleId;
    SettingsLoaded = true;
}

void TBruger::SaveSettings() const
{
    // Before LoadSettings the fields hold only their initial values, and writing them would wipe
    // out the stored settings.
    if (!SettingsLoaded)
        return;
    auto registry = util::openZopRegistry();
    registry->beginGroup("Bruger");
    QSettings &r = *registry;
    r.setValue("AKTUELSKOLENAVN", AktuelSkoleNavn);
    if (AktuelSkoleId > 0)
        r.setValue("AKTUELSKOLEID", AktuelSkoleId);
    r.setValue("AKTUELSKOLEKODE", AktuelSkoleKode);
    r.setValue("LASTLOGINTIME", dateValue(LastLoginTime));
    r.setValue("STARTMAXIMIZED", StartMaximized ? "1" : "0");
    // The date is stored as its midnight. An invalid date makes an invalid QDateTime, which
    // dateValue turns into 0.
    r.setValue("WORKDATE", dateValue(QDateTime(Arbejdsdato, QTime(0, 0))));
    r.setValue("ELEVERSORTCOLUMN", EleverSortColumn);
    r.setValue("GRIDSORTORDER", GridSortOrder);
    r.setValue("VISSKOLETYPER", VisSkoleTyper ? "1" : "0");
    r.setValue("VISSKOLER", VisSkoler ? "1" : "0");
    r.setValue("LASTENABLEEXPORT", dateValue(LastEnableExport));
    r.setValue("SORTERINGSKRITERIE", Sorteringskriterie);
    r.setValue("FALDENDE", Faldende ? "1" : "0");
    r.setValue("GRUPPERING", Gruppering);
    r.setValue("GRUNDSTI", Grundsti);
    r.setValue("BILLEDEFORMAT", Billedeformat);
    r.setValue("ELEVBILLEDEKOLONNEBREDDE", ElevBilledeKolonneBredde);
    r.setValue("ELEVSORTKOLONNE", int(ElevSortKolonne));
    r.setValue("SKABELONSTI", Skabelonsti);
}

// The result ends with a separator, so a file name can be added directly. The completed path is
// kept in the field and is then also what SaveSettings writes.
QString TBruger::GetSkabelonSti()
{
    if (Skabelonsti.isEmpty())
        Skabelonsti = GetExeFolder() + "skabeloner";
    if (!Skabelonsti.endsWith(QDir::separator()))
        Skabelonsti += QDir::separator();
    return Skabelonsti;
}

bool TBruger::SchoolHasRight(quint32 mask) const
{
    // Every bit of the mask must be set: with vector 8, mask 8 passes but mask 12 does not.
    // Without a school there are no rights.
    return Skole && (Skole->OptionsBitvector & mask) == mask;
}

// The right must be given to the school and to the user; neither is enough alone.
bool TBruger::HasRight(quint32 mask) const
{
    return SchoolHasRight(mask) && (OptionsBitvector & mask) == mask;
}

// The school object decides, and the field is a copy refreshed on each call. SaveSettings writes
// these copies, which is why this getter and the two below are not const.
int TBruger::GetAktuelSkoleId()
{
    if (Skole)
        AktuelSkoleId = Skole->Id;
    return AktuelSkoleId;
}

QString TBruger::GetAktuelSkoleKode()
{
    if (Skole)
        AktuelSkoleKode = QString::number(Skole->Skolekode);
    return AktuelSkoleKode;
}

QString TBruger::GetAktuelSkoleNavn()
{
    if (Skole)
        AktuelSkoleNavn = Skole->Skolenavn;
    return AktuelSkoleNavn;
}

void TBruger::SetAktuelSkoleId(int id)
{
    AktuelSkoleId = id;
    // Load searches by this id, so it is set first. Unlike the getters this needs an existing
    // Skole.
    Skole->Id = id;
    Skole->Load();
}

QString TBruger::GetSkoleaarTekst() const
{
    // Two digits of the following year are enough: 2023 gives "2023/24" and 2099 gives "2099/00".
    return QString::number(Skoleaar) + '/' + QString::number(Skoleaar + 1).right(2);
}

QDate TBruger::GetMinimumWorkDate() const
{
    TDM &dm = DM();
    db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                "SELECT RESULT FROM MINIMUM_WORKDATE");
    q.execQuery();
    // An invalid date means that the database sets no limit, and IsValidWorkDate reads it that
    // way.
    return q.eof() ? QDate() : q.field(0).asDate();
}

bool TBruger::IsValidWorkDate(const QDate &date) const
{
    const QDate minimum = GetMinimumWorkDate();
    // The minimum day itself is allowed.
    return !minimum.isValid() || date >= minimum;
}

// Upper case on both sides makes the comparison ignore case. Deleted users are left out, so their
// names can be used again.
bool TBruger::UserNameExists(int unitId, const QString &userName)
{
    TSharedDbHold shared;
    db::Query q(shared.db, DM().trZOPSharedRead,
                "SELECT COUNT(*) AS ANTAL FROM TBRUGER WHERE UNITID = :UNITID AND DELETED = 0 "
                "AND UPPER(NAVN) = :BRUGERNAVN");
    q.setParam("UNITID", unitId);
    q.setParam("BRUGERNAVN", userName.toUpper());
    q.execQuery();
    return q.fieldByName("ANTAL").asInteger() > 0;
}

QString TBruger::BuildTeacherUserName(int teacherId, const QString &name)
{
    TDM &dm = DM();
    // IS DISTINCT FROM 1 also lets through rows where SLETTET is null, which a plain <> would
    // drop. For an unknown or inactive teacher the code is empty and the name ends in a bare @.
    db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionRead,
                "SELECT S.SKOLEKODE FROM TLARER L INNER JOIN TSKOLE S ON S.ID = L.SKOLEID "
                "WHERE L.ID = :LARER_ID AND L.AKTIV = 1 AND L.SLETTET IS DISTINCT FROM 1");
    q.setParam("LARER_ID", teacherId);
    q.execQuery();
    const QString code = q.eof() ? QString() : q.field(0).asString();
    return name + '@' + code;
}

// With separator "@", "ida@123456" gives "ida" and 123456. Without a separator the name is empty
// and the first six characters are tried as the code, so "123456" gives 123456. The first
// separator counts, and a code that is not a number gives 0.
void TBruger::SplitTeacherUserName(const QString &text, const QString &separator, QString &name,
                                   int &schoolCode)
{
    const qsizetype p = text.indexOf(separator); // 0-based; -1 when there is none
    name = p < 0 ? QString() : text.left(p);
    const QString code = p < 0 ? text.left(6) : text.mid(p + separator.size(), 6);
    bool ok = false;
    schoolCode = code.toInt(&ok);
    if (!ok)
        schoolCode = 0;
}

bool TBruger::RenameUser(int userId, const QString &newName, bool commit)
{
    if (newName.isEmpty())
        return false;
    return changeUser(
        commit,
        QStringLiteral("Brugeren kunne ikke omdøbes i databasen. Følgende fejlmeddelelse blev "
                       "modtaget:"),
        [&](db::Database &database, db::Transaction &tr) {
            // Level 0 is the unit's administrator, whose name never changes.
            db::Query q(database, tr,
                        "UPDATE TBRUGER SET NAVN = :NYT_BRUGERNAVN WHERE ID = :BRUGER_ID AND "
                        "NIVEAU > 0 AND DELETED = 0 RETURNING NAVN");
            q.setParam("NYT_BRUGERNAVN", newName);
            q.setParam("BRUGER_ID", userId);
            q.execQuery();
            // RETURNING yields a name only when a row was updated, so false means that the user is
            // unknown, deleted or at level 0, or that another name was stored. That is no error:
            // changeUser still commits when asked.
            return !q.eof() && !q.field(0).isNull() && q.field(0).asString() == newName;
        });
}

// The row is only marked, and queries such as UserNameExists pass over it by DELETED = 0.
bool TBruger::DeleteUser(int userId, bool commit)
{
    return changeUser(
        commit,
        QStringLiteral("Brugeren kunne ikke slettes i databasen. Følgende fejlmeddelelse blev "
                       "modtaget:"),
        [&](db::Database &database, db::Transaction &tr) {
            db::Query q(database, tr,
                        "UPDATE TBRUGER SET DELETED = 1 WHERE ID = :BRUGER_ID AND DELETED = 0");
            q.setParam("BRUGER_ID", userId);
            q.execQuery();
            // True also when no row matched, for instance for a user who is already deleted;
            // failures show as exceptions.
            return true;
        });
}

int TBruger::GetUdskriftDestination()
{
    // -1 means not known yet. Without a usable stored setting it stays -1, and the setting is
    // asked for again on the next call.
    if (UdskriftDestination == -1)
        UdskriftDestination = toIntOr(DM().GetUserSetting("UdskriftDestination"), -1);
    return UdskriftDestination;
}

void TBruger::SetUdskriftDestination(int value)
{
    if (value == UdskriftDestination)
        return;
    // Stored before the field changes, so a failed write does not leave the two apart.
    DM().SetUserSetting("UdskriftDestination", QString::number(value));
    UdskriftDestination = value;
}

QString TBruger::CreateTempFolder()
{
    // A user has one folder at a time. If creating the new one fails below, TempFolder stays empty
    // and nothing points at the removed folder.
    DeleteTempFolder();
    // The runtime folder belongs to this account alone; a shared temporary folder is only the
    // fallback, and there the random name and owner-only rights keep other accounts out.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The runtime location can be empty or name a folder that does not exist.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    QString error;
    const QString path =
        util::MakePrivateTempFolder(base + QStringLiteral("/ZOP%1-XXXXXX").arg(BrugerId), error);
    if (path.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Den midlertidige mappe kunne ikke oprettes i %1: %2")
                .arg(QDir::toNativeSeparators(base), error)
                .toStdString());
    // Ends with a separator so that file names can be added directly.
    TempFolder = QDir::toNativeSeparators(path + '/');
    return TempFolder;
}

void TBruger::DeleteTempFolder()
{
    // An empty path must not reach DeleteFolder. Since the field is cleared afterwards, a second
    // call, such as the one from the destructor, does nothing.
    if (TempFolder.isEmpty())
        return;
    DeleteFolder(QDir::fromNativeSeparators(TempFolder));
    TempFolder.clear();
}

// --- TGlobalData -------------------------------------------------------------------------------

TGlobalData &GlobalData()
{
    static TGlobalData data;
    return data;
}

// The two countries keep separate values on the same machine. The country is asked for on each
// call, so a change takes effect at once.
QString TGlobalData::GetCountryKey()
{
    return isGreenland() ? QStringLiteral("Software\\Vindrop\\Zop\\gl")
                         : QStringLiteral("Software\\Vindrop\\Zop\\dk");
}

// Opened at first use and then kept, so the reference stays good for later calls.
QSettings &TGlobalData::Registry()
{
    if (!registry)
        registry = util::openZopRegistry();
    return *registry;
}

QVariant TGlobalData::countryValue(const QString &name, const QVariant &fallback)
{
    // Turns the full key path into the group within the registry object opened by openZopRegistry.
    // setCountryValue builds the same path, so the two must be changed together.
    const QString group = util::zopRegistryGroup(GetCountryKey()).value_or(QString());
    return Registry().value(group + '/' + name, fallback);
}

void TGlobalData::setCountryValue(const QString &name, const QVariant &value)
{
    const QString group = util::zopRegistryGroup(GetCountryKey()).value_or(QString());
    Registry().setValue(group + '/' + name, value);
}

QString TGlobalData::GetSidstAnvendteBrugernavn()
{
    return countryValue("SIDSTANVENDTEBRUGERNAVN", QString()).toString();
}

void TGlobalData::SetSidstAnvendteBrugernavn(const QString &value)
{
    setCountryValue("SIDSTANVENDTEBRUGERNAVN", value);
}

int TGlobalData::GetLocalVersionMajor()
{
    // A missing or damaged version part counts as 1; the fallback inside covers the first case and
    // the outer one the second.
    return toIntOr(countryValue("LOCALVERSIONNUMBERMAJOR", 1).toString(), 1);
}

int TGlobalData::GetLocalVersionMinor()
{
    return toIntOr(countryValue("LOCALVERSIONNUMBERMINOR", 1).toString(), 1);
}

int TGlobalData::GetLocalVersionRelease()
{
    return toIntOr(countryValue("LOCALVERSIONNUMBERRELEASE", 1).toString(), 1);
}

void TGlobalData::SetLocalVersionMajor(int value)
{
    setCountryValue("LOCALVERSIONNUMBERMAJOR", value);
}

void TGlobalData::SetLocalVersionMinor(int value)
{
    setCountryValue("LOCALVERSIONNUMBERMINOR", value);
}

void TGlobalData::SetLocalVersionRelease(int value)
{
    setCountryValue("LOCALVERSIONNUMBERRELEASE", value);
}

bool TGlobalData::GetSkjulOpdateringsbillede()
{
    const QString text = countryValue("SKJULOPDATERINGSBILLEDE", "0").toString();
    return text == "1" || text.compare("true", Qt::CaseInsensitive) == 0;
}

void TGlobalData::SetSkjulOpdateringsbillede(bool value)
{
    setCountryValue("SKJULOPDATERINGSBILLEDE", value ? "1" : "0");
}

// The user's own setting comes first, then the country's registry value, then the fallback.
// Without a data module there is no user setting to ask for.
QDate TGlobalData::birthDateBound(const char *userSetting, const char *countryName,
                                  const QDate &fallback)
{
    if (TDM *dm = TDM::Instance())
        return birthDateBoundOf(dm->GetUserSetting(userSetting), countryName, fallback);
    return birthDateBoundOf({}, countryName, fallback);
}

// Fetches both settings in one call instead of two. The defaults here must match those in
// GetObsFraFoedDato and GetObsTilFoedDato, or the pair would differ from the single getters.
std::pair<QDate, QDate> TGlobalData::GetObsFoedDatoer()
{
    QHash<QString, QString> stored;
    if (TDM *dm = TDM::Instance())
        stored = dm->GetUserSettings(
            {QStringLiteral("OBS_FRAFOEDDTO"), QStringLiteral("OBS_TILFOEDDTO")});
    return {birthDateBoundOf(stored.value(QStringLiteral("OBS_FRAFOEDDTO")), "FRAFOEDDTO",
                             QDate(1987, 1, 1)),
            birthDateBoundOf(stored.value(QStringLiteral("OBS_TILFOEDDTO")), "TILFOEDDTO",
                             QDate(2014, 1, 1))};
}

QDate TGlobalData::birthDateBoundOf(const QString &text, const char *countryName,
                                    const QDate &fallback)
{
    // Only a whole number other than 0 is tried as a date. Empty text, "0" and other text go
    // straight on to the country value, as does a number that gives no valid date.
    if (toIntOr(text, 0) != 0) {
        try {
            const QDate date = TDM::ParseSettingDate(text);
            if (date.isValid())
                return date;
        } catch (const std::exception &) {
            // A damaged user setting falls back to the country value.
        }
    }
    const QString group = util::zopRegistryGroup(GetCountryKey()).value_or(QString());
    // readDate gives an invalid date for a missing value or 0, which leads to the fallback.
    const QDateTime stored = readDate(Registry(), group + '/' + countryName);
    return stored.isValid() ? stored.date() : fallback;
}

QDate TGlobalData::GetObsFraFoedDato()
{
    return birthDateBound("OBS_FRAFOEDDTO", "FRAFOEDDTO", QDate(1987, 1, 1));
}

// Stored per user, not per country, and the getter looks there first.
void TGlobalData::SetObsFraFoedDato(const QDate &date)
{
    DM().SetUserSettingDate("OBS_FRAFOEDDTO", date);
}

QDate TGlobalData::GetObsTilFoedDato()
{
    return birthDateBound("OBS_TILFOEDDTO", "TILFOEDDTO", QDate(2014, 1, 1));
}

void TGlobalData::SetObsTilFoedDato(const QDate &date)
{
    DM().SetUserSettingDate("OBS_TILFOEDDTO", date);
}

// --- Migration of older registry layouts
// ----------------------------------------------------------

namespace {

std::unique_ptr<QSettings> openOwn(QSettings::Scope scope)
{
    auto settings = util::openZopRegistry(scope);
    // The user scope must not see the machine's values as its own.
    settings->setFallbacksEnabled(false);
    return settings;
}

// A value missing at the source is written as empty text. The target group therefore exists
// afterwards, and the checks on childGroups keep the copy from running again.
void copyValues(const QSettings &from, const QString &fromGroup, QSettings &to,
                const QString &toGroup, const QList<std::pair<const char *, const char *>> &names)
{
    for (const auto &[source, target] : names)
        to.setValue(toGroup + '/' + target,
                    from.value(fromGroup + '/' + source, QString()).toString());
}

// Each migration step stands alone: an error ends that step, and the following ones still run.
template <typename Fn> void quietly(Fn &&step)
{
    try {
        step();
    } catch (...) {
    }
}

} // namespace

// Values move from the machine's Global group to the user's Global and from there to the user's
// country group. The order matters, since each step reads what the one before has written.
void MigrateClientRegistrySettings()
{
    const QString global = QStringLiteral("Global");
    quietly([&] {
        auto user = openOwn(QSettings::UserScope);
        // With fallbacks off, childGroups lists only the user's own groups, so a Global group on
        // the machine does not hide that the copy is still to be made.
        if (!user->childGroups().contains(global)) {
            auto machine = openOwn(QSettings::SystemScope);
            copyValues(*machine, global, *user, global,
                       {{"AUTHSERVERNAME", "AUTHSERVERNAME"},
                        {"AUTHSERVERALTERNATIVIP", "AUTHSERVERALTERNATIVIP"},
                        {"SIDSTANVENDTEBRUGERNAVN", "SIDSTANVENDTEBRUGERNAVN"}});
            // Writes the user's copy out before the machine's group is removed below.
            user->sync();
        }
        auto machine = openOwn(QSettings::SystemScope);
        // Without the right to write there, the machine's group is left alone and the user's copy
        // is used all the same.
        if (machine->isWritable()) {
            machine->remove(global);
            machine->sync();
        }
    });
    quietly([&] {
        auto user = openOwn(QSettings::UserScope);
        // value() throws when the key has no group, and quietly then drops this step.
        const QString country = util::zopRegistryGroup(TGlobalData::GetCountryKey()).value();
        if (user->childGroups().contains(country))
            return;
        copyValues(*user, global, *user, country,
                   {{"AUTHSERVERNAME", "AUTHSERVERNAME"},
                    {"AUTHSERVERALTERNATIVIP", "AUTHSERVERALTERNATIVIP"},
                    {"SIDSTANVENDTEBRUGERNAVN", "SIDSTANVENDTEBRUGERNAVN"},
                    {"SKJULOPDATERINGSBILLEDE", "SKJULOPDATERINGSBILLEDE"}});
        // Must follow the general copy: AUTHSERVERGLNAME replaces the AUTHSERVERNAME just copied
        // from Global.
        if (isGreenland())
            copyValues(*user, global, *user, country,
                       {{"AUTHSERVERGLNAME", "AUTHSERVERNAME"},
                        {"AUTHTESTSERVERGLNAME", "AUTHTESTSERVERNAME"}});
        user->sync();
    });
    // Comes last because the step above may just have copied the former host into the country
    // group.
    quietly(RewriteOldGreenlandAuthHost);
}

void RewriteOldGreenlandAuthHost()
{
    auto user = openOwn(QSettings::UserScope);
    // Without a gl group there is no Greenland server name to replace.
    if (!user->childGroups().contains(QStringLiteral("gl")))
        return;
    // The former host is a deployment setting; without one there is nothing to rewrite.
    const QString former =
        user->value(QStringLiteral("Endpoints/FormerAuthHostGl")).toString().trimmed().toLower();
    if (former.isEmpty())
        return;
    const QString stored = user->value(QStringLiteral("gl/AUTHSERVERNAME")).toString();
    // Only a name equal to the former host, ignoring case, is replaced; another server entered by
    // hand stays. After the rewrite the names normally differ, so later runs stop here.
    if (stored.toLower() != former)
        return;
    user->setValue(QStringLiteral("gl/AUTHSERVERNAME"), TEndpoint::AuthHostGl());
    user->sync();
}
