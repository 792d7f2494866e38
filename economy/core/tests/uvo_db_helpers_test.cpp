#include "economy/core/uvo_functions.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "economy/core/tests/economy_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <QFile>

namespace {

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
    for (const auto &c : cases)
        EXPECT_EQ(UvoIsSwitchOn(c.name), c.on) << c.name.toStdString();

    OkonomiSystem()->Config().SkoleId = 1;
    EXPECT_EQ(UvoGetSkolekode(),
              school.scalar("SELECT SKOLEKODE FROM TSKOLE WHERE ID = 1").toInt());
    EXPECT_NE(UvoGetSkolekode(), 0);
    OkonomiSystem()->Config().SkoleId = 999;
    EXPECT_EQ(UvoGetSkolekode(), 0);
}

TEST_F(UvoDatabaseHelpersTest, GeneratorValuesAndNamesThatAreRefused)
{
    db::Transaction tr(&OkonomiSystem()->Database());
    const qint64 first = UvoNextGeneratorValue(tr, "GEN_TUVOFI_KONTO_ID");
    EXPECT_EQ(UvoNextGeneratorValue(tr, "GEN_TUVOFI_KONTO_ID"), first + 1);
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
    EXPECT_EQ(UvoResolveFilePath("KONTOPLAN_EKSPORT", "k.txt"), dir.path() + "/k.txt");
    EXPECT_EQ(files.requests().size(), 1u);

    // A setting that always asks asks also with a folder; cancelling gives nothing.
    school.exec(QString("UPDATE TUVOSYS_PATH SET PATH = '%1' WHERE ID = 91501").arg(dir.path()));
    files.cancelNext();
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
    ds.setSelectSQL("SELECT ID, BILAGSNR FROM TUVOFI_POSTERING WHERE ID IN (91200, 91202, 91210) "
                    "UNION ALL SELECT 1, NULL FROM RDB$DATABASE ORDER BY 1");
    ds.open();
    db::DataSetModel model(&ds);
    grid::GridView grid;
    grid.setSourceModel(&model);
    grid.setKeyField("ID");
    grid.setMultiSelect(true);
    grid.setColumns({{"ID", "Id"}, {"BILAGSNR", "Bilagsnr"}});
    EXPECT_EQ(UvoAllColumnValues(grid, "BILAGSNR", ','), "101,101,F000101");
    grid.selectIds({"91210", "1", "91200"});
    EXPECT_EQ(UvoSelectedColumnValues(grid, "ID", ','), "91210,1,91200");
    // Empty values are left out.
    EXPECT_EQ(UvoSelectedColumnValues(grid, "BILAGSNR", ';'), "F000101;101");

    tests::TempDir dir;
    tests::ScriptedSaveDialogs files;
    files.choose(dir.path() + "/valgte", 4);
    UvoExportGrid(true, grid);
    EXPECT_EQ(files.requests().back().filter, "Excel (*.xls)|*.xls|Webdokument (*.HTML)|*.html|"
                                              "XMLdokument (*.XML)|*.xml|Tekst|*.txt");
    QFile text(dir.path() + "/valgte.txt");
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(written.contains("91210"));
    EXPECT_FALSE(written.contains("91202"));
    files.choose(dir.path() + "/alle.html", 2);
    UvoExportGrid(false, grid);
    EXPECT_TRUE(QFile::exists(dir.path() + "/alle.html"));
    files.cancelNext();
    UvoExportGrid(false, grid);
}

} // namespace
