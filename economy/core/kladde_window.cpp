/*
 * Shows and edits posting journals: a grid of voucher lines on top, and below it the postings they
 * would give and a reconciliation of account balances. Lines are read into dsLinjer on the shared
 * read transaction, while writes go through the form's own trKladde. A cell edit runs from a grid
 * delegate through TKladdeLinjeModel to EditCell, then to PostLine and LinePosted, which commits
 * at once and marks the lower views stale so that timers rebuild them. OpenLookups fills the
 * lookups and the journal box first; KladdeChosen then takes over a journal's settings and
 * LoadJournal reads its lines. UpdateActions turns the state into enabled commands and into the
 * answer Editable gives, so it has to run after a change of state.
 */
#include "economy/core/kladde_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"
#include "economy/core/kladde_import.h"
#include "economy/core/kladde_import_rules.h"
#include "economy/core/kladde_posting.h"
#include "economy/core/kladde_posting_link.h"
#include "economy/core/kontoplan_window.h"
#include "economy/core/ocr_opslag_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_base_form.h"
#include "economy/core/uvo_dialog_rules.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/vaelg_dialoger.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"

#include <functional>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The parameters are set in LoadJournal just before the data set is opened. The field list has to
// keep the names in the constants below, because the model, the filter and the posting build look
// the fields up by name.
const QString linjeSelect = QStringLiteral(
    "SELECT L.ID, L.POSTKLADDE_ID, L.DATO, L.BILAGSNR, L.KONTOTYPE_TILHOER, L.KONTOTYPE, "
    "L.KONTO_PARTNER_ID, L.TEKST, L.BELOB, L.MOD_KONTOTYPE_TILHOER, L.MOD_KONTO_PARTNER_ID, "
    "L.MOMSTYPE_ID, L.DELETED, L.CREATED, L.LASTUPDATE, L.REGNSKABS_ID, L.FORFALDSDATO, "
    "L.BEMAERKNING, L.REFERENCE, L.PBS_STATUS_KODE, L.SENDT_TIL_BANK, L.OPR_BILAG_ID, "
    "L.BILAGS_LINJENR, L.MARKED FROM SP_UVOPOSTKLADDELINJE_S(:REGNSKABS_ID, :KLADDE_ID, "
    ":SLETTEDE) L");
// The grid's form: the four ids are 0, so the procedure works from the two keys.
const QString linjeIU = KladdeLinjeStatement(TKladdeLinjeForm::Grid);
// A line is deleted by marking it, so the row stays in the table and the deleted view can still
// read it. DeleteLines runs the same statement directly, which is why both places must use the
// parameter name OLD_ID.
const QString linjeSlet = QStringLiteral(
    "UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 1 WHERE ID = :OLD_ID AND REGNSKABS_ID = "
    ":REGNSKABS_ID");
// Accounts and partners share one pick list, so the key carries a prefix that keeps equal ids
// apart: account 12 is K12 and partner 12 is P12. The prefix is not the register type: a creditor
// has a key with P and the type K. The two collective accounts are left out of the account part
// through their ids.
const QString vaelgerSelect = QStringLiteral(
    "SELECT * FROM (SELECT 'K' || CAST(K.ID AS VARCHAR(10)) AS UNIK_ID, K.ID, "
    "CAST(K.KONTONR AS BIGINT) AS NUMMER, CAST(K.KONTONR AS BIGINT) AS NUMMER_SORT, "
    "CAST(K.BESKRIVELSE AS VARCHAR(101)) AS TEKST, CAST(K.KONTOTYPE_TILHOER AS VARCHAR(1)) AS "
    "KONTOTYPE FROM SP_UVO_LUKONTO_S(:REGNSKABS_ID, 1, 1) K WHERE K.ID <> :SAMLEDEBITOR AND "
    "K.ID <> :SAMLEKREDITOR "
    "UNION ALL SELECT 'P' || CAST(P.PARTNER_ID AS VARCHAR(10)), P.PARTNER_ID, P.PARTNERNR_INT, "
    "P.PARTNERNR_INT, P.FULDENAVN, CAST('D' AS VARCHAR(1)) FROM "
    "SP_UVO_PARTNER_SAMLET(:REGNSKABS_ID) P WHERE P.KUNDETYPE = 'D' AND P.PARTNER_ID IS NOT NULL "
    "UNION ALL SELECT 'P' || CAST(P.PARTNER_ID AS VARCHAR(10)), P.PARTNER_ID, P.PARTNERNR_INT, "
    "P.PARTNERNR_INT, P.FULDENAVN, CAST('K' AS VARCHAR(1)) FROM "
    "SP_UVO_PARTNER_SAMLET(:REGNSKABS_ID) P WHERE P.KUNDETYPE = 'K' AND P.PARTNER_ID IS NOT NULL"
    ") V ORDER BY NUMMER_SORT");

// The first part is the letter stored on the line, the second the text shown for it. The same list
// feeds the display text and the drop-down of both type columns.
const QList<std::pair<QString, QString>> registertyper = {
    {QStringLiteral("F"), QStringLiteral("Finans")},
    {QStringLiteral("D"), QStringLiteral("Debitor")},
    {QStringLiteral("K"), QStringLiteral("Kreditor")},
    {QStringLiteral("P"), QStringLiteral("Penge")},
    {QStringLiteral("B"), QStringLiteral("Bank")},
};

// The two sides are easy to swap: the columns headed "Type" and "Konto" are stored in the fields
// that begin with MOD_, while "Mod konto" is stored in the fields without it. Use F_TYPE and
// F_NOEGLE for the first side and F_MODTYPE and F_MODNOEGLE for the other. KONTOTYPE, which
// decides whether tax is allowed, follows the F_MODNOEGLE side.
const QString F_DATO = QStringLiteral("DATO"), F_BILAGSNR = QStringLiteral("BILAGSNR"),
              F_TYPE = QStringLiteral("MOD_KONTOTYPE_TILHOER"),
              F_NOEGLE = QStringLiteral("MOD_KONTO_PARTNER_ID"),
              F_NAVN = QStringLiteral("MOD_KONTO_NAVN"), F_TEKST = QStringLiteral("TEKST"),
              F_BELOB = QStringLiteral("BELOB"), F_MODTYPE = QStringLiteral("KONTOTYPE_TILHOER"),
              F_MODNOEGLE = QStringLiteral("KONTO_PARTNER_ID"),
              F_MODNAVN = QStringLiteral("KONTO_NAVN"), F_MOMS = QStringLiteral("MOMSTYPE_ID"),
              F_KONTOTYPE = QStringLiteral("KONTOTYPE"), F_FORFALD = QStringLiteral("FORFALDSDATO"),
              F_SENDT = QStringLiteral("SENDT_TIL_BANK");

// Null and empty text come out alike, so callers can compare a stored value with an editor's text
// without testing for null first.
QString textOf(const QVariant &v)
{
    return db::isNullVariant(v) ? QString() : v.toString();
}

// Gives zero with two decimals both for null and for text that cannot be read as a number, so sums
// and comparisons can use the result directly. Input that must be refused when it is wrong goes
// through KladdeParseBelob in EditCell instead.
db::Decimal decimalOf(const QVariant &v)
{
    if (db::isNullVariant(v))
        return db::Decimal(0, 2);
    // The exact type is tested because canConvert also accepts types that merely have a
    // conversion. Other types take the way over their text below.
    if (v.canConvert<db::Decimal>() && v.userType() == qMetaTypeId<db::Decimal>())
        return v.value<db::Decimal>();
    return db::Decimal::fromString(v.toString()).value_or(db::Decimal(0, 2));
}

// A date typed as dd-MM-yyyy, dd.MM.yyyy, ddMMyyyy or the ISO form; empty for none.
std::optional<QDate> parseDate(const QString &Text)
{
    // Blank text gives a filled optional with an invalid date, which EditCell stores as null. An
    // empty optional means that the text is not a date, and EditCell then refuses the edit.
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return QDate();
    // The formats are tried in this order and the first one that gives a valid date wins. Day
    // comes before month in each form except the ISO one, so 05-03-2024 is the fifth of March.
    for (const char *f : {"dd-MM-yyyy", "dd.MM.yyyy", "d-M-yyyy", "d.M.yyyy", "ddMMyyyy",
                          "yyyy-MM-dd", "dd-MM-yy", "dd.MM.yy", "ddMMyy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx, so years before 1950 are moved a century on:
            // 05-03-24 is first 1924 and becomes 2024, while 05-03-75 stays 1975. The border lies
            // between 49, which gives 2049, and 50, which gives 1950.
            if (d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return std::nullopt;
}

// A cell edited as a line of text that goes to the model as typed; the model decides.
class TextDelegate : public QStyledItemDelegate
{
public:
    // The function passed in turns the stored value into the text the user edits. It also serves
    // as the measure of change in setModelData, so it must give the same text for the same value.
    TextDelegate(std::function<QString(const QVariant &)> shown, QObject *parent)
        : QStyledItemDelegate(parent)
        , shown(std::move(shown))
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("textEditor"));
        return line;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(shown(index.data(Qt::EditRole)));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        const QString text = static_cast<QLineEdit *>(editor)->text();
        // Text that still equals what the editor was opened with is not passed on. Without this
        // test, opening and leaving a cell would post the line and commit, since EditCell posts
        // whatever it accepts.
        if (text != shown(index.data(Qt::EditRole)))
            model->setData(index, text, Qt::EditRole);
    }

private:
    std::function<QString(const QVariant &)> shown;
};

// A drop-down of keys and texts read for the row when it opens; an editable one passes a typed
// text that names no entry to the model as it stands.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    using Items = std::function<QList<std::pair<QString, QString>>(const QModelIndex &)>;
    // The items function is called when the drop-down opens, not here, so the list can depend on
    // the row being edited.
    ChoiceDelegate(Items items, bool typed, QObject *parent)
        : QStyledItemDelegate(parent)
        , items(std::move(items))
        , typed(typed)
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("choiceEditor"));
        combo->setEditable(typed);
        // The blank entry lets the user empty the field. It takes index 0, which is why
        // setEditorData falls back to 0 and the search in setModelData starts at 1.
        combo->addItem(QString(), QString());
        for (const auto &[key, text] : items(index))
            combo->addItem(text, key);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // Entries are found by key, not by text. A key missing from the list selects the blank
        // entry, and an editable drop-down then shows the stored value as text, so that the value
        // is visible and not lost when the editor closes.
        const int at = combo->findData(textOf(index.data(Qt::EditRole)));
        combo->setCurrentIndex(std::max(at, 0));
        if (at < 0 && typed)
            combo->setEditText(textOf(index.data(Qt::EditRole)));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        QString value = combo->currentData().toString();
        // The text differs from the current entry only when the user has typed something, and then
        // currentData may still belong to the entry chosen before. The typed text therefore has to
        // decide the value.
        if (typed && combo->currentText() != combo->itemText(combo->currentIndex())) {
            // A typed number names the entry of that number; any other text goes to the line
            // procedure, which refuses what names nothing.
            const QString typedText = combo->currentText().trimmed();
            value = typedText;
            // An entry's text is the number, a space and the name, so the part before the first
            // space is compared. If the list holds "1010 Kasse" with the key K55, typing 1010
            // stores K55. With equal numbers the first entry in the list wins.
            for (int i = 1; i < combo->count(); ++i)
                if (combo->itemText(i).section(u' ', 0, 0) == typedText) {
                    value = combo->itemData(i).toString();
                    break;
                }
        }
        // As in TextDelegate, an unchanged value is not sent to the model, so that looking at the
        // list does not post the line.
        if (value != textOf(index.data(Qt::EditRole)))
            model->setData(index, value, Qt::EditRole);
    }

private:
    Items items;
    bool typed;
};

} // namespace

// The lines as the grid edits them: each edit applies the line rules and is posted through the
// line procedure at once.
class TKladdeLinjeModel : public db::DataSetModel
{
public:
    // The window supplies both the rules and the edit state, so the model works only together with
    // the form it is given. It does not own the form or the data set.
    TKladdeLinjeModel(db::DataSet *ds, TfrmPosteringsKladde *window)
        : db::DataSetModel(ds)
        , window(window)
    {}

    // The value is not stored here. EditCell converts and checks it, writes it to the data set and
    // posts the line, so one call can change several fields of the row. True is returned only when
    // EditCell reports that the line was posted.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
            return false;
        const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column()));
        bool taken = false;
        // The result starts as false, so an exception inside EditCell counts as a refused edit and
        // does not travel out into Qt's item view code.
        shell::showErrorsOf([&] { taken = window->EditCell(index.row(), field, value); });
        return taken;
    }

    // Whether a cell opens depends on the whole journal through Editable and, for the tax type, on
    // the row's own KONTOTYPE. The base class's flags are only narrowed, never widened. setData
    // asks this method too, so the rule also holds for changes that do not come from an editor.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DataSetModel::flags(index);
        if (!index.isValid())
            return f;
        const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column()));
        const bool open =
            window->Editable() &&
            (field == F_DATO || field == F_BILAGSNR || field == F_TYPE || field == F_NOEGLE ||
             field == F_TEKST || field == F_BELOB || field == F_MODTYPE || field == F_MODNOEGLE ||
             field == F_FORFALD ||
             (field == F_MOMS && KladdeMomsTilladt(textOf(dataSet()->value(
                                     index.row(), dataSet()->fieldIndex(F_KONTOTYPE))))));
        if (!open)
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    TfrmPosteringsKladde *window;
};

// The posting table as the posting grid shows it: "Konto" (the account number, with the partner's
// number when the posting has a partner), "Navn" (the partner's full name or the account's name),
// "Beløb", and the hidden partner and error text. The engine fills the table between
// beginRebuild and endRebuild, so the grid is told once per rebuild.
class TPosteringsModel : public QAbstractTableModel
{
public:
    // The order must match the names array in headerData, which is indexed by it. Kolonner stands
    // last and is the number of columns.
    enum Kolonne { Konto, Navn, Belob, PartnerId, FejlTekst, KontoId, Kolonner };

    // Field positions are looked up once, here. The posting fields must therefore already be in
    // the table when the model is made, and the table's structure must not change afterwards.
    TPosteringsModel(memtable::MemTable *table, const TfrmPosteringsKladde *window)
        : table(table)
        , window(window)
        , fKonto(table->fieldIndex(QStringLiteral("KONTO_ID")))
        , fPartner(table->fieldIndex(QStringLiteral("PARTNER_ID")))
        , fBelob(table->fieldIndex(QStringLiteral("BELOB")))
        , fFejl(table->fieldIndex(QStringLiteral("FEJL_TEKST")))
    {}

    // Must be paired with endRebuild. In between, the table may be emptied and filled freely,
    // because rowCount answers 0 and the view asks for no row that is about to vanish.
    void beginRebuild()
    {
        beginResetModel();
        rebuilding = true;
    }
    void endRebuild()
    {
        // The flag is lowered before the reset ends, because views ask for the row count in answer
        // to endResetModel and would otherwise see an empty table.
        rebuilding = false;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table has no children, so a valid parent gives 0. The same answer covers a closed
        // table and a running rebuild, and partnerOf, fejlOf and data take their row limit from
        // here.
        return parent.isValid() || rebuilding || !table->active() ? 0 : table->recordCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : Kolonner;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The same names answer the display role and the grid's field name role. The form's column
        // setup refers to KONTO, NAVN and BELOB by these names, so a change here must be made
        // there as well.
        static const char *const names[] = {"KONTO",      "NAVN",       "BELOB",
                                            "PARTNER_ID", "FEJL_TEKST", "KONTO_ID"};
        if (orientation != Qt::Horizontal || section < 0 || section >= Kolonner ||
            (role != Qt::DisplayRole && role != grid::FieldNameRole))
            return QAbstractTableModel::headerData(section, orientation, role);
        return QString::fromLatin1(names[section]);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex &index, int role) const override;

    // A row outside the table gives 0, which callers read as "no partner". This lets
    // CurrentPostingPartner pass on the grid's current row even when there is none and the row is
    // negative.
    int partnerOf(int row) const { return row >= 0 && row < rowCount() ? idOf(row, fPartner) : 0; }
    QString fejlOf(int row) const
    {
        return row >= 0 && row < rowCount() ? table->value(row, fFejl).toString() : QString();
    }

private:
    // Null and 0 both mean that the posting has no such id, so the callers test for a number above
    // zero.
    int idOf(int row, int field) const
    {
        const QVariant v = table->value(row, field);
        return db::isNullVariant(v) ? 0 : v.toInt();
    }

    // Neither pointer is owned: the form creates the table, and passes itself as the window.
    memtable::MemTable *table;
    const TfrmPosteringsKladde *window;
    const int fKonto, fPartner, fBelob, fFejl;
    bool rebuilding = false;
};

// Names and numbers are looked up in the window's maps at each call and are not copied into the
// posting table. An id missing from the maps gives empty text, since QHash and QMap return a
// default value for an unknown key.
QVariant TPosteringsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = index.row();
    const int konto = idOf(row, fKonto);
    const int partner = idOf(row, fPartner);
    switch (index.column()) {
    case Konto: {
        const auto p = window->partnerOpslag.value(partner);
        return KladdePosteringKonto(window->KontoNr(konto), partner, p.first);
    }
    case Navn:
        return partner > 0 ? window->partnerOpslag.value(partner).second : window->KontoNavn(konto);
    case Belob: {
        const QVariant v = table->value(row, fBelob);
        // Null counts as zero, and the amount is brought to two decimals before use. The edit role
        // hands out the number itself and the display role its text, so code that calculates
        // should ask for the edit role.
        const db::Decimal d =
            db::isNullVariant(v) ? db::Decimal(0, 2) : v.value<db::Decimal>().rescaled(2);
        return role == Qt::EditRole
                   ? QVariant::fromValue(d)
                   : QVariant(db::DataSetModel::displayText(QVariant::fromValue(d)));
    }
    case PartnerId:
        return partner;
    case FejlTekst:
        return fejlOf(row);
    case KontoId:
        return konto;
    default:
        return {};
    }
}

// Builds the form in an order that matters: transactions, data sets, memory tables, models,
// commands, grids, connections and last the lookups. Data sets and tables are held by unique_ptr,
// while widgets and actions are Qt children of the form, and this difference is what the
// destructor has to deal with.
TfrmPosteringsKladde::TfrmPosteringsKladde(QWidget *Owner)
    : TBaseFormUvo(Owner)
    , trKladde(std::make_unique<db::Transaction>(&RequireOkonomiSystem().Database()))
    , dsKladder(std::make_unique<db::DataSet>())
    , dsLinjer(std::make_unique<db::DataSet>())
    , dsVaelger(std::make_unique<db::DataSet>())
    , dsMomstyper(std::make_unique<db::DataSet>())
    , dsKonti(std::make_unique<db::DataSet>())
    , dsPartnere(std::make_unique<db::DataSet>())
    , mtLinjer(std::make_unique<memtable::MemTable>(true))
    , mtPosteringer(std::make_unique<memtable::MemTable>(true))
    , mtLinjeDims(std::make_unique<memtable::MemTable>(true))
    , mtPostDims(std::make_unique<memtable::MemTable>(true))
    , mtAfstemning(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("frmPosteringsKladde"));
    setWindowTitle(QStringLiteral("Kladder"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    trKladde->start();
    system.ReadTransaction().startIfNeeded();

    // Reading and writing are split: the data sets select on the system's shared read transaction
    // and write through trKladde. Code that needs to see the form's own writes before they are
    // committed has to query on trKladde, as KopierLinie and RefreshReconciliation do.
    for (db::DataSet *ds : {dsKladder.get(), dsLinjer.get(), dsVaelger.get(), dsMomstyper.get(),
                            dsKonti.get(), dsPartnere.get()}) {
        ds->setDatabase(&system.Database());
        ds->setTransaction(&system.ReadTransaction());
        ds->setUpdateTransaction(trKladde.get());
    }
    dsKladder->setSelectSQL(QStringLiteral("SELECT P.* FROM TUVOFI_POSTKLADDE P WHERE P.DELETED = "
                                           "0 AND P.REGNSKABS_ID = :REGNSKABS_ID"));
    dsLinjer->setSelectSQL(linjeSelect);
    dsLinjer->setDeleteSQL(linjeSlet);
    dsLinjer->setEmptyAsNull(F_NOEGLE);
    dsLinjer->setEmptyAsNull(F_MODNOEGLE);
    // The two name columns are computed from the pick list and are not read with the line. They
    // follow the key as soon as it changes, and a key that is not in the list gives an empty name.
    const auto navn = [this](const QString &keyField) {
        return [this, keyField](const db::DataSet::Record &r) -> QVariant {
            const TVaelgerPost *p = VaelgerPost(r.fieldByName(keyField).asString());
            return p ? p->Tekst : QString();
        };
    };
    dsLinjer->addCalculatedField(F_NAVN, navn(F_NOEGLE));
    dsLinjer->addCalculatedField(F_MODNAVN, navn(F_MODNOEGLE));
    dsVaelger->setSelectSQL(vaelgerSelect);
    dsMomstyper->setSelectSQL(
        QStringLiteral("SELECT M.* FROM TUVOFI_MOMSTYPE M WHERE M.DELETED = 0 AND M.REGNSKABS_ID "
                       "= :REGNSKABS_ID ORDER BY BETEGNELSE"));
    // Blocked and deleted accounts are left out. KontoNr, KontoNavn and SetKontotypeFromKey, which
    // use maps filled from this set, therefore find nothing for such an account.
    dsKonti->setSelectSQL(QStringLiteral(
        "SELECT K.ID, K.KONTONR, K.BESKRIVELSE1 AS BESKRIVELSE, K.KONTOTYPE_TILHOER, "
        "K.KONTOTYPE_ID FROM TUVOFI_KONTO K WHERE K.DELETED = 0 AND K.REGNSKABS_ID = "
        ":REGNSKABS_ID AND COALESCE(K.SPAERRET, 0) = 0"));
    dsPartnere->setSelectSQL(
        QStringLiteral("SELECT P.PARTNER_ID, P.FULDENAVN, P.PARTNERNR FROM "
                       "SP_UVO_PARTNER_SAMLET(:REGNSKABS_ID) P WHERE P.PARTNER_ID IS NOT NULL"));

    model = std::make_unique<TKladdeLinjeModel>(dsLinjer.get(), this);
    // The fields are added before the tables are opened, and the two models below come after that,
    // because TPosteringsModel looks up its field positions when it is made.
    BogforingAddLineFields(*mtLinjer, true, 250);
    BogforingAddPostingFields(*mtPosteringer);
    BogforingAddDimensionFields(*mtLinjeDims);
    BogforingAddDimensionFields(*mtPostDims);
    TSumAfPosteringer::AddReconciliationFields(*mtAfstemning);
    for (memtable::MemTable *t : {mtLinjer.get(), mtPosteringer.get(), mtLinjeDims.get(),
                                  mtPostDims.get(), mtAfstemning.get()})
        t->open();
    posteringsModel = std::make_unique<TPosteringsModel>(mtPosteringer.get(), this);
    afstemningsModel = std::make_unique<memtable::MemTableModel>(mtAfstemning.get());

    // Commands. The imports are in kladde_import.h; printing and the bank file follow their
    // implementations (kladde_posting_link.h), the customer card its opener (kontokort_link.h).
    actLuk = UvoNewAction(this, QStringLiteral("Luk"), "actLuk");
    actGem =
        UvoNewAction(this, QStringLiteral("Gem"), "actGem", QKeySequence(Qt::CTRL | Qt::Key_S));
    actOpret =
        UvoNewAction(this, QStringLiteral("Opret"), "actOpret", QKeySequence(Qt::Key_Insert));
    actSlet = UvoNewAction(this, QStringLiteral("Slet"), "actSlet", QKeySequence(Qt::Key_Delete));
    actBogforAlle = UvoNewAction(this, QStringLiteral("Bogfør alle"), "actBogforAlle");
    actBogforValgte = UvoNewAction(this, QStringLiteral("Bogfør valgte"), "actBogforValgte");
    actSimulerBogforing =
        UvoNewAction(this, QStringLiteral("Simuler bogføring"), "actSimulerBogforing");
    actImporterIndbetaling =
        UvoNewAction(this, QStringLiteral("Importer indbetaling"), "actImporterIndbetaling");
    actImporterCSV = UvoNewAction(this, QStringLiteral("Importer fra CSV fil"), "actImporterCSV");
    actProloen = UvoNewAction(this, QStringLiteral("Proløn"), "actProloen");
    actProloenAuto = UvoNewAction(this, QStringLiteral("Proløn auto indlæsning"), "actProloenAuto");
    actSletAlle = UvoNewAction(this, QStringLiteral("Slet alle linier"), "actSletAlle");
    actVisKontodetaljer = UvoNewAction(this, QStringLiteral("Vis kontodetaljer"),
                                       "actVisKontodetaljer", QKeySequence(Qt::CTRL | Qt::Key_E));
    actDanBetalingsfil =
        UvoNewAction(this, QStringLiteral("Dan betalingsfil til bank"), "actDanBetalingsfil");
    actAktiverKladde = UvoNewAction(this, QStringLiteral("Aktiver kladde"), "actAktiverKladde");
    actUdskrivKladde = UvoNewAction(this, QStringLiteral("Kladde"), "actUdskrivKladde");
    actUdskrivPosteringsbalance =
        UvoNewAction(this, QStringLiteral("Posteringsbalance"), "actUdskrivPosteringsbalance");
    actUdskrivAfstemning = UvoNewAction(this, QStringLiteral("Afstemning"), "actUdskrivAfstemning");
    actVisSlettede = UvoNewAction(this, QStringLiteral("Vis slettede kladder"), "actVisSlettede");
    actVisSlettede->setCheckable(true);
    actVisForfaldsdato =
        UvoNewAction(this, QStringLiteral("Vis forfaldsdato"), "actVisForfaldsdato");
    actVisForfaldsdato->setCheckable(true);
    actEksporterAlle = UvoNewAction(this, QStringLiteral("Alle"), "actEksporterAlle");
    actEksporterValgte = UvoNewAction(this, QStringLiteral("Valgte"), "actEksporterValgte");
    actKopierTilHoejre =
        UvoNewAction(this, QStringLiteral("Kopier ovenstående felt og gå til højre"),
                     "actKopierTilHoejre", QKeySequence(Qt::Key_F8));
    actKopierNed = UvoNewAction(this, QStringLiteral("Kopier ovenstående felt og gå ned"),
                                "actKopierNed", QKeySequence(Qt::SHIFT | Qt::Key_F8));
    actKopierLinie = UvoNewAction(this, QStringLiteral("Kopier linie"), "actKopierLinie",
                                  QKeySequence(Qt::CTRL | Qt::Key_F8));
    actVaelgKonto = UvoNewAction(this, QStringLiteral("Vælg konto"), "actVaelgKonto",
                                 QKeySequence(Qt::CTRL | Qt::Key_H));
    actIndsaetVedMarkoer =
        UvoNewAction(this, QStringLiteral("Indsæt ved markør"), "actIndsaetVedMarkoer",
                     QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actSlaaOCR = UvoNewAction(this, QStringLiteral("Slå OCRlinje op"), "actSlaaOCR");
    actNedtaelSerienr = UvoNewAction(this, QStringLiteral("Nedtæl serienr"), "actNedtaelSerienr");
    actVisKundekontokort =
        UvoNewAction(this, QStringLiteral("Vis Kunde kontokort"), "actVisKundekontokort");
    // Off until UpdateActions, which runs at the end of the constructor, has asked whether the
    // functions behind these commands are available.
    for (QAction *later :
         {actDanBetalingsfil, actUdskrivKladde, actUdskrivPosteringsbalance, actUdskrivAfstemning})
        later->setEnabled(false);
    posting = new TKladdePosting(*this);

    auto *menuBar = new QMenuBar(this);
    menuBar->addMenu(QStringLiteral("&Filer"))->addAction(actLuk);
    QMenu *rediger = menuBar->addMenu(QStringLiteral("&Rediger"));
    rediger->addAction(actOpret);
    rediger->addAction(actSlet);
    QMenu *funktioner = menuBar->addMenu(QStringLiteral("&Funktioner"));
    funktioner->addAction(actBogforAlle);
    funktioner->addAction(actBogforValgte);
    funktioner->addAction(actSimulerBogforing);
    QMenu *importer = funktioner->addMenu(QStringLiteral("Import"));
    importer->addAction(actImporterIndbetaling);
    importer->addAction(actImporterCSV);
    importer->addAction(actProloen);
    for (QAction *a :
         {actProloenAuto, actSletAlle, actVisKontodetaljer, actDanBetalingsfil, actAktiverKladde})
        funktioner->addAction(a);
    QMenu *udskriv = menuBar->addMenu(QStringLiteral("Udskriv"));
    udskriv->addAction(actUdskrivKladde);
    udskriv->addAction(actUdskrivPosteringsbalance);
    udskriv->addAction(actUdskrivAfstemning);
    QMenu *visning = menuBar->addMenu(QStringLiteral("Visning"));
    visning->addAction(actVisSlettede);
    visning->addAction(actVisForfaldsdato);
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbKladde"));
    for (QAction *a :
         {actOpret, actSlet, actBogforValgte, actBogforAlle, actSimulerBogforing, actAktiverKladde})
        toolBar->addAction(a);

    auto *lblVaelg = new QLabel(QStringLiteral("Vælg Kladde:"), this);
    cbKladde = new QComboBox(this);
    cbKladde->setObjectName(QStringLiteral("cbKladde"));
    cbKladde->setMinimumWidth(200);
    cbSkjulBalancerende = new QCheckBox(QStringLiteral("Skjul balancerende linier"), this);
    cbSkjulBalancerende->setObjectName(QStringLiteral("cbSkjulBalancerende"));
    cbSkjulBalancerende->setVisible(false);
    cbForfaldenDagsdato = new QCheckBox(QStringLiteral("Forfalden dagsdato"), this);
    cbForfaldenDagsdato->setObjectName(QStringLiteral("cbForfaldenDagsdato"));
    cbForfaldenDagsdato->setVisible(false);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblFejl = new QLabel(this);
    lblFejl->setObjectName(QStringLiteral("lblFejl"));
    lblFejl->setStyleSheet(QStringLiteral("color: red;"));
    lblFejl->setWordWrap(true);

    cxgLinjer = new grid::GridView(this);
    cxgLinjer->setObjectName(QStringLiteral("cxgLinjer"));
    cxgLinjer->setSourceModel(model.get());
    // The selection is kept by this field, so selectedIds gives line ids and Slet can turn them
    // straight into numbers.
    cxgLinjer->setKeyField(QStringLiteral("ID"));
    cxgLinjer->setMultiSelect(true);
    cxgLinjer->setIncrementalSearch(false);

    // A letter that is not in the list is shown as it is stored, so an unexpected value stays
    // visible in the grid.
    const auto typeText = [](const QVariant &v) {
        for (const auto &[key, text] : registertyper)
            if (key == textOf(v))
                return text;
        return textOf(v);
    };
    const auto typeItems = [](const QModelIndex &) { return registertyper; };
    // The user sees the account or partner number and not the key: K55 is shown as 1010 if that is
    // the number of the account. A key without an entry is shown unchanged, which tells it apart
    // from an empty field.
    const auto keyText = [this](const QVariant &v) {
        const TVaelgerPost *p = VaelgerPost(textOf(v));
        return p ? QString::number(p->Nummer) : textOf(v);
    };
    // The list is limited to the register type in the same row and the same side, which is why the
    // type field is passed in. The text must begin with the number and a space, because
    // ChoiceDelegate finds a typed number that way.
    const auto keyItems = [this](const QString &typeField) {
        return [this, typeField](const QModelIndex &index) {
            // The index comes from the grid, whose rows may be filtered or sorted. It has to be
            // mapped to the data set's row before a value is read, otherwise the type of another
            // line would choose the list.
            const int row = cxgLinjer->gridModel()->mapToSource(index).row();
            const QString type = textOf(dsLinjer->value(row, dsLinjer->fieldIndex(typeField)));
            QList<std::pair<QString, QString>> items;
            for (const TVaelgerPost &p : VaelgerPoster(type))
                items.append({p.UnikId, QString::number(p.Nummer) + u' ' + p.Tekst});
            return items;
        };
    };
    // The stored id is turned into its code by a search through the tax types. An id that is not
    // found, such as the 0 a new line gets when no type has that id, is shown as blank.
    const auto momsText = [this](const QVariant &v) {
        if (db::isNullVariant(v) || !dsMomstyper->active())
            return QString();
        for (int r = 0; r < dsMomstyper->recordCount(); ++r)
            if (dsMomstyper->value(r, dsMomstyper->fieldIndex(QStringLiteral("ID"))).toInt() ==
                v.toInt())
                return textOf(
                    dsMomstyper->value(r, dsMomstyper->fieldIndex(QStringLiteral("KODE"))));
        return QString();
    };
    const auto momsItems = [this](const QModelIndex &) {
        QList<std::pair<QString, QString>> items;
        for (int r = 0; dsMomstyper->active() && r < dsMomstyper->recordCount(); ++r)
            items.append(
                {dsMomstyper->value(r, dsMomstyper->fieldIndex(QStringLiteral("ID"))).toString(),
                 textOf(dsMomstyper->value(r, dsMomstyper->fieldIndex(QStringLiteral("KODE"))))});
        return items;
    };
    const auto dateText = [](const QVariant &v) {
        return db::isNullVariant(v) ? QString() : v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    };
    // Columns take a function that makes the delegate for a given parent, so the delegate is owned
    // by that parent. The flag tells whether free text is allowed: the keys allow it, the types
    // and the tax type do not.
    const auto choice = [](ChoiceDelegate::Items items, bool typed) {
        return [items, typed](QObject *parent) -> QAbstractItemDelegate * {
            return new ChoiceDelegate(items, typed, parent);
        };
    };
    const auto typedText = [](std::function<QString(const QVariant &)> shown) {
        return [shown](QObject *parent) -> QAbstractItemDelegate * {
            return new TextDelegate(shown, parent);
        };
    };

    grid::Column dato(F_DATO, QStringLiteral("Dato"));
    dato.displayText = dateText;
    dato.editor = typedText(dateText);
    grid::Column bilagsnr(F_BILAGSNR, QStringLiteral("Bilagsnr"));
    bilagsnr.wholeNumber = true;
    bilagsnr.minimum = 0;
    bilagsnr.maximum = 999999999;
    grid::Column type(F_TYPE, QStringLiteral("Type"));
    type.displayText = typeText;
    type.editor = choice(typeItems, false);
    grid::Column konto(F_NOEGLE, QStringLiteral("Konto"));
    konto.displayText = keyText;
    konto.editor = choice(keyItems(F_TYPE), true);
    grid::Column kontoNavn(F_NAVN, QStringLiteral("Konto navn"));
    grid::Column tekst(F_TEKST, QStringLiteral("Tekst"));
    tekst.editable = true;
    // The same limit is applied in EditCell, which also cuts text that reaches the line in other
    // ways than through this editor.
    tekst.maxLength = 50;
    grid::Column belob(F_BELOB, QStringLiteral("Beløb"), QStringLiteral(",0.00;-,0.00"));
    belob.alignment = Qt::AlignRight;
    belob.editor = typedText([](const QVariant &v) {
        return db::isNullVariant(v) ? QString() : UvoAmountText(decimalOf(v));
    });
    grid::Column modType(F_MODTYPE, QStringLiteral("Type"));
    modType.displayText = typeText;
    modType.editor = choice(typeItems, false);
    grid::Column modKonto(F_MODNOEGLE, QStringLiteral("Mod konto"));
    modKonto.displayText = keyText;
    modKonto.editor = choice(keyItems(F_MODTYPE), true);
    grid::Column modNavn(F_MODNAVN, QStringLiteral("Modkonto navn"));
    grid::Column moms(F_MOMS, QStringLiteral("Moms"));
    moms.displayText = momsText;
    moms.editor = choice(momsItems, false);
    grid::Column forfald(F_FORFALD, QStringLiteral("Forfald"));
    forfald.displayText = dateText;
    forfald.editor = typedText(dateText);
    moms.visible = system.Config().VIS_MOMS;
    // Starts hidden. ApplyColumns shows this column according to actVisForfaldsdato, and
    // KladdeChosen sets that command from the journal's own setting.
    forfald.visible = false;
    grid::Column sendt(F_SENDT, QStringLiteral("Sendt til bank"));
    sendt.visible = false;
    sendt.displayText = dateText;
    cxgLinjer->setColumns({dato, bilagsnr, type, konto, kontoNavn, tekst, belob, modType, modKonto,
                           modNavn, moms, forfald, sendt});
    // The remaining fields of the line are needed by the code but are of no use in the grid, so
    // they are kept out of sight here.
    for (const QString &hidden : {QStringLiteral("ID"), QStringLiteral("POSTKLADDE_ID"),
                                  F_KONTOTYPE, QStringLiteral("DELETED"), QStringLiteral("CREATED"),
                                  QStringLiteral("LASTUPDATE"), QStringLiteral("REGNSKABS_ID"),
                                  QStringLiteral("BEMAERKNING"), QStringLiteral("REFERENCE"),
                                  QStringLiteral("PBS_STATUS_KODE"), QStringLiteral("OPR_BILAG_ID"),
                                  QStringLiteral("BILAGS_LINJENR"), QStringLiteral("MARKED")})
        cxgLinjer->setFieldShown(hidden, false);
    // The hook gets the data set's row, not the row on the screen. It marks a date outside the
    // accounting year in red and shades the tax cell where the line's account type does not allow
    // tax. That is the same test as in the model's flags, so shading and editing agree.
    cxgLinjer->gridModel()->setCellStyleHook([this](int row, const QString &field) {
        grid::CellStyle style;
        // The grid may ask for a row that the data set no longer has, for example around a reload,
        // and reading it would go outside the records.
        if (row < 0 || row >= dsLinjer->recordCount())
            return style;
        const TUvoConfig &c = RequireOkonomiSystem().Config();
        if (field == F_DATO &&
            KladdeDatoUdenforAar(dsLinjer->value(row, dsLinjer->fieldIndex(F_DATO)).toDate(),
                                 c.POSTERINGSDATO, c.SLUT_REGNSKABSAAR))
            style.foreground = Qt::red;
        if (field == F_MOMS &&
            !KladdeMomsTilladt(textOf(dsLinjer->value(row, dsLinjer->fieldIndex(F_KONTOTYPE)))))
            style.background = grid::closedCellColor();
        return style;
    });
    // Returning true stops the grid from handling the key itself. Enter with Ctrl is passed on,
    // because it belongs to the shortcut below that appends a line.
    cxgLinjer->setKeyHook([this](int key, Qt::KeyboardModifiers modifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (modifiers & Qt::ControlModifier)
            return false;
        shell::showErrorsOf([&] {
            SavePending();
            // Enter goes on to the next cell, and from the last one to the next row.
            const QList<int> columns = cxgLinjer->visibleColumnsInOrder();
            const int at = columns.indexOf(cxgLinjer->columnOfField(cxgLinjer->currentField()));
            const int row = cxgLinjer->currentSourceRow();
            if (at >= 0 && at + 1 < columns.size()) {
                cxgLinjer->setCurrentCell(row, grid::fieldNameOf(model.get(), columns[at + 1]));
            } else {
                const QList<int> rows = cxgLinjer->sourceRowsInViewOrder();
                // A row that is not in the view gives -1 + 1 = 0, which the test for next > 0
                // catches. With three rows, Enter on the last gives 2 + 1 = 3, which is not below
                // the size, so the focus stays where it is.
                const int next = rows.indexOf(row) + 1;
                if (next > 0 && next < rows.size())
                    cxgLinjer->setCurrentCell(rows[next], F_DATO);
            }
        });
        return true;
    });

    // Ctrl+Enter appends a row also from an open cell editor, whose edit is taken first.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *append = new QShortcut(keys, cxgLinjer);
        // The wider context is needed because the open cell editor is a child of the grid and
        // holds the keyboard focus. A plain widget shortcut would not fire while the user is
        // typing in a cell.
        append->setContext(Qt::WidgetWithChildrenShortcut);
        connect(append, &QShortcut::activated, this, [this] {
            // Moving the focus out of the editor makes its delegate hand over the text, so
            // EditCell has dealt with it before NewLine starts. Without this line the typed text
            // would still be in the editor when the row is added.
            cxgLinjer->setFocus();
            shell::showErrorsOf([this] { NewLine(-1); });
        });
    }

    pmLinjer = new QMenu(this);
    pmLinjer->setObjectName(QStringLiteral("pmLinjer"));
    for (QAction *a : {actBogforValgte, actBogforAlle, actVisKontodetaljer, actDanBetalingsfil})
        pmLinjer->addAction(a);
    QMenu *eksporter = pmLinjer->addMenu(QStringLiteral("Eksporter"));
    eksporter->addAction(actEksporterAlle);
    eksporter->addAction(actEksporterValgte);
    pmLinjer->addAction(actSlet);
    QMenu *kopier = pmLinjer->addMenu(QStringLiteral("Kopier"));
    kopier->addAction(actKopierTilHoejre);
    kopier->addAction(actKopierLinie);
    pmLinjer->addAction(actVaelgKonto);
    cxgLinjer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgLinjer, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmLinjer->popup(cxgLinjer->viewport()->mapToGlobal(p)); });
    pmPosteringer = new QMenu(this);
    pmPosteringer->setObjectName(QStringLiteral("pmPosteringer"));
    pmPosteringer->addAction(actVisKundekontokort);

    cxgPosteringer = new grid::GridView(this);
    cxgPosteringer->setObjectName(QStringLiteral("cxgPosteringer"));
    cxgPosteringer->setSourceModel(posteringsModel.get());
    cxgPosteringer->setIncrementalSearch(false);
    cxgPosteringer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgPosteringer->setAutoColumnWidth(true);
    {
        grid::Column belob(QStringLiteral("BELOB"), QStringLiteral("Beløb"), QStringLiteral("0.00"),
                           true, 0, grid::Summary::Sum);
        belob.alignment = Qt::AlignRight;
        cxgPosteringer->setColumns({grid::Column(QStringLiteral("KONTO"), QStringLiteral("Konto")),
                                    grid::Column(QStringLiteral("NAVN"), QStringLiteral("Navn")),
                                    belob});
    }
    cxgPosteringer->setFooterVisible(true);
    // A posting with an error stays red even when the view is switched off. The grey colour tells
    // that the postings are no longer kept up to date.
    cxgPosteringer->gridModel()->setCellStyleHook([this](int row, const QString &) {
        grid::CellStyle style;
        if (!posteringsModel->fejlOf(row).isEmpty())
            style.foreground = Qt::red;
        else if (!cbAktiv->isChecked())
            style.foreground = palette().color(QPalette::Disabled, QPalette::Text);
        return style;
    });
    cxgPosteringer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgPosteringer, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        pmPosteringer->popup(cxgPosteringer->viewport()->mapToGlobal(p));
    });
    // The colour hook above reads this box at each call, so the box must exist before the first
    // posting is drawn. It is ticked before its signal is connected, so SetAktiv does not run
    // during construction.
    cbAktiv = new QCheckBox(QStringLiteral("Aktiv"), this);
    cbAktiv->setObjectName(QStringLiteral("cbAktiv"));
    cbAktiv->setChecked(true);

    cxgAfstemning = new grid::GridView(this);
    cxgAfstemning->setObjectName(QStringLiteral("cxgAfstemning"));
    cxgAfstemning->setSourceModel(afstemningsModel.get());
    cxgAfstemning->setIncrementalSearch(false);
    cxgAfstemning->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgAfstemning->setAutoColumnWidth(true);
    {
        const QString beloeb = QStringLiteral(",0.00;-,0.00");
        QList<grid::Column> columns = {
            grid::Column(QStringLiteral("KONTONR"), QStringLiteral("Konto")),
            grid::Column(QStringLiteral("KONTONAVN"), QStringLiteral("Navn")),
            grid::Column(QStringLiteral("NUVSALDO"), QStringLiteral("Nuv. saldo"), beloeb),
            grid::Column(QStringLiteral("BEVAEGELSE"), QStringLiteral("Bevægelse"), beloeb),
            grid::Column(QStringLiteral("NYSALDO"), QStringLiteral("Ny saldo"), beloeb)};
        // The first two columns are texts; the amounts start at position 2.
        for (int c = 2; c < columns.size(); ++c)
            columns[c].alignment = Qt::AlignRight;
        cxgAfstemning->setColumns(columns);
    }

    // Both timers fire once and are restarted at each change, so a run of quick edits gives one
    // rebuild after the last of them. The postings follow after half a second, the reconciliation,
    // which queries the database, after two seconds.
    tmrPosteringer = new QTimer(this);
    tmrPosteringer->setObjectName(QStringLiteral("tmrPosteringer"));
    tmrPosteringer->setSingleShot(true);
    tmrPosteringer->setInterval(500);
    tmrAfstemning = new QTimer(this);
    tmrAfstemning->setObjectName(QStringLiteral("tmrAfstemning"));
    tmrAfstemning->setSingleShot(true);
    tmrAfstemning->setInterval(2000);

    pnlBund = new QWidget(this);
    pnlBund->setObjectName(QStringLiteral("pnlBund"));
    auto *bund = new QVBoxLayout(pnlBund);
    bund->setContentsMargins(0, 0, 0, 0);
    auto *gitre = new QHBoxLayout;
    auto *gbPosteringer = new QGroupBox(QStringLiteral("Posteringsbalance"), pnlBund);
    gbPosteringer->setObjectName(QStringLiteral("gbPosteringsbalance"));
    auto *posteringer = new QVBoxLayout(gbPosteringer);
    posteringer->addWidget(cbAktiv);
    posteringer->addWidget(cxgPosteringer, 1);
    auto *gbAfstemning = new QGroupBox(QStringLiteral("Afstemning"), pnlBund);
    gbAfstemning->setObjectName(QStringLiteral("gbAfstemning"));
    auto *afstemning = new QVBoxLayout(gbAfstemning);
    afstemning->addWidget(cxgAfstemning, 1);
    gitre->addWidget(gbPosteringer, 1);
    gitre->addWidget(gbAfstemning, 1);
    bund->addLayout(gitre, 1);
    bund->addWidget(lblFejl);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(cxgLinjer);
    splitter->addWidget(pnlBund);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *top = new QHBoxLayout;
    top->addWidget(lblVaelg);
    top->addWidget(cbKladde);
    top->addWidget(cbSkjulBalancerende);
    top->addWidget(cbForfaldenDagsdato);
    top->addWidget(lblStatus, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    resize(1100, 640);

    // Wraps a method so that an exception is shown to the user and does not escape into Qt's
    // signal handling. New commands should be connected through this or through the same
    // showErrorsOf call.
    const auto guarded = [this](void (TfrmPosteringsKladde::*member)()) {
        return [this, member] { shell::showErrorsOf([this, member] { (this->*member)(); }); };
    };
    connect(actLuk, &QAction::triggered, this, &QWidget::close);
    connect(actGem, &QAction::triggered, this, guarded(&TfrmPosteringsKladde::Gem));
    connect(actOpret, &QAction::triggered, this, guarded(&TfrmPosteringsKladde::Opret));
    connect(actSlet, &QAction::triggered, this, guarded(&TfrmPosteringsKladde::Slet));
    connect(actSletAlle, &QAction::triggered, this, guarded(&TfrmPosteringsKladde::SletAlle));
    connect(actKopierLinie, &QAction::triggered, this, guarded(&TfrmPosteringsKladde::KopierLinie));
    connect(actKopierTilHoejre, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { KopierOvenstaaende(true); }); });
    connect(actKopierNed, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { KopierOvenstaaende(false); }); });
    connect(actVaelgKonto, &QAction::triggered, this, guarded(&TfrmPosteringsKladde::VaelgKonto));
    connect(actIndsaetVedMarkoer, &QAction::triggered, this,
            guarded(&TfrmPosteringsKladde::IndsaetVedMarkoer));
    connect(actNedtaelSerienr, &QAction::triggered, this,
            guarded(&TfrmPosteringsKladde::NedtaelSerienr));
    connect(actAktiverKladde, &QAction::triggered, this,
            guarded(&TfrmPosteringsKladde::AktiverKladde));
    connect(actVisKontodetaljer, &QAction::triggered, this,
            guarded(&TfrmPosteringsKladde::VisKontodetaljer));
    connect(actSlaaOCR, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { TfrmOCROpslag::ShowOcrOpslag(this); }); });
    connect(actEksporterAlle, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(false, *cxgLinjer); }); });
    connect(actEksporterValgte, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(true, *cxgLinjer); }); });
    // Uses triggered, not toggled: SetSlettetVisning sets the check mark itself, and toggled would
    // then call it a second time. The due date command below uses toggled on purpose, so that the
    // column also follows when KladdeChosen sets the mark.
    connect(actVisSlettede, &QAction::triggered, this,
            [this](bool on) { shell::showErrorsOf([this, on] { SetSlettetVisning(on); }); });
    connect(actVisForfaldsdato, &QAction::toggled, this, [this] { ApplyColumns(); });
    connect(cbSkjulBalancerende, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    connect(cbForfaldenDagsdato, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    // The loading flag keeps OpenLookups from starting a journal load while it clears and fills
    // the box.
    connect(cbKladde, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading)
            shell::showErrorsOf([this] { KladdeChosen(); });
    });
    // Qt sends activated when the user picks an entry and not when the code sets the index. It
    // comes after currentIndexChanged, so the journal has already been loaded when this step runs.
    connect(cbKladde, &QComboBox::activated, this,
            [this] { shell::showErrorsOf([this] { KladdeValgtAfBrugeren(*this); }); });
    connect(actImporterIndbetaling, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { KladdeImporterIndbetaling(*this); }); });
    connect(actImporterCSV, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { KladdeImporterCsv(*this); }); });
    connect(actProloen, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { KladdeImporterProloen(*this); }); });
    // The opener is a function that may be unset, in which case the command does nothing. The
    // lines are read again afterwards, because that window can change them without going through
    // dsLinjer.
    connect(actProloenAuto, &QAction::triggered, this, [this] {
        shell::showErrorsOf([this] {
            if (ProloenIndlaesningerAabner()) {
                ProloenIndlaesningerAabner()(this);
                LoadJournal(kladdeId);
            }
        });
    });
    connect(cxgLinjer, &grid::GridView::currentSourceRowChanged, this, [this] {
        RestartPostingViewTimer();
        UpdateActions();
    });
    // The selection matters as well as the current row, since commands such as posting selected
    // lines depend on whether something is selected. Restarting the timer does not by itself
    // rebuild the postings: PostingTimerFired stops if nothing is stale.
    connect(cxgLinjer->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        RestartPostingViewTimer();
        UpdateActions();
    });
    connect(tmrPosteringer, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { PostingTimerFired(); }); });
    connect(tmrAfstemning, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { RefreshReconciliation(); }); });
    connect(cbAktiv, &QCheckBox::toggled, this, [this](bool on) { SetAktiv(on); });
    connect(actVisKundekontokort, &QAction::triggered, this,
            guarded(&TfrmPosteringsKladde::VisKundekontokort));
    const auto run = [this](int mode) {
        return [this, mode] { shell::showErrorsOf([this, mode] { posting->RunPosting(mode); }); };
    };
    connect(actBogforAlle, &QAction::triggered, this, run(TKladdePosting::AlleLinier));
    connect(actBogforValgte, &QAction::triggered, this, run(TKladdePosting::ValgteLinier));
    connect(actSimulerBogforing, &QAction::triggered, this, run(TKladdePosting::Simulering));
    const auto postingCommand = [this](void (TKladdePosting::*member)()) {
        return [this, member] { shell::showErrorsOf([this, member] { (posting->*member)(); }); };
    };
    connect(actUdskrivKladde, &QAction::triggered, this,
            postingCommand(&TKladdePosting::UdskrivKladde));
    connect(actUdskrivPosteringsbalance, &QAction::triggered, this,
            postingCommand(&TKladdePosting::UdskrivPosteringsbalance));
    connect(actUdskrivAfstemning, &QAction::triggered, this,
            postingCommand(&TKladdePosting::UdskrivAfstemning));
    connect(actDanBetalingsfil, &QAction::triggered, this,
            postingCommand(&TKladdePosting::DanBetalingsfil));
    connect(cxgPosteringer, &QAbstractItemView::doubleClicked, this,
            [this] { shell::showErrorsOf([this] { VisKundekontokort(); }); });
    connect(cxgPosteringer, &grid::GridView::currentSourceRowChanged, this,
            [this] { PostingRowChanged(); });

    // Comes last, because it fills the journal box and the maps that the grid functions above
    // read. UpdateActions must follow to give redigerbar and the commands their first real state.
    OpenLookups();
    UpdateActions();
}

// The models are members and are destroyed before the base class deletes the child widgets, so the
// grids must let go of them first or they would point at deleted models. closeEvent has normally
// committed by now; a window destroyed without being closed loses what is not committed.
TfrmPosteringsKladde::~TfrmPosteringsKladde()
{
    cxgLinjer->setSourceModel(nullptr);
    cxgPosteringer->setSourceModel(nullptr);
    cxgAfstemning->setSourceModel(nullptr);
    if (trKladde->active())
        trKladde->rollback();
}

// Reads the lookups that belong to the current accounts and builds maps from them, so that drawing
// a cell needs no query. The maps are emptied before they are filled, which keeps entries of an
// earlier read from staying behind.
void TfrmPosteringsKladde::OpenLookups()
{
    const TUvoConfig &c = RequireOkonomiSystem().Config();
    for (db::DataSet *ds :
         {dsKladder.get(), dsVaelger.get(), dsMomstyper.get(), dsKonti.get(), dsPartnere.get()})
        ds->setParam(QStringLiteral("REGNSKABS_ID"), c.RegnskabsId);
    dsVaelger->setParam(QStringLiteral("SAMLEDEBITOR"), c.SAMLEDEBITOR_KONTO_ID);
    dsVaelger->setParam(QStringLiteral("SAMLEKREDITOR"), c.SAMLEKREDITOR_KONTO_ID);
    dsVaelger->open();
    // Pointers handed out by VaelgerPost point into this list and become invalid here. They are
    // meant to be used at once and not stored.
    vaelger.clear();
    vaelgerIndex.clear();
    const int unik = dsVaelger->fieldIndex(QStringLiteral("UNIK_ID")),
              nummer = dsVaelger->fieldIndex(QStringLiteral("NUMMER")),
              tekst = dsVaelger->fieldIndex(QStringLiteral("TEKST")),
              type = dsVaelger->fieldIndex(QStringLiteral("KONTOTYPE"));
    for (int r = 0; r < dsVaelger->recordCount(); ++r) {
        TVaelgerPost p{textOf(dsVaelger->value(r, unik)).trimmed(),
                       dsVaelger->value(r, nummer).toLongLong(), textOf(dsVaelger->value(r, tekst)),
                       KladdeRegistertype(textOf(dsVaelger->value(r, type)))};
        // The size before the append is the position the entry is about to get: the first one is
        // stored under index 0. The two statements must keep this order.
        vaelgerIndex.insert(p.UnikId, int(vaelger.size()));
        vaelger.append(p);
    }
    dsKladder->open();
    dsMomstyper->open();
    dsKonti->open();
    // One set fills two maps: the account type for the tax rule in SetKontotypeFromKey, and the
    // number with the name for the posting grid.
    kontotypeAfKonto.clear();
    kontoOpslag.clear();
    for (int r = 0; r < dsKonti->recordCount(); ++r) {
        const int id = dsKonti->value(r, dsKonti->fieldIndex(QStringLiteral("ID"))).toInt();
        kontotypeAfKonto.insert(
            id, dsKonti->value(r, dsKonti->fieldIndex(QStringLiteral("KONTOTYPE_ID"))).toInt());
        kontoOpslag.insert(
            id, {textOf(dsKonti->value(r, dsKonti->fieldIndex(QStringLiteral("KONTONR")))),
                 textOf(dsKonti->value(r, dsKonti->fieldIndex(QStringLiteral("BESKRIVELSE"))))});
    }
    dsPartnere->open();
    partnerOpslag.clear();
    for (int r = 0; r < dsPartnere->recordCount(); ++r)
        partnerOpslag.insert(
            dsPartnere->value(r, dsPartnere->fieldIndex(QStringLiteral("PARTNER_ID"))).toInt(),
            {textOf(dsPartnere->value(r, dsPartnere->fieldIndex(QStringLiteral("PARTNERNR"))))
                 .trimmed(),
             textOf(dsPartnere->value(r, dsPartnere->fieldIndex(QStringLiteral("FULDENAVN"))))});

    // Clearing and filling the box changes its index and would otherwise run KladdeChosen. The
    // guard lowers the flag even if an exception ends the method early.
    loading = true;
    const auto done = qScopeGuard([this] { loading = false; });
    cbKladde->clear();
    // The first entry has the id 0 and means that no journal is chosen, which KladdeChosen answers
    // by closing the lines.
    cbKladde->addItem(QString(), 0);
    for (int r = 0; r < dsKladder->recordCount(); ++r)
        cbKladde->addItem(
            textOf(dsKladder->value(r, dsKladder->fieldIndex(QStringLiteral("TEKST")))),
            dsKladder->value(r, dsKladder->fieldIndex(QStringLiteral("ID"))).toInt());
}

// Gives the entries that may be picked under a register type, in the order of their numbers as
// read. EditCell also uses the result to see whether a type has exactly one entry.
QList<TfrmPosteringsKladde::TVaelgerPost>
TfrmPosteringsKladde::VaelgerPoster(const QString &RegisterType) const
{
    QList<TVaelgerPost> poster;
    for (const TVaelgerPost &p : vaelger)
        if (KladdeVaelgerViser(RegisterType, p.Kontotype))
            poster.append(p);
    return poster;
}

const TfrmPosteringsKladde::TVaelgerPost *
TfrmPosteringsKladde::VaelgerPost(const QString &UnikId) const
{
    // The key is trimmed and put in upper case, so a typed " k12" finds K12. The stored keys
    // already have a capital prefix from the select. An unknown key gives a null pointer, which
    // callers must test.
    const auto found = vaelgerIndex.constFind(UnikId.trimmed().toUpper());
    return found == vaelgerIndex.constEnd() ? nullptr : &vaelger[*found];
}

// Returns what UpdateActions last worked out and calculates nothing itself. After a change to the
// journal, the lock or the deleted view, UpdateActions has to run before this answer can be relied
// on.
bool TfrmPosteringsKladde::Editable() const
{
    return redigerbar;
}

// Collects the facts the rules in KladdeHandlingerFor need, so the decision about commands lies in
// one function and not in the window. An empty set of lines and a closed one both count as having
// no lines.
KladdeTilstand TfrmPosteringsKladde::currentState() const
{
    KladdeTilstand s;
    s.KladdeValgt = kladdeId > 0;
    s.Inaktiv = kladdeInaktiv;
    s.DisableRedigering = kladdeLaast;
    s.LinjerAabne = dsLinjer->active();
    s.SlettetVisning = slettetVisning;
    s.Kladdetype = kladdetype;
    s.LinjerFindes = dsLinjer->active() && !dsLinjer->isEmpty();
    s.RaekkerValgt = cxgLinjer->selectionModel()->hasSelection();
    // Without a value the question has not been asked yet, because KladdeChosen asks it first when
    // a journal of type 2 is chosen. Until then it counts as not sent.
    s.SendtTilBank = sendtTilBank.value_or(false);
    s.MarkeretBogforing = RequireOkonomiSystem().Config().KLADDE_MARKERET_BOGFORING;
    return s;
}

// Returns false when the id is not in the journal box, and the present choice then stays. True
// means that the journal was chosen, not that its lines can be edited.
bool TfrmPosteringsKladde::VaelgKladde(int Id)
{
    const int at = cbKladde->findData(Id);
    if (Id <= 0 || at < 0)
        return false;
    // Qt sends no signal when the index is set to the value it already has, so choosing the
    // current journal again would do nothing. The direct call makes sure that its settings and
    // lines are read anew, which AktiverKladde depends on.
    if (cbKladde->currentIndex() == at)
        KladdeChosen();
    else
        cbKladde->setCurrentIndex(at);
    return true;
}

void TfrmPosteringsKladde::KladdeChosen()
{
    // Must come before kladdeId changes, so that an open edit is posted while the form still
    // stands on the journal it belongs to.
    SavePending();
    kladdeId = cbKladde->currentData().toInt();
    const TUvoConfig &c = RequireOkonomiSystem().Config();
    // The test for an id above zero is needed in both cases: with no journal chosen the id is 0,
    // and a configuration value of 0 would otherwise match it and give the empty choice a special
    // type.
    kladdetype = kladdeId > 0 && kladdeId == c.INDB_KLADDE          ? 1
                 : kladdeId > 0 && kladdeId == c.KREDITOR_KLADDE_ID ? 2
                                                                    : 0;
    // Asked the first time a journal of type 2 is chosen and then kept, so changing back and forth
    // between journals does not repeat the question.
    if (kladdetype == 2 && !sendtTilBank)
        sendtTilBank = UvoIsPaymentJournalSentToBank();
    // These defaults stand when no journal is chosen or the record is not found: no due date
    // column, not inactive, not locked and no number series.
    bool visForfald = false, inaktiv = false, laast = false;
    QDate sidstBogfort;
    nummerserieId = 0;
    if (kladdeId > 0 && dsKladder->locate(QStringLiteral("ID"), kladdeId)) {
        visForfald = dsKladder->fieldByName(QStringLiteral("VIS_FORFALDSDATO")).asInteger() == 1;
        inaktiv = dsKladder->fieldByName(QStringLiteral("INAKTIV")).asInteger() == 1;
        laast = dsKladder->fieldByName(QStringLiteral("DISABLE_REDIGERING")).asInteger() == 1;
        sidstBogfort = dsKladder->fieldByName(QStringLiteral("SIDST_BOGFORT")).variant().toDate();
        nummerserieId = dsKladder->fieldByName(QStringLiteral("NUMMERSERIE_ID")).asInteger();
    }
    kladdeInaktiv = inaktiv;
    kladdeLaast = laast;
    cbSkjulBalancerende->setVisible(kladdeId > 0 && !slettetVisning);
    cbForfaldenDagsdato->setVisible(visForfald && !slettetVisning);
    // A filter the user cannot see must not hide lines, so the box is cleared when it goes away.
    // isVisible is also false while the window itself is hidden, and ShowPosteringsKladde
    // therefore shows the window before it picks a journal.
    if (!cbForfaldenDagsdato->isVisible())
        cbForfaldenDagsdato->setChecked(false);
    actVisForfaldsdato->setChecked(visForfald);
    // The old journal's balances are removed at once, and a waiting timer is stopped. For a chosen
    // journal LoadJournal fills the table again.
    tmrAfstemning->stop();
    mtAfstemning->emptyTable();
    if (kladdeId > 0)
        LoadJournal(kladdeId);
    else
        dsLinjer->close();
    // Without a journal LoadJournal does not run, so the postings of the one before must be
    // removed here. The rebuild pair is needed because the grid reads the same table.
    if (kladdeId <= 0) {
        posteringsModel->beginRebuild();
        mtPosteringer->emptyTable();
        posteringsModel->endRebuild();
        lblFejl->clear();
    }
    // The deleted view is named first, so its text covers the one for an inactive journal when
    // both apply.
    if (slettetVisning)
        lblStatus->setText(QStringLiteral("Slettet kladde visning !!!"));
    else if (inaktiv)
        lblStatus->setText(QStringLiteral("Kladde er gjort inaktiv og er sidst bogført d. %1")
                               .arg(sidstBogfort.toString(QStringLiteral("dd.MM.yyyy"))));
    else
        lblStatus->clear();
    lblStatus->setVisible(!lblStatus->text().isEmpty());
    RestartPostingViewTimer();
    UpdateActions();
}

// Reads the lines from the database again and brings filter, columns, reconciliation and postings
// in line with them. Code that has changed lines with its own query calls this, because dsLinjer
// does not see such changes. Row numbers from before the call must not be used after it.
void TfrmPosteringsKladde::LoadJournal(int Id)
{
    shell::BusyCursor busy;
    // The line is remembered by id, since its row number can be another one after the read, or the
    // line can be gone.
    const int current = CurrentLineId();
    {
        loading = true;
        const auto done = qScopeGuard([this] { loading = false; });
        dsLinjer->close();
        dsLinjer->setParam(QStringLiteral("KLADDE_ID"), Id);
        dsLinjer->setParam(QStringLiteral("REGNSKABS_ID"),
                           RequireOkonomiSystem().Config().RegnskabsId);
        // The deleted view passes 1 and the ordinary view passes null. The statements for insert
        // and update are set to match, so lines in the deleted view cannot be written back through
        // the data set.
        dsLinjer->setParam(QStringLiteral("SLETTEDE"), slettetVisning ? QVariant(1) : QVariant());
        dsLinjer->setInsertSQL(slettetVisning ? QString() : linjeIU);
        dsLinjer->setUpdateSQL(slettetVisning ? QString() : linjeIU);
        // The shared read transaction may have ended since the last read, and the data set needs a
        // running one to open.
        RequireOkonomiSystem().ReadTransaction().startIfNeeded();
        dsLinjer->open();
    }
    kladdeId = Id;
    toBeSaved = false;
    ApplyColumns();
    ApplyFilter();
    if (current > 0)
        RestoreRow(current);
    RefreshReconciliation();
    MarkPostingViewStale();
    // Builds the postings at once and does not wait for the timer. If a cell editor is open,
    // BuildPostingLines returns without doing anything; the view then stays marked as stale and
    // the timer started just above tries again.
    if (cbAktiv->isChecked()) {
        QString ids;
        BuildPostingLines(true, false, ids);
    }
    UpdateActions();
}

// If the line is no longer there, the grid is left as it is. The data set's record number and the
// grid's source row count in the same way, so one can be passed on as the other.
void TfrmPosteringsKladde::RestoreRow(int Id)
{
    if (dsLinjer->active() && dsLinjer->locate(QStringLiteral("ID"), Id))
        cxgLinjer->setCurrentSourceRow(dsLinjer->recNo());
}

// Returns 0 when there is no line to point at. The upper limit is tested because the grid's
// current row can lag behind a data set that has become shorter.
int TfrmPosteringsKladde::CurrentLineId() const
{
    if (!dsLinjer->active() || dsLinjer->isEmpty())
        return 0;
    const int row = cxgLinjer->currentSourceRow();
    if (row < 0 || row >= dsLinjer->recordCount())
        return 0;
    return dsLinjer->value(row, dsLinjer->fieldIndex(QStringLiteral("ID"))).toInt();
}

// Hands the lines to KladdeNytBilagsnr in data set order, including those a filter hides, since
// the position given to that rule counts data set rows. A line without a voucher number leaves the
// field unset, which is not the same as number 0.
QList<KladdeBilagsLinje> TfrmPosteringsKladde::BilagsLinjer() const
{
    QList<KladdeBilagsLinje> lines;
    const int nr = dsLinjer->fieldIndex(F_BILAGSNR), dato = dsLinjer->fieldIndex(F_DATO),
              type = dsLinjer->fieldIndex(F_TYPE), modType = dsLinjer->fieldIndex(F_MODTYPE),
              belob = dsLinjer->fieldIndex(F_BELOB);
    for (int r = 0; dsLinjer->active() && r < dsLinjer->recordCount(); ++r) {
        KladdeBilagsLinje l;
        const QVariant n = dsLinjer->value(r, nr);
        if (!db::isNullVariant(n))
            l.Bilagsnr = n.toInt();
        l.Dato = dsLinjer->value(r, dato).toDate();
        l.Type = textOf(dsLinjer->value(r, type));
        l.ModType = textOf(dsLinjer->value(r, modType));
        l.Belob = decimalOf(dsLinjer->value(r, belob));
        lines.append(l);
    }
    return lines;
}

int TfrmPosteringsKladde::NummerserieId() const
{
    return nummerserieId;
}

// The number is drawn on trKladde, the transaction that also writes the line, so number and line
// are committed or rolled back together as long as no commit comes between them.
QString TfrmPosteringsKladde::NextBilagsnr()
{
    QString number;
    RequireOkonomiSystem().Config().NextSeriesNumber(NummerserieId(), QStringLiteral("BILAG"),
                                                     number, kladdeId, false, trKladde.get());
    return number;
}

// Adds a line at a data set position and posts it at once. Values overrides the standard values,
// and this is how KopierLinie brings in the copied fields. Nothing happens when the journal cannot
// be edited.
void TfrmPosteringsKladde::NewLine(int Position, const QHash<QString, QVariant> &Values)
{
    if (!Editable())
        return;
    SavePending();
    const int count = dsLinjer->recordCount();
    // A negative position and one beyond the end both mean the end: with five lines, -1 and 7 both
    // become 5, and the line is appended. A position of 2 puts it in front of the third line.
    const int position = Position < 0 || Position > count ? count : Position;
    // The voucher number comes first of all from the lines already there. A new one is drawn from
    // the series only if that gives none and the configuration uses voucher numbers; otherwise the
    // field stays null.
    const KladdeNytBilag nyt = KladdeNytBilagsnr(BilagsLinjer(), position);
    QVariant bilagsnr;
    if (nyt.Bilagsnr)
        bilagsnr = *nyt.Bilagsnr;
    else if (RequireOkonomiSystem().Config().UseVoucherNumbers)
        bilagsnr = NextBilagsnr().toInt();
    // The id is fetched before the insert, so that the line can be found again by RestoreRow after
    // a reload.
    const qint64 id =
        UvoNextGeneratorValue(*trKladde, QStringLiteral("GEN_TUVOFI_POSTKLADDELINJE_ID"));
    if (position < count) {
        dsLinjer->setRecNo(position);
        dsLinjer->insert();
    } else {
        dsLinjer->append();
    }
    dsLinjer->setFieldValue(QStringLiteral("ID"), id);
    dsLinjer->setFieldValue(QStringLiteral("POSTKLADDE_ID"), kladdeId);
    dsLinjer->setFieldValue(QStringLiteral("DELETED"), 0);
    dsLinjer->setFieldValue(F_MOMS, 0);
    dsLinjer->setFieldValue(F_DATO, nyt.Dato.isValid() ? nyt.Dato : QDate::currentDate());
    dsLinjer->setFieldValue(QStringLiteral("REGNSKABS_ID"),
                            RequireOkonomiSystem().Config().RegnskabsId);
    dsLinjer->setFieldValue(F_TYPE, QStringLiteral("F"));
    // This number is right for a line at the end. For one inserted further up it is provisional,
    // and SaveOrder below gives the lines their numbers again.
    dsLinjer->setFieldValue(QStringLiteral("BILAGS_LINJENR"), count + 1);
    dsLinjer->setFieldValue(F_BILAGSNR, bilagsnr);
    dsLinjer->setFieldValue(F_BELOB, QVariant::fromValue(db::Decimal(0, 2)));
    // Must come after the standard values, or it would be overwritten by them. Keys have to be
    // field names of the line.
    for (auto v = Values.constBegin(); v != Values.constEnd(); ++v)
        dsLinjer->setFieldValue(v.key(), v.value());
    if (!PostLine())
        return;
    // Uses the count from before the insert, so the test is true only for a line put between
    // others. SaveOrder may reload the lines, and that is why the row is found by id afterwards.
    if (position < count)
        SaveOrder();
    RestoreRow(int(id));
    cxgLinjer->setCurrentCell(cxgLinjer->currentSourceRow(), F_DATO);
}

// Returns true when the line is posted or there was nothing to post, and false when the database
// refused it. On false the user has seen the message and the edit is gone, so callers simply stop.
bool TfrmPosteringsKladde::PostLine()
{
    if (dsLinjer->state() != db::DataSet::State::Edit &&
        dsLinjer->state() != db::DataSet::State::Insert)
        return true;
    try {
        dsLinjer->post();
    } catch (const EDBException &e) {
        // The edit is cancelled before the message is shown, so the data set is back to browsing
        // and a later SavePending does not try the same line again. Other kinds of exception are
        // not caught here and go to the caller.
        dsLinjer->cancel();
        Dialogs().error(e.Message);
        return false;
    }
    LinePosted();
    return true;
}

// Runs after each line that was posted through the data set. The commit keeps the transaction
// open, so the next edit can follow without a new start.
void TfrmPosteringsKladde::LinePosted()
{
    // The flag is raised before the commit and lowered after it. If the commit throws, it stays
    // raised, and the next SavePending tries the commit again.
    toBeSaved = true;
    trKladde->commitRetaining();
    toBeSaved = false;
    ReconciliationChanged();
    MarkPostingViewStale();
    UpdateActions();
}

// Derives the account type from the key on the F_MODNOEGLE side. A key that names no known account
// gives null, and the tax type is set to 0 whenever the resulting type does not allow tax. The
// data set must already be in edit or insert state.
void TfrmPosteringsKladde::SetKontotypeFromKey(const QString &Key)
{
    const KladdeNoegle n = KladdeParseNoegle(Key);
    const QString kontotype = n.KontoId > 0 && kontotypeAfKonto.contains(n.KontoId)
                                  ? KladdeKontotypeBogstav(kontotypeAfKonto.value(n.KontoId))
                                  : QString();
    dsLinjer->setFieldValue(F_KONTOTYPE, kontotype.isEmpty() ? QVariant() : QVariant(kontotype));
    if (!KladdeMomsTilladt(kontotype))
        dsLinjer->setFieldValue(F_MOMS, 0);
}

// The one way in for a changed cell, both from the grid and from KopierOvenstaaende. Text is
// converted and checked before the data set is touched, so refused input leaves the line as it
// was. Row is a data set row, not a row in the view.
bool TfrmPosteringsKladde::EditCell(int Row, const QString &Field, const QVariant &Value)
{
    if (!Editable() || Row < 0 || Row >= dsLinjer->recordCount())
        return false;
    QVariant value = Value;
    // A value that already is a Decimal, such as one copied from the line above, skips the
    // parsing. Only text goes through it, and text that is not an amount stops the edit with the
    // parser's own message.
    if (Field == F_BELOB && Value.userType() != qMetaTypeId<db::Decimal>()) {
        QString fejl;
        const std::optional<db::Decimal> belob = KladdeParseBelob(Value.toString(), &fejl);
        if (!belob) {
            Dialogs().error(fejl);
            return false;
        }
        value = QVariant::fromValue(*belob);
    } else if ((Field == F_DATO || Field == F_FORFALD) && Value.typeId() != QMetaType::QDate &&
               !db::isNullVariant(Value)) {
        const std::optional<QDate> d = parseDate(Value.toString());
        if (!d) {
            Dialogs().error(QStringLiteral("\"%1\" er ikke en dato. Skriv datoen som dd-mm-åååå.")
                                .arg(Value.toString().trimmed()));
            return false;
        }
        // Emptied text comes back from parseDate as an invalid date and is stored as null. That is
        // how the user removes a due date.
        value = d->isValid() ? QVariant(*d) : QVariant();
    } else if (Field == F_TEKST) {
        value = Value.toString().left(50);
    } else if (Field == F_NOEGLE || Field == F_MODNOEGLE) {
        // Keys are stored in the form the pick list uses, so "k12" typed in the cell becomes K12.
        value = Value.toString().trimmed().toUpper();
    } else if (Field == F_MOMS) {
        value = Value.toString().isEmpty() ? QVariant(0) : QVariant(Value.toInt());
    }
    // The record must be made current before edit, because the data set edits its own current
    // record, which need not be the grid's row.
    dsLinjer->setRecNo(Row);
    dsLinjer->edit();
    dsLinjer->setFieldValue(Field, value);
    // A key from the old register type would not fit the new one, so it is replaced. If the new
    // type has a single entry, say one bank account, its key is filled in; with none or several
    // the field is emptied for the user to choose. On the F_MODTYPE side the account type and tax
    // follow the key.
    if (Field == F_TYPE || Field == F_MODTYPE) {
        // A new register type empties the side's key; a type with one entry fills it in.
        const QList<TVaelgerPost> poster = VaelgerPoster(value.toString());
        const QString key = poster.size() == 1 ? poster.first().UnikId : QString();
        dsLinjer->setFieldValue(Field == F_TYPE ? F_NOEGLE : F_MODNOEGLE, key);
        if (Field == F_MODTYPE)
            SetKontotypeFromKey(key);
    } else if (Field == F_MODNOEGLE) {
        SetKontotypeFromKey(value.toString());
    }
    return PostLine();
}

// Called before the form leaves a line, changes journal, deletes or closes. It posts an open edit
// and repeats a commit that did not succeed earlier. A line the database refuses is cancelled by
// PostLine, so the caller goes on without it.
void TfrmPosteringsKladde::SavePending()
{
    if (dsLinjer->active() && dsLinjer->state() != db::DataSet::State::Browse)
        PostLine();
    if (toBeSaved && trKladde->active()) {
        trKladde->commitRetaining();
        toBeSaved = false;
    }
}

void TfrmPosteringsKladde::Opret()
{
    NewLine(-1);
}

void TfrmPosteringsKladde::IndsaetVedMarkoer()
{
    const int row = cxgLinjer->currentSourceRow();
    // The new line goes in front of the current one. Without a current row it is appended.
    NewLine(row < 0 ? -1 : row);
}

// The commit is made even when nothing is marked as waiting, so it also covers work done on
// trKladde by other parts of the form.
void TfrmPosteringsKladde::Gem()
{
    SavePending();
    trKladde->commitRetaining();
    toBeSaved = false;
}

// Stores the order seen in the grid as BILAGS_LINJENR, counted from 1. The deleted view is left
// alone. Since it can end in LoadJournal, callers must find their line again by id.
void TfrmPosteringsKladde::SaveOrder()
{
    SavePending();
    if (!dsLinjer->active() || slettetVisning)
        return;
    // Rows hidden by a filter are placed after the visible ones, so that they get a number too.
    // With rows 0 to 3 and the view showing 2 and 0, the order is 2, 0, 1, 3, and row 2 gets
    // number 1.
    QList<int> order = cxgLinjer->sourceRowsInViewOrder();
    for (int r = 0; r < dsLinjer->recordCount(); ++r)
        if (!order.contains(r))
            order.append(r);
    const int idField = dsLinjer->fieldIndex(QStringLiteral("ID")),
              nrField = dsLinjer->fieldIndex(QStringLiteral("BILAGS_LINJENR"));
    db::Query q(RequireOkonomiSystem().Database(), *trKladde,
                QStringLiteral("UPDATE TUVOFI_POSTKLADDELINJE SET BILAGS_LINJENR = :NR, LASTUPDATE "
                               "= CURRENT_TIMESTAMP WHERE ID = :ID AND REGNSKABS_ID = "
                               ":REGNSKABS_ID"));
    bool changed = false;
    for (int i = 0; i < order.size(); ++i) {
        // Lines that already have the right number are skipped. When that goes for the whole
        // journal there is neither a commit nor a reload.
        if (dsLinjer->value(order[i], nrField).toInt() == i + 1)
            continue;
        q.setParam(QStringLiteral("NR"), i + 1);
        q.setParam(QStringLiteral("ID"), dsLinjer->value(order[i], idField));
        q.setParam(QStringLiteral("REGNSKABS_ID"), RequireOkonomiSystem().Config().RegnskabsId);
        q.execQuery();
        changed = true;
    }
    if (!changed)
        return;
    // The numbers were written by a query of its own, so dsLinjer still holds the old ones until
    // the lines are read again.
    trKladde->commitRetaining();
    LoadJournal(kladdeId);
}

// Marks the given lines as deleted, gives a voucher number back if it has become free, commits and
// reloads. The result holds the ids that were deleted, including those added through OPR_BILAG_ID.
// Asking the user is the caller's task.
QList<int> TfrmPosteringsKladde::DeleteLines(const QList<int> &Ids)
{
    const int idField = dsLinjer->fieldIndex(QStringLiteral("ID")),
              oprField = dsLinjer->fieldIndex(QStringLiteral("OPR_BILAG_ID")),
              nrField = dsLinjer->fieldIndex(F_BILAGSNR);
    QList<KladdeSletLinje> lines;
    for (int r = 0; r < dsLinjer->recordCount(); ++r)
        lines.append({dsLinjer->value(r, idField).toInt(), dsLinjer->value(r, oprField).toInt()});
    QList<int> ids = Ids;
    ids += KladdeSletMedtager(lines, Ids);
    // The last line is read before the deletion and in data set order, not in the order of the
    // view. With no lines the id is 0 and the number null.
    const int lastRow = dsLinjer->recordCount() - 1;
    const int lastId = lastRow >= 0 ? dsLinjer->value(lastRow, idField).toInt() : 0;
    const QVariant lastNr = lastRow >= 0 ? dsLinjer->value(lastRow, nrField) : QVariant();

    db::Query q(RequireOkonomiSystem().Database(), *trKladde, linjeSlet);
    for (int id : ids) {
        q.setParam(QStringLiteral("OLD_ID"), id);
        q.setParam(QStringLiteral("REGNSKABS_ID"), RequireOkonomiSystem().Config().RegnskabsId);
        q.execQuery();
    }
    // The last line's voucher goes back to the series when no line that stays carries it.
    if (ids.contains(lastId) && !db::isNullVariant(lastNr)) {
        bool carried = false;
        for (int r = 0; r < dsLinjer->recordCount() && !carried; ++r)
            carried = !ids.contains(dsLinjer->value(r, idField).toInt()) &&
                      dsLinjer->value(r, nrField) == lastNr;
        if (!carried)
            CountBack(lastNr.toInt());
    }
    // One commit covers the deletions and the changed number series. The deletion also stands when
    // CountBack could not lower the counter.
    trKladde->commitRetaining();
    toBeSaved = false;
    LoadJournal(kladdeId);
    return ids;
}

// Deletes the selected lines after a confirmation. An open edit is saved first, so that the
// selection refers to lines as they are in the database.
void TfrmPosteringsKladde::Slet()
{
    if (!Editable())
        return;
    SavePending();
    QList<int> ids;
    for (const QString &id : cxgLinjer->selectedIds())
        ids << id.toInt();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Du skal først vælge en eller flere linier"));
        return;
    }
    if (!Dialogs().askYesNo(QStringLiteral("Ved sletning af posteringskladdelinier, kan der "
                                           "forekomme huller\ni bilagsnummereringen.\nVil du "
                                           "slette de markerede linier?"),
                            QStringLiteral("Bekræft sletning")))
        return;
    DeleteLines(ids);
}

void TfrmPosteringsKladde::SletAlle()
{
    if (!Editable())
        return;
    SavePending();
    trKladde->commitRetaining();
    QList<int> ids;
    // Runs through the data set and not the view, so lines hidden by a filter are deleted as well.
    for (int r = 0; r < dsLinjer->recordCount(); ++r)
        ids << dsLinjer->value(r, dsLinjer->fieldIndex(QStringLiteral("ID"))).toInt();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Der er ikke nogen linier at slette!"));
        return;
    }
    if (!Dialogs().askYesNo(
            QStringLiteral("Du er ved at slette alle linier i din kladde, vil du fortsætte?"),
            QStringLiteral("Bekræft sletning")))
        return;
    DeleteLines(ids);
}

// Lowers the voucher series by the given number. When the series does not accept it, the user is
// told and false is returned; nothing is thrown, so the work around it can go on.
bool TfrmPosteringsKladde::CountBack(int Bilagsnr)
{
    if (RequireOkonomiSystem().Config().CountBackSerialNumber(
            NummerserieId(), QStringLiteral("BILAG"), trKladde.get(), QString::number(Bilagsnr)))
        return true;
    Dialogs().information(QStringLiteral("Serienr tælleren kunne ikke nedtælles!"),
                          QStringLiteral("Bemærk"));
    return false;
}

void TfrmPosteringsKladde::NedtaelSerienr()
{
    // Two lines are needed, because the last one takes over the number of the one before it.
    if (!Editable() || dsLinjer->recordCount() < 2)
        return;
    SavePending();
    const int last = dsLinjer->recordCount() - 1;
    const QVariant nr = dsLinjer->value(last, dsLinjer->fieldIndex(F_BILAGSNR));
    // The line leaves the number first: the series takes back only a number nothing carries.
    dsLinjer->setRecNo(last);
    // With the numbers 41 and 42 on the last two lines, the last line changes to 41 and 42 goes
    // back to the series. If the line cannot be posted, the method stops and the series is left
    // untouched.
    dsLinjer->edit();
    dsLinjer->setFieldValue(F_BILAGSNR,
                            dsLinjer->value(last - 1, dsLinjer->fieldIndex(F_BILAGSNR)));
    if (!PostLine())
        return;
    if (!db::isNullVariant(nr))
        CountBack(nr.toInt());
    // PostLine has committed the line already, so the change to the series needs a commit of its
    // own.
    trKladde->commitRetaining();
}

// Copies the current line to the end of the journal. The copy is made from what the database
// holds, which is why an open edit is saved first.
void TfrmPosteringsKladde::KopierLinie()
{
    if (!Editable() || !dsLinjer->active() || dsLinjer->isEmpty())
        return;
    SavePending();
    const int id = CurrentLineId();
    QHash<QString, QVariant> values;
    try {
        db::Query q(RequireOkonomiSystem().Database(), *trKladde,
                    QStringLiteral("SELECT POSTKLADDE_ID, DATO, KONTOTYPE_TILHOER, KONTOTYPE, "
                                   "KONTO_PARTNER_ID, TEKST, BELOB, MOD_KONTOTYPE_TILHOER, "
                                   "MOD_KONTO_PARTNER_ID, MOMSTYPE_ID, REGNSKABS_ID, FORFALDSDATO "
                                   "FROM SP_UVOPOSTKLADDELINJE_S(:REGNSKABS_ID, :POSTKLADDEID, 0) "
                                   "WHERE ID = :ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), RequireOkonomiSystem().Config().RegnskabsId);
        q.setParam(QStringLiteral("POSTKLADDEID"), kladdeId);
        q.setParam(QStringLiteral("ID"), id);
        q.execQuery();
        // The exception leads to the catch below, so a missing line and a failed query give the
        // user the same message.
        if (q.eof())
            throw std::runtime_error("no line");
        // The id, the voucher number and the bank status are left out on purpose: NewLine gives
        // the copy its own id and number, and it has not been sent to the bank.
        for (const char *f :
             {"POSTKLADDE_ID", "DATO", "KONTOTYPE_TILHOER", "KONTOTYPE", "KONTO_PARTNER_ID",
              "TEKST", "BELOB", "MOD_KONTOTYPE_TILHOER", "MOD_KONTO_PARTNER_ID", "MOMSTYPE_ID",
              "REGNSKABS_ID", "FORFALDSDATO"})
            values.insert(QString::fromLatin1(f), q.fieldByName(QString::fromLatin1(f)).variant());
    } catch (const std::exception &) {
        throw std::runtime_error("Fejl ved hent af kopierings linie!");
    }
    // Stands outside the try block, so an error while the new line is written keeps its own
    // message and is not reported as a failed read.
    NewLine(-1, values);
    SaveOrder();
}

// Takes the value from the line above and then moves right or down. On the first row, or for a
// field that may not be copied, just the move is made, so the key can be used to step through a
// line.
void TfrmPosteringsKladde::KopierOvenstaaende(bool Right)
{
    if (!Editable())
        return;
    const QString field = cxgLinjer->currentField();
    const int row = cxgLinjer->currentSourceRow();
    if (field == F_MOMS) {
        Dialogs().warning(QStringLiteral("Moms kan ikke kopieres!"), QStringLiteral("Advarsel"));
        return;
    }
    // "Above" means above in the view, so sorting and filters count. The data set's previous row
    // could be a different line.
    const QList<int> rows = cxgLinjer->sourceRowsInViewOrder();
    const int at = rows.indexOf(row);
    if (at > 0 && KladdeKanKopieres(field)) {
        const QVariant above = dsLinjer->value(rows[at - 1], dsLinjer->fieldIndex(field));
        // If the value is refused, the focus stays on the cell, so the user sees where it went
        // wrong.
        if (!EditCell(row, field, above))
            return;
    }
    if (!Right) {
        cxgLinjer->moveFocusRow(1);
        return;
    }
    const QList<int> columns = cxgLinjer->visibleColumnsInOrder();
    const int col = columns.indexOf(cxgLinjer->columnOfField(field));
    if (col >= 0 && col + 1 < columns.size())
        cxgLinjer->setCurrentCell(cxgLinjer->currentSourceRow(),
                                  grid::fieldNameOf(model.get(), columns[col + 1]));
}

// Tells which side a command should work on. Just the type, key and name columns of the first side
// give true; with the focus elsewhere, for example on the date, the other side is meant.
bool TfrmPosteringsKladde::KontoSideFocused() const
{
    const QString field = cxgLinjer->currentField();
    return field == F_TYPE || field == F_NOEGLE || field == F_NAVN;
}

// Lets the user choose an account or partner for the side that has the focus, and writes the type
// and key together.
void TfrmPosteringsKladde::VaelgKonto()
{
    if (!Editable() || !dsLinjer->active() || dsLinjer->isEmpty())
        return;
    SavePending();
    const int row = cxgLinjer->currentSourceRow();
    if (row < 0)
        return;
    const bool konto = KontoSideFocused();
    const QString typeField = konto ? F_TYPE : F_MODTYPE;
    QString kind = textOf(dsLinjer->value(row, dsLinjer->fieldIndex(typeField)));
    int momsTypeId = 0;
    QString kindLetter, kontoNr;
    // The dialog receives the side's present type and can change it, so the type must be read back
    // from kind. A negative result means that nothing was chosen, and the line is left as it is.
    const int id = TfrmVaelgKontonrDlg::SelectKontoForLine(this, QString(), kind, momsTypeId,
                                                           kindLetter, kontoNr);
    if (id < 0)
        return;
    const QString type = KladdeRegistertype(kind);
    // The fields are set directly and not through EditCell, where a change of type would empty the
    // key. In this way the line is posted once, with both values in place.
    dsLinjer->setRecNo(row);
    dsLinjer->edit();
    dsLinjer->setFieldValue(typeField, type);
    dsLinjer->setFieldValue(konto ? F_NOEGLE : F_MODNOEGLE, KladdeNoegleFor(type, id));
    // The account type and tax type belong to the other side only, so a choice on the first side
    // leaves them untouched.
    if (!konto) {
        dsLinjer->setFieldValue(F_KONTOTYPE,
                                kindLetter.isEmpty() ? QVariant() : QVariant(kindLetter));
        dsLinjer->setFieldValue(F_MOMS, KladdeMomsTilladt(kindLetter) ? momsTypeId : 0);
    }
    PostLine();
}

void TfrmPosteringsKladde::VisKontodetaljer()
{
    const int row = cxgLinjer->currentSourceRow();
    QString kontoNr, kundeNr;
    if (dsLinjer->active() && row >= 0 && row < dsLinjer->recordCount()) {
        const bool konto = KontoSideFocused();
        const QString type =
            textOf(dsLinjer->value(row, dsLinjer->fieldIndex(konto ? F_TYPE : F_MODTYPE)));
        const TVaelgerPost *p = VaelgerPost(
            textOf(dsLinjer->value(row, dsLinjer->fieldIndex(konto ? F_NOEGLE : F_MODNOEGLE))));
        // Debtors and creditors are opened by partner number and other types by account number, so
        // the number goes into one of the two texts and the other stays empty. Without a line the
        // window opens with both empty.
        const QString shown = p ? QString::number(p->Nummer) : QString();
        (type == QStringLiteral("D") || type == QStringLiteral("K") ? kundeNr : kontoNr) = shown;
    }
    TfrmKontoDetaljer::Open(this, kontoNr, trKladde.get(), kundeNr);
}

// Makes an inactive journal active again, gives its lines one new voucher number and reads
// everything anew. The journal is committed before the lines are changed.
void TfrmPosteringsKladde::AktiverKladde()
{
    if (kladdeId <= 0)
        return;
    SavePending();
    const int regnskab = RequireOkonomiSystem().Config().RegnskabsId;
    db::Query inaktiv(RequireOkonomiSystem().Database(), *trKladde,
                      QStringLiteral("UPDATE TUVOFI_POSTKLADDE SET INAKTIV = :INAKTIV WHERE ID = "
                                     ":ID AND REGNSKABS_ID = :REGNSKABS_ID"));
    inaktiv.setParam(QStringLiteral("INAKTIV"), 0);
    inaktiv.setParam(QStringLiteral("ID"), kladdeId);
    inaktiv.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
    inaktiv.execQuery();
    trKladde->commitRetaining();
    if (dsLinjer->active() && !dsLinjer->isEmpty()) {
        // A single number is drawn and written to the whole journal, so its lines form one
        // voucher. An empty journal draws none.
        const int nummer = NextBilagsnr().toInt();
        db::Query q(RequireOkonomiSystem().Database(), *trKladde,
                    QStringLiteral("UPDATE TUVOFI_POSTKLADDELINJE SET BILAGSNR = :BILAGSNR, "
                                   "LASTUPDATE = CURRENT_TIMESTAMP WHERE POSTKLADDE_ID = :ID AND "
                                   "REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0"));
        q.setParam(QStringLiteral("BILAGSNR"), nummer);
        q.setParam(QStringLiteral("ID"), kladdeId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        q.execQuery();
        trKladde->commitRetaining();
        LoadJournal(kladdeId);
        SaveOrder();
    }
    // The journal list is read again so that KladdeChosen finds the new INAKTIV value; with the
    // old record the journal would still appear as inactive. The id is kept in a variable of its
    // own because KladdeChosen sets kladdeId from the box.
    const int id = kladdeId;
    RequireOkonomiSystem().ReadTransaction().startIfNeeded();
    dsKladder->reopen();
    VaelgKladde(id);
    lblStatus->clear();
    lblStatus->setVisible(false);
}

// Switches between the ordinary lines and the deleted ones. An open edit must be saved before the
// flag changes, because LoadJournal takes the write statements away in the deleted view.
void TfrmPosteringsKladde::SetSlettetVisning(bool On)
{
    SavePending();
    slettetVisning = On;
    actVisSlettede->setChecked(On);
    if (kladdeId > 0)
        KladdeChosen();
    else if (On)
        lblStatus->setText(QStringLiteral("Slettet kladde visning !!!"));
    UpdateActions();
}

void TfrmPosteringsKladde::ApplyColumns()
{
    // Reading the lines again shows the designed columns: the chosen ones are set anew.
    cxgLinjer->setFieldShown(F_MOMS, RequireOkonomiSystem().Config().VIS_MOMS);
    cxgLinjer->setFieldShown(F_FORFALD, actVisForfaldsdato->isChecked());
    cxgLinjer->setFieldShown(F_SENDT, kladdetype == 2);
}

// Works out which lines to hide and gives the grid a new row filter. The marked ids and today's
// date are taken at this moment, so later edits do not move lines in or out until the filter is
// applied again.
void TfrmPosteringsKladde::ApplyFilter()
{
    markerede.clear();
    if (dsLinjer->active() && cbSkjulBalancerende->isChecked()) {
        for (int r = 0; r < dsLinjer->recordCount(); ++r) {
            const auto text = [&](const QString &f) {
                return textOf(dsLinjer->value(r, dsLinjer->fieldIndex(f)));
            };
            if (KladdeMarkeres({text(F_TYPE), text(F_NOEGLE), text(F_MODTYPE), text(F_MODNOEGLE),
                                decimalOf(dsLinjer->value(r, dsLinjer->fieldIndex(F_BELOB)))}))
                markerede.insert(
                    dsLinjer->value(r, dsLinjer->fieldIndex(QStringLiteral("ID"))).toInt());
        }
    }
    const bool forfalden = cbForfaldenDagsdato->isChecked();
    const QDate today = QDate::currentDate();
    cxgLinjer->gridModel()->setRowFilter([this, forfalden, today](int row) {
        // A row the data set does not have is let through, because there is no value to judge it
        // by.
        if (!dsLinjer->active() || row >= dsLinjer->recordCount())
            return true;
        if (!markerede.isEmpty() &&
            markerede.contains(
                dsLinjer->value(row, dsLinjer->fieldIndex(QStringLiteral("ID"))).toInt()))
            return false;
        // Both filters must let a line through. The due date counts just when its box is ticked.
        return !forfalden ||
               KladdeForfaldenIDag(dsLinjer->value(row, dsLinjer->fieldIndex(F_FORFALD)).toDate(),
                                   today);
    });
}

// Calculates the state of the commands from scratch, so it can be called at any time and as often
// as needed. Call it after a change to the journal, the lines, the selection or the deleted view.
void TfrmPosteringsKladde::UpdateActions()
{
    const KladdeTilstand s = currentState();
    const KladdeHandlinger h = KladdeHandlingerFor(s);
    redigerbar = h.Redigerbar;
    // A hidden command is disabled as well, so its shortcut key does not work while it cannot be
    // seen.
    const auto apply = [](QAction *a, const KladdeHandling &state) {
        a->setVisible(state.Visible);
        a->setEnabled(state.Enabled && state.Visible);
    };
    apply(actOpret, h.Opret);
    apply(actSlet, h.Slet);
    apply(actSletAlle, h.SletAlle);
    apply(actGem, h.Gem);
    apply(actKopierLinie, h.KopierLinie);
    apply(actSlaaOCR, h.SlaaOCR);
    apply(actVisSlettede, h.VisSlettede);
    apply(actVisForfaldsdato, h.VisForfaldsdato);
    apply(actVisKontodetaljer, h.VisKontodetaljer);
    apply(actAktiverKladde, h.AktiverKladde);
    // These commands have no state of their own and follow whether the journal can be edited.
    for (QAction *a :
         {actIndsaetVedMarkoer, actKopierTilHoejre, actKopierNed, actVaelgKonto, actNedtaelSerienr})
        a->setEnabled(h.Redigerbar);
    cbSkjulBalancerende->setEnabled(h.SkjulBalancerende.Enabled);
    apply(actBogforAlle, h.BogforAlle);
    apply(actBogforValgte, h.BogforValgte);
    apply(actSimulerBogforing, h.SimulerBogforing);
    // The later windows' commands keep their place and follow the rules of where they show.
    apply(actImporterIndbetaling, h.ImporterIndbetaling);
    apply(actImporterCSV, h.ImporterCSV);
    // The payroll commands belong to the external payroll journal only.
    KladdeHandling proloen = h.Proloen;
    proloen.Visible = kladdeId > 0 && kladdeId == RequireOkonomiSystem().Config().PROLOEN_KLADDE_ID;
    apply(actProloen, proloen);
    // The automatic import needs an opener besides the ordinary rule. The manual import was
    // applied just before, so this change does not affect it.
    proloen.Enabled = proloen.Enabled && bool(ProloenIndlaesningerAabner());
    apply(actProloenAuto, proloen);
    actDanBetalingsfil->setVisible(h.DanBetalingsfil.Visible);
    actDanBetalingsfil->setEnabled(h.DanBetalingsfil.Enabled && HasCreateBankPaymentFile());
    const bool udskriv = KladdeUdskrifterTilgaengelige() && s.KladdeValgt;
    for (QAction *a : {actUdskrivKladde, actUdskrivPosteringsbalance, actUdskrivAfstemning})
        a->setEnabled(udskriv);
    pnlBund->setEnabled(h.NedreGitre);
    actVisKundekontokort->setEnabled(HasShowAccountCard() && CurrentPostingPartner() > 0);
    const bool lines = dsLinjer->active() && !dsLinjer->isEmpty();
    actEksporterAlle->setEnabled(lines);
    actEksporterValgte->setEnabled(lines && s.RaekkerValgt);
    // Cell colours and the open cells depend on the state that was just set, so the grid is drawn
    // again even if no line has changed.
    cxgLinjer->viewport()->update();
}

// Lets code that changes many lines keep the lower views quiet. Changes made meanwhile still mark
// the views as stale, but switching the events on again starts no timer, so the caller has to
// refresh the views itself.
void TfrmPosteringsKladde::SetLineEvents(bool On)
{
    lineEvents = On;
    if (!On) {
        tmrPosteringer->stop();
        tmrAfstemning->stop();
    }
}

void TfrmPosteringsKladde::MarkPostingViewStale()
{
    postingViewStale = true;
    RestartPostingViewTimer();
}

void TfrmPosteringsKladde::RestartPostingViewTimer()
{
    // Does nothing while the view is switched off. The stale mark set by MarkPostingViewStale
    // remains all the same.
    if (cbAktiv->isChecked() && lineEvents)
        UvoRestartTimer(*tmrPosteringer);
}

void TfrmPosteringsKladde::ReconciliationChanged()
{
    reconciliationStale = true;
    if (lineEvents)
        UvoRestartTimer(*tmrAfstemning);
}

void TfrmPosteringsKladde::PostingTimerFired()
{
    tmrPosteringer->stop();
    // The state is tested again because the box or the line events can have changed while the
    // timer ran. A timer started by a mere change of row ends here, as nothing is stale.
    if (!cbAktiv->isChecked() || !postingViewStale || !lineEvents)
        return;
    QString ids;
    BuildPostingLines(true, false, ids);
}

// Takes a copy of the lines for the posting build, in the order the user sees them. Filtered lines
// are included, since hiding a line does not take it out of the journal.
QList<KladdePosteringsLinje> TfrmPosteringsKladde::PosteringsLinjer() const
{
    QList<KladdePosteringsLinje> lines;
    if (!dsLinjer->active())
        return lines;
    // The grid's order; rows a filter hides follow in the data set's order.
    QList<int> order = cxgLinjer->sourceRowsInViewOrder();
    const QSet<int> shown(order.cbegin(), order.cend());
    for (int r = 0; r < dsLinjer->recordCount(); ++r)
        if (!shown.contains(r))
            order.append(r);
    const QList<int> selectedRows = cxgLinjer->selectedSourceRows();
    const QSet<int> selected(selectedRows.cbegin(), selectedRows.cend());
    const int id = dsLinjer->fieldIndex(QStringLiteral("ID")), dato = dsLinjer->fieldIndex(F_DATO),
              tekst = dsLinjer->fieldIndex(F_TEKST), noegle = dsLinjer->fieldIndex(F_NOEGLE),
              type = dsLinjer->fieldIndex(F_TYPE), modNoegle = dsLinjer->fieldIndex(F_MODNOEGLE),
              modType = dsLinjer->fieldIndex(F_MODTYPE), moms = dsLinjer->fieldIndex(F_MOMS),
              belob = dsLinjer->fieldIndex(F_BELOB), nr = dsLinjer->fieldIndex(F_BILAGSNR),
              forfald = dsLinjer->fieldIndex(F_FORFALD);
    for (int r : order) {
        // The view can still name a row that the data set no longer has, and such a row is passed
        // over.
        if (r >= dsLinjer->recordCount())
            continue;
        KladdePosteringsLinje l;
        l.Id = dsLinjer->value(r, id).toInt();
        l.Dato = dsLinjer->value(r, dato).toDate();
        l.Tekst = textOf(dsLinjer->value(r, tekst));
        l.Noegle = textOf(dsLinjer->value(r, noegle));
        l.Type = textOf(dsLinjer->value(r, type));
        l.ModNoegle = textOf(dsLinjer->value(r, modNoegle));
        l.ModType = textOf(dsLinjer->value(r, modType));
        l.MomstypeId =
            db::isNullVariant(dsLinjer->value(r, moms)) ? 0 : dsLinjer->value(r, moms).toInt();
        l.Belob = decimalOf(dsLinjer->value(r, belob));
        const QVariant n = dsLinjer->value(r, nr);
        if (!db::isNullVariant(n))
            l.Bilagsnr = n.toInt();
        l.Forfaldsdato = dsLinjer->value(r, forfald).toDate();
        // The selection is stored with the line, so KladdeFyldLinjetabel can pick out the selected
        // ones when it is not asked for all lines.
        l.Valgt = selected.contains(r);
        lines.append(l);
    }
    return lines;
}

// Fills the line table, lets the engine make the postings and shows any error text. LineIds
// receives the result of KladdeFyldLinjetabel, but is left untouched when the method returns
// early, so a caller that needs it should pass Force.
void TfrmPosteringsKladde::BuildPostingLines(bool AllLines, bool Force, QString &LineIds)
{
    if (!Force) {
        const QWidget *focus = QApplication::focusWidget();
        // The focus lies in a child of the grid while a cell editor is open. A rebuild at that
        // moment would work on a value the user is still changing, so it is put off, and the stale
        // mark stays set.
        const bool cellEditor = focus && focus != cxgLinjer && cxgLinjer->isAncestorOf(focus);
        if (cellEditor || (dsLinjer->active() && dsLinjer->state() != db::DataSet::State::Browse))
            return;
    }
    LineIds = KladdeFyldLinjetabel(PosteringsLinjer(), AllLines, *mtLinjer);
    lblFejl->clear();
    mtLinjeDims->emptyTable();
    const int focused = cxgPosteringer->currentSourceRow();
    // The engine empties and fills the table that the grid reads, so the work is enclosed by the
    // rebuild pair. The current row is saved before and set again after, since a model reset
    // clears it.
    posteringsModel->beginRebuild();
    const QString fejl =
        KladdeBygPosteringer(*mtLinjer, *mtPosteringer, mtLinjeDims.get(), mtPostDims.get());
    posteringsModel->endRebuild();
    lblFejl->setText(fejl);
    // Cleared only after a finished build. After an early return or an exception the view still
    // counts as stale.
    postingViewStale = false;
    if (focused >= 0 && focused < posteringsModel->rowCount())
        cxgPosteringer->setCurrentSourceRow(focused);
    UpdateActions();
}

// Reads the journal's movements for the accounts in the reconciliation and fills its table.
// Stopping the timer first avoids a second run for a change that this one already covers.
void TfrmPosteringsKladde::RefreshReconciliation()
{
    tmrAfstemning->stop();
    reconciliationStale = false;
    if (kladdeId <= 0) {
        mtAfstemning->emptyTable();
        return;
    }
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // The query runs on trKladde, so it sees the lines as this form has written them.
    db::Query q(system.Database(), *trKladde,
                QStringLiteral("SELECT K.KONTO_ID, K.BEVAEGELSE, K.KONTONR, K.KONTONAVN, "
                               "K.NUV_SALDO, K.NY_SALDO FROM "
                               "SP_UVOFI_KLADDEBEVAEG_STATIKONT(:KLADDE_ID, :REGNSKABS_ID) K"));
    q.setParam(QStringLiteral("KLADDE_ID"), kladdeId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    sumAfPosteringer.ResetMovements();
    // The fields are read by position, so the order in the select must be kept: 0 is the account
    // id, 1 the movement, 2 the account number and 3 the name.
    for (q.execQuery(); !q.eof(); q.next())
        sumAfPosteringer.Add(q.field(0).asInteger(), q.field(3).asString(), q.field(1).asDecimal(2),
                             q.field(2).asInteger());
    sumAfPosteringer.FillTable(*mtAfstemning);
}

void TfrmPosteringsKladde::SetAktiv(bool On)
{
    // When called from code, the box is changed first and its signal calls this method again. The
    // second call finds box and argument equal and does the work, so it is done once.
    if (cbAktiv->isChecked() != On) {
        cbAktiv->setChecked(On); // comes back here through toggled
        return;
    }
    ApplyAktivStyle();
    // Switching on marks the view as stale, because lines may have changed while it was off.
    // Switching off stops a waiting rebuild, and the old postings stay on the screen in grey.
    if (On) {
        MarkPostingViewStale();
    } else {
        tmrPosteringer->stop();
    }
}

void TfrmPosteringsKladde::ApplyAktivStyle()
{
    cxgPosteringer->setProperty("inaktiv", !cbAktiv->isChecked());
    cxgPosteringer->viewport()->update();
}

int TfrmPosteringsKladde::CurrentPostingPartner() const
{
    return posteringsModel->partnerOf(cxgPosteringer->currentSourceRow());
}

void TfrmPosteringsKladde::VisKundekontokort()
{
    const int partner = CurrentPostingPartner();
    if (partner <= 0 || !HasShowAccountCard())
        return;
    // The connection to an earlier card is dropped before the new card is opened.
    // PostingRowChanged uses the function in kontokort, if there is one, to move the card to
    // another partner.
    kontokort = {};
    ShowAccountCard(this, partner, partnerOpslag.value(partner).second, kontokort);
}

// Keeps an open account card in step with the posting grid. A posting without a partner leaves the
// card on the partner it shows.
void TfrmPosteringsKladde::PostingRowChanged()
{
    UpdateActions();
    if (!kontokort)
        return;
    const int partner = CurrentPostingPartner();
    if (partner <= 0)
        return;
    // A call that throws is taken to mean that the card has been closed. The function is then
    // dropped, so later moves in the grid do not call it again.
    try {
        kontokort(partner);
    } catch (...) {
        // The card is gone.
        kontokort = {};
    }
}

QString TfrmPosteringsKladde::KontoNr(int KontoId) const
{
    return kontoOpslag.value(KontoId).first;
}

QString TfrmPosteringsKladde::KontoNavn(int KontoId) const
{
    return kontoOpslag.value(KontoId).second;
}

// Commits what is waiting before the window goes away, since the destructor rolls back an active
// transaction. An error is shown, but the window closes all the same.
void TfrmPosteringsKladde::closeEvent(QCloseEvent *event)
{
    shell::showErrorsOf([this] {
        SavePending();
        if (trKladde->active())
            trKladde->commitRetaining();
    });
    BringOwnerToFront(parent());
    // Not the dialog's own close handling: that rejects, and rejecting closes.
    event->accept();
}

// Escape in a Qt dialog leads here and would normally just hide the window. Going through close
// makes sure that closeEvent saves the work.
void TfrmPosteringsKladde::reject()
{
    close();
}

// Opens the window, or brings forward one that is already open. An open window is returned as it
// stands, and KladdeId is not applied to it.
TfrmPosteringsKladde *ShowPosteringsKladde(QWidget *Owner, int KladdeId)
{
    if (QWidget *open =
            UvoActivateWindow(QStringLiteral("TfrmPosteringsKladde"), QStringLiteral("Kladder")))
        return qobject_cast<TfrmPosteringsKladde *>(open);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    system.ShowSpinner(QStringLiteral("Åbner billed og henter data.."), false);
    // The spinner is removed on the way out, also when the constructor or the first load throws.
    const auto hide = qScopeGuard([&system] { system.HideSpinner(); });
    auto *window = new TfrmPosteringsKladde(Owner);
    // The window deletes itself when it is closed, so the returned pointer must not be kept beyond
    // that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->lblFejl->clear();
    // Shown before the journal is chosen, because KladdeChosen tests isVisible on the due date
    // box, and that is false as long as the window is hidden.
    window->show();
    if (KladdeId > 0 && window->VaelgKladde(KladdeId)) {
        // The lock is read from the journal's record. A locked journal does not get the focus in
        // its lines, as they are not open for typing.
        const bool laast =
            window->Kladder().locate(QStringLiteral("ID"), KladdeId) &&
            window->Kladder().fieldByName(QStringLiteral("DISABLE_REDIGERING")).asInteger() == 1;
        if (!laast)
            window->cxgLinjer->setFocus();
    }
    return window;
}
