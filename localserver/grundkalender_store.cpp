#include "localserver/grundkalender_store.h"

#include "core/db/db_helper.h"
#include "core/json/json_value.h"
#include "enrolment/calendar_days.h"

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

namespace local {

namespace {

GrundkalenderReply refused(int status, const QString &text)
{
    return {status, text.toUtf8(), false};
}

bool isMask(const QString &text)
{
    return text.size() == 366 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'7'; });
}

// The mask of a request body; empty when the body is no calendar object.
QString maskOf(const QByteArray &body, const TpzJSONobject *&object,
               std::unique_ptr<TpzJSONbase> &json)
{
    json = TpzJSON::Parse(body);
    object = dynamic_cast<const TpzJSONobject *>(json.get());
    const auto *kalender =
        object ? dynamic_cast<const TpzJSONstring *>(object->FieldByName(u"Kalender")) : nullptr;
    return kalender && isMask(kalender->Text()) ? kalender->Text() : QString();
}

int intMember(const TpzJSONobject &object, QStringView name)
{
    const TpzJSONbase *node = object.FieldByName(name);
    if (!node)
        return 0;
    bool ok = false;
    const int value = node->GetValue().toString().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

GrundkalenderStore::GrundkalenderStore(std::function<QDate()> today)
    : today(std::move(today))
{}

QString GrundkalenderStore::DemoMask(int schoolYear)
{
    QString mask(366, u'0');
    const QDate start(schoolYear, 8, 1);
    for (QDate d = start; d <= QDate(schoolYear + 1, 7, 31); d = d.addDays(1)) {
        QChar digit = u'0';
        const bool schoolHoliday =
            (d.weekNumber() == 42 && d.year() == schoolYear) ||
            (d.weekNumber() == 7 && d.year() == schoolYear + 1) ||
            (d >= QDate(schoolYear, 12, 23) && d <= QDate(schoolYear + 1, 1, 2)) || d.month() == 7;
        if (kwcal::IsWeekdayHoliday(d))
            digit = u'6';
        else if (kwcal::IsWeekend(d))
            digit = u'5';
        else if (schoolHoliday)
            digit = u'4';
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
    if (!knownSchool)
        return {200, "[]", true};
    seed(schoolCode);
    const int year = SchoolYearOf(workDate);
    std::vector<const Calendar *> found;
    for (const auto &[id, c] : calendars) {
        if (c.schoolCode == schoolCode)
            found.push_back(&c);
    }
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
    seed(schoolCode);
    for (const auto &[id, c] : calendars) {
        if (c.schoolCode == schoolCode && c.schoolYear == year)
            return refused(409, QStringLiteral("Skolen har allerede en grundkalender for %1/%2")
                                    .arg(year)
                                    .arg((year + 1) % 100, 2, 10, QChar(u'0')));
    }
    Calendar c{nextId++, schoolCode, year, mask, false};
    calendars[c.id] = c;
    return {201, toJson(c), true};
}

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
    if (found == calendars.end() || found->second.schoolCode != schoolCode)
        return refused(404, QStringLiteral("Grundkalenderen findes ikke for skolen"));
    if (found->second.readOnly)
        return refused(403, QStringLiteral("Grundkalenderen er skrivebeskyttet"));
    found->second.mask = mask;
    return {200, toJson(found->second), true};
}

} // namespace local
