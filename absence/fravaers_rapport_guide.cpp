/*
 * Lets the user choose classes, teams or schools and a period, and starts the absence report or
 * statistics for them. Prepare decides from the current school which pages apply and fills their
 * lists; an administration or main school chooses among several schools, another school among its
 * own classes and teams. The page number and the absence kind (0 lesson, 1 day, 2 month) run
 * through the code: they steer which buttons are offered, and Print uses them to gather ids and
 * pick the printout. Prepare must run before the dialog is shown, and the flag loading holds back
 * the button rules until it is done.
 */
#include "absence/fravaers_rapport_guide.h"

#include "absence/fravaer_dag_statistik.h"
#include "absence/fravaers_rapport_rules.h"
#include "absence/fravaers_rapporter.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/relay/vindrop_connect.h"
#include "core/user/bruger.h"
#include "printing/library/skole_udskrift.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"
#include "shell/wait_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A list line carries the id of its class or team and the absence kind of its level; TickedIds
// selects by both.
constexpr int IdRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

QWidget *guidePage(QWidget *content, const QString &text, QWidget *extra = nullptr)
{
    // The page has no parent yet; addTab takes it over, and the layouts make content and extra its
    // children.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(text, page));
    auto *row = new QHBoxLayout;
    row->addWidget(content, 1);
    // The extra widget gets no stretch, so the content takes the free width.
    if (extra)
        row->addWidget(extra);
    layout->addLayout(row, 1);
    return page;
}

void tickAll(QListWidget *list, int how) // 0 all, 1 none, 2 invert
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        const bool ticked = item->checkState() == Qt::Checked;
        // Inverting ticks a line only when it was unticked; with 1 neither condition holds and the
        // line is cleared. A line that changes also fires itemChanged.
        item->setCheckState(how == 0 || (how == 2 && !ticked) ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace

TfrmFravaersRapportGuide::TfrmFravaersRapportGuide(QWidget *Owner)
    : TBaseForm(Owner)
    , skoleData(std::make_unique<memtable::MemTable>())
    , klasseData(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("frmFravaersRapportGuide"));
    setWindowTitle(QStringLiteral("Udskrift af fraværsrapport"));
    resize(760, 520);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcGuide"));

    klasser = new QListWidget(this);
    klasser->setObjectName(QStringLiteral("clbKlasser"));
    hold = new QListWidget(this);
    hold->setObjectName(QStringLiteral("clbHold"));
    for (QListWidget *list : {klasser, hold}) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        auto *menu = new QMenu(list);
        const QStringList texts = {QStringLiteral("Markér alle"), QStringLiteral("Fjern markering"),
                                   QStringLiteral("Vend markering")};
        // The position in texts is the code tickAll expects, so the order of the three captions
        // matters.
        for (int how = 0; how < 3; ++how)
            connect(menu->addAction(texts[how]), &QAction::triggered, this, [this, list, how] {
                tickAll(list, how);
                ListChanged();
            });
        connect(list, &QWidget::customContextMenuRequested, menu,
                [list, menu](QPoint p) { menu->popup(list->viewport()->mapToGlobal(p)); });
        // This also fires while the lists are filled, because text roles and ticks are set on
        // items already in the list; ListChanged ignores it while loading is set.
        connect(list, &QListWidget::itemChanged, this, [this] { ListChanged(); });
    }

    skoleData->addField(QStringLiteral("SKOLE_ID"), memtable::FieldType::Integer);
    skoleData->addField(QStringLiteral("SKOLENAVN"), memtable::FieldType::String, 100);
    skoleData->addField(QStringLiteral("SKOLEKODE"), memtable::FieldType::Integer);
    skoleData->addField(QStringLiteral("FRAVAER_TYPE_TEKST"), memtable::FieldType::String, 30);
    skoleData->open();
    // The three school grids show the same table, so one load serves them, but each has a model
    // and a selection of its own. Schools marked on one page are not marked on the others.
    skoler2 = SchoolGrid(this, QStringLiteral("cxgSkoler"));
    skoler4 = SchoolGrid(this, QStringLiteral("cxgSkolerStatistikKlasser"));
    skoler5 = SchoolGrid(this, QStringLiteral("cxgSkolerStatistikSkoler"));

    auto *trinGroup = new QGroupBox(QStringLiteral("Medtag følgende klassetrin"), this);
    trinGroup->setObjectName(QStringLiteral("gbKlassetrin"));
    auto *trinLayout = new QVBoxLayout(trinGroup);
    // The boxes are stored in level order, so index 0 in trin is level 0 and index 10 is level 10;
    // Print hands the ticks on by that position.
    for (int t = 0; t <= 10; ++t) {
        auto *box = new QCheckBox(QString::number(t), trinGroup);
        box->setObjectName(QStringLiteral("cbTrin%1").arg(t));
        box->setChecked(true);
        trinLayout->addWidget(box);
        trin << box;
    }
    trinGroup->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        auto *menu = new QMenu(trinGroup);
        const QStringList texts = {QStringLiteral("Markér alle"), QStringLiteral("Fjern markering"),
                                   QStringLiteral("Vend markering")};
        for (int how = 0; how < 3; ++how)
            connect(menu->addAction(texts[how]), &QAction::triggered, this, [this, how] {
                // The old state is read before the box is set, so inverting handles the boxes one
                // by one.
                for (QCheckBox *box : trin)
                    box->setChecked(how == 0 || (how == 2 && !box->isChecked()));
            });
        connect(trinGroup, &QWidget::customContextMenuRequested, menu,
                [trinGroup, menu](QPoint p) { menu->popup(trinGroup->mapToGlobal(p)); });
    }

    klasseData->addField(QStringLiteral("Skolenavn"), memtable::FieldType::String, 120);
    klasseData->addField(QStringLiteral("Klassebetegnelse"), memtable::FieldType::String, 120);
    klasseData->addField(QStringLiteral("KlasseID"), memtable::FieldType::Integer);
    klasseData->addField(QStringLiteral("Valgt"), memtable::FieldType::Integer);
    klasseData->addField(QStringLiteral("KLASSETRIN"), memtable::FieldType::Integer);
    klasseData->addField(QStringLiteral("FRAV_TEKST"), memtable::FieldType::String, 10);
    klasseData->open();
    klasserPaaSkoler = new grid::GridView(this);
    klasserPaaSkoler->setObjectName(QStringLiteral("cxgKlasserPaaSkoler"));
    // Ticks on this page are stored in the Valgt field of klasseData and not as a grid selection;
    // Print reads them from the table.
    klasserPaaSkoler->setSourceModel(new memtable::MemTableModel(klasseData.get(), this));
    {
        grid::Column valgt(QStringLiteral("Valgt"), QStringLiteral(" "), QString(), true, 30);
        valgt.checkBox = true;
        klasserPaaSkoler->setColumns(
            {grid::Column(QStringLiteral("Skolenavn"), QStringLiteral("Skole"), QString(), true,
                          200),
             valgt,
             grid::Column(QStringLiteral("Klassebetegnelse"), QStringLiteral("Klasse"), QString(),
                          true, 200)});
        klasserPaaSkoler->setGroupField(QStringLiteral("Skolenavn"));
        klasserPaaSkoler->setContextMenuPolicy(Qt::CustomContextMenu);
        auto *menu = new QMenu(klasserPaaSkoler);
        const QStringList texts = {QStringLiteral("Markér alle"), QStringLiteral("Fjern markering"),
                                   QStringLiteral("Vend markering")};
        for (int how = 0; how < 3; ++how)
            connect(menu->addAction(texts[how]), &QAction::triggered, this, [this, how] {
                // The rows are changed through the table's cursor, so the current record ends up
                // at the last row. The old tick is read before edit, as inverting depends on it.
                for (int r = 0; r < klasseData->recordCount(); ++r) {
                    klasseData->setRecNo(r);
                    const bool ticked =
                        klasseData->fieldValue(QStringLiteral("Valgt")).toInt() == 1;
                    klasseData->edit();
                    klasseData->setFieldValue(QStringLiteral("Valgt"),
                                              how == 0 || (how == 2 && !ticked) ? 1 : 0);
                    klasseData->post();
                }
            });
        connect(
            klasserPaaSkoler, &QWidget::customContextMenuRequested, menu,
            [this, menu](QPoint p) { menu->popup(klasserPaaSkoler->viewport()->mapToGlobal(p)); });
    }

    const QString klasseTekst =
        QStringLiteral("Vælg den eller de klasser som du vil udskrive en rapport over ");
    const QString skoleTekst =
        QStringLiteral("Vælg den eller de skoler som du vil udskrive en rapport over ");
    const QString statistikTekst =
        QStringLiteral("Vælg den eller de skoler som du vil udskrive statistik over ");
    // The order of the tabs fixes the page numbers used in Prepare, ApplyListRule, PageChanged and
    // Print: 0 classes, 1 teams, 2 schools and levels, 3 classes at schools, 4 class statistics, 5
    // school statistics. Inserting a tab means changing them there too.
    pages->addTab(guidePage(klasser, klasseTekst), QStringLiteral("Klasser"));
    pages->addTab(guidePage(hold, klasseTekst), QStringLiteral("Hold"));
    pages->addTab(guidePage(skoler2, skoleTekst, trinGroup),
                  QStringLiteral("Udskrift 1. (Skoler og klassetrin)"));
    pages->addTab(guidePage(klasserPaaSkoler, skoleTekst),
                  QStringLiteral("Udskrift 2. (Klasser på skoler)"));
    pages->addTab(guidePage(skoler4, statistikTekst), QStringLiteral("Statistik (klasser)"));
    pages->addTab(guidePage(skoler5, statistikTekst), QStringLiteral("Statistik (skoler)"));
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setObjectName(QStringLiteral("ts%1").arg(i));

    fra = new shell::DateEdit(this);
    fra->setObjectName(QStringLiteral("deFra"));
    til = new shell::DateEdit(this);
    til->setObjectName(QStringLiteral("deTil"));
    btnLektion = new QPushButton(QStringLiteral("Udskriv lektionsfravær"), this);
    btnLektion->setObjectName(QStringLiteral("btnUdskrivLektion"));
    btnDag = new QPushButton(QStringLiteral("Udskriv dagsfravær"), this);
    btnDag->setObjectName(QStringLiteral("btnUdskrivDag"));
    btnMaaned = new QPushButton(QStringLiteral("Udskriv månedsfravær"), this);
    btnMaaned->setObjectName(QStringLiteral("btnUdskrivMaaned"));
    // The index in this list becomes the Kind given to Print, so the order must stay lesson, day,
    // month.
    const QList<QPushButton *> buttons = {btnLektion, btnDag, btnMaaned};
    for (int kind = 0; kind < 3; ++kind) {
        // Hidden until Prepare knows the school's absence kinds.
        buttons[kind]->hide();
        connect(buttons[kind], &QPushButton::clicked, this,
                [this, kind] { shell::showErrorsOf([this, kind] { Print(kind); }); });
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Periode:"), this));
    bottom->addWidget(fra);
    bottom->addWidget(til);
    bottom->addStretch(1);
    for (QPushButton *b : buttons)
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);

    // Connected last, since adding the first tab already changes the current page and the handler
    // uses buttons that are created after the tabs.
    connect(pages, &QTabWidget::currentChanged, this, [this](int page) { PageChanged(page); });
}

// Defined here, where memtable.h is included, because deleting the tables through unique_ptr needs
// the full type.
TfrmFravaersRapportGuide::~TfrmFravaersRapportGuide() = default;

grid::GridView *TfrmFravaersRapportGuide::SchoolGrid(QWidget *Parent, const QString &Name)
{
    auto *g = new grid::GridView(Parent);
    g->setObjectName(Name);
    // The model belongs to its grid, while the table behind it belongs to the form and is shared.
    g->setSourceModel(new memtable::MemTableModel(skoleData.get(), g));
    // The selected ids are school ids through this key, which is why the hidden SKOLE_ID column is
    // part of the grid.
    g->setKeyField(QStringLiteral("SKOLE_ID"));
    g->setMultiSelect(true);
    g->setIncrementalSearch(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setColumns(
        {grid::Column(QStringLiteral("SKOLE_ID"), QString(), QString(), false),
         grid::Column(QStringLiteral("SKOLENAVN"), QStringLiteral("Skole"), QString(), true, 250),
         grid::Column(QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode"), QString(), true,
                      90),
         grid::Column(QStringLiteral("FRAVAER_TYPE_TEKST"), QStringLiteral("Fraværtype(r)"),
                      QString(), true, 150)});
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(g);
    connect(menu->addAction(QStringLiteral("Markér alle")), &QAction::triggered, g,
            [g] { g->selectAllRows(); });
    connect(menu->addAction(QStringLiteral("Fjern markering")), &QAction::triggered, g,
            [g] { g->clearSelectedRows(); });
    connect(g, &QWidget::customContextMenuRequested, menu,
            [g, menu](QPoint p) { menu->popup(g->viewport()->mapToGlobal(p)); });
    return g;
}

void TfrmFravaersRapportGuide::Prepare()
{
    // Showing tabs and setting the current page can fire currentChanged, and filling the lists
    // fires itemChanged; the button rules must not run on half-filled lists.
    loading = true;
    struct Reset
    {
        // Clears the flag even if one of the loads throws.
        bool &flag;
        ~Reset() { flag = false; }
    } reset{loading};
    TBruger &b = Bruger();
    const QDate today = QDate::currentDate();
    fra->setValue(SchoolYearStartDate(b.Skoleaar));
    // The period ends today when today and the work date lie in the same school year; otherwise it
    // runs to the end of the user's school year. Working in last year's data thus gives that whole
    // year.
    til->setValue(
        SchoolYearOf(today) == SchoolYearOf(b.Arbejdsdato) ? today : SchoolYearEndDate(b.Skoleaar));

    TSkole *skole = b.Skole.get();
    // Both an administration and a main school act on behalf of other schools, so they get the
    // pages that list several schools in place of the class and team pages.
    administration = skole && (skole->Forvaltning || skole->Hovedskole);
    // True when at least one level at the school registers by month; ApplyListRule uses it for the
    // class page.
    harMaaned = skole && skole->FravaerIndstillinger.HasFravaerType(2);
    if (administration) {
        pages->setTabVisible(0, false);
        pages->setTabVisible(1, false);
        pages->setTabVisible(2, true);
        pages->setTabVisible(3, true);
        pages->setCurrentIndex(2);
        LoadSkoler();
        LoadKlasserPaaSkoler();
        // The buttons are set after the page has been chosen, because PageChanged hides the lesson
        // and month buttons even while loading is set.
        for (QPushButton *button : {btnLektion, btnDag, btnMaaned})
            SetButton(button, true);
    } else {
        pages->setTabVisible(0, true);
        pages->setTabVisible(2, false);
        pages->setTabVisible(3, false);
        pages->setCurrentIndex(0);
        LoadKlasser();
        LoadSkoler();
        SetButton(btnMaaned, harMaaned);
        // Teams are offered only where some level registers by lesson, and they are not read from
        // the database otherwise.
        const bool lektion = skole && skole->FravaerIndstillinger.HasFravaerType(0);
        pages->setTabVisible(1, lektion);
        if (lektion)
            LoadHold();
    }
    // The two statistics pages are open to both kinds of user, which is why the schools are loaded
    // in both branches above.
    pages->setTabVisible(4, true);
    pages->setTabVisible(5, true);
    if (administration)
        skoler2->setFocus();
    else
        klasser->setFocus();
}

void TfrmFravaersRapportGuide::LoadKlasser()
{
    TDM &dm = DM();
    TBruger &b = Bruger();
    // Takes the base classes of the current school and year. COALESCE lets a class with no
    // STANDARDKLASSE value count as 0, so it is not lost in the comparison with null.
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT H.ID, H.BETEGNELSE, H.KLASSETRIN FROM THOLD H INNER JOIN "
                               "TSKOLEAR SA ON SA.ID = H.SKOLEARID WHERE SA.SKOLEAR = :SKOLEAR AND "
                               "SA.SKOLEID = :SKOLEID AND H.STAMKLASSE = 1 AND "
                               "COALESCE(H.STANDARDKLASSE, 0) = 0 ORDER BY H.KLASSETRIN, "
                               "H.KLASSESPOR"));
    q.setParam(QStringLiteral("SKOLEAR"), b.Skoleaar);
    q.setParam(QStringLiteral("SKOLEID"), b.GetAktuelSkoleId());
    klasser->clear();
    for (q.execQuery(); !q.eof(); q.next()) {
        // The kind follows from the class level through the school's settings; without a school it
        // is taken as 1.
        const int kind = b.Skole ? b.Skole->FravaerIndstillinger.GetFravaerType(
                                       q.fieldByName(QStringLiteral("KLASSETRIN")).asInteger())
                                 : 1;
        QString text = q.fieldByName(QStringLiteral("BETEGNELSE")).asString();
        // Month classes (kind 2) get no suffix, so a line without one is neither a lesson nor a
        // day class.
        if (kind == 0)
            text += QStringLiteral(" Lektionsfravær");
        else if (kind == 1)
            text += QStringLiteral(" Dagsfravær");
        auto *item = new QListWidgetItem(text, klasser);
        item->setData(IdRole, q.fieldByName(QStringLiteral("ID")).asInteger());
        item->setData(KindRole, kind);
        // The flag lets the user change the tick, and setting a check state is what makes the box
        // appear.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TfrmFravaersRapportGuide::LoadHold()
{
    TDM &dm = DM();
    TBruger &b = Bruger();
    // Teams are the rows that are not base classes. The subject is joined with LEFT JOIN, so a
    // team without one stays in the list.
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT H.ID, H.BETEGNELSE, H.FRA_KLASSETRIN, F.KORT_BETEGNELSE "
                               "FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID LEFT "
                               "JOIN TFAG F ON F.ID = H.FAGID WHERE SA.SKOLEAR = :SKOLEAR AND "
                               "SA.SKOLEID = :SKOLEID AND H.STAMKLASSE = 0 ORDER BY "
                               "H.BETEGNELSE"));
    q.setParam(QStringLiteral("SKOLEAR"), b.Skoleaar);
    q.setParam(QStringLiteral("SKOLEID"), b.GetAktuelSkoleId());
    hold->clear();
    for (q.execQuery(); !q.eof(); q.next()) {
        auto *item = new QListWidgetItem(
            q.fieldByName(QStringLiteral("BETEGNELSE")).asString() + QStringLiteral(" (") +
                q.fieldByName(QStringLiteral("KORT_BETEGNELSE")).asString() + QStringLiteral(")"),
            hold);
        item->setData(IdRole, q.fieldByName(QStringLiteral("ID")).asInteger());
        // A team can span several levels; its kind is read from the level it starts at,
        // FRA_KLASSETRIN.
        item->setData(KindRole,
                      b.Skole ? b.Skole->FravaerIndstillinger.GetFravaerType(
                                    q.fieldByName(QStringLiteral("FRA_KLASSETRIN")).asInteger())
                              : 1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QString TfrmFravaersRapportGuide::SkoleIdListe() const
{
    TBruger &b = Bruger();
    // The sources are tried in order: the departments of a main school, then the schools found
    // through the user's municipality when the connection gives access, and last the user's own
    // schools. The result is one comma-separated text, which LoadSkoler passes on as a parameter
    // and LoadKlasserPaaSkoler splits again.
    if (b.Skole && b.Skole->Hovedskole)
        return b.Skole->Afdelinger.GetIdList().join(u',');
    TDM &dm = DM();
    // Access above 0 is needed as well as a school, since the query below takes its KommuneId.
    if (dm.SchoolConnection && dm.SchoolConnection->Access > 0 && b.Skole) {
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral("SELECT ID FROM TSKOLE WHERE KOMMUNEID = :KOMMUNEID AND "
                                   "ZOPBRUGER = 1 ORDER BY ID"));
        q.setParam(QStringLiteral("KOMMUNEID"), b.Skole->KommuneId);
        QStringList ids;
        for (q.execQuery(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("ID")).asString();
        return ids.join(u',');
    }
    return b.SkoleIds.join(u',');
}

void TfrmFravaersRapportGuide::LoadSkoler()
{
    skoleData->emptyTable();
    TDM &dm = DM();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT SKOLE_ID, SKOLENAVN, SKOLEKODE, FRAVAER_TYPE_TEKST FROM "
                               "HENT_SKOLE_M_FRAV_TYPER(:SKOLE_ID_LISTE) ORDER BY SKOLENAVN"));
    // The whole list goes in as a single parameter, so the procedure has to take it apart.
    q.setParam(QStringLiteral("SKOLE_ID_LISTE"), SkoleIdListe());
    for (q.execQuery(); !q.eof(); q.next()) {
        skoleData->append();
        // The names are the same in the query and in skoleData, so one name serves for reading and
        // writing.
        for (const char *field : {"SKOLE_ID", "SKOLENAVN", "SKOLEKODE", "FRAVAER_TYPE_TEKST"})
            skoleData->setFieldValue(QLatin1String(field),
                                     q.fieldByName(QLatin1String(field)).variant());
        skoleData->post();
    }
}

void TfrmFravaersRapportGuide::LoadKlasserPaaSkoler()
{
    klasseData->emptyTable();
    const QStringList ids = SkoleIdListe().split(u',', Qt::SkipEmptyParts);
    // With no schools the IN clause would have nothing to compare with; the grid is left empty.
    if (ids.isEmpty())
        return;
    TDM &dm = DM();
    // The settings are joined with INNER JOIN on school and level, so a class whose level has no
    // settings row is not listed. The school ids become part of the SQL text, not a parameter, and
    // go through CheckedIdList on the way.
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT S.SKOLENAVN, S.SKOLEKODE, H.ID, H.BETEGNELSE, H.KLASSETRIN, "
                               "FI.FRAVAER_TYPE FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = "
                               "H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID INNER JOIN "
                               "FRAVAER_INDSTILLING FI ON FI.SKOLE_ID = S.ID AND FI.TRIN = "
                               "H.KLASSETRIN WHERE SA.SKOLEAR = :SKOLEAR AND %1 AND "
                               "COALESCE(S.FORVALTNING, 0) = 0 AND H.STAMKLASSE = 1 AND "
                               "COALESCE(H.STANDARDKLASSE, 0) = 0 ORDER BY S.SKOLENAVN, "
                               "H.KLASSETRIN, H.KLASSESPOR")
                    .arg(TDBHelper::BuildInClause(QStringLiteral("S.ID"),
                                                  printing::CheckedIdList(ids).split(u','))));
    q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    for (q.execQuery(); !q.eof(); q.next()) {
        const int kind = q.fieldByName(QStringLiteral("FRAVAER_TYPE")).asInteger();
        // Print looks for these same words in FRAV_TEKST, so a change here must be made there too.
        // Kinds other than 0 and 1 are written as month.
        const QString fravTekst = kind == 0   ? QStringLiteral("Lektion")
                                  : kind == 1 ? QStringLiteral("Dag")
                                              : QStringLiteral("Måned");
        klasseData->append();
        // The grid is grouped on this text, and the school code in it keeps two schools of the
        // same name in separate groups.
        klasseData->setFieldValue(
            QStringLiteral("Skolenavn"),
            q.fieldByName(QStringLiteral("SKOLENAVN")).asString() + QStringLiteral(" [") +
                q.fieldByName(QStringLiteral("SKOLEKODE")).asString() + QStringLiteral("] "));
        klasseData->setFieldValue(QStringLiteral("Klassebetegnelse"),
                                  q.fieldByName(QStringLiteral("BETEGNELSE")).asString() +
                                      QStringLiteral(": ") + fravTekst);
        klasseData->setFieldValue(QStringLiteral("KlasseID"),
                                  q.fieldByName(QStringLiteral("ID")).asInteger());
        klasseData->setFieldValue(QStringLiteral("Valgt"), 0);
        klasseData->setFieldValue(QStringLiteral("KLASSETRIN"),
                                  q.fieldByName(QStringLiteral("KLASSETRIN")).asInteger());
        klasseData->setFieldValue(QStringLiteral("FRAV_TEKST"), fravTekst);
        klasseData->post();
    }
    klasserPaaSkoler->setGroupField(QStringLiteral("Skolenavn"));
}

void TfrmFravaersRapportGuide::SetButton(QPushButton *Button, bool Shown)
{
    // Visible and enabled are set together here; code that needs only one of them sets it on the
    // button itself.
    Button->setVisible(Shown);
    Button->setEnabled(Shown);
}

QList<int> TfrmFravaersRapportGuide::TickedIds(const QListWidget *List, int Kind) const
{
    QList<int> ids;
    for (int i = 0; i < List->count(); ++i) {
        const QListWidgetItem *item = List->item(i);
        // A negative Kind takes ticked lines of every kind. With 5 (lesson) and 8 (day) ticked,
        // Kind 0 gives 5, Kind 1 gives 8 and -1 gives both.
        if (item->checkState() == Qt::Checked && (Kind < 0 || item->data(KindRole).toInt() == Kind))
            ids << item->data(IdRole).toInt();
    }
    return ids;
}

void TfrmFravaersRapportGuide::ApplyListRule(int Page)
{
    if (Page == 0) {
        // At a school with month registration the class page goes by that setting alone, and the
        // ticks do not matter.
        if (harMaaned) {
            SetButton(btnLektion, false);
            SetButton(btnDag, false);
            SetButton(btnMaaned, true);
        } else {
            // A button is offered when at least one ticked class has its kind, so ticking a lesson
            // class and a day class offers both.
            SetButton(btnLektion, !TickedIds(klasser, 0).isEmpty());
            SetButton(btnDag, !TickedIds(klasser, 1).isEmpty());
            SetButton(btnMaaned, false);
        }
    } else if (Page == 1) {
        // Teams follow the same rule as classes, but have no month report.
        SetButton(btnLektion, !TickedIds(hold, 0).isEmpty());
        SetButton(btnDag, !TickedIds(hold, 1).isEmpty());
        SetButton(btnMaaned, false);
    } else {
        for (QPushButton *button : {btnLektion, btnDag, btnMaaned})
            SetButton(button, true);
    }
}

void TfrmFravaersRapportGuide::ListChanged()
{
    // An administration keeps the buttons Prepare gave it, whatever is ticked.
    if (loading || administration)
        return;
    ApplyListRule(pages->currentIndex());
}

void TfrmFravaersRapportGuide::PageChanged(int Page)
{
    // The general rule for the page comes first and the cases below adjust it, so their order
    // matters.
    if (!loading && !administration) {
        ApplyListRule(Page);
        if (Page == 0) {
            btnMaaned->setEnabled(harMaaned);
        } else if (Page == 2) {
            SetButton(btnMaaned, true);
        } else if (Page == 4) {
            // Class statistics exist for day and month; Print has no branch for lessons on this
            // page.
            btnLektion->setEnabled(false);
        } else if (Page == 5) {
            // School statistics exist for day absence alone.
            btnLektion->setEnabled(false);
            btnMaaned->setEnabled(false);
        } else if (btnLektion->isVisibleTo(this)) {
            btnLektion->setEnabled(true);
        }
    }
    btnLektion->hide();
    btnMaaned->hide();
}

void TfrmFravaersRapportGuide::Print(int Kind)
{
    const QDate from = fra->value();
    const QDate to = til->value();
    // An empty text means that the period was accepted; otherwise it is the message to show, and
    // nothing has been gathered yet.
    const QString periodeFejl = absence::ValiderPeriode(from, to);
    if (!periodeFejl.isEmpty()) {
        Dialogs().showMessage(periodeFejl, windowTitle(), dialogs::MessageKind::Error);
        return;
    }
    const int page = pages->currentIndex();
    QStringList ids;
    QString trinListe;
    // Holds the end of the sentence "Du skal vælge mindst ...", which is shown further down if no
    // ids were found.
    QString mangler;
    auto joinIds = [](const QList<int> &list) {
        QStringList out;
        for (int id : list)
            out << QString::number(id);
        return out;
    };
    switch (page) {
    case 0:
        // The month report takes the ticked classes of any kind, while lesson and day take just
        // their own. With a lesson class and a day class ticked, Kind 2 prints both and Kind 0 the
        // first.
        ids = joinIds(TickedIds(klasser, Kind == 2 ? -1 : Kind));
        mangler = QStringLiteral("én klasse!");
        break;
    case 1:
        ids = joinIds(TickedIds(hold, Kind));
        mangler = QStringLiteral("ét hold!");
        break;
    case 3: {
        const QString tekst = Kind == 0   ? QStringLiteral("Lektion")
                              : Kind == 1 ? QStringLiteral("Dag")
                                          : QStringLiteral("Måned");
        // Tells "nothing ticked" from "ticked, but of another kind". With just a day class ticked
        // and Kind 0, ids is empty and anyTicked is true, so the message is about the kind and the
        // printout stops. With nothing ticked, the general message below is used.
        bool anyTicked = false;
        for (int r = 0; r < klasseData->recordCount(); ++r) {
            if (klasseData->value(r, klasseData->fieldIndex(QStringLiteral("Valgt"))).toInt() != 1)
                continue;
            anyTicked = true;
            if (klasseData->value(r, klasseData->fieldIndex(QStringLiteral("FRAV_TEKST")))
                    .toString()
                    .contains(tekst))
                ids << klasseData->value(r, klasseData->fieldIndex(QStringLiteral("KlasseID")))
                           .toString();
        }
        if (anyTicked && ids.isEmpty()) {
            Dialogs().showMessage(
                QStringLiteral("Ingen af de valgte klasser har den ønskede fraværstype!"),
                QStringLiteral("Fraværsrapport"), dialogs::MessageKind::Warning);
            return;
        }
        mangler = QStringLiteral("én klasse!");
        break;
    }
    default: {
        // Pages 2, 4 and 5 end up here; they have a grid each, and the selection is read from the
        // one on the current page.
        const grid::GridView *g = page == 2 ? skoler2 : page == 4 ? skoler4 : skoler5;
        ids = g->selectedIds();
        mangler = QStringLiteral("én skole!");
        if (page == 2) {
            QList<bool> ticked;
            for (QCheckBox *box : trin)
                ticked << box->isChecked();
            // The levels are checked only once a school is chosen, so a user who has chosen
            // neither is first told about the school.
            if (!ticked.contains(true) && !ids.isEmpty()) {
                Dialogs().showMessage(QStringLiteral("Der skal vælges mindst ét klassetrin!"),
                                      QStringLiteral("Fraværsrapport"),
                                      dialogs::MessageKind::Warning);
                return;
            }
            // Set on this page alone; for the others the reports receive an empty level list.
            trinListe = absence::TrinListe(ticked);
        }
    }
    }
    if (ids.isEmpty()) {
        Dialogs().showMessage(QStringLiteral("Du skal vælge mindst ") + mangler,
                              QStringLiteral("Fraværsrapport"), dialogs::MessageKind::Warning);
        return;
    }
    QString idText = ids.join(u',');

    // Statistics are made only for the schools that have the chosen kind. The procedure returns
    // the list it kept and the school codes it took out.
    if (page == 4 || page == 5) {
        QString fjernede;
        QString tilbage;
        try {
            TDM &dm = DM();
            db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                        QStringLiteral("SELECT SKOLE_ID_LISTE, FJERNEDE_FRA_LISTEN FROM "
                                       "TILPAS_SKOLE_LISTE_FOR_FRAVTYPE(:ASKOLE_ID_LISTE, "
                                       ":FRAVAER_TYPE)"));
            q.setParam(QStringLiteral("ASKOLE_ID_LISTE"), idText);
            q.setParam(QStringLiteral("FRAVAER_TYPE"), Kind);
            q.execQuery();
            if (!q.eof()) {
                tilbage = q.fieldByName(QStringLiteral("SKOLE_ID_LISTE")).asString();
                fjernede = q.fieldByName(QStringLiteral("FJERNEDE_FRA_LISTEN")).asString();
            }
        } catch (const std::exception &e) {
            // After an error tilbage is still empty, so the check below ends the printout and the
            // unfiltered list is not used.
            Dialogs().error(QString::fromUtf8(e.what()));
        }
        // From here on the narrowed list stands in for the user's selection.
        idText = tilbage;
        if (idText.trimmed().isEmpty()) {
            Dialogs().showMessage(
                QStringLiteral(" Ingen valgte skoler har den valgte fraværstype for statistikken."),
                QStringLiteral("Fraværsstatistik"), dialogs::MessageKind::Information);
            return;
        }
        // The codes come separated by spaces and are shown one per line: "101 205" becomes two
        // lines. The printout goes on with the remaining schools.
        if (!fjernede.trimmed().isEmpty())
            Dialogs().showMessage(QStringLiteral("Disse skolekoder har ikke den ønskede "
                                                 "fraværstype og er ikke med i statistikken\n") +
                                      fjernede.split(u' ', Qt::SkipEmptyParts).join(u'\n'),
                                  QStringLiteral("Fraværsstatistik"),
                                  dialogs::MessageKind::Information);
    }

    // Tells the report what the ids are: 1 for teams, 2 for schools limited by trinListe, and 0
    // for classes, which covers pages 0 and 3.
    const int selectionKind = page == 1 ? 1 : page == 2 ? 2 : 0;
    if (page <= 3) {
        if (Kind == 0)
            PrintLektionsFravaersRapport(this, idText, trinListe, selectionKind, from, to);
        else if (Kind == 1)
            PrintDagsFravaersRapport(this, idText, trinListe, selectionKind, from, to);
        else
            PrintMaanedsFravaersRapport(this, idText, trinListe, selectionKind, from, to);
        return;
    }
    if (Kind == 1) {
        // The class and the school statistics are set up and printed alike through the base type;
        // the page decides only which one is created.
        std::unique_ptr<TUdskriftFravaerDagStatistik> udskrift;
        if (page == 4)
            udskrift = std::make_unique<TUdskriftFravaerDagKlasseStatistik>(this);
        else
            udskrift = std::make_unique<TUdskriftFravaerDagSkoleStatistik>(this);
        // The schools and the period must be in place before Print is called.
        udskrift->SetSkoleIds(idText);
        udskrift->FraDato = from;
        udskrift->TilDato = to;
        udskrift->Print();
    } else if (Kind == 2 && page == 4) {
        // The fixed 2 is the same value as Kind in this branch. Combinations without a branch,
        // such as month on page 5, print nothing.
        PrintFravaersStatistik(this, idText, 2, from, to);
    }
}

void ShowFravaersRapportGuide(QWidget *Owner)
{
    TfrmFravaersRapportGuide dialog(Owner);
    {
        // The inner block ends the wait scope before the dialog opens. An exception from Prepare
        // goes on to the caller, and the dialog is then not shown.
        TWaitScope wait(Owner);
        dialog.Prepare();
    }
    shell::runModal(dialog);
}
