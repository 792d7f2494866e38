#pragma once

// The program's start-up against the local services: a private Firebird server with copies of the
// demo databases, the relay's far end, the ticket service and the log service, and the client's
// settings pointing at them.

#include "app/login_dialog.h"
#include "app/main_form.h"
#include "core/dm/dm.h"
#include "localserver/cpr_sms_service.h"
#include "localserver/log_service.h"
#include "localserver/relay_far_end.h"
#include "localserver/ticket_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"
#include "tests/support/test_database.h"

#include <deque>
#include <gtest/gtest.h>

namespace tests {

// The login window with scripted input: each call takes the next answer.
class ScriptedLogin : public TfrmLogin
{
public:
    struct Answer
    {
        QString userName;
        QString password;
        bool login = true;
    };
    explicit ScriptedLogin(QWidget *owner, std::deque<Answer> *logins, std::deque<Answer> *changes,
                           int *asked)
        : TfrmLogin(owner)
        , logins(logins)
        , changes(changes)
        , asked(asked)
    {}

    bool AskLogin(QString &UserName, QString &Password) override;
    bool AskNewPassword(const QString &OldPassword, QString &NewPassword) override;

private:
    std::deque<Answer> *logins, *changes;
    int *asked;
};

class StartupTest : public ::testing::Test
{
protected:
    static constexpr const char *demoPassword = "Skovbakke2026ab";

    StartupTest();
    ~StartupTest() override;

    // Gives a demo user a password whose current history row is ageDays old.
    void setPassword(int userId, const QString &password, int ageDays = 10);
    // Starts the services; the databases belong to the server from here on.
    void startServices();
    // A main window that signs in with these answers.
    std::unique_ptr<TMainForm> makeForm(const QStringList &arguments = {"-local"});
    QStringList logLines(const QString &path) const;

    TempSettings settings;
    TempDir dir;
    TestDatabase school{local::SchemaKind::School, true};
    TestDatabase shared{local::SchemaKind::Shared, true};
    ScriptedDialogs dialogs;
    std::unique_ptr<TDM> dm;
    local::RelayFarEnd farEnd;
    std::unique_ptr<local::TicketService> tickets;
    std::unique_ptr<local::LogService> logs;
    // Its API calls are served on the log service too, as in the local run.
    std::unique_ptr<local::CprSmsService> rest;
    std::deque<ScriptedLogin::Answer> logins, changes;
    int loginAsked = 0;
    bool terminated = false;
};

} // namespace tests
