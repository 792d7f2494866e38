#pragma once

// The journal window "Kladder": the posting journals of the current set of books and their lines,
// typed with their two sides, voucher numbers drawn from the journal's series, deleted with the
// lines made from the same voucher, and journals made active again. Under the lines, live, the
// postings the journal would make and its movement on the status accounts. Its writes run in a
// transaction of its own, committed after every posted line and on "Gem".

#include "economy/core/kladde_rules.h"
#include "economy/core/kladde_sum.h"
#include "economy/core/kontokort_link.h"
#include "economy/core/uvo_base_form.h"

#include <memory>
#include <optional>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QWidget;
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable
class TKladdeLinjeModel;
class TPosteringsModel;
class TKladdePosting;

class TfrmPosteringsKladde : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmPosteringsKladde(QWidget *Owner = nullptr);
    ~TfrmPosteringsKladde() override;

    // One entry of the account picker: finance accounts ("K" + id) and debtors and creditors
    // ("P" + id), with their number, name and register type (KONTOTYPE).
    struct TVaelgerPost
    {
        QString UnikId;
        qint64 Nummer = 0;
        QString Tekst;
        QString Kontotype;
    };

    QComboBox *cbKladde;
    QCheckBox *cbSkjulBalancerende, *cbForfaldenDagsdato;
    QLabel *lblStatus, *lblFejl;
    grid::GridView *cxgLinjer;
    // The lower half (the posting balance and the reconciliation) under the splitter.
    QWidget *pnlBund;
    // "Posteringsbalance": the postings the journal would make; "Afstemning": the movement on the
    // status accounts. "Aktiv" keeps the posting balance refreshed.
    grid::GridView *cxgPosteringer, *cxgAfstemning;
    QCheckBox *cbAktiv;
    // The posting view's 500 ms and the reconciliation's 2000 ms single-shot timers.
    QTimer *tmrPosteringer, *tmrAfstemning;
    QAction *actLuk, *actGem, *actOpret, *actSlet, *actBogforAlle, *actBogforValgte,
        *actSimulerBogforing, *actImporterIndbetaling, *actImporterCSV, *actProloen,
        *actProloenAuto, *actSletAlle, *actVisKontodetaljer, *actDanBetalingsfil, *actAktiverKladde,
        *actUdskrivKladde, *actUdskrivPosteringsbalance, *actUdskrivAfstemning, *actVisSlettede,
        *actVisForfaldsdato, *actEksporterAlle, *actEksporterValgte, *actKopierTilHoejre,
        *actKopierNed, *actKopierLinie, *actVaelgKonto, *actIndsaetVedMarkoer, *actSlaaOCR,
        *actNedtaelSerienr, *actVisKundekontokort;
    QMenu *pmLinjer, *pmPosteringer;

    db::DataSet &Linjer() const { return *dsLinjer; }
    db::DataSet &Kladder() const { return *dsKladder; }
    db::Transaction &Transaction() const { return *trKladde; }
    int KladdeId() const { return kladdeId; }
    int Kladdetype() const { return kladdetype; }
    bool SlettetVisning() const { return slettetVisning; }
    bool ToBeSaved() const { return toBeSaved; }

    // Selects the journal (its pending edits saved first); false when it is not a journal of the
    // list.
    bool VaelgKladde(int Id);
    // (Re)reads the lines of a journal.
    void LoadJournal(int Id);

    // Fills the line table from every line (AllLines) or the selected rows, in the grid's order,
    // and runs the posting engine into the posting table; the engine's message stands in the
    // error label. Unless forced, nothing happens while a line is being edited. LineIds gets the
    // ids of the lines taken, separated by ",".
    void BuildPostingLines(bool AllLines, bool Force, QString &LineIds);
    // Reads the journal's movement on the status accounts into the reconciliation table.
    void RefreshReconciliation();
    // Ticks or clears "Aktiv".
    void SetAktiv(bool On);
    // "Vis Kunde kontokort": the account card of the focused posting's partner.
    void VisKundekontokort();
    bool PostingViewStale() const { return postingViewStale; }
    // The posting commands (kladde_posting.h).
    TKladdePosting &Posting() const { return *posting; }
    // Off during a posting run: the lines' edits start no refresh, the timers stay still.
    void SetLineEvents(bool On);
    bool LineEvents() const { return lineEvents; }
    // The next choice of the creditor-payments journal asks again whether lines went to the bank.
    void ForgetSentToBank() { sendtTilBank.reset(); }

    memtable::MemTable &LinjeTabel() const { return *mtLinjer; }
    memtable::MemTable &PosteringsTabel() const { return *mtPosteringer; }
    memtable::MemTable &LinjeDimensioner() const { return *mtLinjeDims; }
    memtable::MemTable &PosteringsDimensioner() const { return *mtPostDims; }
    memtable::MemTable &AfstemningsTabel() const { return *mtAfstemning; }
    TSumAfPosteringer &SumAfPosteringer() { return sumAfPosteringer; }

    // The line commands.
    void Opret();
    void IndsaetVedMarkoer();
    void Gem();
    void Slet();
    void SletAlle();
    void KopierLinie();
    // F8 (Right) and Shift+F8 (down).
    void KopierOvenstaaende(bool Right);
    void VaelgKonto();
    void NedtaelSerienr();
    void AktiverKladde();
    void VisKontodetaljer();
    void SetSlettetVisning(bool On);
    void SaveOrder();
    // Posts an edit and commits when the window is marked to be saved.
    void SavePending();
    void UpdateActions();
    void ApplyFilter();
    // "Moms" with VAT in use, "Forfald" while "Vis forfaldsdato" is ticked, "Sendt til bank" for
    // the creditor-payments journal.
    void ApplyColumns();

    // The picker's entries of the register type, as the drop-down of a key cell lists them.
    QList<TVaelgerPost> VaelgerPoster(const QString &RegisterType) const;
    const TVaelgerPost *VaelgerPost(const QString &UnikId) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    friend class TKladdeLinjeModel;
    friend class TPosteringsModel;
    void OpenLookups();
    void KladdeChosen();
    // A new row at Position (the end when -1) with the new-line defaults, then Values.
    void NewLine(int Position, const QHash<QString, QVariant> &Values = {});
    // A grid edit of the row's field with the line rules, posted at once; false when refused.
    bool EditCell(int Row, const QString &Field, const QVariant &Value);
    // Deletes the lines and those made from the same vouchers; the ids deleted.
    QList<int> DeleteLines(const QList<int> &Ids);
    KladdeTilstand currentState() const;
    int NummerserieId() const;
    QString NextBilagsnr();
    QList<KladdeBilagsLinje> BilagsLinjer() const;
    // The line writes its edit through the line procedure; false (with the message shown) when
    // the database refuses it, and the row is as before.
    bool PostLine();
    void LinePosted();
    void SetKontotypeFromKey(const QString &Key);
    bool KontoSideFocused() const;
    void RestoreRow(int Id);
    int CurrentLineId() const;
    bool Editable() const;
    // Hands the voucher number back to the journal's series; false (with the message shown) when
    // the series refuses.
    bool CountBack(int Bilagsnr);
    // A line changed: the posting balance is stale and its timer starts afresh; the
    // reconciliation's timer starts afresh.
    void MarkPostingViewStale();
    void ReconciliationChanged();
    // The posting view's timer starts afresh (on a change of selection, a journal chosen); it
    // rebuilds only a stale view.
    void RestartPostingViewTimer();
    void PostingTimerFired();
    void ApplyAktivStyle();
    // The partner of the focused posting row, 0 for none.
    int CurrentPostingPartner() const;
    void PostingRowChanged();
    QList<KladdePosteringsLinje> PosteringsLinjer() const;
    QString KontoNr(int KontoId) const;
    QString KontoNavn(int KontoId) const;

    std::unique_ptr<db::Transaction> trKladde;
    std::unique_ptr<db::DataSet> dsKladder, dsLinjer, dsVaelger, dsMomstyper, dsKonti, dsPartnere;
    std::unique_ptr<TKladdeLinjeModel> model;
    std::unique_ptr<memtable::MemTable> mtLinjer, mtPosteringer, mtLinjeDims, mtPostDims,
        mtAfstemning;
    std::unique_ptr<TPosteringsModel> posteringsModel;
    std::unique_ptr<memtable::MemTableModel> afstemningsModel;
    TSumAfPosteringer sumAfPosteringer;
    TKontokortFoelger kontokort;                           // the open customer card's callback
    QHash<int, std::pair<QString, QString>> partnerOpslag; // partner id -> number, full name
    QHash<int, std::pair<QString, QString>> kontoOpslag;   // account id -> number, name
    QList<TVaelgerPost> vaelger;
    QHash<QString, int> vaelgerIndex;
    QHash<int, int> kontotypeAfKonto; // account id -> KONTOTYPE_ID
    QSet<int> markerede;              // ids "Skjul balancerende linier" hides
    int kladdeId = 0;
    int kladdetype = 0;
    int nummerserieId = 0;
    bool kladdeInaktiv = false, kladdeLaast = false;
    bool redigerbar = false; // the rules' answer of the last UpdateActions
    bool slettetVisning = false;
    bool toBeSaved = false;
    bool postingViewStale = true;
    bool reconciliationStale = true;
    bool loading = false;
    bool lineEvents = true;
    std::optional<bool> sendtTilBank;
    TKladdePosting *posting = nullptr;
};

// Opens the journal window once (an open one is brought forward instead) and selects the journal
// KladdeId when it is above 0 and exists.
TfrmPosteringsKladde *ShowPosteringsKladde(QWidget *Owner, int KladdeId);
