/*
 * Drives the staff window from its widgets down to the stored rows: lists and departments,
 * loading, editing, validation, masking, logging and the triggers behind the staff view. A test
 * builds a TfrmLaerer, picks a row with choose, enters text with type and leave, and compares the
 * widgets, the LaererInfo data set and the database. Boxes and dialogs are normally scripted
 * before the action that raises them, and verifyAndClear ends a step so that the next starts
 * afresh. Saves can span two databases, each with its own write transaction in dm, and several
 * tests check that these end together.
 */
#include "staff/tests/staff_window_fixture.h"

#include <QFocusEvent>
#include <QTest>

namespace {

using namespace staff_tests;

TEST_F(StaffWindowTest, AMainSchoolShowsItsDepartmentsAndEachDepartmentItsOwnStaff)
{
    // Replaces the sign-in that SetUp made for school 1. It has to come before the window is
    // built, because the constructor already decides whether departments are shown.
    signIn(11, true);
    TfrmLaerer w(nullptr);
    EXPECT_FALSE(w.pAfdelinger->isHidden());
    // The three rows are the main school 11 itself and its departments 12 and 13.
    ASSERT_EQ(w.Afdelinger().recordCount(), 3);
    EXPECT_EQ(w.AfdelingsNavne.size(), 2);
    // The list comes to rest on its last department.
    EXPECT_EQ(w.VistSkoleId, 13);
    EXPECT_EQ(shownIds(w), QList<int>({1511, 1102}));

    // Moving the department data set refills the staff list at once, without the timer. On the
    // main school's row the list is the union of the departments: 1101 and 1510 from 12 plus 1102
    // and 1511 from 13 make 4. The ids are sorted because the order shown is not the order of the
    // ids.
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 11));
    EXPECT_EQ(w.VistSkoleId, 11);
    QList<int> all = shownIds(w);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, QList<int>({1101, 1102, 1510, 1511}));
    // No staff member can be created while the main school's own row is chosen; on department 12
    // below the action is available again.
    EXPECT_FALSE(w.actOpret->isEnabled());
    EXPECT_EQ(w.lblAntalVaerdi->text(), "4");

    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 12));
    QList<int> nord = shownIds(w);
    std::sort(nord.begin(), nord.end());
    EXPECT_EQ(nord, QList<int>({1101, 1510}));
    EXPECT_TRUE(w.actOpret->isEnabled());
    // Loads the details of the focused row, so that the picture shows a filled form.
    w.tiOpdaterFanebladeTimer();
    shoot(w, "staff_window_main_school.png");
}

TEST_F(StaffWindowTest, ASchoolWithoutDepartmentsListsItsStaffAndHidesTheInactive)
{
    TfrmLaerer w(nullptr);
    EXPECT_TRUE(w.pAfdelinger->isHidden());
    EXPECT_FALSE(w.actKopierePersonale->isVisible());
    const QList<int> active = shownIds(w);
    EXPECT_TRUE(active.contains(1501));
    EXPECT_FALSE(active.contains(1505)); // inactive
    EXPECT_FALSE(active.contains(3));    // inactive
    EXPECT_FALSE(active.contains(4));    // deleted
    EXPECT_EQ(w.lblAntalVaerdi->text(), QString::number(active.size()));

    w.cbVisInaktive->click();
    const QList<int> all = shownIds(w);
    // The tick adds the inactive 1505 and 3, while the deleted 4 stays out, hence plus two.
    EXPECT_EQ(all.size(), active.size() + 2);
    EXPECT_EQ(w.lblAntalVaerdi->text(), QString::number(all.size()));
    choose(w, 1501);
    shoot(w, "staff_window.png");
    ASSERT_TRUE(w.cxgLaererdbtv->locateId(1505));
    const int row = w.cxgLaererdbtv->currentSourceRow();
    EXPECT_EQ(w.cxgLaererdbtv->value(row, "cAKTIV_TEKST").toString(), "inaktiv");
    ASSERT_TRUE(w.cxgLaererdbtv->locateId(1501));
    EXPECT_EQ(w.cxgLaererdbtv->value(w.cxgLaererdbtv->currentSourceRow(), "cAKTIV_TEKST"), "");
    // The list joins the roles with a bare comma, whereas the box in the details puts a blank
    // after it ("Lærer, Pædagog").
    EXPECT_EQ(w.cxgLaererdbtv->value(w.cxgLaererdbtv->currentSourceRow(), "PERSONALE_GRUPPE_TEKST"),
              "Lærer,Pædagog");
}

TEST_F(StaffWindowTest, MovingQuicklyLoadsOnlyTheRowWhereTheUserStops)
{
    TfrmLaerer w(nullptr);
    choose(w, 1501);
    EXPECT_EQ(w.LaererInfo().fieldByName("ID").asInteger(), 1501);
    // Each move must do no more than leave the timer running. The details stay on 1501 until the
    // handler is called by hand below, so 1502 and 1503 are passed over without being loaded.
    for (int id : {1502, 1503, 1504}) {
        ASSERT_TRUE(w.cxgLaererdbtv->locateId(id));
        EXPECT_TRUE(w.tiOpdaterFaneblade->isActive());
        EXPECT_EQ(w.LaererInfo().fieldByName("ID").asInteger(), 1501) << id;
    }
    EXPECT_EQ(w.tiOpdaterFaneblade->interval(), 300);
    w.tiOpdaterFanebladeTimer();
    // The handler stops its own timer; otherwise the same row would be loaded again when the
    // interval ran out.
    EXPECT_FALSE(w.tiOpdaterFaneblade->isActive());
    EXPECT_EQ(w.LaererInfo().fieldByName("ID").asInteger(), 1504);
    EXPECT_EQ(w.dbedInitialer->text(), "OK");
    // Kept from the CPR register: name and address are read-only.
    EXPECT_TRUE(w.dbedFornavn->isReadOnly());
    EXPECT_TRUE(w.dbedAdresse1->isReadOnly());
    // Going back shows that the read-only state is set anew for each staff member and not left
    // over from 1504.
    choose(w, 1501);
    EXPECT_FALSE(w.dbedFornavn->isReadOnly());
}

TEST_F(StaffWindowTest, LeavingAnEditedStaffMemberAsksAndNoDiscardsTheEditWithItsRoles)
{
    TfrmLaerer w(nullptr);
    choose(w, 1503);
    // QLineEdit::setText does not emit textEdited, so type emits it itself; the window then takes
    // the text as typed by the user.
    type(w.dbedFornavn, "Lisbeth");
    modals.expect("LaererPersonaleGruppe", [](QDialog &d) {
        auto &dialog = static_cast<TLaererPersonaleGruppe &>(d);
        QAbstractItemModel *model = dialog.cxgPersonaleGrupper->model();
        for (int r = 0; r < model->rowCount(); ++r)
            model->setData(model->index(r, 0), Qt::Checked, Qt::CheckStateRole);
        d.accept();
    });
    // Accepting the dialog changes the box and starts an edit but writes no role yet: the text
    // lists five roles, while one is still stored after the answer No below.
    w.cxPersonalekategoriPropertiesButtonClick();
    EXPECT_EQ(w.cxPersonalekategori->text(),
              "Administrativ medarbejder, Leder, Lærer, Pædagog, Vikar");
    EXPECT_TRUE(w.actSaveChanges->isEnabled());

    dialogs.expectQuestion(aendringer, Answer::No);
    // The question comes up inside this call, as the list leaves the row being edited. After No
    // the edit is dropped and the move goes through; the new row's details wait for the timer as
    // usual.
    ASSERT_TRUE(w.cxgLaererdbtv->locateId(1502));
    dialogs.verifyAndClear();
    EXPECT_FALSE(w.DetailsEditing());
    EXPECT_EQ(stored("FORNAVN", 1503), "Lise");
    EXPECT_EQ(roleCount(1503), 1);
    w.tiOpdaterFanebladeTimer();
    EXPECT_EQ(w.LaererInfo().fieldByName("ID").asInteger(), 1502);
}

TEST_F(StaffWindowTest, YesSavesTheEditAndTheRolesTogether)
{
    TfrmLaerer w(nullptr);
    choose(w, 1503);
    type(w.dbedFornavn, "Lisbeth");
    modals.expect("LaererPersonaleGruppe", [](QDialog &d) {
        QAbstractItemModel *model =
            static_cast<TLaererPersonaleGruppe &>(d).cxgPersonaleGrupper->model();
        // Row 0 is "Administrativ medarbejder". Together with the role 1503 already has, Pædagog,
        // that makes the two roles expected after the save.
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        d.accept();
    });
    w.cxPersonalekategoriPropertiesButtonClick();
    // Reopened before saving, the dialog shows the ticks of the edit.
    modals.expect("LaererPersonaleGruppe", [](QDialog &d) {
        QString text;
        static_cast<TLaererPersonaleGruppe &>(d).RolesText(text);
        EXPECT_EQ(text, "Administrativ medarbejder, Pædagog");
        d.accept();
    });
    w.cxPersonalekategoriPropertiesButtonClick();
    dialogs.expectQuestion(aendringer, Answer::Yes);
    // The save runs during the move. Name and roles must both be stored by the time it returns,
    // and the list must still end on 1502.
    ASSERT_TRUE(w.cxgLaererdbtv->locateId(1502));
    dialogs.verifyAndClear();
    EXPECT_EQ(stored("FORNAVN", 1503), "Lisbeth");
    EXPECT_EQ(roleCount(1503), 2);
    EXPECT_EQ(w.cxgLaererdbtv->value(w.cxgLaererdbtv->currentSourceRow(), "ID").toInt(), 1502);
}

TEST_F(StaffWindowTest, RolesTickedAndThenFortrydStayAsTheyWere)
{
    TfrmLaerer w(nullptr);
    choose(w, 1501);
    const QString before = w.cxPersonalekategori->text();
    EXPECT_EQ(before, "Lærer, Pædagog");
    modals.expect("LaererPersonaleGruppe", [](QDialog &d) {
        QAbstractItemModel *model =
            static_cast<TLaererPersonaleGruppe &>(d).cxgPersonaleGrupper->model();
        for (int r = 0; r < model->rowCount(); ++r)
            model->setData(model->index(r, 0), Qt::Unchecked, Qt::CheckStateRole);
        d.accept();
    });
    // Unticking each role empties the box only. The two stored roles are untouched, so btnFortryd
    // can bring the old text back and leave nothing to save.
    w.cxPersonalekategoriPropertiesButtonClick();
    EXPECT_EQ(w.cxPersonalekategori->text(), "");
    w.btnFortryd->click();
    EXPECT_EQ(w.cxPersonalekategori->text(), before);
    EXPECT_EQ(roleCount(1501), 2);
    EXPECT_FALSE(w.actSaveChanges->isEnabled());
}

TEST_F(StaffWindowTest, ANewStaffMemberGetsRolesOnlyAfterItsSaved)
{
    TfrmLaerer w(nullptr);
    // The appended row has not been stored, so role rows would have no staff member to refer to.
    // The button must answer with a message, and no dialog is queued for it.
    w.LaererInfo().append();
    dialogs.expectMessage("Du skal gemme læreren før du kan vælge personalerolle",
                          shell::MessageKind::Information);
    w.cxPersonalekategoriPropertiesButtonClick();
    dialogs.verifyAndClear();
}

TEST_F(StaffWindowTest, TabViewsAreLoggedOncePerTabAndStaffMember)
{
    {
        // The window lives in an inner block so that it is destroyed before the log records are
        // read.
        TfrmLaerer w(nullptr);
        choose(w, 1501);
        w.pcMain->setCurrentWidget(w.tsCPR);
        // Going back to tsStamdata and then to tsCPR adds no record while 1501 stays chosen.
        // Choosing 1502 in between is what makes the CPR view of 1501 count a second time.
        w.pcMain->setCurrentWidget(w.tsStamdata);
        w.pcMain->setCurrentWidget(w.tsCPR);
        choose(w, 1502);
        choose(w, 1501);
        w.pcMain->setCurrentWidget(w.tsBemaerk);
        w.LoadSkole(9999); // no such school: an empty list
    }
    QStringList seen;
    for (const QJsonObject &r : records("Visning af lærer"))
        if (r["_zop_lærernavn"].toString() == "RT")
            seen << r["_zop_page"].toString();
    seen.sort();
    // 1501 was chosen twice: on the CPR tab each time, and once on Stamdata at the start.
    EXPECT_EQ(seen, QStringList({"tsBemaerk", "tsCPR", "tsCPR", "tsStamdata"}));
    const auto lists = records("Visning af lærerliste");
    EXPECT_EQ(lists.size(), 1); // the empty list wrote none
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_TRUE(lists.first()["_persons"].toArray().contains(QJsonValue("0703751008")));
    EXPECT_FALSE(lists.first()["_persons"].toArray().contains(QJsonValue("1707721002")));
    const auto notes = records("Har set Bemaerkning, for en laere");
    // Opening the remarks writes a further record of its own kind, naming just the one person
    // whose remarks were shown.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()["_persons"].toArray(), QJsonArray({"0703751008"}));
}

TEST_F(StaffWindowTest, InitialsAreUniqueWithinTheStaffMembersOwnSchoolWithoutRegardToCase)
{
    signIn(11, true);
    TfrmLaerer w(nullptr);
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 11)); // the main school's own row
    choose(w, 1510);                                    // AN of Nord, where LN works too
    QString error;
    // The main school's row lists the staff of both departments, so comparing with the rows shown
    // would be too strict. What counts is the school of the staff member being edited: "ln" meets
    // LN in Nord and is refused, "ss" in Syd is not.
    EXPECT_FALSE(w.dbedInitialerPropertiesValidate("ln", error));
    EXPECT_EQ(error, "Der findes en anden lærer med de samme initialer!");
    // Emptied so that a failure on the next line prints the text of that call and not of the one
    // before.
    error.clear();
    EXPECT_TRUE(w.dbedInitialerPropertiesValidate("ss", error)) << error.toStdString(); // Syd's
    EXPECT_TRUE(w.dbedInitialerPropertiesValidate("RT", error)); // at school 1

    // Refused, the typed value stays out of the row until it is corrected or Esc'ed.
    dialogs.expectError("Der findes en anden lærer med de samme initialer!");
    type(w.dbedInitialer, "Ln");
    leave(w.dbedInitialer);
    dialogs.verifyAndClear();
    EXPECT_EQ(w.LaererInfo().fieldByName("INITIALER").asString(), "AN");
    // A CPR number of another staff member of the school is refused the same way.
    EXPECT_TRUE(w.dbmedCPRNRPropertiesValidate("111177-1002", error)); // Syd's
    // The number is written after the window has loaded its list, so a check against the rows
    // already loaded would miss it. It is stored without the hyphen that the typed number carries,
    // and the two must still match.
    school.exec("UPDATE LARER SET CPRNR = '0703751008' WHERE ID = 1101");
    EXPECT_FALSE(w.dbmedCPRNRPropertiesValidate("070375-1008", error));
    EXPECT_EQ(error, "Læreren med CPRNR \"070375-1008\" findes allerede på skolen.");
}

TEST_F(StaffWindowTest, ChangingInitialsWithoutAWebUserAsksNothing)
{
    TfrmLaerer w(nullptr);
    choose(w, 1501);
    type(w.dbedInitialer, "RTH");
    leave(w.dbedInitialer);
    w.btnGem->click();
    // 1501 has no web user to rename, so leaving the box and saving must pass without a question.
    // Compare 1506 in the next test.
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    EXPECT_EQ(stored("INITIALER", 1501), "RTH");
}

TEST_F(StaffWindowTest, TheWebUserIsRenamedWithTheSaveAndKeptOnDiscard)
{
    // Reads the name outside the window's write transaction, so a rename that is still pending
    // does not show here. The web user has the same id as the staff member.
    const auto navn = [&] { return shared.scalar("SELECT NAVN FROM TBRUGER WHERE ID = 1506"); };
    TfrmLaerer w(nullptr);
    choose(w, 1506);

    dialogs.expectQuestion(RenameQuestion(), Answer::No);
    dialogs.expectError("Initialerne blev ikke ændret - brug \"Esc\"-knappen for at annullere "
                        "ændringen for feltet.");
    type(w.dbedInitialer, "WUR");
    leave(w.dbedInitialer);
    dialogs.verifyAndClear();
    // After No the row keeps WU while the box still holds WUR. That is why leaving the box once
    // more, with nothing typed in between, brings the question up again.
    EXPECT_EQ(w.LaererInfo().fieldByName("INITIALER").asString(), "WU");

    dialogs.expectQuestion(RenameQuestion(), Answer::Yes);
    leave(w.dbedInitialer);
    dialogs.verifyAndClear();
    EXPECT_EQ(navn(), "WU@751001"); // pending in the shared transaction
    // Discarding has to undo the pending rename in the shared database as well as the edit in the
    // school database; otherwise the user name and the initials would part.
    w.btnFortryd->click();
    EXPECT_EQ(navn(), "WU@751001");
    EXPECT_EQ(stored("INITIALER", 1506), "WU");

    dialogs.expectQuestion(RenameQuestion(), Answer::Yes);
    type(w.dbedInitialer, "WUR");
    leave(w.dbedInitialer);
    // The save makes both changes final. The user name is built from the initials and the school
    // code: WUR and 751001 give WUR@751001.
    w.btnGem->click();
    dialogs.verifyAndClear();
    EXPECT_EQ(navn(), "WUR@751001");
    EXPECT_EQ(stored("INITIALER", 1506), "WUR");
}

TEST_F(StaffWindowTest, AUserNameTakenInTheUnitBlocksTheChangeOfInitials)
{
    // The name is taken in lower case on purpose: WUX would become WUX@751001, which differs from
    // wux@751001 in case alone and must still count as a conflict.
    shared.exec("INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, NIVEAU, AKTIV, DELETED) VALUES (1507, "
                "1, 'wux@751001', 2, 1, 0)");
    TfrmLaerer w(nullptr);
    choose(w, 1506);
    dialogs.expectQuestion(RenameQuestion(), Answer::Yes);
    dialogs.expectError("Initialerne kunne ikke ændres.\r\rDer er muligvis en konflikt mellem "
                        "brugernavne - gå i \"System | Brugere..\" for at løse konflikten.");
    type(w.dbedInitialer, "WUX");
    leave(w.dbedInitialer);
    dialogs.verifyAndClear();
    EXPECT_EQ(w.LaererInfo().fieldByName("INITIALER").asString(), "WU");
    // A failed rename must not leave the shared write transaction open, or later work would run
    // inside it.
    EXPECT_FALSE(dm.trZOPSharedWrite.active());
}

TEST_F(StaffWindowTest, EmptyInitialsAndABadEmailShowBothMessagesInOneBoxInitialsFirst)
{
    TfrmLaerer w(nullptr);
    choose(w, 1502);
    // Empties the initials directly in the table, past the window's own checks. The second choose
    // then reloads the row, so the editor starts out with no initials.
    school.exec("UPDATE LARERX SET INITIALER = '' WHERE ID = 1502");
    choose(w, 1502);
    type(w.dbedEmail, "ikke en adresse");
    w.btnGem->click();
    // The box is read from the recorded ones, which has to happen before verifyAndClear empties
    // them. The text starts with the complaint about the initials, and its greater length shows
    // that the one about the e-mail follows.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const QString text = dialogs.messageTexts().value(0);
    EXPECT_TRUE(text.startsWith("Der skal være initialer på personen.\r\n")) << text.toStdString();
    EXPECT_GT(text.size(), QString("Der skal være initialer på personen.\r\n").size());
    EXPECT_TRUE(w.DetailsEditing());
    EXPECT_TRUE(stored("EMAIL", 1502).isNull());
    dialogs.verifyAndClear();
}

TEST_F(StaffWindowTest, APhoneTypedWithBlanksIsStoredWithoutThemAndShownGrouped)
{
    // The format source is shared by the whole program. It is reset at the end, after the inner
    // block has destroyed the window that uses it.
    TFormatTelefonnummer::SetFormatSource([] { return QStringLiteral("xx xx xx xx"); });
    {
        TfrmLaerer w(nullptr);
        choose(w, 1502);
        EXPECT_EQ(w.edtTlfMobil->text(), "31 41 59 26");
        w.edtTlfHjem->setFocus();
        // The focus and key events are sent by hand, so the editor gets them although the test
        // never shows the window.
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w.edtTlfHjem, &in);
        w.edtTlfHjem->setText("86 12  34 56");
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_6, Qt::NoModifier, "6");
        QCoreApplication::sendEvent(w.edtTlfHjem, &up);
        EXPECT_TRUE(w.DetailsEditing());
        // Entered again, the editor remembers the changed text; the change is saved all the same.
        QCoreApplication::sendEvent(w.edtTlfHjem, &in);
        w.btnGem->click();
        // Typed "86 12  34 56" with a double blank, stored 86123456, shown "86 12 34 56". The
        // mobile number, which was not touched, must also keep its plain digits and not take on
        // the grouped form on display.
        EXPECT_EQ(stored("TLF_HJEM", 1502), "86123456");
        EXPECT_EQ(stored("TLF_MOBIL", 1502), "31415926");
        EXPECT_EQ(w.edtTlfHjem->text(), "86 12 34 56");
    }
    TFormatTelefonnummer::SetFormatSource(nullptr);
}

TEST_F(StaffWindowTest, ASecretNumberAndAProtectedAddressAreMaskedUntilTheMouseRests)
{
    TfrmLaerer w(nullptr);
    choose(w, 1501);
    EXPECT_EQ(w.edtTlfHjem->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.edtTlfHjem->toolTip(), "Hemmeligt nummer");
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(w.edtTlfHjem, &enter);
    EXPECT_EQ(w.edtTlfHjem->echoMode(), QLineEdit::Normal);
    QEvent leaveEvent(QEvent::Leave);
    QCoreApplication::sendEvent(w.edtTlfHjem, &leaveEvent);
    EXPECT_EQ(w.edtTlfHjem->echoMode(), QLineEdit::Password);
    // Number and address are masked independently: 1501 has a secret number and an open address,
    // 1502 below the reverse.
    EXPECT_EQ(w.dbedAdresse1->echoMode(), QLineEdit::Normal);

    choose(w, 1502); // protected since 2024
    EXPECT_EQ(w.dbedAdresse1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.dbedPostnr->toolTip(), "Hemmelig adresse");
    EXPECT_EQ(w.edtTlfMobil->echoMode(), QLineEdit::Normal);
    choose(w, 1503); // protected from 2031 only
    EXPECT_EQ(w.dbedAdresse1->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(w.edPostBy->text(), "Aarhus V");
}

TEST_F(StaffWindowTest, TypingAKnownPersonsCprNumberFillsTheDetailsAndLinksThePerson)
{
    TfrmLaerer w(nullptr);
    choose(w, 1501);
    const int karin = school.scalar("SELECT ID FROM TPERSON WHERE CPRNR = '2505811014'").toInt();
    // A number failing the check shows light red while it is typed; a valid one does not.
    w.dbmedCPRNR->setText("250581-1015");
    // With the CPR weights 4327654321 this number sums to 122, which 11 does not divide; the next
    // one sums to 121, which is 11 times 11.
    EXPECT_EQ(w.dbmedCPRNR->palette().color(QPalette::Base), QColor(255, 160, 160));
    type(w.dbmedCPRNR, "250581-1014");
    EXPECT_NE(w.dbmedCPRNR->palette().color(QPalette::Base), QColor(255, 160, 160));
    leave(w.dbmedCPRNR);
    EXPECT_EQ(w.dbedFornavn->text(), "Karin");
    EXPECT_EQ(w.dbedEfternavn->text(), "Kendt");
    EXPECT_EQ(w.dbedConvn->text(), "Hos Jensen");
    EXPECT_EQ(w.dbedAdresse2->text(), "1. sal");
    EXPECT_EQ(w.dbedEmail->text(), "karin.kendt@example.dk");
    // The phone is read from the row rather than from the editor, since the editor may show it
    // grouped.
    EXPECT_EQ(w.LaererInfo().fieldByName("TLF_MOBIL").asString(), "40506070");
    EXPECT_EQ(w.LaererInfo().fieldByName("TLFNRBESK").asInteger(), 1);
    w.btnGem->click();
    // The staff row must now point to the person who already existed, not to a new person with the
    // same number.
    EXPECT_EQ(school.scalar("SELECT PERSON_ID FROM LARERX WHERE ID = 1501").toInt(), karin);
    EXPECT_EQ(stored("CPRNR", 1501), "2505811014");
    // Linking the staff member to the known person is logged as a creation, once.
    EXPECT_EQ(records("Oprettelse af ny lærer").size(), 1);

    // An emptied CPR field stores null.
    type(w.dbmedCPRNR, "");
    leave(w.dbmedCPRNR);
    w.btnGem->click();
    EXPECT_TRUE(stored("CPRNR", 1501).isNull());
}

TEST_F(StaffWindowTest, EscWhileEditingDiscardsAndClosingWhileEditingAsks)
{
    TfrmLaerer w(nullptr);
    choose(w, 1503);
    type(w.dbedAdresse1, "Ny vej 1");
    dialogs.expectQuestion("Der er ændringer, vil du lukke vinduet og fortryde dine ændringer?",
                           Answer::No);
    // Closing goes through a question, and No must leave both the window and the edit as they
    // were.
    w.reject();
    dialogs.verifyAndClear();
    EXPECT_TRUE(w.DetailsEditing());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc takes another path than reject: it discards the edit at once, so no question is queued
    // here.
    QCoreApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.DetailsEditing());
    EXPECT_EQ(w.dbedAdresse1->text(), "Bøgevej 2");
    EXPECT_EQ(stored("ADRESSE1", 1503), "Bøgevej 2");
}

TEST_F(StaffWindowTest, TheMailButtonsOpenTheMailProgramOnTheAddress)
{
    // The recorder must exist before the buttons are clicked, since it is what collects the calls.
    tests::RecordedShellActions shellActions;
    TfrmLaerer w(nullptr);
    choose(w, 1501);
    w.btnSendEmailArb->click();
    w.dbedEmail->clear();
    w.btnSendEmail->click();
    using Call = tests::RecordedShellActions::Call;
    // The one call comes from btnSendEmailArb. With its box emptied, btnSendEmail must not open
    // anything.
    EXPECT_EQ(shellActions.calls(), std::vector<Call>({{tests::RecordedShellActions::Kind::Mail,
                                                        "mailto:rt@skovbakke.demo.invalid"}}));
}

TEST_F(StaffWindowTest, TheStaffViewWritesBothRowsAndDeletesOnlyTheStaffRow)
{
    // LARER is a view over the staff table LARERX and the person table TPERSON. A single insert
    // here has to create a row in each, joined by PERSON_ID.
    school.exec("INSERT INTO LARER (INITIALER, FORNAVN, EFTERNAVN, CPRNR, TLF_MOBIL, SKOLE_ID, "
                "KATEGORI) VALUES ('NN', 'Nina', 'Ny', '0610741002', '12345678', 1, 'Vikar')");
    const int id = school.scalar("SELECT ID FROM LARER WHERE INITIALER = 'NN'").toInt();
    EXPECT_GE(id, 1549); // from the generator, after the demo rows
    const int person =
        school.scalar(QString("SELECT PERSON_ID FROM LARERX WHERE ID = %1").arg(id)).toInt();
    EXPECT_EQ(school.scalar(QString("SELECT TLF_MOBIL FROM TPERSON WHERE ID = %1").arg(person)),
              "12345678");
    EXPECT_EQ(stored("SKOLEKODE", id).toInt(), 751001);
    // One update reaches both tables: the surname lands in TPERSON and AKTIV in LARERX.
    school.exec(QString("UPDATE LARER SET EFTERNAVN = 'Nyborg', AKTIV = 0 WHERE ID = %1").arg(id));
    EXPECT_EQ(school.scalar(QString("SELECT EFTERNAVN FROM TPERSON WHERE ID = %1").arg(person)),
              "Nyborg");
    EXPECT_EQ(school.scalar(QString("SELECT AKTIV FROM LARERX WHERE ID = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(school.scalar(QString("SELECT INITIALER FROM TLARER WHERE ID = %1").arg(id)), "NN");
    school.exec(QString("DELETE FROM LARER WHERE ID = %1").arg(id));
    EXPECT_EQ(school.scalar(QString("SELECT COUNT(*) FROM LARERX WHERE ID = %1").arg(id)).toInt(),
              0);
    // The person outlives the staff row, so deleting through the view must leave TPERSON alone.
    EXPECT_EQ(
        school.scalar(QString("SELECT COUNT(*) FROM TPERSON WHERE ID = %1").arg(person)).toInt(),
        1);
}

TEST_F(StaffWindowTest, TheRoleListIsCutRatherThanRefused)
{
    for (int i = 0; i < 30; ++i) {
        // QString::arg replaces both places of %1 with the same number. Each name is 34 characters
        // long, so 30 of them with commas between come to 1049, far beyond the 220 at which the
        // list text is cut.
        school.exec(QString("INSERT INTO PERSONALE_GRUPPE (ID, BETEGNELSE, WS10) VALUES (%1, "
                            "'Rolle nummer %1 med et langt navn', 0)")
                        .arg(100 + i));
        school.exec(QString("INSERT INTO PERSONALE_GRUPPE_TIL_LAERER (PERSONALE_GRUPPE_ID, "
                            "LAERER_ID) VALUES (%1, 1502)")
                        .arg(100 + i));
    }
    TfrmLaerer w(nullptr);
    ASSERT_TRUE(w.cxgLaererdbtv->locateId(1502));
    EXPECT_EQ(w.cxgLaererdbtv->value(w.cxgLaererdbtv->currentSourceRow(), "PERSONALE_GRUPPE_TEKST")
                  .toString()
                  .size(),
              220);
}

} // namespace

namespace {

TEST_F(StaffWindowTest, InGreenlandThePictureTabIsGoneAndTheTitlesAreSuggested)
{
    const quint8 saved = CountrySettings().Country;
    // The setting is global and must be changed before the window is built; the block ends the
    // window before the old value returns.
    CountrySettings().Country = 1;
    {
        TfrmLaerer w(nullptr);
        // The picture tab is hidden and not removed, so indexOf still finds it.
        EXPECT_FALSE(w.pcMain->isTabVisible(w.pcMain->indexOf(w.tsBillede)));
        EXPECT_TRUE(w.btnAabnAulaTeams->isHidden());
        EXPECT_EQ(w.pcMain->tabText(w.pcMain->indexOf(w.tsGrupper)), "Grupper");
        QStringList items;
        for (int i = 0; i < w.cxmruedKategori->count(); ++i)
            items << w.cxmruedKategori->itemText(i);
        EXPECT_EQ(items.count("Lærer"), 1); // the school's own text and a title at once
        EXPECT_TRUE(items.contains("Pædagog"));
        EXPECT_TRUE(items.contains("Timelærer"));
    }
    CountrySettings().Country = saved;
}

TEST_F(StaffWindowTest, TheCprTabsBoxesBelongToTheEditUntilGem)
{
    TfrmLaerer w(nullptr);
    choose(w, 1503);
    w.pcMain->setCurrentWidget(w.tsCPR);
    // The box on the CPR tab and dbcbTLFNRBESK show the same field, so a click on one must tick
    // the other. The database keeps 0 until btnGemCPR is clicked.
    w.CPRFrme->cbTLFNRBESK->click();
    EXPECT_TRUE(w.DetailsEditing());
    EXPECT_TRUE(w.dbcbTLFNRBESK->isChecked());
    EXPECT_TRUE(w.btnGemCPR->isEnabled());
    EXPECT_EQ(stored("TLFNRBESK", 1503).toInt(), 0);
    w.btnFortrydCPR->click();
    EXPECT_FALSE(w.CPRFrme->cbTLFNRBESK->isChecked());
    // The discard ended the first edit, so this click starts a new one.
    w.CPRFrme->cbTLFNRBESK->click();
    w.btnGemCPR->click();
    EXPECT_EQ(stored("TLFNRBESK", 1503).toInt(), 1);
    // The number is masked straight after the save, without choosing the staff member again.
    EXPECT_EQ(w.edtTlfHjem->echoMode(), QLineEdit::Password);
}

} // namespace

namespace {

TEST_F(StaffWindowTest, ASaveTheDatabaseRefusesRollsBothBackAndKeepsTheEdit)
{
    school.exec("CREATE EXCEPTION E_AFVIST 'Afvist af databasen'");
    // Refuses one particular first name on the person table. The save thus fails in the school
    // database while the rename in the shared database is already pending.
    school.exec("CREATE TRIGGER T_AFVIST FOR TPERSON BEFORE UPDATE AS BEGIN IF (NEW.FORNAVN = "
                "'Afvist') THEN EXCEPTION E_AFVIST; END");
    // The window writes under the client's login, which needs USAGE on the exception to raise it.
    // Without the grant the error would be about the missing right and the text looked for below
    // would not appear.
    school.exec("GRANT USAGE ON EXCEPTION E_AFVIST TO USER ZOP_CLIENT");
    const auto navn = [&] { return shared.scalar("SELECT NAVN FROM TBRUGER WHERE ID = 1506"); };
    TfrmLaerer w(nullptr);
    choose(w, 1506);
    dialogs.expectQuestion(RenameQuestion(), Answer::Yes);
    type(w.dbedInitialer, "WUR");
    leave(w.dbedInitialer);
    type(w.dbedFornavn, "Afvist");
    type(w.dbedAdresse1, "Urupvej 3");
    w.btnGem->click();
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts().first().contains("Afvist af databasen"))
        << dialogs.messageTexts().first().toStdString();
    dialogs.verifyAndClear();
    // Neither transaction may stay open after the refusal, and the name read next must be the old
    // one, which shows that the rename was not committed on its own.
    EXPECT_FALSE(dm.trZOPSharedWrite.active());
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
    EXPECT_EQ(navn(), "WU@751001");
    EXPECT_EQ(stored("FORNAVN", 1506), "Winnie");
    // The edit stays, but the initials went back with the rename.
    EXPECT_TRUE(w.DetailsEditing());
    EXPECT_EQ(w.dbedFornavn->text(), "Afvist");
    EXPECT_EQ(w.dbedAdresse1->text(), "Urupvej 3");
    EXPECT_EQ(w.dbedInitialer->text(), "WU");

    type(w.dbedFornavn, "Winnie");
    // With the name mended the second save goes through. No question is queued, since the initials
    // are back at WU and nothing is to be renamed.
    w.btnGem->click();
    EXPECT_EQ(stored("ADRESSE1", 1506), "Urupvej 3");
    EXPECT_EQ(stored("INITIALER", 1506), "WU");
}

} // namespace

TEST_F(StaffWindowTest, AliasNamesFromTheAliasDialogAreSavedWithTheStaffMember)
{
    TfrmLaerer w(nullptr);
    choose(w, 1503);
    modals.expect("frRedigerAliasNavne", [](QDialog &d) {
        d.findChild<QLineEdit *>("edFornavnAlias")->setText("Kim");
        d.findChild<QLineEdit *>("edEfternavnAlias")->setText("Skov");
        d.accept();
    });
    // Accepting the alias dialog only puts the names into the edit; the save that follows stores
    // them.
    w.btnNavnAliasClick();
    EXPECT_TRUE(w.DetailsEditing());
    w.btnGem->click();
    EXPECT_EQ(stored("FORNAVN_ALIAS", 1503), "Kim");
    EXPECT_EQ(stored("EFTERNAVN_ALIAS", 1503), "Skov");
}

namespace {

// The database refuses the e-mail "afvist@demo.invalid".
void refuseTheAddress(tests::TestDatabase &school)
{
    school.exec("CREATE EXCEPTION E_MAIL_NEJ 'Adressen er spærret'");
    // The trigger sits on the person table beneath the view. The address it refuses is well
    // formed, so it passes the window's own check and fails in the database.
    school.exec("CREATE TRIGGER T_MAIL_NEJ FOR TPERSON BEFORE UPDATE AS BEGIN IF (NEW.EMAIL = "
                "'afvist@demo.invalid') THEN EXCEPTION E_MAIL_NEJ; END");
    school.exec("GRANT USAGE ON EXCEPTION E_MAIL_NEJ TO USER ZOP_CLIENT");
}

// A save refused by the window's e-mail check or by the database.
const struct
{
    // Printed with a failed expectation, to tell which kind of refusal the loop was on.
    const char *name;
    QString email;
    QString besked; // part of the one message shown
} refusals[] = {
    {"the window's check", "ikke en adresse", "Der skal være et @"},
    {"the database", "afvist@demo.invalid", "Adressen er spærret"},
};

TEST_F(StaffWindowTest, ARefusedSaveOnChoosingAnotherStaffMemberKeepsTheListOnTheEdit)
{
    refuseTheAddress(school);
    TfrmLaerer w(nullptr);
    for (const auto &r : refusals) {
        choose(w, 1503);
        type(w.dbedEmail, r.email);
        dialogs.expectQuestion(aendringer, Answer::Yes);
        // The move itself reports success, although the save inside it is refused and the list
        // must end up on 1503 again.
        ASSERT_TRUE(w.cxgLaererdbtv->locateId(1502));
        ASSERT_EQ(dialogs.messageTexts().size(), 1) << r.name;
        EXPECT_TRUE(dialogs.messageTexts()[0].contains(r.besked))
            << r.name << ": " << dialogs.messageTexts()[0].toStdString();
        dialogs.verifyAndClear();
        // Lets posted events run before the focus is checked, so that the result is the one the
        // user is left with.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.cxgLaererdbtv->value(w.cxgLaererdbtv->currentSourceRow(), "ID").toInt(), 1503)
            << r.name;
        // The selection must follow the focus back; otherwise the list would mark 1502 while the
        // details show 1503.
        EXPECT_EQ(w.cxgLaererdbtv->selectedIds(), QStringList{"1503"}) << r.name;
        // The timer that loads the focused row keeps the edit, too.
        w.tiOpdaterFanebladeTimer();
        EXPECT_TRUE(w.DetailsEditing()) << r.name;
        EXPECT_EQ(w.dbedEmail->text(), r.email) << r.name;
        EXPECT_EQ(w.LaererInfo().fieldByName("ID").asInteger(), 1503) << r.name;
        EXPECT_TRUE(stored("EMAIL", 1503).toString() != r.email) << r.name;

        // Mended, the same edit is stored on the next move.
        type(w.dbedEmail, "lise@demo.invalid");
        dialogs.expectQuestion(aendringer, Answer::Yes);
        ASSERT_TRUE(w.cxgLaererdbtv->locateId(1502));
        dialogs.verifyAndClear();
        EXPECT_EQ(stored("EMAIL", 1503), "lise@demo.invalid") << r.name;
        // Clears the stored address for the next round, where finding the mended address would
        // otherwise prove nothing about that round's save.
        school.exec("UPDATE LARER SET EMAIL = NULL WHERE ID = 1503");
    }
}

TEST_F(StaffWindowTest, ARefusedSaveOnChoosingAnotherDepartmentKeepsTheDepartment)
{
    refuseTheAddress(school);
    signIn(11, true);
    TfrmLaerer w(nullptr);
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 12));
    for (const auto &r : refusals) {
        choose(w, 1510);
        type(w.dbedEmail, r.email);
        dialogs.expectQuestion(aendringer, Answer::Yes);
        // The user clicks "Syd", the list's last row.
        w.cxgAfdelinger->setCurrentSourceRow(2);
        ASSERT_EQ(dialogs.messageTexts().size(), 1) << r.name;
        EXPECT_TRUE(dialogs.messageTexts()[0].contains(r.besked)) << r.name;
        dialogs.verifyAndClear();
        QCoreApplication::processEvents();
        // The department data set, its grid, VistSkoleId and the staff list must agree on 12. If
        // one of them had moved on to 13, the edit would stand beside another department's staff.
        EXPECT_EQ(w.Afdelinger().fieldByName("SKOLE_ID").asInteger(), 12) << r.name;
        EXPECT_EQ(w.cxgAfdelinger->value(w.cxgAfdelinger->currentSourceRow(), "SKOLE_ID").toInt(),
                  12)
            << r.name;
        EXPECT_EQ(w.VistSkoleId, 12) << r.name;
        QList<int> nord = shownIds(w);
        std::sort(nord.begin(), nord.end());
        EXPECT_EQ(nord, QList<int>({1101, 1510})) << r.name;
        EXPECT_TRUE(w.DetailsEditing()) << r.name;
        EXPECT_EQ(w.dbedEmail->text(), r.email) << r.name;
        // Ends the edit, so that the next round can choose 1510 without being asked about changes.
        w.btnFortryd->click();
    }
    type(w.dbedEmail, "nord@demo.invalid");
    dialogs.expectQuestion(aendringer, Answer::Yes);
    // The same move with a valid address: the answer Yes stores it, and this time the department
    // does change.
    ASSERT_TRUE(w.Afdelinger().locate("SKOLE_ID", 13));
    dialogs.verifyAndClear();
    EXPECT_EQ(w.VistSkoleId, 13);
    EXPECT_EQ(stored("EMAIL", 1510), "nord@demo.invalid");
}

TEST_F(StaffWindowTest, AStaffTextTypedStaysInTheBoxAcrossTabChangesUntilItIsSaved)
{
    TfrmLaerer w(nullptr);
    choose(w, 1503);
    QLineEdit *kategori = w.cxmruedKategori->lineEdit();
    kategori->setFocus();
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(kategori, &in);
    kategori->selectAll();
    // Sends real key presses to the combo box's inner editor, unlike type, which sets the text in
    // one go.
    QTest::keyClicks(kategori, "Pedel");
    EXPECT_TRUE(w.DetailsEditing());
    // A tab change must not refill the box from the row, where the old text still stands. The
    // round ends on tsStamdata, the tab that holds the box.
    for (QWidget *tab : {w.tsCPR, w.tsBemaerk, w.tsStamdata}) {
        w.pcMain->setCurrentWidget(tab);
        EXPECT_EQ(w.cxmruedKategori->currentText(), "Pedel") << tab->objectName().toStdString();
    }
    w.btnGem->click();
    dialogs.verifyAndClear();
    EXPECT_EQ(stored("KATEGORI", 1503), "Pedel");
    EXPECT_EQ(w.cxmruedKategori->currentText(), "Pedel");
}

} // namespace
