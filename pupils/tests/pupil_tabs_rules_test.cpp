/*
 * Checks the free functions that hold the text and number rules of the pupil tabs, without a
 * window or a database. Where a rule has several cases, a table lists inputs beside the expected
 * result and a loop runs each row through the function; the value streamed after the expectation
 * tells which row failed. The weekly hours are instead built up step by step in one array.
 */
#include "pupils/pupil_tabs_rules.h"

#include <gtest/gtest.h>

namespace {

// A missing date leaves its dash standing. With both dates set, the first shrinks only when month
// and year agree: 3 and 5 June 2027 give "3- 05-06-2027", while 30 May and 2 June keep both in
// full.
TEST(ProveDatoTekst, JoinsTheTwoDatesAsShortAsTheyAllow)
{
    const struct
    {
        QDate dato, dato2;
        QString expected;
    } cases[] = {
        {{}, {}, ""},
        {{}, {2027, 6, 2}, "-02-06-2027"},
        {{2027, 5, 30}, {}, "30-05-2027-"},
        {{2027, 5, 30}, {2027, 6, 2}, "30-05-2027- 02-06-2027"},
        {{2026, 6, 3}, {2027, 6, 5}, "03-06-2026- 05-06-2027"},
        {{2027, 6, 3}, {2027, 6, 5}, "3- 05-06-2027"},
        {{2027, 6, 3}, {2027, 6, 3}, "03-06-2027"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProveDatoTekst(c.dato, c.dato2), c.expected) << c.expected.toStdString();
}

TEST(ProveArtTekst, NamesTheKindPerCountryAndAlikeInTheLookUp)
{
    const struct
    {
        int art;
        bool greenland;
        QString expected;
    } cases[] = {
        {1, true, "FSA"},   {2, true, "FSAU"}, {1, false, "FP9"},
        {2, false, "FP10"}, {0, false, ""},    {3, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProveArtTekst(c.art, c.greenland), c.expected) << c.art << c.greenland;
    EXPECT_EQ(ProveArtOpslagTekst(1), "FP9");
    EXPECT_EQ(ProveArtOpslagTekst(2), "FP10");
}

// The numbers are bit sums, 1 for "Egen" and 2 for "Skolens". Going from 1 to 3 adds bit 2, so 2
// is what remains.
TEST(ComputerbrugEfterKlik, BothBoxesLeaveOnlyTheNewOne)
{
    const struct
    {
        int gammel, ny, expected;
    } cases[] = {
        {1, 3, 2},                                  // "Skolens" ticked while "Egen" was
        {2, 3, 1},                                  // "Egen" ticked while "Skolens" was
        {0, 1, 1}, {0, 2, 2}, {1, 0, 0}, {3, 3, 2}, // a stored 3 keeps the school's computer
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComputerbrugEfterKlik(c.gammel, c.ny), c.expected) << c.gammel << c.ny;
}

// An empty optional means there is nothing to store, whereas an empty text clears what was stored.
// A difference in case alone is no change.
TEST(MaelkeinfoFraBoks, StoresTheTrimmedTextWithoutQuotesOnlyWhenItChanged)
{
    const struct
    {
        QString tekst, gemt;
        std::optional<QString> expected;
    } cases[] = {
        {"Sødmælk", "Sødmælk", std::nullopt},
        {"SØDMÆLK", "sødmælk", std::nullopt},
        {"  Letmælk ", "Sødmælk", QString("Letmælk")},
        {"Kakao'mælk", "", QString("Kakaomælk")},
        {"", "Sødmælk", QString("")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaelkeinfoFraBoks(c.tekst, c.gemt), c.expected) << c.tekst.toStdString();
}

TEST(SfoTimetal, SumsThePeriodsCountingAnEmptyTimeAsMidnight)
{
    // Four times per weekday, from and to for morning and afternoon. The array keeps its values
    // between the expectations: 1 + 5 = 6, then + 1.5 = 7.5, then + 16 = 23.5.
    std::array<QTime, 20> tider;
    EXPECT_DOUBLE_EQ(SfoTimetal(tider), 0);
    tider[0] = QTime(7, 0);
    tider[1] = QTime(8, 0);
    tider[2] = QTime(12, 0);
    tider[3] = QTime(17, 0);
    EXPECT_DOUBLE_EQ(SfoTimetal(tider), 6);
    tider[5] = QTime(1, 30); // Tuesday morning with only the to-time
    EXPECT_DOUBLE_EQ(SfoTimetal(tider), 7.5);
    tider[18] = QTime(16, 0); // Friday afternoon from 16:00 with no end counts back to midnight
    EXPECT_DOUBLE_EQ(SfoTimetal(tider), 23.5);
    EXPECT_EQ(SfoTidsfelter()[0], "MANDAG_M_FRA");
    EXPECT_EQ(SfoTidsfelter()[3], "MANDAG_E_TIL");
    EXPECT_EQ(SfoTidsfelter()[19], "FREDAG_E_TIL");
}

TEST(SfoPeriodeFejl, NeedsAStartAndAnEndThatIsNotBeforeIt)
{
    const struct
    {
        QDate fra, til;
        QString expected;
    } cases[] = {
        {{}, {}, "SFO Periode fra skal vælges."},
        {{}, {2027, 1, 1}, "SFO Periode fra skal vælges."},
        {{2027, 1, 2}, {2027, 1, 1}, "SFO Periode til må ikke være før SFO Periode fra."},
        {{2027, 1, 1}, {2027, 1, 1}, ""},
        {{2027, 1, 1}, {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SfoPeriodeFejl(c.fra, c.til), c.expected) << c.expected.toStdString();
}

} // namespace
