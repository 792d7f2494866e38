#pragma once

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rules of a team's pupils and exams that need no window: texts, periods and checks.

// The exam kind as the exam list shows it: FSA/FSAU in Greenland, FP9/FP10 in Denmark.
QString ProeveArtTekst(std::optional<int> Proveart, bool Groenland);
// "dd.mm.yy", or the day of the first date, "-" and the second as "dd.mm.yy"; empty without a
// first date.
QString ProeveDatoTekst(const QDate &Dato, const QDate &Dato2);
// How the exam's texts are reported: "W" on the web, "T" through the program.
QString IndberetningsTypeTekst(const QString &Type);
// A CPR number of 10 characters as 6 + "-" + 4; any other length shows nothing.
QString CprVisning(const QString &Cpr);
// The exam grid's preset filter value: the subject's short name and the team's name in brackets.
QString ProeveFagFilter(const QString &KortBetegnelse, const QString &Betegnelse);

// A team enrolment's standard period: 1 August of the school year to 31 July of the next year.
struct TTilmeldingsperiode
{
    QDate Fra;
    QDate Til;
    bool operator==(const TTilmeldingsperiode &) const = default;
};
TTilmeldingsperiode StandardTilmeldingsperiode(int Skoleaar);

// The texts of automatic enrolment from the class named like the team.
QString AutoTilmeldIngenElever(const QString &Holdnavn);
QString AutoTilmeldSpoergsmaal(const QString &Holdnavn, int Antal);
QString AutoTilmeldUdfoert(int Antal);

// The questions of removing team enrolments and exam enrolments.
QString SletHoldTilmeldingerSpoergsmaal(int Antal);
QString SletProeveTilmeldingerSpoergsmaal(int Antal);

// The §19 texts of showing a team's enrolments ("Visning af tilmeldinger", with the occasion)
// and of an exam's enrolment list.
QString TilmeldingsVisningTekst(const QString &Anledning);
QString ProeveTilmeldingsVisningTekst(const QString &Brugernavn, int BrugerId,
                                      const QString &Skolekode);

// Moving pupils: each pupil's class level in the current school year (-1: none). Pupils without a
// level stop the move with a message naming their CPR numbers; else the lowest and highest level
// decide which teams are offered.
struct TFlytElev
{
    int ElevId = 0;
    QString Cprnr;
    int Klassetrin = -1;
};
struct TFlytCheck
{
    bool Ok = false;
    QString Besked;
    int MinTrin = 0;
    int MaxTrin = 0;
};
TFlytCheck FlytCheck(const QList<TFlytElev> &Elever);

// The e-mail recipients among the relations of pupils: rows (pupil name, relation person id or
// null) give the ids as a comma list and the lines "id=name".
struct TRelationModtagere
{
    QStringList Ids;
    QStringList Navne;
};
TRelationModtagere RelationModtagere(const QList<std::pair<QString, QVariant>> &Raekker);

// The sex a new person gets from its CPR number: 2 (male) for an odd last digit, 1 (female) for
// an even one, the coding the class lists count by.
int KonForCpr(const QString &CprDigits);

// Whether a pupil enrolled in a Greenland team gets the grade level of the team's level.
bool SkalSaetteGroenlandNiveauForElev(bool Groenland, std::optional<int> TilKlassetrin);

// The candidates of enrolling a team's pupils in an exam: the team's pupils (whatever their
// dates) without those already enrolled. Ids are whole numbers, never text.
QString ProeveKandidaterSql(int HoldId, const QList<int> &Tilmeldte);
