/*
 * Lets the user edit a person's alias first and last name in a small modal dialog. Callers use the
 * static Execute, which fills the fields, runs the dialog and hands the texts back on Ok. A help
 * icon opens a web page, and the initial focus depends on whether an alias was already given.
 */
#include "pupils/alias_dialog.h"

#include "core/net/endpoints.h"
#include "pupils/html_message.h"
#include "shell/modal_runner.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

TfrRedigerAliasNavne::TfrRedigerAliasNavne(QWidget *Owner)
    : QDialog(Owner)
{
    setObjectName(QStringLiteral("frRedigerAliasNavne"));
    setWindowTitle(QStringLiteral("Angiv alias navn"));
    edFornavnAlias = new QLineEdit(this);
    edFornavnAlias->setObjectName(QStringLiteral("edFornavnAlias"));
    // QLineEdit cuts text set from code as well as typed text, so a longer alias is shortened to
    // 50 characters when loaded.
    edFornavnAlias->setMaxLength(50);
    edEfternavnAlias = new QLineEdit(this);
    edEfternavnAlias->setObjectName(QStringLiteral("edEfternavnAlias"));
    edEfternavnAlias->setMaxLength(50);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    imgHjaelp = new QLabel(this);
    imgHjaelp->setObjectName(QStringLiteral("imgHjaelp"));
    imgHjaelp->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(24, 24));
    imgHjaelp->setToolTip(QStringLiteral("Hjælp"));
    imgHjaelp->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches the icon's events in eventFilter.
    imgHjaelp->installEventFilter(this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Alias fornavn"), this), 0, 0);
    grid->addWidget(edFornavnAlias, 0, 1);
    grid->addWidget(imgHjaelp, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Alias efternavn"), this), 1, 0);
    grid->addWidget(edEfternavnAlias, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    grid->addLayout(buttons, 2, 0, 1, 3);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// Both strings are input and output. They change only when the dialog is accepted, and may then be
// empty, since nothing here requires or trims a name.
bool TfrRedigerAliasNavne::Execute(QWidget *Owner, QString &FornavnAlias, QString &EfternavnAlias)
{
    TfrRedigerAliasNavne dialog(Owner);
    dialog.edFornavnAlias->setText(FornavnAlias);
    dialog.edEfternavnAlias->setText(EfternavnAlias);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return false;
    FornavnAlias = dialog.edFornavnAlias->text();
    EfternavnAlias = dialog.edEfternavnAlias->text();
    return true;
}

void TfrRedigerAliasNavne::ShowHelp()
{
    TfrmHTMLMessage::ShowURL(TEndpoint::AliasHelpUrl(), QStringLiteral("Brug af alias"), 420, 600);
}

void TfrRedigerAliasNavne::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // With both names empty, typing can start at once. If either is filled, say just the first
    // name, Ok gets the focus instead.
    if (edFornavnAlias->text().isEmpty() && edEfternavnAlias->text().isEmpty())
        edFornavnAlias->setFocus();
    else
        btnOk->setFocus();
}

bool TfrRedigerAliasNavne::eventFilter(QObject *Watched, QEvent *Event)
{
    // Reacts when the button is released, whichever mouse button it is; returning true stops the
    // label from handling the event. Other events go on to QDialog.
    if (Watched == imgHjaelp && Event->type() == QEvent::MouseButtonRelease) {
        ShowHelp();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
