/*
 * Turns payment files into lists of payments. Three layouts are read: lines of 128 characters that
 * start with FI, lines that start with BS, and 80-byte records without line breaks. The readers
 * cut fields out by 1-based position and walk the record types up to an end record; when that is
 * missing, or a strict field cannot be read, they throw EIndbetalingFejl and return no list. Only
 * the BS reader finds partners, through the lookup sets that BetalingsserviceOpslagOf builds
 * beforehand from debtor numbers and vouchers. Amounts stand in the files as øre and become
 * decimals with two places.
 */
#include "economy/customers/payment_file_readers.h"

#include <limits>
#include <optional>
#include <QFile>
#include <QSet>
#include <QStringList>

namespace {

// Characters From to To (1-based, inclusive) of a record; what lies beyond its end is left out.
QString pfField(const QString &Record, int From, int To)
{
    // Characters 14 to 17 are mid(13, 4). A record that ends too soon gives a shorter or empty
    // text and no error.
    return Record.mid(From - 1, To - From + 1);
}

// Optional leading blanks, an optional sign and digits: the whole-number conversion's own rules.
std::optional<qint64> pfNumber(const QString &Text)
{
    // Blanks may lead but not follow: " -12" gives -12, while "12 ", "-" and an empty text give
    // nothing.
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && Text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (Text.at(i) == u'+' || Text.at(i) == u'-')) {
        negative = Text.at(i) == u'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = Text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The limit is 922337203685477579, so the next step reaches 9223372036854775799 at most
        // and fits in 64 bits whatever the digit. A larger number counts as no number instead of
        // overflowing.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

bool pfFitsInt(qint64 Value)
{
    return Value >= std::numeric_limits<int>::min() && Value <= std::numeric_limits<int>::max();
}

// A field read strictly: a text that is no 32-bit whole number refuses the file.
int pfStrictInt(const QString &Text)
{
    // An empty field is refused too, as is one with trailing blanks. For an amount in øre the
    // upper limit is 2147483647, which is 21,474,836.47.
    const std::optional<qint64> value = pfNumber(Text);
    if (!value || !pfFitsInt(*value))
        throw EIndbetalingFejl(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return int(*value);
}

// A field that reads as 0 when it is not a number.
int pfIntOrZero(const QString &Text)
{
    // A number too large for 32 bits also gives 0, so it is never cut down to some other id.
    const std::optional<qint64> value = pfNumber(Text);
    return value && pfFitsInt(*value) ? int(*value) : 0;
}

qint64 pfInt64OrZero(const QString &Text)
{
    return pfNumber(Text).value_or(0);
}

QDate pfDate(int Year, int Month, int Day)
{
    const QDate date(Year, Month, Day);
    if (!date.isValid())
        throw EIndbetalingFejl(QStringLiteral("Invalid argument to date encode"));
    return date;
}

// Unlike the six-digit forms this one has no text for a missing date, so "00000000" is refused.
QDate pfDateYyyymmdd(const QString &Text)
{
    return pfDate(pfStrictInt(Text.mid(0, 4)), pfStrictInt(Text.mid(4, 2)),
                  pfStrictInt(Text.mid(6, 2)));
}

// "000000" is no date.
QDate pfDateDdmmyy(const QString &Text)
{
    if (Text == u"000000")
        return QDate();
    return pfDate(2000 + pfStrictInt(Text.mid(4, 2)), pfStrictInt(Text.mid(2, 2)),
                  pfStrictInt(Text.mid(0, 2)));
}

// "010203" is 3 February 2001 here but 1 February 2003 in pfDateDdmmyy. Both add 2000 to the year,
// and "000000" gives a null date.
QDate pfDateYymmdd(const QString &Text)
{
    if (Text == u"000000")
        return QDate();
    return pfDate(2000 + pfStrictInt(Text.mid(0, 2)), pfStrictInt(Text.mid(2, 2)),
                  pfStrictInt(Text.mid(4, 2)));
}

db::Decimal pfKroner(qint64 Oere, bool Negated)
{
    return db::Decimal(Negated ? -Oere : Oere, 2);
}

// The lines of a text file without their line breaks (CR LF, LF or CR).
QStringList pfLines(const QByteArray &Data)
{
    QStringList lines;
    // Latin-1 makes one character of each byte, so field positions are byte positions.
    const QString text = QString::fromLatin1(Data);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break. Empty lines in the middle are kept, so the numbers in error
        // messages match the file; a break at the very end adds no line.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Reading goes on past the last line as the reading of a text file does: with empty lines.
QString pfLine(const QStringList &Lines, int Number)
{
    return Number <= Lines.size() ? Lines.at(Number - 1) : QString();
}

QString pfAt(int Number)
{
    return QStringLiteral("Linie %1: ").arg(Number);
}

void pfCheckFormatVersion(const QString &Version, int Number)
{
    if (Version != u"01" && Version != u"02")
        throw EIndbetalingFejl(pfAt(Number) + QStringLiteral("Formatversion ") + Version +
                               QStringLiteral(" ikke supporteret."));
}

// Reading the number drops leading zeros: "000000012345" looks up "12345", the form of the keys.
// An unreadable one looks up "0", which BetalingsserviceOpslagOf never enters, and gives 0 for no
// partner.
int pfPartnerOf(const TBetalingsserviceOpslag &Sets, const QString &CustomerNumber)
{
    return Sets.PartnerIdOfPartnerNr.value(QString::number(pfInt64OrZero(CustomerNumber)), 0);
}

// Must come after the partner has been set from the customer number: a known voucher overrides
// that partner, an unknown or zero one leaves it.
void pfVoucherOf(const TBetalingsserviceOpslag &Sets, TIndbetaling &Item, const QString &Field)
{
    Item.SetFileVoucherId(pfIntOrZero(Field.trimmed()));
    const auto found = Sets.PartnerIdOfBilagsId.constFind(Item.GetFileVoucherId());
    if (Item.GetFileVoucherId() != 0 && found != Sets.PartnerIdOfBilagsId.constEnd())
        Item.SetPartnerId(found.value());
}

// A bad payment date refuses the whole file, while an unreadable amount becomes 0.00. A code other
// than the three tested leaves the kind as it was.
void pfReadSection0211(const QString &Line, const TBetalingsserviceOpslag &Sets, TIndbetaling &Item)
{
    const QString code = pfField(Line, 14, 17);
    if (code == u"0237")
        Item.TransactionKind = IndbetalingAfvist;
    else if (code == u"0238")
        Item.TransactionKind = IndbetalingAfmeldt;
    else if (code == u"0239")
        Item.TransactionKind = IndbetalingTilbagefoert;
    Item.SetCustomerNumber(pfField(Line, 29, 40));
    Item.SetPartnerId(pfPartnerOf(Sets, Item.CustomerNumber));
    bool negated = pfField(Line, 56, 56) == u"2";
    pfVoucherOf(Sets, Item, pfField(Line, 70, 99));
    Item.PaymentDate = pfDateDdmmyy(pfField(Line, 104, 109));
    // This code turns the sign round: 12500 øre with "1" at position 56 become -125.00, and with
    // "2" they become 125.00.
    if (code == u"0239")
        negated = !negated;
    Item.Amount = pfKroner(pfInt64OrZero(pfField(Line, 116, 128)), negated);
}

void pfReadSection0215(const QString &Line, const TBetalingsserviceOpslag &Sets, TIndbetaling &Item)
{
    if (pfField(Line, 14, 17) == u"0299")
        Item.TransactionKind = IndbetalingTilbagefoert;
    Item.SetCustomerNumber(pfField(Line, 33, 44));
    Item.SetPartnerId(pfPartnerOf(Sets, Item.CustomerNumber));
    // When all twelve characters match no partner, the first nine are tried: "000012345003" fails
    // as 12345003 and is then looked up as 12345.
    if (Item.PartnerId == 0)
        Item.SetPartnerId(pfPartnerOf(Sets, pfField(Line, 33, 41)));
    Item.CardType = pfField(Line, 45, 46);
    if (pfField(Line, 47, 47) == u"1")
        Item.Fee = pfKroner(pfIntOrZero(pfField(Line, 48, 52)), false);
    pfVoucherOf(Sets, Item, pfField(Line, 73, 81));
    Item.PaymentDate = pfDateDdmmyy(pfField(Line, 104, 109));
    // The sign comes from the kind, which must therefore be set before this.
    Item.Amount = pfKroner(pfInt64OrZero(pfField(Line, 116, 128)),
                           Item.TransactionKind == IndbetalingTilbagefoert);
}

} // namespace

// Enters the numbers in the form pfPartnerOf asks for, digits without leading zeros. Those that
// are not whole, are 0 or less, or start with a plus are left out.
TBetalingsserviceOpslag BetalingsserviceOpslagOf(const QList<std::pair<int, QString>> &Debitorer,
                                                 const QList<std::pair<int, int>> &Bilag)
{
    TBetalingsserviceOpslag sets;
    // Numbers held by more than one partner. With "100" for 1, "0100" for 2 and "100" for 3, the
    // second removes the key and this set keeps the third from entering it again.
    QSet<QString> shared;
    for (const auto &[id, partnerNr] : Debitorer) {
        const std::optional<qint64> value = pfNumber(partnerNr.trimmed());
        if (!value || *value <= 0 || partnerNr.trimmed().startsWith(u'+'))
            continue;
        const QString key = QString::number(*value);
        if (shared.contains(key))
            continue;
        const auto found = sets.PartnerIdOfPartnerNr.constFind(key);
        if (found != sets.PartnerIdOfPartnerNr.constEnd() && found.value() != id) {
            // Which of the two was meant cannot be told.
            sets.PartnerIdOfPartnerNr.remove(key);
            shared.insert(key);
            continue;
        }
        sets.PartnerIdOfPartnerNr.insert(key, id);
    }
    for (const auto &[id, partnerId] : Bilag)
        sets.PartnerIdOfBilagsId.insert(id, partnerId);
    return sets;
}

QByteArray ReadPaymentFileBytes(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EIndbetalingFejl(QStringLiteral("Filen \"%1\" kunne ikke læses.").arg(FileName));
    const QByteArray data = file.readAll();
    // readAll cannot report a failure itself; without this test a partly read file would pass as a
    // complete one.
    if (file.error() != QFileDevice::NoError)
        throw EIndbetalingFejl(QStringLiteral("Filen \"%1\" kunne ikke læses.").arg(FileName));
    return data;
}

std::unique_ptr<TIndbetalinger> ReadFiPaymentFile(const QString &FileName)
{
    return ReadFiPaymentData(ReadPaymentFileBytes(FileName));
}

std::unique_ptr<TIndbetalinger> ReadFixedRecordPaymentFile(const QString &FileName)
{
    return ReadFixedRecordPaymentData(ReadPaymentFileBytes(FileName));
}

std::unique_ptr<TIndbetalinger>
TBetalingsservice::ReadPaymentInformation(const QString &FileName,
                                          const TBetalingsserviceOpslag &Sets)
{
    return ReadPaymentInformationData(ReadPaymentFileBytes(FileName), Sets);
}

// A section runs from 020 to 080, and a payment outside one is refused. Record types not tested
// here are passed over.
std::unique_ptr<TIndbetalinger> ReadFiPaymentData(const QByteArray &Data)
{
    const QStringList lines = pfLines(Data);
    auto list = std::make_unique<TIndbetalinger>();
    bool inSection = false;
    // No upper bound is needed: 090 ends the loop, or else the empty line after the last one fails
    // the length test.
    for (int number = 1;; ++number) {
        const QString line = pfLine(lines, number);
        if (line.size() != 128)
            throw EIndbetalingFejl(pfAt(number) +
                                   QStringLiteral("Længde forskellig fra 128 tegn."));
        if (pfField(line, 1, 2) != u"FI")
            throw EIndbetalingFejl(pfAt(number) + QStringLiteral("Ukendt system-ID."));
        const QString type = pfField(line, 3, 5);
        if (type == u"010") {
            pfCheckFormatVersion(pfField(line, 56, 57), number);
        } else if (type == u"020") {
            pfCheckFormatVersion(pfField(line, 64, 65), number);
            inSection = true;
        } else if (type == u"030") {
            if (!inSection)
                throw EIndbetalingFejl(pfAt(number) +
                                       QStringLiteral("Data-advisering udenfor sektion."));
            TIndbetaling *item = list->Add();
            item->PaymentDate = pfDateYyyymmdd(pfField(line, 6, 13));
            item->CardType = pfField(line, 14, 15);
            item->OcrReference = pfField(line, 20, 34);
            item->SecondDate = pfDateYyyymmdd(pfField(line, 57, 64));
            // Amount and fee are strict, so a blank one refuses the file. "J" at position 113
            // turns the amount's sign.
            item->Amount =
                pfKroner(pfStrictInt(pfField(line, 65, 79)), pfField(line, 113, 113) == u"J");
            item->FeeText = pfField(line, 102, 103);
            item->Fee = pfKroner(pfStrictInt(pfField(line, 104, 112)), false);
            item->RawRecord = line;
        } else if (type == u"080") {
            inSection = false;
        } else if (type == u"090") {
            break;
        }
    }
    return list;
}

std::unique_ptr<TIndbetalinger>
TBetalingsservice::ReadPaymentInformationData(const QByteArray &Data,
                                              const TBetalingsserviceOpslag &Sets)
{
    const QStringList lines = pfLines(Data);
    auto list = std::make_unique<TIndbetalinger>();
    bool inSection = false;
    QString section;
    for (int number = 1;; ++number) {
        const QString line = pfLine(lines, number);
        // Line length is not tested in this format. The test also ends the loop when the 992
        // record is missing, as the empty line past the end fails it.
        if (pfField(line, 1, 2) != u"BS")
            throw EIndbetalingFejl(pfAt(number) + QStringLiteral("Ukendt system-ID."));
        const QString type = pfField(line, 3, 5);
        if (type == u"012") {
            section = pfField(line, 14, 17);
            inSection = true;
        } else if (type == u"042") {
            if (!inSection)
                throw EIndbetalingFejl(pfAt(number) +
                                       QStringLiteral("Data-advisering udenfor sektion."));
            // Comes after the section test, so a 042 record outside a section is refused whatever
            // the last section code was.
            if (section != u"0211" && section != u"0215")
                continue;
            TIndbetaling *item = list->Add();
            if (section == u"0211")
                pfReadSection0211(line, Sets, *item);
            else
                pfReadSection0215(line, Sets, *item);
            item->SectionCode = section;
            item->RawRecord = line;
        } else if (type == u"092") {
            inSection = false;
        } else if (type == u"992") {
            break;
        }
    }
    return list;
}

std::unique_ptr<TIndbetalinger> ReadFixedRecordPaymentData(const QByteArray &Data)
{
    const qsizetype recordSize = 80;
    // Record 3, for example, is bytes 160 to 239. An empty file passes this test and fails in the
    // loop for want of an end record.
    if (Data.size() % recordSize != 0)
        throw EIndbetalingFejl(QStringLiteral("Indbetalingsfilen overholder ikke formattet."));
    auto list = std::make_unique<TIndbetalinger>();
    qsizetype number = 0;
    // Names the field being read and must be set before each reading, since the catch below
    // reports it with the record number.
    QString step = QStringLiteral("IDstr 01");
    QString startRecord;
    try {
        for (;;) {
            ++number;
            if (number * recordSize > Data.size())
                throw EIndbetalingFejl(QStringLiteral("Ingen slutrecord i datafil."));
            const QString record =
                QString::fromLatin1(Data.mid((number - 1) * recordSize, recordSize));
            const QString type = pfField(record, 1, 2);
            if (type == u"01") {
                step = QStringLiteral("IDstr 01");
                startRecord = record;
                step = QStringLiteral("Start");
                continue;
            }
            if (type == u"90") {
                step = QStringLiteral("IDstr 90");
                break;
            }
            step = QStringLiteral("Line");
            if (type != u"10")
                continue;
            step = QStringLiteral("kortart");
            const QString cardType = pfField(record, 19, 20);
            step = QStringLiteral("BetalerId");
            const QString payerId = pfField(record, 21, 36);
            step = QStringLiteral("BetalerDato");
            const QDate date = pfDateYymmdd(pfField(record, 13, 18));
            step = QStringLiteral("Fortegn");
            const bool negated = pfField(record, 60, 60) == u"1";
            step = QStringLiteral("Belobstr");
            const QString amountText = pfField(record, 65, 78);
            // The text itself goes into the step, so a refused amount shows in the message.
            step = QStringLiteral("Beløb ") + amountText;
            const int amount = pfStrictInt(amountText);
            step = QStringLiteral("OpretIndbetaling");
            TIndbetaling *item = list->Add();
            item->PaymentDate = date;
            item->CardType = cardType;
            // Leaves out the first of the sixteen characters, so positions 22 to 36 remain.
            item->OcrReference = payerId.mid(1, 15);
            item->Amount = pfKroner(amount, negated);
            item->RawRecord = record;
        }
    } catch (const std::exception &) {
        throw EIndbetalingFejl(
            QStringLiteral("Fejl på Linienr %1 Felt:%2").arg(QString::number(number), step));
    }
    return list;
}
