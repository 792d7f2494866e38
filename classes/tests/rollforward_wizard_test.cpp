/*
 * Drives the roll-forward wizard through its own widgets, from the first page to the finished run.
 * Settings are made by selecting classes, changing the editors and pressing the save button, and
 * are read back from the class list or by selecting the class again. The last test lets the wizard
 * write to the demo database and then reads the audit record it sent.
 */
#include "classes/rollforward_wizard.h"
#include "classes/tests/rollforward_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class RollforwardWizardTest : public tests::RollforwardSchoolTest
{
protected:
    // AktueltTrin counts from 0, so the second page is 1. A failed ASSERT leaves just this helper,
    // and the calling test goes on.
    void toStep2(TFFremskrivning &w)
    {
        w.findChild<QPushButton *>("btnNaeste1")->click();
        ASSERT_EQ(w.AktueltTrin(), 1);
    }
    // Finds a class by the exact text of column 0, the present name, and gives nullptr if it is
    // not listed.
    QTreeWidgetItem *item(TFFremskrivning &w, const QString &klasse)
    {
        const auto found = w.lvKlasser->findItems(klasse, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The old selection is cleared first. The Select flag then adds each item to the selection,
    // which makes it possible to pick several classes.
    void select(TFFremskrivning &w, const QStringList &klasser)
    {
        w.lvKlasser->clearSelection();
        for (const QString &k : klasser) {
            QTreeWidgetItem *i = item(w, k);
            ASSERT_NE(i, nullptr) << k.toStdString();
            w.lvKlasser->setCurrentItem(i, 0, QItemSelectionModel::Select);
        }
    }
};

TEST_F(RollforwardWizardTest, EveryStepBeforeTheRunHasAWayOut)
{
    for (const char *button : {"btnAnnuller1", "btnFortryd", "btnAnnuller3"}) {
        // Each button gets a wizard of its own, because a click closes it.
        TFFremskrivning w(nullptr);
        // isVisible() is true only for a widget whose window is shown, so the wizard has to be
        // opened here.
        w.show();
        if (QString(button) != "btnAnnuller1")
            toStep2(w);
        // Goes straight to the third page, so this way out is tested without any settings being
        // made.
        if (QString(button) == "btnAnnuller3")
            w.VisTrin(2);
        auto *b = w.findChild<QPushButton *>(button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_TRUE(b->isVisible()) << button;
        b->click();
        EXPECT_EQ(w.result(), QDialog::Rejected) << button;
        EXPECT_FALSE(w.isVisible()) << button;
    }
}

TEST_F(RollforwardWizardTest, ProposesLevelsAndNamesByClassKind)
{
    TFFremskrivning w(nullptr);
    toStep2(w);
    const struct
    {
        QString klasse, nyKlasse;
        int trin;
        bool trinAktiv;
    } cases[] = {
        {"*Lilleklassen", "4L", 4, true}, {"10R", "10R", 10, true},
        {"0X", "0X", 0, false},           {"Specialklassen", "Specialklassen", 6, true},
        {"7.B", "8B", 8, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.klasse.toStdString());
        select(w, {c.klasse});
        // Column 3 holds the new name and column 2 the text of the chosen outcome.
        EXPECT_EQ(item(w, c.klasse)->text(3), c.nyKlasse);
        EXPECT_EQ(item(w, c.klasse)->text(2), "Oprykkes til klasse på denne skole");
        EXPECT_EQ(w.edNyKlasse->text(), c.nyKlasse);
        EXPECT_EQ(w.seKlassetrin->value(), c.trin);
        // For 0X both level and track are closed, and a label is shown in their place.
        EXPECT_EQ(w.seKlassetrin->isEnabled(), c.trinAktiv);
        EXPECT_EQ(w.edKlassespor->isEnabled(), c.trinAktiv);
        // This wizard is never shown, so the question is whether the label would be visible if its
        // group box were.
        EXPECT_EQ(w.findChild<QLabel *>("lblFoerskole")->isVisibleTo(w.gbIndstillinger),
                  !c.trinAktiv);
        EXPECT_EQ(w.gbIndstillinger->title(), "Oprykningsindstillinger for " + c.klasse);
    }
    shoot(w, "rollforward_step2.png");
}

TEST_F(RollforwardWizardTest, OneSaveSetsSeveralItemsButLeavesTheirNames)
{
    TFFremskrivning w(nullptr);
    toStep2(w);
    select(w, {"3.A", "7.B"});
    // One name cannot serve two classes, so the name field is closed while several are selected.
    EXPECT_FALSE(w.edNyKlasse->isEnabled());
    w.cbOprykningstype->setCurrentIndex(AndenSkole);
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the test emits it itself.
    emit w.cbOprykningstype->activated(AndenSkole);
    EXPECT_TRUE(w.cbModtageskole->isVisibleTo(&w));
    EXPECT_FALSE(w.cbLarer->isVisibleTo(&w));
    EXPECT_EQ(w.cbModtageskole->currentText(), "<INGEN SKOLE VALGT>");
    dialogs.expectError("Du skal vælge en fremmed skole at fremskrive klassen til.");
    w.btnGem->click();
    // The refused save must not have changed the class's stored choice.
    EXPECT_EQ(item(w, "7.B")->text(2), "Oprykkes til klasse på denne skole");

    w.cbModtageskole->setCurrentIndex(w.cbModtageskole->findText("Bakkely Skole"));
    // The teacher box is hidden for this choice, but its value is saved all the same and checked
    // below.
    w.cbLarer->setChecked(false);
    w.btnGem->click();
    for (const char *k : {"3.A", "7.B"})
        EXPECT_EQ(item(w, k)->text(2), "Oprykkes til Bakkely Skole") << k;
    // Each class keeps the name from its own proposal, although both were saved together.
    EXPECT_EQ(item(w, "3.A")->text(3), "4A");
    EXPECT_EQ(item(w, "7.B")->text(3), "8B");

    // Selecting another class in between proves that the editors are filled from the stored
    // settings and do not merely keep their last contents.
    select(w, {"0X"});
    EXPECT_EQ(w.cbModtageskole->currentText(), "<INGEN SKOLE VALGT>");
    select(w, {"7.B"});
    EXPECT_EQ(w.cbModtageskole->currentText(), "Bakkely Skole");
    EXPECT_FALSE(w.cbLarer->isChecked());

    w.edNyKlasse->setText(QString(101, 'x'));
    dialogs.expectError("Den nye klassebetegnelse må højst have 100 tegn.");
    w.btnGem->click();
    EXPECT_EQ(item(w, "7.B")->text(3), "8B");

    // With a single class selected, the name is saved along with the rest.
    w.edNyKlasse->setText("8 Blå");
    w.btnGem->click();
    EXPECT_EQ(item(w, "7.B")->text(3), "8 Blå");
}

TEST_F(RollforwardWizardTest, ASchoolAloneInItsMunicipalityGetsADisabledReceivingBox)
{
    // Must be set before the wizard is built, so that it finds no other school in the
    // municipality.
    Bruger().Skole->KommuneId = 999;
    TFFremskrivning w(nullptr);
    toStep2(w);
    EXPECT_FALSE(w.cbModtageskole->isEnabled());
    ASSERT_EQ(w.cbModtageskole->count(), 1);
    EXPECT_EQ(w.cbModtageskole->itemText(0), "<INGEN SKOLE VALGT>");
}

TEST_F(RollforwardWizardTest, TheRunEndsWithTheSummaryInItsAuditRecord)
{
    TFFremskrivning w(nullptr);
    toStep2(w);
    for (int i = 0; i < w.lvKlasser->topLevelItemCount(); ++i) {
        const QString k = w.lvKlasser->topLevelItem(i)->text(0);
        // All classes but 7.B are set to stay, so a single class has pupils to move.
        if (k != "7.B") {
            select(w, {k});
            w.cbOprykningstype->setCurrentIndex(OprykkesIkke);
            w.btnGem->click();
        }
    }
    w.findChild<QPushButton *>("btnNaeste2")->click();
    EXPECT_EQ(w.AktueltTrin(), 2);
    EXPECT_TRUE(w.memOmsummering->toPlainText().contains(
        "Nuværende 7.B (5 elever) oprykkes til 8B i det nye skoleår. Klasselæreren overføres."));

    w.findChild<QPushButton *>("btnUdfoer")->click();
    EXPECT_EQ(w.AktueltTrin(), 3);
    EXPECT_TRUE(w.btnLuk->isVisibleTo(&w));
    EXPECT_FALSE(w.lblStatus->isVisibleTo(&w));
    // Four of the five pupils move. The fifth already has a place at another school next year.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38021").toInt(), 4);
    shoot(w, "rollforward_done.png");

    QStringList audits;
    for (const QByteArray &line : received("/api/ZopLog/AuditLog")) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // Other audit lines may have been received as well, so the run's record is picked out by
        // its short message.
        if (o["short_message"].toString() == "Skole fremskrivning")
            audits << o["full_message"].toString();
    }
    ASSERT_EQ(audits.size(), 1);
    EXPECT_TRUE(audits[0].startsWith("Skoleår " + Bruger().GetSkoleaarTekst() + "\n"));
    EXPECT_TRUE(audits[0].contains("Nuværende 0X (2 elever) oprykkes ikke."));
    // The record also names the pupils who were not carried over, after the summary lines.
    EXPECT_TRUE(audits[0].contains("Ikke fremskrevet: "));
}

} // namespace
