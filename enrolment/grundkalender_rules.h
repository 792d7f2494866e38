#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TFieldKalender;

// The rules of the base-calendar window that need no widget: the day-type sets of the working-time
// agreements, the totals and their warning colour, and the defaults of a day.
namespace grundkalender {

// Program-wide, as the window leaves it.
extern int DayTypeSet;

// "2005" is set 0, "2008" set 1, anything else set 3.
int DayTypeSetOf(const QString &agreement);
// The stored agreement as the combo selects it: one of "2005", "2008", "2013", else "2008".
QString AgreementItem(const QString &stored);
QStringList AgreementItems();

QString DayTypeName(int set, int type);
QString DayTypeItem(int set, int type);
QList<int> OfferedTypes(int set);
// The offered type whose picker item holds the capital letter; -1 when none does.
int TypeForLetter(int set, QChar letter);

// Changing to or from a weekend or public holiday asks first.
bool NeedsConfirmation(int fromType, int toType);
constexpr const char *ConfirmText =
    "Du er muligvis ved at angive en ugyldig type for den pågældende dag! Er du sikker på, at du "
    "vil ændre dagtypen???";

// 6 for a public holiday on Monday to Friday, 5 on Saturday and Sunday, else 0.
int DefaultDayType(const QDate &date);

// The remark of a day cell and the background it asks for.
enum class RemarkBrush { Unchanged, Saturday, Today };
struct Remark
{
    QString text;
    RemarkBrush brush = RemarkBrush::Unchanged;
};
Remark RemarkOf(int set, const QDate &date, int type);

struct Totals
{
    int type[7] = {};
    int elevdage = 0;    // 0 + 1
    int skoledage = 0;   // 0, 1, 2
    int arbejdsdage = 0; // 3 + school days
    int dageIAlt = 0;    // working days + 4, 5, 6
    // Over the limits: pupil days 200, school days 209, holidays 25.
    bool pupilDaysRed() const { return elevdage > 200; }
    bool schoolDaysRed() const { return skoledage > 209; }
    bool holidaysRed() const { return type[4] > 25; }
};
Totals CountTotals(TFieldKalender &kalender, const QDate &from, const QDate &to);

// "Marts 2016   Uge 9"
QString CaptionOf(const QDate &date);
QString MonthName(int month);

} // namespace grundkalender
