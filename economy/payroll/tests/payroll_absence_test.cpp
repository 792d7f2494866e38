/*
 * Covers the absence rules on two levels. The first tests call plain functions for keys, days off,
 * month navigation, periods and hours, which get the day type and the weekend test passed in and
 * so need no database. The fixture below them runs the stored procedure that saves one day on a
 * school database, one committed transaction per call. Its steps build on each other: the id from
 * one call is passed to later ones, and the final row list shows their combined effect.
 */
#include "core/db/database.h"
#include "core/db/query.h"
#include "economy/payroll/fravaer_rules.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>

// Its own namespace: the test programs are built in unity batches.
namespace absencetest {

TEST(FravaerRules, KeysAcceptEveryShortcutInEitherCaseAndNothingElse)
{
    // 200 is not a letter and is dropped, so pressing it finds no shortcut even though it is in
    // the list. The lookup returns the shortcut as listed, not the key pressed: 'K' gives 'k'.
    const QList<int> shortcuts{'S', 'F', 'k', 200};
    const QSet<int> keys = FravaerAcceptedKeys(shortcuts);
    EXPECT_EQ(keys, QSet<int>({'S', 's', 'F', 'f', 'k', 'K'}));
    const struct
    {
        int key;
        std::optional<int> shortcut;
    } cases[] = {{'s', 'S'},          {'S', 'S'},          {'K', 'k'},         {'q', std::nullopt},
                 {'1', std::nullopt}, {200, std::nullopt}, {' ', std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(FravaerShortcutOfKey(c.key, shortcuts), c.shortcut) << c.key;
    EXPECT_EQ(FravaerFlipCase('a'), 'A');
    EXPECT_EQ(FravaerFlipCase('Z'), 'z');
    // The flip changes the bit 0x20 without asking for a letter: '@' is 0x40 and becomes 0x60.
    // Callers have to check for letters themselves.
    EXPECT_EQ(FravaerFlipCase('@'), '`');
}

TEST(FravaerRules, WeekendAndHolidaySkipping)
{
    // 2026-12-04 is a Friday.
    const QDate fri(2026, 12, 4), sat(2026, 12, 5), sun(2026, 12, 6);
    // Two rules differ on purpose of use: Saturday, Sunday and type 6 count as weekend, while a
    // period also skips types 4 and 5. A calendar type of 0 does not turn a Saturday into a
    // working day, and without a type the weekday alone decides.
    const struct
    {
        QDate date;
        std::optional<int> dayType;
        bool weekend, periodSkip;
    } cases[] = {
        {fri, std::nullopt, false, false},
        {sat, std::nullopt, true, true},
        {sun, std::nullopt, true, true},
        {fri, 0, false, false},
        {fri, 1, false, false},
        {fri, 2, false, false},
        {fri, 3, false, false},
        {fri, 4, false, true},
        {fri, 5, false, true},
        {fri, 6, true, true},
        {sat, 0, true, true},
    };
    for (const auto &c : cases) {
        const std::string what = c.date.toString(Qt::ISODate).toStdString() + " type " +
                                 (c.dayType ? std::to_string(*c.dayType) : "none");
        EXPECT_EQ(FravaerErWeekendDag(c.date, c.dayType), c.weekend) << what;
        EXPECT_EQ(FravaerPeriodeSpringOver(c.date, c.dayType), c.periodSkip) << what;
    }
}

TEST(FravaerRules, NextDayMovesPastWeekendsAndStopsAtTheLastColumn)
{
    // December 2026: Saturdays 5, 12, 19, 26; Sundays 6, 13, 20, 27; day 24 a holiday here.
    const auto weekend = [](int d) {
        return FravaerErWeekendDag(QDate(2026, 12, d),
                                   d == 24 ? std::optional<int>(6) : std::nullopt);
    };
    // From Friday 4 the next day is Monday 7, and from 23 it is 25 because the 24th has type 6. On
    // the last day, 31, it stays where it is.
    const struct
    {
        int day, expected;
    } cases[] = {{1, 2}, {4, 7}, {23, 25}, {25, 28}, {30, 31}, {31, 31}};
    for (const auto &c : cases)
        EXPECT_EQ(FravaerNaesteDag(c.day, 31, weekend), c.expected) << c.day;
    // A month that ends on a weekend stops on its last column.
    const auto jan = [](int d) { return FravaerErWeekendDag(QDate(2026, 1, d), std::nullopt); };
    // 31 January 2026 is a Saturday, so the last column is returned even though it is a weekend
    // day.
    EXPECT_EQ(FravaerNaesteDag(30, 31, jan), 31);
}

TEST(FravaerRules, MonthsStayWithinOneSchoolYear)
{
    // The school year runs from August to July, so going back stops in month 8 and going forward
    // stops in month 7.
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(FravaerKanGaaTilbage(m), m != 8) << m;
        EXPECT_EQ(FravaerKanGaaFrem(m), m != 7) << m;
    }
    // A move across New Year must change the year too, in both directions.
    EXPECT_EQ(FravaerFlytMaaned(2026, 12, 1), QDate(2027, 1, 1));
    EXPECT_EQ(FravaerFlytMaaned(2027, 1, -1), QDate(2026, 12, 1));
    EXPECT_EQ(QDate(2028, 2, 1).daysInMonth(), 29);
    EXPECT_EQ(FravaerCaption(12, 2026), "Personale fraværsregistrering for december 2026");
}

TEST(FravaerRules, PeriodDaysAndTheCalendarSpan)
{
    const auto none = [](const QDate &) { return std::optional<int>(); };
    const auto iso = [](const QList<QDate> &days) {
        QStringList s;
        for (const QDate &d : days)
            s << d.toString(Qt::ISODate);
        return s.join(u' ');
    };
    // Friday to the next Monday: two days.
    EXPECT_EQ(iso(FravaerPeriodeDage(QDate(2026, 12, 4), QDate(2026, 12, 7), none)),
              "2026-12-04 2026-12-07");
    EXPECT_EQ(iso(FravaerPeriodeDage(QDate(2026, 12, 7), QDate(2026, 12, 4), none)), "");
    // The 8th gets type 4 and is skipped, the 9th type 2 and is kept, and other days type 0.
    const auto typed = [](const QDate &d) {
        return std::optional<int>(d.day() == 8 ? 4 : d.day() == 9 ? 2 : 0);
    };
    EXPECT_EQ(iso(FravaerPeriodeDage(QDate(2026, 12, 7), QDate(2026, 12, 10), typed)),
              "2026-12-07 2026-12-09 2026-12-10");

    // The calendar holds 366 days including its start, so an offset of 365 is the last day inside
    // and 366 is outside. An invalid start means there is no calendar, and then no period is
    // refused.
    const QDate start(2026, 8, 1);
    EXPECT_TRUE(FravaerIndenforKalender(start, start.addDays(365), start));
    EXPECT_FALSE(FravaerIndenforKalender(start.addDays(-1), start, start));
    EXPECT_FALSE(FravaerIndenforKalender(start, start.addDays(366), start));
    EXPECT_TRUE(FravaerIndenforKalender(QDate(2000, 1, 1), QDate(2099, 1, 1), QDate()));
}

TEST(FravaerRules, HoursAreAWholeOrDecimalNumberFromZeroToTwentyFour)
{
    // The units are 1/10000 hour, so 7,5 is 75000 and 24 is 240000, the highest value accepted.
    // Empty text is refused instead of being read as zero, and a fifth decimal is refused instead
    // of being rounded.
    const struct
    {
        const char *text;
        std::optional<qint64> units;
    } cases[] = {
        {"5", 50000},
        {"7,5", 75000},
        {"7.25", 72500},
        {"0", 0},
        {"24", 240000},
        {" 3,1234 ", 31234},
        {"24,0001", std::nullopt},
        {"25", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {",", std::nullopt},
        {"1,23456", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FravaerTimerFraTekst(QString::fromUtf8(c.text)), c.units) << c.text;
    // Back to text, the decimal mark is a comma and trailing zeros are dropped, along with the
    // mark when nothing follows it.
    EXPECT_EQ(FravaerTimerTilTekst(75000), "7,5");
    EXPECT_EQ(FravaerTimerTilTekst(50000), "5");
    EXPECT_EQ(FravaerTimerTilTekst(31234), "3,1234");
}

TEST(FravaerRules, ADayIsChangedWhenAnyEditedValueDiffersFromTheLoadedOne)
{
    // The values 1, 0, 5000 appear twice, as edited and as loaded cause, hours and days. Aarsag
    // and Timer are set back before the next field is changed, so each comparison is proved alone.
    TFieldInfo f{3, 1, 0, 5000, 1, 0, 5000, 17};
    EXPECT_FALSE(f.Changed());
    f.Aarsag = 2;
    EXPECT_TRUE(f.Changed());
    f.Aarsag = 1;
    f.Timer = 10000;
    EXPECT_TRUE(f.Changed());
    f.Timer = 0;
    f.AntalDage = 10000;
    EXPECT_TRUE(f.Changed());
}

// The day procedure on a fresh school database.
class AbsenceDayProcedureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<db::Database>();
        school.attach(*db);
    }
    // Runs the procedure for person 990001 on the day, committed; returns
    // "ID-set|AARSAG|TIMER|DAGE|STATUS" of the row it returns.
    QString day(const QDate &dato, const QVariant &gammelId, const QVariant &gammelAarsag,
                const QVariant &nyAarsag, const QVariant &timer, const QVariant &dage,
                int regnskab = 1)
    {
        // The call commits its own transaction, so the next call and the queries through school
        // see its result.
        db::Transaction tr(*db);
        tr.start();
        db::Query q(
            *db, tr,
            QStringLiteral("SELECT ID, PERSON_ID, DATO, AARSAG_ID, STATUS, TIMER, ANTAL_DAGE FROM "
                           "SP_UVOLO_FRAVAER_OPDATER_DAG(:GAMMEL_ID, :GAMMEL_PERSON_ID, "
                           ":GAMMEL_DATO, :GAMMEL_AARSAG_ID, :NY_ID, :NY_PERSON_ID, :NY_DATO, "
                           ":NY_AARSAG_ID, :NY_TIMER, :NY_ANTAL_DAGE, :REGNSKABS_ID)"));
        q.setParam(QStringLiteral("GAMMEL_ID"), gammelId);
        q.setParam(QStringLiteral("GAMMEL_PERSON_ID"), 990001);
        q.setParam(QStringLiteral("GAMMEL_DATO"), dato);
        q.setParam(QStringLiteral("GAMMEL_AARSAG_ID"), gammelAarsag);
        q.setParam(QStringLiteral("NY_ID"), gammelId);
        q.setParam(QStringLiteral("NY_PERSON_ID"), 990001);
        q.setParam(QStringLiteral("NY_DATO"), dato);
        q.setParam(QStringLiteral("NY_AARSAG_ID"), nyAarsag);
        q.setParam(QStringLiteral("NY_TIMER"), timer);
        q.setParam(QStringLiteral("NY_ANTAL_DAGE"), dage);
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        q.execQuery();
        QString result = QStringLiteral("(none)");
        if (!q.eof()) {
            // Kept for the test to pass on as the old id. It becomes NULL when the procedure
            // returns a row without an id, as it does after clearing.
            lastId = q.fieldByName(QStringLiteral("ID")).variant();
            result = QStringList({lastId.isNull() ? "-" : "id",
                                  q.fieldByName(QStringLiteral("AARSAG_ID")).asString(),
                                  q.fieldByName(QStringLiteral("TIMER")).asString(),
                                  q.fieldByName(QStringLiteral("ANTAL_DAGE")).asString(),
                                  q.fieldByName(QStringLiteral("STATUS")).asString()})
                         .join(u'|');
        }
        q.close();
        tr.commit();
        return result;
    }
    // Soft-deleted rows are included, with their DELETED flag before the set of books. Ordering by
    // ID shows the rows in the order they were created.
    QString rows()
    {
        return school
            .scalar(QStringLiteral(
                "SELECT LIST(R, ';') FROM (SELECT DATO || ':' || AARSAG_ID || ':' || "
                "COALESCE(TIMER, '-') || ':' || COALESCE(ANTAL_DAGE, '-') || ':' || DELETED || "
                "':' || REGNSKABS_ID AS R FROM TUVOLO_FRAVAER WHERE PERSON_ID = 990001 ORDER BY "
                "ID)"))
            .toString();
    }

    // Declared before db so that it is destroyed after it: the connection closes before the
    // database it is attached to goes away.
    tests::TestDatabase school{local::SchemaKind::School, false};
    std::unique_ptr<db::Database> db;
    QVariant lastId;
};

TEST_F(AbsenceDayProcedureTest, InsertsUpdatesKeepsStoredDaysAndSoftDeletes)
{
    const QDate d(2026, 12, 7);
    const QVariant none;
    // A new day in days counts one whole day; a new day on hours has no days.
    EXPECT_EQ(day(d, none, 0, 1, none, 0), "id|1||1.0000|0");
    const QVariant id = lastId;
    EXPECT_EQ(day(d.addDays(1), none, 0, 4, QStringLiteral("3.5"), 0), "id|4|3.5000||0");
    // A half day, then a change of cause only: the half day is kept.
    EXPECT_EQ(day(d, id, 1, 1, none, QStringLiteral("0.5")), "id|1||0.5000|0");
    // Days of 0 mean "not given". A stored row then keeps its 0.5000, while a new row without
    // hours gets 1.0000.
    EXPECT_EQ(day(d, id, 1, 2, none, 0), "id|2||0.5000|0");
    EXPECT_EQ(lastId, id);
    // Found by person and day when the caller has no id.
    EXPECT_EQ(day(d, none, 2, 3, none, none), "id|3||0.5000|0");
    EXPECT_EQ(lastId, id);
    // Cleared: soft-deleted, no id returned; the day can be registered again.
    EXPECT_EQ(day(d, id, 3, none, none, none), "-||||0");
    EXPECT_EQ(day(d, none, 0, 1, none, 0), "id|1||1.0000|0");
    EXPECT_NE(lastId, id);
    // Another set of books keeps its own row of the same day.
    EXPECT_EQ(day(d, none, 0, 1, none, 0, 2), "id|1||1.0000|0");
    // The cleared row remains with its last cause 3 and DELETED 1, and the new registration of the
    // same day is a separate row after it.
    EXPECT_EQ(rows(), "2026-12-07:3:-:0.5000:1:1;2026-12-08:4:3.5000:-:0:1;"
                      "2026-12-07:1:-:1.0000:0:1;2026-12-07:1:-:1.0000:0:2");
}

TEST_F(AbsenceDayProcedureTest, OneLiveRowPerPersonDayAndSetOfBooks)
{
    const QString insert = QStringLiteral(
        "INSERT INTO TUVOLO_FRAVAER (PERSON_ID, DATO, AARSAG_ID, REGNSKABS_ID, DELETED) VALUES "
        "(990001, DATE '2026-12-07', 1, 1, %1)");
    // A live row and a deleted one may share person, day and set of books, but the database itself
    // refuses a second live row. That is what allows a cleared day to be registered again.
    school.exec(insert.arg(0));
    school.exec(insert.arg(1));
    EXPECT_ANY_THROW(school.exec(insert.arg(0)));
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOLO_FRAVAER_AARSAG WHERE "
                                         "DELETED = 0 AND REGNSKABS_ID = 1 AND ID <> 7"))
                  .toInt(),
              6);
}

} // namespace absencetest
