/*
 * Builds the windows a print run shows: the choice of destination, the pick of a first label and
 * the progress box. The first two are filled by a setter and read back by a getter, and
 * PrintOptionsDialog refuses OK until the chosen destination has what it needs. The progress box
 * is instead driven by repeated setText calls, each of which handles pending events, so a click on
 * its cancel button is noticed inside one of them. That click only raises a flag; the caller has
 * to read cancelled() and end the work itself.
 */
#include "printing/engine/engine_dialogs.h"

#include "shell/dialog_service.h"
#include "shell/save_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

QDialogButtonBox *okCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuller"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnAnnuller"));
    // accept is virtual, so OK runs the dialog's own override where it has one; the checks in
    // PrintOptionsDialog::accept depend on this.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

PrintOptionsDialog::PrintOptionsDialog(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto *destination = new QGroupBox(QStringLiteral("Udskriv til"), this);
    rbPrinter = new QRadioButton(QStringLiteral("&Printer"), destination);
    rbPrinter->setObjectName(QStringLiteral("rbPrinter"));
    rbPdf = new QRadioButton(QStringLiteral("P&DF-fil"), destination);
    rbPdf->setObjectName(QStringLiteral("rbPdf"));
    rbPreview = new QRadioButton(QStringLiteral("&Vis på skærmen"), destination);
    rbPreview->setObjectName(QStringLiteral("rbPreview"));
    rbPreview->setChecked(true);

    cbPrinter = new QComboBox(destination);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    cbPrinter->addItems(QPrinterInfo::availablePrinterNames());
    const QString standard = QPrinterInfo::defaultPrinterName();
    // On a combo box that cannot be edited, setCurrentText changes nothing when the name is not in
    // the list, so an unknown printer leaves the present choice standing.
    if (!standard.isEmpty())
        cbPrinter->setCurrentText(standard);
    seCopies = new QSpinBox(destination);
    seCopies->setObjectName(QStringLiteral("seCopies"));
    seCopies->setRange(1, 99);
    edPdfFile = new QLineEdit(destination);
    edPdfFile->setObjectName(QStringLiteral("edPdfFile"));
    btnBrowse = new QPushButton(QStringLiteral("&Gennemse..."), destination);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));

    auto *grid = new QGridLayout(destination);
    grid->addWidget(rbPrinter, 0, 0);
    grid->addWidget(cbPrinter, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Antal kopier:"), destination), 1, 0, Qt::AlignRight);
    grid->addWidget(seCopies, 1, 1);
    grid->addWidget(rbPdf, 2, 0);
    grid->addWidget(edPdfFile, 2, 1);
    grid->addWidget(btnBrowse, 2, 2);
    grid->addWidget(rbPreview, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(destination);
    layout->addWidget(okCancelButtons(this));
    setMinimumWidth(460);

    // The preview button was checked before these connections existed, so its toggled signal
    // reached nobody; the updateEnabled call at the end of the constructor sets the first state.
    for (QRadioButton *rb : {rbPrinter, rbPdf, rbPreview})
        connect(rb, &QRadioButton::toggled, this, &PrintOptionsDialog::updateEnabled);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(
            this, QStringLiteral("Gem udskriften som"), shell::FileDialogStart(edPdfFile->text()),
            QStringLiteral("PDF-filer (*.pdf)"));
        // An empty name means the user cancelled the file dialog; the name already typed is then
        // kept.
        if (!file.isEmpty()) {
            shell::RememberFileDialogFolder(file);
            edPdfFile->setText(file);
        }
    });
    updateEnabled();
}

void PrintOptionsDialog::setOptions(const printing::PrintOptions &options)
{
    // A hidden button must not stay selected, so destination 2 without an offered preview falls
    // back to the printer. Destinations 0 and 1 are taken as they are.
    rbPreview->setVisible(options.offerPreview);
    (options.destination == 0   ? rbPrinter
     : options.destination == 1 ? rbPdf
     : options.offerPreview     ? rbPreview
                                : rbPrinter)
        ->setChecked(true);
    if (!options.printerName.isEmpty())
        cbPrinter->setCurrentText(options.printerName);
    // The spin box holds the value within its range of 1 to 99, so 0 copies becomes 1.
    seCopies->setValue(options.copies);
    edPdfFile->setText(options.fileName);
    updateEnabled();
}

printing::PrintOptions PrintOptionsDialog::options() const
{
    printing::PrintOptions o;
    o.destination = rbPrinter->isChecked() ? 0 : rbPdf->isChecked() ? 1 : 2;
    o.printerName = cbPrinter->currentText();
    o.copies = seCopies->value();
    o.fileName = edPdfFile->text().trimmed();
    // isHidden tells whether the button itself was hidden by setOptions. isVisible would also be
    // false whenever the dialog is not on the screen, for instance after it has closed, and the
    // flag would be lost.
    o.offerPreview = !rbPreview->isHidden();
    return o;
}

// Returning without calling QDialog::accept keeps the dialog open, so the user can correct the
// choice. A PDF name of blanks alone counts as missing, in line with the trimming in options().
void PrintOptionsDialog::accept()
{
    if (rbPrinter->isChecked() && cbPrinter->count() == 0) {
        Dialogs().error(QStringLiteral("Der er ingen printer at udskrive på."));
        return;
    }
    if (rbPdf->isChecked() && edPdfFile->text().trimmed().isEmpty()) {
        Dialogs().error(QStringLiteral("Angiv navnet på PDF-filen."));
        return;
    }
    QDialog::accept();
}

void PrintOptionsDialog::updateEnabled()
{
    cbPrinter->setEnabled(rbPrinter->isChecked());
    seCopies->setEnabled(rbPrinter->isChecked());
    edPdfFile->setEnabled(rbPdf->isChecked());
    btnBrowse->setEnabled(rbPdf->isChecked());
}

LabelOffsetDialog::LabelOffsetDialog(const printing::LabelSheet &sheet, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vælg første etiket"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Klik på den etiket, udskriften skal begynde på:"), this));
    auto *sheetBox = new QWidget(this);
    auto *grid = new QGridLayout(sheetBox);
    grid->setSpacing(2);
    positions = new QButtonGroup(this);
    positions->setExclusive(true);
    // At least one row and one column, so that button 0 exists when it is checked below and the
    // division by columns is defined.
    const int rows = std::max(1, sheet.rows), columns = std::max(1, sheet.columns);
    const int side = rows * columns > 40 ? 22 : 30;
    for (int i = 0; i < rows * columns; ++i) {
        auto *b = new QToolButton(sheetBox);
        b->setObjectName(QStringLiteral("btnLabel%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setCheckable(true);
        b->setFixedSize(side * 2, side);
        // The button's id is the offset from 0, while its text counts from 1. With 3 columns, i =
        // 4 shows "5" in the second row, second column.
        positions->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    positions->button(0)->setChecked(true);
    layout->addWidget(sheetBox, 0, Qt::AlignHCenter);
    layout->addWidget(okCancelButtons(this));
}

void LabelOffsetDialog::setOffset(int offset)
{
    // An offset outside the sheet finds no button and leaves the earlier choice in place.
    if (QAbstractButton *b = positions->button(offset))
        b->setChecked(true);
}

int LabelOffsetDialog::offset() const
{
    // checkedId is -1 when no button is checked; that is answered as the first label.
    return std::max(0, positions->checkedId());
}

PrintProgressBox::PrintProgressBox(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(false);
    lblText = new QLabel(QStringLiteral("Udskriver..."), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setMinimumWidth(320);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    auto *cancel = new QPushButton(QStringLiteral("Annuller"), this);
    cancel->setObjectName(QStringLiteral("btnAnnuller"));
    connect(cancel, &QPushButton::clicked, this, &PrintProgressBox::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
    layout->addWidget(pbProgress);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

void PrintProgressBox::setText(const QString &text, int percent)
{
    // The box appears with the first report and not when it is constructed.
    if (!isVisible())
        show();
    lblText->setText(text);
    pbProgress->setValue(percent);
    // The box repaints and its cancel button is heard while the printout works.
    QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

// Does not call QDialog::reject, so the box stays open while the printout winds down. Escape and
// the window's close button end here too. The flag is not lowered again, so a box serves one run.
void PrintProgressBox::reject()
{
    wasCancelled = true;
    lblText->setText(QStringLiteral("Udskriften annulleres..."));
}

} // namespace report
