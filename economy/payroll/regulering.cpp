/*
 * Builds a four-page wizard around two in-memory tables with the same columns. mtSatser holds the
 * rates read from the database, and mtResultat holds what BeregnRegulering makes of them. Load
 * must run before the window is used, because it starts the one transaction that the reads and the
 * save share. From there the buttons lead from choosing rates to the regulation, the calculated
 * result and the save, and a new rate type or date empties both tables. The calculation works on
 * TSatsRaekke values, so rows and fill translate between them and the tables. Only GemNyeSatser
 * sends changes to the database, from mtResultat.
 */
#include "economy/payroll/regulering.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/widget_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using shell::named;

// Both tables get this one layout, which lets rows and fill work on either. The names must match
// the columns selected in LoadSatser, since that copies each value by its column name, and the
// names used in rows, fill and the two grids.
void reguleringFields(memtable::MemTable &t)
{
    using memtable::FieldType;
    t.addField(QStringLiteral("CHECKED"), FieldType::Integer);
    t.addField(QStringLiteral("NY_POST"), FieldType::Integer);
    t.addField(QStringLiteral("ID"), FieldType::Integer);
    t.addField(QStringLiteral("SATS"), FieldType::Decimal, 2);
    t.addField(QStringLiteral("NY_SATS"), FieldType::Decimal, 2);
    t.addField(QStringLiteral("NY_LIN_SATS"), FieldType::Decimal, 2);
    t.addField(QStringLiteral("FULDE_NAVN"), FieldType::String, 63);
    t.addField(QStringLiteral("FRA_DATO"), FieldType::Date);
    t.addField(QStringLiteral("TIL_DATO"), FieldType::Date);
    t.addField(QStringLiteral("NY_FRA_DATO"), FieldType::Date);
    t.addField(QStringLiteral("NY_TIL_DATO"), FieldType::Date);
    t.open();
}

// A missing amount becomes a null value rather than zero, so that an unknown rate and a rate of
// 0.00 stay different in the table and in the procedure's parameters.
QVariant reguleringDecimal(const std::optional<db::Decimal> &d)
{
    return d ? QVariant::fromValue(*d) : QVariant();
}

// The reverse of reguleringDecimal. Null and text that is no number both give no value. A Decimal
// is passed on with the scale it has, while floating point and text end with two decimals.
std::optional<db::Decimal> reguleringDecimalOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (db::isDecimalVariant(v))
        return v.value<db::Decimal>();
    // Only a value that already is floating point goes through a double; text is read exactly.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return db::Decimal::fromDouble(v.toDouble(), 2);
    // Text such as " 12.5 " is trimmed, parsed and brought to two decimals, giving 12.50.
    if (const auto d = db::Decimal::fromString(v.toString().trimmed()))
        return d->rescaled(2);
    return std::nullopt;
}

// An invalid QDate stands for "no date" in TSatsRaekke. It has to become an empty QVariant,
// because a QVariant wrapped around an invalid date would still count as holding a value.
QVariant reguleringDato(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

// Builds the widgets first and connects the signals last, so setting up the controls triggers no
// handler. No database access happens here; that waits for Load.
TfrmLoenRegulereSatser::TfrmLoenRegulereSatser(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmLoenRegulereSatser"));
    setWindowTitle(QStringLiteral("Regulere satser"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    mtSatser = new memtable::MemTable(this);
    mtResultat = new memtable::MemTable(this);
    reguleringFields(*mtSatser);
    reguleringFields(*mtResultat);

    pcWizard = named(new QStackedWidget(this), "pcWizard");
    // Adds a page and returns its layout for the caller to fill. The order of the calls fixes the
    // page numbers that GoToPage takes: 0 choose rates, 1 regulation, 2 result, 3 save.
    const auto page = [this](const char *name, const char *caption, const char *hint) {
        QWidget *w = named(new QWidget(pcWizard), name);
        auto *l = new QVBoxLayout(w);
        auto *title = new QLabel(QString::fromUtf8(caption), w);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        l->addWidget(title);
        if (hint)
            l->addWidget(new QLabel(QString::fromUtf8(hint), w));
        pcWizard->addWidget(w);
        return l;
    };

    QVBoxLayout *p1 = page("tsVaelgSatser", "Vælg satser der skal reguleres",
                           "Først vælges de satser der skal ændres.");
    cbSatsType = named(new QComboBox(this), "cbSatsType");
    dePrDato = named(new shell::DateEdit(this), "dePrDato");
    auto *f1 = new QFormLayout;
    f1->addRow(QStringLiteral("Satstype"), cbSatsType);
    f1->addRow(QStringLiteral("Pr. dato"), dePrDato);
    p1->addLayout(f1);
    cxgSatser = named(new grid::GridView(this), "cxgSatser");
    // The model has the grid as its parent and goes with it, while the table belongs to the
    // window.
    cxgSatser->setSourceModel(new memtable::MemTableModel(mtSatser, cxgSatser));
    {
        grid::Column vaelg(QStringLiteral("CHECKED"), QStringLiteral("Vælg"));
        vaelg.checkBox = true;
        cxgSatser->setColumns(
            {vaelg,
             {QStringLiteral("FULDE_NAVN"), QStringLiteral("Beskrivelse")},
             {QStringLiteral("SATS"), QStringLiteral("Nuværende sats"), QStringLiteral("#,##0.00")},
             {QStringLiteral("FRA_DATO"), QStringLiteral("Fra dato")},
             {QStringLiteral("TIL_DATO"), QStringLiteral("Til dato")}});
    }
    // Without this policy Qt does not emit customContextMenuRequested, and the menu for marking
    // all rows would not open.
    cxgSatser->setContextMenuPolicy(Qt::CustomContextMenu);
    p1->addWidget(cxgSatser, 1);
    btnVaelgFaktor =
        named(new QPushButton(QStringLiteral("Vælg regulerings faktor"), this), "btnVaelgFaktor");
    p1->addWidget(btnVaelgFaktor, 0, Qt::AlignRight);

    QVBoxLayout *p2 =
        page("tsVaelgRegulering", "Vælg regulering", "Her vælges hvad der skal ske med satserne");
    edProcent = named(new QLineEdit(this), "edProcent");
    edProcent->setAlignment(Qt::AlignRight);
    edBeloeb = named(new QLineEdit(this), "edBeloeb");
    edBeloeb->setAlignment(Qt::AlignRight);
    rbOpdatere =
        named(new QRadioButton(QStringLiteral("Opdatere eksisterende række"), this), "rbOpdatere");
    rbIndsaetNy =
        named(new QRadioButton(
                  QStringLiteral("Indsæt ny række og opdatere tildato på gammel række"), this),
              "rbIndsaetNy");
    // Set before the toggled signal is connected, which is why the constructor ends with its own
    // call of methodChanged.
    rbIndsaetNy->setChecked(true);
    deSplitDato = named(new shell::DateEdit(this), "deSplitDato");
    cbUdenFaktor = named(
        new QCheckBox(QStringLiteral("Tillad at beregne satser uden reguleringsfaktor"), this),
        "cbUdenFaktor");
    auto *f2 = new QFormLayout;
    f2->addRow(QStringLiteral("Tilføj eller fratræk procentsats"), edProcent);
    f2->addRow(QStringLiteral("Læg til eller træk fra"), edBeloeb);
    p2->addLayout(f2);
    p2->addWidget(new QLabel(QStringLiteral("Vælg her hvordan satserne opdateres"), this));
    p2->addWidget(rbOpdatere);
    p2->addWidget(rbIndsaetNy);
    auto *f3 = new QFormLayout;
    f3->addRow(QStringLiteral("Dato for periode split"), deSplitDato);
    p2->addLayout(f3);
    p2->addWidget(cbUdenFaktor);
    p2->addStretch();
    btnBeregn = named(new QPushButton(QStringLiteral("Beregn nye satser"), this), "btnBeregn");
    p2->addWidget(btnBeregn, 0, Qt::AlignRight);

    QVBoxLayout *p3 = page("tsResultat", "Regulerede satser",
                           "Tryk på \"Klar til at gemme?\" når satserne er klar, eller gå tilbage "
                           "og ændre reguleringsfaktoren.");
    cxgResultat = named(new grid::GridView(this), "cxgResultat");
    cxgResultat->setSourceModel(new memtable::MemTableModel(mtResultat, cxgResultat));
    cxgResultat->setColumns(
        {{QStringLiteral("FULDE_NAVN"), QStringLiteral("Beskrivelse")},
         {QStringLiteral("SATS"), QStringLiteral("Gl. sats"), QStringLiteral("#,##0.00")},
         {QStringLiteral("NY_SATS"), QStringLiteral("Ny sats"), QStringLiteral("#,##0.00")},
         {QStringLiteral("FRA_DATO"), QStringLiteral("Fra dato")},
         {QStringLiteral("TIL_DATO"), QStringLiteral("Til dato")}});
    p3->addWidget(cxgResultat, 1);
    btnKlar = named(new QPushButton(QStringLiteral("Klar til at gemme?"), this), "btnKlar");
    p3->addWidget(btnKlar, 0, Qt::AlignRight);

    QVBoxLayout *p4 = page("tsGem", "Gem nye satser",
                           "Hvis de regulerede satser er ok -  Tryk på ”Gem nye satser”.");
    p4->addStretch();
    btnGem = named(new QPushButton(QStringLiteral("Gem nye satser"), this), "btnGem");
    p4->addWidget(btnGem, 0, Qt::AlignRight);

    btnTilbage = named(new QPushButton(QStringLiteral("Tilbage"), this), "btnTilbage");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcWizard, 1);
    layout->addWidget(btnTilbage, 0, Qt::AlignLeft);
    resize(760, 520);

    // Changing the type or the date reads the rates again. The read can fail in the database, and
    // Qt does not support exceptions leaving a slot, so handlers that reach the database go
    // through showErrorsOf.
    connect(cbSatsType, &QComboBox::currentIndexChanged, this,
            [this] { shell::showErrorsOf([this] { LoadSatser(); }); });
    connect(dePrDato, &QDateEdit::dateChanged, this,
            [this] { shell::showErrorsOf([this] { LoadSatser(); }); });
    connect(cxgSatser, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Sæt markering for alle"), [this] { SetAllChecked(true); });
        menu.addAction(QStringLiteral("Slet markering på alle"), [this] { SetAllChecked(false); });
        // A scroll area reports the menu position in the coordinates of its viewport, so the
        // mapping to the screen starts there and not at the grid itself.
        menu.exec(cxgSatser->viewport()->mapToGlobal(at));
    });
    connect(btnVaelgFaktor, &QPushButton::clicked, this, [this] { GoToPage(1); });
    // Listening to one radio button is enough: both end up on the same page widget and exclude
    // each other, so choosing either one toggles this one.
    connect(rbIndsaetNy, &QRadioButton::toggled, this, [this] { methodChanged(); });
    connect(btnBeregn, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { BeregnNyeSatser(); }); });
    connect(btnKlar, &QPushButton::clicked, this, [this] { GoToPage(3); });
    connect(btnGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { GemNyeSatser(); }); });
    connect(btnTilbage, &QPushButton::clicked, this,
            [this] { GoToPage(std::max(0, pcWizard->currentIndex() - 1)); });
    methodChanged();
}

// trWrite is null when Load never got as far as creating it. After a save it is still active
// because of commitRetaining, and the rollback then ends it without touching what was committed.
TfrmLoenRegulereSatser::~TfrmLoenRegulereSatser()
{
    // Nothing is written before "Gem nye satser".
    if (trWrite && trWrite->active())
        trWrite->rollback();
}

// Fills the type list, sets today's date and selects type 1, with the rates read once at the end.
// The loading flag holds back LoadSatser while the controls change underneath.
void TfrmLoenRegulereSatser::Load()
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    loading = true;
    // Outside a test environment the user cannot change the type, so it stays at the one selected
    // at the end of this method. Selecting from code works on a disabled combo box too.
    cbSatsType->setEnabled(s.Config().IsTestEnvironment());
    // This transaction stays open for the life of the window and carries the type list, the rate
    // lists and the save.
    trWrite = std::make_unique<db::Transaction>(s.Database(), db::Transaction::writeParams);
    trWrite->start();
    cbSatsType->clear();
    // Called with type 0, the procedure's rows serve as the list of types: the name is shown and
    // the ID is kept as the item's data.
    db::Query q(s.Database(), *trWrite,
                QStringLiteral("SELECT ID, FULDE_NAVN FROM SP_UVOLO_REGULERE_SATSER_S(0, "
                               "CURRENT_DATE)"));
    q.execQuery();
    for (; !q.eof(); q.next())
        cbSatsType->addItem(q.field(1).asString(), q.field(0).asInteger());
    GoToPage(0);
    dePrDato->setValue(QDate::currentDate());
    // A combo box selects its first item by itself when items are added. Going back to -1 makes
    // the selection below a real change even if type 1 is the first item; otherwise no signal
    // would come and no rates would be read.
    cbSatsType->setCurrentIndex(-1);
    loading = false;
    // With loading off, this change of index runs LoadSatser. If there is no type 1, findData
    // gives -1, the index does not change and the lists stay empty.
    cbSatsType->setCurrentIndex(cbSatsType->findData(1));
}

// Gives 0 when nothing is selected, the value on which LoadSatser stops before it touches the
// transaction.
int TfrmLoenRegulereSatser::SatsTypeId() const
{
    return cbSatsType->currentIndex() < 0 ? 0 : cbSatsType->currentData().toInt();
}

void TfrmLoenRegulereSatser::LoadSatser()
{
    if (loading)
        return;
    // Both tables are emptied before the type is checked. Results calculated from the earlier
    // rates must go too, because GemNyeSatser would otherwise store them under the newly chosen
    // type.
    mtSatser->emptyTable();
    mtResultat->emptyTable();
    if (SatsTypeId() <= 0)
        return;
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    // The rates of the current set of books only: the procedure takes the books as an optional
    // third argument.
    db::Query q(s.Database(), *trWrite,
                QStringLiteral("SELECT CHECKED, NY_POST, ID, SATS, NY_SATS, NY_LIN_SATS, "
                               "FULDE_NAVN, FRA_DATO, TIL_DATO, NY_FRA_DATO, NY_TIL_DATO FROM "
                               "SP_UVOLO_REGULERE_SATSER_S(:SATS_TYPE_ID, :DATO, :REGNSKABS_ID)"));
    q.setParam(QStringLiteral("SATS_TYPE_ID"), SatsTypeId());
    q.setParam(QStringLiteral("DATO"), dePrDato->value());
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    for (; !q.eof(); q.next()) {
        mtSatser->append();
        // Copies by column name, so the order in the SELECT is free but each selected name must
        // exist in reguleringFields.
        for (int c = 0; c < q.fieldCount(); ++c)
            mtSatser->setFieldValue(q.fieldName(c), q.field(c).variant());
        mtSatser->post();
    }
    mtSatser->first();
}

// Editing works on the table's current record, so the loop moves through all rows, counted from 0,
// and then returns to the row the user was on. The check on current covers a table without a
// current row.
void TfrmLoenRegulereSatser::SetAllChecked(bool Checked)
{
    const int current = mtSatser->recNo();
    for (int row = 0; row < mtSatser->recordCount(); ++row) {
        mtSatser->setRecNo(row);
        mtSatser->edit();
        mtSatser->setFieldValue(QStringLiteral("CHECKED"), Checked ? 1 : 0);
        mtSatser->post();
    }
    if (current >= 0)
        mtSatser->setRecNo(current);
}

void TfrmLoenRegulereSatser::GoToPage(int Page)
{
    pcWizard->setCurrentIndex(Page);
    btnTilbage->setEnabled(Page > 0);
    if (Page == 1)
        edProcent->setFocus();
}

// The split date and the permission to calculate without a factor are open for input only when a
// new row is to be inserted.
void TfrmLoenRegulereSatser::methodChanged()
{
    const bool split = rbIndsaetNy->isChecked();
    deSplitDato->setEnabled(split);
    cbUdenFaktor->setEnabled(split);
}

// Returns the choices even when the factor could not be read, so a caller must look at Fejl before
// using them. Metode is 1 for inserting a new row and 0 for updating the existing one. The split
// date and the check box are read even while they are disabled.
TReguleringsValg TfrmLoenRegulereSatser::Valg(QString *Fejl) const
{
    TReguleringsValg v;
    const QString fejl = LaesReguleringsFaktor(edProcent->text(), edBeloeb->text(), v);
    if (Fejl)
        *Fejl = fejl;
    v.Metode = rbIndsaetNy->isChecked() ? 1 : 0;
    v.SplitDato = deSplitDato->value();
    v.UdenFaktor = cbUdenFaktor->isChecked();
    return v;
}

// Takes every row, marked or not; the mark travels along in Checked. Cells are read by row number.
// A null ID comes out as 0 and a null date as an invalid QDate, which fill turns back into nulls.
std::vector<TSatsRaekke> TfrmLoenRegulereSatser::rows(memtable::MemTable &Table) const
{
    std::vector<TSatsRaekke> out;
    const auto at = [&](int row, const char *name) {
        return Table.value(row, Table.fieldIndex(QString::fromLatin1(name)));
    };
    for (int row = 0; row < Table.recordCount(); ++row) {
        TSatsRaekke r;
        r.Checked = at(row, "CHECKED").toInt();
        r.NyPost = at(row, "NY_POST").toInt();
        r.Id = at(row, "ID").toInt();
        r.Sats = reguleringDecimalOf(at(row, "SATS"));
        r.NySats = reguleringDecimalOf(at(row, "NY_SATS"));
        r.NyLinSats = reguleringDecimalOf(at(row, "NY_LIN_SATS"));
        r.FuldeNavn = at(row, "FULDE_NAVN").toString();
        r.FraDato = at(row, "FRA_DATO").toDate();
        r.TilDato = at(row, "TIL_DATO").toDate();
        r.NyFraDato = at(row, "NY_FRA_DATO").toDate();
        r.NyTilDato = at(row, "NY_TIL_DATO").toDate();
        out.push_back(r);
    }
    return out;
}

// Replaces the table's contents, so calculating several times does not pile up rows. An Id of 0
// means the row has none and is stored as null.
void TfrmLoenRegulereSatser::fill(memtable::MemTable &Table, const std::vector<TSatsRaekke> &Rows)
{
    Table.emptyTable();
    for (const TSatsRaekke &r : Rows) {
        Table.append();
        Table.setFieldValue(QStringLiteral("CHECKED"), r.Checked);
        Table.setFieldValue(QStringLiteral("NY_POST"), r.NyPost);
        Table.setFieldValue(QStringLiteral("ID"), r.Id == 0 ? QVariant() : QVariant(r.Id));
        Table.setFieldValue(QStringLiteral("SATS"), reguleringDecimal(r.Sats));
        Table.setFieldValue(QStringLiteral("NY_SATS"), reguleringDecimal(r.NySats));
        Table.setFieldValue(QStringLiteral("NY_LIN_SATS"), reguleringDecimal(r.NyLinSats));
        Table.setFieldValue(QStringLiteral("FULDE_NAVN"), r.FuldeNavn);
        Table.setFieldValue(QStringLiteral("FRA_DATO"), reguleringDato(r.FraDato));
        Table.setFieldValue(QStringLiteral("TIL_DATO"), reguleringDato(r.TilDato));
        Table.setFieldValue(QStringLiteral("NY_FRA_DATO"), reguleringDato(r.NyFraDato));
        Table.setFieldValue(QStringLiteral("NY_TIL_DATO"), reguleringDato(r.NyTilDato));
        Table.post();
    }
    Table.first();
}

// Reads the choices, validates them and only then calculates. ValidateRegulering is skipped when
// the factor is not a number, so the user gets one message at a time. On refusal mtResultat keeps
// its earlier contents.
bool TfrmLoenRegulereSatser::BeregnNyeSatser()
{
    QString fejl;
    const TReguleringsValg valg = Valg(&fejl);
    const bool talFejl = !fejl.isEmpty();
    if (!talFejl)
        fejl = ValidateRegulering(valg);
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl, QStringLiteral("Fejl"));
        GoToPage(1);
        // GoToPage has just put the focus in the percentage field. It moves to the split date only
        // when a row is to be inserted and the factor is not what is lacking: with 3 percent
        // entered the date gets the focus, with no factor and the box unchecked it stays in the
        // percentage.
        if (!talFejl && valg.Metode == 1 &&
            (valg.Procent.wholeUnits() != 0 || valg.Beloeb.wholeUnits() != 0 || valg.UdenFaktor))
            deSplitDato->setFocus();
        return false;
    }
    const int current = mtSatser->recNo();
    fill(*mtResultat, BeregnRegulering(rows(*mtSatser), valg));
    if (current >= 0)
        mtSatser->setRecNo(current);
    GoToPage(2);
    return true;
}

// Sends the calculated rows one by one through the procedure and commits after the last, so that a
// save is not committed halfway through the loop.
void TfrmLoenRegulereSatser::GemNyeSatser()
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    // The buttons lead from the regulation page to the result only through BeregnNyeSatser, so the
    // radio button still shows the method the results were calculated with.
    const int metode = rbIndsaetNy->isChecked() ? 1 : 0;
    db::Query q(s.Database(), *trWrite,
                QStringLiteral("EXECUTE PROCEDURE SP_UVOLO_REGULERE_SATSER_IU(:SATS_TYPE_ID, "
                               ":UPD_INS, :ID, :SATS, :FRA_DATO1, :TIL_DATO1, :FRA_DATO2, "
                               ":TIL_DATO2)"));
    for (const TSatsRaekke &r : rows(*mtResultat)) {
        // Rows marked NY_POST are passed over; the calls are made for the other rows, which carry
        // the second period in NY_FRA_DATO and NY_TIL_DATO.
        if (r.NyPost != 0)
            continue;
        q.setParam(QStringLiteral("SATS_TYPE_ID"), SatsTypeId());
        q.setParam(QStringLiteral("UPD_INS"),
                   metode == 1 ? QStringLiteral("I") : QStringLiteral("U"));
        q.setParam(QStringLiteral("ID"), r.Id);
        // The rate depends on the method. A row with NY_LIN_SATS 102.00 sends "I" and 102.00 when
        // inserting; when updating, "U" goes with the value of NY_SATS instead.
        q.setParam(QStringLiteral("SATS"), reguleringDecimal(metode == 1 ? r.NyLinSats : r.NySats));
        q.setParam(QStringLiteral("FRA_DATO1"), reguleringDato(r.FraDato));
        q.setParam(QStringLiteral("TIL_DATO1"), reguleringDato(r.TilDato));
        q.setParam(QStringLiteral("FRA_DATO2"), reguleringDato(r.NyFraDato));
        q.setParam(QStringLiteral("TIL_DATO2"), reguleringDato(r.NyTilDato));
        q.execQuery();
    }
    // commitRetaining makes the changes permanent but keeps the transaction going, so the user can
    // go back, read rates and save again in the same window.
    trWrite->commitRetaining();
    Dialogs().information(QStringLiteral("Satser er gemt"), QStringLiteral("Status"));
    mtResultat->first();
}

// Brings an already open window forward instead of making a second one. A new window is shown only
// after Load has succeeded.
void ShowLoenRegulereSatser(QWidget *Owner)
{
    if (UvoActivateWindow(QStringLiteral("TfrmLoenRegulereSatser"),
                          QStringLiteral("Regulere satser")))
        return;
    auto *w = new TfrmLoenRegulereSatser(Owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    try {
        w->Load();
    } catch (...) {
        // Delete-on-close does not help a window that was never shown or closed, so it is deleted
        // here before the caller gets the error.
        delete w;
        throw;
    }
    w->show();
}
