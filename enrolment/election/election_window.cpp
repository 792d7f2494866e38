/*
 * Runs the election window: tabs for guide, voters, candidates, settings and result, over four
 * datasets for the user's school. Two kinds of change live side by side. Candidate texts,
 * pictures, sort order and settings are cached edits: fields are flushed to the datasets, then
 * SaveElection writes them in one transaction or CancelElection drops them. Additions, removals
 * and voted marks go through the service, which commits at once, and the list is reloaded.
 * Reloading the candidates drops pending edits, so these are settled first. The loading flag
 * separates changes made by the program from the user's.
 */
#include "enrolment/election/election_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "enrolment/election/candidate_picture.h"
#include "enrolment/election/election_printouts.h"
#include "enrolment/election/election_service.h"
#include "enrolment/election/election_wizard.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"
#include "util/cpr_number.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

using election::Liste;
using election::TilfoejUdfald;

namespace {

// The guide names buttons, menu items and tabs by their captions, such as "Hent stemmeberettigede"
// and KandidatListe. The captions are set separately in the build methods, so a renamed one must
// be changed here too.
const QString vejledningTekst = QStringLiteral(
    "Sådan holdes valget til skolebestyrelsen:\n\n"
    "1. Lav gennemsynslisten med \"Hent stemmeberettigede\" ud fra næste skoleårs elever, og "
    "hæng den op til gennemsyn. Forældre der henvender sig, tilføjes med deres cprnr.\n"
    "2. Når fristen er gået, er gennemsynslisten valglisten.\n"
    "3. Opret kandidaterne på fanen KandidatListe med tekst og billede.\n"
    "4. Send enten stemmesedler på papir ud og sæt stemt markering ved de modtagne på en "
    "udskrevet valgliste, eller lad forældrene stemme på web i perioden under Indstillinger; "
    "så kommer stemt markeringerne af sig selv.\n"
    "5. Se og udskriv resultatet på fanen Resultat.");

// A grid whose cells cannot be edited, except where a column gets a delegate of its own.
class NoEditorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Without an editor widget the view cannot open the cell for editing, even when its edit
    // triggers are on.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        return nullptr;
    }
};

// 5 March 2010 becomes "05032010". A null date gives an empty text, so the cell stays blank.
QString dateText(const QVariant &value)
{
    return value.toDate().toString(QStringLiteral("ddMMyyyy"));
}

QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfrmSkolebestyrelsesvalg::TfrmSkolebestyrelsesvalg(QWidget *owner)
    : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmSkolebestyrelsesvalg"));
    setWindowTitle(QStringLiteral("Skolebestyrelsesvalg"));
    TDM &dm = DM();
    TBruger &bruger = Bruger();
    // The school, year and work date are taken once, when the window opens. The datasets below get
    // their parameters from the service, so lists and changes concern the same election.
    service = std::make_unique<TSkoleBestValgService>(
        dm.pFIBDatabase, dm.pFIBTransactionRead, dm.pFIBTransactionWrite, bruger.GetAktuelSkoleId(),
        bruger.Skoleaar, bruger.Arbejdsdato);
    const auto makeDataSet = [&dm](const char *name) {
        auto ds = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                                                &dm.pFIBTransactionWrite);
        ds->setObjectName(QString::fromLatin1(name));
        return ds;
    };
    dsStemmeberettigede = makeDataSet("dsStemmeberettigede");
    dsStemmeberettigede->setSelectSQL(
        QStringLiteral("SELECT * FROM SKOLE_BEST_VALG_HENT(:SKOLE_ID, :WORK_DATE)"));
    dsKandidater = makeDataSet("dsKandidater");
    dsKandidater->setSelectSQL(
        QStringLiteral("SELECT * FROM SKOLE_BEST_KANDIDAT_HENT(:SKOLE_ID, :WORK_DATE)"));
    // Only these three fields of a candidate are written back. Names and addresses come from the
    // procedure above and are not changed through this list.
    dsKandidater->setUpdateSQL(
        QStringLiteral("UPDATE BESTVALG_KANDIDATER SET VALG_PROGRAM = :VALG_PROGRAM, BILLEDE = "
                       ":BILLEDE, SORTINDEX = :SORTINDEX WHERE ID = :ID"));
    // Posted edits stay in memory until SaveElection applies them. Without this setting, Annuller
    // would have nothing left to undo.
    dsKandidater->setCachedUpdates(true);
    // NAVN and POSTNR_BY are not fetched but joined for each record; kandidatChanged reads them
    // like ordinary fields.
    dsKandidater->addCalculatedField(QStringLiteral("NAVN"), [](const db::DataSet::Record &r) {
        return QVariant(election::NavnAf(r.fieldByName(QStringLiteral("FORNAVN")).asString(),
                                         r.fieldByName(QStringLiteral("EFTERNAVN")).asString()));
    });
    dsKandidater->addCalculatedField(QStringLiteral("POSTNR_BY"), [](const db::DataSet::Record &r) {
        return QVariant(election::PostnrByAf(r.fieldByName(QStringLiteral("POSTNR")).asString(),
                                             r.fieldByName(QStringLiteral("BYNAVN")).asString()));
    });
    dsIndstillinger = makeDataSet("dsIndstillinger");
    dsIndstillinger->setSelectSQL(
        QStringLiteral("SELECT * FROM BESTVALG_INDSTILLINGER WHERE SKOLE_ID = :SKOLE_ID"));
    // There is an update but no insert, so the school's row must exist before editing.
    // openIndstillinger sees to that through OpretIndstillinger.
    dsIndstillinger->setUpdateSQL(QStringLiteral(
        "UPDATE BESTVALG_INDSTILLINGER SET SKOLE_ID = :SKOLE_ID, WEB_AABEN_FRA_DATO = "
        ":WEB_AABEN_FRA_DATO, WEB_AABEN_TIL_DATO = :WEB_AABEN_TIL_DATO, "
        "VIS_KANDIDAT_LISTE_PAA_WEB = :VIS_KANDIDAT_LISTE_PAA_WEB, ANTAL_STEMMER = "
        ":ANTAL_STEMMER, STEM_BLANK_EL_ALLE_STEMMER = :STEM_BLANK_EL_ALLE_STEMMER, "
        "TEKST_VELKOMST = :TEKST_VELKOMST, TEKST_AFSLUTNING = :TEKST_AFSLUTNING WHERE ID = :ID"));
    dsIndstillinger->setCachedUpdates(true);
    dsResultat = makeDataSet("dsResultat");
    dsResultat->setSelectSQL(
        QStringLiteral("SELECT * FROM SKOLE_BEST_KANDIDAT_RESULTAT(:SKOLE_ID, :SKOLEAR)"));
    // The two lists are fetched as of the work date, whereas the result below is fetched by school
    // year and the settings by school alone.
    for (db::DataSet *ds : {dsStemmeberettigede.get(), dsKandidater.get()}) {
        ds->setParam(QStringLiteral("SKOLE_ID"), service->SkoleId());
        ds->setParam(QStringLiteral("WORK_DATE"), service->Arbejdsdato());
    }
    dsResultat->setParam(QStringLiteral("SKOLE_ID"), service->SkoleId());
    dsResultat->setParam(QStringLiteral("SKOLEAR"), service->Skoleaar());
    dsIndstillinger->setParam(QStringLiteral("SKOLE_ID"), service->SkoleId());

    pcValg = new QTabWidget(this);
    pcValg->setObjectName(QStringLiteral("pcValg"));
    // The tabs are told apart by index, compared with constants such as tabKandidatListe. The
    // order of these calls must therefore match the constants. The datasets must already exist,
    // since the pages build models on them.
    pcValg->addTab(buildVejledning(), QStringLiteral("Vejledning"));
    pcValg->addTab(buildStemmeberettiget(), QStringLiteral("Stemmeberettiget"));
    pcValg->addTab(buildKandidatListe(), QStringLiteral("KandidatListe"));
    pcValg->addTab(buildIndstillinger(), QStringLiteral("Indstillinger"));
    pcValg->addTab(buildResultat(), QStringLiteral("Resultat"));

    pnlBund = new QWidget(this);
    pnlBund->setObjectName(QStringLiteral("pnlBund"));
    auto *bund = new QHBoxLayout(pnlBund);
    bund->setContentsMargins(0, 0, 0, 0);
    btnHentStemmeberettigede = new QPushButton(QStringLiteral("Hent stemmeberettigede"), pnlBund);
    btnHentStemmeberettigede->setObjectName(QStringLiteral("btnHentStemmeberettigede"));
    bund->addWidget(btnHentStemmeberettigede);
    bund->addStretch();
    bund->addWidget(new QLabel(QStringLiteral("Tilføj cprnr"), pnlBund));
    edtCprnr = new QLineEdit(pnlBund);
    edtCprnr->setObjectName(QStringLiteral("edtCprnr"));
    // Room for ten digits and a dash. CprAfIndtastning removes the dash again.
    edtCprnr->setMaxLength(11);
    bund->addWidget(edtCprnr);
    btnTilfoej = new QPushButton(QStringLiteral("Tilføj"), pnlBund);
    btnTilfoej->setObjectName(QStringLiteral("btnTilfoej"));
    bund->addWidget(btnTilfoej);
    // An exception must not escape from a Qt slot, so the handlers that reach the database run
    // inside shell::showErrorsOf, here and in the menus.
    connect(btnHentStemmeberettigede, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { HentStemmeberettigede(); }); });
    connect(btnTilfoej, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { AddByCpr(); }); });
    connect(edtCprnr, &QLineEdit::textChanged, this, &TfrmSkolebestyrelsesvalg::cprTextChanged);
    // Enter clicks the button instead of calling AddByCpr itself, so both ways share the same
    // error handling.
    connect(edtCprnr, &QLineEdit::returnPressed, btnTilfoej, &QPushButton::click);
    // No text has changed yet, so the field's colour and the default button are set by hand for
    // the empty field.
    cprTextChanged();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcValg);
    layout->addWidget(pnlBund);
    setMinimumSize(712, 429);
    resize(704, 475);

    // Connected after the pages are added, because the first addTab already emits currentChanged
    // and tabChanged would then act on a half-built window.
    connect(pcValg, &QTabWidget::currentChanged, this, &TfrmSkolebestyrelsesvalg::tabChanged);
    // The settings are loaded at once and not on the first visit to their tab, since SaveElection
    // reads the vote count and the check box whichever tab is in front.
    openIndstillinger();
    pcValg->setCurrentIndex(tabVejledning);
    // The guide tab has no use for the bottom panel; tabChanged brings it back for the voters and
    // the candidates.
    pnlBund->setVisible(false);
    // From here on, edits and tab changes are taken as the user's.
    loading = false;
}

// Defined here because std::unique_ptr needs the complete type of the service to delete it, and
// this file includes it.
TfrmSkolebestyrelsesvalg::~TfrmSkolebestyrelsesvalg() = default;

// The target widget owns the action and, with its ActionsContextMenu policy, offers it in the
// context menu. The handler is a member without arguments; actions that need an argument are
// connected by hand.
QAction *TfrmSkolebestyrelsesvalg::addAction(QWidget *target, const QString &name,
                                             const QString &text,
                                             void (TfrmSkolebestyrelsesvalg::*handler)())
{
    auto *action = new QAction(text, target);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); });
    target->addAction(action);
    return action;
}

QWidget *TfrmSkolebestyrelsesvalg::buildVejledning()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsVejledning"));
    auto *text = new QTextBrowser(page);
    text->setObjectName(QStringLiteral("mmoVejledning"));
    text->setPlainText(vejledningTekst);
    (new QVBoxLayout(page))->addWidget(text);
    return page;
}

QWidget *TfrmSkolebestyrelsesvalg::buildStemmeberettiget()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsStemmeberettiget"));
    // The model works on a raw pointer to the dataset, which the window owns. Reloads reuse the
    // same dataset, so the grid needs no new model.
    mStemmeberettigede = std::make_unique<db::DataSetModel>(dsStemmeberettigede.get());
    cxgStemmeberettigede = new grid::GridView(page);
    cxgStemmeberettigede->setObjectName(QStringLiteral("cxgStemmeberettigede"));
    cxgStemmeberettigede->setSourceModel(mStemmeberettigede.get());
    grid::Column harStemt(QStringLiteral("HAR_STEMT"), QStringLiteral("Har stemt"));
    // Only the value 1 shows "Ja"; 0 and null both leave the cell empty.
    harStemt.displayText = [](const QVariant &v) {
        return v.toInt() == 1 ? QStringLiteral("Ja") : QString();
    };
    grid::Column foedt(QStringLiteral("FOEDDATO"), QStringLiteral("Fødselsdato"));
    foedt.displayText = dateText;
    // The last three columns have no caption but must stay, because their values are read by name:
    // ID for the selection, CPRNR for the log of the view, PERSON_ID for the labels.
    cxgStemmeberettigede->setColumns({{QStringLiteral("VALG_NR"), QStringLiteral("Valgnr")},
                                      {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
                                      {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
                                      {QStringLiteral("ADRESSE1"), QStringLiteral("Adresse")},
                                      {QStringLiteral("POSTNR"), QStringLiteral("Postnr.")},
                                      {QStringLiteral("BYNAVN"), QStringLiteral("Bynavn")},
                                      {QStringLiteral("BOERN_LST"), QStringLiteral("Børn")},
                                      foedt,
                                      harStemt,
                                      {QStringLiteral("ID"), QString(), QString(), false},
                                      {QStringLiteral("CPRNR"), QString(), QString(), false},
                                      {QStringLiteral("PERSON_ID"), QString(), QString(), false}});
    // The key lets LoadElection find the same voter again after a reload, when row numbers may
    // have shifted.
    cxgStemmeberettigede->setKeyField(QStringLiteral("ID"));
    cxgStemmeberettigede->setMultiSelect(true);
    cxgStemmeberettigede->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt builds the context menu from the grid's own actions, in the order they are added below.
    cxgStemmeberettigede->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *udskriv = new QAction(QStringLiteral("Udskriv"), cxgStemmeberettigede);
    udskriv->setObjectName(QStringLiteral("actUdskrivStemmeberettigede"));
    auto *menu = new QMenu(this);
    udskriv->setMenu(menu);
    cxgStemmeberettigede->addAction(udskriv);
    // The handler gets the window as its argument, so captureless lambdas can call print methods
    // with different parameters through one connection.
    const auto printItem = [this, menu](const char *name, const QString &text, auto handler) {
        auto *action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this,
                [this, handler] { shell::showErrorsOf([this, handler] { handler(this); }); });
    };
    // The numbers select the printout and must agree with the cases in DesignSkolebestyrelsesvalg,
    // so that printing and designing concern the same one.
    printItem("actValgliste", QStringLiteral("Valgliste..."),
              [](TfrmSkolebestyrelsesvalg *w) { w->PrintVoters(118); });
    printItem("actGennemsynsliste", QStringLiteral("Gennemsynsliste..."),
              [](TfrmSkolebestyrelsesvalg *w) { w->PrintVoters(117); });
    printItem("actEtiket", QStringLiteral("Etiket..."),
              [](TfrmSkolebestyrelsesvalg *w) { w->PrintEtiketter(); });
    printItem("actValgkort", QStringLiteral("Valgkort"),
              [](TfrmSkolebestyrelsesvalg *w) { w->PrintValgkort(); });
    QAction *fjern =
        addAction(cxgStemmeberettigede, QStringLiteral("actFjernStemmeberettiget"),
                  QStringLiteral("Fjern person"), &TfrmSkolebestyrelsesvalg::RemovePersons);
    // With the widget context, Delete removes people only while this grid has the focus. A wider
    // context would clash with the same key on the candidate grid and could catch Delete pressed
    // in the CPR field.
    fjern->setShortcut(QKeySequence::Delete);
    fjern->setShortcutContext(Qt::WidgetShortcut);
    // SetVoted takes an argument, so the marking actions cannot use the addAction helper, which
    // expects a member without one.
    auto *saet = new QAction(QStringLiteral("Sæt stemt markering"), cxgStemmeberettigede);
    saet->setObjectName(QStringLiteral("actSaetStemt"));
    connect(saet, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { SetVoted(true); }); });
    cxgStemmeberettigede->addAction(saet);
    auto *fjernStemt = new QAction(QStringLiteral("Fjern stemt markering"), cxgStemmeberettigede);
    fjernStemt->setObjectName(QStringLiteral("actFjernStemt"));
    connect(fjernStemt, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { SetVoted(false); }); });
    cxgStemmeberettigede->addAction(fjernStemt);
    (new QVBoxLayout(page))->addWidget(cxgStemmeberettigede);
    return page;
}

QWidget *TfrmSkolebestyrelsesvalg::buildKandidatListe()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsKandidatListe"));
    mKandidater = std::make_unique<db::DataSetModel>(dsKandidater.get());
    cxgKandidater = new grid::GridView(page);
    cxgKandidater->setObjectName(QStringLiteral("cxgKandidater"));
    cxgKandidater->setSourceModel(mKandidater.get());
    grid::Column foedt(QStringLiteral("FOEDDATO"), QStringLiteral("Fødselsdato"));
    foedt.displayText = dateText;
    grid::Column sortIndex(QStringLiteral("SORTINDEX"), QStringLiteral("Sortering"));
    // The flag alone does not open an editor, since the grid's general delegate refuses one.
    // LoadElection gives this column an ordinary delegate once the list is open.
    sortIndex.editable = true;
    cxgKandidater->setColumns({{QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
                               {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
                               {QStringLiteral("ADRESSE1"), QStringLiteral("Adresse")},
                               {QStringLiteral("POSTNR"), QStringLiteral("Postnr.")},
                               {QStringLiteral("BYNAVN"), QStringLiteral("Bynavn")},
                               sortIndex,
                               foedt});
    cxgKandidater->setKeyField(QStringLiteral("ID"));
    cxgKandidater->setMultiSelect(true);
    cxgKandidater->setItemDelegate(new NoEditorDelegate(cxgKandidater));
    // The triggers apply to the whole grid; the delegates decide which column reacts. Typing a
    // number on a Sortering cell thus starts the edit directly.
    cxgKandidater->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    cxgKandidater->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *udskriv = new QAction(QStringLiteral("Udskriv"), cxgKandidater);
    udskriv->setObjectName(QStringLiteral("actUdskrivKandidater"));
    auto *menu = new QMenu(this);
    udskriv->setMenu(menu);
    cxgKandidater->addAction(udskriv);
    QAction *liste = menu->addAction(QStringLiteral("Kandidatliste"));
    liste->setObjectName(QStringLiteral("actKandidatliste"));
    connect(liste, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { PrintKandidater(119); }); });
    QAction *seddel = menu->addAction(QStringLiteral("Stemmeseddel"));
    seddel->setObjectName(QStringLiteral("actStemmeseddel"));
    connect(seddel, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { PrintKandidater(127); }); });
    QAction *fjern =
        addAction(cxgKandidater, QStringLiteral("actFjernKandidat"), QStringLiteral("Fjern person"),
                  &TfrmSkolebestyrelsesvalg::RemovePersons);
    fjern->setShortcut(QKeySequence::Delete);
    fjern->setShortcutContext(Qt::WidgetShortcut);

    auto *detail = new QWidget(page);
    detail->setObjectName(QStringLiteral("pnlKandidat"));
    auto *d = new QVBoxLayout(detail);
    lblKandidatNavn = valueLabel("lblKandidatNavn", detail);
    lblKandidatAdresse = valueLabel("lblKandidatAdresse", detail);
    lblKandidatBy = valueLabel("lblKandidatBy", detail);
    lblKandidatBoern = valueLabel("lblKandidatBoern", detail);
    lblKandidatBoern->setWordWrap(true);
    d->addWidget(lblKandidatNavn);
    d->addWidget(lblKandidatAdresse);
    d->addWidget(lblKandidatBy);
    d->addWidget(new QLabel(QStringLiteral("Børn:"), detail));
    d->addWidget(lblKandidatBoern);
    imgBillede = valueLabel("imgBillede", detail);
    // The fixed size is also the box that showBillede scales the picture into, so the panel does
    // not jump between candidates.
    imgBillede->setFixedSize(90, 112);
    imgBillede->setAlignment(Qt::AlignCenter);
    imgBillede->setFrameShape(QFrame::Box);
    auto *billede = new QHBoxLayout;
    billede->addWidget(imgBillede);
    auto *billedKnapper = new QVBoxLayout;
    auto *vaelg = new QPushButton(QStringLiteral("Vælg..."), detail);
    vaelg->setObjectName(QStringLiteral("btnVaelgBillede"));
    auto *slet = new QPushButton(QStringLiteral("&Slet"), detail);
    slet->setObjectName(QStringLiteral("btnSletBillede"));
    billedKnapper->addWidget(vaelg);
    billedKnapper->addWidget(slet);
    billedKnapper->addStretch();
    billede->addLayout(billedKnapper);
    billede->addStretch();
    d->addLayout(billede);
    d->addWidget(new QLabel(QStringLiteral("Notat"), detail));
    mmoValgProgram = new QPlainTextEdit(detail);
    mmoValgProgram->setObjectName(QStringLiteral("mmoValgProgram"));
    d->addWidget(mmoValgProgram);
    auto *knapper = new QHBoxLayout;
    auto *gem = new QPushButton(QStringLiteral("Gem"), detail);
    gem->setObjectName(QStringLiteral("btnGemKandidater"));
    auto *annuller = new QPushButton(QStringLiteral("Annuller"), detail);
    annuller->setObjectName(QStringLiteral("btnAnnullerKandidater"));
    knapper->addWidget(gem);
    knapper->addWidget(annuller);
    d->addLayout(knapper);
    connect(vaelg, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { ChooseBillede(); }); });
    connect(slet, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { DeleteBillede(); }); });
    // After a successful save the list is fetched again, so it shows what the database now holds.
    // After a refusal or an error it must not be, since the reload would drop the edits the user
    // still has to correct.
    connect(gem, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            if (SaveElection())
                LoadElection(false);
        });
    });
    connect(annuller, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { CancelElection(); }); });
    // Typing is merely noted here; flushValgProgram moves the text to the dataset later. The
    // loading test ignores text set by the program, and a negative memoRow means that the memo
    // belongs to no candidate.
    connect(mmoValgProgram, &QPlainTextEdit::textChanged, this, [this] {
        if (loading || memoRow < 0)
            return;
        memoDirty = true;
        changed = true;
    });
    // Moving to another row first flushes the text of the row being left, then fills the panel for
    // the new one.
    connect(dsKandidater.get(), &db::DataSet::currentChanged, this,
            &TfrmSkolebestyrelsesvalg::kandidatChanged);
    // This catches edits made in the grid itself, such as a new Sortering value. Signals during a
    // reload, or without a pending update, do not count as changes.
    connect(dsKandidater.get(), &db::DataSet::rowChanged, this, [this] {
        if (!loading && dsKandidater->updatesPending())
            changed = true;
    });

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(cxgKandidater, 3);
    layout->addWidget(detail, 2);
    return page;
}

QWidget *TfrmSkolebestyrelsesvalg::buildIndstillinger()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsIndstillinger"));
    auto *group = new QGroupBox(QStringLiteral("Digitalt Skolebestyrelsesvalg"), page);
    group->setObjectName(QStringLiteral("gbDigitalt"));
    auto *form = new QFormLayout(group);
    seAntalStemmer = new QSpinBox(group);
    seAntalStemmer->setObjectName(QStringLiteral("seAntalStemmer"));
    // The box has the same limits as GemAfvisning, so the user cannot enter 0 or 11 in the first
    // place.
    seAntalStemmer->setRange(election::MinAntalStemmer, election::MaxAntalStemmer);
    form->addRow(QStringLiteral("Antal stemmer:"), seAntalStemmer);
    auto *periode = new QGroupBox(QStringLiteral("Åbn for afstemning på web"), group);
    auto *p = new QFormLayout(periode);
    deWebFra = new shell::DateEdit(periode);
    deWebFra->setObjectName(QStringLiteral("deWebFra"));
    deWebTil = new shell::DateEdit(periode);
    deWebTil->setObjectName(QStringLiteral("deWebTil"));
    p->addRow(QStringLiteral("Fra:"), deWebFra);
    p->addRow(QStringLiteral("Til:"), deWebTil);
    form->addRow(periode);
    cbVisKandidatliste =
        new QCheckBox(QStringLiteral("Gør kandidatliste tilgængelig på web"), group);
    cbVisKandidatliste->setObjectName(QStringLiteral("cbVisKandidatliste"));
    cbAlleStemmer =
        new QCheckBox(QStringLiteral("Forældre SKAL Stemme blank eller bruge alle stemmer"), group);
    cbAlleStemmer->setObjectName(QStringLiteral("cbAlleStemmer"));
    form->addRow(cbVisKandidatliste);
    form->addRow(cbAlleStemmer);
    mmoVelkomst = new QPlainTextEdit(group);
    mmoVelkomst->setObjectName(QStringLiteral("mmoVelkomst"));
    mmoAfslutning = new QPlainTextEdit(group);
    mmoAfslutning->setObjectName(QStringLiteral("mmoAfslutning"));
    form->addRow(QStringLiteral("Velkomst tekst:"), mmoVelkomst);
    form->addRow(QStringLiteral("Afslutnings tekst:"), mmoAfslutning);
    btnGemIndstillinger = new QPushButton(QStringLiteral("Gem"), page);
    btnGemIndstillinger->setObjectName(QStringLiteral("btnGemIndstillinger"));
    btnAnnullerIndstillinger = new QPushButton(QStringLiteral("Annuller"), page);
    btnAnnullerIndstillinger->setObjectName(QStringLiteral("btnAnnullerIndstillinger"));
    // Unlike the candidates' Gem, this one does not reload: the fields already show the values
    // just saved.
    connect(btnGemIndstillinger, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { SaveElection(); }); });
    connect(btnAnnullerIndstillinger, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { CancelElection(); }); });
    // Each field reports to the same slot. Filling them from the database fires these signals too,
    // which is why showIndstillinger sets loading.
    connect(seAntalStemmer, &QSpinBox::valueChanged, this,
            &TfrmSkolebestyrelsesvalg::settingsEdited);
    connect(deWebFra, &QDateEdit::dateChanged, this, &TfrmSkolebestyrelsesvalg::settingsEdited);
    connect(deWebTil, &QDateEdit::dateChanged, this, &TfrmSkolebestyrelsesvalg::settingsEdited);
    for (QCheckBox *box : {cbVisKandidatliste, cbAlleStemmer})
        connect(box, &QCheckBox::toggled, this, &TfrmSkolebestyrelsesvalg::settingsEdited);
    for (QPlainTextEdit *memo : {mmoVelkomst, mmoAfslutning})
        connect(memo, &QPlainTextEdit::textChanged, this,
                &TfrmSkolebestyrelsesvalg::settingsEdited);
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    knapper->addWidget(btnGemIndstillinger);
    knapper->addWidget(btnAnnullerIndstillinger);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addLayout(knapper);
    return page;
}

QWidget *TfrmSkolebestyrelsesvalg::buildResultat()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsResultat"));
    auto *tal = new QFormLayout;
    lblStemtIalt = valueLabel("lblStemtIalt", page);
    lblViaWeb = valueLabel("lblViaWeb", page);
    lblIkkeStemt = valueLabel("lblIkkeStemt", page);
    tal->addRow(QStringLiteral("Antal der har stemt i alt:"), lblStemtIalt);
    tal->addRow(QStringLiteral("Her af via web:"), lblViaWeb);
    tal->addRow(QStringLiteral("Antal der ikke har stemt:"), lblIkkeStemt);
    // Table and chart share one dataset, but only the table follows it through a model. The chart
    // is built anew by ShowResultat.
    mResultat = std::make_unique<db::DataSetModel>(dsResultat.get());
    pcResultat = new QTabWidget(page);
    pcResultat->setObjectName(QStringLiteral("pcResultat"));
    cxgResultat = new grid::GridView(pcResultat);
    cxgResultat->setObjectName(QStringLiteral("cxgResultat"));
    cxgResultat->setSourceModel(mResultat.get());
    cxgResultat->setColumns({{QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
                             {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
                             {QStringLiteral("ANTAL_STEMMER"), QStringLiteral("Antal stemmer")}});
    cxgResultat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chartResultat = new QChartView(pcResultat);
    chartResultat->setObjectName(QStringLiteral("chartResultat"));
    chartResultat->setRenderHint(QPainter::Antialiasing);
    pcResultat->addTab(cxgResultat, QStringLiteral("Tabel"));
    pcResultat->addTab(chartResultat, QStringLiteral("Diagram"));
    auto *udskriv = new QPushButton(QStringLiteral("Udskriv"), page);
    udskriv->setObjectName(QStringLiteral("btnUdskrivResultat"));
    connect(udskriv, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { PrintResultat(); }); });
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(tal);
    layout->addWidget(pcResultat);
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    knapper->addWidget(udskriv);
    layout->addLayout(knapper);
    return page;
}

// ---- Loading ----

void TfrmSkolebestyrelsesvalg::openIndstillinger()
{
    // Creates the row when the school has none, so the dataset below has something to edit and its
    // update has an ID to match.
    service->OpretIndstillinger();
    DM().pFIBTransactionRead.startIfNeeded();
    // The dataset is closed first so that the query runs again and sees rows committed since the
    // last opening.
    dsIndstillinger->close();
    dsIndstillinger->open();
    showIndstillinger();
}

void TfrmSkolebestyrelsesvalg::showIndstillinger()
{
    // The old value is restored at the end instead of a plain false, so a caller that is itself
    // loading stays protected from edit signals.
    const bool wasLoading = loading;
    loading = true;
    // With no settings row each field reads as an empty value, which leaves dates empty, boxes
    // unchecked and texts blank.
    const auto field = [this](const char *name) {
        return dsIndstillinger->isEmpty() ? db::Value()
                                          : dsIndstillinger->fieldByName(QString::fromLatin1(name));
    };
    // A null vote count shows the standard 3; the other fields have no such default.
    seAntalStemmer->setValue(field("ANTAL_STEMMER").isNull() ? election::StandardAntalStemmer
                                                             : field("ANTAL_STEMMER").asInteger());
    deWebFra->setValue(field("WEB_AABEN_FRA_DATO").asDate());
    deWebTil->setValue(field("WEB_AABEN_TIL_DATO").asDate());
    cbVisKandidatliste->setChecked(field("VIS_KANDIDAT_LISTE_PAA_WEB").asInteger() == 1);
    cbAlleStemmer->setChecked(field("STEM_BLANK_EL_ALLE_STEMMER").asInteger() == 1);
    mmoVelkomst->setPlainText(field("TEKST_VELKOMST").asString());
    mmoAfslutning->setPlainText(field("TEKST_AFSLUTNING").asString());
    // Fields and dataset now agree, so nothing is waiting to be flushed and both buttons have
    // nothing to do.
    settingsDirty = false;
    btnGemIndstillinger->setEnabled(false);
    btnAnnullerIndstillinger->setEnabled(false);
    loading = wasLoading;
}

void TfrmSkolebestyrelsesvalg::settingsEdited()
{
    // Set by showIndstillinger while it fills the fields; without this test, opening the window
    // would already count as an edit.
    if (loading)
        return;
    settingsDirty = true;
    changed = true;
    btnGemIndstillinger->setEnabled(true);
    btnAnnullerIndstillinger->setEnabled(true);
}

void TfrmSkolebestyrelsesvalg::flushIndstillinger()
{
    // Untouched fields are not written, so merely closing the window does not create a pending
    // update.
    if (!settingsDirty || dsIndstillinger->isEmpty())
        return;
    db::DataSet &ds = *dsIndstillinger;
    ds.edit();
    ds.setFieldValue(QStringLiteral("ANTAL_STEMMER"), seAntalStemmer->value());
    // An emptied date field is stored as null and not as a date, so the web period can be removed
    // again.
    const auto date = [](const shell::DateEdit *edit) {
        return edit->isEmpty() ? QVariant() : QVariant(edit->value());
    };
    ds.setFieldValue(QStringLiteral("WEB_AABEN_FRA_DATO"), date(deWebFra));
    ds.setFieldValue(QStringLiteral("WEB_AABEN_TIL_DATO"), date(deWebTil));
    ds.setFieldValue(QStringLiteral("VIS_KANDIDAT_LISTE_PAA_WEB"),
                     cbVisKandidatliste->isChecked() ? 1 : 0);
    ds.setFieldValue(QStringLiteral("STEM_BLANK_EL_ALLE_STEMMER"),
                     cbAlleStemmer->isChecked() ? 1 : 0);
    ds.setFieldValue(QStringLiteral("TEKST_VELKOMST"), mmoVelkomst->toPlainText());
    ds.setFieldValue(QStringLiteral("TEKST_AFSLUTNING"), mmoAfslutning->toPlainText());
    // Posting puts the values among the cached updates, not in the database. From now on
    // updatesPending carries the change, and the flag can be cleared.
    ds.post();
    settingsDirty = false;
}

void TfrmSkolebestyrelsesvalg::flushValgProgram()
{
    // memoRow is checked against the current count because the list may have become shorter or
    // been closed since the text was shown.
    if (!memoDirty || memoRow < 0 || memoRow >= dsKandidater->recordCount())
        return;
    // The memo can belong to another row than the current one, as when the user has just moved on.
    // With memoRow 2 and current row 3, the text goes into row 2 and the dataset returns to row 3.
    const int current = dsKandidater->recNo();
    const bool wasLoading = loading;
    // setRecNo makes the dataset announce a new current row. Without the flag kandidatChanged
    // would answer by refilling the memo, and the typed text would be lost before it is stored.
    loading = true;
    dsKandidater->setRecNo(memoRow);
    dsKandidater->edit();
    dsKandidater->setFieldValue(QStringLiteral("VALG_PROGRAM"), mmoValgProgram->toPlainText());
    dsKandidater->post();
    dsKandidater->setRecNo(current);
    memoDirty = false;
    loading = wasLoading;
}

void TfrmSkolebestyrelsesvalg::kandidatChanged()
{
    if (loading)
        return;
    // Must come before the memo is refilled below, since the text typed for the previous candidate
    // exists only there.
    flushValgProgram();
    const bool wasLoading = loading;
    loading = true;
    // An empty list or no current row blanks the whole panel and sets memoRow to -1, so typing
    // then is not stored anywhere.
    const bool has = !dsKandidater->isEmpty() && dsKandidater->recNo() >= 0;
    const auto text = [&](const char *name) {
        return has ? dsKandidater->fieldByName(QString::fromLatin1(name)).asString() : QString();
    };
    lblKandidatNavn->setText(text("NAVN"));
    lblKandidatAdresse->setText(text("ADRESSE1"));
    lblKandidatBy->setText(text("POSTNR_BY"));
    lblKandidatBoern->setText(text("BOERN_LST"));
    mmoValgProgram->setPlainText(text("VALG_PROGRAM"));
    // Remembers whose text the memo now shows; flushValgProgram writes to this row even after the
    // current row has changed.
    memoRow = has ? dsKandidater->recNo() : -1;
    showBillede();
    loading = wasLoading;
}

void TfrmSkolebestyrelsesvalg::showBillede()
{
    // Cleared first, so a candidate without a readable picture does not keep showing the previous
    // one's.
    imgBillede->clear();
    if (dsKandidater->isEmpty() || dsKandidater->recNo() < 0)
        return;
    const std::optional<QImage> image = election::DecodeKandidatBillede(
        dsKandidater->fieldByName(QStringLiteral("BILLEDE")).asBytes());
    // The proportions are kept inside the 90 by 112 box: a picture of 600 by 800 is scaled by 0.14
    // to 84 by 112.
    if (image)
        imgBillede->setPixmap(QPixmap::fromImage(
            image->scaled(imgBillede->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Reloads the list of the tab in front, or both lists when forced. On the other tabs an unforced
// call loads nothing. Callers must settle candidate edits beforehand, because the reload discards
// them.
void TfrmSkolebestyrelsesvalg::LoadElection(bool force)
{
    const int tab = pcValg->currentIndex();
    DM().pFIBTransactionRead.startIfNeeded();
    if (tab == tabStemmeberettiget || force) {
        // The current voter's ID is kept across the reload; with a closed or empty list it stays
        // invalid and no row is searched for.
        const QVariant id = dsStemmeberettigede->active() && !dsStemmeberettigede->isEmpty()
                                ? dsStemmeberettigede->fieldByName(QStringLiteral("ID")).variant()
                                : QVariant();
        dsStemmeberettigede->close();
        dsStemmeberettigede->open();
        if (id.isValid())
            cxgStemmeberettigede->locateId(id);
        stemmeberettigedeLoaded = true;
        // Each load of the voter list counts as a viewing of personal data and is logged with the
        // CPR numbers from the grid, also when it follows an addition or a marking.
        LogGridParagraf19(*cxgStemmeberettigede, QStringLiteral("CPRNR"), LogRepository,
                          CreateParagraf19Log(QStringLiteral("Visning af stemmeberettiget")));
    }
    if (tab == tabKandidatListe || force) {
        // This clears memoDirty. The text itself is dropped with the other pending edits just
        // below; with the flag still set, kandidatChanged would write the old text into a reloaded
        // row.
        flushValgProgram();
        const QVariant id = dsKandidater->active() && !dsKandidater->isEmpty()
                                ? dsKandidater->fieldByName(QStringLiteral("ID")).variant()
                                : QVariant();
        // Closing and opening move the current row. The signals are ignored meanwhile, and the
        // panel is filled once the list is complete.
        loading = true;
        if (dsKandidater->active())
            dsKandidater->cancelUpdates();
        dsKandidater->close();
        dsKandidater->open();
        loading = false;
        if (id.isValid())
            cxgKandidater->locateId(id);
        // Opens the Sortering column for editing against the grid's general delegate. The delegate
        // is created once; later loads find it in place and add no other.
        const int sortColumn = cxgKandidater->columnOfField(QStringLiteral("SORTINDEX"));
        if (sortColumn >= 0 && !cxgKandidater->itemDelegateForColumn(sortColumn))
            cxgKandidater->setItemDelegateForColumn(sortColumn,
                                                    new QStyledItemDelegate(cxgKandidater));
        kandidaterLoaded = true;
        // Called directly because the signals were held back above, and locateId need not change
        // the row, for instance when the first candidate is found again.
        kandidatChanged();
        logCandidates(QStringLiteral("Visning af kandidatliste"), *dsKandidater, 0);
    }
}

void TfrmSkolebestyrelsesvalg::logCandidates(const QString &message, const db::DataSet &data,
                                             quint8 kind)
{
    // Nobody was shown, so there is nothing to log.
    if (data.isEmpty())
        return;
    std::unique_ptr<TZopParagraf19LogFormat> record = CreateParagraf19Log(message);
    if (!record)
        return;
    // One record covers the whole list, with a CPR number for each row. Values are read by row
    // number, so the current row does not move and no signal is fired.
    for (int row = 0; row < data.recordCount(); ++row)
        record->AddPerson(data.value(row, data.fieldIndex(QStringLiteral("CPRNR"))).toString());
    record->SetAccessKind(kind);
    // The record is handed over for good; the pointer must not be used after this.
    LogRepository.SendParagraf19Log(std::move(record));
}

void TfrmSkolebestyrelsesvalg::tabChanged(int index)
{
    if (loading)
        return;
    // Qt reports the change when the new tab is already in front, so leaving cannot be prevented,
    // only undone. When the edits can be neither saved nor dropped, the old tab is put back, with
    // loading set so that the switch does not call for another question.
    if ((previousTab == tabKandidatListe || previousTab == tabIndstillinger) && Changed() &&
        !askToSave()) {
        const bool wasLoading = loading;
        loading = true;
        pcValg->setCurrentIndex(previousTab);
        loading = wasLoading;
        return;
    }
    // Updated only once the user may leave; until then it must keep naming the tab to return to.
    previousTab = index;
    pnlBund->setVisible(index == tabStemmeberettiget || index == tabKandidatListe);
    btnHentStemmeberettigede->setVisible(index == tabStemmeberettiget);
    shell::showErrorsOf([this, index] {
        // The lists are fetched on the first visit and again as long as they are empty, while a
        // filled list is kept between visits. The result is fetched on every visit, since votes
        // may have come in.
        if (index == tabStemmeberettiget &&
            (!stemmeberettigedeLoaded || dsStemmeberettigede->isEmpty()))
            LoadElection(false);
        else if (index == tabKandidatListe && (!kandidaterLoaded || dsKandidater->isEmpty()))
            LoadElection(false);
        else if (index == tabResultat)
            ShowResultat();
    });
}

// The answer tells whether the caller may go on. "No" drops the edits and returns true; false
// comes only from a save that was refused or failed, and the edits then remain.
bool TfrmSkolebestyrelsesvalg::askToSave()
{
    if (Dialogs().confirm(QStringLiteral("Der er ændringer, vil du gemme?")))
        return SaveElection();
    CancelElection();
    return true;
}

bool TfrmSkolebestyrelsesvalg::Changed() const
{
    // An edit can be at one of several stages: typed but not flushed, which the dirty flags show,
    // or posted but not applied, which the datasets show. Each must count, or a tab change could
    // lose it.
    return changed || settingsDirty || memoDirty || dsKandidater->updatesPending() ||
           dsIndstillinger->updatesPending();
}

int TfrmSkolebestyrelsesvalg::antalKandidater()
{
    // Counted in the database and not in dsKandidater, because that list is not loaded until its
    // tab has been visited, while settings can be saved without it.
    DM().pFIBTransactionRead.startIfNeeded();
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT COUNT(*) AS ANTAL FROM BESTVALG_KANDIDATER WHERE SKOLE_ID = "
                               ":SKOLE_ID AND SKOLEAR = :SKOLEAR"));
    q.setParam(QStringLiteral("SKOLE_ID"), service->SkoleId());
    q.setParam(QStringLiteral("SKOLEAR"), service->Skoleaar());
    q.execQuery();
    return q.fieldByName(QStringLiteral("ANTAL")).asInteger();
}

bool TfrmSkolebestyrelsesvalg::SaveElection()
{
    // Both flushes come before the test and the save, since applyUpdates sees only what has been
    // posted to the datasets.
    flushValgProgram();
    flushIndstillinger();
    // Nothing to save is a success, so a caller asking whether it may go on is not stopped.
    if (!Changed())
        return true;
    const QString refusal = election::GemAfvisning(cbAlleStemmer->isChecked(),
                                                   seAntalStemmer->value(), antalKandidater());
    // The edits were flushed but not applied. They stay pending, and changed stays set, so the
    // user can correct the number and save again.
    if (!refusal.isEmpty()) {
        Dialogs().information(refusal);
        return false;
    }
    db::Transaction &write = DM().pFIBTransactionWrite;
    try {
        // Candidates and settings share one transaction: if the second dataset fails, the first is
        // not committed either.
        db::TransactionGuard guard(write);
        for (db::DataSet *ds : {dsKandidater.get(), dsIndstillinger.get()})
            if (ds->active() && ds->updatesPending())
                ds->applyUpdates(write);
        guard.commit();
    } catch (const EDBException &e) {
        // The edits stay pending, so that nothing seems saved that was not.
        Dialogs().error(e.Message);
        return false;
    }
    // Done in a separate loop after the commit. Inside the transaction, the first dataset could be
    // marked as saved before the second one fails.
    for (db::DataSet *ds : {dsKandidater.get(), dsIndstillinger.get()})
        if (ds->active())
            ds->commitUpdates();
    changed = false;
    btnGemIndstillinger->setEnabled(false);
    btnAnnullerIndstillinger->setEnabled(false);
    return true;
}

void TfrmSkolebestyrelsesvalg::CancelElection()
{
    // Undoing the updates changes rows, and those signals must not count as new edits or refill
    // the panel halfway.
    loading = true;
    for (db::DataSet *ds : {dsKandidater.get(), dsIndstillinger.get()})
        if (ds->active())
            ds->cancelUpdates();
    // Cleared before the reload; otherwise the memo's text would be flushed once more into the
    // dataset that has just been reset.
    memoDirty = false;
    settingsDirty = false;
    loading = false;
    openIndstillinger();
    // Forced, because the question to save may be asked when another tab is already in front, and
    // the candidates must be restored there as well.
    LoadElection(true);
    changed = false;
}

// ---- Direct changes ----

Liste TfrmSkolebestyrelsesvalg::currentListe() const
{
    // Any tab but the candidates' counts as the voter list. That is enough because the bottom
    // panel is hidden outside these two tabs.
    return pcValg->currentIndex() == tabKandidatListe ? Liste::Kandidater
                                                      : Liste::Stemmeberettigede;
}

void TfrmSkolebestyrelsesvalg::cprTextChanged()
{
    // The colour is only a hint: a number that fails this check is not blocked, and AddByCpr
    // applies its own test of the length.
    const bool valid = TPersonNummerHelper::IsValid(edtCprnr->text());
    QPalette palette = edtCprnr->palette();
    palette.setColor(QPalette::Base, valid ? QColor(Qt::white) : QColor(255, 160, 160));
    edtCprnr->setPalette(palette);
    // With text in the field the button becomes the window's default; an empty field gives that up
    // again.
    btnTilfoej->setDefault(!edtCprnr->text().isEmpty());
}

void TfrmSkolebestyrelsesvalg::AddByCpr()
{
    const QString cpr = election::CprAfIndtastning(edtCprnr->text());
    if (cpr.isEmpty())
        return;
    // Fixed before the question and the reload, so the lookup, the messages and the final
    // selection concern the same list.
    const Liste liste = currentListe();
    // The reload after an addition would drop pending candidate edits, so the user decides about
    // them first. Voter rows have no such edits.
    if (liste == Liste::Kandidater && Changed() && !askToSave())
        return;
    const TilfoejUdfald udfald = service->Tilfoej(liste, cpr);
    const election::TilfoejBeskeder beskeder = election::BeskederAf(udfald, liste);
    // Logged whatever the outcome, before the error return below, because a lookup by CPR number
    // is an access even if nobody was added. No record is sent when none could be created.
    if (std::unique_ptr<TZopParagraf19LogFormat> record = CreateParagraf19Log(beskeder.Log)) {
        record->AddPerson(cpr);
        record->SetAccessKind(3);
        LogRepository.SendParagraf19Log(std::move(record));
    }
    if (udfald != TilfoejUdfald::Tilfoejet) {
        // The typed number stays in the field after an error, so that it can be corrected.
        Dialogs().error(beskeder.Besked);
        return;
    }
    changed = false;
    LoadElection(false);
    // Moves to the last row of the reloaded voter list: row 24 of 25. The test for an empty list
    // avoids asking for row -1.
    if (liste == Liste::Stemmeberettigede && !dsStemmeberettigede->isEmpty())
        cxgStemmeberettigede->setCurrentSourceRow(dsStemmeberettigede->recordCount() - 1);
    edtCprnr->clear();
    edtCprnr->setFocus();
}

QList<int> TfrmSkolebestyrelsesvalg::selectedIds(const grid::GridView &view) const
{
    QList<int> ids;
    for (const int row : view.selectedSourceRows()) {
        const QVariant id = view.value(row, QStringLiteral("ID"));
        // A row without an ID is skipped, since toInt would turn it into 0 and pass on an id that
        // nobody selected.
        if (id.isValid() && !id.isNull())
            ids << id.toInt();
    }
    return ids;
}

void TfrmSkolebestyrelsesvalg::RemovePersons()
{
    const Liste liste = currentListe();
    // Collected before the question about saving, because dropping the edits reloads the lists and
    // can change the selection.
    const QList<int> ids =
        selectedIds(liste == Liste::Kandidater ? *cxgKandidater : *cxgStemmeberettigede);
    if (ids.isEmpty()) {
        Dialogs().error(QStringLiteral("Du skal markere en eller flere personer!"));
        return;
    }
    if (liste == Liste::Kandidater && Changed() && !askToSave())
        return;
    service->Fjern(liste, ids);
    changed = false;
    LoadElection(false);
}

void TfrmSkolebestyrelsesvalg::reloadAfterError()
{
    try {
        // An error during this extra reload is swallowed, so the caller can still pass on the one
        // that started it.
        LoadElection(false);
    } catch (...) {
        // The first error is the one shown.
    }
}

void TfrmSkolebestyrelsesvalg::SetVoted(bool voted)
{
    const QList<int> ids = selectedIds(*cxgStemmeberettigede);
    if (ids.isEmpty()) {
        Dialogs().error(QStringLiteral("Du skal markere en eller flere personer!"));
        return;
    }
    // After an error the list is fetched again, so the marks shown are those of the database. The
    // bare throw then passes on the original exception, because the one caught in reloadAfterError
    // has been dealt with there.
    try {
        service->SaetStemt(ids, voted);
    } catch (...) {
        reloadAfterError();
        throw;
    }
    LoadElection(false);
}

void TfrmSkolebestyrelsesvalg::setBillede(const QVariant &bytes)
{
    if (dsKandidater->isEmpty() || dsKandidater->recNo() < 0)
        return;
    // The flush edits and posts a row itself and may move to another one, so it must be finished
    // before this edit begins.
    flushValgProgram();
    dsKandidater->edit();
    dsKandidater->setFieldValue(QStringLiteral("BILLEDE"), bytes);
    dsKandidater->post();
    // The picture is a pending edit like the text: it reaches the database with Gem and disappears
    // with Annuller.
    changed = true;
    showBillede();
}

void TfrmSkolebestyrelsesvalg::ChooseBillede()
{
    if (dsKandidater->isEmpty())
        return;
    shell::SaveDialogRequest request;
    request.title = QStringLiteral("Vælg billede");
    request.filter = QStringLiteral("jpg|*.jpg");
    const std::optional<shell::SaveDialogChoice> choice = SaveDialogs().askOpenFileName(request);
    if (!choice)
        return;
    QString error;
    // The file is read and judged by the function, which returns either the bytes or an
    // explanation in error. On failure the candidate's present picture is left alone.
    const std::optional<QByteArray> bytes =
        election::LaesKandidatBilledeFil(choice->fileName, error);
    if (!bytes) {
        Dialogs().error(error);
        return;
    }
    setBillede(*bytes);
}

void TfrmSkolebestyrelsesvalg::DeleteBillede()
{
    // A null that still has the type byte array, so the field is emptied without losing its kind.
    // It takes the same path as a new picture and can be undone until saved.
    setBillede(QVariant(QMetaType::fromType<QByteArray>()));
}

// ---- The result ----

void TfrmSkolebestyrelsesvalg::ShowResultat()
{
    // The totals come from the service and the votes per candidate from the dataset. Both are read
    // again at each call, and the chart is rebuilt from the new rows.
    const TSkoleBestValgService::Statistik stat = service->HentStatistik();
    lblStemtIalt->setText(QString::number(stat.StemtIalt));
    lblViaWeb->setText(QString::number(stat.ViaWeb));
    lblIkkeStemt->setText(QString::number(stat.IkkeStemt));
    dsResultat->close();
    dsResultat->open();
    logCandidates(QStringLiteral("Visning af resultat"), *dsResultat, 0);

    // The two lists run parallel to the bars: entry 2 of each belongs to bar 2. The loop must add
    // to all three together, or the hints would name the wrong candidate.
    diagramNavne.clear();
    diagramStemmer.clear();
    auto *set = new QBarSet(QStringLiteral("Antal stemmer"));
    int most = 0;
    for (int row = 0; row < dsResultat->recordCount(); ++row) {
        const int stemmer =
            dsResultat->value(row, dsResultat->fieldIndex(QStringLiteral("ANTAL_STEMMER"))).toInt();
        diagramNavne << dsResultat->value(row, dsResultat->fieldIndex(QStringLiteral("NAVN")))
                            .toString()
                            .trimmed();
        diagramStemmer << stemmer;
        *set << stemmer;
        most = std::max(most, stemmer);
    }
    // The set passes to the series, and the series and axes to the chart, so none of them is
    // deleted here.
    auto *series = new QBarSeries;
    series->append(set);
    auto *chart = new QChart;
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(diagramNavne);
    // An axis must belong to the chart before a series can be attached to it, hence the order for
    // both axes.
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    values->setTitleText(QStringLiteral("Antal stemmer"));
    // With no votes at all the axis still runs from 0 to 1 instead of having no height.
    values->setRange(0, std::max(1, most));
    values->setLabelFormat(QStringLiteral("%d"));
    // Ticks include both ends: a highest count of 3 gives four ticks, 0 to 3, and no votes gives
    // two. The number never exceeds 11.
    values->setTickCount(std::min(std::max(1, most), 10) + 1);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    chart->legend()->setVisible(false);
    connect(series, &QBarSeries::hovered, this, [this](bool status, int index, QBarSet *) {
        if (status)
            QToolTip::showText(QCursor::pos(), DiagramHintAt(index), chartResultat);
        else
            QToolTip::hideText();
    });
    // setChart gives the previous chart back to the caller, so it must be fetched first and
    // deleted here. Otherwise each visit to the tab would leave one behind.
    QChart *old = chartResultat->chart();
    chartResultat->setChart(chart);
    delete old;
}

QString TfrmSkolebestyrelsesvalg::DiagramHintAt(int index) const
{
    // An index outside the lists gives an empty hint instead of reading past their end.
    if (index < 0 || index >= diagramNavne.size())
        return {};
    return election::DiagramHint(diagramNavne[index], diagramStemmer[index]);
}

void TfrmSkolebestyrelsesvalg::HentStemmeberettigede()
{
    TSkoleBestValgHentValgberettigede wizard(this, *service);
    shell::runModal(wizard);
    changed = false;
    // Reloaded however the wizard ends, since the service commits its changes one by one and some
    // may be made before the user breaks off.
    LoadElection(false);
}

// ---- Printing ----

void TfrmSkolebestyrelsesvalg::PrintVoters(int udskriftId)
{
    TSkoleBestyrelsesValgListeUdskrift(this, udskriftId).Print();
}

void TfrmSkolebestyrelsesvalg::PrintValgkort()
{
    TSkoleBestyrelsesValgKortUdskrift(this).Print();
}

void TfrmSkolebestyrelsesvalg::PrintEtiketter()
{
    QStringList personIds;
    // The labels are made from PERSON_ID, the person, whereas removal and marking use ID, the row
    // on the list.
    for (const int row : cxgStemmeberettigede->selectedSourceRows())
        personIds << cxgStemmeberettigede->value(row, QStringLiteral("PERSON_ID")).toString();
    if (personIds.isEmpty()) {
        Dialogs().error(QStringLiteral("Du skal markere en eller flere personer!"));
        return;
    }
    TUdskriftEtiketSkolebestyrelsesvalg(this, personIds).Print();
}

void TfrmSkolebestyrelsesvalg::PrintKandidater(int udskriftId)
{
    TSkoleBestyrelsesValgKandidatListeUdskrift(this, udskriftId).Print();
}

void TfrmSkolebestyrelsesvalg::PrintResultat()
{
    TBruger &bruger = Bruger();
    // Takes the place of a school when the user has none. It is a named variable so that it lives
    // until Print has returned.
    const TSkole empty;
    TUdskriftSkolebestyrelsesValgResultat(this, bruger.Skole ? *bruger.Skole : empty,
                                          bruger.Arbejdsdato, bruger.Skoleaar,
                                          bruger.GetSkoleaarTekst())
        .Print();
}

void TfrmSkolebestyrelsesvalg::done(int result)
{
    // Text still in the fields is moved to the datasets first, so that it is part of what the user
    // is asked about.
    flushValgProgram();
    flushIndstillinger();
    if (Changed()) {
        // Only a returned false, a save refused or failed, keeps the window open. If the question
        // ends in an exception, the value stays true and the window closes.
        bool closing = true;
        shell::showErrorsOf([this, &closing] { closing = askToSave(); });
        if (!closing)
            return;
    }
    // Reached once the edits are saved, dropped or absent; the base class then ends the dialog
    // with the given result.
    TBaseForm::done(result);
}

void ShowSkolebestyrelsesvalg(QWidget *owner)
{
    // The window lives on the stack for as long as the dialog runs, and its service and datasets
    // go with it.
    TfrmSkolebestyrelsesvalg window(owner);
    shell::runModal(window);
}

void DesignSkolebestyrelsesvalg(QWidget *owner, int udskriftId)
{
    // Opens the layout of a printout without the election window. 117, 118, 119 and 127 are the
    // numbers the window prints with, and each pair shares a class that gets the number to tell
    // them apart. An unknown number does nothing.
    switch (udskriftId) {
    case 117:
    case 118:
        TSkoleBestyrelsesValgListeUdskrift(owner, udskriftId).Design();
        break;
    case 119:
    case 127:
        TSkoleBestyrelsesValgKandidatListeUdskrift(owner, udskriftId).Design();
        break;
    case 120:
        TSkoleBestyrelsesValgKortUdskrift(owner).Design();
        break;
    case 148: {
        TBruger &bruger = Bruger();
        // The same substitute as in PrintResultat, so the layout can be designed by a user without
        // a school.
        const TSkole empty;
        TUdskriftSkolebestyrelsesValgResultat(owner, bruger.Skole ? *bruger.Skole : empty,
                                              bruger.Arbejdsdato, bruger.Skoleaar,
                                              bruger.GetSkoleaarTekst())
            .Design();
        break;
    }
    default:
        break;
    }
}
