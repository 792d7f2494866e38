/*
 * Gives data objects their keys, change marking, attribute access by dotted path and loading from
 * rows. A row is first looked up in the unit of work by class name and id; only an unknown one is
 * filled from the query, registered and marked clean. Reads and key draws run on the database's
 * default transaction and deletes on its default update transaction, and nothing here commits
 * either. An object needs its database and unit of work set before it loads or is marked.
 */
#include "core/dataobjects/data_object.h"

#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"

namespace {

db::Transaction &requireTransaction(db::Transaction *t, const char *what)
{
    if (!t)
        throw EDataObjectError(QStringLiteral("Databasen har ingen %1.").arg(what));
    return *t;
}

} // namespace

QVariant TDataObject::GetId()
{
    // A blank object draws no key, so asking for its id uses up no generator value. In any other
    // state the first call draws one and later calls return the same. Without a generator name the
    // id stays invalid.
    if ((!Id.isValid() || Id.isNull()) && !IsBlank()) {
        const QString generator = GetGeneratorName();
        if (!generator.isEmpty())
            Id = NextGeneratorValue(generator);
    }
    return Id;
}

void TDataObject::GetAttribute(const QString &Name, QVariant &Value)
{
    GetAttributeOf(TypeInfo(), Name, Value);
}

void TDataObject::SetAttribute(const QString &Name, const QVariant &Value)
{
    SetAttributeOf(TypeInfo(), Name, Value);
}

void TDataObject::MarkBlank()
{
    UnitOfWork->RegisterBlank(this);
}

void TDataObject::MarkNew()
{
    UnitOfWork->RegisterNew(this);
}

void TDataObject::MarkDirty()
{
    UnitOfWork->RegisterDirty(this);
}

void TDataObject::MarkDeleted()
{
    UnitOfWork->RegisterDeleted(this);
}

void TDataObject::MarkClean()
{
    UnitOfWork->RegisterClean(this);
}

void TDataObject::SetId(const QVariant &NewId)
{
    if (Id.isValid() && !Id.isNull())
        throw EDataObjectError(QStringLiteral("Id already assigned."));
    // A null or invalid new id is ignored without an error, but only while the object has no id
    // yet.
    if (NewId.isValid() && !NewId.isNull()) {
        Id = NewId;
        // CreateNew registers the object with an invalid id, so the unit of work must be told
        // again once the real one is known.
        if (UnitOfWork)
            UnitOfWork->Register(this, Id);
    }
}

// Firebird's RDB$DATABASE has exactly one row, so the select yields one value. Generators stand
// outside transaction control: a rollback does not give the number back, and gaps in the keys are
// normal.
int TDataObject::NextGeneratorValue(const QString &GeneratorName)
{
    // Generator names are constants of the classes, never user input.
    db::Query q(
        Database, &ReadTransaction(),
        QStringLiteral("SELECT NEXT VALUE FOR %1 AS ID FROM RDB$DATABASE").arg(GeneratorName));
    q.execQuery();
    return q.fieldByName(QStringLiteral("ID")).asInteger();
}

void TDataObject::DeleteById(const QString &TableName, const QVariant &DeleteId)
{
    // A parameter can only stand for a value, so the table name is put into the SQL text and must
    // be a constant of the code.
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(TableName));
    q.setParam(QStringLiteral("ID"), DeleteId);
    q.execQuery();
}

void TDataObject::CheckTextLength(const QString &value, int maxLength, const QString &caption)
{
    if (value.size() > maxLength)
        throw EDataObjectError(
            QString::fromUtf8("%1 må højst være på %2 tegn.").arg(caption).arg(maxLength));
}

void TDataObject::ChangeText(QString &field, const QString &value, int maxLength,
                             const QString &caption)
{
    // Checked before the change, so a refused text leaves both the field and the object's state as
    // they were.
    CheckTextLength(value, maxLength, caption);
    Change(field, value);
}

void TDataObject::LoadRow(const QString &Sql, int LoadId, const QString &NotFoundMessage)
{
    db::Query q(Database, &ReadTransaction(), Sql);
    q.setParam(QStringLiteral("ID"), LoadId);
    q.execQuery();
    // Only the first row is used, so the select should find at most one for the id.
    if (q.eof())
        throw ENotFound(NotFoundMessage);
    LoadFromQuery(q);
}

db::Transaction &TDataObject::UpdateTransaction() const
{
    // An object without a database gets the same exception as a database without the transaction,
    // instead of a null dereference.
    return requireTransaction(Database ? Database->defaultUpdateTransaction() : nullptr,
                              "skrivetransaktion");
}

db::Transaction &TDataObject::ReadTransaction() const
{
    return requireTransaction(Database ? Database->defaultTransaction() : nullptr,
                              "læsetransaktion");
}

void TDataObject::SplitAttributePath(const QString &Path, QString &Head, QString &Tail)
{
    // Splits at the first dot only: "A.B.C" gives head "A" and tail "B.C", and the next object
    // splits the rest.
    const qsizetype dot = Path.indexOf(u'.');
    if (dot < 0) {
        Head = Path;
        Tail.clear();
    } else {
        Head = Path.left(dot);
        Tail = Path.mid(dot + 1);
    }
}

// The result refers into Info, which must therefore outlive it. The first match wins when names
// differ only in case.
const TPropInfo &TDataObject::FindPropInfo(const TTypeInfo &Info, const QString &Name)
{
    for (const TPropInfo &p : Info) {
        if (p.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw EAttributeNotFound(QStringLiteral("Attribute %1 not found.").arg(Name));
}

void TDataObject::GetAttributeOf(const TTypeInfo &Info, const QString &Path, QVariant &Value)
{
    QString head, tail;
    SplitAttributePath(Path, head, tail);
    const TPropInfo &prop = FindPropInfo(Info, head);
    if (tail.isEmpty()) {
        // An attribute without a getter leaves Value untouched, so the caller should give it a
        // known content first.
        if (prop.Get)
            Value = prop.Get(*this);
        return;
    }
    if (!prop.Object)
        throw EAttributeNotFound(QStringLiteral("Attribute %1 not found.").arg(Path));
    // The inner object resolves the tail against its own attribute table. When the reference is
    // empty, Value stays unchanged and no error is raised.
    if (TDataObject *inner = prop.Object(*this))
        inner->GetAttribute(tail, Value);
}

void TDataObject::SetAttributeOf(const TTypeInfo &Info, const QString &Path, const QVariant &Value)
{
    QString head, tail;
    SplitAttributePath(Path, head, tail);
    const TPropInfo &prop = FindPropInfo(Info, head);
    if (tail.isEmpty()) {
        // Writing a read-only attribute does nothing and raises nothing; only an unknown name, or
        // a path through an attribute that holds no object, is an error.
        if (prop.Set)
            prop.Set(*this, Value);
        return;
    }
    if (!prop.Object)
        throw EAttributeNotFound(QStringLiteral("Attribute %1 not found.").arg(Path));
    if (TDataObject *inner = prop.Object(*this))
        inner->SetAttribute(tail, Value);
}

TDataObject *TDataObject::lookup(AUnitOfWork &UnitOfWork, const QString &className,
                                 const QVariant &id)
{
    return UnitOfWork.Find(className, id);
}

void TDataObject::adopt(TDataObject *object, db::Database &Database, AUnitOfWork &UnitOfWork)
{
    object->Database = &Database;
    object->UnitOfWork = &UnitOfWork;
}

// From here the unit of work owns the object, so a caller holding it in a smart pointer must
// release it.
void TDataObject::registerLoaded(TDataObject *object, AUnitOfWork &UnitOfWork, const QVariant &id)
{
    UnitOfWork.Register(object, id);
    object->MarkClean();
}

int TDataObject::idOfQuery(db::Query &Query, const QString &fieldName)
{
    return Query.fieldByName(fieldName).asInteger();
}

// When the object is already known, the row's values are not copied into it, so its unsaved
// changes survive, and fresh stays with the caller to be destroyed. Otherwise fresh itself is
// returned, which tells the caller to give up ownership. If loading throws, fresh has not been
// registered yet and still belongs to the caller.
TDataObject *TDataObject::findOrLoadFromQueryImpl(db::Database &Database, AUnitOfWork &UnitOfWork,
                                                  db::Query &Query, TDataObject *fresh,
                                                  const QString &className)
{
    const int id = idOfQuery(Query, fresh->GetIdFieldName());
    if (TDataObject *found = lookup(UnitOfWork, className, id))
        return found;
    adopt(fresh, Database, UnitOfWork);
    fresh->LoadFromQuery(Query);
    registerLoaded(fresh, UnitOfWork, id);
    return fresh;
}

// The caller chooses the transaction and owns the returned query.
std::unique_ptr<db::Query> TPopulator::CreateQuery(const QString &Sql,
                                                   db::Transaction &Transaction) const
{
    return TDBHelper::CreateQueryOn(Sql, Transaction, *Database);
}
