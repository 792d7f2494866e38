/*
 * Drives the archive window through its two pages, the web certificates of the service and the
 * printed ones of the database. Ticked rows decide what btnArkiver marks as ready, highlighted
 * rows what the delete actions remove, and the tests set the two apart to prove it. A dialog's
 * expected text and answer are queued before the click or trigger that raises it. Outcomes are
 * read from TAFGANGSBEVIS_ARKIV for printed certificates, and from the recorded requests and the
 * service's archive for web ones. Web entries must exist before the window is constructed, because
 * it reads that list on construction.
 */
#include "core/json/json_value.h"
#include "exams/proevebevis_json.h"
#include "exams/proevebevis_service.h"
#include "exams/tests/exams_fixture.h"
#include "grades/afgangsbevis_arkivering.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modals.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>

namespace {

// Both pages are expected to show these same two texts, whether the certificates come from the
// service or the database.
const char *const kArkiveretTekst =
    "De valgte afgangsbeviser er sendt til arkivering. Bemærk at der kan gå op til et par timer "
    "før afgangsbeviserne er synlige i arkivsystemet.";
const char *const kSletTekst =
    "Er du sikker på du vil slette de valgte afgangsbeviser? Efter sletning vil det ikke længere "
    "være muligt at arkivere disse afgangsbeviser.";

// The demo school's archive window: the local certificate service for the web list, the demo
// rows of printed certificates (Rasmus Iversen's two and his annex, Sara Juul's one).
class AfgangsbevisArkiveringTest : public examstest::ExamsFixture
{
protected:
    void SetUp() override
    {
        ExamsFixture::SetUp();
        Bruger().AktuelSkoleId = 1;
    }

    // A column's texts (or another role) by the field it shows.
    static QStringList column(const QTableView *grid, const QString &caption,
                              int role = Qt::DisplayRole)
    {
        // Reads the model, not the painted view, so a hidden column is found as well. The first
        // column with the caption wins; an unknown caption fails the test and returns an empty
        // list, on which a caller's first() is not allowed.
        const QAbstractItemModel *m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption) {
                QStringList out;
                for (int r = 0; r < m->rowCount(); ++r) {
                    const QVariant v = m->index(r, c).data(role);
                    // Colours are compared by name. A cell without a background gives an invalid
                    // colour, whose name is "#000000", so it cannot pass for white.
                    out << (role == Qt::BackgroundRole ? v.value<QColor>().name() : v.toString());
                }
                return out;
            }
        ADD_FAILURE() << "no column " << caption.toStdString();
        return {};
    }
    static void highlight(QTableView *grid, const QList<int> &rows)
    {
        // The old selection is dropped first, so an empty list leaves nothing highlighted. Row
        // numbers count from 0, the Rows flag widens the single index to the whole row, and the
        // ticks are not touched.
        grid->selectionModel()->clearSelection();
        for (const int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Fetches the certificate data of one pupil, which also creates an archive entry at the
    // service, and returns the new ids. Calling it twice for the same pupil therefore gives two
    // certificates.
    QStringList arkiverede(const QString &cpr)
    {
        QStringList ids;
        TProeveBevisService service;
        const auto data = service.GetBevisDataArkiver("Proevebevis9", {cpr}, "da-DK",
                                                      QDate(2027, 6, 20), QDate(2027, 6, 20), "Ib");
        return ProeveBevisArkiveringIds(data.get());
    }
    int schoolCount(const QString &sql) { return school.scalar(sql).toInt(); }

    tests::ScriptedModals modals;
};

// Kept as names to match what column() returns for backgrounds: 175, 220, 148 becomes "#afdc94".
const QString kGroen = QColor(175, 220, 148).name();
const QString kOrange = QColor(226, 179, 131).name();
const QString kHvid = QColor(Qt::white).name();

// Rasmus's 9001 and 0001-181 count as two certificates and turn orange; his 0000-100 is the annex
// and stays green. The colour leaves out the "Valgt" column, and Sara's row is the one that starts
// ticked.
TEST_F(AfgangsbevisArkiveringTest, PrintedCertificatesOfOnePupilShowOrangeButNeverTheAnnex)
{
    TfrmAfgangsbevisArkivering w(nullptr);
    EXPECT_EQ(w.windowTitle(), "Bevisarkivering");
    EXPECT_EQ(w.pcArkivering->currentWidget(), w.tsBevisArkivering);
    EXPECT_EQ(w.mdAfgangsbevis.recordCount(), 0) << "loaded when its page is shown";
    w.pcArkivering->setCurrentWidget(w.tsAfgangsbevisArkivering);
    const QTableView *grid = w.cxgAfgangsbevis;
    EXPECT_EQ(column(grid, "Fornavn"), QStringList({"Rasmus", "Rasmus", "Rasmus", "Sara"}));
    EXPECT_EQ(column(grid, "Blanket"), QStringList({"9001", "0000-100", "0001-181", "9001"}));
    EXPECT_EQ(column(grid, "Fornavn", Qt::BackgroundRole),
              QStringList({kOrange, kGroen, kOrange, kGroen}));
    EXPECT_EQ(column(grid, "Valgt", Qt::BackgroundRole), QStringList({kHvid, kHvid, kHvid, kHvid}));
    EXPECT_EQ(column(grid, "Valgt", Qt::CheckStateRole),
              QStringList({"0", "0", "0", QString::number(Qt::Checked)}));
    EXPECT_EQ(column(grid, "Fødselsdato").first(), "30-05-2010");
    EXPECT_EQ(w.actSletAfgangsbevis->text(), "Slet prøvebevis");
    EXPECT_EQ(column(grid, "Prøvebevis").size(), 4);

    // The country is shared state and the captions are chosen in the constructor, so a second
    // window is needed to see the other words. The checks in between are EXPECTs, which go on
    // after a failure, so the reset to 0 at the end is reached and later tests start from the same
    // country.
    CountrySettings().Country = 1;
    TfrmAfgangsbevisArkivering gl(nullptr);
    EXPECT_EQ(gl.actSletAfgangsbevis->text(), "Slet afgangsbevis");
    gl.pcArkivering->setCurrentWidget(gl.tsAfgangsbevisArkivering);
    EXPECT_EQ(column(gl.cxgAfgangsbevis, "Afgangsbevis").size(), 4);
    CountrySettings().Country = 0;
}

TEST_F(AfgangsbevisArkiveringTest, ArchivingPrintedCertificatesMarksTheTickedOnesAndCloses)
{
    {
        // With nothing ticked the window still closes as accepted and changes no row: the count of
        // 1 is a row that carried the mark beforehand. The block ends this window before the next
        // one is opened.
        TfrmAfgangsbevisArkivering w(nullptr);
        w.pcArkivering->setCurrentWidget(w.tsAfgangsbevisArkivering);
        w.btnVaelgIngen->click();
        dialogs.expectMessage("Ingen afgangsbeviser valgt til arkivering.",
                              shell::MessageKind::Information);
        w.btnArkiver->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(schoolCount("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE ARKIVERINGSKLAR = 1"),
                  1);
    }
    TfrmAfgangsbevisArkivering w(nullptr);
    w.pcArkivering->setCurrentWidget(w.tsAfgangsbevisArkivering);
    w.btnVaelgAlle->click();
    dialogs.expectMessage(kArkiveretTekst, shell::MessageKind::Information);
    w.btnArkiver->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The table holds four rows and one was marked already, so ticking all raises the count from 1
    // to 4, not to 5.
    EXPECT_EQ(schoolCount("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE ARKIVERINGSKLAR = 1 AND "
                          "ID BETWEEN 58001 AND 58004"),
              4);
    // The marks were committed in the grade module's own transaction.
    dm.pFIBTransactionWrite.rollback();
    EXPECT_EQ(schoolCount("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE ARKIVERINGSKLAR = 1"), 4);
}

TEST_F(AfgangsbevisArkiveringTest, DeletingPrintedCertificatesTakesTheHighlightedRowsOnly)
{
    TfrmAfgangsbevisArkivering w(nullptr);
    w.pcArkivering->setCurrentWidget(w.tsAfgangsbevisArkivering);
    // All four rows are ticked but just the last is highlighted. If deletion went by the ticks,
    // the table would end up empty instead of losing ID 58004.
    w.btnVaelgAlle->click();
    highlight(w.cxgAfgangsbevis, {3});
    dialogs.expectQuestion(kSletTekst, shell::Answer::No);
    w.actSletAfgangsbevis->trigger();
    EXPECT_EQ(schoolCount("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV"), 4);

    dialogs.expectQuestion(kSletTekst, shell::Answer::Yes);
    w.actSletAfgangsbevis->trigger();
    EXPECT_EQ(schoolCount("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE ID = 58004"), 0);
    EXPECT_EQ(schoolCount("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV"), 3);
    EXPECT_EQ(column(w.cxgAfgangsbevis, "Fornavn"), QStringList({"Rasmus", "Rasmus", "Rasmus"}));

    // Nothing highlighted deletes nothing.
    highlight(w.cxgAfgangsbevis, {});
    // The answer is Yes, so the empty highlight alone is what keeps the three rows.
    dialogs.expectQuestion(kSletTekst, shell::Answer::Yes);
    w.actSletAfgangsbevis->trigger();
    EXPECT_EQ(schoolCount("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV"), 3);
}

TEST_F(AfgangsbevisArkiveringTest, WebCertificatesAreLookedUpColouredAndMarkedReadyWhenTicked)
{
    // Two entries for Lukas make his rows 0 and 1 and turn them orange; Nanna has one, in row 2,
    // and stays green.
    const QString lukas1 = arkiverede("2203").value(0);
    const QString lukas2 = arkiverede("2203").value(0);
    const QString nanna = arkiverede("2204").value(0);
    // An empty id must stop the test here, because contains() with an empty text is true for any
    // request and the check on Nanna's post would prove nothing.
    ASSERT_FALSE(nanna.isEmpty());

    TfrmAfgangsbevisArkivering w(nullptr);
    const QTableView *grid = w.cxgBevis;
    EXPECT_EQ(column(grid, "Fornavn"), QStringList({"Lukas", "Lukas", "Nanna"}));
    EXPECT_EQ(column(grid, "Fødselsdato"), QStringList({"15-02-2011", "15-02-2011", "22-09-2011"}));
    EXPECT_EQ(column(grid, "Bevis").first(), "Prøvebevis 9. klasse");
    EXPECT_EQ(column(grid, "Fornavn", Qt::BackgroundRole), QStringList({kOrange, kOrange, kGroen}));
    // RecId counts from 0, so the third row holds 2.
    EXPECT_EQ(w.mdBevis.value(2, w.mdBevis.fieldIndex("RecId")).toInt(), 2);
    // The list read shows only the columns with captions.
    for (const char *field : {"Id", "Cprnr", "SkoleKode", "SkoleAar", "SkabelonId", "RecId"})
        EXPECT_TRUE(grid->isColumnHidden(w.mdBevis.fieldIndex(field))) << field;
    EXPECT_FALSE(grid->isColumnHidden(w.mdBevis.fieldIndex("Fornavn")));

    // Untick Lukas's second certificate.
    const QModelIndex tick = grid->model()->index(1, w.mdBevis.fieldIndex("Selected"));
    // Goes through the grid's model with the check role, as a click on the box does. The rows
    // start ticked, so this leaves rows 0 and 2 and two posts are expected.
    w.cxgBevis->model()->setData(tick, Qt::Unchecked, Qt::CheckStateRole);
    dialogs.expectMessage(kArkiveretTekst, shell::MessageKind::Information);
    w.btnArkiver->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const auto posted = requests("POST", "arkiveringsklar=true");
    // An ASSERT, since the next lines index both requests and would read past the end of a shorter
    // list.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_TRUE(posted[0].target.contains(lukas1));
    EXPECT_TRUE(posted[1].target.contains(nanna));

    TProeveBevisService service;
    // Asks the service again instead of relying on the posts, to see that the marks were stored.
    // The cast below expects every entry of the archive to be a JSON object.
    const auto arkiv = service.GetArkiv();
    QStringList klar;
    for (int i = 0; i < arkiv->GetCount(); ++i) {
        const auto *e = static_cast<const TpzJSONobject *>(arkiv->GetChild(i));
        if (e->BoolByName(u"Arkiveringsklar"))
            klar << QString::fromUtf8(e->StringByName(u"Id"));
    }
    EXPECT_EQ(klar, QStringList({lukas1, nanna}));
    EXPECT_FALSE(klar.contains(lukas2));
}

TEST_F(AfgangsbevisArkiveringTest, DeletingWebCertificatesTakesTheHighlightedRowsAndReloads)
{
    // One entry each for Lukas and Nanna, so row 1 is Nanna's. Lukas's id is not needed, as his
    // entry just has to remain.
    arkiverede("2203");
    const QString nanna = arkiverede("2204").value(0);
    TfrmAfgangsbevisArkivering w(nullptr);
    highlight(w.cxgBevis, {1});
    dialogs.expectQuestion(kSletTekst, shell::Answer::No);
    w.actSletBevis->trigger();
    // The answer No must stop the deletion before any request is sent.
    EXPECT_TRUE(requests("DELETE", "/api/ProeveBevisArkivering/").isEmpty());

    dialogs.expectQuestion(kSletTekst, shell::Answer::Yes);
    w.actSletBevis->trigger();
    const auto deleted = requests("DELETE", "/api/ProeveBevisArkivering/");
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_TRUE(deleted[0].target.contains(nanna));
    // The shorter list shows that the grid was read again after the deletion.
    EXPECT_EQ(column(w.cxgBevis, "Fornavn"), QStringList({"Lukas"}));
    EXPECT_EQ(column(w.cxgBevis, "Fornavn", Qt::BackgroundRole), QStringList({kGroen}));
}

TEST_F(AfgangsbevisArkiveringTest, AnEntryOfTheServiceIsCheckedAndAnUnknownPupilKeepsItsDate)
{
    const QString file = dir.file("rest") + "/proevebevis-arkiv.json";
    // Replaces the local service's archive file, since WriteOnly empties it first. The ASSERT
    // inside leaves only the lambda, so a file that cannot be opened fails the test without ending
    // it.
    const auto write = [&](const QByteArray &json) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    };
    // The Cprnr matches no pupil, so the name stays empty and the birth date has to come from the
    // entry itself: "2011-01-02" is shown day first as "02-01-2011".
    write(R"([{"ArkiveringId": "a1", "Id": "a1", "Cprnr": "0000000000", "SkoleKode": 751001,
              "SkoleAar": 2026, "SkabelonId": 140, "BevisNavn": "Prøvebevis 9. klasse",
              "Oprettet": "2027-06-20T10:00:00Z", "Foedselsdato": "2011-01-02"}])");
    {
        TfrmAfgangsbevisArkivering w(nullptr);
        EXPECT_EQ(column(w.cxgBevis, "Fornavn"), QStringList({""}));
        EXPECT_EQ(column(w.cxgBevis, "Fødselsdato"), QStringList({"02-01-2011"}));
    }

    // A missing member keeps the window closed with the message.
    write(R"([{"ArkiveringId": "a1", "Id": "a1", "Cprnr": "0000000000", "SkoleKode": 751001,
              "SkoleAar": 2026, "SkabelonId": 140, "Oprettet": "2027-06-20T10:00:00Z",
              "Foedselsdato": "2011-01-02"}])");
    dialogs.expectError("Field not found (BevisNavn)");
    ShowAfgangsbevisArkivering(nullptr);
    // A count of 0 proves that the error came before the window was shown, not on top of it.
    EXPECT_EQ(modals.windowsShown(), 0);
}

} // namespace
