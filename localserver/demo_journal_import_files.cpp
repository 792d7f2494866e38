/*
 * Builds two sample files of 128-character payment records from demo invoices in the school
 * database, then points two path settings at their folders. Partner numbers and amounts are read
 * in one transaction and turned into records in memory by the helpers. Both files are saved next,
 * and the settings are updated in a second transaction. That order means a missing invoice or a
 * failed save raises before the settings are touched.
 */
#include "localserver/demo_journal_import_files.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "localserver/demo_payment_files.h"
#include "localserver/local_error.h"

#include <initializer_list>
#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <utility>

namespace local {

namespace {

// Positions are 1-based, and a later field overwrites an earlier one where they overlap. An empty
// value leaves its columns blank. A value running past column 128 lengthens the text, so the end
// is cut again before the line break. Latin-1 gives one byte per character, which keeps columns
// equal to byte offsets.
QByteArray bsRecord(std::initializer_list<std::pair<int, QString>> Fields)
{
    QString text(128, u' ');
    for (const auto &[position, value] : Fields)
        text.replace(position - 1, value.size(), value);
    return text.left(128).toLatin1() + "\r\n";
}

// Pads but does not cut: 450 in width 5 gives "00450", while a number with more digits than Width
// would run into the next field.
QString nuller(qint64 Value, int Width)
{
    return QString::number(Value).rightJustified(Width, u'0');
}

struct Invoice
{
    // The amount is in hundredths, as the query multiplies by 100 before its cast: 125.50 becomes
    // 12550.
    QString partnerNr;
    qint64 oere = 0;
};

Invoice invoiceOf(db::Database &School, db::Transaction &Read, int Id)
{
    // COALESCE keeps a line without MOMSBELOB in the sum, since a null term would make SUM skip
    // that line. The join makes an invoice without its partner row count as missing too.
    db::Query q(School, Read,
                QStringLiteral("SELECT P.PARTNERNR, (SELECT CAST(SUM(L.ANTAL * L.STKPRIS + "
                               "COALESCE(L.MOMSBELOB, 0)) * 100 AS BIGINT) FROM TUVOPA_BILAGSLINJE "
                               "L WHERE L.BILAGS_ID = B.ID AND L.DELETED = 0) FROM TUVOPA_BILAG B "
                               "JOIN TUVOPA_PARTNER P ON P.ID = B.PARTNER_ID WHERE B.ID = :ID"));
    q.setParam(QStringLiteral("ID"), Id);
    q.execQuery();
    if (q.eof())
        fail(QStringLiteral("Demofakturaen %1 mangler").arg(Id));
    return {q.field(0).asString().trimmed(), q.field(1).variant().toLongLong()};
}

// A charge of section 0211: the code, the customer number, the voucher, the day and the amount.
QByteArray charge(const char *Code, const QString &PartnerNr, int VoucherId, const QDate &Day,
                  qint64 Oere)
{
    // A VoucherId of 0 leaves the field at 70 blank. The 13 digits from 116 end exactly at column
    // 128.
    return bsRecord({{1, "BS042"},
                     {14, QLatin1String(Code)},
                     {29, PartnerNr.rightJustified(12, u'0')},
                     {56, "1"},
                     {70, VoucherId > 0 ? QString::number(VoucherId) : QString()},
                     {104, Day.toString(QStringLiteral("ddMMyy"))},
                     {116, nuller(Oere, 13)}});
}

void gemFil(const QString &File, const QByteArray &Data)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was.
    QSaveFile out(File);
    if (!out.open(QIODevice::WriteOnly) || out.write(Data) != Data.size() || !out.commit())
        fail(QStringLiteral("Kan ikke skrive %1").arg(File));
}

} // namespace

DemoJournalImportFiles writeDemoJournalImportFiles(db::Database &School, const QString &Folder,
                                                   const QString &ArchiveFolder,
                                                   const QDate &FirstDay)
{
    for (const QString &folder : {Folder, ArchiveFolder})
        if (!QDir().mkpath(folder))
            fail(QStringLiteral("Kan ikke oprette %1").arg(folder));
    const QDir dir(Folder);
    const DemoJournalImportFiles files{
        dir.absoluteFilePath(QStringLiteral("Betalingsservice-indbetalinger.txt")),
        dir.absoluteFilePath(QStringLiteral("FI-kort-indbetalinger.txt"))};
    const QDate secondDay = FirstDay.addDays(1);
    QByteArray bs, card;
    {
        db::Transaction read(School, db::Transaction::readParams);
        const Invoice charged = invoiceOf(School, read, demoChargedInvoiceId);
        const Invoice rejected = invoiceOf(School, read, demoRejectedInvoiceId);
        const Invoice banked = invoiceOf(School, read, demoBankInvoiceId);
        // The third charge has a fixed payer number, no voucher and 12500, that is 125.00.
        bs = bsRecord({{1, "BS002"}}) + bsRecord({{1, "BS012"}, {14, "0211"}}) +
             charge("0236", charged.partnerNr, demoChargedInvoiceId, FirstDay, charged.oere) +
             charge("0237", rejected.partnerNr, demoRejectedInvoiceId, FirstDay, rejected.oere) +
             charge("0236", QStringLiteral("99999"), 0, secondDay, 12500) +
             charge("0236", banked.partnerNr, demoBankInvoiceId, secondDay, banked.oere) +
             bsRecord({{1, "BS092"}}) + bsRecord({{1, "BS992"}});
        // The padded number fills columns 33 to 44, directly before "02" at 45. The fee 450 is
        // written as 00450 in columns 48 to 52.
        card = bsRecord({{1, "BS002"}}) + bsRecord({{1, "BS012"}, {14, "0215"}}) +
               bsRecord({{1, "BS042"},
                         {14, "0297"},
                         {33, banked.partnerNr.rightJustified(12, u'0')},
                         {45, "02"},
                         {47, "1"},
                         {48, nuller(450, 5)},
                         {73, QString::number(demoBankInvoiceId)},
                         {104, FirstDay.toString(QStringLiteral("ddMMyy"))},
                         {116, nuller(banked.oere, 13)}}) +
               bsRecord({{1, "BS092"}}) + bsRecord({{1, "BS992"}});
        read.commit();
    }
    gemFil(files.Betalingsservice, bs);
    gemFil(files.FiKort, card);

    db::Transaction write(School, db::Transaction::writeParams);
    db::TransactionGuard guard(write);
    db::Query q(School, write,
                QStringLiteral("UPDATE TUVOSYS_PATH SET PATH = :PATH WHERE NAVN = :NAVN"));
    // One statement serves both settings with new parameters. The rows must exist already, as
    // nothing is inserted.
    for (const auto &[name, folder] :
         {std::pair{QStringLiteral("INDBETALINGER_INDLAES"), Folder},
          std::pair{QStringLiteral("INDBETALINGER_ARKIV"), ArchiveFolder}}) {
        q.setParam(QStringLiteral("PATH"), QDir::toNativeSeparators(QDir(folder).absolutePath()));
        q.setParam(QStringLiteral("NAVN"), name);
        q.execQuery();
    }
    guard.commit();
    return files;
}

} // namespace local
