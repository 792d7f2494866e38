#pragma once

#include <optional>
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The rules of the enrolment overview that need no window: the birth interval, the row colours,
// the counters, which children belong to another municipality and the notes on main schools.

struct TFoedselsinterval
{
    QDate Fra;
    QDate Til;
};

// 1 January six years and 31 December four years before the school year of the work date.
TFoedselsinterval StandardFoedselsinterval(const QDate &WorkDate);

// A saved date of the interval: exactly eight characters yyyymmdd, else "Forkert datoformat".
QDate IndskrivningDatoFraTekst(const QString &Text);
QString IndskrivningDatoTilTekst(const QDate &Date);

// The colour of a COLORSTATUS; invalid (the grid's default) for an unknown status.
QColor IndskrivningFarveAfStatus(const QVariant &ColorStatus);

struct TFarveforklaring
{
    int ColorStatus;
    QColor Color;
    QString Caption;
};
const QList<TFarveforklaring> &Farveforklaringer();

// One row of the list as the counters read it.
struct TSammentaellingRaekke
{
    QVariant Indskrivningstype;
    QVariant Startet;
    QVariant Onske1SkoleId;
    QVariant DistriktSkoleId;
};

struct TSammentaelling
{
    int Ialt = 0;
    int OnsketViaWeb = 0;
    int AabneIndskrivninger = 0;
    int IkkeAabneIndskrivninger = 0;
    int UdenOnske = 0;
    int MedOnske = 0;
    int OnskerDistriktsskole = 0;
    int OnskerIkkeDistriktsskole = 0;
    bool operator==(const TSammentaelling &) const = default;
};

TSammentaelling Sammentael(const QList<TSammentaellingRaekke> &Raekker);

// A row with an enrolment whose accepted public school (ownership 2) is administered by another
// municipality than the user's school.
bool ErFremmedKommune(const QVariant &Id, const QVariant &AccepteretEjerforhold,
                      const QVariant &AccepteretAdminKommuneId, int EgenAdminKommune);

// The note after accepting first wishes of which so many were main schools; empty for none.
QString HovedskoleNote(int AntalHovedskoler);

// "Antal klasser" as typed: a whole number 0..99, else empty.
std::optional<int> AntalKlasserFraTekst(const QString &Text);

// Which commands of the overview are enabled.
struct TIndskrivningKommandoer
{
    bool Aendre = false;  // open, close, reset, accept, comment, new wish, add child
    bool Etabler = false; // establish the selection
    bool FjernFraListe = false;
    bool VisPerson = false; // the pupil window with the selection
    bool Eksporter = true;  // grid commands that change nothing
};

// Changes need a selection and, with KunForvaltningKanIndskriveElever set, a user at the
// municipal administration; "Fjern fra liste" is always enabled.
TIndskrivningKommandoer IndskrivningKommandoer(int AntalValgte, bool ErForvaltning,
                                               bool KunForvaltningKanIndskrive);
