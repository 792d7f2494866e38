#pragma once

#include <QString>

namespace shell {

// Hands documents, web addresses and mail addresses to the desktop, so that tests can record
// instead of opening windows of other programs. Each call says whether the desktop took it.
class ShellActions
{
public:
    virtual ~ShellActions() = default;

    // A local file, opened with the program the desktop associates with it.
    virtual bool openDocument(const QString &filePath) = 0;
    // A web address, opened in the browser; the text is passed on as given.
    virtual bool openUrl(const QString &url) = 0;
    // A "mailto:" address, opened in the user's mail program.
    virtual bool openMail(const QString &mailtoAddress) = 0;
};

// Installs `actions` (not owned) and returns the one it replaces; nullptr reinstalls the default
// over QDesktopServices.
ShellActions *setShellActions(ShellActions *actions);

} // namespace shell

// The installed shell actions.
shell::ShellActions &Shell();
