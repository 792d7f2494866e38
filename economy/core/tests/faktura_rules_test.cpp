/*
 * Checks the invoice rules that work on plain values, without a database or dialogs. Small helpers
 * build voucher lines from decimal texts and flatten the results to strings, so a table of cases
 * can be compared and a failure names its case. The rules run from grouping lines and summing VAT
 * for posting, through the checks and texts, to the keys, segments and headings used when vouchers
 * are merged.
 */
#include "economy/core/faktura_rules.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

// The parsed result is dereferenced unchecked, so the text must be a valid decimal number.
db::Decimal kr(const char *text)
{
    return *db::Decimal::fromString(QString::fromLatin1(text));
}

// id, account, dimension key, total, VAT, VAT type.
TFakturaLinje line(int id, int konto, const char *dims, const char *total, const char *moms = "0",
                   int momstype = 0)
{
    // A VAT type of 0 means the line has none. The total is without VAT, which is passed
    // separately.
    return {id, konto, QString::fromLatin1(dims), kr(total), kr(moms), momstype};
}

// "account/last line/net/gross/income/debtor" of each group.
QStringList groups(const QList<TFakturaLinje> &lines, bool vatInUse, const QSet<int> &into = {})
{
    // The set into holds the VAT types whose VAT goes into the income when VAT is off. Amounts
    // keep the voucher's sign for income and the opposite one for the debtor; the stored postings
    // have both signs reversed.
    QStringList out;
    for (const TFakturaGruppe &g : GroupSalesLines(lines, vatInUse, into))
        out << QStringLiteral("%1/%2/%3/%4/%5/%6")
                   .arg(g.KontoId)
                   .arg(g.LastLineId)
                   .arg(g.Net.toString(), g.Gross.toString(), g.Income.toString(),
                        g.Debtor.toString());
    return out;
}

} // namespace

TEST(FakturaRules, SalesLinesGroupByAccountAndDimensionValues)
{
    const struct
    {
        const char *what;
        QList<TFakturaLinje> lines;
        bool vatInUse;
        QSet<int> into;
        QStringList expected;
    } cases[] = {
        {"one account, one group (its last line by total): VAT in the debtor line only",
         {line(1, 10, "", "1000.00"), line(2, 10, "", "200.00", "50.00", 7)},
         true,
         {},
         {"10/1/1200.00/1250.00/1200.00/-1250.00"}},
        {"other dimension values, other group",
         {line(1, 10, "1:A", "300.00"), line(2, 10, "1:B", "300.00")},
         true,
         {},
         {"10/1/300.00/300.00/300.00/-300.00", "10/2/300.00/300.00/300.00/-300.00"}},
        {"a key met twice is one group, ordered by total within it",
         {line(1, 10, "1:A", "300.00"), line(2, 10, "1:B", "100.00"), line(3, 10, "1:A", "200.00")},
         true,
         {},
         {"10/1/500.00/500.00/500.00/-500.00", "10/2/100.00/100.00/100.00/-100.00"}},
        {"accounts in order, lines of no total left out",
         {line(1, 20, "", "50.00"), line(2, 10, "", "0.00", "0"), line(3, 10, "", "70.00")},
         true,
         {},
         {"10/3/70.00/70.00/70.00/-70.00", "20/1/50.00/50.00/50.00/-50.00"}},
        {"a credit note",
         {line(1, 10, "", "-500.00")},
         true,
         {},
         {"10/1/-500.00/-500.00/-500.00/500.00"}},
        {"a net of 0 gives no income, only the debtor's VAT",
         {line(1, 10, "", "100.00", "25.00", 7), line(2, 10, "", "-100.00")},
         true,
         {},
         {"10/1/0.00/25.00/0.00/-25.00"}},
        {"VAT off: the VAT not posted on its own goes into the income, the rest does not",
         {line(1, 10, "", "200.00", "50.00", 8), line(2, 10, "", "400.00", "100.00", 7)},
         false,
         {8},
         {"10/2/600.00/750.00/650.00/-750.00"}},
        {"VAT in use: the income takes the net whatever the type",
         {line(1, 10, "", "200.00", "50.00", 8)},
         true,
         {8},
         {"10/1/200.00/250.00/200.00/-250.00"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groups(c.lines, c.vatInUse, c.into), c.expected) << c.what;
}

TEST(FakturaRules, PurchaseExpenseTakesTheVatNotPostedOnItsOwnWithVatOff)
{
    // Purchase amounts are negative, and so is their VAT. The VAT is added when VAT is off and the
    // type is in the set, giving -100 + -25 = -125. If either condition fails, the expense stays
    // at -100.
    const TFakturaLinje typed = line(1, 10, "", "-100.00", "-25.00", 8);
    EXPECT_EQ(PurchaseExpenseAmount(typed, true, {8}).toString(), "-100.00");
    EXPECT_EQ(PurchaseExpenseAmount(typed, false, {8}).toString(), "-125.00");
    EXPECT_EQ(PurchaseExpenseAmount(typed, false, {7}).toString(), "-100.00");
}

TEST(FakturaRules, VatSumsPerTypeInTheOrderFirstMet)
{
    const QList<TMomsSum> sums =
        SumVatByType({line(1, 10, "", "100.00", "25.00", 7), line(2, 10, "", "100.00", "10.00", 9),
                      line(3, 10, "", "100.00", "0", 5), line(4, 10, "", "100.00", "3.00", 0),
                      line(5, 10, "", "100.00", "-5.00", 7)});
    QStringList out;
    for (const TMomsSum &s : sums)
        out << QStringLiteral("%1:%2").arg(s.MomstypeId).arg(s.Sum.toString());
    EXPECT_EQ(out, QStringList({"7:20.00", "9:10.00"}))
        << "no VAT or no type: no sum; a type keeps the place where it was first met";
}

TEST(FakturaRules, VatTypeChecks)
{
    const struct
    {
        // In order: whether the type was found, its name, its account, and whether its VAT is not
        // posted on its own. A missing account is an error just for types that do post VAT; with
        // VAT off, "Fri" passes without one and post becomes false.
        TMomstypeInfo type;
        bool vatInUse;
        QString error;
        bool post;
    } cases[] = {
        {{false, "", 0, false}, true, "Momstypen \"7\" blev ikke fundet", false},
        {{true, "Fri", 0, true},
         true,
         "Momstypen \"Fri\" må ikke benyttes når Brug moms er slået til under indstillinger!",
         false},
        {{true, "Fri", 0, true}, false, "", false},
        {{true, "Salg", 0, false}, true, "Der mangler konto på momstypen \"Salg\"", false},
        {{true, "Salg", 0, false}, false, "Der mangler konto på momstypen \"Salg\"", false},
        {{true, "Salg", 90, false}, false, "", true},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected value, so the check fails if CheckVatType leaves
        // it unset. It must be written on errors too.
        bool post = !c.post;
        EXPECT_EQ(CheckVatType(7, c.type, c.vatInUse, post), c.error)
            << c.type.Betegnelse.toStdString();
        EXPECT_EQ(post, c.post) << c.error.toStdString();
    }
}

TEST(FakturaRules, Texts)
{
    EXPECT_EQ(InvoicePostingText("F12", kr("0.01")), "Faktura nr. F12");
    // A total of exactly 0 gets the credit note text, while VoucherTypeOfTotal below still gives
    // "F" for it.
    EXPECT_EQ(InvoicePostingText("F12", kr("0.00")), "Kreditnota nr. F12");
    EXPECT_EQ(InvoicePostingText("F12", kr("-5.00")), "Kreditnota nr. F12");
    EXPECT_EQ(PurchasePostingText("1051"), "Købsfaktura nr. 1051");
    EXPECT_EQ(InvoiceCustomerText("86011", "Jens", "Hansen"), "86011 Jens Hansen");
}

TEST(FakturaRules, VouchersFollowingEachOtherWithOneKeyMerge)
{
    // The defaults give vouchers that differ in nothing but id, so each case changes just the part
    // it is about.
    const auto bilag = [](int id, int partner, QDate due, const char *adr = "Skovvej 12") {
        TFletBilag b;
        b.Id = id;
        b.PartnerId = partner;
        b.Forfaldsdato = due;
        b.Partnernr = QStringLiteral("86011");
        b.Fornavn = QStringLiteral("Jens");
        b.Efternavn = QStringLiteral("Hansen");
        b.Adresse1 = QString::fromLatin1(adr);
        return b;
    };
    const QDate d1(2026, 12, 20), d2(2027, 1, 5);
    // Only neighbours are merged: due dates d1, d2, d1 give three groups. The caller must
    // therefore supply the vouchers in an order that puts equal keys together.
    const struct
    {
        const char *what;
        QList<TFletBilag> bilag;
        QList<QList<int>> expected;
    } cases[] = {
        {"same customer, due date and address",
         {bilag(1, 5, d1), bilag(2, 5, d1), bilag(3, 5, d1), bilag(4, 5, d2)},
         {{1, 2, 3}, {4}}},
        {"another address", {bilag(1, 5, d1), bilag(2, 5, d1, "Vej 2")}, {{1}, {2}}},
        {"the same key again after another one",
         {bilag(1, 5, d1), bilag(2, 5, d2), bilag(3, 5, d1)},
         {{1}, {2}, {3}}},
        {"another customer with the same texts", {bilag(1, 5, d1), bilag(2, 6, d1)}, {{1}, {2}}},
        {"none", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GroupVouchersForMerge(c.bilag), c.expected) << c.what;
    // The key is built from texts and doesn't contain PartnerId. Two customers with the same texts
    // have the same key, so the grouping has to compare the customer as well, as the case above
    // shows.
    EXPECT_EQ(MergeKey(bilag(1, 5, d1)),
              "\"2026-12-20\"_\"86011\"_\"Jens\"_\"Hansen\"_\"Skovvej 12\"_\"\"");
}

TEST(FakturaRules, SegmentsAndHeadings)
{
    EXPECT_EQ(NumberSegmentKeys({{1, "A"}, {2, "B"}, {3, ""}, {4, "A"}, {5, "C"}}),
              (QList<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 0}, {4, 1}, {5, 3}}));
    // The first of equal headings is kept and the later ones are returned. The comparison is
    // case-sensitive, so "år" is no duplicate of "År".
    EXPECT_EQ(DuplicateHeadingIds({{10, "År"}, {11, "Lejr"}, {12, "År"}, {13, "år"}, {14, "År"}}),
              (QList<int>{12, 14}));
    EXPECT_EQ(VoucherTypeOfTotal(kr("0.00")), "F");
    EXPECT_EQ(VoucherTypeOfTotal(kr("-0.01")), "K");
    // A heading has no item, has a unit price filled in, and has a total of exactly 0. A missing
    // unit price is not the same as a price of 0.
    EXPECT_TRUE(IsHeadingLine(false, false, false, true, kr("0.00")));
    EXPECT_FALSE(IsHeadingLine(false, false, false, false, kr("0.00"))) << "no unit price";
    EXPECT_FALSE(IsHeadingLine(true, false, false, true, kr("0.00"))) << "an item";
    EXPECT_FALSE(IsHeadingLine(false, false, false, true, kr("0.01")));
    EXPECT_EQ(LineTotal(3, kr("33.33")).toString(), "99.99");
}
