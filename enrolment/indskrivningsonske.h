#pragma once

#include "core/dataobjects/data_object.h"
#include "core/dataobjects/data_object_props.h"
#include "core/dataobjects/skole_objects.h"

// One school wish of an enrolment (TINDSKRIVNINGSONSKE); Prioritet is its place in the
// enrolment's list, the first wish 0.
class TIndskrivningsonske : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TIndskrivningsonske"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();

    // A new blank wish; the caller marks it new and adds it to the enrolment's wishes.
    static TIndskrivningsonske *Create(db::Database &Database, const QVariant &Skole_Id,
                                       const QVariant &Indskrivning_Id, AUnitOfWork &UnitOfWork);

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetGeneratorName() const override
    {
        return QStringLiteral("GEN_TINDSKRIVNINGSONSKE_ID");
    }

    int Prioritet() const { return prioritet; }
    void SetPrioritet(int value) { Change(prioritet, value); }
    int Indskrivning_Id() const { return indskrivningId; }
    // The wished school, loaded whether or not an id is stored.
    Skole::TSkole *Skole() { return skole.Get(*this, true); }
    QVariant Skole_Id() const { return skole.Id(); }
    void SetSkole(Skole::TSkole *value);
    void SetSkole_Id(const QVariant &value);
    SFO::TSFO *SFO() { return sfo.Get(*this); }
    QVariant SFO_Id() const { return sfo.Id(); }
    void SetSFO(SFO::TSFO *value);
    Skole::TSkole *Afdeling() { return afdeling.Get(*this); }
    QVariant Afdeling_Id() const { return afdeling.Id(); }
    void SetAfdeling(Skole::TSkole *value);
    Skole::TSkole *AlternativAfdeling() { return alternativAfdeling.Get(*this); }
    QVariant AlternativAfdeling_Id() const { return alternativAfdeling.Id(); }
    void SetAlternativAfdeling(Skole::TSkole *value);
    TSkoleTermin *Termin() { return termin.Get(*this); }
    QVariant Termin_Id() const { return termin.Id(); }
    void SetTermin(TSkoleTermin *value);

private:
    void BindParams(db::Query &q);
    int prioritet = 0;
    int indskrivningId = 0;
    TObjectRef<Skole::TSkole> skole, afdeling, alternativAfdeling;
    TObjectRef<SFO::TSFO> sfo;
    TObjectRef<TSkoleTermin> termin;
};

// The wishes of one enrolment (the list's id), in priority order. Adding and deleting keep the
// priorities 0, 1, 2 ... in list order.
class TIndskrivningsonskeListe : public TDataObjectList<TIndskrivningsonske>
{
public:
    QString ClassName() const override { return QStringLiteral("TIndskrivningsonskeListe"); }
    const TTypeInfo &TypeInfo() const override;
    void LoadById(int IndskrivningId) override;

    void Add(TIndskrivningsonske *Onske);
    // Marks the wish for deletion and takes it out of the list.
    void Delete(int Index);
    using TDataObjectList<TIndskrivningsonske>::Delete;
    TIndskrivningsonske *Items(int Index) const { return GetItem(Index); }

private:
    void Renumber();
};
