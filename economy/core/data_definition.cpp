/*
 * Turns registered descriptions of record sources into SQL text and into settings on a data set. A
 * TDataDefinitioner owns its TDataDefinition items and finds them by position or by SystemId. A
 * consumer then lets ConnectDataSet fill in its select, or takes a finished list or look-up text.
 * The fields are read at each call, so the registering code must have set them before then.
 */
#include "economy/core/data_definition.h"

#include "core/db/dataset.h"
#include "economy/core/okonomi_system.h"

#include <stdexcept>

TDataDefinition::TDataDefinition(TDataDefinitioner *Collection)
    : collection(Collection)
    , generatorOptions(std::make_unique<TGeneratorOptions>())
{}

TDataDefinition::~TDataDefinition() = default;

QString TDataDefinition::WithTableName(const QString &SelectTemplate) const
{
    QString sql = SelectTemplate;
    sql.replace(QStringLiteral("<TABLENAME>"), TableName);
    sql.replace(QStringLiteral("<TABELNAVN>"), TableName);
    return sql;
}

QString TDataDefinition::EconomyFilter() const
{
    // The filter begins with AND and uses the alias P_EKS, so it fits only after an existing
    // condition in a select that has that alias.
    if (!EconomyTable)
        return {};
    return QStringLiteral(" AND P_EKS.REGNSKABS_ID = :REGNSKABS_ID AND P_EKS.DELETED = 0");
}

QString TDataDefinition::PostalCodeListSQL() const
{
    // SelectSQL must not end in an ORDER BY of its own, as one is added here.
    if (!SelectSQL.isEmpty())
        return SelectSQL + QStringLiteral(" ORDER BY BYNAVN");
    return QStringLiteral("SELECT POSTNR, BYNAVN FROM ") + TableName +
           QStringLiteral(" ORDER BY BYNAVN");
}

QString TDataDefinition::LookupSQL(int RecordId) const
{
    // The id is a number and the key field comes from the registering code, never from input.
    return SelectSQL + QStringLiteral("\nWHERE %1 = %2 ").arg(KeyField).arg(RecordId);
}

void TDataDefinition::ConnectDataSet(db::DataSet &DataSet, const QString &SelectTemplate,
                                     db::Transaction &Transaction) const
{
    TVindropOkonomiSystem *system = OkonomiSystem();
    if (!system)
        throw std::runtime_error("Database not assigned");
    DataSet.close();
    DataSet.setDatabase(&system->Database());
    DataSet.setTransaction(&Transaction);
    DataSet.setUpdateTransaction(&Transaction);
    DataSet.setSelectSQL(WithTableName(SelectTemplate));
    DataSet.setInsertSQL(InsertSQL);
    DataSet.setUpdateSQL(UpdateSQL);
    DataSet.setDeleteSQL(DeleteSQL);
    // Without a generator name the data set's generator setting is left as it was.
    if (!generatorOptions->GeneratorName.isEmpty())
        DataSet.setGenerator(generatorOptions->KeyFields.isEmpty() ? QStringLiteral("ID")
                                                                   : generatorOptions->KeyFields,
                             generatorOptions->GeneratorName);
    // Read back after the table name is filled in: a parameter is set only when the finished
    // select names it.
    const QString select = DataSet.selectSQL();
    if (select.contains(QStringLiteral(":REGNSKABS_ID"), Qt::CaseInsensitive))
        DataSet.setParam(QStringLiteral("REGNSKABS_ID"), system->Config().RegnskabsId);
    if (select.contains(QStringLiteral(":SYSTEM_ID"), Qt::CaseInsensitive))
        DataSet.setParam(QStringLiteral("SYSTEM_ID"), SystemId);
}

TDataDefinitioner::TDataDefinitioner(ItemMaker Maker)
    : maker(std::move(Maker))
{}

TDataDefinitioner::~TDataDefinitioner() = default;

TDataDefinition &TDataDefinitioner::Add()
{
    // The items are held by pointer, so the returned reference stays valid when the vector grows.
    items.push_back(maker ? maker(*this) : std::make_unique<TDataDefinition>(this));
    return *items.back();
}

TDataDefinition &TDataDefinitioner::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("Listeindeks uden for gyldigt område (" + std::to_string(Index) +
                                ")");
    return *items[size_t(Index)];
}

TDataDefinition *TDataDefinitioner::FindBySystemId(const QString &SystemId) const
{
    for (const auto &item : items)
        if (item->SystemId == SystemId)
            return item.get();
    return nullptr;
}

TDataDefinition *AddDataDefinition(TDataDefinitioner &Collection)
{
    return &Collection.Add();
}

TDataDefinition *GetDataDefinition(const TDataDefinitioner &Collection, int Index)
{
    return &Collection.Item(Index);
}
