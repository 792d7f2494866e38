/*
 * Two dialogs that ask for choices before a distribution is printed: one with three check boxes,
 * read through getters, and one with a grid of mother tongues to tick. VaelgModersmaal runs the
 * second from start to end: it builds the dialog, has FormShow fill the grid from the database,
 * shows it modally and hands the chosen ids to the caller. The grid itself holds the state, with
 * the id stored on the name cell and the choice in the check box beside it, until OK collects them
 * in Valgte.
 */
#include "printing/library/fordeling_dialogs.h"

#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The parent owns the button and deletes it, so callers keep the pointer just for wiring and
// layout. The name is read as Latin-1.
QPushButton *NavngivetKnap(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The check boxes start unticked, so the pupils they stand for are included just when the user
// asks for them. The dialog stores no result of its own; the getters read the boxes directly and
// need the dialog to be alive still.
TfrmUdskrivFordeling_EleverPerDistrikt::TfrmUdskrivFordeling_EleverPerDistrikt(QWidget *Owner)
    : TBaseForm(Owner)
    , chkMedtag10klasse(new QCheckBox(QStringLiteral("Medtag 10. klasse elever"), this))
    , chkMedtagSpecialelever(new QCheckBox(QStringLiteral("Medtag elever i specialklasser"), this))
    , chbMedtagPaaSkoleIFremmedKommune(
          new QCheckBox(QStringLiteral("Medtag elever på skole i fremmed kommune"), this))
{
    setObjectName(QStringLiteral("frmUdskrivFordeling_EleverPerDistrikt"));
    setWindowTitle(QStringLiteral("Udskriv fordeling - Elever per distrikt"));
    chkMedtag10klasse->setObjectName(QStringLiteral("chkMedtag10klasse"));
    chkMedtagSpecialelever->setObjectName(QStringLiteral("chkMedtagSpecialelever"));
    chbMedtagPaaSkoleIFremmedKommune->setObjectName(
        QStringLiteral("chbMedtagPaaSkoleIFremmedKommune"));

    auto *intro = new QLabel(QStringLiteral("Vælg neden for om udskriften skal medtage 10. "
                                            "klasses- og specialelever."),
                             this);
    intro->setWordWrap(true);
    auto *note = new QLabel(QStringLiteral("Udskriften medtager ikke elever fra fremmede kommuner "
                                           "da de ikke kan placeres meningsfuldt på et distrikt."),
                            this);
    note->setWordWrap(true);
    QPushButton *ok = NavngivetKnap(this, "btnOK", QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton *cancel = NavngivetKnap(this, "btnAnnuller", QStringLiteral("Annuller"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(chkMedtag10klasse);
    layout->addWidget(chkMedtagSpecialelever);
    layout->addWidget(chbMedtagPaaSkoleIFremmedKommune);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // Ties the window to the size the layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmUdskrivFordeling_EleverPerDistrikt::Medtag10klasse() const
{
    return chkMedtag10klasse->isChecked();
}

bool TfrmUdskrivFordeling_EleverPerDistrikt::MedtagSpecialelever() const
{
    return chkMedtagSpecialelever->isChecked();
}

bool TfrmUdskrivFordeling_EleverPerDistrikt::MedtagPaaSkoleIFremmedKommune() const
{
    return chbMedtagPaaSkoleIFremmedKommune->isChecked();
}

// Stores the municipality code and date for the later query and builds an empty grid. The rows
// come from FormShow, which must run before the user can choose.
TfrmVaelgModersmaal::TfrmVaelgModersmaal(QWidget *Owner, int KomKode, const QDate &WorkDate)
    : TBaseForm(Owner)
    , grdModersmaal(new QTableWidget(0, 2, this))
    , komKode(KomKode)
    , workDate(WorkDate)
{
    setObjectName(QStringLiteral("frmVaelgModersmaal"));
    setWindowTitle(QStringLiteral("Vælg modersmål"));
    grdModersmaal->setObjectName(QStringLiteral("grdModersmaal"));
    grdModersmaal->setHorizontalHeaderLabels(
        {QStringLiteral("Modersmål"), QStringLiteral("Valgt")});
    grdModersmaal->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdModersmaal->verticalHeader()->hide();

    auto *group = new QGroupBox(QStringLiteral("Vælg modersmål for udskriften"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(grdModersmaal);

    QPushButton *alle = NavngivetKnap(this, "btnVaelgAlle", QStringLiteral("Vælg alle"));
    QPushButton *ingen = NavngivetKnap(this, "btnVaelgIngen", QStringLiteral("Vælg ingen"));
    QPushButton *ok = NavngivetKnap(this, "btnOK", QStringLiteral("&OK"));
    ok->setDefault(true);
    QPushButton *cancel = NavngivetKnap(this, "btnAnnuller", QStringLiteral("&Annuller"));
    connect(alle, &QPushButton::clicked, this, [this] { btnVaelgAlleClick(); });
    connect(ingen, &QPushButton::clicked, this, [this] { btnVaelgIngenClick(); });
    // OK goes through btnOKClick rather than straight to accept, so that an empty choice can be
    // turned down.
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(alle);
    buttons->addWidget(ingen);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

// Reads the mother tongues for the stored municipality and date. The grid is emptied first, so a
// second call gives no duplicate rows but loses the ticks made so far.
void TfrmVaelgModersmaal::FormShow()
{
    TDM &dm = DM();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT ID, MODERSMAAL,  KORTKODE, UVMKODE, 0 AS VALGT  FROM "
                               "HENT_MODERSMAAL_PAA_SKOLERNE(:AKOMKODE,  :AWORKDATE)"));
    q.setParam(QStringLiteral("AKOMKODE"), komKode);
    q.setParam(QStringLiteral("AWORKDATE"), workDate);
    q.execQuery();
    grdModersmaal->setRowCount(0);
    for (; !q.eof(); q.next()) {
        const int row = grdModersmaal->rowCount();
        grdModersmaal->insertRow(row);
        auto *navn = new QTableWidgetItem(q.fieldByName(QStringLiteral("MODERSMAAL")).asString());
        navn->setFlags(navn->flags() & ~Qt::ItemIsEditable);
        // The id travels invisibly with the name cell; btnOKClick reads it back from this same
        // role and column.
        navn->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID")).asInteger());
        auto *valgt = new QTableWidgetItem;
        // The flags are set from scratch without the editable one, so the cell can be ticked but
        // not typed in.
        valgt->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        valgt->setCheckState(Qt::Unchecked);
        grdModersmaal->setItem(row, 0, navn);
        grdModersmaal->setItem(row, 1, valgt);
    }
    q.close();
    // The dialog is not closed when the list is empty. OK then finds nothing ticked and refuses,
    // which leaves cancelling as the way out.
    if (grdModersmaal->rowCount() == 0)
        Dialogs().information(
            QStringLiteral("Der er ingen med modersmål forskellige fra dansk i brug."));
    else
        grdModersmaal->setCurrentCell(0, 0);
}

// Relies on FormShow having put an item in column 1 of each row, as item() returns null for a cell
// without one. Updates are held back during the loop so the grid is repainted once and not row by
// row.
void TfrmVaelgModersmaal::setAll(bool valgt)
{
    grdModersmaal->setUpdatesEnabled(false);
    for (int r = 0; r < grdModersmaal->rowCount(); ++r)
        grdModersmaal->item(r, 1)->setCheckState(valgt ? Qt::Checked : Qt::Unchecked);
    grdModersmaal->setUpdatesEnabled(true);
    if (grdModersmaal->rowCount() > 0)
        grdModersmaal->setCurrentCell(0, 0);
}

void TfrmVaelgModersmaal::btnVaelgAlleClick()
{
    setAll(true);
}

void TfrmVaelgModersmaal::btnVaelgIngenClick()
{
    setAll(false);
}

// Valgte is cleared first because the user may press OK more than once; otherwise ids from an
// earlier attempt could remain. The ids follow the row order: ticked rows with ids 1 and 7 give
// "1", "7".
void TfrmVaelgModersmaal::btnOKClick()
{
    Valgte.clear();
    for (int r = 0; r < grdModersmaal->rowCount(); ++r)
        if (grdModersmaal->item(r, 1)->checkState() == Qt::Checked)
            Valgte << QString::number(grdModersmaal->item(r, 0)->data(Qt::UserRole).toInt());
    if (Valgte.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen modersmål er valgt!"));
        // Leaves without accept, so the dialog stays open and the user can tick something or
        // cancel.
        return;
    }
    accept();
}

// Returns true with at least one id in Ids, since OK does not accept an empty choice. On cancel it
// returns false and leaves Ids as the caller had it.
bool VaelgModersmaal(QWidget *Owner, int KomKode, const QDate &WorkDate, QStringList &Ids)
{
    TfrmVaelgModersmaal dialog(Owner, KomKode, WorkDate);
    dialog.FormShow();
    if (shell::runModal(dialog) != QDialog::Accepted)
        return false;
    // Copied out here because the dialog, and Valgte with it, is destroyed when the function
    // returns.
    Ids = dialog.Valgte;
    return true;
}
