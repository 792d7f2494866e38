#include "economy/core/kladde_import_rules.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace {

// Accounts 1000 (id 11) and 5800 (the collective debtor account, id 58); debtor 123 (id 7),
// creditor 123 (id 8); account "9999" fails as the database would.
class FakeOpslag : public TKladdeImportOpslag
{
public:
    // An unknown number gives no value, while "9999" throws, so the field check can be tested on
    // "not found" and on a failing lookup separately. The first asks whether to skip the line, the
    // second gives an error that carries the exception's text and asks nothing.
    std::optional<int> KontoIdAfNr(const QString &KontoNr) override
    {
        if (KontoNr == u"9999")
            throw std::runtime_error("forbindelsen er tabt");
        static const std::map<QString, int> konti{{"1000", 11}, {"5800", 58}};
        const auto it = konti.find(KontoNr);
        return it == konti.end() ? std::nullopt : std::optional<int>(it->second);
    }
    std::optional<int> PartnerIdAfNr(qint64 Nr, std::optional<QChar> Kind) override
    {
        // Recorded before the number is tested, so a lookup that finds nothing still leaves its
        // trace: 124 without a kind records "124*" and returns no value.
        asked = QString::number(Nr) + (Kind ? QString(*Kind) : QStringLiteral("*"));
        if (Nr != 123)
            return std::nullopt;
        // Number 123 exists under both kinds. Only an explicit K gives 8; D and a missing kind
        // both give 7.
        return Kind && *Kind == u'K' ? 8 : 7;
    }
    bool SpringLinjeOver(const QString &Text, const QString &) override
    {
        questions.append(Text);
        return skip;
    }
    void Besked(const QString &Text, const QString &) override { messages.append(Text); }

    bool skip = true;
    QString asked;
    QStringList questions, messages;
};

TEST(KladdeImportRules, StatementFormsReplaceWholeNamesCaseInsensitively)
{
    // The colon must stand directly before the name, and the name must end where the parameter
    // ends. That is why :MOD_KONTO_ID, which ends in the same letters, and :KONTO_PARTNER_ID,
    // which starts alike, survive the replacement.
    EXPECT_EQ(ReplaceSqlParameter("a :konto_id, :MOD_KONTO_ID, :KONTO_PARTNER_ID, :Konto_Id)",
                                  "KONTO_ID", "0"),
              "a 0, :MOD_KONTO_ID, :KONTO_PARTNER_ID, 0)");
    const struct
    {
        TKladdeLinjeForm form;
        // Fragments the statement must and must not contain. Many span several neighbouring
        // values, so they pin the order of the values as well as their presence.
        QStringList present, absent;
    } cases[] = {
        {TKladdeLinjeForm::Plain, {":POSTKLADDE_ID", ":BELOB,", ":PBS_STATUS_KODE"}, {}},
        {TKladdeLinjeForm::Payroll,
         {"(:ID, 42, :DATO, 10000, :KONTO_ID", ":BELOB *-1,", ", 0, 7, :CHECKBOX_DUMMY",
          ":FORFALDSDATO, NULL, NULL, NULL, :BILAGS_LINJENR"},
         {":POSTKLADDE_ID", ":BILAGSNR", ":DELETED", ":REGNSKABS_ID", ":BEMAERKNING"}},
        {TKladdeLinjeForm::Csv,
         {"(:ID, 42, :DATO, :BILAGSNR", ":BELOB, :MOD_KONTO_ID", ", 0, 7, :CHECKBOX_DUMMY",
          ":BEMAERKNING, :REFERENCE, NULL, :BILAGS_LINJENR"},
         {":POSTKLADDE_ID", ":DELETED", ":PBS_STATUS_KODE"}},
        {TKladdeLinjeForm::Grid,
         {":BILAGSNR, 0, 0, :KONTO_PARTNER_ID", ":BELOB, 0, 0, :MOD_KONTO_PARTNER_ID"},
         {":KONTO_ID", ":MOD_PARTNER_ID"}},
    };
    for (const auto &c : cases) {
        // The 42 and the 7 appear as literals in the payroll and CSV forms, for instance "(:ID,
        // 42, :DATO", whereas the plain form keeps :POSTKLADDE_ID as a parameter.
        const QString sql = KladdeLinjeStatement(c.form, 42, 7);
        for (const QString &p : c.present)
            EXPECT_TRUE(sql.contains(p)) << sql.toStdString() << " lacks " << p.toStdString();
        for (const QString &p : c.absent)
            EXPECT_FALSE(sql.contains(p)) << sql.toStdString() << " has " << p.toStdString();
    }
}

TEST(KladdeImportRules, AmountsConvertWithEitherMarkAndAtMostTwoDecimals)
{
    const struct
    {
        QString in;
        // No value means the text is refused. "1.234" is refused because a mark followed by three
        // digits would be three decimals, so a thousands separator is not silently read as a
        // decimal mark. A trailing mark is dropped ("10," gives "10") and a missing leading zero
        // is not added (",5" gives ".5").
        std::optional<QString> out;
    } cases[] = {
        {"12,50", "12.50"}, {"12.50", "12.50"}, {"-3", "-3"},     {" 7,5 ", "7.5"}, {",5", ".5"},
        {"10,", "10"},      {"1.234", {}},      {"1.234,50", {}}, {"1,2,3", {}},    {"", {}},
        {"abc", {}},        {"1e5", {}},        {"--1", {}},      {"12,345", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KladdeBelobTilSql(c.in), c.out) << c.in.toStdString();
}

TEST(KladdeImportRules, DatesFollowTheFormatsPositions)
{
    const struct
    {
        // An empty format reads day, month and a four-digit year, so "24-12-26" fails under it.
        // With YY the year falls in the 2000s: "99" gives 2099. Format letters may be in either
        // case, and "DDMMYY" shows that no separators are needed.
        QString value, format;
        QDate out;
    } cases[] = {
        {"24-12-2026", "", QDate(2026, 12, 24)},
        {"2026.12.24", "YYYY.MM.DD", QDate(2026, 12, 24)},
        {"241226", "DDMMYY", QDate(2026, 12, 24)},
        {"12/24/99", "mm/dd/yy", QDate(2099, 12, 24)},
        {"31-02-2026", "", QDate()},
        {"2x-12-2026", "", QDate()},
        {"24-12-26", "", QDate()},
        {"", "", QDate()},
    };
    for (const auto &c : cases) {
        const std::optional<QDate> d = KladdeDatoAfFormat(c.value, c.format);
        // A refused date becomes an invalid QDate here, which compares equal to the QDate()
        // expected in the table.
        EXPECT_EQ(d.value_or(QDate()), c.out) << c.value.toStdString();
    }
}

TEST(KladdeImportRules, PartnerValuesGiveKindAndNumber)
{
    const struct
    {
        // A D or K as second character selects the kind: "xk123" asks for 123 with K. Other
        // letters there, as in "ab123", leave the kind open. Zero, a negative number or no digits
        // give id 0 without a lookup.
        QString value;
        int id;
        QString asked; // "" when nothing is looked up
    } cases[] = {
        {"xD123", 7, "123D"}, {"xk123", 8, "123K"}, {"123", 7, "123*"},
        {"ab123", 7, "123*"}, {"D0", 0, ""},        {"0", 0, ""},
        {"xD-5", 0, ""},      {"124", 0, "124*"},   {"abc", 0, ""},
    };
    for (const auto &c : cases) {
        FakeOpslag opslag;
        EXPECT_EQ(PartnerIdOfCsvValue(c.value, opslag), c.id) << c.value.toStdString();
        EXPECT_EQ(opslag.asked, c.asked) << c.value.toStdString();
    }
}

TEST(KladdeImportRules, FieldChecksConvertOrRejectWithTheLineNumber)
{
    const TKladdeImportIndstillinger settings{QString(), 58};
    const struct
    {
        TKladdeImportArt art;
        QString field, value;
        bool skip;
        QString out, error, question, message;
        // The whole source line, which matters for payroll amounts. With "d" as sixth field 10,00
        // becomes -10.00, and the statement's *-1 makes it 10.00 in the books; with "K" it stays
        // 10.00 and is booked as -10.00.
        QString line = {};
    } cases[] = {
        {TKladdeImportArt::Csv, "BELOB", "1.234", true, "",
         "Fejl i linje 4 kunne ikke konvertere feltet \"BELOB\" til et tal. Værdi: \"1.234\""},
        {TKladdeImportArt::Csv, "BELOB", "99,95", true, "99.95"},
        {TKladdeImportArt::Csv, "DATO", "01-13-2026", true, "",
         "Fejl i linje 4 kunne ikke konvertere feltet \"DATO\" til en dato. Værdi: "
         "\"01-13-2026\""},
        {TKladdeImportArt::Csv, "DATO", "05-01-2026", true, "2026-01-05"},
        {TKladdeImportArt::Csv, "KONTO_ID", "1000", true, "11"},
        {TKladdeImportArt::Csv, "KONTO_ID", " 0 ", true, " 0 "},
        {TKladdeImportArt::Csv, "MOD_KONTO_ID", "5800", true, "", "", "",
         "Fejl i linje 4 konto sat til samlekonto. Felt: \"Vist\" Værdi: \"5800\".\rVærdien er "
         "fjernet."},
        {TKladdeImportArt::Payroll, "MOD_KONTO_ID", "5800", true, "58"},
        {TKladdeImportArt::Csv, "KONTO_ID", "4711", true, "",
         "Fejl i linje 4 kunne ikke finde kontoen. Felt: \"Vist\" Værdi: \"4711\"",
         "Fejl i linje 4 kunne ikke finde kontoen. Felt: \"Vist\" Værdi: \"4711\".\rSkal linjen "
         "springes over?"},
        {TKladdeImportArt::Csv, "KONTO_ID", "4711", false, "", "",
         "Fejl i linje 4 kunne ikke finde kontoen. Felt: \"Vist\" Værdi: \"4711\".\rSkal linjen "
         "springes over?"},
        {TKladdeImportArt::Csv, "KONTO_ID", "9999", true, "",
         "Fejl i linje 4 kunne ikke finde kontoen. Felt: \"Vist\" Værdi: \"9999\"\rforbindelsen "
         "er tabt"},
        {TKladdeImportArt::Csv, "PARTNER_ID", "xD123", true, "7"},
        {TKladdeImportArt::Csv, "PARTNER_ID", "555", true, "",
         "Fejl i linje 4 kunne ikke finde kunden. Felt: \"PARTNER_ID\" Værdi: \"555\"",
         "Fejl i linje 4 kunne ikke finde kunden. Felt: \"PARTNER_ID\" Værdi: \"555\".\rSkal "
         "linjen springes over?"},
        {TKladdeImportArt::Csv, "TEKST", " as is ", true, " as is "},
        // The payroll's sixth field "D" turns the sign, the statement turns every line's.
        {TKladdeImportArt::Payroll, "BELOB", "10,00", true, "-10.00", "", "", "",
         "1;2;3;4;10,00;d;7;Løn"},
        {TKladdeImportArt::Payroll, "BELOB", "-10,00", true, "10.00", "", "", "",
         "1;2;3;4;-10,00;D;7;Løn"},
        {TKladdeImportArt::Payroll, "BELOB", "10,00", true, "10.00", "", "", "",
         "1;2;3;4;10,00;K;7;Løn"},
    };
    for (const auto &c : cases) {
        FakeOpslag opslag;
        // The answer to the skip question. For the unknown account 4711 both answers empty the
        // value, but only a yes also sets the error text.
        opslag.skip = c.skip;
        QString value = c.value, error;
        // Value and error are changed in place, and 4 is the line number that the expected texts
        // quote.
        ValiderKladdeImportFelt(c.art, settings, opslag, c.field, "Vist", value, error, 4, c.line);
        const std::string label = (c.field + u' ' + c.value).toStdString();
        EXPECT_EQ(value, c.out) << label;
        EXPECT_EQ(error, c.error) << label;
        // QStringList::value(0) yields an empty string for an empty list, so a case that expects
        // no question or message also fails if one turns up.
        EXPECT_EQ(opslag.questions.value(0), c.question) << label;
        EXPECT_EQ(opslag.messages.value(0), c.message) << label;
    }
}

} // namespace
