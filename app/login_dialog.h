#pragma once

#include <functional>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The small borderless window that stands during the whole start-up: a splash with name and
// version, the sign-in form and the change-password form. It is never shown modally: the two
// asking calls run the event loop themselves until a button is pressed or the window is hidden.
class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    enum class Pressed { None, Login, Afbryd };

    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    void SetVersionText(const QString &text);

    // Login mode. Returns true when "&Login" ended the input.
    virtual bool AskLogin(QString &UserName, QString &Password);
    // Change mode with the current password as the old one.
    virtual bool AskNewPassword(const QString &OldPassword, QString &NewPassword);

    void ShowLoginMode(bool on);
    void ShowChangeMode(bool on);
    void ShowSplashLabels(bool on);
    void UpdateCapsLockHint();

    // Whether Caps Lock is on; the platform's answer, replaceable by tests.
    static std::function<bool()> CapsLockOn;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    void btnLoginClick();
    void btnAfbrydClick();
    // Runs the event loop until a button was pressed or the window was hidden.
    void waitForButton();

    QLabel *LabelProgramName;
    QLabel *lblVersionInfo;
    QLabel *lblBrugernavn, *lblAdgangskode, *lblGlKode, *lblNyKode, *lblGenNyKode, *lblCapsLock;
    QLineEdit *edtBrugernavn, *edtAdgangskode, *edtGlKode, *edtNyKode, *edtGenNyKode;
    QPushButton *btnAfbryd, *btnLogin;
    Pressed pressed = Pressed::None;
    class QEventLoop *waitLoop = nullptr;
};
