#include "core/user/bruger.h"

#include "util/registry.h"
#include "util/utc_dates.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Dates are kept as the day count of the old registry layout; 0 is "no date".
QDateTime readDate(const QSettings &s, const char *name)
{
    const double days = s.value(name, 0.0).toDouble();
    return days == 0.0 ? QDateTime() : UTCDates::ToQDateTime(days);
}

double dateValue(const QDateTime &d)
{
    return d.isValid() ? UTCDates::FromQDateTime(d) : 0.0;
}

bool readBool(const QSettings &s, const char *name, bool fallback)
{
    const QString text = s.value(name, fallback ? "1" : "0").toString();
    return text == "1" || text.compare("true", Qt::CaseInsensitive) == 0;
}

int readInt(const QSettings &s, const char *name, int fallback)
{
    bool ok = false;
    const int v = s.value(name).toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

QString GetExeFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + '/');
}

TBruger &Bruger()
{
    static TBruger user;
    return user;
}

TBruger::TBruger()
    : Skole(std::make_unique<TSkole>(1))
{}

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
    Arbejdsdato = QDate::currentDate();
    if (Skole)
        Skole->Id = AktuelSkoleId;
    SettingsLoaded = true;
}

void TBruger::SaveSettings() const
{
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
    return Skole && (Skole->OptionsBitvector & mask) == mask;
}

bool TBruger::HasRight(quint32 mask) const
{
    return SchoolHasRight(mask) && (OptionsBitvector & mask) == mask;
}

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

QString TBruger::GetSkoleaarTekst() const
{
    return QString::number(Skoleaar) + '/' + QString::number(Skoleaar + 1).right(2);
}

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
