/*
 * Drives the stored sort order of a printout from three sides: the object that holds it, the frame
 * that shows it and the database rows behind it. The fixture seeds two printouts with criteria,
 * and the tests write a user's rows by plain SQL, build a TUdskriftSortering over them, move
 * criteria and read the rows back after SaveUserOrder. The frame test works on an object it shares
 * with the frame, so a click has to show up both in the list and in the object. A last test, apart
 * from the rest, checks the date formats used in print.
 */
#include "printing/controller/udskrift_sortering.h"
#include "printing/controller/udskrift_sortering_frame.h"
#include "printing/tests/print_fixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class SorteringTest : public printtest::PrintFixture
{
protected:
    // Criteria 1 to 3 of printout 900 have ids equal to their standard positions, which keeps the
    // expected rows below easy to read. Criterion 4 belongs to printout 901 and is there to show
    // that saving 900 leaves it alone.
    void SetUp() override
    {
        PrintFixture::SetUp();
        addPrintout(900, "Klasseliste", "LISTE");
        addPrintout(901, "Andet", "LISTE");
        addCriterion(1, 900, "Navn", "P.EFTERNAVN", 1);
        addCriterion(2, 900, "Klasse", "K.KLASSEBETEGNELSE", 2);
        addCriterion(3, 900, "Fødselsdato", "P.FOEDSELSDATO", 3);
        addCriterion(4, 901, "Navn", "P.FORNAVN", 1);
    }

    // Writes the row directly, not through the class under test, so a test can start from any
    // stored order. User positions count from 0, while the standard positions in SetUp count from
    // 1.
    void userRow(int standardId, int order, int user = BrugerId)
    {
        shared.exec(QStringLiteral("INSERT INTO UDSKRIFTBRUGERSORTERING (SORTERINGSSTANDARD_ID, "
                                   "SORTORDER, BRUGER_ID) VALUES (%1, %2, %3)")
                        .arg(standardId)
                        .arg(order)
                        .arg(user));
    }

    static QStringList names(const TUdskriftSortering &s)
    {
        QStringList out;
        for (int i = 0; i < s.Count(); ++i)
            out.push_back(s.Item(i).KriterieNavn);
        return out;
    }

    // The user's rows of printout 900 as "standard id:position", in id order.
    QStringList storedRows(int user = BrugerId)
    {
        db::Transaction tr(shared.database(), db::Transaction::readParams);
        // The query filters on the user alone, so rows of other printouts come back too. The
        // saving test counts on this when it expects "4:0" as the last row.
        db::Query q(shared.database(), tr,
                    "SELECT SORTERINGSSTANDARD_ID, SORTORDER FROM UDSKRIFTBRUGERSORTERING "
                    "WHERE BRUGER_ID = :B ORDER BY SORTERINGSSTANDARD_ID");
        q.setParam("B", user);
        q.execQuery();
        QStringList out;
        for (; !q.eof(); q.next())
            out.push_back(
                QStringLiteral("%1:%2").arg(q.field(0).asInteger()).arg(q.field(1).asInteger()));
        return out;
    }
};

TEST_F(SorteringTest, UserRowsComeFirstInTheUserOrderAndTheRestFollowInStandardOrder)
{
    {
        // The inner block ends this object before sharedHeld() is read, so the 2 expected there
        // stands for partly and none.
        TUdskriftSortering standard(900);
        EXPECT_EQ(names(standard), (QStringList{"Navn", "Klasse", "Fødselsdato"}));
        EXPECT_EQ(standard.GetOrderBy(),
                  " ORDER BY P.EFTERNAVN, K.KLASSEBETEGNELSE, P.FOEDSELSDATO");
    }
    // Only criterion 3 gets a position for this user, so it leads, and 1 and 2 follow by their
    // standard positions: 3, 1, 2.
    userRow(3, 0);
    userRow(1, 1, 8); // another user's order counts for nothing here
    TUdskriftSortering partly(900);
    EXPECT_EQ(names(partly), (QStringList{"Fødselsdato", "Navn", "Klasse"}));
    EXPECT_EQ(partly.GetColumnList(), "P.FOEDSELSDATO, P.EFTERNAVN, K.KLASSEBETEGNELSE");

    // A printout id without criteria gives an object with a count of 0, not an error.
    TUdskriftSortering none(902);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.GetOrderBy(), "");
    // Each object holds the shared database while it lives.
    EXPECT_EQ(sharedHeld(), 2);
}

TEST_F(SorteringTest, SavingWritesOnlyWhenTheOrderLeftTheUsersOwn)
{
    userRow(4, 0); // the user's row of another printout is never touched
    const struct
    {
        const char *what;
        // Pairs of from and to, both counted from 0 in the list as it stands after the moves
        // before. Taking {2, 0} on Navn, Klasse, Fødselsdato gives ids 3, 1, 2, stored as "3:0",
        // "1:1", "2:2".
        QList<QPair<int, int>> moves;
        QStringList before; // the user's rows of printout 900 at the start
        // An empty list means that no row is kept, as when the final order equals the standard
        // one. In the last case the rows give 2, 1, 3; moving index 1 to 0 gives 1, 2, 3, and both
        // rows must go.
        QStringList after;
    } cases[] = {
        {"unchanged standard order", {}, {}, {}},
        {"moved and moved back", {{0, 2}, {2, 0}}, {}, {}},
        {"a new order", {{2, 0}}, {}, {"1:1", "2:2", "3:0"}},
        {"unchanged own order", {}, {"1:2", "2:0", "3:1"}, {"1:2", "2:0", "3:1"}},
        {"own order changed", {{0, 1}}, {"1:2", "2:0", "3:1"}, {"1:2", "2:1", "3:0"}},
        {"back to the standard order", {{1, 0}}, {"1:1", "2:0"}, {}},
    };
    for (const auto &c : cases) {
        // Clears what the case before left behind, but spares the row of criterion 4, which is
        // inserted just once ahead of the loop.
        shared.exec("DELETE FROM UDSKRIFTBRUGERSORTERING WHERE SORTERINGSSTANDARD_ID <> 4");
        for (const QString &row : c.before)
            userRow(row.section(':', 0, 0).toInt(), row.section(':', 1).toInt());
        {
            // Built after the rows are in place, so that it starts from the order this case
            // describes.
            TUdskriftSortering s(900);
            for (const auto &[from, to] : c.moves)
                s.Move(from, to);
            s.SaveUserOrder();
        }
        // The untouched row of criterion 4 comes last because storedRows() sorts by id.
        QStringList expected = c.after;
        expected.push_back("4:0");
        EXPECT_EQ(storedRows(), expected) << c.what;
    }
    // No saving, whether it wrote or not, may leave the shared write transaction open.
    EXPECT_FALSE(dm.trZOPSharedWrite.active());
}

TEST_F(SorteringTest, TheFrameMovesTheFocusedCriterionInTheListAndTheObject)
{
    TUdskriftSortering s(900);
    TfrUdskriftSortering frame;
    // The frame works on s itself through this pointer, so s is declared first and outlives it.
    frame.SetSortering(&s);
    auto *list = frame.findChild<QListWidget *>("lstKolonner");
    auto *up = frame.findChild<QPushButton *>("btnFlytOp");
    auto *down = frame.findChild<QPushButton *>("btnFlytNed");
    ASSERT_TRUE(list && up && down);
    EXPECT_EQ(list->count(), 3);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());

    list->setCurrentRow(0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    // The slot is called directly because a mouse click on the disabled button would never reach
    // it.
    frame.btnFlytOpClick(); // at the top: nothing happens
    EXPECT_EQ(names(s), (QStringList{"Navn", "Klasse", "Fødselsdato"}));

    // The current row must follow the moved criterion from 0 to 1, so that another click would
    // move the same one on.
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(names(s), (QStringList{"Klasse", "Navn", "Fødselsdato"}));
    EXPECT_EQ(list->item(1)->text(), "Navn");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());

    list->setCurrentRow(2);
    EXPECT_FALSE(down->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(names(s), (QStringList{"Klasse", "Fødselsdato", "Navn"}));
    EXPECT_EQ(list->currentItem()->text(), "Fødselsdato");
}

TEST(FormatDateForPrint, FormatLettersAndNoDate)
{
    const QDate date(2024, 3, 5);
    // Here mm is the month, not minutes, mmmm is the Danish month name, and a single d drops the
    // leading zero. 30 December 1899 counts as no date, as do the invalid date and the tested one
    // before it, while 31 December 1899 is printed.
    const struct
    {
        QString format;
        QDate date;
        QString expected;
    } cases[] = {
        {"yyyymmdd", date, "20240305"},
        {"dd-mm-yyyy", date, "05-03-2024"},
        {"d. mmmm yyyy", date, "5. marts 2024"},
        {"dd/mm/yy", date, "05/03/24"},
        {"yyyymmdd", QDate(1899, 12, 30), ""},
        {"yyyymmdd", QDate(1800, 1, 1), ""},
        {"yyyymmdd", QDate(1899, 12, 31), "18991231"},
        {"yyyymmdd", QDate(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateForPrint(c.format, c.date), c.expected) << c.format.toStdString();
}

} // namespace
