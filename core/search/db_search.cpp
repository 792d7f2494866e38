/*
 * Turns search criteria held in memory into SQL conditions. A search owns its declared fields and
 * the fields in use, each field in use owns its criteria, and back pointers lead from a criterion
 * up to its search. Building runs downward: GetWhere joins the fields, a field joins its criteria,
 * and CriteriaToSql writes one criterion, finding its SQL expression by field name through those
 * pointers. A name therefore has to be declared before a criterion can be added, and copies must
 * point to their new owners.
 */
#include "core/search/db_search.h"

#include "core/db/db_helper.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

[[noreturn]] void outOfBounds(int index)
{
    throw ESearchError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QString valueAsNumberText(const QVariant &value)
{
    // The result goes into the SQL without quotes, so only a plain decimal form is let through:
    // -12.50 passes unchanged, while 1,5 and 1e5 and an empty value raise ESearchError.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString text = value.toString().trimmed();
    if (!number.match(text).hasMatch())
        throw ESearchError(QStringLiteral("Værdien '%1' er ikke et tal.").arg(value.toString()));
    return text;
}

QString valueAsIntegerText(const QVariant &value)
{
    bool ok = false;
    qlonglong n = 0;
    // A bool is handled first because its text is true or false, which toLongLong refuses. An
    // empty value is refused too, not taken as 0.
    if (value.typeId() == QMetaType::Bool)
        n = value.toBool() ? 1 : 0, ok = true;
    else
        n = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw ESearchError(QStringLiteral("Værdien '%1' er ikke et heltal.").arg(value.toString()));
    return QString::number(n);
}

bool isZeroDate(const QVariant &value)
{
    // Decides whether a date criterion means no date: null, an invalid date, the number 0 or blank
    // text. Other values go on to dateValueText, so the text 0 or the number 5 raises an error
    // there.
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() == 0;
    case QMetaType::QString:
        return value.toString().trimmed().isEmpty();
    default:
        return false;
    }
}

QString dateValueText(const QVariant &value)
{
    // A date-time loses its time of day; a value of another type is read as ISO text, so
    // 2024-05-31 becomes '05-31-2024'.
    QDate date;
    if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else
        date = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
    if (!date.isValid())
        throw ESearchError(QStringLiteral("Værdien '%1' er ikke en dato.").arg(value.toString()));
    return DateToSqlLiteral(date);
}

const TDBSearch *searchOf(const TDBSCriteria &c)
{
    if (!c.Owner || !c.Owner->Field || !c.Owner->Field->Owner)
        return nullptr;
    return c.Owner->Field->Owner->Search;
}

} // namespace

// --- TDBSearchableFieldList

TDBSearchableField *TDBSearchableFieldList::Add(const QString &Name, const QString &Expression,
                                                quint8 Kind)
{
    // Each entry is its own heap object, so the returned pointer stays valid while the vector
    // grows and ends with Clear or Assign. A repeated name is accepted; FindByName returns the one
    // added first.
    items.push_back(
        std::make_unique<TDBSearchableField>(TDBSearchableField{Name, Expression, Kind}));
    return items.back().get();
}

TDBSearchableField *TDBSearchableFieldList::FindByName(const QString &Name) const
{
    for (const auto &f : items) {
        if (f->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

TDBSearchableField &TDBSearchableFieldList::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        outOfBounds(Index);
    return *items[size_t(Index)];
}

void TDBSearchableFieldList::Assign(const TDBSearchableFieldList &Other)
{
    Clear();
    for (const auto &f : Other.items)
        Add(f->Name, f->Expression, f->Kind);
}

// --- TDBSCriteriaList

int TDBSCriteriaList::Add(const QVariant &Value, quint8 Operator, const QString &Text)
{
    // The kind is copied from the declaration now, while the SQL expression is looked up each time
    // SQL is built. An undeclared field is refused before the list changes.
    const TDBSearchableField *declared = Field ? Field->Declared() : nullptr;
    if (!declared)
        throw ESearchError(QStringLiteral("Invalid field : ") + (Field ? Field->Name : QString()));
    auto c = std::make_unique<TDBSCriteria>();
    c->Value = Value;
    c->Operator = Operator;
    c->Kind = declared->Kind;
    c->Text = Text;
    c->Owner = this;
    items.push_back(std::move(c));
    return Count() - 1;
}

TDBSCriteria &TDBSCriteriaList::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        outOfBounds(Index);
    return *items[size_t(Index)];
}

void TDBSCriteriaList::Assign(const TDBSCriteriaList &Other)
{
    Clear();
    for (const auto &c : Other.items) {
        auto copy = std::make_unique<TDBSCriteria>(*c);
        // The plain copy still points to the other list; left so, CriteriaToSql would take the
        // expression and the letter-case setting from the other search.
        copy->Owner = this;
        items.push_back(std::move(copy));
    }
}

QString TDBSCriteriaList::GetSql() const
{
    if (items.empty())
        return {};
    QStringList parts;
    for (const auto &c : items)
        parts << CriteriaToSql(*c);
    // Each criterion's SQL ends in a blank, so the joining text needs one only after the word:
    // ((P1.KON = 1) OR (P1.KON = 2) ). The outer parentheses keep an OR here apart from an AND
    // between fields.
    return u'(' + parts.join(CombineText(Field ? Field->CombineMode : 0) + u' ') + u')';
}

// --- TDBSField

TDBSField::TDBSField(TDBSFieldList *owner, QString name, quint8 combineMode)
    : Name(std::move(name))
    , CombineMode(combineMode)
    , Criteria(this)
    , Owner(owner)
{}

// Looks the declaration up by name at each call instead of keeping a pointer, so it still holds
// after SearchableFields is assigned anew. Null without a search or a declaration.
const TDBSearchableField *TDBSField::Declared() const
{
    if (!Owner || !Owner->Search)
        return nullptr;
    return Owner->Search->SearchableFields.FindByName(Name);
}

quint8 TDBSField::GetKind() const
{
    const TDBSearchableField *d = Declared();
    return d ? d->Kind : dbs::KindText;
}

QString TDBSField::GetExpression() const
{
    const TDBSearchableField *d = Declared();
    return d ? d->Expression : QString();
}

// --- TDBSFieldList

TDBSField *TDBSFieldList::Add(const QString &Name, quint8 CombineMode)
{
    items.push_back(std::make_unique<TDBSField>(this, Name, CombineMode));
    return items.back().get();
}

TDBSField *TDBSFieldList::FindByName(const QString &Name) const
{
    for (const auto &f : items) {
        if (f->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

void TDBSFieldList::Remove(TDBSField *Field)
{
    for (size_t i = 0; i < items.size(); ++i) {
        // Compared by address, so null or a field of another list changes nothing. The erase
        // destroys the field, and pointers to it end here.
        if (items[i].get() == Field) {
            items.erase(items.begin() + qsizetype(i));
            return;
        }
    }
}

void TDBSFieldList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        outOfBounds(Index);
    items.erase(items.begin() + Index);
}

TDBSField &TDBSFieldList::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        outOfBounds(Index);
    return *items[size_t(Index)];
}

void TDBSFieldList::Assign(const TDBSFieldList &Other)
{
    Clear();
    for (const auto &f : Other.items) {
        TDBSField *copy = Add(f->Name, f->CombineMode);
        copy->Criteria.Assign(f->Criteria);
    }
}

QString TDBSFieldList::GetWhere() const
{
    QStringList parts;
    for (const auto &f : items) {
        if (f->HasCriteria())
            parts << f->GetSql();
    }
    const QString word = CombineText(Search ? Search->CombineMode : 1);
    // No parentheses go round the whole, so a caller that adds a condition with AND has to set
    // them in case the word here is OR.
    return parts.join(u' ' + word + u' ');
}

// --- TDBSearch

TDBSearch::TDBSearch() = default;

QString TDBSearch::GetSql()
{
    return QStringLiteral("SELECT ") + SelectList + QStringLiteral(" FROM \"TPERSON\" ");
}

void TDBSearch::Assign(const TDBSearch &Other)
{
    CombineMode = Other.CombineMode;
    CaseSensitive = Other.CaseSensitive;
    SearchableFields.Assign(Other.SearchableFields);
    SortFields = Other.SortFields;
    Fields.Assign(Other.Fields);
    SelectList = Other.SelectList;
}

TDBSField *TDBSearch::AddField(const QString &Name, quint8 FieldCombineMode)
{
    if (!SearchableFields.FindByName(Name))
        throw ESearchError(QStringLiteral("Field undeclared: ") + Name);
    return Fields.Add(Name, FieldCombineMode);
}

TDBSCriteria *TDBSearch::AddCriteria(const QString &Name, const QVariant &Value, quint8 Operator,
                                     const QString &Text)
{
    // Criteria for one name gather in one field. A field made here gets combine mode 0, so further
    // values are alternatives unless the mode is changed.
    TDBSField *field = Fields.FindByName(Name);
    if (!field)
        field = AddField(Name, 0);
    const int index = field->Criteria.Add(Value, Operator, Text);
    return &field->Criteria.GetItem(index);
}

// --- free functions

QString OperatorText(quint8 Operator)
{
    // 0 and 7 share a sign, but 7 asks for empty: CriteriaToSql puts '' after it or replaces it by
    // IS NULL. An unknown number gives an empty text.
    switch (Operator) {
    case 0:
    case 7:
        return QStringLiteral("=");
    case 1:
        return QStringLiteral("<>");
    case 2:
        return QStringLiteral("<");
    case 3:
        return QStringLiteral(">");
    case 4:
        return QStringLiteral("<=");
    case 5:
        return QStringLiteral(">=");
    case 6:
        return QStringLiteral("LIKE");
    case 8:
        return QStringLiteral("IS NULL");
    case 9:
        return QStringLiteral("NOT LIKE");
    default:
        return {};
    }
}

QString CombineText(quint8 CombineMode)
{
    switch (CombineMode) {
    case 0:
        return QStringLiteral("OR");
    case 1:
        return QStringLiteral("AND");
    default:
        return {};
    }
}

QString QuotedSqlText(const QString &Text)
{
    QString doubled = Text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString CriteriaToSql(const TDBSCriteria &Criteria)
{
    const TDBSearch *search = searchOf(Criteria);
    const QString declared = Criteria.Owner && Criteria.Owner->Field
                                 ? Criteria.Owner->Field->GetExpression()
                                 : QString();
    // A local copy, because wildcards in the value can change the operator: 0 becomes LIKE and 1
    // becomes NOT LIKE, while the criterion stays as it was.
    quint8 op = Criteria.Operator;
    // These operators take no value, so the number checks are skipped for them; an empty value
    // would raise an error there.
    const bool noValue = op == 7 || op == 8;
    QString value;
    bool upper = false;

    QString nullTest;
    switch (Criteria.Kind) {
    // Without a date, operators 1 and 9 give IS NOT NULL and the others give IS NULL.
    case dbs::KindDate:
        // A date column holds no empty text: "no date" is NULL, and the engine refuses to
        // convert '' at run time once a row has a date.
        if (!noValue && !isZeroDate(Criteria.Value))
            value = dateValueText(Criteria.Value);
        else
            nullTest = op == 1 || op == 9 ? QStringLiteral("IS NOT NULL") : OperatorText(8);
        break;
    case dbs::KindText: {
        const QString text = Criteria.Value.toString();
        QString pattern;
        // The plain quoted text stands unless wildcards are converted. An* under operator 0
        // becomes LIKE 'An%'; under operator 6 the text is used as the pattern as it is.
        value = QuotedSqlText(text);
        if (ConvertWildcards(text, pattern) && (op == 0 || op == 1)) {
            op = op == 0 ? 6 : 9;
            value = QuotedSqlText(pattern) + QStringLiteral(" ESCAPE '\\'");
        }
        // Without case sensitivity both sides are put in upper case, the value here and the column
        // below; one side alone would miss lower-case letters.
        upper = !(search && search->CaseSensitive);
        if (upper)
            value = value.toUpper();
        break;
    }
    case dbs::KindUnquoted:
        if (!noValue)
            value = valueAsNumberText(Criteria.Value);
        break;
    case dbs::KindInteger:
        if (!noValue)
            value = valueAsIntegerText(Criteria.Value);
        break;
    default:
        value = Criteria.Value.toString();
        break;
    }
    // "Empty" is the empty text only for a text column; a number or a date has no empty text.
    if (op == 7 && Criteria.Kind != dbs::KindText)
        nullTest = OperatorText(8);
    // The NULL test comes first because it overrides the operator. For a text column operator 7
    // compares with '', whatever value the criterion carries.
    if (!nullTest.isEmpty())
        value.clear();
    else if (op == 8)
        value.clear();
    else if (op == 7)
        value = QStringLiteral("''");
    const QString comparison = nullTest.isEmpty() ? OperatorText(op) : nullTest;

    // One declaration can name several columns: P1.ADRESSE1, P1.ADRESSE2 gives two comparisons
    // with the same value, joined by OR.
    const QStringList expressions = SplitCommaText(declared);
    QStringList pieces;
    for (const QString &e : expressions) {
        const QString expression = upper ? QStringLiteral("UPPER(") + e + u')' : e;
        pieces << u'(' + expression + u' ' + comparison + u' ' + value + u')';
    }
    // Several comparisons are one condition: without the parentheses an AND between two
    // criteria of the field would bind to the nearest comparisons only.
    if (pieces.size() > 1)
        return u'(' + pieces.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
    return pieces.join(QStringLiteral(" OR ")) + u' ';
}

// A backslash escapes the character after it, so the scan and the conversion read the text
// the same way: "\\*" is an escaped backslash followed by a wildcard.
bool ConvertWildcards(const QString &Text, QString &Pattern)
{
    // The first pass only looks, so Pattern stays untouched when the result is false. The extra
    // step after a backslash skips the escaped character: a\*b holds no wildcard.
    bool found = false;
    for (qsizetype i = 0; i < Text.size() && !found; ++i) {
        if (Text[i] == u'\\')
            ++i;
        else if (Text[i] == u'*' || Text[i] == u'?')
            found = true;
    }
    if (!found)
        return false;
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        // An escaped star or question mark loses its backslash, since LIKE gives those characters
        // no meaning, while an escaped percent or underscore keeps it.
        if (c == u'\\') {
            if (i + 1 >= Text.size())
                break; // a trailing backslash escapes nothing
            const QChar next = Text[++i];
            if (next == u'\\')
                out += QStringLiteral("\\\\");
            else if (next == u'*' || next == u'?')
                out += next;
            else if (next == u'%' || next == u'_')
                out += u'\\' + QString(next);
            else
                // The engine refuses an escape before an ordinary character: the backslash
                // stands for itself.
                out += QStringLiteral("\\\\") + next;
        } else if (c == QChar(0)) {
            // dropped
        } else if (c == u'%') {
            // LIKE would read a typed percent as a wildcard, so it is escaped: 50%* becomes 50\%%.
            out += QStringLiteral("\\%");
        } else if (c == u'*') {
            out += u'%';
        } else if (c == u'?') {
            out += u'_';
        } else if (c == u'_') {
            out += QStringLiteral("\\_");
        } else {
            out += c;
        }
    }
    Pattern = out;
    return true;
}

QString DateToSqlLiteral(const QDate &Date)
{
    QString text;
    FormatDateText(QStringLiteral("mdy"), text, Date);
    return u'\'' + text + u'\'';
}

void SplitTextAtChar(const QString &Text, QStringList *List, QChar Separator)
{
    if (!List)
        return;
    List->append(Text.split(Separator));
}

QStringList SplitCommaText(const QString &Text)
{
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n) {
        // A run of blanks and commas counts as one separator, so an empty piece comes only from a
        // pair of double quotes.
        while (i < n && (Text[i] == u' ' || Text[i] == u','))
            ++i;
        if (i >= n)
            break;
        QString piece;
        if (Text[i] == u'"') {
            ++i;
            while (i < n) {
                if (Text[i] == u'"') {
                    // Two quotes in a row stand for one in the piece; a single one ends it.
                    // Without a closing quote the piece runs to the end of the text.
                    if (i + 1 < n && Text[i + 1] == u'"') {
                        piece += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                piece += Text[i++];
            }
        } else {
            while (i < n && Text[i] != u',' && Text[i] != u' ')
                piece += Text[i++];
        }
        out << piece;
    }
    return out;
}

QString CommaTextItem(const QString &Item)
{
    if (!Item.contains(u' ') && !Item.contains(u',') && !Item.contains(u'"'))
        return Item;
    QString doubled = Item;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString JoinCommaText(const QStringList &Items)
{
    QStringList pieces;
    pieces.reserve(Items.size());
    for (const QString &item : Items)
        pieces << CommaTextItem(item);
    return pieces.join(u',');
}
