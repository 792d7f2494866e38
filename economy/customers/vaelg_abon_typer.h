#pragma once

// "Vælg abonementer": subscription types moved from the left list to the right one, with a start
// and an end date, or an end date and "Fjern" when subscriptions are ended.

#include "shell/forms/base_form.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace shell {
class DateEdit;
}

class TfrmVaelgAbonTyper : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmVaelgAbonTyper(QWidget *Owner);
    ~TfrmVaelgAbonTyper() override;

    // Every subscription type of the books. TypeIds is empty unless OK was pressed.
    static void ExecuteForAllTypes(QWidget *Owner, QString &TypeIds, QDate &StartDate,
                                   QDate &EndDate);
    // The types of the pupils' live subscriptions (a comma list of whole numbers).
    static void ExecuteForPupils(QWidget *Owner, QString &TypeIds, QDate &StartDate, QDate &EndDate,
                                 const QString &PupilIds, bool &DeleteThem);
    // A start date shows the start edit and hides "Fjern"; a null one the reverse.
    static void ExecuteWithSql(QWidget *Owner, QString &TypeIds, QDate &StartDate, QDate &EndDate,
                               const QString &Sql, bool &DeleteThem);

    void Prepare(const QDate &StartDate, const QDate &EndDate, const QString &Sql);
    void MoveRight();
    void MoveLeft();
    void btnOKClick();

    QLabel *lblStartDato;
    shell::DateEdit *deStartDato;
    QLabel *lblSlutDato;
    shell::DateEdit *deSlutDato;
    QCheckBox *cbFjern;
    QListWidget *lbAlle;
    QListWidget *lbValgte;
    QPushButton *btnTilValgte;
    QPushButton *btnTilAlle;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

private:
    void fjernToggled(bool Ticked);

    QDate huskSlutDato;
    bool medStart = true;
};
