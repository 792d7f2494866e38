/*
 * Tests the grid view as a whole: widths, sorting, selection, search, footer, stored layouts,
 * column chooser, editing, dragging and filtering. One fixture lays the grid over a plain item
 * model of six pupils, and another over a data set on a test database, where focus, layout and
 * edits must also agree with the data set as it opens, reopens and moves. Much of the checking
 * turns on two row numbers: the view row, which sorting and filtering change, and the source row,
 * which they do not. Helpers translate between them, so a test must know which one it holds.
 */
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/decimal.h"
#include "core/dm/dm_common.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

using grid::Column;
using grid::GridView;
using grid::Summary;

namespace {

// The value is units divided by ten to the power of scale: amount(123455) is 1234.55 and amount(5,
// 1) is 0.5.
QVariant amount(qint64 units, int scale = 2)
{
    return QVariant::fromValue(db::Decimal(units, scale));
}

// Pupils as a plain item model: ID, NAVN, CPRNR, BELOB, FOEDT.
struct PupilModel
{
    QStandardItemModel model;

    PupilModel()
    {
        // The rows are picked for their edge cases: names that differ in case, end in numbers or
        // start with Danish letters, an empty amount in row 4, an empty date in row 5, and one
        // amount with a single decimal.
        model.setHorizontalHeaderLabels({"ID", "NAVN", "CPRNR", "BELOB", "FOEDT"});
        add(1, "Elev 10", "0102054008", amount(10), QDate(2005, 2, 1));
        add(2, "Elev 2", "1503851004", amount(20), QDate(1985, 3, 15));
        add(3, "Åse", "3112902006", amount(123455), QDate(1990, 12, 31));
        add(4, "elev 1", "1010100018", QVariant(), QDate(1910, 10, 10));
        add(5, "Øjvind", "1503851005", amount(5, 1), QVariant());
        add(6, "Ærø", "0202055001", amount(-100), QDate(2005, 2, 2));
    }

    void add(int id, const QString &name, const QString &cpr, const QVariant &belob,
             const QVariant &born)
    {
        QList<QStandardItem *> row;
        for (const QVariant &v : {QVariant(id), QVariant(name), QVariant(cpr), belob, born}) {
            auto *item = new QStandardItem;
            // The edit role keeps dates, whole numbers and decimals as typed values, which
            // sorting, formats and sums rely on.
            item->setData(v, Qt::EditRole);
            row << item;
        }
        model.appendRow(row);
    }
};

QList<Column> pupilColumns()
{
    // The fourth value is the visibility: ID is hidden but still serves as the key for selecting
    // rows. BELOB is summed, FOEDT is counted, and the others have no footer.
    return {
        {"ID", "", "", false},
        {"NAVN", "Navn"},
        {"CPRNR", "CPRnr"},
        {"BELOB", "Beløb", "#,##0.00", true, 0, Summary::Sum},
        {"FOEDT", "Født", "ddMMyyyy", true, 0, Summary::Count},
    };
}

class GridViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A saved layout is stored under this name, so a grid that is to restore it must bear the
        // same one.
        grid.setObjectName("cxgEleverdbtv");
        grid.setSourceModel(&pupils.model);
        grid.setColumns(pupilColumns());
        grid.setKeyField("ID");
        grid.resize(600, 300);
    }

    QStringList column(const QString &field) const
    {
        QStringList texts;
        // value() takes a source row, so the view's order comes from the list walked here.
        for (const int row : grid.sourceRowsInViewOrder())
            texts << grid.value(row, field).toString();
        return texts;
    }

    QRect rowRect(int viewRow) const
    {
        // Takes a view row; NAVN serves as the place to click because it is a visible column.
        return grid.visualRect(grid.gridModel()->index(viewRow, grid.columnOfField("NAVN")));
    }

    // The model is declared first and so destroyed last, after the grid that reads it.
    PupilModel pupils;
    GridView grid;
};

} // namespace

TEST_F(GridViewTest, AutomaticWidthFillsTheGridAndTheUserStillWidensAColumn)
{
    grid.setAutoColumnWidth(true);
    grid.show();
    QHeaderView *header = grid.horizontalHeader();
    const auto visibleWidth = [&] {
        int sum = 0;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                sum += header->sectionSize(c);
        return sum;
    };
    EXPECT_EQ(visibleWidth(), grid.viewport()->width());
    const int navn = grid.columnOfField("NAVN");
    EXPECT_EQ(header->sectionResizeMode(navn), QHeaderView::Interactive)
        << "the user can drag the column's edge";
    const int wider = header->sectionSize(navn) + 60;
    header->resizeSection(navn, wider);
    EXPECT_EQ(header->sectionSize(navn), wider);

    // The extra width is shared out on top of what the user chose, so NAVN ends up wider than the
    // 60 extra pixels had made it.
    grid.resize(900, 300);
    EXPECT_EQ(visibleWidth(), grid.viewport()->width()) << "a wider window, wider columns";
    EXPECT_GT(header->sectionSize(navn), wider);
}

TEST_F(GridViewTest, SortsCprNumbersByBirthDateAndTextsNaturally)
{
    // Watches the model through the sorts below and aborts the run at the first breach of the item
    // model's rules.
    QAbstractItemModelTester tester(grid.gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setCprField("CPRNR");
    grid.sortByField("CPRNR");
    // The numbers with a birth date follow it: 1910, 1985, 1990, then 1 and 2 February 2005.
    // 1503851005 fails the modulus 11 check (its weighted sum is 122, where 1503851004 gives 121)
    // and comes before them all.
    EXPECT_EQ(column("CPRNR"), QStringList({"1503851005", "1010100018", "1503851004", "3112902006",
                                            "0102054008", "0202055001"}));
    grid.sortByField("NAVN");
    // Case is ignored, digits compare as numbers so that 2 comes before 10, and Æ, Ø and Å follow
    // in Danish order.
    EXPECT_EQ(column("NAVN"), QStringList({"elev 1", "Elev 2", "Elev 10", "Ærø", "Øjvind", "Åse"}));
    grid.sortByField("NAVN", Qt::DescendingOrder);
    EXPECT_EQ(column("NAVN"), QStringList({"Åse", "Øjvind", "Ærø", "Elev 10", "Elev 2", "elev 1"}));

    // A click on the header sorts through the same hook.
    grid.show();
    QHeaderView *header = grid.horizontalHeader();
    const int section = grid.columnOfField("CPRNR");
    // Clicks just inside the section's left edge, halfway down the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    EXPECT_EQ(grid.sortedColumns().size(), 1);
    EXPECT_EQ(grid.sortedColumns().value(0).fieldName, "CPRNR");
    // The click starts in ascending order although the sort before it was descending, and it
    // replaces that sort instead of adding to it.
    EXPECT_EQ(column("CPRNR").first(), "1503851005");

    // An empty field name removes the sorting and brings back the source order.
    grid.sortByField("");
    EXPECT_EQ(column("ID"), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(grid.sortedColumns().isEmpty());
}

TEST_F(GridViewTest, ColumnsShowCaptionsFormatsAndHideUnboundFields)
{
    const grid::GridModel *m = grid.gridModel();
    EXPECT_TRUE(grid.isColumnHidden(grid.columnOfField("ID")));
    EXPECT_EQ(m->headerData(grid.columnOfField("BELOB"), Qt::Horizontal).toString(), "Beløb");
    EXPECT_EQ(m->headerData(grid.columnOfField("NAVN"), Qt::Horizontal).toString(), "Navn");
    // The Danish signs are used: a point between thousands and a comma before the decimals.
    EXPECT_EQ(grid.displayText(2, grid.columnOfField("BELOB")), "1.234,55");
    // Stored with one decimal, 0.5 is still shown with the two the format asks for.
    EXPECT_EQ(grid.displayText(4, grid.columnOfField("BELOB")), "0,50");
    EXPECT_EQ(grid.displayText(5, grid.columnOfField("BELOB")), "-1,00");
    EXPECT_EQ(grid.displayText(0, grid.columnOfField("FOEDT")), "01022005");
    EXPECT_EQ(grid.displayText(4, grid.columnOfField("FOEDT")), "");

    // A field no column binds is not shown; the designed order is the order shown.
    grid.setColumns({{"CPRNR", "CPRnr"}, {"NAVN", "Navn"}});
    QStringList shown;
    for (const int c : grid.visibleColumnsInOrder())
        shown << grid.gridModel()->fieldOf(c);
    EXPECT_EQ(shown, QStringList({"CPRNR", "NAVN"}));
}

TEST_F(GridViewTest, SelectedIdsComeInTheOrderTheRowsWereSelected)
{
    grid.setMultiSelect(true);
    grid.show();
    // The grid is unsorted, so view row n holds id n + 1: the clicks take the ids 4, 1 and 3.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rowRect(3).center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowRect(0).center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowRect(2).center());
    EXPECT_EQ(grid.selectedIds(), QStringList({"4", "1", "3"}));

    // A second Ctrl+click takes id 1 out of the list; selecting it again puts it last, not back in
    // its old place.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowRect(0).center());
    EXPECT_EQ(grid.selectedIds(), QStringList({"4", "3"}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowRect(0).center());
    EXPECT_EQ(grid.selectedIds(), QStringList({"4", "3", "1"}));

    // Sorting moves the rows, not the order of selection.
    grid.sortByField("NAVN", Qt::DescendingOrder);
    EXPECT_EQ(grid.selectedIds(), QStringList({"4", "3", "1"}));

    // A plain click starts over.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rowRect(0).center());
    EXPECT_EQ(grid.selectedIds(), QStringList({"3"})); // "Åse" is first in descending order

    // The order of the list given is kept, although row 2 stands above row 6 in the source.
    grid.selectIds({"6", "2"});
    EXPECT_EQ(grid.selectedIds(), QStringList({"6", "2"}));
    grid.clearSelectedRows();
    EXPECT_TRUE(grid.selectedIds().isEmpty());
    grid.selectAllRows();
    EXPECT_EQ(grid.selectedIds().size(), 6);
}

TEST_F(GridViewTest, IncrementalSearchFindsTheFirstRowStartingWithTheTypedText)
{
    grid.sortByField("NAVN");
    // The grid is shown before keys are sent to it, as a window would have it.
    grid.show();
    QApplication::setKeyboardInputInterval(3600 * 1000); // typed keys always join one search
    grid.setCurrentIndex(grid.gridModel()->index(0, grid.columnOfField("NAVN")));
    // The two letters must count as one search: "øj" finds Øjvind without regard to case.
    QTest::keyClicks(&grid, "øj");
    EXPECT_EQ(grid.value(grid.currentSourceRow(), "NAVN").toString(), "Øjvind");

    EXPECT_TRUE(grid.searchText("ELEV 10"));
    EXPECT_EQ(grid.value(grid.currentSourceRow(), "NAVN").toString(), "Elev 10");
    // A text that matches no row gives false.
    EXPECT_FALSE(grid.searchText("Xyz"));

    grid.setIncrementalSearch(false);
    grid.setCurrentIndex(grid.gridModel()->index(0, grid.columnOfField("NAVN")));
    // With the search switched off the key moves nothing: the focus stays on "elev 1", the first
    // row, though "Åse" would have matched.
    QTest::keyClicks(&grid, "å");
    EXPECT_EQ(grid.value(grid.currentSourceRow(), "NAVN").toString(), "elev 1");
    // The interval belongs to the whole application, so it is put back for the tests that follow.
    // The checks above do not leave the test early, so this line is reached.
    QApplication::setKeyboardInputInterval(400);
}

TEST_F(GridViewTest, FooterSumsAmountsExactlyAndCountsValues)
{
    grid.setFooterVisible(true);
    // 0,10 + 0,20 + 1.234,55 + 0,5 - 1,00 with mixed scales, and one empty value.
    EXPECT_EQ(grid.summaryValue("BELOB").value<db::Decimal>(), db::Decimal(123435, 2));
    EXPECT_EQ(grid.summaryText("BELOB"), "1.234,35");
    // Five of the six rows have a date; the empty one is not counted.
    EXPECT_EQ(grid.summaryValue("FOEDT").toLongLong(), 5);
    EXPECT_EQ(grid.summaryText("FOEDT"), "5");
    EXPECT_TRUE(grid.summaryText("NAVN").isEmpty());

    // The footer must follow a row added to the source: 1.234,35 plus 0,60, and one date more.
    pupils.add(7, "Ny", "", amount(60), QDate(2010, 1, 1));
    EXPECT_EQ(grid.summaryText("BELOB"), "1.234,95");
    EXPECT_EQ(grid.summaryText("FOEDT"), "6");

    // Only the rows shown count.
    grid.gridModel()->setFilterKeyColumn(grid.columnOfField("NAVN"));
    // The filter minds the case and leaves "Elev 10" and "Elev 2", that is 0,10 + 0,20.
    grid.gridModel()->setFilterFixedString("Elev");
    EXPECT_EQ(grid.summaryText("BELOB"), "0,30");
}

TEST_F(GridViewTest, LayoutRoundTripThroughTheStore)
{
    grid.show();
    QHeaderView *header = grid.horizontalHeader();
    // moveSection counts visual places, so the logical column is translated first.
    header->moveSection(header->visualIndex(grid.columnOfField("FOEDT")), 0);
    grid.setColumnWidth(grid.columnOfField("NAVN"), 211);
    // The width is set before the column is hidden, because a hidden section reports a width of 0
    // and the layout has to remember 99.
    grid.setColumnWidth(grid.columnOfField("CPRNR"), 99);
    grid.setColumnHidden(grid.columnOfField("CPRNR"), true);
    grid.sortByField("BELOB", Qt::DescendingOrder);
    // Widths are fixed from here on, so the layout saves the ones set above.
    grid.setAutoColumnWidth(false);

    grid::MemoryLayoutStore store;
    grid.saveLayout(store, "TFPupils");
    // The key is the form's name followed by the grid's object name, which is given twice.
    ASSERT_TRUE(store.loadGridLayout("TFPupils", "cxgEleverdbtv", "cxgEleverdbtv").has_value());

    // A second grid over its own model shows that the layout came from the store and not from
    // shared state.
    PupilModel other;
    GridView restored;
    restored.setObjectName("cxgEleverdbtv");
    restored.setSourceModel(&other.model);
    restored.setColumns(pupilColumns());
    ASSERT_TRUE(restored.restoreLayout(store, "TFPupils"));
    EXPECT_EQ(restored.layoutState(), grid.layoutState());

    const grid::GridLayoutState state = restored.layoutState();
    // The hidden columns are saved too, so all five are there.
    ASSERT_EQ(state.columns.size(), 5);
    EXPECT_EQ(state.columns[0].field, "FOEDT");
    const auto cpr = std::find_if(state.columns.begin(), state.columns.end(),
                                  [](const auto &c) { return c.field == "CPRNR"; });
    EXPECT_FALSE(cpr->visible);
    EXPECT_EQ(cpr->width, 99); // a hidden column keeps its width for when it is shown again
    EXPECT_EQ(restored.columnWidth(restored.columnOfField("NAVN")), 211);
    EXPECT_EQ(state.sortField, "BELOB");
    EXPECT_TRUE(state.descending);
    // Åse has the largest amount, 1234.55, and so comes first when sorted descending; the restored
    // sort is applied to the rows and not just noted.
    EXPECT_EQ(restored.value(restored.sourceRowsInViewOrder().first(), "NAVN"), "Åse");

    // Another form, or another grid of the same form, has no layout yet.
    EXPECT_FALSE(restored.restoreLayout(store, "TFKlasser"));
    EXPECT_EQ(grid::GridLayoutState::fromBytes(state.toBytes()), state);
}

TEST_F(GridViewTest, TheColumnChooserTicksTheOfferedColumnsAndItsTicksShowAndHideThem)
{
    QList<Column> columns = pupilColumns();
    columns[0].offered = false; // the id stays hidden
    columns[2].visible = false; // the CPR number waits in the chooser
    columns[3].offered = false; // the amount is always shown
    grid.setColumns(columns);
    EXPECT_TRUE(grid.chooserFields().isEmpty()); // off unless the window asks for it
    grid.setColumnChooser(true);
    // The chooser lists the offered columns whether shown or not, which leaves out ID and BELOB.
    EXPECT_EQ(grid.chooserFields(), (QStringList{"NAVN", "CPRNR", "FOEDT"}));

    grid.show();
    QMenu menu;
    // Fills a menu without opening it, so the test can trigger its actions directly.
    grid.addColumnChooser(menu);
    QStringList ticks;
    for (const QAction *a : menu.actions())
        ticks << a->text() + (a->isChecked() ? "+" : "-");
    EXPECT_EQ(ticks, (QStringList{"Navn+", "CPRnr-", "Født+"}));

    // An action is named chooser_ plus its field, and triggering it turns the tick over.
    menu.findChild<QAction *>("chooser_CPRNR")->trigger();
    EXPECT_FALSE(grid.isColumnHidden(grid.columnOfField("CPRNR")));
    // The column has been hidden from the start, so it must be given a width when first shown.
    EXPECT_GT(grid.columnWidth(grid.columnOfField("CPRNR")), 0);
    menu.findChild<QAction *>("chooser_FOEDT")->trigger();
    EXPECT_TRUE(grid.isColumnHidden(grid.columnOfField("FOEDT")));

    // The choice is part of the saved layout.
    const grid::GridLayoutState state = grid.layoutState();
    for (const auto &c : state.columns)
        if (c.field == "CPRNR" || c.field == "FOEDT")
            EXPECT_EQ(c.visible, c.field == "CPRNR") << c.field.toStdString();
}

TEST_F(GridViewTest, ALayoutThatNoLongerMatchesTheColumnsIsIgnoredWhole)
{
    GridView old;
    old.setObjectName("cxgEleverdbtv");
    old.setSourceModel(&pupils.model);
    QList<Column> fewer = pupilColumns();
    // Without FOEDT the saved layout has four columns against the grid's five.
    fewer.removeLast();
    old.setColumns(fewer);
    // Moving BELOB to the front and sorting make the old layout differ plainly, so a partial
    // restore would show in the comparison below.
    old.horizontalHeader()->moveSection(old.horizontalHeader()->visualIndex(3), 0);
    old.sortByField("NAVN");
    grid::MemoryLayoutStore store;
    old.saveLayout(store, "TFPupils");

    const grid::GridLayoutState before = grid.layoutState();
    EXPECT_FALSE(grid.restoreLayout(store, "TFPupils"));
    EXPECT_EQ(grid.layoutState(), before);

    // In turn: no bytes, cut-off JSON, a version other than 1, and a version 1 layout that names a
    // single column without its other details.
    const QByteArray broken[] = {"", "{", "{\"version\":2,\"columns\":[]}",
                                 "{\"version\":1,\"columns\":[{\"field\":\"NAVN\"}]}"};
    for (const QByteArray &bytes : broken) {
        // The stored flag is true while the grid's automatic width is off, so taking the flag
        // along with unusable bytes would show up below.
        store.saveGridLayout("TFPupils", "cxgEleverdbtv", "cxgEleverdbtv", {bytes, true});
        EXPECT_FALSE(grid.restoreLayout(store, "TFPupils")) << bytes.toStdString();
        EXPECT_EQ(grid.layoutState(), before);
        EXPECT_FALSE(grid.autoColumnWidth());
    }

    // A sort field that is not among the columns spoils the whole layout.
    grid::GridLayoutState wrongSort = before;
    wrongSort.sortField = "POSTNR";
    EXPECT_FALSE(grid.applyLayoutState(wrongSort));
}

namespace {

class GridOverDataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base.exec("CREATE TABLE TGRIDTEST (ID INTEGER NOT NULL PRIMARY KEY, NAVN VARCHAR(30), "
                  "BELOB NUMERIC(18,2))");
        base.exec("INSERT INTO TGRIDTEST VALUES (1, 'Hold 10', 100.10)");
        base.exec("INSERT INTO TGRIDTEST VALUES (2, 'Hold 9', 0.20)");
        base.exec("INSERT INTO TGRIDTEST VALUES (3, 'Hold 1', 1000.05)");
        // With ORDER BY ID, source row n holds id n + 1.
        ds.setSelectSQL("SELECT ID, NAVN, BELOB FROM TGRIDTEST ORDER BY ID");
        grid.setObjectName("cxgHold");
        // The grid is set up while the data set is still closed, so its columns must bind to their
        // fields once it opens.
        grid.setSourceModel(&model);
        grid.setColumns({{"ID", "", "", false},
                         {"NAVN", "Hold"},
                         {"BELOB", "Beløb", "", true, 0, Summary::Sum}});
        grid.setKeyField("ID");
    }

    // Members are destroyed in reverse order: the grid goes first, then the model, the data set
    // and its transactions, and the database last. A new member must keep that order.
    tests::TestDatabase base;
    db::Transaction read{base.database(), db::Transaction::readParams};
    db::Transaction write{base.database(), db::Transaction::writeParams}; // outlives the data set
    db::DataSet ds{&base.database(), &read};
    db::DataSetModel model{&ds};
    GridView grid;
};

} // namespace

TEST_F(GridOverDataSetTest, ALayoutWaitsForTheDataSetAndSurvivesAReopen)
{
    QAbstractItemModelTester tester(grid.gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid::GridLayoutState state;
    // The state lists the fields in their order on screen, here the reverse of the query's.
    state.columns = {{"BELOB", 120, true}, {"NAVN", 150, true}, {"ID", 40, false}};
    state.sortField = "NAVN";
    // With no columns to apply it to yet, the layout is accepted and held until the data set
    // opens.
    ASSERT_TRUE(grid.applyLayoutState(state)); // the data set is still closed
    ds.open();
    EXPECT_EQ(grid.layoutState(), state);
    // Sorted naturally the names run Hold 1, Hold 9, Hold 10.
    EXPECT_EQ(grid.value(grid.sourceRowsInViewOrder().first(), "NAVN"), "Hold 1");

    // Changed by hand after opening, so the reopen must keep the present width and not return to
    // the 150 first applied.
    grid.setColumnWidth(grid.columnOfField("NAVN"), 180);
    state.columns[1].width = 180;
    ds.reopen();
    EXPECT_EQ(grid.layoutState(), state);
    // 100.10 + 0.20 + 1000.05 = 1100.35.
    EXPECT_EQ(grid.summaryValue("BELOB").value<db::Decimal>(), db::Decimal(110035, 2));
    // BELOB has no format here, so the thousands are not separated.
    EXPECT_EQ(grid.summaryText("BELOB"), "1100,35");
}

TEST_F(GridOverDataSetTest, TheFocusedRowFollowsTheDataSetBothWays)
{
    ds.open();
    grid.sortByField("NAVN");
    // Moves the data set alone; the grid must follow. recNo() counts from 0, as source rows do, so
    // the two can be compared.
    ASSERT_TRUE(ds.locate("ID", 2));
    EXPECT_EQ(grid.currentSourceRow(), ds.recNo());
    EXPECT_EQ(grid.value(grid.currentSourceRow(), "NAVN"), "Hold 9");

    // View row 0 after sorting is "Hold 1", which is source row 2, so this fails if the view row
    // is passed to the data set untranslated.
    grid.setCurrentIndex(grid.gridModel()->index(0, grid.columnOfField("NAVN")));
    EXPECT_EQ(ds.fieldByName("NAVN").asString(), "Hold 1");
    // Searches by the key field set in the fixture, and moves the data set as well.
    EXPECT_TRUE(grid.locateId(1));
    EXPECT_EQ(ds.fieldByName("NAVN").asString(), "Hold 10");
}

TEST_F(GridOverDataSetTest, AMoveRefusedByItsHandlerPutsTheGridBackOnTheDataSetsRow)
{
    ds.open();
    grid.resize(600, 300);
    grid.show();
    // A window that cannot save the shown row puts the data set back on it.
    QObject::connect(&grid, &GridView::currentSourceRowChanged, &grid, [this](int row) {
        if (row == 2)
            ds.setRecNo(0);
    });
    const auto click = [this](int sourceRow) {
        // The place in the list is the view row, which index() needs; the caller gives the source
        // row.
        const QModelIndex cell = grid.gridModel()->index(
            grid.sourceRowsInViewOrder().indexOf(sourceRow), grid.columnOfField("NAVN"));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        // Work the grid leaves for the event loop after a move is done before the checks.
        QCoreApplication::processEvents();
    };

    // Row 1 is not refused, which shows that the handler leaves ordinary moves alone.
    click(1);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(grid.selectedSourceRows(), QList<int>({1}));

    click(2);
    // Data set, focus and selection must all be back on row 0; a selection left on row 2 would
    // mark a row that is not the current one.
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(grid.currentSourceRow(), 0);
    EXPECT_EQ(grid.selectedSourceRows(), QList<int>({0}));

    grid.setCurrentSourceRow(2); // the keyboard's way
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(grid.currentSourceRow(), 0);
    EXPECT_EQ(grid.selectedSourceRows(), QList<int>({0}));
}

TEST_F(GridOverDataSetTest, CheckBoxAndLookupColumnsPostTheirValueAtOnce)
{
    // The two columns are added before the data set opens, so its query can name them. Only row 1
    // gets values, leaving nulls in the others.
    base.exec("ALTER TABLE TGRIDTEST ADD AKTIV SMALLINT");
    base.exec("ALTER TABLE TGRIDTEST ADD TYPE_ID INTEGER");
    base.exec("UPDATE TGRIDTEST SET AKTIV = 1, TYPE_ID = 2 WHERE ID = 1");
    // Changes are written in a transaction of their own, apart from the one the rows are read in.
    ds.setUpdateTransaction(&write);
    ds.setSelectSQL("SELECT ID, NAVN, AKTIV, TYPE_ID FROM TGRIDTEST ORDER BY ID");
    // :OLD_ID stands for the row's id as it was read, so the update finds its row by the original
    // key.
    ds.setUpdateSQL("UPDATE TGRIDTEST SET AKTIV = :AKTIV, TYPE_ID = :TYPE_ID WHERE ID = :OLD_ID");
    Column aktiv("AKTIV", "Aktiv");
    aktiv.checkBox = true;
    Column type("TYPE_ID", "Type");
    // The pairs are stored value and shown text: TYPE_ID keeps 2 in the table while the cell reads
    // "Special".
    type.lookup = [] { return QList<std::pair<QVariant, QString>>{{1, "Normal"}, {2, "Special"}}; };
    grid.setColumns({{"ID", "", "", false}, {"NAVN", "Hold"}, aktiv, type});
    ds.open();
    grid::GridModel *m = grid.gridModel();
    const int aktivColumn = grid.columnOfField("AKTIV");
    const int typeColumn = grid.columnOfField("TYPE_ID");
    EXPECT_EQ(m->index(0, aktivColumn).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The null in AKTIV shows as unticked, and the null in TYPE_ID below as an empty text.
    EXPECT_EQ(m->index(1, aktivColumn).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m->index(0, typeColumn).data().toString(), "Special");
    EXPECT_EQ(m->index(1, typeColumn).data().toString(), "");

    EXPECT_TRUE(m->setData(m->index(1, aktivColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(m->setData(m->index(1, typeColumn), 1, Qt::EditRole));
    // Nothing is posted by hand between the edits and this commit, so the values found in the
    // table prove that setData posted them.
    write.commit();
    EXPECT_EQ(base.scalar("SELECT AKTIV FROM TGRIDTEST WHERE ID = 2").toInt(), 1);
    EXPECT_EQ(base.scalar("SELECT TYPE_ID FROM TGRIDTEST WHERE ID = 2").toInt(), 1);
    EXPECT_EQ(m->index(1, typeColumn).data().toString(), "Normal");
    EXPECT_TRUE(m->flags(m->index(1, aktivColumn)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m->flags(m->index(1, typeColumn)) & Qt::ItemIsEditable);

    grid.setGroupByBoxVisible(true);
    EXPECT_TRUE(grid.groupByBoxVisible());
    grid.setGroupByBoxVisible(false);
    EXPECT_FALSE(grid.groupByBoxVisible());
}

TEST_F(GridOverDataSetTest, AColumnOfItsOwnEditorKeepsItOverAReopenAndWritesThroughIt)
{
    ds.setUpdateTransaction(&write);
    ds.setUpdateSQL("UPDATE TGRIDTEST SET NAVN = :NAVN WHERE ID = :OLD_ID");
    // An editor that writes the text in upper case, so that its use shows in the row.
    struct UpperCase : QStyledItemDelegate
    {
        using QStyledItemDelegate::QStyledItemDelegate;
        void setModelData(QWidget *editor, QAbstractItemModel *model,
                          const QModelIndex &index) const override
        {
            model->setData(index, static_cast<QLineEdit *>(editor)->text().toUpper());
        }
    };
    Column navn("NAVN", "Hold");
    // The delegate is created with the parent the grid passes in, which then owns it.
    navn.editor = [](QObject *parent) { return new UpperCase(parent); };
    grid.setColumns({{"ID", "", "", false}, navn});
    ds.open();
    // Reopening builds the model's columns anew, and the delegate must still be set on the column
    // afterwards.
    ds.reopen();
    const int column = grid.columnOfField("NAVN");
    // Qt keeps delegates by column index, so the field is looked up again after the reopen.
    auto *delegate = dynamic_cast<UpperCase *>(grid.itemDelegateForColumn(column));
    ASSERT_NE(delegate, nullptr) << "the column's editor after the reopen";
    const QModelIndex cell = grid.gridModel()->index(1, column);
    // A plain line edit takes the place of the opened editor; the cast in setModelData holds only
    // for a QLineEdit.
    QLineEdit editor;
    editor.setText("hold 9b");
    delegate->setModelData(&editor, grid.gridModel(), cell);
    write.commit();
    // Only the column's own delegate writes capitals, so HOLD 9B shows that the text went through
    // it.
    EXPECT_EQ(base.scalar("SELECT NAVN FROM TGRIDTEST WHERE ID = 2").toString(), "HOLD 9B");
    EXPECT_TRUE(grid.editTriggers() & QAbstractItemView::DoubleClicked);
}

TEST_F(GridViewTest, DraggedRowsCarryTheirIdsAndADropNamesTheRowUnderThePointer)
{
    grid.setMultiSelect(true);
    EXPECT_FALSE(grid.beginIdDrag()); // dragging is off until an item type is given
    // Gives the item type the ids are marked with and the field they are read from.
    grid.setIdDrag(citElev, "ID");
    grid.clearSelectedRows();
    EXPECT_FALSE(grid.beginIdDrag()); // nothing selected
    grid.selectIds({"4", "1"});
    EXPECT_TRUE(grid.gridModel()->flags(grid.gridModel()->index(0, 1)) & Qt::ItemIsDragEnabled);
    ASSERT_TRUE(grid.beginIdDrag());
    EXPECT_EQ(TDMCommon::GetClipboardItemType(), int(citElev));
    // The ids go to the clipboard as they were selected, 4 before 1.
    EXPECT_EQ(TDMCommon::GetClipboardIdList(), QStringList({"4", "1"}));

    PupilModel others;
    GridView target;
    // The target has its own model with the same pupils, so the drop moves between two grids.
    target.setSourceModel(&others.model);
    target.setColumns(pupilColumns());
    target.setAcceptIdDrops(true);
    target.resize(600, 300);
    target.show();
    QSignalSpy dropped(&target, &GridView::idsDropped);
    const auto at = [&target](int viewRow) {
        return target.visualRect(target.gridModel()->index(viewRow, target.columnOfField("NAVN")))
            .center();
    };
    QMimeData ours;
    // Built from what beginIdDrag left on the clipboard, so the events below need no real drag,
    // which would wait for the mouse.
    ours.setData(TDMCommon::ClipboardMimeType, TDMCommon::ReadDataClipboard().toLatin1());
    QMimeData foreign;
    // The same ids as plain text, without the program's own data type, must be turned down.
    foreign.setText("4,1");
    const struct
    {
        const char *name;
        QMimeData *data;
        bool accepted;
    } cases[] = {{"another program's text", &foreign, false}, {"the program's ids", &ours, true}};
    // The refused data goes first: the spy counts across both rounds and must still be at 0 when
    // the ids arrive.
    for (const auto &c : cases) {
        // Each round starts from row 0, so a focus that moved is seen as a change.
        target.setCurrentSourceRow(0);
        QDragEnterEvent enter(at(2), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
        QDragMoveEvent move(at(2), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target.viewport(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted) << c.name;
        // Hovering over row 2 already moves the focus there, so the user sees where the drop would
        // land; refused data leaves it at 0.
        EXPECT_EQ(target.currentSourceRow(), c.accepted ? 2 : 0) << c.name;
        // Dropped on row 4, not on the row last hovered over, so the row reported must come from
        // the drop itself.
        QDropEvent drop(QPointF(at(4)), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target.viewport(), &drop);
        EXPECT_EQ(dropped.count(), c.accepted ? 1 : 0) << c.name;
    }
    ASSERT_EQ(dropped.count(), 1);
    // The signal's first argument is the row under the pointer.
    EXPECT_EQ(dropped.first().first().toInt(), 4);
    EXPECT_EQ(target.currentSourceRow(), 4);
}

namespace {

// Pupils by class: a column filter set from code, switched off, changed and removed.
struct ClassModel
{
    QStandardItemModel model;
    ClassModel()
    {
        model.setHorizontalHeaderLabels({"ID", "KLASSE"});
        // Two pupils share 7.B and do not stand together, so the filter has to skip a row between
        // them.
        const std::pair<int, const char *> rows[] = {
            {1, "7.B"}, {2, "3.A"}, {3, "7.B"}, {4, "0.A"}};
        for (const auto &[id, klasse] : rows) {
            auto *a = new QStandardItem;
            a->setData(id, Qt::EditRole);
            auto *b = new QStandardItem;
            b->setData(QString::fromUtf8(klasse), Qt::EditRole);
            model.appendRow({a, b});
        }
    }
};

} // namespace

TEST(GridColumnFilter, SetFromCodeTheUserSwitchesOffChangesAndRemoves)
{
    ClassModel classes;
    GridView grid;
    grid.setSourceModel(&classes.model);
    grid.setColumns({{"ID", "", "", false}, {"KLASSE", "Klasse"}});
    grid.setKeyField("ID");
    grid.resize(400, 300);
    // Puts the focus on a row that the filter is about to hide.
    grid.setCurrentSourceRow(1); // 3.A, which the filter hides

    grid.setColumnFilter("KLASSE", "7.B");
    // Source rows 0 and 2 hold 7.B; the rows keep their numbers while others are hidden.
    EXPECT_EQ(grid.sourceRowsInViewOrder(), QList<int>({0, 2}));
    EXPECT_EQ(grid.columnFilterText(), "Klasse = '7.B'");
    EXPECT_FALSE(grid.filterBar()->isHidden());
    // The focus left the hidden row for the first one shown.
    EXPECT_EQ(grid.currentSourceRow(), 0);

    auto *active = grid.filterBar()->findChild<QAbstractButton *>("cbFilterAktiv");
    ASSERT_TRUE(active);
    EXPECT_TRUE(active->isChecked());
    active->click();
    EXPECT_EQ(grid.sourceRowsInViewOrder().size(), 4);
    // Switching off keeps the filter with active set to false, so the next click brings it back
    // without asking for the value again.
    ASSERT_TRUE(grid.columnFilter());
    EXPECT_FALSE(grid.columnFilter()->active);
    active->click();
    EXPECT_EQ(grid.sourceRowsInViewOrder().size(), 2);

    {
        tests::ScriptedDialogs dialogs;
        // The answer is queued before the click, because the button asks for the new value while
        // the click is being handled.
        dialogs.expectText("Klasse", QString("0.A"));
        grid.filterBar()->findChild<QAbstractButton *>("btnRetFilter")->click();
        dialogs.verifyAndClear();
    }
    EXPECT_EQ(grid.sourceRowsInViewOrder(), QList<int>({3}));
    EXPECT_EQ(grid.columnFilterText(), "Klasse = '0.A'");

    grid.filterBar()->findChild<QAbstractButton *>("btnFjernFilter")->click();
    // Unlike switching off, removing discards the filter itself, and the bar goes with it.
    EXPECT_FALSE(grid.columnFilter());
    EXPECT_TRUE(grid.filterBar()->isHidden());
    EXPECT_EQ(grid.sourceRowsInViewOrder().size(), 4);
}
