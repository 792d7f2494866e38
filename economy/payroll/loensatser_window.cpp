/*
 * Builds the rate window with one grid per tab, and ties the tabs to one write transaction so that
 * edits on different pages are kept or dropped together. The constructor only makes widgets; Load
 * must follow, since it starts the transaction, creates the datasets and columns and picks the
 * first page. A rate table is queried when its tab is first shown, and the agreement filter is
 * laid on again at each tab change. Posted edits set a flag through the datasets' state signal,
 * and done reads that flag to decide whether to ask about saving. Whatever is not committed by
 * then is rolled back in the destructor.
 */
#include "economy/payroll/loensatser_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/widget_names.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using shell::named;

const char *const satsFormat = "#,##0.00";

// Builds the id and name pairs for a drop-down when the closure is called, not here, so it follows
// the dataset's current rows. It holds the bare pointer, so the dataset must be alive at every
// call.
grid::LookupItems satserLookup(db::DataSet *ds)
{
    return [ds] {
        QList<std::pair<QVariant, QString>> items;
        for (int row = 0; row < ds->recordCount(); ++row)
            items.append({ds->value(row, ds->fieldIndex(QStringLiteral("ID"))),
                          ds->value(row, ds->fieldIndex(QStringLiteral("NAVN"))).toString()});
        return items;
    };
}

} // namespace

// Touches no database. The currentChanged handler is connected at the end of Load, so choosing a
// tab here opens no dataset.
TfrmLoenSatser::TfrmLoenSatser(QWidget *Owner, int LoenKodeId)
    : TBaseFormUvo(Owner)
    , loenKodeId(LoenKodeId)
{
    setObjectName(QStringLiteral("frmLoenSatser"));
    setWindowTitle(QStringLiteral("Satser og tillæg"));
    SetDesignFormStyle(TFormStyle::StayOnTop);

    pcSatser = named(new QTabWidget(this), "pcSatser");
    // Fills the grid member through the reference and returns the tab's widget. openPage and
    // actIndsaetExecute later compare those widget pointers to find the dataset, so the order of
    // the tabs can change freely.
    const auto page = [this](const char *name, const char *caption, grid::GridView *&view,
                             const char *gridName) {
        QWidget *w = named(new QWidget(pcSatser), name);
        view = named(new grid::GridView(w), gridName);
        (new QVBoxLayout(w))->addWidget(view);
        pcSatser->addTab(w, QString::fromUtf8(caption));
        return w;
    };
    tsBasisloen = page("tsBasisloen", "Basisløn/Skalaløn", cxgBasisloen, "cxgBasisloen");
    tsOmraadeTillaeg =
        page("tsOmraadeTillaeg", "Område-/stedtillæg", cxgOmraadeTillaeg, "cxgOmraadeTillaeg");
    tsOK2008 = page("tsOK2008", "OK2008 tillæg", cxgOK2008, "cxgOK2008");
    tsUndervisning =
        page("tsUndervisning", "Undervisningstillæg", cxgUndervisning, "cxgUndervisning");
    pcSatser->setCurrentWidget(tsOmraadeTillaeg);
    btnIndsaet = named(new QPushButton(QStringLiteral("Indsæt"), this), "btnIndsaet");
    btnLuk = named(new QPushButton(QStringLiteral("Luk"), this), "btnLuk");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnIndsaet);
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcSatser, 1);
    layout->addLayout(buttons);
    resize(820, 520);

    connect(btnIndsaet, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { actIndsaetExecute(); }); });
    // reject ends in done, so this button goes through the same posting and save question as any
    // other way of closing the dialog.
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);
}

// Covers the paths where done ends nothing: a window deleted because Load threw, and one closed
// without changes, whose transaction is still active.
TfrmLoenSatser::~TfrmLoenSatser()
{
    if (trWrite && trWrite->active())
        trWrite->rollback();
}

// Call once, after construction and before showing. It throws on failure, and the caller then has
// to delete the window.
void TfrmLoenSatser::Load()
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    // This one flag decides whether the datasets get insert and update SQL, whether grid columns
    // can be edited and whether the insert button works.
    vedligehold = s.Config().IsTestEnvironment();
    db::Database &database = s.Database();
    trWrite = std::make_unique<db::Transaction>(database, db::Transaction::writeParams);
    trWrite->start();
    // Reading and writing both go through trWrite, so a grid shows the window's own uncommitted
    // rows and one commit or rollback covers all the tables.
    const auto makeSet = [&] {
        auto ds = std::make_unique<db::DataSet>(&database, trWrite.get(), trWrite.get());
        ds->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        return ds;
    };
    dsAnsaetType = makeSet();
    // Rows with REGNSKABS_ID 0 are taken along with those of the current one.
    dsAnsaetType->setSelectSQL(
        QStringLiteral("SELECT A.ID, A.NAVN FROM TUVOLO_ANSAET_TYPE A WHERE A.DELETED = 0 AND "
                       "A.REGNSKABS_ID IN (0, :REGNSKABS_ID)"));
    dsAnsaetType->open();
    dsOverenskomst = makeSet();
    dsOverenskomst->setSelectSQL(QStringLiteral("SELECT ID, NAVN FROM TUVOLO_OVERENSKOMST"));
    dsOverenskomst->open();

    struct Table
    {
        // Points at the member rather than holding a dataset, because the loop below creates the
        // dataset and stores it there.
        std::unique_ptr<db::DataSet> *ds;
        grid::GridView *view;
        const char *table;
        QStringList columns; // after the common ones
        // Runs parallel to columns: captions[i] heads columns[i], so both lists need the same
        // length and order.
        QStringList captions;
        const char *order;
    };
    Table tables[] = {
        {&dsBasisloen,
         cxgBasisloen,
         "TUVOLO_BASISLOEN",
         {"BASIS_LOEN_TRIN", "BELOEB"},
         {"Trin", "Beløb"},
         "BASIS_LOEN_TRIN"},
        {&dsOmraadeTillaeg,
         cxgOmraadeTillaeg,
         "TUVOLO_OMRAADE_TILLAEG",
         {"BASISTRIN", "SATS2", "SATS3", "SATS4", "SATS5", "SATS6"},
         {"Trin", "Sats II", "Sats III", "Sats IV", "Sats V", "Sats VI"},
         "BASISTRIN"},
        {&dsOK2008,
         cxgOK2008,
         "TUVOLO_OK2008_TILLAEG",
         {"BASIS_LOEN_TRIN", "BELOEB"},
         {"Trin", "Beløb"},
         "BASIS_LOEN_TRIN"},
        {&dsUndervisning,
         cxgUndervisning,
         "TUVOLO_UNDERVISN_TILLAEG",
         {"TIMER_FRA", "TIMER_TIL", "SATS"},
         {"Timer fra", "Timer til", "Sats"},
         "TIMER_FRA"},
    };
    const QStringList common{"FRA_DATO", "TIL_DATO", "ANSAET_TYPE_ID", "OVERENSKOMST_ID"};
    for (Table &t : tables) {
        *t.ds = makeSet();
        db::DataSet &ds = **t.ds;
        const QString table = QString::fromLatin1(t.table);
        // The same list feeds the select, insert and update. For TUVOLO_BASISLOEN it is FRA_DATO,
        // TIL_DATO, ANSAET_TYPE_ID, OVERENSKOMST_ID, BASIS_LOEN_TRIN, BELOEB; the select puts ID
        // before it and REGNSKABS_ID after it.
        const QStringList data = common + t.columns;
        ds.setSelectSQL(
            QStringLiteral("SELECT ID, %1, REGNSKABS_ID FROM %2 WHERE REGNSKABS_ID = "
                           ":REGNSKABS_ID AND DELETED = 0 ORDER BY OVERENSKOMST_ID, "
                           "ANSAET_TYPE_ID, %3")
                .arg(data.join(QStringLiteral(", ")), table, QString::fromLatin1(t.order)));
        if (vedligehold) {
            QStringList sets;
            for (const QString &c : data)
                sets << c + QStringLiteral(" = :") + c;
            // Only basic pay draws its id here; the supplement tables draw theirs on insert.
            const bool ownId = table == QLatin1String("TUVOLO_BASISLOEN");
            // Each parameter carries its column's name, giving for basic pay (ID, FRA_DATO, ...)
            // VALUES (:ID, :FRA_DATO, ...). REGNSKABS_ID is in the insert but not in the update,
            // so editing a row cannot move it to another one.
            const QStringList insertColumns =
                (ownId ? QStringList{QStringLiteral("ID")} : QStringList{}) + data +
                QStringList{QStringLiteral("REGNSKABS_ID")};
            QStringList values;
            for (const QString &c : insertColumns)
                values << u':' + c;
            ds.setInsertSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, insertColumns.join(QStringLiteral(", ")),
                                     values.join(QStringLiteral(", "))));
            ds.setUpdateSQL(QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID")
                                .arg(table, sets.join(QStringLiteral(", "))));
            if (ownId)
                ds.setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOLO_BASISLOEN_ID"));
        }
        // Remembers the previous state per dataset, as the signal handler reads only the new one.
        // Going from Edit or Insert back to Browse marks the window as changed; reaching Browse by
        // opening the dataset does not. The shared pointer keeps the remembered state alive after
        // Load returns.
        connect(&ds, &db::DataSet::stateChanged, this, [this, &ds, was = std::make_shared<int>(0)] {
            const auto state = ds.state();
            if (state == db::DataSet::State::Browse &&
                (*was == int(db::DataSet::State::Edit) || *was == int(db::DataSet::State::Insert)))
                changed = true;
            *was = int(state);
        });

        QList<grid::Column> columns;
        // The returned pointer is good only until the next add, which may move the list's
        // elements; use it at once.
        const auto add = [&](const QString &field, const QString &caption, const QString &format) {
            grid::Column c(field, caption, format);
            c.editable = vedligehold;
            c.filterable = true;
            columns << c;
            return &columns.last();
        };
        add(QStringLiteral("OVERENSKOMST_ID"), QStringLiteral("Overenskomst"), {})->lookup =
            satserLookup(dsOverenskomst.get());
        // Overrides the flag set in add: the agreement cannot be edited in the grid even in
        // maintenance mode. A new row gets it from actIndsaetExecute.
        columns.last().editable = false;
        if (!vedligehold)
            columns.last().lookup = nullptr;
        add(QStringLiteral("ANSAET_TYPE_ID"), QStringLiteral("Ansættelse"), {});
        columns.last().editable = false;
        if (vedligehold)
            columns.last().lookup = satserLookup(dsAnsaetType.get());
        add(QStringLiteral("FRA_DATO"), QStringLiteral("Fra dato"), {});
        add(QStringLiteral("TIL_DATO"), QStringLiteral("Til dato"), {});
        // SATS and SATS2 to SATS6 match the prefix and, like BELOEB, are shown with two decimals.
        // Steps and hours, such as BASISTRIN and TIMER_FRA, get no format.
        for (int i = 0; i < t.columns.size(); ++i)
            add(t.columns[i], t.captions[i],
                t.columns[i].startsWith(QLatin1String("SATS")) ||
                        t.columns[i] == QLatin1String("BELOEB")
                    ? QString::fromLatin1(satsFormat)
                    : QString());
        // Turns an id into its name by searching the lookup rows at display time. An id that is
        // not among them shows as empty text, for example an employment type left out by the
        // DELETED condition.
        const auto names = [](db::DataSet *set) {
            return [set](const QVariant &v) {
                const int row = [&] {
                    for (int r = 0; r < set->recordCount(); ++r)
                        if (set->value(r, set->fieldIndex(QStringLiteral("ID"))) == v)
                            return r;
                    return -1;
                }();
                return row < 0
                           ? QString()
                           : set->value(row, set->fieldIndex(QStringLiteral("NAVN"))).toString();
            };
        };
        // Positions 0 and 1 are the agreement and the employment type, so the first two add calls
        // must keep their order.
        columns[0].displayText = names(dsOverenskomst.get());
        columns[1].displayText = names(dsAnsaetType.get());
        t.view->setSourceModel(new db::DataSetModel(&ds, t.view));
        t.view->setColumns(columns);
    }
    btnIndsaet->setEnabled(vedligehold);

    // Must come before the page choice and openPage: the first needs sqlKode, the second filters
    // on overenskomstId.
    readLoenkode();
    if (loenKodeId != 0)
        pcSatser->setCurrentWidget(PageOf(LoenSatsSideForSqlKode(sqlKode)));
    // Called directly because the tab signal is not connected yet, and would not fire anyway if
    // the chosen page was already the current one.
    openPage(pcSatser->currentIndex());
    connect(pcSatser, &QTabWidget::currentChanged, this,
            [this](int index) { shell::showErrorsOf([&] { openPage(index); }); });
}

// Fetches the pay code's fields once, through the system's shared read transaction rather than
// trWrite. With id 0, or when no row matches, the members keep their defaults: the agreement stays
// null and nothing is filtered.
void TfrmLoenSatser::readLoenkode()
{
    if (laest || loenKodeId == 0)
        return;
    // Set before the query, so a failed read is not tried again.
    laest = true;
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    try {
        s.ReadTransaction().startIfNeeded();
        db::Query q(s.Database(), s.ReadTransaction(),
                    QStringLiteral("SELECT LK.SQL_KODE, LK.OVERENSKOMST_ID , LK.LOENKODE FROM "
                                   "TUVOLO_LOENKODER LK WHERE LK.ID = :LOENKODE_ID AND "
                                   "LK.DELETED = 0 AND LK.REGNSKABS_ID = :REGNSKABS_ID"));
        q.setParam(QStringLiteral("LOENKODE_ID"), loenKodeId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        if (!q.eof()) {
            sqlKode = q.field(0).asString();
            overenskomstId = q.field(1).variant();
            loenkode = q.field(2).asInteger();
        }
    } catch (const EDBException &) {
        throw std::runtime_error("Sql fejl ved hent Lønkode.");
    }
}

// The area-supplement page doubles as the fallback for a value outside the listed cases.
QWidget *TfrmLoenSatser::PageOf(TLoenSatsSide Side) const
{
    switch (Side) {
    case TLoenSatsSide::Basisloen:
        return tsBasisloen;
    case TLoenSatsSide::OK2008:
        return tsOK2008;
    case TLoenSatsSide::Undervisning:
        return tsUndervisning;
    case TLoenSatsSide::OmraadeTillaeg:
        break;
    }
    return tsOmraadeTillaeg;
}

// Pairs with PageOf and has the same fallback. The window keeps ownership; the result is null
// before Load, and the dataset may still be closed if its tab has not been shown.
db::DataSet *TfrmLoenSatser::DataSetOf(TLoenSatsSide Side) const
{
    switch (Side) {
    case TLoenSatsSide::Basisloen:
        return dsBasisloen.get();
    case TLoenSatsSide::OK2008:
        return dsOK2008.get();
    case TLoenSatsSide::Undervisning:
        return dsUndervisning.get();
    case TLoenSatsSide::OmraadeTillaeg:
        break;
    }
    return dsOmraadeTillaeg.get();
}

// Opens the page's dataset on the first visit only; later visits just filter again. An index
// without a page gives no dataset and goes straight to the filter.
void TfrmLoenSatser::openPage(int Index)
{
    QWidget *w = pcSatser->widget(Index);
    db::DataSet *ds = w == tsBasisloen        ? dsBasisloen.get()
                      : w == tsOK2008         ? dsOK2008.get()
                      : w == tsUndervisning   ? dsUndervisning.get()
                      : w == tsOmraadeTillaeg ? dsOmraadeTillaeg.get()
                                              : nullptr;
    if (ds && !ds->active())
        ds->open();
    applyFilter();
}

// Sets the same filter on all four grids, whether or not their datasets are open. With agreement 7
// they show only rows whose OVERENSKOMST_ID is 7; null and 0 both clear the filter.
void TfrmLoenSatser::applyFilter()
{
    // A pay code without an agreement shows every row.
    const bool filtered = !overenskomstId.isNull() && overenskomstId.toInt() != 0;
    for (grid::GridView *view : {cxgBasisloen, cxgOmraadeTillaeg, cxgOK2008, cxgUndervisning}) {
        if (filtered)
            view->setColumnFilter(QStringLiteral("OVERENSKOMST_ID"), overenskomstId.toInt());
        else
            view->clearColumnFilter();
    }
}

void TfrmLoenSatser::actIndsaetExecute()
{
    // The Insert key reaches this point even when the button is disabled, so the mode is tested
    // here too.
    if (!vedligehold)
        return;
    QWidget *w = pcSatser->currentWidget();
    // Only these two pages take new rows from here; on the other two the command does nothing.
    db::DataSet *ds = w == tsBasisloen        ? dsBasisloen.get()
                      : w == tsOmraadeTillaeg ? dsOmraadeTillaeg.get()
                                              : nullptr;
    if (!ds)
        return;
    ds->append();
    ds->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    // Gives the new row the agreement the grid is filtered on, so that it belongs to the rows
    // shown. Without an agreement the field is left unset.
    if (overenskomstId.toInt() > 0)
        ds->setFieldValue(QStringLiteral("OVERENSKOMST_ID"), overenskomstId);
}

void TfrmLoenSatser::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert) {
        shell::showErrorsOf([this] { actIndsaetExecute(); });
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

// Skips datasets that are missing because Load has not run, or closed because their tab was never
// shown. An exception from one post leaves the later ones unposted.
void TfrmLoenSatser::postAll()
{
    for (db::DataSet *ds :
         {dsBasisloen.get(), dsOmraadeTillaeg.get(), dsOK2008.get(), dsUndervisning.get()})
        if (ds && ds->active())
            ds->post();
}

// Posts first and asks afterwards, because posting a pending edit is what sets changed through the
// state signal. Without changes nothing is asked, and the transaction is left for the destructor.
// The closing flag sends a nested call straight to the base class.
void TfrmLoenSatser::done(int result)
{
    if (!closing) {
        closing = true;
        bool ok = true;
        shell::showErrorsOf([&] {
            try {
                postAll();
            } catch (...) {
                // Records the failure for the code after showErrorsOf, then rethrows so that
                // showErrorsOf gets the error to show.
                ok = false;
                throw;
            }
        });
        if (!ok) {
            // Cleared so that the next attempt to close posts and asks again.
            closing = false;
            return; // the edit stays for the user to mend or cancel
        }
        if (changed && trWrite && trWrite->active()) {
            if (Dialogs().askOkCancel(QStringLiteral("Der er ændringer vil du gemme?"),
                                      QStringLiteral("Der er ændringer"),
                                      shell::MessageKind::Warning))
                trWrite->commit();
            else
                trWrite->rollback();
        }
        BringOwnerToFront(parent());
    }
    TBaseFormUvo::done(result);
}

// When a window is already open it is activated as it stands, and LoenKodeId has no effect. Errors
// from Load pass on to the caller.
void ShowLoenSatser(QWidget *Owner, int LoenKodeId)
{
    if (UvoActivateWindow(QStringLiteral("TfrmLoenSatser"), QStringLiteral("Satser og tillæg")))
        return;
    auto *w = new TfrmLoenSatser(Owner, LoenKodeId);
    w->setAttribute(Qt::WA_DeleteOnClose);
    try {
        w->Load();
    } catch (...) {
        // The window was never shown or closed, so WA_DeleteOnClose would not remove it. Deleting
        // it also rolls back the transaction Load may have started.
        delete w;
        throw;
    }
    w->show();
}

void RegisterLoenOpsaetningCommands()
{
    // Opens with pay code 0: no pay code is read, no agreement filter applies and the
    // area-supplement tab comes first.
    RegisterUvoCommand(63, [](QWidget *Owner, int) {
        shell::showErrorsOf([Owner] { ShowLoenSatser(Owner, 0); });
    });
}
