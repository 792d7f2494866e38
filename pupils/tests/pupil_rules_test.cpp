/*
 * Pins down the pure rules behind the pupil window, without a window or a database. The tab tests
 * share one table, ElevTabs, whose page index is also the index into the list of ticks; stored
 * bits become ticks, and ticks combined with a context of Greenland, administration and economy
 * decide which tabs are visible. The remaining tests cover quick search texts, pupil totals, grid
 * sorting, tree captions and the master card. Most are tables of inputs with exact expected texts,
 * so a changed space or line ending fails them.
 */
#include "pupils/pupil_rules.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Walks the tabs in table order and returns the names of those that are both ticked and allowed by
// the context. The ticks must be indexed by page.
QStringList visibleTabs(const QList<bool> &ticked, const TElevTabContext &context)
{
    QStringList names;
    for (const TElevTab &tab : ElevTabs()) {
        if (ElevTabVisible(tab.PageIndex, ticked, context))
            names << tab.Name;
    }
    return names;
}

// With every tab ticked, whatever is still missing from visibleTabs is hidden by the context
// alone.
QList<bool> allTicked()
{
    return QList<bool>(int(ElevTabs().size()), true);
}

} // namespace

TEST(ElevTabs, TheTwentyTabsStandInPageOrderWithTheirBits)
{
    const auto &tabs = ElevTabs();
    ASSERT_EQ(tabs.size(), 20u);
    // Position and page index must agree, because the pg constants are used below to index both
    // this table and the tick lists.
    for (size_t i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(tabs[i].PageIndex, int(i));
    EXPECT_EQ(tabs[pgStamkort].Name, "tbsPersonData");
    EXPECT_EQ(tabs[pgStamkort].Bit, 0);
    EXPECT_EQ(tabs[pgAULA].Name, "tsAULA");
    EXPECT_EQ(tabs[pgAULA].Bit, 18);
    // A bit of -1 marks a tab with no place in the stored number, so its tick is not saved.
    EXPECT_EQ(tabs[pgAbonnement].Bit, -1);
    QStringList chooser;
    for (const int index : ElevTabChooserOrder())
        chooser << tabs[size_t(index)].ChooserCaption;
    // The order is a fixed one and not strictly alphabetical: Adresse stands before Abonnement. In
    // Qt captions a double ampersand shows as a single one.
    EXPECT_EQ(chooser, (QStringList{"Adresse",
                                    "Abonnement",
                                    "AULA",
                                    "Betalingskommuner",
                                    "Befordring/Mælk",
                                    "Billlede",
                                    "CPR/TPR",
                                    "Familie",
                                    "Fritvalgsfelter",
                                    "Grupper",
                                    "Historik",
                                    "Hold && Prøver",
                                    "Hændelser",
                                    "Information",
                                    "Læge",
                                    "Notat",
                                    "SFO",
                                    "Stamkort",
                                    "Telefonnumre",
                                    "Tiltag"}));
}

TEST(ElevTabs, TheStoredChoiceAndItsDefault)
{
    const struct
    {
        QString setting;
        quint32 bits;
    } cases[] = {
        {"", DefaultElevPageControl},
        {"0", DefaultElevPageControl},
        {"abc", DefaultElevPageControl},
        {"33", 33u},
        {"262143", 0x3FFFFu},
    };
    // Empty, zero and non-numeric settings all give the default, so a stored 0 does not mean that
    // no tab is ticked. A usable number is taken as it is: 33 is bits 0 and 5.
    for (const auto &c : cases)
        EXPECT_EQ(ElevPageControlBits(c.setting), c.bits) << c.setting.toStdString();

    // Without a setting every tab but "Notat" and "AULA" is ticked; ticking "Notat" stores the
    // default with bit 11 added.
    const TElevTabContext school;
    QList<bool> ticked = TabChoiceFromBits(DefaultElevPageControl, school);
    EXPECT_FALSE(ticked[pgNotat]);
    EXPECT_FALSE(ticked[pgAULA]);
    EXPECT_TRUE(ticked[pgAbonnement]);
    // The default is 262143 less 2048 for bit 11, which leaves 17 bits set. Abonnement has no bit
    // but is ticked as well, which makes 18 of the 20 tabs, and it adds nothing when the ticks are
    // turned back into bits.
    EXPECT_EQ(ticked.count(true), 18);
    EXPECT_EQ(BitsFromTabChoice(ticked), DefaultElevPageControl);
    ticked[pgNotat] = true;
    EXPECT_EQ(QString::number(BitsFromTabChoice(ticked)), "262143");
    ticked[pgAULA] = true;
    // AULA adds bit 18, and 262143 + 262144 = 524287, which is 0x7FFFF.
    EXPECT_EQ(BitsFromTabChoice(ticked), 0x7FFFFu);

    // An administration never ticks "Hold && Prøver".
    EXPECT_FALSE(TabChoiceFromBits(0x7FFFF, {false, true, false})[pgHoldProever]);
}

TEST(ElevTabs, VisibilityByCountryAdministrationAndEconomy)
{
    // The flags stand in the order Greenland, administration, economy. Economy must be on for all
    // twenty tabs to show, since Abonnement depends on it.
    const QStringList all = visibleTabs(allTicked(), {false, false, true});
    EXPECT_EQ(all.size(), 20);

    const QStringList greenland = visibleTabs(allTicked(), {true, false, true});
    for (const char *hidden : {"tbsTransport", "tbsPhoto", "tbsSFO", "tbsLaege",
                               "tbsBetalingskommuner", "tbsTiltag", "tbsAdresse", "tsAULA"})
        EXPECT_FALSE(greenland.contains(QLatin1String(hidden))) << hidden;
    // The eight tabs named above are the whole difference: 20 - 8 = 12.
    EXPECT_EQ(greenland.size(), 12);

    // Economy is off here too, and that alone hides tbsAbonnement, as the chooser rows below show.
    const QStringList administration = visibleTabs(allTicked(), {false, true, false});
    for (const char *hidden : {"tbsExaminations", "tbsGrupper", "tsAULA", "tbsAbonnement"})
        EXPECT_FALSE(administration.contains(QLatin1String(hidden))) << hidden;
    EXPECT_TRUE(administration.contains("tbsPersonData"));

    QList<bool> ticked = allTicked();
    // A tab the context allows still stays hidden when its tick is missing.
    ticked[pgCPR] = false;
    EXPECT_FALSE(visibleTabs(ticked, {}).contains("tbsCPR"));

    // The chooser offers only what may be shown.
    const struct
    {
        int page;
        TElevTabContext context;
        bool offered;
    } items[] = {
        {pgLaege, {true, false, false}, false},     {pgAdresse, {true, false, false}, false},
        {pgNotat, {true, true, false}, true},       {pgAbonnement, {false, false, false}, false},
        {pgAbonnement, {false, false, true}, true}, {pgGrupper, {false, true, false}, false},
        {pgAULA, {false, true, false}, false},      {pgAULA, {false, false, false}, true},
    };
    // The chooser looks at page and context but not at ticks, so an unticked tab can still be
    // offered.
    for (const auto &c : items)
        EXPECT_EQ(ChooserItemVisible(c.page, c.context), c.offered) << c.page;
}

TEST(QuickSearch, DescriptionParametersAndCriteria)
{
    // The description repeats the text as typed, while the criteria show what is searched for:
    // upper case, * as %, ? as _, and the CPR number without its dash. So "Ha?sen" is described
    // unchanged but searched as HA_SEN. With all boxes empty the description is empty, yet the
    // criteria still list all four fields.
    const struct
    {
        TQuickSearchInput input;
        QString description;
        QString criteria;
    } cases[] = {
        {{"", "", "", "5"},
         "Søgning: elev(er) på 5. trin",
         "Fornavn=\"\", Efternavn=\"\", Cprnr=\"\", Trin=\"5\""},
        {{"an*", "", "", ""},
         "Søgning: fornavn ligmed an*",
         "Fornavn=\"AN%\", Efternavn=\"\", Cprnr=\"\", Trin=\"\""},
        {{"", "Ha?sen", "1403-13", "7"},
         "Søgning: efternavn ligmed Ha?sen og CPR ligmed 1403-13 og elev(er) på 7. trin",
         "Fornavn=\"\", Efternavn=\"HA_SEN\", Cprnr=\"140313\", Trin=\"7\""},
        {{"", "", "", ""}, "", "Fornavn=\"\", Efternavn=\"\", Cprnr=\"\", Trin=\"\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QuickSearchDescription(c.input), c.description);
        EXPECT_EQ(QuickSearchCriteria(QuickSearchParams(c.input)), c.criteria);
    }
    // Empty boxes are passed as nulls.
    const TQuickSearchParams onlyTrin = QuickSearchParams({"", " ", "", "5"});
    EXPECT_TRUE(onlyTrin.Fornavn.isNull());
    // A box holding just a space counts as empty.
    EXPECT_TRUE(onlyTrin.Efternavn.isNull());
    EXPECT_TRUE(onlyTrin.Cprnr.isNull());
    EXPECT_EQ(onlyTrin.Klassetrin, QVariant(5));
    // Once the dash is removed nothing is left, so this is an empty box too.
    EXPECT_TRUE(QuickSearchParams({"", "", "-", ""}).Cprnr.isNull());

    // Valid input is empty or a grade from 0 to 11 in its plain form; "01" is refused although it
    // would parse as 1.
    for (const char *ok : {"", "0", "9", "10", "11"})
        EXPECT_TRUE(IsValidSearchKlassetrin(QLatin1String(ok))) << ok;
    for (const char *bad : {"12", "-1", "a", "01"})
        EXPECT_FALSE(IsValidSearchKlassetrin(QLatin1String(bad))) << bad;
}

TEST(PupilTotals, GirlsAndBoysNeedNotAddUpAndSiblingBitsCountTwice)
{
    TPupilTotals totals;
    // The null and the 3 count in Samlet but in neither gender, so 5 pupils give 1 girl and 2
    // boys.
    for (const QVariant &kon : {QVariant(1), QVariant(2), QVariant(2), QVariant(), QVariant(3)})
        totals.Add(kon);
    EXPECT_EQ(totals.Samlet, 5);
    EXPECT_EQ(totals.Piger, 1);
    EXPECT_EQ(totals.Drenge, 2);

    TYoungestOldest counts;
    // Bit 0 of the status adds the number to Yngste and bit 1 adds it to Aeldste. Status 3 adds to
    // both, so 3 + 5 = 8 and 2 + 5 = 7, and status 0 adds to neither.
    const std::pair<int, int> rows[] = {{4, 0}, {3, 1}, {2, 2}, {5, 3}};
    for (const auto &[antal, status] : rows)
        counts.Add(antal, status);
    EXPECT_EQ(counts.Yngste, 8);
    EXPECT_EQ(counts.Aeldste, 7);
}

TEST(PupilGrid, SortColumnAndPrintOrder)
{
    // Some columns sort by another field, such as CPRNR by FOEDSELSDATO. A field without a column
    // gives -1 but still sorts by its own name, and an empty one falls back to FORNAVN.
    const struct
    {
        QString field;
        int kolonne;
        QString order;
    } cases[] = {
        {"FORNAVN", 0, "FORNAVN"},
        {"EFTERNAVN", 1, "EFTERNAVN"},
        {"CPRNR", 2, "FOEDSELSDATO"},
        {"KLASSETRIN", 3, "KLASSETRIN"},
        {"SKOLEDISTRIKT", 4, "SKOLEKOD"},
        {"FOEDEDATO", -1, "FOEDEDATO"},
        {"", -1, "FORNAVN"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ElevSortKolonneOf(c.field), c.kolonne) << c.field.toStdString();
        EXPECT_EQ(GridSortOrderOf(c.field), c.order) << c.field.toStdString();
    }
}

TEST(PupilTree, HintsCaptionsAndPersonLists)
{
    // The day and month are fixed in the hint and the year comes from the last argument. A
    // category without a hint gives an empty text.
    EXPECT_EQ(CategoryHint(12, "Aarhus", 2026), "Elever bosat uden for Aarhus pr. 05-09-2026");
    EXPECT_EQ(CategoryHint(16, "Aarhus", 2026), "Elever med betalingskommune sat til Aarhus");
    EXPECT_EQ(CategoryHint(10, "Aarhus", 2026),
              "Elever som ikke bor med deres biologiske forældre");
    EXPECT_EQ(CategoryHint(5, "Aarhus", 2026), "");

    EXPECT_EQ(ClassCaptionText("7.B", "Bo Juhl, Camilla Krogh"),
              "Klasse: 7.B    lærer(e): Bo Juhl, Camilla Krogh");
    EXPECT_TRUE(ShowsClassCaption(5, false));
    EXPECT_TRUE(ShowsClassCaption(7, false));
    // The second argument suppresses the caption even at a level that would otherwise show it.
    EXPECT_FALSE(ShowsClassCaption(5, true));
    EXPECT_FALSE(ShowsClassCaption(3, false));

    // Ids are trimmed and joined into one text. An entry that is not a plain number throws, so no
    // partial list is returned.
    EXPECT_EQ(PersonListText({"12", " 7", "3"}), "12,7,3");
    EXPECT_THROW(PersonListText({"12", "7 OR 1=1"}), std::invalid_argument);
}

TEST(MasterCard, ProtectionStatusAndMessages)
{
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 0));
    // A date before now hides the address and a later one does not. The last argument lifts the
    // hiding, and a null date hides nothing.
    EXPECT_TRUE(AddressHidden(QDate(2026, 12, 16), now, false));
    EXPECT_FALSE(AddressHidden(QDate(2026, 12, 18), now, false));
    EXPECT_FALSE(AddressHidden(QDate(2026, 12, 16), now, true));
    EXPECT_FALSE(AddressHidden(QVariant(), now, false));

    // In these rows the third flag reverses the first for the status, while names and address
    // follow the first alone. The CPR number is editable just in the row where the first flag is
    // off and the third is on.
    const struct
    {
        TStamkortFlags flags;
        bool active;
        bool namesReadOnly;
        bool cprReadOnly;
    } cases[] = {
        {{true, false, false}, true, true, true},
        {{false, true, false}, false, false, true},
        {{false, true, true}, true, false, false},
        {{true, false, true}, false, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CprStatusActive(c.flags), c.active);
        EXPECT_EQ(NamesAndAddressReadOnly(c.flags), c.namesReadOnly);
        EXPECT_EQ(CprReadOnly(c.flags), c.cprReadOnly);
    }

    EXPECT_EQ(StamkortErrorMessage("Fejl i email", "Fejl i telefon"),
              "Fejl i email\r\nFejl i telefon");
    // A blank message counts as none, so no stray line break is left in front of the other.
    EXPECT_EQ(StamkortErrorMessage(" ", "Fejl i telefon"), "Fejl i telefon");
    EXPECT_EQ(StamkortErrorMessage("Fejl i email", ""), "Fejl i email");

    EXPECT_EQ(TprUpdatePath(280, "140313-4020"), "/REST/280/TprUpdate/?cprnr=140313-4020");
    // The number is percent-encoded, so an & or = inside it stays part of the one query value.
    EXPECT_EQ(TprUpdatePath(280, "1&x=2"), "/REST/280/TprUpdate/?cprnr=1%26x%3D2");
}
