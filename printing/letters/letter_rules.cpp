/*
 * Turns a paragraph's indents into marker positions on a pixel ruler and back, and builds the
 * texts shown around the letter. A drag uses one offset throughout: DragOffset gives it,
 * DraggedMarkerLeft moves the marker with it, and the release functions turn the final position
 * into points. Nothing is stored here, so the caller keeps the offset between these steps.
 */
#include "printing/letters/letter_rules.h"

#include <QFileInfo>

namespace letters {

namespace {

// Integer division truncates toward zero, as the conversions do.
int toRuler(int points)
{
    return points * 4 / 3;
}

int fromRuler(int pixels)
{
    return pixels * 3 / 4;
}

} // namespace

int FirstIndMarkerLeft(int FirstIndent)
{
    return toRuler(FirstIndent) + 2;
}

int LeftIndMarkerLeft(int LeftIndent, int FirstIndent)
{
    return toRuler(LeftIndent + FirstIndent) + 2;
}

int RightIndMarkerLeft(int RulerClientWidth, int RightIndent)
{
    return RulerClientWidth - toRuler(RightIndent + 6) - 6;
}

int DragOffset(int MarkerWidth)
{
    return MarkerWidth / 2;
}

int DraggedMarkerLeft(int MouseX, int MarkerLeft, int Offset)
{
    return MouseX + MarkerLeft - Offset;
}

int FirstIndentOnRelease(int MarkerLeft, int Offset)
{
    // With an offset of 4, 30 points stand at 42 and read back as 42 + 4 - 6 = 40 pixels, or 30
    // points. Ten points return as 9, because both divisions truncate.
    return fromRuler(MarkerLeft + Offset - 6);
}

int LeftIndentOnRelease(int MarkerLeft, int Offset, int FirstIndent)
{
    // The left marker stands at the sum of both indents, so the first indent is taken off again.
    return fromRuler(MarkerLeft + Offset - 6) - FirstIndent;
}

int RightIndentOnRelease(int RulerClientWidth, int MarkerLeft, int Offset)
{
    return fromRuler(RulerClientWidth + Offset - MarkerLeft - 2) - 12;
}

QString RulerCaption()
{
    return QStringLiteral("\t|").repeated(100);
}

QString PositionText(int LineIndex, int Column)
{
    return QString::asprintf("Lin: %3d   Pos: %3d", LineIndex + 1, Column + 1);
}

QString SaveAsFileName(const QString &Chosen)
{
    return Chosen.right(4) == QLatin1String(".rtf") ? Chosen : Chosen + QStringLiteral(".rtf");
}

QString LetterCaption(const QString &FileName)
{
    return LetterTitle + QStringLiteral(" - ") + QFileInfo(FileName).fileName();
}

QString SaveChangesQuestion(const QString &FileName)
{
    return QStringLiteral("Gem ændringer som %1?").arg(FileName);
}

QString OverwriteQuestion(const QString &FileName)
{
    return QStringLiteral("Vil du overskrive %1").arg(FileName);
}

QString FileReadError(const QString &FileName)
{
    return QStringLiteral("Filen \"%1\" kunne ikke læses.").arg(FileName);
}

QString FileWriteError(const QString &FileName)
{
    return QStringLiteral("Filen \"%1\" kunne ikke skrives.").arg(FileName);
}

} // namespace letters
