/*
 * Routes requests to open documents and addresses through one replaceable object. Shell() returns
 * the installed object, or else a default that uses QDesktopServices. The pointer is not owned, so
 * whoever installs an object must keep it alive until it is replaced.
 */
#include "shell/shell_actions.h"

#include <QDesktopServices>
#include <QUrl>

namespace shell {

namespace {

class DesktopShellActions : public ShellActions
{
public:
    bool openDocument(const QString &filePath) override
    {
        return !filePath.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
    }

    bool openUrl(const QString &url) override
    {
        // Tolerant: the addresses are built by hand and may hold blanks or unencoded characters.
        const QUrl parsed(url, QUrl::TolerantMode);
        // An address without a scheme counts as relative and gives false without reaching the
        // desktop.
        return parsed.isValid() && !parsed.isRelative() && QDesktopServices::openUrl(parsed);
    }

    bool openMail(const QString &mailtoAddress) override
    {
        if (!mailtoAddress.startsWith("mailto:", Qt::CaseInsensitive))
            return false;
        return openUrl(mailtoAddress);
    }
};

DesktopShellActions &defaultActions()
{
    // Built on first use and kept until the program ends.
    static DesktopShellActions actions;
    return actions;
}

ShellActions *installed = nullptr;

} // namespace

ShellActions *setShellActions(ShellActions *actions)
{
    ShellActions *previous = installed;
    installed = actions;
    return previous;
}

} // namespace shell

shell::ShellActions &Shell()
{
    return shell::installed ? *shell::installed : shell::defaultActions();
}
