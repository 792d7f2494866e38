/*
 * Declares a form derived from TFravaerRegistreringForm that keeps its data beside the grid: a
 * record per cell in Felter and a set of counts per pupil in Totaler. The cell record carries both
 * the current and the saved reason and note, so an unsaved edit can be told cell by cell. Two
 * months are held apart, the one stepped to and the one the grid shows, and dates of cells are
 * built from the latter.
 */
#pragma once

// The day absence window: one class, one month, a reason per pupil and day, the running totals
// and the month's approval.

#include "absence/fravaer_registrering.h"
#include "absence/fravaer_tabel.h"
#include "absence/fravaer_vinduer.h"

#include <memory>
#include <QDate>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QAction;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}

class TfrmDagsFravaer : public absence::TFravaerRegistreringForm
{
    Q_OBJECT

public:
    explicit TfrmDagsFravaer(QWidget *Owner = nullptr);
    ~TfrmDagsFravaer() override;

    void LoadForKlasse(int KlasseId, const QString &Caption);
    void FillKlasser();
    void AttachKlasseHandler();
    bool Loading = false;

private:
    void BuildWidgets();
    void SetMonth();
    void BuildGrid();
    void LoadTotals();
    void LoadApproval();
    void AskSave() override;
    void actSaveChangesExecute();
    void StepMonth(int Step);
    void GoToCurrentMonth();
    bool GridKey(int Key, Qt::KeyboardModifiers Modifiers);
    void Register(const QString &Display, bool Ctrl);
    void DayChosen();
    void StoreNote();
    void MoveRight();
    int FocusedDay() const;
    bool Shaded(const QString &Field) const;
    // Uses GridMonth and not Month, so a day still gets the date of the visible column while the
    // two differ. A day the month lacks, such as 31 in November, gives an invalid QDate.
    QDate DateOf(int Day) const { return QDate(GridMonth.year(), GridMonth.month(), Day); }
    absence::dag::TFieldInfo *Cell(int Row, int Day);
    void ShowTotals(int Row);
    void UpdateSaveAction();

    grid::GridView *cxgFravaer = nullptr;
    absence::TFravaerTabel *mdFravaer = nullptr;
    QLabel *lblVisningsdato = nullptr;
    QPushButton *btnForrige = nullptr;
    QPushButton *btnNaeste = nullptr;
    QPushButton *btnAktuel = nullptr;
    QListWidget *lbAarsag = nullptr;
    QLineEdit *edNotat = nullptr;
    QCheckBox *chkGodkendt = nullptr;
    QComboBox *cbKlasse = nullptr;
    QPushButton *btnGem = nullptr;
    QPushButton *btnLuk = nullptr;
    QAction *actSaveChanges = nullptr;
    QTimer *tmGitter = nullptr;
    TMaanedsSkift Skift;

    absence::TAarsagsOpslag Aarsager;
    std::vector<TKlasse> Klasser;
    std::vector<std::vector<absence::dag::TFieldInfo>> Felter;
    // TTotaler::Skift can move a day from one key to another here, so counts can follow an edit
    // without the totals query being run again.
    std::vector<absence::dag::TTotaler> Totaler;
    int KlasseId = 0;
    QString KlasseTekst;
    QDate Month;     // the month stepped to
    QDate GridMonth; // the month the grid shows
    bool Godkendt = false;
    bool Changed = false;
    bool ApprovalChanged = false;
    QString CurrentKey;
    int LastDay = 1;
};

// Opens the day window for the class, modally, and frees it.
void ShowDagsFravaer(int KlasseId, const QString &Caption, QWidget *Owner);
