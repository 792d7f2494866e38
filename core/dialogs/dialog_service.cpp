/*
 * Routes messages and questions to whichever dialog service is current. The shorthand methods
 * reduce to two virtual calls, showMessage() and ask(), so an implementation need only supply
 * those. Dialogs() picks the service at each call from file-wide pointers, with a logging service
 * as the last resort.
 */
#include "core/dialogs/dialog_service.h"

#include "core/db/db_error.h"

#include <QtGlobal>

namespace dialogs {

namespace {

// What a run without windows (a command, a test without the shell) gets.
class LoggingService : public DialogService
{
public:
    void showMessage(const QString &text, const QString &caption, MessageKind) override
    {
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
    }

    // Nobody can answer here, so the reply is the declining one: No for a yes/no question, Cancel
    // for the others. Code that asks before acting therefore does not go ahead.
    Answer ask(const QString &text, const QString &caption, Buttons buttons, MessageKind) override
    {
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
};

LoggingService loggingService;
// Neither pointer owns its service, so whoever sets one must keep the object alive until it is
// replaced or cleared.
DialogService *defaultService = nullptr;
DialogService *installed = nullptr;

} // namespace

// Fallback for services that do not override it: logs the prompt and returns no text, which
// differs from an empty answer.
std::optional<QString> DialogService::askText(const QString &caption, const QString &prompt,
                                              const QString &, int)
{
    qWarning("%s: %s", qPrintable(caption), qPrintable(prompt));
    return std::nullopt;
}

bool DialogService::askYesNo(const QString &text, const QString &caption, MessageKind kind)
{
    return ask(text, caption, Buttons::YesNo, kind) == Answer::Yes;
}

Answer DialogService::askYesNoCancel(const QString &text, const QString &caption, MessageKind kind)
{
    return ask(text, caption, Buttons::YesNoCancel, kind);
}

bool DialogService::askOkCancel(const QString &text, const QString &caption, MessageKind kind)
{
    return ask(text, caption, Buttons::OkCancel, kind) == Answer::Ok;
}

void DialogService::error(const QString &text, const QString &caption)
{
    showMessage(text, caption, MessageKind::Error);
}

void DialogService::warning(const QString &text, const QString &caption)
{
    showMessage(text, caption, MessageKind::Warning);
}

void DialogService::information(const QString &text, const QString &caption)
{
    showMessage(text, caption, MessageKind::Information);
}

bool DialogService::confirm(const QString &text, const QString &caption)
{
    return askYesNo(text, caption, MessageKind::Question);
}

// Returns the earlier service so that a caller can put it back afterwards. Passing null returns
// control to the default.
DialogService *setDialogService(DialogService *service)
{
    DialogService *previous = installed;
    installed = service;
    return previous;
}

void setDefaultDialogService(DialogService *service)
{
    defaultService = service;
}

void showErrorsOf(const std::function<void()> &handler)
{
    // The database exception comes first so that its own Message is shown. Exceptions of unrelated
    // types pass on to the caller.
    try {
        handler();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
    }
}

} // namespace dialogs

dialogs::DialogService &Dialogs()
{
    // An installed service wins over the default one, and loggingService ensures that the
    // reference is valid before either is set.
    if (dialogs::installed)
        return *dialogs::installed;
    return dialogs::defaultService ? *dialogs::defaultService : dialogs::loggingService;
}
