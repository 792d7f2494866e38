/*
 * Edits a person related to a pupil: the person's own data, the relation, the share as payer and
 * the person's children. User input passes through small edit helpers into data sets that cache
 * their changes, and a loading flag keeps the redrawing of controls from counting as input. Saving
 * checks the input, writes person, relation and payer in one transaction, and only then clears the
 * caches. Adding or removing a child is committed at once, outside that cache. A smaller dialog
 * lets the user pick the children to add, from the enrolled or from the waiting list.
 */
#include "pupils/relation_editor.h"

#include "core/cpr/cpr_service.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_katalog_frame.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/uvo_integration.h"
#include "pupils/alias_dialog.h"
#include "pupils/pupil_rules.h"
#include "pupils/relation_rules.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/validator.h"
#include "util/cpr_number.h"
#include "util/phone_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// SaveAll pairs these by index with the home, mobile and work boxes, so the order has to stay the
// same in both places.
const char *const editorPhoneFields[3] = {"TLF_HJEM", "TLF_MOBIL", "TLF_ARB"};

// Gives a null value when the set is closed, has no row or lacks the field. The show methods can
// therefore run over any state of the window without checking first.
QVariant editorValue(const db::DataSet &ds, const char *field)
{
    if (!ds.active() || ds.isEmpty() || ds.fieldIndex(QLatin1String(field)) < 0)
        return QVariant();
    return ds.fieldByName(QLatin1String(field)).variant();
}

QString editorText(const db::DataSet &ds, const char *field)
{
    const QVariant v = editorValue(ds, field);
    return v.isNull() ? QString() : v.toString();
}

// Null reads as 0, so a flag that was never set is shown as an unticked box.
int editorInt(const db::DataSet &ds, const char *field)
{
    const QVariant v = editorValue(ds, field);
    return v.isNull() ? 0 : v.toInt();
}

// A cleared box is stored as NULL and not as an empty text.
QVariant editorTextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Covers a new row as well as a changed one. In both states the row must be posted or cancelled
// before its changes are settled.
bool rowEditing(const db::DataSet &ds)
{
    return ds.state() == db::DataSet::State::Edit || ds.state() == db::DataSet::State::Insert;
}

QString editorErrorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message;
    return QString::fromUtf8(e.what());
}

// Splits after the sixth digit, so 1234567890 becomes 123456-7890. Text of any other length is
// returned as it is.
QString editorCprWithDash(const QString &cpr)
{
    return cpr.size() == 10 ? cpr.left(6) + u'-' + cpr.mid(6) : cpr;
}

// An empty style sheet takes the hiding away again, so the same call serves both directions.
// Without a TDM instance the box keeps its normal look.
void editorHiddenStyle(QWidget *box, bool hidden)
{
    box->setStyleSheet(hidden && TDM::Instance() ? DM().HiddenStyleSheet() : QString());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tilføj barn

QString TfrmRelationTilfojBarn::IndskrevneSQL()
{
    // Takes children with a base class at the school on the working date, where an open end date
    // counts as still running. Children already related to the person are left out. MAX with GROUP
    // BY gives one row per child even with several such classes. Column 6 is the same-address
    // mark: missing address lines compare as empty texts, but a missing postal code never matches
    // and gives 0.
    return QStringLiteral(
        "SELECT P.ID AS PERSON_ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, MAX(H.BETEGNELSE) AS KLASSE, "
        "IIF(COALESCE(P.ADRESSE1, '') = COALESCE(A.ADRESSE1, '') AND COALESCE(P.ADRESSE2, '') = "
        "COALESCE(A.ADRESSE2, '') AND P.POSTNR = A.POSTNR, 1, 0) AS SAMBOENDE FROM TPERSON P "
        "INNER JOIN TELEVTILHOLD EH ON EH.ELEVID = P.ID AND EH.FRA_DATO <= :WORKDATE AND "
        "(EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :WORKDATE) INNER JOIN THOLD H ON H.ID = "
        "EH.HOLDID AND H.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID AND "
        "SA.SKOLEID = :SKOLEID INNER JOIN TPERSON A ON A.ID = :AFLEDTPERSON_ID WHERE "
        "P.DELETED = 0 AND NOT P.ID IN (SELECT PR.HOVEDPERSONID FROM TPERSONRELATION PR WHERE "
        "PR.AFLEDTPERSONID = :AFLEDTPERSON_ID) GROUP BY P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, "
        "6 ORDER BY 6 DESC, P.EFTERNAVN, P.FORNAVN");
}

QString TfrmRelationTilfojBarn::VentelisteSQL()
{
    // Returns the same columns as the enrolled list, so one grid serves both tabs; the class is a
    // typed NULL. DISTINCT folds several waiting list entries for a child into one row. Sorting is
    // by column number: same address first, then surname and first name. There is no WORKDATE
    // parameter here.
    return QStringLiteral(
        "SELECT DISTINCT P.ID AS PERSON_ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, "
        "CAST(NULL AS VARCHAR(100)) AS KLASSE, IIF(COALESCE(P.ADRESSE1, '') = "
        "COALESCE(A.ADRESSE1, '') AND COALESCE(P.ADRESSE2, '') = COALESCE(A.ADRESSE2, '') AND "
        "P.POSTNR = A.POSTNR, 1, 0) AS SAMBOENDE FROM TVENTELISTE V INNER JOIN TPERSON P ON "
        "P.ID = V.ELEV_ID AND P.DELETED = 0 INNER JOIN TPERSON A ON A.ID = :AFLEDTPERSON_ID "
        "WHERE V.SKOLE_ID = :SKOLEID AND V.DELETED = 0 AND NOT P.ID IN (SELECT PR.HOVEDPERSONID "
        "FROM TPERSONRELATION PR WHERE PR.AFLEDTPERSONID = :AFLEDTPERSON_ID) "
        "ORDER BY 6 DESC, 3, 2");
}

// dsBoern is a reference to the object data owns, so data has to be declared before it in the
// class. The list is not read here but when the dialog is shown.
TfrmRelationTilfojBarn::TfrmRelationTilfojBarn(QWidget *Owner, int PersonId)
    : TBaseForm(Owner)
    , data(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
    , dsBoern(*data)
    , personId(PersonId)
{
    setObjectName(QStringLiteral("frmRelationTilfojBarn"));
    setWindowTitle(QStringLiteral("Tilføj barn"));
    RememberLayout = false;
    dsBoern.setObjectName(QStringLiteral("dsBoern"));
    // Shows a house sign for a child on the person's own address, where the query returned 1, and
    // nothing otherwise.
    dsBoern.addCalculatedField(QStringLiteral("calcSAMBOENDE"), [](const db::DataSet::Record &r) {
        return QVariant(r.fieldByName(QStringLiteral("SAMBOENDE")).asInteger() == 1
                            ? QStringLiteral("\u2302")
                            : QString());
    });
    dsBoern.addCalculatedField(QStringLiteral("calcCPRNR"), [](const db::DataSet::Record &r) {
        return QVariant(editorCprWithDash(r.fieldByName(QStringLiteral("CPRNR")).asString()));
    });
    model = std::make_unique<db::DataSetModel>(&dsBoern);

    tcBoern = new QTabBar(this);
    tcBoern->setObjectName(QStringLiteral("tcBoern"));
    tcBoern->addTab(QStringLiteral("Indskrevne børn"));
    tcBoern->addTab(QStringLiteral("Børn på venteliste"));
    cxgBoern = new grid::GridView(this);
    cxgBoern->setObjectName(QStringLiteral("cxgBoern"));
    cxgBoern->setSourceModel(model.get());
    cxgBoern->setKeyField(QStringLiteral("PERSON_ID"));
    cxgBoern->setMultiSelect(true);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tcBoern);
    layout->addWidget(cxgBoern, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    resize(560, 420);

    // Connected after the tabs were added, so building the tab bar starts no load.
    connect(tcBoern, &QTabBar::currentChanged, this,
            [this] { shell::showErrorsOf([this] { LoadList(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxgBoern, &QAbstractItemView::doubleClicked, this, [this] {
        if (!cxgBoern->selectedIds().isEmpty())
            btnOKClick();
    });
    updateOk();
}

// The grid goes first because the model and the data set are members: they are destroyed before
// the base class deletes the child widgets, and the grid would be left pointing at a model that is
// gone.
TfrmRelationTilfojBarn::~TfrmRelationTilfojBarn()
{
    delete cxgBoern;
}

// The flag has to be set before the load, since LoadList returns at once while it is false. Each
// time the dialog is shown the list is read again.
void TfrmRelationTilfojBarn::setVisible(bool visible)
{
    TBaseForm::setVisible(visible);
    showing = visible;
    if (visible)
        shell::showErrorsOf([this] { LoadList(); });
}

void TfrmRelationTilfojBarn::LoadList()
{
    // A list is read only for a window the user sees.
    if (!showing)
        return;
    // Closed before the statement is changed, since the two tabs use different queries with
    // different parameters.
    dsBoern.close();
    dsBoern.setSelectSQL(tcBoern->currentIndex() == 0 ? IndskrevneSQL() : VentelisteSQL());
    dsBoern.setParam(QStringLiteral("AFLEDTPERSON_ID"), personId);
    dsBoern.setParam(QStringLiteral("SKOLEID"), Bruger().GetAktuelSkoleId());
    // Only the query for enrolled children has this parameter.
    if (tcBoern->currentIndex() == 0)
        dsBoern.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    dsBoern.open();
    // The class column is shown for the first tab only; the waiting list query has no class to
    // give.
    QList<grid::Column> columns = {
        {QStringLiteral("calcSAMBOENDE"), QStringLiteral(" "), {}, true, 24},
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn"), {}, true, 120},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"), {}, true, 120},
        {QStringLiteral("calcCPRNR"), QStringLiteral("CPR-nr"), {}, true, 90},
        {QStringLiteral("KLASSE"), QStringLiteral("Klasse"), {}, tcBoern->currentIndex() == 0, 60},
    };
    cxgBoern->setColumns(columns);
    // This method runs at every tab change, and the unique connection keeps the slot from being
    // attached once more each time. Qt can only recognise a repeat for a member function, so a
    // lambda would not do here.
    connect(cxgBoern->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmRelationTilfojBarn::updateOk, Qt::UniqueConnection);
    // Called directly as well, so that the button fits the new list even if no selection signal
    // arrives.
    updateOk();
}

void TfrmRelationTilfojBarn::updateOk()
{
    btnOK->setEnabled(!cxgBoern->selectedIds().isEmpty());
}

// The choice is left in SelectedIds as comma-separated text, such as "12,15", and the caller reads
// it after the dialog is accepted.
void TfrmRelationTilfojBarn::btnOKClick()
{
    const QStringList ids = cxgBoern->selectedIds();
    if (ids.isEmpty())
        return;
    SelectedIds = ids.join(u',');
    accept();
}

// ---------------------------------------------------------------------------------------------
// Person attributter

TFRelationsAttributer::TFRelationsAttributer(QWidget *Owner)
    : TBaseForm(Owner)
    , write(std::make_unique<db::Transaction>(&DM().pFIBDatabase, db::Transaction::writeParams))
    , person(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , relation(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , betaler(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , born(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , trWrite(*write)
    , dsPerson(*person)
    , dsRelation(*relation)
    , dsBetaler(*betaler)
    , dsBorn(*born)
    , dsUnicType(std::make_unique<memtable::MemTable>())
{
    // The four data sets read through the shared read transaction and write through trWrite, which
    // is what lets SaveAll commit them together. The ds members are references to the objects held
    // by the pointers, so the pointers have to be declared before them in the class, and the write
    // transaction before the data sets that take it.
    setObjectName(QStringLiteral("FRelationsAttributer"));
    setWindowTitle(QStringLiteral("Person attributter"));
    RememberLayout = false;

    dsPerson.setObjectName(QStringLiteral("dsPerson"));
    dsPerson.setSelectSQL(QStringLiteral(
        "SELECT ID, CPRNR, FORNAVN, EFTERNAVN, FORNAVN_ALIAS, EFTERNAVN_ALIAS, ADRESSE1, "
        "ADRESSE2, POSTNR, KON, NVNADRBESKHAENSTART, NVNADRBESK_LISTER, FOEDDTO, TLFNRBESK, "
        "TLFNRBESK_LISTER, KOMMENTAR, STILLING, CPR_AUTOUPDATE, TPR_ABO_AKTIVT, EMAIL, KALDENAVN, "
        "TLF_HJEM, TLF_MOBIL, TLF_ARB, OPRINDELSESLAND_KODE, MODERSMAAL_KODE, HJEMMETSSPROG FROM "
        "SP_PERSON_STAMDATA_HENT(:ID, :PRIVATSKOLE)"));
    // The rows come from a procedure, so the table's columns are listed here by hand. A field that
    // is added to the select is not saved until it is added here too. The country of birth is not
    // updated, as its box is read-only.
    dsPerson.setUpdateSQL(QStringLiteral(
        "UPDATE TPERSON SET CPRNR = :CPRNR, FORNAVN = :FORNAVN, EFTERNAVN = :EFTERNAVN, "
        "FORNAVN_ALIAS = :FORNAVN_ALIAS, EFTERNAVN_ALIAS = :EFTERNAVN_ALIAS, ADRESSE1 = "
        ":ADRESSE1, ADRESSE2 = :ADRESSE2, POSTNR = :POSTNR, KON = :KON, NVNADRBESKHAENSTART = "
        ":NVNADRBESKHAENSTART, NVNADRBESK_LISTER = :NVNADRBESK_LISTER, FOEDDTO = :FOEDDTO, "
        "TLFNRBESK = :TLFNRBESK, TLFNRBESK_LISTER = :TLFNRBESK_LISTER, KOMMENTAR = :KOMMENTAR, "
        "STILLING = :STILLING, CPR_AUTOUPDATE = :CPR_AUTOUPDATE, EMAIL = :EMAIL, KALDENAVN = "
        ":KALDENAVN, TLF_HJEM = :TLF_HJEM, TLF_MOBIL = :TLF_MOBIL, TLF_ARB = :TLF_ARB, "
        "MODERSMAAL_KODE = :MODERSMAAL_KODE, HJEMMETSSPROG = :HJEMMETSSPROG WHERE ID = :ID"));
    dsPerson.setInsertSQL(QStringLiteral(
        "INSERT INTO TPERSON (ID, CPRNR, FORNAVN, EFTERNAVN, FORNAVN_ALIAS, EFTERNAVN_ALIAS, "
        "ADRESSE1, ADRESSE2, POSTNR, KON, NVNADRBESKHAENSTART, NVNADRBESK_LISTER, FOEDDTO, "
        "TLFNRBESK, TLFNRBESK_LISTER, KOMMENTAR, STILLING, CPR_AUTOUPDATE, EMAIL, KALDENAVN, "
        "TLF_HJEM, TLF_MOBIL, TLF_ARB, OPRINDELSESLAND_KODE, MODERSMAAL_KODE) VALUES (:ID, "
        ":CPRNR, :FORNAVN, :EFTERNAVN, :FORNAVN_ALIAS, :EFTERNAVN_ALIAS, :ADRESSE1, :ADRESSE2, "
        ":POSTNR, :KON, :NVNADRBESKHAENSTART, :NVNADRBESK_LISTER, :FOEDDTO, :TLFNRBESK, "
        ":TLFNRBESK_LISTER, :KOMMENTAR, :STILLING, :CPR_AUTOUPDATE, :EMAIL, :KALDENAVN, "
        ":TLF_HJEM, :TLF_MOBIL, :TLF_ARB, :OPRINDELSESLAND_KODE, :MODERSMAAL_KODE)"));
    // Posting a row only puts it in the cache. The database is touched when SaveAll applies the
    // updates, which is why cancelling can drop everything typed.
    dsPerson.setCachedUpdates(true);

    dsRelation.setObjectName(QStringLiteral("dsRelation"));
    dsRelation.setSelectSQL(
        QStringLiteral("SELECT * FROM TPERSONRELATION WHERE HOVEDPERSONID = :HOVEDPERSONID AND "
                       "AFLEDTPERSONID = :AFLEDTPERSONID"));
    dsRelation.setInsertSQL(QStringLiteral(
        "INSERT INTO TPERSONRELATION (HOVEDPERSONID, KOMMENTAR, RELATIONSTYPE, "
        "FORAELDREMYNDIGHED, POSTMODTAGER, FORALDRE_LISTER, AFLEDTPERSONID, FORALDRE, UNIC_TYPE, "
        "PAA_STAMKORT, WEBADGANG) VALUES (:HOVEDPERSONID, :KOMMENTAR, :RELATIONSTYPE, "
        ":FORAELDREMYNDIGHED, :POSTMODTAGER, :FORALDRE_LISTER, :AFLEDTPERSONID, :FORALDRE, "
        ":UNIC_TYPE, :PAA_STAMKORT, :WEBADGANG)"));
    // The row is found by its old keys, because AFLEDTPERSONID itself changes when another person
    // is picked by CPR number.
    dsRelation.setUpdateSQL(QStringLiteral(
        "UPDATE TPERSONRELATION SET KOMMENTAR = :KOMMENTAR, RELATIONSTYPE = :RELATIONSTYPE, "
        "FORAELDREMYNDIGHED = :FORAELDREMYNDIGHED, POSTMODTAGER = :POSTMODTAGER, "
        "FORALDRE_LISTER = :FORALDRE_LISTER, AFLEDTPERSONID = :AFLEDTPERSONID, FORALDRE = "
        ":FORALDRE, UNIC_TYPE = :UNIC_TYPE, PAA_STAMKORT = :PAA_STAMKORT, WEBADGANG = :WEBADGANG "
        "WHERE HOVEDPERSONID = :OLD_HOVEDPERSONID AND AFLEDTPERSONID = :OLD_AFLEDTPERSONID"));
    dsRelation.setCachedUpdates(true);

    // The share is stored as a fraction and edited in whole percent; the cast keeps a whole
    // percentage from being divided as an integer.
    dsBetaler.setObjectName(QStringLiteral("dsBetaler"));
    // A stored share of 0.25 is read as 25 here, and the insert and update statements divide by
    // 100 again on the way back.
    dsBetaler.setSelectSQL(
        QStringLiteral("SELECT ID, ER_BETALER, ELEV_ID, (BETALINGSPROCENT * 100) AS "
                       "BETALINGSPROCENT FROM TBETALER WHERE ID = :ID AND ELEV_ID = :ELEV_ID"));
    dsBetaler.setInsertSQL(QStringLiteral(
        "INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (:ID, :ELEV_ID, "
        ":ER_BETALER, (CAST(:BETALINGSPROCENT AS NUMERIC(9, 4)) / 100))"));
    // As with the relation, the old id finds the row, since the payer may have been switched to
    // another person since it was read.
    dsBetaler.setUpdateSQL(QStringLiteral(
        "UPDATE TBETALER SET ER_BETALER = :ER_BETALER, BETALINGSPROCENT = "
        "(CAST(:BETALINGSPROCENT AS NUMERIC(9, 4)) / 100), ID = :ID WHERE ID = :OLD_ID AND "
        "ELEV_ID = :ELEV_ID"));
    dsBetaler.setDeleteSQL(
        QStringLiteral("DELETE FROM TBETALER WHERE ID = :OLD_ID AND ELEV_ID = :OLD_ELEV_ID"));
    dsBetaler.setCachedUpdates(true);

    dsBorn.setObjectName(QStringLiteral("dsBorn"));
    dsBorn.setSelectSQL(
        QStringLiteral("SELECT PERSON_ID, SAMBOENDE, FORNAVN, EFTERNAVN, CPRNR, KLASSE FROM "
                       "SP_FIND_BORN(:APERSON_ID, :WORKDATE, :SKOLE_ID)"));
    dsBorn.setDeleteSQL(QStringLiteral(
        "DELETE FROM TPERSONRELATION WHERE HOVEDPERSONID = :OLD_PERSON_ID AND AFLEDTPERSONID = "
        ":APERSON_ID AND FORALDRE = 1"));
    // The same two calculated columns as in the child picker, so that both lists look alike.
    dsBorn.addCalculatedField(QStringLiteral("calcSAMBOENDE"), [](const db::DataSet::Record &r) {
        return QVariant(r.fieldByName(QStringLiteral("SAMBOENDE")).asInteger() == 1
                            ? QStringLiteral("\u2302")
                            : QString());
    });
    dsBorn.addCalculatedField(QStringLiteral("calcCPRNR"), [](const db::DataSet::Record &r) {
        return QVariant(editorCprWithDash(r.fieldByName(QStringLiteral("CPRNR")).asString()));
    });
    bornModel = std::make_unique<db::DataSetModel>(&dsBorn);

    dsUnicType->addField(QStringLiteral("ID"), memtable::FieldType::Integer);
    dsUnicType->addField(QStringLiteral("NAME"), memtable::FieldType::String, 50);

    auto edit = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    auto check = [this](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    // Eleven characters hold ten digits and the dash. With a mask the dash is part of the text
    // even when nothing is typed, so the code that judges or stores the number first strips it to
    // digits.
    dbmedCPRNR = edit("dbmedCPRNR", 11);
    dbmedCPRNR->setInputMask(QStringLiteral("999999-9999;_"));
    rbKvinde = new QRadioButton(QStringLiteral("Kvinde"), this);
    rbKvinde->setObjectName(QStringLiteral("rbKvinde"));
    rbMand = new QRadioButton(QStringLiteral("Mand"), this);
    rbMand->setObjectName(QStringLiteral("rbMand"));
    dbedFORNAVN = edit("dbedFORNAVN", 50);
    dbedEFTERNAVN = edit("dbedEFTERNAVN", 50);
    dbedKALDENAVN = edit("dbedKALDENAVN", 50);
    dbedSTILLING = edit("dbedSTILLING", 50);
    dbedADRESSE1 = edit("dbedADRESSE1", 50);
    dbedADRESSE2 = edit("dbedADRESSE2", 50);
    dbedPOSTNR = edit("dbedPOSTNR", 4);
    dbedPOSTNR->setValidator(new QIntValidator(0, 9999, dbedPOSTNR));
    edBYNAVN = edit("edBYNAVN", 50);
    edBYNAVN->setReadOnly(true);
    dbedEMAIL = edit("dbedEMAIL", 255);
    edtTlfHjem = edit("edtTlfHjem", 30);
    edtTlfMobil = edit("edtTlfMobil", 30);
    edtTlfArb = edit("edtTlfArb", 30);
    dbmKOMMENTAR = new QPlainTextEdit(this);
    dbmKOMMENTAR->setObjectName(QStringLiteral("dbmKOMMENTAR"));
    dbmKOMMENTAR->setMaximumHeight(60);
    dbcbTLFNRBESK = check("dbcbTLFNRBESK", "Hemmelig telefonnummer");
    dbcbCPR_AUTOUPDATE = check("dbcbCPR_AUTOUPDATE", "Opdatér fra CPR");
    edFoedeland = edit("edFoedeland", 50);
    edFoedeland->setReadOnly(true);
    dblcModersmaal = new QComboBox(this);
    dblcModersmaal->setObjectName(QStringLiteral("dblcModersmaal"));
    dblcHjemmetsSprog = new QComboBox(this);
    dblcHjemmetsSprog->setObjectName(QStringLiteral("dblcHjemmetsSprog"));
    lblIngenTPR = new QLabel(QStringLiteral("Der er ikke et aktivt TPR-abonnement."), this);
    lblIngenTPR->setObjectName(QStringLiteral("lblIngenTPR"));
    lblIngenTPR->setStyleSheet(QStringLiteral("color: red;"));
    lblHemmeligAdresse = new QLabel(QStringLiteral("Bemærk hemmelig adresse"), this);
    lblHemmeligAdresse->setObjectName(QStringLiteral("lblHemmeligAdresse"));
    lblHemmeligAdresse->setStyleSheet(QStringLiteral("color: red;"));
    lblAlias = new QLabel(QStringLiteral("Alias"), this);
    lblAlias->setObjectName(QStringLiteral("lblAlias"));
    QFont underlined = lblAlias->font();
    underlined.setUnderline(true);
    lblAlias->setFont(underlined);
    lblAlias->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the click is caught in eventFilter.
    lblAlias->installEventFilter(this);

    pRelation = new QGroupBox(QStringLiteral("Relation"), this);
    pRelation->setObjectName(QStringLiteral("pRelation"));
    dbcbFORALDRE = check("dbcbFORALDRE", "Forælder");
    lblRelationstekst = new QLabel(QStringLiteral("Relationstekst"), this);
    lblRelationstekst->setObjectName(QStringLiteral("lblRelationstekst"));
    dbedRELATIONSTYPE = edit("dbedRELATIONSTYPE", 50);
    dbmRelKommentar = new QPlainTextEdit(this);
    dbmRelKommentar->setObjectName(QStringLiteral("dbmRelKommentar"));
    dbmRelKommentar->setMaximumHeight(50);
    dblcUnicType = new QComboBox(this);
    dblcUnicType->setObjectName(QStringLiteral("dblcUnicType"));
    dbcbPOSTMODTAGER = check("dbcbPOSTMODTAGER", "Modtager post fra skolen");
    dbcbFORALDRE_LISTER = check("dbcbFORALDRE_LISTER", "Medtages på udskrift");
    dbcbFORAELDREMYNDIGHED = check("dbcbFORAELDREMYNDIGHED", "Forældremyndighed");
    dbcbPAA_STAMKORT = check("dbcbPAA_STAMKORT", "Medtages på stamkort");
    dbcbWEBADGANG = check("dbcbWEBADGANG", "Webadgang til eleven");
    dbcbTLFNRBESK_LISTER = check("dbcbTLFNRBESK_LISTER", "Hemmelig telefonnummer på lister");
    dbcbTLFNRBESK_LISTER->setStyleSheet(QStringLiteral("color: red;"));
    dbcbNVNADRBESK_LISTER = check("dbcbNVNADRBESK_LISTER", "Hemmelig adresse på udskrifter");
    dbcbNVNADRBESK_LISTER->setStyleSheet(QStringLiteral("color: red;"));
    auto *relationLayout = new QGridLayout(pRelation);
    int r = 0;
    relationLayout->addWidget(dbcbFORALDRE, r++, 0, 1, 2);
    relationLayout->addWidget(lblRelationstekst, r, 0);
    relationLayout->addWidget(dbedRELATIONSTYPE, r++, 1);
    relationLayout->addWidget(new QLabel(QStringLiteral("Kommentar"), pRelation), r, 0);
    relationLayout->addWidget(dbmRelKommentar, r++, 1);
    relationLayout->addWidget(new QLabel(QStringLiteral("Overfør til UNI-Login"), pRelation), r, 0);
    relationLayout->addWidget(dblcUnicType, r++, 1);
    for (QCheckBox *box :
         {dbcbPOSTMODTAGER, dbcbFORALDRE_LISTER, dbcbFORAELDREMYNDIGHED, dbcbPAA_STAMKORT,
          dbcbWEBADGANG, dbcbTLFNRBESK_LISTER, dbcbNVNADRBESK_LISTER})
        relationLayout->addWidget(box, r++, 0, 1, 2);

    pBetaler = new QGroupBox(QStringLiteral("Oplysninger om betaler"), this);
    pBetaler->setObjectName(QStringLiteral("pBetaler"));
    dbcbER_BETALER = check("dbcbER_BETALER", "Betaler");
    sedBETALINGSPROCENT = new QSpinBox(this);
    sedBETALINGSPROCENT->setObjectName(QStringLiteral("sedBETALINGSPROCENT"));
    // 0 stands for no percentage: the box then shows nothing.
    sedBETALINGSPROCENT->setRange(0, 100);
    // A single space is used because Qt takes an empty text to mean that there is no special
    // value, and 0 would then be shown.
    sedBETALINGSPROCENT->setSpecialValueText(QStringLiteral(" "));
    btnVisBetaler = new QPushButton(QStringLiteral("&Vis betaler"), this);
    btnVisBetaler->setObjectName(QStringLiteral("btnVisBetaler"));
    btnVisBetaler->setEnabled(false);
    auto *payerLayout = new QGridLayout(pBetaler);
    payerLayout->addWidget(dbcbER_BETALER, 0, 0, 1, 2);
    payerLayout->addWidget(new QLabel(QStringLiteral("Betalingspct."), pBetaler), 1, 0);
    payerLayout->addWidget(sedBETALINGSPROCENT, 1, 1);
    payerLayout->addWidget(btnVisBetaler, 2, 0, 1, 2);

    pBorn = new QGroupBox(QStringLiteral("Børn"), this);
    pBorn->setObjectName(QStringLiteral("pBorn"));
    cxgBorn = new grid::GridView(pBorn);
    cxgBorn->setObjectName(QStringLiteral("cxgBorn"));
    cxgBorn->setSourceModel(bornModel.get());
    cxgBorn->setKeyField(QStringLiteral("PERSON_ID"));
    btnTilfojBarn = new QPushButton(QStringLiteral("Tilføj barn"), pBorn);
    btnTilfojBarn->setObjectName(QStringLiteral("btnTilfojBarn"));
    btnFjernBarn = new QPushButton(QStringLiteral("Fjern barn"), pBorn);
    btnFjernBarn->setObjectName(QStringLiteral("btnFjernBarn"));
    StyleDangerButton(btnFjernBarn);
    auto *bornLayout = new QHBoxLayout(pBorn);
    bornLayout->addWidget(cxgBorn, 1);
    auto *bornButtons = new QVBoxLayout;
    bornButtons->addWidget(btnTilfojBarn);
    bornButtons->addWidget(btnFjernBarn);
    bornButtons->addStretch();
    bornLayout->addLayout(bornButtons);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *left = new QGridLayout;
    int row = 0;
    // Places a caption and one or two boxes on the current row and moves on. A single box spans
    // both field columns. Rows added without this helper have to advance the counter themselves.
    auto line = [&](const char *caption, QWidget *a, QWidget *b = nullptr) {
        left->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        if (b) {
            left->addWidget(a, row, 1);
            left->addWidget(b, row, 2);
        } else {
            left->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    auto *cprRow = new QHBoxLayout;
    cprRow->addWidget(dbmedCPRNR);
    cprRow->addWidget(lblAlias);
    cprRow->addStretch();
    left->addWidget(new QLabel(QStringLiteral("CPR-nr."), this), row, 0);
    left->addLayout(cprRow, row++, 1, 1, 2);
    auto *konRow = new QHBoxLayout;
    konRow->addWidget(rbMand);
    konRow->addWidget(rbKvinde);
    konRow->addStretch();
    left->addWidget(new QLabel(QStringLiteral("Køn"), this), row, 0);
    left->addLayout(konRow, row++, 1, 1, 2);
    line("Fornavn(e)", dbedFORNAVN);
    line("Efternavn", dbedEFTERNAVN);
    line("Kaldenavn", dbedKALDENAVN);
    line("Stilling", dbedSTILLING);
    line("Adresse", dbedADRESSE1);
    left->addWidget(dbedADRESSE2, row++, 1, 1, 2);
    line("Postnr./by", dbedPOSTNR, edBYNAVN);
    line("Email", dbedEMAIL);
    line("Tlf hjem", edtTlfHjem);
    line("Tlf mobil", edtTlfMobil);
    line("Tlf arbejde", edtTlfArb);
    line("Kommentar", dbmKOMMENTAR);
    left->addWidget(dbcbTLFNRBESK, row++, 1, 1, 2);
    left->addWidget(dbcbCPR_AUTOUPDATE, row++, 1, 1, 2);
    line("Fødeland", edFoedeland);
    line("Modersmål", dblcModersmaal);
    auto *hjemmetsSprogLabel = new QLabel(QStringLiteral("Hjemmets sprog"), this);
    left->addWidget(hjemmetsSprogLabel, row, 0);
    left->addWidget(dblcHjemmetsSprog, row++, 1, 1, 2);
    // The language spoken at home is shown for Greenland only. The hidden box is still filled by
    // showPerson, so the other methods need no test for the country.
    const bool greenland = CountrySettings().IsGreenland();
    hjemmetsSprogLabel->setVisible(greenland);
    dblcHjemmetsSprog->setVisible(greenland);
    left->addWidget(lblIngenTPR, row++, 0, 1, 3);
    left->addWidget(lblHemmeligAdresse, row++, 0, 1, 3);
    left->setColumnStretch(2, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(pRelation);
    right->addWidget(pBetaler);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(pBorn);
    outer->addLayout(buttons);

    // The person's controls.
    const std::pair<QLineEdit *, const char *> bound[] = {
        {dbedFORNAVN, "FORNAVN"},   {dbedEFTERNAVN, "EFTERNAVN"}, {dbedKALDENAVN, "KALDENAVN"},
        {dbedSTILLING, "STILLING"}, {dbedADRESSE1, "ADRESSE1"},   {dbedADRESSE2, "ADRESSE2"},
        {dbedEMAIL, "EMAIL"},
    };
    // textEdited is sent for the user's typing only, not for setText, so redrawing the boxes does
    // not come back as an edit. The field name is copied into the lambda because the loop
    // variables are gone when it runs.
    for (const auto &[box, field] : bound) {
        const QString name = QLatin1String(field);
        connect(box, &QLineEdit::textEdited, this,
                [this, name](const QString &text) { personEdited(name, editorTextOrNull(text)); });
    }
    // Only the digits are stored, so 123456-7890 is kept as 1234567890, and an emptied box becomes
    // NULL.
    connect(dbmedCPRNR, &QLineEdit::textEdited, this, [this](const QString &text) {
        personEdited(QStringLiteral("CPRNR"),
                     editorTextOrNull(TPersonNummerHelper::DigitsOnly(text)));
    });
    // Listens to every change and not just typing, so that the colour is also right when
    // showPerson fills the box. An empty box keeps the normal colour, while an incomplete number
    // is judged like any other.
    connect(dbmedCPRNR, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString digits = TPersonNummerHelper::DigitsOnly(text);
        QPalette palette = dbmedCPRNR->palette();
        palette.setColor(QPalette::Base, !digits.isEmpty() && !TPersonNummerHelper::IsValid(digits)
                                             ? InvalidCprColour()
                                             : QApplication::palette().color(QPalette::Base));
        dbmedCPRNR->setPalette(palette);
    });
    // The search for an existing person waits until the box is left, as it may replace the whole
    // person shown in the window.
    connect(dbmedCPRNR, &QLineEdit::editingFinished, this,
            [this] { shell::showErrorsOf([this] { CprExit(); }); });
    dbmedCPRNR->installEventFilter(this);
    // The postal code is kept as a number, or as NULL when the text is not one. The person is then
    // redrawn so that the town follows what is typed.
    connect(dbedPOSTNR, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        const int postnr = text.toInt(&ok);
        personEdited(QStringLiteral("POSTNR"), ok ? QVariant(postnr) : QVariant());
        showPerson();
    });
    // KON is 1 for a woman and 2 for a man; showPerson and the search for an existing parent
    // depend on the same values.
    connect(rbKvinde, &QRadioButton::clicked, this,
            [this] { personEdited(QStringLiteral("KON"), 1); });
    connect(rbMand, &QRadioButton::clicked, this,
            [this] { personEdited(QStringLiteral("KON"), 2); });
    // This signal also comes when the text is set by code. The loading flag, tested in
    // personEdited, keeps a redraw from being taken as typing.
    connect(dbmKOMMENTAR, &QPlainTextEdit::textChanged, this, [this] {
        personEdited(QStringLiteral("KOMMENTAR"), editorTextOrNull(dbmKOMMENTAR->toPlainText()));
    });
    // The styles are set anew at once, as this tick decides whether the phone boxes are shown as
    // hidden.
    connect(dbcbTLFNRBESK, &QCheckBox::clicked, this, [this](bool on) {
        personEdited(QStringLiteral("TLFNRBESK"), on ? 1 : 0);
        applyStyles();
    });
    connect(dbcbCPR_AUTOUPDATE, &QCheckBox::clicked, this, [this](bool on) {
        personEdited(QStringLiteral("CPR_AUTOUPDATE"), on ? 1 : 0);
        applyStyles();
    });
    connect(dbcbTLFNRBESK_LISTER, &QCheckBox::clicked, this,
            [this](bool on) { personEdited(QStringLiteral("TLFNRBESK_LISTER"), on ? 1 : 0); });
    connect(dbcbNVNADRBESK_LISTER, &QCheckBox::clicked, this,
            [this](bool on) { personEdited(QStringLiteral("NVNADRBESK_LISTER"), on ? 1 : 0); });
    // Sent only when the user picks an entry. The blank first entry carries a null value, so
    // choosing it clears the field.
    connect(dblcModersmaal, &QComboBox::activated, this, [this](int index) {
        personEdited(QStringLiteral("MODERSMAAL_KODE"), dblcModersmaal->itemData(index));
    });
    connect(dblcHjemmetsSprog, &QComboBox::activated, this, [this](int index) {
        personEdited(QStringLiteral("HJEMMETSSPROG"), dblcHjemmetsSprog->itemData(index));
    });
    // The phone text is not copied to the data set here. The row is only put in edit mode and
    // marked as touched; SaveAll removes the formatting and writes the numbers.
    for (QLineEdit *box : {edtTlfHjem, edtTlfMobil, edtTlfArb})
        connect(box, &QLineEdit::textEdited, this, [this] {
            if (loading)
                return;
            typed = true;
            ensurePersonEdit();
        });
    edtTlfHjem->installEventFilter(this);

    // The relation's controls.
    connect(dbedRELATIONSTYPE, &QLineEdit::textEdited, this, [this](const QString &text) {
        relationEdited(QStringLiteral("RELATIONSTYPE"), editorTextOrNull(text));
    });
    connect(dbmRelKommentar, &QPlainTextEdit::textChanged, this, [this] {
        relationEdited(QStringLiteral("KOMMENTAR"),
                       editorTextOrNull(dbmRelKommentar->toPlainText()));
    });
    // A parent needs no relation text, so the box and its caption are hidden while the tick is on.
    // SaveAll reads that visibility when it decides whether to store the text.
    connect(dbcbFORALDRE, &QCheckBox::clicked, this, [this](bool on) {
        relationEdited(QStringLiteral("FORALDRE"), on ? 1 : 0);
        lblRelationstekst->setVisible(!on);
        dbedRELATIONSTYPE->setVisible(!on);
    });
    const std::pair<QCheckBox *, const char *> relationBoxes[] = {
        {dbcbPOSTMODTAGER, "POSTMODTAGER"},
        {dbcbFORAELDREMYNDIGHED, "FORAELDREMYNDIGHED"},
        {dbcbPAA_STAMKORT, "PAA_STAMKORT"},
        {dbcbWEBADGANG, "WEBADGANG"},
    };
    // These four boxes only store their tick. The one for printouts is wired by itself, because
    // its tick can be refused.
    for (const auto &[box, field] : relationBoxes) {
        const QString name = QLatin1String(field);
        connect(box, &QCheckBox::clicked, this,
                [this, name](bool on) { relationEdited(name, on ? 1 : 0); });
    }
    connect(dbcbFORALDRE_LISTER, &QCheckBox::clicked, this, [this] { dbcbFORALDRE_LISTERClick(); });
    connect(dblcUnicType, &QComboBox::activated, this, [this](int index) {
        relationEdited(QStringLiteral("UNIC_TYPE"), dblcUnicType->itemData(index));
    });

    connect(dbcbER_BETALER, &QCheckBox::clicked, this,
            [this] { shell::showErrorsOf([this] { dbcbER_BETALERClick(); }); });
    // A spin box reports changes made by code too, so both loading and a missing payer row have to
    // be ruled out. The value 0 is stored as NULL, meaning no share.
    connect(sedBETALINGSPROCENT, &QSpinBox::valueChanged, this, [this](int value) {
        if (loading || !payerRow())
            return;
        typed = true;
        ensurePayerEdit();
        dsBetaler.setFieldValue(QStringLiteral("BETALINGSPROCENT"),
                                value > 0 ? QVariant(value) : QVariant());
    });

    connect(btnTilfojBarn, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnTilfojBarnClick(); }); });
    connect(btnFjernBarn, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnFjernBarnClick(); }); });
    connect(cxgBorn, &grid::GridView::currentSourceRowChanged, this,
            [this] { updateChildButtons(); });
    // The window stays open when SaveAll returns false. After a successful save, closing tells
    // done that the changes are dealt with, so no question is asked.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (SaveAll()) {
            closing = true;
            accept();
        }
    });
    connect(btnVisBetaler, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnVisBetalerClick(); }); });
    // The changes are dropped before the window closes, and closing keeps done from asking about
    // them.
    connect(btnAnnuller, &QPushButton::clicked, this, [this] {
        CancelAll();
        closing = true;
        reject();
    });
}

// The grid is deleted before the model it shows, since the model is a member and would otherwise
// be destroyed first. A write transaction still open at this point is rolled back.
TFRelationsAttributer::~TFRelationsAttributer()
{
    delete cxgBorn;
    if (trWrite.active())
        trWrite.rollback();
}

// The three row tests are true only for an open set that holds a row. The edit helpers depend on
// them, because relation and payer may be closed or empty.
bool TFRelationsAttributer::personRow() const
{
    return dsPerson.active() && !dsPerson.isEmpty();
}

bool TFRelationsAttributer::relationRow() const
{
    return dsRelation.active() && !dsRelation.isEmpty();
}

bool TFRelationsAttributer::payerRow() const
{
    return dsBetaler.active() && !dsBetaler.isEmpty();
}

// A row in insert state does not count by itself, since the window adds empty rows for a new
// person and a new payer on its own. What the user enters in those rows is caught by the typed and
// PayerChanged flags.
bool TFRelationsAttributer::HasChanges() const
{
    if (typed || PayerChanged)
        return true;
    for (const db::DataSet *ds : {&dsPerson, &dsRelation, &dsBetaler})
        if (ds->active() && (ds->state() == db::DataSet::State::Edit || ds->updatesPending()))
            return true;
    return false;
}

void TFRelationsAttributer::setVisible(bool visible)
{
    // The data is read once, before the window becomes visible. Hiding and showing it again keeps
    // what has been typed.
    if (visible && !shownOnce) {
        shownOnce = true;
        FormShow();
    }
    TBaseForm::setVisible(visible);
}

void TFRelationsAttributer::fillLookups()
{
    TDM &dm = DM();
    // The lookup sets belong to the shared data module, so one that is already open is used as it
    // is.
    for (db::DataSet *ds : {&dm.dsluPostnr, &dm.dsluLande, &dm.dsluSprog})
        if (!ds->active())
            ds->open();
    for (QComboBox *combo : {dblcModersmaal, dblcHjemmetsSprog}) {
        combo->clear();
        // The blank entry has index 0 and a null value, and showPerson falls back to it when the
        // code is missing or unknown.
        combo->addItem(QString(), QVariant());
        for (int row = 0; row < dm.dsluSprog.recordCount(); ++row)
            combo->addItem(dm.dsluSprog.value(row, 1).toString(), dm.dsluSprog.value(row, 0));
    }
    dsUnicType->close();
    dsUnicType->open();
    // The ids are what UNIC_TYPE stores. The first entry is null and blank, so a relation without
    // a type has a place to point to.
    const std::pair<QVariant, QString> types[] = {
        {QVariant(), QString()},
        {1, QStringLiteral("Mor")},
        {2, QStringLiteral("Far")},
        {3, QStringLiteral("Anden")},
        {4, QStringLiteral("Officielt tilknyttet")},
    };
    for (const auto &[id, name] : types) {
        dsUnicType->append();
        dsUnicType->setFieldValue(QStringLiteral("ID"), id);
        dsUnicType->setFieldValue(QStringLiteral("NAME"), name);
        dsUnicType->post();
    }
    dblcUnicType->clear();
    for (int row = 0; row < dsUnicType->recordCount(); ++row)
        dblcUnicType->addItem(dsUnicType->value(row, dsUnicType->fieldIndex("NAME")).toString(),
                              dsUnicType->value(row, dsUnicType->fieldIndex("ID")));
}

void TFRelationsAttributer::FormShow()
{
    // Covers the whole method, the show calls at the end included, so that filling the controls is
    // not taken for typing.
    loading = true;
    // Clears the flag on every way out, also when a query throws. Left set, it would make the edit
    // helpers ignore all later input.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{loading};
    TSkole *skole = Bruger().Skole.get();
    economy = skole && skole->OekonomiAktiv;
    egenDatabase = skole && skole->HarEgenDatabase();
    fillLookups();
    // SaveAll compares with this to see whether another person was picked in the meantime, and
    // then checks that the relation does not exist already.
    OriginalPersonId = PersonId;
    pBetaler->setVisible(economy);

    dsRelation.setParam(QStringLiteral("HOVEDPERSONID"), ElevId);
    if (NewRelation) {
        // The id is drawn before anything is saved, because the payer row needs it at once and the
        // relation will carry it too.
        PersonId = DM().GetNextGeneratorValue(QStringLiteral("TPERSON_ID_GEN"));
        OriginalPersonId = PersonId;
        // A set has to be open before a row can be appended, and -1 is used as an id that is meant
        // to find nobody. The same goes for the relation below.
        openPerson(-1);
        dsPerson.append();
        dsPerson.setFieldValue(QStringLiteral("ID"), PersonId);
        dsPerson.setFieldValue(QStringLiteral("KON"), 1);
        dsPerson.setFieldValue(QStringLiteral("TLFNRBESK"), 0);
        dsPerson.setFieldValue(QStringLiteral("CPR_AUTOUPDATE"), 0);
        dsRelation.setParam(QStringLiteral("AFLEDTPERSONID"), -1);
        dsRelation.open();
        dsRelation.append();
        // The flags start at 0, so a box that is never touched is saved as a plain no and not as
        // NULL.
        for (const char *flag : {"FORALDRE", "FORALDRE_LISTER", "POSTMODTAGER",
                                 "FORAELDREMYNDIGHED", "PAA_STAMKORT", "WEBADGANG"})
            dsRelation.setFieldValue(QLatin1String(flag), 0);
        if (economy) {
            openPayer();
            btnVisBetaler->setEnabled(false);
        }
        pBorn->hide();
        // Web access stays locked for a new person and is opened by CprExit once an existing
        // person has been found.
        dbcbWEBADGANG->setEnabled(false);
    } else {
        // With a negative id the relation set is never opened, and the next check then treats the
        // window as having no relation.
        if (PersonId >= 0) {
            dsRelation.setParam(QStringLiteral("AFLEDTPERSONID"), PersonId);
            dsRelation.open();
        }
        // Without a relation row only the person's own fields are shown, and the payer is not
        // opened either.
        if (!relationRow()) {
            pRelation->hide();
            pBetaler->hide();
            pBorn->hide();
        }
        openPerson(PersonId);
        if (economy && relationRow())
            openPayer();
        LoadBorn();
    }

    // Counts the pupil's other relations marked for the printouts. This one is left out, so its
    // own tick does not use up a place. A COUNT always returns a row, so the end of the result is
    // not tested.
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT COUNT(*) AS ANTAL FROM TPERSONRELATION PR INNER JOIN "
                               "TPERSON P ON P.ID = PR.AFLEDTPERSONID WHERE HOVEDPERSONID = "
                               ":HOVEDPERSONID AND AFLEDTPERSONID <> :AFLEDTPERSONID AND "
                               "FORALDRE_LISTER = 1"));
    q.setParam(QStringLiteral("HOVEDPERSONID"), ElevId);
    q.setParam(QStringLiteral("AFLEDTPERSONID"), PersonId);
    q.execQuery();
    // The member has the same name as the rule function and hides it here, hence the leading
    // colons.
    MayPrint = ::MayPrint(q.fieldByName(QStringLiteral("ANTAL")).asInteger());

    // Whether someone is a parent, and which children belong to a person, can be changed only in a
    // school with its own database.
    dbcbFORALDRE->setEnabled(egenDatabase);
    btnTilfojBarn->setVisible(egenDatabase);
    btnFjernBarn->setVisible(egenDatabase);
    // With all three groups hidden the window would keep a large empty area, so it is shrunk to
    // what is left.
    if (pBorn->isHidden() && !pRelation->isVisibleTo(this) && !pBetaler->isVisibleTo(this))
        adjustSize();
    showRelation();
    showPerson();
    showPayer();
    // No home number has been looked at yet. Until the box gets focus, homePhoneEntered stays
    // false and the household question is not asked.
    HomePhoneOnEnter = QStringLiteral("null");
    homePhoneEntered = false;
}

// Also sets the baselines: the stored CPR number and e-mail are what later edits are compared
// with. Both follow along when CprExit loads another person.
void TFRelationsAttributer::openPerson(int Id)
{
    dsPerson.close();
    dsPerson.setParam(QStringLiteral("ID"), Id);
    dsPerson.setParam(QStringLiteral("PRIVATSKOLE"), egenDatabase ? 1 : 0);
    dsPerson.open();
    storedCpr = editorText(dsPerson, "CPRNR");
    storedEmail = editorText(dsPerson, "EMAIL");
}

void TFRelationsAttributer::openPayer()
{
    dsBetaler.close();
    dsBetaler.setParam(QStringLiteral("ID"), PersonId);
    dsBetaler.setParam(QStringLiteral("ELEV_ID"), ElevId);
    dsBetaler.open();
    // A payer row is added in memory, so that the tick box and the share have something to edit.
    // SaveAll drops it again if the person was not ticked.
    if (dsBetaler.isEmpty()) {
        dsBetaler.append();
        dsBetaler.setFieldValue(QStringLiteral("ID"), PersonId);
        dsBetaler.setFieldValue(QStringLiteral("ELEV_ID"), ElevId);
        dsBetaler.setFieldValue(QStringLiteral("ER_BETALER"), 0);
    }
    // Adding the row was not the user's doing, so the flag is cleared before the highest share is
    // worked out.
    PayerChanged = false;
    SetMaxBetalingsProcent();
}

// Sums the shares of the pupil's other payers in percent, so stored shares of 0.25 and 0.5 give
// 75, and MaxBetalingsProcent turns the sum into a limit. When it gives none, the person cannot be
// ticked as payer. The result depends on PersonId, so this has to run again when the person is
// switched.
void TFRelationsAttributer::SetMaxBetalingsProcent()
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT SUM(BETALINGSPROCENT * 100) AS BETALINGSPROCENT FROM "
                               "TBETALER B WHERE B.ELEV_ID = :HOVEDPERSONID AND B.ID <> "
                               ":AFLEDTPERSONID AND B.ER_BETALER = 1"));
    q.setParam(QStringLiteral("HOVEDPERSONID"), ElevId);
    q.setParam(QStringLiteral("AFLEDTPERSONID"), PersonId);
    q.execQuery();
    const double others =
        q.eof() ? 0.0 : q.fieldByName(QStringLiteral("BETALINGSPROCENT")).asDouble();
    const std::optional<int> max = MaxBetalingsProcent(others);
    if (max) {
        // Lowering the maximum can change the value and send a signal, which must not be stored as
        // the user's choice. The earlier flag is put back because this also runs while the window
        // is loading.
        const bool was = loading;
        loading = true;
        sedBETALINGSPROCENT->setMaximum(*max);
        loading = was;
        dbcbER_BETALER->setEnabled(true);
    } else {
        dbcbER_BETALER->setEnabled(false);
    }
}

void TFRelationsAttributer::showPerson()
{
    // The former value is restored at the end and not simply set to false, since this method is
    // also called while FormShow still has the flag on.
    const bool was = loading;
    loading = true;
    const db::DataSet &ds = dsPerson;
    dbmedCPRNR->setText(editorText(ds, "CPRNR"));
    const int kon = editorInt(ds, "KON");
    rbKvinde->setChecked(kon == 1);
    rbMand->setChecked(kon == 2);
    // Qt does not let the checked button of an exclusive pair be cleared by code. The exclusivity
    // is therefore lifted while both are unticked and then set again.
    if (kon != 1 && kon != 2) {
        rbKvinde->setAutoExclusive(false);
        rbKvinde->setChecked(false);
        rbMand->setChecked(false);
        rbKvinde->setAutoExclusive(true);
    }
    const std::pair<QLineEdit *, const char *> bound[] = {
        {dbedFORNAVN, "FORNAVN"},   {dbedEFTERNAVN, "EFTERNAVN"}, {dbedKALDENAVN, "KALDENAVN"},
        {dbedSTILLING, "STILLING"}, {dbedADRESSE1, "ADRESSE1"},   {dbedADRESSE2, "ADRESSE2"},
        {dbedEMAIL, "EMAIL"},
    };
    // A box is written only when its text differs. Setting the same text would move the cursor
    // while the user types, as each change of the postal code runs this method.
    for (const auto &[box, field] : bound)
        if (box->text() != editorText(ds, field))
            box->setText(editorText(ds, field));
    const QVariant postnr = editorValue(ds, "POSTNR");
    const QString postnrText = postnr.isNull() ? QString() : QString::number(postnr.toInt());
    if (dbedPOSTNR->text() != postnrText)
        dbedPOSTNR->setText(postnrText);
    // The town stays empty for a missing or unknown postal code. The search moves the row of the
    // shared lookup set.
    QString town;
    if (!postnr.isNull() && DM().dsluPostnr.active() &&
        DM().dsluPostnr.locate(QStringLiteral("POSTNR"), postnr.toInt()))
        town = DM().dsluPostnr.fieldByName(QStringLiteral("BYNAVN")).asString();
    edBYNAVN->setText(town);
    if (!rowEditing(dsPerson) || dsPerson.state() == db::DataSet::State::Insert) {
        edtTlfHjem->setText(TFormatTelefonnummer::FormatNumber(editorText(ds, "TLF_HJEM")));
        edtTlfMobil->setText(TFormatTelefonnummer::FormatNumber(editorText(ds, "TLF_MOBIL")));
        edtTlfArb->setText(TFormatTelefonnummer::FormatNumber(editorText(ds, "TLF_ARB")));
    }
    if (dbmKOMMENTAR->toPlainText() != editorText(ds, "KOMMENTAR"))
        dbmKOMMENTAR->setPlainText(editorText(ds, "KOMMENTAR"));
    dbcbTLFNRBESK->setChecked(editorInt(ds, "TLFNRBESK") == 1);
    dbcbCPR_AUTOUPDATE->setChecked(editorInt(ds, "CPR_AUTOUPDATE") == 1);
    dbcbTLFNRBESK_LISTER->setChecked(editorInt(ds, "TLFNRBESK_LISTER") == 1);
    dbcbNVNADRBESK_LISTER->setChecked(editorInt(ds, "NVNADRBESK_LISTER") == 1);
    QString land;
    const QVariant landKode = editorValue(ds, "OPRINDELSESLAND_KODE");
    if (!landKode.isNull() && DM().dsluLande.active() &&
        DM().dsluLande.locate(QStringLiteral("ID"), landKode.toInt()))
        land = DM().dsluLande.fieldByName(QStringLiteral("NAVN")).asString();
    edFoedeland->setText(land);
    // A code the list does not know gives -1 from findData, which is raised to 0, the blank entry.
    // The stored code is not touched by this.
    for (const auto &[combo, field] :
         {std::pair<QComboBox *, const char *>{dblcModersmaal, "MODERSMAAL_KODE"},
          {dblcHjemmetsSprog, "HJEMMETSSPROG"}}) {
        const QVariant code = editorValue(ds, field);
        combo->setCurrentIndex(code.isNull() ? 0 : std::max(0, combo->findData(code.toInt())));
    }
    lblIngenTPR->setVisible(egenDatabase && personRow() && editorInt(ds, "TPR_ABO_AKTIVT") == 0);
    const QVariant protection = editorValue(ds, "NVNADRBESKHAENSTART");
    // Protection counts from midnight of the stored date: a date of today is already in force, one
    // of tomorrow is not. The tick box for lists is shown only while protection is in force.
    const bool protectedNow =
        personRow() && !protection.isNull() &&
        QDateTime(protection.toDate(), QTime(0, 0)) < QDateTime::currentDateTime();
    lblHemmeligAdresse->setVisible(protectedNow);
    dbcbNVNADRBESK_LISTER->setVisible(protectedNow);
    // The last two steps come after the boxes are filled, because applyStyles reads the ticks from
    // the controls and not from the data set.
    showAlias();
    applyStyles();
    loading = was;
}

void TFRelationsAttributer::showAlias()
{
    const QString fornavn = editorText(dsPerson, "FORNAVN_ALIAS");
    const QString efternavn = editorText(dsPerson, "EFTERNAVN_ALIAS");
    // The label is the only way to the alias dialog, so it has to be shown or hidden again
    // whenever the person or the alias changes.
    lblAlias->setVisible(personRow() && TDM::Instance() &&
                         PupilPrintData().ShowNameAlias(PersonId, fornavn, efternavn));
    QString caption;
    GetAliasCaption(fornavn, efternavn, caption);
    lblAlias->setText(caption);
}

void TFRelationsAttributer::showRelation()
{
    const bool was = loading;
    loading = true;
    const db::DataSet &ds = dsRelation;
    const bool foraeldre = editorInt(ds, "FORALDRE") == 1;
    dbcbFORALDRE->setChecked(foraeldre);
    lblRelationstekst->setVisible(!foraeldre);
    dbedRELATIONSTYPE->setVisible(!foraeldre);
    dbedRELATIONSTYPE->setText(editorText(ds, "RELATIONSTYPE"));
    dbmRelKommentar->setPlainText(editorText(ds, "KOMMENTAR"));
    const QVariant unic = editorValue(ds, "UNIC_TYPE");
    // A missing type and an unknown one both end at the blank first entry.
    dblcUnicType->setCurrentIndex(
        unic.isNull() ? 0 : std::max(0, dblcUnicType->findData(unic.toInt())));
    dbcbPOSTMODTAGER->setChecked(editorInt(ds, "POSTMODTAGER") == 1);
    dbcbFORALDRE_LISTER->setChecked(editorInt(ds, "FORALDRE_LISTER") == 1);
    dbcbFORAELDREMYNDIGHED->setChecked(editorInt(ds, "FORAELDREMYNDIGHED") == 1);
    dbcbPAA_STAMKORT->setChecked(editorInt(ds, "PAA_STAMKORT") == 1);
    dbcbWEBADGANG->setChecked(editorInt(ds, "WEBADGANG") == 1);
    // A relation with CPRMYNDIGHED set to 1 has its custody tick locked. If the field is null or
    // there is no row, the box stays open.
    dbcbFORAELDREMYNDIGHED->setEnabled(editorInt(ds, "CPRMYNDIGHED") != 1);
    // A third relation on the printouts is refused when the box is clicked.
    dbcbFORALDRE_LISTER->setProperty("readOnly",
                                     !MayPrint && editorInt(ds, "FORALDRE_LISTER") != 1);
    loading = was;
}

void TFRelationsAttributer::showPayer()
{
    const bool was = loading;
    loading = true;
    const bool payer = editorInt(dsBetaler, "ER_BETALER") == 1;
    dbcbER_BETALER->setChecked(payer);
    sedBETALINGSPROCENT->setEnabled(payer);
    // The customer view needs a payer who is tied to the pupil already, so the button stays off
    // throughout a new relation.
    btnVisBetaler->setEnabled(payer && !NewRelation);
    // The box takes whole numbers only, so a stored 0.3333 is read as 33.33 and shown as 33. The
    // rounding changes only what is shown, as the loading flag keeps it from being written back.
    const QVariant percent = editorValue(dsBetaler, "BETALINGSPROCENT");
    // A share read from the table is a fixed-point number, one set here a whole percentage.
    sedBETALINGSPROCENT->setValue(
        percent.isNull()
            ? 0
            : int(std::lround(
                  dsBetaler.fieldByName(QStringLiteral("BETALINGSPROCENT")).asDouble())));
    loading = was;
}

// Called both from showPerson and straight from the ticks, so it works from the current state of
// the boxes. Data updated from CPR cannot be typed over: name, address, postal code and sex are
// locked while that tick is on.
void TFRelationsAttributer::applyStyles()
{
    const bool fromCpr = dbcbCPR_AUTOUPDATE->isChecked();
    for (QLineEdit *box : {dbedFORNAVN, dbedEFTERNAVN, dbedADRESSE1, dbedADRESSE2, dbedPOSTNR})
        box->setReadOnly(fromCpr);
    rbKvinde->setEnabled(!fromCpr);
    rbMand->setEnabled(!fromCpr);
    const bool secretPhones = dbcbTLFNRBESK->isChecked();
    for (QLineEdit *box : {edtTlfHjem, edtTlfMobil, edtTlfArb})
        editorHiddenStyle(box, secretPhones);
    const QVariant protection = editorValue(dsPerson, "NVNADRBESKHAENSTART");
    // The same midnight rule as in showPerson, so the hidden look and the warning label come and
    // go together.
    const bool hiddenAddress = !protection.isNull() && QDateTime(protection.toDate(), QTime(0, 0)) <
                                                           QDateTime::currentDateTime();
    for (QLineEdit *box : {dbedADRESSE1, dbedADRESSE2, dbedPOSTNR})
        editorHiddenStyle(box, hiddenAddress);
}

// Does nothing when the row is already being edited or inserted, or when there is no row, so
// callers can use it freely before setting a field.
void TFRelationsAttributer::ensurePersonEdit()
{
    if (personRow() && !rowEditing(dsPerson))
        dsPerson.edit();
}

void TFRelationsAttributer::ensureRelationEdit()
{
    if (relationRow() && !rowEditing(dsRelation))
        dsRelation.edit();
}

void TFRelationsAttributer::ensurePayerEdit()
{
    if (payerRow() && !rowEditing(dsBetaler))
        dsBetaler.edit();
}

// The common way in for the user's changes to the person. Values set while the window is loading
// are ignored; anything else marks the window as touched, and the row is put in edit mode before
// the field is set.
void TFRelationsAttributer::personEdited(const QString &Field, const QVariant &Value)
{
    if (loading || !personRow())
        return;
    typed = true;
    ensurePersonEdit();
    dsPerson.setFieldValue(Field, Value);
}

// The counterpart for the relation. Without a relation row the change is dropped, as there is
// nothing to store it in.
void TFRelationsAttributer::relationEdited(const QString &Field, const QVariant &Value)
{
    if (loading || !relationRow())
        return;
    typed = true;
    ensureRelationEdit();
    dsRelation.setFieldValue(Field, Value);
}

void TFRelationsAttributer::dbcbFORALDRE_LISTERClick()
{
    if (loading)
        return;
    // The box is marked with a property and not disabled, because a disabled box would send no
    // click and the user would get no explanation. A relation that is already ticked is not
    // marked, so its tick can still be taken away.
    if (dbcbFORALDRE_LISTER->property("readOnly").toBool()) {
        const bool was = loading;
        loading = true;
        dbcbFORALDRE_LISTER->setChecked(false);
        loading = was;
        Dialogs().information(QStringLiteral(
            "Du har netop forsøgt at medtage denne relation på udskrifter. Zop kan maksimum sætte "
            "to relationer på en klasseliste med forældreoplysninger. Da der allerede er to "
            "relationer der har dette flueben, skal du først fjerne det på én af dem, før du kan "
            "sætte fluebenet på denne relation"));
        return;
    }
    relationEdited(QStringLiteral("FORALDRE_LISTER"), dbcbFORALDRE_LISTER->isChecked() ? 1 : 0);
}

void TFRelationsAttributer::dbcbER_BETALERClick()
{
    if (loading || !payerRow())
        return;
    const bool ticked = dbcbER_BETALER->isChecked();
    // Set before the checks, so that even a refused tick counts as a change to the payer.
    PayerChanged = true;
    // A payer must have a CPR number. Only the presence of digits is tested here. The field is set
    // back to 0 and redrawn, which also removes the tick the click had just made.
    if (ticked && TPersonNummerHelper::DigitsOnly(dbmedCPRNR->text()).isEmpty()) {
        Dialogs().error(
            QStringLiteral("Der skal angives et CPR-nummer før personen kan sættes som betaler."),
            QStringLiteral("Betaler"));
        ensurePayerEdit();
        dsBetaler.setFieldValue(QStringLiteral("ER_BETALER"), 0);
        showPayer();
        return;
    }
    ensurePayerEdit();
    dsBetaler.setFieldValue(QStringLiteral("ER_BETALER"), ticked ? 1 : 0);
    // A new payer is offered everything that is left, which is the maximum found by
    // SetMaxBetalingsProcent. With a limit of 40 the share starts at 40. Removing the tick clears
    // it.
    dsBetaler.setFieldValue(QStringLiteral("BETALINGSPROCENT"),
                            ticked ? QVariant(sedBETALINGSPROCENT->maximum()) : QVariant());
    showPayer();
}

void TFRelationsAttributer::btnVisBetalerClick()
{
    // Thrown as an exception because the button's connection shows errors to the user.
    if (!dbcbER_BETALER->isChecked())
        throw std::runtime_error("Personen skal være markeret som betaler");
    // Saved first, because SaveAll is where the payer is made a customer of the books. If saving
    // fails, nothing is opened.
    if (SaveAll())
        GetPartnerModul().ShowCustomer(this, QStringLiteral("ZOPBETALER"), PersonId);
}

// Switches the window to a person already registered under the typed number. An unchanged,
// incomplete or invalid number is left alone, and so is one that nobody has or that belongs to the
// person shown.
void TFRelationsAttributer::CprExit()
{
    if (loading || !personRow())
        return;
    const QString digits = TPersonNummerHelper::DigitsOnly(dbmedCPRNR->text()).trimmed();
    if (digits == storedCpr || digits.size() != 10 || !TPersonNummerHelper::IsValid(digits))
        return;
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT ID FROM TPERSON WHERE CPRNR = :CPRNR"));
    q.setParam(QStringLiteral("CPRNR"), digits);
    q.execQuery();
    if (q.eof())
        return;
    const int found = q.fieldByName(QStringLiteral("ID")).asInteger();
    if (found == PersonId)
        return;
    PersonId = found;
    // Drops what was typed about the former person, including the empty row of a new one, so that
    // it is not saved alongside the person found. The found person's data is then read in its
    // place.
    dsPerson.cancel();
    dsPerson.cancelUpdates();
    openPerson(PersonId);
    // The payer row follows to the new person. The limit is worked out again, because it leaves
    // out the share of whoever PersonId names.
    if (payerRow()) {
        ensurePayerEdit();
        dsBetaler.setFieldValue(QStringLiteral("ID"), PersonId);
        SetMaxBetalingsProcent();
    }
    // An existing relation is pointed at the person found. Posting puts the new key in the cache,
    // and the row is then opened again for further changes. A new relation gets its keys in
    // SaveAll instead.
    if (!NewRelation && relationRow()) {
        ensureRelationEdit();
        dsRelation.setFieldValue(QStringLiteral("AFLEDTPERSONID"), PersonId);
        dsRelation.post();
        dsRelation.edit();
    }
    // The person is now one who exists already, so web access may be given.
    dbcbWEBADGANG->setEnabled(true);
    showPerson();
    LoadBorn();
}

void TFRelationsAttributer::LoadBorn()
{
    dsBorn.close();
    // Without a person the list stays closed, and updateChildButtons then turns both buttons off.
    if (PersonId != 0) {
        dsBorn.setParam(QStringLiteral("APERSON_ID"), PersonId);
        dsBorn.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        dsBorn.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
        dsBorn.open();
        cxgBorn->setColumns({
            {QStringLiteral("calcSAMBOENDE"), QStringLiteral(" "), {}, true, 24},
            {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn"), {}, true, 110},
            {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"), {}, true, 110},
            {QStringLiteral("calcCPRNR"), QStringLiteral("CPR-nr"), {}, true, 90},
            {QStringLiteral("KLASSE"), QStringLiteral("Klasse"), {}, true, 60},
        });
    }
    updateChildButtons();
}

void TFRelationsAttributer::updateChildButtons()
{
    btnTilfojBarn->setEnabled(PersonId != 0);
    // Removing needs a current row in the list as well as a person, so this runs after every load
    // and every change of row.
    btnFjernBarn->setEnabled(PersonId != 0 && dsBorn.active() && !dsBorn.isEmpty() &&
                             dsBorn.recNo() >= 0);
}

void TFRelationsAttributer::btnFjernBarnClick()
{
    if (!dsBorn.active() || dsBorn.isEmpty())
        return;
    // The removal is committed on the spot and is not undone by cancelling the window. Only a
    // relation as parent is deleted; another kind of relation between the two stays.
    db::TransactionGuard guard(trWrite);
    db::Query q(DM().pFIBDatabase, trWrite,
                QStringLiteral("DELETE FROM TPERSONRELATION WHERE HOVEDPERSONID = :PERSON_ID AND "
                               "AFLEDTPERSONID = :APERSON_ID AND FORALDRE = 1"));
    q.setParam(QStringLiteral("PERSON_ID"),
               dsBorn.fieldByName(QStringLiteral("PERSON_ID")).variant());
    q.setParam(QStringLiteral("APERSON_ID"), PersonId);
    q.execQuery();
    guard.commit();
    // Read again so that the removed child leaves the list.
    LoadBorn();
}

void TFRelationsAttributer::btnTilfojBarnClick()
{
    // The sex is needed because a child's existing parent of the same sex may have to give way;
    // addChild searches by it.
    const QVariant kon = editorValue(dsPerson, "KON");
    if (kon.isNull()) {
        Dialogs().error(QStringLiteral("For at tilføje et barn skal der først vælges et køn."),
                        QStringLiteral("Vælg køn"));
        return;
    }
    TfrmRelationTilfojBarn picker(this, PersonId);
    if (shell::runModal(picker) != QDialog::Accepted)
        return;
    // Works on the same write transaction, so moving a payer is committed or undone together with
    // the relations.
    TUvoIntegration uvo(DM().pFIBDatabase, DM().pFIBTransactionRead, trWrite);
    trWrite.startIfNeeded();
    try {
        // All or nothing: if the user refuses for one child, those added before it are rolled back
        // as well. For "12,15", a no at 15 also undoes 12.
        for (const QString &id : picker.SelectedIds.split(u',', Qt::SkipEmptyParts)) {
            if (!addChild(uvo, id.toInt(), kon.toInt())) {
                trWrite.rollback();
                return;
            }
        }
    } catch (...) {
        // Undone before the error goes on to the caller, which shows it; the transaction is then
        // free for the next command.
        if (trWrite.active())
            trWrite.rollback();
        throw;
    }
    if (trWrite.active())
        trWrite.commit();
    LoadBorn();
}

// Makes the person a parent of one child, replacing an existing parent when the rules ask for it
// and the user agrees. Returns false to stop the whole run, and leaves commit and rollback to the
// caller.
bool TFRelationsAttributer::addChild(TUvoIntegration &Uvo, int ChildId, int Kon)
{
    QList<int> ids, kons;
    QStringList cprs;
    // With any other sex no search is made, and the decision below gets empty lists. The query
    // runs in the write transaction, so it sees changes already made for the same run.
    if (Kon == 1 || Kon == 2) {
        db::Query q(DM().pFIBDatabase, trWrite,
                    QStringLiteral("SELECT P.ID, P.KON, P.CPRNR FROM TPERSONRELATION PR INNER "
                                   "JOIN TPERSON P ON P.ID = PR.AFLEDTPERSONID WHERE "
                                   "PR.HOVEDPERSONID = :PERSON_ID AND PR.FORALDRE = 1 AND P.KON "
                                   "= :KON"));
        q.setParam(QStringLiteral("PERSON_ID"), ChildId);
        q.setParam(QStringLiteral("KON"), Kon);
        for (q.execQuery(); !q.eof(); q.next()) {
            ids << q.fieldByName(QStringLiteral("ID")).asInteger();
            kons << q.fieldByName(QStringLiteral("KON")).asInteger();
            cprs << q.fieldByName(QStringLiteral("CPRNR")).asString();
        }
    }
    // The three lists are parallel: the same index is the same parent, with id, CPR number and
    // sex. The answer is either a refusal, a question to the user, or leave to go on.
    const TParentReplacement decision = DecideParentReplacement(Kon, ids, cprs, kons);
    if (decision.kind == TParentReplacement::RefuseCpr) {
        Dialogs().error(decision.Text, QStringLiteral("Fejl"));
        return false;
    }
    if (decision.kind == TParentReplacement::Ask) {
        if (!Dialogs().askYesNo(decision.Text, decision.Caption))
            return false;
        // The old parent is removed before the new one is inserted below, so the child does not
        // hold both.
        db::Query del(DM().pFIBDatabase, trWrite,
                      QStringLiteral("DELETE FROM TPERSONRELATION PR WHERE PR.FORALDRE = 1 AND "
                                     "PR.HOVEDPERSONID = :BARN_PERSON_ID AND PR.AFLEDTPERSONID = "
                                     ":FORALDER_PERSON_ID"));
        del.setParam(QStringLiteral("BARN_PERSON_ID"), ChildId);
        del.setParam(QStringLiteral("FORALDER_PERSON_ID"), decision.OldParentId);
        del.execQuery();
        // Payment follows the change of parent. Being payer or having running subscriptions is
        // enough, and then both the payer role and the subscriptions move to the new parent.
        if (Uvo.IsPayerOfPupil(decision.OldParentId, ChildId) ||
            Uvo.HasRunningSubscriptionsWithPayer(decision.OldParentId, ChildId)) {
            Uvo.TransferPayer(ChildId, decision.OldParentId, PersonId);
            Uvo.MoveSubscriptionsToPayer(ChildId, decision.OldParentId, PersonId);
        }
    }
    // Only the two ids and the parent flag are given; the other columns are left to the database's
    // defaults.
    db::Query ins(DM().pFIBDatabase, trWrite,
                  QStringLiteral("INSERT INTO TPERSONRELATION (HOVEDPERSONID, AFLEDTPERSONID, "
                                 "FORALDRE) VALUES (:PERSON_ID, :APERSON_ID, 1)"));
    ins.setParam(QStringLiteral("PERSON_ID"), ChildId);
    ins.setParam(QStringLiteral("APERSON_ID"), PersonId);
    ins.execQuery();
    return true;
}

void TFRelationsAttributer::lblAliasClick()
{
    if (!personRow())
        return;
    QString fornavn = editorText(dsPerson, "FORNAVN_ALIAS");
    QString efternavn = editorText(dsPerson, "EFTERNAVN_ALIAS");
    // The dialog changes the two texts in place and returns false when it was cancelled, in which
    // case nothing is marked as edited.
    if (!TfrRedigerAliasNavne::Execute(this, fornavn, efternavn))
        return;
    typed = true;
    ensurePersonEdit();
    // Kept in the cached row like any typed field, so the alias is saved or dropped with the rest
    // of the person.
    dsPerson.setFieldValue(QStringLiteral("FORNAVN_ALIAS"), editorTextOrNull(fornavn));
    dsPerson.setFieldValue(QStringLiteral("EFTERNAVN_ALIAS"), editorTextOrNull(efternavn));
    showAlias();
}

// Checks first, then writes, then clears the caches. False means that nothing was saved and the
// window should stay open; the reason has been shown to the user by then.
bool TFRelationsAttributer::SaveAll()
{
    // Needed only when a CPR number has brought in another person, as that person may be related
    // to the pupil already.
    if (PersonId != OriginalPersonId) {
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                    QStringLiteral("SELECT 1 FROM TPERSONRELATION PR WHERE PR.HOVEDPERSONID = "
                                   ":HOVEDPERSONID AND PR.AFLEDTPERSONID = :AFLEDTPERSONID"));
        q.setParam(QStringLiteral("HOVEDPERSONID"), ElevId);
        q.setParam(QStringLiteral("AFLEDTPERSONID"), PersonId);
        q.execQuery();
        if (!q.eof()) {
            Dialogs().error(QStringLiteral("Relationen findes i forvejen - du kan ikke oprette "
                                           "den samme relation to gange.\r\rOprettelsen blev "
                                           "afbrudt."),
                            QStringLiteral("Personrelation"));
            return false;
        }
    }

    // The e-mail and the phone numbers are both checked before anything is shown, so one message
    // can carry both errors. Each check returns true when it found a fault.
    TValidator validator;
    validator.SetOriginalEmail(storedEmail);
    QString emailFejl, telefonFejl;
    bool failed = validator.CheckEmail(dbedEMAIL->text(), emailFejl);
    TTelefonNumre numre;
    numre.Hjem = edtTlfHjem->text();
    numre.Mobil = edtTlfMobil->text();
    numre.Arbejde = edtTlfArb->text();
    if (validator.CheckTelefonNumre(numre, telefonFejl))
        failed = true;
    if (failed) {
        Dialogs().error(StamkortErrorMessage(emailFejl, telefonFejl));
        return false;
    }

    if (economy && payerRow() && dbcbER_BETALER->isChecked()) {
        // A share of 0 is passed as an empty text, so the rule sees it as missing and not as a
        // number.
        const QString fejl = BetalingsProcentFejl(
            sedBETALINGSPROCENT->value() > 0 ? QString::number(sedBETALINGSPROCENT->value())
                                             : QString());
        if (!fejl.isEmpty()) {
            Dialogs().error(fejl, QStringLiteral("Zop"));
            return false;
        }
    }

    const QLineEdit *phones[3] = {edtTlfHjem, edtTlfMobil, edtTlfArb};
    bool phonesChanged = false;
    // Both sides are compared without formatting, so a number that only looks different does not
    // open the row for editing.
    for (int i = 0; i < 3; ++i)
        phonesChanged = phonesChanged || TFormatTelefonnummer::StripFormatting(phones[i]->text()) !=
                                             TFormatTelefonnummer::StripFormatting(
                                                 editorText(dsPerson, editorPhoneFields[i]));
    if (phonesChanged)
        ensurePersonEdit();
    // A row being edited gets all three numbers, the unchanged ones too, so the cached row matches
    // the boxes. An empty box becomes NULL.
    if (rowEditing(dsPerson))
        for (int i = 0; i < 3; ++i)
            dsPerson.setFieldValue(
                QLatin1String(editorPhoneFields[i]),
                editorTextOrNull(TFormatTelefonnummer::StripFormatting(phones[i]->text())));

    // Worked out before the row is posted and the cache cleared, since afterwards nothing would
    // show that the person had changed. The answer is used again after the commit.
    const bool personChanged = rowEditing(dsPerson) || dsPerson.updatesPending();
    const QString newCpr = editorText(dsPerson, "CPRNR");
    // Filled only when a school with its own database changes the number. In all other cases it
    // stays empty, and that is what the CPR service is given.
    OldCprNr = personChanged && egenDatabase && newCpr != storedCpr ? storedCpr : QString();
    try {
        if (rowEditing(dsPerson))
            dsPerson.post();
        if (relationRow()) {
            if (NewRelation || rowEditing(dsRelation)) {
                ensureRelationEdit();
                // The text is taken from the box only while it is shown, that is, for someone who
                // is not a parent. Visibility is asked relative to this window, so the answer does
                // not depend on the window itself being on screen.
                if (dbedRELATIONSTYPE->isEnabled() && dbedRELATIONSTYPE->isVisibleTo(this))
                    dsRelation.setFieldValue(QStringLiteral("RELATIONSTYPE"),
                                             editorTextOrNull(dbedRELATIONSTYPE->text()));
                // The keys are set last because CprExit may have changed PersonId after the row
                // was added.
                if (NewRelation) {
                    dsRelation.setFieldValue(QStringLiteral("AFLEDTPERSONID"), PersonId);
                    dsRelation.setFieldValue(QStringLiteral("HOVEDPERSONID"), ElevId);
                }
                dsRelation.post();
            }
        }
        // The payer's id is set again for the same reason. PayerChanged is tested too, so that a
        // row touched by the tick is posted even if it is not in edit mode.
        if (economy && payerRow()) {
            // An untouched new payer row is nobody's registration: it is not written.
            if (dsBetaler.state() == db::DataSet::State::Insert && !dbcbER_BETALER->isChecked()) {
                dsBetaler.cancel();
            } else if (rowEditing(dsBetaler) || PayerChanged) {
                ensurePayerEdit();
                dsBetaler.setFieldValue(QStringLiteral("ID"), PersonId);
                dsBetaler.post();
            }
        }
        // The person is written first, so that a new one exists before the relation and payer rows
        // that carry the id. Making the customer belongs to the same transaction, and a failure
        // there undoes all of it.
        trWrite.startIfNeeded();
        dsPerson.applyUpdates(trWrite);
        if (dsRelation.active())
            dsRelation.applyUpdates(trWrite);
        if (dsBetaler.active())
            dsBetaler.applyUpdates(trWrite);
        // A payer is a customer of the books from the moment the tick is saved.
        if (economy && payerRow() && dbcbER_BETALER->isChecked() && OkonomiSystem())
            TfrPartnerKatalog::EnsureCustomer(QStringLiteral("ZOPBETALER"), trWrite, PersonId);
        trWrite.commit();
    } catch (const std::exception &e) {
        // The cache keeps every entry: the user can mend the input and save again.
        if (trWrite.active())
            trWrite.rollback();
        // Shown after the rollback, so the transaction is not held open while the user reads the
        // message.
        Dialogs().error(editorErrorText(e));
        return false;
    }
    // The caches are emptied only after the database has committed. Done earlier, a failed commit
    // would lose the changes the user wants to try again.
    dsPerson.commitUpdates();
    if (dsRelation.active())
        dsRelation.commitUpdates();
    if (dsBetaler.active())
        dsBetaler.commitUpdates();
    // The saved values become the new baselines. The window can stay open after a save, as when
    // the customer is shown, and must then not take the same data for changed.
    storedCpr = newCpr;
    storedEmail = editorText(dsPerson, "EMAIL");
    typed = false;
    PayerChanged = false;

    // Done after the commit, so the service is told only about a person who has been saved. A null
    // service means that the step is left out.
    if (personChanged && (NewRelation || egenDatabase)) {
        std::unique_ptr<TCPRService> service = PupilPrintData().CreateCprService();
        if (service)
            service->OpdaterAbonnement(dbcbCPR_AUTOUPDATE->isChecked(), PersonId, newCpr, OldCprNr);
    }
    // Comes last and has a transaction of its own, so the person is already saved whatever is
    // answered.
    askHomePhoneForHousehold();
    return true;
}

void TFRelationsAttributer::askHomePhoneForHousehold()
{
    // The question is asked only when the box has had focus and its text differs from what stood
    // there when it last got it.
    if (!homePhoneEntered || edtTlfHjem->text() == HomePhoneOnEnter)
        return;
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT SAMBOENDE FROM SP_FIND_RELATIONS(:HOVEDPERRSONID, "
                               ":WORKDATE ,:SKOLEAAR, :SKOLE_ID) WHERE REL_ID = :AFLEDTPERSONID"));
    q.setParam(QStringLiteral("HOVEDPERRSONID"), ElevId);
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.setParam(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
    q.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    q.setParam(QStringLiteral("AFLEDTPERSONID"), PersonId);
    q.execQuery();
    // Only a relation living with the pupil can lead to a change for the whole address; a relation
    // that is not found is treated as living elsewhere.
    if (q.eof() || q.fieldByName(QStringLiteral("SAMBOENDE")).asInteger() != 1)
        return;
    q.close();
    if (!Dialogs().askYesNo(QStringLiteral("Telefon hjem er ændret. \r\nSkal Telefon hjem ændres "
                                           "for alle på samme adresse?"),
                            QString()))
        return;
    db::Transaction tr(&DM().pFIBDatabase);
    db::TransactionGuard guard(tr);
    db::Query u(DM().pFIBDatabase, tr,
                QStringLiteral("EXECUTE PROCEDURE TLFHJEM_UPDATE_FOR_ALLE_PAA_ADR (:PERSON_ID, "
                               ":WORKDATE, :SKOLEAR, :SKOLE_ID, :TLFHJ_FOR_UPDATE)"));
    // The pupil is the starting point for the address, not the person being edited. The number is
    // passed without formatting, and an emptied box as NULL.
    u.setParam(QStringLiteral("PERSON_ID"), ElevId);
    u.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    u.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    u.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    u.setParam(QStringLiteral("TLFHJ_FOR_UPDATE"),
               editorTextOrNull(TFormatTelefonnummer::StripFormatting(edtTlfHjem->text())));
    u.execQuery();
    guard.commit();
}

// For each open set the row being edited is cancelled first and the cached updates are dropped
// after it. Children added or removed earlier are committed already and stay as they are.
void TFRelationsAttributer::CancelAll()
{
    for (db::DataSet *ds : {&dsPerson, &dsRelation, &dsBetaler}) {
        if (!ds->active())
            continue;
        if (rowEditing(*ds))
            ds->cancel();
        ds->cancelUpdates();
    }
    if (trWrite.active())
        trWrite.rollback();
    typed = false;
}

void TFRelationsAttributer::done(int result)
{
    // OK and Annuller have settled the changes before they get here and set the flag. The other
    // ways of closing have not, so they are handled in this branch.
    if (!closing) {
        // Escape or the window's close box: whatever was typed in any of the rows, a new person's
        // included, is asked about.
        if (HasChanges() &&
            Dialogs().askYesNo(QStringLiteral("Data er blevet ændret, ønskes ændringer gemt?"),
                               QStringLiteral("Bekræft"))) {
            // Returning without calling the base class keeps the window open, so the user can
            // correct the input.
            if (!SaveAll())
                return;
            result = QDialog::Accepted;
        } else {
            // Reached both when nothing was changed and when the user declined to save. Either way
            // the window ends as rejected.
            CancelAll();
            result = QDialog::Rejected;
        }
    }
    // Reset so that the question is asked again if the same window object is shown another time.
    closing = false;
    TBaseForm::done(result);
}

bool TFRelationsAttributer::eventFilter(QObject *Watched, QEvent *Event)
{
    // Acts on release, as a button does, and returns true because the event has been used.
    if (Watched == lblAlias && Event->type() == QEvent::MouseButtonRelease) {
        shell::showErrorsOf([this] { lblAliasClick(); });
        return true;
    }
    if (Watched == dbmedCPRNR && Event->type() == QEvent::FocusIn) {
        // A complete stored CPR number is locked, and only a missing or shorter one can be typed.
        // The stored value is tested and not the text in the box, so a number typed a moment ago
        // can still be corrected.
        dbmedCPRNR->setReadOnly(personRow() && storedCpr.size() == 10);
    }
    if (Watched == edtTlfHjem && Event->type() == QEvent::FocusIn) {
        // Remembers the number as it was before typing, each time the box gets focus, for the
        // household question after saving.
        HomePhoneOnEnter = edtTlfHjem->text();
        homePhoneEntered = true;
    }
    return TBaseForm::eventFilter(Watched, Event);
}
