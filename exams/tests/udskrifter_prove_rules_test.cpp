/*
 * Table-driven checks of the exam printouts' rules, which need no database or window. The free
 * functions turn country and exam kind, recipients, grid order and page counts into the texts that
 * the printouts, queries and fields use. TTekstopgivelse is one line with its own change mark, and
 * TTekstopgivelseListe holds the lines of an exam, their order and total. The list reports unsaved
 * changes from the marks of its lines together with the approval flag, and that answer decides
 * whether closing has to ask.
 */
#include "exams/tekstopgivelser.h"
#include "exams/udskrifter_prove_rules.h"

#include <gtest/gtest.h>

using namespace udskrifterprove;

namespace {

TEST(ExamKindTexts, ByCountryAndKind)
{
    // Kinds 1 and 2 have names in both countries, and any other kind tried gives empty texts. The
    // sheets and the labels word the same exam differently, for example "10.-prøve" against
    // "10.prøve", so the two functions cannot replace each other.
    const struct
    {
        bool greenland;
        int proveart;
        const char *kind, *tag, *sheets, *labels;
    } cases[] = {
        {true, 1, "FSA", "[FSA]", "Folkeskolens Afgangsprøve", "Folkeskolens afgangsprøve"},
        {true, 2, "FSUA", "[FSUA]", "Folkeskolens Udvidede Afgangsprøve",
         "Folkeskolens 10. afgangsprøve"},
        {false, 1, "FP9", "[FP9]", "Folkeskolens prøve", "Folkeskolens prøve"},
        {false, 2, "FP10", "[FP10]", "Folkeskolens 10.-prøve", "Folkeskolens 10.prøve"},
        {false, 0, "", "", "", ""},
        {true, 3, "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.greenland << " " << c.proveart);
        EXPECT_EQ(Proveart(c.greenland, c.proveart), QString::fromUtf8(c.kind));
        EXPECT_EQ(ProveartTag(c.greenland, c.proveart), QString::fromUtf8(c.tag));
        EXPECT_EQ(ProvebeskrivelseTekstopgivelse(c.greenland, c.proveart),
                  QString::fromUtf8(c.sheets));
        EXPECT_EQ(ProvebeskrivelseEtiket(c.greenland, c.proveart), QString::fromUtf8(c.labels));
    }
}

TEST(Fordelingsliste, EachRecipientInTheChosenOrder)
{
    // The order is teachers, censors, pupils and school name, as the expected lines show.
    const TFordelingsPersoner personer{
        {"Anne Holm", "Bo Juhl"}, {"Karen Lind"}, {"Ida Andersen", "Ole Berg"}, "Demoskolen"};
    // A recipient group becomes one line per person, in the order chosen. Pupils get the mark
    // {ELEV} in place of a role, UVM depends on the country, and the text after "Andre:" is taken
    // over unchanged, even when empty.
    const struct
    {
        QStringList modtagere;
        bool greenland;
        QStringList linjer;
    } cases[] = {
        {{"Lærer"}, false, {"lærer: Anne Holm", "lærer: Bo Juhl"}},
        {{"Censor", "Skole"}, false, {"censor: Karen Lind", "skole: Demoskolen"}},
        {{"Skole", "Elever"}, false, {"skole: Demoskolen", "{ELEV}Ida Andersen", "{ELEV}Ole Berg"}},
        {{"UVM"}, false, {"Undervisningsministeriet"}},
        {{"UVM"}, true, {"Iserasuaat"}},
        {{"Andre:Forældrerådet"}, false, {"Forældrerådet"}},
        {{"andre:<b>Fru Hansen</b>"}, false, {"<b>Fru Hansen</b>"}},
        {{"ANDRE:"}, false, {""}},
        // The fixed recipients are compared exactly.
        {{"lærer", "Skole ", "elever", "Ministeriet"}, false, {}},
        {{}, false, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fordelingsliste(c.modtagere, personer, c.greenland), c.linjer)
            << c.modtagere.join('|').toStdString();

    EXPECT_TRUE(Fordelingsliste({"Lærer", "Censor", "Elever"}, {{}, {}, {}, "X"}, false).isEmpty())
        << "an exam without persons gives no copy";
}

TEST(Fordelingsliste, TheAttentionOfACopy)
{
    // Everything up to and including {ELEV} is cut, wherever the mark stands, so "Fru
    // {ELEV}Hansen" gives "Hansen". A line without the mark is used whole.
    const struct
    {
        const char *linje, *attention;
    } cases[] = {
        {"{ELEV}Ida Andersen", "Ida Andersen"},
        {"skole: Demoskolen", "skole: Demoskolen"},
        {"Fru {ELEV}Hansen", "Hansen"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Attention(QString::fromUtf8(c.linje)), QString::fromUtf8(c.attention)) << c.linje;
}

TEST(GridSortOrderItems, ThePairsOfTheExamGridBecomeOrderByItems)
{
    // The input is column:direction pairs split by ";", with 0 for asc and 1 for desc. FAG and
    // cProveType stand for two columns, and both get the direction. Only a blank order falls back
    // to the date: "DATO:2;FAG:asc;KLASSETRIN:" loses all its pairs and gives an empty string,
    // which the caller has to expect. Known names are matched exactly, so "fag" passes through as
    // it is.
    const struct
    {
        const char *order, *items;
    } cases[] = {
        {"", "P.DATO asc"},
        {"  ", "P.DATO asc"},
        {"DATO:0", "P.DATO asc"},
        {"FAG:1", "F.KORT_BETEGNELSE desc, P.BETEGNELSE desc"},
        {"cProveType:0;DATO:1", "PB.BETEGNELSE asc, P.BETEGNELSE asc, P.DATO desc"},
        {"KLASSETRIN:1", "PB.KLASSETRIN desc"},
        {"ANTAL_ELEVER:0", "1 asc"},
        {"cIndberetningsType:1", "P.TEKSTOPG_INDBERETNINGSTYPE desc"},
        {"TEKSTOPG_GODKENDT:0", "P.TEKSTOPG_GODKENDT asc"},
        {"CensorAngivet:1", "CensorAngivet desc"},
        {"PROVETERMIN:0;LAERERNAVN:1", "PROVETERMIN asc, LAERERNAVN desc"},
        // Another column of other characters, or another direction, drops the pair.
        {"DATO:0;P.ID:1", "P.DATO asc"},
        {"1=1 --:0;FAG:0", "F.KORT_BETEGNELSE asc, P.BETEGNELSE asc"},
        {"DATO:2;FAG:asc;KLASSETRIN:", ""},
        {"DATO;:1;DATO:0:1", ""},
        {"fag:1", "fag desc"},
        {"DATO:0;;", "P.DATO asc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridSortOrderItems(QString::fromUtf8(c.order)), QString::fromUtf8(c.items))
            << c.order;
}

TEST(Normalsider, ShownAsTheFieldFormatAndReadWithEitherSeparator)
{
    // At most two decimals, without trailing zeros, and a comma unless another separator is given.
    // Zero is shown as an empty field, which reads back as 0 below.
    const struct
    {
        double pages;
        const char *shown;
    } shown[] = {{0, ""}, {12.5, "12,5"}, {10, "10"}, {25.25, "25,25"}, {3.333, "3,33"}};
    for (const auto &c : shown)
        EXPECT_EQ(FormatNormalsider(c.pages), QString::fromUtf8(c.shown)) << c.pages;
    EXPECT_EQ(FormatNormalsider(12.5, u'.'), "12.5");

    // No value means that the text is not a page count, which is different from 0 for an empty
    // field. Signs, exponents, a second separator and "nan" are refused, although a general number
    // parser would accept some of them.
    const struct
    {
        const char *text;
        std::optional<double> pages;
    } read[] = {
        {"12,5", 12.5},         {"12.5", 12.5},
        {" 7 ", 7.0},           {"", 0.0},
        {"tolv", std::nullopt}, {"1,2,3", std::nullopt},
        {"-3", std::nullopt},   {"1e9", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto &c : read)
        EXPECT_EQ(ParseNormalsider(QString::fromUtf8(c.text)), c.pages) << c.text;
}

TEST(TTekstopgivelse, ASetterMarksTheLineOnlyWhenTheValueChanges)
{
    TTekstopgivelse line(nullptr);
    EXPECT_EQ(line.LinieType(), 8) << "a new line is a text requirement";
    EXPECT_FALSE(line.Dirty());
    // These are the values a new line already has, including the empty text, so setting them must
    // leave the mark alone.
    line.SetLinieType(8);
    line.SetTekst("");
    line.SetNormalSider(0);
    EXPECT_FALSE(line.Dirty()) << "no value changed";

    const struct
    {
        const char *what;
        std::function<void(TTekstopgivelse &)> set;
    } setters[] = {
        {"Id", [](TTekstopgivelse &l) { l.SetId(4); }},
        {"ProveId", [](TTekstopgivelse &l) { l.SetProveId(2001); }},
        {"LinieType", [](TTekstopgivelse &l) { l.SetLinieType(4); }},
        {"NormalSider", [](TTekstopgivelse &l) { l.SetNormalSider(2.5); }},
        {"Tekst", [](TTekstopgivelse &l) { l.SetTekst("Digte"); }},
        {"SortOrder", [](TTekstopgivelse &l) { l.SetSortOrder(3); }},
    };
    // Each setter runs twice on a fresh line: the first call changes the value and marks it, the
    // second sets the same value after ClearDirty and must not mark it again.
    for (const auto &s : setters) {
        TTekstopgivelse l(nullptr);
        s.set(l);
        EXPECT_TRUE(l.Dirty()) << s.what;
        l.ClearDirty();
        s.set(l);
        EXPECT_FALSE(l.Dirty()) << s.what << " again";
    }
}

TEST(TTekstopgivelse, OnlyATextRequirementHasPages)
{
    for (const quint8 type : {2, 4}) {
        TTekstopgivelse line(nullptr);
        // Pages are set while the line still has type 8, so the change of type is what removes
        // them.
        line.SetNormalSider(12.5);
        line.ClearDirty();
        line.SetLinieType(type);
        EXPECT_EQ(line.NormalSider(), 0) << type;
        EXPECT_TRUE(line.Dirty());
        // A count set on a heading or a topic description is not relied on; the next SetLinieType
        // clears it even when the type stays the same.
        line.SetNormalSider(4);
        line.SetLinieType(type);
        EXPECT_EQ(line.NormalSider(), 0) << "setting the same type again also drops pages";
    }
    TTekstopgivelse line(nullptr);
    line.SetLinieType(2);
    // Back at type 8 the line takes pages again, so passing through another type leaves no lasting
    // block.
    line.SetLinieType(8);
    line.SetNormalSider(3);
    EXPECT_EQ(line.NormalSider(), 3);
}

TEST(TTekstopgivelseListe, MovesAreNoChangeAndTheTotalFollowsTheShownLines)
{
    TTekstopgivelseListe liste(nullptr, 2001);
    for (const double pages : {10.0, 2.5, 0.0}) {
        TTekstopgivelse &l = liste.Add(8);
        l.SetNormalSider(pages);
        l.SetTekst(QString::number(pages));
        // Cleared so that the list starts out as if it had just been loaded, without changes.
        l.ClearDirty();
    }
    EXPECT_FALSE(liste.HasChanges());
    EXPECT_DOUBLE_EQ(liste.Total(), 12.5);

    EXPECT_FALSE(liste.MoveUp(0)) << "not past the first";
    EXPECT_FALSE(liste.MoveDown(2)) << "not past the last";
    // The pages run 10, 2.5, 0. Moving index 0 down gives 2.5, 10, 0, and moving index 2 up gives
    // 2.5, 0, 10.
    EXPECT_TRUE(liste.MoveDown(0));
    EXPECT_TRUE(liste.MoveUp(2));
    EXPECT_EQ(liste.Line(0).Tekst(), "2.5");
    EXPECT_EQ(liste.Line(1).Tekst(), "0");
    EXPECT_EQ(liste.Line(2).Tekst(), "10");
    EXPECT_FALSE(liste.HasChanges()) << "moving is no change";

    // A new line of 10 pages removed again: the total drops by 10 and nothing waits.
    TTekstopgivelse &ny = liste.Add(8);
    ny.SetNormalSider(10);
    EXPECT_DOUBLE_EQ(liste.Total(), 22.5);
    EXPECT_TRUE(liste.HasChanges());
    // IndexOf finds the line by its address, so the reference from Add must still point at the
    // line in the list.
    liste.Remove(liste.IndexOf(&ny));
    EXPECT_DOUBLE_EQ(liste.Total(), 12.5);
    EXPECT_FALSE(liste.HasChanges()) << "an unsaved line is dropped";

    // A stored, unedited line removed is no change by itself; its deletion waits for a save.
    liste.Line(0).SetId(77);
    liste.Line(0).ClearDirty();
    liste.Remove(0);
    EXPECT_EQ(liste.Count(), 2);
    // The removed line held 2.5 pages, which leaves 0 + 10.
    EXPECT_DOUBLE_EQ(liste.Total(), 10);
    EXPECT_FALSE(liste.HasChanges());
    // The approval is no part of a line, so its own flag has to count as a change even when no
    // line is marked.
    liste.GodkendtAendret = true;
    EXPECT_TRUE(liste.HasChanges());
}

} // namespace
