/*
 * Drives the pupil history tab, the window for a new history line and the KMD import wizard
 * through their handlers and widgets, then checks what was stored and logged. School, school year
 * and work date live in the global Bruger(), which the fixtures set before a test and partly put
 * back after it. Dialogs and modal windows are scripted: a test queues the expected answer first
 * and then makes the call that opens the window. Stored results are read straight from the tables,
 * so they do not depend on what a frame still holds in memory.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "pupils/history_frame.h"
#include "pupils/kmd_elevdata.h"
#include "pupils/kmd_import.h"
#include "pupils/memo_text.h"
#include "pupils/opret_elev_historik.h"
#include "pupils/period_dialogs.h"
#include "pupils/pupil_window.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/school_picker.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The history demo: Egeskolen (1600) with its school year 2026/27 (1601); Viktor (1600) has lines
// 1600 (2025, 6.A), 1601 (2026, special class, level 7 with a grade) and 1602 (2027, 8.S), Laura
// (1601) line 1603 in the special class, Oscar (1602) line 1604 in 'Andre' without a level.
void signInAtEgeskolen()
{
    // Bruger() is shared by the whole process, so what is set here stays until something sets it
    // again.
    TBruger &bruger = Bruger();
    bruger.AktuelSkoleId = 1600;
    bruger.Skole->Id = 1600;
    bruger.Skole->Skolenavn = QStringLiteral("Egeskolen");
    bruger.Skole->Hovedskole = false;
    bruger.Skole->Ejerforhold = 1;
    bruger.SkoleaarId = 1601;
    bruger.Skoleaar = 2026;
    bruger.Arbejdsdato = tests::workDate;
}

void signOutOfEgeskolen()
{
    // Puts back the work date and the two ids, while the fields under Skole keep their values. A
    // test that changes OekonomiAktiv, DbEjerId or Ejerforhold therefore resets it itself before
    // it ends.
    TBruger &bruger = Bruger();
    bruger.Arbejdsdato = QDate::currentDate();
    bruger.AktuelSkoleId = 0;
    bruger.SkoleaarId = 0;
}

// Gives the zero-based record number, or -1 when the pupil has no such line. A successful search
// also moves the dataset's current record to that line.
int rowOfLine(TfrHistorik &f, int id)
{
    return f.dsHistorik.locate("ID", id) ? f.dsHistorik.recNo() : -1;
}

// The ASSERT returns from this helper and not from the calling test, so after a missing line the
// test goes on with the selection it had.
void chooseLine(TfrHistorik &f, int id)
{
    const int row = rowOfLine(f, id);
    ASSERT_GE(row, 0) << id;
    f.cxgHistorik->setCurrentSourceRow(row);
}

// Calls the enter and close-up handlers around the choice, because setting the index in code
// neither gives the box focus nor closes a drop-down list. A class that is not offered gives -1,
// which also empties the selection, so callers that depend on the class check the returned index.
int chooseClass(TOpretElevHistorik &w, const QString &name)
{
    w.cbKlasseEnter();
    const int index = w.cbKlasse->findText(name);
    w.cbKlasse->setCurrentIndex(index);
    w.cbKlasseCloseUp();
    return index;
}

// Base for the history tests with the log service running. The base class is set up first and torn
// down last, so the service is there for as long as the test is signed in.
class HistoryTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        signInAtEgeskolen();
    }
    void TearDown() override
    {
        signOutOfEgeskolen();
        tests::LogServiceTest::TearDown();
    }

    // Picks the audit lines whose short_message equals the given text, in the order they were
    // received. A line that is not a JSON object parses to an empty object and is left out, since
    // its message is then empty.
    QList<QJsonObject> auditRecords(const QString &message) const
    {
        QList<QJsonObject> found;
        for (const QByteArray &line : received("/api/ZopLog/AuditLog")) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o["short_message"].toString() == message)
                found << o;
        }
        return found;
    }
    // Counts in the table itself and not in a frame's dataset, so a removal that merely changed
    // the display would be noticed.
    int lines(int elevId)
    {
        return school
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = %1").arg(elevId))
            .toInt();
    }
    // Returns the QVariant unconverted so that a test can tell a NULL level from level 0; toInt()
    // would give 0 for both.
    QVariant level(int lineId)
    {
        return school.scalar(
            QStringLiteral("SELECT ELEVKLASSETRIN FROM TELEVTILHOLD WHERE ID = %1").arg(lineId));
    }

    // Members are destroyed in reverse order, so the database declared first outlives dm, which is
    // attached to it in SetUp. Keep school above dm.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

// Expects the newest year first: 8.S (2027), the special class (2026), then 6.A (2025). With the
// work date in 2026/27, just the middle line has AKTUEL 1, so a later line that already exists is
// not taken for the current one.
TEST_F(HistoryTest, TheTabListsEveryYearWithTheCurrentLineMarked)
{
    TfrHistorik f;
    f.LoadPerson(1600);
    ASSERT_EQ(f.dsHistorik.recordCount(), 3);
    QStringList shown;
    for (int row = 0; row < 3; ++row)
        shown << f.dsHistorik.value(row, f.dsHistorik.fieldIndex("BESKRIVELSE")).toString() + ":" +
                     f.dsHistorik.value(row, f.dsHistorik.fieldIndex("AKTUEL")).toString();
    EXPECT_EQ(shown,
              QStringList({"Egeskolen, 8.S:0", "Egeskolen, Specialklassen:1", "Egeskolen, 6.A:0"}));
}

// Walks one window through a school year mismatch, a class with and without a level of its own,
// and a change of school. The steps build on each other, as each starts from the dates and the
// class left by the one before.
TEST_F(HistoryTest, TheEntryWindowChecksDatesAndFollowsSchoolAndClass)
{
    TOpretElevHistorik w(nullptr);
    w.ElevId = 1602;
    w.FormShow();
    w.SkoleVaelger->SetValgtSkoleId(1600);
    w.SkoleVaelgerExit();
    EXPECT_EQ(w.SkoleId, 1600);

    // The school year turns on 1 August. 31 July 2015 thus belongs to 2014 and 1 August 2015 to
    // 2015, so two neighbouring days are refused as one period, and the label shows the year of
    // the from-date.
    w.deFraDato->setValue(QDate(2015, 7, 31));
    w.deTilDato->setValue(QDate(2015, 8, 1));
    w.deFraDatoExit();
    EXPECT_EQ(w.lblSkoleaar->text(), "2014");
    // The expected error has to be queued before actOkExecute, because the dialog is answered
    // while that call runs.
    dialogs.expectError("Fra og til dato er ikke i samme skoleår!");
    w.actOkExecute();
    EXPECT_EQ(dialogs.shown().back().caption, "Der er fejl i inputdata!");
    EXPECT_FALSE(w.isVisible() && w.result() == QDialog::Accepted);

    // Both dates are now in school year 2026, so the classes offered are those the next steps
    // choose from.
    w.deFraDato->setValue(QDate(2026, 8, 1));
    w.deTilDato->setValue(QDate(2026, 12, 1));
    w.deFraDatoExit();
    ASSERT_GE(chooseClass(w, "Specialklassen"), 0);
    EXPECT_TRUE(w.cbPersonligtTrin->isEnabled());
    w.cbPersonligtTrin->setCurrentIndex(6); // "5"
    // A class whose type has no levels of the pupil's own disables and clears the level.
    ASSERT_GE(chooseClass(w, "7.A"), 0);
    EXPECT_FALSE(w.cbPersonligtTrin->isEnabled());
    EXPECT_EQ(w.cbPersonligtTrin->currentText(), "");
    // Another from-date in the same school year keeps the class; another school clears it.
    w.deFraDato->setValue(QDate(2026, 9, 1));
    w.deFraDatoExit();
    EXPECT_EQ(w.cbKlasse->currentText(), "7.A");
    // Going from school 1600 to school 1 empties the class, and without a class the OK action is
    // disabled.
    w.SkoleVaelger->SetValgtSkoleId(1);
    w.SkoleVaelgerExit();
    EXPECT_EQ(w.cbKlasse->currentIndex(), -1);
    EXPECT_FALSE(w.actOk->isEnabled());
    dialogs.verifyAndClear();
}

// Covers both outcomes of saving: a period that collides with an existing line is refused with an
// error code and stores nothing, while a free period is stored and the window ends as accepted.
TEST_F(HistoryTest, TheEntryWindowSavesTheLineWithItsLevelOrRefusesAnOverlap)
{
    {
        TOpretElevHistorik w(nullptr);
        w.ElevId = 1602; // Oscar is in 'Andre' from 1 August 2026
        w.FormShow();
        w.SkoleVaelger->SetValgtSkoleId(1600);
        w.SkoleVaelgerExit();
        // 1 October to 1 December 2026 lies inside Oscar's open line that began on 1 August 2026,
        // which is the overlap that gives code 3.
        w.deFraDato->setValue(QDate(2026, 10, 1));
        w.deTilDato->setValue(QDate(2026, 12, 1));
        w.deFraDatoExit();
        chooseClass(w, "Specialklassen");
        w.cbPersonligtTrinEnter(); // a class without a level proposes none
        w.cbPersonligtTrin->setCurrentIndex(7);
        dialogs.expectError("Historikfejl!\r\nKode: 3");
        // Goes through the action and not its handler: a disabled QAction ignores trigger(), so
        // the queued error also shows that the complete input had enabled OK.
        w.actOk->trigger();
        EXPECT_EQ(lines(1602), 1);
    }
    TOpretElevHistorik w(nullptr);
    w.ElevId = 1602;
    w.FormShow();
    w.SkoleVaelger->SetValgtSkoleId(1600);
    w.SkoleVaelgerExit();
    // A day in August 2025 comes before Oscar's line from 1 August 2026, so nothing overlaps this
    // time.
    w.deFraDato->setValue(QDate(2025, 8, 1));
    w.deTilDato->setValue(QDate(2025, 8, 1)); // a single day is a period
    w.deFraDatoExit();
    chooseClass(w, "6.A");
    w.actOkExecute();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // No level was chosen in the window. The stored 6 comes with the class 6.A, whose id is 1600
    // in the query.
    EXPECT_EQ(school
                  .scalar("SELECT ELEVKLASSETRIN FROM TELEVTILHOLD WHERE ELEVID = 1602 AND "
                          "HOLDID = 1600")
                  .toInt(),
              6);
    dialogs.verifyAndClear();
}

// Runs the removal inside the real pupil window, opened by ShowElever for Laura alone. The same
// action is triggered twice, first answered with No and then with Yes, so one log record at the
// end shows that a declined removal is not logged.
TEST_F(HistoryTest, RemovingALineAsksWithTheNameDeletesItAndLogsIt)
{
    const QStringList ids{"1601"};
    // The lambda is stored here and runs when the window named FPupils opens. That name is what
    // the static_cast relies on, as the cast itself checks nothing.
    modals.expect("FPupils", [&](QDialog &d) {
        auto &w = static_cast<TFPupils &>(d);
        // Calls the timer's handler directly instead of waiting for the timer, before the pupil
        // list is searched.
        w.TimerCategoriesTimer();
        ASSERT_TRUE(w.Pupils().locate("ID", 1601));
        w.pcMain->setCurrentIndex(pgHistorik);
        // The tab is loaded explicitly before its frame is read, so the record count below belongs
        // to Laura.
        w.LoadTab(pgHistorik);
        TfrHistorik &f = *w.frHistorik;
        ASSERT_EQ(f.dsHistorik.recordCount(), 1);
        dialogs.expectQuestion(
            "Er du sikker på at du vil slette historiklinjen for: \r\n\r\nLaura Holm",
            shell::Answer::No);
        f.actFjern->trigger();
        EXPECT_EQ(lines(1601), 1);
        dialogs.expectQuestion(
            "Er du sikker på at du vil slette historiklinjen for: \r\n\r\nLaura Holm",
            shell::Answer::Yes);
        f.actFjern->trigger();
        EXPECT_EQ(lines(1601), 0);
        // Closes the window so that ShowElever can return; the checks after it run once the window
        // is gone.
        d.reject();
    });
    // ids is passed by address and has to live until the call returns, which the local variable
    // does.
    ShowElever(nullptr, &ids);
    dialogs.verifyAndClear();
    const QList<QJsonObject> records = auditRecords("Slet af Historik");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["full_message"].toString(),
              "Slet af Historik (id: 1603) for person (id: 1601) fra hold (id: 1602)");
    EXPECT_EQ(records[0]["_zop_PersonId"].toVariant().toInt(), 1601);
    EXPECT_EQ(records[0]["_zop_HistorikId"].toVariant().toInt(), 1603);
    EXPECT_EQ(records[0]["_zop_HoldId"].toVariant().toInt(), 1602);
    EXPECT_EQ(records[0]["_zop_Fra_Dato"].toString(), "01-08-2026");
    // Laura's line has no end date, and the record then lacks the field altogether instead of
    // carrying an empty value.
    EXPECT_FALSE(records[0].contains("_zop_Til_Dato"));
}

// Two pupils each lose their single line and each have one running subscription. The end date of
// the removed line decides what happens: Oscar's ended on 31 July 2026 and leaves subscription
// 1690 open, Laura's is still open and gets 1691 ended.
TEST_F(HistoryTest, AtASchoolWithItsOwnDatabaseOnlyALineNotEndedTouchesTheSubscriptions)
{
    // The setting in the database and the owner id on the school are both put in place before the
    // frames are created.
    school.exec("UPDATE OR INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) VALUES "
                "('DB_IS_PDB', '1') MATCHING (KEYNAME)");
    Bruger().Skole->DbEjerId = 751600;
    // Oscar only has a line that ended last school year; Laura is in her class now.
    school.exec("DELETE FROM TELEVTILHOLD WHERE ID = 1604");
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES "
                "(1693, 1602, 1600, '2025-08-01', '2026-07-31')");
    // These subscriptions are tied to a pupil by CPR number and not by pupil id, so the numbers
    // have to match those of Oscar and Laura in the demo data.
    school.exec("INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES (1690, '2306134003', "
                "'2025-08-01')");
    school.exec("INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES (1691, '1502144002', "
                "'2026-08-01')");
    // A subscription counts as ended as soon as TIL_DATO has a value, whichever date it is.
    const auto ended = [&](int id) {
        return !school
                    .scalar(QStringLiteral("SELECT TIL_DATO FROM TTPR_ABONNEMENT WHERE ID = %1")
                                .arg(id))
                    .isNull();
    };
    // A new frame for each pupil keeps the selection and data of the first from reaching the
    // second.
    for (const auto &[pupil, line] : {std::pair{1602, 1693}, std::pair{1601, 1603}}) {
        TfrHistorik f;
        f.LoadPerson(pupil);
        chooseLine(f, line);
        dialogs.expectQuestion({}, shell::Answer::Yes);
        f.actFjern->trigger();
        EXPECT_EQ(lines(pupil), 0);
    }
    EXPECT_FALSE(ended(1690));
    EXPECT_TRUE(ended(1691));
    // Signing out does not touch DbEjerId, so it is cleared here for the tests that follow in the
    // same process.
    Bruger().Skole->DbEjerId = 0;
}

// With OekonomiAktiv set, a removal asks a second question. Laura has a payer and Viktor a
// subscription, so each of the two questions is met alone. Of the four attempts two are stopped,
// and those leave both the line and the log untouched.
TEST_F(HistoryTest, WithTheEconomyLinkPayersGoWithTheLineAndSubscriptionsKeepIt)
{
    Bruger().Skole->OekonomiAktiv = true;
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                "(1001, 1601, 1, 0.5)");
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, STARTDATO, DELETED) VALUES "
                "(1690, 1600, '2026-08-01', 0)");
    const QString betalere = "Der findes betalere på denne elev. \nBetalere skal fjernes før "
                             "historikken kan slettes.\nSkal betalere fjernes?";
    const QString abonnementer = "Der findes aktive abonnementer på denne elev.\nAbonnementet "
                                 "skal slettes før historikken skal slettes.\nSkal "
                                 "abonnementerne afsluttes?";
    // Makes one complete attempt with a frame of its own. The two answers are queued in the order
    // they are asked: first whether to remove the line, then the question about payers or
    // subscriptions.
    const auto remove = [&](int pupil, int line, const QString &question, shell::Answer answer) {
        TfrHistorik f;
        f.LoadPerson(pupil);
        chooseLine(f, line);
        dialogs.expectQuestion({}, shell::Answer::Yes);
        dialogs.expectQuestion(question, answer);
        f.actFjern->trigger();
    };
    // No to the second question cancels the whole removal, although the first was answered with
    // Yes.
    remove(1601, 1603, betalere, shell::Answer::No);
    EXPECT_EQ(lines(1601), 1);
    remove(1601, 1603, betalere, shell::Answer::Yes);
    EXPECT_EQ(lines(1601), 0);
    EXPECT_EQ(school.scalar("SELECT ER_BETALER FROM TBETALER WHERE ELEV_ID = 1601").toInt(), 0);
    // Running subscriptions: the end-date window decides; Annuller keeps the line and the
    // subscription, OK ends the subscription today and removes the line.
    modals.expect("frmStopAbonnementerForm",
                  [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    remove(1600, 1601, abonnementer, shell::Answer::Yes);
    EXPECT_EQ(lines(1600), 3);
    EXPECT_TRUE(school.scalar("SELECT SLUTDATO FROM TABONNEMENT WHERE ID = 1690").isNull());
    modals.expect("frmStopAbonnementerForm", [](QDialog &d) { tests::clickButton(d, "btnOK"); });
    remove(1600, 1601, abonnementer, shell::Answer::Yes);
    EXPECT_EQ(lines(1600), 2);
    // The end date is the computer's current date and not the Arbejdsdato set at sign-in, so it is
    // compared with currentDate().
    EXPECT_EQ(school.scalar("SELECT SLUTDATO FROM TABONNEMENT WHERE ID = 1690").toDate(),
              QDate::currentDate());
    // Reset before the ASSERT further down, which would leave the test early and let the setting
    // reach later tests.
    Bruger().Skole->OekonomiAktiv = false;
    dialogs.verifyAndClear();
    QList<QJsonObject> records = auditRecords("Slet af Historik");
    ASSERT_EQ(records.size(), 2);
    // Sorts by person id from high to low so that the order of arrival does not matter: records[0]
    // is Laura (1601) and records[1] is Viktor (1600).
    std::sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a["_zop_PersonId"].toVariant().toInt() > b["_zop_PersonId"].toVariant().toInt();
    });
    // The record states both what was found and what was carried out. For Laura payers were found
    // and handled and there was no subscription; for Viktor it is the subscription that was found
    // and ended.
    EXPECT_EQ(records[0]["_zop_DerErBetalerePaaElev"].toVariant().toString(), "1");
    EXPECT_EQ(records[0]["_zop_BetalerePaaElev_has_executed"].toVariant().toString(), "1");
    EXPECT_EQ(records[0]["_zop_DerFindesAktivtAbonnementForPerson"].toVariant().toString(), "0");
    EXPECT_EQ(records[1]["_zop_DerFindesAktivtAbonnementForPerson"].toVariant().toString(), "1");
    EXPECT_EQ(records[1]["_zop_AktivtAbonnementForPerson_has_executed"].toVariant().toString(),
              "1");
}

// Gives Oscar three lines in a row: 1690 to 31 December 2025, 1691 from 1 January to 31 July 2026,
// and 1604 from 1 August 2026. Moving the start of 1691 back collides with 1690, while moving it
// forward just leaves a gap.
TEST_F(HistoryTest, AnEditThatWouldOverlapShowsTheHistoryErrorAndLogsNothing)
{
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES "
                "(1690, 1602, 1600, '2025-08-01', '2025-12-31')");
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES "
                "(1691, 1602, 1600, '2026-01-01', '2026-07-31')");
    TfrHistorik f;
    f.LoadPerson(1602);
    // Edits one from-date through the dialog. The script is queued for each call, since every edit
    // opens the dialog anew, and the end date is left as it was.
    const auto edit = [&](int id, const QDate &fra) {
        chooseLine(f, id);
        modals.expect("FRedigerHistorik", [fra](QDialog &d) {
            auto &dialog = static_cast<TFRedigerHistorik &>(d);
            dialog.deFraDato->setValue(fra);
            dialog.btnOKClick();
        });
        f.actRediger->trigger();
    };
    dialogs.expectError(
        "Operationen kunne ikke gennemføres da det ville medføre en fejl i elevens historik.");
    edit(1691, QDate(2025, 12, 1));
    EXPECT_EQ(school.scalar("SELECT FRA_DATO FROM TELEVTILHOLD WHERE ID = 1691").toDate(),
              QDate(2026, 1, 1));
    // Starting on 1 February leaves January 2026 without a line. A gap is accepted, and this is
    // the edit behind the single log record below.
    edit(1691, QDate(2026, 2, 1));
    EXPECT_EQ(school.scalar("SELECT FRA_DATO FROM TELEVTILHOLD WHERE ID = 1691").toDate(),
              QDate(2026, 2, 1));
    dialogs.verifyAndClear();
    const QList<QJsonObject> records = auditRecords("Redigering af Historik");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["_zop_Old_Fra_Dato"].toString(), "01-01-2026");
    EXPECT_EQ(records[0]["_zop_New_Fra_Dato"].toString(), "01-02-2026");
    EXPECT_EQ(records[0]["_zop_New_Til_Dato"].toString(), "31-07-2026");
}

// Follows a personal level through its possible answers: the menu is disabled for 6.A, grades
// block Viktor's change, the class type blocks Oscar's, and Laura's goes through. In the refused
// cases the stored level is read again to show that it was left alone.
TEST_F(HistoryTest, APersonalLevelOnlyWhereTheClassTypeHasOneAndNoGradesAtIt)
{
    TfrHistorik viktor;
    viktor.LoadPerson(1600);
    chooseLine(viktor, 1600); // 6.A, a year-divided normal class
    // The popup handler works out which entries are enabled for the selected line, so it has to
    // run again after each new choice before the menu is read.
    viktor.pmHistorikPopup();
    EXPECT_FALSE(viktor.miPersonligtKlassetrin->isEnabled());
    EXPECT_FALSE(viktor.miStamklasse->isEnabled()); // the school uses the program
    chooseLine(viktor, 1601);
    viktor.pmHistorikPopup();
    ASSERT_TRUE(viktor.miPersonligtKlassetrin->isEnabled());
    EXPECT_EQ(viktor.miPersonligtKlassetrin->actions().size(), 11);

    const QString ask =
        "Du er ved at ændre klassetrinnet for den valgte historik, ønsker du at fortsætte?";
    // The question comes before the check, so even a change that will be refused is first
    // confirmed with Yes.
    dialogs.expectQuestion(ask, shell::Answer::Yes);
    dialogs.expectError("Du forsøger at skifte personligt trin på eleven. Eleven har fået "
                        "karakter på det nuværende trin. Disse karakterer skal slettes, før det "
                        "personlige trin kan ændres.");
    viktor.miPersonligtKlassetrin->actions().at(5)->trigger();
    EXPECT_EQ(level(1601).toInt(), 7);

    TfrHistorik oscar;
    oscar.LoadPerson(1602);
    chooseLine(oscar, 1604);
    dialogs.expectQuestion(ask, shell::Answer::Yes);
    dialogs.expectError("Du kan give elever individuelle trin i special-, modtage- og "
                        "ikke-årgangsdelte normalklasser. Førskole- og 'Andre' klasser kan ikke "
                        "have et personlige klassetrin.");
    // Calls the handler without opening the menu, which puts the refusal for 'Andre' itself to the
    // test and not merely a disabled entry.
    oscar.PersonligtKlassetrinClick(2);
    EXPECT_TRUE(level(1604).isNull());

    TfrHistorik laura;
    laura.LoadPerson(1601);
    chooseLine(laura, 1603);
    dialogs.expectQuestion(ask, shell::Answer::Yes);
    laura.PersonligtKlassetrinClick(6);
    EXPECT_EQ(level(1603).toInt(), 6);
    dialogs.verifyAndClear();
}

// Changes the class of an existing line. HOLDID of row 1603 becomes 1601 while Laura still has one
// line, so the row is updated and not replaced by a second one.
TEST_F(HistoryTest, MovingALineToAnotherBaseClassKeepsItsPeriod)
{
    // Viktor's menu in the test above is disabled at a school that uses the program. Setting
    // ZOPBRUGER to 0 before the frame loads is what opens it here.
    school.exec("UPDATE TSKOLE SET ZOPBRUGER = 0 WHERE ID = 1600");
    TfrHistorik laura;
    laura.LoadPerson(1601);
    chooseLine(laura, 1603);
    laura.pmHistorikPopup();
    ASSERT_TRUE(laura.miStamklasse->isEnabled());
    QStringList captions;
    for (QAction *a : laura.miStamklasse->actions())
        captions << a->text();
    // The last entry opens the editing of classes and is not a class itself, so it follows the
    // class names.
    EXPECT_EQ(captions, QStringList({"Andre", "Specialklassen", "7.A", "Rediger klasser"}));
    laura.StamklasseClick(1601);
    EXPECT_EQ(school.scalar("SELECT HOLDID FROM TELEVTILHOLD WHERE ID = 1603").toInt(), 1601);
    EXPECT_EQ(lines(1601), 1);
}

// Three conditions must hold together: the school setting is "1", Country is 0 and Ejerforhold is
// 1. Starting from the offered state, the test breaks one at a time and puts it back before the
// next.
TEST_F(HistoryTest, TheKmdImportIsOfferedOnlyWhereSwitchedOnInDenmarkAtAPublicSchool)
{
    TfrHistorik f;
    f.LoadPerson(1600);
    // Runs the popup handler on each call, because the visibility is worked out there and not when
    // a setting changes. isVisible() on an action is its own property and does not need the menu
    // on screen.
    const auto offered = [&] {
        f.pmHistorikPopup();
        return f.miImportKMD->isVisible();
    };
    EXPECT_FALSE(offered());
    dm.SetSchoolSetting("VIS_KMD_IMPORT_ELEVDATA", "1");
    EXPECT_TRUE(offered());
    CountrySettings().Country = 1;
    EXPECT_FALSE(offered());
    CountrySettings().Country = 0;
    Bruger().Skole->Ejerforhold = 5;
    EXPECT_FALSE(offered());
    // Ejerforhold and Country are global and not restored by TearDown, so the test leaves them as
    // it found them.
    Bruger().Skole->Ejerforhold = 1;
}

// The wizard against the local REST service and its KMD fixtures.
class KmdImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        signInAtEgeskolen();
    }
    void TearDown() override { signOutOfEgeskolen(); }

    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // Runs a fetch that is expected to fail and returns the text of the memo window. The script
    // closes that window itself, since btnHentDataClick waits for it, and text is still in scope
    // because the window opens during that call. If no memo appears, the result is empty.
    QString memoShown(const QString &cpr)
    {
        QString text;
        modals.expect("frmMemoTekst", [&text](QDialog &d) {
            auto &memo = static_cast<TfrmMemoTekst &>(d);
            text = memo.mmTekst->toPlainText();
            memo.btnLuk->click();
        });
        TfrmImportereKmdElevdata w(nullptr, cpr);
        w.FormShow();
        w.btnHentDataClick();
        EXPECT_EQ(w.result(), QDialog::Rejected);
        return text;
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::CprSmsServer server;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

// Takes the wizard from fetch to run twice. The first run includes a line that overlaps and has to
// leave both tables as they were; the second, with that line unticked, stores the rest and accepts
// the window.
TEST_F(KmdImportTest, ChosenLinesAndGradesAreWrittenTogetherOrNotAtAll)
{
    // The number is given with a hyphen and still finds pupil 1600, so the wizard normalises it
    // before the search.
    TfrmImportereKmdElevdata w(nullptr, "010413-4009");
    w.FormShow();
    EXPECT_EQ(w.PersonId.toInt(), 1600);
    EXPECT_FALSE(w.pcWizard->isEnabled());
    w.btnHentDataClick();
    TKmdPersonViewModel &m = *w.Model();
    ASSERT_EQ(m.Historik.recordCount(), 3);
    ASSERT_EQ(m.Karakter.recordCount(), 2);
    // The ZOP_ column shows the grade already stored for the pupil, beside the one that comes from
    // KMD.
    EXPECT_EQ(m.Karakter.value(0, m.Karakter.fieldIndex("ZOP_SP1_KARAKTER")).toString(), "7");
    EXPECT_TRUE(w.pcWizard->isEnabled());
    EXPECT_FALSE(w.btnForrige->isEnabled());
    EXPECT_FALSE(w.btnUdfoer->isEnabled());
    // Two steps lead from the first page to the last. Udfoer is enabled there and not on the first
    // page, so a run starts from the preview.
    w.btnNaesteClick();
    w.btnNaesteClick();
    EXPECT_TRUE(w.btnUdfoer->isEnabled());
    EXPECT_FALSE(w.btnNaeste->isEnabled());
    EXPECT_TRUE(w.mmPreview->toPlainText().startsWith(
        "Nedenstående historik linjer vil blive indsat på cprnr 0104134009"));
    ASSERT_EQ(m.HistorikPreview.recordCount(), 3);

    // The third line overlaps Viktor's 6.A year: nothing of the run remains.
    w.btnUdfoerClick();
    EXPECT_NE(w.result(), QDialog::Accepted);
    // STATUS_TEXT explains the failure per row: the first line has no remark, the third names the
    // overlap. The unchanged counts of 3 lines and 1 grade show that the lines without a fault
    // were not kept either.
    const int reason = m.HistorikPreview.fieldIndex("STATUS_TEXT");
    EXPECT_TRUE(m.HistorikPreview.value(0, reason).toString().isEmpty());
    EXPECT_TRUE(m.HistorikPreview.value(2, reason).toString().contains("overlapper"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 1600"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKARAKTER WHERE PERSON_ID = 1600"), 1);

    // Without it the preview lists only the chosen lines and the run is written.
    w.btnForrigeClick();
    w.btnForrigeClick();
    // Record numbers start at 0, so 2 is the third line, the one that overlapped.
    m.Historik.setRecNo(2);
    m.Historik.edit();
    m.Historik.setFieldValue("CHECKED", false);
    m.Historik.post();
    w.btnNaesteClick();
    w.btnNaesteClick();
    ASSERT_EQ(m.HistorikPreview.recordCount(), 2);
    w.btnUdfoerClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Joined to the class so that only lines at school 3 count; Viktor's own lines at Egeskolen
    // stay out of the number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD T JOIN THOLD H ON H.ID = T.HOLDID "
                    "WHERE T.ELEVID = 1600 AND H.SKOLEID = 3"),
              2);
    EXPECT_EQ(school
                  .scalar("SELECT SP1_KARAKTER FROM TKARAKTER WHERE PERSON_ID = 1600 AND "
                          "KARAKTER_MASK_ID = 2026351")
                  .toString(),
              "4");
    // The answer holds two grades and the pupil had one row. A total of 2 means one grade took
    // over the stored row and the other was added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TKARAKTER WHERE PERSON_ID = 1600"), 2);
}

// History and grades are independent parts of a run, and either may be empty without stopping the
// other. The inner block ends the first wizard before the second is made for another pupil.
TEST_F(KmdImportTest, NoLineChosenWritesOnlyGradesAndAnAnswerWithoutGradesOnlyHistory)
{
    {
        TfrmImportereKmdElevdata w(nullptr, "0104134009");
        w.FormShow();
        w.btnHentDataClick();
        // The first argument picks the history rows and the second is the tick to set, so here all
        // history is unticked while the grades stay chosen. Viktor keeps his 3 lines and gets the
        // second grade.
        w.SetAllChecked(true, false);
        w.btnNaesteClick();
        w.btnNaesteClick();
        w.btnUdfoerClick();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 1600"), 3);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TKARAKTER WHERE PERSON_ID = 1600"), 2);
    }
    TfrmImportereKmdElevdata w(nullptr, "1502144002");
    w.FormShow();
    w.btnHentDataClick();
    EXPECT_EQ(w.Model()->Karakter.recordCount(), 0);
    w.btnNaesteClick();
    w.btnNaesteClick();
    w.btnUdfoerClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 1601"), 2);
}

// An unknown number has a sentence of its own, whereas a failure at the service is wrapped in the
// general import text with its code. Both close the wizard as rejected, which memoShown checks.
TEST_F(KmdImportTest, AnUnknownNumberOrAFailureShowsTheTextAndCloses)
{
    EXPECT_EQ(memoShown("0101010101"), "Cprnr 0101010101 kendes ikke hos Kmd");
    EXPECT_EQ(memoShown("2306134003"), "Importen af KMD historik til Zop fejlede. Kontakt Brenvik "
                                       "med følgende tekst: (Fejlkode 2) KMD Elevdata svarer ikke");
    // Only the ten digits go into the request path.
    const QList<local::CprSmsRequest> requests = server.received();
    ASSERT_FALSE(requests.isEmpty());
    // The last request received belongs to the second memoShown call, so its number is the one
    // expected here.
    EXPECT_EQ(requests.last().path, "/elevdata/GetKmdElevdata/2306134003");
}

} // namespace
