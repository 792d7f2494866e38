/*
 * Runs a wizard that either creates teams for picked classes and subjects or rolls ticked teams
 * forward to the next school year. VisSide fills a page on arrival, and OpdaterKnapper derives the
 * button states from the ticks. NaesteSide and ForrigeSide choose the route, and btnUdfoerClick
 * does the work under a guard on the default update transaction. The flags fylder, tilbagefoerer
 * and koerer keep handlers from reacting to filling, resets and a running job. The Greenland
 * variant replaces the filling and creating steps and stores list indexes instead of ids in its
 * entries.
 */
#include "classes/team_wizard.h"

#include "classes/window_support.h"
#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"

#include <algorithm>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A check list that lays its entries out in two columns.
class GuideToKolonneListe : public QListWidget
{
public:
    // Entries run from left to right and wrap, so the cell width set in resizeEvent decides how
    // many stand side by side. Adjust makes the list lay itself out again when its size changes.
    explicit GuideToKolonneListe(QWidget *Parent)
        : QListWidget(Parent)
    {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
    }

protected:
    void resizeEvent(QResizeEvent *Event) override
    {
        QListWidget::resizeEvent(Event);
        // The layout keeps room for a vertical scroll bar: two cells must fit beside it.
        const int bredde =
            (Event->size().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4) / 2;
        // The lower limit of 40 keeps the cells usable when the list is very narrow or has no real
        // size yet.
        const QSize celle(std::max(40, bredde), fontMetrics().height() + 8);
        // Setting the grid size starts a new layout, so it is done only when the size really
        // changed.
        if (celle != gridSize())
            setGridSize(celle);
    }
};

QPushButton *guideButton(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}

QLabel *guideText(QWidget *Parent, const QString &Text)
{
    auto *l = new QLabel(Text, Parent);
    l->setWordWrap(true);
    return l;
}

// Creating the item with the list as parent inserts it at once and gives the list ownership. The
// settings that follow therefore already emit itemChanged, which is why the filling methods hold
// the fylder flag. Vaerdi is kept under UserRole, where ValgteVaerdier picks it up.
void addCheckEntry(QListWidget *Liste, const QString &Tekst, int Vaerdi)
{
    auto *item = new QListWidgetItem(Tekst, Liste);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, Vaerdi);
}

int tickedCount(const QListWidget *Liste)
{
    int n = 0;
    for (int i = 0; i < Liste->count(); ++i)
        n += Liste->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return n;
}

// Every entry whose state really changes emits itemChanged, so the buttons are updated along the
// way and no extra call is needed here.
void tickAllEntries(QListWidget *Liste, bool Alle)
{
    for (int i = 0; i < Liste->count(); ++i)
        Liste->item(i)->setCheckState(Alle ? Qt::Checked : Qt::Unchecked);
}

// One ticked row of the roll-forward table, with its name for the next year.
struct GuideFremskrivRaekke
{
    int Id = 0;
    QString Betegnelse;
    QString NyBetegnelse;
    // Kept as a QVariant so that a team without a subject stays null and is not turned into
    // subject 0 in the later search.
    QVariant FagId;
};

} // namespace

// Creates all pages and buttons up front but loads no data; the lists are filled when their page
// is reached. The school year is derived from WorkDate, and rolling forward goes from that year to
// the one after it.
TfrmHoldoprettelsesguide::TfrmHoldoprettelsesguide(QWidget *Owner, db::Database &Database,
                                                   int SkoleId, int SkoleArId,
                                                   const QDate &WorkDate)
    : TBaseForm(Owner)
    , Database(Database)
    , SkoleId(SkoleId)
    , SkoleArId(SkoleArId)
    , Skoleaar(SchoolYearOf(WorkDate))
    , WorkDate(WorkDate)
    , Service(
          std::make_unique<THoldoprettelsesguideService>(Database, SkoleId, SkoleArId, WorkDate))
    , dsFremskrivHold(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("frmHoldoprettelsesguide"));
    setWindowTitle(QStringLiteral("Holdoprettelsesguide"));

    // Holds the teams offered for rolling forward in memory, so ticking them does not touch the
    // database. CHECKED is 1 for a ticked row and 0 otherwise.
    dsFremskrivHold->setObjectName(QStringLiteral("dsFremskrivHold"));
    dsFremskrivHold->addField(QStringLiteral("ID"), memtable::FieldType::Integer);
    dsFremskrivHold->addField(QStringLiteral("BETEGNELSE"), memtable::FieldType::String, 100);
    dsFremskrivHold->addField(QStringLiteral("FAGTEKST"), memtable::FieldType::String, 100);
    dsFremskrivHold->addField(QStringLiteral("TRIN"), memtable::FieldType::String, 50);
    dsFremskrivHold->addField(QStringLiteral("FRA_KLASSETRIN"), memtable::FieldType::Integer);
    dsFremskrivHold->addField(QStringLiteral("TIL_KLASSETRIN"), memtable::FieldType::Integer);
    dsFremskrivHold->addField(QStringLiteral("STATUS"), memtable::FieldType::Integer);
    dsFremskrivHold->addField(QStringLiteral("CHECKED"), memtable::FieldType::Integer);
    dsFremskrivHold->addField(QStringLiteral("FAG_ID"), memtable::FieldType::Integer);
    fremskrivModel = std::make_unique<memtable::MemTableModel>(dsFremskrivHold.get());
    // Ticks made in the grid change the table, and this signal brings them to holdRowChanged,
    // which can take them back.
    connect(dsFremskrivHold.get(), &memtable::MemTable::rowChanged, this,
            &TfrmHoldoprettelsesguide::holdRowChanged);

    auto *layout = new QVBoxLayout(this);
    pcGuide = new QStackedWidget(this);
    pcGuide->setObjectName(QStringLiteral("pcGuide"));
    layout->addWidget(pcGuide, 1);

    tsHoldoprettelse = new QWidget(pcGuide);
    tsHoldoprettelse->setObjectName(QStringLiteral("tsHoldoprettelse"));
    {
        auto *l = new QVBoxLayout(tsHoldoprettelse);
        l->addWidget(guideText(
            tsHoldoprettelse,
            QStringLiteral("Der er to måder at oprette hold på. Enten oprettes der helt nye hold "
                           "baseret på eksisterende klasser eller også fremskrives hold fra "
                           "indeværende år til næste år.")));
        chkNyeHold = new QRadioButton(
            QStringLiteral("&Opret nye hold i skoleåret %1").arg(Skoleaar), tsHoldoprettelse);
        chkNyeHold->setObjectName(QStringLiteral("chkNyeHold"));
        l->addWidget(chkNyeHold);
        l->addWidget(guideText(tsHoldoprettelse,
                               QStringLiteral("Opretter nye hold for et valgfrit antal klasser og "
                                              "fag. Efterfølgende vil elever automatisk blive "
                                              "tilmeldt de nye hold. Du skal efterfølgende selv "
                                              "tilknytte lærere til holdene.")));
        // Both years follow from the work date: with 2024 as the school year the text offers 2024
        // to 2025.
        chkFremskriv =
            new QRadioButton(QStringLiteral("&Fremskriv hold fra skoleåret %1 til skoleåret %2")
                                 .arg(Skoleaar)
                                 .arg(Skoleaar + 1),
                             tsHoldoprettelse);
        chkFremskriv->setObjectName(QStringLiteral("chkFremskriv"));
        l->addWidget(chkFremskriv);
        l->addWidget(guideText(tsHoldoprettelse,
                               QStringLiteral("Fremskriver hold fra dette skoleår til næste "
                                              "skoleår. Elev- og lærertilknytningen til de "
                                              "enkelte hold bevares.")));
        l->addStretch();
        connect(chkNyeHold, &QRadioButton::toggled, this, [this] { OpdaterKnapper(); });
        connect(chkFremskriv, &QRadioButton::toggled, this, [this] { OpdaterKnapper(); });
    }
    // The order of the addWidget calls on pcGuide must match the values of THoldGuideSide, because
    // SideVist and VisSide convert directly between page index and enum value.
    pcGuide->addWidget(tsHoldoprettelse);

    pcGuide->addWidget(buildCheckListPage(tsNyeHoldKlasser, "tsNyeHoldKlasser",
                                          QStringLiteral("Vælg hvilke klasser der skal oprettes "
                                                         "hold for."),
                                          clbKlasser, "clbKlasser"));
    pcGuide->addWidget(buildCheckListPage(tsNyeHoldFag, "tsNyeHoldFag",
                                          QStringLiteral("Vælg hvilke fag der skal oprettes hold "
                                                         "for."),
                                          clbFag, "clbFag"));
    pcGuide->addWidget(buildFremskrivPage());

    tsDiverse = new QWidget(pcGuide);
    tsDiverse->setObjectName(QStringLiteral("tsDiverse"));
    {
        auto *l = new QVBoxLayout(tsDiverse);
        chkKarakterViaWeb =
            new QCheckBox(QStringLiteral("Tillad karakterindberetning via &web"), tsDiverse);
        chkKarakterViaWeb->setObjectName(QStringLiteral("chkKarakterViaWeb"));
        l->addWidget(chkKarakterViaWeb);
        l->addStretch();
    }
    pcGuide->addWidget(tsDiverse);

    tsAfslut = new QWidget(pcGuide);
    tsAfslut->setObjectName(QStringLiteral("tsAfslut"));
    {
        auto *l = new QVBoxLayout(tsAfslut);
        lblAfslut = guideText(tsAfslut, QString());
        lblAfslut->setObjectName(QStringLiteral("lblAfslut"));
        l->addWidget(lblAfslut);
        l->addStretch();
        lblArbejder = new QLabel(QStringLiteral("Arbejder..."), tsAfslut);
        lblArbejder->setObjectName(QStringLiteral("lblArbejder"));
        // The label and the progress bar below appear only while a run is under way.
        lblArbejder->setVisible(false);
        l->addWidget(lblArbejder);
        pbUdfoer = new QProgressBar(tsAfslut);
        pbUdfoer->setObjectName(QStringLiteral("pbUdfoer"));
        pbUdfoer->setVisible(false);
        l->addWidget(pbUdfoer);
        auto *knap = new QHBoxLayout;
        knap->addStretch();
        btnUdfoer = guideButton(tsAfslut, "btnUdfoer", QStringLiteral("Udfør"));
        knap->addWidget(btnUdfoer);
        l->addLayout(knap);
        // Errors from the run are shown here, after btnUdfoerClick has restored the page, because
        // an exception must not leave a Qt slot.
        connect(btnUdfoer, &QPushButton::clicked, this,
                [this] { shell::showErrorsOf([this] { btnUdfoerClick(); }); });
    }
    pcGuide->addWidget(tsAfslut);

    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    btnForrige = guideButton(this, "btnForrige", QStringLiteral("< Forrige"));
    btnNaeste = guideButton(this, "btnNaeste", QStringLiteral("Næste >"));
    btnAnnuller = guideButton(this, "btnAnnuller", QStringLiteral("Annuller"));
    knapper->addWidget(btnForrige);
    knapper->addWidget(btnNaeste);
    knapper->addSpacing(12);
    knapper->addWidget(btnAnnuller);
    layout->addLayout(knapper);
    connect(btnNaeste, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnNaesteClick(); }); });
    connect(btnForrige, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnForrigeClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    // This must come after the pages are built, since buildCheckListPage creates both lists.
    for (QListWidget *liste : {clbKlasser, clbFag}) {
        connect(liste, &QListWidget::itemChanged, this, [this, liste] {
            // Filling a list emits the signal for every entry. Without this test the buttons would
            // be recomputed each time, and loading the subjects would count as a change made by
            // the user.
            if (fylder)
                return;
            // Records that the user has touched the subjects; OpdaterKnapper passes this on to
            // NaesteAktiv.
            if (liste == clbFag)
                fagAendret = true;
            OpdaterKnapper();
        });
    }

    resize(640, 460);
    // The start page takes the default branch of VisSide, so no list is filled from the
    // constructor, where the overrides of the Greenland class could not be reached yet.
    VisSide(THoldGuideSide::Holdoprettelse);
}

TfrmHoldoprettelsesguide::~TfrmHoldoprettelsesguide() = default;

// Creates a page with a text, a two-column check list and the select buttons. Page and Liste refer
// to members of the window, so the call also sets those.
QWidget *TfrmHoldoprettelsesguide::buildCheckListPage(QWidget *&Page, const char *Name,
                                                      const QString &Tekst, QListWidget *&Liste,
                                                      const char *ListeNavn)
{
    Page = new QWidget(pcGuide);
    Page->setObjectName(QLatin1String(Name));
    auto *l = new QVBoxLayout(Page);
    l->addWidget(guideText(Page, Tekst));
    Liste = new GuideToKolonneListe(Page);
    Liste->setObjectName(QLatin1String(ListeNavn));
    l->addWidget(Liste, 1);
    // The function object outlives this call, so it captures a copy of the pointer and not the
    // reference parameter.
    QListWidget *liste = Liste;
    addSelectButtons(Page, Liste, ListeNavn, [liste](bool Alle) { tickAllEntries(liste, Alle); });
    return Page;
}

// Builds the page for rolling teams forward. fremskrivModel must exist already, since the grid is
// bound to it here.
QWidget *TfrmHoldoprettelsesguide::buildFremskrivPage()
{
    tsFremskriv = new QWidget(pcGuide);
    tsFremskriv->setObjectName(QStringLiteral("tsFremskriv"));
    auto *l = new QVBoxLayout(tsFremskriv);
    l->addWidget(guideText(tsFremskriv, QStringLiteral("Vælg hold der skal fremskrives til "
                                                       "næste skoleår.")));
    cxgFremskriv = new grid::GridView(tsFremskriv);
    cxgFremskriv->setObjectName(QStringLiteral("cxgFremskriv"));
    cxgFremskriv->setSourceModel(fremskrivModel.get());
    cxgFremskriv->setKeyField(QStringLiteral("ID"));
    grid::Column valgt(QStringLiteral("CHECKED"), QStringLiteral(" "));
    // Shown as a check box; a click changes CHECKED in the memory table and so passes through
    // holdRowChanged.
    valgt.checkBox = true;
    grid::Column status(QStringLiteral("STATUS"), QStringLiteral("Status"));
    // Status 1 means the team can be rolled forward; other values, including an empty one, read as
    // not possible.
    status.displayText = [](const QVariant &Value) {
        return Value.toInt() == 1 ? QStringLiteral("Kan fremskrives")
                                  : QStringLiteral("Kan ikke fremskrives");
    };
    cxgFremskriv->setColumns({valgt,
                              {QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse")},
                              {QStringLiteral("FAGTEKST"), QStringLiteral("Fag")},
                              {QStringLiteral("TRIN"), QStringLiteral("Trin")},
                              status});
    cxgFremskriv->setAutoColumnWidth(true);
    l->addWidget(cxgFremskriv, 1);
    addSelectButtons(tsFremskriv, cxgFremskriv, "cxgFremskriv",
                     [this](bool Alle) { VaelgHold(Alle); });
    return tsFremskriv;
}

// Adds buttons for selecting all or none to the page, plus two actions that also form the context
// menu of Target. The buttons trigger the actions, so both ways call Vaelg. Prefix keeps the
// object names apart, for example btnVaelgAlle_clbFag. The page must already have a QVBoxLayout,
// as the cast is unchecked.
void TfrmHoldoprettelsesguide::addSelectButtons(QWidget *Page, QWidget *Target, const char *Prefix,
                                                const std::function<void(bool)> &Vaelg)
{
    auto *knapper = new QHBoxLayout;
    const QString prefix = QLatin1String(Prefix);
    auto *alle = new QPushButton(QStringLiteral("Vælg alle"), Page);
    alle->setObjectName(QStringLiteral("btnVaelgAlle_") + prefix);
    auto *ingen = new QPushButton(QStringLiteral("Vælg ingen"), Page);
    ingen->setObjectName(QStringLiteral("btnVaelgIngen_") + prefix);
    knapper->addWidget(alle);
    knapper->addWidget(ingen);
    knapper->addStretch();
    static_cast<QVBoxLayout *>(Page->layout())->addLayout(knapper);
    auto *actAlle = new QAction(QStringLiteral("Vælg alle"), Target);
    actAlle->setObjectName(QStringLiteral("actVaelgAlle_") + prefix);
    auto *actIngen = new QAction(QStringLiteral("Vælg ingen"), Target);
    actIngen->setObjectName(QStringLiteral("actVaelgIngen_") + prefix);
    Target->addActions({actAlle, actIngen});
    Target->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(alle, &QPushButton::clicked, actAlle, &QAction::trigger);
    connect(ingen, &QPushButton::clicked, actIngen, &QAction::trigger);
    // Vaelg is copied into the connection, because the caller's function object is gone when the
    // user clicks.
    connect(actAlle, &QAction::triggered, this, [Vaelg] { Vaelg(true); });
    connect(actIngen, &QAction::triggered, this, [Vaelg] { Vaelg(false); });
}

THoldGuideSide TfrmHoldoprettelsesguide::SideVist() const
{
    return static_cast<THoldGuideSide>(pcGuide->currentIndex());
}

// Every page change goes through here. The list is filled before the page becomes visible, and the
// buttons are updated last because OpdaterKnapper reads the index of the visible page.
void TfrmHoldoprettelsesguide::VisSide(THoldGuideSide Side)
{
    switch (Side) {
    case THoldGuideSide::NyeHoldKlasser:
        // Filled just once, so the ticks survive when the user goes back and forth.
        if (clbKlasser->count() == 0)
            FyldKlasser();
        break;
    case THoldGuideSide::NyeHoldFag:
        // Called on each visit. The base class returns at once if the list has entries, while the
        // Greenland class rebuilds it from the classes picked.
        FyldFag();
        break;
    case THoldGuideSide::Fremskriv:
        // An open table means that the teams were loaded on an earlier visit; loading again would
        // lose the ticks.
        if (!dsFremskrivHold->active())
            FyldFremskriv();
        break;
    case THoldGuideSide::Afslut:
        // The text depends on the type chosen on earlier pages, as OprettelsesType is not updated
        // until after the switch.
        lblAfslut->setText(
            QStringLiteral("Når du klikker på knappen Udfør i bunden af denne guide, vil %1 "
                           "begynde.")
                .arg(OprettelsesType == otFremskriv ? QStringLiteral("fremskrivningen")
                                                    : QStringLiteral("holdoprettelsen")));
        break;
    default:
        break;
    }
    OprettelsesType = OprettelsesTypeEfterSide(Side, OprettelsesType);
    pcGuide->setCurrentIndex(static_cast<int>(Side));
    OpdaterKnapper();
}

// Collects the current choices and lets NaesteAktiv decide whether the page may be left. It counts
// everything afresh on each call, so any handler can call it without keeping totals in step.
void TfrmHoldoprettelsesguide::OpdaterKnapper()
{
    const THoldGuideSide side = SideVist();
    TGuideValg valg;
    valg.ValgtType = chkNyeHold->isChecked()     ? otNyeHold
                     : chkFremskriv->isChecked() ? otFremskriv
                                                 : otIngen;
    valg.KlasserValgt = tickedCount(clbKlasser);
    valg.FagValgt = tickedCount(clbFag);
    valg.FagAendret = fagAendret;
    // The table has no rows to count until the page for rolling forward has been visited; until
    // then HoldValgt keeps its initial value.
    if (dsFremskrivHold->active()) {
        const int checked = dsFremskrivHold->fieldIndex(QStringLiteral("CHECKED"));
        for (int r = 0; r < dsFremskrivHold->recordCount(); ++r)
            valg.HoldValgt += dsFremskrivHold->value(r, checked).toInt() == 1 ? 1 : 0;
    }
    // During a run both buttons are off whatever is ticked, as the window still handles events
    // between the steps.
    btnNaeste->setEnabled(!koerer && NaesteAktiv(side, valg));
    btnForrige->setEnabled(!koerer && side != THoldGuideSide::Holdoprettelse);
}

void TfrmHoldoprettelsesguide::btnNaesteClick()
{
    // Also covers calls that do not come from a click, so the page rules cannot be bypassed.
    if (!btnNaeste->isEnabled())
        return;
    // On the first page the radio buttons decide the route; on later pages the stored type does.
    const int type = SideVist() == THoldGuideSide::Holdoprettelse
                         ? (chkFremskriv->isChecked() ? otFremskriv : otNyeHold)
                         : OprettelsesType;
    VisSide(NaesteSide(SideVist(), type));
}

void TfrmHoldoprettelsesguide::btnForrigeClick()
{
    if (!btnForrige->isEnabled())
        return;
    VisSide(ForrigeSide(SideVist(), OprettelsesType));
}

// Stores the class id with each entry, which OpretNyeHold later passes to the service. The
// Greenland class stores something else there, so the two methods must be replaced together.
void TfrmHoldoprettelsesguide::FyldKlasser()
{
    FlagScope guard(fylder);
    for (const auto &[id, betegnelse] : Service->HentKlasser())
        addCheckEntry(clbKlasser, betegnelse, id.toInt());
}

void TfrmHoldoprettelsesguide::FyldFag()
{
    // The subjects do not depend on the classes here, so one load is enough and the ticks are
    // kept.
    if (clbFag->count() > 0)
        return;
    FlagScope guard(fylder);
    for (const auto &[id, tekst] : Service->HentFag())
        addCheckEntry(clbFag, tekst, id.toInt());
}

// Loads the teams for rolling forward: it copies the query into plain rows, sorts them, and then
// writes them to the memory table with nothing ticked.
void TfrmHoldoprettelsesguide::FyldFremskriv()
{
    struct Raekke
    {
        int Id;
        QString Betegnelse, Fagtekst;
        int Fra, Til, Status;
        QVariant FagId;
    };
    // The query lives only in the inner block and is released before the table is filled.
    std::vector<Raekke> raekker;
    {
        std::unique_ptr<db::Query> q = Service->AabnFremskrivHold();
        for (; !q->eof(); q->next()) {
            const auto f = [&q](const char *Navn) { return q->fieldByName(QLatin1String(Navn)); };
            raekker.push_back({f("ID").asInteger(), f("BETEGNELSE").asString(),
                               f("FAGTEKST").asString(), f("FRA_KLASSETRIN").asInteger(),
                               f("TIL_KLASSETRIN").asInteger(), f("STATUS").asInteger(),
                               f("FAG_ID").variant()});
        }
    }
    // The grid's order: those that can be rolled forward first, then by name and subject.
    std::stable_sort(raekker.begin(), raekker.end(), [](const Raekke &a, const Raekke &b) {
        // The higher status comes first, so a team 8B with status 1 stands above a team 7A with
        // status 0. Case does not matter when names or subjects are compared.
        if (a.Status != b.Status)
            return a.Status > b.Status;
        if (const int c = a.Betegnelse.compare(b.Betegnelse, Qt::CaseInsensitive); c != 0)
            return c < 0;
        return a.Fagtekst.compare(b.Fagtekst, Qt::CaseInsensitive) < 0;
    });
    // Posting rows makes the table report changes; with the flag set, holdRowChanged skips its
    // check of the tick and just updates the buttons.
    FlagScope guard(tilbagefoerer);
    dsFremskrivHold->open();
    for (const Raekke &r : raekker) {
        dsFremskrivHold->append();
        dsFremskrivHold->setFieldValue(QStringLiteral("ID"), r.Id);
        dsFremskrivHold->setFieldValue(QStringLiteral("BETEGNELSE"), r.Betegnelse);
        dsFremskrivHold->setFieldValue(QStringLiteral("FRA_KLASSETRIN"), r.Fra);
        dsFremskrivHold->setFieldValue(QStringLiteral("TIL_KLASSETRIN"), r.Til);
        dsFremskrivHold->setFieldValue(QStringLiteral("FAGTEKST"), r.Fagtekst);
        dsFremskrivHold->setFieldValue(QStringLiteral("STATUS"), r.Status);
        dsFremskrivHold->setFieldValue(QStringLiteral("FAG_ID"), r.FagId);
        dsFremskrivHold->setFieldValue(QStringLiteral("CHECKED"), 0);
        // The level text is made once from the two limits and stored, so the grid can show it like
        // any other column.
        dsFremskrivHold->setFieldValue(QStringLiteral("TRIN"), FremskrivTrin(r.Fra, r.Til));
        dsFremskrivHold->post();
    }
    dsFremskrivHold->first();
}

// Takes back the tick on a team with status 0, whether it came from the grid or from VaelgHold,
// and then updates the buttons. This keeps such teams out of FremskrivValgteHold, which looks only
// at CHECKED.
void TfrmHoldoprettelsesguide::holdRowChanged(int Row)
{
    // The correction edits the table itself, so it waits until no other edit is open. The flag
    // stops the post below from starting the same correction again.
    if (!tilbagefoerer && dsFremskrivHold->state() == memtable::MemTable::State::Browse) {
        const int status = dsFremskrivHold->fieldIndex(QStringLiteral("STATUS"));
        const int checked = dsFremskrivHold->fieldIndex(QStringLiteral("CHECKED"));
        if (dsFremskrivHold->value(Row, checked).toInt() != 0 &&
            dsFremskrivHold->value(Row, status).toInt() == 0) {
            FlagScope guard(tilbagefoerer);
            // The correction has to move to the changed row, so the previous position is saved and
            // restored afterwards.
            const int foerRaekke = dsFremskrivHold->recNo();
            dsFremskrivHold->setRecNo(Row);
            dsFremskrivHold->edit();
            dsFremskrivHold->setFieldValue(checked, 0);
            dsFremskrivHold->post();
            dsFremskrivHold->setRecNo(foerRaekke);
        }
    }
    OpdaterKnapper();
}

// Ticks or clears the teams the grid lists. Teams with status 0 are ticked here as well, but
// holdRowChanged clears them again.
void TfrmHoldoprettelsesguide::VaelgHold(bool Alle)
{
    if (!dsFremskrivHold->active() || dsFremskrivHold->isEmpty())
        return;
    const int foer = dsFremskrivHold->recNo();
    cxgFremskriv->setUpdatesEnabled(false);
    // The list of rows is fetched once before the first edit, so changes made in the loop do not
    // disturb the iteration.
    for (int row : cxgFremskriv->sourceRowsInViewOrder()) {
        dsFremskrivHold->setRecNo(row);
        dsFremskrivHold->edit();
        dsFremskrivHold->setFieldValue(QStringLiteral("CHECKED"), Alle ? 1 : 0);
        dsFremskrivHold->post();
    }
    dsFremskrivHold->setRecNo(foer);
    cxgFremskriv->setUpdatesEnabled(true);
    OpdaterKnapper();
}

// Returns the stored values of the ticked entries in list order: database ids in the base class,
// positions in klasser or fag in the Greenland class.
QList<int> TfrmHoldoprettelsesguide::ValgteVaerdier(const QListWidget *Liste)
{
    QList<int> vaerdier;
    for (int i = 0; i < Liste->count(); ++i) {
        if (Liste->item(i)->checkState() == Qt::Checked)
            vaerdier << Liste->item(i)->data(Qt::UserRole).toInt();
    }
    return vaerdier;
}

void TfrmHoldoprettelsesguide::StartFremdrift(int Maksimum)
{
    // A QProgressBar with both limits at 0 shows an endless busy animation, so the maximum is at
    // least 1.
    pbUdfoer->setMaximum(std::max(Maksimum, 1));
    pbUdfoer->setValue(0);
}

// Advances the bar by one step. It must be called once for each step announced to StartFremdrift,
// or the bar will not end at its maximum.
void TfrmHoldoprettelsesguide::Fremdrift()
{
    pbUdfoer->setValue(pbUdfoer->value() + 1);
    // Lets the window repaint between the steps; its leaving buttons are disabled meanwhile.
    QCoreApplication::processEvents();
}

// Creates a team for each combination of ticked class and subject: 3 classes and 4 subjects make
// 12 calls and 12 progress steps. The transaction is handled by btnUdfoerClick, not here.
void TfrmHoldoprettelsesguide::OpretNyeHold()
{
    const QList<int> klasser = ValgteVaerdier(clbKlasser);
    const QList<int> fag = ValgteVaerdier(clbFag);
    StartFremdrift(int(klasser.size() * fag.size()));
    for (int klasseId : klasser) {
        for (int fagId : fag) {
            Service->OpretHoldFraKlasse(klasseId, fagId, chkKarakterViaWeb->isChecked());
            Fremdrift();
        }
    }
}

// Rolls the ticked teams forward. For each one it looks for a team with the new name and the same
// subject in the next school year. If there is none, the team is created; otherwise the existing
// one just receives the new pupils. Repeating the wizard therefore does not make a second copy of
// a committed team.
void TfrmHoldoprettelsesguide::FremskrivValgteHold()
{
    // The ticked rows are copied before the work starts, so the loop that writes does not depend
    // on the table or its current row.
    std::vector<GuideFremskrivRaekke> valgte;
    const int foer = dsFremskrivHold->recNo();
    for (int r = 0; r < dsFremskrivHold->recordCount(); ++r) {
        const auto v = [this, r](const char *Felt) {
            return dsFremskrivHold->value(r, dsFremskrivHold->fieldIndex(QLatin1String(Felt)));
        };
        if (v("CHECKED").toInt() != 1)
            continue;
        const QString betegnelse = v("BETEGNELSE").toString();
        valgte.push_back({v("ID").toInt(), betegnelse,
                          Service->NaesteHoldBetegnelse(betegnelse, v("FRA_KLASSETRIN").toInt()),
                          v("FAG_ID")});
    }
    StartFremdrift(int(valgte.size()));
    // Sees only teams committed before the run, as its transaction is the read one.
    db::Transaction *read = Database.defaultTransaction();
    if (!read)
        throw EDBException(QStringLiteral("Databasen har ingen standardtransaktion."));
    read->startIfNeeded();
    // IS NOT DISTINCT FROM treats two nulls as equal, so teams without a subject find each other;
    // a plain = would not match them and a duplicate would be created.
    auto opslag = TDBHelper::CreateQueryOn(
        QStringLiteral("SELECT H.ID FROM THOLD H WHERE H.STAMKLASSE = 0 AND UPPER(H.BETEGNELSE) = "
                       "UPPER(:BETEGNELSE) AND H.FAGID IS NOT DISTINCT FROM :FAG_ID AND "
                       "H.SKOLEID = :SKOLE_ID AND H.SKOLEAR = :SKOLEAAR"),
        *read, Database);
    // Fremdrift handles pending events during the loop, so the grid is locked to keep ticks from
    // changing meanwhile.
    cxgFremskriv->setEnabled(false);
    // Its destructor unlocks the grid and restores the current row both at the normal end and when
    // an exception leaves the method.
    struct Genskab
    {
        TfrmHoldoprettelsesguide *w;
        int foer;
        ~Genskab()
        {
            w->cxgFremskriv->setEnabled(true);
            // A position from a table without a current row is negative and must not be set again.
            if (foer >= 0 && foer < w->dsFremskrivHold->recordCount())
                w->dsFremskrivHold->setRecNo(foer);
        }
    } genskab{this, foer};
    for (const GuideFremskrivRaekke &r : valgte) {
        // The same query serves every team, so the previous result is closed before new parameters
        // are set.
        opslag->close();
        opslag->setParam(QStringLiteral("BETEGNELSE"), r.NyBetegnelse);
        opslag->setParam(QStringLiteral("FAG_ID"), r.FagId);
        opslag->setParam(QStringLiteral("SKOLE_ID"), SkoleId);
        // The search is in the year after the present one, where the rolled-forward team belongs.
        opslag->setParam(QStringLiteral("SKOLEAAR"), Skoleaar + 1);
        opslag->execQuery();
        if (opslag->eof()) {
            const int nytId = Service->FremskrivHold(r.Id, r.NyBetegnelse);
            // The web setting is applied to newly created teams; a team that already existed keeps
            // its own.
            Service->SaetWebKarakterAktiv(nytId, chkKarakterViaWeb->isChecked());
        } else {
            const int fundet = opslag->fieldByName(QStringLiteral("ID")).asInteger();
            // This is the transaction that btnUdfoerClick has tested for null and commits at the
            // end, so the procedure's changes belong to the same run.
            db::Transaction *write = Database.defaultUpdateTransaction();
            auto nye = TDBHelper::CreateQueryOn(
                QStringLiteral("EXECUTE PROCEDURE FREMSKRIV_NYE_ELEVER_PAA_HOLD (:NYT_HOLD_ID, "
                               ":OLD_HOLD_ID, :SKOLEAAR)"),
                *write, Database);
            nye->setParam(QStringLiteral("NYT_HOLD_ID"), fundet);
            nye->setParam(QStringLiteral("OLD_HOLD_ID"), r.Id);
            // The procedure gets the present school year, not the next one used in the search
            // above.
            nye->setParam(QStringLiteral("SKOLEAAR"), Skoleaar);
            nye->execQuery();
        }
        Fremdrift();
    }
}

// Carries out the chosen job. It checks the names, locks the controls, works under a transaction
// guard, and closes the window on success. After an error the controls are released and the window
// stays open with its ticks, so the user can try again.
void TfrmHoldoprettelsesguide::btnUdfoerClick()
{
    if (OprettelsesType != otNyeHold && OprettelsesType != otFremskriv)
        return;
    if (OprettelsesType == otFremskriv) {
        const int checked = dsFremskrivHold->fieldIndex(QStringLiteral("CHECKED"));
        // The new names are checked for all ticked teams before anything is written. The first one
        // that gives an error text ends the attempt, with the controls still untouched.
        for (int r = 0; dsFremskrivHold->active() && r < dsFremskrivHold->recordCount(); ++r) {
            if (dsFremskrivHold->value(r, checked).toInt() != 1)
                continue;
            const QString betegnelse =
                dsFremskrivHold->value(r, dsFremskrivHold->fieldIndex(QStringLiteral("BETEGNELSE")))
                    .toString();
            const int fra =
                dsFremskrivHold
                    ->value(r, dsFremskrivHold->fieldIndex(QStringLiteral("FRA_KLASSETRIN")))
                    .toInt();
            const QString fejl =
                FremskrivNavnFejl(betegnelse, Service->NaesteHoldBetegnelse(betegnelse, fra));
            if (!fejl.isEmpty()) {
                Dialogs().error(fejl);
                return;
            }
        }
    }
    db::Transaction *write = Database.defaultUpdateTransaction();
    if (!write)
        throw EDBException(QStringLiteral("Databasen har ingen standardtransaktion."));
    pbUdfoer->setValue(0);
    pbUdfoer->setVisible(true);
    btnUdfoer->setEnabled(false);
    btnAnnuller->setEnabled(false);
    lblArbejder->setVisible(true);
    // Must be set before OpdaterKnapper, which reads it to switch off the navigation buttons;
    // reject() reads it as well.
    koerer = true;
    OpdaterKnapper();
    try {
        shell::BusyCursor cursor;
        db::TransactionGuard guard(*write);
        if (OprettelsesType == otFremskriv)
            FremskrivValgteHold();
        else
            OpretNyeHold();
        // The commit comes after the last team, so an exception on the way leaves this block
        // without committing.
        guard.commit();
    } catch (...) {
        // Puts the controls back first; the error then goes on to the caller that displays it.
        genskab();
        throw;
    }
    // Cleared before the message is shown, since the work is finished and the window may be closed
    // again.
    koerer = false;
    Dialogs().information(QStringLiteral("%1 er afsluttet.")
                              .arg(OprettelsesType == otFremskriv
                                       ? QStringLiteral("Fremskrivningen")
                                       : QStringLiteral("Oprettelsen")),
                          QStringLiteral("Holdoprettelsesguide"));
    accept();
}

// Undoes the locking that btnUdfoerClick does before a run. It is used only after an error, as a
// successful run closes the window. koerer must be cleared before OpdaterKnapper is called, or the
// navigation buttons would stay disabled.
void TfrmHoldoprettelsesguide::genskab()
{
    koerer = false;
    lblArbejder->setVisible(false);
    pbUdfoer->setVisible(false);
    pbUdfoer->setValue(0);
    btnUdfoer->setEnabled(true);
    btnAnnuller->setEnabled(true);
    OpdaterKnapper();
}

// QDialog also routes the Escape key and the window's close button here, so disabling btnAnnuller
// alone would not hold the window open.
void TfrmHoldoprettelsesguide::reject()
{
    // Closing the window while a run pumps messages would leave the run without its window.
    if (koerer)
        return;
    TBaseForm::reject();
}

TfrmHoldoprettelsesguideGroenland::TfrmHoldoprettelsesguideGroenland(QWidget *Owner,
                                                                     db::Database &Database,
                                                                     int SkoleId, int SkoleArId,
                                                                     const QDate &WorkDate)
    : TfrmHoldoprettelsesguide(Owner, Database, SkoleId, SkoleArId, WorkDate)
{
    setObjectName(QStringLiteral("frmHoldoprettelsesguideGroenland"));
}

TfrmHoldoprettelsesguideGroenland::~TfrmHoldoprettelsesguideGroenland() = default;

// Keeps the class records in klasser and stores the position of each one as the entry value,
// because the later steps need the level as well as the id. klasser must stay unchanged while the
// list shows these entries.
void TfrmHoldoprettelsesguideGroenland::FyldKlasser()
{
    FlagScope guard(fylder);
    klasser = Service->HentKlasseListe();
    for (size_t i = 0; i < klasser.size(); ++i)
        addCheckEntry(clbKlasser, klasser[i].Betegnelse, int(i));
}

// Rebuilds the subjects on each visit, since they depend on the classes ticked at that moment.
// Earlier ticks on subjects are lost in the process.
void TfrmHoldoprettelsesguideGroenland::FyldFag()
{
    FlagScope guard(fylder);
    // The list and the records are emptied together, because the entries hold positions in fag and
    // old ones would point at the wrong subject.
    clbFag->clear();
    fag.clear();
    QList<int> ids;
    // Translates the ticked positions back to class ids before the service is asked.
    for (int i : ValgteVaerdier(clbKlasser))
        ids << klasser.at(size_t(i)).Id;
    fag = Service->HentGroenlandFag(KlasseIdTekst(ids));
    // A subject with level 7 and the name Matematik is shown as 7 klasse Matematik, which tells
    // apart subjects that exist on several levels.
    for (size_t i = 0; i < fag.size(); ++i)
        addCheckEntry(
            clbFag,
            QStringLiteral("%1 klasse %2").arg(fag[i].Klassetrin).arg(fag[i].LangBetegnelse),
            int(i));
}

// Goes through the same combinations as the base class but creates a team only where NiveauPasser
// accepts the levels of subject and class.
void TfrmHoldoprettelsesguideGroenland::OpretNyeHold()
{
    const QList<int> valgteKlasser = ValgteVaerdier(clbKlasser);
    const QList<int> valgteFag = ValgteVaerdier(clbFag);
    StartFremdrift(int(valgteKlasser.size() * valgteFag.size()));
    for (int k : valgteKlasser) {
        // The entry values are positions, so at() finds the record and throws if one is out of
        // range.
        const HoldoprettelsesguideService::TKlasse &klasse = klasser.at(size_t(k));
        for (int f : valgteFag) {
            const HoldoprettelsesguideService::TFag &etFag = fag.at(size_t(f));
            if (NiveauPasser(etFag.Klassetrin, klasse.Klassetrin))
                Service->OpretHoldFraKlasse(klasse.Id, etFag.Id, chkKarakterViaWeb->isChecked());
            // Counted for skipped pairs too: 2 classes and 5 subjects give 10 steps even if fewer
            // teams are created, so the bar still reaches its end.
            Fremdrift();
        }
    }
}
