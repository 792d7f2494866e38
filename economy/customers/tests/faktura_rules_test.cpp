/*
 * Pins down what the voucher editor shows and allows, which VAT types it offers, when a line is
 * refused and how typed cells are read. The functions get everything as arguments, so no window or
 * database is needed. The voucher kind and the two VAT settings steer the layout and the VAT list,
 * while the posted flag steers both layout and commands. The due-date rule from bilag_rules.h is
 * tried here again with a sales voucher's input.
 */
#include "core/db/decimal.h"
#include "economy/customers/bilag_rules.h"
#include "economy/customers/faktura_rules.h"

#include <gtest/gtest.h>
#include <optional>
#include <QString>

namespace {

// The text must be a valid number, as the parse result is dereferenced without a test.
db::Decimal fakturaDec(const char *text)
{
    return db::Decimal::fromString(QLatin1String(text))->rescaled(2);
}

} // namespace

TEST(FakturaRules, EachKindAndThePostedFlagShowTheirControls)
{
    // The first setting is visMoms, the second kreditorMoms. In the table the first turns on the
    // VAT column for a sales voucher, and the second does so for a purchase invoice but has no
    // effect on a sales credit note. The line total is shown for sales kinds even without VAT, but
    // for a purchase only together with it.
    const TFakturaIndstillinger none{}, visMoms{true, false}, kreditorMoms{false, true};
    const struct
    {
        TBilagsArt art;
        bool bogfoert;
        TFakturaIndstillinger s;
        const char *gruppe, *tekst, *pris;
        // Some flags stand for several fields below: betingelse also for the menu and for quantity
        // and net, konto also for gross entry, rediger also for open dates. If one of these fields
        // gets a rule of its own, it needs its own column here. Posting turns editing off and
        // printing on for sales kinds, while a posted purchase credit note still has no printing.
        bool betingelse, vareKnap, konto, moms, total, forfald, udskriv, rediger;
    } cases[] = {
        {TBilagsArt::Faktura, false, none, "Betaler", "Navn", "Enhedspris", true, true, false,
         false, true, true, false, true},
        {TBilagsArt::Faktura, true, visMoms, "Betaler", "Navn", "Enhedspris", true, false, false,
         true, true, true, true, false},
        {TBilagsArt::Kreditnota, false, kreditorMoms, "Betaler", "Navn", "Enhedspris", true, true,
         false, false, true, true, false, true},
        {TBilagsArt::Opfordring, true, none, "Betaler", "Navn", "Enhedspris", true, false, false,
         false, true, true, true, false},
        {TBilagsArt::Koebsfaktura, false, none, "Kreditor", "Tekst", "Beløb", false, false, true,
         false, false, true, false, true},
        {TBilagsArt::Koebsfaktura, false, kreditorMoms, "Kreditor", "Tekst", "Beløb", false, false,
         true, true, true, true, false, true},
        {TBilagsArt::KoebsKreditnota, true, none, "Kreditor", "Tekst", "Beløb", false, false, true,
         false, false, false, false, false},
    };
    for (const auto &c : cases) {
        const TFakturaLayout l = FakturaLayout(c.art, c.bogfoert, c.s);
        const int art = static_cast<int>(c.art);
        EXPECT_EQ(l.GruppeTitel, QString::fromUtf8(c.gruppe)) << art;
        EXPECT_EQ(l.TekstKolonne, QString::fromUtf8(c.tekst)) << art;
        EXPECT_EQ(l.PrisKolonne, QString::fromUtf8(c.pris)) << art;
        EXPECT_EQ(l.Betalingsbetingelse, c.betingelse) << art;
        EXPECT_EQ(l.VisMenu, c.betingelse) << art;
        EXPECT_EQ(l.AntalOgNetto, c.betingelse) << art;
        EXPECT_EQ(l.VareKnap, c.vareKnap) << art << c.bogfoert;
        EXPECT_EQ(l.KontoKolonner, c.konto) << art;
        EXPECT_EQ(l.IndtastBrutto, c.konto) << art;
        EXPECT_EQ(l.Moms, c.moms) << art;
        EXPECT_EQ(l.LinjeTotal, c.total) << art;
        EXPECT_EQ(l.Forfaldsdato, c.forfald) << art;
        EXPECT_EQ(l.Udskriv, c.udskriv) << art << c.bogfoert;
        EXPECT_EQ(l.RedigerLinjer, c.rediger) << art;
        EXPECT_EQ(l.DatoerAabne, c.rediger) << art;
    }
}

TEST(FakturaRules, CommandsFollowPostedChangedCustomerAndTheCallersTransaction)
{
    // The first row has what saving needs, and each later row changes one flag of it. No change,
    // no hoved, no customer or a posted voucher disables Gem. The caller's transaction is
    // different: it hides the button, yet Gem itself stays true.
    const struct
    {
        bool bogfoert, aendret, hoved, kunde, kalder;
        bool gemVist, gem, rediger;
    } cases[] = {
        {false, true, true, true, false, true, true, true},
        {false, false, true, true, false, true, false, true},
        {false, true, false, true, false, true, false, true},
        {false, true, true, false, false, true, false, true},
        {true, true, true, true, false, true, false, false},
        {false, true, true, true, true, false, true, true},
    };
    for (const auto &c : cases) {
        const TFakturaKommandoer k =
            FakturaKommandoer(c.bogfoert, c.aendret, c.hoved, c.kunde, c.kalder);
        EXPECT_EQ(k.GemVist, c.gemVist);
        EXPECT_EQ(k.Gem, c.gem) << c.bogfoert << c.aendret << c.hoved << c.kunde;
        // The editing commands follow the posted flag alone. They stay on without a customer,
        // since otherwise none could be chosen and the voucher could not be saved.
        EXPECT_EQ(k.OpretLinje, c.rediger);
        EXPECT_EQ(k.SletLinje, c.rediger);
        EXPECT_EQ(k.VaelgKunde, c.rediger);
        EXPECT_EQ(k.VaelgBetalingsbetingelse, c.rediger);
    }
}

TEST(FakturaRules, TheVatTypeListAndTheDefaultVatType)
{
    // visMoms comes first: with both settings on, a purchase credit note gets the list without the
    // "ikke moms" types. kreditorMoms changes the list for purchase kinds and leaves a sales
    // invoice with all types. The default VAT type is used in the one case where the list is
    // KunBogforIkkeMoms.
    const struct
    {
        TBilagsArt art;
        bool visMoms, kreditorMoms;
        TMomstypeFilter filter;
        bool brugerDefault;
    } cases[] = {
        {TBilagsArt::Faktura, false, false, TMomstypeFilter::Alle, false},
        {TBilagsArt::Faktura, true, false, TMomstypeFilter::UdenBogforIkkeMoms, false},
        {TBilagsArt::Faktura, false, true, TMomstypeFilter::Alle, false},
        {TBilagsArt::Koebsfaktura, false, true, TMomstypeFilter::KunBogforIkkeMoms, true},
        {TBilagsArt::KoebsKreditnota, true, true, TMomstypeFilter::UdenBogforIkkeMoms, false},
        {TBilagsArt::KoebsKreditnota, false, false, TMomstypeFilter::Alle, false},
    };
    for (const auto &c : cases) {
        // The order of the two values matters: both are plain bools, so swapping them would still
        // compile.
        const TFakturaIndstillinger s{c.visMoms, c.kreditorMoms};
        EXPECT_EQ(FakturaMomstypeFilter(c.art, s), c.filter) << static_cast<int>(c.art);
        EXPECT_EQ(FakturaBrugerDefaultMomstype(c.art, s), c.brugerDefault);
    }
}

TEST(FakturaRules, TheDueDateOnEachTriggerOfASalesVoucher)
{
    // A debtor's record brings no term: a chosen term counts from today, "Ingen" keeps the date,
    // and the invoice date does not move it.
    const QDate today(2026, 12, 18), current(2026, 12, 30);
    const TBetalingsTermin n8{8, false}, lb14{14, true};
    EXPECT_EQ(BilagsForfaldsdato({}, n8, QDate(2026, 11, 1), current, today), QDate(2026, 12, 26));
    // The running-month mark has no effect on a debtor's voucher. 18 December plus 14 days is 1
    // January, whereas counting from the end of the month would give 14 January.
    EXPECT_EQ(BilagsForfaldsdato({}, lb14, QDate(2026, 11, 1), current, today), QDate(2027, 1, 1));
    EXPECT_EQ(BilagsForfaldsdato({}, {}, QDate(2026, 11, 1), current, today), current);
}

TEST(FakturaRules, ALineWithAPriceNeedsAnItemOrAnAccount)
{
    const QString vare = QString::fromUtf8("Hvis der er beløb på linjen, skal der vælges en vare");
    const QString konto =
        QString::fromUtf8("Hvis der er beløb på linjen, skal der vælges en konto");
    // A zero price needs nothing, but as little as -0.01 does. An item that is chosen but no
    // longer found counts as missing, hence the case with harVare true and vareFindes false. An
    // account is enough in place of an item, as the Opfordring case shows. The kind decides
    // whether the message asks for an item or an account.
    const struct
    {
        TBilagsArt art;
        const char *pris;
        bool harVare, vareFindes, harKonto;
        QString fejl;
    } cases[] = {
        {TBilagsArt::Faktura, "0.00", false, false, false, QString()},
        {TBilagsArt::Faktura, "100.00", false, false, false, vare},
        {TBilagsArt::Faktura, "-0.01", true, false, false, vare},
        {TBilagsArt::Faktura, "100.00", true, true, false, QString()},
        {TBilagsArt::Opfordring, "100.00", false, false, true, QString()},
        {TBilagsArt::Koebsfaktura, "500.00", false, false, false, konto},
        {TBilagsArt::KoebsKreditnota, "500.00", false, false, true, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FakturaLinjeFejl(c.art, fakturaDec(c.pris), c.harVare, c.vareFindes, c.harKonto),
                  c.fejl)
            << c.pris << c.harVare << c.vareFindes << c.harKonto;
}

TEST(FakturaRules, QuantityPriceAndTextCellsRefuseWhatIsNotTheirForm)
{
    // A dot separates thousands and a comma decimals, so "1.234" is 1234, while "12.5" and
    // "1.23.4" are refused because their groups don't have three digits. A quantity takes no
    // decimals, not even ",00". "99999999999" is too large for an int and fails as a quantity but
    // is a valid amount. Amounts have a limit as well: the longest value, ending in ",00", is
    // refused, while the one with a digit less before the comma passes.
    const struct
    {
        const char *text;
        std::optional<int> antal;
        std::optional<const char *> beloeb;
    } cases[] = {
        {"2", 2, "2.00"},
        {"-7", -7, "-7.00"},
        {"1.234", 1234, "1234.00"},
        {"1.234,50", std::nullopt, "1234.50"},
        {"-7,00", std::nullopt, "-7.00"},
        {"12.5", std::nullopt, std::nullopt},
        {"1.23.4", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"99999999999999,00", std::nullopt, std::nullopt},
        {"9999999999999,99", std::nullopt, "9999999999999.99"},
        {"99999999999", std::nullopt, "99999999999.00"},
    };
    for (const auto &c : cases) {
        QString fejlAntal, fejlBeloeb;
        EXPECT_EQ(FakturaAntalFraTekst(QLatin1String(c.text), &fejlAntal), c.antal) << c.text;
        // The error text and the value exclude each other: a refused text must leave a message, an
        // accepted one must leave it empty.
        EXPECT_EQ(fejlAntal.isEmpty(), c.antal.has_value()) << c.text;
        const std::optional<db::Decimal> b =
            FakturaBeloebFraTekst(QLatin1String(c.text), &fejlBeloeb);
        // ASSERT, because the comparison below dereferences the expected amount as soon as b has a
        // value; the two must agree before that.
        ASSERT_EQ(b.has_value(), c.beloeb.has_value()) << c.text;
        if (b)
            EXPECT_EQ(b->toString(), QLatin1String(*c.beloeb)) << c.text;
        else
            EXPECT_FALSE(fejlBeloeb.isEmpty()) << c.text;
    }
    // The limit lies between these two lengths: 50 characters pass and 51 are refused.
    EXPECT_TRUE(FakturaTekstFejl(QString(50, u'x')).isEmpty());
    EXPECT_FALSE(FakturaTekstFejl(QString(51, u'x')).isEmpty());
}
