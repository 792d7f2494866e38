/*
 * Declares a modal wizard laid out as three pages in a tab widget, with a period, a login and a
 * processed or unprocessed filter as its input. The form keeps its working data itself: a memory
 * table and a history dataset, each paired with a model, and one transaction. Handlers and worker
 * methods share these members and a few state flags, so the form is one unit of state.
 */
#pragma once

// The feedback import: the pupils' moves that the feedback service reports for a period, reviewed
// against each pupil's class history and written into it.

#include "shell/forms/base_form.h"

#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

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
class MemTableModel;
} // namespace memtable
namespace shell {
class DateEdit;
}

class TOvreloForm : public TBaseForm
{
    Q_OBJECT

public:
    explicit TOvreloForm(QWidget *Owner);
    // Has to be defined where the db and memtable types are complete, since the unique_ptr members
    // here only see forward declarations.
    ~TOvreloForm() override;

    void FormCreate();
    void IntroFormValidate();
    void FilterRadioClick();
    void btnNaesteClick();
    void btnForrigeClick();
    void btnAnnullerClick();
    void pcClientChange();
    void tsDataShow();
    void dsTilbagemeldingAfterScroll();
    void mniVaelgmarkeredeClick();
    void mnuAlleClick();
    void mnuIngenClick();
    void mniSetFradatoClick();
    void mniSetTildatoClick();
    void tsUdforShow();
    void btnUdforClick();

    void IndlaesIndstillinger();
    void GemIndstillinger();
    void HentData();
    void VisHistorik();
    void SaetValgt(bool KunMarkerede, int Value);
    void SaetDato(const QString &Field);
    void Indlaes();
    // Tildato and Klassetrin are variants because a feedback record may hold null there; Fradato
    // is a plain date because a valid record must have one.
    void IndlaesElev(int PersonId, int SkoleId, bool SletFremtidig, const QVariant &Tildato,
                     const QDate &Fradato, const QVariant &Klassetrin, const QString &Klasse);

    // Both accessors dereference without a check, so they may only be called once the datasets
    // exist. Their const covers the pointer, not the data behind it.
    memtable::MemTable &Tilbagemeldinger() const { return *dsTilbagemelding; }
    db::DataSet &Historik() const { return *dsHistorik; }

    QTabWidget *pcClient;
    QWidget *tsIntro;
    QWidget *tsData;
    QWidget *tsUdfor;
    shell::DateEdit *edtPeriodeFra;
    shell::DateEdit *edtPeriodeTil;
    QLineEdit *edtBrugernavn;
    QLineEdit *edtKodeord;
    QRadioButton *rbUbehandlede;
    QRadioButton *rbBehandlede;
    QCheckBox *cbMarkerSomBehandlet;
    grid::GridView *grdTilbagemelding;
    grid::GridView *cxgHistorik;
    QPushButton *btnVaelgAlle;
    QPushButton *btnVaelgIngen;
    QMenu *pmTilbagemelding;
    QAction *mniVaelgmarkerede;
    QAction *mnuAlle;
    QAction *mnuIngen;
    QAction *mniSetFradato;
    QAction *mniSetTildato;
    QLabel *lblOpsummering;
    QLabel *lblArbejder;
    QProgressBar *pbProgress;
    QPushButton *btnAnnuller;
    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnUdfor;

private:
    QString tjenesteNavn;
    // Members are destroyed in reverse order, so each model goes before the dataset declared above
    // it. Keep a dataset ahead of its model.
    std::unique_ptr<memtable::MemTable> dsTilbagemelding;
    std::unique_ptr<memtable::MemTableModel> tilbagemeldingModel;
    std::unique_ptr<db::DataSet> dsHistorik;
    std::unique_ptr<db::DataSetModel> historikModel;
    std::unique_ptr<db::Transaction> write;
    bool kontrollerSlaaetFra = false;
    bool importerer = false;
    bool annulleret = false;
    bool markeretVedHentning = false;
};

// Opens the wizard owned by Owner, modally.
void ShowOvrelo(QWidget *Owner);
