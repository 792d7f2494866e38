#pragma once

// The school's reports to STIL: the grade-database order with the state of the newest one, and
// the absence statistics.

#include "exports/reporting/indberetning_rules.h"
#include "shell/forms/base_form.h"

#include <memory>

class QLabel;
class QPushButton;
class QWidget;

class TfrmIndberetning : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmIndberetning(QWidget *Owner);
    ~TfrmIndberetning() override;

    void FormShow();
    void VisFeatures();
    QString HentStatus();
    void btnKarakterDatabaseClick();
    void btnUNICSAFravaerClick();

    QWidget *pnlSTIL;
    QLabel *lblUNICSAFravaer;
    QPushButton *btnUNICSAFravaer;
    QWidget *pnlKarakterDatabase;
    QLabel *lblKarakterDatabaseText;
    QLabel *lblStatus;
    QPushButton *btnKarakterDatabase;
    QPushButton *btnLuk;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    std::unique_ptr<TKarakterDatabaseService> service;
};

// Opens the window owned by Owner, modally.
void ShowIndberetning(QWidget *Owner);
