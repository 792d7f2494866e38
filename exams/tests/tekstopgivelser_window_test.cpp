/*
 * Drives the text-requirement window through its real widgets and compares what it shows with what
 * reaches TPROVEOPGIVELSER and TPROVE. A test builds the window for an exam id, edits through
 * Panels and the buttons, ends with btnOK or btnAnnuller, and reads the rows back with stored().
 * Message boxes and modal dialogs are scripted, so an answer has to be queued before the click
 * that raises the question. The panels are indexed in their shown order, which moves and removals
 * change, so an index holds only until the next such click.
 */
#include "exams/tekstopgivelser_window.h"
#include "exams/tests/exams_fixture.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString changedQuestion = "Der er data som er ændret.\r\rSkal ændringerne gemmes?";

class TekstopgivelserWindowTest : public examstest::ExamsFixture
{
protected:
    // The opening test switches Country to 1, and that setting outlives the test's windows.
    // Without the reset, later tests would see Greenland's exam names.
    void TearDown() override
    {
        CountrySettings().Country = 0;
        ExamsFixture::TearDown();
    }
    // The label shows two fixed decimals in the locale's format, so 42.5 is expected as "42.50" or
    // "42,50" depending on where the test runs.
    QString total(double pages) const { return QLocale().toString(pages, 'f', 2); }
    // The stored lines of the exam as "type|pages|text" in their order.
    QStringList stored(int examId)
    {
        QStringList out;
        // scalar() yields one value, so the rows are counted first and then fetched one by one.
        const int n =
            school
                .scalar(QStringLiteral("SELECT COUNT(*) FROM TPROVEOPGIVELSER WHERE PROVEID = %1")
                            .arg(examId))
                .toInt();
        // ROWS counts from 1, hence i + 1. The ID in the ORDER BY settles equal SORT_ORDER values,
        // so the separate queries agree on one order. COALESCE is needed because joining a NULL
        // page count would turn the whole string into NULL.
        for (int i = 0; i < n; ++i)
            out << school
                       .scalar(QStringLiteral(
                                   "SELECT LINIETYPE || '|' || COALESCE(NORMALSIDER, 'null') || "
                                   "'|' || TEKST FROM TPROVEOPGIVELSER WHERE PROVEID = %1 ORDER "
                                   "BY SORT_ORDER, ID ROWS %2 TO %2")
                                   .arg(examId)
                                   .arg(i + 1))
                       .toString();
        return out;
    }
    // Types key by key as a user would, so the field's edit handling also sees the half-finished
    // values, such as "1" and "12" on the way to "12.25".
    static void typePages(TTekstopgivelseEditBox *panel, const QString &text)
    {
        panel->edNormalsider->clear();
        QTest::keyClicks(panel->edNormalsider, text);
    }

    tests::ScriptedModals modals;
};

TEST_F(TekstopgivelserWindowTest, OpeningShowsTheExamItsLinesAndTheTotal)
{
    TfrmTekstopgivelser window(nullptr, 60000, nullptr);
    // Mode 1 is the list of typed lines with pages and a total; mode 2, tested further down, is a
    // single free text.
    EXPECT_EQ(window.Mode(), 1);
    EXPECT_EQ(window.windowTitle(), "Tekstopgivelser - 9.A mundtlig Dansk Dansk, mundtlig [FP9]");
    EXPECT_FALSE(window.cbGodkendt->isChecked());
    ASSERT_EQ(window.Panels.size(), 4);
    // The four stored lines have the types 2, 4, 8 and 8: heading, topic description and two text
    // requirements. Only type 8 shows a page field, and only the heading is bold.
    EXPECT_EQ(window.Panels[0]->cbLinjetype->currentText(), "Overskrift");
    EXPECT_TRUE(window.Panels[0]->meTekst->font().bold());
    // isHidden() is used throughout because the window is never shown: isVisible() would be false
    // for every child, whether the code hid it or not.
    EXPECT_TRUE(window.Panels[0]->edNormalsider->isHidden());
    EXPECT_EQ(window.Panels[1]->cbLinjetype->currentText(), "Emnebeskrivelse");
    EXPECT_FALSE(window.Panels[1]->meTekst->font().bold());
    EXPECT_EQ(window.Panels[2]->cbLinjetype->currentText(), "Tekstopgivelse");
    EXPECT_FALSE(window.Panels[2]->edNormalsider->isHidden());
    EXPECT_EQ(window.Panels[2]->edNormalsider->text(),
              FormatNormalsider(12.5, QLocale().decimalPoint().at(0)));
    // The total is 12.5 + 30 from the two text requirements; the heading and the topic description
    // add nothing.
    EXPECT_EQ(window.lblTotal->text(), total(42.5));
    EXPECT_FALSE(window.btnTilfoej->isHidden());
    EXPECT_FALSE(window.HasChanges());

    // Greenland's tag for an FP10 exam.
    school.exec("UPDATE TPROVEBEKENDTGORELSE SET TEKSTOPGIVELSE_TYPE = 1 WHERE ID = 2004");
    CountrySettings().Country = 1;
    TfrmTekstopgivelser gl(nullptr, 2002, nullptr);
    EXPECT_TRUE(gl.windowTitle().endsWith("[FSUA]")) << gl.windowTitle().toStdString();
    ASSERT_EQ(gl.Panels.size(), 1) << "an empty exam gets one new line";
    // The line added for an empty exam has the default type 8 and does not count as a change, so
    // closing at once would ask nothing.
    EXPECT_EQ(gl.Panels[0]->cbLinjetype->currentText(), "Tekstopgivelse");
    EXPECT_FALSE(gl.HasChanges());
}

TEST_F(TekstopgivelserWindowTest, FreeTextAndNoTextRequirements)
{
    TfrmTekstopgivelser window(nullptr, 60001, nullptr);
    EXPECT_EQ(window.Mode(), 2);
    ASSERT_EQ(window.Panels.size(), 1);
    // The free text is kept as one line of type 4, so adding, deleting, choosing a type and
    // totalling are all hidden and only the text field remains.
    EXPECT_EQ(window.Linjer().Line(0).LinieType(), 4);
    EXPECT_TRUE(window.btnTilfoej->isHidden());
    EXPECT_TRUE(window.lblTotal->isHidden());
    EXPECT_TRUE(window.lblTotalNormalsider->isHidden());
    EXPECT_TRUE(window.Panels[0]->cbLinjetype->isHidden());
    EXPECT_TRUE(window.Panels[0]->btnSlet->isHidden());
    EXPECT_FALSE(window.Panels[0]->meTekst->isHidden());

    dialogs.expectMessage("Det er ikke muligt at lave tekstopgivelse for den valgte prøve",
                          shell::MessageKind::Information);
    // The check comes before the window is opened: the user gets the message, and no modal window
    // is counted.
    ShowTekstopgivelser(nullptr, 60002);
    EXPECT_EQ(modals.windowsShown(), 0);
}

TEST_F(TekstopgivelserWindowTest, ALineTurnedIntoAHeadingLosesItsPagesAndBlankLinesGo)
{
    TfrmTekstopgivelser window(nullptr, 60000, nullptr);
    TTekstopgivelseEditBox *pages = window.Panels[2];
    // Index 0 is the heading. The line held 12.5 pages, so the total falls from 42.5 to 30 as soon
    // as the type changes, before any save.
    pages->cbLinjetype->setCurrentIndex(0);
    EXPECT_TRUE(pages->edNormalsider->isHidden());
    EXPECT_TRUE(pages->meTekst->font().bold());
    EXPECT_EQ(pages->Line().NormalSider(), 0);
    EXPECT_EQ(window.lblTotal->text(), total(30));

    // A stored line blanked and a new line left empty.
    window.Panels[1]->meTekst->setPlainText("   ");
    window.btnTilfoej->click();
    ASSERT_EQ(window.Panels.size(), 5);
    window.btnOK->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The former text requirement now has type 2 and null pages, which shows that the dropped page
    // count reached the database too.
    EXPECT_EQ(stored(60000), QStringList({"2|null|Noveller", "2|null|Udvalgte noveller, 1870-1890",
                                          "8|30.00|En roman efter eget valg"}));
    // 60001 is here the ID of the blanked line, not of an exam; the row itself must be gone, not
    // merely emptied.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM TPROVEOPGIVELSER WHERE ID = 60001").toInt(), 0);
    // Five panels less the two blank ones: the window drops them as well as the table.
    EXPECT_EQ(window.Panels.size(), 3);
}

TEST_F(TekstopgivelserWindowTest, PagesTotalsAndMovesAreNoChange)
{
    TfrmTekstopgivelser window(nullptr, 60000, nullptr);
    window.btnTilfoej->click();
    TTekstopgivelseEditBox *ny = window.Panels.last();
    typePages(ny, "10");
    // 42.5 + 10. The total follows the typing without a save.
    EXPECT_EQ(window.lblTotal->text(), total(52.5));
    typePages(ny, "ti");
    // The 10 has to survive both the clear() in typePages and the letters, so neither may be taken
    // as an edit to 0 pages.
    EXPECT_EQ(ny->Line().NormalSider(), 10) << "text that is no number keeps the pages";
    ny->btnSlet->click();
    EXPECT_EQ(window.lblTotal->text(), total(42.5));
    EXPECT_EQ(window.Panels.size(), 4);

    // After the first click the topic description is on top. The second click hits that panel,
    // already first, so it stays there and the heading stays second.
    window.Panels[0]->btnNed->click();
    window.Panels[0]->btnOp->click(); // the first does not move up
    EXPECT_EQ(window.Panels[0]->Line().Tekst(), "Forløb om det moderne gennembrud");
    EXPECT_FALSE(window.HasChanges());

    // A stored line removed without edits: closing asks nothing and keeps it.
    window.Panels[3]->btnSlet->click();
    bool closed = false;
    // finished is emitted when the dialog really closes, which tells a closed window from one that
    // stayed open after the button.
    QObject::connect(&window, &QDialog::finished, [&closed] { closed = true; });
    window.btnAnnuller->click();
    EXPECT_TRUE(closed) << "without a question";
    // Neither the new order nor the removal was saved: four rows, with the heading still first.
    EXPECT_EQ(stored(60000).size(), 4);
    EXPECT_EQ(stored(60000).first(), "2|null|Noveller");
}

TEST_F(TekstopgivelserWindowTest, OkStoresTheOrderTheRemovalsAndTheApproval)
{
    TfrmTekstopgivelser window(nullptr, 60000, nullptr);
    window.Panels[0]->btnNed->click();
    // After the move the order is topic, heading, 12.5 pages, 30 pages, so index 3 is the novel
    // and index 2 below is the short stories.
    window.Panels[3]->btnSlet->click();
    window.cbGodkendt->setChecked(true);
    typePages(window.Panels[2], "12.25");
    window.btnOK->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(stored(60000),
              QStringList({"4|null|Forløb om det moderne gennembrud", "2|null|Noveller",
                           "8|12.25|Udvalgte noveller, 1870-1890"}));
    // The approval belongs to the exam's own row in TPROVE, not to the lines, but the same OK has
    // to store it.
    EXPECT_EQ(school.scalar("SELECT TEKSTOPG_GODKENDT FROM TPROVE WHERE ID = 60000").toInt(), 1);
}

TEST_F(TekstopgivelserWindowTest, TheCloseQuestion)
{
    // Cancel keeps the window open, No closes without saving and Yes saves and closes. Yes must
    // come last, since it changes the stored text that the other two cases expect to find.
    const struct
    {
        shell::Answer answer;
        bool closes;
        const char *stored;
    } cases[] = {
        {shell::Answer::Cancel, false, "Noveller"},
        {shell::Answer::No, true, "Noveller"},
        {shell::Answer::Yes, true, "Digte"},
    };
    for (const auto &c : cases) {
        TfrmTekstopgivelser window(nullptr, 60000, nullptr);
        bool closed = false;
        QObject::connect(&window, &QDialog::finished, [&closed] { closed = true; });
        window.Panels[0]->meTekst->setPlainText("Digte");
        dialogs.expectQuestion(changedQuestion, c.answer);
        window.btnAnnuller->click();
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(stored(60000).first(), QStringLiteral("2|null|") + c.stored);
        // Checked for every case, so a question that was never asked is reported under the case
        // that expected it.
        dialogs.verifyAndClear();
    }
}

TEST_F(TekstopgivelserWindowTest, AFailedSaveIsRolledBackAndKeepsTheWindow)
{
    TfrmTekstopgivelser window(nullptr, 60000, nullptr);
    // One edit, one insert that fails and one removal share the save, so a partial commit would
    // show up in at least one of the rows below.
    window.Panels[0]->meTekst->setPlainText("Lyrik");
    window.btnTilfoej->click();
    window.Panels.last()->meTekst->setPlainText(QString(1200, u'x')); // too long for TEKST
    window.Panels[1]->btnSlet->click();
    window.btnOK->click();
    EXPECT_NE(window.result(), QDialog::Accepted);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().kind, shell::MessageKind::Error);
    EXPECT_FALSE(dialogs.shown().back().text.isEmpty());
    EXPECT_EQ(stored(60000).size(), 4) << "nothing of the save is kept";
    EXPECT_EQ(stored(60000).first(), "2|null|Noveller");
    // The edits must still be marked after the rollback. If the failed attempt had cleared them,
    // the next OK would skip "Lyrik" and the removal.
    EXPECT_TRUE(window.HasChanges());

    // Mended, the same window stores every change once.
    window.Panels.last()->meTekst->setPlainText("Essays");
    window.btnOK->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The new line without pages is stored as 0.00, not null, because its type is 8; the heading
    // keeps null.
    EXPECT_EQ(stored(60000), QStringList({"2|null|Lyrik", "8|12.50|Udvalgte noveller, 1870-1890",
                                          "8|30.00|En roman efter eget valg", "8|0.00|Essays"}));
}

TEST_F(TekstopgivelserWindowTest, PrintingAsksForRecipients)
{
    tests::RecordingEngines engines;
    TfrmTekstopgivelser window(nullptr, 60000, nullptr);
    // Unticking the school leaves no recipient at all, so the error is due and no print job may
    // start.
    modals.expect("frmVaelgLaerer", [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Tekstopgivelse");
        d.findChild<QCheckBox *>("cbSkole")->setChecked(false);
        tests::clickButton(d, "btnOK");
    });
    dialogs.expectError("Vælg mindst en modtager til udskriften");
    window.btnUdskriv->click();
    EXPECT_TRUE(engines.recordings().isEmpty());

    // Unsaved changes: "Nej" prints what is stored.
    window.Panels[0]->meTekst->setPlainText("Digte");
    // "Nej" does not cancel the printout. It goes on from the database, so the first row carries
    // "Noveller" although the field shows "Digte".
    dialogs.expectQuestion(changedQuestion, shell::Answer::No);
    modals.expect("frmVaelgLaerer", [](QDialog &d) { tests::clickButton(d, "btnOK"); });
    printDialogs.answerOptions(2);
    window.btnUdskriv->click();
    ASSERT_EQ(engines.recordings().size(), 1);
    EXPECT_EQ(engines.last().rows().first().value("Opgivelsestekst"), "Noveller");
    // One recipient gives one sheet with the exam's four lines.
    EXPECT_EQ(engines.last().rows().size(), 4);
}

} // namespace
