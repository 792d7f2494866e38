/*
 * Checks the grade rules as plain functions, with no window and no database. Tables of cases pin
 * how one bit stands for a grid column, its caption and the form text of a stored row, and how the
 * bits of the rows decide which columns show. Further tests cover how typed grades are accepted,
 * how edited rows become an ordered list of records to store, and how pupil lists, stepping
 * buttons and the CPR text of an exam are worked out.
 */
#include "grades/gl_elevkarakter_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(GLKarakterformer, BitsColumnsCaptionsAndStoredTexts)
{
    const struct
    {
        int bit;
        const char *felt;
        const char *caption;
        const char *karakterform;
        // Empty for the testimonial forms, which hold text and so have no column for a value id.
        const char *vaerdiFelt;
    } cases[] = {
        {2, "1STP", "SP1", "1 st.punkt", "1STP_VID"},
        {4, "2STP", "SP2", "2 st.punkt", "2STP_VID"},
        {8, "3STP", "SPS", "3 st.punkt", "3STP_VID"},
        {16, "AARS", "Årskarakter", "årskarakter", "AARS_VID"},
        {32, "PRV", "Prøvekarakter", "prøve karakter", "PRV_VID"},
        {64, "1VIDNESBYRD", "1.", "1 vidnesbyrd", ""},
        {128, "2VIDNESBYRD", "2.", "2 vidnesbyrd", ""},
        {256, "3VIDNESBYRD", "S", "3 vidnesbyrd", ""},
    };
    ASSERT_EQ(GLKarakterformer().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const GLKarakterform *k = GLKarakterformAfBit(c.bit);
        ASSERT_NE(k, nullptr) << c.bit;
        // Compares addresses, so the lookup must return the list's own entry and not a copy of it.
        EXPECT_EQ(&GLKarakterformer().at(int(i)), k) << "grid column order";
        EXPECT_EQ(k->felt, QString::fromUtf8(c.felt));
        EXPECT_EQ(k->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(k->karakterform, QString::fromUtf8(c.karakterform));
        EXPECT_EQ(k->vaerdiFelt(), QString::fromUtf8(c.vaerdiFelt));
        EXPECT_EQ(GLKarakterformAfTekst(k->karakterform), k);
        // The lookup by field ignores case: "1stp" finds the entry of "1STP".
        EXPECT_EQ(GLKarakterformAfFelt(k->felt.toLower()), k);
    }
    EXPECT_EQ(GLKarakterformAfBit(1), nullptr) << "bit 1 carries nothing";
    EXPECT_EQ(GLKarakterformAfTekst("1 kommentar"), nullptr) << "level 1 only";
}

TEST(GLKolonneSynlighed, BandsAndColumnsFollowTheOrOfTheRows)
{
    const struct
    {
        // One vector per row; a null one adds no bits. In the last case 288 = 256 + 32 and 478 =
        // 256 + 128 + 64 + 16 + 8 + 4 + 2, so together they show all eight columns although
        // neither row does so alone.
        QList<QVariant> vectors;
        bool karakterer, vidnesbyrd;
        QList<int> kolonner;
    } cases[] = {
        {{}, false, false, {}},
        {{0, 0}, false, false, {}},
        {{QVariant(), 0}, false, false, {}},
        {{1}, false, false, {}},
        {{2}, true, false, {2}},
        {{32, 64}, true, true, {32, 64}},
        {{256}, false, true, {256}},
        {{462, QVariant()}, true, true, {2, 4, 8, 64, 128, 256}},
        {{288, 478}, true, true, {2, 4, 8, 16, 32, 64, 128, 256}},
    };
    for (const auto &c : cases) {
        const GLSynlighed s = GLKolonneSynlighed(c.vectors);
        EXPECT_EQ(s.karakterer, c.karakterer);
        EXPECT_EQ(s.vidnesbyrd, c.vidnesbyrd);
        EXPECT_EQ(s.kolonner, c.kolonner);
    }
}

TEST(GLFagTekst, MinusOneGivesTheSubjectAlone)
{
    EXPECT_EQ(GLFagTekst("Dansk som fremmedsprog", "-1"), "Dansk som fremmedsprog");
    EXPECT_EQ(GLFagTekst("Grønlandsk", "Skriftlig"), "Grønlandsk - Skriftlig");
    EXPECT_EQ(GLFagTekst("Matematik", ""), "Matematik - ");
    // Only the exact text "-1" drops the suffix; with a blank in front it is ordinary text.
    EXPECT_EQ(GLFagTekst("Matematik", " -1"), "Matematik -  -1");
}

TEST(GLValiderKarakter, OnlyEntriesOfTheListOrAnEmptyText)
{
    // Blanks around an entry are trimmed, then the whole text must match with its case: "0" does
    // not find "00" and "u" does not find "U". A blank entry is accepted without an id, which is
    // how a grade is cleared.
    const QList<GLVaerdi> liste = {{63000, "00"}, {63004, "7"}, {63009, "U"}};
    const struct
    {
        QString tekst;
        bool godkendt;
        QVariant id;
        QString gemt;
    } cases[] = {
        {"7", true, 63004, "7"}, {" 7 ", true, 63004, "7"}, {"00", true, 63000, "00"},
        {"0", false, {}, ""},    {"u", false, {}, ""},      {"12", false, {}, ""},
        {"", true, {}, ""},      {"   ", true, {}, ""},
    };
    for (const auto &c : cases) {
        const GLKarakterValg v = GLValiderKarakter(c.tekst, liste);
        EXPECT_EQ(v.godkendt, c.godkendt) << c.tekst.toStdString();
        EXPECT_EQ(v.vaerdiId, c.id) << c.tekst.toStdString();
        EXPECT_EQ(v.tekst, c.gemt) << c.tekst.toStdString();
    }
    EXPECT_FALSE(GLValiderKarakter("7", {}).godkendt) << "a column without a list takes no value";
    EXPECT_TRUE(GLValiderKarakter("", {}).godkendt);
}

TEST(GLTrin1Lagringer, AllSixTextsInTheirOrderBlankOnesAsNull)
{
    // The input is incomplete and out of order. The result still has one record for each of the
    // six forms, keeps the blanks around a real text and drops a text of blanks only.
    const QList<GLKarakterLagring> stored =
        GLTrin1Lagringer(63000, {{"1 vidnesbyrd", "Glad for skolen"},
                                 {"3 kommentar", "  "},
                                 {"2 vidnesbyrd", " med blanktegn "}});
    const QList<GLKarakterLagring> expected = {
        {63000, 1, {}, "1 vidnesbyrd", "Glad for skolen"},
        {63000, 1, {}, "2 vidnesbyrd", " med blanktegn "},
        {63000, 1, {}, "3 vidnesbyrd", {}},
        {63000, 1, {}, "1 kommentar", {}},
        {63000, 1, {}, "2 kommentar", {}},
        {63000, 1, {}, "3 kommentar", {}},
    };
    EXPECT_EQ(stored, expected);
}

TEST(GLTrinLagringer, ChangedKindsOfEachRowInTheStoreOrder)
{
    // Testimonials come before grades, so the numeric order of the bits is not the store order.
    EXPECT_EQ(GLGemmeRaekkefoelge(), (QList<int>{64, 128, 256, 2, 4, 8, 16, 32}));

    GLDisciplinRaekke alle;
    alle.disciplinId = 63001;
    alle.modifiedVector = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256;
    // The "7" under bit 2 must not reach its record: a grade is stored by value id, a testimonial
    // by text.
    alle.tekst = {{64, "Første"}, {128, " "}, {256, "Slut"}, {2, "7"}};
    alle.vaerdiId = {{2, 63004}, {4, QVariant()}, {8, 63006}, {16, 63007}, {32, 63008}};
    GLDisciplinRaekke uaendret;
    uaendret.disciplinId = 63002;
    // No bit is marked in this row, so it gives no record in spite of its grade.
    uaendret.tekst = {{2, "10"}};
    uaendret.vaerdiId = {{2, 63006}};
    GLDisciplinRaekke ryddet;
    ryddet.disciplinId = 63003;
    // A marked bit with neither id nor text still gives a record, so that clearing a grade reaches
    // the database.
    ryddet.modifiedVector = 16;

    const QList<GLKarakterLagring> expected = {
        {63001, 10, {}, "1 vidnesbyrd", "Første"}, {63001, 10, {}, "2 vidnesbyrd", {}},
        {63001, 10, {}, "3 vidnesbyrd", "Slut"},   {63001, 10, 63004, "1 st.punkt", {}},
        {63001, 10, {}, "2 st.punkt", {}},         {63001, 10, 63006, "3 st.punkt", {}},
        {63001, 10, 63007, "årskarakter", {}},     {63001, 10, 63008, "prøve karakter", {}},
        {63003, 10, {}, "årskarakter", {}},
    };
    EXPECT_EQ(GLTrinLagringer(10, {alle, uaendret, ryddet}), expected);
}

TEST(GLElevListe, IdsBetweenCommasOrLineBreaksAndWhatIsNoNumber)
{
    // Empty pieces between separators are dropped and blanks trimmed, so "\r\n" does not yield an
    // extra entry.
    EXPECT_EQ(GLElevListeAfTekst("63000,63001\r\n63002\n 63003 ,,"),
              (QStringList{"63000", "63001", "63002", "63003"}));
    EXPECT_TRUE(GLElevListeAfTekst(" \r\n , ").isEmpty());
    EXPECT_EQ(GLElevId("63002"), 63002);
    EXPECT_EQ(GLElevId(" 7 "), 7);
    // Text that is not wholly a number gives 0, the same as an empty one.
    EXPECT_EQ(GLElevId("abc"), 0);
    EXPECT_EQ(GLElevId("12x"), 0);
    EXPECT_EQ(GLElevId(""), 0);
}

TEST(GLNavigationTilstand, ButtonsByListAndPosition)
{
    // In the last case index -1 lies before the first entry: stepping forward leads into the list,
    // stepping back is not possible.
    const struct
    {
        bool liste;
        int index, antal;
        bool forrige, naeste;
    } cases[] = {
        {false, -1, 0, false, false}, {true, 0, 1, false, false}, {true, 0, 3, false, true},
        {true, 1, 3, true, true},     {true, 2, 3, true, false},  {true, -1, 3, false, true},
    };
    for (const auto &c : cases) {
        const GLNavigation n = GLNavigationTilstand(c.liste, c.index, c.antal);
        EXPECT_EQ(n.forrige, c.forrige) << c.index << "/" << c.antal;
        EXPECT_EQ(n.naeste, c.naeste) << c.index << "/" << c.antal;
    }
}

TEST(GLProeveCpr, MarkedWithoutAMainClass)
{
    EXPECT_EQ(GLProeveCpr("0203114028", 10), "0203114028");
    // Without a class level the marker goes in front of the number, which stays readable.
    EXPECT_EQ(GLProeveCpr("0203114028", QVariant()), "!Ingen stamklasse 0203114028");
}

} // namespace
