#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "shell/forms/base_form.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class EDBException;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace grid {
class GridView;
}

class TProveGuideModel;

// "Opret Prøver": the school year's exams of the 9th and 10th classes in one run. The choices
// and what they create come from the school database (SP_PRV_OPRET_GUIDE_VIS and
// SP_PRV_OPRET_GUIDE_GEM); the run lives in a transaction of its own, committed only when the
// exams are created.
class TfProveOprettelsesGuide : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfProveOprettelsesGuide(QWidget *Owner = nullptr);
    ~TfProveOprettelsesGuide() override;

    // Whether the current school year has exam orders to create exams of.
    static bool CanCreateProver();

    // Opens the exam overview; "Prøveoversigt" calls it before it closes the wizard.
    std::function<void()> OnShowProeveOversigt;

    // The step shown (TProveGuideTrin).
    int AktivtTrin() const { return trin; }
    void btnFremClick();
    void btnTilbageClick();
    void btnOpretProverClick();
    void btnProeveoversigtClick();
    // "Vælg alle" (true) or "Vælg ingen" (false) of the grid of that GRID_NAVN.
    void VaelgAlle(const QString &GridNavn, bool Alle);

    db::DataSet &Data() { return dsGuide; }
    grid::GridView *Grid(const QString &GridNavn) const;

    QStackedWidget *pcGuide = nullptr;
    QPushButton *btnFrem = nullptr;
    QPushButton *btnTilbage = nullptr;
    QPushButton *btnOpretProver = nullptr;
    QPushButton *btnProeveoversigt = nullptr;
    QPushButton *btnLuk = nullptr;
    QProgressBar *pbOpret = nullptr;

private:
    struct TGuideGrid
    {
        QString Navn;
        int Trin;
        grid::GridView *Grid;
    };

    // A step page with its step label on the left; returns the layout of its content.
    QVBoxLayout *trinSide(int Trin, QWidget *&Side);
    QWidget *byggVelkommen();
    QWidget *byggTrin(int Trin, const QString &Hjaelp,
                      const std::vector<std::pair<const char *, const char *>> &Grids);
    QWidget *byggBekraeft();
    QWidget *byggFaerdig();
    QLabel *trinLabel(QWidget *Parent, int Trin);
    void addGrid(QWidget *Page, QVBoxLayout *Layout, int Trin, const QString &GridNavn,
                 const char *ObjectName, const QString &Overskrift);

    void VisTrin(int Trin);
    void FlytTrin(bool Frem);
    void OpsaetTrin(int Trin);
    bool HarDataRaekker(int Trin) const;
    bool PostVentende();
    void VisPostFejl(const EDBException &Fejl);
    int captionRow(const QString &GridNavn) const;

    db::Transaction trGuide;
    db::DataSet dsGuide;
    std::unique_ptr<TProveGuideModel> model;
    std::vector<TGuideGrid> grids;
    std::array<bool, 8> opsat{};
    int trin = 0;
};
