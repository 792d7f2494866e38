/*
 * Books outside data into a posting journal inside the window's transaction. For payments,
 * KladdeImporterIndbetaling checks the account, reads the file and gathers the parameters;
 * SkrivIndbetalinger then writes the lines without committing, and its caller commits or rolls
 * back. The file is moved to the archive after the commit, so trouble there cannot undo booked
 * lines. The CSV and payroll imports each set up a TvndCSVImport and hand it to koerKomponent,
 * which hooks in the field rules through DbKladdeOpslag and commits the lines together with the
 * import log. All three build their line statement with KladdeLinjeStatement.
 */
#include "economy/core/kladde_import.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/csv_import.h"
#include "economy/core/import_log.h"
#include "economy/core/kladde_import_rules.h"
#include "economy/core/kladde_window.h"

#include "core/db/dataset.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_formatting.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/indbetaling_opslag_db.h"
#include "economy/customers/indbetalinger.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVariant>
#include <stdexcept>

namespace {

// Counted in QChar units and including the ellipsis that cutRemark puts at the end.
constexpr qsizetype BemaerkningLaengde = 100;

// Must name each parameter of the plain statement in KladdeLinjeStatement. LinjeSkriver::write
// clears exactly these before a line, so a parameter added to the statement but not here would not
// be reset between lines.
const char *const linjeParametre[] = {"ID",
                                      "POSTKLADDE_ID",
                                      "DATO",
                                      "BILAGSNR",
                                      "KONTO_ID",
                                      "PARTNER_ID",
                                      "KONTO_PARTNER_ID",
                                      "TEKST",
                                      "BELOB",
                                      "MOD_KONTO_ID",
                                      "MOD_PARTNER_ID",
                                      "MOD_KONTO_PARTNER_ID",
                                      "MOMSTYPE_ID",
                                      "DELETED",
                                      "REGNSKABS_ID",
                                      "CHECKBOX_DUMMY",
                                      "FORFALDSDATO",
                                      "BEMAERKNING",
                                      "REFERENCE",
                                      "PBS_STATUS_KODE",
                                      "BILAGS_LINJENR"};

// Zero and negative ids mean "none" and are written as NULL, not as a reference to row 0.
QVariant idOrNull(int Id)
{
    return Id > 0 ? QVariant(Id) : QVariant();
}

// A remark longer than the column ends in "…" within it.
QString cutRemark(const QString &Text)
{
    if (Text.size() <= BemaerkningLaengde)
        return Text;
    // One place is kept for the ellipsis: a text of 101 characters becomes its first 99 plus "…",
    // 100 in all.
    return Text.left(BemaerkningLaengde - 1) + QChar(0x2026);
}

// The line statement's plain form, every parameter set on each line.
class LinjeSkriver
{
public:
    // The statement is prepared once and run again for each line. The parameters are held by
    // reference, so they must outlive the writer.
    LinjeSkriver(db::Database &Database, db::Transaction &Transaction,
                 const TIndbetalingsImportParametre &P)
        : query(Database, Transaction, KladdeLinjeStatement(TKladdeLinjeForm::Plain))
        , p(P)
    {
        query.prepare();
    }
    void write(const std::map<QString, QVariant> &Values)
    {
        // The same query serves all lines, so everything is set to NULL first. Otherwise a fee
        // line, which gives no REFERENCE, could carry over the one from the payment line before
        // it.
        for (const char *name : linjeParametre)
            query.setParam(QString::fromLatin1(name), QVariant());
        // Set after the clearing and before Values, so an entry of the same name in Values would
        // win.
        query.setParam(QStringLiteral("POSTKLADDE_ID"), p.KladdeId);
        query.setParam(QStringLiteral("REGNSKABS_ID"), p.RegnskabsId);
        for (const auto &[name, value] : Values)
            query.setParam(name, value);
        query.execQuery();
        // Counted after the statement has run; a line whose execQuery raises is not included.
        ++written;
    }
    int written = 0;

private:
    db::Query query;
    const TIndbetalingsImportParametre &p;
};

// Reads the partner ids of the books once, so that SkrivIndbetalinger can test each payment in
// memory. Deleted partners are left out, and their payments are therefore booked as unrecognised.
QSet<int> partnereIRegnskab(db::Database &Database, db::Transaction &Transaction, int RegnskabsId)
{
    QSet<int> out;
    db::Query q(Database, Transaction,
                QStringLiteral("SELECT ID FROM TUVOPA_PARTNER WHERE REGNSKABS_ID = :REGNSKABS_ID "
                               "AND DELETED = 0"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    for (q.execQuery(); !q.eof(); q.next())
        out.insert(q.field(0).asInteger());
    return out;
}

// Asks the stored procedure whether the file name is known in these books. No row, or any answer
// but 1, counts as not known.
bool filnavnFindes(db::Database &Database, db::Transaction &Transaction, const QString &FileName,
                   int RegnskabsId)
{
    try {
        db::Query q(Database, Transaction,
                    QStringLiteral("SELECT FINDES FROM SP_UVOFI_INDBETALINGER_IU(:AFILNAVN, "
                                   ":REGNSKABS_ID)"));
        q.setParam(QStringLiteral("AFILNAVN"), FileName);
        q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
        q.execQuery();
        return !q.eof() && q.field(0).asInteger() == 1;
    } catch (const std::exception &e) {
        // Puts a heading before the database's own text. The message is stored as UTF-8, which is
        // how KladdeImporterIndbetaling decodes it for the error dialog.
        throw std::runtime_error((QStringLiteral("Sql fejl ved indbetalings filnavn logning\r") +
                                  QString::fromUtf8(e.what()))
                                     .toStdString());
    }
}

// Explains on the line why no partner was set. The payer id comes first, with the reference added
// when it differs: 123 and 456 give "Indbetaling med BetalerID = '123' og Nets-Refnr = '456'
// genkendes ikke af systemet." Without a payer id the customer number is named, and with neither
// the result is empty and no remark is written.
QString bemaerkning(TIndbetaling &Item)
{
    const QString payer = Item.GetOcrReference();
    const QString reference = Item.GetPayerReference();
    if (!payer.isEmpty()) {
        // The quote opened here is closed by whichever piece is appended next, so the pieces fit
        // together with or without the reference.
        QString text = QStringLiteral("Indbetaling med BetalerID = '") + payer;
        if (payer != reference && !reference.isEmpty())
            text += QStringLiteral("' og Nets-Refnr = '") + reference;
        return cutRemark(text + QStringLiteral("' genkendes ikke af systemet."));
    }
    if (!Item.CustomerNumber.isEmpty())
        return cutRemark(QStringLiteral("Kundenr ") + Item.CustomerNumber +
                         QStringLiteral(" genkendes ikke af systemet!"));
    return {};
}

} // namespace

// Everything is written in the caller's transaction, and nothing is undone here. After an
// exception or a result with Afbrudt set, the caller must roll back, or the file registration and
// any lines already written would stay.
TIndbetalingsImportResultat SkrivIndbetalinger(db::Database &Database, db::Transaction &Transaction,
                                               TIndbetalinger &List, TIndbetalingOpslag &Opslag,
                                               const TIndbetalingsImportParametre &P)
{
    TIndbetalingsImportResultat result;
    Transaction.startIfNeeded();
    // A list without a file name skips the look-up. The answer is fetched before RegisterFile but
    // used after it, so a file that RegisterFile refuses by raising never leads to the question.
    const bool knownName = !List.FileName.isEmpty() &&
                           filnavnFindes(Database, Transaction, List.FileName, P.RegnskabsId);
    // The same bytes under any name are refused before anything is asked or written.
    List.RegisterFile(&Transaction, Opslag);
    // When IndlaesIgen is not set, a known name stops the import just as the answer No does.
    if (knownName && !(P.IndlaesIgen && P.IndlaesIgen())) {
        result.Afbrudt = true;
        return result;
    }
    List.SetTransaction(&Transaction);
    const QSet<int> partnere = partnereIRegnskab(Database, Transaction, P.RegnskabsId);
    LinjeSkriver skriver(Database, Transaction, P);
    // Each payment date gets its own total, so that the voucher balances per date when posted.
    std::map<QDate, qint64> totalPrDato;
    // A payment without a valid date takes the date of the last booked payment that had one, or
    // Idag if there was none. Dates of 3 May, none and 5 May give lines on 3, 3 and 5 May.
    QDate running = P.Idag;
    QString bilagsnr;
    for (int i = 0; i < List.Count(); ++i) {
        if (P.Fremdrift)
            P.Fremdrift(List.Count(), i + 1);
        // A payment turned down here gets no line, adds nothing to the totals or to Betalinger,
        // and does not move the running date.
        if (!List.RecordPaymentStatus(i, &Transaction, Opslag))
            continue;
        TIndbetaling &item = *List.GetItem(i);
        // The voucher number is drawn at the first accepted payment and shared by the rest. A file
        // whose payments are all turned down takes no number from the series.
        if (bilagsnr.isEmpty())
            RequireOkonomiSystem().Config().NextSeriesNumber(P.NummerserieId,
                                                             QStringLiteral("BILAG"), bilagsnr,
                                                             P.KladdeId, false, &Transaction);
        if (item.PaymentDate.isValid())
            running = item.PaymentDate;
        // A partner that is found but is deleted or belongs to other books also counts as unknown:
        // PARTNER_ID stays NULL and the remark says who paid.
        const int partner = item.GetPartnerId(Opslag);
        const bool kendt = partner > 0 && partnere.contains(partner);
        const QDate due = item.GetDueDate(Opslag);
        // Invalid dates and dates up to and including 30 December 1899 are written as NULL.
        const QVariant forfald =
            due.isValid() && due > QDate(1899, 12, 30) ? QVariant(due) : QVariant();
        // Runs after the payment's status is recorded but before its line is written, so an
        // exception from the hook leaves work that the caller has to roll back.
        if (P.FoerBetaling)
            P.FoerBetaling(i);
        // The amount is rescaled to two decimals here and again for the total below, so the
        // summary line equals the sum of the lines as written.
        std::map<QString, QVariant> line{
            {QStringLiteral("TEKST"), item.GetPostingText(Opslag)},
            {QStringLiteral("BELOB"), item.Amount.rescaled(2).toString()},
            {QStringLiteral("REFERENCE"), idOrNull(item.GetVoucherId())},
            {QStringLiteral("PARTNER_ID"), kendt ? QVariant(partner) : QVariant()},
            {QStringLiteral("DATO"), running},
            {QStringLiteral("BILAGSNR"), bilagsnr},
            {QStringLiteral("FORFALDSDATO"), forfald},
            {QStringLiteral("PBS_STATUS_KODE"), UvoPaymentStatusCode(item.GetTransactionKind())},
        };
        if (!kendt) {
            const QString remark = bemaerkning(item);
            if (!remark.isEmpty())
                line[QStringLiteral("BEMAERKNING")] = remark;
        }
        skriver.write(line);
        ++result.Betalinger;
        // The entry starts at 0 the first time a date occurs. The reference stays valid through
        // the fee below, since nothing is removed from the map.
        qint64 &total = totalPrDato[running];
        total += item.Amount.rescaled(2).units;
        // A fee becomes a line of its own with the payment's partner, voucher, date and due date,
        // and it counts in the same total. A payment of 500.00 with a fee of 7.50 adds 50000 and
        // 750, so the date's summary is 507.50.
        if (item.Fee.units != 0) {
            const QString number = item.GetInvoiceNumberText(Opslag);
            // A record without a fee code (a card payment's) still names what the line is.
            const QString tekst = !number.isEmpty() ? QStringLiteral("Gebyr på FakNr.: ") + number
                                  : !item.FeeText.trimmed().isEmpty() ? item.FeeText
                                                                      : QStringLiteral("Gebyr");
            skriver.write({
                {QStringLiteral("TEKST"), tekst},
                {QStringLiteral("BELOB"), item.Fee.rescaled(2).toString()},
                {QStringLiteral("PARTNER_ID"), kendt ? QVariant(partner) : QVariant()},
                {QStringLiteral("DATO"), running},
                {QStringLiteral("BILAGSNR"), bilagsnr},
                {QStringLiteral("FORFALDSDATO"), forfald},
            });
            total += item.Fee.rescaled(2).units;
        }
    }
    // Totals exist only once a payment has been accepted and a number asked for, so "1" is used in
    // a summary line only if the series gave back an empty number.
    const QString summaryNr = bilagsnr.isEmpty() ? QStringLiteral("1") : bilagsnr;
    // The map runs through the dates in ascending order. A date whose payments and fees cancel out
    // to zero gets no summary lines.
    for (const auto &[dato, oere] : totalPrDato) {
        if (oere == 0)
            continue;
        // The sum for the date is set against the FI account with the same sign as the payment
        // lines.
        skriver.write({{QStringLiteral("TEKST"), QStringLiteral("Indbetalinger i alt")},
                       {QStringLiteral("MOD_KONTO_ID"), P.FiKontoId},
                       {QStringLiteral("BELOB"), db::Decimal(oere, 2).toString()},
                       {QStringLiteral("DATO"), dato},
                       {QStringLiteral("BILAGSNR"), summaryNr}});
        // With a second account configured, the same sum follows with the opposite sign and both
        // accounts set: a total of 507.50 gives -507.50 here. An id of 0 leaves the line out.
        if (P.FiModKontoId > 0)
            skriver.write({{QStringLiteral("TEKST"), QStringLiteral("Saldo overførsel")},
                           {QStringLiteral("MOD_KONTO_ID"), P.FiKontoId},
                           {QStringLiteral("KONTO_ID"), P.FiModKontoId},
                           {QStringLiteral("BELOB"), db::Decimal(-oere, 2).toString()},
                           {QStringLiteral("DATO"), dato},
                           {QStringLiteral("BILAGSNR"), summaryNr}});
    }
    // Counts payment, fee and summary lines together. One payment with a fee and a second account
    // configured gives 4 lines but 1 in Betalinger.
    result.Linjer = skriver.written;
    result.Bilagsnr = bilagsnr;
    return result;
}

namespace {

// An account is usable when it belongs to the books, is not deleted and is not blocked; a NULL in
// SPAERRET counts as not blocked. Ids of 0 or below are answered without a query.
bool kontoBrugbar(db::Database &Database, db::Transaction &Transaction, int KontoId,
                  int RegnskabsId)
{
    if (KontoId <= 0)
        return false;
    db::Query q(Database, Transaction,
                QStringLiteral("SELECT COUNT(*) FROM TUVOFI_KONTO WHERE ID = :ID AND REGNSKABS_ID "
                               "= :REGNSKABS_ID AND DELETED = 0 AND COALESCE(SPAERRET, 0) = 0"));
    q.setParam(QStringLiteral("ID"), KontoId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    // COUNT(*) without grouping yields exactly one row, so the field can be read without testing
    // eof first.
    return q.field(0).asInteger() > 0;
}

// Gives 0 when the journal does not exist.
int nummerserieAf(db::Database &Database, db::Transaction &Transaction, int KladdeId)
{
    db::Query q(Database, Transaction,
                QStringLiteral("SELECT NUMMERSERIE_ID FROM TUVOFI_POSTKLADDE WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), KladdeId);
    q.execQuery();
    return q.eof() ? 0 : q.field(0).asInteger();
}

// Moves the booked file to the archive folder; the import stays committed whatever happens here.
void arkiver(const QString &FileName)
{
    const QString name = QFileInfo(FileName).fileName();
    // Without a path for the archive the file stays where it is, and no message is shown.
    const QString target = UvoResolveFilePath(QStringLiteral("INDBETALINGER_ARKIV"), name);
    if (target.isEmpty())
        return;
    // This test has to come before the removal below. If the file already lies in the archive
    // folder, target and source are the same file, and removing the target would delete the only
    // copy.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(FileName).absoluteFilePath())
        return;
    // QFile::copy does not overwrite, so an earlier archived file of the same name has to go
    // first.
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (!QFile::copy(FileName, target)) {
        Dialogs().error(QStringLiteral("Indbetalingsfilen kunne ikke kopieres til arkivmappen "
                                       "\"%1\". Filen ligger fortsat i \"%2\".")
                            .arg(QFileInfo(target).absolutePath(), FileName));
        return;
    }
    // The source is deleted only after a successful copy. If that fails, the file lies in both
    // folders and the user is told.
    if (!QFile::remove(FileName))
        Dialogs().error(
            QStringLiteral("Indbetalingsfilen er blevet kopieret, men kunne ikke slettes."));
}

} // namespace

void KladdeImporterIndbetaling(TfrmPosteringsKladde &Window, const QString &FileName,
                               const std::function<void(int)> &Hook)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const TUvoConfig &c = system.Config();
    db::Database &database = system.Database();
    db::Transaction &tr = Window.Transaction();
    // Pending edits are saved before the checks, so they are kept even when the import stops at
    // one of them.
    Window.SavePending();
    if (!kontoBrugbar(database, system.ReadTransaction(), c.INDB_FIKONTO_ID, c.RegnskabsId)) {
        Dialogs().error(QStringLiteral("Indbetalings FI-kontonr er ikke angivet under "
                                       "indstillinger."));
        return;
    }
    // A name given by the caller wins over the path setting. If neither yields a file, the import
    // ends without a message.
    const QString file = FileName.isEmpty()
                             ? UvoResolveFilePath(QStringLiteral("INDBETALINGER_INDLAES"), {})
                             : FileName;
    if (file.isEmpty())
        return;
    // Declared outside the try block because the rejected payments are reported and the outcome is
    // judged after the commit.
    std::unique_ptr<TIndbetalinger> list;
    TIndbetalingsImportResultat result;
    try {
        list = ReadPaymentFile(file, IndbetalingsfilGenkend);
        if (list->Count() == 0) {
            // Nothing to book: the file is neither registered nor archived.
            Dialogs().information(
                QStringLiteral("Filen indeholder ingen indbetalinger at indlæse."));
            return;
        }
        TIndbetalingOpslagDb opslag;
        // The look-up object gets the whole list before SkrivIndbetalinger starts asking it about
        // single payments.
        opslag.Prefetch(*list);
        TIndbetalingsImportParametre p;
        p.KladdeId = Window.KladdeId();
        p.RegnskabsId = c.RegnskabsId;
        p.NummerserieId = nummerserieAf(database, system.ReadTransaction(), p.KladdeId);
        p.FiKontoId = c.INDB_FIKONTO_ID;
        // An unusable second account does not stop the import as an unusable FI account does; it
        // becomes 0, and the "Saldo overførsel" lines are left out.
        p.FiModKontoId =
            kontoBrugbar(database, system.ReadTransaction(), c.INDB_FIMODKONTO_ID, c.RegnskabsId)
                ? c.INDB_FIMODKONTO_ID
                : 0;
        p.Idag = QDate::currentDate();
        p.IndlaesIgen = [] {
            return Dialogs().askYesNo(
                QStringLiteral("Indbetalingsfilen er før indlæst, vil du indlæse den igen?"),
                QStringLiteral("Advarsel"));
        };
        p.FoerBetaling = Hook;
        p.Fremdrift = [&system](int Antal, int Nummer) {
            system.ShowProgress(Antal, Nummer, true, QStringLiteral("Indlæser indbetalinger"));
        };
        result = SkrivIndbetalinger(database, tr, *list, opslag, p);
        // Rolling back also takes away the registration made before the question, so the answer No
        // leaves no trace of the file.
        if (result.Afbrudt) {
            tr.rollbackRetaining();
            system.HideProgress();
            Window.LoadJournal(Window.KladdeId());
            return;
        }
        // From here the import stands. What follows can show messages but does not touch the
        // booked lines.
        tr.commitRetaining();
    } catch (const std::exception &e) {
        // The window keeps its transaction open; only the import's writes go.
        if (tr.active())
            tr.rollbackRetaining();
        else
            tr.start();
        // The progress display is removed and the journal loaded again before the dialog opens, so
        // the user reads the error over the state after the rollback.
        system.HideProgress();
        Window.LoadJournal(Window.KladdeId());
        Dialogs().error(QString::fromUtf8(e.what()));
        return;
    }
    system.HideProgress();
    Window.LoadJournal(Window.KladdeId());
    // Reached when the file had payments but all were turned down. Unlike a file with none, it has
    // been registered and committed, and it goes on to the archive.
    if (result.Betalinger == 0)
        Dialogs().information(QStringLiteral("Filen indeholder ingen indbetalinger at indlæse."));
    list->ReportRejected();
    try {
        // Has its own try block, since the rollback in the one above must not run for a failure
        // after the commit.
        arkiver(file);
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
    }
}

namespace {

// The field checks' look-ups in the window's transaction (accounts) and the system object's read
// transaction (partners), always of the current set of books.
class DbKladdeOpslag : public TKladdeImportOpslag
{
public:
    // Keeps a reference to the window's transaction, which must stay alive as long as the look-up
    // object is in use.
    DbKladdeOpslag(db::Transaction &Transaction)
        : system(RequireOkonomiSystem())
        , transaction(Transaction)
    {}
    // A text that is not a whole number gives no account without asking the database, and
    // ValiderKladdeImportFelt treats it like an unknown number. The query runs in the transaction
    // that koerKomponent has already started.
    std::optional<int> KontoIdAfNr(const QString &KontoNr) override
    {
        bool number = false;
        const qint64 nr = KontoNr.toLongLong(&number);
        if (!number)
            return std::nullopt;
        db::Query q(system.Database(), transaction,
                    QStringLiteral("SELECT K.ID, K.SPAERRET, K.KONTONR FROM TUVOFI_KONTO K WHERE "
                                   "K.DELETED = 0 AND K.KONTONR = :KONTONR AND K.KONTOTYPE_ID IN "
                                   "(1, 2) AND K.REGNSKABS_ID = :REGNSKABS_ID"));
        q.setParam(QStringLiteral("KONTONR"), nr);
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.execQuery();
        if (q.eof())
            return std::nullopt;
        return q.field(0).asInteger();
    }
    // The customer type narrows the search only when the value carried one; otherwise the number
    // alone decides, and the first row is taken.
    std::optional<int> PartnerIdAfNr(qint64 PartnerNr, std::optional<QChar> Kundetype) override
    {
        QString sql = QStringLiteral("SELECT PA.ID FROM TUVOPA_PARTNER PA WHERE PA.PARTNERNR = "
                                     ":PARTNERNR AND PA.DELETED = 0 AND PA.REGNSKABS_ID = "
                                     ":REGNSKABS_ID");
        if (Kundetype)
            sql += QStringLiteral(" AND PA.KUNDETYPE = :KUNDETYPE");
        // koerKomponent starts the window's transaction but not this one, so it is started here
        // when needed.
        system.ReadTransaction().startIfNeeded();
        db::Query q(system.Database(), system.ReadTransaction(), sql);
        q.setParam(QStringLiteral("PARTNERNR"), QString::number(PartnerNr));
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        // Must follow the same condition as the SQL above, since the parameter exists in the text
        // only then.
        if (Kundetype)
            q.setParam(QStringLiteral("KUNDETYPE"), QString(*Kundetype));
        q.execQuery();
        if (q.eof())
            return std::nullopt;
        return q.field(0).asInteger();
    }
    bool SpringLinjeOver(const QString &Spoergsmaal, const QString &Caption) override
    {
        return Dialogs().askYesNo(Spoergsmaal, Caption);
    }
    void Besked(const QString &Tekst, const QString &Caption) override
    {
        Dialogs().warning(Tekst, Caption);
    }

private:
    TVindropOkonomiSystem &system;
    db::Transaction &transaction;
};

// Runs a prepared component for either import. The order matters: pending edits are saved and the
// transaction started before Execute, the log is written before the commit, and the window is
// refreshed only once the lines stand.
void koerKomponent(TfrmPosteringsKladde &Window, TvndCSVImport &Import, TKladdeImportArt Art,
                   const QString &LogNavn)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Transaction &tr = Window.Transaction();
    Window.SavePending();
    tr.startIfNeeded();
    Import.SetDatabase(&system.Database());
    Import.SetTransaction(&tr);
    auto opslag = std::make_shared<DbKladdeOpslag>(tr);
    // The settings are copied before the run, so one date format and one collective account apply
    // to the whole file.
    const TKladdeImportIndstillinger indstillinger{system.Config().POSTKLADDE_DATOIMPORTFORMAT,
                                                   system.Config().SAMLEDEBITOR_KONTO_ID};
    // Captures by value, with the look-up object shared, so the callback does not depend on this
    // function's locals while the component holds it.
    Import.OnValidateField = [Art, indstillinger,
                              opslag](const QString &Felt, const QString &Visning, QString &Value,
                                      QString &Error, int LineNo, const QString &Line) {
        ValiderKladdeImportFelt(Art, indstillinger, *opslag, Felt, Visning, Value, Error, LineNo,
                                Line);
    };
    // A false result and a run that did not complete are treated alike: no log, no commit and no
    // reload of the journal.
    const bool executed = Import.Execute();
    if (!executed || !Import.Completed()) {
        // The component gave back what it wrote; nothing of the run is committed.
        if (tr.active())
            tr.rollbackRetaining();
        return;
    }
    try {
        // The log shares the transaction with the lines. If writing it fails, the imported lines
        // are rolled back too, and the exception goes on to the caller.
        UvoWriteImportLog(tr, LogNavn, Import.ImportFilename, Import.ImportLog());
        tr.commitRetaining();
    } catch (const std::exception &) {
        if (tr.active())
            tr.rollbackRetaining();
        throw;
    }
    Window.LoadJournal(Window.KladdeId());
    Window.SaveOrder();
    Window.RefreshReconciliation();
    QString ids;
    Window.BuildPostingLines(true, true, ids);
}

// The opener lives in a function-local static, created on first use, so it can be set during
// start-up whatever the order in which files are initialised. Until then it is empty and tests as
// false.
TProloenIndlaesningerAabner &aabner()
{
    static TProloenIndlaesningerAabner value;
    return value;
}

} // namespace

// The ids of the journal and the books are already written into the statement, so the receiver
// fields cover what varies per line. Their names must match both the statement's parameters and
// the names ValiderKladdeImportFelt tests for.
void KladdeImporterCsv(TfrmPosteringsKladde &Window)
{
    const TUvoConfig &c = RequireOkonomiSystem().Config();
    TvndCSVImport import;
    import.FormCaption = QStringLiteral("Kladde import");
    import.InsertSQL = {
        KladdeLinjeStatement(TKladdeLinjeForm::Csv, Window.KladdeId(), c.RegnskabsId)};
    import.AddRecieverField(QStringLiteral("TEKST"), QStringLiteral("Tekst"), {}, {});
    import.AddRecieverField(QStringLiteral("BELOB"), QStringLiteral("Beløb"), {}, {});
    import.AddRecieverField(QStringLiteral("MOD_KONTO_ID"), QStringLiteral("1. Konto"), {}, {});
    import.AddRecieverField(QStringLiteral("MOD_PARTNER_ID"), QStringLiteral("1. Debitor/Kreditor"),
                            {}, {});
    import.AddRecieverField(QStringLiteral("KONTO_ID"), QStringLiteral("2. Konto"), {}, {});
    import.AddRecieverField(QStringLiteral("PARTNER_ID"), QStringLiteral("2. Debitor/Kreditor"), {},
                            {});
    import.AddRecieverField(QStringLiteral("BILAGSNR"), QStringLiteral("Bilagsnr."), {}, {});
    import.AddRecieverField(QStringLiteral("DATO"), QStringLiteral("Dato"), {}, {});
    koerKomponent(Window, import, TKladdeImportArt::Csv, QStringLiteral("CSV import"));
}

// Field selection and options are hidden, so the three receiver fields come with preset values
// where the CSV import passes none. Voucher number and sign are handled in the Payroll form of the
// statement.
void KladdeImporterProloen(TfrmPosteringsKladde &Window)
{
    const TUvoConfig &c = RequireOkonomiSystem().Config();
    TvndCSVImport import;
    import.FormCaption = QStringLiteral("Proløn import");
    import.InsertSQL = {
        KladdeLinjeStatement(TKladdeLinjeForm::Payroll, Window.KladdeId(), c.RegnskabsId)};
    import.ShowFieldSelection = false;
    import.ShowOptions = false;
    import.AddRecieverField(QStringLiteral("TEKST"), QStringLiteral("Tekst"), {},
                            QStringLiteral("8"));
    import.AddRecieverField(QStringLiteral("BELOB"), QStringLiteral("Beløb"), {},
                            QStringLiteral("5"));
    import.AddRecieverField(QStringLiteral("MOD_KONTO_ID"), QStringLiteral("1. Konto"), {},
                            QStringLiteral("2"));
    koerKomponent(Window, import, TKladdeImportArt::Payroll, QStringLiteral("Proløn"));
}

// Replaces an earlier opener; passing an empty function clears it.
void SetProloenIndlaesningerAabner(TProloenIndlaesningerAabner Aabner)
{
    aabner() = std::move(Aabner);
}

// Returns a reference to the stored opener itself, so a later call to the setter shows through it.
const TProloenIndlaesningerAabner &ProloenIndlaesningerAabner()
{
    return aabner();
}

void KladdeValgtAfBrugeren(TfrmPosteringsKladde &Window)
{
    // Starts something only for a stored journal that is loaded, has no lines and is not shown in
    // the deleted view. Choosing a journal that already has lines therefore does not import again.
    if (Window.KladdeId() <= 0 || Window.SlettetVisning() || !Window.Linjer().active() ||
        !Window.Linjer().isEmpty())
        return;
    // No file name is passed, so the file comes from the path setting. This branch needs no
    // reload, since the import loads the journal again itself after its attempt to write.
    if (Window.Kladdetype() == 1) {
        KladdeImporterIndbetaling(Window);
    } else if (Window.KladdeId() == RequireOkonomiSystem().Config().PROLOEN_KLADDE_ID &&
               ProloenIndlaesningerAabner()) {
        // The journal is loaded again once the opener returns, to show lines that may have been
        // added meanwhile.
        ProloenIndlaesningerAabner()(&Window);
        Window.LoadJournal(Window.KladdeId());
    }
}
