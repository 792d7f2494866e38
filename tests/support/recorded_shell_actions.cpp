/*
 * Puts itself in place of the program's shell actions and hands the earlier ones back at the end,
 * so nested instances must end in reverse order. A call is recorded before the preset result is
 * returned, which means refused calls are listed too.
 */
#include "tests/support/recorded_shell_actions.h"

namespace tests {

RecordedShellActions::RecordedShellActions()
    : previous(shell::setShellActions(this))
{}

RecordedShellActions::~RecordedShellActions()
{
    shell::setShellActions(previous);
}

bool RecordedShellActions::openDocument(const QString &filePath)
{
    recorded.push_back({Kind::Document, filePath});
    return result;
}

bool RecordedShellActions::openUrl(const QString &url)
{
    recorded.push_back({Kind::Url, url});
    return result;
}

bool RecordedShellActions::openMail(const QString &mailtoAddress)
{
    recorded.push_back({Kind::Mail, mailtoAddress});
    return result;
}

} // namespace tests
