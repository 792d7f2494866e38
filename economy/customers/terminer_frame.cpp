/*
 * Lets the user edit the terms of one set of books in a grid and holds the changes in memory until
 * the owner saves. Open binds the data set to a transaction owned elsewhere; grid edits then go
 * from TerminModel::setData to SetValue, which checks a value before the row is touched. To save,
 * the owner calls PostEdits, commits the transaction itself and then calls Committed. The cached
 * rows, the stored rows and the ids in geslettede together decide whether a date is free.
 */
#include "economy/customers/terminer_frame.h"

#include "shell/window_support.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/abonnement_type_rules.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kDato = QStringLiteral("DATO");
const QString kForfald = QStringLiteral("FORFALD");

// The grid's edits go through the frame, which may refuse them.
class TerminModel : public db::DataSetModel
{
public:
    TerminModel(db::DataSet *DataSet, TfrTerminIndstillinger *Frame)
        : db::DataSetModel(DataSet)
        , frame(Frame)
    {}

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column()));
        // SetValue reports a refusal by throwing, so ok turns true only when it returns. The error
        // is shown here because an exception must not travel up into the view that called setData.
        bool ok = false;
        dialogs::showErrorsOf([&] {
            frame->SetValue(index.row(), field, value);
            ok = true;
        });
        return ok;
    }

private:
    TfrTerminIndstillinger *frame;
};

// Text is read as day-month-year: "01-08-2026" is 1 August 2026, which QVariant's own conversion
// would not accept, as it expects ISO order. Null, empty or unreadable input gives an invalid
// QDate, which the callers take as no date.
QDate dateOf(const QVariant &Value)
{
    if (Value.metaType().id() == QMetaType::QDateTime)
        return Value.toDateTime().date();
    if (Value.metaType().id() == QMetaType::QString)
        return QDate::fromString(Value.toString(), QStringLiteral("dd-MM-yyyy"));
    return Value.toDate();
}

} // namespace

TfrTerminIndstillinger::TfrTerminIndstillinger(QWidget *Owner)
    : TBaseFrameUvo(Owner)
    , dsTerminer(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frTerminIndstillinger"));
    dsTerminer->setObjectName(QStringLiteral("dsTerminer"));
    // I_BRUG is 1 when a row of TUVOAB_ABTYPELINJE_TERM refers to the term and null otherwise. It
    // is read along with the term, so BRUGES and SletTermin need no query of their own.
    dsTerminer->setSelectSQL(QStringLiteral(
        "SELECT T.ID, T.NAVN, T.DATO, T.FORFALD, T.DELETED, T.CREATED, T.LASTUPDATE, "
        "T.REGNSKABS_ID, T.TEKST, (SELECT FIRST 1 1 FROM TUVOAB_ABTYPELINJE_TERM K WHERE "
        "K.TERMIN_ID = T.ID AND K.TERMIN_ID IS NOT NULL AND K.TERMIN_ID <> 0) AS I_BRUG FROM "
        "TUVOAB_TERMIN T WHERE T.REGNSKABS_ID = :REGNSKABS_ID AND T.DELETED = 0"));
    dsTerminer->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOAB_TERMIN (ID, NAVN, DATO, FORFALD, REGNSKABS_ID, TEKST) VALUES (:ID, "
        ":NAVN, :DATO, :FORFALD, :REGNSKABS_ID, :TEKST)"));
    dsTerminer->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOAB_TERMIN SET NAVN = :NAVN, DATO = :DATO, FORFALD = :FORFALD, REGNSKABS_ID = "
        ":REGNSKABS_ID, TEKST = :TEKST, LASTUPDATE = CURRENT_TIMESTAMP WHERE ID = :ID"));
    // Deleting marks the row and leaves it in the table, so the select above and the query in
    // checkDato both ask for DELETED = 0.
    dsTerminer->setDeleteSQL(
        QStringLiteral("UPDATE TUVOAB_TERMIN SET DELETED = 1 WHERE ID = :OLD_ID"));
    dsTerminer->setRefreshSQL(QStringLiteral(
        "SELECT T.ID, T.NAVN, T.DATO, T.FORFALD, T.DELETED, T.CREATED, T.LASTUPDATE, "
        "T.REGNSKABS_ID, T.TEKST, (SELECT FIRST 1 1 FROM TUVOAB_ABTYPELINJE_TERM K WHERE "
        "K.TERMIN_ID = T.ID AND K.TERMIN_ID IS NOT NULL AND K.TERMIN_ID <> 0) AS I_BRUG FROM "
        "TUVOAB_TERMIN T WHERE T.ID = :ID"));
    dsTerminer->setEmptyAsNull(QStringLiteral("NAVN"));
    dsTerminer->setEmptyAsNull(QStringLiteral("TEKST"));
    // The settings window saves all its tabs at once: the rows wait in memory until then.
    dsTerminer->setCachedUpdates(true);
    dsTerminer->addCalculatedField(QStringLiteral("BRUGES"), [](const db::DataSet::Record &r) {
        return r.fieldByName(QStringLiteral("I_BRUG")).asInteger() == 1 ? QStringLiteral("Ja")
                                                                        : QString();
    });
    // The model keeps a plain pointer to the data set. The header declares it after dsTerminer, so
    // it is destroyed first.
    model = std::make_unique<TerminModel>(dsTerminer.get(), this);

    lblHeader = new QLabel(QString::fromUtf8(" Opsætning af terminer"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    cxgTerminer = new grid::GridView(this);
    cxgTerminer->setObjectName(QStringLiteral("cxgTerminer"));
    cxgTerminer->setSourceModel(model.get());
    grid::Column navn(QStringLiteral("NAVN"), QStringLiteral("Navn"), {}, true, 140);
    navn.editable = true;
    navn.maxLength = 50;
    grid::Column tekst(QStringLiteral("TEKST"), QStringLiteral("Tekst"), {}, true, 220);
    tekst.editable = true;
    tekst.maxLength = 100;
    grid::Column dato(kDato, QStringLiteral("Dato"), QStringLiteral("dd-MM-yyyy"), true, 90);
    dato.editable = true;
    grid::Column forfald(kForfald, QStringLiteral("Forfald"), QStringLiteral("dd-MM-yyyy"), true,
                         90);
    forfald.editable = true;
    grid::Column bruges(QStringLiteral("BRUGES"), QStringLiteral("Bruges"), {}, true, 60);
    cxgTerminer->setColumns({navn, tekst, dato, forfald, bruges});
    cxgTerminer->setKeyField(QStringLiteral("ID"));
    cxgTerminer->installEventFilter(this);

    btnNyTermin = new QPushButton(QStringLiteral("&Ny termin"), this);
    btnNyTermin->setObjectName(QStringLiteral("btnNyTermin"));
    btnSletTermin = new QPushButton(QStringLiteral("&Slet termin"), this);
    btnSletTermin->setObjectName(QStringLiteral("btnSletTermin"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNyTermin);
    buttons->addWidget(btnSletTermin);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(cxgTerminer, 1);
    layout->addLayout(buttons);

    connect(btnNyTermin, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { NyTermin(); }); });
    connect(btnSletTermin, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { SletTermin(); }); });
    updateButtons();
}

// Defaulted here because the header only declares db::DataSet and db::DataSetModel, and unique_ptr
// needs the complete types to delete them.
TfrTerminIndstillinger::~TfrTerminIndstillinger() = default;

bool TfrTerminIndstillinger::eventFilter(QObject *Watched, QEvent *Event)
{
    // Enter moves on to the next cell, and from the last one to the first of the next row.
    if (Watched == cxgTerminer && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        const QModelIndex at = cxgTerminer->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at.isValid()) {
            const QAbstractItemModel *m = at.model();
            const QList<int> columns = cxgTerminer->visibleColumnsInOrder();
            // Columns are walked in the order shown. With the five columns as set up, Enter in
            // BRUGES of row 0 goes to NAVN of row 1. In the last cell of the last row next stays
            // invalid: the focus stays put, but the key is still used up.
            const qsizetype pos = columns.indexOf(at.column());
            QModelIndex next;
            if (pos >= 0 && pos + 1 < columns.size())
                next = at.sibling(at.row(), columns.at(pos + 1));
            else if (!columns.isEmpty() && at.row() + 1 < m->rowCount())
                next = m->index(at.row() + 1, columns.first());
            if (next.isValid())
                cxgTerminer->setCurrentIndex(next);
            return true;
        }
    }
    return TBaseFrameUvo::eventFilter(Watched, Event);
}

// Can be called again with another transaction: the data set is closed first and the ids of
// earlier deletions are forgotten. The transaction is kept by address and must outlive the
// editing, as NyTermin, checkDato and PostEdits use it later.
void TfrTerminIndstillinger::Open(db::Transaction &Transaction)
{
    transaction = &Transaction;
    geslettede.clear();
    dsTerminer->close();
    dsTerminer->setDatabase(&OkonomiSystem()->Database());
    dsTerminer->setTransaction(&Transaction);
    dsTerminer->setUpdateTransaction(&Transaction);
    Transaction.startIfNeeded();
    dsTerminer->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsTerminer->open();
    cxgTerminer->sortByField(kDato);
    updateLimit();
    updateButtons();
}

void TfrTerminIndstillinger::SetModified(bool Value)
{
    // Only a change to true is signalled, and it is signalled again on each further edit.
    modified = Value;
    if (Value)
        Q_EMIT ModifiedChanged(true);
}

void TfrTerminIndstillinger::updateLimit()
{
    kanTilfoeje = dsTerminer->active() && KanTilfoejeTermin(dsTerminer->recordCount());
}

void TfrTerminIndstillinger::updateButtons()
{
    const bool open = dsTerminer->active();
    btnNyTermin->setEnabled(open && kanTilfoeje);
    btnSletTermin->setEnabled(open && !dsTerminer->isEmpty());
}

void TfrTerminIndstillinger::NyTermin()
{
    if (!dsTerminer->active() || !kanTilfoeje)
        return;
    SetModified(true);
    // The ID is drawn now and not at the save, because checkDato, geslettede and locateId tell the
    // cached rows apart by it. A generator is not rolled back, so a new term that is dropped
    // leaves a gap in the numbers.
    db::Query gen(OkonomiSystem()->Database(), *transaction,
                  QStringLiteral("SELECT GEN_ID(GEN_TUVOAB_TERMIN_ID, 1) FROM RDB$DATABASE"));
    transaction->startIfNeeded();
    gen.execQuery();
    dsTerminer->append();
    dsTerminer->setFieldValue(QStringLiteral("ID"), gen.field(0).asInteger());
    dsTerminer->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsTerminer->setFieldValue(QStringLiteral("I_BRUG"), QVariant());
    dsTerminer->post();
    updateLimit();
    updateButtons();
    cxgTerminer->locateId(dsTerminer->fieldByName(QStringLiteral("ID")).asInteger());
}

void TfrTerminIndstillinger::SletTermin()
{
    // This is a row of the data set, which can differ from the row on screen because the grid is
    // sorted.
    const int row = cxgTerminer->currentSourceRow();
    if (!dsTerminer->active() || row < 0 || row >= dsTerminer->recordCount())
        return;
    dsTerminer->setRecNo(row);
    const QString fejl =
        TjekSletTermin(dsTerminer->fieldByName(QStringLiteral("I_BRUG")).asInteger() == 1);
    if (!fejl.isEmpty())
        throw std::runtime_error(fejl.toStdString());
    // Read before deleteRecord, while the data set still stands on the term. The stored row keeps
    // its date until the save, and this id lets checkDato give that date to another term.
    geslettede.insert(dsTerminer->fieldByName(QStringLiteral("ID")).asInteger());
    dsTerminer->deleteRecord();
    SetModified(true);
    updateButtons();
}

// Throws when another term holds Dato. The cached rows are searched first, then the stored ones.
// An empty date clashes with nothing.
void TfrTerminIndstillinger::checkDato(int Row, const QDate &Dato)
{
    if (!Dato.isValid())
        return;
    const int id = dsTerminer->value(Row, dsTerminer->fieldIndex(QStringLiteral("ID"))).toInt();
    // The rows of this frame that wait for the save count as well as the stored ones.
    for (int r = 0; r < dsTerminer->recordCount(); ++r)
        if (r != Row && dateOf(dsTerminer->value(r, dsTerminer->fieldIndex(kDato))) == Dato)
            throw std::runtime_error(TerminsdatoIBrugFejl().toStdString());
    transaction->startIfNeeded();
    db::Query q(OkonomiSystem()->Database(), *transaction,
                QStringLiteral("SELECT T.ID FROM TUVOAB_TERMIN T WHERE T.ID <> :ID AND T.DATO = "
                               ":DATO AND T.DELETED = 0"));
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("DATO"), Dato);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        // A term of this frame that moved away from the date, or was deleted, frees it.
        const int other = q.field(0).asInteger();
        if (geslettede.contains(other))
            continue;
        // Say term 7 is stored with 1 August and has been moved to 1 September in the grid. When
        // term 8 is given 1 August the query still finds 7, but its cached date differs, so
        // flyttet is true and the date is free. An id not found among the rows leaves flyttet
        // false, and the date counts as taken.
        bool flyttet = false;
        for (int r = 0; r < dsTerminer->recordCount(); ++r)
            if (dsTerminer->value(r, dsTerminer->fieldIndex(QStringLiteral("ID"))).toInt() == other)
                flyttet = dateOf(dsTerminer->value(r, dsTerminer->fieldIndex(kDato))) != Dato;
        if (!flyttet)
            throw std::runtime_error(TerminsdatoIBrugFejl().toStdString());
    }
}

// The checks run before the row enters edit mode, so a refusal leaves both the row and the
// modified flag as they were.
void TfrTerminIndstillinger::SetValue(int Row, const QString &Field, const QVariant &Value)
{
    if (!dsTerminer->active() || Row < 0 || Row >= dsTerminer->recordCount())
        return;
    const QString field = Field.toUpper();
    QVariant value = Value;
    if (field == kDato || field == kForfald) {
        const QDate d = dateOf(Value);
        value = d.isValid() ? QVariant(d) : QVariant();
        // One date is the new value and the other comes from the row: giving FORFALD 15-08-2026 to
        // a row with DATO 01-08-2026 compares those two.
        const QDate dato =
            field == kDato ? d : dateOf(dsTerminer->value(Row, dsTerminer->fieldIndex(kDato)));
        const QDate forfald =
            field == kForfald ? d
                              : dateOf(dsTerminer->value(Row, dsTerminer->fieldIndex(kForfald)));
        if (field == kDato)
            checkDato(Row, d);
        // A new row has no due date yet while its term date is given first.
        if (field == kForfald || forfald.isValid()) {
            const QString fejl = TjekForfald(dato, forfald);
            if (!fejl.isEmpty())
                throw std::runtime_error(fejl.toStdString());
        }
    }
    SetModified(true);
    dsTerminer->setRecNo(Row);
    dsTerminer->edit();
    // A failure here would leave the data set in edit mode on this row, so the edit is cancelled
    // before the error goes on to the caller.
    try {
        dsTerminer->setFieldValue(field, value);
        dsTerminer->post();
    } catch (...) {
        dsTerminer->cancel();
        throw;
    }
}

void TfrTerminIndstillinger::PostEdits()
{
    if (!dsTerminer->active() || !transaction)
        return;
    // SetValue accepts a term date while the due date is missing, and NyTermin adds rows with
    // neither, so the pairs are checked again. The loop finishes before the writing starts, and a
    // refused row gets the focus to show which one the error is about.
    for (int r = 0; r < dsTerminer->recordCount(); ++r) {
        const QString fejl =
            TjekForfald(dateOf(dsTerminer->value(r, dsTerminer->fieldIndex(kDato))),
                        dateOf(dsTerminer->value(r, dsTerminer->fieldIndex(kForfald))));
        if (!fejl.isEmpty()) {
            cxgTerminer->setCurrentSourceRow(r);
            throw std::runtime_error(fejl.toStdString());
        }
    }
    transaction->startIfNeeded();
    RollbackOnError(*transaction, [this] { dsTerminer->applyUpdates(*transaction); });
}

void TfrTerminIndstillinger::Committed()
{
    dsTerminer->commitUpdates();
    // Emptied here and not in PostEdits: until the commit has gone through, checkDato still needs
    // to know which stored terms are deleted.
    geslettede.clear();
    modified = false;
}
