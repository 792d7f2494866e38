/*
 * Checks the functions that decide a class's roll-forward from plain values, without a database. A
 * proposal is made first, its fields then feed the summary texts, and separate functions settle
 * class types, the class teacher and the target class. Most tests run a table whose rows hold the
 * input next to the expected result.
 */
#include "classes/rollforward_rules.h"

#include <gtest/gtest.h>

// Type 1 or a missing type builds the name from the new level and the track, so 3Q becomes 4Q.
// Types 3 and 7 move up a level but keep their name, while 98 and 99 stay at level 0 with the old
// name. Level 10 is the ceiling, and *Lilleklassen stays at 4 and is named 4C. Without a level the
// name is kept and the new level is 0.
TEST(ProposeFremskrivning, NewLevelAndName)
{
    const struct
    {
        QString betegnelse;
        std::optional<int> trin;
        QString spor;
        std::optional<int> type;
        QString nyKlasse;
        int nyTrin;
        bool foerskole;
        bool bevar;
    } cases[] = {
        {"7A", 7, "A", 1, "8A", 8, false, false},
        {"*Lilleklassen", 4, "C", 1, "4C", 4, false, false},
        {"10B", 10, "B", 1, "10B", 10, false, false},
        {"0X", 0, "X", 98, "0X", 0, true, false},
        {"Børnehaveklassen", 0, "", 99, "Børnehaveklassen", 0, true, false},
        {"Specialklassen", 5, "S", 3, "Specialklassen", 6, false, true},
        {"Modtagehold", 2, "M", 7, "Modtagehold", 3, false, true},
        {"3Q", 3, "Q", std::nullopt, "4Q", 4, false, false},
        {"Ukendt", std::nullopt, "K", 1, "Ukendt", 0, false, false},
    };
    for (const auto &c : cases) {
        const TFremskrivningKlasse k =
            ProposeFremskrivning(5, c.betegnelse, 12, c.trin, c.spor, c.type);
        SCOPED_TRACE(c.betegnelse.toStdString());
        EXPECT_EQ(k.NyKlasse, c.nyKlasse);
        EXPECT_EQ(k.NyKlassetrin, c.nyTrin);
        EXPECT_EQ(k.NyKlassespor, c.spor);
        EXPECT_EQ(k.ErFoerskoleklasse, c.foerskole);
        EXPECT_EQ(k.BevarBetegnelse, c.bevar);
        // Whatever the class type, a proposal starts as choice 1 with the teacher carried over and
        // the subscriptions left open.
        EXPECT_EQ(k.Oprykningstype, 1);
        EXPECT_TRUE(k.OprykKlasselaerer);
        EXPECT_FALSE(k.AfslutAbonnementer);
    }
}

TEST(FremskrivningEditors, VisibilityByChoice)
{
    // Name, level and track can be edited just for the two choices that lead to a new class, 1 and
    // 2. The teacher belongs to the first and the receiving school to the second.
    const struct
    {
        int choice;
        bool modtageskole, laerer, navn;
    } cases[] = {{0, false, false, false},
                 {1, false, true, true},
                 {2, true, false, true},
                 {3, false, false, false}};
    for (const auto &c : cases) {
        const FremskrivningEditors e = EditorsForChoice(c.choice);
        EXPECT_EQ(e.modtageskole, c.modtageskole) << c.choice;
        EXPECT_EQ(e.klasselaerer, c.laerer) << c.choice;
        EXPECT_EQ(e.navnTrinSpor, c.navn) << c.choice;
    }
}

TEST(FremskrivningEditors, LevelTextAndNameLength)
{
    const struct
    {
        QString text;
        int level;
    } levels[] = {{"7", 7}, {" 3 ", 3}, {"syv", 0}, {"", 0}, {"-2", 0}, {"14", 10}};
    // Blanks around a number are ignored. Text that is no number, an empty text and a negative
    // number all give 0, and 14 is cut to 10.
    for (const auto &c : levels)
        EXPECT_EQ(NyKlassetrinFromText(c.text), c.level) << c.text.toStdString();
    // An empty answer means the name is accepted, so 100 characters is the longest name that
    // passes.
    EXPECT_EQ(ValidateNyKlasse(QString(100, 'x')), "");
    EXPECT_EQ(ValidateNyKlasse(QString(101, 'x')),
              "Den nye klassebetegnelse må højst have 100 tegn.");
}

TEST(FremskrivningSummary, LinesOfBothWizards)
{
    TFremskrivningKlasse k = ProposeFremskrivning(1, "7A", 21, 7, "A", 1);
    const struct
    {
        int type;
        bool laerer;
        QString line;
    } cases[] = {
        {0, true, "Nuværende 7A (21 elever) oprykkes ikke."},
        {1, true,
         "Nuværende 7A (21 elever) oprykkes til 8A i det nye skoleår. Klasselæreren overføres."},
        {1, false,
         "Nuværende 7A (21 elever) oprykkes til 8A i det nye skoleår. Klasselæreren overføres "
         "ikke."},
        {2, true, "Nuværende 7A (21 elever) oprykkes til 8A på Nordskolen. "},
        {3, true, "Nuværende 7A (21 elever) afsluttes."},
    };
    // The school name is set for all cases, but may show up only in the line for choice 2.
    // Likewise the teacher sentence belongs to choice 1 alone.
    k.ModtageSkoleNavn = "Nordskolen";
    for (const auto &c : cases) {
        k.Oprykningstype = c.type;
        k.OprykKlasselaerer = c.laerer;
        EXPECT_EQ(FremskrivningSummaryLine(k), c.line);
    }
    k.Oprykningstype = 2;
    EXPECT_EQ(OprykningstypeKolonne(k), "Oprykkes til Nordskolen");
    k.Oprykningstype = 3;
    EXPECT_EQ(OprykningstypeKolonne(k), "Afsluttes");

    // Choice 0 gives an empty line, not a sentence saying that nothing happens.
    EXPECT_EQ(ForvaltningSummaryLine("Friskolen", "14", 0), "");
    EXPECT_EQ(ForvaltningSummaryLine("Friskolen", "14", 1), "Friskolen (14 elever) Oprykkes");
    EXPECT_EQ(ForvaltningSummaryLine("Obs-klassen", "3", 2), "Obs-klassen (3 elever) Afsluttes");
}

// A missing type, or a target type of 0, counts as 1, and a missing subtype as 0, so the first row
// shows no difference. In a promotion within the school the old class wins: 3 against 1 gives 3/0
// and the target class is updated. At another school the target wins: 1/0 against 7/4 gives 7/4
// and the pupils' types change instead.
TEST(TypePairForTarget, EqualTypesAndBothDirectionsOfADifference)
{
    const struct
    {
        int oprykning;
        std::optional<int> type, sub, maalType, maalSub;
        int t, s;
        bool opdater, skift;
    } cases[] = {
        {1, std::nullopt, std::nullopt, 0, 0, 1, 0, false, false},
        {1, 3, 2, 3, 2, 3, 2, false, false},
        {1, 3, std::nullopt, 1, 0, 3, 0, true, false},
        {2, 3, 1, std::nullopt, std::nullopt, 1, 0, false, true},
        {2, 1, 0, 7, 4, 7, 4, false, true},
    };
    for (const auto &c : cases) {
        const FremskrivningTypePair p =
            TypePairForTarget(c.oprykning, c.type, c.sub, c.maalType, c.maalSub);
        EXPECT_EQ(p.T, c.t);
        EXPECT_EQ(p.S, c.s);
        EXPECT_EQ(p.opdaterMaalklasse, c.opdater);
        EXPECT_EQ(p.skiftElevtyper, c.skift);
    }
}

// A primary teacher already on the target is never replaced. Old teacher 7 is then added as
// non-primary, or left alone if already listed. Without a primary, 7 is raised if present and
// inserted as primary if not.
TEST(KlasselaererCarryOver, PrimaryOnlyWhereTheTargetHasNone)
{
    using H = KlasselaererHandling;
    const struct
    {
        std::optional<int> gammel;
        QList<HoldLaerer> maal;
        H handling;
    } cases[] = {
        {std::nullopt, {}, H::Ingen},
        {7, {}, H::IndsaetPrimaer},
        {7, {{7, true}}, H::Ingen},
        {7, {{8, true}, {7, false}}, H::Ingen},
        {7, {{8, true}}, H::IndsaetIkkePrimaer},
        {7, {{8, false}, {7, false}}, H::GoerPrimaer},
        {7, {{8, false}}, H::IndsaetPrimaer},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KlasselaererCarryOver(c.gammel, c.maal), c.handling);
}

// The answer is the given target, here 500, or -1 for none. With a highest level of 8, level 8
// still passes and 9 does not, while a highest level of -1 sets no limit. Choice 2 gives -1 at any
// level tested.
TEST(ForvaltningTarget, MaxLevelAndEndedRows)
{
    const struct
    {
        int type, trin, maxTrin, target;
    } cases[] = {
        {1, 8, 8, 500}, {1, 9, 8, -1},   {1, 0, 8, 500},
        {2, 3, 8, -1},  {1, 9, -1, 500}, {2, 9, -1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ForvaltningTarget(c.type, c.trin, c.maxTrin, 500), c.target)
            << c.type << " " << c.trin << " " << c.maxTrin;
    EXPECT_EQ(FremskrivElevShort(42), "fremskrivning (ElevId: 42)");
    EXPECT_EQ(FremskrivElevHistorikFull(42),
              "fremskrivning (ElevId: 42) - oprettelse af næste år historik");
    EXPECT_EQ(FremskrivElevSlutdatoFull(42),
              "fremskrivning (ElevId: 42) - sæt historik fra dato for gamle historik");
}
