/*
 * Checks the store from a first run on a missing file to a second store that reads the same file.
 * One list of requests runs in order against a single store, so that fetching with handling 1 in
 * one step shows in the later ones, and the answers are compared by first names. A separate test
 * covers the masking of the password in request addresses.
 */
#include "localserver/tilbagemelding_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A body that is no JSON array gives an empty list.
QStringList namesOf(const local::TilbagemeldingReply &reply)
{
    QStringList names;
    for (const QJsonValue &r : QJsonDocument::fromJson(reply.body).array())
        names << r.toObject()["Fornavn"].toString();
    return names;
}

TEST(TilbagemeldingStore, RecordsOfThePeriodByStateAndMarkedOnceFetched)
{
    tests::TempDir dir;
    // A missing store is made with the demo records of today's school year.
    local::TilbagemeldingStore store(dir.file("rest/tilbagemeldinger.json"),
                                     [] { return QDate(2027, 3, 1); });
    // In these steps type 2 asks for records not yet marked and type 1 for marked ones; handling 1
    // marks what is returned. The steps depend on their order: after the fifth one Emma, Karl,
    // Clara and Freja move from type 2 to type 1, while Ida, outside its period, stays.
    const struct
    {
        int skolekode;
        QString fra, til, type, handling;
        int status;
        QStringList names;
    } steps[] = {
        {751900, "2026-08-01", "2027-07-31", "2", "0", 200, {"Emma", "Karl", "Clara", "Freja"}},
        {751900, "2010-07-01", "2010-07-31", "2", "0", 200, {"Ida"}},
        {751900, "2026-08-01", "2027-07-31", "1", "0", 200, {"William"}},
        {751002, "2026-08-01", "2027-07-31", "2", "0", 200, {}},
        // Marking takes the records of the answer only.
        {751900, "2027-01-04", "2027-01-04", "2", "1", 200, {"Emma", "Karl", "Clara", "Freja"}},
        {751900, "2026-08-01", "2027-07-31", "2", "1", 200, {}},
        {751900,
         "2000-01-01",
         "2030-12-31",
         "1",
         "1",
         200,
         {"Emma", "Karl", "Clara", "Freja", "William"}},
        {751900, "2000-01-01", "2030-12-31", "2", "0", 200, {"Ida"}},
        {751900, "2026-8-1", "2027-07-31", "2", "0", 400, {}},
        {751900, "2026-08-01", "", "2", "0", 400, {}},
        {751900, "2026-08-01", "2027-07-31", "3", "0", 400, {}},
        {751900, "2026-08-01", "2027-07-31", "2", "ja", 400, {}},
    };
    for (const auto &s : steps) {
        const local::TilbagemeldingReply reply =
            store.hent(s.skolekode, s.fra, s.til, s.type, s.handling);
        EXPECT_EQ(reply.status, s.status) << s.fra.toStdString() << " " << s.type.toStdString();
        if (reply.status == 200) {
            EXPECT_EQ(namesOf(reply), s.names) << s.fra.toStdString();
            EXPECT_FALSE(reply.body.contains("Behandlet"));
        }
    }
    // The marks are kept in the file, for the next run.
    local::TilbagemeldingStore again(store.file());
    EXPECT_EQ(namesOf(again.hent(751900, "2000-01-01", "2030-12-31", "2", "0")),
              QStringList{"Ida"});
}

TEST(TilbagemeldingStore, ThePasswordIsMaskedInTheRecords)
{
    // The mask has five stars whatever the length, even for an empty value. The name matches in
    // either case but only as a parameter's name, so kodeord inside the value of brugernavn is
    // left.
    const struct
    {
        QString target, masked;
    } cases[] = {
        {"/REST/1/Tilbagemelding/?brugernavn=x&kodeord=a%26b%23c&fradato=2026-08-01",
         "/REST/1/Tilbagemelding/?brugernavn=x&kodeord=*****&fradato=2026-08-01"},
        {"/x?kodeord=&handling=1", "/x?kodeord=*****&handling=1"},
        {"/x?Kodeord=hemmelig", "/x?Kodeord=*****"},
        {"/x?brugernavn=kodeord=y", "/x?brugernavn=kodeord=y"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(local::MaskKodeord(c.target), c.masked) << c.target.toStdString();
}

} // namespace
