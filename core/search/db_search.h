#pragma once

#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

class TDBSearch;
class TDBSField;
class TDBSFieldList;
class TDBSCriteriaList;

// Kinds of a searchable field's values.
namespace dbs {
constexpr quint8 KindDate = 0;
constexpr quint8 KindText = 1;
constexpr quint8 KindUnquoted = 2; // numbers and numeric codes, written as they are
constexpr quint8 KindInteger = 3;
} // namespace dbs

// A field a search may carry criteria for: its name, the SQL behind it (one expression or a comma
// text of several; one with blanks or commas in double quotes) and the kind of its values.
struct TDBSearchableField
{
    QString Name;
    QString Expression;
    quint8 Kind = dbs::KindText;
};

class TDBSearchableFieldList
{
public:
    virtual ~TDBSearchableFieldList() = default;
    virtual void Clear() { items.clear(); }

    TDBSearchableField *Add(const QString &Name, const QString &Expression, quint8 Kind);
    // Letter case ignored; null when not declared.
    TDBSearchableField *FindByName(const QString &Name) const;
    TDBSearchableField &GetItem(int Index) const;
    int Count() const { return int(items.size()); }
    void Assign(const TDBSearchableFieldList &Other);

private:
    std::vector<std::unique_ptr<TDBSearchableField>> items;
};

struct TDBSCriteria
{
    QVariant Value;
    quint8 Operator = 0;
    quint8 Kind = dbs::KindText;
    QString Text; // for display only
    TDBSCriteriaList *Owner = nullptr;
};

class TDBSCriteriaList
{
public:
    explicit TDBSCriteriaList(TDBSField *field)
        : Field(field)
    {}
    virtual ~TDBSCriteriaList() = default;
    virtual void Clear() { items.clear(); }

    // Index of the new criterion; its kind is the declared field's.
    int Add(const QVariant &Value, quint8 Operator, const QString &Text);
    TDBSCriteria &GetItem(int Index) const;
    int Count() const { return int(items.size()); }
    void Assign(const TDBSCriteriaList &Other);
    // "(" the criteria joined by the field's combine word ")"; empty without criteria.
    QString GetSql() const;

    TDBSField *Field;

private:
    std::vector<std::unique_ptr<TDBSCriteria>> items;
};

class TDBSField
{
public:
    TDBSField(TDBSFieldList *owner, QString name, quint8 combineMode);

    QString Name;
    quint8 CombineMode = 0; // joins this field's criteria: 0 OR, 1 AND
    TDBSCriteriaList Criteria;
    TDBSFieldList *Owner;

    QString GetSql() const { return Criteria.GetSql(); }
    bool HasCriteria() const { return Criteria.Count() > 0; }
    quint8 GetKind() const;
    QString GetExpression() const;
    const TDBSearchableField *Declared() const;
};

class TDBSFieldList
{
public:
    explicit TDBSFieldList(TDBSearch *search)
        : Search(search)
    {}
    virtual ~TDBSFieldList() = default;
    virtual void Clear() { items.clear(); }

    TDBSField *Add(const QString &Name, quint8 CombineMode);
    TDBSField *FindByName(const QString &Name) const;
    void Remove(TDBSField *Field);
    void Delete(int Index);
    TDBSField &GetItem(int Index) const;
    int Count() const { return int(items.size()); }
    void Assign(const TDBSFieldList &Other);
    // The fields with criteria joined by the search's combine word; empty when none has any.
    QString GetWhere() const;

    TDBSearch *Search;

private:
    std::vector<std::unique_ptr<TDBSField>> items;
};

// Builds the WHERE part of a search over declared fields. Every value is written as a literal
// that cannot leave its place: texts quoted with apostrophes doubled, LIKE patterns with the
// backslash as their declared escape, integers and numeric codes checked, dates formatted.
class TDBSearch
{
public:
    TDBSearch();
    virtual ~TDBSearch() = default;
    TDBSearch(const TDBSearch &) = delete;
    TDBSearch &operator=(const TDBSearch &) = delete;

    virtual QString GetSql();
    virtual void Assign(const TDBSearch &Other);

    // Raises "Field undeclared: <name>" for a name that is not declared.
    TDBSField *AddField(const QString &Name, quint8 CombineMode);
    TDBSCriteria *AddCriteria(const QString &Name, const QVariant &Value, quint8 Operator,
                              const QString &Text = {});

    QStringList SortFields;
    bool CaseSensitive = false;
    TDBSFieldList Fields{this};
    quint8 CombineMode = 1;
    QString SelectList;
    TDBSearchableFieldList SearchableFields;
};

QString OperatorText(quint8 Operator);
QString CombineText(quint8 CombineMode);
// The criterion as SQL: one comparison per declared expression, joined by OR.
QString CriteriaToSql(const TDBSCriteria &Criteria);
// True when Text holds an unescaped "*" or "?"; Pattern is then the LIKE pattern (to be used with
// ESCAPE '\').
bool ConvertWildcards(const QString &Text, QString &Pattern);
// "'MM-DD-YYYY'".
QString DateToSqlLiteral(const QDate &Date);
// Text as an SQL string literal: in apostrophes, each apostrophe inside doubled.
QString QuotedSqlText(const QString &Text);
void SplitTextAtChar(const QString &Text, QStringList *List, QChar Separator);
// The pieces of a comma text: separated by commas or blanks, double quotes group ("" is a quote).
QStringList SplitCommaText(const QString &Text);
// A piece of a comma text: within double quotes, each inner quote doubled, when it holds a blank,
// a comma or a double quote (which SplitCommaText would split at); else as it is.
QString CommaTextItem(const QString &Item);
// The items under CommaTextItem joined by ","; SplitCommaText reads them back.
QString JoinCommaText(const QStringList &Items);

// The builder's misuse and bad values.
class ESearchError : public std::runtime_error
{
public:
    explicit ESearchError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};
