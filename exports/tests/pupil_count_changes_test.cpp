/*
 * Checks the overview of pupils moving in and out, first through its plain rules for period,
 * filter, texts, sums and SQL, then through the whole window on a demo municipality. In the
 * window, btnGet fetches the overview of the visible tab, the current overview row decides which
 * pupils the second grid shows, and export and print are opened up by that fetch. The fixture
 * signs in before it builds the window, because the default period is taken from the work date at
 * construction. Scripted dialogs have to get their answers before the click that opens them, and
 * printed reports are read back from recorded engines.
 */
#include "core/db/dataset.h"
#include "exports/municipal/pupil_count_changes_rules.h"
#include "exports/municipal/pupil_count_changes_window.h"
#include "printing/tests/havbjerg_fixture.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_bands.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Only the year of the work date counts: the period runs from 1 August to 31 December of the year
// before. 31 December 2024 therefore still gives the autumn of 2023, although the autumn of 2024
// is then over.
TEST(AendringRules, TheDefaultPeriodIsTheAutumnOfTheYearBeforeTheWorkDate)
{
    // The first and last day of 2024 are both here, to show that the period does not shift within
    // a calendar year.
    const struct
    {
        QDate arbejdsdato;
        QDate start, slut;
    } cases[] = {
        {{2024, 3, 15}, {2023, 8, 1}, {2023, 12, 31}},
        {{2024, 12, 31}, {2023, 8, 1}, {2023, 12, 31}},
        {{2024, 1, 1}, {2023, 8, 1}, {2023, 12, 31}},
        {{2026, 10, 1}, {2025, 8, 1}, {2025, 12, 31}},
    };
    for (const auto &c : cases) {
        const TAendringsperiode p = StandardAendringsperiode(c.arbejdsdato);
        EXPECT_EQ(p.Start, c.start) << c.arbejdsdato.toString().toStdString();
        EXPECT_EQ(p.Slut, c.slut) << c.arbejdsdato.toString().toStdString();
    }
}

// Each key becomes its own "(field = key)" part, joined by OR. The keys are written without
// quotes, so they have to be numbers. They are not sorted: 483, 481, 482 comes out in that order.
// No keys gives an empty text, not a condition that matches nothing.
TEST(AendringRules, TheSelectedFilterJoinsTheKeysInSelectionOrder)
{
    const struct
    {
        QString key;
        QStringList keys;
        QString expected;
    } cases[] = {
        {"SKOLEID", {}, ""},
        {"SKOLEID", {"482"}, "(SKOLEID = 482)"},
        {"SKOLEID", {"483", "481", "482"}, "(SKOLEID = 483) OR (SKOLEID = 481) OR (SKOLEID = 482)"},
        {"KLASSETRIN", {"7", "0"}, "(KLASSETRIN = 7) OR (KLASSETRIN = 0)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValgteFilterUdtryk(c.key, c.keys), c.expected) << c.keys.join(',').toStdString();
}

// Codes may arrive as numbers or as text, so 20 and "21" are both looked up. An unknown code is
// shown as itself and a null as an empty text, so that no row is lost or mislabelled.
TEST(AendringRules, CategoryAndPupilTypeTexts)
{
    // Codes 10 to 14 are arrivals and 20 to 24 departures, with the same five places in the same
    // order. 15 and 19 lie between the two ranges and must fall through to their own text.
    const struct
    {
        QVariant code;
        QString kategori;
    } kategorier[] = {
        {10, "Fra udefinerbar"},
        {11, "Fra anden kommune"},
        {12, "Fra egen folkeskole"},
        {13, "Fra privat-/efterskole"},
        {14, "Fra anden skole"},
        {20, "Til udefinerbar"},
        {"21", "Til anden kommune"},
        {22, "Til egen folkeskole"},
        {23, "Til privat-/efterskole"},
        {24, "Til anden skole"},
        {15, "15"},
        {19, "19"},
        {0, "0"},
        {"x", "x"},
        {QVariant(), ""},
    };
    for (const auto &c : kategorier)
        EXPECT_EQ(KategoriTekst(c.code), c.kategori) << c.code.toString().toStdString();
    // Just 3 and 7 are translated here. "37" makes sure that the whole code is compared, not a
    // digit within it.
    const struct
    {
        QVariant code;
        QString text;
    } typer[] = {{"3", "§20.2"}, {7, "§20.3"}, {"1", "1"}, {"37", "37"}, {QVariant(), ""}};
    for (const auto &c : typer)
        EXPECT_EQ(ElevtypeTekst(c.code), c.text) << c.code.toString().toStdString();
}

// A null count adds nothing and does not make the sum null: null, 2, null, null, 3 gives 5. A list
// without entries gives 0.
TEST(AendringRules, SumsCountEmptyCountsAsNought)
{
    const struct
    {
        QVariantList antal;
        int sum;
    } cases[] = {
        {{1, 2, 1, 0, 0}, 4},
        {{QVariant(), 2, QVariant(), QVariant(), 3}, 5},
        {{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, 0},
        {{}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AendringSum(c.antal), c.sum);
}

// The number is how many rows are chosen, and each gets a placeholder numbered from 0, so 3 ends
// at :VALGT_2. The code that binds the keys must use the same names. With 0 the WHERE part is left
// out, which selects all rows, so a caller with an empty selection has to stop before this. An
// empty order text leaves out ORDER BY.
TEST(AendringRules, TheChosenRowsAreBoundAsParameters)
{
    EXPECT_EQ(AendringSelect("*", "SP_X(:A)", "SKOLEID", 0, "SKOLEKODE"),
              "SELECT * FROM SP_X(:A) ORDER BY SKOLEKODE");
    EXPECT_EQ(AendringSelect("*", "SP_X(:A)", "SKOLEID", 3, ""),
              "SELECT * FROM SP_X(:A) WHERE SKOLEID IN (:VALGT_0, :VALGT_1, :VALGT_2)");
}

// Signed in at Havbjerg's administration, work date 1 October 2026: the window opens on the
// autumn of 2025, when the demo's pupils moved.
class PupilCountChangesWindow : public printtest::HavbjergFixture
{
protected:
    // The base sets up first, since the sign-in builds on it, and the window comes last because it
    // reads the work date while it is built.
    void SetUp() override
    {
        HavbjergFixture::SetUp();
        signInAt(480, 480900, "Havbjerg Kommune, Skoleafdelingen", 480, true);
        window = std::make_unique<TfrmForvaltAendringsoversigt>(nullptr);
        window->show();
    }
    // The window goes first, while what the base fixture set up is still there.
    void TearDown() override
    {
        window.reset();
        HavbjergFixture::TearDown();
    }

    // Each row's text in the given fields, separated by " ".
    static QStringList texts(const grid::GridView &g, const QStringList &fields)
    {
        // The rows are taken in view order, so comparing with this list checks the sorting as well
        // as the values.
        QStringList out;
        for (int row : g.sourceRowsInViewOrder()) {
            QStringList cells;
            for (const QString &f : fields)
                cells << g.displayText(row, g.columnOfField(f));
            out << cells.join(' ');
        }
        return out;
    }
    // Goes through the button, as a user would. Qt ignores click() on a disabled button, so a
    // fetch with an empty date would do nothing here.
    void fetch() { window->btnGet->click(); }
    void selectSchools(const QStringList &ids) { window->cxgSkolevis->selectIds(ids); }
    QStringList printedRows(const QString &field)
    {
        // Reads the latest recorded report. When a print is expected to produce nothing, this
        // would still return the report before it, so such a test compares the number of
        // recordings instead.
        QStringList out;
        for (const report::RecordedEvent &row : engines.last().rows())
            out << row.value(field);
        return out;
    }

    // Owned by the fixture and rebuilt for each test, so no loaded state is carried over.
    std::unique_ptr<TfrmForvaltAendringsoversigt> window;
};

// The work date in October 2026 gives the period in 2025. Until the first fetch both tabs count as
// not loaded, and export and print are closed while btnGet is open.
TEST_F(PupilCountChangesWindow, OpensOnTheAutumnBeforeTheWorkDateWithNothingFetched)
{
    EXPECT_EQ(window->windowTitle(), "Elevtalsændringer");
    EXPECT_EQ(window->dteIntervalStart->value(), QDate(2025, 8, 1));
    EXPECT_EQ(window->dteIntervalSlut->value(), QDate(2025, 12, 31));
    EXPECT_EQ(window->pcOversigt->currentWidget(), window->tsSkolevis);
    EXPECT_FALSE(window->btnEksportTilExcel->isEnabled());
    EXPECT_TRUE(window->btnGet->isEnabled());
    EXPECT_FALSE(window->SkolevisLoaded());
    EXPECT_FALSE(window->KlassevisLoaded());
    EXPECT_FALSE(window->dsSkolevisOversigt->active());
    // Printing waits for a fetch.
    EXPECT_FALSE(window->mniUdskrivOversigtAlle->isEnabled());
    EXPECT_FALSE(window->mniUdskrivDetailValgte->isEnabled());
    EXPECT_EQ(window->mniUdskrivOversigtAlle->text(), "Alle skoler");
    EXPECT_EQ(window->mniUdskrivDetailValgte->text(), "Valgte skoler");

    // The work date is changed before a second window is built, as the period is worked out in the
    // constructor. That window needs no show() for its dates to be set.
    Bruger().Arbejdsdato = QDate(2024, 5, 20);
    TfrmForvaltAendringsoversigt in2024(nullptr);
    EXPECT_EQ(in2024.dteIntervalStart->value(), QDate(2023, 8, 1));
    EXPECT_EQ(in2024.dteIntervalSlut->value(), QDate(2023, 12, 31));
}

// Follows one fetch from the counts per school to the sums, the bands and the pupils of the
// current school.
TEST_F(PupilCountChangesWindow, PerSchoolCountsSumsAndThePupilsBehindThem)
{
    fetch();
    const QStringList counts = {"SKOLENAVN",
                                "FRA_UDEFINERBAR",
                                "FRA_ANDEN_KOMMUNE",
                                "FRA_EGEN_FOLKESKOLE",
                                "FRA_PRIVAT_ELLER_EFTERSKOLE",
                                "FRA_ANDEN_SKOLE",
                                "FRASUM",
                                "TIL_UDEFINERBAR",
                                "TIL_ANDEN_KOMMUNE",
                                "TIL_EGEN_FOLKESKOLE",
                                "TIL_PRIVAT_ELLER_EFTERSKOLE",
                                "TIL_ANDEN_SKOLE",
                                "TILSUM"};
    grid::GridView &g = *window->cxgSkolevis;
    // FRASUM and TILSUM add the five counts before them: Havbjerg Skole has 1 + 2 + 1 + 0 + 0 = 4
    // in and 1 out. Klitskolen shows noughts on the way in, not empty cells.
    EXPECT_EQ(texts(g, counts), (QStringList{"Engskolen 0 0 0 1 1 2 0 0 0 1 0 1",
                                             "Havbjerg Skole 1 2 1 0 0 4 1 0 0 0 0 1",
                                             "Klitskolen 0 0 0 0 0 0 0 1 1 0 1 3"}));
    QStringList footer;
    for (const QString &f : counts.mid(1))
        footer << g.summaryText(f);
    // The footer adds each column over the three schools: FRASUM is 2 + 4 + 0 = 6 and TILSUM is 1
    // + 1 + 3 = 5.
    EXPECT_EQ(footer.join(' '), "1 2 1 1 1 6 1 1 1 1 1 5");
    EXPECT_TRUE(window->btnEksportTilExcel->isEnabled());
    EXPECT_TRUE(window->mniUdskrivOversigtAlle->isEnabled());
    // The key column is hidden, not removed: the ids given to locateId and selectIds are school
    // ids such as 481.
    EXPECT_EQ(g.horizontalHeader()->isSectionHidden(g.columnOfField("SKOLEID")), true);
    QStringList bands;
    for (const grid::Band &b : window->bhSkolevis->bands())
        bands << b.caption;
    EXPECT_EQ(bands, (QStringList{"Skole...", "Elever kommt fra...", "Elever udmeldt til..."}));
    // "Elever kommt fra..." spans its five counts and their total, as the grid lays them out.
    const QHeaderView *header = g.horizontalHeader();
    // The band's extent is a pair of left and right edge, so the right one is the last section's
    // position plus its width. Bands are counted from 0, which makes 1 the second.
    const int first = g.columnOfField("FRA_UDEFINERBAR"), last = g.columnOfField("FRASUM");
    EXPECT_EQ(window->bhSkolevis->bandExtent(1),
              std::make_pair(header->sectionViewportPosition(first),
                             header->sectionViewportPosition(last) + header->sectionSize(last)));
    EXPECT_GT(window->bhSkolevis->height(), 0);
    // The caption can be short because the band above it says whether the pupils came or left.
    EXPECT_EQ(g.model()->headerData(g.columnOfField("FRA_ANDEN_SKOLE"), Qt::Horizontal),
              "anden skole");

    // Havbjerg Skole's pupils: two came from Aarhus, under one merged "Fra anden kommune".
    ASSERT_TRUE(g.locateId("481"));
    // This grid follows the current row of the overview, so each locateId above it changes what it
    // holds.
    grid::GridView &pupils = *window->cxgSkolevisCPRnr;
    EXPECT_EQ(texts(pupils, {"KATEGORI", "FORNAVN", "KLASSETRIN", "KLASSEBETEGNELSE", "ELEVTYPE"}),
              (QStringList{"Fra udefinerbar Anna 4 4.A 1", "Fra anden kommune Bjørn 4 4.A §20.2",
                           "Fra anden kommune Emma 4 4.A §20.3",
                           "Fra egen folkeskole Cecilie 4 4.A 1", "Til udefinerbar Ida 7 7.A 1"}));
    const int kategori = pupils.columnOfField("KATEGORI");
    // Bjørn and Emma are rows 1 and 2 and share their category, so the cell in row 1 spans 2. A
    // category with a single pupil keeps a span of 1.
    EXPECT_EQ(pupils.rowSpan(1, kategori), 2);
    EXPECT_EQ(pupils.rowSpan(0, kategori), 1);
    EXPECT_EQ(pupils.rowSpan(3, kategori), 1);
    // The tester stays attached while the current school changes below, so it also watches the
    // model as its rows are replaced. In this mode it logs a broken model rule and does not abort.
    QAbstractItemModelTester tester(pupils.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    // Cecilie is here as leaving and above as arriving. A move between two of the municipality's
    // own schools counts once at each of them.
    ASSERT_TRUE(g.locateId("482"));
    EXPECT_EQ(texts(pupils, {"KATEGORI", "FORNAVN"}),
              (QStringList{"Til anden kommune Gorm", "Til egen folkeskole Cecilie",
                           "Til anden skole Jens"}));
}

// Each tab has its own data and its own loaded state. Changing tab renames and closes the print
// items but fetches nothing; the next click on btnGet loads the tab then shown.
TEST_F(PupilCountChangesWindow, PerClassLevelTabIsFetchedOnlyWhenShownAndFetched)
{
    fetch();
    window->pcOversigt->setCurrentWidget(window->tsKlassetrinvis);
    EXPECT_EQ(window->mniUdskrivOversigtAlle->text(), "Alle klassetrin");
    EXPECT_EQ(window->mniUdskrivDetailValgte->text(), "Valgte klassetrin");
    // Never fetched: empty, and the export button as the last fetch left it.
    EXPECT_FALSE(window->dsKlassevisOversigt->active());
    EXPECT_EQ(window->cxgKlassevis->sourceRowsInViewOrder().size(), 0);
    EXPECT_TRUE(window->btnEksportTilExcel->isEnabled());
    EXPECT_FALSE(window->mniUdskrivOversigtAlle->isEnabled());

    fetch();
    grid::GridView &g = *window->cxgKlassevis;
    // The class levels split the same moves in another way: 4 + 2 = 6 in and 3 + 2 = 5 out, which
    // are the totals in the footer of the school tab.
    EXPECT_EQ(texts(g, {"KLASSETRIN", "FRA_ANDEN_KOMMUNE", "FRA_ANDEN_SKOLE", "FRASUM",
                        "TIL_ANDEN_SKOLE", "TILSUM"}),
              (QStringList{"4 2 0 4 1 3", "7 0 1 2 0 2"}));
    // The same field has a longer caption here than in the school tab, so the two grids do not
    // share their captions.
    EXPECT_EQ(g.model()->headerData(g.columnOfField("TIL_ANDEN_SKOLE"), Qt::Horizontal),
              "special- og anden skole");
    // The pupils of a class level may come from several schools, so the school's name is shown.
    // They follow the category codes: 13, 14, 20, 23.
    ASSERT_TRUE(g.locateId("7"));
    EXPECT_EQ(texts(*window->cxgKlassevisCPRnr, {"KATEGORI", "FORNAVN", "SKOLENAVN"}),
              (QStringList{"Fra privat-/efterskole David Engskolen",
                           "Fra anden skole Frida Engskolen", "Til udefinerbar Ida Havbjerg Skole",
                           "Til privat-/efterskole Hans Engskolen"}));
}

// ProcedureRuns goes up by 2 for a fetch that really runs and stays put when the dates are the
// same as last time. Changing a date drops the loaded state at once, before any new fetch, so that
// old figures cannot be printed under a new period.
TEST_F(PupilCountChangesWindow, FetchingAgainRunsTheProceduresOnlyAfterADateChanged)
{
    fetch();
    EXPECT_EQ(window->ProcedureRuns(), 2);
    fetch();
    EXPECT_EQ(window->ProcedureRuns(), 2);
    EXPECT_TRUE(window->SkolevisLoaded());

    // A period ending before it starts is passed as it is: nothing moved in it.
    window->dteIntervalSlut->setValue(QDate(2025, 7, 1));
    EXPECT_FALSE(window->SkolevisLoaded());
    EXPECT_FALSE(window->mniUdskrivOversigtAlle->isEnabled());
    fetch();
    EXPECT_EQ(window->ProcedureRuns(), 4);
    // The schools are still listed, with noughts, so the overview has three rows while the pupil
    // dataset has none.
    EXPECT_EQ(texts(*window->cxgSkolevis, {"SKOLENAVN", "FRASUM", "TILSUM"}),
              (QStringList{"Engskolen 0 0", "Havbjerg Skole 0 0", "Klitskolen 0 0"}));
    EXPECT_EQ(window->dsSkolevisCPRnrSimple->recordCount(), 0);

    // "I dag" puts today's date in its edit, which needs a new fetch.
    fetch();
    window->btnIDagSlut->click();
    // The button takes the computer's date, not the work date of the signed-in user.
    EXPECT_EQ(window->dteIntervalSlut->value(), QDate::currentDate());
    EXPECT_FALSE(window->SkolevisLoaded());

    // An empty date cannot be fetched.
    window->dteIntervalStart->setValue(QDate());
    // The button follows the value of the edit: clearing the date closes it, and a valid date
    // opens it again without a new window.
    EXPECT_FALSE(window->btnGet->isEnabled());
    window->dteIntervalStart->setValue(QDate(2025, 8, 1));
    EXPECT_TRUE(window->btnGet->isEnabled());
}

TEST_F(PupilCountChangesWindow, AnOverviewWithoutRowsLeavesTheExportDisabled)
{
    // A municipality without own schools.
    Bruger().Skole->KommuneId = 999;
    // The municipality is changed after the window was built, so this relies on the fetch reading
    // it anew.
    fetch();
    // The fetch succeeded and the dataset is open, so it is the missing rows that keep the export
    // closed. A period without moves is another case, as it still has a row for each school.
    EXPECT_TRUE(window->dsSkolevisOversigt->active());
    EXPECT_EQ(window->dsSkolevisOversigt->recordCount(), 0);
    EXPECT_FALSE(window->btnEksportTilExcel->isEnabled());
}

// The export button and mniExporterGrid both ask for a file name through the save dialog, and the
// file type chosen there decides the format.
TEST_F(PupilCountChangesWindow, TheExportWritesTheGridOfTheVisibleTab)
{
    tests::TempDir dir;
    tests::ScriptedSaveDialogs saves;
    fetch();
    // The answer has to be ready before the click, since the dialog is opened and answered within
    // it.
    saves.choose(dir.path() + "/oversigt.xlsx", 1);
    window->btnEksportTilExcel->click();
    ASSERT_EQ(saves.requests().size(), 1u);
    EXPECT_TRUE(QFile::exists(dir.path() + "/oversigt.xlsx"));

    // Each school with its pupils below it, whichever school the grid shows pupils of.
    saves.choose(dir.path() + "/oversigt.txt", 4);
    window->mniExporterGrid->trigger();
    QFile text(dir.path() + "/oversigt.txt");
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    QStringList lines;
    // Lines end in CR LF, and empty ones are dropped. simplified() turns each run of tabs or
    // blanks into one blank, so the comparison does not depend on the padding of the columns.
    for (const QString &line : QString::fromUtf8(text.readAll()).split("\r\n", Qt::SkipEmptyParts))
        lines << line.simplified();
    // One heading, three schools, a pupil heading under each of the three, and 11 pupil lines: the
    // 6 arrivals and 5 departures, with Cecilie in both.
    ASSERT_EQ(lines.size(), 1 + 3 + 3 + 11);
    EXPECT_TRUE(lines[0].startsWith("Navn Kode udefinerbar anden kommune"))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Engskolen 480003 0 0 0 1 1 2 0 0 0 1 0 1");
    EXPECT_EQ(lines[2],
              "Kategori CPR-nummer Fornavn Efternavn Klassetrin Klassebetegnelse Elevtype");
    EXPECT_EQ(lines[3], "Fra privat-/efterskole 0404124005 David Eg 7 7.E 1");
    EXPECT_EQ(lines[6], "Havbjerg Skole 480001 1 2 1 0 0 4 1 0 0 0 0 1");
    EXPECT_EQ(lines[10], "Fra anden kommune 0505154002 Emma Aarhus 4 4.A §20.3");
}

// The overview and the detail list can each be printed for all schools or for the selected ones.
// The options dialog is answered anew before each print.
TEST_F(PupilCountChangesWindow, PrintingAllOrTheSelectedSchools)
{
    fetch();
    printDialogs.answerOptions(2);
    window->mniUdskrivOversigtAlle->trigger();
    EXPECT_EQ(printed("ListType"), QStringList{"skole"});
    EXPECT_EQ(printedRows("Ident").size(), 3);

    // Three selected: exactly those three are printed, in the overview's order.
    selectSchools({"483", "481", "482"});
    // The ids were selected as 483, 481, 482, but the print follows the grid, where Engskolen
    // (483) is first and Klitskolen (482) last.
    printDialogs.answerOptions(2);
    window->mniUdskrivOversigtValgte->trigger();
    EXPECT_EQ(printedRows("Ident"), (QStringList{"Engskolen (480003)", "Havbjerg Skole (480001)",
                                                 "Klitskolen (480002)"}));
    selectSchools({"483", "482"});
    printDialogs.answerOptions(2);
    window->mniUdskrivOversigtValgte->trigger();
    EXPECT_EQ(printedRows("Ident"), (QStringList{"Engskolen (480003)", "Klitskolen (480002)"}));

    printDialogs.answerOptions(2);
    window->mniUdskrivDetailValgte->trigger();
    // The detail list goes by school code and not by name: Klitskolen (480002) with Gorm, Cecilie
    // and Jens comes before Engskolen (480003).
    EXPECT_EQ(printedRows("FORNAVN"),
              (QStringList{"Gorm", "Cecilie", "Jens", "David", "Frida", "Hans"}));
    // The detail dataset is open only for the print, so the next one starts from a closed dataset.
    EXPECT_FALSE(window->dsSkolevisCPRnrDetailed->active());
    printDialogs.answerOptions(2);
    window->mniUdskrivDetailAlle->trigger();
    EXPECT_EQ(printedRows("FORNAVN").size(), 11);

    // Nothing selected: nothing printed.
    const int runs = engines.recordings().size();
    // Both items have to stop by themselves here, because an empty selection gives a filter and a
    // select without any restriction, which would print everything.
    window->cxgSkolevis->clearSelectedRows();
    window->mniUdskrivOversigtValgte->trigger();
    window->mniUdskrivDetailValgte->trigger();
    EXPECT_EQ(engines.recordings().size(), runs);
}

// Procedures are dropped to make the SQL fail at two points: in a detail print after a good fetch,
// and in the fetch of the other tab.
TEST_F(PupilCountChangesWindow, AFailedFetchOrDetailPrintLeavesNothingHalfDone)
{
    fetch();
    selectSchools({"482"});
    school.exec("DROP PROCEDURE SP_AENDRING_DETALJERING");
    window->mniUdskrivDetailValgte->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    // The wait cursor must be taken off on the error path too, otherwise it would stay on for the
    // whole program.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window->dsSkolevisCPRnrDetailed->active());
    // The select text must be free of the placeholders again, or a later print of all pupils would
    // ask for keys that nobody binds.
    EXPECT_FALSE(window->dsSkolevisCPRnrDetailed->selectSQL().contains("VALGT"));
    // The grid stays as it was.
    EXPECT_EQ(window->cxgSkolevis->sourceRowsInViewOrder().size(), 3);

    school.exec("DROP PROCEDURE SP_AENDRING_PR_KLTRIN");
    window->pcOversigt->setCurrentWidget(window->tsKlassetrinvis);
    fetch();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].kind, shell::MessageKind::Error);
    EXPECT_FALSE(window->KlassevisLoaded());
    // A failed fetch closes the export, which the school tab's fetch had opened. Merely changing
    // tab leaves it open.
    EXPECT_FALSE(window->btnEksportTilExcel->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window->mniUdskrivOversigtAlle->isEnabled());
}

// The class level tab is fetched without the school tab ever being loaded, so its printing may not
// lean on the other tab's data.
TEST_F(PupilCountChangesWindow, PrintingPerClassLevelUsesItsListTypeAndKeys)
{
    window->pcOversigt->setCurrentWidget(window->tsKlassetrinvis);
    fetch();
    window->cxgKlassevis->selectIds({"7"});
    printDialogs.answerOptions(2);
    window->mniUdskrivOversigtValgte->trigger();
    EXPECT_EQ(printed("ListType"), QStringList{"trin"});
    EXPECT_EQ(printedRows("Ident"), QStringList{"7"});
    printDialogs.answerOptions(2);
    window->mniUdskrivDetailValgte->trigger();
    // The detail list spans schools and goes by school code, so Ida from Havbjerg Skole (480001)
    // comes before the three from Engskolen (480003), although she is leaving and David arrived.
    EXPECT_EQ(printedRows("Fornavn"), (QStringList{"Ida", "David", "Frida", "Hans"}));
}

} // namespace
