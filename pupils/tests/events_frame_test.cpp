#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/event_dialog.h"
#include "pupils/events_frame.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using tests::workDate;

TfrmHaendelseRediger &editor(QDialog &d)
{
    return static_cast<TfrmHaendelseRediger &>(d);
}

QStringList comboItems(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

void choose(TfrmHaendelseRediger &d, const QString &type, const QDate &date, const QString &note)
{
    d.cbHaendelse->setCurrentIndex(d.cbHaendelse->findText(type));
    d.deHaendelseDato->setValue(date);
    d.mNotat->setPlainText(note);
}

class EventsFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        Bruger().Arbejdsdato = workDate;
    }
    void TearDown() override { Bruger().Arbejdsdato = QDate::currentDate(); }

    // The events of a pupil as the grid shows them, top to bottom: date, type and note.
    static QStringList shownRows(TfrHaendelser &frame)
    {
        QStringList rows;
        const QAbstractItemModel *model = frame.cxgHaendelser->model();
        const int columns[] = {frame.cxgHaendelser->columnOfField("HAENDELSE_START_DATO"),
                               frame.cxgHaendelser->columnOfField("HAENDELSE_TYPE_TEKST"),
                               frame.cxgHaendelser->columnOfField("HAENDELSE_NOTAT")};
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (const int column : columns)
                cells << model->index(row, column).data().toString();
            rows << cells.join('|');
        }
        return rows;
    }
    // The stored events of a pupil, newest first: date, type id and note.
    QStringList storedRows(int pupilId)
    {
        db::Database &database = school.database();
        db::Transaction tr(&database);
        tr.start();
        db::DataSet ds(&database, &tr);
        ds.setSelectSQL("SELECT HAENDELSE_START_DATO, HAENDELSE_TYPE, HAENDELSE_NOTAT "
                        "FROM HAENDELSE WHERE ELEV_ID = :ID ORDER BY HAENDELSE_START_DATO DESC");
        ds.setParam("ID", pupilId);
        ds.open();
        QStringList rows;
        for (int row = 0; row < ds.recordCount(); ++row)
            rows << ds.value(row, 0).toDate().toString("yyyy-MM-dd") + "|" +
                        ds.value(row, 1).toString() + "|" + ds.value(row, 2).toString();
        tr.commit();
        return rows;
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(EventsFrameTest, LoadShowsThePupilsEventsNewestFirstAndEnablesEditingOnlyWithRows)
{
    const struct
    {
        int pupilId;
        QStringList rows;
    } cases[] = {
        {2001,
         {"02.10.2026|Ulykke|Faldt i skolegården.\nForældre ringet op.",
          "15.09.2026|Skolehjemsamtale|Forældrene deltog begge."}},
        {2002, {}},
        {2007, {"20.11.2026|Advarsel|"}},
    };
    TfrHaendelser frame;
    for (const auto &c : cases) {
        frame.LoadPerson(c.pupilId);
        EXPECT_EQ(frame.PersonId, c.pupilId);
        EXPECT_EQ(shownRows(frame), c.rows) << c.pupilId;
        EXPECT_EQ(frame.actRediger->isEnabled(), !c.rows.isEmpty()) << c.pupilId;
        EXPECT_EQ(frame.btnFjern->isEnabled(), !c.rows.isEmpty()) << c.pupilId;
        EXPECT_TRUE(frame.btnOpret->isEnabled());
    }
}

TEST_F(EventsFrameTest, ANewEventProposesTheWorkDateAndIsStoredForThePupil)
{
    TfrHaendelser frame;
    frame.LoadPerson(2002);
    modals.expect("frmHaendelseRediger", [](QDialog &d) {
        TfrmHaendelseRediger &w = editor(d);
        EXPECT_EQ(w.windowTitle(), "Opret hændelse");
        EXPECT_EQ(w.GetHaendelseDato(), workDate);
        EXPECT_EQ(comboItems(*w.cbHaendelse),
                  (QStringList{"Advarsel", "Skolehjemsamtale", "Ulykke"}));
        EXPECT_EQ(w.cbHaendelse->currentIndex(), -1);
        EXPECT_TRUE(w.mNotat->toPlainText().isEmpty());
        w.cbHaendelse->setCurrentIndex(w.cbHaendelse->findText("Ulykke"));
        w.mNotat->setPlainText("Slog knæet i idræt.");
        tests::clickButton(d, "btnOK");
    });
    frame.btnOpret->click();
    EXPECT_EQ(storedRows(2002), QStringList{"2026-12-01|3|Slog knæet i idræt."});
    EXPECT_EQ(shownRows(frame), QStringList{"01.12.2026|Ulykke|Slog knæet i idræt."});
    EXPECT_TRUE(frame.actRediger->isEnabled());
    EXPECT_TRUE(frame.actFjern->isEnabled());
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
}

TEST_F(EventsFrameTest, OkWithoutATypeKeepsTheDialogOpenWithTheErrorAndStoresNothing)
{
    TfrHaendelser frame;
    frame.LoadPerson(2002);
    dialogs.expectError("Der skal vælges en hændelse\"");
    modals.expect("frmHaendelseRediger", [](QDialog &d) {
        editor(d).mNotat->setPlainText("Uden type");
        tests::clickButton(d, "btnOK");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(editor(d).HaendelseTypeId, -1);
        tests::clickButton(d, "btnAnnuller");
    });
    frame.actOpret->trigger();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "Fejl");
    EXPECT_TRUE(storedRows(2002).isEmpty());
    EXPECT_TRUE(shownRows(frame).isEmpty());
}

TEST_F(EventsFrameTest, EditingPresetsTheFocusedEventAndWritesItsThreeColumns)
{
    TfrHaendelser frame;
    frame.LoadPerson(2001);
    ASSERT_TRUE(frame.dsHaendelser.locate("ID", 1));
    modals.expect("frmHaendelseRediger", [](QDialog &d) {
        TfrmHaendelseRediger &w = editor(d);
        EXPECT_EQ(w.windowTitle(), "Rediger Hændelsen");
        EXPECT_EQ(w.cbHaendelse->currentText(), "Skolehjemsamtale");
        EXPECT_EQ(w.HaendelseTypeId, 1);
        EXPECT_EQ(w.GetHaendelseDato(), QDate(2026, 9, 15));
        EXPECT_EQ(w.mNotat->toPlainText(), "Forældrene deltog begge.");
        choose(w, "Advarsel", QDate(2026, 11, 3), "Kun moren deltog.");
        tests::clickButton(d, "btnOK");
    });
    frame.actRediger->trigger();
    EXPECT_EQ(storedRows(2001),
              (QStringList{"2026-11-03|2|Kun moren deltog.",
                           "2026-10-02|3|Faldt i skolegården.\nForældre ringet op."}));
    EXPECT_EQ(shownRows(frame).first(), "03.11.2026|Advarsel|Kun moren deltog.");
    EXPECT_EQ(frame.dsHaendelser.fieldByName("ID").asInteger(), 1); // the edited row keeps focus
}

TEST_F(EventsFrameTest, CancellingTheDialogWritesNothing)
{
    TfrHaendelser frame;
    frame.LoadPerson(2001);
    const QStringList before = storedRows(2001);
    for (QAction *action : {frame.actOpret, frame.actRediger}) {
        modals.expect("frmHaendelseRediger", [](QDialog &d) {
            choose(editor(d), "Advarsel", QDate(2026, 1, 1), "Fortrudt");
            tests::clickButton(d, "btnAnnuller");
        });
        action->trigger();
        EXPECT_EQ(storedRows(2001), before) << action->objectName().toStdString();
    }
}

// Another user removes the chosen type while the dialog is open: the database refuses the row.
TEST_F(EventsFrameTest, ARefusedWriteIsRolledBackAndShownAndTheGridKeepsItsRows)
{
    const struct
    {
        const char *action;
        QString message;
    } cases[] = {
        {"actOpret", "Fejl ved oprettelse af Hændelsen: "},
        {"actRediger", "Fejl ved redigering af Hændelsen: "},
    };
    for (const auto &c : cases) {
        school.exec("INSERT INTO HAENDELSE_TYPER (ID, HAENDELSE_TYPE_TEKST) VALUES (9, 'Mobning')");
        TfrHaendelser frame;
        frame.LoadPerson(2001);
        const QStringList stored = storedRows(2001);
        const QStringList shown = shownRows(frame);
        modals.expect("frmHaendelseRediger", [this](QDialog &d) {
            choose(editor(d), "Mobning", QDate(2026, 11, 11), "Skal ikke gemmes");
            school.exec("DELETE FROM HAENDELSE_TYPER WHERE ID = 9");
            tests::clickButton(d, "btnOK");
        });
        frame.findChild<QAction *>(c.action)->trigger();
        ASSERT_FALSE(dialogs.shown().empty()) << c.action;
        const auto &error = dialogs.shown().back();
        EXPECT_EQ(error.kind, shell::MessageKind::Error) << c.action;
        EXPECT_TRUE(error.text.startsWith(c.message)) << error.text.toStdString();
        EXPECT_GT(error.text.size(), c.message.size()) << c.action;
        EXPECT_EQ(storedRows(2001), stored) << c.action;
        EXPECT_EQ(shownRows(frame), shown) << c.action;
        EXPECT_EQ(frame.dsHaendelser.state(), db::DataSet::State::Browse) << c.action;
        EXPECT_FALSE(dm.pFIBTransactionWrite.active()) << c.action;
        EXPECT_TRUE(frame.actRediger->isEnabled()) << c.action;
        dialogs.verifyAndClear();
    }
}

TEST_F(EventsFrameTest, RemovingAsksAndDeletingTheLastEventDisablesEditAndRemove)
{
    const struct
    {
        shell::Answer answer;
        int storedAfter;
        bool editableAfter;
    } cases[] = {{shell::Answer::No, 1, true}, {shell::Answer::Yes, 0, false}};
    TfrHaendelser frame;
    frame.LoadPerson(2007);
    for (const auto &c : cases) {
        dialogs.expectQuestion("Vil du slette Hændelsen?", c.answer);
        frame.btnFjern->click();
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_TRUE(dialogs.shown().back().caption.isEmpty());
        EXPECT_EQ(storedRows(2007).size(), c.storedAfter);
        EXPECT_EQ(int(frame.dsHaendelser.recordCount()), c.storedAfter);
        EXPECT_EQ(frame.actRediger->isEnabled(), c.editableAfter);
        EXPECT_EQ(frame.pmiFjern->isEnabled(), c.editableAfter);
        EXPECT_EQ(frame.btnRediger->isEnabled(), c.editableAfter);
        EXPECT_FALSE(dm.pFIBTransactionWrite.active());
        dialogs.verifyAndClear();
    }
    EXPECT_EQ(storedRows(2001).size(), 2); // another pupil's events stay
}
