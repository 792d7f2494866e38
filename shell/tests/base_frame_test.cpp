/*
 * Checks the tab frames: which edit actions are enabled, how a data set is refreshed under a grid,
 * what a frame without its own operations does, the log records it builds and the flag for pending
 * edits. Two small frames stand in for real tabs, one overriding only the create action and one
 * holding typed text. The fixture's query takes a class prefix in TRIN, so a test picks its rows
 * by setting that parameter and then opening or refreshing the data set.
 */
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "shell/forms/base_frame.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/test_database.h"

#include "demo_window.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>

// A tab that only knows how to create.
class TfrDemoFamilie : public TfrBaseFrame
{
public:
    using TfrBaseFrame::TfrBaseFrame;
    // Counts its calls, so a test can see that both the menu item and the action end here.
    void actOpretExecute() override { ++created; }
    int created = 0;
};

// A tab whose typed text waits for "&Gem".
class TfrDemoNotat : public TfrBaseFrame
{
public:
    using TfrBaseFrame::TfrBaseFrame;
    void Type(const QString &Text)
    {
        typed = Text;
        // Called on each change of text; the base frame decides whether this is news worth a
        // signal.
        SetPendingEdits(!typed.isEmpty());
    }
    QString typed;
};

namespace {

const QString flatP19Path = QStringLiteral("/api/Log/Paragraf19Log");

class BaseFrameTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TfrmDemo::CreateTable(school);
        // STARTING WITH makes TRIN a prefix: "4" finds 4C, and an empty text finds every class
        // that is not null. The constant SKOLEKODE column gives each row a school code the table
        // itself does not hold.
        pupils.setSelectSQL("SELECT ID, CPRNR, '280' AS SKOLEKODE FROM TDEMOELEV "
                            "WHERE KLASSE STARTING WITH :TRIN ORDER BY ID");
    }

    tests::TestDatabase school;
    TDM dm;
    // Declared last, so it is destroyed before the database and transaction in dm that it points
    // to.
    db::DataSet pupils{&dm.pFIBDatabase, &dm.pFIBTransactionRead};
};

} // namespace

TEST_F(BaseFrameTest, EditActionsFollowWhetherTheTabHasRows)
{
    TfrDemoFamilie frame;
    // Switched off beforehand to show that EnableEditActions leaves the create action as it was.
    frame.actOpret->setEnabled(false);
    const struct
    {
        QString trin;
        bool hasRows;
    } cases[] = {{"9", false}, {"4", true}, {"7", false}};
    // The same frame goes from no rows to rows and back, so the actions must be switched both on
    // and off.
    for (const auto &c : cases) {
        pupils.setParam("TRIN", c.trin);
        frame.RefreshDataSet(pupils);
        frame.EnableEditActions(pupils);
        EXPECT_EQ(frame.actRediger->isEnabled(), c.hasRows) << c.trin.toStdString();
        EXPECT_EQ(frame.actFjern->isEnabled(), c.hasRows) << c.trin.toStdString();
        EXPECT_EQ(frame.pmiRediger->isEnabled(), c.hasRows) << c.trin.toStdString();
        EXPECT_FALSE(frame.actOpret->isEnabled());
    }
}

TEST_F(BaseFrameTest, RefreshOpensOrReopensWithAllRowsWithoutRedrawingTheGrid)
{
    TfrDemoFamilie frame;
    db::DataSetModel model(&pupils);
    auto *grid = new grid::GridView(&frame);
    grid->setSourceModel(&model);
    bool frozenWhileOpening = false;
    // The slot runs in the middle of the refresh, the one moment when the frozen grid can be seen.
    QObject::connect(&pupils, &db::DataSet::opened,
                     [&] { frozenWhileOpening = !grid->updatesEnabled(); });

    pupils.setParam("TRIN", "4");
    frame.RefreshDataSet(pupils); // closed: opened
    EXPECT_EQ(pupils.recordCount(), 2);
    school.exec("INSERT INTO TDEMOELEV (ID, NAVN, CPRNR, KLASSE) VALUES (9, 'Ny', '0101150000', "
                "'4C')");
    // Reopening runs the query again, which brings in the row just inserted: two pupils become
    // three.
    frame.RefreshDataSet(pupils); // open: closed and opened
    EXPECT_EQ(pupils.recordCount(), 3);
    EXPECT_TRUE(frozenWhileOpening);
    EXPECT_TRUE(grid->updatesEnabled());

    pupils.setSelectSQL("SELECT NOSUCHCOLUMN FROM TDEMOELEV");
    // The query fails while the grid is frozen. Its updates must come back on all the same, or the
    // grid would stay unpainted after an error.
    EXPECT_ANY_THROW(frame.RefreshDataSet(pupils));
    EXPECT_TRUE(grid->updatesEnabled());
}

TEST_F(BaseFrameTest, OperationsAFrameDoesNotHaveFailAndMenuItemsRunTheActions)
{
    TfrBaseFrame bare;
    EXPECT_THROW(bare.actOpretExecute(), EAbstractError);
    EXPECT_THROW(bare.actRedigerExecute(), EAbstractError);
    EXPECT_THROW(bare.actFjernExecute(), EAbstractError);
    EXPECT_THROW(bare.LoadPerson(7), EAbstractError);

    TfrDemoFamilie frame;
    EXPECT_EQ(frame.pmiOpret->text(), "&Opret");
    EXPECT_EQ(frame.pmFrame->actions().size(), 3);
    frame.pmiOpret->trigger();
    frame.actOpret->trigger();
    EXPECT_EQ(frame.created, 2);
    // This frame overrides the create action alone, so loading a person still fails.
    EXPECT_THROW(frame.LoadPerson(7), EAbstractError);
    frame.SetPersonId(7);
    EXPECT_EQ(frame.PersonId, 7);
}

TEST_F(BaseFrameTest, TabViewedRecordNamesTheTabTheWindowAndThePersonsFromTheCurrentRow)
{
    QWidget window;
    window.setObjectName("FPupils");
    auto *frame = new TfrDemoFamilie(&window);
    // The names are set before the record is made: the message expected below calls frFamilie
    // inside FPupils "Familie i Elev vindue".
    frame->setObjectName("frFamilie");

    pupils.setParam("TRIN", "");
    pupils.open();
    // Rows count from 0, so this is the second one. The persons are collected from there to the
    // end, four of the five.
    pupils.setRecNo(1);
    auto extra = std::make_unique<TpzJSONobject>();
    extra->AddInteger("PersonId", 12);
    // Ownership of the extra object passes to the call, and its PersonId ends up as a field of the
    // record itself.
    frame->LogTabViewed(pupils, "CPRNR", std::move(extra), "SKOLEKODE");

    pupils.setParam("TRIN", "9");
    pupils.reopen();
    frame->LogTabViewed(pupils, "CPRNR", nullptr, "SKOLEKODE");

    const QList<QByteArray> lines = received(flatP19Path);
    ASSERT_EQ(lines.size(), 2);
    // Each record is posted on a thread of its own, so they may arrive in either order.
    QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    QJsonObject empty = QJsonDocument::fromJson(lines[1]).object();
    if (first["persons"].toArray().isEmpty())
        std::swap(first, empty);
    EXPECT_EQ(first["short_message"].toString(),
              "anne (brugerid: 4711) - Aktuel skole 280 - har set faneblad Familie i Elev vindue");
    EXPECT_EQ(first["persons"].toArray().size(), 4); // rows 2 to 5
    EXPECT_EQ(first["persons"].toArray().first().toString(), "0511140131");
    // Four rows carry the code 280, but it is listed once.
    EXPECT_EQ(first["institution_codes2"].toArray(), QJsonArray{"280"});
    EXPECT_EQ(first["PersonId"].toInt(), 12);
    EXPECT_EQ(first["ZopClientFormClassName"].toString(), "TfrDemoFamilie");

    EXPECT_TRUE(empty["persons"].toArray().isEmpty());
    EXPECT_TRUE(empty["institution_codes2"].toArray().isEmpty());
}

TEST_F(BaseFrameTest, RecordBuildersCarryTheFrame)
{
    TfrDemoFamilie frame;
    frame.setObjectName("frFamilie");
    frame.setWindowTitle("Familie");
    const auto application = frame.CreateApplicationLog("280", "Åbnet");
    ASSERT_TRUE(application);
    EXPECT_EQ(application->FullMessage, "Åbnet");
    EXPECT_EQ(application->FieldValue("WindowName"), "frFamilie");
    EXPECT_EQ(application->FieldValue("WindowCaption"), "Familie");
    const auto p19 = frame.CreateParagraf19Log("280", "Vist");
    ASSERT_TRUE(p19);
    EXPECT_EQ(p19->InstitutionCodes, QStringList{"280"});
    // A frame is told the school code by its caller, and an empty one is refused.
    EXPECT_THROW(frame.CreateParagraf19Log("", "Vist"), std::invalid_argument);
}

TEST(PendingEdits, TheFlagIsAnnouncedOnlyWhenItChangesAndNothingPendingSavesAtOnce)
{
    TfrDemoNotat frame;
    QSignalSpy changes(&frame, &TZopBaseFrame::PendingEditsChanged);
    EXPECT_FALSE(frame.HasPendingEdits());
    // The flag goes true, true, false, false, which makes two changes and so two signals.
    for (const char *text : {"a", "ab", "", ""})
        frame.Type(QString::fromUtf8(text));
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes[0][0].toBool());
    EXPECT_FALSE(changes[1][0].toBool());
    // A frame without edits of its own has nothing to refuse.
    EXPECT_TRUE(frame.SavePendingEdits());
    EXPECT_FALSE(frame.SavesWhenLeft());
}
