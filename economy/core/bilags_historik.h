#pragma once

// The history of a voucher (invoice, credit note, purchase invoice): entries written through
// SP_UVO_INDSAET_BILAGS_HIST by whoever creates, prints, sends, copies or posts the voucher, and
// the window that lists them.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <QString>

class QPushButton;
namespace db {
class Database;
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TBilagsHistorik
{
public:
    // The history kinds of TUVOPA_BILAGSHIST_TYPE.
    enum : int {
        OprettetManuelt = 1,
        OprettetViaAbonnement = 2,
        Udskrevet = 3,
        SendtTilPBS = 4,
        KopieretFra = 5,
        KopieretTil = 6,
        Bogfoert = 7
    };

    // One entry under the current set of books and the settings' user name. With a Transaction
    // the caller commits; without one the entry is committed in a transaction of its own.
    static void AddEntry(int HistTypeId, int BilagsId, db::Transaction *Transaction,
                         const QString &Tekst = QString());
    // After FraBilagsId has been copied to TilBilagsId: "Kopieret til" on the source and
    // "Kopieret fra" on the copy, both in Transaction. The numbers are read through
    // ReadTransaction, else through Transaction (which sees a copy it has just made), else the
    // system's read transaction.
    static void AddCopyEntries(int FraBilagsId, int TilBilagsId, db::Transaction *Transaction,
                               db::Transaction *ReadTransaction = nullptr);
    // The history window of the voucher, modal; read in Transaction or the system's read
    // transaction.
    static void ShowHistory(int BilagsId, QWidget *Owner, db::Transaction *Transaction = nullptr);
};

class TfrmBilagsHistorik : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmBilagsHistorik(QWidget *Owner = nullptr);
    ~TfrmBilagsHistorik() override;

    int BilagsId = -1;
    int RegnskabsId = -1;
    db::Database *Database = nullptr;
    db::Transaction *Transaction = nullptr;

    // Checks the parameters, opens the history (newest first) and sets the caption by the
    // voucher's number. Raises for a missing parameter.
    void Prepare();

    grid::GridView *cxgHistorik;
    QPushButton *btnLuk;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<db::DataSet> dsHistorik;
    std::unique_ptr<db::DataSetModel> model;
};
