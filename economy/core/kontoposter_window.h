#pragma once

// "Kontospecifikation": the postings of the current set of books by account, found by period,
// account range, text, voucher number, customer or creditor, journal number and amount range,
// with the running balance, start balance and budget of a single account. From the journal's
// simulation it reads inside the simulation's transaction and never commits it.

#include "core/memtable/memtable.h"
#include "economy/core/kontoposter_params.h"
#include "economy/core/uvo_base_form.h"

#include <functional>
#include <memory>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class TKontospecKontoVaelger;
class TKontospecPartnerVaelger;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}
namespace memtable {
class MemTableModel;
}
namespace shell {
class DateEdit;
}

class TfrmKontospecifikation : public TBaseFormUvo
{
    Q_OBJECT

public:
    // With Simulering the postings are read in that transaction; else in one of the window's.
    explicit TfrmKontospecifikation(QWidget *Owner = nullptr,
                                    db::Transaction *Simulering = nullptr);
    ~TfrmKontospecifikation() override;

    shell::DateEdit *edFraDato, *edTilDato;
    QLineEdit *edFraKonto, *edTilKonto, *edTekst, *edBilagsnr, *edKreditorDebitor, *edJournalnr,
        *edFraBeloeb, *edTilBeloeb;
    QToolButton *btnFraKonto, *btnTilKonto, *btnKreditorDebitor;
    QLabel *lblJournalnr, *lblStatus;
    QWidget *pnlBudget, *pnlStartSaldo;
    QLineEdit *edSaldo, *edBudget, *edRestBudget, *edStartSaldo;
    grid::GridView *cxgPosteringer;
    QAction *actRydFelter, *actLuk, *actKundenrVisning, *actSaldoVisning, *actJournalnrVisning,
        *actMedtagKontiUdenBevaegelser, *actMedtagAarsopgoerelse, *actHent, *actUdskriv,
        *actEksporterAlle, *actEksporterValgte;
    QToolBar *tbKontospec;
    QMenu *pmPosteringer;

    // The fetched rows; the shown ones are those the filter leaves.
    memtable::MemTable dxMemPosteringer;
    // The print parameters as the screen last filled them.
    const TKontospecParams &Params() const { return *params; }
    bool Simulering() const { return simulering != nullptr; }

    void RydFelter();
    void Hent();
    void OpdaterVisning();
    void AnvendFilter();
    void Udskriv();
    void VaelgKonto(QLineEdit *Edit);
    void VaelgPartner();

    // The account postings printout from the shown rows, installed by the printouts; without
    // it "&Udskriv" stays off.
    using TUdskriver = std::function<void(QWidget *Parent, memtable::MemTable &Postings,
                                          TKontospecParams &Params)>;
    static void SetUdskriver(TUdskriver Udskriver);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void reject() override;

private:
    void ByggGitter();
    void AnvendKolonner();
    void HentRaekker();
    void BeregnSaldoOgBudget();
    void BeregnBudget(bool Panel);
    void UdfyldParams();
    void OpdaterHandlinger();
    void ForladKonto(QLineEdit *Forladt, QLineEdit *Andet);
    QWidget *Felt(int Felt) const;

    db::Transaction *simulering = nullptr;
    std::unique_ptr<db::Transaction> trBudget;
    db::Transaction *posteringer = nullptr;
    std::unique_ptr<memtable::MemTableModel> model;
    std::unique_ptr<TKontospecKontoVaelger> kontoVaelger;
    std::unique_ptr<TKontospecPartnerVaelger> partnerVaelger;
    std::unique_ptr<TKontospecParams> params;
    qint64 startSaldo = 0;
    bool startSaldoGivet = false;
    qint64 saldo = 0;
};

// Brings the open window to the front, else opens one modelessly over Owner.
TfrmKontospecifikation *ShowKontospecifikation(QWidget *Owner);
// "Kontospecifikation simulering", modal, reading in the simulation's transaction with the
// journal number column and criterion shown and set to JournalNr.
void ShowKontospecifikationSimulering(QWidget *Owner, db::Transaction &Transaction, int JournalNr);

// Registers the window as the economy menu's command 3.
void RegisterKontospecifikationCommands();
