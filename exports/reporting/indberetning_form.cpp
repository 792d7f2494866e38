/*
 * Gives a school two ways to report: ordering a transfer to the grade database and sending its
 * absence statistics. The constructor builds the widgets, creates the order service and reads the
 * newest order's status, while the feature settings are applied at each show. Both send buttons
 * run inside showErrorsOf, so an exception from a service call skips the success message that
 * follows it. The status query, the order and the absence call all take their school code from the
 * same helper, which reads it afresh each time.
 */
#include "exports/reporting/indberetning_form.h"

#include "core/dm/dm.h"
#include "core/dm/dm_settings.h"
#include "core/user/bruger.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "shell/wait_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString indberetningSkoleKode()
{
    // The school's numeric code wins when it is set. With no school, or a code of 0, the user's
    // AktuelSkoleKode text is used instead.
    return Bruger().Skole && Bruger().Skole->Skolekode != 0
               ? QString::number(Bruger().Skole->Skolekode)
               : Bruger().AktuelSkoleKode;
}

} // namespace

TfrmIndberetning::TfrmIndberetning(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmIndberetning"));
    setWindowTitle(QStringLiteral("Indberetning"));
    // On Windows the fixed-size hint gives the window a frame that the user cannot drag to another
    // size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    RememberLayout = false;

    auto *stil = new QGroupBox(QStringLiteral("Styrelsen for It og Læring:"), this);
    pnlSTIL = stil;
    pnlSTIL->setObjectName(QStringLiteral("pnlSTIL"));
    auto *stilLayout = new QHBoxLayout(stil);
    lblUNICSAFravaer = new QLabel(QStringLiteral("Indsend elevfravær"), stil);
    btnUNICSAFravaer = new QPushButton(QStringLiteral("Send"), stil);
    btnUNICSAFravaer->setObjectName(QStringLiteral("btnUNICSAFravaer"));
    stilLayout->addWidget(lblUNICSAFravaer, 1);
    stilLayout->addWidget(btnUNICSAFravaer);

    auto *karakter = new QGroupBox(QStringLiteral("Karakterdatabasen:"), this);
    pnlKarakterDatabase = karakter;
    pnlKarakterDatabase->setObjectName(QStringLiteral("pnlKarakterDatabase"));
    auto *karakterLayout = new QVBoxLayout(karakter);
    lblKarakterDatabaseText = new QLabel(
        QStringLiteral("Du kan indberette via denne knap i hele Zop skoleåret. Dog skal du være "
                       "opmærksom på at der fra STIL og optagelses side er forskellige deadlines "
                       "- disse skal du selv finde frem til"),
        karakter);
    lblKarakterDatabaseText->setObjectName(QStringLiteral("lblKarakterDatabaseText"));
    lblKarakterDatabaseText->setWordWrap(true);
    lblStatus = new QLabel(karakter);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnKarakterDatabase = new QPushButton(QStringLiteral("Send"), karakter);
    btnKarakterDatabase->setObjectName(QStringLiteral("btnKarakterDatabase"));
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(lblStatus, 1);
    statusRow->addWidget(btnKarakterDatabase);
    karakterLayout->addWidget(lblKarakterDatabaseText);
    karakterLayout->addSpacing(8);
    karakterLayout->addLayout(statusRow);

    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnLuk);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pnlSTIL);
    outer->addWidget(pnlKarakterDatabase);
    outer->addStretch(1);
    outer->addLayout(bottom);
    resize(460, 260);

    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnKarakterDatabase, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnKarakterDatabaseClick(); }); });
    connect(btnUNICSAFravaer, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUNICSAFravaerClick(); }); });

    // Covers the database read below and ends with the constructor.
    const TWaitScope wait(this);
    service = std::make_unique<TKarakterDatabaseService>();
    // The status is read once per window object, so showing the same object again does not refresh
    // it. If the read throws, the exception leaves the constructor and the window never opens.
    lblStatus->setText(HentStatus());
}

TfrmIndberetning::~TfrmIndberetning() = default;

void TfrmIndberetning::showEvent(QShowEvent *Event)
{
    // Qt also sends show events when a minimised window is restored, so what FormShow does must
    // bear repeating. It only applies settings, which does.
    TBaseForm::showEvent(Event);
    FormShow();
}

void TfrmIndberetning::FormShow()
{
    VisFeatures();
}

QString TfrmIndberetning::HentStatus()
{
    return indberetning::HentStatus(DM(), indberetningSkoleKode());
}

void TfrmIndberetning::VisFeatures()
{
    btnKarakterDatabase->setVisible(
        TFeatureSetting::GetBool(QStringLiteral("VisSendKnapKarakterDatabase"), true));
    lblStatus->setVisible(
        TFeatureSetting::GetBool(QStringLiteral("VisStatusForKarakterDatabase"), true));
    const QString tekst = TFeatureSetting::GetString(QStringLiteral("KarakterDatabaseLabelText"));
    // An empty setting keeps the text that the constructor gave the label.
    if (!tekst.isEmpty())
        lblKarakterDatabaseText->setText(tekst);
    const bool karakterDatabase =
        TFeatureSetting::GetBool(QStringLiteral("KarakterDatabase"), true);
    // A hidden group hides its children whatever their own state, so this switch overrides the two
    // settings for the button and the status above.
    pnlKarakterDatabase->setVisible(karakterDatabase);
    btnUNICSAFravaer->setVisible(karakterDatabase);
}

void TfrmIndberetning::btnKarakterDatabaseClick()
{
    // An address of only spaces counts as missing. The question is asked only when there is a
    // school and its address is blank, and any answer but Yes leaves without ordering.
    if (Bruger().Skole && Bruger().Skole->Email.trimmed().isEmpty() &&
        Dialogs().ask(QStringLiteral("Du mangler en email for din skole, dermed kan STIL ikke "
                                     "sende status email for indberetning. \r"
                                     "Se System -> indstillinger -> sideoplysninger. Ønsker du "
                                     "at forsætte? "),
                      QStringLiteral("Indberetning"), dialogs::Buttons::YesNo,
                      dialogs::MessageKind::Error) != dialogs::Answer::Yes)
        return;
    // Raises when the service refuses the order, so the message and the new status text below
    // appear only for an accepted one.
    service->Bestil(indberetningSkoleKode(), Bruger().Skoleaar, Bruger().BrugerId);
    Dialogs().information(
        QStringLiteral("Du har nu bestilt en indberetning. Se evt din mail for svar fra STIL."),
        QStringLiteral("Indberetning"));
    // Set by hand rather than read back from the queue, so the order's time and state show only
    // when the window is next created.
    lblStatus->setText(QStringLiteral("Du har nu bestilt en indberetning."));
}

void TfrmIndberetning::btnUNICSAFravaerClick()
{
    // Enables the button again on every way out, also when SendFravaer throws.
    struct Restore
    {
        QPushButton *button;
        ~Restore() { button->setEnabled(true); }
    } restore{btnUNICSAFravaer};
    // A disabled button takes no second click, so the statistics cannot be sent twice while the
    // call runs.
    btnUNICSAFravaer->setEnabled(false);
    {
        // The inner block ends the busy cursor before the message box opens. The button stays
        // disabled until that box is closed, because restore belongs to the outer scope.
        shell::BusyCursor cursor;
        indberetning::SendFravaer(indberetningSkoleKode());
    }
    Dialogs().information(QStringLiteral("Indberetning er sendt."), QStringLiteral("Indberetning"));
}

void ShowIndberetning(QWidget *Owner)
{
    // A new window for each call, so each opening reads the status again.
    TfrmIndberetning w(Owner);
    shell::runModal(w);
}
