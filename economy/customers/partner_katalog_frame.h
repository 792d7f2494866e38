#pragma once

// One customer catalogue on a tab of the customer window: the outside rows joined with their
// partners, the customer's details on the tabs "Stamdata", "Nets" and "Debitor" with its notes,
// and the commands of the grid's menu on the selected customers.

#include "core/db/decimal.h"
#include "economy/core/uvo_base_form.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TKundeKatalog;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrPartnerKatalog : public TBaseFrameUvo
{
    Q_OBJECT

public:
    explicit TfrPartnerKatalog(QWidget *Owner = nullptr);
    ~TfrPartnerKatalog() override;

    // Binds the frame to the catalogue and the host's transaction and opens the list.
    void Connect(TKundeKatalog &Definition, db::Transaction &Transaction);
    // Rebuilds the list's SQL and reopens it; partners without a number get one now. Outside
    // Connect the detail tabs then show the newly focused row.
    void Reload();
    // Notes and discounts of the focused customer; tells a registered account card the customer.
    void LoadDetails();
    // Focuses the outside id; raises "Kunden blev ikke fundet" when it is not listed.
    void LocatePartner(int OutsideId);
    void AppendCustomer();
    void DeleteCurrent();

    void SetModified(bool Value);
    bool Modified() const { return modified; }
    void SetOnModified(std::function<void()> Handler) { onModified = std::move(Handler); }
    void SetCatalogKey(const QString &Key) { catalogKey = Key; }
    QString CatalogKey() const { return catalogKey; }
    // A comma list of partner ids; set before Connect.
    void SetPartnerFilter(const QString &PartnerIds) { partnerFilter = PartnerIds; }
    // Posts every pending edit of every data set of the frame.
    void CheckBrowseModeAll();
    QString PartnerCaption() const;
    db::Decimal GetBalance(int PartnerId);
    void MarkForNetsRegistration(const QString &PartnerIds);
    void FetchBalances();
    // The account card that follows the focused customer; a failing call drops it.
    void SetAccountCardListener(std::function<void(int PartnerId, const QString &Caption)> L)
    {
        accountCard = std::move(L);
    }

    // Makes the outside row of the catalogue a customer in the transaction (uncommitted) when it
    // is none yet, asking for the number; "Fejl ved opret debitor \n\n" and the cause on error.
    static void EnsureCustomer(const QString &CatalogKey, db::Transaction &Transaction,
                               int ExternalId);
    void EnsureCustomerOf(const QString &CatalogKey, db::Transaction &Transaction, int ExternalId);

    // The selected rows' partner ids and outside ids as comma lists.
    QString SelectedPartnerIds() const;
    QString SelectedPersonIds() const;

    // The grid menu's commands.
    void SkiftKundenrExecute();
    // Exactly two selected rows: the first goes, the second stays.
    void FletKunderExecute();
    void SendEmailExecute();
    void SendSmsExecute();
    void ExportExecute(bool SelectedOnly);
    void UpdateCommands();

    void btnNoteOpretClick();
    void btnNoteNyesteClick();
    void btnNoteTidligereClick();
    void btnOphaevSpaerringClick();
    // A new discount of the focused customer, its type chosen in the grid; the focused discount
    // soft-deleted.
    void NyRabat();
    void SletRabat();
    // A typed or chosen value of a discount row: the type from the look-up's key, the
    // alternative amount with at most two decimals. A complete row is posted at once.
    void RabatEdited(int Row, const QString &Field, const QVariant &Value);

    db::DataSet &List() const { return *dsList; }
    db::DataSet &Notes() const { return *dsNotes; }
    db::DataSet &Rabatter() const { return *dsRabat; }
    db::DataSet &Rabattyper() const { return *dsRabattyper; }
    TKundeKatalog *Definition() const { return definition; }

    QCheckBox *cbVisKunAktive;
    grid::GridView *cxgPartner;
    QTabWidget *pcDetail;
    QWidget *tsStamdata;
    QWidget *tsNets;
    QWidget *tsDebitor;
    QLineEdit *edPARTNERNR;
    QLineEdit *edCPR;
    QLabel *lblCPR;
    QLineEdit *edFORNAVN;
    QLineEdit *edEFTERNAVN;
    QLineEdit *edADRESSE1;
    QLineEdit *edADRESSE2;
    QLineEdit *edPOSTNR;
    QLabel *lblBynavn;
    QPlainTextEdit *memNote;
    QLabel *lblNoteOprettet;
    QPushButton *btnNoteOpret;
    QPushButton *btnNoteNyeste;
    QPushButton *btnNoteTidligere;
    QLabel *lblPBSStatus;
    QCheckBox *cbTILMELD_PBS;
    QLineEdit *edREGNR;
    QLineEdit *edKONTONR;
    QLineEdit *edGL_KUNDENR;
    QLineEdit *edPBS_AFTALENR;
    QLineEdit *edTILMELDT_DATO;
    QLineEdit *edAFMELDT_DATO;
    QPushButton *btnOphaevSpaerring;
    QComboBox *cbBetalingsbet;
    QComboBox *cbKundegruppe;
    QLineEdit *edKRED_EANNR;
    QLineEdit *edREKVISITIONSNR;
    QGroupBox *pnlTlf;
    QLineEdit *edEKS_TLFNR;
    QGroupBox *pnlRabat;
    grid::GridView *cxgRabat;
    QPushButton *btnNyRabat;
    QPushButton *btnSletRabat;

    QMenu *pmPartner;
    QAction *miSendEmail;
    QAction *miSendSMS;
    QAction *miKontokort;
    QAction *miKoerAbonnement;
    QAction *miKoerGlAbon;
    QAction *miSkiftKundenr;
    QAction *miFletKunder;
    QAction *miAbonnementsoversigt;
    QAction *miUdskrivKontoudtog;
    QAction *miUdskrivAbonnementsoversigt;
    QAction *miUdskrivDepositum;
    QAction *miEksporterAlle;
    QAction *miEksporterValgte;
    QAction *miEksporterCsv;
    QAction *actTilmeldNets;
    QAction *actHentSaldi;

private:
    void buildMenu();
    void reloadList();
    void openLookups();
    void applyDefinitionFlags();
    void assignMissingNumbers();
    void focusRow(int Row);
    void showRow();
    void updateNetsControls();
    void fieldEdited(const QString &Field, const QVariant &Value);
    void ensureEdit();
    void postList();
    void reopenNotes();
    void openDiscountTypes();
    void reopenDiscounts();
    // Posts a pending discount; a new one without a type holds nothing and is dropped.
    void endDiscountEdit();
    void updateDiscountButtons();
    bool hasRegistration() const;
    QString text(const QString &Field) const;
    bool economyOwned() const;
    // The outside ids are person ids of the school side.
    bool personCatalog() const;
    db::Transaction &tr() const;

    TKundeKatalog *definition = nullptr;
    db::Transaction *transaction = nullptr;
    QString catalogKey;
    QString partnerFilter;
    bool modified = false;
    bool loading = false;
    std::function<void()> onModified;
    std::function<void(int, const QString &)> accountCard;
    std::unique_ptr<db::DataSet> dsList;
    std::unique_ptr<db::DataSetModel> listModel;
    std::unique_ptr<db::DataSet> dsNotes;
    std::unique_ptr<db::DataSet> dsRabat;
    std::unique_ptr<db::DataSet> dsRabattyper;
    std::unique_ptr<db::DataSetModel> rabatModel;
    QHash<int, QString> towns;
    QList<QPair<QLineEdit *, QString>> boundEdits;
};
