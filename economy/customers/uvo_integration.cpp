#include "economy/customers/uvo_integration.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "printing/library/skole_udskrift.h"

#include <stdexcept>

namespace {

db::Transaction &uvoRequired(db::Transaction *Transaction, const char *What)
{
    if (!Transaction)
        throw std::logic_error(What);
    return *Transaction;
}

} // namespace

TUvoIntegration::TUvoIntegration(db::Database &Database)
    : TUvoIntegration(
          Database,
          uvoRequired(Database.defaultTransaction(), "Databasen har ingen læsetransaktion"),
          uvoRequired(Database.defaultUpdateTransaction(), "Databasen har ingen skrivetransaktion"))
{}

TUvoIntegration::TUvoIntegration(db::Database &Database, db::Transaction &Read,
                                 db::Transaction &Write)
    : database(Database)
    , read(Read)
    , write(Write)
{}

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

bool TUvoIntegration::HasRunningSubscriptions(int PupilId)
{
    return count(QStringLiteral("SELECT COUNT(*) AS ANTAL FROM TABONNEMENT WHERE ELEV_ID = "
                                ":ELEV_ID AND (SLUTDATO > CURRENT_DATE OR SLUTDATO IS NULL) AND "
                                "DELETED = 0"),
                 -1, PupilId) > 0;
}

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

void TUvoIntegration::ClearPayersOfPupil(int PupilId)
{
    db::TransactionGuard guard(write);
    ClearPayersOfPupilPending(PupilId);
    guard.commit();
}

void TUvoIntegration::ClearPayersOfPupilPending(int PupilId)
{
    write.startIfNeeded();
    db::Query q(database, write,
                QStringLiteral("UPDATE TBETALER SET ER_BETALER = 0 WHERE ELEV_ID = :PERSON_ID AND "
                               "ER_BETALER = 1"));
    q.setParam(QStringLiteral("PERSON_ID"), PupilId);
    q.execQuery();
}

void TUvoIntegration::ClearPayersOfPupils(const QStringList &PupilIds)
{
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
    const db::Decimal share = GetPaymentPercent(OldPayerId, PupilId);
    write.startIfNeeded();
    db::Query end(database, write,
                  QStringLiteral("UPDATE TBETALER SET ER_BETALER = 0 WHERE ID = :BETALER_PERSON_ID "
                                 "AND ELEV_ID = :ELEV_ID"));
    end.setParam(QStringLiteral("BETALER_PERSON_ID"), OldPayerId);
    end.setParam(QStringLiteral("ELEV_ID"), PupilId);
    end.execQuery();
    db::Query take(database, write,
                   QStringLiteral("UPDATE OR INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, "
                                  "BETALINGSPROCENT) VALUES (:NYBETALER_PERSON_ID, :ELEV_ID, "
                                  ":ER_BETALER, :BETALINGSPROCENT)"));
    take.setParam(QStringLiteral("NYBETALER_PERSON_ID"), NewPayerId);
    take.setParam(QStringLiteral("ELEV_ID"), PupilId);
    take.setParam(QStringLiteral("ER_BETALER"), share.units != 0 ? 1 : 0);
    take.setParam(QStringLiteral("BETALINGSPROCENT"), QVariant::fromValue(share));
    take.execQuery();
}

int TUvoIntegration::FindCustomerOfPerson(int PersonId, int RegnskabsId)
{
    // The economy's customer view comes with the customer register; until then no person has a
    // customer.
    Q_UNUSED(PersonId);
    Q_UNUSED(RegnskabsId);
    return 0;
}

void TUvoIntegration::MoveSubscriptionsToPayer(int PupilId, int OldPayerId, int NewPayerId)
{
    const int partnerId = FindCustomerOfPerson(NewPayerId, 0);
    if (partnerId == 0)
        throw EDBException(
            QStringLiteral("Kunne ikke flytte abonnementer. Den nye betaler har ingen partner."));
    write.startIfNeeded();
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
    OpenSiblingsPerHouseholdFor(SkoleId, DataSet, WorkDate, QString());
}

void TUvoIntegration::OpenSiblingsPerHouseholdFor(int SkoleId, db::DataSet &DataSet,
                                                  const QDate &WorkDate, const QString &PersonIds)
{
    // The ids go into the statement's text: whole numbers only.
    const QString ids =
        PersonIds.trimmed().isEmpty() ? QString() : printing::CheckedIdList(PersonIds);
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
    DataSet.setRefreshSQL(
        QStringLiteral("SELECT SOSKENDENR, SOSKENDENR_IALT, SOSKENDENR_YNGSTE_BARN_FOERST, "
                       "SOSKENDENR_YNGSTE_BARN_F_IALT, HAR_BETALER, ELEV_PR_HUSSTAND_NR FROM "
                       "SOSKENDE_ELEVER_PR_HUS_ELEV(:PERSON_ID, :SKOLE_ID, :WORKDATE)"));
    DataSet.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    DataSet.setParam(QStringLiteral("WORKDATE"), WorkDate);
    read.startIfNeeded();
    DataSet.open();
}
