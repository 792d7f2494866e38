/*
 * Looks persons up in the register over REST and keeps the school's subscriptions to them through
 * stored procedures. With Enabled() false, the look-up and subscription methods return without
 * doing anything. Database changes run in updateTransaction(), and OpdaterAbonnement decides what
 * is to change before handing each change to AbonnerPerson, which commits on its own. A separate
 * log class collects time-stamped lines and stores them as one row when Save is called.
 */
#include "core/cpr/cpr_service.h"

#include "core/cpr/rest_post.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/json/json_value.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Missing values and values that are no date both become a null variant, so the procedure gets
// NULL rather than an invalid date.
QVariant dateOrNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const QDate date = value.toDate();
    return date.isValid() ? QVariant(date) : QVariant();
}

bool isTenDigits(const QString &text)
{
    if (text.size() != 10)
        return false;
    // Compares with '0' to '9' because QChar::isDigit would also let through digits of other
    // scripts.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

TCPRService::TCPRService(db::Database &database, bool isPdb, bool harEgenDatabase, bool testMode,
                         const QString &subscriberIdent)
    : Database(database)
    , TestMode(testMode)
    , HarEgenDatabase(harEgenDatabase)
    , SubscriberIdent(subscriberIdent)
    , IsPdb(isPdb)
{}

TCPRService::~TCPRService() = default;

db::Transaction &TCPRService::updateTransaction()
{
    // The database's default update transaction comes first. Without one, a private transaction is
    // made on first use and kept for later calls. The reference must not outlive the database or
    // this service.
    if (db::Transaction *t = Database.defaultUpdateTransaction())
        return *t;
    if (!ownTransaction)
        ownTransaction = std::make_unique<db::Transaction>(Database);
    return *ownTransaction;
}

// Every failure ends as an empty string, be it an exception, an error status or a body that is not
// ten digits, so the caller has one case to test.
QString TCPRService::GetFiktivtPersonnummer(int kon, const QDate &foedselsdag)
{
    const QString path =
        QStringLiteral("/personnummer/GetFiktivDanskPersonNummer?skoleKode=%1&fodselsdag=%2&kon=%3")
            .arg(currentSchoolCode())
            .arg(foedselsdag.toString(QStringLiteral("yyyy-MM-dd")))
            .arg(kon);
    THTMLResponse response;
    try {
        CreateRestClient()->GetResponse(ApiUrl(path), response);
    } catch (const std::exception &) {
        return QString();
    }
    // An error page (401 and 407 arrive with a body) must never end up as somebody's number.
    if (response.StatusCode < 200 || response.StatusCode > 299)
        return QString();
    const QString number = QString::fromUtf8(response.Body).trimmed();
    // Even a successful reply is checked: a number in quotation marks has twelve characters and is
    // refused.
    return isTenDigits(number) ? number : QString();
}

namespace {

QByteArray cprDirekteRequest(const QString &cpr)
{
    TpzJSONobject body;
    body.AddNode(QStringLiteral("cprnr"), TpzJSONstring::NewFrom(cpr));
    body.AddInteger(QStringLiteral("institutionskode"), currentSchoolCode());
    return TpzJSON::ToText(&body);
}

QString cprDirekteUrl()
{
    return RestUrl(QStringLiteral("/%1/CprDirekte").arg(currentSchoolCode()));
}

} // namespace

void TCPRService::CallCprDirekte(const QString &cpr)
{
    if (cpr.size() != 10 || !Enabled())
        return;
    PostJsonOrRaise(cprDirekteUrl(), cprDirekteRequest(cpr));
}

std::optional<TCprDirektePerson> TCPRService::CprDirekteOpslag(const QString &cpr)
{
    if (cpr.size() != 10 || !Enabled())
        return std::nullopt;
    // The same cpr goes into the request and into the check of the reply. An empty result
    // therefore means either that no request was sent or that the body was empty; a reply that
    // cannot be used raises.
    return ReadCprDirekteSvar(PostJsonForReply(cprDirekteUrl(), cprDirekteRequest(cpr)), cpr);
}

void TCPRService::AbonnerPerson(const QString &cpr, const QVariant &fraDato,
                                const QVariant &tilDato)
{
    AbonnerPersonInTransaction(cpr, fraDato, tilDato, updateTransaction(), true);
}

// With commit false a successful call leaves the transaction open for the caller to finish. A
// failure rolls back the whole transaction in either case, including work the caller did in it
// earlier, and the exception is passed on.
void TCPRService::AbonnerPersonInTransaction(const QString &cpr, const QVariant &fraDato,
                                             const QVariant &tilDato, db::Transaction &transaction,
                                             bool commit)
{
    if (cpr.isEmpty() || !Enabled())
        return;
    try {
        db::Query q(Database, transaction,
                    QStringLiteral("SELECT STATUS FROM SP_ABONNER_PERSON_EXT(:ABONNENTIDENT, "
                                   ":CPRNR, :FRA_DATO, :TIL_DATO, :KLIENT_OPLYSNINGER)"));
        transaction.startIfNeeded();
        q.setParam(QStringLiteral("ABONNENTIDENT"), SubscriberIdent);
        q.setParam(QStringLiteral("CPRNR"), cpr);
        q.setParam(QStringLiteral("FRA_DATO"), dateOrNull(fraDato));
        q.setParam(QStringLiteral("TIL_DATO"), dateOrNull(tilDato));
        q.setParam(QStringLiteral("KLIENT_OPLYSNINGER"), KlientOplysninger());
        q.execQuery();
        // The query is closed before the commit, so no open cursor is left when the transaction
        // ends.
        q.close();
        if (commit)
            transaction.commit();
    } catch (...) {
        // The exception may come from starting the transaction, in which case there is nothing to
        // roll back.
        if (transaction.active())
            transaction.rollback();
        throw;
    }
}

void TCPRService::KontrollerAbonnement(int elevId)
{
    if (!Enabled())
        return;
    db::Transaction &tr = updateTransaction();
    db::TransactionGuard guard(tr);
    db::Query q(Database, tr,
                QStringLiteral("SELECT STATUS FROM SP_ABONNER_PERSON_KONTROL(:ABONNENTIDENT, "
                               ":ELEVID, :KLIENT_OPLYSNINGER)"));
    q.setParam(QStringLiteral("ABONNENTIDENT"), SubscriberIdent);
    q.setParam(QStringLiteral("ELEVID"), elevId);
    q.setParam(QStringLiteral("KLIENT_OPLYSNINGER"), KlientOplysninger());
    q.execQuery();
    q.close();
    guard.commit();
}

void TCPRService::FjernForaeldreAbonnement(int elevPersonId, const QDate &workDate)
{
    if (!Enabled())
        return;
    db::Transaction &tr = updateTransaction();
    try {
        db::Query q(Database, tr,
                    QStringLiteral("SELECT STATUS FROM SP_ABO_FJERN_FORAELDRE(:TPR_ABO_IDENT, "
                                   ":ELEV_PERSON_ID, :WORKDATE, :CLIENTOPLYSNING)"));
        tr.startIfNeeded();
        q.setParam(QStringLiteral("TPR_ABO_IDENT"), SubscriberIdent);
        q.setParam(QStringLiteral("ELEV_PERSON_ID"), elevPersonId);
        q.setParam(QStringLiteral("WORKDATE"),
                   workDate.isValid() ? QVariant(workDate) : QVariant());
        q.setParam(QStringLiteral("CLIENTOPLYSNING"), QString());
        q.execQuery();
        // A procedure read with SELECT can do its work as its rows are fetched, so all rows are
        // read before the commit even though STATUS is not used.
        while (!q.eof())
            q.next();
        q.close();
        if (tr.active())
            tr.commit();
    } catch (...) {
        if (tr.active())
            tr.rollback();
        throw;
    }
}

void TCPRService::OpdaterAbonnement(bool aktiv, int personId, const QString &nyCpr,
                                    const QString &gammelCpr)
{
    if (!Enabled())
        return;
    db::Transaction *read = Database.defaultTransaction();
    // Reading uses the default read transaction if there is one and otherwise shares the update
    // transaction.
    db::Transaction &tr = read ? *read : updateTransaction();
    QVariant nyFra, nyTil;
    bool harAbonnement = false;
    {
        // FIRST 1: a pupil changing class may hold two current memberships for a day.
        db::Query q(Database, tr,
                    QStringLiteral(
                        "SELECT (SELECT FIRST 1 H.ID FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON "
                        "H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 WHERE ETH.ELEVID = :ID AND "
                        "(ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= CURRENT_DATE)) AS KLASSE_ID, "
                        "(SELECT FIRST 1 V.ID FROM TVENTELISTE V WHERE V.ELEV_ID = :ID AND "
                        "V.DELETED = 0) AS VENTELISTE_ID FROM TDUMMY"));
        q.setParam(QStringLiteral("ID"), personId);
        q.execQuery();
        // Subscriptions belong to the school's pupils: a person with neither a current base
        // class nor a waiting-list entry is left alone.
        const bool elevVedSkolen =
            !q.eof() && (!q.fieldByName(QStringLiteral("KLASSE_ID")).isNull() ||
                         !q.fieldByName(QStringLiteral("VENTELISTE_ID")).isNull());
        q.close();
        if (!elevVedSkolen)
            return;
        db::Query a(Database, tr,
                    QStringLiteral("SELECT A.FRA_DATO, A.TIL_DATO FROM TTPR_ABONNEMENT A WHERE "
                                   "A.CPRNR = :CPRNR"));
        // Only the new number is looked up; the old one is handled below without knowing whether
        // it had a subscription.
        a.setParam(QStringLiteral("CPRNR"), nyCpr);
        a.execQuery();
        if (!a.eof()) {
            harAbonnement = true;
            nyFra = a.fieldByName(QStringLiteral("FRA_DATO")).variant();
            nyTil = a.fieldByName(QStringLiteral("TIL_DATO")).variant();
        }
        // Both queries are closed and go out of scope here, before AbonnerPerson, which may commit
        // the same transaction they read in.
        a.close();
    }
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    // A subscription is ended by sending a period that is already over, with yesterday as both
    // first and last day. This call commits by itself, so the old number stays ended even if the
    // call for the new number fails.
    if (!gammelCpr.isEmpty() && gammelCpr != nyCpr)
        AbonnerPerson(gammelCpr, yesterday, yesterday);
    if (aktiv) {
        // A new open-ended subscription is requested when there is none or when the stored one has
        // an end date. One with TIL_DATO null is already running and is left alone.
        if (!harAbonnement || !db::isNullVariant(nyTil))
            AbonnerPerson(nyCpr, today, QVariant());
    } else if (harAbonnement) {
        AbonnerPerson(nyCpr, yesterday, yesterday);
    }
}

TLogCprDirekte::TLogCprDirekte(db::Database &database, const QString &schoolCode,
                               const QString &cpr)
    : SchoolCode(schoolCode)
    , Cpr(cpr)
    , database(database)
{
    // The first line is written on construction, so the log shows when the work began and not just
    // when it was saved.
    AddLine(QStringLiteral("Start"));
}

void TLogCprDirekte::AddLine(const QString &text)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    // Date and time follow the default locale, so the text is for reading and its format can
    // differ between machines.
    Lines.append(locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                 locale.toString(now.time(), QLocale::LongFormat) + u' ' + text);
}

void TLogCprDirekte::Save()
{
    // Each call adds a closing line and keeps the earlier ones, so a second Save would insert
    // another row that repeats the whole text.
    AddLine(QStringLiteral("Slut"));
    QString text;
    for (const QString &line : Lines)
        text += line + u'\n';
    // The log uses a transaction of its own, so its row does not depend on whether the logged work
    // is committed or rolled back.
    db::Transaction tr(database);
    db::TransactionGuard guard(tr);
    db::Query q(database, tr,
                QStringLiteral("INSERT INTO CPRDIREKTE_LOG (TID, SKOLEKODE, CPRNR, TEXT) VALUES "
                               "(:TID, :SKOLEKODE, :CPRNR, :TEXT)"));
    q.setParam(QStringLiteral("TID"), QDateTime::currentDateTime());
    q.setParam(QStringLiteral("SKOLEKODE"), SchoolCode);
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    q.setParam(QStringLiteral("TEXT"), text);
    q.execQuery();
    guard.commit();
}
