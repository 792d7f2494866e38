/*
 * Answers the base-calendar questions that depend only on a day-type set, a type and a date: which
 * types are offered, what they are called, which letter picks them, and what a day defaults to or
 * remarks. A type is a number from 0 to 6 and indexes the text tables, so its meaning stays the
 * same from set to set. The functions take the set as an argument and do not read DayTypeSet
 * themselves.
 */
#include "enrolment/grundkalender_rules.h"

#include "core/calendar/calendar_days.h"
#include "core/calendar/field_kalender.h"

namespace grundkalender {

int DayTypeSet = 0;

namespace {

// Both arrays are indexed by day type. Capitals in items matter, because TypeForLetter searches
// for them: "søgneHelligdag" is found by H, not by S.
struct SetTexts
{
    const char *names[7];
    const char *items[7];
};

const SetTexts &textsOf(int set)
{
    static const SetTexts set0{{"Normal skemadag", "Skemafri", "Elevfri", "Lærerdag", "Ferie",
                                "Weekend", "Søgnehelligdag"},
                               {"Normal skemadag", "Skemafri", "Elevfri", "Lærerdag", "Ferie",
                                "Weekend", "søgneHelligdag"}};
    static const SetTexts set1{{"Normal skoledag", "Skemafri", "Elevfri", "Lærerdag", "Ferie",
                                "Weekend", "Søgnehelligdag"},
                               {"Normal skoledag", "Skemafri", "Elevfri", "Lærerdag", "Ferie",
                                "Weekend", "søgneHelligdag"}};
    static const SetTexts set3{
        {"Normal skemadag", "Skemafri", "UV-Fri", "", "", "Weekend", "Søgnehelligdag"},
        {"Normal skemadag", "Skemafri", "Uv-fri", "", "", "Weekend", "søgneHelligdag"}};
    // Any number other than 0 and 1 gets the texts of set 3, matching the fallback in
    // OfferedTypes.
    return set == 0 ? set0 : set == 1 ? set1 : set3;
}

} // namespace

int DayTypeSetOf(const QString &agreement)
{
    if (agreement == u"2005")
        return 0;
    if (agreement == u"2008")
        return 1;
    return 3;
}

QStringList AgreementItems()
{
    return {QStringLiteral("2005"), QStringLiteral("2008"), QStringLiteral("2013")};
}

QString AgreementItem(const QString &stored)
{
    return AgreementItems().contains(stored) ? stored : QStringLiteral("2008");
}

QString DayTypeName(int set, int type)
{
    return type >= 0 && type < 7 ? QString::fromUtf8(textsOf(set).names[type]) : QString();
}

QString DayTypeItem(int set, int type)
{
    return type >= 0 && type < 7 ? QString::fromUtf8(textsOf(set).items[type]) : QString();
}

QList<int> OfferedTypes(int set)
{
    if (set == 0)
        return {0, 1, 2, 3, 4, 5, 6};
    // Type 1 is not offered here but keeps its text in set 1, so a day that already has it can
    // still be named.
    if (set == 1)
        return {0, 2, 3, 4, 5, 6};
    return {0, 1, 2, 5, 6};
}

// The letter may be typed in either case, and the first match in offered order wins. For 's', set
// 0 gives 1 through "Skemafri"; set 1 does not offer that type and has no other item with a
// capital S, so it gives -1.
int TypeForLetter(int set, QChar letter)
{
    const QChar capital = letter.toUpper();
    for (const int type : OfferedTypes(set)) {
        if (DayTypeItem(set, type).contains(capital, Qt::CaseSensitive))
            return type;
    }
    return -1;
}

bool NeedsConfirmation(int fromType, int toType)
{
    return fromType == 5 || fromType == 6 || toType == 5 || toType == 6;
}

int DefaultDayType(const QDate &date)
{
    if (kwcal::IsWeekdayHoliday(date))
        return 6;
    return kwcal::IsWeekend(date) ? 5 : 0;
}

// A weekend or normal day is remarked only when it disagrees with the date: type 5 on a Wednesday
// gives "Weekend" with the Saturday brush, type 0 on a Sunday gives the normal day's name with the
// Today brush. Type 6 gets no remark, and types 1 to 4 get their name on any date.
Remark RemarkOf(int set, const QDate &date, int type)
{
    const bool weekend = kwcal::IsWeekend(date);
    if (type == 6)
        return {};
    if (type == 5)
        return weekend ? Remark{} : Remark{DayTypeName(set, 5), RemarkBrush::Saturday};
    if (type == 0)
        return weekend ? Remark{DayTypeName(set, 0), RemarkBrush::Today} : Remark{};
    return {DayTypeName(set, type), RemarkBrush::Unchanged};
}

// Suppose the counts for types 0 to 6 are 190, 10, 5, 4, 45, 104 and 7, and CountSkoledage gives
// 205. Then elevdage is 200, which is not yet red, arbejdsdage is 4 + 205 = 209, and dageIAlt is
// 209 + 45 + 7 + 104 = 365.
Totals CountTotals(TFieldKalender &kalender, const QDate &from, const QDate &to)
{
    Totals t;
    t.type[0] = kalender.CountSkemadage(from, to);
    t.type[1] = kalender.CountSkemafriDage(from, to);
    t.type[2] = kalender.CountElevfriDage(from, to);
    t.type[3] = kalender.CountLaererdage(from, to);
    t.type[4] = kalender.CountFeriedage(from, to);
    t.type[5] = kalender.CountWeekenddage(from, to);
    t.type[6] = kalender.CountSoegnehelligdage(from, to);
    t.elevdage = t.type[0] + t.type[1];
    t.skoledage = kalender.CountSkoledage(from, to);
    t.arbejdsdage = t.type[3] + t.skoledage;
    t.dageIAlt = t.arbejdsdage + t.type[4] + t.type[6] + t.type[5];
    return t;
}

QString MonthName(int month)
{
    static const char *const names[] = {"Januar",    "Februar", "Marts",    "April",
                                        "Maj",       "Juni",    "Juli",     "August",
                                        "September", "Oktober", "November", "December"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString CaptionOf(const QDate &date)
{
    return QStringLiteral("%1 %2   Uge %3")
        .arg(MonthName(date.month()))
        .arg(date.year())
        .arg(kwcal::WeekNumber(date));
}

} // namespace grundkalender
