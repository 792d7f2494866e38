/*
 * Runs one application-wide wait notice together with one override cursor. ShowWait creates the
 * window on first use and later calls reuse it, while HideWait ends both. Calls are not counted,
 * so the first HideWait ends the notice however many ShowWait calls came before it.
 */
#include "shell/wait_window.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The QPointer turns null when the window's owner destroys it, so a later ShowWait builds a new
// window and HideWait deletes nothing twice.
QPointer<TfrmWait> &current()
{
    static QPointer<TfrmWait> window;
    return window;
}

// True while ShowWait has an entry on Qt's cursor stack; it holds repeated calls to one entry,
// which a single restore removes.
bool &cursorSet()
{
    static bool set = false;
    return set;
}

} // namespace

TfrmWait::TfrmWait(QWidget *Owner)
    : QWidget(Owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , lblWait(new QLabel("Henter data...", this))
{
    setObjectName("frmWait");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(300, 150);
    setStyleSheet("#frmWait { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fb, "
                  "stop:1 #cfdbea); border: 1px solid #7f93ad; }"
                  "#lblWait { color: #1f3552; font-size: 11pt; }");
    setAttribute(Qt::WA_StyledBackground);
    lblWait->setObjectName("lblWait");
    lblWait->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblWait);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmWait::SetText(const QString &Text)
{
    lblWait->setText(Text);
}

QString TfrmWait::Text() const
{
    return lblWait->text();
}

void ShowWait(QWidget *Owner, const QString &Text, Qt::CursorShape Cursor)
{
    if (cursorSet()) {
        QApplication::changeOverrideCursor(Cursor);
    } else {
        QApplication::setOverrideCursor(Cursor);
        cursorSet() = true;
    }
    if (!current()) {
        current() = new TfrmWait(Owner);
        if (!Text.isEmpty())
            current()->SetText(Text);
    }
    current()->show();
    current()->raise();
    // Lets the notice paint before the caller's slow work blocks the event loop. Other pending
    // events run here too, so slots may be called before ShowWait returns.
    QCoreApplication::processEvents();
}

void SetWaitText(const QString &Text)
{
    if (current())
        current()->SetText(Text);
    QCoreApplication::processEvents();
}

void HideWait()
{
    if (cursorSet()) {
        QApplication::restoreOverrideCursor();
        cursorSet() = false;
    }
    delete current().data();
}

TfrmWait *WaitWindow()
{
    return current().data();
}
