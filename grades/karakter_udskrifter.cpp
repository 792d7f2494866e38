/*
 * Prints the grade documents: it declares names with values to a report engine, or draws
 * certificate fields straight onto a page. Tables pair each template name with a column, and a
 * source function supplies the value from a data row or from samples. A template print opens a
 * job, declares variables, prints them, prints one record per row and resets the state before the
 * next item. The job pointer is borrowed from the controller and is valid only between BeginPrint
 * and EndPrint. Certificates use the application's shared page printer instead, with millimetres
 * converted by values read when its job starts.
 */
#include "grades/karakter_udskrifter.h"

#include "classes/hold_service.h"
#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "core/calendar/field_kalender.h"
#include "core/calendar/grundkalender_service.h"
#include "exams/udskrift_helper.h"
#include "exams/vaelg_laerer.h"
#include "grades/afgangsbevis_bilag_dialog.h"
#include "grades/afgangsbevis_rules.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_udskrift_rules.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"
#include "printing/engine/page_printer.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>
#include <stdexcept>

using namespace karakterudskrift;

namespace {

// Where a set takes its values: a column of the current row, or the designer's sample.
using KarakterKilde = std::function<QVariant(const QString &Column)>;

KarakterKilde kildeAf(const db::DataSet &ds)
{
    // Holds a reference and no values: each call reads the row the data set stands on at that
    // moment. The data set must therefore outlive the source.
    return [&ds](const QString &c) { return ds.fieldByName(c).variant(); };
}

QVariant karakterEksempel(const QString &column)
{
    static const QHash<QString, QVariant> samples = {
        {"FORNAVN", "Lukas"},
        {"EFTERNAVN", "Frost"},
        {"CPRNR", "150211-4049"},
        {"KLASSE", "9.A"},
        {"KLASSEBETEGNELSE", "9.A"},
        {"KLASSETRIN", 9},
        {"ELEVNUMMER", 12},
        {"FAG_TEKST", "Dansk"},
        {"FAG_TEKST_ENGELSK", "Danish"},
        {"DISCIPLIN_TEKST", "Skriftlig"},
        {"DISCIPLIN_TEKST_ENGELSK", "Written"},
        {"DISCIPLIN_TEKST_1", "Skriftlig"},
        {"DISCIPLIN_TEKST_2", "Mundtlig"},
        {"BETEGNELSE", "Dansk 9.A"},
        {"LERER_FORNAVN", "Anne"},
        {"LERER_EFTERNAVN", "Holm"},
        {"SKOLEAR8", 2024},
        {"SKOLEAR9", 2025},
        {"SKOLEAR10", 2026},
        {"SPOR8", "A"},
        {"SPOR9", "A"},
        {"SPOR10", "A"},
        {"LERER8", "Camilla Krogh"},
        {"LERER9", "Camilla Krogh"},
        {"LERER10", "Anne Holm"},
        {"PROVETERMIN", "Sommer"},
        {"DATO", QDate(2011, 6, 1)},
        {"DATO2", QDate(2011, 6, 2)},
        {"START_KL", QTime(9, 0)},
        {"SLUT_KL", QTime(13, 0)},
        {"FSA", 1},
        {"UNI_LOGIN", "luka1234"},
    };
    // The exact names go first. KLASSE and KLASSETRIN would otherwise be caught by the name test
    // below and show "7" instead of "9.A" and 9.
    if (samples.contains(column))
        return samples.value(column);
    // Covers the grade columns without listing them: SP1_KARAKTER, SP1_9KLASSE and SP1_9_GNS all
    // show "7". A column that matches nothing gives a null value, which prints as empty or, for a
    // Boolean, as 0.
    if (column.contains(QLatin1String("KARAKTER")) || column.contains(QLatin1String("KLASSE")) ||
        column.contains(QLatin1String("ARBEJDSINDSATS")) || column.endsWith(QLatin1String("_GNS")))
        return QStringLiteral("7");
    return {};
}

KarakterKilde eksempelKilde()
{
    return [](const QString &c) { return karakterEksempel(c); };
}

// A value as the engine takes it: dates "yyyymmdd", Booleans "1"/"0", NULL empty.
QString karakterTekst(const QVariant &v, int type)
{
    // Tested before the type, as a null value converted to a date or number would no longer show
    // that it was missing.
    if (db::isNullVariant(v))
        return type == report::TypeBoolean ? QStringLiteral("0") : QString();
    // The declared type decides before the type of the value does, so a date-time in a date name
    // prints its date, while in a text name it reaches the lines below and prints its time.
    if (type == report::TypeDate)
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    if (type == report::TypeBoolean)
        return v.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("hh:mm"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("hh:mm"));
    // Through the data-access value, which also knows the database's fixed-point numbers.
    return db::Value(v).asString();
}

// One name of a set: what it is called, the column it comes from and its type.
struct KarakterNavn
{
    // Both pointers are kept and not copied, so the characters must live as long as the set:
    // string literals do, and protokolFelter keeps its built names in a static list.
    const char *navn;
    const char *kolonne;
    int type;
    // True for texts whose CR LF pairs are to become single line feeds before they reach the
    // engine.
    bool linjer = false;
};

constexpr int T = report::TypeText;
constexpr int N = report::TypeNumber;
constexpr int D = report::TypeDate;
constexpr int B = report::TypeBoolean;

// Variables are declared before PrintVariables and belong to the whole item; fields are declared
// again before each PrintRecord.
enum class Som { Variabel, Felt };

void defineNavn(report::Engine &LL, Som som, const QString &navn, const QString &vaerdi, int type)
{
    if (som == Som::Variabel)
        LL.LlDefineVariableExt(navn, vaerdi, type);
    else
        LL.LlDefineFieldExt(navn, vaerdi, type);
}

void defineNavne(report::Engine &LL, Som som, const TPrintNavne &navne)
{
    // The order of the list is the order of declaration.
    for (const TPrintNavn &n : navne)
        defineNavn(LL, som, n.navn, n.vaerdi, n.type);
}

void defineSaet(report::Engine &LL, Som som, const std::vector<KarakterNavn> &saet,
                const KarakterKilde &kilde)
{
    // Each entry asks the source for its column, turns the value into text by the declared type
    // and passes it on. The same table therefore serves live rows and samples alike.
    for (const KarakterNavn &n : saet) {
        QString v = karakterTekst(kilde(QString::fromLatin1(n.kolonne)), n.type);
        if (n.linjer)
            v = Linjer(v);
        // The template names hold Danish letters and are read as UTF-8; the column names are plain
        // ASCII, for which Latin-1 is enough.
        defineNavn(LL, som, QString::fromUtf8(n.navn), v, n.type);
    }
}

const std::vector<KarakterNavn> &elevVariabler()
{
    // Built on the first call and shared after that. Each entry is the name a template refers to,
    // then the column, the type and, for the remarks, the line-break mark. A new marking must also
    // be caught by the test in markeringer if its NULL is to print as 0.
    static const std::vector<KarakterNavn> s = {
        {"Person.Fornavn", "FORNAVN", T},
        {"Person.Efternavn", "EFTERNAVN", T},
        {"Person.CPRNR", "CPRNR", T},
        {"Klasse.Betegnelse", "KLASSE", T},
        {"Klasse.Trin", "KLASSETRIN", N},
        {"Klasse.Skoleår8", "SKOLEAR8", N},
        {"Klasse.Skoleår9", "SKOLEAR9", N},
        {"Klasse.Skoleår10", "SKOLEAR10", N},
        {"Klasse.Spor8", "SPOR8", T},
        {"Klasse.Spor9", "SPOR9", T},
        {"Klasse.Spor10", "SPOR10", T},
        {"Klasse.Lærer8", "LERER8", T},
        {"Klasse.Lærer9", "LERER9", T},
        {"Klasse.Lærer10", "LERER10", T},
        {"Bemærkning.Prøveprotokol", "PROVEPROTOKOL", T, true},
        {"Bemærkning.Karakterprotokol", "KARAKTERPROTOKOL", T, true},
        {"Bemærkning.Bilag", "AFGANGSBEVISBILAG", T, true},
        {"Bemærkning.Bilag10", "AFGANGSBEVISBILAG10", T, true},
        {"Bemærkning.Afgangsbevis7", "AFGANGSBEVIS7", T, true},
        {"Bemærkning.Afgangsbevis9", "AFGANGSBEVIS9", T, true},
        {"Bemærkning.Afgangsbevis10", "AFGANGSBEVIS10", T, true},
        {"Bemærkning.Idræt", "IDRET", T, true},
        {"Bemærkning.Projektopgave", "PROJEKTOPGAVE", T, true},
        {"Bemærkning.ProjektopgaveFri9", "PROJEKTOPGAVE_FRI", T, true},
        {"Bemærkning.ProjektopgaveObl10", "PROJEKTOPGAVE_OSO", T, true},
        {"Bemærkning.SpecialbevisObligatoriskeFag", "SPECIALBEVIS_OBLIGATORISKEFAG", T, true},
        {"Bemærkning.SpecialbevisValgfag", "SPECIALBEVIS_VALGFAG", T, true},
        {"Markering.IdrætVedlagt", "IDRET_VEDLAGT", N},
        {"Markering.BilagVedlagt", "BILAG_VEDLAGT", N},
        {"Markering.VurderingVedlagt", "VURDERING_VEDLAGT", N},
        {"Markering.UdtalelserErstatterKarakterer", "UDTALELSER_ERSTATTER_KARAKTERER", N},
        {"Markering.FritagetFraKristendom", "KRISTENDOMFRITAGET", N},
        {"Markering.Tysk_7Klasse", "TYSK7", N},
        {"Markering.Fransk_7Klasse", "FRANSK7", N},
        {"Markering.OblOpg9UdtalelseVedlagt", "OBL_OPG_9_UDTALELSE_VEDLAGT", N},
        {"Markering.OblOpg9KarakterPåføres", "OBL_OPG_9_KAR_AFGANGSBEVIS", N},
        {"Markering.FriOpg9UdtalelseVedlagt", "FRI_OPG_9_UDTALELSE_VEDLAGT", N},
        {"Markering.FriOpg9UdtalelseØnskes", "FRI_OPG_9_UDTALELSE_ONSKES", N},
        {"Markering.FriOpg9KarakterPåføres", "FRI_OPG_9_KAR_AFGANGSBEVIS", N},
        {"Markering.FriOpg9KarakterØnskes", "FRI_OPG_9_KAR_ONSKES", N},
        {"Markering.OblOpg10UdtalelseVedlagt", "OBL_OPG_10_UDTALELSE_VEDLAGT", N},
        {"Markering.OblOpg10UdtalelseØnskes", "OBL_OPG_10_UDTALELSE_ONSKES", N},
        {"Markering.OblOpg10KarakterPåføres", "OBL_OPG_10_KAR_AFGANGSBEVIS", N},
        {"Markering.OblOpg10KarakterØnskes", "OBL_OPG_10_KAR_ONSKES", N},
        {"Karakter.OblOpg9", "KARAKTER_OBL_OPG9", T},
        {"Karakter.FriOpg9", "KARAKTER_FRI_OPG9", T},
        {"Karakter.OblOpg10", "KARAKTER_OBL_OPG10", T},
    };
    return s;
}

// The markings are whole numbers; a NULL flag prints as 0.
KarakterKilde markeringer(KarakterKilde kilde)
{
    // The inner source is captured by copy, so the wrapped one stays usable after this call
    // returns. What the inner source refers to, such as a data set, must still live.
    return [kilde](const QString &c) {
        const QVariant v = kilde(c);
        // The markings are told by their column names, since the same table holds texts and years
        // whose NULL has to stay empty: a NULL BILAG_VEDLAGT prints 0, a NULL SKOLEAR8 prints
        // nothing.
        if (db::isNullVariant(v) &&
            (c.contains(QLatin1String("VEDLAGT")) || c.contains(QLatin1String("ONSKES")) ||
             c.contains(QLatin1String("_KAR_")) || c == "TYSK7" || c == "FRANSK7" ||
             c == "KRISTENDOMFRITAGET" || c == "UDTALELSER_ERSTATTER_KARAKTERER"))
            return QVariant(0);
        return v;
    };
}

void defineElevVariables(report::Engine &LL, const KarakterKilde &kilde,
                         const QString &karakterblad)
{
    defineSaet(LL, Som::Variabel, elevVariabler(), markeringer(kilde));
    // Declared apart from the table because the text is put together from a remark and an absence
    // percentage and so has no single column behind it.
    LL.LlDefineVariableExt(QStringLiteral("Bemærkning.Karakterblad"), karakterblad, T);
}

void defineElevEksempel(report::Engine &LL)
{
    const QStringList remarks = BemaerkningEksempler(CountrySettings().IsGreenland());
    const KarakterKilde kilde = [remarks](const QString &c) -> QVariant {
        // Each column takes the remark at the same position in BemaerkningEksempler, so the two
        // lists must keep the same five entries in the same order.
        const QStringList columns = {"AFGANGSBEVISBILAG", "AFGANGSBEVISBILAG10", "AFGANGSBEVIS7",
                                     "AFGANGSBEVIS9", "AFGANGSBEVIS10"};
        const int i = int(columns.indexOf(c));
        if (i >= 0)
            return remarks[i];
        // The other columns fall back to the common samples, so the designer sees the same pupil
        // as in the other prints.
        return karakterEksempel(c);
    };
    defineElevVariables(LL, kilde, QStringLiteral("Bemærkning til karakterbladet"));
}

void defineIndstillingVariables(report::Engine &LL, db::Query *indstillinger)
{
    // A null pointer asks for sample values. The 3 and 1 used then equal the defaults of the
    // matching school settings, so the designer shows a school that has changed nothing.
    LL.LlDefineVariableExt(
        QStringLiteral("KarakterIndstillinger.StandpunktsAntal"),
        indstillinger
            ? karakterTekst(indstillinger->fieldByName("STANDPUNKTSKARAKTERER_ANTAL").variant(), N)
            : QStringLiteral("3"),
        N);
    LL.LlDefineVariableExt(
        QStringLiteral("KarakterIndstillinger.ArbejdsindsatsAktiv"),
        indstillinger
            ? karakterTekst(indstillinger->fieldByName("ARBEJDSINDSATS_AKTIVT").variant(), N)
            : QStringLiteral("1"),
        N);
}

const std::vector<KarakterNavn> &protokolFelter()
{
    static const std::vector<KarakterNavn> s = [] {
        std::vector<KarakterNavn> v = {
            {"Karakter.Fagbeskrivelse", "FAG_TEKST", T},
            {"Karakter.Disciplinbeskrivelse", "DISCIPLIN_TEKST", T},
            {"Karakter.Fagbeskrivelse_Engelsk", "FAG_TEKST_ENGELSK", T},
            {"Karakter.Disciplinbeskrivelse_Engelsk", "DISCIPLIN_TEKST_ENGELSK", T},
        };
        // Each text yields both halves of an entry: "SP1_8Klasse" becomes the name
        // "Karakter.SP1_8Klasse" and, in upper case, the column SP1_8KLASSE.
        static const char *const grades[] = {
            "SP1_8Klasse",   "ARB1_8Klasse",  "SP2_8Klasse",   "ARB2_8Klasse", "SPS_8Klasse",
            "ARBS_8Klasse",  "FSA_8Klasse",   "SP1_9Klasse",   "ARB1_9Klasse", "SP2_9Klasse",
            "ARB2_9Klasse",  "SPS_9Klasse",   "ARBS_9Klasse",  "FSA_9Klasse",  "SP1_10Klasse",
            "ARB1_10Klasse", "SP2_10Klasse",  "ARB2_10Klasse", "SPS_10Klasse", "ARBS_10Klasse",
            "FSA_10Klasse",  "FS10_10Klasse", "SP1_8_GNS",     "SP2_8_GNS",    "SPS_8_GNS",
            "FSA_8_GNS",     "SP1_9_GNS",     "SP2_9_GNS",     "SPS_9_GNS",    "FSA_9_GNS",
            "SP1_10_GNS",    "SP2_10_GNS",    "SPS_10_GNS",    "FSA_10_GNS",   "FS10_10_GNS"};
        // Static because the entries made below keep bare pointers into these byte arrays; a local
        // list would leave them dangling once the set is built.
        static std::vector<std::pair<QByteArray, QByteArray>> names;
        for (const char *g : grades)
            names.push_back({QByteArray("Karakter.") + g, QByteArray(g).toUpper()});
        // The pointers are taken in a second pass, when the list has its final size and no longer
        // changes.
        for (const auto &n : names)
            v.push_back({n.first.constData(), n.second.constData(), T});
        return v;
    }();
    return s;
}

// The standpoint grades and efforts, shared by the standpoint protocol and list.
std::vector<KarakterNavn> medStandpunkt(std::vector<KarakterNavn> foer,
                                        const std::vector<KarakterNavn> &efter)
{
    const std::vector<KarakterNavn> standpunkt = {
        {"Karakter.SP1", "SP1_KARAKTER", T},        {"Karakter.SP2", "SP2_KARAKTER", T},
        {"Karakter.SPS", "SPS_KARAKTER", T},        {"Karakter.ARB1", "SP1_ARBEJDSINDSATS", T},
        {"Karakter.ARB2", "SP2_ARBEJDSINDSATS", T}, {"Karakter.ARBS", "SPS_ARBEJDSINDSATS", T},
    };
    // The first list was passed by value, so it can be extended in place and handed back. The six
    // grade entries come between the caller's two lists.
    foer.insert(foer.end(), standpunkt.begin(), standpunkt.end());
    foer.insert(foer.end(), efter.begin(), efter.end());
    return foer;
}

const std::vector<KarakterNavn> &standpunktsprotokolFelter()
{
    static const std::vector<KarakterNavn> s =
        medStandpunkt({{"Karakter.Fagbeskrivelse", "FAG_TEKST", T},
                       {"Karakter.Disciplinbeskrivelse", "DISCIPLIN_TEKST", T}},
                      {});
    return s;
}

const std::vector<KarakterNavn> &terminsproeveFelter()
{
    // The two results come from columns that are only numbered, KARAKTER1 and KARAKTER2; the names
    // TP1 and TP2 exist on the template side alone.
    static const std::vector<KarakterNavn> s = {
        {"Karakter.Fagbeskrivelse", "FAG_TEKST", T},
        {"Karakter.Disciplinbeskrivelse", "DISCIPLIN_TEKST", T},
        {"Karakter.TP1", "KARAKTER1", T},
        {"Karakter.TP2", "KARAKTER2", T},
    };
    return s;
}

const std::vector<KarakterNavn> &standpunktslisteFelter()
{
    // The name and class columns go before the shared grades and the last two after them. The
    // discipline is a field here, because one team's list can hold rows of several disciplines.
    static const std::vector<KarakterNavn> s =
        medStandpunkt({{"Person.CPRNR", "CPRNR", T},
                       {"Person.Fornavn", "FORNAVN", T},
                       {"Person.Efternavn", "EFTERNAVN", T},
                       {"Person.Elevnummer", "ELEVNUMMER", N},
                       {"Person.Klassetrin", "KLASSETRIN", N},
                       {"Klasse.Betegnelse", "KLASSEBETEGNELSE", T},
                       {"Karakter.Disciplinbeskrivelse", "DISCIPLIN_TEKST", T}},
                      {{"Karakter.PRV", "PRV_KARAKTER", T}, {"Karakter.FSA", "FSA", N}});
    return s;
}

const std::vector<KarakterNavn> &provelisteFelter()
{
    // One row carries up to two disciplines, each with its own text and grade. The last entry is
    // the only Boolean, so a NULL there prints "0" and not an empty text.
    static const std::vector<KarakterNavn> s = {
        {"Person.CPRNR", "CPRNR", T},
        {"Person.Fornavn", "FORNAVN", T},
        {"Person.Efternavn", "EFTERNAVN", T},
        {"Person.Elevnummer", "ELEVNUMMER", N},
        {"Person.Computerbrug", "COMPUTERBRUG", N},
        {"Person.Klassetrin", "KLASSETRIN", N},
        {"Person.Notat", "NOTAT", T},
        {"Klasse.Betegnelse", "KLASSEBETEGNELSE", T},
        {"Karakter.Disciplinbeskrivelse1", "DISCIPLIN_TEKST_1", T},
        {"Karakter.Disciplinbeskrivelse2", "DISCIPLIN_TEKST_2", T},
        {"Karakter.Karakter1", "PRV_KARAKTER_DISCIPLIN_1", T},
        {"Karakter.Karakter2", "PRV_KARAKTER_DISCIPLIN_2", T},
        {"UNI.LOGIN", "UNI_LOGIN", T},
        {"UNI.LOGIN_IS_FIXED", "UNI_LOGIN_IS_FIXED", B},
    };
    return s;
}

const std::vector<KarakterNavn> &holdVariabler()
{
    static const std::vector<KarakterNavn> s = {
        {"Hold.Betegnelse", "BETEGNELSE", T},
        {"Hold.Fag", "FAG_TEKST", T},
        {"Lærer.Fornavn", "LERER_FORNAVN", T},
        {"Lærer.Efternavn", "LERER_EFTERNAVN", T},
    };
    return s;
}

const std::vector<KarakterNavn> &proveVariabler()
{
    // The clock columns are declared as text, which lets karakterTekst print them as hh:mm; the
    // two dates are declared as dates and go out as yyyymmdd.
    static const std::vector<KarakterNavn> s = {
        {"Prøve.Betegnelse", "BETEGNELSE", T},
        {"Prøve.Dato1", "DATO", D},
        {"Prøve.Dato2", "DATO2", D},
        {"Prøve.FraKlokken1", "START_KL", T},
        {"Prøve.FraKlokken2", "START_KL2", T},
        {"Prøve.TilKlokken1", "SLUT_KL", T},
        {"Prøve.TilKlokken2", "SLUT_KL2", T},
        {"Prøve.Termin", "PROVETERMIN", T},
        {"Prøve.Prøvelokale", "PROVELOKALER", T},
        {"Prøve.Forberedelseslokale", "FORBEREDELSESLOKALER", T},
        {"Prøve.Prøveart", "PROVEART", N},
        {"Prøve.Fagbeskrivelse", "FAG_TEKST", T},
        {"Prøve.Prøvetype", "DISCIPLIN_TEKST", T},
    };
    return s;
}

void defineProveVariables(report::Engine &LL, const KarakterKilde &header,
                          const QStringList &discipliner, double gennemsnit1, double gennemsnit2,
                          const QString &tilBrugFor)
{
    defineSaet(LL, Som::Variabel, proveVariabler(), header);
    // QStringList::value gives an empty text past the end, so an exam with a single discipline
    // leaves the second name empty instead of failing.
    LL.LlDefineVariableExt(QStringLiteral("Prøve.Disciplinbeskrivelse1"), discipliner.value(0), T);
    LL.LlDefineVariableExt(QStringLiteral("Prøve.Disciplinbeskrivelse2"), discipliner.value(1), T);
    // Declared as a number, so the text keeps "." and the template does the formatting. An exam
    // without countable grades arrives here as 0.
    LL.LlDefineVariableExt(QStringLiteral("Karakter.Gennemsnit1"), Decimaltekst(gennemsnit1), N);
    LL.LlDefineVariableExt(QStringLiteral("Karakter.Gennemsnit2"), Decimaltekst(gennemsnit2), N);
    LL.LlDefineVariableExt(QStringLiteral("Udskrift.TilBrugFor"), tilBrugFor, T);
}

void defineBilagVariables(report::Engine &LL, const QDate &udskrevet, const QDate &underskrift,
                          const QString &navn, bool sideskift)
{
    // The engine takes dates as yyyyMMdd text, the same form karakterTekst gives; an invalid date
    // becomes an empty text.
    LL.LlDefineVariableExt(QStringLiteral("ElevUdskrevetFraSkoleDato"),
                           udskrevet.toString(QStringLiteral("yyyyMMdd")), D);
    LL.LlDefineVariableExt(QStringLiteral("UnderskriftPaaAfgBevDato"),
                           underskrift.toString(QStringLiteral("yyyyMMdd")), D);
    LL.LlDefineVariableExt(QStringLiteral("NavnUnderskrift"), navn, T);
    LL.LlDefineVariableExt(QStringLiteral("SideskiftMellemUdtalelser"),
                           sideskift ? QStringLiteral("1") : QStringLiteral("0"), B);
}

void defineGennemsnitHeader(report::Engine &LL, int skoleaar, int kategori, int holdtrin,
                            const QString &holdnavn)
{
    // The second year is cut to two digits and padded with a zero: 2024 gives "2024/25" and 1999
    // gives "1999/00".
    LL.LlDefineVariableExt(
        QStringLiteral("Overskrift.Kolonne1"),
        QStringLiteral("%1/%2").arg(skoleaar).arg((skoleaar + 1) % 100, 2, 10, QLatin1Char('0')),
        T);
    LL.LlDefineVariableExt(QStringLiteral("Nuancering"),
                           TKarakterData::CreateKategoriListe().value(kategori), T);
    LL.LlDefineVariableExt(QStringLiteral("Holdnavn"), holdnavn, T);
    LL.LlDefineVariableExt(QStringLiteral("Holdtrin"), QString::number(holdtrin), N);
}

void defineSkoleVariablesFor(report::Engine &LL, const TSkole &s)
{
    const auto text = [&](const char *name, const QString &value) {
        // The lambda reads names as UTF-8 because "Skole.Skoleår" holds a Danish letter. School
        // code and postal code are declared as text like the others.
        LL.LlDefineVariableExt(QString::fromUtf8(name), value, T);
    };
    text("Skole.Skolekode", QString::number(s.Skolekode));
    text("Skole.Navn", s.Skolenavn);
    // Taken from the user's session and not from the school passed in, so the year text stays the
    // current one when another school is printed.
    text("Skole.Skoleår", Bruger().GetSkoleaarTekst());
    text("Skole.Adresse", s.Adresse1);
    text("Skole.Postnr", QString::number(s.Postnr));
    text("Skole.Postdistrikt", s.Bynavn);
    text("Skole.Telefon", s.Tlfnr);
    text("Skole.Fax", s.Faxnr);
    text("Skole.Email", s.Email);
}

void defineSkoleVariables(report::Engine &LL)
{
    // Without a loaded school the names are left undeclared here.
    if (Bruger().Skole)
        defineSkoleVariablesFor(LL, *Bruger().Skole);
}

void defineSkoleVariablesForSkole(report::Engine &LL, int skoleId)
{
    TBruger &b = Bruger();
    // The school already in memory is used when either id matches, which spares a load from the
    // database.
    if (b.Skole && (skoleId == b.Skole->Id || skoleId == b.GetAktuelSkoleId())) {
        defineSkoleVariablesFor(LL, *b.Skole);
        return;
    }
    // A separate object is loaded, so printing another school's averages leaves the user's current
    // school untouched.
    TSkole other(skoleId);
    other.Load();
    defineSkoleVariablesFor(LL, other);
}

TPrintNavne gennemsnitEksempler()
{
    TPrintNavne out;
    for (int level : {9, 10})
        for (int c = 1; c <= 7; ++c)
            out << GennemsnitFelter(c, level, QStringLiteral("Dansk - Orden"), {7.5, 20}, {6.8, 18},
                                    {QVariant(), QVariant()});
    return out;
}

std::vector<KarakterNavn> udtalelseVariabler()
{
    return {{"Person.Fornavn", "FORNAVN", T}, {"Person.Efternavn", "EFTERNAVN", T},
            {"Person.CPRNR", "CPRNR", T},     {"Klasse.Betegnelse", "KLASSE", T},
            {"Klasse.Trin", "KLASSETRIN", N}, {"Fagbeskrivelse", "FAG_TEKST", T},
            {"Udtalelser", "UDTALELSER", T}};
}

QChar decimalPoint()
{
    // The decimal point is a string in Qt 6; its first character is what the formatting functions
    // put in place of ".".
    return QLocale().decimalPoint().at(0);
}

void printRaekker(report::Engine &LL, db::DataSet &rows, const std::vector<KarakterNavn> &felter)
{
    // Starts from the first row each time, so the same data set can be printed again for the next
    // recipient. The data set is left past its last row.
    for (rows.first(); !rows.eof(); rows.next()) {
        // The fields must be declared before the record is printed, as PrintRecord takes whatever
        // values were declared last.
        defineSaet(LL, Som::Felt, felter, kildeAf(rows));
        printing::PrintRecord(LL);
    }
}

// The school and the pupil of a pupil-variable row; the grade sheet's remark with the absence
// text of the days given.
void defineElevFraRaekke(report::Engine &LL, const db::DataSet &vars,
                         const TElevdageOgFravaer &dage)
{
    defineSkoleVariables(LL);
    // With no row there is no remark to read. The rest of the pupil's names are still declared
    // from the same row source.
    const QString bemaerkning =
        vars.isEmpty() ? QString() : vars.fieldByName(QStringLiteral("KARAKTERBLAD")).asString();
    defineElevVariables(LL, kildeAf(vars),
                        KarakterbladBemaerkning(bemaerkning, dage, decimalPoint()));
}

// The base calendar of the current school at the work date, with its day calendar; none when
// the school has none or it cannot be fetched.
struct KarakterKalender
{
    // Members are destroyed in reverse order, so the day calendar below goes before the table it
    // was created from. Swapping the two would turn that round.
    std::unique_ptr<memtable::MemTable> table;
    std::unique_ptr<TFieldKalender> kalender;
};

KarakterKalender hentKalender()
{
    KarakterKalender k;
    // When the school does not show absence on the grade sheet the fetch is spared. The empty
    // calendar then makes both day counts -1, and the remark gets no percentage.
    if (TKarakterSkoleIndstillinger::GetFravaerPaKarakterblad() == 0)
        return k;
    k.table = std::make_unique<memtable::MemTable>();
    TGrundkalenderService service;
    const TGrundkalenderFetch fetched = service.TryLoadIntoDataSet(
        TGrundkalenderService::CurrentSchoolCode(), *k.table, Bruger().Arbejdsdato);
    // A failed fetch or an empty table is no error here: the calendar stays null and the sheets
    // print without the absence text.
    if (fetched.ok && k.table->active() && !k.table->isEmpty())
        k.kalender = TGrundkalenderService::CreateFieldKalender(*k.table);
    return k;
}

QWidget *activeParent()
{
    // Windows exist only under a QApplication, so the cast decides whether an active one can be
    // asked for. In other cases the parent comes from PrintParent.
    if (QWidget *w = qobject_cast<QApplication *>(QCoreApplication::instance())
                         ? QApplication::activeWindow()
                         : nullptr)
        return w;
    return printing::PrintParent(nullptr);
}

} // namespace

TKarakterUdskrifter::TKarakterUdskrifter(TKarakterData &Data)
    : data(Data)
    , logRepository(std::make_unique<TLogRepository>())
{}

TKarakterUdskrifter::~TKarakterUdskrifter() = default;

int TKarakterUdskrifter::GetUdskriftId(int PrintType)
{
    return UdskriftId(PrintType);
}

bool TKarakterUdskrifter::BeginPrint(int PrintType)
{
    const int id = GetUdskriftId(PrintType);
    // The controller owns the engine and the member job merely points into it, so the two must be
    // set and cleared together.
    controller = std::make_unique<TUdskriftController>(activeParent(), id);
    job = controller->Job.get();
    try {
        // Declares the names this print type uses, with sample values, before the template is
        // chosen and the print starts. The print methods then overwrite them with live values.
        DefineSampleData(PrintType);
        // False from either step ends the attempt without an error. The caller gets false with no
        // job open and must not call the engine.
        if (!controller->ChooseTemplate() || !controller->StartPrint(true)) {
            controller.reset();
            job = nullptr;
            return false;
        }
    } catch (...) {
        // An exception leaves the same state as a refusal, so a later EndPrint finds no controller
        // and returns at once.
        controller.reset();
        job = nullptr;
        throw;
    }
    return true;
}

void TKarakterUdskrifter::EndPrint()
{
    // Without an open job there is nothing to end, so a second call after the first has no effect.
    if (!controller)
        return;
    // The destructor runs on a normal return and also when one of the calls below throws, so a
    // failed ending cannot leave a job pointer behind.
    struct Release
    {
        TKarakterUdskrifter &owner;
        ~Release()
        {
            owner.controller.reset();
            owner.job = nullptr;
        }
    } release{*this};
    // The table of fields is ended first, then the job, and the controller finishes last, while
    // its engine still exists.
    printing::PrintFieldsEnd(*job);
    job->LlPrintEnd(0);
    controller->FinishPrint();
}

bool TKarakterUdskrifter::Design(int PrintType)
{
    const int id = GetUdskriftId(PrintType);
    auto design = std::make_unique<TDesignUdskriftController>(activeParent(), id);
    // Declared after the design controller and so destroyed before it: the job pointer is cleared
    // while the engine it points to still lives.
    struct Release
    {
        TKarakterUdskrifter &owner;
        ~Release() { owner.job = nullptr; }
    } release{*this};
    // Borrowed for the time of the design, because DefineSampleData works on the member. The
    // member controller takes no part here.
    job = design->Job.get();
    if (!design->ChooseTemplate())
        return false;
    DefineSampleData(PrintType);
    design->Design();
    return true;
}

void TKarakterUdskrifter::DefineSampleData(int PrintType)
{
    report::Engine &LL = *job;
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    defineSkoleVariables(LL);
    const KarakterKilde sample = eksempelKilde();
    // Each case declares the names that the matching print method fills later. A name added to one
    // side has to be added to the other, or the designer and the live print no longer agree.
    switch (PrintType) {
    case 0:
        defineGennemsnitHeader(LL, Bruger().Skoleaar, 3, 0, QString());
        defineNavne(LL, Som::Felt, gennemsnitEksempler());
        break;
    case 2: {
        defineSaet(LL, Som::Variabel, holdVariabler(), sample);
        defineIndstillingVariables(LL, nullptr);
        QList<TGennemsnitHoldRaekke> rows;
        // Ten rows fill the whole fixed block, so each of the names Gennemsnit.Row1 to Row10 shows
        // a value in the designer.
        for (int i = 1; i <= 10; ++i)
            rows << TGennemsnitHoldRaekke{
                QStringLiteral("Disciplin %1").arg(i), i, 7.0, 7.0, 7.0, 7.0, 1};
        defineNavne(LL, Som::Variabel, GennemsnitVariabler(rows, decimalPoint()));
        defineSaet(LL, Som::Felt, standpunktslisteFelter(), sample);
        break;
    }
    // Types 3 and 8 are both printed by PrintProveliste and therefore share their names; the true
    // arguments ask for sample examiners and teachers.
    case 3:
    case 8:
        TUdskriftHelper::DefineCensorVariables(&LL, true);
        TUdskriftHelper::DefineLaererVariables(&LL, true);
        defineProveVariables(LL, sample, {QStringLiteral("Skriftlig"), QStringLiteral("Mundtlig")},
                             7.0, 4.0, QStringLiteral("Lærer"));
        defineSaet(LL, Som::Felt, provelisteFelter(), sample);
        break;
    case 4:
        defineElevEksempel(LL);
        defineIndstillingVariables(LL, nullptr);
        defineSaet(LL, Som::Felt, standpunktsprotokolFelter(), sample);
        break;
    case 6:
        defineElevEksempel(LL);
        defineBilagVariables(LL, QDate(2011, 7, 31), QDate(2011, 6, 22),
                             Bruger().Skole ? Bruger().Skole->NavnLeder : QString(), false);
        // One statement with a title, so that all three text fields have something to show.
        defineNavne(LL, Som::Felt,
                    UdtalelseFelter({QStringLiteral("Udtalelse i faget dansk"),
                                     QStringLiteral("Lukas skriver sikkert og levende.")}));
        break;
    case 9:
        defineSaet(LL, Som::Variabel, udtalelseVariabler(), sample);
        break;
    case 10:
        defineElevEksempel(LL);
        defineSaet(LL, Som::Felt, terminsproeveFelter(), sample);
        break;
    // Reached by types 1, 5 and 7, which printGradeProtocol prints with the same fields.
    default:
        defineElevEksempel(LL);
        defineIndstillingVariables(LL, nullptr);
        defineSaet(LL, Som::Felt, protokolFelter(), sample);
        break;
    }
}

void TKarakterUdskrifter::endItem()
{
    // Ends the table of the item just printed and then resets project and objects, so that the
    // next pupil, team or recipient starts afresh within the same job.
    printing::PrintFieldsEnd(*job);
    job->LlPrintResetProjectState();
    job->LlPrintResetObjectStates();
}

void TKarakterUdskrifter::printEach(int PrintType, const QStringList &Ids, const PerId &Body,
                                    bool Started)
{
    // Started says that the caller has already opened the job, as it must when it needs the job or
    // writes a log first. A cancelled start returns without having called Body.
    if (!Started && !BeginPrint(PrintType))
        return;
    try {
        for (int i = 0; i < Ids.size(); ++i) {
            // The progress follows the position in the list and is set before the item is printed.
            job->LlPrintSetBoxText(QStringLiteral("Udskriver.."),
                                   printing::ProgressPercent(i, int(Ids.size())));
            // Body gets the id as a number and its position from 0, which lets it do work once for
            // the first item.
            Body(Ids[i].toInt(), i);
        }
    } catch (...) {
        // The job is closed even after an error. A second error from the closing is swallowed, so
        // the throw below passes on the first one, which tells what went wrong.
        try {
            EndPrint();
        } catch (...) {
        }
        throw;
    }
    EndPrint();
}

void TKarakterUdskrifter::printPupils(int PrintType, const QStringList &Ids, const QString &Message,
                                      const QString &Detail, const PerId &Body)
{
    // The ids are checked before a job is opened, so one bad id stops the whole print with nothing
    // begun.
    const QStringList ids = karakterudskrift::Ids(Ids);
    const QString idList = ids.join(u',');
    if (!BeginPrint(PrintType))
        return;
    try {
        // Logged after the job has started but before the first pupil is printed: a print
        // cancelled in the dialogs leaves no entry, and a failed entry stops the print before
        // pupil data goes out.
        LogPersonIdsParagraf19InTransaction(idList, 1, *logRepository,
                                            CreatePrintParagraf19LogFull(Message, Detail),
                                            data.Database(), nullptr);
    } catch (...) {
        EndPrint();
        throw;
    }
    // The last argument tells printEach that the job is already open. From here on printEach ends
    // it, also after an error.
    printEach(PrintType, ids, Body, true);
}

void TKarakterUdskrifter::GetElevdageOgFravaer(TFieldKalender *Kalender, int ElevId,
                                               const db::DataSet &Vars, int &Elevdage,
                                               int &Fravaersdage)
{
    TElevdageRaekke row;
    row.klassetrin = Vars.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
    row.ethFraDato = Vars.fieldByName(QStringLiteral("ETH_FRA_DATO")).asDate();
    row.ethTilDato = Vars.fieldByName(QStringLiteral("ETH_TIL_DATO")).asDate();
    row.skolekode = Vars.fieldByName(QStringLiteral("SKOLEKODE")).asInteger();
    TBruger &b = Bruger();
    // Without a loaded school the kind is taken as 1, but the school code passed below is then 0,
    // so a pupil with another code still gets no count.
    const int fravaerType =
        b.Skole ? b.Skole->FravaerIndstillinger.GetFravaerType(row.klassetrin) : 1;
    // Left empty when there is no calendar, which the rule reads as "do not count" and answers
    // with -1 for both numbers.
    TDagTaeller elevdage;
    if (Kalender)
        elevdage = [Kalender](const QDate &fra, const QDate &til) {
            return Kalender->CountElevdage(fra, til);
        };
    // The rule decides the period and calls the two counters itself, so the absence is looked up
    // only for a pupil with pupil days in that period.
    const TElevdageOgFravaer dage = ElevdageOgFravaer(
        row, fravaerType, b.Skole ? b.Skole->Skolekode : 0, QDate::currentDate(), elevdage,
        [&](const QDate &fra, const QDate &til) { return data.GetFravaersDage(ElevId, fra, til); });
    Elevdage = dage.elevdage;
    Fravaersdage = dage.fravaersdage;
}

double TKarakterUdskrifter::AverageOfField(db::DataSet &DataSet, const QString &Column)
{
    QStringList values;
    // The index is found once for all rows. A missing column gives 0, the same result as a column
    // without countable grades.
    const int c = DataSet.fieldIndex(Column);
    if (c < 0)
        return 0;
    // Reads by row number and does not step through the data set, so its current row stays where
    // it was.
    for (int r = 0; r < DataSet.recordCount(); ++r)
        values << db::Value(DataSet.value(r, c)).asString();
    return AverageOfValues(values);
}

void TKarakterUdskrifter::PrintGennemsnitRows(db::DataSet &DataSet, int Klassetrin)
{
    report::Engine &LL = *job;
    // The data set belongs to the caller, so its current row is remembered here and put back after
    // the loop.
    const int keep = DataSet.recNo();
    // The level stands for the progress: 9 gives (9 - 8) / 2 = 50 percent and 10 gives 100.
    LL.LlPrintSetBoxText(QStringLiteral("Udskriver.."),
                         int(std::lround((Klassetrin - 8) / 2.0 * 100)));
    const auto tal = [&](const char *avg, const char *count) {
        return TGennemsnitTal{DataSet.fieldByName(QString::fromLatin1(avg)).variant(),
                              DataSet.fieldByName(QString::fromLatin1(count)).variant()};
    };
    for (DataSet.first(); !DataSet.eof(); DataSet.next()) {
        const QString tekst = GennemsnitDisciplintekst(
            DataSet.fieldByName(QStringLiteral("FAGBESKRIVELSE")).asString(),
            DataSet.fieldByName(QStringLiteral("BESKRIVELSE")).asString());
        // A live print has one column of averages, hence the fixed 1. The level is declared again
        // with each row, since both sets may go out in the same job.
        defineNavne(LL, Som::Felt,
                    GennemsnitFelter(1, Klassetrin, tekst, tal("KARAKTER_SP", "ANTAL_SP"),
                                     tal("KARAKTER_FSA", "ANTAL_FSA"),
                                     tal("KARAKTER_FS10", "ANTAL_FS10")));
        printing::PrintRecord(LL);
    }
    // An empty data set has no row to return to, so the position is put back only when it lies
    // within the rows.
    if (keep >= 0 && keep < DataSet.recordCount())
        DataSet.setRecNo(keep);
}

void TKarakterUdskrifter::DefineBilagFields(const db::DataSet &Vars, db::DataSet &Udtalelser)
{
    const auto flag = [&](const char *c) {
        return Vars.fieldByName(QString::fromLatin1(c)).asInteger() != 0;
    };
    // Line breaks are made uniform while reading, so the rules and the engine meet single line
    // feeds only.
    const auto text = [&](const char *c) {
        return Linjer(Vars.fieldByName(QString::fromLatin1(c)).asString());
    };
    // The row is copied into a plain record because the choice and order of the statements is made
    // by BilagUdtalelser, which knows no data sets.
    TBilagElev elev;
    elev.klassetrin = Vars.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
    elev.idretVedlagt = flag("IDRET_VEDLAGT");
    elev.idret = text("IDRET");
    elev.oblOpg9Vedlagt = flag("OBL_OPG_9_UDTALELSE_VEDLAGT");
    elev.projektopgave = text("PROJEKTOPGAVE");
    elev.friOpg9Vedlagt = flag("FRI_OPG_9_UDTALELSE_VEDLAGT");
    elev.projektopgaveFri = text("PROJEKTOPGAVE_FRI");
    elev.oblOpg10Vedlagt = flag("OBL_OPG_10_UDTALELSE_VEDLAGT");
    elev.projektopgaveOso = text("PROJEKTOPGAVE_OSO");
    elev.bilagVedlagt = flag("BILAG_VEDLAGT");
    elev.afgangsbevisbilag = text("AFGANGSBEVISBILAG");
    elev.afgangsbevisbilag10 = text("AFGANGSBEVISBILAG10");
    QList<TBilagFagUdtalelse> fag;
    // The subject statements keep the order of the data set and are placed before the other
    // statements.
    for (Udtalelser.first(); !Udtalelser.eof(); Udtalelser.next())
        fag << TBilagFagUdtalelse{
            Udtalelser.fieldByName(QStringLiteral("FAG_TEKST")).asString(),
            Linjer(Udtalelser.fieldByName(QStringLiteral("UDTALELSE")).asString())};
    // Prints as well as declares: each statement that is left becomes a record of its own. A pupil
    // without any gets no record.
    for (const TUdtalelse &u : BilagUdtalelser(elev, fag)) {
        defineNavne(*job, Som::Felt, UdtalelseFelter(u));
        printing::PrintRecord(*job);
    }
}

void TKarakterUdskrifter::printGradeProtocol(const QStringList &Ids, int PrintType,
                                             const QDate &StandpunktDato)
{
    const bool standpunkt = PrintType == 4;
    const QString message = standpunkt ? QStringLiteral("Udskriver standpunktsprotokol")
                                       : QStringLiteral("Udskriver karakterer");
    const QString detail =
        standpunkt ? QString()
                   : QStringLiteral("Udskriver karakterer - udskriftsType: %1").arg(PrintType);
    // Kept outside the lambda so that the calendar fetched for the first pupil serves the rest of
    // the list.
    KarakterKalender kalender;
    const int skoleId = Bruger().GetAktuelSkoleId();
    printPupils(PrintType, Ids, message, detail, [&](int elevId, int position) {
        // Fetched at the first pupil and not earlier, so a print cancelled in its dialogs costs no
        // fetch.
        if (position == 0)
            kalender = hentKalender();
        report::Engine &LL = *job;
        // New objects for each pupil, so no row of the previous pupil can be carried over.
        db::DataSet rows;
        db::DataSet vars;
        db::Query indstillinger;
        if (standpunkt) {
            int skoleaar = 0;
            // Also fills in the school year that belongs to the date, so it has to run before the
            // protocol is opened with both.
            const int trin = data.GetElevKlassetrin(elevId, StandpunktDato, skoleaar);
            data.OpenStandpunktsprotokol(rows, elevId, trin, skoleId, skoleaar);
        } else {
            QString contents;
            // Only the presence of this user variable in the template counts, since its contents
            // are not looked at. A result of 0 or more means that it was found.
            const bool blank =
                LL.LlGetUserVariableContents(QStringLiteral("@blankoptimeret"), contents) >= 0;
            data.OpenKarakterProtokol(rows, elevId, blank, skoleId);
        }
        data.OpenUdskriftVars(vars, elevId);
        data.OpenIndstillinger(indstillinger);
        // The value -1 for both means no absence text, and it stays so when the pupil has no row
        // to count from.
        int elevdage = -1, fravaer = -1;
        if (!vars.isEmpty())
            GetElevdageOgFravaer(kalender.kalender.get(), elevId, vars, elevdage, fravaer);
        // The variables are declared before PrintVariables, then the rows are printed and the item
        // is ended; the next pupil repeats the same order.
        defineElevFraRaekke(LL, vars, TElevdageOgFravaer{elevdage, fravaer});
        defineIndstillingVariables(LL, &indstillinger);
        printing::PrintVariables(LL);
        // Must be the same set that DefineSampleData declares for the print type: type 4 has its
        // own, the others share the protocol's.
        const auto &felter = standpunkt ? standpunktsprotokolFelter() : protokolFelter();
        printRaekker(LL, rows, felter);
        endItem();
    });
}

void TKarakterUdskrifter::PrintElevUdskrift(const QStringList &ElevIds, int PrintType)
{
    // Called for its check alone: an unknown type throws before the ids are read. The null date
    // passed on is read for type 4 only.
    GetUdskriftId(PrintType);
    printGradeProtocol(ElevIds, PrintType, QDate());
}

void TKarakterUdskrifter::PrintKarakterblad(const QStringList &ElevIds)
{
    PrintElevUdskrift(ElevIds, 5);
}

void TKarakterUdskrifter::PrintProeveprotokol(const QStringList &ElevIds)
{
    PrintElevUdskrift(ElevIds, 7);
}

void TKarakterUdskrifter::PrintStandpunktsprotokol(const QStringList &ElevIds, const QDate &Dato)
{
    printGradeProtocol(ElevIds, 4, Dato);
}

void TKarakterUdskrifter::PrintTerminsproeveprotokol(const QStringList &ElevIds, const QDate &Dato)
{
    DoPrintTerminsproeveprotokol(ElevIds, Dato);
}

void TKarakterUdskrifter::DoPrintTerminsproeveprotokol(const QStringList &ElevIds,
                                                       const QDate &Dato)
{
    // Runs the same steps for each pupil as the grade protocol, but with its own rows and without
    // a calendar.
    printPupils(10, ElevIds, QStringLiteral("Udskriver terminsprøveprotokol"), QString(),
                [&](int elevId, int) {
                    report::Engine &LL = *job;
                    int skoleaar = 0;
                    // The school year is an output of this call and is needed to open the grades
                    // below.
                    const int trin = data.GetElevKlassetrin(elevId, Dato, skoleaar);
                    db::DataSet rows;
                    db::DataSet vars;
                    db::Query indstillinger;
                    data.OpenTerminsproeveKarakterer(rows, elevId, skoleaar, trin);
                    data.OpenUdskriftVars(vars, elevId);
                    data.OpenIndstillinger(indstillinger);
                    // A default record holds -1 for both counts, so the remark on this print never
                    // gets an absence percentage.
                    defineElevFraRaekke(LL, vars, TElevdageOgFravaer{});
                    defineIndstillingVariables(LL, &indstillinger);
                    printing::PrintVariables(LL);
                    printRaekker(LL, rows, terminsproeveFelter());
                    endItem();
                });
}

void TKarakterUdskrifter::PrintAfgangsbevisBilag(const QStringList &ElevIds)
{
    // The result is dropped, as printPupils reads the ids again. The call makes a bad id fail
    // before the user is asked to fill in the dialog.
    karakterudskrift::Ids(ElevIds);
    TfrmUdskrivAfgangsbevisBilagParametre dialog(activeParent());
    if (!dialog.Execute())
        return;
    // Read once after the dialog is accepted, so all pupils in the run get the same dates, signer
    // and page-break choice.
    const QDate udskrevet = dialog.UdskrevetDato();
    const QDate underskrift = dialog.UnderskriftDato();
    const QString navn = dialog.Underskriver();
    const bool sideskift = dialog.Sideskift();
    printPupils(6, ElevIds, QStringLiteral("Udskriver bilag til prøvebeviset"), QString(),
                [&](int elevId, int) {
                    report::Engine &LL = *job;
                    db::DataSet vars;
                    db::DataSet udtalelser;
                    data.OpenUdskriftVars(vars, elevId);
                    data.OpenUdtalelserAfgangsbevisBilag(udtalelser, elevId);
                    defineElevFraRaekke(LL, vars, TElevdageOgFravaer{});
                    defineBilagVariables(LL, udskrevet, underskrift, navn, sideskift);
                    printing::PrintVariables(LL);
                    // A pupil without a row still gets the variables printed, but has no marks or
                    // texts to make statements from.
                    if (!vars.isEmpty())
                        DefineBilagFields(vars, udtalelser);
                    endItem();
                    // The grade module's own write transaction: a commit here never takes along
                    // what another window has pending.
                    db::Query archive;
                    // Called after the pupil's item is printed, with the flag for keeping in the
                    // archive set to true and the same dates, signer and page-break choice that
                    // were printed.
                    data.OpenAfgangsbevisPerson(
                        archive, elevId, 59, QVariant(), Bruger().GetAktuelSkoleId(), true,
                        QString(), navn, Bruger().Arbejdsdato, udskrevet, underskrift, sideskift);
                    // Closed before the commit that ends its transaction. As each pupil is
                    // committed alone, an error at the third leaves the first two archived.
                    archive.close();
                    data.WriteTransaction().commit();
                });
}

void TKarakterUdskrifter::PrintStandpunktsliste(const QStringList &HoldIds)
{
    const QStringList ids = karakterudskrift::Ids(HoldIds);
    // Opened here and not in printEach, because the question below can only be put to a running
    // job with its template chosen.
    if (!BeginPrint(2))
        return;
    bool medGennemsnit = false;
    try {
        // Asked once for the whole run. A template without the first average name spares the
        // averages query for each team, and the names are then declared empty.
        medGennemsnit =
            job->LlPrintIsVariableUsed(QStringLiteral("Gennemsnit.Row1.Disciplin")) == 1;
    } catch (...) {
        EndPrint();
        throw;
    }
    printEach(
        2, ids,
        [&](int holdId, int) {
            report::Engine &LL = *job;
            // The sorting belongs to the controller, and there may be none, in which case the
            // empty clause keeps the procedure's own order.
            const QString orderBy =
                controller->Sortering ? controller->Sortering->GetOrderBy() : QString();
            db::DataSet rows;
            db::DataSet info;
            db::Query indstillinger;
            data.OpenHoldliste(rows, holdId, orderBy);
            data.OpenHoldInfo(info, holdId);
            data.OpenIndstillinger(indstillinger);
            std::optional<QList<TGennemsnitHoldRaekke>> gennemsnit;
            if (medGennemsnit) {
                db::DataSet g;
                data.OpenGennemsnitHold(g, holdId);
                gennemsnit.emplace();
                // Copied into plain rows for GennemsnitVariabler, which uses the first ten. A
                // missing FSA flag counts as 1, the same as in an unused row.
                for (g.first(); !g.eof(); g.next())
                    *gennemsnit << TGennemsnitHoldRaekke{
                        g.fieldByName("DISCIPLIN_TEKST").asString(),
                        g.fieldByName("DISCIPLIN_ID").asInteger(),
                        g.fieldByName("GNS_SP1_KARAKTER").variant(),
                        g.fieldByName("GNS_SP2_KARAKTER").variant(),
                        g.fieldByName("GNS_SPS_KARAKTER").variant(),
                        g.fieldByName("GNS_PRV_KARAKTER").variant(),
                        g.fieldByName("FSA").isNull() ? 1 : g.fieldByName("FSA").asInteger()};
            }
            defineSkoleVariables(LL);
            defineSaet(LL, Som::Variabel, holdVariabler(), kildeAf(info));
            // Averages are variables on this print, since they stand beside the list and not in
            // its rows; they must be declared before PrintVariables.
            defineNavne(LL, Som::Variabel, GennemsnitVariabler(gennemsnit, decimalPoint()));
            defineIndstillingVariables(LL, &indstillinger);
            printing::PrintVariables(LL);
            printRaekker(LL, rows, standpunktslisteFelter());
            endItem();
        },
        true);
}

void TKarakterUdskrifter::PrintProveliste(const QStringList &ProveIds, int PrintType)
{
    // Checks the print type first, so that neither the id check nor the choice of recipients
    // starts for an unknown one.
    GetUdskriftId(PrintType);
    const QStringList ids = karakterudskrift::Ids(ProveIds);
    const QStringList modtagere =
        SelectModtagere(activeParent(), PrintType == 8 ? QStringLiteral("Mødeliste")
                                                       : QStringLiteral("Karakterliste"));
    // No recipients means there is nothing to print or the choice was given up, so the job is
    // never opened.
    if (modtagere.isEmpty())
        return;
    if (!BeginPrint(PrintType))
        return;
    // Two exams with three recipients give six copies, ordered so that the three of one exam
    // follow each other.
    const QList<TKopi> kopier = ProvelisteKopier(int(ids.size()), modtagere);
    try {
        db::DataSet censorer;
        db::DataSet laerere;
        data.PrepareCensorDataSet(censorer);
        data.PrepareLaererDataSet(laerere);
        // No exam has position -1, so the first copy always loads its data.
        int current = -1;
        db::DataSet rows;
        db::DataSet header;
        db::DataSet discipliner;
        QStringList disciplinTekster;
        double gennemsnit1 = 0, gennemsnit2 = 0;
        for (const TKopi &kopi : kopier) {
            report::Engine &LL = *job;
            const int proveId = ids[kopi.prove].toInt();
            // Rows, header, discipline texts and averages are loaded once for each exam and kept
            // for its other recipients. This depends on the copies being grouped by exam.
            if (kopi.prove != current) {
                current = kopi.prove;
                const QString orderBy =
                    controller->Sortering ? controller->Sortering->GetOrderBy() : QString();
                data.OpenProveliste(rows, proveId, orderBy);
                data.OpenProveInfo(header, discipliner, proveId);
                // Without this the texts of the previous exam would stay first in the list and be
                // printed as this one's.
                disciplinTekster.clear();
                for (discipliner.first(); !discipliner.eof(); discipliner.next()) {
                    const QString t = discipliner.fieldByName("DISCIPLIN_TEKST").asString();
                    // Blank texts are skipped, so the first text that is left becomes
                    // Prøve.Disciplinbeskrivelse1 even when the first row has none.
                    if (!t.isEmpty())
                        disciplinTekster << t;
                }
                TUdskriftHelper::DefineCensorVariables(&LL, false);
                TUdskriftHelper::DefineLaererVariables(&LL, false);
                // Taken over all rows of the exam before printing. Each average counts its own
                // column, so a pupil may add to one and not the other.
                gennemsnit1 = AverageOfField(rows, QStringLiteral("PRV_KARAKTER_DISCIPLIN_1"));
                gennemsnit2 = AverageOfField(rows, QStringLiteral("PRV_KARAKTER_DISCIPLIN_2"));
            }
            LL.LlPrintSetBoxText(QStringLiteral("Udskriver.."), kopi.procent);
            defineSkoleVariables(LL);
            // The header source reads the data set loaded above; only the recipient differs
            // between the copies of one exam.
            defineProveVariables(LL, kildeAf(header), disciplinTekster, gennemsnit1, gennemsnit2,
                                 kopi.modtager);
            // Examiners are opened under kind 1 and teachers under kind 2, each into its own
            // prepared data set, which is put on its first row before the variables are set.
            TUdskriftHelper::OpenTilforordnede(1, QString::number(proveId), censorer);
            censorer.first();
            TUdskriftHelper::SetCensorVariables(&LL, censorer, proveId);
            TUdskriftHelper::OpenTilforordnede(2, QString::number(proveId), laerere);
            laerere.first();
            TUdskriftHelper::SetLaererVariables(&LL, laerere, proveId);
            printing::PrintVariables(LL);
            // printRaekker goes back to the first row itself, so the same rows serve each
            // recipient.
            printRaekker(LL, rows, provelisteFelter());
            endItem();
        }
    } catch (...) {
        try {
            EndPrint();
        } catch (...) {
        }
        throw;
    }
    EndPrint();
}

void TKarakterUdskrifter::PrintMoedeliste(const QStringList &ProveIds)
{
    PrintProveliste(ProveIds, 8);
}

void TKarakterUdskrifter::PrintKaraktergennemsnit(db::DataSet *Gennemsnit9,
                                                  db::DataSet *Gennemsnit10, int Skoleaar,
                                                  int SkoleId, int Kategori, int HoldId)
{
    THoldService hold(&data.Database());
    const int holdtrin = hold.GetKlassetrin(HoldId);
    QString holdnavn;
    // The team's name is looked up only for a real team; with id 0, the whole school, the header
    // gets an empty name.
    if (HoldId > 0)
        hold.GetBetegnelse(HoldId, holdnavn);
    // The positions must match the set numbers of GennemsnitDatasaet: 0 is the 9th-grade set and 1
    // the 10th.
    db::DataSet *saet[] = {Gennemsnit9, Gennemsnit10};
    const QList<int> udskrives = GennemsnitDatasaet(HoldId, holdtrin, Gennemsnit10 != nullptr);
    if (!BeginPrint(0))
        return;
    try {
        report::Engine &LL = *job;
        // The averages may belong to another school than the current one, so this replaces the
        // school names that BeginPrint declared as samples.
        defineSkoleVariablesForSkole(LL, SkoleId);
        defineGennemsnitHeader(LL, Skoleaar, Kategori, holdtrin, holdnavn);
        printing::PrintVariables(LL);
        // A set can be chosen and still be null or closed; it is then passed over and the heading
        // is printed without its rows.
        for (const int k : udskrives)
            if (saet[k] && saet[k]->active())
                PrintGennemsnitRows(*saet[k], GennemsnitKlassetrin(HoldId, holdtrin, k));
    } catch (...) {
        try {
            EndPrint();
        } catch (...) {
        }
        throw;
    }
    EndPrint();
}

report::PagePrinter &TKarakterUdskrifter::BeginAfgangsbevisPrinter()
{
    report::PagePrinter &printer = report::ApplicationPagePrinter();
    // The printer is shared by the whole application. A job still open from before is thrown away,
    // as a new one could not be kept apart from it.
    if (printer.printing())
        printer.abort();
    QString error;
    // The printer reports failure with a text, which becomes an exception here, so callers that
    // get a printer back know that its job is open.
    if (!printer.begin(afgangsbevis::JobTitel(CountrySettings().IsGreenland()), &error))
        throw std::runtime_error(error.toStdString());
    // Read after the job has begun and kept in members, because MmToDeviceX and MmToDeviceY use
    // them for each position on the page.
    resolutionX = printer.resolutionX();
    resolutionY = printer.resolutionY();
    physicalOffsetX = printer.physicalOffsetX();
    physicalOffsetY = printer.physicalOffsetY();
    // The user's own correction of the paper position, read anew for each job, so a change takes
    // effect at the next print.
    offsetX = data.BrugerIndstillinger().GetAfgangsbevisOffsetX();
    offsetY = data.BrugerIndstillinger().GetAfgangsbevisOffsetY();
    printer.setFont(10, true);
    return printer;
}

void TKarakterUdskrifter::EndAfgangsbevisPrinter(report::PagePrinter &Printer)
{
    // A job that is no longer running is left alone, so the call also fits in an error path.
    if (Printer.printing())
        Printer.end();
}

int TKarakterUdskrifter::MmToDeviceX(double Mm) const
{
    // Relies on the offset and resolution set by BeginAfgangsbevisPrinter; called before it, the
    // result would rest on values from an earlier job or on none.
    return afgangsbevis::MmToDevice(Mm, offsetX, resolutionX, physicalOffsetX);
}

int TKarakterUdskrifter::MmToDeviceY(double Mm) const
{
    return afgangsbevis::MmToDevice(Mm, offsetY, resolutionY, physicalOffsetY);
}

void TKarakterUdskrifter::DrawAfgangsbevisFelter(db::Query &Query, report::PagePrinter &Canvas)
{
    // Begins at the row the query stands on and reads forward to the end, so the query must be
    // freshly opened and can be drawn only once.
    for (; !Query.eof(); Query.next()) {
        const auto real = [&](const char *name) {
            return Query.fieldByName(QLatin1String(name)).asDouble();
        };
        const auto whole = [&](const char *name) {
            return Query.fieldByName(QLatin1String(name)).asInteger();
        };
        // The two adjustments are used twice, for shaping the box and for aligning the text in it,
        // and both uses must see the same values.
        const int horz = whole("JUSTERING_HORZ");
        const int vert = whole("JUSTERING_VERT");
        // The box is worked out in millimetres first and converted to device units afterwards,
        // corner by corner.
        const afgangsbevis::Boks boks = afgangsbevis::SmalBoks(
            {real("POSITION_X"), real("POSITION_Y"), real("POSITION_X2"), real("POSITION_Y2")},
            horz, vert);
        // Each field has its own size, so the font is set again before each text.
        Canvas.setFont(whole("SKRIFTSTORRELSE"), true);
        Canvas.drawText(report::PageBox(MmToDeviceX(boks.x), MmToDeviceY(boks.y),
                                        MmToDeviceX(boks.x2), MmToDeviceY(boks.y2)),
                        Query.fieldByName(QStringLiteral("VARDI")).asString(),
                        afgangsbevis::TekstFlag(horz, vert));
    }
}

void TKarakterUdskrifter::PrintAfgangsbeviser(const QStringList &ElevIds, int AfgangsbevisTypeId,
                                              const QVariant &FagId, int SkoleId, bool GemIArkiv,
                                              const QString &SkoleAdresse,
                                              const QString &SkoleLeder, const QDate &WorkDate,
                                              const QDate &UdskrevetDato,
                                              const QDate &UnderskriftDato)
{
    // Done before the printer is touched, so a bad id neither opens a job nor throws away one that
    // is open.
    const QStringList ids = karakterudskrift::Ids(ElevIds);
    report::PagePrinter &printer = BeginAfgangsbevisPrinter();
    // Tells the error path whether a pupil's page has been started and the job therefore holds
    // something to print.
    bool drawn = false;
    try {
        // Inside the try block, so a log entry that cannot be written aborts the job before a
        // certificate is drawn.
        LogPersonIdsParagraf19InTransaction(
            ids.join(u','), 1, *logRepository,
            CreatePrintParagraf19LogFull(QStringLiteral("Udskriver afgangsbevis"), QString()),
            data.Database(), nullptr);
        for (int i = 0; i < ids.size(); ++i) {
            db::Query query;
            // The procedure returns the fields to draw and, with GemIArkiv set, is also asked to
            // keep the certificate in the archive.
            data.OpenAfgangsbevisPerson(query, ids[i].toInt(), AfgangsbevisTypeId, FagId, SkoleId,
                                        GemIArkiv, SkoleAdresse, SkoleLeder, WorkDate,
                                        UdskrevetDato, UnderskriftDato, false);
            // The next page only once the pupil's fields are there: a pupil whose procedure
            // fails leaves no blank sheet behind the pages already printed.
            if (i > 0)
                printer.newPage();
            // Set before the drawing and not after it, so a failure halfway through a page counts
            // as a job with content.
            drawn = true;
            DrawAfgangsbevisFelter(query, printer);
            // Closed before its transaction is committed. Each pupil is committed alone, so a
            // later failure does not undo the earlier ones.
            query.close();
            // The grade module's own write transaction: never what another window has pending.
            if (data.WriteTransaction().active())
                data.WriteTransaction().commit();
        }
    } catch (...) {
        // The pages of the pupils archived so far go out at once instead of waiting in an open
        // job for the next certificate job to throw them away; a job with nothing on it is
        // thrown away.
        if (drawn)
            EndAfgangsbevisPrinter(printer);
        else
            printer.abort();
        throw;
    }
    EndAfgangsbevisPrinter(printer);
}

void TKarakterUdskrifter::PrintArkiveretAfgangsbevis(int ArkivId)
{
    db::Query query;
    // Opened before the printer, so a read that fails raises its error without a print job being
    // started.
    data.OpenArkiveretAfgangsbevis(query, ArkivId);
    report::PagePrinter &printer = BeginAfgangsbevisPrinter();
    try {
        DrawAfgangsbevisFelter(query, printer);
    } catch (...) {
        // The job must not stay open on the shared printer, so it is ended before the error goes
        // on.
        EndAfgangsbevisPrinter(printer);
        throw;
    }
    EndAfgangsbevisPrinter(printer);
}

void TKarakterUdskrifter::PrintKalibreringsside()
{
    report::PagePrinter &printer = BeginAfgangsbevisPrinter();
    // Must come after the call above, which loads the user's correction. With both set to 0 the
    // lines show where the printer itself puts them, and the correction can be measured from that.
    offsetX = 0;
    offsetY = 0;
    // A bar from 50 to 150 mm across, half a millimetre thick, 100 mm down the page. The next one
    // runs from 50 to 150 mm down at 100 mm across, so they form a cross.
    printer.fillRect(
        report::PageBox(MmToDeviceX(50), MmToDeviceY(100), MmToDeviceX(150), MmToDeviceY(100.5)),
        Qt::black);
    printer.fillRect(
        report::PageBox(MmToDeviceX(100), MmToDeviceY(50), MmToDeviceX(100.5), MmToDeviceY(150)),
        Qt::black);
    EndAfgangsbevisPrinter(printer);
}

void WithKarakterUdskrifter(const std::function<void(TKarakterUdskrifter &)> &Call)
{
    // The caller gets the print object that belongs to the TKarakter handed over by WithKarakter,
    // and need not know that class.
    WithKarakter([&](TKarakter &k) { Call(k.Udskrifter()); });
}
