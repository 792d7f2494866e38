#pragma once

// Posts amounts without a journal: the caller adds one-sided lines, each on one account and
// optionally a partner, and posts them together as one posting group in its own transaction,
// which it commits or rolls back. Lines of one voucher number and date must sum to 0.

#include "core/memtable/memtable.h"

#include <QDate>
#include <QString>

namespace db {
class Transaction;
class Decimal;
} // namespace db

class TBogfoerWrapper
{
public:
    explicit TBogfoerWrapper(db::Transaction &Transaction);
    TBogfoerWrapper(const TBogfoerWrapper &) = delete;
    TBogfoerWrapper &operator=(const TBogfoerWrapper &) = delete;

    // Nothing for an amount of 0. The line posts +Belob on ModKontoId, for ModPartnerId when it is
    // above 0. BilagsNr is also the line's voucher (LBNR): a text that is no whole number raises.
    void AddLine(const QString &BilagsNr, const QString &Tekst, const QDate &Dato,
                 const db::Decimal &Belob, int ModKontoId, int ModPartnerId);
    // The posting group; drawn also when there is nothing to post.
    int Post();

    memtable::MemTable &Lines() { return lines; }
    memtable::MemTable &Dimensions() { return dimensions; }

private:
    db::Transaction &transaction;
    memtable::MemTable lines{true};
    memtable::MemTable dimensions{true};
};
