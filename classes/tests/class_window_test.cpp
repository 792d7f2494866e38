/*
 * Drives the class window TfrmKlasser through its own fields, buttons and actions, and checks both
 * what it shows and what reaches the school database. Each test hands open() a step, which runs
 * while ShowKlasser has the window up; value() then reads the tables afterwards. Bruger() holds
 * the signed-in school and is shared by the whole program, so signIn() has to come before open().
 * Dialog answers are queued in dialogs before the click or move that raises them. The last group
 * puts a local REST service behind the window to feed the planning system's panel.
 */
#include "classes/class_window.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

using shell::Answer;

// Overwrites the shared Bruger() rather than building a new one, so fields not named here keep
// what an earlier call left. The school id goes into two places that must agree. The year number
// and the working date stay fixed whatever schoolYearId is passed.
void signIn(int schoolId, int schoolYearId, bool forvaltning, bool hovedskole = false)
{
    TBruger &bruger = Bruger();
    bruger.AktuelSkoleId = schoolId;
    bruger.Skole->Id = schoolId;
    bruger.Skole->Forvaltning = forvaltning;
    bruger.Skole->Hovedskole = hovedskole;
    bruger.Skole->AdminKommune = 751;
    bruger.SkoleaarId = schoolYearId;
    bruger.Skoleaar = 2026;
    bruger.Arbejdsdato = QDate(2026, 12, 1);
}

// Finds the entry by its type id, so the order of the list does not matter. A missing type gives
// index -1, which would clear the box; the ASSERT stops that, but it leaves only this helper and
// the calling test runs on.
void chooseType(TfrmKlasser &w, int type)
{
    const int index = w.cxdblucbKlasseType->findData(type);
    ASSERT_GE(index, 0) << type;
    w.cxdblucbKlasseType->setCurrentIndex(index);
}

// Sends key events instead of calling setText, because only typing makes a QLineEdit emit
// textEdited. The old text is selected and deleted first, so an empty text means the field is
// cleared by hand.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty())
        QTest::keyClicks(edit, text);
}

// Delivers the FocusOut straight to the editor, before returning. The real focus does not move, so
// the result does not depend on which window the desktop has made active.
void leave(QWidget *editor)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(editor, &out);
}

class ClassWindowTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        // The planning system is asked only where a test says so.
        school.exec("UPDATE TSCHOOLSETTINGS SET KEYVALUE = '1' WHERE KEYNAME = 'BRUG_IKKE_PLOVI'");
        // The window works through dm while the tests read through school. Attaching them to one
        // database is what lets value() see a save made in the window.
        school.attach(dm.pFIBDatabase);
        signIn(1, 102, false);
    }

    // Runs step inside the modal window and then rejects it, unless the step has closed it
    // already. Edits still pending at that point bring up the save question, so such a step must
    // queue an answer as its last act. Zero for both ids opens the signed-in school and year.
    void open(const std::function<void(TfrmKlasser &)> &step, int skoleId = 0, int aarId = 0)
    {
        modals.expect("frmKlasser", [&step](QDialog &d) {
            // A failed ASSERT in a step returns from the step alone, so the window is still closed
            // below and ShowKlasser can return.
            step(static_cast<TfrmKlasser &>(d));
            if (d.isVisible())
                d.reject();
        });
        ShowKlasser(nullptr, skoleId, aarId);
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }
    // Reads by row number and leaves the current class where it is. Moving the dataset would raise
    // the save question while an edit is pending.
    QStringList classNames(TfrmKlasser &w)
    {
        QStringList names;
        for (int r = 0; r < w.Klasser().recordCount(); ++r)
            names << w.Klasser().value(r, w.Klasser().fieldIndex("BETEGNELSE")).toString();
        return names;
    }
    // Picks the audit lines whose short_message equals the given text. A line that is not a JSON
    // object parses to an empty one and falls out by the same comparison.
    QList<QJsonObject> auditRecords(const QString &message)
    {
        QList<QJsonObject> found;
        for (const QByteArray &line : received("/api/ZopLog/AuditLog")) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o["short_message"].toString() == message)
                found << o;
        }
        return found;
    }

    // Declared before dm, so it is built first and destroyed last, and dm never outlives the
    // database it is attached to.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(ClassWindowTest, TheTrackIsCheckedBeforeSavingAndStoredAsTyped)
{
    const struct
    {
        QString spor;
        QString error; // empty: saved
    } cases[] = {
        {"3B", "Klassespor indeholde ugyldige tegn. Må kun indeholde tegn fra A til Z."},
        {"", "Klassespor mangler."},
        {"c", ""}, // lower case, as the demo school already has a 3.b
    };
    open([&](TfrmKlasser &w) {
        EXPECT_EQ(w.windowTitle(), "Klasser");
        // The order follows the level as a number: sorted as text, 10.A would come before 3.A.
        EXPECT_EQ(classNames(w), (QStringList{"0.A", "3.A", "3.b", "4.U", "5.X", "7.B", "8.A",
                                              "9.A", "10.A", "10.a"}));
        for (const auto &c : cases) {
            // From the second round on, class 102 is already current with the refused edit still
            // pending. Locating it again is no move, so no save question comes up.
            ASSERT_TRUE(w.Klasser().locate("ID", 102));
            typeInto(w.edKlassespor, c.spor);
            EXPECT_TRUE(w.btnGem->isEnabled());
            if (!c.error.isEmpty())
                dialogs.expectError(c.error);
            w.btnGem->click();
            dialogs.verifyAndClear();
            if (!c.error.isEmpty()) {
                // A refused save must leave the window with its edit, so that the user can correct
                // the track and try again.
                EXPECT_TRUE(w.HarAendringer()) << c.spor.toStdString();
                for (const auto &shown : dialogs.shown())
                    EXPECT_EQ(shown.caption, "Fejl");
            }
        }
        EXPECT_FALSE(w.HarAendringer());
    });
    EXPECT_EQ(value("SELECT KLASSESPOR FROM THOLD WHERE ID = 102").toString(), "c");
}

// The clash is found on level and track, not on the name: the new class is called 3A and the
// existing one 3.A, yet the save is refused. The refused class stays open for editing and is saved
// once its track is C.
TEST_F(ClassWindowTest, ANewClassGetsItsNameProposedAndTheDatabaseChecksIt)
{
    open([&](TfrmKlasser &w) {
        w.actOpretKlasse->trigger();
        chooseType(w, 1);
        w.seKlassetrin->setValue(3);
        typeInto(w.edKlassespor, "A");
        // Stands in for tabbing out of the field, after which the name is proposed from level 3
        // and track A.
        leave(w.edKlassespor);
        EXPECT_EQ(w.edBetegnelse->text(), "3A");
        dialogs.expectError(
            "Der findes allerede en klasse med klassetrin 3 og spor A i skoleåret.");
        w.btnGem->click();
        dialogs.verifyAndClear();
        typeInto(w.edKlassespor, "C");
        // The name is typed over by hand, since the track field is not left this time and the text
        // from the first attempt would otherwise be saved with track C.
        typeInto(w.edBetegnelse, "3C");
        w.btnGem->click();
        EXPECT_FALSE(w.HarAendringer());
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM THOLD WHERE BETEGNELSE = '3C' AND SKOLEARID = 102 AND "
                    "STAMKLASSE = 1 AND STANDARDKLASSE = 0 AND KLASSETYPEID = 1")
                  .toInt(),
              1);
    // Choosing a type for a new class is no change of type, so nothing may be audited.
    EXPECT_TRUE(auditRecords("Skift af klassetype").isEmpty());
}

// Class 103 goes from type 1 to type 4. Yes to the question saves it and sends exactly one audit
// record, which carries the type ids before and after as text.
TEST_F(ClassWindowTest, AChangedTypeAsksAboutThePupilsAndIsAudited)
{
    open([&](TfrmKlasser &w) {
        ASSERT_TRUE(w.Klasser().locate("ID", 103));
        chooseType(w, 4);
        dialogs.expectQuestion({}, Answer::Yes);
        w.btnGem->click();
        EXPECT_FALSE(w.HarAendringer());
        // The size is asserted before the first text is read, as indexing an empty list would end
        // the whole test run.
        ASSERT_EQ(dialogs.questionTexts().size(), 1);
        EXPECT_TRUE(dialogs.questionTexts()[0].contains("\"Normalklasse - ikke årgangsdelte\""));
    });
    EXPECT_EQ(value("SELECT KLASSETYPEID FROM THOLD WHERE ID = 103").toInt(), 4);
    const QList<QJsonObject> records = auditRecords("Skift af klassetype");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["_zop_ValueBefore"].toString(), "1");
    EXPECT_EQ(records[0]["_zop_ValueAfter"].toString(), "4");
}

TEST_F(ClassWindowTest, ASpecialClassGivesEachPupilOneOpenSpecialEducationMeasure)
{
    // Pupil 2001 of 7.B already has an own open special-education measure; the others have none.
    const QVariant ownMeasures = value("SELECT COUNT(*) FROM TILTAG");
    // Both ends of the period count: a measure that begins or ends on 1 December 2026 itself is
    // open on that day, as is one without an end date.
    const QString openMeasures =
        "SELECT COUNT(*) FROM TILTAG_OG_BEREGNET_TILTAG WHERE ELEV_ID = %1 AND TILTAG_TYPE_ID = 3 "
        "AND FRA_DATO <= DATE '2026-12-01' AND (TIL_DATO IS NULL OR TIL_DATO >= DATE '2026-12-01')";
    // Rows with IS_TILTAG = 0 are the ones the view works out by itself. Counting them apart shows
    // whether a pupil's open measure comes from the class or is the pupil's own.
    const QString derived = "SELECT COUNT(*) FROM TILTAG_OG_BEREGNET_TILTAG WHERE ELEV_ID = %1 AND "
                            "IS_TILTAG = 0 AND TIL_DATO IS NULL";
    const struct
    {
        int type;
        int elevtype; // 0: none
        int openForOthers;
    } cases[] = {{3, 3, 1}, {7, 7, 1}, {1, 0, 0}};
    // The rounds build on each other, because the database lives through all three windows: class
    // 103 goes from type 1 to 3, then to 7 and back to 1. The last round proves that the measures
    // disappear again with the special type.
    for (const auto &c : cases) {
        open([&](TfrmKlasser &w) {
            ASSERT_TRUE(w.Klasser().locate("ID", 103));
            chooseType(w, c.type);
            dialogs.expectQuestion({}, Answer::Yes);
            w.btnGem->click();
            EXPECT_FALSE(w.HarAendringer()) << c.type;
            dialogs.verifyAndClear();
        });
        // IS NOT DISTINCT FROM also matches NULL with NULL. With a plain equals sign the round for
        // type 1 would count 0 pupils instead of 5.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 103 AND TIL_DATO IS NULL "
                        "AND ELEVTYPE IS NOT DISTINCT FROM " +
                        (c.elevtype ? QString::number(c.elevtype) : QString("NULL")))
                      .toInt(),
                  5)
            << c.type;
        // The measures that come with the class are never written to TILTAG, so its row count must
        // stay the same in each round.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TILTAG"), ownMeasures) << c.type;
        EXPECT_EQ(value(openMeasures.arg(2001)).toInt(), 1) << c.type;
        // Pupil 2001 has a measure already and must not get a second one from the class, so the
        // total stays at 1 and the derived count at 0 for all three types.
        EXPECT_EQ(value(derived.arg(2001)).toInt(), 0) << c.type;
        for (int pupil : {2003, 2005, 2007, 2010}) {
            EXPECT_EQ(value(openMeasures.arg(pupil)).toInt(), c.openForOthers) << c.type << pupil;
            EXPECT_EQ(value(derived.arg(pupil)).toInt(), c.openForOthers) << c.type << pupil;
        }
    }
}

TEST_F(ClassWindowTest, TypeEightTransfersNothingAndHasNoLevelOrTrack)
{
    // Set before the window opens, so that the ticked and locked box below comes from the type and
    // not from a school that may not transfer at all.
    Bruger().Skole->TilladOverfoerTilUniC = 1;
    open([&](TfrmKlasser &w) {
        ASSERT_TRUE(w.Klasser().locate("ID", 103));
        chooseType(w, 8);
        EXPECT_TRUE(w.cbSkipUnicEksport->isChecked());
        EXPECT_FALSE(w.cbSkipUnicEksport->isEnabled());
        EXPECT_FALSE(w.seKlassetrin->isEnabled());
        EXPECT_TRUE(w.edKlassespor->text().isEmpty());
        // Null and not 0, which would read as a level of its own, like that of class 0.A.
        EXPECT_TRUE(w.Klasser().fieldByName("KLASSETRIN").isNull());
        // The pupils get the class's level, which is none.
        w.btnGem->click();
    });
    EXPECT_EQ(value("SELECT SKIP_UNIC_EKSPORT FROM THOLD WHERE ID = 103").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 103 AND ELEVKLASSETRIN IS "
                    "NOT NULL")
                  .toInt(),
              0);
}

// Class 170 starts with 2 hours. Typing 2.5 asks and, on Yes, also writes the hours to the pupil;
// 2.50 is the same number and asks nothing; 0 is stored as NULL without a question.
TEST_F(ClassWindowTest, SpecialHoursAskOnlyWhenTheyChangeToANumberAboveZero)
{
    // Pupil 2011 is in two classes at once here, which the history guard refuses.
    school.exec("ALTER TRIGGER TELEVTILHOLD_HISTORIK INACTIVE");
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, KLASSESPOR, "
                "KLASSETYPEID, KLASSESUBTYPEID, SPECIAL_TIMER) VALUES (170, 102, '5.S', 1, 5, 'S', "
                "3, 1, 2)");
    // The pupil's row is made without special hours, so the 2.5 read at the end can only have come
    // through the window.
    school.exec("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, ELEVKLASSETRIN) VALUES "
                "(2011, 170, '2026-08-01', 5)");
    const struct
    {
        QString timer;
        int questions;
        QVariant stored;
    } cases[] = {{"2.5", 1, 2.5}, {"2.5", 0, 2.5}, {"0", 0, QVariant()}};
    open([&](TfrmKlasser &w) {
        for (const auto &c : cases) {
            ASSERT_TRUE(w.Klasser().locate("ID", 170));
            // Calls the timer's handler directly, so the test need not wait for the timer to fire.
            w.UpdateTimerTimer();
            // The second round types 2.50 in place of 2.5: the text differs from what is stored
            // but the number does not, which shows that numbers are compared.
            typeInto(w.edSpecialTimer, c.timer == "2.5" && c.questions == 0 ? "2.50" : c.timer);
            if (c.questions)
                dialogs.expectQuestion({}, Answer::Yes);
            w.btnGem->click();
            EXPECT_EQ(dialogs.questionTexts().size(), c.questions) << c.timer.toStdString();
            dialogs.verifyAndClear();
            EXPECT_EQ(value("SELECT SPECIAL_TIMER FROM THOLD WHERE ID = 170"), c.stored);
        }
    });
    // The pupil keeps 2.5 although the class ended with none: a change to 0 asks nothing and
    // leaves the pupils' hours alone.
    EXPECT_EQ(value("SELECT SPECIAL_TIMER FROM TELEVTILHOLD WHERE HOLDID = 170").toDouble(), 2.5);
}

// Three classes are deleted in one go, each with its own answers. 9.Z has no pupils and needs one
// Yes, 7.B needs two, and 0.A is kept because its second question gets No. One refusal must not
// stop the deletion of the others.
TEST_F(ClassWindowTest, DeletingAsksOnceWithoutPupilsTwiceWithHistoryAndProtectsSomeTypes)
{
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, KLASSESPOR, "
                "KLASSETYPEID) VALUES (171, 102, '9.Z', 1, 9, 'Z', 1)");
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETYPEID) VALUES "
                "(172, 102, 'Udmeldte', 1, 30)");
    open([&](TfrmKlasser &w) {
        ASSERT_TRUE(w.Klasser().locate("ID", 171)); // the focused class decides the protection
        w.cxgKlasser->selectIds({"171", "101", "103"});
        dialogs.expectQuestion("Vil du slette klassen [9.Z]?", Answer::Yes);
        dialogs.expectQuestion("Vil du slette klassen [0.A] med historik for 2 elever?",
                               Answer::Yes);
        dialogs.expectQuestion(
            "Er du helt sikker på at du vil slette klassen [0.A] med historik for 2 elever?",
            Answer::No);
        dialogs.expectQuestion("Vil du slette klassen [7.B] med historik for 5 elever?",
                               Answer::Yes);
        dialogs.expectQuestion(
            "Er du helt sikker på at du vil slette klassen [7.B] med historik for 5 elever?",
            Answer::Yes);
        w.actSletKlasse->trigger();
        EXPECT_FALSE(w.Klasser().locate("ID", 103));

        // Class 172 has the protected type 30. It gives a warning instead of a question, and its
        // name cannot be edited either.
        ASSERT_TRUE(w.Klasser().locate("ID", 172));
        dialogs.expectMessage("Denne klasse kan ikke slettes.", shell::MessageKind::Warning);
        w.actSletKlasse->trigger();
        EXPECT_TRUE(w.edBetegnelse->isReadOnly());
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM THOLD WHERE ID IN (171, 103)").toInt(), 0);
    // The pupils' and teachers' rows must go together with the class, while both pupil rows of the
    // spared 0.A remain.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 103").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM THOLDTILLARER WHERE HOLDID = 103").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 101").toInt(), 2);
    QStringList logged;
    // The deletion is looked up in the application log, which is a different address from the
    // audit log that auditRecords() reads.
    for (const QByteArray &line : received("/api/ZopLog/ApplicationLog"))
        logged << QJsonDocument::fromJson(line).object()["short_message"].toString();
    EXPECT_TRUE(logged.contains("brugerid: 4711 fra aktuel skole 280 (skoleid: 1) - Slettet klasse "
                                "\"7.B\" (klasseid: 103)"))
        << logged.join('\n').toStdString();
}

// The year comes from the ids passed to open(), school 1 and year 101, while the sign-in stays at
// year 102. That is what puts the window in its external mode, where teachers and the class list
// button are hidden.
TEST_F(ClassWindowTest, APastSchoolYearCountsItsPupilsOnItsLastDay)
{
    open(
        [&](TfrmKlasser &w) {
            EXPECT_EQ(classNames(w), (QStringList{"6.B", "8.B"}));
            ASSERT_TRUE(w.Klasser().locate("BETEGNELSE", "6.B"));
            EXPECT_EQ(w.Klasser().fieldByName("ELEVTAL").asInteger(), 2);
            EXPECT_TRUE(w.pLaerere->isHidden()); // external mode
            EXPECT_TRUE(w.btnUdskrivKlasseliste->isHidden());
        },
        1, 101);
}

TEST_F(ClassWindowTest, AMainSchoolsDepartmentsEachLoadTheirClasses)
{
    signIn(11, 1101, false, true);
    open([&](TfrmKlasser &w) {
        EXPECT_TRUE(w.pAfdelinger->isVisibleTo(&w));
        // Two departments and the row "Alle", which comes first and shows the classes of both
        // together.
        ASSERT_EQ(w.Afdelinger().recordCount(), 3);
        EXPECT_EQ(w.Afdelinger().fieldByName("SKOLENAVN").asString(), "Alle");
        EXPECT_EQ(classNames(w), (QStringList{"1.A", "1.S", "2.A"}));
        EXPECT_FALSE(w.actOpretKlasse->isEnabled()); // classes belong to a department
        ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 12));
        EXPECT_EQ(classNames(w), (QStringList{"1.A", "2.A"}));
        // Each department has a school year id of its own. The window has to follow the chosen
        // one, or a new class would land in the wrong year.
        EXPECT_EQ(w.SkoleaarId, 1102);
        w.actOpretKlasse->trigger();
        chooseType(w, 1);
        w.seKlassetrin->setValue(1);
        typeInto(w.edKlassespor, "S"); // Syd's 1.S does not clash with Nord's classes
        typeInto(w.edBetegnelse, "1.S");
        w.btnGem->click();
        EXPECT_FALSE(w.HarAendringer());
    });
    // Looked up under 1102, the department's year, and not under 1101 from the sign-in.
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM THOLD WHERE SKOLEARID = 1102 AND BETEGNELSE = '1.S'").toInt(),
        1);
}

TEST_F(ClassWindowTest, AnAdministrationsPlacementsNeedOnlyANameAndRefuseTwoTypes)
{
    // The id of the current year is read from the database, and before signIn(), which needs it.
    const int aar = value("SELECT ID FROM TSKOLEAR WHERE SKOLEID = 9 AND AKTUELT = 1").toInt();
    signIn(9, aar, true);
    open([&](TfrmKlasser &w) {
        EXPECT_EQ(w.windowTitle(), "Placeringer");
        EXPECT_EQ(w.btnOpretKlasse->text(), "Opret placering..");
        EXPECT_EQ(classNames(w), (QStringList{"Dagbehandling Øst", "Specialtilbud Vest"}));
        // Only the name is filled in. The same save at an ordinary school would stop at the
        // missing track; here it goes through, and the type is stored as NULL.
        w.actOpretKlasse->trigger();
        typeInto(w.edBetegnelse, "Ny placering");
        w.btnGem->click();
        EXPECT_FALSE(w.HarAendringer());
    });
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM THOLD WHERE SKOLEARID = %1 AND "
                                   "BETEGNELSE = 'Ny placering' AND KLASSETYPEID IS NULL")
                        .arg(aar))
                  .toInt(),
              1);
}

TEST_F(ClassWindowTest, TheChosenTypeFollowsTheSchoolTypeRules)
{
    open([&](TfrmKlasser &w) {
        ASSERT_TRUE(w.Klasser().locate("ID", 102));
        w.UpdateTimerTimer();
        dialogs.expectMessage("Du kan ikke længere danne modtageklasser.\r\nOpret et et hold med "
                              "fagbetegnelsen MDT (Modtage) og tilmeld dine modtageelever til "
                              "dette fra deres respektive stamklasser.Vælg en anden klassetype.",
                              shell::MessageKind::Information);
        chooseType(w, 5);
        // The refused type is put back in both the record and the box; if only one were reset, the
        // screen and the saved class would disagree.
        EXPECT_EQ(w.Klasser().fieldByName("KLASSETYPEID").asInteger(), 1);
        EXPECT_EQ(w.cxdblucbKlasseType->currentData().toInt(), 1);
        // Choosing a type and having it put back still leaves the class marked as edited, so the
        // reject in open() asks about saving.
        dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::No);
    });
}

TEST_F(ClassWindowTest, ARefusedSaveKeepsTheEditsAndClosingAsks)
{
    const QString question = QStringLiteral("Der er ændringer, vil du gemme?");
    school.exec("CREATE EXCEPTION EX_KLASSE_NEJ 'Klassen er låst'");
    // The refusal comes from the database and only for the room 'Kælder'. The window's own checks
    // pass, and the same test can save another room later.
    school.exec("CREATE TRIGGER THOLD_NEJ FOR THOLD BEFORE UPDATE AS BEGIN IF (NEW.KLASSELOKALE = "
                "'Kælder') THEN EXCEPTION EX_KLASSE_NEJ; END");
    open([&](TfrmKlasser &w) {
        ASSERT_TRUE(w.Klasser().locate("ID", 102));
        typeInto(w.edKlasselokale, "Kælder");
        w.btnGem->click();
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].contains("Klassen er låst"));
        // Also empties the recorded messages, so that the count of 1 further down covers the
        // second refusal alone.
        dialogs.verifyAndClear();
        EXPECT_TRUE(w.HarAendringer());
        EXPECT_EQ(w.Klasser().fieldByName("KLASSELOKALE").asString(), "Kælder");
        // A failed save must end its write transaction; left open, it would carry over into the
        // next save.
        EXPECT_FALSE(DM().pFIBTransactionWrite.active());
        // Closing asks: Cancel keeps the window, a refused Yes too, No throws the edit away.
        dialogs.expectQuestion(question, Answer::Cancel);
        w.close();
        EXPECT_TRUE(w.isVisible());
        dialogs.expectQuestion(question, Answer::Yes);
        w.close();
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].contains("Klassen er låst"));
        dialogs.verifyAndClear();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.edKlasselokale->text(), "Kælder");
        // The step closes the window itself here, so open() finds it hidden and does not reject it
        // again.
        dialogs.expectQuestion(question, Answer::No);
        w.close();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 102").toString(), "Lokale 102");
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
    open([&](TfrmKlasser &w) {
        ASSERT_TRUE(w.Klasser().locate("ID", 102));
        typeInto(w.edKlasselokale, "Loft");
        dialogs.expectQuestion(question, Answer::Yes);
        w.close();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 102").toString(), "Loft");
}

TEST_F(ClassWindowTest, ChoosingAnotherDepartmentAsksAndARefusedSaveKeepsTheDepartment)
{
    const QString question = QStringLiteral("Der er ændringer, vil du gemme?");
    school.exec("CREATE EXCEPTION EX_KLASSE_NEJ 'Klassen er låst'");
    school.exec("CREATE TRIGGER THOLD_NEJ FOR THOLD BEFORE UPDATE AS BEGIN IF (NEW.KLASSELOKALE = "
                "'Kælder') THEN EXCEPTION EX_KLASSE_NEJ; END");
    signIn(11, 1101, false, true);
    open([&](TfrmKlasser &w) {
        ASSERT_TRUE(w.cxgAfdelinger->locateId(12));
        ASSERT_TRUE(w.Klasser().locate("ID", 1101));
        typeInto(w.edKlasselokale, "Kælder");
        dialogs.expectQuestion(question, Answer::Yes);
        // The move itself succeeds and the save is refused afterwards, so the window has to go
        // back to department 12 on its own.
        ASSERT_TRUE(w.cxgAfdelinger->locateId(13));
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].contains("Klassen er låst"));
        dialogs.verifyAndClear();
        // Lets waiting events run first, so that the grid has settled on its row before it is
        // compared with the dataset.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Afdelinger().fieldByName("SKOLE_ID").asInteger(), 12);
        EXPECT_EQ(w.cxgAfdelinger->value(w.cxgAfdelinger->currentSourceRow(), "SKOLE_ID").toInt(),
                  12);
        EXPECT_EQ(classNames(w), (QStringList{"1.A", "2.A"}));
        EXPECT_EQ(w.edKlasselokale->text(), "Kælder");

        // The trigger lets this room through. The same move now saves the class and goes on to
        // department 13, whose only class is 1.S.
        typeInto(w.edKlasselokale, "Nord 1b");
        dialogs.expectQuestion(question, Answer::Yes);
        ASSERT_TRUE(w.cxgAfdelinger->locateId(13));
        dialogs.verifyAndClear();
        EXPECT_EQ(classNames(w), (QStringList{"1.S"}));
    });
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 1101").toString(), "Nord 1b");
}

// Covers three ways out of an edited class: Yes with an invalid track stays on it, No drops the
// edit and moves on, and Yes with a valid edit saves before the new class is made.
TEST_F(ClassWindowTest, LeavingAnEditedClassSavesOrDiscardsItFirst)
{
    const QString question = QStringLiteral("Der er ændringer, vil du gemme?");
    open([&](TfrmKlasser &w) {
        ASSERT_TRUE(w.Klasser().locate("ID", 102));
        typeInto(w.edKlassespor, "");
        dialogs.expectQuestion(question, Answer::Yes);
        dialogs.expectError("Klassespor mangler.");
        // The result of locate is not checked, because the window turns the move down; the id read
        // below tells where it ended.
        w.Klasser().locate("ID", 103);
        dialogs.verifyAndClear();
        EXPECT_EQ(w.Klasser().fieldByName("ID").asInteger(), 102); // the invalid class stays
        EXPECT_EQ(w.edBetegnelse->text(), "3.A");

        dialogs.expectQuestion(question, Answer::No);
        w.Klasser().locate("ID", 103);
        EXPECT_EQ(w.Klasser().fieldByName("ID").asInteger(), 103);
        EXPECT_FALSE(w.HarAendringer());
        EXPECT_EQ(w.edBetegnelse->text(), "7.B");

        typeInto(w.edKlasselokale, "Lokale 7");
        dialogs.expectQuestion(question, Answer::Yes);
        w.actOpretKlasse->trigger(); // a new class is made after the edited one is saved
        EXPECT_TRUE(w.edBetegnelse->text().isEmpty());
        // The new, still empty class counts as an edit too and is thrown away when the window
        // closes.
        dialogs.expectQuestion(question, Answer::No);
    });
    EXPECT_EQ(value("SELECT KLASSESPOR FROM THOLD WHERE ID = 102").toString(), "A");
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 103").toString(), "Lokale 7");
}

TEST_F(ClassWindowTest, GreenlandAsksToCarryTheLevelOverAndADeclinedChangeRollsItBack)
{
    // Puts the shared country setting back when the test ends, also when an ASSERT leaves it
    // early. Otherwise the tests that run afterwards would see the Greenland rules.
    struct Denmark
    {
        ~Denmark() { CountrySettings().Country = 0; }
    } afterwards;
    CountrySettings().Country = 1;
    // Starts the class at type 4, so that choosing type 1 below is a real change and brings up the
    // question on saving.
    school.exec("UPDATE THOLD SET KLASSETYPEID = 4 WHERE ID = 102");
    open([&](TfrmKlasser &w) {
        EXPECT_TRUE(w.pcKlasse->isTabVisible(w.pcKlasse->indexOf(w.tsAndet)));
        EXPECT_TRUE(w.cxdblucbHenvisningsaarsag->isHidden());
        ASSERT_TRUE(w.Klasser().locate("ID", 102));
        // Asked as soon as the level changes, not on saving, so the answer is queued before
        // setValue. Yes updates the pupils at once, but in a transaction that the later No still
        // rolls back.
        dialogs.expectQuestion("Vil du opdatere klassens elever med klassetrinet 4?", Answer::Yes);
        w.seKlassetrin->setValue(4);
        EXPECT_TRUE(w.rgGLNiveau->isHidden());
        dialogs.verifyAndClear();
        // A changed type asks again on saving; No throws the level update away too.
        chooseType(w, 1);
        dialogs.expectQuestion({}, Answer::No);
        w.btnGem->click();
        EXPECT_FALSE(w.HarAendringer());
        EXPECT_FALSE(DM().pFIBTransactionWrite.active()); // nothing waits for the next save
    });
    // All four pupils are back at level 3 although the update to 4 was accepted, and the class is
    // too.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 102 AND ELEVKLASSETRIN = 3")
                  .toInt(),
              4);
    EXPECT_EQ(value("SELECT KLASSETRIN FROM THOLD WHERE ID = 102").toInt(), 3);
}

// The planning system's teams of school 280 from the local REST service.
class PloviPanelTest : public ClassWindowTest
{
protected:
    // Runs after the base has turned the planning system off, and turns it on again. The service
    // is started before any window opens, as the teams are fetched on opening.
    void SetUp() override
    {
        ClassWindowTest::SetUp();
        school.exec("UPDATE TSCHOOLSETTINGS SET KEYVALUE = '0' WHERE KEYNAME = 'BRUG_IKKE_PLOVI'");
        rest = std::make_unique<tests::CprSmsServer>();
        signIn(1, 102, false);
    }
    void TearDown() override
    {
        rest.reset();
        ClassWindowTest::TearDown();
    }
    // Replaces the reply for school 280 with body. The folder is made first, since opening a file
    // does not create it, and the file is closed on return, so the whole reply is on disk before a
    // window asks for it.
    void answer(const QByteArray &body)
    {
        QDir().mkpath(rest->service().ploviFolder());
        QFile file(QDir(rest->service().ploviFolder()).filePath("280.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body);
    }
    std::unique_ptr<tests::CprSmsServer> rest;
};

TEST_F(PloviPanelTest, ThePanelShowsWhenThePlanningSystemHasTeams)
{
    // An empty list hides the panel silently. A reply that is not JSON, or a team without its
    // Trin, hides it too but reports an error, and the window still opens.
    const struct
    {
        QByteArray body;
        bool shown;
        QString message;
    } cases[] = {
        {"[]", false, {}},
        {R"([{"Id":7,"Betegnelse":"3.a","Trin":3,"ErHold":0}])", true, {}},
        {"ikke json", false, "Kunne ikke hente hold fra Plovi\r\rSvaret er ikke gyldig JSON."},
        {R"([{"Id":7,"Betegnelse":"3.a","ErHold":0}])", false,
         "Kunne ikke hente hold fra Plovi\r\rField not found (Trin)"},
    };
    for (const auto &c : cases) {
        answer(c.body);
        if (!c.message.isEmpty())
            dialogs.expectError(c.message);
        open([&](TfrmKlasser &w) {
            EXPECT_EQ(w.pPloviHold->isVisibleTo(&w), c.shown) << c.body.toStdString();
            if (c.shown) {
                ASSERT_TRUE(w.Klasser().locate("ID", 102));
                // Team 7 is chosen and saved in the second round only. The check after the loop
                // therefore also shows that the two failing replies do not wipe the stored team.
                w.cxdblucbPloviHold->setCurrentIndex(w.cxdblucbPloviHold->findData(7));
                w.btnGem->click();
            }
        });
        dialogs.verifyAndClear();
    }
    EXPECT_EQ(value("SELECT PLOVI_HOLD_ID FROM THOLD WHERE ID = 102").toInt(), 7);
}

} // namespace

// In a QDialog, Return can press a push button that has autoDefault set, even from a text box.
// Here that would start a new class in the middle of typing.
TEST_F(ClassWindowTest, EnterInATextBoxPressesNoButton)
{
    open([&](TfrmKlasser &w) {
        // A widget only gets the keyboard focus in the active window, so the window is made active
        // before the field is focused.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(w.Klasser().locate("ID", 102));
        const int classes = w.Klasser().recordCount();
        w.edKlasselokale->setFocus();
        typeInto(w.edKlasselokale, "Loft");
        QTest::keyClick(w.edKlasselokale, Qt::Key_Return);
        // No "Opret klasse..": the room waits on the same class.
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_EQ(w.Klasser().recordCount(), classes);
        EXPECT_EQ(w.Klasser().fieldByName("ID").asInteger(), 102);
        // Saving afterwards shows that Return neither saved nor dropped the typed room.
        w.btnGem->click();
    });
    EXPECT_EQ(value("SELECT KLASSELOKALE FROM THOLD WHERE ID = 102").toString(), "Loft");
}
