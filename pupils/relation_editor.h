#pragma once

// "Person attributter": the editor of one person related to a pupil (the person's master data,
// the relation, the payer registration and the person's children), and "Tilføj barn", the picker
// of children to register for that person.

#include "shell/forms/base_form.h"

#include <memory>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class TUvoIntegration;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
}

// The children of the school (enrolled in a main class on the work date, or on its waiting list)
// that the person is not related to yet.
class TfrmRelationTilfojBarn : public TBaseForm
{
    Q_OBJECT

    std::unique_ptr<db::DataSet> data;

public:
    TfrmRelationTilfojBarn(QWidget *Owner, int PersonId);
    ~TfrmRelationTilfojBarn() override;

    static QString IndskrevneSQL();
    static QString VentelisteSQL();

    db::DataSet &dsBoern;
    QTabBar *tcBoern;
    grid::GridView *cxgBoern;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    // The PERSON_ID of every chosen child, comma-delimited; set by OK.
    QString SelectedIds;

    // Loads the list of the current tab.
    void LoadList();
    void btnOKClick();

    void setVisible(bool visible) override;

private:
    void updateOk();

    int personId;
    bool showing = false;
    std::unique_ptr<db::DataSetModel> model;
};

class TFRelationsAttributer : public TBaseForm
{
    Q_OBJECT

    std::unique_ptr<db::Transaction> write; // before the data sets that write in it
    std::unique_ptr<db::DataSet> person, relation, betaler, born;

public:
    explicit TFRelationsAttributer(QWidget *Owner = nullptr);
    ~TFRelationsAttributer() override;

    // Set by the caller before the window is shown.
    int ElevId = 0;
    int PersonId = 0;
    bool NewRelation = false;
    // Kept while editing.
    int OriginalPersonId = 0;
    bool MayPrint = true;
    QString OldCprNr;
    bool PayerChanged = false;
    QString HomePhoneOnEnter = QStringLiteral("null");

    db::Transaction &trWrite;
    db::DataSet &dsPerson;
    db::DataSet &dsRelation;
    db::DataSet &dsBetaler;
    db::DataSet &dsBorn;
    std::unique_ptr<memtable::MemTable> dsUnicType;

    // Writes person, relation and payer; true on success. On failure the user has been told why,
    // nothing is written and every entry stays.
    bool SaveAll();
    // Drops every change not yet written.
    void CancelAll();
    // The percentage limit from the other active payers of the pupil.
    void SetMaxBetalingsProcent();
    void LoadBorn();
    void btnTilfojBarnClick();
    void btnFjernBarnClick();
    void lblAliasClick();
    void btnVisBetalerClick();
    void dbcbER_BETALERClick();
    void dbcbFORALDRE_LISTERClick();
    // Leaving the CPR field: an existing person's number switches the editor to that person.
    void CprExit();

    bool EconomySchool() const { return economy; }
    bool EgenDatabase() const { return egenDatabase; }

    // Left column.
    QLineEdit *dbmedCPRNR;
    QRadioButton *rbKvinde;
    QRadioButton *rbMand;
    QLineEdit *dbedFORNAVN;
    QLineEdit *dbedEFTERNAVN;
    QLineEdit *dbedKALDENAVN;
    QLineEdit *dbedSTILLING;
    QLineEdit *dbedADRESSE1;
    QLineEdit *dbedADRESSE2;
    QLineEdit *dbedPOSTNR;
    QLineEdit *edBYNAVN;
    QLineEdit *dbedEMAIL;
    QLineEdit *edtTlfHjem;
    QLineEdit *edtTlfMobil;
    QLineEdit *edtTlfArb;
    QPlainTextEdit *dbmKOMMENTAR;
    QCheckBox *dbcbTLFNRBESK;
    QCheckBox *dbcbCPR_AUTOUPDATE;
    QLineEdit *edFoedeland;
    QComboBox *dblcModersmaal;
    QComboBox *dblcHjemmetsSprog;
    QLabel *lblIngenTPR;
    QLabel *lblHemmeligAdresse;
    QLabel *lblAlias;
    // Relation panel.
    QGroupBox *pRelation;
    QCheckBox *dbcbFORALDRE;
    QLabel *lblRelationstekst;
    QLineEdit *dbedRELATIONSTYPE;
    QPlainTextEdit *dbmRelKommentar;
    QComboBox *dblcUnicType;
    QCheckBox *dbcbPOSTMODTAGER;
    QCheckBox *dbcbFORALDRE_LISTER;
    QCheckBox *dbcbFORAELDREMYNDIGHED;
    QCheckBox *dbcbPAA_STAMKORT;
    QCheckBox *dbcbWEBADGANG;
    QCheckBox *dbcbTLFNRBESK_LISTER;
    QCheckBox *dbcbNVNADRBESK_LISTER;
    // Payer panel.
    QGroupBox *pBetaler;
    QCheckBox *dbcbER_BETALER;
    QSpinBox *sedBETALINGSPROCENT;
    QPushButton *btnVisBetaler;
    // Children.
    QGroupBox *pBorn;
    grid::GridView *cxgBorn;
    QPushButton *btnTilfojBarn;
    QPushButton *btnFjernBarn;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormShow();
    void openPerson(int Id);
    void openPayer();
    void showPerson();
    void showRelation();
    void showPayer();
    void applyStyles();
    void showAlias();
    void personEdited(const QString &Field, const QVariant &Value);
    void relationEdited(const QString &Field, const QVariant &Value);
    void ensurePersonEdit();
    void ensureRelationEdit();
    void ensurePayerEdit();
    bool addChild(TUvoIntegration &Uvo, int ChildId, int Kon);
    void updateChildButtons();
    void askHomePhoneForHousehold();
    void fillLookups();
    bool personRow() const;
    bool relationRow() const;
    bool payerRow() const;
    // Something was typed or ticked that neither "&OK" nor "&Annuller" has settled.
    bool HasChanges() const;

    std::unique_ptr<db::DataSetModel> bornModel;
    bool economy = false;
    bool egenDatabase = false;
    bool loading = false;
    bool shownOnce = false;
    bool closing = false;
    bool typed = false; // the user changed a field of a person, relation or payer row
    bool homePhoneEntered = false;
    QString storedCpr;
    QString storedEmail;
};
