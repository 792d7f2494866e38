#pragma once

#include "shell/forms/base_form.h"
#include "shell/messages/besked_rules.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
namespace shell {
class DateEdit;
}

// "Zop-besked Broadcaster": support staff write one message for every school of the chosen kinds.
// "Send" closes the window with OK once the subject, a kind and the confirmation are there.
class TSupportBroadcaster : public TBaseForm
{
    Q_OBJECT

public:
    explicit TSupportBroadcaster(QWidget *Owner);

    QString Emne() const;
    QString Besked() const;
    TBroadcastModtagere Modtagere() const;

    void btnSendClick();

private:
    QLineEdit *edEmne;
    shell::DateEdit *deDato;
    QPlainTextEdit *mmBesked;
    QCheckBox *cbOffentligeSkoler, *cbForvaltninger, *cbPrivatskoler;
};
