/*
 * Table-driven checks of the free functions that settle how a person is related to a pupil, how
 * large a payer's share may be and what happens when a pupil gets a new parent. They take plain
 * values and need no database, so a table row is the full input of its case. Messages are compared
 * as whole strings, so a change of wording in the rules breaks these tests too.
 */
#include "pupils/relation_rules.h"

#include <gtest/gtest.h>

TEST(CalcRel, RegisterParentsBySexAndTypeAndSiblingsBySex)
{
    // sletVektor is decisive: 1 needs relType and kon to agree, 2 and 3 give "S" or "B" from kon
    // alone, and 0 gives no code and is the one value that is removable. So {1, "Mor", 2} gives
    // "", while a father of unknown sex, {1, "far", 0}, still gives "F".
    const struct
    {
        int sletVektor;
        QString relType;
        int kon;
        QString expected;
        bool removable;
    } cases[] = {
        {1, "Mor", 1, "M", false},      {1, " mor ", 1, "M", false}, // the first four characters,
                                                                     // trimmed
        {1, "Moder", 1, "", false},     {1, "Mor", 2, "", false},    {1, "Far", 2, "F", false},
        {1, "far", 0, "F", false},      {1, "Far", 1, "", false},    {2, "Søskende", 1, "S", false},
        {2, "Søskende", 2, "B", false}, {3, "Mor", 1, "S", false}, // the sibling rule wins
        {3, "Far", 2, "B", false},      {0, "Mor", 1, "", true},     {0, "Værge", 1, "", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CalcRel(c.sletVektor, c.relType, c.kon), c.expected)
            << c.sletVektor << " " << c.relType.toStdString() << " " << c.kon;
        EXPECT_EQ(RelationRemovable(c.sletVektor), c.removable) << c.sletVektor;
    }
    EXPECT_TRUE(RelationIsPupil("S"));
    EXPECT_TRUE(RelationIsPupil("B"));
    EXPECT_FALSE(RelationIsPupil("M"));
    EXPECT_FALSE(RelationIsPupil(""));
}

TEST(MaxBetalingsProcent, TheOtherPayersLeaveTheRestOrNothing)
{
    // The result is the whole percent left of 100, cut and not rounded: 33.3333 leaves 66.6667,
    // which gives 66. When less than one whole percent is left, as with 99.5, the answer is
    // nullopt and not 0.
    const struct
    {
        double others;
        std::optional<int> max;
    } cases[] = {
        {0, 100},
        {30, 70},
        {60, 40},
        {99.5, std::nullopt},
        {100, std::nullopt},
        {110, std::nullopt},
        {33.3333, 66},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaxBetalingsProcent(c.others), c.max) << c.others;
}

TEST(BetalingsProcentFejl, ATickedPayerNeedsAPercentageAboveNought)
{
    // An empty result means the text is accepted. Text that is no number gets the same message as
    // 0 or a negative percentage.
    const QString fejl = "Ved betaler markering skal betalingsprocent udfyldes!";
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {{"", fejl}, {"0", fejl}, {"-5", fejl}, {"abc", fejl}, {"1", ""}, {"70", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(BetalingsProcentFejl(c.text), c.expected) << c.text.toStdString();
}

TEST(MayPrint, AtMostTwoRelationsOnThePrintouts)
{
    // The argument is the number already on the printouts: 1 leaves room for a second, 2 refuses a
    // third.
    EXPECT_TRUE(MayPrint(0));
    EXPECT_TRUE(MayPrint(1));
    EXPECT_FALSE(MayPrint(2));
    EXPECT_FALSE(MayPrint(3));
}

TEST(DecideParentReplacement, NoneOneWithACprNumberOneWithoutBySex)
{
    const QString moderSpoergsmaal =
        "Der findes allerede en mor for det valgte barn.\rHvis du vælger at fortætte vil moren "
        "for barnet blive udskiftet. Eventuelle betalerforhold og aktive abonnementer vil blive "
        "flyttet til den nye mor.\r\rVil du fortsætte?";
    const QString faderSpoergsmaal =
        "Der findes allerede en far for det valgte barn.\rHvis du vælger at fortætte vil faren "
        "for barnet blive udskiftet. Eventuelle betalerforhold og aktive abonnementer vil blive "
        "flyttet til den nye far.\r\rVil du fortsætte?";
    // ids, cprs and kons run in parallel, one entry per existing parent. Only a parent of the sex
    // kon counts: with kon 0, parent 7 of sex 1 is passed over and OldParentId stays 0. A cpr of
    // blanks counts as none, so parent 8 leads to a question and not to a refusal.
    const struct
    {
        int kon;
        QList<int> ids;
        QStringList cprs;
        QList<int> kons;
        TParentReplacement::Kind kind;
        int oldParent;
        QString caption;
        QString text;
    } cases[] = {
        {1, {}, {}, {}, TParentReplacement::Insert, 0, "", ""},
        {2, {}, {}, {}, TParentReplacement::Insert, 0, "", ""},
        {0, {7}, {""}, {1}, TParentReplacement::Insert, 0, "", ""},
        {1,
         {7},
         {"1503861018"},
         {1},
         TParentReplacement::RefuseCpr,
         7,
         "",
         "Mindst et af de valgte børn har en forældre med et cpr-nummer, derfor blev de valgte "
         "børn ikke tilføjet."},
        {1, {7}, {""}, {1}, TParentReplacement::Ask, 7, "En mor findes allerede", moderSpoergsmaal},
        {2,
         {8},
         {"  "},
         {2},
         TParentReplacement::Ask,
         8,
         "En far findes allerede",
         faderSpoergsmaal},
    };
    for (const auto &c : cases) {
        const TParentReplacement d = DecideParentReplacement(c.kon, c.ids, c.cprs, c.kons);
        EXPECT_EQ(d.kind, c.kind) << c.kon << " " << c.ids.size();
        EXPECT_EQ(d.OldParentId, c.oldParent);
        EXPECT_EQ(d.Caption, c.caption);
        EXPECT_EQ(d.Text, c.text);
    }
}
