/*
 * Calls the class rules directly with plain values: the reference date of a school year, the class
 * types a school may use, the checks on a class's fields, and the questions, updates and log text
 * that follow from changing or deleting a class. Most tests walk a local table of inputs and
 * expected results. EXPECT_ macros let the remaining rows run after a failure, and the value
 * streamed at the end usually tells which row it was. No state passes from one test to another.
 */
#include "classes/class_rules.h"

#include <gtest/gtest.h>

namespace {

// A school year is named by the calendar year it starts in and runs from 1 August to 31 July. A
// year that is over on the working date gives its last day, a coming one its first, and the
// current one the working date itself. On 1 December 2026, year 2025 therefore gives 31 July 2026
// and year 2027 gives 1 August 2027. The last two rows hold both sides of the turn of the year.
TEST(ElevtalReferenceDato, PastYearsCountOnTheirLastDayAndFutureOnTheirFirst)
{
    const struct
    {
        int aar;
        QDate arbejdsdato;
        QDate expected;
    } cases[] = {
        {2025, QDate(2026, 12, 1), QDate(2026, 7, 31)},
        {2027, QDate(2026, 12, 1), QDate(2027, 8, 1)},
        {2026, QDate(2026, 12, 1), QDate(2026, 12, 1)},
        {2025, QDate(2026, 7, 31), QDate(2026, 7, 31)}, // July still belongs to 2025/26
        {2026, QDate(2026, 8, 1), QDate(2026, 8, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ElevtalReferenceDato(c.aar, c.arbejdsdato), c.expected) << c.aar;
}

// The order of the rules shows in the rows for `forvaltning`: types 2 and 5 are refused even
// there, but type 1 is accepted, although a false second flag or the number 126 refuses that type
// to the other schools.
TEST(KlassetypeAfvisning, FirstMatchingRuleDecides)
{
    const QString andet = QStringLiteral("Vælg en anden klassetype.");
    const TKlassetypeSkole egen{false, true, 1};
    const TKlassetypeSkole fremmed{false, false, 1};
    const TKlassetypeSkole special{false, true, 126};
    const TKlassetypeSkole forvaltning{true, false, 126};
    const struct
    {
        int type;
        TKlassetypeSkole skole;
        QString begins; // empty: accepted
    } cases[] = {
        {2, forvaltning, "Du kan ikke længere anvende klassetype §20.1"},
        {5, forvaltning, "Du kan ikke længere danne modtageklasser."},
        {1, forvaltning, ""},
        {99, forvaltning, ""},
        {1, fremmed, "Skolen må ikke oprette Normal eller Specialklasser."},
        {7, fremmed, "Skolen må ikke oprette Normal eller Specialklasser."},
        {8, fremmed, ""},
        {1, egen, ""},
        {3, special, ""},
        {98, special, ""},
        {1, special, "Specialskoler for børn samt Dagbehandlingstilbud"},
        {8, special, "Specialskoler for børn samt Dagbehandlingstilbud"},
    };
    for (const auto &c : cases) {
        const QString text = KlassetypeAfvisning(c.type, c.skole);
        // Accepted types need their own branch, because startsWith("") is true for any text and an
        // unexpected refusal would pass. Comparing with QString() takes a null and an empty string
        // as equal.
        if (c.begins.isEmpty()) {
            EXPECT_EQ(text, QString()) << c.type;
        } else {
            EXPECT_TRUE(text.startsWith(c.begins)) << c.type << " " << text.toStdString();
            EXPECT_TRUE(text.endsWith(andet)) << c.type;
        }
    }
}

// An empty message goes with TKlasseFelt::Ingen; otherwise the second value names the field at
// fault. Type 1 needs both level and track, while 8 and 99 pass without them. A track may be lower
// case or have several letters, but only from A to Z, so "3B" and "Ø" are refused.
TEST(ValiderKlasseFelter, TypeLevelTrackAndName)
{
    const QString ugyldig =
        QStringLiteral("Klassespor indeholde ugyldige tegn. Må kun indeholde tegn fra A til Z.");
    const struct
    {
        // Filled by position: type, level, track, name.
        TKlasseInput klasse;
        bool forvaltning;
        bool groenland;
        QString expected;
        TKlasseFelt felt;
    } cases[] = {
        {{1, 3, "b", "3b"}, false, false, "", TKlasseFelt::Ingen},
        {{1, 3, "AB", "3AB"}, false, false, "", TKlasseFelt::Ingen},
        {{1, 3, "3B", "3.B"}, false, false, ugyldig, TKlasseFelt::Spor},
        {{1, 3, "Ø", "3Ø"}, false, false, ugyldig, TKlasseFelt::Spor},
        {{1, 3, "", "3"}, false, false, "Klassespor mangler.", TKlasseFelt::Spor},
        {{1, std::nullopt, "A", "A"}, false, false, "Klassetrin mangler.", TKlasseFelt::Trin},
        {{std::nullopt, 3, "A", "3A"},
         false,
         false,
         "Du skal vælge en klassetype",
         TKlasseFelt::Type},
        {{8, std::nullopt, "", "Lille gruppe"}, false, false, "", TKlasseFelt::Ingen},
        {{99, std::nullopt, "", "Øvrige"}, false, false, "", TKlasseFelt::Ingen},
        {{1, 3, "A", ""}, false, false, "Betegnelse mangler.", TKlasseFelt::Betegnelse},
        // An administration's placements and Greenland's classes need no type, level or track.
        {{std::nullopt, std::nullopt, "", "Vest"}, true, false, "", TKlasseFelt::Ingen},
        {{std::nullopt, std::nullopt, "", "1a"}, false, true, "", TKlasseFelt::Ingen},
        {{std::nullopt, std::nullopt, "", ""},
         true,
         false,
         "Betegnelse mangler.",
         TKlasseFelt::Betegnelse},
    };
    for (const auto &c : cases) {
        const TKlasseFejl fejl = ValiderKlasseFelter(c.klasse, c.forvaltning, c.groenland);
        EXPECT_EQ(fejl.Tekst, c.expected) << c.klasse.Betegnelse.toStdString();
        EXPECT_EQ(fejl.Felt, c.felt) << c.klasse.Betegnelse.toStdString();
    }
    // Numeric validation results lead to a field too, and two of them, 1 and 3, share the name
    // field.
    EXPECT_EQ(FeltForValideringsresultat(1), TKlasseFelt::Betegnelse);
    EXPECT_EQ(FeltForValideringsresultat(2), TKlasseFelt::Trin);
    EXPECT_EQ(FeltForValideringsresultat(3), TKlasseFelt::Betegnelse);
}

TEST(ClassValues, NameProposalSpecialHoursAndTypeCode)
{
    EXPECT_EQ(ForeslaaetBetegnelse(3, "A"), "3A");
    // Level 0 is a real level and stays in the proposal; only a missing level leaves the track
    // alone. The track keeps its case.
    EXPECT_EQ(ForeslaaetBetegnelse(0, "b"), "0b");
    EXPECT_EQ(ForeslaaetBetegnelse(std::nullopt, "A"), "A");
    // Zero hours and no hours become the same empty value, so later comparisons need not tell them
    // apart.
    EXPECT_EQ(NormaliseretSpecialTimer(0.0), std::nullopt);
    EXPECT_EQ(NormaliseretSpecialTimer(2.5), 2.5);
    EXPECT_EQ(NormaliseretSpecialTimer(std::nullopt), std::nullopt);
    const struct
    {
        int type;
        std::optional<int> kode;
    } codes[] = {{3, 52}, {7, 53}, {1, std::nullopt}, {4, std::nullopt}, {8, std::nullopt}};
    for (const auto &c : codes)
        EXPECT_EQ(KlasseTypeKode(c.type), c.kode) << c.type;
}

TEST(Klasseaendring, QuestionsAndUpdatesOfAChangedClass)
{
    using K = TKlasseSpoergsmaalKind;
    const struct
    {
        const char *name;
        // Filled by position: type before and after, referral reason before and after, the class's
        // level, special hours before and after.
        TKlasseaendring aendring;
        QList<K> spoergsmaal;
        TKlasseOpdateringer opdateringer; // when every question is answered Yes
    } cases[] = {
        {"to normal", {3, 1, 1, 0, 4, 0, 0}, {K::NormalKlasse}, {true, false, true, false}},
        {"to special",
         {1, 3, 0, 1, 4, 0, 2},
         {K::AndenKlassetype, K::SpecialTimer},
         {false, true, true, true}},
        {"to not year-divided",
         {1, 4, 0, 0, 4, 0, 0},
         {K::AndenKlassetype},
         {false, true, true, false}},
        {"referral reason", {3, 3, 1, 2, 4, 2, 2}, {K::Henvisning}, {false, false, true, false}},
        {"hours 2 to 2.5", {3, 3, 1, 1, 4, 2, 2.5}, {K::SpecialTimer}, {false, false, false, true}},
        {"hours 2.5 to 2.5", {3, 3, 1, 1, 4, 2.5, 2.5}, {}, {false, false, false, false}},
        {"hours to 0", {3, 3, 1, 1, 4, 2, 0}, {}, {false, false, false, false}},
        {"type 8 levels everyone",
         {8, 8, 0, 0, std::nullopt, 0, 0},
         {},
         {true, false, false, false}},
        {"to type 99", {1, 99, 0, 0, std::nullopt, 0, 0}, {}, {true, false, false, false}},
    };
    for (const auto &c : cases) {
        const QList<TKlasseSpoergsmaal> q = KlasseaendringSpoergsmaal(c.aendring);
        // Only the kinds are compared here, but in order: the question about the class type comes
        // before the one about hours.
        QList<K> kinds;
        for (const TKlasseSpoergsmaal &s : q)
            kinds << s.Kind;
        EXPECT_EQ(kinds, c.spoergsmaal) << c.name;
        // Handing back the whole list stands for Yes to everything. An update may also come
        // without a question: the rows for types 8 and 99 ask nothing and still set TrinAlle.
        const TKlasseOpdateringer u = KlasseaendringOpdateringer(c.aendring, q);
        EXPECT_EQ(u.TrinAlle, c.opdateringer.TrinAlle) << c.name;
        EXPECT_EQ(u.TrinUdenTrin, c.opdateringer.TrinUdenTrin) << c.name;
        EXPECT_EQ(u.Elevtype, c.opdateringer.Elevtype) << c.name;
        EXPECT_EQ(u.SpecialTimer, c.opdateringer.SpecialTimer) << c.name;
    }
    // Same input as the row "to normal", now for the exact wording with its CRLF line breaks.
    const QList<TKlasseSpoergsmaal> normal = KlasseaendringSpoergsmaal({3, 1, 1, 0, 4, 0, 0});
    EXPECT_EQ(normal[0].Tekst,
              "Du er ved at ændre klassen til en \"Normal - fuldt årgangsdelt\"-klasse.\r\n\r\n"
              "- Det personlige klassetrin vil blive tilpasset klassens klassetrin for alle "
              "klassens elever\r\n- Elevtypen vil blive nulstillet for alle klassens elever\r\n"
              "- Henvisningsårsag vil blive nulstillet for alle klassens elever\r\n\r\n"
              "Ønsker du at fortsætte?");
    // Type 7 gets the special class wording as well, and the hours stay 0, so the text is checked
    // without a change of hours.
    const QList<TKlasseSpoergsmaal> special = KlasseaendringSpoergsmaal({1, 7, 0, 0, 4, 0, 0});
    EXPECT_EQ(special[0].Tekst,
              "Du er ved at ændre klassen til en specialklasse.\r\n\r\n- Der vil blive etableret "
              "specialundervisningstiltag på alle elever i klassen\r\n\r\n- Det personlige "
              "klassetrin vil blive tilpasset klassens klassetrin for elever uden trin.\r\n\r\n"
              "Ønsker du at fortsætte?");
}

TEST(SletKlasse, QuestionsAndLogText)
{
    // With no pupils the part about history is left out; with 4 the count appears in both the
    // first and the second question.
    EXPECT_EQ(SletKlasseSpoergsmaal("3.A", 0), "Vil du slette klassen [3.A]?");
    EXPECT_EQ(SletKlasseSpoergsmaal("3.A", 4),
              "Vil du slette klassen [3.A] med historik for 4 elever?");
    EXPECT_EQ(SletKlasseIgenSpoergsmaal("3.A", 4),
              "Er du helt sikker på at du vil slette klassen [3.A] med historik for 4 elever?");
    // The first flag decides whether the log line starts with the user and school; without it the
    // id and school fields are not written.
    const struct
    {
        TLogBruger bruger;
        QString expected;
    } cases[] = {
        {{true, 4711, "751001", 1},
         "brugerid: 4711 fra aktuel skole 751001 (skoleid: 1) - Slettet klasse \"3.A\" "
         "(klasseid: 102)"},
        {{false, 0, "", 0}, "Slettet klasse \"3.A\" (klasseid: 102)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SletKlasseLogTekst(c.bruger, "3.A", 102), c.expected);
}

} // namespace
