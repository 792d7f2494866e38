/*
 * Merges one customer into another inside the caller's transaction, with a dialog to choose which
 * of the two goes. Both records are loaded when the dialog is built, through queries limited to
 * one set of accounts, and the text on screen and the refusal check read those loaded values.
 * Swapping changes only which record plays which role. A confirmed merge runs a stored procedure
 * that takes the two ids, and the id that was kept goes back to the caller. Nothing here commits,
 * so the merge lasts only if the caller commits its transaction.
 */
#include "economy/customers/flet_kunder.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_rules.h"
#include "shell/modal_runner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Counts the rows of one table that belong to the customer within the given accounts and are not
// marked as deleted. SQL cannot bind a table name as a parameter, which is why it is put into the
// text while the ids are bound.
int countRows(db::Transaction &Transaction, const char *Table, int PartnerId, int RegnskabsId)
{
    // Table is one of the fixed names below, never outside text.
    db::Query q(RequireOkonomiSystem().Database(), Transaction,
                QStringLiteral("SELECT COUNT(*) AS ANTAL FROM %1 T WHERE T.PARTNER_ID = "
                               ":PARTNER_ID AND T.REGNSKABS_ID = :REGNSKABS_ID AND T.DELETED = 0")
                    .arg(QLatin1String(Table)));
    q.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ANTAL")).asInteger();
}

// Leaves out the separating space when the second part is empty: "Anna" and "" give "Anna", "Anna"
// and "Holm" give "Anna Holm".
QString joined(const QString &First, const QString &Second)
{
    return Second.isEmpty() ? First : First + u' ' + Second;
}

} // namespace

// Fills the record from the customer row first and then from the counts. The queries run in the
// caller's transaction, so changes made there but not yet committed are counted too.
void TPartner::Load(db::Transaction &Transaction, int RegnskabsId, int Id)
{
    Transaction.startIfNeeded();
    db::Query q(RequireOkonomiSystem().Database(), Transaction,
                QStringLiteral("SELECT PARTNER_ID, SYSTEM_ID, EKSTERNT_ID, FULDENAVN, FORNAVN, "
                               "EFTERNAVN, ADRESSE1, ADRESSE2, POSTNR, PARTNERNR, KUNDETYPE, CPR "
                               "FROM SP_UVO_PARTNER(:REGNSKABS_ID, :PARTNER_ID)"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.setParam(QStringLiteral("PARTNER_ID"), Id);
    q.execQuery();
    // Thrown before any field is assigned, so an unknown customer leaves the record as it was. In
    // the dialog's constructor it means that no window is shown.
    if (q.eof())
        throw std::runtime_error("Kunden blev ikke fundet");
    // Reads from the current row of q, so it must be used before q is closed. Blanks at both ends
    // are cut off, which keeps padding out of the card and the messages.
    const auto text = [&q](const char *Name) {
        return q.fieldByName(QLatin1String(Name)).asString().trimmed();
    };
    PartnerId = q.fieldByName(QStringLiteral("PARTNER_ID")).asInteger();
    EksterntId = q.fieldByName(QStringLiteral("EKSTERNT_ID")).asInteger();
    SystemId = text("SYSTEM_ID");
    Fornavn = text("FORNAVN");
    Efternavn = text("EFTERNAVN");
    Adresse1 = text("ADRESSE1");
    Adresse2 = text("ADRESSE2");
    Postnr = text("POSTNR");
    Partnernr = text("PARTNERNR");
    Cpr = text("CPR");
    q.close();

    // A subscription counts as active when it has no end date or ends after today. One ending
    // today is not counted and does not block a merge; one ending tomorrow does.
    db::Query abon(RequireOkonomiSystem().Database(), Transaction,
                   QStringLiteral("SELECT COUNT(*) AS ANTAL FROM SP_UVO_ABONNEMENT(NULL, "
                                  ":PARTNER_ID, :REGNSKABS_ID) A WHERE A.SLUTDATO IS NULL OR "
                                  "A.SLUTDATO > CURRENT_DATE"));
    abon.setParam(QStringLiteral("PARTNER_ID"), Id);
    abon.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    abon.execQuery();
    Abonnementer = abon.eof() ? 0 : abon.fieldByName(QStringLiteral("ANTAL")).asInteger();
    abon.close();

    Rykkere = countRows(Transaction, "TUVOPA_RYKKERHISTORIK", Id, RegnskabsId);
    Posteringer = countRows(Transaction, "TUVOFI_POSTERING", Id, RegnskabsId);
    Kladdelinjer = countRows(Transaction, "TUVOFI_POSTKLADDELINJE", Id, RegnskabsId);
    Fakturaer = countRows(Transaction, "TUVOPA_BILAG", Id, RegnskabsId);
    NetsTilmeldt = countRows(Transaction, "TUVOPA_PBSTILMELDTE", Id, RegnskabsId) > 0;
}

// Zero counts get no line: 3 invoices, 0 entries and 1 reminder give "- 3 fakturaer" and "- 1
// rykkere".
QString TPartner::Information() const
{
    QStringList lines;
    if (Fakturaer > 0)
        lines << QStringLiteral("- %1 fakturaer").arg(Fakturaer);
    if (Posteringer > 0)
        lines << QStringLiteral("- %1 posteringer").arg(Posteringer);
    if (Kladdelinjer > 0)
        lines << QStringLiteral("- %1 posteringskladdelinjer").arg(Kladdelinjer);
    if (Abonnementer > 0)
        lines << QStringLiteral("- %1 abonnementer").arg(Abonnementer);
    if (Rykkere > 0)
        lines << QStringLiteral("- %1 rykkere").arg(Rykkere);
    // The join puts breaks only between the lines, so this last one is needed for the PBS text to
    // start on a line of its own.
    QString result = lines.join(u'\n') + u'\n';
    if (NetsTilmeldt)
        result += QStringLiteral("- Er tilmeldt til PBS\n");
    return result;
}

// Returns the reason why this customer may not be the deleted one, or an empty string when the
// merge may go on. The Nets enrolment is tested first, so a customer with both obstacles gets only
// that message. The customer to be kept is not tested.
QString MergeRefusal(const TPartner &Kunde1)
{
    if (Kunde1.NetsTilmeldt)
        return QStringLiteral("Du kan ikke slette en kunde som er Nets tilmeldt. \n"
                              "Afmeld først kunden fra Nets");
    if (Kunde1.Abonnementer > 0)
        return Kunde1.Partnernr + u' ' + Kunde1.Fornavn + u' ' + Kunde1.Efternavn +
               QStringLiteral(" har aktive abonnementer.\n"
                              "Afslut først disse og lav evt. en abonnementskørsel.");
    return QString();
}

void MergePartners(db::Transaction &Transaction, int Slettes, int Beholdes, int RegnskabsId)
{
    // One statement: when any step of the procedure fails the engine undoes all of them, and
    // the caller's unsaved work in the same transaction stays.
    Transaction.startIfNeeded();
    db::Query q(RequireOkonomiSystem().Database(), Transaction,
                QStringLiteral("EXECUTE PROCEDURE SP_MERGE_PARTNERE(:PARTNER_ID_SLETTES, "
                               ":PARTNER_ID_BEHOLDES, :REGNSKABS_ID)"));
    // The two ids are not interchangeable: the first customer disappears and the second takes
    // over.
    q.setParam(QStringLiteral("PARTNER_ID_SLETTES"), Slettes);
    q.setParam(QStringLiteral("PARTNER_ID_BEHOLDES"), Beholdes);
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    q.close();
}

TfrmFletPartnere::TfrmFletPartnere(QWidget *Owner, db::Transaction &Transaction, int PartnerId1,
                                   int PartnerId2)
    : TBaseFormUvo(Owner)
    , transaction(Transaction)
{
    setObjectName(QStringLiteral("frmFletPartnere"));
    setWindowTitle(QStringLiteral("Fletning af kunder"));
    const int books = RequireOkonomiSystem().Config().RegnskabsId;
    // A failing load leaves the constructor here, before any widget is made.
    partnerA.Load(Transaction, books, PartnerId1);
    partnerB.Load(Transaction, books, PartnerId2);

    // The widgets get the dialog as parent, which deletes them with it.
    auto *help = new QLabel(
        QStringLiteral("Her kan du flette 2 kunder. Kunde 1 slettes og kunde 2 bibeholdes.\n"
                       "Bilag, rykkere, posteringer og posteringskladdelinjer flyttes fra kunde "
                       "1 til kunde 2.\nKunde 1 må ikke have aktive abonnementer og må ikke være "
                       "tilmeldt Nets.\nFør fletningen bør kunde 1 ikke længere være sat som "
                       "betaler."),
        this);
    help->setWordWrap(true);
    lblKunde1 = new QLabel(this);
    lblKunde1->setObjectName(QStringLiteral("lblKunde1"));
    lblKunde2 = new QLabel(this);
    lblKunde2->setObjectName(QStringLiteral("lblKunde2"));
    lblInfo1 = new QLabel(this);
    lblInfo1->setObjectName(QStringLiteral("lblInfo1"));
    lblInfo2 = new QLabel(this);
    lblInfo2->setObjectName(QStringLiteral("lblInfo2"));
    btnByt = new QPushButton(QStringLiteral("Byt"), this);
    btnByt->setObjectName(QStringLiteral("btnByt"));
    btnFlet = new QPushButton(QStringLiteral("Flet"), this);
    btnFlet->setObjectName(QStringLiteral("btnFlet"));
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *sides = new QGridLayout;
    sides->addWidget(new QLabel(QStringLiteral("Kunde 1. (slettes)"), this), 0, 0);
    sides->addWidget(new QLabel(QStringLiteral("Kunde 2. (bibeholdes)"), this), 0, 1);
    sides->addWidget(lblKunde1, 1, 0);
    sides->addWidget(lblKunde2, 1, 1);
    sides->addWidget(new QLabel(QStringLiteral("Yderligere information:"), this), 2, 0);
    sides->addWidget(new QLabel(QStringLiteral("Yderligere information:"), this), 2, 1);
    sides->addWidget(lblInfo1, 3, 0);
    sides->addWidget(lblInfo2, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnByt);
    buttons->addStretch(1);
    buttons->addWidget(btnFlet);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(help);
    layout->addLayout(sides);
    layout->addLayout(buttons);

    // Qt does not support exceptions leaving a slot, so the handlers that do the work run inside
    // showErrorsOf.
    connect(btnByt, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnBytClick(); }); });
    connect(btnFlet, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnFletClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the labels are created, since it writes to them.
    redraw();
}

void TfrmFletPartnere::redraw()
{
    // One arg call with several strings replaces the markers in a single pass, so a "%1" inside a
    // name or address is not taken for a marker.
    const auto card = [](const TPartner &P) {
        return QStringLiteral("Kundenr: %1\nCPR: %2\nNavn: %3\nAdresse: %4\nPostnr: %5")
            .arg(P.Partnernr, P.Cpr, joined(P.Fornavn, P.Efternavn), joined(P.Adresse1, P.Adresse2),
                 P.Postnr);
    };
    lblKunde1->setText(card(*kunde1));
    lblKunde2->setText(card(*kunde2));
    lblInfo1->setText(kunde1->Information());
    lblInfo2->setText(kunde2->Information());
}

// Exchanges the pointers, not the records, so nothing is read again from the database.
void TfrmFletPartnere::btnBytClick()
{
    std::swap(kunde1, kunde2);
    redraw();
}

void TfrmFletPartnere::btnFletClick()
{
    if (!Dialogs().confirm(QStringLiteral("Vil du flette de 2 kunder?"), QStringLiteral("Bekræft")))
        return;
    // Checked on whoever is customer 1 now, after any swaps. A refusal keeps the dialog open, so
    // the user can still swap the two or cancel.
    const QString refusal = MergeRefusal(*kunde1);
    if (!refusal.isEmpty()) {
        Dialogs().error(refusal, QString());
        return;
    }
    MergePartners(transaction, kunde1->PartnerId, kunde2->PartnerId,
                  RequireOkonomiSystem().Config().RegnskabsId);
    // Reached only when the procedure did not throw; a failed merge therefore never counts as
    // accepted.
    accept();
}

// Returns true only after a completed merge; otherwise KeptPartnerId is left untouched.
bool TfrmFletPartnere::Execute(QWidget *Owner, int PartnerId1, int &KeptPartnerId,
                               db::Transaction &Transaction, int PartnerId2)
{
    TfrmFletPartnere dialog(Owner, Transaction, PartnerId1, PartnerId2);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return false;
    // Read from the dialog because a swap may have changed the roles: opened with 10 and 20, it
    // gives 20, but after one swap 20 is deleted and it gives 10.
    KeptPartnerId = dialog.Kunde2().PartnerId;
    return true;
}
