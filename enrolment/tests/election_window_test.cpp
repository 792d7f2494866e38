/*
 * Drives the election window, its wizard and the printouts against test databases with demo data,
 * the way a user would: choose a tab, mark rows, press buttons. Dialogs, file choices and print
 * options are scripted, and a test queues the answer before the action that asks for it. Results
 * are then read from three places: the widgets, the tables by SQL, and the log records, since
 * showing or printing personal data must be logged with the persons concerned. The fixture signs
 * in through the global Bruger(), which the window and the printouts depend on.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "enrolment/election/election_printouts.h"
#include "enrolment/election/election_window.h"
#include "enrolment/election/election_wizard.h"
#include "shell/grid/grid_view.h"
#include "shell/school_picker.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using W = TfrmSkolebestyrelsesvalg;

// The demo databases, signed in at Fjordby Skole in 2026/27, whose election has seven voters
// (Mette Hansen voted on the web, Lars Hansen's ballot ticked off) and three candidates.
class ElectionTest : public tests::LogServiceTest
{
protected:
    // The databases are attached before the shared one is acquired, and the sign-in is complete
    // before a test builds a window.
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        signInAt(1, 280101, "Fjordby Skole");
        // The settings are global, so the country is set here rather than taken from whatever ran
        // before.
        CountrySettings().Country = 0;
    }
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        // Bruger() outlives the fixture, so the fixed working date must not reach later tests.
        Bruger().Arbejdsdato = QDate::currentDate();
        tests::LogServiceTest::TearDown();
    }
    // Signs in with a fixed working date inside school year 2026, so results do not depend on the
    // day of the run. A second call replaces the TSkole object and destroys the old one, so no
    // pointer to it may be kept across the call.
    void signInAt(int id, int kode, const QString &navn)
    {
        TBruger &b = Bruger();
        b.Arbejdsdato = QDate(2026, 12, 1);
        b.UdskriftDestination = -1;
        b.AktuelSkoleId = id;
        b.AktuelSkoleKode = QString::number(kode);
        b.Skoleaar = 2026;
        b.Skole = std::make_unique<TSkole>(id);
        b.Skole->Skolekode = kode;
        b.Skole->Skolenavn = navn;
    }

    // Reads the first value of a query as a number, so it serves single columns such as
    // ANTAL_STEMMER as well as COUNT.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // Matches the whole message text, so a size of 1 means that the event was logged exactly once.
    QList<QJsonObject> records(const QString &message) const
    {
        return p19Records(
            [&](const QJsonObject &o) { return o["short_message"].toString() == message; });
    }
    // Goes through the field and the button. The open tab decides whether the person becomes a
    // voter or a candidate, so choose the tab first.
    static void addCpr(W &w, const QString &cpr)
    {
        w.edtCprnr->setText(cpr);
        w.btnTilfoej->click();
    }

    // The databases are declared before dm and are therefore destroyed after it, so dm never
    // outlives the databases it is attached to.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedPrintDialogs printDialogs;
};

TEST_F(ElectionTest, ASchoolWithoutSettingsGetsOneRowWithThreeVotes)
{
    signInAt(3, 290201, "Søby Skole");
    // The first window creates the missing settings row and the second must find it again, which
    // is why the count below is 1 and not 2.
    for (int i = 0; i < 2; ++i) {
        W w(nullptr);
        EXPECT_EQ(w.seAntalStemmer->value(), 3);
        EXPECT_EQ(w.pcValg->currentIndex(), W::tabVejledning);
        // The window is never shown, so isVisible() would be false for everything. isVisibleTo
        // asks whether the panel would appear if the window did.
        EXPECT_FALSE(w.pnlBund->isVisibleTo(&w));
        EXPECT_FALSE(w.Changed());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM BESTVALG_INDSTILLINGER WHERE SKOLE_ID = 3"), 1);
    EXPECT_EQ(count("SELECT ANTAL_STEMMER FROM BESTVALG_INDSTILLINGER WHERE SKOLE_ID = 3"), 3);
    // The row of the other school is neither doubled nor removed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BESTVALG_INDSTILLINGER WHERE SKOLE_ID = 1"), 1);
}

TEST_F(ElectionTest, TheVoterListShowsTheVotersWithTheirChildrenAndLogsThem)
{
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabStemmeberettiget);
    EXPECT_TRUE(w.pnlBund->isVisibleTo(&w));
    EXPECT_TRUE(w.btnHentStemmeberettigede->isVisibleTo(&w));
    db::DataSet &ds = w.Stemmeberettigede();
    ASSERT_EQ(ds.recordCount(), 7);
    ds.first();
    EXPECT_EQ(ds.fieldByName("FORNAVN").asString(), "Mette");
    EXPECT_EQ(ds.fieldByName("BOERN_LST").asString(), "Emma Hansen (7.B), Oliver Hansen (3.A)");
    // displayText is what the grid shows, not the stored value: the flag reads as a word and the
    // date of birth as day, month and year without separators.
    EXPECT_EQ(
        w.cxgStemmeberettigede->displayText(0, w.cxgStemmeberettigede->columnOfField("HAR_STEMT")),
        "Ja");
    EXPECT_EQ(
        w.cxgStemmeberettigede->displayText(0, w.cxgStemmeberettigede->columnOfField("FOEDDATO")),
        "12051984");
    // Opening the tab is what gets logged: one record that names all seven voters.
    const auto found = records("Visning af stemmeberettiget");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]).size(), 7);

    w.pcValg->setCurrentIndex(W::tabKandidatListe);
    EXPECT_FALSE(w.btnHentStemmeberettigede->isVisibleTo(&w));
    // Ballot order; the candidate without a known postcode is there with an empty town.
    db::DataSet &k = w.Kandidater();
    ASSERT_EQ(k.recordCount(), 3);
    // Record numbers start at 0, so this is the second candidate.
    k.setRecNo(1);
    EXPECT_EQ(k.fieldByName("NAVN").asString(), "Anders Bøg");
    EXPECT_EQ(k.fieldByName("POSTNR_BY").asString(), "9999");
    k.first();
    EXPECT_EQ(w.lblKandidatNavn->text(), "Sofie Nielsen");
    EXPECT_EQ(w.lblKandidatBoern->text(), "Freja O'Brien (7.B), Noah Nielsen (0.A)");
    EXPECT_FALSE(w.imgBillede->pixmap().isNull());
    k.setRecNo(2);
    // Peter has no picture, and the one shown for Sofie must not stay behind.
    EXPECT_TRUE(w.imgBillede->pixmap().isNull());
    // Moving between candidates adds no further records.
    EXPECT_EQ(records("Visning af kandidatliste").size(), 1);
}

TEST_F(ElectionTest, AddingByCprKnowsTheUnknownAndTheListedAndNumbersTheNewVoter)
{
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabStemmeberettiget);
    addCpr(w, "12345"); // not ten digits: nothing happens
    // Expected dialogs are queued before the click, because the click itself raises them.
    dialogs.expectError("Den indtastede forældre findes allerede på listen!");
    addCpr(w, "081285-4003");
    dialogs.expectError("Den indtastede forældre kendes ikke af systemet!");
    addCpr(w, "0101014000");
    // The unknown number turns the field red; the successful addition that follows empties it.
    EXPECT_EQ(w.edtCprnr->palette().color(QPalette::Base), QColor(255, 160, 160));
    addCpr(w, "090970-4049");
    EXPECT_EQ(w.edtCprnr->text(), "");
    ASSERT_EQ(w.Stemmeberettigede().recordCount(), 8);
    // The cursor moves to the new voter: index 7 is the eighth row.
    EXPECT_EQ(w.Stemmeberettigede().recNo(), 7);
    EXPECT_EQ(w.Stemmeberettigede().fieldByName("FORNAVN").asString(), "Ole");
    // The next number after the seven voters already there.
    EXPECT_EQ(w.Stemmeberettigede().fieldByName("VALG_NR").asInteger(), 8);

    // The same parent can be a candidate; a candidate already listed is refused.
    w.pcValg->setCurrentIndex(W::tabKandidatListe);
    dialogs.expectError("Den indtastede forældre findes allerede på listen!");
    addCpr(w, "2508884020");
    addCpr(w, "0909704049");
    EXPECT_EQ(w.Kandidater().recordCount(), 4);
    // Person 1008 is the parent just added. The new candidate goes last on the ballot, after the
    // three already there.
    EXPECT_EQ(count("SELECT SORTINDEX FROM BESTVALG_KANDIDATER WHERE PERSON_ID = 1008"), 4);

    for (const char *message :
         {"Det indtastede Cprnr findes allerede på stemmeberettigetlisten",
          "Cprnr ikke fundet til stemmeberettiget", "Tilføj cprnr til stemmeberettiget",
          "Den indtastede Cprnr findes allerede på kandidatlisten",
          "Cprnr tilføjet til kandidatliste"}) {
        const auto found = records(QString::fromUtf8(message));
        // Each outcome is logged once. The five-digit input gave no lookup, and so no second "ikke
        // fundet" record.
        ASSERT_EQ(found.size(), 1) << message;
        EXPECT_EQ(found[0]["_zop_type"].toString(), "Opslag") << message;
    }
}

TEST_F(ElectionTest, MarkingTwoVotedAndClearingOneCountsOneMore)
{
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabResultat);
    const int before = w.lblStemtIalt->text().toInt();
    // One vote on the web and one ballot ticked off make 2, which leaves 5 of the 7 voters.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(w.lblViaWeb->text(), "1");
    EXPECT_EQ(w.lblIkkeStemt->text(), "5");

    w.pcValg->setCurrentIndex(W::tabStemmeberettiget);
    dialogs.expectError("Du skal markere en eller flere personer!");
    // Nothing is marked yet, so the action only shows the error queued above.
    w.findChild<QAction *>("actSaetStemt")->trigger();
    w.cxgStemmeberettigede->selectIds({"6103", "6104"});
    w.findChild<QAction *>("actSaetStemt")->trigger();
    // Two were marked as voted and one of them is cleared again: 2 + 2 - 1 = 3, the "before + 1"
    // checked below.
    w.cxgStemmeberettigede->selectIds({"6104"});
    w.findChild<QAction *>("actFjernStemt")->trigger();
    EXPECT_EQ(count("SELECT HAR_STEMT FROM SKOLEBESTYRELSESVALG WHERE ID = 6103"), 1);
    EXPECT_EQ(count("SELECT HAR_STEMT FROM SKOLEBESTYRELSESVALG WHERE ID = 6104"), 0);

    // Coming back to the tab must count again instead of showing the old figures.
    w.pcValg->setCurrentIndex(W::tabResultat);
    EXPECT_EQ(w.lblStemtIalt->text().toInt(), before + 1);
}

TEST_F(ElectionTest, TheResultShowsTheVotesAsTableAndChart)
{
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabResultat);
    EXPECT_EQ(w.pcResultat->tabText(0), "Tabel");
    EXPECT_EQ(w.pcResultat->tabText(1), "Diagram");
    // The chart runs by number of votes, not in ballot order, where Anders comes before Peter. An
    // index past the last candidate gives an empty hint.
    EXPECT_EQ(w.DiagramHintAt(0), "Sofie Nielsen har fået 2 stemmer");
    EXPECT_EQ(w.DiagramHintAt(1), "Peter O'Brien har fået 1 stemme");
    EXPECT_EQ(w.DiagramHintAt(2), "Anders Bøg har fået 0 stemmer");
    EXPECT_EQ(w.DiagramHintAt(3), "");
    const auto found = records("Visning af resultat");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]).size(), 3);
}

TEST_F(ElectionTest, RemovingVotersAndCandidatesTakesTheirVotesAlong)
{
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabStemmeberettiget);
    w.cxgStemmeberettigede->selectIds({"6101"});
    w.findChild<QAction *>("actFjernStemmeberettiget")->trigger();
    EXPECT_EQ(w.Stemmeberettigede().recordCount(), 6);
    // Removing the voter also removes the record that she voted. The votes for the candidates are
    // kept in another table and are dealt with below.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BESTVALG_STEMME"), 0);

    w.pcValg->setCurrentIndex(W::tabKandidatListe);
    dialogs.expectError("Du skal markere en eller flere personer!");
    // Clears the marking first, so that the action has no candidate to work on and must refuse.
    w.cxgKandidater->clearSelectedRows();
    w.findChild<QAction *>("actFjernKandidat")->trigger();
    // The same number as the voter above but another table: here 6101 is Sofie's row in
    // BESTVALG_KANDIDATER.
    w.cxgKandidater->selectIds({"6101"});
    w.findChild<QAction *>("actFjernKandidat")->trigger();
    EXPECT_EQ(w.Kandidater().recordCount(), 2);
    // Sofie's votes go with her and Peter's single vote remains.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BESTVALG_KANDIDAT_STEMME"), 1);
}

TEST_F(ElectionTest, SettingsThatUseAllVotesCannotAskForMoreVotesThanCandidates)
{
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabIndstillinger);
    // There is nothing to save until a setting differs from what is stored.
    EXPECT_FALSE(w.btnGemIndstillinger->isEnabled());
    w.cbAlleStemmer->setChecked(true);
    // Four votes for three candidates breaks the rule as soon as all votes must be used.
    w.seAntalStemmer->setValue(4);
    EXPECT_TRUE(w.btnGemIndstillinger->isEnabled());
    EXPECT_TRUE(w.Changed());
    dialogs.expectMessage("Du har valgt at alle stemmer skal bruges, derfor kan Antal stemmer "
                          "ikke være større end antal kandidater",
                          shell::MessageKind::Information);
    w.btnGemIndstillinger->click();
    // The refusal writes nothing and keeps the input, so the window still counts as changed.
    EXPECT_EQ(count("SELECT ANTAL_STEMMER FROM BESTVALG_INDSTILLINGER WHERE SKOLE_ID = 1"), 3);
    EXPECT_TRUE(w.Changed());
    // Two votes for three candidates is within the rule, so the same button now saves all the
    // settings at once.
    w.seAntalStemmer->setValue(2);
    w.mmoVelkomst->setPlainText("Stem nu!");
    w.btnGemIndstillinger->click();
    EXPECT_FALSE(w.Changed());
    EXPECT_EQ(count("SELECT ANTAL_STEMMER FROM BESTVALG_INDSTILLINGER WHERE SKOLE_ID = 1"), 2);
    EXPECT_EQ(count("SELECT STEM_BLANK_EL_ALLE_STEMMER FROM BESTVALG_INDSTILLINGER WHERE "
                    "SKOLE_ID = 1"),
              1);
    EXPECT_EQ(school.scalar("SELECT TEKST_VELKOMST FROM BESTVALG_INDSTILLINGER WHERE SKOLE_ID = 1")
                  .toString(),
              "Stem nu!");

    // Leaving the tab with changes asks; No drops them.
    w.seAntalStemmer->setValue(5);
    // Queued before the tab change, which raises the question. The 5 is dropped and the field
    // returns to 2, the value last saved.
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::No);
    w.pcValg->setCurrentIndex(W::tabResultat);
    EXPECT_EQ(w.seAntalStemmer->value(), 2);
    EXPECT_FALSE(w.Changed());
}

TEST_F(ElectionTest, ACandidatesPictureAndPresentationWaitForGem)
{
    tests::ScriptedSaveDialogs files;
    tests::TempDir dir;
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabKandidatListe);
    w.Kandidater().setRecNo(2); // Peter, without a picture
    // Named as a JPEG but with other contents: the bytes decide, not the file name.
    QFile bad(dir.file("ikke.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("GIF89a not a picture");
    bad.close();
    files.choose(bad.fileName(), 1);
    dialogs.expectError("Billedet kan ikke læses");
    w.findChild<QPushButton *>("btnVaelgBillede")->click();
    // A refused picture leaves the candidate as it was, so there is nothing to save.
    EXPECT_FALSE(w.Changed());
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].filter, "jpg|*.jpg");

    const QString good = dir.file("peter.jpg");
    QImage(30, 40, QImage::Format_RGB32).save(good, "JPEG");
    files.choose(good, 1);
    w.findChild<QPushButton *>("btnVaelgBillede")->click();
    EXPECT_FALSE(w.imgBillede->pixmap().isNull());
    w.mmoValgProgram->setPlainText("Mere idræt.");
    // Moves on to Sofie with Peter's changes unsaved. They must survive the move, while the table
    // still has no picture for him.
    w.Kandidater().setRecNo(0);
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BESTVALG_KANDIDATER WHERE ID = 6103 AND BILLEDE IS "
                    "NULL"),
              1);
    w.findChild<QPushButton *>("btnGemKandidater")->click();
    EXPECT_FALSE(w.Changed());
    EXPECT_EQ(
        school.scalar("SELECT VALG_PROGRAM FROM BESTVALG_KANDIDATER WHERE ID = 6103").toString(),
        "Mere idræt.");
    // OCTET_LENGTH shows that a picture of some substance was stored, not just a few bytes.
    EXPECT_GT(count("SELECT OCTET_LENGTH(BILLEDE) FROM BESTVALG_KANDIDATER WHERE ID = 6103"), 4);
    // The reload keeps the selected candidate.
    EXPECT_EQ(w.Kandidater().fieldByName("ID").asInteger(), 6101);

    // The selected candidate is now Sofie, whose picture is deleted.
    w.findChild<QPushButton *>("btnSletBillede")->click();
    // Closing the window asks the same question as leaving a tab. Yes saves, so the deletion
    // reaches the table without a click on the save button.
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::Yes);
    w.reject();
    EXPECT_EQ(count("SELECT COUNT(*) FROM BESTVALG_KANDIDATER WHERE ID = 6101 AND BILLEDE IS "
                    "NULL"),
              1);
}

TEST_F(ElectionTest, TheWizardFetchesEachCustodianOnceWithIncreasingNumbers)
{
    tests::ScriptedModals modals;
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabStemmeberettiget);
    // Queues a script for the wizard and then opens it. The script runs inside the click at the
    // end, while the wizard is open, so the references it captures are still valid. With slet the
    // old list is deleted first; otherwise new voters are added to it.
    const auto run = [&](bool slet, const QStringList &klasser) {
        modals.expect("SkoleBestValgHentValgberettigedeForm", [&](QDialog &d) {
            // The cast relies on the form name expected above, which must belong to this class.
            auto &wizard = static_cast<TSkoleBestValgHentValgberettigede &>(d);
            (slet ? wizard.rbSletListe : wizard.rbTilfoejNye)->setChecked(true);
            wizard.btnNaeste->click();
            QStringList egne;
            for (const auto &k : wizard.EgneKlasser())
                egne << k.Betegnelse;
            // Ordinary classes only, of this year and the next, that have pupils.
            EXPECT_TRUE(egne.contains("0.A") && egne.contains("3.A") && egne.contains("7.B"));
            EXPECT_FALSE(egne.contains("Tysk 7"));
            EXPECT_FALSE(egne.contains("6.B"));
            dialogs.expectError("Du skal markere en eller flere klasser!");
            // Pressed with nothing marked, to get the error before the real choice is made.
            wizard.findChild<QPushButton *>("btnEgenTilfoej")->click();
            // The grid selects by id, so the class names are looked up in the wizard's own list
            // first.
            QStringList ids;
            for (const auto &k : wizard.EgneKlasser())
                if (klasser.contains(k.Betegnelse))
                    ids << QString::number(k.Id);
            wizard.cxgEgneIkkeValgte->selectIds(ids);
            wizard.findChild<QPushButton *>("btnEgenTilfoej")->click();
            // Chosen classes leave the list of those still to choose from.
            EXPECT_EQ(wizard.cxgEgneIkkeValgte->model()->rowCount(),
                      wizard.EgneKlasser().size() - klasser.size());
            // Goes on to the page for other schools, where nothing has been chosen and there is
            // nothing to remove.
            wizard.btnNaeste->click();
            dialogs.expectError("Der var ikke nogen klasser at fjerne!");
            wizard.findChild<QPushButton *>("btnAndreFjernAlle")->click();
            wizard.btnNaeste->click();
            EXPECT_TRUE(wizard.btnUdfoer->isVisible());
            // The summary has one row for each chosen class.
            EXPECT_EQ(wizard.cxgOpsummering->model()->rowCount(), klasser.size());
            wizard.btnUdfoer->click();
        });
        // Returns only after the scripted wizard has been closed, so the tables can be read right
        // after run.
        w.btnHentStemmeberettigede->click();
    };
    const auto voters = [&] { return count("SELECT COUNT(*) FROM SKOLEBESTYRELSESVALG"); };
    // Numbered 1, 2, 3 ... without gaps.
    const auto numberedOnce = [&] {
        // Both conditions are needed. Numbers 1, 2, 4 are distinct but their highest is 4 for
        // three voters; 1, 3, 3 has the right highest but only two distinct numbers.
        return count("SELECT COUNT(DISTINCT VALG_NR) FROM SKOLEBESTYRELSESVALG") == voters() &&
               count("SELECT MAX(VALG_NR) FROM SKOLEBESTYRELSESVALG") == voters();
    };
    const auto isVoter = [&](int person) {
        // Exactly one row, so a parent entered twice fails just like one who is missing.
        return count(QString("SELECT COUNT(*) FROM SKOLEBESTYRELSESVALG WHERE PERSON_ID = %1")
                         .arg(person)) == 1;
    };
    // 0.A has Sofie Nielsen and Ole Berg; 3.A the Hansens and Jens Mortensen, whose wife died.
    run(true, {"0.A", "3.A"});
    // The old list was deleted, and the record of who had voted went with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BESTVALG_STEMME"), 0);
    const int first = voters();
    EXPECT_TRUE(numberedOnce());
    for (const int person : {1001, 1002, 1003, 1006, 1008})
        EXPECT_TRUE(isVoter(person)) << person;
    EXPECT_FALSE(isVoter(1007));
    EXPECT_FALSE(isVoter(1004)); // Freja's father: 7.B only
    EXPECT_EQ(w.Stemmeberettigede().recordCount(), first);
    // The same classes again without deleting: the custodians are already listed, so the number of
    // voters stays the same.
    run(false, {"0.A", "3.A"});
    EXPECT_EQ(voters(), first);
    // Emma Hansen is in 7.B and her brother in 3.A, so parents already listed turn up again next
    // to new ones, and the numbering must still go on without a gap.
    run(false, {"7.B"});
    EXPECT_TRUE(isVoter(1004));
    EXPECT_TRUE(isVoter(1005));
    EXPECT_GT(voters(), first);
    EXPECT_TRUE(numberedOnce());
}

// ---- The printouts ----

TEST_F(ElectionTest, TheBallotListsEveryCandidateWithThePictureInAPrivateFileOfTheRun)
{
    // Peter's stored picture does not decode: he prints without one.
    school.exec("UPDATE BESTVALG_KANDIDATER SET BILLEDE = x'FFD8FFE000104A464946' WHERE ID = 6103");
    tests::RecordingEngines engines;
    // Each printout asks for its options, so an answer must be queued before each Print.
    printDialogs.answerOptions(2);
    TSkoleBestyrelsesValgKandidatListeUdskrift udskrift(nullptr, 127);
    udskrift.Print();
    const auto rows = engines.last().rows();
    ASSERT_EQ(rows.size(), 3);
    QStringList lines;
    // One line per candidate, so that order and contents are compared together. The order is that
    // of the ballot.
    for (const report::RecordedEvent &e : rows)
        lines << QStringList{e.value("Person.Navn"), e.value("Person.Postnr"),
                             e.value("Person.Bynavn"), e.value("Valgprogram")}
                     .join('|');
    EXPECT_EQ(lines, (QStringList{"Sofie Nielsen|8830|Fjordby|Jeg vil arbejde for en god skolevej "
                                  "og flere timer i naturfag.",
                                  "Anders Bøg|9999||Trivsel i frikvarteret.",
                                  "Peter O'Brien|8830|Fjordby|"}));
    const QString billede = rows[0].value("Billede");
    EXPECT_EQ(QFileInfo(billede).fileName(), "KandidatBillede_1.jpeg");
    // The 127 given to the constructor begins the name of the folder that holds the pictures of
    // this run.
    EXPECT_TRUE(billede.contains("Udskrift/127-")) << billede.toStdString();
    // The report received the path of a real file, but after Print both the file and its folder
    // are gone.
    EXPECT_FALSE(QFile::exists(billede));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(billede).absolutePath()));
    EXPECT_EQ(rows[1].value("Billede"), "");
    EXPECT_EQ(rows[2].value("Billede"), "");
    // Sofie's picture only: Anders has none, and the undecodable one was never written to a file.
    EXPECT_EQ(udskrift.BilledFiler().size(), 1);
    const auto found = records("Udskrift af skolebestyrelsesvalg kandidatliste");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]).size(), 3);
}

TEST_F(ElectionTest, TheVoterListAndThePollingCardsKeepProtectedAddressesApart)
{
    // Hanne Jensen's protection lets her be on lists.
    school.exec("UPDATE TPERSON SET NVNADRBESK_LISTER = 1 WHERE ID = 1005");
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    TSkoleBestyrelsesValgListeUdskrift(nullptr, 118).Print();
    const auto rows = engines.last().rows();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].value("Valgnr"), "1");
    // The printout sets the dash in the cpr number.
    EXPECT_EQ(rows[0].value("Person.Cprnr"), "120584-4038");
    EXPECT_EQ(rows[0].value("TilføjetTidspunkt"), "20261001");
    EXPECT_EQ(rows[0].value("Person.BoernPaaSkolen"), "Emma Hansen (7.B), Oliver Hansen (3.A)");
    EXPECT_EQ(rows[4].value("Person.Navn"), "Hanne Jensen");
    // The voter list is a list, so the consent given above lets the address through. The polling
    // card further down is not one, and there the same address is blank.
    EXPECT_EQ(rows[4].value("Person.Adresse"), "Skjult adresse 1");
    EXPECT_EQ(rows[6].value("Person.Navn"), "Anders Bøg");
    // An unknown postcode leaves the town blank but keeps the voter.
    EXPECT_EQ(rows[6].value("Person.Bynavn"), "");
    EXPECT_EQ(persons(records("Udskrift af skolebestyrelsesvalg valgliste")[0]).size(), 7);

    printDialogs.answerOptions(2);
    TSkoleBestyrelsesValgKortUdskrift(nullptr).Print();
    QStringList kort;
    // The cards are recorded as labels, not as report rows.
    for (const report::RecordedEvent &e : engines.last().labels())
        kort << e.value("Person.Navn") + "|" + e.value("Person.Adresse") + "|" + e.value("Valgnr");
    // Every voter gets a card, the one without a known town too.
    ASSERT_EQ(kort.size(), 7);
    EXPECT_EQ(kort[0], "Mette Hansen|Fjordvej 12|1");
    EXPECT_EQ(kort[4], "Hanne Jensen||5");
    EXPECT_EQ(kort[6], "Anders Bøg|Lyngvej 4|7");
    EXPECT_EQ(persons(records("Udskrift af skolebestyrelsesvalg valgkort")[0]).size(), 7);
}

TEST_F(ElectionTest, TheResultPrintoutHandsOverTheStatisticsAndTheCandidates)
{
    tests::RecordingEngines engines;
    printDialogs.answerOptions(2);
    TUdskriftSkolebestyrelsesValgResultat(nullptr, *Bruger().Skole, Bruger().Arbejdsdato, 2026,
                                          "2026/27")
        .Print();
    const report::Recording &r = engines.last();
    QStringList kandidater;
    // The candidates come by number of votes, as in the chart, not in ballot order as on the
    // ballot itself.
    for (const report::RecordedEvent &e : r.rows())
        kandidater << e.value("Kandidat.Navn") + "=" + e.value("Kandidat.AntalStemmer");
    EXPECT_EQ(kandidater, (QStringList{"Sofie Nielsen=2", "Peter O'Brien=1", "Anders Bøg=0"}));
    // The statistics are looked for among all recorded events, not at a fixed place. Without this
    // flag the test would pass even if no event carried them.
    bool found = false;
    for (const report::RecordedEvent &e : r.events)
        if (!e.value("Statistik.TotalAntalSomHarStemt").isEmpty()) {
            // The 2 who have voted include the one on the web, and with the 5 who have not they
            // make up the seven voters.
            EXPECT_EQ(e.value("Statistik.TotalAntalSomHarStemt"), "2");
            EXPECT_EQ(e.value("Statistik.HarIkkeStemt"), "5");
            EXPECT_EQ(e.value("Statistik.ViaWeb"), "1");
            EXPECT_EQ(e.value("Udskrift.SkoleAarTekst"), "2026/27");
            found = true;
        }
    EXPECT_TRUE(found);
    const auto logged = records("Udskrift af skolebestyrelsesvalg resultat");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(persons(logged[0]).size(), 3);
}

TEST_F(ElectionTest, LabelsGoToTheChosenVotersThemselves)
{
    tests::RecordingEngines engines;
    // Labels need a template as well as the print options, so both answers are queued.
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    W w(nullptr);
    w.pcValg->setCurrentIndex(W::tabStemmeberettiget);
    w.cxgStemmeberettigede->selectIds({"6102", "6106"});
    w.findChild<QAction *>("actEtiket")->trigger();
    QStringList navne;
    for (const report::RecordedEvent &e : engines.last().labels())
        navne << e.value("Modtager.Fornavn");
    // One label for each marked voter and none for the other five. The recipient is the voter, not
    // the child.
    EXPECT_EQ(navne, (QStringList{"Lars", "Jens"}));
}

} // namespace
