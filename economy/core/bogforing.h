#pragma once

// The posting engine: journal lines in a memory table become rows of TUVOFI_POSTERING. Every
// caller fills a line table (and a line-dimension table where lines carry dimension values); the
// engine expands each line into its postings, checks that every voucher balances and writes the
// postings in the caller's transaction. The engine never commits: on any exception the caller
// rolls back. Tables are memory tables made with record numbers (MemTable(true)); a dimension
// row's REL_REC_ID is the record number of its line or posting.
//
// Amounts are fixed point: BELOB of lines and postings is a decimal of 4 places, and each
// posting counts, and is stored, in whole øre.

#include "core/db/decimal.h"

#include <QString>

namespace db {
class Transaction;
}
namespace memtable {
class MemTable;
}

// The line table's fields, in order; the journal window's copy also has KONTOTYPE and
// MOD_KONTOTYPE ("D" debtor, "K" creditor, anything else a finance account).
void BogforingAddLineFields(memtable::MemTable &Lines, bool WithKontotype = false,
                            int TekstSize = 255);
void BogforingAddPostingFields(memtable::MemTable &Postings);
void BogforingAddDimensionFields(memtable::MemTable &Dimensions);

// Where the engine reports its steps when asked to show progress: the system object's detail
// progress window while an economy system is open; tests put their own recorder here.
extern void (*BogforingDetailProgress)(int Max, int Position, bool ProcessMessages,
                                       const QString &Header, int DetailPosition, int DetailMax);

// Empties Postings and fills it from the lines, copying their dimension values from LineDims to
// PostingDims (either may be null). Raises on the first faulty line and on the first voucher
// (LBNR and date) whose postings do not sum to 0 øre; rows appended before stay. Nothing happens
// when Lines is not open.
void BuildPostings(memtable::MemTable &Lines, memtable::MemTable &Postings,
                   memtable::MemTable *LineDims, memtable::MemTable *PostingDims,
                   bool ShowProgress);

// Refuses the whole set before writing when a row carries an error text or names a blocked or
// deleted account; then inserts every posting with its dimension values under BogfGrp.
void InsertPostings(memtable::MemTable &Postings, memtable::MemTable *PostingDims,
                    db::Transaction &Transaction, int BogfGrp);

// Sorts the lines by LBNR and gives the lines without a voucher number the "BILAG" series'
// format applied to their LBNR.
void AssignBilagsnumre(memtable::MemTable &Lines, db::Transaction &Transaction, int NummerserieId);

// The whole posting of a journal (KladdeId) or of lines made in code (id 0, which leave the
// journal tables alone); returns the posting group.
int PostJournal(memtable::MemTable &Lines, memtable::MemTable *LineDims, bool ShowProgress,
                int KladdeId, int NummerserieId, bool Repeating, db::Transaction &Transaction);

// A gross amount (VAT included) split at a VAT rate in percent: the VAT is rounded to whole øre
// (halves away from zero), and the net is the gross in øre less the VAT, so that net and VAT
// always add up to the gross.
struct TUvoVatSplit
{
    db::Decimal Net;
    db::Decimal Vat;
};
TUvoVatSplit UvoSplitVat(const db::Decimal &Gross, const db::Decimal &Rate);

// The collective account of a partner by its kind: a creditor's SAMLEKREDITOR_KONTO_ID, any other
// partner's SAMLEDEBITOR_KONTO_ID. Raises when that setting is not above 0.
int CollectiveAccountOfPartner(int PartnerId);
// 1 creditor (KUNDETYPE "K"), 3 kind "E", 0 anything else and a partner not found.
int PartnerKindOf(int PartnerId);

// Appends to Target a copy of every row of Source whose REL_REC_ID is SourceRecId, with
// REL_REC_ID set to TargetRecId.
void CopyDimensionValues(memtable::MemTable &Source, memtable::MemTable &Target, int SourceRecId,
                         int TargetRecId);

// The next posting group from GEN_BOGFORGRUPPE, in the transaction.
int UvoNextPostingGroupNo(db::Transaction &Transaction);

// The next invoice group from GEN_FAKTURAGRUPPE, in the transaction: the number that marks the
// invoices of one run.
int UvoNextInvoiceGroupNo(db::Transaction &Transaction);

// After posting journal lines (comma list of their ids): the invoices the live lines pay
// (REFERENCE) get the lines' Nets status code as their payment status.
void UvoUpdatePaymentStatusOfLines(const QString &LineIds, db::Transaction &Transaction);
