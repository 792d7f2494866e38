#pragma once

#include "classes/window_support.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class TControlHints;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

// The description and code of an SFO or a module, "OK" or "Annuller".
class TFRedigerSFO : public TBaseForm
{
    Q_OBJECT

public:
    TFRedigerSFO(QWidget *Owner, const QString &Caption, const QString &KodeLabel);

    QLineEdit *edBeskrivelse;
    QLineEdit *edKode;
    QLabel *lblKode;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
};

// Shows the dialog filled with the texts; on OK they hold what was typed. Returns the modal
// result.
int EditSFO(QWidget *Owner, QString &Description, QString &Code, const QString &Caption);
int EditModule(QWidget *Owner, QString &Description, QString &Code, const QString &Caption);

// "SFO Administration": the current school's SFOs and the modules of the chosen one, each module
// with its weekly schedule. SFO changes are written at once; module changes wait for "&Gem" or
// "&Fortryd". Every save commits at once in the window's own transaction, so a failed save rolls
// back only its own work and keeps the pending module edits.
class TfrmSFOAdmin : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmSFOAdmin(QWidget *Owner);
    ~TfrmSFOAdmin() override;

    void OpenSFOer(int SkoleId);
    // Asks "Der er ændringer, vil du gemme?" while module changes are pending: Yes saves them, No
    // discards them.
    void AskSaveModuleChanges();
    bool ModulePending() const;
    // The module timer's tick: the modules of the focused SFO.
    void tiModulerTimer();

    void actTilfoejSFOExecute();
    void actRedigerSFOExecute();
    void actFjernSFOExecute();
    void actTilfoejModulExecute();
    void actRedigerModulExecute();
    void actFjernModulExecute();
    void actGemExecute();
    void actFortrydExecute();

    int FocusedSFOId() const;
    db::DataSet &SFOer() const { return *dsSFO; }
    db::DataSet &Moduler() const { return *dsModuler; }
    QTimer *Timer() const { return tiModuler; }
    // The time edit of a module column ("MANDAG_M_FRA" ...).
    QLineEdit *Tidsfelt(const QString &Felt) const { return tidsfelter.value(Felt); }

    grid::GridView *cxgSFO;
    grid::GridView *cxgModuler;
    QTabWidget *pcModuler;
    QGroupBox *gbSkema;
    QPushButton *btnTilfoejSFO;
    QPushButton *btnRedigerSFO;
    QPushButton *btnFjernSFO;
    QPushButton *btnTilfoejModul;
    QPushButton *btnRedigerModul;
    QPushButton *btnFjernModul;
    QPushButton *btnGem;
    QPushButton *btnFortryd;
    QMenu *pmModuler;

protected:
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;
    void done(int Result) override;

private:
    void reopenModules();
    void showSchedule();
    void tidsfeltForladt(const QString &Felt);
    void updateActions();
    int focusedModuleRow() const;
    QString textOf(int Row, const QString &Field) const;
    // The edit dialog, then the description check; false when cancelled or refused.
    bool askTexts(bool Module, const QString &Caption, QString &Beskrivelse, QString &Kode);

    TOwnTransaction trWrite;
    std::unique_ptr<db::DataSet> dsSFO;
    std::unique_ptr<db::DataSet> dsModuler;
    std::unique_ptr<db::DataSetModel> sfoModel;
    std::unique_ptr<db::DataSetModel> modulModel;
    std::unique_ptr<TControlHints> hints;
    QTimer *tiModuler;
    QHash<QString, QLineEdit *> tidsfelter;
    QAction *actTilfoejSFO, *actRedigerSFO, *actFjernSFO;
    QAction *actTilfoejModul, *actRedigerModul, *actFjernModul;
    QAction *actGem, *actFortryd;
    // Modules removed since the last save: their pupils' SFO information goes with them.
    QList<int> fjernedeModuler;
    bool pending = false;
    bool saving = false;
    bool loading = false;
    int shownSFOId = -1;
};

void ShowSFOAdmin(QWidget *Owner);
// "&Skolefritidsordning...": the municipal window for an administration, else the school's.
void ShowSkolefritidsordning(QWidget *Owner);
