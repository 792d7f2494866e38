/*
 * Tests the password and user rules at three levels: as plain functions, through TBrugerService,
 * and as SQL sent straight to the shared database, past the client's checks. The database's answer
 * depends on which user the attachment has been identified as, so each UsersTest case starts with
 * IdentifyOperator or signInAs, usually for user 3 at level 2. A smaller level number means more
 * rights, with 0 for the administrator. Refusals are compared by their text, and the tables are
 * read again afterwards to show that nothing was changed.
 */
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/log/log_repository.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "core/users/commands.h"
#include "core/users/handle_password.h"
#include "core/users/user_service.h"
#include "printing/code_letter.h"
#include "printing/engine/result_codes.h"
#include "tests/support/private_server.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/user_admin_fixture.h"

#include <gtest/gtest.h>
#include <QSet>

namespace {

TEST(HandlePassword, StrengthRule)
{
    // Each of the first four weak passwords breaks just one rule: 11 characters, no capital, no
    // small letter, no digit. Danish letters count as letters: in "ABCDEFGHIJ1æ" the æ is the only
    // small one, and in the last strong password Å and å are the only letters at all. Other signs
    // are allowed.
    const struct
    {
        QString password;
        bool strong;
    } cases[] = {
        {"Abcdefghij12", true},
        {"Abcdefghij1", false}, // 11 characters
        {"abcdefghij12", false},
        {"ABCDEFGHIJ12", false},
        {"Abcdefghijkl", false},
        {QString::fromUtf8("ØBCDEFGHIJø2"), true},
        {QString::fromUtf8("ABCDEFGHIJ1æ"), true},
        {QString::fromUtf8("Å-+!?#%&/()1å"), true},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(THandlePassword::CheckStrength(c.password, false), c.strong)
            << c.password.toStdString();
}

TEST(HandlePassword, AWeakPasswordShowsTheRuleWhenAsked)
{
    // Both calls below refuse the password, but only the one with true shows a message, so exactly
    // one is recorded.
    tests::ScriptedDialogs dialogs;
    EXPECT_FALSE(THandlePassword::CheckStrength("kort", true));
    EXPECT_FALSE(THandlePassword::CheckStrength("kort", false));
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(dialogs.messageTexts().first(),
              "Adgangskoden er ikke sikker nok. \rDen skal indeholde mindst 1 tal, \r1 stort "
              "bogstav, 1 lille bogstav og være  \rpå minimum 12 tegn." +
                  QString(24, u' '));
}

TEST(HandlePassword, SuggestionsComeFromTheAlphabetAndDoNotRepeat)
{
    const QString alphabet = THandlePassword::SuggestionAlphabet();
    EXPECT_EQ(alphabet.size(), 58);
    // Twelve characters from an alphabet of 58 give more than 10^21 passwords, so a single repeat
    // among 500 would point to a generator that starts over rather than to chance.
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString p = THandlePassword::SuggestPassword();
        ASSERT_EQ(p.size(), 12);
        for (const QChar c : p)
            ASSERT_TRUE(alphabet.contains(c)) << p.toStdString();
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 500);
}

TEST(UserRules, WhoMayDoWhat)
{
    // operator id, operator level, user id, user level
    EXPECT_TRUE(users::MayChangeUser(1, 0, 2, 1));
    EXPECT_TRUE(users::MayChangeUser(3, 2, 3, 2)); // oneself
    // A level 2 operator may change a user at level 4, but neither another at level 2 nor one at
    // level 1.
    EXPECT_TRUE(users::MayChangeUser(3, 2, 5, 4));
    EXPECT_FALSE(users::MayChangeUser(3, 2, 4, 2));
    EXPECT_FALSE(users::MayChangeUser(3, 2, 2, 1));
    // Rank alone is not enough: level 3 may not change even a user at level 4.
    EXPECT_FALSE(users::MayChangeUser(7, 3, 5, 4));
    // Equal levels are enough to open the properties, although they are not enough to change the
    // user.
    EXPECT_FALSE(users::MayOpenProperties(2, 1));
    EXPECT_TRUE(users::MayOpenProperties(2, 2));

    const QString higher = "Du kan ikke angive et brugerniveau der er højere eller lig dit eget.";
    // The first two numbers are the operator's and the user's present level. Operator 2 may choose
    // 3 but not 2 or 1. Level 0 cannot be changed even by an operator at level 0, and a teacher's
    // user is refused level 2 even by operator 1, who outranks it.
    const struct
    {
        int op, stored, chosen;
        bool teacher;
        QString expected;
    } levels[] = {
        {2, 4, 4, false, ""},
        {2, 4, 2, false, higher},
        {2, 4, 1, false, higher},
        {2, 4, 3, false, ""},
        {0, 0, 1, false, "Du kan ikke ændre brugerniveau for en Administrator"},
        {1, 3, 2, true, "Lærertilknyttede brugere kan kun være af typen Webbruger"},
    };
    for (const auto &c : levels)
        EXPECT_EQ(users::LevelChangeProblem(c.op, c.stored, c.chosen, c.teacher), c.expected)
            << c.op << " " << c.stored << " " << c.chosen;

    // The name is matched without regard to case, since "admin" is refused as well. Keeping the
    // same name is no renaming and passes.
    EXPECT_EQ(users::RenameProblem("admin", "chef"), "Du kan ikke omdøbe Administrator brugeren");
    EXPECT_EQ(users::RenameProblem("Admin", "Admin"), "");
    EXPECT_EQ(users::RenameProblem("mette", "mette2"), "");
    // Operator and user have the same id here, so it is the part of the rule about oneself that
    // refuses.
    EXPECT_EQ(users::DeactivateProblem(3, 3, 2),
              "Du kan ikke spærre adgang for dig selv eller en Administrator");
    EXPECT_EQ(users::DeleteProblem(2, 1), "Du har ikke rettigheder til at slette denne bruger!");

    // Taken once, so that both ends of the interval use the same instant. A password lasts 180
    // days: one of 10 days leaves 170, one of 200 days gives 0 and not -20, and without a date
    // there is no number at all.
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(users::DaysToPasswordChange(now.addDays(-10), now), 170);
    EXPECT_EQ(users::DaysToPasswordChange(now.addDays(-200), now), 0);
    EXPECT_EQ(users::DaysToPasswordChange(QDateTime(), now), std::nullopt);
}

// Gets its databases, users and helpers such as execShared and passwordOf from UserAdminFixture.
// The cases count on user 1 being the administrator, user 2 at level 1, users 3 and 4 at level 2,
// user 5 below them, and user 9 belonging to another licence.
class UsersTest : public ::testing::Test, public tests::UserAdminFixture
{
};

TEST_F(UsersTest, HistoryRefusesTheCurrentPasswordAndThoseOfTheLast365Days)
{
    // Both passwords were taken into use 500 days ago and differ only in when they ended, so it is
    // the end date that counts. The limit is inclusive: 365 days ago is still refused, 366 is
    // accepted.
    const QString old365 = "Gammel365kode", old366 = "Gammel366kode";
    // Written through the fixture's own connection, because the data module's client login has no
    // right to insert into this table.
    shared.exec(QStringLiteral("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO, SLUTDATO) "
                               "VALUES (3, '%1', CURRENT_TIMESTAMP - 500, CURRENT_TIMESTAMP - 365)")
                    .arg(SelfKeyedRc4(old365)));
    shared.exec(QStringLiteral("INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO, SLUTDATO) "
                               "VALUES (3, '%1', CURRENT_TIMESTAMP - 500, CURRENT_TIMESTAMP - 366)")
                    .arg(SelfKeyedRc4(old366)));
    db::Database &d = dm.dbZOPShared;
    // The administrator, who may give user 3 a new password.
    ASSERT_TRUE(TBrugerService::IdentifyOperator(d, 1, passwordOf(1)));
    // The password in use now counts as used, just like an old one.
    EXPECT_FALSE(THandlePassword::CheckPassword(passwordOf(3), 3, false, d));
    EXPECT_FALSE(THandlePassword::CheckPassword(old365, 3, false, d));
    EXPECT_TRUE(THandlePassword::CheckPassword(old366, 3, false, d));
    EXPECT_TRUE(THandlePassword::CheckPassword(old365, 4, false, d)); // another user's history
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());

    // The same check with true as its third argument refuses as before but also shows the reason.
    // The calls above passed false and stayed silent.
    EXPECT_FALSE(THandlePassword::CheckPassword(old365, 3, true, d));
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"Koden må ikke have været brugt inden for de seneste 12 måneder."});
}

TEST_F(UsersTest, TheSharedDatabaseRefusesWhatTheOperatorMayNotDoEvenWithoutTheClient)
{
    ASSERT_TRUE(TBrugerService::IdentifyOperator(dm.dbZOPShared, 3, passwordOf(3))); // level 2
    const QString notAllowed = "Du har ikke rettigheder til at ændre denne bruger.";
    const QString higher = "Du kan ikke angive et brugerniveau der er højere eller lig dit eget.";
    // An empty refusal means that the statement goes through. The first row leaves user 5 at level
    // 3, and the refused rows after it must not move that.
    const struct
    {
        QString sql;
        QString refusal;
    } cases[] = {
        {"UPDATE TBRUGER SET NIVEAU = 3 WHERE ID = 5", ""},
        {"UPDATE TBRUGER SET NIVEAU = 2 WHERE ID = 5", higher},
        {"UPDATE TBRUGER SET NIVEAU = 1 WHERE ID = 5", higher},
        {"UPDATE TBRUGER SET AKTIV = 0 WHERE ID = 2", notAllowed},  // level 1
        {"UPDATE TBRUGER SET NAVN = 'x' WHERE ID = 4", notAllowed}, // the same level
        {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(2, 'Ny2026kodeAB')", notAllowed},
        {"UPDATE TBRUGER SET NAVN = 'x' WHERE ID = 9", "Brugeren hører ikke til din licens."},
        {"UPDATE TBRUGER SET AKTIV = 0 WHERE ID = 3",
         "Du kan ikke spærre adgang for dig selv eller en Administrator"},
        {"INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (50, 417, 'ny', 2)", higher},
        {"INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (51, 500, 'ny', 3)",
         "Brugeren hører ikke til din licens."},
        {"UPDATE TBRUGER SET DELETED = 1 WHERE ID = 2",
         "Du har ikke rettigheder til at slette denne bruger!"},
        {"DELETE FROM TBRUGER WHERE ID = 5", "Brugere slettes kun ved at markere dem som slettet."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(execShared(c.sql), c.refusal) << c.sql.toStdString();
    // Reads back what the refused statements aimed at: user 5 is still at the level from the first
    // row, user 2 has its old password code, and neither 50 nor 51 was inserted.
    EXPECT_EQ(sharedScalar("SELECT NIVEAU FROM TBRUGER WHERE ID = 5").toInt(), 3);
    EXPECT_EQ(sharedScalar("SELECT HASHKODE FROM TBRUGERKONTO WHERE ID = 2").toString(),
              SelfKeyedRc4(passwordOf(2)));
    EXPECT_EQ(sharedScalar("SELECT COUNT(*) FROM TBRUGER WHERE ID >= 50").toInt(), 0);

    // Even the administrator cannot rename ADMIN.
    ASSERT_TRUE(TBrugerService::IdentifyOperator(dm.dbZOPShared, 1, passwordOf(1)));
    EXPECT_EQ(execShared("UPDATE TBRUGER SET NAVN = 'Chef' WHERE ID = 1"),
              "Du kan ikke omdøbe Administrator brugeren");
    // ADMIN to admin differs in case only and still counts as renaming.
    EXPECT_EQ(execShared("UPDATE TBRUGER SET NAVN = 'admin' WHERE ID = 1"),
              "Du kan ikke omdøbe Administrator brugeren");
    // The administrator may rename others, so the two refusals above concern the ADMIN user and
    // not the operator.
    EXPECT_EQ(execShared("UPDATE TBRUGER SET NAVN = 'mette2' WHERE ID = 3"), "");

    // A wrong password identifies no one.
    EXPECT_FALSE(TBrugerService::IdentifyOperator(dm.dbZOPShared, 1, "forkert"));
}

// The data module's attachment is the client login's; the statements go straight to the database,
// past every check of the client.
TEST_F(UsersTest, OnTheClientLoginALevelTwoUserCannotRaiseItselfNorWriteCodesHistoryOrTokens)
{
    ASSERT_TRUE(TBrugerService::IdentifyOperator(dm.dbZOPShared, 3, passwordOf(3))); // level 2
    const QString ownRights = "Du har ikke rettigheder til at ændre brugerens rettigheder.";
    // Builds Firebird's own text for a missing privilege, for example "no permission for INSERT
    // access to TABLE TZOP_OPERATOR". It tells a statement stopped by the login's rights from one
    // stopped by a rule of the database, which answers in Danish.
    const auto denied = [](const char *what, const char *object) {
        return QStringLiteral("no permission for %1 access to %2").arg(what, object);
    };
    // The rows try one route after another for user 3: raising its own level or rights, writing
    // the password code directly, choosing a weak or used password, touching the history, and
    // making a token for someone else. "Column unknown" means that the relation the client can
    // read has no such column. The few rows with an empty refusal show that permitted work still
    // passes, and the last one gives user 3 the new password that the check after the loop
    // expects.
    const struct
    {
        QString sql;
        QString refusal; // contained in the database's text; empty: goes through
    } cases[] = {
        {"UPDATE TBRUGER SET NIVEAU = 1 WHERE ID = 3",
         "Du kan ikke angive et brugerniveau der er højere eller lig dit eget."},
        {"UPDATE TBRUGER SET OPTIONS_BITVECTOR = -1 WHERE ID = 3", ownRights},
        {"UPDATE TBRUGER SET OPTIONS_BITVECTOR = 4 WHERE ID = 5",
         "Du kan kun give brugeren rettigheder, du selv har."},
        {"UPDATE TBRUGER SET OPTIONS_BITVECTOR = 0 WHERE ID = 5", ""},
        // The transaction's own context does not make user 2 one it has just created.
        {"EXECUTE BLOCK AS DECLARE R INTEGER; BEGIN "
         "R = RDB$SET_CONTEXT('USER_TRANSACTION', 'ZOP_NY_BRUGER_2', '1'); "
         "UPDATE TBRUGER SET NAVN = 'x' WHERE ID = 2; END",
         "Du har ikke rettigheder til at ændre denne bruger."},
        {"UPDATE TBRUGERKONTO SET HASHKODE = ZOP_KODE('Egen2026kodeXY') WHERE ID = 3",
         "access to TABLE TBRUGERKONTO"},
        {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(3, 'kort1A')", "Adgangskoden er ikke sikker nok."},
        {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(3, 'alleslillebogstaver2026')",
         "Adgangskoden er ikke sikker nok."},
        {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(3, '" + passwordOf(3) + "')",
         "Koden må ikke have været brugt inden for de seneste 12 måneder."},
        {"INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO) VALUES (3, 'x', "
         "CURRENT_TIMESTAMP)",
         denied("INSERT", "TABLE TPW_KODEHISTORIK")},
        {"DELETE FROM TPW_HISTORIK WHERE BRUGERID = 3", denied("DELETE", "TABLE TPW_HISTORIK")},
        {"SELECT COUNT(*) FROM TPW_KODEHISTORIK", denied("SELECT", "TABLE TPW_KODEHISTORIK")},
        {"SELECT COUNT(*) FROM TBRUGERKONTO", denied("SELECT", "TABLE TBRUGERKONTO")},
        {"SELECT HASHKODE FROM TBRUGER", "Column unknown"},
        {"SELECT HASH FROM TPW_HISTORIK", "Column unknown"},
        {"UPDATE TSKOLERETTIGHEDER SET OPTIONS_BITVECTOR = -1",
         denied("UPDATE", "TABLE TSKOLERETTIGHEDER")},
        {"DELETE FROM TEKSKLUDERBRUGERFRASKOLE WHERE BRUGERID = 4",
         denied("DELETE", "TABLE TEKSKLUDERBRUGERFRASKOLE")},
        {"INSERT INTO TZOP_OPERATOR (ATTACHMENT_ID, BRUGERID) VALUES (CURRENT_CONNECTION, 1)",
         denied("INSERT", "TABLE TZOP_OPERATOR")},
        {"INSERT INTO ZOPWEBACCESSTOKEN (LOGIN_GUID, USER_ID, LICENS_ID, CREATED, REDIRECT_SITE) "
         "VALUES ('A0000000-0000-0000-0000-000000000001', 1, 417, CURRENT_TIMESTAMP, 'x')",
         "Du kan kun oprette login-id til dig selv."},
        {"INSERT INTO ZOPWEBACCESSTOKEN (LOGIN_GUID, USER_ID, LICENS_ID, CREATED, REDIRECT_SITE) "
         "VALUES ('A0000000-0000-0000-0000-000000000002', 3, 417, '2099-01-01', 'x')",
         ""},
        {"SELECT COUNT(*) FROM ZOPWEBACCESSTOKEN", denied("SELECT", "TABLE ZOPWEBACCESSTOKEN")},
        {"ALTER TRIGGER TBRUGER_BIUD_GUARD INACTIVE", "no permission for ALTER access"},
        {"CREATE TABLE EGEN (A INTEGER)", "There is no privilege for this operation"},
        {"SELECT STATUS FROM SP_SKIFTADGANGSKODE(3, 'Ny2026kodeMette')", ""},
    };
    for (const auto &c : cases) {
        const QString result = execShared(c.sql);
        // Compared exactly, because every string contains the empty one and contains would accept
        // any refusal.
        if (c.refusal.isEmpty())
            EXPECT_EQ(result, "") << c.sql.toStdString();
        else
            EXPECT_TRUE(result.contains(c.refusal)) << c.sql.toStdString() << "\n"
                                                    << result.toStdString();
    }
    // Level 2 and rights 0 are what user 3 started with, so none of the attempts to raise them
    // left a trace. Only the code has changed, to that of the password from the last row.
    EXPECT_EQ(sharedScalar("SELECT NIVEAU || ':' || OPTIONS_BITVECTOR || ':' || HASHKODE "
                           "FROM TBRUGERKONTO WHERE ID = 3")
                  .toString(),
              "2:0:" + SelfKeyedRc4("Ny2026kodeMette"));
    EXPECT_EQ(sharedScalar("SELECT COUNT(*) FROM TPW_HISTORIK WHERE BRUGERID = 3").toInt(), 2);
    // The token carries the database's time, not the one the client wrote.
    EXPECT_EQ(sharedScalar("SELECT COUNT(*) FROM ZOPWEBACCESSTOKEN "
                           "WHERE USER_ID = 3 AND CREATED < CURRENT_TIMESTAMP + 1")
                  .toInt(),
              1);
}

// Every column of the database that holds a password's code, looked up in its catalogue, is out of
// the client login's reach; the client still proves and checks passwords through the routines.
TEST_F(UsersTest, OnTheClientLoginNoCodeOfAnyUserCanBeRead)
{
    ASSERT_TRUE(TBrugerService::IdentifyOperator(dm.dbZOPShared, 3, passwordOf(3)));
    // Filled inside the block below, so that the query and its transaction are gone before the
    // next statements run.
    QStringList codeColumns;
    {
        db::Transaction tr(dm.dbZOPShared, db::Transaction::readParams);
        // Firebird pads catalogue names with blanks, hence the TRIM. A system flag of null or 0
        // marks the database's own relations, views included. The search goes by column name, so a
        // new column for codes is covered only if it is called HASHKODE or HASH. The order is
        // fixed because the result is compared as a list.
        db::Query q(dm.dbZOPShared, tr,
                    "SELECT TRIM(F.RDB$RELATION_NAME) || '.' || TRIM(F.RDB$FIELD_NAME) "
                    "FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS R "
                    "ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
                    "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                    "AND F.RDB$FIELD_NAME IN ('HASHKODE', 'HASH') ORDER BY 1");
        for (q.execQuery(); !q.eof(); q.next())
            codeColumns << q.field(0).asString();
    }
    // Another table or view with such a column makes this comparison fail, so it cannot be added
    // without being noticed here.
    EXPECT_EQ(codeColumns, (QStringList{"TBRUGERKONTO.HASHKODE", "TPW_KODEHISTORIK.HASH"}));
    for (const QString &column : codeColumns) {
        const QString table = column.section('.', 0, 0), field = column.section('.', 1);
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(field, table);
        EXPECT_TRUE(execShared(sql).contains("no permission for SELECT access to TABLE " + table))
            << sql.toStdString();
    }
    // Only one's own password is checked, and only the history of users one may change.
    const QString ownOnly = "Du kan kun prøve din egen adgangskode.";
    // Each row gets user 3's password in place of %1. User 3 may test it against itself, while
    // users 2 and 77 give the same refusal. The history answers 1 for user 3, 0 for user 5 who
    // never used it, and refuses for user 4, who is at the operator's own level.
    const struct
    {
        const char *sql;
        QString expected; // the answer, or a text of the refusal
    } checks[] = {
        {"SELECT GYLDIG FROM SP_TJEKADGANGSKODE(3, '%1')", "1"},
        {"SELECT GYLDIG FROM SP_TJEKADGANGSKODE(2, '%1')", ownOnly},
        {"SELECT GYLDIG FROM SP_TJEKADGANGSKODE(77, '%1')", ownOnly},
        {"SELECT BRUGT FROM SP_TJEKPWHISTORIK(3, '%1')", "1"},
        {"SELECT BRUGT FROM SP_TJEKPWHISTORIK(5, '%1')", "0"},
        {"SELECT BRUGT FROM SP_TJEKPWHISTORIK(4, '%1')",
         "Du kan kun prøve adgangskoder for brugere, du må ændre."},
    };
    // A new transaction for each row, so that a refused statement does not affect the next.
    for (const auto &c : checks) {
        db::Transaction tr(dm.dbZOPShared, db::Transaction::writeParams);
        // Takes either the value or the text of the refusal, so both kinds of row are compared in
        // the same way.
        QString answer;
        try {
            db::Query q(dm.dbZOPShared, tr, QString::fromLatin1(c.sql).arg(passwordOf(3)));
            q.execQuery();
            answer = q.field(0).asString();
            // The query is closed before its transaction ends.
            q.close();
            tr.commit();
        } catch (const EDBException &e) {
            answer = e.Message;
            tr.rollback();
        }
        EXPECT_TRUE(answer.contains(c.expected)) << c.sql << ": " << answer.toStdString();
    }
    EXPECT_TRUE(TBrugerService::CheckCurrentPassword(3, passwordOf(3)));
    EXPECT_FALSE(TBrugerService::CheckCurrentPassword(3, passwordOf(2)));
    // A password far beyond the usual length is simply wrong, and gives false instead of an
    // exception.
    EXPECT_FALSE(TBrugerService::CheckCurrentPassword(3, QString(200, 'x')));
}

// Clients reach the shared database through the server, as the relay brings them, all with the
// client login; the schema scripts and the demo initialisation work as the owner.
TEST(UserGuard, AClientAttachmentThatNamesNoUserMayChangeNoUserSchoolOrPassword)
{
    // A database of its own instead of the fixture, since this case needs an attachment on which
    // nobody has been identified.
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.exec("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU) "
                "VALUES (1, 417, 'ADMIN', ZOP_KODE('Admin2026kodeX'), 0)");
    shared.exec("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU) "
                "VALUES (2, 417, 'ole', ZOP_KODE('Ole2026kodeABC'), 2)");
    shared.exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (1, 101)");
    shared.exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (2, 102)");
    // The server's own work is not checked.
    shared.exec("UPDATE TBRUGER SET LOGIN_FORSOG = 5 WHERE ID = 2");
    EXPECT_EQ(shared.scalar("SELECT LOGIN_FORSOG FROM TBRUGER WHERE ID = 2").toInt(), 5);
    // The direct attachment is given up before the client opens the same file through the server.
    // From here on everything is read through the client.
    shared.database().disconnect();

    db::Database client;
    client.setDatabaseName(tests::privateServerConnection(shared.path()));
    client.setParams(tests::privateServerLoginParams(local::clientLogin));
    client.connect();
    // What the attachment may set itself names no one.
    db::Transaction forge(client, db::Transaction::readParams);
    // A USER_SESSION variable belongs to the attachment and outlives this transaction, so it is in
    // force during all the statements below, and they are refused all the same.
    db::Query(client, forge,
              "SELECT RDB$SET_CONTEXT('USER_SESSION', 'ZOP_OPERATOR_ID', '1') FROM RDB$DATABASE")
        .execQuery();
    forge.commit();
    // Returns the text of the refusal, or an empty string when the statement was carried out and
    // committed. Each call has its own transaction, so one refusal does not stop the next
    // statement.
    const auto run = [&client](const QString &sql) -> QString {
        db::Transaction tr(client, db::Transaction::writeParams);
        db::TransactionGuard guard(tr);
        try {
            db::Query q(client, tr, sql);
            q.execQuery();
            q.close();
            guard.commit();
        } catch (const EDBException &e) {
            return e.Message;
        }
        return {};
    };
    const auto value = [&client](const QString &sql) {
        db::Transaction tr(client, db::Transaction::readParams);
        db::Query q(client, tr, sql);
        q.execQuery();
        return q.field(0).asString();
    };
    // The same five statements are run twice: first with nobody identified, when each must be
    // refused, and then as the administrator, when each must pass. The later success shows that
    // the refusals were not due to faulty SQL.
    const QString changes[] = {
        "UPDATE TBRUGER SET LOGIN_FORSOG = 0 WHERE ID = 2",
        "SELECT STATUS FROM SP_SKIFTADGANGSKODE(2, 'Ny2026kodeABC')",
        "INSERT INTO TBRUGER (ID, UNITID, NAVN, NIVEAU) VALUES (3, 417, 'ny', 2)",
        "EXECUTE PROCEDURE SP_BRUGERTILSKOLE_NEW_DI 2, '101', 0",
        "DELETE FROM TBRUGERTILSKOLE WHERE BRUGERID = 2",
    };
    for (const QString &sql : changes)
        EXPECT_EQ(run(sql), "Ændringen er afvist: forbindelsen har ikke oplyst, hvilken bruger den "
                            "handler for.")
            << sql.toStdString();
    // One text for the whole table: user 2 still has its 5 attempts, and user 3 was not inserted.
    EXPECT_EQ(value("SELECT LIST(R, ' ') FROM (SELECT ID || ':' || LOGIN_FORSOG "
                    "AS R FROM TBRUGER ORDER BY ID)"),
              "1:0 2:5");
    // Nor does it learn whether a password is right.
    EXPECT_EQ(run("SELECT GYLDIG FROM SP_TJEKADGANGSKODE(2, 'Ole2026kodeABC')"),
              "Ændringen er afvist: forbindelsen har ikke oplyst, hvilken bruger den handler for.");
    // User 2 still has only school 102, so it was neither given 101 nor deprived of what it had.
    EXPECT_EQ(value("SELECT LIST(R, ' ') FROM (SELECT BRUGERID || ':' || SKOLEKODE AS R "
                    "FROM TBRUGERTILSKOLE ORDER BY BRUGERID)"),
              "1:101 2:102");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TPW_HISTORIK"), "0");

    // Identified as the administrator, the same attachment may make each change.
    ASSERT_TRUE(TBrugerService::IdentifyOperator(client, 1, "Admin2026kodeX"));
    // The insert of user 3 succeeds only because the first round left no such row behind.
    for (const QString &sql : changes)
        EXPECT_EQ(run(sql), "") << sql.toStdString();
    client.disconnect();
}

TEST_F(UsersTest, TheSharedDatabaseChecksTheSchoolsOfAUser)
{
    // The codes are separated by commas. A last argument of 0 adds the schools and 1 takes them
    // away.
    const auto change = [this](int user, const QString &codes, int remove) {
        return execShared(QStringLiteral("EXECUTE PROCEDURE SP_BRUGERTILSKOLE_NEW_DI %1, '%2', %3")
                              .arg(user)
                              .arg(codes)
                              .arg(remove));
    };
    ASSERT_TRUE(TBrugerService::IdentifyOperator(dm.dbZOPShared, 3, passwordOf(3)));
    EXPECT_EQ(change(5, "102", 0), "");
    EXPECT_EQ(change(5, "101,102", 0), ""); // what the user has already is kept once
    // School 103 is not among user 3's own, and an operator can pass on only what it has itself.
    EXPECT_EQ(change(5, "103", 0), "Du kan kun give brugeren adgang til dine egne skoler.");
    EXPECT_EQ(change(4, "101", 0), "Du har ikke rettigheder til at ændre denne bruger.");
    EXPECT_EQ(change(1, "101", 1), "Du har ikke rettigheder til at ændre denne bruger.");
    EXPECT_EQ(execShared("DELETE FROM TBRUGERTILSKOLE WHERE BRUGERID = 1"),
              "Du har ikke rettigheder til at ændre denne bruger.");
    // School 102 was given twice and is listed once, and none of the refused calls left anything.
    EXPECT_EQ(TBrugerService::UserSchoolCodes(5), (QStringList{"101", "102"}));

    // Identifying again on the same attachment replaces the operator, so the calls below are
    // judged as the administrator's.
    ASSERT_TRUE(TBrugerService::IdentifyOperator(dm.dbZOPShared, 1, passwordOf(1)));
    // Even the administrator may not take schools from an administrator.
    EXPECT_EQ(change(1, "101", 1), "Du kan ikke fjerne skoler fra en Administrator");
    // The database refuses school 102 for user 4, and AvailableSchoolCodes below leaves out the
    // same school, so the list offered by the client agrees with the rule.
    EXPECT_EQ(change(4, "102", 0), "Skolen kan ikke tilknyttes denne bruger.");
    EXPECT_EQ(change(5, "101,102", 1), "");
    EXPECT_TRUE(TBrugerService::UserSchoolCodes(5).isEmpty());
    EXPECT_EQ(TBrugerService::AvailableSchoolCodes(4, {"101", "102", "103"}),
              (QStringList{"101", "103"}));
}

TEST_F(UsersTest, ACreatedUserSignsInWithItsPasswordAndGetsNoOtherCode)
{
    signInAs(3);
    // The id is fetched before the user exists, because the password check below already needs it.
    const int id = TBrugerService::NewUserId();
    QString password;
    // A suggestion that the check refuses is dropped and a new one drawn, so the password used
    // from here on is one that CheckPassword has accepted.
    do
        password = THandlePassword::SuggestPassword();
    while (!THandlePassword::CheckPassword(password, id, false, dm.dbZOPShared));
    TBrugerData user;
    user.Id = id;
    user.UnitId = 417;
    user.Navn = "nybruger";
    // A reading user: a web user (3) gets no ticket for the client.
    user.Niveau = 4;
    TBrugerService::CreateUser(user, password);

    // What is stored has to be the code of the very password that is printed in the letter below.
    EXPECT_EQ(
        sharedScalar(QStringLiteral("SELECT HASHKODE FROM TBRUGERKONTO WHERE ID = %1").arg(id))
            .toString(),
        SelfKeyedRc4(password));

    tests::RecordingEngines engines;
    tests::ScriptedPrintDialogs printDialogs;
    // The answer must be in place before Print, which asks for the destination while it runs.
    printDialogs.answerOptions(report::DestinationPrinter);
    TUdskriftKodebrev letter;
    letter.UserName = user.Navn;
    letter.Password = password;
    letter.Print();
    // Asserted, because first() below needs an entry.
    ASSERT_EQ(engines.last().labels().size(), 1);
    const report::RecordedEvent page = engines.last().labels().first();
    EXPECT_EQ(page.value("Brugernavn"), "nybruger");
    // Signs in with the name and password read from the printed page, not with the variables
    // above, so a letter with a wrong text would fail here.
    EXPECT_EQ(signInAtTicketService(page.value("Brugernavn"), page.value("Adgangskode")),
              QStringLiteral("ticket %1").arg(id));
    // The first password is in use as soon as the user exists, so it can no longer be chosen as a
    // new one.
    EXPECT_FALSE(THandlePassword::CheckHistory(password, id, false, dm.dbZOPShared));
}

TEST_F(UsersTest, AFailedCreationLeavesNoUser)
{
    signInAs(3);
    // The password tried first has 42 characters and contains a capital, a small letter and a
    // digit, so its length is the only thing that can stop it.
    TBrugerData user{TBrugerService::NewUserId(), 417, "nybruger", 3, true, 0};
    // Longer than the procedure takes: the code step fails after the insert.
    EXPECT_ANY_THROW(TBrugerService::CreateUser(user, QString(40, u'A') + "b1"));
    user.Niveau = 2; // the operator's own level: the insert itself is refused
    EXPECT_THROW(TBrugerService::CreateUser(user, "Abcdefghij12"), EDBException);
    // Zero after both attempts: the row inserted by the first one was undone together with the
    // failed code step.
    EXPECT_EQ(sharedScalar("SELECT COUNT(*) FROM TBRUGER WHERE NAVN = 'nybruger'").toInt(), 0);
}

TEST_F(UsersTest, ATeachersWebUserIsLinkedOnlyWhenItsCreationCommitted)
{
    signInAs(3);
    // The teacher is in the school database and the user in the shared one, and the two do not
    // share a transaction. The link may therefore be written only after the user has been
    // committed, or a teacher could point to a user that does not exist.
    school.exec("INSERT INTO TLARER (ID, INITIALER, WEBBRUGERID) VALUES (40, 'AB', NULL)");
    TBrugerData user{TBrugerService::NewUserId(), 417, "AB@101", 3, true, 0};
    EXPECT_ANY_THROW(
        TBrugerService::CreateUser(user, QString(40, u'A') + "b1", TLaererKobling{40, "AB"}));
    EXPECT_TRUE(school.scalar("SELECT WEBBRUGERID FROM TLARER WHERE ID = 40").isNull());

    // The same id and name can be used again because the failed attempt left nothing in the shared
    // database.
    TBrugerService::CreateUser(user, "Laerer2026kode", TLaererKobling{40, "AB"});
    EXPECT_EQ(school.scalar("SELECT WEBBRUGERID FROM TLARER WHERE ID = 40").toInt(), user.Id);
}

TEST_F(UsersTest, ChangingOnesOwnPasswordUpdatesTheKeptSignIn)
{
    signInAs(3);
    EXPECT_EQ(TBrugerService::ChangePassword(3, "Helt2026nyKode"), 0);
    // The password is kept both in the login and in the REST parameters. If either stayed behind,
    // later sign-ins from this session would use the old one.
    EXPECT_EQ(login.Password, "Helt2026nyKode");
    EXPECT_EQ(RESTParams().Password, "Helt2026nyKode");
    EXPECT_TRUE(TBrugerService::CheckCurrentPassword(3, "Helt2026nyKode"));
    // The ticket service accepts the new password as well, so the change reached the stored code
    // and not just the session's copies.
    EXPECT_EQ(signInAtTicketService("mette", "Helt2026nyKode"), "ticket 3");

    // Another user's password above one's own level: refused, and the sign-in stays.
    EXPECT_THROW(TBrugerService::ChangePassword(2, "Helt2026nyKode"), EDBException);
    EXPECT_EQ(login.Password, "Helt2026nyKode");
    EXPECT_EQ(shared.scalar("SELECT HASHKODE FROM TBRUGERKONTO WHERE ID = 2").toString().trimmed(),
              SelfKeyedRc4(passwordOf(2)));
    // Nor may one check another user's password.
    EXPECT_THROW(TBrugerService::CheckCurrentPassword(2, passwordOf(2)), EDBException);
    // User 77 gives status -1 and not an exception. The password dialog has a message of its own
    // for that status.
    EXPECT_EQ(TBrugerService::ChangePassword(77, "Helt2026nyKode"), -1);
}

TEST_F(UsersTest, TheDeleteCommandDeletesWhatItMayAndShowsTheErrorOtherwise)
{
    signInAs(3);
    TLogRepository log;
    // User 4 is at the operator's own level, so deleting is allowed where changing is not. The row
    // stays and is only marked with DELETED = 1.
    RunCommand(new TSletZopBrugerCommand(log, 3, 4), "Der er sket en fejl under sletning.");
    EXPECT_EQ(sharedScalar("SELECT DELETED FROM TBRUGER WHERE ID = 4").toInt(), 1);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());

    // The expected error is registered first, because RunCommand shows it before returning. User 2
    // outranks the operator and must stay unmarked.
    dialogs.expectError("Der er sket en fejl under sletning.");
    RunCommand(new TSletZopBrugerCommand(log, 3, 2), "Der er sket en fejl under sletning.");
    EXPECT_EQ(sharedScalar("SELECT DELETED FROM TBRUGER WHERE ID = 2").toInt(), 0);

    // Two commands with the same operator and user still get different trace ids, so their log
    // entries can be told apart. The id is written without the braces that QUuid adds by default.
    TSletZopBrugerCommand a(log, 3, 5), b(log, 3, 5);
    EXPECT_NE(a.GetTraceId(), b.GetTraceId());
    EXPECT_FALSE(a.GetTraceId().contains(u'{'));
}

} // namespace
