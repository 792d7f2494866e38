/*
 * Runs the journal imports end to end against a test database: incoming payment files, CSV files
 * through the wizard, and the payroll export. The fixture writes fresh payment files for each
 * test, opens a journal window and scripts the answers to dialogs, which must be queued before the
 * call that raises them. The tests then read the tables directly to see which lines, voucher
 * numbers, statuses and log entries an import left. Refused, failed and empty payment files are
 * checked by comparing a snapshot of the books from before and after, and by whether the file is
 * still in its folder.
 */
#include "economy/core/kladde_import.h"

#include "core/memtable/memtable.h"
#include "economy/core/csv_import_window.h"
#include "economy/core/kladde_window.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_formatting.h"
#include "economy/customers/indbetalinger.h"
#include "localserver/demo_journal_import_files.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <stdexcept>

// The journal imports against the demo books as the client's login: the incoming-payments journal
// 87200 on the first visible series of "BILAG" (87004), the FI account 87104 and the transfer
// account 91006, the cash journal 87210, and an external payroll journal 87290 of the test's.
namespace kladdeimporttest {

namespace {

using shell::Answer;

constexpr int Indbetalinger = 87200, Kassekladde = 87210, Proloen = 87290;
// Only the start of the message, because a date follows it; the test compares with startsWith.
const QString allerede = QStringLiteral("Indbetalingsfilen er allerede indlæst den ");
// The demo files beside the demo rows.
QString demoFile(const char *Name)
{
    // Points into the source tree, so a test that alters a demo file has to work on a copy in its
    // temporary directory.
    return QStringLiteral(ZOP_SOURCE_DIR "/resources/economy/demo/") + QLatin1String(Name);
}
const QString igen = QStringLiteral("Indbetalingsfilen er før indlæst, vil du indlæse den igen?");

class KladdeImportTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
        // Needs the open database, since the files are written to match its rows. The first
        // payments fall on day and the later ones on the day after, which the expected dates below
        // rely on.
        files = local::writeDemoJournalImportFiles(school.database(), dir.file("Indbetalinger"),
                                                   dir.file("Arkiv"), day);
    }
    void TearDown() override
    {
        // The window goes before the base class takes down its environment. If it has already been
        // destroyed, the QPointer is null and the delete does nothing.
        delete opened;
        // Objects released with deleteLater are destroyed when their event is delivered.
        // Delivering those events here keeps them from outliving the fixture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    QString value(const QString &sql) { return school.scalar(sql).toString(); }
    int count(const QString &where)
    {
        // The condition is appended after an AND, so a condition with OR at its top level needs
        // its own parentheses.
        return school
            .scalar("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE DELETED = 0 AND " + where)
            .toInt();
    }
    // Lines, Nets statuses and registered files: what an import leaves in the books.
    QString books()
    {
        // Three parts separated by "|", so section 0 is the number of lines. Lines marked as
        // deleted count too, so an import that inserted lines and then only marked them deleted
        // would still show up as a change.
        return value("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87200") +
               "|" +
               value("SELECT LIST(BILAG_ID || ':' || INDB_STATUS) FROM "
                     "TUVOPA_BILAG_INDB_STATUS WHERE DELETED = 0") +
               "|" + value("SELECT COUNT(*) FROM TUVOFI_INDBETALINGSFIL");
    }
    // The (voucher, date) pairs whose two sides do not cancel, as "voucher/date:difference".
    QString unbalanced()
    {
        // Sums the lines with an opposite account or partner, minus those with an account or
        // partner; a line with both sides cancels itself. On the second day the total of 925.00
        // meets only 800.00, because the payment of 125.00 without a partner counts on neither
        // side, which leaves 125.00. An empty result means that everything balances.
        return value(
            "SELECT LIST(BILAGSNR || '/' || DATO || ':' || S) FROM (SELECT BILAGSNR, DATO, "
            "SUM(IIF(MOD_KONTO_ID IS NOT NULL OR MOD_PARTNER_ID IS NOT NULL, BELOB, 0)) - "
            "SUM(IIF(KONTO_ID IS NOT NULL OR PARTNER_ID IS NOT NULL, BELOB, 0)) AS S FROM "
            "TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87200 AND DELETED = 0 GROUP BY "
            "BILAGSNR, DATO) WHERE S <> 0");
    }
    int nummer()
    {
        // The number last handed out, so the next import is expected to use this value plus one.
        return school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87004").toInt();
    }
    void run(const QString &Sql)
    {
        // A failing ASSERT returns from this helper only; the calling test is marked as failed but
        // carries on with its next line.
        ASSERT_EQ(tests::errorOfStatements(school.database(), {Sql}), "");
    }
    TfrmPosteringsKladde &window(int Kladde)
    {
        TfrmPosteringsKladde *w = ShowPosteringsKladde(nullptr, Kladde);
        // TearDown deletes the one window held here, so a test opens a single window and reuses
        // it.
        opened = w;
        EXPECT_EQ(w->KladdeId(), Kladde);
        return *w;
    }
    void copyTo(const QString &From, const QString &To)
    {
        // QFile::copy does not overwrite an existing file, so the target has to go first.
        QFile::remove(To);
        ASSERT_TRUE(QFile::copy(From, To));
    }

    // Three days back, so that the second payment day, day + 1, is also in the past.
    const QDate day = QDate::currentDate().addDays(-3);
    QPointer<TfrmPosteringsKladde> opened;
    tests::TempDir dir;
    local::DemoJournalImportFiles files;
    tests::ScriptedDialogs dialogs;
};

TEST_F(KladdeImportTest, TheDemoBetalingsserviceFileLandsAsOneVoucherBalancedPerDayAndIsArchived)
{
    // Read before the import takes a number, so the voucher can be expected as serie + 1.
    const int serie = nummer();
    TfrmPosteringsKladde &w = window(Indbetalinger);
    EXPECT_TRUE(w.actImporterIndbetaling->isVisible());
    EXPECT_TRUE(w.actImporterIndbetaling->isEnabled());
    EXPECT_FALSE(w.actProloen->isVisible());
    // The path is passed in directly, so no file dialog is involved here.
    KladdeImporterIndbetaling(w, files.Betalingsservice);
    EXPECT_EQ(w.Linjer().recordCount(), 7) << "the journal is loaded again";
    EXPECT_TRUE(dialogs.messageTexts().join('\n').contains("afmeldte/afviste/tilbageførte"))
        << dialogs.messageTexts().join('\n').toStdString();

    // Three payments (the rejected one absent) and per day a total and a transfer.
    EXPECT_EQ(count("POSTKLADDE_ID = 87200"), 7);
    // LIST over distinct numbers gives a single number only if all lines share one voucher; two
    // vouchers would give a comma-separated text and fail.
    EXPECT_EQ(value("SELECT LIST(DISTINCT BILAGSNR) FROM TUVOFI_POSTKLADDELINJE WHERE "
                    "POSTKLADDE_ID = 87200"),
              QString::number(serie + 1));
    // The first day pays 1250.00, the second 125.00 (the unknown payer) and 800.00.
    EXPECT_EQ(value("SELECT LIST(TEKST || ':' || BELOB || ':' || DATO, ' ') FROM (SELECT * FROM "
                    "TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87200 AND MOD_KONTO_ID = 87104 "
                    "ORDER BY DATO, ID)"),
              QString("Indbetalinger i alt:1250.00:%1 Saldo overførsel:-1250.00:%1 Indbetalinger "
                      "i alt:925.00:%2 Saldo overførsel:-925.00:%2")
                  .arg(day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate)));
    // Until the user names the unknown payer, only that payer's day is out by its amount; then
    // the engine's postings balance per voucher number and date.
    EXPECT_EQ(unbalanced(),
              QString("%1/%2:125.00").arg(serie + 1).arg(day.addDays(1).toString(Qt::ISODate)));
    // Names the payer directly in the table, as a user would in the window. The window still holds
    // the old line, which is why the journal is loaded again before the posting lines are built.
    run("UPDATE TUVOFI_POSTKLADDELINJE SET PARTNER_ID = 88131 WHERE POSTKLADDE_ID = 87200 AND "
        "BELOB = 125");
    EXPECT_EQ(unbalanced(), "");
    w.LoadJournal(Indbetalinger);
    QString ids;
    w.BuildPostingLines(true, true, ids);
    EXPECT_TRUE(w.lblFejl->text().isEmpty()) << w.lblFejl->text().toStdString();
    // The rejected payment 94204 must not become a line; what remains of it is a status, checked
    // at the end.
    EXPECT_EQ(count("POSTKLADDE_ID = 87200 AND REFERENCE = 94204"), 0);
    // Success moves the file: it is gone from the incoming folder and found in the archive under
    // its own name.
    EXPECT_FALSE(QFileInfo::exists(files.Betalingsservice));
    EXPECT_TRUE(QFileInfo::exists(dir.file("Arkiv/Betalingsservice-indbetalinger.txt")));

    // Posted, every voucher number and date balances.
    tests::ScriptedModals modals;
    // Posting opens this dialog from inside the trigger call, which does not return until it is
    // closed, so both the click and the answer must be prepared beforehand.
    modals.expect("frmKladdeUdskrivDlg", [](QDialog &d) { tests::clickButton(d, "btnVidere"); });
    dialogs.expectQuestion("Vil du stadig bogføre?", Answer::Yes);
    // A subquery that is evaluated with each statement using it, so it can be written before
    // posting has assigned the group. It does not filter on DELETED, because posted lines no
    // longer count as live and would otherwise be missed.
    const QString group = "(SELECT MAX(BOGFGRP) FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = "
                          "87200)";
    w.actBogforAlle->trigger();
    EXPECT_EQ(count("POSTKLADDE_ID = 87200"), 0) << dialogs.messageTexts().join('\n').toStdString();
    // Posting writes more entries than the journal had lines, which is why this asks for more than
    // 7 and not for an exact number.
    EXPECT_GT(value("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE BOGF_GRP = " + group).toInt(), 7);
    // Counts the voucher and date pairs whose entries do not sum to zero, so "0" means that each
    // pair balances on its own and not merely the posting as a whole.
    EXPECT_EQ(value("SELECT COUNT(*) FROM (SELECT BILAGSNR, DATO FROM TUVOFI_POSTERING WHERE "
                    "BOGF_GRP = " +
                    group + " GROUP BY BILAGSNR, DATO HAVING SUM(BELOB) <> 0)"),
              "0");
    EXPECT_EQ(value("SELECT COUNT(DISTINCT DATO) FROM TUVOFI_POSTERING WHERE BOGF_GRP = " + group),
              "2");
    EXPECT_EQ(value("SELECT INDB_STATUS FROM TUVOPA_BILAG_INDB_STATUS WHERE BILAG_ID = 94204 AND "
                    "DELETED = 0"),
              QString::number(UvoPaymentStatusCode(IndbetalingAfvist)));
    // The unknown payer's line has no partner and says why.
    EXPECT_EQ(value("SELECT BEMAERKNING FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87200 "
                    "AND BELOB = 125"),
              "Kundenr 000000099999 genkendes ikke af systemet!");
}

TEST_F(KladdeImportTest, TheSameBytesAreRefusedUnderAnyNameAndAKnownNameAsks)
{
    const int serie = nummer();
    const QString bytesCopy = dir.file("Indbetalinger/kopi.txt");
    // The copy has to be made now, because a successful import moves the original out of the
    // folder.
    copyTo(files.Betalingsservice, bytesCopy);
    TfrmPosteringsKladde &w = window(Indbetalinger);
    KladdeImporterIndbetaling(w, files.Betalingsservice);
    const QString after = books();
    // Stops the test if the first import failed; the comparisons below would otherwise hold
    // between two empty states.
    ASSERT_EQ(after.section('|', 0, 0), "7");

    // Another name, the same bytes.
    KladdeImporterIndbetaling(w, bytesCopy);
    EXPECT_TRUE(dialogs.messageTexts().last().startsWith(allerede))
        << dialogs.messageTexts().last().toStdString();
    EXPECT_EQ(books(), after);
    EXPECT_TRUE(QFileInfo::exists(bytesCopy)) << "a refused file stays where it was";

    // Other bytes under the known name: No leaves everything, Yes imports them.
    copyTo(files.FiKort, files.Betalingsservice);
    // Here the name is known but the content is new, so the user is asked. Identical content is
    // refused outright, as shown above.
    dialogs.expectQuestion(igen, Answer::No);
    KladdeImporterIndbetaling(w, files.Betalingsservice);
    EXPECT_EQ(books(), after);
    dialogs.expectQuestion(igen, Answer::Yes);
    KladdeImporterIndbetaling(w, files.Betalingsservice);
    // The card payment and its fee, one total and one transfer.
    EXPECT_EQ(count("POSTKLADDE_ID = 87200"), 11);
    EXPECT_EQ(count("POSTKLADDE_ID = 87200 AND TEKST = 'Gebyr' AND BELOB = "
                    "4.5 AND DATO = '" +
                    day.toString(Qt::ISODate) + "'"),
              1);
    // The second file gets a voucher number of its own and is not added to the first file's
    // voucher.
    EXPECT_EQ(value("SELECT COUNT(DISTINCT BILAGSNR) FROM TUVOFI_POSTKLADDELINJE WHERE "
                    "POSTKLADDE_ID = 87200"),
              "2");
    // The card file's day balances; the first file's unknown payer is still open.
    EXPECT_EQ(unbalanced(),
              QString("%1/%2:125.00").arg(serie + 1).arg(day.addDays(1).toString(Qt::ISODate)));
}

TEST_F(KladdeImportTest, AFailureAtTheThirdPaymentLeavesNothingAndTheFileGoesThroughAfterwards)
{
    TfrmPosteringsKladde &w = window(Indbetalinger);
    const QString before = books();
    const int serie = nummer();
    // The callback is given the index of the payment, counted from 0, so 2 is the third. By then
    // earlier payments have been handled, and the rollback has something to undo.
    KladdeImporterIndbetaling(w, files.Betalingsservice, [](int Index) {
        if (Index == 2)
            throw std::runtime_error("afbrudt ved tredje betaling");
    });
    // The exception does not leave the import; its text reaches the user as a message.
    EXPECT_TRUE(dialogs.messageTexts().contains("afbrudt ved tredje betaling"));
    EXPECT_EQ(books(), before);
    EXPECT_EQ(before.section('|', 0, 0), "0");
    EXPECT_TRUE(QFileInfo::exists(files.Betalingsservice));
    EXPECT_EQ(nummer(), serie) << "the voucher number went back with the rollback";

    // The failed attempt must not have registered the file. Otherwise this run would be refused as
    // already loaded.
    KladdeImporterIndbetaling(w, files.Betalingsservice);
    EXPECT_EQ(count("POSTKLADDE_ID = 87200"), 7);
    EXPECT_FALSE(QFileInfo::exists(files.Betalingsservice));
}

TEST_F(KladdeImportTest, ChoosingTheEmptyPaymentsJournalStartsTheImport)
{
    tests::ScriptedSaveDialogs saves;
    // Starts on another journal, so that choosing the payments journal is a real change in the
    // combo box.
    TfrmPosteringsKladde &w = window(Kassekladde);
    saves.choose(files.Betalingsservice, 1);
    const int at = w.cbKladde->findData(Indbetalinger);
    w.cbKladde->setCurrentIndex(at);
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the test emits it by hand.
    emit w.cbKladde->activated(at);
    EXPECT_EQ(count("POSTKLADDE_ID = 87200"), 7);
    // Chosen again with lines, it only shows them.
    w.cbKladde->setCurrentIndex(w.cbKladde->findData(Kassekladde));
    // Goes back to the payments journal, which now has 7 lines. An import here would raise the
    // count or ask for a file.
    w.cbKladde->setCurrentIndex(at);
    emit w.cbKladde->activated(at);
    EXPECT_EQ(count("POSTKLADDE_ID = 87200"), 7);
}

TEST_F(KladdeImportTest, APaymentFileOfNoPaymentsOrUnreadableWritesNothing)
{
    TfrmPosteringsKladde &w = window(Indbetalinger);
    const QString before = books();
    const QString empty = dir.file("Indbetalinger/tom.txt");
    {
        // The inner block closes the file, and so flushes it, before the import reads it.
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two records of 5 + 123 = 128 characters each, with no payment between them. The format
        // is recognised, so the message is about missing payments and not about an unknown file.
        f.write("BS002" + QByteArray(123, ' ') + "\r\nBS992" + QByteArray(123, ' ') + "\r\n");
    }
    KladdeImporterIndbetaling(w, empty);
    EXPECT_TRUE(dialogs.messageTexts().contains("Filen indeholder ingen indbetalinger at indlæse."))
        << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(books(), before);
    // A file that led to no import stays in its folder and is not archived.
    EXPECT_TRUE(QFileInfo::exists(empty));

    const QString garbage = dir.file("Indbetalinger/skrald.txt");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ikke en indbetalingsfil\r\n");
    }
    // A text that fits no known format gets its own message, again with the books untouched and
    // the file left in place.
    KladdeImporterIndbetaling(w, garbage);
    EXPECT_TRUE(dialogs.messageTexts().contains("Den indlæste fil genkendes ikke!"))
        << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(books(), before);
    EXPECT_TRUE(QFileInfo::exists(garbage));
}

TEST_F(KladdeImportTest, WithoutAUsableFiAccountNothingHappens)
{
    ASSERT_EQ(tests::errorOfStatements(
                  school.database(),
                  {"UPDATE TUVOSYS_INDSTILLINGER SET INDB_FIKONTO_ID = 87102 WHERE ID = 87000"}),
              "");
    // The settings are held in memory, so the changed row takes effect only after this reload. It
    // comes before the window is opened.
    OkonomiSystem()->Config().Load();
    TfrmPosteringsKladde &w = window(Indbetalinger);
    KladdeImporterIndbetaling(w, files.Betalingsservice);
    // Compares the whole list, so any further message, for example from reading the file, would
    // fail the test.
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"Indbetalings FI-kontonr er ikke angivet under indstillinger."});
    EXPECT_EQ(books().section('|', 0, 0), "0");
}

// The wizard of the component: the demo file's columns onto the receiver fields in order.
void mapInOrderAndStart(QDialog &Dialog)
{
    // The cast is unchecked and relies on the caller having registered this function for the
    // dialog named frmvndCSVImport.
    auto &wizard = static_cast<TfrmvndCSVImport &>(Dialog);
    memtable::MemTable &fields = wizard.memRecieverFields;
    // Moves the table's cursor row by row, since reading and editing apply to the current record.
    // Rows count from 0 but the CSV columns from 1, so the first field gets column 1. Fields that
    // already have a column keep it.
    for (int row = 0; row < fields.recordCount(); ++row) {
        fields.setRecNo(row);
        if (fields.fieldValue("CSV_FIELD_INDEX").toString().isEmpty()) {
            fields.edit();
            fields.setFieldValue("CSV_FIELD_INDEX", row + 1);
            fields.post();
        }
    }
    // The wizard may already stand on its import page, where pressing Next would be wrong.
    if (wizard.pcWizard->currentWidget() != wizard.tsImport)
        tests::clickButton(Dialog, "btnNext");
    tests::clickButton(Dialog, "btnStartImport");
    // Closing the wizard ends its modal loop and lets the import call return to the test.
    tests::clickButton(Dialog, "btnClose");
}

TEST_F(KladdeImportTest, TheDemoCsvFileImportsWithTheCollectiveAccountEmptiedAndIsLogged)
{
    tests::ScriptedSaveDialogs saves;
    tests::ScriptedModals modals;
    // Works on a copy because two lines are appended below, which must not end up in the demo file
    // itself.
    const QString csv = dir.file("kladde.csv");
    copyTo(demoFile("kladde_import.csv"), csv);
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("Forkert beløb;1.234;3010;;6010;;7005;09-01-2026\n"
                "Andet regnskab;10,00;7777;;6010;;7006;09-01-2026\n");
    }
    // Account 7777 exists, but under REGNSKABS_ID 2. The lookup has to stay within the open books
    // and report it as not found.
    run("INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, "
        "SPAERRET, DELETED) VALUES (99350, 2, 7777, 'Kun i andet regnskab', 2, 0, 0)");
    TfrmPosteringsKladde &w = window(Kassekladde);
    // The journal may already hold lines, so the import is measured as a difference.
    const int before = count("POSTKLADDE_ID = 87210");
    saves.choose(csv, 1);
    dialogs.expectQuestion("Fejl i linje 7 kunne ikke finde kontoen. Felt: \"1. Konto\" Værdi: "
                           "\"7777\".\rSkal linjen springes over?",
                           Answer::Yes);
    modals.expect("frmvndCSVImport", mapInOrderAndStart);
    KladdeImporterCsv(w);
    EXPECT_TRUE(dialogs.messageTexts().contains(
        "Fejl i linje 4 konto sat til samlekonto. Felt: \"1. Konto\" Værdi: \"1010\".\rVærdien "
        "er fjernet."));
    // Both appended lines are left out, the bad amount without a question and the unknown account
    // after the answer, while the other four land.
    EXPECT_EQ(count("POSTKLADDE_ID = 87210") - before, 4);
    EXPECT_EQ(count("POSTKLADDE_ID = 87210 AND TEKST = 'Kontingent januar' AND BELOB = 1500 AND "
                    "MOD_KONTO_ID = 91002 AND KONTO_ID = 91006 AND BILAGSNR = 7001 AND DATO = "
                    "'2026-01-05'"),
              1);
    EXPECT_EQ(count("POSTKLADDE_ID = 87210 AND TEKST = 'Lejrskole betalt' AND BELOB = 800.5 AND "
                    "MOD_PARTNER_ID = 88131"),
              1);
    // The collective account is emptied in the line but does not reject it: the line is stored
    // with no account on that side, for the user to fill in.
    EXPECT_EQ(count("POSTKLADDE_ID = 87210 AND TEKST = 'Skolepenge på samlekonto' AND "
                    "MOD_KONTO_ID IS NULL"),
              1);
    EXPECT_EQ(count("POSTKLADDE_ID = 87210 AND TEKST = 'Husleje fra kreditor' AND PARTNER_ID = "
                    "87321"),
              1);
    EXPECT_EQ(count("POSTKLADDE_ID = 87210 AND TEKST IN ('Forkert beløb', 'Andet regnskab')"), 0);
    const QString log = value("SELECT IMPORTLOG FROM TUVOSYS_IMPORTLOG WHERE IMPORTTYPE_NAVN = "
                              "'CSV import'");
    EXPECT_TRUE(log.contains("Fejl i linje 6 kunne ikke konvertere feltet \"BELOB\" til et tal. "
                             "Værdi: \"1.234\""))
        << log.toStdString();
}

TEST_F(KladdeImportTest, ThePayrollExportLandsUnderVoucher10000WithItsSigns)
{
    tests::ScriptedSaveDialogs saves;
    tests::ScriptedModals modals;
    run("INSERT INTO TUVOFI_POSTKLADDE (ID, REGNSKABS_ID, TEKST, NUMMERSERIE_ID, INAKTIV, "
        "DISABLE_REDIGERING, DELETED) VALUES (87290, 1, 'Ekstern løn kladde', 87095, 0, 0, 0)");
    // Makes the new journal the payroll journal. The row must exist before the setting names it,
    // and the settings must be reloaded before the window opens for the payroll action to be
    // offered.
    run("UPDATE TUVOSYS_INDSTILLINGER SET PROLOEN_KLADDE_ID = 87290 WHERE ID = 87000");
    OkonomiSystem()->Config().Load();
    TfrmPosteringsKladde &w = window(Proloen);
    EXPECT_TRUE(w.actProloen->isVisible());
    EXPECT_TRUE(w.actProloen->isEnabled());
    EXPECT_FALSE(w.actProloenAuto->isEnabled()) << "until the window of payroll files exists";
    // Read straight from the source tree, since this test leaves the file's content alone.
    saves.choose(demoFile("proloen_export.csv"), 1);
    // No columns are mapped here, unlike in the CSV test; the payroll import can be started at
    // once.
    modals.expect("frmvndCSVImport", [](QDialog &d) {
        tests::clickButton(d, "btnStartImport");
        tests::clickButton(d, "btnClose");
    });
    KladdeImporterProloen(w);
    // The inner ORDER BY ID fixes the order in which LIST joins the lines. The salary lands as
    // 25000.00 and its payment as -25000.00, so the two cancel, and both carry the fixed voucher
    // number 10000 from the payroll statement.
    EXPECT_EQ(value("SELECT LIST(TEKST || ':' || BELOB || ':' || MOD_KONTO_ID || ':' || BILAGSNR, "
                    "' ') FROM (SELECT * FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = 87290 "
                    "AND DELETED = 0 ORDER BY ID)"),
              "Løn januar:25000.00:91002:10000 Udbetalt løn januar:-25000.00:91006:10000");
    // One run leaves exactly one log entry, under its own type name and apart from those of the
    // CSV import.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOSYS_IMPORTLOG WHERE IMPORTTYPE_NAVN = 'Proløn'"),
              "1");
}

} // namespace

} // namespace kladdeimporttest
