#pragma once

// "Fravær": the absence of the payroll staff for one month, one row per person and one narrow
// column per day holding the cause's letter; only changed days are written back.

#include "economy/core/uvo_base_form.h"
#include "economy/payroll/fravaer_maaned.h"

#include <memory>
#include <QDate>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTimer;
class TFieldKalender;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
}

class TfrmLoenFravaer : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmLoenFravaer(QWidget *Owner = nullptr);
    ~TfrmLoenFravaer() override;

    // The base calendar for Dato; a failure leaves none.
    void LoadKalender(const QDate &Dato);
    // The calendar to use instead of the service's; null for none.
    void SetKalenderData(std::unique_ptr<memtable::MemTable> Data);
    // The causes and the month of Dato.
    void Load(const QDate &Dato);
    void BuildGrid();
    // The month delta months away, after the save question; the rebuild follows 300 ms later.
    void MoveMonth(int Delta);
    void GoToCurrentMonth();
    // The save question when changed; Yes saves, No drops the edits.
    void OfferSave();
    void Save();
    // The details of a day of the focused person (0: none).
    void ShowDay(int Day);
    // A key typed on a day of the focused person; Delete clears the day.
    void KeyOnDay(int Day, int Key, bool Ctrl);
    bool Changed() const { return changed; }
    TLoenFravaerMaaned &Maaned() { return *maaned; }
    int CurrentDay() const { return currentDay; }
    QTimer *RebuildTimer() const { return tmrRebuild; }

    grid::GridView *cxgFravaer;
    QLabel *lblMaaned;
    QLineEdit *edTimer;
    QCheckBox *cbHalvDag;
    QListWidget *lbAarsager;
    QPushButton *btnForrige, *btnNaeste, *btnAktuel, *btnGem, *btnLuk;
    QAction *actGem, *actForrige, *actNaeste, *actAktuel, *actIndsaetPeriode, *actVisAarsager,
        *actEksporterAlle, *actEksporterValgte, *actLuk;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    int focusedPersonRow() const;
    int dayOfColumn(int Column) const;
    bool weekend(int Day) const;
    void refreshRow(int Row);
    void setChanged(bool On);
    void timerEdited();
    void halvDagClicked();
    void indsaetPeriode();

    std::unique_ptr<db::Transaction> transaction;
    std::unique_ptr<TLoenFravaerMaaned> maaned;
    std::unique_ptr<memtable::MemTable> kalenderData;
    std::unique_ptr<TFieldKalender> kalender;
    QStandardItemModel *model;
    QTimer *tmrRebuild;
    int year = 0, month = 0;
    int currentDay = 0;
    bool changed = false;
    bool loading = false;
};

// Brings an open absence window to the front, else asks for a date and shows a new one.
void ShowLoenFravaer(QWidget *Owner);
void RegisterLoenFravaerCommands();
