/*
 * Checks the pure rules behind the history windows with tables of input and expected answer,
 * without a database or a window. Where several rules could refuse the same input, the order of
 * the checks is part of what is tested, since the first refusal decides the text. The dates are
 * passed in, the current day too, so the results do not depend on when the tests run.
 */
#include "pupils/history_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ValidateOpretHistorik, ChecksInTheWindowsOrder)
{
    // The two summer dates are neighbours on either side of the school year's turn on 1 August. A
    // default QDate stands for a field that was left empty.
    const QDate aug1(2015, 8, 1), jul31(2015, 7, 31), dec1(2015, 12, 1);
    const struct
    {
        // After the school and the two dates the flags mean class chosen, level required and level
        // chosen. Each case is correct up to the rule it names, so the expected text also fixes
        // the place of that rule in the order.
        TOpretHistorikInput input;
        QString expected;
    } cases[] = {
        {{0, {}, {}, false, false, false}, "Skole skal udfyldes!"},
        {{3, {}, dec1, true, false, false}, "Fradato skal være udfyldt!"},
        {{3, aug1, {}, true, false, false}, "Tildato skal være udfyldt!"},
        {{3, dec1, aug1, true, false, false}, "Tildato må ikke ligge før fradato!"},
        {{3, jul31, aug1, true, false, false}, "Fra og til dato er ikke i samme skoleår!"},
        {{3, aug1, dec1, false, false, false}, "Klasse skal være udfyldt!"},
        {{3, aug1, dec1, true, true, false}, "Personligt klassetrin skal udfyldes."},
        {{3, aug1, dec1, true, true, true}, ""},
        {{3, aug1, aug1, true, false, false}, ""}, // one day is a period
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateOpretHistorik(c.input), c.expected) << c.expected.toStdString();
}

// Takes two pairs of school and school year and asks for clearing when either part differs.
TEST(HistorikKlasseSkalRyddes, AnotherSchoolOrSchoolYearClearsTheClass)
{
    EXPECT_FALSE(HistorikKlasseSkalRyddes(3, 2015, 3, 2015));
    EXPECT_TRUE(HistorikKlasseSkalRyddes(3, 2015, 1, 2015));
    EXPECT_TRUE(HistorikKlasseSkalRyddes(3, 2015, 3, 2016));
    // 1 August 2015 and 31 July 2016 are the first and last day of the same school year. A missing
    // date gives year 0.
    EXPECT_EQ(HistorikSkoleAar(QDate(2016, 7, 31)), HistorikSkoleAar(QDate(2015, 8, 1)));
    EXPECT_EQ(HistorikSkoleAar({}), 0);
}

// The answer is false just when both the old and the new end date exist and lie before today. From
// 16 to 6 December, with today the 17th, nothing is renewed; from the 17th to the 16th it is,
// because today itself is not past.
TEST(RedigerFornyerAbonnement, OnlyALineEndedBeforeTodayAndStillEndedRenewsNothing)
{
    const QDate idag(2026, 12, 17), igaar(2026, 12, 16), imorgen(2026, 12, 18), aabent;
    const struct
    {
        QDate gammel, ny;
        bool fornyes;
    } cases[] = {
        {igaar, igaar.addDays(-10), false}, // an old line moved in the past
        {aabent, igaar, true},              // a current line closed in the past
        {igaar, aabent, true},              // reopened
        {igaar, imorgen, true},
        {aabent, aabent, true},
        {imorgen, igaar, true},
        {idag, igaar, true}, // ended today: not before today
    };
    for (const auto &c : cases)
        EXPECT_EQ(RedigerFornyerAbonnement(c.gammel, c.ny, idag), c.fornyes)
            << c.gammel.toString().toStdString() << " -> " << c.ny.toString().toStdString();
}

// An open line and one that ends today both count as still running; 31 July is past by 17
// December.
TEST(FjernRoererAbonnementer, ALineThatEndedBeforeTodayLeavesThemAlone)
{
    const QDate idag(2026, 12, 17);
    EXPECT_FALSE(FjernRoererAbonnementer(QDate(2026, 7, 31), idag));
    EXPECT_TRUE(FjernRoererAbonnementer({}, idag));
    EXPECT_TRUE(FjernRoererAbonnementer(idag, idag));
}

// The first field is the grade check, where 0 refuses, 1 allows and no value lets the other rules
// decide. A present level of 0 is not the same as a missing one: type 98 is refused without a
// level but accepted with 0.
TEST(PersonligtTrinFejl, RefusalsInOrder)
{
    const QString grades = "Du forsøger at skifte personligt trin på eleven. Eleven har fået "
                           "karakter på det nuværende trin. Disse karakterer skal slettes, før "
                           "det personlige trin kan ændres.";
    const QString intro = "Du kan give elever individuelle trin i special-, modtage- og "
                          "ikke-årgangsdelte normalklasser. ";
    const QString normal = intro + "Årgangsdelte normalklasser tillader ikke manuel redigering "
                                   "af det personlige klassetrin.";
    const QString andre = intro + "Førskole- og 'Andre' klasser kan ikke have et personlige "
                                  "klassetrin.";
    const struct
    {
        TPersonligtTrinLinje linje;
        QString expected;
    } cases[] = {
        {{0, 3, false, 7}, grades},
        {{0, 1, false, 7}, grades}, // the grades come first
        {{1, 1, false, 7}, normal},
        {{1, 1, true, 7}, ""}, // a standard class of type 1
        {{1, 98, false, std::nullopt}, andre},
        {{1, 99, false, std::nullopt}, andre},
        {{1, 98, false, 0}, ""},
        {{1, 3, false, 7}, ""},
        {{std::nullopt, 3, false, 7}, ""}, // no answer from the check
    };
    // Several cases share a text, so the class type is printed as well to tell which one failed.
    for (const auto &c : cases)
        EXPECT_EQ(PersonligtTrinFejl(c.linje), c.expected)
            << c.linje.KlassetypeId << " " << c.expected.toStdString();
}

} // namespace
