/*
 * Three-way comparison of column values, giving -1, 0 or 1. DataControllerCompare chooses the rule
 * by column and type: birth dates for CPR columns, nulls first, NaturalCompare for two texts and
 * Qt's own comparison for the rest. NaturalCompare cuts both texts into runs of digits and
 * non-digits and compares them pair by pair.
 */
#include "shell/sort_helper.h"

#include "core/db/value.h"
#include "util/cpr_number.h"

#include <QCollator>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Compares two runs of digits by value without converting them, so long runs cannot overflow.
int compareNumbers(QStringView a, QStringView b)
{
    // One digit is left standing, so "000" equals "0". After stripping, the longer run is the
    // larger number: "007" against "10" is "7" against "10".
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

const QCollator &danishCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Danish, QLocale::Denmark)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits never reach the collator, because NaturalCompare has split them off.
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

int TSortHelper::NaturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = isDigit(a[i]);
        const bool db = isDigit(b[j]);
        qsizetype ei = i, ej = j;
        // Extends each run while the characters stay of the same kind. "Skole 9" and "Skole 10"
        // share the run "Skole ", then 9 against 10 gives -1.
        while (ei < a.size() && isDigit(a[ei]) == da)
            ++ei;
        while (ej < b.size() && isDigit(b[ej]) == db)
            ++ej;
        const QStringView ra = QStringView(a).mid(i, ei - i);
        const QStringView rb = QStringView(b).mid(j, ej - j);
        int c;
        if (da && db)
            c = compareNumbers(ra, rb);
        else if (da != db)
            c = da ? -1 : 1; // digits before letters
        else
            c = danishCollator().compare(ra, rb);
        if (c != 0)
            return sign(c);
        i = ei;
        j = ej;
    }
    // All shared runs were equal, so the text with something left sorts last: "3" before "3a".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

int TSortHelper::DataControllerCompare(const QVariant &v1, const QVariant &v2, bool isCprColumn)
{
    if (isCprColumn) {
        const QDate d1 = TPersonNummerHelper::BirthDate(v1.toString(), true);
        const QDate d2 = TPersonNummerHelper::BirthDate(v2.toString(), true);
        if (d1 == d2)
            return 0;
        // A value without a valid birth date sorts before one that has it. Equal dates have
        // already given 0, whatever the rest of the numbers.
        if (!d1.isValid() || !d2.isValid())
            return d1.isValid() ? 1 : -1;
        return d1 < d2 ? -1 : 1;
    }
    const bool null1 = db::isNullVariant(v1), null2 = db::isNullVariant(v2);
    // Two nulls are equal, and a null sorts before any value.
    if (null1 || null2)
        return null1 == null2 ? 0 : (null1 ? -1 : 1);
    if (v1.typeId() == QMetaType::QString && v2.typeId() == QMetaType::QString)
        return NaturalCompare(v1.toString(), v2.toString());
    const QPartialOrdering order = QVariant::compare(v1, v2);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    // Values of kinds that do not compare (a number against a text) fall back to their texts.
    return NaturalCompare(v1.toString(), v2.toString());
}
