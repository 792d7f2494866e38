#pragma once

#include "enrolment/election/election_rules.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
class Transaction;
} // namespace db

// The database work of one school's election in one school year: the settings row, additions by
// CPR number, removals, voted marks, the turnout and the filling of the voter list from classes.
// Each change runs in the write transaction under a guard and is committed at once.
class TSkoleBestValgService
{
public:
    TSkoleBestValgService(db::Database &Database, db::Transaction &Read, db::Transaction &Write,
                          int SkoleId, int Skoleaar, const QDate &Arbejdsdato);

    int SkoleId() const { return skoleId; }
    int Skoleaar() const { return skoleaar; }
    QDate Arbejdsdato() const { return arbejdsdato; }

    // Inserts the school's settings row with 3 votes when it has none, and commits.
    void OpretIndstillinger();

    int NaesteValgnr();
    // Looks the person up by CPR number and adds them to the list unless unknown or listed.
    election::TilfoejUdfald Tilfoej(election::Liste Liste, const QString &Cprnr);
    // Removes the voters with the votes they cast, or the candidates with the votes they got.
    void Fjern(election::Liste Liste, const QList<int> &Ids);
    void SaetStemt(const QList<int> &VoterIds, bool Stemt);

    struct Statistik
    {
        int StemtIalt = 0;
        int IkkeStemt = 0;
        int ViaWeb = 0;
    };
    Statistik HentStatistik();

    // An ordinary class of a school (or its departments) in the current or next school year with
    // pupils at the work date or on 1 August of the next school year.
    struct Klasse
    {
        int Id = 0;
        QString Betegnelse;
        int Skoleaar = 0;
        QString Skolekode;
        QString Skolenavn;
    };
    QList<Klasse> Klasser(int AfSkoleId);
    // Empties the school year's voter list, votes first.
    void SletListe();
    // Adds the parents entitled to vote of one class's pupils.
    void TilfoejKlasse(int HoldId);

private:
    db::Database &database;
    db::Transaction &read;
    db::Transaction &write;
    int skoleId;
    int skoleaar;
    QDate arbejdsdato;
};
