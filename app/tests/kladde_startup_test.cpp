// The private school's demo user opens the cash journal "Kassekladde" from the economy menu, over
// the local services, on the demo books: the posting balance and the reconciliation under the
// lines are filled.

#include "app/tests/startup_fixture.h"

#include "core/db/decimal.h"
#include "core/dm/dm_common.h"
#include "economy/core/kladde_window.h"
#include "shell/grid/grid_view.h"
#include "util/registry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace {

using tests::StartupTest;

// Searches the menu depth first. An entry with a submenu is only searched, not matched itself;
// otherwise the uvoCode property must be 2 and the text must equal Caption. An action without the
// property reads as 0 and cannot match. The result is null when nothing fits.
QAction *journalButton(const QMenu &Menu, const QString &Caption)
{
    for (QAction *a : Menu.actions()) {
        if (a->menu()) {
            if (QAction *found = journalButton(*a->menu(), Caption))
                return found;
        } else if (a->property("uvoCode").toInt() == 2 && a->text() == Caption) {
            return a;
        }
    }
    return nullptr;
}

// The menu action hands back no window, so the journal is looked up among the application's
// top-level widgets. Hidden journal windows are passed over, and null means that none is visible.
TfrmPosteringsKladde *shownJournal()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TfrmPosteringsKladde *>(top); w && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

// Goes the user's way through the economy menu instead of calling the window's function, so the
// menu entry and its wiring are covered too.
TEST_F(StartupTest, ThePrivateSchoolsDemoUserSeesTheCashJournalsPostingBalanceAndReconciliation)
{
    setPassword(5, QString::fromLatin1(demoPassword));
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 7520);
    logins.push_back({"demo.friskole", demoPassword});
    tests::ScriptedModals modals;
    TDMCommon common;
    auto form = makeForm({"-local"});
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    QAction *kassekladde = journalButton(*form->SubMenu("smOekonomi"), "Kassekladde");
    ASSERT_NE(kassekladde, nullptr);
    kassekladde->trigger();
    QPointer<TfrmPosteringsKladde> w = shownJournal();
    ASSERT_FALSE(w.isNull()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(w->cbKladde->currentText(), "Kassekladde");
    EXPECT_EQ(w->cxgPosteringer->sourceRowsInViewOrder().size(), 7);
    // The amounts of the seven lines cancel out, so the summary under the BELOB column is zero.
    EXPECT_EQ(w->cxgPosteringer->summaryValue("BELOB").value<db::Decimal>(), db::Decimal(0, 2));
    EXPECT_EQ(w->cxgAfstemning->sourceRowsInViewOrder().size(), 3);
    EXPECT_TRUE(w->lblFejl->text().isEmpty()) << w->lblFejl->text().toStdString();
    if (const QString folder = qEnvironmentVariable("ZOP_SCREENSHOTS"); !folder.isEmpty())
        w->grab().save(folder + QStringLiteral("/kassekladde.png"));
    w->close();
}
