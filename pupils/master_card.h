#pragma once

// The pupil window's "Stamkort" and "CPR" tabs: their controls over the pupil's data sets, and
// what those controls show. The window decides when they load and save.

#include <memory>
#include <QString>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TPupilPrintData;

namespace db {
class Database;
class DataSet;
class Transaction;
} // namespace db

// The master card: name, CPR number, address, phones, e-mail and remark of the current pupil.
class TStamkortPage : public QWidget
{
    Q_OBJECT

    std::unique_ptr<db::DataSet> data; // before the reference to it

public:
    TStamkortPage(QWidget *Parent, db::Database &Database, db::Transaction &Read,
                  db::Transaction &Write);
    ~TStamkortPage() override;

    static QString SelectSQL();
    static QString UpdateSQL();

    db::DataSet &dsStamdata;

    // Closes the card and opens it for the person; PrivatSkole: the school has its own database.
    void Load(int PersonId, bool PrivatSkole);
    void Close();
    bool Editing() const;
    int PersonId() const;
    void BeginEdit();
    // After the data set was posted or cancelled: the controls show the stored row again.
    void ShowRecord();
    // The record rules: the CPR status label, read-only boxes, hidden phones and address.
    void ApplyRecordRules();

    // Checks the e-mail and the changed phones; on success the phones are written into the row
    // (the card is then being edited). Message gets the text of a failed check.
    bool ValidateAndStorePhones(QString &Message);
    // The phone boxes show their fields again and the edit is cancelled.
    void Fortryd();

    // The home phone as loaded or last saved.
    QString StoredHomePhone() const { return storedPhones[0]; }
    QString HomePhoneText() const;
    // The stored CPR number and e-mail of the row as loaded.
    QString StoredCpr() const { return storedCpr; }
    bool EgenDatabase() const { return egenDatabase; }
    void SetCprCaption(bool EgenDatabase);
    // "Alias": the alias names in "Angiv alias navn", kept in the row until the card is saved.
    void btnNavnAliasClick();

    // Answers whether the alias label shows; the window's own, so that it ends with the window.
    TPupilPrintData *PrintData = nullptr;

    QLineEdit *dbmedCPRNR;
    QLineEdit *dbedFORNAVN;
    QLineEdit *dbedEFTERNAVN;
    QLineEdit *dbedKALDENAVN;
    QLineEdit *dbedADRESSE1;
    QLineEdit *dbedADRESSE2;
    QLineEdit *dbedPOSTNR;
    QLineEdit *dbedBYNAVN;
    QLineEdit *edtStamTlfHjem;
    QLineEdit *edtStamTlfMobil;
    QLineEdit *edtStamTlfArb;
    QLineEdit *dbedEMAIL;
    QPlainTextEdit *dbmKOMMENTAR;
    QLabel *lblTPROpdateres;
    QLabel *lblStamkortCPR_UPDATE;
    QLabel *btnNavnAlias;
    QPushButton *btnStamkortGem;
    QPushButton *btnStamkortAnnuller;

Q_SIGNALS:
    // The card went into edit mode or back to browsing.
    void StateChanged();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void fieldEdited(const QString &Field, const QVariant &Value);
    void phoneEdited(int Index);
    void showCprColour();
    void showTown();
    void showAlias();
    void setHidden(QLineEdit *Box, bool Hidden, const QString &Hint);
    QLineEdit *phoneBox(int Index) const;

    QString storedPhones[3];
    QString storedCpr;
    QString storedEmail;
    bool egenDatabase = false;
    bool loading = false;
};

// The CPR tab: the pupil's CPR-register settings, kept in the row until "&Gem".
class TCprPage : public QWidget
{
    Q_OBJECT

    std::unique_ptr<db::DataSet> data;

public:
    TCprPage(QWidget *Parent, db::Database &Database, db::Transaction &Read,
             db::Transaction &Write);
    ~TCprPage() override;

    db::DataSet &dsCPRInfo;

    // Greenland: nothing depends on the row's status; in Denmark a pupil whose list row has
    // STATUS 100 has moved out of the register's municipality.
    void Load(int PersonId, int ListStatus, bool Greenland);
    void Close();
    bool Editing() const;
    void ShowRecord();
    // Writes the row and commits; on failure the write transaction is rolled back and the error
    // passed on.
    void SaveChanges();
    void DiscardChanges();

    QLineEdit *dbedLAST_UPDATE;
    QComboBox *dblcKOMKOD;
    QLineEdit *dbedNVNADRBESKHAENSTART;
    QCheckBox *dbcbNVNADRBESK_LISTER;
    QLineEdit *dbedTILFLYTDTO;
    QLabel *lblFraflyttetTPR;
    QCheckBox *dbcbCPR_AUTOUPDATE;
    QPushButton *btnGennemtvingCPR;
    QPushButton *btnCPRGem;
    QPushButton *btnCPRAnnuller;

Q_SIGNALS:
    void StateChanged();

private:
    void fieldEdited(const QString &Field, const QVariant &Value);
    void fillKommuner();
    void updateButtons();

    db::Transaction &write;
    bool loading = false;
};

// "2. jun. 2017": the day, the Danish short month and the year.
QString DanishShortDate(const QDate &Date);
