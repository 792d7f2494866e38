#pragma once

#include "shell/forms/base_form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Changes one user's password through the shared database, after the current password where it
// is asked for, the strength rule and the history.
class TfrmSkiftPassword : public TBaseForm
{
    Q_OBJECT
public:
    TfrmSkiftPassword(QWidget *Owner, int UserId, int Level, int TeacherId, bool TeacherMode);
    ~TfrmSkiftPassword() override;

    int UserId = 0;
    int Level = 0;
    bool TeacherMode = false;

    bool CheckCurrentPassword(const QString &Password) const;
    bool CheckNewPassword(const QString &Password) const;
    // The new password after a successful change.
    QString NewPassword() const { return newPassword; }

    void btnUdfoerClick();

private:
    QLabel *lblNuvaerende;
    QLineEdit *edNuvaerende, *edNy, *edGentag;
    QPushButton *btnUdfoer, *btnAnnuller;
    QString newPassword;
};

// Destroys a previous instance and returns a new one; the caller runs it and destroys it.
TfrmSkiftPassword *ShowSkiftPassword(QWidget *Owner, int UserId, int Level, int TeacherId,
                                     bool TeacherMode);
