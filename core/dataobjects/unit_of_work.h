#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

class TDataObject;

class AUnitOfWork
{
public:
    virtual ~AUnitOfWork() = default;
    virtual void RegisterNew(TDataObject *Object) = 0;
    virtual void RegisterDirty(TDataObject *Object) = 0;
    virtual void RegisterDeleted(TDataObject *Object) = 0;
    virtual void RegisterClean(TDataObject *Object) = 0;
    virtual void RegisterBlank(TDataObject *Object) = 0;
    virtual void Commit() = 0;
    virtual bool HasChanges() const = 0;
    virtual TDataObject *Find(const QString &ClassName, const QVariant &Id) const = 0;
    // Takes the object over (it is freed with the unit of work).
    virtual void Register(TDataObject *Object, const QVariant &Id) = 0;
};

// Collects the data objects of a window, one per class and key, and writes their changes in one
// transaction, repeating passes over the failed objects so that rows are written after the rows
// they depend on. A commit that fails leaves the database and every object as they were, so it
// can be retried.
class TUnitOfWork : public AUnitOfWork
{
public:
    explicit TUnitOfWork(db::Database &Database);
    ~TUnitOfWork() override;
    TUnitOfWork(const TUnitOfWork &) = delete;
    TUnitOfWork &operator=(const TUnitOfWork &) = delete;

    void RegisterNew(TDataObject *Object) override;
    void RegisterDirty(TDataObject *Object) override;
    void RegisterDeleted(TDataObject *Object) override;
    void RegisterClean(TDataObject *Object) override;
    void RegisterBlank(TDataObject *Object) override;
    void Commit() override;
    bool HasChanges() const override;
    TDataObject *Find(const QString &ClassName, const QVariant &Id) const override;
    void Register(TDataObject *Object, const QVariant &Id) override;

    void Clear();
    static QString MapKey(const QString &ClassName, const QVariant &Id);
    const QList<TDataObject *> &Objects() const { return objects; }

    db::Database *Database;

private:
    void SetState(TDataObject *Object, quint8 NewState);

    QList<TDataObject *> objects;
    QHash<QString, TDataObject *> identityMap;
};
