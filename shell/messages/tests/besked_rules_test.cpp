/*
 * Checks the message rules that need neither database nor window: sender codes, reply subjects,
 * content limits, the wording of questions and the choice of broadcast recipients. Most tests run
 * a table of inputs and expected results through one function, with values placed on both sides of
 * each limit. A failing row names itself through the text streamed after the expectation, where
 * there is one.
 */
#include "shell/messages/besked_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(BeskedRules, SupportSendersByCountryCannotBeAnswered)
{
    EXPECT_EQ(SupportSkolekode(true), 100001);
    EXPECT_EQ(SupportSkolekode(false), 1001);
    const struct
    {
        // Both support codes are recognised without asking which country is set. 1000 lies just
        // below 1001 and must not pass, nor must 0.
        int code;
        bool support;
    } cases[] = {{100001, true}, {1001, true}, {751001, false}, {1000, false}, {0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsSupportAfsender(c.code), c.support) << c.code;
}

TEST(BeskedRules, ReplySubjectIsCutToTheColumn)
{
    const struct
    {
        // The prefix "SV: " takes 4 of the 200 characters, so 196 of the received subject fit: 198
        // lose 2. An existing prefix is kept and counted, which leaves 200 - 4 - 4 = 192 for the
        // last row.
        QString received;
        QString expected;
    } cases[] = {
        {"Elev indmeldt", "SV: Elev indmeldt"},
        {"", "SV: "},
        {QString(196, u'x'), "SV: " + QString(196, u'x')},
        {QString(198, u'x'), "SV: " + QString(196, u'x')},
        {"SV: " + QString(200, u'y'), "SV: SV: " + QString(192, u'y')},
    };
    for (const auto &c : cases) {
        const QString reply = ReplySubject(c.received);
        EXPECT_EQ(reply, c.expected) << c.received.size();
        EXPECT_LE(reply.size(), EmneMaxLength);
    }
}

TEST(BeskedRules, MessagesThatCannotBeStoredAreRefusedWithTheirReason)
{
    const struct
    {
        // Exactly 200 and IndholdMaxLength characters pass, and one more is refused. Danish
        // letters belong to Latin-1 and pass; the euro sign and the en dash do not belong to it
        // and are refused. An empty expected text means the message is accepted.
        QString emne;
        QString indhold;
        QString expected;
    } cases[] = {
        {"Emne", "Tekst", ""},
        {QString(200, u'e'), QString(IndholdMaxLength, u'i'), ""},
        {"Ærø og Åbenrå", "Søde hilsner", ""},
        {QString(201, u'e'), "Tekst", "Emnet må højst være på 200 tegn."},
        {"Pris 100 €", "Tekst",
         "Emnet indeholder tegnet \"€\", som ikke kan gemmes i en postbesked."},
        {"Emne", QString(IndholdMaxLength + 1, u'i'),
         "Postbeskeden er for stor til at blive sendt. Den må højst fylde 1.000.000 tegn."},
        {"Emne", "Pris – 100",
         "Postbeskeden indeholder tegnet \"–\", som ikke kan gemmes i en postbesked."},
        // Rich text carries every character escaped, so any text fits.
        {"Emne", "{\\rtf1 Pris \\u8364? 100}", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateBesked(c.emne, c.indhold), c.expected) << c.emne.left(20).toStdString();
}

TEST(BeskedRules, BodyKindByItsFirstFiveCharacters)
{
    // The test is an exact match at the very start: a leading space or a missing fifth character
    // makes the body plain text.
    EXPECT_TRUE(IsRtfIndhold("{\\rtf1\\ansi Hej}"));
    EXPECT_TRUE(IsRtfIndhold("{\\rtf"));
    EXPECT_FALSE(IsRtfIndhold(" {\\rtf1 Hej}"));
    EXPECT_FALSE(IsRtfIndhold("{\\rt"));
    EXPECT_FALSE(IsRtfIndhold("Hej"));
}

TEST(BeskedRules, DeleteQuestionCountsTheSelectedRows)
{
    // One row gets a wording without a number; the plural form carries the count.
    EXPECT_EQ(DeleteQuestion(1), "Ønsker du at slette den markerede mail?");
    EXPECT_EQ(DeleteQuestion(3), "Ønsker du at slette de 3 markerede mails?");
}

TEST(BeskedRules, BroadcastQuestionNamesTheKindsInTheirOrder)
{
    const struct
    {
        // The flags come as public, administration, private, but the question lists private
        // schools before administrations. A lone \r separates the two sentences.
        TBroadcastModtagere modtagere;
        QString expected;
    } cases[] = {
        {{false, true, false},
         "Du er ved at sende en besked til alle Forvaltninger.\rØnsker du at fortsætte?"},
        {{true, false, true},
         "Du er ved at sende en besked til alle Offentlige skoler, "
         "Privatskoler.\rØnsker du at fortsætte?"},
        {{true, true, true},
         "Du er ved at sende en besked til alle Offentlige skoler, "
         "Privatskoler, Forvaltninger.\rØnsker du at fortsætte?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BroadcastQuestion(c.modtagere), c.expected);
}

TEST(BeskedRules, BroadcastReachesEachSchoolOfAChosenKindOnce)
{
    const TBroadcastModtagere offentlige{true, false, false}, forvaltninger{false, true, false},
        privat{false, false, true}, alle{true, true, true};
    const struct
    {
        // The administration mark outranks ownership: a school with 5 and 1 is reached as an
        // administration and not as a private school. Unmarked schools count as public with 2, 4,
        // 6 or 7 and as private with 5. Ownership 1 is not reached even when all three kinds are
        // chosen.
        TBroadcastModtagere modtagere;
        int ejerforhold, forvaltning;
        bool reached;
    } cases[] = {
        {offentlige, 2, 0, true},    {offentlige, 4, 0, true},     {offentlige, 6, 0, true},
        {offentlige, 7, 0, true},    {offentlige, 1, 0, false},    {offentlige, 3, 0, false},
        {offentlige, 5, 0, false},   {offentlige, 2, 1, false},    {privat, 5, 0, true},
        {privat, 5, 1, false},       {privat, 2, 0, false},        {forvaltninger, 2, 1, true},
        {forvaltninger, 5, 1, true}, {forvaltninger, 2, 0, false}, {alle, 1, 0, false},
        {alle, 5, 1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BroadcastReaches(c.modtagere, c.ejerforhold, c.forvaltning), c.reached)
            << c.ejerforhold << " " << c.forvaltning;
}

} // namespace
