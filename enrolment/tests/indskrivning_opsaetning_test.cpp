/*
 * Checks the set-up of enrolment at two levels: plain rule functions fed with tables of values,
 * and the dialogs that apply those rules to a test database. A dialog test queues the answers and
 * messages it expects, calls the method that opens or changes something, and then compares the
 * grid's model with what SQL finds in the tables. The queueing has to come first, because a modal
 * window runs its scripted part inside the call that opens it. The dialogs and the checking
 * queries work on one database, and the user's rights and date of work come from the shared
 * Bruger(), which the fixture fills before a test and clears after it.
 */
#include "core/dataobjects/skole_objects.h"
#include "core/dataobjects/unit_of_work.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/bornehave.h"
#include "enrolment/indskrivning_indstillinger.h"
#include "enrolment/indskrivning_opsaetning_dialoger.h"
#include "enrolment/indskrivning_opsaetning_regler.h"
#include "enrolment/skole_indskrivning_form.h"
#include "enrolment/skole_indskrivning_indstillinger_tab.h"
#include "enrolment/skole_indskrivning_spoergsmaal_form.h"
#include "enrolment/tests/indskrivning_fixture.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A school year is named by the calendar year it starts in and runs from 1 August to 31 July, both
// days included. For 2028 that makes 2028-08-01 and 2029-07-31 the outermost dates accepted, while
// the day before and the day after are refused.
TEST(IndskrivningOpsaetningRegler, TermsLieInTheComingSchoolYearOnceEach)
{
    // This date lies well inside the school year, so in the last case below it can be refused for
    // being a duplicate and for nothing else.
    const QList<QDate> existing{QDate(2028, 8, 14)};
    const struct
    {
        QDate date;
        QString expected;
    } cases[] = {
        {QDate(2028, 8, 1), ""},
        {QDate(2029, 7, 31), ""},
        {QDate(2028, 7, 31), "Datoen skal ligge i skoleåret 2028"},
        {QDate(2029, 8, 1), "Datoen skal ligge i skoleåret 2028"},
        {QDate(2028, 8, 14),
         "Termin med startdato \"" + ShortDateText(QDate(2028, 8, 14)) + "\" findes allerede"},
    };
    // An empty text from TerminFejl means that the date is accepted.
    for (const auto &c : cases)
        EXPECT_EQ(TerminFejl(c.date, 2028, existing), c.expected)
            << c.date.toString().toStdString();
}

// BornehaveNavn returns either a trimmed name or an error, with the other one empty.
// SpoergsmaalAdgang turns two facts, whether the question is in use and whether the user may edit,
// into four separate answers for the dialog.
TEST(IndskrivningOpsaetningRegler, KindergartenNamesAndQuestionLimits)
{
    const QStringList others{"Solsikken", "Mariehønen"};
    // Names are compared after trimming and without regard to case, so "solsikken " collides with
    // "Solsikken". The message quotes what was typed, trimmed, and not the spelling already in the
    // list.
    const struct
    {
        const char *text, *navn, *fejl;
    } names[] = {
        {" Skovly ", "Skovly", ""},
        {"", "", "Børnehaven skal have et navn."},
        {"   ", "", "Børnehaven skal have et navn."},
        {"solsikken ", "", "Børnehaven \"solsikken\" findes allerede."},
    };
    for (const auto &c : names) {
        const TBornehaveNavn n = BornehaveNavn(QString::fromUtf8(c.text), others);
        EXPECT_EQ(n.Navn, QString::fromUtf8(c.navn)) << c.text;
        EXPECT_EQ(n.Fejl, QString::fromUtf8(c.fejl)) << c.text;
    }
    // The argument is the number of questions there are before the new one: with 2 a third may be
    // made, with 3 the limit is reached.
    EXPECT_TRUE(KanOpretteSpoergsmaal(2));
    EXPECT_FALSE(KanOpretteSpoergsmaal(3));

    // Editing and deleting need both a question that is not in use and a user with the right to
    // edit. The inactive mark and the lock message follow the use alone, as the second and fourth
    // rows show: they come out the same with and without the right.
    const struct
    {
        bool iBrug, maa;
        bool redigere, slette, inaktiv, besked;
    } access[] = {
        {false, true, true, true, false, false},
        {true, true, false, false, true, true},
        {false, false, false, false, false, false},
        {true, false, false, false, true, true},
    };
    for (const auto &c : access) {
        const TSpoergsmaalAdgang a = SpoergsmaalAdgang(c.iBrug, c.maa);
        EXPECT_EQ(a.Redigere, c.redigere) << c.iBrug << c.maa;
        EXPECT_EQ(a.Slette, c.slette) << c.iBrug << c.maa;
        EXPECT_EQ(a.VisInaktiv, c.inaktiv) << c.iBrug << c.maa;
        EXPECT_EQ(a.VisLaasBesked, c.besked) << c.iBrug << c.maa;
    }
}

// Lindby Kommune (860) in the school year 2027/28, at its administration.
class IndskrivningOpsaetningTest : public ::testing::Test
{
protected:
    // The database must be attached before a form or dialog is made from dm. The date of work, 1
    // September 2027, lies in the school year 2027, so the coming year, for which terms may be
    // added, is 2028.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        tests::BrugerVedLindbyForvaltning(QDate(2027, 9, 1));
    }
    // The user is shared through Bruger(), so it is cleared here to keep one test's rights and
    // date out of the next.
    void TearDown() override { Bruger().Clear(); }

    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // Opens the overview for municipality 860 and turns to its second page, as the settings tests
    // work on tsIndstillinger. The caller owns the form, and a reference to its tab is good just
    // as long as that pointer is kept.
    std::unique_ptr<TfrmSkoleIndskrivning> overview()
    {
        auto w = TfrmSkoleIndskrivning::CreateForMunicipality(nullptr, Bruger().Arbejdsdato, 860,
                                                              dm.pFIBDatabase);
        w->Open();
        w->pcMain->setCurrentIndex(1);
        return w;
    }
    // Finds the first row whose shown text equals the given one, or -1. The row counts in the
    // source model, which is what setCurrentSourceRow and the model's index() expect; a position
    // in the sorted view could differ.
    int rowOf(grid::GridView *g, const QString &text, int column = 0)
    {
        QAbstractItemModel *m = g->sourceModel();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, column).data().toString() == text)
                return r;
        return -1;
    }

    // Declared before dm, and therefore destroyed after it, so the database is still there while
    // dm is torn down.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

// Runs through the term dialog from refused dates to adding, removing and retyping. The row counts
// depend on this order: 3 terms at first, 4 after the one of 8 January 2029, and 3 again after the
// removal.
TEST_F(IndskrivningOpsaetningTest, TermsOfTheComingYearAreAddedAndUnusedOnesRemoved)
{
    // The schools are loaded through this unit of work and handed to the dialog as plain pointers.
    // It stands before the dialog so that it is destroyed after it.
    TUnitOfWork uow(dm.pFIBDatabase);
    const QList<Skole::TSkole *> skoler =
        TSkolePopulator(dm.pFIBDatabase, uow).LoadByAdminKommune(860);
    Skole::TSkole *dalby = nullptr;
    for (Skole::TSkole *s : skoler)
        if (s->GetId().toInt() == 6005)
            dalby = s;
    ASSERT_NE(dalby, nullptr);
    TfrmIndskrivningTerminer dialog(nullptr);
    dialog.SetSkoler(skoler, dalby);
    ASSERT_EQ(dialog.FokuseretSkole(), dalby);
    EXPECT_TRUE(dialog.btnTilfoejTermin->isEnabled());
    QAbstractItemModel *terms = dialog.grdTerminer->sourceModel();
    ASSERT_EQ(terms->rowCount(), 3);

    // Queues the answer to the next date window. The date is captured by value, since the inner
    // lambda runs later, when the reference passed to this helper may no longer be valid.
    auto date = [&](const QDate &d) {
        modals.expect("frmVaelgDato", [d](QDialog &dlg) {
            EXPECT_EQ(dlg.windowTitle(), "Start dato:");
            dlg.findChild<shell::DateEdit *>("deDato")->setValue(d);
            tests::clickButton(dlg, "btnOk");
        });
    };
    // 1 October 2027 lies in the current school year, 2027, and is refused because new terms
    // belong to 2028. The next try, 14 August 2028, is within the year but already taken.
    date(QDate(2027, 10, 1));
    dialogs.expectError("Datoen skal ligge i skoleåret 2028");
    dialog.TilfoejTermin();
    date(QDate(2028, 8, 14));
    dialogs.expectError("Termin med startdato \"" + ShortDateText(QDate(2028, 8, 14)) +
                        "\" findes allerede");
    dialog.TilfoejTermin();
    dialogs.verifyAndClear();
    // Neither refused date may have reached the table, which still has the school's three terms.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE SKOLE_ID = 6005"), 3);
    modals.expect("frmVaelgDato", [](QDialog &dlg) { dlg.close(); }); // no date given
    dialog.TilfoejTermin();
    // January 2029 belongs to the school year that began in August 2028, so the row must be stored
    // with SKOLEAR 2028 and not 2029.
    date(QDate(2029, 1, 8));
    dialog.TilfoejTermin();
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE SKOLE_ID = 6005 AND "
                    "SKOLEAR = 2028 AND STARTDATO = '2029-01-08'"),
              1);
    EXPECT_EQ(terms->rowCount(), 4);

    // The term of Frida's wish stays; the unused one of January goes after the question.
    const int used = rowOf(dialog.grdTerminer, ShortDateText(QDate(2027, 8, 9)));
    ASSERT_GE(used, 0);
    dialog.grdTerminer->setCurrentSourceRow(used);
    EXPECT_FALSE(dialog.btnFjernTermin->isEnabled());
    // Called directly, past the disabled button, to show that the method itself leaves a used term
    // alone. No question is queued for it.
    dialog.FjernTermin();
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE ID = 6001"), 1);
    const int unused = rowOf(dialog.grdTerminer, ShortDateText(QDate(2028, 1, 10)));
    dialog.grdTerminer->setCurrentSourceRow(unused);
    ASSERT_TRUE(dialog.btnFjernTermin->isEnabled());
    dialogs.expectQuestion("Vil du slette terminen \"" + ShortDateText(QDate(2028, 1, 10)) +
                               "\" for skolen \"Dalby Skole\"?",
                           shell::Answer::Yes);
    dialog.FjernTermin();
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE ID = 70001"), 0);
    EXPECT_EQ(terms->rowCount(), 3);

    // A typed date of another term of the school, or of another school year, is refused.
    const int added = rowOf(dialog.grdTerminer, ShortDateText(QDate(2029, 1, 8)));
    dialogs.expectError("Termin med startdato \"" + ShortDateText(QDate(2028, 8, 14)) +
                        "\" findes allerede");
    // Typing in the grid goes through the same two rules as the date window. On a refusal setData
    // shows the message and returns false.
    EXPECT_FALSE(terms->setData(terms->index(added, 0), QDate(2028, 8, 14), Qt::EditRole));
    dialogs.expectError("Datoen skal ligge i skoleåret 2028");
    EXPECT_FALSE(terms->setData(terms->index(added, 0), QDate(2030, 1, 7), Qt::EditRole));
    // Text is read as day-month-year: "15-01-2029" becomes 2029-01-15, and it can't be taken as
    // month first, as there is no month 15.
    EXPECT_TRUE(terms->setData(terms->index(added, 0), QString("15-01-2029"), Qt::EditRole));
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE STARTDATO = '2029-01-15'"),
              1);
}

// Opens the dialog twice. The first time its edits are dropped by closing the window, the second
// time they are kept by OK, and only then may the table change.
TEST_F(IndskrivningOpsaetningTest, KindergartensAreWrittenByOkOnlyAndNeverByTheOverview)
{
    auto w = overview();
    TfrSkoleIndskrivningIndstillinger &tab = *w->tsIndstillinger;
    for (const char *b : {"btnTerminer", "btnBornehaver", "btnTekster", "btnSpoergsmaal"})
        EXPECT_TRUE(tab.Knapper.value(b)->isEnabled()) << b;

    // The lambda runs while VisBornehaver is still on the stack, so it may capture the test's
    // locals by reference.
    modals.expect("frmIndskrivningBornehaver", [&](QDialog &d) {
        auto &dlg = static_cast<TfrmIndskrivningBornehaver &>(d);
        dialogs.expectText("Børnehavens navn", QString("Skovly"));
        dlg.Tilfoej();
        QAbstractItemModel *m = dlg.grdBornehaver->sourceModel();
        EXPECT_TRUE(m->setData(m->index(0, 0), QString("Omdøbt"), Qt::EditRole));
        d.close(); // by the window's frame
    });
    tab.VisBornehaver();
    tab.KommuneIndstillingerControlExit(); // the overview's next commit
    // The commit just before would have written any edit that the closed dialog had left behind in
    // the overview. Two rows, and neither of the new names, show that nothing was left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_BORNEHAVER WHERE KOMMUNE_ID = 860"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_BORNEHAVER WHERE NAVN IN ('Skovly', "
                    "'Omdøbt')"),
              0);

    modals.expect("frmIndskrivningBornehaver", [&](QDialog &d) {
        auto &dlg = static_cast<TfrmIndskrivningBornehaver &>(d);
        // Reopening starts from the two saved kindergartens. A failed ASSERT here leaves the
        // lambda, not the whole test.
        ASSERT_EQ(dlg.Bornehaver().size(), 2);
        // An empty string is an answer given with OK, and it brings an error. The std::nullopt
        // further down stands for a cancelled prompt, which adds nothing and queues no error.
        dialogs.expectText("Børnehavens navn", QString(""));
        dialogs.expectError("Børnehaven skal have et navn.");
        dlg.Tilfoej();
        dialogs.expectText("Børnehavens navn", QString("mariehønen"));
        dialogs.expectError("Børnehaven \"mariehønen\" findes allerede.");
        dlg.Tilfoej();
        dialogs.expectText("Børnehavens navn", std::nullopt);
        dlg.Tilfoej();
        // Empty, duplicate and cancelled: three tries, and the list still has its two entries.
        EXPECT_EQ(dlg.Bornehaver().size(), 2);
        dialogs.expectText("Børnehavens navn", QString("Skovly"));
        dlg.Tilfoej();
        // Solsikken goes by the question, Mariehønen by its cleared name.
        const int sol = rowOf(dlg.grdBornehaver, "Solsikken");
        dlg.grdBornehaver->setCurrentSourceRow(sol);
        dialogs.expectQuestion("Vil du slette børnehaven \"Solsikken\"?", shell::Answer::Yes);
        dlg.Fjern();
        QAbstractItemModel *m = dlg.grdBornehaver->sourceModel();
        // Fetched anew, since the removal of Solsikken may have moved the row.
        const int marie = rowOf(dlg.grdBornehaver, "Mariehønen");
        // Clearing the name is accepted by setData and counts as removing the kindergarten once OK
        // is pressed. One added and two removed leave a single row: 2 + 1 - 1 - 1 = 1.
        EXPECT_TRUE(m->setData(m->index(marie, 0), QString(), Qt::EditRole));
        tests::clickButton(d, "btnOK");
    });
    tab.VisBornehaver();
    // LIST joins the names of all matching rows with commas, so the bare "Skovly" proves both that
    // it was written and that it is the only row.
    EXPECT_EQ(school.scalar("SELECT LIST(NAVN) FROM INDSKRIVNING_BORNEHAVER WHERE KOMMUNE_ID = 860")
                  .toString(),
              "Skovly");
    // An enrolment names its kindergarten in free text, which stays.
    EXPECT_EQ(school.scalar("SELECT BORNEHAVE FROM TINDSKRIVNING WHERE ID = 6001").toString(),
              "Solsikken");
    dialogs.verifyAndClear();
}

// Cancelling must leave the stored text alone even when the tab commits afterwards, while OK
// writes the texts without a further step.
TEST_F(IndskrivningOpsaetningTest, TextsChangeTheSettingsOnlyByOk)
{
    auto w = overview();
    TfrSkoleIndskrivningIndstillinger &tab = *w->tsIndstillinger;
    // Edits one text the way a user does: choose the entry, which enables the field, then type.
    // setPlainText produces no key event, so a key release is sent by hand for the dialog to react
    // to.
    auto type = [](TfrmSkoleIndskrivningTekster &dlg, int entry, const QString &text) {
        dlg.VaelgTekst(entry);
        EXPECT_TRUE(dlg.mmTekst->isEnabled());
        dlg.mmTekst->setPlainText(text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.mmTekst, &release);
    };
    modals.expect("frmSkoleIndskrivningTekster", [&](QDialog &d) {
        auto &dlg = static_cast<TfrmSkoleIndskrivningTekster &>(d);
        ASSERT_EQ(dlg.lbTekster->count(), 9);
        EXPECT_EQ(dlg.lbTekster->item(4)->text(), "Tekst: DataLovgivning");
        // No entry is chosen when the dialog opens, so there is nothing the field could be
        // editing.
        EXPECT_FALSE(dlg.mmTekst->isEnabled());
        dlg.VaelgTekst(0);
        EXPECT_EQ(dlg.mmTekst->toPlainText(), "Dit barn har plads på distriktsskolen.");
        type(dlg, 0, "Kasseret");
        tests::clickButton(d, "btnAnnuller");
    });
    tab.VisTekster();
    tab.KommuneIndstillingerControlExit();
    EXPECT_EQ(school
                  .scalar("SELECT TEKST_FOLKESKOLE FROM INDSKRIVNING_INDSTILLINGER WHERE "
                          "KOMMUNE_ID = 860")
                  .toString(),
              "Dit barn har plads på distriktsskolen.");

    modals.expect("frmSkoleIndskrivningTekster", [&](QDialog &d) {
        auto &dlg = static_cast<TfrmSkoleIndskrivningTekster &>(d);
        // Two entries are changed in one visit, so the first text must survive the move to the
        // second. Entry 0 ends up in TEKST_FOLKESKOLE and entry 7 in TEKST_KVIT_PRIVATSKOLE.
        type(dlg, 0, "Ny tekst");
        type(dlg, 7, "Tak, privatskole");
        tests::clickButton(d, "btnOK");
    });
    tab.VisTekster();
    // One comparison covers both columns: in SQL, joining with NULL gives NULL, so a text that was
    // not stored would spoil the whole result.
    EXPECT_EQ(school
                  .scalar("SELECT TEKST_FOLKESKOLE || '|' || TEKST_KVIT_PRIVATSKOLE FROM "
                          "INDSKRIVNING_INDSTILLINGER WHERE KOMMUNE_ID = 860")
                  .toString(),
              "Ny tekst|Tak, privatskole");
}

// Follows the number of active questions through one dialog: 3 at first, 2 when the first is made
// inactive, 1 when the third is deleted, and 2 when a new one is added. A second dialog then shows
// that cancelling undoes a deletion.
TEST_F(IndskrivningOpsaetningTest, AtMostThreeActiveQuestionsAndAnsweredOnesAreLocked)
{
    const QString limit = "Der kan ikke oprettes mere end 3 spørgsmål";
    {
        // The block ends the dialog's life before the tables are read below.
        TfrmSkoleIndskrivningSpoergsmaal dlg(nullptr, 860, dm.pFIBDatabase);
        db::DataSet &ds = dlg.Spoergsmaal();
        ASSERT_EQ(ds.recordCount(), 4); // three active and one inactive; not the deleted one
        EXPECT_EQ(dlg.AntalAktive(), 3);
        // The limit is met with three active questions, so the attempt gives a warning and adds no
        // record.
        dialogs.expectMessage(limit, shell::MessageKind::Warning);
        dlg.Tilfoej();
        dialogs.verifyAndClear();
        EXPECT_EQ(ds.recordCount(), 4);

        // Søskende has an answer: silver, texts locked, not deletable, only "Inaktiv" may change.
        QAbstractItemModel *m = dlg.grdSpoergsmaal->sourceModel();
        const int titel = dlg.grdSpoergsmaal->columnOfField("TITEL");
        const int inaktiv = dlg.grdSpoergsmaal->columnOfField("INAKTIVT");
        dlg.grdSpoergsmaal->setCurrentSourceRow(0);
        EXPECT_EQ(m->index(0, titel).data(Qt::BackgroundRole).value<QColor>(),
                  QColor(0xC0, 0xC0, 0xC0));
        EXPECT_FALSE(m->setData(m->index(0, titel), QString("Ændret"), Qt::EditRole));
        EXPECT_FALSE(dlg.btnSlet->isEnabled());
        EXPECT_FALSE(dlg.lblIBrug->isHidden());
        // Whether this column is shown depends on the focused row: visible for an answered
        // question, hidden for one without answers.
        EXPECT_FALSE(dlg.grdSpoergsmaal->isColumnHidden(inaktiv));
        EXPECT_TRUE(m->setData(m->index(0, inaktiv), 1, Qt::EditRole));

        // Skolebus has none: it can be changed and deleted (hidden only).
        dlg.grdSpoergsmaal->setCurrentSourceRow(2);
        EXPECT_TRUE(dlg.lblIBrug->isHidden());
        EXPECT_TRUE(dlg.grdSpoergsmaal->isColumnHidden(inaktiv));
        // 100 characters is the longest title allowed, so 101 is the shortest that is refused.
        dialogs.expectMessage("Teksten må højst være på 100 tegn.", shell::MessageKind::Warning);
        EXPECT_FALSE(m->setData(m->index(2, titel), QString(101, u'x'), Qt::EditRole));
        EXPECT_TRUE(m->setData(m->index(2, titel), QString("Bus"), Qt::EditRole));
        // Deleting takes the question out of the data set, from 4 records to 3, but its row stays
        // in the table with DELETED set, as the queries after OK confirm.
        dlg.Slet();
        EXPECT_EQ(ds.recordCount(), 3);
        // With Søskende inactive only one question is active: a new one is appended.
        dlg.Tilfoej();
        ASSERT_EQ(ds.recordCount(), 4);
        // Record numbers count from zero, as the model's rows do, so 3 is the last of the four
        // records, the one just appended.
        ds.setRecNo(3);
        EXPECT_EQ(ds.fieldByName("SVAR_TYPE").asInteger(), 1);
        EXPECT_EQ(ds.fieldByName("TVUNGEN").asInteger(), 1);
        EXPECT_EQ(ds.fieldByName("SORTERING").asInteger(), 4);
        tests::clickButton(dlg, "btnOk");
    }
    // The query returns the flag itself, not a number of rows; count() converts whatever single
    // value it gets.
    EXPECT_EQ(count("SELECT DELETED FROM INDSKRIVNING_SPOERGSMAAL WHERE ID = 70003"), 1);
    EXPECT_EQ(
        school.scalar("SELECT TITEL FROM INDSKRIVNING_SPOERGSMAAL WHERE ID = 70003").toString(),
        "Bus");
    EXPECT_EQ(count("SELECT INAKTIVT FROM INDSKRIVNING_SPOERGSMAAL WHERE ID = 70001"), 1);
    // The new question is stored although it has no title yet, and under 2027, the school year of
    // the date of work.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_SPOERGSMAAL WHERE KOMMUNE_ID = 860 AND "
                    "SKOLEAAR = 2027 AND SKOLEART = 1 AND DELETED = 0 AND TITEL IS NULL AND "
                    "SVAR_TYPE = 1 AND TVUNGEN = 1"),
              1);
    // The answers stay with the inactive question.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNING_SVAR WHERE INDSKRIVNING_SPOERGSMAAL_ID = "
                    "70001"),
              1);

    {
        // Cancelling rolls back what was posted.
        TfrmSkoleIndskrivningSpoergsmaal dlg(nullptr, 860, dm.pFIBDatabase);
        ASSERT_TRUE(dlg.Spoergsmaal().locate("ID", 70004));
        // recNo() serves as the grid's source row, so that Slet acts on the question just located.
        dlg.grdSpoergsmaal->setCurrentSourceRow(dlg.Spoergsmaal().recNo());
        dlg.Slet();
        // The first dialog left 4 questions, its new one included, and this deletion takes away
        // one.
        EXPECT_EQ(dlg.Spoergsmaal().recordCount(), 3);
        tests::clickButton(dlg, "btnAnnuller");
    }
    EXPECT_EQ(count("SELECT DELETED FROM INDSKRIVNING_SPOERGSMAAL WHERE ID = 70004"), 0);
}

// An answered question may still change its inactive mark, so the limit has to be enforced there
// as well as when a question is added.
TEST_F(IndskrivningOpsaetningTest, ReactivatingAQuestionCountsAgainstTheLimit)
{
    // The rows are prepared before the dialog is made, as it reads them when it opens. One
    // question is switched off and another added, so three are active again. The answer to 70004
    // locks that question, leaving its inactive mark as what can be changed.
    school.exec("UPDATE INDSKRIVNING_SPOERGSMAAL SET INAKTIVT = 1 WHERE ID = 70003");
    school.exec("INSERT INTO TINDSKRIVNING_SVAR (ID, INDSKRIVNING_SPOERGSMAAL_ID, INDSKRIVNING_ID, "
                "SVAR_JANEJ) VALUES (70010, 70004, 6003, 1)");
    school.exec("INSERT INTO INDSKRIVNING_SPOERGSMAAL (ID, KOMMUNE_ID, TITEL, SVAR_TYPE, SKOLEART, "
                "SORTERING, SKOLEAAR) VALUES (70010, 860, 'Ny', 1, 1, 5, 2027)");
    TfrmSkoleIndskrivningSpoergsmaal dlg(nullptr, 860, dm.pFIBDatabase);
    ASSERT_EQ(dlg.AntalAktive(), 3); // Søskende, Fritid, Ny
    QAbstractItemModel *m = dlg.grdSpoergsmaal->sourceModel();
    const int inaktiv = dlg.grdSpoergsmaal->columnOfField("INAKTIVT");
    db::DataSet &ds = dlg.Spoergsmaal();
    ASSERT_TRUE(ds.locate("ID", 70004)); // Morgenmad, answered and inactive
    dialogs.expectMessage("Der kan ikke oprettes mere end 3 spørgsmål",
                          shell::MessageKind::Warning);
    // Clearing the mark would make a fourth active question, so setData refuses and the warning
    // appears.
    EXPECT_FALSE(m->setData(m->index(ds.recNo(), inaktiv), 0, Qt::EditRole));
}

TEST_F(IndskrivningOpsaetningTest, ASchoolUserSeesTheQuestionsReadOnly)
{
    // Set before the dialog is made, so that it opens with the rights of a school's user.
    Bruger().Skole->Forvaltning = false;
    TfrmSkoleIndskrivningSpoergsmaal dlg(nullptr, 860, dm.pFIBDatabase);
    EXPECT_FALSE(dlg.MaaRedigere());
    EXPECT_TRUE(dlg.grdSpoergsmaal->isColumnHidden(dlg.grdSpoergsmaal->columnOfField("SORTERING")));
    EXPECT_TRUE(dlg.btnSorter->isHidden());
    EXPECT_FALSE(dlg.btnTilfoej->isEnabled());
    QAbstractItemModel *m = dlg.grdSpoergsmaal->sourceModel();
    // Row 2 is the question without answers, which the administration can edit. That no cell is
    // editable here is therefore due to the user and not to the lock on answered questions.
    for (int c = 0; c < m->columnCount(); ++c)
        EXPECT_FALSE(m->flags(m->index(2, c)) & Qt::ItemIsEditable) << c;
    // Three questions are active, so a user with the right would get the limit warning. The
    // missing right has to stop the call before the limit is looked at.
    dlg.Tilfoej(); // no warning, no row
    EXPECT_EQ(dlg.Spoergsmaal().recordCount(), 4);
}

TEST_F(IndskrivningOpsaetningTest, TheSettingsTabOpensTheTermsOfItsFocusedSchool)
{
    auto w = overview();
    TfrSkoleIndskrivningIndstillinger &tab = *w->tsIndstillinger;
    // Column 1 is the one that holds the school's name in this grid.
    const int dalby = rowOf(tab.grdSkoleIndstillinger, "Dalby Skole", 1);
    ASSERT_GE(dalby, 0);
    tab.grdSkoleIndstillinger->setCurrentSourceRow(dalby);
    modals.expect("frmIndskrivningTerminer", [&](QDialog &d) {
        auto &dlg = static_cast<TfrmIndskrivningTerminer &>(d);
        ASSERT_NE(dlg.FokuseretSkole(), nullptr);
        EXPECT_EQ(dlg.FokuseretSkole()->GetNavn(), "Dalby Skole");
        EXPECT_EQ(dlg.grdTerminer->sourceModel()->rowCount(), 3);
        // Queued while the outer window is open, because TilfoejTermin opens the date window from
        // inside it.
        modals.expect("frmVaelgDato", [](QDialog &dato) {
            dato.findChild<shell::DateEdit *>("deDato")->setValue(QDate(2029, 2, 5));
            tests::clickButton(dato, "btnOk");
        });
        dlg.TilfoejTermin();
        // Closing is enough: a term is written when it is added, so nothing is left to confirm.
        tests::clickButton(d, "btnLuk");
    });
    tab.VisTerminer();
    // The grid shows the new term among the school's terms.
    const int col = tab.grdSkoleIndstillinger->columnOfField("SkoleTerminNavne");
    EXPECT_TRUE(tab.grdSkoleIndstillinger->sourceModel()
                    ->index(dalby, col)
                    .data()
                    .toString()
                    .contains(ShortDateText(QDate(2029, 2, 5))));

    // A school's user may only look at the questions.
    Bruger().Skole->Forvaltning = false;
    // A second overview is needed, as the first was opened with the administration's rights.
    auto skolens = overview();
    for (const char *b : {"btnSFOer", "btnTerminer", "btnBornehaver", "btnTekster"})
        EXPECT_FALSE(skolens->tsIndstillinger->Knapper.value(b)->isEnabled()) << b;
    EXPECT_TRUE(skolens->tsIndstillinger->Knapper.value("btnSpoergsmaal")->isEnabled());
}

// The flag decides whether main schools are listed: two schools without them, three with them. A
// municipality without schools gives the id 0 and not an error.
TEST_F(IndskrivningOpsaetningTest, TheSchoolChooserListsOwnSchoolsWithoutMainSchools)
{
    TSkoleIndskrivningMasseaendringForm uden(nullptr, 860, false, dm.pFIBDatabase);
    ASSERT_EQ(uden.cbSkole->count(), 2);
    EXPECT_EQ(uden.ValgtSkoleId(), 6001); // the first school when none was chosen
    uden.cbSkole->setCurrentIndex(1);
    EXPECT_EQ(uden.ValgtSkoleId(), 6006);
    TSkoleIndskrivningMasseaendringForm med(nullptr, 860, true, dm.pFIBDatabase);
    EXPECT_EQ(med.cbSkole->count(), 3);
    TSkoleIndskrivningMasseaendringForm ingen(nullptr, 999, false, dm.pFIBDatabase);
    EXPECT_EQ(ingen.ValgtSkoleId(), 0);
}

} // namespace
