/*
 * Checks the rules that decide which menu items are shown, enabled and how they are captioned,
 * without a form or a database. A test makes a TLayoutContext, changes the fields it is about, and
 * passes it with a state map to ApplyMenuLayout, ApplyRightsAndFeatures or ApplyUdskrivOpening.
 * These change the map in place and leave items they have no rule for as they were, so the outcome
 * depends on the state passed in as well as on the context. Date, rights and feature settings all
 * come from the context, which makes the results independent of the day the tests run.
 */
#include "app/menu_layout.h"

#include <gtest/gtest.h>

namespace {

// The order matters: the values 0, 1 and 2 are used as index into the expected columns and into
// the string "SAP" in the table test.
enum Kind { S, A, P };

// Gives the base context that tests then adjust. A sets Forvaltning, P sets Privat with ownership
// 5, and S sets neither; S and A both have ownership 1.
TLayoutContext context(Kind kind, bool greenland, bool boarding = false, bool economy = false)
{
    TLayoutContext c;
    c.Forvaltning = kind == A;
    c.Privat = kind == P;
    c.Ejerforhold = kind == P ? 5 : 1;
    c.Greenland = greenland;
    c.Boarding = boarding;
    c.OekonomiAktiv = economy;
    c.Skolekode = 751001;
    c.Skoleaar = 2024;
    c.Today = QDate(2024, 10, 15);
    // True only when the mask has no bits besides 2, 16 and 32. So 2 and 18 (2 + 16) are granted,
    // while 4 is refused, and so is 6, because of its bit 4.
    c.HasRight = [](quint32 mask) { return (mask & ~quint32(2 | 16 | 32)) == 0; };
    // All features are off here, so a test has to turn on the one it is about.
    c.FeatureSetting = [](const QString &) { return false; };
    return c;
}

// 1 shown, 0 hidden, 2 only while customising.
int visible(const TMenuLayoutState &state, const QString &item)
{
    // An item that is not in the map is read as a default-made entry, so this cannot tell a
    // missing item from a present one; contains() is used for that.
    switch (state.value(item).Visible) {
    case TItemVisibility::Always:
        return 1;
    case TItemVisibility::Never:
        return 0;
    case TItemVisibility::WhileCustomising:
        return 2;
    }
    // Reached only by a value outside the enumeration; -1 matches no expected number.
    return -1;
}

// Runs each row through six layouts, three kinds of school in two countries. The base context has
// boarding, economy and features off, so a row of zeros only speaks for that case.
TEST(MenuLayout, ItemsPerKindOfSchoolAndCountry)
{
    const struct
    {
        const char *item;
        int s_dk, a_dk, p_dk, s_gl, a_gl, p_gl;
    } cases[] = {
        // item                          S  A  P  (DK)   S  A  P  (GL)
        {"bbTeams", 1, 0, 1, 0, 0, 0},
        {"smProver", 1, 0, 1, 1, 0, 1},
        {"lnkProver", 1, 1, 1, 1, 0, 1},
        {"lnkOekonomi", 0, 0, 0, 0, 0, 0},
        {"bbUVDataEksport", 0, 1, 0, 0, 1, 0},
        {"bbEksportForvalt", 0, 1, 0, 0, 0, 0},
        {"bbForvaltning1", 0, 1, 0, 0, 1, 0},
        {"bbHoldoversigt1", 1, 0, 1, 1, 0, 1},
        {"bbCPRndringsrapport", 0, 1, 1, 0, 1, 1},
        {"bbDesignFravaersUdskrifter", 1, 1, 1, 1, 1, 1},
        {"bbBetalingsliste", 0, 0, 0, 0, 0, 0},
        {"bbElevtalAendring", 0, 1, 0, 0, 0, 0},
        {"bbKvalitetsrapport", 0, 1, 0, 0, 1, 0},
        {"bbCPRabonnementer", 0, 0, 1, 0, 0, 1},
        {"smOekonomi", 0, 0, 0, 0, 0, 0},
        {"bbDesignVentelister", 0, 0, 1, 0, 0, 1},
        {"bbGLInerisaavikDesign", 0, 0, 0, 0, 0, 0},
        {"bbTiltag", 1, 1, 1, 1, 1, 1},
        {"bbUdskrivFordelingslister", 1, 1, 0, 1, 1, 1},
        {"bbSkoleMaelk", 1, 0, 1, 0, 0, 0},
        {"bbBefordring1", 1, 1, 1, 0, 0, 0},
        {"bbFjernbefordringforhelekommunen1", 0, 1, 0, 0, 0, 0},
        {"bbGLFravrsrapporter", 0, 0, 0, 0, 0, 0},
        {"bbFravrsoversigtGL", 0, 0, 0, 0, 0, 0},
        {"smKarakterGL", 0, 0, 0, 1, 1, 1},
        {"bbUdskrivFordelPrivat", 0, 1, 0, 0, 0, 0},
        {"bbSkoleGrupper", 1, 0, 1, 1, 0, 1},
        {"bbUdskrivFordelAlle", 0, 1, 0, 0, 1, 0},
        {"bbSkoleOversaetKarakter", 1, 0, 1, 0, 0, 0},
        {"bbAfgangsbevisarkivering", 1, 0, 1, 1, 0, 1},
        {"bbSkoleEtablering", 1, 1, 0, 1, 1, 0},
        {"bbEksportSkemaA", 0, 0, 1, 0, 0, 1},
        {"bbIndberetninger", 1, 0, 1, 0, 0, 0},
        {"bbTiltagFremskriv", 1, 1, 1, 0, 0, 0},
        {"smWeb", 0, 0, 0, 0, 0, 0},
        {"bbUdskrivEleveriEgneskolermodersmlforskelligfradansk", 1, 1, 1, 0, 0, 0},
    };
    for (const bool greenland : {false, true}) {
        for (const Kind kind : {S, A, P}) {
            // Starts afresh for each combination, because a layout keeps the items it has no rule
            // for and would carry over results from the kind before.
            TMenuLayoutState state = DefaultMenuLayoutState();
            ApplyMenuLayout(context(kind, greenland), state);
            for (const auto &c : cases) {
                // First index is the country, with false as 0, and second is the kind. For
                // "bbTeams" with P in Greenland this is expected[1][2], which is p_gl, so 0.
                const int expected[2][3] = {{c.s_dk, c.a_dk, c.p_dk}, {c.s_gl, c.a_gl, c.p_gl}};
                EXPECT_EQ(visible(state, c.item), expected[greenland][kind])
                    << c.item << (greenland ? " GL " : " DK ") << "SAP"[kind];
            }
        }
    }
}

// Applies two layouts to one state, which the table test avoids by starting afresh, to pin down
// that the order of layouts can change the outcome.
TEST(MenuLayout, AnItemNoRuleMentionsKeepsItsStateAcrossLayouts)
{
    // The private layout leaves "CPR-abonnementer..." alone: hidden after a public school...
    TMenuLayoutState state = DefaultMenuLayoutState();
    ApplyMenuLayout(context(S, false), state);
    ApplyMenuLayout(context(P, false), state);
    EXPECT_EQ(visible(state, "bbCPRabonnementer"), 0);
    // ...and shown when the run starts in the private school.
    TMenuLayoutState fresh = DefaultMenuLayoutState();
    ApplyMenuLayout(context(P, false), fresh);
    EXPECT_EQ(visible(fresh, "bbCPRabonnementer"), 1);
    // The exam menu stays "only while customising" until a layout shows it; A hides it.
    EXPECT_EQ(visible(DefaultMenuLayoutState(), "smProver"), 2);
    // An item without any rule is never touched.
    EXPECT_FALSE(fresh.contains("bbGendanVinduer"));
}

TEST(MenuLayout, KindSpecificCaptionsAndTheBoardingAndEconomyItems)
{
    TMenuLayoutState state = DefaultMenuLayoutState();
    ApplyMenuLayout(context(A, false), state);
    EXPECT_EQ(state["smSkole"].Caption, "Forvaltning");
    // Uses the state left by A on purpose: the layout for S must write its own caption back, or
    // "Forvaltning" would remain.
    ApplyMenuLayout(context(S, false), state);
    EXPECT_EQ(state["smSkole"].Caption, "Skole");

    TMenuLayoutState boarding = DefaultMenuLayoutState();
    // The last two arguments turn on boarding and economy; the second half repeats the private
    // layout without them, to show that the items depend on these flags.
    ApplyMenuLayout(context(P, false, true, true), boarding);
    EXPECT_EQ(visible(boarding, "bbGrundkalendertilUVMindberetning"), 1);
    EXPECT_EQ(visible(boarding, "bbDesignKursuskalender"), 1);
    EXPECT_EQ(visible(boarding, "smOekonomi"), 1);
    EXPECT_EQ(visible(boarding, "bbSoskendePerHusstand"), 1);
    TMenuLayoutState privat = DefaultMenuLayoutState();
    ApplyMenuLayout(context(P, false), privat);
    EXPECT_EQ(visible(privat, "bbGrundkalendertilUVMindberetning"), 0);
    EXPECT_EQ(visible(privat, "smOekonomi"), 0);
}

// The lock needs three things at once: kind A, a date in August or September, and the school year
// of that date. The rows lift one at a time: 30 September is still locked and 1 October is open,
// school year 2023 is open on 20 August 2024, and S is open on that same day.
TEST(MenuLayout, RollingForwardIsLockedForAnAdministrationInAugustAndSeptemberOfThisYear)
{
    const struct
    {
        Kind kind;
        QDate today;
        int skoleaar;
        bool enabled;
    } cases[] = {
        {A, QDate(2024, 8, 20), 2024, false}, {A, QDate(2024, 9, 30), 2024, false},
        {A, QDate(2024, 10, 1), 2024, true},  {A, QDate(2024, 8, 20), 2023, true},
        {S, QDate(2024, 8, 20), 2024, true},
    };
    for (const auto &c : cases) {
        TLayoutContext ctx = context(c.kind, false);
        ctx.Today = c.today;
        ctx.Skoleaar = c.skoleaar;
        TMenuLayoutState state = DefaultMenuLayoutState();
        ApplyMenuLayout(ctx, state);
        EXPECT_EQ(state["smFremskriv"].Enabled, c.enabled) << c.today.toString().toStdString();
        // The caption gives the reason for the lock, so it has to change together with Enabled.
        EXPECT_EQ(state["smFremskriv"].Caption,
                  c.enabled ? "&Fremskriv" : "&Fremskriv(kun aktiv i sidste skoleår)");
    }
}

TEST(MenuLayout, ArchiveCaptionWebMenuAndTheFiveSeptemberItem)
{
    TLayoutContext ctx = context(S, false);
    // Starts from an empty map, so the functions called here have to create the entries they set.
    TMenuLayoutState state;
    // The two captions meet between 2013 and 2014: 2014 gets the newer one, and 2013, applied to
    // the same state, must bring back the older.
    ctx.Skoleaar = 2014;
    ApplyRightsAndFeatures(ctx, state);
    EXPECT_EQ(state["bbAfgangsbevisarkivering"].Caption, "Prøvebevisarkivering...");
    ctx.Skoleaar = 2013;
    ApplyRightsAndFeatures(ctx, state);
    EXPECT_EQ(state["bbAfgangsbevisarkivering"].Caption, "Afgangsbevisarkivering...");

    // Turns on one feature only. That is enough to show the web menu as well as the item belonging
    // to the feature, while the other web item stays hidden.
    ctx.FeatureSetting = [](const QString &name) { return name == "ZopWebAccessTokenFravaer"; };
    ApplyRightsAndFeatures(ctx, state);
    EXPECT_EQ(visible(state, "smWeb"), 1);
    EXPECT_EQ(visible(state, "bbWebFravaer"), 1);
    EXPECT_EQ(visible(state, "bbWebTekstopgivelser"), 0);

    ctx.Skoleaar = 2024; // today is 15 October 2024
    ApplyUdskrivOpening(ctx, state);
    EXPECT_EQ(visible(state, "bb5Septemberboern1"), 1); // ownership 1
    ctx.Skoleaar = 2023;
    // School year 2023 is no longer current on 15 October 2024, so the same state must now have
    // the September item hidden again.
    ApplyUdskrivOpening(ctx, state);
    EXPECT_EQ(visible(state, "bb5Septemberboern1"), 0);
    EXPECT_EQ(visible(state, "bbDesignSkemaB"), 1);
}

// A school year is named after the calendar year it starts in and has changed by 1 August: 15 July
// 2024 still belongs to 2023, and 1 August 2024 belongs to 2024.
TEST(MenuLayout, CurrentSchoolYear)
{
    EXPECT_TRUE(IsCurrentSchoolYear(QDate(2024, 7, 15), 2023));
    EXPECT_FALSE(IsCurrentSchoolYear(QDate(2024, 7, 15), 2024));
    EXPECT_TRUE(IsCurrentSchoolYear(QDate(2024, 8, 1), 2024));
}

} // namespace
