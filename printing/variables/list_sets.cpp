// The sets of the list printouts: class and team lists (1), the staff list (10), staff labels
// (12), the SFO list (15) and group lists (19).

#include "core/user/bruger.h"
#include "printing/engine/engine.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/letterheads.h"
#include "printing/variables/variable_set.h"

namespace {

using namespace printvars;

// The order of the keys in the rule decides the order of the names: LAERERFORNAVN "Anne" and
// LAEREREFTERNAVN "Holm" give "Anne Holm". The space is put in without a test, so it stays when
// one of the names is empty.
QString joinNames(const Values &v)
{
    return v.text(0) + u' ' + v.text(1);
}

// Takes a function that picks a property, not the property's value. The school is looked up when
// the source runs, so a static table built under one school doesn't hold on to that school's
// address.
Source school(QString (*property)(const TSkole &))
{
    return computed([property] { return property(CurrentSkole()); });
}

// Sidehoved: the page header of a class or team list.
const Table &set1Variables()
{
    // Built at the first call and kept until the program ends, so nothing that depends on the
    // user, the school or the record may be worked out here; it has to go into a source that runs
    // later. The order of the rows matters, because some names occur twice: Sidehoved.Klasselærer1
    // first gets an empty print row and further down an optional row with the joined names. The
    // empty row must stay in front, or it would wipe out the value. Sidehoved.AlleLaerer and
    // Sidehoved.Lærer2 have nothing but empty sources and so print empty.
    static const Table table = [] {
        Table t = {
            row("Sidehoved.Holdbetegnelse", 'T', column("KLASSEBETEGNELSE"), "3A"),
            optional(1, row("Sidehoved.AlternativFagtekst", 'T', column("FAGBESKRIVELSE"),
                            "Alternativ fagtekst")),
            optional(1, row("Sidehoved.Bemærkninger", 'T', column("BEMARKNING"),
                            "Bemærkninger til holdet")),
            row("Sidehoved.Fag.KortBetegnelse", 'T', column("FAG_KORT_BETEGNELSE"), "Da"),
            row("Sidehoved.Fag.LangBetegnelse", 'T', column("FAG_LANG_BETEGNELSE"), "Dansk"),
            row("Sidehoved.Fag.Fagkode", 'N', column("FAGKODE"), "10"),
            arbejdsdatoRow("Sidehoved.Arbejdsdato"),
            printOnly("Sidehoved.Klasselærer", 'T', empty()),
            printOnly("Sidehoved.Klasselærer1", 'T', empty()),
            printOnly("Sidehoved.Lærer2", 'T', empty()),
            printOnly("Sidehoved.AlleLaerer", 'T', empty()),
            row("Sidehoved.Klasselærer", 'T', rule({"LAERERFORNAVN", "LAEREREFTERNAVN"}, joinNames),
                "Anne Holm"),
            row("Sidehoved.KlasselærerTLF.TLFNR1", 'T', column("LARERTLFNR1"), "20 11 22 33"),
            row("Sidehoved.KlasselærerTLF.TLFNR1_TEKST", 'T', column("LARERTLFNR1_TEKST"), "Mobil"),
            row("Sidehoved.KlasselærerTLF.TLFNR2", 'T', column("LARERTLFNR2"), "98 76 54 32"),
            row("Sidehoved.KlasselærerTLF.TLFNR2_TEKST", 'T', column("LARERTLFNR2_TEKST"), "Hjem"),
            row("Sidehoved.KlasselærerTLF.TelefonBeskyttelse", 'N', column("LARERTLFNRBESK"), "0"),
            // A class header without the picture's key (a team's, say) leaves it undefined.
            optional(4, whenUsed(row("Sidehoved.KlasselærerBillede", 'P', picture("UNIC_HASH")))),
            row("Sidehoved.Klasselokale", 'T', column("KLASSELOKALE"), "Lokale 12"),
            optional(
                2, row("Sidehoved.Alle_Laerer", 'T', column("ALLE_LAERER"), "Anne Holm, Bo Juhl")),
            optional(2, row("Sidehoved.AlleLaererNavnTlfEmail", 'T', column("LAERERE_TLF_EMAIL"),
                            "Anne Holm, 20 11 22 33, ah@skole.dk")),
            optional(3, row("Sidehoved.Klasselærer1", 'T',
                            rule({"LAERER1FORNAVN", "LAERER1EFTERNAVN"}, joinNames), "Bo Juhl")),
            row("Sidehoved.Klassetrin", 'N', column("FRA_KLASSETRIN"), "3"),
            row("Sidehoved.Modtageklasse", 'B', column("MODTAGELSESKLASSE"), "1"),
            row("Sidehoved.Lærer2", 'T', empty(), "VARIABEL UNDER UDFASNING"),
        };
        // The letterhead rows carry the same prefix Sidehoved but take their values from the
        // current school and the user, not from the record.
        append(t, pageHeaderLetterhead());
        return t;
    }();
    return table;
}

// Adds the rows of one custodian to a list that is being built. `name` is the first part of the
// name templates use, `prefix` the start of the column name: with "Mor" and "MOR" the row
// Mor.Fornavn reads MORFORNAVN and Mor.Telefon_Hjem reads MORTLF_HJEM. The query behind the list
// has to name its columns by the same pattern. Renaming the first part breaks templates, renaming
// the prefix breaks the link to the data.
void appendCustodian(Table &t, const QString &name, const QString &prefix)
{
    const QString n = name + u'.';
    // The suffix is read as Latin-1, so it must be plain ASCII; that is why the column says
    // FORAELDREMYNDIGHED while the printed name has its æ. The lambda refers to `prefix` and so
    // may be used just inside this call, whereas the strings it returns are independent.
    auto c = [&prefix](const char *suffix) { return prefix + QLatin1String(suffix); };
    // Affects the sample first name and nothing else: "Mor" shows Mette, every other name shows
    // Lars.
    const bool mother = name == QLatin1String("Mor");
    t.push_back(row(n + "Fornavn", 'T', column(c("FORNAVN")), mother ? "Mette" : "Lars"));
    t.push_back(row(n + "Efternavn", 'T', column(c("EFTERNAVN")), "Hansen"));
    t.push_back(row(n + "Adresse1", 'T', column(c("ADRESSE1")), "Fjordvej 12"));
    t.push_back(row(n + "Adresse2", 'T', column(c("ADRESSE2")), ""));
    t.push_back(row(n + "Postnr", 'T', column(c("POSTNR")), "8830"));
    t.push_back(row(n + "Postdistrikt", 'T', column(c("POSTBY")), "Fjordby"));
    t.push_back(row(n + "Emailadresse", 'T', column(c("EMAIL")), "forælder@example.dk"));
    t.push_back(row(n + "Telefon_Hjem", 'T', phoneMark(c("TLF_HJEM")), "98 12 34 56"));
    t.push_back(row(n + "Telefon_Mobil", 'T', phoneMark(c("TLF_MOBIL")), "21 12 34 56"));
    // The sample has the asterisk in front so that the designer sees the width of a marked number.
    t.push_back(row(n + "Telefon_Arbejde", 'T', phoneMark(c("TLF_ARB")), "*87 65 43 21"));
    t.push_back(row(n + "TLFNRBESK", 'B', column(c("TLFNRBESK")), "0"));
    t.push_back(row(n + "TLFNRBESK_LISTER", 'B', column(c("TLFNRBESK_LISTER")), "0"));
    // Telefonnummer1 to 3 have a sample but no column, unlike the three Telefon_ rows above, which
    // name the columns their numbers come from.
    for (int i = 1; i <= 3; ++i)
        t.push_back(designOnly(n + "Telefonnummer" + QString::number(i), 'T', "21 12 34 56"));
    // One text for each numbered phone, in the same order. The loop bound and the array length
    // must be changed together, as the index is i - 1.
    const char *texts[] = {"Tlf.", "Mobil", "Arbejde"};
    for (int i = 1; i <= 3; ++i)
        t.push_back(designOnly(n + "TelefonnummerTekst" + QString::number(i), 'T',
                               QString::fromUtf8(texts[i - 1])));
    t.push_back(row(n + "Gruppe_Tekst", 'T', column(c("GRUPPER_TILKNYT_LANG_TEKST")),
                    "Forældrebestyrelse"));
    t.push_back(row(n + "Forældremyndighed", 'B', column(c("FORAELDREMYNDIGHED")), "1"));
    t.push_back(row(n + "CPRNR", 'T', column(c("CPRNR")), "120584-4038"));
    t.push_back(row(n + "Kundenr", 'T', column(c("KUNDENR")), "10023"));
}

// The same naming pattern as for custodians: "KontaktPerson1" with "KONT1" makes
// KontaktPerson1.Fornavn read KONT1FORNAVN. The row list is shorter, without the numbered phones,
// the two TLFNRBESK flags and Kundenr, and the phones go through `phone` instead of `phoneMark`. A
// row added for custodians therefore doesn't appear for contacts by itself.
void appendContact(Table &t, const QString &name, const QString &prefix)
{
    const QString n = name + u'.';
    auto c = [&prefix](const char *suffix) { return prefix + QLatin1String(suffix); };
    t.push_back(row(n + "Fornavn", 'T', column(c("FORNAVN")), "Sofie"));
    t.push_back(row(n + "Efternavn", 'T', column(c("EFTERNAVN")), "Nielsen"));
    t.push_back(row(n + "Adresse1", 'T', column(c("ADRESSE1")), "Bakkegade 3"));
    t.push_back(row(n + "Adresse2", 'T', column(c("ADRESSE2")), ""));
    t.push_back(row(n + "Postnr", 'T', column(c("POSTNR")), "8830"));
    t.push_back(row(n + "Postdistrikt", 'T', column(c("POSTBY")), "Fjordby"));
    t.push_back(row(n + "Emailadresse", 'T', column(c("EMAIL")), "kontakt@example.dk"));
    t.push_back(row(n + "Telefon_Hjem", 'T', phone(c("TLF_HJEM")), "98 12 34 56"));
    t.push_back(row(n + "Telefon_Mobil", 'T', phone(c("TLF_MOBIL")), "23 45 67 89"));
    t.push_back(row(n + "Telefon_Arbejde", 'T', phone(c("TLF_ARB")), "87 65 43 21"));
    t.push_back(
        row(n + "Gruppe_Tekst", 'T', column(c("GRUPPER_TILKNYT_LANG_TEKST")), "Kontaktperson"));
    t.push_back(row(n + "Forældremyndighed", 'B', column(c("FORAELDREMYNDIGHED")), "0"));
    t.push_back(row(n + "CPRNR", 'T', column(c("CPRNR")), "250888-4020"));
}

// One pupil of a class or team list with class, school, custodians, contacts and doctor.
const Table &set1Fields()
{
    // Put together in stages because the numbered phones come from loops and the custodians and
    // contacts from shared functions. The result is kept for the whole run and serves both the
    // designer and the printing, so a row added here shows up in both unless it is marked as
    // belonging to one of them.
    static const Table table = [] {
        // Elev.Statusdato is declared with type 'E' and given 'D' for printing, as are the two
        // Historik dates further down; the remaining dates use 'D' throughout. Type and value have
        // to fit each other, so change the type letter and the source of a date together.
        Table t = {
            row("Elev.Elevnummer", 'N', column("ELEVNUMMER"), "12"),
            row("Elev.Fornavn", 'T', column("FORNAVN"), "Emma"),
            row("Elev.Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
            row("Elev.CPRNR", 'T', cpr("CPRNR"), "140313-4038"),
            row("Elev.Adresse_Beskyt_Dato", 'D', date("NVNADRBESKHAENSTART"), "20250101"),
            row("Elev.Adresse_Beskyt_Liste", 'B', column("NVNADRBESK_LISTER"), "0"),
            designOnly("Elev.Postmodtager", 'B', "1"),
            printTyped(row("Elev.Statusdato", 'E', date("STATUSHAENSTART"), "20250601"), 'D'),
            row("Elev.Status", 'N', column("STATUS"), "1"),
            row("Elev.Kaldenavn", 'T', column("KALDENAVN"), "Emmy"),
            row("Elev.TelefonNrBeskyttet", 'B', column("TLFNRBESK"), "0"),
            row("Elev.TelefonNrBeskyttetLister", 'B', column("TLFNRBESK_LISTER"), "0"),
            row("Elev.Fødselsdato", 'D', date("FOEDSELSDATO"), "20130314"),
            row("Elev.Skoledistrikt", 'T',
                rule({"SKOLEDISTRIKT", "PERSONKOMKOD"},
                     [](const Values &v) {
                         // Looked up for each evaluation, since the result depends on the current
                         // school as well as on the pupil. The values follow the order of the
                         // keys: 0 is the district text from SKOLEDISTRIKT, 1 the municipality
                         // code from PERSONKOMKOD. The school supplies the other two arguments.
                         const TSkole &s = CurrentSkole();
                         return printvalues::skoledistrikt(v.text(0), s.Forvaltning, v.integer(1),
                                                           s.KommuneId);
                     }),
                "Fjordby Skole"),
            row("Elev.Adresse1", 'T', column("ADRESSE1"), "Fjordvej 12"),
            row("Elev.Adresse2", 'T', column("ADRESSE2"), ""),
            row("Elev.Postnr", 'T', column("POSTNR"), "8830"),
            row("Elev.Postdistrikt", 'T', column("BYNAVN"), "Fjordby"),
            row("Elev.Emailadresse", 'T', column("EMAIL"), "emma@example.dk"),
            row("Elev.Telefon_Hjem", 'T', phoneMark("TLF_HJEM"), "98 12 34 56"),
            row("Elev.Telefon_Mobil", 'T', phoneMark("TLF_MOBIL"), "30 11 22 33"),
            row("Elev.Telefon_Arbejde", 'T', phoneMark("TLF_ARB"), ""),
        };
        // Makes Elev.Telefonnummer1 to Elev.Telefonnummer5 for the designer, all with the same
        // sample. The pupil's numbers in print come from the three Telefon_ rows above.
        for (int i = 1; i <= 5; ++i)
            t.push_back(designOnly("Elev.Telefonnummer" + QString::number(i), 'T', "98 12 34 56"));
        // Sample texts for the five numbers, found by i - 1. They pass through fromUtf8 because
        // the array holds plain char strings.
        const char *texts[] = {"Tlf.", "Mobil", "Tlf.(3)", "Tlf.(4)", "Tlf.(5)"};
        for (int i = 1; i <= 5; ++i)
            t.push_back(designOnly("Elev.TelefonnummerTekst" + QString::number(i), 'T',
                                   QString::fromUtf8(texts[i - 1])));
        // Some columns feed two names here: KLASSETRIN gives Elev.ElevKlassetrin as text and
        // Elev.Klasse.Klassetrin as a number, so a query that drops it affects both. The school
        // block mixes its sources: code and name come from the record, while address, phone and
        // e-mail come from the current school through `school`. Skoleleder and Skolesekretær have
        // samples but print empty.
        append(
            t,
            {
                row("Elev.Sprog", 'T', column("SPROG"), "Dansk"),
                row("Elev.Land", 'T', column("LAND"), "Danmark"),
                row("Elev.Oprindelsesland", 'T', column("OPRINDELSESLAND"), "Danmark"),
                whenUsed(row("Elev.Billede", 'P', picture("UNIC_HASH"))),
                row("Elev.Kommentar", 'T', column("KOMMENTAR"), "Allergi: nødder"),
                row("Elev.Maelketype", 'T', column("MAELKEINFO"), "Sødmælk"),
                row("Elev.Elevtype", 'T', column("ELEVTYPE"), "0=Normal,3=§20.2,7=§20.3"),
                row("Elev.ElevKlassetrin", 'T', column("KLASSETRIN"), "3"),
                row("Elev.Komkode_sep_5", 'T', column("KOMKOD_SEP_5"), "801"),
                row("Elev.SubTypeHenvisningsAarsag", 'T', column("ELEVBETEGNELSE"),
                    "Almindelig elev"),
                row("Elev.SpecialTimer", 'T', twoDecimals("SPECIAL_TIMER"), "2,50"),
                row("Elev.SpecialTimerUdenforNormalUndervisning", 'T',
                    twoDecimals("SPECIAL_TIMER_PLACERING"), "1,00"),
                row("Elev.Betalingskommune", 'T', column("BETALINGS_KOMMUNE"), "Søby Kommune"),
                row("Elev.KommunalForhold", 'T', column("KOMMUNAL_FORHOLD"), "Fjordby Kommune"),
                row("Elev.Notat", 'T', column("NOTAT"), "Har brug for ekstra tid til prøver"),
                row("Elev.UNI_LOGIN", 'T', column("UNI_LOGIN"), "emma1234"),
                row("Elev.UNI_LOGIN_IS_FIXED", 'B', column("UNI_LOGIN_IS_FIXED"), "0"),

                row("Elev.Klasse.Betegnelse", 'T', column("KLASSEBETEGNELSE"), "3A"),
                row("Elev.Klasse.Stamklasse", 'B', column("STAMKLASSE"), "1"),
                row("Elev.Klasse.Klassetrin", 'N', column("KLASSETRIN"), "3"),
                row("Elev.Klasse.Modtageklasse", 'B', column("MODTAGELSESKLASSE"), "0"),
                row("Elev.Klasse.FraKlasseTrin", 'N', column("FRA_KLASSETRIN"), "3"),
                row("Elev.Klasse.TilKlasseTrin", 'N', column("TIL_KLASSETRIN"), "3"),
                row("Elev.Klasse.Klassespor", 'T', column("KLASSESPOR"), "A"),
                row("Elev.Klasse.StandardKlasse", 'B', column("STANDARDKLASSE"), "0"),
                row("Elev.Klasse.Samordnet_indskoling", 'B', column("SAMORDNET_INDSKOLING"), "0"),
                row("Elev.Klasse.Klassetypebetegnelse", 'T', column("KLASSETYPEBETEGNELSE"),
                    "Normalklasse"),
                printTyped(row("Elev.Historik.FraDato", 'E', date("HIST_FRA_DATO"), "20260801"),
                           'D'),
                printTyped(row("Elev.Historik.TilDato", 'E', date("HIST_TIL_DATO"), "20270731"),
                           'D'),
                row("Elev.Fag.KortBetegnelse", 'T', column("FAG_KORT_BETEGNELSE"), "Da"),
                row("Elev.Fag.LangBetegnelse", 'T', column("FAG_LANG_BETEGNELSE"), "Dansk"),
                row("Elev.Fag.Fagkode", 'N', column("FAGKODE"), "10"),

                row("Elev.Klasse.Lærer.Fornavn", 'T', column("LAERERFORNAVN"), "Anne"),
                row("Elev.Klasse.Lærer.Efternavn", 'T', column("LAEREREFTERNAVN"), "Holm"),
                row("Elev.Klasse.Lærer.Email", 'T', column("LAERERMAIL"), "ah@skole.dk"),
                row("Elev.Klasse.Lærer.slettet", 'B',
                    rule({"LARERSLETTET"},
                         [](const Values &v) { return printvalues::notDeletedFlag(v.integer(0)); }),
                    "1"),
                optional(1, printOnly("Elev.Klasse.Lærer1.Fornavn", 'T', column("LAERER1FORNAVN"))),
                optional(
                    1, printOnly("Elev.Klasse.Lærer1.Efternavn", 'T', column("LAERER1EFTERNAVN"))),
                optional(1, printOnly("Elev.Klasse.Lærer1.Email", 'T', column("LAERER1MAIL"))),
                optional(1, printOnly("Elev.Klasse.Lærer1.slettet", 'B',
                                      rule({"LARER1SLETTET"},
                                           [](const Values &v) {
                                               // The same conversion as for
                                               // Elev.Klasse.Lærer.slettet, so a template can test
                                               // both teachers in the same way. Keep the two alike.
                                               return printvalues::notDeletedFlag(v.integer(0));
                                           }))),

                row("Elev.Skole.Skolekode", 'T', column("SKOLEKODE"), "280101"),
                designedAs(row("Elev.Skole.Skolenavn", 'T', column("SKOLENAVN")),
                           [] { return CurrentSkole().Skolenavn; }),
                row("Elev.Skole.Skoleleder", 'T', empty(), "Birthe Holm"),
                row("Elev.Skole.Skolesekretær", 'T', empty(), "Kim Lund"),
                real(row("Elev.Skole.Skoleadresse", 'T',
                         school([](const TSkole &s) { return s.Adresse1; }))),
                real(row("Elev.Skole.Postnr", 'N',
                         school([](const TSkole &s) { return QString::number(s.Postnr); }))),
                real(row("Elev.Skole.Postdistrikt", 'T',
                         school([](const TSkole &s) { return s.Bynavn; }))),
                real(row("Elev.Skole.Telefonnummer", 'T',
                         school([](const TSkole &s) { return s.Tlfnr; }))),
                real(row("Elev.Skole.Faxnummer", 'T',
                         school([](const TSkole &s) { return s.Faxnr; }))),
                real(row("Elev.Skole.Email", 'T', school([](const TSkole &s) { return s.Email; }))),
                row("Elev.Skole.HvdSkolekode", 'T', column("HVDSKOLE_SKOLEKODE"), "280101"),
                row("Elev.Skole.HvdSkolenavn", 'T', column("HVDSKOLE_SKOLENAVN"), "Fjordby Skole"),
            });
        // The prefixes must match the column names of the query: "FAR" leads to FAREMAIL and
        // FARTLF_MOBIL, "KONT2" to KONT2EMAIL and KONT2TLF_MOBIL.
        appendCustodian(t, "Mor", "MOR");
        appendCustodian(t, "Far", "FAR");
        appendContact(t, "KontaktPerson1", "KONT1");
        appendContact(t, "KontaktPerson2", "KONT2");
        // `today` is handed over as a function and not called here, so the sample date isn't fixed
        // to the day the table was first built. The doctor's phone goes through `phone`, without
        // the mark the custodians' numbers can get.
        append(t, {
                      designedAs(row("Befordring.Buskort_Tildelt_Dato", 'D',
                                     plainDate("BUSKORT_TILDELT_DATO")),
                                 today),
                      row("Læge.Betegnelse", 'T', column("LAEGE_BETEGNELSE"), "Lægehuset"),
                      row("Læge.Adresse", 'T', column("LAEGE_ADRESSE"), "Torvet 2"),
                      row("Læge.Postnr", 'T', column("LAEGE_POSTNR"), "8830"),
                      row("Læge.Postdist", 'T', column("LAEGE_POSTBY"), "Fjordby"),
                      row("Læge.Tlfnr", 'T', phone("LAEGE_TELEFON"), "98 11 11 11"),
                      row("Læge.WWW", 'T', column("LAEGE_WWW"), "www.laegehuset.dk"),
                  });
        // A row without a name or type of its own. It stands for a whole group of fields whose
        // names depend on the current school and so can't be listed in a static table. Two actions
        // do the work that a name, a sample and a source do for an ordinary row.
        Row freeChoice;
        // Asks for the column PID but has no function that makes a value from it; the key is there
        // so that printAction finds the person's id as value 0.
        freeChoice.print = {{"PID"}, {}};
        freeChoice.group = 9;
        // The free-choice fields are looked up when the designer opens the set, which lets them
        // follow a change of school.
        freeChoice.designAction = [](report::Engine &LL) {
            GlobalPreferences().DefineFritvalgsfelter(LL);
        };
        // Fetches the person's values just when the template uses one of the fields, which spares
        // the work for each pupil on lists without them. The asterisk covers every name that
        // begins with Fritvalgsfelt. The comparison with 1 matters, because the engine reports
        // errors as negative numbers, and a plain truth test would take these for a yes.
        freeChoice.printAction = [](report::Engine &LL, const Values &v) {
            if (LL.LlPrintIsFieldUsed(QStringLiteral("Fritvalgsfelt*")) == 1)
                GlobalPreferences().SetFritvalgsfelter(LL, v.integer(0));
        };
        t.push_back(freeChoice);
        return t;
    }();
    return table;
}

// One staff member's phones: hidden when secret and not for lists, else marked when secret.
QString staffPhone(const Values &v)
{
    // The three keys of the rule must stand in this order: number, TLFNRBESK, TLFNRBESK_LISTER.
    // With flags 1 and 0 the field is empty, with 1 and 1 the number is printed with its mark, and
    // with 0 the second flag has no influence.
    const int besk = v.integer(1), lister = v.integer(2);
    if (besk == 1 && lister == 0)
        return {};
    return printvalues::secretMark(besk) + printvalues::phoneValue(v.text(0));
}

// Uses the same condition as staffPhone, so that a label such as "Mobil" disappears together with
// its number. If one condition is changed the other must follow, or a label is left standing alone
// or a number loses its label. The keys have the same order, with the text in place of the number.
QString staffPhoneText(const Values &v)
{
    return v.integer(1) == 1 && v.integer(2) == 0 ? QString() : v.text(0);
}

// The staff list needs nothing from the record in its page header; every row reads the current
// school or the user. The persons themselves are fields, one row of the list for each.
const Table &set10Variables()
{
    static const Table table = pageHeaderLetterhead();
    return table;
}

const Table &set10Fields()
{
    // Names shared with set 12 don't always share their source. Here the text of a phone comes
    // from the data beside the number, TLFNR1 with TLFNR1_TEKST, so number 1 may be of any kind.
    // In set 12 number 1 is the home phone.
    static const Table table = {
        row("Person.Fornavn", 'T', column("FORNAVN"), "Anne"),
        row("Person.Efternavn", 'T', column("EFTERNAVN"), "Holm"),
        row("Person.Initialer", 'T', column("INITIALER"), "AH"),
        row("Person.Email", 'T', column("EMAIL"), "anne@example.dk"),
        row("Person.COnavn", 'T', column("CONVN"), ""),
        row("Person.Adresse1", 'T',
            rule({"ADRESSE1", "NVNADRBESK"},
                 [](const Values &v) {
                     // Value 1 is the NVNADRBESK flag. Exactly 1 counts as protected, and the
                     // decision on what to print instead of the address lies with
                     // protectedAddress.
                     return printvalues::protectedAddress(v.text(0), v.integer(1) == 1);
                 }),
            "Skolevej 3"),
        row("Person.Adresse2", 'T', column("ADRESSE2"), ""),
        row("Person.Postnr", 'T', column("POSTNR"), "8830"),
        row("Person.Postdistrikt", 'T', column("BYNAVN"), "Fjordby"),
        row("Person.CPRNR", 'T', cpr("CPRNR"), "010180-1234"),
        row("Person.Telefonnummer1", 'T',
            rule({"TLFNR1", "TLFNRBESK", "TLFNRBESK_LISTER"}, staffPhone), "20 11 22 33"),
        row("Person.Telefonnummer2", 'T',
            rule({"TLFNR2", "TLFNRBESK", "TLFNRBESK_LISTER"}, staffPhone), "98 76 54 32"),
        row("Person.TelefonnummerTekst1", 'T',
            rule({"TLFNR1_TEKST", "TLFNRBESK", "TLFNRBESK_LISTER"}, staffPhoneText), "Mobil"),
        row("Person.TelefonnummerTekst2", 'T',
            rule({"TLFNR2_TEKST", "TLFNRBESK", "TLFNRBESK_LISTER"}, staffPhoneText), "Hjem"),
        row("Person.Adressebeskyttelse", 'B', column("NVNADRBESK"), "0"),
        row("Person.Tlfnrbeskyttelse", 'B', column("TLFNRBESK"), "0"),
        row("Person.Kategori", 'T', column("PERSONALEKATEGORI_TEKST"), "Lærer"),
        row("Person.Personaletekst", 'T', column("KATEGORI"), "Pædagogisk personale"),
        whenUsed(row("Person.Billede", 'P',
                     {{"UNIC_HASH"},
                      [](const Values &v) -> std::optional<QString> {
                          // The test for null has to come before the text is read. A person
                          // without a key thus yields no value at all, instead of a file name made
                          // from an empty key.
                          if (v.isNull(0))
                              return std::nullopt;
                          return PrintPictureFileName(v.text(0));
                      }})),
        row("Lærer.Lærer_Bemærkning", 'T', column("BEMAERKNING"), "Tillidsrepræsentant"),
        row("Lærer.EMailArb", 'T', column("EMAIL_ARB"), "ah@skole.dk"),
    };
    return table;
}

const Table &set12Variables()
{
    // Labels show one person each, so the person's data are variables here, and the set has no
    // fields. Letterhead and person share one table, with the letterhead first.
    static const Table table = [] {
        Table t = pageHeaderLetterhead();
        // Telefonnummer1 is tied to TLF_HJEM and Telefonnummer2 to TLF_MOBIL, and their texts are
        // the fixed words "Hjem" and "Mobil". Swapping the columns without the texts would label
        // the numbers wrongly. The three Telefon_ names at the end are for the designer and have
        // no column.
        append(t, {
                      row("Person.Fornavn", 'T', column("FORNAVN"), "Anne"),
                      row("Person.Efternavn", 'T', column("EFTERNAVN"), "Holm"),
                      row("Person.Initialer", 'T', column("INITIALER"), "AH"),
                      row("Person.Email", 'T', column("EMAIL"), "anne@example.dk"),
                      row("Person.COnavn", 'T', column("CONVN"), ""),
                      row("Person.Adresse1", 'T', column("ADRESSE1"), "Skolevej 3"),
                      row("Person.Adresse2", 'T', column("ADRESSE2"), ""),
                      row("Person.Postnr", 'T', column("POSTNR"), "8830"),
                      row("Person.Postdistrikt", 'T', column("BYNAVN"), "Fjordby"),
                      row("Person.CPRNR", 'T', cpr("CPRNR"), "010180-1234"),
                      row("Person.Telefonnummer1", 'T', phone("TLF_HJEM"), "98 76 54 32"),
                      row("Person.Telefonnummer2", 'T', phone("TLF_MOBIL"), "20 11 22 33"),
                      row("Person.TelefonnummerTekst1", 'T', fixed("Hjem"), "Hjem"),
                      row("Person.TelefonnummerTekst2", 'T', fixed("Mobil"), "Mobil"),
                      row("Person.Adressebeskyttelse", 'B', column("NVNADRBESKHAENSTART"), "0"),
                      row("Person.Tlfnrbeskyttelse", 'B', column("TLFNRBESK"), "0"),
                      row("Person.Bemaerkning", 'T', column("BEMAERKNING"), "Tillidsrepræsentant"),
                      designOnly("Person.Telefon_Hjem", 'T', "98 76 54 32"),
                      designOnly("Person.Telefon_Mobil", 'T', "20 11 22 33"),
                      designOnly("Person.Telefon_Arbejde", 'T', "87 65 43 21"),
                  });
        return t;
    }();
    return table;
}

// Skole.Navn also exists in schoolLetterhead, but here it is read from the record, as are the
// address and the school year. The printout therefore shows the school the query delivers, which
// need not be the current one.
const Table &set15Variables()
{
    static const Table table = {
        row("Skole.Navn", 'T', column("SKOLENAVN"), "Fjordby Skole"),
        row("Skole.Adresse1", 'T', column("ADRESSE1"), "Skolevej 1"),
        row("Skole.Postnummer", 'T', column("POSTNR"), "8830"),
        row("Skole.By", 'T', column("BYNAVN"), "Fjordby"),
        row("Skole.Skoleår", 'T', column("SKOLEAR"), "2026"),
        row("SFO.Navn", 'T', column("BESKRIVELSE"), "SFO Fjordby"),
        row("SFO.Modul.Navn", 'T', column("MODULBESKRIVELSE"), "Morgen og eftermiddag"),
    };
    return table;
}

// Written as the columns of the SFO query begin. set15Fields derives the printed names from the
// same words, so an entry changed here changes both a column and a template name.
const QStringList weekdays = {"MANDAG", "TIRSDAG", "ONSDAG", "TORSDAG", "FREDAG"};

const Table &set15Fields()
{
    // Gives 41 rows: 8 for the module and the pupil, 20 times of day (five days with four each), 3
    // for the period and the free place, and 10 for the parents.
    static const Table table = [] {
        Table t = {
            row("Modul.Navn", 'T', column("MODULBESKRIVELSE"), "Morgen og eftermiddag"),
            row("Elev.Fornavn", 'T', column("FORNAVN"), "Emma"),
            row("Elev.Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
            row("Elev.Klasse", 'T', column("BETEGNELSE"), "0.A"),
            row("Elev.Cpr", 'T', column("CPRNR"), "1403134038"),
            row("Elev.Telefon_Hjem", 'T', phone("TLF_HJEM"), "98 12 34 56"),
            row("Elev.Telefon_Mobil", 'T', phone("TLF_MOBIL"), "21 12 34 56"),
            row("Elev.Telefon_Arbejde", 'T', phone("TLF_ARB"), ""),
        };
        // Times as fractions of a day: 0.29166666667 × 24 is 7:00, 0.33333333333 is 8:00, 0.5 is
        // 12:00 and 0.6875 is 16:30. They stand in the order in which the loops below ask for
        // them: morning from and to, then afternoon from and to.
        const QStringList samples = {"0.29166666667", "0.33333333333", "0.5", "0.6875"};
        for (const QString &day : weekdays) {
            // Turns the column spelling into the printed one: "MANDAG" becomes "M" plus "andag".
            const QString dayName = day.left(1) + day.mid(1).toLower();
            // Starts again at 0 for each day and reaches 3 at the last of the four times. A
            // further part of the day would need two more samples, or the index would run past the
            // list.
            int s = 0;
            // Each pair holds the printed word and its piece of the column name. MANDAG with
            // "Morgen"/"M" and "Fra"/"FRA" makes Mødetid.Mandag.Morgen.Fra, read from
            // MANDAG_M_FRA; the last one for that day is Mødetid.Mandag.Eftermiddag.Til from
            // MANDAG_E_TIL.
            for (auto [part, letter] : {std::pair{"Morgen", "M"}, std::pair{"Eftermiddag", "E"}})
                for (auto [end, suffix] : {std::pair{"Fra", "FRA"}, std::pair{"Til", "TIL"}})
                    t.push_back(row(QStringLiteral("Mødetid.%1.%2.%3").arg(dayName, part, end), 'J',
                                    rule({QStringLiteral("%1_%2_%3").arg(day, letter, suffix)},
                                         [](const Values &v) {
                                             // The column holds a time, while the field has the
                                             // numeric type 'J' and carries a fraction of a day
                                             // like the samples, so a template can calculate with
                                             // it.
                                             return printvalues::dayFractionValue(v[0].asTime());
                                         }),
                                    samples[s++]));
        }
        append(t, {
                      row("Mødetid.Startdato", 'D', date("FRA_DATO"), "20260801"),
                      row("Mødetid.Slutdato", 'D', date("TIL_DATO"), "20270731"),
                      row("Mødetid.Friplads", 'B', column("FRIPLADS"), "0"),
                  });
        // Names such as Forældre.Mor.Telefon_Hjem exist for the designer and have no column behind
        // them. The beginning of the suffix picks the sample: a phone number for those starting
        // with "Telefon", "Hansen" for the first and last name.
        for (const char *parent : {"Mor", "Far"})
            for (const char *suffix :
                 {"Fornavn", "Efternavn", "Telefon_Hjem", "Telefon_Mobil", "Telefon_Arbejde"})
                t.push_back(designOnly(QStringLiteral("Forældre.%1.%2").arg(parent, suffix), 'T',
                                       QString::fromUtf8(suffix).startsWith("Telefon")
                                           ? QStringLiteral("98 12 34 56")
                                           : QStringLiteral("Hansen")));
        return t;
    }();
    return table;
}

const Table &set19Variables()
{
    // The group's name comes from the record, the rest of the page header from the current school
    // and the user.
    static const Table table = [] {
        Table t = {row("Sidehoved.Gruppenavn", 'T', column("GRUPPENAVN"), "Kontaktforældre")};
        append(t, pageHeaderLetterhead());
        return t;
    }();
    return table;
}

const Table &set19Fields()
{
    // This table also leaves the file through groupListPersonFields, so a row changed here may
    // change other printouts than the group list. Some sources differ from the pupil's fields in
    // set 1: the number is read from ELEVNR instead of ELEVNUMMER, and Statusdato keeps its type
    // 'E' in print. Person.Klasse has a sample but prints empty.
    static const Table table = [] {
        Table t = {
            row("Person.Elevnummer", 'T', column("ELEVNR"), "12"),
            row("Person.Fornavn", 'T', column("FORNAVN"), "Mette"),
            row("Person.Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
            row("Person.CPRNR", 'T', cpr("CPRNR"), "120584-4038"),
            row("Person.Adresse_Beskyt_Dato", 'D', date("NVNADRBESKHAENSTART"), "20250101"),
            row("Person.Adresse_Beskyt_Liste", 'B', column("NVNADRBESK_LISTER"), "0"),
            designOnly("Person.Postmodtager", 'B', "1"),
            row("Person.Statusdato", 'E', date("STATUSHAENSTART"), "20250601"),
            row("Person.Status", 'N', column("STATUS"), "1"),
            row("Person.Kaldenavn", 'T', column("KALDENAVN"), ""),
            row("Person.TelefonNrBeskyttet", 'B', column("TLFNRBESK"), "0"),
            row("Person.TelefonNrBeskyttetLister", 'B', column("TLFNRBESK_LISTER"), "0"),
            row("Person.Klasse", 'T', empty(), "3A"),
            row("Person.Fødselsdato", 'D', date("FOEDSELSDATO"), "19840512"),
            row("Person.Adresse1", 'T', column("ADRESSE1"), "Fjordvej 12"),
            row("Person.Adresse2", 'T', column("ADRESSE2"), ""),
            row("Person.Postnr", 'T', column("POSTNR"), "8830"),
            row("Person.Postdistrikt", 'T', column("BYNAVN"), "Fjordby"),
            row("Person.Emailadresse", 'T', column("EMAIL"), "mette@example.dk"),
            row("Person.Telefon_Hjem", 'T', phone("TLF_HJEM"), "98 12 34 56"),
            row("Person.Telefon_Mobil", 'T', phone("TLF_MOBIL"), "21 12 34 56"),
            row("Person.Telefon_Arbejde", 'T', phone("TLF_ARB"), ""),
        };
        // As in the pupil's table, the five numbered phones are samples without a column; in print
        // the numbers are in the Telefon_ rows.
        for (int i = 1; i <= 5; ++i)
            t.push_back(
                designOnly("Person.Telefonnummer" + QString::number(i), 'T', "98 12 34 56"));
        // Five entries for the five passes of the loop below, read at i - 1.
        const char *texts[] = {"Tlf.", "Mobil", "Tlf.(3)", "Tlf.(4)", "Tlf.(5)"};
        for (int i = 1; i <= 5; ++i)
            t.push_back(designOnly("Person.TelefonnummerTekst" + QString::number(i), 'T',
                                   QString::fromUtf8(texts[i - 1])));
        // Person.Børn prints empty; its sample has two lines, so that the designer leaves room for
        // more than one child. The school's code and name come from the record, but address,
        // phone, fax and e-mail from the current school, so the two halves can belong to different
        // schools when the person's school is another.
        append(t, {
                      row("Person.Sprog", 'T', column("SPROG"), "Dansk"),
                      row("Person.Land", 'T', column("LAND"), "Danmark"),
                      row("Person.Oprindelsesland", 'T', column("OPRINDELSESLAND"), "Danmark"),
                      row("Person.Tilknytning", 'T', column("TILKNYTNING"), "Formand"),
                      row("Person.Kommentar", 'T', column("KOMMENTAR"), ""),
                      row("Person.Børn", 'T', empty(), "Emma Hansen 7.B\r\nOliver Hansen 3.A"),
                      row("Person.Skole.Skolekode", 'T', column("SKOLEKODE"), "280101"),
                      row("Person.Skole.Skolenavn", 'T', column("SKOLENAVN"), "Fjordby Skole"),
                      row("Person.Skole.Skoleleder", 'T', empty(), "Birthe Holm"),
                      row("Person.Skole.Skolesekretær", 'T', empty(), "Kim Lund"),
                      real(row("Person.Skole.Skoleadresse", 'T',
                               school([](const TSkole &s) { return s.Adresse1; }))),
                      real(row("Person.Skole.Postnr", 'N',
                               school([](const TSkole &s) { return QString::number(s.Postnr); }))),
                      real(row("Person.Skole.Postdistrikt", 'T',
                               school([](const TSkole &s) { return s.Bynavn; }))),
                      real(row("Person.Skole.Telefonnummer", 'T',
                               school([](const TSkole &s) { return s.Tlfnr; }))),
                      real(row("Person.Skole.Faxnummer", 'T',
                               school([](const TSkole &s) { return s.Faxnr; }))),
                      // An e-mail address: text, whatever older templates were told.
                      real(row("Person.Skole.Email", 'T',
                               school([](const TSkole &s) { return s.Email; }))),
                  });
        return t;
    }();
    return table;
}

} // namespace

// Gives out the static table itself and not a copy. The reference remains valid for the rest of
// the run, and the first call builds the table if set 19 hasn't been used yet.
const Table &printvars::groupListPersonFields()
{
    return set19Fields();
}

// Fills the catalogue with five sets. The lambdas capture nothing and the tables are built when an
// operation first asks for them, so registering is cheap and needs neither a signed-in user nor a
// school. The number of a set is written both in its definePrint calls and in Catalogue.Add, and
// the two must agree.
void RegisterListSets(TVariableSetCatalogue &Catalogue)
{
    {
        TVariableSetOperations set;
        // LlDefineVariableStart empties the engine's list of variables, so it has to come before
        // the definitions; after them it would throw them away.
        set.DefineVariables = [](report::Engine &LL) {
            LL.LlDefineVariableStart();
            defineDesign(LL, Kind::Variable, set1Variables());
        };
        // Starts the list afresh for printing too, so a name this record doesn't define isn't
        // carried over with its design sample.
        set.SetVariables = [](report::Engine &LL, const Record &record) {
            LL.LlDefineVariableStart();
            definePrint(LL, Kind::Variable, set1Variables(), 1, record);
        };
        // Fields have a list of their own in the engine, with its own start call; the variables
        // defined before remain.
        set.DefineFields = [](report::Engine &LL) {
            LL.LlDefineFieldStart();
            defineDesign(LL, Kind::Field, set1Fields());
        };
        // Runs for each pupil of the list, with the same table as the design but with values from
        // the record.
        set.SetFields = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Field, set1Fields(), 1, record);
        };
        // The set is moved into the catalogue and mustn't be used afterwards; the block ends here,
        // and the next one has its own.
        Catalogue.Add(1, std::move(set));
    }
    {
        // Set 10 doesn't restart either list, so its names are added to those already defined.
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, set10Variables());
        };
        set.SetVariables = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Variable, set10Variables(), 10, record);
        };
        set.DefineFields = [](report::Engine &LL) { defineDesign(LL, Kind::Field, set10Fields()); };
        set.SetFields = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Field, set10Fields(), 10, record);
        };
        Catalogue.Add(10, std::move(set));
    }
    {
        // Leaves the field operations empty, as everything on a label is a variable. SetVariables
        // is thus what brings in the next person.
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, set12Variables());
        };
        set.SetVariables = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Variable, set12Variables(), 12, record);
        };
        Catalogue.Add(12, std::move(set));
    }
    {
        // Variables describe the school, the SFO and the module, fields the single pupil. Both
        // read columns of the record, so each call needs a record that has the columns of its
        // table.
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, set15Variables());
        };
        set.SetVariables = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Variable, set15Variables(), 15, record);
        };
        set.DefineFields = [](report::Engine &LL) { defineDesign(LL, Kind::Field, set15Fields()); };
        set.SetFields = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Field, set15Fields(), 15, record);
        };
        Catalogue.Add(15, std::move(set));
    }
    {
        // For the group list the person rows are fields, and the group's name and the letterhead
        // are variables.
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            LL.LlDefineVariableStart();
            defineDesign(LL, Kind::Variable, set19Variables());
        };
        set.SetVariables = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Variable, set19Variables(), 19, record);
        };
        set.DefineFields = [](report::Engine &LL) {
            LL.LlDefineFieldStart();
            defineDesign(LL, Kind::Field, set19Fields());
        };
        // Empties the field list before each person, so a field that isn't defined for this one
        // can't keep the value of the person before.
        set.SetFields = [](report::Engine &LL, const Record &record) {
            LL.LlDefineFieldStart();
            definePrint(LL, Kind::Field, set19Fields(), 19, record);
        };
        Catalogue.Add(19, std::move(set));
    }
}
