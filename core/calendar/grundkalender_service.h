#pragma once

#include <memory>
#include <QDate>
#include <QString>
#include <stdexcept>

class TpzJSONbase;
class TFieldKalender;

namespace memtable {
class MemTable;
}

// What a fetch of the base calendar came to: the service's list (possibly empty), or a failure
// with its Danish text.
struct TGrundkalenderFetch
{
    bool ok = false;
    QString error;
};

// A raised count of pupil days (dates in two school years, or in the wrong order).
class EGrundkalenderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A save the service refused or that did not reach it.
class EGrundkalenderSaveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The school's base calendars on the REST host: fetched as rows of a memory table, saved back
// one row at a time, filled with default day types, and pupil days counted. Holds no state.
class TGrundkalenderService
{
public:
    // The calendar list for the school, or nullptr when the call failed or the reply is no JSON.
    std::unique_ptr<TpzJSONbase> FetchCalendarJson(int schoolCode, const QDate &workDate);
    // Fills the table from the reply; no rows when there is none.
    void LoadIntoDataSet(int schoolCode, memtable::MemTable &dataSet, const QDate &workDate);
    void LoadIntoMemData(int schoolCode, memtable::MemTable &memData, const QDate &workDate);
    // As LoadIntoDataSet, but tells a failed fetch or a malformed reply (status, no JSON, not a
    // list of calendars, a mask that is not 366 digits, a start that is no date) from an empty
    // list; on failure the table is left without rows.
    TGrundkalenderFetch TryLoadIntoDataSet(int schoolCode, memtable::MemTable &dataSet,
                                           const QDate &workDate);
    // Reads a reply body into the table with the checks above; the fuzzed entry.
    static TGrundkalenderFetch ReadReply(int status, const QByteArray &body,
                                         memtable::MemTable &dataSet);
    std::unique_ptr<memtable::MemTable> GetCalendarDataSet(int schoolCode, const QDate &workDate);

    // POSTs a row without Id, PUTs one with it; raises EGrundkalenderSaveError with the service's
    // text when the save did not succeed. A POST's answer gives the row its Id.
    void SaveCalendar(memtable::MemTable &dataSet, const QDate &workDate);

    static void FillDefaultDayTypes(int schoolYear, TFieldKalender &kalender);
    // -1 in Greenland and without a calendar; raises EGrundkalenderError for a period across two
    // school years or one that ends before it starts.
    static int CountElevdage(memtable::MemTable *calendarDataSet, const QDate &from,
                             const QDate &to);
    static std::unique_ptr<TFieldKalender> CreateFieldKalender(memtable::MemTable &calendarDataSet);

    // The current school's code, as the paths name the caller.
    static int CurrentSchoolCode();
    // A date member as the service writes it ("yyyy-mm-dd", optionally with a time).
    static QDate ParseDate(const QVariant &value);
};
