/*
 * Turns exam kinds, recipient choices and a saved grid sort order into the text the printouts use.
 * The functions keep no state between calls apart from two constant statics, so results depend on
 * the arguments alone. Exam kinds other than 1 and 2 give an empty string throughout.
 * Fordelingsliste and Attention share the "{ELEV}" marker: the first puts it before pupil names
 * and the second cuts it off again, so both must change together.
 */
#include "exams/udskrifter_prove_rules.h"

#include <QRegularExpression>

namespace udskrifterprove {

QString Proveart(bool Greenland, int Proveart)
{
    if (Proveart == 1)
        return Greenland ? QStringLiteral("FSA") : QStringLiteral("FP9");
    if (Proveart == 2)
        return Greenland ? QStringLiteral("FSUA") : QStringLiteral("FP10");
    return {};
}

QString ProveartTag(bool Greenland, int Proveart)
{
    // The qualified name is needed because the parameter Proveart hides the function of the same
    // name.
    const QString kind = udskrifterprove::Proveart(Greenland, Proveart);
    // An unknown kind gives no brackets at all, so callers never get a bare "[]".
    return kind.isEmpty() ? QString() : u'[' + kind + u']';
}

QString ProvebeskrivelseTekstopgivelse(bool Greenland, int Proveart)
{
    if (Proveart == 1)
        return Greenland ? QStringLiteral("Folkeskolens Afgangsprøve")
                         : QStringLiteral("Folkeskolens prøve");
    if (Proveart == 2)
        return Greenland ? QStringLiteral("Folkeskolens Udvidede Afgangsprøve")
                         : QStringLiteral("Folkeskolens 10.-prøve");
    return {};
}

QString ProvebeskrivelseEtiket(bool Greenland, int Proveart)
{
    if (Proveart == 1)
        return Greenland ? QStringLiteral("Folkeskolens afgangsprøve")
                         : QStringLiteral("Folkeskolens prøve");
    if (Proveart == 2)
        return Greenland ? QStringLiteral("Folkeskolens 10. afgangsprøve")
                         : QStringLiteral("Folkeskolens 10.prøve");
    return {};
}

// Lines follow the order of Modtagere, and a recipient listed twice is written twice. An empty
// person list adds no lines, whereas "Skole" always adds one, even without a name. Unrecognised
// entries are skipped.
QStringList Fordelingsliste(const QStringList &Modtagere, const TFordelingsPersoner &Personer,
                            bool Greenland)
{
    QStringList out;
    const auto each = [&](const QString &prefix, const QStringList &names) {
        for (const QString &n : names)
            out << prefix + n;
    };
    for (const QString &m : Modtagere) {
        // This literal is UTF-16 because the "æ" would not survive a Latin-1 reading of UTF-8
        // source bytes.
        if (m == u"Lærer")
            each(QStringLiteral("lærer: "), Personer.laerere);
        else if (m == QLatin1String("Censor"))
            each(QStringLiteral("censor: "), Personer.censorer);
        else if (m == QLatin1String("Skole"))
            out << QStringLiteral("skole: ") + Personer.skolenavn;
        else if (m == QLatin1String("UVM"))
            out << (Greenland ? QStringLiteral("Iserasuaat")
                              : QStringLiteral("Undervisningsministeriet"));
        else if (m == QLatin1String("Elever"))
            each(QStringLiteral("{ELEV}"), Personer.elever);
        else if (m.contains(QLatin1String("Andre:"), Qt::CaseInsensitive))
            out << m.mid(6);
    }
    return out;
}

// "{ELEV}Anna" becomes "Anna"; a line without the marker comes back unchanged.
QString Attention(const QString &Linje)
{
    static const QString elev = QStringLiteral("{ELEV}");
    const qsizetype at = Linje.indexOf(elev);
    return at < 0 ? Linje : Linje.mid(at + elev.size());
}

// Builds the items of an ORDER BY from "column:direction" pairs, where 0 is ascending and 1
// descending. "FAG:1;DATO:0" gives "F.KORT_BETEGNELSE desc, P.BETEGNELSE desc, P.DATO asc".
// Malformed pairs are dropped, so the result is empty if none is usable.
QString GridSortOrderItems(const QString &GridSortOrder)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString order =
        GridSortOrder.trimmed().isEmpty() ? QStringLiteral("DATO:0") : GridSortOrder;
    QStringList items;
    for (const QString &pair : order.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(u':');
        if (parts.size() != 2)
            continue;
        const QString &column = parts[0];
        QString dir;
        if (parts[1] == QLatin1String("0"))
            dir = QStringLiteral("asc");
        else if (parts[1] == QLatin1String("1"))
            dir = QStringLiteral("desc");
        else
            continue;
        // The direction is repeated for each expression, since SQL applies it only to the item it
        // follows.
        const auto with = [&](std::initializer_list<const char *> exprs) {
            for (const char *e : exprs)
                items << QString::fromLatin1(e) + u' ' + dir;
        };
        // The aliases P, PB and F, and the position "1" for ANTAL_ELEVER, must match the statement
        // from ProveSelect. Other column names pass through unaliased if they fit the plain
        // pattern.
        if (column == QLatin1String("DATO"))
            with({"P.DATO"});
        else if (column == QLatin1String("FAG"))
            with({"F.KORT_BETEGNELSE", "P.BETEGNELSE"});
        else if (column == QLatin1String("cProveType"))
            with({"PB.BETEGNELSE", "P.BETEGNELSE"});
        else if (column == QLatin1String("KLASSETRIN"))
            with({"PB.KLASSETRIN"});
        else if (column == QLatin1String("ANTAL_ELEVER"))
            with({"1"});
        else if (column == QLatin1String("cIndberetningsType"))
            with({"P.TEKSTOPG_INDBERETNINGSTYPE"});
        else if (column == QLatin1String("TEKSTOPG_GODKENDT"))
            with({"P.TEKSTOPG_GODKENDT"});
        else if (column == QLatin1String("CensorAngivet"))
            with({"CensorAngivet"});
        else if (plain.match(column).hasMatch())
            items << column + u' ' + dir;
    }
    return items.join(QStringLiteral(", "));
}

} // namespace udskrifterprove
