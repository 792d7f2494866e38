#pragma once

// The rules of the waiting-list window that need no database: the cut error text of a refused
// enrolment, the remark a note becomes, the totals and the class level a selection enrols into.

#include <optional>
#include <QList>
#include <QString>
#include <QVariant>

// The school year as the window labels it: "2027/2028".
QString VentelisteAarTekst(int Year);

// The message of a failed enrolment: from "FEJL_HISTORIK" up to the first "At" after it (to the
// end when none follows), or the whole text when it has no "FEJL_HISTORIK".
QString VentelisteIndskrivningFejl(const QString &ErrorText);

// The person's remark with the waiting-list note after it: trimmed remark, CR, note, the whole
// trimmed and cut to MaxLength. A blank note leaves the remark as it is (nullopt).
inline constexpr int VentelisteKommentarLaengde = 200;
std::optional<QString> VentelisteOverfoertKommentar(const QString &Kommentar, const QString &Notat,
                                                    int MaxLength = VentelisteKommentarLaengde);

struct TVentelisteRaekke
{
    QVariant Kon; // 1 girl, 2 boy
    QVariant MarkeretOptaget;
};

struct TVentelisteTotaler
{
    int Ialt = 0, Piger = 0, Drenge = 0;
    int OptagetPiger = 0, OptagetDrenge = 0;
    int OptagetIalt() const { return OptagetPiger + OptagetDrenge; }
    bool operator==(const TVentelisteTotaler &) const = default;
};
TVentelisteTotaler VentelisteTotaler(const QList<TVentelisteRaekke> &Rows);

// The class level a selection enrols into (STARTTRIN_FOR_SKOLEAAR of each selected row, first
// selected first): -1 when the first is null, nullopt when two non-null levels differ.
std::optional<int> VentelisteIndskrivTrin(const QList<QVariant> &Levels);

// The three boxes that hide rows of the list.
struct TVentelisteSkjul
{
    bool SenereStartaar = false; // "Skjul elever med startskoleår efter valgt skoleår"
    bool Optaget = false;        // "Skjul optaget"
    bool Passive = false;        // "Skjul passive"; the search list ignores it
};
struct TVentelisteFilterRaekke
{
    QVariant StarttrinForSkoleaar, Starttrin, MarkeretOptaget, Passiv;
};
bool VentelisteRaekkeVises(const TVentelisteFilterRaekke &Row, const TVentelisteSkjul &Skjul,
                           bool SearchList);
// The child starts in a later school year than the one shown.
bool VentelisteSenereStart(const QVariant &StarttrinForSkoleaar, const QVariant &Starttrin);
