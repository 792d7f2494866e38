/*
 * Finds the siblings of a child and tells whether one of them goes to a given school. LoadById
 * runs one query and makes a relation of each row, holding the sibling and, when there is a
 * current main class, its class history. The questions about a school are then answered from these
 * objects, with GaarPaaSkole and the list's method both resting on KlasseTekstPaaSkole.
 */
#include "enrolment/soskende_relation.h"

#include "core/dataobjects/data_object_props.h"
#include "core/db/query.h"
#include "enrolment/klasse_historik.h"
#include "enrolment/person.h"

const TTypeInfo &TSoskendeRelation::TypeInfo() const
{
    using S = TSoskendeRelation;
    static const TTypeInfo info = {
        props::objectProp<S>("Soskende", [](S &s) -> TDataObject * { return s.Soskende; }),
        props::objectProp<S>("KlasseHistorik",
                             [](S &s) -> TDataObject * { return s.KlasseHistorik; }),
    };
    return info;
}

TSoskendeRelation *TSoskendeRelation::Create(db::Database &Database, AUnitOfWork &UnitOfWork,
                                             TPerson *Barn, TPerson *Soskende,
                                             TKlasseHistorik *KlasseHistorik)
{
    auto *r = CreateNew<TSoskendeRelation>(Database, UnitOfWork);
    r->Id = Barn ? Barn->Id : QVariant();
    r->Soskende = Soskende;
    r->KlasseHistorik = KlasseHistorik;
    return r;
}

QString TSoskendeRelation::KlasseTekstPaaSkole(const Skole::TSkole *Skole) const
{
    if (!Skole || !KlasseHistorik || !KlasseHistorik->Skole)
        return {};
    const Skole::TSkole *klassensSkole = KlasseHistorik->Skole;
    const bool sammeSkole = klassensSkole->Id.toInt() == Skole->Id.toInt();
    // A class at a department also counts for the main school, but not the other way round: a
    // class at department 12 of school 5 matches both 12 and 5, while a class at school 5 does not
    // match 12. The null check comes first because a null variant reads as 0.
    const bool afdeling = props::assigned(klassensSkole->Hovedskole_Id) &&
                          klassensSkole->Hovedskole_Id.toInt() == Skole->Id.toInt();
    if (!sammeSkole && !afdeling)
        return {};
    return KlasseHistorik->KlasseTrin.toString() + KlasseHistorik->KlasseSpor;
}

bool TSoskendeRelation::GaarPaaSkole(const Skole::TSkole *Skole) const
{
    // A class history with neither grade nor track gives an empty text and so counts as not at the
    // school.
    return !KlasseTekstPaaSkole(Skole).isEmpty();
}

const TTypeInfo &TSoskendeRelationListe::TypeInfo() const
{
    static const TTypeInfo info = {
        props::readOnly<TSoskendeRelationListe>(
            "Count", [](TSoskendeRelationListe &l) { return QVariant(l.Count()); }),
    };
    return info;
}

// PR1 leads from the child to its parents and PR2 from those parents to their other children. A
// sibling who shares both parents is met twice, and DISTINCT folds the equal rows into one. The
// outer joins keep a sibling without a current main class, and both ends of a stay's period are
// inclusive.
void TSoskendeRelationListe::LoadById(int BarnId)
{
    Id = BarnId;
    // A NULL status is no status 90. A class of a deleted school, or of a school without school
    // type, gives no class history.
    db::Query q(
        Database, &ReadTransaction(),
        QStringLiteral(
            "SELECT DISTINCT %1, %2, ETH.ELEVID, H.KLASSETRIN, H.KLASSESPOR, H.BETEGNELSE, "
            "ETH.ELEVKLASSETRIN, ETH.FRA_DATO, ETH.TIL_DATO, TKOMMUNE.NAVN "
            "FROM TPERSONRELATION PR1 "
            "INNER JOIN TPERSONRELATION PR2 ON PR2.AFLEDTPERSONID = PR1.AFLEDTPERSONID AND "
            "PR2.FORALDRE = 1 AND PR2.HOVEDPERSONID <> :BARN "
            "INNER JOIN TPERSON ON TPERSON.ID = PR2.HOVEDPERSONID AND "
            "COALESCE(TPERSON.STATUS, 0) <> 90 "
            "LEFT JOIN TPOSTBY ON TPOSTBY.POSTNR = TPERSON.POSTNR "
            "LEFT JOIN TELEVTILHOLD ETH ON ETH.ELEVID = TPERSON.ID AND ETH.FRA_DATO <= :WORKDATE "
            "AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) AND EXISTS (SELECT 1 FROM "
            "THOLD SH WHERE SH.ID = ETH.HOLDID AND SH.STAMKLASSE = 1) "
            "LEFT JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 "
            "LEFT JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
            "LEFT JOIN TSKOLE ON TSKOLE.ID = SA.SKOLEID AND TSKOLE.DELETED = 0 "
            "LEFT JOIN TSKOLETYPE ON TSKOLETYPE.ID = TSKOLE.SKOLETYPEID "
            "LEFT JOIN TKOMMUNE ON TKOMMUNE.ID = TSKOLE.KOMMUNEID "
            "LEFT JOIN INDSKRIVNING_SKOLE_INDSTIL ON INDSKRIVNING_SKOLE_INDSTIL.SKOLE_ID = "
            "TSKOLE.ID "
            "WHERE PR1.HOVEDPERSONID = :BARN AND PR1.FORALDRE = 1 AND "
            "(ETH.ID IS NULL OR TSKOLETYPE.ID IS NOT NULL)")
            .arg(Skole::TSkole::FieldList().DelimitedText(), TPerson::FieldList().DelimitedText()));
    q.setParam(QStringLiteral("BARN"), BarnId);
    // Today's date decides which class is the current one.
    q.setParam(QStringLiteral("WORKDATE"), QDate::currentDate());
    auto *barn = static_cast<TPerson *>(UnitOfWork->Find(QStringLiteral("TPerson"), BarnId));
    for (q.execQuery(); !q.eof(); q.next()) {
        TKlasseHistorik *historik = nullptr;
        // A null ELEVID means the outer join found no current main class; the relation then gets
        // no history and matches no school.
        if (!q.fieldByName(QStringLiteral("ELEVID")).isNull()) {
            auto *skole = FindOrLoadFromQuery<Skole::TSkole>(*Database, *UnitOfWork, q);
            historik = TKlasseHistorik::FromRow(*Database, *UnitOfWork, skole, q);
        }
        TPerson *soskende = FindOrLoadFromQuery<TPerson>(*Database, *UnitOfWork, q);
        TSoskendeRelation *r =
            TSoskendeRelation::Create(*Database, *UnitOfWork, barn, soskende, historik);
        // Create takes the id from barn and leaves it null when barn is null, so it is set here
        // from the argument.
        r->Id = BarnId;
        Add(r);
    }
}

bool TSoskendeRelationListe::HarSoeskendePaaSkole(const Skole::TSkole *Skole) const
{
    for (const TSoskendeRelation *r : items) {
        if (r->GaarPaaSkole(Skole))
            return true;
    }
    return false;
}
