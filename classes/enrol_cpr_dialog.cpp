/*
 * Looks a person up by CPR number and, when nobody is found, lets the user type a name and creates
 * the person, with an enrolment if a team was given. LookupCpr runs first and ends in ShowFound or
 * ShowNotFound, which set the caption of btnOK; btnOKClick reads that caption to tell plain
 * acceptance from creation. The result travels in PersonId, which the caller reads after the
 * dialog has been accepted. Look-ups use the shared read transaction, creation the shared write
 * transaction.
 */
#include "classes/enrol_cpr_dialog.h"

#include "classes/team_pupils_rules.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "util/cpr_number.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString okTekst = QStringLiteral("&Ok");
const QString opretTekst = QStringLiteral("&Opret og tilmeld");
const QString ukorrekt = QStringLiteral("Ukorrekt CPRNR!");

} // namespace

Tfrmw8TilmeldHoldViaCPR::Tfrmw8TilmeldHoldViaCPR(QWidget *Owner, int HoldId)
    : TBaseForm(Owner)
    , holdId(HoldId)
{
    setObjectName(QStringLiteral("frmw8TilmeldHoldViaCPR"));
    setWindowTitle(QStringLiteral("Tilmeld hold via CPR"));
    RememberLayout = false;
    setMinimumSize(337, 225);

    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    auto *cprRow = new QWidget(this);
    auto *cprLayout = new QHBoxLayout(cprRow);
    cprLayout->setContentsMargins(0, 0, 0, 0);
    medCPR = new QLineEdit(cprRow);
    medCPR->setObjectName(QStringLiteral("medCPR"));
    // Blanks and the hyphen always show; only the digits are read.
    medCPR->setInputMask(QStringLiteral("999999-9999;_"));
    // Return in this field starts the look-up, see eventFilter.
    medCPR->installEventFilter(this);
    btnHentData = new QPushButton(QStringLiteral("Hent CPR-data"), cprRow);
    btnHentData->setObjectName(QStringLiteral("btnHentData"));
    // Push buttons in a QDialog are auto-default, so Return in a line edit could click one of
    // them. It is turned off on all three buttons, which leaves Return in the number field to
    // eventFilter.
    btnHentData->setAutoDefault(false);
    cprLayout->addWidget(medCPR, 1);
    cprLayout->addWidget(btnHentData);
    form->addRow(QStringLiteral("Cpr nr."), cprRow);

    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(100);
        return e;
    };
    edFornavn = edit("edFornavn");
    edEfternavn = edit("edEfternavn");
    edSkole = edit("edSkole");
    edKlasse = edit("edKlasse");
    form->addRow(QStringLiteral("Fornavn"), edFornavn);
    form->addRow(QStringLiteral("Efternavn"), edEfternavn);
    lblSkole = new QLabel(QStringLiteral("Skole"), this);
    lblKlasse = new QLabel(QStringLiteral("Klasse"), this);
    form->addRow(lblSkole, edSkole);
    form->addRow(lblKlasse, edKlasse);
    // All four start read-only; ShowNotFound opens the two name fields, while school and class are
    // filled by a look-up alone.
    for (QLineEdit *e : {edFornavn, edEfternavn, edSkole, edKlasse})
        setEditable(e, false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(okTekst, this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setFixedWidth(75);
    // Stays disabled until a look-up has ended in ShowFound or ShowNotFound; an invalid number
    // does not enable it.
    btnOK->setEnabled(false);
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("&Annuller"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFixedWidth(75);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    connect(btnHentData, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { LookupCpr(); }); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    medCPR->setFocus();
}

Tfrmw8TilmeldHoldViaCPR::~Tfrmw8TilmeldHoldViaCPR() = default;

// Uses read-only instead of disabling, so the text can still be shown normally; the focus policy
// takes a locked field out of the tab order.
void Tfrmw8TilmeldHoldViaCPR::setEditable(QLineEdit *Edit, bool Editable)
{
    Edit->setReadOnly(!Editable);
    Edit->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::NoFocus);
    // The disabled look of the read-only fields.
    Edit->setBackgroundRole(Editable ? QPalette::Base : QPalette::Window);
    Edit->setAutoFillBackground(!Editable);
}

// Hides the widgets without changing the query. That is governed by KunPersoner, so with it false
// the hidden fields are still filled.
void Tfrmw8TilmeldHoldViaCPR::HideSchoolAndClass()
{
    for (QWidget *w : std::initializer_list<QWidget *>{lblSkole, edSkole, lblKlasse, edKlasse})
        w->hide();
}

void Tfrmw8TilmeldHoldViaCPR::LookupCpr()
{
    // The mask puts a hyphen into text(), while the check, the query and the log all work on the
    // bare digits.
    const QString digits = TPersonNummerHelper::DigitsOnly(medCPR->text());
    if (!TPersonNummerHelper::IsValid(digits)) {
        Dialogs().warning(ukorrekt, windowTitle());
        return;
    }
    QString sql;
    // STATUS <> 90 is not true for a null status in SQL, so the IS NULL test is what keeps persons
    // without a status. Persons with status 90 are treated as not found here, although
    // CreatePersonAndEnrol still counts them as holders of the number.
    if (KunPersoner)
        sql = QStringLiteral("SELECT P.ID, P.CPRNR, P.FORNAVN, P.EFTERNAVN FROM TPERSON P WHERE "
                             "P.CPRNR = :CPR AND (P.STATUS IS NULL OR P.STATUS <> 90)");
    else
        sql = QStringLiteral(
            "SELECT DISTINCT P.ID, P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.STATUS, H.BETEGNELSE, "
            "S.SKOLENAVN FROM TPERSON P LEFT JOIN TELEVTILHOLD ETH ON ETH.ELEVID = P.ID AND "
            "ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) AND "
            "ETH.HOLDID IN (SELECT H1.ID FROM THOLD H1 WHERE H1.STAMKLASSE = 1) LEFT JOIN THOLD H "
            "ON H.ID = ETH.HOLDID LEFT JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID LEFT JOIN TSKOLE S "
            "ON S.ID = SA.SKOLEID WHERE P.CPRNR = :CPR AND (P.STATUS IS NULL OR P.STATUS <> 90)");
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead, sql);
    q.setParam(QStringLiteral("CPR"), digits);
    // WORKDATE occurs in the longer statement alone.
    if (!KunPersoner)
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    if (q.eof()) {
        // Removes what an earlier look-up or the user put in the fields, before the names are
        // typed for a new person.
        for (QLineEdit *e : {edFornavn, edEfternavn, edSkole, edKlasse})
            e->clear();
        Dialogs().information(
            QStringLiteral("Personen blev ikke fundet! Du kan oprette personen manuelt"),
            windowTitle());
        ShowNotFound();
        return;
    }
    // Placed after the eof test so that misses are not logged, and before the fields are filled:
    // if logging throws, no personal data has been shown.
    LogCprLookup(digits);
    edFornavn->setText(q.fieldByName(QStringLiteral("FORNAVN")).asString());
    edEfternavn->setText(q.fieldByName(QStringLiteral("EFTERNAVN")).asString());
    PersonId = q.fieldByName(QStringLiteral("ID")).asInteger();
    // The short statement does not select these two columns.
    if (!KunPersoner) {
        edSkole->setText(q.fieldByName(QStringLiteral("SKOLENAVN")).asString());
        edKlasse->setText(q.fieldByName(QStringLiteral("BETEGNELSE")).asString());
    }
    ShowFound();
}

void Tfrmw8TilmeldHoldViaCPR::ShowNotFound()
{
    // The number is locked because btnOKClick reads it again when creating; the person thus gets
    // the number that was looked up.
    setEditable(medCPR, false);
    setEditable(edFornavn, true);
    setEditable(edEfternavn, true);
    setEditable(edSkole, false);
    setEditable(edKlasse, false);
    // The caption is also the state btnOKClick tests, so it must be set from the constant and not
    // from a separate literal.
    btnOK->setText(opretTekst);
    btnOK->setFixedWidth(100);
    btnOK->setEnabled(true);
    edFornavn->setFocus();
}

// The names are locked too, since accepting a found person writes nothing back to TPERSON.
void Tfrmw8TilmeldHoldViaCPR::ShowFound()
{
    for (QLineEdit *e : {medCPR, edFornavn, edEfternavn, edSkole, edKlasse})
        setEditable(e, false);
    btnOK->setText(okTekst);
    btnOK->setFixedWidth(75);
    btnOK->setEnabled(true);
    btnOK->setFocus();
}

void Tfrmw8TilmeldHoldViaCPR::btnOKClick()
{
    // With okTekst the person is already in PersonId from LookupCpr; any other caption means
    // creation.
    if (btnOK->text() == okTekst) {
        accept();
        return;
    }
    // Cleared before the create branch, so that each way of accepting below returns no person
    // unless CreatePersonAndEnrol sets the id.
    PersonId = -1;
    const QString fornavn = edFornavn->text().trimmed();
    const QString efternavn = edEfternavn->text().trimmed();
    // One of the two names is enough to go on. With both empty, yes returns to the form, while no
    // closes the dialog as accepted with nothing created and PersonId at -1.
    if (fornavn.isEmpty() && efternavn.isEmpty()) {
        if (Dialogs().askYesNo(
                QStringLiteral(
                    "Du mangler at udfylde fornavn og efternavn.\r\nØnsker du at gøre dette nu?"),
                QStringLiteral("Anfør navn(e)"), shell::MessageKind::Information))
            return;
        accept();
        return;
    }
    const QString digits = TPersonNummerHelper::DigitsOnly(medCPR->text());
    if (!TPersonNummerHelper::IsValid(digits)) {
        Dialogs().warning(ukorrekt, windowTitle());
        medCPR->clear();
        // ShowNotFound made the field read-only, so it must be opened again before another number
        // can be typed.
        setEditable(medCPR, true);
        medCPR->setFocus();
        return;
    }
    // On false the user has already been told that the number is taken, and the dialog stays open.
    if (!CreatePersonAndEnrol(holdId, digits, fornavn, efternavn))
        return;
    accept();
}

// Checks the number, inserts the person and, for a HoldId above 0, the enrolment, all in the write
// transaction with a single commit. A taken number returns false; a database error is rethrown
// after the rollback.
bool Tfrmw8TilmeldHoldViaCPR::CreatePersonAndEnrol(int HoldId, const QString &CprDigits,
                                                   const QString &Fornavn, const QString &Efternavn)
{
    db::Transaction &write = DM().pFIBTransactionWrite;
    // Remembers whether this call started the transaction, so that the early return for a taken
    // number does not roll back work somebody else had begun in it.
    const bool begyndt = !write.active();
    write.startIfNeeded();
    {
        // Counts without the status filter of LookupCpr, so a person with status 90 who was
        // reported as not found stops the creation here.
        db::Query findes(DM().pFIBDatabase, write,
                         QStringLiteral("SELECT COUNT(*) AS N FROM TPERSON WHERE CPRNR = :CPRNR"));
        findes.setParam(QStringLiteral("CPRNR"), CprDigits);
        findes.execQuery();
        if (findes.fieldByName(QStringLiteral("N")).asInteger() > 0) {
            if (begyndt)
                write.rollback();
            Dialogs().showMessage(QStringLiteral("Personen findes allerede i databasen"),
                                  QStringLiteral("Opret elev"), shell::MessageKind::Information);
            return false;
        }
    }
    int nyId = 0;
    try {
        // The id is fetched before the insert because the enrolment row and PersonId need it as
        // well.
        nyId = DM().GetNextGeneratorValue(QStringLiteral("TPERSON_ID_GEN"));
        db::Query person(
            DM().pFIBDatabase, write,
            QStringLiteral("INSERT INTO TPERSON (ID, CPRNR, FOEDDTO, FORNAVN, EFTERNAVN, "
                           "CPR_AUTOUPDATE, KON, KOMKOD, KOMKOD_SEP_5) VALUES (:ID, :CPRNR, "
                           ":FOEDDTO, :FORNAVN, :EFTERNAVN, 1, :KON, 0, 0)"));
        person.setParam(QStringLiteral("ID"), nyId);
        person.setParam(QStringLiteral("CPRNR"), CprDigits);
        person.setParam(QStringLiteral("FOEDDTO"), TPersonNummerHelper::BirthDate(CprDigits, true));
        person.setParam(QStringLiteral("FORNAVN"), Fornavn);
        person.setParam(QStringLiteral("EFTERNAVN"), Efternavn);
        person.setParam(QStringLiteral("KON"), KonForCpr(CprDigits));
        person.execQuery();
        // The enrolment runs from the working date and is given no TIL_DATO. With HoldId 0 the
        // person is inserted alone.
        if (HoldId > 0) {
            db::Query tilmeld(DM().pFIBDatabase, write,
                              QStringLiteral("INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO) "
                                             "VALUES (:ELEVID, :HOLDID, :FRA_DATO)"));
            tilmeld.setParam(QStringLiteral("ELEVID"), nyId);
            tilmeld.setParam(QStringLiteral("HOLDID"), HoldId);
            tilmeld.setParam(QStringLiteral("FRA_DATO"), Bruger().Arbejdsdato);
            tilmeld.execQuery();
        }
        // One commit covers both rows, so a failed enrolment does not leave a person behind
        // without one.
        write.commit();
    } catch (...) {
        // The transaction may already have ended when the exception arrives, so it is tested
        // before the rollback.
        if (write.active())
            write.rollback();
        throw;
    }
    // Reported after the commit and outside the try block, so the message describes saved data.
    // With a team PersonId stays -1, which keeps the caller from enrolling the person a second
    // time.
    if (HoldId > 0) {
        Dialogs().information(Fornavn + u' ' + Efternavn +
                                  QStringLiteral(" er blevet indskrevet på holdet"),
                              windowTitle());
    } else {
        // Without a team the caller takes the new person and enrols it itself.
        PersonId = nyId;
        Dialogs().information(Fornavn + u' ' + Efternavn + QStringLiteral(" er blevet oprettet"),
                              windowTitle());
    }
    return true;
}

void Tfrmw8TilmeldHoldViaCPR::LogCprLookup(const QString &CprDigits)
{
    // Without a record there is nothing to send and the look-up goes on.
    auto record = CreateParagraf19Log(QStringLiteral("Opslag af personnummer"));
    if (!record)
        return;
    record->AddPerson(CprDigits);
    record->SetAccessKind(3);
    LogRepository.SendParagraf19Log(std::move(record));
}

bool Tfrmw8TilmeldHoldViaCPR::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == medCPR && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        // Takes Return and the keypad's Enter while the number can be edited, and swallows the key
        // so the dialog does not act on it too. Once a look-up has locked the field, the key
        // passes on to the base class.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !medCPR->isReadOnly()) {
            btnHentData->click();
            return true;
        }
    }
    return TBaseForm::eventFilter(Watched, Event);
}

bool SelectPersonByCpr(QWidget *Owner, int &PersonId, bool PersonsOnly)
{
    // Opened without a team, so a newly created person comes back in PersonId for the caller to
    // use.
    Tfrmw8TilmeldHoldViaCPR dialog(Owner);
    // Must be set before the dialog runs, as LookupCpr reads it to choose its statement.
    dialog.KunPersoner = PersonsOnly;
    dialog.HideSchoolAndClass();
    if (shell::runModal(dialog) != QDialog::Accepted)
        return false;
    // May be -1 even though the dialog was accepted, when the user chose to go on without any
    // name.
    PersonId = dialog.PersonId;
    return true;
}
