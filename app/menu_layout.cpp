/*
 * Works out which main-menu items are visible, some of their captions and whether smFremskriv is
 * enabled, from a TLayoutContext. ApplyMenuLayout makes two passes over one TMenuLayoutState:
 * layoutByKind reads the column of KindLayoutTable for the current kind of school, then
 * ApplyRightsAndFeatures runs RightsAndFeaturesRules in order. Both passes write through
 * applyRule, and a later write to an item replaces an earlier one. A rule without an answer leaves
 * the item alone, so what the passed-in state held before still counts. ApplyUdskrivOpening is a
 * separate step that overwrites four items on its own.
 */
#include "app/menu_layout.h"

#include "core/db/db_helper.h"

namespace {

using Rule = std::function<std::optional<bool>(const TLayoutContext &)>;

// A rule answers true to show, false to hide, or nothing to leave the items alone. This one and
// hidden() ignore the context but still take it, so that they fit the same table cells as the
// conditional rules.
Rule shown()
{
    return [](const TLayoutContext &) { return std::optional<bool>(true); };
}
Rule hidden()
{
    return [](const TLayoutContext &) { return std::optional<bool>(false); };
}
// Turns a yes/no test into a rule that decides in both countries. The lambda holds its own copy of
// the condition, because the rule lives on in a static table after this call has returned.
Rule when(std::function<bool(const TLayoutContext &)> condition)
{
    return [condition](const TLayoutContext &c) { return std::optional<bool>(condition(c)); };
}
// Only in one country; the other leaves the items alone.
Rule inGreenland(std::function<bool(const TLayoutContext &)> condition)
{
    // In Denmark the condition is not evaluated at all. The empty optional makes applyRule skip
    // the write, whereas false would hide the items.
    return [condition](const TLayoutContext &c) {
        return c.Greenland ? std::optional<bool>(condition(c)) : std::nullopt;
    };
}
// Denmark() is the negation of Greenland, so of an inGreenland and an inDenmark rule for the same
// item exactly one decides. bbGLFravrsrapporter, for example, follows OldGreenlandAbsence in
// Greenland and OldAbsence in Denmark.
Rule inDenmark(std::function<bool(const TLayoutContext &)> condition)
{
    return [condition](const TLayoutContext &c) {
        return c.Denmark() ? std::optional<bool>(condition(c)) : std::nullopt;
    };
}
// An empty function, for table cells where the kind of school has no say.
const Rule keep = nullptr;

// The setting is looked up per school: with Skolekode 101 the name asked for ends in "_101". The
// answer is false when the context has no FeatureSetting function.
bool forvaltningPersonale(const TLayoutContext &c)
{
    return c.F(QStringLiteral("PersonaleOgAulateamsIForvaltning_") + QString::number(c.Skolekode));
}

void applyRule(const Rule &rule, const QStringList &items, const TLayoutContext &context,
               TMenuLayoutState &state)
{
    // Needed for keep: calling an empty std::function throws std::bad_function_call.
    if (!rule)
        return;
    // The if tests whether the optional holds a value, not the bool inside it. A rule that answers
    // false therefore still enters the loop and hides its items.
    if (const std::optional<bool> show = rule(context))
        for (const QString &item : items)
            SetItemVisible(state, item, *show);
}

enum class Kind { S, A, P };

// Asks only the rule in the chosen column of each row, so the conditions of the other two kinds
// are not evaluated.
void layoutByKind(Kind kind, const TLayoutContext &context, TMenuLayoutState &state)
{
    for (const TKindLayoutRow &row : KindLayoutTable())
        applyRule(kind == Kind::S   ? row.S
                  : kind == Kind::A ? row.A
                                    : row.P,
                  row.Items, context, state);
}

} // namespace

// The three rules of a row stand in the order S, A, P. They have the same type, so swapped cells
// still compile and change the menus of the wrong kind of school. bbCPRndringsrapport, for
// example, is hidden for S and shown for A and P.
const QList<TKindLayoutRow> &KindLayoutTable()
{
    // Built on the first call and shared by later ones, so the conditions must read everything
    // from the context they are given and hold nothing about a particular school.
    static const QList<TKindLayoutRow> table = {
        {{"bbTeams"},
         when([](auto &c) { return !c.Greenland; }),
         when([](auto &c) { return forvaltningPersonale(c) && !c.Greenland; }),
         when([](auto &c) { return !c.Greenland; })},
        {{"btnForvaltningPersonale"}, keep, when(forvaltningPersonale), keep},
        {{"bbOpretProver", "bbiOversigtoverkaraktergivning"},
         when([](auto &c) { return !c.Greenland; }),
         keep,
         keep},
        {{"bbUVDataEksport", "bbDSISund", "bbDSITand", "bbTM_Tand"}, hidden(), shown(), hidden()},
        {{"smProver", "lnkProver"}, shown(), hidden(), shown()},
        {{"bbGrupper2"}, shown(), hidden(), shown()},
        {{"bbEksportForvalt"}, hidden(), when([](auto &c) { return c.Denmark(); }), hidden()},
        {{"bbForvaltning1"}, hidden(), shown(), hidden()},
        {{"bbKlasseoversigt1"}, shown(), shown(), shown()},
        {{"bbHoldoversigt1", "bbSFOliste2", "bbHoldlister1", "bbGruppelister1", "bbSFOliste1",
          "bbCPRndringsrapport2", "bbUdskrivAfgaaendeElever", "bbMaelkelister"},
         shown(),
         hidden(),
         shown()},
        {{"bbBefordring1"}, shown(), keep, shown()},
        {{"bbCPRndringsrapport"}, hidden(), shown(), shown()},
        {{"bbPrver1"}, shown(), hidden(), shown()},
        {{"bbDesignFravaersUdskrifter"},
         when([](auto &c) { return c.R(2); }),
         hidden(),
         when([](auto &c) { return c.R(2); })},
        {{"bbBetalingsliste"}, hidden(), hidden(), hidden()},
        {{"bbElevtalAendring"}, hidden(), when([](auto &c) { return !c.Greenland; }), hidden()},
        {{"bbKvalitetsrapport", "bbAargangeFordeltPaaDistrikt",
          "bbDesignAargangefordeltpaadistrikt"},
         hidden(),
         shown(),
         hidden()},
        {{"bbCPRabonnementer"}, hidden(), hidden(), keep},
        {{"bb5Septemberboern1"}, keep, hidden(), keep},
        {{"smOekonomi", "lnkOekonomi"}, hidden(), hidden(), when([](auto &c) {
             // OekonomiAktiv counts only for P here; S and A hide the sub-menu and its menu-bar
             // entry whatever its value.
             return c.OekonomiAktiv;
         })},
        {{"bbDesignVentelister"}, hidden(), hidden(), shown()},
        {{"bbGrundkalendertilUVMindberetning", "bbUdskrivEfterskoleelevsttte",
          "bbDesignEfterskoleelevsttte", "bb5SeptListeEksport"},
         hidden(),
         hidden(),
         when([](auto &c) { return c.Boarding; })},
        {{"bbGLInerisaavikDesign"}, hidden(), hidden(), hidden()},
    };
    return table;
}

// These rules override the layout by kind. KindLayoutTable hides bb5SeptListeEksport for S and A,
// for example, but here Boarding alone decides it. bbDesignFravaersUdskrifter likewise loses its
// R(2) test in Denmark, where it ends up shown for all three kinds.
const QList<TLayoutRule> &RightsAndFeaturesRules()
{
    static const QList<TLayoutRule> rules = {
        {{"bbTiltag"}, shown()},
        // Greenland
        {{"bbUdskrivFordelingslister"}, inGreenland([](auto &) { return true; })},
        {{"bbSkoleMaelk", "bbKaraktergennemsnit", "bbUdskrivFordelEleverPrDistrikt",
          "bbUdskrivFordelPrivat", "bbTiltagDansksom2sprog", "bbFordelingModtageklasse",
          "bbSendelevbilledertilskoleintra", "bbImporterkontaktoplysningerfraSkoleIntra",
          "bbKarakterFordeling", "bbDesignProevebevis", "bbSkolefritidsordning", "bbBefordring1",
          "bbFjernbefordringforhelekommunen1"},
         inGreenland([](auto &) { return false; })},
        {{"smKarakterGL"}, inGreenland([](auto &) { return true; })},
        {{"bbGLFravrsrapporter", "bbFravrsoversigtGL"},
         inGreenland([](auto &c) { return c.OldGreenlandAbsence; })},
        {{"bbDesignFravaersUdskrifter"},
         inGreenland([](auto &c) { return c.OldGreenlandAbsence || c.R(2); })},
        // Denmark
        {{"bbUdskrivFordelingslister"}, inDenmark([](auto &c) { return !c.Privat; })},
        {{"lnkProver"}, inDenmark([](auto &c) { return !c.Hovedskole; })},
        {{"bbImporterkontaktoplysningerfraSkoleIntra"},
         inDenmark([](auto &c) { return !c.Forvaltning; })},
        {{"bbKarakterFordeling", "bbSkolefritidsordning"}, inDenmark([](auto &) { return true; })},
        {{"bbSkoleMaelk"}, inDenmark([](auto &c) { return !c.Hovedskole && !c.Forvaltning; })},
        {{"bbGLFravrsrapporter"}, inDenmark([](auto &c) { return c.OldAbsence; })},
        {{"bbFravrsoversigtGL"}, inDenmark([](auto &) { return false; })},
        {{"bbDesignFravaersUdskrifter"}, inDenmark([](auto &) { return true; })},
        {{"bbFjernbefordringforhelekommunen1"}, inDenmark([](auto &c) { return c.Forvaltning; })},
        // Both countries
        {{"bbVisprveoversigt1"}, when([](auto &c) { return !c.Hovedskole; })},
        {{"bbSkoleGrupper", "bbEksportSkole"},
         when([](auto &c) { return !c.Hovedskole && !c.Forvaltning; })},
        {{"bbUdskrivFordelAlle", "bbUdskrivFordelEgneSkoler", "bbUdskrivEleverPrLarer",
          "bbDesignEleverPrLarer"},
         when([](auto &c) { return c.Forvaltning; })},
        {{"bbUdskrivFordelPrivat"}, when([](auto &c) { return c.Denmark() && c.Forvaltning; })},
        {{"bbHoldoversigter1", "bbKlassefordeling1", "bbDesignProvefordeling", "bbGrundkalender",
          "bbSkolebestyrelsesvalg", "bbUdskrivTilgaaendeElever", "bbDesignSkoleBestyrelsesvalg"},
         when([](auto &c) { return !c.Forvaltning; })},
        {{"bbSkoleOversaetKarakter"}, when([](auto &c) { return c.Denmark() && !c.Forvaltning; })},
        {{"bbSoskendePerHusstand", "bbDesignSoskendePerHusstand"},
         when([](auto &c) { return c.OekonomiAktiv; })},
        {{"bbDesignKursuskalender", "bbDesignElevlistefriekostskoler",
          "bbUdskrivElevlistefriekostskoler", "bbEksportKvartalsrapport", "bb5SeptListeEksport"},
         when([](auto &c) { return c.Boarding; })},
        {{"bbAfgangsbevisarkivering"}, when([](auto &c) { return c.R(32) && !c.Forvaltning; })},
        {{"bbSkoleEtablering", "bbDesignIndskrivningslister", "bbDesignEtiketterIndskrivning"},
         when([](auto &c) { return c.R(16) && !c.Privat; })},
        {{"bbImporterfratilbagemeldingdk", "bbKaraktergennemsnitForvaltning",
          "bbKarakterFordelingForvaltning"},
         when([](auto &c) { return c.Denmark() && c.Forvaltning; })},
        {{"bbEksportSkemaA"}, when([](auto &c) { return c.Privat; })},
        {{"bbIndberetninger"}, when([](auto &c) { return c.Denmark() && !c.Forvaltning; })},
        {{"bbTiltagFremskriv"}, when([](auto &c) { return c.Denmark(); })},
        {{"smWeb"}, when([](auto &c) {
             // The rules below test the same three names one at a time, so this is true exactly
             // when at least one of those items is shown.
             return c.F("ZopWebAccessTokenFravaer") || c.F("ZopWebAccessTokenTekstopgivelser") ||
                    c.F("ZopWebAccessTokenSkolebestyrelsesvalg");
         })},
        {{"bbWebFravaer"}, when([](auto &c) { return c.F("ZopWebAccessTokenFravaer"); })},
        {{"bbWebTekstopgivelser"},
         when([](auto &c) { return c.F("ZopWebAccessTokenTekstopgivelser"); })},
        {{"bbWebSkolebestyrelsesvalg"},
         when([](auto &c) { return c.F("ZopWebAccessTokenSkolebestyrelsesvalg"); })},
        {{"bbUdskrivEleveriEgneskolerdetaljeret", "bbDesignEleveIiEgneSkolerDetaljeret"}, shown()},
        {{"bbUdskrivEleveriEgneskolermodersmlforskelligfradansk",
          "bbDesignEleveriEgneskolermodersmlforskelligfradansk"},
         when([](auto &c) { return c.Denmark(); })},
    };
    return rules;
}

TMenuLayoutState DefaultMenuLayoutState()
{
    // Only items that differ from a new TMenuItemState are listed.
    TMenuLayoutState state;
    // Holds until a layout by kind runs: each column of KindLayoutTable sets smProver and
    // lnkProver to Always or Never.
    state["smProver"].Visible = TItemVisibility::WhileCustomising;
    state["lnkProver"].Visible = TItemVisibility::WhileCustomising;
    // The one rule for smKarakterGL answers only in Greenland, so in Denmark this value is what
    // keeps the sub-menu hidden.
    state["smKarakterGL"].Visible = TItemVisibility::Never;
    state["smKarakterGL"].Caption = QStringLiteral("Karakter (Grønland)");
    // No rule in either table names these four, so they stay hidden through both passes.
    for (const char *never : {"bbUdskrivSkemaB", "bbUdskrivSkemaC", "bbUdskrivProevekarakterlister",
                              "bbDesignProevekarakterlister"})
        state[never].Visible = TItemVisibility::Never;
    return state;
}

void SetItemVisible(TMenuLayoutState &state, const QString &item, bool shown)
{
    // operator[] adds an entry when the item has none, and an existing entry keeps its Caption and
    // Enabled. A bool cannot express WhileCustomising, so the first write replaces that value.
    state[item].Visible = shown ? TItemVisibility::Always : TItemVisibility::Never;
}

void LayoutPublicSchool(const TLayoutContext &context, TMenuLayoutState &state)
{
    layoutByKind(Kind::S, context, state);
    // Written even though it is the plain name, since a state that went through
    // LayoutAdministration still says "Forvaltning".
    state["smSkole"].Caption = QStringLiteral("Skole");
}

void LayoutAdministration(const TLayoutContext &context, TMenuLayoutState &state)
{
    layoutByKind(Kind::A, context, state);
    state["smSkole"].Caption = QStringLiteral("Forvaltning");
}

// Writes no caption, so smSkole keeps the one the state already has.
void LayoutPrivateSchool(const TLayoutContext &context, TMenuLayoutState &state)
{
    layoutByKind(Kind::P, context, state);
}

void ApplyRightsAndFeatures(const TLayoutContext &context, TMenuLayoutState &state)
{
    for (const TLayoutRule &rule : RightsAndFeaturesRules())
        applyRule(rule.Shown, rule.Items, context, state);
    if (context.Greenland)
        state["smKarakterGL"].Caption = QStringLiteral("Karakter");
    // In Greenland smFremskriv keeps its state.
    if (context.Denmark()) {
        const int month = context.Today.month();
        // All three conditions must hold. For an administration on 10 September 2024, with
        // SchoolYearOf giving 2024, Skoleaar 2024 locks the item and Skoleaar 2023 does not; on 1
        // October the month test releases it.
        const bool locked = context.Forvaltning &&
                            SchoolYearOf(context.Today) == context.Skoleaar &&
                            (month == 8 || month == 9);
        state["smFremskriv"].Enabled = !locked;
        state["smFremskriv"].Caption =
            locked ? QStringLiteral("&Fremskriv(kun aktiv i sidste skoleår)")
                   : QStringLiteral("&Fremskriv");
    }
    // Set in both countries and even when the item is hidden. Skoleaar 2013 still gives
    // "Afgangsbevis", 2014 is the first with "Prøvebevis".
    state["bbAfgangsbevisarkivering"].Caption = context.Skoleaar > 2013
                                                    ? QStringLiteral("Prøvebevisarkivering...")
                                                    : QStringLiteral("Afgangsbevisarkivering...");
}

void ApplyMenuLayout(const TLayoutContext &context, TMenuLayoutState &state)
{
    // Forvaltning is tested first, so a context with both flags set is laid out as an
    // administration.
    if (context.Forvaltning)
        LayoutAdministration(context, state);
    else if (context.Privat)
        LayoutPrivateSchool(context, state);
    else
        LayoutPublicSchool(context, state);
    // Has to come last: bbBefordring1 is shown for S by the first pass and hidden again here in
    // Greenland.
    ApplyRightsAndFeatures(context, state);
}

void ApplyUdskrivOpening(const TLayoutContext &context, TMenuLayoutState &state)
{
    const bool q = context.Privat || context.Ejerforhold == 1;
    // Replaces what the layout by kind left for this item. An administration with Ejerforhold 1
    // gets the three design items below but not this one.
    SetItemVisible(state, "bb5Septemberboern1",
                   q && IsCurrentSchoolYear(context.Today, context.Skoleaar) &&
                       !context.Forvaltning);
    for (const char *item : {"bbDesign5September", "bbDesignSkemaB", "bbDesignSkemaC"})
        SetItemVisible(state, item, q);
}

bool IsCurrentSchoolYear(const QDate &today, int skoleaar)
{
    const int m = today.month(), y = today.year();
    // A school year is named after the calendar year in which it starts, on 1 August. 31 July 2024
    // belongs to 2023 (2024 - 1), 1 August 2024 to 2024.
    return (m < 8 && y - 1 == skoleaar) || (m >= 8 && y == skoleaar);
}
