/*
 * Holds one table of web service calls and works from it in both directions: BuildPath turns a
 * call and its values into a request path, and ReplyFault judges what came back. Both find their
 * row through CallOf, so a path template and the demand on its reply cannot drift apart. Nothing
 * is sent from here; the caller hands in the status, error text and body it received.
 */
#include "exports/web/maker_services.h"

#include "core/json/json_value.h"

#include <QUrl>
#include <stdexcept>

namespace maker {

const QList<ServiceCall> &Calls()
{
    static const QList<ServiceCall> calls = {
        {Call::GrundkalenderHent, "GET", Host::Rest, "/REST/%d/Grundkalender/%d?arbejdsdato=%s",
         Reply::JsonList, false},
        {Call::GrundkalenderOpret, "POST", Host::Rest, "/REST/%d/Grundkalender?arbejdsdato=%s",
         Reply::NotRead, true},
        {Call::GrundkalenderRet, "PUT", Host::Rest, "/REST/%d/Grundkalender/%d?arbejdsdato=%s",
         Reply::NotRead, true},
        {Call::Tilbagemelding, "GET", Host::Rest,
         "/REST/%d/Tilbagemelding/?brugernavn=%s&kodeord=%s&fradato=%s&tildato=%s"
         "&behandlingstype=%d&handling=%d",
         Reply::JsonList, false},
        {Call::KarakterDatabasen, "GET", Host::Api,
         "/api/TaskQueue/InsertKarakterDatabasenForSkole2/?skolekode=%s&skoleaar=%d&brugerid=%d",
         Reply::StatusBelow400, false},
        {Call::UnicFravaerStatistik, "POST", Host::Rest, "/REST/%s/UnicFravaerStatistik",
         Reply::StatusBelow400, true},
        {Call::UnicKontaktoplysninger, "GET", Host::Rest,
         "/REST/%d/UnicKontaktoplysningerImport?dato=%s", Reply::JsonList, false},
    };
    return calls;
}

const ServiceCall &CallOf(Call call)
{
    for (const ServiceCall &c : Calls()) {
        if (c.call == call)
            return c;
    }
    // Reached when an enum value has no row in Calls(), so a new Call needs its row there before
    // it can be used.
    throw std::invalid_argument("ukendt kald af webtjenesterne");
}

QString BuildPath(Call call, const QVariantList &values)
{
    const QString path = QString::fromLatin1(CallOf(call).path);
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        // A '%' that ends the path has no kind after it and is copied as it stands.
        if (path[i] != u'%' || i + 1 >= path.size()) {
            result += path[i];
            continue;
        }
        const QChar kind = path[++i];
        if (next >= values.size())
            throw std::invalid_argument("for få værdier til stien");
        const QVariant &value = values[next++];
        if (kind == u'd') {
            bool whole = false;
            const qlonglong number = value.toLongLong(&whole);
            // toLongLong rounds a floating value and still reports success, so 2.5 is caught by
            // comparing it with the rounded number; 3.0 passes and is written as 3.
            const bool fraction =
                (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) &&
                value.toDouble() != double(number);
            // A text is refused even when it would convert, as "12" does.
            if (!whole || fraction || value.typeId() == QMetaType::QString)
                throw std::invalid_argument("stiens tal er ikke et helt tal");
            result += QString::number(number);
        } else {
            // A kind other than d is taken as text: "a&b" becomes a%26b and stays within its own
            // parameter.
            result += QString::fromLatin1(QUrl::toPercentEncoding(value.toString()));
        }
    }
    if (next != values.size())
        throw std::invalid_argument("for mange værdier til stien");
    return result;
}

QString ReplyFault(Call call, int status, const QString &errorText, const QByteArray &body)
{
    // Tested first, because 0 would otherwise slip past the test for 400 and above.
    if (status == 0)
        return QStringLiteral("Tjenesten kunne ikke nås: %1").arg(errorText);
    if (status >= 400)
        return QStringLiteral("Tjenesten svarede med status %1 %2")
            .arg(status)
            .arg(errorText.isEmpty() ? QString() : QStringLiteral("(%1)").arg(errorText))
            .trimmed();
    if (CallOf(call).reply != Reply::JsonList)
        return QString();
    const auto json = TpzJSON::Parse(body);
    if (!json || json->SelfType() != jsList)
        return QStringLiteral("Tjenestens svar er ikke en liste (status %1)").arg(status);
    return QString();
}

} // namespace maker
