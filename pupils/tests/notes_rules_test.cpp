/*
 * Checks the rules behind the notes without a frame or database: cleaning and comparing
 * categories, the alarm date limit, the category required for saving and the sorted category list.
 */
#include "pupils/notes_rules.h"

#include <gtest/gtest.h>

// Trimming comes before the apostrophes are removed, so a space that stood behind an apostrophe
// survives: " ' Adfærd' " becomes "' Adfærd'" and then " Adfærd".
TEST(NotatKategori, IsStoredTrimmedWithoutApostrophes)
{
    const struct
    {
        QString entered;
        QString stored;
    } cases[] = {
        {"Sundhed", "Sundhed"},
        {"  Forældre møde ", "Forældre møde"},
        {"Elevens' trivsel", "Elevens trivsel"},
        {"'''", ""},
        {" ' Adfærd' ", " Adfærd"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CleanNotatKategori(c.entered), c.stored) << c.entered.toStdString();
}

// Letter case is ignored, Æ included, but the texts are not trimmed: "Sundhed " counts as a
// change.
TEST(NotatKategori, OnlyAnotherTextIsAChange)
{
    const struct
    {
        QString entered;
        QString stored;
        bool changed;
    } cases[] = {
        {"sundhed", "Sundhed", false},
        {"SUNDHED", "Sundhed", false},
        {"Sundhed ", "Sundhed", true},
        {"Adfærd", "Sundhed", true},
        {"", "", false},
        {"Ny", "", true},
        {"ÆBLE", "æble", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NotatKategoriChanged(c.entered, c.stored), c.changed)
            << c.entered.toStdString() << " / " << c.stored.toStdString();
}

// Today is passed in, so the cases hold whatever the clock says. A null date gives no error, as it
// means no alarm.
TEST(AlarmDato, MustBeAfterToday)
{
    const QDate today(2026, 12, 17);
    const QString refused = "Alarm datoen skal være senere end dags dato";
    const struct
    {
        QDate date;
        QString expected;
    } cases[] = {
        {today, refused},
        {today.addDays(-1), refused},
        {QDate(2020, 1, 1), refused},
        {today.addDays(1), ""},
        {QDate(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateAlarmDato(c.date, today), c.expected) << c.date.toString().toStdString();
}

TEST(NotatGem, NeedsACategory)
{
    const QString missing = "Kategori mangler for at gemme notatet.";
    EXPECT_EQ(ValidateNotatGem(""), missing);
    EXPECT_EQ(ValidateNotatGem("   "), missing);
    EXPECT_EQ(ValidateNotatGem("Sundhed"), "");
}

// A name of blanks alone is dropped like an empty one.
TEST(NotatKategorier, AreSortedOnceWithoutEmptyOnes)
{
    EXPECT_EQ(SortedNotatKategorier({"Sundhed", "", "Adfærd", "Sundhed", "  ", "Bus"}),
              (QStringList{"Adfærd", "Bus", "Sundhed"}));
}
