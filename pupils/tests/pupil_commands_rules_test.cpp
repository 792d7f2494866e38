/*
 * Checks the rules behind the pupil window's two popup menus and the texts and suggestions its
 * commands use, as functions of plain input. The menu tests feed a description of the selected
 * node, the kind of school and the country to a rule and compare the visible flag of its items one
 * by one. The remaining tests pin exact wording, the reading of sex and birth date from a personal
 * number, and a year limit. Nothing here touches a window, a database or today's date: where the
 * current year matters it is passed in.
 */
#include "pupils/pupil_commands_rules.h"

#include <gtest/gtest.h>

TEST(KlasserPopupRule, ItemsByCountryKindOfSchoolAndNode)
{
    // The input braces run Greenland, administration, node kind and whether the school is a user
    // school; the last is left out where it plays no part. Node kind 4 is a school, 5 a class, 6 a
    // year group and 80 a payment node. The booleans after them are the expected items, in the
    // order of the fields below.
    const struct
    {
        const char *name;
        TKlasserPopupInput input;
        bool klasseliste, proeve, forvListe, redigerKlasser, indskriv, tilknyt;
    } cases[] = {
        {"school, class node", {false, false, 5}, true, true, false, true, false, false},
        {"school, payment node", {false, false, 80}, true, true, false, true, false, true},
        {"administration, class of a non-user school",
         {false, true, 5, false},
         false,
         false,
         true,
         false,
         true,
         false},
        {"administration, class of a user school",
         {false, true, 5, true},
         false,
         false,
         true,
         false,
         false,
         false},
        {"administration, non-user school node",
         {false, true, 4, false},
         false,
         false,
         true,
         false,
         true,
         false},
        {"administration, year-group node",
         {false, true, 6, false},
         false,
         false,
         true,
         false,
         false,
         false},
        {"Greenland school", {true, false, 5}, true, false, false, true, false, false},
        {"Greenland administration", {true, true, 4, false}, true, false, false, true, true, false},
    };
    for (const auto &c : cases) {
        const TKlasserPopupItems items = KlasserPopupRule(c.input);
        EXPECT_EQ(items.Klasseliste, c.klasseliste) << c.name;
        EXPECT_EQ(items.Proevetilmelding, c.proeve) << c.name;
        EXPECT_EQ(items.ForvaltningsKlasseliste, c.forvListe) << c.name;
        // The administration's two lists appear and disappear together, so one expected column
        // serves both.
        EXPECT_EQ(items.ForvaltningsPersonliste, c.forvListe) << c.name;
        EXPECT_EQ(items.RedigerKlasser, c.redigerKlasser) << c.name;
        // Enrolling from this menu needs the administration, a non-user school and a school or
        // class node; a year group of the same school does not offer it.
        EXPECT_EQ(items.IndskrivElev, c.indskriv) << c.name;
        EXPECT_EQ(items.TilknytElev, c.tilknyt) << c.name;
    }
}

TEST(KlasserPopupRule, AbsenceRegistrationNeedsOneOfTheOldAbsenceSwitches)
{
    // Either switch is enough by itself, and with both off the item stays hidden.
    const struct
    {
        bool gammel, groenland, shown;
    } cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto &c : cases) {
        // Apart from the class node and the two switches the input keeps its defaults, so nothing
        // else can account for the difference between the cases.
        TKlasserPopupInput input;
        input.Param1 = 5;
        input.OldAbsence = c.gammel;
        input.OldGreenlandAbsence = c.groenland;
        EXPECT_EQ(KlasserPopupRule(input).RegistrerFravaer, c.shown) << c.gammel << c.groenland;
    }
}

TEST(EleverPopupRule, ItemsByCountryKindOfSchoolYearAndUser)
{
    // The input braces run Greenland, administration, node kind, node id, economy, school year and
    // in-house user. The second case turns on economy and in-house and goes back to 2013, which
    // brings out three items the first case lacks.
    const struct
    {
        const char *name;
        TEleverPopupInput input;
        bool klasseliste, oekonomi, afgangsbevis, proevebevis, sms, danske, support;
    } cases[] = {
        {"school, class, 2026",
         {false, false, 5, 102, false, 2026, false},
         true,
         false,
         false,
         true,
         true,
         true,
         false},
        {"school, 2013, economy, in-house",
         {false, false, 5, 102, true, 2013, true},
         true,
         true,
         true,
         true,
         true,
         true,
         true},
        {"school node",
         {false, false, 4, 1, false, 2026, false},
         false,
         false,
         false,
         true,
         true,
         true,
         false},
        {"heading without id",
         {false, false, 5, 0, false, 2026, false},
         false,
         false,
         false,
         true,
         true,
         true,
         false},
        {"administration",
         {false, true, 5, 102, false, 2026, false},
         false,
         false,
         false,
         true,
         false,
         true,
         false},
        {"Greenland",
         {true, false, 5, 102, false, 2010, false},
         true,
         false,
         false,
         false,
         false,
         false,
         false},
    };
    for (const auto &c : cases) {
        const TEleverPopupItems items = EleverPopupRule(c.input);
        // The class list needs a class node with an id outside the administration: a school node,
        // and a heading of kind 5 with id 0, both lack it.
        EXPECT_EQ(items.Klasseliste, c.klasseliste) << c.name;
        EXPECT_EQ(items.Oekonomi, c.oekonomi) << c.name;
        // Of these cases only the Danish school in 2013 shows this certificate; 2026 does not, and
        // neither does Greenland in 2010.
        EXPECT_EQ(items.AfgangsbevisDK, c.afgangsbevis) << c.name;
        EXPECT_EQ(items.Proevebevis, c.proevebevis) << c.name;
        EXPECT_EQ(items.SendSMS, c.sms) << c.name;
        EXPECT_EQ(items.DanskeMasseaendringer, c.danske) << c.name;
        EXPECT_EQ(items.Support, c.support) << c.name;
    }
}

TEST(FlytTekster, TeamPhraseByHoldFindes)
{
    // The number works as two bits: 1 for teams of the old class, 2 for teams of the new one, and
    // 3 joins both phrases with "og". Values outside 1 to 3 give an empty text.
    const struct
    {
        int holdFindes;
        const char *phrase;
    } cases[] = {
        {0, ""},
        {1, "afmeldes den gamle klasses hold"},
        {2, "tilmeldes den nye klasses hold"},
        {3, "afmeldes den gamle klasses hold og tilmeldes den nye klasses hold"},
        {4, ""},
        {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HoldFindesTekst(c.holdFindes), QString::fromUtf8(c.phrase)) << c.holdFindes;
    // The phrase is set into a fixed question, so the three wordings differ only in the middle.
    EXPECT_EQ(FlytHoldSpoergsmaal(HoldFindesTekst(2)),
              "Skal den/de valgte elever tilmeldes den nye klasses hold?\r\nOBS! Der sker kun "
              "tilmelding til ny klasses hold, såfremt hold i forvejen er oprettet på ny klasse.");
    // One pupil gets the singular wording, two the plural.
    EXPECT_EQ(FlytHistorikFejlTekst(1), "Eleven kunne ikke flyttes pga historik fejl");
    EXPECT_EQ(FlytHistorikFejlTekst(2),
              "Eleverne er ikke flyttet fordi en eller flere elever har historik fejl");
}

TEST(CprForslag, SexAndBirthDateFromTheDigits)
{
    // In 0103154003 the first six digits are day 01, month 03 and year 15, so 1 March 2015, and
    // the odd last digit gives 2. An impossible date leaves the date invalid but still yields the
    // sex; nine digits yield neither.
    const struct
    {
        const char *digits;
        std::optional<int> kon;
        QDate foedt;
    } cases[] = {
        {"0103154002", 1, QDate(2015, 3, 1)},   // even last digit: a woman
        {"0103154003", 2, QDate(2015, 3, 1)},   // odd: a man
        {"3112264001", 2, QDate(2026, 12, 31)}, // the current year's two digits: 2000s
        {"0101274002", 1, QDate(1927, 1, 1)},   // after the current year: 1900s
        {"3102154002", 1, QDate()},             // 31 February: no date
        {"0113154002", 1, QDate()},             // month 13: no date
        {"010315400", std::nullopt, QDate()},   // not ten digits: nothing
    };
    for (const auto &c : cases) {
        // The year 2026 is passed in and sets the century: 26 becomes 2026 and 27 becomes 1927.
        // With today's year the table would stop holding as time passes.
        const TCprForslag forslag = CprForslag(c.digits, 2026);
        EXPECT_EQ(forslag.Kon, c.kon) << c.digits;
        EXPECT_EQ(forslag.Foedselsdato, c.foedt) << c.digits;
    }
}

TEST(SFOManglerTekst, ListsTheMissingChoices)
{
    // Both -1 and 0 count as no module chosen, and an invalid date as no start. With both missing
    // the module is listed first, and with nothing missing the text is empty.
    const struct
    {
        int modul;
        QDate fra;
        const char *expected;
    } cases[] = {
        {3, QDate(2026, 12, 1), ""},
        {-1, QDate(2026, 12, 1), "Der skal vælges: \r\nModul"},
        {0, QDate(2026, 12, 1), "Der skal vælges: \r\nModul"},
        {3, QDate(), "Der skal vælges: \r\nPeriode fra"},
        {-1, QDate(), "Der skal vælges: \r\nModul\r\nPeriode fra"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SFOManglerTekst(c.modul, c.fra), QString::fromUtf8(c.expected)) << c.modul;
}

TEST(MasseaendringTekster, TheCertificateIsNamedByCountryAndGermanFrenchEndAfter2016)
{
    // False stands for Denmark and names the "prøvebevis"; true stands for Greenland and names the
    // "afgangsbevis".
    const TMasseaendringTekster dk = MasseaendringTekster(false);
    EXPECT_EQ(dk.KarakterPaafoeres, "Karakter påføres prøvebevis");
    EXPECT_EQ(dk.UdtalelseVedlaegges, "Udtalelse vedlægges prøvebevis");
    EXPECT_EQ(dk.Forklaring, "Her kan du masseændre forhold for prøvebeviset. Til venstre vælges "
                             "hvilke felter der skal ændres. Til højre sættes værdien af disse "
                             "felter.");
    const TMasseaendringTekster gl = MasseaendringTekster(true);
    EXPECT_EQ(gl.KarakterPaafoeres, "Karakter påføres afgangsbevis");
    EXPECT_EQ(gl.UdtalelseVedlaegges, "Udtalelse vedlægges afgangsbevis");
    EXPECT_TRUE(gl.Forklaring.startsWith("Her kan du masseændre forhold for afgangsbeviset."));
    // 2016 is the last school year that still shows the German and French fields of 7th grade.
    EXPECT_TRUE(TyskFransk7Synlig(2016));
    EXPECT_FALSE(TyskFransk7Synlig(2017));
}
