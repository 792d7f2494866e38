/*
 * Lets the user edit the course weeks of one school year in a grid and stores them row by row in a
 * single transaction. The delegate opens the editors and writes to KursusugeModel, which checks
 * each value, marks the row changed and signals the window to refresh its summary. Leaving a
 * changed row posts it through PostRow, but nothing is final until Gem commits. Three things
 * therefore count as unsaved: marked rows, the active transaction and flagChanged. Closing asks
 * about them, and printing posts the rows first and reads through the same transaction.
 */
#include "exports/boarding/course_calendar.h"

#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "exports/boarding/boarding_printouts.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace boarding {

KursusugeModel::KursusugeModel(int skoleaar, QObject *parent)
    : QAbstractTableModel(parent)
    , skoleaar(skoleaar)
{}

// Replaces all rows and forgets the change marks, since the marks are row numbers and would point
// at the wrong weeks afterwards.
void KursusugeModel::setWeeks(QList<KursusUge> weeks)
{
    beginResetModel();
    rows = std::move(weeks);
    changed.clear();
    endResetModel();
    emit weeksChanged();
}

// Called once the database has taken the row. The new ID goes along with the next post of that
// row. No signal is sent, so PostRow refreshes the summary itself.
void KursusugeModel::setStored(int row, const QVariant &id)
{
    rows[row].id = id;
    changed.remove(row);
}

// The mark is set before the signals, so receivers already see the row as changed. The whole row
// is repainted because one edit can touch several cells, as proposeStart does.
void KursusugeModel::markChanged(int row)
{
    changed.insert(row);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit weeksChanged();
}

// Puts the proposed quarter and accrual month straight into the row but only returns the start
// date, which enters the row when the editor commits it. Without a proposal the row is untouched
// and the date is null.
QDate KursusugeModel::proposeStart(int row)
{
    const auto forslag = ForeslaaStart(rows, row);
    if (!forslag)
        return {};
    rows[row].kvartal = forslag->kvartal;
    rows[row].ratenr = forslag->ratenr;
    markChanged(row);
    return forslag->fra;
}

int KursusugeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int KursusugeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant KursusugeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const KursusUge &u = rows[index.row()];
    const auto optional = [](const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); };
    // Answered before the role test below, which turns away all roles but display and edit.
    if (role == Qt::BackgroundRole && index.column() == ColUgenr)
        return QColor(0xC0, 0xC0, 0xC0); // silver: not for editing
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case ColUgenr:
        return u.ugenr;
    case ColFra:
        // The grid shows formatted text while the editor gets a real QDate; the delegate relies on
        // that difference when it calls toDate.
        return display ? QVariant(UgeDatoTekst(u.fra)) : QVariant(u.fra);
    case ColTil:
        return display ? QVariant(UgeDatoTekst(u.til)) : QVariant(u.til);
    case ColKvartal:
        return optional(u.kvartal);
    case ColRatenr:
        return optional(u.ratenr);
    default:
        return {};
    }
}

QVariant KursusugeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const captions[] = {"Kursusuge", "Startdato", "Slutdato", "Kvartal",
                                           "Periodiseringsmåned"};
    // The captions are picked by column number, so their order has to follow the Col constants.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section])
                                                 : QVariant();
}

Qt::ItemFlags KursusugeModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == ColUgenr ? base : base | Qt::ItemIsEditable;
}

// The last check before a value enters a row, whatever the editor let through. A refused value
// leaves the row and its change mark as they were; an accepted one ends in markChanged.
bool KursusugeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == ColUgenr)
        return false;
    KursusUge &u = rows[index.row()];
    switch (index.column()) {
    case ColFra:
    case ColTil: {
        const QDate dato = value.toDate();
        // An empty text means that the date is accepted; otherwise the text is the reason shown to
        // the user.
        const QString afvisning = DatoAfvisning(rows, index.row(), dato, skoleaar);
        if (!afvisning.isEmpty()) {
            Dialogs().error(afvisning);
            return false;
        }
        if (index.column() == ColFra)
            SetStartDato(u, dato);
        else
            SetSlutDato(u, dato);
        break;
    }
    case ColKvartal:
    case ColRatenr: {
        // An empty text clears the number, which is how a quarter or month is removed again.
        // Otherwise 5 is refused as a quarter, where the limit is 4, but accepted as a month,
        // where it is 12. These refusals show no message.
        const QString text = value.toString().trimmed();
        std::optional<int> tal;
        if (!text.isEmpty()) {
            bool ok = false;
            const int v = text.toInt(&ok);
            const int max = index.column() == ColKvartal ? 4 : 12;
            if (!ok || v < 1 || v > max)
                return false;
            tal = v;
        }
        (index.column() == ColKvartal ? u.kvartal : u.ratenr) = tal;
        break;
    }
    default:
        return false;
    }
    markChanged(index.row());
    return true;
}

} // namespace boarding

namespace {

using boarding::KursusugeModel;

// Dates in a date edit with its calendar (week numbers shown), numbers in a line that takes only
// the column's range; Enter moves on to the next cell as Tab does.
class KursusugeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (index.column() == KursusugeModel::ColFra || index.column() == KursusugeModel::ColTil) {
            auto *edit = new shell::DateEdit(parent);
            edit->setLocale(QLocale(QLocale::Danish, QLocale::Denmark));
            edit->setDisplayFormat(QStringLiteral("ddd dd/MM-yyyy"));
            edit->setCalendarPopup(true);
            edit->calendarWidget()->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
            return edit;
        }
        // The validator limits typing to the same ranges as setData and is owned by the line, so
        // it goes away with it.
        auto *line = new QLineEdit(parent);
        line->setValidator(
            new QIntValidator(1, index.column() == KursusugeModel::ColKvartal ? 4 : 12, line));
        return line;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<shell::DateEdit *>(editor)) {
            QDate dato = index.data(Qt::EditRole).toDate();
            // Opening an empty start date asks the model for a proposal. The cast removes const
            // because an index only gives read access to its model, and proposeStart changes the
            // row.
            if (!dato.isValid() && index.column() == KursusugeModel::ColFra)
                if (auto *model = qobject_cast<KursusugeModel *>(
                        const_cast<QAbstractItemModel *>(index.model())))
                    dato = model->proposeStart(index.row());
            edit->setValue(dato);
            return;
        }
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<shell::DateEdit *>(editor)) {
            // An untouched date is not written back, so merely opening the cell neither repeats
            // the date check nor marks the row. A proposed start differs from the empty date in
            // the model and is therefore written.
            if (edit->value() != index.data(Qt::EditRole).toDate())
                model->setData(index, edit->value());
            return;
        }
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            model->setData(index, line->text());
    }

protected:
    // Enter is handled here so that it opens the next cell. The commit has to come before the
    // close, which removes the editor and what was typed in it.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto *editor = qobject_cast<QWidget *>(object);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

class KursusugeView : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    // Outside editing, Enter moves to the next cell without opening it. While a cell is being
    // edited the key is left to the base class. At a place with no next cell, Enter is swallowed
    // and the current cell stays.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != EditingState) {
            const QModelIndex next = moveCursor(MoveNext, event->modifiers());
            if (next.isValid())
                setCurrentIndex(next);
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// Keeps NULL apart from 0, so an unfilled quarter shows as an empty cell. orNull makes the
// opposite trip when the row is stored.
std::optional<int> optionalInt(const db::Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.asInteger());
}

QVariant orNull(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// The window's message for each refusal of the store procedure; empty for other errors.
QString kursusugeFejl(const EDBException &e)
{
    // The names are compared exactly. An exception not listed here gives an empty text, and
    // PostRow then throws it on.
    if (e.ExceptionName == QLatin1String("E_KURSUSUGE_DATOER"))
        return QStringLiteral("Både fra- og tildato skal udfyldes.");
    if (e.ExceptionName == QLatin1String("E_KURSUSUGE_KVARTAL"))
        return QStringLiteral("Kvartal skal udfyldes.");
    if (e.ExceptionName == QLatin1String("E_KURSUSUGE_RATENR"))
        return QStringLiteral("Periodiseringsmåned skal udfyldes.");
    return {};
}

} // namespace

TfrmEfterskoleGrundkalender::TfrmEfterskoleGrundkalender(QWidget *owner, db::Database &db,
                                                         int schoolId, int schoolYear)
    : TBaseForm(owner)
    , database(db)
    , transaction(db)
    , skoleId(schoolId)
    , skoleaar(schoolYear)
    , model(schoolYear)
{
    setObjectName(QStringLiteral("EfterskoleGrundkalenderForm"));
    // The school year is named by its first calendar year, so 2026 gives "2026/2027".
    setWindowTitle(
        QStringLiteral("Kursuskalender for skoleåret %1/%2").arg(schoolYear).arg(schoolYear + 1));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    grdKursusuger = new KursusugeView(this);
    grdKursusuger->setObjectName(QStringLiteral("grdKursusuger"));
    grdKursusuger->setModel(&model);
    grdKursusuger->setItemDelegate(new KursusugeDelegate(grdKursusuger));
    grdKursusuger->setSortingEnabled(false);
    grdKursusuger->horizontalHeader()->setSectionsMovable(false);
    grdKursusuger->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdKursusuger->horizontalHeader()->setStretchLastSection(true);
    grdKursusuger->setWordWrap(false);
    grdKursusuger->verticalHeader()->hide();
    grdKursusuger->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdKursusuger->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKursusuger->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);

    chkAfkortet = new QCheckBox(QStringLiteral("&En af ugerne er afkortet"), this);
    chkAfkortet->setObjectName(QStringLiteral("chkAfkortet"));
    lblAntalHele = new QLabel(this);
    lblAntalHele->setObjectName(QStringLiteral("lblAntalHele"));
    lblFra = new QLabel(this);
    lblFra->setObjectName(QStringLiteral("lblFra"));
    lblTil = new QLabel(this);
    lblTil->setObjectName(QStringLiteral("lblTil"));
    btnUdskriv = new QPushButton(QStringLiteral("&Udskriv..."), this);
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *summary = new QGridLayout;
    summary->addWidget(chkAfkortet, 0, 0, 1, 2);
    summary->addWidget(new QLabel(QStringLiteral("Antal hele kursusuger:"), this), 1, 0);
    summary->addWidget(lblAntalHele, 1, 1);
    summary->addWidget(new QLabel(QStringLiteral("Fra:"), this), 2, 0);
    summary->addWidget(lblFra, 2, 1);
    summary->addWidget(new QLabel(QStringLiteral("Til:"), this), 3, 0);
    summary->addWidget(lblTil, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnUdskriv);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdKursusuger, 1);
    layout->addLayout(summary);
    layout->addLayout(buttons);
    resize(468, 487);

    connect(&model, &boarding::KursusugeModel::weeksChanged, this,
            &TfrmEfterskoleGrundkalender::updateSummary);
    connect(chkAfkortet, &QCheckBox::toggled, this, [this] {
        flagChanged = true;
        updateSummary();
    });
    // This has to follow setModel, because the selection model connected here is created there.
    connect(grdKursusuger->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                currentRowChanged(current.row(), previous.row());
            });
    // Database errors from the click are shown in a box instead of leaving the slot. reject does
    // the same inside itself and is connected directly.
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &TfrmEfterskoleGrundkalender::reject);
    connect(btnUdskriv, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUdskrivClick(); }); });

    load();
}

// Posted rows that Gem never committed are undone here.
TfrmEfterskoleGrundkalender::~TfrmEfterskoleGrundkalender()
{
    if (transaction.active())
        transaction.rollback();
}

int TfrmEfterskoleGrundkalender::CreateForYear(QWidget *owner, db::Database &db, int schoolId,
                                               int schoolYear)
{
    TfrmEfterskoleGrundkalender window(owner, db, schoolId, schoolYear);
    return shell::runModal(window);
}

void TfrmEfterskoleGrundkalender::load()
{
    db::Transaction &read =
        database.defaultTransaction() ? *database.defaultTransaction() : DM().pFIBTransactionRead;
    db::Query kalender(database, read,
                       QStringLiteral("SELECT AFKORTET_KURSUSUGE FROM EFTERSKOLE_KALENDER WHERE "
                                      "SKOLE_ID = :SKOLE_ID AND SKOLEAR = :SKOLEAR"));
    kalender.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    kalender.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    kalender.execQuery();
    kalenderFindes = !kalender.eof();
    {
        // Without the blocker, ticking the box from the database would set flagChanged, and an
        // untouched window would ask whether to save.
        const QSignalBlocker blocker(chkAfkortet);
        chkAfkortet->setChecked(
            kalenderFindes &&
            kalender.fieldByName(QStringLiteral("AFKORTET_KURSUSUGE")).asInteger() == 1);
    }
    kalender.close();

    // Rows without an ID are kept here, so weeks not yet stored can be filled in; their null ID is
    // passed on to the store procedure.
    db::Query uger(database, read,
                   QStringLiteral("SELECT ID, UGENR, FRA_DATO, TIL_DATO, KVARTAL, RATENR FROM "
                                  "EFTERSKOLE_KALENDER_UGER_HENT(:SKOLE_ID, :SKOLEAR)"));
    uger.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    uger.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    uger.execQuery();
    QList<boarding::KursusUge> rows;
    for (; !uger.eof(); uger.next()) {
        boarding::KursusUge u;
        u.id = uger.fieldByName(QStringLiteral("ID")).variant();
        u.ugenr = uger.fieldByName(QStringLiteral("UGENR")).asInteger();
        u.fra = uger.fieldByName(QStringLiteral("FRA_DATO")).asDate();
        u.til = uger.fieldByName(QStringLiteral("TIL_DATO")).asDate();
        u.kvartal = optionalInt(uger.fieldByName(QStringLiteral("KVARTAL")));
        u.ratenr = optionalInt(uger.fieldByName(QStringLiteral("RATENR")));
        rows.append(u);
    }
    model.setWeeks(rows);
    if (model.rowCount() > 0)
        grdKursusuger->setCurrentIndex(model.index(0, boarding::KursusugeModel::ColFra));
    updateSummary();
}

// Counts from the rows in the grid and the box as it stands, so changes not yet stored are
// included.
void TfrmEfterskoleGrundkalender::updateSummary()
{
    const boarding::Oversigt o = boarding::Opsummer(model.weeks(), chkAfkortet->isChecked());
    lblAntalHele->setText(QString::number(o.antalHele));
    lblFra->setText(boarding::UgeDatoTekst(o.fra));
    lblTil->setText(boarding::UgeDatoTekst(o.til));
}

// Sends one changed row to the store procedure and returns true when it was stored or there was
// nothing to store. The first post starts the transaction and later ones join it. A refusal known
// to kursusugeFejl is shown and gives false; other errors are thrown on. In both cases setStored
// is not reached, so the row keeps its mark and can be posted again.
bool TfrmEfterskoleGrundkalender::PostRow(int row)
{
    if (row < 0 || row >= model.rowCount() || !model.isChanged(row))
        return true;
    const boarding::KursusUge &u = model.week(row);
    try {
        transaction.startIfNeeded();
        db::Query gem(database, transaction,
                      QStringLiteral("SELECT NY_ID FROM EFTERSKOLE_KALENDER_UGER_GEM(:ID, "
                                     ":SKOLE_ID, :SKOLEAR, :FRA_DATO, :TIL_DATO, :KVARTAL, "
                                     ":RATENR)"));
        gem.setParam(QStringLiteral("ID"), u.id);
        gem.setParam(QStringLiteral("SKOLE_ID"), skoleId);
        gem.setParam(QStringLiteral("SKOLEAR"), skoleaar);
        gem.setParam(QStringLiteral("FRA_DATO"), u.fra.isValid() ? QVariant(u.fra) : QVariant());
        gem.setParam(QStringLiteral("TIL_DATO"), u.til.isValid() ? QVariant(u.til) : QVariant());
        gem.setParam(QStringLiteral("KVARTAL"), orNull(u.kvartal));
        gem.setParam(QStringLiteral("RATENR"), orNull(u.ratenr));
        gem.execQuery();
        const QVariant id =
            gem.eof() ? QVariant() : gem.fieldByName(QStringLiteral("NY_ID")).variant();
        gem.close();
        model.setStored(row, id);
    } catch (const EDBException &e) {
        const QString fejl = kursusugeFejl(e);
        if (fejl.isEmpty())
            throw;
        Dialogs().error(fejl, QStringLiteral("Fejl"));
        return false;
    }
    updateSummary();
    return true;
}

// Stops at the first row that is refused and makes it current, so the user sees what to correct.
// Rows posted before it stay in the transaction. The returning flag keeps that move from setting
// off another post in currentRowChanged.
bool TfrmEfterskoleGrundkalender::postChangedRows()
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.isChanged(row) && !PostRow(row)) {
            returning = true;
            grdKursusuger->setCurrentIndex(model.index(row, boarding::KursusugeModel::ColFra));
            returning = false;
            return false;
        }
    return true;
}

// Stores a row when the user leaves it. Moves within the same row, the first selection (previous
// is -1) and the window's own jumps back are passed over.
void TfrmEfterskoleGrundkalender::currentRowChanged(int current, int previous)
{
    if (returning || previous < 0 || previous == current || !model.isChanged(previous))
        return;
    bool stored = false;
    shell::showErrorsOf([&] { stored = PostRow(previous); });
    if (stored)
        return;
    // The row that could not be stored stays the current one, with what was typed.
    const int column = grdKursusuger->currentIndex().column();
    // The jump back waits for the event loop because the view is still in the middle of changing
    // its current cell. The row and column are copied into the lambda, and the timer is dropped if
    // the window is gone by then.
    QTimer::singleShot(0, this, [this, previous, column] {
        returning = true;
        grdKursusuger->setCurrentIndex(model.index(previous, column));
        returning = false;
    });
}

// An active transaction counts as a change because posted rows have lost their mark but are not
// committed yet.
bool TfrmEfterskoleGrundkalender::HasChanges() const
{
    if (transaction.active() || flagChanged)
        return true;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.isChanged(row))
            return true;
    return false;
}

// Posts the remaining rows, then the flag, and commits both together. False means that a row was
// refused and nothing was committed; database errors are thrown to the caller.
bool TfrmEfterskoleGrundkalender::Gem()
{
    if (!postChangedRows())
        return false;
    // The calendar row is also written when the year had none, even if the box was never touched.
    // MATCHING makes the same statement update an existing row or insert a new one.
    if (flagChanged || !kalenderFindes) {
        transaction.startIfNeeded();
        db::Query flag(database, transaction,
                       QStringLiteral("UPDATE OR INSERT INTO EFTERSKOLE_KALENDER (SKOLE_ID, "
                                      "SKOLEAR, AFKORTET_KURSUSUGE) VALUES (:SKOLE_ID, :SKOLEAR, "
                                      ":AFKORTET_KURSUSUGE) MATCHING (SKOLE_ID, SKOLEAR)"));
        flag.setParam(QStringLiteral("SKOLE_ID"), skoleId);
        flag.setParam(QStringLiteral("SKOLEAR"), skoleaar);
        flag.setParam(QStringLiteral("AFKORTET_KURSUSUGE"), chkAfkortet->isChecked() ? 1 : 0);
        flag.execQuery();
    }
    if (transaction.active())
        transaction.commit();
    // Set only after the commit, so a failed commit leaves the flag marked as unsaved.
    kalenderFindes = true;
    flagChanged = false;
    return true;
}

void TfrmEfterskoleGrundkalender::btnOKClick()
{
    if (Gem())
        accept();
}

// Closes at once when nothing has changed. Otherwise Yes closes only if Gem succeeds, No discards
// what was posted, and any other answer keeps the window open.
void TfrmEfterskoleGrundkalender::reject()
{
    bool close = true;
    shell::showErrorsOf([&] {
        if (!HasChanges())
            return;
        switch (Dialogs().askYesNoCancel(
            QStringLiteral("Der er data som er ændret.\r\rSkal ændringerne gemmes?"),
            QStringLiteral("Gem ændringer"))) {
        case dialogs::Answer::Yes:
            // Set to false before the call because Gem may throw; showErrorsOf then shows the
            // error and the assignment below is never reached.
            close = false; // stays open when storing fails
            close = Gem();
            break;
        case dialogs::Answer::No:
            if (transaction.active())
                transaction.rollback();
            break;
        default:
            close = false;
        }
    });
    if (close)
        TBaseForm::reject();
}

// Posts the changed rows first, since the printout reads the weeks from the database and not from
// the grid. Nothing is committed, so the user can still discard the changes after printing. A
// refused row stops the printing.
void TfrmEfterskoleGrundkalender::btnUdskrivClick()
{
    if (!postChangedRows())
        return;
    TUdskriftKursuskalender udskrift(this);
    udskrift.SkoleId = skoleId;
    udskrift.Skoleaar = skoleaar;
    udskrift.Database = &database;
    // Uncommitted rows can be seen only through the transaction that wrote them. When none is
    // active, the printout falls back on its usual read transaction.
    if (transaction.active())
        udskrift.Transaction = &transaction;
    udskrift.Print();
}
