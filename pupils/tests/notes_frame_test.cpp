/*
 * Drives the pupil notes frame against a test database and checks both what the frame shows and
 * what reaches TELEVNOTAT. A typical test loads a pupil with frameOf, picks a note with locate,
 * types through the ...Entered methods and then saves, undoes, moves or deletes. Three stages
 * matter throughout: an edit in the current row, an edit posted by leaving the row, and a
 * committed one, which is what the SQL counts see. Expected dialogs are scripted before the action
 * that raises them and verified afterwards.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/notes_frame.h"
#include "pupils/pupil_rules.h"
#include "pupils/pupil_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>

namespace {

using tests::workDate;

// Each test gets its own database, data module and scripted dialogs. Frames are locals of the test
// bodies, so they are gone before TearDown runs and before these members are destroyed.
class NotesFrameTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        // The data module has to point at the test database before a test makes a frame, since the
        // frame's saves are looked up in that same database.
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = workDate;
    }
    void TearDown() override
    {
        // Bruger() hands out a reference to an object that outlives the fixture, so the date and
        // ids set above would otherwise leak into whichever test runs next.
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        Bruger().SkoleaarId = 0;
        tests::LogServiceTest::TearDown();
    }

    // The frame as the pupil window makes it, showing a pupil.
    std::unique_ptr<TfrNotat> frameOf(int elevId)
    {
        auto frame = std::make_unique<TfrNotat>(nullptr);
        // ResetLoaded comes before the first LoadPerson. The frame has no parent, so the returned
        // pointer is its sole owner.
        frame->ResetLoaded();
        frame->LoadPerson(elevId);
        return frame;
    }
    // Scans the rows for the first one whose category matches exactly, letter case included, and
    // goes there with MoveToRow. That call posts an edit in the row being left, so several tests
    // use locate for this effect. False means either that no row matched or that the move was
    // refused.
    static bool locate(TfrNotat &frame, const QString &kategori)
    {
        for (int row = 0; row < frame.dsElevNotat.recordCount(); ++row) {
            if (frame.dsElevNotat.value(row, frame.dsElevNotat.fieldIndex("KATEGORI")).toString() ==
                kategori)
                return frame.MoveToRow(row);
        }
        return false;
    }
    // Counts committed rows: an edit that the frame has posted but not saved is not seen here,
    // which is how the tests tell the two apart. The condition is pasted into the SQL as it
    // stands, so text values need their own quotes.
    int notes(const QString &where)
    {
        return school.scalar("SELECT COUNT(*) FROM TELEVNOTAT WHERE " + where).toInt();
    }

    // Declared before dm and therefore destroyed after it, so the database outlives the data
    // module attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(NotesFrameTest, LoadingShowsThePupilsNotesAndTheCategoriesOfThisYearsMainClasses)
{
    auto frame = frameOf(2001);
    EXPECT_EQ(frame->dsElevNotat.recordCount(), 2);
    // A category used only in a class of last year, and a note without one, are not offered.
    EXPECT_EQ(frame->Kategorier, (QStringList{"Adfærd", "Forældremøde", "Sundhed"}));
    EXPECT_TRUE(frame->KategorierLoaded);
    EXPECT_FALSE(frame->pmiOpret->isVisible());
    EXPECT_FALSE(frame->pmiFjern->isVisible());
    EXPECT_TRUE(frame->pmiNotatpreview->isChecked());
    EXPECT_FALSE(frame->actGem->isEnabled());
    EXPECT_FALSE(frame->btnFortryd->isEnabled());
    // The notes column starts hidden and has to be asked for with ShowNotatColumn.
    EXPECT_TRUE(frame->cxgNotat->isColumnHidden(1));
    frame->ShowNotatColumn();
    EXPECT_FALSE(frame->cxgNotat->isColumnHidden(1));

    // Loading another pupil into the same frame replaces the rows. It also gives a second log
    // record, so one record per pupil shown is expected below.
    frame->LoadPerson(2012);
    EXPECT_EQ(frame->dsElevNotat.recordCount(), 1);
    EXPECT_EQ(frame->dsElevNotat.fieldByName("KATEGORI").asString(), "Gammel kategori");

    // Each record is posted on a thread of its own, so they may arrive in either order.
    QStringList persons;
    for (const QByteArray &line : received("/api/Log/Paragraf19Log")) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        EXPECT_EQ(record["short_message"].toString(),
                  "anne (brugerid: 4711) - Aktuel skole 280 - har set faneblad frNotat i frNotat "
                  "vindue");
        EXPECT_EQ(record["institution_codes2"].toArray(), QJsonArray{"280"});
        EXPECT_EQ(record["ZopClientFormClassName"].toString(), "TfrNotat");
        for (const QJsonValue &v : record["persons"].toArray())
            persons << v.toString();
    }
    // Sorting both sides removes the arrival order from the comparison, while a missing or
    // repeated record still makes the lists differ.
    persons.sort();
    QStringList expected{school.scalar("SELECT CPRNR FROM TPERSON WHERE ID = 2001").toString(),
                         school.scalar("SELECT CPRNR FROM TPERSON WHERE ID = 2012").toString()};
    expected.sort();
    EXPECT_EQ(persons, expected);
}

TEST_F(NotesFrameTest, EnteredCategoriesLoseApostrophesAndIgnoreLetterCase)
{
    auto frame = frameOf(2001);
    ASSERT_TRUE(locate(*frame, "Sundhed"));
    // Differs from the stored "Sundhed" in letter case alone, so the row must not even enter the
    // Edit state.
    frame->KategoriEntered("SUNDHED");
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Browse);
    EXPECT_FALSE(frame->Changed);

    // Trimmed and stripped of its apostrophe, this becomes "Elevens trivsel". The cleaned name
    // joins Kategorier at once, before anything is saved.
    frame->KategoriEntered(" Elevens' trivsel ");
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Edit);
    EXPECT_TRUE(frame->Changed);
    EXPECT_TRUE(frame->actGem->isEnabled());
    EXPECT_TRUE(frame->btnFortryd->isEnabled());
    EXPECT_TRUE(frame->Kategorier.contains("Elevens trivsel"));
    frame->actGem->trigger();
    EXPECT_FALSE(frame->Changed);
    EXPECT_FALSE(frame->actGem->isEnabled());
    EXPECT_EQ(notes("ID = 101 AND KATEGORI = 'Elevens trivsel'"), 1);
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Browse);
}

TEST_F(NotesFrameTest, AlarmDatesTodayOrEarlierAreRefused)
{
    auto frame = frameOf(2002);
    ASSERT_TRUE(locate(*frame, "Adfærd"));
    const QString refused = "Alarm datoen skal være senere end dags dato";
    // Today is the boundary and is refused too. The dates come from the system clock, not from the
    // Arbejdsdato that SetUp assigns.
    for (const QDate &date : {QDate::currentDate(), QDate::currentDate().addDays(-3)}) {
        dialogs.expectError(refused);
        EXPECT_FALSE(frame->AlarmDatoEntered(date));
        // Verified inside the loop so that each date has to raise its own error.
        dialogs.verifyAndClear();
    }
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Browse);
    EXPECT_FALSE(frame->Changed);

    const QDate tomorrow = QDate::currentDate().addDays(1);
    EXPECT_TRUE(frame->AlarmDatoEntered(tomorrow));
    frame->actGemExecute();
    EXPECT_EQ(school.scalar("SELECT ALARM_DATO FROM TELEVNOTAT WHERE ID = 103").toDate(), tomorrow);
    // An empty date takes the alarm away.
    ASSERT_TRUE(locate(*frame, "Adfærd"));
    // A null QDate passes the check that refuses past dates and is stored as NULL.
    EXPECT_TRUE(frame->AlarmDatoEntered(QDate()));
    frame->actGemExecute();
    EXPECT_EQ(notes("ID = 103 AND ALARM_DATO IS NULL"), 1);
}

TEST_F(NotesFrameTest, ANewNoteIsSavedOnlyWithACategoryAndRefreshesTheCategoriesOfAnyPupil)
{
    auto frame = frameOf(2002);
    frame->pmiOpretNotat->trigger();
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Insert);
    // Longer than what is stored: the count after the save finds 200 of these 250 characters.
    frame->IndholdEntered(QString(250, 'x'));

    dialogs.expectError("Kategori mangler for at gemme notatet.");
    frame->actGemExecute();
    dialogs.verifyAndClear();
    // The refused save leaves the pupil's two stored notes alone and the new row still in Insert,
    // so the user can add the category and try again.
    EXPECT_EQ(notes("ELEVID = 2002"), 2);
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Insert);

    // Undoing keeps a new row that was never posted.
    frame->btnFortryd->click();
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Insert);

    // Still the same new row: the text typed before the undo is saved together with this category.
    frame->KategoriEntered("Lektier");
    frame->actGemExecute();
    EXPECT_EQ(notes("ELEVID = 2002 AND KATEGORI = 'Lektier' AND CHAR_LENGTH(INDHOLD) = 200"), 1);
    EXPECT_EQ(frame->dsElevNotat.recordCount(), 3);
    // Saving marks the category list as stale. The next LoadPerson rebuilds it, and since the list
    // is not tied to one pupil, a category first used for 2002 is then offered for 2001.
    EXPECT_FALSE(frame->KategorierLoaded);

    frame->LoadPerson(2001);
    EXPECT_TRUE(frame->Kategorier.contains("Lektier"));
}

TEST_F(NotesFrameTest, MovingToAnotherRowPostsTheEditedNoteUntilSaved)
{
    auto frame = frameOf(2001);
    ASSERT_TRUE(locate(*frame, "Sundhed"));
    frame->IndholdEntered("Tåler ikke nødder");
    // Leaving the row posts the edit, so the dataset is back in Browse while Changed stays true
    // until a save commits it.
    ASSERT_TRUE(locate(*frame, "Forældremøde"));
    EXPECT_TRUE(frame->Changed);
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Browse);
    EXPECT_EQ(notes("ID = 101 AND INDHOLD = 'Tåler ikke nødder'"), 0); // not yet committed

    // A new row without a category keeps the grid on it.
    frame->OpretNotat();
    // Where the new row lands is not assumed; the expression below just picks some other row, 1
    // when the new one is 0 and otherwise 0.
    const int row = frame->dsElevNotat.recNo();
    dialogs.expectError("Kategori mangler for at gemme notatet.");
    // The move has to post the new row first. That fails without a category, so the move returns
    // false and the row stays in Insert with its contents.
    EXPECT_FALSE(frame->MoveToRow(row == 0 ? 1 : 0));
    dialogs.verifyAndClear();
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Insert);
    frame->KategoriEntered("Trivsel");
    ASSERT_TRUE(frame->MoveToRow(row == 0 ? 1 : 0));

    // A note posted before saving can still be changed: it has its id.
    ASSERT_TRUE(locate(*frame, "Trivsel"));
    frame->IndholdEntered("Glad for klassen");
    // One save commits both the earlier edit of note 101 and the new note.
    frame->actGemExecute();
    EXPECT_EQ(notes("ID = 101 AND INDHOLD = 'Tåler ikke nødder'"), 1);
    EXPECT_EQ(notes("ELEVID = 2001 AND KATEGORI = 'Trivsel' AND INDHOLD = 'Glad for klassen'"), 1);
    // Two notes plus one: posting the new row and then editing it again must not insert it twice.
    EXPECT_EQ(notes("ELEVID = 2001"), 3);
}

TEST_F(NotesFrameTest, DeletingAsksAndRemovesOnlyWithOk)
{
    auto frame = frameOf(2001);
    ASSERT_TRUE(locate(*frame, "Sundhed"));
    const QString question = "Vil du slette det markerede notat?";
    dialogs.expectQuestion(question, shell::Answer::Cancel);
    frame->pmiSletNotat->trigger();
    EXPECT_EQ(notes("ID = 101"), 1);

    dialogs.expectQuestion(question, shell::Answer::Ok);
    // Deletion needs no separate save; the row is gone from the database as soon as the question
    // is answered with Ok.
    frame->pmiSletNotat->trigger();
    dialogs.verifyAndClear();
    EXPECT_EQ(notes("ID = 101"), 0);
    EXPECT_EQ(notes("ELEVID = 2001"), 1);
    EXPECT_EQ(frame->dsElevNotat.recordCount(), 1);
}

TEST_F(NotesFrameTest, UndoTakesBackWhatThisFramePostedAndNothingElse)
{
    auto frame = frameOf(2001);
    ASSERT_TRUE(locate(*frame, "Sundhed"));
    frame->IndholdEntered("Ændret");
    frame->btnFortryd->click();
    EXPECT_EQ(frame->dsElevNotat.fieldByName("INDHOLD").asString(), "Allergisk over for nødder");
    EXPECT_FALSE(frame->Changed);
    EXPECT_FALSE(frame->HasPendingEdits());

    // An edit posted by moving to another row is taken back in the rows and in the database;
    // the shared write transaction never held it.
    frame->IndholdEntered("Postet");
    ASSERT_TRUE(locate(*frame, "Forældremøde"));
    EXPECT_TRUE(frame->HasPendingEdits());
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
    EXPECT_TRUE(frame->btnFortryd->isEnabled());
    // The current row is now another one than the edited one, so the undo has to reach posted
    // edits in other rows as well.
    frame->btnFortryd->click();
    EXPECT_FALSE(frame->HasPendingEdits());
    EXPECT_FALSE(frame->actGem->isEnabled());
    ASSERT_TRUE(locate(*frame, "Sundhed"));
    EXPECT_EQ(frame->dsElevNotat.fieldByName("INDHOLD").asString(), "Allergisk over for nødder");
    // Whatever commits next commits nothing of it.
    frame->KategoriEntered("Trivsel");
    frame->actGemExecute();
    EXPECT_EQ(notes("INDHOLD = 'Postet'"), 0);
    EXPECT_EQ(notes("ID = 101 AND KATEGORI = 'Trivsel'"), 1);
}

TEST_F(NotesFrameTest, EditorsClosedWithoutAChangeNeitherCheckNorChange)
{
    // A note whose alarm has passed keeps it when its editors are opened and closed again.
    school.exec("UPDATE TELEVNOTAT SET ALARM_DATO = '2020-01-01' WHERE ID = 101");
    auto frame = frameOf(2001);
    ASSERT_TRUE(locate(*frame, "Sundhed"));
    QAbstractItemModel &model = *frame->cxgNotat->model();
    const int row = frame->dsElevNotat.recNo();
    for (const int column : {1, 2}) {
        // Writing a cell's own edit value back is what an editor does when it closes untouched. It
        // must succeed without running the alarm date check, or old notes would raise an error
        // just by being opened.
        const QModelIndex index = model.index(row, column);
        EXPECT_TRUE(model.setData(index, index.data(Qt::EditRole), Qt::EditRole)) << column;
    }
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    EXPECT_EQ(frame->dsElevNotat.state(), db::DataSet::State::Browse);
    EXPECT_FALSE(frame->Changed);
    EXPECT_FALSE(frame->HasPendingEdits());
}

TEST_F(NotesFrameTest, AFailedSaveKeepsEveryNoteAsTyped)
{
    auto frame = frameOf(2001);
    ASSERT_TRUE(locate(*frame, "Sundhed"));
    frame->IndholdEntered("Først");
    ASSERT_TRUE(locate(*frame, "Forældremøde")); // posted, not committed
    // Clearing the category is accepted while typing; the missing category is reported when the
    // note is to be saved.
    frame->KategoriEntered("");
    frame->IndholdEntered("Uden kategori");
    dialogs.expectError("Kategori mangler for at gemme notatet.");
    // Two notes are pending here, one posted and one still being edited. The failure of the second
    // must lose neither, and after the category is filled in one more call commits both.
    EXPECT_FALSE(frame->SavePendingEdits());
    dialogs.verifyAndClear();
    EXPECT_TRUE(frame->HasPendingEdits());
    EXPECT_EQ(frame->dsElevNotat.fieldByName("INDHOLD").asString(), "Uden kategori");
    frame->KategoriEntered("Møder");
    EXPECT_TRUE(frame->SavePendingEdits());
    EXPECT_EQ(notes("ID = 101 AND INDHOLD = 'Først'"), 1);
    EXPECT_EQ(notes("KATEGORI = 'Møder' AND INDHOLD = 'Uden kategori'"), 1);
    EXPECT_FALSE(frame->HasPendingEdits());
}

TEST_F(NotesFrameTest, ThePreviewLineFollowsItsMenuItem)
{
    auto frame = frameOf(2001);
    // The row heights are compared with each other instead of a fixed number of pixels, which
    // would depend on font and style.
    const int withPreview = frame->cxgNotat->verticalHeader()->defaultSectionSize();
    frame->pmiNotatpreview->trigger();
    EXPECT_FALSE(frame->NotatPreview());
    EXPECT_LT(frame->cxgNotat->verticalHeader()->defaultSectionSize(), withPreview);
    frame->pmiNotatpreview->trigger();
    EXPECT_TRUE(frame->NotatPreview());
    EXPECT_EQ(frame->cxgNotat->verticalHeader()->defaultSectionSize(), withPreview);
}

TEST_F(NotesFrameTest, ThePupilWindowLoadsTheNotesTabForTheCurrentPupil)
{
    // Passed by address to ShowElever, so it has to live until that call returns.
    const QStringList ids{"2002"};
    // Registered before ShowElever, because the callback works on the window while it is open and
    // its reject() closes it again.
    modals.expect("FPupils", [](QDialog &d) {
        auto &w = static_cast<TFPupils &>(d);
        // Calls the timer's handler directly instead of waiting for the timer to fire.
        w.TimerCategoriesTimer();
        w.pcMain->setTabVisible(pgNotat, true);
        w.pcMain->setCurrentIndex(pgNotat);
        auto *frame = w.findChild<TfrNotat *>("frNotat");
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->ElevId, 2002);
        EXPECT_EQ(frame->dsElevNotat.recordCount(), 2);
        EXPECT_FALSE(frame->cxgNotat->isColumnHidden(1));
        d.reject();
    });
    ShowElever(nullptr, &ids);
}
