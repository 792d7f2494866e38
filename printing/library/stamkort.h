#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
namespace report {
class Engine;
}

namespace printing {

// The rows of one detail table of a card that are still to print. A row the page refused stays
// current, so that the next page starts with it.
class TDetailRows
{
public:
    virtual ~TDetailRows() = default;
    virtual bool Eof() const = 0;
    // Hands the current row's fields to the engine.
    virtual void SetFields(report::Engine &LL) = 0;
    virtual void Next() = 0;
};

struct TKortTabel
{
    QString Objekt; // the template's table object, ":ForaeldreTabel"
    TDetailRows *Rows = nullptr;
};

// The pages of one card: every table object on for the page's variables, then each table alone
// in turn until a row does not fit; pages follow while any table has rows. A full page ends the
// pass, so a table only starts once the tables before it are done. Returns the engine's first
// error (a cancelled print), else 0.
int PrintKortSider(report::Engine &LL, const QList<TKortTabel> &Tabeller);

} // namespace printing

// Printout 53: a master card per pupil, with contacts, school history, addresses, teams and
// measures. Ids that are no whole numbers print nothing.
void PrintStamkort(QWidget *ParentHandle, const QStringList &PupilIds);

// Printout 122: the card of each child on the waiting list of the school year Skoleaar, the whole
// list when PupilIds is empty.
void PrintVentelisteStamkort(QWidget *ParentHandle, int Skoleaar, const QStringList &PupilIds);
void DesignVentelisteStamkort(QWidget *ParentHandle);

// Printout 64: each pupil with a line per sibling (one line without siblings).
void PrintSoeskendeliste(QWidget *ParentHandle, const QStringList &PupilIds);
void DesignSoeskendeliste(QWidget *ParentHandle);
