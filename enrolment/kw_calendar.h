#pragma once

#include <array>
#include <functional>
#include <QColor>
#include <QDate>
#include <QWidget>

enum TCellAlignment {
    caTopLeft,
    caBottomLeft,
    caTopCenter,
    caCenter,
    caBottomCenter,
    caTopRight,
    caBottomRight
};
enum TKwCalendarStyle { tsStandard, tsModern };

// A month drawn as a grid of 7 columns and 7 rows (day names, then six weeks): weekends, today,
// marks and public holidays coloured, holiday names and the owner's remarks written in the cells.
class TKwCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit TKwCalendar(QWidget *parent = nullptr);

    // The selected day, kept within [MinDate, MaxDate] when those are set.
    QDate Date() const { return date; }
    void SetDate(const QDate &value);
    int Year() const { return date.year(); }
    int Month() const { return date.month(); }
    int Day() const { return date.day(); }
    void SetYear(int value);
    void SetMonth(int value);
    void SetDay(int value);
    QDate MinDate() const { return minDate; }
    QDate MaxDate() const { return maxDate; }
    void SetMinDate(const QDate &value);
    void SetMaxDate(const QDate &value);
    bool UseCurrentDate() const { return useCurrentDate; }
    void SetUseCurrentDate(bool value);

    void NextMonth() { ChangeMonth(1); }
    void PrevMonth() { ChangeMonth(-1); }
    void ChangeMonth(int delta);

    int StartOfWeek() const { return startOfWeek; }
    void SetStartOfWeek(int value);
    TKwCalendarStyle Style() const { return style; }
    void SetStyle(TKwCalendarStyle value);
    bool ShowHolidays() const { return showHolidays; }
    void SetShowHolidays(bool value);

    bool ShowHolidayNames = false;
    bool ShowMarks = true;
    bool AutoDeleteMarks = true;
    bool DrawColors = true;
    bool ReadOnly = false;
    bool AstronomicalData = false;
    int GridLineWidth = 1;
    TCellAlignment DateAlignment = caTopLeft;
    TCellAlignment HolidayAlignment = caTopRight;
    QColor BGColorHoliday, BGColorMarked, BGColorSelected, BGColorToday, BGColorSaturday,
        BGColorSunday;
    QColor TextColorHoliday, TextColorMarked, TextColorStandard, TextColorToday, TextColorSaturday,
        TextColorSunday;
    QColor FixedColor, FrameColorSelected;

    // The current date's special day.
    int SpecialDayCode() const { return dayCode; }
    QString DayText() const { return dayText; }
    int WeekNumber() const { return weekNumber; }
    int DayOfYear() const { return dayOfYear; }
    bool IsMarked(int day) const { return day >= 1 && day <= 31 && marks[day]; }
    void SetMark(int day, bool marked);

    // Layout: the column of the month's first day, and the day shown at column (0..6) and row
    // (1..6); 0 for an empty cell.
    static int FirstColumn(const QDate &anyDayOfMonth, int startOfWeek);
    static int DayAt(const QDate &anyDayOfMonth, int startOfWeek, int column, int row);
    // The weekday (0 Sunday .. 6 Saturday) of a column.
    static int WeekdayOfColumn(int column, int startOfWeek) { return (column + startOfWeek) % 7; }
    QRect CellRect(int column, int row) const;

    // The colours and text of one day as drawn; what OnWantCellParams sees and returns.
    struct CellParams
    {
        QColor font, brush;
        bool bold = false;
        QString holidayName;
        QString remark;
    };
    CellParams ParamsOf(const QDate &day);

    std::function<void(TKwCalendar &, const QDate &, QString &, QColor &, QColor &)>
        OnWantCellParams;
    std::function<void(TKwCalendar &)> OnChange;
    std::function<void(TKwCalendar &)> OnMonthChange;
    std::function<void(TKwCalendar &)> OnDblClick;
    // After the grid's own moves; set handled to consume the key.
    std::function<void(TKwCalendar &, int key, Qt::KeyboardModifiers, bool &handled)> OnKeyDown;

    QSize sizeHint() const override { return {192, 115}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void recalculate();
    void monthChanged();
    int dayAtPoint(const QPoint &point) const;
    QDate clamp(const QDate &value) const;

    QDate date;
    QDate minDate, maxDate;
    bool useCurrentDate = true;
    int startOfWeek = 1;
    TKwCalendarStyle style = tsModern;
    bool showHolidays = true;
    int dayCode = 0;
    QString dayText;
    int weekNumber = 0;
    int dayOfYear = 0;
    std::array<bool, 32> marks{};
};
