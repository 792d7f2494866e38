#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <QDate>

class QComboBox;
class QLabel;
class QPushButton;
class TGrundkalenderService;
class TVQ3100Kalender;

namespace memtable {
class MemTable;
}

// "Grundkalender": the current school's base calendar of the work date's school year, edited in
// the calendar panel and saved to the base-calendar service on OK.
class TfrmGrundkalender : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmGrundkalender(QWidget *owner = nullptr);
    ~TfrmGrundkalender() override;

    TVQ3100Kalender &Panel() { return *panel; }
    memtable::MemTable &DataSet() { return *dataSet; }
    QComboBox &AgreementCombo() { return *agreement; }
    QPushButton &OkButton() { return *okButton; }
    // False when the calendar could not be fetched: nothing can then be edited or saved.
    bool Loaded() const { return loaded; }

    void AgreementChanged();
    // Saves (unless read-only or not loaded), stores the agreement and closes; a refused save
    // shows the service's answer and keeps the window open.
    void OkClicked();

private:
    void createDefaultCalendar();
    bool locateSchoolYear();

    std::unique_ptr<TGrundkalenderService> service;
    std::unique_ptr<memtable::MemTable> dataSet;
    TVQ3100Kalender *panel = nullptr;
    QLabel *agreementLabel = nullptr;
    QComboBox *agreement = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    bool loaded = false;
    bool readOnly = false;
    int schoolYear = 0;
};

// Opens the window modally for the current school.
void ShowGrundkalender(QWidget *owner);
