/*
 * Shows a month of absence as a grid with a row per person and a column per day, where causes are
 * typed as letters. Key presses are caught in the event filter and change the day in the
 * TLoenFravaerMaaned object, after which the row is drawn again and the cursor moves on. Hours and
 * half days are edited in separate fields that belong to the day last shown. Nothing reaches the
 * database until a save, and a rebuild reads the month afresh, so every way to another month first
 * offers to save. The calendar has to be set before the month is loaded, since it decides which
 * columns are weekend.
 */
#include "economy/payroll/fravaer_window.h"

#include "core/calendar/field_kalender.h"
#include "core/calendar/grundkalender_service.h"
#include "core/db/database.h"
#include "core/dialogs/dialog_service.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_formatting.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/uvo_std_dialogs.h"
#include "economy/payroll/fravaer_periode.h"
#include "economy/payroll/fravaer_rules.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

// Day d lies in source column personColumns + d - 1, so day 1 is column 4. The cells in refreshRow
// and the fields in BuildGrid have to agree with this number.
constexpr int personColumns = 4; // ID, FORNAVN, EFTERNAVN, CPRNR

QString dayField(int Day)
{
    return QStringLiteral("DAG%1").arg(Day);
}

} // namespace

// Only builds and connects the controls. There are no data until Load has run, which is why
// several methods test maaned first.
TfrmLoenFravaer::TfrmLoenFravaer(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmLoenFravaer"));
    setWindowTitle(QStringLiteral("Fravær"));
    // The window deletes itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    model = new QStandardItemModel(this);
    cxgFravaer = new grid::GridView(this);
    cxgFravaer->setObjectName(QStringLiteral("cxgFravaer"));
    cxgFravaer->setSourceModel(model);
    cxgFravaer->setKeyField(QStringLiteral("ID"));
    cxgFravaer->setMultiSelect(true);
    // Lets eventFilter see a typed letter before the grid acts on it.
    cxgFravaer->installEventFilter(this);

    lblMaaned = new QLabel(this);
    lblMaaned->setObjectName(QStringLiteral("lblMaaned"));
    edTimer = new QLineEdit(this);
    edTimer->setObjectName(QStringLiteral("edTimer"));
    edTimer->installEventFilter(this);
    cbHalvDag = new QCheckBox(QStringLiteral("Halv dag"), this);
    cbHalvDag->setObjectName(QStringLiteral("cbHalvDag"));
    lbAarsager = new QListWidget(this);
    lbAarsager->setObjectName(QStringLiteral("lbAarsager"));

    actForrige = UvoNewAction(this, QStringLiteral("<<"), "actForrige",
                              QKeySequence(Qt::CTRL | Qt::Key_Left));
    actNaeste = UvoNewAction(this, QStringLiteral(">>"), "actNaeste",
                             QKeySequence(Qt::CTRL | Qt::Key_Right));
    actAktuel = UvoNewAction(this, QStringLiteral("Gå til aktuel måned"), "actAktuel");
    actGem = UvoNewAction(this, QStringLiteral("Gem"), "actGem");
    actIndsaetPeriode = UvoNewAction(this, QStringLiteral("Indsæt periode"), "actIndsaetPeriode");
    actVisAarsager = UvoNewAction(this, QStringLiteral("Vis/skjul fraværsårsager"),
                                  "actVisAarsager", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    actEksporterAlle = UvoNewAction(this, QStringLiteral("Alle"), "actEksporterAlle");
    actEksporterValgte = UvoNewAction(this, QStringLiteral("Valgte"), "actEksporterValgte");
    actLuk = UvoNewAction(this, QStringLiteral("Luk"), "actLuk");

    // The button only triggers the action, so button, menu and shortcut take the same path. The
    // enabled state is not passed on, and that is why actions and buttons are switched in pairs
    // elsewhere.
    const auto button = [this](QAction *a, const char *name) {
        auto *b = new QPushButton(a->text(), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        return b;
    };
    btnForrige = button(actForrige, "btnForrige");
    btnNaeste = button(actNaeste, "btnNaeste");
    btnAktuel = button(actAktuel, "btnAktuel");
    btnGem = button(actGem, "btnGem");
    btnLuk = button(actLuk, "btnLuk");
    auto *btnEksporter = new QPushButton(QStringLiteral("Eksporter"), this);
    btnEksporter->setObjectName(QStringLiteral("btnEksporter"));
    auto *eksporter = new QMenu(btnEksporter);
    eksporter->addAction(actEksporterAlle);
    eksporter->addAction(actEksporterValgte);
    btnEksporter->setMenu(eksporter);
    auto *funktioner = new QPushButton(QStringLiteral("Funktioner"), this);
    funktioner->setObjectName(QStringLiteral("btnFunktioner"));
    auto *fmenu = new QMenu(funktioner);
    fmenu->addAction(actIndsaetPeriode);
    fmenu->addAction(actVisAarsager);
    funktioner->setMenu(fmenu);
    cxgFravaer->setContextMenuPolicy(Qt::ActionsContextMenu);
    cxgFravaer->addAction(actIndsaetPeriode);

    auto *top = new QHBoxLayout;
    top->addWidget(btnForrige);
    top->addWidget(lblMaaned);
    top->addWidget(btnNaeste);
    top->addWidget(btnAktuel);
    top->addStretch(1);
    auto *timer = new QWidget(this);
    timer->setObjectName(QStringLiteral("pnlTimer"));
    auto *timerLayout = new QHBoxLayout(timer);
    timerLayout->setContentsMargins(0, 0, 0, 0);
    timerLayout->addWidget(new QLabel(QStringLiteral("Timer"), timer));
    // Moved into the panel with its label, so that ShowDay can show or hide both through
    // parentWidget().
    edTimer->setParent(timer);
    timerLayout->addWidget(edTimer);
    top->addWidget(timer);
    top->addWidget(cbHalvDag);
    auto *middle = new QHBoxLayout;
    middle->addWidget(cxgFravaer, 1);
    middle->addWidget(lbAarsager);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(funktioner);
    bottom->addWidget(btnEksporter);
    bottom->addStretch(1);
    bottom->addWidget(btnGem);
    bottom->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(1000, 500);

    // Starting the timer again restarts its 300 ms, so several quick steps through the months give
    // one rebuild after the last of them.
    tmrRebuild = new QTimer(this);
    tmrRebuild->setSingleShot(true);
    tmrRebuild->setInterval(300);
    connect(tmrRebuild, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { BuildGrid(); }); });

    connect(actForrige, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { MoveMonth(-1); }); });
    connect(actNaeste, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { MoveMonth(1); }); });
    connect(actAktuel, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { GoToCurrentMonth(); }); });
    connect(actGem, &QAction::triggered, this, [this] { shell::showErrorsOf([this] { Save(); }); });
    connect(actIndsaetPeriode, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { indsaetPeriode(); }); });
    connect(actVisAarsager, &QAction::triggered, this,
            [this] { lbAarsager->setVisible(!lbAarsager->isVisible()); });
    connect(actEksporterAlle, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(false, *cxgFravaer); }); });
    connect(actEksporterValgte, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(true, *cxgFravaer); }); });
    connect(actLuk, &QAction::triggered, this, &QWidget::close);
    // textEdited comes only from the user's typing, not from setText in ShowDay. The hours
    // themselves are taken over in timerEdited.
    connect(edTimer, &QLineEdit::textEdited, this, [this] { setChanged(true); });
    connect(cbHalvDag, &QCheckBox::clicked, this, [this] { halvDagClicked(); });
    // Keeps the hours and half-day fields in step with the cursor. It stands still while loading,
    // when the grid and the persons do not yet match. The view has its own model, so the column is
    // mapped to the source before it is read as a day.
    connect(cxgFravaer->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current) {
                if (loading || !maaned)
                    return;
                const int day = dayOfColumn(cxgFravaer->gridModel()->mapToSource(Current).column());
                if (day > 0)
                    ShowDay(day);
            });
    setChanged(false);
}

TfrmLoenFravaer::~TfrmLoenFravaer()
{
    // Ends the transaction that Load or Save left open.
    if (transaction && transaction->active())
        transaction->rollback();
    kalender.reset();
}

// Call this before Load: columns already drawn keep their colour until the next BuildGrid. An
// error while fetching is not passed on, so the window can be used without a calendar.
void TfrmLoenFravaer::LoadKalender(const QDate &Dato)
{
    std::unique_ptr<memtable::MemTable> data;
    try {
        TGrundkalenderService service;
        data = service.GetCalendarDataSet(UvoGetSkolekode(), Dato);
    } catch (const std::exception &) {
        // Without a calendar only Saturdays and Sundays are weekend columns.
        data.reset();
    }
    SetKalenderData(std::move(data));
}

void TfrmLoenFravaer::SetKalenderData(std::unique_ptr<memtable::MemTable> Data)
{
    // The old calendar was made from the old data and has to go first.
    kalender.reset();
    kalenderData = std::move(Data);
    if (kalenderData && kalenderData->active() && kalenderData->recordCount() > 0)
        kalender = TGrundkalenderService::CreateFieldKalender(*kalenderData);
}

// Starts from nothing: the day fields and the cause list are hidden, the causes are read and a new
// month object is made. Only year and month of Dato are used.
void TfrmLoenFravaer::Load(const QDate &Dato)
{
    // Holds back the cursor handler and the key handling while the data are being exchanged.
    loading = true;
    currentDay = 0;
    edTimer->parentWidget()->setVisible(false);
    cbHalvDag->setVisible(false);
    lbAarsager->setVisible(false);
    setChanged(false);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // Kept from one load to the next, because the month object only holds a reference to it.
    if (!transaction)
        transaction = std::make_unique<db::Transaction>(system.Database());
    transaction->startIfNeeded();
    maaned = std::make_unique<TLoenFravaerMaaned>(system.Database(), *transaction,
                                                  system.Config().RegnskabsId);
    maaned->LoadCauses();
    lbAarsager->clear();
    // "<Slet>" has no letter to type, so it is left out of the list.
    for (const TFravaerAarsag &a : maaned->Causes())
        if (a.Id != 0)
            lbAarsager->addItem(a.Navn);
    year = Dato.year();
    month = Dato.month();
    loading = false;
    BuildGrid();
}

// Day counts within the month shown. Day type 6 is a weekend here, while 4 and 5 are not, although
// the period dialog skips those as well.
bool TfrmLoenFravaer::weekend(int Day) const
{
    const QDate d(year, month, Day);
    return FravaerErWeekendDag(d, kalender ? std::optional<int>(kalender->GetDayType(d))
                                           : std::nullopt);
}

// Gives 0 for a column that is no day: columns 0 to 3, the -1 of an invalid index, or one past the
// end of the month. Column 34 is day 31, but 0 in a month of 30 days.
int TfrmLoenFravaer::dayOfColumn(int Column) const
{
    const int day = Column - personColumns + 1;
    return day >= 1 && day <= QDate(year, month, 1).daysInMonth() ? day : 0;
}

// Reads the month again and sets up the grid for it, keeping the cursor on the same person. Edits
// that were not saved are gone afterwards.
void TfrmLoenFravaer::BuildGrid()
{
    if (!maaned)
        return;
    loading = true;
    // The person has to be noted before the load replaces the list. The id is kept and not the
    // row, since the row can be another one after reading.
    const int row = focusedPersonRow();
    const int personId = row >= 0 ? maaned->Persons()[row].Id : 0;
    maaned->Load(year, month);
    const int days = QDate(year, month, 1).daysInMonth();

    // fields names the columns of the source model and columns describes them to the grid. Both
    // grow by one entry per day in the loop below.
    QStringList fields{QStringLiteral("ID"), QStringLiteral("FORNAVN"), QStringLiteral("EFTERNAVN"),
                       QStringLiteral("CPRNR")};
    QList<grid::Column> columns{
        grid::Column(QStringLiteral("ID"), QStringLiteral("Id"), {}, false),
        grid::Column(QStringLiteral("FORNAVN"), QStringLiteral("Fornavn"), {}, true, 100),
        grid::Column(QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"), {}, true, 100),
        grid::Column(QStringLiteral("CPRNR"), QStringLiteral("Cprnr"), {}, true, 80)};
    for (int d = 1; d <= days; ++d) {
        fields << dayField(d);
        grid::Column c(dayField(d), QString::number(d), {}, true, 20);
        if (weekend(d))
            c.stripe = QColor(0xC0, 0xC0, 0xC0);
        columns << c;
    }
    // Clearing also removes the columns and headers, so the size is set anew: a month of 31 days
    // has 35 columns, one of 30 days has 34.
    model->clear();
    model->setColumnCount(fields.size());
    model->setHorizontalHeaderLabels(fields);
    model->setRowCount(int(maaned->Persons().size()));
    for (int r = 0; r < maaned->Persons().size(); ++r)
        refreshRow(r);
    cxgFravaer->setColumns(columns);
    for (int d = 1; d <= days; ++d)
        model->setHeaderData(personColumns + d - 1, Qt::Horizontal, Qt::AlignCenter,
                             Qt::TextAlignmentRole);

    // Stays at the first row when the person is no longer there or none was in focus.
    int target = 0;
    for (int r = 0; r < maaned->Persons().size(); ++r)
        if (maaned->Persons()[r].Id == personId)
            target = r;
    if (model->rowCount() > 0)
        cxgFravaer->setCurrentIndex(cxgFravaer->model()->index(
            target,
            cxgFravaer->currentIndex().column() < 0 ? 1 : cxgFravaer->currentIndex().column()));
    setWindowTitle(FravaerCaption(month, year));
    lblMaaned->setText(QStringLiteral("%1 %2").arg(UvoMonthName(month)).arg(year));
    // The limits hang on the month alone, so they have to be set each time the month shown
    // changes.
    actForrige->setEnabled(FravaerKanGaaTilbage(month));
    actNaeste->setEnabled(FravaerKanGaaFrem(month));
    btnForrige->setEnabled(actForrige->isEnabled());
    btnNaeste->setEnabled(actNaeste->isEnabled());
    loading = false;
}

// Copies one person into the cells of the row with the same number. The cells are copies and
// cannot be edited, so this must be called after each change of a cause. setItem takes over the
// new item and deletes the one it replaces.
void TfrmLoenFravaer::refreshRow(int Row)
{
    const TFravaerPerson &p = maaned->Persons()[Row];
    const auto set = [&](int c, const QVariant &v) {
        auto *item = new QStandardItem;
        item->setData(v, Qt::EditRole);
        item->setData(Qt::AlignCenter, Qt::TextAlignmentRole);
        item->setEditable(false);
        model->setItem(Row, c, item);
    };
    set(0, p.Id);
    set(1, p.Fornavn);
    set(2, p.Efternavn);
    set(3, p.Cprnr);
    for (int d = 0; d < p.Dage.size(); ++d)
        set(personColumns + d, maaned->Letter(p.Dage[d]));
}

// The row in the source model is also the index in Persons(), because BuildGrid fills row r from
// person r. The view's index is mapped back first. The result is -1 without data or cursor, and
// callers must test for it.
int TfrmLoenFravaer::focusedPersonRow() const
{
    if (!maaned || maaned->Persons().isEmpty())
        return -1;
    const QModelIndex i = cxgFravaer->currentIndex();
    if (!i.isValid())
        return -1;
    const QModelIndex s = cxgFravaer->gridModel()->mapToSource(i);
    return s.row() >= 0 && s.row() < maaned->Persons().size() ? s.row() : -1;
}

// The one place that sets the flag, so that the save action and its button follow it.
void TfrmLoenFravaer::setChanged(bool On)
{
    changed = On;
    actGem->setEnabled(On);
    btnGem->setEnabled(On);
}

// Shows the field that fits the day's cause: hours for a cause registered in hours, the half-day
// box for the others, neither without a cause. It also sets currentDay, the day that timerEdited
// and halfDagClicked write to.
void TfrmLoenFravaer::ShowDay(int Day)
{
    const int row = focusedPersonRow();
    edTimer->parentWidget()->setVisible(false);
    cbHalvDag->setVisible(false);
    if (row < 0 || Day < 1)
        return;
    currentDay = Day;
    const TFieldInfo &f = maaned->Persons()[row].Dage[Day - 1];
    const TFravaerAarsag *a = f.Aarsag ? maaned->CauseById(f.Aarsag) : nullptr;
    if (!a)
        return;
    // Filling the fields is not an edit, so their signals are held back.
    const QSignalBlocker b1(edTimer), b2(cbHalvDag);
    if (a->PaaTimer) {
        // A day without hours is shown with "5" as a suggestion. Showing it changes nothing in the
        // day itself.
        edTimer->setText(FravaerTimerTilTekst(f.Timer ? f.Timer : 5 * FravaerEnhed));
        edTimer->parentWidget()->setVisible(true);
    } else {
        // Half a day is 5000 units; any other number leaves the box empty.
        cbHalvDag->setChecked(f.AntalDage == FravaerEnhed / 2);
        cbHalvDag->setVisible(true);
    }
}

// Changes one day of the person in focus and moves the cursor on. Weekend days take no input, not
// even Delete.
void TfrmLoenFravaer::KeyOnDay(int Day, int Key, bool Ctrl)
{
    const int row = focusedPersonRow();
    if (row < 0 || Day < 1 || weekend(Day))
        return;
    // A reference into the month object, so the change is made directly in the data that Save
    // sends.
    TFieldInfo &f = maaned->Persons()[row].Dage[Day - 1];
    if (Key == Qt::Key_Delete) {
        TLoenFravaerMaaned::ClearDay(f);
    } else if (!maaned->TypeKey(f, Key)) {
        return; // a key that is no cause changes nothing
    }
    setChanged(true);
    refreshRow(row);
    const TFravaerAarsag *a = f.Aarsag ? maaned->CauseById(f.Aarsag) : nullptr;
    ShowDay(Day);
    if (Ctrl && a && Key != Qt::Key_Delete) {
        if (a->PaaTimer)
            edTimer->setFocus();
        else
            cbHalvDag->setFocus();
        return;
    }
    const int days = QDate(year, month, 1).daysInMonth();
    // Moves to the next day that is no weekend, so a row of letters can be typed without the arrow
    // keys: after Friday the 5th comes Monday the 8th. On the last day of the month the cursor
    // stays.
    const int next = FravaerNaesteDag(Day, days, [this](int d) { return weekend(d); });
    cxgFravaer->setCurrentIndex(
        cxgFravaer->gridModel()->mapFromSource(model->index(row, personColumns + next - 1)));
    ShowDay(next);
}

// Takes the text over as units for the day last shown, "7,5" as 75000. Text that is no number from
// 0 to 24 gives a message and leaves the day's hours as they were.
void TfrmLoenFravaer::timerEdited()
{
    const int row = focusedPersonRow();
    if (row < 0 || currentDay < 1)
        return;
    const std::optional<qint64> t = FravaerTimerFraTekst(edTimer->text());
    if (!t) {
        Dialogs().error(QStringLiteral("Timer skal være mellem 0 og 24"));
        return;
    }
    maaned->Persons()[row].Dage[currentDay - 1].Timer = *t;
    setChanged(true);
}

void TfrmLoenFravaer::halvDagClicked()
{
    const int row = focusedPersonRow();
    if (row < 0 || currentDay < 1)
        return;
    // Written as 5000 or 10000 units, so taking the mark away gives a whole day and not an empty
    // value.
    maaned->Persons()[row].Dage[currentDay - 1].AntalDage =
        cbHalvDag->isChecked() ? FravaerEnhed / 2 : FravaerEnhed;
    setChanged(true);
}

// Answering no only takes the flag away; the edits themselves disappear when the month is read
// again. If saving fails, the error goes through to the caller and stops what was about to follow.
void TfrmLoenFravaer::OfferSave()
{
    if (!changed)
        return;
    if (Dialogs().askYesNo(QStringLiteral("Vil du gemme dine ændringer?"),
                           QStringLiteral("Bekræft")))
        Save();
    else
        setChanged(false);
}

void TfrmLoenFravaer::Save()
{
    if (!maaned)
        return;
    // Fills the fields again from the day's data, so that they show what is being saved and not
    // text that was refused.
    ShowDay(currentDay);
    maaned->Save();
    setChanged(false);
    // The save ended the transaction with its commit, so a new one is opened for what follows.
    transaction->startIfNeeded();
}

// Changes the month and its heading at once but leaves the grid to the timer.
void TfrmLoenFravaer::MoveMonth(int Delta)
{
    // Keeps the window between August and July also when the call does not come from an enabled
    // button.
    if ((Delta < 0 && !FravaerKanGaaTilbage(month)) || (Delta > 0 && !FravaerKanGaaFrem(month)))
        return;
    // Comes before the month is changed, so that an error while saving leaves the window where it
    // was.
    OfferSave();
    const QDate d = FravaerFlytMaaned(year, month, Delta);
    year = d.year();
    month = d.month();
    actForrige->setEnabled(FravaerKanGaaTilbage(month));
    actNaeste->setEnabled(FravaerKanGaaFrem(month));
    btnForrige->setEnabled(actForrige->isEnabled());
    btnNaeste->setEnabled(actNaeste->isEnabled());
    lblMaaned->setText(QStringLiteral("%1 %2").arg(UvoMonthName(month)).arg(year));
    tmrRebuild->start();
}

// Goes straight to today's month without the August and July limits, and rebuilds at once, as
// there is no row of clicks to wait for.
void TfrmLoenFravaer::GoToCurrentMonth()
{
    OfferSave();
    const QDate today = QDate::currentDate();
    year = today.year();
    month = today.month();
    BuildGrid();
}

void TfrmLoenFravaer::indsaetPeriode()
{
    // The period dialog writes in a transaction of its own and the grid is read again afterwards,
    // so open edits have to be settled first.
    OfferSave();
    QStringList ids;
    ids = cxgFravaer->selectedIds();
    // Without selected rows the person under the cursor is used.
    if (ids.isEmpty() && focusedPersonRow() >= 0)
        ids << QString::number(maaned->Persons()[focusedPersonRow()].Id);
    if (ids.isEmpty()) {
        Dialogs().error(QStringLiteral("Der er ikke valgt noget personale at lave masse "
                                       "opdateringer på"),
                        QStringLiteral("Fejl"));
        return;
    }
    ShowLoenFravaerPeriodeOpd(this, ids.join(u','));
    // Runs also after a cancelled dialog, since the call above does not tell whether anything was
    // written.
    tmrRebuild->start();
}

// Catches cause letters and Delete on a day in the grid, and follows the typing in the hours
// field. Other keys, such as the arrows, go on to the grid.
bool TfrmLoenFravaer::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == cxgFravaer && Event->type() == QEvent::KeyPress && !loading) {
        auto *k = static_cast<QKeyEvent *>(Event);
        const QModelIndex s = cxgFravaer->gridModel()->mapToSource(cxgFravaer->currentIndex());
        const int day = dayOfColumn(s.column());
        // Tries the key on a throwaway day, which tells whether it is a cause without touching the
        // data.
        const auto isCauseKey = [this](int key) {
            TFieldInfo probe;
            return maaned->TypeKey(probe, key);
        };
        // The typed character tells upper from lower case, 70 from 102, which the key code does
        // not. Keys without text fall back to their code.
        const int key = k->text().isEmpty() ? k->key() : k->text().at(0).unicode();
        // Alt is left out so that a shortcut such as Ctrl+Alt+F is not taken for a cause.
        if (day > 0 && !(k->modifiers() & Qt::AltModifier) &&
            (k->key() == Qt::Key_Delete || isCauseKey(key))) {
            // Qt does not support exceptions leaving an event handler, so they are caught here.
            shell::showErrorsOf([&] {
                KeyOnDay(day, k->key() == Qt::Key_Delete ? int(Qt::Key_Delete) : key,
                         k->modifiers() & Qt::ControlModifier);
            });
            // The key is used up even when KeyOnDay ignored it on a weekend, so the grid does not
            // react to the letter either.
            return true;
        }
    }
    // On release the field already holds the new character; on press it would still have the old
    // text.
    if (Watched == edTimer && Event->type() == QEvent::KeyRelease) {
        timerEdited();
        auto *k = static_cast<QKeyEvent *>(Event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter finishes the hours and goes back to the grid, on to the next day that is no
            // weekend.
            cxgFravaer->setFocus();
            const int days = QDate(year, month, 1).daysInMonth();
            const int next =
                FravaerNaesteDag(currentDay, days, [this](int d) { return weekend(d); });
            const int row = focusedPersonRow();
            if (row >= 0)
                cxgFravaer->setCurrentIndex(cxgFravaer->gridModel()->mapFromSource(
                    model->index(row, personColumns + next - 1)));
            ShowDay(next);
        }
    }
    return TBaseFormUvo::eventFilter(Watched, Event);
}

void TfrmLoenFravaer::closeEvent(QCloseEvent *Event)
{
    // Asked before the base class handles the closing, as the window is deleted afterwards
    // together with its edits.
    shell::showErrorsOf([this] { OfferSave(); });
    TBaseFormUvo::closeEvent(Event);
}

// An open window is brought to the front as it is, without asking for a date. Otherwise the date
// decides the month and the calendar, and a cancelled question opens nothing.
void ShowLoenFravaer(QWidget *Owner)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *open = qobject_cast<TfrmLoenFravaer *>(w); open && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    const std::optional<QDate> dato =
        TfrmAngivDato::Execute(Owner, QStringLiteral("Indtast dato"), false, QDate());
    if (!dato || !dato->isValid())
        return;
    auto *w = new TfrmLoenFravaer(Owner);
    // A window that was never shown is not closed and so does not delete itself. An error while
    // loading therefore has to delete it here before it goes on.
    try {
        // The calendar comes first because Load already draws the weekend columns.
        w->LoadKalender(*dato);
        w->Load(*dato);
    } catch (...) {
        delete w;
        throw;
    }
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w->show();
}

// Ties the window to command 65. The number passed to the command is not used, and errors are
// caught here because ShowLoenFravaer lets them through.
void RegisterLoenFravaerCommands()
{
    RegisterUvoCommand(
        65, [](QWidget *Owner, int) { shell::showErrorsOf([Owner] { ShowLoenFravaer(Owner); }); });
}
