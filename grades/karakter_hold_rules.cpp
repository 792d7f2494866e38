/*
 * Pure functions decide what the grade windows show and accept: visible columns, tab names, a
 * team's scale, legends, averages and export names. Scale texts are values separated by "|";
 * VaelgKarakterSkala settles on one text per kind, KarakterSkalaMoenster turns such a text into an
 * input pattern and KarakterSkalaLinje into a legend. BuildFordeling is the larger routine: it
 * groups grades from a row source, counts them per kind, sorts the groups and posts them to a
 * table. Nothing is kept between calls.
 */
#include "grades/karakter_hold_rules.h"

#include "core/db/decimal.h"
#include "core/memtable/memtable.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

KarakterHoldKolonner KarakterHoldKolonneVisning(const QString &fagKortBetegnelse,
                                                bool treStandpunkter, bool arbejdsindsatsAktiv)
{
    KarakterHoldKolonner k;
    // Trimmed and upper-cased, so " obl " still selects the project group.
    const QString fag = fagKortBetegnelse.trimmed().toUpper();
    k.obl = fag == QLatin1String("OBL");
    k.fri = fag == QLatin1String("FRI");
    k.oso = fag == QLatin1String("OSO");
    // A project subject shows its own group alone. For other subjects the second standpoint needs
    // treStandpunkter, and its effort column needs both settings: with effort on but three
    // standpoints off, sp1, sps, arb1 and arbs show.
    if (!k.obl && !k.fri && !k.oso) {
        k.sp1 = k.sps = true;
        k.sp2 = treStandpunkter;
        k.arb1 = k.arbs = arbejdsindsatsAktiv;
        k.arb2 = treStandpunkter && arbejdsindsatsAktiv;
    }
    k.karakterBredde = arbejdsindsatsAktiv ? 18 : 36;
    return k;
}

QString KarakterHoldFaneNavn(const QVariant &tilKlassetrin)
{
    bool ok = false;
    const int trin = tilKlassetrin.toInt(&ok);
    // Level 8 gives the exam name and 7 the plain one; NULL or text that is no number also falls
    // to the plain one.
    return !tilKlassetrin.isNull() && ok && trin >= 8 ? QStringLiteral("Folkeskolens prøve (FP9)")
                                                      : QStringLiteral("Karakterer");
}

KarakterSkalaValg VaelgKarakterSkala(const QList<KarakterSkalaTekster> &klassetrin)
{
    // Sets collapse equal texts, so many levels sharing one scale count as one. The comparison is
    // by exact text: "7|10" and "10|7" are two scales.
    std::set<QString> standpunkt, prove, arbejdsindsats;
    for (const KarakterSkalaTekster &t : klassetrin) {
        if (!t.standpunkt.isEmpty())
            standpunkt.insert(t.standpunkt);
        if (!t.prove.isEmpty())
            prove.insert(t.prove);
        if (!t.arbejdsindsats.isEmpty())
            arbejdsindsats.insert(t.arbejdsindsats);
    }
    KarakterSkalaValg valg;
    // Mixed scales are tested before missing ones, so two standpoint texts with no exam text
    // report KarakterFlereSkalaer. A level lacking a text is no error as long as another level
    // supplies it.
    if (standpunkt.size() > 1 || prove.size() > 1 || arbejdsindsats.size() > 1)
        valg.fejl = KarakterFlereSkalaer;
    else if (standpunkt.empty() || prove.empty() || arbejdsindsats.empty())
        valg.fejl = KarakterIngenSkala;
    else
        valg.skala = {*standpunkt.begin(), *prove.begin(), *arbejdsindsats.begin()};
    return valg;
}

QRegularExpression KarakterSkalaMoenster(const QString &skala)
{
    QStringList values;
    for (const QString &v : skala.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        values << QRegularExpression::escape(v.trimmed());
    // (?!) matches nothing: a cell without a scale takes no value.
    const QString alternatives = values.isEmpty() ? QStringLiteral("(?!)") : values.join('|');
    // The group makes ^ and $ hold for each alternative; without it "^7|10$" would also match
    // "71".
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(alternatives));
}

QString SkalaLinjeVist(QString linje)
{
    return linje.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString KarakterSkalaLinje(const QString &overskrift, const QString &navn, const QString &skala)
{
    QStringList values;
    for (const QString &v : skala.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        values << v.trimmed();
    if (values.isEmpty())
        return overskrift + QStringLiteral("\rIngen karakterskala");
    // The three-argument arg() fills all places in one pass, so a "%1" inside the header or name
    // is not replaced again.
    return QStringLiteral("%1\r%2:\r%3").arg(overskrift, navn, values.join(QStringLiteral(", ")));
}

std::optional<int> KarakterTal(const QVariant &karakter)
{
    if (karakter.isNull() || !karakter.isValid())
        return std::nullopt;
    const QString text = karakter.toString();
    bool ok = false;
    // Going through text refuses fractions: 7.5 becomes "7.5" and gives nothing, where converting
    // the number directly would round it.
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

double KarakterGennemsnit(const QList<QVariant> &karakterer)
{
    qint64 sum = 0;
    int count = 0;
    for (const QVariant &k : karakterer) {
        if (const auto tal = KarakterTal(k)) {
            sum += *tal;
            ++count;
        }
    }
    // The cast comes before the division to keep the fraction: "7", "10" and "s" give 17 / 2 =
    // 8.5. A result of 0 can also be a real mean, for instance of "00" alone.
    return count == 0 ? 0.0 : double(sum) / count;
}

bool KarakterGivetTilSygeproeve(const QString &foer, const QString &ny, const QStringList &skala4)
{
    if (ny.isEmpty() || !skala4.contains(ny))
        return false;
    // Going from "s" to "u" or back counts too, provided the scale holds the new value; retyping
    // the same letter does not.
    return (foer == QLatin1String("s") && ny != QLatin1String("s")) ||
           (foer == QLatin1String("u") && ny != QLatin1String("u"));
}

QString KarakterProveartTag(int proveart, bool groenland)
{
    switch (proveart) {
    case 1:
        return groenland ? QStringLiteral("[FSA]") : QStringLiteral("[FP9]");
    case 2:
        return groenland ? QStringLiteral("[FSUA]") : QStringLiteral("[FP10]");
    default:
        return {};
    }
}

QList<KarakterSkoleaarFane> KarakterSkoleaarFaner(const QDate &idag)
{
    // The school year turns on 1 August: 31 July 2014 belongs to 2013, 1 August 2014 to 2014.
    const int aar = idag.month() >= 8 ? idag.year() : idag.year() - 1;
    QList<KarakterSkoleaarFane> faner;
    for (int y = aar; y >= 2007; --y)
        faner.append({y, QStringLiteral("Skoleåret %1/%2").arg(y).arg(y + 1)});
    return faner;
}

QString KarakterFordelingFilnavn(const QString &valgt, const QString &midte)
{
    const int dot = valgt.lastIndexOf(QLatin1Char('.'));
    // A dot counts as the start of an extension only after the last separator. With the middle
    // "_x", "out.csv" becomes "out_x.csv", but "a.b/out" becomes "a.b/out_x".
    const int slash = std::max(valgt.lastIndexOf(QLatin1Char('/')), valgt.lastIndexOf('\\'));
    if (dot <= slash)
        return valgt + midte;
    return valgt.left(dot) + midte + valgt.mid(dot);
}

namespace {

// Pairs of source grade field and result count field. The position in this list is also the index
// into FordelingRow::counts, so fordelingKindCount must equal the number of pairs.
const char *const fordelingKinds[][2] = {
    {"KARAKTER_SP", "ANTAL_SP"},         {"KARAKTER_FSA", "ANTAL_FSA"},
    {"KARAKTER_FS10", "ANTAL_FS10"},     {"KARAKTER_SP_FS10", "ANTAL_SP_FS10"},
    {"KARAKTER_SP_FSA", "ANTAL_SP_FSA"},
};
constexpr int fordelingKindCount = 5;

std::optional<double> fordelingNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    // Decimal is unpacked by hand because QVariant has no built-in conversion from a custom type
    // to double.
    if (v.typeId() == qMetaTypeId<db::Decimal>())
        return v.value<db::Decimal>().toDouble();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The tests are case-sensitive, so names must arrive in upper case, as BuildFordeling passes them.
memtable::FieldType fordelingFieldType(const QString &name)
{
    if (name.startsWith(QLatin1String("KARAKTER")))
        return memtable::FieldType::Float;
    if (name.startsWith(QLatin1String("ANTAL")) || name.endsWith(QLatin1String("_ID")) ||
        name == QLatin1String("SORTERING"))
        return memtable::FieldType::Integer;
    return memtable::FieldType::String;
}

struct FordelingKey
{
    qint64 fag, disciplin, karakter; // karakter in tenths, so equal grades meet exactly
    bool operator==(const FordelingKey &) const = default;
};
struct FordelingKeyHash
{
    size_t operator()(const FordelingKey &k) const
    {
        // Collisions only cost time, since operator== decides whether two keys are the same.
        return std::hash<qint64>()(k.fag * 1000003 ^ k.disciplin * 7919 ^ k.karakter);
    }
};
// One result row in the making. sourceRow is the source row that first produced the key; the
// descriptions and the sort value are later read from it. An unset count becomes NULL.
struct FordelingRow
{
    int sourceRow;
    double karakter;
    std::optional<int> counts[fordelingKindCount];
};

} // namespace

void BuildFordeling(const KarakterFordelingKilde &kilde, memtable::MemTable &fordeling)
{
    fordeling.close();
    fordeling.clearFields();
    for (const QString &felt : kilde.felter)
        fordeling.addField(felt.toUpper(), fordelingFieldType(felt.toUpper()));
    // The source may carry only the per-kind grade fields, while the result needs one common grade
    // field.
    if (fordeling.fieldIndex(QStringLiteral("KARAKTER")) < 0)
        fordeling.addField(QStringLiteral("KARAKTER"), memtable::FieldType::Float);
    fordeling.open();

    auto column = [&](const QString &name) {
        for (int i = 0; i < kilde.felter.size(); ++i) {
            if (kilde.felter[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    const int fagColumn = column(QStringLiteral("FAG_ID"));
    const int disciplinColumn = column(QStringLiteral("DISCIPLIN_ID"));
    int gradeColumns[fordelingKindCount];
    for (int k = 0; k < fordelingKindCount; ++k)
        gradeColumns[k] = column(QLatin1String(fordelingKinds[k][0]));

    std::vector<FordelingRow> rows;
    std::unordered_map<FordelingKey, size_t, FordelingKeyHash> index;
    for (int r = 0; r < kilde.raekker; ++r) {
        // Without the column every row gets id 0, so grouping goes on by what remains of the key.
        const qint64 fag = fagColumn < 0 ? 0 : kilde.vaerdi(r, fagColumn).toLongLong();
        const qint64 disciplin =
            disciplinColumn < 0 ? 0 : kilde.vaerdi(r, disciplinColumn).toLongLong();
        for (int k = 0; k < fordelingKindCount; ++k) {
            if (gradeColumns[k] < 0)
                continue;
            const std::optional<double> grade = fordelingNumber(kilde.vaerdi(r, gradeColumns[k]));
            if (!grade)
                continue;
            // One source row can feed several groups: KARAKTER_SP 7 and KARAKTER_FSA 10 land under
            // keys 70 and 100, each raising its own kind's count.
            const FordelingKey key{fag, disciplin, std::llround(*grade * 10)};
            // rows.size() is the position the new row is about to take. Positions are stored
            // rather than pointers because rows may move as the vector grows.
            auto [at, added] = index.try_emplace(key, rows.size());
            if (added)
                rows.push_back(FordelingRow{r, *grade, {}});
            std::optional<int> &count = rows[at->second].counts[k];
            count = count.value_or(0) + 1;
        }
    }

    const int sortColumn = column(QStringLiteral("SORTERING"));
    // Sorting makes the positions in index stale, so it must follow all counting. Ties keep the
    // order in which the groups were first met.
    std::stable_sort(rows.begin(), rows.end(), [&](const FordelingRow &a, const FordelingRow &b) {
        if (sortColumn >= 0) {
            const int sa = kilde.vaerdi(a.sourceRow, sortColumn).toInt();
            const int sb = kilde.vaerdi(b.sourceRow, sortColumn).toInt();
            if (sa != sb)
                return sa < sb;
        }
        return a.karakter < b.karakter;
    });

    const char *const copied[] = {"FAG_ID", "DISCIPLIN_ID", "FAGBESKRIVELSE", "BESKRIVELSE",
                                  "SORTERING"};
    for (const FordelingRow &row : rows) {
        fordeling.append();
        for (const char *name : copied) {
            const int c = column(QLatin1String(name));
            if (c >= 0)
                fordeling.setFieldValue(QLatin1String(name), kilde.vaerdi(row.sourceRow, c));
        }
        fordeling.setFieldValue(QStringLiteral("KARAKTER"), row.karakter);
        for (int k = 0; k < fordelingKindCount; ++k) {
            const QString count = QLatin1String(fordelingKinds[k][1]);
            // A count is written only if the source's field list named its ANTAL field.
            if (fordeling.fieldIndex(count) >= 0)
                fordeling.setFieldValue(count,
                                        row.counts[k] ? QVariant(*row.counts[k]) : QVariant());
        }
        fordeling.post();
    }
    fordeling.first();
}
