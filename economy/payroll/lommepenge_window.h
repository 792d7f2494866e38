#pragma once

// "Lommepenge": the pupils of a school year with their pocket-money customers, the postings and
// balance of the focused pupil, and the pay-ins and pay-outs of one or many pupils. Everything is
// read and written in the window's own transaction, committed after every confirmed change.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrmLommepenge : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmLommepenge(QWidget *Owner = nullptr);
    ~TfrmLommepenge() override;

    // Opens the window once, modeless; closes it again when the pupils are not loaded.
    static void Open(QWidget *Owner);

    // The transaction, the school year of today and the first load; false when the user did not
    // want the customers made.
    bool Prepare();
    bool LoadPupils();
    // Gives every pupil with a pupil number and no customer one; the texts of the numbers refused.
    QStringList CreateMissingCustomers();
    void LoadPostings();
    void Post(int Kind, bool Many);
    void SkiftKundenr();
    void Gem();
    void Annuller();

    int SchoolYear() const;
    void SetSchoolYear(int Year);
    QString VoucherNo() const { return voucherNo; }
    bool Changed() const { return changed; }
    db::DataSet &Pupils() const { return *dsElever; }
    db::DataSet &Postings() const { return *dsPosteringer; }
    db::Transaction &Transaction() const { return *trLomme; }
    QTimer *PostingTimer() const { return tmrPosteringer; }

    QComboBox *cbSkoleaar;
    grid::GridView *cxgElever;
    QTabWidget *pcSider;
    grid::GridView *cxgPosteringer;
    QLabel *lblStatus;
    QPushButton *btnIndsaet;
    QPushButton *btnUdbetal;
    QAction *actIndsaet, *actUdbetal, *actIndsaetPaaElever, *actUdbetalPaaElever, *actSkiftKundenr,
        *actUdskrivSaldi, *actEksporter;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openPupils();
    int focusedPartnerId() const;

    QWidget *owner;
    std::unique_ptr<db::Transaction> trLomme;
    std::unique_ptr<db::DataSet> dsElever, dsPosteringer;
    std::unique_ptr<db::DataSetModel> mdElever, mdPosteringer;
    QTimer *tmrPosteringer;
    bool changed = false;
    bool opening = false;
    QString voucherNo;
};

void RegisterLommepengeCommands();
