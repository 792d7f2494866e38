/*
 * Drives the login dialog through its child widgets, found by object name, and checks the results
 * of its login and new-password questions. Those questions block until they are answered, so the
 * input is queued first and runs once the dialog processes events. The last two tests look at the
 * caps-lock hint and the label colours without asking anything.
 */
#include "app/login_dialog.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class LoginDialogTest : public ::testing::Test
{
protected:
    LoginDialogTest() { dialog.show(); }
    template <typename T> T *child(const char *name) { return dialog.findChild<T *>(name); }
    // Runs `step` once the dialog waits for input.
    void whenWaiting(std::function<void()> step) { QTimer::singleShot(0, &dialog, step); }

    tests::ScriptedDialogs dialogs;
    // Declared after the message script, so the dialog is destroyed first and the script outlives
    // it.
    TfrmLogin dialog;
};

TEST_F(LoginDialogTest, LoginWithAnEmptyPasswordOnlyMovesTheFocusThenEnterLogsIn)
{
    QString user = "mette", password;
    // Queued before AskLogin is called, because that call does not return until the dialog is
    // answered. The click with an empty password must leave the dialog open for the second
    // attempt, which ends it with Enter.
    whenWaiting([this] {
        QTest::mouseClick(child<QPushButton>("btnLogin"), Qt::LeftButton);
        EXPECT_TRUE(child<QPushButton>("btnLogin")->isVisible()); // still waiting
        child<QLineEdit>("edtAdgangskode")->setText("Sommer2026ab");
        QTest::keyClick(child<QLineEdit>("edtAdgangskode"), Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.AskLogin(user, password));
    EXPECT_EQ(user, "mette");
    EXPECT_EQ(password, "Sommer2026ab");
    EXPECT_FALSE(child<QLineEdit>("edtBrugernavn")->isVisible()); // back to the splash
    EXPECT_TRUE(child<QLabel>("lblVersionInfo")->isVisible());
}

TEST_F(LoginDialogTest, EscapeCancels)
{
    QString user, password;
    whenWaiting([this] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_FALSE(dialog.AskLogin(user, password));
}

TEST_F(LoginDialogTest, DifferentNewPasswordsAreRefusedAndBothEmptyCancels)
{
    QString newPassword;
    dialogs.expectError("Ny kode ikke gentaget ens!");
    whenWaiting([this] {
        child<QLineEdit>("edtNyKode")->setText("Efteraar2026a");
        child<QLineEdit>("edtGenNyKode")->setText("Efteraar2026b");
        // The same button is pressed twice in this test. With two different values it brings up
        // the error and the dialog keeps waiting; with both fields empty it ends the question with
        // false.
        QTest::mouseClick(child<QPushButton>("btnAfbryd"), Qt::LeftButton);
        // Waiting again after the message: clear both and cancel.
        QTimer::singleShot(0, &dialog, [this] {
            child<QLineEdit>("edtNyKode")->clear();
            child<QLineEdit>("edtGenNyKode")->clear();
            QTest::mouseClick(child<QPushButton>("btnAfbryd"), Qt::LeftButton);
        });
    });
    EXPECT_FALSE(dialog.AskNewPassword("Gammel2026ab", newPassword));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Ny kode ikke gentaget ens!"});
}

TEST_F(LoginDialogTest, TheCapsLockHintFollowsTheKey)
{
    // The key state is read through a replaceable static function, so the real one is kept here
    // and put back at the end for other tests.
    auto previous = TfrmLogin::CapsLockOn;
    bool on = false;
    TfrmLogin::CapsLockOn = [&on] { return on; };
    dialog.ShowLoginMode(true);
    EXPECT_FALSE(child<QLabel>("lblCapsLock")->isVisible());
    on = true;
    // The lambda reads the variable by reference, so the key counts as on at once, and this call
    // brings the label in line with it.
    dialog.UpdateCapsLockHint();
    EXPECT_TRUE(child<QLabel>("lblCapsLock")->isVisible());
    TfrmLogin::CapsLockOn = previous;
}

} // namespace

TEST_F(LoginDialogTest, ItsWhiteLabelsStayOnItsOwnBackgroundAndNotInItsMessageBoxes)
{
    // The box is a child of the dialog, which is what could let the dialog's white text colour
    // reach it.
    auto *box = new QMessageBox(QMessageBox::Critical, "Zop", "Forkert adgangskode",
                                QMessageBox::Ok, &dialog);
    box->show();
    // This is the object name Qt gives the text label inside its message box.
    auto *text = box->findChild<QLabel *>("qt_msgbox_label");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(child<QLabel>("lblVersionInfo")->palette().color(QPalette::WindowText),
              QColor(Qt::white));
    box->close();
    delete box;
}
