#pragma once

// "Opret lønkode" / "Redigere lønkode": the pay-code editor. It works in its caller's
// transaction and commits or rolls it back itself (keeping it open). Which number interval it
// offers depends on the maker's maintenance mode: the maker's interval, else the school's pool.

#include "economy/core/uvo_base_form.h"
#include "economy/payroll/loen_rules.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
namespace db {
class DataSet;
class Transaction;
} // namespace db

class TfrmLoenOpretLoenKode : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmLoenOpretLoenKode(QWidget *Owner, db::Transaction &Transaction, int LoenKodeId);
    ~TfrmLoenOpretLoenKode() override;

    void Open();
    void LoadLoenkode();
    // Posts pending edits, checks the number and commits; false when a check failed.
    bool Save();
    void btnGemClick();
    void btnGemOgOpretNyClick();
    void btnAnnullerClick();
    bool Saved() const { return saved; }
    int LoenKodeId() const { return loenKodeId; }
    int Loenkode() const;
    TLoenkodeInterval Interval() const { return interval; }

    QComboBox *cbGruppe;
    QPlainTextEdit *mmInterval;
    QSpinBox *seLoenkode;
    QLineEdit *edNavn;
    QComboBox *cbOverenskomst, *cbAnsaettelse, *cbEnhedsType, *cbBeloebsEnhed;
    QComboBox *cbUdskriftKode, *cbAfrundTil;
    QLineEdit *edSats;
    QPushButton *btnBeregnBase;
    QCheckBox *chkAdvare, *chkVisIkke, *chkPensionsGivende, *chkFerieBerettiget;
    QCheckBox *chkMedtagTimer, *chkReguleres, *chkUlempe;
    QComboBox *cbKontotype, *cbKontoBagud, *cbKontoForud;
    QPushButton *btnKontonumre, *btnTags;
    QLabel *lblUdspecificeret;
    QPushButton *btnGem, *btnGemOgOpretNy, *btnAnnuller;

protected:
    void done(int result) override;

private:
    void groupChosen();
    void applyInterval(int GruppeIndex);
    void refreshEnabled();
    void refreshAccounts();
    void kontotypeChanged();
    void checkUdspecificeret();
    void postEdits();
    // Posts pending edits; true when the database refused the number as taken.
    bool postRefused();
    // Posts pending edits, telling the user when the number is taken; false then.
    bool postOrRefuse();
    void setNummer(int Nummer);
    void toWidgets();
    void markDirty();

    db::Transaction &callerTr;
    int loenKodeId;
    bool vedligehold = false;
    bool saved = false;
    bool posted = false;
    bool loading = false;
    bool dirty = false;
    bool touched = false; // the row was edited since it was loaded
    bool closing = false;
    TLoenkodeInterval interval;
    std::vector<TLoenkodeGruppe> grupper;
    std::unique_ptr<db::DataSet> dsLoenkode, dsKonti;
};

// Returns the saved code's number, 0 when nothing was saved with "Gem" (or an editor is open).
int EditLoenKode(QWidget *Owner, db::Transaction &Transaction, int LoenKodeId);
