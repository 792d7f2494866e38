/*
 * Lets a school maintain its own subjects and disciplines in two grids, with the standard rows
 * shown but locked. Cell edits reach the window through each list model's save callback, and new
 * rows through callbacks the add dialog calls when OK is pressed. Both paths put the data set in
 * edit or insert state and then go through one post method per table, which checks the row, finds
 * an id for a new one, posts and commits. Reads and writes use separate transactions, and the
 * service shares the write one. When a post fails, the method that began the edit cancels it.
 */
#include "classes/subjects_window.h"

#include "classes/edit_list.h"
#include "classes/subject_rules.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/widget_names.h"
#include "util/text.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using shell::named;

using util::quoted;

// True while a row holds values that are not yet posted; the post methods use it to tell whether
// there is anything to save.
bool editing(const db::DataSet &ds)
{
    return ds.state() == db::DataSet::State::Edit || ds.state() == db::DataSet::State::Insert;
}

// Without a data module the result is an invalid QColor, which stands for no colour of its own.
QColor styleColour(const char *name)
{
    const TDM *dm = TDM::Instance();
    return dm ? dm->Styles.value(QString::fromLatin1(name)).Color : QColor();
}

} // namespace

// --- The add dialog -----------------------------------------------------------------------------

TfrmTilfojFagDisciplin::TfrmTilfojFagDisciplin(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmTilfojFagDisciplin"));
    RememberLayout = false;
    edBetegnelse = named(new QLineEdit(this), "edBetegnelse");
    // The lengths 50, 3 and 50 are the same limits as the grid delegates set for these columns, so
    // a text accepted here can also be edited there.
    edBetegnelse->setMaxLength(50);
    edKortBetegnelse = named(new QLineEdit(this), "edKortBetegnelse");
    edKortBetegnelse->setMaxLength(3);
    edBetegnelseEngelsk = named(new QLineEdit(this), "edBetegnelseEngelsk");
    edBetegnelseEngelsk->setMaxLength(50);
    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");
    btnOK->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Betegnelse:"), edBetegnelse);
    form->addRow(QStringLiteral("Kort betegnelse:"), edKortBetegnelse);
    form->addRow(QStringLiteral("Betegnelse - Engelsk:"), edBetegnelseEngelsk);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Only the two required names steer the OK button; the English name may stay empty.
    for (QLineEdit *e : {edBetegnelse, edKortBetegnelse})
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
    // OKClick runs database work through its callback, so it is wrapped to have errors shown
    // instead of letting them escape into Qt's event handling.
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([&] { OKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // No text has changed yet, so the button's first state must be set by hand; it starts
    // disabled.
    UpdateOK();
}

void TfrmTilfojFagDisciplin::UpdateOK()
{
    btnOK->setEnabled(!edBetegnelse->text().isEmpty() && !edKortBetegnelse->text().isEmpty());
}

// The flag must be set before the modal loop starts, because OKClick reads it to choose between
// the two callbacks.
int TfrmTilfojFagDisciplin::VisTilfojFag()
{
    setWindowTitle(QStringLiteral("Tilføj fag"));
    disciplin = false;
    return shell::runModal(*this);
}

int TfrmTilfojFagDisciplin::VisTilfojDisciplin()
{
    setWindowTitle(QStringLiteral("Tilføj disciplin"));
    disciplin = true;
    return shell::runModal(*this);
}

QString TfrmTilfojFagDisciplin::Betegnelse() const
{
    return edBetegnelse->text();
}

QString TfrmTilfojFagDisciplin::KortBetegnelse() const
{
    return edKortBetegnelse->text();
}

QString TfrmTilfojFagDisciplin::BetegnelseEngelsk() const
{
    return edBetegnelseEngelsk->text();
}

// The dialog closes only after the row has been saved: the callback does the whole post, and false
// keeps the dialog open.
void TfrmTilfojFagDisciplin::OKClick()
{
    // Checked here too, so a direct call can't get past the rule that both names are filled in.
    if (!btnOK->isEnabled())
        return;
    const std::function<bool()> &callback = disciplin ? TilfojDisciplin : TilfojFag;
    // A callback that isn't set counts as success, and the dialog is then simply accepted.
    if (callback && !callback())
        return; // the refusal was shown; the texts stay for the user to mend
    accept();
}

// --- The subject editor -------------------------------------------------------------------------

TfrmRedigerFag::TfrmRedigerFag(QWidget *Owner)
    : TBaseForm(Owner)
    , skoleId(Bruger().GetAktuelSkoleId())
    , skoleaar(Bruger().Skoleaar)
{
    setObjectName(QStringLiteral("frmRedigerFag"));
    db::Database &database = DM().GetConnectedDatabase();
    // The data sets read through trRead and write through trWrite, so committing a change leaves
    // the transaction behind the open lists alone.
    trRead = std::make_unique<db::Transaction>(database, db::Transaction::readParams);
    trWrite = std::make_unique<db::Transaction>(database, db::Transaction::writeParams);
    dsFag = std::make_unique<db::DataSet>(&database, trRead.get(), trWrite.get());
    dsDiscipliner = std::make_unique<db::DataSet>(&database, trRead.get(), trWrite.get());
    // The service works in the write transaction, so its checks and the post that follows them
    // belong together and are committed as one.
    service = std::make_unique<TFagDisciplinService>(database, *trWrite);
    {
        // The inner braces end the scope right after the raise, which brings the earlier error
        // hook back for the rest of the constructor. An error from the raise is not caught here
        // and stops the window from being built.
        TEgenTransaktionFejl scope;
        service->HaevGeneratorer();
    }

    // Shows the rows valid in the current school year, both this school's and those without a
    // school. Sorting on BRUGEROPRETTET first puts the locked standard rows above the school's
    // own.
    dsFag->setSelectSQL(QStringLiteral(
        "SELECT ID, KORT_BETEGNELSE, LANG_BETEGNELSE, BRUGEROPRETTET, BETEGNELSE_ENGELSK, "
        "SKOLE_ID, FRA_SKOLEAAR FROM TFAG WHERE AKTIV = 1 AND FRA_SKOLEAAR <= :SKOLEAAR AND "
        "(TIL_SKOLEAAR >= :SKOLEAAR OR TIL_SKOLEAAR IS NULL) AND (SKOLE_ID = :SKOLE_ID OR "
        "SKOLE_ID IS NULL) ORDER BY BRUGEROPRETTET, LANG_BETEGNELSE"));
    // Matching on ID lets a new row take over an existing one when NytFagId returns its id, where
    // a plain insert would break on the key. AKTIV and BRUGEROPRETTET are written as 1 whatever
    // the data set holds.
    dsFag->setInsertSQL(QStringLiteral(
        "UPDATE OR INSERT INTO TFAG (ID, KORT_BETEGNELSE, LANG_BETEGNELSE, FAGKODE, AKTIV, "
        "BRUGEROPRETTET, BETEGNELSE_ENGELSK, SKOLE_ID, FRA_SKOLEAAR) VALUES (:ID, "
        ":KORT_BETEGNELSE, :LANG_BETEGNELSE, NULL, 1, 1, :BETEGNELSE_ENGELSK, :SKOLE_ID, "
        ":FRA_SKOLEAAR) MATCHING (ID)"));
    // The condition on BRUGEROPRETTET keeps standard rows unchanged in the database as well, in
    // addition to the locks in the grid.
    dsFag->setUpdateSQL(QStringLiteral(
        "UPDATE TFAG SET KORT_BETEGNELSE = :KORT_BETEGNELSE, LANG_BETEGNELSE = :LANG_BETEGNELSE, "
        "BETEGNELSE_ENGELSK = :BETEGNELSE_ENGELSK WHERE ID = :ID AND BRUGEROPRETTET = 1"));
    // Deleting only clears AKTIV. The row and its id remain for data that refers to them, and the
    // select above no longer returns it.
    dsFag->setDeleteSQL(
        QStringLiteral("UPDATE TFAG SET AKTIV = 0 WHERE ID = :ID AND BRUGEROPRETTET = 1"));
    // A discipline taken again under its old id counts as active again.
    dsDiscipliner->setSelectSQL(
        QStringLiteral("SELECT ID, BETEGNELSE, BETEGNELSE_KORT, BRUGEROPRETTET, "
                       "BETEGNELSE_ENGELSK, AKTIV FROM TDISCIPLIN WHERE AKTIV = 1 ORDER BY "
                       "BRUGEROPRETTET, BETEGNELSE"));
    dsDiscipliner->setInsertSQL(QStringLiteral(
        "UPDATE OR INSERT INTO TDISCIPLIN (ID, BETEGNELSE, BETEGNELSE_KORT, BRUGEROPRETTET, "
        "BETEGNELSE_ENGELSK, AKTIV) VALUES (:ID, :BETEGNELSE, :BETEGNELSE_KORT, 1, "
        ":BETEGNELSE_ENGELSK, 1) MATCHING (ID)"));
    dsDiscipliner->setUpdateSQL(QStringLiteral(
        "UPDATE TDISCIPLIN SET BETEGNELSE = :BETEGNELSE, BETEGNELSE_KORT = :BETEGNELSE_KORT, "
        "BETEGNELSE_ENGELSK = :BETEGNELSE_ENGELSK WHERE ID = :ID AND BRUGEROPRETTET = 1"));
    // The row stays in the table, which is what lets NytDisciplinId find it by name and give its
    // id out again.
    dsDiscipliner->setDeleteSQL(
        QStringLiteral("UPDATE TDISCIPLIN SET AKTIV = 0 WHERE ID = :ID AND BRUGEROPRETTET = 1"));

    pcFag = named(new QTabWidget(this), "pcFag");
    tsFag = named(new QWidget(pcFag), "tsFag");
    tsDiscipliner = named(new QWidget(pcFag), "tsDiscipliner");
    cxgFag = named(new grid::GridView(tsFag), "cxgFag");
    cxgDiscipliner = named(new grid::GridView(tsDiscipliner), "cxgDiscipliner");
    pcFag->addTab(tsFag, QStringLiteral("Fag"));
    pcFag->addTab(tsDiscipliner, QStringLiteral("Discipliner"));
    (new QVBoxLayout(tsFag))->addWidget(cxgFag);
    (new QVBoxLayout(tsDiscipliner))->addWidget(cxgDiscipliner);
    btnTilfoj = named(new QPushButton(QStringLiteral("&Tilføj..."), this), "btnTilfoj");
    btnLuk = named(new QPushButton(QStringLiteral("&Luk"), this), "btnLuk");

    const TSkole *skole = Bruger().Skole.get();
    // A missing school counts as no disciplines. The discipline statements carry no school
    // condition, so what is edited there applies to the whole database.
    const bool medDiscipliner = skole && skole->IsPrivateSchool() && skole->HarEgenDatabase();
    setWindowTitle(medDiscipliner ? QStringLiteral("Rediger fag og discipliner")
                                  : QStringLiteral("Rediger fag"));
    // The tab is hidden, not removed: its grid, data set and actions are still set up below, so
    // UpdateActions can use them in either case.
    pcFag->setTabVisible(pcFag->indexOf(tsDiscipliner), medDiscipliner);

    // The values must be bound before open, as the select needs them. They were read once at
    // construction, so a later change of school or year doesn't affect an open window.
    dsFag->setParam(QStringLiteral("SKOLE_ID"), skoleId);
    dsFag->setParam(QStringLiteral("SKOLEAAR"), skoleaar);
    dsFag->open();
    dsDiscipliner->open();

    // One set-up for both grids. The model is passed as a reference to the member pointer so that
    // it can be filled in here, and enabled is copied because the model keeps it in two callbacks
    // that outlive this call.
    const auto setUp = [this](grid::GridView *view, db::DataSet &ds, TListeModel *&model,
                              const QString &name, const QString &shortName, const char *style,
                              std::function<bool(int)> enabled, TListeModel::Gem gem) {
        model = new TListeModel(&ds, this);
        model->setRedigerbareFelter({name, shortName, QStringLiteral("BETEGNELSE_ENGELSK")});
        model->setKanRette(enabled);
        model->setGem(std::move(gem));
        const QColor standard = styleColour(style);
        // Editable rows return an invalid colour and keep the normal background; locked ones get
        // the style's colour, which is looked up once here and not per cell.
        model->setBaggrund(
            [enabled, standard](int row) { return enabled(row) ? QColor() : standard; });
        auto *delegate = new TListeDelegate(view);
        // These limits repeat those of the add dialog: 50 characters for the names and 3 for the
        // short code.
        delegate->setMaksLaengde(name, 50);
        delegate->setMaksLaengde(shortName, 3);
        delegate->setMaksLaengde(QStringLiteral("BETEGNELSE_ENGELSK"), 50);
        view->setSourceModel(model);
        view->setColumns({grid::Column(name, QStringLiteral("Betegnelse"), {}, true, 220),
                          grid::Column(shortName, QStringLiteral("Kort betegnelse")),
                          grid::Column(QStringLiteral("BETEGNELSE_ENGELSK"),
                                       QStringLiteral("Betegnelse - Engelsk"), {}, true, 200)});
        view->setKeyField(QStringLiteral("ID"));
        view->setItemDelegate(delegate);
        view->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        // With this policy Qt builds the right-click menu from the view's own actions, which the
        // action helper below adds.
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(view, &grid::GridView::currentSourceRowChanged, this, [this] { UpdateActions(); });
    };
    // The last callback is the path from a typed cell to the database: the model passes on row,
    // field and value, and RetFag answers whether they were saved.
    setUp(
        cxgFag, *dsFag, mFag, QStringLiteral("LANG_BETEGNELSE"), QStringLiteral("KORT_BETEGNELSE"),
        "cxsGridReadOnly", [this](int row) { return EditFagEnabled(row); },
        [this](int row, const QString &f, const QVariant &v) { return RetFag(row, f, v); });
    setUp(
        cxgDiscipliner, *dsDiscipliner, mDiscipliner, QStringLiteral("BETEGNELSE"),
        QStringLiteral("BETEGNELSE_KORT"), "cxsGridBackground",
        [this](int row) { return EditDisciplinEnabled(row); },
        [this](int row, const QString &f, const QVariant &v) { return RetDisciplin(row, f, v); });

    // The view owns each action, so no explicit delete is needed. The handler is moved into the
    // connection and runs inside showErrorsOf, as button clicks do.
    const auto action = [this](grid::GridView *view, const QString &text, const char *name,
                               std::function<void()> handler) {
        auto *a = named(new QAction(text, view), name);
        view->addAction(a);
        connect(a, &QAction::triggered, this,
                [handler = std::move(handler)] { shell::showErrorsOf(handler); });
        return a;
    };
    actTilfojFag =
        action(cxgFag, QStringLiteral("Tilføj"), "actTilfojFag", [this] { TilfojFagClick(); });
    actSletFag =
        action(cxgFag, QStringLiteral("Slet..."), "actSletFag", [this] { SletFagClick(); });
    actTilfojDisciplin = action(cxgDiscipliner, QStringLiteral("Tilføj"), "actTilfojDisciplin",
                                [this] { TilfojDisciplinClick(); });
    actSletDisciplin = action(cxgDiscipliner, QStringLiteral("Slet..."), "actSletDisciplin",
                              [this] { SletDisciplinClick(); });
    // UpdateActions uses both delete actions, so these connections are made only now that the
    // actions exist.
    connect(dsFag.get(), &db::DataSet::currentChanged, this, [this] { UpdateActions(); });
    connect(dsDiscipliner.get(), &db::DataSet::currentChanged, this, [this] { UpdateActions(); });
    connect(btnTilfoj, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([&] { TilfojClick(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnTilfoj);
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcFag, 1);
    layout->addLayout(buttons);
    resize(640, 420);
    // Sets the delete actions for the rows that are current from the start, since the earlier
    // opening of the data sets came before the connections.
    UpdateActions();
}

// A refused row returns from the post methods without a commit, so the write transaction can still
// be open here; it is rolled back. A database error is swallowed, because an exception leaving a
// destructor ends the program.
TfrmRedigerFag::~TfrmRedigerFag()
{
    try {
        if (trWrite->active())
            trWrite->rollback();
    } catch (const EDBException &) {
    }
}

// Row is a row number in the data set, not a position in the grid. Only the value 1 unlocks the
// row; an empty field converts to 0 and counts as a standard row.
bool TfrmRedigerFag::EditFagEnabled(int Row) const
{
    const int col = dsFag->fieldIndex(QStringLiteral("BRUGEROPRETTET"));
    return dsFag->value(Row, col).toInt() == 1;
}

bool TfrmRedigerFag::EditDisciplinEnabled(int Row) const
{
    const int col = dsDiscipliner->fieldIndex(QStringLiteral("BRUGEROPRETTET"));
    return dsDiscipliner->value(Row, col).toInt() == 1;
}

// A record number below 0 means there is no current row, and is tested first so that no value is
// read for it. Add actions are not touched and stay available.
void TfrmRedigerFag::UpdateActions()
{
    actSletFag->setEnabled(dsFag->recNo() >= 0 && EditFagEnabled(dsFag->recNo()));
    actSletDisciplin->setEnabled(dsDiscipliner->recNo() >= 0 &&
                                 EditDisciplinEnabled(dsDiscipliner->recNo()));
}

// True when the row is saved or nothing was pending. On false the user has seen the reason, but
// the data set is still in edit or insert state, so the caller must cancel it.
bool TfrmRedigerFag::PostFag()
{
    db::DataSet &ds = *dsFag;
    if (!editing(ds))
        return true;
    // Declared before the try block so that it also covers the error handling, and ends when the
    // method returns.
    TEgenTransaktionFejl scope;
    try {
        TFagRaekke raekke{ds.fieldByName("ID").variant(),
                          ds.fieldByName("LANG_BETEGNELSE").asString(),
                          ds.fieldByName("KORT_BETEGNELSE").asString()};
        QString afvisning = service->KontrollerFag(raekke, skoleId, skoleaar);
        // Only a new row lacks an id. It is looked up after the checks so that a refused name
        // doesn't use up a generator value.
        if (afvisning.isEmpty() && raekke.Id.isNull()) {
            const TIdValg valg = service->NytFagId(raekke.LangBetegnelse, skoleId);
            afvisning = valg.Afvisning;
            // The id has to be in the row before post, since the insert statement matches on it.
            // With the generator at 1000, the first new subject gets 1001.
            if (afvisning.isEmpty())
                ds.setFieldValue(QStringLiteral("ID"), valg.Id);
        }
        if (!afvisning.isEmpty()) {
            Dialogs().information(afvisning);
            return false;
        }
        // The post sends the statement and the commit makes it lasting. If either one throws, the
        // message is shown and the caller takes the row back.
        ds.post();
        trWrite->commit();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
        return false;
    }
    return true;
}

// Follows PostFag step by step, with one difference in outcome: a deleted discipline can return.
// If "Drama" lies inactive as 1004, the check passes, NytDisciplinId gives 1004, and the insert
// statement overwrites that row and sets AKTIV to 1.
bool TfrmRedigerFag::PostDisciplin()
{
    db::DataSet &ds = *dsDiscipliner;
    if (!editing(ds))
        return true;
    TEgenTransaktionFejl scope;
    try {
        TDisciplinRaekke raekke{ds.fieldByName("ID").variant(),
                                ds.fieldByName("BETEGNELSE").asString()};
        QString afvisning = service->KontrollerDisciplin(raekke);
        if (afvisning.isEmpty() && raekke.Id.isNull()) {
            const TIdValg valg = service->NytDisciplinId(raekke.Betegnelse);
            afvisning = valg.Afvisning;
            if (afvisning.isEmpty())
                ds.setFieldValue(QStringLiteral("ID"), valg.Id);
        }
        if (!afvisning.isEmpty()) {
            Dialogs().information(afvisning);
            return false;
        }
        ds.post();
        trWrite->commit();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
        return false;
    }
    return true;
}

// Saves one cell at once, as a post of the whole row. The checks therefore also cover the fields
// that were not touched, and an edit of the English name can be refused because of the short code.
bool TfrmRedigerFag::RetFag(int Row, const QString &Field, const QVariant &Value)
{
    if (!EditFagEnabled(Row))
        return false;
    db::DataSet &ds = *dsFag;
    // The row must be made current before edit, since the data set edits its current record, which
    // need not be the one the grid asks about.
    ds.setRecNo(Row);
    ds.edit();
    ds.setFieldValue(Field, Value);
    if (PostFag())
        return true;
    // The grid shows what the database holds; the user types the cell again.
    ds.cancel();
    return false;
}

// The discipline twin of RetFag; the value is dropped again when the post is refused or fails.
bool TfrmRedigerFag::RetDisciplin(int Row, const QString &Field, const QVariant &Value)
{
    if (!EditDisciplinEnabled(Row))
        return false;
    db::DataSet &ds = *dsDiscipliner;
    ds.setRecNo(Row);
    ds.edit();
    ds.setFieldValue(Field, Value);
    if (PostDisciplin())
        return true;
    // Leaves edit state, so the next edit or add starts from a clean record and not from the
    // refused value.
    ds.cancel();
    return false;
}

// Called while the add dialog is still open. False keeps it open, and each new press of OK starts
// again with a freshly appended row.
bool TfrmRedigerFag::TilfojFagFra(const TfrmTilfojFagDisciplin &Dialog)
{
    db::DataSet &ds = *dsFag;
    ds.append();
    ds.setFieldValue(QStringLiteral("LANG_BETEGNELSE"), Dialog.Betegnelse());
    ds.setFieldValue(QStringLiteral("KORT_BETEGNELSE"), Dialog.KortBetegnelse());
    ds.setFieldValue(QStringLiteral("BETEGNELSE_ENGELSK"), Dialog.BetegnelseEngelsk());
    ds.setFieldValue(QStringLiteral("SKOLE_ID"), skoleId);
    // With this start year and no end year, the row falls within the list's year filter: for 2024,
    // 1990 <= 2024 holds and the empty end year is accepted.
    ds.setFieldValue(QStringLiteral("FRA_SKOLEAAR"), 1990);
    // The insert statement writes 1 by itself, but EditFagEnabled reads the data set, so the value
    // is needed here for the new row to be editable.
    ds.setFieldValue(QStringLiteral("BRUGEROPRETTET"), 1);
    if (PostFag())
        return true;
    // Removes the appended row again; without this the list would keep a row that is not in the
    // database.
    ds.cancel();
    return false;
}

// No school is set, since disciplines are not tied to one here. ID stays null, which is how
// PostDisciplin sees that it must find one.
bool TfrmRedigerFag::TilfojDisciplinFra(const TfrmTilfojFagDisciplin &Dialog)
{
    db::DataSet &ds = *dsDiscipliner;
    ds.append();
    ds.setFieldValue(QStringLiteral("BRUGEROPRETTET"), 1);
    ds.setFieldValue(QStringLiteral("BETEGNELSE"), Dialog.Betegnelse());
    ds.setFieldValue(QStringLiteral("BETEGNELSE_KORT"), Dialog.KortBetegnelse());
    ds.setFieldValue(QStringLiteral("BETEGNELSE_ENGELSK"), Dialog.BetegnelseEngelsk());
    ds.setFieldValue(QStringLiteral("AKTIV"), 1);
    if (PostDisciplin())
        return true;
    ds.cancel();
    return false;
}

void TfrmRedigerFag::TilfojFagClick()
{
    TfrmTilfojFagDisciplin dialog(this);
    // The lambda refers to the dialog that holds it. That works because it is called only while
    // the dialog runs, and both end with this method.
    dialog.TilfojFag = [this, &dialog] { return TilfojFagFra(dialog); };
    dialog.TilfojDisciplin = [this, &dialog] { return TilfojDisciplinFra(dialog); };
    // By now the row is posted and is the data set's current one, so its record number tells the
    // grid which row to select. A cancelled dialog leaves the selection as it was.
    if (dialog.VisTilfojFag() == QDialog::Accepted)
        cxgFag->setCurrentSourceRow(dsFag->recNo());
}

void TfrmRedigerFag::TilfojDisciplinClick()
{
    TfrmTilfojFagDisciplin dialog(this);
    dialog.TilfojFag = [this, &dialog] { return TilfojFagFra(dialog); };
    dialog.TilfojDisciplin = [this, &dialog] { return TilfojDisciplinFra(dialog); };
    if (dialog.VisTilfojDisciplin() == QDialog::Accepted)
        cxgDiscipliner->setCurrentSourceRow(dsDiscipliner->recNo());
}

// The button serves both lists and follows the visible tab. With the discipline tab hidden, it
// adds subjects.
void TfrmRedigerFag::TilfojClick()
{
    if (pcFag->currentWidget() == tsDiscipliner)
        TilfojDisciplinClick();
    else
        TilfojFagClick();
}

void TfrmRedigerFag::SletFagClick()
{
    db::DataSet &ds = *dsFag;
    if (ds.recNo() < 0)
        return;
    const QString navn = ds.fieldByName("LANG_BETEGNELSE").asString();
    const QString titel = QStringLiteral("Slet fag");
    // The action is disabled for standard rows, but the rule is checked again here so that a
    // direct call gets an explanation and not a delete statement that matches nothing.
    if (!EditFagEnabled(ds.recNo())) {
        Dialogs().error(
            QStringLiteral("Faget ") + quoted(navn) + QStringLiteral(" kan ikke slettes"), titel);
        return;
    }
    if (!Dialogs().askYesNo(QStringLiteral("Sikker på du vil slette faget ") + quoted(navn) +
                                QStringLiteral("?"),
                            titel))
        return;
    // Opened only after the question is answered, so the silent error hook is not in force while
    // the user is thinking.
    TEgenTransaktionFejl scope;
    try {
        // Runs the delete statement set in the constructor, so the subject is marked inactive and
        // not removed from the table.
        ds.deleteRecord();
        trWrite->commit();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
    }
}

// Same steps as for subjects. The name of a discipline deleted here can be added again later and
// then gets its old id back.
void TfrmRedigerFag::SletDisciplinClick()
{
    db::DataSet &ds = *dsDiscipliner;
    if (ds.recNo() < 0)
        return;
    const QString navn = ds.fieldByName("BETEGNELSE").asString();
    const QString titel = QStringLiteral("Slet disciplin");
    if (!EditDisciplinEnabled(ds.recNo())) {
        Dialogs().error(QStringLiteral("Disciplinen ") + quoted(navn) +
                            QStringLiteral(" kan ikke slettes"),
                        titel);
        return;
    }
    if (!Dialogs().askYesNo(QStringLiteral("Sikker på du vil slette disciplinen ") + quoted(navn) +
                                QStringLiteral("?"),
                            titel))
        return;
    TEgenTransaktionFejl scope;
    try {
        ds.deleteRecord();
        trWrite->commit();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
    }
}

// The window lives on the stack, so its destructor, with the rollback of an open write
// transaction, has run before this returns.
void ShowRedigerFag(QWidget *Owner)
{
    TfrmRedigerFag w(Owner);
    shell::runModal(w);
}
