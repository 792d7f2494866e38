/*
 * Reads languages from the database, one by id or all at once, and throws on an attempt to insert,
 * update or delete one.
 */
#include "enrolment/sprog.h"

#include "core/dataobjects/data_object_props.h"
#include "core/db/query.h"

const TTypeInfo &TSprog::TypeInfo() const
{
    static const TTypeInfo info = {
        props::readOnly<TSprog>("Navn", [](TSprog &s) { return QVariant(s.Navn()); }),
    };
    return info;
}

TDataObjectFieldList TSprog::FieldList()
{
    TDataObjectFieldList list;
    // LoadFromQuery reads the columns by these aliases, so the two must be changed together. The
    // table prefix keeps ID and NAVN apart from columns of the same name when the list is used in
    // a joined statement.
    list << QStringLiteral("TSPROG.ID AS TSPROG_ID")
         << QStringLiteral("TSPROG.NAVN AS TSPROG_NAVN");
    return list;
}

void TSprog::Insert()
{
    throw EDataObjectError(QString::fromUtf8("Sprog kan ikke indsættes"));
}

void TSprog::Update()
{
    throw EDataObjectError(QStringLiteral("Sprog kan ikke opdateres"));
}

void TSprog::Delete()
{
    throw EDataObjectError(QStringLiteral("Sprog kan ikke slettes"));
}

void TSprog::LoadById(int LoadId)
{
    LoadRow(QStringLiteral("SELECT %1 FROM TSPROG WHERE ID = :ID").arg(FieldList().DelimitedText()),
            LoadId, QStringLiteral("Sprog ikke fundet"));
}

void TSprog::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("TSPROG_ID")).asInteger();
    navn = q.fieldByName(QStringLiteral("TSPROG_NAVN")).asString();
}

QList<TSprog *> TSprogPopulator::LoadAll()
{
    return props::loadObjects<TSprog>(
        *Database, *UnitOfWork,
        QStringLiteral("SELECT %1 FROM TSPROG").arg(TSprog::FieldList().DelimitedText()));
}
