// The periodisation window offscreen over the demo boarding school: a run, its basis, and what
// "Gem && Luk", "Annuller && Luk" and the close question leave in the database.

#include "economy/core/kalender.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/periodisering_window.h"

#include "economy/core/tests/economy_fixture.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace economytest {

namespace {

class PeriodiseringWindowTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open(3).SkoleId = 3102;
    }
    // The table name is pasted into the SQL, so pass a plain literal. The whole table is counted,
    // so the 12 and 0 expected below rely on the demo database starting without rows in
    // TUVOFI_PERIODISERET.
    int rows(const char *table)
    {
        return school.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
    // Writes a picture only when ZOP_SCREENSHOTS names a folder; with the variable unset or empty
    // the tests run the same without it.
    void shoot(QWidget &w, const QString &name)
    {
        const QString folder = qEnvironmentVariable("ZOP_SCREENSHOTS");
        if (!folder.isEmpty())
            w.grab().save(folder + '/' + name + ".png");
    }
    tests::ScriptedDialogs dialogs;
};

TEST_F(PeriodiseringWindowTest, ARunShowsItsMonthsAndBasisAndSavingCommitsIt)
{
    TfrmPeriodiseringsKorsel w;
    // The date is handed in, so the result does not hang on the clock. On 18 December the months
    // August to November have ended and December has not.
    w.Initialiser(QDate(2026, 12, 18));
    EXPECT_EQ(w.windowTitle(), "Periodiserings kørsel");
    EXPECT_EQ(w.edSkoleAar->currentText(), "2026");
    // The window is not shown yet, so isVisible would be false for both panels; isVisibleTo tells
    // what would show once it is.
    EXPECT_TRUE(w.pnlKoer->isVisibleTo(&w));
    EXPECT_FALSE(w.pnlGem->isVisibleTo(&w));
    EXPECT_FALSE(w.btnUdskriv->isEnabled());
    QTest::mouseClick(w.btnKoerPeriode, Qt::LeftButton);
    EXPECT_FALSE(w.pnlKoer->isVisibleTo(&w));
    EXPECT_TRUE(w.pnlGem->isVisibleTo(&w));
    EXPECT_FALSE(w.edSkoleAar->isEnabled());
    w.show();
    shoot(w, "periodisering");

    QAbstractItemModel *model = w.grdPeriodisering->model();
    // Asserted, because the loop and the December check below read rows 0 to 4.
    ASSERT_EQ(model->rowCount(), 12);
    QStringList shown;
    for (int r = 0; r < 4; ++r)
        shown << model->index(r, 2).data().toString() + ':' + model->index(r, 4).data().toString();
    EXPECT_EQ(shown, QStringList({"August:2", "September:3", "Oktober:3", "November:4"}));
    EXPECT_EQ(model->index(4, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray))
        << "December has not ended";

    int basisRows = 0;
    // The handler stands in for the modal loop and captures basisRows by reference, so the kept
    // handler must be put back before this test returns.
    shell::ModalHandler kept = shell::setModalHandler([&](QDialog &d) {
        auto *grid = d.findChild<grid::GridView *>("cxGrid1");
        ASSERT_NE(grid, nullptr);
        basisRows = grid->model()->rowCount();
        d.show();
        shoot(d, "beregningsgrundlag");
        QTest::mouseClick(d.findChild<QPushButton *>("cxButton1"), Qt::LeftButton);
    });
    QTest::mouseClick(w.btnVisBeregnet, Qt::LeftButton);
    shell::setModalHandler(kept);
    EXPECT_EQ(basisRows, 12);

    QTest::mouseClick(w.btnGemOgLuk, Qt::LeftButton);
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    EXPECT_EQ(rows("TUVOFI_PERIODISERET"), 12);
}

TEST_F(PeriodiseringWindowTest, ClosingAfterARunAsksAndCancelLeavesNothing)
{
    {
        TfrmPeriodiseringsKorsel w;
        w.Initialiser(QDate(2026, 12, 18));
        QTest::mouseClick(w.btnKoerPeriode, Qt::LeftButton);
        // The answer is queued before Escape is sent, since the question comes up while the key is
        // being handled.
        dialogs.expectQuestion("Vil du gemme periodiserings kørslen?", shell::Answer::Cancel);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        dialogs.verifyAndClear();
    }
    // Counted after the block has destroyed the window, so rows written while it closed would be
    // seen too.
    EXPECT_EQ(rows("TUVOFI_PERIODISERET"), 0);
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE TEKST LIKE "
                          "'%periodisering%'")
                  .toInt(),
              0);
}

TEST_F(PeriodiseringWindowTest, TheMenuCommandOpensTheWindowOnce)
{
    RegisterPeriodiseringsKorsel();
    // Set before the command runs, since the command creates the window itself. It goes back to a
    // null date below because a static value would outlive this test.
    TfrmPeriodiseringsKorsel::FixedToday = QDate(2026, 12, 18);
    RunUvoCommand(42, nullptr);
    RunUvoCommand(42, nullptr);
    RegisterUvoCommand(42, {}); // the menu tests of the same shard see it unregistered
    TfrmPeriodiseringsKorsel::FixedToday = QDate();
    QList<TfrmPeriodiseringsKorsel *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfrmPeriodiseringsKorsel *>(w); p && p->isVisible())
            open << p;
    ASSERT_EQ(open.size(), 1);
    open.first()->close(); // nothing run: no question, and the window frees itself
    // No event loop runs here, so the deferred delete has to be delivered by hand for the window
    // to be freed within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
}

TEST_F(PeriodiseringWindowTest, AnOlderCalendarIsChosenWithAWarningAndNoneRefusesTheWindow)
{
    dialogs.expectMessage("Kalenderen er ikke sat op til nuværende skoleår!\nVælger sidste "
                          "mulige skoleår.",
                          shell::MessageKind::Warning);
    {
        TfrmPeriodiseringsKorsel w;
        // The demo has no calendar for September 2028, so the window warns and falls back to 2026;
        // for 2030 below it refuses with an error instead.
        w.Initialiser(QDate(2028, 9, 1));
        EXPECT_EQ(w.edSkoleAar->currentText(), "2026");
    }
    dialogs.verifyAndClear();
    TfrmPeriodiseringsKorsel w;
    EXPECT_EQ(messageOf([&] { w.Initialiser(QDate(2030, 9, 1)); }),
              KalenderBesked({"Zop kalenderen er ikke sat korrekt op.", "Ret kalenderen i Zop.",
                              "Forlader nu periodiserings billedet."}));
}

} // namespace

} // namespace economytest
