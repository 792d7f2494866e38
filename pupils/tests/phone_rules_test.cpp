/*
 * Checks the phone rules as plain functions, with no window or database. Each test runs a table of
 * inputs through one function and compares the exact result: the relation letter, the error text,
 * whether to ask about the household, and the style of a row. The inputs are streamed into most of
 * the failure messages, as the loops do not otherwise tell which case broke.
 */
#include "pupils/phone_rules.h"

#include "shell/validator.h"

#include <gtest/gtest.h>

TEST(TelefonRelType, ExactValuesOfTheRelationKind)
{
    // With sletVektor 1 the text decides between M and F, ignoring case and outer spaces, and a
    // sex that contradicts it gives no letter; an unknown sex still gives F. With 2 the sex alone
    // decides: 1 gives S, 2 gives B.
    const struct
    {
        QVariant sletVektor;
        QString relType;
        QVariant kon;
        QString expected;
    } cases[] = {
        // clang-format off
        {1, "Mor", 1, "M"},
        {1, " mor ", 1, "M"},
        {1, "Moren", 1, ""}, // "MORE"
        {1, "Mor", 2, ""},
        {1, "Far", 2, "F"},
        {1, "Far", QVariant(), "F"},
        {1, "Far", 1, ""},
        {1, "Stedfar", 2, ""},
        {2, "Søskende", 1, "S"},
        {2, "Søskende", 2, "B"},
        {3, "Mor", 1, ""}, // both bits set: no letter here
        {0, "", 1, ""},
        {QVariant(), "Mor", 1, ""},
        // clang-format on
    };
    for (const auto &c : cases)
        EXPECT_EQ(TelefonRelType(c.sletVektor, c.relType, c.kon), c.expected)
            << c.sletVektor.toString().toStdString() << " " << c.relType.toStdString();
}

TEST(TelefonFejl, ListsTheFailingRowsLastFirstAndTestsOnlyKnownTypes)
{
    // The failing lines stand between these two, and the tail begins with a line break, so a blank
    // line separates them from the rules.
    const QString head = "-----------TELEFON FEJL-----------\r\n";
    const QString tail = "\r\n" + TValidator::TelefonRegler();
    // Rows Hjem (bad), Mobil (good) and ARBEJDE (bad) list ARBEJDE before Hjem, with the type
    // spelled as given. An empty number passes, and Fax and Skole are not tested at all.
    const struct
    {
        QList<TTelefonRaekke> rows;
        QString expected;
    } cases[] = {
        {{{"Hjem", "98 12 34 56"}, {"Mobil", ""}, {"Arbejde", "+45 86 00 00 01"}}, ""},
        {{{"Mobil", "12-12-12-12"}}, head + "Mobil, 12-12-12-12\r\n" + tail},
        {{{"Hjem", "1212;1212"}, {"Mobil", "21 12 34 56"}, {"ARBEJDE", "12"}},
         head + "ARBEJDE, 12\r\nHjem, 1212;1212\r\n" + tail},
        {{{"Fax", "12-12"}, {"Skole", "abc"}}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TelefonFejl(c.rows), c.expected) << c.expected.left(60).toStdString();
}

TEST(AskHjemTlfForAlle, OnlyAChangedHomeNumberOfTheHousehold)
{
    // Three things must hold together: the type is "Hjem" in either case, the number differs from
    // the old one, and the person is the pupil or lives with the pupil.
    const struct
    {
        QString type, oldNumber, newNumber;
        bool own, samboende, expected;
    } cases[] = {
        {"Hjem", "98 40 40 40", "98 11 11 11", true, false, true},
        {"HJEM", "", "98 11 11 11", false, true, true},
        {"Hjem", "98 40 40 40", "98 11 11 11", false, false, false},
        {"Hjem", "98 40 40 40", "98 40 40 40", true, true, false},
        {"Mobil", "41 41 41 41", "41 00 00 00", true, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AskHjemTlfForAlle(c.type, c.oldNumber, c.newNumber, c.own, c.samboende),
                  c.expected)
            << c.type.toStdString() << " " << c.newNumber.toStdString();
}

TEST(TelefonStil, SecretBeforeDisguisedParent)
{
    // Secrecy wins even for a parent who would otherwise be disguised. A parent is disguised only
    // when neither living with the pupil nor an actual parent; one of the two is enough for
    // Normal.
    const struct
    {
        bool hemmelig, foraldre, samboende, faktisk;
        TTelefonStil expected;
    } cases[] = {
        {false, false, false, false, TTelefonStil::Normal},
        {true, true, false, false, TTelefonStil::Hidden},
        {false, true, false, false, TTelefonStil::Disguised},
        {false, true, true, false, TTelefonStil::Normal},
        {false, true, false, true, TTelefonStil::Normal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TelefonStil(c.hemmelig, c.foraldre, c.samboende, c.faktisk), c.expected);
}
