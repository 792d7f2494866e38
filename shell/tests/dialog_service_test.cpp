/*
 * Checks the two services that can stand behind Dialogs(): the scripted one that tests install,
 * and the message boxes used when none is installed. The ScriptedDialogs tests script what they
 * expect, make calls through Dialogs(), then compare the record or the reported failures; a script
 * is settled when its object is destroyed, so the scopes matter. The last test opens real boxes,
 * which block their caller, and works them from a timer queued before each call.
 */
#include "shell/dialog_service.h"
#include "tests/support/scripted_dialogs.h"

#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using shell::Answer;
using shell::Buttons;
using shell::MessageKind;

TEST(ScriptedDialogs, RecordsMessagesAndAnswersQuestionsInOrder)
{
    tests::ScriptedDialogs dialogs;
    // Questions use up the script in order, and an empty text fits whatever question comes next:
    // here "Slet?" takes the Yes.
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Cancel);
    dialogs.expectQuestion("", Answer::Yes);
    dialogs.expectQuestion("Fortsæt?", Answer::Ok);
    dialogs.expectError("Klassespor mangler.");

    // Calls without a caption get a standard one: "Fejl" for an error, "Information" for
    // information and "Bekræft" for confirm. The warning and the information are not scripted;
    // they are just recorded.
    Dialogs().error("Klassespor mangler.");
    Dialogs().warning("Bemærk dette", "Bemærk!");
    Dialogs().information("Færdig");
    EXPECT_EQ(Dialogs().askYesNoCancel("Der er ændringer, vil du gemme?", "Data er ændret"),
              Answer::Cancel);
    EXPECT_TRUE(Dialogs().confirm("Slet?"));
    EXPECT_TRUE(Dialogs().askOkCancel("Fortsæt?", "Bekræft"));

    const struct
    {
        QString text;
        QString caption;
        MessageKind kind;
        bool question;
    } expected[] = {
        {"Klassespor mangler.", "Fejl", MessageKind::Error, false},
        {"Bemærk dette", "Bemærk!", MessageKind::Warning, false},
        {"Færdig", "Information", MessageKind::Information, false},
        {"Der er ændringer, vil du gemme?", "Data er ændret", MessageKind::Question, true},
        {"Slet?", "Bekræft", MessageKind::Question, true},
        {"Fortsæt?", "Bekræft", MessageKind::Question, true},
    };
    // An assertion, since the loop below indexes shown() by the positions in expected and would
    // read past the end of a shorter list.
    ASSERT_EQ(dialogs.shown().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto &shown = dialogs.shown()[i];
        EXPECT_EQ(shown.text, expected[i].text);
        EXPECT_EQ(shown.caption, expected[i].caption) << shown.text.toStdString();
        EXPECT_EQ(shown.kind, expected[i].kind) << shown.text.toStdString();
        EXPECT_EQ(shown.buttons.has_value(), expected[i].question) << shown.text.toStdString();
    }
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList({"Klassespor mangler.", "Bemærk dette", "Færdig"}));
}

TEST(ScriptedDialogs, QuestionsOutsideTheScriptFailAndGetTheCautiousAnswer)
{
    const struct
    {
        Buttons buttons;
        Answer scripted;
        // "-" means that nothing is scripted; an empty text is a real entry that fits any
        // question.
        QString scriptedText;
        Answer given;
    } cases[] = {
        // nothing scripted (scripted answer unused: Cancel marks "none")
        {Buttons::YesNo, Answer::Cancel, "-", Answer::No},
        {Buttons::YesNoCancel, Answer::Cancel, "-", Answer::Cancel},
        {Buttons::OkCancel, Answer::Cancel, "-", Answer::Cancel},
        // scripted for another question
        {Buttons::YesNo, Answer::Yes, "Noget andet?", Answer::No},
        // an answer the box does not offer
        {Buttons::YesNo, Answer::Ok, "", Answer::No},
        {Buttons::OkCancel, Answer::Yes, "", Answer::Cancel},
    };
    for (const auto &c : cases) {
        // The object is destroyed outside the failure macro, so an entry left over from a refused
        // question must not be reported a second time at its end.
        tests::ScriptedDialogs dialogs;
        if (c.scriptedText != "-")
            dialogs.expectQuestion(c.scriptedText, c.scripted);
        // Yes is not an expected result in any row, so a call that left the variable unassigned
        // would be noticed.
        Answer given = Answer::Yes;
        // The macro wants exactly one non-fatal failure, with the question's text in its message.
        EXPECT_NONFATAL_FAILURE(
            given = Dialogs().ask("Slet?", "", c.buttons, MessageKind::Question), "Slet?");
        EXPECT_EQ(given, c.given);
    }
}

TEST(ScriptedDialogs, FailsAtItsEndForWhatWasScriptedButNotShown)
{
    // The inner block makes the destructor, which reports the missing question, run inside the
    // macro.
    EXPECT_NONFATAL_FAILURE(
        {
            tests::ScriptedDialogs dialogs;
            dialogs.expectQuestion("Ønsker du at slette brugeren?", Answer::Yes);
        },
        "Ønsker du at slette brugeren?");
    // The same text shown as a warning does not count as the expected error.
    EXPECT_NONFATAL_FAILURE(
        {
            tests::ScriptedDialogs dialogs;
            dialogs.expectError("Fejl i data");
            Dialogs().warning("Fejl i data"); // another kind
        },
        "Fejl i data");
}

TEST(ScriptedDialogs, RestoresTheServiceItReplaced)
{
    // Addresses are compared because the very same object must come back, at each level of
    // nesting.
    shell::DialogService *original = &Dialogs();
    {
        tests::ScriptedDialogs outer;
        EXPECT_EQ(&Dialogs(), &outer);
        {
            tests::ScriptedDialogs inner;
            EXPECT_EQ(&Dialogs(), &inner);
            Dialogs().information("indre");
            EXPECT_TRUE(outer.shown().empty());
        }
        EXPECT_EQ(&Dialogs(), &outer);
    }
    EXPECT_EQ(&Dialogs(), original);
}

namespace {

// What a message box looked like, copied while it was open so that it can be checked after the
// call has returned. If found stays false, no box was seen.
struct SeenBox
{
    bool found = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
};

// Skips hidden boxes, which can still be among the top-level widgets, and returns null until a box
// is on screen.
QMessageBox *visibleMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Acts on the message box that the next call opens: clicks the button with `buttonText`, or
// presses Escape when it is empty. Tries again on each pass of the box's event loop, and the
// box's own loop is the only one running, so the call under test cannot wait for ever.
void actOnNextBox(SeenBox &seen, const QString &buttonText, int triesLeft = 1000)
{
    // The timer fires only once an event loop runs, which here is the box's own. The text is
    // captured by value because it must survive the return of this function, but seen is captured
    // by reference and must outlive the timer.
    QTimer::singleShot(0, [&seen, buttonText, triesLeft] {
        QMessageBox *box = visibleMessageBox();
        if (!box) {
            if (triesLeft > 0)
                actOnNextBox(seen, buttonText, triesLeft - 1);
            return;
        }
        seen.found = true;
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        // The texts are collected before the click, which ends the box.
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text();
        if (buttonText.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        box->reject(); // no such button: close it, the test fails on the answer
    });
}

} // namespace

TEST(MessageBoxDialogs, DanishButtonsAndTheirAnswers)
{
    // Removing the installed service returns it, so null shows that there was none, and the calls
    // below reach the real message boxes.
    ASSERT_EQ(shell::setDialogService(nullptr), nullptr) << "a dialog service was left installed";
    const struct
    {
        // An empty click stands for Escape, which gives the cautious answer: No where the box has
        // no cancel button, otherwise Cancel.
        Buttons buttons;
        QString click;
        Answer answer;
        QStringList shown;
    } cases[] = {
        {Buttons::YesNo, "Ja", Answer::Yes, {"Ja", "Nej"}},
        {Buttons::YesNo, "Nej", Answer::No, {"Ja", "Nej"}},
        {Buttons::YesNo, "", Answer::No, {"Ja", "Nej"}},
        {Buttons::YesNoCancel, "Nej", Answer::No, {"Ja", "Nej", "Annuller"}},
        {Buttons::YesNoCancel, "Annuller", Answer::Cancel, {"Ja", "Nej", "Annuller"}},
        {Buttons::YesNoCancel, "", Answer::Cancel, {"Ja", "Nej", "Annuller"}},
        {Buttons::OkCancel, "OK", Answer::Ok, {"OK", "Annuller"}},
        {Buttons::OkCancel, "", Answer::Cancel, {"OK", "Annuller"}},
    };
    for (const auto &c : cases) {
        SeenBox seen;
        // Must be queued before ask, which does not return until the box is closed.
        actOnNextBox(seen, c.click);
        const Answer answer =
            Dialogs().ask("Vil du <b>gemme</b>?", "Bekræft", c.buttons, MessageKind::Warning);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(answer, c.answer) << c.click.toStdString();
        // Sorted on both sides, so the test does not depend on the order in which the box lists
        // its buttons.
        QStringList sortedShown = seen.buttons, sortedExpected = c.shown;
        sortedShown.sort();
        sortedExpected.sort();
        EXPECT_EQ(sortedShown, sortedExpected);
        EXPECT_EQ(seen.caption, "Bekræft");
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        // Markup in a message is shown as it is written.
        EXPECT_EQ(seen.text, "Vil du <b>gemme</b>?");
        EXPECT_EQ(seen.format, Qt::PlainText);
    }

    SeenBox seen;
    actOnNextBox(seen, "OK");
    Dialogs().error("Noget gik galt");
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.caption, "Fejl");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
}
