/*
 * Finds the receivers of a mail in the database and builds the texts for sending it. Both queries
 * pass their ids through ParseIdList and IdInClause, so only whole numbers reach the statement.
 * CollectRelationsForEmail delivers relation ids as comma text, the form HentMailPersoner takes,
 * together with the lines in which PupilNameOf later looks up a pupil. BuildMailto joins the
 * chosen addresses into one link.
 */
#include "core/mail/mail_rules.h"

#include "core/db/query.h"
#include "core/mail/id_list.h"

#include <QUrl>
#include <stdexcept>

std::vector<TMailPerson> HentMailPersoner(db::Database &database, db::Transaction &transaction,
                                          const QString &personIds, TMailSource source)
{
    const QList<int> ids = ParseIdList(personIds);
    std::vector<TMailPerson> result;
    if (ids.isEmpty())
        return result;
    QString sql;
    // Each statement names its columns NAME and EMAIL, so one loop can read them all; only the
    // relations statement also selects ID.
    switch (source) {
    case TMailSource::Persons:
        sql = QStringLiteral("SELECT FORNAVN || ' ' || EFTERNAVN AS NAME, EMAIL FROM TPERSON");
        break;
    case TMailSource::Relations:
        sql = QStringLiteral("SELECT ID, FORNAVN || ' ' || EFTERNAVN AS NAME, EMAIL FROM TPERSON");
        break;
    case TMailSource::Staff:
        sql = QStringLiteral(
            "SELECT FORNAVN || ' ' || EFTERNAVN AS NAME, EMAIL_ARB AS EMAIL FROM TPERSON");
        break;
    }
    db::Query q(database, transaction, sql + QStringLiteral(" WHERE ") + IdInClause("ID", ids));
    for (q.execQuery(); !q.eof(); q.next()) {
        TMailPerson p;
        if (source == TMailSource::Relations)
            p.Id = q.fieldByName(QStringLiteral("ID")).asInteger();
        // In SQL, joining with a null part gives null, so a person lacking either name has no NAME
        // at all.
        p.Name = q.fieldByName(QStringLiteral("NAME")).asString().left(150);
        // Trimmed before the cut, so surrounding blanks do not use up the 250 characters.
        p.Email = q.fieldByName(QStringLiteral("EMAIL")).asString().trimmed().left(250);
        result.push_back(p);
    }
    return result;
}

void CollectRelationsForEmail(db::Database &database, db::Transaction &transaction,
                              const QString &pupilIds, QStringList &pupilNames,
                              QString &relationIds)
{
    // Parsing is inside the try too, so an invalid id is reported with the same opening text as a
    // database error.
    try {
        const QList<int> ids = ParseIdList(pupilIds);
        if (ids.isEmpty())
            return;
        // COALESCE keeps persons without a status: null compared with 90 is unknown, which would
        // drop the row.
        db::Query q(database, transaction,
                    QStringLiteral("SELECT ELEV.FORNAVN || ' ' || ELEV.EFTERNAVN AS ELEV_NAVN, "
                                   "P.ID AS SYSTEM_UNIQUE_IDENTIFIER FROM TPERSONRELATION PR "
                                   "INNER JOIN TPERSON P ON P.ID = PR.AFLEDTPERSONID "
                                   "INNER JOIN TPERSON ELEV ON ELEV.ID = PR.HOVEDPERSONID WHERE ") +
                        IdInClause(QStringLiteral("PR.HOVEDPERSONID"), ids) +
                        QStringLiteral(" AND COALESCE(P.STATUS, 0) != 90 "
                                       " AND PR.POSTMODTAGER = 1 "));
        for (q.execQuery(); !q.eof(); q.next()) {
            const db::Value id = q.fieldByName(QStringLiteral("SYSTEM_UNIQUE_IDENTIFIER"));
            if (id.isNull())
                continue;
            // Both results are appended to what the caller passed in, and rows added before an
            // error stay. Relation 7 of pupils A and B gives "7,7" and the lines "7=A" and "7=B".
            relationIds = AppendCommaValue(relationIds, QString::number(id.asInteger()));
            pupilNames.append(QString::number(id.asInteger()) + u'=' +
                              q.fieldByName(QStringLiteral("ELEV_NAVN")).asString());
        }
    } catch (const EDBException &e) {
        throw std::runtime_error(
            ("Fejl ved oprettelse af listen af relationer for email afsendelse. " + e.Message)
                .toStdString());
    } catch (const std::exception &e) {
        throw std::runtime_error(
            std::string("Fejl ved oprettelse af listen af relationer for email afsendelse. ") +
            e.what());
    }
}

QString PupilNameOf(const QStringList &pupilNames, int relationId)
{
    // The "=" belongs to the prefix, so id 1 does not match the line "12=A".
    const QString prefix = QString::number(relationId) + u'=';
    for (const QString &line : pupilNames) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

QString TooManyReceiversQuestion(int count)
{
    // The 60 in the text is written out, so it must be changed together with
    // MaxMailReceiversWithoutQuestion.
    return QStringLiteral("Du er ved at sende %1 mails! Dit email program kan have en begrænsning "
                          "for antal af email-adresse. fx outlook kan max sende 60 stk. Ønsker du "
                          "at forsætte?")
        .arg(count);
}

namespace {

QString joinEncoded(const QStringList &addresses)
{
    QStringList encoded;
    // "@" stays readable, while ";", "&" and "?" inside an address are encoded, so the ";" added
    // below is the only separator.
    for (const QString &address : addresses)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(address, "@")));
    return encoded.join(u';');
}

} // namespace

QString BuildMailto(const QStringList &to, const QStringList &cc, const QStringList &bcc)
{
    QString result = QStringLiteral("mailto:") + joinEncoded(to);
    if (!cc.isEmpty())
        result += QStringLiteral("?cc=") + joinEncoded(cc);
    // The first field after the receivers takes "?" and a later one "&": to a and bcc b gives
    // "mailto:a?bcc=b", and with cc c it is "mailto:a?cc=c&bcc=b".
    if (!bcc.isEmpty())
        result += (cc.isEmpty() ? QStringLiteral("?") : QStringLiteral("&")) +
                  QStringLiteral("bcc=") + joinEncoded(bcc);
    return result;
}
