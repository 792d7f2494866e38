#pragma once

// The readers of incoming payment files: the Nets FI file, the Betalingsservice payment
// information and a bank's file of 80-byte records. Each gives a new list that the caller owns,
// or raises EIndbetalingFejl with the Danish reason; a refused file gives no list at all.

#include "economy/customers/indbetalinger.h"

#include <memory>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// The customers and vouchers that the Betalingsservice records are matched against: the live
// debtor customers (TUVOPA_PARTNER, DELETED = 0, KUNDETYPE = 'D') and the live vouchers
// (TUVOPA_BILAG, DELETED = 0) of the current set of books.
struct TBetalingsserviceOpslag
{
    QHash<QString, int> PartnerIdOfPartnerNr; // PARTNERNR by its numeric value ("123") -> ID
    QHash<int, int> PartnerIdOfBilagsId;      // ID -> PARTNER_ID
};

// The sets of the rows as read: customers (ID, PARTNERNR) and vouchers (ID, PARTNER_ID). A
// customer number counts by its numeric value, so "000123" in a file finds PARTNERNR "123"; one
// that is no number, or whose value two customers share, finds no customer.
TBetalingsserviceOpslag BetalingsserviceOpslagOf(const QList<std::pair<int, QString>> &Debitorer,
                                                 const QList<std::pair<int, int>> &Bilag);

std::unique_ptr<TIndbetalinger> ReadFiPaymentFile(const QString &FileName);
std::unique_ptr<TIndbetalinger> ReadFixedRecordPaymentFile(const QString &FileName);

class TBetalingsservice
{
public:
    static std::unique_ptr<TIndbetalinger>
    ReadPaymentInformation(const QString &FileName, const TBetalingsserviceOpslag &Sets);
    static std::unique_ptr<TIndbetalinger>
    ReadPaymentInformationData(const QByteArray &Data, const TBetalingsserviceOpslag &Sets);
};

// The readers over a file's bytes (Latin-1 text).
std::unique_ptr<TIndbetalinger> ReadFiPaymentData(const QByteArray &Data);
std::unique_ptr<TIndbetalinger> ReadFixedRecordPaymentData(const QByteArray &Data);

// The bytes of a payment file; "Filen ... kunne ikke læses." when it cannot be read.
QByteArray ReadPaymentFileBytes(const QString &FileName);
