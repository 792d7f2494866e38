/*
 * Supplies the posting tests with books, journals and in-memory tables. SetUp adds partners and
 * two journals to the demo books, sets the collective accounts and opens four tables: lines with
 * their dimensions as input, postings with theirs as output. A test fills the input with add() and
 * addDimension(), runs the engine and reads the result with built(), or with rows() and count()
 * once it is stored and committed.
 */
#pragma once

#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"
#include "economy/core/tests/economy_fixture.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

namespace economytest {

// Accounts and partners of the postings demo.
constexpr int Bank = 87104, Skolepenge = 87101, Indkob = 90013, Moms = 90010, Debitorer = 90011,
              Kreditorer = 90012, Kantine = 87102, GammelKonto = 87105;
// The two partner ids stand again as literals in SetUp's SQL, so a change must be made in both
// places.
constexpr int Kreditor = 90020, Debitor = 90021, Moms25 = 90000, MomsSlettet = 90001;
// The journal ids Kassekladde and Husleje are likewise repeated in SetUp's SQL.
constexpr int Afdeling = 90030, Kassekladde = 90040, Husleje = 90041;

// One journal line; a null QVariant leaves the field empty.
struct Line
{
    // Tests fill a Line by position, as in {Bank, none, "100", Skolepenge}. Many fields are
    // QVariants, so a changed order would still compile and put values in the wrong columns.
    QVariant konto;
    QVariant partner;
    // The account side is posted with the sign turned and the counter side with the amount as it
    // stands: 100 on Bank against Skolepenge gives -100 and 100.
    QString belob;
    QVariant modKonto;
    QVariant modPartner;
    // Lines with the same number and date form one voucher, so lines left at the defaults balance
    // together.
    QVariant lbnr = 1;
    QDate dato = QDate(2026, 12, 10);
    QVariant moms;
    // "d" or "k" picks the collective debtor or creditor account, whatever kind of partner the
    // line has.
    QString kontotype;
    QString modKontotype;
    // The id of the stored journal line, 0 when there is none. Posting closes the stored line by
    // this id, and the postings carry it as OPR_ID.
    QVariant id = 0;
    QString bilagsnr;
    QVariant periodeFra, periodeTil, forfald;
};

// The demo books open with collective accounts of their own; line, posting and dimension tables.
class BogforingTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // A creditor and a debtor; their kind comes with the customer record's script.
        school.exec("EXECUTE BLOCK AS BEGIN IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS F "
                    "WHERE F.RDB$RELATION_NAME = 'TUVOPA_PARTNER' AND F.RDB$FIELD_NAME = "
                    "'KUNDETYPE')) THEN EXECUTE STATEMENT 'ALTER TABLE TUVOPA_PARTNER ADD "
                    "KUNDETYPE CHAR(1)'; END");
        // KUNDETYPE decides the collective account when a line gives a partner but no account or
        // register type: 'K' leads to Kreditorer, 'D' to Debitorer.
        school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                    "PARTNERNR, KUNDETYPE, DELETED) VALUES (90020, 1, 'KREDITOR', 90020, '50001', "
                    "'K', 0)");
        school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                    "PARTNERNR, KUNDETYPE, DELETED) VALUES (90021, 1, 'DEBITOR', 90021, '20001', "
                    "'D', 0)");
        // An ordinary journal whose line pays the demo invoice sent to Nets, and a repeating one;
        // not demo rows, so that the economy menu of the demo lists only its own journals.
        school.exec("INSERT INTO TUVOFI_POSTKLADDE (ID, REGNSKABS_ID, TEKST, GENTAG_KLADDE, "
                    "INAKTIV, DELETED) VALUES (90040, 1, 'Kassekladde', 0, 0, 0)");
        school.exec(QString::fromUtf8("INSERT INTO TUVOFI_POSTKLADDE (ID, REGNSKABS_ID, TEKST, "
                                      "GENTAG_KLADDE, INAKTIV, DELETED) VALUES (90041, 1, "
                                      "'Husleje hver måned', 1, 0, 0)"));
        // REFERENCE points to invoice 90060 and the status code is 2; posting this line must carry
        // that 2 over to the invoice's status row.
        school.exec("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                    "REFERENCE, PBS_STATUS_KODE, DELETED) VALUES (90050, 90040, 1, '2026-12-10', "
                    "90060, 2, 0)");
        school.exec("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DATO, "
                    "DELETED) VALUES (90051, 90041, 1, '2026-12-01', 0)");
        TUvoConfig &c = open();
        c.SAMLEDEBITOR_KONTO_ID = Debitorer;
        c.SAMLEKREDITOR_KONTO_ID = Kreditorer;
        // This name turns up as BRUGERNAVN in the history entries that the voucher tests compare.
        c.UserName = QStringLiteral("tester");
        // The fields must be defined before the tables are opened.
        BogforingAddLineFields(lines, true);
        BogforingAddPostingFields(postings);
        BogforingAddDimensionFields(lineDims);
        BogforingAddDimensionFields(postingDims);
        lines.open();
        postings.open();
        lineDims.open();
        postingDims.open();
    }

    // Appends the line and returns its record number.
    int add(const Line &l)
    {
        lines.append();
        lines.setFieldValue("ID", l.id);
        lines.setFieldValue("DATO", l.dato);
        // The record being appended is not counted yet, hence the + 1: the first line is "Linje
        // 1".
        lines.setFieldValue("TEKST", QStringLiteral("Linje %1").arg(lines.recordCount() + 1));
        lines.setFieldValue("KONTO_ID", l.konto);
        lines.setFieldValue("PARTNER_ID", l.partner);
        lines.setFieldValue("MOMSTYPE_ID", l.moms);
        lines.setFieldValue("BELOB", l.belob);
        lines.setFieldValue("MOD_KONTO_ID", l.modKonto);
        lines.setFieldValue("MOD_PARTNER_ID", l.modPartner);
        // An empty number is stored as null, so the line counts as having none and gets one from
        // the series.
        lines.setFieldValue("BILAGSNR", l.bilagsnr.isEmpty() ? QVariant() : QVariant(l.bilagsnr));
        lines.setFieldValue("LBNR", l.lbnr);
        lines.setFieldValue("KONTOTYPE", l.kontotype);
        lines.setFieldValue("MOD_KONTOTYPE", l.modKontotype);
        lines.setFieldValue("PERIODE_FRA", l.periodeFra);
        lines.setFieldValue("PERIODE_TIL", l.periodeTil);
        lines.setFieldValue("FORFALDSDATO", l.forfald);
        lines.post();
        // This is the number that addDimension() needs to tie a dimension to the line; it has
        // nothing to do with the database id in ID.
        return lines.fieldValue(memtable::MemTable::RecIdField).toInt();
    }

    // Ties a value to the record whose number is recId. Nothing checks that such a record exists,
    // which one test uses on purpose.
    void addDimension(memtable::MemTable &table, int recId, int dimension, const QString &value)
    {
        table.append();
        table.setFieldValue("DIMENSIONS_ID", dimension);
        table.setFieldValue("VAERDI_ID", value);
        table.setFieldValue("REL_REC_ID", recId);
        table.post();
    }

    // "account/partner/amount/text" of every posting built, in order.
    QStringList built()
    {
        QStringList out;
        for (int r = 0; r < postings.recordCount(); ++r) {
            // A null partner reads as empty text, so a posting without one shows two slashes in a
            // row: "87104//-100.0000/Linje 1".
            const auto v = [&](const char *f) { return postings.value(r, postings.fieldIndex(f)); };
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(v("KONTO_ID").toString(), v("PARTNER_ID").toString(),
                            v("BELOB").value<db::Decimal>().toString(), v("TEKST").toString());
        }
        return out;
    }

    // The rows of a select, columns joined by "|", null as "null", read in a transaction of
    // its own.
    QStringList rows(const QString &sql)
    {
        // Being apart from the test's own transaction, this one does not see uncommitted work. A
        // test must commit before it reads its results here.
        db::Transaction tr(&dm.pFIBDatabase, db::Transaction::readParams);
        db::Query q(dm.pFIBDatabase, tr, sql);
        QStringList out;
        for (q.execQuery(); !q.eof(); q.next()) {
            QStringList cols;
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).asString());
            out << cols.join(u'|');
        }
        q.close();
        tr.commit();
        return out;
    }

    // For a select that gives a single number.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    memtable::MemTable lines{true};
    memtable::MemTable postings{true};
    // REL_REC_ID refers to a record number in lines here, and to one in postings in the table
    // below.
    memtable::MemTable lineDims{true};
    memtable::MemTable postingDims{true};
};

} // namespace economytest
