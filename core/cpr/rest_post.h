#pragma once

#include <QByteArray>
#include <QString>

// POSTs the JSON text with the signed-in user's identity and answers the status. Every status
// outside 200-299 raises BrenvikWebserviceException ("<reason>(<status>)"), 401 and 407 too,
// which the HTTPS client itself lets through as answers; a connection failure raises
// EHttpsException.
int PostJsonOrRaise(const QString &url, const QByteArray &json);

// As PostJsonOrRaise, answering the reply's body; the exception of an error status ends with the
// service's own text (": <text>") when it sent one.
QByteArray PostJsonForReply(const QString &url, const QByteArray &json);
