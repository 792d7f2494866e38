#pragma once

#include "printing/engine/value.h"

#include <optional>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace report {

struct DefinedName
{
    enum class Kind { Variable, Field, ChartField };
    Kind kind = Kind::Variable;
    QString name;
    QString contents;
    int type = TypeText;
};

// The variables, fields and chart fields a printout has defined, in the order of definition.
// Names are compared without regard to case; defining a name again replaces its contents.
class Definitions
{
public:
    void clear(DefinedName::Kind kind);
    // 0, or LL_ERR_PARAMETER for an empty name or an unknown type code.
    int define(DefinedName::Kind kind, const QString &name, const QString &contents, int type);
    const QList<DefinedName> &names(DefinedName::Kind kind) const;
    const DefinedName *find(DefinedName::Kind kind, const QString &name) const;
    std::optional<Value> value(DefinedName::Kind kind, const QString &name) const;
    // Variables, then fields, then chart fields.
    QList<DefinedName> all() const;

private:
    struct List
    {
        QList<DefinedName> names;
        QHash<QString, qsizetype> index; // lower-case name
    };
    List &list(DefinedName::Kind kind);
    const List &list(DefinedName::Kind kind) const;

    List variables, fields, chartFields;
};

// The data tables a printout has added, their relations and the master table.
struct DataTables
{
    struct Relation
    {
        QString child, parent, id;
    };
    QStringList tables; // in the order added
    QList<Relation> relations;
    QString master;

    void clear();
    // 0, or LL_ERR_PARAMETER for an empty name. Adding a table again changes nothing.
    int addTable(const QString &name);
    // 0, or LL_ERR_PARAMETER when either table is unknown or the id is empty.
    int addRelation(const QString &child, const QString &parent, const QString &id);
    int setMaster(const QString &name);
    bool contains(const QString &name) const;
    bool isEmpty() const { return tables.isEmpty(); }
    // The tables a template's table object can show: the children of the master table (or, with
    // no master, every table that is nobody's child), and the static table, in the order added.
    QStringList rootTables() const;
};

// The used-name test: 1 when `pattern` is among `used`, or, ending in "*", when a used name
// starts with what stands before the "*"; else 0. Case does not matter.
int usedNameResult(const QString &pattern, const QStringList &used);

} // namespace report
