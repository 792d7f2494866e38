/*
 * Lets the user reorder a printout's sort criteria in a list with two buttons. List row i stands
 * for criterion i, and a move changes both the TUdskriftSortering and the list, so the two must
 * not be reordered apart. Nothing is written to the database here; the new order lives in the
 * object passed to SetSortering().
 */
#include "printing/controller/udskrift_sortering_frame.h"

#include "printing/controller/udskrift_sortering.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrUdskriftSortering::TfrUdskriftSortering(QWidget *parent)
    : QWidget(parent)
    , lstKolonner(new QListWidget(this))
    , btnFlytOp(new QPushButton(QStringLiteral("Flyt op"), this))
    , btnFlytNed(new QPushButton(QStringLiteral("Flyt ned"), this))
{
    setObjectName(QStringLiteral("frUdskriftSortering"));
    auto *label = new QLabel(QStringLiteral("Sortering:"), this);
    label->setObjectName(QStringLiteral("lblSortering"));
    lstKolonner->setObjectName(QStringLiteral("lstKolonner"));
    lstKolonner->setAccessibleName(QStringLiteral("Kolonner"));
    lstKolonner->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstKolonner->setSelectionMode(QAbstractItemView::SingleSelection);
    btnFlytOp->setObjectName(QStringLiteral("btnFlytOp"));
    btnFlytNed->setObjectName(QStringLiteral("btnFlytNed"));
    btnFlytOp->setEnabled(false);
    btnFlytNed->setEnabled(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnFlytOp);
    buttons->addWidget(btnFlytNed);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(lstKolonner, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addLayout(row);

    connect(lstKolonner, &QListWidget::currentRowChanged, this,
            &TfrUdskriftSortering::focusedRowChanged);
    connect(btnFlytOp, &QPushButton::clicked, this, &TfrUdskriftSortering::btnFlytOpClick);
    connect(btnFlytNed, &QPushButton::clicked, this, &TfrUdskriftSortering::btnFlytNedClick);
}

// The pointer is kept but not owned, so the object has to outlive its use here; null empties the
// list.
void TfrUdskriftSortering::SetSortering(TUdskriftSortering *sortering)
{
    Sortering = sortering;
    lstKolonner->clear();
    if (Sortering)
        for (int i = 0; i < Sortering->Count(); ++i)
            lstKolonner->addItem(Sortering->Item(i).KriterieNavn);
    // Called directly because refilling the list need not change the current row, and then no
    // signal would update the buttons.
    focusedRowChanged();
}

// With no current row (-1) both buttons are off; of three rows, row 0 allows only down and row 2
// only up.
void TfrUdskriftSortering::focusedRowChanged()
{
    const int row = lstKolonner->currentRow();
    btnFlytOp->setEnabled(row > 0);
    btnFlytNed->setEnabled(row >= 0 && row < lstKolonner->count() - 1);
}

void TfrUdskriftSortering::moveFocused(int by)
{
    const int row = lstKolonner->currentRow();
    const int to = row + by;
    if (!Sortering || row < 0 || to < 0 || to >= lstKolonner->count())
        return;
    Sortering->Move(row, to);
    // takeItem() hands the item over and insertItem() gives it back to the list. Removing first
    // makes "to" the final row, just as in Move().
    QListWidgetItem *item = lstKolonner->takeItem(row);
    lstKolonner->insertItem(to, item);
    lstKolonner->setCurrentRow(to);
    item->setSelected(true);
    // Sets the buttons for the final position, whatever signals came while the item was out of the
    // list.
    focusedRowChanged();
}

void TfrUdskriftSortering::btnFlytOpClick()
{
    moveFocused(-1);
}

void TfrUdskriftSortering::btnFlytNedClick()
{
    moveFocused(1);
}
