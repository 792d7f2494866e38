/*
 * Checks the journal printouts: a journal with its window's lines, a posted journal asked for by
 * number, and a posting result printed from a data set. JournalPrintBase sets up the databases,
 * the signed-in user and the scripted dialogs. JournalPrintTest adds recording engines and
 * compares the row values they were given, while JournalPdfTest uses the base alone, so a real PDF
 * is written and its text read. Answers to dialogs must be queued before the print call.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/printouts/journal_print.h"
#include "printing/tests/print_loop.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gmock/gmock.h>
#include <memory>
#include <QRegularExpression>
#include <stdexcept>

using testing::ElementsAre;

namespace {

// The journal in the demo books that windowLines() selects from, so the window's lines and the
// printed journal belong together.
constexpr int DemoJournal = 87210;

// The demo school with its books open and the shared database's default templates; user 7 is
// signed in and every dialog is scripted.
class JournalPrintBase : public testing::Test
{
protected:
    // The databases must be attached and the read transaction started before Initialize opens the
    // books on them. The user's former values are kept first, because the lines after overwrite
    // them.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        savedUser = b.BrugerId;
        savedDestination = b.UdskriftDestination;
        savedSchool = std::move(b.Skole);
        b.BrugerId = 7;
        b.UdskriftDestination = -1;
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 280101;
        b.Skole->Skolenavn = QStringLiteral("Fjordby Skole");
        CountrySettings().Country = 0;
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
    }

    // The economy system is freed before the shared database is released, and the school saved in
    // SetUp is moved back to the user.
    void TearDown() override
    {
        FreeOkonomiSystem();
        dm.ReleaseSharedDb();
        TBruger &b = Bruger();
        b.BrugerId = savedUser;
        b.UdskriftDestination = savedDestination;
        b.Skole = std::move(savedSchool);
    }

    // The demo journal's lines as a window holds them, its voucher numbers shown with a "V".
    std::unique_ptr<db::DataSet> windowLines(const QString &where = {})
    {
        // The V before the voucher number is not in the table. A printed number with a V therefore
        // came from the window's lines, and one without it was read from the database. The
        // optional condition narrows the lines, as if the window held just some of them.
        auto rows = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        rows->setSelectSQL(QStringLiteral("SELECT ID, KONTO_ID, MOD_KONTO_ID, 'V' || BILAGSNR AS "
                                          "BILAGSNR FROM TUVOFI_POSTKLADDELINJE WHERE "
                                          "POSTKLADDE_ID = %1 AND DELETED = 0 ")
                               .arg(DemoJournal) +
                           where + QStringLiteral(" ORDER BY ID"));
        rows->open();
        return rows;
    }

    // The data module is declared after the databases, so it is destroyed before them.
    tests::TempDir dir;
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedPrintDialogs printDialogs;
    tests::ScriptedDialogs dialogs;

private:
    int savedUser = -1;
    int savedDestination = -1;
    std::unique_ptr<TSkole> savedSchool;
};

// The same with every engine recording.
class JournalPrintTest : public JournalPrintBase
{
protected:
    // Gives one text per recorded row, with the named values joined by a bar, so that a test can
    // compare several columns at once.
    QStringList printed(const QStringList &names)
    {
        QStringList out;
        for (const report::RecordedEvent &row : engines.last().rows()) {
            QStringList values;
            for (const QString &n : names)
                values << row.value(n);
            out << values.join(u'|');
        }
        return out;
    }

    // Kept out of the base class because recorded jobs write no PDF, which the tests at the end
    // need.
    tests::RecordingEngines engines;
};

TEST_F(JournalPrintTest, FromTheWindowLinesWithoutBothAccountsAreLeftOutAndItsNumbersShown)
{
    printDialogs.answerOptions(1);
    const auto lines = windowLines();
    PrintJournal(nullptr, DemoJournal, dm.pFIBTransactionRead, lines.get());
    // 87252 and 87255 have only a customer or a creditor.
    EXPECT_THAT(printed({"BILAGSNR", "TEKST"}),
                ElementsAre("V1001|Kontingenter indbetalt", "V1001|Kontingenter indbetalt",
                            "V1002|Lejrskole", "V1003|Papir og toner"));
}

TEST_F(JournalPrintTest, WhenNoWindowLineHasAnAccountTheWholeJournalIsPrinted)
{
    printDialogs.answerOptions(1);
    // Neither line has both accounts, so leaving out such lines would leave nothing to print. In
    // that case the journal's six lines are all printed, these two included.
    const auto lines = windowLines(QStringLiteral("AND ID IN (87252, 87255)"));
    PrintJournal(nullptr, DemoJournal, dm.pFIBTransactionRead, lines.get());
    const QStringList rows = printed({"BILAGSNR"});
    EXPECT_EQ(rows.size(), 6);
    // The lines the window holds show its numbers, the others their own.
    EXPECT_EQ(rows.count("V1002"), 1);
    // Voucher 1002 has a line inside the window and one outside it, so the number appears once in
    // each form.
    EXPECT_EQ(rows.count("1002"), 1);
}

TEST_F(JournalPrintTest, ALineListBeyondTheDatabasesLimitIsReadInChunks)
{
    QStringList ids;
    for (int i = 1; i <= 2500; ++i)
        ids << QString::number(i);
    const QString sql = JournalLinesSql(ids.join(", "));
    // The 2500 ids must be spread over three IN lists to stay within the limit.
    EXPECT_EQ(sql.count("L.ID IN ("), 3);
    // A list of ids takes the place of the condition on the journal, so that parameter must not
    // remain in the statement.
    EXPECT_FALSE(sql.contains("POSTKLADDE_ID = :POSTKLADDE_ID"));
    // The ids become part of the statement's text, so a list with anything but numbers is refused
    // by an exception.
    EXPECT_THROW(JournalLinesSql("1, 2) OR (1 = 1"), std::invalid_argument);
}

TEST_F(JournalPrintTest, APostedJournalShowsACustomersPostingAsAccountSlashPAndTheCustomersName)
{
    printDialogs.answerOptions(1);
    dialogs.expectText(QStringLiteral("Indtast: "), QStringLiteral("74801"));
    PrintPostedJournalByNumber(nullptr);
    ASSERT_EQ(dialogs.textsAsked().size(), 1u);
    EXPECT_EQ(dialogs.textsAsked()[0].caption, "Indtast et journalnr.");
    const QStringList rows = printed({"Kontonr", "Beløb"});
    ASSERT_EQ(rows.size(), 6);
    // A posting on a customer shows its account followed by /P and more text, as in "6000/P
    // 20260001". The name column must then be filled for each row.
    for (const QString &r : rows)
        EXPECT_TRUE(r.contains("/P ")) << r.toStdString();
    for (const report::RecordedEvent &row : engines.last().rows())
        EXPECT_FALSE(row.value("Kontonavn").trimmed().isEmpty());
}

TEST_F(JournalPrintTest, APostedJournalWithoutCustomersShowsTheAccountAndThePostingsText)
{
    printDialogs.answerOptions(1);
    // The spaces around the number must be ignored. This journal has no customers, so the account
    // stands alone and the name column shows the posting's text.
    dialogs.expectText(QStringLiteral("Indtast: "), QStringLiteral(" 90000 "));
    PrintPostedJournalByNumber(nullptr);
    EXPECT_THAT(printed({"Kontonr", "Kontonavn"}),
                ElementsAre("5000|Indkøb af papir", "2010|Indkøb af papir"));
}

TEST_F(JournalPrintTest, AJournalNumberThatIsNoWholeNumberAboveZeroOrHasNoPostingsIsRefused)
{
    // The first four inputs fail as numbers, an empty one included. 999999 is a valid number
    // without postings and gets the other message.
    const struct
    {
        const char *typed, *error;
    } cases[] = {{"0", "Det indtastede journalnr er ikke gyldigt."},
                 {"-3", "Det indtastede journalnr er ikke gyldigt."},
                 {"abc", "Det indtastede journalnr er ikke gyldigt."},
                 {"", "Det indtastede journalnr er ikke gyldigt."},
                 {"999999", "Det indtastede journalnr findes ikke."}};
    for (const auto &c : cases) {
        dialogs.expectText(QStringLiteral("Indtast: "), QString::fromUtf8(c.typed));
        dialogs.expectError(QString::fromUtf8(c.error));
        PrintPostedJournalByNumber(nullptr);
    }
    // A refused number must stop the call before an engine is used.
    EXPECT_TRUE(engines.recordings().isEmpty());
}

} // namespace

namespace {

TEST_F(JournalPrintTest, ThePostingResultPrintsFromTheCurrentRowOfItsLines)
{
    printDialogs.answerOptions(1);
    db::DataSet rows(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    rows.setSelectSQL("SELECT KONTONR AS FELT_001 FROM TUVOFI_KONTO WHERE ID IN (91002, 91003, "
                      "91005) ORDER BY KONTONR");
    rows.open();
    // Moves to the second of three accounts. Printing starts at the current row and does not go
    // back to the first, so 3010 is missing from the result.
    rows.next();
    PrintPostingResult(nullptr, nullptr, rows);
    EXPECT_THAT(printed({"Felt_001"}), ElementsAre("3020", "6000"));
}

} // namespace

namespace {

using JournalPdfTest = JournalPrintBase;

TEST_F(JournalPdfTest, APostedJournalFromTheMenuListsItsPostingsWithTheCustomersAndSumsToZero)
{
    const QString pdf = dir.file("journal.pdf");
    printDialogs.answerOptions(1, pdf);
    dialogs.expectText(QStringLiteral("Indtast: "), QStringLiteral("74801"));
    PrintPostedJournalByNumber(nullptr);
    const QString text = printtest::pdfText(pdf);
    EXPECT_TRUE(text.contains("Posteringsbalance 74801")) << text.toStdString();
    // The six customer postings of this journal must each appear once in the PDF.
    EXPECT_EQ(text.count("/P "), 6) << text.toStdString();
    EXPECT_TRUE(text.contains("6000/P 20260001")) << text.toStdString();
    EXPECT_TRUE(text.contains("Alma Lund")) << text.toStdString();
    // The sum under the last amount, after "I alt".
    EXPECT_TRUE(text.contains("I alt")) << text.toStdString();
    // The last amount, -50,00, is followed by the sum 0,00 with only white space between, since a
    // posted journal has to balance.
    EXPECT_TRUE(text.contains(QRegularExpression("-50,00\\s+0,00\\s"))) << text.toStdString();
}

} // namespace
