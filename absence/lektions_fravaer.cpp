/*
 * Runs the window where a class's absence is registered lesson by lesson for one day. The grid
 * model holds the texts shown, while Felter holds the current and last stored reason, subject and
 * note of the same cells; LoadGrid fills both, so row n means the same pupil in either. Keys and
 * double clicks go through Register or ClearCell, which change both sides, and
 * actSaveChangesExecute sends the cells that differ. Unsaved changes must be settled before
 * ViewDate or KlasseId changes, because the save stamps both on what it sends. Loading mutes the
 * signal handlers while the code itself fills boxes or moves the focus.
 */
#include "absence/lektions_fravaer.h"

#include "absence/fravaer_udskrifter.h"
#include "absence/fremmoede_protokol.h"
#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/date_dialogs.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace absence;

namespace {

// Lessons count from 1. The number is read back elsewhere with mid(3), so the prefix has to stay
// three characters long.
QString lekField(int Lesson)
{
    return QStringLiteral("LEK%1").arg(Lesson);
}

// Carries the note of the lesson with the same number: the style hook turns LEK4 into NOTAT4 to
// find it.
QString notatField(int Lesson)
{
    return QStringLiteral("NOTAT%1").arg(Lesson);
}

} // namespace

TfrmLektionsFravaer::TfrmLektionsFravaer(QWidget *Owner)
    : TFravaerRegistreringForm(Owner, QStringLiteral("frmLektionsFravaer"))
{
    BuildWidgets();
}

TfrmLektionsFravaer::~TfrmLektionsFravaer() = default;

void TfrmLektionsFravaer::BuildWidgets()
{
    mdFravaer = new TFravaerTabel(this);
    // The note fields and KLASSEID live in the model without getting a grid column; the notes are
    // there for the bold style below.
    QStringList fields{"ELEVID", "FORNAVN", "EFTERNAVN", "ELEVNUMMER", "KLASSEID"};
    for (int l = 1; l <= 8; ++l)
        fields << lekField(l);
    for (int l = 1; l <= 8; ++l)
        fields << notatField(l);
    mdFravaer->setFields(fields);

    cxgFravaer = new grid::GridView(this);
    cxgFravaer->setObjectName(QStringLiteral("cxgFravaer"));
    cxgFravaer->setSourceModel(mdFravaer);
    QList<grid::Column> columns{
        {"ELEVNUMMER", "Elevnummer"}, {"FORNAVN", "Fornavn"}, {"EFTERNAVN", "Efternavn"}};
    for (int l = 1; l <= 8; ++l) {
        grid::Column c(lekField(l), QStringLiteral("Lek%1").arg(l));
        c.filterable = false;
        columns << c;
    }
    cxgFravaer->setColumns(columns);
    cxgFravaer->setKeyField(QStringLiteral("ELEVID"));
    cxgFravaer->setMultiSelect(true);
    cxgFravaer->setIncrementalSearch(false);
    // No editing in place: a text typed straight into a cell would change the model and leave
    // Felter behind.
    cxgFravaer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A lesson with a note is shown bold. For LEK4, mid(3) gives "4", and a non-empty NOTAT4 in
    // the same row switches the bold on.
    cxgFravaer->gridModel()->setCellStyleHook([this](int row, const QString &field) {
        grid::CellStyle style;
        if (field.startsWith(QLatin1String("LEK")))
            style.bold =
                !mdFravaer->value(row, QStringLiteral("NOTAT") + field.mid(3)).toString().isEmpty();
        return style;
    });
    cxgFravaer->setKeyHook(
        [this](int key, Qt::KeyboardModifiers modifiers) { return GridKey(key, modifiers); });
    // A double click acts as the shortcut key of the reason selected in lbAarsag, without Ctrl.
    // The list row is used directly as an index into Aarsager.Aarsager(), so the two must keep the
    // same order.
    connect(cxgFravaer, &QAbstractItemView::doubleClicked, this, [this] {
        shell::showErrorsOf([this] {
            const int i = lbAarsag->currentRow();
            if (i < 0 || i >= Aarsager.Aarsager().size())
                return;
            const int key = Aarsager.Aarsager().at(i).ShortcutKey;
            if (Aarsager.ErRegistreringsTast(key))
                Register(key, false);
        });
    });
    // Setting the current index from in here raises the signal again, this time for a lesson
    // column, and that second call reaches CellChosen. Example: with LastLesson 3, a click on a
    // first name lands on LEK3 of the same pupil.
    connect(cxgFravaer->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (Loading || !current.isValid())
                    return;
                const QString field = cxgFravaer->gridModel()->fieldOf(current.column());
                if (!field.startsWith(QLatin1String("LEK"))) {
                    // Only the lesson columns take the focus.
                    cxgFravaer->setCurrentIndex(
                        current.siblingAtColumn(cxgFravaer->columnOfField(lekField(LastLesson))));
                    return;
                }
                CellChosen();
            });

    QMenu *pmFravaer = GridMenu(*cxgFravaer);
    // The menu actions read KlasseId and ViewDate when they are triggered, so they follow later
    // changes of class and day.
    pmFravaer->addAction(
        MenuAction(QStringLiteral("Udskriv side"), QStringLiteral("actUdskrivSide"),
                   [this] { PrintFravaerLektionsSide(this, KlasseId, ViewDate); }));
    QMenu *stamkort = pmFravaer->addMenu(QStringLiteral("Udskriv fraværsstamkort"));
    stamkort->addAction(MenuAction(QStringLiteral("Fraværsstamkort pr. dato"),
                                   QStringLiteral("actStamkortPrDato"),
                                   [this] { PrintStamkort(false); }));
    stamkort->addAction(MenuAction(QStringLiteral("Fraværsstamkort pr. fag"),
                                   QStringLiteral("actStamkortPrFag"),
                                   [this] { PrintStamkort(true); }));

    edNotat = new QLineEdit(this);
    edNotat->setObjectName(QStringLiteral("edNotat"));
    edNotat->setMaxLength(50);
    // Opened by CellChosen or Register once a cell whose reason takes a note is in focus.
    edNotat->setEnabled(false);
    // textEdited comes from the user's typing and not from setText, so showing another cell's note
    // does not count as a change.
    connect(edNotat, &QLineEdit::textEdited, this, [this] { SetChanged(true); });
    // Enter stores the note and goes back to the lesson it belongs to, ready for the next key. An
    // empty CurrentKey means that the box belongs to no cell.
    connect(edNotat, &QLineEdit::returnPressed, this, [this] {
        if (CurrentKey.isEmpty())
            return;
        StoreNote();
        cxgFravaer->setFocus();
        const int row = cxgFravaer->currentSourceRow();
        if (row >= 0)
            cxgFravaer->setCurrentCell(row, lekField(LastLesson));
    });
    // Also raised when the box loses focus, so a note is stored without Enter too. Comparing with
    // GemtNotat marks the window changed just when the text differs from the stored one.
    connect(edNotat, &QLineEdit::editingFinished, this, [this] {
        if (Loading || CurrentKey.isEmpty())
            return;
        StoreNote();
        if (lektion::TFieldInfo *cell = Cell(cxgFravaer->currentSourceRow(), CurrentKey.toInt()))
            if (cell->Notat != cell->GemtNotat)
                SetChanged(true);
    });

    cbKlasse = new QComboBox(this);
    cbKlasse->setObjectName(QStringLiteral("cbKlasse"));
    btnForrige = new QPushButton(QStringLiteral("<<"), this);
    btnForrige->setObjectName(QStringLiteral("btnForrige"));
    btnNaeste = new QPushButton(QStringLiteral(">>"), this);
    btnNaeste->setObjectName(QStringLiteral("btnNaeste"));
    deDato = new shell::DateEdit(this);
    deDato->setObjectName(QStringLiteral("deDato"));
    connect(btnForrige, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { StepDate(-1); }); });
    connect(btnNaeste, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { StepDate(1); }); });
    // The signal also comes when the focus leaves an untouched box, hence the comparison with
    // ViewDate. The save question is asked before SetViewDate, while ViewDate is still the day the
    // changes belong to; AskSave inside LoadGrid then finds nothing left to ask about.
    connect(deDato, &QDateEdit::editingFinished, this, [this] {
        if (Loading || deDato->value() == ViewDate)
            return;
        // A refused save keeps the day shown, in the box too.
        if (!AskSaveShowingErrors()) {
            deDato->setValue(ViewDate);
            return;
        }
        shell::showErrorsOf([this] { SetViewDate(deDato->value()); });
    });
    cbFag = new QComboBox(this);
    cbFag->setObjectName(QStringLiteral("cbFagkode"));
    // Editable so that a subject can be typed. NoInsert keeps typed text out of the items, because
    // an item's index must match its index in Fag.
    cbFag->setEditable(true);
    cbFag->setInsertPolicy(QComboBox::NoInsert);
    lbAarsag = new QListWidget(this);
    lbAarsag->setObjectName(QStringLiteral("lbAarsag"));

    actSaveChanges = new QAction(QStringLiteral("&Gem"), this);
    actSaveChanges->setObjectName(QStringLiteral("actSaveChanges"));
    actSaveChanges->setEnabled(false);
    connect(actSaveChanges, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSaveChangesExecute(); }); });
    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnGem->setEnabled(false);
    // The button holds no state of its own: a click triggers the action, and the changed signal
    // copies the action's enabled state back. SetChanged therefore has to touch the action alone.
    connect(btnGem, &QPushButton::clicked, actSaveChanges, &QAction::trigger);
    connect(actSaveChanges, &QAction::changed, btnGem,
            [this] { btnGem->setEnabled(actSaveChanges->isEnabled()); });
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);

    auto *dato = new QGroupBox(QStringLiteral("Visningsdato(F2)"), this);
    auto *datoLayout = new QHBoxLayout(dato);
    datoLayout->addWidget(btnForrige);
    datoLayout->addWidget(deDato);
    datoLayout->addWidget(btnNaeste);
    auto *fag = new QGroupBox(QStringLiteral("Fagkode(F3)"), this);
    (new QVBoxLayout(fag))->addWidget(cbFag);
    auto *aarsag = new QGroupBox(QStringLiteral("Fraværsårsag(F4)"), this);
    (new QVBoxLayout(aarsag))->addWidget(lbAarsag);

    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Notat"), this));
    side->addWidget(edNotat);
    side->addWidget(new QLabel(QStringLiteral("Vælg klasse"), this));
    side->addWidget(cbKlasse);
    side->addWidget(dato);
    side->addWidget(fag);
    side->addWidget(aarsag, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnLuk);
    auto *top = new QHBoxLayout;
    top->addWidget(cxgFravaer, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1000, 600);
    NoDefaultButtons();
}

// Qt passes a key on to here when the focused child has not used it. The three keys match those
// named in the group captions.
void TfrmLektionsFravaer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        deDato->setFocus();
        return;
    case Qt::Key_F3:
        cbFag->setFocus();
        return;
    case Qt::Key_F4:
        lbAarsag->setFocus();
        return;
    default:
        TBaseForm::keyPressEvent(event);
    }
}

// One flag covers the whole window. It says that something may need saving; which cells are sent
// is decided one by one at the save.
void TfrmLektionsFravaer::SetChanged(bool On)
{
    Changed = On;
    actSaveChanges->setEnabled(On);
}

void TfrmLektionsFravaer::FillAarsager()
{
    FillAarsagBox(*lbAarsag, Aarsager, true);
}

// Rebuilds Fag and the box in the same order, so a box index can be used in Fag. FagId 0 means
// that the class has no subject; that, or a subject that is not active and so missing from the
// query, leaves the first entry selected.
void TfrmLektionsFravaer::FillFag(int FagId)
{
    Fag.clear();
    // The empty FAGKODE matters as well: FagAfKode finds this entry for a registration without a
    // subject, and LoadGrid can then show its reason.
    Fag.push_back({QVariant(), QString(), QString(), QStringLiteral("Ikke specificeret")});
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT * FROM TFAG WHERE AKTIV = 1 ORDER BY KORT_BETEGNELSE"));
    DM().pFIBTransactionRead.startIfNeeded();
    q.execQuery();
    for (; !q.eof(); q.next())
        Fag.push_back({q.fieldByName("ID").asInteger(), q.fieldByName("FAGKODE").asString(),
                       q.fieldByName("KORT_BETEGNELSE").asString(),
                       q.fieldByName("LANG_BETEGNELSE").asString()});
    cbFag->clear();
    int selected = 0;
    for (std::size_t i = 0; i < Fag.size(); ++i) {
        const TFagkode &f = Fag[i];
        // The text reads short name, long name, code, for example "MA - Matematik - 10". The first
        // entry becomes " - Ikke specificeret - ".
        cbFag->addItem(f.KORT_BETEGNELSE + QStringLiteral(" - ") + f.LANG_BETEGNELSE +
                       QStringLiteral(" - ") + f.FAGKODE);
        if (FagId != 0 && f.Id.isValid() && f.Id.toInt() == FagId)
            selected = int(i);
    }
    cbFag->setCurrentIndex(selected);
}

// Needs KlasseId to be set, since it is passed on as the class to select. Klasser is indexed by
// the box index in the handler.
void TfrmLektionsFravaer::FillKlasser()
{
    Klasser = FillKlasseBox(*cbKlasse, 0, KlasseId);
}

// Connected apart from BuildWidgets because filling the box raises currentIndexChanged. An index
// of -1, as from an emptied box, is ignored.
void TfrmLektionsFravaer::AttachKlasseHandler()
{
    connect(cbKlasse, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (Loading || i < 0 || i >= int(Klasser.size()))
            return;
        // The changes are the shown class's: settled before the class changes.
        if (!AskSaveShowingErrors()) {
            KeepKlasse(*cbKlasse, Klasser, KlasseId);
            return;
        }
        shell::showErrorsOf([this, i] {
            Loading = true;
            SetKlasse(Klasser[std::size_t(i)].Id, false);
            Loading = false;
        });
        // Repeated outside because an exception in SetKlasse skips the reset inside, and the
        // window would stay deaf to its own signals.
        Loading = false;
    });
}

// Loads what belongs to a class, in an order that counts: LoadGrid looks up the reasons and
// subjects while filling the cells, so both lists must be ready first. Unsaved changes have to be
// settled by the caller, as KlasseId is overwritten at once and the save sends it along.
void TfrmLektionsFravaer::SetKlasse(int Id, bool Opening)
{
    KlasseId = Id;
    CurrentKey.clear();
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT FAGID FROM THOLD WHERE ID = :ID"));
    DM().pFIBTransactionRead.startIfNeeded();
    q.setParam("ID", Id);
    q.execQuery();
    // An unknown class and a class without a subject both give 0, which FillFag takes as no
    // preselection.
    const int fagId =
        q.eof() || q.fieldByName("FAGID").isNull() ? 0 : q.fieldByName("FAGID").asInteger();
    q.close();
    FillAarsager();
    FillFag(fagId);
    // On opening, both dates are emptied first. If SetViewDate refuses the work date, ViewDate
    // stays invalid, and ShowLektionsFravaer uses that to give up.
    if (Opening) {
        PrevDate = ViewDate = QDate();
        SetViewDate(Bruger().Arbejdsdato);
    } else {
        LoadGrid();
    }
}

// The date is tested before anything changes, so a refusal leaves grid, title and ViewDate as they
// were. PrevDate is the last accepted date and is what the box goes back to.
bool TfrmLektionsFravaer::SetViewDate(const QDate &Dato)
{
    if (!lektion::IDetteSkoleaar(Dato, Bruger().Skoleaar)) {
        deDato->setValue(PrevDate);
        Dialogs().error(QStringLiteral("Datoen skal ligge i nuværende skoleår"));
        return false;
    }
    // From here on a save would be stamped with the new day. The callers therefore settle unsaved
    // changes before they get here.
    ViewDate = PrevDate = Dato;
    deDato->setValue(Dato);
    setWindowTitle(lektion::Titel(Dato));
    LoadGrid();
    return true;
}

// Moves by calendar days, weekends included: one step from 30 September gives 1 October. An
// exception from AskSave ends the step before the date has moved.
void TfrmLektionsFravaer::StepDate(int Days)
{
    if (!ViewDate.isValid())
        return;
    AskSave();
    SetViewDate(ViewDate.addDays(Days));
}

// An exception from the save passes on to the caller with Changed still set, so the question comes
// again. The answer No clears just the flag; the edited cells stay in Felter until LoadGrid
// replaces them.
void TfrmLektionsFravaer::AskSave()
{
    if (!Changed)
        return;
    if (Dialogs().askYesNo(QStringLiteral("Der er ændringer vil du gemme?"),
                           QString::fromUtf8(BekraeftCaption))) {
        actSaveChangesExecute();
    } else {
        SetChanged(false);
    }
}

// Rebuilds rows and cells for KlasseId and ViewDate in two passes: first the pupils with eight
// empty cells, then the registrations laid into them. The focus goes back to the same pupil where
// possible.
void TfrmLektionsFravaer::LoadGrid()
{
    AskSave();
    // SetKlasse may call with Loading already true, so the earlier value is put back at the end
    // instead of a plain false.
    const bool wasLoading = Loading;
    Loading = true;
    // The pupil is remembered by id and read before the rows are cleared, because another day can
    // have other pupils and another row order.
    const int keptRow = cxgFravaer->currentSourceRow();
    const QVariant keptId = keptRow >= 0 ? mdFravaer->value(keptRow, "ELEVID") : QVariant();
    Felter.clear();
    mdFravaer->clearRows();
    edNotat->clear();
    edNotat->setEnabled(false);
    CurrentKey.clear();

    db::Database &database = DM().pFIBDatabase;
    db::Transaction &read = DM().pFIBTransactionRead;
    read.startIfNeeded();
    // E is the membership of the class shown, S the pupil's membership of a home class, which
    // supplies the pupil number. Both must cover the day, with an empty TIL_DATO counting as still
    // running. The joins are inner, so a pupil without a home class on that day is not listed.
    db::Query pupils(
        database, read,
        QStringLiteral(
            "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, S.ELEVNUMMER, S.HOLDID AS STAMKLASSE_ID "
            "FROM TELEVTILHOLD E INNER JOIN TPERSON P ON P.ID = E.ELEVID "
            "INNER JOIN TELEVTILHOLD S ON S.ELEVID = E.ELEVID AND S.FRA_DATO <= :WORKDATE "
            "AND (S.TIL_DATO IS NULL OR S.TIL_DATO >= :WORKDATE) "
            "INNER JOIN THOLD SH ON SH.ID = S.HOLDID AND SH.STAMKLASSE = 1 "
            "WHERE E.HOLDID = :HOLDID AND E.FRA_DATO <= :WORKDATE "
            "AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :WORKDATE) "
            "ORDER BY S.ELEVNUMMER, P.FORNAVN, P.EFTERNAVN"));
    pupils.setParam("HOLDID", KlasseId);
    pupils.setParam("WORKDATE", ViewDate);
    pupils.execQuery();
    QHash<int, int> rowOf;
    for (; !pupils.eof(); pupils.next()) {
        const int elevId = pupils.fieldByName("ID").asInteger();
        // The joins can return a pupil more than once, for example with two home class memberships
        // covering the day. The first one makes the row and the others are skipped.
        if (rowOf.contains(elevId))
            continue;
        const int row = mdFravaer->appendRow();
        rowOf.insert(elevId, row);
        mdFravaer->setValue(row, "ELEVID", elevId);
        mdFravaer->setValue(row, "FORNAVN", pupils.fieldByName("FORNAVN").asString());
        mdFravaer->setValue(row, "EFTERNAVN", pupils.fieldByName("EFTERNAVN").asString());
        mdFravaer->setValue(row, "ELEVNUMMER", pupils.fieldByName("ELEVNUMMER").variant());
        mdFravaer->setValue(row, "KLASSEID", pupils.fieldByName("STAMKLASSE_ID").variant());
        std::array<lektion::TFieldInfo, 8> cells;
        // Set for empty cells too, since the save reads the lesson number from the cell itself:
        // index 0 is lesson 1, index 7 lesson 8.
        for (int l = 0; l < 8; ++l)
            cells[std::size_t(l)].LektionsNr = l + 1;
        // Pushed once for the row appended above; this is what keeps Felter and the model in step.
        Felter.push_back(cells);
    }
    pupils.close();

    db::Query regs(database, read,
                   QStringLiteral("SELECT SP_FRAVAER_LEKTION.*, FA.ID AS ID1, FA.NAVN, FA.FARVE, "
                                  "FA.SHORTCUTKEY FROM SP_FRAVAER_LEKTION(:HOLDID, :FRA_DATO, "
                                  ":TIL_DATO) INNER JOIN TFRAVARSARSAG FA ON FA.ID = "
                                  "SP_FRAVAER_LEKTION.AARSAGID"));
    regs.setParam("HOLDID", KlasseId);
    regs.setParam("FRA_DATO", ViewDate);
    regs.setParam("TIL_DATO", QVariant());
    regs.execQuery();
    for (; !regs.eof(); regs.next()) {
        // A pupil outside the list gives row -1, and Cell then returns null. The registration is
        // skipped, as is one with a lesson number outside 1 to 8.
        const int row = rowOf.value(regs.fieldByName("ELEVID").asInteger(), -1);
        const int lesson = regs.fieldByName("LEKTIONSNR").asInteger();
        lektion::TFieldInfo *cell = Cell(row, lesson);
        if (!cell)
            continue;
        // Current and stored values start out equal, so that a later difference stands for an edit
        // by the user.
        cell->Aarsag = cell->GemtAarsag = regs.fieldByName("AARSAGID").asInteger();
        cell->FagKode = cell->GemtFagKode = regs.fieldByName("FAGKODE").asString();
        cell->RegistreringsId = regs.fieldByName("ID").asInteger();
        cell->Notat = cell->GemtNotat = regs.fieldByName("NOTAT").asString();
        const TFagkode *fag = FagAfKode(cell->FagKode);
        const QString display = Aarsager.DisplayValueAf(cell->Aarsag);
        // A subject or reason this window does not offer stays in the record, blank.
        if (!fag || display.isEmpty())
            continue;
        mdFravaer->setValue(
            row, lekField(lesson),
            lektion::CelleTekst(DisplayValue(regs.fieldByName("SHORTCUTKEY").asInteger()),
                                fag->KORT_BETEGNELSE));
        // Reached for cells that are shown, so a record left blank above does not get a note in
        // the model either.
        mdFravaer->setValue(row, notatField(lesson), cell->Notat);
    }
    regs.close();

    // Falls back to the first row when the pupil who had the focus is not in the new list.
    int focusRow = 0;
    for (int r = 0; r < mdFravaer->rows(); ++r)
        if (keptId.isValid() && mdFravaer->value(r, "ELEVID") == keptId)
            focusRow = r;
    // Loading is still true, so the focus handler does not run CellChosen. The note box stays
    // closed and CurrentKey empty until the user moves to a cell or registers in one.
    if (mdFravaer->rows() > 0)
        cxgFravaer->setCurrentCell(focusRow, lekField(LastLesson));
    Loading = wasLoading;
}

// The one place that checks row and lesson and turns the lesson into an index: Cell(2, 8) is
// Felter[2][7]. Row -1 and lesson 0, the values for no focus, give null, so callers test the
// pointer and nothing else. The pointer holds until LoadGrid rebuilds Felter.
lektion::TFieldInfo *TfrmLektionsFravaer::Cell(int Row, int Lesson)
{
    if (Row < 0 || Row >= int(Felter.size()) || Lesson < 1 || Lesson > 8)
        return nullptr;
    return &Felter[std::size_t(Row)][std::size_t(Lesson - 1)];
}

// An empty code matches the first entry, the one for no subject. Null means that the code is not
// among the subjects offered. The pointer holds until FillFag rebuilds the list.
const TFagkode *TfrmLektionsFravaer::FagAfKode(const QString &Kode) const
{
    for (const TFagkode &f : Fag)
        if (f.FAGKODE == Kode)
            return &f;
    return nullptr;
}

// "LEK5" gives 5. Other columns give 0, which Cell rejects.
int TfrmLektionsFravaer::FocusedLesson() const
{
    const QString field = cxgFravaer->currentField();
    return field.startsWith(QLatin1String("LEK")) ? field.mid(3).toInt() : 0;
}

// Ties the note box to the focused cell: CurrentKey remembers the lesson whose note the box is
// showing, and LastLesson the column that focus returns to.
void TfrmLektionsFravaer::CellChosen()
{
    const int lesson = FocusedLesson();
    lektion::TFieldInfo *cell = Cell(cxgFravaer->currentSourceRow(), lesson);
    if (!cell)
        return;
    LastLesson = lesson;
    CurrentKey = QString::number(lesson);
    edNotat->setText(cell->Notat);
    edNotat->setEnabled(lektion::TagerNotat(cell->Aarsag));
}

// The result tells whether the key was taken. It is true even if the action ended in an error
// message, since the key was meant for this window.
bool TfrmLektionsFravaer::GridKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (Key == Qt::Key_Delete) {
        shell::showErrorsOf([this] { ClearCell(); });
        return true;
    }
    if (!Aarsager.ErRegistreringsTast(Key))
        return false;
    shell::showErrorsOf([&] { Register(Key, Modifiers.testFlag(Qt::ControlModifier)); });
    return true;
}

void TfrmLektionsFravaer::Register(int Key, bool Ctrl)
{
    const int index = cbFag->currentIndex();
    // Half-typed text can leave the box index on the subject chosen earlier. Without comparing the
    // texts, the reason would be registered under a subject the user no longer sees.
    if (index < 0 || index >= int(Fag.size()) || cbFag->currentText() != cbFag->itemText(index)) {
        Dialogs().error(QStringLiteral("Der er ikke valgt en fagkode."), QStringLiteral("Fejl"));
        return;
    }
    const int row = cxgFravaer->currentSourceRow();
    const int lesson = FocusedLesson();
    lektion::TFieldInfo *cell = Cell(row, lesson);
    if (!cell)
        return;
    QString kode = Fag[std::size_t(index)].FAGKODE;
    QString kort = Fag[std::size_t(index)].KORT_BETEGNELSE;
    if (index == 0) {
        // No subject chosen: the cell keeps its own, also one no longer offered.
        const TFagkode *own = FagAfKode(cell->FagKode);
        kode = cell->FagKode;
        kort = own ? own->KORT_BETEGNELSE : QString();
    }
    SetChanged(true);
    const QString display = Aarsager.DisplayValueAfTast(Key);
    mdFravaer->setValue(row, lekField(lesson), lektion::CelleTekst(display, kort));
    cell->FagKode = kode;
    // AarsagIdAf can answer 0, and then the cell keeps the reason it had; 0 in a cell means that
    // it has been cleared.
    if (const int id = Aarsager.AarsagIdAf(display))
        cell->Aarsag = id;
    // The focused cell may not have passed through CellChosen, as after a load, so the note box is
    // tied to it here too.
    CurrentKey = QString::number(lesson);
    LastLesson = lesson;
    edNotat->setText(cell->Notat);
    edNotat->setEnabled(lektion::TagerNotat(cell->Aarsag));
    // With Ctrl the user goes straight on to the note, so reason and note can be entered from the
    // keyboard in one go.
    if (Ctrl) {
        edNotat->setEnabled(true);
        edNotat->setFocus();
    }
}

// Reason 0 marks the cell as cleared, and the save acts on that. RegistreringsId is left alone, so
// the cell still knows its record. The note field is emptied when the save has gone through.
void TfrmLektionsFravaer::ClearCell()
{
    const int row = cxgFravaer->currentSourceRow();
    const int lesson = FocusedLesson();
    lektion::TFieldInfo *cell = Cell(row, lesson);
    if (!cell)
        return;
    SetChanged(true);
    mdFravaer->setValue(row, lekField(lesson), QString());
    cell->FagKode.clear();
    cell->Aarsag = 0;
}

// Writes to the lesson in CurrentKey, the one whose note the box shows, and not to the focused
// column. An empty CurrentKey converts to 0, so Cell returns null and nothing is stored. Setting
// the changed flag is left to the callers.
void TfrmLektionsFravaer::StoreNote()
{
    lektion::TFieldInfo *cell = Cell(cxgFravaer->currentSourceRow(), CurrentKey.toInt());
    if (!cell || !lektion::TagerNotat(cell->Aarsag))
        return;
    cell->Notat = edNotat->text();
    mdFravaer->setValue(cxgFravaer->currentSourceRow(), notatField(cell->LektionsNr), cell->Notat);
}

// Collects the changed cells, sends them in one call and takes the answers back into the cells. If
// the call throws, the lines after it are skipped, so Changed stays set and the cells keep their
// edits.
void TfrmLektionsFravaer::actSaveChangesExecute()
{
    // While the note box has the focus, its last text may not have been stored yet; without this a
    // note typed just before saving would be left out.
    if (!CurrentKey.isEmpty() && edNotat->hasFocus())
        StoreNote();
    // Remembers where a sent cell sits. sent, params and results run in parallel: results[i] is
    // the answer for sent[i].
    struct Sent
    {
        int row;
        int lesson;
    };
    QList<Sent> sent;
    QList<TParamRow> params;
    for (int r = 0; r < int(Felter.size()); ++r) {
        for (lektion::TFieldInfo &cell : Felter[std::size_t(r)]) {
            if (!cell.Aendret())
                continue;
            sent.append({r, cell.LektionsNr});
            // Day and class are not kept in the cell but taken from the window, which is why
            // neither may change while edits are unsaved.
            params.append(lektion::OpdaterParams(cell, mdFravaer->value(r, "ELEVID").toInt(),
                                                 ViewDate, KlasseId));
        }
    }
    // A failure rolls every cell of this save back, so all of them are sent again next time.
    const QList<std::optional<QVariantMap>> results =
        SaveCells(QStringLiteral("SP_FRAVAER_OPDATER_LEKTION"), params);
    bool conflict = false;
    for (int i = 0; i < sent.size(); ++i) {
        lektion::TFieldInfo *cell = Cell(sent[i].row, sent[i].lesson);
        conflict = conflict || ErKonflikt(results[i]);
        // Read before Anvend, which works on the same cell and may change its reason.
        const bool cleared = cell->Aarsag == 0;
        lektion::Anvend(*cell, results[i]);
        if (cleared) {
            mdFravaer->setValue(sent[i].row, notatField(sent[i].lesson), QString());
            // If the note box is showing the cleared cell, it is emptied and cut loose, so that
            // leaving the box later does not write the old note back.
            if (sent[i].row == cxgFravaer->currentSourceRow() &&
                CurrentKey == QString::number(sent[i].lesson)) {
                edNotat->clear();
                CurrentKey.clear();
            }
        }
    }
    SetChanged(false);
    // Shown once per save, however many cells were in conflict, and after the answers have been
    // taken in.
    if (conflict)
        Dialogs().information(KonfliktBesked());
}

// Suggests the period from the start of the school year until today. ChooseDates works on the two
// dates directly, and a cancelled dialog prints nothing.
void TfrmLektionsFravaer::PrintStamkort(bool PerFag)
{
    QDate fra = SchoolYearStartDate(Bruger().Skoleaar);
    QDate til = QDate::currentDate();
    if (!ChooseDates(fra, til, this))
        return;
    if (PerFag)
        PrintFravaerLektionsStamkortPrFag(this, cxgFravaer->selectedIds(), fra, til);
    else
        PrintFravaerLektionsStamkortPrDato(this, cxgFravaer->selectedIds(), fra, til);
}

// The order counts. SetKlasse sets the KlasseId that FillKlasser selects by, and the handler is
// attached last so that filling the box does not load the class again. Loading covers the whole
// setup. The window lives on the stack, so it is gone when the modal run ends.
void ShowLektionsFravaer(int KlasseId, QWidget *Owner)
{
    TfrmLektionsFravaer window(Owner);
    window.Loading = true;
    window.SetKlasse(KlasseId, true);
    window.FillKlasser();
    window.AttachKlasseHandler();
    window.Loading = false;
    if (!window.ViewDateValid())
        return; // the work date lies outside the school year
    shell::runModal(window);
}
