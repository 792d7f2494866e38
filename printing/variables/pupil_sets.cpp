// The sets that describe one pupil in depth: the master card (2) with its detail rows (3 to 7),
// moving pupils (11), the siblings list (52, 55) and the waiting list (64, 65, 69).

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/engine/engine.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/letterheads.h"
#include "printing/variables/variable_set.h"

namespace {

using namespace printvars;

// The mark of a secret number before the formatted phone: column 0 the number, 1 TLFNRBESK.
QString markedPhone(const Values &v)
{
    // The mark is put on after formatting, so the phone formatter sees the bare number. Only
    // TLFNRBESK 1 gives a mark.
    return printvalues::secretMark(v.integer(1)) + printvalues::phoneValue(v.text(0));
}

// Needs the address as column 0 and the start date of the protection as column 1, in that order.
// Only the presence of the date counts: it is not compared with today, so a date still to come
// also puts "*" before the address.
QString protectedAddressOf(const Values &v)
{
    return printvalues::protectedAddress(v.text(0), !v.isNull(1));
}

// Needs the status number as column 0. The pupil's and the contact person's status texts both go
// through here, so they read alike.
QString statusOf(const Values &v)
{
    return printvalues::statusTekst(v.integer(0));
}

// Runs a sample time through the same conversion as a printed one, so that the design shows a
// Julian day number as the print does: 14:30 becomes about 2415019.604.
QString sample(const QTime &time)
{
    return printvalues::julianTimeValue(time);
}

// The pupil's facts beside the master card's record, read on the read transaction. The SFO part
// is the pupil's care at a module of the current school's own SFOs.
const QString masterCardSql = QStringLiteral(
    "SELECT FIRST 1 P.KON, P.KOMMENTAR, P.TILFLYTDTO AS TILFLYTNINGSDATO, "
    "P.SKOLEKOD AS SKOLEDISTRIKT, P.DIABETES, P.LAST_UPDATE, L.BETEGNELSE AS LAEGEBETEGNELSE, "
    "L.ADRESSE AS LAEGEADRESSE, L.POSTNR AS LAEGEPOSTNR, L.POSTDIST AS LAEGEPOSTDIST, "
    "L.TELEFON AS LAEGETELEFON, L.WWW AS LAEGEWWW, K1.NAVN AS FRAFLYTNINGSKOMMUNE, "
    "K3.NAVN AS BOPAELSKOMMUNE, EO.BEFORDRING_HS_KM, EO.BEFORDRING_HS_RUTENR, "
    "EO.BEFORDRING_HS_ZONER, EO.BEFORDRING_FARLIGSKOLEVEJ, EO.BEFORDRING_HS_KODE, "
    "EO.BEFORDRING_SI_KM, EO.BEFORDRING_SI_RUTENR, EO.BEFORDRING_SI_ZONER, "
    "EO.BEFORDRING_SI_KODE, EO.TRANSPORTTILLADELSE, EO.FOTOTILLADELSE, SO.*, "
    "(SELECT FIRST 1 K.NAVN FROM BETALINGS_KOMMUNER BK INNER JOIN TKOMMUNE K "
    "ON K.ID = BK.BETALINGS_KOMMUNE_ID WHERE BK.ELEV_ID = P.ID AND BK.TIL_DATO IS NULL "
    "ORDER BY BK.FRA_DATO DESC) AS BETALINGSKOMMUNE "
    "FROM TPERSON P "
    "LEFT JOIN TLAEGEINFO L ON L.ID = P.LAEGEID "
    "LEFT JOIN TKOMMUNE K1 ON K1.ID = P.FRAFLYTKOMKOD "
    "LEFT JOIN TKOMMUNE K3 ON K3.ID = P.KOMKOD "
    "LEFT JOIN (SELECT S.*, SFO.INSTITUTIONSKODE, SFO.BESKRIVELSE AS INSTITUTIONSNAVN, "
    "SM.BESKRIVELSE AS MODULNAVN, SM.MODULKODE FROM TSFOOPLYSNINGER S "
    "INNER JOIN TSFOMODUL SM ON SM.ID = S.MODULID "
    "INNER JOIN TSFO SFO ON SFO.ID = SM.SFOID AND SFO.SKOLE_ID = :SKOLE_ID) SO "
    "ON SO.ELEVID = P.ID "
    "LEFT JOIN TELEVOPLYSNINGER EO ON EO.ELEVID = P.ID "
    "WHERE P.ID = :PID "
    "ORDER BY SO.FRA_DATO DESC");

// The first part of the column names of the SFO times, as in MANDAG_M_FRA; a changed spelling here
// no longer matches the columns.
const QStringList days = {"MANDAG", "TIRSDAG", "ONSDAG", "TORSDAG", "FREDAG"};
// Runs parallel to days: the same index must mean the same weekday, and the two lists must be
// equally long. These short forms become part of the variable names, which layouts refer to.
const QStringList dayNames = {"Man", "Tir", "Ons", "Tor", "Fre"};

// The table is built once, on the first call, and lives until the program ends, so callers may
// keep the reference. Because of that, whatever depends on the user or the school is passed as a
// lambda and not as a value: a value read while the table is built would stay the same after a
// change of school.
const Table &set2Variables()
{
    static const Table table = [] {
        // A name with "q:" is a column of masterCardSql, while one without it belongs to the
        // record of the printout. A new "q:" row therefore also needs its column in that query. A
        // rule sees its columns by position, in the order they are listed, so a changed list must
        // go with changed indexes in the function beside it.
        Table t = {
            arbejdsdatoRow(),
            row("Elev.CPRnr", 'T', cpr("CPRNR"), "140313-4038"),
            row("Elev.Fødselsdato", 'D', date("FOEDSELSDATO"), "20130314"),
            row("Elev.Elevnummer", 'N', column("ELEVNUMMER"), "12"),
            row("Elev.Fornavn", 'T', column("FORNAVN"), "Emma"),
            row("Elev.Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
            row("Elev.Kaldenavn", 'T', column("KALDENAVN"), "Emmy"),
            row("Elev.Adresse1", 'T', rule({"ADRESSE1", "NVNADRBESKHAENSTART"}, protectedAddressOf),
                "Fjordvej 12"),
            row("Elev.Adresse2", 'T', column("ADRESSE2"), ""),
            row("Elev.Postnr", 'T', column("POSTNR"), "8830"),
            row("Elev.Postdistrikt", 'T', column("BYNAVN"), "Fjordby"),
            row("Elev.Email", 'T', column("EMAIL"), "emma@example.dk"),
            designedAs(row("Elev.AdressebeskyttelseStart", 'D', date("NVNADRBESKHAENSTART")),
                       today),
            row("Elev.AdressebeskyttelseLister", 'B', column("NVNADRBESK_LISTER"), "0"),
            row("Elev.HemmeligtTlfnr", 'B', column("TLFNRBESK"), "0"),
            row("Elev.HemmeligtTlfnrLister", 'B', column("TLFNRBESK_LISTER"), "0"),
            row("Elev.Telefon_Hjem", 'T', rule({"TLF_HJEM", "TLFNRBESK"}, markedPhone),
                "98 12 34 56"),
            row("Elev.Telefon_Mobil", 'T', rule({"TLF_MOBIL", "TLFNRBESK"}, markedPhone),
                "30 11 22 33"),
            row("Elev.Telefon_Arbejde", 'T', rule({"TLF_ARB", "TLFNRBESK"}, markedPhone), ""),
            row("Elev.Statsborgerskab", 'T', column("LAND"), "Danmark"),
            row("Elev.Oprindelsesland", 'T', column("OPRINDELSESLAND"), "Danmark"),
            row("Elev.Modersmål", 'T', column("SPROG"), "Dansk"),
            row("Elev.Statuskode", 'N', column("STATUS"), "1"),
            row("Elev.Statustekst", 'T', rule({"STATUS"}, statusOf), printvalues::statusTekst(1)),
            row("Elev.Klassetrin", 'N', column("ELEVKLASSETRIN"), "7"),

            row("Elev.Dreng", 'B',
                rule({"q:KON"},
                     [](const Values &v) {
                         // Sex 2 is male, as in relationstekst. Both 1 and 0 fall below 2, so a
                         // pupil without a known sex prints as not a boy.
                         return v.integer(0) < 2 ? QStringLiteral("0") : QStringLiteral("1");
                     }),
                "0"),
            row("Elev.Diabetes", 'B', column("q:DIABETES"), "0"),
            row("Elev.Fototilladelse", 'B', column("q:FOTOTILLADELSE"), "1"),
            row("Elev.Tilflytningsdato", 'D', date("q:TILFLYTNINGSDATO"), "20190801"),
            row("Elev.Fraflytningskommune", 'T', column("q:FRAFLYTNINGSKOMMUNE"), "Søby Kommune"),
            row("Elev.Betalingskommune", 'T', column("q:BETALINGSKOMMUNE"), "Fjordby Kommune"),
            row("Elev.Bopælskommune", 'T', column("q:BOPAELSKOMMUNE"), "Fjordby Kommune"),
            row("Elev.Skoledistrikt", 'T', column("q:SKOLEDISTRIKT"), "1"),
            row("Elev.TPR-opdateringsdato", 'D', date("q:LAST_UPDATE"), "20260901"),
            row("Elev.Kommentar", 'T', column("q:KOMMENTAR"), "Allergi: nødder"),
            row("Læge.Betegnelse", 'T', column("q:LAEGEBETEGNELSE"), "Lægehuset Fjordby"),
            row("Læge.Adresse", 'T', column("q:LAEGEADRESSE"), "Torvet 2"),
            row("Læge.Postnr", 'T', column("q:LAEGEPOSTNR"), "8830"),
            row("Læge.Postdist", 'T', column("q:LAEGEPOSTDIST"), "Fjordby"),
            row("Læge.Tlfnr", 'T', phone("q:LAEGETELEFON"), "98 11 11 11"),
            row("Læge.WWW", 'T', column("q:LAEGEWWW"), "www.laegehuset.dk"),

            row("Klasse.Betegnelse", 'T', column("KLASSEBETEGNELSE"), "7.B"),
            row("Klasse.Klassespor", 'T', column("KLASSESPOR"), "B"),
            row("Klasse.Modtageklasse", 'B', column("MODTAGELSESKLASSE"), "0"),
            row("Klasse.Klassetype", 'T', empty(), "Normalklasse"),

            row("Befordring.HJ-SK_Afstand", 'N', shortFixed("q:BEFORDRING_HS_KM"), "2,75"),
            row("Befordring.HJ-SK_Rute", 'T', column("q:BEFORDRING_HS_RUTENR"), "12"),
            row("Befordring.HJ-SK_Zoner", 'T', column("q:BEFORDRING_HS_ZONER"), "2"),
            row("Befordring.HJ-SK_FarligSkolevej", 'B', column("q:BEFORDRING_FARLIGSKOLEVEJ"), "0"),
            row("Befordring.HJ-SK_Befordingstype", 'T',
                rule({"q:BEFORDRING_HS_KODE"},
                     [](const Values &v) { return printvalues::befordringstype(v.integer(0)); }),
                "Skolebus"),
            row("Befordring.SK-INST_Afstand", 'N', shortFixed("q:BEFORDRING_SI_KM"), "1,5"),
            row("Befordring.SK-INST_Rute", 'T', column("q:BEFORDRING_SI_RUTENR"), "4"),
            row("Befordring.SK-INST_Zoner", 'T', column("q:BEFORDRING_SI_ZONER"), "1"),
            row("Befordring.SK-INST_Befordingstype", 'T',
                rule({"q:BEFORDRING_SI_KODE"},
                     [](const Values &v) { return printvalues::befordringstype(v.integer(0)); }),
                "Taxi"),
            row("Befordring.TransportTilladelse", 'B', column("q:TRANSPORTTILLADELSE"), "1"),

            row("Elev.SFO.Startdato", 'D', date("q:FRA_DATO"), "20260801"),
            row("Elev.SFO.Slutdato", 'D', date("q:TIL_DATO"), "20270731"),
            row("Elev.SFO.Institutionsnummer", 'T', column("q:INSTITUTIONSKODE"), "101"),
            row("Elev.SFO.Institutionsnavn", 'T', column("q:INSTITUTIONSNAVN"), "SFO Fjordby"),
            row("Elev.SFO.Modulnavn", 'T', column("q:MODULNAVN"), "Fuldtid"),
            row("Elev.SFO.Modulnummer", 'T', column("q:MODULKODE"), "F1"),
            row("Elev.SFO.Timetal", 'N', shortFixed("q:TIMETAL"), "22,5"),
            row("Elev.SFO.Friplads", 'B', column("q:FRIPLADS"), "0"),
        };
        // In the order the two inner loops ask for them: morning from and to, then afternoon from
        // and to. Another part or end in the loops needs another sample here.
        const QTime samples[] = {QTime(7, 15), QTime(9, 15), QTime(14, 30), QTime(17, 0)};
        // Adds 20 rows: five days, two parts of the day, two ends. The first is
        // "Elev.SFO.Tider.ManMorgenFra", read from q:MANDAG_M_FRA; the last is
        // "Elev.SFO.Tider.FreEftermiddagTil", read from q:FREDAG_E_TIL.
        for (qsizetype d = 0; d < days.size(); ++d) {
            // Starts again for each day, so the index runs from 0 to 3 and stays inside the four
            // samples.
            int s = 0;
            // In each pair the first text goes into the variable name and the second into the
            // column name.
            for (auto [part, letter] : {std::pair{"Morgen", "M"}, std::pair{"Eftermiddag", "E"}})
                for (auto [end, suffix] : {std::pair{"Fra", "FRA"}, std::pair{"Til", "TIL"}})
                    t.push_back(row(
                        QStringLiteral("Elev.SFO.Tider.%1%2%3").arg(dayNames[d], part, end), 'J',
                        rule({QStringLiteral("q:%1_%2_%3").arg(days[d], letter, suffix)},
                             [](const Values &v) {
                                 // The rule names one column, so v[0] is the time of just this
                                 // day, part and end. The lambda needs no capture, because the
                                 // loop's choice is already in the column name. An invalid time
                                 // prints as midnight, 2415019.
                                 return printvalues::julianTimeValue(v[0].asTime());
                             }),
                        sample(samples[s++])));
        }
        // Most of the page header comes from the current user and school and not from the pupil's
        // record, and those rows have no sample text. The school's name is different: it prints
        // the SKOLENAVN column, while the design shows the name of the current school. The
        // HvdSkole rows also read the record, so they follow the pupil's data.
        append(t,
               {
                   row("Søskende", 'T', empty(), "Oliver Hansen 3.A\r\nMaja Hansen 0.A"),
                   row("Elev.Billede", 'P', picture("UNIC_HASH")),
                   designedAs(row("Sidehoved.Skole.Navn", 'T', column("SKOLENAVN")),
                              [] { return CurrentSkole().Skolenavn; }),
                   real(row("Sidehoved.Skole.Skoleår", 'T',
                            computed([] { return Bruger().GetSkoleaarTekst(); }))),
                   real(row("Sidehoved.Skole.Adresse", 'T',
                            computed([] { return CurrentSkole().Adresse1; }))),
                   real(row("Sidehoved.Skole.Postnr", 'T',
                            computed([] { return QString::number(CurrentSkole().Postnr); }))),
                   real(row("Sidehoved.Skole.Postdistrikt", 'T',
                            computed([] { return CurrentSkole().Bynavn; }))),
                   real(row("Sidehoved.Skole.Telefon", 'T',
                            computed([] { return CurrentSkole().Tlfnr; }))),
                   real(row("Sidehoved.Skole.Fax", 'T',
                            computed([] { return CurrentSkole().Faxnr; }))),
                   real(row("Sidehoved.Skole.Email", 'T',
                            computed([] { return CurrentSkole().Email; }))),
                   row("Sidehoved.Skole.Hjemmeside", 'T', empty(), "www.fjordby-skole.dk"),
                   real(row("Sidehoved.Skole.Skolekode", 'T',
                            computed([] { return Bruger().GetAktuelSkoleKode(); }))),
                   real(row("Sidehoved.Skole.Kommunekode", 'T',
                            computed([] { return QString::number(CurrentSkole().KommuneId); }))),
                   row("Sidehoved.Skole.HvdSkolekode", 'T', column("HVDSKOLE_SKOLEKODE"), "280101"),
                   row("Sidehoved.Skole.HvdSkolenavn", 'T', column("HVDSKOLE_SKOLENAVN"),
                       "Fjordby Skole"),
                   real(row("Sidehoved.Attentiontekst", 'T', fixed("Skoletandplejen"))),
                   designOnly("Elev.Tlfnr", 'T', "98 12 34 56"),
                   designOnly("Elev.Mobilnr", 'T', "30 11 22 33"),
               });
        // This row has no name, type or sample: it carries only a pair of actions, because the
        // free choice fields are defined and filled by GlobalPreferences and not listed here.
        Row freeChoice;
        // Asks for the PID column without a function to make text of it; the print action below
        // finds it as column 0.
        freeChoice.print = {{"PID"}, {}};
        freeChoice.designAction = [](report::Engine &LL) {
            GlobalPreferences().DefineFritvalgsfelter(LL);
        };
        freeChoice.printAction = [](report::Engine &LL, const Values &v) {
            // The fields are filled only when the layout uses at least one whose name begins with
            // Fritvalgsfelt, which spares the work for other layouts. The comparison with 1
            // matters: any other result, an error code included, counts as not used.
            if (LL.LlPrintIsFieldUsed(QStringLiteral("Fritvalgsfelt*")) == 1)
                GlobalPreferences().SetFritvalgsfelter(LL, v.integer(0));
        };
        t.push_back(freeChoice);
        return t;
    }();
    return table;
}

// Gives the constant text that tells which kind of detail a printed line is. Sets 3, 4, 5 and 7
// share this one field name with different texts, so a layout can choose its line by it. The texts
// must stay distinct, and a changed one must be changed in the layouts that compare with it.
Row rowType(const char *kind)
{
    return real(row("Lister.Rækketype", 'T', fixed(QString::fromUtf8(kind))));
}

// The fields of one contact person. The columns come from the detail query handed over at print
// time, so none has the "q:" prefix of the master card. Address and phone numbers follow the same
// protection rules as the pupil's. Fraflytningskommune differs from the master card: it prints
// FRAFLYTKOMKOD itself, such as "802", where the master card looks up the municipality's name.
const Table &set3Fields()
{
    static const Table table = {
        rowType("Kontaktperson"),
        row("Kontaktperson.Relationstekst", 'T',
            rule({"FORALDRE", "RELATIONSTYPE", "KON"},
                 [](const Values &v) {
                     // FORALDRE 1 with KON 2 gives "Far"; FORALDRE 0 gives the text of
                     // RELATIONSTYPE whatever the sex is.
                     return printvalues::relationstekst(v.integer(0), v.text(1), v.integer(2));
                 }),
            "Mor"),
        row("Kontaktperson.CPRnr", 'T', cpr("CPRNR"), "120584-4038"),
        row("Kontaktperson.Fødselsdato", 'D', date("FOEDDTO"), "19840512"),
        row("Kontaktperson.Stilling", 'T', column("STILLING"), "Sygeplejerske"),
        row("Kontaktperson.Fornavn", 'T', column("FORNAVN"), "Mette"),
        row("Kontaktperson.Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
        row("Kontaktperson.Adresse1", 'T',
            rule({"ADRESSE1", "NVNADRBESKHAENSTART"}, protectedAddressOf), "Fjordvej 12"),
        row("Kontaktperson.Adresse2", 'T', column("ADRESSE2"), ""),
        row("Kontaktperson.Postnr", 'T', column("POSTNR"), "8830"),
        row("Kontaktperson.Postdistrikt", 'T', column("BYNAVN"), "Fjordby"),
        row("Kontaktperson.Email", 'T', column("EMAIL"), "mette@example.dk"),
        row("Kontaktperson.AdressebeskyttelseStart", 'D', date("NVNADRBESKHAENSTART"), ""),
        row("Kontaktperson.AdressebeskyttelseLister", 'B', column("NVNADRBESK_LISTER"), "0"),
        row("Kontaktperson.HemmeligtTlfnr", 'B', column("TLFNRBESK"), "0"),
        row("Kontaktperson.HemmeligtTlfnrLister", 'B', column("TLFNRBESK_LISTER"), "0"),
        row("Kontaktperson.Mand", 'B',
            rule({"KON"},
                 [](const Values &v) {
                     // Tests for exactly 2, so both 0 and 1 print as not a man.
                     return v.integer(0) == 2 ? QStringLiteral("1") : QStringLiteral("0");
                 }),
            "0"),
        row("Kontaktperson.Telefon_Hjem", 'T', rule({"TLF_HJEM", "TLFNRBESK"}, markedPhone),
            "98 12 34 56"),
        row("Kontaktperson.Telefon_Mobil", 'T', rule({"TLF_MOBIL", "TLFNRBESK"}, markedPhone),
            "21 12 34 56"),
        row("Kontaktperson.Telefon_Arbejde", 'T', rule({"TLF_ARB", "TLFNRBESK"}, markedPhone), ""),
        row("Kontaktperson.Statsborgerskab", 'T', empty(), "Danmark"),
        row("Kontaktperson.Oprindelsesland", 'T', empty(), "Danmark"),
        row("Kontaktperson.Modersmål", 'T', empty(), "Dansk"),
        row("Kontaktperson.Statuskode", 'N', column("STATUS"), "1"),
        row("Kontaktperson.Statustekst", 'T', rule({"STATUS"}, statusOf),
            printvalues::statusTekst(1)),
        row("Kontaktperson.Tilflytningsdato", 'D', date("TILFLYTDTO"), "20190801"),
        row("Kontaktperson.Fraflytningskommune", 'T', column("FRAFLYTKOMKOD"), "802"),
        row("Kontaktperson.TPR-opdateringsdato", 'D', date("LAST_UPDATE"), "20260901"),
        row("Kontaktperson.Bemærkninger", 'T', column("KOMMENTAR"), ""),
        row("Kontaktperson.Forældremyndighed", 'B', column("FORAELDREMYNDIGHED"), "1"),
        row("Kontaktperson.DebitorNr", 'T', column("DEBITOR_NR"), "10023"),
    };
    return table;
}

// The fields of one line of the pupil's school history. Elevtrin has type T here, though the
// master card gives Klassetrin as a number from the same column name, so a layout has to treat the
// two differently. Klasselærer holds the teacher's initials, not the name.
const Table &set4Fields()
{
    static const Table table = {
        rowType("Historik"),
        row("Historik.FraDato", 'D', date("FRA_DATO"), "20250801"),
        row("Historik.TilDato", 'D', date("TIL_DATO"), "20260731"),
        row("Historik.Skolekode", 'T', column("SKOLEKODE"), "280101"),
        row("Historik.Skolenavn", 'T', column("SKOLENAVN"), "Fjordby Skole"),
        row("Historik.Klasse", 'T', column("BETEGNELSE"), "6.B"),
        row("Historik.Klasselærer", 'T', column("INITIALER"), "AH"),
        row("Historik.Elevtrin", 'T', column("ELEVKLASSETRIN"), "6"),
        row("Historik.HvdSkolekode", 'T', column("HVDSKOLE_SKOLEKODE"), "280101"),
        row("Historik.HvdSkolenavn", 'T', column("HVDSKOLE_SKOLENAVN"), "Fjordby Skole"),
        row("Historik.Klassetype", 'T', empty(), "Normalklasse"),
    };
    return table;
}

// The fields of one team enrolment. Holdlærer is put together from two columns with one space
// between them, and the space is there even when a name is empty. The initials are a field of
// their own, so a layout can choose the short form.
const Table &set5Fields()
{
    static const Table table = {
        rowType("Holdtilmeldinger"),
        row("Holdtilmeldinger.FraDato", 'D', date("FRA_DATO"), "20260801"),
        row("Holdtilmeldinger.TilDato", 'D', date("TIL_DATO"), "20270731"),
        row("Holdtilmeldinger.Holdbetegnelse", 'T', column("BETEGNELSE"), "Tysk 7"),
        row("Holdtilmeldinger.Periodetekst", 'T', column("PERIODETEKST"), "Hele året"),
        row("Holdtilmeldinger.Fagkode", 'T', column("FAGKODE"), "TY"),
        row("Holdtilmeldinger.FagtekstKort", 'T', column("KORT_BETEGNELSE"), "ty"),
        row("Holdtilmeldinger.FagtekstLang", 'T', column("LANG_BETEGNELSE"), "Tysk"),
        row("Holdtilmeldinger.Holdlærer", 'T',
            rule({"FORNAVN", "EFTERNAVN"},
                 [](const Values &v) { return v.text(0) + u' ' + v.text(1); }),
            "Camilla Krogh"),
        row("Holdtilmeldinger.HoldlærerInitialer", 'T', column("INITIALER"), "CK"),
    };
    return table;
}

const Table &set6Fields()
{
    static const Table table = {
        row("Tiltag.Tiltag", 'T', column("TILTAG_TYPE_TEKST"), "Støtteundervisning"),
        row("Tiltag.FraDato", 'D', plainDate("FRA_DATO"), "20260801"),
        row("Tiltag.TilDato", 'D', plainDate("TIL_DATO"), "20270731"),
        row("Tiltag.Henvisningsårsag", 'T', column("HENVISNINGS_AARSAG"), "Læsning"),
        row("Tiltag.Notat", 'T', column("NOTAT"), "To timer om ugen"),
    };
    return table;
}

// The fields of one former address. The query must name the address columns ADRESSE_1 and
// ADRESSE_2, with an underscore that the other sets don't have. The address is printed as stored,
// without the "*" of a protected one.
const Table &set7Fields()
{
    static const Table table = {
        rowType("AdresseHistorik"),
        row("AdresseHistorik.FraDato", 'D', date("FRA_DATO"), "20190801"),
        row("AdresseHistorik.TilDato", 'D', date("TIL_DATO"), "20250731"),
        row("AdresseHistorik.Adresse1", 'T', column("ADRESSE_1"), "Fjordvej 12"),
        row("AdresseHistorik.Adresse2", 'T', column("ADRESSE_2"), ""),
        row("AdresseHistorik.PostNr", 'T', column("POSTNR"), "8830"),
        row("AdresseHistorik.PostBy", 'T', column("BYNAVN"), "Fjordby"),
        row("AdresseHistorik.KommuneNavn", 'T', column("KOMMUNENAVN"), "Fjordby Kommune"),
    };
    return table;
}

// One field, which turns a flag column into a word for the waiting list.
const Table &set69Fields()
{
    static const Table table = {
        row("SøskendePåVenteliste.JaNej", 'T',
            rule({"HAR_SOESKENDE_PAA_VENTELISTE"},
                 [](const Values &v) {
                     // Only 1 gives "Ja"; every other number gives "Nej".
                     return v.integer(0) == 1 ? QStringLiteral("Ja") : QStringLiteral("Nej");
                 }),
            "Ja"),
    };
    return table;
}

// The fields of a moving pupil are closer to the raw data than the master card's: the CPR number
// is printed as stored, without "-", and neither address nor phone numbers get the "*" mark. The
// names also differ in case, "Elev.fornavn" against "Elev.Fornavn", and layouts depend on that
// spelling. Elevnummer is declared as text but given type N for the print.
const Table &set11Fields()
{
    static const Table table = {
        row("Elev.cprnr", 'T', column("CPRNR"), "1403134038"),
        row("Elev.fornavn", 'T', column("FORNAVN"), "Emma"),
        row("Elev.efternavn", 'T', column("EFTERNAVN"), "Hansen"),
        row("Elev.adresse1", 'T', column("ADRESSE1"), "Fjordvej 12"),
        row("Elev.adresse2", 'T', column("ADRESSE2"), ""),
        row("Elev.c/o adresse", 'T', column("CONVN"), ""),
        row("Elev.postnr", 'T', column("POSTNR"), "8830"),
        row("Elev.bynavn", 'T', column("BYNAVN"), "Fjordby"),
        row("Elev.Telefon_Hjem", 'T', phone("TLF_HJEM"), "98 12 34 56"),
        row("Elev.Telefon_Mobil", 'T', phone("TLF_MOBIL"), "30 11 22 33"),
        row("Elev.Telefon_Arbejde", 'T', phone("TLF_ARB"), ""),
        row("Elev.email", 'T', column("EMAIL"), "emma@example.dk"),
        printTyped(row("Elev.Elevnummer", 'T', column("ELEVNUMMER"), "12"), 'N'),
    };
    return table;
}

// Builds the rows that sets 52 and 55 share, so a change here reaches both. Only the prefix
// differs: "Person" gives "Person.Fornavn" and "Familie" gives "Familie.Fornavn". Both read the
// same column names, so both kinds of printout must supply them.
Table familyTable(const QString &prefix)
{
    const QString p = prefix + u'.';
    return {
        row(p + "Fornavn", 'T', column("FORNAVN"), "Oliver"),
        row(p + "Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
        row(p + "CPR", 'T', cpr("CPRNR"), "020617-4021"),
        row(p + "Adresse1", 'T', column("ADRESSE1"), "Fjordvej 12"),
        row(p + "Adresse2", 'T', column("ADRESSE2"), ""),
        row(p + "Postnr", 'T', column("POSTNR"), "8830"),
        row(p + "Bynavn", 'T', column("BYNAVN"), "Fjordby"),
        row(p + "CONavn", 'T', column("CONVN"), ""),
    };
}

const Table &set52Fields()
{
    // familyTable returns its table by value; the static keeps it alive for the reference returned
    // below.
    static const Table table = familyTable("Person");
    return table;
}

const Table &set55Fields()
{
    static const Table table = familyTable("Familie");
    return table;
}

// Serves the design only: the print operation registered for set 64 fills fields and leaves this
// variable alone. The row reads no column, so "1900" is just its sample.
const Table &set64Variables()
{
    static const Table table = {
        row("Sidehoved.Venteliste.Ventelisteskoleaar", 'N', empty(), "1900"),
    };
    return table;
}

// The fields of one waiting list entry. The note is read from the column SORTERING1, so the data
// of the printout must carry it under that name. The two dates show the current day in the design
// and have no fixed sample that could grow old.
const Table &set64Fields()
{
    static const Table table = {
        row("Venteliste.Notat", 'T', column("SORTERING1"), "Bor i distriktet"),
        row("Venteliste.StartTrin", 'N', column("START_TRIN"), "0"),
        designedAs(row("Venteliste.StartDato", 'D', plainDate("START_DATO")), today),
        designedAs(row("Venteliste.IndskrivDato", 'D', plainDate("OPTAGET_DATO")), today),
        row("Venteliste.Søskende", 'T', column("SOSKENDE"), "Ja"),
        row("Venteliste.Trin", 'N', column("TRIN"), "0"),
        row("Venteliste.ErOptaget", 'B', column("MARKERET_OPTAGET"), "1"),
    };
    return table;
}

// Gives the designer the names, types and samples of the waiting list letter. Every row but
// Skole.Kode is bound to no column, and set 65 is registered without print operations, so a new
// row here changes only what the design offers.
const Table &set65Variables()
{
    static const Table table = {
        row("ElevStamdata.Fornavn", 'T', empty(), "Noah"),
        row("ElevStamdata.Efternavn", 'T', empty(), "Nielsen"),
        row("ElevStamdata.ElevCPR", 'T', empty(), "051120-4089"),
        row("ElevStamdata.ElevAdresse1", 'T', empty(), "Bakkegade 3"),
        row("ElevStamdata.ElevAdresse2", 'T', empty(), ""),
        row("ElevStamdata.Bynavn", 'T', empty(), "Fjordby"),
        row("ElevStamdata.Postnr", 'T', empty(), "8830"),
        row("ElevStamdata.Tlf_hjemme", 'T', empty(), "98 12 34 56"),
        row("ElevStamdata.KommuneNavn", 'T', empty(), "Fjordby Kommune"),
        row("ElevStamdata.Tlf_mobil", 'T', empty(), "23 45 67 89"),
        row("ElevStamdata.Email", 'T', empty(), "sofie.nielsen@example.dk"),
        row("ElevStamdata.Sprog", 'T', empty(), "Dansk"),
        designedAs(row("Venteliste.Startdato", 'D', empty()), today),
        designedAs(row("Venteliste.OptagetDato", 'D', empty()), today),
        row("Venteliste.StartTrin", 'T', empty(), "0"),
        row("Venteliste.Status", 'T', empty(), "Optaget"),
        row("Venteliste.Notat", 'T', empty(), "Bor i distriktet"),
        row("Søskende", 'T', empty(), "Freja Nielsen 7.B"),
        real(row("Skole.Kode", 'T', computed([] { return Bruger().GetAktuelSkoleKode(); }))),
    };
    return table;
}

// Also for the design only, but as a field and not a variable, which is why it has a table of its
// own.
const Table &set65Fields()
{
    static const Table table = {
        row("Kommentar", 'T', empty(), "Forældrene ønsker samme klasse som naboens barn"),
    };
    return table;
}

// Prints the master card from two sources: the record of the printout, and a single row of further
// facts that is looked up by the pupil's PID. The query runs once for each call, so once for each
// master card.
void setMasterCard(report::Engine &LL, const Record &record)
{
    const int pid = record.indexOf(QStringLiteral("PID"));
    // Without a PID there is nothing to look up, and a negative index must not reach record.value
    // below. The exception stops the printout before any variable is defined.
    if (pid < 0)
        throw EPrintVariableError(
            QStringLiteral("Udskriften kan ikke laves: variabelsæt 2 skal bruge feltet PID, som "
                           "udskriftens data ikke har."));
    // The joins to doctor, municipalities, SFO and transport are left joins, so a pupil without
    // them still gives a row, with NULL in those columns. Several SFO placements would give
    // several rows; the order by start date, newest first, together with FIRST 1 leaves the
    // latest.
    db::Query query(DM().pFIBDatabase, DM().pFIBTransactionRead, masterCardSql);
    // Limits the SFO part to the current school. The test sits inside the joined subquery, so a
    // pupil with care only at another school keeps the row and just loses the SFO facts.
    query.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    query.setParam(QStringLiteral("PID"), record.value(pid).asInteger());
    query.execQuery();
    const QueryRecord facts(query);
    // The second record answers the "q:" names. It is a local passed by pointer, so nothing may
    // hold on to it after this call.
    definePrint(LL, Kind::Variable, set2Variables(), 2, record, &facts);
}

// The sets with design fields and print detail rows from a query.
void addDetailSet(TVariableSetCatalogue &Catalogue, int Set, const Table &(*table)())
{
    // A detail set has only field operations: one that offers the samples in the design and one
    // that prints a row of the query.
    TVariableSetOperations set;
    // Captures the function and not its table, so the table is built when it is first needed and
    // not at registration.
    set.DefineFields = [table](report::Engine &LL) { defineDesign(LL, Kind::Field, table()); };
    set.SetDetailFields = [table, Set](report::Engine &LL, const db::Query &Query) {
        // Each call prints the row the query stands on; moving on to the next row is left to the
        // caller.
        definePrint(LL, Kind::Field, table(), Set, QueryRecord(Query));
    };
    // The operations are moved into the catalogue, so set must not be used after this.
    Catalogue.Add(Set, std::move(set));
}

// For sets whose fields are printed from the printout's own record and not from a detail query.
// The table of variables is optional and, when given, serves the design only, since no print
// operation for variables is set here.
void addFieldSet(TVariableSetCatalogue &Catalogue, int Set, const Table &(*table)(),
                 const Table &(*variables)() = nullptr)
{
    TVariableSetOperations set;
    set.DefineFields = [table](report::Engine &LL) { defineDesign(LL, Kind::Field, table()); };
    // The lambda outlives this method, so the table function and the set number are captured by
    // value.
    set.SetFields = [table, Set](report::Engine &LL, const Record &record) {
        definePrint(LL, Kind::Field, table(), Set, record);
    };
    // Without a table of variables the operation stays unset, so there is no null function to call
    // later.
    if (variables)
        set.DefineVariables = [variables](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, variables());
        };
    Catalogue.Add(Set, std::move(set));
}

} // namespace

// Enters the sets under the numbers by which printouts ask for them, so a number must stay with
// its table. Sets 2 and 65 are written out because neither helper fits: set 2 prints variables
// with a query of its own, and set 65 has no print operation.
void RegisterPupilSets(TVariableSetCatalogue &Catalogue)
{
    {
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            // Empties the engine's list of variables, so it must run before the rows are defined;
            // after them it would remove them again. Variables that another set has defined
            // earlier go as well, so set 2 has to be the first to define its variables.
            LL.LlDefineVariableStart();
            defineDesign(LL, Kind::Variable, set2Variables());
        };
        set.SetVariables = setMasterCard;
        Catalogue.Add(2, std::move(set));
    }
    // These sets print rows of a query that the caller runs, so their column names must match that
    // query.
    addDetailSet(Catalogue, 3, set3Fields);
    addDetailSet(Catalogue, 4, set4Fields);
    addDetailSet(Catalogue, 5, set5Fields);
    addDetailSet(Catalogue, 6, set6Fields);
    addDetailSet(Catalogue, 7, set7Fields);
    addDetailSet(Catalogue, 69, set69Fields);
    // Sets 11, 52 and 55 pass no table of variables, so they offer fields alone; set 64 also has
    // one.
    addFieldSet(Catalogue, 11, set11Fields);
    addFieldSet(Catalogue, 52, set52Fields);
    addFieldSet(Catalogue, 55, set55Fields);
    addFieldSet(Catalogue, 64, set64Fields, set64Variables);
    {
        // Only the two design operations are set; SetVariables and SetFields stay unset.
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, set65Variables());
        };
        set.DefineFields = [](report::Engine &LL) { defineDesign(LL, Kind::Field, set65Fields()); };
        Catalogue.Add(65, std::move(set));
    }
}
