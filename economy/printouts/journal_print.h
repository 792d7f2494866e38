#pragma once

// The printouts of the journal window: the journal with its lines before posting (kind 100).

#include <QString>

class QWidget;
namespace db {
class DataSet;
class Transaction;
} // namespace db

// The ids of the rows of the window's lines that have an account or a counter account, joined
// with ", "; empty when none has.
QString JournalPrintLineIds(const db::DataSet &Lines);
// The journal's lines statement: the listed lines (in chunks the database accepts) or, for an
// empty list, every line of the journal. Raises std::invalid_argument for an item that is no
// whole number.
QString JournalLinesSql(const QString &LineIds);

// The whole journal; with the window's Lines only those with an account or a counter account.
void PrintJournal(QWidget *JournalForm, int KladdeId, db::Transaction &Transaction,
                  const db::DataSet *Lines = nullptr);
// The listed lines (every line of the journal for an empty list); the voucher numbers as Lines
// shows them when given.
void PrintJournalLines(QWidget *JournalForm, const QString &LineIds, int KladdeId,
                       db::Transaction &Transaction, const db::DataSet *Lines = nullptr);

namespace memtable {
class MemTable;
}

// The journal's reconciliation rows (KONTONR, KONTONAVN, NUVSALDO, BEVAEGELSE, NYSALDO): kind 107.
void PrintJournalPostingList(QWidget *JournalForm, memtable::MemTable &Data);
// The postings headed with JournalNo (0 for a posting balance not yet posted): kind 108.
void PrintPostedJournal(QWidget *Owner, memtable::MemTable &Postings, int JournalNo);
void PrintPostedJournal(QWidget *Owner, db::DataSet &Postings, int JournalNo);
// A whole number above 0, else 0.
int PostedJournalNumber(const QString &Text);
// The postings of one posting group: a customer's posting as account "/P " customer number with
// the customer's name.
QString PostedJournalSql();
// "&Posteringsbalance": asks for the journal number and prints its postings.
void PrintPostedJournalByNumber(QWidget *ParentHandle);

// The posting result (kind 97): the head's current row when given, then the rows of Lines from
// its current row to its end.
void PrintPostingResult(QWidget *ParentHandle, const db::DataSet *Head, db::DataSet &Lines);
