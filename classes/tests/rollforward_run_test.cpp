/*
 * Runs whole roll-forwards on the demo database and reads the tables afterwards. Each test takes
 * proposals from real class rows, changes the choice where needed, and hands the list to
 * UdfoerFremskrivning. The callbacks record status texts and messages instead of passing them on,
 * so a test can compare what was stored with what was sent. Expected dialogs have to be registered
 * before the run that raises them.
 */
#include "classes/rollforward_run.h"
#include "classes/tests/rollforward_fixture.h"

#include <gtest/gtest.h>

namespace {

// One message handed to SendBesked, kept so that tests can check its receiver and text, or that a
// failed run sent none.
struct SentBesked
{
    int skolekode;
    QString emne, indhold;
};

class RollforwardRunTest : public tests::RollforwardSchoolTest
{
protected:
    void SetUp() override
    {
        RollforwardSchoolTest::SetUp();
        // The callbacks write into members of this fixture through the captured this, so each test
        // starts with empty lists.
        run.Status = [this](const QString &s) { statuses << s; };
        run.SendBesked = [this](int code, const QString &emne, const QString &indhold) {
            sent.push_back({code, emne, indhold});
        };
        run.CprTrin = [this](int id) { cprPupils << id; };
    }

    // The wizard's proposal for a demo class, as step 2 makes it.
    TFremskrivningKlasse proposal(int holdId)
    {
        // Reads one column of the class at a time, straight from THOLD, so a proposal follows the
        // demo row as it stands when it is made.
        const auto row = [&](const char *col) {
            return school.scalar(
                QStringLiteral("SELECT %1 FROM THOLD WHERE ID = %2").arg(col).arg(holdId));
        };
        // Null has to stay apart from 0 here. toInt() on a null value gives 0, which is a real
        // level, that of 0X.
        const QVariant trin = row("KLASSETRIN"), type = row("KLASSETYPEID");
        return ProposeFremskrivning(holdId, row("BETEGNELSE").toString(), 1,
                                    trin.isNull() ? std::nullopt : std::optional(trin.toInt()),
                                    row("KLASSESPOR").toString(),
                                    type.isNull() ? std::nullopt : std::optional(type.toInt()));
    }

    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // Gives the id of the class with this name in the school's 2027 year, or 0 if there is none.
    // MAX returns a row even without a match and COALESCE turns its null into 0, so the result
    // serves both as an id and as a test for existence.
    int nextYearClass(const QString &name, int skoleId = 38000)
    {
        return count(QStringLiteral("SELECT COALESCE(MAX(H.ID), 0) FROM THOLD H JOIN TSKOLEAR SA "
                                    "ON SA.ID = H.SKOLEARID WHERE SA.SKOLEID = %1 AND "
                                    "SA.SKOLEAR = 2027 AND H.BETEGNELSE = '%2'")
                         .arg(skoleId)
                         .arg(name));
    }
    // Counts just the stays that begin on 2027-08-01, the day after the old year ends. A pupil who
    // is on the class from another date gives 0.
    int onClassFrom(int elevId, int holdId)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = %1 AND "
                                    "HOLDID = %2 AND FRA_DATO = '2027-08-01'")
                         .arg(elevId)
                         .arg(holdId));
    }

    TFremskrivningKoersel run{dm};
    QStringList statuses;
    std::vector<SentBesked> sent;
    QList<int> cprPupils;
};

TEST_F(RollforwardRunTest, PromotesEndsAndReportsWhatItCouldNotMove)
{
    TFremskrivningKlasse foerskole = proposal(38011); // 0X: stays, subscriptions end
    foerskole.Oprykningstype = OprykkesIkke;
    foerskole.AfslutAbonnementer = true;
    TFremskrivningKlasse syv = proposal(38016);   // 7.B -> 8B, teacher without primary
    TFremskrivningKlasse lille = proposal(38013); // *Lilleklassen -> 4L of another type
    TFremskrivningKlasse special = proposal(38012);
    special.Oprykningstype = AndenSkole;
    // The receiver is given by the id of its school year, 38052, while the school itself has id
    // 38050, which the look-ups further down use.
    special.ModtageSkoleArId = 38052;
    special.ModtageSkoleNavn = QStringLiteral("Bakkely Skole");
    TFremskrivningKlasse ti = proposal(38014); // 10R: Gustav is at another school next year
    // The checks after the run look for these names and for the ids of the classes that bear them,
    // so a changed proposal should stop the test here.
    ASSERT_EQ(syv.NyKlasse, "8B");
    ASSERT_EQ(lille.NyKlasse, "4L");
    ASSERT_EQ(ti.NyKlasse, "10R");
    // The warning does not stop the run: UdfoerFremskrivning must still return true after it.
    dialogs.expectMessage(QStringLiteral("Historik med fejl skal rettes på følgende elever inden "
                                         "disse fremskrives:\r\n\r\nEmilie Moos 2108164002\r\n"
                                         "Frederik Moos 0304165049"),
                          shell::MessageKind::Warning);

    ASSERT_TRUE(run.UdfoerFremskrivning({foerskole, syv, lille, special, ti}));

    // "Oprykkes ikke" with the box ticked: open subscriptions end with the year, nothing moves.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TABONNEMENT WHERE ID IN (38501, 38502) AND SLUTDATO = "
                    "'2027-07-31'"),
              2);
    // This subscription must not be given the year's last day, since its end date comes earlier.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TABONNEMENT WHERE ID = 38503 AND SLUTDATO = "
                    "'2026-08-31'"),
              1);
    EXPECT_EQ(nextYearClass("0X"), 0);

    // 8B existed: the old primary teacher becomes its primary; 7.B's pupils are on it, but for
    // the one already placed at Bakkely Skole next year.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 38021 AND LARERID = 38002 "
                    "AND PRIMAER = 1"),
              1);
    // 7.B has five open stays, so four are expected on 8B.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38021"),
              count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38016 AND TIL_DATO IS NULL") -
                  1);
    EXPECT_EQ(onClassFrom(38141, 38021), 0);
    // The list covers all five classes and not 7.B alone, so a change to the demo rows of any of
    // them can alter the 3. The joined names are printed if the count is wrong.
    EXPECT_EQ(run.AfvisteElever.size(), 3) << run.AfvisteElever.join("|").toStdString();

    // 4L keeps its primary teacher, gets the class type of *Lilleklassen, and not Dennis, who
    // leaves in January.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 38022 AND PRIMAER = 1"), 1);
    // The old class teacher 38002 is added beside the primary one, as KlasselaererCarryOver
    // decides for a target that has another primary teacher.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 38022 AND LARERID = 38002 "
                    "AND PRIMAER = 0"),
              1);
    EXPECT_EQ(count("SELECT KLASSETYPEID FROM THOLD WHERE ID = 38022"), 1);
    EXPECT_EQ(onClassFrom(38104, 38022), 0);
    EXPECT_EQ(onClassFrom(38105, 38022), 1);

    // Specialklassen is made at Bakkely Skole, keeping its type, subtype and name; the
    // message goes out after the commit.
    const int modtaget = nextYearClass("Specialklassen", 38050);
    ASSERT_GT(modtaget, 0);
    // Packs both columns into one number: type 3 and subtype 2 give 3 * 10 + 2 = 32.
    EXPECT_EQ(count(QStringLiteral("SELECT KLASSETYPEID * 10 + KLASSESUBTYPEID FROM THOLD WHERE "
                                   "ID = %1")
                        .arg(modtaget)),
              32);
    EXPECT_EQ(onClassFrom(38103, modtaget), 1);
    // Exactly one message is due, since the classes promoted within the school itself notify
    // nobody. The assertion also guards the reads of sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].emne, "Klasse modtaget.");
    EXPECT_EQ(sent[0].indhold, "Vi har oprykket klassen Specialklassen til den nye skoleår på din "
                               "skole.\n\r\n\rMed venlig hilsen\n\rLindebjergskolen");
    // A message is addressed by the school's code and not by its id.
    EXPECT_EQ(sent[0].skolekode, count("SELECT SKOLEKODE FROM TSKOLE WHERE ID = 38050"));

    // 10R is made at level 10; Gustav's history refuses the line and he is named, not moved.
    const int tiR = nextYearClass("10R");
    ASSERT_GT(tiR, 0);
    // Level 10 does not rise to 11, so the new class has the same name and level as the old one.
    EXPECT_EQ(count(QStringLiteral("SELECT KLASSETRIN FROM THOLD WHERE ID = %1").arg(tiR)), 10);
    EXPECT_EQ(onClassFrom(38107, tiR), 0);
    EXPECT_TRUE(run.AfvisteElever.contains("Gustav Nyholm 1410105019 (10R)"))
        << run.AfvisteElever.join("|").toStdString();
    EXPECT_TRUE(statuses.contains("Oprykker nu elever til 8B ... "));
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
}

// Between two runs of the same class one pupil arrives and another gets a wrong type. The second
// run has to repair and add without making anything twice.
TEST_F(RollforwardRunTest, ASecondRunCreatesNoClassAddsNewPupilsAndAlignsTypes)
{
    const TFremskrivningKlasse syv = proposal(38016);
    ASSERT_TRUE(run.UdfoerFremskrivning({syv}));
    // Both counts are taken after the first run, so they show what the second one adds.
    const int classes = count("SELECT COUNT(*) FROM THOLD");
    const int moved = count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38021");

    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (38190, 'Mads', "
                "'Ny', '0101150001')");
    // The stay begins within the old year and has no end date, which makes the pupil one of those
    // to move.
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, ELEVTYPE) VALUES (38290, "
                "38190, 38016, '2026-11-15', 1)");
    // Gives the pupil with the lowest id a type and subtype that differ from the class's.
    school.exec("UPDATE TELEVTILHOLD SET ELEVTYPE = 5, ELEVSUBTYPE = 2 WHERE HOLDID = 38021 AND "
                "ELEVID = (SELECT MIN(ELEVID) FROM TELEVTILHOLD WHERE HOLDID = 38021)");
    ASSERT_TRUE(run.UdfoerFremskrivning({syv}));

    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLD"), classes);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38021"), moved + 1);
    EXPECT_EQ(onClassFrom(38190, 38021), 1);
    // IS DISTINCT FROM also counts a null type as a difference, which a plain <> would pass over.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38021 AND (ELEVTYPE IS "
                    "DISTINCT FROM 1 OR ELEVSUBTYPE IS NOT NULL)"),
              0);
    // The teacher was put on 8B by the first run and must not be inserted again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 38021 AND LARERID = 38002"),
              1);
}

TEST_F(RollforwardRunTest, AFailureInTheTwentiethClassKeepsNothingAndSendsNoMessage)
{
    QList<TFremskrivningKlasse> items;
    for (int i = 1; i <= 19; ++i) {
        // All items copy the same class and differ in name, so every class made by the run can be
        // found by its prefix.
        TFremskrivningKlasse k = proposal(38015);
        k.NyKlasse = QStringLiteral("Fejlprøve %1").arg(i);
        // The even numbers 2 to 18 go to another school, so nine messages would have been due had
        // the run succeeded.
        if (i % 2 == 0) {
            k.Oprykningstype = AndenSkole;
            k.ModtageSkoleArId = 38052;
        }
        items << k;
    }
    TFremskrivningKlasse mangler = proposal(38015);
    // No class has this id. The item stands last, so a run in list order has nineteen classes to
    // take back.
    mangler.Id = 987654;
    items << mangler;
    dialogs.expectError(QStringLiteral("Der opstod en kritisk fejl under fremskrivningen af "
                                       "skoleåret.\r\nNuværende klasse ikke fundet"));

    EXPECT_FALSE(run.UdfoerFremskrivning(items));

    // The prefix is searched for in all schools, which covers the classes meant for the receiver
    // too.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLD WHERE BETEGNELSE STARTING WITH 'Fejlprøve'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE FRA_DATO = '2027-08-01' AND ELEVID "
                    "IN (SELECT ELEVID FROM TELEVTILHOLD WHERE HOLDID = 38015)"),
              0);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
}

TEST_F(RollforwardRunTest, AReceivingSchoolYearThatIsGoneFailsBeforeAnythingIsKept)
{
    // 7.B is valid and stands first, so its pupils must not stay on 8B when the second item fails.
    TFremskrivningKlasse syv = proposal(38016);
    TFremskrivningKlasse anden = proposal(38015);
    anden.Oprykningstype = AndenSkole;
    anden.ModtageSkoleArId = 987654;
    anden.ModtageSkoleNavn = QStringLiteral("Nedlagt Skole");
    dialogs.expectError(QStringLiteral("Der opstod en kritisk fejl under fremskrivningen af "
                                       "skoleåret.\r\nModtageskolens nye skoleår findes ikke "
                                       "længere (Nedlagt Skole)."));
    EXPECT_FALSE(run.UdfoerFremskrivning({syv, anden}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38021"), 0);
    EXPECT_TRUE(sent.empty());
}

// Ending a class closes its open stays on 2027-07-31 and gives the pupil no stay that begins
// later.
TEST_F(RollforwardRunTest, AnEndedClassEndsItsOpenStaysWithTheYear)
{
    TFremskrivningKlasse special = proposal(38012);
    special.Oprykningstype = Afsluttes;
    ASSERT_TRUE(run.UdfoerFremskrivning({special}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38012 AND TIL_DATO = "
                    "'2027-07-31'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 38103 AND FRA_DATO > "
                    "'2027-07-31'"),
              0);
    EXPECT_TRUE(statuses.contains("Afslutter nu Specialklassen ..."));
}

} // namespace
