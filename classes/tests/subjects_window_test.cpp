/*
 * Drives the subject editor as a modal window on a demo database and checks both what it shows and
 * what it stores. Each test queues the dialogs, messages and questions it expects, opens the
 * window through open(), works on it inside a callback, and reads the tables with SQL afterwards.
 * The fixture shares one database, one data module and the two scripts between these steps, and
 * signs a school in through the global Bruger() object. An expectation has to be queued before the
 * call that raises its dialog, because that call does not return until the dialog is closed.
 */
#include "classes/subjects_window.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAbstractItemDelegate>
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using shell::Answer;
using shell::MessageKind;

// Returns the first row whose field equals the value, or -1 when there is none. The tests use a
// negative result to prove that a row is not listed.
int rowOf(db::DataSet &ds, const QString &field, const QVariant &value)
{
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.value(r, ds.fieldIndex(field)) == value)
            return r;
    return -1;
}

// The subject editor on the demo database for the demo school (1) in 2026/27.
class SubjectsWindowTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        signIn(1, 0);
    }
    void TearDown() override
    {
        // Some tests switch this flag on. Clearing it here also covers a test that stopped early
        // at a failed ASSERT, since TearDown still runs then.
        dm.IsTestEnvironment = false;
        tests::LogServiceTest::TearDown();
    }
    // Both school ids are set together so that they cannot disagree. Call it between two open()
    // calls; the tests use Ejerforhold 0 for a school without the disciplines tab and 5 for one
    // with it.
    void signIn(int schoolId, int ejerforhold)
    {
        Bruger().AktuelSkoleId = schoolId;
        Bruger().Skole->Id = schoolId;
        Bruger().Skole->Ejerforhold = ejerforhold;
        Bruger().Skoleaar = 2026;
    }

    // Runs the step inside the window's modal loop. The step may be captured by reference because
    // ShowRedigerFag returns only after the handler has run.
    void open(const std::function<void(TfrmRedigerFag &)> &step)
    {
        modals.expect("frmRedigerFag", [&step](QDialog &d) {
            step(static_cast<TfrmRedigerFag &>(d));
            // Closes the window if the step left it open, also when a failed ASSERT returned from
            // the step early; otherwise the modal call would not come back.
            if (d.isVisible())
                d.reject();
        });
        ShowRedigerFag(nullptr);
    }
    // Fills the add dialog and presses OK; the dialog is left open when the row was refused.
    void expectAdd(const QString &navn, const QString &kort, bool taken,
                   const QString &engelsk = {})
    {
        // Captured by value, because the handler runs at a later click, when the arguments of
        // expectAdd are gone. OK must stay disabled until both the name and the short name are
        // filled in; the English name may be empty.
        modals.expect("frmTilfojFagDisciplin", [=](QDialog &d) {
            auto &a = static_cast<TfrmTilfojFagDisciplin &>(d);
            EXPECT_FALSE(a.btnOK->isEnabled());
            a.edBetegnelse->setText(navn);
            EXPECT_FALSE(a.btnOK->isEnabled());
            a.edKortBetegnelse->setText(kort);
            a.edBetegnelseEngelsk->setText(engelsk);
            EXPECT_TRUE(a.btnOK->isEnabled());
            a.btnOK->click();
            EXPECT_EQ(a.isVisible(), !taken) << navn.toStdString();
            if (a.isVisible())
                a.btnAnnuller->click();
        });
    }
    QVariant value(const QString &sql) { return school.scalar(sql); }

    // Declared before dm and therefore destroyed after it, so the database outlives the data
    // module attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

// Opens the window for two schools. School 1 gets the subjects alone, and opening is enough to
// raise the generators; school 1300 also gets the disciplines tab and a different title.
TEST_F(SubjectsWindowTest, OpeningRaisesTheGeneratorsAndShowsDisciplinesOnlyToAPrivateSchool)
{
    open([&](TfrmRedigerFag &w) {
        EXPECT_EQ(w.windowTitle(), "Rediger fag");
        EXPECT_FALSE(w.pcFag->isTabVisible(w.pcFag->indexOf(w.tsDiscipliner)));
        // Standard rows first; the school's own and no other school's.
        db::DataSet &fag = w.Fag();
        EXPECT_EQ(fag.value(0, fag.fieldIndex("BRUGEROPRETTET")).toInt(), 0);
        const int filosofi = rowOf(fag, "ID", 1000);
        // The school's own subject sorts after the standard ones, so its row is the last.
        EXPECT_EQ(filosofi, fag.recordCount() - 1);
        EXPECT_TRUE(w.EditFagEnabled(filosofi));
        const int dansk = rowOf(fag, "LANG_BETEGNELSE", "Dansk");
        ASSERT_GE(dansk, 0);
        EXPECT_FALSE(w.EditFagEnabled(dansk));
        // The lock must also be in the model's flags, or the grid would still open an editor on a
        // standard subject.
        EXPECT_FALSE(w.cxgFag->model()->flags(w.cxgFag->model()->index(dansk, 0)) &
                     Qt::ItemIsEditable);
        EXPECT_LT(rowOf(fag, "LANG_BETEGNELSE", "Hjemkundskab"), 0); // ended in 2014
        // The delete action follows the current record, so moving between the two rows must switch
        // it off and on.
        fag.setRecNo(dansk);
        EXPECT_FALSE(w.actSletFag->isEnabled());
        fag.setRecNo(filosofi);
        EXPECT_TRUE(w.actSletFag->isEnabled());
        EXPECT_LT(rowOf(w.Discipliner(), "BETEGNELSE", "Stavning"), 0);
        const struct
        {
            const char *field;
            int length;
        } lengths[] = {{"LANG_BETEGNELSE", 50}, {"KORT_BETEGNELSE", 3}, {"BETEGNELSE_ENGELSK", 50}};
        for (const auto &c : lengths) {
            // The delegate works on the grid's own model, so the source row and column are mapped
            // to it first.
            const QModelIndex index = w.cxgFag->gridModel()->mapFromSource(
                w.cxgFag->sourceModel()->index(filosofi, w.cxgFag->columnOfField(c.field)));
            // The editor is created directly through the delegate, so the test owns it and has to
            // delete it.
            std::unique_ptr<QWidget> editor(w.cxgFag->itemDelegate()->createEditor(
                w.cxgFag->viewport(), QStyleOptionViewItem(), index));
            ASSERT_TRUE(qobject_cast<QLineEdit *>(editor.get())) << c.field;
            EXPECT_EQ(qobject_cast<QLineEdit *>(editor.get())->maxLength(), c.length) << c.field;
        }
    });
    // GEN_ID with step 0 reads the generator without advancing it. At 1000 or more, the next id
    // drawn lies above 1000.
    EXPECT_GE(value("SELECT GEN_ID(GEN_TFAG, 0) FROM RDB$DATABASE").toInt(), 1000);
    EXPECT_GE(value("SELECT GEN_ID(GEN_TDISCIPLIN, 0) FROM RDB$DATABASE").toInt(), 1000);

    dm.IsTestEnvironment = true; // the private school's database counts as its own
    signIn(1300, 5);
    open([&](TfrmRedigerFag &w) {
        EXPECT_EQ(w.windowTitle(), "Rediger fag og discipliner");
        EXPECT_TRUE(w.pcFag->isTabVisible(w.pcFag->indexOf(w.tsDiscipliner)));
        EXPECT_LT(rowOf(w.Fag(), "ID", 1000), 0); // the demo school's own subject
    });
}

TEST_F(SubjectsWindowTest, AddedSubjectsAreCheckedGetAnIdFrom1000AndAreCommittedAtOnce)
{
    open([&](TfrmRedigerFag &w) {
        // "DANSK" collides with the stored "Dansk", so names are compared without regard to case.
        dialogs.expectMessage("Betegnelsen \"DANSK\" er allerede i brug", MessageKind::Information);
        expectAdd("DANSK", "dk", false);
        w.btnTilfoj->click();
        dialogs.expectMessage("Fagkoden \"hi\" er allerede i brug", MessageKind::Information);
        expectAdd("Astronomi", "hi", false);
        w.actTilfojFag->trigger();
        // Checks off the two refusals and empties the record, so the count of 0 shown dialogs
        // below concerns the accepted subject alone.
        dialogs.verifyAndClear();
        const int rows = w.Fag().recordCount();
        expectAdd("Astronomi", "as", true, "Astronomy");
        w.btnTilfoj->click();
        EXPECT_EQ(w.Fag().recordCount(), rows + 1);
        EXPECT_EQ(dialogs.shown().size(), 0u);
    });
    // The expected text reads: id 1001, short name, English name, user-created 1, school 1, from
    // 1990, active 1, no FAGKODE. The id follows directly on 1000, so the two refused attempts
    // used up no number. COALESCE is needed because one NULL would turn the whole concatenation
    // into NULL.
    EXPECT_EQ(value("SELECT ID || ' ' || KORT_BETEGNELSE || ' ' || BETEGNELSE_ENGELSK || ' ' || "
                    "BRUGEROPRETTET || ' ' || SKOLE_ID || ' ' || FRA_SKOLEAAR || ' ' || AKTIV || "
                    "' ' || COALESCE(FAGKODE, '-') FROM TFAG WHERE LANG_BETEGNELSE = 'Astronomi'")
                  .toString(),
              "1001 as Astronomy 1 1 1990 1 -");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TFAG WHERE UPPER(LANG_BETEGNELSE) = 'DANSK'").toInt(), 1);
    // Another school may use the same code.
    signIn(3, 0);
    open([&](TfrmRedigerFag &w) {
        expectAdd("Astronomi", "as", true);
        w.TilfojFagClick();
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM TFAG WHERE KORT_BETEGNELSE = 'as'").toInt(), 2);
}

TEST_F(SubjectsWindowTest, OnlyTheSchoolsOwnSubjectsAreEditedAndDeleted)
{
    open([&](TfrmRedigerFag &w) {
        db::DataSet &fag = w.Fag();
        const int filosofi = rowOf(fag, "ID", 1000);
        // Renamed in the grid's editor, the short name unchanged.
        const QModelIndex index = w.cxgFag->gridModel()->mapFromSource(
            w.cxgFag->sourceModel()->index(filosofi, w.cxgFag->columnOfField("LANG_BETEGNELSE")));
        std::unique_ptr<QWidget> editor(w.cxgFag->itemDelegate()->createEditor(
            w.cxgFag->viewport(), QStyleOptionViewItem(), index));
        qobject_cast<QLineEdit *>(editor.get())->setText("Filosofi og etik");
        w.cxgFag->itemDelegate()->setModelData(editor.get(), w.cxgFag->model(), index);
        // A refused name opens the cell again with what was typed.
        dialogs.expectMessage("Betegnelsen \"dansk\" er allerede i brug", MessageKind::Information);
        qobject_cast<QLineEdit *>(editor.get())->setText("dansk");
        w.cxgFag->itemDelegate()->setModelData(editor.get(), w.cxgFag->model(), index);
        // Pending events are run first, so that a reopening posted to the event loop has taken
        // place before the cell's widget is looked up.
        QCoreApplication::processEvents();
        auto *reopened = qobject_cast<QLineEdit *>(w.cxgFag->indexWidget(index));
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->text(), "dansk");
        w.cxgFag->closePersistentEditor(index);
        // The first rename is already in the table while the window is open, and the refused
        // "dansk" has not replaced it.
        EXPECT_EQ(value("SELECT LANG_BETEGNELSE FROM TFAG WHERE ID = 1000").toString(),
                  "Filosofi og etik");
        dialogs.expectMessage("Betegnelse må ikke være tom", MessageKind::Information);
        EXPECT_FALSE(w.RetFag(filosofi, "LANG_BETEGNELSE", ""));
        EXPECT_EQ(fag.value(filosofi, fag.fieldIndex("LANG_BETEGNELSE")).toString(),
                  "Filosofi og etik");
        const int dansk = rowOf(fag, "LANG_BETEGNELSE", "Dansk");
        // A standard subject is refused without a message; none is queued here.
        EXPECT_FALSE(w.RetFag(dansk, "LANG_BETEGNELSE", "Modersmål"));

        fag.setRecNo(dansk);
        dialogs.expectMessage("Faget \"Dansk\" kan ikke slettes", MessageKind::Error);
        w.SletFagClick();
        // Looked up again by id, since the row number found before the rename need not still hold.
        fag.setRecNo(rowOf(fag, "ID", 1000));
        dialogs.expectQuestion("Sikker på du vil slette faget \"Filosofi og etik\"?", Answer::No);
        w.SletFagClick();
        dialogs.expectQuestion("Sikker på du vil slette faget \"Filosofi og etik\"?", Answer::Yes);
        w.actSletFag->trigger();
        EXPECT_LT(rowOf(fag, "ID", 1000), 0);
    });
    // Deleting clears AKTIV and keeps the row, so its id stays in the table.
    EXPECT_EQ(value("SELECT AKTIV FROM TFAG WHERE ID = 1000").toInt(), 0);
    EXPECT_EQ(value("SELECT AKTIV FROM TFAG WHERE LANG_BETEGNELSE = 'Dansk'").toInt(), 1);
}

TEST_F(SubjectsWindowTest, DisciplinesTakeAnInactiveOnesIdButNeverAStandardOnes)
{
    dm.IsTestEnvironment = true;
    signIn(1300, 5);
    open([&](TfrmRedigerFag &w) {
        // The current tab decides what btnTilfoj adds, so it must be chosen before the clicks.
        w.pcFag->setCurrentWidget(w.tsDiscipliner);
        // "Stavning" is refused with another text than "lytning", which is reported as in use.
        dialogs.expectMessage("Betegnelsen \"Stavning\" kan ikke bruges til nye discipliner.",
                              MessageKind::Information);
        expectAdd("Stavning", "st", false);
        w.btnTilfoj->click();
        dialogs.expectMessage("Betegnelsen \"lytning\" er allerede i brug",
                              MessageKind::Information);
        expectAdd("lytning", "ly", false);
        w.actTilfojDisciplin->trigger();
        expectAdd("Orden", "or", true);
        w.btnTilfoj->click();
        expectAdd("Diktat", "dk", true);
        w.btnTilfoj->click();
        db::DataSet &d = w.Discipliner();
        const int diktat = rowOf(d, "BETEGNELSE", "Diktat");
        ASSERT_GE(diktat, 0);
        EXPECT_TRUE(w.RetDisciplin(diktat, "BETEGNELSE_ENGELSK", "Dictation"));
        d.setRecNo(rowOf(d, "BETEGNELSE", "Læsning"));
        dialogs.expectMessage("Disciplinen \"Læsning\" kan ikke slettes", MessageKind::Error);
        w.SletDisciplinClick();
        d.setRecNo(diktat);
        dialogs.expectQuestion("Sikker på du vil slette disciplinen \"Diktat\"?", Answer::Yes);
        w.SletDisciplinClick();
    });
    // "Orden" reused row 2009: it is active, user-created and has the short name "or".
    EXPECT_EQ(value("SELECT AKTIV || ' ' || BRUGEROPRETTET || ' ' || BETEGNELSE_KORT FROM "
                    "TDISCIPLIN WHERE ID = 2009")
                  .toString(),
              "1 1 or");
    // Row 13 is still inactive, so no added discipline took it over.
    EXPECT_EQ(value("SELECT AKTIV FROM TDISCIPLIN WHERE ID = 13").toInt(), 0);
    // The lower limit on ID keeps out a row of the same name with a lower number. The deleted
    // discipline keeps the English name it was given before.
    EXPECT_EQ(value("SELECT AKTIV || ' ' || BETEGNELSE_ENGELSK FROM TDISCIPLIN WHERE BETEGNELSE "
                    "= 'Diktat' AND ID >= 1000")
                  .toString(),
              "0 Dictation");
}

} // namespace
