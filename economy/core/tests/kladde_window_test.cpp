#include "economy/core/kladde_window.h"

#include "core/db/dataset.h"
#include "economy/core/tests/economy_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

namespace {

constexpr int Kassekladde = 87210, Gentag = 87211, Laast = 87212, Kreditor = 87213,
              Serie = 87095;

class KladdeWindowTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    int serie() { return school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87095").toInt(); }
    // The lines of the journal as "BILAGSNR TEKST", in order.
    QStringList lines(const TfrmPosteringsKladde &w)
    {
        QStringList out;
        for (int row : w.cxgLinjer->sourceRowsInViewOrder())
            out << w.cxgLinjer->value(row, "BILAGSNR").toString() + u' ' +
                       w.cxgLinjer->value(row, "TEKST").toString();
        return out;
    }
    tests::ScriptedDialogs dialogs;
};

TEST_F(KladdeWindowTest, ShowsTheDemoCashJournal)
{
    TfrmPosteringsKladde w;
    ASSERT_TRUE(w.VaelgKladde(Kassekladde));
    EXPECT_EQ(lines(w), QStringList({"1001 Kontingenter indbetalt", "1001 Kontingenter indbetalt",
                                     "1002 Skolepenge", "1002 Skolepenge", "1003 Papir og toner",
                                     "1003 Papir og toner"}));
    EXPECT_TRUE(w.actOpret->isEnabled());
    w.show();
    w.grab().save("/tmp/kladde.png");
}

} // namespace
