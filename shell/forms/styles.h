#pragma once

#include <QColor>
#include <QDate>
#include <QString>

// The program's skins and colour styles as Qt style sheets, all in this one place.
namespace styles {

// The skin of buttons in every window, and the Christmas skin of the status bars.
inline const QString DefaultSkin = QStringLiteral("Brenvik_default_skin");
inline const QString XmasSkin = QStringLiteral("Xmas2008Blue");

// The rules of a named skin; empty for a name we do not have.
QString SkinStyleSheet(const QString &skinName);

// The standard look of the controls of a window or frame: transparent labels, check boxes and
// radio buttons, flat framed memos, flat tabs, and buttons in the default skin. Set on the window
// itself, so that a control's own style sheet still wins.
QString StandardStyleSheet();

// How a status bar tells the work date: Christmas look, or the colour of the school year.
enum class StatusBarLook { Xmas, LastSchoolYear, PresentSchoolYear, FutureSchoolYear };

// Compares the date parts only.
StatusBarLook StatusBarLookOf(const QDate &workDate, const QDate &today, bool xmasSeason);
// The data module's colour style of a look ("cxsPresentSchoolYear", ...); empty for the
// Christmas look, which is a skin.
QString StatusBarColourStyleName(StatusBarLook look);
// A flat status bar in the colour, with white text.
QString ColouredStatusBarStyleSheet(const QColor &colour);

} // namespace styles
