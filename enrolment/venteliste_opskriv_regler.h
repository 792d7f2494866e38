#pragma once

// The rules of the waiting-list sign-up wizard that need no database: the birth date and sex a
// CPR number gives, the keys the CPR edits take, the state of an earlier entry, the checks of the
// relations and of the field lengths, and the summary of the last page.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The birth date of a CPR number. With a seventh digit the century follows from it, as the CPR
// rules say; without one, year digits up to 30 are 20xx and the others 19xx. A day and month
// that form no date give 1 January of the year, and a number without year digits 1 January 2000.
QDate BirthDateFromCpr(const QString &Cpr);

// 2 (boy, man) for an odd last digit, 1 (girl, woman) for an even one; 0 when the text ends in no
// digit.
int SexFromCpr(const QString &Cpr);

// Whether the key typed into a CPR edit is taken: digits, "-", Backspace, Tab, Enter, Escape and
// Delete. Keys that type nothing (arrows, Home) are not typing and pass.
bool VentelisteCprTastTilladt(int Key, const QString &Text);
inline const QString VentelisteCprBogstaver = QStringLiteral("CPRNr må ikke indeholde bogstaver!");

// A child's earlier entries at the school, by their DELETED values.
enum class TVentelisteTilstand { Ingen, PaaListen, Slettet };
TVentelisteTilstand VentelisteTilstand(const QList<int> &Deleted);

// The relation kinds of the wizard, as the list "Relation" offers them.
enum TVentelisteRelationstype { RelationAndet = 0, RelationMor = 1, RelationFar = 2 };

struct TVentelisteRelation
{
    QVariant Id;   // the person, when known
    QString Cprnr; // digits only; empty when none was typed
    QString Fornavn, Efternavn, Adresse1, Adresse2, Postnr;
    int Kon = 1; // 1 woman, 2 man
    QDate Foeddto;
    int Relation = RelationAndet;
    QString Email, Tlf1, Tlf2, Tlf3; // home, mobile, work
};

// The one-letter column of the list: "A", "M", "F".
QString VentelisteRelationBogstav(int Relation);
// RELATION of SP_GEM_RELATION_TEST: 1 for a mother or father, 0 for another relation.
int VentelisteRelationTilDb(int Relation);

// Whether the relation's digits are the child's own.
bool VentelisteRelationErBarnet(const QString &RelationCpr, const QString &BarnetsCpr);
inline const QString VentelisteRelationBarnetsCpr =
    QStringLiteral("Relationens CPR-nr. må ikke være det samme som barnets CPR-nr.");

// Why "Gem relation" cannot add the entry to the list, or empty: the child's own number, an entry
// without name and number, or a second mother or father of the same sex.
QString VentelisteGemRelationFejl(const QList<TVentelisteRelation> &Liste,
                                  const TVentelisteRelation &Ny, const QString &BarnetsCpr);

// Whether a typed relation number is still missing from the list (the question of leaving the
// relations page).
bool VentelisteRelationIkkeTilfoejet(const QString &Cpr, const QList<TVentelisteRelation> &Liste);

// The text of the last page.
QString VentelisteOpsummering(const QString &Fornavn, const QString &Efternavn, int Klassetrin,
                              int Skoleaar, const QString &Skolenavn);

// A text field with its caption and the length of its column.
struct TVentelisteFelt
{
    QString Navn;
    QString Tekst;
    int Max = 0;
};
// One line per field longer than its column, joined by CR LF; empty when all fit.
QString VentelisteLaengdeFejl(const QList<TVentelisteFelt> &Felter);
