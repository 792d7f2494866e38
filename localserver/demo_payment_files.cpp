/*
 * Writes three sample payment files from demo invoices and a reminder in the school database, then
 * sets the import folder to where they lie. The lookups give due date, amount and customer, and
 * the record helpers place these at fixed columns, with a check digit in the OCR references. The
 * reads share one transaction. The files are saved after it, and the setting is updated last in a
 * transaction of its own, so a missing demo row or a failed save raises before the setting
 * changes.
 */
#include "localserver/demo_payment_files.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "localserver/local_error.h"

#include <initializer_list>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <utility>

namespace local {

namespace {

// A record of Length blanks with the texts at their 1-based positions.
QByteArray record(int Length, std::initializer_list<std::pair<int, QString>> Fields)
{
    // No line ending is added here: the 80-byte file runs its records together, while the 128-byte
    // files get theirs from lines(). A value reaching past Length makes the text longer, hence the
    // cut at the end.
    QString text(Length, u' ');
    for (const auto &[position, value] : Fields)
        text.replace(position - 1, value.size(), value);
    return text.left(Length).toLatin1();
}

QString zeros(qint64 Value, int Width)
{
    // A value wider than Width is kept whole and would spill into the following columns, so the
    // widths must fit the amounts.
    return QString::number(Value).rightJustified(Width, u'0');
}

// The reference of an OCR line: the number in 12 digits, the type code and the modulus-10 check
// digit (every other digit from the right doubled).
QString reference(int Number, const char *TypeCode)
{
    // For 94204 and "01" the digits are 00000009420401. From the right, the doubled digits 1, 4, 2
    // and 9 give 2, 8, 4 and 9, and the undoubled 4 adds 4. The sum is 27, so the check digit is 3
    // and the reference is 000000094204013, always 15 digits for a number of up to 12.
    const QString digits = zeros(Number, 12) + QLatin1String(TypeCode);
    int sum = 0;
    bool doubled = true;
    for (qsizetype i = digits.size() - 1; i >= 0; --i, doubled = !doubled) {
        int d = digits.at(i).unicode() - u'0';
        // Subtracting 9 equals adding the two digits of the product: 9 doubled is 18, which counts
        // as 1 + 8 = 9.
        if (doubled)
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten; otherwise the
    // reference would be one digit too long.
    return digits + QString::number((10 - sum % 10) % 10);
}

// Holds an invoice or a reminder alike, so that fiPayment can take both.
struct DemoVoucher
{
    QDate due;
    qint64 oere = 0;
    int partnerId = 0;
};

DemoVoucher voucherOf(db::Database &School, db::Transaction &Read, int Id)
{
    // A deleted invoice or one without a due date is refused, because the due date goes into the
    // payment records. The amount is the sum of the undeleted lines in hundredths.
    db::Query q(School, Read,
                QStringLiteral("SELECT B.FORFALDSDATO, B.PARTNER_ID, (SELECT CAST(SUM(L.ANTAL * "
                               "L.STKPRIS + COALESCE(L.MOMSBELOB, 0)) * 100 AS BIGINT) FROM "
                               "TUVOPA_BILAGSLINJE L WHERE L.BILAGS_ID = B.ID AND L.DELETED = 0) "
                               "FROM TUVOPA_BILAG B WHERE B.ID = :ID AND B.DELETED = 0"));
    q.setParam(QStringLiteral("ID"), Id);
    q.execQuery();
    if (q.eof() || q.field(0).isNull())
        fail(QStringLiteral("Demofakturaen %1 mangler eller har ingen forfaldsdato").arg(Id));
    return {q.field(0).asDate(), q.field(2).variant().toLongLong(), q.field(1).asInteger()};
}

// The reminder's due date, and the balance it reminded of: the customer's postings up to it.
DemoVoucher reminderOf(db::Database &School, db::Transaction &Read, int Id)
{
    // The cast drops the time of CREATED, so postings dated on the day the reminder was made count
    // in full, and later ones do not. Only postings of the reminder's own set of books are summed.
    db::Query q(School, Read,
                QStringLiteral("SELECT R.FORFALDSDATO, R.PARTNER_ID, (SELECT CAST(SUM(P.BELOB) * "
                               "100 AS BIGINT) FROM TUVOFI_POSTERING P WHERE P.PARTNER_ID = "
                               "R.PARTNER_ID AND P.REGNSKABS_ID = R.REGNSKABS_ID AND P.DELETED = "
                               "0 AND P.DATO <= CAST(R.CREATED AS DATE)) FROM "
                               "TUVOPA_RYKKERHISTORIK R WHERE R.ID = :ID AND R.DELETED = 0"));
    q.setParam(QStringLiteral("ID"), Id);
    q.execQuery();
    if (q.eof() || q.field(0).isNull())
        fail(QStringLiteral("Demorykkeren %1 mangler eller har ingen forfaldsdato").arg(Id));
    return {q.field(0).asDate(), q.field(2).variant().toLongLong(), q.field(1).asInteger()};
}

QString partnerNrOf(db::Database &School, db::Transaction &Read, int PartnerId)
{
    db::Query q(School, Read,
                QStringLiteral("SELECT PARTNERNR FROM TUVOPA_PARTNER WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), PartnerId);
    q.execQuery();
    if (q.eof())
        fail(QStringLiteral("Demokunden %1 mangler").arg(PartnerId));
    // Trimmed because bsCharge pads with zeros to 12 columns, where trailing blanks would take the
    // place of digits.
    return q.field(0).asString().trimmed();
}

QByteArray fiPayment(const DemoVoucher &Payment, const QString &Reference)
{
    // The due date serves as both dates of the record, at 6 and at 57. The 15-digit reference
    // fills columns 20 to 34.
    const QString date = Payment.due.toString(QStringLiteral("yyyyMMdd"));
    return record(128, {{1, "FI030"},
                        {6, date},
                        {14, "71"},
                        {20, Reference},
                        {57, date},
                        {65, zeros(Payment.oere, 15)},
                        {102, "00"},
                        {104, zeros(0, 9)},
                        {113, "N"}});
}

QByteArray bsCharge(const char *Code, const QString &PartnerNr, int VoucherId,
                    const DemoVoucher &Voucher)
{
    // The customer number is zero-filled to the right edge of its field, but the voucher id starts
    // at 70 with blanks after it.
    return record(128, {{1, "BS042"},
                        {14, QLatin1String(Code)},
                        {29, PartnerNr.rightJustified(12, u'0')},
                        {56, "1"},
                        {70, QString::number(VoucherId)},
                        {104, Voucher.due.toString(QStringLiteral("ddMMyy"))},
                        {116, zeros(Voucher.oere, 13)}});
}

QByteArray lines(std::initializer_list<QByteArray> Lines)
{
    // Every record gets a line break, the last one too.
    QByteArray data;
    for (const QByteArray &line : Lines)
        data += line + "\r\n";
    return data;
}

void save(const QString &File, const QByteArray &Data)
{
    QSaveFile out(File);
    if (!out.open(QIODevice::WriteOnly) || out.write(Data) != Data.size() || !out.commit())
        fail(QStringLiteral("Kan ikke skrive %1").arg(File));
}

} // namespace

QStringList writeDemoPaymentFiles(db::Database &School, const QString &Folder)
{
    if (!QDir().mkpath(Folder))
        fail(QStringLiteral("Kan ikke oprette %1").arg(Folder));
    const QDir dir(Folder);
    // The order is fixed: the saves below go by index, and the caller receives the same list.
    const QStringList files = {dir.absoluteFilePath(QStringLiteral("FI-indbetalinger.txt")),
                               dir.absoluteFilePath(QStringLiteral("Betalingsservice.txt")),
                               dir.absoluteFilePath(QStringLiteral("Bank-indbetalinger.dat"))};
    QByteArray fi, bs, bank;
    {
        db::Transaction read(School, db::Transaction::readParams);
        const DemoVoucher fiInvoice = voucherOf(School, read, demoFiInvoiceId);
        const DemoVoucher reminder = reminderOf(School, read, demoReminderId);
        fi =
            lines({record(128, {{1, "FI010"}, {56, "01"}}), record(128, {{1, "FI020"}, {64, "02"}}),
                   fiPayment(fiInvoice, reference(demoFiInvoiceId, "01")),
                   fiPayment(reminder, reference(demoReminderId, "03")),
                   record(128, {{1, "FI080"}}), record(128, {{1, "FI090"}})});

        const DemoVoucher charged = voucherOf(School, read, demoChargedInvoiceId);
        const DemoVoucher rejected = voucherOf(School, read, demoRejectedInvoiceId);
        // All three charges carry this one customer number, so the rejected invoice must belong to
        // the same customer as the charged one.
        const QString partnerNr = partnerNrOf(School, read, charged.partnerId);
        // The "0239" record repeats the invoice, date and amount of the "0236" record, so that the
        // charge is completed and then reversed in the same file.
        bs = lines({record(128, {{1, "BS002"}}), record(128, {{1, "BS012"}, {14, "0211"}}),
                    bsCharge("0236", partnerNr, demoChargedInvoiceId, charged),
                    bsCharge("0237", partnerNr, demoRejectedInvoiceId, rejected),
                    bsCharge("0239", partnerNr, demoChargedInvoiceId, charged),
                    record(128, {{1, "BS092"}}), record(128, {{1, "BS992"}})});

        const DemoVoucher banked = voucherOf(School, read, demoBankInvoiceId);
        // Three 80-byte records without line breaks, 240 bytes in all. The extra leading zero
        // widens the 15-digit reference to the 16 columns from 21 to 36.
        bank = record(80, {{1, "01"}}) +
               record(80, {{1, "10"},
                           {13, banked.due.toString(QStringLiteral("yyMMdd"))},
                           {19, "71"},
                           {21, u'0' + reference(demoBankInvoiceId, "01")},
                           {60, "0"},
                           {65, zeros(banked.oere, 14)}}) +
               record(80, {{1, "90"}});
        read.commit();
    }
    save(files[0], fi);
    save(files[1], bs);
    save(files[2], bank);

    db::Transaction write(School, db::Transaction::writeParams);
    db::TransactionGuard guard(write);
    // Only the undeleted settings row of set of books 1 is changed; the folder is stored as an
    // absolute path, independent of the working directory.
    db::Query q(School, write,
                QStringLiteral("UPDATE TUVOSYS_INDSTILLINGER SET INDB_IMPORTMAPPE = :MAPPE WHERE "
                               "REGNSKABS_ID = 1 AND DELETED = 0"));
    q.setParam(QStringLiteral("MAPPE"), QDir::toNativeSeparators(dir.absolutePath()));
    q.execQuery();
    guard.commit();
    return files;
}

} // namespace local
