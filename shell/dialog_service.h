#pragma once

#include "core/dialogs/dialog_service.h"

namespace shell {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::DialogService;
using dialogs::MessageKind;
using dialogs::setDialogService;
using dialogs::showErrorsOf;

// The service that shows QMessageBox windows with Danish buttons over the active window; the
// program and the test programs make it the default (dialogs::setDefaultDialogService).
DialogService &messageBoxService();

} // namespace shell
