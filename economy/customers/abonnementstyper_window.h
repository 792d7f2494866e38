#pragma once

// The subscription types: the list "Abonnementstyper", the set-up of one type with its product
// lines ("Opsætning af abonnementstype") and the dialog that links a type line to terms.

#include "shell/window_support.h"
#include "economy/core/uvo_base_form.h"

#include <functional>
#include <memory>

class QAbstractItemModel;

class QLineEdit;
class QPushButton;
class QRadioButton;
namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
}

class TfrmAbonnementstyper : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmAbonnementstyper(QWidget *Owner = nullptr);
    ~TfrmAbonnementstyper() override;

    void OpenList();
    void Opret();
    void Rediger();
    void Slet();

    db::DataSet &Liste() const { return *dsAbonnementstyper; }

    grid::GridView *cxgAbonnementstyper;
    QPushButton *btnOpret;
    QPushButton *btnRediger;
    QPushButton *btnSlet;
    QPushButton *btnLuk;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateActions();
    int focusedId() const;

    QWidget *owner;
    TOwnTransaction trUpdate;
    std::unique_ptr<db::DataSet> dsAbonnementstyper;
    std::unique_ptr<db::DataSetModel> model;
};

class TfrmOpsaetningAfAbonnementstype : public TBaseFormUvo
{
    Q_OBJECT

public:
    // TypeId -1 makes a new type.
    TfrmOpsaetningAfAbonnementstype(QWidget *Owner, int TypeId);
    ~TfrmOpsaetningAfAbonnementstype() override;

    void Open();
    // Picks a product for the focused line; false when none was picked.
    bool VaelgVare();
    void VaelgTerminer();
    void OpretLinje();
    void SletLinje();
    void Gem();
    void Annuller();
    bool Modified() const { return modified; }
    int TypeId() const { return typeId; }

    db::DataSet &AbType() const { return *dsAbType; }
    db::DataSet &Linjer() const { return *dsLinjer; }
    db::Transaction &Transaction() const { return *trWrite; }

    QLineEdit *edNavn;
    QRadioButton *rbSamleJa;
    QRadioButton *rbSamleNej;
    grid::GridView *cxgLinjer;
    QPushButton *btnOpretLinje;
    QPushButton *btnSletLinje;
    QPushButton *btnGem;
    QPushButton *btnAnnuller;
    QPushButton *btnLuk;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;

private:
    void setModified(bool Value);
    void postHeader();
    void postLines();
    void recalcRate();
    void reopenLines();
    bool focusLine();
    bool closeAsked(); // false keeps the window open

    int typeId;
    TOwnTransaction trWrite;
    std::unique_ptr<db::DataSet> dsAbType;
    std::unique_ptr<db::DataSet> dsLinjer;
    std::unique_ptr<db::DataSetModel> linjeModel;
    bool loading = false;
    bool modified = false;
    bool closing = false;
};

class TfrmTerminsDlg : public TfrmStdDlg
{
    Q_OBJECT

public:
    explicit TfrmTerminsDlg(QWidget *Owner = nullptr);
    ~TfrmTerminsDlg() override;

    void Load(int TypeLineId, db::Transaction &Transaction);
    // The marks of the rows in their order, as the grid shows them.
    void SetChecked(int Row, bool Checked);
    void VaelgAlle();
    void FravaelgAlle();
    void Vend();
    // Writes the changed rows; true when one was written.
    bool Save();

    memtable::MemTable &Terminer() const { return *memTerminer; }
    grid::GridView *cxgTerminer;

private:
    void setAll(const std::function<bool(bool)> &Mark);

    int linjeId = 0;
    db::Transaction *transaction = nullptr;
    std::unique_ptr<memtable::MemTable> memTerminer;
    std::unique_ptr<QAbstractItemModel> model;
    bool loading = false;
};

// The list window, opened once; raises "Du kan ikke oprette abonnementstype før der er oprettet
// terminer." while the set of books has no live term.
void ShowSubscriptionTypes(QWidget *Owner);
void ShowSubscriptionTypeSetup(QWidget *Owner, int TypeId);
bool ChooseLineTerms(QWidget *Owner, int TypeLineId, db::Transaction &Transaction);
