#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The shared progress window "Vent venligst..." with a note, a bar and an optional "Annuller"
// whose click sets Cancelled, which the caller polls. The button goes when the window is hidden,
// so the next task only shows it when it polls Cancelled.
class TFProgress : public QDialog
{
    Q_OBJECT

public:
    explicit TFProgress(QWidget *parent = nullptr);

    // Position 0, empty note, not cancelled.
    void Reset();
    void SetMax(int Value);
    // The note; with Step also one step. Lets pending events run.
    void SetNote(const QString &Text, bool Step = false);
    void StepIt();
    void ShowCancelButton();
    bool Cancelled() const { return cancelled; }

    int Position() const;
    int Max() const;
    QString Note() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *lblNote;
    QProgressBar *pbProgress;
    QPushButton *btnAnnuller;
    bool cancelled = false;
};

// The one progress window of the program, created on first use.
TFProgress &FProgress();
