#pragma once

#include <QString>

// The letter window's rules without its widgets: the ruler's marker places and the indents their
// release gives, the position panel, the name a save gets and the window's texts.
namespace letters {

// The editor's indents are points; the ruler is pixels, 4/3 of them. Every conversion truncates.
int FirstIndMarkerLeft(int FirstIndent);
int LeftIndMarkerLeft(int LeftIndent, int FirstIndent);
int RightIndMarkerLeft(int RulerClientWidth, int RightIndent);

// A marker taken at its half width follows the mouse: its new left from the mouse's X in the
// marker.
int DragOffset(int MarkerWidth);
int DraggedMarkerLeft(int MouseX, int MarkerLeft, int Offset);

// The indents that releasing a marker at its left gives.
int FirstIndentOnRelease(int MarkerLeft, int Offset);
int LeftIndentOnRelease(int MarkerLeft, int Offset, int FirstIndent);
int RightIndentOnRelease(int RulerClientWidth, int MarkerLeft, int Offset);

// 100 pairs of a tab and "|": the ticks fall on the tab stops.
QString RulerCaption();

// "Lin: %3d   Pos: %3d" from the 0-based line index and the selection start's offset in it.
QString PositionText(int LineIndex, int Column);

// The name a save-as writes: ".rtf" appended unless the last four characters are exactly ".rtf".
QString SaveAsFileName(const QString &Chosen);
// The caption: the title, " - " and the file name without its folder.
QString LetterCaption(const QString &FileName);
// The question before an open or close of modified text.
QString SaveChangesQuestion(const QString &FileName);
QString OverwriteQuestion(const QString &FileName);
QString FileReadError(const QString &FileName);
QString FileWriteError(const QString &FileName);

inline const QString UdenNavn = QStringLiteral("UdenNavn");
inline const QString LetterTitle = QStringLiteral("Udskrivning");
inline const QString LetterFileFilter =
    QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");

} // namespace letters
