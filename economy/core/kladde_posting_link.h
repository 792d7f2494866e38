#pragma once

// What the journal's posting commands call in the printouts and the bank payment file. The
// printouts and the bank file install their implementation here when they are built in; until
// then the print choices stay off, the "Udskriv" menu is disabled and "Dan betalingsfil til
// bank" stays off.

#include <functional>
#include <QList>
#include <QString>

class QWidget;
namespace db {
class Transaction;
}
namespace memtable {
class MemTable;
}

struct TKladdeUdskrifter
{
    // The whole journal.
    std::function<void(QWidget *JournalForm, int KladdeId, db::Transaction &Transaction)>
        PrintJournal;
    // The journal restricted to the lines whose ids are listed, separated by ",".
    std::function<void(QWidget *JournalForm, const QString &LineIds, int KladdeId,
                       db::Transaction &Transaction)>
        PrintJournalLines;
    // The reconciliation table: account number, name, current balance, movement, new balance.
    std::function<void(QWidget *JournalForm, memtable::MemTable &Data)> PrintJournalPostingList;
    // The rows of a posting table headed with JournalNo (0 for an unposted posting balance).
    std::function<void(QWidget *Owner, memtable::MemTable &Postings, int JournalNo)>
        PrintPostedJournal;
};

// Installs (or, with empty members, removes) the printouts.
void RegisterKladdeUdskrifter(TKladdeUdskrifter Udskrifter);
// Whether every printout is installed; false reports them not available.
bool KladdeUdskrifterTilgaengelige();
const TKladdeUdskrifter &KladdeUdskrifter();

// What a bank payment file run gives back: the ids of the lines written into the saved file and
// the file's name. No ids (and no file) on cancel or failure.
struct TBankBetalingsfil
{
    QList<int> LinjeIds;
    QString FilNavn;
};
// Writes the payment file of the creditor-payments journal's lines LinjeIds (only lines not yet
// sent) for the bank chosen in the settings, reading them in Transaction. A failure while writing
// is shown by it and gives no ids; raises the settings message when no bank is chosen.
using TCreateBankPaymentFile = std::function<TBankBetalingsfil(
    QWidget *Owner, const QList<int> &LinjeIds, db::Transaction &Transaction)>;
void RegisterCreateBankPaymentFile(TCreateBankPaymentFile Create);
bool HasCreateBankPaymentFile();
// Nothing written (no ids) without an installed implementation.
TBankBetalingsfil CreateBankPaymentFile(QWidget *Owner, const QList<int> &LinjeIds,
                                        db::Transaction &Transaction);
