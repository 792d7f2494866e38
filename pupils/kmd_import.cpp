/*
 * Runs the wizard that brings a pupil's class history and grades from KMD into ZOP. FormShow finds
 * the person and the data already held here, btnHentDataClick fetches the KMD model and binds it
 * to the grids, and the user ticks rows on the first two pages. Leaving the grade page copies the
 * ticked rows to the preview tables, and only those are imported. Udfør sends them row by row to
 * stored procedures in one write transaction, which is committed only if every row is accepted.
 * UpdateNavigation has to follow each change of page or model, as the buttons depend on both.
 */
#include "pupils/kmd_import.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/kmd_elevdata.h"
#include "pupils/memo_text.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "util/variants.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The values are tab indexes and must follow the order of the addTab calls in the constructor.
// UpdateNavigation also relies on them matching the order of the three labels.
enum { kmdSideHistorik = 0, kmdSideKarakter = 1, kmdSidePreview = 2 };

// Heading of the STATUS_TEXT column in both previews. The column starts hidden and is shown when
// an import has been refused.
const QString kmdFejlKolonne = QStringLiteral("Eventuelle fejl efter Udfør vil blive listet her ");

QPushButton *kmdButton(QWidget *Parent, const QString &Text, const char *Name)
{
    auto *button = new QPushButton(Text, Parent);
    button->setObjectName(QLatin1String(Name));
    return button;
}

grid::GridView *kmdGrid(QWidget *Parent, const char *Name)
{
    auto *grid = new grid::GridView(Parent);
    grid->setObjectName(QLatin1String(Name));
    return grid;
}

// Turns a text column into a number for the database: "7" and "7.0" give 7, while an empty text
// gives an invalid QVariant and not 0. Text that is no number would become 0, so the fields used
// with it rely on the whole-number checks made when the answer was read.
QVariant kmdInt(const QVariant &Value)
{
    const QString text = Value.toString().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(qRound64(text.toDouble()));
}

// Keeps a missing value apart from an empty string by passing an invalid QVariant. Unlike kmdInt
// it does not trim, so a text of blanks goes through as it is.
QVariant kmdText(const QVariant &Value)
{
    const QString text = Value.toString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Drops a time part, if there is one. FraDato has been checked by now, so for the import only an
// empty TilDato gives an invalid QVariant.
QVariant kmdDate(const QVariant &Value)
{
    const auto date = KmdDato(Value.toString());
    return date ? QVariant(*date) : QVariant();
}

struct KmdWaitCursor
{
    KmdWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~KmdWaitCursor() { QApplication::restoreOverrideCursor(); }
    void restore()
    {
        if (!restored)
            QApplication::restoreOverrideCursor();
        restored = true;
    }
    bool restored = false;
};

} // namespace

// Builds the window and prepares the SQL but reads nothing; the loading waits for the first show.
// The number is kept without its hyphen because FormShow compares it with CPRNR. The two ZOP data
// sets read in the shared read transaction, while the import has a transaction of its own that can
// be rolled back without touching it.
TfrmImportereKmdElevdata::TfrmImportereKmdElevdata(QWidget *Owner, const QString &Cpr_)
    : TBaseForm(Owner)
    , Cpr(QString(Cpr_).remove(u'-').trimmed())
    , write(std::make_unique<db::Transaction>(DM().pFIBDatabase))
    , dsZopHistorik(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsZopKarakter(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("frmImportereKmdElevdata"));
    setWindowTitle(QStringLiteral("Overfør elev fra KMD"));
    dsZopHistorik->setObjectName(QStringLiteral("dsZopHistorik"));
    // The parameters are set in FormShow, once the person's ID is known.
    dsZopHistorik->setSelectSQL(QStringLiteral(
        "SELECT ID, HOLDID, ELEVID, FRA_DATO, TIL_DATO, SKOLEAR, KLASSETRIN, ELEVKLASSETRIN, "
        "KLASSETYPEID, KLASSESUBTYPEID, STANDARDKLASSE, AKTUEL, BESKRIVELSE, SPECIAL_TIMER, "
        "ZOPBRUGER, HAR_PERSONLIGT_TRIN, SKOLEID, SKOLEARID FROM SP_ELEV_HISTORIK(:ELEVID, "
        ":SKOLEARID, :WORKDATE)"));
    // This set has no grid of its own. It is searched by KARAKTER_MASK_ID to put the existing
    // grades beside KMD's.
    dsZopKarakter->setSelectSQL(
        QStringLiteral("SELECT SP1_KARAKTER, SP2_KARAKTER, SPS_KARAKTER, SP1_ARBEJDSINDSATS, "
                       "SP2_ARBEJDSINDSATS, SPS_ARBEJDSINDSATS, PRV_KARAKTER, ENKELTFAG, HOLD_ID, "
                       "KARAKTER_MASK_ID FROM TKARAKTER KAR WHERE KAR.PERSON_ID = :PERSON_ID"));

    auto *crumbs = new QHBoxLayout;
    lblVaelgHistorik = new QLabel(QStringLiteral("Vælg Historik"), this);
    lblVaelgHistorik->setObjectName(QStringLiteral("lblVaelgHistorik"));
    lblVaelgKarakter = new QLabel(QStringLiteral("Vælg Karakter"), this);
    lblVaelgKarakter->setObjectName(QStringLiteral("lblVaelgKarakter"));
    lblPreview = new QLabel(QStringLiteral("Preview"), this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    crumbs->addWidget(lblVaelgHistorik);
    crumbs->addWidget(new QLabel(QStringLiteral(">"), this));
    crumbs->addWidget(lblVaelgKarakter);
    crumbs->addWidget(new QLabel(QStringLiteral(">"), this));
    crumbs->addWidget(lblPreview);
    crumbs->addStretch(1);
    btnHentData = kmdButton(this,
                            QStringLiteral("Tryk her for at hente historik og karakter data "
                                           "fra KMD."),
                            "btnHentData");

    pcWizard = new QTabWidget(this);
    pcWizard->setObjectName(QStringLiteral("pcWizard"));
    // Hiding the tabs leaves the paging to Forrige and Næste, whose handlers also fill the preview
    // and update the buttons.
    pcWizard->tabBar()->hide();

    auto *sideHistorik = new QWidget(pcWizard);
    auto *historikLayout = new QHBoxLayout(sideHistorik);
    auto *venstre = new QVBoxLayout;
    venstre->addWidget(new QLabel(QStringLiteral("Indlæst fra KMD"), sideHistorik));
    cxgKmdHistorik = kmdGrid(sideHistorik, "cxgKmdHistorik");
    venstre->addWidget(cxgKmdHistorik, 1);
    auto *historikKnapper = new QHBoxLayout;
    btnVaelgAlleHistorik =
        kmdButton(sideHistorik, QStringLiteral("Vælg alle"), "btnVaelgAlleHistorik");
    btnVaelgIngenHistorik =
        kmdButton(sideHistorik, QStringLiteral("Vælg ingen"), "btnVaelgIngenHistorik");
    historikKnapper->addWidget(btnVaelgAlleHistorik);
    historikKnapper->addWidget(btnVaelgIngenHistorik);
    historikKnapper->addStretch(1);
    venstre->addLayout(historikKnapper);
    auto *hoejre = new QVBoxLayout;
    hoejre->addWidget(new QLabel(QStringLiteral("Nuværende historik i ZOP"), sideHistorik));
    cxgZopHistorik = kmdGrid(sideHistorik, "cxgZopHistorik");
    hoejre->addWidget(cxgZopHistorik, 1);
    historikLayout->addLayout(venstre, 3);
    historikLayout->addLayout(hoejre, 2);
    pcWizard->addTab(sideHistorik, QStringLiteral("Overføre skole historik fra KMD"));

    auto *sideKarakter = new QWidget(pcWizard);
    auto *karakterLayout = new QVBoxLayout(sideKarakter);
    cxgKmdKarakter = kmdGrid(sideKarakter, "cxgKmdKarakter");
    // Needed for Vælg and Fravælg, which work on all the selected rows at once.
    cxgKmdKarakter->setMultiSelect(true);
    karakterLayout->addWidget(cxgKmdKarakter, 1);
    auto *karakterKnapper = new QHBoxLayout;
    btnVaelgAlleKarakter =
        kmdButton(sideKarakter, QStringLiteral("Vælg alle"), "btnVaelgAlleKarakter");
    btnVaelgIngenKarakter =
        kmdButton(sideKarakter, QStringLiteral("Vælg ingen"), "btnVaelgIngenKarakter");
    btnVaelg = kmdButton(sideKarakter, QStringLiteral("Vælg"), "btnVaelg");
    btnFravaelg = kmdButton(sideKarakter, QStringLiteral("Fravælg"), "btnFravaelg");
    for (QPushButton *b : {btnVaelgAlleKarakter, btnVaelgIngenKarakter, btnVaelg, btnFravaelg})
        karakterKnapper->addWidget(b);
    karakterKnapper->addStretch(1);
    karakterLayout->addLayout(karakterKnapper);
    pcWizard->addTab(sideKarakter, QStringLiteral("Karakterer"));

    auto *sidePreview = new QWidget(pcWizard);
    auto *previewLayout = new QVBoxLayout(sidePreview);
    cxgHistorikPreview = kmdGrid(sidePreview, "cxgHistorikPreview");
    mmPreview = new QPlainTextEdit(sidePreview);
    mmPreview->setObjectName(QStringLiteral("mmPreview"));
    mmPreview->setReadOnly(true);
    mmPreview->setMaximumHeight(70);
    cxgKarakterPreview = kmdGrid(sidePreview, "cxgKarakterPreview");
    previewLayout->addWidget(cxgHistorikPreview, 1);
    previewLayout->addWidget(mmPreview);
    previewLayout->addWidget(cxgKarakterPreview, 1);
    pcWizard->addTab(sidePreview, QStringLiteral("Preview"));

    btnForrige = kmdButton(this, QStringLiteral("< Forrige"), "btnForrige");
    btnNaeste = kmdButton(this, QStringLiteral("Næste >"), "btnNaeste");
    btnUdfoer = kmdButton(this, QStringLiteral("Udfør"), "btnUdfoer");
    btnAnnuller = kmdButton(this, QStringLiteral("Annuller"), "btnAnnuller");
    auto *navigation = new QHBoxLayout;
    navigation->addStretch(1);
    for (QPushButton *b : {btnForrige, btnNaeste, btnUdfoer, btnAnnuller})
        navigation->addWidget(b);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(crumbs);
    outer->addWidget(btnHentData);
    outer->addWidget(pcWizard, 1);
    outer->addLayout(navigation);
    resize(1000, 600);

    // The fetch and the import do network and database work, so they run through showErrorsOf. The
    // other handlers only change widgets and memory tables.
    connect(btnHentData, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnHentDataClick(); }); });
    connect(btnNaeste, &QPushButton::clicked, this, [this] { btnNaesteClick(); });
    connect(btnForrige, &QPushButton::clicked, this, [this] { btnForrigeClick(); });
    connect(btnUdfoer, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUdfoerClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnVaelgAlleHistorik, &QPushButton::clicked, this,
            [this] { SetAllChecked(true, true); });
    connect(btnVaelgIngenHistorik, &QPushButton::clicked, this,
            [this] { SetAllChecked(true, false); });
    connect(btnVaelgAlleKarakter, &QPushButton::clicked, this,
            [this] { SetAllChecked(false, true); });
    connect(btnVaelgIngenKarakter, &QPushButton::clicked, this,
            [this] { SetAllChecked(false, false); });
    connect(btnVaelg, &QPushButton::clicked, this, [this] { SetSelectedGradesChecked(true); });
    connect(btnFravaelg, &QPushButton::clicked, this, [this] { SetSelectedGradesChecked(false); });
}

// The grids are child widgets, which the QWidget base destructor would delete only after this
// class's members, the table models among them, were gone. Deleting a child removes it from its
// parent, so it is not deleted a second time.
TfrmImportereKmdElevdata::~TfrmImportereKmdElevdata()
{
    // The grids go before the models they show.
    for (grid::GridView *g :
         {cxgKmdHistorik, cxgZopHistorik, cxgKmdKarakter, cxgHistorikPreview, cxgKarakterPreview})
        delete g;
}

void TfrmImportereKmdElevdata::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    // Qt sends a show event each time the window is shown again, for instance after being hidden.
    // The flag keeps the loading to the first one.
    if (!shown) {
        shown = true;
        shell::showErrorsOf([this] { FormShow(); });
    }
}

// Looks up the person first, because the ID is a parameter of both data sets opened below and
// later of each imported row.
void TfrmImportereKmdElevdata::FormShow()
{
    {
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                    QStringLiteral("SELECT P.ID FROM TPERSON P WHERE P.CPRNR = :CPRNR "));
        DM().pFIBTransactionRead.startIfNeeded();
        q.setParam(QStringLiteral("CPRNR"), Cpr);
        q.execQuery();
        // An unknown number leaves PersonId invalid, and the data sets are then opened with that
        // value.
        PersonId = q.eof() ? QVariant() : q.fieldByName(QStringLiteral("ID")).variant();
        q.close();
    }
    pcWizard->setCurrentIndex(kmdSideHistorik);
    // The pages stay disabled until UpdateNavigation finds a loaded model, which needs a
    // successful fetch.
    pcWizard->setEnabled(false);
    dsZopHistorik->setParam(QStringLiteral("ELEVID"), PersonId);
    dsZopHistorik->setParam(QStringLiteral("SKOLEARID"), Bruger().SkoleaarId);
    dsZopHistorik->setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    dsZopHistorik->open();
    // The data set model is built on a raw pointer, so dsZopHistorik has to live as long as the
    // model and the grid do.
    zopHistorikModel = std::make_unique<db::DataSetModel>(dsZopHistorik.get());
    cxgZopHistorik->setSourceModel(zopHistorikModel.get());
    const QString dato = QStringLiteral("dd.MM.yyyy");
    cxgZopHistorik->setColumns({{QStringLiteral("ELEVKLASSETRIN"), QStringLiteral("Trin")},
                                {QStringLiteral("SKOLEAR"), QStringLiteral("År")},
                                {QStringLiteral("FRA_DATO"), QStringLiteral("Fra"), dato},
                                {QStringLiteral("TIL_DATO"), QStringLiteral("Til"), dato},
                                {QStringLiteral("BESKRIVELSE"), QStringLiteral(" ")}});
    // Left open for the locate calls in btnHentDataClick, which therefore depend on FormShow
    // having run.
    dsZopKarakter->setParam(QStringLiteral("PERSON_ID"), PersonId);
    dsZopKarakter->open();
    UpdateNavigation();
}

// Fetches the KMD data, adds the grades the pupil already has and only then binds the grids. The
// button is hidden at once, so the user cannot start a second fetch that would replace the model
// under the grids.
void TfrmImportereKmdElevdata::btnHentDataClick()
{
    btnHentData->hide();
    KmdWaitCursor cursor;
    model = TElevdataService::GetKmdElevdata(Cpr);
    // Without usable data there is nothing to choose, so the dialog shows the reason and closes as
    // cancelled. The wait cursor is taken away first, since the message waits for the user.
    if (!model->ErrorText.isEmpty()) {
        cursor.restore();
        ShowMemoText(this, QString(), model->ErrorText);
        reject();
        return;
    }
    // The grades the pupil has here already, beside KMD's.
    memtable::MemTable &karakter = model->Karakter;
    const int maske = karakter.fieldIndex(QStringLiteral("KarakterMaskeId"));
    for (int row = 0; row < karakter.recordCount(); ++row) {
        const QVariant id = kmdInt(karakter.value(row, maske));
        // The KMD column holds text, so the id is converted before the search. A grade with no id
        // or no match here keeps its ZOP_ columns empty.
        if (!id.isValid() || !dsZopKarakter->locate(QStringLiteral("KARAKTER_MASK_ID"), id))
            continue;
        karakter.setRecNo(row);
        karakter.edit();
        // One pattern serves both sides: "SP1" copies SP1_KARAKTER from the data set to
        // ZOP_SP1_KARAKTER in the memory table.
        for (const char *kind : {"SP1", "SP2", "SPS", "PRV"})
            karakter.setFieldValue(
                QStringLiteral("ZOP_%1_KARAKTER").arg(QLatin1String(kind)),
                dsZopKarakter->fieldByName(QStringLiteral("%1_KARAKTER").arg(QLatin1String(kind)))
                    .variant());
        karakter.post();
    }
    karakter.first();
    bindModels();
    cursor.restore();
    UpdateNavigation();
}

// Connects the four tables of the fetched data to their grids. The table models are built on
// pointers into *model, so that object must stay in place as long as they are in use; if it were
// replaced, all four would have to be built again.
void TfrmImportereKmdElevdata::bindModels()
{
    kmdHistorikModel = std::make_unique<memtable::MemTableModel>(&model->Historik);
    cxgKmdHistorik->setSourceModel(kmdHistorikModel.get());
    cxgKmdHistorik->setColumns({{QStringLiteral("CHECKED"), QStringLiteral("Valgt")},
                                {QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode")},
                                {QStringLiteral("SKOLENAVN"), QStringLiteral("Skolenavn")},
                                {QStringLiteral("Klassebetegnelse"), QStringLiteral("Klasse")},
                                {QStringLiteral("KlasseTrin"), QStringLiteral("Trin")},
                                {QStringLiteral("KlasseSpor"), QStringLiteral("Spor")},
                                {QStringLiteral("FraDato"), QStringLiteral("Fra dato")},
                                {QStringLiteral("TilDato"), QStringLiteral("Til dato")}});
    kmdKarakterModel = std::make_unique<memtable::MemTableModel>(&model->Karakter);
    cxgKmdKarakter->setSourceModel(kmdKarakterModel.get());
    cxgKmdKarakter->setColumns(
        {{QStringLiteral("CHECKED"), QStringLiteral("Valgt")},
         {QStringLiteral("SkoleAar"), QStringLiteral("Skoleår")},
         {QStringLiteral("Fagkode"), QStringLiteral("Fagkode")},
         {QStringLiteral("FagTekst"), QStringLiteral("Fag")},
         {QStringLiteral("DisciplinKode"), QStringLiteral("Disciplinkode")},
         {QStringLiteral("DisciplinTekst"), QStringLiteral("Disciplin")},
         {QStringLiteral("Trin"), QStringLiteral("Trin")},
         {QStringLiteral("erFP10"), QStringLiteral("FS10")},
         {QStringLiteral("StandpunktKarakter1"), QStringLiteral("KMD SP1")},
         {QStringLiteral("StandpunktKarakter2"), QStringLiteral("KMD SP2")},
         {QStringLiteral("StandpunktKarakterSidst"), QStringLiteral("KMD SPS")},
         {QStringLiteral("ProeveKarakter"), QStringLiteral("KMD PRV")},
         {QStringLiteral("ZOP_SP1_KARAKTER"), QStringLiteral("Zop SP1")},
         {QStringLiteral("ZOP_SP2_KARAKTER"), QStringLiteral("Zop SP2")},
         {QStringLiteral("ZOP_SPS_KARAKTER"), QStringLiteral("Zop SPS")},
         {QStringLiteral("ZOP_PRV_KARAKTER"), QStringLiteral("Zop PRV")}});
    // Ticks on the grade page are set with the buttons below the grid, not by editing cells.
    cxgKmdKarakter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historikPreviewModel = std::make_unique<memtable::MemTableModel>(&model->HistorikPreview);
    cxgHistorikPreview->setSourceModel(historikPreviewModel.get());
    cxgHistorikPreview->setColumns({{QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode")},
                                    {QStringLiteral("SKOLENAVN"), QStringLiteral("Skolenavn")},
                                    {QStringLiteral("Klassebetegnelse"), QStringLiteral("Klasse")},
                                    {QStringLiteral("KlasseTrin"), QStringLiteral("Trin")},
                                    {QStringLiteral("KlasseSpor"), QStringLiteral("Spor")},
                                    {QStringLiteral("FraDato"), QStringLiteral("Fra dato")},
                                    {QStringLiteral("TilDato"), QStringLiteral("Til dato")},
                                    {QStringLiteral("STATUS_TEXT"), kmdFejlKolonne, {}, false}});
    cxgHistorikPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    karakterPreviewModel = std::make_unique<memtable::MemTableModel>(&model->KarakterPreview);
    cxgKarakterPreview->setSourceModel(karakterPreviewModel.get());
    cxgKarakterPreview->setColumns(
        {{QStringLiteral("SkoleAar"), QStringLiteral("Skoleår")},
         {QStringLiteral("FagTekst"), QStringLiteral("Fag")},
         {QStringLiteral("DisciplinTekst"), QStringLiteral("Disciplin")},
         {QStringLiteral("Trin"), QStringLiteral("Trin")},
         {QStringLiteral("StandpunktKarakter1"), QStringLiteral("KMD SP1")},
         {QStringLiteral("StandpunktKarakter2"), QStringLiteral("KMD SP2")},
         {QStringLiteral("StandpunktKarakterSidst"), QStringLiteral("KMD SPS")},
         {QStringLiteral("ProeveKarakter"), QStringLiteral("KMD PRV")},
         {QStringLiteral("STATUS_TEXT"), kmdFejlKolonne, {}, false}});
    cxgKarakterPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Derives the state of the buttons from the page and from whether data is loaded. Before the fetch
// all three are off; on the preview page Forrige and Udfør are on and Næste is off, so an import
// can be started only from there.
void TfrmImportereKmdElevdata::UpdateNavigation()
{
    const bool loaded = model && model->Loaded();
    pcWizard->setEnabled(loaded);
    const int page = pcWizard->currentIndex();
    btnForrige->setEnabled(loaded && page != kmdSideHistorik);
    btnNaeste->setEnabled(loaded && page != kmdSidePreview);
    btnUdfoer->setEnabled(loaded && page == kmdSidePreview);
    const QList<QLabel *> crumbs = {lblVaelgHistorik, lblVaelgKarakter, lblPreview};
    // The index of a label is also its page number. The current page's label is enabled and set in
    // 16 pixels, the others are dimmed and set in 12.
    for (int i = 0; i < crumbs.size(); ++i) {
        QFont font = crumbs[i]->font();
        font.setPixelSize(i == page ? 16 : 12);
        crumbs[i]->setFont(font);
        crumbs[i]->setEnabled(i == page);
    }
}

// Historik chooses the table: true for the class history, false for the grades. Before the fetch
// there is no model and the call does nothing.
void TfrmImportereKmdElevdata::SetAllChecked(bool Historik, bool Checked)
{
    if (!model)
        return;
    memtable::MemTable &table = Historik ? model->Historik : model->Karakter;
    for (int row = 0; row < table.recordCount(); ++row) {
        table.setRecNo(row);
        table.edit();
        table.setFieldValue(QStringLiteral("CHECKED"), Checked);
        table.post();
    }
}

void TfrmImportereKmdElevdata::SetSelectedGradesChecked(bool Checked)
{
    if (!model)
        return;
    // The grid gives row numbers of the underlying table, which is what setRecNo needs here. Rows
    // outside the selection keep their tick.
    for (const int row : cxgKmdKarakter->selectedSourceRows()) {
        model->Karakter.setRecNo(row);
        model->Karakter.edit();
        model->Karakter.setFieldValue(QStringLiteral("CHECKED"), Checked);
        model->Karakter.post();
    }
}

void TfrmImportereKmdElevdata::btnForrigeClick()
{
    if (pcWizard->currentIndex() > kmdSideHistorik)
        pcWizard->setCurrentIndex(pcWizard->currentIndex() - 1);
    UpdateNavigation();
}

// The preview is filled on the way out of the grade page, before the page changes. Going back,
// changing ticks and coming forward again therefore builds it anew and drops the reasons of an
// earlier attempt.
void TfrmImportereKmdElevdata::btnNaesteClick()
{
    if (pcWizard->currentIndex() == kmdSideKarakter)
        fillPreview();
    if (pcWizard->currentIndex() < kmdSidePreview)
        pcWizard->setCurrentIndex(pcWizard->currentIndex() + 1);
    UpdateNavigation();
}

void TfrmImportereKmdElevdata::fillPreview()
{
    mmPreview->setPlainText(QStringLiteral("Nedenstående historik linjer vil blive indsat på "
                                           "cprnr ") +
                            Cpr +
                            QStringLiteral("\nTjek omhyggeligt perioderne igennem inden linjerne "
                                           "importeres.\nOg tjek også efter import at elevens "
                                           "historik er ok"));
    const auto copyChecked = [](memtable::MemTable &From, memtable::MemTable &To) {
        // Emptied first, or a second visit to the preview would add the same rows again and import
        // them twice.
        To.emptyTable();
        const int checked = From.fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < From.recordCount(); ++row) {
            if (!From.value(row, checked).toBool())
                continue;
            To.append();
            for (int f = 0; f < To.fieldCount(); ++f) {
                // Columns are paired by name. CHECKED and the ZOP_ columns have no place in the
                // preview and are left behind, while STATUS_TEXT has no source, gets -1 and stays
                // unset. With three rows and the middle one unticked, the preview gets rows 1 and
                // 3.
                const int source = From.fieldIndex(To.fieldName(f));
                if (source >= 0)
                    To.setFieldValue(f, From.value(row, source));
            }
            To.post();
        }
        To.first();
    };
    copyChecked(model->Historik, model->HistorikPreview);
    copyChecked(model->Karakter, model->KarakterPreview);
}

// Calls the given procedure once for each preview row and returns true only if all of them
// answered with STATUS 0. It does not stop at a refusal, so one run collects the reasons for all
// the bad rows. An empty preview returns true, which lets a pupil with only grades or only history
// be imported. Committing or rolling back is left to the caller.
bool TfrmImportereKmdElevdata::importRows(memtable::MemTable &Preview, const QString &Sql,
                                          const KmdBinder &Bind)
{
    bool ok = true;
    for (int row = 0; row < Preview.recordCount(); ++row) {
        const auto value = [&](const char *name) {
            return Preview.value(row, Preview.fieldIndex(QLatin1String(name)));
        };
        db::Query q(DM().pFIBDatabase, *write, Sql);
        // PERSON_ID is common to both procedures and is set here; Bind adds the parameters that
        // differ.
        q.setParam(QStringLiteral("PERSON_ID"), PersonId);
        Bind(q, value);
        q.execQuery();
        // A procedure that returns no row counts as a refusal: the status becomes -1 and the
        // reason is empty. Both values are read before the query is closed.
        const int status = q.eof() ? -1 : q.fieldByName(QStringLiteral("STATUS")).asInteger();
        const QString tekst =
            q.eof() ? QString() : q.fieldByName(QStringLiteral("STATUS_TEXT")).asString();
        q.close();
        if (status != 0) {
            // The reason is written to the row that was sent, so it appears beside the line it
            // concerns.
            Preview.setRecNo(row);
            Preview.edit();
            Preview.setFieldValue(QStringLiteral("STATUS_TEXT"), tekst);
            Preview.post();
            ok = false;
        }
    }
    return ok;
}

// Sends the chosen history lines. The ids and dates were checked when the answer was read, so the
// conversions only have to deal with fields that may be empty.
bool TfrmImportereKmdElevdata::importHistorik()
{
    return importRows(
        model->HistorikPreview,
        QStringLiteral("SELECT STATUS, STATUS_TEXT FROM SP_INDSAET_EKSTERN_HISTORIK(:PERSON_ID, "
                       ":SKOLE_ID, :KLASSETRIN, :KLASSESPOR, :KLASSEBETEGNELSE, :KLASSETYPE_ID, "
                       ":FRADATO, :TILDATO)"),
        [](db::Query &q, const KmdValue &value) {
            q.setParam(QStringLiteral("SKOLE_ID"), kmdInt(value("SkoleId")));
            q.setParam(QStringLiteral("KLASSETRIN"), kmdInt(value("KlasseTrin")));
            // At most four characters are sent: "ABCDE" goes as "ABCD", and an empty value goes as
            // an invalid QVariant.
            q.setParam(QStringLiteral("KLASSESPOR"),
                       kmdText(value("KlasseSpor").toString().left(4)));
            q.setParam(QStringLiteral("KLASSEBETEGNELSE"), kmdText(value("Klassebetegnelse")));
            q.setParam(QStringLiteral("KLASSETYPE_ID"), kmdInt(value("KlasseTypeId")));
            q.setParam(QStringLiteral("FRADATO"), kmdDate(value("FraDato")));
            q.setParam(QStringLiteral("TILDATO"), kmdDate(value("TilDato")));
        });
}

// Sends the chosen grades as text, with the mask id as the only number. A grade that KMD left
// empty is passed as an invalid QVariant.
bool TfrmImportereKmdElevdata::importKarakter()
{
    return importRows(
        model->KarakterPreview,
        QStringLiteral("SELECT STATUS, STATUS_TEXT FROM SP_KARAKTER_GEM_EKSTERN(:PERSON_ID, "
                       ":SP1_KARAKTER, :SP2_KARAKTER, :SPS_KARAKTER, :PRV_KARAKTER, "
                       ":KARAKTER_MASK_ID)"),
        [](db::Query &q, const KmdValue &value) {
            q.setParam(QStringLiteral("SP1_KARAKTER"), kmdText(value("StandpunktKarakter1")));
            q.setParam(QStringLiteral("SP2_KARAKTER"), kmdText(value("StandpunktKarakter2")));
            q.setParam(QStringLiteral("SPS_KARAKTER"), kmdText(value("StandpunktKarakterSidst")));
            q.setParam(QStringLiteral("PRV_KARAKTER"), kmdText(value("ProeveKarakter")));
            q.setParam(QStringLiteral("KARAKTER_MASK_ID"), kmdInt(value("KarakterMaskeId")));
        });
}

// Imports everything or nothing. The dialog closes as accepted only after the commit; after a
// refusal it stays open on the preview with the reasons showing.
void TfrmImportereKmdElevdata::btnUdfoerClick()
{
    if (!model)
        return;
    db::TransactionGuard guard(*write);
    const bool historikOk = importHistorik();
    // The grades are not tried when a history line was refused, since the whole import is to be
    // undone anyway.
    const bool karakterOk = historikOk && importKarakter();
    if (historikOk && karakterOk) {
        guard.commit();
        accept();
        return;
    }
    // Also undoes the rows that the procedures accepted. With five lines of which one is refused,
    // none of the other four remains, so a new attempt does not insert them twice.
    write->rollback();
    // Each row's reason, the grades' too: a refused grade would otherwise show no reason.
    const auto showReasons = [](grid::GridView *Grid) {
        // Works on a copy of the grid's columns, so the change takes effect only when the list is
        // set again.
        QList<grid::Column> columns = Grid->columns();
        for (grid::Column &column : columns)
            if (column.field == QStringLiteral("STATUS_TEXT"))
                column.visible = true;
        Grid->setColumns(columns);
    };
    showReasons(cxgHistorikPreview);
    // After a refused history the grades were never sent, so their column would have nothing to
    // show.
    if (historikOk)
        showReasons(cxgKarakterPreview);
}
