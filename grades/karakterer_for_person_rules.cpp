/*
 * Plain functions that turn the school year, class level, country and single field values into the
 * captions, tab texts, key lists and visibility flags of a pupil's grade form. They work on their
 * arguments alone and touch no widget or data set, so they can be called in any order. The tab
 * functions belong together: one writes a tab text from class level and school year, another reads
 * such a text back, and two more build the tab list and pick the tab to show. The country texts
 * are looked up by their Danish wording, which therefore doubles as the key.
 */
#include "grades/karakterer_for_person_rules.h"

#include <QRegularExpression>

QString KarakterPersonCaption(const QString &fornavn, const QString &efternavn, const QDate &foedt)
{
    // The multi-argument arg() fills all places in one pass, so a "%1" inside a name is left as it
    // is. An invalid birth date formats as empty text.
    return QStringLiteral("Karakterer for %1 %2 - %3")
        .arg(fornavn, efternavn, foedt.toString(QStringLiteral("ddMMyyyy")));
}

QString KarakterPersonOverskrift(int klassetrin)
{
    return klassetrin < 8 ? QStringLiteral("Karakterer")
                          : QStringLiteral("Folkeskolens prøve (FP9)");
}

// The second effort column needs both conditions: spAntal 3 with arbAktivt 1 turns on all three
// flags, while spAntal 2 with arbAktivt 1 leaves only arb1.
KarakterPersonKolonner KarakterPersonKolonneVisning(int spAntal, int arbAktivt)
{
    KarakterPersonKolonner k;
    k.sp2 = spAntal > 2;
    k.arb1 = arbAktivt == 1;
    k.arb2 = k.sp2 && k.arb1;
    return k;
}

QStringList KarakterPersonNoegle(int skoleaar)
{
    // From 2007 on three fields make up the key; 2006 and earlier need the longer list, which has
    // no KARAKTER_MASK_ID.
    if (skoleaar >= 2007)
        return {QStringLiteral("PERSON_ID"), QStringLiteral("KARAKTER_MASK_ID"),
                QStringLiteral("HOLD_ID")};
    return {QStringLiteral("PERSON_ID"),    QStringLiteral("HOLD_ID"),
            QStringLiteral("KLASSETRIN"),   QStringLiteral("FAG_ID"),
            QStringLiteral("DISCIPLIN_ID"), QStringLiteral("FSA"),
            QStringLiteral("SKOLEAR"),      QStringLiteral("FAG_TEKST")};
}

QString KarakterTrinFane(int klassetrin, int skoleaar)
{
    return QStringLiteral("%1. %2").arg(klassetrin).arg(skoleaar);
}

// Inverse of KarakterTrinFane: "9. 2012" gives {9, 2012}. The two formats must change together, or
// the tabs' texts no longer parse and the result is nullopt.
std::optional<KarakterTrin> KarakterTrinAfFane(const QString &tekst)
{
    static const QRegularExpression fane(QStringLiteral("^(-?\\d+)\\. (\\d+)$"));
    const QRegularExpressionMatch m = fane.match(tekst);
    if (!m.hasMatch())
        return std::nullopt;
    return KarakterTrin{m.captured(1).toInt(), m.captured(2).toInt()};
}

QList<KarakterTrin> KarakterEnkeltfagFaner(const QList<KarakterTrin> &raekker)
{
    QList<KarakterTrin> faner;
    for (const KarakterTrin &r : raekker) {
        // Only neighbours are compared, so the rows must arrive grouped by class level and year.
        // A, A, B gives two tabs, but A, B, A gives three.
        if (faner.isEmpty() || !(faner.last() == r))
            faner << r;
    }
    return faner;
}

// Returns -1 for no tabs, otherwise the last tab of the school year, or the first tab when none
// has that year.
int KarakterUdtalelseFane(const QList<KarakterTrin> &faner, int skoleaar)
{
    if (faner.isEmpty())
        return -1;
    for (int i = int(faner.size()) - 1; i >= 0; --i) {
        if (faner[i].skoleaar == skoleaar)
            return i;
    }
    return 0;
}

QString KarakterSidsteUdtalelseTekst(int fagId)
{
    // Both ends of the range count: 500, 501 and 502 get the short caption, 499 and 503 the long
    // one.
    return fagId >= 500 && fagId <= 502 ? QStringLiteral("Udtalelse")
                                        : QStringLiteral("Sidste standpunktsudtalelse");
}

QString KarakterKopierUdtalelse(const QString &udtalelse, const QString &sidste)
{
    if (udtalelse.isEmpty())
        return sidste;
    // Existing text is kept and the copy goes on a new line below it; nothing checks whether the
    // same text was copied before.
    return udtalelse + QStringLiteral("\r\n") + sidste;
}

QString KarakterSygeproeveTekst(const QVariant &sygeproeve)
{
    // A null value converts to 0 and so offers to set the mark.
    return sygeproeve.toInt() == 1 ? QStringLiteral("Fjern markering af sygeprøve")
                                   : QStringLiteral("Sæt markering af sygeprøve");
}

bool KarakterSygeproeveAktiv(const QVariant &proveKarakter)
{
    // A grade of blanks only counts as no grade.
    return !proveKarakter.isNull() && !proveKarakter.toString().trimmed().isEmpty();
}

KarakterPersonUdskriftMenu KarakterPersonUdskriftVisning(int skoleaar, bool groenland)
{
    return {skoleaar <= 2013, !groenland};
}

bool KarakterbladVaelgAlleUdtalelser(int alle, int seneste, int ingen)
{
    // True only while none of the three choices is 1: 0, 0, 0 gives true and 0, 1, 0 false.
    return alle != 1 && seneste != 1 && ingen != 1;
}

namespace {

struct KarakterLandTekst
{
    const char *danmark;
    const char *groenland;
};

const KarakterLandTekst karakterLandTekster[] = {
    {"Udtalelse vedlægges prøvebevis", "Udtalelse vedlægges afgangsbevis"},
    {"Karakter påføres prøvebevis", "Karakter påføres afgangsbevis"},
    {"Bemærkninger til prøvebevis vedlagt i bilag",
     "Bemærkninger til afgangsbevis vedlagt i bilag"},
    {"Prøvebevis - Elever udskrevet af skolen efter 7. klasse eller senere",
     "Afgangsbevis - Elever udskrevet af skolen efter 7. klasse eller senere"},
    {"Prøvebevis 9. klasse", "Afgangsbevis 9. klasse"},
    {"Prøvebevis 10. klasse", "Afgangsbevis 10. klasse"},
    {"Bilag til prøvebevis", "Bilag til afgangsbevis"},
    {"Udskrives på bilag til prøvebevis", "Udskrives på bilag til afgangsbevis"},
    {"Medtag sidste standpunktsudtalelse på prøvebevisbilag",
     "Medtag sidste standpunktsudtalelse på afgangsbevisbilag"},
};

} // namespace

QString KarakterPersonTekst(const QString &danmark, bool groenland)
{
    if (!groenland)
        return danmark;
    for (const KarakterLandTekst &t : karakterLandTekster) {
        // The whole text must match exactly, so a caption reworded in only one place stays Danish
        // in the Greenland version. Texts not in the table come back unchanged.
        if (danmark == QString::fromUtf8(t.danmark))
            return QString::fromUtf8(t.groenland);
    }
    return danmark;
}

QString KarakterMarkeringerForklaring(bool groenland)
{
    const QString bevis =
        groenland ? QStringLiteral("afgangsbeviset") : QStringLiteral("prøvebevis");
    const QString bilag =
        groenland ? QStringLiteral("afgangsbeviset") : QStringLiteral("prøvebeviset");
    // %2 occurs twice and both places get the same word.
    return QStringLiteral("Når du sætter flueben i et felt herunder, vil det tilsvarende felt på "
                          "%1 blive afkrydset. Fluebenet udløser ikke udskrift af bilag til %2. "
                          "Bilagene udfyldes på fanebladet \"Bilag\" og udskrives ved at "
                          "højreklikke på en eller flere elever i elevregisteret og vælge "
                          "\"Udskriv\" | \"Bilag til %2\".")
        .arg(bevis, bilag);
}

QString KarakterPersonSkalaLinje(const QString &navn, const QString &skala)
{
    QStringList values;
    // Empty parts are dropped before the join: "12||10| 7" becomes "12, 10, 7". With no values
    // left, the line leaves out navn as well.
    for (const QString &v : skala.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        values << v.trimmed();
    if (values.isEmpty())
        return QStringLiteral("Karakterskala i markerede felt: ingen karakterskala");
    return QStringLiteral("Karakterskala i markerede felt: %1 : %2")
        .arg(navn, values.join(QStringLiteral(", ")));
}
