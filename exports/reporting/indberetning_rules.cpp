/*
 * Words the state of a school's newest grade-database order and sends the order and the absence
 * statistics to the maker's web service. HentStatus takes one row from the shared task queue and
 * passes it to StatusTekst, which translates the state through StatusOrd. Both calls carry their
 * parameters in a path from maker::BuildPath. They differ in how a refusal is found: Bestil leaves
 * it to CheckResponse, while SendFravaer judges the status itself.
 */
#include "exports/reporting/indberetning_rules.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "exports/web/maker_services.h"

#include <stdexcept>

namespace indberetning {

QString StatusOrd(const QString &Status)
{
    static const struct
    {
        const char *status, *ord;
    } words[] = {
        {"WaitingForActivation", "i kø"},
        {"Faulted", "fejlet"},
        {"Running", "er igang"},
        {"RanToCompletion", "indberettet"},
    };
    for (const auto &w : words) {
        // The comparison is exact and case-sensitive. The Danish word is decoded as UTF-8 because
        // of letters such as the ø in "i kø".
        if (Status == QLatin1String(w.status))
            return QString::fromUtf8(w.ord);
    }
    return QStringLiteral("Ukendt");
}

QString StatusTekst(bool Fundet, const QDateTime &Created, const QString &Status)
{
    if (!Fundet)
        return QStringLiteral("Der er ikke bestilt en indberetning.");
    return QStringLiteral("Indberetning bestilt: %1, status: %2")
        .arg(Created.toString(u"dd-MM-yyyy HH:mm"), StatusOrd(Status));
}

QString HentStatus(TDM &Dm, const QString &SkoleKode)
{
    // Declared before the query so that the hold outlives it.
    TSharedDbHold hold(Dm);
    Dm.trZOPSharedRead.startIfNeeded();
    // The newest row in one of the four listed states is taken. These names have to match the keys
    // in StatusOrd: a state added only here would show as "Ukendt".
    db::Query q(&hold.db, &Dm.trZOPSharedRead,
                QStringLiteral("SELECT FIRST 1 Q.CREATED, Q.STATUS FROM TASK_QUEUE Q WHERE "
                               "Q.SKOLEKODE = :SKOLEKODE AND Q.STATUS IN "
                               "('WaitingForActivation','Faulted', 'Running', "
                               "'RanToCompletion') AND Q.OPGAVE_TYPE = 'KarakterDatabasen' "
                               "ORDER BY Q.CREATED DESC"));
    q.setParam(QStringLiteral("SKOLEKODE"), SkoleKode);
    q.execQuery();
    const bool found = !q.eof();
    // With no row the fields are not touched, and empty values go to StatusTekst, which ignores
    // them.
    const QString text = StatusTekst(
        found, found ? q.fieldByName(QStringLiteral("CREATED")).asDateTime() : QDateTime(),
        found ? q.fieldByName(QStringLiteral("STATUS")).asString() : QString());
    q.close();
    return text;
}

QString FravaerSti(const QString &SkoleKode)
{
    return maker::BuildPath(maker::Call::UnicFravaerStatistik, {SkoleKode});
}

void SendFravaer(const QString &SkoleKode)
{
    THTMLResponse response;
    CreateRestClient()->PostResponse(RestUrl(FravaerSti(SkoleKode)), response);
    // The client raises on neither 401 nor 407: a refused call must not read as sent.
    const int status = response.StatusCode;
    if (status >= 200 && status <= 299)
        return;
    // Status 0 and those from 400 up are explained by ReplyFault from the error text and body.
    // Others outside 200-299, such as 302, give "Tjenesten svarede med status 302".
    const QString why = status == 0 || status >= 400
                            ? maker::ReplyFault(maker::Call::UnicFravaerStatistik, status,
                                                response.ErrorText, response.Body)
                            : QStringLiteral("Tjenesten svarede med status %1").arg(status);
    throw std::runtime_error(
        QStringLiteral("Fraværsstatistikken blev ikke sendt. %1.").arg(why).toStdString());
}

} // namespace indberetning

QString TKarakterDatabaseService::Sti(const QString &SkoleKode, int SkoleAar, int BrugerId)
{
    return maker::BuildPath(maker::Call::KarakterDatabasen, {SkoleKode, SkoleAar, BrugerId});
}

void TKarakterDatabaseService::Bestil(const QString &SkoleKode, int SkoleAar, int BrugerId)
{
    THTMLResponse response;
    ApiGet(Sti(SkoleKode, SkoleAar, BrugerId), response);
    // Without this check a refused order would return to the caller just like an accepted one.
    CheckResponse(response);
}
