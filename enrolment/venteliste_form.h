#pragma once

#include "enrolment/venteliste_regler.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <memory>
#include <QDate>
#include <QHash>
#include <QSet>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace db {
class Database;
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// "Venteliste": the school's waiting list of a school year or found across the years, the marks
// admitted and passive, the entry's own tab, and the commands that enrol children into a class,
// take them off the list, set when the family was last contacted and print the list.
class TCPRFrme;
class TfrFamilie;
class TfrFritvalgsfelter;
class TfrAbonnement;
class TfrInformation;
class TfrNotat;
class TfrTelefon;
class TZopBaseFrame;
class TControlHints;

class TfrmVenteListe : public TBaseForm
{
    Q_OBJECT

public:
    TfrmVenteListe(QWidget *Owner, db::Database &Database);
    ~TfrmVenteListe() override;

    // What opening does: the user's current school year and its list.
    void Open();
    void LoadList(int Year, bool SelectNewest);
    // "Opret elev": the sign-up wizard for the chosen year, then the list with the newest entry.
    void OpretElev();
    // The spin edit's year changed: pending edits first, then the year's list.
    void SetSkoleAar(int Year);
    void UpdateTotals();
    TVentelisteTotaler Totaler() const { return totaler; }
    void ApplyFilter();

    // "Søg" / F3 / "x": shows or hides the search panel.
    void ToggleSearch();
    // "&Kvik søg" over the texts of the three edits.
    void SearchAllYears();
    bool SearchShown() const;

    // The classes "Indskriv" offers for the selection (caption and class id); nullopt when the
    // selection mixes levels or is empty.
    struct TKlasse
    {
        QString Betegnelse;
        int Id;
    };
    std::optional<QList<TKlasse>> IndskrivKlasser();
    void FillIndskrivMenu();
    // "Indskriv" > class: asks for the date, then OptagElever.
    void OptagElevClick(int HoldId);
    // Enrols the selected children into the class from Dato, each in a transaction of its own;
    // TransferNotat tells whether the notes go to the remarks. Raises on the first failure.
    void OptagElever(int HoldId, const QDate &Dato, bool TransferNotat);
    // "Fjern elev(er)".
    void RemoveFromList();
    // "Tildel Abonnement" for the selected children with a payer; those without are named.
    void actAbonnementTildelExecute();
    // "&Fjern Abonnement" for the selected children.
    void actAbonnementFjernExecute();
    // "Sæt senest kontaktet": asks for the date, then SetSenestKontaktet.
    void actSenestKontaktetExecute();
    // Sets the date on every selected entry; a null date changes nothing.
    void SetSenestKontaktet(const QDate &Dato);
    // "Søskende opdatering".
    void SoskendeOpdatering();
    void VisIElevvindue();
    void PrintVenteliste();
    void PrintVentelisteStamkort();
    // "Venteliste oversigt ..": printout 121 of the spin edit's year and the two hide boxes.
    void PrintOversigt();
    void PrintPersonliste();
    // "Etiket" and "Brev" to the selected children or their custodians; nothing without a
    // selection.
    void PrintEtiket(bool TilForaeldre);
    void PrintBrev(bool TilForaeldre);
    // "Send email til relationer som modtager post".
    void SendEmailTilRelationer();

    // The grid's check boxes and the "Venteliste" tab post through here: on an error the write
    // is rolled back, the message shown and the row's edit kept.
    bool PostRow();
    // The CPR-register subscriptions of a child gone passive (ended yesterday) or active again
    // (open from now), and of its related persons, in the transaction of the post.
    // A change of the year list's PASSIV, acted on by the next post.
    void SetPassivChanged() { passivChanged = true; }
    void UpdatePassivCpr(const QString &Cpr, bool Passive, db::Transaction &Tr);
    // The tabs: the person's data on "Stamkort", the entry on "Venteliste".
    void LoadTab();
    // "&Gem" of "Stamkort": false when the e-mail is refused (the tab stays in edit).
    bool SaveTab();
    void CancelTab();
    bool StamkortChanged() const { return stamkortDirty; }
    // "&Gem" and "&Fortryd" of "CPR"; a changed register update (re)starts or ends the child's
    // subscription after the save.
    bool SaveCprTab();
    void CancelCprTab();
    bool CprChanged() const;
    // Unsaved edits of "Stamkort", "CPR" and the frame of the active tab: asks "Der er
    // ændringer, vil du gemme?" for each; false on Cancel when AllowCancel (the caller stays).
    bool AskSavePending(bool AllowCancel = false);
    // "CPR-status:", the CPR number's colour, and the names and address locked by the register
    // or styled by a protection.
    void ApplyStamkortPresentation();
    void LogTabView();

    // "&Gem" of the "Venteliste" tab.
    void actVentelisteGemExecute();
    // Start level below -1 and such: a message, nothing written.
    bool CheckRow();

    QStringList SelectedElevIds() const;
    db::DataSet &List() { return *dsCurrent; }
    int SkoleAar() const { return skoleAar; }
    int LastLoaded() const { return lastLoaded; }

    QSpinBox *cxspedSkoleAar = nullptr;
    QLabel *lblSkoleaar = nullptr;
    QLabel *lblKlassetrinSkoleaar = nullptr;
    QPushButton *btnSog = nullptr;
    QCheckBox *cbSkjulOptaget = nullptr;
    QCheckBox *cbSkjulSenere = nullptr;
    QCheckBox *cbSkjulPassive = nullptr;
    QCheckBox *cbLaas = nullptr;
    QWidget *pnlSog = nullptr;
    QLineEdit *edSogFornavn = nullptr;
    QLineEdit *edSogEfternavn = nullptr;
    QLineEdit *edSogCpr = nullptr;
    QPushButton *btnKvikSog = nullptr;
    grid::GridView *cxgVenteliste = nullptr;
    QTabWidget *pcMain = nullptr;
    QMenu *pmGrid = nullptr;
    QMenu *miIndskriv = nullptr;
    QHash<QString, QLabel *> Totals;   // by caption
    QHash<QString, QAction *> Actions; // by objectName

    // "Stamkort" tab.
    QLineEdit *edCprnr = nullptr;
    QLabel *lblCprStatus = nullptr;
    QLineEdit *edFornavn = nullptr;
    QLineEdit *edEfternavn = nullptr;
    QLineEdit *edKaldenavn = nullptr;
    QLineEdit *edAdresse1 = nullptr;
    QLineEdit *edAdresse2 = nullptr;
    QLineEdit *edPostnr = nullptr;
    QLabel *lblBy = nullptr;
    QLineEdit *edEmail = nullptr;
    QPlainTextEdit *mmKommentar = nullptr;
    QPushButton *btnStamkortGem = nullptr;
    QPushButton *btnStamkortFortryd = nullptr;

    // The person frames of the pupils' window.
    TfrFamilie *frFamilie = nullptr;
    TfrTelefon *frTelefon = nullptr;
    TfrInformation *frInformation = nullptr;
    TfrFritvalgsfelter *frFritvalgsfelter = nullptr;
    TfrNotat *frNotat = nullptr;
    TfrAbonnement *frAbonnement = nullptr;

    // "CPR" tab.
    TCPRFrme *frCPR = nullptr;
    QPushButton *btnCprGem = nullptr;
    QPushButton *btnCprFortryd = nullptr;

    // "Venteliste" tab.
    shell::DateEdit *deOprettet = nullptr;
    QSpinBox *spStarttrin = nullptr;
    shell::DateEdit *deStartdato = nullptr;
    QLabel *lblStarttrinSkoleaar = nullptr;
    QPlainTextEdit *mmNotat = nullptr;
    QCheckBox *cbOptaget = nullptr;
    QCheckBox *cbPassiv = nullptr;
    shell::DateEdit *deSenestKontaktet = nullptr;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    QVariant felt(int Row, const QString &Field) const;
    QList<int> selectedRows() const;
    void showTab();
    void tabToRow();
    void logSearch();
    void attachList(db::DataSet &List);
    QAction *action(const QString &Name, const QString &Caption,
                    const std::function<void()> &Handler);
    QWidget *buildVentelisteTab();
    QWidget *buildStamkortTab();
    QWidget *buildCprTab();
    void updateCprButtons();
    bool pagePending(QWidget *Page) const;
    bool leavePage(QWidget *Page, bool AllowCancel);
    TZopBaseFrame *frameOf(QWidget *Page) const;
    // The child's REL_ANDENHEMMADR and REL_ANDENHEMMTLF, read once per child.
    std::pair<bool, bool> andenHemm(int Person);
    void setStamkortDirty(bool Dirty);
    void closeEvent(QCloseEvent *Event) override;

public:
    // Close box, Esc and code: pending edits are asked about; a refused save keeps the window.
    void done(int result) override;

protected:
    db::Database *database;
    std::unique_ptr<db::DataSet> dsVenteliste;
    std::unique_ptr<db::DataSet> dsSog;
    std::unique_ptr<db::DataSet> dsCPR;
    db::DataSet *dsCurrent = nullptr;
    std::unique_ptr<db::DataSetModel> model;
    int skoleAar = 0;
    int lastLoaded = 0;
    bool passivChanged = false;
    bool cprAutoUpdateChanged = false;
    bool loadingTab = false;
    bool stamkortDirty = false;
    int stamkortPerson = 0;
    int lastTab = 0;
    QString stamkortEmail;
    QVariant stamkortTprAbo;
    QVariant stamkortBeskyttelse; // NVNADRBESKHAENSTART
    QHash<int, std::pair<bool, bool>> andenHemmCache;
    QSet<QString> loggedTabs;
    TVentelisteTotaler totaler;
    std::unique_ptr<TControlHints> hints;
};

// "Venteliste" of the main window.
void ShowVenteListe(QWidget *Owner);
