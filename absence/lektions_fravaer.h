#pragma once

// The lesson absence window: one class, one school day, eight lessons per pupil.

#include "absence/fravaer_registrering.h"
#include "absence/fravaer_tabel.h"
#include "absence/fravaer_vinduer.h"

#include <array>
#include <memory>
#include <QDate>
#include <QVariant>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// A subject of the subject box; the first entry, without id and codes, stands for none.
struct TFagkode
{
    QVariant Id;
    QString FAGKODE;
    QString KORT_BETEGNELSE;
    QString LANG_BETEGNELSE;
};

class TfrmLektionsFravaer : public absence::TFravaerRegistreringForm
{
    Q_OBJECT

public:
    explicit TfrmLektionsFravaer(QWidget *Owner = nullptr);
    ~TfrmLektionsFravaer() override;

    // Sets the class; on opening the view date becomes the work date, else it stays.
    void SetKlasse(int KlasseId, bool Opening);
    void FillKlasser();
    void AttachKlasseHandler();
    bool Loading = false;
    bool ViewDateValid() const { return ViewDate.isValid(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildWidgets();
    void FillAarsager();
    void FillFag(int FagId);
    // False when the date lies outside the school year (the previous one is put back).
    bool SetViewDate(const QDate &Dato);
    void LoadGrid();
    // Asks before unsaved changes are dropped: Yes saves, No drops them.
    void AskSave() override;
    void actSaveChangesExecute();
    void StepDate(int Days);
    bool GridKey(int Key, Qt::KeyboardModifiers Modifiers);
    void Register(int Key, bool Ctrl);
    void ClearCell();
    void CellChosen();
    void StoreNote();
    int FocusedLesson() const;
    absence::lektion::TFieldInfo *Cell(int Row, int Lesson);
    const TFagkode *FagAfKode(const QString &Kode) const;
    void SetChanged(bool On);
    void PrintStamkort(bool PerFag);

    grid::GridView *cxgFravaer = nullptr;
    absence::TFravaerTabel *mdFravaer = nullptr;
    QLineEdit *edNotat = nullptr;
    QComboBox *cbKlasse = nullptr;
    QPushButton *btnForrige = nullptr;
    QPushButton *btnNaeste = nullptr;
    shell::DateEdit *deDato = nullptr;
    QComboBox *cbFag = nullptr;
    QListWidget *lbAarsag = nullptr;
    QPushButton *btnGem = nullptr;
    QPushButton *btnLuk = nullptr;
    QAction *actSaveChanges = nullptr;

    absence::TAarsagsOpslag Aarsager;
    std::vector<TFagkode> Fag;
    std::vector<TKlasse> Klasser;
    std::vector<std::array<absence::lektion::TFieldInfo, 8>> Felter;
    int KlasseId = 0;
    QDate ViewDate;
    QDate PrevDate;
    bool Changed = false;
    QString CurrentKey;
    int LastLesson = 1;
};

// Opens the lesson window for the class, modally, and frees it.
void ShowLektionsFravaer(int KlasseId, QWidget *Owner);
