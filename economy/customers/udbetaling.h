#pragma once

// The bank payment file of the creditor payment journal: the bank chosen in the settings, the
// journal's payment lines and the saved file.

#include "economy/core/kladde_posting_link.h"
#include "economy/customers/udbetaling_felter.h"

#include <memory>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class TUvoConfig;
namespace db {
class Database;
class Transaction;
} // namespace db

class TUdbetaling_SuperClass
{
public:
    virtual ~TUdbetaling_SuperClass() = default;

    // The bank's own settings, checked before anything is read.
    virtual void CheckSettings() {}
    // Builds the file and saves it.
    virtual void WriteFile() {}

    // The live lines of the creditor payment journal KladdeId among LinjeIds, in journal order.
    void LoadPaymentLines(db::Database &Database, db::Transaction &Transaction, int RegnskabsId,
                          int KladdeId, const QList<int> &LinjeIds);
    // Asks where to save Bytes (in Folder, proposing ProposedFileName) and writes them whole;
    // false when the user cancelled.
    bool SaveFile(const QByteArray &Bytes, const QString &Folder);

    QList<TUdbetalingLinje> PaymentLines;
    QString ProposedFileName;
    QString FileName;          // the chosen file, once saved
    QList<int> WrittenLineIds; // the journal lines in the saved file
    QDate Today = QDate::currentDate();
    QDateTime Now = QDateTime::currentDateTime();
    // Where a writer draws its file reference, and the folder the save dialog opens in.
    db::Transaction *GeneratorTransaction = nullptr;
    QString Folder;
};

class TKreditorBank
{
public:
    // By KREDITOR_UDB_SNITFLADE; raises the settings message for a bank that is not chosen.
    TUdbetaling_SuperClass &ChooseWriter(const TUvoConfig &Config);
    void FreeWriter();
    TUdbetaling_SuperClass *Writer() const { return writer.get(); }

private:
    std::unique_ptr<TUdbetaling_SuperClass> writer;
};

namespace udbetaling {

// The journal's bank-file run; the lines written into the saved file, none on cancel or failure
// (the failure is shown).
TBankBetalingsfil CreateBankPaymentFile(QWidget *Owner, const QList<int> &LinjeIds,
                                        db::Transaction &Transaction);
// The advice text length of a purchase invoice; raises when no bank is chosen.
int GetBankAdviceTextLength();

} // namespace udbetaling

// Installs CreateBankPaymentFile for the journal's bank-file command.
void RegisterBankPaymentFile();
