/*
 * Gives the message tests a database with three schools, a signed-in user and helpers that read
 * and write messages behind the client's back. SetUp inserts the schools before it signs in,
 * because signInAt looks the school up in TSKOLE. The user, the country and the log contexts are
 * process-wide state, which TearDown puts back or clears for the next test. A test that changes
 * the login with reattachShared must identify the user again before it can send.
 */
#pragma once

#include "core/db/query.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "core/users/user_service.h"
#include "tests/support/user_admin_fixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDateTime>

// The mailboxes of three schools of the user fixture's unit (101 Skovbakkeskolen, 102
// Vestergårdsskolen, 103 Skoleforvaltningen), with mette (user 3, schools 101 and 102) signed in
// at 101 and her shared attachment identified as her, as a running client's is.
class BeskedFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The ownership and administration values differ on purpose: 101 is public, 102 private
        // and 103 an administration, so each broadcast kind finds one of them.
        const char *const schools[] = {
            "INSERT INTO TKOMMUNE (ID, NAVN) VALUES (751, 'Aarhus')",
            "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, EJERFORHOLD, FORVALTNING, "
            "ZOPBRUGER) VALUES (1, 101, 'Skovbakkeskolen', 751, 2, 0, 1)",
            "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, EJERFORHOLD, FORVALTNING, "
            "ZOPBRUGER) VALUES (2, 102, 'Vestergårdsskolen', 751, 5, 0, 1)",
            "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, EJERFORHOLD, FORVALTNING, "
            "ZOPBRUGER) VALUES (3, 103, 'Skoleforvaltningen', 751, 2, 1, 1)"};
        for (const char *sql : schools)
            fx.school.exec(sql);
        // The setting outlives the test, so its old value is kept for TearDown. With country 0 the
        // support sender is 100001; a test that sets 1 gets 1001.
        savedCountry = CountrySettings().Country;
        CountrySettings().Country = 0;
        CreateLogContexts();
        signInAt(3, 101);
    }

    void TearDown() override
    {
        // Undoes what SetUp and signInAt left in the global objects, so that no later test finds a
        // school whose database is gone.
        FreeLogContexts();
        CountrySettings().Country = savedCountry;
        Bruger().Skole.reset();
        Bruger().AktuelSkoleId = 0;
    }

    // The user, at the school, with the shared attachment acting for that user.
    void signInAt(int userId, int skolekode)
    {
        // Three things have to agree afterwards: the signed-in user, the current school and the
        // identity of the shared attachment. The school has both an ID and a code: code 102 is
        // looked up as ID 2.
        fx.signInAs(userId);
        const int id =
            fx.school
                .scalar(QStringLiteral("SELECT ID FROM TSKOLE WHERE SKOLEKODE = %1").arg(skolekode))
                .toInt();
        Bruger().AktuelSkoleId = id;
        Bruger().Skole = std::make_unique<TSkole>(id);
        Bruger().Skole->Skolekode = skolekode;
        Bruger().Skole->Skolenavn =
            fx.school.scalar(QStringLiteral("SELECT SKOLENAVN FROM TSKOLE WHERE ID = %1").arg(id))
                .toString();
        // ASSERT_TRUE leaves just this helper when it fails. The test is marked as failed, but the
        // caller carries on.
        ASSERT_TRUE(TBrugerService::IdentifyOperator(fx.dm.dbZOPShared, userId,
                                                     tests::UserAdminFixture::passwordOf(userId)));
    }

    // The data module's shared attachment again, unidentified: the support login in the support
    // role when asked, else the client login.
    void reattachShared(bool supportRole)
    {
        db::Database &shared = fx.dm.dbZOPShared;
        // Connection parameters apply when connecting, so the old attachment is closed first. The
        // user identified on it is gone with it.
        shared.disconnect();
        QStringList params =
            tests::TestDatabase::paramsOf(supportRole ? local::supportLogin : local::clientLogin);
        if (supportRole)
            params << QStringLiteral("sql_role_name=ZOP_SUPPORT");
        shared.setParams(params);
        shared.connect();
    }

    // A message written straight into the table, as another client would have sent it.
    int addMessage(int fra, int til, const QString &emne, const QString &indhold,
                   const QDateTime &sendt, const QVariant &laest = {}, int modtagerSlettet = 0,
                   int afsenderSlettet = 0)
    {
        // Uses a transaction of its own and commits it, so that the windows and data sets under
        // test can see the row.
        db::Transaction tr(fx.shared.database());
        db::Query q(fx.shared.database(), tr,
                    "INSERT INTO TBESKED (FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, INDHOLD, SENDDATO, "
                    "LAESTDATO, MODTAGER_SLETTET, AFSENDER_SLETTET) VALUES (:FRA, :TIL, :EMNE, "
                    ":INDHOLD, :SENDT, :LAEST, :MS, :AS) RETURNING ID");
        q.setParam("FRA", fra);
        q.setParam("TIL", til);
        q.setParam("EMNE", emne);
        q.setParam("INDHOLD", indhold);
        q.setParam("SENDT", sendt);
        // The default, an invalid QVariant, is stored as NULL, which means the message is unread.
        q.setParam("LAEST", laest);
        q.setParam("MS", modtagerSlettet);
        q.setParam("AS", afsenderSlettet);
        q.execQuery();
        const int id = q.fieldByName("ID").asInteger();
        tr.commit();
        return id;
    }

    int messageCount(const QString &where = QStringLiteral("1 = 1"))
    {
        // The condition is pasted into the statement as it stands, so text values need their SQL
        // quotes. The default 1 = 1 counts the whole table.
        return fx.sharedScalar(QStringLiteral("SELECT COUNT(*) FROM TBESKED WHERE ") + where)
            .toInt();
    }
    QVariant messageValue(int id, const QString &column)
    {
        // The column may also be an expression, such as CHAR_LENGTH(EMNE).
        return fx.sharedScalar(
            QStringLiteral("SELECT %1 FROM TBESKED WHERE ID = %2").arg(column).arg(id));
    }

    tests::UserAdminFixture fx;
    int savedCountry = 0;
};
