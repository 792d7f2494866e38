#pragma once

#include "shell/dialog_service.h"

#include <deque>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace tests {

// Stands in for the dialog service while it lives: records every box and answers questions from
// a script. A question without a scripted answer fails the test and is answered No (Cancel where
// offered), so no test ever waits for a window. At its end it fails the test for scripted
// answers that were never asked for and expected messages that never came.
class ScriptedDialogs : public shell::DialogService
{
public:
    struct Shown
    {
        QString text;
        QString caption;
        shell::MessageKind kind;
        std::optional<shell::Buttons> buttons; // empty for a message
        std::optional<shell::Answer> answer;   // empty for a message
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The next question gets `answer`; a non-empty `text` must equal the question's text.
    void expectQuestion(const QString &text, shell::Answer answer);
    // The message must be shown before this object ends (in any order among the others).
    void expectMessage(const QString &text, shell::MessageKind kind);
    void expectError(const QString &text) { expectMessage(text, shell::MessageKind::Error); }
    // The next input box (whose prompt must equal `prompt`) gets `answer`, cut to the box's
    // maximum length as typing would be; nothing cancels it.
    void expectText(const QString &prompt, std::optional<QString> answer);
    // Caption, prompt and default of every input box shown.
    struct TextAsked
    {
        QString caption, prompt, defaultText;
        int maxLength = 0;
    };
    const std::vector<TextAsked> &textsAsked() const { return asked; }

    const std::vector<Shown> &shown() const { return records; }
    QStringList messageTexts() const;
    QStringList questionTexts() const;
    // Checks the expectations met so far and forgets what was shown.
    void verifyAndClear();

    void showMessage(const QString &text, const QString &caption, shell::MessageKind kind) override;
    shell::Answer ask(const QString &text, const QString &caption, shell::Buttons buttons,
                      shell::MessageKind kind) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &defaultText, int maxLength) override;

private:
    struct ScriptedAnswer
    {
        QString text;
        shell::Answer answer;
    };
    struct ExpectedMessage
    {
        QString text;
        shell::MessageKind kind;
    };

    shell::DialogService *previous;
    std::deque<ScriptedAnswer> script;
    std::vector<ExpectedMessage> expectedMessages;
    std::vector<Shown> records;
    std::deque<std::pair<QString, std::optional<QString>>> textScript;
    std::vector<TextAsked> asked;
};

} // namespace tests
