/*
 * Decides what an operator may do to another user, and does the user administration's work in the
 * shared database (TBRUGER, password procedures, school codes) and the school's own (TLARER,
 * TKOMMUNALSUPPORT). The functions in namespace users touch no database and the service methods do
 * not call them, so a caller asks them first. CreateUser, SaveUser, ChangePassword and
 * ChangeSchools follow one path: hold the shared database, identify the signed-in user, run the
 * statements in a transaction, and post an audit record once that transaction is over. Levels
 * count downwards in power: 0 is the administrator, and a higher number means fewer rights.
 */
#include "core/users/user_service.h"

#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/log/log_posting.h"
#include "core/net/authentication.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "core/users/commands.h"

#include <memory>
#include <QVariant>

namespace users {

// Levels 1 and 2 need a strictly lower-ranked target: an operator of level 2 may change a user of
// level 3 but not another of level 2. From level 3 on, only the operator's own record passes.
bool MayChangeUser(int operatorId, int operatorLevel, int userId, int userLevel)
{
    return operatorLevel == 0 || operatorId == userId ||
           (operatorLevel <= 2 && operatorLevel < userLevel);
}

// Wider than MayChangeUser, since equal levels pass: an operator of level 2 can open the
// properties of another level 2 user without being allowed to change them.
bool MayOpenProperties(int operatorLevel, int userLevel)
{
    return userLevel >= operatorLevel;
}

// The checks run in order and the first that fails supplies the text. An operator of level 1
// moving an administrator to level 1 is told about the operator's own level, not that
// administrators are fixed.
QString LevelChangeProblem(int operatorLevel, int storedLevel, int newLevel, bool teacherUser)
{
    // An unchanged level is accepted before any other rule, so saving other fields of an
    // administrator or of an equal is not refused on account of the level.
    if (newLevel == storedLevel)
        return {};
    // The new level must rank strictly below the operator's: level 2 can give 3 but not 2 or 1,
    // and even an administrator cannot appoint another one.
    if (newLevel <= operatorLevel)
        return QStringLiteral(
            "Du kan ikke angive et brugerniveau der er højere eller lig dit eget.");
    if (storedLevel == 0)
        return QStringLiteral("Du kan ikke ændre brugerniveau for en Administrator");
    if (teacherUser && newLevel != 3)
        return QStringLiteral("Lærertilknyttede brugere kan kun være af typen Webbruger");
    return {};
}

// Both refusals share one text. The operator's level plays no part here; that question belongs to
// MayChangeUser.
QString DeactivateProblem(int operatorId, int userId, int userLevel)
{
    if (operatorId == userId || userLevel == 0)
        return QStringLiteral("Du kan ikke spærre adgang for dig selv eller en Administrator");
    return {};
}

// The stored name is matched without regard to case or outer spaces, while the new one is compared
// exactly. Turning "Admin" into "ADMIN" is therefore refused as well, and only the unchanged name
// passes.
QString RenameProblem(const QString &storedName, const QString &newName)
{
    if (storedName.trimmed().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0 &&
        newName != storedName)
        return QStringLiteral("Du kan ikke omdøbe Administrator brugeren");
    return {};
}

// The administrator is tested first, so the level comparison only ever sees levels other than 0.
// An equal level passes: an operator of level 2 gets no refusal for a user of level 2, but does
// for one of level 1.
QString DeleteProblem(int operatorLevel, int userLevel)
{
    if (userLevel == 0)
        return QStringLiteral(
            "Du er ved at slette licensens Administrator, dette kan ikke lade sige gøre!");
    if (userLevel < operatorLevel)
        return QStringLiteral("Du har ikke rettigheder til at slette denne bruger!");
    return {};
}

// An unknown date gives nullopt, which keeps it apart from 0, the answer for a password that is
// already due.
std::optional<int> DaysToPasswordChange(const QDateTime &passwordSet, const QDateTime &now)
{
    if (!passwordSet.isValid())
        return std::nullopt;
    // Integer division drops the started day: 179 days and 23 hours count as 179 and leave 1 day,
    // while 200 days would give -20 and are raised to 0.
    const qint64 days = passwordSet.secsTo(now) / 86400;
    return int(std::max<qint64>(0, 180 - days));
}

QString SuggestionQuestion(const QString &password)
{
    return QStringLiteral("Følgende adgangskode er genereret:\r\r") + password;
}

} // namespace users

namespace {

// Sent as actor_context with the audit records, it names the column that the actor id beside it
// comes from.
const QString actorContext = QStringLiteral("ZOPSHARED.TBRUGER.ID");

// A flat audit post as the signed-in user; members are numbers or texts, in order.
void postAudit(const QString &message, const QList<QPair<QString, QVariant>> &members)
{
    // The type held by the QVariant decides the JSON type: an int becomes a number and anything
    // else goes through toString. An id must therefore be passed as a plain int to be logged as a
    // number.
    auto json = std::make_unique<TpzJSONobject>();
    for (const auto &[name, value] : members) {
        if (value.typeId() == QMetaType::Int)
            json->AddInteger(name, value.toInt());
        else
            json->AddNode(name, TpzJSONstring::NewFrom(value.toString()));
    }
    PostFlatAuditLog(message, std::move(json), QString::number(Bruger().BrugerId), actorContext);
}

} // namespace

// Takes the id and password from the running session and leaves the check to the overload below.
bool TBrugerService::IdentifyOperator(db::Database &shared)
{
    // The cast yields null both when there is no sign-in object and when it is of another kind.
    // Either way there is no password to prove the identity with, and the database is not asked.
    auto *login = dynamic_cast<TAuthenticationZopLogin *>(DM().Login);
    if (!login || login->Password.isEmpty())
        return false;
    return IdentifyOperator(shared, Bruger().BrugerId, login->Password);
}

// The procedure is run by selecting from it, so a read transaction of its own is enough. Only a
// returned row with STATUS 0 counts as accepted; no row at all is a refusal.
bool TBrugerService::IdentifyOperator(db::Database &shared, int userId, const QString &password)
{
    db::Transaction tr(shared, db::Transaction::readParams);
    db::TransactionGuard guard(tr);
    db::Query q(shared, tr, "SELECT STATUS FROM SP_ZOP_OPERATOR(:BRUGERID, :ADGANGSKODE)");
    q.setParam("BRUGERID", userId);
    q.setParam("ADGANGSKODE", password);
    q.execQuery();
    const bool ok = !q.eof() && q.fieldByName("STATUS").asInteger() == 0;
    q.close();
    guard.commit();
    return ok;
}

// CreateUser draws no id itself but inserts TBrugerData::Id as given, so the id has to be fetched
// before that call.
int TBrugerService::NewUserId()
{
    TSharedDbHold shared;
    return DM().GetNextGeneratorValue(QStringLiteral("TBRUGER_ID_GEN"), &shared.db);
}

// A user marked as deleted is treated like one that never existed: both raise the same error, so a
// returned record always comes from a live row.
TBrugerData TBrugerService::LoadUser(int userId)
{
    TSharedDbHold shared;
    db::Query q(&shared.db, &shared.dm.trZOPSharedRead,
                "SELECT ID, UNITID, NAVN, NIVEAU, AKTIV, LOGIN_FORSOG FROM TBRUGER "
                "WHERE ID = :ID AND DELETED = 0");
    q.setParam("ID", userId);
    q.execQuery();
    if (q.eof())
        throw std::runtime_error(
            QStringLiteral("Brugeren (id: %1) findes ikke.").arg(userId).toStdString());
    TBrugerData user;
    user.Id = q.fieldByName("ID").asInteger();
    user.UnitId = q.fieldByName("UNITID").asInteger();
    user.Navn = q.fieldByName("NAVN").asString();
    user.Niveau = q.fieldByName("NIVEAU").asInteger();
    user.Aktiv = q.fieldByName("AKTIV").asInteger() != 0;
    user.LoginForsog = q.fieldByName("LOGIN_FORSOG").asInteger();
    return user;
}

QList<QPair<int, QString>> TBrugerService::Levels()
{
    TSharedDbHold shared;
    db::Query q(&shared.db, &shared.dm.trZOPSharedRead,
                "SELECT ID, NIVEAUNAVN FROM TBRUGERNIVEAU ORDER BY ID");
    q.execQuery();
    QList<QPair<int, QString>> levels;
    for (; !q.eof(); q.next())
        levels.append({q.fieldByName("ID").asInteger(), q.fieldByName("NIVEAUNAVN").asString()});
    return levels;
}

// For an existing user, pass its id as exceptUserId, or its own unchanged name is reported as
// taken. The default 0 is for a user not yet stored.
bool TBrugerService::UserNameExists(int unitId, const QString &name, int exceptUserId)
{
    TSharedDbHold shared;
    db::Query q(&shared.db, &shared.dm.trZOPSharedRead,
                "SELECT COUNT(*) FROM TBRUGER WHERE UNITID = :UNITID AND DELETED = 0 "
                "AND UPPER(NAVN) = UPPER(:NAVN) AND ID <> :ID");
    q.setParam("UNITID", unitId);
    q.setParam("NAVN", name.trimmed());
    q.setParam("ID", exceptUserId);
    q.execQuery();
    // COUNT(*) without grouping gives exactly one row, 0 included, so no eof test is needed before
    // reading it.
    return q.field(0).asInteger() > 0;
}

// An empty or overlong password is answered here without reaching the database, so it is not
// counted as a failed attempt either.
bool TBrugerService::CheckCurrentPassword(int userId, const QString &password)
{
    // No code of a longer password fits the stored one.
    if (password.isEmpty() || password.size() > 100)
        return false;
    TSharedDbHold shared;
    // The database compares (the login reads no code) and counts a wrong password, which takes a
    // transaction that may write.
    db::Transaction tr(shared.db, db::Transaction::writeParams);
    db::TransactionGuard guard(tr);
    db::Query q(&shared.db, &tr, "SELECT GYLDIG FROM SP_TJEKADGANGSKODE(:BRUGERID, :ADGANGSKODE)");
    q.setParam("BRUGERID", userId);
    q.setParam("ADGANGSKODE", password);
    q.execQuery();
    const bool valid = !q.eof() && q.field(0).asInteger() == 1;
    q.close();
    // The commit is made for a wrong password too, since the count the procedure keeps of it would
    // otherwise not be stored.
    guard.commit();
    return valid;
}

// Works in three stages: the user and password in one transaction, the audit records, and last the
// link to the staff member. A throw in the first stage leaves nothing logged; a throw in the last
// leaves a user that exists and is logged but has no link.
void TBrugerService::CreateUser(const TBrugerData &user, const QString &password,
                                const std::optional<TLaererKobling> &teacher)
{
    const QString failed = QStringLiteral("Det var ikke muligt at oprette brugeren. Hvis problemet "
                                          "fortsætte, kontakt da Vindrop support!");
    TSharedDbHold shared;
    // Must come before the insert and the password procedure, because the shared database judges
    // both by the user identified on this attachment.
    IdentifyOperator(shared.db);
    const QString operatorName = GetBrugerNavn(Bruger().BrugerId);
    {
        db::Transaction tr(shared.db, db::Transaction::writeParams);
        db::TransactionGuard guard(tr);
        db::Query insert(shared.db, tr,
                         "INSERT INTO TBRUGER (ID, NAVN, UNITID, NIVEAU, AKTIV, LOGIN_FORSOG) "
                         "VALUES (:ID, :NAVN, :UNITID, :NIVEAU, :AKTIV, 0)");
        insert.setParam("ID", user.Id);
        insert.setParam("NAVN", user.Navn);
        insert.setParam("UNITID", user.UnitId);
        insert.setParam("NIVEAU", user.Niveau);
        insert.setParam("AKTIV", user.Aktiv ? 1 : 0);
        insert.execQuery();
        // Runs in the transaction of the insert, as the new row is not yet committed and would be
        // invisible to another one.
        db::Query code(shared.db, tr,
                       "SELECT STATUS FROM SP_SKIFTADGANGSKODE(:BRUGERID, :ADGANGSKODE)");
        code.setParam("BRUGERID", user.Id);
        code.setParam("ADGANGSKODE", password);
        code.execQuery();
        // A missing row becomes -1 and so fails like any other status but 0. The throw below comes
        // before the commit, so the inserted row is not kept without its password.
        const int status = code.eof() ? -1 : code.fieldByName("STATUS").asInteger();
        code.close();
        if (status != 0)
            throw std::runtime_error(failed.toStdString());
        guard.commit();
    }

    const QString opText = QStringLiteral("%1 (id: %2)").arg(operatorName).arg(Bruger().BrugerId);
    QList<QPair<QString, QVariant>> members = {
        {QStringLiteral("BrugerId"), user.Id},
        {QStringLiteral("BrugerNavn"), user.Navn},
        {QStringLiteral("OperatorBrugerId"), Bruger().BrugerId},
        {QStringLiteral("OperatorBrugerNavn"), operatorName},
        {QStringLiteral("actor_id"), Bruger().BrugerId},
        {QStringLiteral("actor_context"), actorContext},
    };
    postAudit(
        QStringLiteral("%1 har oprettet brugeren %2 (id: %3)").arg(opText, user.Navn).arg(user.Id),
        members);
    if (!teacher)
        return;

    // The teacher record repeats all members of the first one and adds two, so it can be read on
    // its own.
    auto teacherMembers = members;
    teacherMembers.append({QStringLiteral("LaererId"), teacher->LaererId});
    teacherMembers.append({QStringLiteral("LaererInitialer"), teacher->Initialer});
    postAudit(QStringLiteral("%1 har oprette en lærer %2 (id: %3)")
                  .arg(opText, user.Navn)
                  .arg(teacher->LaererId),
              teacherMembers);
    // Only a user that exists gets linked: the creation above has committed.
    TDM &dm = DM();
    // TLARER lies in the school database, which the transaction above did not cover. The link
    // therefore needs its own commit and cannot undo the user.
    db::TransactionGuard guard(dm.pFIBTransactionWrite);
    db::Query link(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                   "UPDATE TLARER SET WEBBRUGERID = :WEBBRUGERID WHERE ID = :LARERID RETURNING ID");
    link.setParam("WEBBRUGERID", user.Id);
    link.setParam("LARERID", teacher->LaererId);
    link.execQuery();
    // RETURNING shows whether a staff member was hit: an unknown LaererId gives no row or a null
    // ID, and both are reported as a failed link.
    if (link.eof() || link.field(0).isNull())
        throw std::runtime_error(
            QStringLiteral("Det var ikke muligt at oprette brugeren med lærertilknytning. Hvis "
                           "problemet fortsætte, kontakt da Vindrop support!")
                .toStdString());
    guard.commit();
}

// Writes all four fields as given, so the record should come from LoadUser. A TBrugerData left at
// its defaults would set the failed logins to 0 and the level to -1. The unit is not written, and
// a user cannot be moved this way.
void TBrugerService::SaveUser(const TBrugerData &user)
{
    TSharedDbHold shared;
    IdentifyOperator(shared.db);
    const QString operatorName = GetBrugerNavn(Bruger().BrugerId);
    {
        // The inner block ends the transaction before the audit record is posted, so a failed
        // update throws past the post and is never logged as done.
        db::Transaction tr(shared.db, db::Transaction::writeParams);
        db::TransactionGuard guard(tr);
        db::Query q(shared.db, tr,
                    "UPDATE TBRUGER SET NAVN = :NAVN, NIVEAU = :NIVEAU, AKTIV = :AKTIV, "
                    "LOGIN_FORSOG = :LOGIN_FORSOG WHERE ID = :ID");
        q.setParam("NAVN", user.Navn);
        q.setParam("NIVEAU", user.Niveau);
        q.setParam("AKTIV", user.Aktiv ? 1 : 0);
        q.setParam("LOGIN_FORSOG", user.LoginForsog);
        q.setParam("ID", user.Id);
        q.execQuery();
        guard.commit();
    }
    postAudit(QStringLiteral("%1 (id: %2) har redigeret brugeren %3 (id: %4)")
                  .arg(operatorName)
                  .arg(Bruger().BrugerId)
                  .arg(user.Navn)
                  .arg(user.Id),
              {{QStringLiteral("BrugerId"), user.Id},
               {QStringLiteral("BrugerNavn"), user.Navn},
               {QStringLiteral("OperatorBrugerId"), Bruger().BrugerId},
               {QStringLiteral("OperatorBrugerNavn"), operatorName},
               {QStringLiteral("actor_id"), Bruger().BrugerId},
               {QStringLiteral("actor_context"), actorContext}});
}

// Three outcomes: STATUS 0 is committed, logged as done and remembered; another STATUS is logged
// as refused and returned; an exception is logged as refused and passed on. A caller must look at
// the returned status, since a refusal does not throw.
int TBrugerService::ChangePassword(int userId, const QString &newPassword)
{
    TDM &dm = DM();
    TSharedDbHold shared;
    IdentifyOperator(shared.db);
    const QString userName = GetBrugerNavn(userId);
    const QString operatorName = GetBrugerNavn(Bruger().BrugerId);
    // Shared by the three exits below, so they differ only in the wording of the message. The
    // names are read beforehand, which spares a lookup after a failure.
    const auto audit = [&](bool done) {
        // A refused change must not read as done in the audit log.
        const QString what = done ? QStringLiteral("har skiftet adgangskode for")
                                  : QStringLiteral("fik afvist skift af adgangskode for");
        postAudit(QStringLiteral("%1 (id: %2) %3 %4 (id: %5)")
                      .arg(operatorName)
                      .arg(Bruger().BrugerId)
                      .arg(what, userName)
                      .arg(userId),
                  {{QStringLiteral("BrugerId"), userId},
                   {QStringLiteral("BrugerNavn"), userName},
                   {QStringLiteral("OperatorBrugerId"), Bruger().BrugerId},
                   {QStringLiteral("OperatorBrugerNavn"), operatorName},
                   {QStringLiteral("actor_id"), Bruger().BrugerId},
                   {QStringLiteral("actor_context"), actorContext}});
    };
    // Stays -1 unless the procedure returns a row, so a missing answer can never pass for success.
    int status = -1;
    try {
        db::Transaction tr(&shared.db, db::Transaction::writeParams);
        // The school database joins only when it is connected; without it the change runs on the
        // shared database alone.
        if (dm.pFIBDatabase.connected())
            tr.addDatabase(&dm.pFIBDatabase);
        db::TransactionGuard guard(tr);
        db::Query q(shared.db, tr,
                    "SELECT SP.STATUS FROM SP_SKIFTADGANGSKODE(:BRUGERID, :NYADGANGSKODE) SP");
        q.setParam("BRUGERID", userId);
        q.setParam("NYADGANGSKODE", newPassword);
        q.execQuery();
        status = q.eof() ? -1 : q.fieldByName("STATUS").asInteger();
        q.close();
        // Only an accepted change is committed. With any other status the guard goes out of scope
        // uncommitted.
        if (status == 0)
            guard.commit();
    } catch (...) {
        audit(false);
        throw;
    }
    audit(status == 0);
    // Done only after the commit: remembering a refused password would make the next sign-in use
    // one the database does not know.
    if (status == 0)
        rememberOwnPassword(userId, newPassword);
    return status;
}

// Posts no audit record itself and has no status to test: a failure has to arrive as an exception
// from the data module, which also skips the remembering below.
QString TBrugerService::SetPasswordNow(int userId, const QString &newPassword)
{
    TSharedDbHold shared;
    IdentifyOperator(shared.db);
    const QString code = DM().ChangePassword(userId, newPassword);
    rememberOwnPassword(userId, newPassword);
    return code;
}

// Keeps the session usable after a change of one's own password. Without it the kept sign-in and
// IdentifyOperator would go on using the old one.
void TBrugerService::rememberOwnPassword(int userId, const QString &password)
{
    // When user 5 changes the password of user 9, the session still belongs to user 5 and must
    // keep that user's password.
    if (userId != Bruger().BrugerId)
        return;
    // The next shared-database acquisition signs in again with the kept sign-in object.
    if (auto *login = dynamic_cast<TAuthenticationZopLogin *>(DM().Login))
        login->Password = password;
    // Set whatever kind of sign-in object is kept, since the REST identity holds its own copy.
    RESTParams().Password = password;
}

QStringList TBrugerService::UserSchoolCodes(int userId)
{
    TSharedDbHold shared;
    db::Query q(&shared.db, &shared.dm.trZOPSharedRead,
                "SELECT SKOLEKODE FROM TBRUGERTILSKOLE WHERE BRUGERID = :BRUGERID "
                "ORDER BY SKOLEKODE");
    q.setParam("BRUGERID", userId);
    q.execQuery();
    QStringList codes;
    for (; !q.eof(); q.next())
        codes << q.field(0).asString();
    return codes;
}

// Keeps the order of operatorCodes and drops duplicates. With operator codes A, B, B, C, a user
// who has A and is excluded from C is offered just B.
QStringList TBrugerService::AvailableSchoolCodes(int userId, const QStringList &operatorCodes)
{
    const QStringList has = UserSchoolCodes(userId);
    QStringList excluded;
    {
        TSharedDbHold shared;
        db::Query q(&shared.db, &shared.dm.trZOPSharedRead,
                    "SELECT SKOLEKODE FROM TEKSKLUDERBRUGERFRASKOLE WHERE BRUGERID = :BRUGERID");
        q.setParam("BRUGERID", userId);
        q.execQuery();
        for (; !q.eof(); q.next())
            excluded << q.field(0).asString();
    }
    QStringList available;
    for (const QString &code : operatorCodes) {
        if (!has.contains(code) && !excluded.contains(code) && !available.contains(code))
            available << code;
    }
    return available;
}

// All codes travel in one parameter, for example "A,B", so a code must not contain a comma itself.
// An empty list is still sent to the procedure and logged.
void TBrugerService::ChangeSchools(int userId, const QStringList &codes, bool remove)
{
    TDM &dm = DM();
    TSharedDbHold shared;
    IdentifyOperator(shared.db);
    const QString userName = GetBrugerNavn(userId);
    const QString operatorName = Bruger().Navn;
    const QString list = codes.join(u',');
    {
        // Uses the data module's shared write transaction instead of a local one; the guard is
        // confined to this block so that the commit comes before the audit record.
        db::TransactionGuard guard(dm.trZOPSharedWrite);
        db::Query q(shared.db, dm.trZOPSharedWrite,
                    "EXECUTE PROCEDURE SP_BRUGERTILSKOLE_NEW_DI :BRUGERID, :ASKOLEKODE, :DELETE");
        q.setParam("BRUGERID", userId);
        q.setParam("ASKOLEKODE", list);
        q.setParam("DELETE", remove ? 1 : 0);
        q.execQuery();
        guard.commit();
    }
    const QString message =
        remove ? QStringLiteral("%1 (id: %2) har fjernet skoler (%3) fra %4 (id: %5)")
               : QStringLiteral("%1 (id: %2) har tilføjet skoler (%3) fra %4 (id: %5)");
    // The last member is called actor_Context for a removal and actor_context for an addition.
    // JSON names are case-sensitive, so whoever searches the log must look for both.
    postAudit(message.arg(operatorName).arg(Bruger().BrugerId).arg(list, userName).arg(userId),
              {{QStringLiteral("BrugerId"), userId},
               {QStringLiteral("BrugerNavn"), userName},
               {QStringLiteral("SkoleKoder"), list},
               {QStringLiteral("OperatorBrugerId"), Bruger().BrugerId},
               {QStringLiteral("OperatorBrugerNavn"), operatorName},
               {QStringLiteral("actor_id"), Bruger().BrugerId},
               {remove ? QStringLiteral("actor_Context") : QStringLiteral("actor_context"),
                actorContext}});
}

// A user of level 3 or higher number is left out when the name contains '@', while levels 0 to 2
// are listed whatever their name. The inner join also drops a user whose level has no row in
// TBRUGERNIVEAU.
QList<TBrugerListeRaekke> TBrugerService::UnitUsers(int unitId)
{
    TSharedDbHold shared;
    db::Query q(&shared.db, &shared.dm.trZOPSharedRead,
                "SELECT B.ID, B.NAVN, B.AKTIV, B.NIVEAU, BN.NIVEAUNAVN, "
                "(SELECT MAX(PWH.STARTDATO) FROM TPW_HISTORIK PWH WHERE PWH.BRUGERID = B.ID) "
                "AS STARTDATO FROM TBRUGER B JOIN TBRUGERNIVEAU BN ON BN.ID = B.NIVEAU "
                "WHERE B.UNITID = :UNITID AND B.DELETED = 0 "
                "AND (B.NIVEAU < 3 OR B.NAVN NOT CONTAINING '@') ORDER BY B.NAVN");
    q.setParam("UNITID", unitId);
    q.execQuery();
    QList<TBrugerListeRaekke> rows;
    for (; !q.eof(); q.next()) {
        TBrugerListeRaekke r;
        r.Id = q.fieldByName("ID").asInteger();
        r.Navn = q.fieldByName("NAVN").asString();
        r.Aktiv = q.fieldByName("AKTIV").asInteger() != 0;
        r.Niveau = q.fieldByName("NIVEAU").asInteger();
        r.NiveauNavn = q.fieldByName("NIVEAUNAVN").asString();
        // MAX over no history rows is null; StartDato then stays invalid, which
        // DaysToPasswordChange answers with nullopt.
        if (!q.fieldByName("STARTDATO").isNull())
            r.StartDato = q.fieldByName("STARTDATO").asDateTime();
        rows.append(r);
    }
    return rows;
}

// Without a row the result still carries the unit and Id 0, so it can be filled in and handed
// straight to SaveSupport, which then inserts it.
TKommunalSupport TBrugerService::LoadSupport(int unitId)
{
    TDM &dm = DM();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                "SELECT ID, UNITID, AFDELING, ATT, TLF, TLFALT, EMAIL, KOMMENTAR "
                "FROM TKOMMUNALSUPPORT WHERE UNITID = :UNITID");
    q.setParam("UNITID", unitId);
    q.execQuery();
    TKommunalSupport s;
    s.UnitId = unitId;
    if (q.eof())
        return s;
    s.Id = q.fieldByName("ID").asInteger();
    s.Afdeling = q.fieldByName("AFDELING").asString();
    s.Att = q.fieldByName("ATT").asString();
    s.Tlf = q.fieldByName("TLF").asString();
    s.TlfAlt = q.fieldByName("TLFALT").asString();
    s.Email = q.fieldByName("EMAIL").asString();
    s.Kommentar = q.fieldByName("KOMMENTAR").asString();
    return s;
}

// Id 0 selects the insert with a fresh generator value, any other Id the update. Both statements
// use the same parameter names, so one set of bindings serves both; a new column has to go into
// each.
void TBrugerService::SaveSupport(TKommunalSupport &support)
{
    TDM &dm = DM();
    db::TransactionGuard guard(dm.pFIBTransactionWrite);
    const bool isNew = support.Id == 0;
    const int id =
        isNew ? dm.GetNextGeneratorValue(QStringLiteral("GEN_TKOMMUNALSUPPORT_ID")) : support.Id;
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                isNew ? "INSERT INTO TKOMMUNALSUPPORT (ID, UNITID, AFDELING, ATT, TLF, TLFALT, "
                        "EMAIL, KOMMENTAR) VALUES (:ID, :UNITID, :AFDELING, :ATT, :TLF, :TLFALT, "
                        ":EMAIL, :KOMMENTAR)"
                      : "UPDATE TKOMMUNALSUPPORT SET UNITID = :UNITID, AFDELING = :AFDELING, "
                        "ATT = :ATT, TLF = :TLF, TLFALT = :TLFALT, EMAIL = :EMAIL, "
                        "KOMMENTAR = :KOMMENTAR WHERE ID = :ID");
    q.setParam("ID", id);
    q.setParam("UNITID", support.UnitId);
    q.setParam("AFDELING", support.Afdeling);
    q.setParam("ATT", support.Att);
    q.setParam("TLF", support.Tlf);
    q.setParam("TLFALT", support.TlfAlt);
    q.setParam("EMAIL", support.Email);
    q.setParam("KOMMENTAR", support.Kommentar);
    q.execQuery();
    guard.commit();
    // Assigned only after the commit. If the save throws, a new record keeps Id 0 and a second try
    // inserts again instead of updating a row that was never stored.
    support.Id = id;
}
