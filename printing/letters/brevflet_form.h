#pragma once

// The mail merge window "Brevflet": a word-processor document merged with the chosen persons, or
// with the pupils' relations who receive post.

#include "core/db/dataset.h"
#include "core/memtable/memtable.h"
#include "printing/letters/brevflet.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <QStringList>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace grid {
class GridView;
}
namespace memtable {
class MemTableModel;
}

class TfrmBrevflet : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmBrevflet(QWidget *Owner = nullptr);
    ~TfrmBrevflet() override;

    // Set by the opener before the window is shown: persons, or pupils in the relation mode.
    QStringList PersonIds;

    TBrevflet FletteMotor;
    bool WordFundet = false;
    QStringList Feltnavne;

    db::DataSet dsPersoner;
    memtable::MemTable dsPersonerMem;

    QLineEdit *edtWordDokument;
    QToolButton *btnWordDokument;
    QGroupBox *rbgFletTil;
    QRadioButton *rbValgtePersoner;
    QRadioButton *rbRelationer;
    QCheckBox *chkSamboendeForaeldre;
    QRadioButton *rbMor;
    QRadioButton *rbFar;
    QCheckBox *chkIndsaetDoc2Mail;
    QLabel *lblOverskrift;
    QLineEdit *edtOverskrift;
    QPlainTextEdit *edtFlettefelter;
    grid::GridView *grdPersoner;
    QAction *mniVaelgAlle;
    QAction *mniVaelgIngen;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    // 0 "Valgte personer", 1 "Valgte elevers relationer der modtager post".
    int FletTil() const;
    void SetFletTil(int Index);
    // Puts a path into the document edit as the user would and reads its merge fields.
    void SetWordDokument(const QString &Path);

    void FormShow();
    void edtWordDokumentPropertiesButtonClick();
    void edtWordDokumentPropertiesEditValueChanged();
    void rbgFletTilPropertiesChange();
    void chkSamboendeForaeldrePropertiesChange();
    void chkIndsaetDoc2MailPropertiesChange();
    void mniVaelgAlleClick() { SetAllChecked(1); }
    void mniVaelgIngenClick() { SetAllChecked(0); }
    void btnOKClick();

    void IndlaesFeltnavne();
    void IndlaesPersoner();
    bool KontrollerFelter();
    bool UdfoerBrevflet();
    QStringList HentPersonLinjer(const QStringList &Ids);
    QStringList HentRelationLinjer();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateOKState();
    void UpdateMorFar();
    void SetAllChecked(int Value);
    QString DocumentText() const;

    std::unique_ptr<memtable::MemTableModel> model;
    bool shownOnce = false;
    QString lastDocument;
};

// Opens the mail merge window modally on the persons (pupils) of the comma list.
void ShowBrevflet(QWidget *Owner, const QStringList &PersonIds);
