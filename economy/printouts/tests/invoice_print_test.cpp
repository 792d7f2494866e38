/*
 * Runs PrintInvoices on demo vouchers and checks three kinds of result: the text of the PDF files,
 * the events of a recording engine and the history entries written to the database. The fixture
 * connects the data module to two test databases, signs a user in and opens the books; each test
 * then queues its dialog answers before the call that asks for them. Tests that create a
 * RecordingEngines read recorded events instead of files, and they set the template's lines per
 * page themselves. The last tests cover the export file name and the print command of the invoice
 * window.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/customers/faktura_window.h"
#include "economy/customers/partner_modul.h"
#include "economy/printouts/invoice_print.h"
#include "printing/tests/print_loop.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gmock/gmock.h>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

using testing::ElementsAre;

namespace {

// The demo invoices of the invoice printout: Hanne Bach's 31 lines, and Havnens Købmand's credit
// note and invoice that comes to 0.
constexpr int Bach = 94601, Credit = 94602, Kobmand = 94603;
// The names are built from customer number and invoice number. The credit note and the zero
// invoice share customer 20011, so it is the invoice number that keeps their files apart.
const QString kBachPdf = QStringLiteral("Kundenr 86900 Fakturanr F900001.pdf");
const QString kCreditPdf = QStringLiteral("Kundenr 20011 Fakturanr F900002.pdf");
const QString kKobmandPdf = QStringLiteral("Kundenr 20011 Fakturanr F900003.pdf");
const QString kZeroQuestion = QStringLiteral("Der er fundet nul-fakturaer.\nVil du udskrive dem?");

// The demo school with its books open and the shared database's invoice templates; the user 7 is
// signed in at Fjordby Skole and every dialog is scripted.
class InvoicePrintTest : public testing::Test
{
protected:
    // The order matters: the databases are attached before the shared one is acquired, and the
    // read transaction runs before the economy system is initialized on the school database. The
    // configuration and lookups are reached through OkonomiSystem(), so they can be filled in only
    // after Initialize.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        savedUser = b.BrugerId;
        savedDestination = b.UdskriftDestination;
        // The school object is moved out, not copied, because b.Skole gets a new one below;
        // TearDown moves it back.
        savedSchool = std::move(b.Skole);
        b.BrugerId = 7;
        b.UdskriftDestination = -1;
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 280101;
        b.Skole->Skolenavn = QStringLiteral("Fjordby Skole");
        CountrySettings().Country = 0;
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        // Templates go to a folder inside the test's temporary directory, so one test's templates
        // cannot reach another.
        OkonomiSystem()->Config().SetTemplateFolder(dir.file("skabeloner"));
        OkonomiSystem()->Config().SetSender(QStringLiteral("Fjordby Skole"),
                                            {QStringLiteral("Skolevej 1")}, QStringLiteral("8830"),
                                            QStringLiteral("Fjordby"));
        // Registers the lookup with the system id POSTNR, which pairs postal codes with town names
        // from TPOSTBY.
        TDataDefinition &postnr = OkonomiSystem()->GetPartnerModul().Lookups().Add();
        postnr.SystemId = QStringLiteral("POSTNR");
        postnr.SetSelectSQL(QStringLiteral("SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN"));
    }

    // Undoes SetUp backwards: the economy system goes before the shared database is released, and
    // the user's former values come last. Without the restore, user 7 and the test school would
    // remain in the object that Bruger() returns.
    void TearDown() override
    {
        FreeOkonomiSystem();
        dm.ReleaseSharedDb();
        TBruger &b = Bruger();
        b.BrugerId = savedUser;
        b.UdskriftDestination = savedDestination;
        b.Skole = std::move(savedSchool);
    }

    // The history entries "Udskrevet" of the voucher: their texts.
    QStringList printedEntries(int bilagsId)
    {
        db::DataSet rows(&school.database(), nullptr);
        // Each call starts its own transaction, so it sees the entries committed by the print just
        // before it. Ordering by ID puts the oldest entry first, which callers rely on when they
        // pick one by index.
        db::Transaction tr(&school.database(), db::Transaction::readParams);
        tr.start();
        rows.setTransaction(&tr);
        rows.setSelectSQL(QStringLiteral("SELECT TEKST FROM TUVOPA_BILAG_HISTORIK WHERE BILAGS_ID "
                                         "= %1 AND BILAGSHIST_TYPE_ID = 3 ORDER BY ID")
                              .arg(bilagsId));
        rows.open();
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName("TEKST").asString();
        return out;
    }

    // The values of a variable on the first page of each document, in order.
    static QStringList printed(const report::Recording &recording, const QString &name)
    {
        QStringList out;
        // The flag is armed by a start or a project reset and cleared by the first print after it.
        // A document of three pages therefore gives one value, and a started job that prints
        // nothing gives none.
        bool first = true;
        for (const report::RecordedEvent &e : recording.events) {
            if (e.line.startsWith(QLatin1String("start ")) || e.line == "reset project")
                first = true;
            else if (first && e.line.startsWith(QLatin1String("print ->"))) {
                out << e.value(name);
                first = false;
            }
        }
        return out;
    }

    // Splits the text at its form feeds. A form feed after the last page would leave a blank last
    // piece, which is dropped so that the size of the list is the page count.
    static QStringList pages(const QString &pdf)
    {
        QStringList out = printtest::pdfText(pdf).split(QLatin1Char('\f'));
        if (!out.isEmpty() && out.last().trimmed().isEmpty())
            out.removeLast();
        return out;
    }

    // A zero invoice of Jens Hansen without lines.
    void addEmptyInvoice(int id, const QString &nummer)
    {
        // Without rows in TUVOPA_BILAGSLINJE the invoice comes to 0, so it counts as a zero
        // invoice until a test adds a line. The customer number 86011 is the one that appears in
        // its export file name.
        school.exec(QStringLiteral("INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, "
                                   "BILAGSTYPE, NUMMER, PARTNERNR, PARTNER_FORNAVN, "
                                   "PARTNER_EFTERNAVN, PARTNER_POSTNR, DELSYSTEM, DELETED) VALUES "
                                   "(%1, 1, 86111, 'F', '%2', '86011', 'Jens', 'Hansen', 8830, "
                                   "'D', 0)")
                        .arg(id)
                        .arg(nummer));
    }

    // Members are destroyed in reverse order, so the data module goes before the two databases it
    // is attached to, and the temporary directory goes last.
    tests::TempDir dir;
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedPrintDialogs printDialogs;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs saveDialogs;

private:
    int savedUser = -1;
    int savedDestination = -1;
    std::unique_ptr<TSkole> savedSchool;
};

TEST_F(InvoicePrintTest, OnePdfPerInvoiceLandsInTheFolderChosenOnceAndShowsItsInvoice)
{
    // One file choice is queued for three invoices; the other two must follow into the same folder
    // without asking.
    saveDialogs.choose(dir.file(kBachPdf), 1);
    // The third invoice comes to 0, so it is printed only because this answer is Yes.
    dialogs.expectQuestion(kZeroQuestion, shell::Answer::Yes);
    PrintInvoices(nullptr, QStringLiteral("%1,%2,%3").arg(Bach).arg(Credit).arg(Kobmand), nullptr,
                  true);

    // Only the first file was asked for, proposed by its own name.
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(QFileInfo(saveDialogs.requests()[0].fileName).fileName(), kBachPdf);
    // An export to files must not bring up the print options box.
    for (const QString &line : printDialogs.shown())
        EXPECT_FALSE(line.startsWith("options")) << line.toStdString();
    // Sorted by name, customer 20011 comes before 86900, and F900002 before F900003.
    EXPECT_THAT(QDir(dir.file("")).entryList({"*.pdf"}, QDir::Files, QDir::Name),
                ElementsAre(kCreditPdf, kKobmandPdf, kBachPdf));

    // Bach's 31 lines fill three pages. The total and the payment line belong to the last page, so
    // the first page is checked for not having the payment line.
    const QStringList bach = pages(dir.file(kBachPdf));
    ASSERT_EQ(bach.size(), 3);
    EXPECT_TRUE(bach[0].contains("Hanne Bach"));
    EXPECT_TRUE(bach[0].contains("Fjordby Skole"));
    EXPECT_TRUE(bach[0].contains("Skolevej 1"));
    EXPECT_TRUE(bach[0].contains("Arbejdshæfte, Dansk"));
    EXPECT_TRUE(bach[0].contains("Side 1 af 3"));
    EXPECT_TRUE(bach[2].contains("Frugtordning december"));
    EXPECT_TRUE(bach[2].contains("Side 3 af 3"));
    EXPECT_TRUE(bach[2].contains("9.025,00"));
    EXPECT_TRUE(bach[2].contains("Betalingslinje: +71<"));
    EXPECT_FALSE(bach[0].contains("Betalingslinje"));

    const QStringList credit = pages(dir.file(kCreditPdf));
    ASSERT_EQ(credit.size(), 1);
    EXPECT_TRUE(credit[0].contains("Havnens Købmand"));
    EXPECT_TRUE(credit[0].contains("Att. bogholderiet"));
    EXPECT_TRUE(credit[0].contains("8830 Fjordby"));
    EXPECT_TRUE(credit[0].contains("Kreditnota"));
    EXPECT_TRUE(credit[0].contains("Skolepenge, for meget opkrævet"));
    // A credit note prints its total with a minus sign and still carries a payment line.
    EXPECT_TRUE(credit[0].contains("-750,00"));
    EXPECT_TRUE(credit[0].contains("Betalingslinje: +71<"));

    const QStringList kobmand = pages(dir.file(kKobmandPdf));
    ASSERT_EQ(kobmand.size(), 1);
    EXPECT_TRUE(kobmand[0].contains("Havnens Købmand"));
    EXPECT_TRUE(kobmand[0].contains("Rabat, leje af gymnastiksal"));

    // After an export the history text is the name of the file; after an ordinary print it is the
    // name of the template.
    EXPECT_THAT(printedEntries(Bach), ElementsAre(kBachPdf));
    EXPECT_THAT(printedEntries(Credit), ElementsAre(kCreditPdf));
    EXPECT_THAT(printedEntries(Kobmand), ElementsAre(kKobmandPdf));
}

TEST_F(InvoicePrintTest, OneJobHoldsEveryInvoiceEachStartingOnItsOwnFirstPage)
{
    const QString pdf = dir.file("fakturaer.pdf");
    // The options box is answered once, with the PDF that takes the whole job.
    printDialogs.answerOptions(1, pdf);
    dialogs.expectQuestion(kZeroQuestion, shell::Answer::Yes);
    // 99999 is no voucher of the books: it is left out.
    PrintInvoices(nullptr, QStringLiteral("%1, %2,99999,%3").arg(Kobmand).arg(Bach).arg(Credit),
                  nullptr, false);

    const QStringList text = pages(pdf);
    // Three pages for Bach and one each for the other two make five.
    ASSERT_EQ(text.size(), 5);
    // In number order.
    const struct
    {
        const char *shows;
        const char *side;
    } expected[] = {{"Hanne Bach", "Side 1 af 3"},
                    {"Hanne Bach", "Side 2 af 3"},
                    {"Hanne Bach", "Side 3 af 3"},
                    {"Kreditnota", "Side 1 af 1"},
                    {"Rabat, leje af gymnastiksal", "Side 1 af 1"}};
    // The page numbers start again at 1 for each invoice, although they all lie in one file.
    for (int i = 0; i < text.size(); ++i) {
        EXPECT_TRUE(text[i].contains(QString::fromUtf8(expected[i].shows))) << i;
        EXPECT_TRUE(text[i].contains(expected[i].side)) << i;
    }
    // The file comes from the options box here, so no save dialog may appear.
    EXPECT_TRUE(saveDialogs.requests().empty());
    const QString templateName = QStringLiteral("Faktura (Nets)");
    EXPECT_THAT(printedEntries(Bach), ElementsAre(templateName));
    EXPECT_THAT(printedEntries(Kobmand), ElementsAre(templateName));
}

TEST_F(InvoicePrintTest,
       TheRecordedJobsCountPagesAskOnceForZeroInvoicesAndExportQuietlyAfterTheFirst)
{
    tests::RecordingEngines engines;
    // The engine's rows per page and the template's user variable must agree, because the page
    // count is worked out before printing. With 15 lines a page, 31 lines take 15 + 15 + 1, which
    // is the 3 expected in AntalSider below.
    engines.settings().rowsPerPage = 15;
    engines.settings().userVariables.insert("@ANTALLINJERPRSIDE", "15");
    // A second zero invoice beside Kobmand shows that one answer covers both.
    addEmptyInvoice(94690, "F900090");
    dialogs.expectQuestion(kZeroQuestion, shell::Answer::No);
    PrintInvoices(nullptr, QStringLiteral("%1,94690,%2,%3").arg(Kobmand).arg(Bach).arg(Credit),
                  nullptr, true);

    // The four runs share one engine, so a single recording holds them all.
    ASSERT_EQ(engines.recordings().size(), 1);
    const report::Recording &rec = engines.last();
    // Both zero invoices are skipped after the one question; the others print as one document
    // each, with their page counts and totals.
    EXPECT_EQ(dialogs.questionTexts().size(), 1);
    EXPECT_THAT(printed(rec, "Partner.Nummer"), ElementsAre("86900", "20011"));
    EXPECT_THAT(printed(rec, "AntalSider"), ElementsAre("3", "1"));
    // The amounts are in øre: 9.025,00 is 902500 and -750,00 is -75000.
    EXPECT_THAT(printed(rec, "Bund.TotalBeløb.Øre"), ElementsAre("902500", "-75000"));
    // Bach has 31 of these rows, which leaves 2 for the credit note and none for the zero
    // invoices.
    EXPECT_EQ(rec.rows().size(), 33);

    // One run per voucher, in list order; quiet once a file has been written.
    EXPECT_THAT(rec.lines("x parameter"),
                ElementsAre("x parameter Export.File = " + kKobmandPdf,
                            "x parameter Export.File = Kundenr 86011 Fakturanr F900090.pdf",
                            "x parameter Export.File = " + kBachPdf,
                            "x parameter Export.File = " + kCreditPdf,
                            "x parameter Export.Quiet = 1"));
    // Each of the four vouchers sets the PDF format and starts a job, the two skipped ones
    // included.
    EXPECT_EQ(rec.lines("print option string").size(), 4);
    EXPECT_EQ(rec.lines("print option string 2 = PDF").size(), 4);
    EXPECT_EQ(rec.lines("start ").size(), 4);
    EXPECT_TRUE(rec.lines("options dialog").isEmpty());

    EXPECT_THAT(printedEntries(Bach), ElementsAre(kBachPdf));
    // A skipped invoice must not be marked as printed in its history.
    EXPECT_TRUE(printedEntries(Kobmand).isEmpty());
    EXPECT_TRUE(printedEntries(94690).isEmpty());
}

TEST_F(InvoicePrintTest, ATemplateWithoutAUsableLinesPerPagePrintsNothing)
{
    // The variable may be missing, be no number, or be a number below 1. The lines per page are
    // needed to count pages, so each case gives the same error and stops before the first page.
    const struct
    {
        const char *name;
        std::optional<QString> value;
    } cases[] = {{"missing", std::nullopt}, {"text", "femten"}, {"zero", "0"}, {"negative", "-3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tests::RecordingEngines engines;
        if (c.value)
            engines.settings().userVariables.insert("@ANTALLINJERPRSIDE", *c.value);
        printDialogs.answerOptions(2);
        dialogs.expectError(QStringLiteral("Fejl i brugervariablen ANTALLINJERPRSIDE"));
        PrintInvoices(nullptr, QString::number(Bach), nullptr, false);
        // Checks that this case has used up its expected error, so that a missing one is not
        // hidden by the next case.
        dialogs.verifyAndClear();
        EXPECT_TRUE(engines.last().lines("print ->").isEmpty());
        EXPECT_TRUE(printedEntries(Bach).isEmpty());
    }
}

TEST_F(InvoicePrintTest, ACancelInThePrintBoxEndsTheCallAndKeepsTheEntriesOfWhatWasPrinted)
{
    tests::RecordingEngines engines;
    engines.settings().userVariables.insert("@ANTALLINJERPRSIDE", "15");
    printDialogs.answerOptions(2);
    printDialogs.cancelPrintingAfter(2);
    PrintInvoices(nullptr, QStringLiteral("%1,%2").arg(Bach).arg(Credit), nullptr, false);

    // Bach's first page is in the recording and its entry stays, while the credit note has neither
    // a page nor an entry.
    EXPECT_THAT(printed(engines.last(), "Partner.Nummer"), ElementsAre("86900"));
    EXPECT_EQ(printedEntries(Bach).size(), 1);
    EXPECT_TRUE(printedEntries(Credit).isEmpty());
}

TEST_F(InvoicePrintTest, AListOfMoreThanAThousandIdsIsReadInChunks)
{
    tests::RecordingEngines engines;
    engines.settings().userVariables.insert("@ANTALLINJERPRSIDE", "15");
    // The ids 1 to 2500 are filler, and the two real vouchers stand last, so they are found only
    // if the list is read to its end. They are given with the credit note first but must still
    // print in number order.
    QStringList ids;
    for (int id = 1; id <= 2500; ++id)
        ids << QString::number(id);
    ids << QString::number(Credit) << QString::number(Bach);
    printDialogs.answerOptions(2);
    PrintInvoices(nullptr, ids.join(','), nullptr, false);
    EXPECT_THAT(printed(engines.last(), "Partner.Nummer"), ElementsAre("86900", "20011"));
}

TEST_F(InvoicePrintTest, OnlyBooksThatDeliverToNetsPrintTheCustomersCprNumberOnTheirOwnKind)
{
    // Jens Hansen, a payer of the school: his CPR number comes from the partner procedure.
    addEmptyInvoice(94692, "F900092");
    // The line of 100.00 lifts the invoice above 0, so no zero question is asked and none is
    // scripted.
    school.exec("INSERT INTO TUVOPA_BILAGSLINJE (ID, BILAGS_ID, TEKST, ANTAL, STKPRIS, MOMSBELOB, "
                "DELETED, REGNSKABS_ID) VALUES (94693, 94692, 'Skolepenge', 1, 100.00, 0, 0, 1)");
    const struct
    {
        bool nets;
        const char *cpr, *pbsNummer, *template_;
    } cases[] = {{true, "0505851048", "00012345", "Faktura (Nets)"}, {false, "", "0", "Faktura"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nets);
        // This setting decides the customer's CPR number, the PBS number and the template. Without
        // it the CPR number is empty and the PBS number is 0.
        OkonomiSystem()->Config().PBS_BRUGER = c.nets;
        tests::RecordingEngines engines;
        engines.settings().userVariables.insert("@ANTALLINJERPRSIDE", "15");
        printDialogs.answerOptions(2);
        PrintInvoices(nullptr, "94692", nullptr, false);
        EXPECT_THAT(printed(engines.last(), "Partner.Cprnr"), ElementsAre(c.cpr));
        EXPECT_THAT(printed(engines.last(), "PBSNummer"), ElementsAre(c.pbsNummer));
        // Both cases print the same voucher, so its entries add up: the first case reads entry 0
        // and the second entry 1. A missing entry reads as an empty text and fails the comparison.
        EXPECT_EQ(printedEntries(94692).value(c.nets ? 0 : 1), c.template_);
    }
}

TEST_F(InvoicePrintTest, TheExportNameHoldsOnlyCharactersAFileNameCanHold)
{
    school.exec("INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, BILAGSTYPE, NUMMER, "
                "PARTNERNR, DELSYSTEM, DELETED) VALUES (94691, 1, 86111, 'F', '12/3:4', 'A\\B*', "
                "'D', 0)");
    EXPECT_EQ(PdfExportFileName(Bach, nullptr), kBachPdf);
    // Backslash, asterisk, slash and colon each become a hyphen, so A\B* turns into A-B- and
    // 12/3:4 into 12-3-4.
    EXPECT_EQ(PdfExportFileName(94691, nullptr), "Kundenr A-B- Fakturanr 12-3-4.pdf");

    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    // The American short date is chosen because it contains slashes, which may not stay in a file
    // name.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // An id without a voucher has no numbers to build from, so the name falls back to the current
    // date.
    const QString fallBack = PdfExportFileName(99999, nullptr);
    // Restored before the checks, so that a failing one does not leave the American locale to
    // later tests.
    QLocale::setDefault(saved);
    EXPECT_EQ(fallBack, "Faktura. " +
                            QLocale(QLocale::English, QLocale::UnitedStates)
                                .toString(QDate::currentDate(), QLocale::ShortFormat)
                                .replace('/', '-') +
                            ".pdf");
    EXPECT_FALSE(fallBack.contains('/'));
}

} // namespace

TEST_F(InvoicePrintTest, TheEditorsPrintCommandPrintsItsPostedVoucher)
{
    // 94204: Jens Hansen's posted invoice F000301.
    TfrmFaktura *w = TfrmFaktura::OpenVoucher(nullptr, 94204, {});
    ASSERT_TRUE(w->actUdskriv->isVisible());
    const QString pdf = dir.file("faktura.pdf");
    printDialogs.answerOptions(1, pdf);
    // The trigger prints before it returns, so the window can be deleted and the file read
    // straight after.
    w->actUdskriv->trigger();
    delete w;

    // The pages are joined because it does not matter here which page a text stands on.
    const QString text = pages(pdf).join(u'\f');
    EXPECT_TRUE(text.contains("F000301")) << text.toStdString();
    EXPECT_TRUE(text.contains("Skolepenge november")) << text.toStdString();
    EXPECT_EQ(printedEntries(94204).size(), 1);
}
