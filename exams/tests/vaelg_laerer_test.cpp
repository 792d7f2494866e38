/*
 * Drives the recipient dialog through scripted modals and checks the list SelectModtagere returns:
 * ticked entries after OK, nothing after btnAfbryd, and the changed cbUVM text under the other
 * country setting.
 */
#include "core/net/country_settings.h"
#include "exams/vaelg_laerer.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace {

TEST(SelectModtagere, TheExplanationNamesThePrintoutAndTheTickedEntriesComeInOrder)
{
    tests::ScriptedModals modals;
    modals.expect("frmVaelgLaerer", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Mødeliste");
        EXPECT_EQ(d.findChild<QLabel *>("lblForklaring")->text(), "Vælg modtagere af mødelisten.");
        EXPECT_EQ(d.findChild<QCheckBox *>("cbUVM")->text(), "Undervisningsministeriet");
        auto *andre = d.findChild<QCheckBox *>("cbAndre2");
        auto *tekst = d.findChild<QLineEdit *>("edAndre2");
        EXPECT_FALSE(tekst->isEnabled());
        andre->setChecked(true);
        EXPECT_TRUE(tekst->isEnabled());
        tekst->setText("Forældre; <b>'");
        d.findChild<QCheckBox *>("cbAndre3")->setChecked(true);
        EXPECT_TRUE(d.findChild<QCheckBox *>("cbSkole")->isChecked());
        EXPECT_FALSE(d.findChild<QCheckBox *>("cbLaerer")->isChecked());
        d.findChild<QCheckBox *>("cbSkole")->setChecked(false);
        d.findChild<QCheckBox *>("cbLaerer")->setChecked(true);
        d.findChild<QCheckBox *>("cbCensor")->setChecked(true);
        d.findChild<QCheckBox *>("cbElever")->setChecked(true);
        tests::clickButton(d, "btnOK");
    });
    // The order is not that of the clicks: cbAndre2 was ticked first but comes fourth. The typed
    // semicolon and markup come back unchanged, and cbAndre3, ticked without text, still yields
    // "Andre:".
    EXPECT_EQ(SelectModtagere(nullptr, "Mødeliste"),
              QStringList({"Lærer", "Censor", "Elever", "Andre:Forældre; <b>'", "Andre:"}));

    modals.expect("frmVaelgLaerer", [](QDialog &d) { tests::clickButton(d, "btnAfbryd"); });
    EXPECT_TRUE(SelectModtagere(nullptr, "Karakterliste").isEmpty());

    // This setting outlives the call, so it is put back to 0 below; tests run later in the process
    // would otherwise see 1.
    CountrySettings().Country = 1;
    modals.expect("frmVaelgLaerer", [](QDialog &d) {
        EXPECT_EQ(d.findChild<QCheckBox *>("cbUVM")->text(), "Iserasuaat");
        d.findChild<QCheckBox *>("cbUVM")->setChecked(true);
        tests::clickButton(d, "btnOK");
    });
    // "Skole" is in the list although the script does not tick it, because cbSkole starts ticked.
    EXPECT_EQ(SelectModtagere(nullptr, "Tekstopgivelse"), QStringList({"Skole", "UVM"}));
    CountrySettings().Country = 0;
}

} // namespace
