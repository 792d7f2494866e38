/*
 * Builds the password form and takes a change through a chain of checks before anything is
 * written. btnUdfoerClick tests the filled fields and the strength first, then the current
 * password, the repetition and the history, and ends with TBrugerService::ChangePassword. A
 * failing step returns with the dialog still open. Only status 0 accepts the dialog and keeps the
 * password that NewPassword hands to the caller.
 */
#include "shell/users/change_password_dialog.h"

#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "core/users/handle_password.h"
#include "core/users/user_service.h"
#include "shell/dialog_service.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the dialog is destroyed by its owner or by the caller, so
// ShowSkiftPassword never deletes it twice.
QPointer<TfrmSkiftPassword> instance;

void inform(const QString &text)
{
    Dialogs().showMessage(text, QStringLiteral("Information"), shell::MessageKind::Information);
}

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TfrmSkiftPassword::TfrmSkiftPassword(QWidget *Owner, int UserId, int Level, int TeacherId,
                                     bool TeacherMode)
    : TBaseForm(Owner)
    , UserId(UserId)
    , Level(Level)
    , TeacherMode(TeacherMode)
{
    Q_UNUSED(TeacherId);
    setObjectName(QStringLiteral("frmSkiftPassword"));
    setWindowTitle(QStringLiteral("Skift adgangskode"));
    edNuvaerende = passwordEdit(this, "edNuvaerende");
    edNy = passwordEdit(this, "edNy");
    edGentag = passwordEdit(this, "edGentag");
    lblNuvaerende = new QLabel(QStringLiteral("Nuværende adgangskode"), this);
    // Created without a parent: addLayout below hands it to the outer layout, which then owns it.
    auto *form = new QFormLayout;
    form->addRow(lblNuvaerende, edNuvaerende);
    form->addRow(QStringLiteral("Ny adgangskode"), edNy);
    form->addRow(QStringLiteral("Gentag ny adgangskode"), edGentag);
    btnUdfoer = new QPushButton(QStringLiteral("Udfør"), this);
    btnUdfoer->setObjectName(QStringLiteral("btnUdfoer"));
    btnUdfoer->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUdfoer);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(btnUdfoer, &QPushButton::clicked, this, &TfrmSkiftPassword::btnUdfoerClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    // The current password is asked for when users change their own, or when Level is 0. With
    // another user and Level 3, say, the field is disabled, and btnUdfoerClick reads that state
    // back to skip both tests of it.
    const bool askCurrent = UserId == Bruger().BrugerId || Level == 0;
    lblNuvaerende->setEnabled(askCurrent);
    edNuvaerende->setEnabled(askCurrent);
}

TfrmSkiftPassword::~TfrmSkiftPassword() = default;

bool TfrmSkiftPassword::CheckCurrentPassword(const QString &Password) const
{
    return TBrugerService::CheckCurrentPassword(UserId, Password);
}

bool TfrmSkiftPassword::CheckNewPassword(const QString &Password) const
{
    TDM &dm = DM();
    // The database reference comes from the hold, which therefore has to live until the check has
    // returned.
    TSharedDbHold hold(dm);
    db::Database &shared = hold.db;
    // The true makes the check show its own message, so btnUdfoerClick adds none when it fails.
    return THandlePassword::CheckPassword(Password, UserId, true, shared);
}

void TfrmSkiftPassword::btnUdfoerClick()
{
    const auto clearNew = [this] {
        edNy->clear();
        edGentag->clear();
    };
    const bool askCurrent = edNuvaerende->isEnabled();
    if (askCurrent && edNuvaerende->text().isEmpty()) {
        inform(QStringLiteral("Du skal skrive den nuværende adgangskode"));
        return;
    }
    if (edNy->text().isEmpty() || edGentag->text().isEmpty()) {
        inform(QStringLiteral("\"Ny adgangskode\" og \"Gentag ny adgangskode\" skal udfyldes med "
                              "det nye password"));
        clearNew();
        return;
    }
    // CheckStrength shows the rule itself. The typed texts stay, unlike after the other failures
    // of the new password.
    if (!THandlePassword::CheckStrength(edNy->text(), true))
        return;
    // Comes after the strength test, which needs no database. Only the wrong field is cleared, so
    // the new password need not be typed again.
    if (askCurrent && !CheckCurrentPassword(edNuvaerende->text())) {
        inform(QStringLiteral("\"Nuværende adgangskode\" er ikke korrekt"));
        edNuvaerende->clear();
        return;
    }
    if (edNy->text() != edGentag->text()) {
        inform(QStringLiteral("\"Ny adgangskode\" og \"Gentag ny adgangskode\" er ikke ens"));
        clearNew();
        return;
    }
    if (!CheckNewPassword(edNy->text())) {
        clearNew();
        return;
    }
    int status = -2;
    // An exception is turned into a message and leaves the dialog open with its fields as typed.
    try {
        status = TBrugerService::ChangePassword(UserId, edNy->text());
    } catch (const std::exception &) {
        inform(QStringLiteral("Det var ikke muligt at ændre adgangskoden. Hvis problemet "
                              "fortsætte, kontakt da Brenvik support"));
        return;
    }
    // The password is stored before accept, so that a caller finds it as soon as the dialog has
    // closed.
    if (status == 0) {
        newPassword = edNy->text();
        inform(QStringLiteral("Adgangskoden er skiftet"));
        accept();
    } else if (status == -1) {
        inform(QStringLiteral("Det var ikke muligt at ændre adgangskoden. Hvis problemet "
                              "fortsætte, kontakt da Vindrop support!"));
    }
}

TfrmSkiftPassword *ShowSkiftPassword(QWidget *Owner, int UserId, int Level, int TeacherId,
                                     bool TeacherMode)
{
    // Deleting null does nothing, so the first call needs no test. A pointer kept from an earlier
    // call is invalid after this line.
    delete instance.data();
    instance = new TfrmSkiftPassword(Owner, UserId, Level, TeacherId, TeacherMode);
    return instance.data();
}
