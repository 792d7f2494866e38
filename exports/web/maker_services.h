#pragma once

// The calls the exports and the enrolment services make to the maker's web services: method,
// host, path and what the client relies on in the reply. Paths are built here only, with every
// value percent-encoded, so that no text a user typed can change the request.

#include <QList>
#include <QString>
#include <QVariant>

namespace maker {

enum class Host { Rest, Api };

// What a caller takes from the reply.
enum class Reply {
    JsonList,       // a JSON list of records
    StatusBelow400, // only that the call was taken
    NotRead,        // nothing: the reply is not read
};

enum class Call {
    GrundkalenderHent,
    GrundkalenderOpret,
    GrundkalenderRet,
    Tilbagemelding,
    KarakterDatabasen,
    UnicFravaerStatistik,
    UnicKontaktoplysninger,
};

struct ServiceCall
{
    Call call;
    const char *method;
    Host host;
    // The path with a %d (a whole number) or %s (a text) for each value, in order.
    const char *path;
    Reply reply;
    bool hasBody;
};

// Every call, in the order above. The base-calendar calls are built by the base-calendar service
// itself and only listed here.
const QList<ServiceCall> &Calls();
const ServiceCall &CallOf(Call call);

// The path of the call with the values put in for its placeholders in order, each text
// percent-encoded (UTF-8; only letters, digits and "-._~" stay as they are). Raises
// std::invalid_argument when the number of values or a whole number does not fit the path.
QString BuildPath(Call call, const QVariantList &values);

// Why the reply cannot be used as the call's reply, in Danish with the status; empty when it can.
QString ReplyFault(Call call, int status, const QString &errorText, const QByteArray &body);

} // namespace maker
