/*
 * Checks the shared helpers around TDMCommon: copying grid ids to the clipboard, timed status bar
 * messages, cutting long id lists for SQL, and CPR numbers. The copying tests select rows in a
 * small grid, copy them, and read the result back from the clipboard. That clipboard belongs to
 * the whole application, so the fixture empties it before each test. The tests of id lists and CPR
 * numbers call static functions and need no fixture.
 */
#include "core/dm/dm_common.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStatusBar>
#include <stdexcept>

namespace {

// Pupils in a grid: ID (hidden) and NAVN, multi-select.
struct SelectedPupils
{
    // Declared before the view, so it is destroyed after the view that points to it.
    QStandardItemModel model;
    grid::GridView view;

    explicit SelectedPupils(const QStringList &names)
    {
        model.setHorizontalHeaderLabels({"ID", "NAVN"});
        // Raised before use, so the first name gets id 101, and four names get 101 to 104.
        int id = 100;
        for (const QString &name : names) {
            auto *idItem = new QStandardItem;
            idItem->setData(++id, Qt::EditRole);
            model.appendRow({idItem, new QStandardItem(name)});
        }
        view.setSourceModel(&model);
        view.setColumns({{"ID", "", "", false}, {"NAVN", "Navn"}});
        view.setKeyField("ID");
        view.setMultiSelect(true);
    }
};

class DMCommonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // common is declared after statusBar and so is destroyed first.
        common.StatusBar = &statusBar;
        QGuiApplication::clipboard()->clear();
    }

    // The bytes stored under the program's own format; empty when the clipboard holds no data or
    // only other formats.
    QByteArray rawClipboard() const
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data ? data->data(TDMCommon::ClipboardMimeType) : QByteArray();
    }

    QStatusBar statusBar;
    TDMCommon common;
};

} // namespace

TEST_F(DMCommonTest, CopiedPupilsReachTheClipboardInSelectionOrderWithATimedMessage)
{
    SelectedPupils grid({"Åse", "Bo", "Cy", "Dan"});
    // Deliberately not in row order: the copy must keep the order of selection, not that of the
    // view.
    grid.view.selectIds({"103", "101", "104"});
    CopyGridIdsToClipboard(&grid.view, citElev, "ID", common);

    // The text ends in its NUL, as the literal does.
    static const char expected[] = "<ZOPDATA TYPE=\"ELEV\">\r\n"
                                   "<ITEM>\r\n<ID>103</ID>\r\n</ITEM>\r\n"
                                   "<ITEM>\r\n<ID>101</ID>\r\n</ITEM>\r\n"
                                   "<ITEM>\r\n<ID>104</ID>\r\n</ITEM>\r\n"
                                   "</ZOPDATA>\r\n";
    EXPECT_EQ(rawClipboard(), QByteArray(expected, sizeof(expected)));
    // Asked through DMCommon() and the static functions rather than through common, so the answers
    // must come from the clipboard itself.
    EXPECT_EQ(DMCommon().GetClipboardItemType(), citElev);
    EXPECT_EQ(TDMCommon::GetClipboardItemTypeName(), "elever");
    EXPECT_EQ(TDMCommon::GetClipboardItemCount(), 3);
    QString ids;
    ASSERT_TRUE(TDMCommon::GetClipboardIdsText(ids));
    EXPECT_EQ(ids, "103,101,104");
    EXPECT_EQ(TDMCommon::GetClipboardIdList(), QStringList({"103", "101", "104"}));

    EXPECT_EQ(statusBar.currentMessage(), "3 elever kopieret til udklipsholder");
    EXPECT_TRUE(common.tiStatusbar.isActive());
    EXPECT_EQ(common.tiStatusbar.interval(), 5000);
    // Called directly instead of waiting five seconds; it clears the text and stops the timer.
    common.tiStatusbarTimer();
    EXPECT_EQ(statusBar.currentMessage(), "");
    EXPECT_FALSE(common.tiStatusbar.isActive());

    QString names;
    // The names follow the selection too: 103, 101, 104 are Cy, Åse and Dan.
    GetGridFieldValues(grid.view, "NAVN", true, names, "; ");
    EXPECT_EQ(names, "Cy; Åse; Dan");

    grid.view.selectIds({"102"});
    CopyGridIdsToClipboard(&grid.view, citElev, "ID", common);
    EXPECT_EQ(statusBar.currentMessage(), "1 elev kopieret til udklipsholder");
    EXPECT_EQ(TDMCommon::GetClipboardItemCount(), 1);
}

TEST_F(DMCommonTest, ClipboardTypesAndForeignContent)
{
    const struct
    {
        // The unknown type has an empty name, but its ids are still counted.
        int type;
        const char *plural;
    } types[] = {{citLaerer, "lærere"},  {citHold, "hold"},      {citProve, "prøver"},
                 {citKlasse, "klasser"}, {citGruppe, "grupper"}, {citUkendt, ""}};
    for (const auto &t : types) {
        TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(t.type, {"7", "8"}));
        EXPECT_EQ(TDMCommon::GetClipboardItemType(), t.type);
        EXPECT_EQ(TDMCommon::GetClipboardItemTypeName(), QString::fromUtf8(t.plural));
        EXPECT_EQ(TDMCommon::GetClipboardItemCount(), 2);
    }

    // Plain text is not our format: empty answers, and the caller's text is left alone.
    QGuiApplication::clipboard()->setText("<ZOPDATA TYPE=\"ELEV\"><ITEM><ID>1</ID></ITEM>");
    EXPECT_EQ(TDMCommon::GetClipboardItemType(), citUkendt);
    EXPECT_EQ(TDMCommon::GetClipboardItemCount(), 0);
    QString ids = "unchanged";
    EXPECT_FALSE(TDMCommon::GetClipboardIdsText(ids));
    EXPECT_EQ(ids, "unchanged");
    // No value at all, which a caller can tell from an empty list.
    EXPECT_FALSE(TDMCommon::GetClipboardIdList().has_value());

    // Another program may put anything in the format; ids that are not numbers never get through.
    TDMCommon::WriteDataClipboard(TDMCommon::ClipboardText(citElev, {"1", "2) OR (1=1"}));
    // ClipboardText writes ids unchecked; the check is made on reading. The text passed in by the
    // caller must be unchanged when the exception leaves the function.
    try {
        TDMCommon::GetClipboardIdsText(ids);
        ADD_FAILURE() << "the id was taken";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Listen indeholder et ugyldigt id: \"2) OR (1=1\". Et id skal være et heltal.");
    }
    EXPECT_EQ(ids, "unchanged");
}

TEST_F(DMCommonTest, CopyingRefusesAGridWithoutDataOrField)
{
    SelectedPupils grid({"Åse"});
    grid.view.selectIds({"101"});
    // Returns the message of the exception, or an empty string when the copy went through without
    // one.
    const auto copyError = [&](const grid::GridView *view, const QString &field) {
        try {
            CopyGridIdsToClipboard(view, citElev, field, common);
        } catch (const std::runtime_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(copyError(nullptr, "ID"), "[CopyErr] -Invalid sender!");
    EXPECT_EQ(copyError(&grid.view, "PERSON_ID"), "[CopyErr] -Dataset ID field not found!");
    EXPECT_TRUE(rawClipboard().isEmpty());

    // The selection is looked at before the field, so the field name that failed above now causes
    // no error.
    grid.view.clearSelectedRows();
    EXPECT_EQ(copyError(&grid.view, "PERSON_ID"), ""); // nothing selected: nothing happens
    EXPECT_TRUE(statusBar.currentMessage().isEmpty());
}

TEST_F(DMCommonTest, StatusBarMessageTimeouts)
{
    // A positive time sets the interval, -1 makes the message stay, and 0 uses the last interval
    // again.
    common.ShowStatusBarMessage("Gemt", 2000);
    EXPECT_EQ(common.tiStatusbar.interval(), 2000);
    EXPECT_TRUE(common.tiStatusbar.isActive());

    // The timer from the message before must be stopped as well, or it would wipe this text after
    // two seconds.
    common.ShowStatusBarMessage("Bliver stående", -1);
    EXPECT_FALSE(common.tiStatusbar.isActive());
    EXPECT_EQ(statusBar.currentMessage(), "Bliver stående");

    common.ShowStatusBarMessage("Igen", 0); // the last interval
    EXPECT_TRUE(common.tiStatusbar.isActive());
    EXPECT_EQ(common.tiStatusbar.interval(), 2000);

    // A window that closed takes its status bar with it; messages then go nowhere.
    auto *gone = new QStatusBar;
    // StatusBar becomes null by itself when the widget is deleted, and both showing a message and
    // the timer's handler must cope with that.
    common.StatusBar = gone;
    delete gone;
    common.ShowStatusBarMessage("Ingen modtager", 1000);
    common.tiStatusbarTimer();
    EXPECT_TRUE(common.StatusBar.isNull());
}

TEST(DMCommonIds, SplitIdsIntoGroupsOf1450)
{
    QStringList ids;
    for (int i = 1; i <= 3000; ++i)
        ids << QString::number(i);
    // -1 asks for the standard group size: 3000 ids give groups of 1450, 1450 and 100.
    const QStringList groups = TDMCommon::SplitIdsIntoGroups(ids.join(','), -1);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0], ids.mid(0, 1450).join(','));
    EXPECT_EQ(groups[1], ids.mid(1450, 1450).join(','));
    EXPECT_EQ(groups[2], ids.mid(2900).join(','));

    // A list that fits in one group comes back as it was written, spaces included.
    EXPECT_EQ(TDMCommon::SplitIdsIntoGroups("3, 1,2", -1), QStringList{"3, 1,2"});
    EXPECT_EQ(TDMCommon::SplitIdsIntoGroups("1,2,3,4,5", 2), QStringList({"1,2", "3,4", "5"}));
    EXPECT_THROW(TDMCommon::SplitIdsIntoGroups("1,2;DROP TABLE TPERSON", -1),
                 std::invalid_argument);
}

TEST(DMCommonIds, SplitIdListModes)
{
    QStringList list;
    QString clause = "P1.ID";
    // In mode 2 the last argument goes in as a field name and comes out as the finished condition,
    // so it has to be set again before each such call.
    TDMCommon::SplitIdList("4,5,6", 2, list, clause);
    EXPECT_EQ(list, QStringList{"4,5,6"});
    EXPECT_EQ(clause, " P1.ID IN (4,5,6) ");

    // Long lists are cut at the first comma after 7,500 characters, one condition per piece.
    QStringList many;
    // 1600 ids make 11,199 characters. The first comma past 7,500 comes after 1072 ids, so the
    // pieces are 7,503 and 3,695 characters long.
    for (int i = 0; i < 1600; ++i)
        many << QString::number(100000 + i); // 7 characters with the comma
    clause = "E.ID";
    TDMCommon::SplitIdList(many.join(','), 2, list, clause);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.join(','), many.join(','));
    EXPECT_GT(list[0].size(), 7500);
    EXPECT_LT(list[0].size(), 7500 + 99);
    EXPECT_EQ(clause, QString(" E.ID IN (%1)  OR  E.ID IN (%2) ").arg(list[0], list[1]));

    QString none;
    // The list still holds the two long pieces from the call above; mode 0 breaks them up into the
    // 1600 single ids.
    TDMCommon::SplitIdList("", 0, list, none); // an empty text takes the list's ids
    EXPECT_EQ(list, many);

    // Quotes around an id are taken off.
    list = QStringList{"\"12\"", "13"};
    TDMCommon::SplitIdList("", 0, list, none);
    EXPECT_EQ(list, QStringList({"12", "13"}));

    TDMCommon::SplitIdList("1,2", 3, list, none);
    EXPECT_TRUE(list.isEmpty());

    clause = "P1.ID";
    list = QStringList{"9"};
    // A refused text must leave both the list and the clause as they were.
    EXPECT_THROW(TDMCommon::SplitIdList("1) OR (1=1", 2, list, clause), std::invalid_argument);
    EXPECT_EQ(clause, "P1.ID");
    EXPECT_EQ(list, QStringList{"9"});
}

TEST(DMCommonCpr, SexAndFormat)
{
    // An odd last digit means male: 5 and 7 do, 4 does not. A dash after the birth date is
    // accepted.
    const struct
    {
        const char *cpr;
        bool male;
    } cases[] = {{"0102031235", true}, {"010203-1234", false}, {"3112999997", true}};
    for (const auto &c : cases)
        EXPECT_EQ(TDMCommon::CprIsMale(c.cpr), c.male) << c.cpr;
    // Nine digits, eleven digits, a letter at the end and an empty text all give the same error.
    for (const char *bad : {"010203123", "01020312345", "010203123x", ""}) {
        try {
            TDMCommon::CprIsMale(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Fejl i CPRnr");
        }
    }
    EXPECT_EQ(TDMCommon::FormatCprNr("0102031234"), "010203-1234");
    // A text that is not a full number comes back unchanged.
    EXPECT_EQ(TDMCommon::FormatCprNr("010203"), "010203");
    // A number stored with its dash keeps it, rather than getting a second one.
    EXPECT_EQ(TDMCommon::FormatCprNr("010203-1234"), "010203-1234");
}
