/*
 * Shows a text in a small window where it can be read and copied but not changed. ShowMemoText
 * creates the window on the stack and runs it modally, so the call returns when the window has
 * closed, and the text box and buttons go with it. The constructor builds the layout and picks a
 * height from the text, and showEvent then places the window over its owner.
 */
#include "pupils/memo_text.h"

#include "shell/modal_runner.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmMemoTekst::TfrmMemoTekst(QWidget *Owner, const QString &Caption, const QString &Text)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmMemoTekst"));
    setWindowTitle(Caption);
    RememberLayout = false;
    mmTekst = new QPlainTextEdit(this);
    mmTekst->setObjectName(QStringLiteral("mmTekst"));
    mmTekst->setReadOnly(true);
    mmTekst->setPlainText(Text);
    btnKopier = new QPushButton(QStringLiteral("Kopiere til udklipsholder"), this);
    btnKopier->setObjectName(QStringLiteral("btnKopier"));
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnKopier);
    buttons->addStretch(1);
    buttons->addWidget(btnLuk);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(mmTekst, 1);
    outer->addLayout(buttons);
    connect(btnKopier, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(mmTekst->toPlainText()); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    // Counts line breaks, not wrapped lines, and an empty text counts as one line. With a 16 pixel
    // font, two lines give 2 * 16 + 170 = 202 pixels.
    const int lines = int(Text.count(u'\n')) + 1;
    resize(270, lines * QFontMetrics(mmTekst->font()).height() + 170);
}

void TfrmMemoTekst::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    // The centre is mapped to screen coordinates because move() on a window expects those. Without
    // an owner the position is left alone.
    if (const QWidget *owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

void ShowMemoText(QWidget *Owner, const QString &Caption, const QString &Text)
{
    TfrmMemoTekst window(Owner, Caption, Text);
    shell::runModal(window);
}
