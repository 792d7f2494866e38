#pragma once

#include "core/dataobjects/data_object.h"
#include "core/dataobjects/data_object_props.h"
#include "core/dataobjects/skole_objects.h"

enum class TKon;
class TPerson;

// A relation of a person to another (TPERSONRELATION), for example a child to a parent; read
// only here.
class TPersonRelation : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TPersonRelation"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetIdFieldName() const override { return QStringLiteral("TPERSONRELATION_ID"); }

    TPerson *HovedPerson();
    QVariant HovedPerson_Id() const;
    TPerson *AfledtPerson();
    QVariant AfledtPerson_Id() const;
    bool Foraldre() const { return foraldre; }
    bool Postmodtager() const { return postmodtager; }
    // Both persons have the same address lines and postcode.
    bool Samboende();

private:
    TObjectRef<TPerson> hovedPerson, afledtPerson;
    bool foraldre = false;
    bool postmodtager = false;
};

// The relations of one person (the list's id), without related persons of status 90.
class TPersonRelationListe : public TDataObjectList<TPersonRelation>
{
public:
    QString ClassName() const override { return QStringLiteral("TPersonRelationListe"); }
    const TTypeInfo &TypeInfo() const override;
    void LoadById(int PersonId) override;

    TPersonRelation *Items(int Index) const { return GetItem(Index); }
    // The first parent relation whose related person has that sex, or none.
    TPersonRelation *FindForaelder(TKon Kon);
};
