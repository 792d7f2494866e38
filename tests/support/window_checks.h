#pragma once

#include <QStringList>

class QWidget;

namespace tests {

// What a newcomer would see wrong in a window as it is laid out now, one line per finding, named
// by the widget's object name. The window must be shown (offscreen will do).

// Grid headers of visible columns that show a database name instead of a caption (upper case with
// an underscore, or "ID"), or no caption at all; and date formats whose "mm" was meant as months.
QStringList RawColumnCaptions(QWidget &window);

// Visible one-line labels, and grid headers, whose text is wider than their room, so that it is
// cut off.
QStringList CutOffLabels(QWidget &window);

} // namespace tests
