#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace db {
class DataSet;
}

// A person's CPR-register flags and the button that forces an update from the register, for
// hosts such as the waiting list and the staff window. The host assigns the person's data set
// (columns CPR_AUTOUPDATE, LAST_UPDATE, KOMKOD, NVNADRBESKHAENSTART, NVNADRBESK_LISTER,
// TLFNRBESK, TLFNRBESK_LISTER, TILFLYTDTO, CPRNR); a ticked or cleared box is posted and
// committed at once.
class TCPRFrme : public QWidget
{
    Q_OBJECT

public:
    explicit TCPRFrme(QWidget *Owner);
    ~TCPRFrme() override;

    void SetPersonDataSet(db::DataSet *DataSet);
    db::DataSet *PersonDataSet() const { return dataSet; }
    // Off: a ticked or cleared box only edits the row, which the host posts with its own save.
    void SetPostAtOnce(bool On) { postAtOnce = On; }
    void SetHemmeligtTlfEnabled(bool Enabled);
    void SetHemmeligtTlfListerEnabled(bool Enabled);
    // Sends the register update of the row's person; errors reach the caller once the button
    // is enabled again.
    void btnGennemtvingCPRClick();
    // Shows the current row again.
    void ShowRow();

    QCheckBox *cbCPR_AUTOUPDATE;
    QLineEdit *edLAST_UPDATE;
    QLineEdit *edKOMKOD;
    QLineEdit *edNVNADRBESKHAENSTART;
    QCheckBox *cbNVNADRBESK_LISTER;
    QCheckBox *cbTLFNRBESK;
    QCheckBox *cbTLFNRBESK_LISTER;
    QLineEdit *edTILFLYTDTO;
    QPushButton *btnGennemtvingCPR;

private:
    void store(const QString &Field, bool On);

    QPointer<db::DataSet> dataSet;
    bool showing = false;
    bool postAtOnce = true;
};
