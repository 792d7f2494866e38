/*
 * Tests the economy helpers that need an open set of books: switches, generators, stored folders,
 * save dialogs, grid export, OCR lines, and product and partner lookups. A test first changes rows
 * through school or settings through OkonomiSystem()->Config(), then calls the helper, which works
 * on that changed state. Dialog answers are queued before the call that will ask for them, so
 * their order has to follow the calls. The rule for export file names stands apart and is tested
 * without a database.
 */
#include "economy/core/uvo_functions.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_config.h"
#include "economy/customers/partner_modul.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>
#include <string>

namespace {

// The rows of the first sheet as "a|b|..." read by openpyxl (Debian's python3-openpyxl, which the
// system's own python3 has).
QStringList spreadsheetRows(const QString &file)
{
    // A separate Python process reads the file, so it is judged by other code than wrote it. An
    // empty cell prints as empty text, so ID 1 with no second value gives "1|". ADD_FAILURE does
    // not stop the test, but the empty list returned then fails the caller's comparison too.
    QProcess python;
    const QString program = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    python.start(program, {"-c",
                           "import sys, openpyxl\n"
                           "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                           "for row in ws.iter_rows(values_only=True):\n"
                           "    print('|'.join('' if v is None else str(v) for v in row))\n",
                           file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << file.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class UvoDatabaseHelpersTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }
};

TEST_F(UvoDatabaseHelpersTest, SwitchesAndSchoolCode)
{
    const struct
    {
        QString name;
        bool on;
    } cases[] = {{"send til eboks", true},
                 {"SEND TIL EBOKS", true},
                 {"ny rykkerkoersel", false},
                 {"findes ikke", false}};
    // The first two names differ only in case and both read as on, so the match ignores case. The
    // others must read as off without an exception.
    for (const auto &c : cases)
        EXPECT_EQ(UvoIsSwitchOn(c.name), c.on) << c.name.toStdString();

    OkonomiSystem()->Config().SkoleId = 1;
    EXPECT_EQ(UvoGetSkolekode(),
              school.scalar("SELECT SKOLEKODE FROM TSKOLE WHERE ID = 1").toInt());
    // Guards the comparison above: toInt() turns a null SKOLEKODE into 0, and two zeros would
    // agree without proving a lookup. Zero is the answer for school 999 below.
    EXPECT_NE(UvoGetSkolekode(), 0);
    OkonomiSystem()->Config().SkoleId = 999;
    EXPECT_EQ(UvoGetSkolekode(), 0);
}

TEST_F(UvoDatabaseHelpersTest, GeneratorValuesAndNamesThatAreRefused)
{
    db::Transaction tr(&OkonomiSystem()->Database());
    // Firebird generators lie outside transaction control, so the rollback below does not hand
    // numbers back. The test therefore counts from the first value drawn, not from a fixed one.
    const qint64 first = UvoNextGeneratorValue(tr, "GEN_TUVOFI_KONTO_ID");
    EXPECT_EQ(UvoNextGeneratorValue(tr, "GEN_TUVOFI_KONTO_ID"), first + 1);
    // A generator name is part of the SQL text and cannot be a bound parameter, so its form has to
    // be checked. These names fail by punctuation, emptiness, a leading digit and a blank.
    for (const QString &bad : {QString("GEN_X , 1) FROM RDB$DATABASE; --"), QString(""),
                               QString("1GEN"), QString("GEN X")})
        EXPECT_THROW(UvoNextGeneratorValue(tr, bad), std::invalid_argument) << bad.toStdString();
    tr.rollback();
}

TEST_F(UvoDatabaseHelpersTest, ResolveFilePath)
{
    tests::TempDir dir;
    tests::ScriptedSaveDialogs files;
    EXPECT_EQ(economytest::messageOf([] { UvoResolveFilePath("UKENDT", "a.txt"); }),
              "Der gik noget galt ved hent af stinavn.\r\n'UKENDT' findes ikke.");

    // No folder stored yet: the dialog asks, and its folder is remembered.
    files.choose(dir.path() + "/ud/kontoplan.txt", 1);
    EXPECT_EQ(UvoResolveFilePath("KONTOPLAN_EKSPORT", "kontoplan.txt"),
              dir.path() + "/ud/kontoplan.txt");
    EXPECT_EQ(files.requests().back().title, "Gem kontoplan");
    EXPECT_EQ(school.scalar("SELECT PATH FROM TUVOSYS_PATH WHERE ID = 91500").toString(),
              dir.path() + "/ud/");

    // A stored folder that exists is used without asking; one that is gone asks again.
    school.exec(QString("UPDATE TUVOSYS_PATH SET PATH = '%1' WHERE ID = 91500").arg(dir.path()));
    // The folder is stored here without a closing slash, and the helper adds it. The request count
    // staying at 1 shows that no dialog came up.
    EXPECT_EQ(UvoResolveFilePath("KONTOPLAN_EKSPORT", "k.txt"), dir.path() + "/k.txt");
    EXPECT_EQ(files.requests().size(), 1u);

    // A setting that always asks asks also with a folder; cancelling gives nothing.
    school.exec(QString("UPDATE TUVOSYS_PATH SET PATH = '%1' WHERE ID = 91501").arg(dir.path()));
    files.cancelNext();
    // The folder exists, yet the count rises to 2. Cancelling is reported as an empty string,
    // which a caller must test for before using the path.
    EXPECT_EQ(UvoResolveFilePath("INDBETALING_IMPORT", "ind.txt"), "");
    EXPECT_EQ(files.requests().size(), 2u);
}

TEST_F(UvoDatabaseHelpersTest, AskSaveFileNameAsksBeforeOverwriting)
{
    tests::TempDir dir;
    tests::ScriptedSaveDialogs files;
    tests::ScriptedDialogs dialogs;
    const QString existing = dir.path() + "/findes.txt";
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString question = "Der findes allerede en fil med filnavnet: \r\n\"" + existing +
                             "\"\r\nSkal filen overskrives?";

    files.choose(dir.path() + "/ny.txt", 1);
    EXPECT_EQ(UvoAskSaveFileName("ny.txt", dir.path()), dir.path() + "/ny.txt");
    EXPECT_EQ(files.requests().back().fileName, dir.path() + "/ny.txt");
    files.choose(existing, 1);
    dialogs.expectQuestion(question, shell::Answer::No);
    // Answering No gives the same empty string as cancelling, so a caller has one case to handle
    // for both.
    EXPECT_EQ(UvoAskSaveFileName("findes.txt", dir.path()), "");
    files.choose(existing, 1);
    dialogs.expectQuestion(question, shell::Answer::Yes);
    EXPECT_EQ(UvoAskSaveFileName("findes.txt", dir.path()), existing);
    files.cancelNext();
    EXPECT_EQ(UvoAskSaveFileName("findes.txt", dir.path()), "");
}

TEST_F(UvoDatabaseHelpersTest, ColumnValuesOfTheGridAndItsExport)
{
    db::DataSet ds;
    ds.setDatabase(&OkonomiSystem()->Database());
    ds.setTransaction(&OkonomiSystem()->ReadTransaction());
    // The added row with ID 1 and a null BILAGSNR supplies the empty value that the helpers must
    // skip. ORDER BY 1 sorts by the first column, which puts that row first.
    ds.setSelectSQL("SELECT ID, BILAGSNR FROM TUVOFI_POSTERING WHERE ID IN (91200, 91202, 91210) "
                    "UNION ALL SELECT 1, NULL FROM RDB$DATABASE ORDER BY 1");
    ds.open();
    db::DataSetModel model(&ds);
    grid::GridView grid;
    grid.setSourceModel(&model);
    grid.setKeyField("ID");
    grid.setMultiSelect(true);
    grid.setColumns({{"ID", "Id"}, {"BILAGSNR", "Bilagsnr"}});
    // Four rows give three values: the null is skipped, but the repeated 101 stays, so this is no
    // list of distinct values.
    EXPECT_EQ(UvoAllColumnValues(grid, "BILAGSNR", ','), "101,101,F000101");
    grid.selectIds({"91210", "1", "91200"});
    EXPECT_EQ(UvoSelectedColumnValues(grid, "ID", ','), "91210,1,91200");
    // Empty values are left out.
    EXPECT_EQ(UvoSelectedColumnValues(grid, "BILAGSNR", ';'), "F000101;101");

    tests::TempDir dir;
    tests::ScriptedSaveDialogs files;
    files.choose(dir.path() + "/valgte", 4);
    // Filter 4 is the fourth entry of the list, plain text, and the chosen name has no ending, so
    // valgte.txt is written. Passing true limits the export to the selected rows.
    UvoExportGrid(true, grid);
    EXPECT_EQ(files.requests().back().filter, "Excel (*.xlsx)|*.xlsx|Webdokument (*.HTML)|*.html|"
                                              "XMLdokument (*.XML)|*.xml|Tekst|*.txt");
    QFile text(dir.path() + "/valgte.txt");
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(written.contains("91210"));
    EXPECT_FALSE(written.contains("91202"));
    files.choose(dir.path() + "/alle.html", 2);
    UvoExportGrid(false, grid);
    EXPECT_TRUE(QFile::exists(dir.path() + "/alle.html"));

    // The spreadsheet is named by its type and opens in a spreadsheet reader with the rows.
    files.choose(dir.path() + "/alle.xls", 1);
    UvoExportGrid(false, grid);
    EXPECT_FALSE(QFile::exists(dir.path() + "/alle.xls"));
    const QStringList rows = spreadsheetRows(dir.path() + "/alle.xlsx");
    // The first row holds the captions, not the field names. All four records follow in ID order
    // although three are still selected, because the export was called with false.
    EXPECT_EQ(rows, QStringList({"Id|Bilagsnr", "1|", "91200|101", "91202|101", "91210|F000101"}));
    files.cancelNext();
    UvoExportGrid(false, grid);
}

TEST(UvoExportFileName, TheNameEndsInTheChosenType)
{
    const struct
    {
        QString chosen;
        int filter;
        QString written;
    } cases[] = {
        {"/tmp/liste", 1, "/tmp/liste.xlsx"},      {"/tmp/liste.xls", 1, "/tmp/liste.xlsx"},
        {"/tmp/liste.XLSX", 1, "/tmp/liste.XLSX"}, {"/tmp/liste.xlsx", 2, "/tmp/liste.html"},
        {"/tmp/liste.html", 3, "/tmp/liste.xml"},  {"/tmp/liste.2026", 4, "/tmp/liste.2026.txt"},
        {"/tmp/liste.txt", 4, "/tmp/liste.txt"},
    };
    // The filter number decides the type. The ending of another export type is replaced (.xlsx
    // with filter 2 becomes .html), a matching one stays as typed, even in capitals, and an
    // unknown one such as .2026 is kept as part of the name.
    for (const auto &c : cases)
        EXPECT_EQ(UvoExportFileName(c.chosen, c.filter), c.written)
            << c.chosen.toStdString() << " " << c.filter;
}

TEST_F(UvoDatabaseHelpersTest, TheOcrLineOfAVoucherUsesTheSettingsOfTheBooks)
{
    TUvoConfig &config = OkonomiSystem()->Config();
    EXPECT_EQ(UvoOcrLineForBilag(91300), "+71<123100091300004 +87654321<");
    const struct
    {
        int kmdSystemart;
        QString fiKreditor;
        int bilagsId;
        QString message;
    } failures[] = {
        {12, "87654321", 91300, "Forkert angivet Systemart under indstillinger"},
        {123, "8765432", 91300, "Forkert angivet FI-Kreditornummer under indstillinger"},
        {123, "87654321", 100000000, "BilagsID er for stort til OCRLinjen"},
    };
    // config refers to the live settings, so a wrong value would last into the next round; each
    // row therefore sets both fields. The last id has nine digits where the line has room for
    // eight.
    for (const auto &f : failures) {
        config.KMD_SYSTEMART = f.kmdSystemart;
        config.FI_KREDITOR_IDENT = f.fiKreditor;
        EXPECT_EQ(economytest::messageOf([&] { UvoOcrLineForBilag(f.bilagsId); }), f.message);
    }
}

TEST_F(UvoDatabaseHelpersTest, AProductIdByItsNumber)
{
    school.exec("UPDATE TUVOPA_VARE SET DELETED = 1 WHERE ID = 89404");
    const struct
    {
        QString vareNr;
        QString result;
    } cases[] = {
        {"1001", "89401"},
        {"1003", "89403"},
        {"1004", "VareNr kendes ikke."}, // deleted
        {"9999", "VareNr kendes ikke."},
        {"", "VareNr kendes ikke."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(economytest::messageOf([&] {
                      // Throwing the found id as text lets ids and error messages share one
                      // expected column: 1001 gives "89401", 9999 the helper's own message.
                      throw std::runtime_error(std::to_string(UvoGetVareIdByVareNr(c.vareNr)));
                  }),
                  c.result)
            << c.vareNr.toStdString();
    // Comes last because the lookups above need the connection. A database failure is reported
    // with a fixed text.
    OkonomiSystem()->Database().disconnect();
    EXPECT_EQ(economytest::messageOf([] { UvoGetVareIdByVareNr("1001"); }),
              "Database fejl ved opslag i Vare tabel.");
}

TEST_F(UvoDatabaseHelpersTest, AnOutsidePartnerOnlyThroughTheTableOfARegisteredDefinition)
{
    // The definition says VBETALERE2 while the data source row says "vbetalere2 ", so the two must
    // match regardless of case and trailing blanks.
    TKundeKatalog &betalere = OkonomiSystem()->GetPartnerModul().AddKundeKatalog();
    betalere.SystemId = "ZOPBETALER";
    betalere.TableName = "VBETALERE2";
    school.exec("INSERT INTO TUVOSYS_DATASOURCE (ID, \"TYPE\", SYSTEM_ID, TABLENAME) VALUES "
                "(90, 'PARTNER', 'ZOPBETALER', 'vbetalere2 ')");
    // A table that no definition names, and text that would change the statement.
    school.exec("INSERT INTO TUVOSYS_DATASOURCE (ID, \"TYPE\", SYSTEM_ID, TABLENAME) VALUES "
                "(91, 'PARTNER', 'UKENDT', 'TPERSON')");
    school.exec("INSERT INTO TUVOSYS_DATASOURCE (ID, \"TYPE\", SYSTEM_ID, TABLENAME) VALUES "
                "(92, 'PARTNER', 'FALSK', 'VBETALERE2 P_EKS, TPERSON')");
    // Gives UKENDT a partner row, so the 0 expected for it below is not simply due to there being
    // no partner with that system id.
    school.exec("UPDATE TUVOPA_PARTNER SET SYSTEM_ID = 'UKENDT' WHERE ID = 86113");
    const struct
    {
        QString systemId;
        int externalId;
        int partnerId;
        QString name;
    } cases[] = {
        {"ZOPBETALER", 86011, 86111, "Lene Kjær"},
        {"ZOPBETALER", 86012, 86112, "Jens Kjær"},
        {"ZOPBETALER", 86013, 0, ""}, // the payer has no partner of this system
        {"ZOPBET'", 86011, 0, ""},    // no data source of that id
        {"UKENDT", 86013, 0, ""},
        {"FALSK", 86011, 0, ""},
        {"AB_ZOP", 86011, 0, ""}, // a registered subscription source, but no partner from it
    };
    for (const auto &c : cases) {
        // Both helpers must agree on every case: 0 from one goes with an empty name from the
        // other. The quote in ZOPBET' has to be treated as data.
        EXPECT_EQ(UvoPartnerIdOfExternal(c.systemId, c.externalId), c.partnerId)
            << c.systemId.toStdString() << " " << c.externalId;
        EXPECT_EQ(UvoExternalPartnerName(c.systemId, c.externalId), c.name)
            << c.systemId.toStdString() << " " << c.externalId;
    }
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID = 86111");
    EXPECT_EQ(UvoPartnerIdOfExternal("ZOPBETALER", 86011), 0);
    // DELETED goes back to 0 so that the other REGNSKABS_ID is the sole reason left for finding
    // nothing.
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 0, REGNSKABS_ID = 2 WHERE ID = 86111");
    EXPECT_EQ(UvoPartnerIdOfExternal("ZOPBETALER", 86011), 0) << "another set of books";
}

} // namespace
