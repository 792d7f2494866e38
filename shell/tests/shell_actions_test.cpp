/*
 * Checks the object behind Shell() in two states: with a recorder installed, which notes the calls
 * and answers with a preset result, and with nothing installed, when the default refuses unusable
 * targets.
 */
#include "shell/shell_actions.h"
#include "tests/support/recorded_shell_actions.h"

#include <gtest/gtest.h>

using Call = tests::RecordedShellActions::Call;
using Kind = tests::RecordedShellActions::Kind;

TEST(RecordedShellActions, RecordsEachCallAsGivenAndRestoresTheDefault)
{
    shell::ShellActions *original = &Shell();
    {
        tests::RecordedShellActions shell;
        EXPECT_TRUE(Shell().openMail("mailto:a@b.dk;c@d.dk?cc=e@f.dk&bcc=g@h.dk"));
        EXPECT_TRUE(Shell().openDocument("/tmp/brev 1.pdf"));
        // Changes the answer for later calls only; the openUrl below reports failure but must
        // still be recorded.
        shell.setResult(false);
        EXPECT_FALSE(Shell().openUrl("https://example.invalid/?CustomerName=A%20B"));
        const std::vector<Call> expected = {
            {Kind::Mail, "mailto:a@b.dk;c@d.dk?cc=e@f.dk&bcc=g@h.dk"},
            {Kind::Document, "/tmp/brev 1.pdf"},
            {Kind::Url, "https://example.invalid/?CustomerName=A%20B"},
        };
        EXPECT_EQ(shell.calls(), expected);
    }
    // The recorder's scope has ended, so its destructor must have put back the object Shell() gave
    // before.
    EXPECT_EQ(&Shell(), original);
}

// Targets the desktop could not open are refused before anything is handed over.
TEST(DesktopShellActions, RefusesWhatIsNoTarget)
{
    ASSERT_EQ(shell::setShellActions(nullptr), nullptr) << "shell actions were left installed";
    EXPECT_FALSE(Shell().openDocument(""));
    EXPECT_FALSE(Shell().openMail("https://example.invalid/"));
    EXPECT_FALSE(Shell().openMail(""));
    EXPECT_FALSE(Shell().openUrl(""));
    EXPECT_FALSE(Shell().openUrl("relative/path"));
}
