#pragma once

#include "core/dm/dm.h"
#include "core/net/authentication.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <memory>
#include <QString>

namespace local {
class TicketService;
}

namespace tests {

// A data module on a fresh school and shared database with the users of two customer units, the
// signed-in user set to one of them, and the local ticket service on the shared database.
//   1 ADMIN (unit 417, level 0)   2 leder (417, 1)   3 mette (417, 2)   4 ole (417, 2)
//   5 hans (417, 4)               9 anden (500, 2)
// Every user's password is passwordOf(id), set 10 days ago. Schools: ADMIN 101, 102, 103;
// mette 101, 102; hans 101; 102 is excluded for ole.
class UserAdminFixture
{
public:
    UserAdminFixture();
    ~UserAdminFixture();

    static QString passwordOf(int userId);
    // Makes the user the signed-in one (Bruger() and the kept sign-in object).
    void signInAs(int userId);
    // "ticket <user id>" or the failure's text, from the local ticket service.
    QString signInAtTicketService(const QString &name, const QString &password);
    // Runs one statement on the data module's shared attachment in a transaction of its own;
    // the database's refusal text, or empty when it went through.
    QString execShared(const QString &sql);
    QVariant sharedScalar(const QString &sql) { return shared.scalar(sql); }

    TempSettings temp;
    TempDir dir;
    ScriptedDialogs dialogs;
    TestDatabase school;
    TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    TAuthenticationZopLogin login;

private:
    void addUser(int id, int unit, const QString &name, int level);
    std::unique_ptr<local::TicketService> ticketService;
};

} // namespace tests
