#pragma once

// The frames of the economy settings window. Each frame is made the first time its page is shown,
// is opened with the window's one write transaction, reports its changes to the window and posts
// its pending edits when the window saves; the window commits.

#include "core/db/dataset_model.h"
#include "economy/core/uvo_base_form.h"
#include "shell/grid/grid_model.h"

#include <functional>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QAction;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TfrTerminIndstillinger;
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

// One row of a data set edited by controls: a change of a control goes into the row (put in edit
// mode first) and is remembered, so that posting the settings row writes only what was changed.
class TIndstillingerRow
{
public:
    explicit TIndstillingerRow(db::DataSet *DataSet, bool SettingsRow = false)
        : ds(DataSet)
        , settingsRow(SettingsRow)
    {}
    db::DataSet *DataSet() const { return ds; }
    QVariant Value(const QString &Field) const;
    void SetValue(const QString &Field, const QVariant &Value);
    // Posts a pending edit (only the changed columns of the settings row).
    void Post();

private:
    db::DataSet *ds;
    bool settingsRow;
    QSet<QString> changed;
};

// The settings row of the current set of books in a data set of its own.
db::DataSet *NewIndstillingerDataSet(QObject *Parent);
// The first visible number series of a code; AKTUELTNUMMER is written back to that series.
db::DataSet *NewNummerserieDataSet(QObject *Parent, const QString &Kode);
// Account look-ups for drop-downs: ID and a text of number, blank and description.
enum class TKontoOpslag { StatusEllerDrift, Status, Bank };
db::DataSet *NewKontoOpslag(QObject *Parent, TKontoOpslag Kind);
// The entries of a lookup column from a look-up's ID and text field, read when the list is needed.
grid::LookupItems KontoOpslagItems(db::DataSet *Lookup,
                                   const QString &TextField = QStringLiteral("VISNING"));

// Editable grid columns whose cells are typed as text: an amount (parsed by the frame's
// ParseAmount) and a date (ParseDate).
grid::Column BelobKolonne(const QString &Field, const QString &Caption);
grid::Column DatoKolonne(const QString &Field, const QString &Caption);

// Whether a row is in use before it is deleted: Sql (with :ID) runs in the economy's read
// transaction, so it sees committed rows only; a failing query raises Failure instead.
bool IndstillingerIBrug(const QString &Sql, int Id, const char *Failure);

class TfrIndstillingerStd : public TBaseFrameUvo
{
    Q_OBJECT

public:
    using TModifiedHandler = std::function<void(TfrIndstillingerStd *Frame, bool Value)>;

    explicit TfrIndstillingerStd(QWidget *Owner = nullptr);
    ~TfrIndstillingerStd() override;

    // Gives every data set of the frame the economy database with Transaction for reading and
    // writing, and lets changes be reported.
    void Connect(db::Transaction &Transaction);
    void SetModified(bool Value);
    bool Modified() const { return modified; }
    void SetOnModified(TModifiedHandler Handler) { onModified = std::move(Handler); }
    void PostEdits();

    virtual void Open(db::Transaction &Transaction) = 0;
    // The page is shown again.
    virtual void Reshow() {}
    // The window committed what PostEdits wrote.
    virtual void Committed() {}

    db::Transaction *Transaction() const { return transaction; }

protected:
    // Posts what needs the frame's own checks before the plain posting of PostEdits.
    virtual void postChecked() {}
    db::DataSet *addDataSet(db::DataSet *DataSet);
    TIndstillingerRow *addRow(db::DataSet *DataSet, bool SettingsRow);
    void openDataSets();
    // Binds controls to a field of a row; filling them is never reported as a change.
    void bindText(QLineEdit *Edit, TIndstillingerRow *Row, const QString &Field);
    void bindCheck(QCheckBox *Box, TIndstillingerRow *Row, const QString &Field);
    void bindCombo(QComboBox *Box, TIndstillingerRow *Row, const QString &Field);
    void bindSpin(QSpinBox *Box, TIndstillingerRow *Row, const QString &Field);
    static void fillCombo(QComboBox *Box, db::DataSet *Lookup, const QString &TextField);
    // Fills every bound control from its row.
    void loadControls();

    bool suppress = true;
    QList<std::function<void()>> loaders;

private:
    db::Transaction *transaction = nullptr;
    bool modified = false;
    TModifiedHandler onModified;
    QList<db::DataSet *> dataSets;
    QList<TIndstillingerRow *> rows;
};

// A grid frame's rows: an edit in the grid runs the frame's check before the row is posted, and a
// refused row is put back as it was.
class TIndstillingerGridModel : public db::DataSetModel
{
    Q_OBJECT

public:
    TIndstillingerGridModel(db::DataSet *DataSet, std::function<void()> BeforePost,
                            std::function<void()> Changed, QObject *Parent);
    // A typed value goes through the field's parser first; a parser that raises refuses the cell
    // with its message. A row that fails the frame's check stays pending until it passes.
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role = Qt::EditRole) override;
    using TParser = std::function<QVariant(const QVariant &Typed)>;
    void SetParser(const QString &Field, TParser Parser)
    {
        parsers.insert(Field.toUpper(), Parser);
    }

private:
    std::function<void()> beforePost, changed;
    QHash<QString, TParser> parsers;
};

// A frame with one grid of rows, a "Ny" and a "Slet" button.
class TfrIndstillingerGrid : public TfrIndstillingerStd
{
    Q_OBJECT

public:
    // Appends a row with the frame's defaults (not yet posted).
    void NyRække();
    // Posts the current row after the frame's check; a refusal raises its text.
    void GemRække();
    // Soft-deletes the current row after the frame's in-use check.
    void SletRække();

    // Grid columns of the rows' fields; amount and date columns read what is typed.
    void SetColumns(const QList<grid::Column> &Columns);
    void ParseAmount(const QString &Field, bool Procent = false);
    void ParseDate(const QString &Field);
    // Rows are only edited: no "Ny", no "Slet".
    void SetFixedRows(bool NoNew, bool NoDelete);

    db::DataSet *qryRows;
    TIndstillingerGridModel *model;
    grid::GridView *grid;
    QPushButton *btnNy, *btnSlet;

protected:
    TfrIndstillingerGrid(QWidget *Owner, const QString &Header);
    void postChecked() override { GemRække(); }
    void setUpGrid(const QStringList &Fields, const QStringList &Captions);
    virtual void newRow() {}
    virtual void checkBeforePost() {}
    virtual void checkBeforeDelete() {}
};

// A grid of rows on a page of the window itself; the window gives its statements, defaults and
// checks. New rows get the current set of books where the rows carry one.
class TIndstillingerTabel : public TfrIndstillingerGrid
{
    Q_OBJECT

public:
    explicit TIndstillingerTabel(QWidget *Owner = nullptr, const QString &Header = {});
    // Connects and opens the rows and every added look-up for the current set of books.
    void Open(db::Transaction &Transaction) override;
    // Reads the rows again (after a parameter changed), a pending row posted first.
    void Genaabn();
    db::DataSet *AddLookup(db::DataSet *Lookup) { return addDataSet(Lookup); }
    bool IsOpen() const { return opened; }

    std::function<void()> OnNyRaekke, OnFoerPost, OnFoerSlet;

protected:
    void newRow() override;
    void checkBeforePost() override;
    void checkBeforeDelete() override;

private:
    bool opened = false;
};

// " Opsætning af rabattyper": the discount types with their definitions below.
class TfrIndstillingerRabatTypeDef : public TfrIndstillingerGrid
{
    Q_OBJECT

public:
    explicit TfrIndstillingerRabatTypeDef(QWidget *Owner = nullptr);
    void Open(db::Transaction &Transaction) override;
    // "Ret rabattype konto": the account-number pick dialog; an account chosen becomes the current
    // type's and is posted at once.
    void RetRabattypeKonto();

    TIndstillingerTabel *frDefinitioner;
    db::DataSet *qryKonti;
    QAction *actRetRabattypeKonto;

protected:
    void newRow() override;
    void checkBeforePost() override;
    void checkBeforeDelete() override;
    void postChecked() override;

private:
    void showDefinitions();
};

// " Opsætning af nummerserie".
class TfrIndstillingerNummerSerie : public TfrIndstillingerGrid
{
    Q_OBJECT

public:
    explicit TfrIndstillingerNummerSerie(QWidget *Owner = nullptr);
    void Open(db::Transaction &Transaction) override;

protected:
    void newRow() override;
    void checkBeforePost() override;
    void checkBeforeDelete() override;
};

// " Opsætning af kladder".
class TfrIndstillingerKladder : public TfrIndstillingerGrid
{
    Q_OBJECT

public:
    explicit TfrIndstillingerKladder(QWidget *Owner = nullptr);
    void Open(db::Transaction &Transaction) override;
    void Reshow() override;

    db::DataSet *qryNummerserier;

protected:
    void newRow() override;
    void checkBeforeDelete() override;
};

// " Opsætning af moms".
class TfrIndstillingerMomsTyper : public TfrIndstillingerGrid
{
    Q_OBJECT

public:
    explicit TfrIndstillingerMomsTyper(QWidget *Owner = nullptr);
    ~TfrIndstillingerMomsTyper() override;
    void Open(db::Transaction &Transaction) override;

    QCheckBox *chkBrugMoms;
    db::DataSet *qryIndstillinger, *qryKonti;

protected:
    void newRow() override;
    void checkBeforePost() override;
    void checkBeforeDelete() override;
};

// " Opsætning af Bank oplysninger".
class TfrIndstillingerBank : public TfrIndstillingerStd
{
    Q_OBJECT

public:
    explicit TfrIndstillingerBank(QWidget *Owner = nullptr);
    ~TfrIndstillingerBank() override;
    void Open(db::Transaction &Transaction) override;
    void Reshow() override;
    // Makes the incoming-payments journal where the setting names none.
    void EtablerKladde();

    QComboBox *cbKortart;
    QLineEdit *edtFIKreditorNr, *edtImportMappe;
    QComboBox *cbFIKonto, *cbFIModKonto;
    QPushButton *btnEtablerKladde;
    db::DataSet *qryIndstillinger, *qryKladder, *qryBankKonti;

private:
    void updateButton();
    TIndstillingerRow *row;
};

// " Opsætning af debitor oplysninger".
class TfrIndstillingerDebitor : public TfrIndstillingerStd
{
    Q_OBJECT

public:
    explicit TfrIndstillingerDebitor(QWidget *Owner = nullptr);
    ~TfrIndstillingerDebitor() override;
    void Open(db::Transaction &Transaction) override;

    QComboBox *cbBetalingsbeting, *cbSamlekonto;
    QLabel *lblSamlekontoNote;
    QSpinBox *edtKundenr, *edtManueltKundenr;
    QLineEdit *edtDageUdenPosteringer;
    QCheckBox *chkBrugKundenrIOcr;
    db::DataSet *qryIndstillinger, *qryKunde, *qryManuel, *qryStatusKonti, *qryBetBeting;

private:
    void updateSamlekonto();
    TIndstillingerRow *row;
};

// " Opsætning af kreditor oplysninger".
class TfrKreditorIndstillinger : public TfrIndstillingerStd
{
    Q_OBJECT

public:
    explicit TfrKreditorIndstillinger(QWidget *Owner = nullptr);
    ~TfrKreditorIndstillinger() override;
    void Open(db::Transaction &Transaction) override;
    // Makes the creditor payments journal where the setting names none.
    void EtablerKladde();

    QComboBox *cbSamlekonto, *cbBetalingsKonto;
    QLabel *lblSamlekontoNote;
    QSpinBox *edtKobsfakNr, *edtKreditorNr;
    QLineEdit *edtKontonr, *edtEksportSti;
    QRadioButton *rbBrugerBestemmer, *rbSystemForeslaar;
    QCheckBox *chkRetForfaldsdato;
    QPushButton *btnEtablerKladde;
    db::DataSet *qryIndstillinger, *qryKladder, *qryKonti, *qryKobsfak, *qryKreditor;

private:
    void updateControls();
    TIndstillingerRow *row;
};

// The debtor groups.
class TfrIndstillingerDebitorGruppe : public TfrIndstillingerGrid
{
    Q_OBJECT

public:
    explicit TfrIndstillingerDebitorGruppe(QWidget *Owner = nullptr);
    void Open(db::Transaction &Transaction) override;
};

// " Opsætning af betalings betingelser".
class TfrIndstillingerBetBeting : public TfrIndstillingerGrid
{
    Q_OBJECT

public:
    explicit TfrIndstillingerBetBeting(QWidget *Owner = nullptr);
    void Open(db::Transaction &Transaction) override;

protected:
    void newRow() override;
    void checkBeforePost() override;
    void checkBeforeDelete() override;
};

// The subscription terms on the settings window's "Terminer" page: the terms frame keeps its own
// checks and pending rows; this page hands it the window's transaction and its save.
class TfrIndstillingerTerminer : public TfrIndstillingerStd
{
    Q_OBJECT

public:
    explicit TfrIndstillingerTerminer(QWidget *Owner = nullptr);
    ~TfrIndstillingerTerminer() override;
    void Open(db::Transaction &Transaction) override;
    void Committed() override;

    TfrTerminIndstillinger *frTerminer;

protected:
    void postChecked() override;
};
