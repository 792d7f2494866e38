/*
 * Drives the staff window and the create-staff wizard through their own actions, keys and timer
 * slots, then compares the result with the school database, the shared user table and the logged
 * records. Questions, modal windows and save dialogs get their answers queued before the action
 * that raises them, because trigger() and click() return only when the command has ended. The
 * wizard tests reuse the same fixture and call the timer slots by hand, so no test waits for real
 * time. Rows and log entries are read back after the command, which shows what was stored and not
 * just what the window displays.
 */
#include "core/dm/dm_common.h"
#include "exports/photo_window.h"
#include "shell/mail/send_email_window.h"
#include "staff/staff_rules.h"
#include "staff/staff_wizard.h"
#include "staff/tests/staff_window_fixture.h"
#include "tests/support/scripted_save_dialogs.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

using namespace staff_tests;

// The staff list's commands, web access and deletion, against the demo school.
class StaffCommandsTest : public StaffWindowTest
{
protected:
    // The path argument narrows the log records to the audit log, so an entry logged elsewhere
    // under the same short message is not counted.
    QList<QJsonObject> audits(const QString &shortMessage) const
    {
        return records(shortMessage, QStringLiteral("/api/ZopLog/AuditLog"));
    }
    // Sorting makes the expectations independent of the order in which the staff were handled. The
    // ids are compared as text, which agrees with number order as long as they have equally many
    // digits.
    static QStringList brugerIds(const QList<QJsonObject> &records)
    {
        QStringList ids;
        for (const QJsonObject &o : records)
            ids << o["_zop_BrugerId"].toString();
        ids.sort();
        return ids;
    }
    // setChecked() does not emit clicked(), so the click handler is called by hand to bring the
    // inactive staff into view before rows are selected. ActionList1Update() comes last because
    // the actions' state depends on the selection, and trigger() does nothing on a disabled
    // action.
    static void select(TfrmLaerer &w, const QStringList &ids)
    {
        w.cbVisInaktive->setChecked(true);
        w.cbVisInaktiveClick();
        w.cxgLaererdbtv->selectIds(ids);
        w.ActionList1Update();
    }
    int countOf(const QString &sql) { return school.scalar(sql).toInt(); }

    tests::ScriptedSaveDialogs saveDialogs;
};

// The question counts the three selected rows, while the checks below find two deleted users: 1501
// is selected without having a web user, so it adds to the count but leaves no audit record.
TEST_F(StaffCommandsTest, DeletingWebUsersDeletesOnlyThoseThatExistAndTakesTheirMarks)
{
    TfrmLaerer w(nullptr);
    choose(w, 1506);
    select(w, {"1506", "1501", "1512"});
    dialogs.expectQuestion("Vil du slette 3 web brugere?", Answer::Yes);
    w.actSletWebBruger->trigger();
    dialogs.verifyAndClear();

    // The user row stays in the shared database with DELETED set to 1, while the staff row loses
    // its WEBBRUGERID. The grid must show the same state, with a null WEB_AKTIV.
    for (int id : {1506, 1512}) {
        EXPECT_EQ(shared.scalar(QString("SELECT DELETED FROM TBRUGER WHERE ID = %1").arg(id)), 1);
        EXPECT_TRUE(stored("WEBBRUGERID", id).isNull()) << id;
        // The column is read from the current row, so the locate has to succeed first; otherwise
        // the value of some other staff member would be checked.
        ASSERT_TRUE(w.cxgLaererdbtv->locateId(id));
        EXPECT_TRUE(
            w.cxgLaererdbtv->value(w.cxgLaererdbtv->currentSourceRow(), "WEB_AKTIV").isNull());
    }
    EXPECT_EQ(brugerIds(audits("Slet af lærer (webbruger)")), QStringList({"1506", "1512"}));
    // Deleting a staff member is logged under its own message, so an empty list here shows that
    // only the users were ended.
    EXPECT_TRUE(audits("Slet af lærer").isEmpty());
}

// A pending edit meets two kinds of command: opening web access is refused with an error until the
// edit is saved, while deleting the web user offers to save on the way.
TEST_F(StaffCommandsTest, CommandsThatCommitAskToSaveAPendingEditFirst)
{
    TfrmLaerer w(nullptr);
    choose(w, 1506);
    type(w.dbedFornavn, "Winnie-Ann");
    ASSERT_TRUE(w.DetailsEditing());

    dialogs.expectError("Du skal først gemme dine ændringer.");
    w.btnWebAdgang->click();
    dialogs.verifyAndClear();

    select(w, {"1506"});
    // The order matters: the deletion is confirmed first and the pending edit is asked about
    // afterwards. No to the second question drops the edit but does not cancel the deletion, so
    // the name is back to the stored one and WEBBRUGERID is null.
    dialogs.expectQuestion("Vil du slette web brugeren?", Answer::Yes);
    dialogs.expectQuestion("Vil du gemme ændringerne?", Answer::No);
    w.actSletWebBruger->trigger();
    dialogs.verifyAndClear();
    EXPECT_EQ(stored("FORNAVN", 1506), "Winnie"); // the edit was discarded, not committed
    EXPECT_TRUE(stored("WEBBRUGERID", 1506).isNull());
}

// 1501 has no web user and 1506 has one, and both must reach the same dialog. It is rejected each
// time, as only its opening matters here; the final count catches a click that opened nothing.
TEST_F(StaffCommandsTest, WebAccessOpensTheUserDialogForCreatingOrForTheStaffMembersUser)
{
    TfrmLaerer w(nullptr);
    choose(w, 1501);
    modals.expect("frmBrugerEgenskaber", [](QDialog &d) { d.reject(); });
    w.btnWebAdgang->click();
    choose(w, 1506);
    modals.expect("frmBrugerEgenskaber", [](QDialog &d) { d.reject(); });
    w.btnWebAdgang->click();
    EXPECT_EQ(modals.windowsShown(), 2);
}

TEST_F(StaffCommandsTest, PermanentDeletionAsksAgainForStaffInUseAndEndsTheWebUser)
{
    TfrmLaerer w(nullptr);
    choose(w, 1503);
    // Read before the deletion, since the staff row that holds the person's id is gone when the
    // person is looked for.
    const QVariant person = stored("PERSON_ID", 1503);
    // Of the three, only 101 is in use and raises a second question. No to it spares that one
    // staff member and the command goes on with 1503 and 1506.
    select(w, {"101", "1503", "1506"});
    dialogs.expectQuestion(SletLaererQuestion(), Answer::Yes);
    dialogs.expectQuestion(LaererIBrugQuestion("Anne Holm"), Answer::No);
    w.actSletLaerer->trigger();
    dialogs.verifyAndClear();

    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX WHERE ID = 101"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX WHERE ID IN (1503, 1506)"), 0);
    EXPECT_EQ(countOf(QString("SELECT COUNT(*) FROM TPERSON WHERE ID = %1").arg(person.toInt())),
              1); // the person stays
    EXPECT_EQ(shared.scalar("SELECT DELETED FROM TBRUGER WHERE ID = 1506"), 1);
    // Each deleted staff member has a record, 101 has none, and the web user message appears only
    // for 1506, the one who had a user to end.
    EXPECT_EQ(brugerIds(audits("Slet af lærer")), QStringList({"1503", "1506"}));
    EXPECT_EQ(brugerIds(audits("Slet af lærer (webbruger)")), QStringList({"1506"}));
    EXPECT_FALSE(shownIds(w).contains(1503));
}

// Two references to 1512 are set up, and they are released differently: the appointment row
// belongs to the staff member and is deleted, while the exam row must survive and only has its
// LARERID set to null.
TEST_F(StaffCommandsTest, AStaffMemberAppointedToAnExamIsInUseAndLeavesTheExamWhenDeleted)
{
    school.exec("INSERT INTO TPROVE_TILFORORDNET (PROVE_ID, TILFORORDNET_TYPE_ID, SORTERING, "
                "FORNAVN, EFTERNAVN, LARERID) VALUES (2001, 2, 1, 'Maja', 'Vestergaard', 1512)");
    // The exam points straight at the staff member here, without an appointment row in between.
    school.exec("UPDATE TPROVE SET LARERID = 1512 WHERE ID = 1451");
    TfrmLaerer w(nullptr);
    choose(w, 1512);
    select(w, {"1512"});
    dialogs.expectQuestion(SletLaererQuestion(), Answer::Yes);
    dialogs.expectQuestion(LaererIBrugQuestion("Maja Vestergaard"), Answer::Yes);
    w.actSletLaerer->trigger();
    dialogs.verifyAndClear();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM TPROVE_TILFORORDNET WHERE LARERID = 1512"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM TPROVE WHERE ID = 1451 AND LARERID IS NULL"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX WHERE ID = 1512"), 0);
    EXPECT_EQ(shared.scalar("SELECT DELETED FROM TBRUGER WHERE ID = 1512"), 1);
}

TEST_F(StaffCommandsTest, AStaffMemberWhoseDeletionFailsIsNamedWithTheErrorAndTheRestGo)
{
    // A row of another program that holds on to LM's staff row.
    school.exec("CREATE TABLE T_FREMMED (LAERER_ID INTEGER REFERENCES LARERX (ID))");
    // The foreign key makes the database refuse to delete 1503. The table is not one the in-use
    // check knows, so no second question is queued and the refusal shows up only during the
    // deletion itself.
    school.exec("INSERT INTO T_FREMMED (LAERER_ID) VALUES (1503)");
    TfrmLaerer w(nullptr);
    choose(w, 1501);
    select(w, {"1503", "1501"});
    dialogs.expectQuestion(SletLaererQuestion(), Answer::Yes);
    w.actSletLaerer->trigger();
    // Must hold before the first message is indexed. Only the start of the text is compared,
    // because what follows the name is the error's own wording.
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(
        "Følgende medarbejdere blev ikke slettet:\r\nLise Mørk: "))
        << dialogs.messageTexts()[0].toStdString();
    dialogs.verifyAndClear();
    // One failure neither stops the others nor undoes them: 1503 keeps its row, 1501 is gone, and
    // the log names 1501 alone.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX WHERE ID = 1503"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX WHERE ID = 1501"), 0);
    EXPECT_EQ(brugerIds(audits("Slet af lærer")), QStringList({"1501"}));
}

TEST_F(StaffCommandsTest, DeletingInAMainSchoolRemovesTheTeachingAndShowsTheWholeSchool)
{
    signIn(11, true);
    TfrmLaerer w(nullptr);
    // The window is narrowed to department 12 first, so that the change of VistSkoleId to 11 after
    // the deletion can be seen at all.
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 12));
    choose(w, 1101);
    select(w, {"1101"});
    dialogs.expectQuestion(SletLaererQuestion(), Answer::Yes);
    dialogs.expectQuestion(LaererIBrugQuestion("Lene Nord"), Answer::Yes);
    w.actSletLaerer->trigger();
    dialogs.verifyAndClear();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM THOLDTILLARER WHERE LARERID = 1101"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX WHERE ID = 1101"), 0);
    EXPECT_EQ(w.VistSkoleId, 11);
    // Sorted because the check is about which staff are listed, not about their order. The list
    // has to span the whole main school and no longer hold 1101.
    QList<int> all = shownIds(w);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, QList<int>({1102, 1510, 1511, 1513}));
}

TEST_F(StaffCommandsTest, TheCopyMenuListsTheOtherDepartmentsAndIsOffOnAlle)
{
    // The rename is done before the window is built, so that the window meets a department named
    // "alle" from the start.
    school.exec("UPDATE TSKOLE SET SKOLENAVN = 'alle' WHERE ID = 13");
    signIn(11, true);
    TfrmLaerer w(nullptr);
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 12));
    w.pmPersonalePopup();
    // With 12 chosen, 12 is left out as the chosen department and 13 because of its name, which
    // leaves no entries. The action is still enabled, as that depends on the name of the chosen
    // department and not on the number of entries.
    EXPECT_TRUE(w.actKopierePersonale->isVisible());
    EXPECT_TRUE(w.actKopierePersonale->isEnabled());
    EXPECT_TRUE(w.mniKopierepersonale->actions().isEmpty()); // Syd is named "alle"

    // Choosing the department named "alle" is what turns the action off.
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 13));
    w.pmPersonalePopup();
    EXPECT_FALSE(w.actKopierePersonale->isEnabled());

    school.exec("UPDATE TSKOLE SET SKOLENAVN = 'Fjordskolen, afdeling Syd' WHERE ID = 13");
    // A second window is built after the name is restored, so the check does not depend on the
    // first one noticing a change made behind its back.
    TfrmLaerer again(nullptr);
    ASSERT_TRUE(again.Afdelinger().locate("SKOLE_ID", 12));
    again.pmPersonalePopup();
    // The entry carries the department's school id as its data, the same value that the copy
    // command takes as its argument in the next test.
    ASSERT_EQ(again.mniKopierepersonale->actions().size(), 1);
    EXPECT_EQ(again.mniKopierepersonale->actions()[0]->text(), "Fjordskolen, afdeling Syd");
    EXPECT_EQ(again.mniKopierepersonale->actions()[0]->data(), 13);
}

// 1510 already has a staff row in department 13 and 1101 has none, so one selection covers both
// outcomes: the message names the first with initials, and the second is copied.
TEST_F(StaffCommandsTest, CopyingStaffNamesThoseAlreadyThereAndCopiesTheOthers)
{
    signIn(11, true);
    TfrmLaerer w(nullptr);
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 12));
    choose(w, 1510);
    select(w, {"1510", "1101"});
    dialogs.expectMessage(IkkeKopieretMessage({"Anders Nordby (AN)"}),
                          shell::MessageKind::Information);
    w.mniKopierepersonaleClick(13);
    dialogs.verifyAndClear();
    // A copy is a new staff row for the same person, so the original and the copy are joined on
    // PERSON_ID. The copy has to carry the initials and be active.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX X INNER JOIN LARERX Y ON Y.PERSON_ID = "
                      "X.PERSON_ID WHERE X.ID = 1101 AND Y.SKOLE_ID = 13 AND Y.INITIALER = 'LN' "
                      "AND Y.AKTIV = 1"),
              1);
    // Still exactly one row in 13 for this person: the existing one was not doubled.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX X INNER JOIN LARERX Y ON Y.PERSON_ID = "
                      "X.PERSON_ID WHERE X.ID = 1510 AND Y.SKOLE_ID = 13"),
              1);
}

TEST_F(StaffCommandsTest, TheLibraryFileIsLoggedBeforeItsDialogAndWrittenWhole)
{
    TfrmLaerer w(nullptr);
    // With no row selected the command stops at the message, before any file name is asked for.
    w.cxgLaererdbtv->clearSelectedRows();
    dialogs.expectMessage("Der er ikke valgt nogle lærer", shell::MessageKind::Information);
    w.mniDantekbibliomatik->trigger();
    dialogs.verifyAndClear();
    EXPECT_TRUE(saveDialogs.requests().empty());

    select(w, {"1501", "1502"});
    // Cancelling separates the two steps: the log entry must exist although no file was written,
    // because the export is logged before the dialog opens.
    saveDialogs.cancelNext();
    w.mniDantekbibliomatik->trigger();
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].fileName, DantekFileName(QDate::currentDate()));
    EXPECT_EQ(saveDialogs.requests()[0].filter, "(*.csv)|*.csv");
    const auto logged = records("Eksport af data");
    ASSERT_EQ(logged.size(), 1); // also when the dialog was cancelled
    EXPECT_EQ(persons(logged[0]), QStringList({"0703751008", "1411801035"}));
    EXPECT_EQ(logged[0]["_zop_export_name"].toString(), "Dantek Bibliomatik");
    EXPECT_EQ(logged[0]["_zop_exported_fields"].toString(), DantekExportedFields);

    const QString file = dir.file("laerere.csv");
    saveDialogs.choose(file, 1);
    w.mniDantekbibliomatik->trigger();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Compares the whole file, so the quotes, semicolons, empty fields and CR LF line ends are all
    // fixed. The source text holds "æ" as two UTF-8 bytes while the file has the single byte E6,
    // hence the replacement.
    EXPECT_EQ(
        bytes,
        QByteArray("\"0703751008\";\"Rikke\";\"Thomsen\";\"07-03-1975\";\"Skovvej "
                   "4\";\"\";\"Aarhus V\";\"8210\";\"\";\"\";\"86112233\";\"rt@skovbakke.demo."
                   "invalid\"\r\n\"1411801035\";\"Jonas\";\"Nygaard\";\"14-11-1980\";"
                   "\"Lærkevej 9\";\"\";\"Aarhus V\";\"8210\";\"\";\"\";\"31415926\";\"jn@"
                   "skovbakke.demo.invalid\"\r\n")
            .replace("Lærkevej", QByteArray("L\xe6rkevej")));

    // The folder "mangler" does not exist, so the file cannot be opened for writing. The command
    // must report it in a message and leave no file behind.
    saveDialogs.choose(dir.file("mangler/laerere.csv"), 1);
    w.mniDantekbibliomatik->trigger();
    ASSERT_FALSE(dialogs.messageTexts().isEmpty());
    EXPECT_TRUE(dialogs.messageTexts().last().contains("kunne ikke skrives"));
    EXPECT_FALSE(QFile::exists(dir.file("mangler/laerere.csv")));
}

TEST_F(StaffCommandsTest, ThePhotographerFileOfTwoStaffInTheChosenPhotographersLayout)
{
    TfrmLaerer w(nullptr);
    select(w, {"1502", "1501"});
    // Cancelled: nothing is read, logged or offered.
    modals.expect("frmEksportTilSkolefotograf", [](QDialog &d) { d.reject(); });
    w.mniEksportTilSkolefotograf->trigger();
    EXPECT_TRUE(saveDialogs.requests().empty());

    // Filled by the callback while the dialog is open and compared after trigger() has returned,
    // so it has to outlive the callback that captures it by reference.
    QStringList fotografer;
    modals.expect("frmEksportTilSkolefotograf", [&](QDialog &d) {
        auto &chooser = static_cast<TfrmEksportTilSkolefotograf &>(d);
        for (int r = 0; r < chooser.Fotografer().recordCount(); ++r)
            fotografer << chooser.Fotografer().value(r, 1).toString();
        EXPECT_EQ(chooser.lblValgtFotograf->text(), "Valgt fotograf: Aarhus Skolefoto");
        // One photographer is already chosen when the dialog opens. Choosing another by name must
        // change the label as well, before the export is started from inside the dialog.
        ASSERT_TRUE(chooser.ChooseFotograf("Billedhuset"));
        EXPECT_EQ(chooser.lblValgtFotograf->text(), "Valgt fotograf: Billedhuset");
        shoot(d, "frmEksportTilSkolefotograf.png");
        chooser.btnEksporter->click();
    });
    const QString file = dir.file("foto.csv");
    saveDialogs.choose(file, 1);
    w.mniEksportTilSkolefotograf->trigger();
    EXPECT_EQ(fotografer, QStringList({"Aarhus Skolefoto", "Billedhuset", "Fremtidsfoto",
                                       "Klassefoto Nord", "Portrætfoto", "Ukendt fotograf"}));
    ASSERT_EQ(saveDialogs.requests().size(), 1u);
    EXPECT_EQ(saveDialogs.requests()[0].fileName, "skolefoto_lærer751001.csv");
    EXPECT_EQ(saveDialogs.requests()[0].defaultExt, "csv");
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Splitting at LF leaves an empty third element after the last line end, and each real line
    // keeps its CR. That is why three elements stand for two lines and the second one ends with
    // ";\r".
    const QList<QByteArray> lines = in.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines ended by CR LF
    EXPECT_TRUE(lines[0].contains(";;Jonas;Nygaard;")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(";;Rikke;Thomsen;Skovvej 4;8210;")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(";\r"));

    // One export leaves two records, the general one with the export's name and a photo record
    // that lists the exported columns. Both must name the same two persons.
    const auto data = records("Eksport af data");
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data[0]["_zop_export_name"].toString(), "Eksport til skolefotograf");
    EXPECT_EQ(persons(data[0]), QStringList({"0703751008", "1411801035"}));
    const auto foto = records("Fotoeksport");
    ASSERT_EQ(foto.size(), 1);
    EXPECT_EQ(foto[0]["_zop_exportedvalues"].toString(),
              "PID,CPRNR,ADRESSE1,ADRESSE2,POSTNR,BYNAVN,TLF_HJEM,INITIALER");
    EXPECT_EQ(persons(foto[0]), QStringList({"0703751008", "1411801035"}));
}

TEST_F(StaffCommandsTest, ThePopupMenuHoldsTheCommandsInOrderAndCopiesIdsAsStaff)
{
    TfrmLaerer w(nullptr);
    QStringList texts;
    // Separators have no text worth comparing and become "-", which lets one list check the order
    // and the grouping. Hidden entries are in actions() too, so "Send SMS" is listed although it
    // is not visible.
    for (QAction *a : w.pmPersonale->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(texts, QStringList({"&Opret", "&Slet lærer", "Kopiere personale", "-", "Send email",
                                  "-", "Automatisk bredde", "Vis grupperingspanel", "-", "Eksport",
                                  "-", "Udskrifter", "Send SMS"}));
    EXPECT_FALSE(w.mniSendSMS->isVisible());
    EXPECT_FALSE(w.Lrerliste1->isEnabled());
    EXPECT_FALSE(w.Etiketter1->isEnabled());
    EXPECT_TRUE(w.mniEksportTilSkolefotograf->isEnabled());

    TDMCommon common;
    select(w, {"1502", "1501"});
    // Ctrl+C puts ids and not text on the program's clipboard, marked as staff, in the order they
    // were selected.
    QTest::keyClick(w.cxgLaererdbtv, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(TDMCommon::GetClipboardItemType(), citLaerer);
    EXPECT_EQ(TDMCommon::GetClipboardIdList(), QStringList({"1502", "1501"}));

    // The static_cast relies on the window name given here, so the name and the type must be
    // changed together. The addresses are sorted since their order in the mail window is not the
    // point.
    modals.expect("frmSendEmail", [](QDialog &d) {
        auto &mail = static_cast<TfrmSendEmail &>(d);
        QStringList addresses;
        for (const TMailPerson &p : mail.Persons().rows())
            addresses << p.Email;
        addresses.sort();
        EXPECT_EQ(addresses,
                  QStringList({"jn@skovbakke.demo.invalid", "rt@skovbakke.demo.invalid"}));
        d.reject();
    });
    w.actSendEmail->trigger();

    const QString file = dir.file("personale");
    saveDialogs.choose(file, 4);
    w.Eksportervalgteposter1->trigger();
    const auto logged = records("Eksport af data");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(persons(logged[0]), QStringList({"0703751008", "1411801035"}));
}

// Follows one printout question twice, first for the selected staff and then for the whole staff,
// and checks that asking leaves the window's choice of department alone.
TEST_F(StaffCommandsTest, AStaffPrintoutTakesTheSchoolsAndTheChosenStaff)
{
    signIn(11, true);
    TfrmLaerer w(nullptr);
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 12));
    choose(w, 1510);
    type(w.dbedFornavn, "Anders Peter");
    select(w, {"1510"});
    QString skoler, laerere;
    // The pending edit is settled before the printout question, so the printout is based on stored
    // data. The second call below finds nothing pending and asks only one question.
    dialogs.expectQuestion("Vil du gemme ændringerne?", Answer::Yes);
    dialogs.expectQuestion("Ønsker du at udskrive for hele personalet?", Answer::No);
    ASSERT_TRUE(w.PersonaleUdskriftParametre(skoler, laerere));
    EXPECT_EQ(stored("FORNAVN", 1510), "Anders Peter");
    // Both departments are handed over although only 12 is chosen in the window, while the staff
    // list holds just the selected id.
    EXPECT_EQ(skoler, "12,13");
    EXPECT_EQ(laerere, "1510");
    dialogs.expectQuestion("Ønsker du at udskrive for hele personalet?", Answer::Yes);
    ASSERT_TRUE(w.PersonaleUdskriftParametre(skoler, laerere));
    // An empty staff list stands for the whole staff, which also shows that the "1510" of the
    // first call was overwritten.
    EXPECT_EQ(laerere, "");
    // The current department must still be 12 after ids of several departments were returned, and
    // locating 13 must still switch the school shown.
    EXPECT_EQ(w.Afdelinger().fieldByName("SKOLE_ID").asInteger(), 12);
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 13)); // the list still chooses
    EXPECT_EQ(w.VistSkoleId, 13);
}

// The wizard on the demo school 1.
class StaffWizardTest : public StaffCommandsTest
{
protected:
    // setText() does not emit textEdited(), the signal for typing by the user, so it is emitted by
    // hand to make the wizard react.
    static void typeCpr(TfrmOpretLaererGuide &g, const QString &cpr)
    {
        g.edCPR->setText(cpr);
        Q_EMIT g.edCPR->textEdited(g.edCPR->text());
    }
    // Uses Alt+Right as a user would; on the last page the same key creates the staff member. A
    // failed assertion returns from this helper only, and the calling test runs on.
    static void forward(TfrmOpretLaererGuide &g)
    {
        ASSERT_TRUE(g.actFrem->isEnabled()) << g.pcGuide->currentIndex();
        QTest::keyClick(&g, Qt::Key_Right, Qt::AltModifier);
    }
    // Hides, inside the wizard tests, the persons(record) helper that the tests above apply to log
    // records.
    int persons() { return countOf("SELECT COUNT(*) FROM TPERSON"); }
};

TEST_F(StaffWizardTest, AParentsNumberFillsTheDataAndTheStaffRowPointsAtTheParent)
{
    const int before = persons();
    TfrmOpretLaererGuide g(nullptr, 1);
    typeCpr(g, "1205844038");
    EXPECT_EQ(g.edFornavn->text(), "Mette");
    EXPECT_EQ(g.edEfternavn->text(), "Hansen");
    EXPECT_EQ(g.edAdresse->text(), "Fjordvej 12");
    // MH is Mads Holm's at the school.
    EXPECT_EQ(g.cbInitialer->currentText(), "MEH");
    // Initials that are taken are not even offered in the drop-down list.
    EXPECT_EQ(g.cbInitialer->findText("MH"), -1);
    EXPECT_TRUE(g.InitialerAccepteret);
    EXPECT_FALSE(g.tiTjekInitialer->isActive()); // a suggestion is taken without the check

    forward(g);
    EXPECT_EQ(g.pcGuide->currentIndex(), GuideKontakt); // the register keeps the address
    forward(g);
    EXPECT_EQ(g.pcGuide->currentIndex(), GuideRoller);
    EXPECT_EQ(g.btnFrem->text(), "&Opret");
    memtable::MemTable &roller = g.Roller();
    // Asserted because edit() works on the current row: without a match the mark would land on
    // another role.
    ASSERT_TRUE(roller.locate("ID", 2));
    roller.edit();
    roller.setFieldValue("VALGT", 1);
    roller.post();
    forward(g);
    EXPECT_EQ(g.result(), QDialog::Accepted);

    // The count is unchanged since the known person is reused: the new staff row points at person
    // 1001.
    EXPECT_EQ(persons(), before);
    ASSERT_GT(g.NyLaererId, 0);
    EXPECT_EQ(countOf(QString("SELECT COUNT(*) FROM LARERX WHERE ID = %1 AND PERSON_ID = 1001 AND "
                              "SKOLE_ID = 1 AND INITIALER = 'MEH' AND AKTIV = 1")
                          .arg(g.NyLaererId)),
              1);
    EXPECT_EQ(roleCount(g.NyLaererId), 1);
    const auto created = audits("Opret af lærer");
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0]["_zop_PersonId"].toString(), "1001");
    EXPECT_EQ(created[0]["_zop_LaererID"].toString(), QString::number(g.NyLaererId));
}

TEST_F(StaffWizardTest, WithoutRegisterDataEveryPageIsVisitedAndTheNewPersonTakesTheAddress)
{
    const int before = persons();
    TfrmOpretLaererGuide g(nullptr, 1);
    // Turned off before the number is typed. With the box checked and a number given, the address
    // page would be skipped.
    g.cbOpdaterFraCpr->setChecked(false);
    typeCpr(g, "1506921011"); // nobody's
    g.edFornavn->setText("Ida");
    g.edEfternavn->setText("Brun");
    // setText() does not emit editingFinished() either, and leaving the name field is what brings
    // the suggested initials.
    Q_EMIT g.edEfternavn->editingFinished();
    EXPECT_EQ(g.cbInitialer->currentText(), "IB");
    forward(g);
    EXPECT_EQ(g.pcGuide->currentIndex(), GuideAdresse);
    g.edAdresse->setText("Egevej 1");
    // An unknown postal code leaves the town empty, while 8830 finds one. The code is then cleared
    // again, so that the row must store null and not an empty text.
    g.edPostnr->setText("9999");
    g.tiPostnrTimer();
    EXPECT_EQ(g.edBy->text(), "");
    g.edPostnr->setText("8830");
    g.tiPostnrTimer();
    EXPECT_EQ(g.edBy->text(), "Fjordby");
    g.edPostnr->clear();
    forward(g);
    EXPECT_EQ(g.pcGuide->currentIndex(), GuideKontakt);
    QTest::keyClick(&g, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(g.pcGuide->currentIndex(), GuideAdresse);
    // Three steps forward from the address page: contact data, roles, and then the creation
    // itself.
    forward(g);
    forward(g);
    forward(g);
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(persons(), before + 1);
    const QString person =
        QString("(SELECT PERSON_ID FROM LARERX WHERE ID = %1)").arg(g.NyLaererId);
    EXPECT_EQ(school.scalar("SELECT FORNAVN || ' ' || EFTERNAVN || ', ' || ADRESSE1 FROM TPERSON "
                            "WHERE ID = " +
                            person),
              "Ida Brun, Egevej 1");
    EXPECT_TRUE(school.scalar("SELECT POSTNR FROM TPERSON WHERE ID = " + person).isNull());
    EXPECT_EQ(school.scalar("SELECT CPR_AUTOUPDATE FROM TPERSON WHERE ID = " + person), 0);
}

TEST_F(StaffWizardTest, InitialsInUseAndANumberOnTheStaffKeepTheWizardFromGoingOn)
{
    TfrmOpretLaererGuide g(nullptr, 1);
    // isVisibleTo() is used because the wizard is never shown here: isVisible() would be false for
    // every child, whatever its own state.
    typeCpr(g, "0703751008"); // Rikke Thomsen's, on the school's staff
    EXPECT_TRUE(g.lblCprIBrug->isVisibleTo(&g));
    EXPECT_EQ(g.edFornavn->text(), "");
    // The wizard remembers the last number it checked together with the answer. Typing the same
    // number again must therefore keep it marked as in use.
    typeCpr(g, "0703751008");
    EXPECT_TRUE(g.CprIBrug);
    EXPECT_FALSE(g.actFrem->isEnabled());

    typeCpr(g, "1506921011");
    EXPECT_FALSE(g.lblCprIBrug->isVisibleTo(&g));
    g.cbInitialer->setEditText("kl");
    // Typed initials only start the timer; the check runs when it fires, which the direct call
    // stands in for.
    Q_EMIT g.cbInitialer->lineEdit()->textEdited("kl");
    EXPECT_TRUE(g.tiTjekInitialer->isActive());
    g.tiTjekInitialerTimer();
    EXPECT_TRUE(g.lblInitialerIBrug->isVisibleTo(&g)); // Karen Lund's, in other case
    EXPECT_FALSE(g.actFrem->isEnabled());
    g.cbInitialer->setEditText("QX");
    g.tiTjekInitialerTimer();
    EXPECT_FALSE(g.lblInitialerIBrug->isVisibleTo(&g));
    EXPECT_TRUE(g.actFrem->isEnabled());
    // Empty initials are not reported as in use, yet they do not let the wizard go on either.
    g.cbInitialer->setEditText("");
    g.tiTjekInitialerTimer();
    EXPECT_FALSE(g.lblInitialerIBrug->isVisibleTo(&g));
    EXPECT_FALSE(g.actFrem->isEnabled());
    // Thirteen letters are cut to the ten that the editor accepts.
    g.cbInitialer->lineEdit()->setText("ABCDEFGHIJKLM");
    EXPECT_EQ(g.cbInitialer->currentText(), "ABCDEFGHIJ");
}

TEST_F(StaffWizardTest, ADatabaseErrorRollsEverythingBackAndTheWizardStaysOpen)
{
    const int before = persons();
    const int staff = countOf("SELECT COUNT(*) FROM LARERX");
    TfrmOpretLaererGuide g(nullptr, 1);
    g.cbOpdaterFraCpr->setChecked(false);
    typeCpr(g, "1506921011");
    g.edFornavn->setText("Ida");
    g.edEfternavn->setText("Brun");
    Q_EMIT g.edEfternavn->editingFinished();
    g.pcGuide->setCurrentIndex(GuideRoller);
    memtable::MemTable &roller = g.Roller();
    roller.first();
    roller.edit();
    roller.setFieldValue("VALGT", 1);
    // The id of a role that does not exist makes the write fail. As the person, the staff row and
    // the roles share one transaction, the counts below must be those from the start.
    roller.setFieldValue("ID", 999); // no such role
    roller.post();
    // Called directly and not through a key press, so that the exception reaches the test without
    // passing through Qt's event handling.
    EXPECT_ANY_THROW(g.Opret());
    EXPECT_NE(g.result(), QDialog::Accepted);
    EXPECT_EQ(persons(), before);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM LARERX"), staff);
}

TEST_F(StaffWizardTest, APrivateSchoolAsksTheRegisterOnceAndLooksAgainWhenTheWaitIsOver)
{
    Bruger().Skole->Ejerforhold = 5;
    TfrmOpretLaererGuide g(nullptr, 1);
    typeCpr(g, "1506921011");
    EXPECT_TRUE(g.tiCprDirekte->isActive());
    EXPECT_EQ(g.edFornavn->text(), "");
    // Plays the register's answer arriving during the wait: the person now exists, and the timer
    // slot has to find it by looking the number up again.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR) VALUES (1599, 'Ida', 'Brun', "
                "'1506921011')");
    // The check digit tells the two apart. With the weights 4 3 2 7 6 5 4 3 2 1 the number ending
    // in 1011 sums to 132, which is 12 times 11, and the one ending in 1012 to 133, which 11 does
    // not divide.
    typeCpr(g, "1506921012"); // a typo asks nobody
    typeCpr(g, "1506921011"); // and the number asked for is not asked again
    EXPECT_TRUE(g.tiCprDirekte->isActive());
    g.tiCprDirekteTimer();
    EXPECT_EQ(g.edFornavn->text(), "Ida");
    EXPECT_EQ(g.cbInitialer->currentText(), "IB");
}

TEST_F(StaffWizardTest, TheStaffWindowCreatesWithTheWizardAndFocusesTheNewStaffMember)
{
    TfrmLaerer w(nullptr);
    int created = 0;
    // The callback runs inside click(), so the new id is copied out while the wizard still exists.
    // Three steps are enough, because the address page is skipped for this number.
    modals.expect("frmOpretLaererGuide", [&](QDialog &d) {
        auto &g = static_cast<TfrmOpretLaererGuide &>(d);
        typeCpr(g, "1205844038");
        shoot(g, "staff_wizard.png");
        forward(g);
        forward(g);
        shoot(g, "staff_wizard_roles.png");
        forward(g);
        created = g.NyLaererId;
    });
    w.btnOpret->click();
    ASSERT_GT(created, 0);
    // Both the grid's current row and the detail data must have moved to the new staff member.
    EXPECT_EQ(w.cxgLaererdbtv->value(w.cxgLaererdbtv->currentSourceRow(), "ID").toInt(), created);
    EXPECT_EQ(w.LaererInfo().fieldByName("INITIALER").asString(), "MEH");
}

} // namespace
