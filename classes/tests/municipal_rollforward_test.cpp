/*
 * Tests the roll-forward that a municipal administration runs for schools and placements. Each
 * grid row stands for one of them and gets a type: 0 is not moved up, 1 is moved up and 2 is
 * ended. Running it ends the pupils' current stays on 31 July 2027 and, for those moved up, adds a
 * stay from 1 August in a class of the next school year. The tests go through the window's buttons
 * or call FyldGrid, SaetMarkerede and UdfoerForvaltningsFremskrivning directly in that order, then
 * check the tables and the audit log.
 */
#include "classes/municipal_rollforward.h"
#include "classes/tests/rollforward_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_save_dialogs.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MunicipalRollforwardTest : public tests::RollforwardSchoolTest
{
protected:
    // Turns the user into one of the administration, school 38900 with school year 38901. This has
    // to happen before a window is created, and after the base class has done its own setup.
    void SetUp() override
    {
        RollforwardSchoolTest::SetUp();
        TBruger &b = Bruger();
        b.AktuelSkoleId = 38900;
        b.Skole->Id = 38900;
        b.Skole->Forvaltning = true;
        b.SkoleaarId = 38901;
    }

    // Finds a row by its name, so the tests do not depend on the order of the grid; -1 means that
    // the name is not listed.
    int row(TFFremskrivningFV &w, const QString &name)
    {
        for (int r = 0; r < w.Raekker().size(); ++r)
            if (w.Raekker()[r].SkolePlacering == name)
                return r;
        return -1;
    }
    // Gives one row a type. SaetMarkerede works on every selected row, so the selection is cleared
    // first to leave the others as they are.
    void setType(TFFremskrivningFV &w, const QString &name, int type)
    {
        const int r = row(w, name);
        ASSERT_GE(r, 0) << name.toStdString();
        w.cxgFremskriv->clearSelectedRows();
        w.cxgFremskriv->selectRow(r);
        w.SaetMarkerede(type);
    }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    QStringList audits()
    {
        QStringList s;
        for (const QByteArray &line : received("/api/ZopLog/AuditLog"))
            s << QJsonDocument::fromJson(line).object()["short_message"].toString();
        return s;
    }
};

TEST_F(MunicipalRollforwardTest, MaxLevelEndsTheLastLevelAndPlacementsGetTheirNextYearClass)
{
    TFFremskrivningFV w(nullptr);
    w.findChild<QPushButton *>("btnNaeste1")->click();
    ASSERT_EQ(w.AktueltTrin(), 1);
    const int lystrup = row(w, "Lystrup Privatskole");
    ASSERT_GE(lystrup, 0);
    EXPECT_EQ(w.Raekker()[lystrup].FremskrivMaxKlassetrin, 8);
    QSpinBox *spin = w.MaxTrinEditor(lystrup);
    ASSERT_NE(spin, nullptr);
    // The highest level comes from the row and is also the editor's upper limit, so the user can
    // lower it from 8 but not raise it.
    EXPECT_EQ(spin->maximum(), 8);
    EXPECT_FALSE(spin->isReadOnly());
    const int placering = row(w, "Heldagstilbud Syd");
    ASSERT_GE(placering, 0);
    ASSERT_NE(w.MaxTrinEditor(placering), nullptr);
    // A placement has an editor as well, but its level cannot be changed; the export shows it as
    // -1.
    EXPECT_TRUE(w.MaxTrinEditor(placering)->isReadOnly());
    EXPECT_TRUE(w.lblHjaelp->text().startsWith("Du skal fremskrive skoler der ikke selv har Zop."));
    shoot(w, "municipal_rollforward_step2.png");

    // Sets all rows to 0 first, so that only the two rows chosen below take part in the run and in
    // the summary.
    w.cxgFremskriv->selectAllRows();
    w.SaetMarkerede(0);
    setType(w, "Lystrup Privatskole", 1);
    setType(w, "Heldagstilbud Syd", 1);
    w.findChild<QPushButton *>("btnNaeste2")->click();
    EXPECT_EQ(w.memOmsummering->toPlainText(),
              "Lystrup Privatskole (3 elever) Oprykkes\nHeldagstilbud Syd (2 elever) Oprykkes");
    w.findChild<QPushButton *>("btnUdfoer")->click();
    // The window itself is never shown, so isVisible would be false; isVisibleTo tells whether the
    // button would appear if it were.
    EXPECT_TRUE(w.btnLuk->isVisibleTo(&w));

    // Looks for the standard class in the school's year 2027, which is where a pupil moved up from
    // Lystrup Privatskole is placed.
    const int std = count("SELECT H.ID FROM THOLD H JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID WHERE "
                          "SA.SKOLEID = 38300 AND SA.SKOLEAR = 2027 AND H.STANDARDKLASSE = 1 AND "
                          "H.BETEGNELSE = 'STD'");
    ASSERT_GT(std, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = %1 AND "
                                   "FRA_DATO = '2027-08-01'")
                        .arg(std)),
              1);
    // Of the school's three pupils only 38111 gets a place in the new class, although the stays of
    // all three are ended below.
    EXPECT_EQ(count(QStringLiteral("SELECT ELEVID FROM TELEVTILHOLD WHERE HOLDID = %1").arg(std)),
              38111);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID IN (38031, 38032) AND "
                    "TIL_DATO = '2027-07-31'"),
              3);
    // Placements have no standard class here: the pupils go into a class with the placement's own
    // name in the administration's next year, and both of them get there.
    const int naeste = count("SELECT H.ID FROM THOLD H JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                             "WHERE SA.SKOLEID = 38900 AND SA.SKOLEAR = 2027 AND H.BETEGNELSE = "
                             "'Heldagstilbud Syd'");
    ASSERT_GT(naeste, 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = %1").arg(naeste)),
        2);
    EXPECT_TRUE(audits().contains("Forvaltnings fremskrivning"));
    EXPECT_TRUE(audits().contains("fremskrivning (ElevId: 38111)"));

    // A second run finds no pupil without a class next year and changes nothing.
    const int rows = count("SELECT COUNT(*) FROM TELEVTILHOLD");
    TFFremskrivningFV again(nullptr);
    again.FyldGrid();
    again.cxgFremskriv->selectAllRows();
    again.SaetMarkerede(1);
    // Every row is set to be moved up this time, so an unchanged number of stays shows that
    // running twice creates no duplicates.
    again.UdfoerForvaltningsFremskrivning();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD"), rows);
}

TEST_F(MunicipalRollforwardTest, ExportOfTheSelectedRowsWritesThemAsTheGridShowsThem)
{
    TFFremskrivningFV w(nullptr);
    w.FyldGrid();
    w.cxgFremskriv->selectAllRows();
    w.SaetMarkerede(0);
    setType(w, "Lystrup Privatskole", 1);
    // Adds the placement to the selection without clearing it, so Lystrup Privatskole counts as
    // selected first. The checks on the lines below rely on that order.
    w.cxgFremskriv->selectionModel()->select(
        w.cxgFremskriv->model()->index(row(w, "Heldagstilbud Syd"), 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTemporaryDir dir;
    const QString file = dir.filePath("fremskrivning.txt");
    tests::ScriptedSaveDialogs saveDialogs;
    saveDialogs.choose(file, 4);
    w.cxgFremskriv->findChild<QAction *>("actExporterMarkerede")->trigger();

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Skipping empty parts drops what follows the last line break, which leaves the heading and
    // two rows.
    const QStringList lines = QString::fromUtf8(in.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Skole / placering"));
    EXPECT_TRUE(lines[0].contains("Max. oprykning - klassetrin"));
    EXPECT_TRUE(lines[0].endsWith("Oprykningstype"));
    // The rows in the order selected, with the type and the level as set in the grid.
    EXPECT_TRUE(lines[1].startsWith("Lystrup Privatskole"));
    // The blanks around the number keep the check from matching an 8 inside another value.
    EXPECT_TRUE(lines[1].contains(" 8 "));
    EXPECT_TRUE(lines[1].endsWith("Oprykkes"));
    EXPECT_TRUE(lines[2].startsWith("Heldagstilbud Syd"));
    EXPECT_TRUE(lines[2].contains(" -1 "));
    EXPECT_TRUE(lines[2].endsWith("Oprykkes ikke"));
}

TEST_F(MunicipalRollforwardTest, AFailingPupilIsLoggedAndLeavesNothingWhileTheOthersGoOn)
{
    // The school's next year starts late: the 1 August line is refused for the pupil moved up.
    school.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, STARTDATO, SLUTDATO) "
                "VALUES (38319, 38300, 2027, '2027/28', '2027-08-15', '2028-07-31')");
    TFFremskrivningFV w(nullptr);
    w.FyldGrid();
    w.cxgFremskriv->selectAllRows();
    w.SaetMarkerede(0);
    setType(w, "Lystrup Privatskole", 1);
    w.UdfoerForvaltningsFremskrivning();

    EXPECT_TRUE(audits().contains("Fejl - fremskrivning (ElevId: 38111)"));
    // The old stay is still open, so ending it was undone together with the refused new one.
    // Otherwise the pupil would be left without a class.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 38111 AND TIL_DATO IS NULL"),
              1);
    // The other two pupils are ended as usual, which shows that each pupil succeeds or fails
    // alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID IN (38112, 38113) AND "
                    "TIL_DATO = '2027-07-31'"),
              2);
}

TEST_F(MunicipalRollforwardTest, AnEndedRowEndsEveryListedStay)
{
    TFFremskrivningFV w(nullptr);
    w.FyldGrid();
    w.cxgFremskriv->selectAllRows();
    w.SaetMarkerede(0);
    // Type 2 ends the stays of both pupils without placing them anywhere, so no stay may begin
    // after 31 July.
    setType(w, "Heldagstilbud Syd", 2);
    w.UdfoerForvaltningsFremskrivning();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE HOLDID = 38041 AND TIL_DATO = "
                    "'2027-07-31'"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID IN (38121, 38122) AND "
                    "FRA_DATO > '2027-07-31'"),
              0);
}

} // namespace
