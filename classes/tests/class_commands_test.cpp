/*
 * Checks the rules behind the class list's menu and printouts, and the database commands on
 * classes. The first tests are tables of cases run through pure functions, with the case name
 * attached to each failure. The later ones use a fixture with a demo school, reading through its
 * started transaction and writing through one they commit themselves before looking at the stored
 * rows.
 */
#include "classes/class_commands.h"
#include "core/db/database.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Leaving out trin gives a class without a level, which differs from a class at level 0.
TValgtKlasse klasse(int id, const QString &navn, const QString &antal,
                    std::optional<int> trin = std::nullopt)
{
    return {id, navn, antal, trin};
}

} // namespace

TEST(KlasselisteMenuVisning, CountryModeYearAndAbsenceDecideTheEntries)
{
    // Neighbouring rows isolate one rule each. The two Danish rows differ only in the year, and
    // only afgangsbevis changes with it. The Greenland row differs from the first in its leading
    // flag alone and loses the leaving certificate, the grade entries and the dkEntries group.
    const struct
    {
        const char *name;
        TKlasselisteMenuInput in;
        bool afgangsbevis, karakterer, dkEntries, fremmoede, knap;
    } cases[] = {
        {"Denmark 2013", {false, false, false, 2013, true, 1}, true, true, true, true, true},
        {"Denmark 2014", {false, false, false, 2014, true, 1}, false, true, true, true, true},
        {"Greenland", {true, false, false, 2013, true, 1}, false, false, false, true, true},
        {"no bit 2", {false, false, false, 2026, false, 1}, false, true, true, false, true},
        {"level 0 monthly", {false, false, false, 2026, true, 2}, false, true, true, false, true},
        {"level 0 lessons", {false, false, false, 2026, true, 0}, false, true, true, true, true},
        {"external", {false, true, false, 2026, true, 1}, false, true, true, true, false},
    };
    // Several menu entries share one expected column, so they have to appear and disappear
    // together. In the external case both the print button and the context menu go while the other
    // entries stay.
    for (const auto &c : cases) {
        const TKlasselisteMenuVisning v = KlasselisteMenuVisning(c.in);
        EXPECT_EQ(v.Afgangsbevis, c.afgangsbevis) << c.name;
        EXPECT_EQ(v.Karakterblad, c.karakterer) << c.name;
        EXPECT_EQ(v.Standpunktsprotokol, c.karakterer) << c.name;
        EXPECT_EQ(v.Befordring, c.dkEntries) << c.name;
        EXPECT_EQ(v.Proevebevis, c.dkEntries) << c.name;
        EXPECT_EQ(v.KaraktererSeparator, c.dkEntries) << c.name;
        EXPECT_EQ(v.Fremmoedeprotokol, c.fremmoede) << c.name;
        EXPECT_EQ(v.UdskrivKlasselisteKnap, c.knap) << c.name;
        EXPECT_EQ(v.Kontekstmenu, c.knap) << c.name;
    }
}

TEST(KlasseUdskrift, ClassesWithoutPupilsAreNamedAndLeftOut)
{
    // A single empty class gets the short text from the class list but is named by the overview.
    // With more classes selected both name the empty ones, each after its own line break.
    const QString uden = "Følgende klasser uden elever kommer ikke med i udskriften: ";
    const QString nul = "Der er nul elever i klassen. Derfor ingen udskrift.";
    const struct
    {
        const char *name;
        QList<TValgtKlasse> klasser;
        QString listeBesked;
        QStringList ids;
        QString oversigtBesked;
    } cases[] = {
        {"none selected", {}, "", {}, ""},
        {"one empty", {klasse(1, "1.A", "0")}, nul, {}, uden + "\r\n1.A"},
        {"empty and filled",
         {klasse(1, "1.A", "0"), klasse(2, "2.A", "12"), klasse(3, "3.A", "0")},
         uden + "\r\n1.A\r\n3.A",
         {"2"},
         uden + "\r\n1.A\r\n3.A"},
        {"all filled", {klasse(2, "2.A", "12"), klasse(4, "4.A", "1")}, "", {"2", "4"}, ""},
    };
    // Both functions must agree on the ids and differ at most in the message. For 1.A with 0
    // pupils, 2.A with 12 and 3.A with 0, only "2" is printed.
    for (const auto &c : cases) {
        const TKlasseUdskrift liste = KlasselisteUdskrift(c.klasser);
        EXPECT_EQ(liste.Besked, c.listeBesked) << c.name;
        EXPECT_EQ(liste.Ids, c.ids) << c.name;
        // Printing depends on whether any id is left, so a message alone does not stop it: the
        // mixed case both warns and prints.
        EXPECT_EQ(liste.Udskriv, !c.ids.isEmpty()) << c.name;
        const TKlasseUdskrift oversigt = KlasseoversigtUdskrift(c.klasser);
        EXPECT_EQ(oversigt.Besked, c.oversigtBesked) << c.name;
        EXPECT_EQ(oversigt.Ids, c.ids) << c.name;
        EXPECT_EQ(oversigt.Udskriv, !c.ids.isEmpty()) << c.name;
    }
}

TEST(KlasseUdskrift, AttendanceTakesDayAbsenceAndClassesWithoutLevel)
{
    // Level 3 registers lessons, level 4 months, the others days.
    const auto kind = [](int trin) { return trin == 3 ? 0 : trin == 4 ? 2 : 1; };
    const QString besked = "Følgende klasser registrere ikke dagsfravær. Derfor er de ikke med i "
                           "udskriften: \r\n";
    // Only kind 1 is kept, so level 3 (kind 0) and level 4 (kind 2) are left out and named in the
    // order selected. The class without a level stays in, although there is no level to look a
    // kind up by.
    const struct
    {
        const char *name;
        QList<TValgtKlasse> klasser;
        QStringList ids;
        QString besked;
        bool udskriv;
    } cases[] = {
        {"none selected", {}, {}, "", false},
        {"day absence", {klasse(1, "1.A", "5", 1), klasse(9, "Andre", "2")}, {"1", "9"}, "", true},
        {"lessons and months",
         {klasse(3, "3.A", "5", 3), klasse(1, "1.A", "5", 1), klasse(4, "4.A", "5", 4)},
         {"1"},
         besked + "3.A, 4.A",
         true},
        {"all left out", {klasse(3, "3.A", "5", 3)}, {}, besked + "3.A", true},
    };
    for (const auto &c : cases) {
        const TKlasseUdskrift u = FremmoedeprotokolUdskrift(c.klasser, kind);
        EXPECT_EQ(u.Ids, c.ids) << c.name;
        EXPECT_EQ(u.Besked, c.besked) << c.name;
        EXPECT_EQ(u.Udskriv, c.udskriv) << c.name;
    }
}

TEST(KlasseUdskrift, ExamDistributionSaysSoWithoutClasses)
{
    EXPECT_EQ(ProevefordelingUdskrift({}).Besked,
              "Der er ikke valgt nogen klasse(r) at generere udskrift fra.");
    EXPECT_FALSE(ProevefordelingUdskrift({}).Udskriv);
    // The class has 0 pupils and is still printed without a message, unlike in the class list.
    const TKlasseUdskrift u = ProevefordelingUdskrift({klasse(7, "7.B", "0")});
    EXPECT_TRUE(u.Besked.isEmpty());
    EXPECT_EQ(u.Ids, QStringList{"7"});
    EXPECT_EQ(FjernElevnumreSpoergsmaal(), "Du er ved at fjerne alle elevnumre for de valgte "
                                           "klasser.\r\rSikker på du vil fortsætte?");
    EXPECT_EQ(KopiBetegnelse("3.A"), "Kopi af 3.A");
    // The prefix "Kopi af " takes 8 characters, so a name of 100 would give 108; the result is cut
    // to 100.
    EXPECT_EQ(KopiBetegnelse(QString(100, 'x')).size(), 100);
}

// The transaction is declared after the database it refers to, so it is destroyed first. Keep that
// order.
class ClassCommandsDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database has to be attached to the school before a transaction on it can start.
        school.attach(database);
        read.start();
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }

    tests::TestDatabase school{local::SchemaKind::School, true};
    db::Database database;
    db::Transaction read{database, db::Transaction::readParams};
};

TEST_F(ClassCommandsDbTest, PupilsOfAClassComeByNumberAtTheDate)
{
    // Adds a pupil without a number to class 1101, to show where such a pupil ends up in the
    // order.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (1160, 'Aage', 'Uden')");
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, ELEVNUMMER) VALUES "
                "(1160, 1160, 1101, '2026-08-01', NULL)");
    // Department Nord's 1.A: Alma (number 1), Ditte (2, left on 31 October), Aage (no number).
    EXPECT_EQ(GetEleverIKlasse(database, read, 1101, QDate(2026, 10, 1)),
              (QStringList{"1101", "1150", "1160"}));
    // At the later date the pupil with number 2 has left and drops out, while the one without a
    // number still comes last.
    EXPECT_EQ(GetEleverIKlasse(database, read, 1101, QDate(2026, 12, 1)),
              (QStringList{"1101", "1160"}));
    // Classes keep the order they are asked for: the pupil of 1102 comes before those of 1101, so
    // the numbering does not run across classes.
    EXPECT_EQ(GetEleverIKlasser(database, read, {"1102", "1101"}, QDate(2026, 12, 1)),
              (QStringList{"1102", "1101", "1160"}));
    EXPECT_EQ(
        GetProevetilmeldingElever(database, read, {"1101", "1150"}, QDate(2026, 12, 1)).size(), 2);
    // One malformed id rejects the whole call, even though the first id is valid.
    EXPECT_THROW(GetEleverIKlasser(database, read, {"1101", "1; DROP"}, QDate(2026, 12, 1)),
                 std::invalid_argument);
}

TEST_F(ClassCommandsDbTest, RemovingPupilNumbersClearsEveryRowOfTheClassesOnly)
{
    db::Transaction write(database);
    FjernElevnumre(database, write, {"1101"});
    // Committed before the checks, which read through school and not through this transaction.
    write.commit();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 1101 AND ELEVNUMMER IS NOT "
                    "NULL")
                  .toInt(),
              0);
    // A row of its own is checked besides the count, and the next check shows that a pupil number
    // outside class 1101 is kept.
    EXPECT_TRUE(value("SELECT ELEVNUMMER FROM TELEVTILHOLD WHERE ID = 1150").isNull());
    EXPECT_EQ(value("SELECT ELEVNUMMER FROM TELEVTILHOLD WHERE ID = 1102").toInt(), 1);
}

TEST_F(ClassCommandsDbTest, OnlyStaffOfTheClassesSchoolIsAttachedOnce)
{
    // The cases run in order on one transaction: the second expects false only because the first
    // has already attached the same teacher. Teachers of another school, unknown ids and staff of
    // a sister department are refused, whereas staff of the main school may be attached to a
    // department's class.
    const struct
    {
        const char *name;
        int laerer, hold;
        bool added;
    } cases[] = {
        {"own school", 1, 2001, true},
        {"again", 1, 2001, false},
        {"other school", 1150, 2001, false},
        {"stale id", 98765, 2001, false},
        {"another department's", 1102, 1101, false},
        {"the main school's", 1161, 1101, true},
    };
    // Puts a teacher directly on the main school, 11, for the last case.
    school.exec("INSERT INTO TLARER (ID, INITIALER, FORNAVN, EFTERNAVN, AKTIV, SLETTET, SKOLEID) "
                "VALUES (1161, 'HS', 'Hanne', 'Hoved', 1, 0, 11)");
    db::Transaction write(database);
    for (const auto &c : cases)
        EXPECT_EQ(TilknytLaererTilKlasse(database, write, c.laerer, c.hold), c.added) << c.name;
    write.commit();
    // Four attempts were made on class 2001 and only the first left a row.
    EXPECT_EQ(value("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 2001").toInt(), 1);
    // A teacher attached this way is not marked as primary.
    EXPECT_EQ(value("SELECT PRIMAER FROM THOLDTILLARER WHERE HOLDID = 2001").toInt(), 0);
}
