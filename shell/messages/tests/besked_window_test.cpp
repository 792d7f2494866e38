/*
 * Drives the mailbox window and the dialogs it opens as a user would, then checks both the widgets
 * and the rows in the database. Each test registers a script for a dialog by its object name;
 * ShowBesked opens the window, the script acts on it and closes it with reject. Scripts for
 * dialogs opened from the mailbox are registered inside the outer script, before the action that
 * opens them, and expected message boxes likewise come before the click that causes them. What
 * must hold after closing is checked behind ShowBesked.
 */
#include "core/db/dataset.h"
#include "shell/grid/grid_view.h"
#include "shell/messages/besked_system.h"
#include "shell/messages/besked_window.h"
#include "shell/messages/opret_besked_window.h"
#include "shell/messages/tests/besked_fixture.h"
#include "shell/rtf_document.h"
#include "shell/school_picker.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Two paragraphs, the first left-aligned with some bold words, the second centred. Escaped Danish
// letters lie inside and outside the bold part, so decoding and formatting are tested together.
const QString proposalRtf = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Courier New;}}\r\n\\uc1\\f0\\fs20"
    "\\pard\\ql Vi foresl\\'e5r en \\b f\\'e6lles emneuge\\b0 .\\par\r\n\\pard\\qc Svar gerne}");

// Whether the document shows the text in bold somewhere.
bool showsBold(const QTextDocument &doc, const QString &text)
{
    // A fragment is a run of text in one format, and the first one containing the whole text
    // decides. Text that changes format midway is therefore reported as missing, so callers pass
    // pieces of uniform format.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat().font().bold();
    ADD_FAILURE() << "no text " << text.toStdString();
    return false;
}

class BeskedWindowTest : public BeskedFixture
{
protected:
    // The cast is unchecked, so use it only in a script registered for "frmBesked".
    static TfrmBesked &mailbox(QDialog &d) { return static_cast<TfrmBesked &>(d); }
    static QString text(QWidget &w, const char *name)
    {
        // Labels are tried first, then line edits, so one helper reads both. A missing name fails
        // the test but returns an empty text, and the script goes on to close its window.
        if (auto *label = w.findChild<QLabel *>(QLatin1String(name)))
            return label->text();
        if (auto *edit = w.findChild<QLineEdit *>(QLatin1String(name)))
            return edit->text();
        ADD_FAILURE() << "no text widget " << name;
        return {};
    }
    static QStringList column(TfrmBesked &w, const QString &field)
    {
        QStringList values;
        // Goes through the rows as they are displayed, so comparing the list also checks the
        // sorting.
        for (const int row : w.Grid().sourceRowsInViewOrder())
            values << w.Grid().displayText(row, w.Grid().columnOfField(field));
        return values;
    }
    static bool rowIsBold(TfrmBesked &w, int id)
    {
        for (const int row : w.Grid().sourceRowsInViewOrder()) {
            if (w.Grid().value(row, "ID").toInt() == id) {
                // The grid model supplies a font for rows that differ from the normal look; with
                // no font set the row counts as not bold.
                const QVariant font = w.Grid().sourceModel()->data(
                    w.Grid().sourceModel()->index(row, 0), Qt::FontRole);
                return font.isValid() && font.value<QFont>().bold();
            }
        }
        ADD_FAILURE() << "no row " << id;
        return false;
    }
    static QString header(TfrmBesked &w, const QString &field)
    {
        return w.Grid()
            .gridModel()
            ->headerData(w.Grid().columnOfField(field), Qt::Horizontal)
            .toString();
    }

    // Answers dialogs by script, since a modal window would otherwise wait for a user.
    tests::ScriptedModals modals;
};

// Follows one message through its whole life in the mailbox: shown unread, marked read and unread,
// answered, and deleted by the recipient. The steps build on each other, so their order matters:
// the unread count goes 1, 0, 1 and, after the deletion, 0.
TEST_F(BeskedWindowTest, AMessageIsShownWithItsFormattingMarkedReadAnsweredAndDeleted)
{
    const QDateTime now = QDateTime::currentDateTime();
    const int id =
        addMessage(102, 101, QStringLiteral("Fælles emneuge"), proposalRtf, now.addSecs(-3600));
    const QDateTime since = now.addMonths(-6);

    // Registered before ShowBesked opens the window. The locals captured by reference are still
    // alive when the script runs, as it does so within this test.
    modals.expect("frmBesked", [&](QDialog &d) {
        TfrmBesked &w = mailbox(d);
        EXPECT_EQ(d.windowTitle(), "Zop postsystem");
        EXPECT_EQ(header(w, "luAFSENDER"), "Afsender");
        EXPECT_EQ(header(w, "SENDDATO"), "Modtaget");
        EXPECT_EQ(column(w, "luAFSENDER"), QStringList{QStringLiteral("102 - Vestergårdsskolen")});
        EXPECT_EQ(text(d, "lblFra"), "Fra:");
        EXPECT_EQ(text(d, "lblFraTekst"), QStringLiteral("102 - Vestergårdsskolen"));
        EXPECT_EQ(text(d, "lblEmneTekst"), QStringLiteral("Fælles emneuge"));
        EXPECT_EQ(d.findChild<QStatusBar *>("StatusBar")->currentMessage(), "Modtaget post");
        // The fixture's user has no in-house access, so the broadcast button is hidden.
        // isVisibleTo asks about the button's own state, independent of whether the window is
        // shown.
        EXPECT_FALSE(d.findChild<QPushButton *>("btnSupportBroadcaster")->isVisibleTo(&d));

        // The body keeps its formatting.
        QTextDocument *body = d.findChild<QTextEdit *>("reIndhold")->document();
        EXPECT_EQ(body->toPlainText(),
                  QStringLiteral("Vi foreslår en fælles emneuge.\nSvar gerne"));
        // Both directions are checked, since a body shown in bold throughout would pass the first
        // line alone.
        EXPECT_TRUE(showsBold(*body, QStringLiteral("fælles emneuge")));
        EXPECT_FALSE(showsBold(*body, QStringLiteral("Vi foreslår")));
        EXPECT_EQ(body->findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);

        // Unread: bold, counted, and the selection started the three-second timer.
        EXPECT_TRUE(rowIsBold(w, id));
        EXPECT_EQ(AntalUlaesteBeskeder(101, since), 1);
        // The timer is only inspected. Its action is called directly below, which saves the test
        // three seconds of waiting.
        EXPECT_TRUE(w.ReadTimer().isActive());
        EXPECT_EQ(w.ReadTimer().interval(), 3000);
        EXPECT_TRUE(w.ReadTimer().isSingleShot());
        w.actMarkerLaestExecute(); // what the timer runs
        // The read time in the database, the row's font and the unread count must all change
        // together.
        EXPECT_FALSE(messageValue(id, "LAESTDATO").isNull());
        EXPECT_FALSE(rowIsBold(w, id));
        EXPECT_EQ(AntalUlaesteBeskeder(101, since), 0);
        // Marking must finish its write transaction at once; one left open would last as long as
        // the window.
        EXPECT_FALSE(fx.dm.trZOPSharedWrite.active());

        w.actMarkerUlaestExecute();
        EXPECT_TRUE(messageValue(id, "LAESTDATO").isNull());
        EXPECT_TRUE(rowIsBold(w, id));
        // Marking as unread must not start the timer again, or the message would turn read three
        // seconds later against the user's wish.
        EXPECT_FALSE(w.ReadTimer().isActive());
        EXPECT_EQ(AntalUlaesteBeskeder(101, since), 1);

        // Registered before actBesvarExecute opens the composer, and run while the mailbox is
        // still open beneath it.
        modals.expect("FOpretBesked", [&](QDialog &c) {
            auto &composer = static_cast<TFOpretBesked &>(c);
            EXPECT_EQ(c.windowTitle(), "Skriv besked");
            EXPECT_EQ(text(c, "edFra"), "Skovbakkeskolen");
            EXPECT_FALSE(c.findChild<QLineEdit *>("edFra")->isEnabled());
            EXPECT_EQ(text(c, "edEmne"), QStringLiteral("SV: Fælles emneuge"));
            EXPECT_EQ(c.findChild<QLineEdit *>("edEmne")->maxLength(), 200);
            ASSERT_NE(composer.SkoleVaelger(), nullptr);
            EXPECT_EQ(composer.SkoleVaelger()->text(), QStringLiteral("102 - Vestergårdsskolen"));
            // In a reply the recipient is fixed, so the picker shows the school but cannot be
            // used.
            EXPECT_FALSE(composer.SkoleVaelger()->isEnabled());
            QTextDocument *quote = composer.Editor()->document();
            EXPECT_EQ(quote->toPlainText(),
                      QStringLiteral("\n\n>Vi foreslår en fælles emneuge.\n>Svar gerne"));
            // Filling in the quote does not count as a change by the user.
            EXPECT_FALSE(composer.Modified());
            // A new cursor stands at the start of the document, so the answer lands above the two
            // empty lines and the quote.
            QTextCursor cursor(quote);
            cursor.insertText(QStringLiteral("Tak, vi er med!"));
            tests::clickButton(c, "btnSend");
        });
        w.actBesvarExecute();
        // School 101 has sent nothing else, so the query finds just the reply. With no row the
        // value would become 0, which the assertion below catches.
        const int answer =
            fx.sharedScalar("SELECT ID FROM TBESKED WHERE FRA_SKOLEKODE = 101").toInt();
        ASSERT_GT(answer, 0);
        EXPECT_EQ(messageValue(answer, "TIL_SKOLEKODE").toInt(), 102);
        EXPECT_EQ(messageValue(answer, "EMNE").toString(), QStringLiteral("SV: Fælles emneuge"));
        QTextDocument stored;
        // The stored body is rich text, so it is read back into a document and compared by content
        // and format, not by its raw source.
        RtfDocument::setBody(messageValue(answer, "INDHOLD").toString(), stored);
        EXPECT_EQ(stored.toPlainText(), QStringLiteral("Tak, vi er med!\n\n>Vi foreslår en "
                                                       "fælles emneuge.\n>Svar gerne"));
        EXPECT_TRUE(showsBold(stored, QStringLiteral("fælles emneuge")));

        // Deleting on the recipient's side leaves the sender's folder as it was.
        fx.dialogs.expectQuestion("Ønsker du at slette den markerede mail?", shell::Answer::Yes);
        // Selects the received message again by its ID, given as text, so that the deletion does
        // not depend on what was selected before.
        w.Grid().selectIds({QString::number(id)});
        w.actSletExecute();
        // The reply does not show up here, as it lies in the sent folder.
        EXPECT_TRUE(w.Beskeder().isEmpty());
        EXPECT_EQ(messageValue(id, "MODTAGER_SLETTET").toInt(), 1);
        EXPECT_EQ(AntalUlaesteBeskeder(101, since), 0);
        // Opens the sender's folder separately. It still holds the message, since only the
        // recipient's flag was set.
        TBeskedSystem system(fx.dm.dbZOPShared);
        db::DataSet sent(nullptr, &fx.dm.trZOPSharedRead);
        system.OpenSent(sent, {102});
        EXPECT_EQ(sent.recordCount(), 1);
        d.reject();
    });
    ShowBesked(nullptr);
    // The mailbox acquired the shared database on top of the one that remains, so a higher number
    // means it was not released.
    EXPECT_EQ(fx.dm.SharedAcquireCount, 1) << "the window releases the shared database";
}

TEST_F(BeskedWindowTest, TheSentFolderChangesNoReadTimeAndSupportMessagesCannotBeAnswered)
{
    const QDateTime now = QDateTime::currentDateTime();
    // A support sender has no row in TSKOLE, which is why the list below shows the bare code
    // without a name.
    const int support =
        addMessage(100001, 101, QStringLiteral("Ny version"), QStringLiteral("Læs mere"), now);
    const int mine =
        addMessage(101, 102, QStringLiteral("Spørgsmål"), QStringLiteral("?"), now.addSecs(-60));
    modals.expect("frmBesked", [&](QDialog &d) {
        TfrmBesked &w = mailbox(d);
        EXPECT_EQ(column(w, "luAFSENDER"), QStringList{"100001"});
        fx.dialogs.expectMessage("Det er ikke muligt at besvare post fra denne postafsender",
                                 shell::MessageKind::Information);
        // No composer is registered, so the message box has to be the end of the action.
        w.actBesvarExecute(); // no composer follows
        EXPECT_EQ(fx.dialogs.shown().back().caption, "Besvar post");

        w.ShowSent();
        EXPECT_FALSE(w.IsReceivedFolder());
        EXPECT_EQ(header(w, "luMODTAGER"), "Modtager");
        EXPECT_EQ(header(w, "SENDDATO"), "Afsendt");
        EXPECT_EQ(text(d, "lblFra"), "Til:");
        EXPECT_EQ(d.findChild<QStatusBar *>("StatusBar")->currentMessage(), "Afsendt post");
        // Answering and marking belong to the recipient, so their actions disappear in the sent
        // folder.
        for (const char *name : {"actBesvar", "actMarkerLaest", "actMarkerUlaest"})
            EXPECT_FALSE(d.findChild<QAction *>(name)->isVisible()) << name;
        EXPECT_EQ(column(w, "luMODTAGER"), QStringList{QStringLiteral("102 - Vestergårdsskolen")});
        // Hidden actions can still be called from code. Both must do nothing here: no read time is
        // written and no composer opens.
        w.actMarkerLaestExecute();
        w.actBesvarExecute();
        EXPECT_TRUE(messageValue(mine, "LAESTDATO").isNull());

        w.ShowReceived();
        EXPECT_EQ(column(w, "EMNE"), QStringList{"Ny version"});
        d.reject();
    });
    ShowBesked(nullptr);
    // The window was closed before the three seconds were over, so opening a message briefly does
    // not mark it read.
    EXPECT_TRUE(messageValue(support, "LAESTDATO").isNull());
}

// Presses Send four times: with nothing filled in, with a character that cannot be stored, with a
// failing database and finally with success. The composer must stay open after the first three and
// close after the last.
TEST_F(BeskedWindowTest, ANewMessageNeedsRecipientAndSubjectAndAFailedSendKeepsWhatWasWritten)
{
    modals.expect("frmBesked", [&](QDialog &d) {
        modals.expect("FOpretBesked", [&](QDialog &c) {
            auto &composer = static_cast<TFOpretBesked &>(c);
            // The class starts with a null picker, so its presence is asserted before it is used.
            ASSERT_NE(composer.SkoleVaelger(), nullptr);
            EXPECT_TRUE(composer.SkoleVaelger()->isEnabled());
            fx.dialogs.expectError("Du mangler at udfylde modtager eller emne.\r\nDette er "
                                   "nødvendigt for at afsende postbeskeden.");
            tests::clickButton(c, "btnSend");
            EXPECT_TRUE(c.isVisible());

            // The picker works with school IDs: ID 2 is the school with code 102. Nobody moves the
            // focus here, so SkoleVaelgerExit is called by hand to take over the recipient.
            composer.SkoleVaelger()->SetValgtSkoleId(2);
            composer.SkoleVaelgerExit();
            EXPECT_EQ(composer.ModtagerKode(), 102);
            c.findChild<QLineEdit *>("edEmne")->setText(QStringLiteral("Pris 100 €"));
            composer.Editor()->setPlainText(QStringLiteral("Hej naboskole"));
            fx.dialogs.expectError(QStringLiteral(
                "Emnet indeholder tegnet \"€\", som ikke kan gemmes i en postbesked."));
            tests::clickButton(c, "btnSend");
            EXPECT_TRUE(c.isVisible());

            // The database refuses: the window stays with the text.
            c.findChild<QLineEdit *>("edEmne")->setText(QStringLiteral("Pris 100 kr"));
            // Keeps the real send function while one that throws takes its place. This tests the
            // failure path without breaking the database.
            const auto send = composer.Afsend;
            composer.Afsend = [](int, const QString &, const QString &) {
                throw std::runtime_error("Besked til ZopPostKasse fejlede.");
            };
            fx.dialogs.expectError("Besked til ZopPostKasse fejlede.");
            tests::clickButton(c, "btnSend");
            EXPECT_TRUE(c.isVisible());
            // The written text is still there after the failure, so the next click can send it
            // unchanged.
            EXPECT_EQ(composer.Editor()->toPlainText(), "Hej naboskole");

            composer.Afsend = send;
            tests::clickButton(c, "btnSend");
            EXPECT_FALSE(c.isVisible());
        });
        mailbox(d).actNyBeskedExecute();
        d.reject();
    });
    ShowBesked(nullptr);
    // Exactly one row after four clicks: the refused and failed tries left nothing behind.
    ASSERT_EQ(messageCount(), 1);
    EXPECT_EQ(messageCount("FRA_SKOLEKODE = 101 AND TIL_SKOLEKODE = 102 AND EMNE = 'Pris 100 kr'"),
              1);
}

TEST_F(BeskedWindowTest, SupportStaffBroadcastAfterTheQuestion)
{
    // Set before the window opens, because the button's visibility depends on it. The support role
    // below is needed as well, as the database otherwise refuses the support sender code.
    UserContext()->SetInHouseAppAccess(1);
    reattachShared(true);
    ASSERT_TRUE(TBrugerService::IdentifyOperator(fx.dm.dbZOPShared, 3,
                                                 tests::UserAdminFixture::passwordOf(3)));
    modals.expect("frmBesked", [&](QDialog &d) {
        auto *button = d.findChild<QPushButton *>("btnSupportBroadcaster");
        EXPECT_TRUE(button->isVisibleTo(&d));
        modals.expect("SupportBroadcaster", [&](QDialog &b) {
            EXPECT_EQ(b.windowTitle(), "Zop-besked Broadcaster");
            EXPECT_EQ(b.findChild<QPlainTextEdit *>("mmBesked")->toPlainText(),
                      QStringLiteral("Kære Zop bruger\n\n\n\nMed venlig hilsen\nVindrop-teamet"));
            fx.dialogs.expectError("Der er ikke noget emne!");
            // Spaces alone must count as a missing subject.
            b.findChild<QLineEdit *>("edEmne")->setText("   ");
            tests::clickButton(b, "btnSend");
            b.findChild<QLineEdit *>("edEmne")->setText(QStringLiteral("Driftsinfo"));
            fx.dialogs.expectError("Der er ikke valgt nogen modtager!");
            tests::clickButton(b, "btnSend");
            // Neither of the two refusals closed the dialog.
            EXPECT_TRUE(b.isVisible());

            b.findChild<QCheckBox *>("cbForvaltninger")->setChecked(true);
            const QString question = QStringLiteral("Du er ved at sende en besked til alle "
                                                    "Forvaltninger.\rØnsker du at fortsætte?");
            // The question is answered no first, which must leave the dialog open, and then yes.
            // The same text is expected both times.
            fx.dialogs.expectQuestion(question, shell::Answer::No);
            tests::clickButton(b, "btnSend");
            EXPECT_TRUE(b.isVisible());
            fx.dialogs.expectQuestion(question, shell::Answer::Yes);
            tests::clickButton(b, "btnSend");
        });
        fx.dialogs.expectMessage("Beskeder er nu sendt!", shell::MessageKind::Information);
        // Opens the broadcast dialog, so its script and the closing message had to be registered
        // above.
        QTest::mouseClick(button, Qt::LeftButton);
        d.reject();
    });
    ShowBesked(nullptr);
    // 103 is the only administration among the fixture's schools, so one message goes out.
    EXPECT_EQ(messageCount(), 1);
    EXPECT_EQ(messageCount("FRA_SKOLEKODE = 100001 AND TIL_SKOLEKODE = 103 AND "
                           "EMNE = 'Driftsinfo'"),
              1);
}

TEST_F(BeskedWindowTest, PrintingPutsEachSelectedMessageOnAPageOfItsOwn)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The oldest selected message is created first and a third one is left unselected. The dates
    // make display order and creation order differ.
    const int first = addMessage(102, 101, QStringLiteral("Første"), proposalRtf, now.addDays(-2));
    const int second =
        addMessage(103, 101, QStringLiteral("Anden"), QStringLiteral("Tekst"), now.addDays(-1));
    addMessage(103, 101, QStringLiteral("Ikke valgt"), QStringLiteral("x"), now.addDays(-3));
    // Records what the report engine is told to print, so variables can be checked without reading
    // a real printout.
    tests::RecordingEngines engines;
    tests::ScriptedPrintDialogs printDialogs;
    printDialogs.answerOptions(2);
    modals.expect("frmBesked", [&](QDialog &d) {
        TfrmBesked &w = mailbox(d);
        // The IDs are given oldest first, yet the prints below come newest first, in the order of
        // the list.
        w.Grid().selectIds({QString::number(first), QString::number(second)});
        w.actUdskrivExecute();
        d.reject();
    });
    ShowBesked(nullptr);

    const report::Recording &rec = engines.last();
    // Keeps just the print events, one for each message, together with the variable values they
    // carry.
    const QList<report::RecordedEvent> prints = [&] {
        QList<report::RecordedEvent> list;
        for (const report::RecordedEvent &e : rec.events)
            if (e.line.startsWith("print -> "))
                list << e;
        return list;
    }();
    // Must be an ASSERT, as the lines below read elements 0 and 1.
    ASSERT_EQ(prints.size(), 2);
    EXPECT_EQ(prints[0].value("Besked.Emne"), "Anden");
    EXPECT_EQ(prints[0].value("Besked.Afsender"), "103 - Skoleforvaltningen");
    EXPECT_EQ(prints[0].value("Besked.Modtager"), "101 - Skovbakkeskolen");
    EXPECT_EQ(prints[0].value("Besked.UdskrevetAfSkole"), "103");
    EXPECT_EQ(prints[1].value("Besked.Emne"), QStringLiteral("Første"));
    // The body is handed to the report as rich text source, not as plain text.
    EXPECT_EQ(prints[1].value("Besked.Indhold"), proposalRtf);
    EXPECT_EQ(prints[1].value("Besked.Afsendelsesdato"),
              now.addDays(-2).date().toString("yyyyMMdd"));
    // The report project is reset once for each message.
    EXPECT_EQ(rec.lines("reset project").size(), 2);
    EXPECT_TRUE(rec.lines().contains("variables start"));
    EXPECT_TRUE(printDialogs.shown().contains(QStringLiteral("options Opsætning af Beskeder")))
        << printDialogs.shown().join('\n').toStdString();
}

TEST_F(BeskedWindowTest, TheShippedTemplatePrintsHeaderAndFormattedBodyToPdf)
{
    // A fixed time instead of the current one, so the printed date is known: 5 March 2024 has to
    // appear as 05.03.2024.
    const int id = addMessage(102, 101, QStringLiteral("Fælles emneuge"), proposalRtf,
                              QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    tests::TempDir dir;
    const QString pdf = dir.file("besked.pdf");
    tests::ScriptedPrintDialogs printDialogs;
    printDialogs.answerOptions(1, pdf);
    modals.expect("frmBesked", [&](QDialog &d) {
        mailbox(d).Grid().selectIds({QString::number(id)});
        mailbox(d).actUdskrivExecute();
        d.reject();
    });
    ShowBesked(nullptr);
    QProcess p;
    // Needs the pdftotext program on the search path. The final "-" sends the text to standard
    // output instead of a file.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Also false when the program could not be started, so a missing tool fails here rather than
    // at the text comparison.
    ASSERT_TRUE(p.waitForFinished(30000));
    // simplified() turns runs of spaces and line breaks into single spaces, so the column padding
    // of -layout cannot break the search for "Fra: 102 - Vestergårdsskolen".
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const QString &expected :
         {QStringLiteral("Fælles emneuge"), QStringLiteral("Fra: 102 - Vestergårdsskolen"),
          QStringLiteral("Til: 101 - Skovbakkeskolen"), QStringLiteral("Sendt: 05.03.2024"),
          QStringLiteral("Vi foreslår en fælles emneuge."), QStringLiteral("Svar gerne"),
          QStringLiteral("Side 1")})
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();
}

} // namespace
