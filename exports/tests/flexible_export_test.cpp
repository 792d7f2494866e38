/*
 * Drives the CSV export windows through their own widgets against a school test database and
 * checks the files written, the dialogs shown, the saved extracts and the log records. The
 * flexible window takes its columns from the stored procedure EKSTRAKT_GENERIC, so a test that
 * replaces the procedure does so before it builds the window. Expected dialogs are queued before
 * the click that raises them, and verifyAndClear settles them before the next step. The windows
 * work for the school and work date held by the shared Bruger(), which the fixture sets before
 * each test.
 */
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exports/codepage.h"
#include "exports/export_selection.h"
#include "exports/export_window.h"
#include "exports/flexible_export.h"
#include "exports/tests/export_files.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// A procedure of the extract's shape delivering the columns A;B;C, so that the tests see the
// window's choice and not the real columns.
const char *const abcProcedure =
    "CREATE OR ALTER PROCEDURE EKSTRAKT_GENERIC (KOMMUNEID INTEGER, ALDER_FRA INTEGER, ALDER_TIL "
    "INTEGER, WORKDATE DATE, KUN_FELT_NAVNE SMALLINT = 0, USE_ELEV_IDS SMALLINT = 0, "
    "AELEV_ID_LISTE VARCHAR(32765) = NULL) RETURNS (OUTLINE VARCHAR(16000), "
    "CPRNUMRE_TIL_LOGNING VARCHAR(11)) AS BEGIN OUTLINE = 'A;B;C'; SUSPEND; IF (KUN_FELT_NAVNE = "
    "1) THEN EXIT; OUTLINE = 'a1;b1;c1'; CPRNUMRE_TIL_LOGNING = '0206174021'; SUSPEND; OUTLINE = "
    "'a2;\"b;2\";\"c;2\"'; CPRNUMRE_TIL_LOGNING = '0106174148'; SUSPEND; END";

// The same shape delivering only A and C: column B was dropped.
const char *const acProcedure =
    "CREATE OR ALTER PROCEDURE EKSTRAKT_GENERIC (KOMMUNEID INTEGER, ALDER_FRA INTEGER, ALDER_TIL "
    "INTEGER, WORKDATE DATE, KUN_FELT_NAVNE SMALLINT = 0, USE_ELEV_IDS SMALLINT = 0, "
    "AELEV_ID_LISTE VARCHAR(32765) = NULL) RETURNS (OUTLINE VARCHAR(16000), "
    "CPRNUMRE_TIL_LOGNING VARCHAR(11)) AS BEGIN OUTLINE = 'A;C'; SUSPEND; END";

// GoogleTest builds a new fixture object for each test, so the dialog script and the data module
// start afresh, while Bruger() is shared between tests and has to be set and reset by hand.
class FlexibleExportTest : public tests::LogServiceTest
{
protected:
    // KommuneId is read from the row of school 1 instead of being written as a number, so it
    // follows whatever the test data holds. The work date is fixed because the extract is made for
    // a given day; the generic window's test repeats it as '2026-12-01' in its own query, and the
    // two must be changed together.
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.Skole->KommuneId =
            school.scalar("SELECT KOMMUNEID FROM TSKOLE WHERE ID = 1").toInt();
        bruger.Arbejdsdato = QDate(2026, 12, 1);
        folder = dir.file("ud");
        QDir().mkpath(folder);
    }
    // The work date and school id would otherwise still be in force for the next test in the same
    // process.
    void TearDown() override
    {
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        tests::LogServiceTest::TearDown();
    }

    static QByteArray read(const QString &file) { return exporttests::readFile(file); }
    static QStringList lines(const QString &file) { return exporttests::fileLines(file); }
    // The grid's rows as the user sees them: "name" ticked, "(name)" not.
    static QStringList gridRows(const TfrmFleksibelExport &w)
    {
        QStringList rows;
        // GridFelter gives the rows in grid order and ValgteFelter the ticked ones, so one list
        // shows both order and choice: rows C, A, B with C and A ticked become "C", "A", "(B)".
        const QStringList valgte = w.ValgteFelter();
        for (const QString &f : w.GridFelter())
            rows << (valgte.contains(f) ? f : "(" + f + ")");
        return rows;
    }
    // Ticks or unticks a row as a click on its check box does.
    static void tick(TfrmFleksibelExport &w, const QString &name, bool on = true)
    {
        grid::GridModel *m = w.cxgFelter->gridModel();
        // The row is looked up on each call because FlytFelt moves rows. An unknown name gives -1
        // and stops the helper before an index is made from it; the assertion leaves just this
        // helper, so the calling test goes on with a recorded failure.
        const int row = int(w.GridFelter().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        ASSERT_TRUE(m->setData(m->index(row, w.cxgFelter->columnOfField("Valgt")),
                               on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
    // Returns true when the dialog's finished signal arrives during the click, which is how a test
    // tells a window that closes itself from one that stays open. *result is written only in the
    // first case, so callers start it at -1, which is neither Accepted nor Rejected.
    static bool clickExport(TfrmEksportCSVGeneric &w, int *result = nullptr)
    {
        bool finished = false;
        QObject::connect(&w, &QDialog::finished, &w, [&](int r) {
            finished = true;
            if (result)
                *result = r;
        });
        w.btnEksporter->click();
        return finished;
    }
    // Selected by the message text, so a record from the generic window, which logs as "Eksport
    // CSV Generic", is not counted here.
    QList<QJsonObject> flexRecords() const
    {
        return p19Records([](const QJsonObject &o) {
            return o["short_message"].toString() == "Fleksibeleksport";
        });
    }
    // Counts the rows of all schools, not just those the window offers.
    int extractRows()
    {
        return school.scalar("SELECT COUNT(*) FROM FLEKS_EKSPORT_UDTRAEK").toInt();
    }

    // Declared before dm and therefore destroyed after it, since SetUp attaches dm's database to
    // this one.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    // A dialog that no test step has queued can be read from shown() afterwards. verifyAndClear
    // empties that list, so a later size check covers just the dialogs raised since.
    tests::ScriptedDialogs dialogs;
    QString folder;
};

} // namespace

TEST_F(FlexibleExportTest, TheChosenColumnsInTheirOrderMakeEveryLineAndTheRecord)
{
    // Has to come before the window is built: the grid is already filled with the procedure's
    // columns when the constructor returns.
    school.exec(abcProcedure);
    const QString file = QDir(folder).filePath("fleks.csv");
    TfrmFleksibelExport w;
    EXPECT_EQ(w.windowTitle(), "Fleksibel eksport");
    EXPECT_EQ(gridRows(w), (QStringList{"(A)", "(B)", "(C)"}));
    EXPECT_EQ(w.edtSeparator->text(), ";");
    EXPECT_EQ(w.edtSeparator->maxLength(), 1);
    EXPECT_EQ(w.sedtAlderFra->value(), 0);
    EXPECT_EQ(w.sedtAlderTil->value(), 18);
    tick(w, "A");
    tick(w, "C");
    w.FlytFelt(2, 0); // C dragged onto A
    EXPECT_EQ(gridRows(w), (QStringList{"C", "A", "(B)"}));
    EXPECT_EQ(w.cxgFelter->currentSourceRow(), 0);

    w.edtFilPlacering->setText(file);
    dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
    EXPECT_FALSE(clickExport(w)); // the window stays open
    // The procedure's last line is a2;"b;2";"c;2". Its quotes are respected when it is split,
    // giving a2, b;2 and c;2, and c;2 is quoted again on the way out because it contains the
    // separator. A plain split at each semicolon would shift the columns.
    EXPECT_EQ(lines(file), (QStringList{"C;A", "c1;a1", "\"c;2\";a2"}));

    // Another separator leaves the values that held ";" bare.
    w.edtSeparator->setText("|");
    // The first export left a file at this path, so the question comes before the message of
    // success, and the Yes is what lets the second export run.
    dialogs.expectQuestion("Filen eksisterer allerede. Ønsker du at overskrive den eksisterende "
                           "fil?",
                           shell::Answer::Yes);
    dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
    clickExport(w);
    EXPECT_EQ(lines(file), (QStringList{"C|A", "c1|a1", "c;2|a2"}));
    dialogs.verifyAndClear();

    const QList<QJsonObject> records = flexRecords();
    ASSERT_EQ(records.size(), 2);
    QStringList chosen;
    for (const QJsonObject &r : records) {
        chosen << r["_zop_choosen_fields"].toString();
        // The record holds the full set of columns the procedure delivered, B included, beside the
        // ones the user chose.
        EXPECT_EQ(r["_zop_values_sent_to_client"].toString(), "A;B;C");
        EXPECT_EQ(r["_zop_type"].toString(), "Eksport");
        EXPECT_EQ(persons(r), (QStringList{"0106174148", "0206174021"}));
    }
    // Sorted so that the check does not depend on the order in which the records are read back;
    // ";" sorts before "|".
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{"C;A", "C|A"}));
}

TEST_F(FlexibleExportTest, RefusedInputWritesNothingAndKeepsAnExistingFile)
{
    school.exec(abcProcedure);
    const QString file = QDir(folder).filePath("last.csv");
    // Compared as raw bytes, so a file that was truncated or written again in another encoding
    // would show as changed.
    const QByteArray lastYear = "sidste år\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lastYear);
    }
    TfrmFleksibelExport w;
    tick(w, "B");
    const QString badAge = "Ugyldigt aldersinterval. Alder fra skal være mindre end alder til.";
    // Each case has one thing wrong. A path or separator of blanks counts as missing, just like an
    // empty one. Ages 19 to 18 are refused, while 12 to 12 passes at the end of the test, so the
    // lower age may equal the upper.
    const struct
    {
        QString path;
        QString separator;
        int fra, til;
        QString message;
    } cases[] = {
        {file, ";", 19, 18, badAge},
        {"   ", ";", 0, 18, "Fil placering skal vælges!"},
        {file, " ", 0, 18, "Der skal vælges en felt separator"},
        {file, "", 0, 18, "Der skal vælges en felt separator"},
    };
    for (const auto &c : cases) {
        // The same window serves all cases, so every input is set each time; otherwise the bad
        // value of one case would still be there in the next and could raise the wrong message.
        w.edtFilPlacering->setText(c.path);
        w.edtSeparator->setText(c.separator);
        w.sedtAlderFra->setValue(c.fra);
        w.sedtAlderTil->setValue(c.til);
        dialogs.expectMessage(c.message, shell::MessageKind::Warning);
        clickExport(w);
        dialogs.verifyAndClear();
        EXPECT_EQ(read(file), lastYear) << c.message.toStdString();
    }
    // No column, and a No to overwriting.
    w.edtSeparator->setText(";");
    // The last case left a usable path and the ages 0 to 18. With the separator put back, the
    // missing column is the only thing left to refuse.
    w.btnVaelgIngen->click();
    dialogs.expectMessage("Mindst et felt skal vælges!", shell::MessageKind::Warning);
    clickExport(w);
    w.btnVaelgAlle->click();
    EXPECT_EQ(w.ValgteFelter(), (QStringList{"A", "B", "C"}));
    dialogs.expectQuestion({}, shell::Answer::No);
    clickExport(w);
    dialogs.verifyAndClear();
    EXPECT_EQ(read(file), lastYear);
    // A folder that cannot be written (a file stands where it should be): the Danish error.
    const QString notAFolder = QDir(folder).filePath("ikke-en-mappe");
    {
        // The file is created empty and closed at the end of the block. A path below a plain file
        // cannot be opened whatever rights the user has, so the failure does not depend on the
        // account running the test.
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    w.edtFilPlacering->setText(QDir(notAFolder).filePath("ud.csv"));
    // Nothing is queued for this click; the error is read from shown(), which the verifyAndClear
    // above left empty.
    clickExport(w);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith("Filen "))
        << dialogs.shown()[0].text.toStdString();
    // Hidden files are listed too, so a temporary file left behind by a failed export would also
    // be found. entryList sorts by name, which gives the order expected here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"ikke-en-mappe", "last.csv"}));
    dialogs.verifyAndClear();
    // A refused or failed export must leave no record. This has to be checked before the export
    // below, which succeeds and is logged.
    EXPECT_TRUE(flexRecords().isEmpty());

    // Equal ages export.
    w.edtFilPlacering->setText(file);
    w.sedtAlderFra->setValue(12);
    w.sedtAlderTil->setValue(12);
    dialogs.expectQuestion({}, shell::Answer::Yes);
    dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
    clickExport(w);
    // All three columns are still ticked from btnVaelgAlle above.
    EXPECT_EQ(lines(file).value(0), "A;B;C");
}

// Follows one extract from saving to deletion in a single window, so each step builds on the combo
// box, ticks and row order left by the step before it.
TEST_F(FlexibleExportTest, SavedExtractsAreStoredChosenChangedAndDeleted)
{
    school.exec(abcProcedure);
    TfrmFleksibelExport w;
    // "INGEN VALGT" is an entry of its own at index 0, so saved extracts start at index 1.
    // Deleting and saving changes need a saved extract and are therefore disabled here.
    ASSERT_EQ(w.cbUdtraek->count(), 1);
    EXPECT_EQ(w.cbUdtraek->currentText(), "INGEN VALGT");
    EXPECT_FALSE(w.btnSletUdtraek->isEnabled());
    EXPECT_FALSE(w.btnGemAendringer->isEnabled());
    EXPECT_EQ(w.edtNavn->maxLength(), 50);
    EXPECT_EQ(w.btnGem->toolTip(), "Der gemmes hvilke felter er valgt og deres rækkefølge.");

    // No name, then no column: nothing is stored.
    w.edtNavn->setText("   ");
    tick(w, "C");
    dialogs.expectMessage("Der er ikke angivet et navn for udtrækket!",
                          shell::MessageKind::Warning);
    w.btnGem->click();
    tick(w, "C", false);
    w.edtNavn->setText("Til lægen");
    dialogs.expectMessage("Mindst et felt skal vælges!", shell::MessageKind::Warning);
    w.btnGem->click();
    dialogs.verifyAndClear();
    EXPECT_EQ(extractRows(), 0);

    tick(w, "A");
    tick(w, "C");
    // Moves C from row 2 to row 0. The stored list follows the grid from top to bottom and leaves
    // out unticked rows, which gives C,A.
    w.FlytFelt(2, 0);
    w.btnGem->click();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(school
                  .scalar("SELECT VALGT_FELTER_LISTE FROM FLEKS_EKSPORT_UDTRAEK WHERE "
                          "UDTRAEK_NAVN = 'Til lægen' AND SKOLE_ID = 1")
                  .toString(),
              "C,A");
    EXPECT_EQ(w.cbUdtraek->currentText(), "Til lægen");
    EXPECT_TRUE(w.edtNavn->text().isEmpty());
    EXPECT_TRUE(w.btnSletUdtraek->isEnabled());
    EXPECT_TRUE(w.btnGemAendringer->isEnabled());

    // Back to no extract and to the saved one: its order and ticks come back.
    w.cbUdtraek->setCurrentIndex(0);
    // Index 0 brings back the procedure's own column order with nothing ticked, so the move of C
    // does not linger.
    EXPECT_EQ(gridRows(w), (QStringList{"(A)", "(B)", "(C)"}));
    EXPECT_FALSE(w.btnSletUdtraek->isEnabled());
    w.cbUdtraek->setCurrentIndex(1);
    // The stored columns come first, ticked and in stored order; a column the list does not name
    // follows unticked.
    EXPECT_EQ(gridRows(w), (QStringList{"C", "A", "(B)"}));

    // Changes without a column are refused; with one they are stored.
    w.btnVaelgIngen->click();
    dialogs.expectMessage("Udtrækket kan ikke gemmes uden at der er mindst et felt valgt.",
                          shell::MessageKind::Warning);
    w.btnGemAendringer->click();
    dialogs.verifyAndClear();
    // There is no WHERE here, so this works only while the table has a single row, that is, before
    // the extract of school 2 is inserted below.
    EXPECT_EQ(school.scalar("SELECT VALGT_FELTER_LISTE FROM FLEKS_EKSPORT_UDTRAEK").toString(),
              "C,A");
    // The refusal also puts the stored choice back in the grid, undoing btnVaelgIngen. That is why
    // ticking B alone is enough to store C,A,B next.
    EXPECT_EQ(gridRows(w), (QStringList{"C", "A", "(B)"}));
    tick(w, "B");
    w.btnGemAendringer->click();
    EXPECT_EQ(school.scalar("SELECT VALGT_FELTER_LISTE FROM FLEKS_EKSPORT_UDTRAEK").toString(),
              "C,A,B");
    EXPECT_EQ(w.cbUdtraek->currentText(), "Til lægen");

    // An extract of another school is not offered.
    school.exec("INSERT INTO FLEKS_EKSPORT_UDTRAEK (SKOLE_ID, UDTRAEK_NAVN, VALGT_FELTER_LISTE) "
                "VALUES (2, 'Fremmed', 'A')");
    // Deleting asks nothing and leaves "INGEN VALGT".
    w.btnSletUdtraek->click();
    EXPECT_TRUE(dialogs.shown().empty());
    // The remaining row belongs to school 2. The combo box still has just its one fixed entry, so
    // the list read again after the deletion is limited to the user's school.
    EXPECT_EQ(extractRows(), 1);
    ASSERT_EQ(w.cbUdtraek->count(), 1);
    EXPECT_EQ(w.cbUdtraek->currentText(), "INGEN VALGT");
    EXPECT_FALSE(w.btnSletUdtraek->isEnabled());
    EXPECT_FALSE(w.btnGemAendringer->isEnabled());
}

// A saved list can name columns the procedure no longer delivers. The window then shows the ones
// that are left in their saved order and reports the gap through ManglerFelt, but must not write
// the shortened list back by itself.
TEST_F(FlexibleExportTest, AnExtractWithADroppedColumnOpensWithTheOthersAndIsLeftAlone)
{
    school.exec("INSERT INTO FLEKS_EKSPORT_UDTRAEK (SKOLE_ID, UDTRAEK_NAVN, VALGT_FELTER_LISTE) "
                "VALUES (1, 'Gammel', 'C,B,A')");
    // The quote is never closed, so the comma after it does not separate and C is not found as a
    // name of its own.
    school.exec("INSERT INTO FLEKS_EKSPORT_UDTRAEK (SKOLE_ID, UDTRAEK_NAVN, VALGT_FELTER_LISTE) "
                "VALUES (1, 'Rod', '\"uafsluttet,C')");
    school.exec(acProcedure);
    {
        TfrmFleksibelExport w;
        ASSERT_EQ(w.cbUdtraek->count(), 3);
        w.cbUdtraek->setCurrentIndex(1);
        EXPECT_EQ(w.cbUdtraek->currentText(), "Gammel");
        EXPECT_EQ(gridRows(w), (QStringList{"C", "A"}));
        EXPECT_TRUE(w.ManglerFelt());
        w.cbUdtraek->setCurrentIndex(2); // junk quoting names no column
        EXPECT_EQ(gridRows(w), (QStringList{"(A)", "(C)"}));
        // The window is closed with the shortened extract selected and a name typed but not saved,
        // the state in which an unwanted write would show.
        w.cbUdtraek->setCurrentIndex(1);
        w.edtNavn->setText("Ny");
        w.close();
    }
    // Closing stored nothing.
    EXPECT_EQ(extractRows(), 2);
    // B must still be in the list: the column may come back, and the extract would then be whole
    // again.
    EXPECT_EQ(school
                  .scalar("SELECT VALGT_FELTER_LISTE FROM FLEKS_EKSPORT_UDTRAEK WHERE "
                          "UDTRAEK_NAVN = 'Gammel'")
                  .toString(),
              "C,B,A");
}

// Keeps the database's own procedure and reads the expected lines from it directly, so the test
// does not depend on which columns the extract has.
TEST_F(FlexibleExportTest, TheGenericWindowWritesTheProceduresLinesAndClosesWithTheRecord)
{
    const QString file = QDir(folder).filePath("generic.csv");
    TfrmEksportCSVGeneric w;
    EXPECT_EQ(w.windowTitle(), "Eksport CSV Generic");
    // isHidden tells whether the panel was hidden explicitly. isVisible would be false for any
    // widget here, because the window itself has not been shown.
    EXPECT_TRUE(w.pnlMidt->isHidden());
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    w.sedtAlderFra->setValue(9);
    w.sedtAlderTil->setValue(9);
    w.edtFilPlacering->setText(file);
    dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
    int result = -1;
    ASSERT_TRUE(clickExport(w, &result));
    EXPECT_EQ(result, QDialog::Accepted);

    // The procedure's own lines, trimmed, in its order.
    db::Transaction read(school.database(), db::Transaction::readParams);
    // The arguments must match the window's input: the two nines are the ages set above and the
    // date is the work date from SetUp.
    db::Query q(school.database(), read,
                "SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM EKSTRAKT_GENERIC(:K, 9, 9, "
                "'2026-12-01')");
    q.setParam("K", Bruger().Skole->KommuneId);
    q.execQuery();
    QStringList expected, cprs;
    for (; !q.eof(); q.next()) {
        expected << q.fieldByName("OUTLINE").asString().trimmed();
        // A line without a CPR number concerns no person and adds nothing to the log record, so it
        // is skipped here too.
        if (!q.fieldByName("CPRNUMRE_TIL_LOGNING").asString().isEmpty())
            cprs << q.fieldByName("CPRNUMRE_TIL_LOGNING").asString();
    }
    q.close();
    read.commit();
    // Keeps the comparison below from passing on two empty or nearly empty lists.
    ASSERT_GE(expected.size(), 4);
    EXPECT_EQ(lines(file), expected);
    EXPECT_TRUE(cprs.contains("0206174021"));

    const QList<QJsonObject> records =
        p19Records([](const QJsonObject &o) { return o["_zop_type"].toString() == "Eksport"; });
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["short_message"].toString(), "Eksport CSV Generic");
    // persons() gives the numbers in ascending order, while the procedure has an order of its own.
    cprs.sort();
    EXPECT_EQ(persons(records[0]), cprs);
}

// The procedure delivers one good line and then divides by ALDER_FRA - ALDER_FRA, which is zero
// for any age. The error thus comes after rows have begun to arrive, and still no file may be left
// behind.
TEST_F(FlexibleExportTest, TheGenericWindowClosesAfterADatabaseError)
{
    school.exec("CREATE OR ALTER PROCEDURE EKSTRAKT_GENERIC (KOMMUNEID INTEGER, ALDER_FRA "
                "INTEGER, ALDER_TIL INTEGER, WORKDATE DATE, KUN_FELT_NAVNE SMALLINT = 0, "
                "USE_ELEV_IDS SMALLINT = 0, AELEV_ID_LISTE VARCHAR(32765) = NULL) RETURNS "
                "(OUTLINE VARCHAR(16000), CPRNUMRE_TIL_LOGNING VARCHAR(11)) AS BEGIN OUTLINE = "
                "'x'; SUSPEND; OUTLINE = 1 / (ALDER_FRA - ALDER_FRA); SUSPEND; END");
    const QString file = QDir(folder).filePath("generic.csv");
    TfrmEksportCSVGeneric w;
    w.edtFilPlacering->setText(file);
    int result = -1;
    ASSERT_TRUE(clickExport(w, &result));
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FlexibleExportTest, PupilIdsGoThroughTheTemporaryTableInTheirOrder)
{
    // The demo pupils through the real procedures, in the order given.
    const QString file = QDir(folder).filePath("elever.csv");
    {
        TfrmFleksibelExportPupils w;
        EXPECT_FALSE(w.sedtAlderFra->isVisibleTo(&w));
        EXPECT_FALSE(w.lblAlder->isVisibleTo(&w));
        w.SetPupilIds({"2009", "2002"});
        // The ticks are set in the opposite order of the columns in the file: the grid's order
        // decides, not the order of clicking.
        tick(w, "fornavn");
        tick(w, "cprnr");
        w.edtFilPlacering->setText(file);
        w.sedtAlderFra->setValue(19); // hidden: no age check
        dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
        clickExport(w);
        dialogs.verifyAndClear();
        // The pupils come out as 2009 and then 2002, as given to SetPupilIds; sorting by id would
        // turn them round.
        EXPECT_EQ(lines(file),
                  (QStringList{"cprnr;fornavn", "0106174148;William", "0206174021;Oliver"}));
        // The temporary rows went with the commit.
        EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM EKSTRAKT_GENERIC_ELEVIDS").toInt(), 0);
    }
}

TEST_F(FlexibleExportTest, TheTemporaryTableIsFilledInCallsOfAtMostThreeThousandIds)
{
    // The calls counted by a stand-in that records each list's size.
    school.exec("CREATE TABLE FLEKS_KALD (NR INTEGER, ANTAL INTEGER)");
    // ANTAL is the number of commas plus one: "1,2,3" has 5 characters, 3 without commas, and 5 -
    // 3 + 1 = 3. NR numbers the calls from 1. An empty list would also count as 1, so a needless
    // extra call after exactly 3000 ids would show.
    school.exec("CREATE OR ALTER PROCEDURE EKSTRAKT_GENERIC_ELEVIDS_I_GTT (AELEV_ID_LISTE "
                "VARCHAR(32765)) AS BEGIN INSERT INTO FLEKS_KALD (NR, ANTAL) SELECT COUNT(*) + "
                "1, CHAR_LENGTH(:AELEV_ID_LISTE) - CHAR_LENGTH(REPLACE(:AELEV_ID_LISTE, ',', "
                "'')) + 1 FROM FLEKS_KALD; END");
    const struct
    {
        int ids;
        QStringList calls;
    } cases[] = {{2999, {"2999"}}, {3000, {"3000"}}, {3001, {"3000", "1"}}};
    for (const auto &c : cases) {
        school.exec("DELETE FROM FLEKS_KALD");
        QStringList ids;
        // With six digits each, 3000 ids and their commas take 3000 * 6 + 2999 = 20999 characters,
        // which fits the VARCHAR(32765) parameter. The ids need not belong to pupils, as the
        // replaced procedure only counts them.
        for (int i = 0; i < c.ids; ++i)
            ids << QString::number(100000 + i);
        TfrmFleksibelExportPupils w;
        w.SetPupilIds(ids);
        tick(w, "cprnr");
        // A file name for each case keeps the overwrite question from appearing.
        w.edtFilPlacering->setText(QDir(folder).filePath(QString::number(c.ids) + ".csv"));
        dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
        clickExport(w);
        dialogs.verifyAndClear();
        QStringList calls;
        db::Transaction read(school.database(), db::Transaction::readParams);
        db::Query q(school.database(), read, "SELECT ANTAL FROM FLEKS_KALD ORDER BY NR");
        for (q.execQuery(); !q.eof(); q.next())
            calls << q.field(0).asString();
        q.close();
        read.commit();
        EXPECT_EQ(calls, c.calls) << c.ids;
    }

    // An id that is no number is refused before any statement.
    school.exec("DELETE FROM FLEKS_KALD");
    TfrmFleksibelExportPupils w;
    // One bad id refuses the whole list, the valid 2002 included, so not even a first call is
    // made.
    w.SetPupilIds({"2002", "2009) OR (1=1"});
    tick(w, "cprnr");
    const QString refused = QDir(folder).filePath("afvist.csv");
    w.edtFilPlacering->setText(refused);
    clickExport(w);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM FLEKS_KALD").toInt(), 0);
    EXPECT_FALSE(QFile::exists(refused));
}

TEST_F(FlexibleExportTest, TheCatalogueHandsItsPupilsAndFolderAndCloses)
{
    tests::ScriptedModals modals;
    QString proposed;
    QStringList written;
    // Runs inside the click on btnOK below, while the catalogue waits for the window to close.
    // What the test needs later is copied to locals because the window does not outlive that
    // click.
    modals.expect("frmFleksibelExportPupils", [&](QDialog &d) {
        // static_cast checks nothing at run time; the window name expected above is what makes it
        // the right type.
        auto &w = static_cast<TfrmFleksibelExportPupils &>(d);
        proposed = w.edtFilPlacering->text();
        tick(w, "efternavn");
        dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
        w.btnEksporter->click();
        written = lines(QDir(folder).filePath("Eksport.csv"));
        // An export leaves this window open, so it must be closed here for control to return to
        // the catalogue.
        w.reject();
    });
    ExportSelection selection;
    // The selection is empty; the pupils come from SetPersonIds alone, and the file keeps their
    // order, 2006 before 2002.
    TformEksport catalogue(nullptr, selection);
    catalogue.SetPersonIds("2006,2002");
    catalogue.SetFolder(folder);
    ASSERT_TRUE(catalogue.ChooseFormat("Fleksibel eksport"));
    bool closed = false;
    QObject::connect(&catalogue, &QDialog::finished, &catalogue, [&] { closed = true; });
    catalogue.btnOK->click();
    EXPECT_EQ(modals.windowsShown(), 1);
    EXPECT_EQ(proposed, QDir::toNativeSeparators(QDir(folder).filePath("Eksport.csv")));
    EXPECT_EQ(written, (QStringList{"efternavn", "Mortensen", "Hansen"}));
    EXPECT_TRUE(closed);
}
