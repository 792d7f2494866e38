/*
 * Tests the authority exports on two levels. A table test feeds plain values to
 * AuthorityExportCall and checks the error, the parameter names and their values without a
 * database. The fixture tests sign a school in through the shared Bruger(), drive the real dialogs
 * against a test database and look at the file, the messages the scripted dialogs caught and the
 * export records in the log. Some of them replace a stored procedure first, so that failures,
 * trimming and parameter passing can be observed exactly.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exports/authority_exports.h"
#include "exports/codepage.h"
#include "exports/tests/export_files.h"
#include "shell/date_edit.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The LASTUPDATE expected when an export is not limited to changes since a date.
const QDate everything(1900, 1, 1);

// Keeps the call's order, so the comparison covers the order of the parameters as well as their
// names.
QStringList paramNames(const TAuthorityExportCall &call)
{
    QStringList names;
    for (const auto &p : call.Params)
        names << p.first;
    return names;
}

// An absent name gives an invalid QVariant, which converts to 0 or an invalid date; the names are
// therefore compared before the values.
QVariant paramValue(const TAuthorityExportCall &call, const QString &name)
{
    for (const auto &p : call.Params)
        if (p.first == name)
            return p.second;
    return {};
}

// The tick counts differently by kind: with 1 October 2026 typed and the box ticked, DSI Sund
// still sends 1 October, while DSI TK2 sends 1900-01-01. An empty date gives 1900-01-01 in the
// rows that have one.
TEST(AuthorityExportCall, LastUpdateAgesAndParametersOfEachMember)
{
    // Two different dates, so that a mix-up of LASTUPDATE and AWORKDATE would show.
    const QDate typed(2026, 10, 1);
    const QDate work(2026, 12, 1);
    // Rows with an error expect an empty parameter list. The bounds differ by kind: 12-12 passes
    // and 15-10 is refused for DSI Sund, 26 is too high for DSI Tand, and DSI TK2 accepts 15-10
    // but neither a start of 19 nor an end of 0.
    const struct
    {
        TAuthorityKind kind;
        QDate date;
        bool total;
        int from, to;
        QString error;
        QDate lastUpdate;
        QStringList params;
    } cases[] = {
        // UV-Data always receives everything.
        {TAuthorityKind::UVData,
         typed,
         true,
         0,
         0,
         {},
         everything,
         {"KOMKOD", "AWORKDATE", "LASTUPDATE"}},
        {TAuthorityKind::UVData,
         {},
         true,
         0,
         0,
         {},
         everything,
         {"KOMKOD", "AWORKDATE", "LASTUPDATE"}},
        // DSI Sund and Tand: only the date counts; the interval is validated and in range.
        {TAuthorityKind::DSISund,
         typed,
         true,
         0,
         18,
         {},
         typed,
         {"KOMKOD", "ALDER_FRA", "ALDER_TIL", "LASTUPDATE"}},
        {TAuthorityKind::DSISund,
         {},
         false,
         0,
         18,
         {},
         everything,
         {"KOMKOD", "ALDER_FRA", "ALDER_TIL", "LASTUPDATE"}},
        {TAuthorityKind::DSISund, typed, false, 15, 10, "Ugyldigt aldersinterval.", {}, {}},
        {TAuthorityKind::DSISund,
         typed,
         false,
         12,
         12,
         {},
         typed,
         {"KOMKOD", "ALDER_FRA", "ALDER_TIL", "LASTUPDATE"}},
        {TAuthorityKind::DSITand, typed, false, 0, 26, "Ugyldigt aldersinterval.", {}, {}},
        {TAuthorityKind::DSITand, typed, false, -1, 18, "Ugyldigt aldersinterval.", {}, {}},
        // DSI TK2: ticked sends everything; a reversed interval passes; its own ranges hold.
        {TAuthorityKind::DSITK2,
         typed,
         true,
         6,
         18,
         {},
         everything,
         {"KOMKOD", "ALDERFRA", "ALDERTIL", "LASTUPDATE"}},
        {TAuthorityKind::DSITK2,
         typed,
         false,
         15,
         10,
         {},
         typed,
         {"KOMKOD", "ALDERFRA", "ALDERTIL", "LASTUPDATE"}},
        {TAuthorityKind::DSITK2, typed, false, 19, 20, "Ugyldigt aldersinterval.", {}, {}},
        {TAuthorityKind::DSITK2, typed, false, 6, 0, "Ugyldigt aldersinterval.", {}, {}},
        // TM: fixed ages in the statement, whatever the spin values would say.
        {TAuthorityKind::TMSund, typed, true, 99, -5, {}, everything, {"KOMKOD", "LASTUPDATE"}},
        {TAuthorityKind::TMTand, typed, false, 0, 0, {}, typed, {"KOMKOD", "LASTUPDATE"}},
        {TAuthorityKind::TMTand, {}, false, 0, 0, {}, everything, {"KOMKOD", "LASTUPDATE"}},
    };
    for (const auto &c : cases) {
        const TAuthorityExportMember &m = AuthorityExportMember(c.kind);
        SCOPED_TRACE(m.ClassName.toStdString() + " " + c.date.toString().toStdString() +
                     (c.total ? " ticked " : " ") + std::to_string(c.from) + "-" +
                     std::to_string(c.to));
        TAuthorityExportInput in;
        in.Komkod = "751";
        in.WorkDate = work;
        in.Date = c.date;
        in.Totaludtraek = c.total;
        in.AlderFra = c.from;
        in.AlderTil = c.to;
        const TAuthorityExportCall call = AuthorityExportCall(m, in);
        EXPECT_EQ(call.Error, c.error);
        EXPECT_EQ(paramNames(call), c.params);
        if (!c.error.isEmpty())
            continue;
        EXPECT_EQ(paramValue(call, "LASTUPDATE").toDate(), c.lastUpdate);
        EXPECT_EQ(paramValue(call, "KOMKOD").toString(), "751");
        if (c.kind == TAuthorityKind::UVData) {
            EXPECT_EQ(paramValue(call, "AWORKDATE").toDate(), work);
        }
        // The parameter names come from the member because they differ: ALDER_FRA for DSI Sund,
        // ALDERFRA for DSI TK2. The TM rows expect no age parameters, which is why 99 and -5 give
        // no error there.
        if (m.HasAges) {
            EXPECT_EQ(paramValue(call, m.AgeFromParam).toInt(), c.from);
            EXPECT_EQ(paramValue(call, m.AgeToParam).toInt(), c.to);
        }
    }
}

// Signs in school 9 of municipality 751 on 1 December 2026, with the data module attached to the
// test database. The scripted dialogs catch messages, and the base class collects the log records
// that exportRecords reads.
class AuthorityExportTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 9;
        bruger.Skole->Id = 9;
        bruger.Skole->Forvaltning = true;
        bruger.Skole->SkoletypeId = 1000;
        // Reaches the statements as KOMKOD: the echoing procedures further down write this 751
        // into their lines.
        bruger.Skole->KommuneId = 751;
        bruger.Skole->KommuneNavn = "Aarhus";
        bruger.Arbejdsdato = QDate(2026, 12, 1);
        // A folder of its own, so a test can list its files and notice leftovers beside the
        // target.
        folder = dir.file("ud");
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        // Bruger() outlives the fixture, so the date and the school are put back for the tests
        // that follow.
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        tests::LogServiceTest::TearDown();
    }

    QList<QJsonObject> exportRecords() const
    {
        return p19Records(
            [&](const QJsonObject &o) { return o["_zop_type"].toString() == "Eksport"; });
    }
    static QByteArray read(const QString &file) { return exporttests::readFile(file); }
    static QStringList lines(const QString &file) { return exporttests::fileLines(file); }
    // The first field of DSI Sund's lines is the CPR number. Sorting makes the list comparable
    // with the persons of the log record.
    static QStringList firstFields(const QStringList &lines)
    {
        QStringList cprs;
        for (const QString &l : lines)
            cprs << l.section(';', 0, 0);
        cprs.sort();
        return cprs;
    }
    // Runs the export button; true when the dialog finished, with its result.
    static bool exportClick(TFEksportBase &w, int *result = nullptr)
    {
        bool finished = false;
        QObject::connect(&w, &QDialog::finished, &w, [&](int r) {
            finished = true;
            if (result)
                *result = r;
        });
        // click() runs the handler before it returns, so finished already tells whether the dialog
        // closed. The caller's result stays untouched when the dialog remains open.
        w.btnEksporter->click();
        return finished;
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    QString folder;
};

} // namespace

// Builds the base dialog for each kind and compares it with that kind's member entry. UV-Data has
// its box ticked and locked, and its date disabled, because it sends everything whatever is
// entered.
TEST_F(AuthorityExportTest, EachDialogHasItsCaptionControlsAndDefaults)
{
    for (TAuthorityKind kind : AuthorityKinds()) {
        const TAuthorityExportMember &m = AuthorityExportMember(kind);
        SCOPED_TRACE(m.ClassName.toStdString());
        TFEksportBase w(nullptr, kind);
        EXPECT_EQ(w.windowTitle(), m.Caption);
        for (const char *name : {"cxButtonEdit1", "cxDateEdit1", "cbxTotaludtraek", "btnEksporter"})
            EXPECT_NE(w.findChild<QWidget *>(name), nullptr) << name;
        EXPECT_EQ(w.btnEksporter->text(), "Eksportér");
        EXPECT_EQ(w.btnAnnuller->text(), "Annullér");
        EXPECT_EQ(w.cbxTotaludtraek->text(), "Totaludtræk");
        const bool uv = kind == TAuthorityKind::UVData;
        EXPECT_EQ(w.cbxTotaludtraek->isChecked(), uv);
        EXPECT_EQ(w.cbxTotaludtraek->isEnabled(), !uv);
        EXPECT_EQ(w.cxDateEdit1->isEnabled(), !uv);
        EXPECT_EQ(w.lblDato->isEnabled(), !uv);
        const bool dsi = kind == TAuthorityKind::DSISund || kind == TAuthorityKind::DSITand ||
                         kind == TAuthorityKind::DSITK2;
        // ASSERT rather than EXPECT, because the block below dereferences both spin boxes.
        ASSERT_EQ(w.findChild<QSpinBox *>("sedtAlderFra") != nullptr, dsi);
        ASSERT_EQ(w.findChild<QSpinBox *>("sedtAlderTil") != nullptr, dsi);
        if (dsi) {
            EXPECT_EQ(w.lblAlder->text(), "Angiv aldersinterval:");
            // The limits match the ranges refused in the table test: DSI TK2 cannot be given a
            // start of 19 or an end of 0, nor the other two an age of 26.
            const bool tk2 = kind == TAuthorityKind::DSITK2;
            EXPECT_EQ(w.sedtAlderFra->value(), tk2 ? 6 : 0);
            EXPECT_EQ(w.sedtAlderFra->maximum(), tk2 ? 18 : 25);
            EXPECT_EQ(w.sedtAlderTil->value(), 18);
            EXPECT_EQ(w.sedtAlderTil->minimum(), tk2 ? 1 : 0);
            EXPECT_EQ(w.sedtAlderTil->maximum(), 25);
        }
    }
}

// The tick and the date act on each other. Typing a date removes the tick; ticking writes
// 1900-01-01 into the date and, for DSI Sund, puts the ages 7 and 9 back to 0 and 18.
TEST_F(AuthorityExportTest, TypingADateUnticksAndTickingResetsDateAndAges)
{
    TFEksport_DSI_Sund w;
    w.cbxTotaludtraek->click();
    EXPECT_EQ(w.cxDateEdit1->value(), everything);
    w.cxDateEdit1->setDate(QDate(2026, 10, 1)); // as the user types it
    EXPECT_FALSE(w.cbxTotaludtraek->isChecked());
    w.sedtAlderFra->setValue(7);
    w.sedtAlderTil->setValue(9);
    w.cbxTotaludtraek->click();
    EXPECT_TRUE(w.cbxTotaludtraek->isChecked());
    EXPECT_EQ(w.cxDateEdit1->value(), everything);
    EXPECT_EQ(w.sedtAlderFra->value(), 0);
    EXPECT_EQ(w.sedtAlderTil->value(), 18);

    // DSI TK2 keeps its ages; clearing the date after ticking leaves the tick alone.
    TFEksport_DSI_TK2 tk2;
    tk2.sedtAlderFra->setValue(10);
    tk2.cbxTotaludtraek->click();
    EXPECT_EQ(tk2.cxDateEdit1->value(), everything);
    EXPECT_EQ(tk2.sedtAlderFra->value(), 10);
    tk2.cxDateEdit1->setValue(QDate());
    EXPECT_TRUE(tk2.cbxTotaludtraek->isChecked());
    EXPECT_EQ(AuthorityLastUpdate(tk2.Member(), tk2.Input()), everything);
}

// The edit's button asks once and copies the chosen path into the edit. The filter alternates a
// description with its pattern, CSV first, in line with the default extension.
TEST_F(AuthorityExportTest, TheButtonEditAsksForTheFile)
{
    tests::ScriptedSaveDialogs saveDialogs;
    saveDialogs.choose(dir.file("valgt.csv"), 1);
    TFEksport_TM_Tand w;
    w.cxButtonEdit1PropertiesButtonClick();
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].filter,
              "Kommasepereret (*.csv)|*.csv|Tekst (*.txt)|*.txt|Alle filtyper|*.*");
    EXPECT_EQ(saveDialogs.requests()[0].defaultExt, "csv");
    EXPECT_EQ(w.cxButtonEdit1->text(), dir.file("valgt.csv"));
}

TEST_F(AuthorityExportTest, DsiSundWritesThePupilsChangedSinceTheDate)
{
    const QString file = QDir(folder).filePath("dsi.csv");
    TFEksport_DSI_Sund w;
    w.cxButtonEdit1->setText(file);
    w.cxDateEdit1->setDate(QDate(2026, 10, 1));
    dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
    // Neither Accepted (1) nor Rejected (0), so an unset result cannot pass for either.
    int result = -1;
    ASSERT_TRUE(exportClick(w, &result));
    EXPECT_EQ(result, QDialog::Accepted);

    const QStringList written = lines(file);
    const QStringList cprs = firstFields(written);
    // Bodil changed in November, Carl in October, Ebbe and Frida started in a class in October;
    // Ask and Dina did not change since.
    for (const char *cpr : {"2010114007", "0106104018", "0202114008", "0505114000"})
        EXPECT_TRUE(cprs.contains(cpr)) << cpr;
    for (const char *cpr : {"1004114007", "2412104008"})
        EXPECT_FALSE(cprs.contains(cpr)) << cpr;
    const QDate today = QDate::currentDate();
    // The age follows the real calendar, not the work date in Bruger(), so it has to be computed.
    // For a birthday on 1 June 2010, 31 May 2027 gives 2027 - 2010 - 1 = 16, and the next day
    // gives 17.
    const int age = today.year() - 2010 - (today < QDate(today.year(), 6, 1) ? 1 : 0);
    EXPECT_TRUE(written.contains(
        QString("0106104018;Kost;Carl;2010-06-01;%1;751320;Egå Efterskole;10.E").arg(age)))
        << written.join("\n").toStdString();

    const QList<QJsonObject> records = exportRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["full_message"].toString(), "DSI Sund Eksport");
    // The log must name exactly the pupils in the file, no more and no fewer.
    EXPECT_EQ(persons(records[0]), cprs);
}

// The date of 30 November must leave no trace: the last update is still 1900-01-01, and pupils
// unchanged for a long time are in the file.
TEST_F(AuthorityExportTest, UvDataSendsEverythingWhateverTheDateSays)
{
    const QString file = QDir(folder).filePath("uv.csv");
    TFEksport_UVData w;
    w.cxButtonEdit1->setText(file);
    w.cxDateEdit1->setValue(QDate(2026, 11, 30)); // cannot be typed: the edit is disabled
    EXPECT_EQ(AuthorityLastUpdate(w.Member(), w.Input()), everything);
    dialogs.expectMessage("Data er blevet eksporteret.", shell::MessageKind::Information);
    ASSERT_TRUE(exportClick(w));
    const QStringList written = lines(file);
    // Dina was never changed and Ask long ago: both go with everything.
    EXPECT_TRUE(written.contains("751;751320;2412104008;Kost;Dina;10;10.E"));
    EXPECT_TRUE(written.contains("751;751310;1004114007;Friis;Ask;9;9.P"));
    const QList<QJsonObject> records = exportRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["full_message"].toString(), "UVData Eksport");
    // The CPR number is the third field in these lines, so firstFields does not apply and the
    // counts are compared instead.
    EXPECT_EQ(persons(records[0]).size(), written.size());
}

// Covers two refusals: an interval that fails validation, and file names that cannot be written.
// Both must leave no file, no log record and an open dialog.
TEST_F(AuthorityExportTest, AnInvalidIntervalOrFileNameWritesNothingAndKeepsTheDialogOpen)
{
    {
        const QString file = QDir(folder).filePath("sund.csv");
        TFEksport_DSI_Sund w;
        w.cxButtonEdit1->setText(file);
        w.sedtAlderFra->setValue(15);
        w.sedtAlderTil->setValue(10);
        EXPECT_FALSE(exportClick(w));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(dialogs.messageTexts(), QStringList{"Ugyldigt aldersinterval."});
        dialogs.verifyAndClear();
    }
    // The folder mangler is never created, so a file in it cannot be opened.
    const QString unwritable = QDir(folder).filePath("mangler/fil.csv");
    for (TAuthorityKind kind : AuthorityKinds()) {
        for (const QString &name : {QString(), QString("   "), folder, unwritable}) {
            SCOPED_TRACE(AuthorityExportMember(kind).ClassName.toStdString() + " '" +
                         name.toStdString() + "'");
            TFEksportBase w(nullptr, kind);
            w.cxButtonEdit1->setText(name);
            EXPECT_FALSE(exportClick(w));
            // The wording is left open; what counts is one non-empty message that is not the
            // success kind.
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_FALSE(dialogs.shown()[0].text.isEmpty());
            EXPECT_NE(dialogs.shown()[0].kind, shell::MessageKind::Information);
            dialogs.verifyAndClear();
        }
    }
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(exportRecords().isEmpty());
}

// The target may not change until the rows have been read to the end. The Tand procedure returns
// one good row and divides by zero on the second, so an export that wrote while reading would
// already have replaced the old file.
TEST_F(AuthorityExportTest, ADatabaseErrorLeavesLastYearsFileAsItWas)
{
    const QString file = QDir(folder).filePath("tand.csv");
    const QByteArray lastYear = "sidste års levering;1\r\nanden linje\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lastYear);
    }
    // A procedure that fails after its first row.
    school.exec("CREATE OR ALTER PROCEDURE SP_EKSTRAKT_DSI_TAND_NEW (KOMKOD VARCHAR(10), "
                "ALDER_FRA INTEGER, ALDER_TIL INTEGER, LASTUPDATE DATE) RETURNS (OUTLINE "
                "VARCHAR(1000), CPRNUMRE_TIL_LOGNING VARCHAR(1000)) AS BEGIN OUTLINE = 'første'; "
                "CPRNUMRE_TIL_LOGNING = '1004114007'; SUSPEND; OUTLINE = 1 / (ALDER_FRA - "
                "ALDER_FRA); SUSPEND; END");
    TFEksport_DSI_Tand w;
    w.cxButtonEdit1->setText(file);
    int result = -1;
    EXPECT_TRUE(exportClick(w, &result)); // DSI Tand closes after an error
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    EXPECT_EQ(read(file), lastYear);
    // A temporary file left beside the target would show up in this list.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"tand.csv"});
    EXPECT_TRUE(exportRecords().isEmpty());
    dialogs.verifyAndClear();

    // DSI TK2 stays open after an error.
    school.exec("CREATE OR ALTER PROCEDURE SP_EKSTRAKT_DSI_TK2 (KOMKOD VARCHAR(10), ALDERFRA "
                "INTEGER, ALDERTIL INTEGER, LASTUPDATE DATE) RETURNS (OUTLINE VARCHAR(1000), "
                "CPRNUMRE_TIL_LOGNING VARCHAR(1000)) AS BEGIN OUTLINE = 1 / (ALDERFRA - "
                "ALDERFRA); SUSPEND; END");
    // This procedure fails before its first row, and the same old file must survive that too.
    TFEksport_DSI_TK2 tk2;
    tk2.cxButtonEdit1->setText(file);
    EXPECT_FALSE(exportClick(tk2));
    EXPECT_EQ(read(file), lastYear);
}

TEST_F(AuthorityExportTest, TheStatementGetsTheDialogsValuesAndItsLinesTrimmed)
{
    // Procedures that echo what they were given, with blanks around the line.
    school.exec("CREATE OR ALTER PROCEDURE SP_EKSTRAKT_DSI_TK2 (KOMKOD VARCHAR(10), ALDERFRA "
                "INTEGER, ALDERTIL INTEGER, LASTUPDATE DATE) RETURNS (OUTLINE VARCHAR(1000), "
                "CPRNUMRE_TIL_LOGNING VARCHAR(1000)) AS BEGIN OUTLINE = '  ' || KOMKOD || ';' || "
                "ALDERFRA || ';' || ALDERTIL || ';' || LASTUPDATE || '  '; CPRNUMRE_TIL_LOGNING "
                "= ''; SUSPEND; END");
    // TM Sund has another shape: the line comes back in ORESULT, and LASTUPDATE stands before the
    // ages. The blank after the comma between the two CPR numbers must not end up in the logged
    // numbers.
    school.exec("CREATE OR ALTER PROCEDURE SP_EKSTRAKT_TM_SUND (KOMKOD VARCHAR(10), LASTUPDATE "
                "DATE, ALDER_FRA INTEGER, ALDER_TIL INTEGER) RETURNS (ORESULT VARCHAR(1000), "
                "CPRNUMRE_TIL_LOGNING VARCHAR(1000)) AS BEGIN ORESULT = ' Åse;' || KOMKOD || ';' "
                "|| LASTUPDATE || ';' || ALDER_FRA || ';' || ALDER_TIL || ' '; "
                "CPRNUMRE_TIL_LOGNING = '1004114007, 2010114007'; SUSPEND; END");
    const QString file = QDir(folder).filePath("ud.txt");
    {
        TFEksport_DSI_TK2 w;
        w.cxButtonEdit1->setText(file);
        w.cxDateEdit1->setDate(QDate(2026, 10, 1));
        w.sedtAlderFra->setValue(15);
        w.sedtAlderTil->setValue(10);
        EXPECT_TRUE(exportClick(w)); // no confirmation
        EXPECT_EQ(read(file), "751;15;10;2026-10-01\r\n");
        // Ticking moves the date to 1900-01-01 but leaves 15 and 10, as TK2 keeps its ages. The
        // second run replaces the first file instead of adding to it.
        w.cbxTotaludtraek->click();
        EXPECT_TRUE(exportClick(w));
        EXPECT_EQ(read(file), "751;15;10;1900-01-01\r\n");
    }
    {
        TFEksport_TM_Sund w;
        w.cxButtonEdit1->setText(file);
        w.cxDateEdit1->setDate(QDate(2026, 11, 2));
        EXPECT_TRUE(exportClick(w));
        // The ages 6 and 18 were not set in this dialog; they come from the TM statement itself.
        // The expectation is encoded because Å is one byte in Windows-1252.
        EXPECT_EQ(read(file), EncodeWindows1252("Åse;751;2026-11-02;6;18\r\n"));
    }
    EXPECT_TRUE(dialogs.shown().empty());
    const QList<QJsonObject> records = exportRecords();
    // Two TK2 runs and one TM run. The titles are sorted, so the order of the records does not
    // matter.
    ASSERT_EQ(records.size(), 3);
    QStringList titles;
    for (const QJsonObject &r : records)
        titles << r["full_message"].toString();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"DSI TK2 Eksport", "DSI TK2 Eksport", "TM Sund Eksport"}));
    // TK2's procedure returned no CPR numbers, so its records must list nobody rather than one
    // empty entry.
    for (const QJsonObject &r : records)
        EXPECT_EQ(persons(r), r["full_message"].toString() == "TM Sund Eksport"
                                  ? (QStringList{"1004114007", "2010114007"})
                                  : QStringList{});
}

// The interval 15 to 10 passes TK2's check but matches no pupil. That still counts as a finished
// export, with a file of zero bytes and a log record.
TEST_F(AuthorityExportTest, NoRowsGiveAnEmptyFileAndARecordWithoutPersons)
{
    const QString file = QDir(folder).filePath("tk2.csv");
    TFEksport_DSI_TK2 w;
    w.cxButtonEdit1->setText(file);
    w.sedtAlderFra->setValue(15);
    w.sedtAlderTil->setValue(10);
    EXPECT_TRUE(exportClick(w));
    EXPECT_EQ(read(file), QByteArray());
    const QList<QJsonObject> records = exportRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["full_message"].toString(), "DSI TK2 Eksport");
    EXPECT_TRUE(persons(records[0]).isEmpty());
}

// The use is counted even though the dialog is cancelled. The counter's title, TM Tandpleje, is
// not the dialog's caption.
TEST_F(AuthorityExportTest, TheMenuItemCountsItselfAndOpensItsDialog)
{
    tests::ScriptedModals modals;
    QString caption;
    // Registered before the call, because the dialog runs modally and this callback is what closes
    // it.
    modals.expect("FEksport_TM_Tand", [&](QDialog &d) {
        caption = d.windowTitle();
        tests::clickButton(d, "btnAnnuller");
    });
    ShowAuthorityExport(TAuthorityKind::TMTand);
    EXPECT_EQ(caption, "Eksport af elevoplysninger til TM Tand");
    EXPECT_EQ(
        school.scalar("SELECT COUNT(*) FROM ZOP_STATS_LOG WHERE TITLE = 'TM Tandpleje'").toInt(),
        1);
}
