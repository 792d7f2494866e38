#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The rules of the scale editor and the grade mask window, apart from their widgets.

// A scale as the grid shows it: ";" for every "|".
QString KarakterSkalaVisning(const QString &skala);

// Checks a scale text as typed (";" or "|" between values, blanks also separating). Returns the
// refusal, or an empty text and in `skala` the values joined by "|": what the check read is what
// is stored, so a blank can never slip into a value that no grade can be typed as.
QString KarakterSkalaKontrol(const QString &tekst, QString &skala);

// The school years of the mask window's list, the year after the school year of `idag` first and
// 2007 last, and the one chosen.
struct KarakterMaskSkoleAar
{
    QList<int> Aar;
    int Valgt = 0;
};
KarakterMaskSkoleAar KarakterMaskSkoleAarListe(const QDate &idag);
// "2015/2016".
QString KarakterMaskSkoleAarTekst(int skoleaar);
// The year of a list text ("2015/2016"), or 0 while it is three characters or shorter.
int KarakterMaskSkoleAarAfTekst(const QString &tekst);

// The caption of a class-level tab ("10. klassetrin") and the levels of the tabs in order.
QString KarakterMaskTrinTekst(int klassetrin);
QList<int> KarakterMaskTrin(bool lavereKlassetrin);

// What the mask window knows of a row when it renumbers or moves.
struct KarakterMaskRaekke
{
    bool Brugeroprettet = false;
    int Sortorder = 0;
};

// The SORTORDER of each row after an addition, the rows in their present order: at a school with
// its own database their positions from 0; elsewhere a national row keeps its number and each
// school-made row takes the number before it plus one.
QList<int> KarakterMaskNummerering(const QList<KarakterMaskRaekke> &raekker, bool egenDatabase);

// Whether the row at `raekke` may swap places with its neighbour (`retning` -1 above, 1 below):
// at a school with its own database whenever there is one, elsewhere only between school rows.
bool KarakterMaskKanFlytte(const QList<KarakterMaskRaekke> &raekker, int raekke, int retning,
                           bool egenDatabase);

// Of the chosen rows, those a command may change: the school-made ones, in the order given.
QList<int> KarakterMaskAendrbare(const QList<KarakterMaskRaekke> &raekker,
                                 const QList<int> &valgte);

// The refusal of a subject for the mask (the grade-sheet subject), or an empty text.
QString KarakterMaskFagFejl(int fagId);

// How the mask window answers a database error of a mask row: the text to show and whether the
// edit is cancelled (a duplicate discipline, or a row that grades refer to).
struct KarakterMaskFejl
{
    QString Tekst;
    bool Annuller = false;
    bool Fremmednoegle = false;
};
KarakterMaskFejl KarakterMaskFejlAf(const QString &databaseTekst);
