/*
 * Builds an EDIFACT payment order as a list of segments and hands it over to be saved. WriteFile
 * runs the steps in a fixed order: Prepare clears the state and sets references and times,
 * WriteHeader opens the message, WritePayments adds one group for each line, and WriteTrailer
 * closes with the counts. The steps share lines, segmentCount and paymentCount, so each file needs
 * Prepare first and the trailer last. A failed check raises before saving, so a half-built order
 * is not stored.
 */
#include "economy/customers/udbetaling_edi.h"

#include "economy/core/uvo_functions.h"
#include "economy/customers/ocr.h"

#include <stdexcept>

#include <utility>

QString EdiEscape(const QString &Value)
{
    QString out;
    out.reserve(Value.size());
    for (const QChar c : Value) {
        if (c == u'?' || c == u':' || c == u'+' || c == u'\'')
            out += u'?';
        out += c;
    }
    return out;
}

// Only the values are escaped; separators in Pattern stay as syntax. "RFF+CR2:%s" with "7:8" gives
// "RFF+CR2:7?:8'". The pattern is scanned once, so a "%s" inside a value is left alone, and a
// placeholder without a value becomes empty.
QString EdiSegment(const QString &Pattern, const QStringList &Values)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < Pattern.size(); ++i) {
        if (Pattern[i] == u'%' && i + 1 < Pattern.size() && Pattern[i + 1] == u's') {
            out += EdiEscape(Values.value(next++));
            ++i;
        } else {
            out += Pattern[i];
        }
    }
    return out + u'\'';
}

namespace {

void checkLatin1Setting(const QString &Value)
{
    for (const QChar c : Value)
        if (c.unicode() > 0xFF)
            throw EUdbetalingFejl(QStringLiteral("Tegnet '") + c +
                                  QStringLiteral("' kan ikke sendes til banken"));
}

// The reference a bank shows the receiver: separators and the release character removed.
QString axxText(const QString &Text)
{
    // Cut first, then stripped, so the result can be shorter than 35: two commas among the first
    // 35 characters leave 33. After that EdiEscape finds nothing to release in it.
    QString out = Text.left(35);
    for (const QChar c : {u';', u':', u',', u'+', u'\'', u'?'})
        out.remove(c);
    return out;
}

} // namespace

TUdbetaling_EDI::TUdbetaling_EDI(TEdiIndstillinger Indstillinger)
    : settings(std::move(Indstillinger))
{}

void TUdbetaling_EDI::CheckSettings()
{
    if (settings.SenderId.isEmpty())
        throw EUdbetalingFejl(QStringLiteral("EDI senderid er ikke sat under EDI indstillinger!"));
    if (settings.ModtagerId.isEmpty())
        throw EUdbetalingFejl(
            QStringLiteral("EDI Bank Ean-nr. er ikke sat under EDI indstillinger!"));
    if (settings.Aftalenr.isEmpty())
        throw EUdbetalingFejl(QStringLiteral("EDI aftalenr. er ikke sat under EDI indstillinger!"));
    if (settings.Kontonr.isEmpty())
        throw EUdbetalingFejl(QStringLiteral("Betalers kontonr er ikke sat under indstillinger!"));
}

void TUdbetaling_EDI::Prepare(qint64 RefNr, const QDateTime &Now)
{
    lines.clear();
    writtenLineIds.clear();
    segmentCount = 0;
    paymentCount = 0;
    ProposedFileName = QStringLiteral("EDIBetaling.") +
                       Now.toString(QStringLiteral("yyyy-MM-ddHHmmss")) + QStringLiteral(".txt");
    // One reference number serves both the interchange and the document. For 1 August 2026 at
    // 09:30 the document time below is "202608010930" and the UNB time "20260801:0930".
    documentRef = QString::number(RefNr);
    interchangeRef = documentRef;
    documentTime = Now.toString(QStringLiteral("yyyyMMddHHmm"));
    unbTime = Now.toString(QStringLiteral("yyyyMMdd:HHmm"));
}

// segmentCount covers UNH to UNT, so the UNB envelope is added with Counted false.
void TUdbetaling_EDI::add(const QString &Segment, bool Counted)
{
    lines.append(Segment);
    if (Counted)
        ++segmentCount;
}

void TUdbetaling_EDI::WriteHeader()
{
    for (const QString &v : {settings.SenderId, settings.ModtagerId, settings.Aftalenr})
        checkLatin1Setting(v);
    // The time's ":" is a component separator, so it is not a value to escape.
    const QStringList time = unbTime.split(u':');
    add(EdiSegment(QStringLiteral("UNB+UNOC:3+%s:ZZ+%s:14+%s:%s+%s++DBTS96A++1+%s"),
                   {settings.SenderId, settings.ModtagerId, time.value(0), time.value(1),
                    interchangeRef, settings.Aftalenr}),
        false);
    add(EdiSegment(QStringLiteral("UNH+1+PAYMUL:D:96A:UN")));
    add(EdiSegment(QStringLiteral("BGM+452+%s"), {documentRef}));
    add(EdiSegment(QStringLiteral("DTM+137:%s:203"), {documentTime}));
}

void TUdbetaling_EDI::WritePayments(const QList<TUdbetalingLinje> &Linjer, const QDate &Today)
{
    for (const TUdbetalingLinje &linje : Linjer)
        writePayment(linje, Today);
}

void TUdbetaling_EDI::writePayment(const TUdbetalingLinje &Linje, const QDate &Today)
{
    using namespace udbetaling;
    const auto v = [&Linje](const QString &Value) {
        CheckLatin1(Linje, Value);
        return Value;
    };
    const QString amount = GetAmountTextComma(Linje);
    const QString dueDate = GetDueDate(Linje, Today).toString(QStringLiteral("yyyyMMdd"));
    const QString voucherId = GetVoucherId(Linje);
    const QString payer = v(GetPayerAccount(Linje, settings.Kontonr));
    const QString axx = axxText(v(GetAdviceOrName(Linje)));

    ++paymentCount;
    add(EdiSegment(QStringLiteral("LIN+%s"), {QString::number(paymentCount)}));
    add(EdiSegment(QStringLiteral("DTM+203:%s:102"), {dueDate}));
    add(EdiSegment(QStringLiteral("RFF+CR2:%s"), {voucherId}));
    add(EdiSegment(QStringLiteral("RFF+AXX:%s"), {axx}));
    add(EdiSegment(QStringLiteral("BUS++DO")));
    add(EdiSegment(QStringLiteral("MOA+9:%s:DKK"), {amount}));
    add(EdiSegment(QStringLiteral("FII+OR+%s"), {payer}));

    const QString cardType = v(GetCardType(Linje));
    add(EdiSegment(QStringLiteral("SEQ++1")));
    // Each LIN holds a single SEQ, so the amount of the group and of its one transfer are the
    // same.
    add(EdiSegment(QStringLiteral("MOA+9:%s:DKK"), {amount}));
    add(EdiSegment(QStringLiteral("RFF+CR3:%s"), {voucherId}));
    // A card type gives the IBK form with a creditor number, plus a payment reference or advice
    // text where that type has them. Without one the payment takes the IBB form, with the
    // recipient's registration and account number.
    if (!cardType.isEmpty()) {
        if (TOcr::HasReference(cardType))
            add(EdiSegment(QStringLiteral("RFF+CR:%s"), {v(GetPaymentId(Linje))}));
        add(EdiSegment(QStringLiteral("PAI+::IBK:::A%s"), {cardType}));
        add(EdiSegment(QStringLiteral("NAD+BE+%s:KRE"), {v(GetFiCreditorNumber(Linje))}));
        if (TOcr::CarriesAdviceText(cardType)) {
            const QString advice = v(GetAdviceText(Linje));
            if (!advice.isEmpty()) {
                add(EdiSegment(QStringLiteral("PRC+11")));
                add(EdiSegment(QStringLiteral("FTX+PMD+++%s"), {advice}));
                add(EdiSegment(QStringLiteral("GIS+37")));
            }
        }
    } else {
        add(EdiSegment(QStringLiteral("RFF+CR:%s"), {v(GetCreditorInvoiceRef(Linje))}));
        add(EdiSegment(QStringLiteral("PAI+::IBB:::UKA")));
        add(EdiSegment(QStringLiteral("FII+BF+%s"), {v(GetRecipientRegAndAccount(Linje))}));
    }
    // Comes last, so a line whose check raised part-way is not listed as written.
    writtenLineIds.append(Linje.FejlId);
}

void TUdbetaling_EDI::WriteTrailer()
{
    // One payment without a card type gives 3 header segments, 13 for the payment and UNT, 17 in
    // all. The count is raised before the text is built, so add, which counts afterwards, does not
    // fit here.
    ++segmentCount; // UNT counts itself
    lines.append(EdiSegment(QStringLiteral("UNT+%s+1"), {QString::number(segmentCount)}));
    lines.append(EdiSegment(QStringLiteral("UNZ+1+%s"), {interchangeRef}));
}

QByteArray TUdbetaling_EDI::FileBytes() const
{
    return lines.join(QString()).toLatin1();
}

void TUdbetaling_EDI::WriteFile()
{
    if (!GeneratorTransaction)
        throw std::logic_error("TUdbetaling_EDI::WriteFile without a transaction");
    // The generator is outside the transaction: a cancelled file uses up its number too.
    Prepare(
        UvoNextGeneratorValue(*GeneratorTransaction, QStringLiteral("GEN_EDI_BETALING_BGM_REFNR")),
        Now);
    WriteHeader();
    WritePayments(PaymentLines, Today);
    WriteTrailer();
    // WrittenLineIds is the result for the caller, writtenLineIds the working list; the first
    // takes over the second only once the file is saved.
    if (SaveFile(FileBytes(), Folder))
        WrittenLineIds = writtenLineIds;
    else
        WrittenLineIds.clear();
}
