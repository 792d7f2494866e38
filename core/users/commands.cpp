/*
 * Runs administrative operations on users as command objects and writes audit records of the
 * outcome. RunCommand takes ownership of a command and calls Execute, which prepares its
 * statements and hands them to RunInTransaction. That commits or rolls back, logs the result under
 * the command's trace id and rethrows any failure. The delete command turns such a failure into a
 * TBaseZopException, the one kind RunCommand shows instead of passing on.
 */
#include "core/users/commands.h"

#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/users/user_service.h"
#include "util/guid.h"

#include <memory>

TBaseZopException::TBaseZopException(const QString &message)
    : std::runtime_error(message.toStdString())
{}

TZopBrugerKunneIkkeSlettesException::TZopBrugerKunneIkkeSlettesException(
    const QString &causeMessage)
    : TBaseZopException(QStringLiteral("Brugeren kunne ikke slettes i databasen. Følgende "
                                       "fejlmeddelelse blev modtaget: \r\r") +
                        causeMessage)
{}

namespace {

// A database error carries its text in Message; for the rest, what() is read as UTF-8, matching
// the toStdString used by TBaseZopException, so Danish letters survive.
QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message;
    return QString::fromUtf8(e.what());
}

QString withoutBraces(QString guid)
{
    guid.remove(u'{');
    guid.remove(u'}');
    return guid;
}

} // namespace

// The id is made once per command, so it stays the same in GetTraceId and in the outcome record.
TBaseCommand::TBaseCommand(TLogRepository &LogRepository)
    : TraceId(withoutBraces(NewGuidString()))
    , LogRepository(LogRepository)
{}

void TBaseCommand::RunInTransaction(const std::vector<db::Query *> &Queries)
{
    db::Transaction *tr = Queries.empty() ? nullptr : Queries.front()->transaction();
    try {
        // Thrown inside the try so that an empty list also leaves a failure record before it
        // reaches the caller.
        if (!tr)
            throw std::logic_error("RunInTransaction uden transaktion");
        tr->start();
        for (db::Query *q : Queries)
            q->execQuery();
        tr->commit();
    } catch (const std::exception &e) {
        // Without a transaction, or when start itself failed, there is nothing to roll back.
        if (tr && tr->active())
            tr->rollback();
        const QString text = QStringLiteral("Operation (TraceId: %1) er fejlet.").arg(TraceId);
        if (auto record = CreateAuditLogFull(0, text, text)) {
            record->AddField(QStringLiteral("TraceId"), TraceId);
            record->AddField(QStringLiteral("Exception"), messageOf(e));
            LogRepository.SendAuditLog(std::move(record));
        }
        // Rethrows the original object, so the caller's messageOf can still recognise an
        // EDBException.
        throw;
    }
    // Placed after the try: an error while logging the success must not trigger the rollback path
    // of work already committed.
    const QString text = QStringLiteral("Operation (TraceId: %1) er udført.").arg(TraceId);
    if (auto record = CreateAuditLogFull(0, text, text)) {
        record->AddField(QStringLiteral("TraceId"), TraceId);
        LogRepository.SendAuditLog(std::move(record));
    }
}

TSletZopBrugerCommand::TSletZopBrugerCommand(TLogRepository &LogRepository, int OperatorId,
                                             int UserId)
    : TBaseCommand(LogRepository)
    , UserId(UserId)
    , OperatorId(OperatorId)
{}

void TSletZopBrugerCommand::Execute()
{
    const QString operatorName = GetBrugerNavn(OperatorId);
    const QString userName = GetBrugerNavn(UserId);
    TDM &dm = DM();
    TSharedDbHold hold(dm);
    db::Database &shared = hold.db;

    TBrugerService::IdentifyOperator(shared);
    // One transaction covers both databases, so they commit or roll back together. It and the
    // query are declared after the hold and are therefore destroyed before it.
    db::Transaction tr(&dm.pFIBDatabase, db::Transaction::writeParams);
    tr.addDatabase(&shared);
    db::Query q(&shared, &tr,
                "UPDATE TBRUGER B SET B.DELETED = 1 WHERE B.ID = :BRUGER_ID AND B.DELETED = 0");
    q.setParam("BRUGER_ID", UserId);

    // Built before the update but sent only after RunInTransaction returns, so a failed deletion
    // never leaves a record saying the user was deleted.
    auto record = CreateAuditLogFull(0, QStringLiteral("Slet af ZopBruger"),
                                     QStringLiteral("%1 (id: %2) har slettet brugeren %3 (id: %4)")
                                         .arg(operatorName)
                                         .arg(OperatorId)
                                         .arg(userName)
                                         .arg(UserId));
    if (record) {
        record->AddIntField(QStringLiteral("BrugerId"), UserId);
        record->AddField(QStringLiteral("BrugerNavn"), userName);
        record->AddIntField(QStringLiteral("OperatorBrugerId"), OperatorId);
        record->AddField(QStringLiteral("OperatorBrugerNavn"), operatorName);
        record->AddIntField(QStringLiteral("actor_id"), OperatorId);
        record->AddField(QStringLiteral("actor_context"), QStringLiteral("ZOPSHARED.TBRUGER.ID"));
    }
    try {
        RunInTransaction({&q});
    } catch (const std::exception &e) {
        throw TZopBrugerKunneIkkeSlettesException(messageOf(e));
    }
    if (record)
        LogRepository.SendAuditLog(std::move(record));
}

void RunCommand(TBaseCommand *Command, const QString &ErrorMessage)
{
    // Owned from the first line, so the command is destroyed even when an exception propagates.
    std::unique_ptr<TBaseCommand> owned(Command);
    try {
        owned->Execute();
    } catch (const TBaseZopException &) {
        Dialogs().error(ErrorMessage);
    }
}

// Has no filter on DELETED, so the name of a user already marked deleted is still found.
QString GetBrugerNavn(int UserId)
{
    TDM &dm = DM();
    TSharedDbHold hold(dm);
    db::Database &shared = hold.db;
    db::Query q(&shared, &dm.trZOPSharedRead, "SELECT b.NAVN FROM TBRUGER b where b.Id = :Id");
    q.setParam("Id", UserId);
    q.execQuery();
    return q.eof() ? QString() : q.fieldByName("NAVN").asString();
}
