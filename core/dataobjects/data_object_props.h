#pragma once

#include "core/dataobjects/data_object.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/value.h"

#include <QHash>

// Builders of the attribute tables (TTypeInfo) of the data object classes, and the reference one
// data object keeps to another.
namespace props {

template <class T> TPropInfo readOnly(const char *name, std::function<QVariant(T &)> get)
{
    return {QString::fromUtf8(name),
            [get](TDataObject &o) { return get(static_cast<T &>(o)); },
            {},
            {}};
}

template <class T>
TPropInfo readWrite(const char *name, std::function<QVariant(T &)> get,
                    std::function<void(T &, const QVariant &)> set)
{
    return {QString::fromUtf8(name),
            [get](TDataObject &o) { return get(static_cast<T &>(o)); },
            [set](TDataObject &o, const QVariant &v) { set(static_cast<T &>(o), v); },
            {}};
}

template <class T> TPropInfo objectProp(const char *name, std::function<TDataObject *(T &)> get)
{
    return {QString::fromUtf8(name), {}, {}, [get](TDataObject &o) {
                return get(static_cast<T &>(o));
            }};
}

// A column value, invalid for NULL.
inline QVariant nullable(const db::Value &v)
{
    return v.isNull() ? QVariant() : v.variant();
}

inline bool assigned(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

} // namespace props

// A reference to another data object: the stored id until the object is loaded, after which the
// object is authoritative. The object belongs to the unit of work.
template <class T> class TObjectRef
{
public:
    // Loads on first use; only when the stored id is assigned unless always is set, in which case
    // a missing row raises the class's ENotFound.
    T *Get(TDataObject &owner, bool always = false)
    {
        if (!object && (always || props::assigned(storedId)))
            object =
                TDataObject::FindOrLoad<T>(*owner.Database, *owner.UnitOfWork, storedId.toInt());
        return object;
    }
    QVariant Id() const
    {
        if (object)
            return object->GetId();
        return storedId;
    }
    bool IsAssigned() const { return object || props::assigned(storedId); }
    // Replaces the object; true when that changed what the reference points at.
    bool Set(T *value)
    {
        bool changed;
        if (value)
            changed = value != object &&
                      !(object == nullptr && props::assigned(storedId) &&
                        props::assigned(value->Id) && storedId.toInt() == value->Id.toInt());
        else
            changed = IsAssigned();
        object = value;
        storedId = QVariant();
        return changed;
    }
    // Sets the stored id (loading again on next use); true when it changed.
    bool SetId(const QVariant &id)
    {
        const QVariant normalised = props::assigned(id) ? id : QVariant();
        if (!object && storedId == normalised)
            return false;
        if (object && props::assigned(normalised) && object->GetId() == normalised)
            return false;
        object = nullptr;
        storedId = normalised;
        return true;
    }
    // What a row read from the database says.
    void Load(const QVariant &id)
    {
        object = nullptr;
        storedId = props::assigned(id) ? id : QVariant();
    }
    T *Loaded() const { return object; }

private:
    QVariant storedId;
    T *object = nullptr;
};

namespace props {

// The database's read transaction; raises when it has none.
inline db::Transaction &readTransactionOf(db::Database &database)
{
    db::Transaction *tr = database.defaultTransaction();
    if (!tr)
        throw EDataObjectError(QString::fromUtf8("Databasen har ingen læsetransaktion."));
    return *tr;
}

// The objects of a select, found in the unit of work or loaded from their rows, in row order.
template <class T>
QList<T *> loadObjects(db::Database &database, AUnitOfWork &unitOfWork, const QString &sql,
                       const QVariantHash &params = {})
{
    db::Query q(&database, &readTransactionOf(database), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    QList<T *> list;
    for (q.execQuery(); !q.eof(); q.next())
        list << TDataObject::FindOrLoadFromQuery<T>(database, unitOfWork, q);
    return list;
}

} // namespace props
