#include "staff/staff_rules.h"
#include "util/phone_format.h"

#include <gtest/gtest.h>

namespace {

TEST(StaffRules, SaveMessagesJoinInitialsAndEmailBeforePhones)
{
    const QString initialer = "Der skal være initialer på personen.";
    const struct
    {
        QString first, second, expected;
    } cases[] = {
        {"", "", ""},
        {"  ", "\r\n", ""},
        {initialer, "", initialer},
        {"", "Fejl i Hjem telefonnummer", "Fejl i Hjem telefonnummer"},
        {initialer, "Fejl i Mobil telefonnummer", initialer + "\r\nFejl i Mobil telefonnummer"},
        {" ", "Fejl i Hjem telefonnummer", "Fejl i Hjem telefonnummer"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JoinSaveMessages(c.first, c.second), c.expected)
            << c.first.toStdString() << "|" << c.second.toStdString();
}

TEST(StaffRules, PhonesAreStoredWithoutBlanksOnlyWhenTheSchoolHasAFormat)
{
    QString format;
    TFormatTelefonnummer::SetFormatSource([&] { return format; });
    const struct
    {
        QString format, typed;
        QVariant stored;
        QString shown;
    } cases[] = {
        {"xx xx xx xx", "20 30\t40 50", "20304050", "20 30 40 50"},
        {"xxxx xxxx", "2030 4050", "20304050", "2030 4050"},
        {"xx xx xx xx", "", QVariant(), ""},
        {"", "20 30 40 50", "20 30 40 50", "20 30 40 50"},
    };
    for (const auto &c : cases) {
        format = c.format;
        const QVariant stored = PhoneColumnValue(c.typed);
        EXPECT_EQ(stored, c.stored) << c.format.toStdString() << "|" << c.typed.toStdString();
        EXPECT_EQ(TFormatTelefonnummer::FormatNumber(stored.toString()), c.shown)
            << c.format.toStdString();
    }
    TFormatTelefonnummer::SetFormatSource(nullptr);
}

TEST(StaffRules, RolesTextJoinsTheHeldRolesWithoutTheirStilMark)
{
    const QList<TPersonaleRolle> roller{
        {true, "Lærer*", 1, true},
        {false, "Leder*", 2, true},
        {true, "Pædagog", 3, false},
        {true, "*Vikar**", 5, false},
    };
    EXPECT_EQ(RolesText(roller), "Lærer, Pædagog, Vikar");
    EXPECT_EQ(RolesText({}), "");
    EXPECT_EQ(RolesText({{false, "Lærer*", 1, true}}), "");
}

TEST(StaffRules, GreenlandTitlesFollowTheSchoolsTextsOnceEach)
{
    EXPECT_EQ(StaffTextSuggestions({"Lærer", ""}, false), QStringList({"Lærer", ""}));
    const QStringList gl = StaffTextSuggestions({"Pedel", "Lærer", "Skoleleder"}, true);
    EXPECT_EQ(gl.mid(0, 3), QStringList({"Pedel", "Lærer", "Skoleleder"}));
    EXPECT_EQ(gl.count("Lærer"), 1);
    EXPECT_EQ(gl.count("Skoleleder"), 1);
    EXPECT_EQ(gl.size(), 3 + GreenlandStaffTitles().size() - 2);
    EXPECT_EQ(gl.at(3), "Fritidsleder");
    EXPECT_EQ(gl.last(), "Viceskoleinspektør");
}

TEST(StaffRules, TheAddressIsHiddenFromTheProtectionDateOn)
{
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 0));
    const struct
    {
        QVariant start;
        bool hidden;
    } cases[] = {
        {QVariant(), false},          {QDate(2024, 3, 1), true},
        {QDate(2026, 12, 17), true}, // from midnight of the day
        {QDate(2026, 12, 18), false}, {QDate(2031, 1, 1), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StaffAddressHidden(c.start, now), c.hidden) << c.start.toString().toStdString();
}

TEST(StaffRules, InactiveRowsShowOnlyWithVisInaktive)
{
    const struct
    {
        QVariant aktiv;
        bool visInaktive, shown;
        QString tekst;
    } cases[] = {
        {1, false, true, ""},           {0, false, false, "inaktiv"}, {0, true, true, "inaktiv"},
        {QVariant(), false, false, ""}, {QVariant(), true, true, ""},
    };
    int shown = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(StaffRowShown(c.aktiv, c.visInaktive), c.shown)
            << c.aktiv.toString().toStdString();
        EXPECT_EQ(AktivTekst(c.aktiv), c.tekst);
        shown += c.shown ? 1 : 0;
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(WebAktivValue(QVariant()), QVariant());
    EXPECT_EQ(WebAktivValue(1506), QVariant(0));
}

} // namespace
