/*
 * Serves changed contact details from a JSON file and, separately, queues a task in a database.
 * hent checks the date, takes the mutex, seeds the file with demo changes if it is missing, and
 * answers with the elements of one school from that date on. It writes the file only when seeding,
 * so repeating a request does not use up its changes. InsertKarakterDatabaseTask shares no state
 * with the store and opens a connection of its own for each call.
 */
#include "localserver/unic_kontakt_store.h"

#include "core/db/database.h"
#include "core/db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <stdexcept>

namespace local {

namespace {

// Keeps two cases apart that a plain QString would blur: a null pointer becomes JSON null, while
// "" becomes an empty JSON string.
QJsonValue unicText(const char *text)
{
    return text ? QJsonValue(QString::fromUtf8(text)) : QJsonValue();
}

// The pointers are not owned and point at string literals here. klasse and the four contact fields
// may be null and then go out as JSON null.
struct UnicDemoPerson
{
    int id;
    const char *cpr, *fornavn, *efternavn, *klasse;
    const char *hjem, *arbejde, *mobil, *email;
};

// Puts the details already held for the person under Person and the new ones under
// UnicKontaktoplysning. Skolekode and Aendret stay at the top level, where hent filters on them.
QJsonObject unicElement(int skolekode, const QDate &aendret, const UnicDemoPerson &p,
                        const char *nyHjem, const char *nyArbejde, const char *nyMobil,
                        const char *nyEmail)
{
    // The two groups name their members differently, TelefonHjem in Person but TlfHjem in
    // UnicKontaktoplysning, so a reader of the answer cannot use one set of names for both.
    return {{"Skolekode", skolekode},
            {"Aendret", aendret.toString(u"yyyy-MM-dd")},
            {"Person", QJsonObject{{"Id", p.id},
                                   {"Cprnr", p.cpr},
                                   {"Fornavn", QString::fromUtf8(p.fornavn)},
                                   {"Efternavn", QString::fromUtf8(p.efternavn)},
                                   {"TelefonHjem", unicText(p.hjem)},
                                   {"TelefonArbejde", unicText(p.arbejde)},
                                   {"TelefonMobil", unicText(p.mobil)},
                                   {"Email", unicText(p.email)}}},
            {"Klassebetegnelse", unicText(p.klasse)},
            {"UnicKontaktoplysning", QJsonObject{{"TlfHjem", unicText(nyHjem)},
                                                 {"TlfArbejde", unicText(nyArbejde)},
                                                 {"TlfMobil", unicText(nyMobil)},
                                                 {"Email", unicText(nyEmail)}}}};
}

TilbagemeldingReply unicTextReply(int status, const QString &text)
{
    return {status, text.toUtf8(), false};
}

} // namespace

UnicKontaktStore::UnicKontaktStore(QString file, std::function<QDate()> today_)
    : path(std::move(file))
    , today(std::move(today_))
{}

QByteArray UnicKontaktStore::DemoChanges(const QDate &today)
{
    // The dates count back from the day of seeding and are then fixed in the file. Seeded on
    // 2025-03-10, recent is 2025-03-07 and the change 400 days back is dated 2024-02-04.
    const QDate recent = today.addDays(-3);
    const UnicDemoPerson emma{2001,          "1403134038", "Emma",  "Hansen", "7B",
                              "98 12 34 56", nullptr,      nullptr, nullptr};
    const UnicDemoPerson oliver{2002,          "0206174021", "Oliver", "Hansen", "3A",
                                "98 12 34 56", nullptr,      nullptr,  nullptr};
    const UnicDemoPerson maja{2008,    "1904204095", "Maja",  "Berg",           "0A",
                              nullptr, nullptr,      nullptr, "maja@example.dk"};
    const UnicDemoPerson freja{2003,    "2209134058", "Freja",       "O'Brien", "7A",
                               nullptr, nullptr,      "30 11 22 33", nullptr};
    const UnicDemoPerson ukendt{82999,   "0101134019", "Ukendt", "Elev", "7B",
                                nullptr, nullptr,      nullptr,  nullptr};
    const UnicDemoPerson clara{2010,    "1503134116", "Clara",       "Lund", "7B",
                               nullptr, nullptr,      "40 50 60 70", nullptr};
    const UnicDemoPerson soeby{3001,    "0505134012", "Anton", "Smed", "5A",
                               nullptr, nullptr,      nullptr, nullptr};
    // The elements differ on purpose in what they exercise: a phone field holding words, a change
    // with nothing but nulls, an email set to "", an old date and another school. Asked for 751001
    // from a week before the seeding day, hent returns the first five of the seven.
    const QJsonArray changes = {
        unicElement(751001, recent, emma, "98 55 66 77", nullptr, "ring efter kl 16", nullptr),
        unicElement(751001, recent, oliver, nullptr, nullptr, nullptr, nullptr),
        unicElement(751001, recent, maja, nullptr, "70 10 20 30", nullptr, ""),
        unicElement(751001, recent, freja, nullptr, nullptr, "31 11 22 33", nullptr),
        unicElement(751001, recent, ukendt, "98 00 11 22", nullptr, nullptr, nullptr),
        unicElement(751001, today.addDays(-400), clara, nullptr, nullptr, "41 51 61 71", nullptr),
        unicElement(290201, recent, soeby, "97 00 00 00", nullptr, nullptr, nullptr),
    };
    return QJsonDocument(changes).toJson();
}

TilbagemeldingReply UnicKontaktStore::hent(int skolekode, const QString &dato)
{
    // An invalid date stands for a wrong length as well as for an impossible day, so the one test
    // below refuses both before the file is touched.
    const QDate fra = dato.size() == 10 ? QDate::fromString(dato, u"yyyy-MM-dd") : QDate();
    if (!fra.isValid())
        return unicTextReply(400, QStringLiteral("Ugyldig dato"));
    // Covers the seeding too, so that two first calls at once do not both find the file missing
    // and write it.
    std::lock_guard lock(mutex);
    QFile in(path);
    if (!in.exists()) {
        // The folder must be there before QSaveFile opens its temporary file in it; in is opened
        // only after the commit.
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile seed(path);
        if (!seed.open(QIODevice::WriteOnly) || seed.write(DemoChanges(today())) < 0 ||
            !seed.commit())
            return unicTextReply(500, QStringLiteral("Kontaktoplysningerne kan ikke gemmes"));
    }
    if (!in.open(QIODevice::ReadOnly))
        return unicTextReply(500, QStringLiteral("Kontaktoplysningerne kan ikke læses"));
    const QJsonArray changes = QJsonDocument::fromJson(in.readAll()).array();
    QJsonArray answer;
    for (const QJsonValue &value : changes) {
        QJsonObject element = value.toObject();
        const QDate aendret = QDate::fromString(element["Aendret"].toString(), u"yyyy-MM-dd");
        // There is a lower bound only, and it is inclusive: with dato 2025-03-07 a change of that
        // very day is returned. An element without a Skolekode counts as school 0, and one without
        // a readable date is passed over.
        if (element["Skolekode"].toInt() != skolekode || !aendret.isValid() || aendret < fra)
            continue;
        // element is a copy, so these members leave the answer but stay in the file, where the
        // next call needs them.
        element.remove("Skolekode");
        element.remove("Aendret");
        answer.append(element);
    }
    // When no change matches, the body is an empty array with status 200, not an error.
    return {200, QJsonDocument(answer).toJson(QJsonDocument::Compact), true};
}

void InsertKarakterDatabaseTask(const QString &database, const QStringList &params,
                                const QString &skolekode, int skoleaar, int brugerid)
{
    db::Database shared;
    shared.setDatabaseName(database);
    shared.setParams(params);
    shared.connect();
    // Locals are destroyed in reverse order, so the query and the guard go before the transaction,
    // and the transaction before the connection they all rest on.
    db::Transaction write(shared);
    db::TransactionGuard guard(write);
    db::Query q(shared, write,
                QStringLiteral("INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, JSON_PARAMS, "
                               "STATUS) VALUES (:SKOLEKODE, 'KarakterDatabasen', :JSON_PARAMS, "
                               "'WaitingForActivation')"));
    q.setParam(QStringLiteral("SKOLEKODE"), skolekode);
    // QJsonObject sorts its keys, so year 2024 and user 17 are stored as
    // {"BrugerId":17,"SkoleAar":2024}. Both are JSON numbers, whereas skolekode is bound as text.
    q.setParam(
        QStringLiteral("JSON_PARAMS"),
        QString::fromUtf8(QJsonDocument(QJsonObject{{"SkoleAar", skoleaar}, {"BrugerId", brugerid}})
                              .toJson(QJsonDocument::Compact)));
    q.execQuery();
    q.close();
    // The row becomes lasting only here, so this has to stay the last step, after the statement
    // has run and the query is closed.
    guard.commit();
}

} // namespace local
