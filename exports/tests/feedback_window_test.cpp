/*
 * Drives the wizard TOvreloForm through its widgets, against a local web service and a test
 * database, and checks what it fetches, imports, refuses and saves. The fixture attaches the
 * database, sets the shared user state and writes the records file the service answers from, and
 * only then does a test create its form. A usual run fills in the login, clicks btnNaeste to
 * fetch, ticks rows, clicks btnNaeste again and then btnUdfor to import. Results are read from the
 * database, from the requests the server received and from the caught messages as well as from the
 * form.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "exports/feedback/feedback_rules.h"
#include "exports/feedback/ovrelo_form.h"
#include "exports/feedback/tilbagemelding_svar.h"
#include "localserver/tilbagemelding_store.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The server's settings and logIn share this name and the password below, so a test gets a refused
// login by passing logIn another password.
const QString feedbackUser = QStringLiteral("skovbakke");
// A password whose "&" and "#" change the request unless they are encoded.
const QString feedbackPassword = QStringLiteral("a&b#c");

// The wizard against the local feedback service, which holds the demo school's records of the
// school year 2026/27 (Emma "7B", Karl "9", Clara without a class, Freja invalid, Ida of
// 15 July 2010, William already processed).
class FeedbackWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        TBruger &bruger = Bruger();
        // The demo municipality's administration, to which the moves are reported.
        bruger.AktuelSkoleId = 9;
        // The school code stands both as text and as a number, and the two must agree: requests
        // are expected under /REST/751900/, and the record added for pupil 2002 names 751900 as
        // its Modtager.
        bruger.AktuelSkoleKode = QStringLiteral("751900");
        bruger.Skole->Id = 9;
        bruger.Skole->Skolekode = 751900;
        // The id and the year belong together: classes used by the import are expected with
        // SKOLEARID 102, and a new form is expected to open on 1 August 2026 to 31 July 2027.
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = tests::workDate;
        // A test that needs more records calls writeRecords again, which replaces this file as a
        // whole.
        writeRecords({});
    }
    void TearDown() override
    {
        // Bruger() outlives the fixture, so the date, school and school year are put back here, or
        // the next test in the process would start with them.
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().AktuelSkoleId = 0;
        Bruger().SkoleaarId = 0;
    }

    QString recordsFile()
    {
        return QDir(server.service().settings().folder).filePath("tilbagemeldinger.json");
    }
    // The demo records and the extra ones, none processed but William's.
    void writeRecords(const QJsonArray &extra)
    {
        // DemoRecords gives JSON text, which is parsed to an array so that the extra records can
        // be appended after the demo ones.
        QJsonArray records =
            QJsonDocument::fromJson(local::TilbagemeldingStore::DemoRecords(2026)).array();
        for (const QJsonValue &r : extra)
            records.append(r);
        // WriteOnly truncates an existing file. The file is closed when this function returns, so
        // the content is complete before a fetch reads it. A failed ASSERT leaves only this
        // helper, not the test that called it.
        QFile out(recordsFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(records).toJson());
    }
    // Both fields must be filled, since btnNaeste stays disabled while one of them is empty.
    static void logIn(TOvreloForm &w, const QString &password = feedbackPassword)
    {
        w.edtBrugernavn->setText(feedbackUser);
        w.edtKodeord->setText(password);
    }
    int rows(TOvreloForm &w) { return w.Tilbagemeldinger().recordCount(); }
    // Gives one text per fetch, in the order received, with the status before the target, such as
    // "200 /REST/751900/Tilbagemelding/?...". Requests to other paths are left out, so the list's
    // size is the number of fetches.
    QStringList feedbackRequests() const
    {
        QStringList found;
        for (const local::CprSmsRequest &r : server.received())
            if (r.path.contains("/Tilbagemelding"))
                found << QString::number(r.status) + " " + r.target;
        return found;
    }
    // Searches by person id because a test should not depend on the order of the fetched rows. The
    // result is a row of the table and serves the grid's source model too; -1 means that the pupil
    // was not fetched.
    int rowOf(TOvreloForm &w, int personId)
    {
        memtable::MemTable &t = w.Tilbagemeldinger();
        for (int row = 0; row < t.recordCount(); ++row)
            if (t.value(row, t.fieldIndex("PersonId")).toInt() == personId)
                return row;
        return -1;
    }
    QVariant scalar(const QString &sql) { return school.scalar(sql); }
    // A null or missing value becomes 0 here, so a test that must tell null from 0 asks scalar and
    // isValid instead.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // Fetched, all chosen and on the last page.
    void chooseAllAndGoToUdfor(TOvreloForm &w)
    {
        // Without the login the next click would do nothing, as click() on a disabled button has
        // no effect.
        logIn(w);
        w.btnNaeste->click();
        w.btnVaelgAlle->click();
        w.btnNaeste->click();
    }

    // Members are destroyed in reverse order, so dm, which SetUp attaches to this database, goes
    // before the database itself.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    // The callback puts the expected user and password into the service's settings; another
    // password is answered with status 401.
    tests::CprSmsServer server{false, [](local::CprSmsServiceSettings &s) {
                                   s.feedbackUser = feedbackUser;
                                   s.feedbackPassword = feedbackPassword;
                               }};
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(FeedbackWizardTest, MarkingAtTheFetchLeavesFewerUnprocessedRecordsForTheNextFetch)
{
    TOvreloForm w(nullptr);
    EXPECT_EQ(w.windowTitle(), "Tilbagemeldinger");
    EXPECT_EQ(w.edtPeriodeFra->value(), QDate(2026, 8, 1));
    EXPECT_EQ(w.edtPeriodeTil->value(), QDate(2027, 7, 31));
    logIn(w);
    w.cbMarkerSomBehandlet->setChecked(true);

    w.btnNaeste->click();
    EXPECT_EQ(w.pcClient->currentIndex(), 1);
    // The four unprocessed records of the period; Ida's of 2010 lies outside it.
    EXPECT_EQ(rows(w), 4);
    // Going back and forward again sends a new request. The first one marked its four rows as
    // processed, so nothing unprocessed is left: 4, then 0.
    w.btnForrige->click();
    w.btnNaeste->click();
    EXPECT_EQ(rows(w), 0);

    // Both requests were answered, the login read back whole: the values after the password
    // arrived as their own parameters. The password itself is masked in the records.
    const QStringList requests = feedbackRequests();
    ASSERT_EQ(requests.size(), 2);
    for (const QString &r : requests) {
        // Here behandlingstype=2 asks for the unprocessed records and handling=1 marks them; the
        // request for processed ones further down has 1 and 0. An unencoded "&" or "#" in the
        // password would have cut off or split the parameters after it.
        EXPECT_TRUE(
            r.startsWith("200 /REST/751900/Tilbagemelding/?brugernavn=skovbakke&kodeord=*****"
                         "&fradato=2026-08-01&tildato=2027-07-31&behandlingstype=2"
                         "&handling=1"))
            << r.toStdString();
        EXPECT_FALSE(r.contains("a&b") || r.contains("a%26b")) << r.toStdString();
    }
    // The service also keeps a record file on disk, which must not hold the encoded password
    // either.
    QFile log(server.service().recordFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("a%26b"));

    // Now the processed ones: the four and William's, none marked again.
    w.btnForrige->click();
    w.rbBehandlede->setChecked(true);
    // Choosing the processed records clears and disables the marking, which is why this request
    // carries handling=0 although the box was ticked before.
    EXPECT_FALSE(w.cbMarkerSomBehandlet->isChecked());
    EXPECT_FALSE(w.cbMarkerSomBehandlet->isEnabled());
    w.btnNaeste->click();
    EXPECT_EQ(rows(w), 5);
    EXPECT_TRUE(feedbackRequests().last().endsWith("behandlingstype=1&handling=0"));
}

TEST_F(FeedbackWizardTest, AWrongLoginShowsTheStatusAndLoadsNothing)
{
    TOvreloForm w(nullptr);
    // This is the right password without its last two characters, so a near miss is refused as
    // well.
    logIn(w, QStringLiteral("a&b"));
    w.btnNaeste->click();
    EXPECT_EQ(rows(w), 0);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(
        "Tilbagemeldingerne kunne ikke hentes. Tjenesten svarede med status 401"))
        << dialogs.messageTexts()[0].toStdString();
    // value(0) gives an empty text when no request arrived, so the check fails instead of reading
    // outside the list.
    EXPECT_TRUE(feedbackRequests().value(0).startsWith("401 "));
}

TEST_F(FeedbackWizardTest, ChoosingAllLeavesTheInvalidRowsOutAndTheImportFillsTheHistory)
{
    TOvreloForm w(nullptr);
    logIn(w);
    w.btnNaeste->click();
    ASSERT_EQ(rows(w), 4);
    memtable::MemTable &t = w.Tilbagemeldinger();
    const int checked = t.fieldIndex("CHECKED");
    const int freja = rowOf(w, 2003);

    // Invalid rows are red, and neither the buttons nor a click in the grid choose them.
    const QModelIndex frejaValgt = w.grdTilbagemelding->sourceModel()->index(freja, checked);
    EXPECT_EQ(frejaValgt.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(w.grdTilbagemelding->sourceModel()->setData(frejaValgt, 1, Qt::EditRole));
    w.btnVaelgAlle->click();
    EXPECT_EQ(t.value(freja, checked).toInt(), 0);
    // Four rows were fetched and one is invalid, which leaves 3 chosen.
    EXPECT_EQ(AntalValgte(t), 3);

    // The focused pupil's history, the current line in bold.
    w.grdTilbagemelding->setCurrentSourceRow(rowOf(w, 2001));
    // The history follows the focused row of the grid, so the row must be set before this data set
    // is read.
    db::DataSet &h = w.Historik();
    ASSERT_TRUE(h.active());
    ASSERT_TRUE(h.locate("ID", 101));
    const QModelIndex current = w.cxgHistorik->sourceModel()->index(h.recNo(), 0);
    EXPECT_TRUE(current.data(Qt::FontRole).value<QFont>().bold());

    w.btnNaeste->click();
    EXPECT_EQ(w.lblOpsummering->text(),
              "Ved at klikke på Udfør vil 3 poster blive indlæst fra Tilbagemeldinger til Zop.");
    // isHidden() is asked rather than isVisible(), because the form is never shown and isVisible()
    // would be false for its buttons whatever the page.
    EXPECT_FALSE(w.btnUdfor->isHidden());
    EXPECT_TRUE(w.btnNaeste->isHidden());
    w.btnUdfor->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join("|").toStdString();

    // "7B" is the year's class of track B, "9" a new class of track A, no class the "STD" class.
    const auto line = [this](int elev, const char *what) {
        // The expression in "what" becomes the selected column, for the pupil's line that starts
        // on the day of the move, 4 January 2027. A pupil without such a line gives an invalid
        // value, which is how the invalid record is shown not to have been imported.
        return scalar(QStringLiteral("SELECT %1 FROM TELEVTILHOLD E JOIN THOLD H ON H.ID = "
                                     "E.HOLDID WHERE E.ELEVID = %2 AND E.FRA_DATO = '2027-01-04'")
                          .arg(QLatin1String(what))
                          .arg(elev));
    };
    EXPECT_EQ(line(2001, "H.ID").toInt(), 103);
    EXPECT_EQ(line(2001, "E.ELEVKLASSETRIN").toInt(), 7);
    EXPECT_EQ(line(2007, "H.KLASSESPOR || '/' || H.KLASSETRIN || '/' || H.SKOLEARID").toString(),
              "A/9/102");
    EXPECT_EQ(line(2007, "E.ELEVKLASSETRIN").toInt(), 9);
    // The new line ends with the school year, on 31 July 2027.
    EXPECT_EQ(line(2007, "E.TIL_DATO").toDate(), QDate(2027, 7, 31));
    // The standard class has no level to give the pupil, so the level from the record, 7, is
    // checked on the pupil's own line.
    EXPECT_EQ(
        line(2010, "H.BETEGNELSE || '/' || H.STANDARDKLASSE || '/' || H.SKOLEARID").toString(),
        "STD/1/102");
    EXPECT_EQ(line(2010, "E.ELEVKLASSETRIN").toInt(), 7);
    EXPECT_FALSE(line(2003, "E.ID").isValid());
    // The history before the move ends the day before it.
    EXPECT_EQ(scalar("SELECT TIL_DATO FROM TELEVTILHOLD WHERE ID = 101").toDate(),
              QDate(2027, 1, 3));
}

TEST_F(FeedbackWizardTest, APupilThatCannotBeImportedIsListedAndLeavesNothingBehind)
{
    // Oliver's record ends before it begins: his new class is made before the history refuses it.
    writeRecords({QJsonObject{{"Modtager", 751900},
                              {"Skolekode", 751001},
                              {"Skolenavn", "Skovbakkeskolen"},
                              {"Klasse", "5C"},
                              {"Klassetrin", 5},
                              {"Fradato", "2027-03-01"},
                              {"Tildato", "2027-02-01"},
                              {"Cprnr", "0206174021"},
                              {"PersonId", 2002},
                              {"SkoleId", 1},
                              {"Valid", true},
                              {"SkoletypeBetegnelse", "Folkeskole"}}});
    // Both counts are taken before the import, so the checks below measure its effect and do not
    // depend on how much demo data there is.
    const int classes = count("SELECT COUNT(*) FROM THOLD");
    const int oliversLines = count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 2002");
    TOvreloForm w(nullptr);
    chooseAllAndGoToUdfor(w);
    EXPECT_EQ(w.lblOpsummering->text(),
              "Ved at klikke på Udfør vil 4 poster blive indlæst fra Tilbagemeldinger til Zop.");
    w.btnUdfor->click();

    // The message lists the CPR numbers after a carriage return, and only the pupil who failed is
    // in it.
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"Følgende elever kunne ikke indlæses: \r0206174021"});
    EXPECT_NE(w.result(), QDialog::Accepted);
    // The class made for this pupil is undone together with the pupil's history, while the other
    // three stay. Each pupil's changes must therefore be undoable on their own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLD WHERE BETEGNELSE = '5C'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 2002"), oliversLines);
    EXPECT_FALSE(scalar("SELECT TIL_DATO FROM TELEVTILHOLD WHERE ID = 102").isValid());
    // The others are committed, with the standard class that Clara needed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE FRA_DATO = '2027-01-04'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLD"), classes + 1);
    // After a failure the form stays open and can run the import again.
    EXPECT_TRUE(w.btnUdfor->isEnabled());
    EXPECT_TRUE(w.lblArbejder->isHidden());
}

TEST_F(FeedbackWizardTest, ARecordOfJuly2010GoesIntoTheSchoolYear2009)
{
    TOvreloForm w(nullptr);
    // The period must be set before the fetch, since its dates are sent in the request. The record
    // of 15 July 2010 precedes 1 August, so it falls in the school year that began in 2009.
    w.edtPeriodeFra->setValue(QDate(2010, 7, 1));
    w.edtPeriodeTil->setValue(QDate(2010, 7, 31));
    chooseAllAndGoToUdfor(w);
    ASSERT_EQ(rows(w), 1);
    w.btnUdfor->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("SELECT SA.SKOLEAR || '/' || H.KLASSESPOR || '/' || E.ELEVKLASSETRIN FROM "
                     "TELEVTILHOLD E JOIN THOLD H ON H.ID = E.HOLDID JOIN TSKOLEAR SA ON SA.ID = "
                     "H.SKOLEARID WHERE E.ELEVID = 2005 AND E.FRA_DATO = '2010-07-15'")
                  .toString(),
              "2009/B/6");
}

TEST_F(FeedbackWizardTest, WithoutDeletingTheFutureAnOverlappingMoveIsRefused)
{
    TOvreloForm w(nullptr);
    logIn(w);
    w.btnNaeste->click();
    w.btnVaelgAlle->click();
    memtable::MemTable &t = w.Tilbagemeldinger();
    // The edit goes through the grid's model, as a user's would. With this column left as fetched,
    // the same pupil's move is accepted in the import test above.
    const QModelIndex sletEmma = w.grdTilbagemelding->sourceModel()->index(
        rowOf(w, 2001), t.fieldIndex("SLET_FREMTIDIG_HISTORIK"));
    ASSERT_TRUE(w.grdTilbagemelding->sourceModel()->setData(sletEmma, 0, Qt::EditRole));
    w.btnNaeste->click();
    w.btnUdfor->click();

    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"Følgende elever kunne ikke indlæses: \r1403134038"});
    // Her line in 7.B stays open; Karl and Clara moved.
    EXPECT_FALSE(scalar("SELECT TIL_DATO FROM TELEVTILHOLD WHERE ID = 101").isValid());
    // Three rows were chosen and one was refused, so 2 moves remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE FRA_DATO = '2027-01-04'"), 2);
}

TEST_F(FeedbackWizardTest, CancellingTheImportRollsBackAndPointsToTheProcessedRecords)
{
    TOvreloForm w(nullptr);
    w.cbMarkerSomBehandlet->setChecked(true);
    chooseAllAndGoToUdfor(w);
    // The invalid row is not chosen, so the bar counts three steps.
    ASSERT_EQ(w.pbProgress->maximum(), 3);
    // "Annuller" pressed while the first rows are written.
    QObject::connect(w.pbProgress, &QProgressBar::valueChanged, &w, [&w](int value) {
        if (value == 1)
            w.btnAnnuller->click();
    });
    w.btnUdfor->click();

    EXPECT_NE(w.result(), QDialog::Accepted);
    // Cancelling undoes the whole import, unlike a single pupil's failure, after which the others
    // are kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE FRA_DATO = '2027-01-04'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THOLD WHERE BETEGNELSE IN ('9', 'STD')"), 0);
    // The rollback covers the database but not the marks the service set at the fetch, so the
    // message tells the user where to find the records.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{AnnulleretMarkeretTekst("Tilbagemeldinger")});

    // They come back as processed.
    w.btnForrige->click();
    w.btnForrige->click();
    w.rbBehandlede->setChecked(true);
    w.btnNaeste->click();
    // The four marked at the fetch and the one processed from the start make 5.
    EXPECT_EQ(rows(w), 5);
}

TEST_F(FeedbackWizardTest, TheLoginIsKeptWithThePasswordEnciphered)
{
    {
        // The inner block destroys this form before the settings are read and a second form is
        // opened, so the values can only come from the database.
        TOvreloForm w(nullptr);
        EXPECT_FALSE(w.btnNaeste->isEnabled());
        EXPECT_TRUE(w.btnForrige->isHidden());
        EXPECT_TRUE(w.btnUdfor->isHidden());
        w.edtBrugernavn->setText(feedbackUser);
        EXPECT_FALSE(w.btnNaeste->isEnabled());
        w.edtKodeord->setText(feedbackPassword);
        EXPECT_TRUE(w.btnNaeste->isEnabled());
        EXPECT_EQ(w.edtKodeord->echoMode(), QLineEdit::Password);
        w.edtPeriodeFra->setValue(QDate(2026, 9, 1));
        w.btnNaeste->click();
    }
    const auto setting = [this](const char *key) {
        return scalar(QStringLiteral("SELECT KEYVALUE FROM TSCHOOLSETTINGS WHERE SCHOOLID = 9 AND "
                                     "KEYNAME = '%1'")
                          .arg(QLatin1String(key)))
            .toString();
    };
    EXPECT_EQ(setting("Ovrelo_Brugernavn"), feedbackUser);
    EXPECT_EQ(setting("Ovrelo_FraDato"), "20260901");
    // Both checks are needed: an empty value would pass the second one without the password having
    // been saved at all.
    EXPECT_FALSE(setting("Ovrelo_Kodeord").isEmpty());
    EXPECT_FALSE(setting("Ovrelo_Kodeord").contains("a&b"));

    TOvreloForm again(nullptr);
    EXPECT_EQ(again.edtKodeord->text(), feedbackPassword);
    EXPECT_EQ(again.edtPeriodeFra->value(), QDate(2026, 9, 1));
    // The restored user and password are enough to enable the button without typing.
    EXPECT_TRUE(again.btnNaeste->isEnabled());
}

TEST_F(FeedbackWizardTest, DatesAreSetOnTheSelectedRowsOnlyWhenOneIsChosen)
{
    TOvreloForm w(nullptr);
    logIn(w);
    w.btnNaeste->click();
    memtable::MemTable &t = w.Tilbagemeldinger();
    const int emma = rowOf(w, 2001), karl = rowOf(w, 2007);
    w.grdTilbagemelding->setCurrentSourceRow(emma);
    const auto fradato = [&t](int row) { return t.value(row, t.fieldIndex("Fradato")).toDate(); };

    // An emptied date changes nothing.
    modals.expect("frmVaelgDato", [](QDialog &d) {
        // The answer is registered before trigger(), because the dialog opens and closes inside
        // that call. An invalid QDate stands for the emptied field, and accepting it must leave
        // the row as it was.
        d.findChild<shell::DateEdit *>("deDato")->setValue(QDate());
        d.accept();
    });
    w.mniSetFradato->trigger();
    EXPECT_EQ(fradato(emma), QDate(2027, 1, 4));

    modals.expect("frmVaelgDato", [](QDialog &d) {
        d.findChild<shell::DateEdit *>("deDato")->setValue(QDate(2027, 2, 1));
        d.accept();
    });
    w.mniSetFradato->trigger();
    // Only the focused row takes the new date; the other pupil keeps 4 January.
    EXPECT_EQ(fradato(emma), QDate(2027, 2, 1));
    EXPECT_EQ(fradato(karl), QDate(2027, 1, 4));
}

} // namespace
