/*
 * Reads and changes payer registrations and subscriptions through SQL on two transactions held by
 * reference, one for reading and one for writing. Single changes start the write transaction when
 * needed and mostly leave the commit to the caller, and several lookups switch to it while it is
 * active so that they see uncommitted rows. The bulk operations on subscriptions instead give each
 * pupil a transaction of its own and gather the errors until the end. The dataset methods install
 * SQL, parameters and transactions in a dataset the caller owns. The free functions at the end run
 * the bulk work on the data module's database.
 */
#include "economy/customers/uvo_integration.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/mail/id_list.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_modul.h"
#include "printing/library/skole_udskrift.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Turns a missing default transaction into a logic_error while the constructor's arguments are
// evaluated, before a null pointer could be bound to a reference member.
db::Transaction &uvoRequired(db::Transaction *Transaction, const char *What)
{
    if (!Transaction)
        throw std::logic_error(What);
    return *Transaction;
}

// An invalid QDate becomes a null that still has the date type, so the parameter is bound as SQL
// NULL, which the subscription rows use for an open start or end.
QVariant dateOrNull(const QDate &Date)
{
    return Date.isValid() ? QVariant(Date) : QVariant(QMetaType::fromType<QDate>());
}

// EDBException carries its text as a QString in Message, which is taken as it is; for other
// exceptions what() is read as UTF-8.
QString messageOf(const std::exception &Error)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&Error))
        return db->Message;
    return QString::fromUtf8(Error.what());
}

// The list's ids as whole numbers; an empty list gives none.
QList<int> idsOf(const QString &CommaText)
{
    return CommaText.trimmed().isEmpty() ? QList<int>() : ParseIdList(CommaText);
}

} // namespace

// Delegates to the constructor below. A database without both default transactions throws here,
// even if the caller only means to read.
TUvoIntegration::TUvoIntegration(db::Database &Database)
    : TUvoIntegration(
          Database,
          uvoRequired(Database.defaultTransaction(), "Databasen har ingen læsetransaktion"),
          uvoRequired(Database.defaultUpdateTransaction(), "Databasen har ingen skrivetransaktion"))
{}

// Stores references only, so the database and both transactions must outlive this object.
TUvoIntegration::TUvoIntegration(db::Database &Database, db::Transaction &Read,
                                 db::Transaction &Write)
    : database(Database)
    , read(Read)
    , write(Write)
{}

// Shared by the counting questions below. Sql must name its result ANTAL and take :ELEV_ID; a
// negative PersonId means that the statement has no :PERSON_ID, which is then not bound.
int TUvoIntegration::count(const QString &Sql, int PersonId, int PupilId)
{
    // A count inside a running change sees that change's own rows.
    db::Transaction &tr = write.active() ? write : read;
    db::Query q(database, tr, Sql);
    if (PersonId >= 0)
        q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.setParam(QStringLiteral("ELEV_ID"), PupilId);
    q.execQuery();
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ANTAL")).asInteger();
}

bool TUvoIntegration::IsPayerOfPupil(int PersonId, int PupilId)
{
    return count(QStringLiteral("SELECT COUNT(*) AS ANTAL FROM TBETALER WHERE ID = :PERSON_ID AND "
                                "ELEV_ID = :ELEV_ID AND ER_BETALER = 1"),
                 PersonId, PupilId) > 0;
}

// Running means not deleted and with an end date after today or none. A subscription that ends
// today no longer counts, while one that has not started yet does, since STARTDATO is not looked
// at.
bool TUvoIntegration::HasRunningSubscriptions(int PupilId)
{
    return count(QStringLiteral("SELECT COUNT(*) AS ANTAL FROM TABONNEMENT WHERE ELEV_ID = "
                                ":ELEV_ID AND (SLUTDATO > CURRENT_DATE OR SLUTDATO IS NULL) AND "
                                "DELETED = 0"),
                 -1, PupilId) > 0;
}

// The same test of the end date as in HasRunningSubscriptions, narrowed to the subscriptions this
// person pays.
bool TUvoIntegration::HasRunningSubscriptionsWithPayer(int PersonId, int PupilId)
{
    return count(QStringLiteral("SELECT COUNT(*) AS ANTAL FROM TABONNEMENT WHERE TPR_BETALER_ID = "
                                ":PERSON_ID AND ELEV_ID = :ELEV_ID AND (SLUTDATO > CURRENT_DATE OR "
                                "SLUTDATO IS NULL) AND DELETED = 0"),
                 PersonId, PupilId) > 0;
}

int TUvoIntegration::CountPayers(int PupilId)
{
    return count(QStringLiteral("SELECT COUNT(*) AS ANTAL FROM TBETALER WHERE ELEV_ID = :ELEV_ID "
                                "AND ER_BETALER = 1"),
                 -1, PupilId);
}

// Commits at once. When the change must stand or fall together with other changes of the caller,
// ClearPayersOfPupilPending is the one to use.
void TUvoIntegration::ClearPayersOfPupil(int PupilId)
{
    db::TransactionGuard guard(write);
    ClearPayersOfPupilPending(PupilId);
    guard.commit();
}

void TUvoIntegration::ClearPayersOfPupilPending(int PupilId)
{
    write.startIfNeeded();
    // Only the flag is cleared; the row stays with its share. In this statement :PERSON_ID holds
    // the pupil's id and is compared with ELEV_ID.
    db::Query q(database, write,
                QStringLiteral("UPDATE TBETALER SET ER_BETALER = 0 WHERE ELEV_ID = :PERSON_ID AND "
                               "ER_BETALER = 1"));
    q.setParam(QStringLiteral("PERSON_ID"), PupilId);
    q.execQuery();
}

void TUvoIntegration::ClearPayersOfPupils(const QStringList &PupilIds)
{
    // All entries are parsed before the first update, so a bad entry such as "12a" changes
    // nothing. After that each pupil commits separately, and a database error midway leaves the
    // earlier pupils cleared.
    QList<int> ids;
    for (const QString &text : PupilIds) {
        bool ok = false;
        const int id = text.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("'%1' er ikke et gyldigt elev-id").arg(text).toStdString());
        ids << id;
    }
    for (const int id : std::as_const(ids))
        ClearPayersOfPupil(id);
}

// The result is a fraction with four decimals, so half is 0.5000 and not 50. A missing active row
// and a NULL share both give 0, which lets TransferPayer add two shares without special cases.
db::Decimal TUvoIntegration::GetPaymentPercent(int PayerId, int PupilId)
{
    db::Transaction &tr = write.active() ? write : read;
    db::Query q(database, tr,
                QStringLiteral("SELECT BETALINGSPROCENT FROM TBETALER WHERE ID = :PERSON_ID AND "
                               "ELEV_ID = :ELEV_ID AND ER_BETALER = 1"));
    q.setParam(QStringLiteral("PERSON_ID"), PayerId);
    q.setParam(QStringLiteral("ELEV_ID"), PupilId);
    q.execQuery();
    if (q.eof() || q.fieldByName(QStringLiteral("BETALINGSPROCENT")).isNull())
        return db::Decimal(0, 4);
    return q.fieldByName(QStringLiteral("BETALINGSPROCENT")).asDecimal(4);
}

void TUvoIntegration::TransferPayer(int PupilId, int OldPayerId, int NewPayerId)
{
    // With the same person on both sides the share would be added to itself, so nothing is done.
    if (OldPayerId == NewPayerId)
        return;
    // A new payer who already pays for the pupil keeps that share and takes the old payer's on
    // top, never more than the whole.
    const qint64 whole = 10000;
    // Both shares must be read before the updates below: the lookup sees only rows with ER_BETALER
    // = 1, so the old payer's share would read as 0 once that row is ended. In units of 1/10000,
    // shares of 0.6000 and 0.5000 give 6000 + 5000 = 11000, which is cut to 10000, a share of
    // 1.0000.
    const qint64 units = GetPaymentPercent(OldPayerId, PupilId).rescaled(4).units +
                         GetPaymentPercent(NewPayerId, PupilId).rescaled(4).units;
    const db::Decimal share(std::min(units, whole), 4);
    write.startIfNeeded();
    db::Query end(database, write,
                  QStringLiteral("UPDATE TBETALER SET ER_BETALER = 0 WHERE ID = :BETALER_PERSON_ID "
                                 "AND ELEV_ID = :ELEV_ID"));
    end.setParam(QStringLiteral("BETALER_PERSON_ID"), OldPayerId);
    end.setParam(QStringLiteral("ELEV_ID"), PupilId);
    end.execQuery();
    // UPDATE OR INSERT without a MATCHING clause finds the row by the table's primary key in
    // Firebird. A person who was a payer earlier thus gets the old row switched on again instead
    // of a second one.
    db::Query take(database, write,
                   QStringLiteral("UPDATE OR INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, "
                                  "BETALINGSPROCENT) VALUES (:NYBETALER_PERSON_ID, :ELEV_ID, "
                                  ":ER_BETALER, :BETALINGSPROCENT)"));
    take.setParam(QStringLiteral("NYBETALER_PERSON_ID"), NewPayerId);
    take.setParam(QStringLiteral("ELEV_ID"), PupilId);
    // When neither person had an active share the sum is 0, and the new payer's row is written as
    // inactive.
    take.setParam(QStringLiteral("ER_BETALER"), share.units != 0 ? 1 : 0);
    take.setParam(QStringLiteral("BETALINGSPROCENT"), QVariant::fromValue(share));
    take.execQuery();
}

// Looks up by the person's id and the set of books. If several customers match, the first row
// returned is used; 0 stands for none, and MoveSubscriptionsToPayer relies on that.
int TUvoIntegration::FindCustomerOfPerson(int PersonId, int RegnskabsId)
{
    // Only the payers' catalogue: the economy's own debtors carry row ids of their own list in
    // SYSTEM_EKSTERN_ID, which may equal a person's id.
    db::Transaction &tr = write.active() ? write : read;
    db::Query q(database, tr,
                QStringLiteral("SELECT ID FROM VUVOPUB_PARTNER WHERE SYSTEM_EKSTERN_ID = "
                               ":PERSON_ID AND REGNSKABS_ID = :REGNSKABS_ID AND SYSTEM_ID = "
                               "'ZOPBETALER'"));
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
}

void TUvoIntegration::MoveSubscriptionsToPayer(int PupilId, int OldPayerId, int NewPayerId)
{
    // The customer is looked up before the write transaction is started, so a refusal leaves
    // nothing pending. Payer and customer are then set in the same UPDATE, which keeps
    // TPR_BETALER_ID and PARTNER_ID pointing at the same person.
    const int partnerId = FindCustomerOfPerson(NewPayerId, UvoRegnskabsId());
    if (partnerId == 0)
        throw EDBException(
            QStringLiteral("Kunne ikke flytte abonnementer. Den nye betaler har ingen partner."));
    write.startIfNeeded();
    // Subscriptions that are deleted, or that end today or earlier, stay with the old payer, so
    // past periods keep the payer they had.
    db::Query q(database, write,
                QStringLiteral("UPDATE TABONNEMENT SET TPR_BETALER_ID = :NYBETALER_PERSON_ID, "
                               "PARTNER_ID = :PARTNER_ID WHERE ELEV_ID = :ELEV_ID AND "
                               "TPR_BETALER_ID = :BETALER_PERSON_ID AND DELETED = 0 AND "
                               "(SLUTDATO IS NULL OR SLUTDATO > CURRENT_DATE)"));
    q.setParam(QStringLiteral("NYBETALER_PERSON_ID"), NewPayerId);
    q.setParam(QStringLiteral("PARTNER_ID"), partnerId);
    q.setParam(QStringLiteral("ELEV_ID"), PupilId);
    q.setParam(QStringLiteral("BETALER_PERSON_ID"), OldPayerId);
    q.execQuery();
}

void TUvoIntegration::EndTeamSubscriptions(int HoldId, int SkoleId, const QDate &Date)
{
    write.startIfNeeded();
    // Only rows without an end date are touched; one that already has an end date keeps it, even
    // if it is later than Date. Team membership includes both end days: a pupil who leaves the
    // team on Date itself is still covered. :DATO occurs several times in the text but is bound
    // once by name.
    db::Query q(
        database, write,
        QStringLiteral("UPDATE TABONNEMENT A SET A.SLUTDATO = :DATO WHERE A.SLUTDATO IS NULL AND "
                       "A.DELETED = 0 AND A.SKOLE_ID = :SKOLE_ID AND A.STARTDATO <= :DATO AND "
                       "A.ELEV_ID IN (SELECT ETH.ELEVID FROM TELEVTILHOLD ETH WHERE ETH.HOLDID = "
                       ":HOLD_ID AND ETH.FRA_DATO <= :DATO AND (ETH.TIL_DATO IS NULL OR "
                       "ETH.TIL_DATO >= :DATO))"));
    q.setParam(QStringLiteral("DATO"), Date);
    q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    q.setParam(QStringLiteral("HOLD_ID"), HoldId);
    q.execQuery();
}

void TUvoIntegration::OpenSiblingsPerHousehold(int SkoleId, db::DataSet &DataSet,
                                               const QDate &WorkDate)
{
    // An empty id list means no filter, so all rows the procedure returns for the school are
    // shown.
    OpenSiblingsPerHouseholdFor(SkoleId, DataSet, WorkDate, QString());
}

void TUvoIntegration::OpenSiblingsPerHouseholdFor(int SkoleId, db::DataSet &DataSet,
                                                  const QDate &WorkDate, const QString &PersonIds)
{
    // The ids go into the statement's text: whole numbers only.
    const QString ids =
        PersonIds.trimmed().isEmpty() ? QString() : printing::CheckedIdList(PersonIds);
    // The dataset is closed before its database, transaction and SQL are replaced. Unlike the
    // subsidy and subscription datasets, this one is always moved to this object's database and
    // read transaction, even if it had others.
    DataSet.close();
    DataSet.setDatabase(&database);
    DataSet.setTransaction(&read);
    DataSet.setSelectSQL(
        QStringLiteral("SELECT PERSON_ID, CPRNR, FORNAVN, EFTERNAVN, ELEVKLASSETRIN, "
                       "KLASSEBETEGNELSE, ELEV_PR_HUSSTAND_NR, SOSKENDENR, SOSKENDENR_IALT, "
                       "SOSKENDENR_YNGSTE_BARN_FOERST, SOSKENDENR_YNGSTE_BARN_F_IALT, "
                       "IALT_SOSKENDE_PR_HUSTAND, HAR_BETALER, FOEDDATO FROM "
                       "SOSKENDE_OG_ELEVER_PR_HUSSTAND(:SKOLE_ID, :WORKDATE)") +
        (ids.isEmpty() ? QString() : QStringLiteral(" WHERE PERSON_ID IN (") + ids + u')'));
    // A row refresh fetches the sibling numbers, the payer flag and the household number again;
    // names, class and birth date change only when the whole list is reopened.
    DataSet.setRefreshSQL(
        QStringLiteral("SELECT SOSKENDENR, SOSKENDENR_IALT, SOSKENDENR_YNGSTE_BARN_FOERST, "
                       "SOSKENDENR_YNGSTE_BARN_F_IALT, HAR_BETALER, ELEV_PR_HUSSTAND_NR FROM "
                       "SOSKENDE_ELEVER_PR_HUS_ELEV(:PERSON_ID, :SKOLE_ID, :WORKDATE)"));
    DataSet.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    DataSet.setParam(QStringLiteral("WORKDATE"), WorkDate);
    read.startIfNeeded();
    DataSet.open();
}

void TUvoIntegration::OpenSubsidyTypes(db::DataSet &DataSet, bool IsBoardingSchool, int SchoolYear)
{
    DataSet.close();
    // A dataset that already has a database keeps it together with its own transaction; only an
    // unattached one gets those of this object.
    if (!DataSet.database()) {
        DataSet.setDatabase(&database);
        DataSet.setTransaction(&read);
    }
    QString sql = QStringLiteral(
        "SELECT TT.ID AS TILSKUD_ID, TT.NAVN AS TILSKUD_NAVN, TT.\"ER_SU-TILSKUD\" AS "
        "ER_SU_TILSKUD, TT.TERMINS_BELOB, TT.AKTIV_AAR FROM VUVOPUB_TILSKUDSTYPER_EX TT WHERE "
        "TT.REGNSKABS_ID = :REGNSKABS_ID");
    // A SchoolYear below 1 means all years. Otherwise types with a NULL or 0 year are kept beside
    // those of the year: for 2024, types with 2024, 0 or NULL are shown.
    if (SchoolYear >= 1)
        sql += QStringLiteral(" AND (TT.AKTIV_AAR = :SKOLEAAR OR COALESCE(TT.AKTIV_AAR, 0) = 0)");
    if (!IsBoardingSchool)
        sql += QStringLiteral(" AND TT.\"ER_SU-TILSKUD\" = 0");
    // Column 2 is TILSKUD_NAVN, so the types are sorted by name; a new column placed before it
    // would change the order.
    sql += QStringLiteral(" ORDER BY 2");
    DataSet.setSelectSQL(sql);
    DataSet.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    // :SKOLEAAR is in the SQL only under this same condition, so the two tests must be changed
    // together.
    if (SchoolYear >= 1)
        DataSet.setParam(QStringLiteral("SKOLEAAR"), SchoolYear);
    // Starts the transaction the dataset really uses, which need not be this object's read
    // transaction. Opening is left to the caller, unlike in the subscription methods.
    DataSet.transaction()->startIfNeeded();
}

// Common setup for the two subscription lists. Condition goes into the SQL as text, so values
// belong in parameters or must be parsed numbers, as both callers do. The caller binds the
// parameters and opens the dataset afterwards.
void TUvoIntegration::bindSubscriptions(db::DataSet &DataSet, const QString &Condition)
{
    DataSet.close();
    if (!DataSet.database()) {
        DataSet.setDatabase(&database);
        DataSet.setTransaction(&read);
        DataSet.setUpdateTransaction(&write);
    }
    // The LEFT JOINs keep a subscription in the list even if its customer, type or payer is not
    // found; those columns are then NULL.
    const QString sql =
        QStringLiteral(
            "SELECT A.ID, P.PARTNERNR, A.STARTDATO, A.SLUTDATO, T.NAVN, B.FORNAVN, B.EFTERNAVN, "
            "(A.FAKTOR * 100) AS FAKTOR FROM TABONNEMENT A LEFT OUTER JOIN VUVOFS_PARTNER P ON "
            "P.PARTNER_ID = A.PARTNER_ID LEFT OUTER JOIN VUVOFS_ABONNEMENTSTYPE T ON "
            "T.ABONNEMENTSTYPE_ID = A.ABONNEMENTSTYPE_ID LEFT OUTER JOIN VBETALERE B ON B.ID = "
            "A.TPR_BETALER_ID WHERE A.DELETED = 0 AND ") +
        Condition + QStringLiteral(" ORDER BY A.ID");
    DataSet.setSelectSQL(sql);
    // Clears a refresh statement that a reused dataset may still hold from an earlier list.
    DataSet.setRefreshSQL(QString());
    // FAKTOR is shown in percent and stored as a fraction, so the update must undo the select: a
    // stored 0.25 is shown as 25 and written back as 25 / 100. A change of scale in one statement
    // needs the same change in the other.
    DataSet.setUpdateSQL(QStringLiteral(
        "UPDATE TABONNEMENT SET STARTDATO = :STARTDATO, SLUTDATO = :SLUTDATO, FAKTOR = "
        "(CAST(:FAKTOR AS NUMERIC(9, 4)) / 100) WHERE ID = :ID"));
    // Removes the row for good, while EndSubscriptionsForPupils with DeleteThem only sets DELETED,
    // which this list filters out.
    DataSet.setDeleteSQL(QStringLiteral("DELETE FROM TABONNEMENT WHERE ID = :ID"));
    DataSet.transaction()->startIfNeeded();
}

void TUvoIntegration::OpenPupilSubscriptions(db::DataSet &DataSet, int PupilId)
{
    bindSubscriptions(DataSet, QStringLiteral("A.ELEV_ID = :ELEV_ID"));
    DataSet.setParam(QStringLiteral("ELEV_ID"), PupilId);
    DataSet.open();
}

void TUvoIntegration::OpenSubscriptionsOfPupils(db::DataSet &DataSet, const QString &PupilIds)
{
    const QList<int> ids = idsOf(PupilIds);
    // Returns before the dataset is touched, so rows it already shows stay there.
    if (ids.isEmpty())
        return;
    // The brackets keep the id condition as one term after "A.DELETED = 0 AND", whatever operators
    // it holds.
    bindSubscriptions(DataSet, u'(' + IdInClause(QStringLiteral("A.ELEV_ID"), ids) + u')');
    DataSet.open();
}

// Runs the given work once per pupil and commits it before the next. Run must make its query on
// the transaction it is handed; work done on read or write would fall outside that pupil's commit
// and rollback.
bool TUvoIntegration::forEachPupil(
    const QString &PupilIds, const QString &TypeIds,
    const std::function<void(db::Transaction &, int, const QString &)> &Run)
{
    // Both lists are parsed before the first transaction, so a malformed list stops the whole call
    // with nothing changed. False means that one of the lists was empty.
    const QList<int> pupils = idsOf(PupilIds);
    const QList<int> types = idsOf(TypeIds);
    if (pupils.isEmpty() || types.isEmpty())
        return false;
    // The type ids are written out again from the parsed integers, since the text goes straight
    // into an IN list: " 3, 7" becomes "3,7".
    const QString typeList = [&] {
        QStringList t;
        for (const int id : types)
            t << QString::number(id);
        return t.join(u',');
    }();
    // A transaction of its own per pupil: a failed pupil's rollback never takes another window's
    // pending change with it.
    QStringList errors;
    for (const int pupil : pupils) {
        db::Transaction tr(&database, db::Transaction::writeParams);
        try {
            // The guard lives inside the try block, so it is gone before the handler notes the
            // error, and the loop goes on with the next pupil.
            db::TransactionGuard guard(tr);
            Run(tr, pupil, typeList);
            guard.commit();
        } catch (const std::exception &e) {
            errors << QString::number(pupil) + messageOf(e);
        }
    }
    // Raised only after the last pupil. Pupils that succeeded are already committed, so an
    // exception from here does not mean that nothing was saved.
    if (!errors.isEmpty())
        throw EDBException(errors.join(QStringLiteral(", ")));
    return true;
}

bool TUvoIntegration::CreateSubscriptionsForPupils(int SkoleId, const QString &PupilIds,
                                                   const QString &TypeIds, const QDate &StartDate,
                                                   const QDate &EndDate, bool AllowOverlap)
{
    // Fetched once before the loop, so all pupils of the call are handled in the same set of
    // books.
    const int regnskab = UvoRegnskabsId();
    return forEachPupil(
        PupilIds, TypeIds, [&](db::Transaction &Tr, int Pupil, const QString &Types) {
            // An existing row with an open start overlaps every start date.
            const QString overlap =
                AllowOverlap
                    ? QString()
                    : QStringLiteral(" LEFT JOIN TABONNEMENT A2 ON A2.ELEV_ID = V.ID AND "
                                     "A2.ABONNEMENTSTYPE_ID = "
                                     "A.ID AND A2.PARTNER_ID = P.PARTNER_ID AND A2.DELETED = 0 AND "
                                     "(A2.STARTDATO IS NULL OR A2.STARTDATO <= :STARTDATO) AND "
                                     "(A2.SLUTDATO IS "
                                     "NULL OR A2.SLUTDATO >= :STARTDATO)");
            // One INSERT makes a row for each pairing of active payer and type: two payers and
            // three types give six rows, each with its payer's own share. The inner joins drop a
            // payer without a customer in this set of books; that is no error, and the call can
            // return true without having added a row. The CASTs give the parameters in the select
            // list a type, which Firebird cannot work out there.
            db::Query q(
                database, Tr,
                QStringLiteral(
                    "INSERT INTO TABONNEMENT (ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, "
                    "TPR_BETALER_ID, "
                    "FAKTOR, STARTDATO, SLUTDATO, DELETED, SKOLE_ID) SELECT V.ID, A.ID, "
                    "P.PARTNER_ID, "
                    "B.ID, B.BETALINGSPROCENT, CAST(:STARTDATO AS DATE), CAST(:SLUTDATO AS DATE), "
                    "0, "
                    "CAST(:SKOLE_ID AS INTEGER) FROM TPERSON V INNER JOIN TBETALER B ON B.ELEV_ID "
                    "= "
                    "V.ID AND B.ER_BETALER = 1 INNER JOIN VUVOFS_PARTNER P ON B.ID = "
                    "P.SYSTEM_EKSTERN_ID AND P.SYSTEM_ID = 'ZOPBETALER' AND P.REGNSKABS_ID = "
                    ":REGNSKABS_ID INNER JOIN TUVOAB_ABTYPE A ON A.ID IN (") +
                    Types +
                    QStringLiteral(") AND A.DELETED = 0 AND A.REGNSKABS_ID = :REGNSKABS_ID") +
                    overlap + QStringLiteral(" WHERE V.ID = :ELEV_ID") +
                    (AllowOverlap ? QString() : QStringLiteral(" AND A2.ID IS NULL")));
            q.setParam(QStringLiteral("STARTDATO"), dateOrNull(StartDate));
            q.setParam(QStringLiteral("SLUTDATO"), dateOrNull(EndDate));
            q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
            q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
            q.setParam(QStringLiteral("ELEV_ID"), Pupil);
            q.execQuery();
        });
}

bool TUvoIntegration::EndSubscriptionsForPupils(int SkoleId, const QString &PupilIds,
                                                const QString &TypeIds, const QDate &EndDate,
                                                bool DeleteThem)
{
    // The pupils' subscriptions of those types end at every school.
    Q_UNUSED(SkoleId);
    return forEachPupil(
        PupilIds, TypeIds, [&](db::Transaction &Tr, int Pupil, const QString &Types) {
            db::Query q(database, Tr);
            // DeleteThem only sets the flag and does not use EndDate; the rows stay in the table
            // and drop out of the queries that ask for DELETED = 0.
            if (DeleteThem) {
                q.setSQL(QStringLiteral("UPDATE TABONNEMENT A SET A.DELETED = 1 WHERE "
                                        "A.ABONNEMENTSTYPE_ID IN (") +
                         Types + QStringLiteral(") AND A.ELEV_ID = :ELEV_ID"));
            } else {
                // An end date is only ever brought forward. With EndDate 30 June a row ending 31
                // December or never gets 30 June, while one ending 31 May keeps its date. An
                // invalid EndDate is bound as NULL, and then no row's end date changes.
                q.setSQL(QStringLiteral("UPDATE TABONNEMENT A SET A.SLUTDATO = :SLUTDATO WHERE "
                                        "A.ABONNEMENTSTYPE_ID IN (") +
                         Types +
                         QStringLiteral(") AND A.ELEV_ID = :ELEV_ID AND (A.SLUTDATO > :SLUTDATO OR "
                                        "A.SLUTDATO IS NULL)"));
                q.setParam(QStringLiteral("SLUTDATO"), dateOrNull(EndDate));
            }
            q.setParam(QStringLiteral("ELEV_ID"), Pupil);
            q.execQuery();
        });
}

void TUvoIntegration::GetPayerCustomerIds(const QString &PupilIds, QString &PartnerIds)
{
    const QList<int> ids = idsOf(PupilIds);
    if (ids.isEmpty())
        return;
    // Runs on the read transaction even while a change is pending on write, unlike the lookups by
    // person above. LIST gives a BLOB in Firebird, and the CAST turns it into ordinary text.
    // Without DISTINCT, a customer who pays for two of the pupils is listed twice.
    db::Query q(database, read,
                QStringLiteral("SELECT CAST(LIST(P.PARTNER_ID) AS VARCHAR(8000)) AS PARTNER_IDS "
                               "FROM TPERSON V INNER JOIN TBETALER B ON B.ELEV_ID = V.ID AND "
                               "B.ER_BETALER = 1 INNER JOIN VUVOFS_PARTNER P ON B.ID = "
                               "P.SYSTEM_EKSTERN_ID AND P.SYSTEM_ID = 'ZOPBETALER' AND "
                               "P.REGNSKABS_ID = :REGNSKABS_ID WHERE ") +
                    IdInClause(QStringLiteral("V.ID"), ids));
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    read.startIfNeeded();
    q.execQuery();
    // An aggregate without GROUP BY returns one row even when nothing matches, so the NULL test is
    // what detects "no customers" and leaves PartnerIds alone.
    if (!q.eof() && !q.fieldByName(QStringLiteral("PARTNER_IDS")).isNull())
        PartnerIds = q.fieldByName(QStringLiteral("PARTNER_IDS")).asString();
}

// The temporary object needs the database's two default transactions to be constructed, although
// the rows themselves are written in the transactions made per pupil.
bool CreateSubscriptionsForPupils(int SkoleId, const QString &PupilIds, const QString &TypeIds,
                                  const QDate &StartDate, const QDate &EndDate, bool AllowOverlap)
{
    TUvoIntegration uvo(DM().pFIBDatabase);
    return uvo.CreateSubscriptionsForPupils(SkoleId, PupilIds, TypeIds, StartDate, EndDate,
                                            AllowOverlap);
}

bool EndSubscriptionsForPupils(int SkoleId, const QString &PupilIds, const QString &TypeIds,
                               const QDate &EndDate, bool DeleteThem)
{
    TUvoIntegration uvo(DM().pFIBDatabase);
    return uvo.EndSubscriptionsForPupils(SkoleId, PupilIds, TypeIds, EndDate, DeleteThem);
}

void GetPayerCustomerIds(const QString &PupilIds, QString &PartnerIds)
{
    TUvoIntegration uvo(DM().pFIBDatabase);
    uvo.GetPayerCustomerIds(PupilIds, PartnerIds);
}

// Hands the list on to the partner module unchanged and uses neither of this object's
// transactions; the text can be what GetPayerCustomerIds delivered.
void TUvoIntegration::OpenCustomerOverview(QWidget *Owner, const QString &CatalogKey,
                                           const QString &PartnerIds)
{
    GetPartnerModul().OpenCustomersFiltered(Owner, CatalogKey, PartnerIds);
}
