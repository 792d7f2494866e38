/*
 * Declares a language that can be loaded but not written, and the populator that fetches them all.
 * The name has no setter and is filled by LoadFromQuery.
 */
#pragma once

#include "core/dataobjects/data_object.h"

#include <QList>

// A language (TSPROG); read only.
class TSprog : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TSprog"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    // Must stay the same as the alias FieldList gives the id column.
    QString GetIdFieldName() const override { return QStringLiteral("TSPROG_ID"); }

    QString Navn() const { return navn; }

private:
    QString navn;
};

class TSprogPopulator : public TPopulator
{
public:
    using TPopulator::TPopulator;
    // Every language, in the database's order.
    QList<TSprog *> LoadAll();
};
