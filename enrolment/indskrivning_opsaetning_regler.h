#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The rules of the municipality's enrolment set-up dialogs that need no window.

// Why a term of that start date cannot be added to a school whose terms start on the dates
// given: a duplicate, or a date outside the coming school year; empty when it can.
QString TerminFejl(const QDate &StartDato, int KommendeSkoleaar, const QList<QDate> &Eksisterende);

// A kindergarten name typed by the user, or why it cannot be taken (empty, or another
// kindergarten of the list has it, letter case and outer blanks aside).
struct TBornehaveNavn
{
    QString Navn;
    QString Fejl;
};
TBornehaveNavn BornehaveNavn(const QString &Tekst, const QStringList &AndreNavne);

// At most three active questions of a school kind.
constexpr int MaksAktiveSpoergsmaal = 3;
bool KanOpretteSpoergsmaal(int AntalAktive);

// What the user may do with the focused question: a question that has answers is locked, so it
// can only be made inactive; a user outside the administration changes nothing.
struct TSpoergsmaalAdgang
{
    bool Redigere = false; // title, question, answer type, required, order
    bool Slette = false;
    bool VisInaktiv = false;
    bool VisLaasBesked = false;
};
TSpoergsmaalAdgang SpoergsmaalAdgang(bool IBrug, bool MaaRedigere);
