#pragma once

// The keyboard pick dialogs of the economy windows: customers, account numbers (with the debtors
// and creditors) and the texts already used on journal lines. Each opener creates its dialog,
// shows it modally and hands back the choice; all read the current set of books on the economy's
// read transaction.

#include "economy/core/uvo_base_form.h"

#include <functional>
#include <memory>
#include <QString>

class QLineEdit;
class QPushButton;
namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

// The rules of the dialogs, without widgets.

// A digit of the main keyboard or of the numeric keypad (Qt gives both the same key code).
bool VaelgErCiffer(int Key);
// The customer kinds of Kind: 0 debtors, 1 creditors, 2 'E', 3 all; any other value none.
bool VaelgKundeVises(int Kind, const QString &Kundetype);
// The account rows a kind and a "Filter" text leave: empty or "F" every row, "kontoplan" the
// accounts only, any other kind the rows that belong to exactly that kind; the filter text must
// then be part of the description, in any letter case.
bool VaelgKontoVises(const QString &Kind, const QString &Tilhoer, const QString &Beskrivelse,
                     const QString &Filter);
// The kind letter of a journal line: S status, D drift, U sum, O heading; empty for other types.
QString VaelgKontoKindLetter(int KontotypeId);
// Whether a typed text holds a letter (a character whose lower and upper case differ).
bool VaelgHarBogstav(const QString &Typed);

class TfrmVaelgKundeDlg : public TfrmStdDlg
{
    Q_OBJECT

public:
    TfrmVaelgKundeDlg(QWidget *Owner, int Kind);
    ~TfrmVaelgKundeDlg() override;

    // The chosen partner's id with PartnerNr set to its number; -1 (PartnerNr untouched) when
    // cancelled. A Key other than 0 starts the grid's search, a digit on the customer number.
    static int SelectCustomer(QWidget *Owner, int Key, int Kind, QString &PartnerNr,
                              Qt::KeyboardModifiers Modifiers = Qt::NoModifier);

    // The creditor overview that "O&pret" opens; it returns the partner id of the creditor
    // created, 0 for none. Without it the button is off.
    using TKreditorOversigt = std::function<int(QWidget *Owner)>;
    static void SetKreditorOversigt(TKreditorOversigt Oversigt);

    void Start(int Key, Qt::KeyboardModifiers Modifiers);
    void Opret();
    // Reads the rows again, on the partner PartnerId when it is listed, else on the row that
    // was focused.
    void Reload(int PartnerId = 0);

    grid::GridView *cxgKunder;
    QPushButton *btnOpret;
    db::DataSet &Kunder() const { return *dsKunder; }

private:
    int kind;
    std::unique_ptr<db::DataSet> dsKunder;
    std::unique_ptr<db::DataSetModel> model;
};

class TfrmVaelgKontonrDlg : public TfrmStdDlg
{
    Q_OBJECT

public:
    explicit TfrmVaelgKontonrDlg(QWidget *Owner);
    ~TfrmVaelgKontonrDlg() override;

    // The chosen row's id (an account or, for debtors and creditors, a partner), -1 when
    // cancelled.
    static int SelectKontoId(QWidget *Owner, int Key,
                             Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
    // As SelectKontoId, with the row's number as text in KontoNr.
    static int SelectKonto(QWidget *Owner, int Key, QString &KontoNr,
                           Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
    // Captioned Caption with the kind filter on from the start.
    static int SelectKontoOfKind(QWidget *Owner, const QString &Kind, QString &KontoNr,
                                 const QString &Caption);
    // For a journal line, started from the text typed on it; Kind goes in as the filter and
    // comes back as the row's belongs-to value.
    static int SelectKontoForLine(QWidget *Owner, const QString &Typed, QString &Kind,
                                  int &MomsTypeId, QString &KindLetter, QString &KontoNr);

    // Sorts, focuses and starts the search from Key, or else from Typed.
    void Start(int Key, Qt::KeyboardModifiers Modifiers, const QString &Typed);
    void SetKind(const QString &Kind);
    void ApplyFilter();

    QLineEdit *edFilter;
    grid::GridView *cxgKonti;
    db::DataSet &Konti() const { return *dsKonti; }

private:
    // The focused row's id, -1 when there is none.
    int ValgtId() const;

    QString kind;
    bool filterOn = false;
    std::unique_ptr<db::DataSet> dsKonti;
    std::unique_ptr<db::DataSetModel> model;
};

class TfrmVaelgTekstDlg : public TfrmStdDlg
{
    Q_OBJECT

public:
    TfrmVaelgTekstDlg(QWidget *Owner, db::Transaction &Transaction, int KontoId);
    ~TfrmVaelgTekstDlg() override;

    // Text := the chosen text, empty when cancelled. KontoId above 0 lists only the texts of
    // lines against that account.
    static void SelectText(QWidget *Owner, db::Transaction &Transaction, QString &Text,
                           int KontoId);

    grid::GridView *cxgTekster;
    db::DataSet &Tekster() const { return *dsTekster; }

private:
    std::unique_ptr<db::DataSet> dsTekster;
    std::unique_ptr<db::DataSetModel> model;
};

// Installs the account picker of the chart of accounts' "Flyt posteringer".
void RegisterVaelgDialoger();
