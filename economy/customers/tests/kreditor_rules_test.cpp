/*
 * Runs table-driven tests over the creditor field rules: which payment fields are open, how
 * numbers are padded when a field is left, which length a card type demands and when a creditor
 * number is accepted. The rules are plain functions from texts to a result, so neither a database
 * nor a window is needed. Each test walks its rows in a loop and streams the inputs into the
 * failure message, which tells which row failed. An empty error text means that the input is
 * accepted.
 */
#include "economy/customers/kreditor_rules.h"

#include <gtest/gtest.h>

TEST(KreditorRules, BankTransferAndFiCardExcludeEachOther)
{
    // A number of nothing but zeros counts as empty, so "0000" with "0000000000" leaves both sides
    // open. With both sides filled, as in "1234" and "71", both are closed.
    const struct
    {
        const char *regnr, *kontonr, *kortart, *fi;
        bool bank, kort;
    } cases[] = {
        {"", "", "", "", true, true},
        {"1234", "", "", "", true, false},
        {"", "0001234567", "", "", true, false},
        {"0", "0", "", "", true, true},
        {"0", "", "", "", true, true},
        {"0000", "0000000000", "", "", true, true},
        {"", "", "71", "", false, true},
        {"", "", "", "12345678", false, true},
        {"1234", "", "71", "", false, false},
    };
    for (const auto &c : cases) {
        const KreditorFeltTilstand t = KreditorFelterAktive(c.regnr, c.kontonr, c.kortart, c.fi);
        const std::string what =
            std::string(c.regnr) + "/" + c.kontonr + "/" + c.kortart + "/" + c.fi;
        EXPECT_EQ(t.Regnr, c.bank) << what;
        EXPECT_EQ(t.Kontonr, c.bank) << what;
        EXPECT_EQ(t.Kortart, c.kort) << what;
        EXPECT_EQ(t.FiKreditornr, c.kort) << what;
    }
}

TEST(KreditorRules, LeavingAFieldPadsAWholeNumber)
{
    // The padding function is a column of the table. Spaces around a number are dropped before
    // padding, while an empty text, "12a" and "-12" come back unchanged.
    const struct
    {
        QString (*pad)(const QString &);
        const char *in, *out;
    } cases[] = {
        {PadKreditorRegnr, "12", "0012"},           {PadKreditorRegnr, "1234", "1234"},
        {PadKreditorRegnr, "12a", "12a"},           {PadKreditorRegnr, "", ""},
        {PadKreditorKontonr, "1234", "0000001234"}, {PadKreditorKontonr, " 1234 ", "0000001234"},
        {PadKreditorKontonr, "-12", "-12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.pad(c.in), c.out) << c.in;

    // The width follows the card type: 71, 73, 75 and 04 give eight digits, 01 and 15 give seven.
    // Without a card type there is no width to pad to, so "1234" stays.
    const struct
    {
        const char *fi, *kortart, *out;
    } fi[] = {
        {"1234", "71", "00001234"}, {"1234", "73", "00001234"}, {"1234", "75", "00001234"},
        {"1234", "04", "00001234"}, {"1234", "01", "0001234"},  {"1234", "15", "0001234"},
        {"1234", "", "1234"},       {"12x4", "71", "12x4"},
    };
    for (const auto &c : fi)
        EXPECT_EQ(PadFiKreditornr(c.fi, c.kortart), c.out) << c.fi << " " << c.kortart;
}

TEST(KreditorRules, TheFiCreditorNumberHasTheCardTypesLength)
{
    // An empty number fails as a wrong length once a card type is chosen, but without a card type
    // "123" passes.
    const struct
    {
        const char *kortart, *fi, *fejl;
    } cases[] = {
        {"71", "1234567", "Kreditornr skal være på 8 cifre på kortart 71"},  {"71", "12345678", ""},
        {"01", "12345678", "Kreditornr skal være på 7 cifre på kortart 01"}, {"15", "1234567", ""},
        {"73", "", "Kreditornr skal være på 8 cifre på kortart 73"},         {"", "123", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FiKreditornrLaengdeFejl(c.kortart, c.fi), QString::fromUtf8(c.fejl))
            << c.kortart << " " << c.fi;
}

TEST(KreditorRules, TheCreditorNumberIsFilledFreeAndAWholeNumber)
{
    // iBrug is the caller's answer to whether the number is taken. The blank check comes before
    // it, so "  " with true still reports an unfilled number. A number with a letter gets the same
    // text as one that is too long.
    const struct
    {
        const char *nr;
        bool iBrug;
        const char *fejl;
    } cases[] = {
        {"", false, "Kreditornr skal være udfyldt"},
        {"  ", true, "Kreditornr skal være udfyldt"},
        {"50001", true, "Det valgte kreditornr findes i forvejen"},
        {"50001", false, ""},
        {"0", false, ""},
        {"99999999999", false, "Det valgte kundenr er for langt"},
        {"12a", false, "Det valgte kundenr er for langt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValiderKreditornr(c.nr, c.iBrug), QString::fromUtf8(c.fejl)) << c.nr;
}
