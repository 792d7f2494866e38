/*
 * Keeps one process-wide handler slot, which setModalHandler swaps and runModal consults; the real
 * modal loop runs only while the slot is empty.
 */
#include "shell/modal_runner.h"

#include <QDialog>

namespace shell {

namespace {

ModalHandler &installedHandler()
{
    static ModalHandler handler;
    return handler;
}

} // namespace

int runModal(QDialog &dialog)
{
    if (!installedHandler())
        return dialog.exec();
    // A copy: the handler may install another one while it runs.
    const ModalHandler handler = installedHandler();
    // show() does not reset the result as exec() does, so a code from an earlier run would remain.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    handler(dialog);
    if (dialog.isVisible()) {
        dialog.hide();
        dialog.setResult(QDialog::Rejected);
    }
    return dialog.result();
}

ModalHandler setModalHandler(ModalHandler handler)
{
    ModalHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

} // namespace shell
