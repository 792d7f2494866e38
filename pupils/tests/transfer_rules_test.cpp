/*
 * Tests the rules behind moving a pupil between schools: which pages and notices a pair of schools
 * leads to, the wording of the messages, and the grade level a moved pupil gets. No database or
 * window is involved; each function gets plain values and its return value is compared. Several
 * tests run a table of cases and print a label from the row on failure, so a new rule usually
 * means a new row. The school kinds declared first are shared by the predicate, page and message
 * tests.
 */
#include "pupils/transfer_rules.h"

#include <gtest/gtest.h>

namespace {

// The default value stands for a school without a row. In the others the first value is true, the
// second is the ownership number and the third tells whether the school uses Zop.
const TSkoleArt ingen{};
const TSkoleArt offentligZop{true, 1, true};
const TSkoleArt andenEjerZop{true, 3, true};
const TSkoleArt privatZop{true, 5, true};
// Being private and using Zop are independent: this school counts as private although it does not
// use Zop.
const TSkoleArt privatUdenZop{true, 5, false};
const TSkoleArt udenZop{true, 1, false};

TEST(TransferRules, SchoolPredicates)
{
    const struct
    {
        const char *name;
        TSkoleArt skole;
        // Expected results in the order of the three predicates below. Ownership 1, 2 and 6 with
        // Zop count as public Zop schools, 5 is private, and 3 is neither, so "not private" must
        // not be read as "public".
        bool zop, privat, offentligZop;
    } cases[] = {
        {"missing row", ingen, false, false, false},
        {"public ownership 1", offentligZop, true, false, true},
        {"ownership 2", {true, 2, true}, true, false, true},
        {"ownership 6", {true, 6, true}, true, false, true},
        {"ownership 3", andenEjerZop, true, false, false},
        {"private", privatZop, true, true, false},
        {"public without Zop", udenZop, false, false, false},
        {"private without Zop", privatUdenZop, false, true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BrugerZop(c.skole), c.zop) << c.name;
        EXPECT_EQ(ErPrivat(c.skole), c.privat) << c.name;
        EXPECT_EQ(ErOffentligZopSkole(c.skole), c.offentligZop) << c.name;
    }
    // The order of the arguments matters: private first and public second gives true, the reverse
    // gives false. If either school lacks Zop the answer is false.
    EXPECT_TRUE(AutomatiskBesked(offentligZop, andenEjerZop));
    EXPECT_TRUE(AutomatiskBesked(privatZop, offentligZop));
    EXPECT_FALSE(AutomatiskBesked(offentligZop, privatZop));
    EXPECT_FALSE(AutomatiskBesked(udenZop, offentligZop));
    EXPECT_FALSE(AutomatiskBesked(offentligZop, udenZop));
}

TEST(TransferRules, EnrolPageTextByTheSchoolThePupilComesFrom)
{
    const struct
    {
        const char *name;
        // aktuel is the enrolling school and anden the one the pupil comes from.
        TSkoleArt aktuel, anden;
        bool ingenSkole;
        QString begins;
        bool memo;
    } cases[] = {
        {"no school", offentligZop, ingen, true, "Tryk 'Udfør' for at indskrive eleven.", false},
        {"from a public Zop school", offentligZop, andenEjerZop, false,
         "Sekretæren på den skole som eleven udmeldes fra", true},
        {"private to private", privatZop, privatZop, false, "Fra Zop Privat til Zop Privat", true},
        {"public from private", offentligZop, privatZop, false,
         "Bemærk at skolen ikke får automatisk besked.", false},
        {"from a school without Zop", offentligZop, udenZop, false,
         "Bemærk at skolen ikke får automatisk besked.", false},
    };
    for (const auto &c : cases) {
        const TBeskedSide side = IndskrivBeskedSide(c.aktuel, c.anden, c.ingenSkole);
        // Compares only the beginning, so wording further on can change unnoticed by this test.
        // The whole text is printed on failure because the case name alone would not show which
        // rule answered.
        EXPECT_TRUE(side.Tekst.startsWith(c.begins)) << c.name << ": " << side.Tekst.toStdString();
        EXPECT_EQ(side.VisMemo, c.memo) << c.name;
    }
}

TEST(TransferRules, UnenrolPageTextLaterRulesWin)
{
    const struct
    {
        const char *name;
        // Here aktuel is the school being left and anden the receiving one. With ingenSkole set,
        // anden is ignored: the first case passes a public Zop school and still expects the text
        // for no school.
        TSkoleArt aktuel, anden;
        bool ingenSkole;
        QString begins;
        bool memo;
        // The top is -1 wherever the memo is hidden. The height is -1 except from private to
        // public, where the memo is placed at 85 with height 150 instead of the usual 72.
        int top, hoejde;
    } cases[] = {
        {"no receiving school", offentligZop, offentligZop, true,
         "Du er ved at udmelde en elev uden at angive en modtagende skole.\r\nDin "
         "indberetningspligt",
         false, -1, -1},
        {"public to public", offentligZop, offentligZop, false,
         "Du kan i feltet herunder skrive en besked til sekretæren på den modtagende skole.", true,
         72, -1},
        {"to a school without Zop", offentligZop, udenZop, false,
         "Du er ved at udmelde en elev til en skole der ikke benytter Zop.", false, -1, -1},
        {"private to public", privatZop, offentligZop, false,
         "Du er ved at udmelde en elev til en offentlig skole der benytter Zop.", true, 85, 150},
        {"public to private", offentligZop, privatZop, false,
         "Du er ved at udmelde en elev til en privatskole.\r\nPrivatskolen får ikke", false, -1,
         -1},
        {"private to private", privatZop, privatZop, false,
         "Du er ved at udmelde en elev til en privatskole.\r\nSkolen får ikke", false, -1, -1},
        {"to a Zop school of ownership 3", offentligZop, andenEjerZop, false,
         "Du kan i feltet herunder skrive", true, 72, -1},
        {"to a private school without Zop", offentligZop, privatUdenZop, false,
         "Du er ved at udmelde en elev til en skole der ikke benytter Zop.", false, -1, -1},
    };
    for (const auto &c : cases) {
        // Several rules can fit one pair. A private school without Zop gets the text about missing
        // Zop, not the one about private schools, so swapping those two rules would break the last
        // case.
        const TBeskedSide side = UdmeldBeskedSide(c.aktuel, c.anden, c.ingenSkole);
        EXPECT_TRUE(side.Tekst.startsWith(c.begins)) << c.name << ": " << side.Tekst.toStdString();
        EXPECT_EQ(side.VisMemo, c.memo) << c.name;
        EXPECT_EQ(side.MemoTop, c.top) << c.name;
        EXPECT_EQ(side.MemoHoejde, c.hoejde) << c.name;
    }
}

TEST(TransferRules, MessageTextsAndWhoGetsThem)
{
    const TIndmeldtElev indmeldt{"2509164005",       "Noah",      "Berg", "4.L",
                                 QDate(2026, 12, 1), "Bøgeskolen"};
    const QString notice =
        "2509164005 \tNoah Berg, som gik i klassen 4.L, er pr. 01.12.2026 indmeldt på Bøgeskolen.";
    // An empty result means there is no notice to send. QString() also equals an empty string that
    // is not null, so these comparisons do not tell the two apart.
    EXPECT_EQ(IndskrivBesked(offentligZop, offentligZop, indmeldt), notice);
    EXPECT_EQ(IndskrivBesked(privatZop, privatZop, indmeldt), notice);
    EXPECT_EQ(IndskrivBesked(offentligZop, privatZop, indmeldt), QString());
    EXPECT_EQ(IndskrivBesked(offentligZop, andenEjerZop, indmeldt), QString());

    const TUdmeldtElev udmeldt{"1205164002", "Ida", "Lund", "Bøgeskolen", "751750", "anne"};
    EXPECT_EQ(UdmeldBesked(offentligZop, udmeldt),
              "Følgende elev er udmeldt til din skole af Bøgeskolen (751750). Du skal selv sørge "
              "for at indmelde eleven på din skole.  \r\n\r\nElevoplysninger: 1205164002\tIda "
              "Lund\r\n\r\nUdmeldelsen er foretaget af: anne, Bøgeskolen.");
    // A Zop school of another ownership gets the memo but no notice.
    EXPECT_EQ(UdmeldBesked(andenEjerZop, udmeldt), QString());
    // An empty comment adds nothing, not even the heading, so the result can be appended to a
    // notice without a check. The leading line breaks separate it from the notice.
    EXPECT_EQ(KommentarTekst(""), QString());
    EXPECT_EQ(KommentarTekst("Hej"), "\r\n\r\nSkolen har følgende kommentar i forbindelse med "
                                     "overflytningen:\r\nHej");

    // Each pupil line ends with its own line break, so lines can be joined directly. The closing
    // text starts with another one, which gives the blank line between the list and the signature.
    const QString linjer = MasseFlytElevLinje("1402114009", "Oliver", "Dahl");
    EXPECT_EQ(linjer, "1402114009 \tOliver Dahl\r\n");
    const QString slut = MasseFlytAfslutning("anne", "Forvaltningen");
    EXPECT_EQ(slut, "\r\nOverflytningen er foretaget af: anne, Forvaltningen.");
    EXPECT_EQ(MasseFlytIndmeldt("Aarhus", "Forvaltningen", QDate(2026, 12, 1), linjer, slut),
              "Følgende elev(er) er indmeldt af Aarhus - Forvaltningen pr. d. 01.12.2026 på din "
              "skole:\r\n\r\n1402114009 \tOliver Dahl\r\n\r\nOverflytningen er foretaget af: "
              "anne, Forvaltningen.");
    // The message to the school that loses the pupils also names the school they went to, hence
    // the extra argument.
    EXPECT_EQ(MasseFlytUdmeldt("Aarhus", "Forvaltningen", QDate(2026, 12, 1), "Lindeskolen", linjer,
                               slut),
              "Følgende elev(er) er udmeldt fra din skole af Aarhus - Forvaltningen pr. d. "
              "01.12.2026, og indmeldt på Lindeskolen:\r\n\r\n1402114009 \tOliver "
              "Dahl\r\n\r\nOverflytningen er foretaget af: anne, Forvaltningen.");
}

TEST(TransferRules, MassMoveStatus)
{
    const struct
    {
        // flyttet is the number moved and sendt the number attempted; the difference is reported
        // as history errors, so 2 of 3 gives "1 elever". One moved pupil has a wording of its own.
        int flyttet, sendt;
        QString expected;
    } cases[] = {
        {1, 1, "Èn elev blev flyttet til Lindeskolen."},
        {3, 3, "3 elever blev flyttet til Lindeskolen."},
        {2, 3,
         "2 elever blev flyttet til Lindeskolen.\r\n1 elever kunne ikke flyttes på grund af "
         "historik fejl."},
        {0, 2,
         "0 elever blev flyttet til Lindeskolen.\r\n2 elever kunne ikke flyttes på grund af "
         "historik fejl."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MasseFlytStatus(c.flyttet, c.sendt, "Lindeskolen"), c.expected) << c.flyttet;
}

TEST(TransferRules, GradeLevelOfAMovedPupil)
{
    // The level rises by one for each school year between the two: 4 from 2025 to 2026 gives 5.
    // From 9 over two years it would be 11, which is limited to 10. An unknown level stays
    // unknown.
    EXPECT_EQ(ForeslaaetTrin(4, 2025, 2026), 5);
    EXPECT_EQ(ForeslaaetTrin(9, 2024, 2026), 10);
    EXPECT_EQ(ForeslaaetTrin(std::nullopt, 2025, 2026), std::nullopt);

    const struct
    {
        // Only type 1 uses klassetrin. In the other rows a class level of 3 is passed over, even
        // when the personal level is missing: the result is then empty, not 3.
        std::optional<int> typeId, klassetrin, personligt, expected;
    } cases[] = {
        {1, 12, 3, 12},                      // a normal class's level, even above 10
        {2, 3, 7, 7},                        // another type: the personal level
        {2, 3, 14, 10},                      // limited to 10
        {std::nullopt, std::nullopt, -1, 0}, // and to 0
        {2, 3, std::nullopt, std::nullopt},  // none
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlyttetTrin(c.typeId, c.klassetrin, c.personligt), c.expected);
}

} // namespace
