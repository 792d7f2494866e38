/*
 * Feeds TValidator tables of inputs and compares the answers, and for the messages the exact
 * Danish text. The IsValid methods and IsUdfyldt return true for good input, while the Check
 * methods return true when they found an error and write its text to the caller's string.
 * CheckEmail also depends on the address handed to SetOriginalEmail before it.
 */
#include "shell/validator.h"

#include <gtest/gtest.h>

TEST(TValidator, PhoneNumbers)
{
    // The plus counts towards the 20 characters: a plus with 19 digits passes and a plus with 20
    // fails, while 20 bare digits pass. At the low end "12" and "+12" fail and "+123" passes. A
    // space is accepted between digits, a tab is not.
    const struct
    {
        QString number;
        bool valid;
    } cases[] = {
        {"+" + QString(19, u'4'), true}, // 20 characters with the plus
        {"+" + QString(20, u'4'), false},
        {QString(20, u'1'), true},
        {QString(21, u'1'), false},
        {"+12", false},
        {"+123", true},
        {"12 34", true},
        {"12", false},
        {"45 12341234", true},
        {"+46 12 34 12 34", true},
        {"12-12-12-12", false},
        {"1212;1212", false},
        {"121234 5678 9999 8888 7777 123", false},
        {"1+234", false},
        {" +4512", false}, // the plus only as the very first character
        {"45\t12341234", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TValidator::IsValidTelefonnummer(c.number), c.valid) << c.number.toStdString();
}

TEST(TValidator, PhoneNumberMessagesNameEachFailingNumberLastFirst)
{
    TValidator v;
    v.ClearTelefonNumre();
    // Three of the five numbers set here fail. The work number is valid, and the school number of
    // three spaces counts as not filled in, so neither gets a line.
    v.TelefonNumre.Hjem = "12-12";
    v.TelefonNumre.Mobil = "+12";
    v.TelefonNumre.Arbejde = "45 12341234";
    v.TelefonNumre.Skole = "   ";
    v.TelefonNumre.Censor.Censor2 = "abc";
    QString fejl;
    EXPECT_TRUE(v.CheckTelefonNumre(v.TelefonNumre, fejl));
    // The failing numbers get one line each, but the rule with its examples follows once, after
    // the last of them.
    EXPECT_EQ(fejl, "-----------TELEFON FEJL-----------\r\n"
                    "Fejl i Censor telefonnummer, Censor2\r\n"
                    "Fejl i Mobil telefonnummer\r\n"
                    "Fejl i Hjem telefonnummer\r\n"
                    "Ugyldigt telefonnummer.\r\n"
                    "Det må kun indholder et foranstillede + tegn, tal eller mellemrum.\r\n"
                    "Der skal være 3 og maksimum 20 tal i nummeret.Eksempler på gyldige "
                    "telefonnumre: \r\n"
                    "45 12341234\r\n"
                    "+46 12 34 12 34\r\n"
                    "1234 12342\r\n"
                    "Eksempler på ugyldige telefonnumre: \r\n"
                    "12-12-12-12\r\n"
                    "1212;1212\r\n"
                    "121234 5678 9999 8888 7777 123 (for mange tal)");

    // Fields left unset and the empty Fax are no errors, so the text must stay empty.
    TTelefonNumre good;
    good.Laege = "+45 33 33 33 33";
    good.Fax = "";
    QString none;
    EXPECT_FALSE(v.CheckTelefonNumre(good, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(TValidator, EmailAddresses)
{
    // Non-ASCII letters pass in the name part, while the ending must be lower case: skole.dk
    // passes, skole.DK fails. The empty address fails here, although CheckEmail lets a blank one
    // through.
    const struct
    {
        QString address;
        bool valid;
    } cases[] = {
        {"navn@skole.dk", true},
        {"for.efter-navn@mail.skole.dk", true},
        {"_navn@skole.dk", true},
        {"søren@skole.dk", true},
        {"navn@skole.DK", false},
        {"navn@skole", false},
        {"navn efternavn@skole.dk", false},
        {"navn@@skole.dk", false},
        {".navn@skole.dk", false},
        {"navn@skole.dk; to@skole.dk", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TValidator::IsValidEmail(c.address), c.valid) << c.address.toStdString();
}

TEST(TValidator, CheckEmailSkipsBlankAndUnchangedAddresses)
{
    TValidator v;
    v.SetOriginalEmail("Gammel@Skole.DK");
    QString fejl;
    EXPECT_FALSE(v.CheckEmail("Gammel@Skole.DK", fejl)); // invalid, but as stored
    EXPECT_FALSE(v.CheckEmail("   ", fejl));
    EXPECT_FALSE(v.CheckEmail("  ny@skole.dk ", fejl));
    EXPECT_TRUE(fejl.isEmpty());

    // One trailing space makes the text differ from the stored address, so the exemption is lost
    // and the upper-case DK fails. The comparison is thus made before any trimming.
    EXPECT_TRUE(v.CheckEmail("Gammel@Skole.DK ", fejl));
    EXPECT_TRUE(fejl.startsWith(
        "Email adressen er ugyldig, det indtastede adresse skal enten rettes eller slettes.\r\n"));
    EXPECT_TRUE(fejl.contains("\r\n  -Der skal være et @ og kun et tegn.\r\n"));
    EXPECT_TRUE(fejl.contains("Det er ikke ensbetydende med at adressen også findes og kan "
                              "modtage emails."));

    // Text already in the string stays first and the email rules follow after a line break, the
    // reverse of PrependFejl.
    QString andre = "Fornavn mangler.";
    EXPECT_TRUE(v.CheckEmail("ny@skole", andre));
    EXPECT_EQ(andre, "Fornavn mangler.\r\n" + TValidator::EmailRegler());
}

TEST(TValidator, CprNumbersDecimalsAndFilledTexts)
{
    // Nothing is trimmed or stripped: "010101-123" has ten characters and fails on the hyphen
    // alone.
    const struct
    {
        QString cpr;
        bool error;
    } cprCases[] = {
        {"0101011234", false},
        {" 0101011234", true},
        {"010101-123", true},
        {"010101123", true},
        {"", true},
        {"01010112345", true},
    };
    for (const auto &c : cprCases) {
        QString fejl;
        EXPECT_EQ(TValidator::CheckCprNr(c.cpr, fejl), c.error) << c.cpr.toStdString();
        EXPECT_EQ(fejl, c.error ? "CPR nummeret skal bestå af 10 cifre." : "");
    }

    // Four digits before the comma pass and five fail; two after it pass and three fail. The
    // digits before the comma are required.
    const struct
    {
        QString text;
        bool valid;
    } decimals[] = {{"1234,5", true}, {"12", true},   {"1,23", true}, {"12345", false},
                    {"1,234", false}, {"1.5", false}, {"", false},    {",5", false}};
    for (const auto &c : decimals)
        EXPECT_EQ(TValidator::IsValidDecimal(c.text), c.valid) << c.text.toStdString();

    EXPECT_FALSE(TValidator::IsUdfyldt(" \t "));
    EXPECT_TRUE(TValidator::IsUdfyldt(" a "));
}

TEST(TValidator, PrependFejlPutsTheNewMessageFirst)
{
    QString fejl;
    TValidator::PrependFejl(fejl, "Første");
    EXPECT_EQ(fejl, "Første");
    TValidator::PrependFejl(fejl, "Anden");
    EXPECT_EQ(fejl, "Anden\r\nFørste");
}
