/*
 * Maintains a municipality's SFOs on one tab and their links to schools on the other. The data
 * sets read through the shared read transaction, while changes go through the window's own
 * trWrite. Open fills the SFO and school lists, and VaelgSkole then loads the links for the
 * current school. Changes made by code commit themselves, whereas edits made directly in a grid
 * are committed by the rowChanged handler; the loading flag keeps the two paths apart.
 * ShowKommunaleSFOer is the way in and calls Open before the window is shown.
 */
#include "enrolment/fritidsordning_form.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/sfo_admin_regler.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Makes one change to a data set and commits it as a unit. Change must put the data set into edit
// or insert state, since post follows directly. The commit lies inside RollbackOnError too, so a
// failing commit is handled like a failing post.
void PostCommitted(db::Transaction &Transaction, db::DataSet &DataSet,
                   const std::function<void()> &Change)
{
    RollbackOnError(Transaction, [&] {
        try {
            Change();
            DataSet.post();
        } catch (...) {
            // The error may have come before editing began, so the state is tested first.
            // Cancelling drops the half-made row from the data set, and the rethrow then lets
            // RollbackOnError deal with the transaction.
            if (IsEditing(DataSet))
                DataSet.cancel();
            throw;
        }
        CommitIfActive(Transaction);
    });
}

// Sets up the data sets, their models and the two tabs but loads no rows; that is left to Open.
// The data sets take the pointer from trWrite, so trWrite must be declared before them in the
// class, as members are initialised in declaration order.
TfrmFritidsordningNy::TfrmFritidsordningNy(QWidget *Owner, int KommuneId)
    : TBaseForm(Owner)
    , kommuneId(KommuneId)
    , trWrite(NewOwnTransaction(DM().pFIBDatabase))
    , dsFritidsordninger(std::make_unique<db::DataSet>(&DM().pFIBDatabase,
                                                       &DM().pFIBTransactionRead, trWrite.get()))
    , dsSkoler(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsTilknyttede(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                                  trWrite.get()))
{
    setObjectName(QStringLiteral("frmFritidsordningNy"));
    setWindowTitle(QStringLiteral("Kommunale SFOer"));
    RememberLayout = false;
    setFixedSize(560, 440);

    dsFritidsordninger->setObjectName(QStringLiteral("dsFritidsordninger"));
    // Removed SFOs stay in the table with DELETED = 1, so each query that lists SFOs has to filter
    // on it, here and in the link query.
    dsFritidsordninger->setSelectSQL(QStringLiteral(
        "SELECT DISTINCT FTO.ID, FTO.NAVN, FTO.KOMMUNE_ID FROM TFRITIDSORDNING FTO WHERE "
        "FTO.KOMMUNE_ID = :AKOMMUNE_ID AND FTO.DELETED = 0"));
    dsFritidsordninger->setInsertSQL(QStringLiteral(
        "INSERT INTO TFRITIDSORDNING (ID, NAVN, KOMMUNE_ID) VALUES (:ID, :NAVN, :KOMMUNE_ID)"));
    dsFritidsordninger->setUpdateSQL(QStringLiteral(
        "UPDATE TFRITIDSORDNING SET NAVN = :NAVN, KOMMUNE_ID = :KOMMUNE_ID WHERE ID = :ID"));
    // Gives a new row its ID from the generator; btnTilfoejClick reads that ID after the post to
    // find the row in the grid.
    dsFritidsordninger->setGenerator(QStringLiteral("ID"),
                                     QStringLiteral("GEN_TFRITIDSORDNING_ID"));

    dsSkoler->setObjectName(QStringLiteral("dsSkoler"));
    // The subselect gathers a school's link ids in one text, so links 4 and 9 come out as "4,9"
    // and a school without links gets null. LIST yields a blob in Firebird, hence the cast. No
    // write transaction or update SQL is given, so this set is only read.
    dsSkoler->setSelectSQL(QStringLiteral(
        "SELECT S.ID, S.SKOLEKODE, S.SKOLENAVN, CAST((SELECT LIST(FTS.ID) FROM "
        "TFRITIDSORDNINGTILSKOLE FTS INNER JOIN TFRITIDSORDNING FO ON FO.ID = "
        "FTS.FRITIDSORDNING_ID WHERE FTS.SKOLE_ID = S.ID AND FO.DELETED = 0) AS VARCHAR(1000)) "
        "AS TILKNYTTEDE_FRITIDSORNINGER FROM TSKOLE S INNER JOIN TEGNESKOLER ES ON ES.ID = "
        "S.SKOLETYPEID WHERE S.ADMIN_KOMMUNE = :KOMMUNEID AND S.DELETED = 0"));

    // The chosen school rides along in each row, so that a tick posts the link it means.
    dsTilknyttede->setObjectName(QStringLiteral("dsTilknyttede"));
    // The left join keeps every SFO of the municipality, linked or not. Without a link the
    // compared column is null and CASE falls to ELSE: with SFOs 4 and 9 and a school linked only
    // to 9, the rows are 4 with VALGT 0 and 9 with VALGT 1. The cast gives the parameter a type,
    // which Firebird needs in a select list.
    dsTilknyttede->setSelectSQL(QStringLiteral(
        "SELECT DISTINCT FTO.ID AS FRITIDSORDNING_ID, FTO.NAVN AS FRITIDSORD_NAVN, "
        "FTO.KOMMUNE_ID, CASE WHEN FTO.ID = FTS.FRITIDSORDNING_ID THEN 1 ELSE 0 END AS VALGT, "
        "CAST(:SKOLE_ID AS INTEGER) AS SKOLE_ID FROM TFRITIDSORDNING FTO LEFT JOIN "
        "TFRITIDSORDNINGTILSKOLE FTS ON FTS.FRITIDSORDNING_ID = FTO.ID AND FTS.SKOLE_ID = "
        ":SKOLE_ID WHERE FTO.KOMMUNE_ID = :KOMMUNE_ID AND FTO.DELETED = 0"));
    // Posting a row calls the procedure instead of updating a table, with the new tick, the school
    // and the SFO taken from the row's own fields.
    dsTilknyttede->setUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE FRITIDSORDING_2_SKOLE_ID (:VALGT, :SKOLE_ID, :FRITIDSORDNING_ID)"));

    fritidsordningModel = std::make_unique<db::DataSetModel>(dsFritidsordninger.get());
    skoleModel = std::make_unique<db::DataSetModel>(dsSkoler.get());
    tilknyttetModel = std::make_unique<db::DataSetModel>(dsTilknyttede.get());

    auto *layout = new QVBoxLayout(this);
    pcSFO = new QTabWidget(this);
    pcSFO->setObjectName(QStringLiteral("pcSFO"));
    layout->addWidget(pcSFO, 1);

    auto *tsSFOer = new QWidget(pcSFO);
    tsSFOer->setObjectName(QStringLiteral("tsSFOer"));
    auto *sfoLayout = new QVBoxLayout(tsSFOer);
    cxgFritidsordninger = new grid::GridView(tsSFOer);
    cxgFritidsordninger->setObjectName(QStringLiteral("cxgFritidsordninger"));
    cxgFritidsordninger->setSourceModel(fritidsordningModel.get());
    grid::Column navn(QStringLiteral("NAVN"), QStringLiteral("Institutionsnavn"), {}, true, 300);
    // Names can be edited in place, under the same length limit that btnTilfoejClick applies to a
    // new name.
    navn.editable = true;
    navn.maxLength = MaxSFOBeskrivelse;
    cxgFritidsordninger->setColumns({navn});
    cxgFritidsordninger->setKeyField(QStringLiteral("ID"));
    sfoLayout->addWidget(cxgFritidsordninger, 1);
    auto *sfoButtons = new QHBoxLayout;
    btnTilfoej = new QPushButton(QStringLiteral("&Tilføj"), tsSFOer);
    btnTilfoej->setObjectName(QStringLiteral("btnTilfoej"));
    btnFjern = new QPushButton(QStringLiteral("&Fjern"), tsSFOer);
    btnFjern->setObjectName(QStringLiteral("btnFjern"));
    sfoButtons->addWidget(btnTilfoej);
    sfoButtons->addWidget(btnFjern);
    sfoButtons->addStretch();
    sfoLayout->addLayout(sfoButtons);
    pcSFO->addTab(tsSFOer, QStringLiteral("SFOer"));

    auto *tsTilknyt = new QWidget(pcSFO);
    tsTilknyt->setObjectName(QStringLiteral("tsTilknyt"));
    auto *linkLayout = new QHBoxLayout(tsTilknyt);
    auto *gbSkoler = new QGroupBox(QStringLiteral("Skoler"), tsTilknyt);
    gbSkoler->setObjectName(QStringLiteral("gbSkoler"));
    auto *skoleLayout = new QVBoxLayout(gbSkoler);
    cxgSkoler = new grid::GridView(gbSkoler);
    cxgSkoler->setObjectName(QStringLiteral("cxgSkoler"));
    cxgSkoler->setSourceModel(skoleModel.get());
    cxgSkoler->setColumns(
        {grid::Column(QStringLiteral("SKOLENAVN"), QStringLiteral("Skolenavn"), {}, true, 160),
         grid::Column(QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode"), {}, true, 70)});
    cxgSkoler->setKeyField(QStringLiteral("ID"));
    // This grid only serves to pick the school whose links are shown.
    cxgSkoler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    skoleLayout->addWidget(cxgSkoler);
    linkLayout->addWidget(gbSkoler, 1);
    gbTilknyttede = new QGroupBox(QStringLiteral("Tilknyttede SFOer"), tsTilknyt);
    gbTilknyttede->setObjectName(QStringLiteral("gbTilknyttede"));
    auto *tilknyttetLayout = new QVBoxLayout(gbTilknyttede);
    cxgTilknyttede = new grid::GridView(gbTilknyttede);
    cxgTilknyttede->setObjectName(QStringLiteral("cxgTilknyttede"));
    cxgTilknyttede->setSourceModel(tilknyttetModel.get());
    grid::Column valgt(QStringLiteral("VALGT"), QStringLiteral("Tilknyttet"), {}, true, 70);
    // The tick edits VALGT, the 0 or 1 that the link query computes and its update SQL passes on.
    valgt.checkBox = true;
    cxgTilknyttede->setColumns({valgt, grid::Column(QStringLiteral("FRITIDSORD_NAVN"),
                                                    QStringLiteral("Navn"), {}, true, 160)});
    cxgTilknyttede->setKeyField(QStringLiteral("FRITIDSORDNING_ID"));
    tilknyttetLayout->addWidget(cxgTilknyttede);
    linkLayout->addWidget(gbTilknyttede, 1);
    pcSFO->addTab(tsTilknyt, QStringLiteral("T&ilknyt til skole"));

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    bottom->addWidget(btnLuk);
    layout->addLayout(bottom);

    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnTilfoej, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnTilfoejClick(); }); });
    connect(btnFjern, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnFjernClick(); }); });
    // While loading is set, the row is being moved by code that calls VaelgSkole itself, so
    // reacting here would load the links more than once.
    connect(cxgSkoler, &grid::GridView::currentSourceRowChanged, this, [this] {
        if (!loading)
            shell::showErrorsOf([this] { VaelgSkole(); });
    });
    // A posted name or tick is committed at once; a failure rolls back the window's own work.
    for (db::DataSet *ds : {dsFritidsordninger.get(), dsTilknyttede.get()})
        connect(ds, &db::DataSet::rowChanged, this, [this] {
            // PostCommitted is called with loading set and does its own commit. That leaves this
            // handler with the rows posted from the grids.
            if (!loading)
                shell::showErrorsOf([this] { CommitIfActive(*trWrite); });
        });
    connect(dsFritidsordninger.get(), &db::DataSet::stateChanged, this, [this] {
        // The municipality is set on every post, an edit in the grid's too.
        if (dsFritidsordninger->state() == db::DataSet::State::Edit)
            dsFritidsordninger->setFieldValue(QStringLiteral("KOMMUNE_ID"), kommuneId);
    });
    CentreOnOwner(this);
}

TfrmFritidsordningNy::~TfrmFritidsordningNy() = default;

// Loads both lists afresh and can be called again, since each data set is closed before its
// parameter is set. The loading flag holds throughout, so sorting and row changes do not trigger
// the handlers.
void TfrmFritidsordningNy::Open()
{
    FlagScope guard(loading);
    dsFritidsordninger->close();
    dsFritidsordninger->setParam(QStringLiteral("AKOMMUNE_ID"), kommuneId);
    dsFritidsordninger->open();
    cxgFritidsordninger->sortByField(QStringLiteral("NAVN"));
    dsSkoler->close();
    dsSkoler->setParam(QStringLiteral("KOMMUNEID"), kommuneId);
    dsSkoler->open();
    cxgSkoler->sortByField(QStringLiteral("SKOLENAVN"));
    pcSFO->setCurrentIndex(0);
    // After sorting, the top row on screen need not be source row 0: with the view order 1, 0 the
    // first school shown is source row 1, and that one is selected.
    const QList<int> order = cxgSkoler->sourceRowsInViewOrder();
    if (!order.isEmpty())
        cxgSkoler->setCurrentSourceRow(order.first());
    // Called directly because the row handler is silent while loading is set.
    VaelgSkole();
}

// Shows the links of the school that is current in the grid. It also serves as a refresh after
// SFOs are added or removed.
void TfrmFritidsordningNy::VaelgSkole()
{
    const int row = cxgSkoler->currentSourceRow();
    // The current row can be -1 or lie outside the records, as with an empty school list. The
    // school id then becomes 0.
    const bool valgt = dsSkoler->active() && row >= 0 && row < dsSkoler->recordCount();
    const int skoleId =
        valgt ? dsSkoler->value(row, dsSkoler->fieldIndex(QStringLiteral("ID"))).toInt() : 0;
    FlagScope guard(loading);
    dsTilknyttede->close();
    gbTilknyttede->setTitle(
        QStringLiteral("SFOer for skole: ") +
        (valgt ? dsSkoler->value(row, dsSkoler->fieldIndex(QStringLiteral("SKOLENAVN"))).toString()
               : QString()));
    // Without a school the link set stays closed and the title ends after the colon, so no links
    // from the previous school remain on view.
    if (skoleId <= 0)
        return;
    dsTilknyttede->setParam(QStringLiteral("SKOLE_ID"), skoleId);
    dsTilknyttede->setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
    dsTilknyttede->open();
}

// Sets a link from code with the same effect as a tick in the grid. It does nothing when no
// school's links are loaded or the SFO is not among them.
void TfrmFritidsordningNy::SetTilknyttet(int FritidsordningId, bool Valgt)
{
    if (!dsTilknyttede->active() ||
        !dsTilknyttede->locate(QStringLiteral("FRITIDSORDNING_ID"), FritidsordningId))
        return;
    // Keeps the rowChanged handler from committing as well while PostCommitted is at work.
    FlagScope guard(loading);
    PostCommitted(*trWrite, *dsTilknyttede, [&] {
        dsTilknyttede->edit();
        dsTilknyttede->setFieldValue(QStringLiteral("VALGT"), Valgt ? 1 : 0);
    });
}

void TfrmFritidsordningNy::btnTilfoejClick()
{
    const std::optional<QString> svar =
        Dialogs().askText(QStringLiteral("Ny SFO"), QStringLiteral("SFOens navn:"), QString());
    // A cancelled dialog gives no value and an empty answer gives blanks; both end here without a
    // change.
    if (!svar || svar->trimmed().isEmpty())
        return;
    {
        // The block ends the loading flag before the grid moves to the new row. The name is
        // trimmed before it is cut, so leading blanks do not use up the permitted length.
        FlagScope guard(loading);
        PostCommitted(*trWrite, *dsFritidsordninger, [&] {
            dsFritidsordninger->append();
            dsFritidsordninger->setFieldValue(QStringLiteral("NAVN"),
                                              svar->trimmed().left(MaxSFOBeskrivelse));
            dsFritidsordninger->setFieldValue(QStringLiteral("KOMMUNE_ID"), kommuneId);
        });
    }
    cxgFritidsordninger->locateId(
        dsFritidsordninger->fieldByName(QStringLiteral("ID")).asInteger());
    // Reloads the links so that the new SFO appears on the other tab, still without a tick.
    VaelgSkole();
}

// Removes the current SFO after a confirmation by marking it deleted; the row itself stays in the
// table.
void TfrmFritidsordningNy::btnFjernClick()
{
    const int row = cxgFritidsordninger->currentSourceRow();
    if (!dsFritidsordninger->active() || row < 0 || row >= dsFritidsordninger->recordCount())
        return;
    // The id is read before the question is asked, so the update applies to the SFO named in it.
    const int id =
        dsFritidsordninger->value(row, dsFritidsordninger->fieldIndex(QStringLiteral("ID")))
            .toInt();
    const QString navn =
        dsFritidsordninger->value(row, dsFritidsordninger->fieldIndex(QStringLiteral("NAVN")))
            .toString();
    if (!Dialogs().askYesNo(SletFritidsordningSpoergsmaal(navn), QStringLiteral("Slet SFO")))
        return;
    {
        // The data set has no delete SQL, so the mark is set by a query of its own on trWrite. If
        // execQuery throws, the commit is never reached and neither is the reload below.
        db::TransactionGuard save(*trWrite);
        db::Query q(DM().pFIBDatabase, *trWrite,
                    QStringLiteral("UPDATE TFRITIDSORDNING SET DELETED = 1 WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.execQuery();
        save.commit();
    }
    {
        FlagScope guard(loading);
        // Reopening runs the select again, which now leaves the SFO out. The municipality
        // parameter is not set again, so this relies on the value given in Open.
        dsFritidsordninger->close();
        dsFritidsordninger->open();
    }
    // The link list filters on DELETED as well and must be read again to lose the removed SFO.
    VaelgSkole();
}

// Opens the window for one municipality and returns when it is closed. The connection is checked
// first because both the constructor and Open use the database; without one, no window appears.
void ShowKommunaleSFOer(QWidget *Owner, int KommuneId)
{
    if (!CheckDatabaseConnection(Owner))
        return;
    TfrmFritidsordningNy window(Owner, KommuneId);
    window.Open();
    shell::runModal(window);
}
