#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Rules of the Greenland grade printouts, apart from their print runs.

// Each id as a whole number; an entry that is no number is 0 (it finds no row).
QList<int> GLIdListe(const QStringList &Ids);

// A column heading of the Inerisaavik report: a text that is empty but given prints one blank,
// so that the template keeps the column; NULL prints nothing.
QString GLKolonneOverskrift(const QVariant &Tekst);

// A cell of the standpoint and exam protocol: "--" where nothing can be or has been given.
QString GLProtokolCelle(const QVariant &Vaerdi);

// The position of the Inerisaavik report: class by class and, within a class, subject by
// subject. Starts before the first subject of the first class.
struct TGLInerisaavikPosition
{
    int KlasseIndex = 0;
    int FagIndex = -1;
    // Moves to the next pair; true while another pair follows the new one.
    bool Naeste(int AntalKlasser, int AntalFag);
};

// The (class index, subject index) pairs the two block printouts print, in their order: the
// Inerisaavik report class-major, the per-class censor and teacher lists subject-major.
QList<QPair<int, int>> GLInerisaavikBlokke(int AntalKlasser, int AntalFag);
QList<QPair<int, int>> GLIndberetningBlokke(int AntalKlasser, int AntalFag);

// One line of the leaving certificate as the certificate procedure gives it.
struct TGLAfgangsbevisLinje
{
    QString Fagkode;
    QVariant Vidnesbyrd, KarakterSP, KarakterProve;
};

// Which lines the leaving certificate prints: first the testimonial lines (a testimonial, and
// not the project), then the grade lines (a standpoint or an exam grade), each by index; the
// project's testimonial is its own variable, from the first "PRO" line.
struct TGLAfgangsbevisPlan
{
    QList<int> VidnesbyrdLinjer;
    QList<int> KarakterLinjer;
    QString Projektopgave;
};
TGLAfgangsbevisPlan GLAfgangsbevisPlan(const QList<TGLAfgangsbevisLinje> &Linjer);
