/*
 * Tests the team service in two settings. HoldServiceTest works on the school database with
 * transactions owned by the test, which shows what the service leaves uncommitted. PloviHoldTest
 * lets the service fetch teams from a local REST server, whose reply is a file the test writes
 * beforehand, and checks the table that is filled or the error that is raised.
 */
#include "classes/hold_service.h"
#include "core/db/database.h"
#include "core/memtable/memtable.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

class HoldServiceTest : public ::testing::Test
{
protected:
    // The service is given only the database, so its statements run in that database's default
    // transactions. Setting them here lets each test decide between commit and rollback.
    void SetUp() override
    {
        school.database().setDefaultTransaction(&read);
        school.database().setDefaultUpdateTransaction(&write);
    }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    // Has to be declared before the transactions and the service: members are constructed in this
    // order and destroyed in reverse, and the others use this database.
    tests::TestDatabase school{local::SchemaKind::School, true};
    db::Transaction read{school.database(), db::Transaction::readParams};
    db::Transaction write{school.database(), db::Transaction::writeParams};
    THoldService service{&school.database()};
};

TEST_F(HoldServiceTest, DeletingATeamTakesItsTeachersAndPupilsAndCommitsNothing)
{
    // A team without teachers or pupils, to show that deleting works when there is nothing to take
    // along.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (170, 102, "
                "'Tom', 0)");
    service.DeleteHold(170);
    service.DeleteHold(104); // Tysk 7: a teacher and two pupils
    write.commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLD WHERE ID IN (104, 170)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 104"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 104"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 103"),
              5); // 7.B keeps its pupils

    // The rollback brings the team back, which it could not do if DeleteHold had committed on its
    // own.
    service.DeleteHold(103);
    write.rollback();
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLD WHERE ID = 103"), 1);
}

TEST_F(HoldServiceTest, SchoolNameAndLevelOfATeam)
{
    // The argument is a team's id and the result its school. An unknown team raises an error that
    // names the id, whereas GetKlassetrin below answers 0.
    EXPECT_EQ(service.GetSkoleId(102), 1);
    EXPECT_EQ(service.GetSkoleId(1103), 13);
    try {
        service.GetSkoleId(999);
        FAIL() << "no error";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Hold ikke fundet (999)");
    }
    QString name;
    service.GetBetegnelse(103, name);
    EXPECT_EQ(name, "7.B");
    const struct
    {
        int id;
        int trin;
    } levels[] = {{103, 7}, {104, 0}, {0, 0}, {999, 0}};
    // Team 104 gives level 0 although its name, Tysk 7, contains a digit.
    for (const auto &c : levels)
        EXPECT_EQ(service.GetKlassetrin(c.id), c.trin) << c.id;
}

// The planning system's teams, from the local REST service's file for school 280.
class PloviHoldTest : public ::testing::Test
{
protected:
    // Replaces the reply for school 280. Truncate removes what a longer earlier reply would leave
    // behind, and the file is closed on return, before the service is asked.
    void answer(const QByteArray &body)
    {
        QDir().mkpath(rest.service().ploviFolder());
        QFile file(QDir(rest.service().ploviFolder()).filePath("280.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body);
    }
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::CprSmsServer rest;
    memtable::MemTable table;
};

TEST_F(PloviHoldTest, TeamsOfTheWorkDateFillTheTable)
{
    // The work date ends up in the request, as the path checked below shows.
    Bruger().Arbejdsdato = QDate(2026, 12, 1);
    // The second team carries a field the table does not define; it is ignored and does not fail
    // the load.
    answer(R"([{"Id":7,"Betegnelse":"3.a","Trin":3,"ErHold":0},)"
           R"({"Id":8,"Betegnelse":"Tysk","Trin":7,"ErHold":1,"Ekstra":"x"}])");
    THoldService service(&school.database());
    THoldService::DefinePloviHoldFields(table);
    service.LoadPloviHold(table);
    ASSERT_EQ(table.recordCount(), 2);
    // Read without moving first, so a load has to leave the table on its first record.
    EXPECT_EQ(table.fieldValue("Betegnelse").toString(), "3.a");
    table.last();
    EXPECT_EQ(table.fieldValue("Trin").toInt(), 7);
    EXPECT_EQ(table.fieldValue("ErHold").toInt(), 1);
    ASSERT_FALSE(rest.received().isEmpty());
    EXPECT_EQ(rest.received().last().path, "/REST/280/PloviHold/?arbejdsdato=2026-12-01");

    // An empty list is a valid reply: the old rows go and the table stays open. An empty body, by
    // contrast, is an error.
    answer("[]");
    service.LoadPloviHold(table);
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(PloviHoldTest, BadRepliesRaiseTheirReason)
{
    THoldService service(&school.database());
    THoldService::DefinePloviHoldFields(table);
    const struct
    {
        QByteArray body;
        // Only a part of the message is compared, so for the level "tre" it is enough that the
        // error names Trin.
        QString reason;
    } cases[] = {
        {"", "Svaret var tomt."},
        {"<html>fejl</html>", "Svaret er ikke gyldig JSON."},
        {R"([{"Id":7,"Betegnelse":"3.a","ErHold":0}])", "Field not found (Trin)"},
        {R"([{"Id":7,"Betegnelse":"3.a","Trin":"tre","ErHold":0}])", "Trin"},
        // A name past the 50 characters of Betegnelse is refused, not cut.
        {R"([{"Id":7,"Betegnelse":")" + QByteArray(117, 'x') + R"(","Trin":3,"ErHold":0}])",
         "Felt \"Betegnelse\" er for langt, må højest fylde 50 karakter."},
    };
    for (const auto &c : cases) {
        answer(c.body);
        try {
            service.LoadPloviHold(table);
            // Unlike FAIL, this does not leave the test, so the remaining replies are still tried.
            ADD_FAILURE() << "no error for " << c.body.toStdString();
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
    }
    // Nothing is expected to listen on this port; a failed connection must raise an error and not
    // pass for an empty list.
    RESTParams().ApiHost = "127.0.0.1:1";
    EXPECT_THROW(service.LoadPloviHold(table), std::exception);
}

} // namespace
