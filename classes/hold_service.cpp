/*
 * Deletes a THOLD row with its teacher and pupil links, answers small lookups about it, and
 * fetches the planning system's teams over REST into a memory table. The deletes go through exec
 * in the database's default update transaction, while the lookups use the default transaction;
 * transactionOf starts whichever one is asked for. Nothing here commits, so deletes take effect
 * when the caller says so. The REST half does not touch the database: GetPloviHold returns parsed
 * JSON or throws, and LoadPloviHold passes that JSON on to the table.
 */
#include "classes/hold_service.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/memtable/json_memtable.h"
#include "core/memtable/memtable.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"

#include <stdexcept>

namespace {

db::Transaction &transactionOf(db::Transaction *transaction)
{
    if (!transaction)
        throw EDBException(QStringLiteral("Databasen har ingen standardtransaktion."));
    transaction->startIfNeeded();
    return *transaction;
}

} // namespace

// Inside the initialiser Database means the parameter, which hides the member, so a null pointer
// is replaced before the reference member is bound. The database must outlive the service.
THoldService::THoldService(db::Database *Database)
    : Database(Database ? *Database : DM().GetDatabase())
{}

void THoldService::exec(const QString &Sql, int HoldId)
{
    // The statement has to name its parameter :HOLD_ID, because that is the one name bound here.
    auto q =
        TDBHelper::CreateQueryOn(Sql, transactionOf(Database.defaultUpdateTransaction()), Database);
    q->setParam(QStringLiteral("HOLD_ID"), HoldId);
    q->execQuery();
}

void THoldService::DeleteHold(int HoldId)
{
    // The link rows go first, so no step leaves links to a row that is already gone.
    // DeleteHoldElever is virtual, so a subclass's version runs here.
    DeleteHoldLaerere(HoldId);
    DeleteHoldElever(HoldId);
    DeleteHoldRow(HoldId);
}

void THoldService::DeleteHoldLaerere(int HoldId)
{
    exec(QStringLiteral("DELETE FROM THOLDTILLARER WHERE HOLDID = :HOLD_ID"), HoldId);
}

void THoldService::DeleteHoldElever(int HoldId)
{
    exec(QStringLiteral("DELETE FROM TELEVTILHOLD WHERE HOLDID = :HOLD_ID"), HoldId);
}

void THoldService::DeleteHoldRow(int HoldId)
{
    exec(QStringLiteral("DELETE FROM THOLD WHERE ID = :HOLD_ID"), HoldId);
}

std::unique_ptr<TpzJSONbase> THoldService::GetPloviHold()
{
    std::unique_ptr<THTTPS> client = CreateRestClient();
    const QString path = QStringLiteral("/REST/%1/PloviHold/?arbejdsdato=%2")
                             .arg(Bruger().Skole ? Bruger().Skole->Skolekode : 0)
                             .arg(Bruger().Arbejdsdato.toString(QStringLiteral("yyyy-MM-dd")));
    THTMLResponse response;
    client->GetResponse(ApiUrl(path), response);
    client.reset();
    // A failed call would otherwise look like a school without teams.
    if (response.StatusCode < 200 || response.StatusCode > 299) {
        // Status 404 without error text and with the body "Not found" gives "Status 404 Not
        // found"; with neither, trimmed() leaves "Status 404".
        QString reason = response.ErrorText;
        if (reason.isEmpty())
            reason = QString::fromUtf8(response.Body).left(200);
        throw std::runtime_error(QStringLiteral("Status %1 %2")
                                     .arg(response.StatusCode)
                                     .arg(reason)
                                     .trimmed()
                                     .toStdString());
    }
    std::unique_ptr<TpzJSONbase> json = TpzJSON::Parse(response.Body);
    if (!json)
        throw std::runtime_error(response.Body.trimmed().isEmpty() ? "Svaret var tomt."
                                                                   : "Svaret er ikke gyldig JSON.");
    return json;
}

void THoldService::DefinePloviHoldFields(memtable::MemTable &MemData)
{
    // Closing and clearing first lets the same table be defined again without getting the fields
    // twice.
    MemData.close();
    MemData.clearFields();
    MemData.addField(QStringLiteral("Id"), memtable::FieldType::Integer);
    MemData.addField(QStringLiteral("Betegnelse"), memtable::FieldType::String, 50);
    MemData.addField(QStringLiteral("Trin"), memtable::FieldType::Integer);
    MemData.addField(QStringLiteral("ErHold"), memtable::FieldType::Integer);
}

void THoldService::LoadPloviHold(memtable::MemTable &MemData)
{
    // The fetch throws before MemData is touched, so a failed call leaves the old rows in place.
    const std::unique_ptr<TpzJSONbase> json = GetPloviHold();
    TJSONUtildxMemDataset::LoadFromJSON(json.get(), MemData, TJSONTooLong::Refuse);
}

int THoldService::GetSkoleId(int HoldId)
{
    auto q = TDBHelper::CreateQueryOn(
        QStringLiteral("SELECT SA.SKOLEID FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = "
                       "H.SKOLEARID WHERE H.ID = :HOLD_ID"),
        transactionOf(Database.defaultTransaction()), Database);
    q->setParam(QStringLiteral("HOLD_ID"), HoldId);
    q->execQuery();
    // The inner join also gives no row when the team's school year is missing, which ends in the
    // same exception.
    if (q->eof())
        throw std::runtime_error(QStringLiteral("Hold ikke fundet (%1)").arg(HoldId).toStdString());
    return q->fieldByName(QStringLiteral("SKOLEID")).asInteger();
}

void THoldService::GetBetegnelse(int HoldId, QString &Betegnelse)
{
    auto q = TDBHelper::CreateQueryOn(QStringLiteral("SELECT BETEGNELSE FROM THOLD WHERE ID = :ID"),
                                      transactionOf(Database.defaultTransaction()), Database);
    q->setParam(QStringLiteral("ID"), HoldId);
    q->execQuery();
    // A missing row overwrites the caller's text with an empty string instead of raising.
    Betegnelse = q->eof() ? QString() : q->fieldByName(QStringLiteral("BETEGNELSE")).asString();
}

int THoldService::GetKlassetrin(int HoldId)
{
    // The STAMKLASSE = 1 condition turns a team into "no row", and so into level 0 below.
    auto q = TDBHelper::CreateQueryOn(
        QStringLiteral("SELECT KLASSETRIN FROM THOLD WHERE ID = :ID AND STAMKLASSE = 1"),
        transactionOf(Database.defaultTransaction()), Database);
    q->setParam(QStringLiteral("ID"), HoldId);
    q->execQuery();
    return q->eof() ? 0 : q->fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
}
