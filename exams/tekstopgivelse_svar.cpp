/*
 * Sorts a service reply into PDF, nothing found or error by checks that run in order, each relying
 * on the cases ruled out before it.
 */
#include "exams/tekstopgivelse_svar.h"

TTekstOpgivelseSvar ReadTekstOpgivelseSvar(int status, const QByteArray &body,
                                           const QString &reason)
{
    // No HTTP status was received, so the message gives the reason passed in, or a fixed text when
    // that is empty.
    if (status == 0)
        return {TTekstOpgivelseSvar::Udfald::Fejl,
                QStringLiteral("Tekstopgivelserne kunne ikke hentes: %1")
                    .arg(reason.isEmpty() ? QStringLiteral("ingen forbindelse") : reason)};
    if (status < 200 || status > 299)
        return {
            TTekstOpgivelseSvar::Udfald::Fejl,
            QStringLiteral("Tekstopgivelserne kunne ikke hentes: tjenesten svarede med status %1.")
                .arg(status)};
    // Must come before the "%PDF" test, which an empty body would fail and so be reported as an
    // error.
    if (body.isEmpty())
        return {TTekstOpgivelseSvar::Udfald::Ingen, QString()};
    if (!body.startsWith("%PDF"))
        return {TTekstOpgivelseSvar::Udfald::Fejl,
                QStringLiteral("Tekstopgivelserne kunne ikke hentes: svaret er ikke et "
                               "PDF-dokument (status %1).")
                    .arg(status)};
    return {TTekstOpgivelseSvar::Udfald::Pdf, QString()};
}
