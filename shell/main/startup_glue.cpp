#include "shell/main/startup_glue.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "util/registry.h"

namespace startup {

namespace {

QString countryKey(const char *value)
{
    return (CountrySettings().IsGreenland() ? QStringLiteral("gl/") : QStringLiteral("dk/")) +
           QLatin1String(value);
}

int readInt(const char *value, int fallback)
{
    bool ok = false;
    const int n = util::openZopRegistry()->value(countryKey(value)).toString().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

TFirstConnection &FirstConnection()
{
    static TFirstConnection connection;
    return connection;
}

QString GetSidstAnvendteBrugernavn()
{
    return util::openZopRegistry()->value(countryKey("SIDSTANVENDTEBRUGERNAVN")).toString();
}

void SetSidstAnvendteBrugernavn(const QString &name)
{
    util::openZopRegistry()->setValue(countryKey("SIDSTANVENDTEBRUGERNAVN"), name);
}

int GetLocalVersionMajor()
{
    return readInt("LOCALVERSIONNUMBERMAJOR", 1);
}

int GetLocalVersionMinor()
{
    return readInt("LOCALVERSIONNUMBERMINOR", 1);
}

int GetLocalVersionRelease()
{
    return readInt("LOCALVERSIONNUMBERRELEASE", 1);
}

void SetLocalVersion(int major, int minor, int release)
{
    auto registry = util::openZopRegistry();
    registry->setValue(countryKey("LOCALVERSIONNUMBERMAJOR"), major);
    registry->setValue(countryKey("LOCALVERSIONNUMBERMINOR"), minor);
    registry->setValue(countryKey("LOCALVERSIONNUMBERRELEASE"), release);
}

bool GetSkjulOpdateringsbillede()
{
    const QString v =
        util::openZopRegistry()->value(countryKey("SKJULOPDATERINGSBILLEDE")).toString();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void SetSkjulOpdateringsbillede(bool value)
{
    util::openZopRegistry()->setValue(countryKey("SKJULOPDATERINGSBILLEDE"), value ? "1" : "0");
}

bool LoadSchool(TBruger &bruger, TSkole &skole)
{
    if (!bruger.SkoleIds.contains(QString::number(skole.Id)))
        return false;
    TDM &dm = DM();
    db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                "SELECT S.SKOLEKODE, S.SKOLENAVN, S.SKOLETYPEID, S.NAVN_LEDER, S.NAVN_SEKRETAR, "
                "S.FAXNR, S.TLFNR, S.EMAIL, S.ADRESSE1, S.POSTNR, P.BYNAVN, S.KOMMUNEID, "
                "K.NAVN AS KOMMUNENAVN, S.ADMIN_KOMMUNE, S.FORVALTNING, S.KLINIK_KODE, "
                "S.EJERFORHOLD, S.HOVEDSKOLE, S.HOVEDSKOLE_ID, T.BETEGNELSE "
                "FROM TSKOLE S LEFT JOIN TPOSTBY P ON P.POSTNR = S.POSTNR "
                "LEFT JOIN TKOMMUNE K ON K.ID = S.KOMMUNEID "
                "LEFT JOIN TSKOLETYPE T ON T.ID = S.SKOLETYPEID "
                "WHERE S.ID = :ID AND S.DELETED = 0");
    q.setParam("ID", skole.Id);
    q.execQuery();
    if (q.eof())
        return false;
    skole.Skolekode = q.fieldByName("SKOLEKODE").asInteger();
    skole.Skolenavn = q.fieldByName("SKOLENAVN").asString();
    skole.SkoletypeId = q.fieldByName("SKOLETYPEID").asInteger();
    skole.SkoletypeBetegnelse = q.fieldByName("BETEGNELSE").asString();
    skole.NavnLeder = q.fieldByName("NAVN_LEDER").asString();
    skole.NavnSekretar = q.fieldByName("NAVN_SEKRETAR").asString();
    skole.Faxnr = q.fieldByName("FAXNR").asString();
    skole.Tlfnr = q.fieldByName("TLFNR").asString();
    skole.Email = q.fieldByName("EMAIL").asString();
    skole.Adresse1 = q.fieldByName("ADRESSE1").asString();
    skole.Postnr = q.fieldByName("POSTNR").asInteger();
    skole.Bynavn = q.fieldByName("BYNAVN").asString();
    skole.KommuneId = q.fieldByName("KOMMUNEID").asInteger();
    skole.KommuneNavn = q.fieldByName("KOMMUNENAVN").asString();
    skole.AdminKommune = q.fieldByName("ADMIN_KOMMUNE").asInteger();
    skole.Forvaltning = q.fieldByName("FORVALTNING").asInteger() != 0;
    skole.KlinikKode = q.fieldByName("KLINIK_KODE").asString();
    skole.Ejerforhold = qint16(q.fieldByName("EJERFORHOLD").asInteger());
    skole.Hovedskole = q.fieldByName("HOVEDSKOLE").asInteger() != 0;
    skole.HovedskoleId = q.fieldByName("HOVEDSKOLE_ID").asInteger();
    skole.ErAfdeling = skole.HovedskoleId > 0 && skole.HovedskoleId != skole.Id;
    bruger.AktuelSkoleId = skole.Id;
    bruger.AktuelSkoleKode = QString::number(skole.Skolekode);
    bruger.AktuelSkoleNavn = skole.Skolenavn;
    return true;
}

bool SetSchoolId(TBruger &bruger, int id)
{
    if (!bruger.Skole)
        bruger.Skole = std::make_unique<TSkole>(id);
    bruger.Skole->Id = id;
    return LoadSchool(bruger, *bruger.Skole);
}

} // namespace startup
