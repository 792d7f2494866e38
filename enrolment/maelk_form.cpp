/*
 * Counts the pupils for each kind of milk in the selected classes, and deletes or prints that
 * information. VisKlasser fills the class grid; a changed selection starts a short timer, and
 * tiMaelkTimer then loads the counts for the classes selected at that moment. The handlers take
 * their input from the two grids, where each class row carries its id as user data in the first
 * column. Both deletions run through maelkSlet and reload the counts only when it succeeds.
 * ShowMaelk opens one reused window and fills its classes anew each time.
 */
#include "enrolment/maelk_form.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/library/dagslister.h"
#include "printing/library/skole_udskrift.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <memory>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString maelkBekraeft = QStringLiteral("Bekræft sletning");
const QString maelkIntet = QStringLiteral("Der er ikke slettet noget!");

QTableWidget *maelkGrid(QWidget *parent, const char *name, const QStringList &captions)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(captions);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// The value of column 0 in each selected row, in grid order whatever order the user clicked in.
// Every row must have an item in column 0, because it is read without a null test.
QStringList maelkSelectedTexts(const QTableWidget *g, int role)
{
    QList<int> rows;
    for (const QModelIndex &i : g->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList out;
    for (int r : rows)
        out << g->item(r, 0)->data(role).toString();
    return out;
}

// The pupils of the classes with a membership valid at the work date.
const QString maelkMedlemmer = QStringLiteral(
    "SELECT ETH.ELEVID FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND "
    "H.STAMKLASSE = 1 WHERE ETH.HOLDID IN (%1) AND ETH.FRA_DATO <= :WORKDATE AND "
    "(ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE)");

// One UPDATE under the write transaction; an error rolls it back and is shown after Prefix, so
// that nobody takes a failed deletion for a done one.
bool maelkSlet(const QString &sql, const QList<QPair<QString, QVariant>> &params,
               const QString &prefix)
{
    TDM &dm = DM();
    try {
        // The guard opens before the query runs, and only commit keeps the change; leaving the
        // block by an exception skips the commit. The false returned then tells the caller not to
        // reload.
        db::TransactionGuard guard(dm.pFIBTransactionWrite);
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionWrite, sql);
        for (const auto &[name, value] : params)
            q.setParam(name, value);
        q.execQuery();
        guard.commit();
        return true;
    } catch (const std::exception &e) {
        Dialogs().error(prefix + QString::fromUtf8(e.what()), QStringLiteral("Skolemælk"));
        return false;
    }
}

} // namespace

TfrmMaelk::TfrmMaelk(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmMaelk"));
    setWindowTitle(QStringLiteral("Skolemælk"));
    resize(560, 420);
    grdKlasser = maelkGrid(this, "grdKlasser", {QStringLiteral("Klasser"), QStringLiteral("Trin")});
    grdMaelk = maelkGrid(this, "grdMaelk", {QStringLiteral("Mælk"), QStringLiteral("Antal")});
    btnSletValgte = new QPushButton(QStringLiteral("&Slet valgte"), this);
    btnSletValgte->setObjectName(QStringLiteral("btnSletValgte"));
    btnSletAlt = new QPushButton(QStringLiteral("Slet &alt"), this);
    btnSletAlt->setObjectName(QStringLiteral("btnSletAlt"));
    btnUdskriv = new QPushButton(QStringLiteral("&Udskriv"), this);
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmUdskriv"));
    QAction *klasseliste = menu->addAction(QStringLiteral("Klasseliste (valgte klasser)"));
    klasseliste->setObjectName(QStringLiteral("mniKlasseliste"));
    QAction *oversigt = menu->addAction(QStringLiteral("Oversigt (hele skolen)"));
    oversigt->setObjectName(QStringLiteral("mniOversigt"));
    btnUdskriv->setMenu(menu);
    grdKlasser->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdKlasser, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &at) {
        menu->exec(grdKlasser->viewport()->mapToGlobal(at));
    });
    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    tiMaelk = new QTimer(this);
    tiMaelk->setObjectName(QStringLiteral("tiMaelk"));
    // Each change of selection starts the timer afresh, so a series of clicks costs one load:
    // changes at 0, 100 and 200 ms give a single load at 500 ms.
    tiMaelk->setSingleShot(true);
    tiMaelk->setInterval(300);

    auto *right = new QVBoxLayout;
    right->addWidget(grdMaelk, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnSletValgte, btnSletAlt, btnUdskriv})
        buttons->addWidget(b);
    right->addLayout(buttons);
    auto *top = new QHBoxLayout;
    top->addWidget(grdKlasser, 1);
    top->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(sbStatus);

    // Wraps a handler in showErrorsOf, because an exception must not pass from a slot into Qt's
    // event loop. New handlers that touch the database should be connected through this too.
    const auto guarded = [this](void (TfrmMaelk::*handler)()) {
        return [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); };
    };
    connect(tiMaelk, &QTimer::timeout, this, guarded(&TfrmMaelk::tiMaelkTimer));
    // The overload without an argument keeps the interval set above and restarts a timer that is
    // already running.
    connect(grdKlasser, &QTableWidget::itemSelectionChanged, tiMaelk, qOverload<>(&QTimer::start));
    connect(btnSletValgte, &QPushButton::clicked, this, guarded(&TfrmMaelk::btnSletValgteClick));
    connect(btnSletAlt, &QPushButton::clicked, this, guarded(&TfrmMaelk::btnSletAltClick));
    connect(klasseliste, &QAction::triggered, this, guarded(&TfrmMaelk::mniKlasselisteClick));
    connect(oversigt, &QAction::triggered, this, guarded(&TfrmMaelk::mniOversigtClick));
    for (QTableWidget *g : {grdKlasser, grdMaelk}) {
        // WidgetShortcut limits the key to the grid that has the focus; with a wider context the
        // same key on both grids would be ambiguous.
        auto *all = new QShortcut(QKeySequence::SelectAll, g, nullptr, nullptr, Qt::WidgetShortcut);
        connect(all, &QShortcut::activated, g, &QTableWidget::selectAll);
    }
    // The milk grid is still empty, so the buttons start disabled until a load finds something.
    setButtons();
}

TfrmMaelk::~TfrmMaelk() = default;

void TfrmMaelk::VisKlasser()
{
    // Filling and selecting would otherwise send itemSelectionChanged and start the timer along
    // the way. The block also silences the final selection, which is why the timer is started by
    // hand at the end.
    const QSignalBlocker block(grdKlasser);
    grdKlasser->setRowCount(0);
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    // In SQL a null STANDARDKLASSE does not satisfy <> 1, so such a class is left out as well.
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT H.ID, H.BETEGNELSE, H.KLASSETRIN FROM THOLD H WHERE "
                               "H.STAMKLASSE = 1 AND H.STANDARDKLASSE <> 1 AND H.SKOLEARID = "
                               ":SKOLEARID"));
    q.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    q.execQuery();
    for (; !q.eof(); q.next()) {
        const int row = grdKlasser->rowCount();
        grdKlasser->insertRow(row);
        auto *name = new QTableWidgetItem(q.fieldByName(QStringLiteral("BETEGNELSE")).asString());
        // The id sits on the item itself and so follows its row through the sorting below.
        name->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID")).asInteger());
        grdKlasser->setItem(row, 0, name);
        grdKlasser->setItem(
            row, 1, new QTableWidgetItem(q.fieldByName(QStringLiteral("KLASSETRIN")).asString()));
    }
    grdKlasser->sortItems(0);
    if (grdKlasser->rowCount() > 0) {
        grdKlasser->selectAll();
        // NoUpdate moves the current cell without touching the selection; a plain setCurrentCell
        // would reduce it to the first row.
        grdKlasser->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    }
    // Started even when no class was found, so that the milk grid is emptied and the buttons are
    // set.
    tiMaelk->start();
}

QStringList TfrmMaelk::ValgteKlasseIds() const
{
    return maelkSelectedTexts(grdKlasser, Qt::UserRole);
}

QStringList TfrmMaelk::ValgteMaelk() const
{
    return maelkSelectedTexts(grdMaelk, Qt::DisplayRole);
}

void TfrmMaelk::tiMaelkTimer()
{
    // The deletions call this directly while the timer may be running; stopping it avoids a second
    // load of the same data.
    tiMaelk->stop();
    sbStatus->showMessage(QStringLiteral("Henter data, vent venligst"));
    grdMaelk->setRowCount(0);
    const QStringList ids = ValgteKlasseIds();
    // Without a class the list in the SQL would be IN (), which is not valid; the grid then just
    // stays empty.
    if (!ids.isEmpty()) {
        TDM &dm = DM();
        dm.pFIBTransactionRead.startIfNeeded();
        // COUNT(DISTINCT) counts a pupil once for each kind of milk, even with several rows of the
        // same kind. The ids are put into the SQL text itself, so they go through CheckedIdList
        // first.
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral("SELECT EO.MAELKEINFO, COUNT(DISTINCT EO.ELEVID) AS ANTAL FROM "
                                   "TELEVOPLYSNINGER EO WHERE EO.MAELKEINFO IS NOT NULL AND "
                                   "EO.MAELKEINFO <> '' AND EO.ELEVID IN (") +
                        maelkMedlemmer.arg(printing::CheckedIdList(ids)) +
                        QStringLiteral(") GROUP BY EO.MAELKEINFO"));
        // The work date is compared with both ends of the membership, and both count: a pupil
        // whose TIL_DATO is the work date is still included.
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        q.execQuery();
        for (; !q.eof(); q.next()) {
            const int row = grdMaelk->rowCount();
            grdMaelk->insertRow(row);
            grdMaelk->setItem(
                row, 0,
                new QTableWidgetItem(q.fieldByName(QStringLiteral("MAELKEINFO")).asString()));
            grdMaelk->setItem(
                row, 1, new QTableWidgetItem(q.fieldByName(QStringLiteral("ANTAL")).asString()));
        }
    }
    // The count appears from two classes up; with one or none the loading message is simply wiped.
    sbStatus->showMessage(ids.size() >= 2 ? QStringLiteral("%1 klasser er valgt").arg(ids.size())
                                          : QString());
    setButtons();
}

void TfrmMaelk::setButtons()
{
    const bool any = grdMaelk->rowCount() > 0;
    for (QPushButton *b : {btnSletValgte, btnSletAlt, btnUdskriv})
        b->setEnabled(any);
}

void TfrmMaelk::btnSletValgteClick()
{
    // Both selections are read before the question is asked, and the UPDATE uses these lists
    // rather than reading the grids again.
    const QStringList klasser = ValgteKlasseIds();
    const QStringList maelk = ValgteMaelk();
    if (klasser.isEmpty() || maelk.isEmpty()) {
        Dialogs().information(QStringLiteral("Der er ikke valgt noget at slette!"));
        return;
    }
    if (!Dialogs().askYesNo(
            QStringLiteral("Du er ved at slette mælkeinformation for de valgte klasser. \r\nDenne "
                           "handling kan ikke fortrydes - Ønsker du at fortsætte?"),
            maelkBekraeft)) {
        Dialogs().information(maelkIntet);
        return;
    }
    // Made after the question, so the dialog has the normal cursor; it lasts until the reload at
    // the end is done.
    shell::BusyCursor cursor;
    sbStatus->showMessage(QStringLiteral("De valgte data slettes - vent venligst!"));
    QStringList names;
    QList<QPair<QString, QVariant>> params{{QStringLiteral("WORKDATE"), Bruger().Arbejdsdato}};
    // Each milk text becomes a parameter of its own, since it is free text and may hold quotes.
    // Two selected kinds give IN (:MAELK0, :MAELK1), with maelk[0] and maelk[1] as the values.
    for (int i = 0; i < maelk.size(); ++i) {
        names << QStringLiteral(":MAELK%1").arg(i);
        params.append({QStringLiteral("MAELK%1").arg(i), maelk[i]});
    }
    // The field is set to an empty string, not null; the count in tiMaelkTimer leaves out both.
    // Only pupils who are members of the selected classes at the work date are touched.
    const bool done = maelkSlet(
        QStringLiteral(
            "UPDATE TELEVOPLYSNINGER EO SET EO.MAELKEINFO = '' WHERE EO.MAELKEINFO IN (") +
            names.join(QStringLiteral(", ")) + QStringLiteral(") AND EO.ELEVID IN (") +
            maelkMedlemmer.arg(printing::CheckedIdList(klasser)) + u')',
        params, maelkIntet + QStringLiteral("\r\n"));
    sbStatus->clearMessage();
    // After a failure the grid is left alone, because the rolled back data still match it.
    if (done)
        tiMaelkTimer();
}

void TfrmMaelk::btnSletAltClick()
{
    if (!Dialogs().askYesNo(
            QStringLiteral("Du er ved at slette mælkeinformation for hele skolen. \r\nDenne "
                           "handling kan ikke fortrydes - Ønsker du at fortsætte?"),
            maelkBekraeft)) {
        Dialogs().information(maelkIntet);
        return;
    }
    shell::BusyCursor cursor;
    sbStatus->showMessage(QStringLiteral("De valgte data slettes - vent venligst!"));
    // Takes no account of the selection in the grids. The class conditions repeat those of
    // VisKlasser, so the two must be changed together, or classes the user cannot see would be
    // cleared or visible ones left out. The last two conditions keep the UPDATE away from rows
    // that have nothing to clear.
    const bool done = maelkSlet(
        QStringLiteral(
            "UPDATE TELEVOPLYSNINGER EO SET EO.MAELKEINFO = '' WHERE EO.ELEVID IN (SELECT "
            "ETH.ELEVID FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND "
            "H.SKOLEARID = :SKOLEARID AND H.STAMKLASSE = 1 AND H.STANDARDKLASSE <> 1 WHERE "
            "ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= "
            ":WORKDATE)) AND EO.MAELKEINFO IS NOT NULL AND EO.MAELKEINFO <> ''"),
        {{QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId()},
         {QStringLiteral("WORKDATE"), Bruger().Arbejdsdato}},
        QStringLiteral("Exception i Skolemælk Slet alt "));
    sbStatus->clearMessage();
    if (done)
        tiMaelkTimer();
}

void TfrmMaelk::mniKlasselisteClick()
{
    shell::BusyCursor cursor;
    sbStatus->showMessage(QStringLiteral("Forbereder udskrift - vent venligst!"));
    PrintMaelkKlasseliste(this, ValgteKlasseIds());
    sbStatus->clearMessage();
}

void TfrmMaelk::mniOversigtClick()
{
    shell::BusyCursor cursor;
    sbStatus->showMessage(QStringLiteral("Forbereder udskrift - vent venligst!"));
    // Every row of the class grid, selected or not, since this list covers the whole school.
    QStringList alle;
    for (int r = 0; r < grdKlasser->rowCount(); ++r)
        alle << grdKlasser->item(r, 0)->data(Qt::UserRole).toString();
    PrintMaelkOversigt(this, alle);
    sbStatus->clearMessage();
}

TfrmMaelk &GetMaelkForm()
{
    // Made at the first call and then kept, so size and grid contents survive between showings.
    static std::unique_ptr<TfrmMaelk> form;
    if (!form)
        form = std::make_unique<TfrmMaelk>(nullptr);
    return *form;
}

void ShowMaelk()
{
    TfrmMaelk &form = GetMaelkForm();
    // Needed each time because the form is reused and the school year may have changed. If loading
    // fails, the error is shown and the window still opens. The milk counts follow when the timer
    // fires in the modal event loop.
    shell::showErrorsOf([&form] { form.VisKlasser(); });
    shell::runModal(form);
}
