#pragma once

// The page "Aktuelt regnskabsår" of the economy settings window: the dates of the current
// accounting year, the year-end account and the standard budget, a new accounting year and the
// year-end closing.

#include "economy/core/indstillinger_frames.h"

#include <functional>
#include <QDate>

class QCheckBox;
class QComboBox;
class QPushButton;
namespace shell {
class DateEdit;
}

class TfrIndstillingerStartRegnskab : public TfrIndstillingerStd
{
    Q_OBJECT

public:
    explicit TfrIndstillingerStartRegnskab(QWidget *Owner = nullptr);
    ~TfrIndstillingerStartRegnskab() override;
    void Open(db::Transaction &Transaction) override;

    // The year-end closing for the last day Dato of a year. It commits the window's transaction,
    // so the window's unsaved changes are saved first (or nothing is run).
    void RunAarsafslutning(const QDate &Dato);
    // "Nyt Regnskab": the new dates and the closing of the old year, committed together.
    void NytRegnskab();
    // "Genberegn": the closing again for the end of the previous year.
    void Genberegn();

    // Asked before a run commits: saves the window's unsaved changes; false stops the run.
    void SetOnSaveFirst(std::function<bool()> Handler) { onSaveFirst = std::move(Handler); }

    shell::DateEdit *edStartDato, *edSlutDato, *edPosteringsDato;
    QCheckBox *chkDatoLaast;
    QComboBox *cbAarsopgKonto, *cbBudget;
    QPushButton *btnNytRegnskab, *btnGenberegn;
    db::DataSet *qryRegnskab, *qryRegnskabsAar, *qryIndstillinger, *qryBudgetter, *qryStatusKonti;

private:
    void reopen();
    void applyLock();
    bool mayRun(const QDate &Dato);
    // Runs Before (the new year's rows), the closing, posts the frame and commits, all in the
    // window's transaction; rolled back whole on any failure.
    void afslut(const QDate &Dato, const std::function<void()> &Before);
    QDate dato(const char *Field) const;

    TIndstillingerRow *regnskab, *row;
    std::function<bool()> onSaveFirst;
};
