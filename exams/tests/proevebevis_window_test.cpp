/*
 * Drives the certificate windows from opening to the final click and then inspects what they left
 * behind: recorded requests, print events, dialogs and rows in TASK_QUEUE. The fixture supplies
 * the databases, the service and the scripted dialogs, so answers must be set up before the click,
 * which returns only when the whole job is done. Printing goes through recording engines, except
 * in one test that writes a real PDF and reads it back. A second fixture puts a server of its own
 * in place of the service to send bad template lists.
 */
#include "core/json/json_value.h"
#include "exams/proevebevis_service.h"
#include "exams/proevebevis_windows.h"
#include "exams/task_queue.h"
#include "exams/tests/exams_fixture.h"
#include "printing/engine/result_codes.h"
#include "tests/support/https_test_server.h"
#include "tests/support/recording_engines.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {

using examstest::ExamsFixture;

class ProevebevisWindowTest : public ExamsFixture
{
protected:
    // Selects the template of that controller in the window's grid.
    static void selectTemplate(TProevebevisSkabelonGrid &grid, const QString &controller)
    {
        // The ASSERT and FAIL in this helper leave only the helper, so the calling test runs on
        // with nothing selected, though it is marked as failed.
        const int column = grid.mdSkabeloner.fieldIndex("ControllerNavn");
        ASSERT_GE(column, 0);
        // The search runs over the proxy's rows, because selectRow takes the position as shown and
        // not the position in the underlying data.
        for (int row = 0; row < grid.proxy->rowCount(); ++row) {
            if (grid.proxy->index(row, column).data(Qt::EditRole).toString() == controller) {
                grid.cxgSkabeloner->selectRow(row);
                return;
            }
        }
        FAIL() << "no template " << controller.toStdString();
    }

    // Looks up the template that UDSKRIFT names as default for a printout, so that the tests need
    // not know its id.
    int defaultTemplate(int udskriftId)
    {
        return shared
            .scalar(QStringLiteral("SELECT DEFAULT_SKABELON_ID FROM UDSKRIFT WHERE ID = %1")
                        .arg(udskriftId))
            .toInt();
    }

    // A template of the school's own beside the common one, so that the chooser is shown.
    void addSchoolTemplate()
    {
        // The new row 9001 borrows the form file of the default template, so printing with it
        // needs no file of its own. INSERT with SELECT adds nothing if the default id matches no
        // template.
        shared.exec(
            QStringLiteral("INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, "
                           "NAVN, SKABELON_FIL, WEB) SELECT 9001, 3, 140, 751001, "
                           "'Skolens prøvebevis', SKABELON_FIL, 0 FROM SKABELON WHERE ID = %1")
                .arg(defaultTemplate(140)));
    }

    // The queued tasks carry the CPR number and not the pupil id, so the expected rows need this
    // translation. The order of the ids is kept.
    QStringList cprOf(const QStringList &ids)
    {
        QStringList out;
        for (const QString &id : ids)
            out << school.scalar("SELECT CPRNR FROM TPERSON WHERE ID = " + id).toString();
        return out;
    }
};

TEST_F(ProevebevisWindowTest, OpensWithTheProposedDatesAndTheYearsTemplatesByName)
{
    TfrmProevebevisUdskriv window(nullptr, Bruger(), {"2203"});
    window.show();
    EXPECT_EQ(window.windowTitle(), "Udskriv prøvebevis");
    EXPECT_EQ(window.deUnderskriftsdato->date(), QDate(2026, 12, 17));
    // The school year is 2026, so the proposed issue date is the 31 July that ends it, in 2027.
    EXPECT_EQ(window.deUdskrevetDato->date(), QDate(2027, 7, 31));
    EXPECT_EQ(window.edUnderskriversNavn->text(), "Birgit Leder");
    const TProevebevisSkabelonGrid &grid = window.Skabeloner;
    ASSERT_EQ(grid.proxy->rowCount(), 2);
    const int navn = grid.mdSkabeloner.fieldIndex("Navn");
    // Comparing character by character would put 10 before 9, since '1' sorts before '9'. The grid
    // must show 9. klasse first.
    EXPECT_EQ(grid.proxy->index(0, navn).data().toString(), "Prøvebevis 9. klasse");
    EXPECT_EQ(grid.proxy->index(1, navn).data().toString(), "Prøvebevis 10. klasse");
    // Every column but the name is hidden, though selectTemplate can still read the hidden
    // ControllerNavn through the proxy.
    for (int c = 0; c < grid.mdSkabeloner.fieldCount(); ++c)
        EXPECT_EQ(grid.cxgSkabeloner->isColumnHidden(c), c != navn) << c;
    EXPECT_EQ(requests("GET", "/api/ProeveBevisMetadata/").size(), 1);
    EXPECT_TRUE(
        requests("GET", "/api/ProeveBevisMetadata/").first().target.endsWith("skoleAar=2026"));

    // Nothing chosen: the message, and the window stays.
    window.btnUdskriv->click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Du skal valge en skabelon"});
    EXPECT_TRUE(window.isVisible());
    dialogs.verifyAndClear();
}

// Follows one job through all its stages: one request for design data, one for the data to
// archive, a print for each pupil, a POST for each certificate and a queued task for each. Four
// pupils make it visible which steps run once and which run per pupil.
TEST_F(ProevebevisWindowTest, PrintsEachPupilOnAFreshPageThenArchivesAndQueuesEach)
{
    // Must be in place before the click, so that the printing is recorded as events that can be
    // examined afterwards.
    tests::RecordingEngines engines;
    addSchoolTemplate();
    // Template 9001 is not the default, so finding it again in the archive requests proves that
    // the user's choice was carried through.
    printDialogs.chooseTemplate(9001);
    printDialogs.answerOptions(report::DestinationPreview);
    const QStringList ids = {"2203", "2204", "2205", "2206"};
    TfrmProevebevisUdskriv window(nullptr, Bruger(), ids);
    window.show();
    selectTemplate(window.Skabeloner, "Proevebevis9");
    window.btnUdskriv->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty())
        << dialogs.messageTexts().join("\n").toStdString();

    // The design data first, then the data to archive, both for the four pupils.
    const auto design = requests("GET", "design=true");
    ASSERT_EQ(design.size(), 1);
    EXPECT_TRUE(design[0].target.startsWith(
        "/api/Proevebevis9/?elevIdList=2203,2204,2205,2206&skoleKode=751001&skoleAar=2026"
        "&underskriversNavn=Birgit%20Leder&udskrevetDato=2027-07-31&underskriftDato=2026-12-17"
        "&locale=da-DK&arkiver=False&design=true"))
        << design[0].target.toStdString();
    ASSERT_EQ(requests("GET", "arkiver=True&design=False").size(), 1);

    const report::Recording &rec = engines.last();
    // Only events that read exactly "print -> 0" are kept, so a print that ended with another
    // result would make the count fall short of four.
    const auto prints = [&] {
        QList<report::RecordedEvent> out;
        for (const auto &e : rec.events)
            if (e.line == "print -> 0")
                out.push_back(e);
        return out;
    }();
    ASSERT_EQ(prints.size(), 4);
    const QStringList names = {"Lukas Frost", "Nanna Gade", "Oskar Lassen", "Rasmus Iversen"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(prints[i].value("Proevebevis9.Navn"), names[i]);
        // The page must rise from one pupil to the next, which rules out two certificates on a
        // shared page. The step itself may be larger than one.
        if (i > 0)
            EXPECT_GT(prints[i].page, prints[i - 1].page) << i;
    }
    EXPECT_EQ(rec.lines("reset project").size(), 4);
    // Lukas's Danish exam grade of 2026/27 is in his grades table.
    bool lukasDansk = false;
    // The page ties the row to Lukas: a Danish grade printed for another pupil stands on a later
    // page and does not count.
    for (const auto &row : rec.rows())
        lukasDansk =
            lukasDansk || (row.page == prints[0].page && row.value("Karakterer.Fag") == "Dansk");
    EXPECT_TRUE(lukasDansk);

    const int skabelonId = 9001;
    // The requests are found by their query, because the archive ids in the path are not known to
    // the test.
    const auto archived = requests("POST", "?skabelonId=");
    ASSERT_EQ(archived.size(), 4);
    for (const auto &r : archived) {
        EXPECT_TRUE(r.target.endsWith(QStringLiteral("/?skabelonId=%1").arg(skabelonId)))
            << r.target.toStdString();
        EXPECT_EQ(r.status, 200);
    }

    // The transaction begins after the click, so it sees the rows that the window has committed.
    db::Transaction read(shared.database(), db::Transaction::readParams);
    db::Query q(shared.database(), read,
                "SELECT SKOLEKODE, OPGAVE_TYPE, JSON_PARAMS, STATUS FROM TASK_QUEUE "
                "ORDER BY JSON_PARAMS");
    QStringList rows;
    for (q.execQuery(); !q.eof(); q.next())
        rows << QStringList{q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                            q.field(3).asString()}
                    .join(" | ");
    QStringList expected;
    for (const QString &cpr : cprOf(ids))
        expected << QStringLiteral("751001 | KarakterDatabasen_Indsend_Provebevis | "
                                   "{\"SkoleAar\": 2026, \"CprNr\": \"%1\", \"BevisNavn\": "
                                   "\"Proevebevis9\" } | WaitingForActivation")
                        .arg(cpr);
    // The query sorts by JSON_PARAMS, where the rows differ only in the CPR number. The expected
    // rows come in the order of the pupil ids and must be sorted likewise.
    expected.sort();
    EXPECT_EQ(rows, expected);
    // The shared database is acquired once for the whole job, not once for each of the four
    // pupils.
    EXPECT_EQ(dm.SharedAcquireCount, 1);
}

// Archiving and queuing depend on the print having gone ahead. Closing the chooser stops the job
// before both, even though the template was selected and the button clicked.
TEST_F(ProevebevisWindowTest, CancellingTheTemplateChooserArchivesAndQueuesNothing)
{
    tests::RecordingEngines engines;
    addSchoolTemplate();
    printDialogs.closeTemplateChooser();
    TfrmProevebevisUdskriv window(nullptr, Bruger(), {"2203", "2204"});
    window.show();
    selectTemplate(window.Skabeloner, "Proevebevis9");
    window.btnUdskriv->click();
    // Giving up in the chooser still closes the window as accepted, unlike a service error, which
    // leaves it open.
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(engines.last().lines("print ->").isEmpty());
    EXPECT_TRUE(requests("POST", "/api/ProeveBevisArkivering/").isEmpty());
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM TASK_QUEUE"), 0);
}

TEST_F(ProevebevisWindowTest, AFailingServiceIsShownAndNothingIsPrintedOrQueued)
{
    tests::RecordingEngines engines;
    TfrmProevebevisUdskriv window(nullptr, Bruger(), {"2203"});
    window.show();
    selectTemplate(window.Skabeloner, "Proevebevis9");
    // The password is spoiled only after show, so the template list has already been loaded and
    // the 401 meets the request for certificate data.
    RESTParams().Password = "forkert";
    window.btnUdskriv->click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Prøvebevistjenesten svarede med status 401"});
    EXPECT_TRUE(window.isVisible());
    // The failure may come before any engine is created, so last is asked only when there is a
    // recording.
    EXPECT_TRUE(engines.recordings().isEmpty() || engines.last().lines("print ->").isEmpty());
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM TASK_QUEUE"), 0);
    dialogs.verifyAndClear();
}

// The design window prints no pupil. It asks for a certificate's data with an empty pupil list and
// passes the names found there to the designer, which the script stands in for.
TEST_F(ProevebevisWindowTest, DesignWindowAsksForDesignDataWithoutPupils)
{
    tests::RecordingEngines engines;
    printDialogs.chooseTemplate();
    QStringList designed;
    // The callback runs during the click and fills the list by reference, so the list must outlive
    // the window's work.
    printDialogs.answerDesigner([&designed](printing::DesignRequest &request) {
        for (const auto &n : request.names)
            designed << n.name;
    });
    TfrmDesignProevebevisValgForm window(nullptr, Bruger());
    window.show();
    EXPECT_EQ(window.windowTitle(), "Design Prøvebevis");
    // The reverse of the print window: here only SkoleAar is hidden and the other fields are
    // shown.
    for (int c = 0; c < window.Skabeloner.mdSkabeloner.fieldCount(); ++c)
        EXPECT_EQ(window.Skabeloner.cxgSkabeloner->isColumnHidden(c),
                  window.Skabeloner.mdSkabeloner.fieldName(c) == "SkoleAar");
    // Captions, not the service's field names.
    QStringList captions;
    for (int c = 0; c < window.Skabeloner.mdSkabeloner.fieldCount(); ++c)
        if (!window.Skabeloner.cxgSkabeloner->isColumnHidden(c))
            captions << window.Skabeloner.proxy->headerData(c, Qt::Horizontal).toString();
    // Sorted because the test is about which captions appear and not about the order of the
    // columns.
    captions.sort();
    EXPECT_EQ(captions, QStringList({"Bevistype", "Navn", "Sprog", "Udskrift-id"}));
    selectTemplate(window.Skabeloner, "Proevebevis10");
    window.btnValg->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const auto asked = requests("GET", "/api/Proevebevis10/");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].target.startsWith("/api/Proevebevis10/?elevIdList=&skoleKode=751001"))
        << asked[0].target.toStdString();
    // The signer is a fixed filler text, and both dates are 2026-12-17, where the print window
    // proposes 31 July as the issue date.
    EXPECT_TRUE(asked[0].target.contains(
        "underskriversNavn=udskrivers%20Navn%2C%20igoneres&udskrevetDato=2026-12-17"
        "&underskriftDato=2026-12-17&locale=da-DK&arkiver=False&design=true"))
        << asked[0].target.toStdString();
    // Single values are named after the controller, and columns of a list after the list, which is
    // why the two prefixes differ.
    EXPECT_TRUE(designed.contains("Proevebevis10.Navn"));
    EXPECT_TRUE(designed.contains("Karakterer.Fag"));
}

// Without recording engines the report is really produced. No template answer is scripted, since
// the school has no template of its own here and the chooser is not shown.
TEST_F(ProevebevisWindowTest, TheDefaultTemplatePrintsTheCertificateToPdf)
{
    const QString pdf = dir.file("bevis.pdf");
    printDialogs.answerOptions(report::DestinationFile, pdf);
    TfrmProevebevisUdskriv window(nullptr, Bruger(), {"2201", "2202", "2203", "2204", "2205"});
    window.show();
    selectTemplate(window.Skabeloner, "Proevebevis9");
    window.btnUdskriv->click();
    ASSERT_TRUE(dialogs.messageTexts().isEmpty())
        << dialogs.messageTexts().join("\n").toStdString();
    QProcess text;
    // The test needs pdftotext and pdfinfo on the path. The final "-" sends the text to standard
    // output, where a form feed ends each page; the empty piece after the last one is dropped by
    // the split.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // Five pupils, five certificates, each on a page of its own.
    const QStringList pages = out.split(u'\f', Qt::SkipEmptyParts);
    const QStringList names = {"Alma Dahl", "Bertil Eriksen", "Lukas Frost", "Nanna Gade",
                               "Oskar Lassen"};
    // This must stop the test when pages are missing, since the loop below indexes the first five.
    ASSERT_GE(pages.size(), 5) << out.toStdString();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(pages[i].contains(names[i])) << i << pages[i].toStdString();
    EXPECT_TRUE(out.contains("Dansk")) << out.toStdString();
    EXPECT_TRUE(out.contains("Birgit Leder")) << out.toStdString();
    QProcess info;
    // pdfinfo gives the page count itself, whereas the text could hold five names without showing
    // how many pages the file has.
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+5")));
}

} // namespace

namespace {

// A certificate service that answers the template list as the test says.
class BadMetadataTest : public ExamsFixture
{
protected:
    // The base fixture is set up first; then the host and the CA file are pointed at this test's
    // server. Both are needed, as the connection is HTTPS and the server's certificate must be
    // verifiable.
    void SetUp() override
    {
        ExamsFixture::SetUp();
        RESTParams().ApiHost = bad.host();
        settings.registry()->setValue(QStringLiteral("TRUSTEDCAFILE"), bad.caFile());
    }
    tests::HttpsTestServer bad;
};

TEST_F(BadMetadataTest, ABadTemplateListIsShownAndLeavesTheGridEmpty)
{
    // One character more than the 5000 that the error message allows.
    const QString lang(5001, u'x');
    const struct
    {
        int status;
        QByteArray body;
        QString message; // empty: none
        // Records read before the faulty one stay in the grid. In the fifth case "a" is complete
        // and "b" lacks Locale, so the message appears beside one row; in the sixth the first
        // record already fails, which leaves none.
        int rows;
    } cases[] = {
        {200, "", "", 0},
        {200, "ikke json", "", 0},
        {200, R"({"Navn": "x"})", "Prøvebevistjenesten svarede ikke med en liste (status 200).", 0},
        {503, "[]", "Prøvebevistjenesten svarede med status 503 (Service Unavailable)", 0},
        {200,
         R"([{"Navn": "a", "ControllerNavn": "C", "UdskriftId": 140, "Locale": "da"},
             {"Navn": "b", "ControllerNavn": "D", "UdskriftId": 141}])",
         "Field not found (Locale)", 1},
        {200,
         QStringLiteral(R"([{"Navn": "%1", "ControllerNavn": "C", "UdskriftId": 1}])")
             .arg(lang)
             .toUtf8(),
         "Felt \"Navn\" er for langt, må højest fylde 5000 karakter.", 0},
    };
    // Each case needs a new window, because the list is fetched when the window opens. The reply
    // must therefore be set before the window is made.
    for (const auto &c : cases) {
        bad.setReply(c.status, c.body);
        TfrmProevebevisUdskriv window(nullptr, Bruger(), {"2203"});
        window.show();
        const QStringList shown = dialogs.messageTexts();
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.body.left(60).constData();
        EXPECT_EQ(window.Skabeloner.proxy->rowCount(), c.rows) << c.body.left(60).constData();
        // Clears the messages so that the next round sees only its own.
        dialogs.verifyAndClear();
    }

    // A printout id that is no number is refused before anything is asked for.
    bad.setReply(200,
                 R"([{"Navn": "a", "ControllerNavn": "C", "UdskriftId": "x", "Locale": "da"}])");
    // The text "x" is accepted while the list loads, so the row can be selected. The id is checked
    // only when printing is asked for.
    TfrmProevebevisUdskriv window(nullptr, Bruger(), {"2203"});
    window.show();
    window.Skabeloner.cxgSkabeloner->selectRow(0);
    // Counted after the window has fetched its list, so that any difference can come only from the
    // click.
    const auto before = bad.requests().size();
    window.btnUdskriv->click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Skabelonens UdskriftId er ikke et tal: x"});
    EXPECT_EQ(bad.requests().size(), before);
    dialogs.verifyAndClear();
}

} // namespace
