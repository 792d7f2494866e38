#pragma once

// A text the user can read and copy, in a small window of its own.

#include "shell/forms/base_form.h"

class QPlainTextEdit;
class QPushButton;

class TfrmMemoTekst : public TBaseForm
{
    Q_OBJECT

public:
    TfrmMemoTekst(QWidget *Owner, const QString &Caption, const QString &Text);

    QPlainTextEdit *mmTekst;
    QPushButton *btnKopier;
    QPushButton *btnLuk;

protected:
    void showEvent(QShowEvent *Event) override;
};

// Shows the text modally (unit ufVisMemoTekst).
void ShowMemoText(QWidget *Owner, const QString &Caption, const QString &Text);
