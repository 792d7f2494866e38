/*
 * Drives the export dialog, and the school-wide Dantek export, against a demo school database and
 * checks the files, the questions and messages shown, and the log records sent. Pupil ids are
 * searched into a selection, the dialog gets the selection, a folder and a format, and a click on
 * OK does the whole export before the test reads the result. Expected questions must be queued
 * before that click. The signed-in user and the country settings are global and shared by the
 * tests, so what a test changes there has to be put back.
 */
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/printdata/mem_data.h"
#include "core/printdata/pupil_print_data.h"
#include "core/search/zop_search.h"
#include "core/user/bruger.h"
#include "exports/codepage.h"
#include "exports/export_window.h"
#include "exports/school_export.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

namespace {

// Classes and address protection are judged on this day and not on today's date, which keeps the
// expected files stable. The SQL in the tests repeats it as '2026-12-01'.
const QDate workDate(2026, 12, 1);

// Gives each test a school database attached to dm, a signed-in user at school 1 and an empty
// output folder. The log service of the base class collects the records that the exports send.
class ExportWindowTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the directory used for the output folder below belongs to
        // it.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.Skole->Forvaltning = false;
        bruger.Skole->SkoletypeId = 1;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = workDate;
        // The register never hands out a number that fails the check; a typing error can.
        school.exec("UPDATE TPERSON SET CPRNR = '0202104001' WHERE ID = 2972");
        folder = dir.file("ud");
        QDir().mkpath(folder);
    }
    // Bruger() is global, so the date and ids set for a test are cleared here before the base
    // closes down.
    void TearDown() override
    {
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        Bruger().SkoleaarId = 0;
        tests::LogServiceTest::TearDown();
    }

    // The selection as the pupil window reads it: the wide pupil rows with the parents' columns.
    ExportSelection selectionOf(const QStringList &ids)
    {
        // The query belongs to printData and the rows pass through mem, and both end with this
        // function. The selection is all that is left for the dialog to use.
        TPupilPrintData printData(dm);
        TZopSearch search;
        TMemData mem;
        search.SearchToMemData(ids, printData.IBDElever, mem);
        return ExportSelection::FromMemData(mem);
    }
    // Runs the format over the pupils in a catalogue; true when the catalogue closed.
    bool run(const QString &caption, const QStringList &ids, const QString &personIds = {})
    {
        // The dialog is never shown: the click runs the export at once, and the result is Accepted
        // only when the export let the dialog close. A refused question, an error or a missing
        // choice leaves it open and gives false. Output goes to the common folder, so a second run
        // meets the files of the first.
        TformEksport w(nullptr, selectionOf(ids));
        w.SetPersonIds(personIds);
        w.SetFolder(folder);
        EXPECT_TRUE(w.ChooseFormat(caption)) << caption.toStdString();
        w.btnOK->click();
        return w.result() == QDialog::Accepted;
    }
    // Lets the tests compare with the number stored in the demo data without repeating it.
    QString cpr(int id)
    {
        return school.scalar(QStringLiteral("SELECT CPRNR FROM TPERSON WHERE ID = %1").arg(id))
            .toString();
    }
    // Splits at LF and requires a CR before it: "a\r\nb\r\n" gives "a" and "b", the empty piece
    // after the last line being dropped. A file that cannot be opened gives an empty list, just as
    // an empty file does, so tests that need the difference check that the file exists.
    QList<QByteArray> fileLines(const QString &name) const
    {
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray &l : lines) {
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
        }
        return lines;
    }
    // Picks the export records out of all that the log service received.
    QList<QJsonObject> exportRecords() const
    {
        return p19Records(
            [&](const QJsonObject &o) { return o["_zop_type"].toString() == "Eksport"; });
    }

    // Declared before dm, so the database is destroyed after the module attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    QString folder;
};

} // namespace

TEST_F(ExportWindowTest, IntegraVersionsOnTheDemoSchool)
{
    const QStringList ids = {"2971", "2972", "2973"};
    // The stored street is "Vej 1; st.", as the Aleph test shows. Here the semicolon separates the
    // fields, so the one in the street becomes a blank, which gives two blanks in a row.
    const QByteArray soeren =
        EncodeWindows1252("1203184006;03b;Ålund;Søren;;Vej 1  st.;Baghuset;8210;"
                          "86 10 20 30;2027-06-30;soeren@example.dk;");
    const struct
    {
        QString caption;
        // Integra 2 also writes the pupil whose number fails the check, which gives 3 lines; the
        // later versions leave that pupil out and give 2.
        bool invalidCprWritten;
        // Version 2 writes the class as 3.b and puts both address lines in one field with a comma,
        // followed by the town. The later ones write 03b, with the grade padded to two digits, and
        // keep the address lines apart. Version 8 adds the school's name before the e-mail.
        QByteArray first;
    } cases[] = {
        {"Integra 2", true,
         EncodeWindows1252("1203184006;3.b;Ålund;Søren;;Vej 1  st.,Baghuset;Aarhus V;8210;86 10 "
                           "20 30;2027-06-30;soeren@example.dk;")},
        {"Integra v. 5", false, soeren},
        {"Integra v. 6", false, soeren},
        {"Integra v. 8", false,
         EncodeWindows1252("1203184006;03b;Ålund;Søren;;Vej 1  st.;Baghuset;8210;86 10 20 "
                           "30;2027-06-30;Skovbakkeskolen;soeren@example.dk;")},
    };
    // All four versions write EADATA.DAT in the same folder, so from the second run on an existing
    // file is replaced. No dialog may appear for that, which the last line of the test checks.
    for (const auto &c : cases) {
        EXPECT_TRUE(run(c.caption, ids)) << c.caption.toStdString();
        const QList<QByteArray> lines = fileLines("EADATA.DAT");
        ASSERT_FALSE(lines.isEmpty()) << c.caption.toStdString();
        EXPECT_EQ(lines.first(), c.first) << c.caption.toStdString();
        EXPECT_EQ(lines.size(), c.invalidCprWritten ? 3 : 2) << c.caption.toStdString();
        bool hasInvalid = false;
        for (const QByteArray &l : lines)
            hasInvalid = hasInvalid || l.startsWith("0202104001;");
        EXPECT_EQ(hasInvalid, c.invalidCprWritten) << c.caption.toStdString();
        if (c.caption != "Integra 2") {
            // Grade 10 already has two digits and gets no zero. Integra 2 writes classes in
            // another form and is therefore left out.
            EXPECT_TRUE(lines.last().startsWith("2307114006;10a;Kj\xE6r;Astrid;c/o Mona Kj\xE6r;"));
        }
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ExportWindowTest, OneRecordWithEveryPupilOfTheSelectionInUpperCase)
{
    // Integra 5 writes only Søren: the pupil with the failing number and the pupil without a
    // current class are read but not written.
    ASSERT_TRUE(run("Integra v. 5", {"2971", "2972", "2012"}));
    EXPECT_EQ(fileLines("EADATA.DAT").size(), 1);
    const QList<QJsonObject> records = exportRecords();
    ASSERT_EQ(records.size(), 1);
    // The log names the pupils that were read, three here, and not just the one that was written.
    // The lists are compared by position, hence the sorting.
    QStringList expected = {cpr(2971), cpr(2972), cpr(2012)};
    expected.sort();
    EXPECT_EQ(persons(records[0]), expected);
    EXPECT_EQ(records[0]["_zop_exportedvalues"].toString(),
              "CPRNR,KLASSETRIN,KLASSESPOR,EFTERNAVN,FORNAVN,CONVN,ADRESSE1,ADRESSE2,BYNAVN,POSTNR,"
              "TLFNR,AFGANGSDATO,EMAIL");
    EXPECT_EQ(records[0]["full_message"].toString(), "Eksport til Integra v. 5");
    EXPECT_EQ(records[0]["_zop_WindowName"].toString(), "formEksport");
}

TEST_F(ExportWindowTest, TheCommonWriteStepAsksAndNoLeavesTheFileAndTheDialog)
{
    // The dialogs show the path with the platform's separators, so the expected text needs the
    // same form.
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath("Aleph_751001.txt"));
    // This format asks before writing even when there is no file yet; with a file in place the
    // question changes to one about overwriting.
    dialogs.expectQuestion("Gem filen " + path + " ?", shell::Answer::No);
    EXPECT_FALSE(run("Aleph Skolebibliotek", {"2971", "2002"}));
    EXPECT_FALSE(QFile::exists(path));

    {
        // The block closes the file, and so flushes its bytes, before the export looks at it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("gammel");
    }
    const QString overwrite = "Filen " + path + " eksisterer i forvejen,\rvil du overskrive den?";
    dialogs.expectQuestion(overwrite, shell::Answer::No);
    EXPECT_FALSE(run("Aleph Skolebibliotek", {"2971", "2002"}));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "gammel");
    }

    dialogs.expectQuestion(overwrite, shell::Answer::Yes);
    EXPECT_TRUE(run("Aleph Skolebibliotek", {"2971", "2002"}));
    const QList<QByteArray> lines = fileLines("Aleph_751001.txt");
    // One header line and two pupils.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Headerlinie");
    // Sorted by class: grade 3, track "A" before "b".
    EXPECT_TRUE(lines[1].startsWith(cpr(2002).toLatin1() + "\tHansen\tOliver\t"));
    EXPECT_EQ(lines[2], EncodeWindows1252("1203184006\tÅlund\tSøren\tVej 1; st.\t8210\tAarhus "
                                          "V\t86 10 20 30\t3.b\t751001\t"));
    for (const auto &s : dialogs.shown())
        EXPECT_EQ(s.caption, "Ekporter data");
    EXPECT_EQ(exportRecords().size(), 3); // each run logs before it asks
}

TEST_F(ExportWindowTest, DDElibraBlanksAddressesWhoseProtectionHasBegun)
{
    ASSERT_TRUE(run("DDElibra", {"2005", "2010", "2971"}));
    const QList<QByteArray> records = fileLines("DDElibra.txt");
    ASSERT_EQ(records.size(), 3);
    // Records are looked up by their first ten bytes, the person number, so the test does not
    // depend on the order of the pupils.
    QHash<QByteArray, QByteArray> byCpr;
    for (const QByteArray &r : records) {
        // Records have a fixed width, so a value is found by its offset alone and a missing one
        // must be filled with blanks.
        EXPECT_EQ(r.size(), 225);
        EXPECT_EQ(r.mid(183, 1), "0");
        byCpr.insert(r.left(10), r);
    }
    // The address columns are bytes 44 to 172, since 44 + 129 = 173, and all are blank for a
    // protected pupil. Within them the street is read from byte 78 and the post code with town
    // from byte 148; that last column ends at 173 too.
    EXPECT_TRUE(byCpr.value(cpr(2005).toLatin1()).mid(44, 129).trimmed().isEmpty());
    // This pupil's protection begins after the work date, so the street is still written.
    EXPECT_EQ(byCpr.value(cpr(2010).toLatin1()).mid(78, 36).trimmed(), "Strandvej 44");
    EXPECT_EQ(byCpr.value("1203184006").mid(148, 25).trimmed(), "8210 Aarhus V");

    // DDElibra has its own question, without the path, and asks it only when the file exists: the
    // first run above needed no answer.
    dialogs.expectQuestion(
        "Filen eksisterer allerede. Ønsker du at overskrive den eksisterende fil",
        shell::Answer::No);
    EXPECT_FALSE(run("DDElibra", {"2971"}));
    EXPECT_EQ(fileLines("DDElibra.txt").size(), 3);
    // The refused run left no record. The formats that use the common write step log before they
    // ask and would have given a second one.
    EXPECT_EQ(exportRecords().size(), 1);
}

TEST_F(ExportWindowTest, DantekReadsBackAsTwentyThreeFieldsARow)
{
    // The file name carries today's date and not the work date.
    const QString name =
        "DantekBibliomatik_" + QDate::currentDate().toString("dd-MM-yyyy") + ".csv";
    dialogs.expectQuestion("", shell::Answer::Yes);
    ASSERT_TRUE(run("Dantek BiblioMatik", {"2971", "2972", "2973"}));
    const QString file = QDir(folder).filePath(name);
    ASSERT_TRUE(QFile::exists(file));

    // Python's csv module serves as an independent reader: it shows that quoting, separators and
    // encoding hold together for another program. The empty newline argument leaves the line
    // endings to that module.
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, sys\n"
                             "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                             "    for row in csv.reader(f):\n"
                             "        print(len(row), row[3], row[8], row[21], row[22], sep='|')\n",
                             file});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList rows =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Sorted as text, so the order of the pupils in the file does not matter.
    rows.sort();
    EXPECT_EQ(rows, QStringList({"23|02-02-2010|Aarhus|0|10.a", "23|12-03-2018|Aarhus|0|3.b",
                                 "23|23-07-2011|Aarhus|0|10.a"}));
    // A comma at the end of a line would be read as one more, empty, field and make 24 of the 23.
    for (const QByteArray &line : fileLines(name))
        EXPECT_FALSE(line.endsWith(','));
}

TEST_F(ExportWindowTest, BadInputIsRefusedWithADanishErrorAndWritesNothing)
{
    // A person id that is no number: nothing is read, written or logged.
    dialogs.expectError("Ugyldigt person-id: \"2971 OR 1=1\"");
    // The ids are checked one by one: 2972 passes, and the error quotes just the second entry.
    EXPECT_FALSE(run("Integra 2", {"2971"}, "2972,2971 OR 1=1"));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("EADATA.DAT")));

    // A folder that does not exist.
    {
        // Made by hand because run() always uses the folder that exists.
        TformEksport w(nullptr, selectionOf({"2971"}));
        w.SetFolder(dir.file("findes-ikke"));
        ASSERT_TRUE(w.ChooseFormat("Integra 1"));
        dialogs.expectError("Vælg en mappe, som findes, at gemme filen i.");
        w.btnOK->click();
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    // A file that cannot be written: the catalogue stays open and leaves no file.
    QDir(folder).mkdir("DDElibra.txt");
    // A directory with the file's name stands in the way. It counts as an existing file, so the
    // question comes first, and opening it for writing then fails after the answer Yes.
    dialogs.expectQuestion(
        "Filen eksisterer allerede. Ønsker du at overskrive den eksisterende fil",
        shell::Answer::Yes);
    dialogs.expectMessage("Der opstod en fejl under eksporten, hvorfor eksportfilen kan være "
                          "fejlbehæftet.\r\nHvis problemet fortsætter, kontakt da Vindrop ApS",
                          shell::MessageKind::Warning);
    EXPECT_FALSE(run("DDElibra", {"2971"}));
    QDir(folder).mkdir("EADATA.DAT");
    dialogs.expectQuestion("", shell::Answer::Yes);
    EXPECT_FALSE(run("Integra 1", {"2971"}));
    // The failed export must not have removed or replaced what was there.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("EADATA.DAT")).isDir());
    // Just the beginning is compared, because the reason that follows the colon may vary.
    EXPECT_TRUE(dialogs.messageTexts().last().startsWith(
        "Filen " + QDir::toNativeSeparators(QDir(folder).filePath("EADATA.DAT")) +
        " kunne ikke skrives: "));

    // No format chosen.
    {
        TformEksport w(nullptr, selectionOf({"2971"}));
        w.SetFolder(folder);
        dialogs.expectMessage("Vælg et filformat", shell::MessageKind::Information);
        w.btnOK->click();
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    // The failed runs sent nothing; the Integra 1 run's record went before its question.
    EXPECT_EQ(exportRecords().size(), 1);
}

TEST_F(ExportWindowTest, AnEmptySelection)
{
    // The formats differ when there are no pupils: Aleph shows a message and stays open, while
    // Integra 2 and DDElibra write an empty file and close.
    dialogs.expectMessage("Kan ikke eksportere - der er ingen data",
                          shell::MessageKind::Information);
    EXPECT_FALSE(run("Aleph Skolebibliotek", {}));
    EXPECT_TRUE(run("Integra 2", {}));
    // Needed beside the check of the lines, which would also pass for a missing file.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("EADATA.DAT")));
    EXPECT_TRUE(fileLines("EADATA.DAT").isEmpty());
    EXPECT_TRUE(run("DDElibra", {}));
    EXPECT_TRUE(fileLines("DDElibra.txt").isEmpty());
}

TEST_F(ExportWindowTest, TheListShowsEveryFormatSortedAndOnlyTheBuiltOnesCanBeChosen)
{
    const struct
    {
        // The school type decides whether SU is offered and the country whether the SkoleIntra
        // format is.
        int skoletype;
        quint8 country;
        bool su, skoleIntra;
    } cases[] = {{1, 0, false, false}, {123, 0, true, false}, {1, 1, false, true}};
    for (const auto &c : cases) {
        // Both settings must be in place before the dialog is constructed, since its list is read
        // straight afterwards.
        Bruger().Skole->SkoletypeId = c.skoletype;
        CountrySettings().Country = c.country;
        TformEksport w(nullptr, ExportSelection());
        QStringList captions;
        for (int i = 0; i < w.lvFilformater->count(); ++i)
            captions << w.lvFilformater->item(i)->text();
        QStringList sorted = captions;
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(captions, sorted);
        // Tells the two sort orders apart. Without regard to case, "Da" comes before "DD"; by
        // character code a capital D (68) would come before a small a (97).
        EXPECT_LT(captions.indexOf("Dantek BiblioMatik"), captions.indexOf("DDElibra"));
        EXPECT_EQ(captions.contains("SU"), c.su);
        EXPECT_EQ(captions.contains("Elevoplysninger til SkoleIntra"), c.skoleIntra);
        EXPECT_TRUE(w.ChooseFormat("BOSS"));
        EXPECT_TRUE(w.ChooseFormat("Integra 1"));
        // The description follows the latest choice, Integra 1, and not BOSS.
        EXPECT_EQ(w.mmBeskrivelse->toPlainText(), "\nLånerdata til Integra/Mikro Master vers. 1");
    }
    // TearDown does not reset the country, so it is put back here for the tests that follow.
    CountrySettings().Country = 0;
    Bruger().Skole->SkoletypeId = 1;
}

TEST_F(ExportWindowTest, TheSchoolsDantekFileHasEveryPupilWithAPostCodeAndMunicipality)
{
    Bruger().Skole->Skolekode = 751001;
    // Must exist before Execute() asks for a file name; it answers with the chosen path and keeps
    // the request for the checks below.
    tests::ScriptedSaveDialogs saveDialogs;
    const QString file = dir.file("dantek.csv");
    saveDialogs.choose(file, 1);
    TEksportSkole eksport(dm.pFIBDatabase);
    ASSERT_TRUE(eksport.Execute());
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].filter, "(*.csv)|*.csv");
    EXPECT_EQ(saveDialogs.requests()[0].fileName,
              "DantekBibliomatik_" + QDate::currentDate().toString("dd-MM-yyyy") + ".csv");

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = DecodeWindows1252(f.readAll());
    QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    // Counts the pupils independently of the export. The inner joins drop those without a known
    // post code or municipality, DISTINCT keeps a pupil with several memberships from counting
    // twice, and an open end date counts as current. The dates must follow workDate.
    const int expected =
        school
            .scalar(
                "SELECT COUNT(DISTINCT P.ID) FROM TPERSON P JOIN TELEVTILHOLD E ON E.ELEVID = P.ID "
                "JOIN THOLD H ON H.ID = E.HOLDID AND H.STAMKLASSE = 1 JOIN TSKOLEAR SA ON SA.ID = "
                "H.SKOLEARID AND SA.SKOLEID = 1 JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR JOIN "
                "TKOMMUNE K ON K.ID = P.KOMKOD WHERE E.FRA_DATO <= '2026-12-01' AND (E.TIL_DATO IS "
                "NULL OR E.TIL_DATO >= '2026-12-01')")
            .toInt();
    EXPECT_EQ(lines.size(), expected);
    EXPECT_FALSE(text.contains("0202104001")); // no post code
    // The whole line is compared: 23 quoted fields, empty ones included, with the semicolon of the
    // street kept because it separates nothing here.
    EXPECT_TRUE(
        lines.contains("\"1203184006\",\"Søren\",\"Ålund\",\"12-03-2018\",\"Vej 1; "
                       "st.\",\"Baghuset\",\"Aarhus V\",\"8210\",\"Aarhus\",\"751\",\"86 10 "
                       "20 30\",\"\",\"soeren@example.dk\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                       "\"\",\"0\",\"3.b\""));

    const QList<QJsonObject> records = exportRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["full_message"].toString(), "DantekBibliomatik Eksport");
    // The log names as many persons as the file has lines.
    EXPECT_EQ(persons(records[0]).size(), expected);
    EXPECT_TRUE(persons(records[0]).contains("1203184006"));
}

TEST_F(ExportWindowTest, TheSchoolsDantekFileCancelledWritesAndLogsNothing)
{
    Bruger().Skole->Skolekode = 751001;
    tests::ScriptedSaveDialogs saveDialogs;
    saveDialogs.cancelNext();
    TEksportSkole eksport(dm.pFIBDatabase);
    // Cancelling the file dialog ends the export before anything is logged.
    EXPECT_FALSE(eksport.Execute());
    EXPECT_TRUE(exportRecords().isEmpty());
}

TEST_F(ExportWindowTest, Integra1AsksTheDatabaseForProtectionAndWritesDosLetters)
{
    dialogs.expectQuestion("", shell::Answer::Yes);
    ASSERT_TRUE(run("Integra 1", {"2005", "2010", "2971"}));
    const QList<QByteArray> lines = fileLines("EADATA.DAT");
    ASSERT_EQ(lines.size(), 3);
    QHash<QByteArray, QByteArray> byCpr;
    // A line begins with the tag &000, four bytes, and the ten digits of the number follow.
    for (const QByteArray &l : lines)
        byCpr.insert(l.mid(4, 10), l);
    // Ida's address protection began in 2025, and her phone number is protected.
    const QByteArray ida = byCpr.value(cpr(2005).toLatin1());
    // A tag is & and three characters, directly followed by its value: &1017.B is tag &101 with
    // 7.B. For Ida &208 comes right after the name, so street, post code, town and phone are left
    // out as whole tags and not written empty.
    EXPECT_TRUE(ida.startsWith("&000" + cpr(2005).toLatin1() + "&1017.B&201Jensen,Ida&208751"));
    EXPECT_FALSE(ida.contains("&203"));
    EXPECT_FALSE(ida.contains("&207"));
    // Clara's begins in 2027.
    EXPECT_TRUE(byCpr.value(cpr(2010).toLatin1()).contains("&203Strandvej 44&2058832"));
    // Å and ø are DOS bytes here, 8F and 9B, where the other Integra versions write Windows-1252.
    // Tag &206 occurs twice, once for the second address line and once for the town.
    EXPECT_EQ(byCpr.value("1203184006"),
              "&0001203184006&1013.b&201\x8Flund,S\x9Bren&203Vej 1; st.&206Baghuset&2058210"
              "&206Aarhus V&20786 10 20 30&208751&&M01soeren@example.dk");
}

TEST_F(ExportWindowTest, TheLeavingDateIsTheEndOfTheLastMainClassAtTheSchool)
{
    // The cases give the pupil overlapping classes, which the history guard refuses.
    school.exec("ALTER TRIGGER TELEVTILHOLD_HISTORIK INACTIVE");
    // Pupil 2971 is in 3.b until 30 June 2027; each case adds memberships to that.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                "(3090, 102, '4.b', 1, 4)");
    // School year 301 belongs to another school, which is what sets this class apart from 3090.
    // Class 3092 is a team because its STAMKLASSE is 0.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                "(3091, 301, '4.x', 1, 4)");
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES "
                "(3092, 102, 'Kor', 0)");
    // Asks the database procedure anew for each case, with the work date as the day to judge from.
    const auto leaving = [&] {
        return school.scalar("SELECT DATO FROM SP_UTIL_AFGANGSFOERINGSDATO(2971, '2026-12-01')")
            .toDate();
    };
    const struct
    {
        const char *name;
        // Rows from earlier cases stay, so the order matters: the last case still has the class
        // ending in June 2028, and its open membership must win and give no date. An empty text
        // adds no row.
        QString membership; // HOLDID, FRA_DATO, TIL_DATO
        QDate expected;
    } cases[] = {
        {"the current class's end", "", QDate(2027, 6, 30)},
        {"a team does not count", "3092, '2027-01-01', '2027-12-31'", QDate(2027, 6, 30)},
        {"another school's class does not count", "3091, '2027-07-01', '2028-06-30'",
         QDate(2027, 6, 30)},
        {"a later class at the school", "3090, '2027-07-01', '2028-06-30'", QDate(2028, 6, 30)},
        {"an open later class", "3090, '2028-07-01', NULL", QDate()},
    };
    // These are ids of memberships, a different table from the classes that use the same numbers
    // above.
    int id = 3090;
    for (const auto &c : cases) {
        if (!c.membership.isEmpty())
            school.exec(QStringLiteral("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, "
                                       "TIL_DATO) VALUES (%1, 2971, %2)")
                            .arg(id++)
                            .arg(c.membership));
        EXPECT_EQ(leaving(), c.expected) << c.name;
    }
    EXPECT_TRUE(
        school.scalar("SELECT DATO FROM SP_UTIL_AFGANGSFOERINGSDATO(2001, '2026-12-01')").isNull());
}

TEST_F(ExportWindowTest, ThePupilWindowsOpenerReadsTheSelectionWithTheParents)
{
    tests::ScriptedModals modals;
    TPupilPrintData printData(dm);
    QStringList fields;
    // The function runs while the opener's dialog is up, so it must choose, answer and click here.
    // The cast relies on the window name formEksport. The field names are copied out because the
    // dialog does not outlast the call.
    modals.expect("formEksport", [&](QDialog &d) {
        auto &w = static_cast<TformEksport &>(d);
        fields = w.Selection.fields();
        EXPECT_EQ(w.Selection.count(), 5);
        // The ids keep the order in which the opener was given them.
        EXPECT_EQ(w.PersonIds, "2971,2972,2973,2002,2009");
        w.SetFolder(folder);
        ASSERT_TRUE(w.ChooseFormat("Aleph Skolebibliotek"));
        // Queued before the click, which waits for the answer.
        dialogs.expectQuestion("", shell::Answer::Yes);
        w.btnOK->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        if (!qEnvironmentVariableIsEmpty("ZOP_SCREENSHOTS"))
            w.grab().save(qEnvironmentVariable("ZOP_SCREENSHOTS") + "/formEksport.png");
    });
    // Started if needed and then committed, so the transaction is certain to be ended before the
    // opener is called. That it is active at the end shows that the opener starts it itself.
    dm.pFIBTransactionRead.startIfNeeded();
    dm.pFIBTransactionRead.commit();
    ShowEksportForPupils(nullptr, {"2971", "2972", "2973", "2002", "2009"}, printData.IBDElever);
    EXPECT_TRUE(fields.contains("FAR", Qt::CaseInsensitive));
    EXPECT_TRUE(fields.contains("MOR", Qt::CaseInsensitive));
    const QList<QByteArray> lines = fileLines("Aleph_751001.txt");
    // The header line and five pupils.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Headerlinie");
    EXPECT_TRUE(dm.pFIBTransactionRead.active());
}

TEST_F(ExportWindowTest, AProducerThatFailsPartWayOffersNothingAndLogsNothing)
{
    // Integra 1 asks the database for each pupil's protection; the second pupil's number is too
    // long for the database, after the first pupil's line was made.
    TformEksport w(nullptr, ExportSelection({"CPRNR", "KLASSETRIN", "EFTERNAVN"},
                                            {{"1203184006", 1, "Ålund"},
                                             {"1203184006120318400612", 2, "For lang"}}));
    // The selection is built by hand, since the database could not supply a number of 22 digits.
    // The first row is good, so one line has been made when the second fails.
    w.SetFolder(folder);
    ASSERT_TRUE(w.ChooseFormat("Integra 1"));
    w.btnOK->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    // Stops here if there is no message, as the next checks read the first one.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("truncation"))
        << dialogs.shown()[0].text.toStdString();
    // The finished line of the first pupil is dropped as well, so half an export can never be
    // offered for saving.
    EXPECT_TRUE(w.Lines.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("EADATA.DAT")));
    EXPECT_TRUE(exportRecords().isEmpty());
}
