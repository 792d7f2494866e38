#pragma once

// The economy system object: while a school is open, the one object through which the economy
// reaches the school database, its read transaction, a write transaction of its own and the
// settings of the current set of books. It owns the economy modules, builds and dispatches the
// main window's economy menu and shows the shared progress and busy windows.

#include "economy/core/data_definition.h"
#include "economy/core/uvo_config.h"

#include <functional>
#include <memory>
#include <QString>

class QAction;
class QMenu;
class QObject;
class QWidget;
class TUvoVersionInfo;
class TfrmUvoProgressbar;
class TfrmUvoSpinner;
namespace db {
class Database;
class DataSet;
class Transaction;
} // namespace db
class TPartnerModul; // customers, creditors and products: economy/customers/partner_modul.h

// The economy's commands, by the code the menu gives them. The windows, printouts and runs
// behind the commands install their opener here when they are built in; a menu item whose
// command has none is shown disabled. SubId is the journal id of a journal button, else 0.
using TUvoCommand = std::function<void(QWidget *Owner, int SubId)>;
void RegisterUvoCommand(int Code, TUvoCommand Command);
bool HasUvoCommand(int Code);
// Runs the command's opener; nothing for a command without one.
void RunUvoCommand(int Code, QWidget *Owner, int SubId = 0);

class TUvoModul
{
public:
    virtual ~TUvoModul() = default;
};

// Opens the finance windows; each operation forwards to the window's entry procedure.
class TFinansModul : public TUvoModul
{
public:
    void ShowKontoplan(QWidget *Owner);
    void ShowSaldobalance(QWidget *Owner);
    void ShowBudget(QWidget *Owner);
    void ShowKladde(QWidget *Owner, int KladdeId); // 0: no journal chosen
    void ShowKontospecifikation(QWidget *Owner);
};

// Subscriptions: their sources and the look-ups per source.
class TAbonnementsModul : public TUvoModul
{
public:
    TDataDefinitioner Sources;
    TDataDefinitioner Lookups;

    // For every look-up of the source whose select finds the record Id: its caption and the
    // VAERDI of the first row, at the same position of the two lists. Both lists are cleared.
    void GetLookupValues(const QString &SourceKey, int Id, QStringList &Captions,
                         QStringList &Values);
    void OpenSubscriptionTypes(QWidget *Owner);
    void OpenSubscriptionRun(QWidget *Owner);
    void OpenForecast(QWidget *Owner);
};

class TMenuUsage
{
public:
    // Records the click through SP_UVOSYS_MENUUSAGE_ADD_ENTRY in a transaction of its own; a
    // failure is rolled back and never disturbs the click.
    static void AddEntry(int MenuTag);
};

class TVindropOkonomiSystem
{
public:
    // Makes the object (kept as OkonomiSystem()), gives the settings the set of books and the
    // school kind and loads them. Raises when the database is not ready (nothing is kept) or the
    // settings cannot be read.
    static void Initialize(int Modules, db::Database &Database, int Fagsystem, int RegnskabsId);

    // Modules: bit 0 finance, bit 1 partner, bit 2 subscriptions. Raises, in this order,
    // "Database not assigned", "Transaction not assigned to database", "Transaction not active"
    // and "Write Transaction not assigned".
    TVindropOkonomiSystem(int Modules, db::Database *Database);
    TVindropOkonomiSystem(int Modules, db::Database &Database)
        : TVindropOkonomiSystem(Modules, &Database)
    {}
    ~TVindropOkonomiSystem();
    TVindropOkonomiSystem(const TVindropOkonomiSystem &) = delete;
    TVindropOkonomiSystem &operator=(const TVindropOkonomiSystem &) = delete;

    db::Database &Database() const { return *database; }
    db::Transaction &ReadTransaction() const { return *read; }
    db::Transaction &WriteTransaction() const { return *write; }
    TUvoConfig &Config() { return *config; }
    const TUvoConfig &Config() const { return *config; }
    TUvoVersionInfo &VersionInfo() const { return *versionInfo; }
    TUvoVersionInfo &GetVersionInfo() const { return *versionInfo; }
    int Modules() const { return modules; }
    QWidget *MainForm() const { return mainForm; }

    TFinansModul *FinansModul() const { return finans.get(); }
    TPartnerModul *PartnerModul() const { return partner.get(); }
    TAbonnementsModul *AbonnementsModul() const { return abonnement.get(); }
    // Each raises "<name> not initialized" when the module was not made.
    TFinansModul &GetFinansModul() const;
    TPartnerModul &GetPartnerModul() const;
    TAbonnementsModul &GetAbonnementsModul() const;

    // The journals of the set of books (ID, TEKST) as read by the last menu build; null when the
    // read failed.
    db::DataSet *KladdeListe() const { return kladdeListe.get(); }
    void OpenKladdeList();

    // Replaces whatever is under MenuItem with the economy menu; MainForm owns what it opens.
    void BuildMenu(QMenu *MenuItem, QWidget *MainForm);
    // The click handler of every economy menu item: records the click, then runs the command.
    void MenuClick(QObject *Sender);
    // A menu item under Parent that carries the command and sub-id (its tag is Code x 100 + SubId)
    // and is enabled exactly when the command has an opener.
    QAction *AddMenuButton(QMenu *Parent, const QString &Caption, int Code);
    QAction *CreateMenuButton(QMenu *Parent, const QString &Caption, int SubId, int Code);

    void ShowProgress(int Max, int Position, bool ProcessMessages, const QString &Header);
    void ShowDetailProgress(int Max, int Position, bool ProcessMessages, const QString &Header,
                            int DetailPosition, int DetailMax);
    void HideProgress();
    void ShowSpinner(const QString &Text, bool ProcessMessages);
    void HideSpinner();
    TfrmUvoProgressbar *ProgressWindow() const { return progress; }
    TfrmUvoSpinner *SpinnerWindow() const { return spinner; }

private:
    int modules;
    db::Database *database;
    db::Transaction *read;
    std::unique_ptr<db::Transaction> write;
    std::unique_ptr<TUvoConfig> config;
    std::unique_ptr<TUvoVersionInfo> versionInfo;
    std::unique_ptr<TFinansModul> finans;
    std::unique_ptr<TPartnerModul> partner;
    std::unique_ptr<TAbonnementsModul> abonnement;
    std::unique_ptr<db::DataSet> kladdeListe;
    QWidget *mainForm = nullptr;
    TfrmUvoProgressbar *progress = nullptr;
    TfrmUvoSpinner *spinner = nullptr;
};

// The object of the open school; null before the first Initialize and after FreeOkonomiSystem.
TVindropOkonomiSystem *OkonomiSystem();
// The same for code that cannot go on without it: raises "Database not assigned" while there is
// none.
TVindropOkonomiSystem &RequireOkonomiSystem();
bool FreeOkonomiSystem();

// The current set of books: the settings' RegnskabsId, and 1 (the only one in practice) while no
// economy system is open.
int UvoRegnskabsId();
