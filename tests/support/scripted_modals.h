#pragma once

#include "shell/modal_runner.h"

#include <deque>
#include <functional>
#include <QString>

class QDialog;

namespace tests {

// Drives the modal windows of a test while it lives: each window that the code under test runs
// through shell::runModal goes to the next scripted step, in order, instead of a modal loop. A
// window without a step, a window that a step leaves open, or a step never used fails the test.
class ScriptedModals
{
public:
    using Step = std::function<void(QDialog &)>;

    ScriptedModals();
    ~ScriptedModals();
    ScriptedModals(const ScriptedModals &) = delete;
    ScriptedModals &operator=(const ScriptedModals &) = delete;

    // The next window must have this object name (when not empty) and is given to `step`.
    void expect(const QString &objectName, Step step);
    int windowsShown() const { return shownCount; }

private:
    void handle(QDialog &dialog);

    struct Scripted
    {
        QString objectName;
        Step step;
    };
    shell::ModalHandler previous;
    std::deque<Scripted> script;
    int shownCount = 0;
};

// Clicks the push button of `dialog` with this object name; fails the test when there is none.
void clickButton(QDialog &dialog, const QString &objectName);

} // namespace tests
