#pragma once

// The customer window: the customer catalogues of one kind (debtors or creditors), one tab per
// catalogue, all edits in one transaction of the window until saved or discarded; and the two
// customer-number dialogs.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QLabel;
class QMenuBar;
class QSpinBox;
class QTabWidget;
class QToolBar;
class TfrPartnerKatalog;

namespace db {
class Transaction;
}

class TfrmUvoPartner : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmUvoPartner(QWidget *Owner, int Kind);
    ~TfrmUvoPartner() override;

    // Each opener makes a modeless window freed when closed, loads its catalogues and shows it;
    // the window is returned (null when nothing opened).
    // All catalogues of the kind; an open customer window of the kind is brought forward instead.
    static TfrmUvoPartner *Open(QWidget *Owner, int Kind);
    // The catalogues of the keys (comma list), each restricted to the partners (comma list).
    static TfrmUvoPartner *ShowFiltered(QWidget *Owner, const QString &CatalogKeys,
                                        const QString &PartnerIds, int Kind);
    // Only that catalogue, at the outside id.
    static TfrmUvoPartner *ShowCatalogCustomer(QWidget *Owner, const QString &CatalogKey,
                                               int ExternalId, int Kind);
    // The catalogue of the partner, at it; nothing opens when there is no such partner.
    static TfrmUvoPartner *ShowCustomerOfPartner(QWidget *Owner, int PartnerId, int Kind);

    // Starts the window's transaction and builds a tab per catalogue shown in this kind (of the
    // keys, when given).
    void LoadCatalogs(const QString &CatalogKeys, const QString &PartnerIds);
    // Positions the frame of the catalogue at the outside id; nothing without such a frame.
    void Locate(const QString &CatalogKey, int ExternalId);

    int Kind() const { return kind; }
    bool Modified() const { return modified; }
    db::Transaction &Transaction() const { return *transaction; }
    const QList<TfrPartnerKatalog *> &Frames() const { return frames; }
    TfrPartnerKatalog *ActiveFrame() const;

    void actGemExecute();
    void actAnnullerExecute();
    void actOpretExecute();
    void actSletExecute();

    QTabWidget *pcKataloger;
    QAction *actGem;
    QAction *actAnnuller;
    QAction *actOpret;
    QAction *actSlet;
    QAction *actLuk;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setModified(bool Value);
    void updateActions();

    int kind;
    bool modified = false;
    std::unique_ptr<db::Transaction> transaction;
    QList<TfrPartnerKatalog *> frames;
};

// "Tast kundenr.": the number of a new partner.
class TfrmUvoTastKundenrDlg : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmUvoTastKundenrDlg(QWidget *Owner, db::Transaction &Transaction);

    // The number entered (0 asks for the next number of 'KUNDE'); Null when closed without OK.
    static QVariant Execute(QWidget *Owner, db::Transaction &Transaction);

    void btnAutomatiskClick();
    void btnOkClick();

    QSpinBox *seKundenr;
    QPushButton *btnAutomatisk;
    QPushButton *btnOk;

protected:
    db::Transaction &transaction;
};

// "Skift kundenr. ": a new number for a partner, written in the caller's transaction.
class TfrmUvoSkiftKundenrDlg : public TfrmUvoTastKundenrDlg
{
    Q_OBJECT

public:
    TfrmUvoSkiftKundenrDlg(QWidget *Owner, db::Transaction &Transaction, int PartnerId,
                           int OldNumber);

    // True when the number was changed (uncommitted) in the transaction.
    static bool Execute(QWidget *Owner, int PartnerId, db::Transaction &Transaction);

    void btnOkChangeClick();

    QPushButton *btnAnnuller;

private:
    int partnerId;
    int oldNumber;
};
