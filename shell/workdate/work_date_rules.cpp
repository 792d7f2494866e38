/*
 * Holds the date arithmetic of a school year that turns on 1 August, and the steps that store the
 * user's choice. The date functions touch no shared state, while the setters change the shared
 * user object and reach the database through the data module. SetWorkDate uses the user's current
 * school, so a change through SetCurrentSchool must come first.
 */
#include "shell/workdate/work_date_rules.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"

QString SchoolYearLabel(int Year)
{
    // The second part is padded to two digits, so 2008 gives "2008/09".
    return QStringLiteral("%1/%2").arg(Year).arg(Year % 100 + 1, 2, 10, QLatin1Char('0'));
}

QDate NextSchoolYearStart(const QDate &Date)
{
    // 31 July 2024 gives 1 August 2024, but 1 August 2024 already gives 1 August 2025. A null date
    // has year and month 0, and since QDate has no year 0 the result is invalid too.
    return QDate(Date.month() <= 7 ? Date.year() : Date.year() + 1, 8, 1);
}

QDate LastSchoolYearEnd(const QDate &Date)
{
    // For 10 March 2024 the steps are 1 August 2024, 31 July 2024 and 31 July 2023.
    return NextSchoolYearStart(Date).addDays(-1).addYears(-1);
}

QString InvalidWorkDateText(const QDate &MinimumWorkDate)
{
    return QStringLiteral("Arbejdsdatoen er ikke gyldig.\rDatoen skal være minimum ") +
           MinimumWorkDate.toString(QStringLiteral("dd-MM-yyyy"));
}

int EnsureSchoolYear(int SchoolId, int Year)
{
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    {
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    "SELECT SK.ID, SK.BETEGNELSE, SK.AKTUELT, SK.SKOLEID, SK.SKOLEAR FROM TSKOLEAR "
                    "SK WHERE SK.SKOLEID = :SKOLEID AND SK.SKOLEAR = :SKOLEAR");
        q.setParam("SKOLEID", SchoolId);
        q.setParam("SKOLEAR", Year);
        q.execQuery();
        if (!q.eof())
            return q.fieldByName("ID").asInteger();
    }
    // The id is fetched before the insert, so it can be returned without reading the new row back.
    const int id = dm.GetNextGeneratorValue(QStringLiteral("TSKOLEAR_ID_GEN"));
    db::TransactionGuard guard(dm.pFIBTransactionWrite);
    db::Query insert(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                     "INSERT INTO TSKOLEAR (ID, BETEGNELSE, AKTUELT, SKOLEID, SKOLEAR) "
                     "VALUES (:ID, :BETEGNELSE, 0, :SKOLEID, :SKOLEAR)");
    insert.setParam("ID", id);
    insert.setParam("BETEGNELSE", SchoolYearLabel(Year));
    insert.setParam("SKOLEID", SchoolId);
    insert.setParam("SKOLEAR", Year);
    insert.execQuery();
    guard.commit();
    return id;
}

void SetCurrentSchool(int SchoolId)
{
    TBruger &user = Bruger();
    user.SetAktuelSkoleId(SchoolId);
    db::DataSet &schools = DM().dsluSkole;
    if (!schools.active())
        schools.open();
    // This moves the shared look-up to the school's row, from which the two fields are then read.
    if (schools.locate(QStringLiteral("ID"), SchoolId)) {
        user.AktuelSkoleNavn = schools.fieldByName(QStringLiteral("SKOLENAVN")).asString();
        user.AktuelSkoleKode = schools.fieldByName(QStringLiteral("SKOLEKODE")).asString();
    }
    user.Skole->SetId(SchoolId);
}

void SetWorkDate(const QDate &Date)
{
    TBruger &user = Bruger();
    const int year = SchoolYearOf(Date);
    // Comes before the assignments because it can raise; the date, year and id then change
    // together.
    const int id = EnsureSchoolYear(user.GetAktuelSkoleId(), year);
    user.Arbejdsdato = Date;
    user.SkoleaarId = id;
    user.Skoleaar = year;
}
