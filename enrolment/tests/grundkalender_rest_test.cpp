/*
 * Runs the calendar service against a test server that keeps the requests it received, so a test
 * can check the rows left in the data set together with the path, method and status that produced
 * them. The school years are counted back from today: two years ago has a stored, read-only
 * calendar, and last year has none. The first test reads, the second inserts a calendar and then
 * changes it, and the third collects refusals.
 */
#include "core/db/db_helper.h"
#include "core/memtable/memtable.h"
#include "core/calendar/field_kalender.h"
#include "core/calendar/grundkalender_service.h"
#include "localserver/grundkalender_store.h"
#include "tests/support/cpr_sms_server.h"

#include <gtest/gtest.h>

namespace {

using memtable::FieldType;
using memtable::MemTable;

// The window's data set: typed fields as it declares them.
void declareCalendarFields(MemTable &table)
{
    // The mask has one digit per day from the start of the school year; 366 places make room for a
    // year with 29 February.
    table.addField("Kalender", FieldType::String, 366);
    table.addField("Skoleaar", FieldType::Integer);
    table.addField("SkoleKode", FieldType::Integer);
    table.addField("Startdato", FieldType::String);
    table.addField("Slutdato", FieldType::String);
    table.addField("IsReadOnly", FieldType::Boolean);
    table.addField("Id", FieldType::Integer);
}

class GrundkalenderRestTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared, so the server exists before the service
    // and outlives it.
    tests::CprSmsServer server{true};
    TGrundkalenderService service;
    const QDate today = QDate::currentDate();
    // Must stay below today, which it is computed from.
    const int present = SchoolYearOf(today);
};

TEST_F(GrundkalenderRestTest, FetchesTheWorkDatesYearFirstAndTellsEmptyFromFailed)
{
    MemTable table;
    declareCalendarFields(table);
    // A work date inside an older year shows that the year comes from this argument and not from
    // today's date.
    const QDate twoYearsAgo = SchoolYearStartDate(present - 2).addDays(40);
    TGrundkalenderFetch fetch = service.TryLoadIntoDataSet(280, table, twoYearsAgo);
    ASSERT_TRUE(fetch.ok) << fetch.error.toStdString();
    // The cursor stands on the row of the work date's year, and the field reads below rely on
    // that, as they don't navigate.
    ASSERT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.fieldValue("Skoleaar").toInt(), present - 2);
    EXPECT_TRUE(table.fieldValue("IsReadOnly").toBool());
    EXPECT_EQ(server.received().last().path,
              QStringLiteral("/REST/280/Grundkalender/280?arbejdsdato=%1")
                  .arg(twoYearsAgo.toString(Qt::ISODate)));

    // The demo mask: weekends, holidays and school holidays.
    const auto kalender = TGrundkalenderService::CreateFieldKalender(table);
    EXPECT_EQ(kalender->StartDate, SchoolYearStartDate(present - 2));
    EXPECT_EQ(kalender->Mask(), local::GrundkalenderStore::DemoMask(present - 2));
    const QDate christmas(present - 2, 12, 25);
    // Qt numbers Saturday 6 and Sunday 7, and a weekend outranks a holiday: 25 December 2021 was a
    // Saturday and gives 5, while in 2023 it was a Monday and gives 6.
    EXPECT_EQ(kalender->GetDayType(christmas), christmas.dayOfWeek() >= 6 ? 5 : 6);
    // 1 July belongs to the school year that began the summer before, hence present - 1 for the
    // calendar of present - 2.
    EXPECT_EQ(kalender->GetDayType(QDate(present - 1, 7, 1)),
              QDate(present - 1, 7, 1).dayOfWeek() >= 6 ? 5 : 4);

    // An unknown school has none; that is no failure.
    fetch = service.TryLoadIntoDataSet(999, table, today);
    EXPECT_TRUE(fetch.ok);
    EXPECT_EQ(table.recordCount(), 0);

    // A refused caller is a failure, and the lenient reader leaves no rows either.
    server.signInWith("forkert");
    fetch = service.TryLoadIntoDataSet(280, table, today);
    EXPECT_FALSE(fetch.ok);
    EXPECT_EQ(server.received().last().status, 401);
    service.LoadIntoDataSet(280, table, today);
    // After a failed read the table may be closed, so the count is asked for only while it is
    // active.
    EXPECT_EQ(table.active() ? table.recordCount() : 0, 0);
    // -1 tells a missing calendar from a calendar with 0 pupil days in the period.
    EXPECT_EQ(TGrundkalenderService::CountElevdage(service.GetCalendarDataSet(280, today).get(),
                                                   today, today),
              -1);
}

TEST_F(GrundkalenderRestTest, NewCalendarIsPostedThenChangesArePut)
{
    // Last school year has no calendar: the client makes the default one and posts it.
    const QDate workDate = SchoolYearStartDate(present - 1).addDays(10);
    MemTable table;
    declareCalendarFields(table);
    ASSERT_TRUE(service.TryLoadIntoDataSet(280, table, workDate).ok);
    table.first();
    // A successful reply can hold rows of other years, so the client has to compare the year to
    // see that its own is missing.
    ASSERT_NE(table.fieldValue("Skoleaar").toInt(), present - 1);
    // Clears those rows so that the appended one is the only row when the calendar is saved.
    table.emptyTable();

    TFieldKalender kalender;
    kalender.SetDataField("kalender");
    kalender.SetDataSet(&table);
    // The row must exist before the defaults are filled in, because the bound calendar writes its
    // mask into the current row.
    table.append();
    TGrundkalenderService::FillDefaultDayTypes(present - 1, kalender);
    table.setFieldValue("SkoleKode", 280);
    table.setFieldValue("Skoleaar", present - 1);
    table.setFieldValue("Startdato", SchoolYearStartDate(present - 1).toString(Qt::ISODate));
    table.setFieldValue("Slutdato", SchoolYearEndDate(present - 1).toString(Qt::ISODate));
    table.setFieldValue("IsReadOnly", false);
    table.post();
    service.SaveCalendar(table, workDate);
    const auto posted = server.received().last();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.path, QStringLiteral("/REST/280/Grundkalender?arbejdsdato=%1")
                               .arg(workDate.toString(Qt::ISODate)));
    EXPECT_EQ(posted.status, 201);
    // The save puts the Id given by the server into the row, and that Id decides whether the next
    // save inserts or updates.
    const int id = table.fieldValue("Id").toInt();
    EXPECT_GT(id, 0);

    // A second post for the year would be refused; the row now has its Id, so it is a PUT.
    kalender.SetDayType(dtFerie, SchoolYearStartDate(present - 1).addDays(3));
    service.SaveCalendar(table, workDate);
    EXPECT_EQ(server.received().last().method, "PUT");
    EXPECT_EQ(server.received().last().path,
              QStringLiteral("/REST/280/Grundkalender/%1?arbejdsdato=%2")
                  .arg(id)
                  .arg(workDate.toString(Qt::ISODate)));

    // A second table makes sure that the mask comes from the server and not from the row just
    // edited.
    MemTable reread;
    declareCalendarFields(reread);
    ASSERT_TRUE(service.TryLoadIntoDataSet(280, reread, workDate).ok);
    EXPECT_EQ(reread.fieldValue("Id").toInt(), id);
    EXPECT_EQ(reread.fieldValue("Kalender").toString(), kalender.Mask());
    const auto readBack = TGrundkalenderService::CreateFieldKalender(reread);
    EXPECT_EQ(readBack->GetDayType(SchoolYearStartDate(present - 1).addDays(3)), dtFerie);
}

TEST_F(GrundkalenderRestTest, RefusedSavesRaiseWithTheServicesText)
{
    MemTable table;
    declareCalendarFields(table);
    ASSERT_TRUE(
        service.TryLoadIntoDataSet(280, table, SchoolYearStartDate(present - 2).addDays(1)).ok);
    ASSERT_TRUE(table.fieldValue("IsReadOnly").toBool());
    const struct
    {
        // The cases share one table and run in order, so a change stays in the row for the next
        // case. The short mask gives 400 although the row is still read-only, so the mask is
        // judged before the write protection.
        const char *what;
        std::function<void(MemTable &)> change;
        int status;
        const char *text;
    } cases[] = {
        {"read-only", [](MemTable &) {}, 403, "Grundkalenderen er skrivebeskyttet"},
        {"short mask",
         [](MemTable &t) {
             t.edit();
             t.setFieldValue("Kalender", "0000");
         },
         400, "Kalenderen skal være 366 cifre fra 0 til 7"},
        {"digit 8",
         [](MemTable &t) {
             t.edit();
             // 365 zeros and an 8 make the right length, which leaves the digit as the reason for
             // the refusal.
             t.setFieldValue("Kalender", QString(365, u'0') + u'8');
         },
         400, "Kalenderen skal være 366 cifre fra 0 til 7"},
        {"another school's id",
         [](MemTable &t) {
             t.edit();
             t.setFieldValue("Id", 999);
             // Replaces the bad mask left by the previous case; otherwise the answer would concern
             // the mask and not the Id.
             t.setFieldValue("Kalender", QString(366, u'0'));
         },
         404, "Grundkalenderen findes ikke for skolen"},
    };
    for (const auto &c : cases) {
        c.change(table);
        try {
            service.SaveCalendar(table, QDate::currentDate());
            ADD_FAILURE() << c.what << " was saved";
        } catch (const EGrundkalenderSaveError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Grundkalenderen blev ikke gemt: ")))
                << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.text)))
                << e.what();
        }
        // Read after the exception, this shows that the refusal came from the server and not from
        // a check in the client.
        EXPECT_EQ(server.received().last().status, c.status) << c.what;
    }
    server.signInWith("forkert");
    EXPECT_THROW(service.SaveCalendar(table, QDate::currentDate()), EGrundkalenderSaveError);
    EXPECT_EQ(server.received().last().status, 401);
}

} // namespace
