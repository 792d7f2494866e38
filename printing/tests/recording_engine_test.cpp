/*
 * Drives a RecordingEngine through list and label runs and compares the transcript it leaves in a
 * Recording with the expected lines. Test and engine share that Recording: the test writes page
 * sizes, used names and forced results into its settings, and the engine reads them and adds its
 * lines. The calls follow a fixed order: the job is opened in SetUp, then come
 * LlPrintWithBoxStart, the prints and field lines, and LlPrintEnd. Where the engine asks the user
 * something, an answer scripted beforehand in printDialogs is used.
 */
#include "printing/engine/recording_engine.h"

#include "printing/tests/print_loop.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QFile>
#include <QImage>

using namespace report;
using printtest::Item;
using testing::ElementsAre;

namespace {

// The order of the members matters, as they are built from top to bottom: file needs dir, and
// engine needs recording. They are destroyed in reverse, so the engine is gone before the
// directory is removed.
class RecordingEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An empty template is enough for the engine, but it must exist: a start on a missing file
        // gives LL_ERR_CFGNOTFOUND. The local QFile closes it when SetUp returns.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        engine.LlJobOpen();
    }

    // The run without the definitions, which every row repeats.
    QStringList runLines() const
    {
        // The space at the end of each prefix matters: "field " drops a definition such as "field
        // Navn = Ane", while results like "fields -> 0" and "fields end -> 0" stay in the list.
        QStringList out;
        for (const QString &l : recording->lines())
            if (!l.startsWith("variable ") && !l.startsWith("field ") && !l.startsWith("job ") &&
                !l.startsWith("start "))
                out.push_back(l);
        return out;
    }

    // One item for printtest::printItems: a header variable with a fixed value, and one table row
    // per name, in the order given.
    static Item rows(const QStringList &names)
    {
        Item item;
        item.variables = {{"Klasse", "3A"}};
        for (const QString &n : names)
            item.rows.push_back({{"Navn", n}});
        return item;
    }

    tests::TempDir dir;
    QString file = dir.file("skabelon.lst");
    tests::ScriptedPrintDialogs printDialogs;
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    RecordingEngine engine{recording};
};

} // namespace

TEST_F(RecordingEngineTest, FullPageRefusesTheRowWhichGoesOnTheNextPage)
{
    // Two lines fit on a page and the footer takes one. Ane and Bo fill page 1, so Cai is refused
    // with -998 and printed again as row 1 of page 2. That page then holds one row, which leaves
    // the line the footer needs, and the table ends at the first try.
    recording->settings.rowsPerPage = 2;
    recording->settings.footerRows = 1;
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    printtest::printItems(engine, true, {rows({"Ane", "Bo", "Cai"})});
    engine.LlPrintEnd(0);
    EXPECT_THAT(runLines(),
                ElementsAre("reset project", "page 1", "print -> 0", "row 1/1: Navn=Ane",
                            "fields -> 0", "row 1/2: Navn=Bo", "fields -> 0", "fields -> -998",
                            "page 2", "print -> 0", "row 2/1: Navn=Cai", "fields -> 0",
                            "fields end -> 0", "end destination 2 -> 0"));
    // The refused try adds a transcript line but no row, so three names give three rows and not
    // four.
    ASSERT_EQ(recording->rows().size(), 3);
    EXPECT_EQ(recording->rows()[2].page, 2);
    // The field was defined as "Navn", so this also shows that the lookup of a value ignores case.
    EXPECT_EQ(recording->rows()[2].value("navn"), "Cai");
    EXPECT_EQ(recording->pageCount(), 2);
}

TEST_F(RecordingEngineTest, FooterWithoutRoomGoesOnANewPageAndEmptyPagesNeverRefuse)
{
    recording->settings.rowsPerPage = 1;
    recording->settings.footerRows = 1;
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    printtest::printItems(engine, true, {rows({"Ane", "Bo"})});
    // With one line per page, Bo fills page 2 and the footer is refused there. The refused end of
    // the table opens page 3 by itself, as no "print" line stands between, and the second try
    // succeeds on the empty page. A refused row works differently: its new page comes with the
    // next LlPrint.
    EXPECT_THAT(runLines(), ElementsAre("reset project", "page 1", "print -> 0",
                                        "row 1/1: Navn=Ane", "fields -> 0", "fields -> -998",
                                        "page 2", "print -> 0", "row 2/1: Navn=Bo", "fields -> 0",
                                        "page 3", "fields end -> -998", "fields end -> 0"));
    // Without LlPrint between, a refused row still moves on rather than being refused again.
    engine.LlPrintResetProjectState();
    engine.LlPrint();
    engine.LlDefineFieldExt("Navn", "Dan", TypeText);
    EXPECT_EQ(engine.LlPrintFields(), 0);
    // Dan has filled the page, so Eva is refused once. The second call needs no new definition,
    // because the field keeps its value until it is defined again.
    engine.LlDefineFieldExt("Navn", "Eva", TypeText);
    EXPECT_EQ(engine.LlPrintFields(), LL_WRN_REPEAT_DATA);
    EXPECT_EQ(engine.LlPrintFields(), 0);
}

TEST_F(RecordingEngineTest, LabelsStartAtTheChosenOffsetAndFillSheets)
{
    // A sheet has 2 x 2 = 4 places. An offset of 2 skips the first two, so A and B get places 3
    // and 4, and C and D start sheet 2. The offset counts skipped places, while the places in the
    // transcript count from 1.
    recording->settings.labelRows = 2;
    recording->settings.labelColumns = 2;
    const QString labels = dir.file("etiket.lbl");
    QFile(labels).open(QIODevice::WriteOnly);
    printDialogs.answerLabelOffset(2);
    ASSERT_EQ(engine.LlPrintWithBoxStart(LabelProject, labels, 0x800, 2, nullptr, "Etiketter"), 0);
    EXPECT_EQ(engine.LlPrintGetItemsPerPage(), 4);
    EXPECT_EQ(engine.LlPrintSelectOffsetEx(nullptr), 0);
    QList<Item> items;
    // A label is an item of its own, with variables and no table rows.
    for (const char *n : {"A", "B", "C", "D"})
        items.push_back({{{"Modtager.Navn", n}}, {}});
    printtest::printItems(engine, false, items);
    EXPECT_EQ(recording->lines("label "),
              (QStringList{"label 1/3: Modtager.Navn=A", "label 1/4: Modtager.Navn=B",
                           "label 2/1: Modtager.Navn=C", "label 2/2: Modtager.Navn=D"}));
    // The sheet runs full once, before C, so exactly one print is refused and repeated.
    EXPECT_EQ(recording->lines("print -> -998").size(), 1);
    EXPECT_EQ(recording->lines("offset"), QStringList{"offset 2"});
    EXPECT_EQ(printDialogs.shown().last(), "offset 2x2");
    // A label project has no table to put a field line into.
    EXPECT_EQ(engine.LlPrintFields(), LL_ERR_NO_TABLEOBJECT);
}

TEST_F(RecordingEngineTest, RecordsDefinitionsResetsAndTheOtherOperations)
{
    engine.LlSetOption(OptionPageBreaks, 1);
    engine.LlDefineVariableStart();
    engine.LlDefineVariableExt("Elev.Fødselsdato", "20100215", TypeDate);
    // An empty name is refused, but the attempt is still recorded, with its result -18 at the end
    // of the line.
    EXPECT_EQ(engine.LlDefineVariableExt("", "x", TypeText), LL_ERR_PARAMETER);
    engine.LlDefineFieldStart();
    engine.LlDefineFieldExt("Elev.Navn", "Anna", TypeText);
    engine.LlDefineChartFieldStart();
    engine.LlDefineChartFieldExt("Graf.AntalPiger", "12", TypeNumber);
    engine.LlDefineSumVariable("@AntalPiger", "0");
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    engine.LlPrintSetOption(PrintOptionDestination, DestinationPrinter);
    // The answer in the dialog replaces the destination set just before: the run is set to the
    // printer (0) and ends with destination 2, the preview.
    printDialogs.answerOptions(DestinationPreview);
    EXPECT_EQ(engine.LlPrintOptionsDialog(nullptr, "Opsætning af Liste"), 0);
    engine.LlPrintEnableObject(":Tabel", false);
    engine.LlPrintSetBoxText("Udskriver..", 50);
    engine.LlPrint();
    engine.LlPrintResetObjectStates();
    engine.LlPrintResetProjectState();
    engine.LlPrintEnd(0);
    // The whole transcript is compared here, definitions included. Options appear by number:
    // OptionPageBreaks as 10 and PrintOptionDestination as 13.
    EXPECT_THAT(
        recording->lines(),
        ElementsAre("job open", "option 10 = 1", "variables start",
                    "variable Elev.Fødselsdato = 20100215 [date]", "variable  = x [text] -> -18",
                    "fields start", "field Elev.Navn = Anna [text]", "chart fields start",
                    "chart field Graf.AntalPiger = 12 [number]", "sum @AntalPiger = 0",
                    QStringLiteral("start 2 %1 \"Liste\" -> 0").arg(file), "print option 13 = 0",
                    "options dialog \"Opsætning af Liste\" -> 0", "enable :Tabel off",
                    "box text \"Udskriver..\" 50", "page 1", "print -> 0", "reset objects",
                    "reset project", "end destination 2 -> 0"));
    EXPECT_EQ(printDialogs.progressTexts(), QStringList{"Udskriver.. 50%"});
}

TEST_F(RecordingEngineTest, UsedNamesAndUserVariablesComeFromTheSettings)
{
    engine.LlDefineVariableExt("Mor.Person.Fornavn", "Mette", TypeText);
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    // By default every defined name counts as used.
    EXPECT_EQ(engine.LlPrintIsVariableUsed("Mor.Person.*"), 1);
    EXPECT_EQ(engine.LlPrintIsFieldUsed("Far.*"), 0);
    // From here the list decides alone, so the defined Mor.Person.Fornavn no longer counts as
    // used. The settings are read at each question, which is why a change after the start still
    // takes effect.
    recording->settings.usedNames = QStringList{"Far.Person.Fornavn", "Elev.Navn"};
    // A star at the end matches names by their beginning. Without it the whole name must match, so
    // "Elev" misses "Elev.Navn" while "Elev*" finds it. Case is ignored.
    const struct
    {
        const char *name;
        int used;
    } cases[] = {
        {"Mor.Person.*", 0}, {"Far.*", 1}, {"far.person.fornavn", 1},
        {"Elev.Navn", 1},    {"Elev", 0},  {"Elev*", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(engine.LlPrintIsVariableUsed(c.name), c.used) << c.name;

    recording->settings.userVariables = {{"@UDSKRIFTSTYPE", " klasseliste"}};
    QString contents;
    // The name is found whatever its case, but the contents come back untouched, with the leading
    // space. Trimming is left to the caller.
    EXPECT_EQ(engine.LlGetUserVariableContents("@udskriftstype", contents), 0);
    EXPECT_EQ(contents, " klasseliste");
    EXPECT_EQ(engine.LlGetUserVariableContents("@AntalKolonner", contents), LL_ERR_UNKNOWNVARIABLE);
}

TEST_F(RecordingEngineTest, StartFailuresCancelsPreviewAndDesign)
{
    EXPECT_EQ(
        engine.LlPrintWithBoxStart(ListProject, dir.file("mangler.lst"), 0x800, 2, nullptr, "X"),
        LL_ERR_CFGNOTFOUND);
    // A forced result fails the start although the template exists. It stays in the settings, so
    // it must be set back to 0 before the runs below.
    recording->settings.startResult = LL_ERR_CFGBADFILE;
    EXPECT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "X"),
              LL_ERR_CFGBADFILE);
    recording->settings.startResult = 0;

    // A cancel in the progress box answers every further print with Cancelled.
    printDialogs.cancelPrintingAfter(1);
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    // The first print still succeeds. The cancel shows at the box text, and from then on it is
    // also the answer of LlPrintFields and LlPrintEnd. The cancelled run leaves no preview to
    // display.
    EXPECT_EQ(engine.LlPrint(), 0);
    EXPECT_EQ(engine.LlPrintSetBoxText("Udskriver..", 1), Cancelled);
    EXPECT_EQ(engine.LlPrintFields(), Cancelled);
    EXPECT_EQ(engine.LlPrintEnd(0), Cancelled);
    EXPECT_EQ(engine.LlPreviewDisplay(file, dir.path(), nullptr), LL_ERR_NO_PREVIEWFILES);

    // A new start clears the cancel of the run before.
    ASSERT_EQ(engine.LlPrintWithBoxStart(ListProject, file, 0x800, 2, nullptr, "Liste"), 0);
    printtest::printItems(engine, true, {rows({"Ane"})});
    engine.LlPrintEnd(0);
    EXPECT_EQ(engine.LlPreviewDisplay(file, dir.path(), nullptr), 0);
    EXPECT_EQ(printDialogs.shown().last(), "preview Liste (1 pages)");
    EXPECT_EQ(printDialogs.lastPreview(), nullptr);
    engine.LlPreviewDeleteFiles(file, dir.path());
    EXPECT_EQ(engine.LlPreviewDisplay(file, dir.path(), nullptr), LL_ERR_NO_PREVIEWFILES);

    QStringList saved;
    // The callback holds a reference to saved, so the list must outlive the LlDefineLayout call
    // that reports the save.
    engine.setSaveNotification([&](const QString &f) { saved.push_back(f); });
    // This runs inside LlDefineLayout, in place of the user. Its save is what produces both the
    // notification and the "saved" line after "design".
    printDialogs.answerDesigner([](printing::DesignRequest &request) {
        EXPECT_EQ(request.names.size(), 2); // Klasse and Navn of the run before
        QString error;
        EXPECT_TRUE(request.save("{\"type\": \"list\"}", &error));
    });
    engine.LlDesignerProhibitAction(515);
    EXPECT_EQ(engine.LlDefineLayout(nullptr, "Design skabelon: Liste", ListProject, file), 0);
    EXPECT_EQ(saved, QStringList{file});
    // The sketch is a readable image beside the template, with the same base name and the ending
    // lsv.
    EXPECT_EQ(engine.LlCreateSketch(ListProject, file), 0);
    EXPECT_FALSE(QImage(dir.file("skabelon.lsv")).isNull());
    EXPECT_EQ(recording->lines().mid(recording->lines().size() - 4),
              (QStringList{"prohibit 515",
                           QStringLiteral("design 2 %1 \"Design skabelon: Liste\"").arg(file),
                           QStringLiteral("saved %1").arg(file),
                           QStringLiteral("sketch %1 -> 0").arg(file)}));
}
