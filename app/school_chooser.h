#pragma once

#include "shell/forms/base_form.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class TMainForm;
namespace grid {
class GridView;
}

// "Vælg Skole": one of the user's allowed schools becomes the current school.
class TfrmVaelgSkole : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmVaelgSkole(QWidget *owner);

    // Fills memOffentlig with the allowed schools and makes the current school the current row.
    void LoadSchools();
    // The focused row's fields; an empty value when there is no row.
    QVariant CurrentValue(const QString &field) const;
    // The current school-year id for the new school (made when the school has none for the year).
    static void SetSchoolYearOfWorkDate();

    grid::GridView *cxgSkoler;
    QStandardItemModel *memOffentlig;

protected:
    // Keys are previewed: Enter chooses and Escape cancels wherever the focus is.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusedRecordChanged();
    QLabel *statusText;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
};

// The school choice from the main window; the dialog's result (Accepted on OK).
int RunSchoolChooser(TMainForm *mainForm);

// A school code of the private-school register as the chooser compares it: a code of more than
// six characters keeps its last six when it starts with "10", else its last seven.
QString RegisterSchoolCode(const QString &code);
// A register name without the first "ZOP_PRIVAT: " (any case).
QString RegisterSchoolName(const QString &name);
