#pragma once

#include "core/db/decimal.h"
#include "core/sms/sms_rules.h"
#include "shell/forms/base_form.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace db {
class Database;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The receivers of the SMS window: ID, CONCATENATION and TLF_MOBIL, in the order read; a row
// without a mobile number has the pink background.
class TSmsModtagerModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TSmsModtagerModel(QObject *parent = nullptr);

    void setRows(std::vector<TSmsModtager> rows);
    const std::vector<TSmsModtager> &rows() const { return modtagere; }
    void removeIds(const QList<int> &ids);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<TSmsModtager> modtagere;
};

// "Send SMS": one text message to the persons of PersonIds, priced per number and started
// 160 characters, posted to the SMS service of the current school.
class TfrmSendSMS : public TBaseForm
{
    Q_OBJECT

public:
    TfrmSendSMS(QWidget *Owner, db::Database &Database, db::Transaction &Transaction);
    ~TfrmSendSMS() override;

    // Comma-separated person ids; set before Load.
    QString PersonIds;
    static constexpr int MaxLength = 800;

    // Reads the price and the receivers; database errors propagate.
    void Load();
    db::Decimal Price() const { return pris; }
    const QStringList &Numbers() const { return numre; }

    void actFjernExecute();
    void actSendSmsExecute();

private:
    void CollectNumbers();
    void UpdatePrice();

    db::Database &database;
    db::Transaction &transaction;
    db::Decimal prisPrDel;
    db::Decimal pris;
    QStringList numre;
    TSmsModtagerModel *model;
    grid::GridView *cxgModtagere;
    QPlainTextEdit *memBesked;
    QLineEdit *edPris;
    QPushButton *btnSendSms;
    QPushButton *btnAnnuller;
    QAction *actFjern;
};

// Opens the window for the persons (comma-separated ids) on the school database; QDialog's
// result: Accepted once the message was sent.
int ShowSendSMS(QWidget *Owner, const QString &PersonIds);
