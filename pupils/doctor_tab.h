#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "shell/forms/base_form.h"
#include "shell/forms/base_frame.h"

#include <QList>
#include <QPair>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Læge": adds or edits the pupil's hand-entered doctor.
class TFLaege : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFLaege(QWidget *Owner = nullptr);
    ~TFLaege() override;

    // Opens dsLaege for the pupil and puts it into insert (no doctor) or edit.
    void Open(int PersonId);
    // False when the phone number is refused; the window then stays open.
    bool btnGemClick();
    void btnAnnulerClick();

    db::DataSet dsLaege;
    QLineEdit *edBetegnelse;
    QLineEdit *edAdresse;
    QLineEdit *edPostnr;
    QLineEdit *edBy;
    QLineEdit *edHjemmeside;
    QLineEdit *edTelefon;
    QPushButton *btnGem;
    QPushButton *btnAnnuler;

private:
    void bind(QLineEdit *Edit, const char *Field, int MaxLength);
    int personId = 0;
};

// "Vælg betaler": one of a pupil's payers, before the payer's customer card opens.
class TfrmVaelgBetaler : public TBaseForm
{
    Q_OBJECT

public:
    // Payers: name and person id, in the order they are offered.
    TfrmVaelgBetaler(QWidget *Owner, const QList<QPair<QString, int>> &Payers);
    int ValgtBetalerId() const;

    QComboBox *cbBetalere;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
};

// The "Læge" tab: the pupil's doctor, read-only; "Tilføj/Rediger" for a hand-entered doctor.
class TfrLaegeTab : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TfrLaegeTab(QWidget *Owner);

    void LoadPerson(int PersonId);
    void btnTilfoejRedigerClick();

    int PersonId = 0;
    db::DataSet dsLaege;
    QLineEdit *edBetegnelse;
    QLineEdit *edAdresse;
    QLineEdit *edPostnr;
    QLineEdit *edBy;
    QLineEdit *edTelefon;
    QLineEdit *edHjemmeside;
    QPushButton *btnTilfoejRediger;
};
