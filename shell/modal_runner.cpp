#include "shell/modal_runner.h"

#include <QDialog>

namespace shell {

namespace {

ModalHandler &installed()
{
    static ModalHandler handler;
    return handler;
}

} // namespace

int runModal(QDialog &dialog)
{
    if (!installed())
        return dialog.exec();
    // A copy: the handler may install another one while it runs.
    const ModalHandler handler = installed();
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
    ModalHandler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

} // namespace shell
