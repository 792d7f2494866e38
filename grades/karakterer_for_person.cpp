/*
 * Edits what is recorded about one pupil: grades per class level, marks and remarks for the
 * certificate, single subjects, special statements and subject statements, each on its own page.
 * LoadPerson resets the window and fills the level tabs; LoadActivePage then opens data for the
 * page in view. Edits go into the data sets, and a save must succeed before the user changes page,
 * steps to another pupil or prints. The FP9 and FP10 sets cache their changes until Save, while
 * the others are posted to the write transaction. The shared flag loading keeps handlers quiet
 * while code fills the controls.
 */
#include "grades/karakterer_for_person.h"

#include "core/db/database.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "exams/proevebevis_windows.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_hold_rules.h"
#include "grades/karakter_raekke_window.h"
#include "grades/karakter_skole_indstillinger.h"
#include "grades/karakter_udskrifter.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const personGradeFields[] = {"SP1_KARAKTER", "SP2_KARAKTER", "SPS_KARAKTER",
                                         "PRV_KARAKTER"};
const char *const personEffortFields[] = {"SP1_ARBEJDSINDSATS", "SP2_ARBEJDSINDSATS",
                                          "SPS_ARBEJDSINDSATS"};

QColor personClosedColor()
{
    return QColor(191, 214, 227);
}

// Effort fields count as grade fields here, and so does the exam grade. Callers that need to tell
// the three kinds apart must test for the narrower ones first.
bool personIsGradeField(const QString &field)
{
    for (const char *f : personGradeFields) {
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char *f : personEffortFields) {
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A chosen school year of zero or less means none, and the year of the working date is used
// instead.
int personSkoleaar()
{
    const int aar = Bruger().Skoleaar;
    return aar > 0 ? aar : TKarakter::SkoleAarOfDate(Bruger().Arbejdsdato);
}

// The FP9 and FP10 rows: a single subject's grades are given on its own page.
class TKarakterPersonModel : public TKarakterRaekkeModel
{
public:
    // enkeltfagLukket is true for the FP9 and FP10 grids and false for the single-subject page,
    // where the same rows must stay editable.
    TKarakterPersonModel(db::DataSet *ds, bool enkeltfagLukket, QObject *parent)
        : TKarakterRaekkeModel(ds, parent)
        , lukket(enkeltfagLukket)
    {}

    // Takes the edit flag from the grade cells of rows marked ENKELTFAG 1 and otherwise leaves the
    // base model's answer alone. It can only close cells, never open one that the base model has
    // closed.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = TKarakterRaekkeModel::flags(index);
        db::DataSet *ds = dataSet();
        if (!lukket || !index.isValid() || !ds || index.row() >= ds->recordCount())
            return f;
        // A column without a field gives a negative index, which is tested before the field name
        // is asked for.
        const int field = fieldIndexOfColumn(index.column());
        if (field >= 0 && personIsGradeField(ds->fieldName(field)) &&
            ds->value(index.row(), ds->fieldIndex(QStringLiteral("ENKELTFAG"))).toInt() == 1)
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    bool lukket;
};

// One width and alignment for the grade and effort columns. lukket turns on the grid's handling of
// null cells as closed; the single-subject page passes false, so a missing grade can be entered
// there.
grid::Column personGradeColumn(const QString &field, const QString &caption, bool visible,
                               bool lukket)
{
    grid::Column c(field, caption, {}, visible, 36);
    c.editable = true;
    c.nullClosed = lukket;
    c.closedBackground = personClosedColor();
    c.filterable = false;
    c.alignment = Qt::AlignCenter;
    return c;
}

QLabel *personCaption(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// Builds the window in an order that later steps rely on: the column choice before the pages, the
// models before their grids, and the controls before the country texts and the first load.
TfrmKaraktererForPerson::TfrmKaraktererForPerson(QWidget *Owner, const QStringList &PersonIds,
                                                 int PersonId, TKarakter &Karakter)
    : TBaseForm(Owner)
    , karakter(Karakter)
    , personIds(PersonIds)
    , personId(PersonId)
{
    setObjectName(QStringLiteral("frmKaraktererForPerson"));
    setWindowTitle(QStringLiteral("Karakterer"));
    RememberLayout = false; // opens centred on the main window
    kolonner = KarakterPersonKolonneVisning(TKarakterSkoleIndstillinger::GetKarakterSpAntal(),
                                            TKarakterSkoleIndstillinger::GetKarakterArbAktivt());

    for (db::DataSet *ds : {&dsFP9, &dsFP10}) {
        // With cached updates a posted row stays in memory until Save applies it. That is what
        // lets done() drop grade changes with cancelUpdates.
        ds->setCachedUpdates(true);
        // Only the value 1 shows the SP mark; 0 and null give an empty cell.
        ds->addCalculatedField(
            QStringLiteral("cSYGEPROEVE"), [](const db::DataSet::Record &r) -> QVariant {
                return r.fieldByName(QStringLiteral("SYGEPROEVE")).asInteger() == 1
                           ? QStringLiteral("SP")
                           : QString();
            });
    }
    // Gives each statement a 0 or 1 mark for the subject list. A statement of nothing but spaces
    // or line breaks counts as not filled in.
    for (const char *kind : {"SP1", "SP2", "SPS"}) {
        const QString memo = QLatin1String(kind) + QStringLiteral("_UDTALELSE");
        dsUdtalelser.addCalculatedField(
            QLatin1String(kind) + QStringLiteral("_UDFYLDT"),
            [memo](const db::DataSet::Record &r) -> QVariant {
                return r.fieldByName(memo).asString().trimmed().isEmpty() ? 0 : 1;
            });
    }
    modelFP9 = new TKarakterPersonModel(&dsFP9, true, this);
    modelFP10 = new TKarakterPersonModel(&dsFP10, true, this);
    modelEnkeltfag = new TKarakterPersonModel(&dsEnkeltfag, false, this);
    for (TKarakterRaekkeModel *model : {modelFP9, modelFP10, modelEnkeltfag}) {
        db::DataSet *ds = model->dataSet();
        // Posting a grade counts as a change even though it is not yet saved, so closing the
        // window asks about it.
        connect(model, &TKarakterRaekkeModel::Posted, this, [this] { Changed = true; });
        // The single-subject set gets no hook for the sick-exam mark; its grid has no SP column
        // either.
        if (ds == &dsEnkeltfag)
            continue;
        // Runs with the exam grade's earlier value while the row is still open, so the sick-exam
        // mark is set on the same record as the new grade. The mark is only ever set here; taking
        // it away is left to ToggleSygeproeve. Skala4 is read when the hook runs, so it may be
        // filled later in the constructor.
        model->BeforePost = [this, ds](const QString &field, const QVariant &foer) {
            if (field.compare(QLatin1String("PRV_KARAKTER"), Qt::CaseInsensitive) != 0)
                return;
            const QString ny = ds->fieldByName(QStringLiteral("PRV_KARAKTER")).asString();
            if (KarakterGivetTilSygeproeve(foer.toString(), ny, Skala4))
                ds->setFieldValue(QStringLiteral("SYGEPROEVE"), 1);
        };
    }

    pcKarakterer = new QTabWidget(this);
    pcKarakterer->setObjectName(QStringLiteral("pcKarakterer"));
    // Takes the member pointer by reference and fills it. The pages get their tab order from the
    // order of the calls below, and the first one added becomes the current page.
    const auto page = [this](QWidget *&w, const char *name, const QString &caption) {
        w = new QWidget(pcKarakterer);
        w->setObjectName(QLatin1String(name));
        pcKarakterer->addTab(w, caption);
    };
    page(tsKarakterer, "tsKarakterer", QStringLiteral("Karakterer"));
    page(tsMarkeringer, "tsMarkeringer", QStringLiteral("Markeringer"));
    page(tsBemaerkninger, "tsBemaerkninger", QStringLiteral("Bemærkninger"));
    page(tsBilag, "tsBilag", QStringLiteral("Bilag til prøvebevis"));
    page(tsEnkeltfag, "tsEnkeltfag", QStringLiteral("Enkeltfagsbevis"));
    page(tsSpecial, "tsSpecial", QStringLiteral("Specialprøvebevis"));
    page(tsUdtalelser, "tsUdtalelser", QStringLiteral("Udtalelser"));

    BuildKaraktererPage();
    BuildMarkeringerPage();
    BuildBemaerkningerPage();
    BuildBilagPage();
    BuildEnkeltfagPage();
    BuildSpecialPage();
    BuildUdtalelserPage();
    // Must follow the page builders: it walks the list of bindings that the marks and annex pages
    // fill, and a box added later would get no handler.
    BindBemaerkningBoxes();

    btnForrige = new QPushButton(QStringLiteral("<"), this);
    btnForrige->setObjectName(QStringLiteral("btnForrige"));
    btnNaeste = new QPushButton(QStringLiteral(">"), this);
    btnNaeste->setObjectName(QStringLiteral("btnNaeste"));
    btnUdskriv = new QPushButton(QStringLiteral("Udskriv"), this);
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    connect(btnForrige, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(btnNaeste, &QPushButton::clicked, this, [this] { Step(1); });
    // A successful save clears Changed, so the done() that accept() leads to closes without a
    // question.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (SaveFirst())
            accept();
    });
    BuildPrintMenu();
    // Opens the menu at the button's upper right corner.
    connect(btnUdskriv, &QPushButton::clicked, this,
            [this] { pmUdskriv->exec(btnUdskriv->mapToGlobal(QPoint(btnUdskriv->width(), 0))); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnForrige);
    buttons->addWidget(btnNaeste);
    buttons->addStretch();
    buttons->addWidget(btnUdskriv);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcKarakterer, 1);
    layout->addLayout(buttons);
    resize(1000, 640);

    // Connected after the pages were added, so building them triggers no save or load.
    connect(pcKarakterer, &QTabWidget::currentChanged, this, [this](int index) {
        if (loading)
            return;
        // A page is left only when what it holds was saved.
        if (!SaveFirst()) {
            // Going back to the old page would call this handler again and try the failing save a
            // second time; the blocker prevents that.
            const QSignalBlocker block(pcKarakterer);
            pcKarakterer->setCurrentIndex(lastTab);
            return;
        }
        // Set before the load, so the page counts as the current one even when its data cannot be
        // read.
        lastTab = index;
        shell::showErrorsOf([this] { LoadActivePage(); });
    });

    ApplyCountryTexts();

    // Read once for the window; the BeforePost hooks use it to judge an exam grade change.
    Skala4 = karakter.Data().GetStandardProveSkala();

    LoadPerson(PersonId, false);
}

TfrmKaraktererForPerson::~TfrmKaraktererForPerson() = default;

// Creates a grade grid over one model. The set is captured by reference in the style hook, so it
// must live as long as the grid; the window's own sets do.
grid::GridView *TfrmKaraktererForPerson::NewGradeGrid(const QString &name,
                                                      TKarakterRaekkeModel *model, db::DataSet &ds,
                                                      bool enkeltfag)
{
    auto *grid = new grid::GridView(this);
    grid->setObjectName(name);
    grid->setSortingEnabled(false);
    grid->setIncrementalSearch(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEnterMovesDown(true);
    grid->setClosedCellsTakeNoFocus(true);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->setSourceModel(model);
    if (!enkeltfag) {
        // Shades the same cells that TKarakterPersonModel::flags closes. The two conditions must
        // stay alike, or a cell would look closed but accept input, or the reverse.
        grid->gridModel()->setCellStyleHook([&ds](int row, const QString &field) {
            grid::CellStyle style;
            if (personIsGradeField(field) &&
                ds.value(row, ds.fieldIndex(QStringLiteral("ENKELTFAG"))).toInt() == 1)
                style.background = personClosedColor();
            return style;
        });
    }
    SetGradeColumns(grid, enkeltfag);
    // The connection must come after setSourceModel, since a Qt view gets a new selection model
    // when its model is set.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, grid] { UpdateScaleLine(grid); });
    return grid;
}

// The single-subject grid gets a leading exam column; the other two get the SP column and a hidden
// ENKELTFAG column at the end. The effort column beside SPS follows the same flag as the one
// beside SP1.
void TfrmKaraktererForPerson::SetGradeColumns(grid::GridView *grid, bool enkeltfag)
{
    const bool lukket = !enkeltfag;
    QList<grid::Column> columns;
    if (enkeltfag) {
        grid::Column art(QStringLiteral("FSA"), QStringLiteral("Prøve"), {}, true, 45);
        // Only a stored 0 is labelled FP10. Null is tested separately because it would also
        // convert to 0.
        art.displayText = [](const QVariant &v) {
            return !v.isNull() && v.toInt() == 0 ? QStringLiteral("FP10") : QString();
        };
        columns << art;
    }
    columns
        << grid::Column(QStringLiteral("FAG_TEKST"), QStringLiteral("Fag"), {}, true, 160)
        << grid::Column(QStringLiteral("DISCIPLIN_TEKST"), QStringLiteral("Disciplin"), {}, true,
                        130)
        << personGradeColumn(QStringLiteral("SP1_KARAKTER"), QStringLiteral("SP1"), true, lukket)
        << personGradeColumn(QStringLiteral("SP1_ARBEJDSINDSATS"), QStringLiteral("ARB"),
                             kolonner.arb1, lukket)
        << personGradeColumn(QStringLiteral("SP2_KARAKTER"), QStringLiteral("SP2"), kolonner.sp2,
                             lukket)
        << personGradeColumn(QStringLiteral("SP2_ARBEJDSINDSATS"), QStringLiteral("ARB"),
                             kolonner.arb2, lukket)
        << personGradeColumn(QStringLiteral("SPS_KARAKTER"), QStringLiteral("SPS"), true, lukket)
        << personGradeColumn(QStringLiteral("SPS_ARBEJDSINDSATS"), QStringLiteral("ARB"),
                             kolonner.arb1, lukket)
        << personGradeColumn(QStringLiteral("PRV_KARAKTER"), QStringLiteral("PRØ"), true, lukket);
    if (!enkeltfag) {
        grid::Column sp(QStringLiteral("cSYGEPROEVE"), QStringLiteral("SP"), {}, true, 30);
        sp.alignment = Qt::AlignCenter;
        columns << sp << grid::Column(QStringLiteral("ENKELTFAG"), {}, {}, false);
    }
    grid->setColumns(columns);
}

// Builds the level tabs, both grade grids and the legend. The grids share one context menu action,
// and the legend panel created here is later moved to the single-subject page and back.
void TfrmKaraktererForPerson::BuildKaraktererPage()
{
    tcKlassetrin = new QTabBar(tsKarakterer);
    tcKlassetrin->setObjectName(QStringLiteral("tcKlassetrin"));
    lblFP9 = personCaption(QString(), tsKarakterer, "lblFP9");
    lblFP10 = personCaption(KarakterPersonFP10Overskrift, tsKarakterer, "lblFP10");
    for (QLabel *l : {lblFP9, lblFP10}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }
    cxgFP9 = NewGradeGrid(QStringLiteral("cxgFP9"), modelFP9, dsFP9, false);
    cxgFP10 = NewGradeGrid(QStringLiteral("cxgFP10"), modelFP10, dsFP10, false);
    // For level 10 both sets are opened with the same arguments, so each holds the same rows. The
    // filters divide them: FSA 1 goes to the upper grid and FSA 0 to the lower one.
    cxgFP9->gridModel()->setRowFilter(
        [this](int row) { return dsFP9.value(row, dsFP9.fieldIndex("FSA")).toInt() == 1; });
    cxgFP10->gridModel()->setRowFilter(
        [this](int row) { return dsFP10.value(row, dsFP10.fieldIndex("FSA")).toInt() == 0; });
    lblIngenKarakterer =
        personCaption(KarakterPersonIngenKarakterer, tsKarakterer, "lblIngenKarakterer");
    lblIngenKarakterer->setAlignment(Qt::AlignCenter);
    lblIngenKarakterer->hide();

    actSygeproeve = new QAction(this);
    actSygeproeve->setObjectName(QStringLiteral("actSygeproeve"));
    for (grid::GridView *grid : {cxgFP9, cxgFP10}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The action's text and state are set for the current row just before the menu opens,
        // since both grids use the same action. The menu is a local object, but it does not own an
        // action handed to it, so the action survives.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
            PrepareSygeproeve(grid);
            QMenu menu(this);
            menu.addAction(actSygeproeve);
            // Closing the menu without a choice returns null, which does not match the action, so
            // nothing happens.
            if (menu.exec(grid->viewport()->mapToGlobal(at)) == actSygeproeve)
                shell::showErrorsOf([this, grid] { ToggleSygeproeve(grid); });
        });
    }

    // The current record of dsKlassetrin decides which level is shown. After a failed save the tab
    // goes back to that record; after a good one the record is moved first, because LoadKarakterer
    // reads level, year and scales from it.
    connect(tcKlassetrin, &QTabBar::currentChanged, this, [this](int index) {
        if (loading || index < 0)
            return;
        if (!SaveFirst()) {
            const QSignalBlocker block(tcKlassetrin);
            tcKlassetrin->setCurrentIndex(dsKlassetrin.recNo());
            return;
        }
        dsKlassetrin.setRecNo(index);
        shell::showErrorsOf([this] { LoadKarakterer(); });
    });

    pnlForklaring = new QWidget(tsKarakterer);
    pnlForklaring->setObjectName(QStringLiteral("pnlForklaring"));
    auto *legend = new QVBoxLayout(pnlForklaring);
    const auto line = [&](const char *text, bool heading = false) {
        auto *label = new QLabel(QString::fromUtf8(text), pnlForklaring);
        if (heading) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
        legend->addWidget(label);
        return label;
    };
    line("Erstatningstegn standpunktskarakterer:", true);
    line("P : Eleven er privatist");
    line("Erstatningstegn prøvekarakter:", true);
    line("F : Eleven er fritaget fra prøve");
    line("U : Eleven er udeblevet fra prøve");
    line("S : Eleven er indstillet til sygeprøve");
    line("Forklaring til kolonner:", true);
    line("SP1 : 1. standpunktskarakter");
    lblSP2Forklaring = line("SP2 : 2. standpunktskarakter");
    lblSP2Forklaring->setObjectName(QStringLiteral("lblSP2Forklaring"));
    line("SPS : Sidste standpunktskarakter");
    lblARBForklaring = line("ARB : Arbejdsindsats");
    lblARBForklaring->setObjectName(QStringLiteral("lblARBForklaring"));
    line("PRØ : Prøvekarakter");
    line("SP : Sygeprøve");
    line("D : Karakter erstattet af udtalelse");
    // Placed inside the legend panel so that it follows the panel between the two grade pages.
    lblSkala = personCaption(QString(), pnlForklaring, "lblSkala");
    lblSkala->setWordWrap(true);
    lblSkala->hide();
    legend->addWidget(lblSkala);
    legend->addStretch();
    lblSP2Forklaring->setVisible(kolonner.sp2);
    lblARBForklaring->setVisible(kolonner.arb1);
    pnlForklaring->setFixedWidth(300);

    auto *grids = new QVBoxLayout;
    grids->addWidget(tcKlassetrin);
    grids->addWidget(lblFP9);
    grids->addWidget(cxgFP9, 2);
    grids->addWidget(lblFP10);
    grids->addWidget(cxgFP10, 1);
    grids->addWidget(lblIngenKarakterer, 1);
    auto *body = new QHBoxLayout(tsKarakterer);
    body->addLayout(grids, 1);
    body->addWidget(pnlForklaring);
}

// Builds the certificate marks. Boxes are only created and listed here; their values come from
// ShowBemaerkninger and their handlers from BindBemaerkningBoxes.
void TfrmKaraktererForPerson::BuildMarkeringerPage()
{
    auto *layout = new QVBoxLayout(tsMarkeringer);
    lblMarkeringerForklaring = personCaption(QString(), tsMarkeringer, "lblMarkeringerForklaring");
    lblMarkeringerForklaring->setWordWrap(true);
    layout->addWidget(lblMarkeringerForklaring);
    // The object name is "cb" followed by the field name, and the binding recorded here is what
    // ties the box to its field in the remarks set.
    const auto box = [this](QWidget *parent, QLayout *into, const char *field, const char *text) {
        auto *cb = new QCheckBox(QString::fromUtf8(text), parent);
        cb->setObjectName(QStringLiteral("cb") + QLatin1String(field));
        into->addWidget(cb);
        bemaerkninger.append({cb, QLatin1String(field)});
        return cb;
    };
    box(tsMarkeringer, layout, "UDTALELSER_ERSTATTER_KARAKTERER",
        "Skriftlige udtalelser der erstatter karakterer");
    QCheckBox *tysk = box(tsMarkeringer, layout, "TYSK7",
                          "Eleven har modtaget undervisning i tysk på 7ende klassetrin");
    QCheckBox *fransk = box(tsMarkeringer, layout, "FRANSK7",
                            "Eleven har modtaget undervisning i fransk på 7ende klassetrin");
    // The two boxes about the 7th level are shown for school years up to and including 2016, so
    // 2016 shows them and 2017 does not. Hidden boxes stay bound and are still filled from the
    // set.
    const bool syvende = personSkoleaar() <= 2016;
    tysk->setVisible(syvende);
    fransk->setVisible(syvende);
    box(tsMarkeringer, layout, "KRISTENDOMFRITAGET",
        "Eleven er fritaget for undervisning i kristendomskundskab ");
    box(tsMarkeringer, layout, "VURDERING_VEDLAGT", "Vurderinger i andre fag end prøvefag vedlagt");
    box(tsMarkeringer, layout, "BILAG_VEDLAGT", "Bemærkninger til prøvebevis vedlagt i bilag");
    const auto group = [&](const char *name, const char *title) {
        auto *g = new QGroupBox(QString::fromUtf8(title), tsMarkeringer);
        g->setObjectName(QLatin1String(name));
        layout->addWidget(g);
        return g;
    };
    QGroupBox *obl9 = group("gbObl9", "Obligatorisk projektopgave, 9. klassetrin");
    auto *obl9Layout = new QVBoxLayout(obl9);
    box(obl9, obl9Layout, "OBL_OPG_9_UDTALELSE_VEDLAGT", "Udtalelse vedlægges prøvebevis");
    box(obl9, obl9Layout, "OBL_OPG_9_KAR_AFGANGSBEVIS", "Karakter påføres prøvebevis");
    QGroupBox *fri9 = group("gbFri9", "Fri selvvalgt opgave, 9. klassetrin");
    auto *fri9Layout = new QVBoxLayout(fri9);
    box(fri9, fri9Layout, "FRI_OPG_9_KAR_ONSKES", "Karakter ønskes");
    box(fri9, fri9Layout, "FRI_OPG_9_UDTALELSE_VEDLAGT", "Udtalelse vedlægges prøvebevis");
    box(fri9, fri9Layout, "FRI_OPG_9_KAR_AFGANGSBEVIS", "Karakter påføres prøvebevis");
    box(fri9, fri9Layout, "FRI_OPG_9_UDTALELSE_ONSKES", "Udtalelse ønskes");
    QGroupBox *obl10 = group("gbObl10", "Obligatorisk selvvalgt opgave, 10. klassetrin");
    auto *obl10Layout = new QVBoxLayout(obl10);
    box(obl10, obl10Layout, "OBL_OPG_10_KAR_ONSKES", "Karakter ønskes");
    box(obl10, obl10Layout, "OBL_OPG_10_UDTALELSE_VEDLAGT", "Udtalelse vedlægges prøvebevis");
    box(obl10, obl10Layout, "OBL_OPG_10_KAR_AFGANGSBEVIS", "Karakter påføres prøvebevis");
    box(tsMarkeringer, layout, "BROBYGNING_VEDLAGT",
        "Vedlagt bilag ang. brobygnings- og praktikforløb (kun 10. kl)");
    auto *fag = new QHBoxLayout;
    fag->addWidget(personCaption(
        QStringLiteral("Fag på 1. til 7. klasse (hvis udelades bruges standard)"), tsMarkeringer));
    edFagPaa1Til7 = new QLineEdit(tsMarkeringer);
    edFagPaa1Til7->setObjectName(QStringLiteral("edFAG_PAA_1_TIL_7_KLASSE"));
    edFagPaa1Til7->setMaxLength(50);
    fag->addWidget(edFagPaa1Til7, 1);
    layout->addLayout(fag);
    layout->addStretch();
    bemaerkninger.append({edFagPaa1Til7, QStringLiteral("FAG_PAA_1_TIL_7_KLASSE")});
    // textEdited is sent for typing but not for setText, so filling the field from the set needs
    // no loading check here.
    connect(edFagPaa1Til7, &QLineEdit::textEdited, this, [this](const QString &text) {
        shell::showErrorsOf(
            [&] { EditField(dsBemaerkninger, 0, QStringLiteral("FAG_PAA_1_TIL_7_KLASSE"), text); });
    });
}

// Connects the check boxes of the marks and annex pages to the remarks record. Memos and the line
// edit are in the same list but are skipped, as they were connected where they were made.
void TfrmKaraktererForPerson::BindBemaerkningBoxes()
{
    for (const Binding &b : std::as_const(bemaerkninger)) {
        auto *cb = qobject_cast<QCheckBox *>(b.widget);
        if (!cb)
            continue;
        const QString field = b.field;
        connect(cb, &QCheckBox::toggled, this, [this, cb, field](bool on) {
            if (loading)
                return;
            shell::showErrorsOf([&] {
                // Row 0 is used because the remarks set is treated as one record for the pupil.
                EditField(dsBemaerkninger, 0, field, on ? 1 : 0);
                // The annex page's boxes edit the same field.
                loading = true;
                for (const Binding &other : std::as_const(bemaerkninger)) {
                    if (other.field == field && other.widget != cb)
                        if (auto *twin = qobject_cast<QCheckBox *>(other.widget))
                            twin->setChecked(on);
                }
                loading = false;
            });
        });
    }
}

// Creates a labelled memo and binds it to a remarks field. The text goes into the open record with
// each change and is posted by PostSets, not when the memo loses focus.
void TfrmKaraktererForPerson::AddBemaerkningMemo(QWidget *page, QVBoxLayout *layout,
                                                 const char *field, const char *caption)
{
    auto *label = personCaption(QString::fromUtf8(caption), page);
    label->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
    layout->addWidget(label);
    auto *m = new QPlainTextEdit(page);
    m->setObjectName(QStringLiteral("mem") + QLatin1String(field));
    layout->addWidget(m, 1);
    const QString name = QLatin1String(field);
    bemaerkninger.append({m, name});
    // textChanged is also sent when the program fills the memo, so without the check showing a
    // pupil would count as editing.
    connect(m, &QPlainTextEdit::textChanged, this, [this, m, name] {
        if (!loading)
            shell::showErrorsOf([&] { EditField(dsBemaerkninger, 0, name, m->toPlainText()); });
    });
}

void TfrmKaraktererForPerson::BuildBemaerkningerPage()
{
    auto *layout = new QVBoxLayout(tsBemaerkninger);
    const auto memo = [this, layout](const char *field, const char *caption) {
        AddBemaerkningMemo(tsBemaerkninger, layout, field, caption);
    };
    memo("KARAKTERBLAD", "Bemærkninger til karakterblad");
    memo("PROVEPROTOKOL", "Bemærkninger til prøveprotokol");
    memo("AFGANGSBEVIS7", "Prøvebevis - Elever udskrevet af skolen efter 7. klasse eller senere");
    memo("AFGANGSBEVIS9", "Prøvebevis 9. klasse");
    memo("AFGANGSBEVIS10", "Prøvebevis 10. klasse");
}

// Both boxes on this page are bound to BILAG_VEDLAGT, so their object names are given by hand;
// names built from the field would be the same.
void TfrmKaraktererForPerson::BuildBilagPage()
{
    auto *layout = new QVBoxLayout(tsBilag);
    const auto memo = [this, layout](const char *field, const char *caption, const char *box) {
        AddBemaerkningMemo(tsBilag, layout, field, caption);
        auto *cb = new QCheckBox(QStringLiteral("Udskrives på bilag til prøvebevis"), tsBilag);
        cb->setObjectName(QLatin1String(box));
        layout->addWidget(cb);
        bemaerkninger.append({cb, QStringLiteral("BILAG_VEDLAGT")});
    };
    memo("AFGANGSBEVISBILAG", "Andre bemærkninger 9. klasse", "cbBilagVedlagt9");
    memo("AFGANGSBEVISBILAG10", "Andre bemærkninger 10. klasse", "cbBilagVedlagt10");
}

// Builds the single-subject page around a grid whose rows are picked by the tab in view, and a
// menu action for taking a subject off the list.
void TfrmKaraktererForPerson::BuildEnkeltfagPage()
{
    tcEnkeltfag = new QTabBar(tsEnkeltfag);
    tcEnkeltfag->setObjectName(QStringLiteral("tcEnkeltfag"));
    cxgEnkeltfag = NewGradeGrid(QStringLiteral("cxgEnkeltfag"), modelEnkeltfag, dsEnkeltfag, true);
    // The tab text is the only place where the tab's level and year are kept, so it is parsed back
    // for every row. Without a tab, or with a text that cannot be parsed, no row is shown.
    cxgEnkeltfag->gridModel()->setRowFilter([this](int row) {
        const std::optional<KarakterTrin> trin =
            KarakterTrinAfFane(tcEnkeltfag->tabText(tcEnkeltfag->currentIndex()));
        return trin &&
               dsEnkeltfag.value(row, dsEnkeltfag.fieldIndex("KLASSETRIN")).toInt() ==
                   trin->klassetrin &&
               dsEnkeltfag.value(row, dsEnkeltfag.fieldIndex("SKOLEAR")).toInt() == trin->skoleaar;
    });
    btnOpretFag = new QPushButton(QStringLiteral("Opret fag"), tsEnkeltfag);
    btnOpretFag->setObjectName(QStringLiteral("btnOpretFag"));
    connect(btnOpretFag, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { OpretFag(); }); });
    actFjernEnkeltfag = new QAction(this);
    actFjernEnkeltfag->setObjectName(QStringLiteral("actFjernEnkeltfag"));
    cxgEnkeltfag->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgEnkeltfag, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PrepareFjernEnkeltfag();
        QMenu menu(this);
        menu.addAction(actFjernEnkeltfag);
        if (menu.exec(cxgEnkeltfag->viewport()->mapToGlobal(at)) == actFjernEnkeltfag)
            shell::showErrorsOf([this] { FjernEnkeltfag(); });
    });
    // Passing the tab's own level and year tells LoadEnkeltfag to keep the tabs; an empty value
    // would rebuild them and return to the first one.
    connect(tcEnkeltfag, &QTabBar::currentChanged, this, [this](int index) {
        if (loading || index < 0)
            return;
        if (!SaveFirst())
            return;
        shell::showErrorsOf(
            [this, index] { LoadEnkeltfag(KarakterTrinAfFane(tcEnkeltfag->tabText(index))); });
    });
    auto *left = new QVBoxLayout;
    left->addWidget(tcEnkeltfag);
    left->addWidget(personCaption(QStringLiteral("Enkeltfag"), tsEnkeltfag));
    left->addWidget(cxgEnkeltfag, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpretFag);
    buttons->addStretch();
    left->addLayout(buttons);
    auto *body = new QHBoxLayout(tsEnkeltfag);
    body->addLayout(left, 1);
}

// Makes just the scroll area and the copy button. The panels inside depend on the pupil and are
// made by BuildSpecialPanels.
void TfrmKaraktererForPerson::BuildSpecialPage()
{
    auto *layout = new QVBoxLayout(tsSpecial);
    auto *scroll = new QScrollArea(tsSpecial);
    scroll->setWidgetResizable(true);
    pnlSpecial = new QWidget(scroll);
    pnlSpecial->setObjectName(QStringLiteral("pnlSpecial"));
    specialLayout = new QVBoxLayout(pnlSpecial);
    scroll->setWidget(pnlSpecial);
    layout->addWidget(scroll, 1);
    btnKopierFraSidsteStandpunkt =
        new QPushButton(QStringLiteral("Kopier fra sidste standpunkt"), tsSpecial);
    btnKopierFraSidsteStandpunkt->setObjectName(QStringLiteral("btnKopierFraSidsteStandpunkt"));
    connect(btnKopierFraSidsteStandpunkt, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { KopierFraSidsteStandpunkt(); }); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnKopierFraSidsteStandpunkt);
    buttons->addStretch();
    layout->addLayout(buttons);
}

// Builds a subject list on the left and the memos for the chosen subject on the right. Both work
// on the current record of dsUdtalelser: the list marks which statements are filled in, and the
// memos edit that record.
void TfrmKaraktererForPerson::BuildUdtalelserPage()
{
    tcUdtalelser = new QTabBar(tsUdtalelser);
    tcUdtalelser->setObjectName(QStringLiteral("tcUdtalelser"));
    lblIngenUdtalelser =
        personCaption(KarakterPersonIngenUdtalelser, tsUdtalelser, "lblIngenUdtalelser");
    lblIngenUdtalelser->setAlignment(Qt::AlignCenter);
    lblIngenUdtalelser->hide();
    pnlUdtalelser = new QWidget(tsUdtalelser);
    pnlUdtalelser->setObjectName(QStringLiteral("pnlUdtalelser"));

    modelUdtalelser = new db::DataSetModel(&dsUdtalelser, this);
    cxgUdtalelseFag = new grid::GridView(pnlUdtalelser);
    cxgUdtalelseFag->setObjectName(QStringLiteral("cxgUdtalelseFag"));
    cxgUdtalelseFag->setSortingEnabled(false);
    cxgUdtalelseFag->setSourceModel(modelUdtalelser);
    const auto mark = [](const char *field, const char *caption, bool visible) {
        grid::Column c(QLatin1String(field), QLatin1String(caption), {}, visible, 36);
        c.checkBox = true;
        c.filterable = false;
        return c;
    };
    cxgUdtalelseFag->setColumns(
        {grid::Column(QStringLiteral("FAG_TEKST"), QStringLiteral("Fag"), {}, true, 150),
         mark("SP1_UDFYLDT", "SP1", true), mark("SP2_UDFYLDT", "SP2", kolonner.sp2),
         mark("SPS_UDFYLDT", "SPS", true)});
    // The marks are calculated from the statement texts, so ticking them by hand would have no
    // field to store to.
    cxgUdtalelseFag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgUdtalelseFag->setMinimumWidth(290);
    connect(cxgUdtalelseFag, &grid::GridView::currentSourceRowChanged, this, [this] {
        if (!loading)
            ShowUdtalelse();
    });

    lblUdtalelserForFaget = personCaption(QStringLiteral("Udtalelser for faget "), pnlUdtalelser,
                                          "lblUdtalelserForFaget");
    auto *memos = new QVBoxLayout;
    memos->addWidget(lblUdtalelserForFaget);
    // Takes label and memo by reference so the calls below fill the members, while the handler
    // keeps a copy of the pointer and the field name, which remain valid after this function
    // returns.
    const auto memo = [this, memos](QLabel *&label, QPlainTextEdit *&m, const char *field,
                                    const char *caption) {
        label = personCaption(QString::fromUtf8(caption), pnlUdtalelser);
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
        m = new QPlainTextEdit(pnlUdtalelser);
        m->setObjectName(QStringLiteral("mem") + QLatin1String(field));
        memos->addWidget(label);
        memos->addWidget(m, 1);
        // Registers the memo with the set that eventFilter posts when the focus leaves it.
        postOnLeave.insert(m, &dsUdtalelser);
        m->installEventFilter(this);
        const QString name = QLatin1String(field);
        QPlainTextEdit *edit = m;
        connect(m, &QPlainTextEdit::textChanged, this, [this, edit, name] {
            // Besides the loading check, an empty set must be ruled out, since there would be no
            // record to write the text to.
            if (!loading && dsUdtalelser.active() && !dsUdtalelser.isEmpty())
                shell::showErrorsOf([&] {
                    EditField(dsUdtalelser, dsUdtalelser.recNo(), name, edit->toPlainText());
                });
        });
    };
    memo(lblSP1Udtalelse, memSP1Udtalelse, "SP1_UDTALELSE", "Første standpunktsudtalelse");
    memo(lblSP2Udtalelse, memSP2Udtalelse, "SP2_UDTALELSE", "Anden standpunktsudtalelse");
    memo(lblSPSUdtalelse, memSPSUdtalelse, "SPS_UDTALELSE", "Sidste standpunktsudtalelse");
    lblSP2Udtalelse->setVisible(kolonner.sp2);
    memSP2Udtalelse->setVisible(kolonner.sp2);
    cbPaaAfgangsbevisbilag = new QCheckBox(
        QStringLiteral("Medtag sidste standpunktsudtalelse på prøvebevisbilag"), pnlUdtalelser);
    cbPaaAfgangsbevisbilag->setObjectName(QStringLiteral("cbPaaAfgangsbevisbilag"));
    memos->addWidget(cbPaaAfgangsbevisbilag);
    connect(cbPaaAfgangsbevisbilag, &QCheckBox::toggled, this, [this](bool on) {
        if (loading || !dsUdtalelser.active() || dsUdtalelser.isEmpty())
            return;
        shell::showErrorsOf([&] {
            EditField(dsUdtalelser, dsUdtalelser.recNo(), QStringLiteral("PAA_AFGANGSBEVISBILAG"),
                      on ? 1 : 0);
        });
    });

    auto *left = new QVBoxLayout;
    left->addWidget(personCaption(QStringLiteral("Vælg fag"), pnlUdtalelser));
    left->addWidget(cxgUdtalelseFag, 1);
    auto *inner = new QHBoxLayout(pnlUdtalelser);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(left);
    inner->addLayout(memos, 1);

    connect(tcUdtalelser, &QTabBar::currentChanged, this, [this](int index) {
        if (loading || index < 0)
            return;
        shell::showErrorsOf([this] { ApplyUdtalelseTab(); });
    });
    auto *layout = new QVBoxLayout(tsUdtalelser);
    layout->addWidget(tcUdtalelser);
    layout->addWidget(pnlUdtalelser, 1);
    layout->addWidget(lblIngenUdtalelser, 1);
}

// Builds the print menu. The items go through RunPrint, so the pupil's data is saved before a
// printout starts.
void TfrmKaraktererForPerson::BuildPrintMenu()
{
    pmUdskriv = new QMenu(this);
    pmUdskriv->setObjectName(QStringLiteral("pmUdskriv"));
    // Read once while the window is built and copied into the handlers, so the two protocols that
    // take a date use the working date from when the window was opened.
    const QDate dato = Bruger().Arbejdsdato;
    const auto item = [this](const char *name, const QString &text,
                             std::function<void(const QStringList &)> print) {
        QAction *a = pmUdskriv->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, print] { RunPrint(print); });
        printActions << a;
        return a;
    };
    item("miKarakterblad", QStringLiteral("Karakterblad.."),
         [this](const QStringList &) { PrintKarakterblad(); });
    item("miKarakterprotokol", QStringLiteral("Karakterprotokol.."),
         [this](const QStringList &ids) { karakter.Udskrifter().PrintElevUdskrift(ids, 1); });
    item("miProeveprotokol", QStringLiteral("Prøveprotokol.."),
         [this](const QStringList &ids) { karakter.Udskrifter().PrintProeveprotokol(ids); });
    item("miStandpunktsprotokol", QStringLiteral("Standpunktsprotokol.."),
         [this, dato](const QStringList &ids) {
             karakter.Udskrifter().PrintStandpunktsprotokol(ids, dato);
         });
    item("miTerminsproeveprotokol", QStringLiteral("Terminsprøveprotokol"),
         [this, dato](const QStringList &ids) {
             karakter.Udskrifter().PrintTerminsproeveprotokol(ids, dato);
         });
    QAction *afgangsbevis =
        item("miAfgangsbevis", QStringLiteral("Afgangsbevis"),
             [this](const QStringList &ids) { karakter.ShowAfgangsbevisUdskriv(this, ids); });
    QAction *proevebevis =
        item("miProevebevis", QStringLiteral("Prøvebevis"),
             [this](const QStringList &ids) { ShowProevebevisUdskriv(this, Bruger(), ids); });
    item("miBilagTilProevebeviset", QStringLiteral("Bilag til prøvebeviset.."),
         [this](const QStringList &ids) { karakter.Udskrifter().PrintAfgangsbevisBilag(ids); });
    // Which of the two certificate items is shown depends on the school year and on whether the
    // country setting is Greenland; both are created in any case.
    const KarakterPersonUdskriftMenu menu =
        KarakterPersonUdskriftVisning(personSkoleaar(), CountrySettings().IsGreenland());
    afgangsbevis->setVisible(menu.afgangsbevis);
    proevebevis->setVisible(menu.proevebevis);
}

// Replaces the visible texts for Greenland by walking the controls that exist at this point, so it
// has to run after the pages are built. The explanation above the marks is set for either country
// and is left out of the walk, as it already has its final text.
void TfrmKaraktererForPerson::ApplyCountryTexts()
{
    const bool gl = CountrySettings().IsGreenland();
    lblMarkeringerForklaring->setText(KarakterMarkeringerForklaring(gl));
    if (!gl)
        return;
    for (QCheckBox *cb : findChildren<QCheckBox *>())
        cb->setText(KarakterPersonTekst(cb->text(), true));
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l != lblMarkeringerForklaring)
            l->setText(KarakterPersonTekst(l->text(), true));
    }
    pcKarakterer->setTabText(
        pcKarakterer->indexOf(tsBilag),
        KarakterPersonTekst(pcKarakterer->tabText(pcKarakterer->indexOf(tsBilag)), true));
}

// ---------------------------------------------------------------------------------------------
// Loading

void TfrmKaraktererForPerson::showEvent(QShowEvent *event)
{
    // The window is placed only the first time it is shown, so a later show keeps it where the
    // user has moved it.
    TBaseForm::showEvent(event);
    if (shownOnce)
        return;
    shownOnce = true;
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            main = w;
    }
    if (!main)
        return;
    // Centred on the main window, but never pushed off the screen by a small main window.
    QRect at(QPoint(), frameGeometry().size());
    at.moveCenter(main->frameGeometry().center());
    if (const QScreen *screen = main->screen()) {
        const QRect area = screen->availableGeometry();
        // The upper limit is never allowed below the lower one, as std::clamp requires. On an area
        // from 0 to 1919 a window 1000 wide may start at 0 to 919; one 2200 wide gets 0 for both
        // limits and is aligned to the left edge.
        at.moveLeft(
            std::clamp(at.left(), area.left(), std::max(area.left(), area.right() - at.width())));
        at.moveTop(
            std::clamp(at.top(), area.top(), std::max(area.top(), area.bottom() - at.height())));
    }
    move(at.topLeft());
}

// Closes the pupil's sets without posting or saving, so pending edits must be dealt with
// beforehand. A closed set is also the sign by which LoadActivePage knows that a page has to be
// read again.
void TfrmKaraktererForPerson::CloseSets()
{
    HideScaleLine();
    for (db::DataSet *ds :
         {&dsFP9, &dsFP10, &dsBemaerkninger, &dsEnkeltfag, &dsSpecial, &dsKlassetrin})
        ds->close();
    // The subject is remembered before its set is closed, so that the statements page can return
    // to the same subject for the next pupil.
    if (dsUdtalelser.active() && !dsUdtalelser.isEmpty())
        rememberedFagId = dsUdtalelser.fieldByName(QStringLiteral("FAG_ID")).asInteger();
    dsUdtalelser.close();
}

// Switches the window to another pupil. Stepping is true when the user moves through the list, and
// then the class level in view is kept if the next pupil has it. Unsaved changes are not looked
// after here: Changed is simply cleared, so Step saves first.
void TfrmKaraktererForPerson::LoadPerson(int PersonId, bool Stepping)
{
    // Has to be read before CloseSets below closes dsKlassetrin. It stays empty when the previous
    // pupil had no class levels, and the choice then falls back to the school year.
    const std::optional<int> forrigeTrin =
        Stepping && dsKlassetrin.active() && !dsKlassetrin.isEmpty()
            ? std::optional<int>(dsKlassetrin.fieldByName(QStringLiteral("KLASSETRIN")).asInteger())
            : std::nullopt;
    Changed = false;
    personId = PersonId;
    // A pupil who is not in the list gives -1, which disables both step buttons.
    const int at = personIds.indexOf(QString::number(PersonId));
    btnForrige->setEnabled(at > 0);
    btnNaeste->setEnabled(at >= 0 && at < personIds.size() - 1);
    CloseSets();

    db::Query elev(&karakter.Database(), karakter.Database().defaultTransaction(),
                   QStringLiteral("SELECT CPRNR, FORNAVN, EFTERNAVN, FOEDDTO FROM TPERSON WHERE "
                                  "ID = :ID"));
    elev.setParam("ID", PersonId);
    elev.execQuery();
    if (elev.eof()) {
        pcKarakterer->hide();
        btnOK->setEnabled(false);
        btnUdskriv->setEnabled(false);
        setWindowTitle(QString());
        Dialogs().error(QStringLiteral("Ugyldig person."));
        return;
    }
    // Undoes what an unknown person left behind, so stepping on from there gives a working window
    // again.
    pcKarakterer->show();
    btnOK->setEnabled(true);
    btnUdskriv->setEnabled(true);
    setWindowTitle(KarakterPersonCaption(elev.fieldByName("FORNAVN").asString(),
                                         elev.fieldByName("EFTERNAVN").asString(),
                                         elev.fieldByName("FOEDDTO").asDate()));

    // Adding and removing tabs changes the current index, and without the flag the handlers would
    // save and load in the middle of the refill.
    loading = true;
    karakter.Data().OpenElevSkalaer(dsKlassetrin, PersonId);
    for (QTabBar *bar : {tcKlassetrin, tcUdtalelser}) {
        while (bar->count() > 0)
            bar->removeTab(0);
    }
    // Both tab bars get one tab per record in the order of the set, so a tab's index is also its
    // record number.
    for (int row = 0; row < dsKlassetrin.recordCount(); ++row) {
        const QString text =
            KarakterTrinFane(dsKlassetrin.value(row, dsKlassetrin.fieldIndex("KLASSETRIN")).toInt(),
                             dsKlassetrin.value(row, dsKlassetrin.fieldIndex("SKOLEAR")).toInt());
        tcKlassetrin->addTab(text);
        tcUdtalelser->addTab(text);
    }
    // When stepping, the previous level is looked for; otherwise the current school year is. If
    // that one search fails, the first record is taken. Stepping from level 9 to a pupil with
    // levels 8 and 9 thus opens 9, while a pupil with 10 alone gets the first tab, without a
    // search by year.
    if (!(forrigeTrin && dsKlassetrin.locate(QStringLiteral("KLASSETRIN"), *forrigeTrin)) &&
        !(!forrigeTrin && dsKlassetrin.locate(QStringLiteral("SKOLEAR"), personSkoleaar())))
        dsKlassetrin.first();
    tcKlassetrin->setCurrentIndex(dsKlassetrin.recNo());
    loading = false;
    LoadActivePage();
}

// Brings the page in view up to date. Sets that are still open are used as they are, so returning
// to a page keeps its data, except for single subjects, which are read again on each visit.
void TfrmKaraktererForPerson::LoadActivePage()
{
    QWidget *page = pcKarakterer->currentWidget();
    if (page == tsKarakterer) {
        PutLegendOn(tsKarakterer);
        if (!dsFP9.active())
            LoadKarakterer();
    } else if (page == tsMarkeringer || page == tsBemaerkninger || page == tsBilag) {
        if (!dsBemaerkninger.active())
            karakter.Data().OpenBemaerkninger(dsBemaerkninger, personId);
        ShowBemaerkninger();
    } else if (page == tsEnkeltfag) {
        PutLegendOn(tsEnkeltfag);
        LoadEnkeltfag(std::nullopt);
    } else if (page == tsSpecial) {
        if (!dsSpecial.active())
            karakter.Data().OpenKarakterSpecial(dsSpecial, personId, personSkoleaar());
        BuildSpecialPanels();
    } else if (page == tsUdtalelser) {
        // Fills the page for the current tab first; if the preferred tab is another one, selecting
        // it below runs the tab handler, which fills the page again.
        ApplyUdtalelseTab();
        QList<KarakterTrin> faner;
        // A tab text that cannot be parsed still adds an entry, so positions in the list keep
        // matching the tab indexes.
        for (int i = 0; i < tcUdtalelser->count(); ++i)
            faner << KarakterTrinAfFane(tcUdtalelser->tabText(i)).value_or(KarakterTrin{});
        const int valgt = KarakterUdtalelseFane(faner, personSkoleaar());
        if (valgt >= 0 && valgt != tcUdtalelser->currentIndex())
            tcUdtalelser->setCurrentIndex(valgt);
    }
}

// Moves the one legend panel to the given page. The page's layout must be a box layout, because
// the cast is unchecked.
void TfrmKaraktererForPerson::PutLegendOn(QWidget *page)
{
    if (pnlForklaring->parentWidget() == page)
        return;
    // Adding the panel to the other page's layout gives it a new parent. Qt hides a widget when
    // its parent changes, so it has to be shown again.
    static_cast<QBoxLayout *>(page->layout())->addWidget(pnlForklaring);
    pnlForklaring->show();
}

// Sets the input pattern per column. The exam field has its own scale, so the standpoint fields
// are written out instead of taken from personGradeFields.
void TfrmKaraktererForPerson::SetMasks(grid::GridView *grid, const QString &standpunkt,
                                       const QString &arbejdsindsats, const QString &prove)
{
    for (const char *field : {"SP1_KARAKTER", "SP2_KARAKTER", "SPS_KARAKTER"})
        grid->setCellPattern(QLatin1String(field), KarakterSkalaMoenster(standpunkt));
    for (const char *field : personEffortFields)
        grid->setCellPattern(QLatin1String(field), KarakterSkalaMoenster(arbejdsindsats));
    grid->setCellPattern(QStringLiteral("PRV_KARAKTER"), KarakterSkalaMoenster(prove));
}

// Reads the grades for the current record of dsKlassetrin. The single-subject set is closed here,
// just as LoadEnkeltfag closes the two grade sets, so each page reads fresh rows when the other
// has been in use.
void TfrmKaraktererForPerson::LoadKarakterer()
{
    dsFP9.close();
    dsFP10.close();
    dsEnkeltfag.close();
    HideScaleLine();
    const bool faner = dsKlassetrin.active() && !dsKlassetrin.isEmpty();
    tcKlassetrin->setVisible(faner);
    lblIngenKarakterer->setVisible(!faner);
    lblFP9->setVisible(faner);
    cxgFP9->setVisible(faner);
    if (!faner) {
        lblFP10->hide();
        cxgFP10->hide();
        return;
    }
    // LoadEnkeltfag may have moved the record while the other page was in view, so the tab is
    // brought in line with it. The blocker keeps this from starting another load.
    if (tcKlassetrin->currentIndex() != dsKlassetrin.recNo()) {
        const QSignalBlocker block(tcKlassetrin);
        tcKlassetrin->setCurrentIndex(dsKlassetrin.recNo());
    }
    const int klassetrin = dsKlassetrin.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
    const int skoleaar = dsKlassetrin.fieldByName(QStringLiteral("SKOLEAR")).asInteger();
    GridKeys = KarakterPersonNoegle(skoleaar);
    const int skoleId = Bruger().GetAktuelSkoleId();
    karakter.Data().OpenKarakterPerson(dsFP9, personId, klassetrin, skoleId, skoleaar);
    // The second set is open only at level 10, which is why other code checks that it is active
    // before using it.
    if (klassetrin == 10)
        karakter.Data().OpenKarakterPerson(dsFP10, personId, klassetrin, skoleId, skoleaar);
    lblFP9->setText(KarakterPersonOverskrift(klassetrin));
    lblFP10->setVisible(klassetrin == 10);
    cxgFP10->setVisible(klassetrin == 10);
    // Scales and names are copied to members because UpdateScaleLine needs them whenever the
    // cursor moves, and the single-subject page replaces them with its own.
    skalaStandpunkt = dsKlassetrin.fieldByName(QStringLiteral("STANDPUNKT")).asString();
    skalaArbejdsindsats = dsKlassetrin.fieldByName(QStringLiteral("ARBEJDSINDSATS")).asString();
    skalaProve = dsKlassetrin.fieldByName(QStringLiteral("PROVE")).asString();
    navnStandpunkt = dsKlassetrin.fieldByName(QStringLiteral("STANDPUNKT_SKALA_NAVN")).asString();
    navnArbejdsindsats =
        dsKlassetrin.fieldByName(QStringLiteral("ARBEJDSINDSATS_SKALA_NAVN")).asString();
    navnProve = dsKlassetrin.fieldByName(QStringLiteral("PROVE_SKALA_NAVN")).asString();
    for (grid::GridView *grid : {cxgFP9, cxgFP10}) {
        SetMasks(grid, skalaStandpunkt, skalaArbejdsindsats, skalaProve);
        grid->gridModel()->refilter();
    }
}

// Reads the pupil's single subjects. Without a level the tabs are rebuilt and the first row
// decides the scale; with one, as from the tab handler, the tabs stay and only rows and scale
// change.
void TfrmKaraktererForPerson::LoadEnkeltfag(std::optional<KarakterTrin> trin)
{
    // Noted before trin is filled in from the first row below; afterwards the two kinds of call
    // could not be told apart.
    const bool nyeFaner = !trin;
    dsFP9.close();
    dsFP10.close();
    dsEnkeltfag.close();
    HideScaleLine();
    karakter.Data().OpenKarakterPersonEnkeltfag(dsEnkeltfag, personId);
    QList<KarakterTrin> raekker;
    for (int row = 0; row < dsEnkeltfag.recordCount(); ++row)
        raekker << KarakterTrin{
            dsEnkeltfag.value(row, dsEnkeltfag.fieldIndex("KLASSETRIN")).toInt(),
            dsEnkeltfag.value(row, dsEnkeltfag.fieldIndex("SKOLEAR")).toInt()};
    if (!trin && !raekker.isEmpty())
        trin = raekker.first();
    if (nyeFaner) {
        loading = true;
        while (tcEnkeltfag->count() > 0)
            tcEnkeltfag->removeTab(0);
        for (const KarakterTrin &t : KarakterEnkeltfagFaner(raekker))
            tcEnkeltfag->addTab(KarakterTrinFane(t.klassetrin, t.skoleaar));
        tcEnkeltfag->setCurrentIndex(tcEnkeltfag->count() > 0 ? 0 : -1);
        loading = false;
    }
    // Must come after the tabs are in place, since the row filter reads its level and year from
    // the current tab's text.
    cxgEnkeltfag->gridModel()->refilter();
    if (!trin) {
        if (dsKlassetrin.active() && !dsKlassetrin.isEmpty())
            dsKlassetrin.first();
        SetMasks(cxgEnkeltfag, {}, {}, {});
        return;
    }
    // A hit also moves the current record of dsKlassetrin, so the grades page will open at this
    // level the next time it is loaded.
    const bool fundet =
        dsKlassetrin.active() && dsKlassetrin.locate(QStringLiteral("SKOLEAR;KLASSETRIN"),
                                                     {trin->skoleaar, trin->klassetrin});
    if (fundet) {
        skalaStandpunkt = dsKlassetrin.fieldByName(QStringLiteral("STANDPUNKT")).asString();
        skalaArbejdsindsats = dsKlassetrin.fieldByName(QStringLiteral("ARBEJDSINDSATS")).asString();
        skalaProve = dsKlassetrin.fieldByName(QStringLiteral("PROVE")).asString();
    } else {
        if (dsKlassetrin.active() && !dsKlassetrin.isEmpty())
            dsKlassetrin.first();
        // The pupil has no level record for this year and level, so the scales are fetched
        // directly. That call returns no scale names, and the old ones are cleared so they do not
        // appear beside the wrong scale.
        karakter.Data().GetKarakterSkala(trin->skoleaar, trin->klassetrin, skalaStandpunkt,
                                         skalaArbejdsindsats, skalaProve);
        navnStandpunkt.clear();
        navnArbejdsindsats.clear();
        navnProve.clear();
    }
    SetMasks(cxgEnkeltfag, skalaStandpunkt, skalaArbejdsindsats, skalaProve);
}

// Copies the remarks record to the bound controls on three pages. Without a record the controls
// are emptied and disabled, so nothing can be typed that has no place to go.
void TfrmKaraktererForPerson::ShowBemaerkninger()
{
    const bool row = dsBemaerkninger.active() && !dsBemaerkninger.isEmpty();
    loading = true;
    for (const Binding &b : std::as_const(bemaerkninger)) {
        b.widget->setEnabled(row);
        const QVariant v = row ? dsBemaerkninger.fieldByName(b.field).variant() : QVariant();
        if (auto *cb = qobject_cast<QCheckBox *>(b.widget))
            cb->setChecked(v.toInt() == 1);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget)) {
            // Setting the text again would reset the cursor and the undo history, so a memo that
            // already shows the right text is left alone.
            if (m->toPlainText() != v.toString())
                m->setPlainText(v.toString());
        } else if (auto *e = qobject_cast<QLineEdit *>(b.widget))
            e->setText(v.toString());
    }
    loading = false;
}

// Throws the old panels away and makes one per record of dsSpecial. The handlers keep the record's
// row number, so the panels must be rebuilt whenever the set is opened anew or its rows change
// order.
void TfrmKaraktererForPerson::BuildSpecialPanels()
{
    // takeAt returns null when the layout is empty, which ends the loop. The layout item is
    // deleted at once, the panel when control returns to the event loop.
    while (QLayoutItem *item = specialLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // Removes the entries for the old memos, which are about to be deleted. The memos of the
    // statements page belong to another set and stay registered.
    for (auto it = postOnLeave.begin(); it != postOnLeave.end();) {
        if (it.value() == &dsSpecial)
            it = postOnLeave.erase(it);
        else
            ++it;
    }
    if (!dsSpecial.active())
        return;
    for (int row = 0; row < dsSpecial.recordCount(); ++row) {
        const auto value = [this, row](const char *field) {
            return dsSpecial.value(row, dsSpecial.fieldIndex(QLatin1String(field)));
        };
        auto *panel = new QGroupBox(value("FAGBESKRIVELSE").toString(), pnlSpecial);
        panel->setObjectName(QStringLiteral("pnlSpecialFag%1").arg(value("FAG_ID").toInt()));
        auto *layout = new QHBoxLayout(panel);
        auto *boxes = new QVBoxLayout;
        for (const auto &[field, caption] : {std::pair{"KLASSE8", "8. Klasse"},
                                             {"KLASSE9", "9. Klasse"},
                                             {"KLASSE10", "10. Klasse"}}) {
            auto *cb = new QCheckBox(QLatin1String(caption), panel);
            cb->setObjectName(QStringLiteral("cb") + QLatin1String(field));
            const QVariant v = value(field);
            cb->setChecked(v.toInt() == 1);
            // Null and 0 both leave the box unticked, but null also disables it, so a mark can
            // only be changed where the record has a value.
            cb->setEnabled(!v.isNull());
            const QString name = QLatin1String(field);
            // Connected after the value is set, so filling the box does not count as an edit. The
            // memo below gets its text in the constructor for the same effect.
            connect(cb, &QCheckBox::toggled, this, [this, row, name](bool on) {
                shell::showErrorsOf([&] { EditField(dsSpecial, row, name, on ? 1 : 0); });
            });
            boxes->addWidget(cb);
        }
        boxes->addStretch();
        layout->addLayout(boxes);
        auto *memo = new QPlainTextEdit(value("UDTALELSE").toString(), panel);
        memo->setObjectName(QStringLiteral("memUDTALELSE"));
        memo->setFixedHeight(70);
        postOnLeave.insert(memo, &dsSpecial);
        memo->installEventFilter(this);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, row, memo] {
            shell::showErrorsOf([&] {
                EditField(dsSpecial, row, QStringLiteral("UDTALELSE"), memo->toPlainText());
            });
        });
        layout->addWidget(memo, 1);
        specialLayout->addWidget(panel);
    }
    specialLayout->addStretch();
}

// Shows the statements for the tab in view, or the text for a pupil without class levels. It saves
// before reading, as opening the set for another level would otherwise lose text that is not yet
// stored.
void TfrmKaraktererForPerson::ApplyUdtalelseTab()
{
    const bool faner = tcUdtalelser->count() > 0;
    pnlUdtalelser->setVisible(faner);
    tcUdtalelser->setVisible(faner);
    lblIngenUdtalelser->setVisible(!faner);
    if (!faner || tcUdtalelser->currentIndex() < 0)
        return;
    const std::optional<KarakterTrin> trin =
        KarakterTrinAfFane(tcUdtalelser->tabText(tcUdtalelser->currentIndex()));
    if (!trin)
        return;
    if (!SaveFirst())
        return;
    // Remembers the subject so that the same one is selected after a change of level, if it exists
    // there.
    if (dsUdtalelser.active() && !dsUdtalelser.isEmpty())
        rememberedFagId = dsUdtalelser.fieldByName(QStringLiteral("FAG_ID")).asInteger();
    loading = true;
    karakter.Data().OpenUdtalelser(dsUdtalelser, personId, trin->skoleaar,
                                   Bruger().GetAktuelSkoleId(), trin->klassetrin);
    // The record is positioned before the list, and the list then follows it; a subject that is
    // missing at this level gives the first one.
    if (!dsUdtalelser.locate(QStringLiteral("FAG_ID"), rememberedFagId))
        dsUdtalelser.first();
    cxgUdtalelseFag->setCurrentSourceRow(dsUdtalelser.recNo());
    loading = false;
    // Called directly because the list's own row handler was held back by the loading flag.
    ShowUdtalelse();
}

// Fills the memos from the current statement record. Without a record the fields read as null,
// which leaves the memos empty and disabled.
void TfrmKaraktererForPerson::ShowUdtalelse()
{
    const bool row = dsUdtalelser.active() && !dsUdtalelser.isEmpty();
    const auto felt = [this, row](const char *field) {
        return row ? dsUdtalelser.fieldByName(QLatin1String(field)).variant() : QVariant();
    };
    loading = true;
    lblUdtalelserForFaget->setText(QStringLiteral("Udtalelser for faget ") +
                                   felt("FAG_TEKST").toString());
    const struct
    {
        QLabel *label;
        QPlainTextEdit *memo;
        const char *text;
        const char *aktiv;
    } memos[] = {{lblSP1Udtalelse, memSP1Udtalelse, "SP1_UDTALELSE", "SP1_AKTIV"},
                 {lblSP2Udtalelse, memSP2Udtalelse, "SP2_UDTALELSE", "SP2_AKTIV"},
                 {lblSPSUdtalelse, memSPSUdtalelse, "SPS_UDTALELSE", "SPS_AKTIV"}};
    for (const auto &m : memos) {
        // A statement can be edited only when its own flag is 1; an existing text is still shown
        // when it is not.
        const bool aktiv = felt(m.aktiv).toInt() == 1;
        m.label->setEnabled(aktiv);
        m.memo->setEnabled(aktiv);
        m.memo->setPlainText(felt(m.text).toString());
    }
    // The caption of the last statement depends on the subject, so it is set anew for each record.
    lblSPSUdtalelse->setText(KarakterSidsteUdtalelseTekst(felt("FAG_ID").toInt()));
    cbPaaAfgangsbevisbilag->setEnabled(felt("SPS_AKTIV").toInt() == 1);
    cbPaaAfgangsbevisbilag->setChecked(felt("PAA_AFGANGSBEVISBILAG").toInt() == 1);
    loading = false;
}

// ---------------------------------------------------------------------------------------------
// Editing

void TfrmKaraktererForPerson::HideScaleLine()
{
    lblSkala->clear();
    lblSkala->hide();
}

// Shows the scale that applies to the current cell, and nothing for a cell that cannot be edited.
// It reads the scale members, so they must match the grid in use.
void TfrmKaraktererForPerson::UpdateScaleLine(grid::GridView *grid)
{
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid() || !(grid->gridModel()->flags(at) & Qt::ItemIsEditable)) {
        HideScaleLine();
        return;
    }
    // The grid's column is mapped to the source model before the field is asked for. Upper case
    // makes the comparisons below independent of how the field name is spelled.
    const QString field =
        grid->gridModel()->fieldOf(grid->gridModel()->mapToSource(at).column()).toUpper();
    QString text;
    // The order of the tests matters: personIsGradeField is also true for exam and effort fields,
    // so those two must be sorted out before it is asked.
    if (field == QLatin1String("PRV_KARAKTER"))
        text = KarakterPersonSkalaLinje(navnProve, skalaProve);
    else if (field.endsWith(QLatin1String("_ARBEJDSINDSATS")))
        text = KarakterPersonSkalaLinje(navnArbejdsindsats, skalaArbejdsindsats);
    else if (personIsGradeField(field))
        text = KarakterPersonSkalaLinje(navnStandpunkt, skalaStandpunkt);
    lblSkala->setText(text);
    lblSkala->setVisible(!text.isEmpty());
}

// Writes one value into a set and leaves the record open, so that typing a whole sentence ends in
// one post. A row outside the set, or a closed set, is ignored.
void TfrmKaraktererForPerson::EditField(db::DataSet &ds, int row, const QString &field,
                                        const QVariant &value)
{
    if (!ds.active() || row < 0 || row >= ds.recordCount())
        return;
    // Only one record can be open at a time. With row 0 open and a value for row 2, row 0 is
    // posted, the set moves to row 2 and an edit starts there; another value for row 2 goes
    // straight into the open record.
    if (ds.state() != db::DataSet::State::Browse && ds.recNo() != row)
        PostSet(ds);
    if (ds.state() == db::DataSet::State::Browse) {
        ds.setRecNo(row);
        ds.edit();
    }
    ds.setFieldValue(field, value);
}

// Posts an open record and tells whether there was one. Changed is set after the post, so a post
// that raises does not set it.
bool TfrmKaraktererForPerson::PostSet(db::DataSet &ds)
{
    if (!ds.active() || ds.state() == db::DataSet::State::Browse)
        return false;
    ds.post();
    Changed = true;
    return true;
}

// Posts a memo's set when the focus leaves it. A widget that is not registered gives a null set,
// and the event is passed on to the base class in either case.
bool TfrmKaraktererForPerson::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (db::DataSet *ds = postOnLeave.value(watched))
            shell::showErrorsOf([&] { PostSet(*ds); });
    }
    return TBaseForm::eventFilter(watched, event);
}

// Sets text and state of the shared action for the grid's current row. Without a valid row the
// action is disabled and its text is the one for an empty mark.
void TfrmKaraktererForPerson::PrepareSygeproeve(grid::GridView *grid)
{
    db::DataSet &ds = grid == cxgFP10 ? dsFP10 : dsFP9;
    const int row = grid->currentSourceRow();
    const bool valid = ds.active() && row >= 0 && row < ds.recordCount();
    actSygeproeve->setText(KarakterSygeproeveTekst(
        valid ? ds.value(row, ds.fieldIndex(QStringLiteral("SYGEPROEVE"))) : QVariant()));
    actSygeproeve->setEnabled(
        valid && KarakterSygeproeveAktiv(ds.value(row, ds.fieldIndex("PRV_KARAKTER"))));
}

// Switches the mark and posts at once. The set caches its updates, so the change waits in memory
// for Save. Anything but 1 counts as unmarked, so null becomes 1.
void TfrmKaraktererForPerson::ToggleSygeproeve(grid::GridView *grid)
{
    db::DataSet &ds = grid == cxgFP10 ? dsFP10 : dsFP9;
    const int row = grid->currentSourceRow();
    if (!ds.active() || row < 0 || row >= ds.recordCount())
        return;
    ds.setRecNo(row);
    const bool marked = ds.fieldByName(QStringLiteral("SYGEPROEVE")).asInteger() == 1;
    ds.edit();
    ds.setFieldValue(QStringLiteral("SYGEPROEVE"), marked ? 0 : 1);
    PostSet(ds);
}

// Copies the last standpoint statements into the special statements, matched by subject. It works
// even if the statements page has not been opened, because the sets it needs are opened here.
void TfrmKaraktererForPerson::KopierFraSidsteStandpunkt()
{
    if (!dsSpecial.active())
        karakter.Data().OpenKarakterSpecial(dsSpecial, personId, personSkoleaar());
    if (!dsUdtalelser.active()) {
        // The statements page has no level chosen when its set is closed, so the pupil's level at
        // the working date is used.
        const int klassetrin =
            karakter.Data().GetElevKlassetrinVedDato(personId, Bruger().Arbejdsdato);
        karakter.Data().OpenUdtalelser(dsUdtalelser, personId, personSkoleaar(),
                                       Bruger().GetAktuelSkoleId(), klassetrin);
    }
    // Closes an open edit before the rows are read by number below.
    PostSet(dsUdtalelser);
    for (int row = 0; row < dsUdtalelser.recordCount(); ++row) {
        const QString sidste =
            dsUdtalelser.value(row, dsUdtalelser.fieldIndex("SPS_UDTALELSE")).toString();
        // A blank statement is skipped, so it never touches a text that is already there.
        if (sidste.trimmed().isEmpty())
            continue;
        const QVariant fag = dsUdtalelser.value(row, dsUdtalelser.fieldIndex("FAG_ID"));
        int special = -1;
        // Stops at the first special record with the same subject; a statement whose subject has
        // none is passed over.
        for (int s = 0; s < dsSpecial.recordCount() && special < 0; ++s) {
            if (dsSpecial.value(s, dsSpecial.fieldIndex("FAG_ID")) == fag)
                special = s;
        }
        if (special < 0)
            continue;
        const QString udtalelse =
            dsSpecial.value(special, dsSpecial.fieldIndex("UDTALELSE")).toString();
        // How the existing text and the copied one are joined is decided by
        // KarakterKopierUdtalelse. Moving on to another record posts the previous one, and the
        // last is posted after the loop.
        EditField(dsSpecial, special, QStringLiteral("UDTALELSE"),
                  KarakterKopierUdtalelse(udtalelse, sidste));
    }
    PostSet(dsSpecial);
    // The panels take their text when they are built, so they must be made again to show what was
    // copied.
    BuildSpecialPanels();
}

// Lets the user add a single subject, suggesting the current class level, or -1 when the pupil has
// none. Nothing is reloaded if the dialog is cancelled.
void TfrmKaraktererForPerson::OpretFag()
{
    const int klassetrin = dsKlassetrin.active() && !dsKlassetrin.isEmpty()
                               ? dsKlassetrin.fieldByName(QStringLiteral("KLASSETRIN")).asInteger()
                               : -1;
    if (karakter.ShowEnkeltfagOpret(this, personId, klassetrin) != QDialog::Accepted)
        return;
    Changed = true;
    dsEnkeltfag.close();
    LoadActivePage();
    // A subject that becomes a single subject changes which rows are closed on the grades page, so
    // its sets are closed to be read again there.
    dsFP9.close();
    dsFP10.close();
}

// The subject's name goes into the action text, so the user sees which one would be removed before
// choosing it.
void TfrmKaraktererForPerson::PrepareFjernEnkeltfag()
{
    const int row = cxgEnkeltfag->currentSourceRow();
    const bool rows = dsEnkeltfag.active() && !dsEnkeltfag.isEmpty();
    actFjernEnkeltfag->setEnabled(rows);
    actFjernEnkeltfag->setText(
        QStringLiteral("Fjern %1 som enkeltfag")
            .arg(rows && row >= 0
                     ? dsEnkeltfag.value(row, dsEnkeltfag.fieldIndex("FAG_TEKST")).toString()
                     : QString()));
}

// Takes the current row's subject off the list of single subjects. The row's values are read
// before anything is reloaded, as the row number means nothing once the set has been opened again.
void TfrmKaraktererForPerson::FjernEnkeltfag()
{
    const int row = cxgEnkeltfag->currentSourceRow();
    if (!dsEnkeltfag.active() || row < 0 || row >= dsEnkeltfag.recordCount())
        return;
    const auto felt = [this, row](const char *field) {
        return dsEnkeltfag.value(row, dsEnkeltfag.fieldIndex(QLatin1String(field))).toInt();
    };
    db::Query query;
    karakter.Data().RemoveEnkeltfag(query, personId, felt("FAG_ID"), Bruger().GetAktuelSkoleId(),
                                    felt("SKOLEAR"), felt("KLASSETRIN"), felt("FSA") == 1 ? 1 : 0);
    // Save commits the write transaction if it is active, and the tabs and rows are read again
    // only after that has succeeded.
    if (!SaveFirst())
        return;
    LoadEnkeltfag(std::nullopt);
    dsFP9.close();
    dsFP10.close();
}

// ---------------------------------------------------------------------------------------------
// Saving, stepping, printing and closing

void TfrmKaraktererForPerson::PostSets()
{
    // The FP9 and FP10 sets are left out on purpose: their changes are cached and reach the
    // database through applyUpdates in Save.
    for (db::DataSet *ds : {&dsBemaerkninger, &dsEnkeltfag, &dsSpecial, &dsUdtalelser})
        PostSet(*ds);
}

// Stores everything in one transaction: first the cached grades under a savepoint, then the open
// records of the other sets, and last the commit. An error at any step is raised to the caller and
// leaves the commit undone.
void TfrmKaraktererForPerson::Save()
{
    db::Transaction &write = karakter.Data().WriteTransaction();
    const bool pending =
        (dsFP9.active() && dsFP9.updatesPending()) || (dsFP10.active() && dsFP10.updatesPending());
    if (pending) {
        write.startIfNeeded();
        // A refused row takes back only what this save applied, not the remarks and statements
        // posted before it.
        db::Query mark(&karakter.Database(), &write, QStringLiteral("SAVEPOINT KARAKTER_PERSON"));
        mark.execQuery();
        try {
            // Both sets are applied before either one is told that its updates are done. If the
            // second fails, the rollback removes the rows of the first from the database while
            // both caches still hold them, so the user can correct the grade and save again.
            for (db::DataSet *ds : {&dsFP9, &dsFP10}) {
                if (ds->active() && ds->updatesPending())
                    ds->applyUpdates(write);
            }
        } catch (...) {
            db::Query back(&karakter.Database(), &write,
                           QStringLiteral("ROLLBACK TO SAVEPOINT KARAKTER_PERSON"));
            back.execQuery();
            // Raised again so that SaveFirst reports failure and the user stays where the refused
            // grade can be seen.
            throw;
        }
        for (db::DataSet *ds : {&dsFP9, &dsFP10}) {
            if (ds->active())
                ds->commitUpdates();
        }
    }
    PostSets();
    // The transaction is started only when there is something to write, so a save without changes
    // may find it inactive.
    if (write.active())
        write.commit();
    // Has to be last: PostSets sets the flag to true again for each record it posts, and after an
    // error the flag must stay as it was.
    Changed = false;
}

// Turns the exceptions of Save into a yes or no for code that must not go on after a failed save.
// The flag is set after Save has returned, so a raised error leaves it false.
bool TfrmKaraktererForPerson::SaveFirst()
{
    bool saved = false;
    shell::showErrorsOf([&] {
        Save();
        saved = true;
    });
    return saved;
}

// Moves delta places in the list of pupils. The save is the last condition, so a step past either
// end does nothing: with three pupils, position 2 plus 1 gives 3 and returns before saving.
void TfrmKaraktererForPerson::Step(int delta)
{
    const int at = personIds.indexOf(QString::number(personId));
    if (at < 0 || at + delta < 0 || at + delta >= personIds.size() || !SaveFirst())
        return;
    shell::showErrorsOf([&] { LoadPerson(personIds.at(at + delta).toInt(), true); });
}

// Printing starts only after a successful save. The list holds the pupil shown at that moment, so
// the menu works unchanged after stepping.
void TfrmKaraktererForPerson::RunPrint(const std::function<void(const QStringList &)> &print)
{
    if (!SaveFirst())
        return;
    shell::showErrorsOf([&] { print({QString::number(personId)}); });
}

void TfrmKaraktererForPerson::PrintKarakterblad()
{
    // If the rule finds that the three settings leave the choice of statements open, the school
    // setting for all statements is switched on. That is a stored choice, not one for this
    // printout alone.
    if (KarakterbladVaelgAlleUdtalelser(
            TKarakterSkoleIndstillinger::GetAlleUdtalelserPaKarakterblad(),
            TKarakterSkoleIndstillinger::GetSenesteUdtalelsePaKarakterblad(),
            TKarakterSkoleIndstillinger::GetIngenUdtalelserPaKarakterblad()))
        TKarakterSkoleIndstillinger::SetAlleUdtalelserPaKarakterblad(1);
    karakter.Udskrifter().PrintKarakterblad({QString::number(personId)});
}

// Finds the control bound to a field, ignoring case, and null if there is none. For BILAG_VEDLAGT,
// which has three boxes, it is the one on the marks page, since that page is built first.
QWidget *TfrmKaraktererForPerson::BemaerkningFelt(const QString &field) const
{
    for (const Binding &b : bemaerkninger) {
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.widget;
    }
    return nullptr;
}

// QDialog brings accept and reject here, so this is where unsaved changes are caught. The window
// stays open when KarakterLukkeSporgsmaal returns false.
void TfrmKaraktererForPerson::done(int result)
{
    // Open records are posted before Changed is looked at; otherwise text typed just before
    // closing would not be noticed.
    shell::showErrorsOf([this] { PostSets(); });
    // "No" takes back only the grade module's own transaction: what other windows posted stays.
    if (Changed && !KarakterLukkeSporgsmaal(
                       windowTitle(), [this] { return SaveFirst(); },
                       [this] {
                           // Dropping the changes takes two steps: the rollback removes what was
                           // posted to the transaction, and cancelUpdates clears the grades that
                           // never left the two caches.
                           db::Transaction &write = karakter.Data().WriteTransaction();
                           if (write.active())
                               write.rollback();
                           for (db::DataSet *ds : {&dsFP9, &dsFP10}) {
                               if (ds->active())
                                   ds->cancelUpdates();
                           }
                           Changed = false;
                       }))
        return;
    TBaseForm::done(result);
}
