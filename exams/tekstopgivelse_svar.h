#pragma once

#include <QByteArray>
#include <QString>

// What a reply of the text-requirement service comes to.
struct TTekstOpgivelseSvar
{
    enum class Udfald { Pdf, Ingen, Fejl };
    Udfald udfald = Udfald::Fejl;
    QString fejl; // the Danish text for Fejl
};
// A PDF only for a status of 200-299 and a body beginning "%PDF"; an empty body of such a status
// is no text requirement at all; anything else is an error naming the status.
TTekstOpgivelseSvar ReadTekstOpgivelseSvar(int status, const QByteArray &body,
                                           const QString &reason = QString());
