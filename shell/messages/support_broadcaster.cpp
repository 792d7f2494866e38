/*
 * Builds the dialog in which one message is written for many schools and decides when it may close
 * with OK. The constructor fills in a standard greeting and wires the two buttons; btnSendClick
 * checks subject, recipients and content in turn, asks for confirmation last and then accepts.
 * Nothing is sent from here: the accessors read the widgets live, so a caller can collect the
 * message through them after the dialog has closed, as long as the object exists.
 */
#include "shell/messages/support_broadcaster.h"

#include "shell/date_edit.h"
#include "shell/dialog_service.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TSupportBroadcaster::TSupportBroadcaster(QWidget *Owner)
    : TBaseForm(Owner)
{
    // The object names are part of the contract: the window tests find this dialog, its buttons
    // and its fields by them.
    setObjectName(QStringLiteral("SupportBroadcaster"));
    setWindowTitle(QStringLiteral("Zop-besked Broadcaster"));
    RememberLayout = false;

    edEmne = new QLineEdit(this);
    edEmne->setObjectName(QStringLiteral("edEmne"));
    // QLineEdit cuts typed and pasted text at this length, so an overlong subject does not get as
    // far as btnSendClick.
    edEmne->setMaxLength(EmneMaxLength);
    deDato = new shell::DateEdit(this);
    deDato->setObjectName(QStringLiteral("deDato"));
    deDato->setValue(QDate::currentDate());
    mmBesked = new QPlainTextEdit(this);
    mmBesked->setObjectName(QStringLiteral("mmBesked"));
    mmBesked->setPlainText(
        QStringLiteral("Kære Zop bruger\n\n\n\nMed venlig hilsen\nVindrop-teamet"));

    auto *gbModtagere = new QGroupBox(QStringLiteral("Modtagere"), this);
    gbModtagere->setObjectName(QStringLiteral("gbModtagere"));
    cbOffentligeSkoler = new QCheckBox(QStringLiteral("Offentlige skoler"), gbModtagere);
    cbOffentligeSkoler->setObjectName(QStringLiteral("cbOffentligeSkoler"));
    cbForvaltninger = new QCheckBox(QStringLiteral("Forvaltninger"), gbModtagere);
    cbForvaltninger->setObjectName(QStringLiteral("cbForvaltninger"));
    cbPrivatskoler = new QCheckBox(QStringLiteral("Privatskoler"), gbModtagere);
    cbPrivatskoler->setObjectName(QStringLiteral("cbPrivatskoler"));
    auto *kinds = new QVBoxLayout(gbModtagere);
    kinds->addWidget(cbOffentligeSkoler);
    kinds->addWidget(cbForvaltninger);
    kinds->addWidget(cbPrivatskoler);

    auto *btnSend = new QPushButton(QStringLiteral("Send"), this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    auto *btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnAnnuller);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Emne:"), edEmne);
    form->addRow(QStringLiteral("Dato:"), deDato);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mmBesked, 1);
    layout->addWidget(gbModtagere);
    layout->addLayout(buttons);
    resize(520, 440);
    // Centring uses rect(), so it must follow resize: at 520 x 440 the top left corner lies 259
    // and 219 pixels from the screen's centre. Without a primary screen the position is left
    // alone.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(btnSend, &QPushButton::clicked, this, &TSupportBroadcaster::btnSendClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSupportBroadcaster::Emne() const
{
    return edEmne->text();
}

QString TSupportBroadcaster::Besked() const
{
    return mmBesked->toPlainText();
}

TBroadcastModtagere TSupportBroadcaster::Modtagere() const
{
    // The values follow the member order of TBroadcastModtagere: public schools, administrations,
    // private schools. Swapping two compiles without complaint and addresses the wrong schools.
    return {cbOffentligeSkoler->isChecked(), cbForvaltninger->isChecked(),
            cbPrivatskoler->isChecked()};
}

void TSupportBroadcaster::btnSendClick()
{
    // Trimming serves this test alone: three spaces count as no subject, while Emne() still
    // returns a real subject with its outer spaces.
    if (Emne().trimmed().isEmpty()) {
        Dialogs().error(QStringLiteral("Der er ikke noget emne!"));
        return;
    }
    if (!Modtagere().Any()) {
        Dialogs().error(QStringLiteral("Der er ikke valgt nogen modtager!"));
        return;
    }
    // Refused here, before the window closes, rather than after the first school got it.
    if (const QString reason = ValidateBesked(Emne(), Besked()); !reason.isEmpty()) {
        Dialogs().error(reason);
        return;
    }
    // Asked last, so the question concerns a message that passed the checks above. Answering no
    // leaves the dialog open with its text.
    if (Dialogs().askYesNo(BroadcastQuestion(Modtagere()), QStringLiteral("Bekræft")))
        accept();
}
