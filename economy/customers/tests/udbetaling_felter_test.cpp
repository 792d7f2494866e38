/*
 * Tests the functions that turn the fields of one payment line into the text a bank file needs, or
 * raise EUdbetalingFejl when a field can't be used. Each test is a table: a basic line is made
 * anew, the fields of the case are set, and the getter is called through run(), which turns an
 * exception into text. Results and error messages can therefore stand in the same column. What a
 * getter demands often depends on the card type in Kortart.
 */
#include "economy/customers/udbetaling_felter.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

TUdbetalingLinje linje()
{
    // Only the error reference and a valid amount are set. The other fields stay empty, so a case
    // that sets nothing tests the missing value.
    TUdbetalingLinje l;
    l.FejlRefTxt = QStringLiteral("Fejl på bilagsnr 17");
    l.Belob = db::Decimal(12345, 2);
    return l;
}

// The getter's value, or its message when it raises.
QString run(const std::function<QString()> &Getter)
{
    try {
        return Getter();
    } catch (const EUdbetalingFejl &e) {
        // The exclamation mark keeps a raised message apart from a returned text. Other exception
        // types are not caught and fail the test.
        return QStringLiteral("!") + e.Message();
    }
}

} // namespace

TEST(UdbetalingFelter, Amounts)
{
    // Two decimals are written whatever the scale of the amount: 5 with no decimals gives "5.00".
    // There is no thousands separator, the large amount goes beyond 32 bits, and zero and negative
    // amounts have separate messages.
    const struct
    {
        db::Decimal belob;
        const char *dot, *comma;
    } cases[] = {
        {db::Decimal(12345, 2), "123.45", "123,45"},
        {db::Decimal(1, 2), "0.01", "0,01"},
        {db::Decimal(5, 0), "5.00", "5,00"},
        {db::Decimal(123456789012, 2), "1234567890.12", "1234567890,12"},
        {db::Decimal(0, 2), "!Fejl på bilagsnr 17:Beløb må ikke være 0!",
         "!Fejl på bilagsnr 17:Beløb må ikke være 0!"},
        {db::Decimal(-100, 2), "!Fejl på bilagsnr 17:Beløb må ikke være negativt",
         "!Fejl på bilagsnr 17:Beløb må ikke være negativt"},
    };
    for (const auto &c : cases) {
        TUdbetalingLinje l = linje();
        l.Belob = c.belob;
        EXPECT_EQ(run([&] { return udbetaling::GetAmountText(l); }), QString::fromUtf8(c.dot));
        EXPECT_EQ(run([&] { return udbetaling::GetAmountTextComma(l); }),
                  QString::fromUtf8(c.comma));
    }
}

TEST(UdbetalingFelter, DueDates)
{
    const QDate today(2026, 3, 15);
    // Today is passed in, so the limits can be tested exactly. Both ends are included: 15 March
    // 2026 and 15 March 2027 are accepted, the days just outside are not.
    const struct
    {
        QDate due;
        const char *want;
    } cases[] = {
        {today, "2026-03-15"},
        {today.addDays(-1), "!Fejl på bilagsnr 17:Forfaldsdato er før dagsdato"},
        {QDate(), "!Fejl på bilagsnr 17:Forfaldsdato er før dagsdato"},
        {today.addYears(1), "2027-03-15"},
        {today.addYears(1).addDays(1),
         "!Fejl på bilagsnr 17:Forfaldsdato er mere end 1 år frem i tiden"},
    };
    for (const auto &c : cases) {
        TUdbetalingLinje l = linje();
        l.Forfaldsdato = c.due;
        EXPECT_EQ(run([&] { return udbetaling::GetDueDate(l, today).toString(Qt::ISODate); }),
                  QString::fromUtf8(c.want));
    }
}

TEST(UdbetalingFelter, PayerAccountLengths)
{
    // The end of the message, which follows the account as it was entered.
    const QString hint = QStringLiteral(
        ") er ikke udfyldt korrekt!\nFeltet findes under Indstillinger/Opsætning af kreditor "
        "oplysninger og hedder 'Vælg kontonr hvor penge trækkes fra'.");
    const struct
    {
        // Just two lengths are accepted, 14 and 11 digits; 12 and 13 are refused although they lie
        // between them.
        const char *konto;
        bool ok;
    } cases[] = {
        {"12345678901234", true}, {"12345678901", true},      {"123456789012", false}, {"", false},
        {"1234567890123", false}, {"123456789012345", false},
    };
    for (const auto &c : cases) {
        const QString konto = QString::fromUtf8(c.konto);
        // A valid account comes back unchanged. A refused one is quoted in the message, so an
        // empty account shows as "()".
        const QString want =
            c.ok ? konto : QStringLiteral("!Fejl på bilagsnr 17:Betalers kontonr (") + konto + hint;
        EXPECT_EQ(run([&] { return udbetaling::GetPayerAccount(linje(), konto); }), want);
    }
}

TEST(UdbetalingFelter, FiCreditorNumbers)
{
    // The number is trimmed and brought to a fixed width, 8 digits for cards 71, 73 and 75 and 7
    // for 01. Short ones get zeros in front, and long ones keep their last digits: 881234567
    // becomes 81234567. For 71 the leading 8 is tested after the filling, so 1234567 fails as
    // 01234567, while 73 accepts it. A lone "0" counts as missing.
    const struct
    {
        const char *kortart, *betalerId, *want;
    } cases[] = {
        {"71", "81234567", "81234567"},
        {"71", " 81234567 ", "81234567"},
        {"71", "1234567",
         "!Fejl på bilagsnr 17:FI Kreditornr skal starte med tallet 8. Værdi: 01234567"},
        {"73", "1234567", "01234567"},
        {"75", "881234567", "81234567"},
        {"01", "123", "0000123"},
        {"71", "", "!Fejl på bilagsnr 17:Kreditornr mangler at blive udfyldt på kreditor"},
        {"73", "0", "!Fejl på bilagsnr 17:Kreditornr mangler at blive udfyldt på kreditor"},
    };
    for (const auto &c : cases) {
        TUdbetalingLinje l = linje();
        l.Kortart = QString::fromUtf8(c.kortart);
        l.BetalerId = QString::fromUtf8(c.betalerId);
        EXPECT_EQ(run([&] { return udbetaling::GetFiCreditorNumber(l); }),
                  QString::fromUtf8(c.want))
            << c.kortart << "/" << c.betalerId;
    }
}

TEST(UdbetalingFelter, PaymentIdsPerCardType)
{
    // Zeros alone count as missing too, so "000" gives the same message as an empty id.
    const char *missing =
        "!Fejl på bilagsnr 17:Kreditor betalingsid mangler at blive udfyldt på købsfaktura";
    const struct
    {
        // Card 71 fills the id to 15 digits, 75 and 04 to 16. Cards 73 and 01 and lines without a
        // card have no payment id: the result is empty, and for 73 an id that is present, such as
        // 999, is ignored.
        const char *kortart, *id, *want;
    } cases[] = {
        {"71", "12345", "000000000012345"},
        {"75", "12345", "0000000000012345"},
        {"04", "1", "0000000000000001"},
        {"71", "", missing},
        {"75", "000", missing},
        {"73", "", ""},
        {"73", "999", ""},
        {"01", "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        TUdbetalingLinje l = linje();
        l.Kortart = QString::fromUtf8(c.kortart);
        l.KreditorBetalingsid = QString::fromUtf8(c.id);
        EXPECT_EQ(run([&] { return udbetaling::GetPaymentId(l); }), QString::fromUtf8(c.want))
            << c.kortart << "/" << c.id;
    }
}

TEST(UdbetalingFelter, AdviceTextsPerCardType)
{
    // Cards 71 and 75 may go without a text; 73, 01 and lines without a card must have one.
    const char *missing = "!Fejl på bilagsnr 17:Adviseringstekst på købsfakturaen skal udfyldes";
    const struct
    {
        const char *kortart, *tekst, *want;
    } cases[] = {
        {"73", "", missing}, {"01", "", missing}, {"", "", missing},
        {"71", "", ""},      {"75", "", ""},      {"73", "Faktura 12", "Faktura 12"},
    };
    for (const auto &c : cases) {
        TUdbetalingLinje l = linje();
        l.Kortart = QString::fromUtf8(c.kortart);
        l.Adviseringstekst = QString::fromUtf8(c.tekst);
        EXPECT_EQ(run([&] { return udbetaling::GetAdviceText(l); }), QString::fromUtf8(c.want))
            << c.kortart;
    }
}

TEST(UdbetalingFelter, NamesReferencesAndAddresses)
{
    const struct
    {
        // The getters here share one signature, so the table can hold the function itself next to
        // a small function that sets up the line.
        std::function<QString(const TUdbetalingLinje &)> getter;
        std::function<void(TUdbetalingLinje &)> set;
        const char *want;
    } cases[] = {
        {udbetaling::GetAdviceOrName,
         [](TUdbetalingLinje &l) {
             // Both are set, so this shows that the advice text wins; the name is used only when
             // there is no advice, as in the next case.
             l.Adviseringstekst = "Advis";
             l.PartnerFornavn = "Navn";
         },
         "Advis"},
        {udbetaling::GetAdviceOrName, [](TUdbetalingLinje &l) { l.PartnerFornavn = "Navn"; },
         "Navn"},
        {udbetaling::GetAdviceOrName, [](TUdbetalingLinje &) {},
         "!Fejl på bilagsnr 17Kreditor navn er ikke udfyldt"},
        {udbetaling::GetRecipientName, [](TUdbetalingLinje &) {},
         "!Fejl på bilagsnr 17:Modtagers navn er ikke sat"},
        {udbetaling::GetExternalCreditorNumber, [](TUdbetalingLinje &) {},
         "!Fejl på bilagsnr 17:Eksterne kreditornr mangler på kreditor!"},
        {udbetaling::GetCreditorInvoiceRef,
         [](TUdbetalingLinje &l) {
             // Each part is filled with zeros from the left, the creditor number to 9 characters
             // and the invoice number to 10.
             l.EksternKreditornr = "4711";
             l.KreditorFakturanr = "A-99";
         },
         "000004711/000000A-99"},
        {udbetaling::GetCreditorInvoiceRef,
         [](TUdbetalingLinje &l) {
             // Parts that are too long keep their right-hand end: 1234567890 becomes 234567890,
             // and 12345678901 becomes 2345678901.
             l.EksternKreditornr = "1234567890";
             l.KreditorFakturanr = "12345678901";
         },
         "234567890/2345678901"},
        {udbetaling::GetCreditorInvoiceRef, [](TUdbetalingLinje &l) { l.EksternKreditornr = "0"; },
         "!Fejl på bilagsnr 17:Adviserings tekst på modtager er ikke sat"},
        {udbetaling::GetRecipientRegNo, [](TUdbetalingLinje &) {},
         "!Fejl på bilagsnr 17:Modtagers Regnr er ikke udfyldt"},
        {udbetaling::GetRecipientRegAndAccount,
         [](TUdbetalingLinje &l) {
             // Four digits of registration number are followed by the account filled to ten, 14
             // characters in all.
             l.KredRegnr = "1234";
             l.KredKontonr = "56789";
         },
         "12340000056789"},
        {udbetaling::GetPostalCodeAndCity,
         [](TUdbetalingLinje &l) {
             l.PartnerPostnr = "8000";
             l.PartnerBynavn = "Aarhus C";
         },
         "8000 Aarhus C"},
        {udbetaling::GetPostalCodeAndCity,
         [](TUdbetalingLinje &l) {
             // A postal code of "0" counts as not given, and the city then stands alone without a
             // leading blank.
             l.PartnerPostnr = "0";
             l.PartnerBynavn = "Nuuk";
         },
         "Nuuk"},
    };
    for (const auto &c : cases) {
        TUdbetalingLinje l = linje();
        c.set(l);
        // Several cases use the same getter, so the expected text is printed to tell which one
        // failed.
        EXPECT_EQ(run([&] { return c.getter(l); }), QString::fromUtf8(c.want)) << c.want;
    }
}
