/*
 * Three modal choosers: ticked hold for a school and year, ticked months of a school year, and a
 * single klasse. The hold chooser copies its query into an in-memory table, where the ticks live,
 * and turns the ticked rows into a list of IDs on OK. The month chooser does the same from the
 * tags of a check combo box. Both read the input members set by the caller when the window becomes
 * visible, so those must be set before showing. The klasse chooser instead loads in its
 * constructor, and ShowPlukKlasse runs it and reads the dataset's current record afterwards.
 */
#include "classes/choosers.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "shell/check_combo_box.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The parent owns the button, so nothing here deletes it.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// The query is only prepared here, because SkoleId and Skoleaar are not known until FormShow. The
// in-memory table gets its fields and is opened before the model is built on it.
TfrmVaelgHold::TfrmVaelgHold(QWidget *Owner)
    : TBaseForm(Owner)
    , dsVaelgHold(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , memDSHold(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("frmVaelgHold"));
    setWindowTitle(QStringLiteral("Vælg hold"));
    dsVaelgHold->setObjectName(QStringLiteral("dsVaelgHold"));
    // A school's own hold count only when its HOVEDSKOLE is 0; hold of schools whose HOVEDSKOLE_ID
    // is the given school are included as well. FAGTEKST prefers the hold's own description.
    // Without one, a subject with the names "Dansk" and "DAN" gives "Dansk (DAN)". The LEFT JOIN
    // keeps hold without a subject, whose text becomes empty.
    dsVaelgHold->setSelectSQL(QStringLiteral(
        "SELECT H.ID, 0 AS VALGT, H.BETEGNELSE, COALESCE(H.FAGBESKRIVELSE, F.LANG_BETEGNELSE || "
        "' (' || F.KORT_BETEGNELSE || ')', '') AS FAGTEKST FROM TSKOLE S INNER JOIN TSKOLEAR SA "
        "ON SA.SKOLEID = S.ID INNER JOIN THOLD H ON H.SKOLEARID = SA.ID AND H.STAMKLASSE = 0 LEFT "
        "JOIN TFAG F ON F.ID = H.FAGID WHERE SA.SKOLEAR = :SKOLEAAR AND ((S.ID = :SKOLEID AND "
        "S.HOVEDSKOLE = 0) OR S.HOVEDSKOLE_ID = :SKOLEID)"));
    memDSHold->setObjectName(QStringLiteral("memDSHold"));
    memDSHold->addField(QStringLiteral("ID"), memtable::FieldType::Integer);
    memDSHold->addField(QStringLiteral("VALGT"), memtable::FieldType::Integer);
    memDSHold->addField(QStringLiteral("BETEGNELSE"), memtable::FieldType::String, 100);
    memDSHold->addField(QStringLiteral("FAGTEKST"), memtable::FieldType::String, 200);
    memDSHold->open();
    model = std::make_unique<memtable::MemTableModel>(memDSHold.get());

    auto *layout = new QVBoxLayout(this);
    cxgHold = new grid::GridView(this);
    cxgHold->setObjectName(QStringLiteral("cxgHold"));
    cxgHold->setSourceModel(model.get());
    cxgHold->setKeyField(QStringLiteral("ID"));
    grid::Column valgt(QStringLiteral("VALGT"), QStringLiteral("Valgt"));
    valgt.checkBox = true;
    cxgHold->setColumns({{QStringLiteral("BETEGNELSE"), QStringLiteral("Hold")},
                         {QStringLiteral("FAGTEKST"), QStringLiteral("Fag")},
                         valgt});
    cxgHold->setAutoColumnWidth(true);
    layout->addWidget(cxgHold, 1);
    auto *buttons = new QHBoxLayout;
    btnVaelgAlle = button(this, "btnVaelgAlle", QStringLiteral("Vælg alle"));
    btnVaelgIngen = button(this, "btnVaelgIngen", QStringLiteral("Vælg ingen"));
    btnOK = button(this, "btnOK", QStringLiteral("&OK"));
    btnOK->setDefault(true);
    btnAnnuller = button(this, "btnAnnuller", QStringLiteral("&Annuller"));
    buttons->addWidget(btnVaelgAlle);
    buttons->addWidget(btnVaelgIngen);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    connect(btnVaelgAlle, &QPushButton::clicked, this, &TfrmVaelgHold::btnVaelgAlleClick);
    connect(btnVaelgIngen, &QPushButton::clicked, this, &TfrmVaelgHold::btnVaelgIngenClick);
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 420);
}

TfrmVaelgHold::~TfrmVaelgHold() = default;

// Visibility is tested before the base call, since isVisible() is already true after it. FormShow
// thus runs only on the change from hidden to visible, and a repeated setVisible(true) does not
// reload the rows and lose the ticks.
void TfrmVaelgHold::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    TBaseForm::setVisible(visible);
    if (showing)
        shell::showErrorsOf([this] { FormShow(); });
}

// Reloads on every showing: the query is closed, given its parameters and reopened, and the old
// rows and ticks are dropped.
void TfrmVaelgHold::FormShow()
{
    dsVaelgHold->close();
    dsVaelgHold->setParam(QStringLiteral("SKOLEID"), SkoleId);
    dsVaelgHold->setParam(QStringLiteral("SKOLEAAR"), Skoleaar);
    dsVaelgHold->open();
    memDSHold->emptyTable();
    // The table has already been emptied, so the dialog stays open with no rows, and OK then
    // reports that nothing is chosen.
    if (dsVaelgHold->isEmpty()) {
        Dialogs().information(QStringLiteral("Der er ingen med hold i brug."));
        return;
    }
    for (dsVaelgHold->first(); !dsVaelgHold->eof(); dsVaelgHold->next()) {
        memDSHold->append();
        memDSHold->setFieldValue(QStringLiteral("ID"),
                                 dsVaelgHold->fieldByName(QStringLiteral("ID")).variant());
        // Rows start ticked, whatever the constant 0 in the query's VALGT column says, so pressing
        // OK at once returns the whole list.
        memDSHold->setFieldValue(QStringLiteral("VALGT"), 1);
        memDSHold->setFieldValue(QStringLiteral("BETEGNELSE"),
                                 dsVaelgHold->fieldByName(QStringLiteral("BETEGNELSE")).variant());
        memDSHold->setFieldValue(QStringLiteral("FAGTEKST"),
                                 dsVaelgHold->fieldByName(QStringLiteral("FAGTEKST")).variant());
        memDSHold->post();
    }
    memDSHold->first();
}

// Walks the table's own cursor through the rows, editing and posting each one, and leaves it on
// the first row. Grid updates are held back meanwhile, so they must be switched on again on any
// path added after that point.
void TfrmVaelgHold::tickAll(bool on)
{
    if (!memDSHold->active() || memDSHold->isEmpty())
        return;
    cxgHold->setUpdatesEnabled(false);
    for (memDSHold->first(); !memDSHold->eof(); memDSHold->next()) {
        memDSHold->edit();
        memDSHold->setFieldValue(QStringLiteral("VALGT"), on ? 1 : 0);
        memDSHold->post();
    }
    memDSHold->first();
    cxgHold->setUpdatesEnabled(true);
}

void TfrmVaelgHold::btnVaelgAlleClick()
{
    tickAll(true);
}

void TfrmVaelgHold::btnVaelgIngenClick()
{
    tickAll(false);
}

// Reads by row number, so the table's cursor does not move. Rows 12, 15 and 18 with VALGT 1, 0 and
// 1 give "12" and "18". The list is cleared first, so a second press of OK does not add to an
// earlier result.
void TfrmVaelgHold::btnOKClick()
{
    ValgteHoldIds.clear();
    const int id = memDSHold->fieldIndex(QStringLiteral("ID"));
    const int valgt = memDSHold->fieldIndex(QStringLiteral("VALGT"));
    for (int r = 0; r < memDSHold->recordCount(); ++r) {
        if (memDSHold->value(r, valgt).toInt() == 1)
            ValgteHoldIds << QString::number(memDSHold->value(r, id).toInt());
    }
    if (ValgteHoldIds.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen Hold er valgt!"));
        return;
    }
    accept();
}

// The order is that of the school year while the numbers are calendar months: position 0 holds 8
// and position 11 holds 7. Position and month must therefore not be used for one another.
QList<TSkoleaarsMaaned> SkoleaaretsMaaneder()
{
    return {{"August", 8},    {"September", 9}, {"Oktober", 10}, {"November", 11},
            {"December", 12}, {"Januar", 1},    {"Februar", 2},  {"Marts", 3},
            {"April", 4},     {"Maj", 5},       {"Juni", 6},     {"Juli", 7}};
}

TfrmValgMaanedISkoleaar::TfrmValgMaanedISkoleaar(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmValgMaanedISkoleaar"));
    setWindowTitle(QStringLiteral("Vælg måneder i skoleår"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Måneder:"), this));
    chcbVaelgMaaned = new shell::CheckComboBox(this);
    chcbVaelgMaaned->setObjectName(QStringLiteral("chcbVaelgMaaned"));
    for (const TSkoleaarsMaaned &m : SkoleaaretsMaaneder())
        chcbVaelgMaaned->addCheckItem(QString::fromUtf8(m.Navn), m.Maaned);
    chcbVaelgMaaned->setMaxVisibleItems(11);
    chcbVaelgMaaned->setCurrentIndex(-1);
    // The closed box names the ticked months instead of one current item.
    connect(chcbVaelgMaaned->model(), &QAbstractItemModel::dataChanged, this,
            [this] { showTicked(); });
    layout->addWidget(chcbVaelgMaaned);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = button(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnAnnuller = button(this, "btnAnnuller", QStringLiteral("Annuller"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmValgMaanedISkoleaar::btnOKClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    showTicked();
}

// Builds the text in list order, so ticks on 1 and 8 read "August, Januar".
void TfrmValgMaanedISkoleaar::showTicked()
{
    QStringList names;
    for (int i = 0; i < chcbVaelgMaaned->count(); ++i) {
        if (chcbVaelgMaaned->isChecked(i))
            names << chcbVaelgMaaned->itemText(i);
    }
    // A combo box shows its placeholder text only while no item is current, so any item picked in
    // the list is deselected again.
    chcbVaelgMaaned->setCurrentIndex(-1);
    chcbVaelgMaaned->setPlaceholderText(names.isEmpty() ? QStringLiteral("Ingen valgt")
                                                        : names.join(QStringLiteral(", ")));
}

void TfrmValgMaanedISkoleaar::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    TBaseForm::setVisible(visible);
    if (showing)
        FormShow();
}

// Adds a tick for the month of Arbejdsdato and removes none. An invalid date leaves the ticks as
// they are.
void TfrmValgMaanedISkoleaar::FormShow()
{
    if (!Arbejdsdato.isValid())
        return;
    for (int i = 0; i < chcbVaelgMaaned->count(); ++i) {
        // The tag is compared, not the position: a date in March matches tag 3, which is at
        // position 7.
        if (chcbVaelgMaaned->itemTag(i) == Arbejdsdato.month())
            chcbVaelgMaaned->setChecked(i, true);
    }
    showTicked();
}

// Returns calendar month numbers as text. With nothing ticked the dialog stays open without a
// message.
void TfrmValgMaanedISkoleaar::btnOKClick()
{
    ValgteMaaneder.clear();
    for (int tag : chcbVaelgMaaned->checkedTags())
        ValgteMaaneder << QString::number(tag);
    if (!ValgteMaaneder.isEmpty())
        accept();
}

// The year is a constructor argument because the query is opened here, before the model and grid
// are attached.
TfrmPlukKlasse::TfrmPlukKlasse(QWidget *Owner, int SkoleaarId)
    : TBaseForm(Owner)
    , dsKlasser(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("frmPlukKlasse"));
    setWindowTitle(QStringLiteral("Pluk klassebetegnelse"));
    dsKlasser->setObjectName(QStringLiteral("dsKlasser"));
    // Since id is among the selected columns, DISTINCT does not merge two klasser that share name
    // and level but differ in id.
    dsKlasser->setSelectSQL(QStringLiteral(
        "SELECT distinct THOLD.Betegnelse, THOLD.Klassetrin, thold.id FROM THOLD WHERE "
        "skolearid = :SKOLEARID and stamklasse > 0 and standardklasse < 1 order by klassetrin"));
    dsKlasser->setParam(QStringLiteral("SKOLEARID"), SkoleaarId);
    dsKlasser->open();
    model = std::make_unique<db::DataSetModel>(dsKlasser.get());

    auto *layout = new QVBoxLayout(this);
    cxgKlasser = new grid::GridView(this);
    cxgKlasser->setObjectName(QStringLiteral("cxgKlasser"));
    cxgKlasser->setSourceModel(model.get());
    cxgKlasser->setKeyField(QStringLiteral("ID"));
    cxgKlasser->setColumns({{QStringLiteral("BETEGNELSE"), QStringLiteral("Klassebetegnelse")},
                            {QStringLiteral("KLASSETRIN"), QStringLiteral("Klassetrin")}});
    cxgKlasser->setIncrementalSearch(true);
    cxgKlasser->setAutoColumnWidth(true);
    layout->addWidget(cxgKlasser, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = button(this, "btnOk", QStringLiteral("&Ok"));
    btnOk->setDefault(true);
    btnAnnuller = button(this, "btnAnnuller", QStringLiteral("&Annuller"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // Double-click goes through the OK button, as the Return key does, so anything later attached
    // to that button covers all three ways of accepting.
    connect(cxgKlasser, &QAbstractItemView::doubleClicked, btnOk, &QPushButton::click);
    resize(360, 420);
}

TfrmPlukKlasse::~TfrmPlukKlasse() = default;

// Handles the keys that reach the dialog itself. Return and Enter press OK and Escape presses
// Annuller; the rest go to the base form.
void TfrmPlukKlasse::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        btnOk->click();
        return;
    }
    if (Event->key() == Qt::Key_Escape) {
        btnAnnuller->click();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

// Both results are reset first, so after a cancel the caller finds -1 and an empty name. On
// acceptance KlasseId is a THOLD ID.
void ShowPlukKlasse(int &KlasseId, QWidget *Owner, QString &Betegnelse)
{
    KlasseId = -1;
    Betegnelse.clear();
    TfrmPlukKlasse window(Owner, Bruger().GetSkoleaarId());
    if (shell::runModal(window) != QDialog::Accepted)
        return;
    db::DataSet &ds = window.Klasser();
    // OK accepts unconditionally, even with an empty list, so a current record must be checked for
    // before its fields are read.
    if (!ds.active() || ds.recNo() < 0)
        return;
    KlasseId = ds.fieldByName(QStringLiteral("ID")).asInteger();
    Betegnelse = ds.fieldByName(QStringLiteral("BETEGNELSE")).asString();
}
