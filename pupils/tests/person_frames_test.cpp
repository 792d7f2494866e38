/*
 * Drives the person frames, the HTML window, the pupil window and the move menu as a user would,
 * against the demo database and services on this machine. A typical test loads a person by id,
 * works the widgets, and then compares the widgets, the stored rows and the requests the services
 * received. The signed-in user, the REST host and the picture cache are shared by the whole
 * process, so the fixture sets them before a test and a test may change the user before it builds
 * its frame. Answers to dialogs, file choices and modal windows are queued before the action that
 * asks for them.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/rest_factory.h"
#include "core/pictures/billede_service.h"
#include "core/user/bruger.h"
#include "localserver/cpr_sms_service.h"
#include "pupils/billede_frame.h"
#include "pupils/cpr_frame.h"
#include "pupils/flyt_til_menu.h"
#include "pupils/fritvalgsfelter_frames.h"
#include "pupils/html_message.h"
#include "pupils/information_frame.h"
#include "pupils/pupil_rules.h"
#include "pupils/pupil_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/https_test_server.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

namespace {

using tests::workDate;

// Encodes a small one-coloured picture in memory, so the tests need no image file beside them.
QByteArray jpeg()
{
    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return buffer.data();
}

// Creates the folders first, because opening a QFile for writing does not. The file is closed when
// the function returns, so a frame can read it straight afterwards. The function returns void
// because ASSERT_TRUE needs that, and a failed assertion leaves this helper but not the calling
// test.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// The frames on the demo school database, with the log service and the REST service (sharing
// one certificate) on this machine.
class PersonFramesTest : public tests::LogServiceTest
{
protected:
    // The base class goes first, then the database is attached and the REST service started before
    // its host is handed to the REST parameters. Tests that switch to another school or
    // municipality rely on these user fields being assigned anew here.
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        local::CprSmsServiceSettings s;
        s.folder = dir.file("rest");
        s.certificateFile = dir.file("cert.pem");
        s.keyFile = dir.file("key.pem");
        rest = std::make_unique<local::CprSmsService>(s);
        rest->start();
        RESTParams().RestHost = rest->host();
        // The cache lies in the test's own folder, so a picture cached by one test cannot be shown
        // in another.
        TBilledeService::SetCacheBase(dir.file("cache"));
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 1;
        bruger.Skole->Id = 1;
        bruger.Skole->KommuneId = 751;
        bruger.Skole->AdminKommune = 751;
        bruger.Skole->Forvaltning = false;
        bruger.Skole->Ejerforhold = 1;
        bruger.SkoleaarId = 102;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = workDate;
        bruger.Grundsti = dir.file("billeder");
    }
    // Undoes the setup in reverse: the REST service stops first and the base class comes last. The
    // user outlives the fixture, so the work date, the school and the picture folder must not stay
    // behind for later tests.
    void TearDown() override
    {
        rest->stop();
        TBilledeService::SetCacheBase(QString());
        TBruger &bruger = Bruger();
        bruger.Arbejdsdato = QDate::currentDate();
        bruger.AktuelSkoleId = 0;
        bruger.SkoleaarId = 0;
        bruger.Skole->AdminKommune = 0;
        bruger.Skole->KommuneId = 0;
        bruger.Skole->Forvaltning = false;
        bruger.Grundsti.clear();
        tests::LogServiceTest::TearDown();
    }

    // Asks the test database rather than the frame's data set, so a check sees what was written
    // and not what the frame holds in memory.
    QVariant stored(const QString &sql) { return school.scalar(sql); }
    // Returns one field of all rows in data set order. A null turns into an empty text, so "" in
    // an expected list covers both a null and an empty value.
    static QStringList column(const db::DataSet &ds, const char *field)
    {
        QStringList values;
        for (int row = 0; row < ds.recordCount(); ++row)
            values << ds.value(row, ds.fieldIndex(QLatin1String(field))).toString();
        return values;
    }
    // Types a value into the grid's cell, as the user does.
    static bool type(grid::GridView *grid, db::DataSet &ds, int row, const char *field,
                     const QString &text)
    {
        // Goes through the source model, so the row is the data set's own row whatever order the
        // view shows. The result is false when the model refuses the value, which some tests
        // expect.
        QAbstractItemModel *model = grid->sourceModel();
        return model->setData(model->index(row, ds.fieldIndex(QLatin1String(field))), text,
                              Qt::EditRole);
    }

    // Declared before dm, which SetUp attaches to it. Members are destroyed in reverse order, so
    // the database outlives the data module that uses it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    // Held by pointer because the service can be built only when SetUp knows the folder and the
    // certificate files.
    std::unique_ptr<local::CprSmsService> rest;
    tests::ScriptedDialogs dialogs;
};

} // namespace

// --- Free-choice fields -------------------------------------------------------------------------

TEST_F(PersonFramesTest, APupilSeesEveryFieldOfTheMunicipalityAndTheSchoolWithHerValues)
{
    TfrFritvalgsfelter frame(nullptr);
    EXPECT_FALSE(frame.cxgKommunaleFelter->isHidden());
    EXPECT_FALSE(frame.cxgSkoleFelter->isHidden());
    frame.LoadPerson(2001);
    EXPECT_EQ(column(frame.dsKommuneVaerdier, "FELTNAVN"),
              (QStringList{"Sundhedsplejerske", "PPR-sagsnummer"}));
    // A field without a value still gets its row: the municipality has two fields, and this pupil
    // has a value for the first alone.
    EXPECT_EQ(column(frame.dsKommuneVaerdier, "VARDI"), (QStringList{"Lone Brix", ""}));
    EXPECT_EQ(column(frame.dsSkoleVaerdier, "VARDI"), (QStringList{"117", "", "Delfin"}));
    EXPECT_FALSE(frame.btnGem->isEnabled());
    EXPECT_FALSE(frame.btnFortryd->isEnabled());

    // Loading the values is itself logged. All lines must name the viewing, and at least one must
    // carry the column headings. The letter æ may arrive written out or as a JSON escape, so
    // either form is accepted.
    bool visibleValues = false;
    for (const QByteArray &line : received("/api/ZopLog/Paragraf19Log")) {
        EXPECT_TRUE(line.contains("Visning af fritekstfelter")) << line.toStdString();
        visibleValues = visibleValues || line.contains("\"Nr,Feltnavn,V\\u00e6rdi\"") ||
                        line.contains("\"Nr,Feltnavn,Værdi\"");
    }
    EXPECT_TRUE(visibleValues);
}

// The row's ID is read after the first save and compared after the second. A save that deleted the
// row and inserted a new one would also leave a count of 1, but with another ID.
TEST_F(PersonFramesTest, SavingAValueInsertsItAndSavingAgainUpdatesTheSameRow)
{
    TfrFritvalgsfelter frame(nullptr);
    frame.LoadPerson(2002);
    EXPECT_EQ(column(frame.dsSkoleVaerdier, "VARDI"), (QStringList{"", "", ""}));
    ASSERT_TRUE(type(frame.cxgSkoleFelter, frame.dsSkoleVaerdier, 1, "VARDI", "Rød"));
    EXPECT_TRUE(frame.btnGem->isEnabled());
    EXPECT_TRUE(frame.HasPendingEdits());
    frame.btnGem->click();
    EXPECT_FALSE(frame.btnGem->isEnabled());
    EXPECT_FALSE(frame.HasPendingEdits());
    const QString where =
        "FROM FRITVALGSFELT_VARDI WHERE PERSON_ID = 2002 AND FRITVALGSFELT_ID = 1204";
    EXPECT_EQ(stored("SELECT VARDI " + where).toString(), "Rød");
    const int id = stored("SELECT ID " + where).toInt();

    ASSERT_TRUE(type(frame.cxgSkoleFelter, frame.dsSkoleVaerdier, 1, "VARDI", "Blå"));
    // Saves by the method where the first round used the button, so both ways are tried. The later
    // LoadPerson shows that the text comes back from the database.
    frame.SaveValues();
    EXPECT_EQ(stored("SELECT COUNT(*) " + where).toInt(), 1);
    EXPECT_EQ(stored("SELECT ID " + where).toInt(), id);
    EXPECT_EQ(stored("SELECT VARDI " + where).toString(), "Blå");

    frame.LoadPerson(2002);
    EXPECT_EQ(column(frame.dsSkoleVaerdier, "VARDI"), (QStringList{"", "Blå", ""}));
}

// Two ways of losing an edit. Saving an emptied cell removes value 1202, though the field itself
// stays in the grid with an empty text. Fortryd instead reads back "Lone Brix", and the stored row
// is untouched.
TEST_F(PersonFramesTest, ClearingAStoredValueDeletesItsRowAndFortrydKeepsWhatWasStored)
{
    TfrFritvalgsfelter frame(nullptr);
    frame.LoadPerson(2001);
    ASSERT_TRUE(type(frame.cxgSkoleFelter, frame.dsSkoleVaerdier, 0, "VARDI", ""));
    frame.SaveValues();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM FRITVALGSFELT_VARDI WHERE ID = 1202").toInt(), 0);
    EXPECT_EQ(column(frame.dsSkoleVaerdier, "VARDI"), (QStringList{"", "", "Delfin"}));

    ASSERT_TRUE(type(frame.cxgKommunaleFelter, frame.dsKommuneVaerdier, 0, "VARDI", "Ny"));
    frame.btnFortryd->click();
    EXPECT_EQ(column(frame.dsKommuneVaerdier, "VARDI"), (QStringList{"Lone Brix", ""}));
    EXPECT_EQ(stored("SELECT VARDI FROM FRITVALGSFELT_VARDI WHERE ID = 1201").toString(),
              "Lone Brix");
    EXPECT_FALSE(frame.HasPendingEdits());
}

TEST_F(PersonFramesTest, AValueLongerThanTheColumnIsRefused)
{
    TfrFritvalgsfelter frame(nullptr);
    frame.LoadPerson(2002);
    // The limit is tried on both sides: 251 characters raise the error and leave nothing pending,
    // while 250 are taken.
    dialogs.expectError("Værdien må højst være 250 tegn.");
    EXPECT_FALSE(type(frame.cxgSkoleFelter, frame.dsSkoleVaerdier, 0, "VARDI", QString(251, u'x')));
    EXPECT_FALSE(frame.HasPendingEdits());
    EXPECT_TRUE(type(frame.cxgSkoleFelter, frame.dsSkoleVaerdier, 0, "VARDI", QString(250, u'x')));
}

TEST_F(PersonFramesTest, WithoutAdministeringMunicipalityOnlyTheSchoolFieldsAreShown)
{
    // Must be set before the frames are built, since the settings frame is checked straight after
    // its constructor. The municipal data set is then not opened at all, besides its grid being
    // hidden.
    Bruger().Skole->AdminKommune = 9999;
    TfrFritvalgsfelter frame(nullptr);
    frame.LoadPerson(2001);
    EXPECT_TRUE(frame.cxgKommunaleFelter->isHidden());
    EXPECT_TRUE(frame.lblKommunaleFelter->isHidden());
    EXPECT_FALSE(frame.cxgSkoleFelter->isHidden());
    EXPECT_FALSE(frame.dsKommuneVaerdier.active());

    TfrFritvalgsfelterIndstillinger settings(nullptr);
    EXPECT_TRUE(settings.pnlKommuneFelter->isHidden());
    EXPECT_FALSE(settings.pnlSkoleFelter->isHidden());
    EXPECT_EQ(column(settings.dsSkoleFelter, "FELTNAVN"),
              (QStringList{"Skabsnummer", "Cykelhjelm", "Svømmeniveau"}));
}

TEST_F(PersonFramesTest, AtTheAdministrationTheMunicipalFieldsAreEditedInTheSettings)
{
    // The municipal fields belong to school 9 in the database, so the user is moved there and
    // marked as administration. The frame then hides the school grid, and the settings offer the
    // button for adding municipal fields.
    Bruger().AktuelSkoleId = 9;
    Bruger().Skole->Id = 9;
    Bruger().Skole->Forvaltning = true;
    TfrFritvalgsfelter frame(nullptr);
    EXPECT_TRUE(frame.cxgSkoleFelter->isHidden());

    TfrFritvalgsfelterIndstillinger settings(nullptr);
    EXPECT_TRUE(settings.pnlSkoleFelter->isHidden());
    EXPECT_FALSE(settings.btnTilfoejKommune->isHidden());
    EXPECT_EQ(column(settings.dsKommuneFelter, "FELTNAVN"),
              (QStringList{"Sundhedsplejerske", "PPR-sagsnummer"}));
    // The answers are used in this order: a title, a title of blanks, and a cancelled dialog.
    // Three clicks ask three times, but only the first adds a field, so the two existing rows
    // become 3.
    dialogs.expectText("Skriv en titel på det nye felt", QStringLiteral("Tandlæge"));
    dialogs.expectText("Skriv en titel på det nye felt", QStringLiteral("  "));
    dialogs.expectText("Skriv en titel på det nye felt", std::nullopt);
    for (int i = 0; i < 3; ++i)
        settings.btnTilfoejKommune->click();
    ASSERT_EQ(dialogs.textsAsked().size(), 3u);
    EXPECT_EQ(dialogs.textsAsked()[0].caption, "Nyt felt");
    EXPECT_EQ(dialogs.textsAsked()[0].defaultText, "");
    EXPECT_EQ(settings.dsKommuneFelter.recordCount(), 3);
    ASSERT_TRUE(
        type(settings.cxgKommuneFelter, settings.dsKommuneFelter, 1, "FELTNAVN", "PPR-nr."));
    {
        // SaveChanges runs inside a transaction that its caller opens and commits, so the settings
        // can be saved together with other work.
        db::TransactionGuard guard(dm.pFIBTransactionWrite);
        settings.SaveChanges();
        guard.commit();
    }
    // The new field is numbered after the two that exist, which gives 3.
    EXPECT_EQ(stored("SELECT FELT_NR_FOR_SKOLEN FROM FRITVALGSFELT WHERE SKOLE_ID = 9 AND "
                     "FELTNAVN = 'Tandlæge'")
                  .toInt(),
              3);
    // This 1202 is the ID of a field. In the clearing test the same number is the ID of a value,
    // in another table.
    EXPECT_EQ(stored("SELECT FELTNAVN FROM FRITVALGSFELT WHERE ID = 1202").toString(), "PPR-nr.");
}

// Read-only is checked twice, since hiding the buttons does not protect the cells: the model gives
// no editable flag, and it also refuses a value set directly.
TEST_F(PersonFramesTest, AtAnOrdinarySchoolTheMunicipalFieldsAreReadOnlyAndRemovingTakesTheValues)
{
    TfrFritvalgsfelterIndstillinger settings(nullptr);
    EXPECT_TRUE(settings.btnTilfoejKommune->isHidden());
    EXPECT_TRUE(settings.btnFjernKommune->isHidden());
    QAbstractItemModel *kommune = settings.cxgKommuneFelter->sourceModel();
    EXPECT_FALSE(
        kommune->flags(kommune->index(0, settings.dsKommuneFelter.fieldIndex("FELTNAVN"))) &
        Qt::ItemIsEditable);
    EXPECT_FALSE(type(settings.cxgKommuneFelter, settings.dsKommuneFelter, 0, "FELTNAVN", "x"));

    dialogs.expectText("Skriv en titel på det nye felt", QStringLiteral("Garderobe"));
    settings.btnTilfoejSkole->click();
    // The remove button works on the current row, so the first field, 1203, is chosen. The new
    // field was added while three others existed and keeps number 4 although one of them goes
    // before the save.
    settings.cxgSkoleFelter->setCurrentSourceRow(0);
    settings.btnFjernSkole->click();
    {
        db::TransactionGuard guard(dm.pFIBTransactionWrite);
        settings.SaveChanges();
        guard.commit();
    }
    EXPECT_EQ(stored("SELECT COUNT(*) FROM FRITVALGSFELT WHERE SKOLE_ID = 1 AND FELTNAVN = "
                     "'Garderobe' AND FELT_NR_FOR_SKOLEN = 4")
                  .toInt(),
              1);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM FRITVALGSFELT WHERE ID = 1203").toInt(), 0);
    // The pupils' values must go with their field, or they would point at a field that no longer
    // exists. The two fields of school 9 must survive the same save.
    EXPECT_EQ(
        stored("SELECT COUNT(*) FROM FRITVALGSFELT_VARDI WHERE FRITVALGSFELT_ID = 1203").toInt(),
        0);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM FRITVALGSFELT WHERE SKOLE_ID = 9").toInt(), 2);
}

// --- Picture ------------------------------------------------------------------------------------

TEST_F(PersonFramesTest, ALocalPictureIsUploadedShownAndItsLinkCleared)
{
    // The link is relative to the user's picture folder, so the file must lie at the same place
    // below Grundsti. The second argument of LoadPersonBillede is the photo permission, which
    // shows up in both the box and PhotoPermission.
    write(Bruger().Grundsti + "/3a/emma.jpg", jpeg());
    school.exec("UPDATE TPERSON SET BILLEDE_LINK = '3a/emma.jpg' WHERE ID = 2001");
    TfrBilledeFrame frame(nullptr);
    frame.LoadPersonBillede(2001, true);
    EXPECT_FALSE(frame.Picture.isNull());
    EXPECT_TRUE(frame.lblIntetBillede->isHidden());
    EXPECT_TRUE(frame.cbFototilladelse->isChecked());
    EXPECT_TRUE(frame.PhotoPermission);
    EXPECT_TRUE(stored("SELECT BILLEDE_LINK FROM TPERSON WHERE ID = 2001").isNull());
    const auto requests = rest->received();
    // One request is expected: the picture is uploaded and shown without being fetched back. The
    // link is cleared once the store has the picture, so a later refresh has to ask the store.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].target, "/REST/PersonBillede/eW5n%2BZW1tYQ_2001==?kommunekode=751");

    // Shown again, the picture comes from the store into the cache.
    frame.RefreshBillede();
    EXPECT_FALSE(frame.Picture.isNull());
    EXPECT_EQ(rest->received().last().method, "GET");
    frame.cbFototilladelse->setChecked(false);
    EXPECT_FALSE(frame.PhotoPermission);
}

TEST_F(PersonFramesTest, AChosenFileInThePictureFolderIsStoredRelativeToIt)
{
    write(Bruger().Grundsti + "/3a/emma.jpg", jpeg());
    tests::ScriptedSaveDialogs files;
    files.choose(Bruger().Grundsti + "/3a/emma.jpg", 1);
    TfrBilledeFrame frame(nullptr);
    frame.LoadPersonBillede(2002, false);
    EXPECT_TRUE(frame.Picture.isNull());
    EXPECT_FALSE(frame.lblIntetBillede->isHidden());
    // Uploading needs the person's key.
    school.exec("UPDATE TPERSON SET UNIC_HASH = 'oliver' WHERE ID = 2002");
    // The chosen file is uploaded at once, so the link is already null again afterwards. In the
    // second round below the upload cannot succeed, and the link that remains shows the form it
    // was stored in: relative to the picture folder.
    frame.btnVaelg->click();
    EXPECT_FALSE(frame.Picture.isNull());
    EXPECT_TRUE(stored("SELECT BILLEDE_LINK FROM TPERSON WHERE ID = 2002").isNull());
    EXPECT_EQ(rest->received().last().target, "/REST/PersonBillede/oliver?kommunekode=751");

    // Without a key the link stays for a later upload, and the failure is logged only.
    files.choose(Bruger().Grundsti + "/3a/emma.jpg", 1);
    school.exec("UPDATE TPERSON SET UNIC_HASH = NULL WHERE ID = 2002");
    frame.btnVaelg->click();
    EXPECT_EQ(stored("SELECT BILLEDE_LINK FROM TPERSON WHERE ID = 2002").toString(), "3a/emma.jpg");
    EXPECT_TRUE(frame.Picture.isNull());
    // The user is told nothing about the failed upload, so the log is the one place where it can
    // be seen.
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    bool logged = false;
    for (const QByteArray &line : received("/api/ZopLog/ApplicationLog"))
        logged = logged || line.contains("Fejl ved hentning af Billede via webservice");
    EXPECT_TRUE(logged);
}

TEST_F(PersonFramesTest, DeletingRemovesTheLinkAndThePictureEverywhere)
{
    // The store names its file after the last part of the REST address, with %2B kept as it is and
    // .jpg added. The link names a file that does not exist, so the picture shown must come from
    // the store, and deleting has to clear both.
    write(QDir(rest->pictureFolder()).filePath("eW5n%2BZW1tYQ_2001==.jpg"), jpeg());
    school.exec("UPDATE TPERSON SET BILLEDE_LINK = 'mangler.jpg' WHERE ID = 2001");
    TfrBilledeFrame frame(nullptr);
    frame.LoadPersonBillede(2001, false);
    EXPECT_FALSE(frame.Picture.isNull());
    frame.btnSlet->click();
    EXPECT_TRUE(frame.Picture.isNull());
    EXPECT_FALSE(frame.lblIntetBillede->isHidden());
    EXPECT_TRUE(stored("SELECT BILLEDE_LINK FROM TPERSON WHERE ID = 2001").isNull());
    EXPECT_FALSE(
        QFileInfo::exists(QDir(rest->pictureFolder()).filePath("eW5n%2BZW1tYQ_2001==.jpg")));
    EXPECT_EQ(rest->received().last().method, "DELETE");
}

// --- Information --------------------------------------------------------------------------------

TEST_F(PersonFramesTest, TheFifthOfSeptemberIsAskedForOnceAndThenFixed)
{
    TfrInformation frame(nullptr);
    frame.LoadPerson(2001);
    EXPECT_FALSE(frame.cbKomkodSep5->isEnabled()) << "Emma has one";
    EXPECT_FALSE(frame.actGem->isEnabled());

    frame.LoadPerson(2002);
    EXPECT_TRUE(frame.cbKomkodSep5->isEnabled());
    EXPECT_FALSE(frame.cbOrganisation->isEnabled());
    // Selecting an entry in code runs the same change handling as a user's choice: it marks the
    // frame as changed, enables save and cancel, and opens the organisation box because the
    // municipality is 999.
    frame.cbKomkodSep5->setCurrentIndex(frame.cbKomkodSep5->findData(999));
    EXPECT_TRUE(frame.Changed);
    EXPECT_TRUE(frame.actGem->isEnabled());
    EXPECT_TRUE(frame.actAnnuller->isEnabled());
    EXPECT_TRUE(frame.cbOrganisation->isEnabled());
    frame.cbOrganisation->setCurrentIndex(frame.cbOrganisation->findData(14));
    EXPECT_FALSE(frame.edOrganisationTekst->isHidden());

    const QString question =
        "Du er ved at ændre elevens 5. september kommune.\r5. september kommunen kan ikke ændres "
        "igen.\r\rVil du ændre elevens 5. september kommune? ";
    // No refuses just the municipality. The save still succeeds and stores organisation 14, and
    // the box stays enabled because nothing has been fixed yet. Yes in the second round stores 751
    // and locks the box.
    dialogs.expectQuestion(question, shell::Answer::No);
    EXPECT_TRUE(frame.actGemExecute());
    EXPECT_TRUE(stored("SELECT KOMKOD_SEP_5 FROM TPERSON WHERE ID = 2002").isNull());
    EXPECT_EQ(
        stored("SELECT SKEMA_A_ORGANISATION_ID FROM TELEVOPLYSNINGER WHERE ELEVID = 2002").toInt(),
        14);
    EXPECT_TRUE(frame.cbKomkodSep5->isEnabled());
    EXPECT_FALSE(frame.Changed);

    frame.cbKomkodSep5->setCurrentIndex(frame.cbKomkodSep5->findData(751));
    EXPECT_FALSE(frame.cbOrganisation->isEnabled());
    dialogs.expectQuestion(question, shell::Answer::Yes);
    EXPECT_TRUE(frame.actGemExecute());
    EXPECT_EQ(stored("SELECT KOMKOD_SEP_5 FROM TPERSON WHERE ID = 2002").toInt(), 751);
    EXPECT_FALSE(frame.cbKomkodSep5->isEnabled());
}

TEST_F(PersonFramesTest, TheOrganisationOfA999PupilAndHerTextAreShown)
{
    TfrInformation frame(nullptr);
    frame.LoadPerson(2003);
    EXPECT_TRUE(frame.cbOrganisation->isEnabled());
    EXPECT_EQ(frame.cbOrganisation->currentData().toInt(), 14);
    EXPECT_FALSE(frame.edOrganisationTekst->isHidden());
    EXPECT_EQ(frame.edOrganisationTekst->text(), "Opholdsstedet Lyngbo");
    frame.edUniLogin->setText("ny-login");
    // Qt sends textEdited for typing but not for setText, so the test emits it. Without the signal
    // the frame would not learn of the edit, and there would be nothing for Fortryd to undo.
    emit frame.edUniLogin->textEdited("ny-login");
    frame.btnFortryd->click();
    EXPECT_FALSE(frame.Changed);
    EXPECT_EQ(frame.edUniLogin->text(), "");
}

TEST_F(PersonFramesTest, ASpecialPupilWithoutReferralReasonIsNotSaved)
{
    TfrInformation frame(nullptr);
    frame.LoadPerson(2014);
    EXPECT_EQ(frame.edUniLogin->maxLength(), 25);
    frame.edUniLogin->setText("lukas2014");
    emit frame.edUniLogin->textEdited("lukas2014");
    // The check comes before anything is written. The save returns false, the login stays null in
    // the database, and Changed stays true so that the user can pick a reason and save again.
    dialogs.expectMessage("Vælg en henvisningsårsag.\rAlle specialelever skal have en "
                          "henvisningsårsag.",
                          shell::MessageKind::Information);
    EXPECT_FALSE(frame.actGemExecute());
    EXPECT_TRUE(stored("SELECT UNI_LOGIN FROM TELEVOPLYSNINGER WHERE ELEVID = 2014").isNull());
    EXPECT_TRUE(frame.Changed);
}

TEST_F(PersonFramesTest, AFixedUniLoginCannotBeChangedAndAFreeOneIsSaved)
{
    TfrInformation frame(nullptr);
    frame.LoadPerson(2204);
    EXPECT_FALSE(frame.edUniLogin->isEnabled());
    frame.LoadPerson(2001);
    EXPECT_TRUE(frame.edUniLogin->isEnabled());
    frame.edUniLogin->setText("emma9999");
    emit frame.edUniLogin->textEdited("emma9999");
    EXPECT_TRUE(frame.actGemExecute());
    EXPECT_EQ(stored("SELECT UNI_LOGIN FROM TELEVOPLYSNINGER WHERE ELEVID = 2001").toString(),
              "emma9999");
    // The milk information was not edited here, yet it shares the row with the login, so the save
    // must leave it as it was.
    EXPECT_EQ(stored("SELECT MAELKEINFO FROM TELEVOPLYSNINGER WHERE ELEVID = 2001").toString(),
              "Sødmælk");
}

// --- CPR panel ----------------------------------------------------------------------------------

TEST_F(PersonFramesTest, TheCprPanelStoresItsBoxesAtOnceAndForcesAnUpdate)
{
    // The order of these locals matters: the frame keeps using the data set, and the data set its
    // transaction. Being destroyed in reverse order, each is gone before what it depends on.
    db::Transaction write(&dm.pFIBDatabase);
    db::DataSet person(&dm.pFIBDatabase, &dm.pFIBTransactionRead, &write);
    person.setSelectSQL("SELECT ID, CPR_AUTOUPDATE, LAST_UPDATE, KOMKOD, NVNADRBESKHAENSTART, "
                        "NVNADRBESK_LISTER, TLFNRBESK, TLFNRBESK_LISTER, TILFLYTDTO, CPRNR FROM "
                        "TPERSON WHERE ID = :ID");
    // The update names just the columns behind the boxes. The other selected columns are there for
    // the panel to read, such as the moving date.
    person.setUpdateSQL("UPDATE TPERSON SET CPR_AUTOUPDATE = :CPR_AUTOUPDATE, NVNADRBESK_LISTER = "
                        ":NVNADRBESK_LISTER, TLFNRBESK = :TLFNRBESK, TLFNRBESK_LISTER = "
                        ":TLFNRBESK_LISTER WHERE ID = :ID");
    person.setParam("ID", 2002);
    person.open();
    TCPRFrme frame(nullptr);
    frame.SetPersonDataSet(&person);
    EXPECT_TRUE(frame.cbCPR_AUTOUPDATE->isChecked());
    EXPECT_TRUE(frame.btnGennemtvingCPR->isEnabled());
    EXPECT_EQ(frame.edTILFLYTDTO->text(), "02-06-2017");

    // A click stores its box at once, with no save button, so the database is read straight after
    // it. Turning the automatic update off also disables the button that forces one.
    frame.cbCPR_AUTOUPDATE->click();
    EXPECT_FALSE(frame.btnGennemtvingCPR->isEnabled());
    EXPECT_EQ(stored("SELECT CPR_AUTOUPDATE FROM TPERSON WHERE ID = 2002").toInt(), 0);
    frame.cbTLFNRBESK->click();
    EXPECT_EQ(stored("SELECT TLFNRBESK FROM TPERSON WHERE ID = 2002").toInt(), 1);
    frame.cbCPR_AUTOUPDATE->click();
    EXPECT_EQ(stored("SELECT CPR_AUTOUPDATE FROM TPERSON WHERE ID = 2002").toInt(), 1);
    // A click on a disabled Qt button does nothing, so the test stops here rather than fail later
    // for want of a request.
    ASSERT_TRUE(frame.btnGennemtvingCPR->isEnabled());

    frame.btnGennemtvingCPR->click();
    EXPECT_TRUE(frame.btnGennemtvingCPR->isEnabled());
    const auto requests = rest->received();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/REST/280/TprUpdate/?cprnr=0206174021");

    frame.SetHemmeligtTlfEnabled(false);
    frame.SetHemmeligtTlfListerEnabled(false);
    EXPECT_FALSE(frame.cbTLFNRBESK->isEnabled());
    EXPECT_FALSE(frame.cbTLFNRBESK_LISTER->isEnabled());
}

// --- HTML message -------------------------------------------------------------------------------

TEST_F(PersonFramesTest, TheHtmlWindowShowsAMessageWhenThePageCannotBeHad)
{
    // The REST service answers but has no such page. The window must then explain this in Danish
    // in place of the page, without the server's own wording.
    TfrmHTMLMessage window(nullptr);
    window.URL = "https://" + rest->host() + "/findes/ikke";
    window.LoadPage();
    EXPECT_EQ(window.WebBrowser->toPlainText(),
              "Siden kunne ikke hentes (siden findes ikke). Prøv igen senere.")
        << "no English reason phrase";
    // A file address is refused by its kind, and the text names the address that was asked for.
    window.URL = "file:///etc/passwd";
    window.LoadPage();
    EXPECT_EQ(window.WebBrowser->toPlainText(), "Siden file:///etc/passwd kan ikke vises.");
}

// --- The pupil window's tabs and the move menu ---------------------------------------------------

TEST_F(PersonFramesTest, ThePhotoPermissionIsWrittenEachTimeThePictureTabIsLeft)
{
    tests::ScriptedModals modals;
    const QStringList ids{"2002", "2004"};
    // ShowElever blocks while its window is open, so the steps are handed over beforehand and run
    // when a dialog named FPupils appears. The cast rests on that name.
    modals.expect("FPupils", [&](QDialog &d) {
        auto &w = static_cast<TFPupils &>(d);
        // The window's delayed loading is run by hand, so the test need not wait for timers. The
        // same is done after a change of pupil, where the timer may or may not be running.
        w.TimerCategoriesTimer();
        ASSERT_TRUE(w.Pupils().locate("ID", 2002));
        if (w.timerPupils->isActive())
            w.timerPupilsTimer();
        w.pcMain->setCurrentIndex(pgBillede);
        EXPECT_EQ(w.frBillede->PersonId, 2002);
        EXPECT_FALSE(w.frBillede->cbFototilladelse->isChecked());
        w.frBillede->cbFototilladelse->setChecked(true);
        // Leaving the picture tab is what writes the permission, so the tab has to change before
        // the database is read. The new tab must also have loaded the same pupil.
        w.pcMain->setCurrentIndex(pgFritvalgsfelter);
        EXPECT_EQ(w.frFritvalgsfelter->PersonId, 2002);
        EXPECT_EQ(stored("SELECT FOTOTILLADELSE FROM TELEVOPLYSNINGER WHERE ELEVID = 2002").toInt(),
                  1);
        // The other columns are written back as they were read.
        EXPECT_EQ(stored("SELECT UNI_LOGIN FROM TELEVOPLYSNINGER WHERE ELEVID = 2002").toString(),
                  "oliv5678");

        // A pupil without the row gets one.
        ASSERT_TRUE(w.Pupils().locate("ID", 2004));
        if (w.timerPupils->isActive())
            w.timerPupilsTimer();
        w.pcMain->setCurrentIndex(pgBillede);
        // The box was not touched for this pupil, yet leaving the tab writes a row with 0.
        w.pcMain->setCurrentIndex(pgInformation);
        EXPECT_EQ(w.frInformation->PersonId, 2004);
        EXPECT_EQ(stored("SELECT FOTOTILLADELSE FROM TELEVOPLYSNINGER WHERE ELEVID = 2004").toInt(),
                  0);
        // Closes the window, which lets ShowElever return.
        d.reject();
    });
    ShowElever(nullptr, &ids);
}

TEST_F(PersonFramesTest, TheMoveMenuListsTheBaseClassesUnderEachDepartment)
{
    // A department without base classes this year.
    school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, HOVEDSKOLE, HOVEDSKOLE_ID, "
                "DELETED) VALUES (1249, 751049, 'Fjordskolen, afdeling Vest', 0, 11, 0)");
    QStringList clicked;
    TPupilsFlytTilMenuGenerator generator(&dm.pFIBDatabase, 2026, 11);
    generator.HarAfdelinger = true;
    // An entry carries the ID of its class as data, and the callback collects it. The second class
    // under the first department is 2.A, so triggering it must give "1102".
    generator.OnItemClick = [&clicked](QAction *item) { clicked << item->data().toString(); };
    QMenu menu;
    generator.Generate(&menu);
    QStringList captions;
    for (QAction *department : menu.actions()) {
        QStringList classes;
        for (QAction *item : department->menu()->actions())
            classes << item->text();
        captions << department->text() + ": " + classes.join(",");
    }
    // The new department has no classes but keeps its entry with an empty submenu, hence the last
    // text ends after the colon.
    EXPECT_EQ(captions, (QStringList{"Fjordskolen, afdeling Nord (751012): 1.A,2.A",
                                     "Fjordskolen, afdeling Syd (751013): 1.S",
                                     "Fjordskolen, afdeling Vest (751049): "}));
    menu.actions()[0]->menu()->actions()[1]->trigger();
    EXPECT_EQ(clicked, QStringList{"1102"});

    // Without departments the school's own base classes, the standard class left out.
    QMenu plain;
    // HarAfdelinger is left unset, so the classes lie directly in the menu with no level of
    // departments above them.
    TPupilsFlytTilMenuGenerator(&dm.pFIBDatabase, 2026, 1).Generate(&plain);
    QStringList classes;
    for (QAction *item : plain.actions())
        classes << item->text();
    for (const char *klasse : {"0.A", "3.A", "7.B"})
        EXPECT_TRUE(classes.contains(klasse)) << klasse;
    EXPECT_FALSE(classes.contains("Tysk 7")) << "a team is no base class";
    // A sorted copy is compared with the menu, so the order is checked without listing all the
    // school's classes.
    QStringList sorted = classes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(classes, sorted);
}

TEST_F(PersonFramesTest, TheHtmlWindowShowsThePageOpensItsLinksOutsideAndNeverWaitsForEver)
{
    tests::HttpsTestServer web;
    // The web server has its own certificate, so its authority must be trusted before the window
    // can load a page over https.
    settings.registry()->setValue("TRUSTEDCAFILE", web.caFile());
    web.setHandler([](const tests::HttpsRequest &) {
        tests::HttpsReply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = "<html><body><h1>Alias</h1><p>Se <a href=\"/hjaelp/mere\">mere</a> "
                     "eller <a href=\"mailto:support@demo.invalid\">skriv</a>.</p>"
                     "<img src=\"https://andet.invalid/x.png\"></body></html>";
        return reply;
    });
    tests::RecordedShellActions shellActions;
    tests::ScriptedModals modals;
    // The signals are emitted by hand in place of mouse clicks. The relative link must be
    // completed with the page's address, the mail link must go to the mail program, and the file
    // link must open nothing, so two calls are recorded for three links.
    modals.expect("frmHTMLMessage", [&](QDialog &d) {
        auto &window = static_cast<TfrmHTMLMessage &>(d);
        EXPECT_EQ(window.windowTitle(), "Alias");
        EXPECT_EQ(window.size(), QSize(600, 400));
        EXPECT_TRUE(window.WebBrowser->toPlainText().contains("Se mere eller skriv."));
        emit window.WebBrowser->anchorClicked(QUrl("/hjaelp/mere"));
        emit window.WebBrowser->anchorClicked(QUrl("mailto:support@demo.invalid"));
        emit window.WebBrowser->anchorClicked(QUrl("file:///etc/passwd"));
        window.btnLuk->click();
    });
    // The height comes before the width: 400 and 600 give a window 600 wide and 400 high. A single
    // request at the server shows that following the link did not load it in the window too.
    TfrmHTMLMessage::ShowURL(web.baseUrl() + "/hjaelp", "Alias", 400, 600);
    EXPECT_EQ(web.requests().size(), 1);
    EXPECT_EQ(shellActions.calls(),
              (std::vector<tests::RecordedShellActions::Call>{
                  {tests::RecordedShellActions::Kind::Url, web.baseUrl() + "/hjaelp/mere"},
                  {tests::RecordedShellActions::Kind::Mail, "mailto:support@demo.invalid"}}));

    // The server now keeps its answers back, so LoadPage can end only by its time limit. The limit
    // is shared by all windows of the class, so it is shortened before the load and set back to
    // 15000 milliseconds straight afterwards.
    web.holdReplies();
    TfrmHTMLMessage::SetPageTimeout(std::chrono::milliseconds(300));
    TfrmHTMLMessage window(nullptr);
    window.URL = web.baseUrl() + "/hjaelp";
    window.LoadPage();
    TfrmHTMLMessage::SetPageTimeout(std::chrono::milliseconds(15000));
    web.releaseReplies();
    EXPECT_TRUE(window.WebBrowser->toPlainText().startsWith("Siden kunne ikke hentes"));
}
