/*
 * Runs the CSV exports and the quality report against a test database and checks the files, the
 * messages and the log records they leave. An export asks for a file name, reads its lines from a
 * stored procedure, writes them and reports completion; some exports also log the CPR numbers they
 * gave out. Save dialogs and messages are scripted, so a test queues its answers before it calls
 * Execute. Several tests replace a stored procedure in their own database to force odd lines, an
 * empty result or an error. The formatting of a report line is tested on its own, without a
 * database.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exports/codepage.h"
#include "exports/file_export.h"
#include "exports/quality_report.h"
#include "exports/tests/export_files.h"
#include "shell/wait_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Adds a database, scripted dialogs and a school to LogServiceTest, whose SetUp runs first and
// whose TearDown runs last, so the log service is there throughout.
class FileExportTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        useSchool(1, 751001);
        Bruger().Skole->KommuneId = 751;
        Bruger().Skole->KommuneNavn = "Aarhus";
        Bruger().Skoleaar = 2026;
        // Fixed after 5 September, so a list that counts pupils on the 5th can be told from one
        // that counts them on the work date.
        Bruger().Arbejdsdato = QDate(2026, 12, 1);
    }
    void TearDown() override
    {
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        // The default locale belongs to the whole process, and the quality report test changes it.
        // TearDown also runs after a failed ASSERT, so the next test gets the system's locale back
        // in any case.
        QLocale::setDefault(QLocale::system());
        tests::LogServiceTest::TearDown();
    }
    // Sets the id and the code in both places where they are kept, so they cannot disagree. The
    // municipality and the year stay as SetUp left them, and the code ends up in suggested file
    // names such as "SkemaA_751310.csv".
    void useSchool(int id, int code)
    {
        Bruger().AktuelSkoleId = id;
        Bruger().Skole->Id = id;
        Bruger().Skole->Skolekode = code;
        Bruger().AktuelSkoleKode = QString::number(code);
    }

    // Keeps only the records of type "Eksport", so other entries in the log do not disturb the
    // counts.
    QList<QJsonObject> exportRecords() const
    {
        return p19Records(
            [&](const QJsonObject &o) { return o["_zop_type"].toString() == "Eksport"; });
    }
    static QByteArray read(const QString &file) { return exporttests::readFile(file); }
    static QStringList lines(const QString &file) { return exporttests::fileLines(file); }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs saveDialogs;
};

} // namespace

TEST_F(FileExportTest, FronterWritesTheSchoolsPupilsAndLogsTheirNumbers)
{
    const QString file = dir.file("fronter.csv");
    // The path and the expected message are set up first, since both dialogs appear inside
    // Execute.
    saveDialogs.choose(file, 1);
    dialogs.expectMessage("Eksporten er gennemført. Filen er placeret på: " + file,
                          shell::MessageKind::Information);
    TFronterEksport eksport(dm.pFIBDatabase);
    ASSERT_TRUE(eksport.Execute());
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].filter, "CSV file (*.csv)|*.csv");
    EXPECT_EQ(saveDialogs.requests()[0].fileName, "Fronter.csv");
    EXPECT_TRUE(saveDialogs.requests()[0].overwritePrompt);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Fronter");
    // The export may set a wait cursor, and none may be left afterwards.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const QStringList written = lines(file);
    // The expected number comes from a separate query: undeleted pupils in undeleted main classes
    // of school 1 whose enrolment covers 1 December 2026, both ends included and an empty end date
    // counted as open. The file has one line per such enrolment and no heading.
    const int expected =
        school
            .scalar("SELECT COUNT(*) FROM TELEVTILHOLD E JOIN THOLD H ON H.ID = E.HOLDID AND "
                    "H.STAMKLASSE = 1 AND H.DELETED = 0 JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                    "AND SA.SKOLEID = 1 JOIN TPERSON P ON P.ID = E.ELEVID AND P.DELETED = 0 "
                    "WHERE E.FRA_DATO <= '2026-12-01' AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= "
                    "'2026-12-01')")
            .toInt();
    EXPECT_EQ(written.size(), expected);
    // The last value is empty for this pupil but its separator stays, so a line has five columns
    // whether or not the pupil has a user name.
    EXPECT_TRUE(written.contains("1203184006;Søren;Ålund;3.b;"))
        << written.join('\n').toStdString();
    EXPECT_TRUE(written.contains("1403134038;Emma;Hansen;7.B;emma1234"));
    QStringList cprs;
    for (const QString &l : written)
        cprs << l.section(';', 0, 0);
    // The numbers are sorted because the logged ones are compared in sorted order, whatever order
    // the file has.
    cprs.sort();
    const QList<QJsonObject> records = exportRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["full_message"].toString(), "Fronter Eksport");
    EXPECT_EQ(persons(records[0]), cprs);
}

TEST_F(FileExportTest, SkemaAAndTheSeptemberListCountThePupilsOfTheFifthBySchoolOfResidence)
{
    // The school must be chosen before the export, which takes both its pupils and the suggested
    // file name from it.
    useSchool(3101, 751310);
    const QString skemaA = dir.file("a.csv");
    saveDialogs.choose(skemaA, 1);
    dialogs.expectMessage("Eksporten er gennemført. Filen er placeret på: " + skemaA,
                          shell::MessageKind::Information);
    ASSERT_TRUE(TSkemaAEksport(dm.pFIBDatabase).Execute());
    EXPECT_EQ(saveDialogs.requests()[0].fileName, "SkemaA_751310.csv");
    // Ebbe came after the 5th, Frida left after it; Bodil lives in Søby.
    EXPECT_EQ(lines(skemaA), (QStringList{"751310;751;Aarhus;1004114007;Ask;Friis;9",
                                          "751310;751;Aarhus;0505114000;Frida;Tidligere;9",
                                          "751310;802;Søby Kommune;2010114007;Bodil;Friis;9"}));
    ASSERT_EQ(exportRecords().size(), 1);
    EXPECT_EQ(exportRecords()[0]["full_message"].toString(), "Skema A Eksport");
    // The same three pupils as in the file, but in the order of their numbers.
    EXPECT_EQ(persons(exportRecords()[0]), (QStringList{"0505114000", "1004114007", "2010114007"}));
    EXPECT_EQ(dialogs.shown()[0].caption, "Skema A");

    // The boarding school's list: Carl was recorded in Søby on the 5th. No §19 record.
    useSchool(3102, 751320);
    const QString sept = dir.file("sept.csv");
    saveDialogs.choose(sept, 1);
    dialogs.expectMessage("Eksporten er gennemført. Filen er placeret på: " + sept,
                          shell::MessageKind::Information);
    ASSERT_TRUE(T5SeptListeEksport(dm.pFIBDatabase).Execute());
    // The requests pile up over the test, so the second export's dialog has index 1.
    EXPECT_EQ(saveDialogs.requests()[1].fileName, "5SeptListe_751320.csv");
    EXPECT_EQ(saveDialogs.requests()[1].filter, "CSV file (*.csv)|*.csv");
    EXPECT_EQ(lines(sept), (QStringList{"751320;802;Søby Kommune;0106104018;Carl;Kost;10",
                                        "751320;802;Søby Kommune;2412104008;Dina;Kost;10"}));
    EXPECT_EQ(dialogs.shown()[1].caption, "5 Sept. liste");
    // Still the one record from the first export, as this list adds none.
    EXPECT_EQ(exportRecords().size(), 1);
}

TEST_F(FileExportTest, LinesAsTheProcedureGivesThemAndNoneGiveAnEmptyFile)
{
    const QString file = dir.file("fronter.csv");
    {
        // The block closes the file before the export opens it. The old text must be gone
        // afterwards, which shows that the file is replaced and not appended to.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("gammel fil\r\n");
    }
    // This version gives a single line, and only for school 1. The blanks around the line must
    // reach the file untouched, followed by CR and LF.
    school.exec("CREATE OR ALTER PROCEDURE EKSTRAKT_FRONTER_SKOLE_V2 (SKOLE_ID INTEGER, DATO "
                "DATE) RETURNS (OUTLINE VARCHAR(1000), CPRNUMRE_TIL_LOGNING VARCHAR(1000)) AS "
                "BEGIN IF (SKOLE_ID = 1) THEN BEGIN OUTLINE = '  blanke; omkring  '; "
                "CPRNUMRE_TIL_LOGNING = ' 1004114007 '; SUSPEND; END END");
    saveDialogs.choose(file, 1);
    dialogs.expectMessage("Eksporten er gennemført. Filen er placeret på: " + file,
                          shell::MessageKind::Information);
    ASSERT_TRUE(TFronterEksport(dm.pFIBDatabase).Execute());
    EXPECT_EQ(read(file), "  blanke; omkring  \r\n");

    // The procedure gives no line for school 2. That is still a completed export: the file is
    // emptied, a second message is shown and a record without persons is logged.
    useSchool(2, 280102);
    saveDialogs.choose(file, 1);
    ASSERT_TRUE(TFronterEksport(dm.pFIBDatabase).Execute());
    EXPECT_EQ(read(file), QByteArray());
    EXPECT_EQ(dialogs.shown().size(), 2u);
    const QList<QJsonObject> records = exportRecords();
    ASSERT_EQ(records.size(), 2);
    QStringList counts;
    for (const QJsonObject &r : records)
        counts << QString::number(persons(r).size());
    // Sorted, so that the check does not depend on the order in which the records are found.
    counts.sort();
    EXPECT_EQ(counts, (QStringList{"0", "1"}));
}

TEST_F(FileExportTest, CancelOrAFailureWritesAndLogsNothing)
{
    saveDialogs.cancelNext();
    // Cancelling the save dialog makes Execute return false, without an error or a message.
    EXPECT_FALSE(TSkemaAEksport(dm.pFIBDatabase).Execute());
    EXPECT_TRUE(dialogs.shown().empty());

    const QString file = dir.file("a.csv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sidste år\r\n");
    }
    // The first line is delivered and the second divides by zero, since SKOLE_ID - SKOLE_ID is 0.
    // An export that wrote each line straight into the chosen file would already have destroyed
    // the old content by then.
    school.exec("CREATE OR ALTER PROCEDURE PRIVAT_SKEMA_A_EKSPORT (SKOLE_ID INTEGER, DATO DATE) "
                "RETURNS (OUTLINE VARCHAR(1000), CPRNUMRE_TIL_LOGNING VARCHAR(1000)) AS BEGIN "
                "OUTLINE = 'a'; CPRNUMRE_TIL_LOGNING = ''; SUSPEND; OUTLINE = 1 / (SKOLE_ID - "
                "SKOLE_ID); SUSPEND; END");
    saveDialogs.choose(file, 1);
    EXPECT_ANY_THROW(TSkemaAEksport(dm.pFIBDatabase).Execute());
    // The wait cursor must also go when an exception leaves Execute.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(read(file), "sidste år\r\n");
    EXPECT_TRUE(dialogs.shown().empty());

    // A folder chosen as the file: a Danish error, nothing written, no completion message.
    saveDialogs.choose(dir.path(), 1);
    // Caught by hand because the text of the error is checked too; ADD_FAILURE reports the case
    // where nothing is thrown.
    try {
        TFronterEksport(dm.pFIBDatabase).Execute();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("kunne ikke skrives")) << e.what();
    }
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_TRUE(dialogs.shown().empty());

    // From the menu the error reaches the user, after the usage record.
    saveDialogs.choose(file, 1);
    // The failing procedure is still in place. Execute throws, while this menu function turns the
    // error into a message.
    RunSkemaAEksport();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    dialogs.verifyAndClear();
    // The count is 1 although Execute was called twice directly above, so the usage record comes
    // from the menu function and is written even if the export fails.
    EXPECT_EQ(school.scalar("SELECT COUNT(*) FROM ZOP_STATS_LOG WHERE TITLE = 'Skema A'").toInt(),
              1);
    EXPECT_TRUE(exportRecords().isEmpty());
}

TEST(KvalitetsrapportLine, TwoDecimalsWithTheSeparatorAndNothingAfterTheLast)
{
    // The decimals are given with four places: 53750 is 5.3750 and becomes 5,38, and -1250 is
    // -0.1250 and becomes -0,13, so a half is rounded away from zero. Large numbers get no
    // thousands separator, and a null value leaves its column empty but in place.
    const struct
    {
        QVariant number;
        QChar point;
        QString expected;
    } cases[] = {
        {12.5, ',', "S;4;T;K;12,50;8"},
        {12.5, '.', "S;4;T;K;12.50;8"},
        {QVariant::fromValue(db::Decimal(53750, 4)), ',', "S;4;T;K;5,38;8"},
        {QVariant::fromValue(db::Decimal(-1250, 4)), ',', "S;4;T;K;-0,13;8"},
        {3, ',', "S;4;T;K;3,00;8"},
        {1234567.0, ',', "S;4;T;K;1234567,00;8"},
        {QVariant(), ',', "S;4;T;K;;8"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TKvalitetsrapport::Line("S", 4, "T", "K", c.number, 8, c.point), c.expected)
            << c.expected.toStdString();
}

TEST_F(FileExportTest, TheQualityReportOfTheMunicipality)
{
    // Danish is set so that the file is expected with a decimal comma on every machine.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    const QString file = dir.file("kvalitet.csv");
    // The callback runs while the save dialog is open and checks that the wait window is already
    // up; after Execute it must be gone.
    saveDialogs.onAsk([](const shell::SaveDialogRequest &) { EXPECT_NE(WaitWindow(), nullptr); });
    saveDialogs.choose(file, 1);
    dialogs.expectMessage("Filen er dannet og gemt på " + file +
                              "\r\n\r\nDu kan åbne filen med et regneark- eller "
                              "tekstbehandlingsprogram.",
                          shell::MessageKind::Information);
    TKvalitetsrapport rapport(dm.pFIBDatabase, dm.pFIBTransactionRead);
    ASSERT_TRUE(rapport.Execute());
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_EQ(dialogs.shown()[0].caption, "Kvalitetsrapport");
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].filter, "Semikolonsepareret (*.csv)|*.csv");
    EXPECT_EQ(saveDialogs.requests()[0].filterIndex, 1);
    // The suggested name has the desktop folder in front and the municipality's name from SetUp in
    // it.
    EXPECT_EQ(saveDialogs.requests()[0].fileName,
              QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
                  .filePath("Kvalitetsrapport_Aarhus.csv"));

    const QStringList written = lines(file);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written[0], "SKOLE;§;TEKST;TXT;TAL;ANTAL_KARAKTER");
    for (const QString &l : written)
        EXPECT_FALSE(l.endsWith(';')) << l.toStdString();
    // The anchored pattern picks the lines of one school, one for each of the five figures. With 8
    // marks, 12,50 per cent is one mark of 10 or 12, as 1 / 8 = 0.125. Without exam marks the
    // average is empty and the count 0.
    EXPECT_EQ(
        written.filter(QRegularExpression("^Aarhus Friskole;")),
        (QStringList{"Aarhus Friskole;1;Antal elever i stamklasser pr. 5. september;Elever;"
                     "3,00;0",
                     "Aarhus Friskole;2;Gennemsnitligt antal elever pr. "
                     "stamklasse;Klassekvotient;3,00;0",
                     "Aarhus Friskole;3;Gennemsnit af standpunktskarakterer;Standpunkt;5,38;8",
                     "Aarhus Friskole;4;Andel standpunktskarakterer på 10 eller 12 "
                     "(%);Standpunkt 10-12;12,50;8",
                     "Aarhus Friskole;5;Gennemsnit af prøvekarakterer;Prøver;;0"}));
    // Other municipalities' schools and the administration are not in it.
    EXPECT_TRUE(written.filter("Søby Skole").isEmpty());
    EXPECT_TRUE(written.filter("Børn og Unge").isEmpty());
}

TEST_F(FileExportTest, TheQualityReportCancelledOrFailingHidesTheWaitWindow)
{
    const QString file = dir.file("kvalitet.csv");
    saveDialogs.cancelNext();
    TKvalitetsrapport rapport(dm.pFIBDatabase, dm.pFIBTransactionRead);
    EXPECT_FALSE(rapport.Execute());
    EXPECT_EQ(WaitWindow(), nullptr);
    // No file may be made when the user cancels.
    EXPECT_FALSE(QFile::exists(file));

    // This version divides by zero before its first line, since KOMMUNEID - KOMMUNEID is 0.
    school.exec("CREATE OR ALTER PROCEDURE SP_KVALITETSRAPPORT2 (KOMMUNEID INTEGER, SKOLEAR "
                "INTEGER) RETURNS (SKOLE VARCHAR(100), ID INTEGER, DESCR VARCHAR(200), "
                "DESCR_KORT VARCHAR(50), NUMBER NUMERIC(18, 4), ANTAL_KARAKTER INTEGER) AS BEGIN "
                "ID = 1 / (KOMMUNEID - KOMMUNEID); SUSPEND; END");
    saveDialogs.choose(file, 1);
    // The error ends as a message to the user here, and the wait window has to be closed on that
    // way out as well.
    RunKvalitetsrapport();
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    dialogs.verifyAndClear();
}
