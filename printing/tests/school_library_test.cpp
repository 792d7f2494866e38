/*
 * Runs the school's print functions with scripted dialog answers and checks the rows, page headers
 * and log records that result. The first tests call the small rules behind the prints directly.
 * SchoolLibraryTest prints from the demo database into recording engines, where engines.last() is
 * the latest run, and SchoolLibraryPdfTest prints to a PDF and reads its text back. The answers
 * for a run are queued before the print function is called, and the settings of the engines must
 * be in place by then too.
 */
#include "core/printdata/mem_data.h"
#include "printing/engine/recording_engine.h"
#include "printing/letters/tests/letter_print_fixture.h"
#include "printing/library/fordeling.h"
#include "printing/library/lister.h"
#include "printing/library/oversigter.h"
#include "printing/library/proevetilmelding.h"
#include "printing/library/skole_udskrift.h"
#include "printing/tests/print_loop.h"
#include "tests/support/recording_engines.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <stdexcept>

using namespace printing;

namespace {

// An engine in a print run whose template declares the user variables given.
class UserVariables
{
public:
    // Opens a job and starts a list run, so that the rules under test can ask the engine for its
    // user variables. The settings are filled in before the start, as a real caller would find
    // them.
    explicit UserVariables(QHash<QString, QString> values)
    {
        report::RecordingSettings s;
        s.userVariables = std::move(values);
        engine = std::make_unique<report::RecordingEngine>(std::make_shared<report::Recording>());
        engine->recording()->settings = s;
        engine->LlJobOpen();
        QFile f(dir.file("t.lst"));
        // The template may be empty but must exist, or the start fails and there is no run to ask.
        f.open(QIODevice::WriteOnly);
        f.close();
        engine->LlPrintWithBoxStart(report::ListProject, dir.file("t.lst"), 0, 2, nullptr, "t");
    }
    // The reference is valid as long as this object lives.
    report::Engine &LL() { return *engine; }

private:
    // Declared before the engine, so that the directory outlives it.
    tests::TempDir dir;
    std::unique_ptr<report::RecordingEngine> engine;
};

TEST(SchoolLibraryRules, TheTemplateKindAndItsNumbersAreReadStrictly)
{
    // Spaces around the name and its case are ignored, but the whole name must match, so
    // "elevstatistik2" fails. An empty variable and a missing one are refused with the same
    // message as a wrong one.
    const struct
    {
        QHash<QString, QString> vars;
        bool passes;
    } kinds[] = {
        {{{"@UDSKRIFTSTYPE", " elevstatistik "}}, true},
        {{{"@UDSKRIFTSTYPE", "ELEVSTATISTIK"}}, true},
        {{{"@UDSKRIFTSTYPE", "elevstatistik2"}}, false},
        {{{"@UDSKRIFTSTYPE", ""}}, false},
        {{}, false},
    };
    for (const auto &c : kinds) {
        UserVariables t(c.vars);
        if (c.passes) {
            EXPECT_NO_THROW(CheckUdskriftstype(t.LL(), "ELEVSTATISTIK"));
        } else {
            // Caught by hand because the user sees the text, which is compared too. ADD_FAILURE
            // throws nothing, so it cannot end up in the catch below.
            try {
                CheckUdskriftstype(t.LL(), "ELEVSTATISTIK");
                ADD_FAILURE() << c.vars.value("@UDSKRIFTSTYPE").toStdString();
            } catch (const std::exception &e) {
                EXPECT_STREQ(e.what(), "Den valgte skabelon kan ikke benyttes til denne udskrift.");
            }
        }
    }

    // Decimals are cut off, not rounded: 12.75 gives 12. A point needs a digit before it but none
    // after it. A comma, or words after the number, make the whole text invalid instead of giving
    // its first digits.
    const struct
    {
        QString text;
        std::optional<int> value;
    } numbers[] = {{"3", 3},
                   {"3.0", 3},
                   {" 12.75", 12},
                   {"4.", 4},
                   {"-2", -2},
                   {"", std::nullopt},
                   {"3,5", std::nullopt},
                   {"tre", std::nullopt},
                   {".5", std::nullopt},
                   {"2 kolonner", std::nullopt}};
    for (const auto &c : numbers)
        EXPECT_EQ(UserNumberValue(c.text), c.value) << c.text.toStdString();

    // ReadUserNumber tells two failures apart, a variable whose text is no number and a variable
    // the template lacks. Both messages name the variable, and the first also quotes its contents.
    UserVariables t({{"@AntalKolonner", "2.0"}, {"@AntalHold", "mange"}});
    EXPECT_EQ(ReadUserNumber(t.LL(), "@AntalKolonner"), 2);
    const auto message = [&](const QString &name) {
        try {
            ReadUserNumber(t.LL(), name);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        // Reached when nothing was thrown. The empty text then fails the comparison with the
        // expected message.
        return QString();
    };
    EXPECT_EQ(message("@AntalHold"),
              "Skabelonens brugervariabel \"@AntalHold\" skal være et helt tal, men er \"mange\".");
    EXPECT_EQ(message("@AntalRaekker"), "Den valgte skabelon har ikke brugervariablen "
                                        "\"@AntalRaekker\", som udskriften skal bruge.");
}

TEST(SchoolLibraryRules, ChildrenDepartmentsProgressAndIds)
{
    // The children are separated by line feed and then carriage return, in that order. A child
    // without a class gets no empty parentheses.
    EXPECT_EQ(BoernTekst({{"Emma", "Hansen", "7.B"}, {"Oliver", "Hansen", ""}}),
              "Emma Hansen (7.B)\n\rOliver Hansen");
    EXPECT_EQ(BoernTekst({}), "");

    // The caller's school is used if it is not 0, otherwise the school of the class. If the result
    // is the current school, the answer is 0, for no department. In {1, 2, 1, 0} the caller's 1
    // wins over the class's 2, and as it is the current school the answer is 0.
    const struct
    {
        int skoleId, klassensSkole, aktuel, afdeling;
    } departments[] = {
        {0, 2, 1, 2}, // the class's own department
        {0, 1, 1, 0}, // the current school: no department
        {2, 1, 1, 2}, // the caller's school wins
        {1, 2, 1, 0}, {0, 0, 1, 0},
    };
    for (const auto &c : departments)
        EXPECT_EQ(AfdelingForKlasse(c.skoleId, c.klassensSkole, c.aktuel), c.afdeling)
            << c.skoleId << " " << c.klassensSkole;

    // Percentages are rounded to the nearest whole number: 1 of 8 is 12.5 and gives 13. A count of
    // 0 gives 0 whatever the position, so an empty run does not divide by zero.
    const struct
    {
        int position, count, percent;
    } progress[] = {{0, 0, 0}, {1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 8, 13}, {5, 0, 0}};
    for (const auto &c : progress)
        EXPECT_EQ(ProgressPercent(c.position, c.count), c.percent) << c.position << "/" << c.count;

    // The ids are written anew as numbers, which removes spaces and leading zeros: "0012" becomes
    // 12. Order and repeated ids are kept.
    EXPECT_EQ(CheckedIdList(QStringList{" 12", "7 ", "0012"}), "12,7,12");
    EXPECT_EQ(CheckedIdList(QString()), "");
    // One bad entry refuses the whole list. An empty text is a valid empty list, but an empty
    // entry between two commas is not.
    for (const QString &bad : {"1,2 OR 1=1", "1,,2", "1;2", "1.5"}) {
        try {
            CheckedIdList(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const std::invalid_argument &e) {
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).startsWith("Listen indeholder et ugyldigt id: "))
                << e.what();
        }
    }
}

// The demo school, signed in at Fjordby Skole, the main school of "Skovbakkeskolen, afdeling
// Øst", in school year 2026/27.
class SchoolLibraryTest : public letters::testing::LetterPrintFixture
{
protected:
    void SetUp() override
    {
        // The base class comes first, as it sets up the database and the signed-in user that the
        // lines below change.
        LetterPrintFixture::SetUp();
        Bruger().SkoleaarId = 102;
        Bruger().Skoleaar = 2026;
        // The enrolments from 1 August 2026 have begun on this date, and one that ended in
        // September is over. The tests of the lists depend on that.
        Bruger().Arbejdsdato = QDate(2026, 10, 1);
        // A department of the school with a class of its own and one pupil.
        for (const char *sql :
             {"INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
              "ADMIN_KOMMUNE, EJERFORHOLD, HOVEDSKOLE, HOVEDSKOLE_ID, ADRESSE1, POSTNR) VALUES "
              "(5400, 751099, 'Skovbakkeskolen, afdeling Øst', 1, 751, 751, 1, 0, 1, "
              "'Østervej 1', 8832)",
              "INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, AKTUELT) VALUES (5400, "
              "5400, 2026, '2026/27', 1)",
              "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, "
              "FRA_KLASSETRIN, KLASSESPOR, KLASSETYPEID) VALUES (5401, 5400, '4.Ø', 1, 4, 4, "
              "'Ø', 101)",
              "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO) VALUES (5401, "
              "'Asta', 'Østergaard', '0204164082', 1, '2016-04-02')",
              "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, ELEVKLASSETRIN) VALUES "
              "(5401, 5401, 5401, '2026-08-01', 4)"})
            school.exec(QString::fromUtf8(sql));
        // The department is already stored at this point, so that LoadAfdelinger can find it.
        Bruger().Skole->Hovedskole = true;
        Bruger().Skole->LoadAfdelinger();
    }

    QList<QJsonObject> printRecords(const QString &message) { return records(message); }

    // The values of a name in every print of the last run, in order.
    QStringList printed(const QString &name)
    {
        // Gives one entry per print, so its length tells how many times a page header was printed.
        // The prefix also matches a refused print, such as "print -> -998".
        QStringList out;
        for (const report::RecordedEvent &e : engines.last().events)
            if (e.line.startsWith("print ->"))
                out << e.value(name);
        return out;
    }
    QStringList rowValues(const QString &name)
    {
        // Takes accepted rows alone. A row that was refused and moved to the next page appears
        // once.
        QStringList out;
        for (const report::RecordedEvent &e : engines.last().rows())
            out << e.value(name);
        return out;
    }
    QStringList cprs(const QStringList &ids)
    {
        // Sorted, so a test can list the ids in whatever order reads best.
        QStringList out;
        for (const QString &id : ids)
            out << school.scalar("SELECT CPRNR FROM TPERSON WHERE ID = " + id).toString();
        out.sort();
        return out;
    }
    // Returns the message of the exception, or an empty text if the run ended normally. Tests
    // compare with "" to demand that a print succeeds.
    QString errorOf(const std::function<void()> &run)
    {
        try {
            run();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    // The print functions get their recording engines through this member. SchoolLibraryPdfTest
    // has none and so prints with the real engine.
    tests::RecordingEngines engines;
};

// Person ids of the pupils in 3.A, which is the class with id 102. The school year also has id
// 102, but in another table.
const QStringList treA = {"2002", "2006", "2009", "2011"};
// Karl (2007) has left the country (status 90): no list prints him.
const QStringList syvB = {"2001", "2003", "2005", "2010"};

TEST_F(SchoolLibraryTest, ClassListsPrintOnlyAsClassListsAndLogTheirPupils)
{
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    // The kind is given in small letters and still fits the class list template.
    PrintKlasselister(nullptr, "klasseliste", {"102"});
    EXPECT_EQ(rowValues("Elev.Fornavn").size(), treA.size());
    EXPECT_EQ(printed("Sidehoved.Holdbetegnelse"), QStringList{"3.A"});

    printDialogs.chooseTemplate();
    // The same template is refused for another kind of print. No options answer is queued, because
    // the refusal comes before that dialog, and it does not reach the caller as an exception.
    PrintKlasselister(nullptr, "PERSONLISTE", {"102"});
    EXPECT_TRUE(engines.last().rows().isEmpty());
    EXPECT_TRUE(engines.last().lines("print").isEmpty());
    const auto found = printRecords("Udskrift af klasseliste");
    // Both calls have left a record, also the one that printed nothing.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(persons(found[1]), cprs(treA));
}

TEST_F(SchoolLibraryTest, ClassListsOfSeveralClassesStartAPageSequenceForEach)
{
    // A class without pupils. It gets no page header and adds nobody to the log.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                "(9100, 102, '9.Z', 1, 9)");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintKlasselister(nullptr, "KLASSELISTE", {"102", "9100"});
    EXPECT_EQ(printed("Sidehoved.Holdbetegnelse"), QStringList{"3.A"});
    auto found = printRecords("Udskrift af klasseliste");
    // A run leaves one record, however many classes it was asked for.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]), cprs(treA));

    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintKlasselister(nullptr, "KLASSELISTE", {"102", "103"});
    // The first row of the run opens like every later class: table end, both resets, header.
    const QStringList lines = engines.last().lines();
    // Gives the index of the first line with this beginning, or -1.
    const auto first = [&](const char *prefix) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(QString::fromLatin1(prefix)))
                return i;
        return qsizetype(-1);
    };
    const qsizetype end = first("fields end"), project = first("reset project"),
                    objects = first("reset objects"), print = first("print ->"),
                    row = first("row ");
    // This one check covers the four that follow. Since the first index is at least 0 and each
    // next one must be larger, none of the lines can be missing with an index of -1.
    ASSERT_GE(end, 0);
    EXPECT_LT(end, project);
    EXPECT_LT(project, objects);
    EXPECT_LT(objects, print);
    EXPECT_LT(print, row);
    EXPECT_EQ(printed("Sidehoved.Holdbetegnelse"), (QStringList{"3.A", "7.B"}));
    EXPECT_EQ(rowValues("Elev.Fornavn").size(), treA.size() + syvB.size());
    // One reset for each of the two classes, the first included. That is what makes the page
    // numbers of a class start over.
    EXPECT_EQ(engines.last().lines("reset project").size(), 2);
}

TEST_F(SchoolLibraryTest, AClassOfADepartmentPrintsTheDepartmentsLetterhead)
{
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    // Class 5401 belongs to school 5400 while the user is signed in at school 1. By the rule in
    // AfdelingForKlasse the class's own school is then the department.
    PrintKlasselister(nullptr, "KLASSELISTE", {"5401"});
    EXPECT_EQ(printed("Skole.Afdeling.Navn"), QStringList{"Skovbakkeskolen, afdeling Øst"});
    EXPECT_EQ(printed("Skole.Afdeling.Adresse"), QStringList{"Østervej 1"});
    EXPECT_EQ(rowValues("Elev.Fornavn"), QStringList{"Asta"});

    // A class of the school itself names no department.
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintKlasselister(nullptr, "KLASSELISTE", {"103"});
    // One print with an empty name: the header is printed, and the department of the run before
    // does not linger in it.
    EXPECT_EQ(printed("Skole.Afdeling.Navn"), QStringList{""});
}

TEST_F(SchoolLibraryTest, APersonListWithTheYoungestSiblingsFiltersFirstAndLogsWhatPrinted)
{
    // Emma (7.B) and Oliver (3.A) are siblings, Oliver the youngest; Freja has a younger brother.
    printDialogs.chooseTemplate(0, 1);
    printDialogs.answerOptions(2);
    // Three pupils are asked for and one is left. The filter works before the printing, and the
    // log follows the rows that were printed rather than the ids that were asked for.
    PrintPersonliste(nullptr, "2001,2002,2003", 0, 0, 1, -1);
    EXPECT_EQ(rowValues("Elev.Fornavn"), QStringList{"Oliver"});
    const auto found = printRecords("Udskrift af klasseliste");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]), cprs({"2002"}));
    // A person list belongs to no class, so its header names none.
    EXPECT_EQ(printed("Sidehoved.Holdbetegnelse"), QStringList{""});
}

TEST_F(SchoolLibraryTest, TeamListsPrintEachTeamsHeaderAndPupils)
{
    // A team whose only pupil has status 90.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES "
                "(9200, 102, 'Fransk 8', 0)");
    // This pupil is the one member of team 9200, so the team has an enrolment but nobody to print.
    school.exec("UPDATE TPERSON SET STATUS = 90 WHERE ID = 2011");
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (9200, 2011, 9200, "
                "'2026-08-01')");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintHoldliste({"104", "9200"}, nullptr);
    // Unlike the class with no enrolments at all, this team still gets its header.
    EXPECT_EQ(printed("Sidehoved.Holdbetegnelse"), (QStringList{"Tysk 7", "Fransk 8"}));
    const auto rows = engines.last().rows();
    // Both rows belong to the first team and stand on page 1. Page 2 has the header of the second
    // team and no rows.
    ASSERT_EQ(rows.size(), 2);
    for (const auto &r : rows)
        EXPECT_EQ(r.page, 1);
    EXPECT_GE(engines.last().pageCount(), 2);
    const auto found = printRecords("Udskrift af holdliste");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]), cprs({"2001", "2003"}));
}

TEST_F(SchoolLibraryTest, GroupListsSkipGoneMembersAndNameTheChildren)
{
    // Group 5201: Emma and Freja. Mette (1001) joins with her two children, Emma (7.B) and a
    // child without a class; a member whose person is gone; Sofie with a secret number.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO) VALUES (9301, "
                "'Lille', 'Hansen', '0101254000', '2025-01-01')");
    // Makes the new child a child of Mette. Its missing enrolment is what leaves it without a
    // class.
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, FORALDRE) VALUES "
                "(9301, 9301, 1001, 1)");
    school.exec("INSERT INTO TGRUPPEPERSONRELATION (PERSONID, GRUPPEID, RAEKKEFOELGE, TILKNYTNING) "
                "VALUES (1001, 5201, 3, 'Mor')");
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, DELETED) VALUES (9302, "
                "'Slettet', 'Person', '0101804000', 1)");
    school.exec("INSERT INTO TGRUPPEPERSONRELATION (PERSONID, GRUPPEID, RAEKKEFOELGE) VALUES "
                "(9302, 5201, 4)");
    // The number is filled in but marked as protected and not released for lists, so an empty
    // column in the print can come from nothing but the protection.
    school.exec("UPDATE TPERSON SET TLFNRBESK = 1, TLFNRBESK_LISTER = 0, TLF_MOBIL = '23 45 67 "
                "89' WHERE ID = 1003");
    school.exec("INSERT INTO TGRUPPEPERSONRELATION (PERSONID, GRUPPEID, RAEKKEFOELGE) VALUES "
                "(1003, 5201, 5)");

    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintGruppeliste({"5201"}, nullptr);
    // Keyed by first name, which works because the four members have different ones. A repeated
    // name would replace the earlier row, and the count of 4 below would fail.
    QHash<QString, report::RecordedEvent> byName;
    for (const auto &r : engines.last().rows())
        byName.insert(r.value("Person.Fornavn"), r);
    EXPECT_FALSE(byName.contains("Slettet"));
    EXPECT_EQ(byName.size(), 4);
    // An ASSERT, because looking up a missing name in the hash with [] would quietly insert an
    // empty event.
    ASSERT_TRUE(byName.contains("Mette"));
    // Her children by age; the youngest has no class.
    EXPECT_EQ(byName["Mette"].value("Person.Børn"),
              "Emma Hansen (7.B)\n\rOliver Hansen (3.A)\n\rLille Hansen");
    EXPECT_EQ(byName["Emma"].value("Person.Klasse"), "7.B");
    ASSERT_TRUE(byName.contains("Sofie"));
    EXPECT_EQ(byName["Sofie"].value("Person.Telefon_Mobil"), "");
    // The column is filled for a member without protection, so the empty value above is not just
    // an unused column.
    EXPECT_NE(byName["Mette"].value("Person.Telefon_Mobil"), "");
    EXPECT_EQ(printed("Sidehoved.Gruppenavn").size(), 1);
    const auto found = printRecords("Udskrift af gruppeliste");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]), cprs({"1001", "1003", "2001", "2003"}));

    // Only the chosen persons.
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    // Passed by pointer, so it must live until the print is done. It narrows the group to the
    // persons named in it.
    const QStringList only = {"2003"};
    PrintGruppeliste({"5201"}, nullptr, &only);
    EXPECT_EQ(rowValues("Person.Fornavn"), QStringList{"Freja"});
}

TEST_F(SchoolLibraryTest, TheAdministrationsListEndsItsLastTable)
{
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    // The ids span two classes: 2002 is in 3.A, and 2001 and 2003 are in 7.B. The pupils are
    // chosen one by one here, not by class.
    PrintForvaltningsklasseliste(nullptr, "2001,2002,2003", "KLASSELISTE");
    EXPECT_EQ(rowValues("Elev.Fornavn").size(), 3);
    const QStringList lines = engines.last().lines();
    const qsizetype end = lines.lastIndexOf(QRegularExpression("^end destination .*"));
    ASSERT_GT(end, 0);
    // The line just before the end of the run must be a successful table end. A last table left
    // open would lack its footer.
    EXPECT_TRUE(lines.mid(0, end).last().startsWith("fields end -> 0"))
        << lines.mid(0, end).last().toStdString();
    // 3.A (level 3) and 7.B (level 7): a table each.
    // 3.A (level 3), then 7.B (level 7): a new table for the second level.
    EXPECT_EQ(engines.last().lines("reset objects").size(), 1);
    const auto found = printRecords("Udskrift af forvaltningsklasseliste");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]), cprs({"2001", "2002", "2003"}));
}

TEST_F(SchoolLibraryTest, TheTeamOverviewOfTheMainWindowListsEveryTeamInTheUsersOrder)
{
    // Inserted last but first by name, so the rows can be in sorted order only if the print sorts
    // them and does not follow the ids.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES "
                "(9400, 102, 'Annet hold', 0)");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintHoldoversigtSkole(nullptr, 1);
    const QStringList teams = rowValues("Hold.Betegnelse");
    QStringList sorted = teams;
    sorted.sort();
    EXPECT_EQ(teams, sorted);
    EXPECT_TRUE(teams.contains("Tysk 7"));
    EXPECT_TRUE(teams.contains("Annet hold"));
    // STAMKLASSE separates the two overviews: 0 is a team and 1 a class. The class overview below
    // is checked the other way round.
    EXPECT_FALSE(teams.contains("3.A"));
    EXPECT_EQ(printed("Overskrift"), QStringList{"Holdoversigt"});
    // If the team were missing, this loop would check nothing, which is why its name is looked for
    // above first.
    for (const auto &r : engines.last().rows())
        if (r.value("Hold.Betegnelse") == "Tysk 7") {
            EXPECT_EQ(r.value("Hold.AntalTotalt"), "2");
            EXPECT_EQ(r.value("Hold.AntalPiger"), "2");
            EXPECT_EQ(r.value("Hold.Fag.LangBetegnelse"), "Tysk");
        }

    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintKlasseoversigtSkole(nullptr, 1);
    const QStringList classes = rowValues("Hold.Betegnelse");
    EXPECT_TRUE(classes.contains("3.A"));
    EXPECT_TRUE(classes.contains("7.B"));
    EXPECT_FALSE(classes.contains("Tysk 7"));
    EXPECT_EQ(printed("Overskrift"), QStringList{"Klasseoversigt"});
    for (const auto &r : engines.last().rows())
        if (r.value("Hold.Betegnelse") == "7.B") {
            EXPECT_EQ(r.value("Hold.Lærer.Fornavn"), "Bo");
            // One more than the four pupils of syvB, whom the class list prints.
            EXPECT_EQ(r.value("Hold.AntalTotalt"), "5");
        }
}

TEST_F(SchoolLibraryTest, TheOverviewOfSeveralSchoolsGivesEachSchoolItsPages)
{
    // A class of type 98 in the same school year. It must stay out of the overview even though
    // STAMKLASSE is 1.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, "
                "KLASSETYPEID) VALUES (9500, 102, 'Udmeldte', 1, 0, 98)");
    // The signed-in school is "Fjordby Skole" to the user; each school's pages name it as stored.
    printDialogs.answerOptions(2);
    // The ids are school years, not schools: 102 is that of the signed-in school. For the
    // department, school and year share the id 5400. No template is chosen in this print.
    PrintKlasseoversigtSkoler(nullptr, {"102", "5400"});
    EXPECT_EQ(printed("Skole.Navn"),
              (QStringList{"Skovbakkeskolen", "Skovbakkeskolen, afdeling Øst"}));
    EXPECT_EQ(printed("Skole.Adresse"), (QStringList{"Skovbakkevej 12", "Østervej 1"}));
    EXPECT_EQ(printed("Skole.Aar"), (QStringList{"2026/27", "2026/27"}));
    // The page sequence starts over for each of the two schools.
    EXPECT_EQ(engines.last().lines("reset project").size(), 2);
    const QStringList classes = rowValues("Hold.Betegnelse");
    EXPECT_FALSE(classes.contains("Udmeldte"));
    EXPECT_TRUE(classes.contains("4.Ø"));
    for (const auto &r : engines.last().rows())
        EXPECT_EQ(r.value("Hold.AntalTotalt").toInt(),
                  r.value("Hold.AntalPiger").toInt() + r.value("Hold.AntalDrenge").toInt());
}

TEST_F(SchoolLibraryTest, TheStaffListLeavesOutProtectedStaffTheLabelsPrintThem)
{
    // A member of staff whose name and address have been protected since 2020 and are not released
    // for lists.
    school.exec("INSERT INTO LARER (ID, INITIALER, FORNAVN, EFTERNAVN, CPRNR, SKOLE_ID, AKTIV, "
                "NVNADRBESKHAENSTART, NVNADRBESK_LISTER) VALUES (9601, 'HS', 'Hemmelig', "
                "'Skjult', '0101704000', 1, 1, '2020-01-01', 0)");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    PrintPersonaleliste(nullptr, "1", "");
    const QStringList listed = rowValues("Person.Initialer");
    EXPECT_FALSE(listed.contains("HS"));
    // Without this, an empty list would also satisfy the check that HS is absent.
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_EQ(printed("Sidehoved.Overskrift"), QStringList{"Læreroversigt"});
    ASSERT_EQ(printRecords("Udskrift af personaleliste").size(), 1);
    EXPECT_FALSE(persons(printRecords("Udskrift af personaleliste")[0]).contains("0101704000"));

    // A sheet of 8 x 3 labels. The settings must be changed before the print starts.
    engines.settings().labelRows = 8;
    engines.settings().labelColumns = 3;
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    printDialogs.answerLabelOffset(4);
    // The id selects the protected person alone. An empty text, as in the list above, selects
    // everyone.
    PrintPersonaleetiketter(nullptr, "1", "9601");
    const auto labels = engines.last().labels();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].value("Person.Fornavn"), "Hemmelig");
    EXPECT_FALSE(engines.last().lines("offset 4").isEmpty());
    const auto found = printRecords("Udskrift af personaleetiketter");
    ASSERT_EQ(found.size(), 1);
    // A label is printed for the protected person, so the print is logged under that person's
    // number as well.
    EXPECT_EQ(persons(found[0]), QStringList{"0101704000"});
}

TEST_F(SchoolLibraryTest, BadIdsAndRefusedSortCriteriaPrintNothing)
{
    // One bad id stops the whole call, also for the valid 102 before it, and the message quotes
    // just the bad one. No dialog answers are queued for these three calls, as the ids are tested
    // before any dialog opens.
    EXPECT_EQ(errorOf([] {
                  PrintKlasselister(nullptr, "KLASSELISTE", {"102", "103) OR (1=1"});
              }),
              "Listen indeholder et ugyldigt id: \"103) OR (1=1\". Et id skal være et heltal.");
    EXPECT_FALSE(errorOf([] { PrintPersonaleliste(nullptr, "1 OR 1=1", ""); }).isEmpty());
    EXPECT_FALSE(errorOf([] { PrintGruppeliste({"x"}, nullptr); }).isEmpty());

    // Print 54 is the staff list. The criterion sorts by a column that its data does not have.
    shared.exec("INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, "
                "COLUMNNAME, SORTORDER) VALUES (9999, 54, 'Skostørrelse', 'L.SKOSTR', 9)");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    EXPECT_EQ(errorOf([] { PrintPersonaleliste(nullptr, "1", ""); }),
              "Sorteringen \"Skostørrelse\" kan ikke bruges til denne udskrift: udskriftens data "
              "har ikke feltet \"L.SKOSTR\". Der er ikke udskrevet noget.");
    // The criterion is refused before the first page, so the user does not end up with half a
    // print.
    EXPECT_TRUE(engines.last().lines("print ->").isEmpty());
}

// Every member runs on the demo with its seeded sort criteria and shipped default template.
TEST_F(SchoolLibraryTest, EverySeededSortCriterionIsAcceptedByItsStatement)
{
    // Pairs the id of a print in UDSKRIFT with the call that makes it, so that a failure can be
    // reported by id.
    const std::vector<std::pair<int, std::function<void()>>> runs = {
        {47,
         [] {
             PrintKlasselister(nullptr, "KLASSELISTE", {"102", "103"});
         }},
        {49, [] { PrintPersonliste(nullptr, "2001,2002", 0, 0, 1, -1); }},
        {48, [] { PrintHoldliste({"104"}, nullptr); }},
        {40, [] { PrintGruppeliste({"5201"}, nullptr); }},
        {50, [] { PrintForvaltningsklasseliste(nullptr, "2001,2002", "KLASSELISTE"); }},
        {35, [] { PrintHoldoversigtSkole(nullptr, 1); }},
        {36, [] { PrintKlasseoversigtSkole(nullptr, 1); }},
        {54, [] { PrintPersonaleliste(nullptr, "1", ""); }},
        {55, [] { PrintPersonaleetiketter(nullptr, "1", ""); }},
    };
    for (const auto &[id, run] : runs) {
        printDialogs.chooseTemplate();
        printDialogs.answerOptions(2);
        // Labels are the one print here that asks for an offset. 0 starts on the first label of
        // the sheet.
        if (id == 55)
            printDialogs.answerLabelOffset(0);
        EXPECT_EQ(errorOf(run), "") << id;
        // No error is not enough: a print whose template is refused also returns without an
        // exception, but then prints nothing.
        EXPECT_FALSE(engines.last().lines("print ->").isEmpty()) << id;
        EXPECT_GT(
            shared.scalar(QString("SELECT DEFAULT_SKABELON_ID FROM UDSKRIFT WHERE ID = %1").arg(id))
                .toInt(),
            0)
            << id;
    }
}

TEST_F(SchoolLibraryTest, TheDesignerOfTheOverviewsGetsItsNames)
{
    printDialogs.chooseTemplate();
    // The designer opens and closes without saving. What counts is the set of names defined before
    // it opens.
    printDialogs.answerDesigner([](printing::DesignRequest &) {});
    DesignKlasseoversigtSkoler(nullptr);
    const auto &r = engines.last();
    EXPECT_FALSE(r.lines("field Hold.Lærer.AlleLaerere").isEmpty());
    EXPECT_FALSE(r.lines("variable Skole.Afdeling.Navn").isEmpty());
    // The heading has a sample value when designing, and it is "Holdoversigt" for the class
    // overview too.
    EXPECT_TRUE(r.lines("variable Overskrift").first().contains("Holdoversigt"));
}

// The class list of 7.B through the real engine on its shipped template.
class SchoolLibraryPdfTest : public letters::testing::LetterPrintFixture
{
protected:
    // Sets just the school year and working date. Without the recording engines of
    // SchoolLibraryTest, a print here goes through layout and drawing.
    void SetUp() override
    {
        LetterPrintFixture::SetUp();
        Bruger().SkoleaarId = 102;
        Bruger().Arbejdsdato = QDate(2026, 10, 1);
    }
    tests::TempDir dir;
};

TEST_F(SchoolLibraryPdfTest, TheClassListOf7BReadsBackWithEveryPupil)
{
    const QString pdf = dir.file("7b.pdf");
    printDialogs.chooseTemplate();
    // Destination 1 writes to the file named, where the other fixture uses 2, the preview.
    printDialogs.answerOptions(1, pdf);
    PrintKlasselister(nullptr, "KLASSELISTE", {"103"});
    const QString text = printtest::pdfText(pdf);
    EXPECT_TRUE(text.contains("Klasseliste 7.B")) << text.toStdString();
    // The four printable pupils of 7.B, the same as in syvB.
    for (const char *name : {"Emma Hansen", "Freja O'Brien", "Ida Jensen", "Clara Lund"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << "\n" << text.toStdString();
}

TEST_F(SchoolLibraryPdfTest, TheTeamDistributionOf7BReadsBackWithItsTeamHeadings)
{
    // The heading of a column is the name of the team followed by its subject, so this team must
    // read "7B-tysk Tysk".
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, FAGBESKRIVELSE) VALUES "
                "(47001, 102, '7B-tysk', 0, 'Tysk')");
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (47001, 2001, "
                "47001, '2026-08-01')");
    const QString pdf = dir.file("hold.pdf");
    // The distribution uses a fixed template, so no answer for a template choice is queued.
    printDialogs.answerOptions(1, pdf);
    PrintHoldfordelingPrKlasse(nullptr, {"103"}, {"47001"});
    const QString text = printtest::pdfText(pdf);
    for (const char *expected : {"Holdfordeling pr. klasse", "7B-tysk Tysk", "Emma Hansen", "X"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

TEST_F(SchoolLibraryPdfTest, TheEnrolmentFormReadsBackWithThePupilsExams)
{
    const QString pdf = dir.file("form.pdf");
    printDialogs.answerOptions(1, pdf);
    // Emma's form needs no exams of its own in the setup: the demo data already holds her
    // enrolments.
    PrintProevetilmeldingsblanketter({"2001"}, 0, 0, 0, 0, nullptr);
    const QString text = printtest::pdfText(pdf);
    for (const char *expected : {"Prøvetilmelding", "Emma Hansen", "7.B", "Engelsk"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

} // namespace

// Stands outside the unnamed namespace but can use its fixture, which is visible in the rest of
// this translation unit.
TEST_F(SchoolLibraryTest, TheTeamDistributionPagesItsColumnsAndMarksEveryEnrolment)
{
    // Eleven teams of 7.B's Emma (2001); Freja (2003) was on the first until September.
    QStringList teams;
    // The teams get ids 5610 to 5620 and names H00 to H10. The number is padded to two digits, so
    // that sorting by name gives the same order as sorting by id. H00 has no subject, which leaves
    // its heading with a space at the end.
    for (int i = 0; i < 11; ++i) {
        const int id = 5610 + i;
        teams << QString::number(id);
        school.exec(QStringLiteral("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, "
                                   "FAGBESKRIVELSE) VALUES (%1, 102, 'H%2', 0, %3)")
                        .arg(id)
                        .arg(i, 2, 10, QChar('0'))
                        .arg(i == 0 ? "NULL" : "'Valgfag'"));
        school.exec(QStringLiteral("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES "
                                   "(%1, 2001, %1, '2026-08-01')")
                        .arg(id));
    }
    // Her enrolment ended on 15 September, before the working date of 1 October, and must still
    // give a mark.
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES (5630, "
                "2003, 5610, '2026-08-01', '2026-09-15')");

    // With 5 columns a page, 11 teams need 3 pages (5 + 5 + 1), and their first columns are H00,
    // H05 and H10. Exactly 10 teams give 2 pages and no empty third one. No teams still give one
    // page, with an empty heading. "5.00" also shows that the number may have decimals.
    const struct
    {
        QString antalHold;
        QStringList teams;
        QStringList firstHeadings;
        int pages;
    } cases[] = {
        {"5.00", teams, {"H00 ", "H05 Valgfag", "H10 Valgfag"}, 3},
        {"5", teams.mid(0, 10), {"H00 ", "H05 Valgfag"}, 2},
        {"5", {}, {""}, 1},
    };
    for (const auto &c : cases) {
        engines.settings().userVariables = {{"@AntalHold", c.antalHold}};
        printDialogs.answerOptions(2);
        PrintHoldfordelingPrKlasse(nullptr, {"103"}, c.teams);
        EXPECT_EQ(printed("Sidehoved.Skabelonbetegnelse").size(), c.pages) << c.teams.size();
        EXPECT_EQ(printed("Variabel0"), c.firstHeadings) << c.teams.size();
        // The fifth column. On page 3 it must be emptied, or it would still show H09 from the page
        // before.
        if (c.pages == 3)
            EXPECT_EQ(printed("Variabel4"), (QStringList{"H04 Valgfag", "H09 Valgfag", ""}));
        QStringList freja;
        // Page 1 holds H00 to H04. She is on H00 alone, so her first column has an X and the
        // second is empty.
        for (const report::RecordedEvent &r : engines.last().rows())
            if (r.value("Person.Fornavn") == "Freja" && r.page == 1)
                freja << r.value("Person.Variabel0") + "|" + r.value("Person.Variabel1");
        if (!c.teams.isEmpty())
            EXPECT_EQ(freja, QStringList{"X|"}) << "a former member still gets her mark";
    }
    // One record for each of the three cases, also for the one without teams.
    EXPECT_EQ(printRecords("Udskrift af holdfordeling pr. klasse").size(), 3);

    // 0 and -1 are whole numbers and pass the reading of the variable, but they cannot be a number
    // of columns. "fem" already fails as a number. In all three cases nothing is printed.
    for (const char *bad : {"0", "-1", "fem"}) {
        engines.settings().userVariables = {{"@AntalHold", bad}};
        printDialogs.answerOptions(2);
        EXPECT_FALSE(
            errorOf([&] { PrintHoldfordelingPrKlasse(nullptr, {"103"}, teams); }).isEmpty())
            << bad;
        EXPECT_TRUE(engines.last().rows().isEmpty()) << bad;
    }
    EXPECT_FALSE(
        errorOf([&] { PrintHoldfordelingPrKlasse(nullptr, {"103 OR 1=1"}, teams); }).isEmpty());
}

TEST_F(SchoolLibraryTest, TheExamDistributionMarksComputerUse)
{
    // Freja (2003) joins Emma (2001) on her first exam of the year, Emma with computer use 1.
    const int exam =
        school
            .scalar("SELECT FIRST 1 PT.PROVEID FROM TPROVETILMELDING PT JOIN TPROVE PR "
                    "ON PR.ID = PT.PROVEID WHERE PT.ELEVID = 2001 AND PR.SKOLEARID = "
                    "102 ORDER BY PT.PROVEID")
            .toInt();
    ASSERT_NE(exam, 0);
    // A mark is an X followed by a letter for the use of a computer: 1 gives XE and 2 gives XS.
    school.exec(QStringLiteral("UPDATE TPROVETILMELDING SET COMPUTERBRUG = 1 WHERE ELEVID = 2001 "
                               "AND PROVEID = %1")
                    .arg(exam));
    school.exec(
        QStringLiteral("INSERT INTO TPROVETILMELDING (PROVEID, ELEVID, COMPUTERBRUG) VALUES "
                       "(%1, 2003, 2)")
            .arg(exam));
    engines.settings().userVariables = {{"@AntalHold", "5"}};
    printDialogs.answerOptions(2);
    PrintProevefordelingPrKlasse(nullptr, {"103"});
    EXPECT_EQ(printed("Sidehoved.Skabelonbetegnelse"), QStringList{"Prøvefordeling pr. klasse"});
    EXPECT_EQ(printed("Variabel0"), QStringList{"en [Engelsk 4-6], Engelsk, mundtlig [[FP9]]"});
    ASSERT_EQ(printed("Variabel1").size(), 1);
    EXPECT_TRUE(printed("Variabel1")[0].endsWith(", Engelsk, prøve 7 [[FP10]]"));
    // The first two columns of each pupil joined by a slash, so a pupil without exams reads "/".
    QHash<QString, QString> marks;
    for (const report::RecordedEvent &r : engines.last().rows())
        marks.insert(r.value("Person.Fornavn"),
                     r.value("Person.Variabel0") + "/" + r.value("Person.Variabel1"));
    // Freja's XS stands in the column of the exam she shares with Emma.
    const QStringList emma = marks.value("Emma").split('/');
    const QStringList freja = marks.value("Freja").split('/');
    ASSERT_EQ(freja.size(), 2);
    // Which of the two columns holds the shared exam depends on the sorting, so it is found from
    // Freja's mark. If she had no XS at all, this would give 1 and the next line would fail.
    const int shared = freja[0] == "XS" ? 0 : 1;
    EXPECT_EQ(freja[shared], "XS");
    EXPECT_EQ(freja[1 - shared], "");
    EXPECT_EQ(emma.value(shared), "XE");
    EXPECT_EQ(marks.value("Clara"), "/");
    EXPECT_EQ(printRecords("Udskrift af prøvefordeling pr. klasse").size(), 1);
}

TEST_F(SchoolLibraryTest, EachPupilGetsAnEnrolmentFormWithOnlyTheirOwnExams)
{
    // Counts the pupil's exams of this school year straight from the database, as a measure for
    // the rows on the form.
    const auto enrolments = [&](const QString &pupil) {
        return school
            .scalar("SELECT COUNT(*) FROM TPROVETILMELDING PT JOIN TPROVE PR ON PR.ID = "
                    "PT.PROVEID WHERE PR.SKOLEARID = 102 AND PT.ELEVID = " +
                    pupil)
            .toInt();
    };
    const QStringList pupils = {"2206", "2203", "2001", "2002"};

    printDialogs.answerOptions(2);
    // The four numbers 1, 0, 1, 0 are the answers on the use of a computer. They must come back on
    // each form as "1010".
    PrintProevetilmeldingsblanketter(pupils, 1, 0, 1, 0, nullptr);

    // Walk the run: a form starts with its variables, its exam rows follow, then the resets.
    struct Form
    {
        QString cpr, klasse, computer;
        QStringList fag, tilmeldt;
        bool reset = false;
    };
    QList<Form> forms;
    for (const report::RecordedEvent &e : engines.last().events) {
        // A print starts a new form only if the form before has been reset. Without a reset it is
        // a further page of the same form and adds nothing here.
        if (e.line.startsWith("print ->") && (forms.isEmpty() || forms.last().reset)) {
            forms.append({e.value("CPRNR"), e.value("KlasseNavn"),
                          e.value("Computer.DanskSprog") + e.value("Computer.Matematik") +
                              e.value("Computer.KanBrugeSkolensComputer") +
                              e.value("Computer.KanBrugeEgenComputer")});
        } else if (e.line.startsWith("row ") && !forms.isEmpty()) {
            forms.last().fag << e.value("Fagnavn");
            // Three flags in a row, for the FSA block, the written FS10 block and the oral one.
            // "010" means that just the written FS10 block is filled in.
            forms.last().tilmeldt << e.value("Tilmeldt.FSA.tilmeldt") +
                                         e.value("Tilmeldt.FS10 skriftlig.tilmeldt") +
                                         e.value("Tilmeldt.FS10 mundtlig.tilmeldt");
        } else if (e.line == "reset project" && !forms.isEmpty()) {
            forms.last().reset = true;
        }
    }
    ASSERT_EQ(forms.size(), pupils.size());
    QHash<QString, Form> byCpr;
    for (const Form &f : forms) {
        // Keyed by person number, since the forms need not come in the order of the ids. The
        // hyphen is removed here and below, so that the two spellings of a number compare as
        // equal.
        byCpr.insert(QString(f.cpr).remove(u'-'), f);
        EXPECT_EQ(f.computer, "1010");
        // The last form must be reset too, not just those with another form after them.
        EXPECT_TRUE(f.reset);
    }
    for (const QString &id : pupils) {
        const QString cpr =
            school.scalar("SELECT CPRNR FROM TPERSON WHERE ID = " + id).toString().remove('-');
        ASSERT_TRUE(byCpr.contains(cpr)) << id.toStdString();
        // A row too many would be an exam of another pupil or year, and one too few a lost
        // enrolment.
        EXPECT_EQ(byCpr[cpr].fag.size(), enrolments(id)) << id.toStdString();
    }
    const QString emma =
        school.scalar("SELECT CPRNR FROM TPERSON WHERE ID = 2001").toString().remove('-');
    EXPECT_EQ(byCpr[emma].klasse, "7.B");
    // The written FP10 exam of 10.A fills its own block.
    const QString fp10 =
        school.scalar("SELECT CPRNR FROM TPERSON WHERE ID = 2206").toString().remove('-');
    EXPECT_EQ(byCpr[fp10].tilmeldt, QStringList{"010"});
    // Emma has exams of both kinds, so different rows of one form fill different blocks.
    EXPECT_TRUE(byCpr[emma].tilmeldt.contains("100"))
        << byCpr[emma].tilmeldt.join(' ').toStdString();
    EXPECT_TRUE(byCpr[emma].tilmeldt.contains("001"))
        << byCpr[emma].tilmeldt.join(' ').toStdString();
    // The four forms are one print and share one record.
    EXPECT_EQ(printRecords("Udskrift af prøvetilmeldingsblanketter").size(), 1);

    EXPECT_FALSE(errorOf([&] {
                     PrintProevetilmeldingsblanketter({"2001) OR (1=1"}, 0, 0, 0, 0, nullptr);
                 }).isEmpty());
}
