/*
 * Shows and edits free-choice fields in two halves, municipal and school: a pupil tab for the
 * values of one person and a settings frame for the field names. In both, a grid edits through a
 * FieldEditModel into a data set with cached updates, so nothing reaches the database until a save
 * applies the cache. The pupil tab owns its write transaction and commits it itself. The settings
 * frame writes in the shared transaction of DM() and leaves the commit to its host, which calls
 * SaveChanges, commits and then calls ChangesCommitted. The current school decides which halves
 * are shown and opened.
 */
#include "pupils/fritvalgsfelter_frames.h"

#include "core/db/dataset_model.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// A data set model of which only the named fields can be edited, each no longer than its limit;
// a longer text is refused with a message and changes nothing.
class FieldEditModel : public db::DataSetModel
{
public:
    FieldEditModel(db::DataSet *DataSet, QString Field, int MaxLength, QString TooLong,
                   QObject *Parent)
        : db::DataSetModel(DataSet, Parent)
        , field(std::move(Field))
        , maxLength(MaxLength)
        , tooLong(std::move(TooLong))
    {}

    // When false, the whole model is read-only, the named field included.
    bool editable = true;
    bool refuseEmpty = false;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Starts from the plain table flags, so a cell becomes editable here only through the test
        // below.
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (editable && isField(index))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !editable || !isField(index))
            return false;
        const QString text = value.toString();
        // Leaving an editor without a change must not touch the row: SaveValues deletes modified
        // rows with an empty value, and HasChanges would report an edit.
        if (text == dataSet()->value(index.row(), fieldIndexOfColumn(index.column())).toString())
            return false;
        // The limit itself is allowed: with a maximum of 50, a text of 50 characters passes and
        // one of 51 is refused.
        if (text.size() > maxLength) {
            Dialogs().error(tooLong);
            return false;
        }
        // A title of nothing but spaces counts as empty. The trimming is for this test only; an
        // accepted text is stored with its spaces.
        if (refuseEmpty && text.trimmed().isEmpty()) {
            Dialogs().error(QStringLiteral("Feltet skal have en titel."));
            return false;
        }
        return db::DataSetModel::setData(index, text, role);
    }

private:
    // Goes from the grid column to the data set's field name, so the check does not depend on the
    // order of the columns.
    bool isField(const QModelIndex &index) const
    {
        return index.isValid() && dataSet() &&
               dataSet()
                       ->fieldName(fieldIndexOfColumn(index.column()))
                       .compare(field, Qt::CaseInsensitive) == 0;
    }

    QString field;
    int maxLength;
    QString tooLong;
};

const QString vaerdiForLang =
    QStringLiteral("Værdien må højst være %1 tegn.").arg(FritvalgsVaerdiMaxLength);
const QString feltnavnForLangt =
    QStringLiteral("Feltnavnet må højst være %1 tegn.").arg(FritvalgsFeltnavnMaxLength);

// Also true when there is no current school. Both frames then hide their municipal half and leave
// its data set closed, which is why the code below tests active() before it works on a data set.
bool noMunicipality()
{
    return !Bruger().Skole || Bruger().Skole->AdminKommune == 9999;
}

// False without a current school, so the school half is then the one that is shown.
bool isAdministration()
{
    return Bruger().Skole && Bruger().Skole->Forvaltning;
}

// The fallback 0 is not reached from the callers here, as they ask noMunicipality() first and that
// is true without a school.
int adminKommune()
{
    return Bruger().Skole ? Bruger().Skole->AdminKommune : 0;
}

grid::GridView *valueGrid(QWidget *Parent, const char *Name, db::DataSetModel *Model)
{
    auto *grid = new grid::GridView(Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->setSourceModel(Model);
    grid->setColumns({grid::Column(QStringLiteral("FELT_NR_FOR_SKOLEN"), QStringLiteral("Nr")),
                      grid::Column(QStringLiteral("FELTNAVN"), QStringLiteral("Feltnavn")),
                      grid::Column(QStringLiteral("VARDI"), QStringLiteral("Værdi"))});
    grid->setSortingEnabled(false);
    // AnyKeyPressed lets the user type a value straight into the current cell. The other columns
    // stay read-only through the model's flags.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

grid::GridView *fieldGrid(QWidget *Parent, const char *Name, db::DataSetModel *Model)
{
    auto *grid = new grid::GridView(Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->setSourceModel(Model);
    grid->setColumns({grid::Column(QStringLiteral("FELT_NR_FOR_SKOLEN"), QStringLiteral("Nr.")),
                      grid::Column(QStringLiteral("FELTNAVN"), QStringLiteral("Feltnavn"))});
    grid->setSortingEnabled(false);
    // Unlike in the value grid, plain typing does not open an editor, so a field is not renamed by
    // a stray key.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void commitEditor(grid::GridView *Grid)
{
    // Moving the current cell commits an open cell editor to the model.
    const QModelIndex current = Grid->currentIndex();
    Grid->setCurrentIndex(QModelIndex());
    // The position is restored because RemoveFelt reads the current row right after this call.
    Grid->setCurrentIndex(current);
}

// Moves a record that is still being edited into the update cache. In any other state there is
// nothing to post, and the data set is left alone.
void postEditing(db::DataSet &DataSet)
{
    if (DataSet.state() == db::DataSet::State::Edit ||
        DataSet.state() == db::DataSet::State::Insert)
        DataSet.post();
}

} // namespace

// Tells whether a value was cleared by the user. A changed row with "" gives true; an untouched
// row without a value gives false, so it is not deleted; a changed row with a single space gives
// false, as the text is not trimmed.
bool FritvalgsVaerdiSkalSlettes(bool Modified, const QVariant &Vardi)
{
    return Modified && Vardi.toString().isEmpty();
}

// --- The pupil tab ------------------------------------------------------------------------------

TfrFritvalgsfelter::TfrFritvalgsfelter(QWidget *Owner)
    : TZopBaseFrame(Owner)
    , trWrite(&DM().pFIBDatabase, db::Transaction::writeParams)
    , dsKommuneVaerdier(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
    , dsSkoleVaerdier(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
    , service(&DM().pFIBDatabase)
{
    setObjectName(QStringLiteral("frFritvalgsfelter"));
    for (db::DataSet *ds : {&dsKommuneVaerdier, &dsSkoleVaerdier}) {
        // Edits collect in the cache and are written in this frame's own transaction, apart from
        // the shared read transaction. The two signals keep the buttons and the pending state up
        // to date.
        ds->setUpdateTransaction(&trWrite);
        ds->setCachedUpdates(true);
        connect(ds, &db::DataSet::stateChanged, this, &TfrFritvalgsfelter::stateChanged);
        connect(ds, &db::DataSet::rowChanged, this, &TfrFritvalgsfelter::stateChanged);
    }
    // The model has both a parent and a unique_ptr. The member is destroyed before QObject deletes
    // its children, and it then leaves the parent's list, so it is deleted once.
    kommuneModel = std::make_unique<FieldEditModel>(&dsKommuneVaerdier, QStringLiteral("VARDI"),
                                                    FritvalgsVaerdiMaxLength, vaerdiForLang, this);
    skoleModel = std::make_unique<FieldEditModel>(&dsSkoleVaerdier, QStringLiteral("VARDI"),
                                                  FritvalgsVaerdiMaxLength, vaerdiForLang, this);

    lblKommunaleFelter = new QLabel(QStringLiteral("Kommunale felter:"), this);
    lblKommunaleFelter->setObjectName(QStringLiteral("lblKommunaleFelter"));
    cxgKommunaleFelter = valueGrid(this, "cxgKommunaleFelter", kommuneModel.get());
    lblSkoleFelter = new QLabel(QStringLiteral("Skole felter:"), this);
    lblSkoleFelter->setObjectName(QStringLiteral("lblSkoleFelter"));
    cxgSkoleFelter = valueGrid(this, "cxgSkoleFelter", skoleModel.get());
    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnFortryd = new QPushButton(QStringLiteral("&Fortryd"), this);
    btnFortryd->setObjectName(QStringLiteral("btnFortryd"));
    connect(btnGem, &QPushButton::clicked, this, [this] {
        dialogs::showErrorsOf([this] {
            // Cleared before the save and still false after it, until LoadPerson, SavePendingEdits
            // or DiscardPendingEdits sets it again.
            AskOnSave = false;
            SaveValues();
        });
    });
    connect(btnFortryd, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Fortryd(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblKommunaleFelter);
    layout->addWidget(cxgKommunaleFelter, 1);
    layout->addWidget(lblSkoleFelter);
    layout->addWidget(cxgSkoleFelter, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnFortryd);
    layout->addLayout(buttons);

    // These are the same two conditions LoadPerson uses to open the data sets, so a hidden grid
    // has no rows. Keep them in step.
    const bool kommune = !noMunicipality();
    const bool skole = !isAdministration();
    lblKommunaleFelter->setVisible(kommune);
    cxgKommunaleFelter->setVisible(kommune);
    lblSkoleFelter->setVisible(skole);
    cxgSkoleFelter->setVisible(skole);
    enableButtons(false);
}

TfrFritvalgsfelter::~TfrFritvalgsfelter()
{
    // Ends a transaction that is still open before the member is destroyed, without keeping its
    // writes.
    if (trWrite.active())
        trWrite.rollback();
}

void TfrFritvalgsfelter::LoadPerson(int PersonId)
{
    loading = true;
    // Opening the data sets emits state and row signals, which stateChanged ignores while loading
    // is set. The guard clears the flag on every way out, also when opening throws; otherwise
    // later edits would no longer enable the buttons.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{loading};
    this->PersonId = PersonId;
    AskOnSave = true;
    if (!noMunicipality()) {
        service.OpenKommuneVaerdier(dsKommuneVaerdier, adminKommune(), PersonId);
        // Logged once per opened half, after the rows are read, because the log entry is built
        // from them.
        logView(dsKommuneVaerdier, *cxgKommunaleFelter);
    }
    if (!isAdministration()) {
        service.OpenSkoleVaerdier(dsSkoleVaerdier, Bruger().GetAktuelSkoleId(), PersonId);
        logView(dsSkoleVaerdier, *cxgSkoleFelter);
    }
    for (grid::GridView *grid : {cxgKommunaleFelter, cxgSkoleFelter}) {
        for (const char *field : {"FELT_NR_FOR_SKOLEN", "FELTNAVN"})
            grid->resizeColumnToContents(grid->columnOfField(QLatin1String(field)));
    }
    enableButtons(false);
    SetPendingEdits(false);
}

void TfrFritvalgsfelter::logView(const db::DataSet &DataSet, const grid::GridView &Grid)
{
    auto record = CreateParagraf19Log(Bruger().GetAktuelSkoleKode(),
                                      QStringLiteral("Visning af fritekstfelter"));
    // Without a record there is nothing to log, and the view is shown all the same.
    if (!record)
        return;
    QStringList skolekoder, cprs;
    const int skole = DataSet.fieldIndex(QStringLiteral("SKOLEKODE"));
    const int cpr = DataSet.fieldIndex(QStringLiteral("CPRNR"));
    // Collects each school code and each CPR number once. Three rows of the same person in the
    // same school give one code and one number; empty values are left out.
    for (int row = 0; row < DataSet.recordCount(); ++row) {
        const QString code = DataSet.value(row, skole).toString();
        if (!code.isEmpty() && !skolekoder.contains(code))
            skolekoder << code;
        const QString nr = DataSet.value(row, cpr).toString();
        if (!nr.isEmpty() && !cprs.contains(nr))
            cprs << nr;
    }
    record->AddInstitutionCodes(skolekoder);
    record->AddPersons(cprs);
    record->SetAccessKind(0);
    QStringList captions;
    // Only the columns the user can see are reported, by caption: with all three visible the text
    // is "Nr,Feltnavn,Værdi".
    for (const grid::Column &column : Grid.columns()) {
        if (column.visible)
            captions << column.caption;
    }
    record->AddField(QStringLiteral("visiblevalues"), captions.join(u','));
    LogRepository.SendParagraf19Log(std::move(record));
}

// A record still in Edit or Insert counts as a change before it is posted; updatesPending() covers
// the rows already posted to the cache.
bool TfrFritvalgsfelter::HasChanges() const
{
    for (const db::DataSet *ds : {&dsKommuneVaerdier, &dsSkoleVaerdier}) {
        if (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert ||
            ds->updatesPending())
            return true;
    }
    return false;
}

void TfrFritvalgsfelter::stateChanged()
{
    if (loading)
        return;
    const bool changes = HasChanges();
    // This only switches the buttons on. They go off again when a person is loaded, or after a
    // save or an undo, while the pending state follows HasChanges both ways.
    if (changes)
        enableButtons(true);
    SetPendingEdits(changes);
}

void TfrFritvalgsfelter::enableButtons(bool On)
{
    btnGem->setEnabled(On);
    btnFortryd->setEnabled(On);
}

// Saves both halves together: open editors and records go to the cache, cleared values become
// deletions, and the whole is applied in one transaction. Only after the commit are the caches
// emptied.
void TfrFritvalgsfelter::SaveValues()
{
    // Text in an open cell editor is unknown to the data set until it is committed, so this comes
    // before the rows are examined.
    for (grid::GridView *grid : {cxgKommunaleFelter, cxgSkoleFelter})
        commitEditor(grid);
    QList<db::DataSet *> reload;
    for (db::DataSet *ds : {&dsKommuneVaerdier, &dsSkoleVaerdier}) {
        if (!ds->active())
            continue;
        postEditing(*ds);
        const int vardi = ds->fieldIndex(QStringLiteral("VARDI"));
        // The index does not advance after a deletion, since the next row moves into its place.
        // With rows 0, 1 and 2 and row 1 cleared, the old row 2 becomes row 1 and is tested next.
        for (int row = 0; row < ds->recordCount();) {
            if (FritvalgsVaerdiSkalSlettes(ds->rowModified(row), ds->value(row, vardi))) {
                // The cache deletes an edited row as it was read.
                ds->setRecNo(row);
                ds->deleteRecord();
                // The deletion takes the whole row out of the data set, field name included, so
                // the data set is read again after the commit.
                if (!reload.contains(ds))
                    reload << ds;
                continue;
            }
            ++row;
        }
    }
    {
        // Both data sets share the transaction, so neither half is committed without the other. If
        // applying throws, commit() and the commitUpdates() calls below are skipped, and the
        // caches still hold the edits.
        db::TransactionGuard guard(trWrite);
        for (db::DataSet *ds : {&dsKommuneVaerdier, &dsSkoleVaerdier}) {
            if (ds->active())
                ds->applyUpdates(trWrite);
        }
        guard.commit();
    }
    loading = true;
    // Marks the cached changes as saved. This must follow the database commit, or a failed commit
    // would lose them from the cache.
    for (db::DataSet *ds : {&dsKommuneVaerdier, &dsSkoleVaerdier})
        ds->commitUpdates();
    for (db::DataSet *ds : std::as_const(reload))
        ds->reopen();
    loading = false;
    enableButtons(false);
    SetPendingEdits(false);
}

// Drops the cached edits of both halves and rolls back the write transaction if one is open. The
// loading flag keeps the signals from cancelUpdates() from enabling the buttons again.
void TfrFritvalgsfelter::Fortryd()
{
    loading = true;
    for (db::DataSet *ds : {&dsKommuneVaerdier, &dsSkoleVaerdier})
        ds->cancelUpdates();
    if (trWrite.active())
        trWrite.rollback();
    loading = false;
    enableButtons(false);
    SetPendingEdits(false);
}

// A failed save leaves by exception, so true is returned only after the values were committed.
bool TfrFritvalgsfelter::SavePendingEdits()
{
    SaveValues();
    AskOnSave = true;
    return true;
}

void TfrFritvalgsfelter::DiscardPendingEdits()
{
    Fortryd();
    AskOnSave = true;
}

// --- The settings frame -------------------------------------------------------------------------

TfrFritvalgsfelterIndstillinger::TfrFritvalgsfelterIndstillinger(QWidget *Owner)
    : QWidget(Owner)
    , dsSkoleFelter(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &DM().pFIBTransactionWrite, this)
    , dsKommuneFelter(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &DM().pFIBTransactionWrite,
                      this)
    , service(&DM().pFIBDatabase)
{
    setObjectName(QStringLiteral("frFritvalgsfelterIndstillinger"));
    // Added, renamed and removed fields stay in the cache until SaveChanges, so the host can drop
    // them by not saving.
    for (db::DataSet *ds : {&dsSkoleFelter, &dsKommuneFelter})
        ds->setCachedUpdates(true);
    auto *skole = new FieldEditModel(&dsSkoleFelter, QStringLiteral("FELTNAVN"),
                                     FritvalgsFeltnavnMaxLength, feltnavnForLangt, this);
    auto *kommune = new FieldEditModel(&dsKommuneFelter, QStringLiteral("FELTNAVN"),
                                       FritvalgsFeltnavnMaxLength, feltnavnForLangt, this);
    // A field may not lose its name by editing; AddFelt makes the same check for new ones.
    skole->refuseEmpty = kommune->refuseEmpty = true;
    skoleModel.reset(skole);
    kommuneModel.reset(kommune);

    // Builds one half and returns its box. The grid and the two buttons are handed back through
    // the reference parameters, which are this frame's members, so both panels must be built
    // before the connects below use them.
    const auto panel = [this](const char *name, const QString &caption, db::DataSetModel *model,
                              const char *gridName, grid::GridView *&grid, QPushButton *&add,
                              const char *addName, QPushButton *&remove, const char *removeName) {
        auto *box = new QWidget(this);
        box->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(caption, box));
        grid = fieldGrid(box, gridName, model);
        layout->addWidget(grid, 1);
        auto *buttons = new QHBoxLayout;
        add = new QPushButton(QStringLiteral("Tilføj"), box);
        add->setObjectName(QLatin1String(addName));
        remove = new QPushButton(QStringLiteral("Fjern"), box);
        remove->setObjectName(QLatin1String(removeName));
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();
        layout->addLayout(buttons);
        return box;
    };
    pnlSkoleFelter =
        panel("pnlSkoleFelter", QStringLiteral("Skole felter:"), skoleModel.get(), "cxgSkoleFelter",
              cxgSkoleFelter, btnTilfoejSkole, "btnTilfoejSkole", btnFjernSkole, "btnFjernSkole");
    pnlKommuneFelter =
        panel("pnlKommuneFelter", QStringLiteral("Kommunale felter:"), kommuneModel.get(),
              "cxgKommuneFelter", cxgKommuneFelter, btnTilfoejKommune, "btnTilfoejKommune",
              btnFjernKommune, "btnFjernKommune");
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pnlSkoleFelter, 1);
    layout->addWidget(pnlKommuneFelter, 1);

    connect(btnTilfoejSkole, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { AddFelt(dsSkoleFelter); }); });
    connect(btnTilfoejKommune, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { AddFelt(dsKommuneFelter); }); });
    connect(btnFjernSkole, &QPushButton::clicked, this, [this] {
        dialogs::showErrorsOf([this] { RemoveFelt(dsSkoleFelter, *cxgSkoleFelter); });
    });
    connect(btnFjernKommune, &QPushButton::clicked, this, [this] {
        dialogs::showErrorsOf([this] { RemoveFelt(dsKommuneFelter, *cxgKommuneFelter); });
    });

    // A hidden half is not opened, and AddFelt, RemoveFelt and SaveChanges skip a data set that is
    // not active.
    if (noMunicipality())
        pnlKommuneFelter->hide();
    else
        service.OpenKommuneFelter(dsKommuneFelter, adminKommune());
    if (isAdministration()) {
        pnlSkoleFelter->hide();
    } else {
        service.OpenSkoleFelter(dsSkoleFelter, Bruger().GetAktuelSkoleId());
        // The municipality's fields belong to its administration.
        kommune->editable = false;
        // The model already refuses edits; without triggers the grid does not try to open an
        // editor either. The school can still read the municipal names.
        cxgKommuneFelter->setEditTriggers(QAbstractItemView::NoEditTriggers);
        btnTilfoejKommune->hide();
        btnFjernKommune->hide();
    }
}

TfrFritvalgsfelterIndstillinger::~TfrFritvalgsfelterIndstillinger() = default;

void TfrFritvalgsfelterIndstillinger::AddFelt(db::DataSet &DataSet)
{
    const std::optional<QString> answer = Dialogs().askText(
        QStringLiteral("Nyt felt"), QStringLiteral("Skriv en titel på det nye felt"), QString());
    // Cancelling and an empty title both end here without a message.
    if (!answer || answer->trimmed().isEmpty())
        return;
    // The new row is written straight to the data set and not through FieldEditModel, so the
    // length has to be checked here as well.
    if (answer->size() > FritvalgsFeltnavnMaxLength) {
        Dialogs().error(feltnavnForLangt);
        return;
    }
    if (!DataSet.active())
        return;
    DataSet.append();
    DataSet.setFieldValue(QStringLiteral("FELTNAVN"), *answer);
    // The new field gets the school id the data set was opened with. When that parameter is null,
    // the column is left unset.
    if (!DataSet.param(QStringLiteral("SKOLE_ID")).isNull())
        DataSet.setFieldValue(QStringLiteral("SKOLE_ID"),
                              DataSet.param(QStringLiteral("SKOLE_ID")));
    // Posts to the cache only; the row reaches the database with SaveChanges.
    DataSet.post();
}

void TfrFritvalgsfelterIndstillinger::RemoveFelt(db::DataSet &DataSet, grid::GridView &Grid)
{
    if (!DataSet.active() || DataSet.isEmpty())
        return;
    // An open editor is committed while its row still exists, so its text cannot end up in the row
    // that follows.
    commitEditor(&Grid);
    const int row = Grid.currentSourceRow();
    // The data set's position is moved to the row selected in the grid, as deleteRecord() works on
    // the current record.
    if (row >= 0)
        DataSet.setRecNo(row);
    DataSet.deleteRecord();
}

// Applies both caches in the shared write transaction but does not commit it. The caches are kept
// until ChangesCommitted, so the edits are still there if the host's commit fails.
void TfrFritvalgsfelterIndstillinger::SaveChanges()
{
    for (grid::GridView *grid : {cxgSkoleFelter, cxgKommuneFelter})
        commitEditor(grid);
    db::Transaction &tr = DM().pFIBTransactionWrite;
    for (db::DataSet *ds : {&dsSkoleFelter, &dsKommuneFelter}) {
        if (!ds->active())
            continue;
        postEditing(*ds);
        ds->applyUpdates(tr);
    }
}

// To be called after the host has committed. Called earlier, it would mark changes as saved that a
// rollback could still undo.
void TfrFritvalgsfelterIndstillinger::ChangesCommitted()
{
    for (db::DataSet *ds : {&dsSkoleFelter, &dsKommuneFelter})
        ds->commitUpdates();
}
