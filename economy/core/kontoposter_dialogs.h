#pragma once

// The pickers of the account postings and its print parameters, the date dialog and the
// print-parameter dialog that the economy printouts open before the account postings and
// related printouts.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <optional>
#include <QDate>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TvndLookup;
namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// The accounts of the set of books in a look-up window "Vælg konto", read in the economy's read
// transaction.
class TKontospecKontoVaelger
{
public:
    TKontospecKontoVaelger();
    ~TKontospecKontoVaelger();
    // The chosen account's number when it is above 0; nothing when none was chosen.
    std::optional<int> Vaelg(QWidget *Parent);
    db::DataSet &Konti() const { return *dsKonti; }
    grid::GridView *Grid() const { return grid.get(); }

private:
    std::unique_ptr<db::DataSet> dsKonti;
    std::unique_ptr<db::DataSetModel> model;
    std::unique_ptr<grid::GridView> grid;
    std::unique_ptr<TvndLookup> lookup;
};

// The partners of the set of books in a look-up window "Vælg partner".
class TKontospecPartnerVaelger
{
public:
    TKontospecPartnerVaelger();
    ~TKontospecPartnerVaelger();
    // The chosen partner's number: cNR when above 0, else the partner number as it stands.
    std::optional<QString> Vaelg(QWidget *Parent);
    grid::GridView *Grid() const { return grid.get(); }

private:
    std::unique_ptr<db::DataSet> dsPartnere;
    std::unique_ptr<db::DataSetModel> model;
    std::unique_ptr<grid::GridView> grid;
    std::unique_ptr<TvndLookup> lookup;
};

struct TValgtDatoer
{
    QDate FraDato, TilDato; // null: not given
};

struct TKontiFraTilNumre
{
    QString FraKonto, TilKonto;
};

// The parameters of the print-parameter dialog; the caller owns them.
class TVaelgKontospecUdskriftParams
{
public:
    TVaelgKontospecUdskriftParams() = default;

    QString Caption;
    TValgtDatoer Datoer;
    TKontiFraTilNumre Konti;
    int BudgetId[5] = {0, 0, 0, 0, 0};
    QString BudgetNavn[5];
    bool VisUdlignede = false;
    int AlternativKontoplanId = 0;
    bool VisBudgetValg = false;    // shows the section "Vælg budget"
    bool VisUdlignedeValg = false; // shows the section "Vis udlignede"
    bool Reserveret = false;       // not read by the dialog

    TValgtDatoer GetDatoer() const { return Datoer; }
    TKontiFraTilNumre GetKontoInterval() const { return Konti; }
};

// Two dates on the standard OK/Cancel dialog; leaving a date edit stores its date.
class TfrmVaelgDatoDlg : public TfrmStdDlg
{
    Q_OBJECT

public:
    explicit TfrmVaelgDatoDlg(QWidget *Owner = nullptr);

    // "Fra dato skal være mindre end Til dato.\r" when both dates are given and the to date is
    // before the from date; else empty.
    QString DatoFejl() const;
    TValgtDatoer Datoer() const { return datoer; }

    shell::DateEdit *edFraDato;
    shell::DateEdit *edTilDato;

protected:
    void GemDatoer();
    TValgtDatoer datoer;
};

class TfrmVaelgKontospecUdskriftParamsDlg : public TfrmVaelgDatoDlg
{
    Q_OBJECT

public:
    TfrmVaelgKontospecUdskriftParamsDlg(QWidget *Owner, TVaelgKontospecUdskriftParams &Params);
    ~TfrmVaelgKontospecUdskriftParamsDlg() override;

    // Shows the dialog modally; Params get the choices whatever closed it. 1 for OK, else 0.
    static int Execute(QWidget *Owner, TVaelgKontospecUdskriftParams &Params);

    QGroupBox *gbKontonumre, *gbBudget, *gbVisUdlignede;
    QLineEdit *edFraKonto, *edTilKonto;
    QToolButton *btnFraKonto, *btnTilKonto;
    QComboBox *cbBudget[5];
    QSpinBox *seAlternativKontoplan;
    QCheckBox *cbVisUdlignede;

    void accept() override;
    // Copies the choices into the parameters.
    void UdfyldParams();

private:
    void VaelgKonto(QLineEdit *Edit);

    TVaelgKontospecUdskriftParams &params;
    std::unique_ptr<TKontospecKontoVaelger> kontoVaelger;
    std::unique_ptr<db::DataSet> dsBudgetter;
};
