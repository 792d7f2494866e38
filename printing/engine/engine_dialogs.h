#pragma once

#include "printing/print_dialogs.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace report {

// The options and destination dialog of a print run.
class PrintOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    PrintOptionsDialog(const QString &title, QWidget *parent = nullptr);

    void setOptions(const printing::PrintOptions &options);
    printing::PrintOptions options() const;

    void accept() override;

private:
    void updateEnabled();

    QRadioButton *rbPrinter;
    QRadioButton *rbPdf;
    QRadioButton *rbPreview;
    QComboBox *cbPrinter;
    QSpinBox *seCopies;
    QLineEdit *edPdfFile;
    QPushButton *btnBrowse;
};

// Lets the user point at the first free label of a sheet.
class LabelOffsetDialog : public QDialog
{
    Q_OBJECT

public:
    LabelOffsetDialog(const printing::LabelSheet &sheet, QWidget *parent = nullptr);

    void setOffset(int offset);
    int offset() const;

private:
    QButtonGroup *positions;
};

// The box shown while a print runs, with its cancel button.
class PrintProgressBox : public QDialog
{
    Q_OBJECT

public:
    PrintProgressBox(const QString &title, QWidget *parent = nullptr);

    void setText(const QString &text, int percent);
    bool cancelled() const { return wasCancelled; }

protected:
    void reject() override;

private:
    QLabel *lblText;
    QProgressBar *pbProgress;
    bool wasCancelled = false;
};

} // namespace report
