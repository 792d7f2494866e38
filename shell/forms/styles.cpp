/*
 * Builds the style sheet texts for the windows and chooses the status bar's look from the work
 * date. It touches no widgets: callers pick a look with StatusBarLookOf, then fetch either a skin
 * by name or a colour style name, whose colour they look up and pass to
 * ColouredStatusBarStyleSheet.
 */
#include "shell/forms/styles.h"

namespace styles {

namespace {

// The window frame colour of the desktop the program was designed on.
constexpr const char *windowFrame = "#646464";

QString defaultSkin()
{
    // The order of the rules matters: where several states hold at once, the later of equally
    // specific rules wins, so pressed overrides hover and disabled comes last.
    return QStringLiteral(
        "QPushButton { color: #1f2d3d; border: 1px solid #a7b0bc; border-radius: 3px;"
        " padding: 4px 14px; min-height: 16px;"
        " background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 "
        "#e8ebef); }"
        "QPushButton:hover { border-color: #6f9fd1;"
        " background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f5f9ff, stop:1 "
        "#dbe8f6); }"
        "QPushButton:pressed { background-color: #cddff2; }"
        "QPushButton:default, QPushButton:focus { border-color: #3d7ab8; }"
        "QPushButton:disabled { color: #9aa3ad; border-color: #cdd2d8; background-color: #f1f2f4; "
        "}");
}

QString xmasSkin()
{
    // Contains button rules as well; set on a status bar, the sheet reaches only the buttons
    // inside that bar.
    return QStringLiteral(
        "QStatusBar { color: #1b3a63; border-top: 1px solid #b3202a;"
        " background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3eefb, stop:1 "
        "#b7cfee); }"
        "QStatusBar QLabel { color: #1b3a63; padding: 1px 6px; }"
        "QStatusBar::item { border: none; }"
        "QPushButton { color: #1b3a63; border: 1px solid #7d9ccc; border-radius: 3px;"
        " padding: 4px 14px; min-height: 16px;"
        " background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fe, stop:1 "
        "#cfdff4); }"
        "QPushButton:hover { border-color: #b3202a; }"
        "QPushButton:disabled { color: #9aa3ad; border-color: #cdd2d8; background-color: #f1f2f4; "
        "}");
}

} // namespace

QString SkinStyleSheet(const QString &skinName)
{
    if (skinName == DefaultSkin)
        return defaultSkin();
    if (skinName == XmasSkin)
        return xmasSkin();
    // An unknown name gives an empty sheet, which sets no rules, and not an error.
    return {};
}

QString StandardStyleSheet()
{
    // Only the first text passes through arg, where %1 becomes the frame colour; the button rules
    // are appended afterwards, so every window gets them with the standard look.
    return QStringLiteral("QLabel { background: transparent; }"
                          "QPlainTextEdit, QTextEdit, QPlainTextEdit:disabled, QTextEdit:disabled"
                          " { border: 1px solid %1; background-color: palette(base); }"
                          "QTabWidget::pane { border: 1px solid #a7b0bc; top: -1px; }"
                          "QTabBar::tab { border: 1px solid #a7b0bc; padding: 4px 12px;"
                          " margin-right: -1px; background-color: #eceff3; }"
                          "QTabBar::tab:selected { background-color: palette(window);"
                          " border-bottom-color: palette(window); }"
                          "QTabBar::tab:!selected { margin-top: 2px; }")
               .arg(QLatin1String(windowFrame)) +
           defaultSkin();
}

StatusBarLook StatusBarLookOf(const QDate &workDate, const QDate &today, bool xmasSeason)
{
    // Whole days are compared, with no regard to where a school year begins: a work date of
    // yesterday already gives LastSchoolYear and one of tomorrow FutureSchoolYear. The season
    // counts only when both dates are equal.
    if (workDate < today)
        return StatusBarLook::LastSchoolYear;
    if (workDate > today)
        return StatusBarLook::FutureSchoolYear;
    return xmasSeason ? StatusBarLook::Xmas : StatusBarLook::PresentSchoolYear;
}

QString StatusBarColourStyleName(StatusBarLook look)
{
    switch (look) {
    case StatusBarLook::LastSchoolYear:
        return QStringLiteral("cxsLastSchoolYear");
    case StatusBarLook::PresentSchoolYear:
        return QStringLiteral("cxsPresentSchoolYear");
    case StatusBarLook::FutureSchoolYear:
        return QStringLiteral("cxsFutureSchoolYear");
    case StatusBarLook::Xmas:
        // Christmas is drawn from a skin and has no colour style, so it ends in the empty name;
        // callers handle that look before asking.
        break;
    }
    return {};
}

QString ColouredStatusBarStyleSheet(const QColor &colour)
{
    // name() writes the colour as #rrggbb, so QColor(0, 128, 0) becomes "#008000" and any
    // transparency is dropped. The text is white in each case, so the colour styles need to be
    // dark enough to read it on.
    return QStringLiteral("QStatusBar { background-color: %1; color: white; border: none; }"
                          "QStatusBar QLabel { color: white; padding: 1px 6px; }"
                          "QStatusBar::item { border: none; }")
        .arg(colour.name());
}

} // namespace styles
