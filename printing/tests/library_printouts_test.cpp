/*
 * Tests the class quotient and change report printouts, first through their helper functions and
 * then by printing from a test database. LibraryPrintoutTest prepares schools, school years,
 * classes and persons, and AendringsrapportTest adds pupils whose marks and change dates fall on
 * both sides of what the report shows. A test inserts its rows, queues the dialog answers, prints,
 * and reads what the last engine recorded. Which classes count depends on the signed-in user's
 * school, school year and work date, so SetUp sets the year and date and TearDown resets them.
 */
#include "printing/engine/template.h"
#include "printing/library/udskrift_klasserkvotienter.h"
#include "printing/library/udskriv_aendringsrapport.h"
#include "printing/tests/print_fixture.h"
#include "shell/date_edit.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <QDialog>
#include <QPushButton>

using namespace printing;

namespace {

TEST(CountKlasse, CountsEachClassOnceByItsKind)
{
    const struct
    {
        // The braces give the level, whether it is a special class, whether it is not divided by
        // year group, and the number of pupils.
        KlassekvotientKlasse klasse;
        int trin; // -1: no level counter changes
        int elever, special, ikkeDelt;
    } cases[] = {
        {{3, false, false, 22}, 3, 22, 0, 0},
        {{0, false, false, 18}, 0, 18, 0, 0},
        {{10, false, false, 25}, 10, 25, 0, 0},
        {{5, true, true, 7}, -1, 0, 7, 0}, // special and undivided: special only
        {{5, true, false, 6}, -1, 0, 6, 0},
        {{5, false, true, 14}, -1, 0, 0, 14},
        {{4, false, false, QVariant()}, 4, 0, 0, 0}, // no count: 0 pupils, one class
        {{11, false, false, 9}, -1, 0, 0, 0},        // no counter: counted nowhere
        {{-1, false, false, 9}, -1, 0, 0, 0},
        {{QVariant(), false, false, 9}, -1, 0, 0, 0},
        {{42, true, false, 3}, -1, 0, 3, 0}, // a special class needs no level
    };
    for (const auto &c : cases) {
        // Each case starts from zeroed counters, so every number checked below comes from this one
        // class.
        Klassekvotienter counts;
        CountKlasse(counts, c.klasse);
        // Adding up all levels also reveals a class counted under a wrong or second level, which a
        // look at c.trin alone would miss.
        int klasser = 0, elever = 0;
        for (int t = 0; t <= 10; ++t) {
            klasser += counts.klasser[size_t(t)];
            elever += counts.elever[size_t(t)];
        }
        const std::string label = c.klasse.klassetrin.toString().toStdString();
        EXPECT_EQ(klasser, c.trin >= 0 ? 1 : 0) << label;
        if (c.trin >= 0) {
            EXPECT_EQ(counts.klasser[size_t(c.trin)], 1) << label;
            EXPECT_EQ(counts.elever[size_t(c.trin)], c.elever) << label;
        }
        EXPECT_EQ(elever, c.elever) << label;
        EXPECT_EQ(counts.specialElever, c.special) << label;
        EXPECT_EQ(counts.specialKlasser, c.klasse.specialklasse ? 1 : 0) << label;
        EXPECT_EQ(counts.ikkeAargangsDelteElever, c.ikkeDelt) << label;
    }
    const auto fields = KlassekvotientFelter(Klassekvotienter());
    // Eleven levels, the special classes and the undivided classes have a pupil and a class field
    // each: 13 * 2 = 26. Pupils come first, so level 10 has its class count at index 2 * 10 + 1 =
    // 21.
    ASSERT_EQ(fields.size(), 26);
    EXPECT_EQ(fields.first().first, "Trin00.Elever");
    EXPECT_EQ(fields[21].first, "Trin10.Klasser");
    EXPECT_EQ(fields.last().first, "IkkeÅrgangsDelte.Klasser");
}

TEST(BitVectorToString, NamesTheReportedBitsInOrder)
{
    const struct
    {
        // Bit 0 is the lowest: 5 is 1 + 4, bits 0 and 2, and so names Fornavn and Adresse1. The
        // full list further down shows all sixteen names in bit order.
        int vector;
        // Only bits set in both vector and mask are named. 32 is bit 5, Køn, which the report's
        // mask leaves out, so its text is empty.
        int mask;
        QString text;
        // "1" only when bit 9 (512, Status) is set in both the vector and the mask. With the
        // report's mask it therefore stays "0" even for 0xFFFF.
        QString status;
    } cases[] = {
        {5, AendringsrapportMaske, "Fornavn, Adresse1", "0"},
        {16384, AendringsrapportMaske, "Kommunekode", "0"},
        {32, AendringsrapportMaske, "", "0"},
        {0, AendringsrapportMaske, "", "0"},
        {0xFFFF, AendringsrapportMaske,
         "Fornavn, Efternavn, Adresse1, Adresse2, Postnummer, "
         "Kommunekode",
         "0"},
        {512, AendringsrapportMaske, "", "0"}, // the status bit is never reported
        {0xFFFF, 0xFFFF,
         "Fornavn, Efternavn, Adresse1, Adresse2, Postnummer, Køn, Adressebesk. dato, "
         "Statsborgerskab, Statusdato, Status, Tilflyt. dato, Fraflyt. kommune, Fødselsdato, "
         "C/O-navn, Kommunekode, Skoledistrikt",
         "1"},
        {512 | 64, 0xFFFF, "Adressebesk. dato, Status", "1"},
        {32768 | 8, 0xFFFF, "Adresse2, Skoledistrikt", "0"},
    };
    for (const auto &c : cases) {
        const BitVectorTekst t = BitVectorToString(c.vector, c.mask);
        EXPECT_EQ(t.text, c.text) << c.vector;
        EXPECT_EQ(t.statusAendret, c.status) << c.vector;
    }
    // Each bit alone, under the full mask, names exactly one field.
    for (int bit = 0; bit < 16; ++bit) {
        // The comma separates names in the text, so a comma from a single bit would read as two
        // changed fields.
        EXPECT_FALSE(BitVectorToString(1 << bit, 0xFFFF).text.contains(',')) << bit;
        EXPECT_FALSE(BitVectorToString(1 << bit, 0xFFFF).text.isEmpty()) << bit;
    }
}

TEST(ParseBitVector, TakesATrimmedWholeNumberOnly)
{
    EXPECT_EQ(ParseBitVector(" 5 "), 5);
    EXPECT_EQ(ParseBitVector("0"), 0);
    EXPECT_EQ(ParseBitVector("16388"), 16388);
    // The whole text must be a number; a leading digit is not enough. An empty result keeps a bad
    // mark apart from the valid mark 0.
    EXPECT_EQ(ParseBitVector("1x"), std::nullopt);
    EXPECT_EQ(ParseBitVector(""), std::nullopt);
    EXPECT_EQ(ParseBitVector("3.5"), std::nullopt);
    EXPECT_TRUE(AendringsrapportViserRaekke(0));
    EXPECT_TRUE(AendringsrapportViserRaekke(16384));
    // 32 carries only a bit the report does not show, so the row is dropped. 0 names no field
    // either, yet its row is kept, which matters for the administration's list further down.
    EXPECT_FALSE(AendringsrapportViserRaekke(32));
}

// The school of the fixture with a school year 2026/27 (work date 1 October 2026), classes and
// pupils; two more schools of the administration's municipality.
class LibraryPrintoutTest : public printtest::PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        Bruger().Arbejdsdato = QDate(2026, 10, 1);
        // Bruger() is changed in place, so the old values are kept here for TearDown.
        savedSkoleaar = Bruger().SkoleaarId;
        savedAar = Bruger().Skoleaar;
        // Must be the TSKOLEAR id that the loop below gives to school 1 for 2026.
        Bruger().SkoleaarId = 10;
        Bruger().Skoleaar = 2026;
        school.exec("UPDATE TSKOLE SET ADMIN_KOMMUNE = 101 WHERE ID IN (1, 2)");
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, ADMIN_KOMMUNE) "
                    "VALUES (4, 281, 'Bakke Skole', 101, 101)");
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, ADMIN_KOMMUNE) "
                    "VALUES (5, 282, 'Dal Skole', 101, 101)");
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, ADMIN_KOMMUNE) "
                    "VALUES (6, 283, 'Fremmed Skole', 202, 202)");
        // Ids run from 10 in the order of the loop: school 1 gets 10, school 4 gets 11, school 5
        // gets 12 and school 6 gets 13. The tests pass these ids to addClass to place a class at a
        // school.
        int year = 10;
        for (int skole : {1, 4, 5, 6})
            school.exec(QString("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR) VALUES (%1, %2, 2026)")
                            .arg(year++)
                            .arg(skole));
        // Last year's row for the same school: a class under id 9 has the right school but the
        // wrong year.
        school.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR) VALUES (9, 1, 2025)");
    }

    void TearDown() override
    {
        Bruger().SkoleaarId = savedSkoleaar;
        Bruger().Skoleaar = savedAar;
        // The work date goes back to today, not to a saved value as the other two do.
        Bruger().Arbejdsdato = QDate::currentDate();
        PrintFixture::TearDown();
    }

    // A class with `pupils` pupils enrolled on the work date and one who left before it.
    void addClass(int id, int skoleaarId, int trin, int type, int pupils, int stamklasse = 1,
                  int standard = 0)
    {
        school.exec(QString("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, "
                            "STANDARDKLASSE, KLASSETRIN, KLASSETYPEID) VALUES (%1, %2, '%3', %4, "
                            "%5, %6, %7)")
                        .arg(id)
                        .arg(skoleaarId)
                        .arg(QString("K%1").arg(id))
                        .arg(stamklasse)
                        .arg(standard)
                        .arg(trin)
                        .arg(type));
        // Runs one past the count: the extra last pupil has a TIL_DATO of 1 September 2026, before
        // the work date, and must not be counted.
        for (int i = 0; i <= pupils; ++i) {
            // The id doubles as the enrolment's id. Class 101 uses 10100 and up, so a class can
            // hold at most 99 counted pupils before its ids run into those of class 102.
            const int person = id * 100 + i;
            addPerson(person, QString("Elev%1").arg(person), QDate(2016, 1, 1), "5",
                      QDateTime(QDate(2026, 9, 28), QTime(10, 0)), 101);
            school.exec(QString("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, "
                                "TIL_DATO) VALUES (%1, %1, %2, '2026-08-01', %3)")
                            .arg(person)
                            .arg(id)
                            .arg(i == pupils ? "'2026-09-01'" : "NULL"));
        }
    }

    // The mark is a QVariant so that a test can store texts that are no number, as "12a" below.
    void addPerson(int id, const QString &fornavn, const QDate &foedt, const QVariant &mark,
                   const QDateTime &changed, int komkod)
    {
        db::Transaction tr(school.database());
        db::Query q(school.database(), tr,
                    "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO, KOMKOD, "
                    "UPDATE_BIT_VECTOR, LAST_UPDATE) VALUES (:ID, :FORNAVN, 'Test', :CPRNR, "
                    ":FOEDDTO, :KOMKOD, :MARK, :CHANGED)");
        q.setParam("ID", id);
        q.setParam("FORNAVN", fornavn);
        // The CPR number is the id padded to ten digits, so person 4 is found in the printed rows
        // as 0000000004.
        q.setParam("CPRNR", QString("%1").arg(id, 10, 10, QLatin1Char('0')));
        q.setParam("FOEDDTO", foedt);
        q.setParam("KOMKOD", komkod);
        q.setParam("MARK", mark);
        q.setParam("CHANGED", changed);
        q.execQuery();
        // Committed at once, because other transactions cannot see the person before that.
        tr.commit();
    }

    QList<report::RecordedEvent> rowsPrinted() { return engines.last().rows(); }

    tests::RecordingEngines engines;
    tests::ScriptedDialogs dialogs;

private:
    int savedSkoleaar = 0;
    int savedAar = 0;
};

// The templates delivered with the two printouts are their defaults and use only names they define.
TEST_F(LibraryPrintoutTest, TheDeliveredTemplatesAreListsOverTheDefinedNames)
{
    const struct
    {
        int udskriftId;
        QStringList names;
    } cases[] = {
        {60,
         {"Skole.Navn", "Skole.Skoleår", "Skolekode", "Trin00.Elever", "Special.Klasser",
          "IkkeÅrgangsDelte.Klasser"}},
        {79,
         {"Skole.Navn", "Skole.Aar", "Periode.FraDato", "Person.CPRnr", "Person.ÆndredeFelter",
          "Person.Opdateringsdato"}},
    };
    for (const auto &c : cases) {
        db::Transaction tr(shared.database());
        db::Query q(shared.database(), tr,
                    "SELECT S.SKABELON_FIL FROM UDSKRIFT U JOIN SKABELON S ON "
                    "S.ID = U.DEFAULT_SKABELON_ID WHERE U.ID = :ID AND S.EJER_TYPE_ID = 1");
        q.setParam("ID", c.udskriftId);
        q.execQuery();
        ASSERT_FALSE(q.eof()) << c.udskriftId;
        const report::Template t = report::Template::parse(q.fieldByName("SKABELON_FIL").asBytes());
        EXPECT_EQ(t.projectType, 2);
        const QStringList used = t.names();
        // The listed names must occur in the template; other names it may use are not looked at
        // here.
        for (const QString &name : c.names)
            EXPECT_TRUE(used.contains(name)) << c.udskriftId << " " << name.toStdString();
        tr.commit();
    }
}

TEST_F(LibraryPrintoutTest, AClassQuotientLineCountsTheSchoolsMainClassesOfTheWorkDate)
{
    addClass(101, 10, 1, 1, 2);
    addClass(102, 10, 1, 1, 3);
    addClass(103, 10, 5, 3, 1);    // special
    addClass(104, 10, 4, 4, 2);    // not divided by year group
    addClass(105, 10, 2, 1, 4, 0); // a team
    // Differs from a counted class by its STANDARDKLASSE of 1, which keeps it out.
    addClass(106, 10, 3, 1, 4, 1, 1);
    addClass(107, 9, 1, 1, 4);  // last school year
    addClass(108, 11, 1, 1, 6); // another school

    printDialogs.answerOptions(2);
    TUdskriftKlasserkvotienter udskrift(nullptr);
    udskrift.Print();

    const auto rows = rowsPrinted();
    // One line for the whole school, whatever the number of classes. The test stops here
    // otherwise, since rows[0] is read next.
    ASSERT_EQ(rows.size(), 1);
    const report::RecordedEvent &line = rows[0];
    EXPECT_EQ(line.value("Skolekode"), "280");
    EXPECT_EQ(line.value("Skolenavn"), "Vindrop Skole");
    // Classes 101 and 102 give 2 + 3 pupils. Counting the two who left would make it 7, and last
    // year's class 107 would add 4 more at this level.
    EXPECT_EQ(line.value("Trin01.Elever"), "5");
    EXPECT_EQ(line.value("Trin01.Klasser"), "2");
    EXPECT_EQ(line.value("Trin02.Klasser"), "0");
    EXPECT_EQ(line.value("Trin03.Klasser"), "0");
    EXPECT_EQ(line.value("Special.Elever"), "1");
    EXPECT_EQ(line.value("Special.Klasser"), "1");
    // Class 104 is at level 4 but is counted only here, with its 2 pupils.
    EXPECT_EQ(line.value("IkkeÅrgangsDelte.Elever"), "2");
    EXPECT_EQ(line.value("IkkeÅrgangsDelte.Klasser"), "1");
    EXPECT_TRUE(engines.last().lines("variable Skole.Skoleår").last().contains("2026/27"));
    EXPECT_EQ(engines.last().pageCount(), 1);
}

TEST_F(LibraryPrintoutTest, AnAdministrationPrintsALinePerChosenSchoolWithClasses)
{
    Bruger().Skole->Forvaltning = true;
    addClass(101, 10, 1, 1, 2); // 280
    addClass(108, 11, 1, 1, 3); // 281
    addClass(109, 12, 2, 1, 1); // 282, not chosen
    addClass(110, 13, 2, 1, 1); // 283, another municipality

    const struct
    {
        // The codes chosen, as text. Blanks around a code are ignored, a repeated code prints
        // once, and 283 is dropped because its school belongs to municipality 202. An empty choice
        // prints no school rather than all of them.
        QStringList skoler;
        QStringList expected;
    } cases[] = {
        {{"281", " 280", "283"}, {"280", "281"}},
        {{"280", "280"}, {"280"}},
        {{"282"}, {"282"}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        printDialogs.answerOptions(2);
        TUdskriftKlasserkvotienter udskrift(nullptr);
        // The choice must be handed over before Print, which takes its schools from it.
        udskrift.SetSkoler(c.skoler);
        udskrift.Print();
        QStringList codes;
        for (const auto &row : rowsPrinted())
            codes << row.value("Skolekode");
        // Compared unsorted: the lines come in order of school code, not in the order chosen, as
        // 281 before 280 shows.
        EXPECT_EQ(codes, c.expected) << c.skoler.join(",").toStdString();
        EXPECT_EQ(engines.last().pageCount(), 1); // no rows: the page with an empty table
    }

    // A code that is no number is refused by the procedure, not run as text.
    printDialogs.answerOptions(2);
    TUdskriftKlasserkvotienter udskrift(nullptr);
    udskrift.SetSkoler({"280) OR (1=1"});
    EXPECT_THROW(udskrift.Print(), std::exception);
    EXPECT_TRUE(rowsPrinted().isEmpty());
}

// Pupils 1 to 6 differ in mark, change date and kind of class, so that for a school each one tests
// a single reason to be listed or left out. The tests print the period from 23 September to 1
// October 2026 and add persons of their own where they need them.
class AendringsrapportTest : public LibraryPrintoutTest
{
protected:
    // Runs the window's print over the period; returns the CPR numbers printed.
    QStringList run(const QDate &fra, const QDate &til)
    {
        TFormUdskrivAendringsrapport window;
        window.FromDate->setValue(fra);
        window.ToDate->setValue(til);
        // Prints with the dates now in the two fields, so both have to be set first.
        window.Button2Click();
        QStringList out;
        for (const auto &row : rowsPrinted())
            out << row.value("Person.CPRnr") + ":" + row.value("Person.ÆndredeFelter") + ":" +
                       row.value("Person.Statusændring");
        out.sort();
        return out;
    }

    // The enrolment has no end date. The default class 201 is a main class; 202 is a team, with
    // STAMKLASSE 0.
    void addPupil(int id, const QVariant &mark, const QDateTime &changed, int holdId = 201,
                  const QDate &foedt = QDate(2016, 1, 1))
    {
        addPerson(id, QString("P%1").arg(id), foedt, mark, changed, 101);
        school.exec(QString("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES "
                            "(%1, %1, %2, '2026-08-01')")
                        .arg(id)
                        .arg(holdId));
    }

    void SetUp() override
    {
        // Must come first, since it creates school year 10, to which both classes below belong.
        LibraryPrintoutTest::SetUp();
        school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) "
                    "VALUES (201, 10, '3A', 1, 3)");
        school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) "
                    "VALUES (202, 10, 'Tysk', 0, 3)");
        addPupil(1, "5", QDateTime(QDate(2026, 9, 25), QTime(8, 0)));
        addPupil(2, "0", QDateTime(QDate(2026, 9, 26), QTime(8, 0)));
        addPupil(3, "32", QDateTime(QDate(2026, 9, 27), QTime(8, 0)));
        // Changed in the afternoon of the end date, so a period that stopped at midnight at the
        // start of that day would lose this pupil. The blanks around the mark must be trimmed
        // before it is read as a number.
        addPupil(4, " 16384 ", QDateTime(QDate(2026, 10, 1), QTime(14, 30))); // the last day
        addPupil(5, "1", QDateTime(QDate(2026, 9, 10), QTime(8, 0)));         // before
        addPupil(6, "1", QDateTime(QDate(2026, 9, 26), QTime(8, 0)), 202);    // a team only
    }
};

TEST_F(AendringsrapportTest, ASchoolListsItsPupilsChangedInThePeriodWithTheReportedFields)
{
    printDialogs.answerOptions(2);
    // Pupil 2 is left out because a school does not list the mark 0, 3 because bit 5 is not
    // reported, 5 because of the date and 6 because of the team. Each text is the CPR number, the
    // changed fields and the status flag, joined by colons.
    EXPECT_EQ(run(QDate(2026, 9, 23), QDate(2026, 10, 1)),
              (QStringList{"0000000001:Fornavn, Adresse1:0", "0000000004:Kommunekode:0"}));
    const auto &r = engines.last();
    EXPECT_EQ(r.rows()[0].value("Person.Klassebetegnelse"), "3A");
    EXPECT_EQ(r.rows()[0].value("Person.Skolenavn"), "Vindrop Skole");
    // The rows are read here in print order, not sorted as in run; the second is pupil 4, changed
    // on 1 October.
    EXPECT_EQ(r.rows()[1].value("Person.Opdateringsdato"), "20261001");
    EXPECT_TRUE(r.lines("variable Skole.Aar").last().contains("2026/27"))
        << r.lines("variable Skole.Aar").last().toStdString();
    EXPECT_TRUE(r.lines("variable Periode.TilDato").last().contains("20261001"));

    // No change in the period: the message, and no page.
    printDialogs.answerOptions(2);
    EXPECT_TRUE(run(QDate(2026, 1, 1), QDate(2026, 1, 31)).isEmpty());
    EXPECT_EQ(engines.last().pageCount(), 0);
    EXPECT_TRUE(dialogs.messageTexts().contains("Der er ingen ændringer i den valgte periode."));
}

TEST_F(AendringsrapportTest, AnAdministrationAlsoPrintsThePersonsMarkedZero)
{
    Bruger().Skole->Forvaltning = true;
    // The administration's list goes by the municipality in KOMKOD: the three persons added below
    // have no class at all, and person 8 is still printed.
    Bruger().Skole->KommuneId = 101;
    addPerson(7, "Voksen", QDate(1980, 1, 1), "1", QDateTime(QDate(2026, 9, 26), QTime(8, 0)), 101);
    addPerson(8, "Uden klasse", QDate(2015, 1, 1), "2", QDateTime(QDate(2026, 9, 26), QTime(9, 0)),
              101);
    addPerson(9, "Fremmed", QDate(2015, 1, 1), "2", QDateTime(QDate(2026, 9, 26), QTime(9, 0)),
              202);
    printDialogs.answerOptions(2);
    const QStringList printed = run(QDate(2026, 9, 23), QDate(2026, 10, 1));
    // Nothing stands between the colons because the mark 0 names no field. The school's list in
    // the test above leaves this same pupil out.
    EXPECT_TRUE(printed.contains("0000000002::0")) << printed.join("|").toStdString();
    EXPECT_TRUE(printed.contains("0000000008:Efternavn:0"));
    EXPECT_TRUE(printed.contains("0000000004:Kommunekode:0"));
    // The rows are joined to one text so that the CPR number is found missing whatever fields
    // would have followed it.
    EXPECT_FALSE(printed.join("|").contains("0000000003")); // only bit 5
    EXPECT_FALSE(printed.join("|").contains("0000000007")); // an adult
    EXPECT_FALSE(printed.join("|").contains("0000000009")); // another municipality
}

TEST_F(AendringsrapportTest, AMarkThatIsNoNumberNamesThePersonAndPrintsNothing)
{
    // In a main class and changed within the period, so the report does reach this mark.
    addPupil(10, "12a", QDateTime(QDate(2026, 9, 30), QTime(8, 0)));
    printDialogs.answerOptions(2);
    // One unreadable mark stops the whole report: pupils 1 and 4, who are printed in the first
    // test, do not appear either.
    EXPECT_TRUE(run(QDate(2026, 9, 23), QDate(2026, 10, 1)).isEmpty());
    EXPECT_EQ(engines.last().pageCount(), 0);
    const QStringList shown = dialogs.messageTexts();
    ASSERT_EQ(shown.size(), 1);
    // The message quotes the mark as stored and gives name and CPR number, so that the user can
    // find the person to correct.
    EXPECT_EQ(shown[0], "Ændringsmarkeringen \"12a\" for P10 Test (CPR-nr. 0000000010) er ikke et "
                        "heltal. Der er ikke udskrevet noget.");
}

TEST_F(AendringsrapportTest, TheDesignerGetsTheSamplesOfEveryName)
{
    printDialogs.chooseTemplate();
    // The handler does nothing, as the samples are read from the engine's record and not from the
    // request.
    printDialogs.answerDesigner([](printing::DesignRequest &) {});
    DesignAendringsrapport(nullptr);
    const auto &r = engines.last();
    EXPECT_TRUE(r.lines("variable Skole.Aar").first().contains("2026/27"));
    EXPECT_TRUE(r.lines("field Person.CPRnr").first().contains("1234567890"));
    // Dates are recorded as year, month and day without separators, here 28 May 2003.
    EXPECT_TRUE(r.lines("field Person.Opdateringsdato").first().contains("20030528"));
    EXPECT_TRUE(r.lines("field Person.ÆndredeFelter").first().contains("Adresse1, Postnr, Bynavn"));
}

} // namespace
