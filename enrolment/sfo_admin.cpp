/*
 * Lets the user maintain the after-school care units (SFO) of one school, the modules of each unit
 * and the weekly times of each module. Changes to an SFO are committed one by one, while changes
 * to modules are collected in dsModuler and written together by actGemExecute or dropped by
 * actFortrydExecute. Moving to another SFO starts a short timer, which settles pending module
 * edits before reopenModules loads the new unit's modules. The flag loading keeps row changes made
 * by the code from starting that timer, saving suppresses the question about unsaved edits, and
 * shownSFOId remembers which SFO the loaded modules belong to. Both data sets write through the
 * window's own transaction, trWrite.
 */
#include "enrolment/sfo_admin.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/fritidsordning_form.h"
#include "enrolment/sfo_admin_regler.h"
#include "shell/control_hints.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/forms/base_frame.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/wait_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString sfoAdminCaption = QStringLiteral("SFO Administration");

// The one column list behind the select, insert and update of modules. The separator must stay a
// comma and one space, because modulParametre and modulUpdateSql split the text on exactly that.
QString modulKolonner()
{
    return QStringLiteral("ID, SFOID, BESKRIVELSE, ") + SFOTidsfelter().join(QStringLiteral(", ")) +
           QStringLiteral(", MODULKODE");
}

// Puts a colon before each column, so "ID, SFOID" becomes ":ID, :SFOID". Built from the same list
// as the insert's columns, the parameters cannot get out of step with them.
QString modulParametre()
{
    QStringList params;
    for (const QString &f : modulKolonner().split(QStringLiteral(", ")))
        params << QLatin1Char(':') + f;
    return params.join(QStringLiteral(", "));
}

// Gives "SET ID = :ID, SFOID = :SFOID, ..." from the shared list. The row is found by :OLD_ID, the
// key before the edit, and not by the value being written.
QString modulUpdateSql()
{
    QStringList sets;
    for (const QString &f : modulKolonner().split(QStringLiteral(", ")))
        sets << f + QStringLiteral(" = :") + f;
    return QStringLiteral("UPDATE TSFOMODUL SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE ID = :OLD_ID");
}

// Runs a statement with one integer parameter inside the caller's transaction. It does not commit,
// so several calls can succeed or fail together.
void sfoRunSql(db::Transaction &Transaction, const QString &Sql, const QString &Param, int Value)
{
    db::Query q(DM().pFIBDatabase, Transaction, Sql);
    q.setParam(Param, Value);
    q.execQuery();
}

// Description and Code are both input and output. They are overwritten only when the dialog is
// accepted, so a cancelled dialog leaves the caller's texts as they were.
int sfoEditDialog(QWidget *Owner, QString &Description, QString &Code, const QString &Caption,
                  const QString &KodeLabel)
{
    TFRedigerSFO dialog(Owner, Caption, KodeLabel);
    dialog.edBeskrivelse->setText(Description);
    dialog.edKode->setText(Code);
    const int result = shell::runModal(dialog);
    if (result == QDialog::Accepted) {
        Description = dialog.edBeskrivelse->text();
        Code = dialog.edKode->text();
    }
    return result;
}

} // namespace

TFRedigerSFO::TFRedigerSFO(QWidget *Owner, const QString &Caption, const QString &KodeLabel)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("FRedigerSFO"));
    setWindowTitle(Caption);
    RememberLayout = false;
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edBeskrivelse = new QLineEdit(this);
    edBeskrivelse->setObjectName(QStringLiteral("edBeskrivelse"));
    // The length limits are enforced while typing. Whether the description is acceptable is
    // checked later, by askTexts.
    edBeskrivelse->setMaxLength(MaxSFOBeskrivelse);
    edKode = new QLineEdit(this);
    edKode->setObjectName(QStringLiteral("edKode"));
    edKode->setMaxLength(MaxSFOKode);
    lblKode = new QLabel(KodeLabel, this);
    lblKode->setObjectName(QStringLiteral("lblKode"));
    form->addRow(QStringLiteral("Beskrivelse:"), edBeskrivelse);
    form->addRow(lblKode, edKode);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // The height is asked for once the layout is complete, and the dialog is centred last so that
    // its final size is used.
    resize(360, sizeHint().height());
    CentreOnOwner(this);
}

int EditSFO(QWidget *Owner, QString &Description, QString &Code, const QString &Caption)
{
    return sfoEditDialog(Owner, Description, Code, Caption, QStringLiteral("Institutionskode:"));
}

int EditModule(QWidget *Owner, QString &Description, QString &Code, const QString &Caption)
{
    return sfoEditDialog(Owner, Description, Code, Caption, QStringLiteral("Modulkode"));
}

// Reading goes through the shared read transaction and writing through trWrite. The data sets take
// trWrite's pointer when they are constructed, so trWrite has to be declared before them in the
// class.
TfrmSFOAdmin::TfrmSFOAdmin(QWidget *Owner)
    : TBaseForm(Owner)
    , trWrite(NewOwnTransaction(DM().pFIBDatabase))
    , dsSFO(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                          trWrite.get()))
    , dsModuler(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                              trWrite.get()))
{
    setObjectName(QStringLiteral("frmSFOAdmin"));
    setWindowTitle(sfoAdminCaption);
    setMinimumSize(640, 460);
    resize(820, 560);

    // The SFO belongs to the school; its column keeps the school's id.
    dsSFO->setObjectName(QStringLiteral("dsSFO"));
    // The SKOLE_ID parameter set by OpenSFOer is also read back by actTilfoejSFOExecute to give a
    // new SFO its school.
    dsSFO->setSelectSQL(QStringLiteral("SELECT ID, SKOLE_ID, BESKRIVELSE, INSTITUTIONSKODE FROM "
                                       "TSFO WHERE SKOLE_ID = :SKOLE_ID"));
    dsSFO->setInsertSQL(QStringLiteral("INSERT INTO TSFO (ID, SKOLE_ID, BESKRIVELSE, "
                                       "INSTITUTIONSKODE) VALUES (:ID, :SKOLE_ID, :BESKRIVELSE, "
                                       ":INSTITUTIONSKODE)"));
    dsSFO->setUpdateSQL(QStringLiteral(
        "UPDATE TSFO SET ID = :ID, SKOLE_ID = :SKOLE_ID, BESKRIVELSE = :BESKRIVELSE, "
        "INSTITUTIONSKODE = :INSTITUTIONSKODE WHERE ID = :OLD_ID"));
    dsSFO->setDeleteSQL(QStringLiteral("DELETE FROM TSFO WHERE ID = :OLD_ID"));
    dsSFO->setRefreshSQL(QStringLiteral(
        "SELECT ID, SKOLE_ID, BESKRIVELSE, INSTITUTIONSKODE FROM TSFO WHERE ID = :ID"));
    // New rows take their key from this generator, which is why actTilfoejSFOExecute never sets ID
    // and can still read it afterwards.
    dsSFO->setGenerator(QStringLiteral("ID"), QStringLiteral("TSFO_ID_GEN"));
    dsSFO->setEmptyAsNull(QStringLiteral("INSTITUTIONSKODE"));

    dsModuler->setObjectName(QStringLiteral("dsModuler"));
    dsModuler->setSelectSQL(QStringLiteral("SELECT ") + modulKolonner() +
                            QStringLiteral(" FROM TSFOMODUL WHERE SFOID = :SFOID"));
    dsModuler->setInsertSQL(QStringLiteral("INSERT INTO TSFOMODUL (") + modulKolonner() +
                            QStringLiteral(") VALUES (") + modulParametre() + u')');
    dsModuler->setUpdateSQL(modulUpdateSql());
    dsModuler->setDeleteSQL(QStringLiteral("DELETE FROM TSFOMODUL WHERE ID = :OLD_ID"));
    dsModuler->setGenerator(QStringLiteral("ID"), QStringLiteral("TSFOMODUL_ID_GEN"));
    dsModuler->setEmptyAsNull(QStringLiteral("MODULKODE"));
    // Posting a module only changes the rows in memory; applyUpdates in actGemExecute writes them.
    // The SFO data set has no such setting, so the two grids save at different moments.
    dsModuler->setCachedUpdates(true);

    sfoModel = std::make_unique<db::DataSetModel>(dsSFO.get());
    modulModel = std::make_unique<db::DataSetModel>(dsModuler.get());

    const auto act = [this](const char *name, const char *text, void (TfrmSFOAdmin::*handler)()) {
        return NewAction(this, name, QString::fromUtf8(text),
                         [this, handler] { (this->*handler)(); });
    };
    actTilfoejSFO = act("actTilfoejSFO", "&Tilføj...", &TfrmSFOAdmin::actTilfoejSFOExecute);
    actRedigerSFO = act("actRedigerSFO", "&Rediger...", &TfrmSFOAdmin::actRedigerSFOExecute);
    actFjernSFO = act("actFjernSFO", "&Fjern", &TfrmSFOAdmin::actFjernSFOExecute);
    actTilfoejModul = act("actTilfoejModul", "T&ilføj...", &TfrmSFOAdmin::actTilfoejModulExecute);
    actRedigerModul = act("actRedigerModul", "R&ediger...", &TfrmSFOAdmin::actRedigerModulExecute);
    actFjernModul = act("actFjernModul", "F&jern", &TfrmSFOAdmin::actFjernModulExecute);
    actGem = act("actGem", "&Gem", &TfrmSFOAdmin::actGemExecute);
    actFortryd = act("actFortryd", "&Fortryd", &TfrmSFOAdmin::actFortrydExecute);

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);

    auto *gbSFO = new QGroupBox(QStringLiteral("SFO"), splitter);
    gbSFO->setObjectName(QStringLiteral("gbSFO"));
    auto *sfoLayout = new QVBoxLayout(gbSFO);
    cxgSFO = new grid::GridView(gbSFO);
    cxgSFO->setObjectName(QStringLiteral("cxgSFO"));
    cxgSFO->setSourceModel(sfoModel.get());
    cxgSFO->setColumns(
        {grid::Column(QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse"), {}, true, 180),
         grid::Column(QStringLiteral("INSTITUTIONSKODE"), QStringLiteral("Institutionskode"), {},
                      true, 100)});
    cxgSFO->setKeyField(QStringLiteral("ID"));
    cxgSFO->setMultiSelect(true);
    cxgSFO->setIncrementalSearch(true);
    // The cells are read-only. Texts are changed through the dialogs, where the description is
    // checked and surrounding blanks are removed.
    cxgSFO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sfoLayout->addWidget(cxgSFO, 1);
    auto *sfoButtons = new QHBoxLayout;
    btnTilfoejSFO = ButtonForAction(actTilfoejSFO, gbSFO, "btnTilfoejSFO");
    btnRedigerSFO = ButtonForAction(actRedigerSFO, gbSFO, "btnRedigerSFO");
    btnFjernSFO = ButtonForAction(actFjernSFO, gbSFO, "btnFjernSFO");
    for (QPushButton *b : {btnTilfoejSFO, btnRedigerSFO, btnFjernSFO})
        sfoButtons->addWidget(b);
    sfoLayout->addLayout(sfoButtons);

    pcModuler = new QTabWidget(splitter);
    pcModuler->setObjectName(QStringLiteral("pcModuler"));
    auto *tsModuler = new QWidget(pcModuler);
    tsModuler->setObjectName(QStringLiteral("tsModuler"));
    auto *modulLayout = new QVBoxLayout(tsModuler);
    auto *gbModuler = new QGroupBox(QStringLiteral("Tilknyttede SFO moduler"), tsModuler);
    gbModuler->setObjectName(QStringLiteral("gbModuler"));
    auto *gbModulerLayout = new QVBoxLayout(gbModuler);
    cxgModuler = new grid::GridView(gbModuler);
    cxgModuler->setObjectName(QStringLiteral("cxgModuler"));
    cxgModuler->setSourceModel(modulModel.get());
    cxgModuler->setColumns(
        {grid::Column(QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse"), {}, true, 200),
         grid::Column(QStringLiteral("MODULKODE"), QStringLiteral("Modulkode"), {}, true, 90)});
    cxgModuler->setKeyField(QStringLiteral("ID"));
    cxgModuler->setMultiSelect(true);
    cxgModuler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gbModulerLayout->addWidget(cxgModuler, 1);
    auto *modulButtons = new QHBoxLayout;
    btnTilfoejModul = ButtonForAction(actTilfoejModul, gbModuler, "btnTilfoejModul");
    btnRedigerModul = ButtonForAction(actRedigerModul, gbModuler, "btnRedigerModul");
    btnFjernModul = ButtonForAction(actFjernModul, gbModuler, "btnFjernModul");
    for (QPushButton *b : {btnTilfoejModul, btnRedigerModul, btnFjernModul})
        modulButtons->addWidget(b);
    modulButtons->addStretch();
    gbModulerLayout->addLayout(modulButtons);
    modulLayout->addWidget(gbModuler, 1);

    gbSkema = new QGroupBox(QStringLiteral("Skemaskabelon for valgte modul"), tsModuler);
    gbSkema->setObjectName(QStringLiteral("gbSkema"));
    auto *skema = new QGridLayout(gbSkema);
    // Each heading spans two columns, morning over columns 1 and 2 and afternoon over 3 and 4,
    // matching the four time fields of a day below.
    skema->addWidget(new QLabel(QStringLiteral("Morgen"), gbSkema), 0, 1, 1, 2, Qt::AlignCenter);
    skema->addWidget(new QLabel(QStringLiteral("Eftermiddag"), gbSkema), 0, 3, 1, 2,
                     Qt::AlignCenter);
    const QStringList dage = {QStringLiteral("Mandag"), QStringLiteral("Tirsdag"),
                              QStringLiteral("Onsdag"), QStringLiteral("Torsdag"),
                              QStringLiteral("Fredag")};
    for (int d = 0; d < dage.size(); ++d) {
        skema->addWidget(new QLabel(dage[d], gbSkema), d + 1, 0);
        for (int c = 0; c < 4; ++c) {
            // SFOTidsfelter must list the columns day by day, four to a day, and so at least
            // twenty. Wednesday has d = 2, and its last field has c = 3, which gives index 2 * 4 +
            // 3 = 11.
            const QString felt = SFOTidsfelter()[d * 4 + c];
            auto *edit = new QLineEdit(gbSkema);
            edit->setObjectName(QStringLiteral("ed") + felt);
            edit->setPlaceholderText(QStringLiteral("hh:mm"));
            edit->setMaxLength(5);
            edit->setMaximumWidth(70);
            // The column name is captured by value because it is a local of the loop.
            // editingFinished comes both on Enter and when the field loses focus, so
            // tidsfeltForladt has to cope with being called for an unchanged text.
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, felt] { shell::showErrorsOf([this, felt] { tidsfeltForladt(felt); }); });
            // The fields are found by column name from here on, both when a module is shown and
            // when the other end of a span is looked up.
            tidsfelter.insert(felt, edit);
            skema->addWidget(edit, d + 1, c + 1);
        }
    }
    modulLayout->addWidget(gbSkema);
    auto *saveButtons = new QHBoxLayout;
    saveButtons->addStretch();
    btnGem = ButtonForAction(actGem, tsModuler, "btnGem");
    btnFortryd = ButtonForAction(actFortryd, tsModuler, "btnFortryd");
    saveButtons->addWidget(btnGem);
    saveButtons->addWidget(btnFortryd);
    modulLayout->addLayout(saveButtons);
    pcModuler->addTab(tsModuler, QStringLiteral("SFO moduler"));
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({330, 490});

    pmModuler = new QMenu(this);
    pmModuler->setObjectName(QStringLiteral("pmModuler"));
    // The menu has actions of its own, which updateActions does not enable or disable. The
    // handlers therefore check for themselves that there is an SFO or a module to work on.
    pmModuler->addAction(NewAction(this, "mniTilfoejModul", QStringLiteral("&Tilføj"),
                                   [this] { actTilfoejModulExecute(); }));
    pmModuler->addAction(NewAction(this, "mniRedigerModul", QStringLiteral("&Rediger"),
                                   [this] { actRedigerModulExecute(); }));
    pmModuler->addAction(NewAction(this, "mniFjernModul", QStringLiteral("&Fjern"),
                                   [this] { actFjernModulExecute(); }));
    cxgModuler->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt reports the position relative to the viewport, so the viewport and
    // not the grid must do the mapping.
    connect(cxgModuler, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmModuler->exec(cxgModuler->viewport()->mapToGlobal(at)); });

    // Insert adds and Delete removes in the grid that has the focus; a double click edits.
    for (auto [g, add, remove, edit] :
         {std::tuple{cxgSFO, actTilfoejSFO, actFjernSFO, actRedigerSFO},
          std::tuple{cxgModuler, actTilfoejModul, actFjernModul, actRedigerModul}}) {
        for (auto [key, target] :
             {std::pair{Qt::Key_Insert, add}, std::pair{Qt::Key_Delete, remove}}) {
            auto *shortcut = new QAction(g);
            shortcut->setShortcut(QKeySequence(key));
            // With widget scope the key works only while the grid itself has the focus, so Delete
            // in a time field still erases a character. The shortcut triggers the button's action,
            // which does nothing while it is disabled.
            shortcut->setShortcutContext(Qt::WidgetShortcut);
            connect(shortcut, &QAction::triggered, target, &QAction::trigger);
            g->addAction(shortcut);
        }
        connect(g, &QAbstractItemView::doubleClicked, edit, &QAction::trigger);
    }

    tiModuler = new QTimer(this);
    tiModuler->setObjectName(QStringLiteral("tiModuler"));
    // Each further row change restarts the 300 ms. Holding an arrow key across ten SFOs therefore
    // loads the modules once, for the row where the user stops.
    tiModuler->setInterval(300);
    tiModuler->setSingleShot(true);
    connect(tiModuler, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { tiModulerTimer(); }); });
    // Row changes made by the code while loading is set are ignored, because the code that makes
    // them reloads the modules itself or wants them left alone.
    connect(cxgSFO, &grid::GridView::currentSourceRowChanged, this, [this] {
        if (loading)
            return;
        tiModuler->stop();
        tiModuler->start();
    });
    connect(cxgModuler, &grid::GridView::currentSourceRowChanged, this, [this] { showSchedule(); });
    for (db::DataSet *ds : {dsSFO.get(), dsModuler.get()}) {
        connect(ds, &db::DataSet::opened, this, [this] { updateActions(); });
        connect(ds, &db::DataSet::closed, this, [this] { updateActions(); });
        connect(ds, &db::DataSet::rowInserted, this, [this] { updateActions(); });
        connect(ds, &db::DataSet::rowRemoved, this, [this] { updateActions(); });
        connect(ds, &db::DataSet::stateChanged, this, [this] { updateActions(); });
    }
    // A posted change to a module may alter its title or times, so the schedule is drawn again
    // from the data.
    connect(dsModuler.get(), &db::DataSet::rowChanged, this, [this] { showSchedule(); });
    // Both data sets are still closed here, so this starts the window with the schedule empty and
    // disabled and only adding an SFO available.
    updateActions();
    showSchedule();
    // Enter in a schedule time ends the entry; it presses no button of the window.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

TfrmSFOAdmin::~TfrmSFOAdmin() = default;

void TfrmSFOAdmin::OpenSFOer(int SkoleId)
{
    {
        // Closing and opening move the grid's row. The flag keeps those moves from starting the
        // timer against a half-loaded list.
        FlagScope guard(loading);
        dsSFO->close();
        dsSFO->setParam(QStringLiteral("SKOLE_ID"), SkoleId);
        dsSFO->open();
    }
    if (!dsSFO->isEmpty())
        cxgSFO->setCurrentSourceRow(0);
    // Setting the first row above may have started the timer. It is stopped and its work done at
    // once, so the window opens with the modules in place and they are not loaded twice.
    tiModuler->stop();
    tiModulerTimer();
}

// Returns 0 when no SFO is focused, and callers treat 0 as none. The row is compared with the
// record count because the grid's row and the data set's rows may differ for a moment during a
// reload.
int TfrmSFOAdmin::FocusedSFOId() const
{
    const int row = cxgSFO->currentSourceRow();
    if (!dsSFO->active() || row < 0 || row >= dsSFO->recordCount())
        return 0;
    return dsSFO->value(row, dsSFO->fieldIndex(QStringLiteral("ID"))).toInt();
}

// Gives -1 instead of a row when the data set is closed or the grid's row is outside it, so
// callers only need to test for a negative number.
int TfrmSFOAdmin::focusedModuleRow() const
{
    const int row = cxgModuler->currentSourceRow();
    return dsModuler->active() && row >= 0 && row < dsModuler->recordCount() ? row : -1;
}

QString TfrmSFOAdmin::textOf(int Row, const QString &Field) const
{
    return dsModuler->value(Row, dsModuler->fieldIndex(Field)).toString();
}

bool TfrmSFOAdmin::ModulePending() const
{
    // Three things count as unsaved: a change noted by the handlers, rows waiting in the cache,
    // and a row still being edited. A closed data set has nothing to save.
    return dsModuler->active() && (pending || dsModuler->updatesPending() || IsEditing(*dsModuler));
}

// When this returns normally with saving unset, the edits have been either written or dropped. If
// the save fails, the exception goes on to the caller, which must then not load other modules over
// the edits.
void TfrmSFOAdmin::AskSaveModuleChanges()
{
    if (saving || !ModulePending())
        return;
    if (Dialogs().askYesNo(QStringLiteral("Der er ændringer, vil du gemme?"),
                           QStringLiteral("Bekræft")))
        actGemExecute();
    else
        actFortrydExecute();
}

void TfrmSFOAdmin::tiModulerTimer()
{
    tiModuler->stop();
    // The target is read before the question, because the focus may move while the message is open
    // or while the save reloads the modules.
    const int wanted = FocusedSFOId();
    try {
        AskSaveModuleChanges();
    } catch (...) {
        // A failed save keeps the edits and the SFO they belong to.
        FlagScope guard(loading);
        // The focus goes back to the SFO whose modules are still loaded. Suppose SFO 3 is shown
        // and the user moves to 5: if saving fails, 3 is focused again with its edits intact. The
        // loading flag keeps this move from starting the timer and asking again.
        cxgSFO->locateId(shownSFOId);
        throw;
    }
    pending = false;
    if (!CheckDatabaseConnection(this))
        return;
    // If the focus moved in the meantime, it is brought back to the row the user chose, since
    // reopenModules loads whichever SFO is focused.
    if (wanted != FocusedSFOId())
        cxgSFO->locateId(wanted);
    reopenModules();
}

// Loads the modules of the focused SFO and keeps the focused module where possible. Unsaved edits
// are lost here, so callers settle them first. Without an SFO the parameter is 0.
void TfrmSFOAdmin::reopenModules()
{
    const int row = focusedModuleRow();
    // The key is read before the data set closes, because the row number means nothing once the
    // rows have been loaded again.
    const QVariant keep =
        row >= 0 ? dsModuler->value(row, dsModuler->fieldIndex(QStringLiteral("ID"))) : QVariant();
    const int sfo = FocusedSFOId();
    {
        FlagScope guard(loading);
        dsModuler->close();
        dsModuler->setParam(QStringLiteral("SFOID"), sfo);
        dsModuler->open();
    }
    fjernedeModuler.clear();
    pending = false;
    // The old module is looked for only if the SFO is the same and a module was focused. After
    // saving with module 12 focused, 12 is found and stays focused; after moving to another SFO,
    // or if 12 is gone, the first row is taken.
    if (sfo != shownSFOId || !keep.isValid() || !cxgModuler->locateId(keep))
        if (!dsModuler->isEmpty())
            cxgModuler->setCurrentSourceRow(0);
    // Updated only after the comparison above, which needs the previous SFO.
    shownSFOId = sfo;
    showSchedule();
    updateActions();
}

// Copies the focused module's title and times into the schedule. Setting text from code does not
// raise editingFinished, so filling the fields does not count as an edit.
void TfrmSFOAdmin::showSchedule()
{
    const int row = focusedModuleRow();
    if (row < 0) {
        gbSkema->setTitle(QStringLiteral("Skemaskabelon for valgte modul"));
        for (QLineEdit *e : tidsfelter)
            e->clear();
        gbSkema->setEnabled(false);
        return;
    }
    gbSkema->setEnabled(true);
    gbSkema->setTitle(SkemaskabelonTitel(textOf(row, QStringLiteral("BESKRIVELSE")),
                                         textOf(row, QStringLiteral("MODULKODE"))));
    for (auto it = tidsfelter.cbegin(); it != tidsfelter.cend(); ++it) {
        const QVariant v = dsModuler->value(row, dsModuler->fieldIndex(it.key()));
        // NULL means no time and is shown as an empty field, which keeps it apart from a stored
        // midnight, shown as 00:00.
        it.value()->setText(v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm")));
    }
}

// Checks a time the user has left and stores it in the module's row in memory. The database is not
// touched until actGemExecute runs.
void TfrmSFOAdmin::tidsfeltForladt(const QString &Felt)
{
    const int row = focusedModuleRow();
    QLineEdit *edit = tidsfelter.value(Felt);
    if (row < 0 || !edit)
        return;
    const QVariant stored = dsModuler->value(row, dsModuler->fieldIndex(Felt));
    const QString storedText =
        stored.isNull() ? QString() : stored.toTime().toString(QStringLiteral("hh:mm"));
    // Leaving a field without changing it must not mark the module as changed, or the user would
    // be asked to save after merely tabbing through the week.
    if (edit->text().trimmed() == storedText)
        return;
    // The span is checked with the other end as it is written now.
    const bool fra = Felt.endsWith(QLatin1String("_FRA"));
    // Both endings have three letters, so cutting three characters and adding the other ending
    // gives the partner: a column ending in _FRA leads to the same name ending in _TIL. Both ends
    // must be in tidsfelter, because the partner is used on the next line without a test.
    const QString partner =
        Felt.left(Felt.size() - 3) + (fra ? QStringLiteral("TIL") : QStringLiteral("FRA"));
    const QString andenTekst = tidsfelter.value(partner)->text();
    // The start always goes first, whichever end was edited.
    const QString fejl = fra ? KontrollerSFOTidsrum(edit->text(), andenTekst)
                             : KontrollerSFOTidsrum(andenTekst, edit->text());
    if (!fejl.isEmpty()) {
        // The stored text is put back before the message opens. The message takes the focus, which
        // may raise editingFinished again, and that second call then finds no change and returns.
        edit->setText(storedText);
        Dialogs().error(fejl, sfoAdminCaption);
        return;
    }
    bool gyldig = true;
    const std::optional<QTime> tid = LaesSFOTid(edit->text(), gyldig);
    // The data set's current record is separate from the grid's row, so it is moved there before
    // editing.
    dsModuler->setRecNo(row);
    dsModuler->edit();
    // An emptied field is stored as NULL, which is how a time is removed.
    dsModuler->setFieldValue(Felt, tid ? QVariant(*tid) : QVariant());
    dsModuler->post();
    pending = true;
    // Shows the time the way it is stored, so 7:30 becomes 07:30 and the next comparison with the
    // stored text matches.
    edit->setText(tid ? tid->toString(QStringLiteral("hh:mm")) : QString());
    updateActions();
}

// Runs after each change of either data set and after each handler that alters pending, since that
// flag raises no signal. Adding an SFO is never disabled here, while adding a module needs both an
// SFO and an open module list.
void TfrmSFOAdmin::updateActions()
{
    const bool sfoer = dsSFO->active() && !dsSFO->isEmpty();
    const bool moduler = dsModuler->active() && !dsModuler->isEmpty();
    actRedigerSFO->setEnabled(sfoer);
    actFjernSFO->setEnabled(sfoer);
    actTilfoejModul->setEnabled(sfoer && dsModuler->active());
    actRedigerModul->setEnabled(moduler);
    actFjernModul->setEnabled(moduler);
    actGem->setEnabled(ModulePending());
    actFortryd->setEnabled(ModulePending());
}

bool TfrmSFOAdmin::askTexts(bool Module, const QString &Caption, QString &Beskrivelse,
                            QString &Kode)
{
    const int result = Module ? EditModule(this, Beskrivelse, Kode, Caption)
                              : EditSFO(this, Beskrivelse, Kode, Caption);
    if (result != QDialog::Accepted)
        return false;
    // The description is checked after the dialog has closed. If it is refused, the typed texts
    // are given up and the caller stops without changing any data.
    if (const QString fejl = KontrollerSFOBeskrivelse(Beskrivelse); !fejl.isEmpty()) {
        Dialogs().error(fejl);
        return false;
    }
    return true;
}

void TfrmSFOAdmin::actTilfoejSFOExecute()
{
    // Adding an SFO moves the focus to it and loads its modules, so edits to the present modules
    // have to be settled first.
    AskSaveModuleChanges();
    QString beskrivelse;
    QString kode;
    if (!askTexts(false, QStringLiteral("Opret SFO"), beskrivelse, kode))
        return;
    {
        FlagScope guard(loading);
        // The function only fills in the new row; posting is left to PostCommitted. The school
        // comes from the select's parameter, so the new SFO belongs to the list on screen.
        PostCommitted(*trWrite, *dsSFO, [&] {
            dsSFO->append();
            dsSFO->setFieldValue(QStringLiteral("SKOLE_ID"),
                                 dsSFO->param(QStringLiteral("SKOLE_ID")));
            dsSFO->setFieldValue(QStringLiteral("BESKRIVELSE"), beskrivelse.trimmed());
            dsSFO->setFieldValue(QStringLiteral("INSTITUTIONSKODE"), kode.trimmed());
        });
    }
    cxgSFO->locateId(dsSFO->fieldByName(QStringLiteral("ID")).asInteger());
    // Moving to the new SFO may have started the timer; this call stops it and loads the modules
    // right away.
    tiModulerTimer();
}

void TfrmSFOAdmin::actRedigerSFOExecute()
{
    const int id = FocusedSFOId();
    if (id == 0)
        return;
    // The grid's focus does not decide the data set's current record, so the record is found by
    // key before it is read and edited. The modules are not reloaded here, and pending module
    // edits can stay.
    dsSFO->locate(QStringLiteral("ID"), id);
    QString beskrivelse = dsSFO->fieldByName(QStringLiteral("BESKRIVELSE")).asString();
    QString kode = dsSFO->fieldByName(QStringLiteral("INSTITUTIONSKODE")).asString();
    if (!askTexts(false, QStringLiteral("Rediger SFO"), beskrivelse, kode))
        return;
    FlagScope guard(loading);
    PostCommitted(*trWrite, *dsSFO, [&] {
        dsSFO->edit();
        dsSFO->setFieldValue(QStringLiteral("BESKRIVELSE"), beskrivelse.trimmed());
        dsSFO->setFieldValue(QStringLiteral("INSTITUTIONSKODE"), kode.trimmed());
    });
    cxgSFO->locateId(id);
}

void TfrmSFOAdmin::actFjernSFOExecute()
{
    // Pending module edits may belong to an SFO that goes.
    AskSaveModuleChanges();
    QStringList ids = cxgSFO->selectedIds();
    // Remembered before the loop, which moves the focus to each SFO it asks about. If no rows are
    // selected, the focused SFO is the one to remove.
    const int focused = FocusedSFOId();
    if (ids.isEmpty() && focused != 0)
        ids << QString::number(focused);
    FlagScope guard(loading);
    for (const QString &id : ids) {
        // Rows move up as others are deleted, so each SFO is found by key. One that is no longer
        // in the list is skipped.
        if (!dsSFO->locate(QStringLiteral("ID"), id.toInt()))
            continue;
        // Brings the SFO in question into focus, so the user can see which row the message is
        // about. The loading flag keeps its modules from being fetched for that.
        cxgSFO->locateId(id.toInt());
        const QString spoergsmaal =
            SletSFOSpoergsmaal(dsSFO->fieldByName(QStringLiteral("BESKRIVELSE")).asString(),
                               dsSFO->fieldByName(QStringLiteral("INSTITUTIONSKODE")).asString());
        // Each SFO has its own question and its own commit. Answering no skips only that one, and
        // those already removed stay removed.
        if (!Dialogs().askYesNo(spoergsmaal, QStringLiteral("Bekræft")))
            continue;
        // The pupils' places, the modules and the SFO go together or not at all.
        RollbackOnError(*trWrite, [&] {
            // The statements below run before the data set has had reason to start the
            // transaction, so it is started here.
            trWrite->startIfNeeded();
            // The pupils' places are found through the modules, so they must go while the module
            // rows still exist. After the next statement the inner select would find nothing.
            sfoRunSql(*trWrite,
                      QStringLiteral("DELETE FROM TSFOOPLYSNINGER WHERE MODULID IN (SELECT ID FROM "
                                     "TSFOMODUL WHERE SFOID = :SFOID)"),
                      QStringLiteral("SFOID"), id.toInt());
            sfoRunSql(*trWrite, QStringLiteral("DELETE FROM TSFOMODUL WHERE SFOID = :SFOID"),
                      QStringLiteral("SFOID"), id.toInt());
            dsSFO->deleteRecord();
            CommitIfActive(*trWrite);
        });
    }
    // Returns to the SFO that was focused at the start, or to the first one if that SFO was
    // removed.
    if (!cxgSFO->locateId(focused) && !dsSFO->isEmpty())
        cxgSFO->setCurrentSourceRow(0);
    // Called directly because the loading flag has kept the timer from starting.
    reopenModules();
}

void TfrmSFOAdmin::actTilfoejModulExecute()
{
    // Comes before the SFO is read, because saving reloads the modules. A new module is therefore
    // never added on top of earlier unsaved edits.
    AskSaveModuleChanges();
    const int sfo = FocusedSFOId();
    if (sfo == 0 || !dsModuler->active())
        return;
    QString beskrivelse;
    QString kode;
    if (!askTexts(true, QStringLiteral("Opret SFO-modul"), beskrivelse, kode))
        return;
    dsModuler->append();
    dsModuler->setFieldValue(QStringLiteral("SFOID"), sfo);
    dsModuler->setFieldValue(QStringLiteral("BESKRIVELSE"), beskrivelse.trimmed());
    dsModuler->setFieldValue(QStringLiteral("MODULKODE"), kode.trimmed());
    // The module now exists only in the cache. It is written with its times by the next save and
    // vanishes if the user cancels.
    dsModuler->post();
    pending = true;
    cxgModuler->setCurrentSourceRow(dsModuler->recNo());
    showSchedule();
    updateActions();
}

void TfrmSFOAdmin::actRedigerModulExecute()
{
    const int row = focusedModuleRow();
    if (row < 0)
        return;
    QString beskrivelse = textOf(row, QStringLiteral("BESKRIVELSE"));
    QString kode = textOf(row, QStringLiteral("MODULKODE"));
    if (!askTexts(true, QStringLiteral("Rediger SFO-modul"), beskrivelse, kode))
        return;
    // The row was read from the grid, so the data set is moved to it before the edit; otherwise
    // the texts could land in another module.
    dsModuler->setRecNo(row);
    dsModuler->edit();
    dsModuler->setFieldValue(QStringLiteral("BESKRIVELSE"), beskrivelse.trimmed());
    dsModuler->setFieldValue(QStringLiteral("MODULKODE"), kode.trimmed());
    dsModuler->post();
    pending = true;
    showSchedule();
    updateActions();
}

void TfrmSFOAdmin::actFjernModulExecute()
{
    if (focusedModuleRow() < 0)
        return;
    QStringList ids = cxgModuler->selectedIds();
    // The focused module's key is taken when no rows are selected, so one module can be removed
    // without selecting it first.
    if (ids.isEmpty())
        ids << dsModuler->value(focusedModuleRow(), dsModuler->fieldIndex(QStringLiteral("ID")))
                   .toString();
    for (const QString &id : ids) {
        // The modules are handled by key because each deletion shifts the row numbers of those
        // that follow.
        if (!dsModuler->locate(QStringLiteral("ID"), id.toInt()))
            continue;
        cxgModuler->locateId(id.toInt());
        const QString spoergsmaal =
            SletModulSpoergsmaal(dsModuler->fieldByName(QStringLiteral("BESKRIVELSE")).asString(),
                                 dsModuler->fieldByName(QStringLiteral("MODULKODE")).asString());
        if (!Dialogs().askYesNo(spoergsmaal, QStringLiteral("Bekræft")))
            continue;
        // The pupils' places go when the removal is saved, in the same transaction.
        fjernedeModuler << id.toInt();
        // The row leaves only the cache here, and its key stays in fjernedeModuler so that the
        // save can remove what belongs to it.
        dsModuler->deleteRecord();
        pending = true;
    }
    showSchedule();
    updateActions();
}

void TfrmSFOAdmin::actGemExecute()
{
    if (!dsModuler->active())
        return;
    // Keeps AskSaveModuleChanges from asking about the very edits that are being saved, should an
    // event call it in the meantime.
    FlagScope guard(saving);
    // A row still being edited is posted first so that it is part of the cached changes applied
    // below.
    if (IsEditing(*dsModuler))
        dsModuler->post();
    {
        db::TransactionGuard save(*trWrite);
        // The places go before the modules they refer to, in one transaction with the module
        // changes. The commit is reached only if every statement has succeeded.
        for (int id : fjernedeModuler)
            sfoRunSql(*trWrite,
                      QStringLiteral("DELETE FROM TSFOOPLYSNINGER WHERE MODULID = :MODULID"),
                      QStringLiteral("MODULID"), id);
        dsModuler->applyUpdates(*trWrite);
        save.commit();
    }
    // The cached changes are marked as done only after the commit. If an exception leaves the
    // block above, they are still pending, and fjernedeModuler is still filled, so the user can
    // try again.
    dsModuler->commitUpdates();
    reopenModules();
}

// Drops the cached changes without touching the database, since nothing has been written yet.
// Modules that were added disappear and removed ones come back.
void TfrmSFOAdmin::actFortrydExecute()
{
    FlagScope guard(saving);
    if (dsModuler->active())
        dsModuler->cancelUpdates();
    // Without this, the next save would delete the pupils' places of modules that have just been
    // brought back.
    fjernedeModuler.clear();
    pending = false;
    showSchedule();
    updateActions();
}

void TfrmSFOAdmin::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    // The window can be shown more than once, so the hints are created only if they do not exist
    // yet.
    if (!hints)
        hints = std::make_unique<TControlHints>(this);
}

void TfrmSFOAdmin::keyPressEvent(QKeyEvent *Event)
{
    // A key used by the hints goes no further; other keys get the window's usual handling.
    if (hints && hints->KeyDown(Event->key(), Event->modifiers()))
        return;
    TBaseForm::keyPressEvent(Event);
}

void TfrmSFOAdmin::keyReleaseEvent(QKeyEvent *Event)
{
    if (hints)
        hints->KeyUp(Event->key(), Event->modifiers());
    TBaseForm::keyReleaseEvent(Event);
}

// QDialog's accept and reject both end here, so unsaved modules are asked about however the window
// is closed. An exception from the save is shown by showErrorsOf and leaves kept false.
void TfrmSFOAdmin::done(int Result)
{
    bool kept = false;
    shell::showErrorsOf([&] {
        AskSaveModuleChanges();
        kept = true;
    });
    // A save that failed keeps the window open with the edits.
    if (!kept && ModulePending())
        return;
    // A reload waiting in the timer is called off, so it cannot run against a window that is
    // closing.
    tiModuler->stop();
    hints.reset();
    TBaseForm::done(Result);
}

// Loads the list before the window is shown, under a wait window. HideWait is called on both
// paths, because a wait window left behind by a failed load would stay on the screen.
void ShowSFOAdmin(QWidget *Owner)
{
    if (!CheckDatabaseConnection(Owner))
        return;
    TfrmSFOAdmin window(Owner);
    ShowWait(&window);
    try {
        window.OpenSFOer(Bruger().AktuelSkoleId);
    } catch (...) {
        HideWait();
        throw;
    }
    HideWait();
    StyleDangerButton(window.btnFjernSFO);
    StyleDangerButton(window.btnFjernModul);
    shell::runModal(window);
}

void ShowSkolefritidsordning(QWidget *Owner)
{
    // A user at an administration gets the list for the whole municipality. Everyone else,
    // including a user without a school object, gets the window for the current school.
    if (Bruger().Skole && Bruger().Skole->Forvaltning)
        ShowKommunaleSFOer(Owner, Bruger().Skole->KommuneId);
    else
        ShowSFOAdmin(Owner);
}
