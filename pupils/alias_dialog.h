#pragma once

// "Angiv alias navn": the alias first and last name of a protected person, shown on printouts in
// place of the real names.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrRedigerAliasNavne : public QDialog
{
    Q_OBJECT

public:
    explicit TfrRedigerAliasNavne(QWidget *Owner = nullptr);

    // Shows the dialog with the two names; true after "Ok", with the names as entered.
    static bool Execute(QWidget *Owner, QString &FornavnAlias, QString &EfternavnAlias);

    QLineEdit *edFornavnAlias;
    QLineEdit *edEfternavnAlias;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;
    QLabel *imgHjaelp;

    // The help page in the HTML message window.
    void ShowHelp();

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
