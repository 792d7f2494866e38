/*
 * Lets the user edit one pupil's notes in a grid, with saving held back until asked for. A cell
 * editor's value goes from the delegate to the model, which moves the dataset to that row and
 * passes the value to the frame's Entered methods; these put the row in edit when something really
 * changed. Leaving a row posts it into the frame's own write transaction, and Save commits that
 * transaction and reads the notes again. Reading goes through the shared read transaction. The
 * grid's selection and the dataset's position follow each other, and the syncing flag stops the
 * one from answering the other.
 */
#include "pupils/notes_frame.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/user/bruger.h"
#include "pupils/notes_rules.h"
#include "shell/dialog_service.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// These are model column numbers, so the order must match the field list given to setFields in the
// TfrNotat constructor.
enum Column { colKategori, colIndhold, colAlarmDato };
// Applied while typing, when the editor hands its text back, and again in IndholdEntered, so a
// value that comes by another way than the memo is cut as well.
const int maxIndhold = 200;
const int maxKategori = 100; // TELEVNOTAT.KATEGORI

const QString dateFormat = QStringLiteral("dd-MM-yyyy");

// The grid's rows; what the editors hand back goes through the frame's rules.
class NotatModel : public db::DataSetModel
{
public:
    NotatModel(db::DataSet *ds, TfrNotat *frame)
        : db::DataSetModel(ds)
        , frame(frame)
    {}

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return db::DataSetModel::flags(index) | Qt::ItemIsEditable;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // Set once the frame has taken the value, so it stays false when the row cannot be left or
        // a call throws.
        bool stored = false;
        shell::showErrorsOf([&] {
            // The Entered methods write to the dataset's current row and know nothing of the
            // index, so the move must come first. If the row left behind is refused, the new value
            // is dropped.
            if (!frame->MoveToRow(index.row()))
                return;
            switch (index.column()) {
            case colKategori:
                frame->KategoriEntered(value.toString());
                stored = true;
                break;
            case colIndhold:
                frame->IndholdEntered(value.toString());
                stored = true;
                break;
            case colAlarmDato:
                // Of the three, this is the one that can refuse a value by its result, so its
                // answer is passed on.
                stored = frame->AlarmDatoEntered(value.toDate());
                break;
            default:
                break;
            }
        });
        return stored;
    }

private:
    TfrNotat *frame;
};

// Kategori: the known categories or free text. Notat: a memo of at most 200 characters. Alarm
// dato: a date typed as dd-mm-yyyy, empty for none.
class NotatDelegate : public QStyledItemDelegate
{
public:
    NotatDelegate(TfrNotat *frame)
        : QStyledItemDelegate(frame)
        , frame(frame)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        switch (index.column()) {
        case colKategori: {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("cbKategori"));
            combo->setEditable(true);
            combo->lineEdit()->setMaxLength(maxKategori);
            // Typed text is not put in this box's own list. A new category reaches the shared list
            // through addKategori, and the next editor is filled from there.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(frame->Kategorier);
            return combo;
        }
        case colIndhold: {
            auto *memo = new QPlainTextEdit(parent);
            memo->setObjectName(QStringLiteral("mmIndhold"));
            // setPlainText fires textChanged again from inside this handler, but by then the text
            // fits and the nested call does nothing: 250 pasted characters are cut to 200, and the
            // second pass sees 200. The cursor is moved because setPlainText puts it back at the
            // start.
            connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
                const QString text = memo->toPlainText();
                if (text.size() > maxIndhold) {
                    memo->setPlainText(text.left(maxIndhold));
                    memo->moveCursor(QTextCursor::End);
                }
            });
            return memo;
        }
        case colAlarmDato: {
            auto *edit = new QLineEdit(parent);
            edit->setObjectName(QStringLiteral("edAlarmDato"));
            // Each 9 demands a digit, the dashes are fixed, and an unfilled place shows as an
            // underscore.
            edit->setInputMask(QStringLiteral("99-99-9999;_"));
            return edit;
        }
        default:
            return nullptr;
        }
    }

    // The editor's type tells which column it serves. A missing date formats as an empty string,
    // so the masked field opens blank.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QVariant value = index.data(Qt::EditRole);
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentText(value.toString());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
            memo->setPlainText(value.toString());
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(value.toDate().toString(dateFormat));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
            model->setData(index, memo->toPlainText().left(maxIndhold), Qt::EditRole);
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // A blank masked field still returns its dashes, so it cannot be tested for emptiness
            // directly. "--" becomes "" and clears the date, while a half-typed "01-1-" becomes
            // "011" and goes on to be parsed.
            const QString digits = edit->text().remove(u'-').remove(u'_').trimmed();
            if (digits.isEmpty()) {
                model->setData(index, QDate(), Qt::EditRole);
                return;
            }
            // A date that does not exist, such as 31-02-2024, parses as invalid. The model is then
            // not called, and the stored date stays as it was.
            const QDate date = QDate::fromString(edit->text(), dateFormat);
            if (!date.isValid()) {
                Dialogs().error(QStringLiteral("Ugyldig dato"));
                return;
            }
            model->setData(index, date, Qt::EditRole);
        }
    }

    // With the preview the cells keep to the upper half of the row; the view draws the note below.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The option is const, so the smaller rectangle is set on a copy. The lower half is left
        // for NotatGrid::paintEvent.
        QStyleOptionViewItem top(option);
        if (frame->NotatPreview())
            top.rect.setHeight(option.rect.height() / 2);
        QStyledItemDelegate::paint(painter, top, index);
    }

private:
    TfrNotat *frame;
};

// The grid, with the note text as a line under each row while the preview is on.
class NotatGrid : public QTableView
{
public:
    NotatGrid(TfrNotat *frame)
        : QTableView(frame)
        , frame(frame)
    {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The cells are painted first, so that the note lines land on top of the row backgrounds.
        QTableView::paintEvent(event);
        if (!frame->NotatPreview() || !model())
            return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        // rowAt gives -1 when no row lies at the top edge; the loop then starts at 0, and with no
        // rows it does not run.
        const int first = qMax(rowAt(0), 0);
        for (int row = first; row < model()->rowCount(); ++row) {
            // Only the top and height of this cell are used; the note line itself runs across the
            // whole viewport.
            const QRect cell = visualRect(model()->index(row, 0));
            if (cell.top() > viewport()->height())
                break;
            // The height is what remains after the halving, so an odd row leaves no gap: in a row
            // of 45 pixels the line starts at 22 and is 23 high.
            const QRect line(0, cell.top() + cell.height() / 2, viewport()->width(),
                             cell.height() - cell.height() / 2);
            // Read from the model rather than from a cell, so the note shows here even while its
            // own column is hidden. simplified() joins a note of several lines into one, and the 8
            // pixels taken off the width are the two margins of 4.
            const QString text = model()->index(row, colIndhold).data(Qt::EditRole).toString();
            painter.drawText(line.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(text.simplified(), Qt::ElideRight,
                                                              line.width() - 8));
        }
    }

    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QTableView::currentChanged(current, previous);
        // A move between cells of the same row leaves the dataset alone, so a row can be filled in
        // column by column without being posted.
        if (current.isValid() && (!previous.isValid() || current.row() != previous.row())) {
            bool moved = false;
            shell::showErrorsOf([&] { moved = frame->MoveToRow(current.row()); });
            // The row left behind was refused, so the selection goes back to it. This is queued
            // because the view is still in the middle of the change. On the way back the dataset
            // already stands on that row, and MoveToRow returns at once.
            if (!moved && previous.isValid())
                QMetaObject::invokeMethod(
                    this, [this, previous] { setCurrentIndex(previous); }, Qt::QueuedConnection);
        }
    }

private:
    TfrNotat *frame;
};

} // namespace

// The dataset reads in the shared read transaction and writes in the frame's own. It is handed the
// raw pointer from write, so write must be created first and outlive it.
TfrNotat::TfrNotat(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , write(std::make_unique<db::Transaction>(DM().pFIBDatabase))
    , data(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , dsElevNotat(*data)
{
    setObjectName(QStringLiteral("frNotat"));
    dsElevNotat.setObjectName(QStringLiteral("dsElevNotat"));
    // BESKED_AFSENDT is read here, but neither the insert nor the update below writes it.
    dsElevNotat.setSelectSQL(QStringLiteral(
        "SELECT EN.ID, EN.ELEVID, EN.KATEGORI, EN.INDHOLD, EN.ALARM_DATO, EN.BESKED_AFSENDT "
        "FROM TELEVNOTAT EN WHERE EN.ELEVID = :ELEVID"));
    dsElevNotat.setInsertSQL(
        QStringLiteral("INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD, ALARM_DATO) "
                       "VALUES (:ID, :ELEVID, :KATEGORI, :INDHOLD, :ALARM_DATO)"));
    dsElevNotat.setUpdateSQL(QStringLiteral(
        "UPDATE TELEVNOTAT SET ELEVID = :ELEVID, KATEGORI = :KATEGORI, INDHOLD = :INDHOLD, "
        "ALARM_DATO = :ALARM_DATO WHERE ID = :OLD_ID"));
    dsElevNotat.setDeleteSQL(QStringLiteral("DELETE FROM TELEVNOTAT WHERE ID = :OLD_ID"));

    model = std::make_unique<NotatModel>(&dsElevNotat, this);
    model->setFields(
        {QStringLiteral("KATEGORI"), QStringLiteral("INDHOLD"), QStringLiteral("ALARM_DATO")});
    model->setCaption(QStringLiteral("KATEGORI"), QStringLiteral("Kategori"));
    model->setCaption(QStringLiteral("INDHOLD"), QStringLiteral("Notat"));
    model->setCaption(QStringLiteral("ALARM_DATO"), QStringLiteral("Alarm dato"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxgNotat = new NotatGrid(this);
    cxgNotat->setObjectName(QStringLiteral("cxgNotat"));
    cxgNotat->setModel(model.get());
    cxgNotat->setItemDelegate(new NotatDelegate(this));
    cxgNotat->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgNotat->setSelectionMode(QAbstractItemView::SingleSelection);
    cxgNotat->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    cxgNotat->horizontalHeader()->setStretchLastSection(true);
    cxgNotat->verticalHeader()->hide();
    cxgNotat->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(cxgNotat, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnFortryd = new QPushButton(QStringLiteral("&Fortryd"), this);
    btnFortryd->setObjectName(QStringLiteral("btnFortryd"));
    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    buttons->addWidget(btnFortryd);
    buttons->addWidget(btnGem);
    layout->addLayout(buttons);

    actGem = new QAction(QStringLiteral("&Gem"), this);
    actGem->setObjectName(QStringLiteral("actGem"));
    addAction(actGem);
    connect(actGem, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actGemExecute(); }); });
    // Button and action share one path: the click triggers the action, and a change in the
    // action's enabled state is copied to the button.
    connect(btnGem, &QPushButton::clicked, actGem, &QAction::trigger);
    connect(actGem, &QAction::changed, btnGem, [this] { btnGem->setEnabled(actGem->isEnabled()); });
    connect(btnFortryd, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnFortrydClick(); }); });

    pmNotat = new QMenu(this);
    pmNotat->setObjectName(QStringLiteral("pmNotat"));
    pmiOpretNotat = pmNotat->addAction(QStringLiteral("Opret notat"));
    pmiOpretNotat->setObjectName(QStringLiteral("pmiOpretNotat"));
    pmiSletNotat = pmNotat->addAction(QStringLiteral("Slet notat"));
    pmiSletNotat->setObjectName(QStringLiteral("pmiSletNotat"));
    pmiNotatpreview = pmNotat->addAction(QStringLiteral("Notatpreview"));
    pmiNotatpreview->setObjectName(QStringLiteral("pmiNotatpreview"));
    pmiNotatpreview->setCheckable(true);
    // Checked before toggled is connected, so this does not call SetNotatPreview; the constructor
    // does that itself further down, once the grid is set up.
    pmiNotatpreview->setChecked(true);
    connect(pmiOpretNotat, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { OpretNotat(); }); });
    connect(pmiSletNotat, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { SletNotat(); }); });
    connect(pmiNotatpreview, &QAction::toggled, this, [this](bool on) { SetNotatPreview(on); });
    connect(cxgNotat, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmNotat->popup(cxgNotat->viewport()->mapToGlobal(at)); });

    // Applied at each opening, so that the hidden column and the row height hold when the notes
    // have been read again.
    connect(&dsElevNotat, &db::DataSet::opened, this, [this] {
        cxgNotat->setColumnHidden(colIndhold, !notatColumnShown);
        SetNotatPreview(preview);
    });
    SetNotatPreview(true);
    updateButtons();
}

TfrNotat::~TfrNotat() = default;

// Makes the next LoadPerson read the categories afresh. The rows in the grid are left as they are
// until then.
void TfrNotat::ResetLoaded()
{
    Changed = false;
    KategorierLoaded = false;
    updateButtons();
}

// The flag is kept as well as the column shown, since the handler for opened would otherwise hide
// the column again at the next reading.
void TfrNotat::ShowNotatColumn()
{
    notatColumnShown = true;
    cxgNotat->setColumnHidden(colIndhold, false);
}

void TfrNotat::LoadPerson(int ElevId)
{
    // The host has asked about them through the pending-edit contract.
    DiscardPendingEdits();
    if (!KategorierLoaded)
        loadKategorier();
    SetPersonId(ElevId);
    this->ElevId = ElevId;
    // The select depends on this parameter, so it must be set before the refresh.
    dsElevNotat.setParam(QStringLiteral("ELEVID"), ElevId);
    RefreshDataSet(dsElevNotat);
    pmiOpret->setVisible(false);
    pmiFjern->setVisible(false);
    showCurrentRow();
    updateButtons();
    logViewed();
}

void TfrNotat::logViewed()
{
    // A one-row query gathers what the log call looks up by field name. The school code goes in as
    // a parameter and comes back as a column; the cast is there because a bare parameter in a
    // select list has no type of its own.
    db::DataSet person(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
    // The notes name no school: the pupil is seen at the current school.
    person.setSelectSQL(QStringLiteral(
        "SELECT P.CPRNR, CAST(:SKOLEKODE AS VARCHAR(20)) AS SKOLEKODE FROM TPERSON P "
        "WHERE P.ID = :ID"));
    person.setParam(QStringLiteral("ID"), ElevId);
    person.setParam(QStringLiteral("SKOLEKODE"), Bruger().GetAktuelSkoleKode());
    person.open();
    LogTabViewed(person, QStringLiteral("CPRNR"), nullptr, QStringLiteral("SKOLEKODE"));
}

// Collects the categories used on notes of pupils who, on the working date, belong to a STAMKLASSE
// group in the chosen school year. Both end dates count, and a missing TIL_DATO means still a
// member: with working date 15-03-2024, a membership ending that day is included and one ending
// the day before is not.
void TfrNotat::loadKategorier()
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT DISTINCT EN.KATEGORI FROM THOLD H "
                               "INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = H.ID "
                               "INNER JOIN TELEVNOTAT EN ON EN.ELEVID = ETH.ELEVID "
                               "WHERE H.SKOLEARID = :SKOLEARID AND H.STAMKLASSE = 1 "
                               "AND ETH.FRA_DATO <= :WORKDATE "
                               "AND ((ETH.TIL_DATO IS NULL) OR (ETH.TIL_DATO >= :WORKDATE))"));
    q.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    QStringList found;
    for (; !q.eof(); q.next())
        found << q.fieldByName(QStringLiteral("KATEGORI")).asString();
    Kategorier = SortedNotatKategorier(found);
    // Set last, so that a failed query is tried again at the next load.
    KategorierLoaded = true;
}

// Keeps a category just typed on offer for the next editor without a new query.
void TfrNotat::addKategori(const QString &Kategori)
{
    Kategorier = SortedNotatKategorier(Kategorier << Kategori);
}

bool TfrNotat::editingRow() const
{
    return dsElevNotat.state() == db::DataSet::State::Edit ||
           dsElevNotat.state() == db::DataSet::State::Insert;
}

// A row already in edit or insert keeps its state, so several cells can be changed before one
// post. Changed is raised after edit(), and a failure there leaves it untouched.
void TfrNotat::beginEdit()
{
    if (!editingRow()) {
        dsElevNotat.edit();
        Changed = true;
    }
    updateButtons();
}

bool TfrNotat::MoveToRow(int Row)
{
    // Nothing to do while the frame itself moves the selection, while the dataset is closed, or
    // when it already stands on the row. Grid rows and recNo use the same numbering, from 0.
    if (syncing || !dsElevNotat.active() || Row == dsElevNotat.recNo())
        return true;
    // Moving on posts the row being edited. If it is refused, the dataset stays where it is and
    // the caller must keep the selection there too.
    if (editingRow() && !postRow())
        return false;
    dsElevNotat.setRecNo(Row);
    return true;
}

void TfrNotat::KategoriEntered(const QString &Text)
{
    const QString stored = dsElevNotat.fieldByName(QStringLiteral("KATEGORI")).asString();
    // Checked before beginEdit, so that closing the editor on an unchanged category neither opens
    // the row for editing nor enables Gem.
    if (!NotatKategoriChanged(Text, stored))
        return;
    beginEdit();
    const QString kategori = CleanNotatKategori(Text);
    dsElevNotat.setFieldValue(QStringLiteral("KATEGORI"), kategori);
    addKategori(kategori);
}

bool TfrNotat::AlarmDatoEntered(const QDate &Date)
{
    // An editor closed without a change changes nothing, whatever the date it shows.
    const QDate stored = dsElevNotat.fieldByName(QStringLiteral("ALARM_DATO")).asDate();
    // Unchanged means both empty, or both set and equal. With 01-05-2024 stored, the same date
    // returns here, while an emptied field goes on because only one side is valid.
    if (Date.isValid() == stored.isValid() && (!Date.isValid() || Date == stored))
        return true;
    const QString fejl = ValidateAlarmDato(Date, QDate::currentDate());
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        return false;
    }
    beginEdit();
    // No date is stored as null, not as an invalid date value.
    dsElevNotat.setFieldValue(QStringLiteral("ALARM_DATO"),
                              Date.isValid() ? QVariant(Date) : QVariant());
    return true;
}

void TfrNotat::IndholdEntered(const QString &Text)
{
    // Compared after the cut, so that text beyond the limit does not count as a change.
    if (Text.left(maxIndhold) == dsElevNotat.fieldByName(QStringLiteral("INDHOLD")).asString())
        return;
    beginEdit();
    dsElevNotat.setFieldValue(QStringLiteral("INDHOLD"), Text.left(maxIndhold));
}

// Writes the row into the write transaction; the database gives a new note its id first, so
// that it can be changed or removed again before the notes are read anew.
bool TfrNotat::postRow()
{
    const QString fejl =
        ValidateNotatGem(dsElevNotat.fieldByName(QStringLiteral("KATEGORI")).asString());
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        return false;
    }
    dsElevNotat.setFieldValue(QStringLiteral("ELEVID"), ElevId);
    // An id already fetched is kept: if the post fails and is tried again, the row is still in
    // insert but has its id.
    if (dsElevNotat.state() == db::DataSet::State::Insert &&
        dsElevNotat.fieldByName(QStringLiteral("ID")).isNull()) {
        db::Query q(DM().pFIBDatabase, *write,
                    QStringLiteral("SELECT GEN_ID(GEN_TELEVNOTAT_ID, 1) FROM RDB$DATABASE"));
        // The query runs in the write transaction, which must therefore be started first. The
        // generator is not rolled back with it, so a discarded note leaves a gap in the ids.
        write->startIfNeeded();
        q.execQuery();
        dsElevNotat.setFieldValue(QStringLiteral("ID"), q.field(0).asInteger());
    }
    dsElevNotat.post();
    // Posted is not yet saved: the row now waits in the write transaction, so Gem stays enabled.
    Changed = true;
    // The posted row may carry a new category, so the list is read again with the next pupil.
    KategorierLoaded = false;
    updateButtons();
    return true;
}

void TfrNotat::actGemExecute()
{
    Save();
}

// Returns false when the row being edited is refused, with the reason already shown. Errors from
// the database are thrown on to the caller.
bool TfrNotat::Save()
{
    if (editingRow()) {
        const QString fejl =
            ValidateNotatGem(dsElevNotat.fieldByName(QStringLiteral("KATEGORI")).asString());
        if (!fejl.isEmpty()) {
            Dialogs().error(fejl);
            return false;
        }
    }
    // A failed post or commit leaves every note as typed: the rows posted before stay posted in
    // the frame's own transaction, and the row being edited stays in edit.
    if (editingRow() && !postRow())
        return false;
    // The transaction is inactive when nothing has been posted, and there is then nothing to
    // commit.
    if (write->active())
        write->commit();
    // Reached only after a successful commit; until then the notes still count as unsaved.
    Changed = false;
    reopen();
    return true;
}

// The host's way in takes the same path as the Gem button, and false tells it that the notes were
// not saved.
bool TfrNotat::SavePendingEdits()
{
    return Save();
}

void TfrNotat::DiscardPendingEdits()
{
    // The open row, changed or new, is dropped first, and the rollback then takes what was already
    // posted. LoadPerson relies on this before it turns to another pupil.
    if (editingRow())
        dsElevNotat.cancel();
    takeBackPosted();
    Changed = false;
    updateButtons();
}

// What was posted and not committed is given up in the database and in the rows.
void TfrNotat::takeBackPosted()
{
    if (write->active())
        write->rollback();
}

void TfrNotat::btnFortrydClick()
{
    if (dsElevNotat.state() == db::DataSet::State::Edit)
        dsElevNotat.cancel();
    takeBackPosted();
    Changed = false;
    updateButtons();
}

void TfrNotat::OpretNotat()
{
    if (!dsElevNotat.active())
        return;
    // An unfinished note is posted before a new one is begun. If it is refused, no new row is made
    // and the user stays on the old one.
    if (editingRow() && !postRow())
        return;
    // The insert can move the grid's selection, and without the flag MoveToRow could try to post
    // the new, still empty row.
    syncing = true;
    // Clears the flag on every way out, exceptions included. The flag does not nest:
    // showCurrentRow sets and clears it too, so after that call it is already down.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{syncing};
    dsElevNotat.insert();
    dsElevNotat.setFieldValue(QStringLiteral("ELEVID"), ElevId);
    Changed = true;
    showCurrentRow();
    updateButtons();
}

void TfrNotat::SletNotat()
{
    if (!Dialogs().askOkCancel(QStringLiteral("Vil du slette det markerede notat?"),
                               QStringLiteral("Bekræft"), shell::MessageKind::Warning))
        return;
    if (!dsElevNotat.active() || dsElevNotat.recNo() < 0)
        return;
    // A note not yet posted exists in the dataset alone, so cancelling the insert is enough and
    // the database is not touched.
    if (dsElevNotat.state() == db::DataSet::State::Insert) {
        dsElevNotat.cancel();
    } else {
        // A deletion does not wait for Gem; it is committed at once in the transaction that also
        // holds the rows posted earlier.
        db::TransactionGuard guard(*write);
        dsElevNotat.deleteRecord();
        guard.commit();
        // The commit saved whatever was posted before as well.
        Changed = false;
    }
    // The dataset now stands on another row, or on none, and the selection must follow it.
    showCurrentRow();
    updateButtons();
}

void TfrNotat::SetNotatPreview(bool Shown)
{
    preview = Shown;
    // setChecked fires toggled, which calls this method again. The second call finds the menu item
    // already in the wanted state, and the exchange ends there.
    if (pmiNotatpreview->isChecked() != Shown)
        pmiNotatpreview->setChecked(Shown);
    // With a font height of 16 a line is 22 pixels and a row with preview 44: the cells take the
    // upper 22 and the note the lower 22.
    const int line = cxgNotat->fontMetrics().height() + 6;
    cxgNotat->verticalHeader()->setDefaultSectionSize(Shown ? 2 * line : line);
    cxgNotat->viewport()->update();
}

void TfrNotat::reopen()
{
    RefreshDataSet(dsElevNotat);
    showCurrentRow();
    updateButtons();
}

// Moves the grid to the dataset's row, the opposite way of MoveToRow. The flag is needed because
// the row may be in insert, and the change of selection must not post it. With no current row the
// selection is left alone.
void TfrNotat::showCurrentRow()
{
    syncing = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{syncing};
    const int row = dsElevNotat.active() ? dsElevNotat.recNo() : -1;
    if (row >= 0)
        cxgNotat->setCurrentIndex(model->index(row, colKategori));
}

// Must be called after any change to the row state, the write transaction or Changed, as nothing
// here updates itself. After a row has been posted but not committed, for instance, editingRow()
// is false, yet the active transaction keeps Fortryd enabled and Changed keeps Gem enabled and the
// edits pending.
void TfrNotat::updateButtons()
{
    btnFortryd->setEnabled(editingRow() || write->active());
    actGem->setEnabled(Changed);
    btnGem->setEnabled(Changed);
    SetPendingEdits(dsElevNotat.active() && (Changed || editingRow()));
}
