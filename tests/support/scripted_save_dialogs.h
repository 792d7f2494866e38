#pragma once

#include "shell/save_dialog.h"

#include <deque>
#include <functional>
#include <vector>

namespace tests {

// Stands in for the save dialog service while it lives: each dialog, for saving or for opening,
// takes the next scripted choice (or cancel) and is recorded. A dialog without a scripted choice
// fails the test and is cancelled; choices never asked for fail the test at the end.
class ScriptedSaveDialogs : public shell::SaveDialogService
{
public:
    ScriptedSaveDialogs();
    ~ScriptedSaveDialogs() override;
    ScriptedSaveDialogs(const ScriptedSaveDialogs &) = delete;
    ScriptedSaveDialogs &operator=(const ScriptedSaveDialogs &) = delete;

    void choose(const QString &fileName, int filterIndex);
    void cancelNext();
    const std::vector<shell::SaveDialogRequest> &requests() const { return asked; }
    // Called as each dialog opens, before it answers: to look at what happened up to then.
    void onAsk(std::function<void(const shell::SaveDialogRequest &)> hook) { asking = hook; }

    std::optional<shell::SaveDialogChoice>
    askSaveFileName(const shell::SaveDialogRequest &request) override;
    std::optional<shell::SaveDialogChoice>
    askOpenFileName(const shell::SaveDialogRequest &request) override;

private:
    std::deque<std::optional<shell::SaveDialogChoice>> script;
    std::vector<shell::SaveDialogRequest> asked;
    std::function<void(const shell::SaveDialogRequest &)> asking;
    shell::SaveDialogService *previous;
};

} // namespace tests
