#pragma once

// The shared progress window (a main bar and an optional detail bar) and busy window of long
// economy runs. The economy system object shows, updates and frees them.

#include "economy/core/uvo_base_form.h"

class QLabel;
class QProgressBar;

class TfrmUvoProgressbar : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmUvoProgressbar(QWidget *Owner = nullptr);

    QLabel *pnlHeader;
    QProgressBar *pbMain;
    QFrame *pnlBottom;
    QProgressBar *pbDetail;
};

class TfrmUvoSpinner : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmUvoSpinner(QWidget *Owner = nullptr);

    QLabel *pnlHeader;
};
