/*
 * Builds the two modal dialogs of a posting run: the choice of prints and posting before it, and
 * the look at the result of a simulation. Neither posts or prints anything itself. The caller of
 * the first sets what is available, runs it and then reads its check boxes. The second is run
 * through Open and hands the caller's transaction to the two views, so that transaction must stay
 * open until Open returns.
 */
#include "economy/core/kladde_posting_dialogs.h"

#include "economy/core/kontoposter_window.h"
#include "economy/core/saldobalance_window.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <algorithm>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Centred on the owner's window, as the dialogs are placed.
void centreOn(QWidget &dialog)
{
    // The owner may be a widget inside a window, so its top-level window is used. Without an owner
    // the dialog stays where it is.
    QWidget *owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect frame = owner->frameGeometry();
    // With the frame's centre at (500, 400), a dialog of 203 x 220 moves to (399, 290).
    dialog.move(frame.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

} // namespace

// Starts with all four boxes checked; the two setters then withdraw what cannot be done.
TfrmKladdeUdskrivDlg::TfrmKladdeUdskrivDlg(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmKladdeUdskrivDlg"));
    setWindowTitle(QStringLiteral("Kladde udskrift "));
    const auto box = [this](const QString &caption, const char *name) {
        auto *cb = new QCheckBox(caption, this);
        cb->setObjectName(QString::fromLatin1(name));
        // The later code only ever unchecks, so a box that is withdrawn and then offered again
        // comes back enabled but empty.
        cb->setChecked(true);
        return cb;
    };
    cbUdskrivKladde = box(QStringLiteral("Udskriv kladde"), "cbUdskrivKladde");
    cbUdskrivAfstemning = box(QStringLiteral("Udskriv afstemning"), "cbUdskrivAfstemning");
    cbBogfor = box(QStringLiteral("Bogfør"), "cbBogfor");
    cbUdskrivPosteringsbalance =
        box(QStringLiteral("Udskriv posteringsbalance"), "cbUdskrivPosteringsbalance");
    lblNote = new QLabel(QStringLiteral("Brug evt. <SPACE> til at vælge fra \nog til med!"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setTextFormat(Qt::PlainText);
    lblNote->setEnabled(false);
    QFont small = lblNote->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblNote->setFont(small);
    btnVidere = new QPushButton(QStringLiteral("Videre"), this);
    btnVidere->setObjectName(QStringLiteral("btnVidere"));
    btnVidere->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cbUdskrivKladde);
    layout->addWidget(cbUdskrivAfstemning);
    layout->addWidget(cbBogfor);
    auto *indented = new QHBoxLayout;
    // The indent shows that this box depends on the one above it.
    indented->addSpacing(18);
    indented->addWidget(cbUdskrivPosteringsbalance);
    layout->addLayout(indented);
    layout->addWidget(lblNote);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnVidere);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);

    // The balance print needs a posting. Turning cbBogfor off clears the box, and turning it on
    // again enables it without restoring the check; printAvailable is read at each toggle, so a
    // later SetPrintAvailable counts.
    connect(cbBogfor, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            cbUdskrivPosteringsbalance->setChecked(false);
        cbUdskrivPosteringsbalance->setEnabled(on && printAvailable);
    });
    connect(btnVidere, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // 203 x 220, wider where the platform's font needs it.
    setFixedSize(std::max(203, layout->sizeHint().width()), 220);
}

// Keeps the answer in printAvailable for the toggle handler and SetReconciliationAvailable. The
// box cbBogfor is not touched, so a posting remains possible without any prints.
void TfrmKladdeUdskrivDlg::SetPrintAvailable(bool Available)
{
    printAvailable = Available;
    for (QCheckBox *cb : {cbUdskrivKladde, cbUdskrivAfstemning, cbUdskrivPosteringsbalance}) {
        if (!Available)
            cb->setChecked(false);
        // With prints available and cbBogfor unchecked, the first two boxes are enabled and the
        // balance box is not.
        cb->setEnabled(Available && (cb != cbUdskrivPosteringsbalance || cbBogfor->isChecked()));
    }
}

// Needs the value stored by SetPrintAvailable: a reconciliation to print does not enable the box
// while prints are unavailable.
void TfrmKladdeUdskrivDlg::SetReconciliationAvailable(bool Available)
{
    const bool on = Available && printAvailable;
    if (!on)
        cbUdskrivAfstemning->setChecked(false);
    cbUdskrivAfstemning->setEnabled(on);
}

// Places the dialog at each showing, after the base class has handled the event.
void TfrmKladdeUdskrivDlg::showEvent(QShowEvent *event)
{
    TBaseFormUvo::showEvent(event);
    centreOn(*this);
}

// Holds the transaction by reference and neither commits nor rolls it back; that stays with the
// caller.
TfrmPostKladdeSimulering::TfrmPostKladdeSimulering(QWidget *Owner, db::Transaction &Transaction,
                                                   int BogfGrp)
    : TBaseFormUvo(Owner)
    , transaction(Transaction)
    , bogfGrp(BogfGrp)
{
    setObjectName(QStringLiteral("frmPostKladdeSimulering"));
    setWindowTitle(QStringLiteral("Kladde simulering"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    setFixedSize(285, 143);
    btnSaldobalance = new QPushButton(QStringLiteral("Start"), this);
    btnSaldobalance->setObjectName(QStringLiteral("btnSaldobalance"));
    btnKontospecifikation = new QPushButton(QStringLiteral("Start"), this);
    btnKontospecifikation->setObjectName(QStringLiteral("btnKontospecifikation"));
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Simuler saldobalance"), this), 0, 0);
    grid->addWidget(btnSaldobalance, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Simuler kontospecifikation"), this), 1, 0);
    grid->addWidget(btnKontospecifikation, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnLuk);
    layout->addLayout(bottom);

    // Errors are shown within the click, so a view that fails leaves this dialog open for another
    // try and no exception passes through Qt's event handling. The balance view gets just the
    // transaction, the account view also the posting group.
    connect(btnSaldobalance, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] { ShowSaldoBalanceSimulering(this, transaction); });
    });
    connect(btnKontospecifikation, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf(
            [this] { ShowKontospecifikationSimulering(this, transaction, bogfGrp); });
    });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
}

// Blocks until the user closes the dialog, which lets the caller roll back right after the call.
// The constructor has fixed the size, so the dialog can be centred before it is shown.
void TfrmPostKladdeSimulering::Open(QWidget *Owner, db::Transaction &Transaction, int BogfGrp)
{
    TfrmPostKladdeSimulering dialog(Owner, Transaction, BogfGrp);
    centreOn(dialog);
    shell::runModal(dialog);
}
