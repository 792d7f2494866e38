/*
 * Lays out two frameless windows that stay on top and share one kind of header strip. The first
 * stacks a main bar over a panel holding a detail bar, the second has the header alone. Only
 * widgets are made here: no header text, range or position is set, so whoever shows a window fills
 * it through its public members. Each widget has a Qt parent and is deleted with its window.
 */
#include "economy/core/uvo_progress.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QLabel *uvoProgressHeader(QWidget *Parent)
{
    auto *header = new QLabel(Parent);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setFixedHeight(23);
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(
        QStringLiteral("QLabel { background-color: rgb(79,143,159); color: black; "
                       "font-family: Arial; font-size: 13px; font-weight: bold; }"));
    return header;
}

} // namespace

TfrmUvoProgressbar::TfrmUvoProgressbar(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmUvoProgressbar"));
    setWindowFlag(Qt::FramelessWindowHint);
    SetDesignFormStyle(TFormStyle::StayOnTop);
    setFixedWidth(434);
    resize(434, 80);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlHeader = uvoProgressHeader(this);
    layout->addWidget(pnlHeader);
    pbMain = new QProgressBar(this);
    pbMain->setObjectName(QStringLiteral("pbMain"));
    layout->addWidget(pbMain);
    // The detail bar sits in a panel of its own, so hiding pnlBottom takes both the bar and its 26
    // pixels out of the layout.
    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(26);
    auto *bottom = new QVBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    pbDetail = new QProgressBar(pnlBottom);
    pbDetail->setObjectName(QStringLiteral("pbDetail"));
    bottom->addWidget(pbDetail);
    layout->addWidget(pnlBottom);
}

TfrmUvoSpinner::TfrmUvoSpinner(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmUvoSpinner"));
    setWindowFlag(Qt::FramelessWindowHint);
    SetDesignFormStyle(TFormStyle::StayOnTop);
    resize(374, 82);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlHeader = uvoProgressHeader(this);
    layout->addWidget(pnlHeader);
    // Takes up the height below the 23 pixel header; without it the layout would centre the
    // fixed-height label in the window.
    layout->addStretch();
}
