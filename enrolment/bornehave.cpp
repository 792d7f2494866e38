/*
 * Stores one kindergarten as a row of INDSKRIVNING_BORNEHAVER and reads such rows back. FieldList
 * gives each column an alias, both loading statements select through it, and LoadFromQuery reads
 * the values back by the same aliases, so these must change together. Insert and Update share
 * BindParams and run on the update transaction, and neither commits here. The populator fetches
 * the kindergartens of one municipality as a list.
 */
#include "enrolment/bornehave.h"

#include "core/dataobjects/data_object_props.h"
#include "core/db/query.h"

const TTypeInfo &TBornehave::TypeInfo() const
{
    using B = TBornehave;
    // Built once, on the first call. Writing goes through the setters, so a value set by property
    // name gets the same change handling and length check as one set in code. A Kommune_Id that is
    // not a number becomes 0, as QVariant::toInt returns.
    static const TTypeInfo info = {
        props::readWrite<B>(
            "Kommune_Id", [](B &b) { return QVariant(b.Kommune_Id()); },
            [](B &b, const QVariant &v) { b.SetKommune_Id(v.toInt()); }),
        props::readWrite<B>(
            "Navn", [](B &b) { return QVariant(b.Navn()); },
            [](B &b, const QVariant &v) { b.SetNavn(v.toString()); }),
    };
    return info;
}

TDataObjectFieldList TBornehave::FieldList()
{
    TDataObjectFieldList list;
    list << QStringLiteral("INDSKRIVNING_BORNEHAVER.ID AS INDSKRIVNING_BORNEHAVER_ID")
         << QStringLiteral("INDSKRIVNING_BORNEHAVER.KOMMUNE_ID AS INDSKRIVNING_BORNEHAVER_KOMMUNE")
         << QStringLiteral("INDSKRIVNING_BORNEHAVER.NAVN AS INDSKRIVNING_BORNEHAVER_NAVN");
    return list;
}

void TBornehave::SetNavn(const QString &value)
{
    // 100 is the longest name accepted, and the Danish text names the field to the user.
    ChangeText(navn, value, 100, QString::fromUtf8("Børnehavens navn"));
}

void TBornehave::BindParams(db::Query &q)
{
    // Both statements must contain all three parameters, since they are bound together.
    q.setParam(QStringLiteral("ID"), GetId());
    q.setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
    q.setParam(QStringLiteral("NAVN"), navn);
}

void TBornehave::Insert()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("INSERT INTO INDSKRIVNING_BORNEHAVER (ID, KOMMUNE_ID, NAVN) VALUES "
                               "(:ID, :KOMMUNE_ID, :NAVN)"));
    BindParams(q);
    q.execQuery();
}

void TBornehave::Update()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("UPDATE INDSKRIVNING_BORNEHAVER SET KOMMUNE_ID = :KOMMUNE_ID, NAVN "
                               "= :NAVN WHERE (ID = :ID)"));
    BindParams(q);
    q.execQuery();
}

void TBornehave::Delete()
{
    DeleteById(QStringLiteral("INDSKRIVNING_BORNEHAVER"), GetId());
}

void TBornehave::LoadById(int LoadId)
{
    // The ID in the WHERE clause is the plain column name, not the alias from FieldList.
    LoadRow(QStringLiteral("SELECT %1 FROM INDSKRIVNING_BORNEHAVER WHERE ID = :ID")
                .arg(FieldList().DelimitedText()),
            LoadId, QString::fromUtf8("Børnehave ikke fundet"));
}

void TBornehave::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("INDSKRIVNING_BORNEHAVER_ID")).asInteger();
    kommuneId = q.fieldByName(QStringLiteral("INDSKRIVNING_BORNEHAVER_KOMMUNE")).asInteger();
    navn = q.fieldByName(QStringLiteral("INDSKRIVNING_BORNEHAVER_NAVN")).asString();
}

QList<TBornehave *> TBornehavePopulator::LoadForKommune(int KommuneId)
{
    // No ORDER BY, so the order of the rows is up to the database.
    return props::loadObjects<TBornehave>(
        *Database, *UnitOfWork,
        QStringLiteral("SELECT %1 FROM INDSKRIVNING_BORNEHAVER WHERE KOMMUNE_ID = :KOMMUNE_ID")
            .arg(TBornehave::FieldList().DelimitedText()),
        {{QStringLiteral("KOMMUNE_ID"), KommuneId}});
}
