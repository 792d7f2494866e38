/*
 * Builds the windows that show grade averages for a school year, one grid for 9th grade and one
 * for 10th. The base class makes the shared controls and turns each change of choice into a reload
 * or a reset; the derived windows decide which data sets are opened. Construction runs with
 * loading set, so filling the controls triggers nothing, and Setup() then ends in Start(), which
 * clears the flag and does the first TabChanged(). School windows load both grids straight away
 * through Reload(), while municipality windows only show buttons and run a query when Beregn() is
 * called. Both kinds leave their rows in ds9 and ds10, which the grids and the printout read.
 */
#include "grades/karakter_gennemsnit.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_hold_rules.h"
#include "grades/karakter_udskrifter.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/wait_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Hides the wait window however the load ends.
struct StatistikWait
{
    explicit StatistikWait(QWidget *owner) { ShowWait(owner, {}, Qt::WaitCursor); }
    ~StatistikWait() { HideWait(); }
};

// An average gets two decimals and a width of 50, a count gets no format and a width of 30. An
// empty caption is replaced by a single space.
grid::Column gnsColumn(const char *field, const QString &caption, bool average)
{
    return grid::Column(QLatin1String(field), caption.isEmpty() ? QStringLiteral(" ") : caption,
                        average ? QStringLiteral("0.00") : QString(), true, average ? 50 : 30);
}

QList<grid::Column> gnsFagColumns()
{
    grid::Column fag(QStringLiteral("FAGBESKRIVELSE"), QStringLiteral("Fag"), {}, true, 140);
    fag.mergeBy = QStringLiteral("FAGBESKRIVELSE");
    return {fag, grid::Column(QStringLiteral("BESKRIVELSE"), QStringLiteral("Disciplin"), {}, true,
                              120)};
}

QList<grid::Column> gns9Columns()
{
    return gnsFagColumns() << gnsColumn("KARAKTER_SP", QStringLiteral("SP"), true)
                           << gnsColumn("ANTAL_SP", QStringLiteral("Antal"), false)
                           << gnsColumn("KARAKTER_FSA", QStringLiteral("FP9"), true)
                           << gnsColumn("ANTAL_FSA", QStringLiteral("Antal"), false);
}

// Each average is followed by its own count, as for 9th grade, but 10th grade has four such pairs
// instead of two because SP and the exams are split by FP9 and FP10.
QList<grid::Column> gns10Columns()
{
    return gnsFagColumns() << gnsColumn("KARAKTER_SP_FSA", QStringLiteral("SP FP9"), true)
                           << gnsColumn("ANTAL_SP_FSA", QStringLiteral("Antal"), false)
                           << gnsColumn("KARAKTER_SP_FS10", QStringLiteral("SP FP10"), true)
                           << gnsColumn("ANTAL_SP_FS10", QStringLiteral("Antal"), false)
                           << gnsColumn("KARAKTER_FSA", QStringLiteral("FP9"), true)
                           << gnsColumn("ANTAL_FSA", QStringLiteral("Antal"), false)
                           << gnsColumn("KARAKTER_FS10", QStringLiteral("FP10"), true)
                           << gnsColumn("ANTAL_FS10", QStringLiteral("Antal"), false);
}

// The user's own school year wins when it is positive; with 0 or less the year is worked out from
// the working date.
int gnsBrugerSkoleaar()
{
    const int aar = Bruger().Skoleaar;
    return aar > 0 ? aar : TKarakter::SkoleAarOfDate(Bruger().Arbejdsdato);
}

} // namespace

// Skole separates the two kinds of window: true gives a class choice and possibly a department
// list, false gives a "Beregn" button in each panel. Nothing is loaded here, because Reload() is
// pure virtual and cannot be reached until a derived constructor is running.
TKarakterStatistikVindue::TKarakterStatistikVindue(QWidget *Owner, TKarakter &Karakter, bool Skole,
                                                   const QString &Titel)
    : TBaseForm(Owner)
    , karakter(Karakter)
    , skole(Skole)
    , skoleId(Bruger().AktuelSkoleId)
{
    setWindowTitle(Titel);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    loading = true;

    tcSkoleaar = new QTabBar(this);
    tcSkoleaar->setObjectName(QStringLiteral("tcSkoleaar"));
    // Each tab carries its school year as tab data, and Skoleaar() reads it back from there, so
    // the tab text can change freely.
    for (const KarakterSkoleaarFane &fane : KarakterSkoleaarFaner(QDate::currentDate()))
        tcSkoleaar->setTabData(tcSkoleaar->addTab(fane.tekst), fane.skoleaar);
    cbNuancering = new QComboBox(this);
    cbNuancering->setObjectName(QStringLiteral("cbNuancering"));
    // The position in this list is itself the value handed to the queries, see Nuancering().
    // Reordering or filtering the entries here would select other categories.
    cbNuancering->addItems(TKarakterData::CreateKategoriListe());

    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Nuancering:"), this));
    choices->addWidget(cbNuancering);
    if (skole) {
        cbKlasse = new QComboBox(this);
        cbKlasse->setObjectName(QStringLiteral("cbKlasse"));
        choices->addWidget(new QLabel(QStringLiteral("Klasse:"), this));
        choices->addWidget(cbKlasse);
    }
    choices->addStretch();

    auto *panels = new QHBoxLayout;
    if (skole && Bruger().Skole && Bruger().Skole->Hovedskole) {
        cxgAfdeling = new grid::GridView(this);
        cxgAfdeling->setObjectName(QStringLiteral("cxgAfdeling"));
        dsAfdeling.setDatabase(&karakter.Database());
        dsAfdeling.setTransaction(karakter.Database().defaultTransaction());
        dsAfdeling.setSelectSQL(
            QStringLiteral("SELECT * FROM KATEGORIER_HOVEDSKOLE(:HOVEDSKOLE_ID, :SKOLEAR)"));
        dsAfdeling.setParam("HOVEDSKOLE_ID", skoleId);
        // The departments are fetched once, for the user's year and not for the active tab.
        // Changing tab does not reopen this list.
        dsAfdeling.setParam("SKOLEAR", gnsBrugerSkoleaar());
        dsAfdeling.open();
        cxgAfdeling->setSourceModel(new db::DataSetModel(&dsAfdeling, this));
        cxgAfdeling->setColumns(
            {grid::Column(QStringLiteral("SKOLENAVN"), QStringLiteral("Afdeling"), {}, true, 180)});
        cxgAfdeling->setFixedWidth(200);
        panels->addWidget(cxgAfdeling);
        // Connected after open(), so the first row is not reported here and skoleId is set by hand
        // below. Later a change of department updates skoleId first and then goes through
        // TabChanged(), since the class list depends on the school too. While loading is set only
        // skoleId is updated.
        connect(&dsAfdeling, &db::DataSet::currentChanged, this, [this] {
            if (dsAfdeling.isEmpty())
                return;
            skoleId = dsAfdeling.fieldByName(QStringLiteral("SKOLE_ID")).asInteger();
            if (!loading)
                TabChanged();
        });
        // With no departments skoleId keeps the user's current school from the initializer list.
        if (!dsAfdeling.isEmpty())
            skoleId = dsAfdeling.fieldByName(QStringLiteral("SKOLE_ID")).asInteger();
    }
    // Null for the button and the frame tells Panel() to build neither. The members then stay null
    // in school windows, which ResetView() tests.
    pnl9 = Panel(lbl9, cxg9, skole ? nullptr : &btnBeregn9, skole ? nullptr : &pnlTom9, "9");
    pnl10 = Panel(lbl10, cxg10, skole ? nullptr : &btnBeregn10, skole ? nullptr : &pnlTom10, "10");
    panels->addWidget(pnl9, 1);
    panels->addWidget(pnl10, 1);

    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonRow"));
    buttons->addStretch();
    buttons->addWidget(btnLuk);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tcSkoleaar);
    layout->addLayout(choices);
    layout->addLayout(panels, 1);
    layout->addLayout(buttons);
    resize(1100, 620);

    connect(tcSkoleaar, &QTabBar::currentChanged, this, [this] {
        if (!loading)
            shell::showErrorsOf([this] { TabChanged(); });
    });
    connect(cbNuancering, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading)
            shell::showErrorsOf([this] { Reload(); });
    });
    if (cbKlasse)
        connect(cbKlasse, &QComboBox::currentIndexChanged, this, [this] {
            if (!loading)
                shell::showErrorsOf([this] { Reload(); });
        });
}

// Builds one panel and hands its parts back through the reference and pointer parameters. beregn
// and tom must be given together or both be null, since tom is written to whenever beregn is set.
// objectSuffix must be the grade as digits: it ends the object names and is also converted to the
// number passed to Beregn().
QWidget *TKarakterStatistikVindue::Panel(QLabel *&title, grid::GridView *&grid,
                                         QPushButton **beregn, QWidget **tom,
                                         const QString &objectSuffix)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnl") + objectSuffix);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(panel);
    title->setObjectName(QStringLiteral("lbl") + objectSuffix);
    grid = new grid::GridView(panel);
    grid->setObjectName(QStringLiteral("cxg") + objectSuffix);
    // Sorting and moving columns are turned off, so rows and columns keep the order given by the
    // data set and the column list.
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    layout->addWidget(title);
    layout->addWidget(grid, 1);
    if (beregn) {
        *tom = new QWidget(panel);
        (*tom)->setObjectName(QStringLiteral("pnlTom") + objectSuffix);
        auto *tomLayout = new QVBoxLayout(*tom);
        *beregn = new QPushButton(panel);
        (*beregn)->setObjectName(QStringLiteral("btnBeregn") + objectSuffix);
        tomLayout->addWidget(*beregn, 0, Qt::AlignCenter);
        layout->addWidget(*tom, 1);
        const int klassetrin = objectSuffix.toInt();
        connect(*beregn, &QPushButton::clicked, this, [this, klassetrin] {
            shell::showErrorsOf([this, klassetrin] {
                // The wait object lives inside the guarded call, so an exception from Beregn()
                // destroys it, and hides the wait window, before the error leaves this lambda.
                StatistikWait wait(this);
                Beregn(klassetrin);
            });
        });
    }
    return panel;
}

// Must come last in construction, from a derived constructor, because TabChanged() calls virtual
// members. Until loading is cleared here the change handlers of the controls do nothing.
void TKarakterStatistikVindue::Start()
{
    loading = false;
    shell::showErrorsOf([this] { TabChanged(); });
}

int TKarakterStatistikVindue::Skoleaar() const
{
    return tcSkoleaar->currentIndex() < 0 ? 0
                                          : tcSkoleaar->tabData(tcSkoleaar->currentIndex()).toInt();
}

// An empty combo box has index -1, which is turned into 0, the first category.
int TKarakterStatistikVindue::Nuancering() const
{
    return std::max(0, cbNuancering->currentIndex());
}

// Returns 0 both for the blank first entry and for a municipality window, which has no class
// choice.
int TKarakterStatistikVindue::KlasseId() const
{
    return cbKlasse ? cbKlasse->currentData().toInt() : 0;
}

QString TKarakterStatistikVindue::KlasseTekst() const
{
    return cbKlasse ? cbKlasse->currentText() : QString();
}

// A municipality window is only reset. A school window drops the chosen class, because the class
// list belongs to one year and school: the blank entry with id 0 makes Reload() show the whole
// grade, and the real classes are added afterwards. Clearing and adding change the combo's index,
// so loading is set meanwhile to avoid extra reloads; the former value is put back rather than
// false, since the caller may have set it.
void TKarakterStatistikVindue::TabChanged()
{
    if (!skole) {
        ResetView();
        return;
    }
    const bool was = loading;
    loading = true;
    cbKlasse->clear();
    cbKlasse->addItem(QString(), 0);
    loading = was;
    Reload();
    FillKlasser();
}

// Appends to what is already in the list, so it expects only the blank entry from TabChanged(); a
// second call without clearing would list each class twice.
void TKarakterStatistikVindue::FillKlasser()
{
    if (!cbKlasse || Skoleaar() == 0)
        return;
    const bool was = loading;
    loading = true;
    db::Query query;
    karakter.Data().OpenKlasserMedKarakterMask(query, skoleId, Skoleaar());
    for (; !query.eof(); query.next())
        cbKlasse->addItem(query.fieldByName("BETEGNELSE").asString(),
                          query.fieldByName("ID").asInteger());
    loading = was;
}

int TKarakterStatistikVindue::KlassetrinOf(int holdId) const
{
    db::Query query(&karakter.Database(), karakter.Database().defaultTransaction(),
                    QStringLiteral("SELECT KLASSETRIN FROM THOLD WHERE ID = :ID"));
    query.setParam("ID", holdId);
    query.execQuery();
    return query.eof() ? 0 : query.fieldByName("KLASSETRIN").asInteger();
}

// Only for windows built with the "Beregn" buttons, as the button and frame pointers are null
// otherwise. A grade other than 9 is taken as 10.
void TKarakterStatistikVindue::ShowComputed(int klassetrin)
{
    (klassetrin == 9 ? cxg9 : cxg10)->show();
    (klassetrin == 9 ? btnBeregn9 : btnBeregn10)->hide();
    (klassetrin == 9 ? pnlTom9 : pnlTom10)->hide();
}

void TKarakterStatistikVindue::ResetView()
{
    cxg9->hide();
    cxg10->hide();
    // One test is enough for all four pointers, because the constructor creates the buttons and
    // frames of both panels or of neither.
    if (btnBeregn9) {
        btnBeregn9->show();
        btnBeregn10->show();
        pnlTom9->show();
        pnlTom10->show();
    }
}

// --- The averages -------------------------------------------------------------------------------

TKarakterGennemsnitVindue::TKarakterGennemsnitVindue(QWidget *Owner, TKarakter &Karakter,
                                                     bool Skole)
    : TKarakterStatistikVindue(Owner, Karakter, Skole, QStringLiteral("Karaktergennemsnit"))
{
    cbMin3Elever =
        new QCheckBox(QStringLiteral("Vis kun gennemsnit baseret på 3 eller flere elever"), this);
    cbMin3Elever->setObjectName(QStringLiteral("cbMin3Elever"));
    // Index 2 puts the box after the year tabs (0) and the row of choices (1), above the panels.
    // It depends on the order in which the base constructor fills its layout.
    static_cast<QBoxLayout *>(layout())->insertWidget(2, cbMin3Elever);
    connect(cbMin3Elever, &QCheckBox::toggled, this, [this] {
        if (!loading)
            shell::showErrorsOf([this] { Reload(); });
    });
    btnUdskriv = new QPushButton(QStringLiteral("Udskriv"), this);
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    // The base row holds a stretch and then "Luk"; index 1 places the print button between them.
    // The row is found by its object name, so the name must match the one set in the base
    // constructor.
    if (auto *row = findChild<QHBoxLayout *>(QStringLiteral("buttonRow")))
        row->insertWidget(1, btnUdskriv);
    connect(btnUdskriv, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Udskriv(); }); });
    model9 = new db::DataSetModel(&ds9, this);
    model10 = new db::DataSetModel(&ds10, this);
    cxg9->setSourceModel(model9);
    cxg9->setColumns(gns9Columns());
    cxg10->setSourceModel(model10);
    cxg10->setColumns(gns10Columns());
    lbl9->setText(QStringLiteral("Karaktergennemsnit for 9. kl"));
    lbl10->setText(QStringLiteral("Karaktergennemsnit for 10. kl"));
}

// The box is ticked for any stored value but "0", an empty one included. It is set before Start(),
// while loading still blocks its handler, so the window loads once and with the right state.
void TKarakterGennemsnitVindue::Setup()
{
    cbMin3Elever->setChecked(ReadMin3() != QLatin1String("0"));
    Start();
}

int TKarakterGennemsnitVindue::Min3Elever() const
{
    return cbMin3Elever->isChecked() ? 1 : 0;
}

// A closed data set is passed as null. That is the case for the other grade when a class is
// chosen, and for a grade not yet computed in the municipality window.
void TKarakterGennemsnitVindue::Udskriv()
{
    karakter.Udskrifter().PrintKaraktergennemsnit(
        ds9.active() ? &ds9 : nullptr, ds10.active() ? &ds10 : nullptr, Skoleaar(),
        UdskriftSkoleId(), Nuancering(), UdskriftHoldId());
}

// QDialog's accept() and reject() both end in done(), so the state of the box is stored however
// the window is closed.
void TKarakterGennemsnitVindue::done(int result)
{
    shell::showErrorsOf([this] { WriteMin3(QString::number(Min3Elever())); });
    TKarakterStatistikVindue::done(result);
}

TfrmKarakterGennemsnit::TfrmKarakterGennemsnit(QWidget *Owner, TKarakter &Karakter)
    : TKarakterGennemsnitVindue(Owner, Karakter, true)
{
    setObjectName(QStringLiteral("frmKarakterGennemsnit"));
    Setup();
}

QString TfrmKarakterGennemsnit::ReadMin3()
{
    return DM().GetSchoolSetting(KarakterGnsMin3Elever);
}

void TfrmKarakterGennemsnit::WriteMin3(const QString &value)
{
    DM().SetSchoolSetting(KarakterGnsMin3Elever, value);
}

// With a class chosen, only the panel of its grade is filled and the other is closed and hidden;
// otherwise both grades are loaded. Without a school year it returns before touching anything.
void TfrmKarakterGennemsnit::Reload()
{
    if (Skoleaar() == 0)
        return;
    StatistikWait wait(this);
    // An earlier class choice may have hidden one of the panels, so both are shown before the
    // choice is looked at.
    pnl9->show();
    pnl10->show();
    const int klasse = KlasseId();
    if (klasse != 0) {
        // Any level but 10, including the 0 of a class that is not found, goes to the 9th-grade
        // panel. A class at level 10 uses lbl10 and ds10, then closes ds9 and hides pnl9.
        const bool tiende = KlassetrinOf(klasse) == 10;
        (tiende ? lbl10 : lbl9)->setText(QStringLiteral("Karaktergennemsnit for ") + KlasseTekst());
        karakter.Data().OpenGennemsnitForHold(tiende ? ds10 : ds9, Skoleaar(), skoleId, 0,
                                              Nuancering(), klasse, Min3Elever());
        (tiende ? ds9 : ds10).close();
        (tiende ? pnl9 : pnl10)->hide();
        return;
    }
    // Restores the headings, since a class choice writes the class name into one of them.
    lbl9->setText(QStringLiteral("Karaktergennemsnit for 9. kl"));
    lbl10->setText(QStringLiteral("Karaktergennemsnit for 10. kl"));
    karakter.Data().OpenGennemsnit(ds9, Skoleaar(), skoleId, 9, Nuancering(), Min3Elever());
    karakter.Data().OpenGennemsnit(ds10, Skoleaar(), skoleId, 10, Nuancering(), Min3Elever());
}

TfrmKarakterGennemsnitKommune::TfrmKarakterGennemsnitKommune(QWidget *Owner, TKarakter &Karakter)
    : TKarakterGennemsnitVindue(Owner, Karakter, false)
{
    setObjectName(QStringLiteral("frmKarakterGennemsnitKommune"));
    btnBeregn9->setText(QStringLiteral("Beregn gennemsnit for 9. kl"));
    btnBeregn10->setText(QStringLiteral("Beregn gennemsnit for 10. kl"));
    Setup();
}

QString TfrmKarakterGennemsnitKommune::ReadMin3()
{
    return DM().GetUserSetting(KarakterGnsMin3Elever, QStringLiteral("1"));
}

void TfrmKarakterGennemsnitKommune::WriteMin3(const QString &value)
{
    DM().SetUserSetting(KarakterGnsMin3Elever, value);
}

int TfrmKarakterGennemsnitKommune::UdskriftSkoleId() const
{
    return Bruger().AktuelSkoleId;
}

// Runs on every change of year, category or the 3-pupil box. Closing the data sets keeps figures
// for the former choices out of the printout, as Udskriv() skips closed ones.
void TfrmKarakterGennemsnitKommune::ResetView()
{
    TKarakterStatistikVindue::ResetView();
    ds9.close();
    ds10.close();
}

// Computes one grade and leaves the other panel as it is. The grid replaces the button only after
// the query has opened, so if that throws the button stays and can be pressed again.
void TfrmKarakterGennemsnitKommune::Beregn(int klassetrin)
{
    db::DataSet &ds = klassetrin == 9 ? ds9 : ds10;
    // Without a current school the municipality id is 0.
    const int kommune = Bruger().Skole ? Bruger().Skole->KommuneId : 0;
    karakter.Data().OpenGennemsnitKommune(ds, Skoleaar(), kommune, klassetrin, Nuancering(),
                                          Min3Elever());
    ShowComputed(klassetrin);
}

void ShowKarakterGennemsnitKommune(QWidget *Owner, TKarakter &Karakter)
{
    TfrmKarakterGennemsnitKommune window(Owner, Karakter);
    shell::runModal(window);
}
