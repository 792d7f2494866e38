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
        DefinedName &d = l.names[*it];
        d.contents = contents;
        d.type = type;
        return Ok;
    }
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

int usedNameResult(const QString &pattern, const QStringList &used)
{
    if (pattern.endsWith(QLatin1Char('*'))) {
        const QString prefix = pattern.chopped(1);
        for (const QString &name : used)
            if (name.startsWith(prefix, Qt::CaseInsensitive))
                return 1;
        return 0;
    }
    return used.contains(pattern, Qt::CaseInsensitive) ? 1 : 0;
}

} // namespace report
