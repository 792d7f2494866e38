/*
 * Checks the printouts that distribute pupils by school, district, class level or year group, from
 * the counting rules to the rows that reach the print engine. Two plain tests cover columns,
 * paging and parameters; the rest share a fixture that fills the database, queues dialog answers,
 * runs a Print function and compares the recorded rows. Answers must be queued before the Print
 * call, because the dialogs open inside it. Recordings add up within a test and engines.last() is
 * read after each run, so a cancelled job shows as an unchanged number of recordings.
 */
#include "printing/library/fordeling.h"
#include "printing/library/fordeling_dialogs.h"
#include "printing/library/fordeling_skoler.h"
#include "printing/tests/print_fixture.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QTableWidget>
#include <stdexcept>

using namespace printing;

namespace {

// District numbers are multiples of ten, so a column's number cannot be mistaken for its position.
TEST(DistriktRules, ElevenDistrictsOnPagesOfSixEndInTheSchoolsTotal)
{
    QList<int> kolonner;
    for (int d = 1; d <= 11; ++d)
        kolonner << d * 10;
    // The total is a column like the others, marked by a special value in place of a district
    // number. It therefore takes part in the paging and must stand last in the list.
    kolonner << TotalDistrikt;

    DistriktTaelling taelling;
    // School 1 gets d pupils in district d * 10, so its total is 1 + 2 + ... + 11 = 66.
    for (int d = 1; d <= 11; ++d)
        taelling.Add(1, d * 10, d);
    taelling.Add(2, 30, 4);
    taelling.Add(2, 110, 1);
    taelling.Add(2, 110, 2); // a second row of the same pair adds to it

    // Five district columns plus one make six a page, so the twelve columns fill two pages exactly
    // and the total closes the second.
    const QList<QList<int>> sider = DistriktSider(kolonner, 5 + 1);
    ASSERT_EQ(sider.size(), 2);
    EXPECT_EQ(sider[0], (QList<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(sider[1], (QList<int>{70, 80, 90, 100, 110, TotalDistrikt}));
    EXPECT_EQ(DistriktOverskrift(sider[1][5]), "Total");
    EXPECT_EQ(DistriktOverskrift(70), "70");

    EXPECT_EQ(DistriktVaerdier(taelling, kolonner, 1),
              (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 66}));
    // District 110 was added twice, 1 + 2 = 3, and with the 4 of district 30 the total is 7.
    // Districts without a count give 0, so values stay in line with the columns.
    EXPECT_EQ(DistriktVaerdier(taelling, kolonner, 2),
              (QList<int>{0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 3, 7}));
    EXPECT_EQ(DistriktVaerdier(taelling, kolonner, 3), QList<int>(12, 0)); // no counts at all

    // Pages are filled from the front and the last takes the remainder, so seven columns at six a
    // page leave one column, possibly the total, on a page of its own.
    const struct
    {
        int kolonner, perPage;
        QList<int> sizes;
    } pages[] = {
        {1, 6, {1}}, // no districts: the total alone
        {6, 6, {6}},
        {7, 6, {6, 1}},
        {3, 1, {1, 1, 1}},
    };
    for (const auto &c : pages) {
        QList<int> sizes;
        // The round brackets matter: they build a list of that many ones, whereas braces would
        // make a list of two numbers.
        for (const QList<int> &side : DistriktSider(QList<int>(c.kolonner, 1), c.perPage))
            sizes << int(side.size());
        EXPECT_EQ(sizes, c.sizes) << c.kolonner << "/" << c.perPage;
    }
}

TEST(FordelingRules, ParametersPerPrintoutAndTheMotherTongueList)
{
    const struct
    {
        int id, skoletype, forskDansk;
        bool vaelg;
    } cases[] = {
        {43, 2, 0, false},
        {45, 1, 0, false},
        {46, 1, 0, false},
        {87, 1, 1, true},
    };
    for (const auto &c : cases) {
        const FordelingParametre p = FordelingParametreFor(c.id);
        EXPECT_EQ(p.skoletype, c.skoletype) << c.id;
        EXPECT_EQ(p.modersmaalForskDansk, c.forskDansk) << c.id;
        EXPECT_EQ(p.vaelgModersmaal, c.vaelg) << c.id;
    }
    // Printout 44 is the one per district, with its own options dialog and Print function, so it
    // has no parameters here and is refused rather than given defaults.
    EXPECT_THROW(FordelingParametreFor(44), std::invalid_argument);

    // Commas at both ends let a code be found as ",1," without also matching inside ",12,".
    EXPECT_EQ(ModersmaalListe({"1", "7"}), ",1,7,");
    EXPECT_EQ(ModersmaalListe({"12"}), ",12,");
    EXPECT_EQ(ModersmaalListe({}), ",,");
}

// Municipality 101 with its own schools 280 (id 1) and 281 (id 4), the private school 284 (id 7)
// and, in municipality 202, the school 283 (id 6); the administration 500 (id 2) is no school of
// a school type. Work date 1 October 2026, school year 2026/27.
class FordelingSkolerTest : public printtest::PrintFixture
{
protected:
    // The base set-up must run first: school 1 is updated here, not inserted, so its row has to
    // exist already.
    void SetUp() override
    {
        PrintFixture::SetUp();
        Bruger().Arbejdsdato = QDate(2026, 10, 1);
        // Kept because Bruger() is shared and outlives the test; TearDown puts the value back.
        savedAar = Bruger().Skoleaar;
        Bruger().Skoleaar = 2026;
        Bruger().Skole->KommuneId = 101;
        school.exec("INSERT INTO TEGNESKOLER (ID) VALUES (1)");
        school.exec(
            "UPDATE TSKOLE SET SKOLETYPEID = 1, EJERFORHOLD = 1, ADMIN_KOMMUNE = 101 WHERE ID = 1");
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, ADMIN_KOMMUNE, "
                    "SKOLETYPEID, EJERFORHOLD) VALUES (4, 281, 'Bakke Skole', 101, 101, 1, 1)");
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, ADMIN_KOMMUNE, "
                    "SKOLETYPEID, EJERFORHOLD) VALUES (6, 283, 'Fremmed Skole', 202, 202, 1, 1)");
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, ADMIN_KOMMUNE, "
                    "SKOLETYPEID, EJERFORHOLD) VALUES (7, 284, 'Friskolen', 101, 101, 2, 5)");
        // The school years get ids 10 to 13 in the order of the schools 1, 4, 6 and 7. The
        // addClass calls below refer to these ids, so changing the order would move classes to
        // other schools.
        int year = 10;
        for (int skole : {1, 4, 6, 7})
            school.exec(QString("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR) VALUES (%1, %2, 2026)")
                            .arg(year++)
                            .arg(skole));
        addClass(101, 10, 3);    // 280
        addClass(102, 10, 10);   // 280, 10th class
        addClass(103, 10, 5, 3); // 280, special class
        addClass(111, 11, 2);    // 281
        addClass(121, 12, 4);    // 283
        addClass(131, 13, 1);    // 284
    }

    void TearDown() override
    {
        Bruger().Skoleaar = savedAar;
        Bruger().Arbejdsdato = QDate::currentDate();
        PrintFixture::TearDown();
    }

    // The class level goes in trin and the class type in type, where 3 marks a special class and
    // the default 1 an ordinary one. The id is used twice in the SQL, so class 101 is named K101.
    void addClass(int id, int skoleaarId, int trin, int type = 1)
    {
        school.exec(QString("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, "
                            "KLASSETYPEID) VALUES (%1, %2, 'K%1', 1, %3, %4)")
                        .arg(id)
                        .arg(skoleaarId)
                        .arg(trin)
                        .arg(type));
    }

    // Filled by position in the tests, so the order of the fields matters. The QString fields are
    // pasted into the SQL as they stand: NULL is written as a word, and a date must bring its own
    // quotes, as in "'2026-09-01'".
    struct Pupil
    {
        int id;
        int holdId;
        // A null QVariant stands for a pupil without a district and is written as NULL.
        QVariant distrikt;
        // Used for both the person and the address, so the two agree on the home municipality.
        int komkod = 101;
        QString adresseTil = "NULL";
        QString status = "NULL";
        QString modersmaal = "NULL";
    };
    // Writes the three rows a pupil needs to be counted: the person, a class membership from 1
    // August 2026 and an address from 2020. All three share the pupil's id, so a pupil has one
    // class and one address.
    void addPupil(const Pupil &p)
    {
        // arg() fills the lowest-numbered marker left, so the calls must follow the order of the
        // markers. The id fills both places of %1 and is then padded to ten digits for CPRNR: 7
        // becomes 0000000007.
        school.exec(QString("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO, KOMKOD, "
                            "STATUS, MODERSMAAL_KODE) VALUES (%1, 'Elev%1', 'Test', '%2', "
                            "'2016-03-01', %3, %4, %5)")
                        .arg(p.id)
                        .arg(p.id, 10, 10, QLatin1Char('0'))
                        .arg(p.komkod)
                        .arg(p.status, p.modersmaal));
        school.exec(QString("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (%1, "
                            "%1, %2, '2026-08-01')")
                        .arg(p.id)
                        .arg(p.holdId));
        school.exec(QString("INSERT INTO ADRESSE (ID, PERSON_ID, ADRESSE_1, DISTRIKT, KOMKOD, "
                            "FRA_DATO, TIL_DATO) VALUES (%1, %1, 'Vej 1', %2, %3, '2020-01-01', "
                            "%4)")
                        .arg(p.id)
                        .arg(p.distrikt.isNull() ? QString("NULL") : p.distrikt.toString())
                        .arg(p.komkod)
                        .arg(p.adresseTil));
    }

    // Accepts the options dialog of printout 44 with the given boxes ticked.
    void answerDistriktOptions(bool tiende, bool special, bool fremmede)
    {
        // The handler runs later, when the dialog opens inside the Print call, so the three flags
        // are captured by value; references would outlive this function's parameters.
        modals.expect("frmUdskrivFordeling_EleverPerDistrikt", [=](QDialog &d) {
            d.findChild<QCheckBox *>("chkMedtag10klasse")->setChecked(tiende);
            d.findChild<QCheckBox *>("chkMedtagSpecialelever")->setChecked(special);
            d.findChild<QCheckBox *>("chbMedtagPaaSkoleIFremmedKommune")->setChecked(fremmede);
            d.accept();
        });
    }

    // The school code and the values of the district columns of each printed row, by page.
    QStringList printedRows(int columns)
    {
        QStringList out;
        for (const report::RecordedEvent &row : engines.last().rows()) {
            QString line = QString::number(row.page) + ":" + row.value("Skole.Skolekode");
            // Variable numbers start again at 0 on each page, so on the second page Variabel0
            // holds district 7. A finished line reads "1:280 1 0 1": page, school code, then the
            // values.
            for (int i = 0; i < columns; ++i)
                line += " " + row.value(QString("Skole.Variabel%1").arg(i));
            out << line;
        }
        return out;
    }

    // The column headings of each page.
    QStringList headings(int columns)
    {
        QStringList out;
        // The headings are taken from the "print -> " events, where they are named without the
        // "Skole." prefix that the row values carry.
        for (const report::RecordedEvent &e : engines.last().events) {
            if (!e.line.startsWith("print -> "))
                continue;
            QStringList h;
            for (int i = 0; i < columns; ++i)
                h << e.value(QString("Variabel%1").arg(i));
            out << h.join(",");
        }
        return out;
    }

    tests::RecordingEngines engines;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;

private:
    int savedAar = 0;
};

TEST_F(FordelingSkolerTest, ElevenDistrictsPrintOnTwoPagesEndingInEachSchoolsTotal)
{
    // Counts up before each use, so the 66 + 2 pupils get the distinct ids 1001 to 1068.
    int id = 1000;
    for (int d = 1; d <= 11; ++d)
        for (int n = 0; n < d; ++n)
            addPupil({++id, 101, d});
    addPupil({++id, 111, 4});
    addPupil({++id, 111, 4});

    // "5.0" counts as the whole number five. The total is added to it, which gives six columns a
    // page.
    engines.settings().userVariables.insert("@AntalKolonner", "5.0");
    answerDistriktOptions(false, false, false);
    printDialogs.answerOptions(2);
    PrintEleverPrDistrikt(nullptr);

    // Each school is repeated on both pages, and its total covers the whole set of districts, not
    // just those of the page: school 281 has its pupils in district 4 on page 1 and the total 2 on
    // page 2.
    EXPECT_EQ(headings(6), (QStringList{"1,2,3,4,5,6", "7,8,9,10,11,Total"}));
    EXPECT_EQ(printedRows(6), (QStringList{"1:280 1 2 3 4 5 6", "1:281 0 0 0 2 0 0",
                                           "2:280 7 8 9 10 11 66", "2:281 0 0 0 0 0 2"}));
    EXPECT_EQ(engines.last().pageCount(), 2);
}

// Pupils 6 to 9 must stay out of each combination. Districts 9 and none also show in the headings:
// they remain 1, 2 and Total, so a district gets a column only through a counted pupil.
TEST_F(FordelingSkolerTest, TheOptionsChooseTheSchoolsAndThePupilsCounted)
{
    addPupil({1, 101, 1});                      // 280, 3rd class
    addPupil({2, 102, 1});                      // 280, 10th class
    addPupil({3, 103, 2});                      // 280, special class
    addPupil({4, 121, 1});                      // 283, in another municipality
    addPupil({5, 111, 2});                      // 281
    addPupil({6, 101, 1, 202});                 // lives in another municipality
    addPupil({7, 101, 1, 101, "NULL", "90"});   // has left
    addPupil({8, 101, 9, 101, "'2026-09-01'"}); // moved before the work date
    addPupil({9, 101, QVariant()});             // no district

    // Each box adds its own pupils to school 280: the 10th class raises district 1 from 1 to 2,
    // and the special class puts 1 in district 2. The third box adds the row of school 283 but not
    // pupil 6, who lives elsewhere and attends 280.
    const struct
    {
        bool tiende, special, fremmede;
        QStringList rows; // code, districts 1 and 2, total
    } cases[] = {
        {false, false, false, {"1:280 1 0 1", "1:281 0 1 1"}},
        {true, false, false, {"1:280 2 0 2", "1:281 0 1 1"}},
        {false, true, false, {"1:280 1 1 2", "1:281 0 1 1"}},
        {true, true, true, {"1:280 2 1 3", "1:281 0 1 1", "1:283 1 0 1"}},
    };
    engines.settings().userVariables.insert("@AntalKolonner", "5");
    for (const auto &c : cases) {
        answerDistriktOptions(c.tiende, c.special, c.fremmede);
        printDialogs.answerOptions(2);
        PrintEleverPrDistrikt(nullptr);
        EXPECT_EQ(headings(3), (QStringList{"1,2,Total"}));
        EXPECT_EQ(printedRows(3), c.rows) << c.tiende << c.special << c.fremmede;
    }

    // Cancelled: no print job at all.
    const qsizetype made = engines.recordings().size();
    // No answer is queued for the print options, since a cancelled dialog must end the job before
    // they are asked for.
    modals.expect("frmUdskrivFordeling_EleverPerDistrikt", [](QDialog &d) { d.reject(); });
    PrintEleverPrDistrikt(nullptr);
    EXPECT_EQ(engines.recordings().size(), made);
}

// The template sets the number of columns, so an unusable value must stop the job with a message
// that names the variable and what it held.
TEST_F(FordelingSkolerTest, AColumnCountThatIsNoPositiveWholeNumberPrintsNothing)
{
    addPupil({1, 101, 1});
    const struct
    {
        QString contents;
        QString message;
    } cases[] = {
        {"0", "Skabelonens brugervariabel \"@AntalKolonner\" skal være et positivt helt tal, men "
              "er 0."},
        {"-2", "Skabelonens brugervariabel \"@AntalKolonner\" skal være et positivt helt tal, men "
               "er -2."},
        {"fem", "Skabelonens brugervariabel \"@AntalKolonner\" skal være et helt tal, men er "
                "\"fem\"."},
        {QString(), "Den valgte skabelon har ikke brugervariablen \"@AntalKolonner\", som "
                    "udskriften skal bruge."},
    };
    for (const auto &c : cases) {
        engines.settings().userVariables.clear();
        // A null string stands for a template without the variable. The settings were cleared
        // above, so the value of the previous round cannot hide its absence.
        if (!c.contents.isNull())
            engines.settings().userVariables.insert("@AntalKolonner", c.contents);
        answerDistriktOptions(false, false, false);
        printDialogs.answerOptions(2);
        try {
            PrintEleverPrDistrikt(nullptr);
            ADD_FAILURE() << c.contents.toStdString();
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        }
        // Throwing is not enough: the value has to be checked before the first row or page is
        // printed.
        EXPECT_TRUE(engines.last().rows().isEmpty());
        EXPECT_EQ(engines.last().pageCount(), 0);
    }
}

TEST_F(FordelingSkolerTest, ClassLevelCountsOfPrivateOrOwnSchools)
{
    addPupil({1, 101, 1});
    addPupil({2, 101, 1});
    addPupil({3, 102, 1});
    addPupil({4, 111, 1});
    addPupil({5, 131, 1});
    addPupil({6, 101, 1, 101, "NULL", "90"}); // has left
    // Teacher 900 has two classes at school 280 but counts once, so with 901 the school has two
    // teachers.
    school.exec("INSERT INTO THOLDTILLARER (ID, HOLDID, LARERID) VALUES (1, 101, 900)");
    school.exec("INSERT INTO THOLDTILLARER (ID, HOLDID, LARERID) VALUES (2, 102, 900)");
    school.exec("INSERT INTO THOLDTILLARER (ID, HOLDID, LARERID) VALUES (3, 102, 901)");

    // For school 280, class 101 gives 2 in the 3rd level (pupil 6 has left) and class 102 gives 1
    // in the 10th, total 3. Pupils on other levels, such as the one in 2nd class at 281, appear
    // here just in the total. Rows come by school name, so Bakke stands before Vindrop although
    // its code is higher.
    const struct
    {
        int id;
        QStringList rows; // name: 3rd, 10th, total, teachers
    } cases[] = {
        {43, {"Friskolen: 0 0 1 0"}},
        {45, {"Bakke Skole: 0 0 1 0", "Vindrop Skole: 2 1 3 2"}},
        {46, {"Bakke Skole: 0 0 1 0", "Vindrop Skole: 2 1 3 2"}},
    };
    for (const auto &c : cases) {
        printDialogs.answerOptions(2);
        PrintFordeling(nullptr, c.id);
        QStringList rows;
        for (const auto &row : engines.last().rows())
            rows << row.value("Skole.Skolenavn") + ": " + row.value("Klasse.KL_03") + " " +
                        row.value("Klasse.KL_10") + " " + row.value("Klasse.Total") + " " +
                        row.value("Lærer.Total");
        EXPECT_EQ(rows, c.rows) << c.id;
    }
}

TEST_F(FordelingSkolerTest, TheMotherTongueChooserNeedsOneTickedAndLimitsTheCount)
{
    school.exec("INSERT INTO TSPROG (ID, NAVN) VALUES (1, 'Dansk')");
    school.exec("INSERT INTO TSPROG (ID, NAVN) VALUES (7, 'Arabisk')");
    school.exec("INSERT INTO TSPROG (ID, NAVN) VALUES (8, 'Tyrkisk')");
    school.exec("INSERT INTO TSPROG (ID, NAVN) VALUES (9, 'Urdu')"); // nobody speaks it
    addPupil({1, 101, 1, 101, "NULL", "NULL", "7"});
    addPupil({2, 101, 1, 101, "NULL", "NULL", "8"});
    addPupil({3, 101, 1, 101, "NULL", "NULL", "1"});
    addPupil({4, 111, 1, 101, "NULL", "NULL", "8"});

    QStringList listed;
    // Captures by reference, which works because the handler runs during the Print call below,
    // while listed still exists. Column 0 holds the language and column 1 its tick box.
    modals.expect("frmVaelgModersmaal", [&](QDialog &d) {
        auto *grid = d.findChild<QTableWidget *>("grdModersmaal");
        for (int r = 0; r < grid->rowCount(); ++r)
            listed << grid->item(r, 0)->text();
        // Nothing ticked: the chooser stays open with the message.
        tests::clickButton(d, "btnOK");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dialogs.messageTexts(), QStringList{"Ingen modersmål er valgt!"});
        // Ticking all and then removing row 0 leaves Tyrkisk alone, so a choice made by the button
        // can still be changed by hand.
        tests::clickButton(d, "btnVaelgAlle");
        grid->item(0, 1)->setCheckState(Qt::Unchecked); // Arabisk
        tests::clickButton(d, "btnOK");
    });
    printDialogs.answerOptions(2);
    PrintEleverIEgneSkolerModersmaal(nullptr);
    // Danish is never offered here although a pupil has it, and Urdu is missing because no pupil
    // does.
    EXPECT_EQ(listed, (QStringList{"Arabisk", "Tyrkisk"}));
    QStringList rows;
    for (const auto &row : engines.last().rows())
        rows << row.value("Skole.Skolenavn") + ": " + row.value("Klasse.Total");
    // Pupil 2 at school 280 and pupil 4 at school 281 have the chosen language; the Arabic and
    // Danish speakers at 280 are left out.
    EXPECT_EQ(rows, (QStringList{"Bakke Skole: 1", "Vindrop Skole: 1"}));

    // Cancelled: nothing printed.
    const qsizetype made = engines.recordings().size();
    modals.expect("frmVaelgModersmaal", [](QDialog &d) { d.reject(); });
    PrintEleverIEgneSkolerModersmaal(nullptr);
    EXPECT_EQ(engines.recordings().size(), made);
}

TEST_F(FordelingSkolerTest, WithoutOtherMotherTonguesTheChooserSaysSoAndNothingPrints)
{
    school.exec("INSERT INTO TSPROG (ID, NAVN) VALUES (1, 'Dansk')");
    addPupil({1, 101, 1, 101, "NULL", "NULL", "1"});
    // The chooser opens even with nothing to offer, so it has to be closed here; the message comes
    // from the dialog and no print job is started.
    modals.expect("frmVaelgModersmaal", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    PrintEleverIEgneSkolerModersmaal(nullptr);
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"Der er ingen med modersmål forskellige fra dansk i brug."});
    EXPECT_TRUE(engines.recordings().isEmpty());
}

// Where a pupil lives decides whether they count, not where the school lies: pupil 3 counts at
// school 283 in the other municipality, while pupil 5 lives outside and leaves 281 without a row.
// Rows are ordered by category before code, so 284 comes ahead of 283.
TEST_F(FordelingSkolerTest, AllPupilsPerSchoolByCategory)
{
    addPupil({1, 101, 1});
    addPupil({2, 103, 1});
    addPupil({3, 121, 1});
    addPupil({4, 131, 1});
    addPupil({5, 111, 1, 202}); // lives in another municipality
    printDialogs.answerOptions(2);
    PrintFordelingAlleElever(nullptr);
    QStringList rows;
    for (const auto &row : engines.last().rows())
        rows << row.value("Fordeling.Kategori") + " " + row.value("Fordeling.Skolekode") + ": " +
                    row.value("Fordeling.ElevAntal") + " " + row.value("Fordeling.Værdi_01") + " " +
                    row.value("Fordeling.Værdi_02") + " " + row.value("Fordeling.Værdi_03");
    EXPECT_EQ(rows, (QStringList{"1 280: 2 2 0 1", "2 284: 1 1 0 0", "3 283: 1 1 0 0"}));
}

// Classes 101 and 104 are tracks A and B of the 3rd level, with 2 and 1 pupils, so the quotient is
// 3 / 2 = 1.5. The special class 103 is on the same level but has no pupils and does not count as
// a track. Pupil 4 is left out because school 281 is not among the codes passed in.
TEST_F(FordelingSkolerTest, TheDetailedListCountsTracksAndShowsTheQuotientInTheSystemsFormat)
{
    addClass(104, 10, 3); // a second 3rd class
    school.exec("UPDATE THOLD SET KLASSESPOR = 'A' WHERE ID = 101");
    school.exec("UPDATE THOLD SET KLASSESPOR = 'B' WHERE ID = 104");
    addPupil({1, 101, 1});
    addPupil({2, 101, 1});
    addPupil({3, 104, 1});
    addPupil({4, 111, 1});
    printDialogs.answerOptions(2);
    PrintEleverIEgneSkolerDetaljeret(nullptr, {"280"});
    QStringList rows;
    for (const auto &row : engines.last().rows())
        rows << row.value("Skole.Skolekode") + " " + row.value("Klasse.KlasseTekst") + ": " +
                    row.value("Klasse.AntalSporPrTrin") + " " + row.value("Klasse.Spor1Antal") +
                    " " + row.value("Klasse.Spor2Antal") + " " +
                    row.value("Klasse.Elever_Pr_Trin_Tot") + " " + row.value("Klasse.Kvotient");
    // Built with the system locale, because the decimal mark depends on the machine; a fixed
    // "1,50" would fail where a point is used.
    const QString kvotient = QLocale::system().toString(1.5, 'f', 2);
    EXPECT_EQ(rows, (QStringList{"280 3. klasse: 2 2 1 3 " + kvotient}));

    // A code that is no whole number is refused before anything prints; no code at all is said.
    const qsizetype made = engines.recordings().size();
    EXPECT_THROW(PrintEleverIEgneSkolerDetaljeret(nullptr, {"280) OR (1=1"}), std::exception);
    PrintEleverIEgneSkolerDetaljeret(nullptr, {});
    EXPECT_EQ(engines.recordings().size(), made);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Ingen skoler er valgt."});
}

TEST_F(FordelingSkolerTest, YearGroupsPerDistrictNeedAPupilStatisticTemplateAndEndTheTable)
{
    addPupil({1, 101, 3});
    addPupil({2, 111, 3});
    addPupil({3, 101, 4});
    // A birth year of 2010 puts pupil 3 outside the years 2015 to 2016 chosen below.
    school.exec("UPDATE TPERSON SET FOEDDTO = '2010-05-01' WHERE ID = 3");

    // Both a missing type and a wrong one must be refused. No year dialog is queued in this loop,
    // because the template is checked before the years are asked for.
    for (const QString &type : {QString(), QString("KLASSELISTE")}) {
        engines.settings().userVariables.clear();
        if (!type.isEmpty())
            engines.settings().userVariables.insert("@UDSKRIFTSTYPE", type);
        printDialogs.answerOptions(2);
        try {
            PrintAargangeFordeltPaaDistrikt(nullptr);
            ADD_FAILURE() << type.toStdString();
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "Den valgte skabelon kan ikke benyttes til denne udskrift.");
        }
        EXPECT_TRUE(engines.last().rows().isEmpty());
    }

    // Overwrites the type left by the loop. Blanks around the word and lower case must not matter
    // when it is compared.
    engines.settings().userVariables.insert("@UDSKRIFTSTYPE", " elevstatistik ");
    modals.expect("frmVaelgAargange", [](QDialog &d) {
        d.findChild<QComboBox *>("cbFra")->setCurrentText("2015");
        d.findChild<QComboBox *>("cbTil")->setCurrentText("2016");
        d.accept();
    });
    printDialogs.answerOptions(2);
    PrintAargangeFordeltPaaDistrikt(nullptr);
    QStringList rows;
    for (const auto &row : engines.last().rows())
        rows << row.value("Aargang") + "/" + row.value("Distrikt") + ": " + row.value("Antal");
    // Pupils 1 and 2 attend different schools but share birth year and district, so they fall in
    // one row with the count 2. Years without pupils, here 2015, give no row.
    EXPECT_EQ(rows, QStringList{"2016/3: 2"});
    EXPECT_FALSE(engines.last().lines("fields end").isEmpty());

    // "Vælg årgang" cancelled: nothing printed.
    modals.expect("frmVaelgAargange", [](QDialog &d) { d.reject(); });
    printDialogs.answerOptions(2);
    PrintAargangeFordeltPaaDistrikt(nullptr);
    // The years are asked for after the template is chosen, so this cancellation is checked by the
    // absence of rows rather than by the number of recordings.
    EXPECT_TRUE(engines.last().rows().isEmpty());
}

TEST_F(FordelingSkolerTest, TheDesignsDefineTheirSets)
{
    // The names are those a template may refer to, so renaming one would break stored templates.
    // "Skole.Variabel0" and "Variabel5" stand for the two forms the district printout uses, row
    // values and page headings.
    const struct
    {
        void (*design)(QWidget *);
        QStringList names;
    } cases[] = {
        {DesignEleverPrDistrikt, {"Skole.Variabel0", "Variabel5", "Sidehoved.Skabelonbetegnelse"}},
        {DesignEleverIPrivatskole, {"Klasse.KL_00", "Lærer.Total", "Sidehoved.Skole.Leder"}},
        {DesignEleverIEgneSkolerModersmaal, {"Klasse.IAlt_TOTAL"}},
        {DesignEleverIEgneSkolerDetaljeret, {"Klasse.Kvotient", "Klasse.Spor8Antal"}},
        {DesignFordelingAlleElever, {"Fordeling.Param_01", "Fordeling.Skolenavn"}},
        {DesignAargangeFordeltPaaDistrikt, {"Aargang", "Distrikt", "Antal", "Skole.Navn"}},
    };
    for (const auto &c : cases) {
        QStringList names;
        printDialogs.chooseTemplate();
        // Fills the list while the design function runs, so it can be read straight afterwards.
        // The list is created anew for each design, so names from one cannot satisfy the next.
        printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
            for (const report::DefinedName &name : request.names)
                names << name.name;
        });
        c.design(nullptr);
        // Checks a sample of names; a design may define more without failing the test.
        for (const QString &name : c.names)
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
    }
}

} // namespace
