#pragma once

#include "shell/forms/base_form.h"

#include <QStringList>

class QCheckBox;

// "Vælg tekstopgivelse udskrift indstillinger": whether the text-requirement sheets carry the
// censors' details, without them, or both.
class TfrmVaelgTekstopgivelseUdskrift : public TZopBaseForm
{
    Q_OBJECT

public:
    explicit TfrmVaelgTekstopgivelseUdskrift(QWidget *Owner = nullptr);

    // "medCensorOpl" and "udenCensorOpl" for the ticked boxes, in that order.
    QStringList Options() const;

    QCheckBox *cbMedCensor = nullptr;
    QCheckBox *cbUdenCensor = nullptr;
};

// The options of a new dialog centred on its owner; empty when it is cancelled.
QStringList SelectTekstopgivelseUdskriftOptions(QWidget *Owner);
