#pragma once

#include <functional>
#include <optional>
#include <QString>

namespace dialogs {

enum class MessageKind { Information, Warning, Error, Question };
enum class Buttons { YesNo, YesNoCancel, OkCancel };
enum class Answer { Yes, No, Ok, Cancel };

// Every message box and question of the program goes through the installed service, so that tests
// can answer and read them instead of facing a modal window. The service that shows windows lives
// in the shell (shell/dialog_service.h); the program and the test programs make it the default.
class DialogService
{
public:
    virtual ~DialogService() = default;

    // A box with one OK button.
    virtual void showMessage(const QString &text, const QString &caption, MessageKind kind) = 0;
    // A question; closing the box without a button gives No (Cancel where offered).
    virtual Answer ask(const QString &text, const QString &caption, Buttons buttons,
                       MessageKind kind) = 0;
    // An input box with OK and Cancel: the text entered, nothing when cancelled. With maxLength
    // above 0 no longer text can be typed.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt,
                                           const QString &defaultText, int maxLength = 0);

    bool askYesNo(const QString &text, const QString &caption,
                  MessageKind kind = MessageKind::Question);
    Answer askYesNoCancel(const QString &text, const QString &caption,
                          MessageKind kind = MessageKind::Question);
    bool askOkCancel(const QString &text, const QString &caption,
                     MessageKind kind = MessageKind::Question);

    void error(const QString &text, const QString &caption = QStringLiteral("Fejl"));
    void warning(const QString &text, const QString &caption = QStringLiteral("Advarsel"));
    void information(const QString &text, const QString &caption = QStringLiteral("Information"));
    // A Yes/No question.
    bool confirm(const QString &text, const QString &caption = QStringLiteral("Bekræft"));
};

// Installs `service` (not owned) and returns the one it replaces; nullptr reinstalls the default.
DialogService *setDialogService(DialogService *service);
// The service used while none is installed (not owned); until one is set, messages only go to
// the log and questions get the answer of closing the box.
void setDefaultDialogService(DialogService *service);

// Runs a control's handler; its errors reach the user in an error box instead of the event loop.
void showErrorsOf(const std::function<void()> &handler);

} // namespace dialogs

// The installed dialog service.
dialogs::DialogService &Dialogs();
