#pragma once

#include "enrolment/grundkalender_rules.h"
#include "enrolment/kw_calendar.h"

#include <functional>
#include <map>
#include <QDate>
#include <QFrame>

class QComboBox;
class QLabel;
class QPushButton;
class TFieldKalender;

namespace memtable {
class MemTable;
}

// The base-calendar panel: a month grid bound to the calendar row, month navigation, the picker
// for the selected day's type and the running totals of the school year.
class TVQ3100Kalender : public QFrame
{
    Q_OBJECT

public:
    explicit TVQ3100Kalender(QWidget *parent = nullptr);
    ~TVQ3100Kalender() override;

    QDate MinDate() const { return minDate; }
    QDate MaxDate() const { return maxDate; }
    void SetMinDate(const QDate &value);
    void SetMaxDate(const QDate &value);
    void SetDataSource(memtable::MemTable *table);
    void SetDataField(const QString &name);
    TKwCalendarStyle Style() const { return grid->Style(); }
    void SetStyle(TKwCalendarStyle value);
    QStringList ComboBoxItems() const;

    bool Greenland = false;
    // Day types cannot be changed while set (the calendar is the service's read-only one).
    bool ReadOnly = false;
    QDate SelectedDate() const { return grid->Date(); }

    std::function<void(TVQ3100Kalender &)> OnChange;
    std::function<void(TKwCalendar &)> OnDblClick;
    std::function<void(TKwCalendar &, int key, Qt::KeyboardModifiers)> OnCalendarKeyDown;
    std::function<void(TKwCalendar &, const QDate &, QString &, QColor &, QColor &)>
        OnWantCellParams;

    TKwCalendar &Grid() { return *grid; }
    TFieldKalender &FieldKalender() { return *kalender; }
    QComboBox &Picker() { return *picker; }

    void BuildNavigation();
    void LayoutControls();
    void ApplyDayTypeSet();
    void RefreshDayTypeTexts();
    void UpdateTotals();
    void DateChanged();
    // The picker chose the item at index (of the offered types).
    void DayTypeComboChange(int index);
    // True when the key was handled.
    bool CalendarKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // For the window's tests and the warning colours.
    const grundkalender::Totals &Totals() const { return totals; }
    QString TotalText(const QString &key) const;
    QColor TotalColor(const QString &key) const;
    bool TotalVisible(const QString &key) const;
    QString Caption() const;
    QString DayTextShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TotalLabels
    {
        QLabel *caption = nullptr;
        QLabel *value = nullptr;
    };
    void storeType(int type);
    void showTypeOfDate();
    void wantCellParams(TKwCalendar &grid, const QDate &day, QString &text, QColor &font,
                        QColor &brush);

    TKwCalendar *grid = nullptr;
    TFieldKalender *kalender = nullptr;
    QComboBox *picker = nullptr;
    QPushButton *prevButton = nullptr;
    QPushButton *nextButton = nullptr;
    QLabel *caption = nullptr;
    QLabel *pickerLabel = nullptr;
    QLabel *dayText = nullptr;
    std::map<QString, TotalLabels> totalLabels;
    grundkalender::Totals totals;
    QDate minDate, maxDate;
    bool updatingPicker = false;
};
