#include "core/db/database.h"
#include "core/db/dataset.h"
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
        if (tr && tr->active())
            tr->rollback();
        economytest::EconomyTest::TearDown();
    }
    int committed(const QString &sql) { return school.scalar(sql).toInt(); }

    std::unique_ptr<db::Transaction> tr;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(PayCodeTest, AGroupWithAClosedPoolShutsANewCodeOutsideMaintenanceMode)
{
    for (bool vedligehold : {false, true}) {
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
        FreeOkonomiSystem();
    }
}

TEST_F(PayCodeTest, AMakersCodeKeepsItsRateButTakesTheSchoolsAccounts)
{
    open();
    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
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
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 93041), 1001);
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
        dialogs.expectError("Lønkode skal være udfyldt!");
        tests::clickButton(d, "btnGemOgOpretNy");
        dialogs.verifyAndClear();
        w.seLoenkode->setValue(9001);
        w.edNavn->setText("Dublet");
        w.edNavn->textEdited("Dublet");
        dialogs.expectError("Lønkode eksistere iforvejen!");
        tests::clickButton(d, "btnGem");
        dialogs.verifyAndClear();
        ASSERT_TRUE(w.isVisible()) << "a failed save keeps the window open";
        w.seLoenkode->setValue(9002);
        tests::clickButton(d, "btnGem");
    });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 0), 9002);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODER WHERE LOENKODE = 9002 AND "
                        "DELETED = 0 AND NAVN = 'Dublet' AND OPDATERINGS_ID = 0 AND "
                        "OPRETTET_AF_VINDROP = 0 AND GRUPPE_ID = 93031"),
              1);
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
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 93043), 0);
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TUVOLO_LOENKODER WHERE ID = 93043").toString(),
              "Kørselsgodtgørelse");

    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) { tests::clickButton(d, "btnGem"); });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 93043), 9001);

    // Saved with "Gem og Opret ny", then closed: the code stays, the call returns 0.
    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        w.seLoenkode->setValue(9050);
        tests::clickButton(d, "btnGemOgOpretNy");
        EXPECT_EQ(w.LoenKodeId(), 0);
        EXPECT_EQ(w.seLoenkode->value(), 0) << "a new code is started";
        w.close();
    });
    EXPECT_EQ(EditLoenKode(nullptr, transaction(), 0), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODER WHERE LOENKODE = 9050"), 1);
    EXPECT_TRUE(dialogs.questionTexts().size() == 1) << "the untouched new code asks nothing";
}

TEST_F(PayCodeTest, TagsHangOnTheUpdateIdAndAreDeletedForGood)
{
    open();
    {
        TfrmLoenLoenkodeTags w(nullptr, 93501);
        w.Load();
        EXPECT_EQ(w.windowTitle(), "Tags");
        ASSERT_EQ(w.Tags().recordCount(), 2);
        ASSERT_TRUE(w.Tags().locate("TAG_ID", 93022));
        EXPECT_EQ(w.Tags().fieldByName("EINDKOMST").asString(), "14");
        EXPECT_EQ(w.lcbTag->currentData().toInt(), 93021);
        w.SetFirstPriorityTag(93022);
        w.Tags().locate("TAG_ID", 93021);
        w.DeleteCurrentTag();
        w.reject(); // the window's X
    }
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODE_TAG WHERE ID = 93051"), 0);
    EXPECT_EQ(committed("SELECT TAG FROM TUVOLO_LOENKODER WHERE ID = 93041"), 93022);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODE_TAG WHERE ID = 93053"), 1)
        << "another update id keeps its tags";

    // Every school-owned code shares the tag set of update id 0.
    {
        TfrmLoenLoenkodeTags w(nullptr, 0);
        w.Load();
        EXPECT_EQ(w.Tags().recordCount(), 0);
        w.AddTag(93023);
        w.reject();
    }
    ShowLoenkodeTags(nullptr, 0);
    ShowLoenkodeTags(nullptr, 93501); // brings the open one to the front instead
    QList<TfrmLoenLoenkodeTags *> open;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowTitle() == "Tags")
            open << static_cast<TfrmLoenLoenkodeTags *>(t);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->Tags().recordCount(), 1);
    EXPECT_EQ(open[0]->Tags().fieldByName("TAG_ID").asInteger(), 93023);
    open[0]->close();
}

TEST_F(PayCodeTest, AccountsPerEmploymentTypeAreMadeThroughTheProcedure)
{
    open();
    {
        TfrmLoenLoenkodeKontonr w(nullptr, 93043);
        w.Load();
        EXPECT_EQ(w.windowTitle(), "Lønkode kontonumre");
        ASSERT_EQ(w.Rows().recordCount(), 3) << "the live types of the books, by name";
        EXPECT_EQ(w.Accounts().recordCount(),
                  committed("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE REGNSKABS_ID = 1 AND "
                            "DELETED = 0 AND SPAERRET = 0 AND KONTOTYPE_ID = 2"))
            << "the open accounts of the code's type";
        ASSERT_TRUE(w.Rows().locate("NAVN", "Pedel"));
        EXPECT_TRUE(w.Rows().fieldByName("BAGUD_KONTO_ID").isNull())
            << "a deleted row shows no account";
        w.Rows().edit();
        w.Rows().setFieldValue("BAGUD_KONTO_ID", 87101);
        w.Rows().post();
        w.btnOkClick();
    }
    EXPECT_EQ(committed("SELECT COUNT(*) FROM TUVOLO_LOENKODE_KONTONR WHERE LOENKODE_ID = 93043 "
                        "AND ANSAET_TYPE_ID = 93012 AND BAGUD_KONTO_ID = 87101 AND DELETED = 0 "
                        "AND REGNSKABS_ID = 1"),
              1);
    {
        TfrmLoenLoenkodeKontonr w(nullptr, 93041);
        w.Load();
        ASSERT_TRUE(w.Rows().locate("NAVN", "Lærer"));
        w.Rows().edit();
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
