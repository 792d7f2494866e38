#include "economy/core/indstillinger_window.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/indstillinger_frames.h"
#include "economy/core/indstillinger_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_version_info.h"
#include "economy/payroll/loenkoder_window.h"
#include "shell/grid/grid_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const char *const caption = "Indstillinger";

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

// Pages whose frames or tables come with other parts of the economy: present, and disabled.
const QStringList notBuilt = {
    QStringLiteral("Generelt/Mapper"),
    QStringLiteral("Generelt/Dato tabeller"),
    QStringLiteral("Finans/Aktuelt regnskabsår"),
    QStringLiteral("Finans/Periodisering skolepenge"),
    QStringLiteral("Rabat/Rabattyper"),
    QStringLiteral("Tilskud/Tilskudstyper"),
    QStringLiteral("Tilskud/Elevstøtte"),
    QStringLiteral("Eksternt lønsystem/Oplys. til eksternt lønsystem"),
    QStringLiteral("Depositum/Depositum"),
    QStringLiteral("Lommepenge/Lommepenge"),
    QStringLiteral("Lommepenge/Lommepengetyper"),
};

// Gem posts the frames in this order.
const QStringList frameOrder = {
    QStringLiteral("Kreditor/Kreditor"),
    QStringLiteral("Generelt/Nummerserie"),
    QStringLiteral("Finans/Kladder"),
    QStringLiteral("Debitor/Debitor"),
    QStringLiteral("Finans/Moms"),
    QStringLiteral("Finans/Bank"),
    QStringLiteral("Debitor/Debitor Gruppe"),
    QStringLiteral("Debitor/Betalingsbetingelser"),
    QStringLiteral("Abonnement/Terminer"),
};

} // namespace

TfrmIndstillinger::TfrmIndstillinger(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmIndstillinger"));
    setWindowTitle(QString::fromUtf8(caption));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 600);

    qryIndstillinger = NewIndstillingerDataSet(this);
    qryKontoA = NewKontoOpslag(this, TKontoOpslag::StatusEllerDrift);
    qryKontoB = NewKontoOpslag(this, TKontoOpslag::StatusEllerDrift);
    row = std::make_unique<TIndstillingerRow>(qryIndstillinger, true);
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
    connect(gem, &QAction::triggered, this, [this] { dialogs::showErrorsOf([this] { Gem(); }); });
    QAction *luk = filer->addAction(QStringLiteral("&Luk"));
    luk->setObjectName(QStringLiteral("actLuk"));
    connect(luk, &QAction::triggered, this, &QWidget::close);
    QMenu *funktioner = menu->addMenu(QStringLiteral("&Funktioner"));
    QAction *ocr = funktioner->addAction(QStringLiteral("Slå OCR op..."));
    ocr->setObjectName(QStringLiteral("actOcr"));
    // The OCR lookup window is not built in yet.
    ocr->setEnabled(false);
    outer->setMenuBar(menu);

    auto *body = new QHBoxLayout;
    outer->addLayout(body);
    tvNavigation = new QTreeWidget(this);
    tvNavigation->setObjectName(QStringLiteral("tvNavigation"));
    tvNavigation->setHeaderHidden(true);
    tvNavigation->setItemsExpandable(false);
    tvNavigation->setRootIsDecorated(false);
    tvNavigation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvNavigation->setMaximumWidth(260);
    body->addWidget(tvNavigation);
    pcPages = new QStackedWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    body->addWidget(pcPages, 1);
    page(QString()); // the start page
    buildPages();
    connect(tvNavigation, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        dialogs::showErrorsOf([this, item] { nodeSelected(item); });
    });
}

TfrmIndstillinger::~TfrmIndstillinger()
{
    // Frames and data sets go before the transaction they use; what was not saved is undone.
    qDeleteAll(frames);
    frames.clear();
    row.reset();
    qDeleteAll(findChildren<db::DataSet *>(Qt::FindDirectChildrenOnly));
    if (transaction && transaction->active()) {
        try {
            transaction->rollback();
        } catch (const std::exception &) {
        }
    }
}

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
    loaders << [=, this] { Edit->setText(row->Value(Field).toString()); };
    connect(Edit, &QLineEdit::textEdited, this, [=, this](const QString &text) {
        row->SetValue(Field, text.isEmpty() ? QVariant() : QVariant(text));
        setModified(true);
    });
}

void TfrmIndstillinger::bindCheck(QCheckBox *Box, const QString &Field)
{
    loaders << [=, this] { Box->setChecked(row->Value(Field).toInt() == 1); };
    connect(Box, &QCheckBox::clicked, this, [=, this](bool on) {
        row->SetValue(Field, on ? 1 : 0);
        setModified(true);
    });
}

void TfrmIndstillinger::bindCombo(QComboBox *Box, const QString &Field)
{
    loaders << [=, this] {
        const QVariant v = row->Value(Field);
        int index = 0;
        for (int i = 1; !v.isNull() && i < Box->count(); ++i)
            if (Box->itemData(i).toString() == v.toString())
                index = i;
        Box->setCurrentIndex(index);
    };
    connect(Box, &QComboBox::activated, this, [=, this](int index) {
        const QVariant id = Box->itemData(index);
        row->SetValue(Field, id.isValid() ? id : QVariant());
        setModified(true);
    });
}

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
        connect(chkPbsBruger, &QCheckBox::clicked, this, &TfrmIndstillinger::applyNetsFields);
        form->addRow(chkPbsBruger);
        chkPbsTotal = new QCheckBox(QStringLiteral("(Nets Basis hvis ikke markeret)"), this);
        chkPbsTotal->setObjectName(QStringLiteral("chkPbsTotal"));
        bindCheck(chkPbsTotal, QStringLiteral("PBS_TOTAL"));
        form->addRow(QStringLiteral("Total"), chkPbsTotal);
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
        loaders << [this] {
            const QVariant v = row->Value(QStringLiteral("PBSGEBYR_BELOEB"));
            edtGebyrBelob->setText(v.isNull() ? QString() : db::DataSetModel::displayText(v));
        };
        connect(edtGebyrBelob, &QLineEdit::editingFinished, this, [this] {
            const QString text = edtGebyrBelob->text().trimmed();
            const auto amount = db::Decimal::fromString(QString(text).replace(u',', u'.'));
            if (!text.isEmpty() && !amount) {
                Dialogs().error(QStringLiteral("Beløbet skal være et tal."));
                return;
            }
            row->SetValue(QStringLiteral("PBSGEBYR_BELOEB"),
                          amount ? QVariant::fromValue(amount->rescaled(2)) : QVariant());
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
        cbBank->addItem(QString(), QVariant());
        for (const auto &s : BankSnitflader())
            cbBank->addItem(s.Navn, s.Id);
        bindCombo(cbBank, QStringLiteral("KREDITOR_UDB_SNITFLADE"));
        form->addRow(QStringLiteral("Bank"), cbBank);
        pcBankSide = new QStackedWidget(this);
        pcBankSide->setObjectName(QStringLiteral("pcBankSide"));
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
        connect(btnOpretLoenkode, &QPushButton::clicked, this,
                [this] { dialogs::showErrorsOf([this] { RedigerLoenkode(0); }); });
        connect(cxgLoenkoder, &QAbstractItemView::doubleClicked, this, [this] {
            dialogs::showErrorsOf([this] {
                if (!qryLoenkoder->isEmpty())
                    RedigerLoenkode(qryLoenkoder->fieldByName("ID").asInteger());
            });
        });
    }
    for (const QString &key : notBuilt) {
        auto *layout = new QVBoxLayout(page(key));
        auto *label = new QLabel(QStringLiteral("Siden er ikke tilgængelig i denne version."),
                                 pages.value(key));
        layout->addWidget(label);
        layout->addStretch();
        pages.value(key)->setEnabled(false);
    }
}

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
    const bool was = loading;
    loading = true;
    for (const auto &load : loaders)
        load();
    loading = was;
}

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
    for (db::DataSet *ds : {qryIndstillinger, qryKontoA, qryKontoB, qryLoenkoder}) {
        ds->setDatabase(&OkonomiSystem()->Database());
        ds->setTransaction(transaction.get());
        ds->setUpdateTransaction(transaction.get());
        ds->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        if (ds != qryLoenkoder) // opened when its page is first shown
            ds->open();
    }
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
    loadControls();
    applyNetsFields();
    loading = false;
    modified = false;

    tvNavigation->clear();
    const bool kostskole = config.Fagsystem == 3;
    for (const TIndstillingerNode &group : IndstillingerTree(kostskole)) {
        auto *item = new QTreeWidgetItem(tvNavigation, {group.Text});
        item->setData(0, Qt::UserRole, QString());
        for (const TIndstillingerNode &child : group.Children) {
            auto *sub = new QTreeWidgetItem(item, {child.Text});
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
    if (!frame)
        return nullptr;
    QWidget *p = page(Key);
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    frame->setParent(p);
    layout->addWidget(frame);
    frame->SetOnModified([this](TfrIndstillingerStd *, bool value) {
        if (value)
            setModified(true);
    });
    frames.insert(Key, frame);
    frame->Open(*transaction);
    return frame;
}

void TfrmIndstillinger::nodeSelected(QTreeWidgetItem *Item)
{
    const QString key = Item ? Item->data(0, Qt::UserRole).toString() : QString();
    if (key == QStringLiteral("Løn/Lønkoder") && !qryLoenkoder->active())
        qryLoenkoder->open();
    if (TfrIndstillingerStd *frame = frames.value(key))
        frame->Reshow();
    else if (!key.isEmpty() && !pages.contains(key))
        makeFrame(key);
    pcPages->setCurrentWidget(pages.contains(key) ? pages.value(key) : pages.value(QString()));
    shownPage = key;
}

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
    const int id = qryLoenkoder->isEmpty() ? 0 : qryLoenkoder->fieldByName("ID").asInteger();
    qryLoenkoder->close();
    qryLoenkoder->open();
    if (id != 0)
        qryLoenkoder->locate(QStringLiteral("ID"), id);
}

void TfrmIndstillinger::Gem()
{
    row->Post();
    for (const QString &key : frameOrder)
        if (TfrIndstillingerStd *frame = frames.value(key))
            frame->PostEdits();
    transaction->commitRetaining();
    for (TfrIndstillingerStd *frame : std::as_const(frames))
        frame->Committed();
    modified = false;
}

void TfrmIndstillinger::closeEvent(QCloseEvent *event)
{
    try {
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
        close();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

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
    window->setWindowFlag(Qt::Window);
    try {
        window->Prepare();
    } catch (...) {
        delete window;
        throw;
    }
    window->show();
}

void RegisterIndstillinger()
{
    TUvoConfig::ShowSettingsWindow = [](QWidget *Owner) {
        dialogs::showErrorsOf([Owner] { ShowIndstillinger(Owner); });
    };
    RegisterUvoCommand(9, [](QWidget *Owner, int) { ShowIndstillinger(Owner); });
}
