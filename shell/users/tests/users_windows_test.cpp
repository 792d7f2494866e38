/*
 * Drives the user administration windows through their own widgets and checks what ends up on
 * screen, in the recorded dialogs and in the database. A test signs in by user id, builds a
 * window, finds controls by object name, and then types, clicks or selects. Signing in comes first
 * because the rights shown depend on the signed-in user's level, where a lower number means more
 * rights. The dialogs object supplied by the fixture stands between the windows and the user, so
 * its expectations must be in place before the action that opens a message.
 */
#include "core/db/db_helper.h"
#include "core/user/bruger.h"
#include "printing/engine/result_codes.h"
#include "shell/users/change_password_dialog.h"
#include "shell/users/user_admin_window.h"
#include "shell/users/user_properties_window.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/user_admin_fixture.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class UserWindowsTest : public ::testing::Test, public tests::UserAdminFixture
{
protected:
    // A missing control is recorded as a failure under its name, and the null pointer still goes
    // back to the caller. ASSERT_NE cannot be used here because it needs a function returning
    // void.
    template <typename T> T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Compares the text of column 0, the user name. The result -1 lets a test state that a user is
    // not listed.
    int rowOf(QTableWidget *grid, const QString &name)
    {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0)->text() == name)
                return row;
        return -1;
    }
};

TEST_F(UserWindowsTest, ALevel2UserCannotOpenALevel1User)
{
    signInAs(3);
    TfrmBrugerAdministration window(nullptr);
    auto *grid = child<QTableWidget>(window, "grdBrugere");
    auto *properties = child<QPushButton>(window, "btnEgenskaber");
    // Stops the test here if the row is absent, since selecting row -1 would leave the check on
    // the button saying nothing about this user.
    ASSERT_GE(rowOf(grid, "leder"), 0);
    EXPECT_EQ(rowOf(grid, "anden"), -1); // another unit
    grid->selectRow(rowOf(grid, "leder"));
    // No click is needed: selecting a row emits itemSelectionChanged, and the window sets the
    // button from that.
    EXPECT_FALSE(properties->isEnabled());
    grid->selectRow(rowOf(grid, "hans"));
    EXPECT_TRUE(properties->isEnabled());
    // The days are counted from the current time when the list loads, so 170 holds only while the
    // fixture's start date moves along with today.
    EXPECT_EQ(grid->item(rowOf(grid, "hans"), 3)->text(), "170");
    // The window is never shown, so isVisible would be false for any page. isVisibleTo ignores
    // that the window itself is hidden.
    EXPECT_FALSE(window.findChild<QWidget *>("tsBrugersupport")->isVisibleTo(&window));
}

TEST_F(UserWindowsTest, ALevel2UserCannotGiveLevel2OrLower)
{
    signInAs(3);
    TfrmRedigerBruger window(nullptr, 5);
    auto *level = child<QComboBox>(window, "cbBrugerniveau");
    EXPECT_EQ(level->currentData().toInt(), 4);
    const QString higher = "Du kan ikke angive et brugerniveau der er højere eller lig dit eget.";
    for (int chosen : {2, 1, 0}) {
        // Expected before the choice is made, because the message opens inside setCurrentIndex.
        dialogs.expectMessage(higher, shell::MessageKind::Warning);
        level->setCurrentIndex(level->findData(chosen));
        // A refused choice falls back to the old level. With own level 2, choosing 2 is refused as
        // equal and 1 and 0 as higher, and 4 stays selected each time.
        EXPECT_EQ(level->currentData().toInt(), 4) << chosen;
        dialogs.verifyAndClear();
    }
    // Level 3 is the nearest one below the signed-in user's own 2, so it is accepted and stored by
    // OK.
    level->setCurrentIndex(level->findData(3));
    QTest::mouseClick(child<QPushButton>(window, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(sharedScalar("SELECT NIVEAU FROM TBRUGER WHERE ID = 5").toInt(), 3);
}

TEST_F(UserWindowsTest, SchoolsMoveBetweenTheGridsByDragAndDrop)
{
    signInAs(3);
    TfrmRedigerBruger window(nullptr, 5);
    auto *mine = child<TSchoolGrid>(window, "grdBrugersSkoler");
    auto *available = child<TSchoolGrid>(window, "grdTilgaengeligeSkoler");
    EXPECT_EQ(mine->codes(), QStringList{"101"});
    EXPECT_EQ(available->codes(), QStringList{"102"});
    // Builds the payload of a drag without moving the mouse: the source grid's name, a newline,
    // then the codes, as in "grdTilgaengeligeSkoler\n102".
    const auto drop = [](TSchoolGrid *onto, const QString &from, const QString &codes) {
        QMimeData data;
        data.setData(TSchoolGrid::mimeType(), (from + u'\n' + codes).toUtf8());
        return onto->dropSchools(&data);
    };
    EXPECT_FALSE(drop(mine, "grdBrugersSkoler", "101")); // from the grid itself
    EXPECT_TRUE(drop(mine, "grdTilgaengeligeSkoler", "102"));
    EXPECT_EQ(mine->codes(), (QStringList{"101", "102"}));
    EXPECT_TRUE(available->codes().isEmpty());
    drop(available, "grdBrugersSkoler", "101");
    EXPECT_EQ(mine->codes(), QStringList{"102"});
    // OK has not been clicked, yet the service already reports the new set: a move takes effect at
    // the drop.
    EXPECT_EQ(TBrugerService::UserSchoolCodes(5), QStringList{"102"});
}

TEST_F(UserWindowsTest, AdminCannotBeRenamed)
{
    signInAs(1);
    TfrmRedigerBruger window(nullptr, 1);
    auto *name = child<QLineEdit>(window, "edBrugernavn");
    name->setText("Chef");
    // Return submits the name; setText alone does not emit editingFinished.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "ADMIN");
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Du kan ikke omdøbe Administrator brugeren"});
    EXPECT_EQ(sharedScalar("SELECT NAVN FROM TBRUGER WHERE ID = 1").toString(), "ADMIN");
}

TEST_F(UserWindowsTest, ChangingOnesOwnPasswordChecksCurrentStrengthAndHistory)
{
    signInAs(3);
    TfrmSkiftPassword dialog(nullptr, 3, 2, 0, false);
    auto *current = child<QLineEdit>(dialog, "edNuvaerende");
    auto *fresh = child<QLineEdit>(dialog, "edNy");
    auto *again = child<QLineEdit>(dialog, "edGentag");
    auto *run = child<QPushButton>(dialog, "btnUdfoer");
    ASSERT_TRUE(current->isEnabled());

    // Clears earlier messages first, so value(0) is this attempt's own message, or an empty string
    // if none came. The three fields are refilled because a refusal can empty them.
    const auto attempt = [&](const QString &cur, const QString &pw, const QString &pw2) {
        dialogs.verifyAndClear();
        current->setText(cur);
        fresh->setText(pw);
        again->setText(pw2);
        QTest::mouseClick(run, Qt::LeftButton);
        return dialogs.messageTexts().value(0);
    };
    EXPECT_EQ(attempt("", "Abcdefghij12", "Abcdefghij12"),
              "Du skal skrive den nuværende adgangskode");
    EXPECT_EQ(attempt("forkert", "Abcdefghij12", "Abcdefghij12"),
              "\"Nuværende adgangskode\" er ikke korrekt");
    EXPECT_EQ(attempt(passwordOf(3), passwordOf(3), passwordOf(3)),
              "Koden må ikke have været brugt inden for de seneste 12 måneder.");
    EXPECT_TRUE(fresh->text().isEmpty());
    // Eleven characters are refused here, while the same text with a twelfth is accepted below.
    // Only the first sentence, 32 characters long, is compared.
    EXPECT_EQ(attempt(passwordOf(3), "Abcdefghij1", "Abcdefghij1").left(32),
              "Adgangskoden er ikke sikker nok.");
    EXPECT_EQ(attempt(passwordOf(3), "Abcdefghij12", "Abcdefghij13"),
              "\"Ny adgangskode\" og \"Gentag ny adgangskode\" er ikke ens");
    EXPECT_EQ(attempt(passwordOf(3), "Abcdefghij12", "Abcdefghij12"), "Adgangskoden er skiftet");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The session must carry the new password too, not just the database.
    EXPECT_EQ(login.Password, "Abcdefghij12");

    // An administrator is not asked for another user's current password.
    signInAs(1);
    TfrmSkiftPassword other(nullptr, 4, 2, 0, false);
    EXPECT_FALSE(child<QLineEdit>(other, "edNuvaerende")->isEnabled());
}

TEST_F(UserWindowsTest, ANewUserSignsInWithThePasswordOfItsCodeLetter)
{
    signInAs(3);
    // Engines and the printer answer are set up before the window, because approving a password
    // prints a page.
    tests::RecordingEngines engines;
    tests::ScriptedPrintDialogs printDialogs;
    printDialogs.answerOptions(report::DestinationPrinter);
    TfrmOpretNyBruger window(nullptr);
    ASSERT_TRUE(window.Prepared());
    auto *level = child<QComboBox>(window, "cbBrugerniveau");
    EXPECT_EQ(level->currentData().toInt(), 3);
    // A reading user: a web user (3) gets no ticket for the client.
    level->setCurrentIndex(level->findData(4));
    child<QLineEdit>(window, "edBrugernavn")->setText("nybruger");
    auto *password = child<QLineEdit>(window, "edAdgangskode");

    password->setText("svag");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(password->text().isEmpty());

    dialogs.expectQuestion("", shell::Answer::Yes);
    password->setText("Staerk2026kode");
    QTest::keyClick(password, Qt::Key_Return);
    // Must hold before last() is read below.
    ASSERT_EQ(engines.recordings().size(), 1);
    const report::RecordedEvent page = engines.last().labels().value(0);
    EXPECT_EQ(page.value("Brugernavn"), "nybruger");

    QTest::mouseClick(child<QPushButton>(window, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(child<QPushButton>(window, "btnAnnuller")->text(), "Afbryd");
    EXPECT_EQ(sharedScalar("SELECT COUNT(*) FROM TBRUGER WHERE NAVN = 'nybruger'").toInt(), 1);
    // Signs in with the values printed on the page rather than the typed ones, so an error in the
    // letter would fail the test.
    EXPECT_EQ(signInAtTicketService(page.value("Brugernavn"), page.value("Adgangskode")),
              QStringLiteral("ticket %1").arg(window.UserId()));
}

} // namespace
