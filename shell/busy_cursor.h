#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace shell {

// The hourglass while the scope runs, given back however it ends; nothing without a GUI.
class BusyCursor
{
public:
    BusyCursor()
        : gui(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (gui)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (gui)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool gui;
};

} // namespace shell
