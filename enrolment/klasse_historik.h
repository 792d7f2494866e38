#pragma once

#include "core/dataobjects/data_object.h"

#include <QDate>

namespace Skole {
class TSkole;
}

// A pupil's membership of a main class, built by the loaders; never written.
class TKlasseHistorik : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TKlasseHistorik"); }
    const TTypeInfo &TypeInfo() const override;

    // A new object, owned by the unit of work.
    static TKlasseHistorik *Create(db::Database &Database, AUnitOfWork &UnitOfWork,
                                   Skole::TSkole *Skole, const QVariant &KlasseTrin,
                                   const QString &KlasseSpor, const QString &KlasseBetegnelse,
                                   const QVariant &ElevTrin, const QDate &FraDato,
                                   const QVariant &TilDato);

    // From a row with the columns KLASSETRIN, KLASSESPOR, BETEGNELSE, ELEVKLASSETRIN, FRA_DATO
    // and TIL_DATO.
    static TKlasseHistorik *FromRow(db::Database &Database, AUnitOfWork &UnitOfWork,
                                    Skole::TSkole *Skole, db::Query &Row);

    void Insert() override {}
    void Update() override {}
    void Delete() override {}
    void LoadById(int) override {}
    void LoadFromQuery(db::Query &) override {}
    QVariant GetId() override { return {}; }

    Skole::TSkole *Skole = nullptr;
    QVariant KlasseTrin;
    QString KlasseSpor;
    QString KlasseBetegnelse;
    QVariant ElevTrin;
    QDate FraDato;
    QVariant TilDato; // invalid: open end
};
