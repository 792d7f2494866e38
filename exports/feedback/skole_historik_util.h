#pragma once

// The class-history writer of the feedback import: the school year and class of a record, found
// or made, and the pupil's history line. Every statement runs on the transaction it is given.

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Database;
class Transaction;
} // namespace db

class TSkoleHistorikUtil
{
public:
    TSkoleHistorikUtil(db::Database &Database, db::Transaction &Transaction);

    // The school's school year, made when missing.
    int FindSkoleaarId(int SkoleId, int Skoleaar);
    // The base class of the school year, made when missing; Trin, Spor and TypeId may be null.
    int FindKlasse(int SkoleaarId, const QString &Betegnelse, const QVariant &TypeId,
                   const QVariant &Spor, const QVariant &Trin, bool Standard);
    // The school year's standard class "STD".
    int FindStandardKlasse(int SkoleaarId);
    // The pupil's new line in the class; raises "Kunne ikke indsætte historik." when the history
    // does not take it. SletFremtidig lets the line replace what the pupil has from FraDato on;
    // ElevNummer (when not null) is the pupil's number in the class.
    int IndsaetHistorik(int PersonId, int HoldId, bool SletFremtidig, const QVariant &ElevNummer,
                        const QVariant &TilDato, const QDate &FraDato);
    void SaetElevKlassetrin(int HistorikId, const QVariant &Trin);

private:
    db::Database &database;
    db::Transaction &transaction;
};
