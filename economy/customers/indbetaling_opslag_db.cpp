/*
 * Answers the payment import's questions from the books and turns a payment file on disk into a
 * payment list. The two partner look-ups each keep a prepared statement, voucher and reminder
 * questions go to one TUvoBilagOpslag member, and TIndbetalingOpslagDb passes OCR questions on to
 * the TOcrOpslagDb it owns. Look-ups run in the economy system's read transaction. Nets statuses
 * and the file registration are written in the transaction the caller hands in, so they stand or
 * fall with the import. Prefetch belongs between reading a list and asking about its payments one
 * by one.
 */
#include "economy/customers/indbetaling_opslag_db.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"

#include <limits>
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <stdexcept>
#include <utility>

namespace {

// Prepared on first use and run again with new values.
db::Query &opslagStatement(std::unique_ptr<db::Query> &Statement, db::Database &Database,
                           db::Transaction &Transaction, const QString &Sql)
{
    // The SQL text counts on the first call only. Later calls reuse the statement in the caller's
    // slot, so a slot must stay with one fixed text.
    if (!Statement) {
        Statement = std::make_unique<db::Query>(Database, Transaction, Sql);
        Statement->prepare();
    }
    // Runs on each call, not just the first, so that a transaction ended between two look-ups is
    // started again before the kept statement runs.
    Transaction.startIfNeeded();
    return *Statement;
}

} // namespace

// The references are fetched once and kept, so the economy system object must outlive this one.
// Members are initialised in the order the class declares them, and bilag must stay last of these
// four because it is built from the other three.
TOcrOpslagDb::TOcrOpslagDb()
    : database(RequireOkonomiSystem().Database())
    , transaction(RequireOkonomiSystem().ReadTransaction())
    , config(RequireOkonomiSystem().Config())
    , bilag(database, transaction, config.RegnskabsId)
{}

// Defined here and not in the header, where db::Query is only declared: unique_ptr needs the full
// type to delete the statements.
TOcrOpslagDb::~TOcrOpslagDb() = default;

QString TOcrOpslagDb::FiKreditorIdent()
{
    return config.FI_KREDITOR_IDENT;
}

QString TOcrOpslagDb::UvoGetBilagNummer(int BilagsId)
{
    return bilag.BilagNummer(BilagsId);
}

int TOcrOpslagDb::UvoGetPartnerIdOfBilag(int BilagsId)
{
    return bilag.PartnerIdOfBilag(BilagsId);
}

int TOcrOpslagDb::UvoGetPartnerIdOfRykker(int RykkerId)
{
    return bilag.PartnerIdOfRykker(RykkerId);
}

int TOcrOpslagDb::PartnerIdOfPartnerNr(const QString &PartnerNr)
{
    // Should two live partners share the number, FIRST 1 with ORDER BY makes the lowest ID the
    // answer each time.
    db::Query &q = opslagStatement(
        partnerIdQuery, database, transaction,
        QStringLiteral("SELECT FIRST 1 P.ID FROM TUVOPA_PARTNER P WHERE P.PARTNERNR = :PARTNERNR "
                       "AND P.REGNSKABS_ID = :REGNSKABS_ID AND P.DELETED = 0 ORDER BY P.ID"));
    q.setParam(QStringLiteral("PARTNERNR"), PartnerNr);
    q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    q.execQuery();
    // 0 stands for no such partner. The value is copied out before close ends the cursor, and
    // close leaves the kept statement ready for new values.
    const int id = q.eof() ? 0 : q.field(0).asInteger();
    q.close();
    return id;
}

QString TOcrOpslagDb::PartnerNrOfPartnerId(int PartnerId)
{
    // The set of books is part of the condition, so the ID of a partner in another set gives an
    // empty string, just as a deleted one does.
    db::Query &q = opslagStatement(
        partnerNrQuery, database, transaction,
        QStringLiteral("SELECT P.PARTNERNR FROM TUVOPA_PARTNER P WHERE P.ID = :PARTNER_ID AND "
                       "P.REGNSKABS_ID = :REGNSKABS_ID AND P.DELETED = 0"));
    q.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    q.execQuery();
    const QString number = q.eof() ? QString() : q.field(0).asString();
    q.close();
    return number;
}

TIndbetalingOpslagDb::TIndbetalingOpslagDb() = default;
TIndbetalingOpslagDb::~TIndbetalingOpslagDb() = default;

bool TIndbetalingOpslagDb::PbsBruger()
{
    return RequireOkonomiSystem().Config().PBS_BRUGER;
}

QDate TIndbetalingOpslagDb::BilagForfaldsdato(int BilagsId)
{
    return ocr.Bilag().BilagForfaldsdato(BilagsId);
}

QDate TIndbetalingOpslagDb::RykkerForfaldsdato(int RykkerId)
{
    return ocr.Bilag().RykkerForfaldsdato(RykkerId);
}

void TIndbetalingOpslagDb::UvoSetInvoicePaymentStatus(int Status, int InvoiceId,
                                                      db::Transaction *Transaction)
{
    // Refused outright instead of falling back on the read transaction: the status has to be
    // committed or rolled back together with the caller's import.
    if (!Transaction)
        throw std::runtime_error("Fejl ved opdatering af afmeldte og afviste indbetalinger!");
    ::UvoSetInvoicePaymentStatus(Status, InvoiceId, *Transaction);
}

// Inserts first and lets the table's unique key tell whether the file is known, instead of asking
// beforehand. That also holds when two imports of the same file run at once.
void TIndbetalingOpslagDb::RegisterPaymentFile(const QString &Fingerprint, const QString &FileName,
                                               int Count, db::Transaction *Transaction)
{
    // A SHA-256 is 32 bytes, so 64 hex digits. A list that never got a fingerprint has size 0 and
    // stops here.
    if (!Transaction || Fingerprint.size() != 64)
        throw std::invalid_argument("RegisterPaymentFile: ingen transaktion eller fil");
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // Taken from the caller's transaction, so that statement and transaction belong to the same
    // database.
    db::Database &database = *Transaction->database();
    Transaction->startIfNeeded();
    try {
        db::Query q(database, *Transaction,
                    QStringLiteral("INSERT INTO TUVOFI_INDBETALINGSFIL (ID, REGNSKABS_ID, "
                                   "FINGERPRINT, FILNAVN, ANTAL) VALUES "
                                   "(GEN_ID(GEN_TUVOFI_INDBETALINGSFIL_ID, 1), :REGNSKABS_ID, "
                                   ":FINGERPRINT, :FILNAVN, :ANTAL)"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.setParam(QStringLiteral("FINGERPRINT"), Fingerprint);
        // Only the first 255 characters of the name are stored. The file is recognised by its
        // fingerprint, so a cut name changes nothing there.
        q.setParam(QStringLiteral("FILNAVN"), FileName.left(255));
        q.setParam(QStringLiteral("ANTAL"), Count);
        q.execQuery();
    } catch (const EDBException &e) {
        // Only a unique violation can mean a file booked before; other database errors go on to
        // the caller unchanged.
        if (!e.isUniqueViolation())
            throw;
        // The failed insert is undone by itself; the transaction goes on to tell when.
        db::Query first(database, *Transaction,
                        QStringLiteral("SELECT F.CREATED FROM TUVOFI_INDBETALINGSFIL F WHERE "
                                       "F.REGNSKABS_ID = :REGNSKABS_ID AND F.FINGERPRINT = "
                                       ":FINGERPRINT"));
        first.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        first.setParam(QStringLiteral("FINGERPRINT"), Fingerprint);
        first.execQuery();
        // The colliding row may be out of sight, for instance when another transaction has not
        // committed it yet. Without a date to show, the original database error is passed on.
        if (first.eof())
            throw;
        throw EIndbetalingFejl(
            QStringLiteral("Indbetalingsfilen er allerede indlæst den ") +
            first.field(0).asDateTime().date().toString(QStringLiteral("dd-MM-yyyy")));
    }
}

void TIndbetalingOpslagDb::Prefetch(TIndbetalinger &List)
{
    QList<int> bilag, rykkere;
    for (int i = 0; i < List.Count(); ++i) {
        TIndbetaling &item = *List.GetItem(i);
        qint64 number = 0;
        const int kind = TOcr::DecodeReference(item.GetOcrReference(), number);
        // IDs are positive ints. A number such as 3000000000 would change value in the cast below
        // and name some other voucher.
        if (number < 1 || number > std::numeric_limits<int>::max())
            continue;
        if (kind == OcrKindBilag)
            bilag << int(number);
        else if (kind == OcrKindRykker)
            rykkere << int(number);
    }
    ocr.Bilag().Prefetch(bilag, rykkere);
}

TBetalingsserviceOpslag LoadBetalingsserviceOpslag(db::Database &Database,
                                                   db::Transaction &Transaction, int RegnskabsId)
{
    Transaction.startIfNeeded();
    QList<std::pair<int, QString>> debitorer;
    {
        // The inner block ends this statement before the next one is made; ORDER BY gives the
        // customers a fixed order.
        db::Query q(Database, Transaction,
                    QStringLiteral("SELECT P.ID, P.PARTNERNR FROM TUVOPA_PARTNER P WHERE "
                                   "P.DELETED = 0 AND P.KUNDETYPE = 'D' AND P.REGNSKABS_ID = "
                                   ":REGNSKABS_ID ORDER BY P.ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
        for (q.execQuery(); !q.eof(); q.next())
            debitorer.append({q.field(0).asInteger(), q.field(1).asString()});
    }
    QList<std::pair<int, int>> bilag;
    {
        // Vouchers without a partner are left out, so a null never ends up as partner 0 in the
        // pairs.
        db::Query q(Database, Transaction,
                    QStringLiteral("SELECT B.ID, B.PARTNER_ID FROM TUVOPA_BILAG B WHERE "
                                   "B.DELETED = 0 AND B.REGNSKABS_ID = :REGNSKABS_ID AND "
                                   "B.PARTNER_ID IS NOT NULL"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
        for (q.execQuery(); !q.eof(); q.next())
            bilag.append({q.field(0).asInteger(), q.field(1).asInteger()});
    }
    return BetalingsserviceOpslagOf(debitorer, bilag);
}

std::unique_ptr<TIndbetalinger> ReadPaymentFile(const QString &FileName, int Kind)
{
    // Checked before the file is opened, so an unknown kind raises without any reading.
    CheckPaymentFileKind(Kind);
    const QByteArray data = ReadPaymentFileBytes(FileName);
    // Stays empty for other files and for a kind named by the caller, which then need neither the
    // economy system nor its database.
    TBetalingsserviceOpslag sets;
    // Only the format detection reads Betalingsservice files, and only those begin so.
    if (Kind == IndbetalingsfilGenkend && data.startsWith("BS")) {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        sets = LoadBetalingsserviceOpslag(system.Database(), system.ReadTransaction(),
                                          system.Config().RegnskabsId);
    }
    // The bytes are read once, so the format check above, the reader and the fingerprint all see
    // the same content.
    std::unique_ptr<TIndbetalinger> list = ReadPaymentData(data, Kind, sets);
    list->FileName = QFileInfo(FileName).fileName();
    return list;
}
