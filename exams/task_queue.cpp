/*
 * Turns a comma-separated list of person ids into CPR numbers and queues one row per number in the
 * shared database, with its parameters as JSON text. The lookup runs to its end on the ordinary
 * connection before the shared database is held, so a malformed id throws before a row is written.
 */
#include "exams/task_queue.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"

#include <stdexcept>

namespace {

// The result brings its own quotes, which is why the template in ProevebevisTaskJson has none
// around these values.
QString jsonText(const QString &text)
{
    const TpzJSONstring node(text);
    return QString::fromUtf8(TpzJSON::ToText(&node));
}

} // namespace

QString ProevebevisTaskJson(int skoleAar, const QString &cprNr, const QString &bevisNavn)
{
    // One arg call with three strings fills the markers in a single pass, so a "%1" inside a name
    // stays as text.
    return QStringLiteral("{\"SkoleAar\": %1, \"CprNr\": %2, \"BevisNavn\": %3 }")
        .arg(QString::number(skoleAar), jsonText(cprNr), jsonText(bevisNavn));
}

void TTaskQueue::AddTask(const QString &skoleKode, const QString &opgaveType,
                         const QString &jsonParams)
{
    TDM &dm = DM();
    db::TransactionGuard guard(dm.trZOPSharedWrite);
    db::Query query(&dm.dbZOPShared, &dm.trZOPSharedWrite,
                    QStringLiteral("INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, JSON_PARAMS, "
                                   "STATUS) VALUES (:SKOLEKODE, :OPGAVE_TYPE, :JSON_PARAMS, "
                                   ":STATUS)"));
    query.setParam(QStringLiteral("SKOLEKODE"), skoleKode);
    query.setParam(QStringLiteral("OPGAVE_TYPE"), opgaveType);
    query.setParam(QStringLiteral("JSON_PARAMS"), jsonParams);
    query.setParam(QStringLiteral("STATUS"), QString::fromLatin1(WaitingForActivation));
    query.execQuery();
    query.close();
    guard.commit();
}

void TTaskQueue::IndsendProeveBeviser(const QString &personIds, const QString &skoleKode,
                                      const QString &bevisNavn, int skoleAar)
{
    const QStringList cprListe = GetCprListe(personIds);
    TSharedDbHold hold;
    for (const QString &cpr : cprListe)
        AddTask(skoleKode, QString::fromLatin1(IndsendProevebevis),
                ProevebevisTaskJson(skoleAar, cpr, bevisNavn));
}

QStringList TTaskQueue::GetCprListe(const QString &personIds)
{
    TDM &dm = DM();
    db::Database &database = dm.GetConnectedDatabase();
    dm.pFIBTransactionRead.startIfNeeded();
    db::Query query(&database, &dm.pFIBTransactionRead,
                    QStringLiteral("SELECT CPRNR FROM TPERSON WHERE ID = :ID"));
    QStringList out;
    // "12, 15," gives 12 and 15, but "12, ,15" throws: the blank part is not empty, so it is kept
    // and then fails as a number.
    for (const QString &text : personIds.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = text.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("Ugyldigt person-id: %1").arg(text).toStdString());
        query.setParam(QStringLiteral("ID"), id);
        query.execQuery();
        // An unknown id adds nothing, so results cannot be matched to ids by position. A repeated
        // id gives its number twice.
        if (!query.eof())
            out.push_back(query.fieldByName(QStringLiteral("CPRNR")).asString());
        query.close();
    }
    return out;
}
