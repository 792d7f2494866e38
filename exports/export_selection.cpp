/*
 * Copies pupil rows from three kinds of source into one table of variants, which the export
 * producers then read by column name. The From... functions collect names and rows and pass them
 * to the constructor, which builds the lookup from upper-cased name to column position. An
 * ExportRow is just a pointer to its selection and a row number, so the selection must stay alive
 * and in place while its rows are in use. ParentText works on top of such a row.
 */
#include "exports/export_selection.h"

#include "core/db/dataset.h"
#include "core/db/value.h"
#include "core/memtable/memtable.h"
#include "core/printdata/mem_data.h"

#include <algorithm>

QVariant ExportRow::value(const QString &Name) const
{
    return selection->value(row, Name);
}

bool ExportRow::isNull(const QString &Name) const
{
    return db::isNullVariant(value(Name));
}

// Needed where a missing column must be told from one that is present but null, as ParentText does
// before it turns to the packed column.
bool ExportRow::has(const QString &Name) const
{
    return selection->hasField(Name);
}

ExportSelection::ExportSelection(const QStringList &Fields, const QList<QVariantList> &Rows)
    : names(Fields)
    , rows(Rows)
{
    // Names that differ in case alone share one key, and the later insert replaces the earlier:
    // with "Klasse" at 0 and "KLASSE" at 3, lookups give column 3.
    for (int i = 0; i < names.size(); ++i)
        index.insert(names[i].toUpper(), i);
}

ExportSelection ExportSelection::FromMemData(const TMemData &MemData)
{
    const QStringList fields = MemData.Fields();
    QList<QVariantList> rows;
    for (int r = 0; r < MemData.RecordCount(); ++r) {
        // Values are added in the order of fields, because the index built by the constructor is
        // used as a position in this list.
        QVariantList row;
        for (const QString &f : fields)
            row.append(MemData.Value(r, f));
        rows.append(row);
    }
    return ExportSelection(fields, rows);
}

ExportSelection ExportSelection::FromMemTable(const memtable::MemTable &MemTable)
{
    const QStringList fields = MemTable.fieldNames();
    QList<QVariantList> rows;
    for (int r = 0; r < MemTable.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < fields.size(); ++c)
            row.append(MemTable.value(r, c));
        rows.append(row);
    }
    return ExportSelection(fields, rows);
}

ExportSelection ExportSelection::FromDataSet(const db::DataSet &DataSet)
{
    const QStringList fields = DataSet.fieldNames();
    QList<QVariantList> rows;
    for (int r = 0; r < DataSet.recordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < fields.size(); ++c)
            row.append(DataSet.value(r, c));
        rows.append(row);
    }
    return ExportSelection(fields, rows);
}

QVariant ExportSelection::value(int Row, const QString &Name) const
{
    // An unknown name gives -1 and so an invalid QVariant, as does a row number out of range. A
    // row shorter than the name list is also covered, since QList::value returns a default instead
    // of asserting.
    const int c = index.value(Name.toUpper(), -1);
    if (c < 0 || Row < 0 || Row >= rows.size())
        return {};
    return rows[Row].value(c);
}

std::vector<ExportRow> ExportSelection::inOrder() const
{
    std::vector<ExportRow> out;
    out.reserve(size_t(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        out.emplace_back(*this, r);
    return out;
}

namespace {

// Decides by stored type, not by content: the text "10" is no number here and is compared as text.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Returns a negative, zero or positive result, with two nulls equal and a null before anything
// else. The integers 9 and 10 give -1, but the texts "9" and "10" give a positive result, because
// '9' comes after '1'.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = db::isNullVariant(a), bn = db::isNullVariant(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    return a.toString().compare(b.toString());
}

} // namespace

std::vector<ExportRow> ExportSelection::sortedBy(const QString &Fields) const
{
    const QStringList keys = Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<int> order(size_t(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        order[size_t(r)] = r;
    // Sorts row numbers instead of rows; the first key that differs decides. A key the selection
    // lacks is null on both sides and has no effect, and with no keys the original order remains.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (const QString &k : keys) {
            const int c = compareValues(value(x, k), value(y, k));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<ExportRow> out;
    out.reserve(order.size());
    for (int r : order)
        out.emplace_back(*this, r);
    return out;
}

// Empty texts are skipped, so a position in the result need not match a row number. Duplicates are
// kept.
QStringList ExportSelection::columnTexts(const QString &Name) const
{
    QStringList out;
    for (int r = 0; r < rows.size(); ++r) {
        const QString t = value(r, Name).toString();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

// An own column wins even when its value is null. Field must be in upper case for the packed
// column, as it is compared exactly here, while column names are found in any case.
QString ParentText(const ExportRow &Row, const QString &Parent, const QString &Field)
{
    if (Row.has(Parent + Field))
        return Row.text(Parent + Field);
    // The packed parent: first name, last name, address lines, post code, town, status, two
    // flags, then the CPR number.
    const int part = Field == QLatin1String("FORNAVN")     ? 0
                     : Field == QLatin1String("EFTERNAVN") ? 1
                     : Field == QLatin1String("CPRNR")     ? 9
                                                           : -1;
    if (part < 0 || !Row.has(Parent))
        return {};
    // The parts are separated by the section sign. For "A§B", EFTERNAVN gives "B" and CPRNR gives
    // an empty text, since there is no tenth part.
    return Row.text(Parent).split(QChar(0x00A7)).value(part);
}
