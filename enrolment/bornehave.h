/*
 * Declares the kindergarten record, which adds a municipality id and a name to what TDataObject
 * keeps, and the populator that lists the kindergartens of one municipality.
 */
#pragma once

#include "core/dataobjects/data_object.h"

#include <QList>

// A kindergarten that the municipality offers in its lists (INDSKRIVNING_BORNEHAVER).
class TBornehave : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TBornehave"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetGeneratorName() const override
    {
        return QStringLiteral("GEN_INDSKRIVNING_BORNEHAVER_ID");
    }
    // The alias from FieldList, not the bare column name ID; the two must stay equal.
    QString GetIdFieldName() const override { return QStringLiteral("INDSKRIVNING_BORNEHAVER_ID"); }

    int Kommune_Id() const { return kommuneId; }
    QString Navn() const { return navn; }
    // Takes any number; nothing here checks that the municipality exists.
    void SetKommune_Id(int value) { Change(kommuneId, value); }
    // Raises a Danish message for a name longer than its column.
    void SetNavn(const QString &value);

private:
    // Shared by Insert and Update, so a new column needs its parameter here and in both
    // statements.
    void BindParams(db::Query &q);
    int kommuneId = 0;
    QString navn;
};

class TBornehavePopulator : public TPopulator
{
public:
    using TPopulator::TPopulator;
    QList<TBornehave *> LoadForKommune(int KommuneId);
};
