/*
 * Checks the voucher rules that need no database: kind and caption, due date, line and voucher
 * amounts, net from gross, display texts and the sign of a copy. Each test walks literal cases;
 * amounts are written as text, turned into decimals by dec and compared again as text, so no
 * floating point comes in. Today's date is an argument of the due-date rule, so the results don't
 * hang on the day of the run. In the amounts test the rows also feed one common total, so changing
 * a row there means changing the last expectation too.
 */
#include "core/db/decimal.h"
#include "economy/customers/bilag_rules.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDate>
#include <QString>
#include <vector>

namespace {

// The parse result is dereferenced at once, so the text must be a valid number. Rescaling gives
// "5" and "5.00" the same two decimals.
db::Decimal dec(const char *text)
{
    return db::Decimal::fromString(QLatin1String(text))->rescaled(2);
}

} // namespace

TEST(BilagRules, TheKindOfAnOpenedVoucherAndItsCaption)
{
    // The sign decides in one place here, type F in sub-ledger K: 0.00 is still an invoice and
    // -0.01 is a credit note. A negative F or K voucher in D stays Faktura, an empty sub-ledger
    // gives the same as D, and type O wins over both sub-ledger and sign.
    const struct
    {
        const char *bilagstype;
        const char *delsystem;
        const char *shownNet;
        TBilagsArt art;
        const char *caption;
    } cases[] = {
        {"F", "D", "100.00", TBilagsArt::Faktura, "Faktura(SysId 17)"},
        {"F", "D", "-100.00", TBilagsArt::Faktura, "Faktura(SysId 17)"},
        {"F", "", "100.00", TBilagsArt::Faktura, "Faktura(SysId 17)"},
        {"K", "D", "-100.00", TBilagsArt::Faktura, "Faktura(SysId 17)"},
        {"O", "D", "100.00", TBilagsArt::Opfordring, "Opfordring(SysId 17)"},
        {"O", "K", "-100.00", TBilagsArt::Opfordring, "Opfordring(SysId 17)"},
        {"F", "K", "100.00", TBilagsArt::Koebsfaktura, "Købsfaktura(SysId 17)"},
        {"F", "K", "0.00", TBilagsArt::Koebsfaktura, "Købsfaktura(SysId 17)"},
        {"F", "K", "-0.01", TBilagsArt::KoebsKreditnota, "Købsfaktura(SysId 17) kreditnota"},
    };
    for (const auto &c : cases) {
        const TBilagsArt art = BilagsArtAfBilag(QLatin1String(c.bilagstype),
                                                QLatin1String(c.delsystem), dec(c.shownNet));
        EXPECT_EQ(art, c.art) << c.bilagstype << c.delsystem << c.shownNet;
        EXPECT_EQ(BilagsEditorCaption(art, 17), QString::fromUtf8(c.caption));
    }
    // No row above yields Kreditnota, so its caption is asked for directly. It reads as an
    // invoice, without the suffix that KoebsKreditnota gets.
    EXPECT_EQ(BilagsEditorCaption(TBilagsArt::Kreditnota, 3), "Faktura(SysId 3)");
}

TEST(BilagRules, TheDueDateFollowsItsThreeBranches)
{
    // The three dates differ so that a result tells where the count began: 8 days from today is 26
    // December, from the invoice date 18 November. A running month first goes to the month's end:
    // 10 November becomes 30 November, plus 8 is 8 December.
    const QDate today(2026, 12, 18), invoice(2026, 11, 10), current(2026, 12, 1);
    const TBetalingsTermin netto8{8, false}, loebende8{8, true};
    const struct
    {
        const char *what;
        // A term in record counts from the invoice date, or from today when that date is null.
        // With a term in voucher alone the count starts today even though an invoice date is
        // given, and with neither the current date stays.
        std::optional<TBetalingsTermin> record;
        std::optional<TBetalingsTermin> voucher;
        QDate invoice;
        QDate expected;
    } cases[] = {
        {"a debtor without a term keeps its date", {}, {}, invoice, current},
        {"a debtor counts from today", {}, netto8, invoice, QDate(2026, 12, 26)},
        {"a creditor's running month", loebende8, {}, invoice, QDate(2026, 12, 8)},
        {"running month without invoice date", loebende8, {}, QDate(), QDate(2027, 1, 8)},
        {"a creditor's days from the invoice date", netto8, netto8, invoice, QDate(2026, 11, 18)},
        {"from today without invoice date", netto8, {}, QDate(), QDate(2026, 12, 26)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BilagsForfaldsdato(c.record, c.voucher, c.invoice, current, today), c.expected)
            << c.what;
}

TEST(BilagRules, LineAndVoucherAmountsInOere)
{
    const struct
    {
        int antal;
        const char *stkpris;
        std::optional<const char *> sats;
        const char *moms;
        const char *netto;
        const char *total;
    } cases[] = {
        {2, "100.00", "25.00", "50.00", "200.00", "250.00"},
        // The whole line is rounded once: 3 x 0.33 x 25 % = 0.2475.
        {3, "0.33", "25.00", "0.25", "0.99", "1.24"},
        {1, "0.02", "25.00", "0.01", "0.02", "0.03"}, // 0.005 goes away from zero
        {1, "-0.02", "25.00", "-0.01", "-0.02", "-0.03"},
        {1, "99.99", "12.50", "12.50", "99.99", "112.49"},
        {4, "10.00", std::nullopt, "0.00", "40.00", "40.00"}, // VAT type not found
    };
    // Collects the rows as lines of one voucher for the total below, each with the VAT just
    // computed.
    std::vector<TBilagsLinjeBeloeb> lines;
    for (const auto &c : cases) {
        const std::optional<db::Decimal> sats =
            c.sats ? std::optional<db::Decimal>(dec(*c.sats)) : std::nullopt;
        const db::Decimal moms = BilagsLinjeMoms(c.antal, dec(c.stkpris), sats);
        EXPECT_EQ(moms.toString(), c.moms) << c.antal << " x " << c.stkpris;
        EXPECT_EQ(BilagsLinjeNetto(c.antal, dec(c.stkpris)).toString(), c.netto);
        EXPECT_EQ(BilagsLinjeTotal(c.antal, dec(c.stkpris), moms).toString(), c.total);
        lines.push_back({c.antal, dec(c.stkpris), moms, false});
    }
    lines.push_back({1, dec("1000.00"), std::nullopt, true}); // deleted
    lines.push_back({1, dec("5.00"), std::nullopt, false});   // empty VAT counts as 0
    // 250.00 + 1.24 + 0.03 - 0.03 + 112.49 + 40.00 gives 403.73 for the table rows; the line with
    // empty VAT adds 5.00 and the deleted 1000.00 is left out.
    EXPECT_EQ(BilagsTotal(lines).toString(), "408.73");
}

TEST(BilagRules, TheNetUnitPriceOfAGrossAmount)
{
    // The percentage is of the net amount, so the gross is divided by 1.25 at 25 %: 100.00 gives
    // 80.00 and not 75.00. Zero percent leaves the amount as it is, and a negative gross keeps its
    // sign.
    const struct
    {
        const char *brutto;
        int procent;
        const char *netto;
    } cases[] = {
        {"125.00", 25, "100.00"}, {"100.00", 25, "80.00"},    {"10.00", 0, "10.00"},
        {"0.05", 25, "0.04"},     {"-125.00", 25, "-100.00"}, {"1.00", 25, "0.80"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BilagsNettoAfBrutto(dec(c.brutto), c.procent).toString(), c.netto) << c.brutto;
}

TEST(BilagRules, TheTextsOfTermsStatusesAndOrigins)
{
    // Without a code the answer is "Ingen", even when a description is passed along.
    EXPECT_EQ(BetalingsBetingelseTekst(QStringLiteral("N8"), "Netto 8 dage"), "N8 - Netto 8 dage");
    EXPECT_EQ(BetalingsBetingelseTekst(std::nullopt, "Netto 8 dage"), "Ingen");

    // The index is the status code. 0 and 6 lie just outside the codes that have a text, 1 to 5,
    // and both fall back to "Ukendt".
    const char *const statuses[] = {"Ukendt",  "Åben",        "Betalt", "Afvist",
                                    "Afmeldt", "Tilbageført", "Ukendt"};
    for (int status = 0; status <= 6; ++status)
        EXPECT_EQ(BilagsIndbetalingsStatusTekst(status), QString::fromUtf8(statuses[status]))
            << status;

    EXPECT_EQ(BilagsLinjeOprindelse(86401), "A");
    EXPECT_EQ(BilagsLinjeOprindelse(std::nullopt), "M");
    EXPECT_EQ(BilagsLinjeOprindelse(0), "M") << "the editor writes 0 on lines made by hand";
}

TEST(BilagRules, TheSignOfACopy)
{
    // Faktor is what the stored amounts are multiplied by, so it depends on the sign already
    // there. In D, copying -100.00 as F gives -1 and thus 100.00, while copying it as K gives 1
    // and keeps it negative. The copy's type is F in both cases: a credit note is told by its
    // sign, not by a type of its own.
    const struct
    {
        const char *type;
        const char *delsystem;
        const char *storedNet;
        const char *copyType;
        int faktor;
    } cases[] = {
        {"F", "D", "100.00", "F", 1},
        {"F", "D", "-100.00", "F", -1},
        {"K", "D", "100.00", "F", -1},
        {"K", "D", "-100.00", "F", 1},
        {"O", "D", "100.00", "O", 1},
        {"O", "D", "-100.00", "O", -1},
        {"F", "", "-100.00", "F", -1},
        // Purchase amounts are stored turned: an invoice of 500.00 is stored as -500.00.
        {"K", "K", "-500.00", "F", -1},
        {"K", "K", "300.00", "F", 1},
        {"F", "K", "-500.00", "F", 1},
        {"F", "K", "300.00", "F", -1},
    };
    for (const auto &c : cases) {
        const TBilagsKopi kopi =
            BilagsKopi(QLatin1String(c.type), QLatin1String(c.delsystem), dec(c.storedNet));
        EXPECT_EQ(kopi.Bilagstype, c.copyType) << c.type << c.delsystem << c.storedNet;
        EXPECT_EQ(kopi.Faktor, c.faktor) << c.type << c.delsystem << c.storedNet;
    }
}
