// The private school's demo user opens "Saldobalance" from the economy menu, over the local
// services, on the demo books, and compares the demo year with "Budget 2026".

#include "app/tests/startup_fixture.h"

#include "core/dm/dm_common.h"
#include "economy/core/saldobalance_window.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "util/registry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using tests::StartupTest;

// Walks the menu depth first and returns the first entry whose uvoCode matches, or null. An action
// that opens a submenu is searched through, and its own code is not compared. An entry without the
// property reads as 0, so a search for 0 would stop at the first such entry.
QAction *economyMenuItem(const QMenu &Menu, int Code)
{
    for (QAction *a : Menu.actions()) {
        if (a->menu()) {
            if (QAction *found = economyMenuItem(*a->menu(), Code))
                return found;
        } else if (a->property("uvoCode").toInt() == Code) {
            return a;
        }
    }
    return nullptr;
}

// Triggering a menu entry does not hand back its window, so it is looked up among the top-level
// widgets; a hidden one does not count.
TfrmSaldoBalance *shownTrialBalance()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TfrmSaldoBalance *>(top); w && w->isVisible())
            return w;
    return nullptr;
}

// Finds the row by the raw KONTONR but returns the formatted cell, so expectations are written as
// the user reads them, such as "-18.000,00". An account that is not in view gives "missing", which
// then shows up in the failed comparison.
QString trialBalanceText(const TfrmSaldoBalance &w, int Kontonr, const QString &Field)
{
    const int column = w.cxgSaldoBalance->columnOfField(Field);
    for (int row : w.cxgSaldoBalance->sourceRowsInViewOrder())
        if (w.cxgSaldoBalance->value(row, "KONTONR").toInt() == Kontonr)
            return w.cxgSaldoBalance->displayText(row, column);
    return "missing";
}

} // namespace

TEST_F(StartupTest, TheDemoUserComparesTheDemoYearWithItsBudget)
{
    // The fixture's constructor gives this password to users 1 to 4 only. It has to be set before
    // startServices(), which disconnects the connections that setPassword() works through.
    setPassword(5, QString::fromLatin1(demoPassword));
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 7520);
    logins.push_back({"demo.friskole", demoPassword});
    tests::ScriptedModals modals;
    TDMCommon common;
    auto form = makeForm({"-local"});
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    QAction *saldobalance = economyMenuItem(*form->SubMenu("smOekonomi"), 51);
    ASSERT_NE(saldobalance, nullptr);
    ASSERT_TRUE(saldobalance->isEnabled());
    saldobalance->trigger();
    QPointer<TfrmSaldoBalance> w = shownTrialBalance();
    ASSERT_FALSE(w.isNull()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(w->mnuVaelgBudget->title(), "Vælg budget til sammenligning(Budget 2026)");

    const int year = QDate::currentDate().year();
    w->deFraDato->setValue(QDate(year, 1, 1));
    w->deTilDato->setValue(QDate(year, 12, 31));
    for (QAction *a : w->BudgetKnapper)
        if (a->text() == "Budget 2026")
            a->trigger();
    // Choosing a budget has to switch the budget view on as well: nothing here triggers
    // actVisBudget itself.
    EXPECT_TRUE(w->actVisBudget->isChecked());
    EXPECT_EQ(trialBalanceText(*w, 3010, "BUDGET_KONTO_AAR_SUM"), "-18.000,00");
    EXPECT_EQ(trialBalanceText(*w, 3010, "SALDO"), "-3.000,00");
    // -3.000 of -18.000 is 16.67 per cent, shown rounded to 17.
    EXPECT_EQ(trialBalanceText(*w, 3010, "BudgetPct"), "17");
    w->resize(1400, 700);
    if (const QString folder = qEnvironmentVariable("ZOP_SCREENSHOTS"); !folder.isEmpty())
        w->grab().save(folder + "/saldobalance.png");
    w->close();
}
