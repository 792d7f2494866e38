#pragma once

#include "core/dm/dm_common.h"

#include <memory>
#include <QChar>
#include <QString>

class TLogRepository;
class TZopParagraf19LogFormat;

namespace grid {
class GridView;
}

// The grid halves of the data modules: what TLogRepository's helpers and TDMCommon do with the
// rows of a grid as it shows them.

// Grid helpers over the rows as the grid shows them.
// The visible columns' captions joined by ",", under their bands as the exports write them.
QString GetVisibleColumnCaptions(const grid::GridView &View);
QString GetAllRowValues(const grid::GridView &View, const QString &FieldName, QChar Separator);
QString GetSelectedRowValues(const grid::GridView &View, const QString &FieldName, QChar Separator);

// §19 helpers: each takes the record over and sends it, or drops it when there is nothing to
// send.
void LogGridParagraf19(const grid::GridView &View, const QString &CprFieldName,
                       TLogRepository &Repository, std::unique_ptr<TZopParagraf19LogFormat> Record);
// Raises std::invalid_argument for an institution text that is not a number; nothing is sent.
void LogGridParagraf19WithInstitutions(const grid::GridView &View, const QString &CprFieldName,
                                       const QString &InstitutionFieldName,
                                       TLogRepository &Repository,
                                       std::unique_ptr<TZopParagraf19LogFormat> Record);
// The record of a grid export, sent before the export asks for its file.
void LogGridExport(bool SelectedOnly, const grid::GridView &View, const QString &KeyFieldName,
                   std::unique_ptr<TZopParagraf19LogFormat> Record, TLogRepository &Repository);
// Writes the grid by FilterIndex: 1 spreadsheet (XLSX), 2 HTML, 3 XML, 4 plain text; all rows or
// the selected ones. An empty FileName asks for the file and the format (cancel: nothing happens).
// The file gets the format's extension. Returns the file written; empty when nothing was, also for
// another index. Raises std::runtime_error with a Danish message when the file cannot be written.
QString ExportGridToFile(bool SelectedOnly, const grid::GridView &Grid, const QString &FileName,
                         int FilterIndex);
QString ExportGridSelection(bool SelectedOnly, const grid::GridView &Grid, const QString &FileName,
                            int FilterIndex);
// Sends the export record (persons: KeyFieldName of the rows exported) and then asks for the file;
// the record is sent also when the user cancels.
QString ExportGridWithLog(bool SelectedOnly, const grid::GridView &Grid,
                          const QString &KeyFieldName,
                          std::unique_ptr<TZopParagraf19LogFormat> Record,
                          TLogRepository &Repository);

// Asks for a file and exports the grid's rows (or the selected ones) in the chosen format.
// Returns the file written, empty when the user cancels.
QString ExportGrid(bool selectedOnly, const grid::GridView &grid);
// The field's texts over every row of the grid (or the selected rows, in selection order).
void GetGridFieldValues(const grid::GridView &view, const QString &fieldName, bool selectedOnly,
                        QString &text, const QString &separator);
// The id field's values of the selected rows, in selection order, onto the clipboard; raises
// "[CopyErr] ..." for a grid without data or without the field.
void CopyGridIdsToClipboard(const grid::GridView *grid, int itemType, const QString &idFieldName,
                            TDMCommon &common = DMCommon());
