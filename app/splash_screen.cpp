/*
 * Turns the inherited HTML message window into a frameless welcome window with its own button text
 * and a check box, and runs it modally on a given web address.
 */
#include "app/splash_screen.h"

#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormSplashScreen::TFormSplashScreen(QWidget *Owner)
    : TfrmHTMLMessage(Owner)
{
    setObjectName(QStringLiteral("FormSplashScreen"));
    setWindowTitle(QStringLiteral("Velkommen"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(580, 500);
    btnLuk->setText(QStringLiteral("Fortsæt"));
    btnLuk->setObjectName(QStringLiteral("btnFortsaet"));
    cbVisVedStart = new QCheckBox(QStringLiteral("Vis denne skærm ved start"), this);
    cbVisVedStart->setObjectName(QStringLiteral("cbVisVedStart"));
    cbVisVedStart->setEnabled(false);
    // The check box goes first in the button row, expected as the last item of the inherited
    // column. If that item is no horizontal layout, the box stays a child of the window without a
    // place in a layout.
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (auto *row = qobject_cast<QHBoxLayout *>(column->itemAt(column->count() - 1)->layout()))
        row->insertWidget(0, cbVisVedStart);
}

void ShowSplashScreen(const QString &Url)
{
    TFormSplashScreen window(nullptr);
    window.URL = Url;
    shell::runModal(window);
}
