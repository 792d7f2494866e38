// The sets of the absence printouts (22 to 27, 30 to 32, 38, 41, 70), of the exam enrolment form
// (17), the pupil-wise exam overview (45, 46) and the Greenland grade printouts (43, 44, 66, 67).

#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "printing/engine/engine.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/letterheads.h"
#include "printing/variables/variable_set.h"

namespace {

using namespace printvars;

// Joins the parts without padding: counted("D", 1) gives D1 and counted("M", 3, "_U") gives M3_U.
// The results serve both as names in the layouts and as column names, so a change of format here
// breaks both kinds of lookup.
QString counted(const QString &prefix, int n, const QString &suffix = {})
{
    return prefix + QString::number(n) + suffix;
}

// Reads the column as an integer and formats it as plain digits, so rows of type 'T' as well as
// 'N' can show a number. Index 0 is the first name in the rule's list, here the sole one.
Source wholeNumber(const QString &name)
{
    return rule({name}, [](const Values &v) { return QString::number(v.integer(0)); });
}

// The flag is captured by value because the rule can run after this function has returned. Set 46
// leaves it false and has samples such as 09:00; set 17 passes true and has samples such as
// 09:00:00.
Source clock(const QString &name, bool seconds = false)
{
    return rule({name}, [seconds](const Values &v) {
        return printvalues::clockValue(v[0].asTime(), seconds);
    });
}

// Hands over the raw variant instead of text, so gradeOrBars decides on the column's own value.
// Set 66 uses it; sets 44 and 67 print their grades straight from the column.
Source orBars(const QString &name)
{
    return rule({name}, [](const Values &v) { return printvalues::gradeOrBars(v[0].variant()); });
}

// The school's extended-absence setting, real in design too.
Row fravaersNiveau()
{
    // The setting goes in as a function, so the static tables that contain this row keep the way
    // to ask for it and not one fixed number.
    return real(row("Udskrift.FraværsNiveau", 'N',
                    computed([] { return QString::number(CurrentSkole().UdvidetFravaer); })));
}

// Builds the header variables of the absence pages in a fixed order: letterhead, period, the names
// in middle, the names in numbers, then the extras. Apart from the letterhead and the level, these
// rows are designOnly: they carry a sample and name no column.
Table absenceHeader(const QStringList &middle, const QStringList &numbers, bool elevdage)
{
    Table t = pageHeaderLetterhead();
    t.push_back(designOnly("Sidehoved.Fradato", 'D', "20260801"));
    t.push_back(designOnly("Sidehoved.Tildato", 'D', "20260831"));
    // section(u'.', 1) keeps what follows the first dot, so Sidehoved.Elevnavn gets the sample
    // Elevnavn. A name without a dot would get an empty sample.
    for (const QString &name : middle)
        t.push_back(designOnly(name, 'T', name.section(u'.', 1)));
    for (const QString &name : numbers)
        t.push_back(designOnly(name, 'N', "3"));
    // An empty middle means the statistics header, which does without this date too. Passing a
    // name in middle therefore also brings in this row.
    if (!middle.isEmpty())
        t.push_back(designOnly("Sidehoved.ZOParbejdsdato", 'D', "20261001"));
    t.push_back(fravaersNiveau());
    if (elevdage)
        t.push_back(designOnly("Sidehoved.Elevdage", 'N', "180"));
    return t;
}

// Shared by sets 22, 23 and 24. The table is built on the first call and lives until the program
// ends, so the callbacks can keep using the reference.
const Table &dayPageVariables()
{
    static const Table table = absenceHeader(
        {"Sidehoved.Klassebetegnelse", "Sidehoved.Klasselærer", "Sidehoved.KlasselærerInitialer",
         "Sidehoved.Klasselærer2", "Sidehoved.Klasselærer2Initialer", "Sidehoved.Klasselærer3",
         "Sidehoved.Klasselærer3Initialer"},
        {}, false);
    return table;
}

// Shared by sets 25, 26, 27 and 70. Compared with the day pages it adds the pupil's name and
// address, six sums and Elevdage, and leaves out the teachers' initials.
const Table &pupilPageVariables()
{
    static const Table table =
        absenceHeader({"Sidehoved.Klassebetegnelse", "Sidehoved.Klasselærer",
                       "Sidehoved.Klasselærer2", "Sidehoved.Klasselærer3", "Sidehoved.Elevnavn",
                       "Sidehoved.ElevCPR", "Sidehoved.ElevAdresse1", "Sidehoved.ElevAdresse2",
                       "Sidehoved.Bynavn", "Sidehoved.Postnr"},
                      {"Sidehoved.Sum.U", "Sidehoved.Sum.L", "Sidehoved.Sum.S", "Sidehoved.Sum.Y",
                       "Sidehoved.Sum.B", "Sidehoved.Sum.F"},
                      true);
    return table;
}

// With both lists empty, what remains is the letterhead, the two period dates and the level. Sets
// 30 to 32 use it.
const Table &statisticsVariables()
{
    static const Table table = absenceHeader({}, {}, false);
    return table;
}

const Table &set22Fields()
{
    static const Table table = [] {
        Table t = {designOnly("Elevnavn", 'T', "Emma Hansen"), designOnly("Elevnummer", 'N', "12"),
                   designOnly("CPR", 'T', "140313-4038")};
        // The pairs are interleaved as D1, E1, D2, E2 and so on up to 31, which with the three
        // pupil fields makes 65. The printout has to use these exact names when it supplies the
        // values.
        for (int n = 1; n <= 31; ++n) {
            t.push_back(designOnly(counted("D", n), 'T', "S"));
            t.push_back(designOnly(counted("E", n), 'B', "1"));
        }
        return t;
    }();
    return table;
}

const Table &set23Fields()
{
    static const Table table = [] {
        Table t = {designOnly("Elevnavn", 'T', "Emma Hansen"), designOnly("Elevnummer", 'N', "12"),
                   designOnly("CPR", 'T', "140313-4038")};
        // Eight lessons are offered to the layout, Lektion.1 to Lektion.8; a ninth would have no
        // field in the designer.
        for (int n = 1; n <= 8; ++n)
            t.push_back(designOnly(counted("Lektion.", n), 'T', "U/DAN"));
        return t;
    }();
    return table;
}

// Unlike sets 22 and 23, the pupil is given without Elevnummer. The rest is a grid of six numbers
// by six reasons, 36 fields.
const Table &set24Fields()
{
    static const Table table = [] {
        Table t = {designOnly("Elevnavn", 'T', "Emma Hansen"),
                   designOnly("CPR", 'T', "140313-4038")};
        const char *reasons[] = {"_S", "_U", "_L", "_Y", "_B", "_F"};
        // The suffix comes from reasons[r] and the sample is n * (r + 1). For n = 3 and r = 2 that
        // gives the field M3_L with the sample 9, so neighbouring cells differ in the designer.
        for (int n = 1; n <= 6; ++n)
            for (int r = 0; r < 6; ++r)
                t.push_back(designOnly(counted("M", n, QLatin1String(reasons[r])), 'N',
                                       QString::number(n * (r + 1))));
        return t;
    }();
    return table;
}

// One row per absence entry, with the reason as text. Its variables come from pupilPageVariables,
// which is where the pupil is named.
const Table &set25Fields()
{
    static const Table table = {designOnly("DATO", 'D', "20260915"),
                                designOnly("AARSAG", 'T', "Syg"),
                                designOnly("NOTAT", 'T', "Ringede om morgenen")};
    return table;
}

// Counts by year, month and reason, so there is no DATO here. Set 30 has the same four names but
// reads them from columns.
const Table &set26Fields()
{
    static const Table table = {designOnly("AAR", 'N', "2026"), designOnly("MAANED", 'N', "9"),
                                designOnly("ANTALDAGE", 'N', "2"),
                                designOnly("AARSAG", 'T', "Syg")};
    return table;
}

// As set 25, with the lesson number and subject code added for absence from single lessons.
const Table &set27Fields()
{
    static const Table table = {designOnly("DATO", 'D', "20260915"),
                                designOnly("AARSAG", 'T', "Syg"),
                                designOnly("LEKTIONSNR", 'N', "2"),
                                designOnly("FAGKODE", 'T', "DAN"), designOnly("NOTAT", 'T', "")};
    return table;
}

const Table &set70Fields()
{
    static const Table table = [] {
        Table t = {designOnly("KORT_BETEGNELSE", 'T', "Da")};
        // The suffixes follow the order of the Sidehoved.Sum variables on the same page. Here the
        // sums are of type 'T', whereas the header has them as 'N'.
        for (const char *sum : {"SUM_U", "SUM_L", "SUM_S", "SUM_Y", "SUM_B", "SUM_F"})
            t.push_back(designOnly(QString::fromLatin1(sum), 'T', "2"));
        return t;
    }();
    return table;
}

// Appended to sets 30, 31 and 32. It returns a new table each time, so a set can extend its own
// copy. CPRNR is read as a plain column and has a sample without a hyphen, while set 17 passes it
// through cpr().
Table pupilOfStatistics()
{
    return {
        row("SKOLENAVN", 'T', column("SKOLENAVN"), "Skovbakkeskolen"),
        row("SKOLEKODE", 'T', column("SKOLEKODE"), "751001"),
        row("CPRNR", 'T', column("CPRNR"), "1403134038"),
        row("FORNAVN", 'T', column("FORNAVN"), "Emma"),
        row("EFTERNAVN", 'T', column("EFTERNAVN"), "Hansen"),
        row("BETEGNELSE", 'T', column("BETEGNELSE"), "7B"),
        row("KLASSETRIN", 'N', column("KLASSETRIN"), "7"),
    };
}

// An absence day of a pupil: the start of sets 31 and 32.
Table dayOfStatistics()
{
    // DATO joins type 'E' with date(), as the other 'E' rows in these tables do; 'D' rows use
    // other sources. AARSAG takes its text from the column NAVN, so the query must deliver the
    // reason under that name.
    Table t = {row("DATO", 'E', date("DATO"), "20260915"),
               row("AARSAG", 'T', column("NAVN"), "Syg")};
    append(t, pupilOfStatistics());
    return t;
}

// The four counting fields come first and the pupil follows. As in sets 31 and 32, AARSAG is read
// from NAVN.
const Table &set30Fields()
{
    static const Table table = [] {
        Table t = {row("AAR", 'N', column("AAR"), "2026"),
                   row("MAANED", 'N', column("MAANED"), "9"),
                   row("ANTALDAGE", 'N', column("ANTALDAGE"), "2"),
                   row("AARSAG", 'T', column("NAVN"), "Syg")};
        append(t, pupilOfStatistics());
        return t;
    }();
    return table;
}

const Table &set31Fields()
{
    static const Table table = [] {
        Table t = dayOfStatistics();
        // KOMKODE is read from the column KOMKOD, without the final E. Elevdage has no column, so
        // the record cannot supply it.
        append(t, {row("KOMKODE", 'T', column("KOMKOD"), "751"),
                   row("FRA_DATO", 'E', date("FRA_DATO"), "20260812"),
                   designOnly("Elevdage", 'N', "180")});
        return t;
    }();
    return table;
}

const Table &set32Fields()
{
    static const Table table = [] {
        Table t = dayOfStatistics();
        // Adds the subject to the absence day under three names: code, long and short. ER_HOLD is
        // designOnly and has no column behind it.
        append(t, {row("FAGKODE", 'T', column("FAGKODE"), "DAN"),
                   row("LANG_BETEGNELSE", 'T', column("LANG_BETEGNELSE"), "Dansk"),
                   row("KORT_BETEGNELSE", 'T', column("KORT_BETEGNELSE"), "Da"),
                   row("KOMKODE", 'T', column("KOMKOD"), "751"), designOnly("ER_HOLD", 'B', "0")});
        return t;
    }();
    return table;
}

const Table &set38Fields()
{
    static const Table table = [] {
        Table t = {
            row("Skolenavn", 'T', column("SKOLENAVN"), "Skovbakkeskolen"),
            row("Skolekode", 'N', column("SKOLEKODE"), "751001"),
            row("Klassetrin", 'N', column("KLASSETRIN"), "7"),
            row("Klassespor", 'T', column("KLASSESPOR"), "B"),
            row("Klassebetegnelse", 'T', column("KLASSEBETEGNELSE"), "7B"),
            row("Antal_Elever", 'N', column("ANTAL_ELEVER"), "24"),
        };
        // Field and column differ in case, so the name is built twice: Antal_S reads ANTAL_S. A
        // new reason needs a matching ANTAL_ column in the query.
        for (const char *reason : {"S", "U", "L", "Y", "B", "F"})
            t.push_back(row(QStringLiteral("Antal_") + QLatin1String(reason), 'N',
                            column(QStringLiteral("ANTAL_") + QLatin1String(reason)), "4"));
        return t;
    }();
    return table;
}

// The twelve months first, then the twelve approvals: the columns M1..M12 and G1..G12.
const Table &set41Fields()
{
    static const Table table = [] {
        Table t = {row("Klasse", 'T', column("KLASSE"), "7B"),
                   row("Lærer", 'T', column("KLASSELARER"), "Anne Holm")};
        // The number is what ties a month to its approval: Måned3 reads M3 and Godkendt3 reads G3.
        // Both loops must run over the same range.
        for (int n = 1; n <= 12; ++n)
            t.push_back(row(counted("Måned", n), 'T', wholeNumber(counted("M", n)), "Nej"));
        for (int n = 1; n <= 12; ++n)
            t.push_back(row(counted("Godkendt", n), 'T', wholeNumber(counted("G", n)), "Ja"));
        return t;
    }();
    return table;
}

// Mixes two origins: the pupil comes from the record, while the school year and school name come
// from the current user and school whatever the record holds.
const Table &set17Variables()
{
    static const Table table = [] {
        Table t = {
            row("Fornavn", 'T', column("FORNAVN"), "Emma"),
            row("Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
            row("CPRNR", 'T', cpr("CPRNR"), "140310-4038"),
            row("Klassetrin", 'N', column("KLASSETRIN"), "9"),
            row("KlasseNavn", 'T', column("KLASSENAVN"), "9A"),
            row("Skoleaarbetegnelse", 'T',
                computed([] { return QString::number(Bruger().Skoleaar); }), "2003/04"),
            real(row("Skolenavn", 'T', computed([] { return CurrentSkole().Skolenavn; }))),
        };
        append(t, schoolLetterhead());
        // These four answers have no column, so their samples matter to the designer alone and the
        // record is not asked for them.
        append(t, {
                      designOnly("Computer.DanskSprog", 'B', "False"),
                      designOnly("Computer.Matematik", 'B', "False"),
                      designOnly("Computer.KanBrugeSkolensComputer", 'B', "True"),
                      designOnly("Computer.KanBrugeEgenComputer", 'B', "True"),
                  });
        return t;
    }();
    return table;
}

// Adds nine rows for one kind of exam: enrolment, two room lists, and date, start and end for two
// days. With kind "FS10 skriftlig" and prefix "FS10SKR", the field "Tilmeldt.FS10 skriftlig.dato1"
// reads FS10SKR_DATO1, and its "starttid" reads FS10SKR_DATO1_STARTTID.
void appendExamKind(Table &t, const QString &kind, const QString &prefix, int days)
{
    const QString n = QStringLiteral("Tilmeldt.") + kind + u'.';
    const QString c = prefix + u'_';
    // The sample lies the given number of days after the day the table is built: with 7 days, 1
    // March 2027 gives 20270308. The three kinds pass 7, 8 and 9, so their dates can be told apart
    // in the designer.
    const QString sampleDate = QDate::currentDate().addDays(days).toString("yyyyMMdd");
    // The enrolment column has the prefix last, as in TILMELDT_FSA, so it cannot be built from c
    // like the others.
    t.push_back(row(n + "tilmeldt", 'N', wholeNumber("TILMELDT_" + prefix), "1"));
    t.push_back(row(n + "prøvelokaler", 'T', column(c + "PROVELOKALER"), "Lokale 12"));
    t.push_back(row(n + "forberedelseslokaler", 'T', column(c + "FORBEREDLOKALER"), "Lokale 14"));
    for (int d = 1; d <= 2; ++d) {
        // Kept in lower case for the field name and raised to upper case for the column: dato2
        // becomes DATO2.
        const QString date = counted("dato", d);
        // The printvars:: qualifier is needed because the local string date hides the function of
        // that name. The row's own sample stays empty, since designedAs supplies sampleDate.
        t.push_back(designedAs(row(n + date, 'E', printvars::date(c + date.toUpper()), {}),
                               [sampleDate] { return sampleDate; }));
        t.push_back(row(n + date + " starttid", 'T', clock(c + date.toUpper() + "_STARTTID", true),
                        "09:00:00"));
        t.push_back(row(n + date + " sluttid", 'T', clock(c + date.toUpper() + "_SLUTTID", true),
                        "13:00:00"));
    }
}

// Four fields about the subject and then nine for each of the three exam kinds, 31 in all.
const Table &set17Fields()
{
    static const Table table = [] {
        Table t = {
            row("Fagnavn", 'T', column("FAGBETEGNELSE"), "Dansk"),
            row("Holdnavn", 'T', column("HOLDBETEGNELSE"), "9A Dansk"),
            row("Skriftlig", 'N', wholeNumber("SKRIFTLIG"), "1"),
            row("Tilmeldt.Computerbrug", 'N', wholeNumber("COMPUTERBRUG"), "1"),
        };
        appendExamKind(t, QStringLiteral("FSA"), QStringLiteral("FSA"), 7);
        appendExamKind(t, QStringLiteral("FS10 skriftlig"), QStringLiteral("FS10SKR"), 8);
        appendExamKind(t, QStringLiteral("FS10 mundtlig"), QStringLiteral("FS10MUN"), 9);
        return t;
    }();
    return table;
}

// The pupil of the exam overview, given as variables; the exams themselves are the fields of set
// 46. Two telephone numbers have samples and the third is empty, as is the second address line.
const Table &set45Variables()
{
    static const Table table = {
        row("Elev.CPRnr", 'T', column("CPRNR"), "1403104038"),
        row("Elev.Fødselsdato", 'D', column("FOEDDTO"), "20100314"),
        row("Elev.Fornavn", 'T', column("FORNAVN"), "Emma"),
        row("Elev.Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
        row("Elev.Adresse1", 'T', column("ADRESSE1"), "Fjordvej 12"),
        row("Elev.Adresse2", 'T', column("ADRESSE2"), ""),
        row("Elev.Postnr", 'T', column("POSTNR"), "8830"),
        row("Elev.Bynavn", 'T', column("BYNAVN"), "Fjordby"),
        row("Elev.Email", 'T', column("EMAIL"), "emma@example.dk"),
        row("Elev.Telefon_Hjem", 'T', phone("TLF_HJEM"), "98 12 34 56"),
        row("Elev.Telefon_Mobil", 'T', phone("TLF_MOBIL"), "21 12 34 56"),
        row("Elev.Telefon_Arbejde", 'T', phone("TLF_ARB"), ""),
    };
    return table;
}

const Table &set46Fields()
{
    static const Table table = {
        row("BETEGNELSE", 'T', column("BETEGNELSE"), "Dansk skriftlig"),
        row("DATO", 'D', plainDate("DATO"), "20270504"),
        row("START_KL", 'T', clock("START_KL"), "09:00"),
        row("SLUT_KL", 'T', clock("SLUT_KL"), "13:00"),
        row("PROVETERMIN", 'T', column("PROVETERMIN"), "Maj-juni"),
        row("PROVELOKALER", 'T', column("PROVELOKALER"), "Lokale 12"),
        row("FORBEREDELSESLOKALER", 'T', column("FORBEREDELSESLOKALER"), "Lokale 14"),
        row("DATO2", 'D', plainDate("DATO2"), ""),
        row("START_KL2", 'T', clock("START_KL2"), ""),
        row("SLUT_KL2", 'T', clock("SLUT_KL2"), ""),
        row("COMPUTERBRUG", 'T', column("COMPUTERBRUG"), "1"),
        row("NOTAT", 'T', column("NOTAT"), ""),
        row("PROVEBEKENDTGORELSE", 'T', column("PROVEBEKENDTGORELSE"), "Dansk, skriftlig"),
        row("PROVEART", 'N', column("PROVEART"), "1"),
        row("PROVETYPE", 'T',
            rule({"PROVEART"},
                 [](const Values &v) {
                     // The null test comes first, so an exam without PROVEART prints an empty type
                     // instead of being looked up as a number. The country is asked for inside the
                     // rule, not when the table is built, because the name of a type depends on
                     // it.
                     return v.isNull(0) ? QString()
                                        : printvalues::proveType(CountrySettings().IsGreenland(),
                                                                 v.integer(0));
                 }),
            "[FP9]"),
        row("FAG_KORT_BETEGNELSE", 'T', column("FAG_KORT_BETEGNELSE"), "Da"),
        row("FAG_LANG_BETEGNELSE", 'T', column("FAG_LANG_BETEGNELSE"), "Dansk"),
        row("FAG_FAGKODE", 'T', column("FAG_FAGKODE"), "10"),
    };
    return table;
}

// Several names differ from their columns: PlanlagteTimerIalt reads PL_UVTIMER_IALT and
// ElevensDeltagelseIalt reads ELEVENS_DELTAGELSE. A renamed column has to be followed here, while
// the left-hand names belong to the layouts.
const Table &set43Variables()
{
    static const Table table = {
        row("Lærere", 'T', column("LARERE"), "Anne Holm, Bo Juhl"),
        row("PlanlagteTimerIalt", 'N', column("PL_UVTIMER_IALT"), "900"),
        row("GennemførteTimerIalt", 'N', column("GENNEMF_UVTIMER_IALT"), "880"),
        row("ElevensDeltagelseIalt", 'N', column("ELEVENS_DELTAGELSE"), "860"),
        row("AnmærkningerOmTidsoverholdelse", 'T', column("ANMAERKNINGER"), ""),
        row("Klassebetegnelse", 'T', column("KLASSEBETEGNELSE"), "10A"),
        row("Klassetrin", 'N', column("KLASSETRIN"), "10"),
        row("Tildato", 'D', plainDate("TIL_DATO"), "20270620"),
    };
    return table;
}

const Table &set43Fields()
{
    static const Table table = [] {
        Table t = {row("Fag.Langbetegnelse", 'T', column("FAG_LANG_BETEGNELSE"), "Grønlandsk"),
                   row("Fag.Kortbetegnelse", 'T', column("FAG_KORT_BETEGNELSE"), "Gr")};
        // The number sits in the middle of both names: Vidnesbyrd.2Standpunkt reads
        // VIDNESBYRD_2STP. The comment in the next loop shares the Vidnesbyrd. prefix but reads
        // KOMMENTAR_2STP.
        for (int n = 1; n <= 3; ++n)
            t.push_back(row(counted("Vidnesbyrd.", n, "Standpunkt"), 'T',
                            column(counted("VIDNESBYRD_", n, "STP")), "Godt"));
        for (int n = 1; n <= 3; ++n)
            t.push_back(row(counted("Vidnesbyrd.", n, "Kommentar"), 'T',
                            column(counted("KOMMENTAR_", n, "STP")), ""));
        return t;
    }();
    return table;
}

const Table &set44Variables()
{
    static const Table table = {
        row("Klassebetegnelse", 'T', column("KLASSEBETEGNELSE"), "10A"),
        row("Klassetrin", 'N', column("KLASSETRIN"), "10"),
    };
    return table;
}

// Three grades for each subject and discipline, read as they stand in the columns without
// gradeOrBars.
const Table &set44Fields()
{
    static const Table table = {
        row("Karakter.Fag", 'T', column("FAG_BETEGNELSE"), "Grønlandsk"),
        row("Karakter.Disciplin", 'T', column("DISCIPLIN_BETEGNELSE"), "Mundtlig"),
        row("Karakter.Standpunkt1", 'T', column("KARAKTER_SP1"), "7"),
        row("Karakter.Standpunkt2", 'T', column("KARAKTER_SP2"), "10"),
        row("Karakter.StandpunktS", 'T', column("KARAKTER_SPS"), "10"),
    };
    return table;
}

// The two grades go through orBars, while Vidnesbyrd is free text and is read directly. The
// subject comes from FAG_LANG_BETEGNELSE here and from FAG_BETEGNELSE in set 44, under the same
// field name.
const Table &set66Fields()
{
    static const Table table = {
        row("Karakter.Fag", 'T', column("FAG_LANG_BETEGNELSE"), "Grønlandsk"),
        row("Karakter.Standpunkt", 'T', orBars("KARAKTER_SP"), "7"),
        row("Karakter.Disciplin", 'T', column("DISCIPLIN_BETEGNELSE"), "Mundtlig"),
        row("Karakter.Vidnesbyrd", 'T', column("VIDNESBYRD"), ""),
        row("Karakter.Prove", 'T', orBars("KARAKTER_PROVE"), "10"),
    };
    return table;
}

// The exam is the heading, held in variables, and the pupils with their grades are the rows in
// set67Fields.
const Table &set67Variables()
{
    static const Table table = {
        row("Prøve.Betegnelse", 'T', column("BETEGNELSE"), "Grønlandsk mundtlig"),
        row("Prøve.Fagbeskrivelse", 'T', column("FAG_TEKST"), "Grønlandsk"),
        row("Prøve.Prøvetype", 'T', column("DISCIPLIN_TEKST"), "Mundtlig"),
    };
    return table;
}

const Table &set67Fields()
{
    static const Table table = {
        row("Elev.CPRnr", 'T', cpr("CPRNR"), "140310-4038"),
        row("Elev.Fornavn", 'T', column("FORNAVN"), "Emma"),
        row("Elev.Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
        row("Karakter.Prove", 'T', column("KARAKTER_PROVE"), "10"),
    };
    return table;
}

using TableOf = const Table &(*)();

// A set's operations from its tables; a null table leaves that kind to the printout.
TVariableSetOperations operations(int set, TableOf variables, TableOf fields,
                                  bool printsVariables = true, bool printsFields = true)
{
    // The tables are passed as functions and called inside the callbacks, so registering a set
    // does not build them; the first definition does. An operation that is not assigned stays
    // empty, and TGlobalPreferences tests for that before calling it.
    TVariableSetOperations ops;
    if (variables) {
        ops.DefineVariables = [variables](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, variables());
        };
        // With the flag false the set can still be designed, but a print run gets no variables
        // from this table. The lambda copies set and the function pointer, because both parameters
        // are gone when it runs.
        if (printsVariables)
            ops.SetVariables = [set, variables](report::Engine &LL, const Record &record) {
                definePrint(LL, Kind::Variable, variables(), set, record);
            };
    }
    if (fields) {
        ops.DefineFields = [fields](report::Engine &LL) {
            defineDesign(LL, Kind::Field, fields());
        };
        // Independent of the flag for variables: sets 30 to 32 print their fields from the record
        // but not their variables.
        if (printsFields)
            ops.SetFields = [set, fields](report::Engine &LL, const Record &record) {
                definePrint(LL, Kind::Field, fields(), set, record);
            };
    }
    return ops;
}

} // namespace

// Adds the sets to the catalogue it is given. The number is written twice on a line, once as the
// key and once for definePrint, and the two must agree.
void RegisterAbsenceExamSets(TVariableSetCatalogue &Catalogue)
{
    // The absence pages give their values themselves in print runs.
    Catalogue.Add(22, operations(22, dayPageVariables, set22Fields, false, false));
    Catalogue.Add(23, operations(23, dayPageVariables, set23Fields, false, false));
    Catalogue.Add(24, operations(24, dayPageVariables, set24Fields, false, false));
    Catalogue.Add(25, operations(25, pupilPageVariables, set25Fields, false, false));
    Catalogue.Add(26, operations(26, pupilPageVariables, set26Fields, false, false));
    Catalogue.Add(27, operations(27, pupilPageVariables, set27Fields, false, false));
    Catalogue.Add(70, operations(70, pupilPageVariables, set70Fields, false, false));
    // The fourth argument turns off the variables in print runs and the fifth keeps its default,
    // so the fields are still read from the record.
    Catalogue.Add(30, operations(30, statisticsVariables, set30Fields, false));
    Catalogue.Add(31, operations(31, statisticsVariables, set31Fields, false));
    Catalogue.Add(32, operations(32, statisticsVariables, set32Fields, false));
    Catalogue.Add(38, operations(38, nullptr, set38Fields));
    Catalogue.Add(41, operations(41, nullptr, set41Fields));
    {
        // Starts from the ordinary operations and then replaces the two design callbacks.
        // SetVariables and SetFields stay as operations() made them.
        TVariableSetOperations set = operations(17, set17Variables, set17Fields);
        set.DefineVariables = [](report::Engine &LL) {
            LL.LlDefineVariableStart();
            defineDesign(LL, Kind::Variable, set17Variables());
        };
        set.DefineFields = [](report::Engine &LL) {
            // The letterhead is already among the variables through set17Variables; here the same
            // rows are defined as fields too.
            defineDesign(LL, Kind::Field, set17Fields());
            defineDesign(LL, Kind::Field, schoolLetterhead());
        };
        Catalogue.Add(17, std::move(set));
    }
    // Sets 45 and 46 are two halves of one overview, variables in the first and fields in the
    // second, so a printout needs both numbers.
    Catalogue.Add(45, operations(45, set45Variables, nullptr));
    Catalogue.Add(46, operations(46, nullptr, set46Fields));
    Catalogue.Add(43, operations(43, set43Variables, set43Fields));
    Catalogue.Add(44, operations(44, set44Variables, set44Fields));
    Catalogue.Add(66, operations(66, nullptr, set66Fields));
    Catalogue.Add(67, operations(67, set67Variables, set67Fields));
}
