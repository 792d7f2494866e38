/*
 * Runs the absence month against the demo school database, from loading through typed keys to the
 * saved rows. The causes are loaded first, then the month, and the test edits the day cells in
 * place through references into the loaded persons. Save writes the changed days and ends the
 * write transaction, after which the rows are read back with separate SQL. The demo data follows
 * the current month, so the expected days are counted from its first Monday.
 */
#include "core/db/database.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/payroll/fravaer_maaned.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Its own namespace: the test programs are built in unity batches.
namespace absencemonthtest {

class AbsenceMonthTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
        maja = person(94101);
        lars = person(94102);
        const QDate first(today.year(), today.month(), 1);
        // The first Monday of the month: if the 1st is a Wednesday (3), 5 days are added and it is
        // the 6th; if the 1st is a Monday, 7 % 7 adds none.
        monday = first.addDays((8 - first.dayOfWeek()) % 7);
    }
    int person(int larerId)
    {
        return school
            .scalar(QStringLiteral("SELECT PERSON_ID FROM LARERX WHERE ID = %1").arg(larerId))
            .toInt();
    }
    // Returns a reference into the month, so edits through it are what Save sees. An unknown
    // person fails the test, but execution goes on with the first person, which requires a loaded
    // month that is not empty.
    TFravaerPerson &row(TLoenFravaerMaaned &m, int personId)
    {
        for (TFravaerPerson &p : m.Persons())
            if (p.Id == personId)
                return p;
        ADD_FAILURE() << "no person " << personId;
        return m.Persons()[0];
    }
    // The person's letters of the month, "." for an empty day.
    QString letters(TLoenFravaerMaaned &m, int personId)
    {
        QString s;
        for (const TFieldInfo &f : row(m, personId).Dage)
            s += m.Letter(f).isEmpty() ? QStringLiteral(".") : m.Letter(f);
        return s;
    }
    // Gives cause:hours:days of the live row in set of books 1, with "-" for NULL. No row gives an
    // empty text, and duplicates would show up joined by a semicolon.
    QString stored(int personId, const QDate &d)
    {
        return school
            .scalar(QStringLiteral("SELECT LIST(AARSAG_ID || ':' || COALESCE(TIMER, '-') || ':' "
                                   "|| COALESCE(ANTAL_DAGE, '-'), ';') FROM TUVOLO_FRAVAER "
                                   "WHERE PERSON_ID = %1 AND DATO = '%2' AND DELETED = 0 AND "
                                   "REGNSKABS_ID = 1")
                        .arg(personId)
                        .arg(d.toString(Qt::ISODate)))
            .toString();
    }

    const QDate today = QDate::currentDate();
    QDate monday;
    int maja = 0, lars = 0;
};

TEST_F(AbsenceMonthTest, LoadsTheDemoMonthTypesKeysAndSavesOnlyChangedDays)
{
    db::Transaction write(dm.pFIBDatabase);
    TLoenFravaerMaaned m(dm.pFIBDatabase, write, 1);
    m.LoadCauses();
    QStringList names;
    for (const TFravaerAarsag &a : m.Causes())
        names << a.Navn;
    EXPECT_EQ(names.join(u','), "<Slet>,A: Afspadsering,B: Barns første sygedag,F: Ferie,K: "
                                "Kursus,O: Barsel,S: Sygdom");
    m.Load(today.year(), today.month());
    EXPECT_EQ(row(m, maja).Dage.size(), today.daysInMonth());
    // Zero-based index of the Monday in Dage and in the letters. It is at most 6, so d0 + 11 is at
    // most 17 and fits in any month.
    const int d0 = monday.day() - 1;
    QString expected(today.daysInMonth(), u'.');
    expected[d0] = u'S';
    expected[d0 + 9] = u'K';
    expected[d0 + 10] = u'F';
    expected[d0 + 11] = u'F';
    EXPECT_EQ(letters(m, maja), expected);
    // Days and hours are held in 1/10000: 5000 is half a day and 30000 is three hours.
    EXPECT_EQ(row(m, lars).Dage[d0 + 1].AntalDage, 5000);
    EXPECT_EQ(row(m, maja).Dage[d0 + 9].Timer, 30000);
    EXPECT_FALSE(m.Changed());

    // A key that is no cause changes nothing; a lower-case letter registers the cause.
    TFieldInfo &tue = row(m, maja).Dage[d0 + 1];
    EXPECT_FALSE(m.TypeKey(tue, 'q'));
    EXPECT_FALSE(m.Changed());
    EXPECT_TRUE(m.TypeKey(tue, 'b'));
    EXPECT_EQ(m.Letter(tue), "B");
    tue.AntalDage = 5000;
    // Lars's stored half day keeps its days when only the cause changes.
    EXPECT_TRUE(m.TypeKey(row(m, lars).Dage[d0 + 1], 'F'));
    // Maja's sick Monday is cleared; a day typed and cleared again sends nothing.
    TLoenFravaerMaaned::ClearDay(row(m, maja).Dage[d0]);
    TFieldInfo &wed = row(m, maja).Dage[d0 + 2];
    EXPECT_TRUE(m.TypeKey(wed, 'S'));
    TLoenFravaerMaaned::ClearDay(wed);
    // Three days differ from what was loaded: Maja's Tuesday and Monday and Lars's Tuesday. Her
    // Wednesday is back at its loaded state and is not counted.
    EXPECT_EQ(m.Save(), 3);
    EXPECT_FALSE(m.Changed());
    EXPECT_FALSE(write.active());

    EXPECT_EQ(stored(maja, monday.addDays(1)), "3:-:0.5000");
    EXPECT_EQ(stored(lars, monday.addDays(1)), "2:-:0.5000");
    EXPECT_EQ(stored(maja, monday), "");
    EXPECT_EQ(stored(maja, monday.addDays(2)), "");
    // Save also updates the cells: the inserted day has received its id, and the cleared day has
    // lost its own.
    EXPECT_GT(tue.Id, 0);
    EXPECT_EQ(row(m, maja).Dage[d0].Id, 0);
    // Set of books 2 is untouched and has its own staff.
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOLO_FRAVAER WHERE REGNSKABS_ID = 2 AND "
                          "DELETED = 0")
                  .toInt(),
              1);
    TLoenFravaerMaaned other(dm.pFIBDatabase, write, 2);
    other.LoadCauses();
    other.Load(today.year(), today.month());
    EXPECT_EQ(other.Persons().size(), 2);
}

} // namespace absencemonthtest
