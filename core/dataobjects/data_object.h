#pragma once

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace db {
class Database;
class Query;
class Transaction;
} // namespace db

class AUnitOfWork;
class TDataObject;

class EDataObjectError : public std::runtime_error
{
public:
    explicit EDataObjectError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};
class ENullPointer : public EDataObjectError
{
    using EDataObjectError::EDataObjectError;
};
class ENotFound : public EDataObjectError
{
    using EDataObjectError::EDataObjectError;
};
class EAttributeNotFound : public EDataObjectError
{
    using EDataObjectError::EDataObjectError;
};

// States of a data object.
namespace dos {
constexpr quint8 Clean = 0;
constexpr quint8 Deleted = 1;
constexpr quint8 New = 2;
constexpr quint8 Dirty = 3;
constexpr quint8 Blank = 4;
} // namespace dos

// One published attribute of a data object class: read, written (empty setter: read only), or
// holding another data object that a path can go through.
struct TPropInfo
{
    QString Name;
    std::function<QVariant(TDataObject &)> Get;
    std::function<void(TDataObject &, const QVariant &)> Set;
    std::function<TDataObject *(TDataObject &)> Object;
};
using TTypeInfo = std::vector<TPropInfo>;

class ADataObject
{
public:
    virtual ~ADataObject() = default;
    quint8 State = dos::Blank;

    virtual void Insert() = 0;
    virtual void Update() = 0;
    virtual void Delete() = 0;
    virtual QVariant GetId() = 0;
    virtual void GetAttribute(const QString &Name, QVariant &Value) = 0;
    virtual void SetAttribute(const QString &Name, const QVariant &Value) = 0;
};

// A row of the school database as an object: it loads, inserts, updates and deletes itself, draws
// its key from a generator and tells its unit of work about every change. The unit of work owns
// every object registered with it.
class TDataObject : public ADataObject
{
public:
    TDataObject() = default;
    ~TDataObject() override = default;
    TDataObject(const TDataObject &) = delete;
    TDataObject &operator=(const TDataObject &) = delete;

    AUnitOfWork *UnitOfWork = nullptr;
    db::Database *Database = nullptr;
    QVariant Id; // invalid until known

    // The class name of the identity map.
    virtual QString ClassName() const = 0;

    QVariant GetId() override;
    void GetAttribute(const QString &Name, QVariant &Value) override;
    void SetAttribute(const QString &Name, const QVariant &Value) override;
    virtual void LoadById(int Id) = 0;
    virtual void LoadFromQuery(db::Query &Query) = 0;
    virtual QString GetGeneratorName() const { return {}; }
    virtual QString GetIdFieldName() const { return QStringLiteral("ID"); }
    virtual const TTypeInfo &TypeInfo() const = 0;
    // Told once the commit that wrote the object has gone through (not after a failed one).
    virtual void Committed() {}

    virtual void MarkBlank();
    virtual void MarkNew();
    virtual void MarkDirty();
    virtual void MarkDeleted();
    virtual void MarkClean();

    bool IsNew() const { return State == dos::New; }
    bool IsBlank() const { return State == dos::Blank; }

    // Raises "Id already assigned." when the object has one.
    void SetId(const QVariant &NewId);
    int NextGeneratorValue(const QString &GeneratorName);
    // Runs in the database's default update transaction; does not commit.
    void DeleteById(const QString &TableName, const QVariant &Id);

    void GetAttributeOf(const TTypeInfo &Info, const QString &Path, QVariant &Value);
    void SetAttributeOf(const TTypeInfo &Info, const QString &Path, const QVariant &Value);
    static void SplitAttributePath(const QString &Path, QString &Head, QString &Tail);
    static const TPropInfo &FindPropInfo(const TTypeInfo &Info, const QString &Name);
    static void CheckTextLength(const QString &value, int maxLength, const QString &caption);

    // An object not in the database yet, registered blank with the unit of work (which owns it).
    template <class T> static T *CreateNew(db::Database &Database, AUnitOfWork &UnitOfWork);
    // The object of this class and id from the unit of work, else loaded and registered clean.
    template <class T>
    static T *FindOrLoad(db::Database &Database, AUnitOfWork &UnitOfWork, int Id);
    template <class T>
    static T *FindOrLoadFromQuery(db::Database &Database, AUnitOfWork &UnitOfWork,
                                  db::Query &Query);

protected:
    // Stores the value and marks the object dirty, only when it differs.
    template <class V> void Change(V &field, const V &value)
    {
        if (field == value)
            return;
        field = value;
        MarkDirty();
    }
    // As Change for a text of a column of maxLength characters; a longer text is refused with
    // "<caption> må højst være på <maxLength> tegn.", so that the commit cannot fail on it.
    void ChangeText(QString &field, const QString &value, int maxLength, const QString &caption);
    // Runs the select (with :ID) on the read transaction and loads the object from its row;
    // raises ENotFound with the message when there is none.
    void LoadRow(const QString &Sql, int LoadId, const QString &NotFoundMessage);
    db::Transaction &UpdateTransaction() const;
    db::Transaction &ReadTransaction() const;

private:
    static TDataObject *findOrLoadFromQueryImpl(db::Database &Database, AUnitOfWork &UnitOfWork,
                                                db::Query &Query, TDataObject *fresh,
                                                const QString &className);
    static TDataObject *lookup(AUnitOfWork &UnitOfWork, const QString &className,
                               const QVariant &id);
    static void adopt(TDataObject *object, db::Database &Database, AUnitOfWork &UnitOfWork);
    static void registerLoaded(TDataObject *object, AUnitOfWork &UnitOfWork, const QVariant &id);
    static int idOfQuery(db::Query &Query, const QString &fieldName);
};

// The select items "TABLE.COLUMN AS TABLE_COLUMN" of a class, joined by "," into a select list.
class TDataObjectFieldList : public QStringList
{
public:
    QString DelimitedText() const { return join(u','); }
};

// Base of the list loaders: the database and unit of work the loaded objects go to.
class TPopulator
{
public:
    TPopulator(db::Database &Database, AUnitOfWork &UnitOfWork)
        : Database(&Database)
        , UnitOfWork(&UnitOfWork)
    {}
    virtual ~TPopulator() = default;

    db::Database *Database;
    AUnitOfWork *UnitOfWork;

    std::unique_ptr<db::Query> CreateQuery(const QString &Sql, db::Transaction &Transaction) const;
};

#include "core/dataobjects/unit_of_work.h"

template <class T> T *TDataObject::CreateNew(db::Database &Database, AUnitOfWork &UnitOfWork)
{
    auto *object = new T();
    adopt(object, Database, UnitOfWork);
    UnitOfWork.Register(object, QVariant());
    object->MarkBlank();
    return object;
}

template <class T>
T *TDataObject::FindOrLoad(db::Database &Database, AUnitOfWork &UnitOfWork, int Id)
{
    T probe;
    if (TDataObject *found = lookup(UnitOfWork, probe.ClassName(), Id))
        return static_cast<T *>(found);
    auto object = std::make_unique<T>();
    adopt(object.get(), Database, UnitOfWork);
    object->LoadById(Id);
    T *raw = object.release();
    registerLoaded(raw, UnitOfWork, Id);
    return raw;
}

template <class T>
T *TDataObject::FindOrLoadFromQuery(db::Database &Database, AUnitOfWork &UnitOfWork,
                                    db::Query &Query)
{
    auto object = std::make_unique<T>();
    const QString className = object->ClassName();
    TDataObject *result =
        findOrLoadFromQueryImpl(Database, UnitOfWork, Query, object.get(), className);
    if (result == object.get())
        object.release();
    return static_cast<T *>(result);
}
