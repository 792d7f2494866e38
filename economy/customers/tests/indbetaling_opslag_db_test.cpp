/*
 * Checks how incoming payments are looked up, recorded and booked, under the client's login
 * against the demo books. The fixture's import() takes a file the whole way: read, prefetch,
 * register, then a status or a journal line per payment, in one transaction. statuses() and
 * booked() turn the resulting rows into text, so a test can compare the books before and after.
 * The tests go from the status procedure and the look-ups on their own to complete files, with
 * school reading and preparing rows as the owner.
 */
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_formatting.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/indbetaling_opslag_db.h"
#include "economy/customers/indbetalinger.h"
#include "economy/customers/ocr.h"
#include "localserver/demo_payment_files.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// Incoming payments read against the demo books as the client's login: 94201 an unposted invoice
// of customer 86111 (PARTNERNR 86011), 94204 and 94208 posted invoices F000301 and F000302 of
// customers 86111 and 86112, 91400 a reminder of 86111 in set of books 1 (91401 its twin in set
// of books 2).
namespace economytest {

namespace {

// Builds a payment reference: the number padded with zeros to 12 digits, a two-digit type code and
// a check digit. For 94204 and "01" the part before the check digit is 00000009420401. In these
// tests 01 goes with voucher ids and 03 with reminder ids.
QString reference(qint64 Number, const QString &TypeCode)
{
    return UvoAddMod10CheckDigit(QString::number(Number).rightJustified(12, u'0') + TypeCode);
}

class IndbetalingOpslagDbTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        open();
    }

    // Runs the statements with the client's rights and returns the error text, which is empty when
    // they succeeded. Tests use it both for calls that must work and for writes the database must
    // refuse.
    QString asClient(const QStringList &statements, QVariant *Result = nullptr)
    {
        return tests::errorOfStatements(dm.pFIBDatabase, statements, Result);
    }

    QString value(const QString &sql) { return school.scalar(sql).toString(); }

    // The live statuses of the set of books as "voucher:status" in voucher order.
    QString statuses()
    {
        // Each call reads in a new transaction and so sees what has been committed by then. A
        // result such as "90060:1 94201:3" means that voucher 90060 has status 1 and voucher 94201
        // status 3; 90060 comes with the demo data.
        QStringList rows;
        db::Transaction read(school.database(), db::Transaction::readParams);
        db::Query q(school.database(), read,
                    "SELECT BILAG_ID, INDB_STATUS FROM TUVOPA_BILAG_INDB_STATUS WHERE DELETED = "
                    "0 AND REGNSKABS_ID = 1 ORDER BY BILAG_ID, ID");
        for (q.execQuery(); !q.eof(); q.next())
            rows << q.field(0).asString() + ":" + q.field(1).asString();
        return rows.join(u' ');
    }

    // What an import leaves: the lines of the payments journal, the statuses and the register.
    QString booked()
    {
        // The order of the parts matters to the tests: journal lines first, in the order they were
        // written, then the statuses, and last the register with file name and number of payments.
        // One test reads the first line and the end of this text.
        QStringList rows;
        db::Transaction read(school.database(), db::Transaction::readParams);
        db::Query q(school.database(), read,
                    "SELECT TEKST, BELOB, PARTNER_ID, PBS_STATUS_KODE FROM TUVOFI_POSTKLADDELINJE "
                    "WHERE POSTKLADDE_ID = 87200 AND DELETED = 0 ORDER BY ID");
        for (q.execQuery(); !q.eof(); q.next())
            rows << q.field(0).asString() + "|" + q.field(1).asString() + "|" +
                        q.field(2).asString() + "|" + q.field(3).asString();
        rows << statuses();
        rows << value("SELECT LIST(FILNAVN || ':' || ANTAL, ',') FROM TUVOFI_INDBETALINGSFIL");
        return rows.join(u'\n');
    }

    // The journal's payment import as far as the books go: in one transaction the file is
    // registered, each payment Nets completed gets a line and the others their status, or nothing
    // is written and the user is told why.
    bool import(const QString &File, bool rollBack = false)
    {
        // Declared outside the try block so that the catch block can still roll it back. It is not
        // started here but by the first work done in it.
        db::Transaction tr(dm.pFIBDatabase);
        try {
            std::unique_ptr<TIndbetalinger> list = ReadPaymentFile(File, IndbetalingsfilGenkend);
            TIndbetalingOpslagDb opslag;
            // Reads the look-ups for the whole list at once, so the loop below need not query for
            // each payment.
            opslag.Prefetch(*list);
            list->SetTransaction(&tr);
            // Registering comes first because it refuses a file that has been booked before, and
            // then no payment is touched. It shares the transaction with the lines, so a later
            // failure also undoes the registration and the file can be tried again.
            list->RegisterFile(nullptr, opslag);
            for (int i = 0; i < list->Count(); ++i) {
                // False means that the payment was not completed and has its status instead, so it
                // must not get a journal line.
                if (!list->RecordPaymentStatus(i, nullptr, opslag))
                    continue;
                TIndbetaling &item = *list->GetItem(i);
                db::Query q(dm.pFIBDatabase, tr,
                            "EXECUTE PROCEDURE SP_UVOPOSTKLADDELINJE_IU (NULL, 87200, :DATO, 1, "
                            "NULL, :PARTNER_ID, NULL, :TEKST, :BELOB, NULL, NULL, NULL, NULL, "
                            "0, 1, NULL, :FORFALDSDATO, NULL, :REFERENCE, :PBS_STATUS_KODE, "
                            "NULL)");
                const int partner = item.GetPartnerId(opslag);
                q.setParam("DATO", item.PaymentDate);
                // The look-up answers 0 when it finds no customer. That is stored as NULL, since 0
                // is not a customer's id.
                q.setParam("PARTNER_ID", partner > 0 ? QVariant(partner) : QVariant());
                q.setParam("TEKST", item.GetPostingText(opslag));
                // The amount is passed as decimal text, which avoids a detour through binary
                // floating point.
                q.setParam("BELOB", item.Amount.toString());
                const QDate due = item.GetDueDate(opslag);
                // An invalid QDate means that no due date was found, and it is stored as NULL.
                q.setParam("FORFALDSDATO", due.isValid() ? QVariant(due) : QVariant());
                q.setParam("REFERENCE", item.GetVoucherId());
                // The stored code is one higher than the kind: a completed payment of kind 1 is
                // written as 2, the last field in the journal line
                // "BS-Indbetaling|1250.00|86111|2".
                q.setParam("PBS_STATUS_KODE", item.GetTransactionKind() + 1);
                q.execQuery();
            }
            // Thrown after the last write and before the commit, so the rollback has a full set of
            // rows to undo.
            if (rollBack)
                throw std::runtime_error("afbrudt");
            tr.commit();
            return true;
        } catch (const std::exception &e) {
            // An error while reading the file comes before the transaction has started, and then
            // there is nothing to roll back.
            if (tr.active())
                tr.rollback();
            Dialogs().error(QString::fromUtf8(e.what()));
            return false;
        }
    }

    tests::TempDir dir;
};

} // namespace

TEST_F(IndbetalingOpslagDbTest, TheStatusProcedureKeepsOneLiveStatusPerInvoiceAndSetOfBooks)
{
    // The placeholders are the status and the set of books; the last argument is 0 to set a status
    // and 1 to delete it. arg() fills the lowest number first, so call.arg(3).arg(1) sets status 3
    // in set of books 1.
    const QString call = "EXECUTE PROCEDURE SP_UVO_BILAG_INDB_STATUS_IUD(94201, %1, %2, 0)";
    ASSERT_EQ(asClient({call.arg(3).arg(1)}), "");
    // The time stamp is the witness for the repeated call below: had the row been written again,
    // it could have changed while the status itself looked the same.
    const QString first = value("SELECT LASTUPDATE FROM TUVOPA_BILAG_INDB_STATUS WHERE BILAG_ID = "
                                "94201 AND DELETED = 0");
    ASSERT_EQ(asClient({call.arg(3).arg(1)}), "");
    EXPECT_EQ(statuses(), "90060:1 94201:3");
    EXPECT_EQ(value("SELECT LASTUPDATE FROM TUVOPA_BILAG_INDB_STATUS WHERE BILAG_ID = 94201 AND "
                    "DELETED = 0"),
              first)
        << "the same status again changes nothing";
    // A different status takes the place of the old one. 94201 is still listed once, now with 5
    // instead of 3.
    ASSERT_EQ(asClient({call.arg(5).arg(1)}), "");
    EXPECT_EQ(statuses(), "90060:1 94201:5");
    // Another set of books keeps its own.
    ASSERT_EQ(asClient({call.arg(4).arg(2)}), "");
    // Counted directly because statuses() shows set of books 1 alone. The two live rows are status
    // 5 in set 1 and status 4 in set 2.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOPA_BILAG_INDB_STATUS WHERE BILAG_ID = 94201 AND "
                    "DELETED = 0"),
              "2");
    // The database refuses a second live row, however it is written; a deleted one may stay.
    EXPECT_NE(asClient({"INSERT INTO TUVOPA_BILAG_INDB_STATUS (ID, BILAG_ID, INDB_STATUS, "
                        "DELETED, REGNSKABS_ID) VALUES (97001, 94201, 2, 0, 1)"}),
              "");
    EXPECT_EQ(asClient({"INSERT INTO TUVOPA_BILAG_INDB_STATUS (ID, BILAG_ID, INDB_STATUS, "
                        "DELETED, REGNSKABS_ID) VALUES (97002, 94201, 2, 1, 1)"}),
              "");
    // Deletes the status in set of books 1. The voucher then has no live status there, and the
    // next call shows that it can be given a new one.
    ASSERT_EQ(asClient({"EXECUTE PROCEDURE SP_UVO_BILAG_INDB_STATUS_IUD(94201, 5, 1, 1)"}), "");
    EXPECT_EQ(statuses(), "90060:1");
    ASSERT_EQ(asClient({call.arg(2).arg(1)}), "");
    EXPECT_EQ(statuses(), "90060:1 94201:2");
}

TEST_F(IndbetalingOpslagDbTest, RecordPaymentStatusWritesInTheImportsTransactionOnlyForNets)
{
    TIndbetalingOpslagDb opslag;
    TIndbetalinger list;
    // The payment is put together by hand, without a file: a reversed charge tied to invoice
    // 94201.
    TIndbetaling *charge = list.Add();
    charge->TransactionKind = IndbetalingTilbagefoert;
    charge->SetFileVoucherId(94201);

    // With this setting off, the reversed charge is let through like an ordinary payment: the call
    // returns true, writes no status and leaves MetRejected unset.
    OkonomiSystem()->Config().PBS_BRUGER = false;
    {
        db::Transaction tr(dm.pFIBDatabase);
        // The call below writes nothing while the setting is off, so the transaction is started by
        // hand for the commit that follows.
        tr.startIfNeeded();
        EXPECT_TRUE(list.RecordPaymentStatus(0, &tr, opslag));
        tr.commit();
    }
    EXPECT_FALSE(list.MetRejected);
    EXPECT_EQ(statuses(), "90060:1");

    OkonomiSystem()->Config().PBS_BRUGER = true;
    {
        db::Transaction tr(dm.pFIBDatabase);
        // False tells the import to skip the journal line. The status is written in the caller's
        // transaction, so the rollback here removes it and the commit in the next block keeps it.
        EXPECT_FALSE(list.RecordPaymentStatus(0, &tr, opslag));
        tr.rollback();
    }
    EXPECT_EQ(statuses(), "90060:1") << "a rolled back import leaves no status";
    {
        db::Transaction tr(dm.pFIBDatabase);
        EXPECT_FALSE(list.RecordPaymentStatus(0, &tr, opslag));
        tr.commit();
    }
    EXPECT_EQ(statuses(), "90060:1 94201:5");

    // A failure of the procedure raises its own message.
    charge->TransactionKind = IndbetalingAfvist;
    // A read-only transaction makes the database refuse the write. The user must then get the
    // import's own message and not the database's.
    db::Transaction readOnly(dm.pFIBDatabase, db::Transaction::readParams);
    EXPECT_EQ(messageOf([&] { list.RecordPaymentStatus(0, &readOnly, opslag); }),
              "Fejl ved opdatering af afmeldte og afviste indbetalinger!");
}

TEST_F(IndbetalingOpslagDbTest, LookUpsFindOnlyLiveRowsOfTheCurrentSetOfBooks)
{
    // Rows that must not be found: invoice 97101 is live but in set of books 2, 97102 is in set 1
    // but deleted, and customer 97111 is in set 2.
    school.exec("INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, NUMMER, FORFALDSDATO, "
                "DELETED) VALUES (97101, 2, 86111, 'F000900', '2026-12-20', 0)");
    school.exec("INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, NUMMER, FORFALDSDATO, "
                "DELETED) VALUES (97102, 1, 86111, 'F000901', '2026-12-20', 1)");
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "KUNDETYPE, PARTNERNR, DELETED) VALUES (97111, 2, 'DEBITOR', 88031, 'D', "
                "'55555', 0)");
    // The expected dates are read from the demo rows, so the test does not depend on which dates
    // they hold.
    const QDate reminderDue =
        school.scalar("SELECT FORFALDSDATO FROM TUVOPA_RYKKERHISTORIK WHERE ID = 91400").toDate();
    const QDate invoiceDue =
        school.scalar("SELECT FORFALDSDATO FROM TUVOPA_BILAG WHERE ID = 94204").toDate();
    // An invalid date is also what a failed look-up returns, so without this check a comparison
    // with reminderDue could succeed for the wrong reason.
    ASSERT_TRUE(reminderDue.isValid());

    TIndbetalingOpslagDb opslag;
    EXPECT_EQ(opslag.UvoGetBilagNummer(94204), "F000301");
    EXPECT_EQ(opslag.UvoGetPartnerIdOfBilag(94204), 86111);
    EXPECT_EQ(opslag.UvoGetPartnerIdOfRykker(91400), 86111);
    EXPECT_EQ(opslag.PartnerIdOfPartnerNr("86011"), 86111);
    EXPECT_EQ(opslag.PartnerNrOfPartnerId(86112), "86012");
    EXPECT_EQ(opslag.FiKreditorIdent(), "87654321");
    // The ids stand for another set of books, a deleted voucher and no voucher. They give the same
    // answers: an empty number, customer 0 and an invalid date.
    for (const int id : {97101, 97102, 0}) {
        EXPECT_EQ(opslag.UvoGetBilagNummer(id), "") << id;
        EXPECT_EQ(opslag.UvoGetPartnerIdOfBilag(id), 0) << id;
        EXPECT_FALSE(opslag.BilagForfaldsdato(id).isValid()) << id;
    }
    EXPECT_EQ(opslag.UvoGetPartnerIdOfRykker(91401), 0);
    EXPECT_EQ(opslag.PartnerIdOfPartnerNr("55555"), 0);
    EXPECT_EQ(opslag.PartnerNrOfPartnerId(97111), "");
    // The free helpers of the economy core answer alike.
    EXPECT_EQ(UvoGetBilagNummer(94208), "F000302");
    EXPECT_EQ(UvoGetBilagNummer(97101), "");
    EXPECT_EQ(UvoGetPartnerIdOfBilag(97101), 0);
    EXPECT_EQ(UvoGetPartnerIdOfRykker(91400), 86111);
    EXPECT_EQ(UvoGetPartnerIdOfRykker(91401), 0);

    // A payment's due date by the kind of its reference.
    const struct
    {
        QString reference;
        QDate due;
    } payments[] = {
        {reference(94204, "01"), invoiceDue}, {reference(91400, "03"), reminderDue},
        {reference(91401, "03"), QDate()},    {reference(97101, "01"), QDate()},
        {reference(86111, "02"), QDate()},    {reference(0, "01"), QDate()},
    };
    // The type code decides where the number is looked up: 01 among the vouchers, 03 among the
    // reminders. The customer reference with 02 gives no due date, and neither do the rows of set
    // of books 2 or the number 0.
    for (const auto &p : payments) {
        TIndbetaling item;
        item.OcrReference = p.reference;
        EXPECT_EQ(item.LookupDueDate(opslag), p.due) << p.reference.toStdString();
    }

    // Prefetched ids are answered alike, found or not.
    TIndbetalinger list;
    for (const QString &ref : {reference(94208, "01"), reference(97101, "01"),
                               reference(91400, "03"), reference(1234, "04")})
        list.Add()->OcrReference = ref;
    // A separate object, so its answers cannot come from what opslag has already looked up.
    TIndbetalingOpslagDb prefetched;
    prefetched.Prefetch(list);
    EXPECT_EQ(prefetched.UvoGetBilagNummer(94208), "F000302");
    EXPECT_EQ(prefetched.UvoGetPartnerIdOfBilag(94208), 86112);
    EXPECT_EQ(prefetched.UvoGetBilagNummer(97101), "");
    EXPECT_EQ(prefetched.RykkerForfaldsdato(91400), reminderDue);
    // Ids close together are read as a range, which keeps to the set of books and live rows too.
    school.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 97103; BEGIN WHILE (I <= 97110) DO BEGIN "
                "INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, PARTNER_ID, NUMMER, DELETED) VALUES "
                "(:I, 1, 86112, 'R' || :I, 0); I = I + 1; END END");
    // Ten consecutive ids: 97101 belongs to set of books 2, 97102 is deleted, and the eight from
    // 97103 to 97110 are live in set 1 with numbers R97103 to R97110.
    TIndbetalinger dense;
    for (int id = 97101; id <= 97110; ++id)
        dense.Add()->OcrReference = reference(id, "01");
    TIndbetalingOpslagDb ranged;
    ranged.Prefetch(dense);
    // Renames the vouchers after the prefetch. A look-up that went back to the database would now
    // answer X97103, so getting R97103 proves that the value was kept from the prefetch.
    school.exec("UPDATE TUVOPA_BILAG SET NUMMER = 'X' || ID WHERE ID BETWEEN 97101 AND 97110");
    EXPECT_EQ(ranged.UvoGetBilagNummer(97101), "");
    EXPECT_EQ(ranged.UvoGetBilagNummer(97102), "");
    EXPECT_EQ(ranged.UvoGetBilagNummer(97103), "R97103") << "read before the change";
    // 97110 is the last id of the range, so this also checks that the upper end is included.
    EXPECT_EQ(ranged.UvoGetPartnerIdOfBilag(97110), 86112);

    // The Betalingsservice sets: debtors and vouchers of this set of books only, numbers by value.
    const TBetalingsserviceOpslag sets =
        LoadBetalingsserviceOpslag(dm.pFIBDatabase, dm.pFIBTransactionRead, 1);
    EXPECT_EQ(sets.PartnerIdOfPartnerNr.value("86011"), 86111);
    // Tested with contains(), since value() would give a default id of 0 for a missing key and
    // hide the difference between absent and zero.
    EXPECT_FALSE(sets.PartnerIdOfPartnerNr.contains("55555"));
    EXPECT_EQ(sets.PartnerIdOfBilagsId.value(94204), 86111);
    EXPECT_FALSE(sets.PartnerIdOfBilagsId.contains(97101));
    EXPECT_FALSE(sets.PartnerIdOfBilagsId.contains(97102));
}

TEST_F(IndbetalingOpslagDbTest, APaymentFileIsBookedOnce)
{
    const QStringList files =
        local::writeDemoPaymentFiles(school.database(), dir.file("Indbetalinger"));
    const QString fi = files[0], bs = files[1];
    // The state before the first import, to compare with after the rollback.
    const QString before = booked();

    tests::ScriptedDialogs dialogs;
    // An import that rolls back leaves nothing, so the file can be imported again.
    EXPECT_FALSE(import(bs, true));
    // Clears the message import() showed for the forced failure, so that it does not mix with
    // those of the next run.
    dialogs.verifyAndClear();
    EXPECT_EQ(booked(), before);
    // This succeeds only if the rollback also removed the file from the register; otherwise it
    // would be refused as already read.
    ASSERT_TRUE(import(bs)) << dialogs.messageTexts().join(u'\n').toStdString();
    const QString first = booked();
    EXPECT_EQ(first.section(u'\n', 0, 0), "BS-Indbetaling|1250.00|86111|2");
    // Of the file's three payments one became the journal line above. The other two left status 5
    // on 94201 and 3 on 94204, and the register counts all three.
    EXPECT_TRUE(first.contains("90060:1 94201:5 94204:3")) << first.toStdString();
    EXPECT_TRUE(first.endsWith("Betalingsservice.txt:3")) << first.toStdString();

    // The same bytes again, under another name too, write nothing and say when they were booked.
    QFile::copy(bs, dir.file("kopi.txt"));
    // The copy has another name and the same bytes, so its refusal shows that a file is recognised
    // by its contents.
    for (const QString &again : {bs, dir.file("kopi.txt")}) {
        dialogs.verifyAndClear();
        EXPECT_FALSE(import(again));
        EXPECT_EQ(dialogs.messageTexts(), QStringList{"Indbetalingsfilen er allerede indlæst den " +
                                                      QDate::currentDate().toString("dd-MM-yyyy")});
        EXPECT_EQ(booked(), first);
    }
    // A file no reader takes books nothing and stays where it was.
    QFile unknown(dir.file("ukendt.txt"));
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    unknown.write("Ingen indbetalinger her\r\n");
    unknown.close();
    dialogs.verifyAndClear();
    EXPECT_FALSE(import(dir.file("ukendt.txt")));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Den indlæste fil genkendes ikke!"});
    EXPECT_EQ(booked(), first);
    EXPECT_TRUE(QFile::exists(dir.file("ukendt.txt")));
    dialogs.verifyAndClear();

    // Another file goes through.
    ASSERT_TRUE(import(fi)) << dialogs.messageTexts().join(u'\n').toStdString();
    // One row for each of the two files that went through. The rolled back, repeated and
    // unrecognised attempts added none.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOFI_INDBETALINGSFIL"), "2");

    // The register names the login's user, and the client can neither change nor remove a row.
    EXPECT_EQ(value("SELECT LIST(DISTINCT BRUGERNAVN) FROM TUVOFI_INDBETALINGSFIL"), "tester");
    // A non-empty text means that the database refused the statement. The count below confirms
    // that both rows are still there.
    EXPECT_NE(asClient({"DELETE FROM TUVOFI_INDBETALINGSFIL"}), "");
    EXPECT_NE(asClient({"UPDATE TUVOFI_INDBETALINGSFIL SET FINGERPRINT = '0'"}), "");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TUVOFI_INDBETALINGSFIL"), "2");
}

TEST_F(IndbetalingOpslagDbTest, TheLocalRunsSampleFilesPayWhatTheDemoRowsPredict)
{
    const QStringList files =
        local::writeDemoPaymentFiles(school.database(), dir.file("Indbetalinger"));
    // The loop below indexes files from 0 to 2, so a shorter list has to stop the test here.
    ASSERT_EQ(files.size(), 3);
    // Writing the sample files also stores their folder as the import folder in the settings.
    EXPECT_EQ(value("SELECT INDB_IMPORTMAPPE FROM TUVOSYS_INDSTILLINGER WHERE ID = 87000"),
              QDir::toNativeSeparators(dir.file("Indbetalinger")));
    const QDate reminderDue =
        school.scalar("SELECT FORFALDSDATO FROM TUVOPA_RYKKERHISTORIK WHERE ID = 91400").toDate();
    const QDate invoiceDue =
        school.scalar("SELECT FORFALDSDATO FROM TUVOPA_BILAG WHERE ID = 94204").toDate();

    // One row per payment, in the order in which the files and their payments are read. Payments
    // with voucher 0 have no invoice number and no due date, and the reminder of 1800.00 is
    // matched by its own id and due date.
    const struct
    {
        int file;
        int kind;
        int partner;
        const char *invoice;
        const char *text;
        const char *amount;
        int voucher;
        QDate due;
    } expected[] = {
        {0, 1, 86111, "F000301", "FI-Indbetaling på faknr.: F000301", "800.00", 94204, invoiceDue},
        {0, 1, 86111, "", "Rykker", "1800.00", 91400, reminderDue},
        {1, 1, 86111, "", "BS-Indbetaling", "1250.00", 0, QDate()},
        {1, 2, 86111, "", "BS-Indbetaling", "800.00", 0, QDate()},
        {1, 4, 86111, "", "BS-Indbetaling", "-1250.00", 0, QDate()},
        {2, 1, 86112, "F000302", "FI-Indbetaling på faknr.: F000302", "800.00", 94208,
         school.scalar("SELECT FORFALDSDATO FROM TUVOPA_BILAG WHERE ID = 94208").toDate()},
    };
    TIndbetalingOpslagDb opslag;
    // Keeps counting across the files, so the rows of the second file follow directly after those
    // of the first.
    int next = 0;
    for (int file = 0; file < 3; ++file) {
        std::unique_ptr<TIndbetalinger> list = ReadPaymentFile(files[file], IndbetalingsfilGenkend);
        EXPECT_EQ(list->Fingerprint.size(), 64);
        EXPECT_EQ(list->FileName, QFileInfo(files[file]).fileName());
        for (int i = 0; i < list->Count(); ++i, ++next) {
            // Stops the test before a surplus payment would index past the end of the table.
            ASSERT_LT(next, int(std::size(expected))) << files[file].toStdString();
            const auto &e = expected[next];
            TIndbetaling &item = *list->GetItem(i);
            // Catches a payment that is missing from one file and made up for by an extra one in
            // another, which the total alone would not show.
            EXPECT_EQ(e.file, file) << next;
            EXPECT_EQ(item.GetTransactionKind(), e.kind) << next;
            EXPECT_EQ(item.GetPartnerId(opslag), e.partner) << next;
            EXPECT_EQ(item.GetInvoiceNumberText(opslag), e.invoice) << next;
            EXPECT_EQ(item.GetPostingText(opslag), e.text) << next;
            EXPECT_EQ(item.Amount.toString(), e.amount) << next;
            EXPECT_EQ(item.GetVoucherId(), e.voucher) << next;
            EXPECT_EQ(item.GetDueDate(opslag), e.due) << next;
        }
    }
    // The counterpart of the check in the loop: without it, payments missing at the end of the
    // last file would go unnoticed.
    EXPECT_EQ(next, int(std::size(expected)));
}

} // namespace economytest
