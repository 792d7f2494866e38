#pragma once

// Invoice posting and merging: chosen vouchers (TUVOPA_BILAG with their TUVOPA_BILAGSLINJE lines)
// become postings through the posting engine, and the invoices of one customer merge into one
// voucher. Everything runs in the caller's transaction, which the caller commits or rolls back;
// the only writes outside it are the numbers of the series "FAKTURA" and "BILAG", drawn in
// transactions of their own and committed at once, so that a number handed out (and maybe
// printed) is never handed out again. Every failure is an exception with a Danish text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;
namespace db {
class Decimal;
class Transaction;
} // namespace db
namespace memtable {
class MemTable;
}

// Posts the chosen vouchers (a comma list of ids) as one posting run: sales invoices and credit
// notes on the date the user picks, with their final number, purchase invoices on their own
// dates. Ids that are not live, unposted vouchers of the set of books (or are requests, "O") are
// skipped; a voucher already posted refuses the whole run before anything is written. False,
// with nothing written and no number drawn, when nothing is left to post or the date dialog is
// cancelled. BogfGrp receives the posting group, PostingDate the date used (null for purchases).
bool PostInvoices(const QString &InvoiceIds, db::Transaction &Transaction, int &BogfGrp,
                  QVariant &PostingDate, QWidget *Owner = nullptr);

// Appends the posting lines of one voucher to Lines (the posting engine's line table without the
// register types) with their dimension values in LineDims. A sales voucher draws its number of
// the series "BILAG"; PostingDate null takes the voucher's own date.
void BuildInvoicePostings(int InvoiceId, memtable::MemTable &Lines, memtable::MemTable &LineDims,
                          bool Purchase, const QVariant &PostingDate, db::Transaction &Transaction);

// True when the live vouchers among the ids are purchase invoices, false for sales invoices and
// for none; raises "Kreditor og debitor kan ikke bogføres sammen!" for both kinds together.
bool InvoicesArePurchases(const QString &InvoiceIds, db::Transaction &Transaction);

// "Saml Faktura": the unposted vouchers among the ids that have the same customer, due date and
// address and follow each other merge into the first of them.
void MergeInvoices(const QString &InvoiceIds, db::Transaction &Transaction);
// "Saml Fakturaer": as MergeInvoices over the vouchers with live lines, the one with the lowest
// line id kept; Merged receives the id of each voucher kept for a group of more than one.
void MergeInvoicesV2(const QString &InvoiceIds, db::Transaction &Transaction, QStringList &Merged);

// Gives the lines of the vouchers of one group (a comma list) the number of their heading texts.
void NumberSegments(const QString &GroupIds, db::Transaction &Transaction);

// A voucher line as the second merge holds it until it is written.
struct TFletLinje
{
    int Id = 0;
    int BilagsId = 0;
    QString Tekst;
    bool HasVare = false;
    bool HasMomstype = false;
    bool HasVarenr = false;
    bool HasStkpris = false;
    qint64 StkprisOre = 0;
    int Antal = 0;
    int SegmentNr = 0;
    bool HasSegmentNr = false;
};
// NumberSegments on the loaded lines of the group's vouchers.
void NumberSegmentsV2(const QList<int> &GroupIds, QList<TFletLinje> &Lines);

// Soft-deletes every heading line without account whose text an earlier one has.
void RemoveDuplicateHeadings(int BilagsId, db::Transaction &Transaction);
// "F" when the voucher's lines sum to 0 or more, else "K".
void SetVoucherTypeFromTotal(int BilagsId, db::Transaction &Transaction);
// Appends to DimTable, under RecId, the dimension values attached to row ValueId of TableName
// that are not there yet.
void LoadDimensionValues(int RecId, const QString &TableName, memtable::MemTable &DimTable,
                         int ValueId, db::Transaction &Transaction);
