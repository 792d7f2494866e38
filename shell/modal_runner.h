#pragma once

#include <functional>

class QDialog;

namespace shell {

// Every modal window of the program is run through here, so that tests can drive the window
// instead of entering its modal loop.
// Returns the dialog's result (QDialog::Accepted, QDialog::Rejected or the code given to done()).
int runModal(QDialog &dialog);

// With a handler installed, runModal shows the dialog without a modal loop, hands it to the
// handler and returns its result; a dialog the handler left open is hidden and counts as rejected.
using ModalHandler = std::function<void(QDialog &)>;
// Installs `handler` and returns the one it replaces; an empty handler restores the modal loop.
ModalHandler setModalHandler(ModalHandler handler);

} // namespace shell
