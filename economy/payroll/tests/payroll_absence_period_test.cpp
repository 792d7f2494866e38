/*
 * Drives the dialog that registers one absence cause for several persons over a period, and reads
 * the resulting rows back from the school database. Each run fills the dialog with persons,
 * calendar, causes and dates and then calls Ok, which checks the input, skips days off and writes
 * the remaining days. The fixture empties the absence table first, so the cases in December 2026
 * start without rows. Expected message boxes are scripted before the call that raises them.
 */
#include "core/db/database.h"
#include "core/memtable/memtable.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/payroll/fravaer_periode.h"
#include "shell/date_edit.h"
#include "tests/support/scripted_dialogs.h"

#include <memory>
#include <QComboBox>
#include <QDate>
#include <QString>

// Its own namespace: the test programs are built in unity batches.
namespace absenceperiodtest {

using memtable::FieldType;
using memtable::MemTable;

// A base calendar from 1 August 2026, all normal days but the given ones.
std::unique_ptr<MemTable> calendar(const QList<std::pair<QDate, int>> &days)
{
    // The calendar is one digit per day, indexed by the distance from the start: 8 December 2026
    // is 129 days after 1 August, so its type stands at index 129. Given dates must lie within the
    // 366 days and types must be single digits.
    const QDate start(2026, 8, 1);
    QString mask(366, u'0');
    for (const auto &[date, type] : days)
        mask[int(start.daysTo(date))] = QChar(u'0' + type);
    auto table = std::make_unique<MemTable>();
    table->addField("Kalender", FieldType::String, 366);
    table->addField("Startdato", FieldType::String);
    table->open();
    table->append();
    table->setFieldValue("Kalender", mask);
    table->setFieldValue("Startdato", start.toString(Qt::ISODate));
    table->post();
    return table;
}

class AbsencePeriodTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
        // The demo absence lies in the current month; these cases choose their own days.
        demoRows = school
                       .scalar(QStringLiteral(
                           "SELECT LIST(AARSAG_ID || ':' || REGNSKABS_ID || ':' || "
                           "EXTRACT(WEEKDAY FROM DATO), ',') FROM (SELECT * FROM TUVOLO_FRAVAER "
                           "WHERE EXTRACT(MONTH FROM DATO) = EXTRACT(MONTH FROM CURRENT_DATE) "
                           "ORDER BY ID)"))
                       .toString();
        // Must come after demoRows is read, since it removes the rows that text describes.
        school.exec(QStringLiteral("DELETE FROM TUVOLO_FRAVAER"));
        maja = person(94101);
        lars = person(94102);
    }
    int person(int larerId)
    {
        return school
            .scalar(QStringLiteral("SELECT PERSON_ID FROM LARERX WHERE ID = %1").arg(larerId))
            .toInt();
    }
    // Lists live December rows as person:day:cause:days, with "-" where the days are NULL. The
    // order is by date and then person id, which puts M before L on the same day.
    QString rows(int regnskab = 1)
    {
        return school
            .scalar(QStringLiteral(
                        "SELECT LIST(R, ';') FROM (SELECT IIF(PERSON_ID = %1, 'M', 'L') || ':' "
                        "|| EXTRACT(DAY FROM DATO) || ':' || AARSAG_ID || ':' || "
                        "COALESCE(ANTAL_DAGE, '-') AS R FROM TUVOLO_FRAVAER WHERE PERSON_ID IN "
                        "(%1, %2) AND DELETED = 0 AND REGNSKABS_ID = %3 AND DATO BETWEEN DATE "
                        "'2026-12-01' AND DATE '2026-12-31' ORDER BY DATO, PERSON_ID)")
                        .arg(maja)
                        .arg(lars)
                        .arg(regnskab))
            .toString();
    }
    // Runs "Ok" for both persons; the dialog's causes are those of set of books 1.
    bool ok(int aarsag, const QDate &fra, const QDate &til, std::unique_ptr<MemTable> kalender)
    {
        // The list has a blank and an entry that is not a number, and the two real ids must still
        // be picked out of it.
        TfrmLoenFravaerPeriodeOpd d(nullptr, QStringLiteral("%1, %2,x").arg(maja).arg(lars));
        d.SetKalenderData(std::move(kalender));
        // Has to run before findData, which would otherwise find no cause and return -1. A null
        // calendar is allowed and leaves weekends as the days to skip.
        d.FillCauses();
        d.cbAarsag->setCurrentIndex(d.cbAarsag->findData(aarsag));
        d.deFra->setValue(fra);
        d.deTil->setValue(til);
        return d.Ok();
    }

    tests::ScriptedDialogs dialogs;
    int maja = 0, lars = 0;
    QString demoRows;
};

TEST_F(AbsencePeriodTest, TheDemoHasAMonthOfAbsenceOnWeekdays)
{
    // Cause:set of books:weekday (1 Monday).
    EXPECT_EQ(demoRows, "1:1:1,4:1:3,2:1:4,2:1:5,1:1:2,94701:2:1");
}

TEST_F(AbsencePeriodTest, WritesTheWorkingDaysForEveryPersonAndSkipsHolidays)
{
    // Friday 4 to Monday 7 December without a calendar: two days each.
    EXPECT_TRUE(ok(1, QDate(2026, 12, 4), QDate(2026, 12, 7), nullptr));
    EXPECT_EQ(rows(), "M:4:1:-;L:4:1:-;M:7:1:-;L:7:1:-");
    // With a calendar: the 8th a holiday (4), the 9th pupil-free (2), the 10th a public holiday.
    EXPECT_TRUE(
        ok(3, QDate(2026, 12, 7), QDate(2026, 12, 11),
           calendar({{QDate(2026, 12, 8), 4}, {QDate(2026, 12, 9), 2}, {QDate(2026, 12, 10), 6}})));
    // The 7th is overwritten from cause 1 to 3 instead of getting a second row, and the 4th lies
    // before the period and stays. Type 2 on the 9th counts as a working day, unlike types 4 and
    // 6.
    EXPECT_EQ(rows(), "M:4:1:-;L:4:1:-;M:7:3:-;L:7:3:-;M:9:3:-;L:9:3:-;M:11:3:-;L:11:3:-");
}

TEST_F(AbsencePeriodTest, AnExistingDayKeepsItsDaysAndClearingLeavesOtherBooksAndCauseSeven)
{
    school.exec(QStringLiteral("INSERT INTO TUVOLO_FRAVAER (PERSON_ID, DATO, AARSAG_ID, "
                               "ANTAL_DAGE, REGNSKABS_ID) VALUES (%1, DATE '2026-12-14', 1, 0.5, "
                               "1)")
                    .arg(maja));
    school.exec(QStringLiteral("INSERT INTO TUVOLO_FRAVAER (PERSON_ID, DATO, AARSAG_ID, "
                               "REGNSKABS_ID) VALUES (%1, DATE '2026-12-15', 7, 1)")
                    .arg(lars));
    school.exec(QStringLiteral("INSERT INTO TUVOLO_FRAVAER (PERSON_ID, DATO, AARSAG_ID, "
                               "REGNSKABS_ID) VALUES (%1, DATE '2026-12-14', 1, 2)")
                    .arg(lars));
    // Maja's half day survives the change from cause 1 to 2, while days without a row are inserted
    // with no number of days. Lars's cause 7 on the 15th is left alone here, and also when cause 0
    // clears the period below.
    EXPECT_TRUE(ok(2, QDate(2026, 12, 14), QDate(2026, 12, 15), nullptr));
    EXPECT_EQ(rows(), "M:14:2:0.5000;L:14:2:-;M:15:2:-;L:15:7:-");
    EXPECT_TRUE(ok(0, QDate(2026, 12, 14), QDate(2026, 12, 15), nullptr));
    EXPECT_EQ(rows(), "L:15:7:-");
    EXPECT_EQ(rows(2), "L:14:1:-");
}

TEST_F(AbsencePeriodTest, RefusesBadInputAndWritesNothing)
{
    TfrmLoenFravaerPeriodeOpd d(nullptr, QString::number(maja));
    d.FillCauses();
    // The current set of books' causes after "<Slet>", never cause 7.
    QStringList causes;
    for (int i = 0; i < d.cbAarsag->count(); ++i)
        causes << d.cbAarsag->itemData(i).toString();
    EXPECT_EQ(causes.join(u','), "0,5,3,2,4,6,1");

    // Each expectation is set before its call and verified right after it, so a message from one
    // case cannot satisfy the next.
    dialogs.expectError("Årsag skal udfyldes");
    d.cbAarsag->setCurrentIndex(-1);
    EXPECT_FALSE(d.Ok());
    dialogs.verifyAndClear();

    dialogs.expectError("Fradato og tildato skal være udfyldt.");
    EXPECT_FALSE(ok(1, QDate(2026, 12, 4), QDate(), nullptr));
    dialogs.verifyAndClear();

    dialogs.expectError("Fradato og tildato skal være inden for grundkalenderen.");
    // The 366 days from 1 August 2026 end on 1 August 2027, so a period to 2 August is one day too
    // long even though it starts inside.
    EXPECT_FALSE(ok(1, QDate(2027, 7, 30), QDate(2027, 8, 2), calendar({})));
    dialogs.verifyAndClear();

    dialogs.expectMessage("Tildato er før fradato – intet opdateret",
                          shell::MessageKind::Information);
    // A reversed period is not an error: Ok returns true after an information message, but writes
    // no rows.
    EXPECT_TRUE(ok(1, QDate(2026, 12, 7), QDate(2026, 12, 4), nullptr));
    dialogs.verifyAndClear();
    EXPECT_EQ(rows(), "");
}

} // namespace absenceperiodtest
