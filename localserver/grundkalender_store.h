#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <QByteArray>
#include <QDate>
#include <QString>

namespace local {

// A reply of the base-calendar service: status and JSON (or plain) text.
struct GrundkalenderReply
{
    int status = 200;
    QByteArray body;
    bool json = true;
};

// The base calendars the local REST service keeps for the run: one per school and school year,
// numbered as they are added. A school the service knows (knownSchool) gets a demo calendar of the
// present school year and a read-only one of the year before the last when first asked about;
// last year has none, so the client makes its default there.
class GrundkalenderStore
{
public:
    explicit GrundkalenderStore(std::function<QDate()> today = [] { return QDate::currentDate(); });

    // The school's calendars, the work date's school year first; an empty list for an unknown
    // school.
    GrundkalenderReply list(int schoolCode, const QDate &workDate, bool knownSchool);
    // A new calendar of the path's school; refuses a second one for the same school year.
    GrundkalenderReply add(int schoolCode, const QByteArray &body);
    // Changes the mask of the stored calendar of that id, of that school, when it is not read-only.
    GrundkalenderReply change(int schoolCode, int id, const QByteArray &body);

    // The demo mask of a school year: weekends 5, public holidays on weekdays 6, the autumn and
    // winter weeks, Christmas and July 4, other days 0.
    static QString DemoMask(int schoolYear);

private:
    struct Calendar
    {
        int id = 0;
        int schoolCode = 0;
        int schoolYear = 0;
        QString mask;
        bool readOnly = false;
    };
    static QByteArray toJson(const Calendar &calendar);
    void seed(int schoolCode);

    std::function<QDate()> today;
    std::mutex mutex;
    std::map<int, Calendar> calendars; // by id
    std::map<int, bool> seeded;        // by school code
    int nextId = 1;
};

} // namespace local
