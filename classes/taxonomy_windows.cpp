/*
 * Runs a chain of nested modal windows over a taxonomy with three levels: teaching areas, the
 * offer categories of an area and the offer types of a category. The top window only reads; the
 * two below share a base that posts each edit to the database at once but leaves it uncommitted
 * until the user saves. A subclass sets its SQL and parameters and then calls Byg, which opens the
 * data set and wires grid, model and delegate. From there edits go through PostRaekke, and Commit
 * or FortrydClick ends the write transaction. Opening a lower level from a category commits first.
 */
#include "classes/taxonomy_windows.h"

#include "classes/edit_list.h"
#include "classes/subject_rules.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/widget_names.h"
#include "util/text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

namespace {

using shell::named;

using util::quoted;

// One name ties three things together: the calculated field of the data set, the grid column and
// the button field of the delegate. All three have to use this constant.
const QString retFelt = QStringLiteral("RET");

// Both callers do this before open(). The lambda ignores the record, so each row shows the same
// caption.
void addRetField(db::DataSet &ds)
{
    ds.addCalculatedField(
        retFelt, [](const db::DataSet::Record &) { return QVariant(QStringLiteral("Ret")); });
}

grid::Column retColumn()
{
    grid::Column c(retFelt, QStringLiteral(" "));
    c.width = 50;
    return c;
}

// The "Ret" buttons stay the last column and sort nothing: a click on their header or a move of
// it is put back.
void pinRetColumn(grid::GridView *view)
{
    // The section is looked up again on each signal instead of being kept, so the handlers hold no
    // index that a later change of columns could make stale.
    QHeaderView *header = view->horizontalHeader();
    const auto retSection = [view] { return view->columnOfField(retFelt); };
    QObject::connect(header, &QHeaderView::sectionMoved, view, [view, header, retSection] {
        const int section = retSection();
        // A section number stays with its column while the visual index follows what the user
        // drags. With four columns and "Ret" as section 3, dragging another column to the end
        // leaves "Ret" at visual index 2, and it is moved from 2 back to 3. A negative section
        // means that the grid has no such column.
        if (section < 0 || header->visualIndex(section) == header->count() - 1)
            return;
        // The blocker keeps moveSection from firing sectionMoved into this handler again. It also
        // hides the move from the view, which is why the viewport is repainted by hand.
        const QSignalBlocker blocker(header);
        header->moveSection(header->visualIndex(section), header->count() - 1);
        view->viewport()->update();
    });
    // Holds the last sort on a real column. It is shared because it must outlive this function and
    // be writable from the lambda, whose captures are const. The start value -1 is Qt's section
    // number for no sorting.
    auto previous = std::make_shared<std::pair<int, Qt::SortOrder>>(-1, Qt::AscendingOrder);
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, view,
                     [view, header, retSection, previous](int section, Qt::SortOrder order) {
                         // A sort on another column is left alone and only remembered, as the
                         // state to return to.
                         if (section != retSection()) {
                             *previous = {section, order};
                             return;
                         }
                         // By now the header has already moved its indicator to "Ret". If the list
                         // was sorted on section 0 descending, both indicator and rows go back to
                         // 0 descending. Blocked signals mean that setting the indicator sorts
                         // nothing by itself, so the model is sorted explicitly.
                         const QSignalBlocker blocker(header);
                         header->setSortIndicator(previous->first, previous->second);
                         view->gridModel()->sort(previous->first, previous->second);
                     });
}

void setUpGrid(grid::GridView *view, TListeModel *model, TListeDelegate *delegate,
               const QList<grid::Column> &columns)
{
    view->setSourceModel(model);
    view->setColumns(columns);
    view->setKeyField(QStringLiteral("ID"));
    view->setItemDelegate(delegate);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Must come after setColumns, because columnOfField finds the column only once it is in the
    // grid. Lists built without a "Ret" button skip the pinning.
    if (view->columnOfField(retFelt) >= 0)
        pinRetColumn(view);
}

} // namespace

// --- Teaching areas -----------------------------------------------------------------------------

TfrmKlasseTaksonomiUndervisningstyper::TfrmKlasseTaksonomiUndervisningstyper(QWidget *AOwner,
                                                                             int KommuneId,
                                                                             db::Database *Database)
    : TBaseForm(AOwner)
    , kommuneId(KommuneId)
    , database(Database)
    , trRead(std::make_unique<db::Transaction>(Database, db::Transaction::readParams))
    , dsUndervisningstyper(std::make_unique<db::DataSet>(Database, trRead.get()))
{
    // The header declares trRead before the data set, so the transaction exists when the data set
    // is given its pointer, and it is destroyed after the data set. Keep that order of
    // declaration.
    setObjectName(QStringLiteral("frmKlasseTaksonomiUndervisningstyper"));
    setWindowTitle(QStringLiteral("Klassetaksonomi - Undervisningsområde"));

    lblUndervisningsomraade =
        named(new QLabel(QStringLiteral("Undervisningsområde"), this), "lblUndervisningsomraade");
    cxgUndervisningstyper = named(new grid::GridView(this), "cxgUndervisningstyper");
    btnLuk = named(new QPushButton(QStringLiteral("Luk"), this), "btnLuk");

    dsUndervisningstyper->setSelectSQL(
        QStringLiteral("SELECT ID, BETEGNELSE FROM UNDERVISNINGSTYPE ORDER BY BETEGNELSE"));
    addRetField(*dsUndervisningstyper);
    dsUndervisningstyper->open();
    model = new TListeModel(dsUndervisningstyper.get(), this);
    auto *delegate = new TListeDelegate(cxgUndervisningstyper);
    delegate->setKnapFelt(retFelt, QStringLiteral("Ret"));
    setUpGrid(
        cxgUndervisningstyper, model, delegate,
        {grid::Column(QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse")), retColumn()});
    // The slot may throw when the next window opens its own query, and an exception must not
    // escape into Qt's event loop, hence showErrorsOf around the call.
    connect(delegate, &TListeDelegate::knapKlikket, this,
            [this](int row) { shell::showErrorsOf([&] { RetClick(row); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblUndervisningsomraade);
    layout->addWidget(cxgUndervisningstyper, 1);
    layout->addLayout(buttons);
    resize(420, 320);
}

// Defaulted here and not in the header, which only forward-declares the types held by unique_ptr;
// deleting them needs the complete types.
TfrmKlasseTaksonomiUndervisningstyper::~TfrmKlasseTaksonomiUndervisningstyper() = default;

// Rows count from 0, so with 5 records only 0 to 4 pass. The cursor has to be moved to the row
// first, because fieldByName reads the current record. The window lives on the stack and is gone
// when the modal run ends.
void TfrmKlasseTaksonomiUndervisningstyper::RetClick(int Row)
{
    db::DataSet &ds = *dsUndervisningstyper;
    if (Row < 0 || Row >= ds.recordCount())
        return;
    ds.setRecNo(Row);
    TfrmKlasseTaksonomiKlassekategorier w(this, ds.fieldByName("BETEGNELSE").asString(),
                                          ds.fieldByName("ID").asInteger(), kommuneId, database);
    shell::runModal(w);
}

// --- The editable lists -------------------------------------------------------------------------

TfrmKlasseTaksonomiListe::TfrmKlasseTaksonomiListe(QWidget *AOwner, db::Database *Database)
    : TBaseForm(AOwner)
    , database(Database)
    , trRead(std::make_unique<db::Transaction>(Database, db::Transaction::readParams))
    , trWrite(std::make_unique<db::Transaction>(Database, db::Transaction::writeParams))
    , dsListe(std::make_unique<db::DataSet>(Database, trRead.get(), trWrite.get()))
{}

TfrmKlasseTaksonomiListe::~TfrmKlasseTaksonomiListe()
{
    // A window freed without "Gem" or "Fortryd" (its owner went) keeps nothing half-done.
    try {
        // An exception that left a destructor would end the program, so a failed rollback is
        // swallowed. After "Gem" or "Fortryd" the transaction has normally ended and there is
        // nothing to do.
        if (trWrite->active())
            trWrite->rollback();
    } catch (const EDBException &) {
    }
}

// Called last in the subclass constructors, since it opens the data set and therefore needs the
// statements and parameters in place. MedRetKnap must give both the calculated field before open()
// and the column with its button after it.
void TfrmKlasseTaksonomiListe::Byg(const QString &Overskrift, bool MedRetKnap)
{
    lblOverskrift = named(new QLabel(Overskrift, this), "lblOverskrift");
    cxgListe = named(new grid::GridView(this), "cxgListe");
    btnNy = named(new QPushButton(QStringLiteral("Ny"), this), "btnNy");
    btnSlet = named(new QPushButton(QStringLiteral("Slet"), this), "btnSlet");
    btnGem = named(new QPushButton(QStringLiteral("Gem"), this), "btnGem");
    btnFortryd = named(new QPushButton(QStringLiteral("Fortryd"), this), "btnFortryd");

    if (MedRetKnap)
        addRetField(*dsListe);
    dsListe->open();
    model = new TListeModel(dsListe.get(), this);
    model->setRedigerbareFelter({QStringLiteral("BETEGNELSE"), QStringLiteral("FRA_SKOLEAR"),
                                 QStringLiteral("TIL_SKOLEAR")});
    // The model hands a finished cell edit to RetFelt, and the result tells it whether the value
    // was taken.
    model->setGem([this](int row, const QString &field, const QVariant &value) {
        return RetFelt(row, field, value);
    });
    delegate = new TListeDelegate(cxgListe);
    delegate->setMaksLaengde(QStringLiteral("BETEGNELSE"), 100);
    delegate->setHeltalsFelt(QStringLiteral("FRA_SKOLEAR"));
    delegate->setHeltalsFelt(QStringLiteral("TIL_SKOLEAR"));
    QList<grid::Column> columns{
        grid::Column(QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse"), {}, true, 220),
        grid::Column(QStringLiteral("FRA_SKOLEAR"), QStringLiteral("Aktiv fra skoleår")),
        grid::Column(QStringLiteral("TIL_SKOLEAR"), QStringLiteral("Aktiv til skoleår"))};
    if (MedRetKnap) {
        delegate->setKnapFelt(retFelt, QStringLiteral("Ret"));
        columns << retColumn();
        // Ret is virtual with an empty body in the base; the category window overrides it to open
        // the offer types.
        connect(delegate, &TListeDelegate::knapKlikket, this,
                [this](int row) { shell::showErrorsOf([&] { Ret(row); }); });
    }
    setUpGrid(cxgListe, model, delegate, columns);

    connect(btnNy, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([&] { NyClick(); }); });
    connect(btnSlet, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([&] { SletClick(); }); });
    connect(btnGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([&] { GemClick(); }); });
    connect(btnFortryd, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([&] { FortrydClick(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNy);
    buttons->addWidget(btnSlet);
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnFortryd);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblOverskrift);
    layout->addWidget(cxgListe, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

// aendret covers rows already posted or deleted but not committed. The state check adds a row
// still being edited, which has not reached the database yet.
bool TfrmKlasseTaksonomiListe::HarAendringer() const
{
    return aendret || dsListe->state() == db::DataSet::State::Edit ||
           dsListe->state() == db::DataSet::State::Insert;
}

// With no row in Edit or Insert this is a successful no-op, so callers can run it before moving
// the cursor or committing. On failure the row stays in its edit state, and the caller decides
// whether to cancel it, as RetFelt and NyClick do, or just to stop.
bool TfrmKlasseTaksonomiListe::PostRaekke()
{
    db::DataSet &ds = *dsListe;
    if (ds.state() != db::DataSet::State::Edit && ds.state() != db::DataSet::State::Insert)
        return true;
    try {
        TEgenTransaktionFejl scope;
        // GEN_ID steps the generator and returns the new value: from 41 the row gets 42. The null
        // check keeps that number if the post fails and is tried again. Firebird generators stand
        // outside transactions, so "Fortryd" leaves a gap in the numbers.
        if (ds.state() == db::DataSet::State::Insert && ds.fieldByName("ID").isNull()) {
            // The generator's name is a constant of the subclass.
            db::Query q(*database, *trWrite,
                        QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(Generator()));
            q.execQuery();
            ds.setFieldValue(QStringLiteral("ID"), q.field(0).asInteger());
        }
        if (ds.fieldByName("BETEGNELSE").isNull())
            ds.setFieldValue(QStringLiteral("BETEGNELSE"), QString(""));
        ds.post();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
        return false;
    }
    aendret = true;
    return true;
}

// Posts the open row first so that it is part of the commit. On failure aendret stays set, so the
// window still counts as changed and the user can try again.
bool TfrmKlasseTaksonomiListe::Commit()
{
    if (!PostRaekke())
        return false;
    if (trWrite->active()) {
        TEgenTransaktionFejl scope;
        try {
            trWrite->commit();
        } catch (const EDBException &e) {
            Dialogs().error(e.Message);
            return false;
        }
    }
    aendret = false;
    return true;
}

bool TfrmKlasseTaksonomiListe::RetFelt(int Row, const QString &Field, const QVariant &Value)
{
    db::DataSet &ds = *dsListe;
    // Moving the cursor would leave a half-edited row behind. If row 2 is being edited and row 5
    // is changed, row 2 is posted first, and a refusal there stops the edit of row 5. An edit on
    // the same row simply continues.
    if (ds.state() != db::DataSet::State::Browse && ds.recNo() != Row && !PostRaekke())
        return false;
    ds.setRecNo(Row);
    ds.edit();
    ds.setFieldValue(Field, Value);
    if (!PostRaekke()) {
        // The database refused the row: it keeps what the database has.
        ds.cancel();
        return false;
    }
    return true;
}

void TfrmKlasseTaksonomiListe::NyClick()
{
    if (!PostRaekke())
        return;
    // append() puts the data set in Insert state, which PostRaekke looks for when it draws the ID.
    // NyRaekke has to run before the post, as it supplies the parent keys that the INSERT binds.
    dsListe->append();
    dsListe->setFieldValue(QStringLiteral("BETEGNELSE"), QString(""));
    dsListe->setFieldValue(QStringLiteral("FRA_SKOLEAR"), 1900);
    NyRaekke();
    // Posted at once, like every edit of the list; "Gem" or "Fortryd" decides.
    if (!PostRaekke()) {
        // Without the cancel the refused row would stay in Insert state, and the next call that
        // posts would try it again.
        dsListe->cancel();
        return;
    }
    cxgListe->setCurrentSourceRow(dsListe->recNo());
    cxgListe->setFocus();
}

void TfrmKlasseTaksonomiListe::SletClick()
{
    db::DataSet &ds = *dsListe;
    // The order matters: a pending row is posted first, and only then is it checked that there is
    // a current record to delete.
    if (!PostRaekke() || ds.isEmpty() || ds.recNo() < 0)
        return;
    // Name and ID are read before the delete, while the cursor is still on the row, because the
    // question needs both.
    const QString betegnelse = ds.fieldByName("BETEGNELSE").asString();
    const int id = ds.fieldByName("ID").asInteger();
    QString question;
    {
        TEgenTransaktionFejl scope;
        question = SletSpoergsmaal(betegnelse, id);
    }
    if (!Dialogs().askYesNo(question, SletTitel()))
        return;
    try {
        TEgenTransaktionFejl scope;
        ds.deleteRecord();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
        return;
    }
    // The delete is only pending in trWrite, so "Fortryd" can still bring the row back.
    aendret = true;
}

void TfrmKlasseTaksonomiListe::GemClick()
{
    // A failed commit leaves the window open with its edits, after the error has been shown.
    if (Commit())
        done(QDialog::Accepted);
}

// The open row is dropped before the transaction is rolled back. The window closes through done()
// and not reject(), because the override of reject() calls this method and would recurse. Only
// work since the last commit is undone; "Ret" in the category window commits too.
void TfrmKlasseTaksonomiListe::FortrydClick()
{
    if (dsListe->state() != db::DataSet::State::Browse)
        dsListe->cancel();
    if (trWrite->active())
        trWrite->rollback();
    aendret = false;
    done(QDialog::Rejected);
}

void TfrmKlasseTaksonomiListe::reject()
{
    // Answering yes does not guarantee that the window closes: if the commit fails it stays open.
    // Without changes FortrydClick is still used, so that an active write transaction is ended.
    if (HarAendringer()) {
        if (Dialogs().askYesNo(QStringLiteral("Der er ændringer, vil du gemme?"), windowTitle()))
            GemClick();
        else
            FortrydClick();
        return;
    }
    FortrydClick();
}

void TfrmKlasseTaksonomiListe::keyPressEvent(QKeyEvent *event)
{
    // QDialog turns a plain Escape into reject(), which would ask about changes, so the key is
    // taken here first. Other keys, and Escape with a modifier, go on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        shell::showErrorsOf([&] { FortrydClick(); });
        return;
    }
    TBaseForm::keyPressEvent(event);
}

// --- Offer categories ---------------------------------------------------------------------------

TfrmKlasseTaksonomiKlassekategorier::TfrmKlasseTaksonomiKlassekategorier(
    QWidget *AOwner, const QString &UndervisningstypeNavn, int UndervisningstypeId, int KommuneId,
    db::Database *Database)
    : TfrmKlasseTaksonomiListe(AOwner, Database)
    , undervisningstypeId(UndervisningstypeId)
    , kommuneId(KommuneId)
{
    setObjectName(QStringLiteral("frmKlasseTaksonomiKlassekategorier"));
    setWindowTitle(QStringLiteral("Klassetaksonomi - Tilbudskategorier"));
    // The two parent keys are selected although no grid column shows them: NyRaekke fills them and
    // the INSERT takes them from the row. ID in the ORDER BY gives rows with the same name a fixed
    // order.
    dsListe->setSelectSQL(QStringLiteral(
        "SELECT ID, BETEGNELSE, FRA_SKOLEAR, TIL_SKOLEAR, UNDERVISNINGSTYPE_ID, KOMMUNE_ID FROM "
        "KLASSEKATEGORI WHERE UNDERVISNINGSTYPE_ID = :UNDERVISNINGSTYPE_ID AND KOMMUNE_ID = "
        ":KOMMUNE_ID ORDER BY BETEGNELSE, ID"));
    dsListe->setInsertSQL(QStringLiteral(
        "INSERT INTO KLASSEKATEGORI (ID, BETEGNELSE, FRA_SKOLEAR, TIL_SKOLEAR, "
        "UNDERVISNINGSTYPE_ID, KOMMUNE_ID) VALUES (:ID, :BETEGNELSE, :FRA_SKOLEAR, :TIL_SKOLEAR, "
        ":UNDERVISNINGSTYPE_ID, :KOMMUNE_ID)"));
    // The parent keys are left out, so an edit cannot move a category to another area or
    // municipality.
    dsListe->setUpdateSQL(
        QStringLiteral("UPDATE KLASSEKATEGORI SET BETEGNELSE = :BETEGNELSE, FRA_SKOLEAR = "
                       ":FRA_SKOLEAR, TIL_SKOLEAR = :TIL_SKOLEAR WHERE ID = :ID"));
    dsListe->setDeleteSQL(QStringLiteral("DELETE FROM KLASSEKATEGORI WHERE ID = :ID"));
    dsListe->setParam(QStringLiteral("UNDERVISNINGSTYPE_ID"), UndervisningstypeId);
    dsListe->setParam(QStringLiteral("KOMMUNE_ID"), KommuneId);
    Byg(QStringLiteral("Tilbudskategorier for ") + quoted(UndervisningstypeNavn), true);
}

QString TfrmKlasseTaksonomiKlassekategorier::Generator() const
{
    return QStringLiteral("GEN_KLASSEKATEGORI_ID");
}

// Uses the same values as the parameters of the SELECT, so the new row still belongs to the list
// when it is read again.
void TfrmKlasseTaksonomiKlassekategorier::NyRaekke()
{
    dsListe->setFieldValue(QStringLiteral("UNDERVISNINGSTYPE_ID"), undervisningstypeId);
    dsListe->setFieldValue(QStringLiteral("KOMMUNE_ID"), kommuneId);
}

// The classes are looked up through trWrite, the transaction that holds this window's uncommitted
// edits, so the question reflects them.
QString TfrmKlasseTaksonomiKlassekategorier::SletSpoergsmaal(const QString &Betegnelse, int Id)
{
    return SletKlassekategoriSpoergsmaal(
        Betegnelse, KlasserPrSkoleaar(*database, *trWrite, TTaksonomiNiveau::Klassekategori, Id));
}

QString TfrmKlasseTaksonomiKlassekategorier::SletTitel() const
{
    return QStringLiteral("Slet tilbudskategori");
}

// The pending row is posted before the cursor moves. The commit is needed because the next window
// works in transactions of its own and could not see an uncommitted category, nor add offer types
// under it. Afterwards "Fortryd" here can no longer undo the edits made before the click. If post
// or commit fails, nothing opens.
void TfrmKlasseTaksonomiKlassekategorier::RetClick(int Row)
{
    db::DataSet &ds = *dsListe;
    if (Row < 0 || Row >= ds.recordCount() || !PostRaekke())
        return;
    ds.setRecNo(Row);
    if (!Commit())
        return;
    TfrmKlasseTaksonomiTilbudstyper w(this, ds.fieldByName("BETEGNELSE").asString(),
                                      ds.fieldByName("ID").asInteger(), kommuneId, database);
    shell::runModal(w);
}

// --- Offer types --------------------------------------------------------------------------------

TfrmKlasseTaksonomiTilbudstyper::TfrmKlasseTaksonomiTilbudstyper(QWidget *AOwner,
                                                                 const QString &KlassekategoriNavn,
                                                                 int KlassekategoriId, int,
                                                                 db::Database *Database)
    : TfrmKlasseTaksonomiListe(AOwner, Database)
    , klassekategoriId(KlassekategoriId)
{
    setObjectName(QStringLiteral("frmKlasseTaksonomiTilbudstyper"));
    setWindowTitle(QStringLiteral("Klassetaksonomi - Tilbudstyper"));
    // The category alone selects the rows; the municipality follows from it, since each category
    // row carries its own KOMMUNE_ID.
    dsListe->setSelectSQL(QStringLiteral(
        "SELECT ID, BETEGNELSE, FRA_SKOLEAR, TIL_SKOLEAR, KLASSEKATEGORI_ID FROM TILBUDSTYPE "
        "WHERE KLASSEKATEGORI_ID = :KLASSEKATEGORI_ID ORDER BY BETEGNELSE, ID"));
    dsListe->setInsertSQL(
        QStringLiteral("INSERT INTO TILBUDSTYPE (ID, BETEGNELSE, FRA_SKOLEAR, TIL_SKOLEAR, "
                       "KLASSEKATEGORI_ID) VALUES (:ID, :BETEGNELSE, :FRA_SKOLEAR, :TIL_SKOLEAR, "
                       ":KLASSEKATEGORI_ID)"));
    dsListe->setUpdateSQL(
        QStringLiteral("UPDATE TILBUDSTYPE SET BETEGNELSE = :BETEGNELSE, FRA_SKOLEAR = "
                       ":FRA_SKOLEAR, TIL_SKOLEAR = :TIL_SKOLEAR WHERE ID = :ID"));
    dsListe->setDeleteSQL(QStringLiteral("DELETE FROM TILBUDSTYPE WHERE ID = :ID"));
    dsListe->setParam(QStringLiteral("KLASSEKATEGORI_ID"), KlassekategoriId);
    // This is the lowest level, so the list gets no "Ret" column and the empty Ret of the base is
    // enough.
    Byg(QStringLiteral("Tilbudstyper for ") + quoted(KlassekategoriNavn), false);
}

QString TfrmKlasseTaksonomiTilbudstyper::Generator() const
{
    return QStringLiteral("GEN_TILBUDSTYPE_ID");
}

// Ties the new offer type to the category the window was opened for, the same ID that filters the
// SELECT.
void TfrmKlasseTaksonomiTilbudstyper::NyRaekke()
{
    dsListe->setFieldValue(QStringLiteral("KLASSEKATEGORI_ID"), klassekategoriId);
}

QString TfrmKlasseTaksonomiTilbudstyper::SletSpoergsmaal(const QString &Betegnelse, int Id)
{
    return SletTilbudstypeSpoergsmaal(
        Betegnelse, KlasserPrSkoleaar(*database, *trWrite, TTaksonomiNiveau::Tilbudstype, Id));
}

QString TfrmKlasseTaksonomiTilbudstyper::SletTitel() const
{
    return QStringLiteral("Slet tilbudstype");
}

// Returns when the top window is closed. The database is passed down by pointer to each level, so
// it must outlive this call.
void ShowKlasseTaksonomi(QWidget *Owner, int KommuneId, db::Database &Database)
{
    TfrmKlasseTaksonomiUndervisningstyper w(Owner, KommuneId, &Database);
    shell::runModal(w);
}
