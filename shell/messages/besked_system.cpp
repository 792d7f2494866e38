/*
 * Reads and writes messages in the shared database, while the codes of schools come from the
 * school database. A send goes through SendBesked, which checks the text, holds the shared
 * database just for that call and commits by itself; a broadcast is a loop of such sends. For a
 * mailbox, MailboxSchoolCodes supplies the codes and OpenFolder equips the caller's data set with
 * its statements. Deleting sets a flag per side, so the recipient's and the sender's folders lose
 * a message independently.
 */
#include "shell/messages/besked_system.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/messages/besked_rules.h"

#include <stdexcept>
#include <vector>

namespace {

const QString supportOnly = QStringLiteral("Kun Vindrops support kan sende beskeder som support.");

} // namespace

int GetSkolekodeForSkoleId(int SkoleId)
{
    TDM &dm = DM();
    db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                "SELECT SKOLEKODE FROM TSKOLE WHERE ID = :SKOLE_ID");
    q.setParam("SKOLE_ID", SkoleId);
    q.execQuery();
    return q.eof() ? 0 : q.fieldByName("SKOLEKODE").asInteger();
}

void SendBeskedFraSkole(const TSkole &FraSkole, int TilSkolekode, const QString &Emne,
                        const QString &Indhold)
{
    SendBesked(FraSkole.Skolekode, TilSkolekode, Emne, Indhold);
}

void SendBesked(int FraSkolekode, int TilSkolekode, const QString &Emne, const QString &Indhold)
{
    if (const QString reason = ValidateBesked(Emne, Indhold); !reason.isEmpty())
        throw std::invalid_argument(reason.toStdString());
    // Acquired outside the try, so a failure to get the database keeps its own exception, while a
    // failure inside the try gets the fixed text below.
    TSharedDbHold shared;
    try {
        db::Transaction transaction(shared.db, db::Transaction::writeParams);
        db::TransactionGuard guard(transaction);
        db::Query q(shared.db, transaction,
                    "INSERT INTO TBESKED (FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, INDHOLD, SENDDATO) "
                    "VALUES (:FRA_SKOLEKODE, :TIL_SKOLEKODE, :EMNE, :INDHOLD, :SENDDATO)");
        q.setParam("FRA_SKOLEKODE", FraSkolekode);
        q.setParam("TIL_SKOLEKODE", TilSkolekode);
        q.setParam("EMNE", Emne);
        q.setParam("INDHOLD", Indhold);
        q.setParam("SENDDATO", QDateTime::currentDateTime());
        q.execQuery();
        q.close();
        guard.commit();
    } catch (const std::exception &) {
        throw std::runtime_error("Besked til ZopPostKasse fejlede.");
    }
}

int AntalUlaesteBeskeder(int Skolekode, const QDateTime &FraDato)
{
    TSharedDbHold shared;
    db::Query q(&shared.db, &DM().trZOPSharedRead,
                "SELECT COUNT(*) AS ANTALULAESTE FROM VBESKED WHERE TIL_SKOLEKODE = :SKOLEKODE "
                "AND MODTAGER_SLETTET = 0 AND LAESTDATO IS NULL AND SENDDATO >= :FRADATO");
    q.setParam("SKOLEKODE", Skolekode);
    q.setParam("FRADATO", FraDato);
    q.execQuery();
    // COUNT(*) without grouping gives exactly one row, also when nothing matches, so no eof check
    // is needed.
    return q.fieldByName("ANTALULAESTE").asInteger();
}

void BroadcastSupportMessage(const QString &Emne, const QString &Besked, bool Forvaltninger,
                             bool Privatskoler, bool OffentligeSkoler)
{
    if (!UserContext() || !UserContext()->HasInHouseAppAccess())
        throw std::runtime_error(supportOnly.toStdString());
    // The order is that of the struct's fields, not of the parameters. Swapped bools would still
    // compile and reach the wrong schools.
    const TBroadcastModtagere modtagere{OffentligeSkoler, Forvaltninger, Privatskoler};
    struct School
    {
        int skolekode, ejerforhold, forvaltning;
    };
    // The whole list is read before the first send, and the block ends the query on the school
    // database before the shared one is written.
    std::vector<School> schools;
    {
        TDM &dm = DM();
        db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                    "SELECT SKOLEKODE, EJERFORHOLD, FORVALTNING FROM TSKOLE "
                    "WHERE ZOPBRUGER = 1 AND DELETED = 0");
        for (q.execQuery(); !q.eof(); q.next())
            schools.push_back({q.fieldByName("SKOLEKODE").asInteger(),
                               q.fieldByName("EJERFORHOLD").asInteger(),
                               q.fieldByName("FORVALTNING").asInteger()});
    }
    const int afsender = SupportSkolekode(CountrySettings().IsDenmark());
    for (const School &s : schools) {
        if (BroadcastReaches(modtagere, s.ejerforhold, s.forvaltning))
            SendBesked(afsender, s.skolekode, Emne, Besked);
    }
    Dialogs().information(QStringLiteral("Beskeder er nu sendt!"));
}

// The school's own code is added even when there are no departments, so this list is never empty.
QList<int> MailboxSchoolCodes(const TSkole &Skole)
{
    QList<int> codes;
    for (int i = 0; i < Skole.Afdelinger.Count(); ++i)
        codes << Skole.Afdelinger.GetItem(i)->Skolekode;
    codes << Skole.Skolekode;
    return codes;
}

// Only a reference is kept, so the database must outlive this object.
TBeskedSystem::TBeskedSystem(db::Database &Shared)
    : shared(Shared)
{}

// Used by both the select and the refresh statement, so a reread row has the same fields. It must
// keep each column that the update statement in OpenFolder names as a parameter.
QString TBeskedSystem::Columns()
{
    return QStringLiteral("B.ID, B.FRA_SKOLEKODE, B.TIL_SKOLEKODE, B.EMNE, B.INDHOLD, B.SENDDATO, "
                          "B.LAESTDATO, B.LAST_UPDATE_BY_USERID");
}

// Sets the statements anew on each call, since the codes and the delete flag depend on the mailbox
// and the folder. One data set can therefore serve both folders in turn.
void TBeskedSystem::OpenFolder(db::DataSet &DataSet, const QList<int> &SchoolCodes, int Bakke)
{
    if (!DataSet.database())
        DataSet.setDatabase(&shared);
    DataSet.close();
    // An empty list would be no statement; no code matches -1.
    const QString codes =
        SchoolCodes.isEmpty() ? QStringLiteral("-1") : SchoolCodeList(SchoolCodes);
    // arg applies to the last literal alone and fills both %1 places: the codes 101 and 102 give
    // IN (101,102) twice, and BAKKE decides which of the two conditions can hold. A folder number
    // other than 1 or 2 gives no rows.
    DataSet.setSelectSQL(QStringLiteral("SELECT ") + Columns() +
                         QStringLiteral(" FROM VBESKED B WHERE (:BAKKE = 1 AND B.TIL_SKOLEKODE IN "
                                        "(%1) AND B.MODTAGER_SLETTET = 0) OR (:BAKKE = 2 AND "
                                        "B.FRA_SKOLEKODE IN (%1) AND B.AFSENDER_SLETTET = 0) "
                                        "ORDER BY B.SENDDATO DESC")
                             .arg(codes));
    DataSet.setDeleteSQL(
        Bakke == Modtaget
            ? QStringLiteral("UPDATE VBESKED SET MODTAGER_SLETTET = 1 WHERE ID = :ID")
            : QStringLiteral("UPDATE VBESKED SET AFSENDER_SLETTET = 1 WHERE ID = :ID"));
    // Rereads one row by its id alone, without the folder's conditions.
    DataSet.setRefreshSQL(QStringLiteral("SELECT ") + Columns() +
                          QStringLiteral(" FROM VBESKED B WHERE B.ID = :ID"));
    DataSet.setUpdateSQL(QStringLiteral(
        "UPDATE VBESKED SET FRA_SKOLEKODE = :FRA_SKOLEKODE, TIL_SKOLEKODE = :TIL_SKOLEKODE, "
        "EMNE = :EMNE, INDHOLD = :INDHOLD, SENDDATO = :SENDDATO, LAESTDATO = :LAESTDATO, "
        "LAST_UPDATE_BY_USERID = :LAST_UPDATE_BY_USERID WHERE ID = :ID"));
    DataSet.setParam(QStringLiteral("BAKKE"), Bakke);
    DataSet.open();
}

void TBeskedSystem::OpenReceived(db::DataSet &DataSet, const QList<int> &SchoolCodes)
{
    OpenFolder(DataSet, SchoolCodes, Modtaget);
}

void TBeskedSystem::OpenSent(db::DataSet &DataSet, const QList<int> &SchoolCodes)
{
    OpenFolder(DataSet, SchoolCodes, Afsendt);
}
