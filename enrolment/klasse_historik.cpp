/*
 * Builds the objects that tell which main class a pupil belonged to in a period, and describes
 * their fields as named properties. FromRow turns the current row of a query into the arguments of
 * Create, where the object is made and filled. Neither steps the query, so the loader that runs it
 * must move from row to row itself.
 */
#include "enrolment/klasse_historik.h"

#include "core/dataobjects/data_object_props.h"
#include "core/dataobjects/skole_objects.h"
#include "core/db/query.h"

const TTypeInfo &TKlasseHistorik::TypeInfo() const
{
    using K = TKlasseHistorik;
    // Built at the first call and shared by all objects, so each getter takes its object as an
    // argument.
    static const TTypeInfo info = {
        props::objectProp<K>("Skole", [](K &k) -> TDataObject * { return k.Skole; }),
        props::readOnly<K>("KlasseTrin", [](K &k) { return k.KlasseTrin; }),
        props::readOnly<K>("KlasseSpor", [](K &k) { return QVariant(k.KlasseSpor); }),
        props::readOnly<K>("KlasseBetegnelse", [](K &k) { return QVariant(k.KlasseBetegnelse); }),
        props::readOnly<K>("ElevTrin", [](K &k) { return k.ElevTrin; }),
        props::readOnly<K>("FraDato", [](K &k) { return QVariant(k.FraDato); }),
        props::readOnly<K>("TilDato", [](K &k) { return k.TilDato; }),
    };
    return info;
}

TKlasseHistorik *TKlasseHistorik::Create(db::Database &Database, AUnitOfWork &UnitOfWork,
                                         Skole::TSkole *Skole, const QVariant &KlasseTrin,
                                         const QString &KlasseSpor, const QString &KlasseBetegnelse,
                                         const QVariant &ElevTrin, const QDate &FraDato,
                                         const QVariant &TilDato)
{
    auto *k = CreateNew<TKlasseHistorik>(Database, UnitOfWork);
    // Only the pointer is kept, so the school must live as long as this object is read.
    k->Skole = Skole;
    k->KlasseTrin = KlasseTrin;
    k->KlasseSpor = KlasseSpor;
    k->KlasseBetegnelse = KlasseBetegnelse;
    k->ElevTrin = ElevTrin;
    k->FraDato = FraDato;
    k->TilDato = TilDato;
    return k;
}

TKlasseHistorik *TKlasseHistorik::FromRow(db::Database &Database, AUnitOfWork &UnitOfWork,
                                          Skole::TSkole *Skole, db::Query &Row)
{
    // The row carries no school, so the caller supplies it. The columns read through nullable may
    // be null; for TIL_DATO that is the open end.
    return Create(Database, UnitOfWork, Skole,
                  props::nullable(Row.fieldByName(QStringLiteral("KLASSETRIN"))),
                  Row.fieldByName(QStringLiteral("KLASSESPOR")).asString(),
                  Row.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                  props::nullable(Row.fieldByName(QStringLiteral("ELEVKLASSETRIN"))),
                  Row.fieldByName(QStringLiteral("FRA_DATO")).asDate(),
                  props::nullable(Row.fieldByName(QStringLiteral("TIL_DATO"))));
}
