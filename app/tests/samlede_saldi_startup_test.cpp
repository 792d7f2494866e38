// The private school's demo user opens "Samlede debitorer" and "Samlede kreditorer" from the
// economy menu, over the local services, on the demo books.

#include "app/tests/startup_fixture.h"

#include "core/dm/dm_common.h"
#include "economy/customers/samlede_saldi_window.h"
#include "shell/grid/grid_view.h"
#include "util/registry.h"

#include <functional>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

using tests::StartupTest;

// Depth-first search for the entry with this uvoCode: submenus are entered, ordinary entries
// compared, and null means that no entry carries the code.
QAction *menuItem(const QMenu &Menu, int Code)
{
    for (QAction *a : Menu.actions()) {
        if (a->menu()) {
            if (QAction *found = menuItem(*a->menu(), Code))
                return found;
        } else if (a->property("uvoCode").toInt() == Code) {
            return a;
        }
    }
    return nullptr;
}

// Both windows are of the same class, so the caption tells debtors from creditors when the two are
// open together.
TfrmSamledeSumPaaPartner *shown(const QString &Caption)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TfrmSamledeSumPaaPartner *>(top);
            w && w->isVisible() && w->windowTitle() == Caption)
            return w;
    return nullptr;
}

// The first visible cells of each row, joined by "|".
QStringList rows(const TfrmSamledeSumPaaPartner &w)
{
    QStringList out;
    // Columns and rows are taken in the order shown, so hidden columns stay out and a change of
    // layout or sorting changes the result. One row becomes, for example, "86162|Bo|Kost|0,00".
    const QList<int> columns = w.cxgSaldi->visibleColumnsInOrder();
    for (int row : w.cxgSaldi->sourceRowsInViewOrder()) {
        QStringList cells;
        for (int c : columns)
            cells << w.cxgSaldi->displayText(row, c);
        out << cells.join(u'|');
    }
    return out;
}

// Saves a picture only when ZOP_SCREENSHOTS names a folder. The result of save() is ignored, so a
// folder that cannot be written to does not fail the test.
void screenshot(QWidget &w, const char *Name)
{
    if (const QString folder = qEnvironmentVariable("ZOP_SCREENSHOTS"); !folder.isEmpty())
        w.grab().save(folder + u'/' + QLatin1String(Name));
}

} // namespace

TEST_F(StartupTest, ThePrivateSchoolsDemoUserSeesTheBalancesOnBothCollectiveAccounts)
{
    // User 5 gets no password from the fixture's constructor, and after startServices() it would
    // be too late to write one.
    setPassword(5, QString::fromLatin1(demoPassword));
    startServices();
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 7520);
    logins.push_back({"demo.friskole", demoPassword});
    tests::ScriptedModals modals;
    TDMCommon common;
    auto form = makeForm({"-local"});
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    const QMenu &economy = *form->SubMenu("smOekonomi");
    QAction *debitorer = menuItem(economy, 40);
    QAction *kreditorer = menuItem(economy, 41);
    ASSERT_NE(debitorer, nullptr);
    ASSERT_NE(kreditorer, nullptr);
    EXPECT_EQ(debitorer->text(), "&Samlede debitorer");
    EXPECT_EQ(kreditorer->text(), "&Samlede kreditorer");

    debitorer->trigger();
    QPointer<TfrmSamledeSumPaaPartner> d = shown("Samlede debitorer");
    ASSERT_FALSE(d.isNull()) << dialogs.messageTexts().join('\n').toStdString();
    // A fixed date keeps the balances the same whatever day the test runs. The rows are read
    // straight after F5 with no wait, so the refresh has to be finished within the key press.
    d->dedTilDato->setDate(QDate(2026, 12, 18));
    QTest::keyClick(d.data(), Qt::Key_F5);
    EXPECT_EQ(rows(*d),
              (QStringList{QString::fromUtf8("86011|Lene|Kjær|1.600,00"),
                           QString::fromUtf8("86012|Jens|Kjær|800,00"), "86161|Karen|Kost|8.600,00",
                           "86162|Bo|Kost|0,00", "86163|Tove|Tidligere|-1.475,50"}));
    EXPECT_EQ(d->edSum->text(), "7.124,50");
    screenshot(*d, "samlede_debitorer.png");

    d->actVisElevOgHold->trigger();
    // The pupil view puts two cells in front, here "10.E" and "Carl Kost", and has one row fewer
    // than the five above.
    EXPECT_EQ(rows(*d).size(), 4) << rows(*d).join('\n').toStdString();
    EXPECT_TRUE(rows(*d).contains("10.E|Carl Kost|86161|Karen|Kost|8.600,00"));
    screenshot(*d, "samlede_debitorer_elever.png");

    kreditorer->trigger();
    QPointer<TfrmSamledeSumPaaPartner> k = shown("Samlede kreditorer");
    ASSERT_FALSE(k.isNull());
    EXPECT_TRUE(d->isVisible()) << "the creditors open beside the debtors";
    k->dedTilDato->setDate(QDate(2026, 12, 18));
    QTest::keyClick(k.data(), Qt::Key_F5);
    // Creditors have a single name cell, so these rows have three cells where the debtors' first
    // view has four.
    EXPECT_EQ(rows(*k), (QStringList{"40001|Fyrby Papirhandel|-950,00",
                                     "40002|Skoleforsyningen A/S|-1.875,50"}));
    screenshot(*k, "samlede_kreditorer.png");

    d->close();
    k->close();
}
