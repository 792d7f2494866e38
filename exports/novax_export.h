#pragma once

#include <QString>

// The Novax Skole file of the municipality's pupils at the work date. An empty FileName asks for
// the file; a given one asks whether to export. False when nothing was written.
bool ExportNovaxSkole(const QString &FileName);

// The main window's "Novax Skole (NordTeam Gruppen)": the usage row, then the export; errors are
// shown.
void RunNovaxSkole();
