#pragma once

#include "pupils/betalinger_rules.h"
#include "shell/forms/base_form.h"

#include <array>

class QCheckBox;
class QPushButton;
namespace shell {
class DateEdit;
}
namespace report {
class Engine;
}
namespace printing {
class TSkoleUdskrift;
}

// "Betalingsoversigten": printout 82, the payment list of the current school's municipality, one
// part per ticked category.
class TfBetalinger : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfBetalinger(QWidget *Owner = nullptr);
    ~TfBetalinger() override;

    void FormShow();
    void btnUdskrivClick();
    void DesignBetalingsliste();

    // The category's choices as the window holds them (categories 5 and 6 have none).
    TBetalingValg Valg(int Nummer) const;

    struct Kategori
    {
        QCheckBox *cbKategori = nullptr;
        QCheckBox *cbPeriode = nullptr;
        shell::DateEdit *deFra = nullptr;
        shell::DateEdit *deTil = nullptr;
        QCheckBox *cbBopael = nullptr;
    };
    // Index 0 is category 1.
    std::array<Kategori, BetalingKategorier> Kategorier;
    QPushButton *btnUdskriv;
    QPushButton *btnAnnuller;

private:
    void kategoriChanged(int Nummer);
    void periodeClicked(int Nummer);
    void defineVariables(report::Engine &Job, int Nummer, const TBetalingValg &Valg);
    void defineSampleFields(report::Engine &Job);
    void printKategori(printing::TSkoleUdskrift &Run, int Nummer, const TBetalingValg &Valg);

    QString kommune;
    int skoleaar = 0;
};

void ShowBetalinger(QWidget *Owner);
// The design entry of printout 82, without the window.
void DesignBetalingsliste(QWidget *Owner);
