/*
 * Keeps schools' base calendars in memory and answers list, add and change requests with a status
 * and a body. A calendar is a text of 366 digits, one per day from 1 August. Each request is
 * checked first, then the mutex is taken, and seed() gives the school its demo calendars before
 * the stored ones are looked at. Successful replies carry JSON, refusals plain text. Ids come from
 * one counter shared by all schools, so a lookup by id must also compare the school.
 */
#include "localserver/grundkalender_store.h"

#include "core/db/db_helper.h"
#include "core/json/json_value.h"

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

namespace local {

namespace {

// `json` is false here, which marks the body as plain text.
GrundkalenderReply refused(int status, const QString &text)
{
    return {status, text.toUtf8(), false};
}

// The length is 366 for every school year, also one with 365 days, whose last digit then stands
// for no day.
bool isMask(const QString &text)
{
    return text.size() == 366 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'7'; });
}

// The mask of a request body; empty when the body is no calendar object.
QString maskOf(const QByteArray &body, const TpzJSONobject *&object,
               std::unique_ptr<TpzJSONbase> &json)
{
    // `object` points into the tree that `json` owns, so the caller keeps both for as long as it
    // reads members. A valid mask is never empty, so an empty result can stand for every failure,
    // and a non-empty one guarantees that `object` is set.
    json = TpzJSON::Parse(body);
    object = dynamic_cast<const TpzJSONobject *>(json.get());
    const auto *kalender =
        object ? dynamic_cast<const TpzJSONstring *>(object->FieldByName(u"Kalender")) : nullptr;
    return kalender && isMask(kalender->Text()) ? kalender->Text() : QString();
}

// A missing member and one that is no whole number both give 0, which add() refuses as a school
// year because it lies below 1900.
int intMember(const TpzJSONobject &object, QStringView name)
{
    const TpzJSONbase *node = object.FieldByName(name);
    if (!node)
        return 0;
    bool ok = false;
    const int value = node->GetValue().toString().toInt(&ok);
    return ok ? value : 0;
}

// The weekday-or-not public holidays of a calendar year, as the service knows them (Easter by
// Gauss' rule; Store bededag until 2023).
QList<QDate> publicHolidays(int year)
{
    // The constants 24 and 5 belong to the years 1900 to 2099. For 2024: a = 10, d = 214 % 30 = 4,
    // e = 33 % 7 = 5, and 22 + 4 + 5 = 31 gives 31 March.
    const int a = year % 19, d = (19 * a + 24) % 30;
    const int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + 5) % 7;
    QDate easter = 22 + d + e <= 31 ? QDate(year, 3, 22 + d + e) : QDate(year, 4, d + e - 9);
    // The rule's two exceptions, both moved a week back. 1981 gives d = 29 and e = 6, thus 26
    // April, and Easter was 19 April.
    if (easter.month() == 4 &&
        (easter.day() == 26 || (easter.day() == 25 && d == 28 && e == 6 && a > 10)))
        easter = easter.addDays(-7);
    QList<QDate> days{QDate(year, 1, 1), QDate(year, 12, 25), QDate(year, 12, 26)};
    // Days from Easter Sunday: Maundy Thursday, Good Friday, Easter Sunday and Monday, Ascension
    // Day, Whit Sunday and Monday.
    for (const int offset : {-3, -2, 0, 1, 39, 49, 50})
        days << easter.addDays(offset);
    if (year <= 2023)
        days << easter.addDays(26);
    return days;
}

} // namespace

GrundkalenderStore::GrundkalenderStore(std::function<QDate()> today)
    : today(std::move(today))
{}

QString GrundkalenderStore::DemoMask(int schoolYear)
{
    // Starts as all zeros, so in a school year without 29 February the last digit, which the loop
    // does not reach, stays 0.
    QString mask(366, u'0');
    const QDate start(schoolYear, 8, 1);
    // A school year runs from August to July and so takes holidays from two calendar years.
    const QList<QDate> holidays = publicHolidays(schoolYear) + publicHolidays(schoolYear + 1);
    for (QDate d = start; d <= QDate(schoolYear + 1, 7, 31); d = d.addDays(1)) {
        QChar digit = u'0';
        const bool schoolHoliday =
            (d.weekNumber() == 42 && d.year() == schoolYear) ||
            (d.weekNumber() == 7 && d.year() == schoolYear + 1) ||
            (d >= QDate(schoolYear, 12, 23) && d <= QDate(schoolYear + 1, 1, 2)) || d.month() == 7;
        const bool weekend = d.dayOfWeek() >= 6;
        // The order decides where kinds overlap. In the Christmas break of 2024, Wednesday 25
        // December gets 6, Friday the 27th gets 4 and Saturday the 28th gets 5.
        if (holidays.contains(d) && !weekend)
            digit = u'6';
        else if (weekend)
            digit = u'5';
        else if (schoolHoliday)
            digit = u'4';
        // The index is the number of days since 1 August: 1 August is 0 and 31 December is 152.
        mask[int(start.daysTo(d))] = digit;
    }
    return mask;
}

QByteArray GrundkalenderStore::toJson(const Calendar &c)
{
    QJsonObject object{{"Id", c.id},
                       {"SkoleKode", c.schoolCode},
                       {"Skoleaar", c.schoolYear},
                       {"Startdato", SchoolYearStartDate(c.schoolYear).toString(Qt::ISODate)},
                       {"Slutdato", SchoolYearEndDate(c.schoolYear).toString(Qt::ISODate)},
                       {"Kalender", c.mask},
                       {"IsReadOnly", c.readOnly}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The caller must hold `mutex`, since this changes `seeded`, `calendars` and `nextId`. The flag
// makes it run once per school.
void GrundkalenderStore::seed(int schoolCode)
{
    if (seeded[schoolCode])
        return;
    seeded[schoolCode] = true;
    const int present = SchoolYearOf(today());
    for (const auto &[year, readOnly] : {std::pair{present, false}, std::pair{present - 2, true}}) {
        Calendar c{nextId++, schoolCode, year, DemoMask(year), readOnly};
        calendars[c.id] = c;
    }
}

GrundkalenderReply GrundkalenderStore::list(int schoolCode, const QDate &workDate, bool knownSchool)
{
    if (!workDate.isValid())
        return refused(400, QStringLiteral("Ugyldig arbejdsdato"));
    std::lock_guard lock(mutex);
    // Returns before seed(), so asking about an unknown school stores nothing for it.
    if (!knownSchool)
        return {200, "[]", true};
    seed(schoolCode);
    const int year = SchoolYearOf(workDate);
    // The pointers lead into `calendars` and hold only while the mutex is locked.
    std::vector<const Calendar *> found;
    for (const auto &[id, c] : calendars) {
        if (c.schoolCode == schoolCode)
            found.push_back(&c);
    }
    // The work date's year comes first, then the rest from newest to oldest: with 2024 and 2022
    // stored and a work date in 2022/23, the order is 2022, 2024.
    std::stable_sort(found.begin(), found.end(), [year](const Calendar *a, const Calendar *b) {
        if ((a->schoolYear == year) != (b->schoolYear == year))
            return a->schoolYear == year;
        return a->schoolYear > b->schoolYear;
    });
    QByteArray body = "[";
    for (const Calendar *c : found)
        body += (body.size() > 1 ? "," : "") + toJson(*c);
    return {200, body + "]", true};
}

GrundkalenderReply GrundkalenderStore::add(int schoolCode, const QByteArray &body)
{
    std::unique_ptr<TpzJSONbase> json;
    const TpzJSONobject *object = nullptr;
    const QString mask = maskOf(body, object, json);
    if (mask.isEmpty())
        return refused(400, QStringLiteral("Kalenderen skal være 366 cifre fra 0 til 7"));
    const int year = intMember(*object, u"Skoleaar");
    if (intMember(*object, u"SkoleKode") != schoolCode || year < 1900 || year > 2099)
        return refused(400, QStringLiteral("Ugyldig skolekode eller ugyldigt skoleår"));
    std::lock_guard lock(mutex);
    // Seeding before the search makes the demo calendars count as present, so adding one for the
    // present school year is refused with 409 even on the school's first request.
    seed(schoolCode);
    for (const auto &[id, c] : calendars) {
        // The text names both years, the second with two digits: 2024 gives 2024/25 and 2099 gives
        // 2099/00.
        if (c.schoolCode == schoolCode && c.schoolYear == year)
            return refused(409, QStringLiteral("Skolen har allerede en grundkalender for %1/%2")
                                    .arg(year)
                                    .arg((year + 1) % 100, 2, 10, QChar(u'0')));
    }
    Calendar c{nextId++, schoolCode, year, mask, false};
    calendars[c.id] = c;
    return {201, toJson(c), true};
}

// Only the mask is taken from the body; a school code or school year in it is not looked at, so a
// calendar keeps its year.
GrundkalenderReply GrundkalenderStore::change(int schoolCode, int id, const QByteArray &body)
{
    std::unique_ptr<TpzJSONbase> json;
    const TpzJSONobject *object = nullptr;
    const QString mask = maskOf(body, object, json);
    if (mask.isEmpty())
        return refused(400, QStringLiteral("Kalenderen skal være 366 cifre fra 0 til 7"));
    std::lock_guard lock(mutex);
    seed(schoolCode);
    const auto found = calendars.find(id);
    // An id that belongs to another school gets the same answer as one that does not exist.
    if (found == calendars.end() || found->second.schoolCode != schoolCode)
        return refused(404, QStringLiteral("Grundkalenderen findes ikke for skolen"));
    if (found->second.readOnly)
        return refused(403, QStringLiteral("Grundkalenderen er skrivebeskyttet"));
    found->second.mask = mask;
    return {200, toJson(found->second), true};
}

} // namespace local
