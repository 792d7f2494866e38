/*
 * Serves over HTTPS the login page that exchanges a one-time login id for a page naming the user.
 * start() prepares the listener, registers the routes and only then lets it accept requests. A
 * login request is checked for form first, then takeToken deletes the token's row and reads its
 * values in one transaction, and the outcome decides the page and its status. The settings are set
 * in the constructor and only read afterwards. Each login lookup opens a database connection of
 * its own, so requests share no connection or transaction.
 */
#include "localserver/web_login_service.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "localserver/https_listener.h"
#include "localserver/local_config.h"

#include <cstdio>
#include <httplib.h>
#include <ibase.h>
#include <optional>
#include <QDir>
#include <QRegularExpression>

namespace local {

// Certificate and key are each looked up in three steps: the web/ key, then the ticket/ key, then
// a fixed file name in the configured folder. A setup that has files for the ticket service
// therefore needs no web/ entries. The listen address and the token lifetime fall back to the
// values the struct starts with, so those defaults are changed in the header.
WebLoginServiceSettings WebLoginServiceSettings::fromConfig(const LocalConfig &config)
{
    WebLoginServiceSettings s;
    const QString folder = config.path(QStringLiteral("folder"), QDir::currentPath());
    s.listenAddress = config.value(QStringLiteral("web/listen"), s.listenAddress);
    s.port = config.intValue(QStringLiteral("web/port"), 8446);
    s.certificateFile =
        config.path(QStringLiteral("web/certificate"),
                    config.path(QStringLiteral("ticket/certificate"),
                                QDir(folder).filePath(QStringLiteral("ticket-cert.pem"))));
    s.keyFile = config.path(QStringLiteral("web/key"),
                            config.path(QStringLiteral("ticket/key"),
                                        QDir(folder).filePath(QStringLiteral("ticket-key.pem"))));
    s.tokenLifetimeSeconds =
        config.intValue(QStringLiteral("web/token-lifetime"), s.tokenLifetimeSeconds);
    s.usersDatabase = config.value(QStringLiteral("users/database"));
    s.usersDatabaseParams = servicesDatabaseParams(config, QStringLiteral("users/params"));
    return s;
}

namespace {

// The title is escaped here, but the body goes in as markup, so callers must escape each value
// they put into it. Both are filled in by one arg() call: a "%2" inside the title stays text and
// is not replaced by the body, as it would be with chained calls.
void answerPage(httplib::Response &response, int status, const QString &title, const QString &body)
{
    response.status = status;
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"da\"><head><meta "
                                        "charset=\"utf-8\"><title>%1</title></head>\n<body><h1>%1"
                                        "</h1>\n%2\n</body></html>\n")
                             .arg(title.toHtmlEscaped(), body);
    response.set_content(page.toStdString(), "text/html; charset=utf-8");
}

// What is left of a token once its row is deleted. The row holds only the user's id, so the name
// is filled in by a second query.
struct Token
{
    int userId = 0;
    QString userName;
    QString redirectSite;
};

} // namespace

struct WebLoginService::Impl
{
    WebLoginServiceSettings settings;
    HttpsListener listener;

    // Takes the row away as it is read: of two requests with the same token only one gets it.
    std::optional<Token> takeToken(const QString &guid) const
    {
        db::Database database;
        database.setDatabaseName(settings.usersDatabase);
        database.setParams(settings.usersDatabaseParams);
        database.connect();
        db::Transaction write(database, db::Transaction::writeParams);
        db::TransactionGuard guard(write);
        db::Query q(database, write,
                    "DELETE FROM ZOPWEBACCESSTOKEN WHERE LOGIN_GUID = :LOGIN_GUID "
                    "RETURNING USER_ID, REDIRECT_SITE, "
                    "DATEDIFF(SECOND FROM CREATED TO CURRENT_TIMESTAMP) AS AGE");
        q.setParam("LOGIN_GUID", guid);
        q.execQuery();
        std::optional<Token> token;
        // An expired token is used up all the same.
        const bool fresh = !q.eof() && !q.fieldByName("AGE").isNull() &&
                           q.fieldByName("AGE").asInteger() >= 0 &&
                           q.fieldByName("AGE").asInteger() <= settings.tokenLifetimeSeconds;
        // A row without a user id is refused like an expired one, although the delete has taken it
        // too.
        if (fresh && !q.fieldByName("USER_ID").isNull()) {
            token = Token{q.fieldByName("USER_ID").asInteger(), QString(),
                          q.fieldByName("REDIRECT_SITE").asString()};
        }
        q.close();
        if (token) {
            db::Query user(database, write, "SELECT NAVN FROM TBRUGER WHERE ID = :ID");
            user.setParam("ID", token->userId);
            user.execQuery();
            token->userName = user.eof() ? QString() : user.fieldByName("NAVN").asString();
        }
        // Reached with and without a token, so the delete of an expired row is kept as well. It
        // comes before the return: if the commit fails, the exception reaches login() and no
        // accepted page is sent.
        guard.commit();
        return token;
    }

    void login(const httplib::Request &request, httplib::Response &response) const
    {
        static const QRegularExpression guidForm(
            QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                           "[0-9A-Fa-f]{12}$"));
        // A missing parameter reads as an empty string, fails the pattern and gets the 400 without
        // a database connection being opened.
        const QString guid = QString::fromStdString(request.get_param_value("loginGuid"));
        if (!guidForm.match(guid).hasMatch())
            return answerPage(response, 400, QStringLiteral("Ugyldigt login"),
                              QStringLiteral("<p>Adressen indeholder ikke et gyldigt "
                                             "login-id.</p>"));
        std::optional<Token> token;
        try {
            // The pattern takes letters of either case, but the lookup is made in upper case, so
            // "ab12..." and "AB12..." ask for the same row.
            token = takeToken(guid.toUpper());
        } catch (const EDBException &e) {
            // Another request has the row: it takes the token, this one is refused.
            const bool lostRace = e.hasCode(isc_lock_conflict) || e.hasCode(isc_update_conflict) ||
                                  e.hasCode(isc_deadlock);
            // A lost race leaves the token empty and goes on to the 403 below; it is an expected
            // outcome and is not logged. Other database errors are logged, while the browser sees
            // only a general message.
            if (!lostRace) {
                std::fprintf(stderr, "web login: %s\n", qPrintable(e.Message));
                return answerPage(response, 500, QStringLiteral("Fejl"),
                                  QStringLiteral("<p>Login kunne ikke kontrolleres.</p>"));
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "web login: %s\n", e.what());
            return answerPage(response, 500, QStringLiteral("Fejl"),
                              QStringLiteral("<p>Login kunne ikke kontrolleres.</p>"));
        }
        if (!token)
            return answerPage(response, 403, QStringLiteral("Login afvist"),
                              QStringLiteral("<p>Login-id'et er ukendt, for gammelt eller "
                                             "allerede brugt.</p>"));
        response.status = 200;
        response.set_content(AcceptedPage(token->userName, token->redirectSite).toStdString(),
                             "text/html; charset=utf-8");
    }
};

WebLoginService::WebLoginService(WebLoginServiceSettings settings)
    : d(std::make_unique<Impl>())
{
    d->settings = std::move(settings);
}

// Stops the listener before the Impl is destroyed, because the request handler reads its settings.
WebLoginService::~WebLoginService()
{
    stop();
}

// Borrows a throwaway response to get the same page frame as the error pages, and returns only its
// body. Both values are escaped here since answerPage inserts the body as it is.
QString WebLoginService::AcceptedPage(const QString &userName, const QString &redirectSite)
{
    httplib::Response response;
    answerPage(response, 200, QStringLiteral("Logget ind fra Zop"),
               QStringLiteral("<p>Login-id'et er godtaget, og du er logget ind som <b>%1</b>.</p>"
                              "\n<p>Webapplikationen: %2</p>")
                   .arg(userName.toHtmlEscaped(), redirectSite.toHtmlEscaped()));
    return QString::fromStdString(response.body);
}

QString WebLoginService::AulaTeamsHelpPage()
{
    httplib::Response response;
    answerPage(response, 200, QStringLiteral("Aula teams"),
               QStringLiteral("<p>Et Aula team er en gruppe af skolens personale. Personalets "
                              "teams bliver overført til Aula.</p>\n<p>Opret, omdøb og slet "
                              "teams her, og vælg \"Medlemmer\" for at tilføje eller fjerne "
                              "personale. Inaktivt personale tælles ikke med.</p>"));
    return QString::fromStdString(response.body);
}

// Does nothing when the listener is already active. The handler keeps a pointer to this object,
// which can be neither copied nor moved, so the pointer holds until the destructor has stopped the
// listener.
void WebLoginService::start()
{
    if (d->listener.active())
        return;
    const WebLoginServiceSettings &s = d->settings;
    httplib::SSLServer *server = &d->listener.prepare(s.certificateFile, s.keyFile, s.listenAddress,
                                                      QStringLiteral("Weblogin-tjenesten"));
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        d->login(request, response);
    };
    // The server matches the whole path, so the address with and without the closing slash each
    // need a route.
    server->Get("/Login/LoginFromZop/", handler);
    server->Get("/Login/LoginFromZop", handler);
    server->Get("/download/zop/html/aula_teams.html", [](const httplib::Request &,
                                                         httplib::Response &response) {
        response.set_content(AulaTeamsHelpPage().toStdString(), "text/html; charset=utf-8");
    });
    d->listener.start(s.listenAddress, s.port, QStringLiteral("Weblogin-tjenesten"));
}

void WebLoginService::stop()
{
    d->listener.stop();
}

int WebLoginService::port() const
{
    return d->listener.port();
}

// Takes the port from the listener and not from the settings: with a configured port of 0 the
// settings would give ":0" instead of the port in use.
QString WebLoginService::host() const
{
    return QStringLiteral("%1:%2").arg(d->settings.listenAddress).arg(d->listener.port());
}

const WebLoginServiceSettings &WebLoginService::settings() const
{
    return d->settings;
}

} // namespace local
