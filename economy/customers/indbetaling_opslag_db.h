#pragma once

// The books behind OCR lines and incoming payments: the look-ups of TOcrOpslag and
// TIndbetalingOpslag on the economy system object's database and read transaction, the Nets
// statuses and the register of booked payment files in the import's transaction, and the
// Betalingsservice reader's sets. Everything is of the current set of books and live rows only;
// every value is bound.

#include "economy/core/uvo_functions.h"
#include "economy/customers/indbetalinger.h"
#include "economy/customers/ocr.h"
#include "economy/customers/payment_file_readers.h"

#include <memory>
#include <QDate>
#include <QString>

namespace db {
class Database;
class Query;
class Transaction;
} // namespace db
class TUvoConfig;

class TOcrOpslagDb : public TOcrOpslag
{
public:
    // On the economy system object; "Database not assigned" while there is none.
    TOcrOpslagDb();
    ~TOcrOpslagDb() override;
    TOcrOpslagDb(const TOcrOpslagDb &) = delete;
    TOcrOpslagDb &operator=(const TOcrOpslagDb &) = delete;

    QString FiKreditorIdent() override;
    QString UvoGetBilagNummer(int BilagsId) override;
    int UvoGetPartnerIdOfBilag(int BilagsId) override;
    int UvoGetPartnerIdOfRykker(int RykkerId) override;
    int PartnerIdOfPartnerNr(const QString &PartnerNr) override;
    QString PartnerNrOfPartnerId(int PartnerId) override;

    TUvoBilagOpslag &Bilag() { return bilag; }

private:
    db::Database &database;
    db::Transaction &transaction;
    const TUvoConfig &config;
    TUvoBilagOpslag bilag;
    std::unique_ptr<db::Query> partnerIdQuery, partnerNrQuery;
};

class TIndbetalingOpslagDb : public TIndbetalingOpslag
{
public:
    TIndbetalingOpslagDb();
    ~TIndbetalingOpslagDb() override;

    QString FiKreditorIdent() override { return ocr.FiKreditorIdent(); }
    QString UvoGetBilagNummer(int BilagsId) override { return ocr.UvoGetBilagNummer(BilagsId); }
    int UvoGetPartnerIdOfBilag(int BilagsId) override
    {
        return ocr.UvoGetPartnerIdOfBilag(BilagsId);
    }
    int UvoGetPartnerIdOfRykker(int RykkerId) override
    {
        return ocr.UvoGetPartnerIdOfRykker(RykkerId);
    }
    int PartnerIdOfPartnerNr(const QString &PartnerNr) override
    {
        return ocr.PartnerIdOfPartnerNr(PartnerNr);
    }
    QString PartnerNrOfPartnerId(int PartnerId) override
    {
        return ocr.PartnerNrOfPartnerId(PartnerId);
    }

    bool PbsBruger() override;
    QDate BilagForfaldsdato(int BilagsId) override;
    QDate RykkerForfaldsdato(int RykkerId) override;
    // Raises "Fejl ved opdatering af afmeldte og afviste indbetalinger!" on any failure.
    void UvoSetInvoicePaymentStatus(int Status, int InvoiceId,
                                    db::Transaction *Transaction) override;
    // A second registration of the same bytes raises "Indbetalingsfilen er allerede indlæst den "
    // with the date of the first; other database errors pass as EDBException.
    void RegisterPaymentFile(const QString &Fingerprint, const QString &FileName, int Count,
                             db::Transaction *Transaction) override;

    // Reads the vouchers and reminders that the list's references name, all at once, so that the
    // look-ups of its payments need no statement each. EDBException on a database error.
    void Prefetch(TIndbetalinger &List);

private:
    TOcrOpslagDb ocr;
};

// The Betalingsservice reader's customers and vouchers of the set of books, read in Transaction;
// EDBException on a database error.
TBetalingsserviceOpslag LoadBetalingsserviceOpslag(db::Database &Database,
                                                   db::Transaction &Transaction, int RegnskabsId);

// ReadPaymentFile of economy/customers/indbetalinger.h with the Betalingsservice sets of the
// current set of books, loaded from the economy system object when the file may be a
// Betalingsservice file.
std::unique_ptr<TIndbetalinger> ReadPaymentFile(const QString &FileName, int Kind);
