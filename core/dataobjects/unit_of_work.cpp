/*
 * Keeps a set of data objects, finds them by class and id, and writes their pending changes in one
 * transaction. The list owns the objects, while the map only points to those with an id. Setters
 * move an object's state, and Commit uses that state to choose Insert, Update or Delete. States
 * and map are brought up to date only after the database commit has succeeded.
 */
#include "core/dataobjects/unit_of_work.h"

#include "core/dataobjects/data_object.h"
#include "core/db/database.h"
#include "core/dm/dm.h"

#include <exception>
#include <QSet>

namespace {

// Foreign-key and unique-key errors during a commit only fail their statement: the passes retry
// them. Whatever the commit meets, the data module's options are as they were afterwards.
class ErrorHandlerOptionsOff
{
public:
    ErrorHandlerOptionsOff()
        : dm(TDM::Instance())
    {
        // Without a data module there are no options to save or restore.
        if (dm) {
            foreignKey = dm->pFibErrorHandler.ForeignKey;
            unique = dm->pFibErrorHandler.UniqueViolation;
            dm->pFibErrorHandler.ForeignKey = false;
            dm->pFibErrorHandler.UniqueViolation = false;
        }
    }
    ~ErrorHandlerOptionsOff()
    {
        if (dm) {
            dm->pFibErrorHandler.ForeignKey = foreignKey;
            dm->pFibErrorHandler.UniqueViolation = unique;
        }
    }

private:
    TDM *dm;
    bool foreignKey = true;
    bool unique = true;
};

} // namespace

TUnitOfWork::TUnitOfWork(db::Database &database)
    : Database(&database)
{}

TUnitOfWork::~TUnitOfWork()
{
    Clear();
}

// Both containers are emptied before the objects are deleted, so a destructor that looks into the
// unit of work finds no dangling pointers.
void TUnitOfWork::Clear()
{
    const QList<TDataObject *> all = objects;
    objects.clear();
    identityMap.clear();
    qDeleteAll(all);
}

// Class name and id are joined, so id 12 of TSkole gives "TSkole12".
QString TUnitOfWork::MapKey(const QString &ClassName, const QVariant &Id)
{
    return ClassName + Id.toString();
}

// An object without an id is owned but cannot be found until a commit has given it a map entry.
// Registering it again adds a key but never a second list entry, which would delete it twice.
void TUnitOfWork::Register(TDataObject *Object, const QVariant &Id)
{
    if (!Object)
        throw ENullPointer(QStringLiteral("DataObject cannot be nil"));
    if (Id.isValid() && !Id.isNull())
        identityMap.insert(MapKey(Object->ClassName(), Id), Object);
    if (!objects.contains(Object))
        objects.append(Object);
}

TDataObject *TUnitOfWork::Find(const QString &ClassName, const QVariant &Id) const
{
    return identityMap.value(MapKey(ClassName, Id), nullptr);
}

void TUnitOfWork::SetState(TDataObject *Object, quint8 NewState)
{
    if (!Object)
        throw ENullPointer(QStringLiteral("DataObject cannot be nil"));
    if (NewState == Object->State && NewState != dos::Clean && NewState != dos::Blank)
        return;
    // A changed Blank object has no row yet and must be inserted, so it becomes New. A New object
    // that is changed stays New, or Commit would run an UPDATE on a missing row.
    if (NewState == dos::Dirty && Object->State == dos::Blank)
        Object->State = dos::New;
    else if (NewState == dos::Dirty && Object->State == dos::New)
        return;
    else
        Object->State = NewState;
}

void TUnitOfWork::RegisterNew(TDataObject *Object)
{
    SetState(Object, dos::New);
}

void TUnitOfWork::RegisterDirty(TDataObject *Object)
{
    SetState(Object, dos::Dirty);
}

void TUnitOfWork::RegisterDeleted(TDataObject *Object)
{
    SetState(Object, dos::Deleted);
}

void TUnitOfWork::RegisterClean(TDataObject *Object)
{
    SetState(Object, dos::Clean);
}

void TUnitOfWork::RegisterBlank(TDataObject *Object)
{
    SetState(Object, dos::Blank);
}

bool TUnitOfWork::HasChanges() const
{
    for (const TDataObject *o : objects) {
        if (o->State != dos::Clean && o->State != dos::Blank)
            return true;
    }
    return false;
}

// Throws if anything cannot be written. On success, pointers to objects that were in state Deleted
// are no longer valid.
void TUnitOfWork::Commit()
{
    ErrorHandlerOptionsOff optionsOff;
    db::Transaction *tr = Database->defaultUpdateTransaction();
    if (!tr)
        throw EDataObjectError(QStringLiteral("Databasen har ingen skrivetransaktion."));

    // The objects' states change only once the transaction has committed: a failed commit rolls
    // back every row, so the objects written in it must stay pending and deleted objects must
    // stay alive, or a retry would lose them.
    QSet<TDataObject *> written;
    try {
        tr->start();
        int lastFailures = -1;
        std::exception_ptr firstError;
        for (;;) {
            int failures = 0;
            // Only errors of the latest pass count; one that a retry has cured must not be
            // reported.
            firstError = nullptr;
            // Runs from the last registered object to the first.
            for (qsizetype i = objects.size() - 1; i >= 0; --i) {
                TDataObject *o = objects[i];
                if (written.contains(o))
                    continue;
                try {
                    switch (o->State) {
                    case dos::Deleted:
                        o->Delete();
                        break;
                    case dos::New:
                        o->Insert();
                        break;
                    case dos::Dirty:
                        o->Update();
                        break;
                    default:
                        // Continues the for loop, so Clean and Blank objects do not enter the
                        // written set.
                        continue;
                    }
                    written.insert(o);
                } catch (...) {
                    ++failures;
                    if (!firstError)
                        firstError = std::current_exception();
                    // Someone rolled the transaction back (an error the data module does not
                    // pass over): what this commit wrote is gone, so it cannot go on.
                    if (!tr->active())
                        std::rethrow_exception(firstError);
                }
            }
            // Passes go on while the number of failures changes. Failures of 3, 1 and 0 end in a
            // commit; 3, 2 and 2 stop after the third pass, and its first error is thrown.
            if (failures == 0 || failures == lastFailures)
                break;
            lastFailures = failures;
        }
        if (firstError)
            std::rethrow_exception(firstError);
        tr->commit();
    } catch (...) {
        if (tr->active()) {
            try {
                tr->rollback();
            } catch (...) {
                // the first error is the one to report
            }
        }
        throw;
    }

    // The loop removes deleted objects from the list, so it runs over a copy.
    const QList<TDataObject *> all = objects;
    for (TDataObject *o : all) {
        if (!written.contains(o))
            continue;
        if (o->State == dos::Deleted) {
            objects.removeAll(o);
            // Searches by object, not by key, since one object can be registered under several
            // ids. No entry may remain once it is deleted.
            for (auto it = identityMap.begin(); it != identityMap.end();) {
                if (it.value() == o)
                    it = identityMap.erase(it);
                else
                    ++it;
            }
            delete o;
            continue;
        }
        // Read before the state is overwritten, because only a New object may still lack its map
        // entry.
        const bool wasNew = o->State == dos::New;
        o->State = dos::Clean;
        if (wasNew) {
            const QVariant id = o->GetId();
            if (id.isValid() && !id.isNull())
                identityMap.insert(MapKey(o->ClassName(), id), o);
        }
        o->Committed();
    }
}
