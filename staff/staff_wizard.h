#pragma once

#include "shell/forms/base_form.h"
#include "staff/staff_repository.h"

#include <memory>
#include <QSet>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable

// "Opret personale": a new staff member of one school in four pages (name and CPR number,
// address, contact data, roles). A CPR number of a known person fills the pages from that
// person, who then becomes the staff member; nothing is written before "&Opret", which writes
// the person, the staff row and the roles in one transaction.
class TfrmOpretLaererGuide : public TBaseForm
{
    Q_OBJECT

public:
    TfrmOpretLaererGuide(QWidget *Owner, int SkoleId);
    ~TfrmOpretLaererGuide() override;

    // The staff id written by "&Opret".
    int NyLaererId = 0;

    void ActionList1Update();
    void actFremExecute();
    void actTilbageExecute();
    void pcGuideChange();
    // The CPR editor's key presses and leaving.
    void edCPRChanged();
    void CheckCprInUse();
    void LookupPerson();
    bool FindPerson(const QString &Cpr);
    void SuggestInitialer();
    void tiTjekInitialerTimer();
    void tiPostnrTimer();
    // The register's answer is looked for once its wait is over.
    void tiCprDirekteTimer();
    void Opret();

    bool InitialerAccepteret = false;
    bool CprIBrug = false;

    QTabWidget *pcGuide;
    QWidget *tsNavnCpr;
    QWidget *tsAdresse;
    QWidget *tsKontakt;
    QWidget *tsRoller;
    QLineEdit *edCPR;
    QCheckBox *cbOpdaterFraCpr;
    QLineEdit *edFornavn;
    QLineEdit *edEfternavn;
    QComboBox *cbInitialer;
    QLabel *lblInitialerIBrug;
    QLabel *lblCprIBrug;
    QLineEdit *edConvn;
    QLineEdit *edAdresse;
    QLineEdit *edAdresse2;
    QLineEdit *edPostnr;
    QLineEdit *edBy;
    QLineEdit *edTlfHjem;
    QLineEdit *edTlfMobil;
    QLineEdit *edEmail;
    QLineEdit *edEmailArb;
    QCheckBox *cbHemmeligt;
    grid::GridView *cxgRoller;
    QPushButton *btnTilbage;
    QPushButton *btnFrem;
    QAction *actFrem;
    QAction *actTilbage;
    QTimer *tiTjekInitialer;
    QTimer *tiPostnr;
    QTimer *tiCprDirekte;
    memtable::MemTable &Roller() const { return *dxRoller; }

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void buildWindow();
    void FormShow();
    void LoadRoller();
    QString cprDigits() const;

    int skoleId;
    TPersonaleRepository PersonaleRepository;
    std::unique_ptr<memtable::MemTable> dxRoller;
    std::unique_ptr<memtable::MemTableModel> rollerModel;
    QString cprKontrolleret; // the number CprIBrug was last determined for
    bool cprKontrolleretIBrug = false;
    QString sidstSlaaetOp;
    QString venterPaaRegister;
    QSet<QString> anmodetRegister;
};
