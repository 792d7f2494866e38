/*
 * Declares the import wizard: a tab widget holds three pages, and the buttons beneath them have
 * public handlers such as btnNaesteClick and btnUdforClick. The table dsImport, its model
 * importModel and the transaction behind write belong to the form, so they live exactly as long as
 * it does. Import() exposes the table by reference without giving up ownership.
 */
#pragma once

// The contact-data import: the phone numbers and e-mails parents changed on the school's
// SkoleIntra site since a date, shown beside the current ones and written for the chosen pupils.

#include "exports/contacts/kontakt_import.h"
#include "shell/forms/base_form.h"

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace db {
class Transaction;
}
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

class TfrmUnicKontaktoplysningerImport : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmUnicKontaktoplysningerImport(QWidget *Owner);
    // Must be defined where MemTable, MemTableModel and Transaction are complete types, because
    // the unique_ptr members below delete them and here they are merely forward-declared.
    ~TfrmUnicKontaktoplysningerImport() override;

    // These handlers are ordinary methods, not slots, so connect them by function pointer or
    // lambda; a string-based connect would not find them.
    void FormCreate();
    void IntroEditChange();
    void btnNaesteClick();
    void btnForrigeClick();
    void btnAnnullerClick();
    void pcClientChange();
    void btnAlleClick();
    void btnIngenClick();
    void mniVisielevvindueClick();
    void tsUdforShow();
    void btnUdforClick();

    bool KanFortsaette() const;
    void HentKontaktoplysninger();
    void IndlaesKontaktoplysninger();

    memtable::MemTable &Import() const { return *dsImport; }

    QTabWidget *pcClient;
    QWidget *tsIntro;
    QWidget *tsData;
    QWidget *tsUdfor;
    QLineEdit *edtWebadresse;
    QLineEdit *edtInstKode;
    shell::DateEdit *edtDato;
    grid::GridView *dbImport;
    QPushButton *btnIngen;
    QPushButton *btnAlle;
    QMenu *pmImport;
    QAction *mniVisielevvindue;
    QLabel *lblOpsummering;
    QLabel *lblArbejder;
    QProgressBar *pbProgress;
    QWidget *pnlBund;
    QPushButton *btnAnnuller;
    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnUdfor;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void PlacerKnapper();

    // Members are destroyed in reverse order, so write goes first, then importModel, then the
    // table; keep the model declared after the table.
    std::unique_ptr<memtable::MemTable> dsImport;
    std::unique_ptr<memtable::MemTableModel> importModel;
    std::unique_ptr<db::Transaction> write;
    kontakt::Konfig konfig;
    bool importerer = false;
    bool annulleret = false;
};

// Opens the wizard owned by Owner, modally.
void ShowUnicKontaktoplysningerImport(QWidget *Owner);
