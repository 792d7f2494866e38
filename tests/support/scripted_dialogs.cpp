/*
 * Answers the program's message, question and input boxes without opening a window. Questions and
 * input boxes each draw from their own queue, so their order relative to each other is not
 * checked, while messages are only recorded and compared later. verifyAndClear() does that
 * comparison, either when a test calls it or from the destructor, which then reports what is left
 * in the two queues and puts the earlier service back.
 */
#include "tests/support/scripted_dialogs.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tests {

namespace {

// Tells whether a box with these buttons could give this answer. YesNoCancel is tested by
// exclusion: whatever is not Ok passes.
bool offers(shell::Buttons buttons, shell::Answer answer)
{
    switch (buttons) {
    case shell::Buttons::YesNo:
        return answer == shell::Answer::Yes || answer == shell::Answer::No;
    case shell::Buttons::YesNoCancel:
        return answer != shell::Answer::Ok;
    case shell::Buttons::OkCancel:
        return answer == shell::Answer::Ok || answer == shell::Answer::Cancel;
    }
    return false;
}

// The answer that declines, used whenever the script gives no usable one, so an unplanned question
// never confirms an action.
shell::Answer cautious(shell::Buttons buttons)
{
    return buttons == shell::Buttons::YesNo ? shell::Answer::No : shell::Answer::Cancel;
}

} // namespace

ScriptedDialogs::ScriptedDialogs()
    : previous(shell::setDialogService(this))
{}

ScriptedDialogs::~ScriptedDialogs()
{
    verifyAndClear();
    for (const ScriptedAnswer &left : script)
        ADD_FAILURE() << "A scripted answer was never asked for: \"" << left.text.toStdString()
                      << "\"";
    for (const auto &left : textScript)
        ADD_FAILURE() << "A scripted text was never asked for: \"" << left.first.toStdString()
                      << "\"";
    shell::setDialogService(previous);
}

void ScriptedDialogs::expectQuestion(const QString &text, shell::Answer answer)
{
    script.push_back({text, answer});
}

void ScriptedDialogs::expectText(const QString &prompt, std::optional<QString> answer)
{
    textScript.emplace_back(prompt, std::move(answer));
}

std::optional<QString> ScriptedDialogs::askText(const QString &caption, const QString &prompt,
                                                const QString &defaultText, int maxLength)
{
    // Recorded before the script is looked at, so a box without a scripted text still shows up in
    // textsAsked().
    asked.push_back({caption, prompt, defaultText, maxLength});
    if (textScript.empty()) {
        ADD_FAILURE() << "Unscripted input box: \"" << prompt.toStdString() << "\"";
        return std::nullopt;
    }
    auto next = textScript.front();
    textScript.pop_front();
    // A wrong prompt fails the test but the scripted text is still returned, unlike ask(), which
    // falls back to the cautious answer.
    EXPECT_EQ(next.first, prompt);
    // A maximum of 0 or less means no limit here. With a maximum of 4, a scripted "abcdef" comes
    // back as "abcd"; a scripted cancel stays a cancel.
    if (next.second && maxLength > 0)
        next.second = next.second->left(maxLength);
    return next.second;
}

void ScriptedDialogs::expectMessage(const QString &text, shell::MessageKind kind)
{
    expectedMessages.push_back({text, kind});
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Shown &s : records) {
        // Only questions carry buttons, so an empty value marks a message.
        if (!s.buttons)
            texts << s.text;
    }
    return texts;
}

QStringList ScriptedDialogs::questionTexts() const
{
    QStringList texts;
    for (const Shown &s : records) {
        if (s.buttons)
            texts << s.text;
    }
    return texts;
}

void ScriptedDialogs::verifyAndClear()
{
    // Each expectation looks for a record with the same text and kind, whatever its place. A match
    // is not used up, so one showing can meet two equal expectations.
    for (const ExpectedMessage &e : expectedMessages) {
        const bool found = std::any_of(records.begin(), records.end(), [&](const Shown &s) {
            return !s.buttons && s.text == e.text && s.kind == e.kind;
        });
        if (!found)
            ADD_FAILURE() << "Expected message not shown: \"" << e.text.toStdString()
                          << "\"; shown: \"" << messageTexts().join("\", \"").toStdString() << "\"";
    }
    expectedMessages.clear();
    // Dropping the records keeps a message shown before this point from meeting an expectation set
    // after it. Scripted answers still waiting and the input boxes asked so far are left alone.
    records.clear();
}

void ScriptedDialogs::showMessage(const QString &text, const QString &caption,
                                  shell::MessageKind kind)
{
    records.push_back({text, caption, kind, std::nullopt, std::nullopt});
}

shell::Answer ScriptedDialogs::ask(const QString &text, const QString &caption,
                                   shell::Buttons buttons, shell::MessageKind kind)
{
    shell::Answer answer = cautious(buttons);
    if (script.empty()) {
        ADD_FAILURE() << "Unexpected question: \"" << text.toStdString() << "\" (\""
                      << caption.toStdString() << "\")";
    } else {
        const ScriptedAnswer next = script.front();
        // The entry is used up even when it does not fit, so the questions that follow still line
        // up with their own answers.
        script.pop_front();
        // An empty scripted text accepts any question, but the answer must still be one of the
        // box's buttons.
        if (!next.text.isEmpty() && next.text != text)
            ADD_FAILURE() << "Question \"" << text.toStdString() << "\" asked where \""
                          << next.text.toStdString() << "\" was scripted";
        else if (!offers(buttons, next.answer))
            ADD_FAILURE() << "The scripted answer is not a button of \"" << text.toStdString()
                          << "\"";
        else
            answer = next.answer;
    }
    // Recorded last because the entry includes the answer actually given, be it scripted or
    // cautious.
    records.push_back({text, caption, kind, buttons, answer});
    return answer;
}

} // namespace tests
