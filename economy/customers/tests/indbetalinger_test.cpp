/*
 * Checks how payment files are read and how the resulting payments are described, matched to
 * vouchers and partners, and recorded. The builders place field texts at fixed columns, the
 * readers turn the records into lists of payments, and tables of cases compare fields or refusal
 * messages. Reader tests get their lookup sets from bsSets, while payment and OCR tests ask a
 * FakeOpslag, which answers from maps, logs its calls and can raise database errors. The OCR tests
 * go the other way too, building payment lines and decoding them back to the number and type code
 * they came from.
 */
#include "core/db/db_error.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/indbetalinger.h"
#include "economy/customers/ocr.h"
#include "economy/customers/payment_file_readers.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <QFile>
#include <utility>
#include <vector>

namespace {

// A record of Length blanks with the given texts at their 1-based positions.
QString record(int Length, std::initializer_list<std::pair<int, QString>> Fields)
{
    QString text(Length, u' ');
    // Positions count from 1 as in the record layouts, hence the subtraction. Each text overwrites
    // as many blanks as it has characters, so later columns keep their place; an empty text leaves
    // its field blank.
    for (const auto &[position, value] : Fields)
        text.replace(position - 1, value.size(), value);
    // A text that runs past the end makes the string grow, so the cut keeps the record at its
    // fixed length.
    return text.left(Length);
}

QString fiLine(std::initializer_list<std::pair<int, QString>> Fields)
{
    return record(128, Fields);
}

// Columns 56-57 of the start record and 64-65 of the section record hold their format versions, 01
// and 02. The refusal cases put 03 in the same columns to have each record turned down.
const QString fiStart = fiLine({{1, "FI010"}, {56, "01"}});
const QString fiSection = fiLine({{1, "FI020"}, {64, "02"}});
const QString fiSectionEnd = fiLine({{1, "FI080"}});
const QString fiEnd = fiLine({{1, "FI090"}});

// A payment of Oere øre with the reference; "J" at 113 when negated.
QString fiPayment(const QString &Reference, const QString &Oere, bool Negated = false)
{
    // The amount fills columns 65-79 and the fee 104-112, both in øre with leading zeros, so the
    // fee here reads as 1.50. The two dates are written year first, and they differ so that a
    // reader that swapped them would be caught.
    return fiLine({{1, "FI030"},
                   {6, "20240315"},
                   {14, "71"},
                   {20, Reference},
                   {57, "20240318"},
                   {65, Oere},
                   {102, "AB"},
                   {104, "000000150"},
                   {113, Negated ? "J" : "N"}});
}

// Every line gets the break, the last one included. Latin-1 gives one byte per character, so a
// column in the text is the same column in the file even with Danish letters.
QByteArray lines(const QStringList &Lines, const char *Break = "\r\n")
{
    QByteArray data;
    for (const QString &line : Lines)
        data += line.toLatin1() + Break;
    return data;
}

// The reference of an invoice, a reminder, a customer: number, type code, check digit.
QString reference(qint64 Number, const QString &TypeCode)
{
    // Twelve digits of number, two of type code and one check digit make 15 characters: 1234 with
    // "01" becomes 000000001234 + 01 + 2. Padding does not shorten, so a number of more than 12
    // digits would give a longer reference.
    return UvoAddMod10CheckDigit(QString::number(Number).rightJustified(12, u'0') + TypeCode);
}

QString bsLine(std::initializer_list<std::pair<int, QString>> Fields)
{
    return record(128, Fields);
}

const QString bsStart = bsLine({{1, "BS002"}});
const QString bsEnd = bsLine({{1, "BS992"}});

// The section number stands in columns 14-17. The readers take payments from sections 0211 and
// 0215, whose records have different layouts, so bs0211 and bs0215 must each be used under their
// own section.
QString bsSection(const QString &Number)
{
    return bsLine({{1, "BS012"}, {14, Number}});
}

const QString bsSectionEnd = bsLine({{1, "BS092"}});

// The customer number fills columns 29-40 and the amount, in øre, 116-128, the end of the record.
// The date is day, month, year: "150324" is 15 March 2024. Sign "2" makes the amount negative.
QString bs0211(const QString &Code, const QString &Customer, const QString &Sign,
               const QString &Voucher, const QString &Date, const QString &Oere)
{
    return bsLine({{1, "BS042"},
                   {14, Code},
                   {29, Customer},
                   {56, Sign},
                   {70, Voucher},
                   {104, Date},
                   {116, Oere}});
}

// The fee field starts with a flag: "100250" is flag 1 followed by 00250 øre, a fee of 2.50, while
// "000250" gives no fee. Customer and voucher stand four and three columns further right than in
// bs0211, and there is no sign parameter.
QString bs0215(const QString &Code, const QString &Customer, const QString &Fee,
               const QString &Voucher, const QString &Oere)
{
    return bsLine({{1, "BS042"},
                   {14, Code},
                   {33, Customer},
                   {45, "71"},
                   {47, Fee},
                   {73, Voucher},
                   {104, "150324"},
                   {116, Oere}});
}

// These records are 80 bytes and follow each other without line breaks, so a file is made by
// joining them, and its size must be a multiple of 80.
QByteArray fixedRecord(std::initializer_list<std::pair<int, QString>> Fields)
{
    return record(80, Fields).toLatin1();
}

const QByteArray fixedStart = fixedRecord({{1, "01"}});
const QByteArray fixedEnd = fixedRecord({{1, "90"}});

// The date is year, month, day here, "240315" for 15 March 2024, unlike the Betalingsservice
// records. The reference field is 16 characters wide; the reader drops the leading 9 and keeps the
// 15-character reference. Sign "1" negates the amount.
QByteArray fixedPayment(const QString &Date, const QString &Sign, const QString &Oere)
{
    return fixedRecord({{1, "10"},
                        {13, Date},
                        {19, "71"},
                        {21, "9" + reference(1234, "01")},
                        {60, Sign},
                        {65, Oere}});
}

// Customers 1234 → 7 and 123456789 → 8; voucher 55 → customer 9.
TBetalingsserviceOpslag bsSets()
{
    TBetalingsserviceOpslag sets;
    sets.PartnerIdOfPartnerNr.insert("1234", 7);
    sets.PartnerIdOfPartnerNr.insert("123456789", 8);
    sets.PartnerIdOfBilagsId.insert(55, 9);
    return sets;
}

QString kroner(const db::Decimal &Amount)
{
    return Amount.toString();
}

// The economy's tables as maps; a lookup named in failing raises a database error.
class FakeOpslag : public TIndbetalingOpslag
{
public:
    // Eight digits suit card type 71. A test that needs a creditor number of the wrong length
    // changes this field, since the length is checked against the card type.
    QString kreditor = "12345678";
    bool pbs = true;
    std::map<int, QString> bilagNummer;
    std::map<int, int> bilagPartner;
    std::map<int, int> rykkerPartner;
    std::map<QString, int> partnerOfNr;
    std::map<int, QString> nrOfPartner;
    std::map<int, QDate> bilagForfald;
    std::map<int, QDate> rykkerForfald;
    // Holds the names that the lookups pass to call, such as "bilagforfald". The creditor number,
    // the PBS setting and the two recording methods do not pass through call, so they can neither
    // fail nor show up in calls.
    QStringList failing;
    QStringList calls;
    // Status, invoice id and transaction in the order of the calls. The transaction is kept as a
    // bare pointer to be compared, not used.
    std::vector<std::tuple<int, int, db::Transaction *>> recorded;

    QString FiKreditorIdent() override { return kreditor; }
    QString UvoGetBilagNummer(int Id) override
    {
        call("bilagnummer", Id);
        // The count comes first because reading a missing key with operator[] would insert it. An
        // unknown id answers with an empty text, and the other lookups likewise with 0 or a null
        // date.
        return bilagNummer.count(Id) ? bilagNummer[Id] : QString();
    }
    int UvoGetPartnerIdOfBilag(int Id) override
    {
        call("bilagpartner", Id);
        return bilagPartner.count(Id) ? bilagPartner[Id] : 0;
    }
    int UvoGetPartnerIdOfRykker(int Id) override
    {
        call("rykkerpartner", Id);
        return rykkerPartner.count(Id) ? rykkerPartner[Id] : 0;
    }
    int PartnerIdOfPartnerNr(const QString &Nr) override
    {
        call("partnerid", Nr);
        return partnerOfNr.count(Nr) ? partnerOfNr[Nr] : 0;
    }
    QString PartnerNrOfPartnerId(int Id) override
    {
        call("partnernr", Id);
        return nrOfPartner.count(Id) ? nrOfPartner[Id] : QString();
    }
    bool PbsBruger() override { return pbs; }
    QDate BilagForfaldsdato(int Id) override
    {
        call("bilagforfald", Id);
        return bilagForfald.count(Id) ? bilagForfald[Id] : QDate();
    }
    QDate RykkerForfaldsdato(int Id) override
    {
        call("rykkerforfald", Id);
        return rykkerForfald.count(Id) ? rykkerForfald[Id] : QDate();
    }
    void UvoSetInvoicePaymentStatus(int Status, int InvoiceId, db::Transaction *Tr) override
    {
        recorded.emplace_back(Status, InvoiceId, Tr);
    }
    void RegisterPaymentFile(const QString &Fingerprint, const QString &FileName, int Count,
                             db::Transaction *Tr) override
    {
        registered.emplace_back(Fingerprint + " " + FileName + " " + QString::number(Count), Tr);
    }
    std::vector<std::pair<QString, db::Transaction *>> registered;

private:
    void call(const QString &What, const QVariant &Key)
    {
        // The call is logged before a failure is raised, so calls also shows lookups that threw.
        // An entry is the name and the key, for example "bilagforfald 77", which is the form the
        // due date test compares with.
        calls << What + " " + Key.toString();
        if (failing.contains(What))
            throw EDBException("lock conflict on no wait transaction");
    }
};

class PaymentFiles : public ::testing::Test
{
protected:
    // The counter gives every file of a test its own name, so one case cannot read what another
    // wrote. The QFile closes when the method returns, which flushes the data before a reader
    // opens the path.
    QString file(const QByteArray &Data)
    {
        const QString name = dir.file(QString("indbetaling%1.txt").arg(++files));
        QFile out(name);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Data);
        return name;
    }

    // The reader's message, empty when the file reads.
    template <typename Read> QString refusal(Read Reader)
    {
        // Only EIndbetalingFejl is turned into a text. An exception of another type escapes and
        // fails the test, so a case that expects a message also pins the exception's type. An
        // empty result means the reader finished.
        try {
            Reader();
        } catch (const EIndbetalingFejl &e) {
            return e.Message();
        }
        return QString();
    }

    tests::TempDir dir;
    int files = 0;
};

} // namespace

TEST_F(PaymentFiles, FiFileReadsItsPaymentsWithAllFields)
{
    const QString payment = fiPayment(reference(1234, "01"), "000000000012345");
    const QString reversed = fiPayment(reference(77, "01"), "000000000000500", true);
    // The same records must read alike with Windows, Unix and bare carriage return breaks. The
    // FI050 record between the payments belongs to the section but is no payment, so two items are
    // expected from three records.
    for (const char *lineBreak : {"\r\n", "\n", "\r"}) {
        const auto list = ReadFiPaymentFile(file(lines(
            {fiStart, fiSection, payment, fiLine({{1, "FI050"}}), reversed, fiSectionEnd, fiEnd},
            lineBreak)));
        // Stops the test if the count is off, because the lines below fetch items 0 and 1 and
        // GetItem throws for an index outside the list.
        ASSERT_EQ(list->Count(), 2) << lineBreak;
        const TIndbetaling &item = *list->GetItem(0);
        EXPECT_EQ(item.PaymentDate, QDate(2024, 3, 15));
        EXPECT_EQ(item.CardType, "71");
        EXPECT_EQ(item.OcrReference, reference(1234, "01"));
        EXPECT_EQ(item.SecondDate, QDate(2024, 3, 18));
        EXPECT_EQ(kroner(item.Amount), "123.45");
        EXPECT_EQ(item.FeeText, "AB");
        EXPECT_EQ(kroner(item.Fee), "1.50");
        // The raw record is the whole 128-character line without its line break, trailing blanks
        // included.
        EXPECT_EQ(item.RawRecord, payment);
        EXPECT_EQ(item.TransactionKind, 1);
        EXPECT_EQ(item.SectionCode, "");
        // The second payment has "J" in column 113, which turns 500 øre into -5.00.
        EXPECT_EQ(kroner(list->GetItem(1)->Amount), "-5.00");
    }
}

TEST_F(PaymentFiles, FiFileRefusals)
{
    const QString payment = fiPayment(reference(1234, "01"), "000000000012345");
    QString shortLine = payment;
    shortLine.chop(1);
    const struct
    {
        QStringList lines;
        QString expected;
    } cases[] = {
        {{fiStart, fiSection, payment, fiSectionEnd}, "Linie 5: Længde forskellig fra 128 tegn."},
        {{fiStart, fiSection, shortLine, fiSectionEnd, fiEnd},
         "Linie 3: Længde forskellig fra 128 tegn."},
        {{fiStart, fiSection, payment + "0", fiSectionEnd, fiEnd},
         "Linie 3: Længde forskellig fra 128 tegn."},
        {{fiStart, "FX" + fiSection.mid(2), fiEnd}, "Linie 2: Ukendt system-ID."},
        {{fiLine({{1, "FI010"}, {56, "03"}}), fiEnd},
         "Linie 1: Formatversion 03 ikke supporteret."},
        {{fiStart, fiLine({{1, "FI020"}, {64, "03"}}), fiEnd},
         "Linie 2: Formatversion 03 ikke supporteret."},
        {{fiStart, payment, fiEnd}, "Linie 2: Data-advisering udenfor sektion."},
        {{fiStart, fiSection, fiSectionEnd, payment, fiEnd},
         "Linie 4: Data-advisering udenfor sektion."},
        {{fiStart, fiSection, fiPayment("x", "000002147483648"), fiSectionEnd, fiEnd},
         "'000002147483648' is not a valid integer value"},
        {{fiStart, fiSection, fiPayment("x", "0000000000123,4"), fiSectionEnd, fiEnd},
         "'0000000000123,4' is not a valid integer value"},
        {{fiStart, fiSection, fiLine({{1, "FI030"}, {6, "20240230"}, {65, "1"}}), fiEnd},
         "Invalid argument to date encode"},
        {{}, "Linie 1: Længde forskellig fra 128 tegn."},
    };
    for (const auto &c : cases) {
        const QString name = file(lines(c.lines));
        EXPECT_EQ(refusal([&] { ReadFiPaymentFile(name); }), c.expected)
            << c.expected.toStdString();
    }
    // The largest amount that converts still reads.
    const auto list = ReadFiPaymentData(
        lines({fiStart, fiSection, fiPayment("x", "000002147483647"), fiSectionEnd, fiEnd}));
    EXPECT_EQ(kroner(list->GetItem(0)->Amount), "21474836.47");
}

TEST_F(PaymentFiles, BetalingsserviceChargesTakeKindSignCustomerAndVoucher)
{
    // The transaction code sets the kind: 0236 to 0239 give 1 to 4, and 0240 gives 1. A voucher
    // found in the sets decides the partner before the customer number does: voucher 55 gives 9
    // although customer 1234 would give 7. "A55" is no voucher number, so that record falls back
    // to the customer. Code 0239 comes out negative even with sign "1", date "000000" gives a null
    // date, and an amount that is no number gives 0.00.
    const struct
    {
        QString line;
        int kind;
        QString amount;
        int partner;
        int voucher;
        QDate date;
    } cases[] = {
        {bs0211("0236", "000000001234", "1", "", "150324", "0000000010000"), 1, "100.00", 7, 0,
         QDate(2024, 3, 15)},
        {bs0211("0236", "000000001234", "2", "", "150324", "0000000010000"), 1, "-100.00", 7, 0,
         QDate(2024, 3, 15)},
        {bs0211("0237", "000000001234", "1", "55", "000000", "0000000010000"), 2, "100.00", 9, 55,
         QDate()},
        {bs0211("0238", "000000009999", "1", "  56  ", "150324", "0000000000001"), 3, "0.01", 0, 56,
         QDate(2024, 3, 15)},
        {bs0211("0239", "000000001234", "1", "A55", "150324", "0000000010000"), 4, "-100.00", 7, 0,
         QDate(2024, 3, 15)},
        {bs0211("0240", "ABC", "1", "", "150324", "x"), 1, "0.00", 0, 0, QDate(2024, 3, 15)},
        // A numeric amount beyond 32 bits is still the payment's amount.
        {bs0211("0236", "000000001234", "1", "", "150324", "9999999999999"), 1, "99999999999.99", 7,
         0, QDate(2024, 3, 15)},
    };
    for (const auto &c : cases) {
        const auto list = TBetalingsservice::ReadPaymentInformation(
            file(lines({bsStart, bsSection("0211"), c.line, bsSectionEnd, bsEnd})), bsSets());
        ASSERT_EQ(list->Count(), 1) << c.line.toStdString();
        const TIndbetaling &item = *list->GetItem(0);
        EXPECT_EQ(item.TransactionKind, c.kind) << c.line.toStdString();
        EXPECT_EQ(kroner(item.Amount), c.amount) << c.line.toStdString();
        EXPECT_EQ(item.PartnerId, c.partner) << c.line.toStdString();
        EXPECT_EQ(item.FileVoucherId, c.voucher) << c.line.toStdString();
        EXPECT_EQ(item.PaymentDate, c.date) << c.line.toStdString();
        // The customer number is kept as the 12 characters in the record, leading zeros and blanks
        // included, although the partner lookup finds "000000001234" under "1234".
        EXPECT_EQ(item.CustomerNumber, c.line.mid(28, 12));
        EXPECT_EQ(item.SectionCode, "0211");
        EXPECT_TRUE(item.IsBetalingsserviceSection());
        EXPECT_EQ(item.RawRecord, c.line);
        EXPECT_EQ(item.CardType, "");
        EXPECT_EQ(item.OcrReference, "");
    }
}

TEST_F(PaymentFiles, BetalingsserviceCardPaymentsFallBackToNineCharacterCustomerNumbers)
{
    // When the 12 characters match no customer, the first nine are tried: "123456789XYZ" and
    // "123456789012" both reach customer 123456789, partner 8. A known voucher still wins, as 55
    // does in the 0299 case. The fee is 0.00 when its flag is not 1 or the digits after it are
    // unusable, and blank fields give zeros instead of a refusal.
    const struct
    {
        QString line;
        int kind;
        QString amount;
        QString fee;
        int partner;
    } cases[] = {
        {bs0215("0297", "000000001234", "100250", "", "0000000020000"), 1, "200.00", "2.50", 7},
        {bs0215("0297", "123456789XYZ", "000250", "", "0000000020000"), 1, "200.00", "0.00", 8},
        {bs0215("0297", "123456789012", "1abcde", "", "0000000020000"), 1, "200.00", "0.00", 8},
        {bs0215("0299", "999999999999", "1", "55", "0000000020000"), 4, "-200.00", "0.00", 9},
        {bs0215("0298", "", "", "", ""), 1, "0.00", "0.00", 0},
    };
    for (const auto &c : cases) {
        // Goes through the format detection with format 0, from bytes, so the start record must
        // also be recognised as Betalingsservice.
        const auto list = ReadPaymentData(
            lines({bsStart, bsSection("0215"), c.line, bsSectionEnd, bsEnd}), 0, bsSets());
        ASSERT_EQ(list->Count(), 1) << c.line.toStdString();
        const TIndbetaling &item = *list->GetItem(0);
        EXPECT_EQ(item.TransactionKind, c.kind) << c.line.toStdString();
        EXPECT_EQ(kroner(item.Amount), c.amount) << c.line.toStdString();
        EXPECT_EQ(kroner(item.Fee), c.fee) << c.line.toStdString();
        EXPECT_EQ(item.PartnerId, c.partner) << c.line.toStdString();
        EXPECT_EQ(item.CardType, "71");
        EXPECT_EQ(item.SectionCode, "0215");
        // Section 0215 holds card payments, so it does not count as a Betalingsservice section.
        // The posting text relies on this: the same section gives "FI-Indbetaling" in
        // PostingTexts.
        EXPECT_FALSE(item.IsBetalingsserviceSection());
    }
}

TEST_F(PaymentFiles, BetalingsserviceSectionRules)
{
    const QString charge = bs0211("0236", "000000001234", "1", "", "150324", "0000000010000");
    // Sections open and close, so a charge before the first or after a section end is refused even
    // if another section follows. A missing end record shows as an unknown system id on the line
    // after the last, not as a length error as in FI files. In the final case the charge in
    // section 0212 is passed over and the one in 0211 is read, giving one payment; the count is
    // compared in that case alone, where no message is expected.
    const struct
    {
        QStringList lines;
        QString expected;
        int count;
    } cases[] = {
        {{bsStart, charge, bsEnd}, "Linie 2: Data-advisering udenfor sektion.", 0},
        {{bsStart, bsSection("0211"), charge, bsSectionEnd, charge, bsSection("0211"), bsEnd},
         "Linie 5: Data-advisering udenfor sektion.",
         0},
        {{bsStart, "XS" + charge.mid(2), bsEnd}, "Linie 2: Ukendt system-ID.", 0},
        {{bsStart, bsSection("0211"), charge, bsSectionEnd}, "Linie 5: Ukendt system-ID.", 0},
        // Lines are not checked for length; a short one is read as far as it goes.
        {{bsStart, bsSection("0211"), "BS042", bsEnd}, "'' is not a valid integer value", 0},
        {{bsStart, bsSection("0211"), bs0211("0236", "1234", "1", "", "311324", "1"), bsEnd},
         "Invalid argument to date encode",
         0},
        {{"BS002", bsSection("0212"), charge, bsSectionEnd, bsSection("0211"), charge, "BS992"},
         "",
         1},
    };
    for (const auto &c : cases) {
        const QString name = file(lines(c.lines));
        EXPECT_EQ(refusal([&] { TBetalingsservice::ReadPaymentInformation(name, bsSets()); }),
                  c.expected)
            << c.expected.toStdString();
        if (c.expected.isEmpty()) {
            EXPECT_EQ(TBetalingsservice::ReadPaymentInformation(name, bsSets())->Count(), c.count);
        }
    }
}

TEST_F(PaymentFiles, FixedRecordFileReadsItsPayments)
{
    // The record starting with 20 is skipped. The last payment shows two rules at once: date
    // "000000" becomes a null date instead of an error, and sign "1" makes 100 øre -1.00.
    const auto list = ReadFixedRecordPaymentFile(
        file(fixedStart + fixedPayment("240315", "0", "00000000012345") + fixedRecord({{1, "20"}}) +
             fixedPayment("000000", "1", "00000000000100") + fixedEnd));
    ASSERT_EQ(list->Count(), 2);
    const TIndbetaling &item = *list->GetItem(0);
    EXPECT_EQ(item.PaymentDate, QDate(2024, 3, 15));
    EXPECT_EQ(item.CardType, "71");
    EXPECT_EQ(item.OcrReference, reference(1234, "01"));
    EXPECT_EQ(kroner(item.Amount), "123.45");
    EXPECT_EQ(item.FeeText, "");
    EXPECT_EQ(kroner(item.Fee), "0.00");
    EXPECT_EQ(item.RawRecord, QString::fromLatin1(fixedPayment("240315", "0", "00000000012345")));
    EXPECT_EQ(list->GetItem(1)->PaymentDate, QDate());
    EXPECT_EQ(kroner(list->GetItem(1)->Amount), "-1.00");
}

TEST_F(PaymentFiles, FixedRecordFileRefusalsNameTheRecordAndTheStep)
{
    const QByteArray payment = fixedPayment("240315", "0", "00000000012345");
    // The message names the record being read and the last step noted. When the file ends too
    // early, that step belongs to the previous record: "Start" after the start record,
    // "OpretIndbetaling" after a payment, "Line" after a skipped record. The size is checked
    // first, so 161 bytes are refused without a record number. 31 February fails as a date, and
    // 2147483648 is one above the 32-bit limit.
    const struct
    {
        QByteArray data;
        QString expected;
    } cases[] = {
        {fixedStart + payment + "x", "Indbetalingsfilen overholder ikke formattet."},
        {fixedStart + payment, "Fejl på Linienr 3 Felt:OpretIndbetaling"},
        {fixedStart, "Fejl på Linienr 2 Felt:Start"},
        {QByteArray(), "Fejl på Linienr 1 Felt:IDstr 01"},
        {fixedStart + fixedRecord({{1, "20"}}), "Fejl på Linienr 3 Felt:Line"},
        {fixedStart + fixedPayment("240231", "0", "1") + fixedEnd,
         "Fejl på Linienr 2 Felt:BetalerDato"},
        {fixedStart + fixedPayment("2403xx", "0", "1") + fixedEnd,
         "Fejl på Linienr 2 Felt:BetalerDato"},
        {fixedStart + fixedPayment("240315", "0", "00002147483648") + fixedEnd,
         "Fejl på Linienr 2 Felt:Beløb 00002147483648"},
        {fixedStart + fixedPayment("240315", "0", "0000000001.000") + fixedEnd,
         "Fejl på Linienr 2 Felt:Beløb 0000000001.000"},
    };
    for (const auto &c : cases) {
        const QString name = file(c.data);
        EXPECT_EQ(refusal([&] { ReadFixedRecordPaymentFile(name); }), c.expected)
            << c.expected.toStdString();
    }
}

TEST_F(PaymentFiles, ReadPaymentFileDetectsTheFormatInTurn)
{
    const QString fixed =
        file(fixedStart + fixedPayment("240315", "0", "00000000012345") + fixedEnd);
    const QString fi =
        file(lines({fiStart, fiSection, fiPayment(reference(1234, "01"), "000000000000001"),
                    fiSectionEnd, fiEnd}));
    const QString bs =
        file(lines({bsStart, bsSection("0211"), bs0211("0236", "1234", "1", "", "150324", "1"),
                    bsSectionEnd, bsEnd}));
    const QString other = file("Ikke en indbetalingsfil\r\n");

    EXPECT_EQ(ReadPaymentFile(fixed, 0, bsSets())->GetItem(0)->RawRecord.size(), 80);
    // Format 2 names the fixed 80-byte records and format 1 the FI file, while 0 tries to
    // recognise the content.
    EXPECT_EQ(ReadPaymentFile(fixed, 2, bsSets())->Count(), 1);
    EXPECT_EQ(refusal([&] { ReadPaymentFile(fixed, 1, bsSets()); }),
              "Linie 1: Længde forskellig fra 128 tegn.");
    EXPECT_EQ(ReadPaymentFile(fi, 0, bsSets())->GetItem(0)->RawRecord.left(5), "FI030");
    EXPECT_EQ(ReadPaymentFile(fi, 1, bsSets())->Count(), 1);
    EXPECT_EQ(ReadPaymentFile(bs, 0, bsSets())->GetItem(0)->SectionCode, "0211");
    EXPECT_EQ(refusal([&] { ReadPaymentFile(other, 0, bsSets()); }),
              "Den indlæste fil genkendes ikke!");
    // With the format given there is no detection, so the same unknown file gets the fixed
    // reader's own refusal: its 25 bytes are not a multiple of 80.
    EXPECT_EQ(refusal([&] { ReadPaymentFile(other, 2, bsSets()); }),
              "Indbetalingsfilen overholder ikke formattet.");
    const QString missing = dir.file("mangler.txt");
    EXPECT_EQ(refusal([&] { ReadPaymentFile(missing, 0, bsSets()); }),
              "Filen \"" + missing + "\" kunne ikke læses.");
    // An unknown format number raises std::invalid_argument, not the EIndbetalingFejl used for
    // faults in a file. The file itself is a good one, so the format alone causes the exception.
    EXPECT_THROW(ReadPaymentFile(fi, 3, bsSets()), std::invalid_argument);
}

TEST(Indbetaling, PostingTexts)
{
    FakeOpslag opslag;
    opslag.bilagNummer[77] = "1043";
    // The invoice number is added when the lookup finds one: voucher 77 is known, 78 is not and
    // gives the plain text. Type codes 03 and 05 give "Rykker" whatever the section is. Without an
    // OCR reference, the payer's reference is trimmed and taken as a voucher number, so " 77 "
    // gives the same text as the reference of invoice 77.
    const struct
    {
        QString section, ocr, payer, expected;
    } cases[] = {
        {"", reference(77, "01"), "", "FI-Indbetaling på faknr.: 1043"},
        {"", reference(78, "01"), "", "FI-Indbetaling"},
        {"0211", "", "", "BS-Indbetaling"},
        {"0215", "", "", "FI-Indbetaling"},
        {"", reference(5, "03"), "", "Rykker"},
        {"0211", reference(1234, "05"), "", "Rykker"},
        {"", reference(1234, "04"), "", "FI-Indbetaling"},
        {"", "", " 77 ", "FI-Indbetaling på faknr.: 1043"},
    };
    for (const auto &c : cases) {
        TIndbetaling item;
        item.SectionCode = c.section;
        item.OcrReference = c.ocr;
        item.PayerReference = c.payer;
        EXPECT_EQ(item.GetPostingText(opslag), c.expected) << c.ocr.toStdString();
    }
}

TEST(Indbetaling, VoucherPartnerAndReferenceOfAPayment)
{
    FakeOpslag opslag;
    opslag.bilagPartner[77] = 21;
    opslag.rykkerPartner[5] = 22;
    opslag.partnerOfNr["1234"] = 23;
    // A partner already set by the reader wins: 40 is kept although the reference says 31.
    // Otherwise 01 looks up the invoice's partner, 03 the reminder's and 04 the customer number,
    // while 02 holds the partner id itself and needs no lookup. A payer reference is trimmed and
    // gets "010" appended, so " 77 " becomes "77010" without padding, and "ABC" becomes "ABC010"
    // but names no voucher.
    const struct
    {
        QString ocr, payer;
        int partnerOfReader, voucher, partner;
        QString ocrReference;
    } cases[] = {
        {reference(77, "01"), "", 0, 77, 21, reference(77, "01")},
        {reference(5, "03"), "", 0, 5, 22, reference(5, "03")},
        {reference(1234, "04"), "", 0, 0, 23, reference(1234, "04")},
        {reference(31, "02"), "", 0, 0, 31, reference(31, "02")},
        {reference(31, "02"), "", 40, 0, 40, reference(31, "02")},
        {reference(31, "09"), "", 0, 0, 0, reference(31, "09")},
        {"", "", 0, 0, 0, ""},
        {"", " 77 ", 0, 77, 21, "77010"},
        {"", "ABC", 0, 0, 0, "ABC010"},
    };
    for (const auto &c : cases) {
        TIndbetaling item;
        item.OcrReference = c.ocr;
        item.PayerReference = c.payer;
        item.SetPartnerId(c.partnerOfReader);
        EXPECT_EQ(item.GetOcrReference(), c.ocrReference);
        EXPECT_EQ(item.GetVoucherId(), c.voucher) << c.ocr.toStdString();
        EXPECT_EQ(item.GetPartnerId(opslag), c.partner) << c.ocr.toStdString();
    }
}

TEST(Indbetaling, DueDatesAreLookedUpOnceForInvoicesAndReminders)
{
    FakeOpslag opslag;
    opslag.bilagForfald[77] = QDate(2024, 4, 1);
    opslag.rykkerForfald[5] = QDate(2024, 5, 1);
    // Each case asks twice. A date that was found is remembered, so one call is logged; a null
    // answer is not, so voucher 78 is looked up both times. Number 0 and customer references have
    // no due date and cause no lookup.
    const struct
    {
        QString ocr;
        QDate expected;
        QStringList calls;
    } cases[] = {
        {reference(77, "01"), QDate(2024, 4, 1), {"bilagforfald 77"}},
        {reference(5, "03"), QDate(2024, 5, 1), {"rykkerforfald 5"}},
        {reference(0, "01"), QDate(), {}},
        {reference(1234, "04"), QDate(), {}},
        {reference(78, "01"), QDate(), {"bilagforfald 78", "bilagforfald 78"}},
    };
    for (const auto &c : cases) {
        opslag.calls.clear();
        TIndbetaling item;
        item.OcrReference = c.ocr;
        EXPECT_EQ(item.GetDueDate(opslag), c.expected);
        EXPECT_EQ(item.GetDueDate(opslag), c.expected);
        EXPECT_EQ(opslag.calls, c.calls) << c.ocr.toStdString();
    }
}

TEST(Indbetaling, ADatabaseErrorOfTheDueDateIsShownAndRaised)
{
    tests::ScriptedDialogs dialogs;
    // The dialog gets the database's own message, while the exception carries a general text. The
    // expected dialog has to be scripted before GetDueDate is called.
    dialogs.expectError("lock conflict on no wait transaction");
    FakeOpslag opslag;
    opslag.failing << "bilagforfald";
    TIndbetaling item;
    item.OcrReference = reference(77, "01");
    try {
        item.GetDueDate(opslag);
        ADD_FAILURE() << "no error";
    } catch (const EIndbetalingFejl &e) {
        EXPECT_EQ(e.Message(), "Sql fejl ved hent af forfaldsdato");
    }
}

TEST(Indbetalinger, RecordPaymentStatusBooksOnlyWhatNetsCompleted)
{
    // Without PBS every kind is booked and nothing is recorded. With it, kinds 2, 3 and 4 are held
    // back and their status is recorded on the invoice, while 0 and 1 are booked. The voucher of
    // the OCR reference comes before the one from the file, so 77 is recorded and not 55. With no
    // voucher at all there is nothing to record, but the payment is still held back.
    const struct
    {
        bool pbs;
        int kind;
        QString ocr;
        int fileVoucher;
        bool booked;
        std::vector<std::pair<int, int>> recorded;
    } cases[] = {
        {false, 4, reference(77, "01"), 0, true, {}},
        {true, 1, reference(77, "01"), 0, true, {}},
        {true, 2, reference(77, "01"), 0, false, {{2, 77}}},
        {true, 4, reference(77, "01"), 55, false, {{4, 77}}},
        // Betalingsservice records carry their voucher in a field of their own.
        {true, 3, "", 55, false, {{3, 55}}},
        {true, 2, "", 0, false, {}},
        {true, 0, "", 55, true, {}},
    };
    // These are made-up addresses that serve to tell the two transactions apart. They may be
    // passed on and compared but must not be dereferenced, so the code under test has to hand them
    // on untouched.
    db::Transaction *given = reinterpret_cast<db::Transaction *>(0x10);
    db::Transaction *own = reinterpret_cast<db::Transaction *>(0x20);
    for (const auto &c : cases) {
        FakeOpslag opslag;
        opslag.pbs = c.pbs;
        TIndbetalinger list;
        list.SetTransaction(own);
        TIndbetaling *item = list.Add();
        EXPECT_EQ(item->TransactionKind, 1);
        item->TransactionKind = c.kind;
        item->OcrReference = c.ocr;
        item->SetFileVoucherId(c.fileVoucher);
        EXPECT_EQ(list.RecordPaymentStatus(0, given, opslag), c.booked) << c.kind;
        EXPECT_EQ(list.MetRejected, !c.booked);
        std::vector<std::pair<int, int>> recorded;
        for (const auto &[status, invoice, transaction] : opslag.recorded) {
            recorded.emplace_back(status, invoice);
            // The transaction passed in the call goes before the one set on the list.
            EXPECT_EQ(transaction, given);
        }
        EXPECT_EQ(recorded, c.recorded) << c.kind;
    }
    FakeOpslag opslag;
    TIndbetalinger list;
    list.SetTransaction(own);
    list.Add()->TransactionKind = 2;
    list.GetItem(0)->OcrReference = reference(77, "01");
    // With no transaction in the call, the list's own is used instead.
    EXPECT_FALSE(list.RecordPaymentStatus(0, nullptr, opslag));
    ASSERT_EQ(opslag.recorded.size(), 1u);
    EXPECT_EQ(std::get<2>(opslag.recorded[0]), own);
    EXPECT_THROW(list.GetItem(1), std::out_of_range);
}

TEST(Indbetalinger, ReportRejectedSpeaksOnlyWhenSomethingWasMet)
{
    tests::ScriptedDialogs dialogs;
    TIndbetalinger list;
    // MetRejected starts as false, so the first call must stay silent. The second comparison is
    // with a list of one text, so it also fails if the message is shown twice.
    list.ReportRejected();
    EXPECT_TRUE(dialogs.shown().empty());
    list.MetRejected = true;
    list.ReportRejected();
    EXPECT_EQ(
        dialogs.messageTexts(),
        QStringList{"Der er fundet afmeldte/afviste/tilbageførte indbetalinger.   \nDisse kan "
                    "findes under Nets fanebladet i Kunde konto billedet!"});
}

TEST(Ocr, CheckDigits)
{
    // From the right, every other digit is doubled and the digits of the results are added: "18"
    // gives 8 doubled, 16, so 7, plus 1 makes 8, and the check digit is 2. A sum ending in 0 gives
    // 0 and not 10, as "0" and the empty text show.
    const struct
    {
        QString digits, expected;
    } cases[] = {
        {"7992739871", "79927398713"},
        {"00000000123401", "000000001234012"},
        {"0", "00"},
        {"", "0"},
        {"18", "182"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UvoAddMod10CheckDigit(c.digits), c.expected) << c.digits.toStdString();
    }
}

TEST(Ocr, LinesForVouchersAndCustomers)
{
    FakeOpslag opslag;
    opslag.nrOfPartner[21] = "1234";
    opslag.nrOfPartner[22] = " ";
    // A line is "+71<", the reference, a blank, "+", the creditor number and "<". Vouchers get
    // type code 01 and may have at most eight digits, so 99999999 is the last to pass and
    // 100000000 is refused below.
    EXPECT_EQ(TOcr::CreateLineForVoucher(opslag, "71", 1234), "+71<000000001234012 +12345678<");
    EXPECT_EQ(TOcr::CreateLineForVoucher(opslag, "71", 99999999),
              "+71<" + reference(99999999, "01") + " +12345678<");
    EXPECT_EQ(TOcr::CreateLineForPartner(opslag, "71", 21),
              "+71<" + reference(1234, "04") + " +12345678<");
    // The last argument is the type code; left out, as in the call after this one, it is 04.
    EXPECT_EQ(TOcr::CreateLineForCustomerNo(opslag, "71", "1234", "05"),
              "+71<" + reference(1234, "05") + " +12345678<");
    // Leading zeros do not count against the width.
    EXPECT_EQ(TOcr::CreateLineForCustomerNo(opslag, "71", "00123456789012"),
              "+71<" + reference(123456789012, "04") + " +12345678<");
    // Card type 75 pads to its own reference length; the prefix stays "+71<".
    EXPECT_EQ(TOcr::CreateLineForVoucher(opslag, "75", 1234),
              "+71<" + UvoAddMod10CheckDigit("000000000123401") + " +12345678<");

    // The cases are functions so that each builds its line when the loop runs, inside the try. A
    // blank customer number and an unknown partner count alike as not filled in. Card type 15 is
    // refused here because it takes a creditor number of seven digits and opslag still has eight.
    const struct
    {
        std::function<QString()> build;
        QString expected;
    } refusals[] = {
        {[&] { return TOcr::CreateLineForVoucher(opslag, "71", 100000000); },
         "Fejl ved OCR generering, BilagsID er for stort til OCRLinjen"},
        {[&] { return TOcr::CreateLineForPartner(opslag, "71", 22); },
         "Fejl ved OCR generering, PartnerNr er ikke udfyldt"},
        {[&] { return TOcr::CreateLineForPartner(opslag, "71", 23); },
         "Fejl ved OCR generering, PartnerNr er ikke udfyldt"},
        {[&] { return TOcr::CreateLineForCustomerNo(opslag, "71", ""); },
         "Fejl ved OCR generering, PartnerNr er ikke udfyldt"},
        // Cut to its last 12 digits it would be another customer's reference.
        {[&] { return TOcr::CreateLineForCustomerNo(opslag, "71", "1234567890123"); },
         "Fejl ved OCR generering, PartnerNr er for langt til OCRLinjen"},
        {[&] { return TOcr::CreateLineForCustomerNo(opslag, "71", "1234567890123", "05"); },
         "Fejl ved OCR generering, PartnerNr er for langt til OCRLinjen"},
        {[&] { return TOcr::CreateLineForVoucher(opslag, "15", 1234); },
         "Fejl ved OCR generering, Forkert angivet Kreditornummer under indstillinger"},
        {[&] { return TOcr::CreateLineForVoucher(opslag, "99", 1234); },
         "Fejl ved OCR generering, Forkert angivet Kreditornummer under indstillinger"},
        {[&] {
             // Must stay in the last case. From here on the partner number lookup fails, and the
             // cases for partners 22 and 23 would get this message instead of their own.
             opslag.failing << "partnernr";
             return TOcr::CreateLineForPartner(opslag, "71", 21);
         },
         "Fejl ved hent af partnerNr"},
    };
    for (const auto &c : refusals) {
        try {
            const QString line = c.build();
            ADD_FAILURE() << "built " << line.toStdString();
        } catch (const EOcrFejl &e) {
            EXPECT_EQ(e.Message(), c.expected);
        }
    }
    opslag.failing.clear();
    // With seven digits the roles change: card type 71, which takes eight, is refused for vouchers
    // and customers alike, and 15 is accepted with its 16-character reference.
    opslag.kreditor = "1234567";
    EXPECT_THROW(TOcr::CreateLineForVoucher(opslag, "71", 1), EOcrFejl);
    EXPECT_THROW(TOcr::CreateLineForCustomerNo(opslag, "71", "1"), EOcrFejl);
    EXPECT_EQ(TOcr::CreateLineForVoucher(opslag, "15", 1234),
              "+71<" + UvoAddMod10CheckDigit("000000000123401") + " +1234567<");
}

TEST(Ocr, DecodingReferences)
{
    // The type code is read from characters 13-14, but the number is all except the last three
    // characters. With 16 characters, 1234567890120201 gives type 02 and number 1234567890120;
    // with 13, 0000000012340 gives the incomplete type "0" and number 12. Letters in the number
    // give 0 while the kind still follows the type code. Codes 01 and 03 yield a voucher id, the
    // others 0.
    const struct
    {
        QString reference;
        int kind;
        qint64 number;
        QString typeCode;
        int voucher;
    } cases[] = {
        {reference(1234, "01"), 1, 1234, "01", 1234},
        {reference(31, "02"), 0, 31, "02", 0},
        {reference(5, "03"), 2, 5, "03", 5},
        {reference(1234, "04"), 3, 1234, "04", 0},
        {reference(1234, "05"), 3, 1234, "05", 0},
        {reference(1234, "07"), 4, 1234, "07", 0},
        {"", 4, 0, "", 0},
        {"12", 4, 0, "", 0},
        {"0000000000AB010", 1, 0, "01", 0},
        // A number beyond the ids' range is no voucher.
        {reference(999999999999, "01"), 1, 999999999999, "01", 0},
        // A reference of another length still takes its type code from characters 13-14.
        {"1234567890120201", 0, 1234567890120, "02", 0},
        {"0000000012340", 4, 12, "0", 0},
    };
    for (const auto &c : cases) {
        // Starts at a value no case expects, which proves that DecodeReference sets the number
        // even for an empty reference.
        qint64 number = -1;
        EXPECT_EQ(TOcr::DecodeReference(c.reference, number), c.kind) << c.reference.toStdString();
        EXPECT_EQ(number, c.number) << c.reference.toStdString();
        EXPECT_EQ(TOcr::GetTypeCode(c.reference), c.typeCode);
        EXPECT_EQ(TOcr::GetVoucherIdOf("71", c.reference), c.voucher) << c.reference.toStdString();
    }
}

TEST(Ocr, WhatAReferenceIsThePaymentOf)
{
    FakeOpslag opslag;
    opslag.bilagNummer[77] = "1043";
    opslag.bilagPartner[77] = 21;
    opslag.rykkerPartner[5] = 22;
    opslag.partnerOfNr["1234"] = 23;
    // Only an invoice reference has an invoice number; the reminder reference on the next line
    // gives an empty text.
    EXPECT_EQ(TOcr::GetInvoiceNumberOf(opslag, "71", reference(77, "01")), "1043");
    EXPECT_EQ(TOcr::GetInvoiceNumberOf(opslag, "71", reference(5, "03")), "");
    EXPECT_EQ(TOcr::GetPartnerIdOf(opslag, "71", reference(77, "01")), 21);
    EXPECT_EQ(TOcr::GetPartnerIdOf(opslag, "71", reference(5, "03")), 22);
    EXPECT_EQ(TOcr::GetPartnerIdOf(opslag, "71", reference(1234, "04")), 23);
    EXPECT_EQ(TOcr::GetPartnerIdOf(opslag, "71", reference(1234, "05")), 23);
    EXPECT_EQ(TOcr::GetPartnerIdOf(opslag, "71", reference(31, "02")), 31);
    EXPECT_EQ(TOcr::GetPartnerIdOf(opslag, "71", ""), 0);

    // The voucher and reminder lookups fail quietly; the customer-number lookup does not.
    opslag.failing << "bilagnummer"
                   << "bilagpartner"
                   << "rykkerpartner"
                   << "partnerid";
    EXPECT_EQ(TOcr::GetInvoiceNumberOf(opslag, "71", reference(77, "01")), "");
    EXPECT_EQ(TOcr::GetPartnerIdOf(opslag, "71", reference(77, "01")), 0);
    EXPECT_EQ(TOcr::GetPartnerIdOf(opslag, "71", reference(5, "03")), 0);
    try {
        // The database error comes out as EOcrFejl with its own text, whereas the failed lookups
        // above end as an empty text or 0.
        TOcr::GetPartnerIdOf(opslag, "71", reference(1234, "04"));
        ADD_FAILURE() << "no error";
    } catch (const EOcrFejl &e) {
        EXPECT_EQ(e.Message(), "Fejl ved hent af partnerId");
    }

    // A new reference clears what the object remembered of the last one.
    opslag.failing.clear();
    TOcr ocr(&opslag);
    // The partner and voucher are asked for before the reference changes, so that values kept from
    // invoice 77 would show up in the answers for reminder 5. NumberText gives the number without
    // its leading zeros.
    ocr.SetReference(reference(77, "01"));
    EXPECT_EQ(ocr.PartnerId(), 21);
    EXPECT_EQ(ocr.VoucherId(), 77);
    ocr.SetReference(reference(5, "03"));
    EXPECT_EQ(ocr.PartnerId(), 22);
    EXPECT_EQ(ocr.VoucherId(), 5);
    EXPECT_EQ(ocr.InvoiceNumber(), "");
    EXPECT_EQ(ocr.NumberText(), "5");
}

TEST(Ocr, LinesDecodeBackToWhatTheyWereBuiltFrom)
{
    FakeOpslag opslag;
    // Skips the four characters "+71<" and takes what stands before the blank. In a line of card
    // type 71 the blank is at index 19, which leaves 15 characters.
    const auto referenceOf = [](const QString &line) { return line.mid(4, line.indexOf(' ') - 4); };
    // The ids run from the smallest to the largest that fits in eight digits. Computing the check
    // digit again from the first 14 characters must give the same reference.
    for (qint64 id : {1, 9, 10, 1234, 4711, 99999999}) {
        const QString ref = referenceOf(TOcr::CreateLineForVoucher(opslag, "71", id));
        qint64 number = 0;
        EXPECT_EQ(ref.size(), 15);
        EXPECT_EQ(TOcr::DecodeReference(ref, number), 1);
        EXPECT_EQ(number, id);
        EXPECT_EQ(UvoAddMod10CheckDigit(ref.left(14)), ref);
    }
    // Twelve digits is the widest customer number accepted, so 999999999999 fills the field with
    // no padding. The decoded number has lost its zeros and must equal the original text.
    for (const QString customer : {"1", "1234", "999999999999"}) {
        const QString ref = referenceOf(TOcr::CreateLineForCustomerNo(opslag, "71", customer));
        qint64 number = 0;
        EXPECT_EQ(TOcr::DecodeReference(ref, number), 3);
        EXPECT_EQ(QString::number(number), customer);
    }
}

TEST(Ocr, CardTypeRules)
{
    // A length of 999 marks card types without a rule of their own, such as "72" and the empty
    // one, while 0 means the type carries no reference. HasReference is false in both situations,
    // so the length alone does not answer it. Types 75 and 04 have equal lengths and differ in the
    // advice text, which 75 may carry but does not need.
    const struct
    {
        QString cardType;
        int creditor, reference;
        bool hasReference, carriesAdvice, needsAdvice;
    } cases[] = {
        {"71", 8, 15, true, false, false}, {"75", 8, 16, true, true, false},
        {"73", 8, 0, false, true, true},   {"04", 8, 16, true, false, false},
        {"15", 7, 16, true, false, false}, {"01", 7, 0, false, true, true},
        {"", 999, 999, false, true, true}, {"72", 999, 999, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TOcr::CreditorNumberLength(c.cardType), c.creditor) << c.cardType.toStdString();
        EXPECT_EQ(TOcr::ReferenceLength(c.cardType), c.reference) << c.cardType.toStdString();
        EXPECT_EQ(TOcr::HasReference(c.cardType), c.hasReference) << c.cardType.toStdString();
        EXPECT_EQ(TOcr::CarriesAdviceText(c.cardType), c.carriesAdvice) << c.cardType.toStdString();
        EXPECT_EQ(TOcr::NeedsAdviceText(c.cardType), c.needsAdvice) << c.cardType.toStdString();
    }
}
