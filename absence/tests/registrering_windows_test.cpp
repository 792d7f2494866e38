/*
 * Drives the absence registration windows by lesson, by day and by month through their real
 * widgets and checks both what they show and what they store. Each test scripts the modal window
 * first, then opens it; the callback works inside the open window, and the database is usually
 * read after it has closed. The fixture sets up the database and the signed-in user, while small
 * wrappers turn a pupil and a lesson, day or month into a grid cell. Expected questions and
 * messages must be queued before the action that raises them. The user, the work date and today's
 * date are shared state, which some tests move before they open a window.
 */
#include "absence/dags_fravaer.h"
#include "absence/fravaer_registrering.h"
#include "absence/fravaer_vinduer.h"
#include "absence/lektions_fravaer.h"
#include "absence/maaneds_fravaer.h"
#include "absence/tests/registrering_rows.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace registrering {

// Ids from different tables share these enums: 52001 is 4.C here and a pupil further down, and
// also the id of stored absence rows. An id therefore means something only together with its
// table.
enum : int {
    Klasse0A = 101,   // by lesson: Noah (2004) and 2008
    Klasse7B = 103,   // by month
    Klasse4C = 52001, // by day
    Noah = 2004,
    Elev2008 = 2008,
};

// The demo databases, signed in at the demo school in 2026/27 with the work date 17 December
// 2026 (a Thursday).
class RegistreringWindowsTest : public testing::Test
{
protected:
    // Sets state that outlives the fixture, so every value a window depends on is given here
    // rather than inherited from the previous test. Today and the work date are set separately:
    // the work date picks what a window opens on, while today limits what the day totals count.
    void SetUp() override
    {
        registrering::addClass4C(school);
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        TBruger &b = Bruger();
        // The school is held by a unique_ptr, so it is moved aside here and moved back in
        // TearDown; assigning the new one without this would destroy it.
        savedSchool = std::move(b.Skole);
        b.BrugerId = 7;
        b.Arbejdsdato = QDate(2026, 12, 17);
        b.AktuelSkoleId = 1;
        b.AktuelSkoleKode = "751001";
        b.Skoleaar = 2026;
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 751001;
        CountrySettings().Country = 0;
        absence::SaetIdag(QDate(2026, 12, 17));
    }
    void TearDown() override
    {
        absence::SaetIdag({});
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().Skole = std::move(savedSchool);
    }

    // Reads one number, and is used for plain columns such as AARSAGID or ANTALDAGE as well as for
    // COUNT(*). A null value also comes out as 0.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    // The order of the members matters: they are destroyed in reverse, so dm, which SetUp attaches
    // to this database, goes before the database does.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;

private:
    std::unique_ptr<TSkole> savedSchool;
};

// A registration window under test: its grid and the row of a pupil.
struct RegistrationWindow
{
    // Only a reference, so a wrapper is valid just while its modal window is open and must not be
    // kept beyond the callback. The double braces in LessonWindow{{d}} initialise this base part.
    QDialog &d;
    grid::GridView *grid() const { return d.findChild<grid::GridView *>("cxgFravaer"); }
    // Searches the source model by ELEVID, so tests don't depend on the order of the pupils. Gives
    // -1 for a pupil who isn't listed, which the tests of membership use by expecting at least 0.
    int rowOf(int elevId) const
    {
        for (int r = 0; r < grid()->sourceModel()->rowCount(); ++r)
            if (grid()->value(r, "ELEVID").toInt() == elevId)
                return r;
        return -1;
    }
    // The pending timer's handler run now rather than when it expires.
    void fire(const char *timerName) const
    {
        auto *timer = d.findChild<QTimer *>(timerName);
        // The timer must already be running, which shows that the step before it asked for a
        // rebuild. A failed ASSERT leaves only this method; the test itself goes on.
        ASSERT_TRUE(timer->isActive());
        const int interval = timer->interval();
        // With interval 0 the timer is due at once, so one round of events runs its handler
        // without waiting. The old interval is put back so that later steps in the same window are
        // delayed as before.
        timer->setInterval(0);
        timer->start();
        QCoreApplication::processEvents();
        timer->setInterval(interval);
    }
};

// The lesson window of a class as the pupil window opens it, handed to `step`, which must leave
// it without unsaved changes.
struct LessonWindow : RegistrationWindow
{
    // Lesson 2 is the field LEK2. The text is the letter of the reason, a slash and the subject
    // code in lower case, such as "L/ty"; without a subject it ends at the slash, as in "S/".
    QString cell(int elevId, int lesson) const
    {
        return grid()->value(rowOf(elevId), QStringLiteral("LEK%1").arg(lesson)).toString();
    }
    void key(int elevId, int lesson, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) const
    {
        // The keys act on the current cell, so it is moved there first. The click is sent straight
        // to the grid, whichever widget has the focus.
        grid()->setCurrentCell(rowOf(elevId), QStringLiteral("LEK%1").arg(lesson));
        QTest::keyClick(grid(), Qt::Key(key), mods);
    }
    void save() const { tests::clickButton(d, "btnGem"); }
    QComboBox *fag() const { return d.findChild<QComboBox *>("cbFagkode"); }
    void chooseFag(const QString &kode) const
    {
        // Matches on the end of the text, so "TY" finds the entry ending in " - TY" whatever
        // subject name stands before it. If none matches, the choice stays as it was.
        for (int i = 0; i < fag()->count(); ++i)
            if (fag()->itemText(i).endsWith(QStringLiteral(" - ") + kode))
                fag()->setCurrentIndex(i);
    }
};

void openLesson(tests::ScriptedModals &modals,
                const std::function<void(const LessonWindow &)> &step)
{
    // The callback is queued before the window opens, because the call that shows it doesn't
    // return until the window has closed. It copies `step`, runs it and then accepts the dialog; a
    // test that leaves changes behind queues the question about saving as its last act.
    modals.expect("frmLektionsFravaer", [step](QDialog &d) {
        step(LessonWindow{{d}});
        d.accept();
    });
    ShowLektionsFravaer(registrering::Klasse0A, nullptr);
}

// The day window of a class, handed to `step`.
struct DayWindow : RegistrationWindow
{
    QVariant value(int elevId, const QString &field) const
    {
        return grid()->value(rowOf(elevId), field);
    }
    QString day(int elevId, int d) const
    {
        return value(elevId, QStringLiteral("DAG%1").arg(d)).toString();
    }
    void key(int elevId, int d, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) const
    {
        grid()->setCurrentCell(rowOf(elevId), QStringLiteral("DAG%1").arg(d));
        QTest::keyClick(grid(), Qt::Key(key), mods);
    }
    // Counts the day fields by their prefix, so the number follows the length of the month: 31 for
    // December, 29 for February 2028.
    int dayColumns() const
    {
        int n = 0;
        for (const grid::Column &c : grid()->columns())
            n += c.field.startsWith("DAG") ? 1 : 0;
        return n;
    }
    // The grid built now rather than when the timer of the month steps expires.
    void build() const { fire("tmGitter"); }
};

// Last year's 4.C, with the work date and today 17 December 2025, unless the test moved them.
void openDay(tests::ScriptedModals &modals, const std::function<void(const DayWindow &)> &step)
{
    // The year 2026 is what SetUp left, so it means that the test chose no date of its own. After
    // the first call the year is 2025, and a second call changes nothing; a test that sets 2027
    // keeps its own work date, though today stays where it was.
    if (Bruger().Skoleaar == 2026) {
        Bruger().Arbejdsdato = QDate(2025, 12, 17);
        Bruger().Skoleaar = 2025;
        absence::SaetIdag(QDate(2025, 12, 17));
    }
    modals.expect("frmDagsFravaer", [step](QDialog &d) {
        step(DayWindow{{d}});
        d.accept();
    });
    ShowDagsFravaer(Klasse4C, "4.C", nullptr);
}

// The ids of the pupils that addClass4C inserts. Only Oskar and Malte are members in December
// 2025; all four are in January 2026.
enum : int {
    Ida = 52001,   // joins 4.C on 10 January 2026
    Oskar = 52002, // leaves on 20 January
    Liva = 52003,  // 5 to 25 January
    Malte = 52004,
};

// The month window of 7.B, handed to `step`.
struct MonthWindow : RegistrationWindow
{
    // Fields are named by month and reason: M9_3 is September with reason 3, and M10_1 is stored
    // as MAANED 10 with AARSAGID 1.
    QVariant cell(int elevId, const QString &field) const
    {
        return grid()->value(rowOf(elevId), field);
    }
    // Types into the cell's editor as the user does, each text posted at once.
    QLineEdit *type(int elevId, const QString &field, const QString &text) const
    {
        grid()->setCurrentCell(rowOf(elevId), field); // the editor opens on the focused cell
        // Editors of earlier cells may still be waiting for deletion under the same object name.
        // Flushing those deletions first keeps findChild from returning an old editor instead of
        // the one just opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *editor = grid()->findChild<QLineEdit *>("wholeNumberEditor");
        if (!editor)
            return nullptr;
        // Selecting everything makes the typed text replace the old number; otherwise typing 5 in
        // a cell with 2 could give 25 or 52. The editor is returned so that a test can send it
        // further keys, and null means that the cell opened none.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }
    QString range() const { return d.findChild<QLabel *>("lblInterval")->text(); }
    void build() const { fire("tmMaaned"); }
};

void openMonth(tests::ScriptedModals &modals, const std::function<void(const MonthWindow &)> &step)
{
    // Unlike openDay this moves no dates: the window opens on the work date of SetUp, 17 December
    // 2026, unless the test set another before the call.
    modals.expect("frmMaanedsFravaer", [step](QDialog &d) {
        step(MonthWindow{{d}});
        d.accept();
    });
    ShowMaanedsFravaer(registrering::Klasse7B, nullptr);
}

enum : int {
    MonthEmma = 2001, // 7.B: sick 2 and unlawful 1 day in September, sick 3 in November
    Freja7B = 2003,   // 7.B: 4 days of the extended reason in October
};

} // namespace registrering

using namespace registrering;

// The date in the title comes from the work date of SetUp. The bold font is read from the grid's
// own model, since it belongs to the display and not to the stored value.
TEST_F(RegistreringWindowsTest, LessonWindowShowsTheDayOfTheWorkDateWithItsStoredCells)
{
    openLesson(modals, [&](const LessonWindow &w) {
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering for torsdag d. 17-12-2026");
        EXPECT_EQ(w.grid()->sourceModel()->rowCount(), 2);
        EXPECT_EQ(w.cell(Elev2008, 2), "L/ty");
        EXPECT_TRUE(w.grid()
                        ->gridModel()
                        ->data(w.grid()->gridModel()->index(w.rowOf(Elev2008),
                                                            w.grid()->columnOfField("LEK2")),
                               Qt::FontRole)
                        .value<QFont>()
                        .bold())
            << "a lesson with a note is bold";
        EXPECT_EQ(w.cell(Noah, 5), "") << "a subject code without a subject stays blank";
        EXPECT_EQ(w.fag()->itemText(0), " - Ikke specificeret - ");
        EXPECT_EQ(w.d.findChild<QListWidget *>("lbAarsag")->item(0)->text(), "U: Ulovligt fravær");
        EXPECT_EQ(w.d.findChild<QListWidget *>("lbAarsag")->count(), 6) << "no extended reasons";
        auto *klasse = w.d.findChild<QComboBox *>("cbKlasse");
        EXPECT_EQ(klasse->currentText(), "0.A");
    });
}

TEST_F(RegistreringWindowsTest, LessonKeysRegisterByLetterOnlyAndKeepTheCellsSubject)
{
    // The shortcut is changed before the window opens, so that S is a key for reason 3 in the
    // presses below.
    school.exec("UPDATE TFRAVARSARSAG SET SHORTCUTKEY = 115 WHERE ID = 3"); // 's'
    openLesson(modals, [&](const LessonWindow &w) {
        w.key(Noah, 1, Qt::Key_S);
        EXPECT_EQ(w.cell(Noah, 1), "S/") << "Ikke specificeret on an empty cell";
        // Neither a digit nor a space registers anything, so the cell stays blank.
        w.key(Noah, 2, Qt::Key_1);
        w.key(Noah, 2, Qt::Key_Space);
        EXPECT_EQ(w.cell(Noah, 2), "");
        // The subject box still says that no subject is specified, yet the new letter keeps "ty"
        // from the stored lesson. The chosen subject is used on empty cells, as the B in lesson 3
        // shows.
        w.key(Elev2008, 2, Qt::Key_U);
        EXPECT_EQ(w.cell(Elev2008, 2), "U/ty") << "the filled cell keeps its subject";
        w.chooseFag("TY");
        w.key(Noah, 3, Qt::Key_B);
        EXPECT_EQ(w.cell(Noah, 3), "B/ty");
        // Index -1 is no choice at all, unlike the entry for an unspecified subject at index 0.
        // The first refuses the key with an error, while the second registers "S/".
        w.fag()->setCurrentIndex(-1);
        dialogs.expectError("Der er ikke valgt en fagkode.");
        w.key(Noah, 4, Qt::Key_S);
        EXPECT_EQ(w.cell(Noah, 4), "");
        EXPECT_EQ(dialogs.shown().back().caption, "Fejl");
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
    });
    // Two is the number of rows stored on this date beforehand; the three new lessons and the
    // changed reason have left no trace.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_LEKTION WHERE DATO = '2026-12-17'"), 2)
        << "No drops the changes";
}

// Covers the three ways a cell can end up: new, typed and cleared again, and stored but cleared.
// Only the first and the last have anything to send.
TEST_F(RegistreringWindowsTest, LessonSaveSendsOnlyChangedCellsOnce)
{
    openLesson(modals, [&](const LessonWindow &w) {
        w.key(Noah, 1, Qt::Key_S); // new
        w.key(Noah, 3, Qt::Key_U); // typed and cleared before saving
        w.key(Noah, 3, Qt::Key_Delete);
        w.key(Elev2008, 2, Qt::Key_Delete); // the stored one cleared
        w.save();
        EXPECT_FALSE(w.d.findChild<QPushButton *>("btnGem")->isEnabled());
        // Changed meanwhile by someone else: a second save without changes sends nothing, so
        // no conflict arises.
        school.exec("UPDATE TFRAVAR_LEKTION SET AARSAGID = 1 WHERE ELEVID = 2004 AND "
                    "DATO = '2026-12-17' AND LEKTIONSNR = 1");
        w.save();
    });
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    // Lessons 1 and 3 are counted together: 1 was stored and 3 was emptied before the save, so one
    // row is expected.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_LEKTION WHERE ELEVID = 2004 AND "
                    "DATO = '2026-12-17' AND LEKTIONSNR IN (1, 3)"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_LEKTION WHERE ID = 52001"), 0);
}

TEST_F(RegistreringWindowsTest, LessonConflictIsReportedOnceWhileTheOtherCellsAreCommitted)
{
    openLesson(modals, [&](const LessonWindow &w) {
        w.key(Elev2008, 2, Qt::Key_S);
        w.key(Noah, 1, Qt::Key_U);
        w.key(Noah, 6, Qt::Key_L);
        // Changes the stored row behind the open window, after its cells were read and edited. The
        // save must notice that the row no longer holds what the window read.
        school.exec("UPDATE TFRAVAR_LEKTION SET AARSAGID = 4 WHERE ID = 52001");
        dialogs.expectMessage(absence::KonfliktBesked(), shell::MessageKind::Information);
        w.save();
        // The second save shows that a reported conflict isn't sent again: the message is expected
        // once in total. Reason 4, set from outside, is still there afterwards, and Noah's lessons
        // 1 and 6 are stored despite the conflict.
        w.save();
    });
    EXPECT_EQ(dialogs.messageTexts().count(absence::KonfliktBesked()), 1);
    EXPECT_EQ(count("SELECT AARSAGID FROM TFRAVAR_LEKTION WHERE ID = 52001"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_LEKTION WHERE ELEVID = 2004 AND "
                    "DATO = '2026-12-17' AND LEKTIONSNR IN (1, 6)"),
              2);
}

TEST_F(RegistreringWindowsTest, LessonSaveThatFailsPartWayCommitsNothingAndSendsAllAgain)
{
    // The third lesson is refused while the table T_AFVIS has a row.
    school.exec("CREATE EXCEPTION E_TEST_LEKTION 'Lektion 3 afvist'");
    // The row in this table works as a switch: deleting it lets lesson 3 through while the window
    // is still open, with no change to the trigger.
    school.exec("CREATE TABLE T_AFVIS (N INTEGER)");
    school.exec("INSERT INTO T_AFVIS (N) VALUES (1)");
    school.exec("CREATE TRIGGER T_TEST_LEKTION FOR TFRAVAR_LEKTION BEFORE INSERT AS BEGIN "
                "IF (NEW.LEKTIONSNR = 3 AND EXISTS (SELECT 1 FROM T_AFVIS)) THEN "
                "EXCEPTION E_TEST_LEKTION; END");
    openLesson(modals, [&](const LessonWindow &w) {
        w.key(Noah, 1, Qt::Key_S);
        w.key(Noah, 2, Qt::Key_S);
        w.key(Noah, 3, Qt::Key_S);
        w.save();
        EXPECT_EQ(dialogs.shown().size(), 1u);
        EXPECT_TRUE(dialogs.shown().front().text.contains("Lektion 3 afvist"));
        EXPECT_TRUE(w.d.findChild<QPushButton *>("btnGem")->isEnabled());
        // Counts the pupil's rows on all dates. Lessons 1 and 2 came before the refused one, so a
        // number above two would mean that part of the save had been committed.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_LEKTION WHERE ELEVID = 2004"), 2)
            << "the demo's two";
        school.exec("DELETE FROM T_AFVIS");
        // The same three cells are sent again without being retyped, so a failed save must leave
        // them marked as changed.
        w.save();
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_LEKTION WHERE ELEVID = 2004 AND "
                    "DATO = '2026-12-17' AND LEKTIONSNR IN (1, 2, 3)"),
              3);
}

TEST_F(RegistreringWindowsTest, LessonDateOutsideTheSchoolYearIsPutBack)
{
    openLesson(modals, [&](const LessonWindow &w) {
        auto *date = w.d.findChild<shell::DateEdit *>("deDato");
        dialogs.expectError("Datoen skal ligge i nuværende skoleår");
        // 1 August 2027 is the first day after the school year 2026/27. The signal is emitted by
        // hand, as when a user finishes editing the box.
        date->setValue(QDate(2027, 8, 1));
        emit date->editingFinished();
        EXPECT_EQ(date->value(), QDate(2026, 12, 17));
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering for torsdag d. 17-12-2026");
        tests::clickButton(w.d, "btnNaeste");
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering for fredag d. 18-12-2026");
        EXPECT_EQ(w.cell(Elev2008, 2), "");
    });
}

// Follows the rows of addClass4C: the absence on the 8th has reason 3, shown as S, and the one on
// the 15th has reason 6, shown as F. F has its own total but is left out of TOTAL, which is
// therefore 1 and not 2. The note on the 8th makes that cell bold.
TEST_F(RegistreringWindowsTest, DayWindowShowsTheMonthWithNotesTotalsAndApproval)
{
    openDay(modals, [&](const DayWindow &w) {
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering for december 2025, 4.C");
        EXPECT_EQ(w.d.findChild<QLabel *>("lblVisningsdato")->text(), "December 2025");
        EXPECT_EQ(w.dayColumns(), 31);
        EXPECT_EQ(w.grid()->sourceModel()->rowCount(), 2) << "Oskar and Malte";
        EXPECT_EQ(w.day(Malte, 8), "S");
        EXPECT_EQ(w.day(Malte, 15), "F");
        EXPECT_EQ(w.value(Malte, "TOTAL_S").toInt(), 1);
        EXPECT_EQ(w.value(Malte, "TOTAL_F").toInt(), 1);
        EXPECT_EQ(w.value(Malte, "TOTAL").toInt(), 1) << "F is left out";
        const QModelIndex noted =
            w.grid()->gridModel()->index(w.rowOf(Malte), w.grid()->columnOfField("DAG8"));
        EXPECT_TRUE(noted.data(Qt::FontRole).value<QFont>().bold());
        EXPECT_TRUE(w.d.findChild<QCheckBox *>("chkGodkendt")->isChecked());
        EXPECT_EQ(w.d.findChild<QComboBox *>("cbKlasse")->currentText(), "4.C");
    });
}

TEST_F(RegistreringWindowsTest, DayKeysFollowMembershipWeekendsAndTheRunningTotals)
{
    openDay(modals, [&](const DayWindow &w) {
        w.key(Oskar, 6, Qt::Key_S); // a Saturday
        EXPECT_EQ(w.day(Oskar, 6), "");
        w.key(Oskar, 9, Qt::Key_F);
        EXPECT_EQ(w.value(Oskar, "TOTAL_F").toInt(), 1);
        EXPECT_EQ(w.value(Oskar, "TOTAL").toInt(), 0);
        EXPECT_EQ(w.grid()->currentField(), "DAG10") << "the focus moves on";
        // Replacing F by S must take the day out of one total and add it to the other: TOTAL_F
        // goes from 1 to 0, while TOTAL_S and TOTAL go from 0 to 1.
        w.key(Oskar, 9, Qt::Key_S);
        EXPECT_EQ(w.value(Oskar, "TOTAL_F").toInt(), 0);
        EXPECT_EQ(w.value(Oskar, "TOTAL_S").toInt(), 1);
        EXPECT_EQ(w.value(Oskar, "TOTAL").toInt(), 1);
        // Today is the 17th, so the 22nd can be registered but isn't counted yet: the cell shows U
        // while TOTAL_U stays 0 and TOTAL stays 1.
        w.key(Oskar, 22, Qt::Key_U); // after today
        EXPECT_EQ(w.day(Oskar, 22), "U");
        EXPECT_EQ(w.value(Oskar, "TOTAL_U").toInt(), 0);
        EXPECT_EQ(w.value(Oskar, "TOTAL").toInt(), 1);
        // The 12th is a Friday, so the focus skips the 13th and 14th and lands on Monday the 15th.
        w.key(Oskar, 12, Qt::Key_S);
        EXPECT_EQ(w.grid()->currentField(), "DAG15") << "past the weekend";
        w.key(Oskar, 31, Qt::Key_L);
        EXPECT_EQ(w.grid()->currentField(), "TOTAL") << "only shaded columns follow";
        tests::clickButton(w.d, "btnGem");
    });
    // The four rows are the 9th, 12th, 22nd and 31st; the Saturday was never registered.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_DAG WHERE ELEVID = 52002 AND DATO BETWEEN "
                    "'2025-12-01' AND '2025-12-31'"),
              4);
}

TEST_F(RegistreringWindowsTest, DayMonthStepsBuildOnceAndListEveryMembershipOfTheMonth)
{
    openDay(modals, [&](const DayWindow &w) {
        // From December two steps forward and one back end in January. The month label and the
        // approval box follow at once, but the title still says December until the timer has built
        // the grid.
        tests::clickButton(w.d, "btnNaeste");
        tests::clickButton(w.d, "btnNaeste");
        tests::clickButton(w.d, "btnForrige");
        EXPECT_EQ(w.d.findChild<QLabel *>("lblVisningsdato")->text(), "Januar 2026");
        EXPECT_FALSE(w.d.findChild<QCheckBox *>("chkGodkendt")->isChecked())
            << "the approval follows each step";
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering for december 2025, 4.C");
        w.build();
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering for januar 2026, 4.C");
        EXPECT_EQ(w.value(Ida, "START_DAY").toInt(), 10);
        EXPECT_EQ(w.value(Oskar, "END_DAY").toInt(), 20);
        // Malte's membership runs past the end of January, and 100 stands for that: it is higher
        // than any day of a month, so no day falls after it.
        EXPECT_EQ(w.value(Malte, "END_DAY").toInt(), 100);
        EXPECT_GE(w.rowOf(Liva), 0) << "joins and leaves within the month";
        EXPECT_EQ(w.day(Oskar, 5), "L");
        w.key(Ida, 6, Qt::Key_S);
        EXPECT_EQ(w.day(Ida, 6), "") << "before Ida joined";
        w.key(Ida, 12, Qt::Key_S);
        EXPECT_EQ(w.day(Ida, 12), "S");
        w.key(Ida, 12, Qt::Key_Delete);
        EXPECT_EQ(w.day(Ida, 12), "");
        // The question is expected even though the 12th was set and then cleared, leaving the cell
        // as it began.
        dialogs.expectQuestion("Vil du gemme dine ændringer?", shell::Answer::No);
    });
    // Both values are set before the second opening; with a year other than 2026, openDay leaves
    // them alone. The window then opens on February 2028.
    Bruger().Arbejdsdato = QDate(2028, 2, 10);
    Bruger().Skoleaar = 2027;
    openDay(modals, [&](const DayWindow &w) {
        EXPECT_EQ(w.dayColumns(), 29) << "February of a leap year";
        QTest::keyClick(w.grid(), Qt::Key_Left, Qt::ControlModifier);
        w.build();
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering for januar 2028, 4.C");
    });
}

// Ticks and clears the approval across several saves. Saving it cleared deletes the row and saving
// it ticked adds one; clearing and ticking between two saves must not add a second, even when the
// row has been changed from outside meanwhile.
TEST_F(RegistreringWindowsTest, DayApprovalIsOneRowHoweverOftenItIsTickedAndSaved)
{
    openDay(modals, [&](const DayWindow &w) {
        auto *box = w.d.findChild<QCheckBox *>("chkGodkendt");
        box->setChecked(false);
        tests::clickButton(w.d, "btnGem");
        EXPECT_EQ(count("SELECT COUNT(*) FROM FRAVAR_GODKENDT WHERE HOLD_ID = 52001"), 0);
        box->setChecked(true);
        tests::clickButton(w.d, "btnGem");
        school.exec("UPDATE FRAVAR_GODKENDT SET USER_IDENT = 'kontoret' WHERE HOLD_ID = 52001");
        box->setChecked(false);
        box->setChecked(true);
        tests::clickButton(w.d, "btnGem");
        w.key(Malte, 9, Qt::Key_U);
        dialogs.expectQuestion("Vil du gemme dine ændringer?", shell::Answer::No);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM FRAVAR_GODKENDT WHERE HOLD_ID = 52001 AND AAR = 2025 AND "
                    "MAANED = 12"),
              1);
    // Two are the stored absences on the 8th and 15th: answering No dropped the U on the 9th.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_DAG WHERE ELEVID = 52004"), 2);
}

TEST_F(RegistreringWindowsTest, MonthWindowShowsSixMonthBandsWithTheStoredDays)
{
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (52901, 'Vera', 'Kort')");
    // This membership ended on 20 September, long before the work date in December. The pupil must
    // still be listed, because the membership falls within the six months shown.
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE, "
                "ELEVNUMMER, ELEVKLASSETRIN) VALUES (52901, 52901, 103, '2026-09-05', "
                "'2026-09-20', 1, 20, 7)");
    openMonth(modals, [&](const MonthWindow &w) {
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering");
        EXPECT_EQ(w.range(), "Fra august 2026 til januar 2027");
        const QList<grid::Band> &bands = w.grid()->bands();
        // Seven bands are one leading band and six months, so August is at index 1 and January at
        // index 6.
        ASSERT_EQ(bands.size(), 7);
        EXPECT_EQ(bands[1].caption, "August");
        EXPECT_TRUE(bands[1].shaded);
        EXPECT_FALSE(bands[2].shaded);
        EXPECT_EQ(bands[6].caption, "Januar");
        EXPECT_EQ(bands[1].fields.size(), 6) << "one column per basic reason";
        EXPECT_EQ(w.cell(MonthEmma, "M9_3").toInt(), 2);
        EXPECT_EQ(w.cell(MonthEmma, "M11_3").toInt(), 3);
        EXPECT_EQ(w.grid()->columnOfField("M10_7"), -1) << "no extended reasons";
        EXPECT_EQ(w.grid()->summaryText("M9_3"), "2");
        EXPECT_EQ(w.grid()->summaryText("M8_3"), "") << "format # leaves 0 empty";
        EXPECT_GE(w.rowOf(52901), 0) << "joins and leaves within September";
        EXPECT_FALSE(w.d.findChild<QPushButton *>("btnGem")->isEnabled());
    });
}

TEST_F(RegistreringWindowsTest, MonthCellsSendOnlyChangedNumbers)
{
    openMonth(modals, [&](const MonthWindow &w) {
        // Typing 0 over a stored number removes its row: 51001, September with reason 3, is gone
        // after the save.
        QLineEdit *editor = w.type(MonthEmma, "M9_3", "0");
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.grid()->currentField(), "M9_4") << "Enter moves to the next reason";
        w.type(MonthEmma, "M10_1", "4");
        w.type(MonthEmma, "M11_3", "35");
        EXPECT_LE(w.cell(MonthEmma, "M11_3").toInt(), 31) << "0 to 31 only";
        // The cell is back at its stored 3, so row 51003 must come through the save unchanged.
        w.type(MonthEmma, "M11_3", "3"); // restored before saving
        EXPECT_TRUE(w.d.findChild<QPushButton *>("btnGem")->isEnabled());
        tests::clickButton(w.d, "btnGem");
        tests::clickButton(w.d, "btnGem");
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_MAANED WHERE ID = 51001"), 0);
    EXPECT_EQ(count("SELECT ANTALDAGE FROM TFRAVAR_MAANED WHERE ELEVID = 2001 AND AAR = 2026 AND "
                    "MAANED = 10 AND AARSAGID = 1"),
              4);
    EXPECT_EQ(count("SELECT ANTALDAGE FROM TFRAVAR_MAANED WHERE ID = 51003"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_MAANED WHERE ID = 51004"), 1)
        << "the extended reason is neither shown nor sent";
}

TEST_F(RegistreringWindowsTest, MonthCellsAfterAConflictKeepWhatTheyStored)
{
    openMonth(modals, [&](const MonthWindow &w) {
        // Changed after the window has read the row, so the 5 typed into the same cell meets a
        // conflict. The October and December cells are stored all the same, and the 9 stays in the
        // database.
        school.exec("UPDATE TFRAVAR_MAANED SET ANTALDAGE = 9 WHERE ID = 51001");
        w.type(MonthEmma, "M9_3", "5");
        w.type(MonthEmma, "M10_1", "4");
        w.type(MonthEmma, "M12_1", "2");
        dialogs.expectMessage(absence::KonfliktBesked(), shell::MessageKind::Information);
        tests::clickButton(w.d, "btnGem");
        // Empties the list of shown messages, so that the check after the second save sees only
        // new ones.
        dialogs.verifyAndClear();
        EXPECT_FALSE(w.d.findChild<QPushButton *>("btnGem")->isEnabled());
        // December was first inserted by the save before, so this change must update that row. If
        // the window had not kept what it stored, the second save would give another row or a
        // conflict with itself.
        w.type(MonthEmma, "M12_1", "3");
        tests::clickButton(w.d, "btnGem");
        EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << "no false conflict";
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_MAANED WHERE ELEVID = 2001 AND MAANED = 12"), 1);
    EXPECT_EQ(count("SELECT ANTALDAGE FROM TFRAVAR_MAANED WHERE ELEVID = 2001 AND MAANED = 12"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_MAANED WHERE ELEVID = 2001 AND MAANED = 10"), 1);
    EXPECT_EQ(count("SELECT ANTALDAGE FROM TFRAVAR_MAANED WHERE ID = 51001"), 9);
}

// The window shows six months, by default ending with the month of the work date: March 2027 gives
// October to March. It starts no later than February, so that July is last, and at opening no
// earlier than August.
TEST_F(RegistreringWindowsTest, MonthStepsStopAtJanuaryAndJuly)
{
    Bruger().Arbejdsdato = QDate(2027, 3, 5);
    openMonth(modals, [&](const MonthWindow &w) {
        EXPECT_EQ(w.range(), "Fra oktober 2026 til marts 2027");
        tests::clickButton(w.d, "btnNaeste");
        tests::clickButton(w.d, "btnNaeste");
        tests::clickButton(w.d, "btnNaeste");
        tests::clickButton(w.d, "btnNaeste");
        // Four steps reach February to July; the fifth must change nothing.
        tests::clickButton(w.d, "btnNaeste");
        EXPECT_EQ(w.range(), "Fra februar 2027 til juli 2027");
        EXPECT_FALSE(w.d.findChild<QPushButton *>("btnNaeste")->isEnabled());
        w.build();
        EXPECT_EQ(w.grid()->bands().last().caption, "Juli");
        QTest::keyClick(w.grid(), Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(w.range(), "Fra februar 2027 til juli 2027");
    });
    // Six months ending in October would start in May, in the previous school year, so the window
    // opens on August to January instead.
    Bruger().Arbejdsdato = QDate(2026, 10, 5);
    openMonth(modals, [&](const MonthWindow &w) {
        EXPECT_EQ(w.range(), "Fra august 2026 til januar 2027");
        EXPECT_FALSE(w.d.findChild<QPushButton *>("btnForrige")->isEnabled());
        // This button does go to the six months ending with the work date, May to October, even
        // though they start before the school year. Three steps forward lead back to August to
        // January.
        tests::clickButton(w.d, "btnAktuel");
        EXPECT_EQ(w.range(), "Fra maj 2026 til oktober 2026");
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w.grid(), Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(w.range(), "Fra august 2026 til januar 2027");
    });
}

TEST_F(RegistreringWindowsTest, RegistrationOpensTheWindowOfTheClassLevelsKind)
{
    // The school's absence settings are loaded before the first window opens; SetUp creates the
    // school without loading them.
    Bruger().Skole->LoadFravaerIndstillinger();
    const struct
    {
        int klasse;
        const char *window;
    } cases[] = {
        {registrering::Klasse0A, "frmLektionsFravaer"},
        {Klasse4C, "frmDagsFravaer"},
        {registrering::Klasse7B, "frmMaanedsFravaer"},
    };
    for (const auto &c : cases) {
        modals.expect(c.window, [](QDialog &d) { d.accept(); });
        // The same title is passed for all three classes, so the id of the class alone decides
        // which window appears.
        ShowFravaerRegistrering(c.klasse, "4.C", nullptr);
    }
    EXPECT_EQ(modals.windowsShown(), 3);
}

TEST_F(RegistreringWindowsTest, LessonKeysFocusTheBoxesAndCancelledCardDatesPrintNothing)
{
    openLesson(modals, [&](const LessonWindow &w) {
        // A widget reports the focus only while its window is the active one, so the checks of
        // hasFocus need this.
        QApplication::setActiveWindow(&w.d);
        const struct
        {
            Qt::Key key;
            const char *box;
        } cases[] = {{Qt::Key_F2, "deDato"}, {Qt::Key_F3, "cbFagkode"}, {Qt::Key_F4, "lbAarsag"}};
        for (const auto &c : cases) {
            QTest::keyClick(w.grid(), c.key);
            EXPECT_TRUE(w.d.findChild<QWidget *>(c.box)->hasFocus()) << c.box;
        }
        // Queued inside the callback because this window opens on top of the lesson window. The
        // total of two is thus the lesson window and the choice of dates.
        modals.expect("frmChooseDates", [](QDialog &d) { d.reject(); });
        w.d.findChild<QAction *>("actStamkortPrDato")->trigger();
    });
    EXPECT_EQ(modals.windowsShown(), 2) << "no print dialog after Cancel";
}

TEST_F(RegistreringWindowsTest, EnterInTheNoteBoxStoresTheNoteAndPressesNoButton)
{
    openLesson(modals, [&](const LessonWindow &w) {
        QApplication::setActiveWindow(&w.d);
        // With Ctrl the letter registers the reason and also moves the focus to the note box.
        w.key(Noah, 1, Qt::Key_U, Qt::ControlModifier);
        auto *notat = w.d.findChild<QLineEdit *>("edNotat");
        ASSERT_TRUE(notat->hasFocus());
        QTest::keyClicks(notat, "Tandlæge");
        // In a QDialog, Enter normally presses the default button. Here it must only store the
        // note and return the focus to the same cell, with no question and no change of date.
        QTest::keyClick(notat, Qt::Key_Return);
        // No question, no step to another day: the registration is still on screen.
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_EQ(w.d.windowTitle(), "Fraværsregistrering for torsdag d. 17-12-2026");
        EXPECT_EQ(w.cell(Noah, 1), "U/");
        EXPECT_TRUE(w.grid()->hasFocus());
        EXPECT_EQ(w.grid()->currentIndex().column(), w.grid()->columnOfField("LEK1"));
        // Enter in the grid presses nothing either.
        QTest::keyClick(w.grid(), Qt::Key_Return);
        EXPECT_TRUE(dialogs.shown().empty());
        w.save();
    });
    EXPECT_EQ(school
                  .scalar("SELECT NOTAT FROM TFRAVAR_LEKTION WHERE ELEVID = 2004 AND DATO = "
                          "'2026-12-17' AND LEKTIONSNR = 1")
                  .toString(),
              "Tandlæge");
}

TEST_F(RegistreringWindowsTest, AnotherClassIsShownOnlyAfterTheShownClassesChangesAreSettled)
{
    school.exec("CREATE EXCEPTION E_FRAVAER_NEJ 'Fraværet er låst'");
    // Refuses only lesson 1, so the same window can show first a save that fails and then one that
    // succeeds, just by using another lesson.
    school.exec("CREATE TRIGGER TFRAVAR_LEKTION_NEJ FOR TFRAVAR_LEKTION BEFORE INSERT AS BEGIN "
                "IF (NEW.LEKTIONSNR = 1) THEN EXCEPTION E_FRAVAER_NEJ; END");
    openLesson(modals, [&](const LessonWindow &w) {
        auto *klasse = w.d.findChild<QComboBox *>("cbKlasse");
        ASSERT_GE(klasse->count(), 2);
        const int andet = klasse->currentIndex() == 0 ? 1 : 0;
        w.key(Noah, 1, Qt::Key_U);
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
        // Choosing another class asks about the changes first. The answer is Yes but the save is
        // refused, so the box must go back to 0.A with the typed cell kept.
        klasse->setCurrentIndex(andet);
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].contains("Fraværet er låst"));
        dialogs.verifyAndClear();
        EXPECT_EQ(klasse->currentText(), "0.A");
        EXPECT_EQ(w.cell(Noah, 1), "U/");

        // Saved on the way to the other class, the registration belongs to 0.A.
        w.key(Noah, 1, Qt::Key_Delete);
        w.key(Noah, 2, Qt::Key_U);
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
        klasse->setCurrentIndex(andet);
        dialogs.verifyAndClear();
        EXPECT_NE(klasse->currentText(), "0.A");
    });
    // The row must carry the class in which the lesson was registered, not the one chosen when the
    // save took place.
    EXPECT_EQ(count("SELECT HOLDID FROM TFRAVAR_LEKTION WHERE ELEVID = 2004 AND DATO = "
                    "'2026-12-17' AND LEKTIONSNR = 2"),
              registrering::Klasse0A);
}

TEST_F(RegistreringWindowsTest, EnterInTheDayNoteBoxStoresTheNoteAndStaysInTheMonth)
{
    openDay(modals, [&](const DayWindow &w) {
        QApplication::setActiveWindow(&w.d);
        // Kept before the typing, so that a step to another month caused by Enter would show up as
        // a different label.
        const QString month = w.d.findChild<QLabel *>("lblVisningsdato")->text();
        w.key(Oskar, 9, Qt::Key_S, Qt::ControlModifier);
        auto *notat = w.d.findChild<QLineEdit *>("edNotat");
        ASSERT_TRUE(notat->hasFocus());
        QTest::keyClicks(notat, "Feber");
        QTest::keyClick(notat, Qt::Key_Return);
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_EQ(w.d.findChild<QLabel *>("lblVisningsdato")->text(), month);
        EXPECT_EQ(w.day(Oskar, 9), "S");
        tests::clickButton(w.d, "btnGem");
    });
    EXPECT_EQ(school
                  .scalar("SELECT NOTAT FROM TFRAVAR_DAG WHERE ELEVID = 52002 AND DATO = "
                          "'2025-12-09'")
                  .toString(),
              "Feber");
}

TEST_F(RegistreringWindowsTest, MonthStepWithARefusedSaveKeepsTheMonthsShown)
{
    school.exec("CREATE EXCEPTION E_MAANED_NEJ 'Måneden er låst'");
    // Refuses by number and not by month, so typing 2 in the same cell later lets the save
    // through.
    school.exec("CREATE TRIGGER TFRAVAR_MAANED_NEJ FOR TFRAVAR_MAANED BEFORE INSERT AS BEGIN "
                "IF (NEW.ANTALDAGE = 7) THEN EXCEPTION E_MAANED_NEJ; END");
    openMonth(modals, [&](const MonthWindow &w) {
        const QString range = w.range();
        w.type(MonthEmma, "M12_1", "7");
        ASSERT_TRUE(w.d.findChild<QPushButton *>("btnNaeste")->isEnabled());
        tests::clickButton(w.d, "btnNaeste");
        // Queued after the click and before the build, because the window asks about the changes
        // when the timer runs and not at the click.
        dialogs.expectQuestion("Der ændringer vil du gemme?", shell::Answer::Yes);
        w.build();
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].contains("Måneden er låst"));
        dialogs.verifyAndClear();
        // After the refused save the step is undone: the range is the one from before the click,
        // and the 7 is still in its cell to be corrected.
        EXPECT_EQ(w.range(), range);
        EXPECT_EQ(w.cell(MonthEmma, "M12_1").toInt(), 7);
        w.type(MonthEmma, "M12_1", "2");
        tests::clickButton(w.d, "btnGem");
    });
    EXPECT_EQ(count("SELECT ANTALDAGE FROM TFRAVAR_MAANED WHERE ELEVID = 2001 AND MAANED = 12"), 2);
}
