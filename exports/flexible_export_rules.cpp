/*
 * Turns a choice of columns into grid rows and into separated output lines. FleksGridOrden merges
 * a stored name list with the delivered columns. FleksLaesLinjer walks an executed query, builds
 * one TFleksKolonner from the first row and sends each row through it. TFleksKolonner splits a
 * row, picks the chosen positions and passes each value through FleksVaerdi for quoting. The
 * functions share no changing state, but reading moves the caller's query to its end.
 */
#include "exports/flexible_export_rules.h"

#include "core/db/query.h"
#include "core/dm/dm_common.h"
#include "core/search/db_search.h"
#include "printing/letters/brevflet_rules.h"

#include <optional>
#include <QHash>
#include <QSet>

// With the columns A, B, C and a saved list c, x, a, the result is C and A ticked, then B
// unticked, and ManglerFelt is set because of x.
TFleksGridOrden FleksGridOrden(const QStringList &AlleFelter, const QStringList &UdtraekFelter)
{
    QHash<QString, qsizetype> position; // by lower-case name; the first of equal names
    // insert replaces an earlier entry, so running from the end leaves the lowest index for names
    // that differ only in case.
    for (qsizetype i = AlleFelter.size() - 1; i >= 0; --i)
        position.insert(AlleFelter[i].toLower(), i);
    TFleksGridOrden orden;
    QSet<QString> valgt;
    for (const QString &navn : UdtraekFelter) {
        const QString noegle = navn.toLower();
        if (navn.isEmpty() || valgt.contains(noegle))
            continue;
        const auto at = position.constFind(noegle);
        if (at == position.constEnd()) {
            orden.ManglerFelt = true;
            continue;
        }
        valgt.insert(noegle);
        // The row takes the spelling of AlleFelter, not the saved one, because TFleksKolonner
        // later looks names up with an exact, case-sensitive comparison.
        orden.Felter.append({AlleFelter[*at], true});
    }
    for (const QString &navn : AlleFelter)
        if (!valgt.contains(navn.toLower()))
            orden.Felter.append({navn, false});
    return orden;
}

QString FleksFeltTekst(const QString &Felt)
{
    // The keys must be in lower case, since the lookup lowers the field name first. A name without
    // an entry falls through to the general rule: "klasse_trin" becomes "Klasse trin".
    static const QHash<QString, QString> kendte = {
        {QStringLiteral("cprnr"), QStringLiteral("CPR-nr")},
        {QStringLiteral("adresse1"), QStringLiteral("Adresse 1")},
        {QStringLiteral("adresse2"), QStringLiteral("Adresse 2")},
        {QStringLiteral("postnr"), QStringLiteral("Postnr")},
        {QStringLiteral("bynavn"), QStringLiteral("By")},
        {QStringLiteral("foedselsdato"), QStringLiteral("Fødselsdato")},
        {QStringLiteral("telefon_hjem"), QStringLiteral("Telefon, hjem")},
        {QStringLiteral("telefon_mobil"), QStringLiteral("Telefon, mobil")},
        {QStringLiteral("email"), QStringLiteral("E-mail")},
        {QStringLiteral("mor_fornavn"), QStringLiteral("Mors fornavn")},
        {QStringLiteral("mor_efternavn"), QStringLiteral("Mors efternavn")},
        {QStringLiteral("far_fornavn"), QStringLiteral("Fars fornavn")},
        {QStringLiteral("far_efternavn"), QStringLiteral("Fars efternavn")},
        {QStringLiteral("elev_cprnr"), QStringLiteral("Elevens CPR-nr")},
    };
    const auto it = kendte.constFind(Felt.toLower());
    if (it != kendte.constEnd())
        return *it;
    QString tekst = Felt;
    tekst.replace(u'_', u' ');
    if (!tekst.isEmpty())
        tekst[0] = tekst[0].toUpper();
    return tekst;
}

QString FleksFeltListeTekst(const QStringList &Felter)
{
    return JoinCommaText(Felter);
}

QStringList FleksFeltListe(const QString &Tekst)
{
    return SplitCommaText(Tekst);
}

QString FleksVaerdi(const QString &Vaerdi, const QString &Separator)
{
    // An empty separator has to be ruled out first: contains() is true for an empty string, and
    // every value would then be quoted. With ";" as separator, a;"b" becomes "a;""b""".
    const bool splits = (!Separator.isEmpty() && Vaerdi.contains(Separator)) ||
                        Vaerdi.contains(u'"') || Vaerdi.contains(u'\r') || Vaerdi.contains(u'\n');
    if (!splits)
        return Vaerdi;
    QString doubled = Vaerdi;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

TFleksKolonner::TFleksKolonner(const QString &FoersteOutline, const QStringList &Valgte,
                               const QString &Separator)
    : separator(Separator)
{
    const QStringList header = letters::SplitOutline(FoersteOutline);
    for (const QString &navn : Valgte) {
        // A missing name gives -1 and is left out of the positions, so the columns chosen after it
        // move one place left in every line alike.
        const qsizetype at = header.indexOf(navn);
        if (at >= 0)
            kolonner.append(int(at));
    }
}

QString TFleksKolonner::Linje(const QString &Outline) const
{
    const QStringList values = letters::SplitOutline(Outline);
    QString line;
    for (qsizetype i = 0; i < kolonner.size(); ++i) {
        if (i > 0)
            line += separator;
        // value() gives an empty text when a row has fewer parts than the header, so the line
        // keeps its number of columns.
        line += FleksVaerdi(values.value(kolonner[i]), separator);
    }
    const auto trimmable = [this](QChar c) { return c.isSpace() && !separator.contains(c); };
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && trimmable(line[start]))
        ++start;
    while (end > start && trimmable(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

TFleksLaesning FleksLaesLinjer(db::Query &Query, const QStringList &Valgte,
                               const QString &Separator)
{
    TFleksLaesning laesning;
    const bool medCpr = Query.hasField(QStringLiteral("CPRNUMRE_TIL_LOGNING"));
    std::optional<TFleksKolonner> kolonner;
    for (; !Query.eof(); Query.next()) {
        const QString outline = Query.fieldByName(QStringLiteral("OUTLINE")).asString();
        // The first row serves twice: it fixes the column positions, and it is then formatted like
        // the others, which makes the column names the first output line. Without rows all lists
        // stay empty.
        if (!kolonner) {
            kolonner.emplace(outline, Valgte, Separator);
            laesning.FoersteOutline = outline;
        }
        laesning.Linjer << kolonner->Linje(outline);
        if (medCpr) {
            const QString cpr =
                Query.fieldByName(QStringLiteral("CPRNUMRE_TIL_LOGNING")).asString().trimmed();
            // Rows without a number add nothing, so Cprs can be shorter than Linjer and the two
            // must not be matched by index.
            if (!cpr.isEmpty())
                laesning.Cprs << cpr;
        }
    }
    return laesning;
}

QStringList FleksElevIdBatches(const QStringList &Ids, int BatchSize)
{
    // Blank ids are dropped before joining, as they would leave empty places in the comma text.
    QStringList ids;
    ids.reserve(Ids.size());
    for (const QString &id : Ids)
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (ids.isEmpty())
        return {};
    return TDMCommon::SplitIdsIntoGroups(ids.join(u','), BatchSize);
}

QString FleksAlderFejl(int AlderFra, int AlderTil)
{
    // Equal ages pass, so 9 to 9 selects a single age, while 10 to 9 is refused.
    if (AlderFra > AlderTil)
        return QStringLiteral("Ugyldigt aldersinterval. Alder fra skal være mindre end alder til.");
    return {};
}
