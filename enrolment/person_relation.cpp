/*
 * Reads the links between a main person and the persons related to it, and finds a parent among
 * them. TPerson::Relationer() loads the list by the main person's id; one joined query then
 * supplies both the relations and their persons. Mor() and Far() search that list through
 * FindForaelder(). Relations are read-only here: inserting, updating or deleting one raises an
 * error.
 */
#include "enrolment/person_relation.h"

#include "core/db/query.h"
#include "enrolment/person.h"

const TTypeInfo &TPersonRelation::TypeInfo() const
{
    using R = TPersonRelation;
    static const TTypeInfo info = {
        props::objectProp<R>("HovedPerson", [](R &r) -> TDataObject * { return r.HovedPerson(); }),
        props::readOnly<R>("HovedPerson_Id", [](R &r) { return r.HovedPerson_Id(); }),
        props::objectProp<R>("AfledtPerson",
                             [](R &r) -> TDataObject * { return r.AfledtPerson(); }),
        props::readOnly<R>("AfledtPerson_Id", [](R &r) { return r.AfledtPerson_Id(); }),
        props::readOnly<R>("Foraldre", [](R &r) { return QVariant(r.Foraldre()); }),
        props::readOnly<R>("Postmodtager", [](R &r) { return QVariant(r.Postmodtager()); }),
        props::readOnly<R>("Samboende", [](R &r) { return QVariant(r.Samboende()); }),
    };
    return info;
}

TDataObjectFieldList TPersonRelation::FieldList()
{
    TDataObjectFieldList list;
    // The one arg() call fills both places, giving "TPERSONRELATION.ID AS TPERSONRELATION_ID". The
    // prefix keeps this ID apart from TPERSON_ID when the list query selects both tables.
    for (const char *c : {"ID", "HOVEDPERSONID", "AFLEDTPERSONID", "FORALDRE", "POSTMODTAGER"})
        list << QStringLiteral("TPERSONRELATION.%1 AS TPERSONRELATION_%1").arg(QLatin1String(c));
    return list;
}

void TPersonRelation::Insert()
{
    throw EDataObjectError(QString::fromUtf8("Personrelationer kan ikke indsættes"));
}

void TPersonRelation::Update()
{
    throw EDataObjectError(QStringLiteral("Personrelationer kan ikke opdateres"));
}

void TPersonRelation::Delete()
{
    throw EDataObjectError(QStringLiteral("Personrelationer kan ikke slettes"));
}

void TPersonRelation::LoadById(int LoadId)
{
    LoadRow(QStringLiteral("SELECT %1 FROM TPERSONRELATION WHERE ID = :ID")
                .arg(FieldList().DelimitedText()),
            LoadId, QStringLiteral("Personrelation ikke fundet"));
}

void TPersonRelation::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("TPERSONRELATION_ID")).asInteger();
    // Both references get only their keys here; the persons are looked up when asked for.
    hovedPerson.Load(
        props::nullable(q.fieldByName(QStringLiteral("TPERSONRELATION_HOVEDPERSONID"))));
    afledtPerson.Load(
        props::nullable(q.fieldByName(QStringLiteral("TPERSONRELATION_AFLEDTPERSONID"))));
    // Only 1 counts as set; other numbers read as false.
    foraldre = q.fieldByName(QStringLiteral("TPERSONRELATION_FORALDRE")).asInteger() == 1;
    postmodtager = q.fieldByName(QStringLiteral("TPERSONRELATION_POSTMODTAGER")).asInteger() == 1;
}

TPerson *TPersonRelation::HovedPerson()
{
    return hovedPerson.Get(*this, true);
}

QVariant TPersonRelation::HovedPerson_Id() const
{
    return hovedPerson.Id();
}

TPerson *TPersonRelation::AfledtPerson()
{
    return afledtPerson.Get(*this, true);
}

QVariant TPersonRelation::AfledtPerson_Id() const
{
    return afledtPerson.Id();
}

// Compares the two address lines and the postcode exactly, so "Nygade 1" and "nygade 1" count as
// different homes. Not const, because getting the two persons may load them.
bool TPersonRelation::Samboende()
{
    TPerson *a = HovedPerson();
    TPerson *b = AfledtPerson();
    return a->Adresse1() == b->Adresse1() && a->Adresse2() == b->Adresse2() &&
           a->PostNr() == b->PostNr();
}

const TTypeInfo &TPersonRelationListe::TypeInfo() const
{
    static const TTypeInfo info = {
        props::readOnly<TPersonRelationListe>(
            "Count", [](TPersonRelationListe &l) { return QVariant(l.Count()); }),
    };
    return info;
}

void TPersonRelationListe::LoadById(int PersonId)
{
    // The list goes by the id of the main person, not of a relation. A person without relations
    // gives an empty list and no error.
    Id = PersonId;
    // A NULL status is no status 90: those persons belong in the list.
    db::Query q(
        Database, &ReadTransaction(),
        QStringLiteral("SELECT %1, %2 FROM TPERSONRELATION INNER JOIN TPERSON ON TPERSON.ID "
                       "= TPERSONRELATION.AFLEDTPERSONID LEFT JOIN TPOSTBY ON "
                       "TPOSTBY.POSTNR = TPERSON.POSTNR WHERE "
                       "TPERSONRELATION.HOVEDPERSONID = :HOVEDPERSONID AND "
                       "TPERSONRELATION.DELETED = 0 AND COALESCE(TPERSON.STATUS, 0) <> 90 "
                       "ORDER BY TPERSONRELATION.ID")
            .arg(TPerson::FieldList().DelimitedText(),
                 TPersonRelation::FieldList().DelimitedText()));
    q.setParam(QStringLiteral("HOVEDPERSONID"), PersonId);
    for (q.execQuery(); !q.eof(); q.next()) {
        // The result is not needed: the call brings the person into the unit of work before its
        // relation, so AfledtPerson() can find it there without a query per person. Both calls
        // read the same row, each by its own aliases.
        FindOrLoadFromQuery<TPerson>(*Database, *UnitOfWork, q);
        Add(FindOrLoadFromQuery<TPersonRelation>(*Database, *UnitOfWork, q));
    }
}

// Takes the first match in list order, which the query sets by relation id, so the lowest id wins
// when two parents have the same sex. Returns null when none fits.
TPersonRelation *TPersonRelationListe::FindForaelder(TKon Kon)
{
    for (TPersonRelation *r : items) {
        // The parent flag is tested first, so the person is fetched only for relations that are
        // parents.
        if (r->Foraldre() && r->AfledtPerson()->Kon() == Kon)
            return r;
    }
    return nullptr;
}
