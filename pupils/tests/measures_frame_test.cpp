/*
 * Tests the tab with a pupil's measures and the period dialogs that belong to it, from the rows
 * shown in the grid to the rows stored in the database. Each fixture signs in at school 1 in
 * school year 2026 through the global Bruger() and signs out afterwards. Dialog scripts are queued
 * before the action that opens the dialog and run while that action is being carried out. Measures
 * of the pupil's own can be changed and removed, whereas one derived from the class has locked
 * dates and type and cannot be removed.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/measures_frame.h"
#include "pupils/period_dialogs.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using tests::workDate;

// The cast is unchecked; it is right because the scripts are registered under the name
// FTiltagRedigering.
TFTiltagRedigering &tiltagDialog(QDialog &d)
{
    return static_cast<TFTiltagRedigering &>(d);
}

// An unknown type gives index -1 from findText and so leaves the box without a choice.
void chooseType(TFTiltagRedigering &d, const QString &type)
{
    d.cbValg->setCurrentIndex(d.cbValg->findText(type));
}

// The database is declared before dm and thus destroyed after it. TearDown resets the global
// sign-in before the log service of the base class stops.
class MeasuresFrameTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = workDate;
    }
    void TearDown() override
    {
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        Bruger().SkoleaarId = 0;
        Bruger().Skoleaar = 0;
        tests::LogServiceTest::TearDown();
    }

    // Type, from, to, hours and bold as the grid shows them, top to bottom.
    static QStringList shownRows(TfrTiltag &frame)
    {
        QStringList rows;
        const QAbstractItemModel *model = frame.cxgTiltag->model();
        const char *fields[] = {"TILTAG_TYPE_TEKST", "FRA_DATO", "TIL_DATO", "HENVISNINGS_AARSAG",
                                "TOTAL_TIMER"};
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (const char *field : fields)
                cells << model->index(row, frame.cxgTiltag->columnOfField(field)).data().toString();
            // The first cell stands for the whole row. A row without a font of its own adds an
            // empty last cell, which is why ordinary rows end in a separator.
            const QVariant font = model->index(row, 0).data(Qt::FontRole);
            cells << (font.isValid() && font.value<QFont>().bold() ? "bold" : "");
            rows << cells.join('|');
        }
        return rows;
    }
    QString stored(const QString &sql) { return school.scalar(sql).toString(); }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

// Loads a pupil with measures and then one without into the same frame, so leftovers from the
// first would show in the second. Every load sends one log record, even when there was nothing to
// see.
TEST_F(MeasuresFrameTest, LoadShowsOwnAndClassMeasuresWithTheCurrentOneBoldAndLogsTheView)
{
    TfrTiltag frame;
    frame.LoadPerson(2001);
    // Newest first. The last row ends in three separators because reason, hours and bold are all
    // empty there.
    EXPECT_EQ(shownRows(frame),
              (QStringList{"Specialundervisning|15.08.2026|31.07.2027|AKT - Adfærd, Kontakt og "
                           "Trivsel|40,50|bold",
                           "Specialundervisning|01.08.2025|31.07.2026|Læse- og "
                           "skrivevanskeligheder|120,00|",
                           "Dansk som andet sprog|01.08.2024|31.07.2025|||"}));
    EXPECT_TRUE(frame.actRediger->isEnabled());
    EXPECT_TRUE(frame.btnFjern->isEnabled());
    // The measure derived from the class cannot be removed.
    frame.cxgTiltag->setCurrentSourceRow(1);
    EXPECT_FALSE(frame.btnFjern->isEnabled());
    frame.cxgTiltag->setCurrentSourceRow(2);
    EXPECT_TRUE(frame.btnFjern->isEnabled());

    // With no row to act on, edit and remove are disabled, while a new measure can still be
    // created.
    frame.LoadPerson(2002);
    EXPECT_TRUE(shownRows(frame).isEmpty());
    EXPECT_FALSE(frame.btnRediger->isEnabled());
    EXPECT_FALSE(frame.btnFjern->isEnabled());
    EXPECT_TRUE(frame.btnOpret->isEnabled());

    QList<QStringList> persons;
    for (const QByteArray &line : received("/api/ZopLog/Paragraf19Log")) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        EXPECT_EQ(record["short_message"].toString(), "Har set tiltag");
        QStringList cprs;
        for (const QJsonValue &v : record["_persons"].toArray())
            cprs << v.toString();
        persons << cprs;
    }
    // The CPR number is read from the table, so the test holds no number of its own to keep in
    // step with the demo data.
    const QString emma = stored("SELECT CPRNR FROM TPERSON WHERE ID = 2001");
    ASSERT_EQ(persons.size(), 2);
    // The record names each person once, however many rows are the pupil's.
    EXPECT_TRUE(persons.contains(QStringList{emma}));
    // The pupil without measures gives a record with an empty list. The checks use contains, so
    // the order of arrival does not matter.
    EXPECT_TRUE(persons.contains(QStringList{}));
}

// The three dialogs share the base TFRedigerHistorik, so one loop can hold them to the same date
// rules. The payment dialog differs in one point: it has no latest end date.
TEST_F(MeasuresFrameTest, TheStartDateLimitsAndProposesTheEndInEachPeriodDialog)
{
    TfrTiltag frame;
    frame.LoadPerson(2001);
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<TFRedigerHistorik>()> make;
        QDate senest, forslag;
    } cases[] = {
        {"history",
         [] { return std::make_unique<TFRedigerHistorik>(nullptr); },
         {2024, 7, 31},
         {2024, 7, 31}},
        {"measure",
         [&frame] { return frame.CreateTiltagRedigering(); },
         {2024, 7, 31},
         {2024, 7, 31}},
        {"paying municipality",
         [] { return std::make_unique<TFOpretBetalHistorik>(nullptr); },
         {},
         {2026, 12, 1}},
    };
    for (const auto &c : cases) {
        auto dialog = c.make();
        // The end date starts far outside the school year of the from-date entered next, so the
        // proposal has something to correct.
        dialog->SetTilDato(workDate);
        dialog->show();
        EXPECT_FALSE(dialog->cbIkkeAfsluttet->isChecked()) << c.name;
        // 15 March 2024 lies in the school year from 1 August 2023 to 31 July 2024. Those two days
        // become the limits, and the end is moved to 31 July 2024 where a latest date applies; the
        // payment dialog expects 1 December 2026.
        dialog->deFraDato->setValue(QDate(2024, 3, 15));
        EXPECT_EQ(dialog->TidligsteTilDato(), QDate(2023, 8, 1)) << c.name;
        EXPECT_EQ(dialog->SenesteTilDato(), c.senest) << c.name;
        EXPECT_EQ(dialog->deTilDato->value(), c.forslag) << c.name;
        // Typed dates beyond the limits become the limits.
        dialog->deTilDato->setValue(QDate(2023, 1, 1));
        // Emitted by hand, since the limits are applied when editing ends and setting the value in
        // code is not editing. 1 January 2023 is then lifted to 1 August 2023.
        Q_EMIT dialog->deTilDato->editingFinished();
        EXPECT_EQ(dialog->deTilDato->value(), QDate(2023, 8, 1)) << c.name;
        // An open period has no end at all, so the value, the editor and the latest limit all go
        // away together.
        dialog->cbIkkeAfsluttet->setChecked(true);
        EXPECT_FALSE(dialog->GetTilDato().isValid()) << c.name;
        EXPECT_FALSE(dialog->deTilDato->isEnabled()) << c.name;
        EXPECT_FALSE(dialog->SenesteTilDato().isValid()) << c.name;
        dialog->hide();
    }
}

// One visit to the dialog presses OK three times. Two attempts fail and leave it open with its
// contents, the first for a start outside school year 2026 and the second for the hours; the third
// stores the measure.
TEST_F(MeasuresFrameTest, ANewOpenMeasureIsStoredWithoutEndAndAnotherYearIsRefused)
{
    TfrTiltag frame;
    frame.LoadPerson(2002);
    modals.expect("FTiltagRedigering", [](QDialog &d) {
        TFTiltagRedigering &t = tiltagDialog(d);
        EXPECT_EQ(d.windowTitle(), "Opret Tiltag");
        EXPECT_EQ(t.cbHenvisning->itemText(0), "   ");
        EXPECT_FALSE(t.cbHenvisning->isEnabled());
        chooseType(t, "Specialundervisning");
        EXPECT_TRUE(t.cbHenvisning->isEnabled());
        EXPECT_TRUE(t.edTotalTimer->isEnabled());
        t.deFraDato->setValue(QDate(2024, 3, 15));
        t.cbIkkeAfsluttet->setChecked(true);
        tests::clickButton(d, "btnOK");
        EXPECT_TRUE(d.isVisible());
        t.deFraDato->setValue(QDate(2026, 9, 1));
        t.cbHenvisning->setCurrentIndex(t.cbHenvisning->findText("Læse- og skrivevanskeligheder"));
        // Five digits before the comma are one too many. 1234,5 has four and is accepted, and it
        // is stored as the number 1234.5.
        t.edTotalTimer->setText("12345");
        tests::clickButton(d, "btnOK");
        EXPECT_TRUE(d.isVisible());
        t.edTotalTimer->setText("1234,5");
        t.cbHenvistAfPPR->setChecked(true);
        t.mNotat->setPlainText("Hjælp i læsning");
        tests::clickButton(d, "btnOK");
    });
    // The errors are answered in the order queued here, which follows the order of the mistakes in
    // the script above.
    dialogs.expectError("Start dato for Tiltag skal være indenfor den aktuel skoleår");
    dialogs.expectError("12345-er ikke en gyldig timer tal.\r\nDen korrekte format er X,XX - med "
                        "op til 4 tal foran kommaet.");
    frame.actOpret->trigger();
    // COALESCE is needed because joining with NULL makes the whole text NULL in SQL. The word null
    // in the result thus shows that no end date was stored.
    EXPECT_EQ(stored("SELECT FRA_DATO || '|' || COALESCE(CAST(TIL_DATO AS VARCHAR(10)), 'null') "
                     "|| '|' || TOTAL_TIMER || '|' || HENVIS_ID || '|' || HENVIST_AF_PPR || '|' || "
                     "NOTAT FROM TILTAG_OG_BEREGNET_TILTAG WHERE ELEV_ID = 2002"),
              "2026-09-01|null|1234.500000000000|12|1|Hjælp i læsning");
    EXPECT_EQ(frame.dsTiltag.recordCount(), 1);
    EXPECT_TRUE(frame.btnRediger->isEnabled());
    EXPECT_TRUE(frame.btnFjern->isEnabled());
}

// Changes a measure that has hours, a reason and a referral into a type that has none of them, and
// checks that the old values are emptied in the dialog and in the database as well.
TEST_F(MeasuresFrameTest, AnotherTypeEmptiesTheHoursAndTheyAreWrittenEmpty)
{
    TfrTiltag frame;
    frame.LoadPerson(2001);
    ASSERT_EQ(frame.dsTiltag.fieldByName("TOTAL_TIMER").variant().toDouble(), 40.5);
    modals.expect("FTiltagRedigering", [](QDialog &d) {
        TFTiltagRedigering &t = tiltagDialog(d);
        EXPECT_EQ(d.windowTitle(), "Rediger Tiltag");
        EXPECT_EQ(t.edTotalTimer->text(), "40,50");
        EXPECT_TRUE(t.cbHenvistAfPPR->isChecked());
        EXPECT_EQ(t.mNotat->toPlainText(), "Støtte i dansk og matematik");
        // The change of type empties and disables the dependent fields at once, before OK is
        // pressed.
        chooseType(t, "Modtageklasse");
        EXPECT_EQ(t.edTotalTimer->text(), "");
        EXPECT_FALSE(t.edTotalTimer->isEnabled());
        EXPECT_FALSE(t.cbHenvistAfPPR->isChecked());
        EXPECT_FALSE(t.cbHenvistAfPPR->isEnabled());
        EXPECT_FALSE(t.btnHjaelp->isEnabled());
        EXPECT_EQ(t.cbHenvisning->currentIndex(), 0);
        tests::clickButton(d, "btnOK");
    });
    frame.actRediger->trigger();
    // -1 stands in for NULL, so an emptied field can be told from one stored as 0.
    EXPECT_EQ(stored("SELECT TILTAG_TYPE_ID || '|' || COALESCE(TOTAL_TIMER, -1) || '|' || "
                     "COALESCE(HENVIS_ID, -1) || '|' || HENVIST_AF_PPR FROM TILTAG WHERE ID = 1"),
              "2|-1.000000000000000|-1|0");
}

// Opens the measure that comes from the class. It can be looked at in the dialog, but its dates,
// type, reason, hours and referral are all locked.
TEST_F(MeasuresFrameTest, AClassMeasureKeepsItsDatesAndTypeAndCannotBeRemoved)
{
    TfrTiltag frame;
    frame.LoadPerson(2001);
    // The derived row has a negative id, -150, and moving the dataset to it is enough for the edit
    // action to open that row.
    ASSERT_TRUE(frame.dsTiltag.locate("ID", -150));
    modals.expect("FTiltagRedigering", [](QDialog &d) {
        TFTiltagRedigering &t = tiltagDialog(d);
        EXPECT_EQ(d.windowTitle(), "Rediger Tiltag, beregnet fra klassen");
        EXPECT_FALSE(t.deFraDato->isEnabled());
        EXPECT_FALSE(t.deTilDato->isEnabled());
        EXPECT_FALSE(t.cbValg->isEnabled());
        EXPECT_FALSE(t.cbIkkeAfsluttet->isEnabled());
        // The class gives the reason and the hours.
        EXPECT_FALSE(t.cbHenvisning->isEnabled());
        EXPECT_EQ(t.cbHenvisning->currentText(), "Læse- og skrivevanskeligheder");
        EXPECT_FALSE(t.edTotalTimer->isEnabled());
        EXPECT_FALSE(t.cbHenvistAfPPR->isEnabled());
        d.reject();
    });
    frame.actRediger->trigger();
    // A disabled QAction ignores trigger(), so no question is queued for it.
    frame.actFjern->trigger(); // disabled for this row: nothing asked, nothing removed
    EXPECT_EQ(frame.dsTiltag.recordCount(), 3);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TILTAG_OG_BEREGNET_TILTAG WHERE ID = -150"), "1");
}

TEST_F(MeasuresFrameTest, RemovingAskedAndARefusedCreateShowsTheTextAndKeepsTheDialog)
{
    TfrTiltag frame;
    frame.LoadPerson(2001);
    // Chooses the third row, the one of type Dansk som andet sprog. After its removal one measure
    // of her own and the one from the class remain.
    frame.cxgTiltag->setCurrentSourceRow(2);
    dialogs.expectQuestion("Vil du slette Tiltag?", shell::Answer::Yes);
    frame.actFjern->trigger();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TILTAG WHERE ELEV_ID = 2001 AND ELEVTILHOLD_ID IS NULL"),
              "1");
    EXPECT_EQ(frame.dsTiltag.recordCount(), 2);

    // A type removed while the dialog was open: the whole text is shown, the dialog opens again
    // with what was typed, and nothing is written.
    int shown = 0;
    // The same script serves both openings and uses the counter to tell them apart. The counter is
    // captured by reference and lives in the test, so it keeps its value between the two calls.
    const auto step = [&shown, this](QDialog &d) {
        TFTiltagRedigering &t = tiltagDialog(d);
        ++shown;
        if (shown == 1) {
            chooseType(t, "Dansk som andet sprog");
            t.deFraDato->setValue(QDate(2026, 10, 1));
            t.mNotat->setPlainText("Nyt tiltag");
            // Removes the chosen type while the dialog still offers it, so the foreign key refuses
            // the insert. The pupil's measure of this type was removed above and no longer refers
            // to it.
            school.exec("DELETE FROM TILTAG_TYPER WHERE ID = 1");
            tests::clickButton(d, "btnOK");
        } else {
            EXPECT_EQ(t.deFraDato->value(), QDate(2026, 10, 1));
            EXPECT_EQ(t.mNotat->toPlainText(), "Nyt tiltag");
            EXPECT_EQ(t.cbValg->currentText(), "Dansk som andet sprog");
            d.reject();
        }
    };
    // Registered twice because the dialog opens once for the attempt and once more after the
    // error.
    modals.expect("FTiltagRedigering", step);
    modals.expect("FTiltagRedigering", step);
    frame.actOpret->trigger();
    // The question about the removal is the first dialog shown and the failed insert the second,
    // hence index 1.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].caption, "Exception ved oprettelse af tiltag");
    EXPECT_TRUE(dialogs.shown()[1].text.contains("FK_TILTAG_TYPE"))
        << dialogs.shown()[1].text.toStdString();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TILTAG WHERE ELEV_ID = 2001"), "1");
    // The note typed in the dialog is stored in a table of its own. The count of 1 shows that the
    // refused measure did not leave its note behind.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM TILTAG_NOTAT"), "1");
    EXPECT_EQ(frame.dsTiltag.recordCount(), 2);
}
