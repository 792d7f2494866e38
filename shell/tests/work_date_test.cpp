/*
 * Checks the school-year rules as plain date arithmetic, then drives the work date dialog against
 * test databases. A case registers a step for the modal dialog, TFArbejdsdato::Execute runs it,
 * and the outcome is read from the user record behind Bruger() and from the rows of TSKOLEAR. The
 * step has to be registered before Execute, which does not return until the dialog closes. The
 * user record outlives each fixture, so SetUp fills it and TearDown resets it.
 */
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/date_edit.h"
#include "shell/workdate/work_date_dialog.h"
#include "shell/workdate/work_date_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include "school_rows.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>

using tests::clickButton;

TEST(WorkDateRules, SchoolYearsAndTheButtonsDates)
{
    // The school year turns on 1 August: 31 July 2024 belongs to 2023, the day after to 2024. The
    // next start is 1 August of the following year, and the last end is the day before the current
    // school year began, so 10 March 2024 gives 1 August 2024 and 31 July 2023. The label's second
    // part is padded to two digits, as in 2008/09.
    const struct
    {
        QDate date;
        int year;
        QString label;
        QDate nextStart;
        QDate lastEnd;
    } cases[] = {
        {{2024, 7, 31}, 2023, "2023/24", {2024, 8, 1}, {2023, 7, 31}},
        {{2024, 8, 1}, 2024, "2024/25", {2025, 8, 1}, {2024, 7, 31}},
        {{2024, 9, 15}, 2024, "2024/25", {2025, 8, 1}, {2024, 7, 31}},
        {{2024, 3, 10}, 2023, "2023/24", {2024, 8, 1}, {2023, 7, 31}},
        {{2009, 1, 1}, 2008, "2008/09", {2009, 8, 1}, {2008, 7, 31}},
        {{2099, 12, 31}, 2099, "2099/100", {2100, 8, 1}, {2099, 7, 31}},
    };
    for (const auto &c : cases) {
        const std::string at = c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(SchoolYearOf(c.date), c.year) << at;
        EXPECT_EQ(SchoolYearLabel(SchoolYearOf(c.date)), c.label) << at;
        EXPECT_EQ(NextSchoolYearStart(c.date), c.nextStart) << at;
        EXPECT_EQ(LastSchoolYearEnd(c.date), c.lastEnd) << at;
    }
    // The date passed in is printed as day, month and year with leading zeros.
    EXPECT_EQ(InvalidWorkDateText(QDate(2020, 8, 1)),
              "Arbejdsdatoen er ikke gyldig.\rDatoen skal være minimum 01-08-2020");
}

namespace {

// Schools 1 to 7 (school_rows.h) with their school-year rows, a minimum work date of 1 August
// 2020, and a user at school 2 who may open schools 1, 2 and 4. The fixture holds one acquisition
// of the shared database, which loading a school reads.
class WorkDateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        // Set by hand rather than through an acquire, and therefore set back by hand in TearDown.
        dm.SharedAcquireCount = 1;
        shelltests::addSchools(school);
        // A fixed minimum, whatever school-year rows the cases make.
        school.exec("CREATE OR ALTER PROCEDURE MINIMUM_WORKDATE RETURNS (RESULT DATE) AS "
                    "BEGIN RESULT = DATE '2020-08-01'; SUSPEND; END");
        TBruger &user = Bruger();
        user.SkoleIds = QStringList{"1", "2", "4"};
        setSchool(2, 101002, "Skovvejens skole");
        // The three values agree: 15 January 2024 lies in school year 2023. The id 12 also serves
        // as a mark, since the cases where nothing may change look for it afterwards.
        user.Arbejdsdato = QDate(2024, 1, 15);
        user.SkoleaarId = 12;
        user.Skoleaar = 2023;
    }
    void TearDown() override
    {
        // Whatever is left in the user record here would be seen by the next test in the same
        // process.
        dm.SharedAcquireCount = 0;
        TBruger &user = Bruger();
        user.SkoleIds.clear();
        setSchool(1, 0, "");
        user.Arbejdsdato = QDate::currentDate();
        user.SkoleaarId = 0;
        user.Skoleaar = 0;
    }

    // The school is held twice, as the Skole object and as the separate current-school fields.
    // Both are written here so that they cannot disagree.
    static void setSchool(int id, int code, const QString &name)
    {
        TBruger &user = Bruger();
        user.AktuelSkoleId = id;
        user.Skole = std::make_unique<TSkole>(id);
        user.Skole->Skolekode = code;
        user.Skole->Skolenavn = name;
        user.AktuelSkoleKode = QString::number(code);
        user.AktuelSkoleNavn = name;
    }

    // Runs the dialog; the step sets the date in the edit, when given, and presses the button.
    bool runDialog(const QDate &date, const char *buttonName, int schoolIndex = -2)
    {
        // The values are captured by copy, and the step runs later, inside Execute. An invalid
        // date leaves the edit as the dialog loaded it. A school index of -2 leaves the selection
        // alone, because -1 already means no selection in a combo box.
        modals.expect("FArbejdsdato", [=](QDialog &d) {
            if (date.isValid())
                d.findChild<shell::DateEdit *>("deArbejdsDato")->setValue(date);
            if (schoolIndex > -2)
                d.findChild<QComboBox *>("cbSkoler")->setCurrentIndex(schoolIndex);
            clickButton(d, buttonName);
        });
        return TFArbejdsdato::Execute(nullptr);
    }

    // Counts only rows with AKTUELT = 0, so a row made with another value there would read as
    // missing.
    int schoolYearRows(int schoolId, int year)
    {
        return school
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TSKOLEAR WHERE SKOLEID = %1 AND "
                                   "SKOLEAR = %2 AND AKTUELT = 0")
                        .arg(schoolId)
                        .arg(year))
            .toInt();
    }

    // Members are destroyed in reverse order, so dm goes before the two databases it is attached
    // to. Keep it declared after them.
    tests::TestDatabase school;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedModals modals;
    tests::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(WorkDateTest, TheDialogShowsTheWorkDateAndTheAllowedSchoolsInTextOrder)
{
    // The allowed ids are given out of order to show that the list is sorted by its text. In the
    // second case the current school 2 is not among the allowed ones, so nothing is selected, and
    // in the third the list is empty.
    const struct
    {
        QStringList allowed;
        int current;
        QStringList items;
        int selected;
    } cases[] = {
        {{"4", "2", "1"},
         2,
         {"101001 - Nordby Skole", "101002 - Skovvejens skole", "202001 - Sydby SKOLE"},
         1},
        {{"4", "1"}, 2, {"101001 - Nordby Skole", "202001 - Sydby SKOLE"}, -1},
        {{}, 2, {}, -1},
    };
    for (const auto &c : cases) {
        Bruger().SkoleIds = c.allowed;
        // Set again for each case, because the OK at the end of the second one moves the work date
        // to 1 February 2024.
        Bruger().Arbejdsdato = QDate(2024, 1, 15);
        setSchool(c.current, 101002, "Skovvejens skole");
        TFArbejdsdato dialog;
        // Called directly, without Execute, so that the widgets can be read without a modal loop.
        dialog.LoadValues();
        EXPECT_EQ(dialog.windowTitle(), "Indstil arbejdsdato");
        EXPECT_EQ(dialog.deArbejdsDato->value(), QDate(2024, 1, 15));
        QStringList items;
        for (int i = 0; i < dialog.cbSkoler->count(); ++i)
            items << dialog.cbSkoler->itemText(i);
        EXPECT_EQ(items, c.items) << c.allowed.join(',').toStdString();
        EXPECT_EQ(dialog.cbSkoler->currentIndex(), c.selected);
        // The item data carries the school's id, since the index is only a position in the sorted
        // list.
        if (c.selected >= 0) {
            EXPECT_EQ(dialog.cbSkoler->currentData().toInt(), c.current);
        }

        // OK with no school selected keeps the current one.
        if (c.selected < 0) {
            // 1 February 2024 is still in school year 2023, so the school year id stays 12.
            EXPECT_TRUE(runDialog(QDate(2024, 2, 1), "btnOk"));
            EXPECT_EQ(Bruger().GetAktuelSkoleId(), c.current);
            EXPECT_EQ(Bruger().SkoleaarId, 12);
        }
    }
}

TEST_F(WorkDateTest, OkSetsTheWorkDateAndMakesAMissingSchoolYearOnce)
{
    // Shows that the row counted after OK was made by the dialog.
    ASSERT_EQ(schoolYearRows(2, 2030), 0);
    EXPECT_TRUE(runDialog(QDate(2030, 9, 15), "btnOk"));
    EXPECT_EQ(schoolYearRows(2, 2030), 1);
    EXPECT_EQ(school.scalar("SELECT BETEGNELSE FROM TSKOLEAR WHERE SKOLEID = 2 AND SKOLEAR = 2030")
                  .toString(),
              "2030/31");
    const int id =
        school.scalar("SELECT ID FROM TSKOLEAR WHERE SKOLEID = 2 AND SKOLEAR = 2030").toInt();
    EXPECT_EQ(Bruger().Arbejdsdato, QDate(2030, 9, 15));
    EXPECT_EQ(Bruger().SkoleaarId, id);
    EXPECT_EQ(Bruger().Skoleaar, 2030);

    // 31 July 2031 is the last day of school year 2030, so the row just made is used again: the
    // count stays 1 and the id is the same.
    EXPECT_TRUE(runDialog(QDate(2031, 7, 31), "btnOk"));
    EXPECT_EQ(schoolYearRows(2, 2030), 1);
    EXPECT_EQ(Bruger().SkoleaarId, id);
    EXPECT_EQ(Bruger().Arbejdsdato, QDate(2031, 7, 31));
}

TEST_F(WorkDateTest, ChoosingAnotherSchoolMakesItCurrent)
{
    EXPECT_TRUE(runDialog(QDate(2024, 10, 1), "btnOk", 0)); // 101001 - Nordby Skole
    // The id, code and name all have to follow the choice, and the school year is looked up under
    // the new school.
    EXPECT_EQ(Bruger().GetAktuelSkoleId(), 1);
    EXPECT_EQ(Bruger().GetAktuelSkoleKode(), "101001");
    EXPECT_EQ(Bruger().GetAktuelSkoleNavn(), "Nordby Skole");
    EXPECT_EQ(Bruger().SkoleaarId, 11); // its existing 2024 row
    EXPECT_EQ(Bruger().Skoleaar, 2024);
}

TEST_F(WorkDateTest, TheDateButtonsSetTheirDateAndClose)
{
    // The first two buttons calculate from the date standing in the edit, not from the user's work
    // date: 15 September 2024 gives 1 August 2025. The third ignores the edit and takes today.
    const struct
    {
        const char *button;
        QDate inEdit;
        QDate expected;
    } cases[] = {
        {"btnSkoleArStart", {2024, 9, 15}, {2025, 8, 1}},
        {"btnSidsteSkolearsSlut", {2024, 3, 10}, {2023, 7, 31}},
        {"btnDagensDato", {2024, 3, 10}, QDate::currentDate()},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(runDialog(c.inEdit, c.button)) << c.button;
        EXPECT_EQ(Bruger().Arbejdsdato, c.expected) << c.button;
        EXPECT_EQ(Bruger().Skoleaar, SchoolYearOf(c.expected)) << c.button;
    }
    // The loop ends with today's date, so the id must be that of school 2's row for today's school
    // year. Keep that case last.
    EXPECT_EQ(Bruger().SkoleaarId,
              school
                  .scalar(QStringLiteral("SELECT ID FROM TSKOLEAR WHERE SKOLEID = 2 AND "
                                         "SKOLEAR = %1")
                              .arg(SchoolYearOf(QDate::currentDate())))
                  .toInt());
}

TEST_F(WorkDateTest, ADateBeforeTheMinimumIsRefusedAndCancelChangesNothing)
{
    // Written out instead of using runDialog because it presses two buttons in one showing: OK is
    // refused and leaves the dialog open, then Annuller closes it. The other school is selected as
    // well, so a partly applied OK would show in the checks below. Capturing by reference works
    // because the step runs inside Execute, before this test returns.
    modals.expect("FArbejdsdato", [&](QDialog &d) {
        d.findChild<QComboBox *>("cbSkoler")->setCurrentIndex(0);
        d.findChild<shell::DateEdit *>("deArbejdsDato")->setValue(QDate(2020, 7, 31));
        clickButton(d, "btnOk");
        EXPECT_TRUE(d.isVisible());
        // Asserted, since the lines below index the first entry.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  "Arbejdsdatoen er ikke gyldig.\rDatoen skal være minimum 01-08-2020");
        EXPECT_EQ(dialogs.shown()[0].caption, "Ugyldig arbejdsdato");
        EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
        clickButton(d, "btnAnnuller");
    });
    EXPECT_FALSE(TFArbejdsdato::Execute(nullptr));

    EXPECT_FALSE(runDialog(QDate(2027, 1, 1), "btnAnnuller", 0));
    EXPECT_EQ(Bruger().Arbejdsdato, QDate(2024, 1, 15));
    EXPECT_EQ(Bruger().GetAktuelSkoleId(), 2);
    EXPECT_EQ(Bruger().SkoleaarId, 12);
    // 1 January 2027 belongs to school year 2026, so that is the year for which a row could have
    // been made.
    EXPECT_EQ(schoolYearRows(2, 2026), 0);

    // The minimum itself is a valid work date.
    EXPECT_TRUE(runDialog(QDate(2020, 8, 1), "btnOk"));
    EXPECT_EQ(Bruger().Arbejdsdato, QDate(2020, 8, 1));
}

TEST_F(WorkDateTest, ADatabaseErrorReachesTheCallerAndLeavesTheWorkDate)
{
    // The trigger makes each insert into TSKOLEAR fail, so the dialog breaks at the point where it
    // has to make the missing 2032 row.
    school.exec("CREATE EXCEPTION E_TEST_SKOLEAR 'Skoleåret kan ikke oprettes'");
    school.exec("CREATE TRIGGER TEST_SKOLEAR_REFUSE FOR TSKOLEAR BEFORE INSERT AS "
                "BEGIN EXCEPTION E_TEST_SKOLEAR; END");
    EXPECT_THROW(runDialog(QDate(2032, 9, 1), "btnOk"), EDBException);
    // The user record still holds its old values, so it may be written only once the school year's
    // row is in place.
    EXPECT_EQ(Bruger().Arbejdsdato, QDate(2024, 1, 15));
    EXPECT_EQ(Bruger().SkoleaarId, 12);
    EXPECT_EQ(schoolYearRows(2, 2032), 0);
}
