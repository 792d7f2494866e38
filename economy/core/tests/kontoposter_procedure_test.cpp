// SP_UVO_KONTOSPECIFIKATION on a small set of books of its own: which rows it lists, in which
// order, with which start balance, running balance and budget.

#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// Books 7: accounts 100 (status), 200 (operating, in the standard budget), 300 (deleted, with a
// posting), 400 (no postings) and a deleted twin of 200 with a posting of its own; partners 5001
// and 5002.
const QStringList fixture = {
    "INSERT INTO TUVOFI_REGNSKAB (ID, NAVN, DELETED) VALUES (7, 'Prøve', 0)",
    "INSERT INTO TUVOSYS_INDSTILLINGER (ID, REGNSKABS_ID, DELETED, STANDARD_BUDGET_ID) "
    "VALUES (7000, 7, 0, 7300)",
    "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, DELETED) "
    "VALUES (7001, 7, 100, 'Kasse', 1, 0)",
    "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, DELETED) "
    "VALUES (7002, 7, 200, 'Salg', 2, 0)",
    "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, DELETED) "
    "VALUES (7003, 7, 300, 'Gammel', 2, 1)",
    "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, DELETED) "
    "VALUES (7004, 7, 400, 'Tom', 2, 0)",
    "INSERT INTO TUVOFI_KONTO (ID, REGNSKABS_ID, KONTONR, BESKRIVELSE1, KONTOTYPE_ID, DELETED) "
    "VALUES (7005, 7, 200, 'Salg slettet', 2, 1)",
    "INSERT INTO TUVOBU_BUDGET_NY (ID, NAVN, DELETED, REGNSKABS_ID) VALUES (7300, 'B', 0, 7)",
    "INSERT INTO TUVOBU_BUDGETPOSTER (ID, BUDGET_ID, KONTO_ID, JANUAR_BELOEB, DECEMBER_BELOEB) "
    "VALUES (7301, 7300, 7002, -1000.00, -500.00)",
    "INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, PARTNERNR, "
    "DELETED) VALUES (7101, 7, 'DEBITOR', 1, '5001', 0)",
    "INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, PARTNERNR, "
    "DELETED) VALUES (7102, 7, 'DEBITOR', 2, '5002', 0)",
};

// One row of TUVOFI_POSTERING as SetUp writes it. The members with defaults stand last, so a line
// of the table may stop after the text; a partner of 0 is stored as NULL.
struct P
{
    int id, konto;
    const char *dato, *belob, *bilag, *tekst;
    int partner = 0, udlignet = 0, aarsopg = 0, deleted = 0;
};
// The journal group is not listed here: SetUp gives odd ids group 700 and even ids 701, so a new
// row also changes what the journal case expects. 71003 and 71004 share a date so that only the
// voucher number can order them.
const P postings[] = {
    {71001, 7001, "2025-06-01", "300.00", "1", "Før perioden"},
    {71002, 7001, "2025-12-31", "-50.00", "2", "Årsafslutning", 0, 0, 1},
    {71003, 7001, "2026-01-10", "100.00", "10", "Husleje", 7101},
    {71004, 7001, "2026-01-10", "200.00", "9", "HUSLEJE"},
    {71005, 7001, "2026-02-01", "250.00", "A12", "Rent"},
    {71006, 7001, "2026-02-15", "50.00", "11", "50%"},
    {71007, 7001, "2026-02-16", "75.00", "12", "5000"},
    {71008, 7001, "2026-03-01", "-100.00", "13", "Husleje marts", 7102, 1},
    {71009, 7001, "2026-03-01", "99.99", "14", "x_y"},
    {71010, 7001, "2026-03-02", "10.00", "15", "xzy"},
    {71011, 7001, "2026-03-03", "1.00", "16", "Slettet", 0, 0, 0, 1},
    {71012, 7002, "2026-01-05", "-300.00", "10", "Salg", 7101},
    {71013, 7003, "2026-01-05", "5.00", "17", "På slettet konto"},
    {71014, 7005, "2025-05-05", "1000.00", "18", "På slettet tvilling"},
};

// The arguments that differ from case to case; left alone, they restrict nothing. Some cases fill
// the struct by position, so the member order matters: {1, 150} sets kontoErValgt and fraKonto,
// and the eleventh value is partnernr. A new member belongs at the end.
struct Criteria
{
    int kontoErValgt = 0;
    std::optional<int> fraKonto, tilKonto;
    int datoErValgt = 0;
    QDate fraDato, tilDato;
    QString fraBeloeb, tilBeloeb; // empty: null
    QString bilagsnr, tekst, partnernr;
    std::optional<int> bogfGrp;
    int udenBevaeg = 0;
};

// A result row with its amounts as text, so that a null (empty) and a zero ("0.00") stay distinct
// in the comparisons. The id is a QVariant because the row of an account without matching postings
// has none.
struct Row
{
    int kontonr;
    QVariant id;
    QString belob, tekst, bilagsnr, saldo, startsaldo, budget;
    int konto_deleted;
};

// Null becomes an empty text; anything else is read at two decimals, which is why the expected
// texts always carry them.
QString amount(const db::Value &v)
{
    return v.isNull() ? QString() : v.asDecimal(2).toString();
}

class KontospecProcedureTest : public ::testing::Test
{
protected:
    // The fixture rows go in first, since the postings refer to the accounts and partners by id.
    void SetUp() override
    {
        for (const QString &sql : fixture)
            school.exec(sql);
        // The texts are pasted into the SQL between quotes, so a posting text must hold no
        // apostrophe. Nor may it hold a percent sign followed by a digit, which the later arg
        // calls would take for a place marker; "50%" passes because a quote follows it.
        for (const P &p : postings)
            school.exec(
                QStringLiteral(
                    "INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, PARTNER_ID, BELOB, "
                    "BILAGSNR, TEKST, DATO, BOGF_GRP, UDLIGNET, AARSOPGOERELSE, DELETED) VALUES "
                    "(%1, 7, %2, %3, %4, '%5', '%6', '%7', %8, %9, %10, %11)")
                    .arg(p.id)
                    .arg(p.konto)
                    .arg(p.partner ? QString::number(p.partner) : QStringLiteral("NULL"))
                    .arg(QLatin1String(p.belob), QString::fromUtf8(p.bilag),
                         QString::fromUtf8(p.tekst), QLatin1String(p.dato))
                    .arg(p.id % 2 ? 700 : 701)
                    .arg(p.udlignet)
                    .arg(p.aarsopg)
                    .arg(p.deleted));
    }

    // Runs the procedure once in a read transaction of its own and copies the rows out, so the
    // result stays valid after the query and the transaction are gone. The books (7) and the last
    // argument (1) are fixed in the SQL; everything else comes from the criteria.
    QList<Row> run(const Criteria &c)
    {
        db::Database &database = school.database();
        db::Transaction tr(database, db::Transaction::readParams);
        tr.start();
        db::Query q(database, tr,
                    "SELECT KONTONR, ID, BELOB, TEKST, BILAGSNR, SALDO, STARTSALDO, "
                    "BUDGET_KONTO_AAR_SUM, KONTO_DELETED FROM SP_UVO_KONTOSPECIFIKATION("
                    ":AKONTO_ER_VALGT, 7, :AFRA_KONTO, :ATIL_KONTO, :ADATO_ER_VALGT, :AFRA_DATO, "
                    ":ATIL_DATO, :AFRA_BELOEB, :ATIL_BELOEB, :ABILAGSNR, :POSTERING_TEKST, "
                    ":ABOGF_GRP, :APARTNERNR, :AMEDTAG_KONTI_UDEN_BEVAEG, 1)");
        // An unset criterion is bound as an invalid QVariant, not as 0, which would be an account
        // or journal number to search for.
        auto opt = [](const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); };
        // The parsed result is dereferenced unchecked, so an amount in a case must be a valid
        // decimal text or empty.
        auto dec = [](const QString &t) {
            return t.isEmpty() ? QVariant() : QVariant::fromValue(*db::Decimal::fromString(t));
        };
        q.setParam("AKONTO_ER_VALGT", c.kontoErValgt);
        q.setParam("AFRA_KONTO", opt(c.fraKonto));
        q.setParam("ATIL_KONTO", opt(c.tilKonto));
        q.setParam("ADATO_ER_VALGT", c.datoErValgt);
        q.setParam("AFRA_DATO", c.fraDato.isValid() ? QVariant(c.fraDato) : QVariant());
        q.setParam("ATIL_DATO", c.tilDato.isValid() ? QVariant(c.tilDato) : QVariant());
        q.setParam("AFRA_BELOEB", dec(c.fraBeloeb));
        q.setParam("ATIL_BELOEB", dec(c.tilBeloeb));
        // The three text criteria are bound as they are, without the step from empty to null that
        // the amounts get.
        q.setParam("ABILAGSNR", c.bilagsnr);
        q.setParam("POSTERING_TEKST", c.tekst);
        q.setParam("ABOGF_GRP", opt(c.bogfGrp));
        q.setParam("APARTNERNR", c.partnernr);
        q.setParam("AMEDTAG_KONTI_UDEN_BEVAEG", c.udenBevaeg);
        QList<Row> rows;
        for (q.execQuery(); !q.eof(); q.next())
            rows.push_back(
                {q.fieldByName("KONTONR").asInteger(),
                 q.fieldByName("ID").isNull() ? QVariant()
                                              : QVariant(q.fieldByName("ID").asInteger()),
                 amount(q.fieldByName("BELOB")), q.fieldByName("TEKST").asString(),
                 q.fieldByName("BILAGSNR").asString(), amount(q.fieldByName("SALDO")),
                 amount(q.fieldByName("STARTSALDO")), amount(q.fieldByName("BUDGET_KONTO_AAR_SUM")),
                 q.fieldByName("KONTO_DELETED").asInteger()});
        // The transaction can end only now, as the loop above fetches its rows through it.
        tr.commit();
        return rows;
    }

    // Gives the posting id of each row, or the account number with ":-" for a row without a
    // posting. Joined by commas, the list checks both which rows came and in which order:
    // "100:-,71012" is account 100 without a match and then a posting.
    static QStringList ids(const QList<Row> &rows)
    {
        QStringList out;
        for (const Row &r : rows)
            out << (r.id.isValid() ? r.id.toString() : QStringLiteral("%1:-").arg(r.kontonr));
        return out;
    }

    // The fixture object is built anew for every test, and this database object with it.
    tests::TestDatabase school{local::SchemaKind::School, false};
};

// Each case is one call of the procedure whose ids must match in number and order. The calls only
// read, so the cases do not depend on each other and may be rearranged.
TEST_F(KontospecProcedureTest, CriteriaChooseTheRows)
{
    const QDate jan1(2026, 1, 1);
    // The base of most cases: restricted to account 100, so that their expected lists show the
    // effect of one criterion without 71012 from account 200.
    Criteria only100;
    only100.kontoErValgt = 1;
    only100.fraKonto = only100.tilKonto = 100;
    // Changes a copy, so nothing set in one case leaks into the next.
    auto with = [&](auto change) {
        Criteria c = only100;
        change(c);
        return c;
    };
    // The live postings of account 100 in listing order. 71004 precedes 71003 on 10 January
    // because voucher 9 sorts before 10, and 71011 is missing because it is deleted.
    const QString all100 = "71001,71002,71004,71003,71005,71006,71007,71008,71009,71010";
    // Amounts are compared with their sign: up to 50.00 includes 71008 with -100.00, and from
    // 99.99 leaves it out. Vouchers are matched from the start of the text, so "1" finds 1, 10 and
    // 11 but not A12. In the last case the live account 200 gives 71012, and the "200:-" after it
    // is the deleted twin, which gets a row of its own but never its posting.
    const struct
    {
        const char *name;
        Criteria criteria;
        QString expected;
    } cases[] = {
        // Accounts in number order; the deleted postings, those of other books and those on a
        // deleted account are never listed; by date, then voucher number as a number (9 before 10).
        {"all accounts", {}, all100 + ",71012"},
        {"only 100", only100, all100},
        {"from 150", {1, 150}, "71012"},
        {"to 150", {1, {}, 150}, all100},
        {"account range not chosen", {0, 300, 300}, all100 + ",71012"},
        {"from date", with([&](Criteria &c) { c.datoErValgt = 1, c.fraDato = jan1; }),
         "71004,71003,71005,71006,71007,71008,71009,71010"},
        {"to date", with([&](Criteria &c) { c.datoErValgt = 1, c.tilDato = QDate(2026, 1, 10); }),
         "71001,71002,71004,71003"},
        {"dates not chosen", with([&](Criteria &c) { c.fraDato = jan1; }), all100},
        // Both ends of the amount range count.
        {"from amount", with([&](Criteria &c) { c.fraBeloeb = "99.99"; }),
         "71001,71004,71003,71005,71009"},
        {"to amount", with([&](Criteria &c) { c.tilBeloeb = "50.00"; }), "71002,71006,71008,71010"},
        {"amount range", with([&](Criteria &c) { c.fraBeloeb = "50.00", c.tilBeloeb = "100.00"; }),
         "71003,71006,71007,71009"},
        {"one amount", with([&](Criteria &c) { c.fraBeloeb = c.tilBeloeb = "-100.00"; }), "71008"},
        {"voucher begins with", with([&](Criteria &c) { c.bilagsnr = "1"; }),
         "71001,71003,71006,71007,71008,71009,71010"},
        {"voucher with letters", with([&](Criteria &c) { c.bilagsnr = "A1"; }), "71005"},
        {"journal", with([&](Criteria &c) { c.bogfGrp = 700; }), "71001,71003,71005,71007,71009"},
        // Text without wildcards: the whole text in any case; with them a pattern in any case;
        // every other character, % and _ among them, stands for itself.
        {"text equal", with([&](Criteria &c) { c.tekst = "husleje"; }), "71004,71003"},
        {"text star", with([&](Criteria &c) { c.tekst = "husleje*"; }), "71004,71003,71008"},
        {"text per cent", with([&](Criteria &c) { c.tekst = "50%"; }), "71006"},
        {"text star after digits", with([&](Criteria &c) { c.tekst = "50*"; }), "71006,71007"},
        {"text underscore", with([&](Criteria &c) { c.tekst = "x_y"; }), "71009"},
        {"text underscore pattern", with([&](Criteria &c) { c.tekst = "x_*"; }), "71009"},
        {"text question mark", with([&](Criteria &c) { c.tekst = "x?y"; }), "71009,71010"},
        {"text with quote", with([&](Criteria &c) { c.tekst = "x' OR ''='"; }), ""},
        {"partner", {0, {}, {}, 0, {}, {}, {}, {}, {}, {}, "5001"}, "71003,71012"},
        {"partner pattern", {0, {}, {}, 0, {}, {}, {}, {}, {}, {}, "500?"}, "71003,71008,71012"},
        {"partner partial", {0, {}, {}, 0, {}, {}, {}, {}, {}, {}, "500"}, ""},
        // Accounts without matching postings get one row of their own only with the flag.
        {"no movement without flag", {1, 300, 400}, ""},
        {"no movement with flag",
         {1, 300, 400, 0, {}, {}, {}, {}, {}, {}, {}, {}, 1},
         "300:-,400:-"},
        {"flag and a filtered account",
         with([&](Criteria &c) { c.tilKonto = 200, c.tekst = "Salg", c.udenBevaeg = 1; }),
         "100:-,71012,200:-"},
    };
    // EXPECT lets the remaining cases run after a failure, and the name tells which one failed.
    for (const auto &c : cases)
        EXPECT_EQ(ids(run(c.criteria)).join(','), c.expected) << c.name;
}

// One call over accounts 100 to 400 from 1 January 2026, with the flag for accounts without
// movement, gives all the rows examined here. Rows 0 to 7 belong to account 100, 8 to the live
// 200, 9 to its deleted twin, 10 to 300 and 11 to 400.
TEST_F(KontospecProcedureTest, BalancesVoucherNumbersAndBudget)
{
    Criteria c;
    c.kontoErValgt = 1;
    c.fraKonto = 100;
    c.tilKonto = 400;
    c.datoErValgt = 1;
    c.fraDato = QDate(2026, 1, 1);
    c.udenBevaeg = 1;
    const QList<Row> rows = run(c);
    // This must be an ASSERT: the checks below address rows by index and would read past the end
    // of a shorter list.
    ASSERT_EQ(ids(rows).join(','),
              "71004,71003,71005,71006,71007,71008,71009,71010,71012,200:-,300:-,400:-");

    // The start balance counts the closing posting before the period; the twin's posting on
    // the deleted 200 does not count for the live 200.
    EXPECT_EQ(rows[0].startsaldo, "250.00");
    // The live 200 has nothing before 2026. The twin has 1000.00 from May 2025, yet its row shows
    // no start balance either.
    EXPECT_EQ(rows[8].startsaldo, "");
    EXPECT_EQ(rows[9].startsaldo, "");
    // The running balance runs from the start balance; the last row is the start plus every
    // amount (matched included), and a balance of 0 is empty.
    const QStringList saldi = {"450.00", "550.00", "800.00", "850.00",
                               "925.00", "825.00", "924.99", "934.99"};
    // The start is 300.00 - 50.00 = 250.00. Then 200.00 gives 450.00, 100.00 gives 550.00, and so
    // on; the matched posting of -100.00 takes 925.00 down to 825.00.
    for (int i = 0; i < saldi.size(); ++i)
        EXPECT_EQ(rows[i].saldo, saldi[i]) << i;
    // The balance starts afresh with each account: -300.00 here, not 934.99 - 300.00.
    EXPECT_EQ(rows[8].saldo, "-300.00");
    EXPECT_EQ(rows[9].saldo, "");
    // A voucher number with letters goes into the text.
    EXPECT_EQ(rows[2].tekst, "A12_Rent");
    // Once its letters have gone into the text, the voucher column holds 0, while an all-digit
    // number such as 10 stays where it was.
    EXPECT_EQ(rows[2].bilagsnr, "0");
    EXPECT_EQ(rows[1].bilagsnr, "10");
    // The standard budget's year of the account; deleted accounts are flagged.
    EXPECT_EQ(rows[8].budget, "-1500.00");
    // The -1500.00 above is January's -1000.00 plus December's -500.00. An account without budget
    // lines gets 0.00, not null.
    EXPECT_EQ(rows[0].budget, "0.00");
    // The flag is what separates the twin in row 9 from the live account 200 in row 8, as both
    // carry the same number.
    EXPECT_EQ(rows[9].konto_deleted, 1);
    EXPECT_EQ(rows[10].konto_deleted, 1);
    EXPECT_EQ(rows[11].konto_deleted, 0);
    // Account 400 is live but has no postings, so its row comes from the account alone, with
    // neither id nor amount.
    EXPECT_EQ(rows[11].id, QVariant());
    EXPECT_EQ(rows[11].belob, "");
}

// The limit of 50 characters applies to the joined text, not to the posting's own: "B7" and "_"
// take three, which leaves 47 of the 60 x's.
TEST_F(KontospecProcedureTest, ALongTextIsCutAfterTheVoucherNumber)
{
    school.exec("UPDATE TUVOFI_POSTERING SET BILAGSNR = 'B7', TEKST = '" + QString(60, u'x') +
                "' WHERE ID = 71005");
    Criteria c;
    // No other voucher begins with B, so this picks out the changed posting alone.
    c.bilagsnr = "B";
    const QList<Row> rows = run(c);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].tekst, "B7_" + QString(47, u'x'));
}

} // namespace
