/*
 * Checks the pay-code editor, its tag and account windows, and the database rules that keep code
 * numbers and tags apart. Most tests queue a handler for the modal editor, call EditLoenKode with
 * the fixture's shared write transaction, and then compare the returned number and the stored
 * rows. The handler must be queued first, because the call returns only after the dialog has
 * closed. Later tests bypass the windows and run SQL and stored procedures directly, with rows
 * built by a small insert helper.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/payroll/loenkode_tags.h"
#include "economy/payroll/loenkoder_window.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

class PayCodeTest : public economytest::EconomyTest
{
protected:
    // The transaction is created on first use, when the test has already opened the set of books
    // and its database. Later calls return the same object and start it again if the editor has
    // ended it, so several EditLoenKode calls in one test can share it.
    db::Transaction &transaction()
    {
        if (!tr)
            tr = std::make_unique<db::Transaction>(dm.pFIBDatabase, db::Transaction::writeParams);
        tr->startIfNeeded();
        return *tr;
    }
    void TearDown() override
    {
        // Windows closed by the test go while their database is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Work a test left uncommitted is rolled back before the base class takes the fixture
        // down.
        if (tr && tr->active())
            tr->rollback();
        economytest::EconomyTest::TearDown();
    }
    // Reads through the school connection instead of the transaction handed to the editor. A null
    // or missing value also reads as 0.
    int committed(const QString &sql) { return school.scalar(sql).toInt(); }

    std::unique_ptr<db::Transaction> tr;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(PayCodeTest, AGroupWithAClosedPoolShutsANewCodeOutsideMaintenanceMode)
{
    for (bool vedligehold : {false, true}) {
        // The flag decides which pool of numbers a group offers, so it is set before the window is
        // built. Outside maintenance mode the first group offers 9000 to 9099, while Pension has
        // no pool and its name and rate fields are shut; inside it the pools are 1000 to 1999 and
        // 3000 to 3999.
        open().TestEnvironment = vedligehold;
        TfrmLoenOpretLoenKode w(nullptr, transaction(), 0);
        w.Open();
        EXPECT_EQ(w.windowTitle(), "Opret lønkode");
        EXPECT_EQ(w.mmInterval->toPlainText(),
                  vedligehold ? "Der kan oprettes lønkoder i intervallet 1000 til 1999"
                              : "Der kan oprettes lønkoder i intervallet 9000 til 9099");
        w.cbGruppe->setCurrentIndex(w.cbGruppe->findText("Pension"));
        EXPECT_EQ(w.mmInterval->toPlainText(),
                  vedligehold ? "Der kan oprettes lønkoder i intervallet 3000 til 3999"
                              : "Der kan ikke oprettes lønkoder i denne lønkode gruppe.");
        EXPECT_EQ(w.edNavn->isEnabled(), vedligehold);
        EXPECT_EQ(w.edSats->isEnabled(), vedligehold);
        EXPECT_TRUE(w.cbKontotype->isEnabled());
        // Drops the economy system so that the next pass opens a new one with the other flag
        // value.
        FreeOkonomiSystem();
    }
}

TEST_F(PayCodeTest, AMakersCodeKeepsItsRateButTakesTheSchoolsAccounts)
{
    open();
    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        // The handler receives a plain QDialog; the cast relies on the window name it was queued
        // under.
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_EQ(w.windowTitle(), "Redigere lønkode");
        EXPECT_EQ(w.seLoenkode->value(), 1001);
        EXPECT_FALSE(w.edNavn->isEnabled());
        EXPECT_FALSE(w.edSats->isEnabled());
        EXPECT_FALSE(w.chkReguleres->isEnabled());
        EXPECT_TRUE(w.chkUlempe->isEnabled());
        EXPECT_TRUE(w.cbKontoBagud->isEnabled());
        EXPECT_FALSE(w.lblUdspecificeret->isHidden()) << "teachers have their own account";
        w.chkUlempe->setChecked(true);
        w.cbKontoForud->setCurrentIndex(w.cbKontoForud->findData(87101));
        tests::clickButton(d, "btnGem");
    });
    // The argument is the row id 93041, whereas the return value is the pay-code number 1001.
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 93041), 1001);
    // Folds two columns into one integer: a flag of 1 plus ten times account 87101 gives 871011.
    // The flag takes the last digit, so a wrong value in either column changes the sum.
    EXPECT_EQ(committed("SELECT MED_I_ULEMPE_TILLAEG_BEREGNING + 10 * KONTO_FORUD_ID FROM "
                        "TUVOLO_LOENKODER WHERE ID = 93041"),
              1 + 10 * 87101);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODER WHERE ID = 93041 AND "
                        "SQL_KODE = 'Basisløn' AND SATS = 0 AND OPDATERINGS_ID = 93501"),
              1)
        << "what the editor does not show is written back as read";
}

TEST_F(PayCodeTest, ANumberMayBeTakenAgainOnlyFromADeletedCode)
{
    open();
    modals.expect("frmLoenOpretLoenKode", [this](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        // Three saves in a row: without a number, with 9001 that a live code holds, and with 9002
        // that only a deleted code holds. The first two must fail and leave the same window usable
        // for the third.
        dialogs.expectError("Lønkode skal være udfyldt!");
        tests::clickButton(d, "btnGemOgOpretNy");
        dialogs.verifyAndClear();
        w.seLoenkode->setValue(9001);
        w.edNavn->setText("Dublet");
        // QLineEdit::setText does not emit textEdited, so the signal is raised by hand to make the
        // editor see the name as typed by a user.
        w.edNavn->textEdited("Dublet");
        dialogs.expectError("Lønkode eksistere iforvejen!");
        tests::clickButton(d, "btnGem");
        dialogs.verifyAndClear();
        ASSERT_TRUE(w.isVisible()) << "a failed save keeps the window open";
        w.seLoenkode->setValue(9002);
        tests::clickButton(d, "btnGem");
    });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 0), 9002);
    // A code made by the school gets its own negated id as update id, which is the key its tags
    // hang on.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODER WHERE LOENKODE = 9002 AND "
                        "DELETED = 0 AND NAVN = 'Dublet' AND OPDATERINGS_ID = -ID AND "
                        "OPRETTET_AF_VINDROP = 0 AND GRUPPE_ID = 1"),
              1);
    // Deleted rows are counted too, so the refused save must not have left a second row with 9001
    // behind.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODER WHERE LOENKODE = 9001"), 1);
}

TEST_F(PayCodeTest, ClosingAnEditWithNoDiscardsItAndGemWithoutChangeReturnsTheNumber)
{
    open();
    modals.expect("frmLoenOpretLoenKode", [this](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        w.edNavn->setText("Ændret");
        w.edNavn->textEdited("Ændret");
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
        w.close();
    });
    // A return of 0 means that no code was chosen or saved when the window closed.
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 93043), 0);
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TUVOLO_LOENKODER WHERE ID = 93043").toString(),
              "Kørselsgodtgørelse");

    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) { tests::clickButton(d, "btnGem"); });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 93043), 9001);

    // Saved with "Gem og Opret ny", then closed: the code stays, the call returns 0.
    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        // A number is enough to save a code; no name is entered here.
        w.seLoenkode->setValue(9050);
        tests::clickButton(d, "btnGemOgOpretNy");
        EXPECT_EQ(w.LoenKodeId(), 0);
        EXPECT_EQ(w.Loenkode(), 0) << "a new code is started";
        EXPECT_EQ(w.seLoenkode->text(), "0");
        w.close();
    });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 0), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODER WHERE LOENKODE = 9050"), 1);
    // The editor was closed with unsaved changes once in this test, so one question in total
    // proves that neither the unchanged save nor the emptied editor asked.
    EXPECT_TRUE(dialogs.questionTexts().size() == 1) << "the untouched new code asks nothing";
}

TEST_F(PayCodeTest, TagsHangOnTheUpdateIdAndAreDeletedForGood)
{
    open();
    {
        // The window is keyed by the update id, not by the row id of a pay code: 93501 is the
        // update id of code 93041.
        TfrmLoenLoenkodeTags w(nullptr, 93501);
        w.Load();
        EXPECT_EQ(w.windowTitle(), "Tags");
        ASSERT_EQ(w.Tags().recordCount(), 2);
        ASSERT_TRUE(w.Tags().locate("TAG_ID", 14));
        EXPECT_EQ(w.Tags().fieldByName("EINDKOMST").asString(), "60010014");
        EXPECT_EQ(w.lcbTag->currentData().toInt(), 2);
        w.SetFirstPriorityTag(14);
        w.Tags().locate("TAG_ID", 2);
        w.DeleteCurrentTag();
        // Closing by reject does not undo the deletion or the new first priority; both are found
        // in the database below.
        w.reject(); // the window's X
    }
    // The row is looked up by id with no filter on a deleted flag, so 0 means it was physically
    // removed.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODE_TAG WHERE ID = 93051"), 0);
    EXPECT_EQ(committed("SELECT TAG FROM TUVOLO_LOENKODER WHERE ID = 93041"), 14);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODE_TAG WHERE ID = 93053"), 1)
        << "another update id keeps its tags";

    {
        // The negated row id is the update id of school code 93045. The tag added here must
        // survive the reject, because the window opened next is expected to show two rows.
        TfrmLoenLoenkodeTags w(nullptr, -93045);
        w.Load();
        ASSERT_EQ(w.Tags().recordCount(), 1);
        w.AddTag(30);
        w.reject();
    }
    ShowLoenkodeTags(nullptr, -93045);
    ShowLoenkodeTags(nullptr, 93501); // brings the open one to the front instead
    QList<TfrmLoenLoenkodeTags *> open;
    // The non-modal window is found by title among the visible top-level widgets. One match with
    // two rows, including tag 30, shows that the second call neither opened another window nor
    // switched the first to 93501.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowTitle() == "Tags")
            open << static_cast<TfrmLoenLoenkodeTags *>(t);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->Tags().recordCount(), 2);
    EXPECT_TRUE(open[0]->Tags().locate("TAG_ID", 30));
    open[0]->close();
}

TEST_F(PayCodeTest, AccountsPerEmploymentTypeAreMadeThroughTheProcedure)
{
    open();
    {
        TfrmLoenLoenkodeKontonr w(nullptr, 93043);
        w.Load();
        EXPECT_EQ(w.windowTitle(), "Lønkode kontonumre");
        // There is one row per employment type whether or not an account is stored for it, so the
        // count comes from the types and not from the account table.
        ASSERT_EQ(w.Rows().recordCount(), 11) << "the fixed types, not the deleted one of the books";
        EXPECT_EQ(w.Accounts().recordCount(),
                  committed("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1 AND "
                            "DELETED = 0 AND SPAERRET = 0 AND KONTOTYPE_ID = 2"))
            << "the open accounts of the code's type";
        ASSERT_TRUE(w.Rows().locate("NAVN", "Pedel"));
        EXPECT_TRUE(w.Rows().fieldByName("BAGUD_KONTO_ID").isNull())
            << "a deleted row shows no account";
        // The grid is driven through its data set: edit, set, post, then OK to write to the
        // database. The row that was deleted for Pedel comes back as a live one with account
        // 87101.
        w.Rows().edit();
        w.Rows().setFieldValue("BAGUD_KONTO_ID", 87101);
        w.Rows().post();
        w.btnOkClick();
    }
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODE_KONTONR WHERE LOENKODE_ID = 93043 "
                        "AND ANSAET_TYPE_ID = 7 AND BAGUD_KONTO_ID = 87101 AND DELETED = 0 "
                        "AND REGNSKABS_ID = 1"),
              1);
    {
        TfrmLoenLoenkodeKontonr w(nullptr, 93041);
        w.Load();
        ASSERT_TRUE(w.Rows().locate("NAVN", "Lærer"));
        w.Rows().edit();
        // An invalid QVariant writes null. The change is posted to the data set first, so the
        // check below shows that Cancel also undoes posted rows.
        w.Rows().setFieldValue("FORUD_KONTO_ID", QVariant());
        w.Rows().post();
        w.btnCancelClick();
    }
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODE_KONTONR WHERE ID = 93061 AND "
                        "FORUD_KONTO_ID = 87101"),
              1)
        << "Cancel rolls back";

    TfrmLoenLoenkodeKontonr w(nullptr, 93042); // a code without account type
    w.Load();
    EXPECT_EQ(w.Accounts().recordCount(),
              committed("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1 AND DELETED = 0 "
                        "AND SPAERRET = 0"))
        << "every open account of the books";
}

// --- Pay-code numbers and the school codes' own tags ---------------------------------------------

namespace {

const char *const insertKode =
    "INSERT INTO TUVOLO_LOENKODER (ID, REGNSKABS_ID, LOENKODE, NAVN, GRUPPE_ID, DELETED) VALUES "
    "(%1, %2, %3, 'Kode %1', 1, %4)";

QString kode(int Id, int Regnskab, int Nummer, int Deleted = 0)
{
    // The template uses %1 twice, so the id also ends up in the name: id 95001 becomes 'Kode
    // 95001'. No update id is given, which leaves it to the database to fill in.
    return QString::fromLatin1(insertKode).arg(Id).arg(Regnskab).arg(Nummer).arg(Deleted);
}

} // namespace

TEST_F(PayCodeTest, TheDatabaseKeepsTheNumbersOfTheLiveCodesOfASetOfBooksApart)
{
    // Runs one statement and turns a unique key violation into true; a statement that succeeds
    // gives false and its row stays for the checks that follow. The order of the checks therefore
    // matters: 9002 is free for 95004 and taken for 95005.
    const auto refused = [this](const QString &sql) {
        try {
            school.exec(sql);
        } catch (const EDBException &e) {
            return e.isUniqueViolation();
        }
        return false;
    };
    EXPECT_TRUE(refused(kode(95001, 1, 9001))) << "9001 is live in set of books 1";
    EXPECT_FALSE(refused(kode(95002, 2, 9001))) << "another set of books";
    EXPECT_FALSE(refused(kode(95003, 1, 9001, 1))) << "a deleted code";
    EXPECT_FALSE(refused(kode(95004, 1, 9002))) << "9002 is carried only by a deleted code";
    EXPECT_TRUE(refused(kode(95005, 1, 9002))) << "now it is live";
    // The key holds for updates as well as inserts, both when the number changes and when a
    // deleted code is made live again.
    EXPECT_TRUE(refused("UPDATE TUVOLO_LOENKODER SET LOENKODE = 9001 WHERE ID = 95004"));
    EXPECT_TRUE(refused("UPDATE TUVOLO_LOENKODER SET DELETED = 0 WHERE ID = 95003"))
        << "undeleting a code whose number was taken again";
    // Number 0 is exempt from the rule, so two live codes in the same set of books may both have
    // it.
    EXPECT_FALSE(refused(kode(95006, 1, 0))) << "codes without a number yet";
    EXPECT_FALSE(refused(kode(95007, 1, 0)));
    EXPECT_EQ(committed("SELECT OPDATERINGS_ID FROM TUVOLO_LOENKODER WHERE ID = 95002"), -95002)
        << "a code written without an update id gets its own";
}

TEST_F(PayCodeTest, TheEditorTakesOnlyNumbersOfTheGroupsInterval)
{
    open();
    modals.expect("frmLoenOpretLoenKode", [this](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_EQ(w.seLoenkode->text(), "0") << "an untouched new code";
        // Each pair is the value set and the number the editor then reports, tried in order on one
        // spin box. Values below the interval give 0, both ends are accepted, and 9100 leaves
        // 9099, the highest number of the group.
        for (const auto &[typed, taken] :
             {std::pair{8999, 0}, {5, 0}, {9000, 9000}, {9099, 9099}, {9100, 9099}, {9050, 9050}}) {
            w.seLoenkode->setValue(typed);
            EXPECT_EQ(w.Loenkode(), taken) << typed;
        }
        w.seLoenkode->setValue(9004);
        w.edNavn->setText("Ny");
        w.edNavn->textEdited("Ny");
        // Moved to a group whose pool does not hold the number: the number is dropped.
        w.cbGruppe->setCurrentIndex(w.cbGruppe->findText("Tillæg"));
        // 9004 belongs to the interval 9000 to 9099, while Tillæg has 9100 to 9199. An unsaved
        // code loses its number on the move and needs a new one, here 9150.
        EXPECT_EQ(w.Loenkode(), 0);
        w.seLoenkode->setValue(9150);
        tests::clickButton(d, "btnGem");
    });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 0), 9150);

    // A saved code moved to another group is refused on save, and nothing is committed.
    modals.expect("frmLoenOpretLoenKode", [this](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_EQ(w.seLoenkode->minimum(), 9000);
        EXPECT_EQ(w.seLoenkode->maximum(), 9099);
        // A code that is already saved keeps its number when the group changes, so 9001 now lies
        // outside 9100 to 9199 and the conflict surfaces on save.
        w.cbGruppe->setCurrentIndex(w.cbGruppe->findText("Tillæg"));
        dialogs.expectError("Lønkoden skal ligge i intervallet 9100 til 9199");
        tests::clickButton(d, "btnGem");
        dialogs.verifyAndClear();
        ASSERT_TRUE(w.isVisible()) << "the user may correct or cancel";
        tests::clickButton(d, "btnAnnuller");
    });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 93043), 0);
    EXPECT_EQ(committed("SELECT GRUPPE_ID FROM TUVOLO_LOENKODER WHERE ID = 93043"), 1);
}

TEST_F(PayCodeTest, TheDatabasesRefusalOfATakenNumberIsToldAndTheCodeMayBeCorrected)
{
    open();
    // A code the caller posted but did not commit: the editor's own check cannot see it.
    {
        // The insert runs in the same transaction that is handed to the editor. The inner scope
        // ends the query object but commits nothing, so the row is still pending when the window
        // opens.
        db::Query q(dm.pFIBDatabase, transaction(), kode(95010, 1, 9005));
        q.execQuery();
    }
    modals.expect("frmLoenOpretLoenKode", [this](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        w.seLoenkode->setValue(9005);
        w.edNavn->setText("Dublet");
        w.edNavn->textEdited("Dublet");
        // The refusal by the unique key must give the same message as the editor's own check for a
        // taken number.
        dialogs.expectError("Lønkode eksistere iforvejen!");
        tests::clickButton(d, "btnGem");
        dialogs.verifyAndClear();
        ASSERT_TRUE(w.isVisible());
        w.seLoenkode->setValue(9006);
        tests::clickButton(d, "btnGem");
    });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 0), 9006);
    // Finding both numbers shows that the refused 9005 did not cost the caller its pending row:
    // the save of 9006 committed the two together.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODER WHERE LOENKODE IN (9005, 9006) "
                        "AND DELETED = 0"),
              2)
        << "the caller's code is committed with the pay code";
}

TEST_F(PayCodeTest, TwoSchoolCodesKeepTheirTagsApart)
{
    open();
    // The calculation's read of a code's tags.
    const auto calcTags = [this](int loenkodeId) {
        return school
            .scalar(QStringLiteral(
                        "SELECT LIST(TAG_ID, ',') FROM (SELECT LKT.TAG_ID FROM "
                        "TUVOLO_LOENKODE_TAG LKT INNER JOIN TUVOLO_LOENKODER LK ON "
                        "LK.OPDATERINGS_ID = LKT.LOENKODE_OPDATERINGS_ID AND LK.DELETED = 0 WHERE "
                        "LKT.REGNSKABS_ID = 1 AND LK.ID = %1 ORDER BY LKT.TAG_ID)")
                        .arg(loenkodeId))
            .toString();
    };
    EXPECT_EQ(calcTags(93043), "30");
    EXPECT_EQ(calcTags(93045), "14");

    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_TRUE(w.btnTags->isEnabled());
        tests::clickButton(d, "btnTags");
        // The tag window is a child of the editor and does not block, so it can be fetched and
        // driven right after the click.
        auto *tags = d.findChild<TfrmLoenLoenkodeTags *>();
        ASSERT_NE(tags, nullptr);
        ASSERT_EQ(tags->Tags().recordCount(), 1) << "the tags of 93043 alone";
        EXPECT_EQ(tags->Tags().fieldByName("TAG_ID").asInteger(), 30);
        EXPECT_EQ(tags->lcbTag->currentIndex(), -1) << "93043 has no first-priority tag";
        tags->SetFirstPriorityTag(2);
        tags->AddTag(2);
        tags->close();
        // Cancelling the editor leaves the tag changes in place; they belong to the tag window and
        // are checked below.
        tests::clickButton(d, "btnAnnuller");
    });
    EditLoenKode(nullptr, transaction(), 93043);

    EXPECT_EQ(calcTags(93043), "2,30");
    EXPECT_EQ(calcTags(93045), "14") << "the other school code keeps its tags";
    EXPECT_EQ(committed("SELECT TAG FROM TUVOLO_LOENKODER WHERE ID = 93043"), 2);
    EXPECT_EQ(committed("SELECT TAG FROM TUVOLO_LOENKODER WHERE ID = 93045"), 14);
    // No tag may sit on update id 0 or another low id, where several school codes could share it.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODE_TAG WHERE "
                        "LOENKODE_OPDATERINGS_ID >= 0 AND LOENKODE_OPDATERINGS_ID < 93000"),
              0);

    // A new code's tags wait until it is saved.
    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_FALSE(w.btnTags->isEnabled());
        EXPECT_TRUE(w.lblUdspecificeret->isHidden());
        tests::clickButton(d, "btnAnnuller");
    });
    EditLoenKode(nullptr, transaction(), 0);
}

TEST_F(PayCodeTest, TheMigrationGivesEverySchoolCodeItsOwnCopyOfTheSharedTags)
{
    // Codes and tags as they were before: school codes on update id 0 and one shared tag set.
    school.exec(kode(95021, 1, 9021));
    school.exec(kode(95022, 1, 9022));
    school.exec(kode(95023, 2, 9021));
    school.exec(kode(95024, 1, 9024, 1));
    // The database gave the new rows their own update ids on insert, so they are put back to 0 to
    // recreate the shared state.
    school.exec("UPDATE TUVOLO_LOENKODER SET OPDATERINGS_ID = 0 WHERE ID BETWEEN 95021 AND 95024");
    // Columns are row id, update id, tag and set of books. Tags 2 and 14 thus belong to books 1
    // and tag 30 to books 2, all on the shared update id 0.
    for (const char *tag : {"(95031, 0, 2, 1)", "(95032, 0, 14, 1)", "(95033, 0, 30, 2)"})
        school.exec(QStringLiteral("INSERT INTO TUVOLO_LOENKODE_TAG (ID, LOENKODE_OPDATERINGS_ID, "
                                   "TAG_ID, REGNSKABS_ID) VALUES ") +
                    QString::fromLatin1(tag));

    school.exec("EXECUTE PROCEDURE SP_UVOLO_LOENKODE_EGNE_TAGS");

    const auto tagsOf = [this](int updateId) {
        return school
            .scalar(QStringLiteral("SELECT LIST(TAG_ID, ',') FROM (SELECT TAG_ID FROM "
                                   "TUVOLO_LOENKODE_TAG WHERE LOENKODE_OPDATERINGS_ID = %1 ORDER "
                                   "BY TAG_ID)")
                        .arg(updateId))
            .toString();
    };
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODER WHERE ID BETWEEN 95021 AND 95023 "
                        "AND OPDATERINGS_ID = -ID"),
              3);
    EXPECT_EQ(tagsOf(-95021), "2,14");
    EXPECT_EQ(tagsOf(-95022), "2,14");
    EXPECT_EQ(tagsOf(-95023), "30") << "the tags of its own set of books";
    EXPECT_EQ(tagsOf(0), "") << "the shared set is gone";
    EXPECT_EQ(committed("SELECT OPDATERINGS_ID FROM TUVOLO_LOENKODER WHERE ID = 95024"), 0)
        << "a deleted code is left";
    EXPECT_EQ(tagsOf(-93043), "30") << "codes with their own tags keep them";
    EXPECT_EQ(tagsOf(93501), "2,14");

    // Before the key is made, numbers taken twice are named.
    school.exec("ALTER INDEX UX_TUVOLO_LOENKODER_NR INACTIVE");
    // With the unique index off, duplicates can be inserted: 9021 repeats 95021 and 9001 repeats
    // the existing 93043.
    school.exec(kode(95025, 1, 9021));
    school.exec(kode(95026, 1, 9001));
    try {
        school.exec("EXECUTE PROCEDURE SP_UVOLO_LOENKODE_DUBLET_CHECK");
        ADD_FAILURE() << "the duplicates were not found";
    } catch (const EDBException &e) {
        EXPECT_EQ(e.ExceptionName, "E_UVOLO_LOENKODE_DUBLET");
        // The numbers are listed in ascending order, not in the order of insertion. The 9021 in
        // books 2 is no duplicate, since numbers are compared within one set of books.
        EXPECT_EQ(e.Message,
                  "Lønkoder med samme nummer i samme regnskab (regnskab/lønkode): 1/9001, 1/9021");
    }
}
