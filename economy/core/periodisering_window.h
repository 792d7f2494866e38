#pragma once

// The periodisation run's window: the months of the chosen school year, the run, its basis and
// log; everything the run writes stays in the window's own transaction until "Gem && Luk".

#include "economy/core/periodisering.h"
#include "economy/core/uvo_base_form.h"

#include <memory>

class QComboBox;
class QAction;
class QPushButton;
class QWidget;
class TKalender;
namespace db {
class Transaction;
} // namespace db
namespace grid {
class GridView;
} // namespace grid
class PeriodeMaanedModel;
class BeregningsGrundlagModel;

class TfrmPeriodiseringsKorsel : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmPeriodiseringsKorsel(QWidget *Owner = nullptr);
    ~TfrmPeriodiseringsKorsel() override;

    // Opens the window once; a calendar that cannot be used raises and shows nothing.
    static TfrmPeriodiseringsKorsel *ShowPeriodiseringsKorsel(QWidget *Owner);
    // Today's date for the run; set before Initialiser (tests use a fixed day).
    void Initialiser(const QDate &Today = QDate::currentDate());
    // The day the window opened from the menu takes as today; null for the real one (tests).
    static inline QDate FixedToday;

    void actKoerPeriodiseringExecute();
    void actVisBeregningExecute();
    void actVisStatusForKoerselExecute();
    void actGemOgLukExecute();
    void actAnnullerOgLukExecute();
    void ActionList1Update();

    TPeriodisering &Koersel() { return *run; }
    db::Transaction &Transaction() { return *transaction; }

    QComboBox *edSkoleAar = nullptr;
    grid::GridView *grdPeriodisering = nullptr;
    QPushButton *btnVisBeregnet = nullptr, *btnKoerselsLog = nullptr, *btnUdskriv = nullptr,
                *btnKoerPeriode = nullptr, *btnGemOgLuk = nullptr, *btnAnnullerOgLuk = nullptr;
    QWidget *pnlKoer = nullptr, *pnlGem = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edSkoleAarPropertiesChange();
    void refresh();

    std::unique_ptr<db::Transaction> transaction;
    std::unique_ptr<TKalender> kalender;
    std::unique_ptr<TPeriodisering> run;
    PeriodeMaanedModel *model = nullptr;
    bool closing = false;
};

class TfrmUvoVisPeriodiseringBeregnGrundlag : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmUvoVisPeriodiseringBeregnGrundlag(QWidget *Owner,
                                          const std::vector<TBeregningsGrundlag> &Grundlag);

    // Shows a copy of the basis modally.
    static void ShowBeregningsGrundlag(QWidget *Owner,
                                       const std::vector<TBeregningsGrundlag> &Grundlag);

    grid::GridView *grid = nullptr;
    QPushButton *cxButton1 = nullptr;

private:
    BeregningsGrundlagModel *model = nullptr;
};

void RegisterPeriodiseringsKorsel();
