#pragma once

// The month absence window: one class, six months side by side, the days of absence per pupil,
// month and reason.

#include "absence/fravaer_registrering.h"
#include "absence/fravaer_tabel.h"
#include "absence/fravaer_vinduer.h"

#include <map>
#include <memory>
#include <QDate>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QTimer;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}

class TfrmMaanedsFravaer : public absence::TFravaerRegistreringForm
{
    Q_OBJECT

public:
    explicit TfrmMaanedsFravaer(QWidget *Owner = nullptr);
    ~TfrmMaanedsFravaer() override;

    void SetKlasse(int KlasseId) { this->KlasseId = KlasseId; }
    // Sets the end month: the buttons, the range text, and the grid built.
    void SetEndMonth(const QDate &EndMonth);

private:
    void BuildWidgets();
    void ShowRange();
    void BuildGrid();
    void AskSave() override;
    void actSaveChangesExecute();
    void StepMonth(int Step);
    void MoveOn();
    bool GridKey(int Key, Qt::KeyboardModifiers Modifiers);
    void SetChanged(bool On);

    grid::GridView *cxgFravaer = nullptr;
    absence::TFravaerTabel *mdFravaer = nullptr;
    QLabel *lblInterval = nullptr;
    QPushButton *btnForrige = nullptr;
    QPushButton *btnNaeste = nullptr;
    QPushButton *btnAktuel = nullptr;
    QPushButton *btnGem = nullptr;
    QPushButton *btnLuk = nullptr;
    QAction *actSaveChanges = nullptr;
    QTimer *tmMaaned = nullptr;
    TMaanedsSkift Skift;

    QList<absence::TFravaersAarsag> Aarsager;
    // Per row: the cell records by their field name ("M9_3").
    std::vector<std::map<QString, absence::maaned::TFieldInfo>> Felter;
    int KlasseId = 0;
    QDate EndMonth;
    QDate GridEndMonth; // the last month the grid shows
    bool Changed = false;
    bool Building = false;
};

// Opens the month window for the class, modally, and frees it.
void ShowMaanedsFravaer(int KlasseId, QWidget *Owner);
