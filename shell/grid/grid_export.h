#pragma once

#include <QString>

namespace grid {

class GridView;

// Writes the grid as a spreadsheet: the visible columns in the order shown with their captions as
// the first row, then the rows in the order shown (only the selected ones with selectedOnly).
// Numbers, amounts and dates are written as such, other values as the grid shows them. Raises
// std::runtime_error with a Danish message; a failure leaves any earlier file untouched.
void exportToXlsx(const GridView &grid, const QString &fileName, bool selectedOnly = false);

// The same columns and rows, every value as the grid shows it, in UTF-8: an HTML table with the
// captions as header cells; an XML document of rows with one cell per column; plain text with the
// columns aligned by blanks, no separators or quotes.
void exportToHtml(const GridView &grid, const QString &fileName, bool selectedOnly = false);
void exportToXml(const GridView &grid, const QString &fileName, bool selectedOnly = false);
void exportToText(const GridView &grid, const QString &fileName, bool selectedOnly = false);

} // namespace grid
