/*
 * Drives the window that sorts persons into To, Cc and Bcc and hands a mailto link to the mail
 * program. ShowSendEmail blocks while the window is open, so each test first queues a handler that
 * clicks its way through and closes the window. Nothing is really sent: the link is caught by the
 * recorded shell actions, and questions and messages are answered from a script. The tests then
 * compare the link, the texts shown and the return value.
 */
#include "shell/grid/grid_view.h"
#include "shell/mail/send_email_window.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

std::vector<TMailPerson> people(int count)
{
    std::vector<TMailPerson> list;
    for (int i = 1; i <= count; ++i)
        list.push_back({0, QStringLiteral("Person %1").arg(i, 2, 10, QChar(u'0')),
                        QStringLiteral("p%1@skole.dk").arg(i)});
    return list;
}

class SendEmailWindowTest : public ::testing::Test
{
protected:
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
    tests::RecordedShellActions shell;
};

TEST_F(SendEmailWindowTest, BccOnlyGivesTheBccLinkAndPersonsWithoutAddressStay)
{
    std::vector<TMailPerson> persons = {
        {0, "Ane", "ane@x.dk"}, {0, "Bo", ""}, {0, "Cai", "c+i@x.dk"}};
    modals.expect("frmSendEmail", [](QDialog &w) {
        auto &mail = static_cast<TfrmSendEmail &>(w);
        // Lives as long as the handler, so it also watches the model while the button below takes
        // rows out of it.
        QAbstractItemModelTester tester(&mail.Persons());
        // Sorted by address descending: Bo without one comes last.
        EXPECT_EQ(mail.Persons().rows().back().Name, "Bo");
        // Moves the two persons with an address; Bo has none and is the one row that stays.
        tests::clickButton(w, "btnBccTilfoejAlle");
        EXPECT_EQ(mail.Persons().rows().size(), 1u);
        EXPECT_EQ(mail.Receivers(TfrmSendEmail::Bcc).rows().size(), 2u);
        tests::clickButton(w, "btnOpretEmail");
        EXPECT_TRUE(w.isVisible()); // stays open until the user closes it
        tests::clickButton(w, "btnAnnuller");
    });
    EXPECT_EQ(ShowSendEmail(persons, nullptr), 0);
    ASSERT_EQ(shell.calls().size(), 1u);
    // The + in an address is written as %2B, since a mail program could read a bare + as a space.
    // With no To or Cc receivers the link goes straight to ?bcc=, with the addresses joined by
    // semicolons.
    EXPECT_EQ(shell.calls()[0],
              (tests::RecordedShellActions::Call{tests::RecordedShellActions::Kind::Mail,
                                                 "mailto:?bcc=ane@x.dk;c%2Bi@x.dk"}));
}

TEST_F(SendEmailWindowTest, MoreThanSixtyReceiversAskFirst)
{
    const QString question = TooManyReceiversQuestion(61);
    // Only one question is scripted, for 61 receivers. The second half of the test sends to 60,
    // the highest number that goes through without asking.
    dialogs.expectQuestion(question, shell::Answer::No);
    modals.expect("frmSendEmail", [](QDialog &w) {
        tests::clickButton(w, "btnToTilfoejAlle");
        tests::clickButton(w, "btnOpretEmail"); // No: nothing opens
        tests::clickButton(w, "btnAnnuller");
    });
    ShowSendEmail(people(61), nullptr);
    EXPECT_TRUE(shell.calls().empty());
    EXPECT_EQ(dialogs.questionTexts(), QStringList{question});

    modals.expect("frmSendEmail", [](QDialog &w) {
        tests::clickButton(w, "btnCcTilfoejAlle");
        tests::clickButton(w, "btnOpretEmail"); // 60: no question
        tests::clickButton(w, "btnAnnuller");
    });
    ShowSendEmail(people(60), nullptr);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_TRUE(shell.calls()[0].target.startsWith("mailto:?cc=p1@skole.dk;"));
    // The list still holds just the first question, which shows that the second window did not
    // ask.
    EXPECT_EQ(dialogs.questionTexts(), QStringList{question});
}

TEST_F(SendEmailWindowTest, WithoutAMailProgramTheAddressesAreShownToCopy)
{
    // Makes the recorded mail start report failure, which is what sends the window into its
    // copying mode.
    shell.setResult(false);
    dialogs.expectMessage("Email programmet kunne ikke startes. EMail adresserne kan kopieres til "
                          "et EMail program",
                          shell::MessageKind::Warning);
    modals.expect("frmSendEmail", [](QDialog &w) {
        auto &mail = static_cast<TfrmSendEmail &>(w);
        // Rows are numbered from 0 in the order shown, by address descending: p3, p2, p1. Moving
        // rows 0 and 1 takes p3 and p2, and p1 then moves up to row 0, which is why the next call
        // uses 0 again.
        mail.MoveToGroup({0, 1}, TfrmSendEmail::To);
        mail.MoveToGroup({0}, TfrmSendEmail::Cc);
        tests::clickButton(w, "btnOpretEmail");
        // The window stays open but can no longer try to start the mail program; the addresses are
        // offered as text instead, one field for each group.
        EXPECT_FALSE(w.findChild<QPushButton *>("btnOpretEmail")->isEnabled());
        EXPECT_EQ(w.windowTitle(), "Email adresser for kopiering til dit Email program");
        EXPECT_TRUE(w.findChild<QWidget *>("pnlKopier")->isVisible());
        EXPECT_EQ(w.findChild<QPlainTextEdit *>("memKopierTo")->toPlainText(),
                  "p2@skole.dk;p3@skole.dk");
        EXPECT_EQ(w.findChild<QPlainTextEdit *>("memKopierCc")->toPlainText(), "p1@skole.dk");
        tests::clickButton(w, "btnAnnuller");
    });
    ShowSendEmail(people(3), nullptr);
}

TEST_F(SendEmailWindowTest, OnePersonGoesToToOnlyWithAnAddressAndNobodyIsAMessage)
{
    modals.expect("frmSendEmail", [](QDialog &w) {
        auto &mail = static_cast<TfrmSendEmail &>(w);
        // A single person with an address is already in To when the window opens, without a click.
        EXPECT_EQ(mail.Receivers(TfrmSendEmail::To).rows().size(), 1u);
        tests::clickButton(w, "btnAnnuller");
    });
    ShowSendEmail(people(1), nullptr);
    modals.expect("frmSendEmail", [](QDialog &w) {
        auto &mail = static_cast<TfrmSendEmail &>(w);
        EXPECT_TRUE(mail.Receivers(TfrmSendEmail::To).rows().empty());
        EXPECT_EQ(mail.Persons().rows().size(), 1u);
        tests::clickButton(w, "btnAnnuller");
    });
    ShowSendEmail({{0, "Uden", ""}}, nullptr);

    dialogs.expectMessage("Ingen at sende emails til!", shell::MessageKind::Information);
    // No window is scripted here: an empty list gives only the message and the result 2, where a
    // window that was shown gave 0 in the first test.
    EXPECT_EQ(ShowSendEmail({}, nullptr), 2);

    // A relation's name carries the pupil of its first line.
    const QStringList pupilNames = {"7=Ida Elev", "7=Bo Elev"};
    modals.expect("frmSendEmail", [](QDialog &w) {
        auto &mail = static_cast<TfrmSendEmail &>(w);
        // The 7 of the person is looked up in the lines of the form "7=name". Two lines match, and
        // the first one, Ida, is used.
        EXPECT_EQ(mail.Receivers(TfrmSendEmail::To).rows()[0].Name, "Mor (Elev: Ida Elev)");
        tests::clickButton(w, "btnAnnuller");
    });
    ShowSendEmail({{7, "Mor", "m@x.dk"}}, nullptr, &pupilNames);
}

} // namespace
