#pragma once

#include "shell/forms/base_form.h"

class QComboBox;
class QSpinBox;

// "Udskriv": the school year and quarter of the state-support printout and the quarterly report.
class TfrmEfterskoleSUElevStotteUdskrift : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmEfterskoleSUElevStotteUdskrift(QWidget *Owner);

    int SelectedSchoolYear() const;
    int SelectedQuarter() const;

private:
    QSpinBox *seSkoleaar;
    QComboBox *cbKvartal;
};

// The quarterly report file: its lines as the database lays them out, in the Windows code page.
class TEfterskoleKvartalsrapportEksport
{
public:
    // Asks for school year, quarter and file; false when the user cancelled. Nothing is shown
    // once the file is written.
    static bool Execute();
    // Reads every line first, so that a failing read leaves an existing file as it was.
    static void WriteFile(int SchoolYear, int Quarter, const QString &FileName);
};

// The main window's items.
void PrintEfterskoleElevstotte(QWidget *MainForm);
void DesignEfterskoleElevstotte(QWidget *MainForm);
void PrintElevlisteFrieKostskoler(QWidget *MainForm);
void DesignElevlisteFrieKostskoler(QWidget *MainForm);
void RunKvartalsrapportEksport();
