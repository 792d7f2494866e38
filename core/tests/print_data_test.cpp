/*
 * Checks which pupil rows and values are left for printing once the rules on protection, death,
 * siblings and teachers have been applied. The first tests build one row by hand and answer the
 * lookups with lambdas, so ApplyPrintRestrictions runs without a database and edits the table in
 * place. The later fixtures attach a TDM to a test school database, load rows through
 * TPupilPrintData and pass them through the same rules. Wide pupil SELECTs are compared with their
 * per-row form, and the last fixture sends a search result to a log service and reads back what
 * arrived. The database tests need the attach first, and PrintDataTest also fills the global
 * Bruger() state.
 */
#include "core/cpr/cpr_service.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/printdata/pupil_print_data.h"
#include "core/search/zop_search.h"
#include "core/user/bruger.h"
#include "tests/support/log_test_service.h"
#include "tests/support/test_database.h"
#include "util/phone_format.h"

#include <gtest/gtest.h>

namespace {

// A fixed date, passed in wherever a rule compares with the working day, so protection dates and
// class periods give the same result whenever the tests run.
const QDate today(2026, 12, 1);

// The cases fill this by position, in the order in which the values are passed to
// ApplyPrintRestrictions: {false, false, true, false} turns on showMarked alone.
struct Flags
{
    bool ignoreAddress = false, ignorePhone = false, showMarked = false, blankDeceased = false;
};

// One pupil row of print data with a father and a mother, all numbers secret-free.
TMemData pupilRow(const QVariantHash &changes)
{
    TMemData data;
    // Columns that the base values below do not set, such as STATUS and KALDENAVN, stay unset
    // unless a case gives them a value.
    QStringList fields = {"PID",
                          "STATUS",
                          "FORNAVN",
                          "KALDENAVN",
                          "ADRESSE1",
                          "ADRESSE2",
                          "POSTNR",
                          "BYNAVN",
                          "NVNADRBESKHAENSTART",
                          "NVNADRBESK_LISTER",
                          "TLFNRBESK",
                          "TLFNRBESK_LISTER",
                          "TLF_HJEM",
                          "TLF_MOBIL",
                          "TLF_ARB",
                          "LAERERAKTIV",
                          "LARERSLETTET",
                          "LAERERFORNAVN",
                          "LAEREREFTERNAVN",
                          "LAERERMAIL"};
    // The FAR and MOR columns filled in below are not in the list above; they come from this call.
    fields << PackedPersonFieldNames();
    data.SetFields(fields);
    const int r = data.AppendRow();
    // The CPR values "far" and "mor" are keys for the address lookup in the test, which recognises
    // the mother by "mor".
    const QVariantHash base = {
        {"PID", 7},
        {"FORNAVN", "Ida"},
        {"ADRESSE1", "Vej 1"},
        {"ADRESSE2", "1. tv"},
        {"POSTNR", 8830},
        {"BYNAVN", "Fjordby"},
        {"TLFNRBESK", 0},
        {"TLF_HJEM", "98123456"},
        {"TLF_MOBIL", "20304050"},
        {"TLF_ARB", "70809010"},
        {"LAERERAKTIV", 1},
        {"LARERSLETTET", 0},
        {"LAERERFORNAVN", "Bo"},
        {"FARFORNAVN", "Lars"},
        {"FARADRESSE1", "Fars vej 2"},
        {"FARCPRNR", "far"},
        {"MORFORNAVN", "Mette"},
        {"MORADRESSE1", "Mors vej 3"},
        {"MORCPRNR", "mor"},
        {"MORTLFNRBESK", 0},
        {"MORTLF_MOBIL", "21222324"},
    };
    for (auto it = base.begin(); it != base.end(); ++it)
        data.SetValue(r, it.key(), it.value());
    // Applied after the base values, so a case overrides them: {"TLFNRBESK", 1} replaces the 0 set
    // above and makes the pupil's numbers secret.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        data.SetValue(r, it.key(), it.value());
    return data;
}

TEST(PrintRestrictions, OneTableOfCases)
{
    // The format is global state for the whole process and is reset at the end of the test. It is
    // why a marked mobile number is expected as "* 20 30 40 50", while the home number keeps its
    // digits together as "* 98123456".
    TFormatTelefonnummer::SetFormatSource([] { return QStringLiteral("xx xx xx xx"); });
    const QDate yesterday = today.addDays(-1), nextMonth = today.addMonths(1);
    // Each case changes as little as possible from the base row and lists only the fields it is
    // about. An empty {} for the mother's date is an invalid QDate. The case dated next month
    // shows a difference worth keeping in mind: the pupil's own protection counts only from its
    // start date, but a parent whose lookup reports protection is blanked even if the date is
    // still ahead.
    const struct
    {
        const char *name;
        QVariantHash row;
        Flags flags;
        // Modes 1 and 5 drop a pupil with sibling status 2, and modes 2 and 7 drop one with status
        // 1. Modes 0 and 3 keep the row whatever the status in these cases.
        quint8 siblingMode;
        // What the sibling lookup answers for the pupil: 1 for the youngest, 2 for the oldest, 0
        // for neither.
        int siblingStatus;
        QDate motherSince; // the mother's address protection, invalid: none
        bool kept;
        // Compared as text, so the number 8830 and the string "8830" count as the same value.
        QVariantHash expected;
    } cases[] = {
        {"youngest mode keeps the youngest", {}, {}, 1, 1, {}, true, {}},
        {"youngest mode drops the oldest", {}, {}, 1, 2, {}, false, {}},
        {"mode 5 acts as youngest", {}, {}, 5, 2, {}, false, {}},
        {"oldest mode keeps the oldest", {}, {}, 2, 2, {}, true, {}},
        {"mode 7 acts as oldest", {}, {}, 7, 1, {}, false, {}},
        {"mode 3 keeps all", {}, {}, 3, 0, {}, true, {}},
        {"a deceased pupil goes", {{"STATUS", 90}}, {}, 0, 0, {}, false, {}},
        {"a deceased pupil goes whatever the flags",
         {{"STATUS", 90}},
         {true, true, true, true},
         3,
         0,
         {},
         false,
         {}},
        {"protection since yesterday blanks the address",
         {{"NVNADRBESKHAENSTART", yesterday}, {"NVNADRBESK_LISTER", 0}},
         {},
         0,
         0,
         {},
         true,
         {{"ADRESSE1", ""}, {"ADRESSE2", ""}, {"POSTNR", ""}, {"BYNAVN", ""}}},
        {"shown marked keeps the protected address with a mark",
         {{"NVNADRBESKHAENSTART", yesterday}},
         {false, false, true, false},
         0,
         0,
         {},
         true,
         {{"ADRESSE1", "* Vej 1"}, {"POSTNR", 8830}}},
        {"a protection on lists marks the address",
         {{"NVNADRBESKHAENSTART", yesterday}, {"NVNADRBESK_LISTER", 1}},
         {},
         0,
         0,
         {},
         true,
         {{"ADRESSE1", "* Vej 1"}}},
        {"ignoring address protection prints it unchanged",
         {{"NVNADRBESKHAENSTART", yesterday}},
         {true, false, false, false},
         0,
         0,
         nextMonth,
         true,
         {{"ADRESSE1", "Vej 1"}, {"MORADRESSE1", "Mors vej 3"}}},
        {"a protection from next month does not touch the pupil, but does the parent",
         {{"NVNADRBESKHAENSTART", nextMonth}},
         {},
         0,
         0,
         nextMonth,
         true,
         {{"ADRESSE1", "Vej 1"}, {"MORADRESSE1", ""}, {"FARADRESSE1", "Fars vej 2"}}},
        {"a protected parent shown marked",
         {},
         {false, false, true, false},
         0,
         0,
         yesterday,
         true,
         {{"MORADRESSE1", "* Mors vej 3"}}},
        {"secret numbers are blanked",
         {{"TLFNRBESK", 1}},
         {},
         0,
         0,
         {},
         true,
         {{"TLF_HJEM", ""}, {"TLF_MOBIL", ""}, {"TLF_ARB", ""}, {"MORTLF_MOBIL", "21222324"}}},
        {"secret numbers allowed on lists stay",
         {{"TLFNRBESK", 1}, {"TLFNRBESK_LISTER", 1}},
         {},
         0,
         0,
         {},
         true,
         {{"TLF_MOBIL", "20304050"}}},
        {"secret numbers shown marked",
         {{"TLFNRBESK", 1}, {"MORTLFNRBESK", 1}},
         {false, false, true, false},
         0,
         0,
         {},
         true,
         {{"TLF_HJEM", "* 98123456"},
          {"TLF_MOBIL", "* 20 30 40 50"},
          {"TLF_ARB", "* 70 80 90 10"},
          {"MORTLF_MOBIL", "* 21 22 23 24"}}},
        {"ignoring phone protection prints secret numbers",
         {{"TLFNRBESK", 2}},
         {false, true, false, false},
         0,
         0,
         {},
         true,
         {{"TLF_MOBIL", "20304050"}}},
        {"the call name is printed",
         {{"KALDENAVN", "Idde"}},
         {},
         0,
         0,
         {},
         true,
         {{"FORNAVN", "Idde"}}},
        {"a deceased mother is blanked when asked",
         {{"MORSTATUS", 90}},
         {false, false, false, true},
         0,
         0,
         {},
         true,
         {{"MORFORNAVN", ""}, {"MORADRESSE1", ""}, {"FARFORNAVN", "Lars"}}},
        {"a deceased mother stays unless asked",
         {{"MORSTATUS", 90}},
         {},
         0,
         0,
         {},
         true,
         {{"MORFORNAVN", "Mette"}}},
        {"an inactive teacher is blanked",
         {{"LAERERAKTIV", 0}},
         {},
         0,
         0,
         {},
         true,
         {{"LAERERFORNAVN", ""}}},
        {"a deleted teacher is blanked",
         {{"LARERSLETTET", 1}},
         {},
         0,
         0,
         {},
         true,
         {{"LAERERFORNAVN", ""}}},
    };
    for (const auto &c : cases) {
        // The rules change and delete rows in place, so each case starts from a fresh table.
        TMemData data = pupilRow(c.row);
        TPrintRestrictionLookups lookups;
        lookups.SiblingStatus = [&c](int) { return c.siblingStatus; };
        // A true result means that the address may be shown, the same sense as
        // TPupilPrintData::GetAddressProtection. With a valid motherSince the lookup returns false
        // for "mor" and true for the father, whose date is invalid.
        lookups.AddressProtection = [&c](const QString &cpr, QDate &since, bool &onLists) {
            since = cpr == "mor" ? c.motherSince : QDate();
            onLists = false;
            return !since.isValid();
        };
        ApplyPrintRestrictions(data, c.flags.ignoreAddress, c.flags.ignorePhone, c.flags.showMarked,
                               c.flags.blankDeceased, c.siblingMode, lookups, today);
        // This must be fatal, because the reads below use row 0. For a dropped pupil the table is
        // empty, and the loop condition on c.kept keeps it from reading anything.
        ASSERT_EQ(data.RecordCount(), c.kept ? 1 : 0) << c.name;
        for (auto it = c.expected.begin(); c.kept && it != c.expected.end(); ++it)
            EXPECT_EQ(data.Text(0, it.key()), it.value().toString())
                << c.name << ": " << it.key().toStdString();

        if (c.kept) { // a second run adds no second mark
            // The copy leaves data as the first run made it. An address that became "* Vej 1" must
            // still be that after the second run and not "* * Vej 1". Sibling mode 0 is used, so
            // the sibling choice is not repeated.
            TMemData again = data;
            ApplyPrintRestrictions(again, c.flags.ignoreAddress, c.flags.ignorePhone,
                                   c.flags.showMarked, c.flags.blankDeceased, 0, lookups, today);
            for (const QString &f : QStringList{"ADRESSE1", "TLF_HJEM", "TLF_MOBIL", "MORADRESSE1"})
                EXPECT_EQ(again.Text(0, f), data.Text(0, f)) << c.name;
        }
    }
    TFormatTelefonnummer::SetFormatSource({});
}

TEST(PrintRestrictions, PackedPersonsAndAliasCaptions)
{
    // Seventeen separators with nothing between them make eighteen empty parts. Asking for 19
    // gives an empty list instead of a short one, so a caller must check the size before indexing.
    // An empty text with one expected part gives one empty string, not an empty list.
    const QString eighteen = QString(17, QChar(0xA7));
    EXPECT_EQ(UnpackPackedPerson(eighteen, 19), QStringList());
    EXPECT_EQ(UnpackPackedPerson(eighteen, 18).size(), 18);
    EXPECT_EQ(UnpackPackedPerson("", 1), QStringList{""});
    QString caption;
    // The caption is returned through the third argument. A non-empty second argument adds the "
    // *", even when the first is empty.
    GetAliasCaption("", "", caption);
    EXPECT_EQ(caption, "Alias");
    GetAliasCaption("", "Berg", caption);
    EXPECT_EQ(caption, "Alias *");
}

// The demo school at 1 December 2026: Fjordby Skole, school year 2026/27.
class PrintDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before any call on print, whose queries run on this connection.
        school.attach(dm.pFIBDatabase);
        // Bruger() is shared by the whole process. Working date, school year and school are set
        // together so that they describe the same moment, and 801 is also the municipality number
        // given to the wide SELECTs below.
        Bruger().Arbejdsdato = today;
        Bruger().Skoleaar = 2026;
        Bruger().SkoleaarId = 102;
        Bruger().AktuelSkoleId = 1;
        Bruger().Skole = std::make_unique<TSkole>(1);
        Bruger().Skole->KommuneId = 801;
    }
    // Keeps this user and school from leaking into tests that run later in the same process.
    void TearDown() override { Bruger().Clear(); }

    // The order of declaration matters: print is built from dm, so dm must come first, and as
    // members are destroyed in reverse order, the database goes last.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    TPupilPrintData print{dm};
};

TEST_F(PrintDataTest, PrintRowsUnpackTheirPersonsAndKeepTheRestrictions)
{
    std::unique_ptr<TMemData> data = print.LoadPupilPrintData("2001,2005,2007");
    ASSERT_EQ(data->RecordCount(), 3);
    // No row order is assumed, so the rows are found by PID. The -1 remains if a pupil is absent,
    // and the fatal checks below then stop the test before it is used as an index.
    int emma = -1, ida = -1;
    for (int r = 0; r < data->RecordCount(); ++r) {
        if (data->Value(r, "PID").toInt() == 2001)
            emma = r;
        if (data->Value(r, "PID").toInt() == 2005)
            ida = r;
    }
    ASSERT_GE(emma, 0);
    ASSERT_GE(ida, 0);
    EXPECT_EQ(data->Text(emma, "KLASSEBETEGNELSE"), "7.B");
    EXPECT_EQ(data->Text(emma, "MORFORNAVN"), "Mette");
    EXPECT_EQ(data->Value(emma, "MORFORAELDREMYNDIGHED"), QVariant(1));
    EXPECT_EQ(data->Text(emma, "MORGRUPPER_TILKNYT_LANG_TEKST"),
              QString::fromUtf8("Forældrebestyrelse"));
    EXPECT_EQ(data->Text(emma, "LAERERFORNAVN"), "Bo");
    EXPECT_EQ(data->Text(emma, "ALLE_LAERER"), "Camilla Krogh");
    EXPECT_EQ(data->Value(emma, "SKOLEDISTRIKT"), QVariant(1));

    print.ApplyPrintRestrictions(*data, false, false, false, false, 0);
    ASSERT_EQ(data->RecordCount(), 2); // Karl is deceased
    // Deleting the deceased pupil may have moved the rows, so the indexes found earlier no longer
    // hold and pupil 2005 is looked for again.
    for (int r = 0; r < 2; ++r) {
        if (data->Value(r, "PID").toInt() != 2005)
            continue;
        EXPECT_EQ(data->Text(r, "ADRESSE1"), "");
        EXPECT_EQ(data->Text(r, "TLF_MOBIL"), "");
        EXPECT_EQ(data->Text(r, "MORADRESSE1"), ""); // Hanne's address is protected too
        // Address protection removes the mother's address but leaves her name.
        EXPECT_EQ(data->Text(r, "MORFORNAVN"), "Hanne");
    }

    std::unique_ptr<TMemData> siblings = print.LoadPupilPrintData("2001,2002");
    // Mode 1 keeps the youngest. The lookups now come from the database, where 2001 has status 2
    // and 2002 has status 1, so only 2002 is left.
    print.ApplyPrintRestrictions(*siblings, false, false, false, false, 1);
    ASSERT_EQ(siblings->RecordCount(), 1);
    EXPECT_EQ(siblings->Value(0, "PID").toInt(), 2002); // Oliver is the youngest
    QString sql;
    // The id list is given as text, and anything beyond ids and commas, here "OR 1=1", must end in
    // an exception and not in a finished SELECT.
    EXPECT_THROW(print.BuildPupilPrintSql("2001,2002 OR 1=1", sql), std::invalid_argument);
}

// The wide row reads its persons, teachers and notes after the distinct rows; it gives the rows,
// values and order that one DISTINCT with a subselect per row gave, for the demo's parents,
// stepfather contact, groups, notes, teachers and pupils without a class, and pupils alike in
// the sort keep their order.
TEST_F(PrintDataTest, TheWideRowIsTheRowOfPerRowSubselects)
{
    db::Transaction tr(school.database(), db::Transaction::readParams);
    // Turns each row into one string of NAME=value parts joined by "|". Comparing two lists then
    // checks column names, column order, values and row order at once. NULL is written as "<null>"
    // so that it cannot pass for an empty string.
    const auto rowsOf = [&](const QString &sql) {
        db::Query q(school.database(), tr, sql);
        q.setParam("WORKDATE", today);
        QStringList rows;
        for (q.execQuery(); !q.eof(); q.next()) {
            QStringList values;
            for (int c = 0; c < q.fieldCount(); ++c)
                values << q.fieldName(c) + u'=' +
                              (q.field(c).isNull() ? QStringLiteral("<null>")
                                                   : q.field(c).variant().toString());
            rows << values.join(u'|');
        }
        return rows;
    };
    // Sorting by KLASSETRIN alone leaves many pupils equal, which is where a changed row order
    // would show. The cases without a sort compare the natural order of both forms.
    const struct
    {
        bool print;
        QString where, orderBy;
    } cases[] = {
        {true, "P1.ID > 0", {}},
        {true, "P1.ID > 0", " ORDER BY EFTERNAVN, FORNAVN"},
        {true, "P1.ID > 0", " ORDER BY KLASSETRIN, KLASSESPOR, EFTERNAVN, FORNAVN"},
        {true, "P1.ID > 0", " ORDER BY KLASSETRIN"},
        {false, "P1.ID > 0", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.print ? "print" : "search") + c.orderBy.toStdString());
        const QStringList perRow =
            rowsOf(WidePupilSelectPerRow("P1", c.print, 801, c.where) + c.orderBy);
        // Two empty results would also be equal, so the reference must first show that it returned
        // a real number of rows.
        EXPECT_GT(perRow.size(), 20);
        // The sort is passed in as an argument here, while the per-row form simply has it appended
        // to its text. It has to be known when this SELECT is built, because its persons and notes
        // are read after the distinct rows.
        EXPECT_EQ(rowsOf(WidePupilSelect("P1", c.print, 801, c.where, c.orderBy)), perRow);
    }
    const QStringList noted = rowsOf(WidePupilSelect("P1", true, 801, "P1.ID = 2003"));
    ASSERT_EQ(noted.size(), 1);
    EXPECT_TRUE(noted[0].contains("Har brug for ekstra tid"));
}

TEST_F(PrintDataTest, PersonLookUps)
{
    QDate since;
    // Starts as true so that the check for false proves the call writes it, even for an empty CPR
    // number, which counts as unprotected.
    bool onLists = true;
    EXPECT_TRUE(print.GetAddressProtection("", since, onLists));
    EXPECT_FALSE(onLists);
    EXPECT_FALSE(print.GetAddressProtection("0101904026", since, onLists)); // Hanne
    EXPECT_EQ(since, QDate(2025, 1, 1));
    EXPECT_TRUE(print.GetAddressProtection("1205844038", since, onLists)); // Mette

    // The status places a pupil among siblings, 2 for the oldest and 1 for the youngest, and is 0
    // for a person without a class.
    EXPECT_EQ(print.GetSiblingStatus(2001), 2);
    EXPECT_EQ(print.GetSiblingStatus(2002), 1);
    EXPECT_EQ(print.GetSiblingStatus(1001), 0); // a parent is in no class
    EXPECT_EQ(print.GetPupilClassLevel(2001, 0), 7);
    EXPECT_EQ(print.GetPupilClassLevel(2001, 101), -1); // last year's class ended before today

    // The one-entry cache answers for the person last asked about until another one is asked.
    EXPECT_TRUE(print.IsNameProtectedOn(2005, today));
    // Changed directly in the table, so print is not told about it.
    school.exec("UPDATE TPERSON SET NVNADRBESKHAENSTART = NULL WHERE ID = 2005");
    EXPECT_TRUE(print.IsNameProtectedOn(2005, today));
    // Asking about 2001 pushes 2005 out of the cache. The next question about 2005 therefore reads
    // the table again and finds the protection gone, while the one before still got the old
    // answer.
    EXPECT_FALSE(print.IsNameProtectedOn(2001, today));
    EXPECT_FALSE(print.IsNameProtectedOn(2005, today));
    EXPECT_TRUE(print.ShowNameAlias(2005, "Ida", ""));

    // This sibling has no class. The expected text therefore ends right after the name, with a
    // trailing space, where the other sibling has class and school in brackets. Entries are
    // separated by "\n\r", in that order.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, FOEDDTO, ADRESSE1, POSTNR) VALUES "
                "(2099, 'Lærke', 'Hansen', '2019-02-02', 'Fjordvej 12', 8830)");
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, FORALDRE) VALUES "
                "(999, 2099, 1001, 1)");
    QString text;
    print.GetCohabitingSiblingsText(2001, text);
    EXPECT_EQ(text, QString::fromUtf8("Søskende: Oliver Hansen (3.A Skovbakkeskolen)\n\rSøskende: "
                                      "Lærke Hansen "));

    // Set before the service is created, as the test reads the mode from the finished service. The
    // service must then report test mode and stay disabled.
    dm.IsTestEnvironment = true;
    const auto service = print.CreateCprService();
    EXPECT_TRUE(service->TestMode);
    EXPECT_FALSE(service->Enabled());
    EXPECT_EQ(service->SubscriberIdent, QString::number(Bruger().GetDbEjerId()));

    std::unique_ptr<TMemData> header = print.CreateHoldHeaderData(103);
    ASSERT_EQ(header->RecordCount(), 1);
    EXPECT_EQ(header->Text(0, "KLASSEBETEGNELSE"), "7.B");
    EXPECT_EQ(header->Text(0, "LAERERFORNAVN"), "Bo");
    EXPECT_EQ(header->Text(0, "ALLE_LAERER"), "Camilla Krogh");
}

// The search log: the criteria and persons of a result go to the §19 log, and the shared user
// log keeps six months.
class SearchLogTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the log service is in place for as
        // long as the databases are attached.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        // The two rows are dated from the server's CURRENT_DATE and not from the fixed date above,
        // so seven months is past the six-month limit and one month is within it on any day the
        // test runs.
        shared.exec("INSERT INTO BRUGERLOG (ID, LOGTIME, TEKST) VALUES (1, DATEADD(-7 MONTH TO "
                    "CURRENT_DATE), 'gammel')");
        shared.exec("INSERT INTO BRUGERLOG (ID, LOGTIME, TEKST) VALUES (2, DATEADD(-1 MONTH TO "
                    "CURRENT_DATE), 'ny')");
    }
    void TearDown() override
    {
        dm.dbZOPShared.disconnect();
        tests::LogServiceTest::TearDown();
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    TPupilPrintData print{dm};
};

TEST_F(SearchLogTest, TheResultsPersonsAndCriteriaAreLoggedAndOldUserLogRowsGo)
{
    db::DataSet result(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // The constant SKOLEKODE column stands beside the CPR number so that the log record can be
    // checked for a school code that came from the result itself.
    result.setSelectSQL("SELECT P.CPRNR, 280101 AS SKOLEKODE FROM TPERSON P WHERE P.EFTERNAVN = "
                        ":EFTERNAVN AND P.FORNAVN STARTING WITH :FORNAVN AND P.ID > :MINID");
    result.setParam("EFTERNAVN", "Hansen");
    // STARTING WITH an empty string matches every name that is not NULL, so this criterion filters
    // nothing. It must also be left out of the logged criteria, which name only EFTERNAVN and
    // MINID.
    result.setParam("FORNAVN", "");
    result.setParam("MINID", 2000);
    result.open();
    ASSERT_EQ(result.recordCount(), 2);
    print.LogParagraf19Search(QString::fromUtf8("Søgning"), result);

    const QList<QByteArray> lines = received("/api/ZopLog/Paragraf19Log");
    // Both persons must arrive in a single request, not one request each.
    ASSERT_EQ(lines.size(), 1);
    const QString record = QString::fromUtf8(lines[0]);
    EXPECT_TRUE(record.contains("1403134038")) << record.toStdString();
    EXPECT_TRUE(record.contains("0206174021")) << record.toStdString();
    // Criteria are written as NAME='value', separated by commas, and the number 2000 is quoted
    // like text.
    EXPECT_TRUE(record.contains("\"EFTERNAVN='Hansen',MINID='2000'\"")) << record.toStdString();
    EXPECT_TRUE(record.contains("280101")) << record.toStdString();
    // LIST joins the TEKST of all rows with commas. The result "ny" alone shows both that the old
    // row was deleted and that no row was added.
    EXPECT_EQ(shared.scalar("SELECT LIST(TEKST) FROM BRUGERLOG").toString(), "ny");
    // The count must be back at zero when the call returns, so that logging leaves no claim on the
    // shared database behind.
    EXPECT_EQ(dm.SharedAcquireCount, 0);
}

} // namespace
