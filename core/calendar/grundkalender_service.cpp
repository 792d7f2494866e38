/*
 * Moves base calendars between the REST host and memory tables, and derives day types and
 * pupil-day counts from them. Fetching comes in two forms: LoadIntoDataSet ends quietly with an
 * empty table when the reply has the wrong shape, while TryLoadIntoDataSet passes the reply to
 * ReadReply and returns a reason. SaveCalendar sends the table's current row and stores the new
 * key in that same row. Work on single days goes through a TFieldKalender bound to the row, which
 * CreateFieldKalender sets up. The only thing shared between calls is the user's current school.
 */
#include "core/calendar/grundkalender_service.h"

#include "core/dataobjects/skole_objects.h"
#include "core/db/db_helper.h"
#include "core/json/json_value.h"
#include "core/memtable/json_memtable.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "core/calendar/calendar_days.h"
#include "core/calendar/field_kalender.h"

namespace {

QString isoDate(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd");
}

// Compares names without regard to case and returns the first match, or nullptr when the object
// has no such member. The node still belongs to the object.
const TpzJSONbase *memberOf(const TpzJSONobject &object, QStringView name)
{
    for (int i = 0; i < object.GetCount(); ++i) {
        if (object.NameAt(i).compare(name, Qt::CaseInsensitive) == 0)
            return object.FieldAt(i);
    }
    return nullptr;
}

// Accepts exactly 366 characters from '0' to '7'. A mask of 365 digits fails, and so does one that
// contains an '8'.
bool isMask(const QString &text)
{
    if (text.size() != TFieldKalender::MaskLength)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'7')
            return false;
    }
    return true;
}

// Why a record of the reply cannot be a calendar; empty when it can.
QString recordFault(const TpzJSONbase &node)
{
    const auto *object = dynamic_cast<const TpzJSONobject *>(&node);
    if (!object)
        return QStringLiteral("svaret indeholder andet end grundkalendere");
    const TpzJSONbase *kalender = memberOf(*object, u"Kalender");
    // The type test has to stand before the static_cast, which is valid only for a string node;
    // the short-circuit keeps isMask from running on anything else.
    if (!kalender || kalender->SelfType() != jsString ||
        !isMask(static_cast<const TpzJSONstring *>(kalender)->Text()))
        return QStringLiteral("kalenderen er ikke 366 cifre");
    const TpzJSONbase *start = memberOf(*object, u"Startdato");
    if (!start || !TGrundkalenderService::ParseDate(start->GetValue()).isValid())
        return QStringLiteral("startdatoen er ikke en dato");
    return QString();
}

// Emptying the table keeps rows from an earlier fetch, or from a conversion that stopped halfway,
// from passing as the result of this one. An inactive table is left as it is.
TGrundkalenderFetch failure(memtable::MemTable &dataSet, const QString &why)
{
    if (dataSet.active())
        dataSet.emptyTable();
    return {false, QStringLiteral("Grundkalenderen kunne ikke hentes: %1").arg(why)};
}

} // namespace

int TGrundkalenderService::CurrentSchoolCode()
{
    // A school code of 0 counts as no school, and the code kept as text on the user is used
    // instead; text that is no number gives 0.
    if (Bruger().Skole && Bruger().Skole->Skolekode != 0)
        return Bruger().Skole->Skolekode;
    return Bruger().AktuelSkoleKode.toInt();
}

QDate TGrundkalenderService::ParseDate(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDate>())
        return value.toDate();
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime().date();
    const QString text = value.toString();
    // Takes "2023-08-01" and "2023-08-01T00:00:00", where index 10 holds the 'T'. Text of any
    // other length or with another separator gives an invalid date, which callers test with
    // isValid(). The time part is cut off without any time zone conversion.
    if (text.size() != 10 && !(text.size() > 10 && text.at(10) == u'T'))
        return QDate();
    return QDate::fromString(text.left(10), u"yyyy-MM-dd");
}

std::unique_ptr<TpzJSONbase> TGrundkalenderService::FetchCalendarJson(int schoolCode,
                                                                      const QDate &workDate)
{
    // The path holds two school codes: first the current school as the caller, then the school
    // whose calendars are wanted.
    const QString path = QStringLiteral("/REST/%1/Grundkalender/%2?arbejdsdato=%3")
                             .arg(CurrentSchoolCode())
                             .arg(schoolCode)
                             .arg(isoDate(workDate));
    THTMLResponse response;
    RestGet(path, response);
    return TpzJSON::Parse(response.Body);
}

void TGrundkalenderService::LoadIntoDataSet(int schoolCode, memtable::MemTable &dataSet,
                                            const QDate &workDate)
{
    const auto json = FetchCalendarJson(schoolCode, workDate);
    try {
        TJSONUtil::JsonToDataset(json.get(), dataSet, TJSONTooLong::Refuse);
    } catch (const std::exception &) {
        // A reply of the wrong shape is no calendar.
        if (dataSet.active())
            dataSet.emptyTable();
    }
    // A start that is no date makes no calendar.
    if (dataSet.active() && dataSet.fieldIndex(QStringLiteral("Startdato")) >= 0) {
        dataSet.first();
        while (!dataSet.isEmpty() && !dataSet.eof()) {
            if (!ParseDate(dataSet.fieldValue(QStringLiteral("Startdato"))).isValid()) {
                // After a deletion the loop tests the current row again without next(), because
                // another row may have taken the deleted one's place; moving on would skip it.
                dataSet.deleteRecord();
                continue;
            }
            // recNo() counts from 0, so with three rows the loop stops at 2, after that row has
            // been checked.
            if (dataSet.recNo() == dataSet.recordCount() - 1)
                break;
            dataSet.next();
        }
        // Callers get the table on its first remaining row, which is the one CreateFieldKalender
        // would read.
        dataSet.first();
    }
}

void TGrundkalenderService::LoadIntoMemData(int schoolCode, memtable::MemTable &memData,
                                            const QDate &workDate)
{
    LoadIntoDataSet(schoolCode, memData, workDate);
}

TGrundkalenderFetch TGrundkalenderService::ReadReply(int status, const QByteArray &body,
                                                     memtable::MemTable &dataSet)
{
    // The message quotes at most the first 200 bytes of the body, so a long error page does not
    // fill it.
    if (status < 200 || status > 299)
        return failure(dataSet, QStringLiteral("tjenesten svarede %1 %2")
                                    .arg(status)
                                    .arg(QString::fromUtf8(body.left(200))));
    const auto json = TpzJSON::Parse(body);
    if (!json)
        return failure(dataSet, QStringLiteral("svaret er ikke JSON"));
    if (json->SelfType() != jsList)
        return failure(dataSet, QStringLiteral("svaret er ikke en liste"));
    // Every record is checked before the table is touched, so one bad calendar rejects the whole
    // list. LoadIntoDataSet differs here: it drops a row with a bad start date and keeps the
    // others.
    for (int i = 0; i < json->GetCount(); ++i) {
        const QString fault = recordFault(*json->GetChild(i));
        if (!fault.isEmpty())
            return failure(dataSet, fault);
    }
    try {
        TJSONUtil::JsonToDataset(json.get(), dataSet, TJSONTooLong::Refuse);
    } catch (const std::exception &e) {
        return failure(dataSet, QString::fromUtf8(e.what()));
    }
    return {true, QString()};
}

TGrundkalenderFetch TGrundkalenderService::TryLoadIntoDataSet(int schoolCode,
                                                              memtable::MemTable &dataSet,
                                                              const QDate &workDate)
{
    const QString path = QStringLiteral("/REST/%1/Grundkalender/%2?arbejdsdato=%3")
                             .arg(CurrentSchoolCode())
                             .arg(schoolCode)
                             .arg(isoDate(workDate));
    THTMLResponse response;
    RestGet(path, response);
    // Status 0 means that no HTTP answer came. An error text counts as a failure whatever the
    // status is, and is preferred to the general "ingen forbindelse".
    if (response.StatusCode == 0 || !response.ErrorText.isEmpty()) {
        const QString why =
            response.ErrorText.isEmpty() ? QStringLiteral("ingen forbindelse") : response.ErrorText;
        return failure(dataSet, why);
    }
    return ReadReply(response.StatusCode, response.Body, dataSet);
}

std::unique_ptr<memtable::MemTable> TGrundkalenderService::GetCalendarDataSet(int schoolCode,
                                                                              const QDate &workDate)
{
    auto dataSet = std::make_unique<memtable::MemTable>();
    LoadIntoDataSet(schoolCode, *dataSet, workDate);
    return dataSet;
}

void TGrundkalenderService::SaveCalendar(memtable::MemTable &dataSet, const QDate &workDate)
{
    // A pending edit or insert is posted first, so that the row is complete when RowToJson reads
    // it. Changes made through TFieldKalender reach the service this way, as that class leaves
    // posting to others.
    if (dataSet.state() != memtable::MemTable::State::Browse)
        dataSet.post();
    const auto object = TJSONUtil::RowToJson(dataSet);
    const TpzJSONbase *id = memberOf(*object, u"Id");
    const TpzJSONbase *code = memberOf(*object, u"SkoleKode");
    const int schoolCode = code ? code->GetValue().toInt() : CurrentSchoolCode();
    // A missing Id and a JSON null both mean a new calendar and lead to a POST. Any other value, 0
    // included, is put into the path of a PUT.
    const bool isNew = !id || id->SelfType() == jsNull;
    const QString path = isNew ? QStringLiteral("/REST/%1/Grundkalender?arbejdsdato=%2")
                                     .arg(schoolCode)
                                     .arg(isoDate(workDate))
                               : QStringLiteral("/REST/%1/Grundkalender/%2?arbejdsdato=%3")
                                     .arg(schoolCode)
                                     .arg(id->GetValue().toLongLong())
                                     .arg(isoDate(workDate));
    const QByteArray text = TpzJSON::ToText(object.get());
    // The client is created outside the try block because its ResponseBody() is still needed in
    // the handler and after the call.
    auto client = CreateRestClient();
    try {
        if (isNew)
            client->PostJson(RestUrl(path), text);
        else
            client->PutJson(RestUrl(path), text);
    } catch (const EHttpsException &e) {
        // The service's own text is preferred; the exception's text is used only when the body is
        // blank.
        throw EGrundkalenderSaveError(
            QStringLiteral("Grundkalenderen blev ikke gemt: %1")
                .arg(QString::fromUtf8(client->ResponseBody()).trimmed().isEmpty()
                         ? QString::fromUtf8(e.what())
                         : QString::fromUtf8(client->ResponseBody()).trimmed())
                .toStdString());
    }
    const int status = client->GetStatusCode();
    // Catches a refusal that the client reports through its status rather than by raising
    // EHttpsException.
    if (status < 200 || status > 299)
        throw EGrundkalenderSaveError(
            QStringLiteral("Grundkalenderen blev ikke gemt: %1 (%2)")
                .arg(QString::fromUtf8(client->ResponseBody()).trimmed(), QString::number(status))
                .toStdString());
    if (!isNew)
        return;
    // The new calendar's key, so that a later save changes it rather than adding another.
    const auto answer = TpzJSON::Parse(client->ResponseBody());
    const auto *answered = dynamic_cast<const TpzJSONobject *>(answer.get());
    const TpzJSONbase *newId = answered ? memberOf(*answered, u"Id") : nullptr;
    const int idField = dataSet.fieldIndex(QStringLiteral("Id"));
    // An answer without a numeric Id leaves the row unchanged and raises nothing, since the save
    // itself succeeded. The Id goes into the table's current row, so nothing between the request
    // and this point may move to another row.
    if (newId && newId->SelfType() == jsNumber && idField >= 0) {
        dataSet.edit();
        dataSet.setFieldValue(idField, newId->GetValue());
        dataSet.post();
    }
}

void TGrundkalenderService::FillDefaultDayTypes(int schoolYear, TFieldKalender &kalender)
{
    // The start date has to be set before the loop, because SetDayType finds each digit by its
    // distance from it.
    kalender.StartDate = QDate(schoolYear, 8, 1);
    const QDate last(schoolYear + 1, 7, 31);
    // School year 2023 runs from 1 August 2023 to 31 July 2024, which is 366 days because of the
    // leap day and uses the whole mask; a year without one uses 365 digits. The row is left in
    // edit mode for the owner to post.
    for (QDate day = kalender.StartDate; day <= last; day = day.addDays(1)) {
        quint8 type = dtNormal;
        // The holiday test comes first, so a date that passes both tests gets dtSoegnehelligdag
        // and not dtWeekend.
        if (kwcal::IsWeekdayHoliday(day))
            type = dtSoegnehelligdag;
        else if (kwcal::IsWeekend(day))
            type = dtWeekend;
        kalender.SetDayType(type, day);
    }
}

int TGrundkalenderService::CountElevdage(memtable::MemTable *calendarDataSet, const QDate &from,
                                         const QDate &to)
{
    // Greenland is settled before the period is checked, so even a reversed period gives -1 there.
    // Elsewhere a bad period raises, whether or not there is a calendar.
    if (CountrySettings().IsGreenland())
        return -1;
    if (SchoolYearOf(from) != SchoolYearOf(to))
        throw EGrundkalenderError(QStringLiteral("Fejl ved beregning af elevdage: Fradato (%1) og "
                                                 "tildato (%2) ligger ikke i samme skoleår")
                                      .arg(ShortDateText(from), ShortDateText(to))
                                      .toStdString());
    if (from > to)
        throw EGrundkalenderError(
            QStringLiteral(
                "Fejl ved beregning af elevdage: Tildato (%1) er mindre end fradato (%2)")
                .arg(ShortDateText(to), ShortDateText(from))
                .toStdString());
    if (!calendarDataSet || calendarDataSet->fieldCount() == 0 || !calendarDataSet->active() ||
        calendarDataSet->isEmpty())
        return -1;
    // Binding fills an empty mask with zeros, so a count can put the row into edit mode.
    const auto kalender = CreateFieldKalender(*calendarDataSet);
    return kalender->CountElevdage(from, to);
}

std::unique_ptr<TFieldKalender>
TGrundkalenderService::CreateFieldKalender(memtable::MemTable &calendarDataSet)
{
    auto kalender = std::make_unique<TFieldKalender>();
    int kalenderField = -1, startField = -1;
    // Field names are matched without regard to case; if two fields match, the last one wins.
    for (int i = 0; i < calendarDataSet.fieldCount(); ++i) {
        if (calendarDataSet.fieldName(i).compare(u"kalender", Qt::CaseInsensitive) == 0)
            kalenderField = i;
        if (calendarDataSet.fieldName(i).compare(u"startdato", Qt::CaseInsensitive) == 0)
            startField = i;
    }
    // The start date is read once, from the row that is current now. Moving the table to another
    // row reloads the mask but not StartDate, so a caller that moves must set it again or create a
    // new object.
    if (startField >= 0 && calendarDataSet.active() && !calendarDataSet.isEmpty())
        kalender->StartDate = ParseDate(calendarDataSet.fieldValue(startField));
    kalender->SetDataField(kalenderField >= 0 ? calendarDataSet.fieldName(kalenderField)
                                              : QStringLiteral("kalender"));
    // The field name is set before the table, so the first load already finds the right field. The
    // table is not owned: the object holds a guarded pointer and reads as unbound once the table
    // is gone.
    kalender->SetDataSet(&calendarDataSet);
    return kalender;
}
