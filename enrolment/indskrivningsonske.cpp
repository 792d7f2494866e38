/*
 * Maps one school wish of an enrolment to a row of TINDSKRIVNINGSONSKE and keeps an enrolment's
 * wishes as an ordered list. Setters mark a wish dirty when a reference changes, and Insert,
 * Update and Delete carry the change to the database. The list loads by priority and renumbers
 * after each Add or Delete, so that a wish's priority follows its position. A new column has to be
 * added to FieldList, LoadFromQuery, BindParams and the SQL of both Insert and Update.
 */
#include "enrolment/indskrivningsonske.h"

#include "core/db/query.h"

const TTypeInfo &TIndskrivningsonske::TypeInfo() const
{
    using O = TIndskrivningsonske;
    using props::objectProp;
    using props::readOnly;
    // Prioritet and Skole_Id are the only entries that can be written by name, and both go through
    // their setters. The other references are read-only here and change through the typed setters
    // below.
    static const TTypeInfo info = {
        props::readWrite<O>(
            "Prioritet", [](O &o) { return QVariant(o.Prioritet()); },
            [](O &o, const QVariant &v) { o.SetPrioritet(v.toInt()); }),
        objectProp<O>("Skole", [](O &o) -> TDataObject * { return o.Skole(); }),
        props::readWrite<O>(
            "Skole_Id", [](O &o) { return o.Skole_Id(); },
            [](O &o, const QVariant &v) { o.SetSkole_Id(v); }),
        readOnly<O>("Indskrivning_Id", [](O &o) { return QVariant(o.Indskrivning_Id()); }),
        objectProp<O>("SFO", [](O &o) -> TDataObject * { return o.SFO(); }),
        readOnly<O>("SFO_Id", [](O &o) { return o.SFO_Id(); }),
        objectProp<O>("Afdeling", [](O &o) -> TDataObject * { return o.Afdeling(); }),
        readOnly<O>("Afdeling_Id", [](O &o) { return o.Afdeling_Id(); }),
        objectProp<O>("AlternativAfdeling",
                      [](O &o) -> TDataObject * { return o.AlternativAfdeling(); }),
        readOnly<O>("AlternativAfdeling_Id", [](O &o) { return o.AlternativAfdeling_Id(); }),
        objectProp<O>("Termin", [](O &o) -> TDataObject * { return o.Termin(); }),
        readOnly<O>("Termin_Id", [](O &o) { return o.Termin_Id(); }),
    };
    return info;
}

// Both selects, for a single wish and for the list, are built from these names, so each returns
// the columns that LoadFromQuery reads. The table name in front keeps a name such as ID
// unambiguous in a join.
TDataObjectFieldList TIndskrivningsonske::FieldList()
{
    TDataObjectFieldList list;
    for (const char *c : {"ID", "INDSKRIVNING_ID", "PRIORITET", "SKOLE_ID", "FRITIDSORDNING_ID",
                          "AFDELING_SKOLE_ID", "AFDELING2_SKOLE_ID", "TERMIN_ID"})
        list << QStringLiteral("TINDSKRIVNINGSONSKE.%1").arg(QLatin1String(c));
    return list;
}

TIndskrivningsonske *TIndskrivningsonske::Create(db::Database &Database, const QVariant &Skole_Id,
                                                 const QVariant &Indskrivning_Id,
                                                 AUnitOfWork &UnitOfWork)
{
    auto *o = CreateNew<TIndskrivningsonske>(Database, UnitOfWork);
    // Load is used and not SetSkole_Id, so giving the wish its first school does not itself call
    // MarkDirty.
    o->skole.Load(Skole_Id);
    // An id that is null or not a number becomes 0 here.
    o->indskrivningId = Indskrivning_Id.toInt();
    return o;
}

// Set reports whether the reference changed. Choosing the same school again leaves the wish
// unmarked, and the setters below keep the same rule.
void TIndskrivningsonske::SetSkole(Skole::TSkole *value)
{
    if (skole.Set(value))
        MarkDirty();
}

void TIndskrivningsonske::SetSkole_Id(const QVariant &value)
{
    if (skole.SetId(value))
        MarkDirty();
}

void TIndskrivningsonske::SetSFO(SFO::TSFO *value)
{
    if (sfo.Set(value))
        MarkDirty();
}

void TIndskrivningsonske::SetAfdeling(Skole::TSkole *value)
{
    if (afdeling.Set(value))
        MarkDirty();
}

void TIndskrivningsonske::SetAlternativAfdeling(Skole::TSkole *value)
{
    if (alternativAfdeling.Set(value))
        MarkDirty();
}

void TIndskrivningsonske::SetTermin(TSkoleTermin *value)
{
    if (termin.Set(value))
        MarkDirty();
}

// Binds what Insert and Update have in common. INDSKRIVNING_ID is left out because the UPDATE
// statement has no such parameter; Insert adds it itself.
void TIndskrivningsonske::BindParams(db::Query &q)
{
    q.setParam(QStringLiteral("ID"), GetId());
    q.setParam(QStringLiteral("SKOLE_ID"), skole.Id());
    q.setParam(QStringLiteral("PRIORITET"), prioritet);
    q.setParam(QStringLiteral("FRITIDSORDNING_ID"), sfo.Id());
    q.setParam(QStringLiteral("AFDELING_SKOLE_ID"), afdeling.Id());
    q.setParam(QStringLiteral("AFDELING2_SKOLE_ID"), alternativAfdeling.Id());
    q.setParam(QStringLiteral("TERMIN_ID"), termin.Id());
}

void TIndskrivningsonske::Insert()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("INSERT INTO TINDSKRIVNINGSONSKE (ID, INDSKRIVNING_ID, SKOLE_ID, "
                               "PRIORITET, FRITIDSORDNING_ID, AFDELING_SKOLE_ID, "
                               "AFDELING2_SKOLE_ID, TERMIN_ID) VALUES (:ID, :INDSKRIVNING_ID, "
                               ":SKOLE_ID, :PRIORITET, :FRITIDSORDNING_ID, :AFDELING_SKOLE_ID, "
                               ":AFDELING2_SKOLE_ID, :TERMIN_ID)"));
    BindParams(q);
    q.setParam(QStringLiteral("INDSKRIVNING_ID"), indskrivningId);
    q.execQuery();
}

// The enrolment id is not among the updated columns, so a saved wish stays with the enrolment it
// was inserted for.
void TIndskrivningsonske::Update()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("UPDATE TINDSKRIVNINGSONSKE SET SKOLE_ID = :SKOLE_ID, PRIORITET = "
                               ":PRIORITET, FRITIDSORDNING_ID = :FRITIDSORDNING_ID, "
                               "AFDELING_SKOLE_ID = :AFDELING_SKOLE_ID, AFDELING2_SKOLE_ID = "
                               ":AFDELING2_SKOLE_ID, TERMIN_ID = :TERMIN_ID WHERE ID = :ID"));
    BindParams(q);
    q.execQuery();
}

void TIndskrivningsonske::Delete()
{
    DeleteById(QStringLiteral("TINDSKRIVNINGSONSKE"), GetId());
}

void TIndskrivningsonske::LoadById(int LoadId)
{
    LoadRow(QStringLiteral("SELECT %1 FROM TINDSKRIVNINGSONSKE WHERE ID = :ID")
                .arg(FieldList().DelimitedText()),
            LoadId, QString::fromUtf8("Indskrivningsønske ikke fundet"));
}

// Fills the references with Load and not with the setters, so reading a row does not go through
// their MarkDirty. The five reference columns may be null, and props::nullable keeps a null from
// being read as id 0.
void TIndskrivningsonske::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("ID")).asInteger();
    indskrivningId = q.fieldByName(QStringLiteral("INDSKRIVNING_ID")).asInteger();
    prioritet = q.fieldByName(QStringLiteral("PRIORITET")).asInteger();
    skole.Load(props::nullable(q.fieldByName(QStringLiteral("SKOLE_ID"))));
    sfo.Load(props::nullable(q.fieldByName(QStringLiteral("FRITIDSORDNING_ID"))));
    afdeling.Load(props::nullable(q.fieldByName(QStringLiteral("AFDELING_SKOLE_ID"))));
    alternativAfdeling.Load(props::nullable(q.fieldByName(QStringLiteral("AFDELING2_SKOLE_ID"))));
    termin.Load(props::nullable(q.fieldByName(QStringLiteral("TERMIN_ID"))));
}

const TTypeInfo &TIndskrivningsonskeListe::TypeInfo() const
{
    static const TTypeInfo info = {
        props::readOnly<TIndskrivningsonskeListe>(
            "Count", [](TIndskrivningsonskeListe &l) { return QVariant(l.Count()); }),
    };
    return info;
}

// The list has no row of its own and takes the enrolment's id as its Id. ORDER BY PRIORITET gives
// the items the order that Renumber relies on; the stored priorities are kept as read until an Add
// or Delete.
void TIndskrivningsonskeListe::LoadById(int IndskrivningId)
{
    Id = IndskrivningId;
    db::Query q(Database, &ReadTransaction(),
                QStringLiteral("SELECT %1 FROM TINDSKRIVNINGSONSKE WHERE INDSKRIVNING_ID = "
                               ":INDSKRIVNING_ID ORDER BY PRIORITET")
                    .arg(TIndskrivningsonske::FieldList().DelimitedText()));
    q.setParam(QStringLiteral("INDSKRIVNING_ID"), IndskrivningId);
    for (q.execQuery(); !q.eof(); q.next())
        items.append(FindOrLoadFromQuery<TIndskrivningsonske>(*Database, *UnitOfWork, q));
}

// The new wish goes last and gets the lowest rank: added to a list of two, it receives priority 2,
// as counting starts at 0.
void TIndskrivningsonskeListe::Add(TIndskrivningsonske *Onske)
{
    items.append(Onske);
    Renumber();
}

void TIndskrivningsonskeListe::Delete(int Index)
{
    TIndskrivningsonske *onske = GetItem(Index);
    // An index for which GetItem gives no wish changes nothing, neither the list nor the
    // priorities.
    if (!onske)
        return;
    // The row itself is not deleted here; the wish is only marked, and taken out of the list so
    // that Renumber skips it.
    onske->MarkDeleted();
    items.removeAt(Index);
    Renumber();
}

// Closes the gap after a removal. If the first of three wishes is deleted, those with priorities 1
// and 2 become 0 and 1.
void TIndskrivningsonskeListe::Renumber()
{
    for (int i = 0; i < int(items.size()); ++i)
        items[i]->SetPrioritet(i);
}
