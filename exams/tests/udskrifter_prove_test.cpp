/*
 * Runs the exam printouts from start to finish: the overview list and censor letters through their
 * dialog, the participant labels and text-requirement sheets through TUdskrifterProve. A run first
 * takes a queued answer for the print options and then sends its values to an engine. In most
 * tests that engine records them as events, which are filtered into rows, labels or sheets and
 * compared by field name. The signed-in user's school year and grid order and the country setting
 * steer the runs, so the setup and teardown put them into a known state.
 */
#include "exams/tests/exams_fixture.h"
#include "exams/udskrifter_prove.h"
#include "exams/udskriv_proveoversigt.h"
#include "printing/engine/recording_engine.h"
#include "shell/date_edit.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"

#include <algorithm>
#include <QCheckBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

using report::RecordedEvent;

namespace {

// Has no recording engine of its own, so the PDF test can build on it and print for real; the
// other tests add one in ExamPrintoutsTest.
class ExamPrintoutsBase : public examstest::ExamsFixture
{
protected:
    void SetUp() override
    {
        ExamsFixture::SetUp();
        Bruger().SkoleaarId = 102;
        // With no grid order the exams come by date, so a test that needs another order sets it
        // itself.
        Bruger().GridSortOrder.clear();
    }
    void TearDown() override
    {
        CountrySettings().Country = 0;
        ExamsFixture::TearDown();
    }

    // The list prints of a run: one a page header or a sheet.
    static QList<RecordedEvent> prints(const report::Recording &r)
    {
        // Matched on the whole recorded line, so only a print call that returned 0 counts as a
        // page or a sheet.
        QList<RecordedEvent> out;
        for (const RecordedEvent &e : r.events)
            if (e.line == QLatin1String("print -> 0"))
                out << e;
        return out;
    }
    static QStringList values(const QList<RecordedEvent> &events, const QString &name)
    {
        QStringList out;
        for (const RecordedEvent &e : events)
            out << e.value(name);
        return out;
    }

    // The dialog of the kind for the ids, its path chosen and "Udskriv" pressed.
    void printFromDialog(int kind, const QStringList &ids, bool filter = false,
                         const std::function<void(TFUdskrivProveoversigt &)> &prepare = {})
    {
        // Kind 0 prints the overview list and kind 1 the censor letters.
        TFUdskrivProveoversigt dialog(nullptr, kind, ids);
        // The path is chosen before prepare runs, so a test adjusts the filter in the state the
        // user would see. The click comes last and carries out the whole print run.
        if (filter)
            dialog.rbFilter->setChecked(true);
        if (prepare)
            prepare(dialog);
        dialog.btnUdskriv->click();
    }
};

class ExamPrintoutsTest : public ExamPrintoutsBase
{
protected:
    // As a member it is in place before the test body starts a run and stays until the test ends.
    tests::RecordingEngines engines;
};

TEST_F(ExamPrintoutsTest, TheExamKindIsTheCountrysInEveryPrintout)
{
    // Exam 2002 is of the FP10 announcement (PROVEART 2).
    printDialogs.answerOptions(2);
    printFromDialog(0, {"2002"});
    EXPECT_EQ(values(engines.last().rows(), "Prøveart"), QStringList({"FP10"}));

    // Only the country changes between the two runs, so the new name can come from nothing but
    // this setting.
    CountrySettings().Country = 1;
    printDialogs.answerOptions(2);
    printFromDialog(0, {"2002"});
    EXPECT_EQ(values(engines.last().rows(), "Prøveart"), QStringList({"FSUA"}));

    printDialogs.answerOptions(2);
    printFromDialog(1, {"2002"});
    EXPECT_EQ(values(engines.last().labels(), "Prøveart"), QStringList({"FSUA"}));

    printDialogs.answerOptions(2);
    TUdskrifterProve::PrintDeltageretiketter({"2002"}, nullptr);
    const QList<RecordedEvent> labels = engines.last().labels();
    ASSERT_EQ(labels.size(), 2) << "Rasmus and Sara";
    EXPECT_EQ(labels[0].value("Prøveart"), "FSUA");
    // The label text and the sheet text of the same exam differ: this one comes from the label
    // wording, while the sheet below says "Udvidede".
    EXPECT_EQ(labels[0].value("Prøvebeskrivelse"), "Folkeskolens 10. afgangsprøve");

    printDialogs.answerOptions(2);
    TUdskrifterProve::PrintTekstopgivelser({"2002"}, {"Skole"});
    const QList<RecordedEvent> sheets = prints(engines.last());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].value("Prøveart"), "FSUA");
    EXPECT_EQ(sheets[0].value("Prøvebeskrivelse"), "Folkeskolens Udvidede Afgangsprøve");
    EXPECT_EQ(sheets[0].value("Attention"), "skole: Demoskolen");
}

TEST_F(ExamPrintoutsTest, AParticipantLabelAPupilWithTheStoredComputerUse)
{
    printDialogs.answerOptions(2);
    dialogs.expectError("Prøven kunne ikke findes");
    // The unknown exam stands first: it gives its error message, and the run still goes on to the
    // three pupils of 60000.
    TUdskrifterProve::PrintDeltageretiketter({"99999", "60000"}, nullptr);
    const QList<RecordedEvent> labels = engines.last().labels();
    ASSERT_EQ(labels.size(), 3);
    const RecordedEvent *lukas = nullptr;
    // Looked up by first name, so the test does not depend on the order of the labels.
    for (const RecordedEvent &l : labels)
        if (l.value("Elev.Fornavn") == "Lukas")
            lukas = &l;
    // Stops the test here if the label is missing, as the lines below read through the pointer.
    ASSERT_NE(lukas, nullptr);
    EXPECT_EQ(lukas->value("Elev.CPRnr"), "150211-4049");
    EXPECT_EQ(lukas->value("Elev.Stamklassebetegnelse"), "9.A");
    EXPECT_EQ(lukas->value("Elev.Elevnummer"), "1");
    EXPECT_EQ(lukas->value("Elev.Computerbrug"), "1") << "the pupil's own computer, as stored";
    EXPECT_EQ(lukas->value("UNI.LOGIN"), "luka1234");
    EXPECT_EQ(lukas->value("Prøveart"), "FP9");
    EXPECT_EQ(lukas->value("Prøvebeskrivelse"), "Folkeskolens prøve");
    EXPECT_EQ(lukas->value("Holdbetegnelse"), "9.A mundtlig");
    EXPECT_EQ(lukas->value("Udskrivningsdato"), "20261217");
    EXPECT_EQ(lukas->value("Censor.Navn"), "Karen Lind");
    EXPECT_EQ(lukas->value("Censor2.Navn"), "Peter Dahl");
}

TEST_F(ExamPrintoutsTest, TheOverviewCountsComputersByTheStoredMeaningAndKeepsPersonsApart)
{
    // 2001 gets a second teacher; 60000 has one.
    school.exec("INSERT INTO TPROVE_TILFORORDNET (ID, PROVE_ID, TILFORORDNET_TYPE_ID, SORTERING, "
                "FORNAVN, EFTERNAVN) VALUES (60500, 2001, 2, 1, 'Bo', 'Juhl')");
    printDialogs.answerOptions(2);
    // The ids are given with 60000 first, yet 2001 is expected as the first row: the list follows
    // the date, not the order of the ids.
    printFromDialog(0, {"60000", "2001"});
    const report::Recording &r = engines.last();
    EXPECT_TRUE(r.lines().contains("option 10 = 1"));
    EXPECT_EQ(prints(r).first().value("Udskrift.Typeoverskrift"), "Udvalgte prøver");
    const QList<RecordedEvent> rows = r.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("Betegnelse"), "9.A");
    EXPECT_EQ(rows[0].value("Lærer2.Navn"), "Bo Juhl");
    EXPECT_EQ(rows[1].value("Betegnelse"), "9.A mundtlig");
    EXPECT_EQ(rows[1].value("Lærer.Navn"), "Anne Holm");
    EXPECT_EQ(rows[1].value("Lærer2.Navn"), "") << "not the first exam's second teacher";
    // The fields are shared by all rows of the job, so they must be emptied before each exam.
    // Otherwise Bo Juhl from the row before would be printed here.
    EXPECT_EQ(rows[1].value("Lærer2.Vis"), "0");
    EXPECT_EQ(rows[1].value("Censor2.Navn"), "Peter Dahl");
    // 60000: Lukas on his own computer (1), Nanna and Oskar on the school's (2).
    EXPECT_EQ(rows[1].value("AntalTilmeldte"), "3");
    EXPECT_EQ(rows[1].value("AntalSkoleComputer"), "2");
    EXPECT_EQ(rows[1].value("AntalEgenComputer"), "1");
    // Dates reach the engine as yyyyMMdd, so 8 June 2027 is "20270608". The comparisons of dates
    // as text further down rely on that.
    EXPECT_EQ(rows[1].value("Prøvedato"), "20270608");
    EXPECT_EQ(rows[1].value("Start_kl"), "08:30:00");
    EXPECT_EQ(rows[1].value("Prøvetype"), "Dansk, mundtlig");
    EXPECT_EQ(rows[1].value("FagtekstKort"), "da");
}

TEST_F(ExamPrintoutsTest, ACensorLetterNamesOnlyTheExamsOwnCensorsInItsCopies)
{
    // 60000 has two censors, 2001 one; the grid order puts either first.
    const struct
    {
        const char *order;
        QStringList exams;
    } cases[] = {
        {"DATO:1", {"9.A mundtlig", "9.A"}},
        {"DATO:0", {"9.A", "9.A mundtlig"}},
    };
    // Both orders are needed: a second censor left over from 60000 could only show in the letters
    // of 2001 when those are printed after it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        Bruger().GridSortOrder = c.order;
        // The last argument asks for three copies.
        printDialogs.answerOptions(2, QString(), 3);
        printFromDialog(1, {"2001", "60000"});
        const report::Recording &r = engines.last();
        const QStringList lines = r.lines();
        EXPECT_TRUE(lines.contains("print option 0 = 1")) << "the engine's own copies at 1";
        const QList<RecordedEvent> letters = r.labels();
        // Two exams with three copies each. There is one letter an exam, not one a censor: the
        // first censor receives it and the second is only named in it.
        ASSERT_EQ(letters.size(), 6);
        for (int i = 0; i < 6; ++i) {
            const RecordedEvent &l = letters[i];
            const bool oneCensor = l.value("Betegnelse") == "9.A";
            // The copies of an exam lie together, so letters 0 to 2 belong to the first exam and 3
            // to 5 to the second.
            EXPECT_EQ(l.value("Betegnelse"), c.exams[i / 3]) << i;
            EXPECT_EQ(l.value("Censor.Modtager.Navn"), "Karen Lind");
            EXPECT_EQ(l.value("Censor.Modtager.Adresse2"), "8830 Fjordby");
            for (const char *member :
                 {"Navn", "Skolenavn", "Skolekode", "Adresse1", "Adresse2", "Tlfnr", "Email"}) {
                const QString v = l.value(QStringLiteral("Censor.Anden.") + member);
                if (oneCensor)
                    EXPECT_EQ(v, "") << member;
                else
                    EXPECT_FALSE(v.trimmed().isEmpty()) << member;
            }
            if (!oneCensor)
                EXPECT_EQ(l.value("Censor.Anden.Navn"), "Peter Dahl");
        }
    }
}

TEST_F(ExamPrintoutsTest, TheSelectedPathFollowsTheGridAndTheFilterPathTheDate)
{
    // With nothing selected the selected path stops and the dialog stays.
    {
        TFUdskrivProveoversigt dialog(nullptr, 1, {});
        dialogs.expectMessage("Der er ikke valgt nogen prøver i det foregående skærmbillede.",
                              shell::MessageKind::Information);
        dialog.btnUdskriv->click();
        // The dialog was not accepted, so the user can still change to the filter path in it.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(engines.recordings().isEmpty());
    }
    // Takes the text after the last ORDER BY, so only the part built from the grid order is
    // compared.
    EXPECT_EQ(TFUdskrivProveoversigt::SelectedSql({"1", "2"}, "FAG:1").section(" ORDER BY ", -1),
              "F.KORT_BETEGNELSE desc, P.BETEGNELSE desc");
    EXPECT_THROW(TFUdskrivProveoversigt::SelectedSql({"1) OR (1=1"}, ""), std::invalid_argument);
    // A kind the dialog does not know is refused on construction, before anything is shown.
    EXPECT_THROW(TFUdskrivProveoversigt(nullptr, 2, {}), std::invalid_argument);

    // Subject descending, then team name descending.
    Bruger().GridSortOrder = "FAG:1";
    printDialogs.answerOptions(2);
    printFromDialog(0, {"2001", "60000", "1450", "2002"});
    // English comes before Danish, and the Danish teams then run backwards by name. Names sort as
    // text, so "10.A" is last, below "9.A".
    EXPECT_EQ(values(engines.last().rows(), "Betegnelse"),
              QStringList({"Engelsk 4-6", "9.A mundtlig", "9.A", "10.A"}));
    // The computed columns by their names: censors first absent, then most pupils, then date.
    Bruger().GridSortOrder = "CensorAngivet:0;ANTAL_ELEVER:1;DATO:0";
    printDialogs.answerOptions(2);
    printFromDialog(0, {"2001", "60000", "1450", "2002"});
    EXPECT_EQ(values(engines.last().rows(), "Betegnelse"),
              QStringList({"10.A", "Engelsk 4-6", "9.A", "9.A mundtlig"}));

    // The filter path by date, whatever the grid; nothing ticked is no condition.
    printDialogs.answerOptions(2);
    // The grid order of the run before is still set and must have no effect here. The dialog
    // starts with the date condition on from today and every subject and type ticked; all of that
    // is undone.
    printFromDialog(0, {}, true, [](TFUdskrivProveoversigt &d) {
        EXPECT_TRUE(d.cbEfterDato->isChecked());
        EXPECT_EQ(d.deDato->value(), QDate::currentDate());
        for (QListWidget *list : {d.clbFag, d.clbProvetyper})
            for (int i = 0; i < list->count(); ++i) {
                EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
                list->item(i)->setCheckState(Qt::Unchecked);
            }
        d.cbEfterDato->setChecked(false);
    });
    const QStringList all = values(engines.last().rows(), "Prøvedato");
    // Without conditions the filter still keeps to the user's school year, so the count is that of
    // year 102 and not of the whole table.
    EXPECT_EQ(all.size(),
              school.scalar("SELECT COUNT(*) FROM TPROVE WHERE SKOLEARID = 102").toInt());
    // The dates are in yyyyMMdd form, so sorted text is also sorted time.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

    // Only English, from 10 May 2027; the English exams have no exam type, so no type is ticked.
    printDialogs.answerOptions(2);
    printFromDialog(0, {}, true, [](TFUdskrivProveoversigt &d) {
        for (int i = 0; i < d.clbFag->count(); ++i)
            if (d.clbFag->item(i)->text() != "Engelsk")
                d.clbFag->item(i)->setCheckState(Qt::Unchecked);
        for (int i = 0; i < d.clbProvetyper->count(); ++i)
            d.clbProvetyper->item(i)->setCheckState(Qt::Unchecked);
        d.deDato->setValue(QDate(2027, 5, 10));
    });
    const QList<RecordedEvent> english = engines.last().rows();
    for (const RecordedEvent &e : english) {
        EXPECT_EQ(e.value("FagtekstLang"), "Engelsk");
        EXPECT_GE(e.value("Prøvedato"), "20270510");
    }
    // Without this the loop above would pass on an empty result.
    EXPECT_FALSE(english.isEmpty());

    // Nothing passes: the message, and the dialog closes.
    const int runs = int(engines.recordings().size());
    dialogs.expectMessage("Ingen prøver opfylder de valgte kriterier.",
                          shell::MessageKind::Information);
    TFUdskrivProveoversigt dialog(nullptr, 0, {});
    dialog.rbFilter->setChecked(true);
    dialog.deDato->setValue(QDate(2031, 1, 1));
    dialog.btnUdskriv->click();
    // Unlike the empty selection above, an empty filter result closes the dialog as accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(int(engines.recordings().size()), runs);
}

class TekstopgivelsePrintTest : public ExamPrintoutsTest
{
protected:
    // 17 more pupils in exam 60000, 20 in all.
    void enrolTwenty()
    {
        static const char *const surnames[] = {"Aagaard", "Bach",  "Carlsen",  "Dam",      "Egholm",
                                               "Falk",    "Greve", "Holst",    "Ibsen",    "Jessen",
                                               "Krag",    "Lund",  "Mogensen", "Nørgaard", "Olsen",
                                               "Poulsen", "Quist"};
        // Raised before each use, so the new pupils get the ids 60101 to 60117. Each is stored as
        // a person first and then enrolled under the same id.
        int id = 60100;
        for (const char *s : surnames) {
            school.exec(QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (%1, "
                                       "'Elev', '%2')")
                            .arg(++id)
                            .arg(QString::fromUtf8(s)));
            school.exec(QStringLiteral("INSERT INTO TPROVETILMELDING (PROVEID, ELEVID) VALUES "
                                       "(60000, %1)")
                            .arg(id));
        }
    }
};

TEST_F(TekstopgivelsePrintTest, SchoolAndPupilsGiveASheetEachInOrder)
{
    enrolTwenty();
    printDialogs.answerOptions(2);
    TUdskrifterProve::PrintTekstopgivelser({"60000"}, {"Skole", "Elever"});
    const report::Recording &r = engines.last();
    const QList<RecordedEvent> sheets = prints(r);
    // One sheet for the school and one for each of the 20 pupils, in the order in which the
    // recipients were given.
    ASSERT_EQ(sheets.size(), 21);
    const QStringList attention = values(sheets, "Attention");
    EXPECT_EQ(attention[0], "skole: Demoskolen");
    QStringList pupils = attention.mid(1);
    EXPECT_EQ(pupils.first(), "Elev Aagaard");
    EXPECT_TRUE(pupils.contains("Lukas Frost"));
    QStringList surnames;
    // Takes everything after the first space, so "Lukas Frost" is compared as "Frost"; the pupils
    // must come by surname, not by first name or id.
    for (const QString &p : pupils)
        surnames << p.section(' ', 1);
    EXPECT_TRUE(std::is_sorted(surnames.begin(), surnames.end()))
        << pupils.join(", ").toStdString();
    // A sheet from the middle of the run, to show that the exam's own values are present on later
    // sheets and not just on the first.
    EXPECT_EQ(sheets[5].value("Fagbetegnelse"), "Dansk");
    EXPECT_EQ(sheets[5].value("AntalTilmeldte"), "20");
    EXPECT_EQ(sheets[5].value("TekstopgivelseType"), "1");
    EXPECT_EQ(sheets[5].value("Lærer.Navn"), "Anne Holm");

    // Every sheet its four lines and a fresh start; the pages go with "." as separator.
    const QList<RecordedEvent> rows = r.rows();
    ASSERT_EQ(rows.size(), 21 * 4);
    EXPECT_EQ(values(rows.mid(0, 4), "LinieType"), QStringList({"2", "4", "8", "8"}));
    // Here the value is data for the layout and not text for the user, so it does not follow the
    // comma that the window's field may show.
    EXPECT_EQ(rows[2].value("AntalNormalsider"), "12.5");
    EXPECT_EQ(rows[2].value("Opgivelsestekst"), "Udvalgte noveller, 1870-1890");
    // Each sheet starts the layout afresh, so a pupil's copy never continues the one before it.
    EXPECT_EQ(r.lines("reset project").size(), 21);
    // The progress counts exams, not sheets: 21 sheets of a single exam are still "1 af 1".
    EXPECT_TRUE(r.lines().contains("box text \"Udskriver prøve 1 af 1...\" 95"));
    // All the sheets belong to one job, which is closed once.
    EXPECT_EQ(r.lines("end destination").size(), 1);
}

TEST_F(TekstopgivelsePrintTest, AStopLetsTheSheetsBeforeItOut)
{
    // An exam that gives no recipient, or an id that is no number, ends the run, and the second
    // 60000 is never reached. An unknown number is only passed over: 99999 gives nothing, and
    // 60000 after it still gets its sheet.
    const struct
    {
        QStringList ids;
        QStringList modtagere;
        QStringList attention;
    } cases[] = {
        {{"60000"}, {"Andre:Fru Hansen"}, {"Fru Hansen"}},
        // 2002 has no teacher: the run ends there.
        {{"60000", "2002", "60000"}, {"Lærer"}, {"lærer: Anne Holm"}},
        {{"60000", "x", "60000"}, {"Censor"}, {"censor: Karen Lind", "censor: Peter Dahl"}},
        // An exam that is not there gives no sheet of another exam's values.
        {{"99999", "60000"}, {"Skole"}, {"skole: Demoskolen"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ids.join(',').toStdString());
        printDialogs.answerOptions(2);
        TUdskrifterProve::PrintTekstopgivelser(c.ids, c.modtagere);
        const report::Recording &r = engines.last();
        // The whole list is compared, so a sheet too many after the stop fails as much as a
        // missing one before it.
        EXPECT_EQ(values(prints(r), "Attention"), c.attention);
        // The job has to be closed even when the run ends early, or the sheets already printed
        // would not reach the preview.
        EXPECT_EQ(r.lines("end destination 2 -> 0").size(), 1);
        EXPECT_TRUE(printDialogs.shown().last().startsWith("preview ")) << "the run is finished";
    }
}

using ExamOverviewPdfTest = ExamPrintoutsBase;

// No recording engine is in place here, so the list passes through the real one and the finished
// file is read back as text.
TEST_F(ExamOverviewPdfTest, TheOverviewListPrintedToPdfReadsBack)
{
    const QString pdf = dir.file("prøveoversigt.pdf");
    // This answer names a target file, where the recorded runs ask for a preview.
    printDialogs.answerOptions(1, pdf);
    printFromDialog(0, {"60000", "2001"});
    QProcess p;
    // Needs the pdftotext tool on the machine. With "-" as its output the text goes to standard
    // output, and -layout keeps the columns side by side.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Also false when the tool could not be started, so a missing tool fails here and not as
    // missing text below.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // On failure the message texts of the dialogs are printed too, since a print error would be
    // reported there and leave the text empty.
    ASSERT_TRUE(text.contains("Udvalgte prøver"))
        << text.toStdString() << " " << dialogs.messageTexts().join(" ").toStdString();
    EXPECT_TRUE(text.contains("9.A mundtlig")) << text.toStdString();
    EXPECT_TRUE(text.contains("FP9"));
    EXPECT_TRUE(text.contains("Anne Holm"));
}

} // namespace
