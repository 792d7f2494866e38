/*
 * Three dialogs that edit a period with a start date and an end date, or none while it is not
 * ended. The base dialog holds the dates and their coupling; one derived dialog adds a paying
 * municipality, the other a measure with type, referral reason, hours and note. Values are set in
 * the fields before showing, and FormShow moves them to the controls. OK clamps the end date,
 * takes pending text, validates what periodeInput gathers and accepts. Nothing is written to the
 * database here: the result stays in the getters and fields.
 */
#include "pupils/period_dialogs.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int ingenKommune = 999; // never a paying municipality
// Fits the form the labels ask for, xxxx,xx: 1234,56 is seven characters.
const int maxTimerTegn = 7;

} // namespace

// ---------------------------------------------------------------------------------------------
// TFRedigerHistorik

TFRedigerHistorik::TFRedigerHistorik(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("FRedigerHistorik"));
    setWindowTitle(QStringLiteral("Rediger historik"));
    // The user's working date is the start date unless another is set before the dialog is shown.
    FraDato = Bruger().Arbejdsdato;

    deFraDato = new shell::DateEdit(this);
    deFraDato->setObjectName(QStringLiteral("deFraDato"));
    deTilDato = new shell::DateEdit(this);
    deTilDato->setObjectName(QStringLiteral("deTilDato"));
    cbIkkeAfsluttet = new QCheckBox(QStringLiteral("Ikke afsluttet"), this);
    cbIkkeAfsluttet->setObjectName(QStringLiteral("cbIkkeAfsluttet"));
    lblValg = new QLabel(QStringLiteral("Vælg kommune"), this);
    lblValg->setObjectName(QStringLiteral("lblValg"));
    cbValg = new QComboBox(this);
    cbValg->setObjectName(QStringLiteral("cbValg"));
    // The choice row and pnlTiltag are made here so that all the dialogs share one layout; the
    // derived constructors show the parts they use and fill them.
    lblValg->hide();
    cbValg->hide();

    pnlTiltag = new QWidget(this);
    pnlTiltag->setObjectName(QStringLiteral("pnlTiltag"));
    pnlTiltag->hide();
    pnlTiltag->setEnabled(false);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    btnHjaelp = new QPushButton(QStringLiteral("?"), this);
    btnHjaelp->setObjectName(QStringLiteral("btnHjaelp"));
    btnHjaelp->hide();

    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Start dato"), this), deFraDato);
    form->addRow(new QLabel(QStringLiteral("Slut dato"), this), deTilDato);
    form->addRow(QString(), cbIkkeAfsluttet);
    form->addRow(lblValg, cbValg);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnHjaelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(pnlTiltag, 1);
    outer->addLayout(buttons);

    // The start date acts on every change, the end date only when editing is finished: clamping at
    // each keystroke would overwrite a date still being typed.
    connect(deFraDato, &QDateEdit::dateChanged, this, [this] { fraDatoChanged(); });
    connect(deTilDato, &QDateEdit::editingFinished, this, [this] { tilDatoEdited(); });
    connect(cbIkkeAfsluttet, &QCheckBox::toggled, this,
            [this](bool ticked) { ikkeAfsluttetToggled(ticked); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// The data module's municipality look-up stays open: the tab behind the dialog shows it.
TFRedigerHistorik::~TFRedigerHistorik() = default;

QDate TFRedigerHistorik::GetFraDato() const
{
    return deFraDato->value();
}

// An invalid date means the period is not ended; the tick decides, whatever the end date field
// holds.
QDate TFRedigerHistorik::GetTilDato() const
{
    return cbIkkeAfsluttet->isChecked() ? QDate() : deTilDato->value();
}

void TFRedigerHistorik::showEvent(QShowEvent *Event)
{
    FormShow();
    TBaseForm::showEvent(Event);
}

// Moves the fields into the controls. While coupling is set, the handlers return at once, so
// loading the stored dates does not set off the suggestions meant for the user's own changes.
void TFRedigerHistorik::FormShow()
{
    pnlTiltag->hide();
    coupling = true;
    deFraDato->setValue(FraDato);
    // An explicit ikkeAfsluttetVedVisning wins; without it the period is shown as not ended
    // exactly when TilDato is invalid.
    const bool aaben = ikkeAfsluttetVedVisning.value_or(!TilDato.isValid());
    graenser = SlutDatoGraenser(FraDato, medSenesteDato() && !aaben);
    // The suggestion is dropped so that the dialog opens with the stored end date. The limits from
    // the same call are kept for tilDatoEdited.
    graenser.Forslag = {};
    deTilDato->setValue(TilDato);
    cbIkkeAfsluttet->setChecked(aaben);
    deTilDato->setEnabled(!aaben);
    coupling = false;
    adjustSize();
}

// A new start date gives new limits. The end date is emptied for a period that is not ended,
// replaced when there is a suggestion, and otherwise left as it is. A latest date is asked for
// only when the period has an end.
void TFRedigerHistorik::fraDatoChanged()
{
    if (coupling)
        return;
    const bool aaben = cbIkkeAfsluttet->isChecked();
    graenser = SlutDatoGraenser(deFraDato->value(), medSenesteDato() && !aaben);
    coupling = true;
    if (aaben)
        deTilDato->setValue({});
    else if (graenser.Forslag.isValid())
        deTilDato->setValue(graenser.Forslag);
    coupling = false;
}

void TFRedigerHistorik::ikkeAfsluttetToggled(bool Ticked)
{
    if (coupling)
        return;
    coupling = true;
    if (Ticked) {
        deTilDato->setValue({});
        // Without an end date there is nothing to limit or suggest. Removing the tick computes
        // both afresh from the start date then shown, which may have changed in the meantime.
        graenser.Senest = {};
        graenser.Forslag = {};
    } else {
        graenser = SlutDatoGraenser(deFraDato->value(), medSenesteDato());
        if (graenser.Forslag.isValid())
            deTilDato->setValue(graenser.Forslag);
    }
    deTilDato->setEnabled(!Ticked);
    coupling = false;
}

// Brings the end date within graenser, which the start date and tick handlers keep in step with
// the controls. The field is written only when clamping changed the date.
void TFRedigerHistorik::tilDatoEdited()
{
    if (coupling)
        return;
    const QDate til = deTilDato->value();
    const QDate klemt = KlemSlutDato(til, graenser);
    if (klemt != til) {
        coupling = true;
        deTilDato->setValue(klemt);
        coupling = false;
    }
}

TPeriodeInput TFRedigerHistorik::periodeInput() const
{
    TPeriodeInput input;
    input.FraDato = deFraDato->value();
    input.TilDato = deTilDato->value();
    input.IkkeAfsluttet = cbIkkeAfsluttet->isChecked();
    input.CheckSkoleAar = CheckSkoleAar;
    input.SkoleAar = SkoleAar;
    return input;
}

// The order matters: the end date is clamped and pending text is read before periodeInput is
// validated, so the check sees the values that will be used. A refusal at any step leaves the
// dialog open.
void TFRedigerHistorik::btnOKClick()
{
    // Enter triggers the default button without moving the focus. Moving it here makes the field
    // being edited finish, and it tells the event filter of TFTiltagRedigering that OK reads the
    // hours itself.
    btnOK->setFocus();
    tilDatoEdited();
    if (!takePendingEdits())
        return;
    const QString fejl = ValidatePeriode(periodeInput());
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl, QStringLiteral("Fejl"));
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------------
// TFOpretBetalHistorik

TFOpretBetalHistorik::TFOpretBetalHistorik(QWidget *Owner)
    : TFRedigerHistorik(Owner)
{
    setObjectName(QStringLiteral("FOpretBetalHistorik"));
    setWindowTitle(QStringLiteral("Opret betalingshistorik"));
    lblValg->setText(QStringLiteral("Vælg kommune"));
    lblValg->show();
    cbValg->show();
    // The look-up is shared through the data module, so it is opened only if nobody has done so.
    db::DataSet &kommuner = DM().dsluKommuner;
    if (!kommuner.active())
        kommuner.open();
    for (int row = 0; row < kommuner.recordCount(); ++row) {
        const int id = kommuner.value(row, kommuner.fieldIndex(QStringLiteral("ID"))).toInt();
        if (id != ingenKommune)
            cbValg->addItem(
                kommuner.value(row, kommuner.fieldIndex(QStringLiteral("NAVN"))).toString(), id);
    }
    // The combo selected its first entry while being filled. Clearing that before the connect
    // leaves KommuneId untouched, so no municipality counts as chosen until the user or
    // SetKommuneId picks one.
    cbValg->setCurrentIndex(-1);
    connect(cbValg, &QComboBox::currentIndexChanged, this,
            [this](int index) { KommuneId = index < 0 ? 0 : cbValg->itemData(index).toInt(); });
}

// KommuneId follows through the signal of the combo. An id that is not in the list, such as the
// omitted 999, leaves the present choice as it was.
void TFOpretBetalHistorik::SetKommuneId(int Value)
{
    const int index = cbValg->findData(Value);
    if (index >= 0)
        cbValg->setCurrentIndex(index);
}

TPeriodeInput TFOpretBetalHistorik::periodeInput() const
{
    TPeriodeInput input = TFRedigerHistorik::periodeInput();
    // Art tells ValidatePeriode which kind of period it has, and so that KommuneId is to be looked
    // at.
    input.Art = TPeriodeArt::Betalingskommune;
    input.KommuneId = KommuneId;
    return input;
}

// ---------------------------------------------------------------------------------------------
// TFTiltagRedigering

TFTiltagRedigering::TFTiltagRedigering(QWidget *Owner, std::unique_ptr<TTiltagTyperListe> Typer,
                                       std::unique_ptr<THenvisningsAarsagListe> Aarsager)
    : TFRedigerHistorik(Owner)
    , typer(Typer ? std::move(Typer) : std::make_unique<TTiltagTyperListe>())
    , aarsager(Aarsager ? std::move(Aarsager) : std::make_unique<THenvisningsAarsagListe>())
{
    // The dialog owns both lists. A null argument has been replaced by an empty list above, so the
    // loops below need no null test.
    setObjectName(QStringLiteral("FTiltagRedigering"));
    setWindowTitle(QStringLiteral("Opret Tiltag"));
    lblValg->setText(QStringLiteral("Vælg tiltagstype"));
    lblValg->show();
    cbValg->show();
    for (int i = 0; i < typer->Count(); ++i)
        cbValg->addItem(typer->Items(i).Tekst, typer->Items(i).Id);
    cbValg->setCurrentIndex(-1);

    cbHenvisning = new QComboBox(pnlTiltag);
    cbHenvisning->setObjectName(QStringLiteral("cbHenvisning"));
    // Index 0 is the entry for no reason. The handler below turns it, and a missing selection,
    // into HenvisId -1.
    cbHenvisning->addItem(QStringLiteral("   "), -1);
    for (int i = 0; i < aarsager->Count(); ++i)
        cbHenvisning->addItem(aarsager->Items(i).Tekst, aarsager->Items(i).Id);
    cbHenvisning->setEnabled(false);
    edTotalTimer = new QLineEdit(pnlTiltag);
    edTotalTimer->setObjectName(QStringLiteral("edTotalTimer"));
    edTotalTimer->setMaxLength(maxTimerTegn);
    edTimerUdenfor = new QLineEdit(pnlTiltag);
    edTimerUdenfor->setObjectName(QStringLiteral("edTimerUdenfor"));
    edTimerUdenfor->setMaxLength(maxTimerTegn);
    cbHenvistAfPPR = new QCheckBox(QStringLiteral("Henvist af PPR"), pnlTiltag);
    cbHenvistAfPPR->setObjectName(QStringLiteral("cbHenvistAfPPR"));
    mNotat = new QPlainTextEdit(pnlTiltag);
    mNotat->setObjectName(QStringLiteral("mNotat"));

    auto *form = new QFormLayout(pnlTiltag);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(new QLabel(QStringLiteral("Vælg Henvisningsårsag"), pnlTiltag), cbHenvisning);
    form->addRow(new QLabel(QStringLiteral("Total klokketimer (xxxx,xx)"), pnlTiltag),
                 edTotalTimer);
    form->addRow(
        new QLabel(QStringLiteral("Heraf uden for normal undervisningstid (xxxx,xx)"), pnlTiltag),
        edTimerUdenfor);
    form->addRow(QString(), cbHenvistAfPPR);
    form->addRow(new QLabel(QStringLiteral("Notat"), pnlTiltag), mNotat);
    pnlTiltag->setEnabled(true);
    pnlTiltag->show();
    btnHjaelp->show();

    edTotalTimer->installEventFilter(this);
    edTimerUdenfor->installEventFilter(this);
    mNotat->installEventFilter(this);
    // Connected after the combos are filled, so building the dialog does not run typeChosen and
    // wipe field values.
    connect(cbValg, &QComboBox::currentIndexChanged, this,
            [this](int index) { typeChosen(index); });
    connect(cbHenvisning, &QComboBox::currentIndexChanged, this, [this](int index) {
        HenvisId = index <= 0 ? -1 : cbHenvisning->itemData(index).toInt();
    });
    connect(cbHenvistAfPPR, &QCheckBox::toggled, this, [this](bool on) { HenvistAfPPR = on; });
    connect(btnHjaelp, &QPushButton::clicked, this, [this] { btnHjaelpClick(); });
}

TFTiltagRedigering::~TFTiltagRedigering() = default;

void TFTiltagRedigering::btnHjaelpClick()
{
    Dialogs().showMessage(
        QStringLiteral("Timetallet skal indberettes i klokketimer.\r\nDet er det samlede antal "
                       "klokketimer for tiltaget der skal angives.\r\nIkke en dags- eller "
                       "ugenorm."),
        QString(), shell::MessageKind::Information);
}

// Takes over the chosen type, 0 for none. Only type 3 keeps a referral reason, hours and the PPR
// tick; for the others they are emptied. The reason and the tick reach their fields through the
// signals, but the hours have no such signal and are set to 0 by hand.
void TFTiltagRedigering::typeChosen(int Index)
{
    TiltagTypeId = Index < 0 ? 0 : cbValg->itemData(Index).toInt();
    if (TiltagTypeId != 3) {
        cbHenvisning->setCurrentIndex(0);
        // What the user sees emptied is what is written.
        edTotalTimer->clear();
        edTimerUdenfor->clear();
        TotalTimer = 0;
        TimerUdenfor = 0;
        cbHenvistAfPPR->setChecked(false);
    }
    applyFelter();
}

// Enables the controls from the type and from IsTiltag, KlasseHenvId and TotalTimerHold. It runs
// from typeChosen and FormShow, so those three must be set before the dialog is shown.
void TFTiltagRedigering::applyFelter()
{
    const TTiltagFelter felter = TiltagFelter(TiltagTypeId, IsTiltag, KlasseHenvId, TotalTimerHold);
    cbHenvisning->setEnabled(felter.Henvisning);
    edTotalTimer->setEnabled(felter.Timer);
    edTimerUdenfor->setEnabled(felter.Timer);
    btnHjaelp->setEnabled(felter.Timer);
    cbHenvistAfPPR->setEnabled(felter.HenvistAfPPR);
    deFraDato->setEnabled(felter.Stamfelter);
    cbValg->setEnabled(felter.Stamfelter);
    cbIkkeAfsluttet->setEnabled(felter.Stamfelter);
    // ikkeAfsluttetToggled enables the end date by the tick alone. Here both conditions count, and
    // the tick box is locked together with the other Stamfelter controls, so the user cannot
    // unlock the date that way.
    deTilDato->setEnabled(felter.Stamfelter && !cbIkkeAfsluttet->isChecked());
}

// The base version runs first because it hides pnlTiltag and sets the tick that applyFelter reads.
// The type comes before the hours, as typeChosen may clear them.
void TFTiltagRedigering::FormShow()
{
    TFRedigerHistorik::FormShow();
    pnlTiltag->show();
    // Keeps the event filter from copying controls that are not yet filled back into the fields; a
    // focus change now could replace Notat with an empty text.
    showing = true;
    cbValg->setCurrentIndex(TiltagTypeId > 0 ? cbValg->findData(TiltagTypeId) : -1);
    // Called directly as well, because the combo sends no signal when the index stays the same,
    // for instance at -1 for a new measure.
    typeChosen(cbValg->currentIndex());
    const int reason = TiltagTypeId == 3 && HenvisId >= 0 ? cbHenvisning->findData(HenvisId) : 0;
    // A reason no longer in the list is shown as the blank entry.
    cbHenvisning->setCurrentIndex(reason < 0 ? 0 : reason);
    mNotat->setPlainText(Notat);
    edTotalTimer->setText(TimerTekst(TotalTimer));
    edTimerUdenfor->setText(TimerTekst(TimerUdenfor));
    cbHenvistAfPPR->setChecked(TiltagTypeId == 3 && HenvistAfPPR);
    applyFelter();
    showing = false;
    adjustSize();
}

// Reads one hours field into Value. Empty text means 0 hours. Refused text gives a message, puts
// the focus back in the field and leaves Value at its last accepted number.
bool TFTiltagRedigering::timerEntered(QLineEdit *Field, double &Value)
{
    const QString text = Field->text().trimmed();
    if (text.isEmpty()) {
        Value = 0;
        return true;
    }
    if (!TimerGyldige(text)) {
        Dialogs().error(TimerFejl(text));
        Field->setFocus();
        return false;
    }
    Value = TimerVaerdi(text);
    return true;
}

bool TFTiltagRedigering::TotalTimerEntered()
{
    return timerEntered(edTotalTimer, TotalTimer);
}

bool TFTiltagRedigering::TimerUdenforEntered()
{
    return timerEntered(edTimerUdenfor, TimerUdenfor);
}

// Disabled hours fields are skipped, so their stored values stand. The first refusal ends the
// method, and the user gets one message at a time.
bool TFTiltagRedigering::takePendingEdits()
{
    Notat = mNotat->toPlainText();
    if (edTotalTimer->isEnabled() && !TotalTimerEntered())
        return false;
    if (edTimerUdenfor->isEnabled() && !TimerUdenforEntered())
        return false;
    return true;
}

// Takes a field's text when the focus leaves it. The note cannot be refused and is always taken
// outside loading; the hours may bring up a message, so they are also left alone once the dialog
// is no longer visible.
bool TFTiltagRedigering::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusOut && !showing) {
        if (Watched == mNotat)
            Notat = mNotat->toPlainText();
        // The OK button takes the fields itself; a refusal here would show the message twice.
        else if (Watched == edTotalTimer && focusWidget() != btnOK && isVisible())
            TotalTimerEntered();
        else if (Watched == edTimerUdenfor && focusWidget() != btnOK && isVisible())
            TimerUdenforEntered();
    }
    return TFRedigerHistorik::eventFilter(Watched, Event);
}

TPeriodeInput TFTiltagRedigering::periodeInput() const
{
    TPeriodeInput input = TFRedigerHistorik::periodeInput();
    input.Art = TPeriodeArt::Tiltag;
    input.TiltagTypeId = TiltagTypeId;
    // The current school year comes from the logged-in user and is separate from SkoleAar, which
    // the base class passes on for its own check.
    input.AktueltSkoleAar = Bruger().Skoleaar;
    return input;
}
