#pragma once

#include <QList>
#include <QString>

// One entry of the main window's menus: an item, a sub-menu or a separator (no name), in the order
// shown. Items and sub-menus are addressed by their object names, which the layouts use.
struct TMainMenuEntry
{
    QString Parent; // the sub-menu the entry is in; empty for the menu bar
    QString Name;
    QString Caption;
    bool SubMenu = false;
    // The sub-menu's entry in its parent, when it has a name of its own ("&Prøver" and "&Økonomi"
    // are switched apart from their sub-menus).
    QString Link = {};
};

// The complete tree, parents before their entries.
const QList<TMainMenuEntry> &MainMenuTree();
