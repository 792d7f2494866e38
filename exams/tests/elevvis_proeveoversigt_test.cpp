/*
 * Checks the exam overview per pupil by printing it for demo pupils and reading back what came
 * out. Most of the tests print into a recording engine and inspect its events, while the last one
 * writes a real PDF and extracts its text. The scripted dialogs must be given their answers before
 * the print call, because the call itself opens them. The shared base adds a pupil without exams,
 * on whom the empty cases rest.
 */
#include "exams/elevvis_proeveoversigt.h"
#include "exams/tests/exams_fixture.h"
#include "printing/engine/recording_engine.h"
#include "printing/print_dialogs.h"
#include "tests/support/recording_engines.h"

#include <QHash>
#include <QProcess>

namespace {

// The demo year's written Danish exam (2001) has a censor and a teacher, the oral one (60000) two
// censors and a teacher; Emma (2001) has exams without anyone assigned.
class ElevvisProeveoversigtBase : public examstest::ExamsFixture
{
protected:
    // The fixture's own SetUp must run first: it fills in the user data that is adjusted here.
    // Person 47000 gets no exam rows.
    void SetUp() override
    {
        ExamsFixture::SetUp();
        Bruger().SkoleaarId = 102;
        Bruger().GridSortOrder.clear();
        school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO) VALUES "
                    "(47000, 'Uden', 'Prøver', '0101124001', 1, '2012-01-01')");
    }

    static bool previewed(const QStringList &shown)
    {
        for (const QString &line : shown)
            if (line.startsWith("preview"))
                return true;
        return false;
    }
};

// The recording engines belong to this class and not to the base, so the PDF test, which uses the
// base directly, prints without them.
class ElevvisProeveoversigtTest : public ElevvisProeveoversigtBase
{
protected:
    tests::RecordingEngines engines;
};

TEST_F(ElevvisProeveoversigtTest, EachPupilWithExamsPrintsThemWithTheirFirstTwoPersons)
{
    // A third censor on the oral exam stays off the overview.
    school.exec("INSERT INTO TPROVE_TILFORORDNET (ID, PROVE_ID, TILFORORDNET_TYPE_ID, SORTERING, "
                "FORNAVN, EFTERNAVN) VALUES (47000, 60000, 1, 5, 'Tredje', 'Censor')");
    printDialogs.answerOptions(2);
    PrintElevvisProeveoversigt(nullptr, {"2203", "47000", "2001"});

    QStringList pupils;
    QHash<QString, QString> persons; // by exam name: censor, censor 2, teacher
    QString pupil;
    // A print event starts a new pupil, and the rows that follow are filed under that pupil until
    // the next one.
    for (const report::RecordedEvent &e : engines.last().events) {
        if (e.line.startsWith("print ->")) {
            pupil = e.value("Elev.Fornavn");
            pupils << pupil;
        } else if (e.line.startsWith("row ")) {
            // The value joins the first censor's flag and name, the second censor, the teacher and
            // the second teacher's flag. Karen and Peter as censors with Anne as teacher give "1
            // Karen|Peter|Anne|0".
            persons.insert(pupil + "/" + e.value("BETEGNELSE"),
                           e.value("Censor.Vis") + " " + e.value("Censor.Fornavn") + "|" +
                               e.value("Censor2.Fornavn") + "|" + e.value("Lærer.Fornavn") + "|" +
                               e.value("Lærer2.Vis"));
        }
    }
    const QString elev2203 =
        school.scalar("SELECT FORNAVN FROM TPERSON WHERE ID = 2203").toString();
    // The pupil without exams prints nothing at all.
    EXPECT_EQ(pupils.size(), 2) << pupils.join(',').toStdString();
    EXPECT_FALSE(pupils.contains("Uden"));
    // The written exam has one censor, so the second place is empty. On the oral exam Peter fills
    // it, and the added third censor appears nowhere.
    EXPECT_EQ(persons.value(elev2203 + "/9.A"), "1 Karen||Anne|0");
    EXPECT_EQ(persons.value(elev2203 + "/9.A mundtlig"), "1 Karen|Peter|Anne|0");
    // An exam without persons shows none, whatever exam printed before it.
    EXPECT_EQ(persons.value("Emma/Engelsk 7"), "0 |||0");
    EXPECT_TRUE(previewed(printDialogs.shown()));
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST_F(ElevvisProeveoversigtTest, WithoutAnyExamTheUserIsToldAndNoPreviewOpens)
{
    // The expected message is registered before the call that shows it.
    dialogs.expectMessage("Der er ingen prøver for de valgte elever.", shell::MessageKind::Warning);
    printDialogs.answerOptions(2);
    PrintElevvisProeveoversigt(nullptr, {"47000"});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Ingen prøver");
    EXPECT_FALSE(previewed(printDialogs.shown()));
    EXPECT_TRUE(engines.last().rows().isEmpty());

    // An entry with more than a number in it makes the call throw.
    EXPECT_THROW(PrintElevvisProeveoversigt(nullptr, {"2203 OR 1=1"}), std::exception);
}

TEST_F(ElevvisProeveoversigtTest, TheDesignerGetsTheSamples)
{
    QHash<QString, QString> names;
    printDialogs.chooseTemplate();
    // The handler fills names by reference while the designer call below runs, so the map must be
    // declared before it.
    printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
        for (const report::DefinedName &name : request.names)
            names.insert(name.name, name.contents);
    });
    DesignElevvisProeveoversigt(nullptr);
    EXPECT_EQ(names.value("Klassenavn"), "10B");
    EXPECT_EQ(names.value("Elev.Elevnummer"), "12");
    EXPECT_EQ(names.value("Censor.Fornavn"), "Karen");
    EXPECT_EQ(names.value("Lærer2.Navn"), "Anne Holm");
    EXPECT_TRUE(names.contains("PROVETYPE"));
    EXPECT_TRUE(names.contains("Elev.Fornavn"));
}

using ElevvisProeveoversigtPdfTest = ElevvisProeveoversigtBase;

// Needs the pdftotext program on the path; if it cannot start, waitForFinished returns false and
// the test stops there.
TEST_F(ElevvisProeveoversigtPdfTest, TheOverviewOnItsShippedTemplateReadsBack)
{
    const QString pdf = dir.file("elevvis.pdf");
    printDialogs.answerOptions(1, pdf);
    PrintElevvisProeveoversigt(nullptr, {"2203"});
    QProcess p;
    // The final "-" sends the text to standard output, where it is read below.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *expected : {"Prøveoversigt", "9.A mundtlig", "Karen Lind", "Anne Holm"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
            << expected << "\n"
            << text.toStdString() << dialogs.messageTexts().join(' ').toStdString();
}

} // namespace
