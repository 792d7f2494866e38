/*
 * Shows the economy settings as a navigation tree beside a stack of pages, with the edits
 * collected in one database transaction. The constructor builds controls and tables without data;
 * Prepare must then start the transaction, open the data sets and fill the tree before a page can
 * be chosen. Choosing a node opens its table or makes its frame the first time. Edits go into rows
 * and raise the modified flag, and Gem posts rows, tables and frames in a fixed order before it
 * commits. Closing without saving leaves the destructor to roll the transaction back.
 */
#include "economy/core/indstillinger_window.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/indstillinger_frames.h"
#include "economy/core/indstillinger_rules.h"
#include "economy/core/kalender.h"
#include "economy/core/ocr_opslag_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/regnskabsaar_frame.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_formatting.h"
#include "economy/core/uvo_version_info.h"
#include "economy/payroll/datotabeller.h"
#include "economy/payroll/loenkoder_window.h"
#include "economy/payroll/regulering.h"
#include "printing/controller/udskrift_controller.h"
#include "shell/grid/grid_view.h"

#include <algorithm>
#include <optional>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Also the text by which ShowIndstillinger recognises a window that is already open.
const char *const caption = "Indstillinger";

// "Finans" and "Moms" give "Finans/Moms". This key links a tree item to its page, its table and
// its frame, so the same spelling must be used in each place.
QString keyOf(const QString &parent, const QString &text)
{
    return parent.isEmpty() ? text : parent + u'/' + text;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Pages whose frames come with other parts of the economy: present, and disabled.
const QStringList notBuilt = {
    QStringLiteral("Eksternt lønsystem/Oplys. til eksternt lønsystem"),
};

// Gem posts the frames in this order; a frame not made yet is passed over.
const QStringList frameOrder = {
    QStringLiteral("Kreditor/Kreditor"),
    QStringLiteral("Eksternt lønsystem/Oplys. til eksternt lønsystem"),
    QStringLiteral("Abonnement/Terminer"),
    QStringLiteral("Finans/Aktuelt regnskabsår"),
    QStringLiteral("Rabat/Rabattyper"),
    QStringLiteral("Debitor/Betalingsbetingelser"),
    QStringLiteral("Generelt/Nummerserie"),
    QStringLiteral("Finans/Kladder"),
    QStringLiteral("Debitor/Debitor"),
    QStringLiteral("Finans/Moms"),
    QStringLiteral("Finans/Bank"),
    QStringLiteral("Debitor/Debitor Gruppe"),
};

// Reads the current record, so a caller that walks the rows must move the data set with setRecNo
// first.
QVariant rowValue(db::DataSet *ds, const char *field)
{
    return ds->fieldByName(QString::fromLatin1(field)).variant();
}

} // namespace

TfrmIndstillinger::TfrmIndstillinger(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmIndstillinger"));
    setWindowTitle(QString::fromUtf8(caption));
    // Closing destroys the window, and the destructor's rollback is what discards edits the user
    // chose not to save.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 600);

    // The data sets are made without a database or transaction, which Prepare supplies later. They
    // are direct children of the window because the destructor finds them that way.
    qryIndstillinger = NewIndstillingerDataSet(this);
    qryKontoA = NewKontoOpslag(this, TKontoOpslag::StatusEllerDrift);
    qryKontoB = NewKontoOpslag(this, TKontoOpslag::StatusEllerDrift);
    qryKontoC = NewKontoOpslag(this, TKontoOpslag::Status);
    qryAbtyper = new db::DataSet(nullptr, nullptr, nullptr, this);
    // The name is selected as VISNING so that Prepare can fill this drop-down with the same code
    // as the account look-ups.
    qryAbtyper->setSelectSQL(QStringLiteral(
        "SELECT ID, NAVN AS VISNING FROM TUVOAB_ABTYPE WHERE REGNSKABS_ID = :REGNSKABS_ID AND "
        "DELETED = 0 ORDER BY NAVN"));
    qryPeriodSerie = NewNummerserieDataSet(this, QStringLiteral("PERIODISERING"));
    qryLommeSerie = NewNummerserieDataSet(this, QStringLiteral("LOMMEPENGE"));
    // The flag marks the settings row, so a post writes just its changed columns. The frames hold
    // copies of the same row, and writing whole rows would put back each other's old values.
    row = std::make_unique<TIndstillingerRow>(qryIndstillinger, true);
    periodSerie = std::make_unique<TIndstillingerRow>(qryPeriodSerie);
    lommeSerie = std::make_unique<TIndstillingerRow>(qryLommeSerie);
    qryLoenkoder = new db::DataSet(nullptr, nullptr, nullptr, this);
    qryLoenkoder->setSelectSQL(QStringLiteral(
        "SELECT LK.ID, LK.LOENKODE, LK.NAVN, G.NAVN AS LOENKODEGRUPPE_NAVN FROM TUVOLO_LOENKODER "
        "LK LEFT JOIN TUVOLO_LOENKODE_GRUPPE G ON G.ID = LK.GRUPPE_ID WHERE LK.REGNSKABS_ID = "
        ":REGNSKABS_ID AND LK.DELETED = 0 ORDER BY LK.LOENKODE"));

    auto *outer = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    QMenu *filer = menu->addMenu(QStringLiteral("&Filer"));
    QAction *gem = filer->addAction(QStringLiteral("&Gem"));
    gem->setObjectName(QStringLiteral("actGem"));
    // Gem throws when a row is refused, and an exception must not leave a Qt slot, so the call
    // runs through showErrorsOf.
    connect(gem, &QAction::triggered, this, [this] { dialogs::showErrorsOf([this] { Gem(); }); });
    QAction *luk = filer->addAction(QStringLiteral("&Luk"));
    luk->setObjectName(QStringLiteral("actLuk"));
    connect(luk, &QAction::triggered, this, &QWidget::close);
    QMenu *funktioner = menu->addMenu(QStringLiteral("&Funktioner"));
    QAction *ocr = funktioner->addAction(QStringLiteral("Slå OCR op..."));
    ocr->setObjectName(QStringLiteral("actOcr"));
    actOcr = ocr;
    connect(ocr, &QAction::triggered, this,
            [this] { dialogs::showErrorsOf([this] { TfrmOCROpslag::ShowOcrOpslag(this); }); });
    outer->setMenuBar(menu);

    auto *body = new QHBoxLayout;
    outer->addLayout(body);
    tvNavigation = new QTreeWidget(this);
    tvNavigation->setObjectName(QStringLiteral("tvNavigation"));
    tvNavigation->setHeaderHidden(true);
    // Prepare expands the whole tree and the user cannot fold it, so the pages stay in view.
    tvNavigation->setItemsExpandable(false);
    tvNavigation->setRootIsDecorated(false);
    tvNavigation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvNavigation->setMaximumWidth(260);
    body->addWidget(tvNavigation);
    pcPages = new QStackedWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    body->addWidget(pcPages, 1);
    // Its key is empty, like the key of the group headings, so choosing a heading leads here. So
    // does a key without a page.
    page(QString()); // the start page
    // The order matters: buildTables adds the reminder table to the form layout that buildPages
    // gives the "Finans/Rykkere" page.
    buildPages();
    buildTables();
    // The signal also comes with a null item, for example when the tree is cleared, and
    // nodeSelected accepts that.
    connect(tvNavigation, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        dialogs::showErrorsOf([this, item] { nodeSelected(item); });
    });
}

TfrmIndstillinger::~TfrmIndstillinger()
{
    // Frames and data sets go before the transaction they use; what was not saved is undone.
    qDeleteAll(frames);
    frames.clear();
    qDeleteAll(tabeller);
    tabeller.clear();
    kalender.reset();
    // The row objects hold plain pointers to the data sets deleted just below, so they go first.
    row.reset();
    periodSerie.reset();
    lommeSerie.reset();
    // Direct children are enough, because the frames and tables with data sets of their own are
    // already gone.
    qDeleteAll(findChildren<db::DataSet *>(Qt::FindDirectChildrenOnly));
    // The transaction is missing when Prepare did not get as far as making it. A failing rollback
    // is swallowed, since an exception must not leave a destructor.
    if (transaction && transaction->active()) {
        try {
            transaction->rollback();
        } catch (const std::exception &) {
        }
    }
}

// Returns the page of a key and makes it the first time, so buildPages and buildTables can both
// add to one page. nodeSelected takes an existing page as a sign that no frame is needed; asking
// for a frame's page too early would therefore keep the frame from being made.
QWidget *TfrmIndstillinger::page(const QString &Name)
{
    if (QWidget *p = pages.value(Name))
        return p;
    auto *p = new QWidget(pcPages);
    p->setObjectName(QStringLiteral("page_") + Name);
    pcPages->addWidget(p);
    pages.insert(Name, p);
    return p;
}

void TfrmIndstillinger::bindText(QLineEdit *Edit, const QString &Field, int MaxLength)
{
    Edit->setMaxLength(MaxLength);
    // Loaders are collected here and run later by loadControls, when the row is open. Whatever
    // shows a value from the row needs one, or it stays blank.
    loaders << [=, this] { Edit->setText(row->Value(Field).toString()); };
    // textEdited comes from typing and not from setText, so filling the field does not count as a
    // change and no check of loading is needed. An emptied field is stored as null, not as an
    // empty text.
    connect(Edit, &QLineEdit::textEdited, this, [=, this](const QString &text) {
        row->SetValue(Field, text.isEmpty() ? QVariant() : QVariant(text));
        setModified(true);
    });
}

void TfrmIndstillinger::bindCheck(QCheckBox *Box, const QString &Field)
{
    // Null and values other than 1 show as unticked, but the row keeps them until the user clicks.
    // clicked is not sent by setChecked, so loading reports no change.
    loaders << [=, this] { Box->setChecked(row->Value(Field).toInt() == 1); };
    connect(Box, &QCheckBox::clicked, this, [=, this](bool on) {
        row->SetValue(Field, on ? 1 : 0);
        setModified(true);
    });
}

QComboBox *TfrmIndstillinger::addBoundCombo(QFormLayout *Form, const char *Name,
                                            const QString &Label, const QString &Field)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(Name));
    // The box is still empty at this point. Prepare fills it before the loaders run, which is what
    // lets the loader find the stored id.
    bindCombo(box, Field);
    Form->addRow(Label, box);
    return box;
}

void TfrmIndstillinger::bindCombo(QComboBox *Box, const QString &Field)
{
    loaders << [=, this] {
        const QVariant v = row->Value(Field);
        int index = 0;
        // Item 0 is the blank choice, so the search starts at 1. Ids are compared as text because
        // the row and the look-up may give them as different types. An id that is not in the list
        // shows as blank while the row keeps its value.
        for (int i = 1; !v.isNull() && i < Box->count(); ++i)
            if (Box->itemData(i).toString() == v.toString())
                index = i;
        Box->setCurrentIndex(index);
    };
    // activated is sent for the user's choice and not by setCurrentIndex. The blank item carries
    // no id and is stored as null.
    connect(Box, &QComboBox::activated, this, [=, this](int index) {
        const QVariant id = Box->itemData(index);
        row->SetValue(Field, id.isValid() ? id : QVariant());
        setModified(true);
    });
}

// Builds the pages whose controls edit the settings row directly, and the pay-code page. Nothing
// is read here; the controls get their values when loadControls runs. The keys given to page must
// match the tree's texts.
void TfrmIndstillinger::buildPages()
{
    // Stamoplysninger
    {
        auto *form = new QFormLayout(page(QStringLiteral("Generelt/Stamoplysninger")));
        edtCvr = lineEdit(this, "edtCvr");
        edtCvr->setAlignment(Qt::AlignRight);
        bindText(edtCvr, QStringLiteral("CVRNR"), 8);
        form->addRow(QStringLiteral("Cvr."), edtCvr);
        edtPNr = lineEdit(this, "edtPNr");
        edtPNr->setAlignment(Qt::AlignRight);
        // The column holds 10 characters; a longer number would fail when saved.
        bindText(edtPNr, QStringLiteral("P_NR"), 10);
        form->addRow(QStringLiteral("P-nr"), edtPNr);
    }
    // Om
    {
        auto *layout = new QVBoxLayout(page(QStringLiteral("Generelt/Om")));
        memOm = new QPlainTextEdit(this);
        memOm->setObjectName(QStringLiteral("memOm"));
        memOm->setReadOnly(true);
        layout->addWidget(memOm);
        chkVisSomKunde = new QCheckBox(QStringLiteral("Sæt flueben for at vise som kunde"), this);
        chkVisSomKunde->setObjectName(QStringLiteral("chkVisSomKunde"));
        layout->addWidget(chkVisSomKunde);
        // This choice goes straight into the shared configuration. It takes no part in the
        // window's transaction and does not mark the window as changed.
        connect(chkVisSomKunde, &QCheckBox::clicked, this, [this] {
            if (!loading)
                OkonomiSystem()->Config().ShowAsCustomer =
                    !OkonomiSystem()->Config().ShowAsCustomer;
        });
        btnVisLog = new QPushButton(QStringLiteral("Vis Log"), this);
        btnVisLog->setObjectName(QStringLiteral("btnVisLog"));
        // The payroll change log is not built in yet.
        btnVisLog->setEnabled(false);
        layout->addWidget(btnVisLog);
    }
    // Nets
    {
        QWidget *p = page(QStringLiteral("Nets/Nets"));
        auto *form = new QFormLayout(p);
        chkPbsBruger = new QCheckBox(QStringLiteral("Eksporter til Nets ved bogføring"), this);
        chkPbsBruger->setObjectName(QStringLiteral("chkPbsBruger"));
        bindCheck(chkPbsBruger, QStringLiteral("PBS_BRUGER"));
        // The click is connected twice: bindCheck stores the value, and this enables or disables
        // the fields that depend on it.
        connect(chkPbsBruger, &QCheckBox::clicked, this, &TfrmIndstillinger::applyNetsFields);
        form->addRow(chkPbsBruger);
        chkPbsTotal = new QCheckBox(QStringLiteral("(Nets Basis hvis ikke markeret)"), this);
        chkPbsTotal->setObjectName(QStringLiteral("chkPbsTotal"));
        bindCheck(chkPbsTotal, QStringLiteral("PBS_TOTAL"));
        form->addRow(QStringLiteral("Total"), chkPbsTotal);
        // edit points at the window's member to be set, so a single loop makes, names, binds and
        // labels the fields. CVRNR is also bound on the "Stamoplysninger" page, so both fields
        // write the same column.
        const struct
        {
            QLineEdit **edit;
            const char *name, *label, *field;
            int max;
        } edits[] = {
            {&edtDataleverandor, "edtDataleverandor", "Dataleverandør", "PBS_DATALEVERANDOR", 50},
            {&edtDebGruppeNr, "edtDebGruppeNr", "Debitor Gruppe nr", "PBS_DEB_GRUPPE_NR", 10},
            {&edtRegnr, "edtRegnr", "Regnr", "PBS_REGNR", 10},
            {&edtKontonr, "edtKontonr", "Kontonr", "PBS_KONTONR", 10},
            {&edtNetsCvr, "edtNetsCvr", "Cvrnr", "CVRNR", 10},
            {&edtNetsNummer, "edtNetsNummer", "Nets nummer", "PBS_NUMMER", 10},
            {&edtEksportSti, "edtEksportSti", "Eksport sti", "PATH_EKSPORT", 255},
            {&edtImportSti, "edtImportSti", "Import sti", "INDB_IMPORTMAPPE", 255},
        };
        for (const auto &e : edits) {
            *e.edit = lineEdit(this, e.name);
            bindText(*e.edit, QString::fromLatin1(e.field), e.max);
            form->addRow(QString::fromUtf8(e.label), *e.edit);
        }
        // The number may be typed longer than the column; it is checked as the row is posted.
        edtKontonr->setMaxLength(32767);
        // editingFinished comes on Enter or when the field loses focus. setText does not send
        // textEdited, so the padded number must be put into the row by hand; otherwise the screen
        // would show "0001234567" while the row kept "1234567". An unchanged text marks nothing as
        // modified.
        connect(edtKontonr, &QLineEdit::editingFinished, this, [this] {
            const QString padded = NetsKontonr(edtKontonr->text());
            if (padded != edtKontonr->text()) {
                edtKontonr->setText(padded);
                row->SetValue(QStringLiteral("PBS_KONTONR"), padded);
                setModified(true);
            }
        });
        auto *konverter = new QPushButton(QStringLiteral("Konverter Nets Kundenumre"), this);
        konverter->setObjectName(QStringLiteral("btnKonverterNets"));
        // The Nets-member window belongs to the customer register, not built in yet.
        konverter->setEnabled(false);
        form->addRow(konverter);
    }
    // Nets Gebyr
    {
        auto *form = new QFormLayout(page(QStringLiteral("Nets/Nets Gebyr")));
        edtGebyrTekst = lineEdit(this, "edtGebyrTekst");
        bindText(edtGebyrTekst, QStringLiteral("PBSGEBYR_TEKST"), 25);
        form->addRow(QStringLiteral("Tekst"), edtGebyrTekst);
        cbGebyrKonto = new QComboBox(this);
        cbGebyrKonto->setObjectName(QStringLiteral("cbGebyrKonto"));
        bindCombo(cbGebyrKonto, QStringLiteral("PBSGEBYR_KONTO_ID"));
        form->addRow(QStringLiteral("Kontonr"), cbGebyrKonto);
        edtGebyrBelob = lineEdit(this, "edtGebyrBelob");
        // The amount has a loader of its own because it is shown through the grid's displayText
        // instead of the variant's plain text.
        loaders << [this] {
            const QVariant v = row->Value(QStringLiteral("PBSGEBYR_BELOEB"));
            edtGebyrBelob->setText(v.isNull() ? QString() : db::DataSetModel::displayText(v));
        };
        // The amount is read when the field is left, since a half-typed one such as "12," would be
        // refused. A refusal is shown, the typed text stays, and the row keeps its earlier amount.
        // An empty field is stored as null.
        connect(edtGebyrBelob, &QLineEdit::editingFinished, this, [this] {
            std::optional<db::Decimal> amount;
            try {
                amount = LaesBelob(edtGebyrBelob->text());
            } catch (const std::exception &e) {
                Dialogs().error(QString::fromUtf8(e.what()));
                return;
            }
            row->SetValue(QStringLiteral("PBSGEBYR_BELOEB"),
                          amount ? QVariant::fromValue(*amount) : QVariant());
            setModified(true);
        });
        form->addRow(QStringLiteral("Beløb"), edtGebyrBelob);
        chkGebyrAktiv = new QCheckBox(QStringLiteral("Nets gebyr aktivt"), this);
        chkGebyrAktiv->setObjectName(QStringLiteral("chkGebyrAktiv"));
        bindCheck(chkGebyrAktiv, QStringLiteral("PBSGEBYR_AKTIV"));
        form->addRow(chkGebyrAktiv);
        form->addRow(new QLabel(
            QStringLiteral("Opkrævningsgebyret beregnes kun ved abonnementskørsler."), this));
    }
    // Rykkere
    {
        auto *form = new QFormLayout(page(QStringLiteral("Finans/Rykkere")));
        edtObsDage = new QSpinBox(this);
        edtObsDage->setObjectName(QStringLiteral("edtObsDage"));
        edtObsDage->setRange(0, 9999);
        loaders << [this] {
            edtObsDage->setValue(
                row->Value(QStringLiteral("ANTALDAGE_INDEN_OBSMARK_PAA_RYK")).toInt());
        };
        // Unlike textEdited, clicked and activated, valueChanged is also sent by setValue. Without
        // the check of loading, filling the box would count as an edit by the user.
        connect(edtObsDage, &QSpinBox::valueChanged, this, [this](int value) {
            if (loading)
                return;
            row->SetValue(QStringLiteral("ANTALDAGE_INDEN_OBSMARK_PAA_RYK"), value);
            setModified(true);
        });
        form->addRow(QStringLiteral("Antal dage til OBS-markering"), edtObsDage);
        auto *note = new QLabel(
            QStringLiteral("Antal dage efter sidste mulige rykker (f.eks. rykker 3), hvorefter "
                           "kunden markeres med * i OBS kolonnen i rykkervinduet."),
            this);
        note->setWordWrap(true);
        form->addRow(note);
        cbRykkerKonto = new QComboBox(this);
        cbRykkerKonto->setObjectName(QStringLiteral("cbRykkerKonto"));
        bindCombo(cbRykkerKonto, QStringLiteral("RYKKER_KONTO_ID"));
        form->addRow(QStringLiteral("Konto til rykkergebyr"), cbRykkerKonto);
    }
    // Kreditor/Bank
    {
        auto *layout = new QVBoxLayout(page(QStringLiteral("Kreditor/Bank")));
        auto *form = new QFormLayout;
        layout->addLayout(form);
        cbBank = new QComboBox(this);
        cbBank->setObjectName(QStringLiteral("cbBank"));
        // bindCombo expects a blank first item. It stands for null and is not the same as the
        // interface with id 0, which is a choice of its own.
        cbBank->addItem(QString(), QVariant());
        for (const auto &s : BankSnitflader())
            cbBank->addItem(s.Navn, s.Id);
        bindCombo(cbBank, QStringLiteral("KREDITOR_UDB_SNITFLADE"));
        form->addRow(QStringLiteral("Bank"), cbBank);
        pcBankSide = new QStackedWidget(this);
        pcBankSide->setObjectName(QStringLiteral("pcBankSide"));
        // The three widgets must be added in the order of BankSnitfladeSide's results: 0 the empty
        // page, 1 the EDI fields, 2 the text without parameters.
        pcBankSide->addWidget(new QWidget(pcBankSide));
        auto *edi = new QWidget(pcBankSide);
        auto *ediForm = new QFormLayout(edi);
        edtEdiAftalenr = lineEdit(edi, "edtEdiAftalenr");
        bindText(edtEdiAftalenr, QStringLiteral("KREDITOR_EDI_AFTALENR"), 35);
        ediForm->addRow(QStringLiteral("EDI aftalenr."), edtEdiAftalenr);
        ediForm->addRow(new QLabel(QStringLiteral("Aftalenummeret fra banken."), edi));
        edtEdiSender = lineEdit(edi, "edtEdiSender");
        bindText(edtEdiSender, QStringLiteral("KREDITOR_EDI_SENDERID"), 35);
        ediForm->addRow(QStringLiteral("Sender id/bruger id"), edtEdiSender);
        ediForm->addRow(new QLabel(QStringLiteral("Skolens id hos banken."), edi));
        edtEdiModtager = lineEdit(edi, "edtEdiModtager");
        bindText(edtEdiModtager, QStringLiteral("KREDITOR_EDI_MODTAGERID"), 35);
        ediForm->addRow(QStringLiteral("Bankens EAN-nr."), edtEdiModtager);
        ediForm->addRow(new QLabel(QStringLiteral("Bankens EAN-nummer."), edi));
        pcBankSide->addWidget(edi);
        pcBankSide->addWidget(
            new QLabel(QStringLiteral("Snitfladen har ingen speciel parametre."), pcBankSide));
        layout->addWidget(pcBankSide);
        layout->addStretch();
        // The detail page needs both this loader and the handler below: setCurrentIndex in the
        // drop-down's loader does not send activated, so a stored interface would otherwise open
        // with the wrong page.
        loaders << [this] {
            pcBankSide->setCurrentIndex(
                BankSnitfladeSide(row->Value(QStringLiteral("KREDITOR_UDB_SNITFLADE"))));
        };
        connect(cbBank, &QComboBox::activated, this, [this](int index) {
            pcBankSide->setCurrentIndex(BankSnitfladeSide(cbBank->itemData(index)));
        });
    }
    // Lønkoder: the live pay codes of the books, edited one at a time in the pay-code editor.
    {
        auto *layout = new QVBoxLayout(page(QStringLiteral("Løn/Lønkoder")));
        cxgLoenkoder = new grid::GridView(this);
        cxgLoenkoder->setObjectName(QStringLiteral("cxgLoenkoder"));
        // The grid is for looking and choosing. Changes go through RedigerLoenkode, so a cell must
        // not open for typing.
        cxgLoenkoder->setEditTriggers(QAbstractItemView::NoEditTriggers);
        cxgLoenkoder->setSourceModel(new db::DataSetModel(qryLoenkoder, cxgLoenkoder));
        cxgLoenkoder->setColumns(
            {{QStringLiteral("LOENKODE"), QStringLiteral("Lønkode")},
             {QStringLiteral("NAVN"), QStringLiteral("Navn")},
             {QStringLiteral("LOENKODEGRUPPE_NAVN"), QStringLiteral("Lønkode gruppe")}});
        layout->addWidget(cxgLoenkoder, 1);
        btnOpretLoenkode = new QPushButton(QStringLiteral("Opret lønkode"), this);
        btnOpretLoenkode->setObjectName(QStringLiteral("btnOpretLoenkode"));
        layout->addWidget(btnOpretLoenkode, 0, Qt::AlignLeft);
        // Id 0 asks for a new pay code, and the double-click below passes the id of the current
        // row.
        connect(btnOpretLoenkode, &QPushButton::clicked, this,
                [this] { dialogs::showErrorsOf([this] { RedigerLoenkode(0); }); });
        connect(cxgLoenkoder, &QAbstractItemView::doubleClicked, this, [this] {
            dialogs::showErrorsOf([this] {
                // Double-clicking an empty grid must do nothing, because there is no current row
                // to take an id from.
                if (!qryLoenkoder->isEmpty())
                    RedigerLoenkode(qryLoenkoder->fieldByName("ID").asInteger());
            });
        });
    }
    // Making the page here keeps nodeSelected from looking for a frame, so the tree can still list
    // the page and show the label.
    for (const QString &key : notBuilt) {
        auto *layout = new QVBoxLayout(page(key));
        auto *label = new QLabel(QStringLiteral("Siden er ikke tilgængelig i denne version."),
                                 pages.value(key));
        layout->addWidget(label);
        layout->addStretch();
        pages.value(key)->setEnabled(false);
    }
}

// Makes a table on a page and registers it under the page's key. It is not opened here; openPage
// does that when the page is first shown.
TIndstillingerTabel *TfrmIndstillinger::addTabel(const QString &Key, QWidget *Page,
                                                 const QString &Header)
{
    auto *tabel = new TIndstillingerTabel(Page, Header);
    // "Generelt/Dato tabeller" loses its blanks and the part before the slash, which gives the
    // object name "tblDatotabeller".
    tabel->setObjectName(QStringLiteral("tbl") + QString(Key).remove(u' ').section(u'/', 1));
    // Only a change is passed on. A table that reports itself unchanged must not clear the
    // window's flag, since other pages may still hold unsaved edits.
    tabel->SetOnModified([this](TfrIndstillingerStd *, bool value) {
        if (value)
            setModified(true);
    });
    tabeller.insert(Key, tabel);
    // Gem posts the open tables in this order, which is the order in which buildTables makes them.
    tabelOrder << Key;
    return tabel;
}

// Ties a spin box to the current number of a number series. Series is a plain pointer kept by the
// handlers, so the row object must live as long as the window uses the box.
void TfrmIndstillinger::bindSeries(QSpinBox *Spin, TIndstillingerRow *Series)
{
    Spin->setRange(0, 2147483647);
    // Without a row for the series there is nothing to write the number to, so the box is disabled
    // and shows 0.
    loaders << [=] {
        Spin->setEnabled(Series->DataSet()->active() && !Series->DataSet()->isEmpty());
        Spin->setValue(Series->Value(QStringLiteral("AKTUELTNUMMER")).toInt());
    };
    connect(Spin, &QSpinBox::valueChanged, this, [=, this](int value) {
        if (loading)
            return;
        Series->SetValue(QStringLiteral("AKTUELTNUMMER"), value);
        setModified(true);
    });
    // The database refuses a number below the series' current one; the field then shows the
    // number it keeps.
    connect(Spin, &QSpinBox::editingFinished, this, [=, this] {
        dialogs::showErrorsOf([=, this] {
            // The steps depend on their order: cancel drops the refused number, loadControls can
            // then show the one that was kept, and the rethrow hands the reason to showErrorsOf.
            // Reloading before cancel would show the refused number again.
            try {
                Series->Post();
            } catch (...) {
                Series->DataSet()->cancel();
                loadControls();
                throw;
            }
        });
    });
}

// Gives each table its statements, columns, defaults and checks. A check refuses a row by
// throwing, with the text meant for the user. The look-up data sets are not open yet at this
// point, so the columns receive item sources and not finished lists.
void TfrmIndstillinger::buildTables()
{
    const auto editable = [](const char *field, const char *caption, int maxLength = 0) {
        grid::Column c(QString::fromLatin1(field), QString::fromUtf8(caption));
        c.editable = true;
        c.maxLength = maxLength;
        return c;
    };
    const auto lookup = [](const char *field, const char *caption, grid::LookupItems items) {
        grid::Column c(QString::fromLatin1(field), QString::fromUtf8(caption));
        c.lookup = std::move(items);
        return c;
    };
    const auto note = [this](QLayout *layout, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    };

    // Mapper: the folders are only edited; a folder that does not exist is shown in red.
    {
        auto *layout = new QVBoxLayout(page(QStringLiteral("Generelt/Mapper")));
        TIndstillingerTabel *t =
            addTabel(QStringLiteral("Generelt/Mapper"), page(QStringLiteral("Generelt/Mapper")));
        // The statement has no :REGNSKABS_ID, so the folders are shared by the sets of books.
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT ID, NAVN, VISNINGS_NAVN, PATH, FILE_NAME, AABN_ALTID_DIALOG FROM TUVOSYS_PATH "
            "ORDER BY VISNINGS_NAVN, ID"));
        t->qryRows->setUpdateSQL(QStringLiteral(
            "UPDATE TUVOSYS_PATH SET PATH = :PATH, FILE_NAME = :FILE_NAME, AABN_ALTID_DIALOG = "
            "COALESCE(:AABN_ALTID_DIALOG, 0) WHERE ID = :OLD_ID"));
        t->qryRows->setEmptyAsNull(QStringLiteral("PATH"));
        t->qryRows->setEmptyAsNull(QStringLiteral("FILE_NAME"));
        grid::Column dialog(QStringLiteral("AABN_ALTID_DIALOG"),
                            QString::fromUtf8("Åbn altid dialog"));
        dialog.checkBox = true;
        t->SetColumns({grid::Column(QStringLiteral("VISNINGS_NAVN"), QStringLiteral("Navn")),
                       editable("PATH", "Sti", 255), editable("FILE_NAME", "Evt. Filnavn", 100),
                       dialog});
        // Rows are neither added nor deleted here, which is why the table has no insert or delete
        // statement.
        t->SetFixedRows(true, true);
        db::DataSet *ds = t->qryRows;
        // The row is checked against recordCount before it is read, so a row number beyond the
        // data gives a plain style. An empty path is not coloured. The folder is looked up on disk
        // each time the hook runs for a filled path.
        t->grid->gridModel()->setCellStyleHook([ds](int sourceRow, const QString &field) {
            grid::CellStyle style;
            if (field.compare(QLatin1String("PATH"), Qt::CaseInsensitive) == 0 &&
                sourceRow < ds->recordCount()) {
                const QString path =
                    ds->value(sourceRow, ds->fieldIndex(QStringLiteral("PATH"))).toString();
                if (!path.trimmed().isEmpty() && !QDir(path).exists())
                    style.foreground = Qt::red;
            }
            return style;
        });
        layout->addWidget(t);
    }
    // Dato tabeller
    {
        QWidget *p = page(QStringLiteral("Generelt/Dato tabeller"));
        auto *layout = new QVBoxLayout(p);
        TIndstillingerTabel *t = addTabel(QStringLiteral("Generelt/Dato tabeller"), p);
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT ID, NAVN FROM TUVOSYS_DATO_TABEL_HOVED WHERE DELETED = 0 ORDER BY NAVN, ID"));
        t->qryRows->setInsertSQL(QStringLiteral(
            "INSERT INTO TUVOSYS_DATO_TABEL_HOVED (ID, NAVN, DELETED) VALUES (:ID, :NAVN, 0)"));
        t->qryRows->setUpdateSQL(
            QStringLiteral("UPDATE TUVOSYS_DATO_TABEL_HOVED SET NAVN = :NAVN, LASTUPDATE = "
                           "CURRENT_TIMESTAMP WHERE ID = :OLD_ID"));
        t->qryRows->setGenerator(QStringLiteral("ID"),
                                 QStringLiteral("GEN_TUVOSYS_DATO_TABEL_HOVED_ID"));
        // The column has no counterpart in the database. The calculated field gives each row the
        // same text, so that the button cell has something to show.
        t->qryRows->addCalculatedField(
            QStringLiteral("INDTAST_DATOER"),
            [](const db::DataSet::Record &) { return QVariant(QStringLiteral("Indtast datoer")); });
        grid::Column knap(QStringLiteral("INDTAST_DATOER"), QStringLiteral("Indtast datoer"));
        knap.ellipsisButton = true;
        t->SetColumns({editable("NAVN", "Dato tabel navn", 50), knap});
        // New rows are allowed and deletion is not, so there is an insert statement but no delete
        // statement.
        t->SetFixedRows(false, true);
        connect(t->grid, &grid::GridView::ellipsisButtonClicked, this, [this, t](int sourceRow) {
            dialogs::showErrorsOf([this, t, sourceRow] {
                // IndtastDatoer works on the current row, so the data set must first be moved to
                // the row whose button was clicked.
                t->qryRows->setRecNo(sourceRow);
                IndtastDatoer();
            });
        });
        layout->addWidget(t);
        note(layout, QStringLiteral("Datotabeller bruges til at angive en rækkefølge af datoer. "
                                    "Dato tabellen benyttes i Zop's lønsystem."));
    }
    // Periodisering skolepenge
    {
        // The page is built for every school, but the tree lists it just for boarding schools. For
        // others it cannot be chosen and its table stays closed.
        QWidget *p = page(QStringLiteral("Finans/Periodisering skolepenge"));
        auto *layout = new QVBoxLayout(p);
        auto *form = new QFormLayout;
        layout->addLayout(form);
        const struct
        {
            QComboBox **box;
            const char *name, *label, *field;
        } boxes[] = {
            {&cbUdligningskonto, "cbUdligningskonto", "Udligningskonto", "PERIOD_UDLIGN_KONTO_ID"},
            {&cbSkolepengeKonto, "cbSkolepengeKonto", "Skolepenge indtægt",
             "PERIOD_SKOLEPENGE_KONTO_ID"},
            {&cbStatsstoetteKonto, "cbStatsstoetteKonto", "Statsstøtteudgift",
             "PERIOD_TILSKUD_KONTO_ID"},
            {&cbSkolepengeAbontype, "cbSkolepengeAbontype", "Skolepenge abontype",
             "PERIOD_SKOLEPENGE_ABON_ID"},
        };
        for (const auto &b : boxes)
            *b.box = addBoundCombo(form, b.name, QString::fromUtf8(b.label),
                                   QString::fromLatin1(b.field));
        edtPeriodiseringBilagsnr = new QSpinBox(this);
        edtPeriodiseringBilagsnr->setObjectName(QStringLiteral("edtPeriodiseringBilagsnr"));
        // The series' row object was made in the constructor before this runs; the pointer is
        // taken once and kept.
        bindSeries(edtPeriodiseringBilagsnr, periodSerie.get());
        form->addRow(QStringLiteral("Bilagsnr"), edtPeriodiseringBilagsnr);
        note(layout, QStringLiteral("Bilagsnummeret tæller selv op for hver periodisering."));
        TIndstillingerTabel *t = addTabel(QStringLiteral("Finans/Periodisering skolepenge"), p);
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT ID, REGNSKABS_ID, UGE_PRIS, FRA_DATO, TIL_DATO FROM TUVOFI_SKLPENGE_UGEPRIS "
            "WHERE REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY FRA_DATO, ID"));
        t->qryRows->setInsertSQL(QStringLiteral(
            "INSERT INTO TUVOFI_SKLPENGE_UGEPRIS (ID, REGNSKABS_ID, UGE_PRIS, FRA_DATO, TIL_DATO, "
            "DELETED) VALUES (:ID, :REGNSKABS_ID, :UGE_PRIS, :FRA_DATO, :TIL_DATO, 0)"));
        t->qryRows->setUpdateSQL(QStringLiteral(
            "UPDATE TUVOFI_SKLPENGE_UGEPRIS SET UGE_PRIS = :UGE_PRIS, FRA_DATO = :FRA_DATO, "
            "TIL_DATO = :TIL_DATO WHERE ID = :OLD_ID AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
        t->qryRows->setGenerator(QStringLiteral("ID"),
                                 QStringLiteral("GEN_TUVOFI_SKLPENGE_UGEPRIS_ID"));
        t->SetColumns(
            {BelobKolonne(QStringLiteral("UGE_PRIS"), QStringLiteral("Skolepenge uge pris")),
             DatoKolonne(QStringLiteral("FRA_DATO"), QStringLiteral("Fra dato")),
             DatoKolonne(QStringLiteral("TIL_DATO"), QStringLiteral("Til dato"))});
        t->ParseAmount(QStringLiteral("UGE_PRIS"));
        t->ParseDate(QStringLiteral("FRA_DATO"));
        t->ParseDate(QStringLiteral("TIL_DATO"));
        t->SetFixedRows(false, true);
        db::DataSet *ds = t->qryRows;
        // The overlap is checked against the rows in memory, so periods posted but not yet saved
        // count too. The current row is left out by position and not by id, since a new row may
        // not have an id yet. The text from UgeprisFejl is thrown, and the row is not posted.
        t->OnFoerPost = [ds] {
            const auto ugepris = [ds](int r) {
                return TUgepris{ds->value(r, ds->fieldIndex(QStringLiteral("ID"))),
                                ds->value(r, ds->fieldIndex(QStringLiteral("FRA_DATO"))).toDate(),
                                ds->value(r, ds->fieldIndex(QStringLiteral("TIL_DATO"))).toDate()};
            };
            QList<TUgepris> andre;
            for (int r = 0; r < ds->recordCount(); ++r)
                if (r != ds->recNo())
                    andre << ugepris(r);
            const QString refusal = UgeprisFejl(ugepris(ds->recNo()), andre);
            if (!refusal.isEmpty())
                throw std::runtime_error(refusal.toStdString());
        };
        layout->addWidget(t, 1);
    }
    // Tilskudstyper
    {
        QWidget *p = page(QStringLiteral("Tilskud/Tilskudstyper"));
        auto *layout = new QVBoxLayout(p);
        TIndstillingerTabel *t = addTabel(QStringLiteral("Tilskud/Tilskudstyper"), p);
        // This page and "Elevstøtte" share one table, split by \"ER_SU-TILSKUD\": 0 here and 1
        // there. The insert writes a fixed 0 so that a new row stays on this page. The column name
        // must be quoted because of its hyphen.
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT ID, REGNSKABS_ID, NAVN, KONTO_ID, TERMINS_BELOB FROM TUVO_TILSKUDSTYPER WHERE "
            "\"ER_SU-TILSKUD\" = 0 AND REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY "
            "NAVN, ID"));
        t->qryRows->setInsertSQL(QStringLiteral(
            "INSERT INTO TUVO_TILSKUDSTYPER (ID, NAVN, KONTO_ID, \"ER_SU-TILSKUD\", REGNSKABS_ID, "
            "DELETED) VALUES (:ID, :NAVN, :KONTO_ID, 0, :REGNSKABS_ID, 0)"));
        t->qryRows->setUpdateSQL(QStringLiteral(
            "UPDATE TUVO_TILSKUDSTYPER SET NAVN = :NAVN, KONTO_ID = :KONTO_ID, LASTUPDATE = "
            "CURRENT_TIMESTAMP WHERE ID = :OLD_ID AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
        // Deleting marks the row, and the select then leaves it out. The row remains for what
        // still refers to it.
        t->qryRows->setDeleteSQL(QStringLiteral(
            "UPDATE TUVO_TILSKUDSTYPER SET DELETED = 1, LASTUPDATE = CURRENT_TIMESTAMP WHERE ID = "
            ":OLD_ID AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
        t->qryRows->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVO_TILSKUDSTYPER_ID"));
        t->qryRows->setEmptyAsNull(QStringLiteral("NAVN"));
        t->SetColumns({editable("NAVN", "Navn", 50),
                       lookup("KONTO_ID", "Konto", KontoOpslagItems(qryKontoA))});
        db::DataSet *ds = t->qryRows;
        t->OnFoerPost = [ds] {
            const QString refusal = TilskudstypeFejl(
                ds->fieldByName(QStringLiteral("NAVN")).asString(), rowValue(ds, "KONTO_ID"));
            if (!refusal.isEmpty())
                throw std::runtime_error(refusal.toStdString());
        };
        t->OnFoerSlet = [ds] {
            // The WHERE lets through just a positive answer, so a type that is not in use gives no
            // row. Throwing stops the deletion before the row is marked.
            if (IndstillingerIBrug(QStringLiteral("SELECT ABB_TILSKUD_ER_I_BRUG FROM "
                                                  "SP_UVO_ABBTILSKUD_CHECK_I_BRUG(:ID) WHERE "
                                                  "ABB_TILSKUD_ER_I_BRUG = 1"),
                                   ds->fieldByName(QStringLiteral("ID")).asInteger(),
                                   "Sql fejl ved opslag i Tilskud tabel."))
                throw std::runtime_error(
                    "Tilskudstypen kan ikke slettes da den er tilknyttet et abonnement.");
        };
        layout->addWidget(t, 1);
        note(layout, QStringLiteral("Et tilskud fratrækkes abonnementet ved hver "
                                    "abonnementskørsel."));
    }
    // Elevstøtte
    {
        QWidget *p = page(QStringLiteral("Tilskud/Elevstøtte"));
        auto *layout = new QVBoxLayout(p);
        lblSkoleUger = new QLabel(this);
        lblSkoleUger->setObjectName(QStringLiteral("lblSkoleUger"));
        layout->addWidget(lblSkoleUger);
        auto *form = new QFormLayout;
        layout->addLayout(form);
        edtAntalTerminer = new QSpinBox(this);
        edtAntalTerminer->setObjectName(QStringLiteral("edtAntalTerminer"));
        edtAntalTerminer->setRange(0, 52);
        // The lowest value is shown as a blank, so 0 looks like a field not filled in.
        edtAntalTerminer->setSpecialValueText(QStringLiteral(" "));
        loaders << [this] {
            edtAntalTerminer->setValue(
                row->Value(QStringLiteral("ANTAL_TERMINER_PAA_AAR")).toInt());
        };
        connect(edtAntalTerminer, &QSpinBox::valueChanged, this, [this](int value) {
            if (loading)
                return;
            // 0 is stored as null, which TerminsBelob refuses with a request for the number of
            // terms.
            row->SetValue(QStringLiteral("ANTAL_TERMINER_PAA_AAR"),
                          value < 1 ? QVariant() : QVariant(value));
            setModified(true);
        });
        form->addRow(QString::fromUtf8("Antal terminer på 1 år"), edtAntalTerminer);
        seSkoleaar = new QSpinBox(this);
        seSkoleaar->setObjectName(QStringLiteral("seSkoleaar"));
        seSkoleaar->setRange(2000, 2099);
        // The value is set before the signal is connected, so building the page does not call
        // skoleaarChanged.
        seSkoleaar->setValue(std::clamp(UvoSchoolYearOf(QDate::currentDate()), 2000, 2099));
        connect(seSkoleaar, &QSpinBox::valueChanged, this, [this](int year) {
            dialogs::showErrorsOf([this, year] { skoleaarChanged(year); });
        });
        form->addRow(QString::fromUtf8("Skoleår"), seSkoleaar);
        btnBeregnTerminsBelob = new QPushButton(QString::fromUtf8("Beregn termins beløb"), this);
        btnBeregnTerminsBelob->setObjectName(QStringLiteral("btnBeregnTerminsBelob"));
        connect(btnBeregnTerminsBelob, &QPushButton::clicked, this,
                [this] { dialogs::showErrorsOf([this] { BeregnTerminsBelob(); }); });
        layout->addWidget(btnBeregnTerminsBelob, 0, Qt::AlignLeft);
        TIndstillingerTabel *t = addTabel(QString::fromUtf8("Tilskud/Elevstøtte"), p);
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT ID, REGNSKABS_ID, NAVN, KONTO_ID, TERMINS_BELOB, UGETILSKUD, AKTIV_AAR FROM "
            "TUVO_TILSKUDSTYPER WHERE \"ER_SU-TILSKUD\" = 1 AND AKTIV_AAR = :AKTIV_AAR AND "
            "REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY AKTIV_AAR, UGETILSKUD DESC, "
            "ID"));
        // A new term amount and account can be saved, while name and weekly support are left out
        // because the page shows them without editing.
        t->qryRows->setUpdateSQL(QStringLiteral(
            "UPDATE TUVO_TILSKUDSTYPER SET KONTO_ID = :KONTO_ID, TERMINS_BELOB = :TERMINS_BELOB, "
            "DELETED = 0, LASTUPDATE = CURRENT_TIMESTAMP WHERE ID = :OLD_ID"));
        // The select needs a year before the table is first opened; skoleaarChanged replaces it
        // when another year is chosen.
        t->qryRows->setParam(QStringLiteral("AKTIV_AAR"), seSkoleaar->value());
        t->SetColumns(
            {grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn")),
             grid::Column(QStringLiteral("UGETILSKUD"), QStringLiteral("Ugetilskud")),
             grid::Column(QStringLiteral("TERMINS_BELOB"), QString::fromUtf8("Terminsbeløb")),
             lookup("KONTO_ID", "Konto", KontoOpslagItems(qryKontoA))});
        t->SetFixedRows(true, true);
        actKopierKontonr = new QAction(QStringLiteral("Kopier kontonr til alle linier"), t->grid);
        actKopierKontonr->setObjectName(QStringLiteral("actKopierKontonr"));
        actRegulereSatser = new QAction(QStringLiteral("Regulere satser"), t->grid);
        actRegulereSatser->setObjectName(QStringLiteral("actRegulereSatser"));
        t->grid->addAction(actKopierKontonr);
        t->grid->addAction(actRegulereSatser);
        // With this policy a right-click on the grid shows the actions added above as its menu.
        t->grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(actKopierKontonr, &QAction::triggered, this,
                [this] { dialogs::showErrorsOf([this] { KopierKontonr(); }); });
        connect(actRegulereSatser, &QAction::triggered, this,
                [this] { dialogs::showErrorsOf([this] { ShowLoenRegulereSatser(this); }); });
        layout->addWidget(t, 1);
    }
    // Depositum: a row whose account holds postings is neither edited nor deleted.
    {
        QWidget *p = page(QStringLiteral("Depositum/Depositum"));
        auto *layout = new QVBoxLayout(p);
        TIndstillingerTabel *t = addTabel(QStringLiteral("Depositum/Depositum"), p);
        // DEPOSITUM_AKTIV is worked out by the query and is 1 when the account has at least one
        // posting. It is no column of the table, so the insert and update leave it out.
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT D.ID, D.REGNSKABS_ID, D.KONTO_ID, CAST(CASE WHEN EXISTS (SELECT 1 FROM "
            "TUVOFI_POSTERING P WHERE P.KONTO_ID = D.KONTO_ID) THEN 1 ELSE 0 END AS SMALLINT) AS "
            "DEPOSITUM_AKTIV FROM TUVOFI_DEPOSITUMKONTO D LEFT JOIN TUVOFI_KONTO K ON K.ID = "
            "D.KONTO_ID WHERE D.REGNSKABS_ID = :REGNSKABS_ID AND D.DELETED = 0 ORDER BY K.KONTONR, "
            "D.ID"));
        t->qryRows->setInsertSQL(QStringLiteral(
            "INSERT INTO TUVOFI_DEPOSITUMKONTO (ID, KONTO_ID, REGNSKABS_ID, DELETED) VALUES (:ID, "
            ":KONTO_ID, :REGNSKABS_ID, 0)"));
        t->qryRows->setUpdateSQL(QStringLiteral(
            "UPDATE TUVOFI_DEPOSITUMKONTO SET KONTO_ID = :KONTO_ID WHERE ID = :OLD_ID AND "
            "REGNSKABS_ID = :OLD_REGNSKABS_ID"));
        t->qryRows->setDeleteSQL(QStringLiteral(
            "UPDATE TUVOFI_DEPOSITUMKONTO SET DELETED = 1 WHERE ID = :OLD_ID AND REGNSKABS_ID = "
            ":OLD_REGNSKABS_ID"));
        t->qryRows->setGenerator(QStringLiteral("ID"),
                                 QStringLiteral("GEN_TUVOFI_DEPOSITUMKONTO_ID"));
        db::DataSet *konti = qryKontoC;
        // The name is found among the accounts already read, so it follows a newly chosen account
        // before the row is saved. Without an account, or before the look-up is open, the cell
        // stays empty.
        t->qryRows->addCalculatedField(
            QStringLiteral("NAVN"), [konti](const db::DataSet::Record &r) {
                const QVariant id = r.fieldByName(QStringLiteral("KONTO_ID")).variant();
                if (id.isNull() || !konti->active())
                    return QVariant();
                const int idColumn = konti->fieldIndex(QStringLiteral("ID"));
                for (int i = 0; i < konti->recordCount(); ++i)
                    if (konti->value(i, idColumn).toInt() == id.toInt())
                        return konti->value(i, konti->fieldIndex(QStringLiteral("BESKRIVELSE")));
                return QVariant();
            });
        grid::Column aktiv(QStringLiteral("DEPOSITUM_AKTIV"), QStringLiteral("Aktiv"));
        aktiv.tick = [](const QVariant &v) { return v.toInt() == 1; };
        t->SetColumns({lookup("KONTO_ID", "Kontonr", KontoOpslagItems(qryKontoC, "KONTONR")),
                       grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn")), aktiv});
        db::DataSet *ds = t->qryRows;
        // Used both before posting and before deleting, so the two refusals cannot differ. It is
        // the actual guard; updateDepositum merely keeps the user from starting an edit that would
        // be refused.
        const auto refuse = [ds] {
            if (!DepositumKanRedigeres(rowValue(ds, "DEPOSITUM_AKTIV")))
                throw std::runtime_error("Kontoen har posteringer og kan ikke ændres.");
        };
        t->OnFoerPost = [ds, refuse] {
            refuse();
            if (rowValue(ds, "KONTO_ID").isNull())
                throw std::runtime_error("Konto skal vælges.");
        };
        t->OnFoerSlet = refuse;
        // The query has not worked out this field for a new row, so it is set to 0, meaning no
        // postings, and the row can be edited.
        t->OnNyRaekke = [ds] { ds->setFieldValue(QStringLiteral("DEPOSITUM_AKTIV"), 0); };
        // Whether a row may be edited differs from row to row, so grid and button are adjusted
        // each time the current row changes.
        connect(ds, &db::DataSet::currentChanged, this, [this] { updateDepositum(); });
        layout->addWidget(t, 1);
        note(layout, QStringLiteral("Bevægelser på depositumkonti vises på kundens kontokort under "
                                    "fanebladet \"Deposita\". En konto med posteringer kan ikke "
                                    "ændres."));
    }
    // Lommepenge
    {
        QWidget *p = page(QStringLiteral("Lommepenge/Lommepenge"));
        auto *layout = new QVBoxLayout(p);
        auto *form = new QFormLayout;
        layout->addLayout(form);
        const struct
        {
            QComboBox **box;
            const char *name, *label, *field;
        } boxes[] = {
            {&cbLommeSamlekonto, "cbLommeSamlekonto", "Samlekonto", "LOMMEPENGE_SAMLEKONTO_ID"},
            {&cbLommeIndkontoKasse, "cbLommeIndkontoKasse", "Indkonto kasse",
             "LOMMEPENGE_INDKONTO_ID"},
            {&cbLommeIndkontoBank, "cbLommeIndkontoBank", "Indkonto bank",
             "LOMMEPENGE_INDKONTO_BANK_ID"},
        };
        for (const auto &b : boxes)
            *b.box = addBoundCombo(form, b.name, QString::fromUtf8(b.label),
                                   QString::fromLatin1(b.field));
        edtLommeStartBilagsnr = new QSpinBox(this);
        edtLommeStartBilagsnr->setObjectName(QStringLiteral("edtLommeStartBilagsnr"));
        bindSeries(edtLommeStartBilagsnr, lommeSerie.get());
        form->addRow(QStringLiteral("Start bilagsnr."), edtLommeStartBilagsnr);
        layout->addWidget(new QLabel(QStringLiteral("Udkonto"), this));
        TIndstillingerTabel *t = addTabel(QStringLiteral("Lommepenge/Lommepenge"), p);
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT ID, REGNSKABS_ID, KONTO_ID, NAVN, IND_UD FROM TUVOFI_LOMMEPNG_KONTO WHERE "
            "IND_UD = 'U' AND REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY ID"));
        t->qryRows->setInsertSQL(QStringLiteral(
            "INSERT INTO TUVOFI_LOMMEPNG_KONTO (ID, KONTO_ID, NAVN, IND_UD, REGNSKABS_ID, DELETED) "
            "VALUES (:ID, :KONTO_ID, :NAVN, 'U', :REGNSKABS_ID, 0)"));
        t->qryRows->setUpdateSQL(QStringLiteral("UPDATE TUVOFI_LOMMEPNG_KONTO SET KONTO_ID = "
                                                ":KONTO_ID, NAVN = :NAVN WHERE ID = :OLD_ID "
                                                "AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
        t->qryRows->setGenerator(QStringLiteral("ID"),
                                 QStringLiteral("GEN_TUVOFI_LOMMEPNG_KONTO_ID"));
        t->qryRows->setEmptyAsNull(QStringLiteral("NAVN"));
        t->SetColumns({lookup("KONTO_ID", "Kontonr", KontoOpslagItems(qryKontoC)),
                       editable("NAVN", "Beskrivelse", 50)});
        t->SetFixedRows(false, true);
        db::DataSet *ds = t->qryRows;
        // The insert writes a fixed 'U'. Setting it here as well keeps the row in memory in step
        // with what is stored and what the select asks for.
        t->OnNyRaekke = [ds] { ds->setFieldValue(QStringLiteral("IND_UD"), QStringLiteral("U")); };
        layout->addWidget(t, 1);
    }
    // Lommepengetyper
    {
        QWidget *p = page(QStringLiteral("Lommepenge/Lommepengetyper"));
        auto *layout = new QVBoxLayout(p);
        TIndstillingerTabel *t = addTabel(QStringLiteral("Lommepenge/Lommepengetyper"), p);
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT ID, REGNSKABS_ID, NAVN FROM TUVOPA_LOMMEPENGE_TYPE WHERE REGNSKABS_ID = "
            ":REGNSKABS_ID AND DELETED = 0 ORDER BY NAVN, ID"));
        t->qryRows->setInsertSQL(QStringLiteral(
            "INSERT INTO TUVOPA_LOMMEPENGE_TYPE (ID, NAVN, REGNSKABS_ID, DELETED) VALUES (:ID, "
            ":NAVN, :REGNSKABS_ID, 0)"));
        t->qryRows->setUpdateSQL(QStringLiteral(
            "UPDATE TUVOPA_LOMMEPENGE_TYPE SET NAVN = :NAVN WHERE ID = :OLD_ID AND REGNSKABS_ID = "
            ":OLD_REGNSKABS_ID"));
        t->qryRows->setDeleteSQL(QStringLiteral(
            "UPDATE TUVOPA_LOMMEPENGE_TYPE SET DELETED = 1 WHERE ID = :OLD_ID AND REGNSKABS_ID = "
            ":OLD_REGNSKABS_ID"));
        t->qryRows->setGenerator(QStringLiteral("ID"),
                                 QStringLiteral("GEN_TUVOPA_LOMMEPENGE_TYPE_ID"));
        t->qryRows->setEmptyAsNull(QStringLiteral("NAVN"));
        t->SetColumns({editable("NAVN", "Type navn", 25)});
        layout->addWidget(t, 1);
    }
    // The reminder levels on "Rykkere", written through the database's procedure.
    {
        QWidget *p = page(QStringLiteral("Finans/Rykkere"));
        TIndstillingerTabel *t = addTabel(QStringLiteral("Finans/Rykkere"), p);
        t->qryRows->setSelectSQL(QStringLiteral(
            "SELECT ID, REGNSKABS_ID, ANTALDAGE, GEBYR, BESKRIVELSE, SKABELON FROM "
            "TUVOPA_RYKKERDAGE WHERE REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY "
            "ANTALDAGE, ID"));
        // One procedure serves all three statements: the fifth argument is 0 for insert and update
        // and 1 for delete. The argument order is the procedure's own and differs from the
        // select's column order.
        const QString iu = QStringLiteral(
            "EXECUTE PROCEDURE SP_TUVOPA_RYKKERDAGE_IUD(:ID, :ANTALDAGE, :GEBYR, :REGNSKABS_ID, 0, "
            ":SKABELON, :BESKRIVELSE)");
        t->qryRows->setInsertSQL(iu);
        t->qryRows->setUpdateSQL(iu);
        t->qryRows->setDeleteSQL(QStringLiteral(
            "EXECUTE PROCEDURE SP_TUVOPA_RYKKERDAGE_IUD(:OLD_ID, NULL, NULL, :OLD_REGNSKABS_ID, 1, "
            "NULL, NULL)"));
        t->qryRows->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOPA_RYKKERDAGE_ID"));
        t->qryRows->setEmptyAsNull(QStringLiteral("BESKRIVELSE"));
        grid::Column dage(QStringLiteral("ANTALDAGE"), QStringLiteral("Antaldage"));
        dage.editable = true;
        dage.wholeNumber = true;
        dage.minimum = 0;
        dage.maximum = 9999;
        // The template list is read through the window when the drop-down needs it, because
        // openPage fills rykkerSkabeloner long after this column is made.
        t->SetColumns({dage, BelobKolonne(QStringLiteral("GEBYR"), QStringLiteral("Gebyr")),
                       editable("BESKRIVELSE", "Beskrivelse", 50),
                       lookup("SKABELON", "Skabelon", [this] { return rykkerSkabeloner; })});
        t->ParseAmount(QStringLiteral("GEBYR"));
        // The cast is unchecked and relies on buildPages having given this page a QFormLayout.
        // Another layout type there would break this line without a compile error.
        static_cast<QFormLayout *>(p->layout())->addRow(t);
    }
}

void TfrmIndstillinger::updateDepositum()
{
    // Rows may change while the table is closed, and then there is no row to judge.
    TIndstillingerTabel *t = tabeller.value(QStringLiteral("Depositum/Depositum"));
    if (!t || !t->qryRows->active())
        return;
    // An empty table counts as open for editing, since there is no row with postings to protect.
    const bool open =
        t->qryRows->isEmpty() || DepositumKanRedigeres(rowValue(t->qryRows, "DEPOSITUM_AKTIV"));
    t->grid->setEditTriggers(open ? QAbstractItemView::DoubleClicked |
                                        QAbstractItemView::SelectedClicked |
                                        QAbstractItemView::EditKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
    t->btnSlet->setEnabled(open);
}

// Fetches what a page needs the first time it is shown: the letter templates, the calendar and the
// table's rows. Later visits find it in place and do nothing. The window's transaction must exist,
// as the table is opened with it.
void TfrmIndstillinger::openPage(const QString &Key)
{
    if (Key == QStringLiteral("Finans/Rykkere") && !skabelonerLoaded) {
        // Set before the attempt, so a failing look-up is not repeated on later visits; the list
        // then holds just the blank choice.
        skabelonerLoaded = true;
        rykkerSkabeloner = {{QVariant(), QString()}};
        // The reminder letter's templates; a school without the printout, or without the shared
        // database at hand, offers none.
        try {
            TUdskriftController controller(this, 103);
            db::DataSet &templates = controller.Templates;
            // The templates are copied out because the controller, and its data set with it, is
            // gone at the end of the block.
            for (int r = 0; r < templates.recordCount(); ++r)
                rykkerSkabeloner.push_back(
                    {templates.value(r, templates.fieldIndex(QStringLiteral("ID"))).toString(),
                     templates.value(r, templates.fieldIndex(QStringLiteral("NAVN"))).toString()});
        } catch (const std::exception &) {
        }
    }
    if (Key == QString::fromUtf8("Tilskud/Elevstøtte") && !kalender) {
        TVindropOkonomiSystem *system = OkonomiSystem();
        kalender = std::make_unique<TKalender>(system->Database(), system->ReadTransaction(),
                                               system->Config().SkoleId);
        // A calendar that cannot be read is reported, but the page still opens so that the
        // accounts can be edited.
        try {
            kalender->Aabn();
        } catch (const std::exception &e) {
            Dialogs().error(QString::fromStdString(e.what()));
        }
        // Called before the table is opened, so here it sets the week count, the label and the
        // year parameter without reading rows.
        skoleaarChanged(seSkoleaar->value());
    }
    TIndstillingerTabel *t = tabeller.value(Key);
    if (t && !t->IsOpen()) {
        t->Open(*transaction);
        if (Key == QStringLiteral("Depositum/Depositum"))
            updateDepositum();
    }
}

void TfrmIndstillinger::skoleaarChanged(int Year)
{
    if (loading || Year < 2000 || !kalender)
        return;
    kalender->Skoleaar = Year;
    // A calendar without weeks gives 0, and TerminsBelob then refuses to calculate instead of
    // setting the amounts to 0.
    skoleUger = kalender->Uger().empty() ? 0 : kalender->AntalUgerISkoleaar();
    lblSkoleUger->setText(QString::fromUtf8("Antal skole uger på 1 år hentet fra kalenderen ") +
                          QString::number(skoleUger) + QStringLiteral(" uger."));
    TIndstillingerTabel *t = tabeller.value(QString::fromUtf8("Tilskud/Elevstøtte"));
    // The parameter must be in place before the rows are read again, or the table would show the
    // former year. A table not opened yet picks it up when it opens.
    t->qryRows->setParam(QStringLiteral("AKTIV_AAR"), Year);
    if (t->IsOpen())
        t->Genaabn();
}

void TfrmIndstillinger::BeregnTerminsBelob()
{
    TIndstillingerTabel *t = tabeller.value(QString::fromUtf8("Tilskud/Elevstøtte"));
    db::DataSet *ds = t->qryRows;
    // A row still being edited is checked and posted first; if it is refused, the calculation does
    // not start.
    t->GemRække();
    const QVariant terminer = row->Value(QStringLiteral("ANTAL_TERMINER_PAA_AAR"));
    // Both refusals come before any row is touched.
    TerminsBelob(db::Decimal(0, 2), skoleUger, terminer);
    const int current = ds->recNo();
    for (int r = 0; r < ds->recordCount(); ++r) {
        ds->setRecNo(r);
        // A row without a weekly support counts as 0.00. With 250.00 a week, 42 weeks and 10
        // terms, a row gets 1050.00.
        const QVariant uge = rowValue(ds, "UGETILSKUD");
        const db::Decimal ugetilskud =
            db::isDecimalVariant(uge) ? uge.value<db::Decimal>() : db::Decimal(0, 2);
        ds->edit();
        ds->setFieldValue(QStringLiteral("TERMINS_BELOB"),
                          QVariant::fromValue(TerminsBelob(ugetilskud, skoleUger, terminer)));
        ds->post();
    }
    // The loop has moved the current row, so the user's place is restored.
    ds->setRecNo(current);
    // The rows are posted directly and not through the grid, so the change is reported here.
    // Without it, closing would not ask and the new amounts would be rolled back.
    if (ds->recordCount() > 0)
        setModified(true);
}

void TfrmIndstillinger::KopierKontonr()
{
    TIndstillingerTabel *t = tabeller.value(QString::fromUtf8("Tilskud/Elevstøtte"));
    db::DataSet *ds = t->qryRows;
    if (ds->isEmpty())
        return;
    // Posting first means that an account just chosen in the current row is the one copied.
    t->GemRække();
    const int current = ds->recNo();
    // Read before the loop, which moves the current row. If the row has no account, the others are
    // emptied as well.
    const QVariant konto = rowValue(ds, "KONTO_ID");
    for (int r = 0; r < ds->recordCount(); ++r) {
        ds->setRecNo(r);
        ds->edit();
        ds->setFieldValue(QStringLiteral("KONTO_ID"), konto);
        ds->post();
    }
    ds->setRecNo(current);
    setModified(true);
}

void TfrmIndstillinger::IndtastDatoer()
{
    TIndstillingerTabel *t = tabeller.value(QStringLiteral("Generelt/Dato tabeller"));
    db::DataSet *ds = t->qryRows;
    if (ds->isEmpty())
        return;
    t->GemRække();
    // The date-table window works in a transaction of its own: a table made or renamed here is
    // saved first, or that window would not find it.
    if (modified) {
        // Answering no stops here without opening the date window, and the edits stay unsaved in
        // the window.
        if (!Dialogs().askYesNo(QStringLiteral("Der er ændringer vil du gemme?"),
                                QStringLiteral("Bekræft")))
            return;
        Gem();
    }
    ShowDatoTabel(this, ds->fieldByName(QStringLiteral("ID")).asInteger(),
                  ds->fieldByName(QStringLiteral("NAVN")).asString());
}

// Runs on a click and once from Prepare, because loading the tick with setChecked sends no click.
// Disabled fields keep their contents.
void TfrmIndstillinger::applyNetsFields()
{
    const bool on = chkPbsBruger->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{
             edtDataleverandor, edtDebGruppeNr, edtEksportSti, edtImportSti, chkPbsTotal,
             edtKontonr, edtRegnr, edtNetsNummer, edtNetsCvr})
        w->setEnabled(on);
}

void TfrmIndstillinger::loadControls()
{
    // The former value is put back instead of false, so a call from within Prepare does not end
    // Prepare's own loading state too early.
    const bool was = loading;
    loading = true;
    for (const auto &load : loaders)
        load();
    loading = was;
}

// Connects the window to the database and fills it; it must run once before the window is shown.
// The order is fixed: transaction, data sets, drop-down lists, controls, tree. If it throws, the
// window is half filled and ShowIndstillinger deletes it.
void TfrmIndstillinger::Prepare()
{
    TUvoConfig &config = OkonomiSystem()->Config();
    loading = true;
    memOm->setPlainText(TUvoVersionInfo(&OkonomiSystem()->Database()).VersionLines().join(u'\n'));
    chkVisSomKunde->setChecked(config.ShowAsCustomer);
    chkVisSomKunde->setVisible(config.IsTestEnvironment() || config.ShowAsCustomer);
    btnVisLog->setVisible(config.IsSupportUser());

    transaction = std::make_unique<db::Transaction>(&OkonomiSystem()->Database());
    transaction->start();
    for (db::DataSet *ds : {qryIndstillinger, qryKontoA, qryKontoB, qryKontoC, qryAbtyper,
                            qryPeriodSerie, qryLommeSerie, qryLoenkoder}) {
        ds->setDatabase(&OkonomiSystem()->Database());
        // Reading and writing share the window's transaction, so a data set read again also sees
        // what was posted but not yet saved.
        ds->setTransaction(transaction.get());
        ds->setUpdateTransaction(transaction.get());
        ds->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        if (ds != qryLoenkoder) // opened when its page is first shown
            ds->open();
    }
    // Puts the blank choice first, as bindCombo expects, and keeps the id as the item's data.
    auto fill = [](QComboBox *box, db::DataSet *lookup) {
        box->clear();
        box->addItem(QString(), QVariant());
        const int id = lookup->fieldIndex(QStringLiteral("ID"));
        const int text = lookup->fieldIndex(QStringLiteral("VISNING"));
        for (int r = 0; r < lookup->recordCount(); ++r)
            box->addItem(lookup->value(r, text).toString(), lookup->value(r, id));
    };
    fill(cbGebyrKonto, qryKontoA);
    fill(cbRykkerKonto, qryKontoB);
    for (QComboBox *box : {cbUdligningskonto, cbSkolepengeKonto, cbStatsstoetteKonto})
        fill(box, qryKontoA);
    fill(cbSkolepengeAbontype, qryAbtyper);
    for (QComboBox *box : {cbLommeSamlekonto, cbLommeIndkontoKasse, cbLommeIndkontoBank})
        fill(box, qryKontoC);
    // The lists must be filled by now, because a drop-down's loader looks for the stored id among
    // its items.
    loadControls();
    applyNetsFields();
    loading = false;
    // Whatever filling the controls may have reported is not an edit by the user.
    modified = false;

    tvNavigation->clear();
    const bool kostskole = config.Fagsystem == 3;
    for (const TIndstillingerNode &group : IndstillingerTree(kostskole)) {
        auto *item = new QTreeWidgetItem(tvNavigation, {group.Text});
        item->setData(0, Qt::UserRole, QString());
        for (const TIndstillingerNode &child : group.Children) {
            auto *sub = new QTreeWidgetItem(item, {child.Text});
            // A node with children of its own is a heading and gets no key. A leaf on the third
            // level is keyed by its nearest parent, so the key is "Nets/Nets Gebyr" and not
            // "Finans/Nets/Nets Gebyr".
            sub->setData(0, Qt::UserRole,
                         child.Children.isEmpty() ? keyOf(group.Text, child.Text) : QString());
            for (const TIndstillingerNode &leaf : child.Children) {
                auto *l = new QTreeWidgetItem(sub, {leaf.Text});
                l->setData(0, Qt::UserRole, keyOf(child.Text, leaf.Text));
            }
        }
    }
    tvNavigation->expandAll();
    pcPages->setCurrentWidget(pages.value(QString()));
}

// Makes the frame of a key, puts it on a new page and opens it with the window's transaction. A
// key without a frame gives null and leaves no page behind. A new frame must also be listed in
// frameOrder, or Gem will not post its edits.
TfrIndstillingerStd *TfrmIndstillinger::makeFrame(const QString &Key)
{
    TfrIndstillingerStd *frame = nullptr;
    if (Key == QLatin1String("Finans/Bank"))
        frame = new TfrIndstillingerBank;
    else if (Key == QLatin1String("Debitor/Debitor"))
        frame = new TfrIndstillingerDebitor;
    else if (Key == QLatin1String("Kreditor/Kreditor"))
        frame = new TfrKreditorIndstillinger;
    else if (Key == QLatin1String("Generelt/Nummerserie"))
        frame = new TfrIndstillingerNummerSerie;
    else if (Key == QLatin1String("Finans/Kladder"))
        frame = new TfrIndstillingerKladder;
    else if (Key == QLatin1String("Finans/Moms"))
        frame = new TfrIndstillingerMomsTyper;
    else if (Key == QLatin1String("Debitor/Debitor Gruppe"))
        frame = new TfrIndstillingerDebitorGruppe;
    else if (Key == QLatin1String("Debitor/Betalingsbetingelser"))
        frame = new TfrIndstillingerBetBeting;
    else if (Key == QLatin1String("Abonnement/Terminer"))
        frame = new TfrIndstillingerTerminer;
    else if (Key == QLatin1String("Rabat/Rabattyper"))
        frame = new TfrIndstillingerRabatTypeDef;
    else if (Key == QStringLiteral("Finans/Aktuelt regnskabsår")) {
        auto *aar = new TfrIndstillingerStartRegnskab;
        // Its runs commit the window's transaction: the window's unsaved changes go first.
        aar->SetOnSaveFirst([this] {
            // Posted before the question is asked, so a settings row that is refused raises at
            // once. Returning false tells the frame not to go on.
            row->Post();
            if (!modified)
                return true;
            if (!Dialogs().askYesNo(QStringLiteral("Der er ændringer vil du gemme?"),
                                    QStringLiteral("Bekræft")))
                return false;
            Gem();
            return true;
        });
        frame = aar;
    }
    if (!frame)
        return nullptr;
    // The page is made after the frame is known, because an existing page would make nodeSelected
    // believe there is nothing left to make.
    QWidget *p = page(Key);
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    frame->setParent(p);
    layout->addWidget(frame);
    frame->SetOnModified([this](TfrIndstillingerStd *, bool value) {
        if (value)
            setModified(true);
    });
    // Registered before it is opened, so the destructor deletes the frame ahead of the transaction
    // even if Open throws.
    frames.insert(Key, frame);
    frame->Open(*transaction);
    return frame;
}

// Brings a page up to date and then shows it. A frame made earlier is told that it is shown again;
// a frame made now is opened by makeFrame and gets no Reshow.
void TfrmIndstillinger::nodeSelected(QTreeWidgetItem *Item)
{
    // Without an item the key is empty, which leads to the start page.
    const QString key = Item ? Item->data(0, Qt::UserRole).toString() : QString();
    if (key == QStringLiteral("Løn/Lønkoder") && !qryLoenkoder->active())
        qryLoenkoder->open();
    openPage(key);
    if (TfrIndstillingerStd *frame = frames.value(key))
        frame->Reshow();
    else if (!key.isEmpty() && !pages.contains(key))
        makeFrame(key);
    // Looked up again, since makeFrame may just have added the page.
    pcPages->setCurrentWidget(pages.contains(key) ? pages.value(key) : pages.value(QString()));
    shownPage = key;
}

// Moving the tree's current item is enough, because its signal runs nodeSelected. False means that
// the tree has no such page, for instance a boarding-school page at another kind of school.
bool TfrmIndstillinger::ShowPage(const QString &Key)
{
    QTreeWidgetItemIterator it(tvNavigation);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == Key) {
            tvNavigation->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void TfrmIndstillinger::RedigerLoenkode(int Id)
{
    // The editor commits or rolls back the window's transaction: unsaved settings go first, or
    // its "Annuller" would undo them unseen.
    row->Post();
    if (modified) {
        if (!Dialogs().askYesNo(QStringLiteral("Der er ændringer vil du gemme?"),
                                QStringLiteral("Bekræft")))
            return;
        Gem();
    }
    EditLoenKode(this, *transaction, Id);
    // The id is taken before the data set is closed, as the current row is lost when it is read
    // again. Reopening fetches what the editor changed, and locate returns to the row the user
    // stood on.
    const int id = qryLoenkoder->isEmpty() ? 0 : qryLoenkoder->fieldByName("ID").asInteger();
    qryLoenkoder->close();
    qryLoenkoder->open();
    if (id != 0)
        qryLoenkoder->locate(QStringLiteral("ID"), id);
}

// Posts the edits and commits them together. A refused row throws before the commit, so nothing is
// saved and modified stays set; what was already posted waits in the transaction for the next
// attempt.
void TfrmIndstillinger::Gem()
{
    row->Post();
    periodSerie->Post();
    lommeSerie->Post();
    for (const QString &key : std::as_const(tabelOrder))
        if (TIndstillingerTabel *t = tabeller.value(key); t->IsOpen())
            t->PostEdits();
    for (const QString &key : frameOrder)
        if (TfrIndstillingerStd *frame = frames.value(key))
            frame->PostEdits();
    // The retaining commit saves the changes but keeps the transaction usable, so the open data
    // sets, tables and frames can go on with it.
    transaction->commitRetaining();
    // Told after the commit, so that a frame does not treat its edits as saved when the commit
    // fails.
    for (TfrIndstillingerStd *frame : std::as_const(frames))
        frame->Committed();
    modified = false;
}

void TfrmIndstillinger::closeEvent(QCloseEvent *event)
{
    try {
        // Posting comes first so that a refused settings row stops the closing, whatever the user
        // would have answered. After a no, the window closes and the destructor rolls back.
        row->Post();
        if (modified && Dialogs().askYesNo(QStringLiteral("Der er ændringer vil du gemme?"),
                                           QStringLiteral("Bekræft")))
            Gem();
    } catch (const std::exception &e) {
        // A refused edit keeps the window open with the edit in place.
        Dialogs().error(QString::fromStdString(e.what()));
        event->ignore();
        return;
    }
    if (TVindropOkonomiSystem *system = OkonomiSystem()) {
        // The configuration is read again as the window goes; a failure here must not keep it
        // open.
        try {
            system->Config().Load();
        } catch (const std::exception &) {
        }
    }
    BringOwnerToFront(parent());
    TBaseFormUvo::closeEvent(event);
}

void TfrmIndstillinger::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the same way as "Luk", so closeEvent asks about unsaved changes.
        close();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

// Keeps to one settings window: an open one is brought to the front with its edits, and a new one
// is made when none is found.
void ShowIndstillinger(QWidget *Owner)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *open = qobject_cast<TfrmIndstillinger *>(w);
        if (open && open->windowTitle() == QString::fromUtf8(caption)) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto *window = new TfrmIndstillinger(Owner);
    // The window has an owner, and without this flag it would be placed inside it as a child
    // widget.
    window->setWindowFlag(Qt::Window);
    try {
        window->Prepare();
    } catch (...) {
        // WA_DeleteOnClose does not help a window that was not shown, so it is deleted by hand.
        // Its destructor also rolls back a transaction that Prepare had already started.
        delete window;
        throw;
    }
    window->show();
}

// Makes the window reachable in two ways, through the configuration's hook and as a command. It
// must run before either is used.
void RegisterIndstillinger()
{
    TUvoConfig::ShowSettingsWindow = [](QWidget *Owner) {
        dialogs::showErrorsOf([Owner] { ShowIndstillinger(Owner); });
    };
    RegisterUvoCommand(9, [](QWidget *Owner, int) { ShowIndstillinger(Owner); });
}
