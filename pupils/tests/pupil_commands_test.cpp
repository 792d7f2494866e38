/*
 * Runs the pupil window's commands from end to end and checks the rows, questions, printouts and
 * windows that come of them. open() scripts and shows the modal pupil window; in its step a test
 * picks a class and pupils with choose() and triggers a menu item or button, and the windows this
 * opens are answered by steps queued with expectInside(). Since those windows block, their steps
 * and the expected dialogs must be in place before the command runs. School, school year and work
 * date live in the global Bruger(), which SetUp fills and TearDown resets.
 */
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_katalog_frame.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/partner_window.h"
#include "economy/customers/vaelg_abon_typer.h"
#include "grades/gl_elevkaraktere.h"
#include "printing/engine/recording_engine.h"
#include "pupils/betalings_indskrivning.h"
#include "pupils/doctor_tab.h"
#include "pupils/mass_change_dialogs.h"
#include "pupils/period_dialogs.h"
#include "pupils/pupil_sets.h"
#include "pupils/pupil_window.h"
#include "pupils/transfer_wizard.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/mail/send_email_window.h"
#include "shell/sms/send_sms_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <utility>
#include <vector>

namespace {

using tests::workDate;

// Lists the actions in menu order whether visible or not, with "-" for a separator. A submenu
// counts as one entry under its own caption and is not entered.
QStringList captionsOf(const QMenu *Menu)
{
    QStringList captions;
    for (const QAction *a : Menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

class PupilCommandsTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so its service is there for the whole
        // test.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        // The user object is global and outlives the test, so what is set here has to be reset in
        // TearDown.
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.Skole->KommuneId = 751;
        bruger.Skole->Forvaltning = false;
        bruger.Skole->Hovedskole = false;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        // Dates expected further down, such as an old class ending on 30 November 2026, follow
        // from this work date.
        bruger.Arbejdsdato = workDate;
    }
    void TearDown() override
    {
        TBruger &bruger = Bruger();
        // Puts the real date back, so that later tests in the same process do not run on this
        // one's work date.
        bruger.Arbejdsdato = QDate::currentDate();
        bruger.AktuelSkoleId = 0;
        bruger.SkoleaarId = 0;
        bruger.Skole->Forvaltning = false;
        dm.OldAbsence = false;
        // The economy that some tests start runs on dm's connection, so it is freed here, while dm
        // and the database still exist.
        FreeOkonomiSystem();
        tests::LogServiceTest::TearDown();
    }

    // Shows the pupil window and runs the step inside it. An ASSERT that fails in the step returns
    // only from the step, so the reject below still closes the window and the test does not hang
    // in it.
    void open(const std::function<void(TFPupils &)> &step)
    {
        // Registered before ShowElever, which does not return until the window is closed.
        modals.expect("FPupils", [&step](QDialog &d) {
            step(static_cast<TFPupils &>(d));
            if (d.isVisible())
                d.reject();
        });
        // These come after the pupil window itself in the script, so a further FPupils queued by a
        // test stands for the second such window, not the first.
        for (auto &[name, step] : inside)
            modals.expect(name, step);
        // Emptied so that another open() in the same test does not script these windows again.
        inside.clear();
        ShowElever(nullptr, nullptr);
    }
    // A window the pupil window opens during the next open().
    void expectInside(const QString &name, tests::ScriptedModals::Step step)
    {
        inside.push_back({name, std::move(step)});
    }
    // Selects a node by caption and then pupils by id. With an unknown caption the ASSERT leaves
    // only this helper, and the caller goes on with the old node.
    static void choose(TFPupils &w, const QString &caption, const QStringList &selected = {})
    {
        // The timer's handler is called by hand instead of waiting for the timer: once before
        // searching the categories and once after, so that the window follows the newly chosen
        // node.
        w.TimerCategoriesTimer();
        ASSERT_TRUE(w.Categories().locate("CAPTION", caption)) << caption.toStdString();
        w.TimerCategoriesTimer();
        // Without ids the class is left with nothing selected, which the tests of commands
        // refusing an empty selection build on.
        w.cxgEleverdbtv->clearSelectedRows();
        if (!selected.isEmpty())
            w.cxgEleverdbtv->selectIds(selected);
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }
    // The pupil's base class at the work date.
    int classOf(int pupil)
    {
        // The class is found for school year 102 on 1 December 2026. A pupil without a class reads
        // as 0, since a null turns into 0.
        return value(QStringLiteral("SELECT KLASSE_ID FROM SP_ELEVENS_KLASSE(%1, 102, "
                                    "'2026-12-01')")
                         .arg(pupil))
            .toInt();
    }
    // Null while the membership has no end date, which is how the tests see that a pupil was not
    // taken off a team.
    QVariant teamEnd(int pupil, int team)
    {
        return value(QStringLiteral("SELECT TIL_DATO FROM TELEVTILHOLD WHERE ELEVID = %1 AND "
                                    "HOLDID = %2")
                         .arg(pupil)
                         .arg(team));
    }
    // Makes the database refuse one id in one table, with the error text "Testfejl", while other
    // rows pass; this lets a command fail partway through several pupils. Position 99 puts the
    // trigger after those with lower positions. The names are fixed, so it can be used once per
    // test.
    void failFor(const QString &table, const QString &column, int id)
    {
        school.exec("CREATE EXCEPTION E_TESTFEJL 'Testfejl'");
        school.exec(
            QStringLiteral("CREATE TRIGGER T_TESTFEJL FOR %1 ACTIVE BEFORE INSERT OR UPDATE "
                           "POSITION 99 AS BEGIN IF (NEW.%2 = %3) THEN EXCEPTION "
                           "E_TESTFEJL; END")
                .arg(table, column)
                .arg(id));
    }

    // Declared before dm, so the database is still there when dm is destroyed.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
    // Windows waiting for the next open(), kept in the order they were expected.
    std::vector<std::pair<QString, tests::ScriptedModals::Step>> inside;
};

// The move items carry the class id as their data, so they are found by id and not by caption.
// Null when the class is not offered.
QAction *flytItem(TFPupils &w, int klasseId)
{
    for (QAction *a : w.mnuFlyt->actions())
        if (a->data().toInt() == klasseId)
            return a;
    return nullptr;
}

} // namespace

TEST_F(PupilCommandsTest, BothMenusHoldTheirItemsInOrderAndFollowTheirRules)
{
    open([&](TFPupils &w) {
        EXPECT_EQ(captionsOf(w.pmKlasser),
                  (QStringList{"Udskriv", "Rediger klasser...", "Registrer fravær...",
                               "Tilknyt elev...", "Indskriv elev..."}));
        EXPECT_EQ(captionsOf(w.pmElever),
                  (QStringList{"Vis betaler", "Udskriv", "Flyt...", "-", "Tildel abonnement",
                               "Fjern abonnement", "Åbn debitoroversigt", "Send email", "Send SMS",
                               "Brevflet...", "Karakterer... (dobbeltklik)", "Masseændring",
                               "Søg(F3)...", "Eksportér...", "Fleksibel eksport...",
                               "Automatisk kolonnejustering", "Support"}));
        // The move menu is filled when the window is made: the school's base classes.
        EXPECT_NE(flytItem(w, 102), nullptr);
        EXPECT_NE(flytItem(w, 103), nullptr);

        choose(w, "3.A");
        w.pmKlasserPopup();
        // At a school's own class node neither attaching nor enrolling is offered, and absence
        // registration waits for one of the old switches.
        EXPECT_FALSE(w.miRegistrerFravaer->isVisible());
        EXPECT_FALSE(w.miTilknytElev->isVisible());
        EXPECT_FALSE(w.miIndskrivElev->isVisible());
        EXPECT_TRUE(w.miRedigerKlasser->isVisible());
        // The switch takes effect only when the popup handler runs again, hence the second call.
        dm.OldAbsence = true;
        w.pmKlasserPopup();
        EXPECT_TRUE(w.miRegistrerFravaer->isVisible());
        // The class's level registers by day here: the day window on the class.
        const auto indstillinger = Bruger().Skole->FravaerIndstillinger;
        // The settings belong to the global user object; they are replaced by a single entry here,
        // and the copy taken above is put back once the window has been opened.
        Bruger().Skole->FravaerIndstillinger.Clear();
        Bruger().Skole->FravaerIndstillinger.Add({Bruger().AktuelSkoleId, 3, 1});
        QString opened;
        tests::ScriptedModals absence;
        absence.expect("frmDagsFravaer", [&opened](QDialog &d) {
            opened = d.windowTitle();
            d.reject();
        });
        w.miRegistrerFravaer->trigger();
        EXPECT_TRUE(opened.contains("3.A")) << opened.toStdString();
        Bruger().Skole->FravaerIndstillinger = indstillinger;

        w.pmEleverPopup();
        EXPECT_TRUE(w.miUdskrivKlasseliste->isVisible());
        EXPECT_FALSE(w.miVisBetaler->isVisible());
        EXPECT_FALSE(w.mnuSupport->menuAction()->isVisible());
        // In-house access is what brings out the support menu. It is set back to 0 straight after,
        // as it belongs to the shared user context.
        UserContext()->SetInHouseAppAccess(1);
        w.pmEleverPopup();
        EXPECT_TRUE(w.mnuSupport->menuAction()->isVisible());
        UserContext()->SetInHouseAppAccess(0);
    });
}

TEST_F(PupilCommandsTest, EnrolAndUnenrolRefuseWithoutAClassOrASelection)
{
    dialogs.expectMessage("Der er ikke valgt en klasse til indmelding. Vælg først en klasse i "
                          "elevvinduet.",
                          shell::MessageKind::Information);
    dialogs.expectError("Du skal vælge en eller flere elever.");
    open([&](TFPupils &w) {
        w.TimerCategoriesTimer();
        // There is no break, so the last year group in the list ends up as the current node.
        // PARAM1 holds the node kind, and 3 is a year group.
        for (int row = 0; row < w.Categories().recordCount(); ++row)
            if (w.Categories().value(row, w.Categories().fieldIndex("PARAM1")).toInt() == 3)
                w.Categories().setRecNo(row);
        w.TimerCategoriesTimer();
        ASSERT_EQ(w.CategoryParam(1), 3); // a year group
        EXPECT_FALSE(w.btnIndskrivElev->isEnabled());
        // Called directly because a click on the disabled button would do nothing; the command has
        // its own check besides the button's state.
        w.btnIndskrivElevClick();
        choose(w, "3.A", {"2009"});
        EXPECT_TRUE(w.btnIndskrivElev->isEnabled());
        EXPECT_TRUE(w.btnUdmeldElev->isEnabled());
        w.cxgEleverdbtv->clearSelectedRows();
        // The button follows the selection and not the current row: clearing the selection is
        // enough to disable it.
        EXPECT_FALSE(w.btnUdmeldElev->isEnabled());
        w.btnUdmeldElevClick();
    });
    // Both refusals were shown, in the order of the calls: first the missing class, then the
    // missing selection.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Indmelding");
    EXPECT_EQ(dialogs.shown()[1].caption, "Zop");
}

TEST_F(PupilCommandsTest, AMoveWithAHistoryErrorMovesNobodyAndUndoesTheConfirmedTeams)
{
    // Freja has moved on to 0.A from the new year: a move now would break her history.
    school.exec("UPDATE TELEVTILHOLD SET TIL_DATO = '2026-12-31' WHERE ID = 103");
    school.exec("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, ELEVKLASSETRIN) VALUES "
                "(2003, 101, '2027-01-01', 0)");
    // The question comes before the move is tried, so it is answered Yes even though the move then
    // fails.
    dialogs.expectQuestion("Skal den/de valgte elever afmeldes den gamle klasses hold?\r\nOBS! Der "
                           "sker kun tilmelding til ny klasses hold, såfremt hold i forvejen er "
                           "oprettet på ny klasse.",
                           shell::Answer::Yes);
    dialogs.expectMessage("Eleverne er ikke flyttet fordi en eller flere elever har historik fejl",
                          shell::MessageKind::Warning);
    open([&](TFPupils &w) {
        choose(w, "7.B", {"2001", "2003"});
        flytItem(w, 102)->trigger();
    });
    // Nothing is wrong with Emma's own history, but one pupil's error holds back the whole
    // selection.
    EXPECT_EQ(classOf(2001), 103);
    EXPECT_EQ(classOf(2003), 103);
    // The Yes would have ended both memberships of team 104; the open end dates show that this was
    // undone as well.
    EXPECT_TRUE(teamEnd(2001, 104).isNull());
    EXPECT_TRUE(teamEnd(2003, 104).isNull());
}

TEST_F(PupilCommandsTest, AnsweringNoToTheTeamsStillMovesThePupils)
{
    dialogs.expectQuestion("Skal den/de valgte elever afmeldes den gamle klasses hold?\r\nOBS! Der "
                           "sker kun tilmelding til ny klasses hold, såfremt hold i forvejen er "
                           "oprettet på ny klasse.",
                           shell::Answer::No);
    open([&](TFPupils &w) {
        choose(w, "7.B", {"2001", "2003"});
        flytItem(w, 102)->trigger();
    });
    for (const int pupil : {2001, 2003}) {
        EXPECT_EQ(classOf(pupil), 102) << pupil;
        // "No" concerns the teams only: the class changes while the membership of team 104 stays
        // open.
        EXPECT_TRUE(teamEnd(pupil, 104).isNull()) << pupil;
    }
    // The old line ends the day before; the new one keeps the pupil's number.
    EXPECT_EQ(value("SELECT TIL_DATO FROM TELEVTILHOLD WHERE ID = 101"),
              QVariant(QDate(2026, 11, 30)));
    // Here "1/3" is pupil number 1 and class level 3.
    EXPECT_EQ(value("SELECT ELEVNUMMER || '/' || ELEVKLASSETRIN FROM TELEVTILHOLD WHERE ELEVID = "
                    "2001 AND HOLDID = 102"),
              QVariant("1/3"));
}

TEST_F(PupilCommandsTest, AnsweringYesMovesThePupilsOffTheOldTeamsAndOntoTheNewClasssTeams)
{
    // A team of 3.A: every member is in 3.A.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (29001, 102, "
                "'3.A Matematik', 0)");
    // Pupil 2009 of 3.A is the team's only member, and that is what ties the team to the class.
    // Its end date also shows up again below.
    school.exec(
        "INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES (2009, 29001, "
        "'2026-08-01', '2027-07-31')");
    // The old class has teams to leave and the new one has a team to join, so the question carries
    // both phrases.
    dialogs.expectQuestion("Skal den/de valgte elever afmeldes den gamle klasses hold og tilmeldes "
                           "den nye klasses hold?\r\nOBS! Der sker kun tilmelding til ny klasses "
                           "hold, såfremt hold i forvejen er oprettet på ny klasse.",
                           shell::Answer::Yes);
    open([&](TFPupils &w) {
        choose(w, "7.B", {"2001"});
        flytItem(w, 102)->trigger();
    });
    EXPECT_EQ(classOf(2001), 102);
    // The old team ends the day before the work date and the new one below starts on it, so there
    // is neither a gap nor an overlap.
    EXPECT_EQ(teamEnd(2001, 104), QVariant(QDate(2026, 11, 30)));
    // Freja was not selected, so her membership of the same team stays open.
    EXPECT_TRUE(teamEnd(2003, 104).isNull());
    EXPECT_EQ(value("SELECT FRA_DATO FROM TELEVTILHOLD WHERE ELEVID = 2001 AND HOLDID = 29001"),
              QVariant(workDate));
    // The new membership ends on 31 July 2027, the same day as that of the team's other member.
    EXPECT_EQ(teamEnd(2001, 29001), QVariant(QDate(2027, 7, 31)));
}

TEST_F(PupilCommandsTest, ARefusedMoveRollsBackAndSaysWhy)
{
    // The database refuses any line for class 102, so the move fails at the pupil's new class
    // line.
    failFor("TELEVTILHOLD", "HOLDID", 102);
    open([&](TFPupils &w) {
        choose(w, "0.A", {"2004"});
        // No question is scripted; the single dialog counted below is the refusal itself.
        w.FlytElever(102);
    });
    // The refused line is a history error of that pupil; nothing moved.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Eleven kunne ikke flyttes pga historik fejl");
    EXPECT_EQ(classOf(2004), 101);
    // The old class line was not left with an end date, so the pupil still belongs to 0.A.
    EXPECT_TRUE(value("SELECT TIL_DATO FROM TELEVTILHOLD WHERE ID = 104").isNull());
}

TEST_F(PupilCommandsTest, CertificateMarkingsChangeOnlyTheTickedColumnsOfEveryPupil)
{
    // Gives pupil 2009 a mark that the command does not touch, to show below that it survives.
    school.exec("UPDATE TKARAKTER_BEMERKNING SET OBL_OPG_9_KAR_AFGANGSBEVIS = 1 WHERE ID = 101");
    expectInside("frmElevMasseaendring", [](QDialog &d) {
        auto &m = static_cast<TfrmElevMasseaendring &>(d);
        EXPECT_EQ(m.Markering("OBL_OPG_9_KAR_AFGANGSBEVIS")->Aktiv->text(),
                  "Karakter påføres prøvebevis");
        // School year 2026: German and French in 7th grade are off the certificate.
        EXPECT_TRUE(m.Markering("TYSK7")->Aktiv->isHidden());
        EXPECT_TRUE(m.Markering("FRANSK7")->Aktiv->isHidden());
        m.pcMarkeringer->setCurrentIndex(0);
        // Aktiv decides whether the column is changed at all, and Vaerdi what it is changed to.
        // Ticked with the value off therefore writes 0, which is not the same as leaving it
        // unticked.
        m.Markering("BROBYGNING_VEDLAGT")->Aktiv->setChecked(true);
        EXPECT_TRUE(m.Markering("BROBYGNING_VEDLAGT")->Vaerdi->isEnabled());
        m.Markering("BROBYGNING_VEDLAGT")->Vaerdi->setChecked(false);
        m.pcMarkeringer->setCurrentIndex(2);
        m.Markering("FRI_OPG_9_KAR_ONSKES")->Aktiv->setChecked(true);
        m.pcMarkeringer->setCurrentIndex(4);
        m.Markering("FAG_PAA_1_TIL_7_KLASSE")->Aktiv->setChecked(true);
        // This marking takes a text instead of a yes or no.
        m.Markering("FAG_PAA_1_TIL_7_KLASSE")->Tekst->setText("Tysk");
        tests::clickButton(d, "btnOK");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2002"});
        w.miProevebevisMarkeringer->trigger();
    });
    // 2009 had a remarks row, 2002 none: both get the same values and keep the rest.
    for (const int pupil : {2009, 2002}) {
        const QString row =
            QStringLiteral(" FROM VKARAKTER_BEMERKNING WHERE PERSON_ID = %1").arg(pupil);
        EXPECT_EQ(value("SELECT BROBYGNING_VEDLAGT" + row).toInt(), 0) << pupil;
        EXPECT_EQ(value("SELECT FRI_OPG_9_KAR_ONSKES" + row).toInt(), 1) << pupil;
        EXPECT_EQ(value("SELECT FAG_PAA_1_TIL_7_KLASSE" + row).toString(), "Tysk") << pupil;
        // The column was not ticked: 2009 keeps its 1, while 2002, whose row is new, has 0.
        EXPECT_EQ(value("SELECT OBL_OPG_9_KAR_AFGANGSBEVIS" + row).toInt(), pupil == 2009 ? 1 : 0);
    }
    EXPECT_EQ(value("SELECT KRISTENDOMFRITAGET FROM TKARAKTER_BEMERKNING WHERE ID = 101").toInt(),
              1);
}

TEST_F(PupilCommandsTest, CertificateMarkingsRollBackEveryPupilWhenOneFails)
{
    // Only 2002 is refused; 2009 alone would have gone through.
    failFor("TKARAKTER_BEMERKNING", "PERSON_ID", 2002);
    dialogs.expectError("Testfejl");
    expectInside("frmElevMasseaendring", [](QDialog &d) {
        auto &m = static_cast<TfrmElevMasseaendring &>(d);
        m.Markering("BROBYGNING_VEDLAGT")->Aktiv->setChecked(true);
        tests::clickButton(d, "btnOK");
        EXPECT_TRUE(d.isVisible()); // the window stays with the choices
        d.reject();
    });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2002"});
        w.miProevebevisMarkeringer->trigger();
    });
    EXPECT_EQ(
        value("SELECT BROBYGNING_VEDLAGT FROM VKARAKTER_BEMERKNING WHERE PERSON_ID = 2009").toInt(),
        0);
}

TEST_F(PupilCommandsTest, AMeasureForThreePupilsStopsAtTheFirstFailureAndKeepsTheOnesBefore)
{
    // Pupil 2011 is the second of the three selected, so there is one pupil on either side of the
    // failure.
    failFor("TILTAG", "ELEV_ID", 2011);
    dialogs.expectError("Testfejl");
    const int before = value("SELECT COUNT(*) FROM TILTAG").toInt();
    expectInside("FTiltagRedigering", [](QDialog &d) {
        auto &t = static_cast<TFTiltagRedigering &>(d);
        EXPECT_EQ(d.windowTitle(), "Tildel tiltag");
        t.cbValg->setCurrentIndex(t.cbValg->findText("Dansk som andet sprog"));
        t.deFraDato->setValue(QDate(2026, 12, 1));
        // Not finished means no end date, which is why the row is looked up with TIL_DATO null.
        t.cbIkkeAfsluttet->setChecked(true);
        tests::clickButton(d, "btnOK");
    });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2011", "2002"});
        w.miTildelTiltag->trigger();
    });
    // One row more than before: 2009 was stored, 2011 failed and 2002 was not reached. Unlike the
    // certificate marks, a failure here does not take back what came before it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TILTAG").toInt(), before + 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TILTAG WHERE ELEV_ID = 2009 AND TILTAG_TYPE_ID = 1 AND "
                    "FRA_DATO = '2026-12-01' AND TIL_DATO IS NULL")
                  .toInt(),
              1);
}

TEST_F(PupilCommandsTest, TheSFOWindowResetsTheModuleAndTheRemovalQuestionCanBeCancelled)
{
    school.exec("INSERT INTO TSFO (ID, SKOLE_ID, BESKRIVELSE) VALUES (29001, 1, 'Fritter')");
    // The module has a Monday time of 07:00, which has to turn up in the places given to the
    // pupils.
    school.exec(
        "INSERT INTO TSFOMODUL (ID, SFOID, BESKRIVELSE, MANDAG_M_FRA) VALUES (29001, 29001, "
        "'Morgen', '07:00')");
    school.exec(
        "INSERT INTO TSFOMODUL (ID, SFOID, BESKRIVELSE) VALUES (29002, 29001, 'Eftermiddag')");
    // Cancelled the first time, so the removal must not go ahead; the error expected next comes
    // from pressing OK with nothing filled in.
    dialogs.expectQuestion("Vil du fjerne SFO tildelingen for de valgte elever?",
                           shell::Answer::Cancel);
    dialogs.expectError("Der skal vælges: \r\nModul\r\nPeriode fra");
    expectInside("frmSFOMassetildeling", [](QDialog &d) {
        auto &s = static_cast<TfrmSFOMassetildeling &>(d);
        EXPECT_EQ(s.cbSFO->currentText(), "Ingen valgt");
        s.cbSFO->setCurrentIndex(s.cbSFO->findText("Fritter"));
        s.SFOChosen();
        // The two modules of "Fritter" and the entry "Ingen valgt".
        EXPECT_EQ(s.cbModul->count(), 3);
        s.cbModul->setCurrentIndex(s.cbModul->findText("Morgen"));
        s.SFOChosen(); // choosing the SFO again starts the module over
        EXPECT_EQ(s.cbModul->currentText(), "Ingen valgt");
        tests::clickButton(d, "btnFjern");
        EXPECT_TRUE(d.isVisible());
        // The flag for removal stays off when the question is cancelled, so the OK further down
        // assigns places instead of removing them.
        EXPECT_FALSE(s.Fjern);
        tests::clickButton(d, "btnOK");
        EXPECT_TRUE(d.isVisible());
        s.cbModul->setCurrentIndex(s.cbModul->findText("Morgen"));
        s.deFra->setValue(QDate(2026, 12, 1));
        tests::clickButton(d, "btnOK");
    });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2002"});
        w.miSFO->trigger();
    });
    // Both pupils get a place from the chosen date with an open end, and the module's Monday time
    // is copied onto it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TSFOOPLYSNINGER WHERE MODULID = 29001 AND FRA_DATO = "
                    "'2026-12-01' AND TIL_DATO IS NULL AND MANDAG_M_FRA = '07:00' AND ELEVID IN "
                    "(2009, 2002)")
                  .toInt(),
              2);

    // Removing takes the places away again.
    dialogs.expectQuestion("Vil du fjerne SFO tildelingen for de valgte elever?",
                           shell::Answer::Ok);
    expectInside("frmSFOMassetildeling", [](QDialog &d) { tests::clickButton(d, "btnFjern"); });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009"});
        w.miSFO->trigger();
    });
    // Only 2009 was selected for the removal, so the place of 2002 is the one left.
    EXPECT_EQ(value("SELECT LIST(ELEVID) FROM TSFOOPLYSNINGER WHERE MODULID = 29001").toString(),
              "2002");
}

TEST_F(PupilCommandsTest, AFreeChoiceTextGoesToEverySelectedPupil)
{
    school.exec("INSERT INTO FRITVALGSFELT (ID, SKOLE_ID, FELTNAVN) VALUES (29001, 1, 'Klub')");
    expectInside("frmFritvalgMassetildel", [](QDialog &d) {
        auto &f = static_cast<TfrmFritvalgMassetildel &>(d);
        // Nothing can be stored until a field is chosen, so OK starts out disabled.
        EXPECT_FALSE(f.btnOK->isEnabled());
        // The school's fields and the administration's, not another school's.
        EXPECT_GE(f.cbFelt->findData(1201), 0);
        EXPECT_GE(f.cbFelt->findData(1203), 0);
        EXPECT_LT(f.cbFelt->findData(5301), 0);
        // The list has a second column that names the owner of the field, which tells fields of
        // the school and the administration apart.
        EXPECT_EQ(f.cbFelt->model()->index(f.cbFelt->findData(1201), 1).data().toString(),
                  "Aarhus Kommune, Børn og Unge");
        const int klub = f.cbFelt->findData(29001);
        ASSERT_GE(klub, 0);
        f.cbFelt->setCurrentIndex(klub);
        EXPECT_TRUE(f.btnOK->isEnabled());
        // Ten characters more than are kept: the value read back below has exactly 50, and it is
        // cut without an error.
        f.edTekst->setText(QString(60, u'x'));
        tests::clickButton(d, "btnOK");
    });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2002"});
        w.miFritvalgsfelt->trigger();
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM FRITVALGSFELT_VARDI WHERE FRITVALGSFELT_ID = 29001 AND "
                    "VARDI = '" +
                    QString(50, u'x') + "'")
                  .toInt(),
              2);
}

TEST_F(PupilCommandsTest, TheSupportCommandsNeedTheSupportRole)
{
    // Fills the field that the support command clears, so that a refusal can be told from a
    // success.
    school.exec("UPDATE TPERSON SET KOMKOD_SEP_5 = 751 WHERE ID = 2009");
    // This makes the support menu available, but the menu alone does not give the database role:
    // the command below is still refused.
    UserContext()->SetInHouseAppAccess(1);
    dialogs.expectQuestion("Vil du åbne for 5 sep for valgt(e) elev(er)?", shell::Answer::Yes);
    dialogs.expectError("Kun support har adgang til denne funktion");
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009"});
        w.findChild<QAction *>("miAaben5Sep")->trigger();
    });
    EXPECT_EQ(value("SELECT KOMKOD_SEP_5 FROM TPERSON WHERE ID = 2009").toInt(), 751);

    // Only the support login may take the role the ticket hands in-house users, and only a
    // session with it may open the field.
    {
        // Logs in as the ordinary client and asks for the support role. The connection itself
        // succeeds, but the role is not granted.
        db::Database pretender;
        pretender.setDatabaseName(school.path());
        pretender.setParams({"user_name=" + local::clientLogin, "sql_role_name=ZOP_SUPPORT"});
        pretender.connect();
        db::Transaction tr(pretender, db::Transaction::readParams);
        db::Query q(&pretender, &tr, "SELECT CURRENT_ROLE FROM RDB$DATABASE");
        q.execQuery();
        // Firebird reports NONE when a session holds no role; the value is trimmed because it may
        // be padded with blanks.
        EXPECT_EQ(q.field(0).asString().trimmed(), "NONE");
    }
    const struct
    {
        QString login;
        bool opens;
    } cases[] = {{local::clientLogin, false}, {local::supportLogin, true}};
    // The client goes first, while the field still holds 751. The other way round it would already
    // be empty and the refusal could not be seen in it.
    for (const auto &c : cases) {
        db::Database session;
        session.setDatabaseName(school.path());
        session.setParams(tests::TestDatabase::paramsOf(c.login));
        session.connect();
        db::Transaction tr(session);
        db::TransactionGuard guard(tr);
        db::Query q(&session, &tr, "EXECUTE PROCEDURE SUPPORT_AABEN_5SEP_KOMMUNE(:CPRNR)");
        q.setParam("CPRNR", value("SELECT CPRNR FROM TPERSON WHERE ID = 2009"));
        bool refused = false;
        try {
            q.execQuery();
            // Committed because the check below reads through another connection, which sees only
            // committed data.
            guard.commit();
        } catch (const EDBException &e) {
            // Compares the message, so that some other database error does not pass for the
            // expected refusal.
            refused = e.Message == "Kun support har adgang til denne funktion";
        }
        EXPECT_EQ(refused, !c.opens) << c.login.toStdString();
        EXPECT_EQ(value("SELECT KOMKOD_SEP_5 FROM TPERSON WHERE ID = 2009").isNull(), c.opens)
            << c.login.toStdString();
    }
    UserContext()->SetInHouseAppAccess(0);
}

TEST_F(PupilCommandsTest, AttachingAPupilFindsAHyphenatedNumberAndLocatesThePerson)
{
    expectInside("FBetalingsIndskrivning", [](QDialog &d) {
        auto &b = static_cast<TFBetalingsIndskrivning &>(d);
        b.medCPRNR->setText("140313-4038");
        // Called directly, as the test sets the text by code and then asks for the lookup itself.
        b.LookupPerson();
        EXPECT_EQ(b.PersonId, 2001);
        EXPECT_FALSE(b.NyPerson);
        EXPECT_EQ(b.edFornavn->text(), "Emma");
        // A person who already exists is only shown: name and sex cannot be edited here.
        EXPECT_TRUE(b.edFornavn->isReadOnly());
        EXPECT_FALSE(b.cbKon->isEnabled());
        // No paying municipality yet: the school's own is proposed.
        EXPECT_EQ(b.cbBetalingskomkod->currentData().toInt(), 751);
        tests::clickButton(d, "btnOK");
    });
    open([&](TFPupils &w) {
        choose(w, "7.B");
        // The grid is first put on another pupil, so that ending on 2001 shows that the command
        // moved it.
        ASSERT_TRUE(w.Pupils().locate("ID", 2003));
        w.miTilknytElevClick();
        EXPECT_EQ(w.CurrentPupilId(), 2001);
    });
    // The municipality that was merely proposed is stored once OK is pressed.
    EXPECT_EQ(value("SELECT BETALINGSKOMKOD FROM TPERSON WHERE ID = 2001").toInt(), 751);
}

TEST_F(PupilCommandsTest, AnExistingPersonWithAPayingMunicipalityIsLeftAsItIs)
{
    // Two municipalities are filled in and the third is left empty, to tell the locked field from
    // the open one below.
    school.exec("UPDATE TPERSON SET BETALINGSKOMKOD = 801, KOMKOD = 802, KOMKOD_SEP_5 = NULL "
                "WHERE ID = 2001");
    // Any write to the person would fail.
    failFor("TPERSON", "ID", 2001);
    TFBetalingsIndskrivning b(nullptr);
    b.FormShow();
    b.medCPRNR->setText("1403134038");
    b.LookupPerson();
    EXPECT_EQ(b.cbBetalingskomkod->currentData().toInt(), 801);
    EXPECT_EQ(b.cbKomkod->currentData().toInt(), 802);
    // A municipality the person already has cannot be changed here; only the empty one is open for
    // input.
    EXPECT_FALSE(b.cbKomkod->isEnabled());
    EXPECT_TRUE(b.cbKomkodSep5->isEnabled());
    b.btnOKClick();
    // Accepted although the trigger refuses any update of this person: with nothing changed,
    // nothing is written.
    EXPECT_EQ(b.result(), QDialog::Accepted);
    EXPECT_EQ(value("SELECT BETALINGSKOMKOD FROM TPERSON WHERE ID = 2001").toInt(), 801);
}

TEST_F(PupilCommandsTest, ANewPersonTakesSexAndBirthFromTheNumberAndIsMadeOnlyOnOK)
{
    // In 1503204009 the digits give 15 March 2020 and an odd last digit, so sex 2. In 2405854018
    // the year 85 lies after the current one and becomes 1985, and the even last digit gives sex
    // 1.
    const struct
    {
        const char *cpr;
        bool ok;
        int kon;
        QDate foedt;
    } cases[] = {
        {"1503204009", false, 2, QDate(2020, 3, 15)},
        {"2405854018", true, 1, QDate(1985, 5, 24)},
    };
    for (const auto &c : cases) {
        TFBetalingsIndskrivning b(nullptr);
        b.FormShow();
        b.medCPRNR->setText(c.cpr);
        b.LookupPerson();
        EXPECT_TRUE(b.NyPerson) << c.cpr;
        // The new person has an id before there is any row for it; the row itself waits for OK.
        EXPECT_GT(b.PersonId, 0);
        EXPECT_FALSE(b.edFornavn->isReadOnly());
        EXPECT_EQ(b.cbKon->currentData().toInt(), c.kon) << c.cpr;
        EXPECT_EQ(b.deFoedselsdato->value(), c.foedt) << c.cpr;
        EXPECT_EQ(b.cbBetalingskomkod->currentData().toInt(), 751);
        b.edFornavn->setText("Ny");
        b.edEfternavn->setText("Elev");
        if (c.ok)
            b.btnOKClick();
        else
            b.reject();
        const QString person =
            QStringLiteral(" FROM TPERSON WHERE CPRNR = '%1'").arg(QLatin1String(c.cpr));
        // After a cancel there is no person with this number, after OK exactly one.
        EXPECT_EQ(value("SELECT COUNT(*)" + person).toInt(), c.ok ? 1 : 0) << c.cpr;
        if (c.ok) {
            // The row is stored under the id the window had already shown before OK.
            EXPECT_EQ(value("SELECT ID" + person).toInt(), b.PersonId);
            EXPECT_EQ(value("SELECT STATUS || '/' || KON || '/' || FOEDDTO || '/' || "
                            "BETALINGSKOMKOD || '/' || FORNAVN" +
                            person),
                      QVariant("1/1/1985-05-24/751/Ny"));
        }
    }
    // A number that fails the check is not looked up and makes nobody.
    TFBetalingsIndskrivning b(nullptr);
    b.FormShow();
    // Differs from the first number above only in its last digit, which is enough to make it
    // invalid.
    b.medCPRNR->setText("1503204008");
    b.LookupPerson();
    EXPECT_EQ(b.PersonId, 0);
    // OK without a person found or started must not create one either.
    b.btnOKClick();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TPERSON WHERE CPRNR = '1503204008'").toInt(), 0);
}

TEST(SpHentKlasseGeneric, FindsOrMakesTheSchoolYearsStandardClass)
{
    tests::TestDatabase school{local::SchemaKind::School, true};
    // No designation is given and the third argument is 1, which asks for the standard class; the
    // call further down passes '3.A' and 0 instead.
    const QString sql = "SELECT ID FROM SP_HENT_KLASSE_GENERIC(102, NULL, 1, NULL, NULL, NULL)";
    // Runs the procedure in a transaction of its own and commits it, because the call may create a
    // class that the next call has to find.
    const auto hent = [&school](const QString &sql) {
        db::Transaction tr(school.database());
        db::TransactionGuard guard(tr);
        db::Query q(&school.database(), &tr, sql);
        q.execQuery();
        const int id = q.fieldByName("ID").asInteger();
        // The result is closed before the commit that ends its transaction.
        q.close();
        guard.commit();
        return id;
    };
    const int made = hent(sql);
    ASSERT_GT(made, 0);
    // Designation STD, a base class, the standard class, and school year 102.
    EXPECT_EQ(school.scalar(QStringLiteral("SELECT BETEGNELSE || '/' || STAMKLASSE || '/' || "
                                           "STANDARDKLASSE || '/' || SKOLEARID FROM THOLD WHERE ID "
                                           "= %1")
                                .arg(made)),
              QVariant("STD/1/1/102"));
    // The second call finds the class the first one made instead of adding another.
    EXPECT_EQ(hent(sql), made);
    // A class asked for by its designation is found as it is.
    EXPECT_EQ(school
                  .scalar("SELECT ID FROM SP_HENT_KLASSE_GENERIC(102, '3.A', 0, NULL, NULL, "
                          "NULL)")
                  .toInt(),
              102);
}

TEST_F(PupilCommandsTest, ADatabaseRefusalOfTheTeamsRollsTheWholeMoveBack)
{
    // The trigger sits on the old class's team and not on the new class, so the failure comes when
    // the memberships of team 104 are ended.
    failFor("TELEVTILHOLD", "HOLDID", 104);
    dialogs.expectQuestion("Skal den/de valgte elever afmeldes den gamle klasses hold?\r\nOBS! Der "
                           "sker kun tilmelding til ny klasses hold, såfremt hold i forvejen er "
                           "oprettet på ny klasse.",
                           shell::Answer::Yes);
    // A failure on the teams is reported with the database's own text, unlike a refused class
    // line, which counts as a history error.
    dialogs.expectError("Flytning af eleverne fejlede: \r\n\r\nTestfejl");
    open([&](TFPupils &w) {
        choose(w, "7.B", {"2001", "2003"});
        flytItem(w, 102)->trigger();
    });
    // The class change belongs to the same transaction as the teams, so Emma is back in 7.B.
    EXPECT_EQ(classOf(2001), 103);
    EXPECT_TRUE(teamEnd(2001, 104).isNull());
}

TEST_F(PupilCommandsTest, SplittingTheSelectionByPayerKeepsTheNamesOfThoseWithout)
{
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1001, "
                "2009, 1, 1)");
    // ER_BETALER is 0: the person is linked to the pupil but does not pay, so 2011 counts as
    // having no payer.
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1002, "
                "2011, 0, 1)");
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2011", "2002"});
        // The ids with a payer are returned, while the others are left in NoPayerIds and
        // NoPayerNames. The two lists run in step, so name 1 belongs to id 2002.
        EXPECT_EQ(w.SplitByPayer(), "2009");
        EXPECT_EQ(w.NoPayerIds, (QStringList{"2011", "2002"}));
        ASSERT_EQ(w.NoPayerNames.size(), 2);
        EXPECT_EQ(w.NoPayerNames[1], "Oliver Hansen");
    });
}

TEST_F(PupilCommandsTest, GivingSubscriptionsToThreePupilsOfWhomOneHasNoPayerOffersToShowIt)
{
    // 2009 and 2011 are paid for by customers of 'ZOPBETALER'; Oliver (2002) has no payer.
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1001, "
                "2009, 1, 1)");
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1002, "
                "2011, 1, 1)");
    // SYSTEM_EKSTERN_ID holds the payer's person id, and that is how a payer is matched to a
    // customer.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (86121, 1, 'ZOPBETALER', 1001, '1001')");
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (86122, 1, 'ZOPBETALER', 1002, '1002')");
    // Builds the step for the window of subscription types, once for giving and once for removing.
    // The flag is captured by value because the step runs after this call has returned.
    const auto chooseKantine = [](bool fjern) {
        return [fjern](QDialog &d) {
            auto &w = static_cast<TfrmVaelgAbonTyper &>(d);
            const auto items = w.lbAlle->findItems("Kantine", Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            items.first()->setSelected(true);
            w.MoveRight();
            w.cbFjern->setChecked(fjern);
            tests::clickButton(d, "btnOK");
        };
    };
    expectInside("frmVaelgAbonTyper", chooseKantine(false));
    QStringList shownIds;
    // The second pupil window, which opens on the pupils left out; its ids are collected to be
    // compared below.
    expectInside("FPupils", [&](QDialog &d) {
        auto &second = static_cast<TFPupils &>(d);
        second.TimerCategoriesTimer();
        for (int r = 0; r < second.Pupils().recordCount(); ++r)
            shownIds << second.Pupils().value(r, second.Pupils().fieldIndex("ID")).toString();
        d.reject();
    });
    // No text is given here because the start of the question is checked afterwards.
    dialogs.expectQuestion({}, shell::Answer::Ok);
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2011", "2002"});
        w.findChild<QAction *>("miTildelAbonnement")->trigger();
    });
    // Only the two pupils with a payer get a subscription, starting on the work date.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TABONNEMENT WHERE ABONNEMENTSTYPE_ID = 86202 AND "
                    "STARTDATO = '2026-12-01' AND ELEV_ID IN (2009, 2011)")
                  .toInt(),
              2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TABONNEMENT WHERE ELEV_ID = 2002").toInt(), 0);
    EXPECT_EQ(shownIds, QStringList({"2002"}));
    ASSERT_FALSE(dialogs.questionTexts().isEmpty());
    // Only the beginning is compared: the explanation and the names in quotes, up to where the
    // question itself starts.
    EXPECT_TRUE(dialogs.questionTexts().last().startsWith(
        QString::fromUtf8("Der kunne ikke tilføjes abonnementer til følgende elever uden en "
                          "betaler. \r\n\"Oliver Hansen\"\r\nSkal disse")))
        << dialogs.questionTexts().last().toStdString();

    // Removing them: only the pupils with a payer, and "Fjern" deletes.
    expectInside("frmVaelgAbonTyper", chooseKantine(true));
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2002"});
        w.findChild<QAction *>("miFjernAbonnement")->trigger();
    });
    // Of the two subscriptions made above, the one of 2009 is gone and that of 2011 remains.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TABONNEMENT WHERE DELETED = 0 AND ELEV_ID IN (2009, "
                    "2011)")
                  .toInt(),
              1);
}

TEST_F(PupilCommandsTest, TheAdministrationEnrolsIntoTheStandardClassOfASchoolThatDoesNotUseZop)
{
    // Turns the user into the administration, with its own school id and school year; TearDown
    // resets the shared values that later tests depend on.
    TBruger &bruger = Bruger();
    bruger.AktuelSkoleId = 9;
    bruger.Skole->Id = 9;
    bruger.Skole->Forvaltning = true;
    bruger.SkoleaarId = 2;
    int klasse = -1;
    expectInside("OverfoerElev", [&](QDialog &d) {
        // The school year and its standard class were made for the enrolment.
        klasse = value("SELECT H.ID FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                       "WHERE SA.SKOLEID = 1753 AND SA.SKOLEAR = 2026 AND H.STANDARDKLASSE = 1")
                     .toInt();
        EXPECT_GT(klasse, 0);
        // The window must stand on the class just made and not on the school node that was
        // selected.
        EXPECT_EQ(static_cast<TOverfoerElev &>(d).KlasseId(), klasse);
        d.reject();
    });
    open([&](TFPupils &w) {
        choose(w, "Skovbakkeskolen");
        w.pmKlasserPopup();
        EXPECT_FALSE(w.miIndskrivElev->isVisible()); // it enrols its own pupils
        choose(w, "Pileskolen");
        w.pmKlasserPopup();
        ASSERT_TRUE(w.miIndskrivElev->isVisible());
        EXPECT_FALSE(w.miRedigerKlasser->isVisible());
        EXPECT_TRUE(w.miForvKlasseliste->isVisible());
        w.miIndskrivElev->trigger();
    });
    // Still -1 if the enrolment window never opened, so this also checks that the step above ran.
    EXPECT_GT(klasse, 0);
}

TEST_F(PupilCommandsTest, AnSFOPeriodEndingBeforeItBeginsIsRefusedWithItsReason)
{
    dialogs.expectError("SFO perioden slutter før den begynder");
    expectInside("frmSFOMassetildeling", [](QDialog &d) {
        auto &s = static_cast<TfrmSFOMassetildeling &>(d);
        s.cbSFO->setCurrentIndex(s.cbSFO->findData(1700));
        s.SFOChosen();
        s.cbModul->setCurrentIndex(s.cbModul->findData(1700));
        // The period starts on 1 December and ends on 1 November of the same year.
        s.deFra->setValue(QDate(2026, 12, 1));
        s.deTil->setValue(QDate(2026, 11, 1));
        tests::clickButton(d, "btnOK");
    });
    // Lists pupil and module pairs instead of counting rows, so a place swapped for another would
    // be noticed too.
    const QVariant before = value("SELECT LIST(ELEVID || ':' || MODULID) FROM TSFOOPLYSNINGER");
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009"});
        w.miSFO->trigger();
    });
    EXPECT_EQ(value("SELECT LIST(ELEVID || ':' || MODULID) FROM TSFOOPLYSNINGER"), before);
}

TEST_F(PupilCommandsTest, TheFlexibleExportOpensForTheSelection)
{
    // Set only by the window's step, so it stays false if the command opens nothing.
    bool shown = false;
    expectInside("frmFleksibelExportPupils", [&](QDialog &d) {
        shown = true;
        d.reject();
    });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2002"});
        w.findChild<QAction *>("miFleksibelEksport")->trigger();
    });
    EXPECT_TRUE(shown);
}

TEST_F(PupilCommandsTest, TheLeavingCertificateOpensForTheSelectedPupils)
{
    int opened = 0;
    open([&](TFPupils &w) {
        QAction *item = w.findChild<QAction *>("miAfgangsbevisDK");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        // Chosen without ids, so the class is current but no pupil is selected.
        choose(w, "3.A");
        item->trigger(); // nothing selected: nothing opens
        choose(w, "3.A", {"2009", "2002"});
        // Scripted only after the first trigger, so a window opened without a selection would not
        // be met by this step.
        modals.expect("frmAfgangsbevisUdskriv", [&opened](QDialog &d) {
            ++opened;
            d.reject();
        });
        item->trigger();
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(' ').toStdString();
}

TEST_F(PupilCommandsTest, TheGreenlandGradePrintoutsPrintTheSelectedPupils)
{
    // These printouts also use the shared database, so it is attached and acquired before the
    // window opens and released at the end.
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    dm.AcquireSharedDb();
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
    // Finds an action by its object name first and then by its caption in the exam and grade menu,
    // because two of the three printouts are listed below by caption.
    const auto item = [](TFPupils &w, const QString &Name) -> QAction * {
        if (QAction *a = w.findChild<QAction *>(Name))
            return a;
        for (QAction *a : w.findChild<QMenu *>("miProeveOgKarakter")->actions())
            if (a->text() == Name)
                return a;
        return nullptr;
    };
    open([&](TFPupils &w) {
        for (const QString name :
             {"miAfgangsbevisGL", "Karakterblad ældsterinnet", "Standpunkts- og prøveprotokol"}) {
            QAction *a = item(w, name);
            ASSERT_NE(a, nullptr) << name.toStdString();
            EXPECT_TRUE(a->isEnabled()) << name.toStdString();
            choose(w, "3.A");
            dialogs.expectMessage("Ingen elever at vise!", shell::MessageKind::Information);
            // The count is taken before each attempt, as the recordings add up over the three
            // printouts.
            const qsizetype before = engines.recordings().size();
            a->trigger();
            EXPECT_EQ(engines.recordings().size(), before) << name.toStdString();
            choose(w, "3.A", {"2009"});
            printDialogs.answerOptions(report::DestinationPreview);
            a->trigger();
            // Exactly one printout more, and thus none from the attempt without a selection.
            EXPECT_EQ(engines.recordings().size(), before + 1) << name.toStdString();
        }
    });
    dm.ReleaseSharedDb();
}

TEST_F(PupilCommandsTest, ThePupilWiseExamOverviewPrintsTheSelectedPupils)
{
    tests::TestDatabase shared{local::SchemaKind::Shared};
    shared.attach(dm.dbZOPShared);
    dm.AcquireSharedDb();
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    open([&](TFPupils &w) {
        choose(w, "7.B", {"2001"});
        QAction *item = w.findChild<QAction *>("miElevvisProeveoversigt");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
    });
    dm.ReleaseSharedDb();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(' ').toStdString();
    QStringList exams;
    // Gathers the designation from the rows of the last printout, so the check does not depend on
    // the order of the exams.
    for (const report::RecordedEvent &e : engines.last().rows())
        exams << e.value("BETEGNELSE");
    EXPECT_TRUE(exams.contains("Engelsk 7")) << exams.join(',').toStdString();
}

TEST_F(PupilCommandsTest, InGreenlandTheGradeCommandOpensTheSheetOnTheGridsPupils)
{
    CountrySettings().Country = 1;
    struct Restore
    {
        // The country is a global setting; a destructor puts it back however the test ends.
        ~Restore() { CountrySettings().Country = 0; }
    } restore;
    open([&](TFPupils &w) {
        choose(w, "7.B");
        QStringList shown;
        // Collects the ids as the grid shows them, which need not be the order of the data behind
        // it.
        for (const int row : w.cxgEleverdbtv->sourceRowsInViewOrder())
            shown << w.cxgEleverdbtv->value(row, "ID").toString();
        ASSERT_FALSE(shown.isEmpty());
        // The last pupil is made current, so the index handed to the sheet must be size - 1 and
        // cannot be mistaken for a default of 0.
        ASSERT_TRUE(w.cxgEleverdbtv->locateId(shown.last()));
        modals.expect("frmGL_Elevkaraktere", [&](QDialog &sheet) {
            EXPECT_EQ(GLElevListe(), shown);
            EXPECT_EQ(GLElevIndex(), shown.size() - 1);
            tests::clickButton(sheet, "btnAnnuller");
        });
        QAction *item = w.findChild<QAction *>("miKarakterer");
        ASSERT_TRUE(item->isEnabled());
        item->trigger();

        // A plain double-click does the same.
        modals.expect("frmGL_Elevkaraktere",
                      [](QDialog &sheet) { tests::clickButton(sheet, "btnAnnuller"); });
        // The signal is emitted directly on the current cell, in place of a real double-click with
        // the mouse.
        Q_EMIT w.cxgEleverdbtv->doubleClicked(w.cxgEleverdbtv->currentIndex());
    });
}

TEST_F(PupilCommandsTest, ThePupilSetsFollowTheGridOrderAndLeaveTheCurrentRowAlone)
{
    open([&](TFPupils &w) {
        choose(w, "3.A");
        grid::GridView &g = *w.cxgEleverdbtv;
        // Descending by first name, so the order shown is unlikely to be that of the data set.
        g.sortByField("FORNAVN", Qt::DescendingOrder);
        QStringList shown;
        for (const int row : g.sourceRowsInViewOrder())
            shown << g.value(row, "ID").toString();
        ASSERT_GE(shown.size(), 3);
        // Selected last row first: the sets still run in the grid's order.
        g.selectIds({shown[2], shown[0]});
        EXPECT_EQ(SelectedIdsInGridOrder(g), (QStringList{shown[0], shown[2]}));
        EXPECT_EQ(w.SelectedPupilIds(), (QStringList{shown[0], shown[2]}));
        // With false the whole grid is listed and the selected pupils are flagged, here entries 0
        // and 2; with true only the selected ones are left.
        const QList<TGradeListEntry> all = GradeList(g, false);
        ASSERT_EQ(all.size(), shown.size());
        for (int i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].Id, shown[i]);
            EXPECT_EQ(all[i].Selected, i == 0 || i == 2) << i;
        }
        EXPECT_EQ(GradeList(g, true), (QList<TGradeListEntry>{{shown[0], true}, {shown[2], true}}));

        db::DataSet &pupils = w.Pupils();
        // Put on the first record so that the check at the end can tell whether the walk through
        // the data set moved it.
        pupils.setRecNo(1);
        const QStringList ids = DataSetIds(pupils);
        EXPECT_EQ(ids.size(), pupils.recordCount());
        // Compared as sorted copies, because the data set has the same pupils as the grid but not
        // its sort order.
        QStringList sorted = ids, shownSorted = shown;
        sorted.sort();
        shownSorted.sort();
        EXPECT_EQ(sorted, shownSorted);
        EXPECT_EQ(DataSetIdsCommaText(pupils), ids.join(','));
        EXPECT_EQ(pupils.recNo(), 1);
    });
    // A data set that was never opened gives an empty list and not an error.
    const db::DataSet closed;
    EXPECT_TRUE(DataSetIds(closed).isEmpty());
}

TEST(PupilSets, EachMeasureKindHasItsText)
{
    // The number of the kind picks the text used in headings and records; 0 stands for all kinds
    // together.
    const struct
    {
        int kind;
        const char *text;
    } cases[] = {
        {1, "Dansk som 2. sprog"}, {2, "Modtageklasse"}, {3, "Specialundervisning"}, {0, "Alle"}};
    for (const auto &c : cases)
        EXPECT_EQ(TiltagKindText(c.kind), QString::fromUtf8(c.text)) << c.kind;
}

TEST_F(PupilCommandsTest, SmsToPupilsNeedsASelectionAndOpensForTheIdsInGridOrder)
{
    // Answers the first attempt, made without a selection, for which no window may open.
    dialogs.expectError("Der er ikke valgt nogen elever!");
    QString ids;
    expectInside("frmSendSMS", [&](QDialog &d) {
        ids = static_cast<TfrmSendSMS &>(d).PersonIds;
        d.reject();
    });
    QStringList shown;
    open([&](TFPupils &w) {
        choose(w, "3.A");
        QAction *sms = w.findChild<QAction *>("miSMSElever");
        ASSERT_TRUE(sms->isEnabled());
        sms->trigger(); // nothing selected
        for (const int row : w.cxgEleverdbtv->sourceRowsInViewOrder())
            shown << w.cxgEleverdbtv->value(row, "ID").toString();
        ASSERT_GE(shown.size(), 2);
        // Selected in reverse on purpose: the ids must still reach the window in grid order.
        w.cxgEleverdbtv->selectIds({shown[1], shown[0]});
        sms->trigger();
    });
    // The ids are handed over as one text joined by commas.
    EXPECT_EQ(ids, shown[0] + "," + shown[1]);
}

TEST_F(PupilCommandsTest, EmailToPupilsHandsTheSelectedPupilsToTheMailWindow)
{
    // A start of -1 tells a window that never opened from one that opened without any persons.
    int persons = -1;
    expectInside("frmSendEmail", [&](QDialog &d) {
        persons = int(static_cast<TfrmSendEmail &>(d).Persons().rows().size());
        d.reject();
    });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2002"});
        w.findChild<QAction *>("miEmailElever")->trigger();
    });
    EXPECT_EQ(persons, 2);
}

TEST_F(PupilCommandsTest, PrintoutsWithoutPupilsSayWhyAndPrintNothing)
{
    tests::RecordingEngines engines;
    dialogs.expectMessage("Ingen elever er valgt til udskriften", shell::MessageKind::Information);
    open([&](TFPupils &w) {
        choose(w, "3.A");
        // The person list says why it prints nothing, while the three printouts below stay silent.
        w.findChild<QAction *>("miPersonliste")->trigger();
        // Printouts of the selected pupils do nothing without a selection.
        for (const char *name : {"miStamkort", "miSoeskendeliste", "miEtiketElev"})
            w.findChild<QAction *>(name)->trigger();
    });
    // Confirms that the one message was shown and no other, before the recordings are checked.
    dialogs.verifyAndClear();
    EXPECT_TRUE(engines.recordings().isEmpty());
}

TEST_F(PupilCommandsTest, MeasuresInDetailRecordTheSelectedPupilsBeforePrinting)
{
    bool asked = false;
    expectInside("frmVaelgSpecTypeNuancering", [&](QDialog &d) {
        // The record went before the printout asks for its period.
        EXPECT_EQ(p19Records([](const QJsonObject &r) {
                      return r["short_message"].toString().startsWith("Udskrift af Tiltag");
                  }).size(),
                  1);
        asked = true;
        // The printout is given up at its period window, yet the record already made stays in the
        // log.
        d.reject();
    });
    QStringList cprs;
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009", "2002"});
        // Takes the personal numbers from the grid, as the log records persons by that number and
        // not by id.
        for (const int row : w.cxgEleverdbtv->sourceRowsInViewOrder()) {
            const QString id = w.cxgEleverdbtv->value(row, "ID").toString();
            if (id == "2009" || id == "2002")
                cprs << w.cxgEleverdbtv->value(row, "CPRNR").toString();
        }
        w.findChild<QAction *>("miTiltagModtage")->trigger();
    });
    EXPECT_TRUE(asked);
    const QList<QJsonObject> records = p19Records([](const QJsonObject &r) {
        return r["short_message"].toString() == "Udskrift af Tiltag detaljeret(Modtageklasse)";
    });
    ASSERT_EQ(records.size(), 1);
    // Sorted because the order in the grid need not be that of the record.
    cprs.sort();
    EXPECT_EQ(persons(records[0]), cprs);
}

TEST_F(PupilCommandsTest, TheGradesItemAndADoubleClickOpenThePupilsGradesWithTheGridsPupils)
{
    // The menu item and the double-click must lead to the same window on the same pupil.
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick);
        QString title;
        // Both start as false, so a window that never opened cannot pass the checks at the end.
        bool forrige = false, naeste = false;
        expectInside("frmKaraktererForPerson", [&](QDialog &d) {
            title = d.windowTitle();
            forrige = d.findChild<QPushButton *>("btnForrige")->isEnabled();
            naeste = d.findChild<QPushButton *>("btnNaeste")->isEnabled();
            d.reject();
        });
        open([&](TFPupils &w) {
            choose(w, "9.A");
            grid::GridView &g = *w.cxgEleverdbtv;
            g.sortByField("FORNAVN");
            // Sets the current row and no selection: the grades open for the current pupil, with
            // the grid supplying the neighbours.
            ASSERT_TRUE(g.locateId("2204"));
            QAction *item = w.findChild<QAction *>("miKarakterer");
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isEnabled());
            if (!doubleClick) {
                item->trigger();
                // Leaves only the step; open() then closes the window.
                return;
            }
            Q_EMIT g.doubleClicked(g.currentIndex());
        });
        // Lukas, Nanna, Oskar: Nanna has a pupil on each side.
        EXPECT_EQ(title, "Karakterer for Nanna Gade - 22092011");
        EXPECT_TRUE(forrige);
        EXPECT_TRUE(naeste);
    }
}

namespace {

// The economy of the demo books with the payers' catalogue, as the main window registers it.
void openEconomyWithPayers(TDM &dm)
{
    // The read transaction is started before the economy is set up on the same database.
    dm.pFIBTransactionRead.startIfNeeded();
    TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
    TKundeKatalog &betalere = GetPartnerModul().AddKundeKatalog();
    betalere.Caption = QStringLiteral("Personer markeret som betalere i Zop");
    // Must match SYSTEM_ID in the TUVOPA_PARTNER rows the tests insert, as it ties the customers
    // to this catalogue.
    betalere.SystemId = QStringLiteral("ZOPBETALER");
    betalere.TableName = QStringLiteral("VBETALERE2");
}

// The customer window is not modal, so it cannot be scripted and is looked for among the visible
// top-level windows. Null when none is open; the caller deletes the one it gets.
TfrmUvoPartner *openCustomerWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfrmUvoPartner *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

} // namespace

TEST_F(PupilCommandsTest, ShowPayerOpensTheCustomerOfTheOnlyPayerOrOfTheOneChosen)
{
    // Mette Hansen (1001) pays for 2009 alone; 2011 has two payers, Mette and 1002.
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1001, "
                "2009, 1, 1)");
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1001, "
                "2011, 1, 0.5)");
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1002, "
                "2011, 1, 0.5)");
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (88121, 1, 'ZOPBETALER', 1001, '1001')");
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (88122, 1, 'ZOPBETALER', 1002, '1002')");
    // Called after the payers and customers were inserted, and before the pupil window is opened.
    openEconomyWithPayers(dm);
    int shownPerson = 0;
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2009"});
        EXPECT_TRUE(w.miVisBetaler->isEnabled());
        w.miVisBetaler->trigger();
        TfrmUvoPartner *customers = openCustomerWindow();
        ASSERT_NE(customers, nullptr);
        ASSERT_EQ(customers->Frames().size(), 1);
        EXPECT_EQ(customers->Frames()[0]->CatalogKey(), "ZOPBETALER");
        // Read before the window is deleted, because the list belongs to it.
        shownPerson = customers->Frames()[0]->List().fieldByName("ID").asInteger();
        // Deleted at once, so that the next search for a customer window cannot find this one.
        delete customers;
    });
    EXPECT_EQ(shownPerson, 1001);

    QStringList offered;
    // Appears only for the pupil with two payers; in the first part, with one payer, the customer
    // opened without a choice.
    expectInside("frmVaelgBetaler", [&](QDialog &d) {
        auto &choice = static_cast<TfrmVaelgBetaler &>(d);
        for (int i = 0; i < choice.cbBetalere->count(); ++i)
            offered << choice.cbBetalere->itemText(i);
        // Picks the second payer, 1002, so that the result differs from the 1001 of the first
        // part.
        choice.cbBetalere->setCurrentIndex(choice.cbBetalere->findData(1002));
        tests::clickButton(d, "btnOK");
    });
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2011"});
        w.miVisBetaler->trigger();
        TfrmUvoPartner *customers = openCustomerWindow();
        ASSERT_NE(customers, nullptr);
        shownPerson = customers->Frames()[0]->List().fieldByName("ID").asInteger();
        delete customers;
    });
    EXPECT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered.contains("Mette Hansen")) << offered.join(", ").toStdString();
    EXPECT_EQ(shownPerson, 1002);

    // A pupil without a payer opens nothing.
    open([&](TFPupils &w) {
        choose(w, "3.A", {"2002"});
        w.miVisBetaler->trigger();
        // Also depends on the two windows above having been deleted.
        EXPECT_EQ(openCustomerWindow(), nullptr);
    });
}

TEST_F(PupilCommandsTest, TheDebtorOverviewShowsTheCustomersOfTheSelectedPupilsPayers)
{
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1001, "
                "2009, 1, 1)");
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1002, "
                "2011, 1, 1)");
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (88121, 1, 'ZOPBETALER', 1001, '1001')");
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (88122, 1, 'ZOPBETALER', 1002, '1002')");
    openEconomyWithPayers(dm);
    QStringList listed;
    open([&](TFPupils &w) {
        // 2009 has a payer and 2002 has none, so a single customer is expected.
        choose(w, "3.A", {"2009", "2002"});
        EXPECT_TRUE(w.miAabnDebitoroversigt->isEnabled());
        w.miAabnDebitoroversigt->trigger();
        TfrmUvoPartner *customers = openCustomerWindow();
        ASSERT_NE(customers, nullptr);
        db::DataSet &list = customers->Frames()[0]->List();
        for (int r = 0; r < list.recordCount(); ++r)
            listed << list.value(r, list.fieldIndex("PARTNER_ID")).toString();
        // Has to be gone before the check below, which expects no customer window at all.
        delete customers;

        // Pupils whose payers are no customers open nothing, rather than every customer.
        choose(w, "3.A", {"2002"});
        w.miAabnDebitoroversigt->trigger();
        EXPECT_EQ(openCustomerWindow(), nullptr);
    });
    // Customer 88122 belongs to the payer of 2011, who was not selected, and must not be listed.
    EXPECT_EQ(listed, QStringList{"88121"});
}

TEST_F(PupilCommandsTest, AMainSchoolMovesPupilsThroughOneSubMenuPerDepartment)
{
    // A department without any classes, to show that it still gets its own, empty, submenu.
    school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, HOVEDSKOLE, HOVEDSKOLE_ID, "
                "DELETED) VALUES (1249, 751049, 'Fjordskolen, afdeling Vest', 0, 11, 0)");
    // Ditte, who left Nord's 1.A, is in a class of the main school itself.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, STANDARDKLASSE, "
                "KLASSETRIN, FRA_KLASSETRIN, KLASSESPOR, KLASSETYPEID) VALUES (1190, 1101, "
                "'1.F', 1, 0, 1, 1, 'F', 1)");
    school.exec("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, ELEVTYPE, ELEVNUMMER, "
                "ELEVKLASSETRIN) VALUES (1150, 1190, '2026-11-01', 1, 1, 1)");
    TBruger &bruger = Bruger();
    bruger.AktuelSkoleId = 11;
    bruger.Skole->Id = 11;
    // Being a main school is what turns the flat list of classes into one submenu per department.
    bruger.Skole->Hovedskole = true;
    bruger.SkoleaarId = 1101;
    open([&](TFPupils &w) {
        QStringList captions;
        for (QAction *department : w.mnuFlyt->actions()) {
            // Checked before the submenu is read, as a plain class item here would have none.
            ASSERT_TRUE(department->menu()) << department->text().toStdString();
            captions << department->text() + ": " + captionsOf(department->menu()).join(",");
        }
        EXPECT_EQ(captions, (QStringList{"Fjordskolen, afdeling Nord (751012): 1.A,2.A",
                                         "Fjordskolen, afdeling Syd (751013): 1.S",
                                         "Fjordskolen, afdeling Vest (751049): "}));
        choose(w, "1.F", {"1150"});
        // Makes sure the pupil really is selected, or the move below would have nobody to move.
        ASSERT_EQ(w.cxgEleverdbtv->selectedIds(), QStringList{"1150"});
        // Entry 1 is department Syd and its entry 0 is class 1.S, as listed above.
        w.mnuFlyt->actions()[1]->menu()->actions()[0]->trigger();
    });
    // Asks for school year 1103 and expects class 1103; the same number stands for two things.
    // classOf() does not fit here, as it is fixed to school year 102.
    EXPECT_EQ(value("SELECT KLASSE_ID FROM SP_ELEVENS_KLASSE(1150, 1103, '2026-12-01')").toInt(),
              1103);
}
