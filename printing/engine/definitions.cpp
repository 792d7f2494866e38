/*
 * Keeps what a printout has defined: names of three kinds, and data tables with their relations.
 * Each kind has a list in order of definition and a hash from lower-case name to place in that
 * list; define fills both and clear empties both, so the places hold as long as no name is taken
 * out singly. Tables must be added before a relation or the master can name them.
 */
#include "printing/engine/definitions.h"

#include "printing/engine/result_codes.h"

namespace report {

void Definitions::clear(DefinedName::Kind kind)
{
    List &l = list(kind);
    l.names.clear();
    l.index.clear();
}

int Definitions::define(DefinedName::Kind kind, const QString &name, const QString &contents,
                        int type)
{
    if (name.trimmed().isEmpty() || !isKnownType(type))
        return LL_ERR_PARAMETER;
    List &l = list(kind);
    const QString key = name.toLower();
    const auto it = l.index.constFind(key);
    if (it != l.index.constEnd()) {
        // A known name keeps its place and the spelling it was first given; only contents and type
        // change.
        DefinedName &d = l.names[*it];
        d.contents = contents;
        d.type = type;
        return Ok;
    }
    // Must come before the push_back: size() is then the place the new name is about to get.
    l.index.insert(key, l.names.size());
    l.names.push_back({kind, name, contents, type});
    return Ok;
}

const QList<DefinedName> &Definitions::names(DefinedName::Kind kind) const
{
    return list(kind).names;
}

const DefinedName *Definitions::find(DefinedName::Kind kind, const QString &name) const
{
    const List &l = list(kind);
    const auto it = l.index.constFind(name.toLower());
    return it == l.index.constEnd() ? nullptr : &l.names[*it];
}

std::optional<Value> Definitions::value(DefinedName::Kind kind, const QString &name) const
{
    const DefinedName *d = find(kind, name);
    if (!d)
        return std::nullopt;
    return Value::fromContents(d->contents, d->type);
}

QList<DefinedName> Definitions::all() const
{
    return variables.names + fields.names + chartFields.names;
}

Definitions::List &Definitions::list(DefinedName::Kind kind)
{
    // Borrows the switch of the const overload; the const taken off is the one as_const put on.
    return const_cast<List &>(std::as_const(*this).list(kind));
}

const Definitions::List &Definitions::list(DefinedName::Kind kind) const
{
    switch (kind) {
    case DefinedName::Kind::Field:
        return fields;
    case DefinedName::Kind::ChartField:
        return chartFields;
    case DefinedName::Kind::Variable:
    default:
        return variables;
    }
}

void DataTables::clear()
{
    tables.clear();
    relations.clear();
    master.clear();
}

int DataTables::addTable(const QString &name)
{
    if (name.trimmed().isEmpty())
        return LL_ERR_PARAMETER;
    if (!contains(name))
        tables.push_back(name);
    return Ok;
}

int DataTables::addRelation(const QString &child, const QString &parent, const QString &id)
{
    if (!contains(child) || !contains(parent) || id.trimmed().isEmpty())
        return LL_ERR_PARAMETER;
    relations.push_back({child, parent, id});
    return Ok;
}

int DataTables::setMaster(const QString &name)
{
    if (!contains(name))
        return LL_ERR_PARAMETER;
    master = name;
    return Ok;
}

bool DataTables::contains(const QString &name) const
{
    return tables.contains(name, Qt::CaseInsensitive);
}

QStringList DataTables::rootTables() const
{
    QStringList out;
    for (const QString &table : tables) {
        if (table.compare(master, Qt::CaseInsensitive) == 0)
            continue;
        bool child = false, ofMaster = false;
        for (const Relation &r : relations) {
            if (r.child.compare(table, Qt::CaseInsensitive) == 0) {
                child = true;
                // One relation to the master is enough, even if the table is also a child of
                // others.
                ofMaster = ofMaster || r.parent.compare(master, Qt::CaseInsensitive) == 0;
            }
        }
        const bool isStatic =
            table.compare(QLatin1String(StaticTableName), Qt::CaseInsensitive) == 0;
        // With master "Elev", a child "Karakter" is listed but a child of "Karakter" alone is not.
        // With no master, a table that has any parent is left out.
        if (isStatic || (master.isEmpty() ? !child : ofMaster))
            out.push_back(table);
    }
    return out;
}

int usedNameResult(const QString &pattern, const QStringList &used)
{
    if (pattern.endsWith(QLatin1Char('*'))) {
        // "Elev.*" gives 1 for a used "Elev.Navn"; a bare "*" leaves an empty prefix and gives 1
        // as soon as any name is used.
        const QString prefix = pattern.chopped(1);
        for (const QString &name : used)
            if (name.startsWith(prefix, Qt::CaseInsensitive))
                return 1;
        return 0;
    }
    return used.contains(pattern, Qt::CaseInsensitive) ? 1 : 0;
}

} // namespace report
