#pragma once

// The pupil's notes: free texts with a category and an optional alarm date, edited in the grid.

#include "shell/forms/base_frame.h"

#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QTableView;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db

class TfrNotat : public TfrBaseFrame
{
    Q_OBJECT

    // The notes' own: what the frame posts and has not saved is no other tab's to commit.
    std::unique_ptr<db::Transaction> write;
    std::unique_ptr<db::DataSet> data; // before the reference to it

public:
    explicit TfrNotat(QWidget *Owner);
    ~TfrNotat() override;

    db::DataSet &dsElevNotat;

    int ElevId = 0;
    bool Changed = false;
    bool KategorierLoaded = false;
    // What the category combo offers, sorted.
    QStringList Kategorier;

    // A note is made with "Opret notat" and removed with "Slet notat" of the grid's menu.
    void actOpretExecute() override {}
    void actRedigerExecute() override {}
    void actFjernExecute() override {}
    void LoadPerson(int ElevId) override;

    void ResetLoaded();
    void ShowNotatColumn();

    // What the grid's editors hand over.
    void KategoriEntered(const QString &Text);
    // False when the date is refused; the row keeps its date.
    bool AlarmDatoEntered(const QDate &Date);
    void IndholdEntered(const QString &Text);

    void actGemExecute();
    // "&Gem": false when a note could not be saved (the user has been told); nothing is lost.
    bool Save();
    bool SavePendingEdits() override;
    void DiscardPendingEdits() override;
    void btnFortrydClick();
    void OpretNotat();
    void SletNotat();
    void SetNotatPreview(bool Shown);
    bool NotatPreview() const { return preview; }

    // True when the row of the grid's current index is the data set's row, or was posted first.
    bool MoveToRow(int Row);

    QTableView *cxgNotat;
    QPushButton *btnFortryd;
    QPushButton *btnGem;
    QAction *actGem;
    QMenu *pmNotat;
    QAction *pmiOpretNotat;
    QAction *pmiSletNotat;
    QAction *pmiNotatpreview;

private:
    bool editingRow() const;
    void beginEdit();
    bool postRow();
    void loadKategorier();
    void addKategori(const QString &Kategori);
    void reopen();
    void updateButtons();
    void showCurrentRow();
    void takeBackPosted();
    void logViewed();

    std::unique_ptr<db::DataSetModel> model;
    bool preview = true;
    bool notatColumnShown = false;
    bool syncing = false;
};
