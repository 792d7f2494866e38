/*
 * Runs the start-up window's forms without a modal dialog. AskLogin and AskNewPassword each show
 * their fields, block in waitForButton, then hide the fields and hand back the text. The button
 * handlers and hideEvent end that wait through two shared members: pressed holds the answer, and
 * waitLoop points to the running event loop. The sign-in fields keep their text after AskLogin,
 * and the Login button checks them in change mode too, so AskLogin comes before AskNewPassword.
 */
#include "app/login_dialog.h"

#include "shell/dialog_service.h"

#include <functional>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Qt tells no lock state; each release of the Caps Lock key while a login window has the focus
// toggles what we know of it.
bool capsLockToggled = false;

} // namespace

std::function<bool()> TfrmLogin::CapsLockOn = [] { return capsLockToggled; };

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setFixedSize(300, 150);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Only its own labels are white: the message boxes it owns keep readable colours.
    setStyleSheet(QStringLiteral(
        "#frmLogin { background-color: #638ea7; } #frmLogin > QLabel { color: white; }"));

    auto label = [this](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->move(x, y);
        return l;
    };
    auto editor = [this](const char *name, int x, int y, bool secret) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(x, y, 97, 21);
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    LabelProgramName = label("LabelProgramName", QStringLiteral("Zop"), 113, 43);
    QFont big = LabelProgramName->font();
    big.setPixelSize(20);
    LabelProgramName->setFont(big);
    lblVersionInfo = label("lblVersionInfo", QString(), 113, 72);
    lblVersionInfo->setFixedWidth(168);
    lblVersionInfo->setAlignment(Qt::AlignHCenter);
    lblBrugernavn = label("lblBrugernavn", QStringLiteral("Brugernavn"), 113, 45);
    edtBrugernavn = editor("edtBrugernavn", 184, 42, false);
    lblAdgangskode = label("lblAdgangskode", QStringLiteral("Adgangskode"), 113, 72);
    edtAdgangskode = editor("edtAdgangskode", 184, 69, true);
    lblGlKode = label("lblGlKode", QStringLiteral("Gammel kode"), 113, 19);
    edtGlKode = editor("edtGlKode", 184, 16, true);
    lblNyKode = label("lblNyKode", QStringLiteral("Ny kode"), 113, 45);
    edtNyKode = editor("edtNyKode", 184, 42, true);
    lblGenNyKode = label("lblGenNyKode", QStringLiteral("Gentag ny"), 113, 72);
    edtGenNyKode = editor("edtGenNyKode", 184, 69, true);
    // The edits start after the widest label, and the window widens with them, so that no label
    // is cut off at the font in use.
    int labelWidth = 0;
    for (QLabel *l : {lblBrugernavn, lblAdgangskode, lblGlKode, lblNyKode, lblGenNyKode})
        labelWidth = qMax(labelWidth, l->sizeHint().width());
    // With the widest label at 60 pixels the edits stay at 184 and the window at 184 + 97 + 19 =
    // 300; at 80 they move to 113 + 80 + 6 = 199 and the window grows to 315.
    const int editLeft = qMax(184, 113 + labelWidth + 6);
    for (QLineEdit *e : {edtBrugernavn, edtAdgangskode, edtGlKode, edtNyKode, edtGenNyKode})
        e->move(editLeft, e->y());
    setFixedSize(qMax(300, editLeft + 97 + 19), 150);
    lblCapsLock = label("lblCapsLock", QStringLiteral("Caps Lock"), 16, 112);
    QFont small = lblCapsLock->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    lblCapsLock->setFont(small);

    btnAfbryd = new QPushButton(QStringLiteral("&Afbryd"), this);
    btnAfbryd->setObjectName(QStringLiteral("btnAfbryd"));
    btnAfbryd->setGeometry(113, 107, 75, 25);
    btnLogin = new QPushButton(QStringLiteral("&Login"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setGeometry(206, 107, 75, 25);
    // Enter presses the default button. Afbryd gives up auto-default so that it does not take over
    // that role when it gets the focus.
    btnLogin->setDefault(true);
    btnLogin->setAutoDefault(true);
    btnAfbryd->setAutoDefault(false);
    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    connect(btnAfbryd, &QPushButton::clicked, this, &TfrmLogin::btnAfbrydClick);

    setTabOrder(edtBrugernavn, edtAdgangskode);
    setTabOrder(edtAdgangskode, edtGlKode);
    setTabOrder(edtGlKode, edtNyKode);
    setTabOrder(edtNyKode, edtGenNyKode);
    setTabOrder(edtGenNyKode, btnLogin);
    setTabOrder(btnLogin, btnAfbryd);

    ShowLoginMode(false);
    ShowChangeMode(false);
}

TfrmLogin::~TfrmLogin()
{
    QCoreApplication::processEvents();
}

void TfrmLogin::SetVersionText(const QString &text)
{
    lblVersionInfo->setText(text);
}

void TfrmLogin::ShowSplashLabels(bool on)
{
    LabelProgramName->setVisible(on);
    lblVersionInfo->setVisible(on);
}

// The two modes share the buttons and the same places in the window, and switching either one off
// hides the buttons and brings the splash back. So one mode must be off before the other goes on.
void TfrmLogin::ShowLoginMode(bool on)
{
    for (QWidget *w :
         {static_cast<QWidget *>(lblBrugernavn), static_cast<QWidget *>(edtBrugernavn),
          static_cast<QWidget *>(lblAdgangskode), static_cast<QWidget *>(edtAdgangskode)})
        w->setVisible(on);
    btnAfbryd->setVisible(on);
    btnLogin->setVisible(on);
    ShowSplashLabels(!on);
    UpdateCapsLockHint();
}

void TfrmLogin::ShowChangeMode(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(lblGlKode), static_cast<QWidget *>(edtGlKode),
                       static_cast<QWidget *>(lblNyKode), static_cast<QWidget *>(edtNyKode),
                       static_cast<QWidget *>(lblGenNyKode), static_cast<QWidget *>(edtGenNyKode)})
        w->setVisible(on);
    btnAfbryd->setVisible(on);
    btnLogin->setVisible(on);
    ShowSplashLabels(!on);
    UpdateCapsLockHint();
}

void TfrmLogin::UpdateCapsLockHint()
{
    // An empty CapsLockOn hides the hint; calling it unchecked would throw.
    lblCapsLock->setVisible(CapsLockOn && CapsLockOn());
}

void TfrmLogin::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_CapsLock) {
        capsLockToggled = !capsLockToggled;
        UpdateCapsLockHint();
    }
    QDialog::keyReleaseEvent(event);
}

void TfrmLogin::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (waitLoop)
        waitLoop->quit();
}

// A request to close the window also ends up here through QDialog, so it counts as Afbryd too.
void TfrmLogin::reject()
{
    // Escape is "&Afbryd"; the window itself stays until the start-up frees it.
    btnAfbrydClick();
}

void TfrmLogin::btnLoginClick()
{
    // An empty field only gets the focus: pressed stays None and the wait goes on.
    if (edtBrugernavn->text().isEmpty())
        edtBrugernavn->setFocus();
    else if (edtAdgangskode->text().isEmpty())
        edtAdgangskode->setFocus();
    else
        pressed = Pressed::Login;
    if (pressed != Pressed::None && waitLoop)
        waitLoop->quit();
}

void TfrmLogin::btnAfbrydClick()
{
    pressed = Pressed::Afbryd;
    if (waitLoop)
        waitLoop->quit();
}

void TfrmLogin::waitForButton()
{
    // Clears the previous answer. After two unequal new passwords it is still Login, and the loop
    // below would end before the user could type again.
    pressed = Pressed::None;
    // A hidden window gets no clicks, so waiting could go on forever; None makes both asking calls
    // return false.
    if (!isVisible())
        return;
    QEventLoop loop;
    waitLoop = &loop;
    // Quitting the loop is no answer by itself: a minimised window gets a hide event but still
    // counts as visible, so the wait starts over.
    while (pressed == Pressed::None && isVisible())
        loop.exec();
    // The loop object dies with this method, and a later hideEvent or click must not reach it.
    waitLoop = nullptr;
}

bool TfrmLogin::AskLogin(QString &UserName, QString &Password)
{
    ShowLoginMode(true);
    if (!UserName.isEmpty()) {
        edtBrugernavn->setText(UserName);
        edtAdgangskode->setFocus();
    } else {
        edtBrugernavn->setFocus();
    }
    waitForButton();
    ShowLoginMode(false);
    // Both texts are handed back after Afbryd or a hidden window too; only the return value tells
    // whether to use them.
    UserName = edtBrugernavn->text();
    Password = edtAdgangskode->text();
    // Lets the splash be painted before the caller carries on.
    QCoreApplication::processEvents();
    return pressed == Pressed::Login;
}

bool TfrmLogin::AskNewPassword(const QString &OldPassword, QString &NewPassword)
{
    ShowChangeMode(true);
    if (!OldPassword.isEmpty()) {
        edtGlKode->setText(OldPassword);
        edtNyKode->setFocus();
    } else {
        edtGlKode->setFocus();
    }
    for (;;) {
        waitForButton();
        // None means the window is hidden. waitForButton would then return at once, and unequal
        // fields would bring up the error again and again.
        if (pressed == Pressed::None || edtNyKode->text() == edtGenNyKode->text())
            break;
        Dialogs().error(QStringLiteral("Ny kode ikke gentaget ens!"), QStringLiteral("Fejl"));
    }
    ShowChangeMode(false);
    NewPassword = edtNyKode->text();
    return pressed == Pressed::Login;
}
