/*
 * Checks the rules behind the help and export commands without opening a window: names and
 * addresses built from school data and settings, the support mail, and the quoting of export
 * fields. The address tests put their own endpoints into temporary settings, so the expected texts
 * depend on the values given in the test. Most rules are tried through tables of input and
 * expected output.
 */
#include "app/main_commands.h"
#include "core/db/db_helper.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// The name is school, comma, encoded blank and municipality, and it may be at most 31 characters
// long after encoding. In the first row the blank before "Kommune" takes characters 30 to 32, so a
// cut at 31 would split it; the result therefore ends after "Aarhus", at 29 characters. Letters
// such as "ø" and the comma stay as they are.
TEST(MainCommandRules, RemoteSupportCustomerName)
{
    const struct
    {
        QString school, municipality, expected;
    } cases[] = {
        // 39 characters, cut to 30 so that the encoded blank is not split.
        {"Skolen ved Søen", "Aarhus Kommune", "Skolen%20ved%20Søen,%20Aarhus"},
        {"Byskolen", "Nordby", "Byskolen,%20Nordby"},
        // Characters that would change the query are encoded as well.
        {"Friskolen & Co", "By", "Friskolen%20%26%20Co,%20By"},
        {"A+B=C?", "#1 50%", "A%2BB%3DC%3F,%20%231%2050%25"},
        // Exactly 31 characters stay as they are; 32 are cut.
        {"Abcdefghijklmnopqrstuvwxy", "Ab", "Abcdefghijklmnopqrstuvwxy,%20Ab"},
        {"Abcdefghijklmnopqrstuvwxyz", "Ab", "Abcdefghijklmnopqrstuvwxyz,%20A"},
    };
    for (const auto &c : cases) {
        const QString name = RemoteSupportCustomerName(c.school, c.municipality);
        EXPECT_EQ(name, c.expected) << c.school.toStdString();
        EXPECT_LE(name.size(), 31) << c.school.toStdString();
    }
}

// The page address comes from the settings, and the customer name is inserted as it is. It is
// already encoded, and a second encoding would turn "%20" into "%2520".
TEST(MainCommandRules, TheRemoteSupportPageCarriesTheNameAndTheQuestion)
{
    tests::TempSettings settings;
    settings.registry()->setValue("Endpoints/RemoteSupportPage", "https://fjern.example/side.asp");
    EXPECT_EQ(RemoteSupportUrl(RemoteSupportCustomerName("Skolen ved Søen", "Aarhus Kommune")),
              "https://fjern.example/side.asp?CustomerName=Skolen%20ved%20Søen,%20Aarhus"
              "&Question=Hjælpeforespørgsel%20fra%20Zop");
}

// Greenland is decided before the kind of school: the last two rows differ only in the private
// flag and expect the same addresses. Elsewhere the private flag changes the news and the guides
// but not the support page, and the administration flag alone changes nothing.
TEST(MainCommandRules, HelpAddressesPerCountryAndKindOfSchool)
{
    tests::TempSettings settings;
    settings.registry()->setValue("Endpoints/UpdateSite", "https://opd.example");
    settings.registry()->setValue("Endpoints/HelpCentreGl", "https://hjaelp.example");
    settings.registry()->setValue("Endpoints/WebSiteGl", "https://gl.example");
    const struct
    {
        bool greenland, forvaltning, privat;
        QString news, guides, support;
    } cases[] = {
        {false, false, false, "https://opd.example/download/zop/skole/zop_verinfo.asp",
         "https://opd.example/download/zop/redir/vejledninger-zop-elevadministration.asp",
         "https://opd.example/redir/zop_support.asp"},
        {false, false, true, "https://opd.example/download/zop/privat/zop_verinfo.asp",
         "https://opd.example/download/zop/redir/frie-grundskoler.asp",
         "https://opd.example/redir/zop_support.asp"},
        {false, true, false, "https://opd.example/download/zop/skole/zop_verinfo.asp",
         "https://opd.example/download/zop/redir/vejledninger-zop-elevadministration.asp",
         "https://opd.example/redir/zop_support.asp"},
        {true, false, false, "https://opd.example/download/zop/greenland/zop_verinfo.asp",
         "https://hjaelp.example/Home?gu.topicID%5B%5D=166",
         "https://gl.example/elevadministration"},
        {true, false, true, "https://opd.example/download/zop/greenland/zop_verinfo.asp",
         "https://hjaelp.example/Home?gu.topicID%5B%5D=166",
         "https://gl.example/elevadministration"},
    };
    for (const auto &c : cases) {
        // The flags are given by position, so their order here must follow the order of the fields
        // in THelpContext.
        const THelpContext context{c.greenland, c.forvaltning, c.privat};
        const std::string label = QStringLiteral("gl=%1 A=%2 P=%3")
                                      .arg(c.greenland)
                                      .arg(c.forvaltning)
                                      .arg(c.privat)
                                      .toStdString();
        EXPECT_EQ(VersionNewsUrl(context), c.news) << label;
        EXPECT_EQ(GuidesUrl(context), c.guides) << label;
        EXPECT_EQ(SupportUrl(c.greenland), c.support) << label;
    }
}

// Without a setting the Danish address is the built-in one, while the Greenlandic address is read
// from the settings. The subject is percent-encoded as UTF-8, where "æ" takes two bytes and
// becomes "%C3%A6".
TEST(MainCommandRules, TheSupportMailGoesToTheCountrysAddressWithAnEncodedSubject)
{
    tests::TempSettings settings;
    EXPECT_EQ(SupportMailto(false),
              "mailto:hotline@vindrop.dk?subject=Hj%C3%A6lp%20til%20Vindrop%20Zop");
    settings.registry()->setValue("Endpoints/SupportEmailGl", "hjaelp@example.gl");
    EXPECT_EQ(SupportMailto(true),
              "mailto:hjaelp@example.gl?subject=Hj%C3%A6lp%20til%20Vindrop%20Zop");
    EXPECT_EQ(SupportCaption(), "Support på www.vindrop.dk...");
}

// A separator, a quote or a line break makes a value quoted, and quotes inside it are doubled: a
// name already in quotes comes out with three at each end, one that encloses the field and two for
// its own. A comma or an apostrophe does not matter when the separator is ";".
TEST(MainCommandRules, DemografixValuesAreQuotedOnlyWhenTheyWouldBreakTheirRow)
{
    const struct
    {
        QString value, expected;
    } cases[] = {
        {"Fjordvej 12", "Fjordvej 12"},
        {"", ""},
        {"Vej 1; st.", "\"Vej 1; st.\""},
        {"\"Solsikken\"", "\"\"\"Solsikken\"\"\""},
        {"Linje 1\r\nLinje 2", "\"Linje 1\r\nLinje 2\""},
        {"Linje 1\nLinje 2", "\"Linje 1\nLinje 2\""},
        {"O'Brien, 2. th", "O'Brien, 2. th"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DelimitedTextField(c.value, u';'), c.expected) << c.value.toStdString();
}

} // namespace
