#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "economy/customers/uvo_integration.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A class of the demo school's year with: three siblings at one address, two at another, a
// pupil whose sibling lives elsewhere with a shared parent next to a pupil who is no sibling, and
// a pupil without an address.
class SiblingsPerHouseholdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                    "(30200, 102, 'S1', 1, 4)");
        const struct
        {
            int id;
            const char *adresse;
            const char *foedt;
            int foraelder;
        } pupils[] = {
            {30201, "Egevej 1", "2015-03-01", 30290},   {30202, "Egevej 1", "2017-03-01", 30290},
            {30203, "Egevej 1", "2019-03-01", 30290},   {30204, "Bøgevej 2", "2016-05-01", 30291},
            {30205, "Askevej 3", "2018-05-01", 30291},  {30206, "Bøgevej 2", "2014-05-01", 0},
            {30207, "Lindevej 4", "2013-01-01", 30292}, {30208, "Lindevej 4", "2016-01-01", 30292},
            {30209, nullptr, "2015-01-01", 0},
        };
        for (const int parent : {30290, 30291, 30292})
            school.exec(QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (%1, "
                                       "'Forælder', 'F%1')")
                            .arg(parent));
        for (const auto &p : pupils) {
            school.exec(
                QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, ADRESSE1, "
                               "POSTNR, FOEDDTO) VALUES (%1, 'Barn', 'B%1', %2, %3, '%4')")
                    .arg(p.id)
                    .arg(p.adresse ? QStringLiteral("'%1'").arg(p.adresse) : QStringLiteral("NULL"))
                    .arg(p.adresse ? QStringLiteral("8000") : QStringLiteral("NULL"))
                    .arg(p.foedt));
            school.exec(QStringLiteral("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, "
                                       "ELEVKLASSETRIN) VALUES (%1, %1, 30200, '2026-08-10', 4)")
                            .arg(p.id));
            if (p.foraelder)
                school.exec(QStringLiteral("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, "
                                           "AFLEDTPERSONID, FORALDRE) VALUES (%1, %1, %2, 1)")
                                .arg(p.id)
                                .arg(p.foraelder));
        }
        school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                    "(30290, 30201, 1, 1)");
    }
    // "household rank, siblings oldest first, youngest first, over the school oldest and
    // youngest first, siblings in the household, payer" of the pupil.
    QString numbersOf(int pupil, const char *procedure = "SOSKENDE_OG_ELEVER_PR_HUSSTAND(1, "
                                                         "'2026-12-01')")
    {
        const QString where = QString::fromLatin1(procedure).contains(QStringLiteral("HUS_ELEV"))
                                  ? QString()
                                  : QStringLiteral(" WHERE PERSON_ID = %1").arg(pupil);
        return school
            .scalar(QStringLiteral("SELECT ELEV_PR_HUSSTAND_NR || ' ' || SOSKENDENR || ' ' || "
                                   "SOSKENDENR_YNGSTE_BARN_FOERST || ' ' || SOSKENDENR_IALT || ' ' "
                                   "|| SOSKENDENR_YNGSTE_BARN_F_IALT || ' ' || "
                                   "IALT_SOSKENDE_PR_HUSTAND || ' ' || HAR_BETALER FROM %1%2")
                        .arg(QString::fromLatin1(procedure), where))
            .toString();
    }
    // The same numbers from the procedure that counts one pupil's row on its own.
    QString ownRowOf(int pupil)
    {
        return numbersOf(pupil, QStringLiteral("SOSKENDE_ELEVER_PR_HUS_ELEV(%1, 1, '2026-12-01')")
                                    .arg(pupil)
                                    .toLatin1()
                                    .constData());
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
};

TEST_F(SiblingsPerHouseholdTest, EachPupilIsNumberedInHisHouseholdAndAmongHisSiblings)
{
    const struct
    {
        int pupil;
        const char *numbers;
    } cases[] = {
        {30201, "1 1 3 1 3 3 1"}, // the eldest of three, with a payer
        {30202, "2 2 2 2 2 3 0"}, {30203, "3 3 1 3 1 3 0"},
        {30206, "1 1 1 1 1 1 0"}, // shares the address but no parent
        {30204, "2 1 1 1 2 1 0"}, // his sibling lives elsewhere
        {30205, "1 1 1 2 1 1 0"}, {30207, "1 1 2 1 2 2 0"},
        {30208, "2 2 1 2 1 2 0"}, {30209, "1 1 1 1 1 1 0"}, // no address: a household of his own
    };
    for (const auto &c : cases) {
        EXPECT_EQ(numbersOf(c.pupil), c.numbers) << c.pupil;
        EXPECT_EQ(ownRowOf(c.pupil), c.numbers) << c.pupil;
    }
}

TEST_F(SiblingsPerHouseholdTest, APupilOutOfClassAtTheWorkDateIsNoSiblingThere)
{
    school.exec("UPDATE TELEVTILHOLD SET TIL_DATO = '2026-10-01' WHERE ID = 30202");
    EXPECT_EQ(numbersOf(30202), "");
    EXPECT_EQ(numbersOf(30203), "2 2 1 2 1 2 0");
    EXPECT_EQ(ownRowOf(30202), "");
    EXPECT_EQ(ownRowOf(30203), "2 2 1 2 1 2 0");
}

TEST_F(SiblingsPerHouseholdTest, AClassNameOfFullLengthIsListed)
{
    // A class may be named up to the column's full length; the list must not refuse it.
    const QString name(100, u'K');
    school.exec(QStringLiteral("UPDATE THOLD SET BETEGNELSE = '%1' WHERE ID = 30200").arg(name));
    EXPECT_EQ(school
                  .scalar("SELECT KLASSEBETEGNELSE FROM SOSKENDE_OG_ELEVER_PR_HUSSTAND(1, "
                          "'2026-12-01') WHERE PERSON_ID = 30201")
                  .toString(),
              name);
}

TEST_F(SiblingsPerHouseholdTest, ASiblingThroughTwoParentsAndAPupilWithTwoPayersCountOnce)
{
    // The eldest two of the three share a second parent, so the eldest meets the middle one
    // through both and the youngest through one; the eldest has both as payers.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (30400, 'Forælder', 'F2')");
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, FORALDRE) VALUES "
                "(30401, 30201, 30400, 1)");
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, FORALDRE) VALUES "
                "(30402, 30202, 30400, 1)");
    school.exec("UPDATE TBETALER SET BETALINGSPROCENT = 0.5 WHERE ID = 30290");
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                "(30400, 30201, 1, 0.5)");
    const struct
    {
        int pupil;
        const char *numbers;
    } cases[] = {
        {30201, "1 1 3 1 3 3 1"},
        {30202, "2 2 2 2 2 3 0"},
        {30203, "3 3 1 3 1 3 0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(numbersOf(c.pupil), c.numbers) << c.pupil;
        EXPECT_EQ(ownRowOf(c.pupil), c.numbers) << c.pupil;
        EXPECT_EQ(
            school
                .scalar(QStringLiteral("SELECT COUNT(*) FROM SOSKENDE_OG_ELEVER_PR_HUSSTAND(1, "
                                       "'2026-12-01') WHERE PERSON_ID = %1")
                            .arg(c.pupil))
                .toInt(),
            1)
            << c.pupil;
    }
}

} // namespace

TEST_F(SiblingsPerHouseholdTest, TheIntegrationOpensTheChosenPupilsAndRefreshesARow)
{
    TDM dm;
    school.attach(dm.pFIBDatabase);
    TUvoIntegration uvo(dm.pFIBDatabase);
    db::DataSet siblings;
    uvo.OpenSiblingsPerHouseholdFor(1, siblings, QDate(2026, 12, 1), "30204, 30202");
    ASSERT_EQ(siblings.recordCount(), 2);
    ASSERT_TRUE(siblings.locate("PERSON_ID", 30202));
    EXPECT_EQ(siblings.fieldByName("SOSKENDENR").asInteger(), 2);
    EXPECT_EQ(siblings.fieldByName("HAR_BETALER").asInteger(), 0);
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                "(30290, 30202, 1, 1)");
    dm.pFIBDatabase.defaultTransaction()->commit();
    dm.pFIBDatabase.defaultTransaction()->start();
    siblings.refreshRecord();
    EXPECT_EQ(siblings.fieldByName("HAR_BETALER").asInteger(), 1);

    uvo.OpenSiblingsPerHousehold(1, siblings, QDate(2026, 12, 1));
    EXPECT_GT(siblings.recordCount(), 9); // the demo school's own pupils too
    EXPECT_THROW(uvo.OpenSiblingsPerHouseholdFor(1, siblings, QDate(2026, 12, 1), "30204,1 OR 1=1"),
                 std::invalid_argument);
}
