/*
 * Checks the text functions behind the reporting to the authorities' services: the status line for
 * an ordered task and the request paths built from a school code.
 */
#include "exports/reporting/indberetning_rules.h"

#include <gtest/gtest.h>

namespace {

// Seconds are cut off, not rounded, so 09:05:59 is shown as 09:05. A status without a text of its
// own, here Canceled, is shown as "Ukendt".
TEST(Indberetning, TheStatusLineShowsTheNewestTaskOrNone)
{
    const struct
    {
        bool found;
        QDateTime created;
        QString status, shown;
    } cases[] = {
        {false, {}, {}, "Der er ikke bestilt en indberetning."},
        {true, {QDate(2022, 5, 4), QTime(14, 30)}, "Running",
         "Indberetning bestilt: 04-05-2022 14:30, status: er igang"},
        {true, {QDate(2021, 3, 3), QTime(9, 5, 59)}, "Faulted",
         "Indberetning bestilt: 03-03-2021 09:05, status: fejlet"},
        {true, {QDate(2026, 12, 1), QTime(0, 0)}, "WaitingForActivation",
         "Indberetning bestilt: 01-12-2026 00:00, status: i kø"},
        {true, {QDate(2026, 12, 1), QTime(23, 59)}, "RanToCompletion",
         "Indberetning bestilt: 01-12-2026 23:59, status: indberettet"},
        {true, {QDate(2026, 12, 1), QTime(8, 0)}, "Canceled",
         "Indberetning bestilt: 01-12-2026 08:00, status: Ukendt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(indberetning::StatusTekst(c.found, c.created, c.status), c.shown)
            << c.status.toStdString();
}

TEST(Indberetning, ThePathsCarryTheSchoolEncoded)
{
    EXPECT_EQ(TKarakterDatabaseService::Sti("280101", 2026, 17),
              "/api/TaskQueue/InsertKarakterDatabasenForSkole2/"
              "?skolekode=280101&skoleaar=2026&brugerid=17");
    // The space becomes %20 and the ampersand %26, so the code stays one parameter value and
    // cannot start another.
    EXPECT_EQ(TKarakterDatabaseService::Sti("28 01&x", 2026, 17),
              "/api/TaskQueue/InsertKarakterDatabasenForSkole2/"
              "?skolekode=28%2001%26x&skoleaar=2026&brugerid=17");
    EXPECT_EQ(indberetning::FravaerSti("280101"), "/REST/280101/UnicFravaerStatistik");
    // The slash is encoded as %2F, which keeps the code within a single path segment.
    EXPECT_EQ(indberetning::FravaerSti("../x"), "/REST/..%2Fx/UnicFravaerStatistik");
}

} // namespace
