/*
 * Installs a modal handler that passes each dialog to the next scripted step, then restores the
 * earlier handler at the end. The step works on the live dialog and has to close it itself, since
 * no modal loop runs here.
 */
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QDialog>
#include <QTest>

namespace tests {

ScriptedModals::ScriptedModals()
    : previous(shell::setModalHandler([this](QDialog &dialog) { handle(dialog); }))
{}

ScriptedModals::~ScriptedModals()
{
    for (const Scripted &left : script)
        ADD_FAILURE() << "A scripted window was never shown: " << left.objectName.toStdString();
    shell::setModalHandler(std::move(previous));
}

void ScriptedModals::expect(const QString &objectName, Step step)
{
    script.push_back({objectName, std::move(step)});
}

void ScriptedModals::handle(QDialog &dialog)
{
    ++shownCount;
    if (script.empty()) {
        ADD_FAILURE() << "A window was shown without a scripted step: "
                      << dialog.objectName().toStdString() << " \""
                      << dialog.windowTitle().toStdString() << "\"";
        dialog.reject();
        return;
    }
    // Taken off the queue before it runs, because a step may open a further window; that call
    // comes back into handle() and must find the step after this one.
    Scripted next = std::move(script.front());
    script.pop_front();
    if (!next.objectName.isEmpty()) {
        EXPECT_EQ(dialog.objectName(), next.objectName);
    }
    next.step(dialog);
    if (dialog.isVisible())
        ADD_FAILURE() << "The scripted step left the window open: "
                      << dialog.objectName().toStdString();
}

void clickButton(QDialog &dialog, const QString &objectName)
{
    auto *button = dialog.findChild<QAbstractButton *>(objectName);
    // ASSERT_NE leaves only this helper: the test is marked failed, but the calling step carries
    // on after the click.
    ASSERT_NE(button, nullptr) << "no button " << objectName.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace tests
