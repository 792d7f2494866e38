/*
 * Builds small modal dialogs in code, runs them through shell::runModal and copies the chosen
 * values back to the caller. Both period functions go through runPeriod, where PeriodDialog checks
 * the length of the period as it closes. Closing by Escape or the title bar gives the same
 * Rejected result as the cancel button, so the date dialogs note a press of that button in a flag
 * of its own. The rules for presets, period length and year list take today's date as an argument
 * and need no window.
 */
#include "shell/date_dialogs.h"

#include "core/db/db_helper.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The click ends in QDialog::accept, which calls done, so PeriodDialog's check applies to it as
// well.
QPushButton *okButton(QDialog *dialog, const QString &caption = QStringLiteral("&OK"))
{
    auto *ok = new QPushButton(caption, dialog);
    ok->setObjectName("btnOk");
    ok->setDefault(true); // Enter in an edit presses it
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

// A null date, or one no later than DateEdit's empty mark of 30-12-1899, leaves the edit blank.
shell::DateEdit *dateEdit(QDialog *dialog, const QString &name, const QDate &value)
{
    auto *edit = new shell::DateEdit(dialog);
    edit->setObjectName(name);
    edit->setValue(value);
    return edit;
}

// The button only rejects the dialog. A caller that must tell it from Escape connects its pressed
// signal too.
QPushButton *cancelButton(QDialog *dialog)
{
    auto *cancel = new QPushButton(QStringLiteral("&Annuller"), dialog);
    cancel->setObjectName("btnAnnuller");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return cancel;
}

void addButtonRow(QVBoxLayout *layout, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch comes first and pushes the buttons to the right edge.
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    layout->addLayout(row);
}

// The period dialog: in the one-year mode it will not close on a period longer than a year.
class PeriodDialog : public QDialog
{
public:
    PeriodDialog(QWidget *owner, const QDate &fra, const QDate &til, bool maxEtAar)
        : QDialog(owner)
        , maxEtAar(maxEtAar)
    {
        setObjectName("frmVaelgPeriode");
        setWindowTitle("Vælg periode");
        deFra = dateEdit(this, "deFra", fra);
        deTil = dateEdit(this, "deTil", til);
        auto *form = new QFormLayout;
        form->addRow("Fra", deFra);
        form->addRow("Til", deTil);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form);
        QPushButton *annuller = cancelButton(this);
        // The pressed signal comes before clicked, so the flag is set by the time reject reaches
        // done. With clicked alone, done could still see an uncancelled dialog and refuse to close
        // on a long period.
        connect(annuller, &QPushButton::pressed, this, [this] { cancelled = true; });
        addButtonRow(layout, {okButton(this), annuller});
    }

    // OK, Escape and the title bar all arrive here through accept or reject. Returning without the
    // base call keeps the dialog open, so a period that is too long must be shortened or
    // cancelled.
    void done(int result) override
    {
        if (!cancelled && maxEtAar && PeriodeOverEtAar(deFra->value(), deTil->value())) {
            Dialogs().information("Perioden rækker over et år");
            return;
        }
        QDialog::done(result);
    }

    bool maxEtAar;
    bool cancelled = false; // "Annuller": no check, and the caller's dates stay
    shell::DateEdit *deFra;
    shell::DateEdit *deTil;
};

bool runPeriod(QDate &FraDato, QDate &TilDato, QWidget *Owner, bool maxEtAar,
               bool *Annulleret = nullptr)
{
    // The preset works on copies, so cancelling leaves the caller's dates as they were, even when
    // the dialog showed others.
    QDate fra = FraDato, til = TilDato;
    PresetPeriode(fra, til, maxEtAar, QDate::currentDate());
    PeriodDialog dialog(Owner, fra, til, maxEtAar);
    const bool ok = shell::runModal(dialog) == QDialog::Accepted;
    // Written on every outcome, so the caller's variable need not be initialised.
    if (Annulleret)
        *Annulleret = dialog.cancelled;
    if (dialog.cancelled)
        return false;
    // Also reached after Escape: the dates are then handed back although the result is false. An
    // emptied edit gives a null date.
    FraDato = dialog.deFra->value();
    TilDato = dialog.deTil->value();
    return ok;
}

} // namespace

QDate TfrmVaelgDato::Execute(QWidget *Owner, const QDate &Default)
{
    return ExecuteWithCaption(QStringLiteral("Vælg dato"), Owner, Default);
}

QDate TfrmVaelgDato::ExecuteWithCaption(const QString &Caption, QWidget *Owner,
                                        const QDate &Default)
{
    QDialog dialog(Owner);
    dialog.setObjectName("frmVaelgDato");
    dialog.setWindowTitle(Caption);
    shell::DateEdit *deDato = dateEdit(&dialog, "deDato", Default);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(deDato);
    addButtonRow(layout, {okButton(&dialog)});
    shell::runModal(dialog);
    return deDato->value();
}

// Unlike runPeriod, this shows the given dates as they are, with no preset and no length check.
bool ChooseDates(QDate &FraDato, QDate &TilDato, QWidget *Owner)
{
    QDialog dialog(Owner);
    dialog.setObjectName("frmChooseDates");
    dialog.setWindowTitle("Vælg dato");
    shell::DateEdit *deFra = dateEdit(&dialog, "deFra", FraDato);
    shell::DateEdit *deTil = dateEdit(&dialog, "deTil", TilDato);
    auto *form = new QFormLayout;
    form->addRow("Fra", deFra);
    form->addRow("Til", deTil);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    bool cancelled = false;
    QPushButton *annuller = cancelButton(&dialog);
    QObject::connect(annuller, &QPushButton::pressed, &dialog, [&cancelled] { cancelled = true; });
    addButtonRow(layout, {okButton(&dialog), annuller});
    const bool ok = shell::runModal(dialog) == QDialog::Accepted;
    if (cancelled)
        return false;
    FraDato = deFra->value();
    TilDato = deTil->value();
    return ok;
}

bool VaelgPeriode(QDate &FraDato, QDate &TilDato, QWidget *Owner, bool *Annulleret)
{
    return runPeriod(FraDato, TilDato, Owner, false, Annulleret);
}

bool VaelgPeriodeMaxEtAar(QDate &FraDato, QDate &TilDato, QWidget *Owner)
{
    return runPeriod(FraDato, TilDato, Owner, true);
}

bool VaelgAargange(QWidget *Owner, int &FraAargang, int &TilAargang)
{
    const AargangeValg valg = AargangeListe(QDate::currentDate());
    QDialog dialog(Owner);
    dialog.setObjectName("frmVaelgAargange");
    dialog.setWindowTitle("Vælg årgang");
    auto *cbFra = new QComboBox(&dialog);
    cbFra->setObjectName("cbFra");
    auto *cbTil = new QComboBox(&dialog);
    cbTil->setObjectName("cbTil");
    // Both boxes get the same list, so the two indexes in valg fit either of them.
    for (const int aar : valg.aargange) {
        cbFra->addItem(QString::number(aar));
        cbTil->addItem(QString::number(aar));
    }
    cbFra->setCurrentIndex(valg.fraIndex);
    cbTil->setCurrentIndex(valg.tilIndex);
    auto *form = new QFormLayout;
    form->addRow("Fra", cbFra);
    form->addRow("Til", cbTil);
    // No pressed flag here: the year groups are written back even after this button, and only the
    // return value tells the caller that the choice was dropped.
    auto *cancel = new QPushButton("&Annuller", &dialog);
    cancel->setObjectName("btnAnnuller");
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    addButtonRow(layout, {okButton(&dialog), cancel});
    const bool ok = shell::runModal(dialog) == QDialog::Accepted;
    FraAargang = cbFra->currentText().toInt();
    TilAargang = cbTil->currentText().toInt();
    return ok;
}

// One missing date is enough to replace both. With today 31-03-2025 the preset is 28-02-2025 to
// 31-03-2025, as addMonths falls back to the last day of a shorter month. In the one-year mode the
// dates stay as given, even when empty.
void PresetPeriode(QDate &FraDato, QDate &TilDato, bool MaxEtAar, const QDate &Today)
{
    if (MaxEtAar || (FraDato.isValid() && TilDato.isValid()))
        return;
    FraDato = Today.addMonths(-1);
    TilDato = Today;
}

// Exactly one year is allowed: 01-08-2023 to 01-08-2024 passes, 02-08-2024 is over. From
// 29-02-2024 the limit is 28-02-2025. A period with an empty end is never over, so the dialog can
// close on it.
bool PeriodeOverEtAar(const QDate &FraDato, const QDate &TilDato)
{
    return FraDato.isValid() && TilDato.isValid() && TilDato > FraDato.addYears(1);
}

// If SchoolYearOf gives 2024, the list runs from 1970 to 2025 with 56 entries. The last index, 55,
// presets "Til" to 2025, and 56 - 16 = 40 presets "Fra" to 2010, a span of 16 year groups. The max
// keeps the index at 0 or above for a shorter list.
AargangeValg AargangeListe(const QDate &Today)
{
    AargangeValg valg;
    for (int aar = 1970; aar <= SchoolYearOf(Today) + 1; ++aar)
        valg.aargange << aar;
    valg.tilIndex = int(valg.aargange.size()) - 1;
    valg.fraIndex = std::max(0, int(valg.aargange.size()) - 16);
    return valg;
}
