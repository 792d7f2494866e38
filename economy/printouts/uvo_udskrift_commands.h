#pragma once

// The economy menu's print and design commands: which operation each command code runs.

#include <span>

class QWidget;

struct TUvoUdskriftCommand
{
    int Code;
    const char *Caption; // UTF-8, as the menu shows it
    const char *Menu;    // "&Udskrifter" for prints, "&Design" for designs
    const char *SubMenu; // the sub-menu of "&Design", or null
    // Prints or designs with the window as parent; null while the printout is not built in.
    void (*Operation)(QWidget *ParentHandle);
};

// Every print and design command of the menu, in the menu's order.
std::span<const TUvoUdskriftCommand> UvoUdskriftCommands();

// Installs the commands that have an operation as the menu's commands (RegisterUvoCommand).
void RegisterUvoUdskriftCommands();
