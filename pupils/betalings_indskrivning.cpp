/*
 * Looks a person up by CPR number in TPERSON and saves the municipalities for that person, or a
 * whole new row when the number is unknown. setVisible runs FormShow once to fill the combo boxes,
 * the end of editing in the number field calls LookupPerson, and btnOKClick writes the result. The
 * look-up leaves its outcome in PersonId, NyPerson, pending and the three loaded values, from
 * which btnOKClick decides whether and how to write. The lists must be filled before a look-up,
 * since choose can select just what they hold.
 */
#include "pupils/betalings_indskrivning.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/pupil_commands_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "util/cpr_number.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFBetalingsIndskrivning::TFBetalingsIndskrivning(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("FBetalingsIndskrivning"));
    setWindowTitle(QStringLiteral("Tilknyt elev"));
    medCPRNR = new QLineEdit(this);
    medCPRNR->setObjectName(QStringLiteral("medCPRNR"));
    // Both digit groups may be short and the hyphen is optional, so 010203-1234, 0102031234 and a
    // half-typed 0102 are all accepted. QLineEdit holds back editingFinished while its validator
    // does not accept the text; the real check is made in LookupPerson.
    medCPRNR->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,6}(-?\\d{0,4})?")), medCPRNR));
    edFornavn = new QLineEdit(this);
    edFornavn->setObjectName(QStringLiteral("edFornavn"));
    edFornavn->setMaxLength(100);
    edEfternavn = new QLineEdit(this);
    edEfternavn->setObjectName(QStringLiteral("edEfternavn"));
    edEfternavn->setMaxLength(100);
    deFoedselsdato = new shell::DateEdit(this);
    deFoedselsdato->setObjectName(QStringLiteral("deFoedselsdato"));
    deFoedselsdato->setValue({});
    cbKon = new QComboBox(this);
    cbKon->setObjectName(QStringLiteral("cbKon"));
    cbKomkod = new QComboBox(this);
    cbKomkod->setObjectName(QStringLiteral("cbKomkod"));
    cbKomkodSep5 = new QComboBox(this);
    cbKomkodSep5->setObjectName(QStringLiteral("cbKomkodSep5"));
    cbBetalingskomkod = new QComboBox(this);
    cbBetalingskomkod->setObjectName(QStringLiteral("cbBetalingskomkod"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuller = new QPushButton(QStringLiteral("&Annullér"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    connect(medCPRNR, &QLineEdit::editingFinished, this,
            [this] { shell::showErrorsOf([this] { LookupPerson(); }); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&CPR-Nr:"), medCPRNR);
    form->addRow(QStringLiteral("&Fornavn:"), edFornavn);
    form->addRow(QStringLiteral("&Efternavn:"), edEfternavn);
    form->addRow(QStringLiteral("Fødsels&dato:"), deFoedselsdato);
    form->addRow(QStringLiteral("&Køn:"), cbKon);
    form->addRow(QStringLiteral("Aktuel Bo&pælskommune:"), cbKomkod);
    form->addRow(QStringLiteral("Bo&pælskommune 5. &september:"), cbKomkodSep5);
    form->addRow(QStringLiteral("&Betalingskommune:"), cbBetalingskomkod);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

TFBetalingsIndskrivning::~TFBetalingsIndskrivning() = default;

// FormShow runs before the window first appears and not on later showings, because it clears and
// refills the combo boxes and would lose what is selected in them. The flag is set before the
// call, so a FormShow that fails is not tried again.
void TFBetalingsIndskrivning::setVisible(bool visible)
{
    if (visible && !shown) {
        shown = true;
        shell::showErrorsOf([this] { FormShow(); });
    }
    TBaseForm::setVisible(visible);
}

void TFBetalingsIndskrivning::FormShow()
{
    cbKon->clear();
    // Entry 0 of each list is blank and carries an invalid QVariant; choose and chosen rely on it
    // standing for no value.
    cbKon->addItem(QString(), QVariant());
    cbKon->addItem(QStringLiteral("Kvinde"), 1);
    cbKon->addItem(QStringLiteral("Mand"), 2);
    db::DataSet &kommuner = DM().dsluKommuner;
    if (!kommuner.active())
        kommuner.open();
    for (QComboBox *combo : {cbKomkod, cbKomkodSep5, cbBetalingskomkod}) {
        combo->clear();
        combo->addItem(QString(), QVariant());
        for (int row = 0; row < kommuner.recordCount(); ++row)
            combo->addItem(
                kommuner.value(row, kommuner.fieldIndex(QStringLiteral("NAVN"))).toString(),
                kommuner.value(row, kommuner.fieldIndex(QStringLiteral("ID"))));
    }
    medCPRNR->setFocus();
}

// Selects the entry whose data equals Id. A null Id gives the blank entry at index 0, and so does
// an id that is not in the list, where findData returns -1. In cbKon, for instance, 2 selects
// index 2, "Mand".
void TFBetalingsIndskrivning::choose(QComboBox *Combo, const QVariant &Id)
{
    const int index = Id.isNull() ? 0 : Combo->findData(Id.toInt());
    Combo->setCurrentIndex(index < 0 ? 0 : index);
}

// Gives the id of the selected entry, or an invalid QVariant for the blank one, so that "no
// choice" has one form both in comparisons and as a query parameter.
QVariant TFBetalingsIndskrivning::chosen(const QComboBox *Combo)
{
    const QVariant id = Combo->currentData();
    return id.isValid() && !id.isNull() ? id : QVariant();
}

// True locks a field. The line edits and the date become read-only, while a combo box has no such
// mode in Qt and is disabled instead, hence the negation.
void TFBetalingsIndskrivning::setReadOnly(bool Fornavn, bool Efternavn, bool Foedsel, bool Kon,
                                          bool Komkod, bool Sep5)
{
    edFornavn->setReadOnly(Fornavn);
    edEfternavn->setReadOnly(Efternavn);
    deFoedselsdato->setReadOnly(Foedsel);
    cbKon->setEnabled(!Kon);
    cbKomkod->setEnabled(!Komkod);
    cbKomkodSep5->setEnabled(!Sep5);
}

// Fills the window from the row with this number and locks what is recorded there, or starts a new
// person with all fields open. It only reads the person table; the fields it sets prepare the
// write in btnOKClick.
void TFBetalingsIndskrivning::LookupPerson()
{
    const QString digits = TPersonNummerHelper::DigitsOnly(medCPRNR->text());
    // A number that fails the check is not looked up, so no person is made from it.
    if (!TPersonNummerHelper::IsValid(digits))
        return;
    cprDigits = digits;
    const QVariant skolensKommune = Bruger().Skole && Bruger().Skole->KommuneId > 0
                                        ? QVariant(Bruger().Skole->KommuneId)
                                        : QVariant();
    // The hyphen is taken out of the stored number as well, so 010203-1234 in the table matches
    // the digits 0102031234.
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                QStringLiteral("SELECT ID, CPRNR, FORNAVN, EFTERNAVN, KON, FOEDDTO, KOMKOD, "
                               "BETALINGSKOMKOD, KOMKOD_SEP_5 FROM TPERSON WHERE "
                               "REPLACE(CPRNR, '-', '') = :ACPRNR"));
    q.setParam(QStringLiteral("ACPRNR"), digits);
    q.execQuery();
    if (!q.eof()) {
        NyPerson = false;
        PersonId = q.fieldByName(QStringLiteral("ID")).asInteger();
        edFornavn->setText(q.fieldByName(QStringLiteral("FORNAVN")).asString());
        edEfternavn->setText(q.fieldByName(QStringLiteral("EFTERNAVN")).asString());
        deFoedselsdato->setValue(q.fieldByName(QStringLiteral("FOEDDTO")).variant().toDate());
        choose(cbKon, q.fieldByName(QStringLiteral("KON")).variant());
        loadedKomkod = q.fieldByName(QStringLiteral("KOMKOD")).variant();
        loadedSep5 = q.fieldByName(QStringLiteral("KOMKOD_SEP_5")).variant();
        loadedBetaling = q.fieldByName(QStringLiteral("BETALINGSKOMKOD")).variant();
        choose(cbKomkod, loadedKomkod);
        choose(cbKomkodSep5, loadedSep5);
        // A residence municipality already recorded is locked, while a missing one can be filled
        // in. The paying municipality stays open in both cases.
        setReadOnly(true, true, true, true, !loadedKomkod.isNull(), !loadedSep5.isNull());
        // Without a recorded paying municipality the school's is proposed, and pending makes OK
        // save that proposal even if the user changes nothing.
        pending = loadedBetaling.isNull();
        choose(cbBetalingskomkod, pending ? skolensKommune : loadedBetaling);
        q.close();
        return;
    }
    q.close();
    NyPerson = true;
    pending = true;
    // The id is drawn now, so PersonId identifies the new person before the row exists; the insert
    // in btnOKClick uses the same id.
    PersonId = DM().GetNextGeneratorValue(QStringLiteral("TPERSON_ID_GEN"));
    loadedKomkod = loadedSep5 = loadedBetaling = QVariant();
    setReadOnly(false, false, false, false, false, false);
    edFornavn->clear();
    edEfternavn->clear();
    const TCprForslag forslag = CprForslag(digits, QDate::currentDate().year());
    deFoedselsdato->setValue(forslag.Foedselsdato);
    choose(cbKon, forslag.Kon ? QVariant(*forslag.Kon) : QVariant());
    choose(cbKomkod, QVariant());
    choose(cbKomkodSep5, QVariant());
    choose(cbBetalingskomkod, skolensKommune);
}

// Writes if there is something to write, then closes with accept. An exception from the database
// skips accept, so the window does not report success. While PersonId is 0, OK closes without
// writing.
void TFBetalingsIndskrivning::btnOKClick()
{
    // A new person or a proposed paying municipality has pending set and is written regardless;
    // otherwise one of the three municipalities must differ from the loaded value.
    const bool changed = pending || chosen(cbKomkod) != loadedKomkod ||
                         chosen(cbKomkodSep5) != loadedSep5 ||
                         chosen(cbBetalingskomkod) != loadedBetaling;
    if (PersonId > 0 && changed) {
        db::Transaction &write = DM().pFIBTransactionWrite;
        db::TransactionGuard guard(write);
        db::Query q(&DM().pFIBDatabase, &write);
        if (NyPerson) {
            q.setSQL(QStringLiteral(
                "INSERT INTO TPERSON (ID, CPRNR, FORNAVN, EFTERNAVN, KON, FOEDDTO, KOMKOD, "
                "BETALINGSKOMKOD, KOMKOD_SEP_5, STATUS) VALUES (:ID, :CPRNR, :FORNAVN, "
                ":EFTERNAVN, :KON, :FOEDDTO, :KOMKOD, :BETALINGSKOMKOD, :KOMKOD_SEP_5, 1)"));
            q.setParam(QStringLiteral("CPRNR"), cprDigits);
            q.setParam(QStringLiteral("FORNAVN"), edFornavn->text());
            q.setParam(QStringLiteral("EFTERNAVN"), edEfternavn->text());
            q.setParam(QStringLiteral("KON"), chosen(cbKon));
            const QDate foedt = deFoedselsdato->value();
            q.setParam(QStringLiteral("FOEDDTO"), foedt.isValid() ? QVariant(foedt) : QVariant());
        } else {
            q.setSQL(
                QStringLiteral("UPDATE TPERSON SET KOMKOD = :KOMKOD, BETALINGSKOMKOD = "
                               ":BETALINGSKOMKOD, KOMKOD_SEP_5 = :KOMKOD_SEP_5 WHERE ID = :ID"));
        }
        q.setParam(QStringLiteral("ID"), PersonId);
        q.setParam(QStringLiteral("KOMKOD"), chosen(cbKomkod));
        q.setParam(QStringLiteral("BETALINGSKOMKOD"), chosen(cbBetalingskomkod));
        q.setParam(QStringLiteral("KOMKOD_SEP_5"), chosen(cbKomkodSep5));
        q.execQuery();
        guard.commit();
    }
    accept();
}
