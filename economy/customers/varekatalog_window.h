#pragma once

// The product catalogue "Varekataloger" with one tab per catalogue, the product picker "Vælg
// vare", and the look-up of a product by its number.

#include "core/db/decimal.h"
#include "economy/core/uvo_base_form.h"
#include "shell/window_support.h"

#include <memory>
#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TDataDefinition;
class TDataDefinitioner;
namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
struct Column;
} // namespace grid

// A product as the picker returns it.
struct TVare
{
    int VARE_ID = 0;
    int MOMSTYPE_ID = 0;
    QString VARENR;
    QString BETEGNELSE;
    QString ENHED;
    db::Decimal STKPRIS{0, 2};
};

// An account as the catalogue's account pickers offer it.
struct TVareKonto
{
    int Id = 0;
    QString Kontonr;
    QString Beskrivelse;
    QString Kontotype;
    QString Moms; // the code of the account's VAT type
};

// One product catalogue, bound to its definition and the window's transaction. The grid edits
// "Betegnelse", "Pris pr. år" and "Konto" of the focused product as the detail panel does.
class TfrVarekatalog : public TBaseFrameUvo
{
    Q_OBJECT

public:
    TfrVarekatalog(QWidget *Owner, const TDataDefinition &Definition, db::Transaction &Transaction);
    ~TfrVarekatalog() override;

    void Open();
    void Opret();
    void Slet();
    // Saves the focused product's pending edit (account required) and follows it up.
    void PostEdits();
    // Sets a value of the focused product as its fields do; a new edit starts when none runs.
    void SetValue(const QString &Field, const QVariant &Value);
    void TilfoejRabat(int RabattypeId);
    void SletRabat();
    void OpretAbTypePrVare();

    bool Modified() const { return modified; }
    void ClearModified() { modified = false; }
    const TDataDefinition &Definition() const { return definition; }
    db::DataSet &Varer() const { return *dsVarer; }
    db::DataSet &Rabatter() const { return *dsRabatter; }

    grid::GridView *cxgVarer;
    QLineEdit *edVarenr;
    QLineEdit *edBetegnelse;
    QLineEdit *edStkPris;
    QComboBox *cbKonto;
    QComboBox *cbMoms;
    QLabel *lblMoms;
    grid::GridView *cxgRabatter;
    QComboBox *cbRabattype;
    QPushButton *btnTilfoejRabat;
    QPushButton *btnSletRabat;
    QMenu *pmVarer;
    QAction *actEksporterAlle;
    QAction *actEksporterValgte;

Q_SIGNALS:
    void Changed();

private:
    void markModified();
    void writeEconomyProduct(int Deleted);
    void afterSave();
    void showFocused();
    void openDiscounts();
    int focusedVareId() const;
    grid::Column kontoColumn();
    grid::Column prisColumn();
    bool gridEdit(int Row, const QString &Field, const QVariant &Value);
    void setPrisFromPanel();
    void updateExportActions();

    const TDataDefinition &definition;
    db::Transaction &transaction;
    std::unique_ptr<db::DataSet> dsVarer;
    std::unique_ptr<db::DataSet> dsKonti;
    std::unique_ptr<db::DataSet> dsMoms;
    std::unique_ptr<db::DataSet> dsRabatter;
    std::unique_ptr<db::DataSet> dsRabattyper;
    std::unique_ptr<db::DataSetModel> vareModel;
    std::unique_ptr<db::DataSetModel> rabatModel;
    QHash<int, QString> kontonumre;
    QList<TVareKonto> konti;
    int editRow = -1; // the row of a pending edit or insert
    bool loading = false;
    bool modified = false;
};

class TfrmVareKatalog : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmVareKatalog(QWidget *Owner, const TDataDefinitioner &Catalogues);
    ~TfrmVareKatalog() override;

    void Gem();
    void Annuller();
    bool Modified() const { return modified; }
    TfrVarekatalog *ActiveFrame() const;

    QTabWidget *pcKataloger;
    QPushButton *btnOpret;
    QPushButton *btnSlet;
    QPushButton *btnGem;
    QPushButton *btnAnnuller;
    QPushButton *btnLuk;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setModified(bool Value);
    void updateButtons();

    QWidget *owner;
    TOwnTransaction trWrite;
    QList<TfrVarekatalog *> frames;
    bool modified = false;
};

class TfrmVaelgVareDlg : public TfrmStdDlg
{
    Q_OBJECT

public:
    explicit TfrmVaelgVareDlg(QWidget *Owner = nullptr);
    ~TfrmVaelgVareDlg() override;

    // The picker's rows; a non-empty VareNr keeps only that product number.
    void Open(const QString &VareNr = QString());
    std::unique_ptr<TVare> Focused() const;

    db::DataSet &Varer() const { return *dsVarer; }
    grid::GridView *cxgVarer;

private:
    std::unique_ptr<db::DataSet> dsVarer;
    std::unique_ptr<db::DataSetModel> model;
};

void ShowProductCatalogue(QWidget *Owner);
void ShowProductCatalogue(QWidget *Owner, const TDataDefinitioner &Catalogues);
std::unique_ptr<TVare> PickProduct(QWidget *Owner);
std::unique_ptr<TVare> FindProductByNumber(QWidget *Owner, const QString &VareNr);
