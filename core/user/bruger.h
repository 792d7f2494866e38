#pragma once

#include <memory>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TSkole;

// The absence kind of one grade at a school: 0 lesson absence, 1 day absence, 2 monthly absence.
struct TFravaerForTrin
{
    int SkoleId = 0;
    int Trin = 0;
    quint8 FravaerType = 1;
};

// The school the user works in; the current one hangs off the current user.
class TSkole
{
public:
    explicit TSkole(int id = 1)
        : Id(id)
    {}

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
    std::vector<std::unique_ptr<TSkole>> Afdelinger;
    QString TelefonFormat;
    std::vector<TFravaerForTrin> FravaerIndstillinger;
    quint8 TilladOverfoerTilUniC = 0;

    bool IsBoardingSchool() const { return SkoletypeId == 123; }
    bool IsPrivateSchool() const { return Ejerforhold == 5; }
};

// The signed-in user; one instance while the program runs.
class TBruger
{
public:
    TBruger();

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
    int GetSkoleaarId() const { return SkoleaarId; }
    // "2023/24" for 2023; "2099/00" for 2099.
    QString GetSkoleaarTekst() const;
    static void SplitTeacherUserName(const QString &text, const QString &separator, QString &name,
                                     int &schoolCode);
};

// The current user of the program.
TBruger &Bruger();

// The folder of the running program, with a trailing separator.
QString GetExeFolder();
