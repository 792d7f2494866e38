/*
 * Drives the pupil tabs for teams and exams, transport and milk, doctor, AULA and SFO against a
 * test database, and checks both the widgets and the rows written. A test loads a tab for one demo
 * pupil, acts on its controls as a user would, and then reads the tables with SQL. Questions,
 * errors and modal windows are scripted before the action that raises them, because the action
 * does not return until they are answered. The last tests open the whole pupil window, where
 * changing tab or pupil loads the frames and asks about pending edits.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "exams/proeve_oversigt_window.h"
#include "pupils/aula_tab.h"
#include "pupils/doctor_tab.h"
#include "pupils/pupil_rules.h"
#include "pupils/pupil_window.h"
#include "pupils/sfo_tab.h"
#include "pupils/teams_exams_tab.h"
#include "pupils/transport_tab.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/validator.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The demo school 1 in 2026/27 (102): Emma (2001, 7.B) with a register doctor, transport, a bus
// card, a team and an exam registration and an SFO place; Oscar (2003) with a hand-entered
// doctor; Sofie (2004, 0.A) with none of it; Liva (5310) in no class.
class PupilTabsTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        // The data module's connection is tied to the test database before a test creates its tab,
        // since the tabs load their rows as soon as they are given a pupil.
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.Skole->Forvaltning = false;
        bruger.Skole->Hovedskole = false;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        // A fixed working date keeps expected dates, such as the day a bus card is assigned,
        // independent of the day the tests run.
        bruger.Arbejdsdato = tests::workDate;
    }
    void TearDown() override
    {
        // The country and the user are shared by the whole test program. One test switches the
        // country to 1, so without this reset later tests would see the other exam names.
        CountrySettings().Country = 0;
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        Bruger().SkoleaarId = 0;
        tests::LogServiceTest::TearDown();
    }

    QVariant scalar(const QString &Sql) { return school.scalar(Sql); }
    // Reads a given row without moving the data set's current record, so a test can walk the rows
    // and still rely on the position it located.
    static QString fieldText(const db::DataSet &Ds, int Row, const char *Field)
    {
        return Ds.value(Row, Ds.fieldIndex(QLatin1String(Field))).toString();
    }
    // Chooses the rows with those ids in the look-up window and confirms.
    void chooseInLookup(grid::GridView *View, const QList<int> &Ids)
    {
        // This only registers the script; it runs when the look-up window opens, so call the
        // helper before triggering the action. View and Ids are captured by value because the
        // script runs after this function has returned.
        modals.expect("frmLookup", [View, Ids](QDialog &d) {
            db::DataSet *ds = static_cast<db::DataSetModel *>(View->sourceModel())->dataSet();
            for (const int id : Ids) {
                ASSERT_TRUE(ds->locate(QStringLiteral("ID"), id)) << id;
                // The record number is used as the grid row, which holds as long as the look-up
                // grid lists the records in data set order.
                const QModelIndex index = View->gridModel()->index(ds->recNo(), 0);
                View->setCurrentIndex(index);
                // The signal is emitted directly, so choosing a row needs no mouse position and
                // does not depend on the layout of the grid.
                Q_EMIT View->doubleClicked(index);
            }
            // A double click may already have closed the window; accepting is only needed when it
            // is still open.
            if (d.isVisible())
                d.accept();
        });
    }

    // Members are destroyed in reverse order, so the database declared first outlives the data
    // modules that are connected to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    TDMCommon common;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

// --- Hold && Prøver

TEST_F(PupilTabsTest, ExamRegistrationsShowTheirDatesAndTheKindOfTheCountry)
{
    TfrHoldProver tab(nullptr);
    tab.LoadTeamsAndExams(2001, 102, false);
    db::DataSet &prover = tab.dsProveTilmeldinger;
    ASSERT_TRUE(prover.locate("ID", 1700));
    // The exam runs from 30 May to 2 June. The months differ, so the calculated text spells out
    // both dates; exam 1701 below has a single day and shows one.
    EXPECT_EQ(prover.fieldByName("calcDato").asString(), "30-05-2027- 02-06-2027");
    EXPECT_EQ(prover.fieldByName("calcProveArt").asString(), "FP10");
    ASSERT_TRUE(prover.locate("ID", 1701));
    EXPECT_EQ(prover.fieldByName("calcDato").asString(), "03-06-2027");

    CountrySettings().Country = 1;
    // The call must leave the registrations open, which the next line pins. The exam is then
    // located again before its kind is read: the same registration that was "FP10" is now "FSAU".
    tab.AssignLanguageSensitiveSQLs(true);
    ASSERT_TRUE(prover.active());
    ASSERT_TRUE(prover.locate("ID", 1700));
    EXPECT_EQ(prover.fieldByName("calcProveArt").asString(), "FSAU");

    db::DataSet &hold = tab.dsHoldTilmeldinger;
    QStringList teams; // the base class 7.B is not listed
    for (int r = 0; r < hold.recordCount(); ++r)
        teams << fieldText(hold, r, "BETEGNELSE");
    // Sorting makes the comparison about which teams are listed, not about their order in the
    // grid.
    teams.sort();
    EXPECT_EQ(teams, QStringList({"Engelsk 4-6", "Tysk 7"}));
    ASSERT_TRUE(hold.locate("ID", 104));
    EXPECT_EQ(hold.fieldByName("CFAGTEKST").asString(), "Tysk (ty)");
    EXPECT_EQ(hold.fieldByName("INITIALER").asString(), "CK");
}

TEST_F(PupilTabsTest, TheExamOverviewOpensOnTheRegistrationsExam)
{
    TfrHoldProver tab(nullptr);
    tab.LoadTeamsAndExams(2001, 102, false);
    ASSERT_TRUE(tab.dsProveTilmeldinger.locate("ID", 1701));
    ASSERT_TRUE(tab.actVisProveOversigt->isEnabled());
    int shown = 0;
    // The script runs inside trigger() below, which returns only after the window has closed, so
    // capturing the local variable by reference is sound and its value is set when it is compared.
    modals.expect("frmProeveOversigt", [&](QDialog &d) {
        shown = static_cast<TfrmProeveOversigt &>(d).CurrentProveId();
        d.reject();
    });
    tab.actVisProveOversigt->trigger();
    EXPECT_EQ(shown, 1701);
}

TEST_F(PupilTabsTest, TickingTheSchoolsComputerWhileOwnIsTickedStoresOnlyTheSchools)
{
    TfrHoldProver tab(nullptr);
    tab.LoadTeamsAndExams(2001, 102, false);
    ASSERT_TRUE(tab.dsProveTilmeldinger.locate("ID", 1700));
    ASSERT_TRUE(tab.cbComputerEgen->isChecked());
    // click() toggles the box and emits the signals of a user's click. The usage goes from 1 to 3
    // for a moment and is reduced to 2, the box just ticked. The row is read right afterwards with
    // no save in between: the tick itself writes.
    tab.cbComputerSkolens->click();
    EXPECT_EQ(scalar("SELECT COMPUTERBRUG FROM TPROVETILMELDING WHERE PROVEID = 1700 AND "
                     "ELEVID = 2001")
                  .toInt(),
              2);
    EXPECT_FALSE(tab.cbComputerEgen->isChecked());
    EXPECT_TRUE(tab.cbComputerSkolens->isChecked());
}

TEST_F(PupilTabsTest, TheTeamLookUpOffersOnlyTeamsOfTheYearGroupThePupilHasNot)
{
    TfrHoldProver tab(nullptr);
    tab.LoadTeamsAndExams(2001, 102, false);
    QList<int> offered;
    // The offered rows are collected while the look-up is open, and rejecting it enrols nobody, so
    // the second round below starts from the same teams.
    modals.expect("frmLookup", [&](QDialog &d) {
        for (int r = 0; r < tab.dsluHold.recordCount(); ++r)
            offered << tab.dsluHold.value(r, tab.dsluHold.fieldIndex("ID")).toInt();
        EXPECT_EQ(d.windowTitle(), "Holdtilmelding");
        d.reject();
    });
    tab.actTilmeldTilHold->trigger();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, QList<int>({1401, 1700})); // Lektiecafé 0-10 and Idræt 7-9

    chooseInLookup(tab.gvluHold, {1700});
    tab.actTilmeldTilHold->trigger();
    // Enrolling through the look-up covers the whole school year, 1 August 2026 to 31 July 2027.
    // Pasting teams gives other dates, as the paste test shows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 2001 AND HOLDID = 1700 "
                     "AND FRA_DATO = '2026-08-01' AND TIL_DATO = '2027-07-31'")
                  .toInt(),
              1);
    EXPECT_TRUE(tab.dsHoldTilmeldinger.locate("ID", 1700));

    // "&Udmeld" of the selected teams after the question.
    dialogs.expectQuestion("Vil du framelde eleven fra følgende hold: \r\r\nIdræt 7-9: Engelsk "
                           "(en)?",
                           shell::Answer::Yes);
    ASSERT_TRUE(tab.dsHoldTilmeldinger.locate("ID", 1700));
    // The action takes the teams selected in the grid, so the row is selected there as well as
    // located in the data set.
    tab.cxgHoldTilmeldinger->selectRow(tab.dsHoldTilmeldinger.recNo());
    tab.actSletTilmelding->trigger();
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 2001 AND HOLDID = 1700").toInt(),
        0);
}

TEST_F(PupilTabsTest, WithoutAYearGroupBothEnrolmentsStopBeforeWriting)
{
    TfrHoldProver tab(nullptr);
    tab.LoadTeamsAndExams(5310, 102, false);
    // Both counts cover the whole tables rather than this pupil's rows, so a row written for
    // somebody else would show up too.
    const int before = scalar("SELECT COUNT(*) FROM TELEVTILHOLD").toInt();
    const int exams = scalar("SELECT COUNT(*) FROM TPROVETILMELDING").toInt();
    dialogs.expectError("Elevens klassetrin blev ikke fundet!");
    tab.actTilmeldTilHold->trigger();
    // The two actions raise the same text. Checking off the first message before expecting the
    // second proves that each action stops with its own error.
    dialogs.verifyAndClear();
    dialogs.expectError("Elevens klassetrin blev ikke fundet!");
    tab.actTilmeldTilProve->trigger();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TELEVTILHOLD").toInt(), before);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TPROVETILMELDING").toInt(), exams);
}

TEST_F(PupilTabsTest, PastedTeamsOfTheYearGroupAreEnrolledAndOthersAreNot)
{
    TfrHoldProver tab(nullptr);
    tab.LoadTeamsAndExams(2001, 102, false);
    // Idræt 7-9 fits; Engelsk 4-6 and Tysk 7 she has already.
    TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(citHold, {"1700", "1400", "104"}));
    // The result is the number of teams actually enrolled: three ids are pasted, one is new and of
    // the right year group, so 1.
    EXPECT_EQ(tab.PasteTeams(), 1);
    // A pasted team starts on 1 December 2026 and has no end date, unlike one chosen in the
    // look-up.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 2001 AND HOLDID = 1700 "
                     "AND FRA_DATO = '2026-12-01' AND TIL_DATO IS NULL")
                  .toInt(),
              1);
    // An id list that is no list of whole numbers is refused with the clipboard's message.
    TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(citHold, {"1401; DELETE"}));
    // Team 1401 is one the look-up offers this pupil, so the refusal comes from the form of the
    // list and not from the team. The count is taken after the successful paste, so it shows that
    // the refused list added nothing.
    const int before = scalar("SELECT COUNT(*) FROM TELEVTILHOLD").toInt();
    EXPECT_THROW(tab.PasteTeams(), std::invalid_argument);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TELEVTILHOLD").toInt(), before);
}

TEST_F(PupilTabsTest, AnExamIsRegisteredAndDeletedThroughTheLookUp)
{
    // 2203 is in no class of 102's year 9; Emma's year 7 has the exams of order 1700, and of them
    // only exams with a type are offered.
    TfrHoldProver tab(nullptr);
    // An exam without a type would not be offered, so the demo order is given one before the tab
    // is loaded.
    school.exec("UPDATE TPROVEBEKENDTGORELSE SET PROVETYPEID = 1 WHERE ID = 1700");
    // Her existing registration is removed first; the count of 1 further down can then only come
    // from the action.
    school.exec("DELETE FROM TPROVETILMELDING WHERE ELEVID = 2001 AND PROVEID = 1701");
    tab.LoadTeamsAndExams(2001, 102, false);
    chooseInLookup(tab.gvluProver, {1701});
    tab.actTilmeldTilProve->trigger();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TPROVETILMELDING WHERE ELEVID = 2001 AND PROVEID = "
                     "1701")
                  .toInt(),
              1);
    ASSERT_TRUE(tab.dsProveTilmeldinger.locate("ID", 1701));
    dialogs.expectQuestion("Vil du slette prøvetilmeldingen [en Engelsk 7 mundtlig]?",
                           shell::Answer::Yes);
    tab.actSletProveTilmelding->trigger();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TPROVETILMELDING WHERE ELEVID = 2001 AND PROVEID = "
                     "1701")
                  .toInt(),
              0);
}

// --- Befordring/Mælk

TEST_F(PupilTabsTest, APupilWithoutTransportGetsTheRowAndABusCardOnSave)
{
    TfrBefordring tab(nullptr);
    tab.LoadPerson(2004, 1, 102, false);
    // With no stored row there is nothing to reset, and with no edit there is nothing to save, so
    // both buttons start disabled.
    EXPECT_FALSE(tab.btnNulstil->isEnabled());
    EXPECT_FALSE(tab.btnGem->isEnabled());
    QTest::keyClicks(tab.edHSRute, "17");
    // Assigning the card is only a pending edit, like the typed route number. Both reach the
    // database when the save button is clicked.
    tab.btnTildel->click();
    EXPECT_TRUE(tab.btnGem->isEnabled());
    EXPECT_TRUE(tab.HasPendingEdits());
    tab.btnGem->click();
    EXPECT_EQ(scalar("SELECT BEFORDRING_HS_RUTENR FROM TELEVOPLYSNINGER WHERE ELEVID = 2004"),
              QVariant("17"));
    // The assignment date is the working date of the signed-in user, not the calendar date.
    EXPECT_EQ(
        scalar("SELECT TILDELT_DATO FROM BUSKORT WHERE ELEVID = 2004 AND SKOLEID = 1").toDate(),
        tests::workDate);
    EXPECT_FALSE(tab.HasPendingEdits());
    EXPECT_TRUE(tab.btnNulstil->isEnabled());
}

TEST_F(PupilTabsTest, UndoAfterABusCardAssignmentLeavesNoBusCard)
{
    TfrBefordring tab(nullptr);
    tab.LoadPerson(2004, 1, 102, false);
    tab.btnTildel->click();
    tab.btnFortryd->click();
    // Another save on the tab's transaction must not take the card along.
    QTest::keyClicks(tab.edHSZone, "3");
    tab.btnGem->click();
    // The undone card must be gone from the pending changes and not merely from the screen. The
    // save that follows writes the zone alone; a card still waiting would have been stored along
    // with it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUSKORT WHERE ELEVID = 2004").toInt(), 0);
    EXPECT_EQ(scalar("SELECT BEFORDRING_HS_ZONER FROM TELEVOPLYSNINGER WHERE ELEVID = 2004"),
              QVariant("3"));
}

TEST_F(PupilTabsTest, TheMilkBoxOffersTheClassTextsAndStoresTheTextWithoutQuotes)
{
    TfrBefordring tab(nullptr);
    tab.LoadPerson(2001, 1, 102, false);
    QStringList liste;
    for (int i = 0; i < tab.cbMaelk->count(); ++i)
        liste << tab.cbMaelk->itemText(i);
    liste.sort();
    // The texts of 7.B's pupils.
    EXPECT_EQ(liste, QStringList({"Kakaomælk", "Minimælk", "Sødmælk"}));
    EXPECT_EQ(tab.cbMaelk->currentText(), "Sødmælk");
    // The text has a blank at both ends and a quote inside; all three are dropped, leaving
    // "Letmælk".
    tab.cbMaelk->setEditText(" Let'mælk ");
    // setEditText does not emit editingFinished, which a user causes by leaving the box, so the
    // signal is sent by hand to have the text tidied.
    Q_EMIT tab.cbMaelk->lineEdit()->editingFinished();
    EXPECT_EQ(tab.cbMaelk->currentText(), "Letmælk");
    tab.btnGem->click();
    EXPECT_EQ(scalar("SELECT MAELKEINFO FROM TELEVOPLYSNINGER WHERE ELEVID = 2001"),
              QVariant("Letmælk"));
    // Nothing else of the row was lost by the save.
    EXPECT_EQ(scalar("SELECT BEFORDRING_HS_RUTENR FROM TELEVOPLYSNINGER WHERE ELEVID = 2001"),
              QVariant("12"));

    dialogs.expectQuestion("Vil du nulstile?\rNB! Denne handling kan ikke fortrydes!",
                           shell::Answer::Yes);
    tab.btnNulstil->click();
    // Reset deletes the pupil's transport row and the bus card rather than emptying their fields,
    // and it does so at once, without the save button. That leaves nothing to reset, so the button
    // is disabled again.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TELEVOPLYSNINGER WHERE ELEVID = 2001").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUSKORT WHERE ELEVID = 2001 AND SKOLEID = 1").toInt(),
              0);
    EXPECT_FALSE(tab.btnNulstil->isEnabled());
}

// --- Læge

TEST_F(PupilTabsTest, OnlyAHandEnteredDoctorOrNoneCanBeEdited)
{
    TfrLaegeTab tab(nullptr);
    tab.LoadPerson(2001);
    EXPECT_EQ(tab.edBetegnelse->text(), "Lægehuset Fjordby");
    EXPECT_EQ(tab.edBy->text(), "Fjordby");
    // isHidden is used because the tab is never shown: isVisible would be false for every child of
    // a window that is not on screen, whereas isHidden tells whether the button itself was hidden.
    EXPECT_TRUE(tab.btnTilfoejRediger->isHidden());
    tab.LoadPerson(2003);
    EXPECT_FALSE(tab.btnTilfoejRediger->isHidden());
    tab.LoadPerson(2004);
    EXPECT_FALSE(tab.btnTilfoejRediger->isHidden());
    EXPECT_TRUE(tab.edBetegnelse->text().isEmpty());

    // The pupil has no doctor, so the button opens the doctor window empty. Saving there creates
    // the doctor, links the pupil to it and refreshes the tab behind.
    modals.expect("FLaege", [](QDialog &d) {
        auto &laege = static_cast<TFLaege &>(d);
        EXPECT_EQ(laege.windowTitle(), "Læge");
        QTest::keyClicks(laege.edBetegnelse, "Lægerne Nord");
        laege.btnGem->click();
    });
    tab.btnTilfoejRediger->click();
    EXPECT_EQ(tab.edBetegnelse->text(), "Lægerne Nord");
    EXPECT_EQ(scalar("SELECT L.MANUELINDTASTET FROM TPERSON P INNER JOIN TLAEGEINFO L ON L.ID = "
                     "P.LAEGEID WHERE P.ID = 2004")
                  .toInt(),
              1);
    // Only a name was typed. toString() gives an empty text for null as well, so the check accepts
    // either way of storing a phone number that was left out.
    EXPECT_TRUE(scalar("SELECT L.TELEFON FROM TPERSON P INNER JOIN TLAEGEINFO L ON L.ID = "
                       "P.LAEGEID WHERE P.ID = 2004")
                    .toString()
                    .isEmpty());
}

TEST_F(PupilTabsTest, TheDoctorWindowEditsTheOwnDoctorAndNeverARegisterDoctor)
{
    {
        // The block ends the window's life before the tables are read and before the next window
        // is opened for another pupil.
        TFLaege laege(nullptr);
        laege.Open(2003);
        EXPECT_EQ(laege.edBetegnelse->text(), "Læge Hansen");
        // keyClicks adds to the text in the box, so the old name is cleared first. The register
        // doctor below is meant to be extended, so nothing is cleared there.
        laege.edBetegnelse->clear();
        QTest::keyClicks(laege.edBetegnelse, "Læge Hansen og Co");
        ASSERT_TRUE(laege.btnGemClick());
    }
    EXPECT_EQ(scalar("SELECT BETEGNELSE FROM TLAEGEINFO WHERE ID = 1700"),
              QVariant("Læge Hansen og Co"));
    // A hand-entered doctor is changed in place: the pupil still points to row 1700, which now
    // carries the new name.
    EXPECT_EQ(scalar("SELECT LAEGEID FROM TPERSON WHERE ID = 2003").toInt(), 1700);
    {
        // Emma's register doctor stays as it is; she gets one of her own.
        TFLaege laege(nullptr);
        laege.Open(2001);
        QTest::keyClicks(laege.edAdresse, " B");
        ASSERT_TRUE(laege.btnGemClick());
    }
    EXPECT_EQ(scalar("SELECT ADRESSE FROM TLAEGEINFO WHERE ID = 101"), QVariant("Torvet 2"));
    // Saving a changed register doctor must link the pupil to another row. Changing row 101 itself
    // would alter the doctor for anybody else who is linked to it.
    EXPECT_NE(scalar("SELECT LAEGEID FROM TPERSON WHERE ID = 2001").toInt(), 101);
}

TEST_F(PupilTabsTest, ADoctorsPhoneWithLettersOrTooManyDigitsIsRefused)
{
    TValidator validator;
    TTelefonNumre numre;
    numre.Laege = "98ab1212";
    QString validatorText;
    // CheckTelefonNumre returns true when it has something to object to, and fills in the text.
    // Taking the expected message from the validator keeps its wording in one place.
    ASSERT_TRUE(validator.CheckTelefonNumre(numre, validatorText));
    TFLaege laege(nullptr);
    laege.Open(2003);
    laege.edTelefon->setText("98ab1212");
    dialogs.expectError(validatorText);
    EXPECT_FALSE(laege.btnGemClick());
    dialogs.verifyAndClear();
    // The characters are acceptable here, but there are 11 of them with the space counted, and the
    // limit is 8.
    laege.edTelefon->setText("98121212 12");
    dialogs.expectError("Lægens telefonnummer må højst have 8 tegn.");
    EXPECT_FALSE(laege.btnGemClick());
    EXPECT_EQ(scalar("SELECT TELEFON FROM TLAEGEINFO WHERE ID = 1700"), QVariant("98121212"));
}

TEST_F(PupilTabsTest, ThePayerChoiceReturnsTheFirstPayerUntouched)
{
    TfrmVaelgBetaler valg(nullptr, {{"Anna Berg", 11}, {"Bo Dahl", 12}});
    EXPECT_EQ(valg.windowTitle(), "Vælg betaler");
    // Opening the window already means a choice: without a touch of the box the first payer's id
    // is returned. The id follows the position in the list that was passed in.
    EXPECT_EQ(valg.ValgtBetalerId(), 11);
    valg.cbBetalere->setCurrentIndex(1);
    EXPECT_EQ(valg.ValgtBetalerId(), 12);
}

// --- AULA

TEST_F(PupilTabsTest, ASecondaryClassIsChosenSavedAndRemoved)
{
    TfrAula tab(nullptr);
    tab.LoadSecondaryClass(2001);
    EXPECT_TRUE(tab.edSekundaerKlasse->text().isEmpty());
    EXPECT_FALSE(tab.btnGem->isEnabled());
    // Pressing Delete with no class set must not count as an edit, or the save button would offer
    // to store nothing.
    tab.BoxKey(Qt::Key_Delete); // nothing to remove
    EXPECT_FALSE(tab.btnGem->isEnabled());

    chooseInLookup(tab.gvluSekundaerklasse, {102});
    tab.btnVaelg->click();
    EXPECT_EQ(tab.edSekundaerKlasse->text(), "3.A");
    EXPECT_TRUE(tab.btnGem->isEnabled());
    tab.btnGem->click();
    // The two values of 102 are unrelated: HOLDID is the chosen class, SKOLEARID the school year
    // for which it is stored.
    EXPECT_EQ(scalar("SELECT HOLDID FROM ELEV_SEKUNDAERKLASSE WHERE PERSONID = 2001 AND "
                     "SKOLEARID = 102")
                  .toInt(),
              102);

    // Loading again shows what was stored, not what was left in the box.
    tab.LoadSecondaryClass(2001);
    EXPECT_EQ(tab.edSekundaerKlasse->text(), "3.A");
    // Removing the class by key is pending until saved: undo brings it back, while Delete followed
    // by save removes the row.
    tab.BoxKey(Qt::Key_Backspace);
    EXPECT_TRUE(tab.edSekundaerKlasse->text().isEmpty());
    tab.btnFortryd->click();
    EXPECT_EQ(tab.edSekundaerKlasse->text(), "3.A");
    tab.BoxKey(Qt::Key_Delete);
    tab.btnGem->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ELEV_SEKUNDAERKLASSE WHERE PERSONID = 2001").toInt(), 0);
}

// --- SFO

TEST_F(PupilTabsTest, SavingSfoChecksThePeriod)
{
    TfrSFO tab(nullptr);
    tab.LoadPerson(2004, 1, false);
    ASSERT_TRUE(tab.dsSFO.isEmpty());
    // Ticking the box makes an edit to save, so the refusal comes from the missing start date and
    // not from having nothing to store.
    tab.cbFriplads->setChecked(true);
    dialogs.expectError("Gem SFO fejlede:\r\nSFO Periode fra skal vælges.");
    EXPECT_FALSE(tab.actSFOSaveExecute());
    dialogs.verifyAndClear();
    // A refused save keeps the edits, which lets the test go on with the same tab and the same
    // tick.
    EXPECT_TRUE(tab.HasPendingEdits());

    tab.deFraDato->setValue(QDate(2027, 1, 10));
    tab.deTilDato->setValue(QDate(2027, 1, 9));
    dialogs.expectError("Gem SFO fejlede:\r\nSFO Periode til må ikke være før SFO Periode fra.");
    EXPECT_FALSE(tab.actSFOSaveExecute());
    dialogs.verifyAndClear();

    // A period of a single day is allowed: the end may equal the start.
    tab.deTilDato->setValue(QDate(2027, 1, 10));
    tab.cbModul->setCurrentIndex(tab.cbModul->findData(1701));
    // Setting the index from code does not emit activated, the signal for a user's choice, so
    // ModulChanged is called directly to take over the module's times.
    tab.ModulChanged(1701);
    EXPECT_TRUE(tab.actSFOSaveExecute());
    EXPECT_EQ(scalar("SELECT MODULID FROM TSFOOPLYSNINGER WHERE ELEVID = 2004").toInt(), 1701);
    EXPECT_EQ(scalar("SELECT FRIPLADS FROM TSFOOPLYSNINGER WHERE ELEVID = 2004").toInt(), 1);
    // No time was typed for this pupil, who had no SFO row before. The 16:00 was copied from the
    // chosen module and saved with the rest.
    EXPECT_EQ(scalar("SELECT FREDAG_E_TIL FROM TSFOOPLYSNINGER WHERE ELEVID = 2004").toTime(),
              QTime(16, 0));
    EXPECT_FALSE(tab.HasPendingEdits());
    EXPECT_TRUE(tab.btnNulstil->isEnabled());
}

TEST_F(PupilTabsTest, AFailedSfoWriteKeepsTheEditsOnScreen)
{
    // The trigger stands in for any refusal by the database. It acts on updates only, so the test
    // needs a pupil who already has an SFO row, and only above 50 hours, so a second try with
    // fewer can succeed.
    school.exec("CREATE EXCEPTION E_SFO_TEST 'For mange timer'");
    school.exec("CREATE TRIGGER TSFO_TEST_LIMIT FOR TSFOOPLYSNINGER BEFORE UPDATE AS BEGIN "
                "IF (NEW.TIMETAL > 50) THEN EXCEPTION E_SFO_TEST; END");
    TfrSFO tab(nullptr);
    tab.LoadPerson(2001, 1, false);
    tab.cbFriplads->setChecked(true);
    tab.edTimetal->clear();
    QTest::keyClicks(tab.edTimetal, "99");
    EXPECT_FALSE(tab.actSFOSaveExecute());
    const QStringList shown = dialogs.messageTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Gem SFO fejlede:")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("For mange timer")) << shown[0].toStdString();
    EXPECT_TRUE(tab.cbFriplads->isChecked());
    EXPECT_EQ(tab.edTimetal->text(), "99");
    EXPECT_TRUE(tab.HasPendingEdits());
    // The tab must stay usable after the failure, as the user is expected to correct the value and
    // save again.
    EXPECT_TRUE(tab.isEnabled());

    tab.edTimetal->clear();
    QTest::keyClicks(tab.edTimetal, "7");
    EXPECT_TRUE(tab.actSFOSaveExecute());
    // The free place was ticked before the failed save and not touched since. Finding it stored
    // proves that the second save took the earlier edits along.
    EXPECT_EQ(scalar("SELECT FRIPLADS FROM TSFOOPLYSNINGER WHERE ELEVID = 2001").toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT TIMETAL FROM TSFOOPLYSNINGER WHERE ELEVID = 2001").toDouble(),
                     7);
}

TEST_F(PupilTabsTest, AModuleChosenWhileTheTabLoadsKeepsThePupilsTimes)
{
    TfrSFO tab(nullptr);
    tab.LoadPerson(2001, 1, false);
    EXPECT_EQ(tab.edTider[2]->text(), "13:00");
    // While Loading is set, ModulChanged returns without copying times. Otherwise filling the
    // module box during a load would overwrite the pupil's own times and mark the tab as edited.
    tab.Loading = true;
    tab.ModulChanged(1700);
    tab.Loading = false;
    EXPECT_EQ(tab.edTider[2]->text(), "13:00");
    EXPECT_FALSE(tab.HasPendingEdits());

    // Chosen by the user, the module's times replace the pupil's.
    tab.ModulChanged(1700);
    EXPECT_EQ(tab.edTider[0]->text(), "06:30");
    // The module has no time for this field, so the box is emptied; the pupil's 13:00 must not
    // survive among the module's times.
    EXPECT_TRUE(tab.edTider[2]->text().isEmpty());
    tab.actSFOCancelExecute();
    EXPECT_EQ(tab.edTider[2]->text(), "13:00");
}

TEST_F(PupilTabsTest, ComputeGivesTheWeeklyHoursAndResetKeepsTheRowWithoutAModule)
{
    TfrSFO tab(nullptr);
    tab.LoadPerson(2001, 1, false);
    // All twenty boxes are emptied first so that the sum holds Monday alone. setText does not emit
    // editingFinished, so the signal is sent for each box to hand its text over to the tab.
    for (int i = 0; i < 20; ++i) {
        tab.edTider[i]->setText(QString());
        Q_EMIT tab.edTider[i]->editingFinished();
    }
    const QStringList monday{"07:00", "08:00", "12:00", "17:00"};
    for (int i = 0; i < 4; ++i) {
        tab.edTider[i]->setText(monday[i]);
        Q_EMIT tab.edTider[i]->editingFinished();
    }
    tab.btnBeregn->click();
    // 07:00 to 08:00 is 1 hour and 12:00 to 17:00 is 5, together 6, shown without decimals.
    EXPECT_EQ(tab.edTimetal->text(), "6");
    EXPECT_TRUE(tab.actSFOSaveExecute());
    EXPECT_DOUBLE_EQ(scalar("SELECT TIMETAL FROM TSFOOPLYSNINGER WHERE ELEVID = 2001").toDouble(),
                     6);

    dialogs.expectQuestion("Vil du nulstille SFO?", shell::Answer::Yes);
    tab.btnNulstil->click();
    // Unlike the transport tab, which deletes its row, this reset keeps the row and sets the
    // module to 0. The button depends on there being something to reset, so it is disabled
    // although the row exists.
    EXPECT_EQ(scalar("SELECT MODULID FROM TSFOOPLYSNINGER WHERE ELEVID = 2001"), QVariant(0));
    EXPECT_FALSE(tab.btnNulstil->isEnabled());
}

// --- The window

TEST_F(PupilTabsTest, TheWindowLoadsTheFiveTabsForThePupil)
{
    const QStringList ids{"2001"};
    modals.expect("FPupils", [](QDialog &d) {
        auto &w = static_cast<TFPupils &>(d);
        // The timer handlers are called directly instead of waiting for the timers. The first
        // fills the list of pupils, and the second loads the pupil the list came to rest on.
        w.TimerCategoriesTimer();
        if (w.timerPupils->isActive())
            w.timerPupilsTimer();
        w.pcMain->setCurrentIndex(pgHoldProever);
        EXPECT_TRUE(w.frHoldProver->dsProveTilmeldinger.locate("ID", 1700));
        w.pcMain->setCurrentIndex(pgBefordring);
        EXPECT_EQ(w.frBefordring->edHSRute->text(), "12");
        EXPECT_FALSE(w.frBefordring->edTildeltDato->text().isEmpty());
        w.pcMain->setCurrentIndex(pgLaege);
        EXPECT_EQ(w.frLaege->edBetegnelse->text(), "Lægehuset Fjordby");
        w.pcMain->setCurrentIndex(pgSFO);
        EXPECT_EQ(w.frSFO->cbModul->currentData().toInt(), 1701);
        w.pcMain->setCurrentIndex(pgAULA);
        EXPECT_EQ(w.frAula->PersonId, 2001);
        d.reject();
    });
    // The script above runs inside this call, which returns when the window is closed.
    ShowElever(nullptr, &ids);
}

TEST_F(PupilTabsTest, PendingSfoEditsAreAskedForWhenTheTabIsLeft)
{
    const QStringList ids{"2001"};
    modals.expect("FPupils", [this](QDialog &d) {
        auto &w = static_cast<TFPupils &>(d);
        w.TimerCategoriesTimer();
        if (w.timerPupils->isActive())
            w.timerPupilsTimer();
        w.pcMain->setCurrentIndex(pgSFO);
        w.frSFO->cbFriplads->setChecked(true);
        // Yes saves on the way to the next tab. The tick is looked up in the table after the
        // window has closed, since by then only a real write can be found.
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::Yes);
        w.pcMain->setCurrentIndex(pgLaege);
        d.reject();
    });
    ShowElever(nullptr, &ids);
    EXPECT_EQ(scalar("SELECT FRIPLADS FROM TSFOOPLYSNINGER WHERE ELEVID = 2001").toInt(), 1);
}

TEST_F(PupilTabsTest, PendingTransportEditsAreAskedForWhenThePupilChanges)
{
    const QStringList ids{"2001", "2004"};
    modals.expect("FPupils", [this](QDialog &d) {
        auto &w = static_cast<TFPupils &>(d);
        w.TimerCategoriesTimer();
        // The window starts on a pupil of the list, so the test moves to 2004 before the pupil
        // timer's handler runs; only then is the transport tab opened and edited for her.
        ASSERT_TRUE(w.Pupils().locate("ID", 2004));
        if (w.timerPupils->isActive())
            w.timerPupilsTimer();
        w.pcMain->setCurrentIndex(pgBefordring);
        QTest::keyClicks(w.frBefordring->edHSRute, "9");
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::Yes);
        ASSERT_TRUE(w.Pupils().locate("ID", 2001));
        if (w.timerPupils->isActive())
            w.timerPupilsTimer();
        // The frame now holds the new pupil with her own route number. The typed 9 must have gone
        // to the pupil who was left, which the query after closing confirms.
        EXPECT_EQ(w.frBefordring->PersonId, 2001);
        EXPECT_EQ(w.frBefordring->edHSRute->text(), "12");
        d.reject();
    });
    ShowElever(nullptr, &ids);
    EXPECT_EQ(scalar("SELECT BEFORDRING_HS_RUTENR FROM TELEVOPLYSNINGER WHERE ELEVID = 2004"),
              QVariant("9"));
}

} // namespace
