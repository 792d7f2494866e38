/*
 * Drives the school milk window against a demo school database and checks its counts, status line,
 * buttons and deletions. A test fills the class grid with VisKlasser, selects classes and calls
 * tiMaelkTimer, which brings the order grid and the buttons in line with the selection; calling it
 * directly spares the test from waiting for a timer. Deletions go through scripted dialogs, whose
 * answers must be queued before the click. The result is then read both from the window and from
 * the database.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/maelk_form.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

namespace {

// The demo school's classes 0.A, 3.A and 7.B with milk orders, and a pupil without a class in
// the current school year who has one too.
class MaelkTest : public ::testing::Test
{
protected:
    MaelkTest()
    {
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1;
        b.SkoleaarId = 102;
        b.Skoleaar = 2026;
        b.Arbejdsdato = tests::workDate;
        // The texts are SQL literals with their own quotes, so that NULL can be given as well as
        // ''. Both are ways of having no order.
        const std::pair<int, const char *> orders[] = {
            {2004, "'Sødmælk'"}, {2002, "'Kakaomælk'"}, {2006, "''"}, {2009, "NULL"}};
        for (auto [id, milk] : orders)
            set(id, milk);
        // Picks the lowest person id without a class membership in school year 102 that is open or
        // ends on 1 December 2026 or later. This pupil's order must survive when the orders of the
        // whole school are deleted.
        outside = school
                      .scalar("SELECT FIRST 1 P.ID FROM TPERSON P WHERE NOT EXISTS (SELECT 1 FROM "
                              "TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID WHERE "
                              "ETH.ELEVID = P.ID AND H.SKOLEARID = 102 AND (ETH.TIL_DATO IS NULL "
                              "OR ETH.TIL_DATO >= '2026-12-01')) ORDER BY P.ID")
                      .toInt();
        set(outside, "'Sødmælk'");
    }
    void set(int id, const char *milk)
    {
        // MATCHING makes this work whether or not the pupil has a row already. The text goes into
        // the statement as it is, so a caller supplies the quotes.
        school.exec(QStringLiteral("UPDATE OR INSERT INTO TELEVOPLYSNINGER (ELEVID, MAELKEINFO) "
                                   "VALUES (%1, %2) MATCHING (ELEVID)")
                        .arg(id)
                        .arg(QString::fromUtf8(milk)));
    }
    QString milk(int id)
    {
        // NULL and the empty text both read back as "", so the tests need not care which of them a
        // deletion leaves.
        return school
            .scalar(
                QStringLiteral("SELECT MAELKEINFO FROM TELEVOPLYSNINGER WHERE ELEVID = %1").arg(id))
            .toString();
    }
    static QStringList rows(const QTableWidget *g)
    {
        // Gives "order=count" per row, such as "Sødmælk=1", sorted so that the grid's own order
        // does not matter.
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, 0)->text() + u'=' + g->item(r, 1)->text();
        out.sort();
        return out;
    }
    static void select(QTableWidget *g, const QStringList &texts)
    {
        // The rows below are added to the selection one at a time, so the old selection has to go
        // first. An empty list thus leaves nothing selected.
        g->clearSelection();
        for (int r = 0; r < g->rowCount(); ++r)
            if (texts.contains(g->item(r, 0)->text()))
                g->selectionModel()->select(g->model()->index(r, 0), QItemSelectionModel::Select |
                                                                         QItemSelectionModel::Rows);
    }

    // Declared before dm, so that it is destroyed after the data module attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    int outside = 0;
};

TEST_F(MaelkTest, TheSelectedClassesCountTheirPupilsPerMilkOrder)
{
    TfrmMaelk w(nullptr);
    EXPECT_EQ(w.windowTitle(), "Skolemælk");
    w.VisKlasser();
    QStringList klasser;
    for (int r = 0; r < w.grdKlasser->rowCount(); ++r)
        klasser << w.grdKlasser->item(r, 0)->text();
    for (const char *k : {"0.A", "3.A", "7.B"})
        EXPECT_TRUE(klasser.contains(k)) << k;
    EXPECT_FALSE(klasser.contains("6.B")); // last year's
    const int n = w.grdKlasser->rowCount();
    // The window starts with every class selected, which the failure test further down uses when
    // it selects none itself.
    EXPECT_EQ(w.ValgteKlasseIds().size(), n);
    EXPECT_FALSE(w.btnSletAlt->isEnabled());
    w.tiMaelkTimer();
    EXPECT_EQ(w.sbStatus->currentMessage(), QStringLiteral("%1 klasser er valgt").arg(n));
    EXPECT_TRUE(w.btnSletValgte->isEnabled());

    // The status line counts classes from two upwards and is blank for one or none. Choosing 0.A
    // and 3.A joins their orders, one of each kind, and the print button follows whether there are
    // any orders.
    const struct
    {
        QStringList classes, orders;
        QString status;
    } cases[] = {
        {{"0.A"}, {"Sødmælk=1"}, ""},
        {{"3.A"}, {"Kakaomælk=1"}, ""}, // the empty text and no text are no order
        {{"0.A", "3.A"}, {"Kakaomælk=1", "Sødmælk=1"}, "2 klasser er valgt"},
        {{"7.B"}, {"Kakaomælk=1", "Minimælk=1", "Sødmælk=1"}, ""},
        {{}, {}, ""},
    };
    for (const auto &c : cases) {
        select(w.grdKlasser, c.classes);
        w.tiMaelkTimer();
        EXPECT_EQ(rows(w.grdMaelk), c.orders) << c.classes.join(",").toStdString();
        EXPECT_EQ(w.sbStatus->currentMessage(), c.status);
        EXPECT_EQ(w.btnUdskriv->isEnabled(), !c.orders.isEmpty());
    }
}

TEST_F(MaelkTest, DeletingTheChosenOrdersOfTheChosenClassesOnly)
{
    TfrmMaelk w(nullptr);
    w.VisKlasser();
    select(w.grdKlasser, {"0.A", "3.A"});
    w.tiMaelkTimer();

    // With classes chosen but no order, the user gets this message and no question.
    dialogs.expectMessage("Der er ikke valgt noget at slette!", shell::MessageKind::Information);
    w.btnSletValgte->click();

    select(w.grdMaelk, {"Kakaomælk"});
    const QString question = "Du er ved at slette mælkeinformation for de valgte klasser. \r\n"
                             "Denne handling kan ikke fortrydes - Ønsker du at fortsætte?";
    dialogs.expectQuestion(question, shell::Answer::No);
    dialogs.expectMessage("Der er ikke slettet noget!", shell::MessageKind::Information);
    w.btnSletValgte->click();
    EXPECT_EQ(milk(2002), "Kakaomælk");

    dialogs.expectQuestion(question, shell::Answer::Yes);
    w.btnSletValgte->click();
    EXPECT_EQ(milk(2002), "");
    EXPECT_EQ(milk(2005), "Kakaomælk"); // 7.B was not chosen
    EXPECT_EQ(milk(2004), "Sødmælk");   // nor was this order
    // The order grid is up to date straight after the deletion, without another call to
    // tiMaelkTimer.
    EXPECT_EQ(rows(w.grdMaelk), QStringList{"Sødmælk=1"});
    dialogs.verifyAndClear();
}

TEST_F(MaelkTest, AFailedDeletionSaysSoAndKeepsTheSelection)
{
    // The trigger makes each update of the table fail. It is created after the constructor has
    // stored the orders, which would otherwise fail too.
    school.exec("CREATE EXCEPTION E_MAELK_TEST 'Låst'");
    school.exec("CREATE TRIGGER T_MAELK_TEST FOR TELEVOPLYSNINGER BEFORE UPDATE AS BEGIN "
                "EXCEPTION E_MAELK_TEST; END");
    TfrmMaelk w(nullptr);
    w.VisKlasser();
    w.tiMaelkTimer();
    select(w.grdMaelk, {"Sødmælk"});
    dialogs.expectQuestion({}, shell::Answer::Yes);
    w.btnSletValgte->click();
    ASSERT_FALSE(dialogs.shown().empty());
    // The usual text comes first and the database's own message is added to it. The chosen order
    // stays selected, so the user can try again.
    EXPECT_TRUE(dialogs.shown().back().text.startsWith("Der er ikke slettet noget!"));
    EXPECT_TRUE(dialogs.shown().back().text.contains("Låst"));
    EXPECT_EQ(w.ValgteMaelk(), QStringList{"Sødmælk"});
    EXPECT_EQ(milk(2004), "Sødmælk");
}

TEST_F(MaelkTest, DeletingAllClearsThePupilsOfTheSchoolYearOnly)
{
    TfrmMaelk w(nullptr);
    w.VisKlasser();
    // One class is selected on purpose: deleting everything has to ignore the selection and clear
    // pupils of other classes as well.
    select(w.grdKlasser, {"0.A"});
    w.tiMaelkTimer();
    const QString question = "Du er ved at slette mælkeinformation for hele skolen. \r\nDenne "
                             "handling kan ikke fortrydes - Ønsker du at fortsætte?";
    dialogs.expectQuestion(question, shell::Answer::No);
    dialogs.expectMessage("Der er ikke slettet noget!", shell::MessageKind::Information);
    w.btnSletAlt->click();
    EXPECT_EQ(milk(2001), "Sødmælk");

    dialogs.expectQuestion(question, shell::Answer::Yes);
    w.btnSletAlt->click();
    for (int id : {2001, 2002, 2004, 2005, 2010})
        EXPECT_EQ(milk(id), "") << id;
    EXPECT_EQ(milk(outside), "Sødmælk");
    EXPECT_TRUE(rows(w.grdMaelk).isEmpty());
    EXPECT_FALSE(w.btnSletAlt->isEnabled());
    dialogs.verifyAndClear();
    // Repeated calls must return the same form, not a new one.
    EXPECT_EQ(&GetMaelkForm(), &GetMaelkForm());
}

} // namespace
