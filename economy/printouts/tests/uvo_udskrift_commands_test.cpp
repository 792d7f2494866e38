/*
 * Holds the table of printout commands against the built menu and against the command registry.
 * The first test flattens both the menu tree and the table into maps from code to caption path and
 * compares them whole. The other two clear registrations, run the real registration and ask what
 * is installed. Registrations outlast a single call, so those tests also clear them at the end.
 */
#include "economy/core/kladde_posting_link.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/printouts/uvo_udskrift_commands.h"

#include <gmock/gmock.h>
#include <QAction>
#include <QMap>
#include <QMenu>
#include <QWidget>

namespace {

class UvoUdskriftCommandsTest : public economytest::EconomyTest
{
protected:
    // Every command under "&Udskrifter" by its code: the sub-menus below it and the caption, as
    // "&Design > &Kladde > &Kladder".
    static void collect(QMenu &menu, const QStringList &path, QMap<int, QString> &out)
    {
        for (QAction *action : menu.actions()) {
            // An action with a sub-menu is only a branch: its title joins the path and its own
            // code, if it had one, is not looked at.
            if (QMenu *sub = action->menu()) {
                collect(*sub, path + QStringList{sub->title()}, out);
                continue;
            }
            // A property that was never set comes back as an invalid QVariant, so separators and
            // actions without a code stay out of the map.
            const QVariant code = action->property("uvoCode");
            if (code.isValid())
                out.insert(code.toInt(), (path + QStringList{action->text()}).join(" > "));
        }
    }
};

TEST_F(UvoUdskriftCommandsTest, TheTableAndTheMenuNameTheSameCommandsInTheSamePlaces)
{
    open();
    QMenu menu;
    QWidget mainForm;
    OkonomiSystem()->BuildMenu(&menu, &mainForm);
    QMenu *udskrifter = nullptr;
    for (QAction *action : menu.actions())
        if (action->menu() && action->menu()->title() == "&Udskrifter")
            udskrifter = action->menu();
    ASSERT_NE(udskrifter, nullptr);
    QMap<int, QString> inMenu;
    collect(*udskrifter, {}, inMenu);

    QMap<int, QString> inTable;
    for (const TUvoUdskriftCommand &c : UvoUdskriftCommands()) {
        QStringList path;
        // collect starts below "&Udskrifter" with an empty path, so that title must not stand in
        // the table's path either, or no entry would match.
        if (QString::fromUtf8(c.Menu) != "&Udskrifter")
            path << QString::fromUtf8(c.Menu);
        if (c.SubMenu)
            path << QString::fromUtf8(c.SubMenu);
        path << QString::fromUtf8(c.Caption);
        // QMap::insert replaces an existing key, so a repeated code would vanish without this
        // check.
        EXPECT_FALSE(inTable.contains(c.Code)) << "code " << c.Code << " twice";
        inTable.insert(c.Code, path.join(" > "));
    }
    EXPECT_EQ(inTable, inMenu);
    EXPECT_EQ(inTable.size(), 37);
}

TEST_F(UvoUdskriftCommandsTest, OnlyCommandsWithAnOperationAreInstalled)
{
    // Empty handlers first, so that a handler found afterwards can only come from
    // RegisterUvoUdskriftCommands.
    for (const TUvoUdskriftCommand &c : UvoUdskriftCommands())
        RegisterUvoCommand(c.Code, {});
    RegisterUvoUdskriftCommands();
    for (const TUvoUdskriftCommand &c : UvoUdskriftCommands())
        EXPECT_EQ(HasUvoCommand(c.Code), c.Operation != nullptr) << c.Code;
    for (const TUvoUdskriftCommand &c : UvoUdskriftCommands())
        RegisterUvoCommand(c.Code, {});
}

TEST_F(UvoUdskriftCommandsTest, TheJournalWindowsPrintoutsAndThePostedJournalAreInstalled)
{
    // Cleared for the same reason: the journal window's printouts must become available through
    // the next call.
    RegisterKladdeUdskrifter({});
    RegisterUvoUdskriftCommands();
    EXPECT_TRUE(KladdeUdskrifterTilgaengelige());
    EXPECT_TRUE(HasUvoCommand(53));
    for (const TUvoUdskriftCommand &c : UvoUdskriftCommands())
        RegisterUvoCommand(c.Code, {});
    RegisterKladdeUdskrifter({});
}

} // namespace
