/*
 * Checks the staff rules that can be decided from their arguments alone, without a window or a
 * database: messages, stored and shown values, visibility and the wizard's steps. The cases stand
 * in tables that a loop runs through, and many checks print their input so that a failing row can
 * be told from the others. The phone format is the exception to plain arguments, as it comes from
 * a source shared by the whole process, which its test sets and resets.
 */
#include "staff/staff_rules.h"
#include "util/phone_format.h"

#include <gtest/gtest.h>

namespace {

TEST(StaffRules, SaveMessagesJoinInitialsAndEmailBeforePhones)
{
    const QString initialer = "Der skal være initialer på personen.";
    // Texts of nothing but blanks or line ends count as empty, so the CR LF is put in only when
    // both messages say something.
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
    // The source captures a local variable by reference and is kept outside the test, so it must
    // be removed again before the test returns.
    TFormatTelefonnummer::SetFormatSource([&] { return format; });
    // With a format, spaces and tabs are dropped for storage and put back for display: "20 30\t40
    // 50" is stored as 20304050 and shown as 20 30 40 50. Without a format the text is kept as
    // typed. An empty number is stored as null.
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
        // Set before the calls below, because the rule asks the source for the format when it
        // runs.
        format = c.format;
        const QVariant stored = PhoneColumnValue(c.typed);
        EXPECT_EQ(stored, c.stored) << c.format.toStdString() << "|" << c.typed.toStdString();
        EXPECT_EQ(TFormatTelefonnummer::FormatNumber(stored.toString()), c.shown)
            << c.format.toStdString();
    }
    TFormatTelefonnummer::SetFormatSource(nullptr);
}

// The first field says whether the role is held, and the second role is left out for that reason.
// Asterisks go wherever they stand, so "*Vikar**" becomes "Vikar".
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
    // Without the Greenland titles the school's texts come back untouched, even the empty one.
    EXPECT_EQ(StaffTextSuggestions({"Lærer", ""}, false), QStringList({"Lærer", ""}));
    const QStringList gl = StaffTextSuggestions({"Pedel", "Lærer", "Skoleleder"}, true);
    EXPECT_EQ(gl.mid(0, 3), QStringList({"Pedel", "Lærer", "Skoleleder"}));
    EXPECT_EQ(gl.count("Lærer"), 1);
    EXPECT_EQ(gl.count("Skoleleder"), 1);
    // Two of the school's three texts are also Greenland titles and are not repeated, hence the
    // minus 2. The school's own order comes first, and the first title that is new follows at
    // index 3.
    EXPECT_EQ(gl.size(), 3 + GreenlandStaffTitles().size() - 2);
    EXPECT_EQ(gl.at(3), "Fritidsleder");
    EXPECT_EQ(gl.last(), "Viceskoleinspektør");
}

TEST(StaffRules, TheAddressIsHiddenFromTheProtectionDateOn)
{
    // A fixed time in the middle of the day shows that only the date counts: protection from the
    // 17th already applies at 10:00, and protection from the 18th does not. No date means that the
    // address is shown.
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
    // A null AKTIV sits between the two states: the row is hidden like an inactive one, but it is
    // not labelled "inaktiv".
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
    // The column tells only whether there is a web user: no user id gives null, and 1506 gives 0
    // and not the id.
    EXPECT_EQ(WebAktivValue(QVariant()), QVariant());
    EXPECT_EQ(WebAktivValue(1506), QVariant(0));
}

} // namespace

namespace {

TEST(StaffCommandRules, DeleteQuestionsCountTheSelectedRowsAndNameTheStaffMemberInUse)
{
    // One row has its own wording without a number; from several rows on, the count is part of the
    // question.
    EXPECT_EQ(SletWebBrugerQuestion(1), "Vil du slette web brugeren?");
    EXPECT_EQ(SletWebBrugerQuestion(3), "Vil du slette 3 web brugere?");
    EXPECT_EQ(SletLaererQuestion(),
              "Ønsker du at slette (permanent) en eller flere medarbejdere og deres web adgang?");
    EXPECT_EQ(LaererIBrugQuestion("Anne Holm"),
              "Medarbejder Anne Holm er i brug. Vil du stadig slette(permanent)?\r\n"
              "Hvis du sletter, fjernes medarbejderen fra hold, prøver, teams, m.m.\r\n"
              "I stedet for at slette kan du gøre medarbejderen inaktiv.");
    // No failures give an empty text, so a caller can tell from it that there is nothing to
    // report.
    EXPECT_EQ(SletLaererFejlMessage({}), "");
    EXPECT_EQ(SletLaererFejlMessage({"Anne Holm: lock conflict"}),
              "Følgende medarbejdere blev ikke slettet:\r\nAnne Holm: lock conflict");
}

TEST(StaffCommandRules, TheCopyMenuLeavesOutTheChosenDepartmentAndEveryAlle)
{
    // The whole name is compared without regard to case, so "aLLe" is left out while "Allerød"
    // stays.
    const QList<std::pair<QString, int>> navne{
        {"Nord", 12}, {"Alle", 20}, {"Syd", 13}, {"aLLe", 21}, {"Allerød", 22}};
    // The values 11 and 0 match no department in the list, so for them only the two "alle" entries
    // disappear.
    const struct
    {
        int valgt;
        QList<int> expected;
    } cases[] = {
        {12, {13, 22}},
        {13, {12, 22}},
        {11, {12, 13, 22}},
        {0, {12, 13, 22}},
    };
    for (const auto &c : cases) {
        QList<int> ids;
        for (const auto &afdeling : KopierPersonaleAfdelinger(navne, c.valgt))
            ids << afdeling.second;
        EXPECT_EQ(ids, c.expected) << c.valgt;
    }
    EXPECT_TRUE(KopierPersonaleAfdelinger({}, 12).isEmpty());

    // The name is not trimmed: "Alle " with a trailing blank is an ordinary department, and so is
    // an empty name.
    const struct
    {
        QString navn;
        bool enabled;
    } enabling[] = {{"ALLE", false},       {"alle", false}, {"Alle", false},
                    {"Fjordskolen", true}, {"Alle ", true}, {"", true}};
    for (const auto &c : enabling)
        EXPECT_EQ(KopierPersonaleEnabled(c.navn), c.enabled) << c.navn.toStdString();

    EXPECT_EQ(IkkeKopieretMessage({}), "");
    EXPECT_EQ(IkkeKopieretMessage({"Anders Nordby (AN)", "Lene Nord (LN)"}),
              "Følgende personale blev ikke kopieret da de eksistere i forvejen på den valgte "
              "skole:\r\nAnders Nordby (AN)\r\nLene Nord (LN)");
}

TEST(StaffCommandRules, TheLibraryFileNamesTheCprNumbersOfItsLinesAndTheDay)
{
    // The number is taken by position, ten characters after the opening quote, without a look at
    // what they are. A shorter line therefore gives what is left, closing quote included, as the
    // last case shows.
    const struct
    {
        QStringList lines;
        QStringList expected;
    } cases[] = {
        {{}, {}},
        {{"\"0703751008\";\"Rikke\";\"Thomsen\""}, {"0703751008"}},
        {{"\"0703751008\";\"Rikke\"", "\"1411801035\";\"Jonas\""}, {"0703751008", "1411801035"}},
        {{"\"12345\""}, {"12345\""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DantekCprNumre(c.lines), c.expected) << c.lines.join('|').toStdString();
    // Day and month are written with two digits, so 1 December becomes 01-12.
    EXPECT_EQ(DantekFileName(QDate(2026, 12, 1)), "DantekBibliomatik_Lærere_01-12-2026.csv");
    EXPECT_EQ(DantekFileName(QDate(2027, 3, 17)), "DantekBibliomatik_Lærere_17-03-2027.csv");
}

TEST(StaffCommandRules, TheWizardSkipsTheAddressPageForRegisterDataAndGoesForwardWhenAllowed)
{
    // The address page is skipped only when updating from the register is chosen and there is a
    // number; three blanks count as no number.
    const struct
    {
        bool opdater;
        QString cpr;
        bool skip;
    } skips[] = {{true, "0703751008", true},
                 {true, "   ", false},
                 {false, "0703751008", false},
                 {false, "", false}};
    for (const auto &c : skips)
        EXPECT_EQ(GuideSkipAdresse(c.opdater, c.cpr), c.skip) << c.cpr.toStdString();

    // Skipping changes just the steps that would land on the address page. At the ends the wizard
    // stays where it is: back from the first page and forward from the last return the same page.
    const struct
    {
        int side;
        bool skip;
        int frem, tilbage;
    } pages[] = {
        {GuideNavnCpr, false, GuideAdresse, GuideNavnCpr},
        {GuideNavnCpr, true, GuideKontakt, GuideNavnCpr},
        {GuideAdresse, false, GuideKontakt, GuideNavnCpr},
        {GuideKontakt, false, GuideRoller, GuideAdresse},
        {GuideKontakt, true, GuideRoller, GuideNavnCpr},
        {GuideRoller, true, GuideRoller, GuideKontakt},
    };
    for (const auto &c : pages) {
        EXPECT_EQ(GuideNaesteSide(c.side, c.skip), c.frem) << c.side << c.skip;
        EXPECT_EQ(GuideForrigeSide(c.side, c.skip), c.tilbage) << c.side << c.skip;
    }

    // Accepted initials and a number not in use are always required. The number itself may be
    // missing only when updating from the register is off.
    const struct
    {
        bool initialer, cprIBrug, opdater;
        QString cpr;
        bool frem;
    } frem[] = {
        {true, false, true, "0703751008", true}, {false, false, true, "0703751008", false},
        {true, true, true, "0703751008", false}, {true, false, true, "", false},
        {true, false, false, "", true},          {true, true, false, "", false},
    };
    for (const auto &c : frem)
        EXPECT_EQ(GuideFremEnabled(c.initialer, c.cprIBrug, c.opdater, c.cpr), c.frem)
            << c.initialer << c.cprIBrug << c.opdater << c.cpr.toStdString();

    // A lookup needs ten digits with a valid check digit and a number other than the last one
    // looked up. Weighted by 4 3 2 7 6 5 4 3 2 1, 1205844038 sums to 143, which is 13 times 11,
    // while 1205844039 gives 144 and is refused.
    const struct
    {
        QString digits, sidst;
        bool slaaOp;
    } opslag[] = {{"1205844038", "", true},
                  {"1205844038", "1205844038", false},
                  {"1205844039", "", false}, // check digit wrong: a typo
                  {"120584403", "", false}};
    for (const auto &c : opslag)
        EXPECT_EQ(GuideSkalSlaaOp(c.digits, c.sidst), c.slaaOp) << c.digits.toStdString();
}

} // namespace
