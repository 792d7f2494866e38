#pragma once

#include "shell/forms/base_form.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTimer;

// "Skolemælk": the milk orders of the chosen main classes, cleared per class or for the whole
// school, and the two milk printouts.
class TfrmMaelk : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmMaelk(QWidget *Owner);
    ~TfrmMaelk() override;

    // The classes of the current school year again, all selected, the milk orders after the timer.
    void VisKlasser();
    // The timer's work: the milk orders of the selected classes.
    void tiMaelkTimer();
    void btnSletValgteClick();
    void btnSletAltClick();
    void mniKlasselisteClick();
    void mniOversigtClick();

    QStringList ValgteKlasseIds() const;
    QStringList ValgteMaelk() const;

    QTableWidget *grdKlasser;
    QTableWidget *grdMaelk;
    QPushButton *btnSletValgte;
    QPushButton *btnSletAlt;
    QPushButton *btnUdskriv;
    QStatusBar *sbStatus;
    QTimer *tiMaelk;

private:
    void setButtons();
};

// The one window of the run, made on the first call.
TfrmMaelk &GetMaelkForm();
// "&Mælk...": the window with its classes loaded again, modally.
void ShowMaelk();
