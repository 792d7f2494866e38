/*
 * Checks how pupils are renumbered in their classes: first the ORDER BY text built from sorting,
 * direction and grouping, then the numbers the dialog writes. The fixture fills two classes, a
 * test checks radio buttons and calls btnOKClick, and the numbers are read back with SQL.
 * Memberships start with number 99, so a pupil who must be passed over is known by still having
 * it. The last choices live in the global Bruger() and preset the next dialog, which is why SetUp
 * resets them.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/renummerering.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QRadioButton>

namespace {

TEST(RenummereringOrder, GroupingSortAndDirectionInTheirPlaces)
{
    // Grouping comes before the sort columns, because the sexes must stay together whatever the
    // names are. DESC is repeated on the columns since SQL applies it to one column at a time.
    const struct
    {
        int sortering;
        bool faldende;
        int gruppering;
        const char *order;
    } cases[] = {
        {0, false, 0, "P.EFTERNAVN, P.FORNAVN"},
        {1, false, 0, "P.FORNAVN, P.EFTERNAVN"},
        {2, false, 0, "P.FOEDDTO, P.EFTERNAVN"},
        {0, true, 0, "P.EFTERNAVN DESC, P.FORNAVN DESC"},
        {2, true, 0, "P.FOEDDTO DESC, P.EFTERNAVN DESC"},
        {1, false, 1, "P.KON, P.FORNAVN, P.EFTERNAVN"},
        {1, true, 2, "P.KON DESC, P.FORNAVN DESC, P.EFTERNAVN DESC"},
        {7, false, 9, "P.EFTERNAVN, P.FORNAVN"}, // out of range: the defaults
    };
    for (const auto &c : cases)
        EXPECT_EQ(RenummereringOrderBy(c.sortering, c.faldende, c.gruppering), c.order)
            << c.sortering << c.faldende << c.gruppering;
}

// Two classes of the demo school's year: 3 and 4 current pupils, one who left the first and one
// of status 90 in the second.
class RenummereringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = tests::workDate;
        // The user object outlives a test, and the last test here leaves 1, true and 1 in these
        // three.
        bruger.Sorteringskriterie = 0;
        bruger.Faldende = false;
        bruger.Gruppering = 0;
        // arg() replaces both %1 at once, so the classes are named R30100 and R30101. Their year,
        // 102, must match SkoleaarId above.
        for (const int hold : {30100, 30101})
            school.exec(QStringLiteral("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, "
                                       "KLASSETRIN) VALUES (%1, 102, 'R%1', 1, 3)")
                            .arg(hold));
        // In neither class does the order of the ids agree with that of the last names, so numbers
        // given in order of insertion fail the tests.
        const struct
        {
            int id;
            const char *fornavn, *efternavn;
            int kon, hold, status;
            const char *til;
        } pupils[] = {
            {30001, "Cille", "Bak", 1, 30100, 1, nullptr},
            {30002, "Adam", "Dahl", 2, 30100, 1, nullptr},
            {30003, "Bo", "Aagaard", 2, 30100, 1, nullptr},
            {30004, "Dina", "Eriksen", 1, 30100, 1, "2026-09-30"}, // left
            {30005, "Emil", "Carlsen", 2, 30101, 1, nullptr},
            {30006, "Freja", "Abildgaard", 1, 30101, 1, nullptr},
            {30007, "Gustav", "Fisker", 2, 30101, 1, nullptr},
            {30008, "Hanne", "Birk", 1, 30101, 1, nullptr},
            {30009, "Ida", "Andersen", 1, 30101, 90, nullptr}, // status 90
        };
        for (const auto &p : pupils) {
            // Chained arg() calls fill the lowest marker left, so their order must follow the
            // numbering; the call with two names fills %2 and %3 together.
            school.exec(QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, KON, STATUS) "
                                       "VALUES (%1, '%2', '%3', %4, %5)")
                            .arg(p.id)
                            .arg(p.fornavn, p.efternavn)
                            .arg(p.kon)
                            .arg(p.status));
            // The membership reuses the pupil's id, which lets numbers() tell these rows from the
            // demo school's by ETH.ID >= 30000.
            school.exec(
                QStringLiteral("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, "
                               "TIL_DATO, ELEVNUMMER, ELEVKLASSETRIN) VALUES (%1, %1, %2, "
                               "'2026-08-10', %3, 99, 3)")
                    .arg(p.id)
                    .arg(p.hold)
                    .arg(p.til ? QStringLiteral("'%1'").arg(p.til) : QStringLiteral("NULL")));
        }
    }
    void TearDown() override
    {
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
    }
    // "<last name>:<number>" of the new memberships of the class, by number.
    QString numbers(int hold)
    {
        // The inner ORDER BY decides the order in which LIST joins the rows; the last name settles
        // equal numbers.
        return school
            .scalar(QStringLiteral("SELECT LIST(EFTERNAVN || ':' || ELEVNUMMER, ' ') FROM (SELECT "
                                   "P.EFTERNAVN, ETH.ELEVNUMMER FROM TELEVTILHOLD ETH JOIN "
                                   "TPERSON P ON P.ID = ETH.ELEVID WHERE ETH.HOLDID = %1 AND "
                                   "ETH.ID >= 30000 ORDER BY ETH.ELEVNUMMER, P.EFTERNAVN)")
                        .arg(hold))
            .toString();
    }
    // mode picks the numbering: 0 runs one order over both classes, 1 goes on from class to class,
    // 2 starts again in each class. The dialog is never shown; btnOKClick does the work and sets
    // the result.
    void renumber(int mode, int sortering = 0)
    {
        TFormRenummerering dialog(nullptr, dm.pFIBDatabase);
        dialog.ClassIds = {30100, 30101};
        dialog.rbSortering[sortering]->setChecked(true);
        dialog.rbNulstilning[mode]->setChecked(true);
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    // Members are destroyed in reverse order, so dm, which is attached to this database, goes
    // first. Keep school above it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
};

TEST_F(RenummereringTest, WithinClassesEachClassStartsAtOne)
{
    renumber(2);
    EXPECT_EQ(numbers(30100), "Aagaard:1 Bak:2 Dahl:3 Eriksen:99");
    EXPECT_EQ(numbers(30101), "Abildgaard:1 Birk:2 Carlsen:3 Fisker:4 Andersen:99");
}

TEST_F(RenummereringTest, GroupedByClassTheNumbersContinueInTheOrderOfTheClasses)
{
    // The first class uses 1 to 3, so the second goes on with 4. Eriksen and Andersen keep 99 and
    // use up no number.
    renumber(1);
    EXPECT_EQ(numbers(30100), "Aagaard:1 Bak:2 Dahl:3 Eriksen:99");
    EXPECT_EQ(numbers(30101), "Abildgaard:4 Birk:5 Carlsen:6 Fisker:7 Andersen:99");
}

TEST_F(RenummereringTest, AcrossClassesOneOrderRunsOverBoth)
{
    // The last names of both classes are merged: Abildgaard of the second class falls between
    // Aagaard and Bak and takes 2, which moves Bak to 3.
    renumber(0);
    EXPECT_EQ(numbers(30100), "Aagaard:1 Bak:3 Dahl:6 Eriksen:99");
    EXPECT_EQ(numbers(30101), "Abildgaard:2 Birk:4 Carlsen:5 Fisker:7 Andersen:99");
}

TEST_F(RenummereringTest, GirlsFirstByFirstNameAndTheChoicesArePresetNextTime)
{
    {
        TFormRenummerering dialog(nullptr, dm.pFIBDatabase);
        dialog.ClassIds = {30101};
        dialog.rbSortering[1]->setChecked(true);
        dialog.rbRaekkefoelge[1]->setChecked(true);
        // The descending choice turns the names but not the sexes, whose direction comes from the
        // grouping: Hanne and Freja come before Gustav and Emil.
        dialog.rbGruppering[1]->setChecked(true);
        dialog.btnOKClick();
    }
    // Girls (KON 1) first, each sex by first name descending.
    EXPECT_EQ(numbers(30101), "Birk:1 Abildgaard:2 Fisker:3 Carlsen:4 Andersen:99");
    EXPECT_EQ(Bruger().Sorteringskriterie, 1);
    EXPECT_TRUE(Bruger().Faldende);
    EXPECT_EQ(Bruger().Gruppering, 1);
    // The first dialog is gone by now, so these presets come from what it left behind.
    TFormRenummerering next(nullptr, dm.pFIBDatabase);
    EXPECT_TRUE(next.rbSortering[1]->isChecked());
    EXPECT_TRUE(next.rbRaekkefoelge[1]->isChecked());
    EXPECT_TRUE(next.rbGruppering[1]->isChecked());
    EXPECT_TRUE(next.rbNulstilning[2]->isChecked());
}

} // namespace
