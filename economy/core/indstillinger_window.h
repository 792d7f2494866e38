#pragma once

// The economy settings window of the current set of books: a tree of pages on the left, the page
// on the right. Every data set of the window and of its frames edits in the window's one write
// transaction; "&Gem" posts them all and commits, closing without saving rolls them back.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <QHash>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TIndstillingerRow;
class TIndstillingerTabel;
class TKalender;
class TfrIndstillingerStd;
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrmIndstillinger : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmIndstillinger(QWidget *Owner = nullptr);
    ~TfrmIndstillinger() override;

    // Opening: the "Om" texts, the transaction, the settings row, the tree and the start page.
    void Prepare();
    void Gem();
    bool Modified() const { return modified; }
    // Shows the page of the tree node with this text (the first such node).
    bool ShowPage(const QString &NodeText);
    // The frame of a page once it has been shown; nullptr before.
    TfrIndstillingerStd *Frame(const QString &NodeText) const { return frames.value(NodeText); }
    db::Transaction &Transaction() const { return *transaction; }
    // The grid of rows of a page held by the window itself; nullptr for other pages.
    TIndstillingerTabel *Tabel(const QString &NodeText) const { return tabeller.value(NodeText); }

    QTreeWidget *tvNavigation;
    QStackedWidget *pcPages;
    QPlainTextEdit *memOm;
    QCheckBox *chkVisSomKunde;
    QPushButton *btnVisLog;
    QLineEdit *edtCvr, *edtPNr;
    QCheckBox *chkPbsBruger, *chkPbsTotal;
    QLineEdit *edtDataleverandor, *edtDebGruppeNr, *edtRegnr, *edtKontonr, *edtNetsCvr,
        *edtNetsNummer, *edtEksportSti, *edtImportSti;
    QLineEdit *edtGebyrTekst, *edtGebyrBelob;
    QComboBox *cbGebyrKonto;
    QCheckBox *chkGebyrAktiv;
    QComboBox *cbBank;
    QStackedWidget *pcBankSide;
    QLineEdit *edtEdiAftalenr, *edtEdiSender, *edtEdiModtager;
    QSpinBox *edtObsDage;
    QComboBox *cbRykkerKonto;
    QComboBox *cbUdligningskonto, *cbSkolepengeKonto, *cbStatsstoetteKonto, *cbSkolepengeAbontype;
    QSpinBox *edtPeriodiseringBilagsnr;
    QLabel *lblSkoleUger;
    QSpinBox *edtAntalTerminer, *seSkoleaar;
    QPushButton *btnBeregnTerminsBelob;
    QAction *actKopierKontonr, *actRegulereSatser, *actOcr;
    QComboBox *cbLommeSamlekonto, *cbLommeIndkontoKasse, *cbLommeIndkontoBank;
    QSpinBox *edtLommeStartBilagsnr;
    // The school weeks of the chosen school year in the boarding-school calendar.
    int SkoleUger() const { return skoleUger; }
    // "Beregn termins beløb": every state-support row of the year gets its term amount.
    void BeregnTerminsBelob();
    // "Kopier kontonr til alle linier": the current row's account on every row of the year.
    void KopierKontonr();
    // "Indtast datoer": the current date table posted, then its dates in the date-table window.
    void IndtastDatoer();
    grid::GridView *cxgLoenkoder;
    QPushButton *btnOpretLoenkode;
    db::DataSet &Loenkoder() const { return *qryLoenkoder; }
    // "Opret lønkode" (Id 0) or a code opened from the list: the pay-code editor in the window's
    // transaction, once unsaved changes are saved (asked first); the list is read again when it
    // closes.
    void RedigerLoenkode(int Id);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPages();
    QWidget *page(const QString &Name);
    void nodeSelected(QTreeWidgetItem *Item);
    void setModified(bool Value) { modified = Value; }
    void applyNetsFields();
    void bindText(QLineEdit *Edit, const QString &Field, int MaxLength);
    void bindCheck(QCheckBox *Box, const QString &Field);
    void bindCombo(QComboBox *Box, const QString &Field);
    // A combo box named Name in a row of Form, bound to the settings field Field.
    QComboBox *addBoundCombo(QFormLayout *Form, const char *Name, const QString &Label,
                             const QString &Field);
    void loadControls();
    TfrIndstillingerStd *makeFrame(const QString &NodeText);
    void buildTables();
    TIndstillingerTabel *addTabel(const QString &Key, QWidget *Page, const QString &Header = {});
    void bindSeries(QSpinBox *Spin, TIndstillingerRow *Series);
    void openPage(const QString &Key);
    void skoleaarChanged(int Year);
    void updateDepositum();

    std::unique_ptr<db::Transaction> transaction;
    db::DataSet *qryIndstillinger, *qryKontoA, *qryKontoB, *qryKontoC, *qryLoenkoder, *qryAbtyper,
        *qryPeriodSerie, *qryLommeSerie;
    std::unique_ptr<TIndstillingerRow> row, periodSerie, lommeSerie;
    QHash<QString, TIndstillingerTabel *> tabeller;
    QStringList tabelOrder;
    QList<std::pair<QVariant, QString>> rykkerSkabeloner;
    bool skabelonerLoaded = false;
    std::unique_ptr<TKalender> kalender;
    int skoleUger = 0;
    QHash<QString, QWidget *> pages;
    QHash<QString, TfrIndstillingerStd *> frames;
    QList<std::function<void()>> loaders;
    QString shownPage;
    bool modified = false;
    bool loading = false;
};

// Brings an open settings window to the front, else opens one (not modal) with Owner.
void ShowIndstillinger(QWidget *Owner);
// Installs the window as the economy menu's command 9 and as the settings' hook.
void RegisterIndstillinger();
