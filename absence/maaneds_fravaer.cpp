/*
 * Runs the window where a class's absence is entered as whole days per month and reason, six
 * months at a time. BuildGrid creates a column for each pair of month and reason, named like
 * "M9_3", and the same name is the key to the cell record in Felter. Typed numbers live in the
 * grid model, while Felter keeps what was read or last saved; actSaveChangesExecute compares the
 * two and sends the differences. EndMonth is the period chosen and GridEndMonth the one the grid
 * shows; they differ while a step waits for the timer.
 */
#include "absence/maaneds_fravaer.h"

#include "absence/fravaer_udskrifter.h"
#include "absence/fravaer_vinduer.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace absence;

namespace {

const QColor maanedGrey(0xD3, 0xD3, 0xD3);

// The month number of a field "M9_3"; 0 for another field.
int maanedAfFelt(const QString &Field)
{
    if (!Field.startsWith(QLatin1Char('M')) || !Field.contains(QLatin1Char('_')))
        return 0;
    // For "M12_40" the underscore is at position 3, so two characters are taken from position 1,
    // giving 12.
    return Field.mid(1, Field.indexOf(QLatin1Char('_')) - 1).toInt();
}

} // namespace

TfrmMaanedsFravaer::TfrmMaanedsFravaer(QWidget *Owner)
    : TFravaerRegistreringForm(Owner, QStringLiteral("frmMaanedsFravaer"))
{
    setWindowTitle(QStringLiteral("Fraværsregistrering"));
    BuildWidgets();
}

TfrmMaanedsFravaer::~TfrmMaanedsFravaer() = default;

void TfrmMaanedsFravaer::BuildWidgets()
{
    mdFravaer = new TFravaerTabel(this);
    // Building is true while BuildGrid fills the model, so that loading is not taken for an edit
    // by the user.
    connect(mdFravaer, &TFravaerTabel::edited, this, [this] {
        if (!Building)
            SetChanged(true);
    });
    cxgFravaer = new grid::GridView(this);
    cxgFravaer->setObjectName(QStringLiteral("cxgFravaer"));
    cxgFravaer->setSourceModel(mdFravaer);
    cxgFravaer->setKeyField(QStringLiteral("ELEVID"));
    cxgFravaer->setMultiSelect(true);
    cxgFravaer->setIncrementalSearch(false);
    // Even months get a grey background, so neighbouring months stand apart: "M10_4" gives 10 and
    // is grey, "M11_4" is not. BuildGrid marks the bands by the same test.
    cxgFravaer->gridModel()->setCellStyleHook([](int, const QString &field) {
        grid::CellStyle style;
        const int m = maanedAfFelt(field);
        if (m > 0 && m % 2 == 0)
            style.background = maanedGrey;
        return style;
    });
    cxgFravaer->setKeyHook(
        [this](int key, Qt::KeyboardModifiers modifiers) { return GridKey(key, modifiers); });

    QMenu *pmFravaer = GridMenu(*cxgFravaer);
    pmFravaer->addAction(MenuAction(QStringLiteral("Udskriv side"),
                                    QStringLiteral("actUdskrivSide"),
                                    [this] { PrintFravaerMaanedsSide(this, KlasseId, EndMonth); }));
    pmFravaer->addAction(MenuAction(
        QStringLiteral("Udskriv fraværsstamkort"), QStringLiteral("actUdskrivStamkort"),
        [this] { PrintFravaerMaanedsStamkort(this, KlasseId, cxgFravaer->selectedIds()); }));

    // Collects quick steps: StepMonth restarts the timer, so the months are loaded once, 50 ms
    // after the last step, and not for each month passed on the way.
    tmMaaned = new QTimer(this);
    tmMaaned->setObjectName(QStringLiteral("tmMaaned"));
    tmMaaned->setSingleShot(true);
    tmMaaned->setInterval(50);
    // EndMonth has already been moved by StepMonth; SetEndMonth adds the save question and the
    // loading.
    connect(tmMaaned, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { SetEndMonth(EndMonth); }); });

    Skift = MonthStepper(QStringLiteral("lblInterval"), QStringLiteral("Gå til aktuel månede"));
    lblInterval = Skift.Tekst;
    btnForrige = Skift.Forrige;
    btnNaeste = Skift.Naeste;
    btnAktuel = Skift.Aktuel;
    connect(btnForrige, &QPushButton::clicked, this, [this] { StepMonth(-1); });
    connect(btnNaeste, &QPushButton::clicked, this, [this] { StepMonth(1); });
    connect(btnAktuel, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            // A step still waiting would otherwise load the grid a second time after this jump.
            tmMaaned->stop();
            const QDate work = Bruger().Arbejdsdato;
            SetEndMonth(QDate(work.year(), work.month(), 1));
        });
    });

    actSaveChanges = new QAction(QStringLiteral("&Gem"), this);
    actSaveChanges->setObjectName(QStringLiteral("actSaveChanges"));
    connect(actSaveChanges, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSaveChangesExecute(); }); });
    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    connect(btnGem, &QPushButton::clicked, actSaveChanges, &QAction::trigger);
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    // Has to wait until both the action and the button exist, because SetChanged uses both.
    SetChanged(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Skift.Group, 1);
    bottom->addWidget(btnGem);
    bottom->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgFravaer, 1);
    layout->addLayout(bottom);
    resize(1200, 600);
    NoDefaultButtons();
}

void TfrmMaanedsFravaer::SetChanged(bool On)
{
    Changed = On;
    actSaveChanges->setEnabled(On);
    btnGem->setEnabled(On);
}

// Works from EndMonth alone and loads nothing, so range text and buttons can run ahead of the grid
// while the user steps.
void TfrmMaanedsFravaer::ShowRange()
{
    btnForrige->setEnabled(maaned::KanGaaTilbage(EndMonth));
    btnNaeste->setEnabled(maaned::KanGaaFrem(EndMonth));
    lblInterval->setText(maaned::Interval(EndMonth));
}

// Settles unsaved changes first, then fixes the month to its first day and builds the grid. If the
// save throws, EndMonth goes back to the months in the grid: with March shown and two quick steps
// to May, it returns to March. The exception is passed on so that the caller can show it. On the
// first call GridEndMonth is still invalid and there is nothing to go back to.
void TfrmMaanedsFravaer::SetEndMonth(const QDate &End)
{
    try {
        AskSave();
    } catch (...) {
        // A refused save keeps the months shown, in the range text too.
        if (GridEndMonth.isValid()) {
            EndMonth = GridEndMonth;
            ShowRange();
        }
        throw;
    }
    EndMonth = QDate(End.year(), End.month(), 1);
    ShowRange();
    BuildGrid();
}

// Moves the range text at once and leaves the loading to the timer. The limits are tested here
// too, so a step beyond them does nothing.
void TfrmMaanedsFravaer::StepMonth(int Step)
{
    if (!(Step < 0 ? maaned::KanGaaTilbage(EndMonth) : maaned::KanGaaFrem(EndMonth)))
        return;
    EndMonth = EndMonth.addMonths(Step);
    ShowRange();
    tmMaaned->start();
}

bool TfrmMaanedsFravaer::GridKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    return StepKey(Skift, Key, Modifiers);
}

// The answer No clears just the flag; the typed numbers stay in the model until the grid is
// rebuilt. An exception from the save goes on to the caller, and SetEndMonth relies on that.
void TfrmMaanedsFravaer::AskSave()
{
    if (!Changed)
        return;
    if (Dialogs().askYesNo(QStringLiteral("Der ændringer vil du gemme?"),
                           QString::fromUtf8(BekraeftCaption)))
        actSaveChangesExecute();
    else
        SetChanged(false);
}

// Builds the grid anew in three stages: columns from months and reasons, a row with empty cells
// for each pupil, then the registrations month by month. Unsaved numbers are lost here, so
// SetEndMonth asks first.
void TfrmMaanedsFravaer::BuildGrid()
{
    Building = true;
    GridEndMonth = EndMonth;
    Felter.clear();
    // Read before the columns are made, because the same list decides the columns, the cells in
    // Felter and the order in which MoveOn walks.
    Aarsager = LaesAarsager(DM().pFIBDatabase, DM().pFIBTransactionRead, UdvidetFravaer(), false);
    const QDate first = maaned::FoersteMaaned(EndMonth);

    QStringList fields{"ELEVID", "FORNAVN", "EFTERNAVN", "ELEVNUMMER"};
    QList<grid::Column> columns{
        {"ELEVNUMMER", "Elevnummer"}, {"FORNAVN", "Fornavn"}, {"EFTERNAVN", "Efternavn"}};
    QList<grid::Band> bands{{QString(), {"ELEVNUMMER", "FORNAVN", "EFTERNAVN"}, false}};
    for (int i = 0; i < 6; ++i) {
        // The month wraps at new year: starting in November gives 11, 12, 1, 2, 3, 4. Six months
        // in a row do not repeat a number, so a field name without the year is still unique.
        const int m = first.addMonths(i).month();
        grid::Band band{dag::MaanedsNavn(m), {}, m % 2 == 0};
        for (const TFravaersAarsag &a : Aarsager) {
            const QString field = maaned::FeltNavn(m, a.Id);
            fields << field;
            grid::Column c(field, DisplayValue(a.ShortcutKey), QStringLiteral("#"), true, 22,
                           grid::Summary::Sum);
            c.editable = true;
            c.wholeNumber = true;
            c.minimum = 0;
            c.maximum = 31;
            c.filterable = false;
            c.alignment = Qt::AlignCenter;
            c.headerAlignment = Qt::AlignCenter;
            columns << c;
            band.fields << field;
        }
        bands << band;
    }
    // The first four fields describe the pupil and are read-only; what follows are day counts. The
    // 4 must follow the list above if a pupil field is added.
    QSet<QString> editable(fields.begin() + 4, fields.end());
    mdFravaer->setFields(fields);
    mdFravaer->setEditableFields(editable);
    cxgFravaer->setColumns(columns);
    cxgFravaer->setBands(bands);
    cxgFravaer->setFooterVisible(true);
    cxgFravaer->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Done after setColumns, since the delegates are looked up by column. MoveOn is put off with a
    // zero timer, so the editor can finish closing before the focus moves.
    for (const QString &field : editable) {
        if (QAbstractItemDelegate *delegate =
                cxgFravaer->itemDelegateForColumn(cxgFravaer->columnOfField(field)))
            connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                    [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                        // Enter in the editor moves on; leaving it does not.
                        if (hint == QAbstractItemDelegate::SubmitModelCache)
                            QTimer::singleShot(0, this, [this] { MoveOn(); });
                    });
    }

    db::Database &database = DM().pFIBDatabase;
    db::Transaction &read = DM().pFIBTransactionRead;
    read.startIfNeeded();
    db::Query pupils(database, read, MedlemmerSql());
    pupils.setParam("HOLDID", KlasseId);
    pupils.setParam("STARTDATE", first);
    // EndMonth is the first of its month, so a month forward and a day back gives its last day: 1
    // February 2024 leads to 29 February.
    pupils.setParam("ENDDATE", EndMonth.addMonths(1).addDays(-1));
    pupils.execQuery();
    for (; !pupils.eof(); pupils.next()) {
        const int row = mdFravaer->appendRow();
        mdFravaer->setValue(row, "ELEVID", pupils.fieldByName("ID").asInteger());
        mdFravaer->setValue(row, "FORNAVN", pupils.fieldByName("FORNAVN").asString());
        mdFravaer->setValue(row, "EFTERNAVN", pupils.fieldByName("EFTERNAVN").asString());
        mdFravaer->setValue(row, "ELEVNUMMER", pupils.fieldByName("ELEVNUMMER").variant());
        // Cells are made for months without a registration too, so that a number typed into an
        // empty cell has a record with month, year and reason to be saved from.
        std::map<QString, maaned::TFieldInfo> cells;
        for (int i = 0; i < 6; ++i) {
            const QDate month = first.addMonths(i);
            for (const TFravaersAarsag &a : Aarsager) {
                maaned::TFieldInfo cell;
                cell.Maaned = month.month();
                cell.Aar = month.year();
                cell.GemtAarsag = a.Id;
                cells[maaned::FeltNavn(month.month(), a.Id)] = cell;
            }
        }
        Felter.push_back(std::move(cells));
    }
    pupils.close();

    db::Query regs(database, read,
                   QStringLiteral("SELECT * FROM SP_FRAVAER_MAANED(:HOLDID, :FRADATO, :TILDATO)"));
    // The procedure is run once per month; the query is closed before it gets new parameters.
    for (int i = 0; i < 6; ++i) {
        regs.close();
        regs.setParam("HOLDID", KlasseId);
        regs.setParam("FRADATO", first.addMonths(i));
        regs.setParam("TILDATO", QVariant());
        regs.execQuery();
        for (; !regs.eof(); regs.next()) {
            const int elevId = regs.fieldByName("ELEVID").asInteger();
            const QString field = maaned::FeltNavn(regs.fieldByName("MAANED").asInteger(),
                                                   regs.fieldByName("AARSAGID").asInteger());
            // The loop does not stop at the first match, so a pupil standing in several rows would
            // get the number in each.
            for (int r = 0; r < mdFravaer->rows(); ++r) {
                if (mdFravaer->value(r, "ELEVID").toInt() != elevId)
                    continue;
                // find is used because [] on the map would create a cell that has no column.
                auto it = Felter[std::size_t(r)].find(field);
                // A reason not offered is neither shown nor sent.
                if (it == Felter[std::size_t(r)].end())
                    continue;
                maaned::TFieldInfo &cell = it->second;
                // What was read goes into both pairs of values, the starting point for later
                // comparison. Cells without a registration stay empty in the grid and do not show
                // 0.
                cell.LaestAarsag = cell.GemtAarsag = regs.fieldByName("AARSAGID").asInteger();
                cell.LaestDage = cell.GemtDage = regs.fieldByName("ANTALDAGE").asInteger();
                cell.Maaned = regs.fieldByName("MAANED").asInteger();
                cell.Aar = regs.fieldByName("AAR").asInteger();
                cell.RegistreringsId = regs.fieldByName("ID").asInteger();
                mdFravaer->setValue(r, field, cell.GemtDage);
            }
        }
    }
    regs.close();
    Building = false;
    // Comes last, so that a freshly loaded grid starts without unsaved changes.
    SetChanged(false);
}

// Moves on after Enter: to the next reason of the same month, and after the last reason to the
// first one for the next pupil, still in that month. With reasons 3, 7 and 9 the way goes M9_3,
// M9_7, M9_9 and then M9_3 one row down. It stays put in the last row and in the last visible
// column.
void TfrmMaanedsFravaer::MoveOn()
{
    const int row = cxgFravaer->currentSourceRow();
    const QString field = cxgFravaer->currentField();
    const int m = maanedAfFelt(field);
    if (row < 0 || m == 0 || Aarsager.isEmpty())
        return;
    // The reason id is what follows the underscore: "M9_12" gives 12.
    const int reason = field.mid(field.indexOf(QLatin1Char('_')) + 1).toInt();
    int index = 0;
    while (index < Aarsager.size() && Aarsager[index].Id != reason)
        ++index;
    if (index + 1 < Aarsager.size()) {
        cxgFravaer->setCurrentCell(row, maaned::FeltNavn(m, Aarsager[index + 1].Id));
        return;
    }
    const QList<int> order = cxgFravaer->visibleColumnsInOrder();
    const bool lastColumn = !order.isEmpty() && cxgFravaer->columnOfField(field) == order.last();
    if (lastColumn || row + 1 >= mdFravaer->rows())
        return;
    // The grid allows several selected rows, so the old selection is dropped before the new
    // pupil's row is selected.
    cxgFravaer->clearSelection();
    cxgFravaer->setCurrentCell(row + 1, maaned::FeltNavn(m, Aarsager.first().Id));
    // Takes the row from the view's current index, as the row variable above counts in the source
    // model.
    cxgFravaer->selectRow(cxgFravaer->currentIndex().row());
}

// Sends the cells whose number in the grid differs from their record, then takes the answers into
// the records. If the call throws, Changed stays set and the records are untouched.
void TfrmMaanedsFravaer::actSaveChangesExecute()
{
    // Row and field of a sent cell, in the same order as params, so results[i] answers sent[i].
    struct Sent
    {
        int row;
        QString field;
    };
    QList<Sent> sent;
    QList<TParamRow> params;
    for (int r = 0; r < int(Felter.size()); ++r)
        for (auto &[field, cell] : Felter[std::size_t(r)]) {
            // Kept as a QVariant for the comparison, so an empty cell arrives there as empty; in
            // the parameters toInt turns it into 0.
            const QVariant shown = mdFravaer->value(r, field);
            if (!maaned::Aendret(cell, shown))
                continue;
            const int reason = field.mid(field.indexOf(QLatin1Char('_')) + 1).toInt();
            sent.append({r, field});
            params.append(maaned::OpdaterParams(cell, mdFravaer->value(r, "ELEVID").toInt(),
                                                shown.toInt(), reason));
        }
    // A failure rolls every cell of this save back, so all of them are sent again next time.
    const QList<std::optional<QVariantMap>> results =
        SaveCells(QStringLiteral("SP_FRAVAER_OPDATER_MAANED"), params);
    bool conflict = false;
    for (int i = 0; i < sent.size(); ++i) {
        conflict = conflict || ErKonflikt(results[i]);
        // The record also gets the number now in the grid, as that is where the typed value lives.
        maaned::Anvend(Felter[std::size_t(sent[i].row)][sent[i].field], results[i],
                       mdFravaer->value(sent[i].row, sent[i].field).toInt());
    }
    SetChanged(false);
    if (conflict)
        Dialogs().information(KonfliktBesked());
}

// The class must be set first, since SetEndMonth builds the grid and reads the pupils of KlasseId.
// An exception during this setup goes to the caller before the window is shown.
void ShowMaanedsFravaer(int KlasseId, QWidget *Owner)
{
    TfrmMaanedsFravaer window(Owner);
    window.SetKlasse(KlasseId);
    window.SetEndMonth(maaned::StartSlutMaaned(Bruger().Arbejdsdato));
    shell::runModal(window);
}
