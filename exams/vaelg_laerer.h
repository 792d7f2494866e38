#pragma once

#include "shell/forms/base_form.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The recipients of a printout that is printed once for each of them: the fixed recipients and
// up to three free ones, each typed into the field beside its box.
class TfrmVaelgLaerer : public TBaseForm
{
    Q_OBJECT

public:
    TfrmVaelgLaerer(QWidget *Owner, const QString &Title);

    // The ticked entries in the dialog's order; a ticked free box gives "Andre:" and its text.
    QStringList Modtagere() const;

    QLabel *lblForklaring;
    QCheckBox *cbLaerer;
    QCheckBox *cbCensor;
    QCheckBox *cbSkole;
    QCheckBox *cbUVM;
    QCheckBox *cbElever;
    QCheckBox *cbAndre[3];
    QLineEdit *edAndre[3];
    QPushButton *btnOK;
    QPushButton *btnAfbryd;
};

// "Vælg modtagere af <title>n."; the chosen recipients, empty when the user cancels.
QStringList SelectModtagere(QWidget *Owner, const QString &Title);
