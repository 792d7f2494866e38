#pragma once

#include "core/dm/grid_layout.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The parts of a grid's layout stored besides its columns. The grid keeps no filter or summary
// layout of its own yet; windows pass both, as they will matter once it does.
enum TGridStoreOption {
    gsoFilter = 1,
    gsoSummaries = 2,
};
using TGridStoreOptions = int;
constexpr TGridStoreOptions gsoAll = gsoFilter | gsoSummaries;

// Where a window was and how big, by its object name. WindowState: 0 normal, 1 minimised,
// 2 maximised.
struct TFormSettingsRow
{
    QString Formname;
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    qint16 WindowState = 0;
};

// A grid view's layout, by form, grid and view name.
struct TGridSettingsRow
{
    QString FormName;
    QString GridName;
    QString GridLevename;
    QByteArray GridViewSettings;
    bool AutoColumnWidth = false;
    bool GroupByBox = false; // not stored
};

// The layout tables of a run. Each table goes to and from its own blob; a blob of another
// version, or a damaged one, reads as an empty table so that users start on designed layouts.
class TLayoutSettings : public grid::LayoutStore
{
public:
    QList<TFormSettingsRow> memFormSettings;
    QList<TGridSettingsRow> memGridSettings;
    // Panels keep nothing yet; the table is stored to keep the row whole.

    void Clear();
    TFormSettingsRow *findForm(const QString &formName);
    TGridSettingsRow *findGrid(const QString &formName, const QString &gridName,
                               const QString &viewName);

    QByteArray formSettingsBytes() const;
    QByteArray gridSettingsBytes() const;
    QByteArray panelSettingsBytes() const;
    void loadFormSettings(const QByteArray &bytes);
    void loadGridSettings(const QByteArray &bytes);
    void loadPanelSettings(const QByteArray &bytes);

    std::optional<grid::StoredGridLayout> loadGridLayout(const QString &formName,
                                                         const QString &gridName,
                                                         const QString &viewName) const override;
    void saveGridLayout(const QString &formName, const QString &gridName, const QString &viewName,
                        const grid::StoredGridLayout &layout) override;
};

// Windows save and restore their layouts through shell/form_settings.h.
// Forgets every layout of the run and every control setting of the user; the caller has asked
// "Vil du gendanne vinduernes oprindelige placeringer?".
bool ResetFormSettings();
// ResetFormSettings; false when it failed.
bool ResetWindowSettings();
