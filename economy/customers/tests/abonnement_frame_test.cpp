/*
 * Tests the subscriptions of pupils at two levels: the plain rules for names, dates and subsidies,
 * and the frame with its dialogs against a test database. The frame tests share a fixture that
 * fixes the user's school and work date, so the expected dates can be written out. The script for
 * a dialog or message is queued before the call that brings it up. Many results are read back with
 * SQL, which shows what was stored and not just what the frame holds.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/customers/abonnement_frame.h"
#include "economy/customers/abonnement_rules.h"
#include "economy/customers/stop_abonnementer.h"
#include "economy/customers/vaelg_abon_typer.h"
#include "economy/customers/vaelg_tilskudstype.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

TEST(AbonnementRules, StateSupportTakesTheTypesAmountAndSchoolYear)
{
    // A decimal is given as an unscaled number and a scale: 500 with 2 is the entered 5.00, and
    // 99900 with 2 is the type's 999.00.
    const db::Decimal fem(500, 2);
    const db::Decimal termin(99900, 2);
    // aar is the type's school year, from 1 August to 31 July, so 2010 means 2010-08-01 to
    // 2011-07-31; 0 ties the type to no year. In the third case the start lies inside but the end,
    // 2011-08-01, is one day late, and both dates are replaced by the whole year. For state
    // support the type's amount is used even when the dates stay.
    const struct
    {
        const char *what;
        bool su;
        int aar;
        QDate start, slut;
        QString beloeb;
        QDate nyStart, nySlut;
        bool rettet;
    } cases[] = {
        {"state support of 2010 in 2011/12", true, 2010, QDate(2011, 9, 1), QDate(2012, 6, 30),
         "999.00", QDate(2010, 8, 1), QDate(2011, 7, 31), true},
        {"state support inside its year", true, 2010, QDate(2010, 8, 1), QDate(2011, 7, 31),
         "999.00", QDate(2010, 8, 1), QDate(2011, 7, 31), false},
        {"only the end in another year", true, 2010, QDate(2010, 9, 1), QDate(2011, 8, 1), "999.00",
         QDate(2010, 8, 1), QDate(2011, 7, 31), true},
        {"open dates of state support", true, 2010, QDate(), QDate(), "999.00", QDate(2010, 8, 1),
         QDate(2011, 7, 31), true},
        {"state support of every year", true, 0, QDate(2011, 9, 1), QDate(), "999.00",
         QDate(2011, 9, 1), QDate(), false},
        {"other subsidies as entered", false, 2010, QDate(2011, 9, 1), QDate(2012, 6, 30), "5.00",
         QDate(2011, 9, 1), QDate(2012, 6, 30), false},
    };
    for (const auto &c : cases) {
        const TTilskudsRettelse r = RetTilskud({fem, c.start, c.slut}, c.su, c.aar, termin);
        EXPECT_EQ(r.Tilskud.Beloeb.toString(), c.beloeb) << c.what;
        EXPECT_EQ(r.Tilskud.StartDato, c.nyStart) << c.what;
        EXPECT_EQ(r.Tilskud.SlutDato, c.nySlut) << c.what;
        EXPECT_EQ(r.DatoerRettet, c.rettet) << c.what;
    }
    EXPECT_EQ(TilskudSkoleaarFejl(2010),
              QString::fromUtf8("Start og slutdato er ikke indenfor korrekte skoleår (2010)"));
}

TEST(AbonnementRules, NamesDatesPeriodsAndTypeLists)
{
    EXPECT_EQ(CalcTilskudNavn("Elevstøtte", true), QString::fromUtf8("Statsstøtte - Elevstøtte"));
    EXPECT_EQ(CalcTilskudNavn("Friplads", false), "Friplads");
    // Equal dates are accepted as a subscription of one day, and a missing end date means an open
    // one. An end one day before the start is refused.
    EXPECT_TRUE(AbonnementDatoerGyldige(QDate(2026, 8, 1), QDate(2026, 8, 1)));
    EXPECT_TRUE(AbonnementDatoerGyldige(QDate(2026, 8, 2), QDate()));
    EXPECT_FALSE(AbonnementDatoerGyldige(QDate(2026, 8, 2), QDate(2026, 8, 1)));
    // A given year decides alone: 2024 starts on 2024-08-01 although the date lies in 2026. With 0
    // the date picks the year, and the two checks stand on either side of the turn: 31 July 2026
    // ends one school year and 1 August 2026 begins the next.
    EXPECT_EQ(TilskudsPeriode(2024, QDate(2026, 9, 1)).StartDato, QDate(2024, 8, 1));
    EXPECT_EQ(TilskudsPeriode(0, QDate(2026, 7, 31)).SlutDato, QDate(2026, 7, 31));
    EXPECT_EQ(TilskudsPeriode(0, QDate(2026, 8, 1)).StartDato, QDate(2026, 8, 1));
    EXPECT_EQ(AbonnementTypeIdListe({86203, 86201}), "86203, 86201");
    EXPECT_EQ(AbonnementTypeIdListe({}), "");
}

namespace {

// The demo's subscriptions (see subscriptions_test.cpp): Otto (86001) with two paying customers
// and school fees 86401 / 86402; Sofie (86002) whose payer is no customer; Liva (2501) without a
// payer.
class AbonnementFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        dm.pFIBTransactionRead.startIfNeeded();
        // The user object is reached through a global function, so it has to be filled before a
        // test creates its frame. The work date is what the type dialog proposes as start or end
        // date in the tests below.
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1050;
        b.Skole->Id = 1050;
        b.Skole->SkoletypeId = 1;
        b.Skoleaar = 2026;
        b.Arbejdsdato = QDate(2026, 9, 1);
    }
    void TearDown() override
    {
        // The user object outlives the fixture; these values are reset so that they do not reach a
        // later test.
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        Bruger().Skole->SkoletypeId = 0;
    }

    // Rows marked as deleted are left out, so a count of 0 does not tell whether a row was marked
    // or removed.
    int count(const QString &where)
    {
        return school.scalar("SELECT COUNT(*) FROM TABONNEMENT WHERE DELETED = 0 AND " + where)
            .toInt();
    }

    // Moves the named types to the chosen list and presses OK, or presses Annuller.
    static tests::ScriptedModals::Step chooseTypes(QStringList names, bool ok = true,
                                                   bool fjern = false)
    {
        // Captures by value, since the step runs when the dialog opens, after chooseTypes has
        // returned. A failed ASSERT_EQ leaves the step before a button is pressed.
        return [names, ok, fjern](QDialog &d) {
            auto &w = static_cast<TfrmVaelgAbonTyper &>(d);
            for (const QString &name : names) {
                // The exact match keeps "Skolepenge" apart from "Skolepenge efterskole".
                const auto items = w.lbAlle->findItems(name, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1) << name.toStdString();
                w.lbAlle->clearSelection();
                items.first()->setSelected(true);
                w.MoveRight();
            }
            if (fjern)
                w.cbFjern->setChecked(true);
            tests::clickButton(d, ok ? "btnOK" : "btnAnnuller");
        };
    }

    // Members are destroyed in reverse order, so dm goes before the database it is attached to.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(AbonnementFrameTest, APupilWithoutAPayerGetsNoSubscriptionFromTheTab)
{
    TfrAbonnement f(nullptr);
    f.LoadPupil(2501);
    dialogs.expectMessage(
        QString::fromUtf8("Der skal oprettes en betaler før abonnementer kan tilføjes"),
        shell::MessageKind::Information);
    f.btnTilfoejClick();
    // The message came instead of the type dialog, not before it.
    EXPECT_EQ(modals.windowsShown(), 0);
    EXPECT_EQ(count("ELEV_ID = 2501"), 0);
}

TEST_F(AbonnementFrameTest, AddingFromTheTabGivesEachPayerARowFromTheWorkDate)
{
    TfrAbonnement f(nullptr);
    f.LoadPupil(86001);
    EXPECT_EQ(f.Abonnementer().recordCount(), 2);
    modals.expect("frmVaelgAbonTyper", [](QDialog &d) {
        auto &w = static_cast<TfrmVaelgAbonTyper &>(d);
        // All live types of the books, sorted; the start date shown, "Fjern" not.
        QStringList names;
        for (int i = 0; i < w.lbAlle->count(); ++i)
            names << w.lbAlle->item(i)->text();
        EXPECT_EQ(names,
                  QStringList({"Kantine", "Lejrskole", "Skolepenge", "Skolepenge efterskole"}));
        EXPECT_EQ(w.deStartDato->value(), QDate(2026, 9, 1));
        EXPECT_FALSE(w.cbFjern->isVisible());
        chooseTypes({"Lejrskole", "Kantine"})(d);
    });
    f.btnTilfoejClick();
    // Two types for Otto's two payers make 2 x 2 = 4 new rows; with the two school fees he had,
    // the grid holds 6.
    EXPECT_EQ(count("ELEV_ID = 86001 AND STARTDATO = '2026-09-01' AND SLUTDATO IS NULL"), 4);
    EXPECT_EQ(f.Abonnementer().recordCount(), 6);

    // Annuller creates nothing.
    modals.expect("frmVaelgAbonTyper", chooseTypes({"Skolepenge"}, false));
    f.btnTilfoejClick();
    EXPECT_EQ(count("ELEV_ID = 86001"), 6);
}

TEST_F(AbonnementFrameTest, TheBulkCommandsCreateAndEndOrRemoveForThePupils)
{
    TfrAbonnement f(nullptr);
    modals.expect("frmVaelgAbonTyper", chooseTypes({"Kantine"}));
    f.AddSubscriptionsToPupils("86001, 86002");
    // Otto's two payers account for both rows. Sofie gets none, as her payer is no customer.
    EXPECT_EQ(count("ABONNEMENTSTYPE_ID = 86202"), 2);

    // Ending lists only the pupils' types; Annuller ends nothing.
    modals.expect("frmVaelgAbonTyper", [](QDialog &d) {
        auto &w = static_cast<TfrmVaelgAbonTyper &>(d);
        // Kantine and Skolepenge, although the books have four types.
        EXPECT_EQ(w.lbAlle->count(), 2);
        EXPECT_FALSE(w.deStartDato->isVisible());
        EXPECT_EQ(w.deSlutDato->value(), QDate(2026, 9, 1));
        chooseTypes({"Kantine"}, false)(d);
    });
    f.EndSubscriptionsOfPupils("86001,86002");
    EXPECT_EQ(count("SLUTDATO IS NOT NULL AND ELEV_ID = 86001"), 0);

    // The same choice with OK: the Kantine rows end on the proposed date, while the school fees,
    // type 86201, stay open.
    modals.expect("frmVaelgAbonTyper", chooseTypes({"Kantine"}));
    f.EndSubscriptionsOfPupils("86001,86002");
    EXPECT_EQ(count("ABONNEMENTSTYPE_ID = 86202 AND SLUTDATO = '2026-09-01'"), 2);
    EXPECT_EQ(count("ABONNEMENTSTYPE_ID = 86201 AND SLUTDATO IS NULL"), 2);

    // "Fjern" clears the end date and removes the rows.
    modals.expect("frmVaelgAbonTyper", [](QDialog &d) {
        auto &w = static_cast<TfrmVaelgAbonTyper &>(d);
        w.cbFjern->setChecked(true);
        EXPECT_TRUE(w.deSlutDato->isEmpty());
        // Unchecking brings the proposed end date back. chooseTypes checks the box again before it
        // presses OK.
        w.cbFjern->setChecked(false);
        EXPECT_EQ(w.deSlutDato->value(), QDate(2026, 9, 1));
        chooseTypes({"Skolepenge"}, true, true)(d);
    });
    f.EndSubscriptionsOfPupils("86001");
    EXPECT_EQ(count("ABONNEMENTSTYPE_ID = 86201"), 0);
}

TEST_F(AbonnementFrameTest, TheShareAndDatesAreSavedAndAWrongOrderIsRefused)
{
    TfrAbonnement f(nullptr);
    f.LoadPupil(86001);
    ASSERT_TRUE(f.Abonnementer().locate("ID", 86402));
    EXPECT_EQ(f.seBetalingspct->value(), 50);
    f.seBetalingspct->setValue(40);
    f.deSlutDato->setValue(QDate(2027, 7, 31));
    // The signal stands for the user leaving the field after typing the date. The share of 40
    // percent is stored below as the factor 0.4000.
    emit f.deSlutDato->editingFinished();
    EXPECT_TRUE(f.HasPendingEdits());
    f.btnGemClick();
    EXPECT_EQ(school
                  .scalar("SELECT CAST(FAKTOR AS VARCHAR(20)) || ' ' || SLUTDATO FROM "
                          "TABONNEMENT WHERE ID = 86402")
                  .toString(),
              "0.4000 2027-07-31");
    EXPECT_EQ(f.Abonnementer().fieldByName("ID").asInteger(), 86402);
    EXPECT_FALSE(f.HasPendingEdits());

    dialogs.expectMessage(QString::fromUtf8("Abonnement slutdato må ikke være før startd.ato"),
                          shell::MessageKind::Information);
    // 1 July 2026 lies before the start of the row. The date is refused when the field is left, so
    // nothing waits for btnGem and the data set keeps the saved 2027-07-31.
    f.deSlutDato->setValue(QDate(2026, 7, 1));
    emit f.deSlutDato->editingFinished();
    EXPECT_FALSE(f.HasPendingEdits());
    EXPECT_EQ(f.Abonnementer().fieldByName("SLUTDATO").asDate(), QDate(2027, 7, 31));

    dialogs.expectQuestion("Vil du slette abonnementet?", shell::Answer::Yes);
    f.btnFjernClick();
    // Counted without the DELETED condition that count() adds, so the row must be gone from the
    // table and not just marked.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TABONNEMENT WHERE ID = 86402").toInt(), 0);
    EXPECT_EQ(f.Abonnementer().recordCount(), 1);
}

TEST_F(AbonnementFrameTest, AStateSupportOutsideItsYearIsSavedInItsYearAfterTheErrorBox)
{
    Bruger().Skole->SkoletypeId = 123; // a boarding school has state support
    // The type belongs to 2010 and has the amount 999. Its column ER_SU-TILSKUD must be quoted
    // because of the hyphen.
    school.exec("INSERT INTO TUVO_TILSKUDSTYPER (ID, NAVN, \"ER_SU-TILSKUD\", AKTIV_AAR, "
                "TERMINS_BELOB, REGNSKABS_ID) VALUES (86304, 'Elevstøtte 2010', 1, 2010, 999, 1)");
    TfrAbonnement f(nullptr);
    f.LoadPupil(86001);
    ASSERT_TRUE(f.Abonnementer().locate("ID", 86401));
    ASSERT_EQ(f.Tilskud().recordCount(), 1);
    EXPECT_EQ(f.Tilskud().fieldByName("TILSKUD_NAVN").asString(),
              QString::fromUtf8("Søskendemoderation"));

    f.Tilskud().append();
    f.Tilskud().setFieldValue("TILSKUD_TYPE_ID", 86304);
    f.Tilskud().setFieldValue("TILSKUD_BELOEB", 5);
    f.Tilskud().setFieldValue("STARTDATO", QDate(2011, 9, 1));
    f.Tilskud().setFieldValue("SLUTDATO", QDate(2012, 6, 30));
    // The box does not stop the save. The entered amount 5 and the dates in 2011/12 are replaced,
    // and PostTilskud writes 999.00 with 2010-08-01 to 2011-07-31.
    dialogs.expectError(
        QString::fromUtf8("Start og slutdato er ikke indenfor korrekte skoleår (2010)"));
    f.PostTilskud();
    EXPECT_EQ(school
                  .scalar("SELECT ABONNEMENT_ID || ' ' || TILSKUD_BELOEB || ' ' || STARTDATO || "
                          "' ' || SLUTDATO FROM TABONNEMENTS_TILSKUD WHERE TILSKUD_TYPE_ID = 86304")
                  .toString(),
              "86401 999.00 2010-08-01 2011-07-31");
    EXPECT_EQ(f.Tilskud().fieldByName("TILSKUD_NAVN").asString(),
              QString::fromUtf8("Statsstøtte - Elevstøtte 2010"));

    // Deleting one subsidy leaves the other.
    f.SletTilskud();
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TABONNEMENTS_TILSKUD WHERE ABONNEMENT_ID = 86401")
                  .toInt(),
              1);
}

TEST_F(AbonnementFrameTest, AChosenSubsidyTypeBringsItsAmountAndSchoolYear)
{
    TfrAbonnement f(nullptr);
    f.LoadPupil(86001);
    ASSERT_TRUE(f.Abonnementer().locate("ID", 86402));
    EXPECT_TRUE(f.Tilskud().isEmpty());
    modals.expect("frmVaelgTilskudsType", [](QDialog &d) {
        auto &w = static_cast<TfrmVaelgTilskudsType &>(d);
        // The dialog starts on the school year given in SetUp. Opdater is called by hand after
        // each change, so that the list follows the year before it is searched.
        EXPECT_EQ(w.seSkoleaar->value(), 2026);
        w.seSkoleaar->setValue(2025);
        w.Opdater();
        EXPECT_FALSE(w.cxgTilskudsTyper->locateId(86302)) << "a type of 2026 is not offered";
        w.seSkoleaar->setValue(2026);
        w.Opdater();
        // The search also moves the grid to the type, which is the one OK then takes.
        ASSERT_TRUE(w.cxgTilskudsTyper->locateId(86302));
        tests::clickButton(d, "btnOK");
    });
    f.NytTilskud();
    // Nothing was typed in: the 800.00 comes from the chosen type and the dates from school year
    // 2026.
    EXPECT_EQ(school
                  .scalar("SELECT TILSKUD_BELOEB || ' ' || STARTDATO || ' ' || SLUTDATO FROM "
                          "TABONNEMENTS_TILSKUD WHERE ABONNEMENT_ID = 86402")
                  .toString(),
              "800.00 2026-08-01 2027-07-31");

    // Annuller adds nothing.
    modals.expect("frmVaelgTilskudsType", [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
    f.NytTilskud();
    EXPECT_EQ(f.Tilskud().recordCount(), 1);
}

TEST_F(AbonnementFrameTest, TheStopDialogPutsItsDateOnOpenSubscriptionsAndWritesOnOk)
{
    // With the stop date 2026-09-15 the pupil has one subscription of each kind: 86401 is open,
    // 86402 ends later, and 86405, added below, has already ended.
    school.exec("UPDATE TABONNEMENT SET SLUTDATO = '2026-12-31' WHERE ID = 86402");
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, "
                "TPR_BETALER_ID, FAKTOR, STARTDATO, SLUTDATO, DELETED, SKOLE_ID) VALUES (86405, "
                "86001, 86202, 86111, 86011, 0.5, '2026-08-01', '2026-08-31', 0, 1050)");
    // Reads the table anew at each call. An end date that is null comes back as an invalid QDate.
    const auto slut = [&](int id) {
        return school.scalar(QString("SELECT SLUTDATO FROM TABONNEMENT WHERE ID = %1").arg(id))
            .toDate();
    };
    modals.expect("frmStopAbonnementerForm", [](QDialog &d) {
        auto &w = static_cast<TfrmStopAbonnementerForm &>(d);
        EXPECT_EQ(w.frStopAbonnementer->ListedRows().size(), 2) << "the row ended before is not";
        tests::clickButton(d, "btnAnnuller");
    });
    EXPECT_FALSE(StopAbonnementer(nullptr, "86001", QDate(2026, 9, 15)));
    // The dialog holds its end dates in memory until OK, so after Annuller the open subscription
    // must still be open in the table.
    EXPECT_FALSE(slut(86401).isValid());

    modals.expect("frmStopAbonnementerForm", [](QDialog &d) { tests::clickButton(d, "btnOK"); });
    EXPECT_TRUE(StopAbonnementer(nullptr, "86001", QDate(2026, 9, 15)));
    // Only the open 86401 takes the stop date. 86402 was listed too but keeps its later end, and
    // 86405 is left alone.
    EXPECT_EQ(slut(86401), QDate(2026, 9, 15));
    EXPECT_EQ(slut(86402), QDate(2026, 12, 31));
    EXPECT_EQ(slut(86405), QDate(2026, 8, 31));

    // All ended before the date: an empty list, and OK changes nothing.
    modals.expect("frmStopAbonnementerForm", [](QDialog &d) {
        auto &w = static_cast<TfrmStopAbonnementerForm &>(d);
        EXPECT_FALSE(w.frStopAbonnementer->HarAbonnementer);
        EXPECT_TRUE(w.frStopAbonnementer->ListedRows().isEmpty());
        tests::clickButton(d, "btnOK");
    });
    // By 2027-01-01 both 86401 (2026-09-15) and 86402 (2026-12-31) have ended. The result is still
    // true, because it tells that the dialog was closed with OK and not that a row was changed.
    EXPECT_TRUE(StopAbonnementer(nullptr, "86001", QDate(2027, 1, 1)));
    EXPECT_EQ(slut(86401), QDate(2026, 9, 15));
    EXPECT_EQ(slut(86402), QDate(2026, 12, 31));
}
