#pragma once

#include "core/dm/form_settings.h"

class QWidget;

namespace grid {
class GridView;
}

// The widget half of the layout tables of core/dm/form_settings.h. Windows call
// RestoreWindowSettings when shown and SaveWindowSettings when closing; they work on the layout
// tables of DM().
void SaveFormSettings(QWidget *form, TGridStoreOptions options = gsoAll);
void RestoreFormSettings(QWidget *form, TGridStoreOptions options = gsoAll);
void SaveGridSettings(grid::GridView *grid, QWidget *form, TGridStoreOptions options = gsoAll);
void RestoreGridSettings(grid::GridView *grid, QWidget *form, TGridStoreOptions options = gsoAll);
void SaveWindowSettings(QWidget *form, TGridStoreOptions options = gsoAll);
void RestoreWindowSettings(QWidget *form, TGridStoreOptions options = gsoAll);
