#pragma once

// The editor of one voucher: the head with its customer, dates and payment term, and the lines
// grid with VAT and totals. It works in a transaction of its own, committed by "Gem", or inside
// a caller's transaction that it never ends.

#include "core/db/decimal.h"
#include "economy/core/uvo_base_form.h"
#include "economy/customers/bilag_rules.h"
#include "economy/customers/faktura_rules.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TFakturaLinjeModel;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}

// One line as the editor holds it; amounts as shown (a purchase line turned).
struct TFakturaEditorLinje
{
    int Id = 0;
    std::optional<int> VareId;
    QString Varenr;
    QString Tekst;
    int Antal = 1;
    db::Decimal Stkpris{0, 2};
    std::optional<int> MomstypeId;
    std::optional<db::Decimal> Momsbelob;
    std::optional<int> KontoId;
    std::optional<int> AbonnementsId;
    bool Slettet = false;
};

// The head as the editor holds it.
struct TFakturaHoved
{
    int Id = 0;
    QString Bilagstype;
    QString Delsystem;
    std::optional<int> PartnerId;
    QString Partnernr, Fornavn, Efternavn, Adresse1, Adresse2;
    std::optional<int> Postnr;
    std::optional<int> BetingelseId;
    QDate Fakturadato, Forfaldsdato, ForventetBogforingsdato, Bogforingsdato;
    QString Nummer;
};

class TfrmFaktura : public TBaseFormUvo
{
    Q_OBJECT

public:
    using TRefresh = std::function<void()>;

    // A new sales voucher of kind 1 to 3 in an own transaction, with history type 1; a customer
    // id above 0 is applied at once.
    static TfrmFaktura *NewVoucher(QWidget *Owner, int Kind, TRefresh Refresh, int PartnerId);
    // Purchase vouchers (kinds 4 and 5) are not made by this editor yet: raises.
    static TfrmFaktura *NewPurchaseVoucher(QWidget *Owner, int Kind, TRefresh Refresh,
                                           int PartnerId);
    static TfrmFaktura *OpenVoucher(QWidget *Owner, int BilagsId, TRefresh Refresh);
    // Inside the caller's transaction: no "Gem", no question on close, never committed here.
    static TfrmFaktura *OpenVoucherInTransaction(QWidget *Owner, int BilagsId,
                                                 db::Transaction &Transaction, TRefresh Refresh);

    ~TfrmFaktura() override;

    const TFakturaHoved &Hoved() const { return hoved; }
    const QList<TFakturaEditorLinje> &Linjer() const;
    TBilagsArt Art() const { return art; }
    bool Bogfoert() const { return bogfoert; }
    bool Changed() const { return changed; }
    db::Transaction &ActiveTransaction() const { return *active; }

    // The commands, as the actions run them (the pick dialogs aside).
    void Save();
    void ApplyCustomer(int PartnerId);
    // -1: "Ingen".
    void ApplyPaymentTerm(int TermId);
    void SetInvoiceDate(const QDate &Date);
    void AppendLine();
    void DeleteFocusedLine(); // asks
    // Sets a cell as typed; false (with the message shown) when refused.
    bool SetCell(int Row, const QString &Field, const QVariant &Value);
    // The check before a line is left; empty when it may be.
    QString LineError(int Row) const;
    void ApplyProduct(int Row, int VareId, const QString &Varenr, const QString &Tekst,
                      const db::Decimal &Stkpris, int MomstypeId);
    void ShowHeadDimensions();
    void ShowLineDimensions(int Row);

    QGroupBox *gbKunde;
    QLineEdit *edKundenr, *edNavn, *edAdresse1, *edAdresse2, *edPostnr;
    QPushButton *btnVaelgKunde, *btnVaelgBetingelse, *btnGem, *btnLuk;
    QDateEdit *deFakturadato, *deForfaldsdato;
    QLabel *lblBetingelse;
    grid::GridView *cxgLinjer;
    QAction *actGem, *actLuk, *actUdskriv, *actOpretLinje, *actSletLinje, *actVaelgKunde,
        *actVaelgBetingelse, *actVisDimensioner, *actVisOprindelse, *actHistorik, *actVaelgKonto,
        *actKontodetaljer, *actNyFaktura, *actKopierOvenfor;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TfrmFaktura(QWidget *Owner, db::Transaction *CallerTransaction);
    // A stored voucher loaded into a new window, shown unless its caption is already open.
    static TfrmFaktura *openExisting(QWidget *Owner, db::Transaction *Transaction, int BilagsId,
                                     TRefresh Refresh);
    static TfrmFaktura *present(TfrmFaktura *Window);

    void load(int BilagsId, int Kind);
    void newHead(int Kind);
    void loadCustomerFields();
    void recomputeDueDate();
    void recomputeLine(int Row);
    void postPending();
    void applyLayout();
    void updateActions();
    void setChanged(bool On);
    bool leaveLine(int Row);
    bool askToSave(); // false: stay
    std::optional<TBetalingsTermin> term(std::optional<int> Id) const;
    int nextId(const char *Generator);

    void actUdskrivExecute();
    void actVaelgKundeExecute();
    void actVaelgBetingelseExecute();
    void actVaelgKontoExecute();
    void actKontodetaljerExecute();
    void actNyFakturaExecute();
    void actKopierOvenforExecute();

    std::unique_ptr<db::Transaction> own;
    db::Transaction *active = nullptr;
    bool iKalder = false;
    TRefresh refresh;
    TFakturaHoved hoved;
    TBilagsArt art = TBilagsArt::Faktura;
    bool bogfoert = false;
    bool changed = false;
    bool busy = false;
    bool linesLoaded = false;
    int lastRow = -1;
    TFakturaIndstillinger settings;
    QMap<int, db::Decimal> momssatser;             // VAT type id -> rate
    QList<std::pair<QVariant, QString>> momstyper; // the list the lines offer
    std::unique_ptr<TFakturaLinjeModel> model;
};
