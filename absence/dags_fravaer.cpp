/*
 * Shows one class for one month as a grid, a row per pupil and a column per day, where absence is
 * registered by key and saved in one go. BuildGrid fills three stores that share the row number:
 * mdFravaer with what the grid shows, Felter with the current and saved values of the cells, and
 * Totaler with the sums. Register and StoreNote change them, and actSaveChangesExecute sends the
 * cells that differ from what was saved. Month is the month chosen and GridMonth the one the grid
 * was built for; they differ while tmGitter is waiting. Loading silences the handlers while the
 * window is being filled.
 */
#include "absence/dags_fravaer.h"

#include "absence/fravaer_udskrifter.h"
#include "absence/fremmoede_protokol.h"
#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace absence;

namespace {

// Day 7 is the field "DAG7". Other methods read the day back with mid(3), so the prefix must stay
// three letters long.
QString dagField(int Day)
{
    return QStringLiteral("DAG%1").arg(Day);
}

QString dagNotatField(int Day)
{
    return QStringLiteral("NOTAT%1").arg(Day);
}

const QColor weekendGrey(0xD3, 0xD3, 0xD3);

} // namespace

TfrmDagsFravaer::TfrmDagsFravaer(QWidget *Owner)
    : TFravaerRegistreringForm(Owner, QStringLiteral("frmDagsFravaer"))
{
    BuildWidgets();
}

TfrmDagsFravaer::~TfrmDagsFravaer() = default;

void TfrmDagsFravaer::BuildWidgets()
{
    mdFravaer = new TFravaerTabel(this);
    cxgFravaer = new grid::GridView(this);
    cxgFravaer->setObjectName(QStringLiteral("cxgFravaer"));
    cxgFravaer->setSourceModel(mdFravaer);
    cxgFravaer->setKeyField(QStringLiteral("ELEVID"));
    cxgFravaer->setMultiSelect(true);
    // Typed keys register reasons through GridKey, so the grid must not use them for searching or
    // to start an edit.
    cxgFravaer->setIncrementalSearch(false);
    cxgFravaer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgFravaer->gridModel()->setCellStyleHook([this](int row, const QString &field) {
        grid::CellStyle style;
        if (Shaded(field))
            style.background = weekendGrey;
        // A note wins over the enrolment: a day with a note is bold, and a day without one is grey
        // when it lies outside START_DAY to END_DAY. With START_DAY 10, days 1 to 9 are grey.
        if (field.startsWith(QLatin1String("DAG"))) {
            const int day = field.mid(3).toInt();
            if (!mdFravaer->value(row, dagNotatField(day)).toString().isEmpty())
                style.bold = true;
            else if (day < mdFravaer->value(row, "START_DAY").toInt() ||
                     day > mdFravaer->value(row, "END_DAY").toInt())
                style.foreground = Qt::gray;
        }
        return style;
    });
    cxgFravaer->setKeyHook(
        [this](int key, Qt::KeyboardModifiers modifiers) { return GridKey(key, modifiers); });
    connect(cxgFravaer, &QAbstractItemView::doubleClicked, this, [this] {
        // The list row serves as index into Aarsager, so lbAarsag must show the reasons in that
        // same order.
        const int i = lbAarsag->currentRow();
        if (i >= 0 && i < Aarsager.Aarsager().size())
            shell::showErrorsOf([this, i] {
                Register(DisplayValue(Aarsager.Aarsager().at(i).ShortcutKey), false);
            });
    });
    connect(cxgFravaer->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // BuildGrid moves the current cell itself; without this test that would open notes halfway
        // through the rebuild.
        if (!Loading)
            DayChosen();
    });

    QMenu *pmFravaer = GridMenu(*cxgFravaer);
    // Prints GridMonth, the month on the screen, and not Month, which may already have been
    // stepped further.
    pmFravaer->addAction(MenuAction(
        QStringLiteral("Udskriv fremmødeprotokol"), QStringLiteral("actUdskrivFremmoedeprotokol"),
        [this] { PrintDagsFremmoedeprotokol(this, GridMonth.month(), KlasseId); }));
    pmFravaer->addAction(
        MenuAction(QStringLiteral("Udskriv fraværsstamkort"), QStringLiteral("actUdskrivStamkort"),
                   [this] { PrintFravaerDagsStamkort(this, cxgFravaer->selectedIds()); }));

    // Each step restarts the running timer, so paging quickly through several months builds the
    // grid once, 300 ms after the last step.
    tmGitter = new QTimer(this);
    tmGitter->setObjectName(QStringLiteral("tmGitter"));
    tmGitter->setSingleShot(true);
    tmGitter->setInterval(300);
    connect(tmGitter, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { BuildGrid(); }); });

    Skift = MonthStepper(QStringLiteral("lblVisningsdato"), QStringLiteral("Gå til aktuel måned"));
    lblVisningsdato = Skift.Tekst;
    btnForrige = Skift.Forrige;
    btnNaeste = Skift.Naeste;
    btnAktuel = Skift.Aktuel;
    connect(btnForrige, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { StepMonth(-1); }); });
    connect(btnNaeste, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { StepMonth(1); }); });
    connect(btnAktuel, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { GoToCurrentMonth(); }); });

    lbAarsag = new QListWidget(this);
    lbAarsag->setObjectName(QStringLiteral("lbAarsag"));
    edNotat = new QLineEdit(this);
    edNotat->setObjectName(QStringLiteral("edNotat"));
    edNotat->setMaxLength(50);
    edNotat->setEnabled(false);
    // Compares the stored note with the saved one. With no note open, CurrentKey is empty and
    // converts to day 0, for which Cell gives null.
    const auto markNote = [this] {
        if (dag::TFieldInfo *cell = Cell(cxgFravaer->currentSourceRow(), CurrentKey.toInt()))
            if (cell->Notat != cell->GemtNotat) {
                Changed = true;
                UpdateSaveAction();
            }
    };
    // textEdited comes from the user's typing and not from setText, so showing a cell's note does
    // not mark the window as changed. The text itself reaches the cell later, through StoreNote.
    connect(edNotat, &QLineEdit::textEdited, this, [this, markNote] {
        Changed = true;
        UpdateSaveAction();
        markNote();
    });
    // Return stores the note and goes on as a key in the grid does. The current cell is first put
    // back on LastDay, because MoveRight starts from the current cell.
    connect(edNotat, &QLineEdit::returnPressed, this, [this, markNote] {
        if (CurrentKey.isEmpty())
            return;
        StoreNote();
        markNote();
        cxgFravaer->setFocus();
        cxgFravaer->setCurrentCell(cxgFravaer->currentSourceRow(), dagField(LastDay));
        MoveRight();
    });
    // Qt also sends this when the box loses focus, so a note is kept when the user clicks
    // elsewhere without pressing Return.
    connect(edNotat, &QLineEdit::editingFinished, this, [this, markNote] {
        if (Loading || CurrentKey.isEmpty())
            return;
        StoreNote();
        markNote();
    });
    chkGodkendt = new QCheckBox(
        QStringLiteral(
            "Fortæl kontoret at du er færdig med fraværsindberetningen for denne måned."),
        this);
    chkGodkendt->setObjectName(QStringLiteral("chkGodkendt"));
    // toggled also fires when code sets the box, hence the Loading test here and the signal
    // blocker in LoadApproval.
    connect(chkGodkendt, &QCheckBox::toggled, this, [this] {
        if (Loading)
            return;
        ApprovalChanged = true;
        UpdateSaveAction();
    });
    cbKlasse = new QComboBox(this);
    cbKlasse->setObjectName(QStringLiteral("cbKlasse"));

    actSaveChanges = new QAction(QStringLiteral("Gem ændringer"), this);
    actSaveChanges->setObjectName(QStringLiteral("actSaveChanges"));
    connect(actSaveChanges, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSaveChangesExecute(); }); });
    btnGem = new QPushButton(QStringLiteral("Gem ændringer"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    connect(btnGem, &QPushButton::clicked, actSaveChanges, &QAction::trigger);
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    UpdateSaveAction();

    auto *side = new QVBoxLayout;
    side->addWidget(lbAarsag, 1);
    side->addWidget(new QLabel(QStringLiteral("Notat"), this));
    side->addWidget(edNotat);
    side->addWidget(new QLabel(QStringLiteral("Vælg klasse"), this));
    side->addWidget(cbKlasse);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Skift.Group);
    bottom->addWidget(chkGodkendt, 1);
    bottom->addWidget(btnGem);
    bottom->addWidget(btnLuk);
    auto *top = new QHBoxLayout;
    top->addWidget(cxgFravaer, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(1200, 600);
    NoDefaultButtons();
}

// Changed stands for reasons and notes, ApprovalChanged for the tick; either one makes saving
// possible.
void TfrmDagsFravaer::UpdateSaveAction()
{
    actSaveChanges->setEnabled(Changed || ApprovalChanged);
    btnGem->setEnabled(Changed || ApprovalChanged);
}

// Decides both the grey background and where the user can register: Register refuses shaded
// columns and MoveRight skips them. Days 6 and 7 of the week are Saturday and Sunday.
bool TfrmDagsFravaer::Shaded(const QString &Field) const
{
    if (Field.startsWith(QLatin1String("TOTAL")))
        return true;
    if (!Field.startsWith(QLatin1String("DAG")) || !GridMonth.isValid())
        return false;
    return DateOf(Field.mid(3).toInt()).dayOfWeek() >= 6;
}

// Drops unsaved changes without asking, so a caller switching class must have asked first. The
// reasons are loaded before BuildGrid, which makes the total columns from them.
void TfrmDagsFravaer::LoadForKlasse(int Id, const QString &Caption)
{
    CurrentKey.clear();
    Changed = false;
    KlasseId = Id;
    KlasseTekst = Caption;
    FillAarsagBox(*lbAarsag, Aarsager, true);
    const QDate work = Bruger().Arbejdsdato;
    Month = QDate(work.year(), work.month(), 1);
    SetMonth();
    BuildGrid();
    LoadApproval();
    UpdateSaveAction();
}

void TfrmDagsFravaer::FillKlasser()
{
    Klasser = FillKlasseBox(*cbKlasse, 1, KlasseId);
}

// Connected after FillKlasser, so that filling the box does not load a class. The box index is
// used directly as index into Klasser.
void TfrmDagsFravaer::AttachKlasseHandler()
{
    connect(cbKlasse, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (Loading || i < 0 || i >= int(Klasser.size()))
            return;
        // When the changes could not be dealt with, the window stays on its class and the box has
        // to show KlasseId again.
        if (!AskSaveShowingErrors()) {
            KeepKlasse(*cbKlasse, Klasser, KlasseId);
            return;
        }
        shell::showErrorsOf([this, i] {
            Loading = true;
            LoadForKlasse(Klasser[std::size_t(i)].Id, cbKlasse->itemText(i));
        });
        // Stands outside the guarded call so that Loading is also cleared after a failed load.
        // BuildGrid does not clear it here, since it puts back the value it found.
        Loading = false;
    });
}

// Moves the buttons and the caption to Month; the grid follows when BuildGrid runs.
void TfrmDagsFravaer::SetMonth()
{
    btnForrige->setEnabled(dag::KanGaaTilbage(Month.month()));
    btnNaeste->setEnabled(dag::KanGaaFrem(Month.month()));
    lblVisningsdato->setText(dag::MaanedsNavn(Month.month()) + QLatin1Char(' ') +
                             QString::number(Month.year()));
}

// Reads the approval for Month rather than GridMonth, so the tick is right at once after a step
// while the grid still waits for the timer. Godkendt keeps the saved state, which saving compares
// with the box.
void TfrmDagsFravaer::LoadApproval()
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT GODKENDT_ID FROM ER_FRAVAER_GODKENDT(:AKLASSE_ID, :AYEAR, "
                               ":AMONTH)"));
    DM().pFIBTransactionRead.startIfNeeded();
    q.setParam("AKLASSE_ID", KlasseId);
    q.setParam("AYEAR", Month.year());
    q.setParam("AMONTH", Month.month());
    q.execQuery();
    Godkendt = !q.eof() && !q.fieldByName("GODKENDT_ID").isNull();
    const QSignalBlocker blocker(chkGodkendt);
    chkGodkendt->setChecked(Godkendt);
    ApprovalChanged = false;
    UpdateSaveAction();
}

// Rebuilds columns, rows, cell records and totals for Month from the database. Unsaved changes in
// Felter are lost, so they must be saved or given up beforehand.
void TfrmDagsFravaer::BuildGrid()
{
    // LoadForKlasse calls this with Loading already set, so the old value is put back at the end
    // instead of false.
    const bool wasLoading = Loading;
    Loading = true;
    // The pupil is remembered by ELEVID because row numbers may change with the rebuild.
    const int keptRow = cxgFravaer->currentSourceRow();
    const QVariant keptId = keptRow >= 0 ? mdFravaer->value(keptRow, "ELEVID") : QVariant();
    GridMonth = Month;
    const int days = GridMonth.daysInMonth();
    const QDate last = GridMonth.addDays(days - 1);
    Felter.clear();
    Totaler.clear();

    QStringList fields{"ELEVID",   "FORNAVN",  "EFTERNAVN", "ELEVNUMMER",
                       "FRA_DATO", "TIL_DATO", "START_DAY", "END_DAY"};
    QList<grid::Column> columns{
        {"ELEVNUMMER", "Elevnummer"}, {"FORNAVN", "Fornavn"}, {"EFTERNAVN", "Efternavn"}};
    for (int d = 1; d <= days; ++d) {
        // The note gets a field but no column: it is there for the cell style and is edited in
        // edNotat.
        fields << dagField(d) << dagNotatField(d);
        grid::Column c(dagField(d), QString::number(d), {}, true, 20);
        c.filterable = false;
        c.alignment = Qt::AlignCenter;
        c.headerAlignment = Qt::AlignCenter;
        columns << c;
    }
    for (const TFravaersAarsag &a : Aarsager.Aarsager()) {
        const QString field = QStringLiteral("TOTAL_") + DisplayValue(a.ShortcutKey);
        // Reasons with the same shortcut key share one total column, as the totals are counted per
        // key.
        if (fields.contains(field))
            continue;
        fields << field;
        grid::Column c(field, DisplayValue(a.ShortcutKey), {}, true, 20);
        c.filterable = false;
        c.alignment = Qt::AlignRight;
        columns << c;
    }
    fields << "TOTAL";
    grid::Column total("TOTAL", "Total", {}, true, 30);
    total.filterable = false;
    total.alignment = Qt::AlignRight;
    columns << total;
    mdFravaer->setFields(fields);
    cxgFravaer->setColumns(columns);

    db::Database &database = DM().pFIBDatabase;
    db::Transaction &read = DM().pFIBTransactionRead;
    read.startIfNeeded();
    db::Query pupils(database, read, MedlemmerSql());
    pupils.setParam("HOLDID", KlasseId);
    pupils.setParam("STARTDATE", GridMonth);
    pupils.setParam("ENDDATE", last);
    pupils.execQuery();
    // Each pupil adds one row to mdFravaer, Felter and Totaler alike. The other methods use one
    // row number for all three, so none may be skipped here.
    for (; !pupils.eof(); pupils.next()) {
        const int row = mdFravaer->appendRow();
        const QDate fra = pupils.fieldByName("FRA_DATO").variant().toDate();
        const QDate til = pupils.fieldByName("TIL_DATO").variant().toDate();
        mdFravaer->setValue(row, "ELEVID", pupils.fieldByName("ID").asInteger());
        mdFravaer->setValue(row, "FORNAVN", pupils.fieldByName("FORNAVN").asString());
        mdFravaer->setValue(row, "EFTERNAVN", pupils.fieldByName("EFTERNAVN").asString());
        mdFravaer->setValue(row, "ELEVNUMMER", pupils.fieldByName("ELEVNUMMER").variant());
        mdFravaer->setValue(row, "FRA_DATO", fra);
        mdFravaer->setValue(row, "TIL_DATO", til.isValid() ? QVariant(til) : QVariant());
        mdFravaer->setValue(row, "START_DAY", dag::StartDay(fra, GridMonth));
        mdFravaer->setValue(row, "END_DAY", dag::EndDay(til, GridMonth));
        std::vector<dag::TFieldInfo> cells(static_cast<std::size_t>(days));
        for (int d = 0; d < days; ++d)
            cells[std::size_t(d)].Dag = d + 1;
        Felter.push_back(std::move(cells));
        Totaler.emplace_back();
    }
    pupils.close();

    db::Query regs(
        database, read,
        QStringLiteral("SELECT SP_FRAVAER_DAG.*, FA.ID AS ID1, FA.NAVN, FA.FARVE, "
                       "FA.SHORTCUTKEY FROM SP_FRAVAER_DAG(:HOLDID, :FRADATO, :TILDATO) "
                       "INNER JOIN TFRAVARSARSAG FA ON FA.ID = SP_FRAVAER_DAG.AARSAGID"));
    regs.setParam("HOLDID", KlasseId);
    regs.setParam("FRADATO", GridMonth);
    regs.setParam("TILDATO", last);
    regs.execQuery();
    for (; !regs.eof(); regs.next()) {
        const int elevId = regs.fieldByName("ELEVID").asInteger();
        const int day = regs.fieldByName("DATO").variant().toDate().day();
        // The search goes on after a match: if a pupil has more than one row, each of them gets
        // the registration.
        for (int r = 0; r < mdFravaer->rows(); ++r) {
            if (mdFravaer->value(r, "ELEVID").toInt() != elevId)
                continue;
            dag::TFieldInfo *cell = Cell(r, day);
            // Current and saved value start out equal, so a freshly loaded cell does not count as
            // changed.
            cell->Aarsag = cell->GemtAarsag = regs.fieldByName("AARSAGID").asInteger();
            cell->Notat = cell->GemtNotat = regs.fieldByName("NOTAT").asString();
            cell->RegistreringsId = regs.fieldByName("ID").asInteger();
            // A reason not offered stays in the record, blank.
            if (Aarsager.DisplayValueAf(cell->Aarsag).isEmpty())
                continue;
            mdFravaer->setValue(r, dagField(day),
                                DisplayValue(regs.fieldByName("SHORTCUTKEY").asInteger()));
            mdFravaer->setValue(r, dagNotatField(day), cell->Notat);
        }
    }
    regs.close();
    // Needs the rows, the TOTAL_ fields and the Totaler entries made above.
    LoadTotals();

    int focusRow = 0;
    for (int r = 0; r < mdFravaer->rows(); ++r)
        if (keptId.isValid() && mdFravaer->value(r, "ELEVID") == keptId)
            focusRow = r;
    // Coming from 31 January, the focus lands on 28 or 29 February.
    LastDay = std::min(LastDay, days);
    if (mdFravaer->rows() > 0)
        cxgFravaer->setCurrentCell(focusRow, dagField(LastDay));
    setWindowTitle(dag::Titel(GridMonth.month(), GridMonth.year(), KlasseTekst));
    // With Loading set, moving the current cell did not run DayChosen, so the note box is emptied
    // here.
    edNotat->clear();
    edNotat->setEnabled(false);
    CurrentKey.clear();
    Loading = wasLoading;
}

// Relies on BuildGrid having started the read transaction. Keys without a column are passed over,
// and the final loop also writes totals for pupils the query did not return.
void TfrmDagsFravaer::LoadTotals()
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead, dag::TotalerSql());
    q.setParam("HOLD_ID", KlasseId);
    q.setParam("FRA_DATO", GridMonth);
    q.setParam("TIL_DATO", GridMonth.addDays(GridMonth.daysInMonth() - 1));
    q.setParam("SLUT_DATO", dag::SlutDato(Idag(), Bruger().Skoleaar));
    q.execQuery();
    for (; !q.eof(); q.next()) {
        const QString key = q.fieldByName("DISPKEY").asString().toUpper();
        if (mdFravaer->fieldIndex(QStringLiteral("TOTAL_") + key) < 0)
            continue;
        const int elevId = q.fieldByName("ELEVID").asInteger();
        for (int r = 0; r < mdFravaer->rows(); ++r)
            if (mdFravaer->value(r, "ELEVID").toInt() == elevId)
                Totaler[std::size_t(r)].Tilfoej(key, q.fieldByName("ANTAL").asInteger());
    }
    q.close();
    for (int r = 0; r < mdFravaer->rows(); ++r)
        ShowTotals(r);
}

void TfrmDagsFravaer::ShowTotals(int Row)
{
    const dag::TTotaler &t = Totaler[std::size_t(Row)];
    for (const TFravaersAarsag &a : Aarsager.Aarsager()) {
        const QString key = DisplayValue(a.ShortcutKey);
        mdFravaer->setValue(Row, QStringLiteral("TOTAL_") + key, t.PerTast.value(key));
    }
    mdFravaer->setValue(Row, "TOTAL", t.Total);
}

// Days count from 1 and the vector from 0. Gives null outside the grid, which callers use to
// reject day 0. The pointer holds until BuildGrid clears Felter.
dag::TFieldInfo *TfrmDagsFravaer::Cell(int Row, int Day)
{
    if (Row < 0 || Row >= int(Felter.size()) || Day < 1 ||
        Day > int(Felter[std::size_t(Row)].size()))
        return nullptr;
    return &Felter[std::size_t(Row)][std::size_t(Day - 1)];
}

// Gives 12 in "DAG12" and 0 in a name or total column.
int TfrmDagsFravaer::FocusedDay() const
{
    const QString field = cxgFravaer->currentField();
    return field.startsWith(QLatin1String("DAG")) ? field.mid(3).toInt() : 0;
}

// Opens the note box for a day that shows a reason and closes it for a blank one. It goes by the
// text in the grid, so a registration whose reason is not offered counts as blank. CurrentKey
// holds the day whose note is open and is empty when there is none.
void TfrmDagsFravaer::DayChosen()
{
    const int day = FocusedDay();
    if (day == 0)
        return;
    LastDay = day;
    const int row = cxgFravaer->currentSourceRow();
    dag::TFieldInfo *cell = Cell(row, day);
    if (cell && !mdFravaer->value(row, dagField(day)).toString().isEmpty()) {
        edNotat->setEnabled(true);
        edNotat->setText(cell->Notat);
        CurrentKey = QString::number(day);
    } else {
        edNotat->setEnabled(false);
        edNotat->clear();
        CurrentKey.clear();
    }
}

// True means the key was used here, false leaves it to the grid. The keys for changing month are
// tried first. Delete registers an empty reason, and Ctrl with a reason key asks for a note as
// well.
bool TfrmDagsFravaer::GridKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (StepKey(Skift, Key, Modifiers))
        return true;
    const bool ctrl = Modifiers.testFlag(Qt::ControlModifier);
    if (Key != Qt::Key_Delete && !Aarsager.ErRegistreringsTast(Key))
        return false;
    const QString display = Key == Qt::Key_Delete ? QString() : Aarsager.DisplayValueAfTast(Key);
    shell::showErrorsOf([&] { Register(display, ctrl); });
    return true;
}

// Puts a reason, or none for an empty Display, on the focused day and then moves right or opens
// the note. Weekends and days outside the enrolment are refused before anything is marked as
// changed. Nothing reaches the database until the user saves.
void TfrmDagsFravaer::Register(const QString &Display, bool Ctrl)
{
    const int row = cxgFravaer->currentSourceRow();
    const int day = FocusedDay();
    dag::TFieldInfo *cell = Cell(row, day);
    if (!cell || Shaded(dagField(day)) || day < mdFravaer->value(row, "START_DAY").toInt() ||
        day > mdFravaer->value(row, "END_DAY").toInt())
        return;
    Changed = true;
    UpdateSaveAction();
    // Read before the cell is overwritten, as Skift needs both the old and the new key to correct
    // the totals.
    const QString old = mdFravaer->value(row, dagField(day)).toString();
    mdFravaer->setValue(row, dagField(day), Display);
    cell->Aarsag = Display.isEmpty() ? 0 : Aarsager.AarsagIdAf(Display);
    Totaler[std::size_t(row)].Skift(old, Display, DateOf(day), Idag());
    ShowTotals(row);
    LastDay = day;
    if (Ctrl && !Display.isEmpty()) {
        // The current cell has not moved, so DayChosen does not run and the note must be opened
        // here.
        CurrentKey = QString::number(day);
        edNotat->setEnabled(true);
        edNotat->setText(cell->Notat);
        edNotat->setFocus();
        return;
    }
    MoveRight();
}

// Follows the columns as shown on the screen. From Friday the 5th the focus goes to Monday the
// 8th, as both weekend days are shaded. Days outside the enrolment are not skipped. When nothing
// unshaded is left, the last column is taken.
void TfrmDagsFravaer::MoveRight()
{
    const int row = cxgFravaer->currentSourceRow();
    const QList<int> order = cxgFravaer->visibleColumnsInOrder();
    const int here = order.indexOf(cxgFravaer->columnOfField(cxgFravaer->currentField()));
    if (row < 0 || here < 0)
        return;
    for (int i = here + 1; i < order.size(); ++i) {
        const QString field = cxgFravaer->gridModel()->fieldOf(order[i]);
        if (!Shaded(field)) {
            cxgFravaer->setCurrentCell(row, field);
            return;
        }
    }
    cxgFravaer->setCurrentCell(row, cxgFravaer->gridModel()->fieldOf(order.last()));
}

// Copies the box to the cell named by CurrentKey in the current row, provided that the cell shows
// a reason. It leaves Changed alone; the handlers of edNotat see to that through markNote.
void TfrmDagsFravaer::StoreNote()
{
    const int row = cxgFravaer->currentSourceRow();
    dag::TFieldInfo *cell = Cell(row, CurrentKey.toInt());
    if (!cell || Aarsager.AarsagIdAf(mdFravaer->value(row, dagField(cell->Dag)).toString()) == 0)
        return;
    cell->Notat = edNotat->text();
    mdFravaer->setValue(row, dagNotatField(cell->Dag), cell->Notat);
}

void TfrmDagsFravaer::StepMonth(int Step)
{
    // Asked while Month still names the old month, because the approval is saved under Month. An
    // exception from saving ends the step before the month has moved.
    AskSave();
    Month = dag::NaesteMaaned(Month, Step);
    SetMonth();
    LoadApproval();
    tmGitter->start();
}

void TfrmDagsFravaer::GoToCurrentMonth()
{
    AskSave();
    const QDate work = Bruger().Arbejdsdato;
    Month = QDate(work.year(), work.month(), 1);
    SetMonth();
    LoadApproval();
    // A step may still be waiting; without the stop the grid would be built a second time.
    tmGitter->stop();
    BuildGrid();
}

void TfrmDagsFravaer::AskSave()
{
    if (!Changed && !ApprovalChanged)
        return;
    if (Dialogs().askYesNo(QStringLiteral("Vil du gemme dine ændringer?"),
                           QString::fromUtf8(BekraeftCaption))) {
        actSaveChangesExecute();
    } else {
        // A no clears the flags, but the edited cells stay in Felter until BuildGrid loads them
        // afresh.
        Changed = ApprovalChanged = false;
        UpdateSaveAction();
    }
}

void TfrmDagsFravaer::actSaveChangesExecute()
{
    // While the box still has focus, editingFinished may not have come yet, and the last typing
    // would be missing from the save.
    if (!CurrentKey.isEmpty() && edNotat->hasFocus())
        StoreNote();
    struct Sent
    {
        int row;
        int day;
    };
    // Filled side by side with params, so entry i tells which cell results[i] belongs to.
    QList<Sent> sent;
    QList<TParamRow> params;
    for (int r = 0; r < int(Felter.size()); ++r)
        for (dag::TFieldInfo &cell : Felter[std::size_t(r)])
            if (cell.Aendret()) {
                sent.append({r, cell.Dag});
                params.append(dag::OpdaterParams(cell, mdFravaer->value(r, "ELEVID").toInt(),
                                                 DateOf(cell.Dag)));
            }
    // Ticking and unticking again ends at the saved state, and nothing is then written for the
    // approval.
    const bool approval = chkGodkendt->isChecked() != Godkendt;
    // A failure rolls back every cell and the approval, so all are sent again next time.
    const auto writeApproval = [this](db::Transaction &tr) {
        // Matching on the unique key: ticking twice never adds a second row.
        db::Query q(DM().pFIBDatabase, tr,
                    chkGodkendt->isChecked()
                        ? QStringLiteral("UPDATE OR INSERT INTO FRAVAR_GODKENDT (HOLD_ID, AAR, "
                                         "MAANED, USER_IDENT) VALUES (:AKLASSEID, :AYEAR, "
                                         ":AMONTH, :USERIDENT) MATCHING (HOLD_ID, AAR, MAANED)")
                        : QStringLiteral("DELETE FROM FRAVAR_GODKENDT FG WHERE FG.HOLD_ID = "
                                         ":AKLASSEID AND FG.AAR = :AYEAR AND FG.MAANED = :AMONTH"));
        q.setParam("AKLASSEID", KlasseId);
        q.setParam("AYEAR", Month.year());
        q.setParam("AMONTH", Month.month());
        // The DELETE statement has no USERIDENT parameter.
        if (chkGodkendt->isChecked())
            q.setParam("USERIDENT", QString());
        q.execQuery();
        q.close();
    };
    const QList<std::optional<QVariantMap>> results =
        SaveCells(QStringLiteral("SP_FRAVAER_OPDATER_DAG"), params,
                  approval ? std::function<void(db::Transaction &)>(writeApproval) : nullptr);
    bool conflict = false;
    for (int i = 0; i < sent.size(); ++i) {
        dag::TFieldInfo *cell = Cell(sent[i].row, sent[i].day);
        conflict = conflict || ErKonflikt(results[i]);
        // Read before Anvend, which is handed the record to update.
        const bool cleared = cell->Aarsag == 0;
        dag::Anvend(*cell, results[i]);
        if (cleared) {
            mdFravaer->setValue(sent[i].row, dagNotatField(sent[i].day), QString());
            // If the note box is open on the emptied cell, it must let go of the old text too, or
            // the text would stay visible beside a blank day.
            if (sent[i].row == cxgFravaer->currentSourceRow() &&
                CurrentKey == QString::number(sent[i].day)) {
                edNotat->clear();
                CurrentKey.clear();
            }
        }
    }
    // Reached when SaveCells has returned without an exception; after a failure the flags and the
    // saved state stay as they were, so the user can try again.
    Godkendt = chkGodkendt->isChecked();
    Changed = ApprovalChanged = false;
    UpdateSaveAction();
    if (conflict)
        Dialogs().information(KonfliktBesked());
}

// The order matters: Loading is set before anything is filled, the class box needs the KlasseId
// set by LoadForKlasse, and the handler is attached once the box is full. Loading must be off
// before the window runs, or its handlers would ignore the user.
void ShowDagsFravaer(int KlasseId, const QString &Caption, QWidget *Owner)
{
    TfrmDagsFravaer window(Owner);
    window.Loading = true;
    window.LoadForKlasse(KlasseId, Caption);
    window.FillKlasser();
    window.AttachKlasseHandler();
    window.Loading = false;
    shell::runModal(window);
}
