/*
 * Tests the exam services end to end: printing certificates, archiving them, queueing their
 * submission and fetching the text requirements as a PDF. The fixture supplies a school and a
 * shared database and a local service that the code under test calls over the network, so the
 * tests can check both the results and the requests received. Printing, dialogs and the opening of
 * files are replaced by recorders or scripted answers, which have to be in place before the call
 * that uses them. Several tests also break something on purpose and check what is left behind.
 */
#include "core/db/db_error.h"
#include "core/json/json_value.h"
#include "exams/proevebevis_json.h"
#include "exams/proevebevis_service.h"
#include "exams/task_queue.h"
#include "exams/tekstopgivelse_dialog.h"
#include "exams/tekstopgivelse_service.h"
#include "exams/tests/exams_fixture.h"
#include "exams/udskrift_proevebevis.h"
#include "localserver/schema_tool.h"
#include "printing/engine/result_codes.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"

#include <QCheckBox>
#include <QFile>

namespace {

using examstest::ExamsFixture;

// Parses a JSON array for use as a certificate list. EXPECT_TRUE records a failure but does not
// stop, and the cast is unchecked, so the text passed in must be an array.
std::unique_ptr<TpzJSONlist> parseList(const char *text)
{
    auto json = TpzJSON::Parse(QByteArray(text));
    EXPECT_TRUE(json && json->SelfType() == jsList) << text;
    return std::unique_ptr<TpzJSONlist>(static_cast<TpzJSONlist *>(json.release()));
}

class UdskriftProeveBevisTest : public ExamsFixture
{
};

TEST_F(UdskriftProeveBevisTest, DeclaresAnyCertificateAndPrintsItsTablesInTurn)
{
    tests::RecordingEngines engines;
    // These are the tables the recording engine walks through for a certificate, in this order.
    engines.settings().tables = QStringList{"LLStaticTable", "T"};
    printDialogs.answerOptions(report::DestinationPreview);
    // The design sample has one value of each kind. Its names and types decide what is declared to
    // the engine, and its values serve as samples.
    const auto design = parseList(R"([{"A": "a", "B": 7, "D": true,
        "E": "\/Date(1462356000000)\/", "N": null, "T": [{"F": "f", "G": 1.5}]}])");
    // The three certificates differ on purpose: the first has two rows in T, the second an empty T
    // and no archive id, the third no T at all.
    const auto data = parseList(R"([
        {"A": "første", "B": 1, "D": true, "E": "\/Date(1462356000000)\/", "ArkiveringId": "x1",
         "T": [{"F": "r1", "G": 1}, {"F": "r2", "G": 2}]},
        {"A": "anden", "B": 2, "D": false, "E": "\/Date(1462356000000)\/", "T": []},
        {"A": "tredje", "B": 3.5, "D": false, "E": "\/Date(1462356000000)\/", "ArkiveringId": "x3"}])");
    TUdskriftProeveBevis udskrift(nullptr, "C", 140);
    // The printer gets bare pointers and the lists stay owned by the test, so they are declared
    // first and outlive it.
    udskrift.DesignListe = design.get();
    udskrift.DataListe = data.get();
    udskrift.Print();
    EXPECT_FALSE(udskrift.IsAnnulleret());
    EXPECT_EQ(udskrift.GetSkabelonId(),
              shared.scalar("SELECT DEFAULT_SKABELON_ID FROM UDSKRIFT WHERE ID = 140").toInt());
    QStringList ids;
    // The second certificate has no archive id and is left out, not returned as an empty string.
    EXPECT_EQ(udskrift.GetArkiveringIds(ids), QStringList({"x1", "x3"}));

    const report::Recording &rec = engines.last();
    QStringList declared;
    // Only what comes before the start of printing is collected, so the values set for the
    // certificates do not mix in.
    for (const QString &line : rec.lines()) {
        if (line.startsWith("start"))
            break;
        if (line.startsWith("db ") || line.startsWith("variable") || line.startsWith("field"))
            declared << line;
    }
    // The kind of JSON value picks the declared type: true becomes 1 as a boolean, and the date's
    // 1462356000000 milliseconds fall on 4 May 2016, giving 20160504. The null N is not declared
    // at all. The array T becomes a table of its own, tied to C by the relation C2T, with its
    // fields taken from the sample row.
    EXPECT_EQ(declared, QStringList({
                            "db tables cleared",
                            "db table LLStaticTable -> 0",
                            "variables start",
                            "fields start",
                            "db table C -> 0",
                            "db master C -> 0",
                            "variable C.A = a [text]",
                            "variable C.B = 7 [number]",
                            "variable C.D = 1 [boolean]",
                            "variable C.E = 20160504 [date]",
                            "db table T -> 0",
                            "field T.F = f [text]",
                            "field T.G = 1.5 [number]",
                            "db relation C2T C -> T -> 0",
                        }));

    // Each certificate: its page, the static table's one record, then T's rows, then a reset.
    QStringList run;
    // Cuts the recording down to page starts, rows and table changes, so the order of the run can
    // be compared as a plain list.
    for (const auto &e : rec.events) {
        if (e.line == "print -> 0")
            run << "print " + e.value("C.A") + " p" + QString::number(e.page);
        else if (e.line.startsWith("row "))
            run << "row " + e.value("T.F");
        else if (e.line.startsWith("current table ") || e.line.startsWith("fields end ") ||
                 e.line == "reset project")
            run << e.line;
    }
    // The static table's record shows whatever T.F was set last: the sample "f" for the first
    // certificate, then "r2" left over from the first one's rows. The third still shows "r2"
    // because the second had no rows. An empty T and a missing T give the same events. Ending the
    // static table returns -996 with T still to come, and ending T returns 0.
    EXPECT_EQ(run, QStringList({"print første p1",
                                "current table LLStaticTable",
                                "row f",
                                "fields end -> -996",
                                "current table T",
                                "row r1",
                                "row r2",
                                "fields end -> 0",
                                "reset project",
                                "print anden p2",
                                "current table LLStaticTable",
                                "row r2",
                                "fields end -> -996",
                                "current table T",
                                "fields end -> 0",
                                "reset project",
                                "print tredje p3",
                                "current table LLStaticTable",
                                "row r2",
                                "fields end -> -996",
                                "current table T",
                                "fields end -> 0",
                                "reset project"}))
        << run.join("\n").toStdString();
}

TEST_F(UdskriftProeveBevisTest, ACancelledRunIsMarkedAndPrintsNothing)
{
    tests::RecordingEngines engines;
    printDialogs.cancelOptions();
    // One list can serve as both design and data, since the printer does not own either.
    const auto list = parseList(R"([{"A": "a", "ArkiveringId": "x1"}])");
    TUdskriftProeveBevis udskrift(nullptr, "C", 140);
    udskrift.DesignListe = list.get();
    udskrift.DataListe = list.get();
    udskrift.Print();
    EXPECT_TRUE(udskrift.IsAnnulleret());
    EXPECT_TRUE(engines.last().lines("print ->").isEmpty());
}

class ProeveBevisArkivTest : public ExamsFixture
{
};

// Takes two archived certificates through their life: one is given a template and marked ready,
// the other is deleted. After that come the refusals.
TEST_F(ProeveBevisArkivTest, ArchivedCertificatesAreListedMarkedReadyAndDeleted)
{
    TProeveBevisService service;
    const QDate dato(2027, 6, 20);
    // This call both creates the certificates and archives them; the ids found in its answer are
    // used for the rest of the test.
    const auto data =
        service.GetBevisDataArkiver("Proevebevis9", {"2203", "2204"}, "da-DK", dato, dato, "Ib");
    ASSERT_TRUE(data);
    const QStringList ids = ProeveBevisArkiveringIds(data.get());
    ASSERT_EQ(ids.size(), 2);
    // The 140 passed here is what the archive entry later gives back as SkabelonId.
    EXPECT_EQ(TProeveBevisArkivService().Arkiver(ids[0], 140)->GetCount(), 1);
    auto arkiv = service.GetArkiv();
    ASSERT_TRUE(arkiv);
    EXPECT_EQ(arkiv->GetCount(), 2);

    service.SetArkiveringsklar(ids[0]);
    service.DeleteArkivering(ids[1]);
    // The list is fetched again, because the one held from before does not follow the changes.
    arkiv = service.GetArkiv();
    ASSERT_EQ(arkiv->GetCount(), 1);
    const auto *entry = static_cast<const TpzJSONobject *>(arkiv->GetChild(0));
    EXPECT_EQ(entry->StringByName(u"ArkiveringId"), ids[0].toUtf8());
    EXPECT_TRUE(entry->BoolByName(u"Arkiveringsklar"));
    EXPECT_EQ(entry->IntByName(u"SkabelonId"), 140);
    EXPECT_EQ(requests("DELETE", "/api/ProeveBevisArkivering/").size(), 1);

    // An empty id sends nothing; an unknown one is the service's refusal.
    const auto before = server->received().size();
    service.SetArkiveringsklar("");
    service.DeleteArkivering("");
    EXPECT_EQ(TProeveBevisArkivService().Arkiver("", 140), nullptr);
    EXPECT_EQ(server->received().size(), before);
    // This id was deleted above, so a second delete finds nothing and throws.
    EXPECT_THROW(service.DeleteArkivering(ids[1]), EProeveBevisError);
    EXPECT_THROW(service.SetArkiveringsklar("a/../b"), EProeveBevisError);

    // Another school's pupils and archive are not the caller's: refused, and nothing changes.
    Bruger().Skole->Skolekode = 751002;
    try {
        service.GetBevisData("Proevebevis9", {"2203"}, false, "da-DK", dato, dato, "Ib");
        ADD_FAILURE() << "another school's certificates were handed out";
    } catch (const EProeveBevisError &e) {
        EXPECT_EQ(e.Message(), "Prøvebevistjenesten svarede med status 403 (Forbidden)");
    }
    EXPECT_THROW(service.GetArkiv(), EProeveBevisError);
    // The code is set back so that the archive can be read again, which shows that its one entry
    // survived.
    Bruger().Skole->Skolekode = 751001;
    EXPECT_EQ(service.GetArkiv()->GetCount(), 1);
}

class TaskQueueTest : public ExamsFixture
{
};

TEST_F(TaskQueueTest, OneRowPerPupilAndAFailedInsertEndsTheRunWithItsMessage)
{
    // This person has no CPR number, which is the case the empty strings below stand for.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (2290, 'Uden', 'Cpr')");
    TTaskQueue queue;
    // A pupil without a CPR number gives an empty string, while the unknown id 9999 is dropped:
    // four ids in, three values out.
    EXPECT_EQ(queue.GetCprListe("2203,2290,9999,2204"),
              QStringList({"1502114049", "", "2209114006"}));
    // Pupil 2203 is queued in both calls. Nothing merges the two, so the counts below are 2 for
    // that pupil and 1 for the pupil without a CPR number.
    queue.IndsendProeveBeviser("2203,2290", "751001", "Proevebevis9", 2026);
    queue.IndsendProeveBeviser("2203", "751001", "Proevebevis9", 2026);
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM TASK_QUEUE WHERE JSON_PARAMS = '{\"SkoleAar\": "
                          "2026, \"CprNr\": \"1502114049\", \"BevisNavn\": \"Proevebevis9\" }'"),
              2);
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM TASK_QUEUE WHERE JSON_PARAMS CONTAINING "
                          "'\"CprNr\": \"\"'"),
              1);
    // The remaining 1 is the fixture's own hold, so each run has released the one it took.
    EXPECT_EQ(dm.SharedAcquireCount, 1);

    shared.exec("CREATE EXCEPTION E_KOE 'Køen er lukket'");
    // The trigger refuses only the row of pupil 2204, so the run fails in the middle and not at
    // its first insert.
    shared.exec("CREATE TRIGGER TASK_QUEUE_TEST FOR TASK_QUEUE BEFORE INSERT AS BEGIN IF "
                "(NEW.JSON_PARAMS CONTAINING '2209114006') THEN EXCEPTION E_KOE; END");
    shared.exec("DELETE FROM TASK_QUEUE");
    try {
        // 2203 goes in, 2204 is refused and 2205 is not reached. The one row left shows that a row
        // queued before the failure stays committed.
        queue.IndsendProeveBeviser("2203,2204,2205", "751001", "Proevebevis9", 2026);
        ADD_FAILURE() << "the failed insert was not reported";
    } catch (const EDBException &e) {
        EXPECT_TRUE(e.Message.contains("Køen er lukket")) << e.Message.toStdString();
    }
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM TASK_QUEUE"), 1);
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM TASK_QUEUE WHERE JSON_PARAMS CONTAINING "
                          "'1502114049' AND STATUS = 'WaitingForActivation' AND SKOLEKODE = "
                          "'751001' AND CREATED IS NOT NULL"),
              1);
    // The failed run must clean up as well: its hold on the shared database is released and the
    // write transaction is closed.
    EXPECT_EQ(dm.SharedAcquireCount, 1);
    EXPECT_FALSE(dm.trZOPSharedWrite.active());
}

// Inserts straight into the table over a connection of the user's own, so it is the database
// itself that has to refuse the other school.
TEST_F(TaskQueueTest, AUserOfTheSchoolMayQueueTasksForItOnly)
{
    shared.exec("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, NIVEAU, AKTIV, DELETED) "
                "VALUES (60, 417, 'koe', 2, 1, 0)");
    // The user is tied to 751001 only, which makes 751002 the foreign school.
    shared.exec("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (60, 751001)");
    db::Database client;
    client.setDatabaseName(shared.path());
    client.setParams(shared.userLogin(60, "koe", 417));
    client.connect();
    // The loop variable hides the fixture's school database inside the loop. Each school gets a
    // transaction of its own, so the refused insert cannot affect the accepted one.
    for (const char *school : {"751001", "751002"}) {
        db::Transaction tr(client);
        db::Query q(client, tr,
                    QStringLiteral("INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, JSON_PARAMS, "
                                   "STATUS) VALUES ('%1', 'KarakterDatabasen_Indsend_Provebevis', "
                                   "'{}', 'WaitingForActivation')")
                        .arg(QLatin1String(school)));
        if (QLatin1String(school) == QLatin1String("751001"))
            EXPECT_NO_THROW(q.execQuery());
        else
            EXPECT_THROW(q.execQuery(), EDBException);
        tr.commit();
    }
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM TASK_QUEUE"), 1);
}

class TekstOpgivelseTest : public ExamsFixture
{
protected:
    tests::ScriptedModals modals;
    tests::RecordedShellActions shellActions;

    // Scripts the answer to the next options dialog and checks first that it opens with only the
    // choice without censor ticked. The values are captured by copy, because the handler runs
    // after this function has returned. With ok false the dialog is cancelled.
    void answerOptions(bool med, bool uden, bool ok = true)
    {
        modals.expect("frmVaelgTekstopgivelseUdskrift", [=](QDialog &d) {
            auto &dialog = static_cast<TfrmVaelgTekstopgivelseUdskrift &>(d);
            EXPECT_FALSE(dialog.cbMedCensor->isChecked());
            EXPECT_TRUE(dialog.cbUdenCensor->isChecked());
            dialog.cbMedCensor->setChecked(med);
            dialog.cbUdenCensor->setChecked(uden);
            tests::clickButton(d, ok ? "btnOk" : "btnAfbryd");
        });
    }
};

TEST_F(TekstOpgivelseTest, RequestsTheChosenExamsAndOpensThePdfWritten)
{
    answerOptions(true, true);
    dialogs.expectMessage("Der er ikke fundet nogen tekstopgivelser til de udvalgte prøver",
                          shell::MessageKind::Information);
    UdskrivTekstopgivelserPdf(nullptr, {"12", "34"});
    ASSERT_FALSE(server->received().isEmpty());
    // Both ids and both options are sent as repeated parameters, in the order they were chosen.
    EXPECT_EQ(server->received().last().target,
              "/TekstOpgivelseUdskrift?skoleKode=751001&ids=12&ids=34"
              "&udskriftOptions=medCensorOpl&udskriftOptions=udenCensorOpl");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Ingen tekstopgivelser fundet");
    // When nothing is found there is only the message; no file is opened.
    EXPECT_TRUE(shellActions.calls().empty());

    // The demo exam has lines: the PDF is written to the user's folder and opened.
    answerOptions(true, false);
    UdskrivTekstopgivelserPdf(nullptr, {"2001"});
    ASSERT_EQ(shellActions.calls().size(), 1u);
    const QString file = shellActions.calls()[0].target;
    // The file goes to the user's TempFolder, which the fixture points at the test's own
    // directory.
    EXPECT_EQ(file, dir.file("temp_file.pdf"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.left(20).constData();
    // The service's PDF ends in "%%EOF\n", and writing the file adds "\r\n" after it. The last
    // check of this test confirms that by fetching the same PDF directly.
    EXPECT_TRUE(bytes.endsWith("%%EOF\n\r\n"));
    EXPECT_TRUE(bytes.contains("Barndommens gade"));
    EXPECT_TRUE(bytes.contains("Censor: Karen Lind"));
    const auto sent = TTekstOpgivelsesService().GetUdskrift("2001", {"medCensorOpl"});
    EXPECT_EQ(bytes, sent + "\r\n");
}

TEST_F(TekstOpgivelseTest, NothingIsSentWithoutOptionsAndFailuresAreShown)
{
    answerOptions(false, false);
    UdskrivTekstopgivelserPdf(nullptr, {"2001"});
    // Both options are ticked but the dialog is cancelled, so this run sends nothing either.
    answerOptions(true, true, false);
    UdskrivTekstopgivelserPdf(nullptr, {"2001"});
    // This check has to come before the next run, which does contact the service.
    EXPECT_TRUE(server->received().isEmpty());

    answerOptions(false, true);
    // The wrong password makes the service answer 401. The fixture's TearDown resets these
    // parameters, so other tests are not affected.
    RESTParams().Password = "forkert";
    dialogs.expectError("Tekstopgivelserne kunne ikke hentes: tjenesten svarede med status 401.");
    UdskrivTekstopgivelserPdf(nullptr, {"2001"});
    EXPECT_TRUE(shellActions.calls().empty());
    // A failed fetch must leave no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.file("temp_file.pdf")));
}

} // namespace
