/*
 * Tests the dialog that chooses which pupils' measures continue into the next school year, first
 * on its own and then through the command that opens it and writes the result. The dialog needs
 * the school year and the measure type before Indlaes fills its table. The choice is read from the
 * ticks when OK is pressed, and showing the list leaves a record in the log.
 */
#include "classes/measures_chooser.h"
#include "classes/tests/rollforward_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class MeasuresChooserTest : public tests::RollforwardSchoolTest
{
};

TEST_F(MeasuresChooserTest, StartsAllTickedAndRefusesAnEmptyChoice)
{
    TfrVaelgEleverTiltagFremskriv w(nullptr);
    w.SetSkoleAarId(38001);
    w.SetTiltagType(2);
    w.Indlaes();
    ASSERT_EQ(w.cxgElever->rowCount(), 2);
    // Column 4 holds the tick boxes, and column 0 is the text that ends up in ValgteElever.
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(w.cxgElever->item(r, 4)->checkState(), Qt::Checked);
    EXPECT_TRUE(w.cxgElever->isColumnHidden(2));

    w.btnVaelgIngen->click();
    dialogs.expectMessage("Ingen Elever er valgt!", shell::MessageKind::Information);
    w.btnOK->click();
    // The refused choice must not close the dialog as accepted, so the same window can be used
    // again below.
    EXPECT_EQ(w.result(), 0);

    w.cxgElever->item(1, 4)->setCheckState(Qt::Checked);
    w.btnOK->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.ValgteElever, QStringList{w.cxgElever->item(1, 0)->text()});

    // Every CPR number and school code once, though the CPR column is never shown.
    QList<QJsonObject> records;
    for (const QByteArray &line : received(tests::p19Path)) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o["short_message"].toString() == "Visning af tiltag fremskrivning")
            records << o;
    }
    // The whole list gives one record, not one for each pupil.
    ASSERT_EQ(records.size(), 1);
    const QString json =
        QString::fromUtf8(QJsonDocument(records[0]).toJson(QJsonDocument::Compact));
    EXPECT_EQ(json.count("0103204038"), 1) << json.toStdString();
    EXPECT_EQ(json.count("1205205019"), 1);
    EXPECT_EQ(json.count("388001"), 1);
    EXPECT_TRUE(json.contains("Navn,Klasse,Valgt,Fødselsdato,Skolekode,Skolenavn"))
        << json.toStdString();
    EXPECT_FALSE(json.contains("CPRnr"));
}

TEST_F(MeasuresChooserTest, NoPupilsLeavesOnlyCancel)
{
    TfrVaelgEleverTiltagFremskriv w(nullptr);
    w.SetSkoleAarId(38001);
    w.SetTiltagType(3);
    // Puts an end date on all measures of type 3 before loading, after which Indlaes lists no
    // pupil.
    school.exec("UPDATE TILTAG SET TIL_DATO = '2026-12-31' WHERE TILTAG_TYPE_ID = 3");
    w.Indlaes();
    EXPECT_EQ(w.cxgElever->rowCount(), 0);
    EXPECT_FALSE(w.btnOK->isEnabled());
    EXPECT_FALSE(w.btnVaelgAlle->isEnabled());
    EXPECT_FALSE(w.btnVaelgIngen->isEnabled());
}

TEST_F(MeasuresChooserTest, TheCommandCarriesTheChosenMeasuresIntoTheNextYear)
{
    // OK is pressed without touching the ticks, so both pupils are carried over.
    modals.expect("frVaelgEleverTiltagFremskriv",
                  [](QDialog &d) { tests::clickButton(d, "btnOK"); });
    dialogs.expectMessage("2 Modtageklasse tiltag blev fremskrevet.",
                          shell::MessageKind::Information);
    FremskrivTiltag(nullptr, 2, "Modtageklasse");
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TILTAG WHERE TILTAG_TYPE_ID = 2 AND FRA_DATO = "
                          "'2027-08-01' AND ELEV_ID IN (38101, 38102)")
                  .toInt(),
              2);
    // The old measures end on 31 July and the new ones start on 1 August, leaving neither gap nor
    // overlap.
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TILTAG WHERE ID IN (38401, 38402) AND TIL_DATO = "
                          "'2027-07-31'")
                  .toInt(),
              2);
}

} // namespace
