/*
 * Runs the numbered variable sets against an engine that records definitions, and checks the
 * names, types and texts that come out. A Define call gives the names and sample texts a template
 * is designed with; a Set call fills them from one row, taken from the demo database, from a
 * SELECT of constants or from a table in memory. The signed-in school, the dates, the country and
 * the phone format are shared by the whole process, so the fixture saves them, sets known values
 * and puts them back. Definitions stay in an engine between calls, which is why tests that count
 * or compare names take a fresh engine for each case.
 */
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/pictures/billede_service.h"
#include "core/printdata/mem_data.h"
#include "core/user/bruger.h"
#include "printing/engine/qt_engine.h"
#include "printing/engine/recording_engine.h"
#include "printing/engine/result_codes.h"
#include "printing/engine/value.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/variable_set.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"
#include "util/phone_format.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

using report::DefinedName;
using Kind = DefinedName::Kind;

namespace {

// The demo school database, signed in at Fjordby Skole (school 1 of municipality 801) on
// 1 October 2026; the engine records every definition.
class SharedSetsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The data module's connection must point at the test database before a test opens a query
        // through it.
        school.attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        // Moving the pointer out leaves the signed-in user without a school until a new one is
        // assigned below, so nothing in between may ask for it.
        savedSchool = std::move(b.Skole);
        savedDate = b.Arbejdsdato;
        savedYear = b.Skoleaar;
        savedCountry = CountrySettings().Country;
        // The letterhead and department tests expect the values set here, so a change to one of
        // them has to be made in their tables too.
        b.Skole = std::make_unique<TSkole>(1);
        TSkole &s = *b.Skole;
        s.Skolenavn = QStringLiteral("Fjordby Skole");
        s.Skolekode = 280101;
        s.Adresse1 = QStringLiteral("Skolevej 1");
        s.Postnr = 8830;
        s.Bynavn = QStringLiteral("Fjordby");
        s.Tlfnr = QStringLiteral("98 76 54 32");
        s.Faxnr = QStringLiteral("98 76 54 33");
        s.Email = QStringLiteral("kontor@fjordby-skole.example");
        s.NavnLeder = QStringLiteral("Birthe Holm");
        s.NavnSekretar = QStringLiteral("Kim Lund");
        // Both municipality numbers start out equal. Tests that need a school without municipal
        // fields change AdminKommune, and the picture tests change KommuneId.
        s.KommuneId = 801;
        s.AdminKommune = 801;
        b.Arbejdsdato = QDate(2026, 10, 1);
        b.Skoleaar = 2026;
        // Country 0 gives the Danish texts; tests set 1 for the Greenland variant.
        CountrySettings().Country = 0;
        TFormatTelefonnummer::SetFormatSource([] { return QStringLiteral("xx xx xx xx"); });
        // This stands last on purpose: if it fails, the test body is skipped but TearDown still
        // runs, and by now everything it restores has been saved.
        ASSERT_EQ(engine.LlJobOpen(), 0);
    }

    void TearDown() override
    {
        TFormatTelefonnummer::SetFormatSource({});
        TBruger &b = Bruger();
        // Assigning the saved school destroys the test's own, together with the departments added
        // to it. A reference to the test school must not outlive the test body.
        b.Skole = std::move(savedSchool);
        b.Arbejdsdato = savedDate;
        b.Skoleaar = savedYear;
        CountrySettings().Country = savedCountry;
    }

    // A print run on an empty template, whose used names are these.
    void startPrinting(report::RecordingEngine &e, const QStringList &used)
    {
        // The used names have to be in place before the print starts, since they decide whether
        // names such as the picture and the free-choice fields are defined at all.
        e.recording()->settings.usedNames = used;
        const QString file = dir.file("skabelon.lst");
        // Opening for writing creates the file or empties it, so the helper can be called again
        // and again with the same name in one test. A fatal assertion in here leaves this helper
        // alone; the calling test goes on.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(e.LlPrintWithBoxStart(report::ListProject, file, 0, 0, nullptr, "Test"), 0);
    }

    std::unique_ptr<db::DataSet> open(const QString &sql)
    {
        // The caller owns the data set, which works through the connection and transaction of dm.
        // It therefore has to be destroyed before the fixture is, as a local variable in a test
        // is.
        auto ds = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        ds->setSelectSQL(sql);
        ds->open();
        return ds;
    }

    static QString value(const report::RecordingEngine &e, Kind kind, const QString &name)
    {
        const DefinedName *d = e.definitions().find(kind, name);
        // The marker keeps a name that was not defined apart from one defined with an empty text,
        // so comparing with "" also proves that the name exists.
        return d ? d->contents : QStringLiteral("<undefined>");
    }
    static bool defined(const report::RecordingEngine &e, Kind kind, const QString &name)
    {
        return e.definitions().find(kind, name) != nullptr;
    }
    static QMap<QString, int> names(const report::RecordingEngine &e, Kind kind)
    {
        // The map sorts by name, so two results compare equal whatever the order of definition,
        // and a name met twice counts once. A test that cares about the order has to read the
        // definitions directly.
        QMap<QString, int> all;
        for (const DefinedName &d : e.definitions().names(kind))
            all.insert(d.name, d.type);
        return all;
    }

    // Members are destroyed in reverse order, so the engine and the data module go before the
    // database they were working on. Keep the database first.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedPrintDialogs printDialogs;
    tests::TempDir dir;
    report::RecordingEngine engine;

private:
    // Filled by SetUp and emptied by TearDown; the tests themselves have no access.
    std::unique_ptr<TSkole> savedSchool;
    QDate savedDate;
    int savedYear = 0;
    quint8 savedCountry = 0;
};

// A pupil row of the master card from the demo register, as the master card printout gives it.
QString masterCardRow(int pid)
{
    // Columns that do not come from the person's own row are given as constants, such as pupil
    // number 7 and class 3.A, and a cast gives the NULL ones a text type. The LEFT JOIN keeps a
    // pupil whose postcode has no town. The tests ask for two persons: 5310, Liva, and 5313, Carl.
    return QStringLiteral(
               "SELECT P.ID AS PID, P.CPRNR, P.FOEDDTO AS FOEDSELSDATO, 7 AS ELEVNUMMER, "
               "P.FORNAVN, P.EFTERNAVN, P.KALDENAVN, P.ADRESSE1, P.ADRESSE2, P.POSTNR, "
               "PB.BYNAVN, P.EMAIL, P.NVNADRBESKHAENSTART, P.NVNADRBESK_LISTER, P.TLFNRBESK, "
               "P.TLFNRBESK_LISTER, P.TLF_HJEM, P.TLF_MOBIL, P.TLF_ARB, "
               "CAST(NULL AS VARCHAR(20)) AS LAND, CAST(NULL AS VARCHAR(20)) AS "
               "OPRINDELSESLAND, CAST(NULL AS VARCHAR(20)) AS SPROG, P.STATUS, 3 AS "
               "ELEVKLASSETRIN, '3.A' AS KLASSEBETEGNELSE, 'A' AS KLASSESPOR, 0 AS "
               "MODTAGELSESKLASSE, P.UNIC_HASH, 'Fjordby Skole' AS SKOLENAVN, 280101 AS "
               "HVDSKOLE_SKOLEKODE, 'Fjordby Skole' AS HVDSKOLE_SKOLENAVN FROM TPERSON P "
               "LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR WHERE P.ID = %1")
        .arg(pid);
}

} // namespace

TEST_F(SharedSetsTest, AnUnlistedSetDefinesTheWorkDateAloneAndAClearingSetLeavesNeitherIt)
{
    // No set is registered under 8, and that is not an error: the step common to the sets still
    // defines the work date, and the fields stay empty.
    GlobalPreferences().DefineVariables(engine, 8);
    GlobalPreferences().DefineFields(engine, 8);
    EXPECT_EQ(names(engine, Kind::Variable),
              (QMap<QString, int>{{"Arbejdsdato", report::TypeDate}}));
    EXPECT_EQ(value(engine, Kind::Variable, "Arbejdsdato"), "20261001");
    EXPECT_TRUE(names(engine, Kind::Field).isEmpty());

    // Set 1 starts by clearing the variables, so a caller's own variable is lost unless it is
    // defined afterwards. The work date goes the same way and comes back under its letterhead
    // name.
    engine.LlDefineVariableExt("Egen.Variabel", "x", report::TypeText);
    GlobalPreferences().DefineVariables(engine, 1);
    EXPECT_FALSE(defined(engine, Kind::Variable, "Egen.Variabel"));
    EXPECT_FALSE(defined(engine, Kind::Variable, "Arbejdsdato"));
    EXPECT_EQ(value(engine, Kind::Variable, "Sidehoved.Arbejdsdato"), "20261001");
    EXPECT_EQ(value(engine, Kind::Variable, "Sidehoved.Skole.Navn"), "Fjordby Skole");
}

TEST_F(SharedSetsTest, LetterheadsCarryTheSchoolsRealValues)
{
    GlobalPreferences().DefineVariables(engine, 34);
    const struct
    {
        // The texts are the fixture's school as a letterhead shows it. The school year 2026
        // becomes "2026/27", the year and the last two digits of the next, and the postcode number
        // becomes plain text.
        const char *name, *value;
    } cases[] = {
        {"Sidehoved.Skole.Navn", "Fjordby Skole"},
        {"Sidehoved.Skole.Aar", "2026/27"},
        {"Sidehoved.Skole.Adresse1", "Skolevej 1"},
        {"Sidehoved.Skole.Postnr", "8830"},
        {"Sidehoved.Skole.Postdistrikt", "Fjordby"},
        {"Sidehoved.Skole.Telefon", "98 76 54 32"},
        {"Sidehoved.Skole.Fax", "98 76 54 33"},
        {"Sidehoved.Skole.Email", "kontor@fjordby-skole.example"},
        {"Sidehoved.Skole.Leder", "Birthe Holm"},
        {"Sidehoved.Skole.Sekretaer", "Kim Lund"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(engine, Kind::Variable, c.name), c.value) << c.name;

    // This set gives the same school under other names, without the letterhead prefix.
    GlobalPreferences().DefineVariables(engine, 39);
    EXPECT_EQ(value(engine, Kind::Variable, "Skole.Skoleår"), "2026/27");
    EXPECT_EQ(value(engine, Kind::Variable, "Skole.Adresse"), "Skolevej 1");
}

TEST_F(SharedSetsTest, DepartmentVariables)
{
    auto department = std::make_unique<TSkole>(2);
    department->Skolenavn = QStringLiteral("Skovbakkeskolen, afdeling Øst");
    department->Postnr = 8832;
    department->Adresse1 = QStringLiteral("Østervej 2");
    // The school takes over ownership, so the local pointer is empty from here on. The number 2
    // given to the constructor is what SetAfdelingVariables looks for below.
    Bruger().Skole->Afdelinger.Add(std::move(department));

    // Until a department is chosen, the variables show the signed-in school itself.
    GlobalPreferences().DefineAfdelingVariables(engine);
    EXPECT_EQ(value(engine, Kind::Variable, "Skole.Afdeling.Navn"), "Fjordby Skole");

    GlobalPreferences().SetAfdelingVariables(engine, 2);
    EXPECT_EQ(value(engine, Kind::Variable, "Skole.Afdeling.Navn"),
              "Skovbakkeskolen, afdeling Øst");
    EXPECT_EQ(value(engine, Kind::Variable, "Skole.Afdeling.Adresse"), "Østervej 2");
    EXPECT_EQ(value(engine, Kind::Variable, "Skole.Afdeling.Postnr"), "8832");

    // Number 3 is neither the school nor its department. Department 2 was set just before, so the
    // checks also prove that its values are wiped and not left standing for an unknown school.
    GlobalPreferences().SetAfdelingVariables(engine, 3); // another municipality's school
    for (const char *name :
         {"Skole.Afdeling.Navn", "Skole.Afdeling.Adresse", "Skole.Afdeling.Postdistrikt",
          "Skole.Afdeling.Telefon", "Skole.Afdeling.Fax", "Skole.Afdeling.Email"})
        EXPECT_EQ(value(engine, Kind::Variable, name), "") << name;
    // The postcode is a number, and its blank form is "0" where the texts become empty.
    EXPECT_EQ(value(engine, Kind::Variable, "Skole.Afdeling.Postnr"), "0");
}

TEST_F(SharedSetsTest, FreeChoiceOwnersFollowTheSchool)
{
    const struct
    {
        // Two independent conditions give four rows: the municipality's fields depend on
        // AdminKommune, where 9999 means none, and the school's fields disappear when Forvaltning
        // is set.
        int adminKommune;
        bool forvaltning;
        bool kommune, skole;
    } cases[] = {
        {801, false, true, true},
        {9999, false, false, true},
        {801, true, true, false},
        {9999, true, false, false},
    };
    for (const auto &c : cases) {
        // Names from the case before would spoil the count below, so each case has its own engine.
        report::RecordingEngine e;
        e.LlJobOpen();
        Bruger().Skole->AdminKommune = c.adminKommune;
        Bruger().Skole->Forvaltning = c.forvaltning;
        GlobalPreferences().DefineFritvalgsfelter(e);
        EXPECT_EQ(defined(e, Kind::Field, "Fritvalgsfelt10.Kommune.FeltNavn"), c.kommune);
        EXPECT_EQ(defined(e, Kind::Field, "Fritvalgsfelt1.Skole.Værdi"), c.skole);
        // An owner has ten fields with a label and a value, twenty names. The two flags add up as
        // numbers, so the rows expect 40, 20, 20 and 0 names.
        EXPECT_EQ(e.definitions().names(Kind::Field).size(), 20 * (c.kommune + c.skole));
        if (c.skole)
            EXPECT_EQ(value(e, Kind::Field, "Fritvalgsfelt1.Skole.Værdi"), "Felt indhold");
    }
}

TEST_F(SharedSetsTest, FreeChoiceValuesOfAPerson)
{
    // Søby Skole has Liva's values, one of them in a field numbered 11; municipality 802 has
    // no administration and so no fields.
    TSkole &s = *Bruger().Skole;
    s.Id = 3;
    s.AdminKommune = 802;
    // The person number picks the values, the signed-in school picks the owner.
    GlobalPreferences().SetFritvalgsfelter(engine, 5310);
    // Both owners define their twenty names, although the municipality has nothing to put in them;
    // a template that mentions them then gets an empty text.
    EXPECT_EQ(engine.definitions().names(Kind::Field).size(), 40);
    EXPECT_EQ(value(engine, Kind::Field, "Fritvalgsfelt1.Skole.Værdi"), "4711");
    EXPECT_EQ(value(engine, Kind::Field, "Fritvalgsfelt1.Skole.FeltNavn"), "Låsekode");
    for (int n = 2; n <= 10; ++n)
        EXPECT_EQ(value(engine, Kind::Field, QStringLiteral("Fritvalgsfelt%1.Skole.Værdi").arg(n)),
                  "");
    EXPECT_FALSE(defined(engine, Kind::Field, "Fritvalgsfelt11.Skole.Værdi"));

    // The first engine still holds Liva's values, so a fresh one is needed to see what a person
    // without values gives.
    report::RecordingEngine none;
    none.LlJobOpen();
    GlobalPreferences().SetFritvalgsfelter(none, 5313); // Carl has no values
    const auto all = none.definitions().names(Kind::Field);
    EXPECT_EQ(all.size(), 40);
    // The school's labels are left out of this check, because a label belongs to the school and
    // may be filled even when the person has no value. Everything under the municipality must be
    // empty, labels included.
    for (const DefinedName &d : all)
        if (d.name.endsWith(QStringLiteral(".Værdi")) || d.name.contains(QStringLiteral("Kommune")))
            EXPECT_EQ(d.contents, "") << d.name.toStdString();
}

TEST_F(SharedSetsTest, FreeChoiceRowsOutsideOneToTenAreSkippedAndALaterRowWins)
{
    // UNION ALL passes on every row, and the first SELECT names the columns for those that follow.
    // Field 1 comes twice, so "anden" and "B" replace "første" and "A". Numbers 11 and 0 fall
    // outside the range and are skipped, and the NULL in field 10 becomes an empty value that
    // keeps its label.
    auto rows = open(
        QStringLiteral("SELECT 1 AS FELT_NR_FOR_SKOLEN, CAST('første' AS VARCHAR(20)) AS VARDI, "
                       "CAST('A' AS VARCHAR(20)) AS FELTNAVN FROM RDB$DATABASE UNION ALL "
                       "SELECT 1, 'anden', 'B' FROM RDB$DATABASE UNION ALL "
                       "SELECT 11, 'elleve', 'C' FROM RDB$DATABASE UNION ALL "
                       "SELECT 0, 'nul', 'D' FROM RDB$DATABASE UNION ALL "
                       "SELECT 10, NULL, 'E' FROM RDB$DATABASE"));
    GlobalPreferences().SetFritvalgsfeltFields(*rows, engine, QStringLiteral("Skole"));
    EXPECT_EQ(value(engine, Kind::Field, "Fritvalgsfelt1.Skole.Værdi"), "anden");
    EXPECT_EQ(value(engine, Kind::Field, "Fritvalgsfelt1.Skole.FeltNavn"), "B");
    EXPECT_EQ(value(engine, Kind::Field, "Fritvalgsfelt10.Skole.Værdi"), "");
    EXPECT_EQ(value(engine, Kind::Field, "Fritvalgsfelt10.Skole.FeltNavn"), "E");
    // The count is ten labels and ten values, so the fields without a row, 2 to 9, are defined
    // too, and the rows 11 and 0 have added nothing.
    EXPECT_EQ(engine.definitions().names(Kind::Field).size(), 20);
}

namespace {

// Each set's design and print operation over one row of every column the set asks for.
struct SetCase
{
    // Together with op this picks the call to make. Variables and Fields read a data set, while
    // Detail reads a db::Query and fills fields.
    int set;
    enum Op { Variables, Fields, Detail } op;
    QStringList printOnly;                  // names only print defines
    QMap<QString, QPair<char, char>> types; // names whose type differs: design, print
    // When such a column is missing, its group is left out without an error. The search for
    // columns in the test below could not discover it, so it has to be listed by hand.
    QStringList optionalColumns;            // columns of the optional groups
};

// Catches the column name in the Danish error text: "skal bruge feltet EFTERNAVN, som" gives
// EFTERNAVN. The search for columns below rests on this wording, so a change to the message has to
// be made here as well.
const QRegularExpression missingColumn(QStringLiteral("feltet (\\S+), som"));

} // namespace

TEST_F(SharedSetsTest, DesignAndPrintDefineTheSameNames)
{
    // Pictures come from no server here: the Greenland variant has none, and so prints none.
    CountrySettings().Country = 1;
    // Print leaves out the teacher's picture and the free-choice fields when the template does not
    // use them. Naming them as used brings them into the comparison with the design.
    const QStringList used = {"Fritvalgsfelt1.Skole.Værdi", "Sidehoved.KlasselærerBillede",
                              "Elev.Billede", "Person.Billede"};
    const QStringList teacher1 = {"Elev.Klasse.Lærer1.Fornavn", "Elev.Klasse.Lærer1.Efternavn",
                                  "Elev.Klasse.Lærer1.Email", "Elev.Klasse.Lærer1.slettet"};
    // A row with empty lists demands that design and print agree on the names and on the type of
    // each. A difference that is meant has to be entered here, or the last comparison fails.
    // Adding a set takes one row for each operation it supports.
    const SetCase cases[] = {
        {1,
         SetCase::Variables,
         {"Sidehoved.AlleLaerer"},
         {},
         {"FAGBESKRIVELSE", "BEMARKNING", "ALLE_LAERER", "LAERERE_TLF_EMAIL", "LAERER1FORNAVN",
          "LAERER1EFTERNAVN", "UNIC_HASH"}},
        {1,
         SetCase::Fields,
         teacher1,
         {{"Elev.Statusdato", {'E', 'D'}},
          {"Elev.Historik.FraDato", {'E', 'D'}},
          {"Elev.Historik.TilDato", {'E', 'D'}}},
         {"LAERER1FORNAVN", "LAERER1EFTERNAVN", "LAERER1MAIL", "LARER1SLETTET", "PID"}},
        {2, SetCase::Variables, {}, {}, {}},
        {3, SetCase::Detail, {}, {}, {}},
        {4, SetCase::Detail, {}, {}, {}},
        {5, SetCase::Detail, {}, {}, {}},
        {6, SetCase::Detail, {}, {}, {}},
        {7, SetCase::Detail, {}, {}, {}},
        {69, SetCase::Detail, {}, {}, {}},
        {10, SetCase::Variables, {}, {}, {}},
        {10, SetCase::Fields, {}, {}, {"UNIC_HASH"}},
        {11, SetCase::Fields, {}, {{"Elev.Elevnummer", {'T', 'N'}}}, {}},
        {12, SetCase::Variables, {}, {}, {}},
        {15, SetCase::Variables, {}, {}, {}},
        {15, SetCase::Fields, {}, {}, {}},
        // The design starts the variables afresh; print keeps the work date of the common step.
        {19, SetCase::Variables, {"Arbejdsdato"}, {}, {}},
        {19, SetCase::Fields, {}, {}, {}},
        {29, SetCase::Variables, {}, {}, {}},
        {52, SetCase::Fields, {}, {}, {}},
        {55, SetCase::Fields, {}, {}, {}},
        {64, SetCase::Fields, {}, {}, {}},
    };
    for (const SetCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("set %1 op %2").arg(c.set).arg(c.op).toStdString());
        report::RecordingEngine design;
        design.LlJobOpen();
        // A detail set has no design call of its own; its names are defined as fields, so it
        // shares the second branch.
        if (c.op == SetCase::Variables)
            GlobalPreferences().DefineVariables(design, c.set);
        else
            GlobalPreferences().DefineFields(design, c.set);

        // The columns a set needs are found by trial. The first attempt offers the optional ones;
        // each time the print stops over a missing column, that column is added and the print is
        // run again, until one run goes through.
        QStringList columns = c.optionalColumns;
        QMap<QString, int> printed[2];
        // An attempt adds one column, so the limit allows for a set with up to 199 required
        // columns. If it is reached, the printed names stay empty and the comparison with the
        // design fails.
        for (int attempt = 0; attempt < 200; ++attempt) {
            QStringList select;
            // NULL will do for the columns except two: the person number must be that of a real
            // person, and the hash must not be null.
            for (const QString &column : columns)
                select << (column == QLatin1String("PID") ? QStringLiteral("5310 AS PID")
                           : column == QLatin1String("UNIC_HASH")
                               ? QStringLiteral("'x' AS UNIC_HASH")
                               : "CAST(NULL AS VARCHAR(20)) AS " + column);
            // A SELECT cannot have an empty column list, so a set tried with no columns yet gets a
            // dummy one.
            const QString sql =
                QStringLiteral("SELECT %1 FROM RDB$DATABASE")
                    .arg(select.isEmpty() ? QStringLiteral("1 AS EN") : select.join(", "));
            // A stopped attempt may leave definitions behind, so the next one starts with a new
            // engine.
            report::RecordingEngine print;
            print.LlJobOpen();
            startPrinting(print, used);
            try {
                if (c.op == SetCase::Detail) {
                    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
                    q.execQuery();
                    GlobalPreferences().SetDetailFields(print, q, c.set);
                } else {
                    auto ds = open(sql);
                    if (c.op == SetCase::Variables)
                        GlobalPreferences().SetVariables(print, *ds, c.set);
                    else
                        GlobalPreferences().SetFields(print, *ds, c.set);
                }
            } catch (const EPrintVariableError &e) {
                // Two things end the search at once. A message without a column name is a
                // different error, and a column named a second time would mean that adding it did
                // not help, so the loop would go round in vain.
                const auto m = missingColumn.match(e.Message());
                ASSERT_TRUE(m.hasMatch()) << e.what();
                ASSERT_FALSE(columns.contains(m.captured(1))) << e.what();
                columns << m.captured(1);
                continue;
            }
            // The names are copied out because the engine is destroyed at the end of this turn of
            // the loop.
            printed[0] = names(print, Kind::Variable);
            printed[1] = names(print, Kind::Field);
            break;
        }
        // Variables are compared first, then fields. An operation that fills one kind must leave
        // the other as the design has it.
        for (int k = 0; k < 2; ++k) {
            QMap<QString, int> expected = names(design, k ? Kind::Field : Kind::Variable);
            QMap<QString, int> got = printed[k];
            // The name is taken out of both kinds, but its absence is reported just for the kind
            // the operation fills: variables for Variables, fields for Fields and Detail.
            for (const QString &name : c.printOnly)
                if (got.remove(name) == 0 && (k == 1) == (c.op != SetCase::Variables))
                    ADD_FAILURE() << "print does not define " << name.toStdString();
            // For these names the two types are checked against their letters and the name is then
            // removed from both maps, so that the final comparison can demand equality for the
            // rest. For example, Elev.Elevnummer is T in the design and N in print.
            for (auto it = c.types.cbegin(); it != c.types.cend(); ++it) {
                if (!expected.contains(it.key()))
                    continue;
                EXPECT_EQ(expected.value(it.key()), printvalues::typeCode(it.value().first));
                EXPECT_EQ(got.value(it.key()), printvalues::typeCode(it.value().second));
                expected.remove(it.key());
                got.remove(it.key());
            }
            // Equality works both ways: a name that print adds fails the test just as one that
            // print forgets.
            EXPECT_EQ(got, expected) << (k ? "fields" : "variables");
        }
    }
}

TEST_F(SharedSetsTest, AColumnTheSetNeedsAndTheDataLackStopsWithAMessageNamingBoth)
{
    // FORNAVN is there on purpose. The set could have defined something from it before it met the
    // missing column.
    auto ds = open(QStringLiteral("SELECT 'Anne' AS FORNAVN FROM RDB$DATABASE"));
    try {
        GlobalPreferences().SetFields(engine, *ds, 10);
        ADD_FAILURE() << "no error";
    } catch (const EPrintVariableError &e) {
        // The whole text is compared, since the user sees it, and since the search for columns in
        // the test above reads the column name out of it.
        EXPECT_EQ(e.Message(), "Udskriften kan ikke laves: variabelsæt 10 skal bruge feltet "
                               "EFTERNAVN, som udskriftens data ikke har.");
    }
    // The stop must come before the first definition, or a half-filled row could reach the paper.
    EXPECT_TRUE(engine.definitions().names(Kind::Field).isEmpty()) << "nothing printed";
}

namespace {

// One pupil row of a class list without the second teacher's columns: every column NULL text
// but those given (SQL literals).
QString pupilRowSql(const QMap<QString, QString> &given)
{
    // The second teacher's columns are absent from these lists, which is what makes the set treat
    // that group as missing. Adding them here would defeat the class list test.
    QStringList names;
    for (const char *c : {"ELEVNUMMER",
                          "FORNAVN",
                          "EFTERNAVN",
                          "CPRNR",
                          "NVNADRBESKHAENSTART",
                          "NVNADRBESK_LISTER",
                          "STATUSHAENSTART",
                          "STATUS",
                          "KALDENAVN",
                          "TLFNRBESK",
                          "TLFNRBESK_LISTER",
                          "FOEDSELSDATO",
                          "SKOLEDISTRIKT",
                          "PERSONKOMKOD",
                          "ADRESSE1",
                          "ADRESSE2",
                          "POSTNR",
                          "BYNAVN",
                          "EMAIL",
                          "TLF_HJEM",
                          "TLF_MOBIL",
                          "TLF_ARB",
                          "SPROG",
                          "LAND",
                          "OPRINDELSESLAND",
                          "UNIC_HASH",
                          "KOMMENTAR",
                          "MAELKEINFO",
                          "ELEVTYPE",
                          "KLASSETRIN",
                          "KOMKOD_SEP_5",
                          "ELEVBETEGNELSE",
                          "SPECIAL_TIMER",
                          "SPECIAL_TIMER_PLACERING",
                          "BETALINGS_KOMMUNE",
                          "KOMMUNAL_FORHOLD",
                          "NOTAT",
                          "UNI_LOGIN",
                          "UNI_LOGIN_IS_FIXED",
                          "KLASSEBETEGNELSE",
                          "STAMKLASSE",
                          "MODTAGELSESKLASSE",
                          "FRA_KLASSETRIN",
                          "TIL_KLASSETRIN",
                          "KLASSESPOR",
                          "STANDARDKLASSE",
                          "SAMORDNET_INDSKOLING",
                          "KLASSETYPEBETEGNELSE",
                          "HIST_FRA_DATO",
                          "HIST_TIL_DATO",
                          "FAG_KORT_BETEGNELSE",
                          "FAG_LANG_BETEGNELSE",
                          "FAGKODE",
                          "LAERERFORNAVN",
                          "LAEREREFTERNAVN",
                          "LAERERMAIL",
                          "LARERSLETTET",
                          "SKOLEKODE",
                          "SKOLENAVN",
                          "HVDSKOLE_SKOLEKODE",
                          "HVDSKOLE_SKOLENAVN",
                          "BUSKORT_TILDELT_DATO",
                          "LAEGE_BETEGNELSE",
                          "LAEGE_ADRESSE",
                          "LAEGE_POSTNR",
                          "LAEGE_POSTBY",
                          "LAEGE_TELEFON",
                          "LAEGE_WWW",
                          "PID"})
        names << QString::fromUtf8(c);
    // The parents' columns are the same sixteen names behind a prefix, such as MORFORNAVN and
    // FARFORNAVN.
    for (const char *p : {"MOR", "FAR"})
        for (const char *c :
             {"FORNAVN", "EFTERNAVN", "ADRESSE1", "ADRESSE2", "POSTNR", "POSTBY", "EMAIL",
              "TLF_HJEM", "TLF_MOBIL", "TLF_ARB", "TLFNRBESK", "TLFNRBESK_LISTER",
              "GRUPPER_TILKNYT_LANG_TEKST", "FORAELDREMYNDIGHED", "CPRNR", "KUNDENR"})
            names << QString::fromUtf8(p) + QString::fromUtf8(c);
    // The two contacts have thirteen columns: the phone protection flags and the customer number
    // are found on the parents alone.
    for (const char *p : {"KONT1", "KONT2"})
        for (const char *c : {"FORNAVN", "EFTERNAVN", "ADRESSE1", "ADRESSE2", "POSTNR", "POSTBY",
                              "EMAIL", "TLF_HJEM", "TLF_MOBIL", "TLF_ARB",
                              "GRUPPER_TILKNYT_LANG_TEKST", "FORAELDREMYNDIGHED", "CPRNR"})
            names << QString::fromUtf8(p) + QString::fromUtf8(c);
    QStringList columns;
    // A given value is pasted into the SQL as it stands, so a text must bring its own quotes, as
    // in "'Fjordby Skole'", while a number such as 802 is written bare. A key that is not among
    // the names above has no effect.
    for (const QString &n : names)
        columns << given.value(n, QStringLiteral("CAST(NULL AS VARCHAR(20))")) + " AS " + n;
    return "SELECT " + columns.join(", ") + " FROM RDB$DATABASE";
}

} // namespace

TEST_F(SharedSetsTest, ClassListWithoutASecondTeacher)
{
    // The class's columns as a class list gives them, without LAERER1FORNAVN and its group.
    auto header = open(QStringLiteral(
        "SELECT '3.A' AS KLASSEBETEGNELSE, 'da' AS FAG_KORT_BETEGNELSE, 'Dansk' AS "
        "FAG_LANG_BETEGNELSE, 10 AS FAGKODE, 'Camilla' AS LAERERFORNAVN, 'Krogh' AS "
        "LAEREREFTERNAVN, '20778899' AS LARERTLFNR1, 'Mobil' AS LARERTLFNR1_TEKST, "
        "CAST(NULL AS VARCHAR(10)) AS LARERTLFNR2, CAST(NULL AS VARCHAR(10)) AS "
        "LARERTLFNR2_TEKST, 0 AS LARERTLFNRBESK, CAST(NULL AS VARCHAR(10)) AS UNIC_HASH, "
        "'Lokale 102' AS KLASSELOKALE, 3 AS FRA_KLASSETRIN, 0 AS MODTAGELSESKLASSE "
        "FROM RDB$DATABASE"));
    // The print starts with no used names, which is why the picture and the free-choice fields are
    // expected to be undefined further down.
    startPrinting(engine, {});
    GlobalPreferences().SetVariables(engine, *header, 1);
    EXPECT_EQ(value(engine, Kind::Variable, "Sidehoved.Klasselærer"), "Camilla Krogh");
    // Missing optional columns show in two ways. These two names are defined but empty, so a
    // template can mention them; the next two are not defined at all. Templates rely on the
    // difference, so keep each name on its side.
    EXPECT_EQ(value(engine, Kind::Variable, "Sidehoved.Klasselærer1"), "");
    EXPECT_EQ(value(engine, Kind::Variable, "Sidehoved.AlleLaerer"), "");
    EXPECT_FALSE(defined(engine, Kind::Variable, "Sidehoved.Alle_Laerer"));
    EXPECT_FALSE(defined(engine, Kind::Variable, "Sidehoved.AlternativFagtekst"));
    EXPECT_FALSE(defined(engine, Kind::Variable, "Sidehoved.KlasselærerBillede")) << "not used";

    const struct
    {
        // The column says deleted and the printed field says the opposite: 0 in the data becomes
        // "1".
        const char *larerSlettet, *slettet;
    } cases[] = {{"0", "1"}, {"1", "0"}};
    for (const auto &c : cases) {
        // The date is cast to DATE so that the set meets a null of the column's real type. It must
        // come out as an empty text, not as a zero date.
        auto pupils = open(pupilRowSql({{"LARERSLETTET", c.larerSlettet},
                                        {"CPRNR", "'1403134038'"},
                                        {"NVNADRBESKHAENSTART", "CAST(NULL AS DATE)"}}));
        GlobalPreferences().SetFields(engine, *pupils, 1);
        // Both cases write to the same engine, so the second also shows that the new row replaces
        // the flag of the first.
        EXPECT_EQ(value(engine, Kind::Field, "Elev.Klasse.Lærer.slettet"), c.slettet);
        for (const QString &name : {"Elev.Klasse.Lærer1.Fornavn", "Elev.Klasse.Lærer1.Efternavn",
                                    "Elev.Klasse.Lærer1.Email", "Elev.Klasse.Lærer1.slettet"})
            EXPECT_FALSE(defined(engine, Kind::Field, name)) << name.toStdString();
        EXPECT_EQ(value(engine, Kind::Field, "Elev.CPRNR"), "140313-4038");
        EXPECT_EQ(value(engine, Kind::Field, "Elev.Adresse_Beskyt_Dato"), "");
        // The design fills these names with sample texts. Print has to overwrite them even when
        // the data are null, or the sample would appear on a real list.
        EXPECT_EQ(value(engine, Kind::Field, "Elev.Postmodtager"), "") << "no design sample";
        EXPECT_EQ(value(engine, Kind::Field, "Elev.TelefonnummerTekst2"), "");
        EXPECT_FALSE(defined(engine, Kind::Field, "Fritvalgsfelt1.Skole.Værdi")) << "not used";
    }
}

TEST_F(SharedSetsTest, PupilListDistrictAtAnAdministration)
{
    const struct
    {
        // The same three cases as for skoledistrikt on its own, here through the whole set, to
        // prove that the flag and the municipality of the signed-in school and of the pupil's row
        // reach the function.
        bool forvaltning;
        const char *personKomkod;
        QString district;
    } cases[] = {
        {false, "802", "Fjordby Skole"},
        {true, "801", "Fjordby Skole"},
        {true, "802", ""},
    };
    for (const auto &c : cases) {
        Bruger().Skole->Forvaltning = c.forvaltning;
        auto pupil = open(
            pupilRowSql({{"SKOLEDISTRIKT", "'Fjordby Skole'"}, {"PERSONKOMKOD", c.personKomkod}}));
        GlobalPreferences().SetFields(engine, *pupil, 1);
        EXPECT_EQ(value(engine, Kind::Field, "Elev.Skoledistrikt"), c.district)
            << c.forvaltning << " " << c.personKomkod;
    }
}

TEST_F(SharedSetsTest, StaffPhonesOnTheStaffList)
{
    const struct
    {
        // A protected number is printed with a star where lists may show it, and is left out where
        // they may not. Its label disappears with it, so that "Mobil" does not stand alone and
        // hint at a hidden number.
        int besk, lister;
        QString phone1, text1;
    } cases[] = {
        {0, 0, "20 11 22 33", "Mobil"},
        {1, 1, "*20 11 22 33", "Mobil"},
        {1, 0, "", ""},
    };
    for (const auto &c : cases) {
        // The first arg call fills %1 with the protection flag, the second fills %2 with the list
        // flag.
        auto staff = open(
            QStringLiteral(
                "SELECT 'Bo' AS FORNAVN, 'Juhl' AS EFTERNAVN, 'BJ' AS INITIALER, '' AS EMAIL, '' "
                "AS "
                "CONVN, 'Skolevej 3' AS ADRESSE1, 1 AS NVNADRBESK, '' AS ADRESSE2, 8830 AS POSTNR, "
                "'Fjordby' AS BYNAVN, '0101801234' AS CPRNR, '20112233' AS TLFNR1, '98765432' AS "
                "TLFNR2, 'Mobil' AS TLFNR1_TEKST, 'Hjem' AS TLFNR2_TEKST, %1 AS TLFNRBESK, %2 AS "
                "TLFNRBESK_LISTER, 'Lærer' AS PERSONALEKATEGORI_TEKST, '' AS KATEGORI, "
                "CAST(NULL AS VARCHAR(10)) AS UNIC_HASH, '' AS BEMAERKNING, '' AS EMAIL_ARB "
                "FROM RDB$DATABASE")
                .arg(c.besk)
                .arg(c.lister));
        GlobalPreferences().SetFields(engine, *staff, 10);
        EXPECT_EQ(value(engine, Kind::Field, "Person.Telefonnummer1"), c.phone1)
            << c.besk << c.lister;
        // The star is borrowed from the first number: left(1) of "*20 11 22 33" is "*", while
        // left(0) is empty. Row two therefore expects "*98 76 54 32" and row one the number
        // without a star.
        EXPECT_EQ(value(engine, Kind::Field, "Person.Telefonnummer2"),
                  c.phone1.isEmpty() ? "" : c.phone1.left(c.besk) + "98 76 54 32");
        EXPECT_EQ(value(engine, Kind::Field, "Person.TelefonnummerTekst1"), c.text1);
        EXPECT_EQ(value(engine, Kind::Field, "Person.TelefonnummerTekst2"),
                  c.text1.isEmpty() ? "" : "Hjem");
        EXPECT_EQ(value(engine, Kind::Field, "Person.CPRNR"), "010180-1234");
        // The address has its own protection flag, which is 1 in this row throughout, so the star
        // stays whatever the phone flags are.
        EXPECT_EQ(value(engine, Kind::Field, "Person.Adresse1"), "*Skolevej 3");
    }
}

TEST_F(SharedSetsTest, MasterCardOfAPupilWithAndWithoutAfterSchoolCare)
{
    startPrinting(engine, {});
    // Liva has after-school care, a doctor and transport, so the groups of the card are filled
    // from related tables as well as from the row given here.
    auto liva = open(masterCardRow(5310));
    GlobalPreferences().SetVariables(engine, *liva, 2);
    const struct
    {
        // Times are day numbers here too: 2415019.30208333 is 07:15, as 7.25/24 = 0.302083, and
        // the whole number 2415019 is a time that is not set. This fixture leaves the default
        // locale alone, so the decimals have a point where the Danish number tests have a comma.
        // The stars on the phone numbers come from her protection.
        const char *name, *value;
    } livaCases[] = {
        {"Arbejdsdato", "20261001"},
        {"Elev.CPRnr", "020216-4048"},
        {"Elev.Statuskode", "40"},
        {"Elev.Statustekst", "Status ukendt"},
        {"Elev.Telefon_Hjem", "*98 50 53 10"},
        {"Elev.Telefon_Mobil", "*50 50 53 10"},
        {"Elev.Telefon_Arbejde", "*70 70 53 10"},
        {"Elev.Dreng", "0"},
        {"Elev.Tilflytningsdato", "20220801"},
        {"Elev.Fraflytningskommune", "Søby Kommune"},
        {"Elev.Betalingskommune", "Søby Kommune"},
        {"Elev.Bopælskommune", "Fjordby Kommune"},
        {"Elev.Kommentar", "Ingen nødder"},
        {"Læge.Betegnelse", "Lægerne i Åbyen"},
        {"Læge.Postdist", "Fjordby"},
        {"Læge.Tlfnr", "98 53 53 01"},
        {"Befordring.HJ-SK_Afstand", "2.75"},
        {"Befordring.HJ-SK_Befordingstype", ""},
        {"Befordring.SK-INST_Afstand", "150"},
        {"Befordring.SK-INST_Befordingstype", "Taxi"},
        {"Befordring.HJ-SK_FarligSkolevej", "1"},
        {"Elev.SFO.Startdato", "20260801"},
        {"Elev.SFO.Slutdato", ""},
        {"Elev.SFO.Institutionsnummer", "5301"},
        {"Elev.SFO.Institutionsnavn", "SFO Åbyen"},
        {"Elev.SFO.Modulnavn", "Fuldtid"},
        {"Elev.SFO.Modulnummer", "F1"},
        {"Elev.SFO.Timetal", "22.5"},
        {"Elev.SFO.Friplads", "1"},
        {"Elev.SFO.Tider.ManMorgenFra", "2415019.30208333"},
        {"Elev.SFO.Tider.ManEftermiddagTil", "2415019.69791667"},
        {"Elev.SFO.Tider.FreEftermiddagFra", "2415019.5"},
        {"Elev.SFO.Tider.TirMorgenFra", "2415019"},
        {"Elev.Tlfnr", ""},
        {"Søskende", ""},
        {"Sidehoved.Attentiontekst", "Skoletandplejen"},
        {"Sidehoved.Skole.Skolekode", "280101"},
        {"Sidehoved.Skole.Kommunekode", "801"},
    };
    for (const auto &c : livaCases)
        EXPECT_EQ(value(engine, Kind::Variable, c.name), c.value) << c.name;

    // Carl is printed on the engine that has just printed Liva. An empty text below therefore also
    // proves that nothing of her card is carried over to his.
    auto carl = open(masterCardRow(5313));
    GlobalPreferences().SetVariables(engine, *carl, 2);
    for (const char *name :
         {"Elev.SFO.Startdato", "Elev.SFO.Slutdato", "Elev.SFO.Institutionsnummer",
          "Elev.SFO.Institutionsnavn", "Elev.SFO.Modulnavn", "Elev.SFO.Modulnummer",
          "Læge.Betegnelse", "Elev.Betalingskommune", "Elev.Telefon_Hjem"})
        EXPECT_EQ(value(engine, Kind::Variable, name), "") << name;
    // Five days with four times each. Without after-school care the times become the whole day
    // number for midnight, not an empty text, because the variables are numeric day numbers.
    for (const char *day : {"Man", "Tir", "Ons", "Tor", "Fre"})
        for (const char *part : {"MorgenFra", "MorgenTil", "EftermiddagFra", "EftermiddagTil"})
            EXPECT_EQ(
                value(engine, Kind::Variable, QStringLiteral("Elev.SFO.Tider.%1%2").arg(day, part)),
                "2415019");
    EXPECT_EQ(value(engine, Kind::Variable, "Elev.Statustekst"),
              "Aktiv, bopæl i dansk folkeregister");
    EXPECT_EQ(value(engine, Kind::Variable, "Elev.Dreng"), "1");
    // Code 0 has the text "Ingen", while Liva's empty text above stands for a kind without one.
    EXPECT_EQ(value(engine, Kind::Variable, "Befordring.HJ-SK_Befordingstype"), "Ingen");
}

TEST_F(SharedSetsTest, ContactPersonsOfTheMasterCard)
{
    // The relation gives parenthood, type and custody, the joined person the rest, one row for
    // each contact of person 5310. The ORDER BY matters: the expected list below depends on the
    // order of the rows.
    db::Query contacts(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral(
            "SELECT R.FORALDRE, R.RELATIONSTYPE, R.FORAELDREMYNDIGHED, P.KON, P.CPRNR, P.FOEDDTO, "
            "P.STILLING, P.FORNAVN, P.EFTERNAVN, P.ADRESSE1, P.ADRESSE2, P.POSTNR, PB.BYNAVN, "
            "P.EMAIL, P.NVNADRBESKHAENSTART, P.NVNADRBESK_LISTER, P.TLFNRBESK, P.TLFNRBESK_LISTER, "
            "P.TLF_HJEM, P.TLF_MOBIL, P.TLF_ARB, P.STATUS, P.TILFLYTDTO, P.FRAFLYTKOMKOD, "
            "P.LAST_UPDATE, P.KOMMENTAR, CAST(NULL AS VARCHAR(20)) AS DEBITOR_NR "
            "FROM TPERSONRELATION R INNER JOIN TPERSON P ON P.ID = R.AFLEDTPERSONID "
            "LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR WHERE R.HOVEDPERSONID = 5310 "
            "ORDER BY P.ID"));
    contacts.execQuery();
    QStringList got;
    // Each row overwrites the same fields, as for the lines of a printed table, so the texts have
    // to be collected before moving on.
    for (; !contacts.eof(); contacts.next()) {
        GlobalPreferences().SetDetailFields(engine, contacts, 3);
        got << value(engine, Kind::Field, "Lister.Rækketype") + "|" +
                   value(engine, Kind::Field, "Kontaktperson.Relationstekst") + "|" +
                   value(engine, Kind::Field, "Kontaktperson.CPRnr") + "|" +
                   value(engine, Kind::Field, "Kontaktperson.Statustekst");
    }
    // The two rows take different branches of relationstekst: the first is a parent whose sex does
    // not decide between the two words, the second prints the relation's own type.
    EXPECT_EQ(got, (QStringList{"Kontaktperson|Mor/far|101085-4039|Status ukendt",
                                "Kontaktperson|Moster|050580-4058|Status ukendt"}));
}

TEST_F(SharedSetsTest, MasterCardOnTheDefaultTemplatePrintsThePupilsPicture)
{
    tests::ScriptedDialogs dialogs;
    tests::CprSmsServer server{true};
    tests::TempDir cache;
    // Pictures are fetched into a folder of this test, so a picture cached earlier cannot stand in
    // for the one on the server.
    TBilledeService::SetCacheBase(cache.path());
    TSkole &s = *Bruger().Skole;
    // The school needs a municipality and a form of ownership for which pictures are fetched; the
    // next test shows the combinations that are refused.
    s.KommuneId = 101;
    s.Ejerforhold = 1;
    // One strong colour makes the picture easy to find on the finished page, where the rest of the
    // card has no such red area. Its shape, 3 to 4, is that of the place on the card.
    QImage photo(60, 80, QImage::Format_RGB32);
    photo.fill(QColor(220, 0, 0));
    QDir().mkpath(server.service().pictureFolder());
    // The server finds a picture by file name, so it has to be stored under the encoded key that
    // the print asks for.
    ASSERT_TRUE(
        photo.save(QDir(server.service().pictureFolder())
                       .filePath(TBilledeService::EncodeKey("bGl2YS8yMDE2+5310==") + ".jpg"),
                   "JPEG"));

    // The real engine is used here, because the test follows the picture all the way to the page
    // and not just to a definition.
    report::QtEngine qt;
    ASSERT_EQ(qt.LlJobOpen(), 0);
    // The variables must be defined before the print starts: the template is empty, and the
    // default one is built from the definitions known at that moment.
    GlobalPreferences().DefineVariables(qt, 2);
    const QString file = dir.file("stamkort.lst"), pdf = dir.file("stamkort.pdf");
    // The temporary file object creates the file and closes it again at the end of the statement,
    // so the engine can open it below.
    QFile(file).open(QIODevice::WriteOnly); // empty: the default template of the definitions
    // The answer has to be ready before the options dialog is called; it sends the print to a PDF
    // file.
    printDialogs.answerOptions(report::DestinationFile, pdf);
    ASSERT_EQ(qt.LlPrintWithBoxStart(report::ListProject, file, 0x800, 2, nullptr, "Stamkort"), 0);
    ASSERT_EQ(qt.LlPrintOptionsDialog(nullptr, "Stamkort"), 0);
    auto liva = open(masterCardRow(5310));
    GlobalPreferences().SetVariables(qt, *liva, 2);
    // LlPrint asks to be called again while there is more to print. The guard ends the loop after
    // ten calls, so a print that does not finish fails the test instead of hanging it.
    for (int guard = 0; qt.LlPrint() == report::LL_WRN_REPEAT_DATA && guard < 10; ++guard) {
    }
    // The PDF is not read until the print has been ended here.
    ASSERT_EQ(qt.LlPrintEnd(0), 0);
    TBilledeService::SetCacheBase(QString());

    QProcess render;
    // Renders page one alone at 40 dots per inch. With -singlefile the name gets no page number,
    // so the result is exactly side.png. The wait also fails when the program cannot be started.
    render.start("pdftoppm",
                 {"-r", "40", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, dir.file("side")});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(dir.file("side.png"));
    ASSERT_FALSE(page.isNull());
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A true condition counts as 1. The limits are wide because JPEG and the scaling shift
            // the colour a little from the 220, 0, 0 that was painted.
            red += c.red() > 170 && c.green() < 90 && c.blue() < 90;
        }
    // The picture's place is 30 by 40 mm: about 1,500 points at this resolution.
    EXPECT_GT(red, 1000);
    // The last request must be the one for the picture, and it must have been answered with
    // success; a red area alone would not show where the picture came from.
    const auto requests = server.received();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.back().target.startsWith("/REST/PersonBillede/"))
        << requests.back().target.toStdString();
    EXPECT_EQ(requests.back().status, 200);
}

TEST_F(SharedSetsTest, APictureThatCannotBeHadPrintsAsNone)
{
    tests::ScriptedDialogs dialogs;
    tests::CprSmsServer server{true};
    tests::TempDir cache;
    TBilledeService::SetCacheBase(cache.path());
    const QString key = QStringLiteral("bGl2YS8yMDE2+5310==");
    const QString stored =
        QDir(server.service().pictureFolder()).filePath(TBilledeService::EncodeKey(key) + ".jpg");
    QDir().mkpath(server.service().pictureFolder());
    // Writes raw bytes where the server expects a picture, for the case with damaged content.
    const auto store = [&](const QByteArray &bytes) {
        QFile f(stored);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QImage photo(6, 8, QImage::Format_RGB32);
    photo.fill(Qt::red);

    const struct
    {
        // One case gets its picture, and the others fail in different ways: by content, by the
        // school's ownership and code, and by country. The fields are set for every case, so no
        // row depends on the one before.
        const char *what;
        qint16 ejerforhold;
        int skolekode;
        quint8 country;
        QByteArray bytes;
        bool printed;
    } cases[] = {
        {"a picture", 1, 280101, 0, {}, true},
        {"four bytes", 1, 280101, 0, QByteArray("\xff\xd8\xff\xd9", 4), false},
        {"a private school outside the licence, refused", 5, 281, 0, {}, false},
        {"Greenland", 1, 280101, 1, {}, false},
    };
    auto liva = open(masterCardRow(5310));
    for (const auto &c : cases) {
        // Without this, the picture fetched in the first case would still be in the cache, and a
        // later case might find it there.
        TBilledeService::ClearFolder(cache.path());
        // Empty bytes stand for the good photo. It is stored for the refused cases too, so their
        // missing picture is due to the refusal and not to an empty folder.
        if (c.bytes.isEmpty())
            ASSERT_TRUE(photo.save(stored, "JPEG"));
        else
            store(c.bytes);
        Bruger().Skole->KommuneId = 101;
        Bruger().Skole->Ejerforhold = c.ejerforhold;
        Bruger().Skole->Skolekode = c.skolekode;
        CountrySettings().Country = c.country;
        report::RecordingEngine e;
        e.LlJobOpen();
        GlobalPreferences().SetVariables(e, *liva, 2);
        // The variable holds the name of a picture file. If it were not defined, the helper would
        // return its marker, which is not empty, so the failing cases also require the name to be
        // defined.
        const QString name = value(e, Kind::Variable, "Elev.Billede");
        EXPECT_EQ(!name.isEmpty(), c.printed) << c.what;
        // A name alone is not enough; the file must load as a picture.
        if (c.printed)
            EXPECT_FALSE(QImage(name).isNull()) << c.what;
        // The person's name proves that the failed picture did not stop the rest of the set.
        EXPECT_EQ(value(e, Kind::Variable, "Elev.Fornavn"), "Liva")
            << c.what << ": printing goes on";
    }
    TBilledeService::SetCacheBase(QString());
}

namespace {

using Column = std::pair<QString, QVariant>;

// One row held in memory with these columns and values.
TMemData oneRow(const QList<std::pair<QString, QVariant>> &columns)
{
    TMemData data;
    QStringList names;
    for (const auto &c : columns)
        names.append(c.first);
    // The columns must be known before a row is added and filled, so the names are collected
    // first. A QVariant() in the list gives a column that exists and is null, which the sets treat
    // differently from a column that is missing.
    data.SetFields(names);
    const int r = data.AppendRow();
    for (const auto &c : columns)
        data.SetValue(r, c.first, c.second);
    return data;
}

} // namespace

TEST_F(SharedSetsTest, SummedMeasuresCountNullsAsZero)
{
    // Pairs of the printed family and the ending of its columns. The grade stands in front in the
    // data, so 3_ANTAL_PPR is printed as AntalEleverPPR.03.
    const char *groups[][2] = {
        {"AntalElever", "ANTAL_ELEVER"},
        {"Antal2SprogedeElever", "ANTAL_2SPROGEDE_ELEVER"},
        {"AntalSpecElever", "ANTAL_SPEC_ELEVER"},
        {"AntalSpecEnkeltIntegreredeElever", "ANTAL_SPEC_ENKELTINTEGREREDE_ELEVER"},
        {"AntalModtageKlasseElever", "ANTAL_MODT_KLASSE_ELEVER"},
        {"AntalEleverPPR", "ANTAL_PPR"},
    };
    QList<std::pair<QString, QVariant>> nulls = {{"SKOLENAVN", "Skovbakkeskolen"},
                                                 {"SKOLEKODE", 751001}};
    for (const auto &g : groups)
        for (int n = 0; n <= 10; ++n)
            nulls.append(Column{QString::number(n) + "_" + g[1], QVariant()});
    TMemData data = oneRow(nulls);
    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(data, 0), 21);
    // Eleven nulls, for grades 0 to 10, add up to "0" and not to an empty text.
    for (const auto &g : groups)
        EXPECT_EQ(value(engine, Kind::Field, QString(g[0]) + ".IALT"), "0") << g[0];

    // Two of the eleven counts are filled, giving 4 + 5 = 9. The total of another family must
    // remain 0, which shows that the sums are kept apart.
    data.SetValue(0, "3_ANTAL_PPR", 4);
    data.SetValue(0, "10_ANTAL_PPR", 5);
    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(data, 0), 21);
    EXPECT_EQ(value(engine, Kind::Field, "AntalEleverPPR.03"), "4");
    EXPECT_EQ(value(engine, Kind::Field, "AntalEleverPPR.10"), "5");
    EXPECT_EQ(value(engine, Kind::Field, "AntalEleverPPR.IALT"), "9");
    EXPECT_EQ(value(engine, Kind::Field, "AntalElever.IALT"), "0");

    // Now the count columns are gone, not merely null. A null counts as zero, but a missing column
    // stops the print.
    data.SetFields({"SKOLENAVN", "SKOLEKODE"});
    EXPECT_THROW(GlobalPreferences().SetFields(engine, printvars::MemDataRecord(data, 0), 21),
                 EPrintVariableError);
}

TEST_F(SharedSetsTest, ChangeOverviewIdentifiesByGradeOrBySchool)
{
    // The twelve counts are shared by both forms of the overview; the columns that identify the
    // row are added to a copy for each.
    QList<std::pair<QString, QVariant>> counts;
    for (const char *c : {"FRA_UDEFINERBAR", "FRA_ANDEN_KOMMUNE", "FRA_EGEN_FOLKESKOLE",
                          "FRA_PRIVAT_ELLER_EFTERSKOLE", "FRA_ANDEN_SKOLE", "FRASUM",
                          "TIL_UDEFINERBAR", "TIL_ANDEN_KOMMUNE", "TIL_EGEN_FOLKESKOLE",
                          "TIL_PRIVAT_ELLER_EFTERSKOLE", "TIL_ANDEN_SKOLE", "TILSUM"})
        counts.append(Column{c, QVariant()});

    auto bySchool = counts;
    bySchool.append(Column{"SKOLENAVN", "Skovbakkeskolen"});
    bySchool.append(Column{"SKOLEKODE", 751001});
    TMemData school = oneRow(bySchool);
    // One sum is filled and the other left null, to see both a number and the "0" that stands for
    // null.
    school.SetValue(0, "FRASUM", 7);
    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(school, 0), 50);
    EXPECT_EQ(value(engine, Kind::Field, "Ident"), "Skovbakkeskolen (751001)");
    EXPECT_EQ(value(engine, Kind::Field, "FRASUM"), "7");
    EXPECT_EQ(value(engine, Kind::Field, "TILSUM"), "0");

    // The set chooses by the columns it is given: with KLASSETRIN the row is identified by the
    // grade, with the school's columns by name and code in brackets.
    auto byClass = counts;
    byClass.append(Column{"KLASSETRIN", 3});
    TMemData grade = oneRow(byClass);
    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(grade, 0), 50);
    EXPECT_EQ(value(engine, Kind::Field, "Ident"), "3");
}

TEST_F(SharedSetsTest, SchoolTotalsAndCategoryValuesNeverCarryOver)
{
    QList<std::pair<QString, QVariant>> columns = {
        {"SKOLENAVN", "Skovbakkeskolen"},
        {"SKOLEKODE", 751001},
        {"ER_HVD_SKOLE", 1},
        {"HOVEDSKOLE_ID", 1},
        {"SKOLE_ID", 1},
        {"AFDELING_HVD_SKOLE_ID", 1},
        {"ELEV_TOTAL", 30},
        {"LARER_TOTAL", 3},
        {"IALT_ELEV_TOTAL", 60},
    };
    for (int n = 0; n <= 10; ++n) {
        // Pads the grade to two digits, so grade 5 gives ELEV_KL05 with 5 and IALT_ELEV_KL05 with
        // 15. The numbers differ by ten, which would reveal a mix-up of the two.
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
        columns.append(Column{"ELEV_KL" + nn, n});
        columns.append(Column{"IALT_ELEV_KL" + nn, 10 + n});
    }
    TMemData data = oneRow(columns);
    data.AppendRow();
    for (const auto &c : columns)
        data.SetValue(1, c.first, c.second);
    // The second row repeats the first except for this one null, so a 15 in grade 5 afterwards
    // could only come from the row before.
    data.SetValue(1, "IALT_ELEV_KL05", QVariant());

    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(data, 0), 33);
    // The printed names do not follow one pattern: the total is IAlt_KL5 without the zero, the
    // class count KL_05 with it.
    EXPECT_EQ(value(engine, Kind::Field, "Klasse.IAlt_KL5"), "15");
    EXPECT_EQ(value(engine, Kind::Field, "Klasse.KL_05"), "5");
    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(data, 1), 33);
    // A null total prints as an empty text here, unlike the summed measures, where null becomes
    // "0". Grade 6 next to it still has its own 10 + 6 = 16.
    EXPECT_EQ(value(engine, Kind::Field, "Klasse.IAlt_KL5"), "") << "not the previous school's";
    EXPECT_EQ(value(engine, Kind::Field, "Klasse.IAlt_KL6"), "16");

    TMemData category = oneRow({{"SKOLEKODE", "751001"},
                                {"SKOLENAVN", "Skovbakkeskolen"},
                                {"KATEGORI", 2},
                                {"ELEVANTAL", 250},
                                {"OUT_VALUE_01", 11},
                                {"OUT_VALUE_02", QVariant()},
                                {"OUT_VALUE_03", 13}});
    report::RecordingEngine design;
    design.LlJobOpen();
    GlobalPreferences().DefineFields(design, 47);
    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(category, 0), 47);
    // The value columns are printed under two families of names, and both must carry the same
    // numbers, with null as "0". The family ends in a zero, so adding "1" gives
    // Fordeling.Param_01.
    for (const char *family : {"Fordeling.Param_0", "Fordeling.Værdi_0"}) {
        const QString f = QString::fromUtf8(family);
        EXPECT_TRUE(defined(design, Kind::Field, f + "1")) << family;
        EXPECT_EQ(value(engine, Kind::Field, f + "1"), "11") << family;
        EXPECT_EQ(value(engine, Kind::Field, f + "2"), "0") << family;
        EXPECT_EQ(value(engine, Kind::Field, f + "3"), "13") << family;
    }
}

TEST_F(SharedSetsTest, CountDayFollowsTheSchoolYearAndFreeColumnsAreNumbered)
{
    // The work date stays 1 October 2026, so the school year and the work date disagree and the
    // expected 2023 can come only from the school year.
    Bruger().Skoleaar = 2023;
    GlobalPreferences().DefineVariables(engine, 60);
    EXPECT_EQ(value(engine, Kind::Variable, "Dato"), "20230905");
    TMemData school = oneRow({{"SKOLENAVN", "Skovbakkeskolen"},
                              {"ADRESSE1", "Skolevej 1"},
                              {"POSTNR", 8830},
                              {"BYNAVN", "Fjordby"},
                              {"TLFNR", "98765432"},
                              {"FAXNR", ""},
                              {"SKOLEKODE", "751001"}});
    GlobalPreferences().SetVariables(engine, printvars::MemDataRecord(school, 0), 60);
    // Print must give the same day as the design did, although the row itself has no date.
    EXPECT_EQ(value(engine, Kind::Variable, "Dato"), "20230905");
    EXPECT_EQ(value(engine, Kind::Variable, "Skole.Telefon"), "98 76 54 32");
    // The row has no column for the municipality's name, and that gives an empty text and not an
    // error.
    EXPECT_EQ(value(engine, Kind::Variable, "Kommune.Navn"), "");
    QList<Column> formB;
    for (const char *count :
         {"ANTAL_0_KLASSE", "ANTAL_1_KLASSE", "ANTAL_2_KLASSE", "ANTAL_3_KLASSE", "ANTAL_4_KLASSE",
          "ANTAL_5_KLASSE", "ANTAL_6_KLASSE", "ANTAL_7_KLASSE", "ANTAL_8_KLASSE", "ANTAL_9_KLASSE",
          "ANTAL_1_7_KLASSE", "ANTAL_8_9_KLASSE", "ANTAL_10_KLASSE", "ANTAL_IALT",
          "ANTAL_999_ELEVER"})
        formB.append(Column{count, 4});
    TMemData counts = oneRow(formB);
    GlobalPreferences().SetVariables(engine, printvars::MemDataRecord(counts, 0), 61);
    EXPECT_EQ(value(engine, Kind::Variable, "Elever.Antal_9Klasse"), "4");
    EXPECT_EQ(value(engine, Kind::Variable, "Dato"), "20230905");
    // The text alone cannot tell a date from a plain text with the same digits, so the type is
    // checked as well; a template formats the value by it.
    EXPECT_EQ(engine.definitions().find(Kind::Variable, "Dato")->type, report::TypeDate);

    GlobalPreferences().DefineVariables(engine, 20);
    GlobalPreferences().DefineFields(engine, 20);
    const auto variables = names(engine, Kind::Variable);
    const auto fields = names(engine, Kind::Field);
    // The free columns are numbered from 0, so 24 is the last of twenty-five and 25 must not
    // exist. Checking both ends catches a count that is off by one.
    for (const char *name : {"Variabel0", "Variabel24"})
        EXPECT_TRUE(variables.contains(name)) << name;
    EXPECT_FALSE(variables.contains("Variabel25"));
    EXPECT_TRUE(fields.contains("Person.Variabel24"));
    EXPECT_TRUE(fields.contains("Person.Oprindelsesland"));
    EXPECT_TRUE(fields.contains("Person.Skole.Email"));
    // These names must stay out of the set, so adding them to its fields breaks this test.
    for (const char *gone : {"Person.Tilknytning", "Person.Kommentar", "Person.Børn"})
        EXPECT_FALSE(fields.contains(QString::fromUtf8(gone))) << gone;
    EXPECT_EQ(value(engine, Kind::Variable, "Sidehoved.Skabelonbetegnelse"),
              "Fordeling pr. klasse");
}

TEST_F(SharedSetsTest, AbsenceSetsCarryTheSchoolsAbsenceLevel)
{
    for (int level : {0, 1}) {
        Bruger().Skole->UdvidetFravaer = level;
        // The ten absence sets share the level and the letterhead. An absence set added later
        // belongs in this list too.
        for (int set : {22, 23, 24, 25, 26, 27, 30, 31, 32, 70}) {
            // A fresh engine for each set, or the level defined by the set before would hide that
            // one forgot it.
            report::RecordingEngine e;
            e.LlJobOpen();
            GlobalPreferences().DefineVariables(e, set);
            EXPECT_EQ(value(e, Kind::Variable, "Udskrift.FraværsNiveau"), QString::number(level))
                << set;
            EXPECT_EQ(value(e, Kind::Variable, "Sidehoved.Skole.Navn"), "Fjordby Skole") << set;
        }
    }
    // Three designs on one engine. The values are read after the last of them, so the later sets
    // must not have cleared the fields of the earlier ones.
    GlobalPreferences().DefineFields(engine, 22);
    GlobalPreferences().DefineFields(engine, 24);
    GlobalPreferences().DefineFields(engine, 23);
    EXPECT_EQ(value(engine, Kind::Field, "D31"), "S");
    EXPECT_EQ(value(engine, Kind::Field, "M3_S"), "3");
    EXPECT_EQ(value(engine, Kind::Field, "M3_F"), "18");
    EXPECT_EQ(value(engine, Kind::Field, "Lektion.2"), "U/DAN");

    // The twelve months come before the twelve approvals.
    report::RecordingEngine approvals;
    approvals.LlJobOpen();
    GlobalPreferences().DefineFields(approvals, 41);
    // The helper names() sorts, so the order is read from the definitions themselves. If both
    // names were missing, the two sides would be 0 and -1, and the comparison would still fail.
    QStringList order;
    for (const DefinedName &d : approvals.definitions().names(Kind::Field))
        order.append(d.name);
    EXPECT_EQ(order.indexOf("Måned12") + 1, order.indexOf("Godkendt1"));

    QList<std::pair<QString, QVariant>> months = {{"KLASSE", "7B"}, {"KLASSELARER", "Anne Holm"}};
    for (int n = 1; n <= 12; ++n) {
        // M holds a month's absence mark and G its approval. The values 1 and 0 differ, so a
        // mix-up of the two families would show.
        months.append(Column{"M" + QString::number(n), 1});
        months.append(Column{"G" + QString::number(n), 0});
    }
    TMemData month = oneRow(months);
    // A null month prints as "0", while month 4 beside it keeps its 1.
    month.SetValue(0, "M5", QVariant());
    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(month, 0), 41);
    EXPECT_EQ(value(engine, Kind::Field, "Måned5"), "0");
    EXPECT_EQ(value(engine, Kind::Field, "Måned4"), "1");
    EXPECT_EQ(value(engine, Kind::Field, "Godkendt12"), "0");
}

TEST_F(SharedSetsTest, ExamAndGreenlandGradeRows)
{
    TMemData exam = oneRow({{"BETEGNELSE", "Dansk skriftlig"},
                            {"DATO", QDate(2027, 5, 4)},
                            {"START_KL", QTime(9, 0)},
                            {"SLUT_KL", QTime(13, 30)},
                            {"PROVETERMIN", "Maj"},
                            {"PROVELOKALER", "Aulaen"},
                            {"FORBEREDELSESLOKALER", ""},
                            {"DATO2", QVariant()},
                            {"START_KL2", QVariant()},
                            {"SLUT_KL2", QVariant()},
                            {"COMPUTERBRUG", 1},
                            {"NOTAT", ""},
                            {"PROVEBEKENDTGORELSE", "Dansk"},
                            {"PROVEART", 1},
                            {"FAG_KORT_BETEGNELSE", "Da"},
                            {"FAG_LANG_BETEGNELSE", "Dansk"},
                            {"FAG_FAGKODE", "10"}});
    const struct
    {
        quint8 country;
        // The country chooses between the two pairs of names and the kind decides whether there is
        // one at all. Kind 3 and a null kind leave the type empty in place of a guess.
        QVariant proveart;
        const char *type;
    } cases[] = {
        {0, 1, "[FP9]"}, {1, 1, "[FSA]"}, {0, 3, ""}, {1, 3, ""}, {0, QVariant(), ""},
    };
    for (const auto &c : cases) {
        CountrySettings().Country = c.country;
        // The same row is changed in place, so the cases differ in nothing but the country and the
        // kind.
        exam.SetValue(0, "PROVEART", c.proveart);
        GlobalPreferences().SetFields(engine, printvars::MemDataRecord(exam, 0), 46);
        EXPECT_EQ(value(engine, Kind::Field, "PROVETYPE"), c.type) << c.country;
    }
    // These fields depend on neither the country nor the kind, so reading them once after the loop
    // is enough. Times are printed without seconds, and the second exam day, which is null, gives
    // empty texts instead of a zero date or midnight.
    EXPECT_EQ(value(engine, Kind::Field, "DATO"), "20270504");
    EXPECT_EQ(value(engine, Kind::Field, "SLUT_KL"), "13:30");
    EXPECT_EQ(value(engine, Kind::Field, "DATO2"), "");
    EXPECT_EQ(value(engine, Kind::Field, "START_KL2"), "");

    TMemData grades = oneRow({{"FAG_LANG_BETEGNELSE", "Grønlandsk"},
                              {"KARAKTER_SP", "7"},
                              {"DISCIPLIN_BETEGNELSE", "Mundtlig"},
                              {"VIDNESBYRD", ""},
                              {"KARAKTER_PROVE", QVariant()}});
    GlobalPreferences().SetFields(engine, printvars::MemDataRecord(grades, 0), 66);
    // A null exam grade is printed as bars, so the reader can see that no grade was given; a grade
    // that exists, like the 7 here, passes through unchanged.
    EXPECT_EQ(value(engine, Kind::Field, "Karakter.Prove"), "||");
    EXPECT_EQ(value(engine, Kind::Field, "Karakter.Standpunkt"), "7");
}
