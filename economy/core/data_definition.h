#pragma once

// Data definitions: where a kind of outside record (customers, creditors, products, postal codes,
// subscriptions) comes from. The program registers them in the collections of the partner and
// subscription modules after the economy system object is made; the catalogue frames and
// look-ups build their data sets from them.

#include <functional>
#include <memory>
#include <QString>
#include <vector>

namespace db {
class DataSet;
class Transaction;
} // namespace db

// How a consumer's editable data set draws new ids: the generator, the key column ("ID") and the
// table that receives the changes.
class TGeneratorOptions
{
public:
    QString GeneratorName;
    QString KeyFields;
    QString UpdateTableName;
};

class TDataDefinitioner;

class TDataDefinition
{
public:
    explicit TDataDefinition(TDataDefinitioner *Collection = nullptr);
    virtual ~TDataDefinition();
    TDataDefinition(const TDataDefinition &) = delete;
    TDataDefinition &operator=(const TDataDefinition &) = delete;

    TDataDefinitioner *Collection() const { return collection; }

    QString Caption;
    // The key of the source: stored in SYSTEM_ID of the economy rows made from it.
    QString SystemId;
    // Replaces "<TABLENAME>" or "<TABELNAVN>" in the consumers' selects.
    QString TableName;
    QString InsertSQL, UpdateSQL, DeleteSQL; // deletion is soft, by :OLD_ID or :ID
    // The source carries REGNSKABS_ID and DELETED.
    bool EconomyTable = false;
    // Replaces the plain read of the table; look-ups read its column VAERDI.
    QString SelectSQL;
    QString KeyField; // key column expression of SelectSQL, "A.ID"
    bool ShowDiscount = false;
    bool ShowPhone = false;
    bool ShowCpr = false;

    TGeneratorOptions &GeneratorOptions() { return *generatorOptions; }
    const TGeneratorOptions &GeneratorOptions() const { return *generatorOptions; }

    void SetDeleteSQL(const QString &Value) { DeleteSQL = Value; }
    void SetInsertSQL(const QString &Value) { InsertSQL = Value; }
    void SetUpdateSQL(const QString &Value) { UpdateSQL = Value; }
    void SetSelectSQL(const QString &Value) { SelectSQL = Value; }
    void SetKeyField(const QString &Value) { KeyField = Value; }
    void SetEconomyTable(bool Value) { EconomyTable = Value; }

    // The template with TableName in place of its placeholder.
    QString WithTableName(const QString &SelectTemplate) const;
    // " AND P_EKS.REGNSKABS_ID = :REGNSKABS_ID AND P_EKS.DELETED = 0" for an economy table, else
    // empty: a list over another source shows every row of it, whatever the set of books.
    QString EconomyFilter() const;
    // The postal-code list: SelectSQL, or the table's POSTNR and BYNAVN, ordered by city name.
    QString PostalCodeListSQL() const;
    // SelectSQL narrowed to one record by KeyField: "WHERE <key> = <id> " on a line of its own.
    QString LookupSQL(int RecordId) const;

    // Makes a consumer's data set read and edit the source: the database, the frame's
    // transaction, the select with the table filled in, the edit statements, the generator of new
    // ids and the parameters REGNSKABS_ID and SYSTEM_ID. The caller opens it.
    void ConnectDataSet(db::DataSet &DataSet, const QString &SelectTemplate,
                        db::Transaction &Transaction) const;

private:
    TDataDefinitioner *collection;
    std::unique_ptr<TGeneratorOptions> generatorOptions;
};

// A collection of definitions; the module that owns it frees them. The item class is
// TDataDefinition unless a subclass (the customer catalogue) gives a maker of its own.
class TDataDefinitioner
{
public:
    using ItemMaker = std::function<std::unique_ptr<TDataDefinition>(TDataDefinitioner &)>;

    explicit TDataDefinitioner(ItemMaker Maker = {});
    ~TDataDefinitioner();
    TDataDefinitioner(const TDataDefinitioner &) = delete;
    TDataDefinitioner &operator=(const TDataDefinitioner &) = delete;

    int Count() const { return int(items.size()); }
    TDataDefinition &Add();
    TDataDefinition &Item(int Index) const; // raises std::out_of_range for a bad index
    // The first definition of the key, or null.
    TDataDefinition *FindBySystemId(const QString &SystemId) const;

private:
    ItemMaker maker;
    std::vector<std::unique_ptr<TDataDefinition>> items;
};

// A new item at the end of the collection, of the collection's item class.
TDataDefinition *AddDataDefinition(TDataDefinitioner &Collection);
// The item at Index (from 0); the index must be valid.
TDataDefinition *GetDataDefinition(const TDataDefinitioner &Collection, int Index);
