// The sets of the counting printouts: distributions per class (20), per district (59), per school
// (33, 47), the summed measures (21), the pupil-count changes (50, 51), the 5 September count
// (60), the municipal forms B and C (61, 62) and the class tracks (68).

#include "core/user/bruger.h"
#include "printing/engine/engine.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/letterheads.h"
#include "printing/variables/variable_set.h"

namespace {

using namespace printvars;

// The number is written without padding, so numbered("ANTAL_", 3, "_KLASSE") gives ANTAL_3_KLASSE.
// A caller that needs a leading zero puts it in the prefix, as "OUT_VALUE_0" does, and that holds
// only for n up to 9.
QString numbered(const QString &prefix, int n, const QString &suffix = {})
{
    return prefix + QString::number(n) + suffix;
}

// Builds a rule over one column, so v.integer(0) reads that column as the first and only entry of
// the list. The value goes out as the digits of a whole number instead of the column's own text.
Source asInteger(const QString &name)
{
    return rule({name}, [](const Values &v) { return QString::number(v.integer(0)); });
}

// Wraps the property in a lambda so that CurrentSkole() is asked when the value is computed. The
// tables are static and built once, so a school read while building them would stay fixed for the
// rest of the run. The parameter is a plain function pointer, which is why the lambdas passed to
// it capture nothing.
Source userSchool(QString (*property)(const TSkole &))
{
    return computed([property] { return property(CurrentSkole()); });
}

// Handed to computed() as a function, not called while a table is built, so the date follows the
// school year that Bruger() holds at the time of the call.
QString schoolYearsFifthSeptember()
{
    return printvalues::fifthSeptember(Bruger().Skoleaar);
}

// Adds 25 rows, numbered 0 to 24 without padding, which share one sample and have an empty source.
// Templates refer to the rows by these names, so changing the range changes what a template can
// use.
void appendFree(Table &t, const QString &prefix, const QString &sample)
{
    for (int n = 0; n <= 24; ++n)
        t.push_back(row(numbered(prefix, n), 'T', empty(), sample));
}

// The lambda runs once, on the first call, and the table then lives until the program ends, so
// callers may keep the reference. The other table functions follow the same pattern. The design
// and the print callback read the same table, which keeps the names they define in step.
const Table &set20Variables()
{
    static const Table table = [] {
        Table t = {
            designOnly("Sidehoved.Skabelonbetegnelse", 'T', "Fordeling pr. klasse"),
            row("Sidehoved.Holdbetegnelse", 'T', column("KLASSEBETEGNELSE"), "7B"),
            row("Sidehoved.AlternativFagtekst", 'T', column("FAGBESKRIVELSE"),
                "Alternativ fagtekst"),
            row("Sidehoved.Bemærkninger", 'T', column("BEMARKNING"), "Bemærkninger til holdet"),
            row("Sidehoved.Fag.KortBetegnelse", 'T', column("FAG_KORT_BETEGNELSE"), "Da"),
            row("Sidehoved.Fag.LangBetegnelse", 'T', column("FAG_LANG_BETEGNELSE"), "Dansk"),
            row("Sidehoved.Fag.Fagkode", 'N', column("FAGKODE"), "10"),
            row("Sidehoved.Klasselærer", 'T',
                rule({"LAERERFORNAVN", "LAEREREFTERNAVN"},
                     [](const Values &v) { return v.text(0) + u' ' + v.text(1); }),
                "Anne Holm"),
            designOnly("Sidehoved.Klasselærer1", 'T', "Bo Juhl"),
            row("Sidehoved.Klassetrin", 'N', column("FRA_KLASSETRIN"), "7"),
        };
        append(t, pageHeaderLetterhead());
        appendFree(t, QStringLiteral("Variabel"), QStringLiteral("variabel"));
        return t;
    }();
    return table;
}

// Derives the set's person fields from the shared group list: three rows are dropped, two are
// altered, the rest keep their order, and the free fields come last. A row added to the shared
// list therefore turns up here too unless it is skipped by name.
const Table &set20Fields()
{
    static const Table table = [] {
        Table t;
        // Each row is taken by value, so the changes and moves below touch a copy and leave the
        // shared list as it was for its other users.
        for (Row r : groupListPersonFields()) {
            // The comparison with "Person.Børn" needs QStringLiteral: in a UTF-8 source the ø
            // takes two bytes, which QLatin1String would read as two characters, so the name would
            // never match.
            if (r.name == QLatin1String("Person.Tilknytning") ||
                r.name == QLatin1String("Person.Kommentar") ||
                r.name == QStringLiteral("Person.Børn"))
                continue;
            // The row is moved in and assigned back from the result at once, so the name test that
            // follows reads a complete row and not a moved-from one.
            if (r.name == QLatin1String("Person.Statusdato"))
                r = printTyped(std::move(r), 'D');
            // The class list that these lists print names the pupil's number ELEVNUMMER.
            if (r.name == QLatin1String("Person.Elevnummer"))
                r.print = column(QStringLiteral("ELEVNUMMER"));
            t.push_back(std::move(r));
        }
        appendFree(t, QStringLiteral("Person.Variabel"), QStringLiteral("X"));
        return t;
    }();
    return table;
}

const Table &set59Variables()
{
    static const Table table = [] {
        Table t = {designOnly("Sidehoved.Skabelonbetegnelse", 'T', "Fordeling pr. distrikt")};
        append(t, pageHeaderLetterhead());
        appendFree(t, QStringLiteral("Variabel"), QStringLiteral("variabel"));
        return t;
    }();
    return table;
}

const Table &set59Fields()
{
    static const Table table = [] {
        Table t = {
            row("Skole.Skolekode", 'T', column("SKOLEKODE"), "751001"),
            row("Skole.Skolenavn", 'T', column("SKOLENAVN"), "Skovbakkeskolen"),
        };
        // The samples run from "3" for Skole.Variabel0 to "27" for Skole.Variabel24 and suit type
        // 'N'. The printed value is the fixed text "X", which is no number, hence the print type
        // 'T'.
        for (int n = 0; n <= 24; ++n)
            t.push_back(printTyped(
                row(numbered("Skole.Variabel", n), 'N', fixed("X"), QString::number(n + 3)), 'T'));
        return t;
    }();
    return table;
}

// Two school rows are followed by six groups of twelve: the fields 00 to 10 and a total. That
// makes 74 rows, all generated from the group list, so a new measure needs one more pair there.
const Table &set21Fields()
{
    static const Table table = [] {
        Table t = {
            row("Skole.Navn", 'T', column("SKOLENAVN"), "Skovbakkeskolen"),
            row("Skole.Skolekode", 'T', column("SKOLEKODE"), "751001"),
        };
        // Pairs the group part of the field name with the tail of the column name. The two can't
        // be derived from each other: AntalEleverPPR goes with ANTAL_PPR. Both are read as
        // Latin-1, so they must stay plain ASCII.
        const struct
        {
            const char *group, *column;
        } groups[] = {
            {"AntalElever", "ANTAL_ELEVER"},
            {"Antal2SprogedeElever", "ANTAL_2SPROGEDE_ELEVER"},
            {"AntalSpecElever", "ANTAL_SPEC_ELEVER"},
            {"AntalSpecEnkeltIntegreredeElever", "ANTAL_SPEC_ENKELTINTEGREREDE_ELEVER"},
            {"AntalModtageKlasseElever", "ANTAL_MODT_KLASSE_ELEVER"},
            {"AntalEleverPPR", "ANTAL_PPR"},
        };
        for (const auto &g : groups) {
            const QString group = QString::fromLatin1(g.group) + u'.';
            // Collects the group's column names in the order 0 to 10. The total row below takes
            // the same list, so position i in its values is the column numbered i.
            QStringList columns;
            for (int n = 0; n <= 10; ++n) {
                // The column carries the bare number while the field is padded to two digits: n =
                // 3 reads 3_ANTAL_ELEVER into AntalElever.03, with the sample "4".
                columns.append(QString::number(n) + u'_' + QLatin1String(g.column));
                t.push_back(row(group + QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')), 'N',
                                column(columns.last()), QString::number(n + 1)));
            }
            // The total has no column of its own; it is added up from the eleven columns listed
            // above. Its sample agrees with theirs: 1 + 2 + ... + 11 = 66.
            t.push_back(row(group + QStringLiteral("IALT"), 'N',
                            rule(columns,
                                 [](const Values &v) {
                                     QList<QVariant> counts;
                                     // The bound 11 must match the loop over 0 to 10 above. If
                                     // that range grows and this one doesn't, the total leaves out
                                     // the new columns.
                                     for (int i = 0; i < 11; ++i)
                                         counts.append(v[i].variant());
                                     return printvalues::integerSum(counts);
                                 }),
                            "66"));
        }
        return t;
    }();
    return table;
}

// The two families of grade fields are spelled differently: Klasse.KL_03 reads ELEV_KL03, but
// Klasse.IAlt_KL3 has no zero and reads IALT_ELEV_KL03. Padding the latter alike would change the
// field names that templates use.
const Table &set33Fields()
{
    static const Table table = [] {
        Table t = {
            row("Skole.Skolenavn", 'T', column("SKOLENAVN"), "Skovbakkeskolen"),
            row("Skole.Skolekode", 'N', column("SKOLEKODE"), "751001"),
            row("Skole.ErHovedskole", 'B', column("ER_HVD_SKOLE"), "1"),
            row("Hovedskole.HovedSkoleId", 'N', column("HOVEDSKOLE_ID"), "1"),
            row("Skole.SkoleId", 'N', column("SKOLE_ID"), "1"),
            row("Skole.AfdelingHovedSkoleId", 'N', column("AFDELING_HVD_SKOLE_ID"), "1"),
        };
        // Pads to two places with a zero, so 3 gives "03" and 10 stays "10".
        const auto twoDigits = [](int n) {
            return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
        };
        for (int n = 0; n <= 10; ++n)
            t.push_back(row("Klasse.KL_" + twoDigits(n), 'N', column("ELEV_KL" + twoDigits(n)),
                            QString::number(20 + n)));
        // Read from the record, not added up here. The sample fits those of the grades: 20 + 21 +
        // ... + 30 = 275.
        t.push_back(row("Klasse.Total", 'N', column("ELEV_TOTAL"), "275"));
        t.push_back(row("Lærer.Total", 'N', column("LARER_TOTAL"), "24"));
        // A NULL total is defined empty, so that a school never prints the previous one's.
        for (int n = 0; n <= 10; ++n)
            t.push_back(row(numbered("Klasse.IAlt_KL", n), 'N',
                            column("IALT_ELEV_KL" + twoDigits(n)), QString::number(40 + n)));
        t.push_back(row("Klasse.IAlt_TOTAL", 'N', column("IALT_ELEV_TOTAL"), "550"));
        return t;
    }();
    return table;
}

// Both parameter families read the same columns, OUT_VALUE_01 to OUT_VALUE_03, so Param_02 and
// Værdi_02 always show the same number, with the sample "52". The prefix is converted as UTF-8
// because of the æ; a Latin-1 conversion would garble the field name.
const Table &set47Fields()
{
    static const Table table = [] {
        Table t = {
            row("Fordeling.Skolekode", 'N', asInteger("SKOLEKODE"), "751001"),
            row("Fordeling.Skolenavn", 'T', column("SKOLENAVN"), "Skovbakkeskolen"),
            row("Fordeling.Kategori", 'N', asInteger("KATEGORI"), "1"),
            row("Fordeling.ElevAntal", 'N', asInteger("ELEVANTAL"), "250"),
        };
        // Templates have been designed on either family: both carry the print values.
        for (const char *family : {"Fordeling.Param_0", "Fordeling.Værdi_0"})
            for (int n = 1; n <= 3; ++n)
                t.push_back(row(numbered(QString::fromUtf8(family), n), 'N',
                                asInteger(numbered("OUT_VALUE_0", n)), QString::number(50 + n)));
        return t;
    }();
    return table;
}

// Each entry serves both as field name and as column name, so renaming one changes the template
// and the query side together. The order also decides the samples: FRASUM gets "6" and TILSUM
// "12". Both sums are read as columns like the rest.
const char *const changeCounts[] = {
    "FRA_UDEFINERBAR",     "FRA_ANDEN_KOMMUNE",
    "FRA_EGEN_FOLKESKOLE", "FRA_PRIVAT_ELLER_EFTERSKOLE",
    "FRA_ANDEN_SKOLE",     "FRASUM",
    "TIL_UDEFINERBAR",     "TIL_ANDEN_KOMMUNE",
    "TIL_EGEN_FOLKESKOLE", "TIL_PRIVAT_ELLER_EFTERSKOLE",
    "TIL_ANDEN_SKOLE",     "TILSUM",
};

// The class form identifies a row by its grade, the school form by the school's name and code.
const Table &set50Fields(bool classForm)
{
    // Builds either form. Only the source and sample of Ident differ; the field names are the same
    // in both, so one template can serve either form.
    static const auto make = [](bool byClass) {
        Table t = {byClass
                       ? row("Ident", 'T', column("KLASSETRIN"), "7")
                       : row("Ident", 'T',
                             rule({"SKOLENAVN", "SKOLEKODE"},
                                  [](const Values &v) {
                                      // Name first, then the code in brackets, following the order
                                      // of the column list: "Skovbakkeskolen (751001)".
                                      return v.text(0) + QStringLiteral(" (") + v.text(1) + u')';
                                  }),
                             "Skovbakkeskolen (751001)")};
        int n = 0;
        for (const char *name : changeCounts)
            t.push_back(row(QString::fromLatin1(name), 'N', asInteger(QString::fromLatin1(name)),
                            QString::number(++n)));
        return t;
    };
    // Both tables are built on the first call, whichever form is asked for, and are kept apart, so
    // a reference to one stays valid when the other form is printed next.
    static const Table byClass = make(true);
    static const Table bySchool = make(false);
    return classForm ? byClass : bySchool;
}

const Table &set51Fields()
{
    static const Table table = {
        row("Skolenavn", 'T', column("SKOLENAVN"), "Skovbakkeskolen"),
        row("Skolekode", 'T', column("SKOLEKODE"), "751001"),
        row("Kategori", 'N', asInteger("KATEGORI"), "1"),
        row("CprNr", 'T', column("CPRNR"), "1403134038"),
        row("Fornavn", 'T', column("FORNAVN"), "Emma"),
        row("Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
        row("Tilflytdato", 'E', date("TILFLYTDATO"), "20260815"),
        row("Klassebetegnelse", 'T', column("KLASSEBETEGNELSE"), "3A"),
        row("Klassetrin", 'T', column("KLASSETRIN"), "3"),
    };
    return table;
}

// The date is computed from the user's school year, while the school's details come from the
// record. The municipality rows are design-only and carry just a sample.
const Table &set60Variables()
{
    static const Table table = {
        real(row("Dato", 'D', computed(schoolYearsFifthSeptember))),
        row("Skole.Navn", 'T', column("SKOLENAVN"), "Skovbakkeskolen"),
        row("Skole.Adresse1", 'T', column("ADRESSE1"), "Skolevej 1"),
        row("Skole.Postnr", 'T', column("POSTNR"), "8830"),
        row("Skole.Postdistrikt", 'T', column("BYNAVN"), "Fjordby"),
        row("Skole.Telefon", 'T', phone("TLFNR"), "98 76 54 32"),
        row("Skole.Fax", 'T', column("FAXNR"), "98 76 54 33"),
        row("Skole.Kode", 'T', column("SKOLEKODE"), "751001"),
        designOnly("Kommune.Kode", 'T', "751"),
        designOnly("Kommune.Navn", 'T', "Fjordby Kommune"),
    };
    return table;
}

const Table &set60Fields()
{
    static const Table table = {
        row("Elev.CPRNR", 'T', column("CPRNR"), "1403134038"),
        row("Elev.Fornavn", 'T', column("FORNAVN"), "Emma"),
        row("Elev.Efternavn", 'T', column("EFTERNAVN"), "Hansen"),
        row("Elev.Adresse1", 'T', column("ADRESSE1"), "Fjordvej 12"),
        row("Elev.Adresse2", 'T', column("ADRESSE2"), ""),
        row("Elev.Postnr", 'T', column("POSTNR"), "8830"),
        row("Elev.Bynavn", 'T', column("BYNAVN"), "Fjordby"),
        printTyped(row("Elev.Klassetrin", 'T', column("KLASSETRIN"), "3"), 'N'),
        row("Elev.Tilgangsdato", 'D', plainDate("TILGANGSDATO"), "20260812"),
        row("Elev.TilmeldtSFO", 'B', column("TILMELDT_SFO"), "1"),
        row("Elev.Kostelev", 'N', column("KOSTELEV"), "0"),
        row("Elev.Under13", 'N', column("UNDER_13"), "1"),
    };
    return table;
}

// Mixes two sources: the school's name and code come from CurrentSkole() and the date from the
// school year, while the pupil counts are read from the record.
const Table &set61Variables()
{
    static const Table table = [] {
        Table t = {
            row("Skole.Navn", 'T', userSchool([](const TSkole &s) { return s.Skolenavn; }),
                "Skovbakkeskolen"),
            row("Skole.Kode", 'T',
                userSchool([](const TSkole &s) { return QString::number(s.Skolekode); }), "751001"),
            printTyped(row("Dato", 'T', computed(schoolYearsFifthSeptember), "05-09-2026"), 'D'),
            row("Elever.Antal0Klasse", 'T', column("ANTAL_0_KLASSE"), "40"),
        };
        // For n = 3 the field Elever.Antal_3Klasse reads ANTAL_3_KLASSE, with the sample "43".
        // Grades 0 and 10 stand outside the loop because their field names lack the underscore.
        for (int n = 1; n <= 9; ++n)
            t.push_back(row(numbered("Elever.Antal_", n, "Klasse"), 'T',
                            column(numbered("ANTAL_", n, "_KLASSE")), QString::number(40 + n)));
        // The samples add up, so a changed one should be carried through: grades 1 to 7 give 41 +
        // ... + 47 = 308, grades 8 and 9 give 48 + 49 = 97, and 40 + 308 + 97 + 20 = 465. The 2 of
        // Antal999 are not part of that sample total.
        append(t, {
                      row("Elever.Antal1-7Klasse", 'T', column("ANTAL_1_7_KLASSE"), "308"),
                      row("Elever.Antal8-9Klasse", 'T', column("ANTAL_8_9_KLASSE"), "97"),
                      row("Elever.Antal10Klasse", 'T', column("ANTAL_10_KLASSE"), "20"),
                      row("Elever.AntalIalt", 'T', column("ANTAL_IALT"), "465"),
                      row("Elever.Antal999", 'T', column("ANTAL_999_ELEVER"), "2"),
                  });
        return t;
    }();
    return table;
}

// Nothing here reads a record: each value comes from the current school, the user or today's date.
// The rows are wrapped in real() and carry no sample text.
const Table &set62Variables()
{
    static const Table table = {
        real(row("Skole.Navn", 'T', userSchool([](const TSkole &s) { return s.Skolenavn; }))),
        real(row("Skole.Kode", 'T',
                 userSchool([](const TSkole &s) { return QString::number(s.Skolekode); }))),
        real(row("Skoleår", 'N', computed([] { return QString::number(Bruger().Skoleaar); }))),
        real(row("Dato", 'D', computed(today))),
    };
    return table;
}

// The municipality's code and name are columns of the record here, so they can change from one
// printed line to the next, unlike in set 60, where they are design-only variables.
const Table &set62Fields()
{
    static const Table table = {
        row("Kommune.Kode", 'T', column("KOMMUNE_KODE"), "751"),
        row("Kommune.Navn", 'T', column("KOMMUNE_NAVN"), "Fjordby Kommune"),
        row("AntalElever.Under_13", 'N', column("ANTAL_UNDER_13"), "120"),
        row("AntalElever.Over_13", 'N', column("ANTAL_OVER_13"), "80"),
        row("AntalElever.10Klassetrin", 'N', column("ANTAL_10KLASSE"), "12"),
        row("AntalElever.HerAfKostskole", 'N', column("HERAF_KOSTSKOLE"), "3"),
        row("AntalElever.HerAfSFO", 'N', column("HERAR_SFO"), "60"),
    };
    return table;
}

// Each row is design-only and has no column behind it. The samples describe a grade with three
// tracks of 22 pupils, 66 in all.
const Table &set68Fields()
{
    static const Table table = [] {
        Table t = {
            designOnly("Skole.Skolenavn", 'T', "Skovbakkeskolen"),
            designOnly("Skole.Skolekode", 'N', "751001"),
            designOnly("Klasse.KlasseTekst", 'T', "3. klasse"),
            designOnly("Klasse.AntalSporPrTrin", 'N', "3"),
            designOnly("Klasse.SporPrTrin", 'N', "3"),
        };
        for (int n = 1; n <= 8; ++n)
            t.push_back(designOnly(numbered("Klasse.Spor", n, "Antal"), 'N', "22"));
        append(t, {
                      designOnly("Klasse.AntalEleverPrTrinSpor", 'N', "66"),
                      designOnly("Klasse.Elever_Pr_Trin_Tot", 'N', "66"),
                      designOnly("Klasse.Kvotient", 'N', "22,5"),
                  });
        return t;
    }();
    return table;
}

// Makes the operations for a set whose fields come from one table. It captures the function and
// not its table, so the table is first built when a callback runs. Neither callback calls
// LlDefineFieldStart, unlike those of sets 20 and 59.
TVariableSetOperations fieldSet(int set, const Table &(*fields)())
{
    TVariableSetOperations ops;
    ops.DefineFields = [fields](report::Engine &LL) { defineDesign(LL, Kind::Field, fields()); };
    // The set number travels with the table to definePrint, so it must be the number under which
    // the caller adds the result to the catalogue.
    ops.SetFields = [set, fields](report::Engine &LL, const Record &record) {
        definePrint(LL, Kind::Field, fields(), set, record);
    };
    return ops;
}

} // namespace

// Fills the catalogue with callbacks and builds no table itself. Each block has its own local set,
// which is moved into the catalogue and must not be used after that. The numbers passed to
// definePrint and to Add have to agree within a block.
void RegisterStatisticsSets(TVariableSetCatalogue &Catalogue)
{
    {
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            // Empties the engine's list of variables, so it has to come before the definitions;
            // called after them, it would throw them away.
            LL.LlDefineVariableStart();
            defineDesign(LL, Kind::Variable, set20Variables());
        };
        set.SetVariables = [](report::Engine &LL, const Record &record) {
            // Clears and defines again for the record at hand, so no variable is left over from an
            // earlier definition.
            LL.LlDefineVariableStart();
            definePrint(LL, Kind::Variable, set20Variables(), 20, record);
        };
        set.DefineFields = [](report::Engine &LL) {
            // Fields have a list of their own in the engine, so starting it anew leaves the
            // variables defined above in place.
            LL.LlDefineFieldStart();
            defineDesign(LL, Kind::Field, set20Fields());
        };
        set.SetFields = [](report::Engine &LL, const Record &record) {
            LL.LlDefineFieldStart();
            definePrint(LL, Kind::Field, set20Fields(), 20, record);
        };
        Catalogue.Add(20, std::move(set));
    }
    {
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            LL.LlDefineVariableStart();
            defineDesign(LL, Kind::Variable, set59Variables());
        };
        set.DefineFields = [](report::Engine &LL) {
            LL.LlDefineFieldStart();
            defineDesign(LL, Kind::Field, set59Fields());
        };
        set.SetFields = [](report::Engine &LL, const Record &record) {
            LL.LlDefineFieldStart();
            definePrint(LL, Kind::Field, set59Fields(), 59, record);
        };
        Catalogue.Add(59, std::move(set));
    }
    Catalogue.Add(21, fieldSet(21, set21Fields));
    Catalogue.Add(33, fieldSet(33, set33Fields));
    Catalogue.Add(47, fieldSet(47, set47Fields));
    Catalogue.Add(51, fieldSet(51, set51Fields));
    {
        // Written out instead of using fieldSet, because the table depends on the record and not
        // on the set number alone.
        TVariableSetOperations set;
        set.DefineFields = [](report::Engine &LL) {
            // At design time there is no record to tell the forms apart, so the class form is
            // shown. Its field names also cover the school form.
            defineDesign(LL, Kind::Field, set50Fields(true));
        };
        set.SetFields = [](report::Engine &LL, const Record &record) {
            // Tests whether the record has the column, not whether it holds a value: a row with an
            // empty KLASSETRIN still counts as the class form. A school query that also returned
            // this column would print the grade as Ident.
            const bool classForm = record.indexOf(QStringLiteral("KLASSETRIN")) >= 0;
            definePrint(LL, Kind::Field, set50Fields(classForm), 50, record);
        };
        Catalogue.Add(50, std::move(set));
    }
    {
        // Starts with the field callbacks and adds those for the variables, which must be in place
        // before the set is moved into the catalogue.
        TVariableSetOperations set = fieldSet(60, set60Fields);
        set.DefineVariables = [](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, set60Variables());
        };
        set.SetVariables = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Variable, set60Variables(), 60, record);
        };
        Catalogue.Add(60, std::move(set));
    }
    {
        // This form is made of variables alone, so no field callbacks are assigned.
        TVariableSetOperations set;
        set.DefineVariables = [](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, set61Variables());
        };
        set.SetVariables = [](report::Engine &LL, const Record &record) {
            definePrint(LL, Kind::Variable, set61Variables(), 61, record);
        };
        Catalogue.Add(61, std::move(set));
    }
    {
        // The fields are printed per record, while the variables get only a design callback, as
        // their values don't depend on a record.
        TVariableSetOperations set = fieldSet(62, set62Fields);
        set.DefineVariables = [](report::Engine &LL) {
            defineDesign(LL, Kind::Variable, set62Variables());
        };
        Catalogue.Add(62, std::move(set));
    }
    {
        // Only the design callback is assigned, in keeping with a table whose rows are all
        // design-only.
        TVariableSetOperations set;
        set.DefineFields = [](report::Engine &LL) { defineDesign(LL, Kind::Field, set68Fields()); };
        Catalogue.Add(68, std::move(set));
    }
}
