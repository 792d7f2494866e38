/*
 * Builds the small modal dialogs that ask for periods, dates, amounts and rates or show lines of
 * text. Most are used through a static method that makes the dialog on the stack, presets its
 * fields, runs it with shell::runModal and copies the fields out before it is destroyed. They
 * differ in what closing without Ok means: some hand back the fields however the window was
 * closed, others report the cancel or return a fixed value. Checks sit in the Ok handlers, which
 * leave the dialog open when the input does not pass.
 */
#include "economy/core/uvo_std_dialogs.h"

#include "economy/core/uvo_dialog_rules.h"
#include "economy/core/regnskabsaar_rules.h"
#include "economy/core/uvo_functions.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

shell::DateEdit *uvoDialogDateEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new shell::DateEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    return edit;
}

// The from and to date of a period, a "-" between them.
QHBoxLayout *uvoDatePair(QWidget *Parent, shell::DateEdit *&From, shell::DateEdit *&To)
{
    // The layout has no parent until the caller adds it to its own, while both edits belong to
    // Parent from the start and are handed out through From and To.
    auto *dates = new QHBoxLayout;
    From = uvoDialogDateEdit(Parent, "edFraDato");
    To = uvoDialogDateEdit(Parent, "edTilDato");
    dates->addWidget(From);
    dates->addWidget(new QLabel(QStringLiteral("-"), Parent));
    dates->addWidget(To);
    return dates;
}

QPushButton *uvoDialogButton(QWidget *Parent, const QString &Caption, const char *Name)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

} // namespace

// Starts at 0 with two decimals, so a field the user never touches holds an amount and not an
// empty text.
TUvoAmountEdit::TUvoAmountEdit(QWidget *Parent)
    : QLineEdit(Parent)
{
    setAlignment(Qt::AlignRight);
    SetValue(db::Decimal(0, 2));
}

// Parses the text anew on each call and gives nothing when it is no amount. Code that dereferences
// the result must have had CheckValue accept the same text first.
std::optional<db::Decimal> TUvoAmountEdit::Value() const
{
    return UvoAmountFromText(text());
}

// Warns about a text that is no amount, then returns the focus with the whole text selected, so
// the next key typed replaces it. The Ok handlers accept only on true, which is what keeps their
// dialogs open after the warning.
bool TUvoAmountEdit::CheckValue()
{
    const QString fejl = UvoAmountTextError(text());
    if (fejl.isEmpty())
        return true;
    Dialogs().showMessage(fejl, QString::fromUtf8("Ugyldigt beløb"), dialogs::MessageKind::Warning);
    setFocus();
    selectAll();
    return false;
}

void TUvoAmountEdit::SetValue(const db::Decimal &Amount)
{
    setText(UvoAmountText(Amount));
}

// --- period

TfrmUvoVaelgPeriode::TfrmUvoVaelgPeriode(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmUvoVaelgPeriode"));
    setWindowTitle(QStringLiteral("Vælg periode"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    resize(185, 65);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(uvoDatePair(this, edFraDato, edTilDato));
    btnOk = uvoDialogButton(this, QStringLiteral("&Ok"), "btnOk");
    btnOk->setDefault(true);
    layout->addWidget(btnOk, 0, Qt::AlignRight);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

// FraDato and TilDato are results only: their incoming values are not shown, and both are
// overwritten however the window was closed. Only the end date is preset, to today.
void TfrmUvoVaelgPeriode::Execute(QWidget *Owner, QDate &FraDato, QDate &TilDato)
{
    TfrmUvoVaelgPeriode w(Owner);
    w.edTilDato->setValue(QDate::currentDate());
    shell::runModal(w);
    FraDato = w.edFraDato->value();
    TilDato = w.edTilDato->value();
}

// --- posting date

TfrmVaelgBogforingsdato::TfrmVaelgBogforingsdato(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmVaelgBogforingsdato"));
    setWindowTitle(QStringLiteral("Bogføringsdato"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    resize(208, 31);
    auto *layout = new QHBoxLayout(this);
    edDato = uvoDialogDateEdit(this, "edDato");
    layout->addWidget(edDato);
    btnOk = uvoDialogButton(this, QStringLiteral("&Ok"), "btnOk");
    layout->addWidget(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns the date in the field even when the window was dismissed, which is today if the user
// changed nothing. Use AskBogforingsdato where a cancel must be told apart.
QDate TfrmVaelgBogforingsdato::Execute(QWidget *Owner, const QString &Caption)
{
    TfrmVaelgBogforingsdato w(Owner);
    w.setWindowTitle(Caption);
    w.edDato->setValue(QDate::currentDate());
    shell::runModal(w);
    return w.edDato->value();
}

// A valid Dato is proposed, otherwise today. Dato takes the field's date on a cancel as well, so
// the caller has to go by the returned bool and keep its own copy if it needs the old date.
bool AskBogforingsdato(QWidget *Owner, const QString &Caption, QDate &Dato)
{
    TfrmVaelgBogforingsdato w(Owner);
    w.setWindowTitle(Caption);
    w.edDato->setValue(Dato.isValid() ? Dato : QDate::currentDate());
    const int result = shell::runModal(w);
    Dato = w.edDato->value();
    return result == QDialog::Accepted;
}

// --- amounts

TfrmVaelgBelob::TfrmVaelgBelob(QWidget *Owner)
    : QDialog(Owner)
{
    setObjectName(QStringLiteral("frmVaelgBelob"));
    setWindowTitle(QStringLiteral("frmVaelgBelob"));
    resize(220, 36);
    auto *layout = new QHBoxLayout(this);
    edBeloeb = new TUvoAmountEdit(this);
    edBeloeb->setObjectName(QStringLiteral("edBeloeb"));
    layout->addWidget(edBeloeb);
    btnOk = uvoDialogButton(this, QStringLiteral("&Ok"), "btnOk");
    btnOk->setDefault(true);
    layout->addWidget(btnOk);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (edBeloeb->CheckValue())
            accept();
    });
}

// An empty result means that the text is no amount, not that the user cancelled. Ok goes through
// CheckValue but Escape does not, so Escape over "abc" gives nothing, while Escape in an untouched
// field gives 0.
std::optional<db::Decimal> TfrmVaelgBelob::Execute(QWidget *Owner)
{
    TfrmVaelgBelob w(Owner);
    shell::runModal(w);
    return w.edBeloeb->Value();
}

TfrmVaelgBeloeb::TfrmVaelgBeloeb(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmVaelgBeloeb"));
    setWindowTitle(QStringLiteral("Indtast beløb"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    resize(224, 39);
    auto *layout = new QHBoxLayout(this);
    edBeloeb = new TUvoAmountEdit(this);
    edBeloeb->setObjectName(QStringLiteral("edBeloeb"));
    layout->addWidget(edBeloeb);
    btnOk = uvoDialogButton(this, QStringLiteral("&Ok"), "btnOk");
    btnOk->setDefault(true);
    layout->addWidget(btnOk);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (edBeloeb->CheckValue())
            accept();
    });
}

// Shows and reads the amount with its sign turned: -150,00 appears as 150,00, and typing 200,00
// over it returns -200,00. A cancel returns 0, not the Amount passed in, so the caller cannot tell
// it from an entered 0. An empty Caption keeps the constructor's title.
db::Decimal TfrmVaelgBeloeb::Execute(QWidget *Owner, const QString &Caption,
                                     const db::Decimal &Amount)
{
    TfrmVaelgBeloeb w(Owner);
    if (!Caption.isEmpty())
        w.setWindowTitle(Caption);
    // wholeUnits counts in the amount's own scale, so the scale must be 2 before the units are
    // reused. An amount of 12,5 with one decimal has 125 units, which would read as 1,25 at two
    // decimals; rescaled it has 1250.
    const db::Decimal shown = Amount.rescaled(2);
    w.edBeloeb->SetValue(db::Decimal(-shown.wholeUnits(), 2));
    if (shell::runModal(w) != QDialog::Accepted)
        return db::Decimal(0, 2);
    // The dereference relies on Ok accepting only after CheckValue, so a text that CheckValue lets
    // through must also parse in Value.
    return db::Decimal(-w.edBeloeb->Value()->wholeUnits(), 2);
}

// --- validated date

TfrmAngivDato::TfrmAngivDato(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmAngivDato"));
    setWindowTitle(QStringLiteral("Angiv dato"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    resize(248, 72);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    lblTekst = new QLabel(QStringLiteral("Skal først rykkes efter "), this);
    lblTekst->setObjectName(QStringLiteral("lblTekst"));
    edDato = uvoDialogDateEdit(this, "edDato");
    row->addWidget(lblTekst);
    row->addWidget(edDato);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = uvoDialogButton(this, QStringLiteral("&Ok"), "btnOk");
    btnAnnuller = uvoDialogButton(this, QStringLiteral("&Annuller"), "btnAnnuller");
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    // The filter sees the date field gain focus, which is what lifts BlockClose after a refused
    // date.
    edDato->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &TfrmAngivDato::okClicked);
    // Cancel has to clear BlockClose before it calls reject, which otherwise returns without
    // closing after a refused date.
    connect(btnAnnuller, &QPushButton::clicked, this, [this] {
        BlockClose = false;
        reject();
    });
}

// With Validate set, the date is tested against MinDate and today. A refused date shows the
// message, sends the user back to the field and sets BlockClose; an accepted one closes through
// accept, which does not look at BlockClose.
void TfrmAngivDato::okClicked()
{
    if (Validate) {
        const QString message = UvoAngivDatoFejl(edDato->value(), MinDate, QDate::currentDate());
        if (!message.isEmpty()) {
            Dialogs().showMessage(message, QStringLiteral("Ugyldig dato"),
                                  dialogs::MessageKind::Warning);
            edDato->setFocus();
            // Set after setFocus on purpose: a FocusIn delivered by that call makes eventFilter
            // clear the flag, so in the opposite order the block could be lost at once.
            BlockClose = true;
            return;
        }
    }
    accept();
}

// QDialog leads both Escape and closing the window here, so returning early keeps the dialog open
// for both while BlockClose is set.
void TfrmAngivDato::reject()
{
    if (BlockClose)
        return;
    TBaseFormUvo::reject();
}

// Entering the date field again ends the block, after which Escape closes the dialog as usual. The
// event itself is passed on, so the field still handles it.
bool TfrmAngivDato::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edDato && Event->type() == QEvent::FocusIn)
        BlockClose = false;
    return TBaseFormUvo::eventFilter(Watched, Event);
}

// Gives nothing on a cancel. MinDate serves both as the lower limit for the check and, when valid,
// as the proposed date. With Validate false the field's date is returned unchecked.
std::optional<QDate> TfrmAngivDato::Execute(QWidget *Owner, const QString &LabelText, bool Validate,
                                            const QDate &MinDate)
{
    TfrmAngivDato w(Owner);
    if (!LabelText.isEmpty())
        w.lblTekst->setText(LabelText);
    w.Validate = Validate;
    w.MinDate = MinDate;
    if (MinDate.isValid())
        w.edDato->setValue(MinDate);
    if (shell::runModal(w) != QDialog::Accepted)
        return std::nullopt;
    return w.edDato->value();
}

// --- lines to read

TfrmMemoDlg::TfrmMemoDlg(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmMemoDlg"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    resize(380, 167);
    auto *layout = new QVBoxLayout(this);
    mmTekst = new QPlainTextEdit(this);
    mmTekst->setObjectName(QStringLiteral("mmTekst"));
    // Without wrapping, each line of the text stays on one row, and long ones are reached with the
    // horizontal scroll bar.
    mmTekst->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmTekst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmTekst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(mmTekst, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnJa = uvoDialogButton(this, QStringLiteral("&Ja"), "btnJa");
    btnNej = uvoDialogButton(this, QStringLiteral("&Nej"), "btnNej");
    buttons->addWidget(btnJa);
    buttons->addWidget(btnNej);
    layout->addLayout(buttons);
    connect(btnJa, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(btnNej, &QPushButton::clicked, this, &QDialog::reject);
}

// Turns the Yes/No dialog into one with a single button by hiding Yes and renaming No to "Ok".
// That button is still connected to reject, so the outcome of the run says nothing and is dropped.
void TfrmMemoDlg::ShowLines(QWidget *Owner, const QString &Caption, const QStringList &Lines)
{
    TfrmMemoDlg w(Owner);
    w.btnJa->setVisible(false);
    w.btnNej->setText(QStringLiteral("Ok"));
    w.setWindowTitle(Caption);
    w.mmTekst->setPlainText(Lines.join(u'\n'));
    shell::runModal(w);
}

// --- new accounting year

TfrmIndtastNytRegnskabsAar::TfrmIndtastNytRegnskabsAar(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmIndtastNytRegnskabsAar"));
    setWindowTitle(QStringLiteral("Indtast nyt regnskabsår"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    resize(259, 157);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edStartDato = uvoDialogDateEdit(this, "edStartDato");
    edSlutDato = uvoDialogDateEdit(this, "edSlutDato");
    edTidligstDato = uvoDialogDateEdit(this, "edTidligstDato");
    form->addRow(QStringLiteral("Start dato"), edStartDato);
    form->addRow(QStringLiteral("Slut dato"), edSlutDato);
    form->addRow(QStringLiteral("Tidligst Startdato"), edTidligstDato);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnAnnuller = uvoDialogButton(this, QStringLiteral("&Annuller"), "btnAnnuller");
    btnOk = uvoDialogButton(this, QStringLiteral("&Ok"), "btnOk");
    buttons->addWidget(btnAnnuller);
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    // The dates go to the check as start, earliest start and end, while the form shows the end
    // before the earliest start. All three are QDate, so a swap would compile unnoticed.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Dates that cannot make a year keep the dialog open.
        const QString fejl = NytRegnskabsaarFejl(
            {edStartDato->value(), edTidligstDato->value(), edSlutDato->value()});
        if (!fejl.isEmpty()) {
            Dialogs().error(fejl);
            return;
        }
        accept();
    });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// The three dates are both the proposal and the result. They are written only after Ok, so on
// false the caller's values are unchanged.
bool TfrmIndtastNytRegnskabsAar::Execute(QWidget *Owner, QDate &StartDato, QDate &TidligstDato,
                                         QDate &SlutDato)
{
    TfrmIndtastNytRegnskabsAar w(Owner);
    w.setWindowTitle(QStringLiteral("Nyt Regnskabsår"));
    w.edStartDato->setValue(StartDato);
    w.edTidligstDato->setValue(TidligstDato);
    w.edSlutDato->setValue(SlutDato);
    if (shell::runModal(w) != QDialog::Accepted)
        return false;
    StartDato = w.edStartDato->value();
    TidligstDato = w.edTidligstDato->value();
    SlutDato = w.edSlutDato->value();
    return true;
}

// --- regulated rate

TfrmBeregnReguleretSats::TfrmBeregnReguleretSats(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    // Read once, so both directions of the conversion use the same factor for as long as the
    // dialog lives. 0 asks for the current regulation. The call raises when there is no factor or
    // the database fails, and the constructor then ends with that exception before any field is
    // made.
    Faktor = UvoGetReguleringsFaktor(0);
    setObjectName(QStringLiteral("frmBeregnReguleretSats"));
    setWindowTitle(QStringLiteral("Beregn Basebeløb"));
    resize(312, 120);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edBaseBeloeb = new TUvoAmountEdit(this);
    edBaseBeloeb->setObjectName(QStringLiteral("edBaseBeloeb"));
    edReguleretBeloeb = new TUvoAmountEdit(this);
    edReguleretBeloeb->setObjectName(QStringLiteral("edReguleretBeloeb"));
    form->addRow(QStringLiteral("Base beløb"), edBaseBeloeb);
    form->addRow(QStringLiteral("Reguleret beløb"), edReguleretBeloeb);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = uvoDialogButton(this, QStringLiteral("Ok"), "btnOk");
    btnOk->setDefault(true);
    btnAnnuller = uvoDialogButton(this, QStringLiteral("Annuller"), "btnAnnuller");
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    edBaseBeloeb->installEventFilter(this);
    edReguleretBeloeb->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // The second check runs only when the first passes, so the user gets one warning at a
        // time, the base amount first.
        if (edBaseBeloeb->CheckValue() && edReguleretBeloeb->CheckValue())
            accept();
    });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the two amounts in step while the user types: a key released in one field recalculates the
// other with Faktor. The release is used because the field has taken in the key press by then, so
// Value sees the new text. Only the other field is rewritten, which leaves the cursor where the
// user types, and since SetValue causes no key event the fields do not set each other off in a
// loop.
bool TfrmBeregnReguleretSats::eventFilter(QObject *Watched, QEvent *Event)
{
    // A text on its way to an amount ("1.2" of "1.234") leaves the other field as it is.
    if (Event->type() == QEvent::KeyRelease) {
        if (Watched == edBaseBeloeb) {
            if (const auto base = edBaseBeloeb->Value())
                edReguleretBeloeb->SetValue(UvoReguleretBeloeb(*base, Faktor));
        } else if (Watched == edReguleretBeloeb) {
            if (const auto reguleret = edReguleretBeloeb->Value())
                edBaseBeloeb->SetValue(UvoBaseBeloeb(*reguleret, Faktor));
        }
    }
    return TBaseFormUvo::eventFilter(Watched, Event);
}

// --- date interval

TfrmDatointervalDlg::TfrmDatointervalDlg(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    // This dialog has no Execute here: the caller creates it, may replace the preset dates through
    // the setters, runs it and reads the dates back while the object still lives.
    setObjectName(QStringLiteral("frmDatointervalDlg"));
    setWindowTitle(QStringLiteral("Vælg datointerval"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    resize(185, 65);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(uvoDatePair(this, edFraDato, edTilDato));
    btnOk = uvoDialogButton(this, QStringLiteral("&Ok"), "btnOk");
    layout->addWidget(btnOk, 0, Qt::AlignRight);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    edFraDato->setValue(QDate::currentDate());
    edTilDato->setValue(QDate::currentDate());
    edFraDato->installEventFilter(this);
    edTilDato->installEventFilter(this);
}

// The order of the dates is not checked here but when a date field loses focus, so a caller can
// set both dates in turn without the first call moving the other one.
void TfrmDatointervalDlg::SetFraDato(const QDate &Value)
{
    edFraDato->setValue(Value);
}

void TfrmDatointervalDlg::SetTilDato(const QDate &Value)
{
    edTilDato->setValue(Value);
}

QDate TfrmDatointervalDlg::GetFraDato() const
{
    return edFraDato->value();
}

QDate TfrmDatointervalDlg::GetTilDato() const
{
    return edTilDato->value();
}

// Keeps the interval in order by letting the field being left win and moving the other to the same
// date. With from on the 10th and to on the 1st of a month, leaving the from field sets to to the
// 10th, while leaving the to field sets from to the 1st. Equal dates are left alone as a one-day
// interval.
bool TfrmDatointervalDlg::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusOut) {
        const QDate fra = edFraDato->value(), til = edTilDato->value();
        // Both dates must be valid before they are compared, so a field without a date is neither
        // moved nor used to move the other.
        if (fra.isValid() && til.isValid() && til < fra) {
            if (Watched == edFraDato)
                edTilDato->setValue(fra);
            else if (Watched == edTilDato)
                edFraDato->setValue(til);
        }
    }
    return TBaseFormUvo::eventFilter(Watched, Event);
}
