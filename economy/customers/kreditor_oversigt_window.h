#pragma once

// "Kreditor oversigt": the books' own creditors with their balance on the collective creditor
// account, one creditor at a time in a detail panel, in the window's own transaction.

#include "economy/core/uvo_base_form.h"
#include "shell/window_support.h"

#include <memory>
#include <QString>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

class TfrmUvoKreditorOversigt : public TBaseFormUvo
{
    Q_OBJECT

public:
    enum TMode { Opret = 0, Detaljer = 1, Liste = 2 };

    explicit TfrmUvoKreditorOversigt(QWidget *Owner);
    ~TfrmUvoKreditorOversigt() override;

    // Open once by class and caption; modally when asked. The partner id of the last creditor
    // the window created and saved, 0 for none (modal only).
    static int Open(QWidget *Owner, bool Modal);

    void actOpretExecute();
    void actVisDetaljerExecute();
    void actLukDetaljerExecute();
    void actOpretNyExecute();
    void actAnnullerExecute();
    void actGemExecute();
    void actSletExecute();

    TMode Mode() const { return mode; }
    bool Modified() const { return modified; }
    int CreatedPartnerId() const { return createdPartnerId; }
    db::DataSet &List() const { return *dsList; }

    grid::GridView *cxgKreditorer;
    QLabel *lblOverskrift;
    QWidget *pnlDetaljer;
    QLineEdit *edPARTNERNR;
    QLineEdit *edTLFNR;
    QLineEdit *edNAVN;
    QLineEdit *edADRESSE1;
    QLineEdit *edADRESSE2;
    QLineEdit *edPOSTNR;
    QLabel *lblBynavn;
    QLineEdit *edCVRNR;
    QLineEdit *edEANNR;
    QLineEdit *edKONTAKTPERSON;
    QLineEdit *edEMAIL;
    QLineEdit *edEKSTERN_KREDITORNR;
    QLineEdit *edKRED_REGNR;
    QLineEdit *edKRED_KONTONR;
    QComboBox *cbKORTART;
    QLineEdit *edFIKREDITORNR;
    QComboBox *cbBETAL_BETINGELSE;
    QPushButton *btnLukDetaljer;
    QPushButton *btnOpretNy;
    QPushButton *btnAnnuller;
    QAction *actOpret;
    QAction *actGem;
    QAction *actLuk;
    QAction *actVisDetaljer;
    QAction *actSlet;
    QAction *actLukDetaljer;
    QAction *actVisKontokort;
    QAction *actUdskrivKontoudtog;
    QMenu *pmKreditorer;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Initialize();
    void openList(const QVariant &PartnerId = QVariant());
    void openLookups();
    void setMode(TMode Mode);
    void startNew();
    void loadDetails();
    void clearDetails();
    // Writes the detail panel through the save procedure; false (message shown) when refused.
    bool postRow();
    // The number checks with their message box; false keeps the focus on the number.
    bool validateNumber();
    QString drawNumber();
    bool numberInUse(const QString &Nr);
    void updateFieldStates();
    void updateActions();
    void showBynavn();
    void markModified();

    QWidget *owner;
    TOwnTransaction trWrite;
    std::unique_ptr<db::DataSet> dsList;
    std::unique_ptr<db::DataSetModel> model;
    TMode mode = Liste;
    bool modified = false;
    bool loading = false;
    bool numberEdited = false;
    bool autoNumber = false;
    bool isNew = false;
    int currentId = 0;
    int currentPartnerId = 0;
    int createdPartnerId = 0;
};
