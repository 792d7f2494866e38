/*
 * Carries a window's position, size and state, and the layouts of the grids inside it, between the
 * live widgets and the layout tables of DM(). The form's row and its grids' layouts are both
 * looked up by the form's objectName, so a window must be named before it is saved or restored. A
 * window without a stored row is centred on its screen instead, and its grids keep the layout they
 * were built with.
 */
#include "shell/form_settings.h"

#include "core/dm/dm.h"
#include "shell/grid/grid_view.h"

#include <cmath>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void SaveFormSettings(QWidget *form, TGridStoreOptions options)
{
    TLayoutSettings &layouts = DM().Layouts;
    TFormSettingsRow *row = layouts.findForm(form->objectName());
    if (!row) {
        layouts.memFormSettings.append(TFormSettingsRow{});
        // The pointer is taken after the append, from the list's own element, so that the
        // assignments below reach the stored row and not the temporary.
        row = &layouts.memFormSettings.last();
        row->Formname = form->objectName();
    }
    const Qt::WindowStates state = form->windowState();
    // The normal geometry, so that a maximised window comes back to its own size when restored.
    QRect r = form->geometry();
    if ((state & (Qt::WindowMaximized | Qt::WindowMinimized)) && form->normalGeometry().isValid())
        r = form->normalGeometry();
    row->Top = r.top();
    row->Left = r.left();
    row->Width = r.width();
    row->Height = r.height();
    // Minimised is tested first, so a window with both flags set is stored as 1.
    row->WindowState = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
    for (auto *grid : form->findChildren<grid::GridView *>())
        SaveGridSettings(grid, form, options);
}

void RestoreFormSettings(QWidget *form, TGridStoreOptions options)
{
    TLayoutSettings &layouts = DM().Layouts;
    if (const TFormSettingsRow *row = layouts.findForm(form->objectName())) {
        // The stored normal geometry goes in before the state, so that a maximised window has a
        // size to fall back to.
        form->setGeometry(row->Left, row->Top, row->Width, row->Height);
        if (row->WindowState == 2)
            form->setWindowState(Qt::WindowMaximized);
        else if (row->WindowState == 1)
            form->setWindowState(Qt::WindowMinimized);
        else
            form->setWindowState(Qt::WindowNoState);
        for (auto *grid : form->findChildren<grid::GridView *>())
            RestoreGridSettings(grid, form, options);
        return;
    }
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    // On a 1920 wide screen starting at 0, an 800 wide form lands at 960 - 400 = 560.
    form->move(s.left() + int(std::lround(s.width() / 2.0 - form->width() / 2.0)),
               s.top() + int(std::lround(s.height() / 2.0 - form->height() / 2.0)));
}

void SaveGridSettings(grid::GridView *grid, QWidget *form, TGridStoreOptions)
{
    // Caught here, for one grid, so that the loop in SaveFormSettings goes on to the remaining
    // grids.
    try {
        grid->saveLayout(DM().Layouts, form->objectName());
    } catch (const std::exception &) {
        // The layout is then simply not stored.
    }
}

void RestoreGridSettings(grid::GridView *grid, QWidget *form, TGridStoreOptions)
{
    try {
        // A layout that no longer matches the grid's columns is left out whole.
        grid->restoreLayout(DM().Layouts, form->objectName());
    } catch (const std::exception &) {
    }
}

void SaveWindowSettings(QWidget *form, TGridStoreOptions options)
{
    SaveFormSettings(form, options);
}

void RestoreWindowSettings(QWidget *form, TGridStoreOptions options)
{
    RestoreFormSettings(form, options);
}
