/*
 * Shows how far a long task has come and lets the user ask it to stop. A task calls Reset and
 * SetMax, then SetNote or StepIt as it goes. These two run pending events, which lets the window
 * repaint and a click set the flag between two steps. Showing the window centres it, and hiding it
 * takes the button away.
 */
#include "shell/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFProgress::TFProgress(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , lblNote(new QLabel(this))
    , pbProgress(new QProgressBar(this))
    , btnAnnuller(new QPushButton("Annuller", this))
{
    setObjectName("FProgress");
    setWindowTitle("Vent venligst...");
    lblNote->setObjectName("lblNote");
    pbProgress->setObjectName("pbProgress");
    btnAnnuller->setObjectName("btnAnnuller");
    btnAnnuller->hide();
    connect(btnAnnuller, &QPushButton::clicked, this, [this] { cancelled = true; });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addWidget(pbProgress);
    layout->addWidget(btnAnnuller, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->setContentsMargins(11, 11, 11, 8);
    resize(360, 90);
    Reset();
}

void TFProgress::Reset()
{
    // The maximum and the button stay as they are; a task with another number of steps must call
    // SetMax itself.
    pbProgress->setValue(0);
    lblNote->clear();
    cancelled = false;
}

void TFProgress::SetMax(int Value)
{
    pbProgress->setMaximum(Value);
}

void TFProgress::SetNote(const QString &Text, bool Step)
{
    lblNote->setText(Text);
    if (Step)
        StepIt();
    QCoreApplication::processEvents();
}

void TFProgress::StepIt()
{
    // More steps than the maximum leave the bar full.
    pbProgress->setValue(std::min(pbProgress->value() + 1, pbProgress->maximum()));
    QCoreApplication::processEvents();
}

void TFProgress::ShowCancelButton()
{
    btnAnnuller->show();
    // The layout must place the new button first, since the height below is taken from its
    // position.
    layout()->activate();
    resize(width(), btnAnnuller->y() + btnAnnuller->height() + 8);
}

int TFProgress::Position() const
{
    return pbProgress->value();
}

int TFProgress::Max() const
{
    return pbProgress->maximum();
}

QString TFProgress::Note() const
{
    return lblNote->text();
}

void TFProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QWidget *main = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QRect area;
    // Without a parent the active window may be this dialog itself, which is no place to centre
    // on.
    if (main && main != this)
        area = main->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TFProgress::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // isHidden() tells whether the button itself was hidden; isVisible() would be false here for a
    // shown button too, as its window is already gone.
    if (!btnAnnuller->isHidden()) {
        btnAnnuller->hide();
        layout()->activate();
        resize(width(), minimumSizeHint().height());
    }
}

TFProgress &FProgress()
{
    // Kept for the whole run; a window left at exit is closed by the application.
    static QPointer<TFProgress> window;
    // The QPointer turns null if the window is deleted, and the next call then makes a new one.
    if (!window)
        window = new TFProgress;
    return *window;
}
