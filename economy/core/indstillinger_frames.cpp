/*
 * Builds the pages of the settings window and moves their values between widgets and database
 * rows. On a form page, loaders copy fields into the controls on opening, and a user's change goes
 * through a TIndstillingerRow into the data set's edit buffer and marks the page modified. On a
 * grid page, the model writes typed cells to qryRows and posts the row once the page's check
 * accepts it. Connect must run before the data sets are opened, as it gives them the database and
 * the caller's transaction. PostEdits writes what is still pending and leaves the commit to the
 * caller.
 */
#include "economy/core/indstillinger_frames.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/indstillinger_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/vaelg_dialoger.h"
#include "economy/customers/terminer_frame.h"
#include "shell/grid/grid_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <stdexcept>

// Gives an invalid QVariant when the data set is closed or has no row, so the loaders can read a
// field without testing first: toInt() then gives 0 and toString() an empty text.
QVariant TIndstillingerRow::Value(const QString &Field) const
{
    if (!ds->active() || ds->isEmpty())
        return {};
    return ds->fieldByName(Field).variant();
}

// The first change puts the row in edit mode, and each changed field is noted for Post. Without an
// open row the value is dropped, so the pages disable a number box whose series has no row.
void TIndstillingerRow::SetValue(const QString &Field, const QVariant &Value)
{
    if (!ds->active() || ds->isEmpty())
        return;
    if (ds->state() == db::DataSet::State::Browse)
        ds->edit();
    ds->setFieldValue(Field, Value);
    // Upper case makes two spellings of a field one entry, so a field changed several times is
    // still listed once.
    changed.insert(Field.toUpper());
}

// Writes the row only while it is being edited or inserted; in other states there is nothing
// pending and the call returns. The list of changed fields is emptied after the post, so a post
// that throws keeps it for the next attempt.
void TIndstillingerRow::Post()
{
    if (!ds->active())
        return;
    const auto state = ds->state();
    if (state != db::DataSet::State::Edit && state != db::DataSet::State::Insert)
        return;
    // Several pages hold their own copy of the same settings row, so the UPDATE is built from the
    // fields changed on this page. An UPDATE of all columns would write this page's older values
    // over what another page has just saved. An empty statement means there is nothing to write,
    // and the edit is cancelled instead.
    if (settingsRow) {
        const QString sql = IndstillingerUpdateSQL(changed.values());
        if (sql.isEmpty()) {
            ds->cancel();
            changed.clear();
            return;
        }
        ds->setUpdateSQL(sql);
    }
    ds->post();
    changed.clear();
}

// The data set is given no update SQL here: TIndstillingerRow::Post sets it for each save, so it
// has to be wrapped by addRow with SettingsRow true before it can be edited.
db::DataSet *NewIndstillingerDataSet(QObject *Parent)
{
    auto *ds = new db::DataSet(nullptr, nullptr, nullptr, Parent);
    ds->setSelectSQL(IndstillingerSelectSQL());
    return ds;
}

// Reads at most one visible number series for a code, the one with the lowest ID if several match.
// NUMMER is renamed to AKTUELTNUMMER, the field the number boxes bind to. The code is compared in
// upper case on both sides, so "Kunde" finds "KUNDE". An empty result means the set of books has
// no such series. The caller sets REGNSKABS_ID before opening.
db::DataSet *NewNummerserieDataSet(QObject *Parent, const QString &Kode)
{
    auto *ds = new db::DataSet(nullptr, nullptr, nullptr, Parent);
    ds->setSelectSQL(QStringLiteral(
        "SELECT FIRST 1 ID, REGNSKABS_ID, KODE, NUMMER AS AKTUELTNUMMER FROM TUVOSYS_SERIENUMMER "
        "WHERE REGNSKABS_ID = :REGNSKABS_ID AND UPPER(KODE) = :KODE AND DELETED = 0 AND "
        "SKJULT = 0 ORDER BY ID"));
    // The database refuses a number below the current one, so no number is handed out twice.
    ds->setUpdateSQL(QStringLiteral("EXECUTE PROCEDURE SP_UVO_SAET_SERIENUMMER(:OLD_ID, "
                                    ":AKTUELTNUMMER, :OLD_REGNSKABS_ID)"));
    ds->setParam(QStringLiteral("KODE"), Kode.toUpper());
    return ds;
}

// Lists the accounts a setting may point to, without deleted and blocked ones; a null SPAERRET
// counts as not blocked. VISNING joins number and text, so account 5820 with the text "Bank" shows
// as "5820 Bank", and a null text leaves just the number and a space instead of making the whole
// value null.
db::DataSet *NewKontoOpslag(QObject *Parent, TKontoOpslag Kind)
{
    QString where;
    // A new kind needs a case of its own: with an empty condition the statement would have AND
    // directly before ORDER BY and could not be parsed.
    switch (Kind) {
    case TKontoOpslag::StatusEllerDrift:
        where = QStringLiteral("(T.VSTATUS = 1 OR T.VDRIFT = 1)");
        break;
    case TKontoOpslag::Status:
        where = QStringLiteral("T.VSTATUS = 1");
        break;
    case TKontoOpslag::Bank:
        where = QStringLiteral("T.VSTATUS = 1 AND K.KONTOTYPE_TILHOER = 'B'");
        break;
    }
    auto *ds = new db::DataSet(nullptr, nullptr, nullptr, Parent);
    ds->setSelectSQL(QStringLiteral("SELECT K.ID, K.KONTONR, K.BESKRIVELSE1 AS BESKRIVELSE, "
                                    "K.KONTONR || ' ' || COALESCE(K.BESKRIVELSE1, '') AS VISNING "
                                    "FROM TUVOFI_KONTO K JOIN VUVOFI_KONTOTYPE T ON T.ID = "
                                    "K.KONTOTYPE_ID WHERE K.REGNSKABS_ID = :REGNSKABS_ID AND "
                                    "K.DELETED = 0 AND COALESCE(K.SPAERRET, 0) = 0 AND ") +
                     where + QStringLiteral(" ORDER BY K.KONTONR"));
    return ds;
}

namespace {

// Loads the journals for the id checks and can also insert one, which etablerKladde uses. Update
// and delete SQL are not set. The ID comes from the generator, so a caller leaves it unset.
db::DataSet *newKladder(QObject *Parent)
{
    auto *ds = new db::DataSet(nullptr, nullptr, nullptr, Parent);
    ds->setSelectSQL(QStringLiteral("SELECT ID, TEKST, KLADDETYPE, REGNSKABS_ID, DELETED FROM "
                                    "TUVOFI_POSTKLADDE WHERE REGNSKABS_ID = :REGNSKABS_ID AND "
                                    "DELETED = 0 ORDER BY ID"));
    ds->setInsertSQL(QStringLiteral("INSERT INTO TUVOFI_POSTKLADDE (ID, TEKST, KLADDETYPE, "
                                    "REGNSKABS_ID, DELETED) VALUES (:ID, :TEKST, :KLADDETYPE, "
                                    ":REGNSKABS_ID, 0)"));
    ds->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOFI_POSTKLADDE_ID"));
    return ds;
}

// Reads the rows by number through value() and does not ask the data set to move its current row.
// A closed data set gives an empty list, in which no stored journal id will be found.
QList<int> idsOf(db::DataSet *ds)
{
    QList<int> ids;
    if (!ds->active())
        return ids;
    const int column = ds->fieldIndex(QStringLiteral("ID"));
    for (int r = 0; r < ds->recordCount(); ++r)
        ids << ds->value(r, column).toInt();
    return ids;
}

// The object name is relied on elsewhere: TIndstillingerTabel finds the label by it and hides it
// when the header text is empty.
QLabel *header(QWidget *frame, const QString &text)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(QStringLiteral("lblHeader"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The standard journal of a setting: a missing journal clears the setting, a set one is kept,
// and otherwise a new journal of the kind is made and the setting points to it.
void etablerKladde(TIndstillingerRow *Row, db::DataSet *Kladder, const QString &Setting,
                   const QString &Type, const QString &Text, TfrIndstillingerStd *Frame)
{
    // Example: the setting holds 12 and the loaded journals are 3 and 7, so 12 is reset to 0 and a
    // new journal is made below. Had 12 been among them, the function would return without a
    // change. Null and 0 skip this test and go on to the creation.
    const QVariant s = Row->Value(Setting);
    if (!s.isNull() && s.toInt() > 0 && !idsOf(Kladder).contains(s.toInt()))
        Row->SetValue(Setting, 0);
    // Read again, as the reset above may just have changed the value.
    const QVariant now = Row->Value(Setting);
    if (!now.isNull() && now.toInt() != 0)
        return;
    Kladder->append();
    Kladder->setFieldValue(QStringLiteral("KLADDETYPE"), Type);
    Kladder->setFieldValue(QStringLiteral("TEKST"), Text);
    Kladder->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    Kladder->post();
    // The generator gives the id as the row is posted.
    const QVariant id = Kladder->fieldByName(QStringLiteral("ID")).variant();
    // The setting stays pending until PostEdits, while the journal is already inserted. Both
    // belong to the caller's transaction, so a rollback removes them together.
    Row->SetValue(Setting, id);
    Frame->SetModified(true);
}

} // namespace

TfrIndstillingerStd::TfrIndstillingerStd(QWidget *Owner)
    : TBaseFrameUvo(Owner)
{}

// The row helpers are made in addRow without a parent, so they are freed here. The data sets they
// point to are created with the frame as parent and are not deleted by this loop.
TfrIndstillingerStd::~TfrIndstillingerStd()
{
    qDeleteAll(rows);
}

// Reading and updating share the caller's transaction, so a data set that is reopened also shows
// rows that are posted but not yet committed. Only the address of Transaction is kept, so it must
// live as long as the page uses its data sets.
void TfrIndstillingerStd::Connect(db::Transaction &Transaction)
{
    suppress = false;
    transaction = &Transaction;
    db::Database *database = &OkonomiSystem()->Database();
    for (db::DataSet *ds : dataSets) {
        ds->setDatabase(database);
        ds->setTransaction(&Transaction);
        ds->setUpdateTransaction(&Transaction);
    }
}

// Calls are ignored while suppress is set, so that showing stored values does not mark the page as
// changed. The callback hears only of true; a return to false is silent.
void TfrIndstillingerStd::SetModified(bool Value)
{
    if (suppress)
        return;
    modified = Value;
    if (Value && onModified)
        onModified(this, true);
}

// The order matters. postChecked comes first, so a page can validate or post nested parts and stop
// the save by throwing. The rows follow, because a settings data set needs the UPDATE that
// TIndstillingerRow::Post builds; the plain loop after them would post it without one. That loop
// takes what is still being edited. An exception in any step leaves modified as it was, so the
// page still counts as unsaved.
void TfrIndstillingerStd::PostEdits()
{
    postChecked();
    for (TIndstillingerRow *row : rows)
        row->Post();
    for (db::DataSet *ds : dataSets) {
        if (ds->active() &&
            (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert))
            ds->post();
    }
    modified = false;
}

// Registration is what makes Connect, openDataSets and PostEdits cover a data set, and they go
// through the sets in the order they were added.
db::DataSet *TfrIndstillingerStd::addDataSet(db::DataSet *DataSet)
{
    dataSets << DataSet;
    return DataSet;
}

// SettingsRow true lets Post build the UPDATE from the changed fields; false keeps the update SQL
// the data set already has. The frame owns the helper, so the returned pointer must not be
// deleted.
TIndstillingerRow *TfrIndstillingerStd::addRow(db::DataSet *DataSet, bool SettingsRow)
{
    rows << new TIndstillingerRow(DataSet, SettingsRow);
    return rows.last();
}

// Closing first makes a second call a full reload for the current set of books. Edits still
// pending are not posted here, so PostEdits has to come before a reload that should keep them.
void TfrIndstillingerStd::openDataSets()
{
    for (db::DataSet *ds : dataSets) {
        ds->close();
        ds->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        ds->open();
    }
}

// The earlier value of suppress is put back rather than plain false, so a nested call does not
// lift the suppression of an outer one.
void TfrIndstillingerStd::loadControls()
{
    const bool was = suppress;
    suppress = true;
    for (const auto &load : loaders)
        load();
    suppress = was;
}

// textEdited fires when the user types but not for setText, so loading the page does not write
// back to the row. A field the user empties is stored as null, not as an empty text.
void TfrIndstillingerStd::bindText(QLineEdit *Edit, TIndstillingerRow *Row, const QString &Field)
{
    loaders << [=] { Edit->setText(Row->Value(Field).toString()); };
    connect(Edit, &QLineEdit::textEdited, this, [=, this](const QString &text) {
        Row->SetValue(Field, text.isEmpty() ? QVariant() : QVariant(text));
        SetModified(true);
    });
}

// clicked comes from the user and not from setChecked, so no test of suppress is needed. Just the
// value 1 shows as checked; null and other numbers show as unchecked and stay as stored until the
// box is clicked.
void TfrIndstillingerStd::bindCheck(QCheckBox *Box, TIndstillingerRow *Row, const QString &Field)
{
    loaders << [=] { Box->setChecked(Row->Value(Field).toInt() == 1); };
    connect(Box, &QCheckBox::clicked, this, [=, this](bool on) {
        Row->SetValue(Field, on ? 1 : 0);
        SetModified(true);
    });
}

// Item 0 is the empty choice. It is shown when the field is null and also when no item has the
// field's value, for instance an account that has since been blocked and so is missing from the
// lookup. In that case the field itself keeps its value until the user picks an item.
void TfrIndstillingerStd::bindCombo(QComboBox *Box, TIndstillingerRow *Row, const QString &Field)
{
    loaders << [=] {
        const QVariant v = Row->Value(Field);
        int index = 0;
        // The search starts at 1 to pass over the empty item. Values are compared as text, so a
        // number 71 in the field matches item data "71".
        for (int i = 1; !v.isNull() && i < Box->count(); ++i)
            if (Box->itemData(i).toString() == v.toString())
                index = i;
        Box->setCurrentIndex(index);
    };
    // activated is sent for a choice by the user, even of the same item, and not for
    // setCurrentIndex in the loader.
    connect(Box, &QComboBox::activated, this, [=, this](int index) {
        const QVariant id = Box->itemData(index);
        Row->SetValue(Field, id.isValid() ? id : QVariant());
        SetModified(true);
    });
}

void TfrIndstillingerStd::bindSpin(QSpinBox *Box, TIndstillingerRow *Row, const QString &Field)
{
    loaders << [=] { Box->setValue(Row->Value(Field).toInt()); };
    // Unlike the signals used by the other bindings, valueChanged also fires when the loader calls
    // setValue. Without the test of suppress, opening a page would put the row in edit mode and
    // list the number as changed.
    connect(Box, &QSpinBox::valueChanged, this, [=, this](int value) {
        if (suppress)
            return;
        Row->SetValue(Field, value);
        SetModified(true);
    });
}

// Must run before loadControls, as the loader from bindCombo can only select items that already
// exist. The empty item comes first because bindCombo takes index 0 as no value; a closed lookup
// leaves just that item.
void TfrIndstillingerStd::fillCombo(QComboBox *Box, db::DataSet *Lookup, const QString &TextField)
{
    Box->clear();
    Box->addItem(QString(), QVariant());
    if (!Lookup->active())
        return;
    const int id = Lookup->fieldIndex(QStringLiteral("ID"));
    const int text = Lookup->fieldIndex(TextField);
    for (int r = 0; r < Lookup->recordCount(); ++r)
        Box->addItem(Lookup->value(r, text).toString(), Lookup->value(r, id));
}

// ---- Bank

TfrIndstillingerBank::TfrIndstillingerBank(QWidget *Owner)
    : TfrIndstillingerStd(Owner)
{
    setObjectName(QStringLiteral("frIndstillingerBank"));
    // The data sets are only described in the constructor. They have no database until Connect and
    // are opened in Open, so building the page runs no SQL.
    qryIndstillinger = addDataSet(NewIndstillingerDataSet(this));
    qryKladder = addDataSet(newKladder(this));
    qryBankKonti = addDataSet(NewKontoOpslag(this, TKontoOpslag::Bank));
    row = addRow(qryIndstillinger, true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header(this, QStringLiteral(" Opsætning af Bank oplysninger")));
    auto *form = new QFormLayout;
    layout->addLayout(form);
    cbKortart = new QComboBox(this);
    cbKortart->setObjectName(QStringLiteral("cbKortart"));
    // This fixed list is not filled by fillCombo, so it adds the empty item at index 0 itself.
    cbKortart->addItem(QString(), QVariant());
    cbKortart->addItem(QStringLiteral("71"), QStringLiteral("71"));
    form->addRow(QStringLiteral("Kortart:"), cbKortart);
    edtFIKreditorNr = new QLineEdit(this);
    edtFIKreditorNr->setObjectName(QStringLiteral("edtFIKreditorNr"));
    edtFIKreditorNr->setMaxLength(8);
    auto *fiRow = new QHBoxLayout;
    fiRow->addWidget(edtFIKreditorNr);
    fiRow->addWidget(new QLabel(QStringLiteral("(Numerisk8 cifre)"), this));
    form->addRow(QStringLiteral("FI kreditornr.:"), fiRow);
    edtImportMappe = new QLineEdit(this);
    edtImportMappe->setObjectName(QStringLiteral("edtImportMappe"));
    edtImportMappe->setMaxLength(255);
    form->addRow(QStringLiteral("Import Mappe:"), edtImportMappe);
    cbFIKonto = new QComboBox(this);
    cbFIKonto->setObjectName(QStringLiteral("cbFIKonto"));
    form->addRow(QStringLiteral("FI Konto Nr.:"), cbFIKonto);
    cbFIModKonto = new QComboBox(this);
    cbFIModKonto->setObjectName(QStringLiteral("cbFIModKonto"));
    cbFIModKonto->setToolTip(QStringLiteral("FI Konto til saldoovrførsel ved tømning af FI Konto"));
    form->addRow(QStringLiteral("FI Mod Konto Nr.:"), cbFIModKonto);
    btnEtablerKladde = new QPushButton(QStringLiteral("Etabler indbetalings kladde"), this);
    btnEtablerKladde->setObjectName(QStringLiteral("btnEtablerKladde"));
    layout->addWidget(btnEtablerKladde);
    layout->addStretch();

    bindCombo(cbKortart, row, QStringLiteral("KORTART"));
    bindText(edtFIKreditorNr, row, QStringLiteral("FI_KREDITOR_IDENT"));
    bindText(edtImportMappe, row, QStringLiteral("INDB_IMPORTMAPPE"));
    bindCombo(cbFIKonto, row, QStringLiteral("INDB_FIKONTO_ID"));
    bindCombo(cbFIModKonto, row, QStringLiteral("INDB_FIMODKONTO_ID"));
    // An exception must not travel out of a slot into Qt's event loop, so the work is wrapped in a
    // helper that shows the error.
    connect(btnEtablerKladde, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { EtablerKladde(); }); });
}

TfrIndstillingerBank::~TfrIndstillingerBank() = default;

// The steps depend on each other: the account lists need the opened lookup, loadControls needs the
// filled lists, and the button needs both the settings row and the journals.
void TfrIndstillingerBank::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    openDataSets();
    fillCombo(cbFIKonto, qryBankKonti, QStringLiteral("VISNING"));
    fillCombo(cbFIModKonto, qryBankKonti, QStringLiteral("VISNING"));
    loadControls();
    updateButton();
}

// Reloads just the journals, so that one added or removed on another page is known when the stored
// id is checked. The settings row is not reopened, as that would lose edits that have not been
// saved.
void TfrIndstillingerBank::Reshow()
{
    qryKladder->close();
    qryKladder->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryKladder->open();
}

void TfrIndstillingerBank::updateButton()
{
    btnEtablerKladde->setEnabled(
        KanEtablereKladde(row->Value(QStringLiteral("INDB_KLADDE")), idsOf(qryKladder)));
}

void TfrIndstillingerBank::EtablerKladde()
{
    etablerKladde(row, qryKladder, QStringLiteral("INDB_KLADDE"), QStringLiteral("I"),
                  QStringLiteral("Indbetalings kladde"), this);
    Dialogs().information(QStringLiteral("Indbetalingskladde oprettet."), QStringLiteral("Obs"));
}

// ---- Debitor

namespace {
// Shared by the customer and the supplier page, which show the note only while their collective
// account is locked.
QLabel *samlekontoNote(QWidget *parent)
{
    auto *note = new QLabel(QStringLiteral("Samlekontoen kan ikke ændres.\nHvis du har brug for at "
                                           "ændre - kontakt \nVindrop"),
                            parent);
    note->setObjectName(QStringLiteral("lblSamlekontoNote"));
    return note;
}

// QSpinBox stops at 99 by default and would cut a current number of 1500 down to 99 when it is
// loaded. The range set here covers all non-negative values of a 32-bit int.
QSpinBox *numberSpin(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, 2147483647);
    return spin;
}
} // namespace

TfrIndstillingerDebitor::TfrIndstillingerDebitor(QWidget *Owner)
    : TfrIndstillingerStd(Owner)
{
    setObjectName(QStringLiteral("frIndstillingerDebitor"));
    qryIndstillinger = addDataSet(NewIndstillingerDataSet(this));
    qryKunde = addDataSet(NewNummerserieDataSet(this, QStringLiteral("KUNDE")));
    qryManuel = addDataSet(NewNummerserieDataSet(this, QStringLiteral("MANUEL_DEBITOR")));
    qryStatusKonti = addDataSet(NewKontoOpslag(this, TKontoOpslag::Status));
    qryBetBeting = addDataSet(new db::DataSet(nullptr, nullptr, nullptr, this));
    qryBetBeting->setSelectSQL(QStringLiteral(
        "SELECT ID, TEKST FROM TUVOPA_BETALINGSBETING WHERE REGNSKABS_ID = :REGNSKABS_ID AND "
        "DELETED = 0 ORDER BY TEKST"));
    row = addRow(qryIndstillinger, true);
    // The two series are added with false, so a new number goes through SP_UVO_SAET_SERIENUMMER,
    // which their data sets already carry, and not through a built UPDATE.
    TIndstillingerRow *kunde = addRow(qryKunde, false);
    TIndstillingerRow *manuel = addRow(qryManuel, false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header(this, QStringLiteral(" Opsætning af debitor oplysninger")));
    auto *form = new QFormLayout;
    layout->addLayout(form);
    cbBetalingsbeting = new QComboBox(this);
    cbBetalingsbeting->setObjectName(QStringLiteral("cbBetalingsbeting"));
    form->addRow(QStringLiteral("Betalingsbetingelse:"), cbBetalingsbeting);
    cbSamlekonto = new QComboBox(this);
    cbSamlekonto->setObjectName(QStringLiteral("cbSamlekonto"));
    form->addRow(QStringLiteral("Debitor samle konto:"), cbSamlekonto);
    lblSamlekontoNote = samlekontoNote(this);
    form->addRow(QString(), lblSamlekontoNote);
    edtKundenr = numberSpin(this, "edtKundenr");
    form->addRow(QStringLiteral("Nuværende kundenr.:"), edtKundenr);
    edtManueltKundenr = numberSpin(this, "edtManueltKundenr");
    form->addRow(QStringLiteral("Nuværende manuelt kundenr.:"), edtManueltKundenr);
    edtDageUdenPosteringer = new QLineEdit(this);
    edtDageUdenPosteringer->setObjectName(QStringLiteral("edtDageUdenPosteringer"));
    edtDageUdenPosteringer->setMaxLength(4);
    // Whole days from 0 to 9999 are accepted. The field can still be emptied, and bindText then
    // stores null.
    edtDageUdenPosteringer->setValidator(new QIntValidator(0, 9999, edtDageUdenPosteringer));
    edtDageUdenPosteringer->setToolTip(QStringLiteral(
        "Uden posteringer i den angivne antal dage tilbage i tiden fra dags dato, vises en debitor "
        "som Inaktiv, hvis deres saldo er kr. 0."));
    form->addRow(QStringLiteral("Antal dage uden posteringer:"), edtDageUdenPosteringer);
    chkBrugKundenrIOcr = new QCheckBox(QStringLiteral("Brug kundenr i ocr linien"), this);
    chkBrugKundenrIOcr->setObjectName(QStringLiteral("chkBrugKundenrIOcr"));
    layout->addWidget(chkBrugKundenrIOcr);
    auto *ocrNote = new QLabel(
        QStringLiteral("Kundenummeret erstatter det interne bilagsid i OCR linien på udskrevne "
                       "fakturaer. Indbetalinger får da ikke fakturanummeret."),
        this);
    ocrNote->setWordWrap(true);
    layout->addWidget(ocrNote);
    layout->addStretch();

    bindCombo(cbBetalingsbeting, row, QStringLiteral("BETALINGSBETING_ID"));
    bindCombo(cbSamlekonto, row, QStringLiteral("SAMLEDEBITOR_KONTO_ID"));
    // Both boxes use the field name AKTUELTNUMMER, but on different rows: each series has a data
    // set and a row helper of its own.
    bindSpin(edtKundenr, kunde, QStringLiteral("AKTUELTNUMMER"));
    bindSpin(edtManueltKundenr, manuel, QStringLiteral("AKTUELTNUMMER"));
    bindText(edtDageUdenPosteringer, row, QStringLiteral("DEB_PERIODE_I_DAGE_U_POSTERING"));
    bindCheck(chkBrugKundenrIOcr, row, QStringLiteral("OCR_FAKTURA_BRUG_PARTNERNR"));
}

TfrIndstillingerDebitor::~TfrIndstillingerDebitor() = default;

void TfrIndstillingerDebitor::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    // openDataSets is not used here because it would stop at the first list that fails. These four
    // must open or the page gives up with the error, while the payment terms are allowed to fail
    // below.
    for (db::DataSet *ds : {qryIndstillinger, qryKunde, qryManuel, qryStatusKonti}) {
        ds->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        ds->open();
    }
    // The payment terms belong to the customer register; without it the list stays empty.
    try {
        qryBetBeting->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        qryBetBeting->open();
    } catch (const std::exception &) {
    }
    // If the terms could not be opened, the list gets just the empty item. A stored term is then
    // shown as empty, but the field keeps its value.
    fillCombo(cbBetalingsbeting, qryBetBeting, QStringLiteral("TEKST"));
    fillCombo(cbSamlekonto, qryStatusKonti, QStringLiteral("VISNING"));
    // Without a series row there is nothing to write a number to, so the box is disabled.
    edtKundenr->setEnabled(!qryKunde->isEmpty());
    edtManueltKundenr->setEnabled(!qryManuel->isEmpty());
    loadControls();
    updateSamlekonto();
}

void TfrIndstillingerDebitor::updateSamlekonto()
{
    // Only the stored value locks the account: a choice made now can still be corrected until the
    // window is saved and opened again.
    const QVariant stored =
        qryIndstillinger->isEmpty()
            ? QVariant()
            : qryIndstillinger->fieldByName(QStringLiteral("SAMLEDEBITOR_KONTO_ID")).variant();
    // Null and 0 both mean that no account has been chosen and leave the list open. An id such as
    // 42 locks it and shows the note. This runs at the end of Open, before the user can change
    // anything, so the field still holds what the database has.
    const bool locked = !stored.isNull() && stored.toInt() != 0;
    cbSamlekonto->setEnabled(!locked);
    lblSamlekontoNote->setVisible(locked);
}

// ---- Kreditor

TfrKreditorIndstillinger::TfrKreditorIndstillinger(QWidget *Owner)
    : TfrIndstillingerStd(Owner)
{
    setObjectName(QStringLiteral("frKreditorIndstillinger"));
    qryIndstillinger = addDataSet(NewIndstillingerDataSet(this));
    qryKladder = addDataSet(newKladder(this));
    qryKonti = addDataSet(NewKontoOpslag(this, TKontoOpslag::StatusEllerDrift));
    qryKobsfak = addDataSet(NewNummerserieDataSet(this, QStringLiteral("KOBSFAK")));
    qryKreditor = addDataSet(NewNummerserieDataSet(this, QStringLiteral("KREDITOR")));
    row = addRow(qryIndstillinger, true);
    // As on the customer page, the series rows keep the update procedure of their data sets, and
    // only the settings row gets a built UPDATE.
    TIndstillingerRow *kobsfak = addRow(qryKobsfak, false);
    TIndstillingerRow *kreditor = addRow(qryKreditor, false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header(this, QStringLiteral(" Opsætning af kreditor oplysninger")));
    auto *form = new QFormLayout;
    layout->addLayout(form);
    cbSamlekonto = new QComboBox(this);
    cbSamlekonto->setObjectName(QStringLiteral("cbSamlekonto"));
    form->addRow(QStringLiteral("Kreditor samlekonto:"), cbSamlekonto);
    lblSamlekontoNote = samlekontoNote(this);
    form->addRow(QString(), lblSamlekontoNote);
    cbBetalingsKonto = new QComboBox(this);
    cbBetalingsKonto->setObjectName(QStringLiteral("cbBetalingsKonto"));
    form->addRow(QStringLiteral("Vælg konto til betalinger:"), cbBetalingsKonto);
    edtKobsfakNr = numberSpin(this, "edtKobsfakNr");
    form->addRow(QStringLiteral("Start nr. på købsfaktura:"), edtKobsfakNr);
    edtKontonr = new QLineEdit(this);
    edtKontonr->setObjectName(QStringLiteral("edtKontonr"));
    edtKontonr->setMaxLength(35);
    form->addRow(QStringLiteral("Vælg kontonr hvor penge trækkes fra:"), edtKontonr);
    edtEksportSti = new QLineEdit(this);
    edtEksportSti->setObjectName(QStringLiteral("edtEksportSti"));
    edtEksportSti->setMaxLength(255);
    form->addRow(QStringLiteral("Eksport sti til betalings fil:"), edtEksportSti);
    auto *group = new QGroupBox(QStringLiteral("Kreditor oprettelse"), this);
    auto *groupLayout = new QVBoxLayout(group);
    rbBrugerBestemmer = new QRadioButton(
        QStringLiteral("Brugeren bestemmer selv nummeret i oprettelsen af kreditorstamkortet."),
        group);
    rbBrugerBestemmer->setObjectName(QStringLiteral("rbBrugerBestemmer"));
    rbSystemForeslaar = new QRadioButton(
        QStringLiteral("Systemet skal forslå nummer i oprettelsen af kreditorstamkort."), group);
    rbSystemForeslaar->setObjectName(QStringLiteral("rbSystemForeslaar"));
    groupLayout->addWidget(rbBrugerBestemmer);
    groupLayout->addWidget(rbSystemForeslaar);
    auto *nrRow = new QFormLayout;
    edtKreditorNr = numberSpin(group, "edtKreditorNr");
    nrRow->addRow(QStringLiteral("Start nr. for autogenering af kreditornr.:"), edtKreditorNr);
    groupLayout->addLayout(nrRow);
    layout->addWidget(group);
    chkRetForfaldsdato = new QCheckBox(
        QStringLiteral("Ret forfaldsdato ved overfør til betalingskladde, hvis dato er før dags "
                       "dato"),
        this);
    chkRetForfaldsdato->setObjectName(QStringLiteral("chkRetForfaldsdato"));
    layout->addWidget(chkRetForfaldsdato);
    btnEtablerKladde = new QPushButton(QStringLiteral("Etabler betalingskladde"), this);
    btnEtablerKladde->setObjectName(QStringLiteral("btnEtablerKladde"));
    layout->addWidget(btnEtablerKladde);
    layout->addStretch();

    bindCombo(cbSamlekonto, row, QStringLiteral("SAMLEKREDITOR_KONTO_ID"));
    bindCombo(cbBetalingsKonto, row, QStringLiteral("KREDITOR_POSTKLADDE_KONTO_ID"));
    bindSpin(edtKobsfakNr, kobsfak, QStringLiteral("AKTUELTNUMMER"));
    bindSpin(edtKreditorNr, kreditor, QStringLiteral("AKTUELTNUMMER"));
    bindText(edtKontonr, row, QStringLiteral("KREDITOR_KONTONR"));
    bindText(edtEksportSti, row, QStringLiteral("KREDITOR_EKSPORTSTI_UDBETALING"));
    bindCheck(chkRetForfaldsdato, row, QStringLiteral("RET_FORFDATO_VED_SEND_BETKLADDE"));
    // The radio buttons have no bind helper, so they bring a loader of their own. The value 2
    // selects the button for numbers proposed by the system; null, 0, 1 and any other value show
    // as the user's own choice.
    loaders << [this] {
        const int shown = row->Value(QStringLiteral("KREDITOR_BRUG_AUTOGEN_AF_KREDNR")).toInt();
        rbSystemForeslaar->setChecked(shown == 2);
        rbBrugerBestemmer->setChecked(shown != 2);
    };
    // Both buttons share one handler and differ just in the number they store. The capture value =
    // value gives each lambda its own copy of the number from the structured binding. clicked is
    // not sent for setChecked, so the loader does not come through here.
    for (auto [button, value] :
         {std::pair{rbBrugerBestemmer, 1}, std::pair{rbSystemForeslaar, 2}}) {
        connect(button, &QRadioButton::clicked, this, [this, value = value] {
            row->SetValue(QStringLiteral("KREDITOR_BRUG_AUTOGEN_AF_KREDNR"), value);
            SetModified(true);
            // The start number can be edited only while the system proposes numbers, so the box
            // has to follow the choice at once.
            updateControls();
        });
    }
    connect(btnEtablerKladde, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { EtablerKladde(); }); });
}

TfrKreditorIndstillinger::~TfrKreditorIndstillinger() = default;

// updateControls comes last because it reads the radio button that the loader has just set,
// besides the settings row and the journals.
void TfrKreditorIndstillinger::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    openDataSets();
    fillCombo(cbSamlekonto, qryKonti, QStringLiteral("VISNING"));
    fillCombo(cbBetalingsKonto, qryKonti, QStringLiteral("VISNING"));
    edtKobsfakNr->setEnabled(!qryKobsfak->isEmpty());
    loadControls();
    updateControls();
}

void TfrKreditorIndstillinger::updateControls()
{
    const QVariant stored =
        qryIndstillinger->isEmpty()
            ? QVariant()
            : qryIndstillinger->fieldByName(QStringLiteral("SAMLEKREDITOR_KONTO_ID")).variant();
    const bool locked = !stored.isNull() && stored.toInt() != 0;
    cbSamlekonto->setEnabled(!locked);
    lblSamlekontoNote->setVisible(locked);
    // Two conditions must hold: the system proposes the numbers, and a KREDITOR series exists to
    // store the start number in. If either is missing the box is disabled.
    edtKreditorNr->setEnabled(rbSystemForeslaar->isChecked() && !qryKreditor->isEmpty());
    btnEtablerKladde->setEnabled(
        KanEtablereKladde(row->Value(QStringLiteral("KREDITOR_KLADDE_ID")), idsOf(qryKladder)));
}

void TfrKreditorIndstillinger::EtablerKladde()
{
    etablerKladde(row, qryKladder, QStringLiteral("KREDITOR_KLADDE_ID"), QString::fromUtf8("Ø"),
                  QStringLiteral("Betalingskladde"), this);
    // The INSERT in newKladder leaves NUMMERSERIE_ID out, so the new journal has no number series
    // yet; hence the reminder in the message.
    Dialogs().information(
        QStringLiteral("Betalingskladde oprettet.\nHusk at tilføje en serienr række til "
                       "betalingskladden!"),
        QStringLiteral("Obs"));
    // The setting now points to a journal in the list, so the button's state is worked out again.
    updateControls();
}

// ---- Grid frames

TIndstillingerGridModel::TIndstillingerGridModel(db::DataSet *DataSet,
                                                 std::function<void()> BeforePost,
                                                 std::function<void()> Changed, QObject *Parent)
    : db::DataSetModel(DataSet, Parent)
    , beforePost(std::move(BeforePost))
    , changed(std::move(Changed))
{}

// Takes a typed cell all the way to the database: parse it, store it in the row, mark the page
// modified, check the row and post it. False means that the cell was refused before the row was
// touched. A row that is incomplete or refused by the database still gives true, because the typed
// value stays in the row's buffer.
bool TIndstillingerGridModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    db::DataSet *ds = dataSet();
    if (Role != Qt::EditRole || !Index.isValid() || !ds || Index.row() >= ds->recordCount() ||
        !(flags(Index) & Qt::ItemIsEditable))
        return false;
    const QString field = ds->fieldName(fieldIndexOfColumn(Index.column()));
    QVariant value = Value;
    // Parsers are looked up by the field name in upper case, and a field without one passes its
    // value on as typed. A parser refuses a cell by throwing, as ParseDate does for "31-02-2024";
    // the message is shown and the stored value stays.
    if (const TParser parser = parsers.value(field.toUpper())) {
        try {
            value = parser(Value);
        } catch (const std::exception &e) {
            Dialogs().error(QString::fromStdString(e.what()));
            return false;
        }
    }
    // edit and setFieldValue work on the data set's current row and take no row number, so the
    // cell's row has to be made current first.
    ds->setRecNo(Index.row());
    if (ds->state() == db::DataSet::State::Browse)
        ds->edit();
    ds->setFieldValue(field, value);
    // Called before the check, so that a row which cannot be posted yet still marks the page as
    // having unsaved changes.
    changed();
    try {
        beforePost();
    } catch (const std::exception &) {
        // Not complete yet: leaving the row or saving posts it, or shows why it cannot be.
        return true;
    }
    // A refusal of the database is shown; the row stays as typed.
    dialogs::showErrorsOf([ds] { ds->post(); });
    return true;
}

namespace {
// Leaving a row that is being edited posts it first, as the row would otherwise stay pending while
// the data set's current row moves on; a refused row is given up with its error shown.
class TIndstillingerGridView : public grid::GridView
{
public:
    TIndstillingerGridView(QWidget *Parent, db::DataSet *DataSet, std::function<void()> LeaveRow)
        : grid::GridView(Parent)
        , ds(DataSet)
        , leaveRow(std::move(LeaveRow))
    {}
    // Set by NyRække while it selects the row it has just appended. The data set is in Insert
    // state at that point, and the change of row would otherwise try to post a row that has no
    // values yet.
    bool hold = false;

protected:
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override
    {
        // Goes straight to QTableView, so neither the posting below nor the handling in
        // grid::GridView takes part in the selection.
        if (hold) {
            QTableView::currentChanged(Current, Previous);
            return;
        }
        // Only a change of row counts. Moving from one column to the next within row 4 leaves the
        // edit pending, so a row can be filled in cell by cell.
        if (Current.row() != Previous.row() && ds->active() &&
            ds->state() != db::DataSet::State::Browse) {
            try {
                leaveRow();
            } catch (const std::exception &e) {
                // The cancel comes before the message, so the refused edit is already gone when
                // the dialog opens and the selection can move on afterwards.
                ds->cancel();
                Dialogs().error(QString::fromStdString(e.what()));
            }
        }
        grid::GridView::currentChanged(Current, Previous);
    }

private:
    db::DataSet *ds;
    std::function<void()> leaveRow;
};
} // namespace

TfrIndstillingerGrid::TfrIndstillingerGrid(QWidget *Owner, const QString &Header)
    : TfrIndstillingerStd(Owner)
{
    // The data set is registered here, before any lookup a derived page adds, so openDataSets
    // opens it first. The derived page gives it its SQL, generator and calculated fields.
    qryRows = addDataSet(new db::DataSet(nullptr, nullptr, nullptr, this));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header(this, Header));
    // Leaving a row posts it through GemRække, the same way as adding a row does, so both pass
    // checkBeforePost.
    grid = new TIndstillingerGridView(this, qryRows, [this] { GemRække(); });
    grid->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid, 1);
    auto *buttons = new QHBoxLayout;
    btnNy = new QPushButton(QStringLiteral("Ny"), this);
    btnNy->setObjectName(QStringLiteral("btnNy"));
    btnSlet = new QPushButton(QStringLiteral("Slet"), this);
    btnSlet->setObjectName(QStringLiteral("btnSlet"));
    buttons->addWidget(btnNy);
    buttons->addWidget(btnSlet);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The callbacks run after construction, when a user edits a cell, so they reach the derived
    // page's own checkBeforePost.
    model = new TIndstillingerGridModel(
        qryRows, [this] { checkBeforePost(); }, [this] { SetModified(true); }, this);
    connect(btnNy, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { NyRække(); }); });
    connect(btnSlet, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { SletRække(); }); });
}

// Fields and captions belong together by position; a field without a caption gets an empty
// heading. For columns that need their own editor, limits or check box, SetColumns is used
// instead.
void TfrIndstillingerGrid::setUpGrid(const QStringList &Fields, const QStringList &Captions)
{
    model->setFields(Fields);
    // Bound columns, so that a cell typed in the grid reaches the rows (a calculated field stays
    // read only through the model).
    QList<grid::Column> columns;
    for (int i = 0; i < Fields.size(); ++i) {
        const QString caption = i < Captions.size() ? Captions[i] : QString();
        model->setCaption(Fields[i], caption);
        grid::Column c(Fields[i], caption);
        c.editable = true;
        columns << c;
    }
    grid->setSourceModel(model);
    grid->setColumns(columns);
}

// The model's fields are taken from the columns in the same order, so a position means the same
// field in the model and in the view.
void TfrIndstillingerGrid::SetColumns(const QList<grid::Column> &Columns)
{
    QStringList fields;
    for (const grid::Column &c : Columns)
        fields << c.field;
    model->setFields(fields);
    grid->setSourceModel(model);
    grid->setColumns(Columns);
}

// Cells with a text editor deliver text, which LaesBelob turns into an amount. Values that already
// are decimal, and nulls, pass unchanged. When LaesBelob gives no amount the cell becomes null.
// Procent is copied into the parser, which outlives this call.
void TfrIndstillingerGrid::ParseAmount(const QString &Field, bool Procent)
{
    model->SetParser(Field, [Procent](const QVariant &typed) -> QVariant {
        if (db::isDecimalVariant(typed) || typed.isNull())
            return typed;
        const auto amount = LaesBelob(typed.toString(), Procent);
        return amount ? QVariant::fromValue(*amount) : QVariant();
    });
}

// The patterns are tried in order and the first valid date wins, with the day before the month:
// "05-03-2024", "05.03.2024" and "2024-03-05" all give 5 March 2024. Empty text clears the date.
// Text that fits no pattern throws, and setData shows the message and leaves the cell as it was.
void TfrIndstillingerGrid::ParseDate(const QString &Field)
{
    model->SetParser(Field, [](const QVariant &typed) -> QVariant {
        if (typed.metaType().id() == QMetaType::QDate || typed.isNull())
            return typed;
        const QString text = typed.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        for (const char *format : {"dd-MM-yyyy", "d-M-yyyy", "dd.MM.yyyy", "yyyy-MM-dd"}) {
            const QDate date = QDate::fromString(text, QString::fromLatin1(format));
            if (date.isValid())
                return date;
        }
        throw std::runtime_error("Datoen skal skrives som dd-mm-åååå.");
    });
}

void TfrIndstillingerGrid::SetFixedRows(bool NoNew, bool NoDelete)
{
    btnNy->setVisible(!NoNew);
    btnSlet->setVisible(!NoDelete);
}

// A pending row is posted first, and if it is refused the error leaves here before anything is
// appended. The new row is then selected and given its set of books and the page's defaults; it
// stays in Insert state until it is completed or left.
void TfrIndstillingerGrid::NyRække()
{
    if (qryRows->state() != db::DataSet::State::Browse)
        GemRække();
    auto *view = static_cast<TIndstillingerGridView *>(grid);
    // Keeps the view from posting the new row when it is selected. The flag has to be taken back
    // on an error too, because a view left on hold would no longer post the rows the user leaves.
    view->hold = true;
    try {
        qryRows->append();
        // The view has its own model on top of the data set's, so the record number is mapped to a
        // position in the view before it is selected.
        const QModelIndex source = model->index(qryRows->recNo(), 0);
        view->setCurrentIndex(grid->gridModel()->mapFromSource(source));
    } catch (...) {
        view->hold = false;
        throw;
    }
    view->hold = false;
    // The column is optional in a page's select; a negative index means it is not there and
    // nothing is filled in.
    if (qryRows->fieldIndex(QStringLiteral("REGNSKABS_ID")) >= 0)
        qryRows->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    newRow();
    SetModified(true);
}

// Does nothing when the data set is closed or no row is being edited, so it can be called before
// any step that moves on. If checkBeforePost throws, the row is not posted and stays pending.
void TfrIndstillingerGrid::GemRække()
{
    if (!qryRows->active() || qryRows->state() == db::DataSet::State::Browse)
        return;
    checkBeforePost();
    qryRows->post();
    SetModified(true);
}

void TfrIndstillingerGrid::SletRække()
{
    if (qryRows->isEmpty())
        return;
    // A row that was never saved is just cancelled: the database has no such row, so there is
    // nothing to check for use and no change to mark.
    if (qryRows->state() == db::DataSet::State::Insert) {
        qryRows->cancel();
        return;
    }
    // Edits are given up first, so the check and the deletion work on the row as it is stored.
    if (qryRows->state() == db::DataSet::State::Edit)
        qryRows->cancel();
    checkBeforeDelete();
    // The pages in this file give delete SQL that sets DELETED = 1, so the row stays in its table
    // and disappears through the DELETED = 0 condition of the select.
    qryRows->deleteRecord();
    SetModified(true);
}

// Tells whether Sql finds at least one row for :ID; the columns it selects do not matter. It uses
// the shared read transaction instead of the page's own. A failed lookup is not taken as unused:
// it throws with the text in Failure, which replaces the database's message, and so stops the
// deletion that asked.
bool IndstillingerIBrug(const QString &Sql, int Id, const char *Failure)
{
    try {
        db::Transaction &read = OkonomiSystem()->ReadTransaction();
        read.startIfNeeded();
        db::Query q(OkonomiSystem()->Database(), read, Sql);
        q.setParam(QStringLiteral("ID"), Id);
        q.execQuery();
        const bool used = !q.eof();
        q.close();
        return used;
    } catch (const std::exception &) {
        throw std::runtime_error(Failure);
    }
}

namespace {
bool inUse(const QString &Sql, int Id, const char *Failure)
{
    return IndstillingerIBrug(Sql, Id, Failure);
}
} // namespace

TfrIndstillingerNummerSerie::TfrIndstillingerNummerSerie(QWidget *Owner)
    : TfrIndstillingerGrid(Owner, QStringLiteral(" Opsætning af nummerserie"))
{
    setObjectName(QStringLiteral("frIndstillingerNummerSerie"));
    qryRows->setSelectSQL(QStringLiteral(
        "SELECT ID, REGNSKABS_ID, KODE, NAVN AS BESKRIVELSE, NUMMER AS AKTUELTNUMMER, FORMAT, "
        "SKJULT FROM TUVOSYS_SERIENUMMER WHERE REGNSKABS_ID = :REGNSKABS_ID AND SKJULT = 0 AND "
        "DELETED = 0 ORDER BY ID"));
    // A series without a code is stored with '' and one without a format with '%d'. The casts give
    // the two parameters a type and length of their own instead of one taken from the literal
    // beside them.
    qryRows->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOSYS_SERIENUMMER (ID, REGNSKABS_ID, KODE, NAVN, FORMAT, NUMMER, SKJULT, "
        "DELETED) VALUES (:ID, :REGNSKABS_ID, COALESCE(CAST(:KODE AS VARCHAR(30)), ''), "
        ":BESKRIVELSE, "
        "COALESCE(CAST(:FORMAT AS VARCHAR(50)), '%d'), :AKTUELTNUMMER, 0, 0)"));
    // KODE and FORMAT are not shown in the grid but are passed back with each change, so the
    // select has to keep reading them.
    qryRows->setUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE SP_UVO_RET_SERIENUMMER(:OLD_ID, :KODE, :BESKRIVELSE, :FORMAT, "
        ":AKTUELTNUMMER, :OLD_REGNSKABS_ID)"));
    qryRows->setDeleteSQL(
        QStringLiteral("UPDATE TUVOSYS_SERIENUMMER SET DELETED = 1 WHERE ID = :OLD_ID"));
    qryRows->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOSYS_SERIENUMMER_ID"));
    setUpGrid({QStringLiteral("BESKRIVELSE"), QStringLiteral("AKTUELTNUMMER")},
              {QStringLiteral("Beskrivelse"), QStringLiteral("Startnr")});
}

void TfrIndstillingerNummerSerie::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    openDataSets();
}

// The new row starts with valid values for the format and the number, so typing a description is
// enough to complete it.
void TfrIndstillingerNummerSerie::newRow()
{
    qryRows->setFieldValue(QStringLiteral("FORMAT"), QStringLiteral("%d"));
    qryRows->setFieldValue(QStringLiteral("AKTUELTNUMMER"), 0);
}

// A missing number is filled in instead of refused. New rows start at 0, so this applies when the
// user has cleared the cell: the row is then stored with 1.
void TfrIndstillingerNummerSerie::checkBeforePost()
{
    if (qryRows->fieldByName(QStringLiteral("AKTUELTNUMMER")).isNull())
        qryRows->setFieldValue(QStringLiteral("AKTUELTNUMMER"), 1);
}

// A series is held back by any journal that uses it and is not deleted itself. Journals marked
// DELETED do not count.
void TfrIndstillingerNummerSerie::checkBeforeDelete()
{
    if (inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOFI_POSTKLADDE WHERE NUMMERSERIE_ID = :ID "
                             "AND DELETED = 0"),
              qryRows->fieldByName(QStringLiteral("ID")).asInteger(),
              "Sql fejl ved opslag postkladder."))
        throw std::runtime_error("Nummerserien kan ikke slettes da den er i brug.");
}

TfrIndstillingerKladder::TfrIndstillingerKladder(QWidget *Owner)
    : TfrIndstillingerGrid(Owner, QStringLiteral(" Opsætning af kladder"))
{
    setObjectName(QStringLiteral("frIndstillingerKladder"));
    qryRows->setSelectSQL(QStringLiteral(
        "SELECT ID, REGNSKABS_ID, TEKST, KLADDETYPE, NUMMERSERIE_ID, GENTAG_KLADDE, "
        "DISABLE_REDIGERING FROM TUVOFI_POSTKLADDE WHERE REGNSKABS_ID = :REGNSKABS_ID AND "
        "DELETED = 0 ORDER BY ID"));
    qryRows->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOFI_POSTKLADDE (ID, REGNSKABS_ID, TEKST, KLADDETYPE, NUMMERSERIE_ID, "
        "GENTAG_KLADDE, DISABLE_REDIGERING, DELETED) VALUES (:ID, :REGNSKABS_ID, :TEKST, "
        ":KLADDETYPE, :NUMMERSERIE_ID, COALESCE(:GENTAG_KLADDE, 0), "
        "COALESCE(:DISABLE_REDIGERING, 0), 0)"));
    // KLADDETYPE and DISABLE_REDIGERING have no column in the grid but are written back on each
    // save, so the select must keep them or their values would be lost.
    qryRows->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOFI_POSTKLADDE SET TEKST = :TEKST, KLADDETYPE = :KLADDETYPE, NUMMERSERIE_ID = "
        ":NUMMERSERIE_ID, GENTAG_KLADDE = COALESCE(:GENTAG_KLADDE, 0), DISABLE_REDIGERING = "
        "COALESCE(:DISABLE_REDIGERING, 0) WHERE ID = :OLD_ID"));
    qryRows->setDeleteSQL(
        QStringLiteral("UPDATE TUVOFI_POSTKLADDE SET DELETED = 1 WHERE ID = :OLD_ID"));
    qryRows->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOFI_POSTKLADDE_ID"));
    qryNummerserier = addDataSet(new db::DataSet(nullptr, nullptr, nullptr, this));
    qryNummerserier->setSelectSQL(QStringLiteral(
        "SELECT ID, NAVN AS BESKRIVELSE FROM TUVOSYS_SERIENUMMER WHERE REGNSKABS_ID = "
        ":REGNSKABS_ID AND SKJULT = 0 AND DELETED = 0 ORDER BY NAVN"));
    // Shows the series' name in place of the id in NUMMERSERIE_ID. Column 1 is BESKRIVELSE in the
    // select above, so the order of its columns matters. A null id, an id that is not in the list
    // and a closed lookup all give an empty cell.
    qryRows->addCalculatedField(QStringLiteral("NR_SERIE"), [this](const db::DataSet::Record &r) {
        const QVariant id = r.fieldByName(QStringLiteral("NUMMERSERIE_ID")).variant();
        if (id.isNull() || !qryNummerserier->active())
            return QVariant();
        const int idColumn = qryNummerserier->fieldIndex(QStringLiteral("ID"));
        for (int i = 0; i < qryNummerserier->recordCount(); ++i)
            if (qryNummerserier->value(i, idColumn).toInt() == id.toInt())
                return qryNummerserier->value(i, 1);
        return QVariant();
    });
    setUpGrid(
        {QStringLiteral("TEKST"), QStringLiteral("NR_SERIE"), QStringLiteral("GENTAG_KLADDE")},
        {QStringLiteral("Beskrivelse"), QStringLiteral("Nr. Serie"), QStringLiteral("Gentag")});
}

// The series are opened before the journals, as NR_SERIE is looked up in them. openDataSets would
// take qryRows first, because the base class registered it first.
void TfrIndstillingerKladder::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    qryNummerserier->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryNummerserier->open();
    qryRows->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryRows->open();
}

// Reloads the series so that one added or renamed on the number series page is found by NR_SERIE.
// The journals are not reopened, which leaves an edit in progress alone.
void TfrIndstillingerKladder::Reshow()
{
    qryNummerserier->close();
    qryNummerserier->open();
}

void TfrIndstillingerKladder::newRow()
{
    qryRows->setFieldValue(QStringLiteral("GENTAG_KLADDE"), 0);
}

// Only lines that are not deleted hold a journal back. The notice comes after the check, so it is
// shown just for a journal that may be deleted.
void TfrIndstillingerKladder::checkBeforeDelete()
{
    if (inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = "
                             ":ID AND DELETED = 0"),
              qryRows->fieldByName(QStringLiteral("ID")).asInteger(),
              "Sql fejl ved opslag i posteringskladde linje tabel."))
        throw std::runtime_error("PosteringsKladden skal være tom for at kunne slettes.");
    Dialogs().information(QStringLiteral(
        "Bemærk at kladden først bliver slettet \nfra menuen, ved genopstart af Zop!"));
}

TfrIndstillingerMomsTyper::TfrIndstillingerMomsTyper(QWidget *Owner)
    : TfrIndstillingerGrid(Owner, QStringLiteral(" Opsætning af moms"))
{
    setObjectName(QStringLiteral("frIndstillingerMomsTyper"));
    qryRows->setSelectSQL(QStringLiteral(
        "SELECT ID, REGNSKABS_ID, MOMSSATS, KODE, BETEGNELSE, KONTO_ID, BOGFOR_IKKE_MOMS FROM "
        "TUVOFI_MOMSTYPE WHERE REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY ID"));
    qryRows->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOFI_MOMSTYPE (ID, REGNSKABS_ID, MOMSSATS, KODE, BETEGNELSE, KONTO_ID, "
        "BOGFOR_IKKE_MOMS, DELETED) VALUES (:ID, :REGNSKABS_ID, :MOMSSATS, :KODE, :BETEGNELSE, "
        ":KONTO_ID, COALESCE(:BOGFOR_IKKE_MOMS, 0), 0)"));
    qryRows->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOFI_MOMSTYPE SET MOMSSATS = :MOMSSATS, KODE = :KODE, BETEGNELSE = :BETEGNELSE, "
        "KONTO_ID = :KONTO_ID, BOGFOR_IKKE_MOMS = COALESCE(:BOGFOR_IKKE_MOMS, 0) WHERE ID = "
        ":OLD_ID"));
    qryRows->setDeleteSQL(
        QStringLiteral("UPDATE TUVOFI_MOMSTYPE SET DELETED = 1 WHERE ID = :OLD_ID"));
    qryRows->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOFI_MOMS_ID"));
    qryKonti = addDataSet(NewKontoOpslag(this, TKontoOpslag::StatusEllerDrift));
    qryIndstillinger = addDataSet(NewIndstillingerDataSet(this));
    TIndstillingerRow *row = addRow(qryIndstillinger, true);
    // Shows number and text of the account in KONTO_ID. qryKonti leaves out deleted and blocked
    // accounts, so a VAT type pointing to one of those has an empty cell here while its KONTO_ID
    // is still set.
    qryRows->addCalculatedField(QStringLiteral("KONTO"), [this](const db::DataSet::Record &r) {
        const QVariant id = r.fieldByName(QStringLiteral("KONTO_ID")).variant();
        if (id.isNull() || !qryKonti->active())
            return QVariant();
        const int idColumn = qryKonti->fieldIndex(QStringLiteral("ID"));
        const int text = qryKonti->fieldIndex(QStringLiteral("VISNING"));
        for (int i = 0; i < qryKonti->recordCount(); ++i)
            if (qryKonti->value(i, idColumn).toInt() == id.toInt())
                return qryKonti->value(i, text);
        return QVariant();
    });
    setUpGrid({QStringLiteral("MOMSSATS"), QStringLiteral("KODE"), QStringLiteral("BETEGNELSE"),
               QStringLiteral("KONTO")},
              {QStringLiteral("Sats"), QStringLiteral("Kode"), QStringLiteral("Betegnelse"),
               QStringLiteral("Konto")});
    chkBrugMoms = new QCheckBox(QStringLiteral("Brug moms"), this);
    chkBrugMoms->setObjectName(QStringLiteral("chkBrugMoms"));
    // The base constructor has put the header at index 0 and the grid at 1, so inserting at 1
    // places the box between them. The cast relies on that constructor having installed a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, chkBrugMoms);
    bindCheck(chkBrugMoms, row, QStringLiteral("VIS_MOMS"));
}

TfrIndstillingerMomsTyper::~TfrIndstillingerMomsTyper() = default;

void TfrIndstillingerMomsTyper::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    // The accounts must be open before the VAT types, because KONTO is looked up in them. The
    // settings row has to be open before loadControls shows the check box.
    for (db::DataSet *ds : {qryKonti, qryIndstillinger, qryRows}) {
        ds->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        ds->open();
    }
    loadControls();
}

void TfrIndstillingerMomsTyper::newRow()
{
    qryRows->setFieldValue(QStringLiteral("BOGFOR_IKKE_MOMS"), 0);
}

// The rule itself lies in MomstypeFejl, which gives an empty text for an acceptable row. Any other
// text is thrown, which keeps a row typed in the grid pending and is shown when the row is left.
void TfrIndstillingerMomsTyper::checkBeforePost()
{
    const QString refusal =
        MomstypeFejl(qryRows->fieldByName(QStringLiteral("MOMSSATS")).variant(),
                     qryRows->fieldByName(QStringLiteral("KONTO_ID")).variant(),
                     qryRows->fieldByName(QStringLiteral("BOGFOR_IKKE_MOMS")).variant());
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
}

// Journal lines and invoice lines are both searched, without a DELETED condition, so a deleted
// line also holds the type back. Lines with MOMSTYPE_ID 0 do not count. Each lookup has its own
// message for a failure but they share the refusal.
void TfrIndstillingerMomsTyper::checkBeforeDelete()
{
    const int id = qryRows->fieldByName(QStringLiteral("ID")).asInteger();
    const char *refusal = "Momstypen kan ikke slettes da den er benyttet andet sted.";
    if (inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOFI_POSTKLADDELINJE WHERE MOMSTYPE_ID = :ID "
                             "AND MOMSTYPE_ID <> 0"),
              id, "Sql fejl ved opslag i Posteringskladdelinje tabel."))
        throw std::runtime_error(refusal);
    if (inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOPA_BILAGSLINJE WHERE MOMSTYPE_ID = :ID AND "
                             "MOMSTYPE_ID <> 0"),
              id, "Sql fejl ved opslag i Fakturalinje tabel."))
        throw std::runtime_error(refusal);
}

TfrIndstillingerTerminer::TfrIndstillingerTerminer(QWidget *Owner)
    : TfrIndstillingerStd(Owner)
    , frTerminer(new TfrTerminIndstillinger(this))
{
    setObjectName(QStringLiteral("frIndstillingerTerminer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frTerminer);
    // Only true is passed on. When the inner frame clears its own mark, this page may still have
    // to be saved, and PostEdits takes care of its flag.
    connect(frTerminer, &TfrTerminIndstillinger::ModifiedChanged, this, [this](bool value) {
        if (value)
            SetModified(true);
    });
}

TfrIndstillingerTerminer::~TfrIndstillingerTerminer() = default;

void TfrIndstillingerTerminer::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    frTerminer->Open(Transaction);
}

// The inner frame's data sets are not registered with addDataSet here, so the loops in PostEdits
// do not reach them. This hook, which PostEdits calls first, saves them instead.
void TfrIndstillingerTerminer::postChecked()
{
    frTerminer->PostEdits();
}

void TfrIndstillingerTerminer::Committed()
{
    frTerminer->Committed();
}

TfrIndstillingerDebitorGruppe::TfrIndstillingerDebitorGruppe(QWidget *Owner)
    : TfrIndstillingerGrid(Owner, QString())
{
    setObjectName(QStringLiteral("frIndstillingerDebitorGruppe"));
    qryRows->setSelectSQL(QStringLiteral(
        "SELECT ID, REGNSKABS_ID, PARTNER_GRP_NR, TEKST FROM TUVOPA_PARTNER_GRP WHERE "
        "REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY PARTNER_GRP_NR, ID"));
    qryRows->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOPA_PARTNER_GRP (ID, REGNSKABS_ID, PARTNER_GRP_NR, TEKST, DELETED) VALUES "
        "(:ID, :REGNSKABS_ID, :PARTNER_GRP_NR, :TEKST, 0)"));
    // The set of books is part of the condition along with the ID, so the statement cannot change
    // a row that belongs to another set.
    qryRows->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOPA_PARTNER_GRP SET PARTNER_GRP_NR = :PARTNER_GRP_NR, TEKST = :TEKST WHERE ID = "
        ":OLD_ID AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
    qryRows->setDeleteSQL(QStringLiteral("UPDATE TUVOPA_PARTNER_GRP SET DELETED = 1 WHERE ID = "
                                         ":OLD_ID AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
    qryRows->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOPA_PARTNER_GRP_ID"));
    qryRows->setEmptyAsNull(QStringLiteral("TEKST"));
    setUpGrid({QStringLiteral("PARTNER_GRP_NR"), QStringLiteral("TEKST")},
              {QStringLiteral("Gruppenr."), QStringLiteral("Beskrivelse")});
}

void TfrIndstillingerDebitorGruppe::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    qryRows->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryRows->open();
}

TfrIndstillingerBetBeting::TfrIndstillingerBetBeting(QWidget *Owner)
    : TfrIndstillingerGrid(Owner, QStringLiteral(" Opsætning af betalings betingelser"))
{
    setObjectName(QStringLiteral("frIndstillingerBetBeting"));
    qryRows->setSelectSQL(QStringLiteral(
        "SELECT ID, REGNSKABS_ID, KODE, TEKST, ANTALDAGE, LBMANED FROM TUVOPA_BETALINGSBETING "
        "WHERE REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY ID"));
    qryRows->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOPA_BETALINGSBETING (ID, REGNSKABS_ID, KODE, TEKST, ANTALDAGE, LBMANED, "
        "DELETED) VALUES (:ID, :REGNSKABS_ID, :KODE, :TEKST, :ANTALDAGE, COALESCE(:LBMANED, 0), "
        "0)"));
    qryRows->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOPA_BETALINGSBETING SET KODE = :KODE, TEKST = :TEKST, ANTALDAGE = :ANTALDAGE, "
        "LBMANED = COALESCE(:LBMANED, 0) WHERE ID = :OLD_ID AND REGNSKABS_ID = "
        ":OLD_REGNSKABS_ID"));
    qryRows->setDeleteSQL(QStringLiteral("UPDATE TUVOPA_BETALINGSBETING SET DELETED = 1 WHERE ID = "
                                         ":OLD_ID AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
    qryRows->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOPA_BETALINGSBETING_ID"));
    qryRows->setEmptyAsNull(QStringLiteral("KODE"));
    qryRows->setEmptyAsNull(QStringLiteral("TEKST"));
    setUpGrid({QStringLiteral("KODE"), QStringLiteral("TEKST"), QStringLiteral("ANTALDAGE"),
               QStringLiteral("LBMANED")},
              {QStringLiteral("Kode"), QStringLiteral("Tekst"), QStringLiteral("Antal dage"),
               QString::fromUtf8("Løbende mnd.")});
}

void TfrIndstillingerBetBeting::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    qryRows->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryRows->open();
}

void TfrIndstillingerBetBeting::newRow()
{
    qryRows->setFieldValue(QStringLiteral("LBMANED"), 0);
}

// A text longer than its column is refused, never cut.
void TfrIndstillingerBetBeting::checkBeforePost()
{
    // The limits are inclusive: a code of 25 characters passes and one of 26 is refused, and
    // likewise 1000 and 1001 for the text.
    if (qryRows->fieldByName(QStringLiteral("KODE")).asString().size() > 25)
        throw std::runtime_error(
            QString::fromUtf8("Koden må højst være på 25 tegn.").toStdString());
    if (qryRows->fieldByName(QStringLiteral("TEKST")).asString().size() > 1000)
        throw std::runtime_error(
            QString::fromUtf8("Teksten må højst være på 1000 tegn.").toStdString());
}

void TfrIndstillingerBetBeting::checkBeforeDelete()
{
    // Deleted settings rows, customers and vouchers still point to the term, so they count.
    const int id = qryRows->fieldByName(QStringLiteral("ID")).asInteger();
    // The lookups run in this order and stop at the first one that finds a row, so a term used in
    // the settings is refused without searching the vouchers and customers.
    if (inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOSYS_INDSTILLINGER WHERE "
                             "BETALINGSBETING_ID = :ID"),
              id, "Sql fejl ved opslag i indstillings tabel.") ||
        inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOPA_BILAG WHERE BETALINGSBETINGELSES_ID = "
                             ":ID"),
              id, "Sql fejl ved opslag i Bilags tabel.") ||
        inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOPA_PARTNER WHERE BETALINGSBETINGELSE_ID = "
                             ":ID"),
              id, "Sql fejl ved opslag i Partner tabel."))
        throw std::runtime_error("Betalings betingelsen kan ikke slettes da den er i brug.");
}

// ---- Columns typed as text

namespace {
// A line editor showing the cell's text; what is typed goes to the model as text.
class TextCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("textCellEditor"));
        edit->setMaxLength(20);
        return edit;
    }
    // Starts from the text the cell displays, so the user corrects a date or an amount in the form
    // it is shown in.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
    }
    // Passes the text on unparsed; setData runs the parser registered for the field. A column with
    // this editor therefore needs ParseAmount or ParseDate if its field is not a text.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
};

// The column holds a function that makes the delegate when the grid asks for it, and the parent
// passed in then owns it.
grid::Column textColumn(const QString &field, const QString &caption)
{
    grid::Column c(field, caption);
    c.editable = true;
    c.editor = [](QObject *parent) { return new TextCellDelegate(parent); };
    return c;
}
} // namespace

grid::Column BelobKolonne(const QString &Field, const QString &Caption)
{
    grid::Column c = textColumn(Field, Caption);
    c.alignment = Qt::AlignRight;
    return c;
}

grid::Column DatoKolonne(const QString &Field, const QString &Caption)
{
    return textColumn(Field, Caption);
}

// Gives back a function and not a list, so the entries are read when the function is called and
// follow a lookup that has been reopened. The function keeps the pointer, so Lookup must outlive
// the column. The first entry is the empty choice with an invalid value, and a closed lookup gives
// only that one.
grid::LookupItems KontoOpslagItems(db::DataSet *Lookup, const QString &TextField)
{
    return [Lookup, TextField] {
        QList<std::pair<QVariant, QString>> items{{QVariant(), QString()}};
        if (!Lookup->active())
            return items;
        const int id = Lookup->fieldIndex(QStringLiteral("ID"));
        const int text = Lookup->fieldIndex(TextField);
        for (int r = 0; r < Lookup->recordCount(); ++r)
            items.push_back({Lookup->value(r, id), Lookup->value(r, text).toString()});
        return items;
    };
}

// ---- A table of a window page

TIndstillingerTabel::TIndstillingerTabel(QWidget *Owner, const QString &Header)
    : TfrIndstillingerGrid(Owner, Header)
{
    grid->setAutoColumnWidth(true);
    // The base constructor makes the label in any case, so an empty one is hidden to keep it from
    // taking up a line. At this point it is the only child with that name.
    if (Header.isEmpty())
        findChild<QLabel *>(QStringLiteral("lblHeader"))->hide();
}

// opened is set last, so it does not become true when a data set fails to open.
void TIndstillingerTabel::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    openDataSets();
    opened = true;
}

// A pending row is posted before the close, which would lose it. If the row is refused, the error
// leaves here with the data set still open on the old rows. Lookups registered by the owner are
// not reloaded.
void TIndstillingerTabel::Genaabn()
{
    GemRække();
    qryRows->close();
    qryRows->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryRows->open();
}

// The owner sets functions for the defaults and the checks, so a small table needs no class of its
// own. A function that is not set means no defaults or no check.
void TIndstillingerTabel::newRow()
{
    if (OnNyRaekke)
        OnNyRaekke();
}

void TIndstillingerTabel::checkBeforePost()
{
    if (OnFoerPost)
        OnFoerPost();
}

void TIndstillingerTabel::checkBeforeDelete()
{
    if (OnFoerSlet)
        OnFoerSlet();
}

// ---- Rabattyper

TfrIndstillingerRabatTypeDef::TfrIndstillingerRabatTypeDef(QWidget *Owner)
    : TfrIndstillingerGrid(Owner, QStringLiteral(" Opsætning af rabattyper"))
{
    setObjectName(QStringLiteral("frIndstillingerRabatTypeDef"));
    qryRows->setSelectSQL(QStringLiteral(
        "SELECT ID, REGNSKABS_ID, NAVN, KONTO_ID, FRA_DATO, TIL_DATO, AKTIV FROM TUVO_RABATTYPE "
        "WHERE REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY NAVN, ID"));
    qryRows->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVO_RABATTYPE (ID, REGNSKABS_ID, NAVN, KONTO_ID, FRA_DATO, TIL_DATO, AKTIV, "
        "DELETED) VALUES (:ID, :REGNSKABS_ID, :NAVN, :KONTO_ID, :FRA_DATO, :TIL_DATO, "
        "COALESCE(:AKTIV, 1), 0)"));
    // A missing AKTIV is saved as 0 for an existing type, while the INSERT above takes it as 1 for
    // a new one.
    qryRows->setUpdateSQL(QStringLiteral(
        "UPDATE TUVO_RABATTYPE SET NAVN = :NAVN, KONTO_ID = :KONTO_ID, FRA_DATO = :FRA_DATO, "
        "TIL_DATO = :TIL_DATO, AKTIV = COALESCE(:AKTIV, 0) WHERE ID = :OLD_ID AND REGNSKABS_ID = "
        ":OLD_REGNSKABS_ID"));
    qryRows->setDeleteSQL(QStringLiteral("UPDATE TUVO_RABATTYPE SET DELETED = 1 WHERE ID = :OLD_ID "
                                         "AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
    qryRows->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVO_RABATTYPE_ID"));
    qryRows->setEmptyAsNull(QStringLiteral("NAVN"));
    qryKonti = addDataSet(new db::DataSet(nullptr, nullptr, nullptr, this));
    // Unlike NewKontoOpslag, this list also holds blocked accounts and all account types, so a
    // discount type goes on showing its account after that has been blocked.
    qryKonti->setSelectSQL(QStringLiteral(
        "SELECT ID, KONTONR || ' ' || COALESCE(BESKRIVELSE1, '') AS VISNING FROM TUVOFI_KONTO "
        "WHERE REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 ORDER BY KONTONR"));
    // Column 1 is VISNING in the select above, so the order of its columns must be kept.
    qryRows->addCalculatedField(QStringLiteral("KONTO"), [this](const db::DataSet::Record &r) {
        const QVariant id = r.fieldByName(QStringLiteral("KONTO_ID")).variant();
        if (id.isNull() || !qryKonti->active())
            return QVariant();
        const int idColumn = qryKonti->fieldIndex(QStringLiteral("ID"));
        for (int i = 0; i < qryKonti->recordCount(); ++i)
            if (qryKonti->value(i, idColumn).toInt() == id.toInt())
                return qryKonti->value(i, 1);
        return QVariant();
    });
    grid::Column navn(QStringLiteral("NAVN"), QStringLiteral("Navn"));
    navn.editable = true;
    navn.maxLength = 50;
    grid::Column aktiv(QStringLiteral("AKTIV"), QStringLiteral("Aktiv"));
    aktiv.checkBox = true;
    grid->setAutoColumnWidth(true);
    // KONTO is a calculated field, so the account is not typed in the cell but changed through
    // RetRabattypeKonto in the grid's context menu.
    SetColumns({navn, grid::Column(QStringLiteral("KONTO"), QStringLiteral("Konto")),
                DatoKolonne(QStringLiteral("FRA_DATO"), QStringLiteral("Fradato")),
                DatoKolonne(QStringLiteral("TIL_DATO"), QStringLiteral("Tildato")), aktiv});
    ParseDate(QStringLiteral("FRA_DATO"));
    ParseDate(QStringLiteral("TIL_DATO"));
    actRetRabattypeKonto = new QAction(QStringLiteral("Ret rabattype konto"), grid);
    actRetRabattypeKonto->setObjectName(QStringLiteral("actRetRabattypeKonto"));
    grid->addAction(actRetRabattypeKonto);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actRetRabattypeKonto, &QAction::triggered, this,
            [this] { dialogs::showErrorsOf([this] { RetRabattypeKonto(); }); });

    // The definitions of the selected type are a page of their own inside this one. Its data set
    // is not registered with the outer frame, so opening, saving and the modified mark are each
    // passed on explicitly.
    frDefinitioner = new TIndstillingerTabel(this);
    frDefinitioner->setObjectName(QStringLiteral("frRabatDefinitioner"));
    db::DataSet *def = frDefinitioner->qryRows;
    def->setSelectSQL(QStringLiteral(
        "SELECT ID, RABATTYPE_ID, REGNSKABS_ID, VAERDI, BETEGNELSE, RABAT_BELOB, RABAT_PROCENT "
        "FROM "
        "TUVO_RABATTYPE_DEF WHERE RABATTYPE_ID = :RABATTYPE_ID AND REGNSKABS_ID = :REGNSKABS_ID "
        "AND DELETED = 0 ORDER BY VAERDI, ID"));
    def->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVO_RABATTYPE_DEF (ID, RABATTYPE_ID, REGNSKABS_ID, VAERDI, BETEGNELSE, "
        "RABAT_BELOB, RABAT_PROCENT, DELETED) VALUES (:ID, :RABATTYPE_ID, :REGNSKABS_ID, :VAERDI, "
        ":BETEGNELSE, :RABAT_BELOB, :RABAT_PROCENT, 0)"));
    def->setUpdateSQL(QStringLiteral(
        "UPDATE TUVO_RABATTYPE_DEF SET VAERDI = :VAERDI, BETEGNELSE = :BETEGNELSE, RABAT_BELOB = "
        ":RABAT_BELOB, RABAT_PROCENT = :RABAT_PROCENT WHERE ID = :OLD_ID AND REGNSKABS_ID = "
        ":OLD_REGNSKABS_ID"));
    def->setDeleteSQL(QStringLiteral("UPDATE TUVO_RABATTYPE_DEF SET DELETED = 1 WHERE ID = :OLD_ID "
                                     "AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
    def->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVO_RABATTYPE_DEF_ID"));
    def->setEmptyAsNull(QStringLiteral("BETEGNELSE"));
    // -1 stands for no type, so the table can be opened empty before a type is known;
    // showDefinitions puts in the real id.
    def->setParam(QStringLiteral("RABATTYPE_ID"), -1);
    grid::Column vaerdi(QStringLiteral("VAERDI"), QString::fromUtf8("Værdi"));
    vaerdi.editable = true;
    vaerdi.wholeNumber = true;
    vaerdi.minimum = -999999;
    vaerdi.maximum = 999999;
    grid::Column betegnelse(QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse"));
    betegnelse.editable = true;
    betegnelse.maxLength = 50;
    frDefinitioner->SetColumns(
        {vaerdi, betegnelse,
         BelobKolonne(QStringLiteral("RABAT_BELOB"), QString::fromUtf8("Beløb")),
         BelobKolonne(QStringLiteral("RABAT_PROCENT"), QStringLiteral("Procent"))});
    frDefinitioner->ParseAmount(QStringLiteral("RABAT_BELOB"));
    frDefinitioner->ParseAmount(QStringLiteral("RABAT_PROCENT"), true);
    frDefinitioner->OnNyRaekke = [this, def] {
        // A definition belongs to a stored type: a new type is posted first.
        GemRække();
        // NyRække has already appended the definition when this runs, so it has to be cancelled
        // before the refusal, or it would stay behind as a row without a type.
        if (qryRows->isEmpty()) {
            def->cancel();
            throw std::runtime_error("Der skal først oprettes en rabattype.");
        }
        def->setFieldValue(QStringLiteral("RABATTYPE_ID"),
                           qryRows->fieldByName(QStringLiteral("ID")).variant());
    };
    frDefinitioner->OnFoerPost = [def] {
        const QString refusal =
            RabatDefinitionFejl(def->fieldByName(QStringLiteral("RABAT_BELOB")).variant(),
                                def->fieldByName(QStringLiteral("RABAT_PROCENT")).variant());
        if (!refusal.isEmpty())
            throw std::runtime_error(refusal.toStdString());
    };
    frDefinitioner->SetOnModified([this](TfrIndstillingerStd *, bool value) {
        if (value)
            SetModified(true);
    });
    layout()->addWidget(frDefinitioner);
    auto *note = new QLabel(
        QStringLiteral("En rabattype tildeles kunder i kundebilledet og varer i varebilledet. Den "
                       "er aktiv, når \"Aktiv\" er markeret, dags dato ligger mellem fra- og "
                       "tildato (begge medregnet) og den har en konto. Rabatter beregnes af "
                       "abonnementskørslen."),
        this);
    note->setWordWrap(true);
    layout()->addWidget(note);
    // Moving to another type loads its definitions. The signal may come again for the same type,
    // which showDefinitions recognises.
    connect(qryRows, &db::DataSet::currentChanged, this,
            [this] { dialogs::showErrorsOf([this] { showDefinitions(); }); });
}

// The definitions are opened first, with no type, so that they are ready when opening qryRows
// makes a type current. The accounts come before the types because KONTO is looked up in them. The
// last call brings the definitions in line with the first type in any case.
void TfrIndstillingerRabatTypeDef::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    frDefinitioner->Open(Transaction);
    qryKonti->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryKonti->open();
    qryRows->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryRows->open();
    showDefinitions();
}

void TfrIndstillingerRabatTypeDef::showDefinitions()
{
    if (!frDefinitioner->IsOpen())
        return;
    db::DataSet *def = frDefinitioner->qryRows;
    // An empty list and a type that has not been saved yet both give -1, and so an empty table:
    // definitions can only belong to a stored id.
    const QVariant id = qryRows->isEmpty() || qryRows->state() == db::DataSet::State::Insert
                            ? QVariant(-1)
                            : qryRows->fieldByName(QStringLiteral("ID")).variant();
    // Without this return, each signal for an unchanged type would post and reload the definitions
    // while the user works in them.
    if (def->active() && def->param(QStringLiteral("RABATTYPE_ID")) == id)
        return;
    // Example: moving from type 5 to type 8 posts a pending definition while the parameter is
    // still 5, then sets 8 and reopens. Genaabn posts as well, but by then the parameter already
    // names the new type.
    frDefinitioner->GemRække();
    def->setParam(QStringLiteral("RABATTYPE_ID"), id.isNull() ? QVariant(-1) : id);
    frDefinitioner->Genaabn();
}

void TfrIndstillingerRabatTypeDef::newRow()
{
    qryRows->setFieldValue(QStringLiteral("AKTIV"), 1);
}

// The account must exist in the current set of books and not be deleted, which is looked up in the
// page's own transaction. Null, 0 and negative ids are refused without a query. A new type typed
// in the grid therefore stays pending until RetRabattypeKonto has given it an account.
void TfrIndstillingerRabatTypeDef::checkBeforePost()
{
    const QVariant konto = qryRows->fieldByName(QStringLiteral("KONTO_ID")).variant();
    bool found = false;
    if (!konto.isNull() && konto.toInt() > 0) {
        db::Query q(OkonomiSystem()->Database(), *Transaction(),
                    QStringLiteral("SELECT 1 FROM TUVOFI_KONTO WHERE ID = :ID AND REGNSKABS_ID = "
                                   ":REGNSKABS_ID AND DELETED = 0"));
        q.setParam(QStringLiteral("ID"), konto.toInt());
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.execQuery();
        found = !q.eof();
        q.close();
    }
    if (!found)
        throw std::runtime_error("Der skal vælges en konto");
}

// A type is held back by any customer or item it is assigned to; the queries have no DELETED
// condition, so every such row counts.
void TfrIndstillingerRabatTypeDef::checkBeforeDelete()
{
    const int id = qryRows->fieldByName(QStringLiteral("ID")).asInteger();
    if (inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOPA_PARTNER_RABAT WHERE RABATTYPE_ID = :ID "
                             "AND RABATTYPE_ID <> 0"),
              id, "Sql fejl ved opslag i Partner tabel.") ||
        inUse(QStringLiteral("SELECT FIRST 1 1 FROM TUVOPA_VARE_RABAT WHERE RABATTYPE_ID = :ID AND "
                             "RABATTYPE_ID <> 0"),
              id, "Sql fejl ved opslag i Vare tabel."))
        throw std::runtime_error("Rabattypen kan ikke slettes da den er benyttet andet sted.");
}

// The type is posted before its definitions, which refer to it by id. If the type is refused, the
// error stops the save before the definitions are tried.
void TfrIndstillingerRabatTypeDef::postChecked()
{
    GemRække();
    frDefinitioner->PostEdits();
}

void TfrIndstillingerRabatTypeDef::RetRabattypeKonto()
{
    if (qryRows->isEmpty())
        return;
    QString kontoNr;
    const int id = TfrmVaelgKontonrDlg::SelectKontoOfKind(
        this, QStringLiteral("kontoplan"), kontoNr, QStringLiteral("Flyt posteringer til konto"));
    // An id of 0 or less means that no account was chosen, and the row is left as it was.
    if (id <= 0)
        return;
    // A row that is new or already being edited takes the value directly; only a row in Browse
    // state has to be put in edit mode first.
    if (qryRows->state() == db::DataSet::State::Browse)
        qryRows->edit();
    qryRows->setFieldValue(QStringLiteral("KONTO_ID"), id);
    // Posted at once, with the same check as any other save of the row, so a new type that was
    // waiting for its account is stored here.
    GemRække();
}
