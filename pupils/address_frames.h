#pragma once

// Where a pupil lives and who pays: the "Adresser" tab (the registered address history), the
// municipality frame (residence and the 5 September municipality) and the "Betalingskommuner" tab
// with the paying-municipality periods, the municipal relations from the register and the
// municipality frame.

#include "shell/forms/base_frame.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TFOpretBetalHistorik;
class TPeriodeModel;

namespace db {
class Transaction;
}
namespace grid {
class GridView;
}

class TfrAdresse : public TfrBaseFrame
{
    Q_OBJECT

    std::unique_ptr<db::DataSet> adresser; // before the reference to it

public:
    explicit TfrAdresse(QWidget *Owner = nullptr);
    ~TfrAdresse() override;

    db::DataSet &dsAdresse;

    void LoadPerson(int PersonId) override;
    void actOpretExecute() override {}
    void actRedigerExecute() override {}
    void actFjernExecute() override {}

    grid::GridView *cxgAdresse;

private:
    std::unique_ptr<TPeriodeModel> model;
};

class TfrKommune : public TfrBaseFrame
{
    Q_OBJECT

    std::unique_ptr<db::DataSet> kommune; // before the reference to it

public:
    explicit TfrKommune(QWidget *Owner = nullptr);
    ~TfrKommune() override;

    int SkoleAar = 0;
    db::DataSet &dsKommune;

    void LoadPerson(int PersonId) override;
    void actOpretExecute() override {}
    void actRedigerExecute() override {}
    void actFjernExecute() override {}

    QLineEdit *edBopaelskommune;
    QLineEdit *edSept5Kommune;
    QLineEdit *edSept5KomIftSkoleaar;
};

class TfrBetalingsKommuner : public TfrBaseFrame
{
    Q_OBJECT

    std::unique_ptr<db::DataSet> perioder; // before the references to them
    std::unique_ptr<db::DataSet> forhold;

public:
    explicit TfrBetalingsKommuner(QWidget *Owner = nullptr);
    ~TfrBetalingsKommuner() override;

    db::DataSet &dsHistorikBetalingskommuner;
    db::DataSet &dsKommunaleForhold;

    // The host's transactions for both data sets and the insert.
    void SetTransactions(db::Transaction &Read, db::Transaction &Write);

    void LoadPerson(int PersonId) override;
    void actOpretExecute() override;
    void actRedigerExecute() override;
    void actFjernExecute() override;

    TfrKommune *frKommune = nullptr; // made on the first load
    grid::GridView *cxgBetalingsKommuner;
    grid::GridView *cxgKommunaleForhold;
    QPushButton *btnRediger;
    QPushButton *btnFjern;
    QPushButton *btnOpret;
    QWidget *pnlKommune;

private:
    bool runUntilWritten(TFOpretBetalHistorik &Dialog, bool New);
    void reopen(const QVariant &FocusId);

    db::Transaction *write;
    std::unique_ptr<TPeriodeModel> periodeModel;
    std::unique_ptr<TPeriodeModel> forholdModel;
};
