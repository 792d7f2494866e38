#pragma once

// The rules of the customer register without widgets: the calculated columns of a catalogue
// row, the Nets fields' states, the list's SQL, and the reads and writes of partner rows that
// the catalogue frame and the customer-number dialogs share.

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}
class TDataDefinition;
class TVindropOkonomiSystem;

// The integer value of a customer number, Null when it is not a whole number.
QVariant PartnerNrAsInteger(const QString &PartnerNr);
// The Nets status: the block text when there is one, else "Ikke tilmeldt" or "Tilmeldt".
QString CalcPBSStatus(const QString &PbsStatus, bool HasRegistration);
// A registration row exists that has no cancellation or whose cancellation is not yet passed.
bool CalcPBSAktiv(bool HasRegistration, const QDateTime &AfmeldtDato, const QDateTime &Now);
// "Debitor aktiv": "J" for a balance other than 0; else "N" without postings or when the latest
// is older than PeriodDays (365 when 0 or less) before today; else "J".
QString CalcDebitorAktiv(const db::Decimal &Saldo, const QDate &SidstePostering, const QDate &Today,
                         int PeriodDays);
// An account number that is a whole number as ten digits with leading zeros; else unchanged.
QString NormalizeKontonr(const QString &Kontonr);
// "Tilmeld Nets" may be ticked: both account fields filled, no registration, no block.
bool NetsTilmeldEnabled(const QString &Regnr, const QString &Kontonr, bool HasRegistration,
                        const QString &PbsStatus);
// The registration and account number may change: no registration, no block.
bool NetsAccountEditable(bool HasRegistration, const QString &PbsStatus);
// "Ophæv spærring": a block and no registration.
bool CanLiftNetsBlock(bool HasRegistration, const QString &PbsStatus);
// Customer number, first name and last name, separated by single blanks.
QString PartnerCaption(const QString &PartnerNr, const QString &Fornavn, const QString &Efternavn);
// "Kreditor" for kind 1, "Debitor" otherwise.
QString CustomerWindowCaption(int Kind);

// A customer discount's key, the discount type's id and its level joined by "_".
struct TRabatNoegle
{
    int RabattypeId = 0;
    int Graduering = 0;
    bool operator==(const TRabatNoegle &) const = default;
};
// The key split at its first "_", each side read as an integer (0 when it is none); nothing for a
// key without "_".
std::optional<TRabatNoegle> SplitRabatKey(const QString &Key);

// The catalogue list: the definition's view joined with its partners and their registration,
// restricted to the kind (Kundetype 'K' creditors, else debtors), the partner filter (a comma
// list of whole numbers, else
// std::invalid_argument), active customers when asked and the set of books of an economy table.
QString CatalogListSQL(const TDataDefinition &Definition, const QString &PartnerFilter,
                       bool OnlyActive, QChar Kundetype = u'D');
// The list's statement for one row (its refresh), by the outside id.
QString CatalogRefreshSQL(const TDataDefinition &Definition);
// The partner statement used when the definition has no update statement of its own.
QString DefaultPartnerUpdateSQL();

// The live partner of the set of books with that number exists (other than ExceptPartnerId).
bool PartnerNrInUse(db::Transaction &Transaction, int RegnskabsId, const QString &PartnerNr,
                    int ExceptPartnerId = 0);
// The live partner of (catalogue, outside id, set of books); 0 when there is none.
int FindPartnerOfExternal(db::Transaction &Transaction, const QString &SystemId, int ExternalId,
                          int RegnskabsId);
// Inserts a debtor partner of the catalogue in the transaction, uncommitted.
void InsertPartner(db::Transaction &Transaction, const QString &PartnerNr, const QString &SystemId,
                   int ExternalId, int RegnskabsId);
// The partner has a live Nets registration row in the set of books.
bool PartnerHasNetsRegistration(db::Transaction &Transaction, int PartnerId, int RegnskabsId);
// The next number of the series ('KUNDE' or 'MANUEL_DEBITOR') that no live partner of the set
// of books holds, drawn in the transaction: numbers typed by hand earlier are passed over.
// Formatted as the series formats it.
QString NextFreePartnerNr(db::Transaction &Transaction, const QString &Series);
// The same read as a whole number; raises when the series gives no whole number.
int NextCustomerNumber(db::Transaction &Transaction,
                       const QString &Series = QStringLiteral("KUNDE"));
// The balance of the partner on the collective debtor account; "Fejl ved hent saldo \n\n" and
// the database's text on an error.
db::Decimal PartnerBalance(db::Transaction &Transaction, int PartnerId);
