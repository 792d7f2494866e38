/*
 * Drives the family list of a pupil, the editor of one relation and the alias button of the pupil
 * card against a prepared test database, checking both what the widgets show and which rows end up
 * stored. The fixture opens the school database, connects the data module to it and fills in the
 * global user object that the code under test reads. A test then queues handlers for the modal
 * windows and answers for the message boxes, and after that performs the step that opens them.
 * Handlers run while their window is open, so checks on a half-finished edit sit inside them, and
 * checks on the outcome follow the runModal call.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_katalog_frame.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/partner_window.h"
#include "pupils/alias_dialog.h"
#include "pupils/family_frame.h"
#include "pupils/master_card.h"
#include "pupils/relation_editor.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// A fixed date inside the school year 2026 that SetUp selects, so no result depends on the day the
// tests run.
const QDate familyWorkDate(2026, 12, 1);

// The demo family at Holmegårdsskolen (see the demo script): Liva (2501) in 3.A with her register
// mother Karina (2511) and father Thomas (2512), her guardian Birgit (2513, secret phone and
// protected address) and her brother Malthe (2502) at Lyngbakkeskolen; in 0.A Viggo (2504), whose
// mother Susanne (2514) has no CPR number, and Ella (2505), whose mother has.
const char *const payerLimit =
    "Elevens betalere kan tilsammen højst betale 100 %. Betalingsprocenten blev ikke gemt.";

// The cast is unchecked: use it only in handlers whose dialog really is the relation editor.
TFRelationsAttributer &editorOf(QDialog &d)
{
    return static_cast<TFRelationsAttributer &>(d);
}

// A private school with its own database and the economy switch on, where Liva's parents pay 60 %
// and 40 % and Viggo's mother 30 %.
class FamilyTest : public ::testing::Test
{
protected:
    // Bruger() hands out one shared object, so these settings must be in place before a frame or
    // editor is created and loads its data.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        dm.IsTestEnvironment = true;
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1050;
        bruger.Skole->Id = 1050;
        bruger.Skole->Ejerforhold = 5;
        bruger.Skole->OekonomiAktiv = true;
        bruger.SkoleaarId = 1050;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = familyWorkDate;
        // A share is stored as a fraction per payer and pupil, while the editor works in whole per
        // cent: 0.6 here is 60 there. Pupil 2501 is thus fully paid (0.6 + 0.4), and pupil 2504
        // has 70 % left.
        school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                    "(2511, 2501, 1, 0.6)");
        school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                    "(2512, 2501, 1, 0.4)");
        school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                    "(2514, 2504, 1, 0.3)");
    }
    // The user object outlives the fixture, so the school, the economy switch and the work date
    // are reset here to keep them from leaking into the next test. Freeing the economy system
    // undoes the Initialize call of the customer test.
    void TearDown() override
    {
        TBruger &bruger = Bruger();
        bruger.Skole->Ejerforhold = 0;
        bruger.Skole->OekonomiAktiv = false;
        bruger.AktuelSkoleId = 0;
        bruger.SkoleaarId = 0;
        bruger.Arbejdsdato = QDate::currentDate();
        FreeOkonomiSystem();
    }

    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // Counts the whole table, so tests compare a figure from before with one from after and need
    // not know how many rows the demo data has.
    int relations() { return count("SELECT COUNT(*) FROM TPERSONRELATION"); }
    int persons() { return count("SELECT COUNT(*) FROM TPERSON"); }

    // The row of the related person, made current.
    static void focus(TfrFamilie &frame, int relId)
    {
        // The dataset fields, buttons and boxes follow the current row, so this comes before
        // reading them. The assertion leaves this helper but not the calling test, and the id in
        // the message tells which row was missing.
        ASSERT_TRUE(frame.cxgRelationer->locateId(relId)) << relId;
    }

    // Members are destroyed in reverse order, so the database declared first outlives the data
    // module that is attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    // The first answers questions, text prompts and errors and records what was shown; the second
    // runs a handler inside a modal window picked by its name.
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

// Of the four relations just the guardian can be removed. The brother is locked like the parents,
// but he is the one who can be opened as a pupil.
TEST_F(FamilyTest, TheRelationLetterAndRemovalFollowTheRegisterAndSiblingBits)
{
    TfrFamilie frame;
    frame.LoadPerson(2501, "3.A");
    EXPECT_EQ(frame.dsRelationer.recordCount(), 4);
    const struct
    {
        int relId;
        QString letter;
        bool removable;
        bool showAsPupil;
        // One column with two meanings: the kind of relation for an adult, the class and school
        // for a brother or sister who is a pupil.
        QString where;
    } cases[] = {
        {2511, "M", false, false, "Mor"},
        {2512, "F", false, false, "Far"},
        {2513, "", true, false, "Værge"},
        {2502, "B", false, true, "5.A Lyngbakkeskolen"},
    };
    // Moving the current row is the only action in the loop, so the letters and the enabled states
    // must be refreshed by that move alone.
    for (const auto &c : cases) {
        focus(frame, c.relId);
        EXPECT_EQ(frame.dsRelationer.fieldByName("calcREL").asString(), c.letter) << c.relId;
        EXPECT_EQ(frame.btnFjern->isEnabled(), c.removable) << c.relId;
        EXPECT_EQ(frame.actVisIElevvindue->isEnabled(), c.showAsPupil) << c.relId;
        EXPECT_EQ(frame.dsRelationer.fieldByName("REL_SKOLE_ELLER_RELTYPE").asString(), c.where);
    }
    // The payer column and shortcuts belong to private schools; the shortcuts show for payers.
    focus(frame, 2511);
    EXPECT_EQ(frame.dsRelationer.fieldByName("calcBetaler").asString(), "\u2714");
    EXPECT_TRUE(frame.actVisKontokort->isVisible());
    focus(frame, 2513);
    EXPECT_FALSE(frame.actVisKontokort->isVisible());
    // Delete on a register parent does nothing: no question, nothing removed.
    const int before = relations();
    focus(frame, 2511);
    // The button is disabled on this row and a click would do nothing, so the handler is called
    // directly to show that it also checks the row itself.
    frame.actFjernExecute();
    EXPECT_EQ(relations(), before);
}

TEST_F(FamilyTest, SecretPhonesAndAddressesAreMaskedUntilTheMouseRestsOnThem)
{
    TfrFamilie frame;
    frame.LoadPerson(2501, "3.A");
    focus(frame, 2513);
    for (QLineEdit *box : {frame.edTlfHjem, frame.edTlfMobil, frame.edTlfArb}) {
        EXPECT_EQ(box->echoMode(), QLineEdit::Password) << box->objectName().toStdString();
        EXPECT_EQ(box->toolTip(), "Hemmeligt nummer");
        EXPECT_EQ(box->styleSheet(), dm.HiddenStyleSheet());
    }
    // Masking changes the echo mode and leaves the text alone, so text() still returns the full
    // number.
    EXPECT_EQ(frame.edTlfMobil->text(), "53 25 13 13");
    EXPECT_EQ(frame.edAdresse1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame.edAdresse1->toolTip(), "Hemmelig adresse");
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    // sendEvent delivers before it returns, so the echo mode can be read on the next line without
    // running the event loop.
    QApplication::sendEvent(frame.edTlfMobil, &enter);
    EXPECT_EQ(frame.edTlfMobil->echoMode(), QLineEdit::Normal);
    QApplication::sendEvent(frame.edTlfMobil, &leave);
    EXPECT_EQ(frame.edTlfMobil->echoMode(), QLineEdit::Password);

    // Moving on to a person with nothing secret must clear the mask, the hint and the colouring
    // that the previous row left on the same boxes.
    focus(frame, 2511);
    EXPECT_EQ(frame.edTlfMobil->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(frame.edTlfMobil->toolTip().isEmpty());
    EXPECT_TRUE(frame.edTlfMobil->styleSheet().isEmpty());
    EXPECT_EQ(frame.edTlfMobil->text(), "51 25 11 11");
}

// Three ways to go wrong are covered: a payer number from another set of books, no number at all,
// and a number that belongs to a customer who is not there as a payer.
TEST_F(FamilyTest, APayersCustomerNumberIsThatOfTheCurrentSetOfBooks)
{
    // Karina is a payer customer in two sets of books, Thomas in none, Birgit only as a debtor.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR, DELETED) VALUES (9001, 2, 'ZOPBETALER', 2511, '7002', 0)");
    // The row for books 2 went in first, so a lookup that ignored the books and took the first
    // match could return 7002 in place of 7001.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR, DELETED) VALUES (9002, 1, 'ZOPBETALER', 2511, '7001', 0)");
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR, DELETED) VALUES (9003, 1, 'DEBITOR', 2513, '7003', 0)");
    TfrFamilie frame;
    frame.LoadPerson(2501, "3.A");
    const struct
    {
        int relId;
        const char *number;
    } cases[] = {{2511, "7001"}, {2512, ""}, {2513, ""}};
    // The box must also be emptied: after 2511 has shown 7001, the next two rows have to show
    // nothing.
    for (const auto &c : cases) {
        focus(frame, c.relId);
        EXPECT_EQ(frame.edDebitornr->text(), c.number) << c.relId;
    }
}

TEST_F(FamilyTest, AnActivePayerIsNotRemovedAndAnotherRelationIs)
{
    // The father's row keeps its 0.4 but is switched off before the guardian gets 0.4, so the
    // active shares stay at 0.6 + 0.4 = 100 %.
    school.exec("UPDATE TBETALER SET ER_BETALER = 0 WHERE ID = 2512 AND ELEV_ID = 2501");
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                "(2513, 2501, 1, 0.4)");
    TfrFamilie frame;
    int changes = 0;
    frame.OnChanged = [&changes](TfrFamilie &) { ++changes; };
    frame.LoadPerson(2501, "3.A");
    focus(frame, 2513);
    // The question comes before the payer check, so a Yes is followed by the error and the
    // relation stays.
    dialogs.expectQuestion("Vil du slette familiemedlemmet?", shell::Answer::Yes);
    dialogs.expectError("Den person du forsøger at fjerne er registreret som betaler. "
                        "Registreringen som betaler skal fjernes først.");
    frame.btnFjern->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION WHERE HOVEDPERSONID = 2501 AND "
                    "AFLEDTPERSONID = 2513"),
              1);
    // A refused removal must not tell the owner that something changed.
    EXPECT_EQ(changes, 0);
    dialogs.verifyAndClear();

    // The payer row itself remains and just its flag is cleared. That is enough for the removal to
    // go through, so the flag is what blocks it.
    school.exec("UPDATE TBETALER SET ER_BETALER = 0 WHERE ID = 2513");
    dialogs.expectQuestion("Vil du slette familiemedlemmet?", shell::Answer::Yes);
    frame.btnFjern->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION WHERE HOVEDPERSONID = 2501 AND "
                    "AFLEDTPERSONID = 2513"),
              0);
    // The frame reloads its own list after the removal, from 4 rows to 3, without another
    // LoadPerson.
    EXPECT_EQ(frame.dsRelationer.recordCount(), 3);
    EXPECT_EQ(changes, 1);
}

TEST_F(FamilyTest, AddingAPersonToGroupsSkipsTheGroupsTheyBelongToAlready)
{
    TfrFamilie frame;
    frame.LoadPerson(2501, "3.A");
    focus(frame, 2511);
    EXPECT_EQ(frame.dsRelationGrupper.recordCount(), 1);
    modals.expect("frmLookup", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg én eller flere grupper");
        auto *grid = d.findChild<grid::GridView *>("cxgluGrupper");
        ASSERT_NE(grid, nullptr);
        // The mother is already in group 1051 and not in 1052, so the selection mixes a group to
        // skip with one to add.
        grid->selectIds({"1051", "1052"});
        tests::clickButton(d, "btnOk");
    });
    dialogs.expectText("Angiv en gruppetilknytning", QString("Forælder"));
    frame.btnGruppeTilfoej->click();
    // One prompt serves the whole selection. The assertion also guards the indexing below.
    ASSERT_EQ(dialogs.textsAsked().size(), 1u);
    EXPECT_EQ(dialogs.textsAsked()[0].caption, "Gruppetilmelding");
    EXPECT_EQ(dialogs.textsAsked()[0].defaultText, "3.A");
    // The existing membership keeps its old text; the answer given in the prompt must not
    // overwrite it.
    EXPECT_EQ(school
                  .scalar("SELECT TILKNYTNING FROM TGRUPPEPERSONRELATION WHERE PERSONID = 2511 "
                          "AND GRUPPEID = 1051")
                  .toString(),
              "3.A");
    // Joining the columns lets one query check both the typed text and the sort order of the new
    // row.
    EXPECT_EQ(school
                  .scalar("SELECT TILKNYTNING || '|' || RAEKKEFOELGE FROM TGRUPPEPERSONRELATION "
                          "WHERE PERSONID = 2511 AND GRUPPEID = 1052")
                  .toString(),
              "Forælder|1");
    // One membership plus one new gives 2; a count of 3 would mean that group 1051 was added
    // twice.
    EXPECT_EQ(frame.dsRelationGrupper.recordCount(), 2);
}

TEST_F(FamilyTest, TheOtherPayersLimitTheShareAndTheDatabaseRefusesMore)
{
    // Liva's parents pay 100 % between them: her guardian cannot be made a payer.
    {
        // The parents' 60 + 40 leaves 0 % to give away, so the payer box is shown but cannot be
        // ticked.
        TFRelationsAttributer editor;
        editor.ElevId = 2501;
        editor.PersonId = 2513;
        modals.expect("FRelationsAttributer", [](QDialog &d) {
            TFRelationsAttributer &e = editorOf(d);
            EXPECT_TRUE(e.pBetaler->isVisibleTo(&e));
            EXPECT_FALSE(e.dbcbER_BETALER->isEnabled());
            e.btnAnnuller->click();
        });
        EXPECT_EQ(shell::runModal(editor), QDialog::Rejected);
    }

    // Viggo's mother pays 30 %: a new payer is offered 70 and no more.
    const int personsBefore = persons();
    TFRelationsAttributer editor;
    editor.ElevId = 2504;
    editor.NewRelation = true;
    modals.expect("FRelationsAttributer", [&](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        EXPECT_TRUE(e.dbcbER_BETALER->isEnabled());
        // Typed keys go in at the cursor, so it is first moved to the start of the box.
        e.dbmedCPRNR->home(false);
        QTest::keyClicks(e.dbmedCPRNR, "2702901068");
        QTest::keyClicks(e.dbedFORNAVN, "Lone");
        QTest::keyClicks(e.dbedEFTERNAVN, "Dahl");
        e.dbcbER_BETALER->click();
        // Ticking the box offers what the other payers leave: 100 - 30 = 70. That figure is also
        // the upper limit of the spin box, which is why 90 falls back to 70 below.
        EXPECT_EQ(e.sedBETALINGSPROCENT->value(), 70);
        e.sedBETALINGSPROCENT->setValue(90);
        EXPECT_EQ(e.sedBETALINGSPROCENT->value(), 70);

        // Meanwhile another editor gives Viggo's guardian a share: the save is refused, written
        // nothing and keeps every entry.
        school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES "
                    "(2513, 2504, 1, 0.2)");
        // The editor worked out its 70 while only 30 % was taken. With the 20 % just added the
        // total would be 30 + 20 + 70 = 120 %, so the limit has to be enforced again when saving.
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_TRUE(dialogs.messageTexts().join("\n").contains(payerLimit))
            << dialogs.messageTexts().join("\n").toStdString();
        // Person, relation and share are saved as a unit: when the share is refused, no new person
        // or relation may remain.
        EXPECT_EQ(persons(), personsBefore);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION WHERE HOVEDPERSONID = 2504"), 1);
        EXPECT_EQ(e.dbedFORNAVN->text(), "Lone");
        EXPECT_EQ(e.sedBETALINGSPROCENT->value(), 70);

        // With the guardian's share gone, 30 + 70 = 100 % fits again, and the second OK saves the
        // entries without retyping.
        school.exec("DELETE FROM TBETALER WHERE ID = 2513");
        e.btnOK->click();
    });
    EXPECT_EQ(shell::runModal(editor), QDialog::Accepted);
    // Exactly one more person, although OK was pressed twice.
    EXPECT_EQ(persons(), personsBefore + 1);
    // After a save the editor holds the id of the person it created, which the following queries
    // rely on.
    EXPECT_EQ(school
                  .scalar(QString("SELECT FORNAVN || ' ' || EFTERNAVN || ' ' || CPRNR FROM "
                                  "TPERSON WHERE ID = %1")
                              .arg(editor.PersonId))
                  .toString(),
              "Lone Dahl 2702901068");
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM TPERSONRELATION WHERE HOVEDPERSONID = 2504 AND "
                            "AFLEDTPERSONID = %1")
                        .arg(editor.PersonId)),
              1);
    // 70 in the spin box is stored as 0.7000, the fraction with the four decimals of the column.
    EXPECT_EQ(school
                  .scalar(QString("SELECT ER_BETALER || '|' || BETALINGSPROCENT FROM TBETALER "
                                  "WHERE ID = %1 AND ELEV_ID = 2504")
                              .arg(editor.PersonId))
                  .toString(),
              "1|0.7000");
}

TEST_F(FamilyTest, TheCprNumberOfAnExistingPersonSwitchesToThemAndARelationIsNotMadeTwice)
{
    const int relationsBefore = relations();
    const int personsBefore = persons();
    TFRelationsAttributer editor;
    editor.ElevId = 2501;
    editor.NewRelation = true;
    modals.expect("FRelationsAttributer", [&](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        e.dbmedCPRNR->home(false);
        QTest::keyClicks(e.dbmedCPRNR, "0309801008");
        // Called directly to run the lookup that belongs to leaving the CPR box, without depending
        // on keyboard focus.
        e.CprExit();
        // The editor drops the blank new person and goes on with 2513, who is already the guardian
        // of 2501. Saving would therefore repeat an existing relation.
        EXPECT_EQ(e.PersonId, 2513);
        EXPECT_EQ(e.dbedFORNAVN->text(), "Birgit");
        dialogs.expectError("Relationen findes i forvejen - du kan ikke oprette den samme "
                            "relation to gange.\r\rOprettelsen blev afbrudt.");
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        // The refused save leaves the window open, so the handler has to close it before runModal
        // can return.
        e.btnAnnuller->click();
    });
    EXPECT_EQ(shell::runModal(editor), QDialog::Rejected);
    EXPECT_EQ(dialogs.shown().back().caption, "Personrelation");
    EXPECT_EQ(relations(), relationsBefore);
    // Nor may the abandoned new person be left behind in the table.
    EXPECT_EQ(persons(), personsBefore);
}

TEST_F(FamilyTest, ClosingANewRelationUnsavedLeavesNoPersonAndNoRelation)
{
    const int relationsBefore = relations();
    const int personsBefore = persons();
    TfrFamilie frame;
    int changes = 0;
    frame.OnChanged = [&changes](TfrFamilie &) { ++changes; };
    frame.LoadPerson(2501, "3.A");
    modals.expect("FRelationsAttributer", [this](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        EXPECT_TRUE(e.NewRelation);
        // The list of children is hidden while the person is new.
        EXPECT_TRUE(e.pBorn->isHidden());
        QTest::keyClicks(e.dbedFORNAVN, "Ny");
        dialogs.expectQuestion("Data er blevet ændret, ønskes ændringer gemt?", shell::Answer::No);
        d.close();
    });
    frame.btnTilfoej->click();
    EXPECT_EQ(relations(), relationsBefore);
    EXPECT_EQ(persons(), personsBefore);
    // The frame reports a change once the editor has closed, even though nothing was stored; a
    // listener must not take the call as proof of a new row.
    EXPECT_EQ(changes, 1);
}

TEST_F(FamilyTest, AChildWhoseMotherHasACprNumberRefusesTheWholeBatch)
{
    // Takes away the mother's payments first, so that replacing her does not bring in the moving
    // of subscriptions, which the next test covers.
    school.exec("DELETE FROM TBETALER WHERE ELEV_ID = 2504");
    TFRelationsAttributer editor;
    editor.ElevId = 2501;
    editor.PersonId = 2511;
    modals.expect("FRelationsAttributer", [&](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        EXPECT_TRUE(e.btnTilfojBarn->isEnabled());
        EXPECT_EQ(e.dsBorn.recordCount(), 2);
        // Viggo first (his mother has no number, and is replaced), then Ella (hers has one).
        modals.expect("frmRelationTilfojBarn", [](QDialog &picker) {
            auto *grid = picker.findChild<grid::GridView *>("cxgBoern");
            grid->selectIds({"2504", "2505"});
            tests::clickButton(picker, "btnOK");
        });
        // The question concerns the first child and is answered Yes, so the replacement is already
        // agreed to when the second child is refused.
        dialogs.expectQuestion("", shell::Answer::Yes);
        dialogs.expectError("Mindst et af de valgte børn har en forældre med et cpr-nummer, "
                            "derfor blev de valgte børn ikke tilføjet.");
        e.btnTilfojBarn->click();
        EXPECT_EQ(dialogs.shown().front().caption, "En mor findes allerede");
        // The first child must still have the old mother: one refused child undoes the replacement
        // for the others too.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION WHERE HOVEDPERSONID = 2504 AND "
                        "AFLEDTPERSONID = 2514"),
                  1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION WHERE AFLEDTPERSONID = 2511"), 2);
        dialogs.verifyAndClear();

        // Viggo alone: Yes replaces his mother.
        modals.expect("frmRelationTilfojBarn", [](QDialog &picker) {
            picker.findChild<grid::GridView *>("cxgBoern")->selectIds({"2504"});
            tests::clickButton(picker, "btnOK");
        });
        dialogs.expectQuestion("", shell::Answer::Yes);
        e.btnTilfojBarn->click();
        // Queried while the editor is still open, so the new child does not wait for OK in the
        // editor.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION WHERE HOVEDPERSONID = 2504 AND "
                        "AFLEDTPERSONID = 2514"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION WHERE HOVEDPERSONID = 2504 AND "
                        "AFLEDTPERSONID = 2511 AND FORALDRE = 1"),
                  1);
        // The two children from before plus the new one; the list is refreshed without reopening
        // the editor.
        EXPECT_EQ(e.dsBorn.recordCount(), 3);
        e.btnAnnuller->click();
    });
    shell::runModal(editor);
}

// Unlike the test above, the mother of 2504 keeps her 30 % share. Replacing her means handing the
// payment to 2511, who has no customer record to receive it, and the whole replacement is undone.
TEST_F(FamilyTest, ReplacingAParentWhoPaysIsRolledBackWhileNoPayerHasACustomer)
{
    TFRelationsAttributer editor;
    editor.ElevId = 2501;
    editor.PersonId = 2511;
    modals.expect("FRelationsAttributer", [&](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        modals.expect("frmRelationTilfojBarn", [](QDialog &picker) {
            picker.findChild<grid::GridView *>("cxgBoern")->selectIds({"2504"});
            tests::clickButton(picker, "btnOK");
        });
        dialogs.expectQuestion("", shell::Answer::Yes);
        dialogs.expectError("Kunne ikke flytte abonnementer. Den nye betaler har ingen partner.");
        e.btnTilfojBarn->click();
        e.btnAnnuller->click();
    });
    shell::runModal(editor);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION WHERE HOVEDPERSONID = 2504 AND "
                    "AFLEDTPERSONID = 2514"),
              1);
    // All three parts are checked: the old relation, the old payer with the flag still set, and no
    // payer row for the replacement.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBETALER WHERE ELEV_ID = 2504 AND ID = 2514 AND "
                    "ER_BETALER = 1"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBETALER WHERE ID = 2511 AND ELEV_ID = 2504"), 0);
}

TEST_F(FamilyTest, TheMasterCardsAliasOpensTheDialogAndStoresBothNames)
{
    TStamkortPage page(nullptr, dm.pFIBDatabase, dm.pFIBTransactionRead, dm.pFIBTransactionWrite);
    page.Load(2005, false);
    modals.expect("frRedigerAliasNavne", [](QDialog &d) {
        auto &dialog = static_cast<TfrRedigerAliasNavne &>(d);
        EXPECT_EQ(d.windowTitle(), "Angiv alias navn");
        // The box cuts text at 50 characters, so an overlong alias never gets as far as the
        // database.
        dialog.edFornavnAlias->setText(QString(60, u'x'));
        EXPECT_EQ(dialog.edFornavnAlias->text().size(), 50);
        dialog.edFornavnAlias->setText("Anna");
        dialog.edEfternavnAlias->setText("Skov");
        tests::clickButton(d, "btnOk");
    });
    page.btnNavnAliasClick();
    // Accepting the dialog leaves the page in edit mode with the names in its record, so the test
    // posts and commits them itself. The star on the button shows that an alias is present.
    EXPECT_TRUE(page.Editing());
    EXPECT_EQ(page.btnNavnAlias->text(), "Alias *");
    {
        // The post needs a write transaction, and the commit must come before the query below
        // reads the names back.
        db::TransactionGuard guard(dm.pFIBTransactionWrite);
        page.dsStamdata.post();
        guard.commit();
    }
    EXPECT_EQ(school
                  .scalar("SELECT FORNAVN_ALIAS || ' ' || EFTERNAVN_ALIAS FROM TPERSON WHERE "
                          "ID = 2005")
                  .toString(),
              "Anna Skov");
}

TEST_F(FamilyTest, BadEntriesAreShownTogetherAndNothingIsWritten)
{
    // With no other payer for the pupil, the guardian may be ticked and is offered the full 100 %.
    school.exec("DELETE FROM TBETALER WHERE ELEV_ID = 2501");
    // Two columns are joined into one value to compare at the end. In SQL a null in either would
    // make the whole value null.
    const QString before =
        school.scalar("SELECT EMAIL || TLF_MOBIL FROM TPERSON WHERE ID = 2513").toString();
    TFRelationsAttributer editor;
    editor.ElevId = 2501;
    editor.PersonId = 2513;
    modals.expect("FRelationsAttributer", [&](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        e.dbedEMAIL->clear();
        QTest::keyClicks(e.dbedEMAIL, "birgit@");
        e.edtTlfMobil->clear();
        QTest::keyClicks(e.edtTlfMobil, "12ab");
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        // Both bad entries arrive in a single message, so the checks run to the end before
        // anything is reported.
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        const QString shown = dialogs.messageTexts().first();
        EXPECT_TRUE(shown.contains("\r\n")) << shown.toStdString(); // e-mail text, then phones
        dialogs.verifyAndClear();

        // A payer needs a percentage above nought.
        e.dbedEMAIL->clear();
        QTest::keyClicks(e.dbedEMAIL, "birgit@example.com");
        // The e-mail and phone are put right first, so that the percentage is what stops the next
        // save.
        e.edtTlfMobil->clear();
        e.dbcbER_BETALER->click();
        EXPECT_EQ(e.sedBETALINGSPROCENT->value(), 100);
        e.sedBETALINGSPROCENT->setValue(0);
        dialogs.expectError("Ved betaler markering skal betalingsprocent udfyldes!");
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(dialogs.shown().back().caption, "Zop");

        // Closing an edited person asks; No drops the edits.
        dialogs.expectQuestion("Data er blevet ændret, ønskes ændringer gemt?", shell::Answer::No);
        d.close();
    });
    EXPECT_EQ(shell::runModal(editor), QDialog::Rejected);
    EXPECT_EQ(school.scalar("SELECT EMAIL || TLF_MOBIL FROM TPERSON WHERE ID = 2513").toString(),
              before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBETALER WHERE ELEV_ID = 2501"), 0);
}

TEST_F(FamilyTest, ShowPayerSavesMakesThePayerACustomerAndOpensTheCustomer)
{
    dm.pFIBTransactionRead.startIfNeeded();
    // The economy system has to exist before the payer catalogue is added to it; TearDown releases
    // it again.
    TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
    TKundeKatalog &betalere = GetPartnerModul().AddKundeKatalog();
    betalere.Caption = "Personer markeret som betalere i Zop";
    // The same key marks the customer row that is counted at the end, and so ties the catalogue to
    // the payers.
    betalere.SystemId = "ZOPBETALER";
    betalere.TableName = "VBETALERE2";

    // Viggo's mother (2514) pays but is no customer yet: saving makes her one.
    TFRelationsAttributer editor;
    editor.ElevId = 2504;
    editor.PersonId = 2514;
    int shownPerson = 0;
    modals.expect("FRelationsAttributer", [&](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        ASSERT_TRUE(e.btnVisBetaler->isEnabled());
        e.btnVisBetaler->click();
        // The customer window is not modal and no handler meets it, so it is looked up among the
        // open top-level windows. shownPerson stays 0 if none is found.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *customers = qobject_cast<TfrmUvoPartner *>(w); customers && w->isVisible()) {
                shownPerson = customers->Frames()[0]->List().fieldByName("ID").asInteger();
                // The list of windows was taken before this delete and now holds a dead pointer,
                // so the loop must stop at once.
                delete customers;
                break;
            }
        e.btnAnnuller->click();
    });
    // Queued before runModal because this dialog comes up during the click inside the editor's
    // handler. OK accepts the customer number as offered.
    modals.expect("frmUvoTastKundenrDlg", [](QDialog &d) { tests::clickButton(d, "btnOk"); });
    shell::runModal(editor);
    EXPECT_EQ(shownPerson, 2514);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE SYSTEM_ID = 'ZOPBETALER' AND "
                    "SYSTEM_EKSTERN_ID = 2514 AND DELETED = 0"),
              1);

    // A person who is no payer is refused.
    TFRelationsAttributer guardian;
    guardian.ElevId = 2501;
    guardian.PersonId = 2513;
    modals.expect("FRelationsAttributer", [](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        EXPECT_FALSE(e.btnVisBetaler->isEnabled());
        // The disabled button would swallow a click, so the handler is called directly. Its
        // exception is caught here, inside the handler, and does not have to pass through Qt's
        // event loop.
        try {
            e.btnVisBetalerClick();
            ADD_FAILURE() << "no error";
        } catch (const std::exception &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), "Personen skal være markeret som betaler");
        }
        e.btnAnnuller->click();
    });
    shell::runModal(guardian);
}

namespace {

const QString relationQuestion = "Data er blevet ændret, ønskes ændringer gemt?";

// Reads a payer's share for pupil 2501 as text. The database does the conversion, so the decimals
// of the column survive and 0.4 comes back as "0.4000".
QString share(tests::TestDatabase &school, int payer)
{
    return school
        .scalar(QString("SELECT '' || BETALINGSPROCENT FROM TBETALER WHERE ID = %1 AND ELEV_ID = "
                        "2501")
                    .arg(payer))
        .toString();
}

} // namespace

TEST_F(FamilyTest, ClosingAfterChangingOnlyThePayersShareAsks)
{
    // The trigger refuses exactly 0.25, so 30 % can be saved in the loop while 25 % fails further
    // down.
    school.exec("CREATE EXCEPTION E_ANDEL_NEJ 'Andelen er låst'");
    school.exec("CREATE TRIGGER TBETALER_NEJ FOR TBETALER BEFORE UPDATE AS BEGIN IF "
                "(NEW.BETALINGSPROCENT = 0.25) THEN EXCEPTION E_ANDEL_NEJ; END");
    const struct
    {
        shell::Answer answer;
        bool escape;
        const char *stored;
    } cases[] = {{shell::Answer::Yes, false, "0.3000"}, {shell::Answer::No, true, "0.4000"}};
    // The two rounds also cover both ways out: closing the window with Yes stores 30 %, and Escape
    // with No keeps 40 %.
    for (const auto &c : cases) {
        // The first round stores 0.3, so the share is set back to 0.4 before each editor opens.
        school.exec("UPDATE TBETALER SET BETALINGSPROCENT = 0.4 WHERE ID = 2512");
        TFRelationsAttributer editor;
        editor.ElevId = 2501;
        editor.PersonId = 2512;
        modals.expect("FRelationsAttributer", [&](QDialog &d) {
            TFRelationsAttributer &e = editorOf(d);
            ASSERT_EQ(e.sedBETALINGSPROCENT->value(), 40);
            e.sedBETALINGSPROCENT->setValue(30);
            dialogs.expectQuestion(relationQuestion, c.answer);
            if (c.escape)
                QTest::keyClick(&e, Qt::Key_Escape);
            else
                d.close();
            dialogs.verifyAndClear();
            EXPECT_FALSE(e.isVisible());
        });
        shell::runModal(editor);
        EXPECT_EQ(share(school, 2512), c.stored);
    }

    // A share the database refuses keeps the window open with it; No then drops it.
    TFRelationsAttributer editor;
    editor.ElevId = 2501;
    editor.PersonId = 2512;
    modals.expect("FRelationsAttributer", [&](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        e.sedBETALINGSPROCENT->setValue(25);
        dialogs.expectQuestion(relationQuestion, shell::Answer::Yes);
        // Yes tries to save and the trigger refuses, so the close is called off and the entry
        // stays in the box.
        d.close();
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].contains("Andelen er låst"))
            << dialogs.messageTexts()[0].toStdString();
        dialogs.verifyAndClear();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.sedBETALINGSPROCENT->value(), 25);
        // The refused share still counts as unsaved, so the second close asks again, and this time
        // it is dropped.
        dialogs.expectQuestion(relationQuestion, shell::Answer::No);
        d.close();
        EXPECT_FALSE(e.isVisible());
    });
    shell::runModal(editor);
    dialogs.verifyAndClear();
    EXPECT_EQ(share(school, 2512), "0.4000");

    // Opened and closed untouched, it asks nothing.
    TFRelationsAttributer untouched;
    untouched.ElevId = 2501;
    untouched.PersonId = 2512;
    modals.expect("FRelationsAttributer", [](QDialog &d) { d.close(); });
    shell::runModal(untouched);
    // The record of questions was cleared just above, so one asked by the untouched editor would
    // show up here.
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
}

// No payer is ticked, so typed names alone must be enough to trigger the question.
TEST_F(FamilyTest, ClosingANewRelationWithTypedNamesAsksAndYesStoresIt)
{
    const int personsBefore = persons();
    TFRelationsAttributer editor;
    editor.ElevId = 2504;
    editor.NewRelation = true;
    modals.expect("FRelationsAttributer", [&](QDialog &d) {
        TFRelationsAttributer &e = editorOf(d);
        QTest::keyClicks(e.dbedFORNAVN, "Lone");
        QTest::keyClicks(e.dbedEFTERNAVN, "Dahl");
        dialogs.expectQuestion(relationQuestion, shell::Answer::Yes);
        QTest::keyClick(&e, Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
    });
    // Saving through the closing question ends the dialog as OK would, so a caller can rely on the
    // result.
    EXPECT_EQ(shell::runModal(editor), QDialog::Accepted);
    EXPECT_EQ(persons(), personsBefore + 1);
    // The join ties the names and the relation to the one person whose id the editor reports, so a
    // name saved without its relation would give 0.
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM TPERSONRELATION R JOIN TPERSON P ON P.ID = "
                            "R.AFLEDTPERSONID WHERE R.HOVEDPERSONID = 2504 AND P.FORNAVN = 'Lone' "
                            "AND P.EFTERNAVN = 'Dahl' AND P.ID = %1")
                        .arg(editor.PersonId)),
              1);
}
