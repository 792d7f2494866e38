/*
 * Draws one month as a grid and lets keys and mouse move the selected day. After construction the
 * day changes through SetDate, which applies the limits, refreshes the values derived from the
 * day, tells the owner and asks for a repaint. FirstColumn and DayAt place the days in the grid
 * and CellRect places the cells in the window; painting and hit testing share them, so a click
 * finds the day drawn there. Marks are held by day number, for the month of the selected day.
 */
#include "enrolment/kw_calendar.h"

#include "core/calendar/calendar_days.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TKwCalendar::TKwCalendar(QWidget *parent)
    : QWidget(parent)
{
    const QPalette p = palette();
    const QColor window = p.color(QPalette::Base), text = p.color(QPalette::Text);
    BGColorHoliday = BGColorSelected = BGColorToday = BGColorSaturday = BGColorSunday = window;
    BGColorMarked = QColor(0, 255, 255);
    TextColorHoliday = Qt::red;
    TextColorMarked = TextColorStandard = TextColorSaturday = text;
    TextColorToday = Qt::blue;
    TextColorSunday = Qt::red;
    FixedColor = p.color(QPalette::Button);
    FrameColorSelected = p.color(QPalette::Highlight);
    setFocusPolicy(Qt::StrongFocus);
    resize(192, 115);
    date = QDate::currentDate();
    recalculate();
}

// The maximum is tested last and wins if the limits cross: with a minimum of the 10th and a
// maximum of the 5th, the 7th becomes the 5th. An invalid limit counts as none.
QDate TKwCalendar::clamp(const QDate &value) const
{
    QDate d = value;
    if (minDate.isValid() && d < minDate)
        d = minDate;
    if (maxDate.isValid() && d > maxDate)
        d = maxDate;
    return d;
}

void TKwCalendar::SetDate(const QDate &value)
{
    if (!value.isValid())
        return;
    const QDate previous = date;
    date = clamp(value);
    // Must come before OnChange, so that the handler reads the week number and special day of the
    // new date. OnChange is called even when the date stays the same.
    recalculate();
    if (OnChange)
        OnChange(*this);
    // Marks set in OnChange for a new month are lost here when AutoDeleteMarks is on; they belong
    // in OnMonthChange, which runs after the clearing.
    if (date.year() != previous.year() || date.month() != previous.month())
        monthChanged();
    update();
}

void TKwCalendar::monthChanged()
{
    // A mark has no month, so one that is kept shows on the same day number of the new month.
    if (AutoDeleteMarks)
        marks.fill(false);
    update();
    if (OnMonthChange)
        OnMonthChange(*this);
}

void TKwCalendar::SetYear(int value)
{
    if (value < 1 || value == date.year())
        return;
    useCurrentDate = false;
    // The day is cut to the length of the target month, because SetDate ignores an invalid date:
    // 29 February 2024 with the year 2023 becomes 28 February.
    SetDate(QDate(value, date.month(),
                  std::min(date.day(), QDate(value, date.month(), 1).daysInMonth())));
}

void TKwCalendar::SetMonth(int value)
{
    if (value < 1 || value > 12 || value == date.month())
        return;
    useCurrentDate = false;
    SetDate(QDate(date.year(), value,
                  std::min(date.day(), QDate(date.year(), value, 1).daysInMonth())));
}

void TKwCalendar::SetDay(int value)
{
    if (value < 1 || value > date.daysInMonth() || value == date.day())
        return;
    useCurrentDate = false;
    SetDate(QDate(date.year(), date.month(), value));
}

void TKwCalendar::SetMinDate(const QDate &value)
{
    minDate = value;
    // SetDate clamps, so passing the unchanged date moves it to the new limit and tells the owner.
    if (minDate.isValid() && date < minDate)
        SetDate(date);
}

void TKwCalendar::SetMaxDate(const QDate &value)
{
    maxDate = value;
    if (maxDate.isValid() && date > maxDate)
        SetDate(date);
}

void TKwCalendar::SetUseCurrentDate(bool value)
{
    useCurrentDate = value;
    // Switching off leaves the date where it is. SetYear, SetMonth and SetDay clear the flag,
    // while SetDate itself does not touch it.
    if (value)
        SetDate(QDate::currentDate());
}

void TKwCalendar::ChangeMonth(int delta)
{
    // Steps over the edge of the month, then restores the day number as far as the new month has
    // it. NextMonth on 31 January 2023 goes from the edge, 31 January, to 1 February, and min(31,
    // 28) gives 28 February.
    const QDate first(date.year(), date.month(), 1);
    const QDate edge = delta < 0 ? first : first.addDays(first.daysInMonth() - 1);
    const QDate moved = edge.addDays(delta);
    const int day = std::min(date.day(), moved.daysInMonth());
    SetDate(QDate(moved.year(), moved.month(), day));
}

void TKwCalendar::SetStartOfWeek(int value)
{
    // Any value but 0 (Sunday) is taken as 1 (Monday).
    startOfWeek = value == 0 ? 0 : 1;
    recalculate();
    update();
}

void TKwCalendar::SetStyle(TKwCalendarStyle value)
{
    style = value;
    recalculate();
    update();
}

void TKwCalendar::SetShowHolidays(bool value)
{
    showHolidays = value;
    recalculate();
    update();
}

void TKwCalendar::SetMark(int day, bool marked)
{
    if (day >= 1 && day <= 31) {
        // The array has 32 places so that the day number is the index; place 0 is unused.
        marks[day] = marked;
        update();
    }
}

void TKwCalendar::recalculate()
{
    dayOfYear = kwcal::DayOfYear(date);
    weekNumber = kwcal::WeekNumber(date);
    dayCode = showHolidays ? kwcal::SpecialDayCode(date) : 0;
    dayText = showHolidays ? kwcal::SpecialDayName(dayCode) : QString();
}

int TKwCalendar::FirstColumn(const QDate &anyDayOfMonth, int startOfWeek)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    const int weekday = first.dayOfWeek() % 7; // 0 Sunday
    // The added 7 keeps the remainder from going negative: a month that begins on a Sunday, in
    // weeks that begin on Monday, gives (0 - 1 + 7) % 7, column 6.
    return (weekday - startOfWeek + 7) % 7;
}

int TKwCalendar::DayAt(const QDate &anyDayOfMonth, int startOfWeek, int column, int row)
{
    if (column < 0 || column > 6 || row < 1 || row > 6)
        return 0;
    // With the 1st in column 2, row 1 gives -1 at column 0, an empty cell, and 1 at column 2;
    // column 0 of row 2 gives 6.
    const int day = column - FirstColumn(anyDayOfMonth, startOfWeek) + 1 + 7 * (row - 1);
    return day < 1 || day > anyDayOfMonth.daysInMonth() ? 0 : day;
}

QRect TKwCalendar::CellRect(int column, int row) const
{
    const int headerHeight = 2 * fontMetrics().height();
    // Six lines fall between the seven columns, and six below the header and between the weeks, so
    // one figure serves both directions. At width 192 with lines of 1 pixel, 186 pixels are
    // shared: columns 0 to 3 get 27 and the others 26. Column 6 then starts at 6 * 26 + 4 + 6 =
    // 166 and fills the width exactly.
    const int lines = 6 * GridLineWidth;
    const int w = std::max(0, width() - lines), h = std::max(0, height() - lines - headerHeight);
    // The remaining pixels go one by one to the first columns and rows.
    const auto start = [](int total, int parts, int index) {
        const int size = total / parts, rest = total % parts;
        return index * size + std::min(index, rest);
    };
    const auto length = [](int total, int parts, int index) {
        return total / parts + (index < total % parts ? 1 : 0);
    };
    const int x = start(w, 7, column) + column * GridLineWidth;
    if (row == 0)
        return QRect(x, 0, length(w, 7, column), headerHeight);
    const int y = headerHeight + GridLineWidth + start(h, 6, row - 1) + (row - 1) * GridLineWidth;
    return QRect(x, y, length(w, 7, column), length(h, 6, row - 1));
}

// Later rules overwrite earlier ones: weekend, today, holiday, mark and last the owner's callback.
// The bold of today or a holiday stays when a mark changes the colours.
TKwCalendar::CellParams TKwCalendar::ParamsOf(const QDate &day)
{
    CellParams p;
    p.font = TextColorStandard;
    p.brush = palette().color(QPalette::Base);
    if (!DrawColors)
        return p;
    try {
        const int weekday = day.dayOfWeek() % 7;
        if (weekday == 0) {
            p.font = TextColorSunday;
            p.brush = BGColorSunday;
        } else if (weekday == 6) {
            p.font = TextColorSaturday;
            p.brush = BGColorSaturday;
        }
        if (day == QDate::currentDate()) {
            p.font = TextColorToday;
            p.brush = BGColorToday;
            p.bold = true;
        }
        if (showHolidays) {
            const int code = kwcal::SpecialDayCode(day);
            if (code > 0) {
                p.font = TextColorHoliday;
                p.brush = BGColorHoliday;
                p.bold = true;
                if (ShowHolidayNames)
                    p.holidayName = kwcal::SpecialDayName(code);
            }
        }
        // The month is compared because marks know only day numbers; the same day of another month
        // must not pick them up.
        if (ShowMarks && day.year() == date.year() && day.month() == date.month() &&
            marks[day.day()]) {
            p.font = TextColorMarked;
            p.brush = BGColorMarked;
        }
        // The remark is drawn one text line down, so the owner is asked for it only when the date
        // and the holiday name both stand in the top line.
        const bool topLine =
            [](TCellAlignment a) {
                return a == caTopLeft || a == caTopCenter || a == caTopRight;
            }(DateAlignment) &&
            (HolidayAlignment == caTopLeft || HolidayAlignment == caTopCenter ||
             HolidayAlignment == caTopRight);
        if (topLine && OnWantCellParams) {
            // Copies, so that a callback that throws halfway leaves the colours in p unchanged.
            QColor font = p.font, brush = p.brush;
            QString text;
            OnWantCellParams(*this, day, text, font, brush);
            p.remark = text;
            p.font = font;
            p.brush = brush;
        }
    } catch (const std::exception &) {
        // A failing colour rule leaves the colours set so far.
    }
    return p;
}

namespace {

Qt::Alignment alignmentOf(TCellAlignment a)
{
    switch (a) {
    case caTopLeft:
        return Qt::AlignTop | Qt::AlignLeft;
    case caBottomLeft:
        return Qt::AlignBottom | Qt::AlignLeft;
    case caTopCenter:
        return Qt::AlignTop | Qt::AlignHCenter;
    case caCenter:
        return Qt::AlignCenter;
    case caBottomCenter:
        return Qt::AlignBottom | Qt::AlignHCenter;
    case caTopRight:
        return Qt::AlignTop | Qt::AlignRight;
    case caBottomRight:
        return Qt::AlignBottom | Qt::AlignRight;
    }
    return Qt::AlignTop | Qt::AlignLeft;
}

// True when the two texts share a line from opposite ends and may meet; paintEvent shortens the
// holiday name only then.
bool oppositeSidesOfOneLine(TCellAlignment a, TCellAlignment b)
{
    return (a == caTopLeft && b == caTopRight) || (a == caTopRight && b == caTopLeft) ||
           (a == caBottomLeft && b == caBottomRight) || (a == caBottomRight && b == caBottomLeft);
}

} // namespace

void TKwCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const bool modern = style == tsModern;
    // The program speaks Danish whatever the machine's locale.
    const QLocale locale(QLocale::Danish, QLocale::Denmark);
    for (int column = 0; column < 7; ++column) {
        QRect cell = CellRect(column, 0);
        const int weekday = WeekdayOfColumn(column, startOfWeek);
        // QLocale counts Monday 1 to Sunday 7, so the Sunday column, 0 here, is passed as 7.
        const QString name = locale.dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat);
        if (modern) {
            QPainterPath path;
            path.addRoundedRect(cell.adjusted(1, 1, 0, 0), 5, 5);
            painter.fillPath(path, FixedColor);
        } else {
            painter.fillRect(cell, FixedColor);
        }
        painter.setPen(TextColorStandard);
        painter.drawText(cell, Qt::AlignCenter, name);
    }
    for (int row = 1; row <= 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            QRect cell = CellRect(column, row);
            if (!modern) {
                // Drawn before the test for an empty cell, so the standard style frames cells
                // without a day too.
                painter.setPen(QPen(FixedColor, GridLineWidth));
                painter.drawRect(cell);
            }
            const int number = DayAt(date, startOfWeek, column, row);
            if (number == 0)
                continue;
            const QDate day(date.year(), date.month(), number);
            const CellParams p = ParamsOf(day);
            if (modern)
                cell.adjust(1, 1, 0, 0);
            QPainterPath path;
            path.addRoundedRect(cell, modern ? 5 : 0, modern ? 5 : 0);
            painter.fillPath(path, p.brush);
            // The pen is 2 pixels wide, so the frame is drawn one pixel in, and the contents then
            // move in by 2 to stay clear of it.
            if (number == date.day()) {
                painter.setPen(QPen(FrameColorSelected, 2));
                painter.drawRoundedRect(cell.adjusted(1, 1, -1, -1), modern ? 5 : 0,
                                        modern ? 5 : 0);
                cell.adjust(2, 2, -2, -2);
            }
            QFont font = painter.font();
            font.setBold(p.bold);
            painter.setFont(font);
            painter.setPen(p.font);
            const QRect inner = cell.adjusted(2, 1, -2, -1);
            QString holiday = p.holidayName;
            const QString numberText = QString::number(number);
            if (oppositeSidesOfOneLine(DateAlignment, HolidayAlignment)) {
                // Measured in the font the text is drawn with, since bold changes the widths. The
                // name loses letters from its end until 5 pixels of the cell are left over, and
                // may vanish; the number is kept whole.
                const QFontMetrics metrics(font);
                while (!holiday.isEmpty() &&
                       metrics.horizontalAdvance(holiday) + metrics.horizontalAdvance(numberText) >
                           cell.width() - 5)
                    holiday.chop(1);
            }
            painter.drawText(inner, alignmentOf(HolidayAlignment), holiday);
            painter.drawText(inner, alignmentOf(DateAlignment), numberText);
            if (!p.remark.isEmpty()) {
                font.setBold(false);
                painter.setFont(font);
                const QRect below = inner.adjusted(0, painter.fontMetrics().height(), 0, 0);
                painter.drawText(below, Qt::AlignCenter | Qt::TextWordWrap, p.remark);
            }
            font.setBold(false);
            painter.setFont(font);
        }
    }
}

void TKwCalendar::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    // ReadOnly stops the grid's own moves, but OnKeyDown below still gets the key.
    if (!ReadOnly) {
        const int days = date.daysInMonth();
        const int row = (FirstColumn(date, startOfWeek) + date.day() - 1) / 7 + 1;
        handled = true;
        switch (event->key()) {
        case Qt::Key_Left:
            // Within the month and across its start the day before; the grid's own move is the
            // same for a day cell.
            SetDate(date.addDays(-1));
            break;
        case Qt::Key_Right:
            SetDate(date.addDays(1));
            break;
        case Qt::Key_Up:
            // A week back from the first seven days would leave the month, so the move stops at
            // the last day of the month before: from 3 May to 30 April, not 26 April.
            if (row == 1 || date.day() <= 7)
                SetDate(QDate(date.year(), date.month(), 1).addDays(-1));
            else
                SetDate(date.addDays(-7));
            break;
        case Qt::Key_Down:
            // The mirror of Key_Up: from 28 May the move goes to 1 June, not 4 June.
            if (row == 6 || date.day() + 7 > days)
                SetDate(QDate(date.year(), date.month(), days).addDays(1));
            else
                SetDate(date.addDays(7));
            break;
        case Qt::Key_Space:
            SetMark(date.day(), !IsMarked(date.day()));
            break;
        default:
            handled = false;
        }
    }
    // The handler sees the date after the move and may set handled either way.
    if (OnKeyDown)
        OnKeyDown(*this, event->key(), event->modifiers(), handled);
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

int TKwCalendar::dayAtPoint(const QPoint &point) const
{
    for (int row = 1; row <= 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            if (CellRect(column, row).contains(point))
                return DayAt(date, startOfWeek, column, row);
        }
    }
    // Reached for a point on a grid line or in the header; an empty day cell has already given 0
    // through DayAt.
    return 0;
}

void TKwCalendar::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const int day = dayAtPoint(event->position().toPoint());
    if (!ReadOnly && day > 0)
        SetDate(QDate(date.year(), date.month(), day));
}

// Replaces Qt's default, which would run mousePressEvent again; the first press has already chosen
// the day. OnDblClick comes wherever in the widget the click falls, also on the header.
void TKwCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (OnDblClick)
        OnDblClick(*this);
}
