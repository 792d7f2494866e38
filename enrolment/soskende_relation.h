#pragma once

#include "core/dataobjects/data_object.h"
#include "core/dataobjects/skole_objects.h"

class TKlasseHistorik;
class TPerson;

// A sibling of a child (another child of one of its parents) with the sibling's current main
// class; built by TSoskendeRelationListe, never written.
class TSoskendeRelation : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TSoskendeRelation"); }
    const TTypeInfo &TypeInfo() const override;

    static TSoskendeRelation *Create(db::Database &Database, AUnitOfWork &UnitOfWork, TPerson *Barn,
                                     TPerson *Soskende, TKlasseHistorik *KlasseHistorik);

    void Insert() override {}
    void Update() override {}
    void Delete() override {}
    void LoadById(int) override {}
    void LoadFromQuery(db::Query &) override {}

    // The sibling's grade and track ("3A") when the sibling's class is at the school or at one of
    // its departments, else empty.
    QString KlasseTekstPaaSkole(const Skole::TSkole *Skole) const;
    bool GaarPaaSkole(const Skole::TSkole *Skole) const;

    TPerson *Soskende = nullptr;
    TKlasseHistorik *KlasseHistorik = nullptr;
};

// The siblings of one child (the list's id is the child's person id).
class TSoskendeRelationListe : public TDataObjectList<TSoskendeRelation>
{
public:
    QString ClassName() const override { return QStringLiteral("TSoskendeRelationListe"); }
    const TTypeInfo &TypeInfo() const override;
    void LoadById(int BarnId) override;

    TSoskendeRelation *Items(int Index) const { return GetItem(Index); }
    bool HarSoeskendePaaSkole(const Skole::TSkole *Skole) const;
};
