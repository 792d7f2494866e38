/*
 * Shows the phone numbers for a person in a grid, lets the user edit them and stores them through
 * database procedures. LoadPerson fills the data set and the check boxes; typed numbers go from
 * TTelefonModel to SetNumber and wait in edits, which Number() lays over the stored values. Saving
 * runs through actGemExecute, WriteAll and reopen, while the two secrecy boxes are written as soon
 * as they are toggled. Loading, settingChecks and AskOnSave steer these paths, so each must be
 * back at its resting value when a path ends. Model rows and data set rows have the same numbers
 * throughout.
 */
#include "pupils/phone_frame.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "pupils/phone_rules.h"
#include "shell/dialog_service.h"
#include "util/phone_format.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order is the order of the grid's columns, and columnCount must stay last because its value
// is the number of columns.
enum Column { colSamboende, colRelType, colNavn, colType, colTlf, columnCount };

int intOf(const db::DataSet &ds, int row, const char *field)
{
    return ds.value(row, ds.fieldIndex(QLatin1String(field))).toInt();
}

QString textOf(const db::DataSet &ds, int row, const char *field)
{
    return ds.value(row, ds.fieldIndex(QLatin1String(field))).toString();
}

const int maxTlf = 30; // the phone columns of TPERSON

// The number's editor takes no more than the database keeps.
class TTelefonDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only a line edit has a length limit to set; an editor of another kind is passed on as it
        // is.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(maxTlf);
        return editor;
    }
};

} // namespace

// The rows of dsTelefonnumre as the grid shows them; only the number can be edited, and an edit
// stays in the frame until it is saved.
class TTelefonModel : public QAbstractTableModel
{
public:
    // The model keeps a reference to the frame and no rows of its own, so it must not outlive the
    // frame, and the frame must call reset() whenever the data set's rows change.
    explicit TTelefonModel(TfrTelefon &Frame)
        : frame(Frame)
    {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        const db::DataSet &ds = frame.dsTelefonnumre;
        return parent.isValid() || !ds.active() ? 0 : ds.recordCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // The qualified name reaches the enum value; unqualified it would mean this method.
        return parent.isValid() ? 0 : ::columnCount;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case colNavn:
            return QStringLiteral("Navn");
        case colType:
            return QStringLiteral("Type");
        case colTlf:
            return QStringLiteral("Tlf");
        default:
            return QString();
        }
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() == colTlf)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const db::DataSet &ds = frame.dsTelefonnumre;
        const int row = index.row();
        // A view may still hold an index from before the rows were reloaded, so the row is checked
        // against the present count.
        if (!index.isValid() || row >= ds.recordCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            switch (index.column()) {
            case colRelType:
                return textOf(ds, row, "calcRELTYPE");
            case colNavn:
                return textOf(ds, row, "NAVN");
            case colType:
                return textOf(ds, row, "TLFNAVN");
            case colTlf:
                // The editor gets the number as typed or stored, the display gets it formatted.
                // Both come from Number(), so an unsaved edit is visible in the grid.
                return role == Qt::EditRole ? frame.Number(row)
                                            : TFormatTelefonnummer::FormatNumber(frame.Number(row));
            default:
                return QString();
            }
        }
        if (role == Qt::DecorationRole && index.column() == colSamboende &&
            intOf(ds, row, "SAMBOENDE") == 1)
            return QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon);
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
            const TTelefonStil stil = TelefonStil(
                intOf(ds, row, "TLFNRBESK") == 1, intOf(ds, row, "REL_FORALDRE") == 1,
                intOf(ds, row, "SAMBOENDE") == 1, intOf(ds, row, "REL_FAKTISK_FORAELDER") == 1);
            // An empty value leaves the view's own colours in place, as does a style without a
            // valid colour further down.
            if (stil == TTelefonStil::Normal)
                return {};
            const TColourStyle style = DM().Styles.value(
                stil == TTelefonStil::Hidden ? QStringLiteral("cxsHidden")
                                             : QStringLiteral("cxsDisguiseGridText"));
            const QColor colour = role == Qt::BackgroundRole ? style.Color : style.TextColor;
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        return {};
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || index.column() != colTlf)
            return false;
        // SetNumber can ask a question, save and reset the model before it returns, so the index
        // must not be used after this call. It also announces the changed row itself.
        frame.SetNumber(index.row(), value.toString());
        return true;
    }
    void reset()
    {
        // The rows live in the data set and have already changed or are about to, so nothing
        // happens between the two calls; they only make the views drop their indexes and read
        // everything again.
        beginResetModel();
        endResetModel();
    }
    void rowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, colTlf)); }

private:
    TfrTelefon &frame;
};

// The reference dsTelefonnumre is bound to *data, so data has to be declared before it in the
// class: members are built in order of declaration, not in the order of this list.
TfrTelefon::TfrTelefon(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , data(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                         &DM().pFIBTransactionWrite))
    , dsTelefonnumre(*data)
    , model(std::make_unique<TTelefonModel>(*this))
{
    setObjectName(QStringLiteral("frTelefon"));
    dsTelefonnumre.setObjectName(QStringLiteral("dsTelefonnumre"));
    dsTelefonnumre.setSelectSQL(QStringLiteral(
        "SELECT PERSONID, TLFNRBESK, TLFNRBESK_LISTER, NAVN, TLFNAVN, TLF, SAMBOENDE, "
        "REL_TYPE_TEKST, REL_KON, SLET_VEKTOR, REL_FORALDRE, REL_FAKTISK_FORAELDER FROM "
        "SP_TLF_HENT(:PERSONID)"));
    // The relation column's text is worked out per record by TelefonRelType from three fields of
    // the query, and data() reads it like an ordinary field.
    dsTelefonnumre.addCalculatedField(
        QStringLiteral("calcRELTYPE"), [](const db::DataSet::Record &r) {
            return QVariant(
                TelefonRelType(r.fieldByName(QStringLiteral("SLET_VEKTOR")).variant(),
                               r.fieldByName(QStringLiteral("REL_TYPE_TEKST")).asString(),
                               r.fieldByName(QStringLiteral("REL_KON")).variant()));
        });

    cxgTelefonnumre = new QTableView(this);
    cxgTelefonnumre->setObjectName(QStringLiteral("cxgTelefonnumre"));
    cxgTelefonnumre->setModel(model.get());
    cxgTelefonnumre->setItemDelegate(new TTelefonDelegate(cxgTelefonnumre));
    // Sorting must stay off: updateSpans merges only neighbouring rows with the same name, and row
    // numbers are used directly as data set rows.
    cxgTelefonnumre->setSortingEnabled(false);
    cxgTelefonnumre->setEditTriggers(QAbstractItemView::AllEditTriggers);
    cxgTelefonnumre->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgTelefonnumre->setSelectionMode(QAbstractItemView::SingleSelection);
    cxgTelefonnumre->verticalHeader()->hide();
    cxgTelefonnumre->horizontalHeader()->setStretchLastSection(true);
    cxgTelefonnumre->setColumnWidth(colSamboende, 24);
    cxgTelefonnumre->setColumnWidth(colRelType, 24);
    cxgTelefonnumre->setColumnWidth(colNavn, 180);
    cxgTelefonnumre->setContextMenuPolicy(Qt::CustomContextMenu);

    gbHjemTelefon = new QGroupBox(this);
    gbHjemTelefon->setObjectName(QStringLiteral("gbHjemTelefon"));
    cbTLFNRBESK = new QCheckBox(QStringLiteral("Hemmeligt  telefonnummer"), gbHjemTelefon);
    cbTLFNRBESK->setObjectName(QStringLiteral("cbTLFNRBESK"));
    cbTLFNRBESK_LISTER =
        new QCheckBox(QStringLiteral("- men må medtages på lister"), gbHjemTelefon);
    cbTLFNRBESK_LISTER->setObjectName(QStringLiteral("cbTLFNRBESK_LISTER"));
    cbTLFNRBESK_LISTER->setEnabled(false);
    auto *boxes = new QHBoxLayout(gbHjemTelefon);
    boxes->addWidget(cbTLFNRBESK);
    boxes->addWidget(cbTLFNRBESK_LISTER);
    boxes->addStretch(1);

    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnFortryd = new QPushButton(QStringLiteral("&Fortryd"), this);
    btnFortryd->setObjectName(QStringLiteral("btnFortryd"));
    btnFortryd->setEnabled(false);
    actFortryd = new QAction(QStringLiteral("&Fortryd"), this);
    actFortryd->setObjectName(QStringLiteral("actFortryd"));
    auto *pmTelefon = new QMenu(this);
    pmTelefon->setObjectName(QStringLiteral("pmTelefon"));
    pmTelefon->addAction(actFortryd);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnGem);
    buttons->addWidget(btnFortryd);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgTelefonnumre, 1);
    layout->addWidget(gbHjemTelefon);
    layout->addLayout(buttons);

    connect(cxgTelefonnumre, &QWidget::customContextMenuRequested, this,
            [this, pmTelefon](const QPoint &at) {
                pmTelefon->popup(cxgTelefonnumre->viewport()->mapToGlobal(at));
            });
    // Wraps a handler so that an exception, such as a failed database write, ends as an error
    // dialog. Qt does not support exceptions leaving a slot, so handlers that write belong in this
    // wrapper.
    auto guardedCall = [this](auto f) {
        return [this, f] {
            try {
                f();
            } catch (const std::exception &e) {
                Dialogs().error(QString::fromUtf8(e.what()));
            }
        };
    };
    connect(btnGem, &QPushButton::clicked, this, guardedCall([this] { btnGemClick(); }));
    connect(btnFortryd, &QPushButton::clicked, this, guardedCall([this] { Fortryd(); }));
    connect(actFortryd, &QAction::triggered, this, guardedCall([this] { Fortryd(); }));
    connect(cbTLFNRBESK, &QCheckBox::toggled, this, guardedCall([this] {
                cbTLFNRBESK_LISTER->setEnabled(cbTLFNRBESK->isChecked());
                if (!cbTLFNRBESK->isChecked()) {
                    // One write for both boxes.
                    settingChecks = true;
                    cbTLFNRBESK_LISTER->setChecked(false);
                    settingChecks = false;
                }
                secretChanged();
            }));
    connect(cbTLFNRBESK_LISTER, &QCheckBox::toggled, this, guardedCall([this] {
                if (!settingChecks)
                    secretChanged();
            }));
}

TfrTelefon::~TfrTelefon() = default;

QString TfrTelefon::key(int Row) const
{
    // A person can have several numbers, told apart by TLFNAVN, so both parts are needed. The
    // separator keeps person 1 with "2x" apart from person 12 with "x". Since the key does not use
    // the row number, an edit finds its row again after a reload.
    return textOf(dsTelefonnumre, Row, "PERSONID") + u'|' + textOf(dsTelefonnumre, Row, "TLFNAVN");
}

QString TfrTelefon::Number(int Row) const
{
    // An edit wins even when it is an empty text, which is how a deleted number is told from an
    // untouched one.
    const auto it = edits.constFind(key(Row));
    return it != edits.constEnd() ? *it : textOf(dsTelefonnumre, Row, "TLF");
}

void TfrTelefon::LoadPerson(int PersonId)
{
    // While Loading is set, secretChanged() returns at once, so filling the boxes below writes
    // nothing to the database. The local struct clears the flag on every way out, including an
    // exception from the query.
    Loading = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{Loading};
    SetPersonId(PersonId);
    // Unsaved numbers of the person shown before are dropped without a question, so a caller that
    // wants them kept must save first, for instance through SavePendingEdits().
    edits.clear();
    editing = false;
    notePending();
    HomePhone.clear();
    gbHjemTelefon->setTitle(QString());
    dsTelefonnumre.setParam(QStringLiteral("PERSONID"), PersonId);
    model->reset();
    RefreshDataSet(dsTelefonnumre);
    // The view has to read the new rows before updateSpans() merges cells by them.
    model->reset();
    updateSpans();
    bool secret = false, lister = false;
    if (dsTelefonnumre.active() && !dsTelefonnumre.isEmpty()) {
        const int row = dsTelefonnumre.recNo();
        // Only the person's own "Hjem" row supplies the home number and the title; for another
        // current row both stay empty, as cleared above.
        if (intOf(dsTelefonnumre, row, "PERSONID") == PersonId &&
            textOf(dsTelefonnumre, row, "TLFNAVN") == QLatin1String("Hjem")) {
            HomePhone = textOf(dsTelefonnumre, row, "TLF");
            gbHjemTelefon->setTitle(QStringLiteral("Hjem: ") + textOf(dsTelefonnumre, row, "NAVN") +
                                    u' ' + TFormatTelefonnummer::FormatNumber(HomePhone));
        }
        secret = intOf(dsTelefonnumre, row, "TLFNRBESK") == 1;
        lister = intOf(dsTelefonnumre, row, "TLFNRBESK_LISTER") == 1;
    }
    cbTLFNRBESK->setChecked(secret);
    cbTLFNRBESK_LISTER->setChecked(lister);
    // Set explicitly, because setChecked() fires no handler when the box already has that state,
    // and the handler would otherwise be what enables the second box.
    cbTLFNRBESK_LISTER->setEnabled(secret);
    // This must follow the loading of the boxes: the remembered state is what Fortryd() goes back
    // to.
    rememberChecks();
    btnFortryd->setEnabled(false);
    pmiOpret->setVisible(false);
    pmiFjern->setVisible(false);
    AskOnSave = true;
}

void TfrTelefon::rememberChecks()
{
    rememberedSecret = cbTLFNRBESK->isChecked();
    rememberedLister = cbTLFNRBESK_LISTER->isChecked();
}

void TfrTelefon::updateSpans()
{
    cxgTelefonnumre->clearSpans();
    const db::DataSet &ds = dsTelefonnumre;
    const int rows = ds.active() ? ds.recordCount() : 0;
    // Each round takes one run of equal names. With the names A, A, B the first run has first 0
    // and last 1 and is merged over two rows; the next starts at row 2 and, being a single row,
    // gets no span.
    for (int first = 0; first < rows;) {
        int last = first;
        while (last + 1 < rows && textOf(ds, last + 1, "NAVN") == textOf(ds, first, "NAVN"))
            ++last;
        if (last > first)
            for (const int column : {colSamboende, colRelType, colNavn})
                cxgTelefonnumre->setSpan(first, column, last - first + 1, 1);
        first = last + 1;
    }
}

void TfrTelefon::SetNumber(int Row, const QString &Value)
{
    // The old number must be taken before the edit is stored, since Number() answers with the edit
    // from then on. It is needed again for AskHjemTlfForAlle.
    const QString old = Number(Row);
    if (Value == old)
        return;
    edits.insert(key(Row), Value);
    editing = true;
    notePending();
    btnFortryd->setEnabled(true);
    model->rowChanged(Row);
    const bool own = intOf(dsTelefonnumre, Row, "PERSONID") == PersonId;
    if (!AskHjemTlfForAlle(textOf(dsTelefonnumre, Row, "TLFNAVN"), old, Value, own,
                           intOf(dsTelefonnumre, Row, "SAMBOENDE") == 1))
        return;
    if (Dialogs().askYesNo(QStringLiteral("Et hjem telefonnummer er ændret. \r\nSkal Telefon hjem "
                                          "ændres for alle på samme adresse?"),
                           QString())) {
        // The number goes to the procedure without formatting, as in the other writes. The edit
        // itself stays in edits until reopen() finds the same number in the database.
        NewHomePhone = TFormatTelefonnummer::StripFormatting(Value);
        UpdateHjemTlfForAllePaaAdressen();
    } else {
        // An invalid number must not be written unchecked, so "No" saves as "&Gem" does.
        btnGemClick();
    }
}

bool TfrTelefon::HasChanges() const
{
    // Besides typed numbers this counts editing, which box changes and ValidateAll() raise, and a
    // write transaction still open on the data set.
    return editing || !edits.isEmpty() || dsTelefonnumre.updateTransaction()->active();
}

QString TfrTelefon::ValidateAll()
{
    QList<TTelefonRaekke> rows;
    // Number() is used rather than the stored field, so the check sees what would be written, and
    // it covers untouched rows as well.
    for (int row = 0; dsTelefonnumre.active() && row < dsTelefonnumre.recordCount(); ++row)
        rows.append({textOf(dsTelefonnumre, row, "TLFNAVN"), Number(row)});
    const QString fejl = TelefonFejl(rows);
    if (fejl.isEmpty())
        editing = true;
    return fejl;
}

void TfrTelefon::btnGemClick()
{
    const QString fejl = ValidateAll();
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        return;
    }
    // The user has already chosen to save, so actGemExecute() is told not to ask; it raises the
    // flag again itself.
    AskOnSave = false;
    actGemExecute();
}

bool TfrTelefon::FrameExit()
{
    // HasChanges() must be asked before ValidateAll(), which raises editing on success; the other
    // way round, every exit from a valid frame would write.
    if (!dsTelefonnumre.active() || !HasChanges())
        return true;
    const QString fejl = ValidateAll();
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        // False means that nothing was saved and the edits are still there for the user to
        // correct.
        return false;
    }
    AskOnSave = false;
    actGemExecute();
    return true;
}

bool TfrTelefon::SavePendingEdits()
{
    return FrameExit();
}

void TfrTelefon::DiscardPendingEdits()
{
    Fortryd();
}

void TfrTelefon::notePending()
{
    // Only typed numbers count as pending, because the secrecy boxes are written at the moment
    // they change.
    SetPendingEdits(!edits.isEmpty());
}

void TfrTelefon::actGemExecute()
{
    // AskOnSave is lowered for one call only. The destructor raises it on every way out, also when
    // a write throws, so the next save asks again unless its caller lowers the flag.
    struct Again
    {
        bool &flag;
        ~Again() { flag = true; }
    } again{AskOnSave};
    if (!dsTelefonnumre.active() || !HasChanges())
        return;
    if (AskOnSave && !Dialogs().askYesNo(QStringLiteral("Der er ændringer, vil du gemme?"),
                                         QStringLiteral("Data er ændret"))) {
        // Answering no discards the typed numbers, and the reset makes the grid show the stored
        // ones again.
        edits.clear();
        editing = false;
        notePending();
        model->reset();
        updateSpans();
        return;
    }
    WriteAll();
    reopen();
    // What has just been saved becomes the state that Fortryd() returns to.
    rememberChecks();
}

void TfrTelefon::WriteAll()
{
    // All rows or none, so that a failure leaves no half-saved person.
    db::TransactionGuard guard(DM().pFIBTransactionWrite);
    // Every row is written, edited or not, because the flags in the boxes apply to all rows of the
    // loaded person.
    for (int row = 0; row < dsTelefonnumre.recordCount(); ++row) {
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                    QStringLiteral("EXECUTE PROCEDURE SP_TLF_GEM (:PERSONID, :TLFNAVN, :TLF, "
                                   ":TLFNRBESK, :TLFNRBESK_LISTER)"));
        const int person = intOf(dsTelefonnumre, row, "PERSONID");
        q.setParam(QStringLiteral("PERSONID"), person);
        q.setParam(QStringLiteral("TLFNAVN"), textOf(dsTelefonnumre, row, "TLFNAVN"));
        q.setParam(QStringLiteral("TLF"), TFormatTelefonnummer::StripFormatting(Number(row)));
        if (person == PersonId) {
            q.setParam(QStringLiteral("TLFNRBESK"), cbTLFNRBESK->isChecked() ? 1 : 0);
            q.setParam(QStringLiteral("TLFNRBESK_LISTER"), cbTLFNRBESK_LISTER->isChecked() ? 1 : 0);
        } else {
            // The boxes describe only the loaded person, so rows of other people get back the
            // flags they were read with.
            q.setParam(QStringLiteral("TLFNRBESK"), intOf(dsTelefonnumre, row, "TLFNRBESK"));
            q.setParam(QStringLiteral("TLFNRBESK_LISTER"),
                       intOf(dsTelefonnumre, row, "TLFNRBESK_LISTER"));
        }
        q.execQuery();
    }
    guard.commit();
    // Edits are cleared only after the commit; if a write throws, they remain and can be saved
    // again.
    edits.clear();
    editing = false;
    notePending();
}

void TfrTelefon::reopen()
{
    model->reset();
    RefreshDataSet(dsTelefonnumre);
    // Edits the database now holds are done; the others stay for the user to save.
    for (int row = 0; row < dsTelefonnumre.recordCount(); ++row) {
        // After WriteAll() there are no edits left to look up. The loop matters after
        // UpdateHjemTlfForAllePaaAdressen(), which stores the home number alone: that edit goes,
        // while an unsaved mobile number, say, stays. Both sides are compared without formatting,
        // as numbers are stripped before they are written.
        const auto it = edits.find(key(row));
        if (it != edits.end() &&
            TFormatTelefonnummer::StripFormatting(*it) ==
                TFormatTelefonnummer::StripFormatting(textOf(dsTelefonnumre, row, "TLF")))
            edits.erase(it);
    }
    editing = !edits.isEmpty();
    notePending();
    // Undo stays available only while typed numbers remain.
    btnFortryd->setEnabled(editing);
    model->reset();
    updateSpans();
}

void TfrTelefon::secretChanged()
{
    if (Loading)
        return;
    // The flags are in the database once the next call returns, but editing still marks the frame
    // as changed, and the undo button lets the user go back to the remembered state.
    editing = true;
    SaveSecretFlags();
    btnFortryd->setEnabled(true);
}

void TfrTelefon::SaveSecretFlags()
{
    db::TransactionGuard guard(DM().pFIBTransactionWrite);
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                QStringLiteral("EXECUTE PROCEDURE SP_TLF_GEM (:PERSONID, :TLFNAVN, :TLF, "
                               ":TLFNRBESK, :TLFNRBESK_LISTER)"));
    q.setParam(QStringLiteral("PERSONID"), PersonId);
    q.setParam(QStringLiteral("TLFNAVN"), QStringLiteral("Hjem"));
    q.setParam(QStringLiteral("TLF"), TFormatTelefonnummer::StripFormatting(HomePhone));
    const bool secret = cbTLFNRBESK->isChecked();
    q.setParam(QStringLiteral("TLFNRBESK"), secret ? 1 : 0);
    // The permission for lists has meaning only for a secret number, so without the first tick
    // NULL is sent instead of 0.
    q.setParam(QStringLiteral("TLFNRBESK_LISTER"),
               secret ? QVariant(cbTLFNRBESK_LISTER->isChecked() ? 1 : 0) : QVariant());
    q.execQuery();
    guard.commit();
}

void TfrTelefon::Fortryd()
{
    // Going back through the boxes' handlers writes the remembered flags again.
    cbTLFNRBESK->setChecked(rememberedSecret);
    cbTLFNRBESK_LISTER->setChecked(rememberedLister);
    edits.clear();
    // The handlers above have raised editing and enabled the undo button, so both are reset after
    // them and not before.
    editing = false;
    notePending();
    btnFortryd->setEnabled(false);
    model->reset();
    updateSpans();
}

void TfrTelefon::UpdateHjemTlfForAllePaaAdressen()
{
    db::TransactionGuard guard(DM().pFIBTransactionWrite);
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                QStringLiteral("EXECUTE PROCEDURE TLFHJEM_UPDATE_FOR_ALLE_PAA_ADR (:PERSON_ID, "
                               ":WORKDATE, :SKOLEAR, :SKOLE_ID, :TLFHJ_FOR_UPDATE)"));
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.setParam(QStringLiteral("WORKDATE"), WorkDate);
    q.setParam(QStringLiteral("SKOLEAR"), SkoleAar);
    q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    q.setParam(QStringLiteral("TLFHJ_FOR_UPDATE"), NewHomePhone);
    q.execQuery();
    guard.commit();
    // The procedure may have changed several rows at once, so they are all read again; other
    // unsaved numbers survive the reload.
    reopen();
}
