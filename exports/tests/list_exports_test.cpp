/*
 * Runs the list exports against a test school database and checks the files written, the dialogs
 * shown and the log records. A typical test scripts its dialogs first, then calls run(), which
 * builds a selection from pupil ids, picks a format in the export window and presses OK; lines()
 * and exportRecords() read back the file and the log. Novax and one SU case call the export
 * directly. The signed-in user is shared state, so SetUp() fills it and TearDown() resets it.
 */
#include "core/dm/dm.h"
#include "core/printdata/mem_data.h"
#include "core/printdata/pupil_print_data.h"
#include "core/search/zop_search.h"
#include "core/user/bruger.h"
#include "exports/codepage.h"
#include "exports/export_window.h"
#include "exports/novax_export.h"
#include "exports/photo_window.h"
#include "exports/su_export.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

// The catalogue's formats that read the school database, and the Novax file, on the demo
// schools: school 1 (751001) and the boarding school 3410 (341001) of Kostby Kommune.
class ListExportsTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        signIn(1, 1, 751);
        folder = dir.file("ud");
        QDir().mkpath(folder);
    }
    // Bruger() returns a reference to an object that outlives the fixture, so a date or school
    // left behind would carry over into the next test.
    void TearDown() override
    {
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        Bruger().SkoleaarId = 0;
        tests::LogServiceTest::TearDown();
    }
    // Sets the school id in both places that hold it, the user and its Skole object, so that they
    // agree. The fixed working date in school year 2026 keeps expected dates and school starts
    // independent of the day the tests run.
    void signIn(int skoleId, int skoletype, int kommune)
    {
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = skoleId;
        bruger.Skole->Id = skoleId;
        bruger.Skole->Forvaltning = false;
        bruger.Skole->SkoletypeId = skoletype;
        bruger.Skole->KommuneId = kommune;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = QDate(2026, 12, 1);
    }
    ExportSelection selectionOf(const QStringList &ids)
    {
        TPupilPrintData printData(dm);
        TZopSearch search;
        TMemData mem;
        search.SearchToMemData(ids, printData.IBDElever, mem);
        return ExportSelection::FromMemData(mem);
    }
    // Runs the format over the pupils in a catalogue; true when the catalogue closed.
    bool run(const QString &caption, const QStringList &ids, const QString &personIds = {})
    {
        // The selection and the person id text reach the window separately. By default the text is
        // the same ids joined by commas; personIds lets a test pass malformed text while the
        // selection stays valid.
        TformEksport w(nullptr, selectionOf(ids));
        w.SetPersonIds(personIds.isEmpty() ? ids.join(',') : personIds);
        w.SetFolder(folder);
        EXPECT_TRUE(w.ChooseFormat(caption)) << caption.toStdString();
        w.btnOK->click();
        return w.result() == QDialog::Accepted;
    }
    QStringList lines(const QString &name) const
    {
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString text = DecodeWindows1252(f.readAll());
        EXPECT_TRUE(text.endsWith("\r\n"));
        // Each line ends in a line break, so the split leaves one empty string at the end: two
        // lines give three parts, and the last is dropped.
        QStringList list = text.split("\r\n");
        list.removeLast();
        return list;
    }
    QList<QJsonObject> exportRecords(const QString &fullMessage) const
    {
        // The full message must match exactly. For the window's formats it is "Eksport til" plus
        // the caption, so the photographer format, whose caption already starts that way, is
        // looked up with the words doubled.
        return p19Records([&](const QJsonObject &o) {
            return o["_zop_type"].toString() == "Eksport" &&
                   o["full_message"].toString() == fullMessage;
        });
    }
    void choosePhotographer(const QString &navn)
    {
        // The handler runs later, when the dialog opens inside run(), so navn is captured by
        // value. A failed ASSERT leaves only the lambda, before the export button is pressed.
        modals.expect("frmEksportTilSkolefotograf", [navn](QDialog &d) {
            auto &chooser = static_cast<TfrmEksportTilSkolefotograf &>(d);
            ASSERT_TRUE(chooser.ChooseFotograf(navn)) << navn.toStdString();
            chooser.btnEksporter->click();
        });
    }

    // Members are destroyed in reverse order, so the database, declared before dm, outlives the
    // module attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
    QString folder;
};

} // namespace

// The two runs without output come first, while folder and log are still empty, so the checks
// after them show that neither left a trace.
TEST_F(ListExportsTest, ThePhotographersTypeChoosesTheLayoutOrNothing)
{
    // Type 5 and a cancelled chooser: no lines, no file.
    choosePhotographer("Fremtidsfoto");
    dialogs.expectMessage("Kan ikke eksportere - der er ingen data",
                          shell::MessageKind::Information);
    EXPECT_FALSE(run("Eksport til skolefotograf", {"2971", "2005"}));
    modals.expect("frmEksportTilSkolefotograf", [](QDialog &d) { d.reject(); });
    dialogs.expectMessage("Kan ikke eksportere - der er ingen data",
                          shell::MessageKind::Information);
    EXPECT_FALSE(run("Eksport til skolefotograf", {"2971", "2005"}));
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(exportRecords("Eksport til Eksport til skolefotograf").isEmpty());

    // Type 1: Ida's address protection has begun; her three address fields are empty.
    choosePhotographer("Aarhus Skolefoto");
    dialogs.expectQuestion("", shell::Answer::Yes);
    EXPECT_TRUE(run("Eksport til skolefotograf", {"2971", "2005"}));
    const QStringList file = lines("elever_751001.csv");
    ASSERT_EQ(file.size(), 2);
    QString ida;
    for (const QString &l : file)
        if (l.startsWith("2005;"))
            ida = l;
    ASSERT_FALSE(ida.isEmpty()) << file.join('|').toStdString();
    // Nine values each end in a semicolon, so the split gives ten parts, the last one empty.
    // Protection must blank values without removing their fields, or the later columns would
    // shift.
    EXPECT_EQ(ida.split(';').size(), 10);
    EXPECT_EQ(ida.section(';', 4, 7), ";;;"); // address, post code, town, phone
    EXPECT_TRUE(file.contains("2971;3.b;Søren;Ålund;Vej 1  st., Baghuset;8210;Aarhus V;86 10 20 "
                              "30;120318;"));
    // The catalogue's own record, and the photographer export's.
    const auto catalogue = exportRecords("Eksport til Eksport til skolefotograf");
    ASSERT_EQ(catalogue.size(), 1);
    EXPECT_EQ(catalogue[0]["_zop_exportedvalues"].toString(),
              "KLASSEBETEGNELSE,FORNAVN,EFTERNAVN,ADRESSE1,ADRESSE2,POSTNR,BYNAVN,TLFNRBESK,"
              "TLF_HJEM");
    const auto foto = p19Records(
        [](const QJsonObject &o) { return o["short_message"].toString() == "Fotoeksport"; });
    ASSERT_EQ(foto.size(), 1);
    EXPECT_EQ(foto[0]["_zop_exportedvalues"].toString(),
              "PID,FORNAVN,EFTERNAVN,ADRESSE1,ADRESSE2,POSTNR,BYNAVN");
    EXPECT_EQ(persons(foto[0]).size(), 2);
}

// Opening the chooser already selects a photographer. The second chooser is built after the table
// is emptied and has none to select: the button shows the message, keeps the window open and
// leaves the variant at 0, which has no layout.
TEST_F(ListExportsTest, TheChooserRefusesExportWithoutAPhotographer)
{
    TfrmEksportTilSkolefotograf chooser(nullptr);
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), "Eksport til skolefotograf");
    EXPECT_EQ(chooser.lblValgtFotograf->text(), "Valgt fotograf: Aarhus Skolefoto");
    chooser.hide();

    school.exec("DELETE FROM FOTOGRAF");
    TfrmEksportTilSkolefotograf empty(nullptr);
    empty.show();
    dialogs.expectMessage("Der skal vælges en fotograf!", shell::MessageKind::Information);
    empty.btnEksporter->click();
    EXPECT_TRUE(empty.isVisible());
    EXPECT_EQ(empty.Variant(), 0);
    empty.hide();
}

TEST_F(ListExportsTest, SundskolenettetWritesOnlyTheSexButLogsTheWholeSelection)
{
    dialogs.expectQuestion("", shell::Answer::Yes);
    EXPECT_TRUE(run("Sundskolenettet piger", {"2971", "2973"}));
    const QStringList file = lines("ssn-piger.csv");
    // The heading plus Astrid; Søren is in the selection but is not a girl. In her line, 2016 (10)
    // is the school start: year 2026 less grade 10.
    ASSERT_EQ(file.size(), 2);
    EXPECT_TRUE(file[0].startsWith("Bruger-Id;Kommune;"));
    EXPECT_TRUE(file[1].startsWith(";Aarhus;751;"));
    EXPECT_TRUE(file[1].contains(";K;230711-4006;Astrid Kjær;2016 (10);23-07-2011;10.a;"))
        << file[1].toStdString();
    EXPECT_EQ(persons(exportRecords("Eksport til Sundskolenettet piger").value(0)).size(), 2);
}

TEST_F(ListExportsTest, SUOfTheBoardingSchool)
{
    signIn(3410, 123, 3410);
    dialogs.expectQuestion("", shell::Answer::Yes);
    EXPECT_TRUE(run("SU", {"3410", "3411"}));
    // In each record the two dates are followed by N and the pupil's number, then KN and two
    // parent numbers of ten digits, zeros where a parent does not count, then 31 spaces.
    QStringList file = lines("SUEksport.txt");
    ASSERT_EQ(file.size(), 2);
    // Emil has lived with his mother and father since 15 August 2021.
    EXPECT_EQ(file[0],
              "34100100001150821310722N1508084001KN01087540281211754008" + QString(31, ' '));
    // Freja's membership ends in June; her mother lives elsewhere.
    EXPECT_EQ(file[1],
              "34100100001010826300627N2409114000KN00000000000000000000" + QString(31, ' '));
    // A number that lacks a digit counts as none.
    school.exec("UPDATE TPERSON SET CPRNR = '121175400' WHERE ID = 3414");
    dialogs.expectQuestion("", shell::Answer::Yes);
    EXPECT_TRUE(run("SU", {"3410"}));
    file = lines("SUEksport.txt");
    ASSERT_EQ(file.size(), 1);
    // Position 36 starts the two parent numbers, ten characters each. The first is unchanged, and
    // the one cut to nine digits has become ten zeros.
    EXPECT_EQ(file[0].mid(36, 20), "01087540280000000000");
    const auto records = exportRecords("Eksport til SU");
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0]["_zop_exportedvalues"].toString(),
              "PID,SKOLEKODE,FRA_DATO,TIL_DATO,CPRNR");

    // More ids than one IN list takes.
    QStringList many;
    // These ids match no pupil, and the real one is added last, so it is found only if the list is
    // read to its end.
    for (int i = 0; i < 1600; ++i)
        many << QString::number(100000 + i);
    many << "3410";
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    TSUEksport(dm.pFIBDatabase, Bruger().Arbejdsdato).Execute(many, buffer);
    EXPECT_TRUE(out.startsWith("34100100001150821310722N1508084001")) << out.toStdString();
    EXPECT_EQ(out.count("\r\n"), 1);

    // Ids that are not whole numbers are refused before anything is read.
    dialogs.expectError("Ugyldigt person-id: \"3410 OR 1=1\"");
    EXPECT_FALSE(run("SU", {"3410"}, "3411,3410 OR 1=1"));
}

TEST_F(ListExportsTest, PisaWritesItsOwnFileAndTheCatalogueStaysOpen)
{
    const QString name = "pisa_" + QDate::currentDate().toString("dd-MM-yyyy") + ".csv";
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(name));
    dialogs.expectMessage("Data er eksporteret til: " + path, shell::MessageKind::Information);
    // run() returns false although the file is written: this format reports the path in its own
    // message and the window is not accepted.
    EXPECT_FALSE(run("PISA", {"3410", "3411", "3412"}));
    EXPECT_EQ(lines(name), QStringList({"Gustav Holm;1705114001;Dreng;9.H;2;0;;9",
                                        "Freja Møller;2409114000;Pige;10.K;2;1;;10",
                                        "Emil Sørensen;1508084001;Dreng;10.K;2;0;Danmark;10"}));
    EXPECT_EQ(dialogs.shown().back().caption, "Information");
    EXPECT_EQ(exportRecords("Eksport til PISA").size(), 1);

    // A file that cannot be opened: the message, no file, no record.
    QFile::remove(QDir(folder).filePath(name));
    // A directory with the file's name makes opening it for writing fail. The file had to be
    // removed first, since mkdir() cannot reuse a taken name.
    QDir(folder).mkdir(name);
    dialogs.expectError("En fil med sammen navn og placering er åben. Luk filen og prøv "
                        "igen.\r\nData kan ikke eksporteres.");
    EXPECT_FALSE(run("PISA", {"3410"}));
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(name)).isDir());
    EXPECT_EQ(exportRecords("Eksport til PISA").size(), 1);
}

TEST_F(ListExportsTest, BossHasTheFourLineTypesAndIgnoresJunkInTheIds)
{
    signIn(3410, 123, 3410);
    dialogs.expectQuestion("", shell::Answer::Yes);
    // Only 3410 and 3411 count. The x and the lone dash are not numbers, and 99999999999 is beyond
    // a 32-bit integer, which ends at 2147483647. SU refuses malformed text; this format skips it.
    EXPECT_TRUE(run("BOSS", {"3410", "3411"}, "3410, 3411;x,99999999999,-"));
    // Line type 1 is a pupil, 2 a team, 3 a teacher and 4 a pupil's place on a team. The initials
    // HH tie the team to its teacher, and type 4 refers back by pupil number and team name.
    EXPECT_EQ(lines("BOSS.txt"),
              QStringList({"1;2409114000;Freja;Møller;Kostvej 3;8210;Aarhus V;01-08-2026;;;",
                           "1;1508084001;Emil;Sørensen;Kostvej 1;8210;Aarhus V;15-08-2021;86 34 10 "
                           "01;;emil@example.dk",
                           "2;Fysikhold;Fysik;HH;2",
                           "3;0108754036;HH;Hanne;Holm;Lærervej 5;8210;Aarhus V;;20 34 10 "
                           "16;hh@example.dk",
                           "4;2409114000;Fysikhold;Fysik", "4;1508084001;Fysikhold;Fysik"}));
}

TEST_F(ListExportsTest, NovaxForTheMunicipality)
{
    tests::ScriptedSaveDialogs saveDialogs;
    const QString file = dir.file("novax.txt");

    // A municipality without pupils: the message and no file.
    signIn(1, 1, 3411);
    saveDialogs.choose(file, 1);
    dialogs.expectMessage("Ingen data til eksport", shell::MessageKind::Information);
    // Without a name the export asks for one through the save dialog; the later calls pass a name
    // and get a confirmation question instead.
    EXPECT_FALSE(ExportNovaxSkole(QString()));
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].fileName, "Novaxelev.txt");
    EXPECT_EQ(saveDialogs.requests()[0].defaultExt, "txt");
    EXPECT_FALSE(QFile::exists(file));

    // With a name the user is asked; No ends it.
    signIn(1, 1, 3410);
    dialogs.expectQuestion("Vil du eksportere til Novax Skole?", shell::Answer::No);
    EXPECT_FALSE(ExportNovaxSkole(file));
    EXPECT_FALSE(QFile::exists(file));

    dialogs.expectQuestion("Vil du eksportere til Novax Skole?", shell::Answer::Yes);
    dialogs.expectMessage("Eksport udført", shell::MessageKind::Information);
    EXPECT_TRUE(ExportNovaxSkole(file));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(DecodeWindows1252(in.readAll()), "341001;2409114000;Freja;Møller;10.K;10\r\n"
                                               "341001;1508084001;Emil;Sørensen;10.K;10\r\n"
                                               "341002;1705114001;Gustav;Holm;9.H;9\r\n");
    const auto records = exportRecords("Novax forvaltning Eksport");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(persons(records[0]), QStringList({"1508084001", "1705114001", "2409114000"}));
}
