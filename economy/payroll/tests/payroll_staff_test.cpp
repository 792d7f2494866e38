/*
 * Checks payroll staff handling at three levels: the pure rules for typed bank fields, the
 * database procedures that transfer and check staff, and the staff window driven through its
 * widgets and handlers. The window tests choose the school, open the window, move to a person, and
 * then act. The connection named school both prepares data behind the window and reads back what
 * was saved, so a test compares screen and database. Expected dialogs are queued before the action
 * that raises them. Much of the SQL names demo rows by fixed ids, so the tests depend on that
 * data.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/payroll/personale_oversigt.h"
#include "economy/payroll/personale_rules.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

// ---- Field rules -------------------------------------------------------------------------------

TEST(PersonaleRules, BankFieldsArePaddedWhenWholeNumbersAndRefusedWhenEmpty)
{
    using F = TPersonaleBankFelt;
    // Both functions receive the raw typed text and are judged separately. " 42 " is trimmed and
    // padded to the four digits "0042", while three blanks are refused yet come back unchanged, so
    // the padding function must not be taken as a validity check.
    const struct
    {
        F felt;
        QString typed, kept, refusal;
    } cases[] = {
        {F::Regnr, "123", "0123", ""},
        {F::Regnr, " 42 ", "0042", ""},
        {F::Regnr, "1551", "1551", ""},
        {F::Regnr, "12ab", "12ab", ""}, // not a number: as typed, for the field check
        {F::Regnr, "", "", "Regnr skal udfyldes."},
        {F::Regnr, "   ", "   ", "Regnr skal udfyldes."},
        {F::Kontonr, "1234567", "0001234567", ""},
        {F::Kontonr, "12-34", "12-34", ""},
        {F::Kontonr, "", "", "Kontonr skal udfyldes."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PersonaleBankFeltFejl(c.felt, c.typed), c.refusal) << c.typed.toStdString();
        EXPECT_EQ(PersonaleBankFeltTekst(c.felt, c.typed), c.kept) << c.typed.toStdString();
    }
    // The argument says whether the date is empty: true gives the refusal, false gives an empty
    // text.
    EXPECT_EQ(PersonaleAnsaetStartFejl(true), "Ansættelses start dato skal udfyldes.");
    EXPECT_EQ(PersonaleAnsaetStartFejl(false), "");
}

namespace {

// The demo staff of Lærkehøj Friskole, whose books are set of books 1, by their staff ids.
constexpr int skole = 7520;
// These are LARERX ids, not PERSON_IDs. The rows in TUVOLO_PERSONALE have ids of their own, which
// the SQL below uses directly: 94111 for maja, 94112 for lars, 94113 for emma and 94114 for
// henrik.
constexpr int maja = 94101, lars = 94102, emma = 94103, henrik = 94104, ida = 94105;

// Joins database helpers with window helpers. listed() and goTo() read through the window pointer,
// so openWindow() must have run before them; check(), staff() and duplicates() query the database
// and work without a window.
class PayrollStaffTest : public economytest::EconomyTest
{
protected:
    void TearDown() override
    {
        // A window opened by a menu command is not held by the fixture's pointer, so it is found
        // here among the visible top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        // deleteLater() takes effect when its event is delivered, and no event loop runs here.
        // Delivering the events by hand destroys such windows before the base class tears down
        // what they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        economytest::EconomyTest::TearDown();
    }
    // Puts the demo school into the configuration. The window tests call this before openWindow(),
    // so that the window loads with the school already chosen.
    TUvoConfig &openSchool()
    {
        TUvoConfig &c = open();
        c.SkoleId = skole;
        return c;
    }
    // Returns a bracketed subquery, not a number, so it can stand wherever a statement needs a
    // person id. The database resolves it when the statement runs; once the LARERX row is gone it
    // yields NULL and matches nothing.
    static QString person(int larerId)
    {
        return QStringLiteral("(SELECT PERSON_ID FROM LARERX WHERE ID = %1)").arg(larerId);
    }
    int personId(int larerId)
    {
        return school
            .scalar(QStringLiteral("SELECT PERSON_ID FROM LARERX WHERE ID = %1").arg(larerId))
            .toInt();
    }
    // Returns the messages as one text with line breaks between them. A null QString equals "" in
    // Qt, so the comparisons with "" do not tell a NULL result from an empty one.
    QString check(int larerId, int books = 1)
    {
        return school
            .scalar(QStringLiteral("SELECT FEJL_TEKST FROM SP_UVOLO_TJEK_PAA_FELTER(%1, 0, %2)")
                        .arg(person(larerId))
                        .arg(books))
            .toString();
    }
    // Reads from the live row in set of books 1. The column text is pasted into the SELECT, so an
    // expression such as COUNT(*) works too and gives 0 when there is no live row.
    QVariant staff(int larerId, const QString &column)
    {
        return school.scalar(QStringLiteral("SELECT %1 FROM TUVOLO_PERSONALE WHERE PERSON_ID = %2 "
                                            "AND REGNSKABS_ID = 1 AND DELETED = 0")
                                 .arg(column, person(larerId)));
    }
    // Counts groups, not surplus rows: three live rows of one person in one set of books give 1.
    // The same person in sets 1 and 2 is no duplicate.
    int duplicates()
    {
        return school
            .scalar("SELECT COUNT(*) FROM (SELECT PERSON_ID FROM TUVOLO_PERSONALE WHERE "
                    "DELETED = 0 GROUP BY PERSON_ID, REGNSKABS_ID HAVING COUNT(*) > 1)")
            .toInt();
    }
    // The new window is built before the assignment destroys an earlier one, so a test that must
    // not have two alive at once resets the pointer first. The reference is valid until the next
    // call or reset.
    TfrmLoenPersonaleOversigt &openWindow()
    {
        window = std::make_unique<TfrmLoenPersonaleOversigt>();
        window->Load();
        return *window;
    }
    // Takes a PERSON_ID, unlike goTo(), which takes a LARERX id. It therefore still works for a
    // person whose LARERX row has been deleted.
    bool listed(int personId)
    {
        db::DataSet &ds = window->Personale();
        for (int row = 0; row < ds.recordCount(); ++row)
            if (ds.value(row, ds.fieldIndex("PERSON_ID")).toInt() == personId)
                return true;
        return false;
    }
    // As a click in the list: the grid moves first, the window follows.
    void goTo(int larerId)
    {
        // The row is found through personId(), so the LARERX row must still exist.
        db::DataSet &ds = window->Personale();
        for (int row = 0; row < ds.recordCount(); ++row)
            if (ds.value(row, ds.fieldIndex("PERSON_ID")).toInt() == personId(larerId)) {
                window->cxgPersonale->setCurrentSourceRow(row);
                // Proves that moving the grid also moved the dataset, which FieldValue() checks
                // rely on. A failure here or in FAIL() below leaves goTo() only; the calling test
                // runs on.
                ASSERT_EQ(ds.recNo(), row);
                return;
            }
        FAIL() << "not listed: " << larerId;
    }

    // Members are destroyed in reverse order, so the window goes first and the scripted dialogs
    // outlive it.
    tests::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmLoenPersonaleOversigt> window;
};

} // namespace

// ---- Procedures --------------------------------------------------------------------------------

TEST_F(PayrollStaffTest, TheTransferGivesEveryActiveStaffMemberOneRowPerSetOfBooks)
{
    // The expected number is computed from the register instead of being fixed. DISTINCT matters
    // because a person with two active LARERX rows must still count once, as the transfer makes
    // one row per person.
    const QString activeOfSchool =
        "SELECT COUNT(DISTINCT X.PERSON_ID) FROM LARERX X INNER JOIN TPERSON P ON P.ID = "
        "X.PERSON_ID AND P.DELETED = 0 WHERE X.AKTIV = 1 AND X.SLETTET = 0 AND X.SKOLE_ID = 7520";
    // The second round runs over rows the first has already made, and must add none.
    for (int round = 0; round < 2; ++round)
        school.exec("EXECUTE PROCEDURE SP_UVO_OVERF_PERSONALE_FRA_ZOP(1, 7520)");
    EXPECT_EQ(duplicates(), 0);
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOLO_PERSONALE WHERE REGNSKABS_ID = 1 AND "
                          "DELETED = 0")
                  .toInt(),
              school.scalar(activeOfSchool).toInt())
        << "every active staff member of the school, the demo rows among them";
    EXPECT_EQ(staff(ida, "COUNT(*)").toInt(), 0) << "an inactive staff member gets none";
    EXPECT_EQ(staff(henrik, "KONTONR").toString(), "0000654321") << "a row of its own is kept";
    // In set of books 1 the same person has 0001234567, so this number shows that the transfer for
    // set 1 left the other row alone.
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT KONTONR FROM TUVOLO_PERSONALE WHERE "
                                         "PERSON_ID = %1 AND REGNSKABS_ID = 2")
                              .arg(person(lars)))
                  .toString(),
              "0007654321")
        << "set of books 2 has its own";

    // A staff member deleted from the register stays out.
    school.exec("UPDATE TUVOLO_PERSONALE SET DELETED = 1 WHERE ID = 94113");
    // Her row still exists with DELETED = 1. A transfer that looked for live rows alone would miss
    // it and insert a new one, which the count of live rows below would reveal.
    school.exec("EXECUTE PROCEDURE SP_UVO_OVERF_PERSONALE_FRA_ZOP(1, 7520)");
    EXPECT_EQ(staff(emma, "COUNT(*)").toInt(), 0);

    // The database refuses a second live row of a person in a set of books.
    EXPECT_ANY_THROW(school.exec(QStringLiteral("INSERT INTO TUVOLO_PERSONALE (PERSON_ID, "
                                                "REGNSKABS_ID) VALUES (%1, 1)")
                                     .arg(person(maja))));
}

TEST_F(PayrollStaffTest, TheFieldCheckNamesWhatIsMissingOnePerLine)
{
    EXPECT_EQ(check(maja), "") << "NemKonto under the agreement needs no bank data";
    EXPECT_EQ(check(lars), "");
    EXPECT_EQ(check(henrik), "") << "two employments, the main one chosen";
    EXPECT_EQ(check(emma), "Kontonr. mangler.");

    // Each case breaks one thing and names the whole text expected, so the order of the messages
    // is fixed as well. Switching off the agreement gives maja three lines, because without it the
    // bank data are required again. Pointing henrik's main type at 15 counts as having chosen
    // none.
    const struct
    {
        const char *change, *undo;
        int larerId;
        const char *text;
    } cases[] = {
        {"UPDATE TUVOSYS_INDSTILLINGER SET LOEN_PBS_NEMKONTO_AFTALE = 0 WHERE REGNSKABS_ID = 1",
         "UPDATE TUVOSYS_INDSTILLINGER SET LOEN_PBS_NEMKONTO_AFTALE = 1 WHERE REGNSKABS_ID = 1",
         maja,
         "NemKonto kan ikke bruges uden en NemKonto aftale.\nRegnr. mangler.\nKontonr. mangler."},
        {"UPDATE TUVOLO_PERSONALE SET REGNR = '12ab', KONTONR = '12-34' WHERE ID = 94112",
         "UPDATE TUVOLO_PERSONALE SET REGNR = '1551', KONTONR = '0001234567' WHERE ID = 94112",
         lars, "Regnr. skal være 4 cifre.\nKontonr. må kun indeholde cifre."},
        {"UPDATE TUVOLO_PERSONALE SET ANSAET_START_DATO = NULL WHERE ID = 94112",
         "UPDATE TUVOLO_PERSONALE SET ANSAET_START_DATO = '2019-08-01' WHERE ID = 94112", lars,
         "Ansættelses start dato mangler."},
        {"UPDATE TUVOLO_PERSONALE SET HOVED_ANSAET_TYPE_ID = 15 WHERE ID = 94114",
         "UPDATE TUVOLO_PERSONALE SET HOVED_ANSAET_TYPE_ID = 1 WHERE ID = 94114", henrik,
         "Der er ikke valgt en hovedansættelse."},
        {"UPDATE TUVOLO_ANSAETTELSE SET DELETED = 1 WHERE ID = 94132",
         "UPDATE TUVOLO_ANSAETTELSE SET DELETED = 0 WHERE ID = 94132", lars,
         "Der er ingen ansættelse."},
        {"UPDATE TUVOLO_SKATTEKORT SET TIL_DATO = CURRENT_DATE - 1 WHERE ID = 94152",
         "UPDATE TUVOLO_SKATTEKORT SET TIL_DATO = NULL WHERE ID = 94152", lars,
         "Der er intet gyldigt skattekort."},
        {"UPDATE TUVOLO_SKATTEKORT SET SKATTEKORT_TYPE = 100 WHERE ID = 94152",
         "UPDATE TUVOLO_SKATTEKORT SET SKATTEKORT_TYPE = 1 WHERE ID = 94152", lars,
         "Der er intet gyldigt skattekort."},
    };
    for (const auto &c : cases) {
        school.exec(c.change);
        EXPECT_EQ(check(c.larerId), c.text) << c.change;
        // The undo is followed by a check for an empty text, so a case that fails to restore its
        // row is caught here and not mistaken for an error in the next one.
        school.exec(c.undo);
        EXPECT_EQ(check(c.larerId), "") << c.undo;
    }
    // Without a staff row in set of books 1 this is the sole message. In set 2 a row exists, so
    // the check goes on and reports both the employment and the tax card.
    EXPECT_EQ(check(ida), "Personalet findes ikke i lønregnskabet.");
    EXPECT_EQ(check(ida, 2), "Der er ingen ansættelse.\nDer er intet gyldigt skattekort.")
        << "the staff row of set of books 2";
}

TEST_F(PayrollStaffTest, AStaffMemberWithPayslipsOfARunOrStandingLinesMayNotBeDeleted)
{
    // Runs the query anew at each call, so the same lambda shows the reasons before and after each
    // change below.
    auto reasons = [&] {
        return school
            .scalar(QStringLiteral("SELECT FEJL_TEKST FROM SP_UVOLO_TJEK_PERSONALE(%1, 1)")
                        .arg(person(lars)))
            .toString();
    };
    // Without the demo's standing lines of the SFO worker.
    school.exec("UPDATE TUVOLO_LOENKLADDE SET DELETED = 1 WHERE ID IN (94222, 94223)");
    EXPECT_EQ(reasons(), "");
    // The payslip head gets run 0 and the journal line below gets run 7. The later updates alter
    // nothing but the run on these two rows, which ties each new reason to that column.
    school.exec(QStringLiteral("INSERT INTO TUVOLO_LOENPOSTER_HOVED (ID, PERSON_ID, REGNSKABS_ID, "
                               "LOENKOERSEL_ID) VALUES (1, %1, 1, 0)")
                    .arg(person(lars)));
    school.exec(QStringLiteral("INSERT INTO TUVOLO_LOENKLADDE (ID, PERSON_ID, REGNSKABS_ID, "
                               "LOENKOERSEL_ID, SKABELON_ID) VALUES (1, %1, 1, 7, 0)")
                    .arg(person(lars)));
    EXPECT_EQ(reasons(), "") << "a simulation and a run's journal line do not count";
    school.exec("UPDATE TUVOLO_LOENPOSTER_HOVED SET LOENKOERSEL_ID = 3 WHERE ID = 1");
    EXPECT_EQ(reasons(), "Personalet har lønsedler og kan ikke slettes.");
    // Without a run the same journal line becomes a standing line and adds a second reason below
    // the first.
    school.exec("UPDATE TUVOLO_LOENKLADDE SET LOENKOERSEL_ID = NULL WHERE ID = 1");
    EXPECT_EQ(reasons(), "Personalet har lønsedler og kan ikke slettes.\nPersonalet har faste "
                         "lønlinjer og kan ikke slettes.");
}

TEST_F(PayrollStaffTest, TheFixedRowsCarryTheirIdsAndTexts)
{
    for (const auto &[id, text] :
         std::initializer_list<std::pair<int, const char *>>{{4, "Pension til pensionsselskab"},
                                                             {9, "Pensionsberettiget løn"},
                                                             {12, "Skat"},
                                                             {18, "Feriepenge indeværende år"},
                                                             {33, "Gruppeliv 3"}})
        EXPECT_EQ(
            school.scalar(QStringLiteral("SELECT TAG_TXT FROM TUVOLO_TAG WHERE ID = %1").arg(id))
                .toString(),
            text);
    // Both sides are put in upper case and the count must be exactly 1, so a missing text fails
    // and so does a second live row that differs only in case.
    for (const char *text :
         {"Ferieberettiget løn", "Pensionsberettiget løn", "Summering", "Ferieberettiget løn ialt",
          "Pension medarbejder", "ATP medarbejder", "Pension firma", "ATP firma",
          "AM Bidrag A-Indkomst", "AM Bidrag", "Skat", "Nettoløn", "Fradrag"})
        EXPECT_EQ(school
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOLO_TAG WHERE "
                                             "UPPER(TAG_TXT) = UPPER('%1') AND DELETED = 0")
                                  .arg(QString::fromUtf8(text)))
                      .toInt(),
                  1)
            << text;
    // Counts offending rows, so 0 is the good result. NULL is allowed; a filled value must have
    // eight characters and begin with 6001.
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOLO_TAG WHERE EINDKOMST_RECORDTYPE IS NOT "
                          "NULL AND (CHAR_LENGTH(EINDKOMST_RECORDTYPE) <> 8 OR "
                          "EINDKOMST_RECORDTYPE NOT STARTING WITH '6001')")
                  .toInt(),
              0);
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TUVOLO_ENHEDS_TYPE WHERE ID = 5").toString(),
              "Minutter");
    // LIST joins values in the order the rows reach it, so the ordering sits in the inner SELECT
    // to keep the text predictable.
    EXPECT_EQ(school
                  .scalar("SELECT LIST(ID, ',') FROM (SELECT ID FROM TUVOLO_LOENKODE_GRUPPE "
                          "WHERE REGNSKABS_ID = 0 ORDER BY ID)")
                  .toString(),
              "1,2,6,8");
    EXPECT_EQ(school
                  .scalar("SELECT LIST(ID || '=' || NAVN, ',') FROM (SELECT ID, NAVN FROM "
                          "TUVOLO_ANSAET_TYPE WHERE ID IN (1, 2, 4, 8, 15, 16) ORDER BY ID)")
                  .toString(),
              "1=Lærer,2=SFO,4=Bh. klasse Leder,8=Vikarer,15=Leder,16=Skolepatrulje");
}

// ---- The window --------------------------------------------------------------------------------

TEST_F(PayrollStaffTest, OpeningTwiceListsTheSchoolsStaffOnceWithTheirChecks)
{
    openSchool();
    // If opening the window added rows again, the second round would list more than four or leave
    // duplicates behind.
    for (int round = 0; round < 2; ++round) {
        TfrmLoenPersonaleOversigt &w = openWindow();
        EXPECT_EQ(w.windowTitle(), "Personale oversigt");
        EXPECT_EQ(w.pcMain->currentWidget(), w.tsStamdata);
        // The four are maja, lars, emma and henrik; ida is inactive and stays out.
        EXPECT_EQ(w.Personale().recordCount(), 4) << "the school's four, once";
        for (int larerId : {maja, henrik, emma, lars})
            EXPECT_TRUE(listed(personId(larerId))) << larerId;
        for (int row = 0; row < w.Personale().recordCount(); ++row)
            EXPECT_EQ(w.Personale().value(row, w.Personale().fieldIndex("REGNSKABS_ID")), 1)
                << "only the current set of books";
        // Destroys the window before the next one is built, so the rounds do not overlap.
        window.reset();
    }
    EXPECT_EQ(duplicates(), 0);

    TfrmLoenPersonaleOversigt &w = openWindow();
    EXPECT_EQ(w.ReguleringBagud(), db::Decimal(25000, 4));
    goTo(emma);
    EXPECT_EQ(w.lblFejlTekst->text(), "Kontonr. mangler.");
    EXPECT_EQ(w.edRegnr->text(), "9570");
    EXPECT_EQ(w.FieldValue("TJEKKET_FELTER_OK").toInt(), 0);
    goTo(lars);
    EXPECT_EQ(w.lblFejlTekst->text(), "");
    EXPECT_EQ(w.FieldValue("FORUD_BAGUD").toString(), "F");
    EXPECT_EQ(w.cbForudBagud->currentText(), "Forud");
    // Both visited rows ran the field check, but its results match the stored flags, 0 for emma
    // and 1 for lars, so nothing was written to them.
    EXPECT_FALSE(w.Changed()) << "looking changes nothing";
}

TEST_F(PayrollStaffTest, ChangingPersonChecksTheFieldsAndTheNextPostMarksTheWindowChanged)
{
    openSchool();
    // Makes the stored flag wrong for maja, whose fields pass the check. It is done before the
    // window opens so that the window loads the wrong value.
    school.exec("UPDATE TUVOLO_PERSONALE SET TJEKKET_FELTER_OK = 0 WHERE ID = 94111");
    TfrmLoenPersonaleOversigt &w = openWindow();
    // Going to another row first makes the move to maja a real change of person, whichever row the
    // window starts on.
    goTo(lars);
    goTo(maja);
    EXPECT_EQ(w.lblFejlTekst->text(), "");
    EXPECT_TRUE(w.HasPendingEdits()) << "the stored flag no longer matches: the row is edited";
    EXPECT_EQ(w.FieldValue("TJEKKET_FELTER_OK").toInt(), 1);
    // The corrected flag is an edit not yet posted, so the window does not count as changed.
    // Leaving the row posts it, and Changed() then turns true.
    EXPECT_FALSE(w.Changed());
    goTo(lars);
    EXPECT_TRUE(w.Changed()) << "the post of the flag";
    EXPECT_EQ(w.ChangedPersonId(), personId(maja));

    // reject() asks because of the posted flag, and Yes must carry it to the database.
    dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
    w.reject();
    EXPECT_EQ(staff(maja, "TJEKKET_FELTER_OK").toInt(), 1);
}

TEST_F(PayrollStaffTest, SavingCommitsAfterTheFieldCheckAndOnlyWhenSomethingChanged)
{
    openSchool();
    TfrmLoenPersonaleOversigt &w = openWindow();
    goTo(lars);
    // Behind the window's back the tax card ends; a save with nothing changed checks nothing.
    school.exec("UPDATE TUVOLO_SKATTEKORT SET DELETED = 1 WHERE ID = 94152");
    w.actGem->trigger();
    EXPECT_EQ(w.lblFejlTekst->text(), "");
    // The flag is still 1 although the tax card is gone, which shows that the check did not run.
    EXPECT_EQ(staff(lars, "TJEKKET_FELTER_OK").toInt(), 1);

    w.edRegnr->setText("123");
    // setText() clears the modified mark in Qt, so it is set by hand to look like typing. The
    // handler for leaving the field is then called directly, as no focus moves here.
    w.edRegnr->setModified(true);
    w.BankFeltForladt(w.edRegnr);
    EXPECT_EQ(w.edRegnr->text(), "0123");
    w.actGem->trigger();
    EXPECT_FALSE(w.Changed());
    // A failed field check does not stop the save: the new number is stored together with the
    // message and a flag of 0.
    EXPECT_EQ(staff(lars, "REGNR").toString(), "0123");
    EXPECT_EQ(w.lblFejlTekst->text(), "Der er intet gyldigt skattekort.");
    EXPECT_EQ(staff(lars, "TJEKKET_FELTER_OK").toInt(), 0);

    // Typed text that is no number stays as typed; an empty field is refused.
    w.edKontonr->setText("12ab");
    w.edKontonr->setModified(true);
    w.BankFeltForladt(w.edKontonr);
    EXPECT_EQ(w.FieldValue("KONTONR").toString(), "12ab");
    dialogs.expectError("Regnr skal udfyldes.");
    w.edRegnr->clear();
    w.edRegnr->setModified(true);
    w.BankFeltForladt(w.edRegnr);
    // The refused field gets its former content back, here the 0123 saved earlier. The empty start
    // date below is restored in the same way.
    EXPECT_EQ(w.edRegnr->text(), "0123");
    dialogs.expectError("Ansættelses start dato skal udfyldes.");
    w.deAnsaetStart->setValue(QDate());
    w.AnsaetStartForladt();
    EXPECT_EQ(w.deAnsaetStart->value(), QDate(2019, 8, 1));

    // Answered No, the question throws the changes away.
    dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
    // With true, Save() asks before saving; the calls with false elsewhere save without a
    // question. No drops the pending 12ab, and both the database and the dataset show the old
    // number again.
    w.Save(true);
    EXPECT_FALSE(w.Changed());
    EXPECT_EQ(staff(lars, "KONTONR").toString(), "0001234567");
    EXPECT_EQ(w.FieldValue("KONTONR").toString(), "0001234567");
}

TEST_F(PayrollStaffTest, NemKontoAndPaidInAdvancePostAtOnce)
{
    openSchool();
    TfrmLoenPersonaleOversigt &w = openWindow();
    goTo(lars);
    w.chkBrugNemKonto->setChecked(true);
    // Setting a widget from code emits no clicked() or activated(), so the handlers for the box
    // and the list are called directly after the change.
    w.BrugNemKontoSkiftet(true);
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(w.edRegnr->text(), "");
    EXPECT_FALSE(w.edRegnr->isEnabled());
    EXPECT_FALSE(w.edKontonr->isEnabled());
    w.cbForudBagud->setCurrentIndex(w.cbForudBagud->findText("Bagud"));
    w.ForudBagudValgt(w.cbForudBagud->currentIndex());
    // The letter in the dataset goes with the stored number: B for FORUD_LOENNET = 0, as read back
    // after the save below.
    EXPECT_EQ(w.FieldValue("FORUD_BAGUD").toString(), "B") << "re-read";
    w.Save(false);
    EXPECT_EQ(staff(lars, "BRUG_NEMKONTO").toInt(), 1);
    // Choosing NemKonto removes the account number as NULL, not as an empty text.
    EXPECT_TRUE(staff(lars, "KONTONR").isNull());
    EXPECT_EQ(staff(lars, "FORUD_LOENNET").toInt(), 0);
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT FORUD_LOENNET FROM TUVOLO_PERSONALE WHERE "
                                         "PERSON_ID = %1 AND REGNSKABS_ID = 2")
                              .arg(person(lars)))
                  .toInt(),
              1)
        << "the person's row of set of books 2 stays";
}

TEST_F(PayrollStaffTest, DeletingIsRefusedByTheCheckAndOtherwiseAsked)
{
    openSchool();
    // Without the demo's standing lines of the SFO worker and the substitute.
    school.exec("UPDATE TUVOLO_LOENKLADDE SET DELETED = 1 WHERE ID IN (94222, 94223, 94224)");
    // A payslip head in run 3 is enough to block the deletion of lars, so he gets a refusal where
    // emma gets a question.
    school.exec(QStringLiteral("INSERT INTO TUVOLO_LOENPOSTER_HOVED (ID, PERSON_ID, REGNSKABS_ID, "
                               "LOENKOERSEL_ID) VALUES (1, %1, 1, 3)")
                    .arg(person(lars)));
    TfrmLoenPersonaleOversigt &w = openWindow();
    goTo(lars);
    w.actSletPersonale->trigger();
    // Must stop the test when nothing was shown, since back() on an empty container is undefined.
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "Personalet har lønsedler og kan ikke slettes.");
    EXPECT_EQ(dialogs.shown().back().caption, "Personale kan ikke slettes");
    EXPECT_TRUE(listed(personId(lars)));

    goTo(emma);
    dialogs.expectQuestion("Du er ved at slette et personale.\nVil du stadig fortsætte?",
                           shell::Answer::Cancel);
    w.actSletPersonale->trigger();
    EXPECT_TRUE(listed(personId(emma)));
    EXPECT_FALSE(w.Changed());

    goTo(emma);
    dialogs.expectQuestion("Du er ved at slette et personale.\nVil du stadig fortsætte?",
                           shell::Answer::Ok);
    w.actSletPersonale->trigger();
    // She leaves the list at once, but the window still has to be saved. The row is only marked as
    // deleted, so it is read by its own id; staff() would skip it.
    EXPECT_FALSE(listed(personId(emma)));
    EXPECT_TRUE(w.Changed());
    w.Save(false);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOLO_PERSONALE WHERE ID = 94113").toInt(), 1);
}

TEST_F(PayrollStaffTest, AStaffMemberGoneFromTheSchoolStaysListedAndSavingWorks)
{
    openSchool();
    TfrmLoenPersonaleOversigt &w = openWindow();
    goTo(henrik);
    // Read before the delete below, because personId() looks in LARERX and could not find him
    // afterwards.
    const int henrikId = personId(henrik);
    school.exec("DELETE FROM LARERX WHERE ID = 94104");
    w.edKontonr->setText("42");
    w.edKontonr->setModified(true);
    w.BankFeltForladt(w.edKontonr);
    w.Save(false);
    EXPECT_FALSE(w.Changed());
    EXPECT_TRUE(listed(henrikId));
    // Read by the row's own id, since staff() finds the person through the LARERX row that is now
    // gone. The typed 42 has been padded to ten digits.
    EXPECT_EQ(school.scalar("SELECT KONTONR FROM TUVOLO_PERSONALE WHERE ID = 94114").toString(),
              "0000000042");
}

TEST_F(PayrollStaffTest, MenuCommand58OpensTheWindowOnce)
{
    openSchool();
    RegisterLoenPersonaleCommands();
    ASSERT_TRUE(HasUvoCommand(58));
    RunUvoCommand(58, nullptr);
    // The second call must not open another window; the count below has to stay at 1.
    RunUvoCommand(58, nullptr);
    int windows = 0;
    TfrmLoenPersonaleOversigt *shown = nullptr;
    // The command hands back no window and the fixture's own pointer is empty, so the window is
    // sought by title. The cast gives null if another class bears that title, which the ASSERT
    // below catches before the pointer is used.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowTitle() == "Personale oversigt") {
            ++windows;
            shown = qobject_cast<TfrmLoenPersonaleOversigt *>(t);
        }
    EXPECT_EQ(windows, 1);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->actLoenkoersler->isEnabled()) << "its window comes later";
    EXPECT_TRUE(shown->actOpdaterFelterOk->isEnabled());
    // The position is looked up by field name, so the test does not depend on the order of the
    // columns. The column starts hidden and the action brings it out.
    const int column = shown->cxgPersonale->columnOfField("PERSON_ID");
    EXPECT_TRUE(shown->cxgPersonale->isColumnHidden(column));
    shown->actVisPersonId->trigger();
    EXPECT_FALSE(shown->cxgPersonale->isColumnHidden(column));
}
