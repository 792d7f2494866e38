/*
 * Runs the customer window and the two dialogs that give a partner a number. A window gets one tab
 * per customer catalogue of its kind and binds each tab to a single write transaction of its own;
 * an edit in any tab sets the window's modified flag, and saving or discarding ends in a retaining
 * commit or rollback, after which the tabs work on. LoadCatalogs must run before saving or
 * discarding, since the constructor leaves the transaction empty; the static openers call it
 * before they show the window. The dialogs work in the caller's transaction and leave the commit
 * to the caller.
 */
#include "economy/customers/partner_window.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_katalog_frame.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/partner_rules.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>
#include <stdexcept>

namespace {

// An open top-level window of the class with the caption, brought to the front; null if none.
QWidget *bringOpenWindowForward(const char *ClassName, const QString &Caption)
{
    // The caption tells debtor and creditor windows apart, as both are of one class. The exact
    // class name is what lets Open cast the result to TfrmUvoPartner. A visible window from
    // ShowFiltered has the same caption and is found too.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == Caption &&
            qstrcmp(w->metaObject()->className(), ClassName) == 0) {
            w->raise();
            w->activateWindow();
            return w;
        }
    return nullptr;
}

// The trimmed keys of a comma list: "A, B,,C" gives A, B and C. An empty text gives an empty list,
// which LoadCatalogs takes as no restriction.
QStringList keyList(const QString &CatalogKeys)
{
    QStringList keys;
    for (const QString &key : CatalogKeys.split(u',', Qt::SkipEmptyParts))
        keys << key.trimmed();
    return keys;
}

// Loads before showing, so a failed load leaves no half-filled window on the screen. The pointer
// returned goes stale when the window is closed, as the window then deletes itself.
TfrmUvoPartner *showNew(QWidget *Owner, int Kind, const QString &CatalogKeys,
                        const QString &PartnerIds)
{
    auto *window = new TfrmUvoPartner(Owner, Kind);
    try {
        window->LoadCatalogs(CatalogKeys, PartnerIds);
    } catch (...) {
        // WA_DeleteOnClose acts only on a close, which this window never gets, so it is deleted by
        // hand before the error goes on.
        delete window;
        throw;
    }
    window->show();
    return window;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The customer window

TfrmUvoPartner::TfrmUvoPartner(QWidget *Owner, int Kind)
    : TBaseFormUvo(Owner)
    , kind(Kind)
{
    setObjectName(QStringLiteral("frmUvoPartner"));
    // bringOpenWindowForward searches top-level windows, so this must be one in spite of its
    // owner.
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(CustomerWindowCaption(Kind));

    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("mmPartner"));
    QMenu *filer = menuBar->addMenu(QStringLiteral("&Filer"));
    filer->setObjectName(QStringLiteral("miFiler"));
    actGem = filer->addAction(QStringLiteral("&Gem"));
    actGem->setObjectName(QStringLiteral("actGem"));
    actLuk = filer->addAction(QStringLiteral("&Luk"));
    actLuk->setObjectName(QStringLiteral("actLuk"));
    actAnnuller = new QAction(QStringLiteral("&Annuller"), this);
    actAnnuller->setObjectName(QStringLiteral("actAnnuller"));
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbPartner"));
    actOpret = toolBar->addAction(QStringLiteral("&Opret"));
    actOpret->setObjectName(QStringLiteral("actOpret"));
    actSlet = toolBar->addAction(QStringLiteral("Slet"));
    actSlet->setObjectName(QStringLiteral("actSlet"));

    pcKataloger = new QTabWidget(this);
    pcKataloger->setObjectName(QStringLiteral("pcKataloger"));
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(pcKataloger, 1);
    resize(1000, 700);

    // Ties an action to a method and shows its errors, because an exception must not escape from a
    // Qt signal handler. Command is captured by value, as the parameter is gone when the action
    // fires.
    const auto run = [this](QAction *Item, void (TfrmUvoPartner::*Command)()) {
        connect(Item, &QAction::triggered, this, [this, Command] {
            dialogs::showErrorsOf([this, Command] { (this->*Command)(); });
        });
    };
    run(actGem, &TfrmUvoPartner::actGemExecute);
    run(actAnnuller, &TfrmUvoPartner::actAnnullerExecute);
    run(actOpret, &TfrmUvoPartner::actOpretExecute);
    run(actSlet, &TfrmUvoPartner::actSletExecute);
    // Needs no wrapper: closeEvent shows its own errors and asks about unsaved changes.
    connect(actLuk, &QAction::triggered, this, &QWidget::close);
    connect(pcKataloger, &QTabWidget::currentChanged, this, [this] { updateActions(); });
    updateActions();
}

// The frames are children of the tab widget, which Qt deletes only after this class's members are
// gone. Without the explicit delete they would outlive the transaction.
TfrmUvoPartner::~TfrmUvoPartner()
{
    // The frames' data sets go before the transaction they are bound to.
    qDeleteAll(frames);
    frames.clear();
    // Retaining commits and rollbacks leave the transaction running, so it can still be active
    // here. An error is swallowed, because a destructor that throws ends the program.
    if (transaction && transaction->active()) {
        try {
            transaction->rollback();
        } catch (...) {
        }
    }
}

TfrmUvoPartner *TfrmUvoPartner::Open(QWidget *Owner, int Kind)
{
    if (QWidget *open =
            bringOpenWindowForward(staticMetaObject.className(), CustomerWindowCaption(Kind)))
        return static_cast<TfrmUvoPartner *>(open);
    return showNew(Owner, Kind, QString(), QString());
}

TfrmUvoPartner *TfrmUvoPartner::ShowFiltered(QWidget *Owner, const QString &CatalogKeys,
                                             const QString &PartnerIds, int Kind)
{
    return showNew(Owner, Kind, CatalogKeys, PartnerIds);
}

// CatalogKey must be the exact SystemId, as Locate compares it untrimmed. When the catalogue is
// not shown in Kind, the window opens without tabs and Locate does nothing.
TfrmUvoPartner *TfrmUvoPartner::ShowCatalogCustomer(QWidget *Owner, const QString &CatalogKey,
                                                    int ExternalId, int Kind)
{
    TfrmUvoPartner *window = showNew(Owner, Kind, CatalogKey, QString());
    window->Locate(CatalogKey, ExternalId);
    return window;
}

TfrmUvoPartner *TfrmUvoPartner::ShowCustomerOfPartner(QWidget *Owner, int PartnerId, int Kind)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // The lookup uses the system's read transaction, since the window that will own a transaction
    // does not exist yet.
    system.ReadTransaction().startIfNeeded();
    db::Query q(system.Database(), system.ReadTransaction(),
                QStringLiteral("SELECT P.SYSTEM_ID, P.SYSTEM_EKSTERN_ID FROM TUVOPA_PARTNER P "
                               "WHERE P.ID = :PARTNER_ID"));
    q.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
    q.execQuery();
    if (q.eof())
        return nullptr;
    const QString key = q.fieldByName(QStringLiteral("SYSTEM_ID")).asString();
    const int external = q.fieldByName(QStringLiteral("SYSTEM_EKSTERN_ID")).asInteger();
    q.close();
    return ShowCatalogCustomer(Owner, key, external, Kind);
}

// Meant for one call per window: a second would replace the transaction under the frames already
// bound to it.
void TfrmUvoPartner::LoadCatalogs(const QString &CatalogKeys, const QString &PartnerIds)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    TPartnerModul &modul = system.GetPartnerModul();
    transaction =
        std::make_unique<db::Transaction>(&system.Database(), db::Transaction::writeParams);
    transaction->start();
    const QStringList keys = keyList(CatalogKeys);
    // Tabs follow the module's catalogue order, not that of the key list. A key that matches no
    // catalogue of this kind gives no tab and no error.
    for (int i = 0; i < modul.KundeKatalogCount(); ++i) {
        TKundeKatalog &katalog = modul.KundeKatalog(i);
        if (!keys.isEmpty() && !keys.contains(katalog.SystemId))
            continue;
        if (!katalog.ShownInKind(kind))
            continue;
        auto *frame = new TfrPartnerKatalog(pcKataloger);
        frame->setObjectName(QStringLiteral("frPartnerKatalog_") + katalog.SystemId);
        pcKataloger->addTab(frame, katalog.Caption);
        frames.append(frame);
        frame->SetPartnerFilter(PartnerIds);
        frame->SetCatalogKey(katalog.SystemId);
        frame->SetOnModified([this] { setModified(true); });
        frame->Connect(katalog, *transaction);
    }
    // Clears a change reported while the frames were connecting, and sets the actions anew now
    // that the frames are connected.
    setModified(false);
}

void TfrmUvoPartner::Locate(const QString &CatalogKey, int ExternalId)
{
    for (TfrPartnerKatalog *frame : std::as_const(frames))
        if (frame->CatalogKey() == CatalogKey) {
            pcKataloger->setCurrentWidget(frame);
            frame->LocatePartner(ExternalId);
            return;
        }
}

TfrPartnerKatalog *TfrmUvoPartner::ActiveFrame() const
{
    return qobject_cast<TfrPartnerKatalog *>(pcKataloger->currentWidget());
}

void TfrmUvoPartner::setModified(bool Value)
{
    modified = Value;
    updateActions();
}

// Save and discard follow the window's flag, create and delete the visible tab. Definition() is
// tested too, because the first tab becomes current, and calls this, before its frame is
// connected.
void TfrmUvoPartner::updateActions()
{
    actGem->setEnabled(modified);
    actAnnuller->setEnabled(modified);
    TfrPartnerKatalog *frame = ActiveFrame();
    actOpret->setEnabled(frame && frame->Definition() && frame->Definition()->EconomyTable);
    actSlet->setEnabled(frame != nullptr);
}

// Posts the open edits of all tabs before the one commit. An edit that cannot be posted throws, so
// nothing is committed and the window stays modified.
void TfrmUvoPartner::actGemExecute()
{
    for (TfrPartnerKatalog *frame : std::as_const(frames)) {
        frame->CheckBrowseModeAll();
        frame->SetModified(false);
    }
    transaction->commitRetaining();
    setModified(false);
}

// The rollback comes first, so that Reload reads the stored rows and not the discarded ones.
void TfrmUvoPartner::actAnnullerExecute()
{
    transaction->rollbackRetaining();
    for (TfrPartnerKatalog *frame : std::as_const(frames)) {
        frame->SetModified(false);
        frame->Reload();
    }
    setModified(false);
}

void TfrmUvoPartner::actOpretExecute()
{
    if (TfrPartnerKatalog *frame = ActiveFrame())
        frame->AppendCustomer();
}

void TfrmUvoPartner::actSletExecute()
{
    if (TfrPartnerKatalog *frame = ActiveFrame())
        frame->DeleteCurrent();
}

// Closing passes two gates, posting the open edits and then saving if something is modified. A
// failure at either ignores the event, which keeps the window open and undeleted.
void TfrmUvoPartner::closeEvent(QCloseEvent *event)
{
    BringOwnerToFront(parent());
    bool ok = true;
    dialogs::showErrorsOf([this, &ok] {
        // showErrorsOf returns normally after showing an error, so the flag turns true only as the
        // last step and stays false when a frame throws.
        ok = false;
        for (TfrPartnerKatalog *frame : std::as_const(frames))
            frame->CheckBrowseModeAll();
        ok = true;
    });
    if (!ok) {
        // An edit that cannot be posted keeps the window open, so nothing typed is lost.
        event->ignore();
        return;
    }
    if (modified) {
        // True from the start for the answer no, where nothing has to be saved. After a yes it is
        // true only when actGemExecute ends without an error.
        bool saved = true;
        if (Dialogs().confirm(QStringLiteral("Der er ændringer vil du gemme?"),
                              QStringLiteral("Bekræft"))) {
            saved = false;
            dialogs::showErrorsOf([this, &saved] {
                actGemExecute();
                saved = true;
            });
        } else {
            // A failed rollback is shown but does not stop the closing; the destructor tries again
            // if the transaction is still active.
            dialogs::showErrorsOf([this] { transaction->rollbackRetaining(); });
            modified = false;
        }
        if (!saved) {
            event->ignore();
            return;
        }
    }
    TBaseFormUvo::closeEvent(event);
}

// Escape goes through close(), so closeEvent posts and asks here as well.
void TfrmUvoPartner::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The customer-number dialogs

TfrmUvoTastKundenrDlg::TfrmUvoTastKundenrDlg(QWidget *Owner, db::Transaction &Transaction)
    : TBaseFormUvo(Owner)
    , transaction(Transaction)
{
    setObjectName(QStringLiteral("frmUvoTastKundenrDlg"));
    setWindowTitle(QStringLiteral("Tast kundenr."));
    seKundenr = new QSpinBox(this);
    seKundenr->setObjectName(QStringLiteral("seKundenr"));
    // 0 is allowed because it asks for the next number of the series.
    seKundenr->setRange(0, INT_MAX);
    btnAutomatisk = new QPushButton(QStringLiteral("Automatisk"), this);
    btnAutomatisk->setObjectName(QStringLiteral("btnAutomatisk"));
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(seKundenr, 1);
    row->addWidget(btnAutomatisk);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(btnAutomatisk, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnAutomatiskClick(); }); });
    connect(btnOk, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnOkClick(); }); });
}

void TfrmUvoTastKundenrDlg::btnAutomatiskClick()
{
    // The series moves on even when another number is typed afterwards.
    seKundenr->setValue(NextCustomerNumber(transaction));
}

// 0 passes unchecked, as it is a request and not a number. Other values are compared with the live
// partners of the configured set of books, and one in use keeps the dialog open.
void TfrmUvoTastKundenrDlg::btnOkClick()
{
    const int value = seKundenr->value();
    if (value > 0 && PartnerNrInUse(transaction, RequireOkonomiSystem().Config().RegnskabsId,
                                    QString::number(value))) {
        Dialogs().error(QStringLiteral("Kundenr er allerede i brug!"), QString());
        return;
    }
    accept();
}

// Null and 0 differ: Null is a dialog closed without OK, 0 an accepted answer. The caller must
// test for Null before reading the number.
QVariant TfrmUvoTastKundenrDlg::Execute(QWidget *Owner, db::Transaction &Transaction)
{
    TfrmUvoTastKundenrDlg dialog(Owner, Transaction);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return QVariant();
    return dialog.seKundenr->value();
}

TfrmUvoSkiftKundenrDlg::TfrmUvoSkiftKundenrDlg(QWidget *Owner, db::Transaction &Transaction,
                                               int PartnerId, int OldNumber)
    : TfrmUvoTastKundenrDlg(Owner, Transaction)
    , partnerId(PartnerId)
    , oldNumber(OldNumber)
{
    setObjectName(QStringLiteral("frmUvoSkiftKundenrDlg"));
    setWindowTitle(QStringLiteral("Skift kundenr. for ") + QString::number(OldNumber));
    seKundenr->setValue(OldNumber);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    auto *label = new QLabel(QStringLiteral("Nyt kundenr"), this);
    if (auto *layout = qobject_cast<QVBoxLayout *>(this->layout())) {
        // The base layout holds the number row at 0 and the buttons at 1. The label inserted at 0
        // moves them to 1 and 2, hence itemAt(2).
        layout->insertWidget(0, label);
        if (auto *buttons = qobject_cast<QHBoxLayout *>(layout->itemAt(2)->layout()))
            buttons->addWidget(btnAnnuller);
    }
    // Removes the base's OK handler, a lambda connected with this as its context. Left in place,
    // btnOkClick would run too and refuse the partner's own unchanged number as in use.
    disconnect(btnOk, &QPushButton::clicked, this, nullptr);
    connect(btnOk, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnOkChangeClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// With old number 1000, OK on 1000 closes the dialog without a search and Execute then writes
// nothing, while 1001 is refused if another live partner holds it.
void TfrmUvoSkiftKundenrDlg::btnOkChangeClick()
{
    const int value = seKundenr->value();
    if (value != oldNumber && PartnerNrInUse(transaction, RequireOkonomiSystem().Config().RegnskabsId,
                                             QString::number(value), partnerId)) {
        Dialogs().error(QStringLiteral("Kundenr er allerede i brug!"), QString());
        return;
    }
    accept();
}

// False covers each way out without a write: partner not found, dialog cancelled, number
// unchanged, or a Nets registration.
bool TfrmUvoSkiftKundenrDlg::Execute(QWidget *Owner, int PartnerId, db::Transaction &Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int books = system.Config().RegnskabsId;
    Transaction.startIfNeeded();
    db::Query q(system.Database(), Transaction,
                QStringLiteral("SELECT P.PARTNERNR FROM TUVOPA_PARTNER P WHERE P.ID = :PARTNER_ID "
                               "AND P.REGNSKABS_ID = :REGNSKABS_ID AND P.DELETED = 0"));
    q.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), books);
    q.execQuery();
    if (q.eof()) {
        Dialogs().error(QStringLiteral("Partneren blev ikke fundet!"), QString());
        return false;
    }
    // A stored number that is not a whole number reads as 0, and the dialog starts there.
    const int oldNumber = q.fieldByName(QStringLiteral("PARTNERNR")).asString().trimmed().toInt();
    q.close();
    TfrmUvoSkiftKundenrDlg dialog(Owner, Transaction, PartnerId, oldNumber);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return false;
    const int number = dialog.seKundenr->value();
    // Tested before the Nets registration, so that message comes only when a change was asked for.
    if (number == oldNumber)
        return false;
    if (PartnerHasNetsRegistration(Transaction, PartnerId, books)) {
        Dialogs().error(
            QStringLiteral("Partneren er tilmeldt Nets og kundenr kan derfor ikke skiftes!"),
            QString());
        return false;
    }
    // The id alone is enough, since the query above found it as a live partner of this set of
    // books.
    db::Query update(system.Database(), Transaction,
                     QStringLiteral("UPDATE TUVOPA_PARTNER SET PARTNERNR = :PARTNERNR WHERE ID = "
                                    ":PARTNER_ID"));
    update.setParam(QStringLiteral("PARTNERNR"), QString::number(number));
    update.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
    update.execQuery();
    return true;
}
