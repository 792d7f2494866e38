#pragma once

#include <QString>

namespace db {
class Transaction;
}

// Matching (udligning) of postings, chosen by a comma list of their ids. Only live postings of the
// current set of books count; an id that is not a whole number is refused before any statement.

// The reason the postings may not have their matched flag switched, or empty when they may: they
// must be of one partner, one account and one matched state, and postings being matched must sum
// to 0.00 (clearing a match asks no sum).
QString UvoCheckMatchSelection(const QString &PostingIds, db::Transaction &Transaction);
bool UvoCanMatchPostings(const QString &PostingIds, db::Transaction &Transaction);
// Matches unmatched postings, or clears the match of matched ones, after the check above (whose
// reason it raises). The caller commits.
void UvoToggleMatched(const QString &PostingIds, db::Transaction &Transaction);
