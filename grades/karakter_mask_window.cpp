/*
 * Edits the grade mask of one school year and class level: which subjects and disciplines are open
 * for standpoint and exam grades, their order, and the scales that apply. Each of the two pages
 * chains data set, model, filter and grid, so a row number from the grid is a filter row and must
 * be mapped before it reaches the data set. Changing year or level commits, then reopens the data
 * sets. Row commands post, commit through Gem and reload. Grid edits and scale choices just post
 * and set Changed, which done() settles on closing. While `loading` is set, the year, level and
 * scale handlers do nothing.
 */
#include "grades/karakter_mask_window.h"

#include "core/db/db_error.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_mask_dialogs.h"
#include "grades/karakter_mask_rules.h"
#include "grades/karakter_skala_window.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/widget_names.h"

#include <algorithm>
#include <QAction>
#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString captionFP9 = QStringLiteral("Folkeskolens prøve (FP9)");
const QString captionFP10 = QStringLiteral("Folkeskolens 10. klasse-prøve (FP10)");
const QString captionKarakterer = QStringLiteral("Karakterer");

// The narrow cells of the standpoint grades and of the exam grade; they show nothing but shading.
const char *const standpunktCeller[] = {"SP1", "ARB1", "SP2", "ARB2", "SPS", "ARB3"};

bool isStandpunktCelle(const QString &field)
{
    return std::any_of(std::begin(standpunktCeller), std::end(standpunktCeller),
                       [&](const char *c) { return field == QLatin1String(c); });
}

// The database's text of an error, as the mask window sorts it.
KarakterMaskFejl fejlAf(const EDBException &e)
{
    // Both texts are handed to the rules, so a duplicate or a foreign key is recognised whichever
    // of the two names it.
    KarakterMaskFejl fejl = KarakterMaskFejlAf(e.Message + QLatin1Char('\n') + e.firebirdText);
    // An error the rules don't answer with a cancelled edit is shown with the exception's own
    // message.
    if (!fejl.Annuller)
        fejl.Tekst = e.Message;
    return fejl;
}

using shell::named;

} // namespace

// --- Models ------------------------------------------------------------------------------------

QString TKarakterMaskModel::fieldOf(const QModelIndex &index) const
{
    const int field = fieldIndexOfColumn(index.column());
    // A column without a field, or a model without a data set, gives an empty text. That matches
    // no field name below, so such a cell is neither shaded nor editable.
    return field >= 0 && dataSet() ? dataSet()->fieldName(field) : QString();
}

int TKarakterMaskModel::intValue(int row, const char *field) const
{
    const db::DataSet *ds = dataSet();
    // Without a data set the answer is 0, which the callers read as closed or not school-made, so
    // the row stays locked.
    return ds ? ds->value(row, ds->fieldIndex(QLatin1String(field))).toInt() : 0;
}

QVariant TKarakterMaskModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && role == Qt::BackgroundRole) {
        const QString field = fieldOf(index);
        // Silver marks what is closed or locked. A national row with SP_KARAKTER 1 and
        // PRV_KARAKTER 0 gets six white standpoint cells, a silver exam cell, and silver subject
        // and discipline cells.
        const bool silver =
            (isStandpunktCelle(field) && intValue(index.row(), "SP_KARAKTER") != 1) ||
            (field == "PRV_CELLE" && intValue(index.row(), "PRV_KARAKTER") != 1) ||
            ((field == "FAG_ID" || field == "DISCIPLIN_ID") &&
             intValue(index.row(), "BRUGEROPRETTET") != 1);
        return silver ? QVariant(QBrush(KarakterGitterBaggrund())) : QVariant();
    }
    // The subject and discipline are shown by name, as texts.
    if (index.isValid() && role == Qt::TextAlignmentRole &&
        (fieldOf(index) == "FAG_ID" || fieldOf(index) == "DISCIPLIN_ID"))
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return db::DataSetModel::data(index, role);
}

bool TKarakterMaskModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QString field = fieldOf(index);
    // The same conditions as in flags(), tested again because setData can be called without asking
    // for the flags first. Validity is tested before intValue uses the row.
    if (role != Qt::EditRole || !index.isValid() || intValue(index.row(), "BRUGEROPRETTET") != 1 ||
        (field != "FAG_ID" && field != "DISCIPLIN_ID"))
        return false;
    // An exception from the base model must not escape into the view's editing code, so it ends
    // here as a message and a refused edit.
    try {
        if (!db::DataSetModel::setData(index, value, role))
            return false;
    } catch (const EDBException &e) {
        Dialogs().error(fejlAf(e).Tekst);
        return false;
    }
    // The window hangs its Changed mark on this callback; a refused edit has returned before it
    // and leaves the mark alone.
    if (Posted)
        Posted();
    return true;
}

Qt::ItemFlags TKarakterMaskModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = db::DataSetModel::flags(index);
    const QString field = fieldOf(index);
    // Just the editable flag is taken away; a locked row can still be selected, which the menu
    // commands depend on.
    if (!index.isValid() || intValue(index.row(), "BRUGEROPRETTET") != 1 ||
        (field != "FAG_ID" && field != "DISCIPLIN_ID"))
        f &= ~Qt::ItemIsEditable;
    return f;
}

bool TKarakterMaskAabneRaekker::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *model = qobject_cast<const TKarakterMaskModel *>(sourceModel());
    const db::DataSet *ds = model ? model->dataSet() : nullptr;
    if (!ds)
        return false;
    // A row closed for both kinds of grade stays in the data set but leaves the grid. TilfoejFag
    // therefore searches the data set, not the grid, when it looks for a row to open again.
    return ds->value(sourceRow, ds->fieldIndex(QStringLiteral("SP_KARAKTER"))).toInt() == 1 ||
           ds->value(sourceRow, ds->fieldIndex(QStringLiteral("PRV_KARAKTER"))).toInt() == 1;
}

// --- Window ------------------------------------------------------------------------------------

TfrmKarakterMask::TfrmKarakterMask(QWidget *Owner, int SkoleId, bool LavereKlassetrin,
                                   TKarakter &Karakter)
    : TBaseForm(Owner)
    , karakter(Karakter)
    , skoleId(SkoleId)
    , lavereKlassetrin(LavereKlassetrin)
{
    setObjectName(QStringLiteral("frmKarakterMask"));
    setWindowTitle(QStringLiteral("Karaktermaske"));
    const TSkole *skole = Bruger().Skole.get();
    // With no school on the user this stays false: the rules for a shared database apply and the
    // copy buttons are hidden.
    egenDatabase = skole && skole->HarEgenDatabase();
    // Held until the lists are filled, since filling a combo box emits the same signals as a
    // user's choice.
    loading = true;

    karakter.Data().AlignKarakterSkalaMaskGenerator();

    // School years and class levels.
    cbSkoleaar = named(new QComboBox(this), "cbSkoleaar");
    const KarakterMaskSkoleAar aar = KarakterMaskSkoleAarListe(QDate::currentDate());
    for (int a : aar.Aar)
        cbSkoleaar->addItem(KarakterMaskSkoleAarTekst(a), a);
    skoleaar = aar.Valgt;
    cbSkoleaar->setCurrentIndex(cbSkoleaar->findData(skoleaar));
    tcKlassetrin = named(new QTabBar(this), "tcKlassetrin");
    for (int trin : KarakterMaskTrin(lavereKlassetrin))
        tcKlassetrin->addTab(KarakterMaskTrinTekst(trin));
    tcKlassetrin->setCurrentIndex(0);
    // Must agree with tab 0. The tab handler takes the level as 10 minus the index, so the tabs
    // have to run down from 10 without gaps: tab 3 is level 7.
    klassetrin = 10;

    // The two pages with their grids.
    pcKarakterer = named(new QTabWidget(this), "pcKarakterer");
    const auto lookupOf = [](db::DataSet &ds, const QString &text) {
        // The data set is captured by reference and read when the lookup is called, so the names
        // follow dsFag when another year opens it again. A closed data set gives an empty list.
        return [&ds, text] {
            QList<std::pair<QVariant, QString>> items;
            if (!ds.active())
                return items;
            for (int r = 0; r < ds.recordCount(); ++r)
                items.append({ds.value(r, ds.fieldIndex(QStringLiteral("ID"))),
                              ds.value(r, ds.fieldIndex(text)).toString()});
            return items;
        };
    };
    const auto makeGrid = [&](QWidget *page, db::DataSet &ds, TKarakterMaskModel *&model,
                              TKarakterMaskAabneRaekker *&filter, const char *name) {
        // The cells need a field to hang their shading on, but hold no value, so each is
        // calculated as an empty text. The fields are added before the data set is first opened.
        for (const char *celle : standpunktCeller)
            ds.addCalculatedField(QLatin1String(celle),
                                  [](const db::DataSet::Record &) { return QVariant(QString()); });
        ds.addCalculatedField(QStringLiteral("PRV_CELLE"),
                              [](const db::DataSet::Record &) { return QVariant(QString()); });
        // The opposite of BRUGEROPRETTET: a school-made row gives 0, any other row 1, and the
        // check box shows it as locked.
        ds.addCalculatedField(QStringLiteral("LAAST"), [](const db::DataSet::Record &r) {
            return QVariant(r.fieldByName(QStringLiteral("BRUGEROPRETTET")).asInteger() == 1 ? 0
                                                                                             : 1);
        });
        model = new TKarakterMaskModel(&ds, this);
        model->Posted = [this] { Changed = true; };
        filter = new TKarakterMaskAabneRaekker(this);
        filter->setSourceModel(model);
        auto *grid = named(new grid::GridView(page), name);
        // The grid is given the filter and not the model, which is why FocusedRow, ChosenRows and
        // VisibleRows map through the filter before they return a row.
        grid->setSourceModel(filter);
        grid->setMultiSelect(true);
        grid::Column fag(QStringLiteral("FAG_ID"), QStringLiteral("Fag"), {}, true, 150);
        fag.lookup = lookupOf(dsFag, QStringLiteral("LANG_BETEGNELSE"));
        grid::Column disciplin(QStringLiteral("DISCIPLIN_ID"), QStringLiteral("Disciplin"), {},
                               true, 130);
        disciplin.lookup = lookupOf(dsDiscipliner, QStringLiteral("BETEGNELSE"));
        QList<grid::Column> columns{fag, disciplin};
        const char *const captions[] = {"SP1", "ARB", "SP2", "ARB", "SPS", "ARB"};
        // Captions and cell fields are paired by position, so the two arrays and the bound of 6
        // must change together. The three "ARB" columns share a caption but have different fields.
        for (int i = 0; i < 6; ++i)
            columns << grid::Column(QLatin1String(standpunktCeller[i]), QLatin1String(captions[i]),
                                    {}, true, 36);
        columns << grid::Column(QStringLiteral("PRV_CELLE"), QStringLiteral("PRØ"), {}, true, 34);
        grid::Column laast(QStringLiteral("LAAST"), QStringLiteral("LÅST"), {}, true, 40);
        laast.checkBox = true;
        columns << laast;
        grid->setColumns(columns);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // One menu serves both grids, so its texts and enabled commands are brought up to date for
        // the current page just before it opens.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
            UpdateActions();
            pmMask->exec(grid->viewport()->mapToGlobal(at));
        });
        connect(grid, &grid::GridView::currentSourceRowChanged, this, [this] { UpdateActions(); });
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        return grid;
    };
    tsFP9 = named(new QWidget(pcKarakterer), "tsFP9");
    tsFP10 = named(new QWidget(pcKarakterer), "tsFP10");
    cxgFP9 = makeGrid(tsFP9, dsKarakterMaskFP9, modelFP9, filterFP9, "cxgFP9");
    cxgFP10 = makeGrid(tsFP10, dsKarakterMaskFP10, modelFP10, filterFP10, "cxgFP10");
    pcKarakterer->addTab(tsFP9, captionFP9);
    pcKarakterer->addTab(tsFP10, captionFP10);

    // The context menu of both grids.
    pmMask = new QMenu(this);
    // Every command of the menu is made here, so an exception from any of them ends in
    // showErrorsOf instead of passing through Qt's signal code.
    const auto action = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [run] { shell::showErrorsOf(run); });
        pmMask->addAction(a);
        return a;
    };
    actTilfoejFag =
        action(QStringLiteral("Tilføj fag/disciplin.."), "actTilfoejFag", [this] { TilfoejFag(); });
    actStandpunkt = action(QStringLiteral("Luk for standpunktskarakter"), "actStandpunkt",
                           [this] { SkiftStandpunkt(); });
    actProve =
        action(QStringLiteral("Luk for prøvekarakter"), "actProve", [this] { SkiftProve(); });
    actFlytOp = action(QStringLiteral("Flyt op"), "actFlytOp", [this] { Flyt(-1); });
    actFlytNed = action(QStringLiteral("Flyt ned"), "actFlytNed", [this] { Flyt(1); });
    actSletFag = action(QStringLiteral("Slet fag/disciplin"), "actSletFag", [this] { SletFag(); });

    // The scales of the level.
    gbKarakterskalaer =
        named(new QGroupBox(QStringLiteral("Karakterskalaer"), this), "gbKarakterskalaer");
    auto *skalaLayout = new QGridLayout(gbKarakterskalaer);
    // Each scale takes two layout rows, the caption above its list and button: scale 2 has its
    // caption in row 4 and its list in row 5.
    const auto skalaRow = [&](int row, const QString &caption, const char *list, const char *button,
                              QLabel *&label, QComboBox *&combo, QPushButton *&edit) {
        label = new QLabel(caption, gbKarakterskalaer);
        combo = named(new QComboBox(gbKarakterskalaer), list);
        edit = named(new QPushButton(QStringLiteral("Rediger.."), gbKarakterskalaer), button);
        skalaLayout->addWidget(label, row * 2, 0, 1, 2);
        skalaLayout->addWidget(combo, row * 2 + 1, 0);
        skalaLayout->addWidget(edit, row * 2 + 1, 1);
        QComboBox *c = combo;
        // The guard keeps filling and preselecting from being stored as choices. RedigerSkala
        // relies on the opposite: it sets the list outside `loading` so that this handler posts
        // the row.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, c] {
            if (!loading)
                shell::showErrorsOf([this, c] { SkalaValgt(c); });
        });
        connect(edit, &QPushButton::clicked, this,
                [this, c] { shell::showErrorsOf([this, c] { RedigerSkala(c); }); });
    };
    skalaRow(0, QStringLiteral("Skala standpunktskarakter"), "lcbSkalaStandpunkt",
             "btnRedigerStandpunkt", lblSkalaStandpunkt, lcbSkalaStandpunkt, btnRedigerStandpunkt);
    skalaRow(1, QStringLiteral("Skala arbejdsindsats"), "lcbSkalaArbejdsindsats",
             "btnRedigerArbejdsindsats", lblSkalaArbejdsindsats, lcbSkalaArbejdsindsats,
             btnRedigerArbejdsindsats);
    skalaRow(2, QStringLiteral("Skala prøvekarakter"), "lcbSkalaProve", "btnRedigerProve",
             lblSkalaProve, lcbSkalaProve, btnRedigerProve);

    // Tools.
    gbVaerktoejer = named(new QGroupBox(QStringLiteral("Værktøjer"), this), "gbVaerktoejer");
    btnKopierKlassetrin =
        named(new QPushButton(QStringLiteral("Kopier klassetrin.."), this), "btnKopierKlassetrin");
    btnKopierSkoleaar =
        named(new QPushButton(QStringLiteral("Kopier skoleår.."), this), "btnKopierSkoleaar");
    btnTilfoejFag = named(new QPushButton(QStringLiteral("Tilføj fag.."), this), "btnTilfoejFag");
    btnKopierKlassetrin->setVisible(egenDatabase);
    btnKopierSkoleaar->setVisible(egenDatabase);
    auto *toolLayout = new QVBoxLayout(gbVaerktoejer);
    toolLayout->addWidget(btnKopierKlassetrin);
    toolLayout->addWidget(btnKopierSkoleaar);
    toolLayout->addWidget(btnTilfoejFag);
    connect(btnKopierKlassetrin, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] { Kopier(TfrmKarakterMaskKopier::KopierKlassetrin); });
    });
    connect(btnKopierSkoleaar, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] { Kopier(TfrmKarakterMaskKopier::KopierSkoleaar); });
    });
    connect(btnTilfoejFag, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { TilfoejFag(); }); });

    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // The commit comes first: if it throws, accept() is not reached and the window does not
        // close as if the data were saved.
        shell::showErrorsOf([this] {
            Gem();
            accept();
        });
    });

    // Changing the year or the level is a save point.
    connect(cbSkoleaar, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // The year is read from the text, "2015/2016" giving 2015; 0 means the text is still too
        // short to hold a year.
        const int aar = KarakterMaskSkoleAarAfTekst(text);
        if (loading || aar == 0)
            return;
        shell::showErrorsOf([this, aar] {
            // The commit must come before `skoleaar` changes, so that pending edits are settled
            // before the data sets are opened for another year. The subjects are opened again too,
            // as they are fetched by year.
            Gem();
            skoleaar = aar;
            karakter.Data().OpenFag(dsFag, skoleId, skoleaar);
            LoadSkoleaarKlassetrin();
        });
    });
    connect(tcKlassetrin, &QTabBar::currentChanged, this, [this](int index) {
        // A tab bar reports index -1 when it has no current tab; 10 minus that would be level 11.
        if (loading || index < 0)
            return;
        shell::showErrorsOf([this, index] {
            Gem();
            // Tab 0 is level 10 and tab 2 is level 8.
            klassetrin = 10 - index;
            LoadSkoleaarKlassetrin();
        });
    });
    // The menu commands act on the page in front, so switching pages changes the row they
    // describe.
    connect(pcKarakterer, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Skoleår:"), this));
    top->addWidget(cbSkoleaar);
    top->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(gbKarakterskalaer);
    right->addWidget(gbVaerktoejer);
    right->addStretch();
    right->addWidget(btnOK);
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(tcKlassetrin);
    left->addWidget(pcKarakterer, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    resize(1040, 580);

    // What the window shows first.
    karakter.Data().OpenFag(dsFag, skoleId, skoleaar);
    karakter.Data().OpenDiscipliner(dsDiscipliner);
    // The scale lists must hold their items before LoadSkoleaarKlassetrin runs, because
    // LoadSkalaMask selects the stored scales by searching them.
    FillSkalaLister();
    loading = false;
    LoadSkoleaarKlassetrin();
    // Loading is no edit, so a window closed straight away asks nothing.
    Changed = false;
}

TfrmKarakterMask::~TfrmKarakterMask() = default;

db::DataSet &TfrmKarakterMask::CurrentDataSet()
{
    // CurrentDataSet, CurrentGrid and CurrentFilter make the same test and must stay in step, or
    // rows of one page would be mapped through the filter of the other. Any page but FP10 counts
    // as FP9.
    return pcKarakterer->currentWidget() == tsFP10 ? dsKarakterMaskFP10 : dsKarakterMaskFP9;
}

grid::GridView *TfrmKarakterMask::CurrentGrid()
{
    return pcKarakterer->currentWidget() == tsFP10 ? cxgFP10 : cxgFP9;
}

TKarakterMaskAabneRaekker *TfrmKarakterMask::CurrentFilter()
{
    return pcKarakterer->currentWidget() == tsFP10 ? filterFP10 : filterFP9;
}

void TfrmKarakterMask::LoadSkoleaarKlassetrin()
{
    // The old value is put back at the end instead of false, so a caller that is itself loading
    // keeps its guard.
    const bool wasLoading = loading;
    loading = true;
    const bool tiende = klassetrin == 10;
    pcKarakterer->setTabVisible(1, tiende);
    // The first page is chosen for each level, so the commands do not point at the FP10 data set,
    // which is closed below level 10.
    pcKarakterer->setCurrentIndex(0);
    // Level 7 shows "Karakterer"; levels 8, 9 and 10 show the FP9 caption.
    pcKarakterer->setTabText(0, klassetrin < 8 ? captionKarakterer : captionFP9);
    // The last argument, 1 here and 0 for the FP10 page, is the same number that TilfoejFag writes
    // to FSA, so a new row comes back on the page where it was added.
    karakter.Data().OpenKarakterMask(dsKarakterMaskFP9, skoleId, skoleaar, klassetrin, 1);
    if (tiende)
        karakter.Data().OpenKarakterMask(dsKarakterMaskFP10, skoleId, skoleaar, klassetrin, 0);
    else
        dsKarakterMaskFP10.close();
    LoadSkalaMask();
    loading = wasLoading;
    // Called directly, because opening other rows need not move the grid's current row and so may
    // send no signal.
    UpdateActions();
}

// --- Scales ------------------------------------------------------------------------------------

void TfrmKarakterMask::FillSkalaLister()
{
    karakter.Data().OpenKarakterSkalaer(dsSkalaer);
    QList<std::pair<QString, int>> skalaer;
    for (dsSkalaer.first(); !dsSkalaer.eof(); dsSkalaer.next())
        skalaer.append(
            {dsSkalaer.fieldByName("NAVN").asString(), dsSkalaer.fieldByName("ID").asInteger()});
    // The names are compared by character code, not by Danish alphabet rules; scales with the same
    // name keep the order of the data set.
    std::stable_sort(skalaer.begin(), skalaer.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const bool wasLoading = loading;
    // clear() and the first addItem() both move the current index, which without the guard would
    // store a scale nobody chose. Afterwards each list stands on its first scale, so LoadSkalaMask
    // has to follow to show the stored ones.
    loading = true;
    for (QComboBox *c : {lcbSkalaStandpunkt, lcbSkalaArbejdsindsats, lcbSkalaProve}) {
        c->clear();
        for (const auto &[navn, id] : skalaer)
            c->addItem(navn, id);
    }
    loading = wasLoading;
}

namespace {

const char *skalaFieldOf(const QComboBox *liste, const QComboBox *standpunkt,
                         const QComboBox *arbejdsindsats)
{
    if (liste == standpunkt)
        return "KARAKTER_SKALA_STANDPUNKT";
    if (liste == arbejdsindsats)
        return "KARAKTER_SKALA_ARBEJDSINDSATS";
    // Any list that is not one of the two given is taken as the exam list.
    return "KARAKTER_SKALA_PROVE";
}

} // namespace

void TfrmKarakterMask::LoadSkalaMask()
{
    karakter.Data().OpenKarakterSkalaMask(dsSkalaMask, skoleaar, klassetrin);
    if (dsSkalaMask.isEmpty()) {
        // Not stored until the user changes a list.
        dsSkalaMask.append();
        dsSkalaMask.setFieldValue("FRA_SKOLEAR", skoleaar);
        dsSkalaMask.setFieldValue("KLASSETRIN", klassetrin);
        // These numbers are scale IDs, looked up below among the item data of the lists.
        dsSkalaMask.setFieldValue("KARAKTER_SKALA_STANDPUNKT", 4);
        dsSkalaMask.setFieldValue("KARAKTER_SKALA_ARBEJDSINDSATS", 3);
        dsSkalaMask.setFieldValue("KARAKTER_SKALA_PROVE", 4);
    }
    const bool wasLoading = loading;
    loading = true;
    for (QComboBox *c : {lcbSkalaStandpunkt, lcbSkalaArbejdsindsats, lcbSkalaProve}) {
        const QVariant id =
            dsSkalaMask.fieldByName(skalaFieldOf(c, lcbSkalaStandpunkt, lcbSkalaArbejdsindsats))
                .variant();
        // A null scale clears the list, and so does an ID that is not among its items, since
        // findData then returns -1.
        c->setCurrentIndex(id.isNull() ? -1 : c->findData(id.toInt()));
    }
    loading = wasLoading;

    // With lower levels in use, levels 1 to 7 can change all three scales, while 8 to 10 can
    // change just the one for effort. Without them the whole group is disabled.
    const bool alle = lavereKlassetrin && klassetrin <= 7;
    const bool indsats = lavereKlassetrin;
    gbKarakterskalaer->setEnabled(lavereKlassetrin);
    for (QWidget *w :
         {static_cast<QWidget *>(lblSkalaStandpunkt), static_cast<QWidget *>(lcbSkalaStandpunkt),
          static_cast<QWidget *>(btnRedigerStandpunkt), static_cast<QWidget *>(lblSkalaProve),
          static_cast<QWidget *>(lcbSkalaProve), static_cast<QWidget *>(btnRedigerProve)})
        w->setEnabled(alle);
    for (QWidget *w : {static_cast<QWidget *>(lblSkalaArbejdsindsats),
                       static_cast<QWidget *>(lcbSkalaArbejdsindsats),
                       static_cast<QWidget *>(btnRedigerArbejdsindsats)})
        w->setEnabled(indsats);
}

void TfrmKarakterMask::SkalaValgt(QComboBox *Liste)
{
    if (Liste->currentIndex() < 0)
        return;
    // An appended row is already in the Insert state and must stay there, since that state decides
    // below whether an ID is needed.
    if (dsSkalaMask.state() == db::DataSet::State::Browse)
        dsSkalaMask.edit();
    dsSkalaMask.setFieldValue(skalaFieldOf(Liste, lcbSkalaStandpunkt, lcbSkalaArbejdsindsats),
                              Liste->currentData());
    for (const char *field :
         {"KARAKTER_SKALA_STANDPUNKT", "KARAKTER_SKALA_ARBEJDSINDSATS", "KARAKTER_SKALA_PROVE"}) {
        // The row is posted once all three scales are set. Until then the choice waits in the open
        // record, and Changed is not touched.
        if (dsSkalaMask.fieldByName(field).isNull())
            return;
    }
    if (dsSkalaMask.state() == db::DataSet::State::Insert && dsSkalaMask.fieldByName("ID").isNull())
        dsSkalaMask.setFieldValue("ID", karakter.Data().NewKarakterSkalaMaskId());
    try {
        dsSkalaMask.post();
    } catch (const EDBException &e) {
        // The list already shows the refused choice, so after the cancel the row is read again and
        // the lists are set back to what is stored.
        dsSkalaMask.cancel();
        Dialogs().error(e.Message);
        LoadSkalaMask();
        return;
    }
    Changed = true;
}

void TfrmKarakterMask::RedigerSkala(QComboBox *Liste)
{
    // 0 stands for no scale chosen. The variable is read again after the dialog, when it holds the
    // scale the editor ended on.
    int id = Liste->currentIndex() >= 0 ? Liste->currentData().toInt() : 0;
    if (ShowKarakterSkalaRediger(this, karakter, id) != QDialog::Accepted)
        return;
    // The editor's work is committed before the lists are filled from the database again.
    Gem();
    FillSkalaLister();
    LoadSkalaMask();
    // Setting the list posts the level's row with the editor's choice.
    const int index = Liste->findData(id);
    // Moving the list triggers SkalaValgt through its signal. If the reload already selected the
    // scale no signal comes, so SkalaValgt is called directly; otherwise a level showing just its
    // defaults would not be stored. A scale missing from the list posts nothing.
    if (index >= 0 && index != Liste->currentIndex())
        Liste->setCurrentIndex(index);
    else if (index >= 0)
        SkalaValgt(Liste);
}

// --- Rows --------------------------------------------------------------------------------------

int TfrmKarakterMask::FocusedRow()
{
    grid::GridView *grid = CurrentGrid();
    TKarakterMaskAabneRaekker *filter = CurrentFilter();
    const int row = grid->currentSourceRow();
    // A row beyond the filter's count is treated as no row, so the mapping below gets a valid
    // index.
    if (row < 0 || row >= filter->rowCount())
        return -1;
    return filter->mapToSource(filter->index(row, 0)).row();
}

QList<int> TfrmKarakterMask::ChosenRows()
{
    TKarakterMaskAabneRaekker *filter = CurrentFilter();
    QList<int> rows;
    for (int r : CurrentGrid()->selectedSourceRows()) {
        if (r >= 0 && r < filter->rowCount())
            rows << filter->mapToSource(filter->index(r, 0)).row();
    }
    // With nothing selected the focused row counts as the choice, so the commands also work on a
    // single row that merely has focus.
    if (rows.isEmpty() && FocusedRow() >= 0)
        rows << FocusedRow();
    return rows;
}

QList<int> TfrmKarakterMask::VisibleRows()
{
    TKarakterMaskAabneRaekker *filter = CurrentFilter();
    QList<int> rows;
    // The order is that on the screen, without the closed rows, so a move swaps a row with the
    // neighbour the user sees.
    for (int r : CurrentGrid()->sourceRowsInViewOrder())
        rows << filter->mapToSource(filter->index(r, 0)).row();
    return rows;
}

QList<KarakterMaskRaekke> TfrmKarakterMask::Raekker(const QList<int> &rows)
{
    db::DataSet &ds = CurrentDataSet();
    QList<KarakterMaskRaekke> raekker;
    // Entry i describes rows[i]. The move and numbering rules work on positions in this list,
    // while KarakterMaskAendrbare is given data set rows, so its callers must pass the whole data
    // set in order.
    for (int r : rows)
        raekker.append({ds.value(r, ds.fieldIndex("BRUGEROPRETTET")).toInt() == 1,
                        ds.value(r, ds.fieldIndex("SORTORDER")).toInt()});
    return raekker;
}

bool TfrmKarakterMask::PostRow(db::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const EDBException &e) {
        // The cancel takes the data set out of its edit state, so the caller can go on to another
        // row; false tells it that the row was not stored.
        ds.cancel();
        Dialogs().error(fejlAf(e).Tekst);
        return false;
    }
}

bool TfrmKarakterMask::LocateId(const QVariant &Id)
{
    db::DataSet &ds = CurrentDataSet();
    TKarakterMaskAabneRaekker *filter = CurrentFilter();
    if (Id.isNull() || !ds.active() || !ds.locate("ID", Id))
        return false;
    // The record number is the model's row. A row that is closed for both kinds of grade has no
    // place in the filter, and the method then returns false without moving the focus.
    const QModelIndex at = filter->mapFromSource(filter->sourceModel()->index(ds.recNo(), 0));
    if (!at.isValid())
        return false;
    CurrentGrid()->setCurrentSourceRow(at.row());
    UpdateActions();
    return true;
}

void TfrmKarakterMask::Reload(db::DataSet &ds, const QVariant &currentId)
{
    // Row numbers taken before this are stale afterwards, which is why callers hand over an ID. If
    // that row is gone or hidden, no row is chosen for it.
    ds.reopen();
    (&ds == &dsKarakterMaskFP10 ? filterFP10 : filterFP9)->invalidate();
    LocateId(currentId);
    UpdateActions();
}

void TfrmKarakterMask::Gem()
{
    // The transaction is shared, so a command that commits also stores earlier grid edits and
    // scale choices; answering No on closing can then no longer undo those.
    if (karakter.Data().WriteTransaction().active())
        karakter.Data().WriteTransaction().commit();
    Changed = false;
}

void TfrmKarakterMask::UpdateActions()
{
    // The grids are connected to this method before the constructor has built the menu.
    if (!pmMask)
        return;
    db::DataSet &ds = CurrentDataSet();
    const int row = ds.active() ? FocusedRow() : -1;
    const bool sp = row >= 0 && ds.value(row, ds.fieldIndex("SP_KARAKTER")).toInt() == 1;
    const bool prv = row >= 0 && ds.value(row, ds.fieldIndex("PRV_KARAKTER")).toInt() == 1;
    // The text names what the command will do to the focused row, which also decides the new value
    // for the other chosen rows in SkiftArt.
    actStandpunkt->setText(sp ? QStringLiteral("Luk for standpunktskarakter")
                              : QStringLiteral("Åbn for standpunktskarakter"));
    actProve->setText(prv ? QStringLiteral("Luk for prøvekarakter")
                          : QStringLiteral("Åbn for prøvekarakter"));
    actStandpunkt->setEnabled(row >= 0);
    actProve->setEnabled(row >= 0);
    actSletFag->setEnabled(row >= 0);
    const QList<int> visible = row >= 0 ? VisibleRows() : QList<int>();
    // The move rules want the place in the view, not the data set row: with rows 4, 7 and 9
    // visible, row 7 is at place 1 and its neighbours are 4 and 9.
    const int at = int(visible.indexOf(row));
    const QList<KarakterMaskRaekke> raekker = Raekker(visible);
    actFlytOp->setEnabled(at >= 0 && KarakterMaskKanFlytte(raekker, at, -1, egenDatabase));
    actFlytNed->setEnabled(at >= 0 && KarakterMaskKanFlytte(raekker, at, 1, egenDatabase));
}

// --- Commands ----------------------------------------------------------------------------------

void TfrmKarakterMask::TilfoejFag()
{
    db::DataSet &ds = CurrentDataSet();
    const int fsa = &ds == &dsKarakterMaskFP10 ? 0 : 1;
    QVariant fagId;
    QVariant disciplinId;
    // PickFag fills in both IDs; an accepted dialog with either of them missing adds nothing.
    if (karakter.PickFag(this, QStringLiteral("Fag"), skoleaar, skoleId, true, true, fagId,
                         disciplinId) != QDialog::Accepted ||
        fagId.isNull() || disciplinId.isNull())
        return;
    const QString fejl = KarakterMaskFagFejl(fagId.toInt());
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl, QStringLiteral("Karaktermaske"));
        return;
    }

    int eksisterende = -1;
    int sidsteAfFaget = -1;
    for (int r = 0; r < ds.recordCount(); ++r) {
        // Two things are sought in one pass: a school-made row with the same subject and
        // discipline, which is opened again rather than duplicated, and the last row of the
        // subject, national or not, which the new row is to follow.
        const bool sammeFag = ds.value(r, ds.fieldIndex("FAG_ID")).toInt() == fagId.toInt();
        if (sammeFag)
            sidsteAfFaget = r;
        if (sammeFag && ds.value(r, ds.fieldIndex("DISCIPLIN_ID")).toInt() == disciplinId.toInt() &&
            ds.value(r, ds.fieldIndex("BRUGEROPRETTET")).toInt() == 1)
            eksisterende = r;
    }
    if (eksisterende >= 0) {
        ds.setRecNo(eksisterende);
        ds.edit();
    } else {
        const int id = karakter.Data().NewKarakterMaskId();
        // With its own database a school gets the row next to its subject: if the subject ends at
        // row 3 of 8 rows, the insert is made at row 4. If the subject is new or stands last, the
        // row is appended.
        if (egenDatabase && sidsteAfFaget >= 0 && sidsteAfFaget + 1 < ds.recordCount()) {
            ds.setRecNo(sidsteAfFaget + 1);
            ds.insert();
        } else {
            ds.append();
        }
        ds.setFieldValue("ID", id);
        // A placeholder; the renumbering below gives the row its number from where it stands.
        ds.setFieldValue("SORTORDER", 0);
        ds.setFieldValue("BRUGEROPRETTET", 1);
        ds.setFieldValue("FAG_ID", fagId);
        ds.setFieldValue("DISCIPLIN_ID", disciplinId);
        ds.setFieldValue("SKOLE_ID", skoleId);
        ds.setFieldValue("SKOLEAR", skoleaar);
        ds.setFieldValue("KLASSETRIN", klassetrin);
        ds.setFieldValue("FSA", fsa);
        ds.setFieldValue("PRV_KARAKTER", 0);
    }
    // Set for a new and a reopened row alike, so that the row passes the filter and shows in the
    // grid. A reopened row keeps its PRV_KARAKTER.
    ds.setFieldValue("SP_KARAKTER", 1);
    if (!PostRow(ds))
        return;
    // Read now, because the renumbering moves the current record.
    const QVariant currentId = ds.fieldByName("ID").variant();

    QList<int> all;
    for (int r = 0; r < ds.recordCount(); ++r)
        all << r;
    // Hidden rows are numbered too. On a shared database a national row 5 followed by the new
    // row's 0 gives 5 and 6, so just the new row is posted again; with an own database the two
    // would become 0 and 1.
    const QList<int> numre = KarakterMaskNummerering(Raekker(all), egenDatabase);
    for (int r = 0; r < ds.recordCount(); ++r) {
        if (ds.value(r, ds.fieldIndex("SORTORDER")).toInt() == numre[r])
            continue;
        ds.setRecNo(r);
        ds.edit();
        ds.setFieldValue("SORTORDER", numre[r]);
        if (!PostRow(ds))
            return;
    }
    Gem();
    Reload(ds, currentId);
}

void TfrmKarakterMask::SkiftArt(const char *field)
{
    db::DataSet &ds = CurrentDataSet();
    const int focused = FocusedRow();
    if (focused < 0)
        return;
    // The focused row decides for the whole choice: if it is open, the other chosen rows are
    // closed as well, whatever they were, so a mixed choice ends up alike.
    const int ny = ds.value(focused, ds.fieldIndex(QLatin1String(field))).toInt() == 1 ? 0 : 1;
    const QVariant currentId = ds.value(focused, ds.fieldIndex("ID"));
    QList<int> all;
    for (int r = 0; r < ds.recordCount(); ++r)
        all << r;
    // National rows in the choice are skipped without a message. A refused post ends the loop, and
    // the rows changed before it are still committed below.
    for (int r : KarakterMaskAendrbare(Raekker(all), ChosenRows())) {
        ds.setRecNo(r);
        ds.edit();
        ds.setFieldValue(QLatin1String(field), ny);
        if (!PostRow(ds))
            break;
    }
    Gem();
    Reload(ds, currentId);
}

void TfrmKarakterMask::SkiftStandpunkt()
{
    SkiftArt("SP_KARAKTER");
}

void TfrmKarakterMask::SkiftProve()
{
    SkiftArt("PRV_KARAKTER");
}

void TfrmKarakterMask::Flyt(int Retning)
{
    db::DataSet &ds = CurrentDataSet();
    const int focused = FocusedRow();
    const QList<int> visible = VisibleRows();
    const int at = int(visible.indexOf(focused));
    // Tested here as well as in UpdateActions, since the neighbour is looked up without a further
    // check of the range.
    if (at < 0 || !KarakterMaskKanFlytte(Raekker(visible), at, Retning, egenDatabase))
        return;
    const int nabo = visible[at + Retning];
    const QVariant currentId = ds.value(focused, ds.fieldIndex("ID"));
    // Both numbers are read before the first post, which overwrites one of them. Rows numbered 4
    // and 5 end as 5 and 4; closed rows lying between them keep theirs.
    const QVariant mine = ds.value(focused, ds.fieldIndex("SORTORDER"));
    const QVariant naboens = ds.value(nabo, ds.fieldIndex("SORTORDER"));
    ds.setRecNo(focused);
    ds.edit();
    ds.setFieldValue("SORTORDER", naboens);
    // The neighbour is changed once the first row is stored, so a refusal at that point leaves
    // both numbers as they were.
    if (PostRow(ds)) {
        ds.setRecNo(nabo);
        ds.edit();
        ds.setFieldValue("SORTORDER", mine);
        PostRow(ds);
    }
    Gem();
    Reload(ds, currentId);
}

void TfrmKarakterMask::SletFag()
{
    db::DataSet &ds = CurrentDataSet();
    QList<int> all;
    for (int r = 0; r < ds.recordCount(); ++r)
        all << r;
    QList<QVariant> ids;
    for (int r : KarakterMaskAendrbare(Raekker(all), ChosenRows()))
        ids.prepend(ds.value(r, ds.fieldIndex("ID")));
    for (const QVariant &id : ids) {
        if (!ds.locate("ID", id))
            continue;
        try {
            ds.deleteRecord();
        } catch (const EDBException &e) {
            // Another error is shown and the loop goes on with the next row; this one stays as it
            // was.
            if (!fejlAf(e).Fremmednoegle) {
                Dialogs().error(e.Message);
                continue;
            }
            // Grades refer to the row: it is closed instead, and kept.
            ds.edit();
            // With both marks at 0 the filter hides the row, so to the user it looks deleted while
            // the grades keep the row they refer to.
            ds.setFieldValue("SP_KARAKTER", 0);
            ds.setFieldValue("PRV_KARAKTER", 0);
            PostRow(ds);
        }
    }
    Gem();
    // The null ID makes LocateId return at once, as there may be no row left to go back to.
    Reload(ds, QVariant());
}

void TfrmKarakterMask::Kopier(int Side)
{
    TfrmKarakterMaskKopier dialog(this, karakter, skoleaar, klassetrin,
                                  TfrmKarakterMaskKopier::Side(Side));
    if (shell::runModal(dialog) != QDialog::Accepted)
        return;
    Gem();
    // The data sets on show were opened before the copy, so they are read again.
    LoadSkoleaarKlassetrin();
}

void TfrmKarakterMask::done(int result)
{
    // OK has already committed and ends with Accepted, so it passes without a question; so does a
    // window without pending edits.
    if (result != QDialog::Accepted && Changed) {
        const shell::Answer answer = Dialogs().askYesNoCancel(
            QStringLiteral("Der er data som er ændret.\r\rSkal ændringerne gemmes?"), windowTitle(),
            shell::MessageKind::Warning);
        // Returning without calling the base keeps the window open with the edits still pending.
        if (answer == shell::Answer::Cancel)
            return;
        if (answer == shell::Answer::Yes) {
            Gem();
        } else {
            // The rollback drops what has been posted since the last commit: grid edits and scale
            // choices.
            if (karakter.Data().WriteTransaction().active())
                karakter.Data().WriteTransaction().rollback();
            Changed = false;
        }
    }
    TBaseForm::done(result);
}
