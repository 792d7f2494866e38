/*
 * Drives the start-up through FormShow(): sign-in, the check after it, choice of school, opening
 * of the databases, and then menu items, timers and shut-down. Database changes come first, then
 * startServices(), because the server takes the databases over; the remembered school and the
 * queued answers must be in place before FormShow() uses them. A start that must fail is judged by
 * the false result and by terminated, while one that succeeds goes on to inspect the form, DM()
 * and Bruger(). A SharedAcquireCount of 0 shows that borrowed uses of the shared database were
 * given back.
 */
#include "app/tests/startup_fixture.h"
#include "core/json/json_value.h"
#include "exams/proevebevis_service.h"

#include "app/school_chooser.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm_common.h"
#include "core/log/log_posting.h"
#include "core/net/authentication_ticket.h"
#include "core/net/rest_factory.h"
#include "core/relay/vindrop_connect.h"
#include "core/user/bruger.h"
#include "economy/core/periodisering_window.h"
#include "grades/karakter.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/private_server.h"
#include "util/registry.h"

#include <functional>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>

namespace {

using tests::ScriptedLogin;
using tests::StartupTest;

// Counts error messages only, so hints and information shown along the way do not disturb the
// number.
int errorCount(const tests::ScriptedDialogs &dialogs)
{
    int n = 0;
    for (const auto &shown : dialogs.shown())
        n += shown.kind == shell::MessageKind::Error ? 1 : 0;
    return n;
}

TEST_F(StartupTest, ThreeWrongPasswordsShowThreeErrorsAFourthDialogAndEndTheRun)
{
    startServices();
    // Four wrong answers but three errors: the fourth dialog ends the run without an error of its
    // own. With an answer too few, that dialog would look like a cancelled login instead.
    for (int i = 0; i < 4; ++i)
        logins.push_back({"demo.leder", "Forkert2026xy"});
    auto form = makeForm();

    EXPECT_FALSE(form->FormShow());
    EXPECT_EQ(loginAsked, 4);
    EXPECT_EQ(errorCount(dialogs), 3);
    EXPECT_TRUE(terminated);
    EXPECT_FALSE(form->Started());
    EXPECT_FALSE(form->keepAliveTimer.isActive());
    EXPECT_FALSE(form->AutoLukZopTimer.isActive());
    EXPECT_FALSE(DM().pFIBDatabase.connected());
}

// A web user signs in, and the check after the sign-in ends the run without a word: not the
// inactive user's message. Its tickets hand out the web role, which holds no more than the way
// there: the start-up reaches the check with it all the same.
TEST_F(StartupTest, AWebUserOfLevelThreeIsRefusedWithoutAMessage)
{
    startServices();
    logins.push_back({"demo.web", demoPassword});
    auto form = makeForm();

    EXPECT_FALSE(form->FormShow());
    EXPECT_TRUE(terminated);
    EXPECT_EQ(dialogs.messageTexts(), QStringList());
    // The user's data is filled in even though the start is refused, which shows that the sign-in
    // itself went through and the refusal came after it.
    EXPECT_EQ(Bruger().Niveau, 3);
    EXPECT_EQ(Bruger().BrugerId, 4);
    EXPECT_FALSE(form->Started());
    EXPECT_FALSE(DM().pFIBDatabase.connected());
    EXPECT_FALSE(DM().dbZOPShared.connected());
    EXPECT_EQ(DM().SharedAcquireCount, 0);
    // Both tickets must name the user's own database login, made of ZOP_BRUGER_ and the user id 4,
    // and end with the web role. Checking only the start and the end leaves out whatever stands
    // between them.
    for (const TAuthenticationTicket *ticket :
         {&DM().AuthenticationTicketMain, &DM().AuthenticationTicketShared})
        EXPECT_TRUE(ticket->DatabaseParams.startsWith("user_name=ZOP_BRUGER_4;") &&
                    ticket->DatabaseParams.endsWith(";sql_role_name=ZOP_WEBBRUGER"))
            << ticket->DatabaseParams.toStdString();
}

TEST_F(StartupTest, AnAdministratorOfLevelZeroGetsOnlyTheUserAdministration)
{
    startServices();
    logins.push_back({"demo.administrator", demoPassword});
    auto form = makeForm();
    tests::ScriptedModals modals;
    // The text "not run" makes the test fail if the window never opens; only a committed update
    // empties it.
    QString operatorId, refusal = "not run";
    modals.expect("frmBrugerAdministration", [&](QDialog &d) {
        // The shared database came through the relay; its attachment acts for the administrator,
        // so a change within the administrator's rights goes through without further ado.
        TDM &dm = DM();
        // The block wraps the procedure in a row, which SUSPEND returns, so that SelectValue() can
        // read which operator the database sees. The answer is expected to be user 1, the one who
        // signed in.
        operatorId = TDBHelper::SelectValue("EXECUTE BLOCK RETURNS (ID INTEGER) AS "
                                            "DECLARE U INTEGER; DECLARE N INTEGER; BEGIN "
                                            "EXECUTE PROCEDURE SP_ZOP_AKTUEL_OPERATOR "
                                            "RETURNING_VALUES :ID, :U, :N; SUSPEND; END",
                                            dm.trZOPSharedRead)
                         .toString();
        dm.trZOPSharedWrite.startIfNeeded();
        try {
            TDBHelper::ExecuteSQL("UPDATE TBRUGER SET LOGIN_FORSOG = 0 WHERE ID = 3",
                                  dm.trZOPSharedWrite);
            dm.trZOPSharedWrite.commit();
            refusal.clear();
        } catch (const EDBException &e) {
            refusal = e.Message;
        }
        d.reject();
    });

    // For this level the start returns false although nothing failed: the run is over once the
    // window closes.
    EXPECT_FALSE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(modals.windowsShown(), 1);
    EXPECT_EQ(operatorId, "1");
    EXPECT_EQ(refusal, "");
    EXPECT_TRUE(terminated);
    EXPECT_FALSE(form->Started());
    EXPECT_EQ(DM().SharedAcquireCount, 0);
}

TEST_F(StartupTest, OneRememberedSchoolOpensDirectlyWithCaptionWorkDateAndTimers)
{
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    tests::ScriptedModals modals; // no window may open
    TDMCommon common;
    // 45 seconds lie above the floor of 30, so the timer below must run at exactly 45000
    // milliseconds.
    auto form = makeForm({"-local", "-keepalive", "45"});

    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(modals.windowsShown(), 0);
    // The test environment adds the transaction monitor after the school.
    EXPECT_TRUE(form->windowTitle().startsWith("Vindrop Zop - Skovbakkeskolen (751001) "))
        << form->windowTitle().toStdString();
    EXPECT_EQ(form->StatusbarText(1), "Zop Danmark");
    EXPECT_EQ(form->StatusbarText(3), "Version 3.28.5");
    EXPECT_TRUE(form->StatusbarText(2).startsWith("Arbejdsdato: "));
    EXPECT_TRUE(form->StatusbarText(2).endsWith(QString(7, ' ')));
    EXPECT_EQ(Bruger().Navn, "demo.leder");
    EXPECT_EQ(Bruger().Niveau, 1);
    EXPECT_EQ(Bruger().SkoleIds, QStringList{"1"});
    EXPECT_GT(Bruger().SkoleaarId, 0);
    EXPECT_TRUE(form->keepAliveTimer.isActive());
    EXPECT_EQ(form->keepAliveTimer.interval(), 45000);
    EXPECT_TRUE(form->AutoLukZopTimer.isActive());
    EXPECT_EQ(DM().SharedAcquireCount, 0);
    EXPECT_TRUE(QDir(Bruger().TempFolder).exists());
    ASSERT_NE(TKarakter::Instance(), nullptr);
    // Compares addresses: the grades must work on the school connection of this run, not on
    // another database object.
    EXPECT_EQ(&TKarakter::Instance()->Database(), &DM().pFIBDatabase);
    EXPECT_EQ(common.StatusBar.data(), form->statusBar());
    EXPECT_EQ(RESTParams().Password, demoPassword);
    // A public school: its own button panel and the exam menu.
    EXPECT_TRUE(form->findChild<QWidget *>("pMenuButtonsOffentlig")->isVisibleTo(form.get()));
    // isVisibleTo() asks whether the panel would show if the form did, so the answer does not
    // depend on the form being on screen.
    EXPECT_FALSE(form->findChild<QWidget *>("pMenuButtonsPrivat")->isVisibleTo(form.get()));
    EXPECT_TRUE(form->Item("lnkProver")->isVisible());
    EXPECT_FALSE(form->Item("bbEksportForvalt")->isVisible());
    EXPECT_EQ(form->Item("smSkole")->text(), "Skole");
    // Windows of later parts are in the menu but cannot be opened yet.
    EXPECT_FALSE(form->Item("bbDesignProevekarakterlister")->isEnabled());
    EXPECT_TRUE(form->Item("bbIndstillinger")->isEnabled());
    EXPECT_TRUE(form->Item("bbVaelgSkole")->isEnabled());

    // Log posts are sent in the background, so the file is read only after the wait for them.
    WaitForLogPosts(std::chrono::seconds(10));
    EXPECT_TRUE(
        logLines("/api/ZopLog/AccessLog").join('\n').contains("Bruger er logget ind i Zop"));
}

TEST_F(StartupTest, TheCertificateTemplatesComeFromTheApiHostOfTheLocalServices)
{
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    auto form = makeForm();
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    std::unique_ptr<TpzJSONlist> templates = TProeveBevisService().GetMetadata();
    ASSERT_NE(templates, nullptr);
    ASSERT_EQ(templates->GetCount(), 2);
    auto *first = dynamic_cast<TpzJSONobject *>(templates->GetChild(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QString::fromLatin1(first->StringByName(u"ControllerNavn")), "Proevebevis9");
}

TEST_F(StartupTest, SeveralSchoolsShowTheChooserAndTheChosenSchoolOpens)
{
    // The second school has to be in place before the services start: the school and its years in
    // the school database, the user's access to it in the shared one.
    school.exec(
        "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, FORVALTNING, "
        "EJERFORHOLD, HOVEDSKOLE, DELETED) VALUES (20, 751020, 'Engdalskolen', 1, 751, 0, "
        "1, 0, 0)");
    // Copies the school years of school 1, with new ids from the generator, so that school 20 has
    // years to open on.
    school.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, STARTDATO, SLUTDATO) SELECT "
                "NEXT VALUE FOR TSKOLEAR_ID_GEN, 20, SKOLEAR, STARTDATO, SLUTDATO FROM TSKOLEAR "
                "WHERE SKOLEID = 1");
    // Access goes by the school code, 751020, and not by the id 20. User 3 is the one who signs in
    // below.
    shared.exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (3, 751020)");
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.sekretaer", demoPassword});
    tests::ScriptedModals modals;
    QStringList offered;
    // The script runs inside FormShow(), while the chooser is open, so it has to end by closing
    // the window before the start can go on.
    modals.expect("frmVaelgSkole", [&](QDialog &dialog) {
        auto &chooser = static_cast<TfrmVaelgSkole &>(dialog);
        for (int row = 0; row < chooser.memOffentlig->rowCount(); ++row)
            offered << chooser.cxgSkoler->value(row, "SKOLENAVN").toString();
        // The remembered school does not skip the chooser when the user has several; it is only
        // the row preselected in it.
        EXPECT_EQ(chooser.CurrentValue("SKOLEID").toInt(), 1);
        EXPECT_TRUE(dynamic_cast<TBaseForm *>(&dialog));
        EXPECT_EQ(chooser.cxgSkoler->currentIndex().column(),
                  chooser.cxgSkoler->columnOfField("SKOLENAVN"));
        chooser.cxgSkoler->locateId(20);
        // Enter chooses wherever the focus is, even on "Annuller".
        QTest::keyClick(dialog.findChild<QPushButton *>("btnAnnuller"), Qt::Key_Return);
    });
    auto form = makeForm();

    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(offered, (QStringList{"Engdalskolen", "Skovbakkeskolen"}));
    EXPECT_TRUE(form->windowTitle().startsWith("Vindrop Zop - Engdalskolen (751020) "));
    EXPECT_EQ(Bruger().GetAktuelSkoleId(), 20);
}

TEST_F(StartupTest, CancellingTheChooserEndsTheRun)
{
    startServices();
    logins.push_back({"demo.leder", demoPassword}); // nothing remembered: the chooser opens
    tests::ScriptedModals modals;
    modals.expect("frmVaelgSkole",
                  [](QDialog &dialog) { tests::clickButton(dialog, "btnAnnuller"); });
    auto form = makeForm();

    EXPECT_FALSE(form->FormShow());
    EXPECT_TRUE(terminated);
    EXPECT_EQ(DM().SharedAcquireCount, 0);
}

TEST_F(StartupTest, AnExpiredPasswordIsChangedAndTheNewOneIsUsedAfterwards)
{
    // A password 200 days old counts as expired, where the 10 days of the default do not.
    setPassword(2, demoPassword, 200);
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    changes.push_back({"", "Efteraar2026Ny"});
    auto form = makeForm();

    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_TRUE(dialogs.messageTexts().contains("Adgangskode skiftet."));
    // The later REST calls must carry the new password, as the one typed at sign-in no longer
    // holds.
    EXPECT_EQ(RESTParams().Password, "Efteraar2026Ny");
}

// Replaces SP_POST_LOGIN in the shared database with a version that answers as the current case
// says, then signs in once for each case. The number in TPOSTLOGINCASE picks the case, so the
// procedure can stay the same while the services run.
TEST_F(StartupTest, AFailedPostLoginCheckEndsTheStartUpAfterItsMessage)
{
    // A row with a negative status is refused, with a message of its own for -5 and the code
    // quoted for -3. Status 0 with level 7 is reported as code -1, and EXIT without SUSPEND
    // returns no row at all, which gives the message that the check could not be made.
    const struct
    {
        const char *body; // of SP_POST_LOGIN
        QString message;
    } cases[] = {
        {"STATUS = -5; BRUGERNIVEAU = 1; NAVN = 'x'; SUSPEND;", "Brugeren blev ikke fundet."},
        {"STATUS = -3; BRUGERNIVEAU = 1; NAVN = 'x'; SUSPEND;",
         "Brugeren har ikke adgang til Zop (kode -3). Kontakt Vindrop, hvis problemet fortsætter."},
        {"STATUS = 0; BRUGERNIVEAU = 7; NAVN = 'x'; SUSPEND;",
         "Brugeren har ikke adgang til Zop (kode -1). Kontakt Vindrop, hvis problemet fortsætter."},
        {"STATUS = 0; EXIT;",
         "Brugeren kunne ikke kontrolleres efter login, og Zop bliver nu stoppet."},
    };
    shared.exec("RECREATE TABLE TPOSTLOGINCASE (N INTEGER)");
    shared.exec("INSERT INTO TPOSTLOGINCASE (N) VALUES (0)");
    // Chains the bodies into one procedure: N = 2 runs only the third, which sets the level to 7.
    QString body = "BEGIN N = (SELECT N FROM TPOSTLOGINCASE); ";
    for (int i = 0; i < 4; ++i)
        body += QString("IF (N = %1) THEN BEGIN %2 END ").arg(i).arg(cases[i].body);
    shared.exec("CREATE OR ALTER PROCEDURE SP_POST_LOGIN (UNITID INTEGER, BRUGERID INTEGER) "
                "RETURNS (STATUS INTEGER, ANTAL_DAGE_TILBAGE INTEGER, BRUGERNIVEAU INTEGER, "
                "OPTIONS_BITVECTOR INTEGER, NAVN VARCHAR(50)) AS DECLARE N INTEGER; " +
                body + "END");
    // A table of this test's own: the schema tool's grants do not know it.
    shared.exec("GRANT SELECT ON TPOSTLOGINCASE TO PROCEDURE SP_POST_LOGIN");
    startServices();
    // A connection of its own through the server, because the fixture's was closed when the
    // services started.
    db::Database control;
    control.setDatabaseName(tests::privateServerConnection(shared.path()));
    control.setParams({"user_name=SYSDBA", "password=" + tests::privateServerPassword()});
    control.connect();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].body);
        {
            // The commit makes the new number visible to the procedure, and the block ends the
            // query and the transaction before the sign-in.
            db::Transaction tr(control);
            db::Query q(control, tr, QString("UPDATE TPOSTLOGINCASE SET N = %1").arg(i));
            q.execQuery();
            tr.commit();
        }
        // Each round counts as a new run, so the user, the flag and the data module of the round
        // before are replaced.
        ResetBruger();
        terminated = false;
        dm = std::make_unique<TDM>();
        logins.push_back({"demo.leder", demoPassword});
        auto form = makeForm();
        EXPECT_FALSE(form->FormShow());
        EXPECT_TRUE(terminated);
        EXPECT_TRUE(dialogs.messageTexts().contains(cases[i].message))
            << dialogs.messageTexts().join('\n').toStdString();
        // The password was accepted, but a refused user must not stay behind as the current one.
        EXPECT_EQ(Bruger().BrugerId, -1);
        // Clears the messages so that the next round cannot pass on a text from this one.
        dialogs.verifyAndClear();
    }
}

TEST_F(StartupTest, TheWorkDateItemOpensTheWorkDateWindowAndTheStatusBarFollows)
{
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    auto form = makeForm();
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    // A day other than the one the program starts with is needed, or the status bar text would
    // have no reason to change.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const QString before = form->StatusbarText(2);

    tests::ScriptedModals modals;
    // Registered before the trigger, since trigger() does not return until the modal window has
    // closed.
    modals.expect("FArbejdsdato", [&](QDialog &d) {
        d.findChild<shell::DateEdit *>("deArbejdsDato")->setValue(yesterday);
        tests::clickButton(d, "btnOk");
    });
    form->Item("bbArbejdsdato")->trigger();

    EXPECT_EQ(modals.windowsShown(), 1);
    EXPECT_EQ(Bruger().Arbejdsdato, yesterday);
    // Worked out from the date instead of written down, as yesterday may lie in the school year
    // before today's.
    EXPECT_EQ(Bruger().Skoleaar, SchoolYearOf(yesterday));
    EXPECT_NE(form->StatusbarText(2), before);
}

TEST_F(StartupTest, TheSettingsItemOpensThePreferencesOnTheDemoSchool)
{
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    auto form = makeForm();
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();

    tests::ScriptedModals modals;
    modals.expect("FormPreferences", [&](QDialog &d) {
        EXPECT_EQ(d.findChild<QLineEdit *>("edSkolenavn")->text(), "Skovbakkeskolen");
        EXPECT_EQ(d.findChild<QLineEdit *>("edAdresse")->text(), "Skovbakkevej 12");
        // The demo school's report settings and transport criteria.
        EXPECT_TRUE(d.findChild<QCheckBox *>("cbDag2")->isChecked());
        EXPECT_TRUE(d.findChild<QCheckBox *>("cbSum8192")->isChecked());
        EXPECT_EQ(d.findChild<grid::GridView *>("cxgBefordring")->model()->rowCount(), 2);
        tests::clickButton(d, "btnAnnuller");
    });
    form->Item("bbIndstillinger")->trigger();
    EXPECT_EQ(modals.windowsShown(), 1);
    EXPECT_EQ(DM().SharedAcquireCount, 0);
}

TEST_F(StartupTest, ShutDownAfterAStartLeavesNoTemporaryFolderConnectionOrLogPost)
{
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    auto form = makeForm();
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    const QString temp = Bruger().TempFolder;
    // A leftover file makes sure that the shut-down clears the folder, as an empty one could be
    // removed without that. The unnamed QFile closes it again at the end of the statement.
    QFile(temp + "/udskrift.pdf").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(temp).exists());
    ASSERT_NE(TKarakter::Instance(), nullptr);

    form->close();
    EXPECT_TRUE(form->ShutDownDone());
    EXPECT_EQ(TKarakter::Instance(), nullptr);
    EXPECT_TRUE(terminated);
    EXPECT_FALSE(QDir(temp).exists());
    EXPECT_FALSE(DM().pFIBDatabase.connected());
    EXPECT_FALSE(DM().dbZOPShared.connected());
    EXPECT_EQ(DM().SchoolConnection, nullptr);
    EXPECT_EQ(DM().SharedConnection, nullptr);
    EXPECT_FALSE(form->keepAliveTimer.isActive());
    EXPECT_FALSE(form->timerBeskeder.isActive());
    EXPECT_FALSE(form->timTransactionMonitor.isActive());
    // The log posts of the run have ended: nothing of the run is left running.
    EXPECT_TRUE(WaitForLogPosts(std::chrono::milliseconds(0)));
}

TEST_F(StartupTest, KeepAliveTicksOnBothDatabasesAndIdleCloseEndsTheRunWithItsLogRecord)
{
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    auto form = makeForm({"-local", "-ShowKeepAlive"});
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();

    QSignalSpy keepAlive(&form->keepAliveTimer, &QTimer::timeout);
    // Restarting with 10 milliseconds saves waiting out the real interval; wait() gives up after
    // ten seconds.
    form->keepAliveTimer.start(10);
    ASSERT_TRUE(keepAlive.wait(10000));
    EXPECT_TRUE(form->StatusbarText(0).startsWith("Keep alive: "));
    EXPECT_TRUE(form->keepAliveTimer.isActive());
    EXPECT_EQ(DM().SharedAcquireCount, 0);

    // Work in another window counts as activity for the idle close.
    QSignalSpy activity(form->ActivityFilter(), &TActivityFilter::activity);
    // This dialog has no parent, so the filter must see events of windows the form does not own.
    // One signal is enough, whether it comes from the mouse or the key.
    QDialog other;
    other.show();
    QTest::mouseMove(&other, QPoint(5, 5));
    QTest::keyClick(&other, Qt::Key_A);
    EXPECT_GE(activity.count(), 1);

    form->keepAliveTimer.stop();
    QSignalSpy idle(&form->AutoLukZopTimer, &QTimer::timeout);
    // The timeout stands for a user who has been away; the form then shuts itself down with no
    // call from the test.
    form->AutoLukZopTimer.start(10);
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_TRUE(form->ShutDownDone());
    EXPECT_TRUE(terminated);
    WaitForLogPosts(std::chrono::seconds(10));
    EXPECT_TRUE(logLines("/api/ZopLog/ApplicationLog").join('\n').contains("Autoluk af ZopClient"));
}

TEST_F(StartupTest, ANonNumericKeepAliveShowsTheHintAndKeepsThreeMinutes)
{
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    // Announced before the start because the hint appears during FormShow(), and it must come as
    // information, not as an error.
    dialogs.expectMessage(KeepAliveHintText(), shell::MessageKind::Information);
    auto form = makeForm({"-local", "-keepalive", "abc"});
    ASSERT_TRUE(form->FormShow());
    EXPECT_EQ(form->keepAliveTimer.interval(), 180000);
}

} // namespace

// The start itself sends the alarm: no call to SendNoteAlarms() comes before the first count. The
// message goes from the school to itself through the shared database, while a flag on the note in
// the school database marks it as sent.
TEST_F(StartupTest, ANoteWhoseAlarmHasComeReachesTheSchoolsOwnMailboxOnce)
{
    // The alarm came yesterday, whatever day the test runs.
    school.exec("UPDATE TELEVNOTAT SET ALARM_DATO = CURRENT_DATE - 1 WHERE ID = 1001");
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 1);
    logins.push_back({"demo.leder", demoPassword});
    tests::ScriptedModals modals;
    TDMCommon common;
    auto form = makeForm();
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();

    // Returns each alarm as sender, receiver and text, such as "751001>751001:" followed by the
    // note. It borrows the shared database for the query and has to release it, or
    // SharedAcquireCount would stay above zero.
    const auto alarms = [] {
        db::Database &sharedDb = DM().AcquireSharedDb();
        db::Query q(sharedDb, DM().trZOPSharedRead,
                    "SELECT FRA_SKOLEKODE, TIL_SKOLEKODE, INDHOLD FROM VBESKED "
                    "WHERE EMNE = 'NOTAT ALARM'");
        q.execQuery();
        QStringList found;
        for (; !q.eof(); q.next())
            found << q.field(0).asString() + ">" + q.field(1).asString() + ":" +
                         q.field(2).asString();
        DM().ReleaseSharedDb();
        return found;
    };
    const QStringList sent = alarms();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), "751001>751001:\r\n\r\n0511204089 \tNoah Nielsen \t0.A , Sundhed,  "
                            "Notat:  Husk samtale om briller");
    db::Query flag(DM().pFIBDatabase, DM().pFIBTransactionRead,
                   "SELECT BESKED_AFSENDT FROM TELEVNOTAT WHERE ID = 1001");
    flag.execQuery();
    EXPECT_EQ(flag.field(0).asInteger(), 1);

    // A second round meets a note that is already marked, so the count has to stay at one.
    form->SendNoteAlarms();
    EXPECT_EQ(alarms().size(), 1);
}

TEST_F(StartupTest, TheBoardingSchoolsDemoUserReachesThePeriodisationRun)
{
    setPassword(7, QString::fromLatin1(demoPassword));
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 3102);
    logins.push_back({"demo.efterskole", demoPassword});
    tests::ScriptedModals modals;
    TDMCommon common;
    auto form = makeForm({"-local"});
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_TRUE(form->windowTitle().startsWith("Vindrop Zop - Egå Efterskole (751320) "))
        << form->windowTitle().toStdString();
    QStringList items;
    QAction *item = nullptr;
    // Gathers the entries with code 42 instead of stopping at the first, so a duplicate fails the
    // comparison; a disabled entry gets an added text and fails too. std::function is what lets
    // the lambda call itself.
    const std::function<void(const QMenu &)> collect = [&](const QMenu &menu) {
        for (QAction *a : menu.actions()) {
            if (a->menu()) {
                collect(*a->menu());
            } else if (a->property("uvoCode").toInt() == 42) {
                items << a->text() + (a->isEnabled() ? "" : " (slået fra)");
                item = a;
            }
        }
    };
    collect(*form->SubMenu("smOekonomi"));
    ASSERT_EQ(items, QStringList{"Periodiserings kørsel"});

    // The menu opens the run on the school's books; cancelling leaves nothing.
    TfrmPeriodiseringsKorsel::FixedToday = QDate(2026, 12, 18);
    item->trigger();
    // The fixed date is static and outlives the window, so it is cleared before the next assertion
    // could leave the test early.
    TfrmPeriodiseringsKorsel::FixedToday = QDate();
    TfrmPeriodiseringsKorsel *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfrmPeriodiseringsKorsel *>(top); p && p->isVisible())
            w = p;
    ASSERT_NE(w, nullptr) << dialogs.messageTexts().join('\n').toStdString();
    QTest::mouseClick(w->btnKoerPeriode, Qt::LeftButton);
    if (const QString folder = qEnvironmentVariable("ZOP_SCREENSHOTS"); !folder.isEmpty())
        w->grab().save(folder + "/periodisering_menu.png");
    EXPECT_EQ(w->Koersel().Grundlag.size(), 12u);
    QTest::mouseClick(w->btnAnnullerOgLuk, Qt::LeftButton);
}
