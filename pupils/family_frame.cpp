/*
 * Shows a pupil's relations in a grid, with the details and groups of the current one below, and
 * carries out changes to them. LoadPerson stores the pupil and calls reload, which runs the
 * relation query; a move of the dataset's cursor then reaches relationChanged, which fills the
 * boxes, reads the groups and sets the actions. Relations are changed through the editor window or
 * a direct delete, followed by reload, while group changes are posted through dsRelationGrupper.
 * The writes made directly here share the frame's own transaction, trWrite. OnChanged is how the
 * owner hears about work on relations.
 */
#include "pupils/family_frame.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/uvo_integration.h"
#include "pupils/pupil_window.h"
#include "pupils/relation_editor.h"
#include "pupils/relation_rules.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"
#include "shell/modal_runner.h"
#include "util/phone_format.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The name of the dynamic property that marks a box as secret. setSecret writes it and eventFilter
// reads it, so both must use this constant.
const char *const familySecretProperty = "zopSecret";

// Gives a null value when the dataset is closed, empty or without a current row. The display code
// can therefore run at any time, even before the first load, without checking the dataset itself.
QVariant familyValue(const db::DataSet &ds, const char *field)
{
    if (!ds.active() || ds.isEmpty() || ds.recNo() < 0)
        return QVariant();
    return ds.fieldByName(QLatin1String(field)).variant();
}

// A NULL field and a missing row both become an empty text.
QString familyText(const db::DataSet &ds, const char *field)
{
    const QVariant v = familyValue(ds, field);
    return v.isNull() ? QString() : v.toString();
}

// A NULL field and a missing row both become 0. That is why 0 means no relation in currentRelId,
// and why a flag compared with 1 counts as not set.
int familyInt(const db::DataSet &ds, const char *field)
{
    const QVariant v = familyValue(ds, field);
    return v.isNull() ? 0 : v.toInt();
}

bool familyEconomySchool()
{
    const TSkole *skole = Bruger().Skole.get();
    return skole && skole->OekonomiAktiv;
}

} // namespace

// Each subquery in the select list may return at most one value per relation. FIRST 1 with ORDER
// BY PA.ID ensures this for the customer number: a person with partner rows 12 and 30 in the same
// books gets the number from row 12. ER_BETALER is looked up for this pupil, so a payer for a
// sibling only is not marked; without a TBETALER row the value is NULL.
QString TfrFamilie::SelectSQL()
{
    // A person is one payer customer per set of books: the current one's number is shown.
    return QStringLiteral(
        "SELECT R.*, (SELECT B.ER_BETALER FROM TBETALER B WHERE B.ID = R.REL_ID AND B.ELEV_ID = "
        ":ELEVID) AS REL_ER_BETALER, (SELECT FIRST 1 PA.PARTNERNR FROM VUVOPUB_PARTNER PA WHERE "
        "PA.SYSTEM_EKSTERN_ID = R.REL_ID AND PA.SYSTEM_ID = 'ZOPBETALER' AND PA.REGNSKABS_ID = "
        ":REGNSKABS_ID ORDER BY PA.ID) AS REL_DEBITOR_NR, (SELECT PB.BYNAVN FROM TPOSTBY PB WHERE "
        "PB.POSTNR = R.REL_POSTNR) AS REL_BYNAVN FROM "
        "SP_FIND_RELATIONS(:ELEVID, :WORKDATE, :SKOLEAR, :SKOLEID) R");
}

// Two datasets are given a pointer to the transaction held in write, so it must be built before
// them and outlive them. The group lookup only reads and gets none.
TfrFamilie::TfrFamilie(QWidget *Owner)
    : TZopBaseFrame(Owner)
    , write(std::make_unique<db::Transaction>(&DM().pFIBDatabase, db::Transaction::writeParams))
    , relationer(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , relationGrupper(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , grupper(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , trWrite(*write)
    , dsRelationer(*relationer)
    , dsRelationGrupper(*relationGrupper)
    , dsluGrupper(*grupper)
{
    setObjectName(QStringLiteral("frFamilie"));
    setWindowTitle(QStringLiteral("Familie"));

    dsRelationer.setObjectName(QStringLiteral("dsRelationer"));
    dsRelationer.setSelectSQL(SelectSQL());
    // Worked out per record from three columns. Besides being shown in the grid, the result is
    // what RelationIsPupil is asked about when deciding whether the relation can be opened as a
    // pupil.
    dsRelationer.addCalculatedField(QStringLiteral("calcREL"), [](const db::DataSet::Record &r) {
        return QVariant(CalcRel(r.fieldByName(QStringLiteral("SLET_VEKTOR")).asInteger(),
                                r.fieldByName(QStringLiteral("REL_TYPE")).asString(),
                                r.fieldByName(QStringLiteral("REL_KON")).asInteger()));
    });
    const std::pair<const char *, const char *> phones[] = {{"calcTlfHjem", "REL_TLF_HJEM"},
                                                            {"calcTlfMobil", "REL_TLF_MOBIL"},
                                                            {"calcTlfArb", "REL_TLF_ARB"}};
    // The column name is captured by value, because the function runs when records are read, long
    // after the loop's variables are gone. For the second pair, calcTlfMobil becomes the formatted
    // text of REL_TLF_MOBIL; the stored number is left as it is.
    for (const auto &[calc, field] : phones) {
        const QString source = QLatin1String(field);
        dsRelationer.addCalculatedField(QLatin1String(calc), [source](
                                                                 const db::DataSet::Record &r) {
            return QVariant(TFormatTelefonnummer::FormatNumber(r.fieldByName(source).asString()));
        });
    }
    dsRelationer.addCalculatedField(
        QStringLiteral("calcSAMBOENDE"), [](const db::DataSet::Record &r) {
            // Only the value 1 gives the house sign; other values leave the cell empty. The payer
            // column below works the same way with a check mark.
            return QVariant(r.fieldByName(QStringLiteral("SAMBOENDE")).asInteger() == 1
                                ? QStringLiteral("\u2302")
                                : QString());
        });
    dsRelationer.addCalculatedField(
        QStringLiteral("calcBetaler"), [](const db::DataSet::Record &r) {
            return QVariant(r.fieldByName(QStringLiteral("REL_ER_BETALER")).asInteger() == 1
                                ? QStringLiteral("\u2714")
                                : QString());
        });

    dsRelationGrupper.setObjectName(QStringLiteral("dsRelationGrupper"));
    dsRelationGrupper.setSelectSQL(QStringLiteral(
        "SELECT G.ID AS GRUPPEID, G.GRUPPENAVN, GPR.TILKNYTNING, GPR.PERSONID, GPR.RAEKKEFOELGE "
        "FROM TGRUPPEPERSONRELATION GPR INNER JOIN TGRUPPE G ON G.ID = GPR.GRUPPEID WHERE "
        "GPR.PERSONID = :PERSONID AND G.SKOLEARID = :SKOLEARID ORDER BY G.GRUPPENAVN"));
    dsRelationGrupper.setInsertSQL(QStringLiteral(
        "INSERT INTO TGRUPPEPERSONRELATION (GRUPPEID, PERSONID, TILKNYTNING, RAEKKEFOELGE) "
        "VALUES (:GRUPPEID, :PERSONID, :TILKNYTNING, :RAEKKEFOELGE)"));
    // Group and person together identify a membership, so only TILKNYTNING is updated here. Moving
    // someone to another group takes a delete and an insert. GRUPPENAVN comes from the join and is
    // not written by these statements.
    dsRelationGrupper.setUpdateSQL(
        QStringLiteral("UPDATE TGRUPPEPERSONRELATION SET TILKNYTNING = :TILKNYTNING WHERE "
                       "GRUPPEID = :OLD_GRUPPEID AND PERSONID = :OLD_PERSONID"));
    dsRelationGrupper.setDeleteSQL(QStringLiteral(
        "DELETE FROM TGRUPPEPERSONRELATION WHERE GRUPPEID = :OLD_GRUPPEID AND PERSONID = "
        ":OLD_PERSONID"));
    dsluGrupper.setObjectName(QStringLiteral("dsluGrupper"));
    dsluGrupper.setSelectSQL(QStringLiteral("SELECT ID, GRUPPENAVN, SKOLEARID FROM TGRUPPE WHERE "
                                            "SKOLEARID = :SKOLEARID ORDER BY GRUPPENAVN"));

    relationerModel = std::make_unique<db::DataSetModel>(&dsRelationer);
    grupperModel = std::make_unique<db::DataSetModel>(&dsRelationGrupper);
    luGrupperModel = std::make_unique<db::DataSetModel>(&dsluGrupper);

    auto action = [this](const char *name, const char *text) {
        auto *a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    actTilfoej = action("actTilfoej", "Tilføj..");
    actRediger = action("actRediger", "Redigér..");
    actFjern = action("actFjern", "Fjern");
    actVisIElevvindue = action("actVisIElevvindue", "Vis i elevvindue...");
    actVisKontokort = action("actVisKontokort", "Vis &kontokort");
    actKoerAbonnement = action("actKoerAbonnement", "Kør abonnement");
    actGruppeTilfoej = action("actGruppeTilfoej", "Tilføj");
    actGruppeFjern = action("actGruppeFjern", "Fjern");
    actGruppeRediger = action("actGruppeRediger", "Rediger");
    // The account card and the subscription run of a payer come with the customer register.
    actVisKontokort->setEnabled(false);
    actKoerAbonnement->setEnabled(false);

    const std::pair<QAction *, void (TfrFamilie::*)()> handlers[] = {
        {actTilfoej, &TfrFamilie::actTilfoejExecute},
        {actRediger, &TfrFamilie::actRedigerExecute},
        {actFjern, &TfrFamilie::actFjernExecute},
        {actVisIElevvindue, &TfrFamilie::actVisIElevvindueExecute},
        {actVisKontokort, &TfrFamilie::actVisKontokortExecute},
        {actKoerAbonnement, &TfrFamilie::actKoerAbonnementExecute},
        {actGruppeTilfoej, &TfrFamilie::actGruppeTilfoejExecute},
        {actGruppeFjern, &TfrFamilie::actGruppeFjernExecute},
        {actGruppeRediger, &TfrFamilie::actGruppeRedigerExecute},
    };
    // Each handler runs inside showErrorsOf, so it may throw instead of reporting errors itself;
    // without that, the exception would run into Qt's signal delivery. The method pointer is
    // copied into the lambda because the table is local to the constructor.
    for (const auto &[a, handler] : handlers)
        connect(a, &QAction::triggered, this,
                [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); });

    cxgRelationer = new grid::GridView(this);
    cxgRelationer->setObjectName(QStringLiteral("cxgRelationer"));
    cxgRelationer->setSourceModel(relationerModel.get());
    cxgRelationer->setKeyField(QStringLiteral("REL_ID"));
    cxgRelationer->setMultiSelect(true);
    cxgRelationer->setIncrementalSearch(true);
    // Cells cannot be edited in place, which leaves the double click free to open the relation
    // editor through actRediger.
    cxgRelationer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgRelationer->installEventFilter(this);
    pmRelationer = new QMenu(this);
    pmRelationer->setObjectName(QStringLiteral("pmRelationer"));
    pmRelationer->addAction(actTilfoej);
    pmRelationer->addAction(actRediger);
    pmRelationer->addAction(actFjern);
    pmRelationer->addAction(actVisIElevvindue);
    sepBetaler = pmRelationer->addSeparator();
    pmRelationer->addAction(actVisKontokort);
    pmRelationer->addAction(actKoerAbonnement);
    cxgRelationer->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so the viewport does
    // the mapping. Mapping from the grid itself would shift the menu by the height of the header.
    connect(cxgRelationer, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        pmRelationer->popup(cxgRelationer->viewport()->mapToGlobal(at));
    });
    connect(cxgRelationer, &QAbstractItemView::doubleClicked, actRediger, &QAction::trigger);

    // The frame filters the events of every box made here, which lets eventFilter uncover a secret
    // value while the mouse is over it.
    auto readOnly = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->installEventFilter(this);
        return e;
    };
    edFornavn = readOnly("edFornavn");
    edEfternavn = readOnly("edEfternavn");
    edAdresse1 = readOnly("edAdresse1");
    edAdresse2 = readOnly("edAdresse2");
    edPostnr = readOnly("edPostnr");
    edBynavn = readOnly("edBynavn");
    edTlfHjem = readOnly("edTlfHjem");
    edTlfMobil = readOnly("edTlfMobil");
    edTlfArb = readOnly("edTlfArb");
    edEmail = readOnly("edEmail");
    mKommentar = new QPlainTextEdit(this);
    mKommentar->setObjectName(QStringLiteral("mKommentar"));
    mKommentar->setReadOnly(true);
    mKommentar->setMaximumHeight(60);
    lblDebitornr = new QLabel(QStringLiteral("Debitornr:"), this);
    lblDebitornr->setObjectName(QStringLiteral("lblDebitornr"));
    edDebitornr = readOnly("edDebitornr");

    pcFamilie = new QTabWidget(this);
    pcFamilie->setObjectName(QStringLiteral("pcFamilie"));
    pcFamilie->setTabPosition(QTabWidget::South);
    tsPersonData = new QWidget(pcFamilie);
    tsPersonData->setObjectName(QStringLiteral("tsPersonData"));
    auto *data = new QGridLayout(tsPersonData);
    int row = 0;
    // Adds one captioned row and moves the shared row counter on. A single box spans columns 1 and
    // 2, while a pair shares them, as the postcode and town do. Rows without a caption are added
    // directly and must advance row themselves, or the next line would land on top of them.
    auto line = [&](const char *caption, QWidget *a, QWidget *b = nullptr) {
        data->addWidget(new QLabel(QString::fromUtf8(caption), tsPersonData), row, 0);
        if (b) {
            data->addWidget(a, row, 1);
            data->addWidget(b, row, 2);
        } else {
            data->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    line("Fornavn(e):", edFornavn);
    line("Efternavn:", edEfternavn);
    line("Adresse:", edAdresse1);
    data->addWidget(edAdresse2, row++, 1, 1, 2);
    line("Postnr./by:", edPostnr, edBynavn);
    line("Tlf hjem:", edTlfHjem);
    line("Tlf mobil:", edTlfMobil);
    line("Tlf arbejde:", edTlfArb);
    line("Email:", edEmail);
    data->addWidget(mKommentar, row++, 1, 1, 2);
    data->addWidget(lblDebitornr, row, 0);
    data->addWidget(edDebitornr, row++, 1, 1, 2);
    btnRediger = ButtonForAction(actRediger, tsPersonData, "btnRediger");
    btnTilfoej = ButtonForAction(actTilfoej, tsPersonData, "btnTilfoej");
    btnFjern = ButtonForAction(actFjern, tsPersonData, "btnFjern");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRediger);
    buttons->addWidget(btnTilfoej);
    buttons->addWidget(btnFjern);
    buttons->addStretch();
    data->addLayout(buttons, row++, 0, 1, 3);
    data->setColumnStretch(2, 1);
    // The rows above use numbers 0 to 11, so row is 12 here: an empty row that takes the spare
    // height and keeps the boxes together at the top.
    data->setRowStretch(row, 1);

    tsGrupper = new QWidget(pcFamilie);
    tsGrupper->setObjectName(QStringLiteral("tsGrupper"));
    cxgGrupper = new grid::GridView(tsGrupper);
    cxgGrupper->setObjectName(QStringLiteral("cxgGrupper"));
    cxgGrupper->setSourceModel(grupperModel.get());
    cxgGrupper->setKeyField(QStringLiteral("GRUPPEID"));
    cxgGrupper->setColumns({
        {QStringLiteral("GRUPPENAVN"), QStringLiteral("Gruppe"), {}, true, 160},
        {QStringLiteral("TILKNYTNING"), QStringLiteral("Tilknytning"), {}, true, 120},
    });
    cxgGrupper->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(cxgGrupper, &QAbstractItemView::doubleClicked, actGruppeRediger, &QAction::trigger);
    pmGrupper = new QMenu(this);
    pmGrupper->setObjectName(QStringLiteral("pmGrupper"));
    pmGrupper->addAction(actGruppeTilfoej);
    pmGrupper->addAction(actGruppeFjern);
    pmGrupper->addAction(actGruppeRediger);
    cxgGrupper->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgGrupper, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        pmGrupper->popup(cxgGrupper->viewport()->mapToGlobal(at));
    });
    btnGruppeTilfoej = ButtonForAction(actGruppeTilfoej, tsGrupper, "btnGruppeTilfoej");
    btnGruppeFjern = ButtonForAction(actGruppeFjern, tsGrupper, "btnGruppeFjern");
    auto *groups = new QVBoxLayout(tsGrupper);
    groups->addWidget(new QLabel(QStringLiteral("Medlem af nedenstående grupper:"), tsGrupper));
    groups->addWidget(cxgGrupper, 1);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(btnGruppeTilfoej);
    groupButtons->addWidget(btnGruppeFjern);
    groupButtons->addStretch();
    groups->addLayout(groupButtons);

    pcFamilie->addTab(tsPersonData, QStringLiteral("Person data"));
    pcFamilie->addTab(tsGrupper, QStringLiteral("Grupper"));

    // The group lookup's grid, lent to the lookup window while it runs.
    cxgluGrupper = new grid::GridView(this);
    cxgluGrupper->setObjectName(QStringLiteral("cxgluGrupper"));
    cxgluGrupper->setSourceModel(luGrupperModel.get());
    cxgluGrupper->setKeyField(QStringLiteral("ID"));
    cxgluGrupper->setMultiSelect(true);
    cxgluGrupper->setColumns(
        {{QStringLiteral("GRUPPENAVN"), QStringLiteral("Gruppe"), {}, true, 200},
         {QStringLiteral("ID"), QString(), {}, false},
         {QStringLiteral("SKOLEARID"), QString(), {}, false}});
    cxgluGrupper->hide();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(cxgRelationer, 1);
    outer->addWidget(pcFamilie);

    // TfrFamilie.Create
    const TSkole *skole = Bruger().Skole.get();
    // The payer parts are for private schools only. The customer number's label and box keep the
    // visibility set here, whereas relationChanged narrows the two actions and the separator
    // further, to relations that are payers.
    const bool privat = skole && skole->IsPrivateSchool();
    sepBetaler->setVisible(privat);
    actVisKontokort->setVisible(privat);
    actKoerAbonnement->setVisible(privat);
    lblDebitornr->setVisible(privat);
    edDebitornr->setVisible(privat);
    pcFamilie->setCurrentWidget(tsPersonData);
    // Connected this late because relationChanged uses the boxes, actions and group dataset set up
    // above.
    connect(&dsRelationer, &db::DataSet::currentChanged, this,
            [this] { shell::showErrorsOf([this] { relationChanged(); }); });
    // The dataset is still closed, so this first call empties the boxes and disables the actions
    // that need a current row.
    relationChanged();
}

TfrFamilie::~TfrFamilie()
{
    // The grids go before the models they show.
    delete cxgRelationer;
    delete cxgGrupper;
    delete cxgluGrupper;
    // A write transaction still active here belongs to a change that was never committed, so it is
    // undone.
    if (trWrite.active())
        trWrite.rollback();
}

// Hides only the tab; openGroups goes on reading the groups for each relation shown.
void TfrFamilie::SetGrupperTabVisible(bool Visible)
{
    pcFamilie->setTabVisible(pcFamilie->indexOf(tsGrupper), Visible);
}

// The pupil id must be stored before reload, which uses it as a query parameter. The class text is
// kept as the suggested answer when the relation is added to a group.
void TfrFamilie::LoadPerson(int AElevId, const QString &AKlassebetegnelse)
{
    ElevId = AElevId;
    Klassebetegnelse = AKlassebetegnelse;
    StyleDangerButton(btnFjern);
    reload(QVariant());
    auto extra = std::make_unique<TpzJSONobject>();
    extra->AddInteger(QStringLiteral("StamdataBrugerId"), ElevId);
    // The cursor is put on the first row both before and after the logging, so the tab opens at
    // the top wherever LogTabViewed leaves it.
    dsRelationer.first();
    LogTabViewed(dsRelationer, QStringLiteral("REL_CPRNR"), std::move(extra),
                 QStringLiteral("REL_SKOLEKODE"));
    dsRelationer.first();
}

void TfrFamilie::reload(const QVariant &FocusId)
{
    // No calcREL column means the grid has not been set up yet. The columns and the sorting are
    // therefore applied on the first load only, and later reloads leave them as they are.
    const bool wasSorted = cxgRelationer->columnOfField(QStringLiteral("calcREL")) >= 0;
    dsRelationer.close();
    // The parameters are set afresh on each reload, so a changed work date, school year, school or
    // set of books takes effect here.
    dsRelationer.setParam(QStringLiteral("ELEVID"), ElevId);
    dsRelationer.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    dsRelationer.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    dsRelationer.setParam(QStringLiteral("SKOLEID"), Bruger().GetAktuelSkoleId());
    dsRelationer.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    // Shows whether relationChanged ran in the meantime. If the counter is 3 here and opening
    // moves the cursor once, it is 4 at the end and nothing more is needed. If it is still 3, no
    // change was signalled and the last lines make the call, so the boxes do not keep the previous
    // pupil's data.
    const int changesBefore = relationChanges;
    dsRelationer.open();
    if (!wasSorted) {
        const TSkole *skole = Bruger().Skole.get();
        cxgRelationer->setColumns({
            {QStringLiteral("calcSAMBOENDE"), QStringLiteral(" "), {}, true, 24},
            {QStringLiteral("calcREL"), QStringLiteral(" "), {}, true, 24},
            {QStringLiteral("REL_FORNAVN"), QStringLiteral("Fornavn"), {}, true, 120},
            {QStringLiteral("REL_EFTERNAVN"), QStringLiteral("Efternavn"), {}, true, 120},
            {QStringLiteral("REL_SKOLE_ELLER_RELTYPE"),
             QStringLiteral("Skole/relation"),
             {},
             true,
             160},
            {QStringLiteral("calcBetaler"),
             QStringLiteral("Betaler"),
             {},
             skole && skole->IsPrivateSchool(),
             50},
        });
        cxgRelationer->sortByField(QStringLiteral("REL_SKOLE_ELLER_RELTYPE"));
    }
    if (FocusId.isValid())
        cxgRelationer->locateId(FocusId.toString());
    // Opening usually moved to the first row already, which showed it and read its groups.
    if (relationChanges == changesBefore)
        relationChanged();
}

int TfrFamilie::currentRelId() const
{
    return familyInt(dsRelationer, "REL_ID");
}

// Runs for each new current relation and also when there is none. The groups must be opened before
// the last lines, because the two group actions depend on whether that dataset has rows.
void TfrFamilie::relationChanged()
{
    ++relationChanges;
    showRelation();
    openGroups();
    const bool payer = familyInt(dsRelationer, "REL_ER_BETALER") == 1;
    const TSkole *skole = Bruger().Skole.get();
    const bool privat = skole && skole->IsPrivateSchool();
    actVisKontokort->setVisible(privat && payer);
    actKoerAbonnement->setVisible(privat && payer);
    sepBetaler->setVisible(privat && payer);

    const bool hasRow =
        dsRelationer.active() && !dsRelationer.isEmpty() && dsRelationer.recNo() >= 0;
    actRediger->setEnabled(hasRow);
    actFjern->setEnabled(hasRow && RelationRemovable(familyInt(dsRelationer, "SLET_VEKTOR")));
    actVisIElevvindue->setEnabled(hasRow && RelationIsPupil(familyText(dsRelationer, "calcREL")));
    // Adding needs a pupil but no current row, so the first relation can be added to an empty
    // list.
    actTilfoej->setEnabled(ElevId != 0);
    actGruppeTilfoej->setEnabled(hasRow);
    const bool groupRow = dsRelationGrupper.active() && !dsRelationGrupper.isEmpty();
    actGruppeFjern->setEnabled(groupRow);
    actGruppeRediger->setEnabled(groupRow);
}

void TfrFamilie::showRelation()
{
    const db::DataSet &ds = dsRelationer;
    edFornavn->setText(familyText(ds, "REL_FORNAVN"));
    edEfternavn->setText(familyText(ds, "REL_EFTERNAVN"));
    edAdresse1->setText(familyText(ds, "REL_ADRESSE1"));
    edAdresse2->setText(familyText(ds, "REL_ADRESSE2"));
    // A missing postcode gives two empty boxes; without the test the number would be shown as 0.
    const QVariant postnr = familyValue(ds, "REL_POSTNR");
    edPostnr->setText(postnr.isNull() ? QString() : QString::number(postnr.toInt()));
    // The town comes with the relation's row: the whole postal list would cost a statement.
    edBynavn->setText(postnr.isNull() ? QString() : familyText(ds, "REL_BYNAVN"));
    edTlfHjem->setText(familyText(ds, "calcTlfHjem"));
    edTlfMobil->setText(familyText(ds, "calcTlfMobil"));
    edTlfArb->setText(familyText(ds, "calcTlfArb"));
    edEmail->setText(familyText(ds, "REL_EMAIL"));
    mKommentar->setPlainText(familyText(ds, "REL_KOMMENTAR"));
    edDebitornr->setText(familyText(ds, "REL_DEBITOR_NR"));

    // One flag covers all three phone boxes, and another covers the four address boxes including
    // postcode and town.
    const bool secretPhone = familyInt(ds, "REL_HEMMTELEFON") == 1;
    for (QLineEdit *box : {edTlfHjem, edTlfMobil, edTlfArb})
        setSecret(box, secretPhone, QStringLiteral("Hemmeligt nummer"));
    const bool secretAddress = familyInt(ds, "REL_HEMMADRESSE") == 1;
    for (QLineEdit *box : {edAdresse1, edAdresse2, edPostnr, edBynavn})
        setSecret(box, secretAddress, QStringLiteral("Hemmelig adresse"));
}

// Both states are written in full, so a box that was secret for the previous relation becomes
// plain again for the next. If the mouse is already over the box when the relation changes, no
// Enter event follows, so underMouse keeps the text readable until the mouse leaves.
void TfrFamilie::setSecret(QLineEdit *Box, bool Secret, const QString &Hint)
{
    Box->setProperty(familySecretProperty, Secret ? 1 : 0);
    Box->setEchoMode(Secret && !Box->underMouse() ? QLineEdit::Password : QLineEdit::Normal);
    Box->setStyleSheet(Secret ? DM().HiddenStyleSheet() : QString());
    Box->setToolTip(Secret ? Hint : QString());
}

// Covers two jobs: uncovering secret boxes under the mouse, and the grid's keyboard shortcuts.
// Mouse events are passed on to the base class, so the boxes still handle them as usual.
bool TfrFamilie::eventFilter(QObject *Watched, QEvent *Event)
{
    if (auto *box = qobject_cast<QLineEdit *>(Watched)) {
        if (box->property(familySecretProperty).toInt() == 1) {
            if (Event->type() == QEvent::Enter)
                box->setEchoMode(QLineEdit::Normal);
            else if (Event->type() == QEvent::Leave)
                box->setEchoMode(QLineEdit::Password);
        }
    } else if (Watched == cxgRelationer && Event->type() == QEvent::KeyPress) {
        // Enter edits, Insert adds and Delete removes. The key is swallowed even when its action
        // is disabled, so the grid does not act on it instead: Delete on a relation that may not
        // be removed does nothing.
        auto *key = static_cast<QKeyEvent *>(Event);
        QAction *target = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? actRediger
                          : key->key() == Qt::Key_Insert                              ? actTilfoej
                          : key->key() == Qt::Key_Delete                              ? actFjern
                                                                                      : nullptr;
        if (target) {
            if (target->isEnabled())
                target->trigger();
            return true;
        }
    }
    return TZopBaseFrame::eventFilter(Watched, Event);
}

// Closing comes first, so that without a current relation the group list is empty instead of still
// showing the previous person's groups. Only groups of the current school year are read.
void TfrFamilie::openGroups()
{
    dsRelationGrupper.close();
    const int relId = currentRelId();
    if (relId == 0)
        return;
    dsRelationGrupper.setParam(QStringLiteral("PERSONID"), relId);
    dsRelationGrupper.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    dsRelationGrupper.open();
}

void TfrFamilie::changed()
{
    if (OnChanged)
        OnChanged(*this);
}

void TfrFamilie::actTilfoejExecute()
{
    // The destructor calls changed() on every way out: after OK, after a cancel and when an
    // exception passes through. As notify is declared before the editor, the editor is already
    // destroyed by then. OnChanged must not throw here, because an exception leaving a destructor
    // ends the program.
    struct Notify
    {
        TfrFamilie &frame;
        ~Notify() { frame.changed(); }
    } notify{*this};
    TFRelationsAttributer editor(this);
    editor.ElevId = ElevId;
    editor.NewRelation = true;
    if (shell::runModal(editor) == QDialog::Accepted)
        reload(editor.PersonId);
}

void TfrFamilie::actRedigerExecute()
{
    if (!dsRelationer.active() || dsRelationer.isEmpty())
        return;
    struct Notify
    {
        TfrFamilie &frame;
        ~Notify() { frame.changed(); }
    } notify{*this};
    // Read before the editor runs and kept for reload, which closes the dataset and then uses this
    // id to return to the same person.
    const int relId = currentRelId();
    TFRelationsAttributer editor(this);
    editor.ElevId = ElevId;
    editor.PersonId = relId;
    if (shell::runModal(editor) == QDialog::Accepted)
        reload(relId);
}

// Repeats the check that enables the action, then asks the user. With economy in use, a payer of
// this pupil, or of a running subscription, must be released first, and the method stops with a
// message. Answering No still calls changed().
void TfrFamilie::actFjernExecute()
{
    if (!dsRelationer.active() || dsRelationer.isEmpty() ||
        !RelationRemovable(familyInt(dsRelationer, "SLET_VEKTOR")))
        return;
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette familiemedlemmet?"),
                            QStringLiteral("Bekræft"))) {
        changed();
        return;
    }
    const int relId = currentRelId();
    if (familyEconomySchool()) {
        TUvoIntegration uvo(DM().pFIBDatabase, DM().pFIBTransactionRead, trWrite);
        if (uvo.IsPayerOfPupil(relId, ElevId)) {
            Dialogs().error(QStringLiteral("Den person du forsøger at fjerne er registreret som "
                                           "betaler. Registreringen som betaler skal fjernes "
                                           "først."),
                            QStringLiteral("Fejl"));
            return;
        }
        if (uvo.HasRunningSubscriptionsWithPayer(relId, ElevId)) {
            Dialogs().error(QStringLiteral("Den person er betaler for et aktivt abonnement. Dette "
                                           "abonnement skal afsluttes først."),
                            QStringLiteral("Fejl"));
            return;
        }
    }
    {
        // The block ends the query and the guard before reload opens the dataset again. The
        // statement deletes the link from this pupil to the relation, not the person, and leaves a
        // link stored in the opposite direction alone.
        db::TransactionGuard guard(trWrite);
        db::Query q(DM().pFIBDatabase, trWrite,
                    QStringLiteral("DELETE FROM TPERSONRELATION WHERE HOVEDPERSONID = :ELEVID AND "
                                   "AFLEDTPERSONID = :REL_ID"));
        q.setParam(QStringLiteral("ELEVID"), ElevId);
        q.setParam(QStringLiteral("REL_ID"), relId);
        q.execQuery();
        guard.commit();
    }
    reload(QVariant());
    changed();
}

void TfrFamilie::actVisIElevvindueExecute()
{
    if (!RelationIsPupil(familyText(dsRelationer, "calcREL")))
        return;
    const QStringList ids{QString::number(currentRelId())};
    // An existing pupil window is given the id to show. Otherwise ShowElever gets a pointer to the
    // local list, which is valid only until this method returns.
    if (PupilWindow)
        PupilWindow->ShowPersonListAndRefresh(ids);
    else
        ShowElever(this, &ids);
}

void TfrFamilie::actVisKontokortExecute()
{
    if (familyInt(dsRelationer, "REL_ER_BETALER") != 1)
        throw std::runtime_error("Personen skal være markeret som betaler");
}

void TfrFamilie::actKoerAbonnementExecute()
{
    if (familyInt(dsRelationer, "REL_ER_BETALER") != 1)
        throw std::runtime_error("Personen skal være markeret som betaler");
}

void TfrFamilie::actGruppeTilfoejExecute()
{
    const int relId = currentRelId();
    if (relId == 0)
        return;
    // The school year's groups are read on first use, and the dataset then stays open for later
    // lookups.
    if (!dsluGrupper.active()) {
        dsluGrupper.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
        dsluGrupper.open();
    }
    TvndLookup lookup(this);
    lookup.GridView = cxgluGrupper;
    lookup.Caption = QStringLiteral("Vælg én eller flere grupper");
    lookup.KeyField = QStringLiteral("ID");
    if (!lookup.Execute(this))
        return;
    // No value means the user cancelled, and nothing is added. An empty answer is accepted and
    // stored as NULL further down. The same text applies to all the groups chosen.
    const std::optional<QString> tilknytning =
        Dialogs().askText(QStringLiteral("Gruppetilmelding"),
                          QStringLiteral("Angiv en gruppetilknytning"), Klassebetegnelse);
    if (!tilknytning)
        return;
    QList<int> chosen;
    for (int i = 0; i < lookup.GetSelectedCount(); ++i)
        chosen << lookup.GetSelectedIds(i);
    // Holds the groups the person is already in, so that choosing one of them again is passed
    // over. Each group added below joins the list, which also stops an id that occurs twice among
    // the chosen ones.
    QList<int> member;
    for (int row = 0; row < dsRelationGrupper.recordCount(); ++row)
        member << dsRelationGrupper.value(row, dsRelationGrupper.fieldIndex("GRUPPEID")).toInt();
    // One transaction spans the whole loop and is committed after the last group, so an error
    // halfway leaves none of the chosen groups committed.
    db::TransactionGuard guard(trWrite);
    for (const int gruppeId : std::as_const(chosen)) {
        if (member.contains(gruppeId))
            continue;
        // The person is placed last in the group. If the highest RAEKKEFOELGE is 7, next becomes
        // 8. For a group without members, Max returns a row holding NULL, which counts as 0 and
        // gives 1.
        db::Query max(DM().pFIBDatabase, trWrite,
                      QStringLiteral("SELECT Max(RAEKKEFOELGE) MAX_VALUE FROM "
                                     "TGRUPPEPERSONRELATION WHERE GRUPPEID = :GRUPPEID"));
        max.setParam(QStringLiteral("GRUPPEID"), gruppeId);
        max.execQuery();
        const int next = (max.eof() || max.fieldByName(QStringLiteral("MAX_VALUE")).isNull()
                              ? 0
                              : max.fieldByName(QStringLiteral("MAX_VALUE")).asInteger()) +
                         1;
        max.close();
        dsRelationGrupper.append();
        dsRelationGrupper.setFieldValue(QStringLiteral("GRUPPEID"), gruppeId);
        dsRelationGrupper.setFieldValue(QStringLiteral("PERSONID"), relId);
        dsRelationGrupper.setFieldValue(QStringLiteral("TILKNYTNING"),
                                        tilknytning->isEmpty() ? QVariant()
                                                               : QVariant(*tilknytning));
        dsRelationGrupper.setFieldValue(QStringLiteral("RAEKKEFOELGE"), next);
        dsRelationGrupper.post();
        member << gruppeId;
    }
    guard.commit();
    // The rows appended above carry no GRUPPENAVN, which comes from the join, so the groups are
    // read again to show their names.
    openGroups();
    relationChanged();
}

void TfrFamilie::actGruppeFjernExecute()
{
    if (!dsRelationGrupper.active() || dsRelationGrupper.isEmpty())
        return;
    const QString navn = familyText(dsRelationGrupper, "GRUPPENAVN");
    if (!Dialogs().askYesNo(
            QStringLiteral("De er ved at fjerne relationen til gruppen: [%1] \rVil du det?")
                .arg(navn),
            QStringLiteral("Bekræft")))
        return;
    db::TransactionGuard guard(trWrite);
    dsRelationGrupper.deleteRecord();
    guard.commit();
    // Reads the groups again and resets the actions, so Fjern and Rediger are disabled once the
    // last group is gone.
    relationChanged();
}

void TfrFamilie::actGruppeRedigerExecute()
{
    if (!dsRelationGrupper.active() || dsRelationGrupper.isEmpty())
        return;
    const QString old = familyText(dsRelationGrupper, "TILKNYTNING");
    // A cancel falls back to the old text, so the row is then posted with its value unchanged. A
    // NULL is read as an empty text and written back as NULL.
    const QString answer = Dialogs()
                               .askText(QStringLiteral("Grupperelation"),
                                        QStringLiteral("Rediger gruppetilknytningen?"), old)
                               .value_or(old);
    // The groups need no new reading afterwards: only TILKNYTNING changes, and the list is sorted
    // by group name.
    db::TransactionGuard guard(trWrite);
    dsRelationGrupper.edit();
    dsRelationGrupper.setFieldValue(QStringLiteral("TILKNYTNING"),
                                    answer.isEmpty() ? QVariant() : QVariant(answer));
    dsRelationGrupper.post();
    guard.commit();
}
