#pragma once

// The readers of incoming payment files: the Nets FI file, the Betalingsservice payment
// information and a bank's file of 80-byte records. Each gives a new list that the caller owns,
// or raises EIndbetalingFejl with the Danish reason; a refused file gives no list at all.

#include "economy/customers/indbetalinger.h"

#include <memory>
#include <QByteArray>
#include <QHash>
#include <QString>

// The customers and vouchers that the Betalingsservice records are matched against, loaded by
// the caller before reading: the live debtor customers (TUVOPA_PARTNER, DELETED = 0,
// KUNDETYPE = 'D') and all live vouchers (TUVOPA_BILAG, DELETED = 0), of every set of books.
struct TBetalingsserviceOpslag
{
    QHash<QString, int> PartnerIdOfPartnerNr; // PARTNERNR as stored -> ID
    QHash<int, int> PartnerIdOfBilagsId;      // ID -> PARTNER_ID
};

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
