#pragma once

// The school side's link to the economy: who pays for a pupil (TBETALER) and the pupil's
// subscriptions (TABONNEMENT). The pupil window, the relation editor and the family tab read and
// change these rows only through TUvoIntegration.

#include "core/db/decimal.h"

#include <functional>
#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
class Database;
class Transaction;
} // namespace db
class QWidget;

class TUvoIntegration
{
public:
    // Reads run on the database's default transaction, writes on its default update transaction.
    explicit TUvoIntegration(db::Database &Database);
    // Reads and writes on the given transactions (a window with a write transaction of its own).
    TUvoIntegration(db::Database &Database, db::Transaction &Read, db::Transaction &Write);

    bool IsPayerOfPupil(int PersonId, int PupilId);
    bool HasRunningSubscriptions(int PupilId);
    bool HasRunningSubscriptionsWithPayer(int PersonId, int PupilId);
    // The number of active payers of the pupil.
    int CountPayers(int PupilId);
    // Ends every active payer registration of the pupil, in a transaction of its own, committed.
    void ClearPayersOfPupil(int PupilId);
    // The same in the update transaction, which the caller commits with its own change.
    void ClearPayersOfPupilPending(int PupilId);
    // The same for each pupil of the list, each in its own committed transaction; an entry that is
    // not a whole number raises std::invalid_argument before anything changes.
    void ClearPayersOfPupils(const QStringList &PupilIds);
    // The share (a fraction of 1) of the pupil's active payer row of that person; 0 without one.
    db::Decimal GetPaymentPercent(int PayerId, int PupilId);
    // Hands the old payer's registration to the new payer in the update transaction, which the
    // caller commits or rolls back; a new payer already paying adds the old share to its own.
    void TransferPayer(int PupilId, int OldPayerId, int NewPayerId);
    // The economy customer of the person in the set of books; 0 when there is none.
    int FindCustomerOfPerson(int PersonId, int RegnskabsId);
    // Moves the pupil's running subscriptions paid by the old payer to the new payer and that
    // payer's customer, in the update transaction (the caller commits). A new payer without a
    // customer is refused before anything changes.
    void MoveSubscriptionsToPayer(int PupilId, int OldPayerId, int NewPayerId);

    // Ends on the date the school's open subscriptions, started by then, of the pupils on the team
    // at the date; in the update transaction, which the caller commits.
    void EndTeamSubscriptions(int HoldId, int SkoleId, const QDate &Date);

    // The subsidy types of the current set of books into DataSet (closed, its SQL and parameters
    // set; the caller opens it): with a school year of 1 or more only that year's types and those
    // without a year, outside boarding schools no state support.
    void OpenSubsidyTypes(db::DataSet &DataSet, bool IsBoardingSchool, int SchoolYear);
    // (Re)opens the pupil's live subscriptions with customer number, type name, payer and the
    // share in percent; edits write the dates and the share, a delete removes the row.
    void OpenPupilSubscriptions(db::DataSet &DataSet, int PupilId);
    // The same for a comma list of pupils (whole numbers, else std::invalid_argument); an empty
    // list does nothing.
    void OpenSubscriptionsOfPupils(db::DataSet &DataSet, const QString &PupilIds);

    // For each pupil of the comma list, in a committed transaction of its own: a subscription of
    // each type for each active payer who is a customer of 'ZOPBETALER', with the payer's share.
    // Without AllowOverlap a type and customer the pupil already has at the start date is
    // skipped. Null dates are open. False for an empty list; the pupils that failed are named in
    // one error raised after all have run.
    bool CreateSubscriptionsForPupils(int SkoleId, const QString &PupilIds, const QString &TypeIds,
                                      const QDate &StartDate, const QDate &EndDate,
                                      bool AllowOverlap);
    // Ends (or with DeleteThem deletes) the pupils' subscriptions of the types at every school:
    // rows that end later or never get EndDate. Per pupil and errors as above.
    bool EndSubscriptionsForPupils(int SkoleId, const QString &PupilIds, const QString &TypeIds,
                                   const QDate &EndDate, bool DeleteThem);
    // The customers of 'ZOPBETALER' of the pupils' active payers as a comma list; PartnerIds is
    // left as it was when there are none.
    void GetPayerCustomerIds(const QString &PupilIds, QString &PartnerIds);

    // (Re)opens the siblings per household of the school's pupils at the work date into DataSet,
    // on the read transaction; with PersonIds (a comma list of whole numbers, else
    // std::invalid_argument) only those pupils. A row refreshes from its pupil's numbers.
    void OpenSiblingsPerHousehold(int SkoleId, db::DataSet &DataSet, const QDate &WorkDate);
    void OpenSiblingsPerHouseholdFor(int SkoleId, db::DataSet &DataSet, const QDate &WorkDate,
                                     const QString &PersonIds);

    // The debtor window with the catalogue restricted to the partners (a comma list).
    void OpenCustomerOverview(QWidget *Owner, const QString &CatalogKey, const QString &PartnerIds);

    db::Transaction &ReadTransaction() const { return read; }
    db::Transaction &UpdateTransaction() const { return write; }
    db::Database &Database() const { return database; }

private:
    void bindSubscriptions(db::DataSet &DataSet, const QString &Condition);
    bool forEachPupil(const QString &PupilIds, const QString &TypeIds,
                      const std::function<void(db::Transaction &, int, const QString &)> &Run);
    int count(const QString &Sql, int PersonId, int PupilId);

    db::Database &database;
    db::Transaction &read;
    db::Transaction &write;
};

// The bulk procedures on the data module's school database.
bool CreateSubscriptionsForPupils(int SkoleId, const QString &PupilIds, const QString &TypeIds,
                                  const QDate &StartDate, const QDate &EndDate, bool AllowOverlap);
bool EndSubscriptionsForPupils(int SkoleId, const QString &PupilIds, const QString &TypeIds,
                               const QDate &EndDate, bool DeleteThem);
void GetPayerCustomerIds(const QString &PupilIds, QString &PartnerIds);
