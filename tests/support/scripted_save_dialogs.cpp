/*
 * Serves save and open dialogs from a single queue of choices and keeps every request. The earlier
 * service is put back before the leftover choices are checked.
 */
#include "tests/support/scripted_save_dialogs.h"

#include <gtest/gtest.h>

namespace tests {

ScriptedSaveDialogs::ScriptedSaveDialogs()
    : previous(shell::setSaveDialogService(this))
{}

ScriptedSaveDialogs::~ScriptedSaveDialogs()
{
    shell::setSaveDialogService(previous);
    EXPECT_TRUE(script.empty()) << script.size() << " scripted save dialog(s) never shown";
}

void ScriptedSaveDialogs::choose(const QString &fileName, int filterIndex)
{
    script.push_back(shell::SaveDialogChoice{fileName, filterIndex});
}

void ScriptedSaveDialogs::cancelNext()
{
    // An empty entry stands for a cancel, which the caller receives just like an unscripted dialog
    // but without a test failure.
    script.push_back(std::nullopt);
}

std::optional<shell::SaveDialogChoice>
ScriptedSaveDialogs::askSaveFileName(const shell::SaveDialogRequest &request)
{
    asked.push_back(request);
    // Runs before the queue is checked, so the hook sees its request already recorded and can
    // still script the choice for this very dialog.
    if (asking)
        asking(request);
    if (script.empty()) {
        ADD_FAILURE() << "unscripted save dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    auto choice = script.front();
    script.pop_front();
    return choice;
}

std::optional<shell::SaveDialogChoice>
ScriptedSaveDialogs::askOpenFileName(const shell::SaveDialogRequest &request)
{
    // Open dialogs share the queue with save dialogs, so choices must be scripted in the order
    // both kinds appear.
    return askSaveFileName(request);
}

} // namespace tests
