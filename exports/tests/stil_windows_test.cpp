/*
 * Runs two windows against test databases and a local server: the wizard that imports contact
 * data, and the window that orders and sends reports. The wizard goes from a date through a fetch
 * and a coloured comparison to a summary, and writes to the database only in its last step. The
 * reports window places orders through the service and reads their status back from the shared
 * database. Both fixtures fill in the global user object before a window is built and reset it
 * afterwards, because it outlives each test.
 */
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "exports/contacts/unic_kontakt_form.h"
#include "exports/reporting/indberetning_form.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The contact wizard on the demo school (Skovbakkeskolen, 751001) against the local service,
// whose demo changes are three days old: Emma's new home phone and unusable mobile, Oliver
// without changes, Maja's emptied e-mail and new work phone, Freja's new mobile, and a pupil the
// school does not hold.
class ContactWizardTest : public ::testing::Test
{
protected:
    // The school is set both as id and as code, and the code both as text and as number. All of
    // them have to point to the same school.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1;
        b.AktuelSkoleKode = QStringLiteral("751001");
        b.Skole->Id = 1;
        b.Skole->Skolekode = 751001;
    }
    // Bruger() is shared by the whole test program, so the school must not be left in it for the
    // next test.
    void TearDown() override
    {
        TBruger &b = Bruger();
        b.AktuelSkoleId = 0;
        b.AktuelSkoleKode.clear();
        b.Skole->Id = 0;
        b.Skole->Skolekode = 0;
    }
    // Ten days back takes in the demo changes, which are three days old. ASSERT_TRUE needs a
    // function returning void, and a failure ends this helper but not the calling test.
    static void fetch(TfrmUnicKontaktoplysningerImport &w)
    {
        w.edtDato->setValue(QDate::currentDate().addDays(-10));
        ASSERT_TRUE(w.btnNaeste->isEnabled());
        w.btnNaeste->click();
    }
    static int rowOf(TfrmUnicKontaktoplysningerImport &w, const QString &fornavn)
    {
        memtable::MemTable &t = w.Import();
        // Stops at the first row with the name, so the names must be unique in the demo data; -1
        // means that nobody has it.
        for (int row = 0; row < t.recordCount(); ++row)
            if (t.value(row, t.fieldIndex("Fornavn")).toString() == fornavn)
                return row;
        return -1;
    }
    static QVariant cell(TfrmUnicKontaktoplysningerImport &w, const QString &fornavn,
                         const char *field, int role)
    {
        // Asks the source model, where row numbers are those of the import table, whatever order
        // the grid shows.
        QAbstractItemModel *m = w.dbImport->sourceModel();
        return m->index(rowOf(w, fornavn), w.Import().fieldIndex(QLatin1String(field))).data(role);
    }
    QString person(int id, const char *column)
    {
        // Reads the stored row, not the wizard's table. A null comes back as an empty text, so
        // tests that need to tell the two apart ask for isNull() themselves.
        return school
            .scalar(QStringLiteral("SELECT %1 FROM TPERSON WHERE ID = %2")
                        .arg(QLatin1String(column))
                        .arg(id))
            .toString();
    }

    // Members are destroyed in reverse order, so dm goes before the database it is attached to.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::CprSmsServer server;
    tests::ScriptedDialogs dialogs;
};

// Goes through the wizard from the first page to the stored rows, and then opens it again to see
// which date it suggests.
TEST_F(ContactWizardTest, TheChangesShowInTheirColoursAndOnlyValidValuesAreWritten)
{
    TfrmUnicKontaktoplysningerImport w(nullptr);
    EXPECT_EQ(w.edtWebadresse->text(), "skovbakke.skoleintra.example");
    // The demo configuration has never been imported from: no date, no "Næste".
    EXPECT_FALSE(w.btnNaeste->isEnabled());
    fetch(w);
    ASSERT_EQ(w.Import().recordCount(), 5);
    EXPECT_EQ(w.pcClient->currentWidget(), w.tsData);

    // An unchanged value stands alone and has no background colour. A changed one is shown as "old
    // -> new".
    EXPECT_EQ(cell(w, "Oliver", "TlfHjem", Qt::DisplayRole).toString(), "98 12 34 56");
    for (const char *field : {"TlfHjem", "TlfMobil", "TlfArb", "Email"})
        EXPECT_FALSE(cell(w, "Oliver", field, Qt::BackgroundRole).isValid()) << field;
    EXPECT_EQ(cell(w, "Emma", "TlfHjem", Qt::DisplayRole).toString(), "98 12 34 56 -> 98 55 66 77");
    // Emma had no mobile number, so the text before the arrow is empty and the cell begins with a
    // blank.
    EXPECT_EQ(cell(w, "Emma", "TlfMobil", Qt::DisplayRole).toString(), " -> ring efter kl 16");
    // Red is a value that will not be written, green a valid new one and yellow an emptied one.
    // The checks compare colour channels, so a shade may be adjusted as long as its main colour
    // holds.
    const QColor red = cell(w, "Emma", "TlfMobil", Qt::BackgroundRole).value<QColor>();
    const QColor green = cell(w, "Emma", "TlfHjem", Qt::BackgroundRole).value<QColor>();
    const QColor yellow = cell(w, "Maja", "Email", Qt::BackgroundRole).value<QColor>();
    EXPECT_GT(red.red(), red.green());
    EXPECT_GT(green.green(), green.red());
    EXPECT_GT(yellow.green(), yellow.blue());
    EXPECT_EQ(cell(w, "Freja", "TlfMobil", Qt::BackgroundRole).value<QColor>(), green);

    w.btnNaeste->click();
    // The number is that of all the rows fetched, including Oliver, who has no changes, and the
    // pupil the school does not hold.
    EXPECT_EQ(w.lblOpsummering->text(),
              "Ved at klikke på Udfør vil kontaktoplysninger for 5 personer blive indlæst.");
    EXPECT_FALSE(w.btnNaeste->isVisible() && w.btnUdfor->isHidden());
    w.btnUdfor->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The pupil the school does not hold is named in a message and does not keep the others from
    // being written.
    EXPECT_TRUE(dialogs.messageTexts().value(0).contains("0101134019"))
        << dialogs.messageTexts().value(0).toStdString();
    EXPECT_EQ(person(2001, "TLF_HJEM"), "98 55 66 77");
    // The unusable mobile number is skipped while Emma's home phone from the same row is stored.
    // Each field is judged on its own.
    EXPECT_TRUE(school.scalar("SELECT TLF_MOBIL FROM TPERSON WHERE ID = 2001").isNull());
    // An emptied e-mail is stored as null, not as an empty text.
    EXPECT_TRUE(school.scalar("SELECT EMAIL FROM TPERSON WHERE ID = 2008").isNull());
    EXPECT_EQ(person(2008, "TLF_ARB"), "70 10 20 30");
    EXPECT_EQ(person(2003, "TLF_MOBIL"), "31 11 22 33");

    TfrmUnicKontaktoplysningerImport next(nullptr);
    // A completed import stores its date, and the next wizard starts from it. That also opens
    // "Næste" at once, which was closed for a school that had never imported.
    EXPECT_EQ(next.edtDato->value(), QDate::currentDate());
    EXPECT_TRUE(next.btnNaeste->isEnabled());
    next.edtDato->setValue(QDate());
    EXPECT_FALSE(next.btnNaeste->isEnabled());
}

TEST_F(ContactWizardTest, CancellingTheImportWritesNothing)
{
    TfrmUnicKontaktoplysningerImport w(nullptr);
    fetch(w);
    w.btnNaeste->click();
    // The import runs to its end inside the click on btnUdfor, so the only place to cancel it
    // midway is a signal it sends on the way. The connection must therefore be made before that
    // click.
    QObject::connect(w.pbProgress, &QProgressBar::valueChanged, w.btnAnnuller, [&w](int value) {
        if (value == 2)
            w.btnAnnuller->click();
    });
    w.btnUdfor->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    // The cancel comes after the progress has reached 2, and still both Emma and Maja have their
    // old values. The import is kept or dropped as a whole.
    EXPECT_EQ(person(2001, "TLF_HJEM"), "98 12 34 56");
    EXPECT_EQ(person(2008, "EMAIL"), "maja@example.dk");
    // The import date has to stay unset as well, or the next import would start too late and miss
    // these changes.
    EXPECT_TRUE(school
                    .scalar("SELECT SENEST_IMPORTERET FROM UNIC_IMPORT_KONTAKTOPL_CONFIG "
                            "WHERE SKOLE_ID = 1")
                    .isNull());
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST_F(ContactWizardTest, AServiceOutOfReachIsShownAndLoadsNothing)
{
    TfrmUnicKontaktoplysningerImport w(nullptr);
    // Set after the server has started and the window is built, so the fetch must read the host at
    // the time of the call.
    RESTParams().RestHost = QStringLiteral("127.0.0.1:9");
    fetch(w);
    EXPECT_EQ(w.Import().recordCount(), 0);
    // The wizard stays on its first page, where the user can change the date or try again.
    EXPECT_EQ(w.pcClient->currentWidget(), w.tsIntro);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(
        dialogs.messageTexts()[0].startsWith("Kontaktoplysningerne kunne ikke hentes. Tjenesten"))
        << dialogs.messageTexts()[0].toStdString();
}

} // namespace

namespace {

// The reports window on the local service's shared database, where anne reports for school 280.
class ReportsWindowTest : public ::testing::Test
{
protected:
    // Both databases must be attached before the shared one is acquired. The school gets an e-mail
    // address here, as an order without one first asks a question that most of these tests do not
    // expect.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        server.usersDatabase().attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        b.BrugerId = 1;
        b.AktuelSkoleId = 1;
        b.Skole->Id = 1;
        b.Skole->Email = QStringLiteral("kontor@skole.example");
        b.Skoleaar = 2026;
    }
    void TearDown() override
    {
        // Gives back the hold taken in SetUp, before the databases are destroyed with the fixture.
        dm.ReleaseSharedDb();
        TBruger &b = Bruger();
        b.BrugerId = -1;
        b.AktuelSkoleId = 0;
        b.Skole->Id = 0;
        b.Skole->Email.clear();
        b.Skoleaar = 0;
    }
    int tasks()
    {
        // Counts the school's tasks whatever their type or status, so an unexpected extra one is
        // seen too.
        return server.usersDatabase()
            .scalar("SELECT COUNT(*) FROM TASK_QUEUE WHERE SKOLEKODE = '280'")
            .toInt();
    }
    void feature(const char *name, int on)
    {
        // Adds a row and does not replace one, so a setting that is changed again must be deleted
        // first.
        school.exec(QStringLiteral("INSERT INTO FEATURE_SETTINGS (NAVN, BOOLVALUE) VALUES "
                                   "('%1', %2)")
                        .arg(QLatin1String(name))
                        .arg(on));
    }

    // Both databases outlive dm, which is attached to them: school is declared before it, and the
    // shared one is detached from use in TearDown.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::CprSmsServer server{true};
    tests::ScriptedDialogs dialogs;
};

// The status text has two sources: right after an order the window sets it itself, and a new
// window reads it from the queue.
TEST_F(ReportsWindowTest, AnOrderIsQueuedOnceAndAFailedOneChangesNothing)
{
    {
        TfrmIndberetning w(nullptr);
        EXPECT_EQ(w.lblStatus->text(), "Der er ikke bestilt en indberetning.");
        // The expected message is registered before the click, since the dialog is answered while
        // the click is handled.
        dialogs.expectMessage(
            "Du har nu bestilt en indberetning. Se evt din mail for svar fra STIL.",
            shell::MessageKind::Information);
        w.btnKarakterDatabase->click();
        EXPECT_EQ(w.lblStatus->text(), "Du har nu bestilt en indberetning.");
        EXPECT_EQ(tasks(), 1);
    }
    // Checks that the message came and empties the record, so the count of messages further down
    // starts from nought.
    dialogs.verifyAndClear();
    TfrmIndberetning again(nullptr);
    EXPECT_TRUE(again.lblStatus->text().startsWith("Indberetning bestilt: "));
    EXPECT_TRUE(again.lblStatus->text().endsWith(", status: i kø"));

    server.usersDatabase().exec("CREATE EXCEPTION E_KOE 'Køen er lukket'");
    server.usersDatabase().exec("CREATE TRIGGER TASK_QUEUE_TEST FOR TASK_QUEUE BEFORE INSERT AS "
                                "BEGIN EXCEPTION E_KOE; END");
    // The text is kept and compared whole, as a failed order may not replace the status of the one
    // already queued.
    const QString before = again.lblStatus->text();
    again.btnKarakterDatabase->click();
    EXPECT_EQ(again.lblStatus->text(), before);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].endsWith("(500)"))
        << dialogs.messageTexts()[0].toStdString();
    EXPECT_EQ(tasks(), 1);
}

// The question comes before anything is sent. No queues nothing and is reported as an error, while
// Yes places the order all the same.
TEST_F(ReportsWindowTest, WithoutASchoolEMailTheOrderIsAskedForFirst)
{
    Bruger().Skole->Email.clear();
    TfrmIndberetning w(nullptr);
    const QString question =
        "Du mangler en email for din skole, dermed kan STIL ikke sende status email for "
        "indberetning. \rSe System -> indstillinger -> sideoplysninger. Ønsker du at forsætte? ";
    dialogs.expectQuestion(question, shell::Answer::No);
    w.btnKarakterDatabase->click();
    EXPECT_EQ(tasks(), 0);
    EXPECT_EQ(dialogs.shown().back().kind, shell::MessageKind::Error);
    // The question is asked again in the same window, so an earlier No is not remembered.
    dialogs.expectQuestion(question, shell::Answer::Yes);
    dialogs.expectMessage("Du har nu bestilt en indberetning. Se evt din mail for svar fra STIL.",
                          shell::MessageKind::Information);
    w.btnKarakterDatabase->click();
    EXPECT_EQ(tasks(), 1);
}

// The confirmation depends on the service's answer. After the refusal the single message is the
// one with the status, and the button is open for another try.
TEST_F(ReportsWindowTest, TheAbsenceStatisticsConfirmOnlyWhatTheServiceTook)
{
    TfrmIndberetning w(nullptr);
    dialogs.expectMessage("Indberetning er sendt.", shell::MessageKind::Information);
    w.btnUNICSAFravaer->click();
    dialogs.verifyAndClear();
    server.signInWith("forkert");
    w.btnUNICSAFravaer->click();
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].contains("401"))
        << dialogs.messageTexts()[0].toStdString();
    EXPECT_TRUE(w.btnUNICSAFravaer->isEnabled());
}

// A part without a setting is shown; a setting of 0 hides it.
TEST_F(ReportsWindowTest, TheFeatureSettingsShowAndHideTheParts)
{
    const struct
    {
        const char *feature;
        QString text;
        // What is expected of the panel, the absence button, the order button and the status text,
        // in that order.
        bool panel, absence, button, status;
    } cases[] = {
        {nullptr, {}, true, true, true, true},
        {"KarakterDatabase", {}, false, false, true, true},
        {"VisSendKnapKarakterDatabase", {}, true, true, false, true},
        {"VisStatusForKarakterDatabase", {}, true, true, true, false},
    };
    for (const auto &c : cases) {
        // The last case's setting is removed first, so that exactly one part is switched off at a
        // time.
        school.exec("DELETE FROM FEATURE_SETTINGS WHERE NAVN IN ('KarakterDatabase', "
                    "'VisSendKnapKarakterDatabase', 'VisStatusForKarakterDatabase')");
        if (c.feature)
            feature(c.feature, 0);
        TfrmIndberetning w(nullptr);
        w.show();
        // isVisible() also needs visible parents and a shown window, while isHidden() tells just
        // of the widget itself. With KarakterDatabase off the panel is gone, yet the order button
        // and the status are not hidden on their own account, so they count as true.
        EXPECT_EQ(w.pnlKarakterDatabase->isVisible(), c.panel) << (c.feature ? c.feature : "-");
        EXPECT_EQ(w.btnUNICSAFravaer->isVisible(), c.absence) << (c.feature ? c.feature : "-");
        EXPECT_EQ(!w.btnKarakterDatabase->isHidden(), c.button) << (c.feature ? c.feature : "-");
        EXPECT_EQ(!w.lblStatus->isHidden(), c.status) << (c.feature ? c.feature : "-");
        w.hide();
    }
    school.exec("INSERT INTO FEATURE_SETTINGS (NAVN, STRVALUE) VALUES "
                "('KarakterDatabaseLabelText', 'Husk fristen 1. juli')");
    // The label text comes from STRVALUE and is read while the window is built, so a new window is
    // needed to see it.
    TfrmIndberetning w(nullptr);
    w.show();
    EXPECT_EQ(w.lblKarakterDatabaseText->text(), "Husk fristen 1. juli");
}

// Asks for the status without a window. A school with no order gets a sentence of its own, not an
// empty text.
TEST(ReportsStatus, TheDemoSchoolsNewestOrderIsRunning)
{
    tests::TestDatabase shared{local::SchemaKind::Shared, true};
    TDM dm;
    shared.attach(dm.dbZOPShared);
    dm.AcquireSharedDb();
    EXPECT_EQ(indberetning::HentStatus(dm, "751001"),
              "Indberetning bestilt: 04-05-2022 14:30, status: er igang");
    EXPECT_EQ(indberetning::HentStatus(dm, "751002"), "Der er ikke bestilt en indberetning.");
    // Each look-up releases the hold it took.
    EXPECT_EQ(dm.SharedAcquireCount, 1);
    dm.ReleaseSharedDb();
}

} // namespace
