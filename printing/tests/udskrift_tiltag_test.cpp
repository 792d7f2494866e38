/*
 * Checks the printout of measures from its plain rules up to a whole print run. The first test
 * calls the rule functions directly, the next two work the selection dialog by hand, and the rest
 * let TUdskriftTiltag or the designer open their dialogs themselves. Answers to those dialogs must
 * therefore be queued before Print() or DesignTiltagDetaljeret() is called. What was printed is
 * then read back from the recorded engine rows.
 */
#include "printing/library/udskrift_tiltag.h"
#include "printing/library/vaelg_udskriftindhold.h"
#include "printing/tests/havbjerg_fixture.h"
#include "shell/date_edit.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <stdexcept>

using namespace printing;

namespace {

TEST(NuanceringRules, CategoryFlagsSchoolTypesAndTheOkChecksInOrder)
{
    EXPECT_EQ(ElevkategoriFlag(true, 0), EgneElevPaaEgneSkoler);
    EXPECT_EQ(ElevkategoriFlag(true, 1), EgneElevPaaFremmedeSkoler);
    EXPECT_EQ(ElevkategoriFlag(true, 2), FremmedeEleverPaaEgneSkoler);
    // An index of -1 is a group with no button chosen. It gives the flag 0, which the OK check
    // reports as a missing category when the group is shown.
    EXPECT_EQ(ElevkategoriFlag(true, -1), 0);
    EXPECT_EQ(ElevkategoriFlag(false, 2), 0); // the group hidden

    // Each button index gives both a comma-separated list of school types and a code one higher
    // than the index, so item 0 has code 1.
    const struct
    {
        int item;
        const char *liste;
        int kode;
    } types[] = {{0, "121,125", 1}, {1, "126", 2}, {2, "129", 3}};
    for (const auto &t : types) {
        EXPECT_EQ(SkoletypeFor(t.item).liste, t.liste) << t.item;
        EXPECT_EQ(SkoletypeFor(t.item).kode, t.kode) << t.item;
    }

    const QDate aug(2026, 8, 1), jul(2027, 7, 31);
    const QString kategori = "Der skal vælges mindst én elevkategori.";
    const QString datoer = "\"Fra dato\" må ikke være større end \"til dato\".";
    const QString skoler = "Ingen skoler er valgt.";
    // The input reads: categories shown, flag, from date, to date, school panel shown, number of
    // schools chosen. Only the first failing check is reported, in the order category, dates,
    // schools. The fourth row breaks all three and reports the category; with a flag set, the same
    // row reports the dates, and with the dates in order, the schools.
    const struct
    {
        NuanceringInput in;
        QString fejl;
    } cases[] = {
        {{false, 0, aug, jul, false, 0}, ""},
        {{false, 0, aug, aug, false, 0}, ""}, // equal dates
        {{false, 0, jul, aug, false, 0}, datoer},
        {{true, 0, jul, aug, true, 0}, kategori}, // the category first
        {{true, EgneElevPaaEgneSkoler, jul, aug, true, 0}, datoer},
        {{true, EgneElevPaaEgneSkoler, aug, jul, true, 0}, skoler},
        {{true, EgneElevPaaEgneSkoler, aug, jul, true, 2}, ""},
        {{true, FremmedeEleverPaaEgneSkoler, aug, jul, true, 0}, skoler},
        {{true, EgneElevPaaFremmedeSkoler, aug, jul, true, 0}, ""}, // no school check
        {{true, EgneElevPaaEgneSkoler, aug, jul, false, 0}, ""},    // no school panel
    };
    for (const auto &c : cases)
        EXPECT_EQ(NuanceringFejl(c.in), c.fejl)
            << c.in.kategorierVist << int(c.in.flag) << c.in.skolerVist << c.in.valgteSkoler;
}

// Signed in at Havbjerg Skole; the demo has measures of each type in 2026/27.
class UdskriftTiltagTest : public printtest::HavbjergFixture
{
protected:
    void SetUp() override
    {
        HavbjergFixture::SetUp();
        // The default user sits at a school. The administration test signs in again over this,
        // with true as the last argument.
        signInAt(481, 480001, "Havbjerg Skole", 480, false);
    }

    // The buttons are named after their group plus an index, such as rgElevKategorier1. A name
    // that doesn't exist gives null, and the callers use the result unchecked.
    static QRadioButton *radio(QDialog &d, const char *group, int item)
    {
        return d.findChild<QRadioButton *>(QString::fromLatin1(group) + QString::number(item));
    }

    // Each printed line as "kind: values of its kind".
    QStringList lines()
    {
        // Only the most recent recording is read, so this must be called right after the Print()
        // it is meant to describe.
        QStringList out;
        for (const report::RecordedEvent &row : engines.last().rows()) {
            // The line type decides which columns are taken, because each kind of line fills its
            // own fields. A kind outside the four below gives just its name and a colon, which
            // makes an unexpected line show up in the comparison.
            const QString kind = row.value("Linietype");
            QString line = kind + ":";
            if (kind == "Person")
                line += " " + row.value("Person.Fornavn") + " " + row.value("Person.CPRNR");
            else if (kind == "Skole")
                line += " " + row.value("Skole.Skolekode") + " " +
                        row.value("Skole.Klassebetegnelse") + " " + row.value("Skole.FraDato");
            else if (kind == "Tiltag")
                line += " " + row.value("Tiltag.Type") + " " + row.value("Tiltag.TypeText") + " " +
                        row.value("Tiltag.Totaltimer") + " PPR " +
                        row.value("Tiltag.HenvistAfPPR") + " enkelt " +
                        row.value("Tiltag.EnkeltintegreretTiltag");
            else if (kind == "Kommune")
                line += " " + row.value("Kommune.Kommunekode") + " " + row.value("Kommune.Navn");
            out << line;
        }
        return out;
    }
};

TEST_F(UdskriftTiltagTest, WithoutCategoriesOnlyThePeriodIsAskedAtTheSmallestSize)
{
    TfrmVaelgSpecTypeNuancering dialog;
    dialog.SetElevkategorierVisible(false);
    dialog.SetVisSkoler(false);
    // The dates are set the wrong way round on purpose, to provoke the date error first.
    dialog.SetFraDato(QDate(2027, 7, 31));
    dialog.SetTilDato(QDate(2026, 8, 1));
    EXPECT_EQ(dialog.size(), QSize(376, 145));
    // isHidden() is asked because this dialog is never shown, and isVisible() would then be false
    // for any child, hidden or not.
    EXPECT_TRUE(dialog.rgElevKategorier->isHidden());
    EXPECT_TRUE(dialog.pnlSkoleGrid->isHidden());

    // The message is raised inside btnOKClick(), so the expectation has to be in place before the
    // call.
    dialogs.expectError("\"Fra dato\" må ikke være større end \"til dato\".");
    dialog.btnOKClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.SetFraDato(QDate(2026, 8, 1)); // the same day
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With the category group hidden the flag stays 0, and OK accepts that.
    EXPECT_EQ(dialog.ElevkategoriFlag(), 0);
}

TEST_F(UdskriftTiltagTest, TheSchoolChoiceListsTheTypesSchoolsAndFollowsTheCategory)
{
    QStringList skoleIds;
    TfrmVaelgSpecTypeNuancering dialog;
    dialog.SetElevkategorierVisible(true);
    dialog.SetVisSkoler(true);
    // The dialog keeps a pointer to the caller's list and puts the chosen ids there on OK. The
    // list is declared before the dialog so that it outlives it.
    dialog.SkoleIds = &skoleIds;
    dialog.KommuneKode = 480;
    dialog.SetFraDato(QDate(2026, 8, 1));
    dialog.SetTilDato(QDate(2027, 7, 31));
    EXPECT_GT(dialog.height(), 145);

    dialogs.expectError("Der skal vælges mindst én elevkategori.");
    dialog.btnOKClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Own pupils at other schools: no school type, no list, no school check; the ids stay.
    skoleIds = {"999"};
    radio(dialog, "rgElevKategorier", 1)->click();
    EXPECT_FALSE(dialog.rgSkoletype->isEnabled());
    EXPECT_FALSE(dialog.btnVisSkoler->isEnabled());
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ElevkategoriFlag(), EgneElevPaaFremmedeSkoler);
    EXPECT_EQ(skoleIds, QStringList{"999"});

    // The result is still Accepted from the OK above, so it is reset; otherwise the next check for
    // a refusal would fail.
    dialog.setResult(QDialog::Rejected);
    radio(dialog, "rgElevKategorier", 0)->click();
    EXPECT_TRUE(dialog.rgSkoletype->isEnabled());
    // Asserted, since click() on a disabled button does nothing and the list read further down
    // would stay empty.
    ASSERT_TRUE(dialog.btnVisSkoler->isEnabled());
    // The category now needs schools, but the list hasn't been fetched yet, so nothing can be
    // chosen.
    dialogs.expectError("Ingen skoler er valgt.");
    dialog.btnOKClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.btnVisSkoler->click();
    // The form's small sizes never squeeze the groups shown.
    const QSize least = dialog.layout()->totalMinimumSize();
    EXPECT_GE(dialog.width(), least.width());
    EXPECT_GE(dialog.height(), least.height());
    QStringList listed;
    // Column 0 holds the school's name and column 2 its tick box.
    for (int r = 0; r < dialog.grdSkoler->rowCount(); ++r)
        listed << dialog.grdSkoler->item(r, 0)->text();
    EXPECT_EQ(listed, (QStringList{"Engskolen", "Havbjerg Skole", "Klitskolen"}));
    EXPECT_EQ(dialog.SkoletypeKode, 1);
    // This tick is there to be lost: the change of school type that follows must drop it.
    dialog.grdSkoler->item(1, 2)->setCheckState(Qt::Checked);

    // Another school type closes the list: it must be shown and ticked again.
    radio(dialog, "rgSkoletype", 1)->click();
    EXPECT_EQ(dialog.grdSkoler->rowCount(), 0);
    EXPECT_EQ(dialog.SkoletypeKode, 2);
    dialogs.expectError("Ingen skoler er valgt.");
    dialog.btnOKClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Going back to the first type doesn't bring the old list back; it has to be fetched again
    // with the button.
    radio(dialog, "rgSkoletype", 0)->click();
    dialog.btnVisSkoler->click();
    // All three schools are ticked and the first, Engskolen, is unticked again, which leaves 481
    // and 482. The list must hold just these two, so the "999" from before is replaced and not
    // added to.
    dialog.btnVaelgAlleClick();
    dialog.grdSkoler->item(0, 2)->setCheckState(Qt::Unchecked);
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(skoleIds, (QStringList{"481", "482"}));
}

TEST_F(UdskriftTiltagTest, FromThePupilWindowOnlyThePeriodIsAskedAndEachPupilGetsItsLines)
{
    // This pupil is given no measures, to show that such a pupil still gets a Person line, with
    // nothing following it.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (48990, 'Uden', "
                "'Tiltag', '0101204899')");
    Bruger().Skole->Forvaltning = true; // an administration too asks only for the period here
    // The handler runs while Print() has the dialog open, so the checks in it see the values the
    // printout has filled in.
    modals.expect("frmVaelgSpecTypeNuancering", [](QDialog &d) {
        auto &w = static_cast<TfrmVaelgSpecTypeNuancering &>(d);
        EXPECT_FALSE(w.ElevkategorierVisible());
        EXPECT_TRUE(w.pnlSkoleGrid->isHidden());
        EXPECT_EQ(w.size(), QSize(376, 145));
        // The period offered is the whole school year, from 1 August to 31 July.
        EXPECT_EQ(w.FraDato(), QDate(2026, 8, 1));
        EXPECT_EQ(w.TilDato(), QDate(2027, 7, 31));
        // Moving the start by a month makes the chosen date differ from the one offered, so the
        // check of udskrift.FraDato below proves that it was carried back.
        w.SetFraDato(QDate(2026, 9, 1));
        d.accept();
    });
    printDialogs.answerOptions(2);
    TUdskriftTiltag udskrift(nullptr);
    udskrift.TiltagType = 3;
    udskrift.SetPersonIds("48102, 48990");
    udskrift.Print();

    QStringList printed = lines();
    // The Skole line still shows 20260801, although the period chosen starts a month later.
    EXPECT_EQ(printed, (QStringList{"Person: Cem 0303194223", "Skole: 480001 1.A 20260801",
                                    "Tiltag: 3 Specialundervisning 4.5 PPR 1 enkelt 1",
                                    "Kommune: 480 Havbjerg", "Person: Uden 0101204899"}));
    // Two pupils in one run give one record, not one for each.
    const auto found = records("Udskrift af tiltag");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(udskrift.FraDato, QDate(2026, 9, 1));

    // Ids that are no whole numbers never reach the statement.
    EXPECT_THROW(udskrift.SetPersonIds("48102) OR (1=1"), std::exception);
}

TEST_F(UdskriftTiltagTest, AnAdministrationChoosesCategoryTypeAndSchools)
{
    signInAt(480, 480900, "Havbjerg Kommune, Skoleafdelingen", 480, true);
    // Runs one whole print with the given category button, row in the school list and type of
    // measure, and returns the first names from the Person lines. A skoleRow of -1 leaves the
    // school list alone.
    const auto run = [&](int kategori, int skoleRow, quint8 type) {
        modals.expect("frmVaelgSpecTypeNuancering", [=](QDialog &d) {
            auto &w = static_cast<TfrmVaelgSpecTypeNuancering &>(d);
            EXPECT_TRUE(w.ElevkategorierVisible());
            radio(d, "rgElevKategorier", kategori)->click();
            // Category 1 has to skip this step, because it disables the button and no school list
            // can be fetched.
            if (skoleRow >= 0) {
                w.btnVisSkoler->click();
                w.grdSkoler->item(skoleRow, 2)->setCheckState(Qt::Checked);
            }
            w.btnOKClick();
        });
        printDialogs.answerOptions(2);
        TUdskriftTiltag udskrift(nullptr);
        udskrift.TiltagType = type;
        udskrift.Print();
        QStringList names;
        for (const QString &line : lines())
            if (line.startsWith("Person:"))
                names << line.section(' ', 1, 1);
        // In "Person: Cem 0303194223", section 0 is "Person:" and section 1 is the first name.
        return names;
    };
    // Rows of the list: Engskolen, Havbjerg Skole, Klitskolen.
    EXPECT_EQ(run(0, 1, 3), (QStringList{"Cem", "Fatima", "Ida", "Jonas"}));
    // The same school gives two pupils on the next line with type 0, so it is the type of measure
    // that empties this result, not the choice of school.
    EXPECT_EQ(run(0, 2, 3), QStringList{});
    EXPECT_EQ(run(0, 2, 0), (QStringList{"Karim", "Nour"})); // every type
    EXPECT_EQ(run(2, 1, 3), QStringList{});                  // nobody from another municipality
    EXPECT_EQ(run(1, -1, 3), QStringList{}); // nobody at another municipality's school
}

TEST_F(UdskriftTiltagTest, CancellingThePeriodPrintsNothing)
{
    modals.expect("frmVaelgSpecTypeNuancering", [](QDialog &d) { d.reject(); });
    TUdskriftTiltag udskrift(nullptr);
    udskrift.Print();
    // Cancelling must keep the engine from starting at all, so the recordings are counted instead
    // of reading the rows of the last one.
    EXPECT_TRUE(engines.recordings().isEmpty());
}

TEST_F(UdskriftTiltagTest, TheDesignerGetsEveryLinesFields)
{
    // Filled by reference from the designer callback, which runs inside DesignTiltagDetaljeret().
    QStringList names;
    // The template choice and the designer's answer are both queued before the call that asks for
    // them.
    printDialogs.chooseTemplate();
    printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
        for (const report::DefinedName &name : request.names)
            names << name.name;
    });
    DesignTiltagDetaljeret(nullptr);
    // The samples cover the line type and all four kinds of line, so leaving out the fields of a
    // whole kind would be noticed. The names hold UTF-8 bytes, hence fromUtf8() for the one with
    // å.
    for (const char *name : {"Linietype", "Person.CPRNR", "Skole.KlasseType", "Tiltag.HenvistAfPPR",
                             "Tiltag.Henvisningsårsag", "Kommune.TilDato"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
}

} // namespace
