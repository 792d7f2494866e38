#pragma once

// The chart of accounts window: the accounts of the current set of books, with new, copied,
// blocked and deleted accounts, the move of one account's postings to another, the deletion of
// a chart that has no postings, the grid export and the account details of the current account.
// Its writes run in a transaction of its own and reach the database when the user saves.

#include "economy/core/uvo_base_form.h"

#include <functional>
#include <memory>
#include <optional>
#include <QString>

class QAction;
class QCheckBox;
class QMenu;
class QSpinBox;
class QTabWidget;
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
class TKontoplanModel;
class TAlternativModel;

class TfrmKontoplan : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmKontoplan(QWidget *Owner = nullptr);
    ~TfrmKontoplan() override;

    // Brings an open chart window to the front, else opens one modelessly over Owner.
    static TfrmKontoplan *ShowKontoplan(QWidget *Owner);

    // The account picker of "Flyt posteringer": the target's ID and KONTONR, nothing when the
    // user chose none. Installed by the account pick dialog; without it the command is off.
    struct TValgtKonto
    {
        int Id = 0;
        QString Kontonr;
    };
    using TKontoVaelger = std::function<std::optional<TValgtKonto>(QWidget *Owner)>;
    static void SetKontoVaelger(TKontoVaelger Vaelger);

    QCheckBox *cbKontoplanLaast;
    QSpinBox *seAlternativ;
    QTabWidget *pcKontoplan;
    grid::GridView *cxgKontoplan, *cxgAlternativ;
    QAction *actGem, *actLuk, *actOpret, *actSlet, *actUdskriv, *actVisKontodetaljer,
        *actVisSpaerret, *actOpretStdKontoplan, *actImporterCSV, *actSletHeleKontoplan,
        *actKopierLinie, *actEksporterAlle, *actEksporterValgte, *actFlytPosteringer,
        *actSkjulMedtagIkke, *actSaetFlueben, *actFjernFlueben;
    QMenu *pmKontoplan, *pmAlternativ;

    db::DataSet &Konti() const { return *dsKonto; }
    db::DataSet &Alternativ() const { return *dsAlternativ; }
    bool Changed() const { return changed; }

    // Reopens the accounts after the changes are saved or discarded as the user answers; nothing
    // when the accounts are not valid.
    void LoadAccounts();
    // True when every row is valid; else shows the first failure and makes its row current.
    bool ValidateAccounts();
    // Posts, validates, applies the changes and commits; false when not valid.
    bool Save();
    void Discard();
    void Opret();
    void KopierLinie();
    void Slet();
    void SletHeleKontoplan();
    // "Importer fra CSVfil": commits and logs only a completed run, then reloads the accounts.
    void ImporterCSV();
    // "Opret standard kontoplan": fills an empty chart of the current books from the carried
    // standard chart; the rows wait for the next save.
    void OpretStdKontoplan();
    void FlytPosteringer();
    void UpdateActions();
    // The alternative chart of the spin editor's number; pending lines of the one shown before
    // go to the window's transaction first.
    void OpenAlternativ();
    // "Sæt flueben på valgte" (1) and "Fjern flueben på valgte" (0).
    void MarkerFravaelg(int MedtagIkke);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    friend class TKontoplanModel;
    friend class TAlternativModel;
    bool AlternativTab() const;
    void OpretAlternativ();
    void SletAlternativ();
    void DrawKontoAltId();
    bool ValidateAlternativ();
    void ApplyMedtagIkkeFilter();
    // The field checks of a grid edit; false (with the message shown) refuses the value.
    bool CheckFieldEdit(int Row, const QString &Field, const QVariant &Value);
    void AskKontonr();
    void ApplyBlockedFilter();
    void SetChanged();
    bool AnyPostingOnAccounts();
    // The first live chart of the current books.
    std::optional<int> KontoplanId();
    int CurrentKontotype() const;

    std::unique_ptr<db::Transaction> trKontoplan;
    std::unique_ptr<db::DataSet> dsKonto, dsKontotyper, dsMomstyper, dsAlternativ;
    std::unique_ptr<TKontoplanModel> model;
    std::unique_ptr<TAlternativModel> altModel;
    bool changed = false;
    bool loading = false;
    QString lastValidation;
    std::optional<bool> harPosteringer;
};

// The account details: the postings of an account, or of a customer on the collective debtor
// and creditor accounts, newest first.
class TfrmKontoDetaljer : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmKontoDetaljer(QWidget *Owner = nullptr);
    ~TfrmKontoDetaljer() override;

    // Shows the window modally. With a transaction given, the list reads on the economy's read
    // transaction, else on one of its own. A given account or customer number is searched at once.
    static void Open(QWidget *Owner, const QString &KontoNr, db::Transaction *Transaction,
                     const QString &KundeNr);

    class QLineEdit *edKontonr, *edKundenr;
    class QPushButton *btnHent, *btnLuk;
    grid::GridView *cxgPosteringer;

    void Hent();
    db::DataSet &Posteringer() const { return *dsPosteringer; }

private:
    bool CheckNumber(class QLineEdit *Edit);

    std::unique_ptr<db::Transaction> ownTransaction;
    db::Transaction *readTransaction = nullptr;
    std::unique_ptr<db::DataSet> dsPosteringer;
    std::unique_ptr<class QAbstractItemModel> model;
};

// Registers the chart window as the economy menu's command "&Kontoplan".
void RegisterKontoplanCommands();
