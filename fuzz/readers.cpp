/*
 * Runs the program's parsers and file readers on arbitrary bytes and checks what they make of
 * them. A target lets the reader's own refusals pass and then tests what was accepted, mostly by
 * writing it out, reading it back and comparing. It returns an empty text when all is well and
 * otherwise describes the finding; an exception it does not catch ends the run as well. targets()
 * ties the functions to their names, and setUp() is meant to run once before them, since it sets
 * the time zone and the Qt application they share.
 */
#include "fuzz/readers.h"

#include "core/cpr/cpr_direkte_svar.h"
#include "core/db/decimal.h"
#include "core/json/json_value.h"
#include "core/memtable/json_memtable.h"
#include "core/memtable/memtable.h"
#include "core/net/https_client.h"
#include "core/pictures/picture_key.h"
#include "core/relay/binary_compressor.h"
#include "core/relay/encrypt_object.h"
#include "economy/core/budget_rules.h"
#include "economy/core/csv_import_rules.h"
#include "economy/core/kladde_import_rules.h"
#include "economy/customers/indbetalinger.h"
#include "economy/customers/payment_file_readers.h"
#include "enrolment/befordring_kriterier.h"
#include "enrolment/election/candidate_picture.h"
#include "exams/proevebevis_json.h"
#include "exams/tekstopgivelse_svar.h"
#include "exports/contacts/kontakt_rules.h"
#include "exports/feedback/tilbagemelding_svar.h"
#include "grades/karakter_blad_2002.h"
#include "printing/engine/expression.h"
#include "printing/engine/page_builder.h"
#include "printing/engine/rich_text.h"
#include "printing/engine/template.h"
#include "printing/letters/docx_merge.h"
#include "pupils/kmd_elevdata.h"
#include "shell/letter_file.h"
#include "shell/rtf_document.h"
#include "util/rc4.h"
#include "util/utc_dates.h"

#include <optional>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QtEndian>
#include <QTextDocument>
#include <QTimeZone>
#include <QUrl>
#include <stdexcept>

namespace fuzz {

namespace {

// Bytes that are not valid UTF-8 become replacement characters, so arbitrary input still gives a
// text to work on.
QString utf8(QByteArrayView input)
{
    return QString::fromUtf8(input.data(), input.size());
}

// Where two texts part, with a little of each around it.
QString difference(const QString &a, const QString &b)
{
    // Ends as the length of the common start; when one text merely continues the other, that is
    // the size of the shorter one.
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // Shows 80 characters beginning 40 before the split: texts that part at 100 are both shown
    // from 60 to 139.
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    // The two excerpts go into one arg() call, which fills both places at once; in separate calls
    // a "%5" inside the first excerpt would be taken for a placeholder.
    return QStringLiteral("at %1 of %2 and %3: \"%4\" against \"%5\"")
        .arg(at)
        .arg(a.size())
        .arg(b.size())
        .arg(a.mid(from, 80), b.mid(from, 80));
}

} // namespace

// The input is not compared with the written text, since spacing and the like may differ. What has
// to hold is that the writer's own text parses and is written the second time exactly as the
// first.
QString json(QByteArrayView input)
{
    const auto first = TpzJSON::Parse(input);
    if (!first)
        return {};
    const QByteArray written = TpzJSON::ToText(first.get());
    const auto second = TpzJSON::Parse(written);
    if (!second)
        return QStringLiteral("the written text does not parse: ") +
               QString::fromUtf8(written.left(200));
    const QByteArray again = TpzJSON::ToText(second.get());
    if (again != written)
        return QStringLiteral("written again otherwise ") +
               difference(QString::fromUtf8(written), QString::fromUtf8(again));
    return {};
}

namespace {

// A text of a memory table longer than its column's declared width.
QString pastWidth(const memtable::MemTable &table)
{
    // Only text columns with a width above 0 are judged; the first text found too long is reported
    // and ends the search.
    for (int f = 0; f < table.fieldCount(); ++f) {
        const memtable::FieldDef &def = table.fieldDef(f);
        if (def.type != memtable::FieldType::String || def.size <= 0)
            continue;
        for (int row = 0; row < table.recordCount(); ++row)
            if (table.value(row, f).toString().size() > def.size)
                return QStringLiteral("a text of %1 characters loaded into \"%2\" of %3")
                    .arg(table.value(row, f).toString().size())
                    .arg(def.name)
                    .arg(def.size);
    }
    return {};
}

} // namespace

// Loads the same parsed JSON into several tables of different shape. A refusal by exception is a
// fair outcome of a load, so each one is swallowed and the next table still gets its turn.
QString memtable(QByteArrayView input)
{
    const auto node = TpzJSON::Parse(input);
    if (!node)
        return {};
    using memtable::FieldType;
    using memtable::MemTable;

    MemTable texts;
    try {
        TJSONUtil::JsonToDataset(node.get(), texts, TJSONTooLong::Refuse);
    } catch (const std::exception &) {
    }

    MemTable typed;
    // NAVN is the only text column with a width here, so it is the one pastWidth judges: 41
    // characters left in it are a finding.
    const struct
    {
        const char *name;
        FieldType type;
        int size;
    } fields[] = {{"ID", FieldType::Integer, 0}, {"BELOB", FieldType::Decimal, 2},
                  {"TAL", FieldType::Float, 0},  {"AKTIV", FieldType::Boolean, 0},
                  {"DATO", FieldType::Date, 0},  {"NAVN", FieldType::String, 40}};
    for (const auto &f : fields)
        typed.addField(QString::fromLatin1(f.name), f.type, f.size, 1);
    try {
        TJSONUtil::JsonToDataset(node.get(), typed, TJSONTooLong::Refuse);
    } catch (const std::exception &) {
    }
    // Checked whether or not the load threw, because rows taken in before a refusal may still
    // stand in the table.
    if (const QString wide = pastWidth(typed); !wide.isEmpty())
        return wide;
    for (int row = 0; row < typed.recordCount(); ++row) {
        // RowToJson gets no row number, so the table has to be placed on the row before it is
        // written.
        typed.setRecNo(row);
        const auto back = TJSONUtil::RowToJson(typed);
        const QByteArray text = TpzJSON::ToText(back.get());
        if (!TpzJSON::Parse(text))
            return QStringLiteral("a row written as JSON does not parse: ") +
                   QString::fromUtf8(text.left(200));
    }

    MemTable numbered(true);
    try {
        TJSONUtildxMemDataset::LoadFromJSON(node.get(), numbered, TJSONTooLong::Refuse);
    } catch (const std::exception &) {
    }

    // The planning system's teams: a name past its width is refused, or cut where the caller
    // says so.
    for (const TJSONTooLong tooLong : {TJSONTooLong::Refuse, TJSONTooLong::Cut}) {
        // A new table for each mode, so that rows from the refusing load do not count in the
        // cutting one. In both modes a name of 60 characters must not end up in the 50 wide
        // column.
        MemTable teams(true);
        teams.addField(QStringLiteral("Id"), FieldType::Integer);
        teams.addField(QStringLiteral("Betegnelse"), FieldType::String, 50, 1);
        try {
            TJSONUtildxMemDataset::LoadFromJSON(node.get(), teams, tooLong);
        } catch (const std::exception &) {
        }
        if (const QString wide = pastWidth(teams); !wide.isEmpty())
            return wide;
    }
    return {};
}

// Tests the container both ways: first the input as a container from elsewhere, then the input as
// plain data that is packed and unpacked again.
QString relayContainer(QByteArrayView input)
{
    const QByteArray bytes = input.toByteArray();
    TBinaryCompressor compressor;
    int compressError = 0;
    // Compress is called below without a result being looked at; its failure is seen through the
    // code stored here.
    compressor.OnError = [&](TBinaryCompressor *, int code, const QString &) {
        compressError = code;
    };
    QByteArray output;
    try {
        compressor.Decompress(bytes, output);
        // A container marked ECT states its length as a little-endian 32-bit number from offset 3.
        // With 05 00 00 00 there, exactly five bytes must come out, and a stated length above
        // MaxDataLength must not get this far without an exception.
        if (bytes.startsWith("ECT")) {
            const qsizetype stated = qFromLittleEndian<quint32>(bytes.constData() + 3);
            if (output.size() != stated || stated > TBinaryCompressor::MaxDataLength)
                return QStringLiteral("inflated %1 bytes of a container stating %2")
                    .arg(output.size())
                    .arg(stated);
        } else if (output != bytes) {
            // Bytes without the mark count as raw and have to pass through unchanged.
            return QStringLiteral("a raw container came out changed");
        }
    } catch (const ECompressError &) {
    }

    // Cut to the longest data allowed, so that a failure below cannot be put down to the length of
    // the input.
    const QByteArray data = bytes.left(TBinaryCompressor::MaxDataLength);
    QByteArray packed, back;
    compressor.Compress(data, packed);
    if (compressError != 0)
        return QStringLiteral("compressing failed with code %1").arg(compressError);
    if (packed.size() > TBinaryCompressor::MaxContainerLength)
        return QStringLiteral("a container of %1 bytes is longer than any reader takes")
            .arg(packed.size());
    try {
        // A refusal was acceptable for the fuzzed bytes above, but here the container is our own
        // and a refusal is a finding.
        compressor.Decompress(packed, back);
    } catch (const ECompressError &e) {
        return QStringLiteral("our own container is refused: ") + e.Message();
    }
    if (back != data)
        return QStringLiteral("the data came back changed");
    return {};
}

// Feeds a stream to the receiver in pieces, plain and then enciphered, and after that sends one
// frame of its own through a sender and reader pair.
QString relayFrames(QByteArrayView input)
{
    static const QString passphrase = QStringLiteral("fuzz-nøgle");
    if (input.isEmpty())
        return {};
    // The first byte chooses how the stream is cut into reads.
    const qsizetype chunk = 1 + qsizetype(uchar(input[0])) * 37;
    // The first byte is used up by the piece length, which runs from 1 to 9436 bytes: a byte of 0
    // feeds the stream one byte at a time, a byte of 2 feeds 75.
    const QByteArray stream = input.sliced(1).toByteArray();
    for (const bool enciphered : {false, true}) {
        TEncryptObject receiver(passphrase, true, enciphered);
        // Enciphered as the peer does, so the reader sees the fuzzed frames after deciphering.
        util::Rc4 peer(TEncryption::KeyOf(passphrase));
        try {
            for (qsizetype at = 0; at < stream.size(); at += chunk) {
                // The piece is a copy, enciphered in place, so the stream itself stays as it was
                // for the checks that follow. The cipher's state runs on from piece to piece,
                // which is why they must go through in order.
                QByteArray part = stream.mid(at, chunk);
                if (enciphered)
                    peer.apply(part.data(), part.size());
                receiver.Decode(part);
                // Incomplete frames are kept until the rest arrives. More than the largest
                // container and four bytes would mean that the receiver goes on collecting for a
                // frame it could not accept.
                if (receiver.ReceiveBuffer.size() > 4 + TBinaryCompressor::MaxContainerLength)
                    return QStringLiteral("%1 bytes wait for a frame that cannot come")
                        .arg(receiver.ReceiveBuffer.size());
            }
        } catch (const ETunnelFrameError &) {
        } catch (const ECompressError &) {
        }

        // A fresh pair is needed, as the receiver above may have stopped in the middle of a frame
        // and its cipher state has moved on.
        TEncryptObject sender(passphrase, true, enciphered);
        TEncryptObject reader(passphrase, true, enciphered);
        const QByteArray data = stream.left(TBinaryCompressor::MaxDataLength);
        try {
            if (reader.Decode(sender.Encode(data)) != data)
                return QStringLiteral("a frame came back changed");
        } catch (const std::exception &e) {
            // Any exception counts here, since the frame was made by our own sender from data
            // within the limit.
            return QStringLiteral("our own frame is refused: ") + QString::fromUtf8(e.what());
        }
    }
    return {};
}

// The input need not be well-formed RTF, and its own markup is not compared with anything. The
// document read from it is the reference: its plain text and its written form both have to survive
// one round of writing and reading.
QString messageRtf(QByteArrayView input)
{
    QTextDocument first;
    RtfDocument::read(utf8(input), first);
    const QString written = RtfDocument::write(first);
    QTextDocument second;
    RtfDocument::read(written, second);
    if (second.toPlainText() != first.toPlainText())
        return QStringLiteral("the text changed on writing ") +
               difference(first.toPlainText(), second.toPlainText());
    if (const QString again = RtfDocument::write(second); again != written)
        return QStringLiteral("written again otherwise ") + difference(written, again);
    return {};
}

// Sorts the answer into three cases, each with its own rule: refused with the agreed message, RTF
// handed on untouched, or plain text that is free of stray control characters and can be saved and
// opened again.
QString letterFile(QByteArrayView input)
{
    const QByteArray bytes = input.toByteArray();
    const QString name = QStringLiteral("brev.rtf");
    const shell::LetterFile read = shell::ReadLetterBytes(bytes, name);
    if (read.result == shell::LetterFile::Result::NotALetter)
        return read.error == shell::LetterNotALetterMessage(name)
                   ? QString()
                   : QStringLiteral("refused with another message: ") + read.error;
    // Past the refusal above, Read without an error text is the only answer left that fits; any
    // other result has no cause when the bytes are already in memory.
    if (read.result != shell::LetterFile::Result::Read || !read.error.isEmpty())
        return QStringLiteral("bytes in memory neither read nor refused as no letter");
    // Latin-1 maps each byte to one character, so this comparison holds the reader to passing on
    // every byte.
    if (read.rtf)
        return read.text == QString::fromLatin1(bytes)
                   ? QString()
                   : QStringLiteral("the RTF is not passed on as it stands");
    // Below 0x20 only tab, line feed, form feed and carriage return may remain; a bell character,
    // for example, is reported as 7.
    for (const QChar c : read.text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r')
            return QStringLiteral("a text read holds control character %1").arg(c.unicode());
    // The text saved as UTF-8 with its mark opens as the same text.
    const shell::LetterFile again =
        shell::ReadLetterBytes(QByteArray("\xEF\xBB\xBF") + read.text.toUtf8(), name);
    // The kind is compared along with the text, so a plain text that turns into RTF once it is
    // saved is found too.
    if (again.result != shell::LetterFile::Result::Read || again.rtf != read.rtf ||
        again.text != read.text)
        return QStringLiteral("the text saved as UTF-8 does not open the same");
    return {};
}

// No property is checked here; the target looks for crashes and escaping exceptions while the text
// is read and turned into plain text.
QString richText(QByteArrayView input)
{
    const QString text = utf8(input);
    const report::RichText read = report::RichText::read(text);
    (void)read.plainText();
    return {};
}

// The encoded key serves as a file name, so it is tested three ways: for its alphabet, for the
// folder the file lands in and for decoding back to the key.
QString pictureKey(QByteArrayView input)
{
    const QString key = utf8(input);
    const QString encoded = EncodePictureKey(key);
    for (const QChar c : encoded) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                           (c >= u'0' && c <= u'9') || c == u'=' || c == u'-' || c == u'_' ||
                           c == u'%';
        if (!plain)
            return QStringLiteral("the encoded key holds the character %1").arg(c.unicode());
    }
    const QString folder = QStringLiteral("/cache/Billeder");
    // filePath would follow a slash or ".." in the name, and absolutePath then shows another
    // folder than the one given.
    if (QFileInfo(QDir(folder).filePath(encoded + QStringLiteral(".jpg"))).absolutePath() != folder)
        return QStringLiteral("the cache file leaves its folder");
    // The slash is the one character that does not come back: the key "a/b" is expected to decode
    // to "a_b".
    QString expected = key;
    expected.replace(u'/', u'_');
    if (QUrl::fromPercentEncoding(encoded.toLatin1()) != expected)
        return QStringLiteral("the encoded key does not decode to the key");
    return {};
}

namespace {

// Every name has a value, of a kind chosen by the name, so that all kinds meet every operator.
std::optional<report::Value> sampleValue(const QString &name)
{
    using report::Value;
    // The hash is taken without a seed, so within one build a name keeps its kind from run to run
    // and a finding can be repeated.
    switch (qHash(name) % 8) {
    case 0:
        return Value::text(name);
    case 1:
        // The largest and, in the next case, the smallest 64-bit number bring the arithmetic to
        // its limits.
        return Value::number(db::Decimal(9223372036854775807, 2));
    case 2:
        // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit
        // literal, even with a minus before it.
        return Value::number(db::Decimal(-9223372036854775807 - 1, 0));
    case 3:
        return Value::date(QDate(2024, 2, 29));
    case 4:
        return Value::boolean(true);
    case 5:
        return Value::rtf(QStringLiteral("{\\rtf1 \\b fed\\b0  tekst}"));
    case 6:
        return Value::fromContents(QStringLiteral("45352.75"), report::TypeTime);
    default:
        // Remainder 7 gives no value, which leads evaluation down the path for an unknown name.
        return std::nullopt;
    }
}

} // namespace

// Parses a template and builds sample pages from it, with sampleValue answering both lookups. The
// pages are discarded, so findings here are crashes and exceptions.
QString printTemplate(QByteArrayView input)
{
    report::Template tpl;
    try {
        tpl = report::Template::parse(input.toByteArray());
    } catch (const report::TemplateError &) {
        // Only TemplateError is an accepted refusal; another type of exception is not caught and
        // ends the run.
        return {};
    }
    (void)report::PageBuilder::sample(tpl, sampleValue, sampleValue);
    return {};
}

// Evaluates whatever parses, as a text and as a condition, and collects its names. The results are
// thrown away; what matters is that values of clashing kinds do not bring the evaluation down.
QString expression(QByteArrayView input)
{
    report::Expression e;
    try {
        e = report::Expression::parse(utf8(input));
    } catch (const report::ExpressionError &) {
        return {};
    }
    QSet<QString> unknown;
    report::EvaluationContext context;
    context.lookup = sampleValue;
    // A fixed day keeps the outcome from depending on when the target is run.
    context.today = QDate(2024, 3, 5);
    // The context only holds a pointer to this set, so the set has to outlive the evaluations
    // below.
    context.unknownNames = &unknown;
    (void)e.evaluate(context).toText();
    (void)e.isTrue(context);
    (void)e.names();
    return {};
}

// Reads the merge fields of a document, merges two records into it and demands that the result
// opens again.
QString docx(QByteArrayView input)
{
    const QByteArray bytes(input.data(), input.size());
    letters::DocxPackage package;
    letters::DocxPackage merged;
    QStringList fields;
    try {
        // A zip archive starts with PK and is read as a whole package. Other input becomes the
        // document part of a minimal package, so the fuzzer can reach the merge without having to
        // produce a valid archive.
        if (bytes.startsWith("PK")) {
            package = letters::DocxPackage::fromBytes(bytes);
        } else {
            package.setPart(QStringLiteral("[Content_Types].xml"),
                            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                            "content-types\"/>");
            package.setPart(QStringLiteral("word/document.xml"), bytes);
        }
        fields = letters::ReadMergeFields(package);
        // The first record fills each field with characters that XML must escape. The second
        // alternates: with three fields it holds an empty text, an address over two lines and an
        // empty text again.
        QList<QStringList> records = {{}, {}};
        for (qsizetype i = 0; i < fields.size(); ++i) {
            records[0] << QStringLiteral("Havnegade 7; 2. th & <co>");
            records[1] << (i % 2 ? QStringLiteral("Vej 1\r\nBaghuset") : QString());
        }
        merged = letters::MergeDocument(package, fields, records, QStringLiteral("Brev \"x\""));
    } catch (const letters::DocxError &) {
        return {}; // refused with its reason, as it must be
    }
    // The merged document is our own work, so any exception while reading it back is a finding,
    // unlike the refusals above.
    try {
        const letters::DocxPackage back = letters::DocxPackage::fromBytes(merged.toBytes());
        (void)letters::ReadFieldCodes(back);
    } catch (const std::exception &e) {
        return QStringLiteral("the merged document does not read back: ") +
               QString::fromUtf8(e.what());
    }
    return {};
}

// Reads a reply as if it came with status 200, then walks through the list as its later users do:
// variable names, nested tables, ids and the grid.
QString proevebevis(QByteArrayView input)
{
    std::unique_ptr<TpzJSONlist> list;
    try {
        list = ReadProeveBevisListe(200, input.toByteArray());
    } catch (const EProeveBevisError &e) {
        // The message is what explains a refusal, so a refusal without one is reported.
        if (e.Message().isEmpty())
            return QStringLiteral("a refused reply without a message");
        return {};
    }
    if (!list)
        return {};
    for (int i = 0; i < list->GetCount(); ++i) {
        // dynamic_cast gives null for another type and for a null child alike, so both are
        // reported.
        const auto *bevis = dynamic_cast<const TpzJSONobject *>(list->GetChild(i));
        if (!bevis)
            return QStringLiteral("element %1 of the list read is no object").arg(i);
        for (const TProeveBevisNavn &n : ProeveBevisNavne(QStringLiteral("C"), *bevis))
            if (!n.Navn.startsWith(QLatin1String("C.")))
                return QStringLiteral("a variable outside the controller: ") + n.Navn;
        for (const QString &tabel : ProeveBevisTabeller(*bevis)) {
            const TpzJSONbase *rows = bevis->FieldByName(tabel);
            // A table name that finds no member gives null, and the loop is then skipped. Rows
            // that are not objects are passed over, and the names built from the others are not
            // checked.
            for (int r = 0; rows && r < rows->GetCount(); ++r)
                if (const auto *row = dynamic_cast<const TpzJSONobject *>(rows->GetChild(r)))
                    ProeveBevisNavne(tabel, *row);
        }
    }
    // Called for its effect on odd lists only; the ids are not looked at.
    ProeveBevisArkiveringIds(list.get());
    memtable::MemTable grid;
    try {
        TJSONUtil::JsonToDataset(list.get(), grid, TJSONTooLong::Refuse);
    } catch (const std::exception &) {
        // Missing members and over-long texts are refused with their messages.
    }
    return {};
}

// Judges the same body under several statuses, because the verdict must rest on both: a body
// starting with %PDF is a PDF with 200 or 204, but not with 0, 404 or 500.
QString tekstopgivelse(QByteArrayView input)
{
    const QByteArray body = input.toByteArray();
    for (const int status : {0, 200, 204, 404, 500}) {
        const TTekstOpgivelseSvar svar = ReadTekstOpgivelseSvar(status, body);
        const bool ok = status >= 200 && status <= 299;
        const bool pdf = svar.udfald == TTekstOpgivelseSvar::Udfald::Pdf;
        if (pdf != (ok && body.startsWith("%PDF")))
            return QStringLiteral("status %1 judged a PDF wrongly").arg(status);
        // Both sides are true or false together only in the two wrong cases: an error with an
        // empty text, or a text where there is no error.
        if ((svar.udfald == TTekstOpgivelseSvar::Udfald::Fejl) == svar.fejl.isEmpty())
            return QStringLiteral("status %1: an error without its text, or a text without one")
                .arg(status);
    }
    return {};
}

// Passes the input off as a successful answer. Once the model reports no error it has to be
// loaded, and its history must have usable start dates.
QString kmdElevdata(QByteArrayView input)
{
    THTMLResponse response;
    response.StatusCode = 200;
    response.Body = input.toByteArray();
    const auto model = TElevdataService::FromResponse(QStringLiteral("0104134009"), response);
    // An error text is the model's way of refusing, so nothing more is asked of it.
    if (!model->ErrorText.isEmpty())
        return {};
    if (!model->Loaded())
        return QStringLiteral("usable data that the wizard cannot show");
    const int fra = model->Historik.fieldIndex(QStringLiteral("FraDato"));
    // The row numbers in the message count from 1, while the table counts from 0.
    for (int row = 0; row < model->Historik.recordCount(); ++row)
        if (!KmdDato(model->Historik.value(row, fra).toString()))
            return QStringLiteral("history line %1 has no start date").arg(row + 1);
    return {};
}

// A reply may end in an error with a text, in nobody, or in a person; the checks follow these
// three outcomes in turn.
QString cprDirekteSvar(QByteArrayView input)
{
    const QString cpr = QStringLiteral("0911214059");
    std::optional<TCprDirektePerson> person;
    try {
        person = ReadCprDirekteSvar(input, cpr);
    } catch (const ECprDirekteSvar &e) {
        return e.Message().isEmpty() ? QStringLiteral("an error without its text") : QString();
    }
    // Nobody without an error is acceptable only for a body that is empty or all blanks.
    if (!person)
        return QByteArrayView(input).trimmed().isEmpty()
                   ? QString()
                   : QStringLiteral("a reply with a body gave nobody without an error");
    // The input may name another person than the one asked for, and that one must not be handed
    // over as the answer.
    if (person->Cprnr != cpr)
        return QStringLiteral("a person of another number");
    if (person->Fornavn.isEmpty() || person->Efternavn.isEmpty())
        return QStringLiteral("a person without both names");
    // A missing postal code is fine; only a code that is present is held to the range 0 to 9999.
    if (person->Postnr && (*person->Postnr < 0 || *person->Postnr > 9999))
        return QStringLiteral("a postal code of more than four digits");
    return {};
}

// Loads a contact reply into a table, then checks the state each row starts in, the width of its
// texts and what would be written from it.
QString contactReply(QByteArrayView input)
{
    memtable::MemTable table(true);
    try {
        kontakt::LaesKontaktoplysninger(200, {}, input.toByteArray(), table);
    } catch (const std::runtime_error &) {
        // A refusal has to leave the table empty, so that the user does not see half a reply.
        return table.recordCount() == 0 ? QString() : QStringLiteral("a refused reply left rows");
    }
    const auto value = [&table](int row, const char *field) {
        return table.value(row, table.fieldIndex(QLatin1String(field)));
    };
    for (int row = 0; row < table.recordCount(); ++row) {
        if (value(row, "CHECKED").toInt() != 1)
            return QStringLiteral("row %1 does not start chosen").arg(row + 1);
        for (const char *field : {"Cprnr", "Fornavn", "Efternavn", "Klasse", "TlfHjem", "NyTlfHjem",
                                  "NyTlfMobil", "NyTlfArb"}) {
            if (value(row, field).toString().size() > 50)
                return QStringLiteral("row %1 holds a text longer than its field").arg(row + 1);
        }
        if (value(row, "NyEmail").toString().size() > 255)
            return QStringLiteral("row %1 holds an e-mail longer than its field").arg(row + 1);
        // What is written fits the register and is never an invalid new value.
        const kontakt::Vaerdier v = kontakt::VaerdierAtSkrive(table, row);
        for (const QVariant &tlf : {v.TlfHjem, v.TlfMobil, v.TlfArb}) {
            if (tlf.toString().size() > 50)
                return QStringLiteral("row %1 writes a phone longer than its field").arg(row + 1);
        }
        // Applies only to rows whose new mobile is marked valid: there the number to be written
        // must be exactly the new one. For the rest, just the width is checked.
        if (value(row, "ValidNyTlfMobil").toInt() == 1 &&
            v.TlfMobil.toString() != value(row, "NyTlfMobil").toString())
            return QStringLiteral("row %1 does not write its valid new mobile").arg(row + 1);
    }
    return {};
}

// Loads a feedback reply and checks the rows twice: as they are just after loading, and again
// after all of them were asked to be chosen.
QString feedbackReply(QByteArrayView input)
{
    memtable::MemTable table(true);
    try {
        LaesTilbagemeldinger(200, {}, input.toByteArray(), table);
    } catch (const std::runtime_error &) {
        return table.recordCount() == 0 ? QString() : QStringLiteral("a refused reply left rows");
    }
    const auto value = [&table](int row, const char *field) {
        return table.value(row, table.fieldIndex(QLatin1String(field)));
    };
    for (int row = 0; row < table.recordCount(); ++row) {
        // Rows start out unchosen but with the deletion of future history switched on; either
        // value being different is a finding.
        if (value(row, "CHECKED").toInt() != 0 ||
            value(row, "SLET_FREMTIDIG_HISTORIK").toInt() != 1)
            return QStringLiteral("row %1 does not start unchosen").arg(row + 1);
        if (value(row, "Skolenavn").toString().size() > 50 ||
            value(row, "Klasse").toString().size() > 50 ||
            value(row, "Cprnr").toString().size() > 20)
            return QStringLiteral("row %1 holds a text longer than its field").arg(row + 1);
        // A row may lack any of these values as long as it is not Valid, since only valid rows can
        // be chosen for the import.
        if (value(row, "Valid").toBool() &&
            (!value(row, "PersonId").isValid() || !value(row, "SkoleId").isValid() ||
             !value(row, "Fradato").toDate().isValid() || !value(row, "Cprnr").isValid()))
            return QStringLiteral("row %1 can be chosen without what the import needs")
                .arg(row + 1);
    }
    // Everything that can be chosen is chosen; nothing else.
    SaetValgtIRaekker(table, {}, 1);
    // Compared in both directions, so a valid row left out and an invalid row taken along are both
    // found.
    for (int row = 0; row < table.recordCount(); ++row)
        if ((value(row, "CHECKED").toInt() == 1) != value(row, "Valid").toBool())
            return QStringLiteral("row %1 chosen against its Valid").arg(row + 1);
    return {};
}

// Reads a grade sheet, writes it, reads that and writes it once more. The two written forms must
// be equal, with an exception for header texts the format cannot carry.
QString gradeSheet(QByteArrayView input)
{
    UKarakter2002::TKarakterBlad2002 sheet(QStringLiteral("fuzz"));
    try {
        sheet.LoadFromString(input.toByteArray());
    } catch (const UKarakter::EKARAKTER &) {
        return {};
    }
    // Header texts are written unquoted: one that holds the delimiter or the quote reads back
    // otherwise, as the format says.
    const QByteArray written = sheet.SaveToString();
    // Becomes false as soon as one of the three header texts holds a comma or an apostrophe; from
    // then on neither a refusal nor a difference counts as a finding.
    bool plain = true;
    for (const QString &text : {sheet.Tekst1, sheet.Noegle, sheet.Tekst2})
        plain = plain && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\''));
    UKarakter2002::TKarakterBlad2002 again(QStringLiteral("again"));
    try {
        again.LoadFromString(written);
    } catch (const UKarakter::EKARAKTER &e) {
        return plain ? QStringLiteral("the written sheet does not read: ") + e.Message : QString();
    }
    const QByteArray rewritten = again.SaveToString();
    if (plain && rewritten != written)
        return QStringLiteral("written again otherwise ") +
               difference(QString::fromLatin1(written), QString::fromLatin1(rewritten));
    return {};
}

// A picture that decodes must also survive being written as JPEG and decoded again by the same
// function.
QString candidatePicture(QByteArrayView input)
{
    const QByteArray bytes(input.data(), input.size());
    const std::optional<QImage> image = election::DecodeKandidatBillede(bytes);
    if (!image)
        return {};
    if (image->isNull())
        return QStringLiteral("a picture that decodes is empty");
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    if (!image->save(&buffer, "JPEG"))
        return QStringLiteral("the decoded picture does not write as JPEG");
    const std::optional<QImage> again = election::DecodeKandidatBillede(written);
    // JPEG loses detail, so the sizes are compared and not the pixels.
    if (!again || again->size() != image->size())
        return QStringLiteral("the written picture does not decode to the same size");
    return {};
}

// Checks each criterion read, on its own and as a database condition, and then the whole list
// through a round of writing and reading.
QString transportCriteria(QByteArrayView input)
{
    const TKriterieLaesning read = ParseCriteria(QByteArray(input.data(), input.size()));
    for (const TKriterie &k : read.Kriterier) {
        if (!KontrollerKriterie(k).isEmpty())
            return QStringLiteral("a criterion read is no sound criterion: ") +
                   KontrollerKriterie(k);
        // Whatever was typed, a value reaches the statement only as a parameter.
        const TBetingelse b = BuildCondition(k, QStringLiteral("K0_"));
        // A quote or semicolon in the SQL would show that a typed value was put into the statement
        // instead of being bound to it.
        if (b.Sql.contains(u'\'') || b.Sql.contains(u';'))
            return QStringLiteral("a criterion's value reached the statement text: ") + b.Sql;
    }
    // Done before the round trip, so that a line end inside a value is reported with that value
    // and not just as a list that reads back differently.
    for (const TKriterie &k : read.Kriterier)
        for (const QString &value :
             {k.Beskrivelse, k.FraTrin, k.TilTrin, k.AfstandMin, k.AfstandMax})
            if (value.contains(u'\r') || value.contains(u'\n'))
                return QStringLiteral("a value read holds a line end: ") + value.left(200);
    // Errors from the first reading are not looked at, as the input may be anything. The text
    // written here is our own, so it has to read back without errors, with equal criteria, and be
    // written the same way again.
    const QByteArray written = FormatCriteria(read.Kriterier);
    const TKriterieLaesning again = ParseCriteria(written);
    if (again.Kriterier != read.Kriterier || !again.Fejl.isEmpty())
        return QStringLiteral("the criteria written do not read back the same");
    if (FormatCriteria(again.Kriterier) != written)
        return QStringLiteral("the criteria file written again is not the same");
    return {};
}

namespace {

// The economy as the payment list asks it, with a few customers, vouchers and reminders.
class PaymentLookups : public TIndbetalingOpslag
{
public:
    QString FiKreditorIdent() override { return QStringLiteral("12345678"); }
    // Odd ids have a voucher number and even ones have none: 55 gives 1055, 56 gives an empty
    // text.
    QString UvoGetBilagNummer(int BilagsId) override
    {
        return BilagsId % 2 ? QString::number(BilagsId + 1000) : QString();
    }
    // Multiples of 3 answer 0 here, and multiples of 5 do so for reminders below, so the payments
    // meet both an id and a 0.
    int UvoGetPartnerIdOfBilag(int BilagsId) override { return BilagsId % 3 ? 7 : 0; }
    int UvoGetPartnerIdOfRykker(int RykkerId) override { return RykkerId % 5 ? 8 : 0; }
    int PartnerIdOfPartnerNr(const QString &PartnerNr) override
    {
        return PartnerNr == u"1234" ? 9 : 0;
    }
    QString PartnerNrOfPartnerId(int PartnerId) override { return QString::number(PartnerId); }
    bool PbsBruger() override { return true; }
    QDate BilagForfaldsdato(int) override { return QDate(2024, 3, 1); }
    // A null date, so that a payment of a reminder meets a missing due date.
    QDate RykkerForfaldsdato(int) override { return QDate(); }
    // Notes a status outside 2 to 4 or an invoice id of 0. It sets a flag instead of raising, so
    // the caller has to look at refused afterwards.
    void UvoSetInvoicePaymentStatus(int Status, int InvoiceId, db::Transaction *) override
    {
        if (Status < 2 || Status > 4 || InvoiceId == 0)
            refused = true;
    }
    void RegisterPaymentFile(const QString &Fingerprint, const QString &, int Count,
                             db::Transaction *) override
    {
        // A SHA-256 sum written in hexadecimal has 64 characters.
        if (Fingerprint.size() != 64 || Count < 0)
            refused = true;
    }
    bool refused = false;
};

// The sets as loaded from the books: customer numbers with leading zeros and blanks, one that is
// no number and one that two customers share, so that records naming unknown customers and
// vouchers come through too.
TBetalingsserviceOpslag paymentSets()
{
    // The second list refers to 7, which is among the customers above, and to 9, which is not.
    return BetalingsserviceOpslagOf({{7, QStringLiteral("1234")},
                                     {8, QStringLiteral("000123456789")},
                                     {10, QStringLiteral("A17")},
                                     {11, QStringLiteral(" 4711")},
                                     {12, QStringLiteral("04711")}},
                                    {{55, 9}, {56, 7}});
}

// A reader's answer: a list, or its own refusal (nullptr); anything else it raises is a finding.
template <typename Read> std::unique_ptr<TIndbetalinger> paymentRead(Read reader, QString &problem)
{
    // Null has two meanings, told apart by problem: empty for an accepted refusal, filled for a
    // finding. Callers therefore look at problem before they look at the list.
    try {
        return reader();
    } catch (const EIndbetalingFejl &) {
        return nullptr;
    } catch (const std::exception &e) {
        problem = QStringLiteral("the reader raised ") + QString::fromUtf8(e.what());
        return nullptr;
    }
}

// What the journal import asks of each payment read, and the records as the reader keeps them.
QString paymentsUsable(TIndbetalinger &list, const QString &recordStart, int recordLength)
{
    // The lookups live through the whole loop, so a wrong status from any one of the payments is
    // still marked when the loop is done.
    PaymentLookups lookups;
    for (int i = 0; i < list.Count(); ++i) {
        TIndbetaling &item = *list.GetItem(i);
        // A recordLength of 0 means that the length is not checked, only how the record starts.
        if (!item.RawRecord.startsWith(recordStart) ||
            (recordLength > 0 && item.RawRecord.size() != recordLength))
            return QStringLiteral("a payment of the record ") + item.RawRecord.left(80);
        if (item.GetTransactionKind() < 1)
            return QStringLiteral("a payment without a Nets status");
        const QString text = item.GetPostingText(lookups);
        if (text != u"Rykker" && !text.startsWith(u"FI-Indbetaling") &&
            !text.startsWith(u"BS-Indbetaling"))
            return QStringLiteral("the posting text ") + text;
        // The ids and dates are not compared with anything; the calls are made to run these paths
        // against lookups that sometimes find nothing.
        item.GetPartnerId(lookups);
        item.GetDueDate(lookups);
        list.RecordPaymentStatus(i, nullptr, lookups);
    }
    if (lookups.refused)
        return QStringLiteral("a status was recorded for a completed payment or no invoice");
    return {};
}

// The common course for the payment files: read with one given reader, check the payments, then
// let the program recognise the same bytes by itself and register the file.
QString paymentFile(QByteArrayView input, int kind, const QString &recordStart, int recordLength)
{
    const QByteArray bytes = input.toByteArray();
    const TBetalingsserviceOpslag sets = paymentSets();
    QString problem;
    auto list = paymentRead(
        [&] {
            // A negative kind stands for calling the Betalingsservice reader directly; the others
            // go through ReadPaymentData with their kind.
            return kind < 0 ? TBetalingsservice::ReadPaymentInformationData(bytes, sets)
                            : ReadPaymentData(bytes, kind, sets);
        },
        problem);
    // A refusal leaves problem empty, so the input then counts as well handled.
    if (!problem.isEmpty() || !list)
        return problem;
    problem = paymentsUsable(*list, recordStart, recordLength);
    if (!problem.isEmpty())
        return problem;
    // A file one reader takes is recognised.
    auto detected = paymentRead([&] { return ReadPaymentData(bytes, 0, sets); }, problem);
    if (!problem.isEmpty())
        return problem;
    // Kind 0 leaves it to ReadPaymentData to find the format. The given reader has already taken
    // these bytes, so a refusal here is a finding.
    if (!detected)
        return QStringLiteral("a file the reader takes is not recognised");
    // The file is booked once by the fingerprint of its bytes.
    if (detected->Fingerprint !=
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()))
        return QStringLiteral("the fingerprint is not of the file's bytes");
    PaymentLookups lookups;
    detected->RegisterFile(nullptr, lookups);
    if (lookups.refused)
        return QStringLiteral("the file was registered without its fingerprint or count");
    return {};
}

} // namespace

QString fiPaymentFile(QByteArrayView input)
{
    // Records must start with FI030 and be 128 characters long.
    return paymentFile(input, IndbetalingsfilFi, QStringLiteral("FI030"), 128);
}

QString betalingsservicePaymentFile(QByteArrayView input)
{
    // Uses the direct reader, and asks only that records start with BS042, whatever their length.
    return paymentFile(input, -1, QStringLiteral("BS042"), 0);
}

QString fixedRecordPaymentFile(QByteArrayView input)
{
    // Records must start with 10 and be 80 characters long.
    return paymentFile(input, IndbetalingsfilFastRecord, QStringLiteral("10"), 80);
}

namespace {

// The budget's amount rule on any text: a refusal, or whole øre within numeric(15,2) that the
// import hands the database as a number text of two decimals meaning the same.
QString budgetAmount(const QString &text, int lineNo)
{
    // The text is judged by the rule itself and by the import that uses it, and the two must agree
    // on whether it is an amount.
    const TBudgetBeloeb beloeb = LaesBudgetBeloeb(text);
    const TBudgetImportKontrol kontrol([](qint64) { return std::optional<int>(1); });
    // value goes in as the raw text and is rewritten by the import, so the checks below look at
    // what would be stored.
    QString value = text, error;
    kontrol.ValiderImportFelt(QStringLiteral("AJANUAR_BELOEB"), QStringLiteral("Januar"), value,
                              error, lineNo);
    if (error.isEmpty() != beloeb.Ok())
        return QStringLiteral("line %1: the import and the rule disagree on \"%2\"")
            .arg(lineNo)
            .arg(text);
    if (!beloeb.Ok())
        return {};
    // An empty amount is accepted but has to stay empty; it must not turn into a zero on the way.
    if (beloeb.Tom)
        return value.isEmpty() ? QString()
                               : QStringLiteral("line %1: an empty amount became \"%2\"")
                                     .arg(lineNo)
                                     .arg(value);
    if (beloeb.Oere > BudgetMaxOere || beloeb.Oere < -BudgetMaxOere)
        return QStringLiteral("line %1: %2 øre beyond numeric(15,2)").arg(lineNo).arg(beloeb.Oere);
    const std::optional<db::Decimal> number = db::Decimal::fromString(value);
    // Text, scale and units must tell the same amount: 1250 øre has to arrive as a number with two
    // decimals and 1250 units, such as 12.50.
    if (!number || number->scale != 2 || number->units != beloeb.Oere)
        return QStringLiteral("line %1: \"%2\" became \"%3\"").arg(lineNo).arg(text, value);
    return {};
}

} // namespace

// Splits each line with three delimiters, whichever the file really uses, and compares the two
// ways of getting at a field: splitting the whole line and fetching one column.
QString csvImport(QByteArrayView input)
{
    try {
        const TCsvFileLines file = ReadCsvLines(input.toByteArray());
        // A file refused with an error must not hand over lines as well.
        if (!file.Error.isEmpty())
            return file.Lines.isEmpty() ? QString() : QStringLiteral("refused with lines");
        for (const QChar delimiter : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
            for (qsizetype i = 0; i < file.Lines.size(); ++i) {
                const QString &line = file.Lines[i];
                if (line.contains(u'\n'))
                    return QStringLiteral("line %1 holds a line feed").arg(i + 1);
                // One mark per field, telling whether it was quoted; the sizes must match, and
                // even an empty line gives one field.
                QList<bool> quoted;
                const QStringList fields = SplitCsvLine(line, delimiter, &quoted);
                if (fields.isEmpty() || quoted.size() != fields.size())
                    return QStringLiteral("line %1: %2 fields, %3 quote marks")
                        .arg(i + 1)
                        .arg(fields.size())
                        .arg(quoted.size());
                // Without quotes each delimiter separates two fields, so "a;b;;c" has three
                // delimiters and must give four fields.
                if (!quoted.contains(true) && fields.size() != line.count(delimiter) + 1)
                    return QStringLiteral("line %1: %2 fields at %3 delimiters")
                        .arg(i + 1)
                        .arg(fields.size())
                        .arg(line.count(delimiter));
                // The whole line and then its fields are tried as amounts. Most will be none,
                // which is fine as long as the rule and the import both say so.
                if (const QString amount = budgetAmount(line, int(i) + 1); !amount.isEmpty())
                    return amount;
                for (const QString &field : fields)
                    if (const QString amount = budgetAmount(field, int(i) + 1); !amount.isEmpty())
                        return amount;
                if (i == 0)
                    continue; // the header: its names follow the same rule
                // Five mapped columns, as the run reads them.
                QStringList values;
                // GetDelimitedField counts columns from 1, while the split fields below are
                // counted from 0.
                for (int column = 1; column <= 5; ++column)
                    values << GetDelimitedField(line, column, delimiter);
                if (values.size() != 5)
                    return QStringLiteral("line %1 gives %2 values").arg(i + 1).arg(values.size());
                for (int column = 0; column < 5; ++column) {
                    // fields.value() gives an empty text past the end, so on a line with two
                    // fields the columns 3 to 5 must come out empty.
                    if (values[column] != fields.value(column))
                        return QStringLiteral("line %1, column %2: \"%3\" against \"%4\"")
                            .arg(i + 1)
                            .arg(column + 1)
                            .arg(values[column], fields.value(column));
                    // A delimiter inside a value is right only if the field was quoted; otherwise
                    // the line should have been split there.
                    if (values[column].contains(delimiter) && !quoted.value(column))
                        return QStringLiteral("line %1, column %2 holds the delimiter unquoted")
                            .arg(i + 1)
                            .arg(column + 1);
                }
            }
        }
    } catch (const std::exception &e) {
        return QStringLiteral("threw: ") + QString::fromUtf8(e.what());
    }
    return {};
}

namespace {

// Accounts and partners that exist for any number ending in 1; the rest are not found, and the
// line is skipped or kept alternately.
class FuzzKladdeOpslag : public TKladdeImportOpslag
{
public:
    std::optional<int> KontoIdAfNr(const QString &KontoNr) override
    {
        // The length picks the account, so two ids occur: "21" gives 58, "121" gives 11 and "120"
        // is not found.
        if (KontoNr.endsWith(u'1'))
            return KontoNr.size() % 2 == 0 ? 58 : 11;
        return std::nullopt;
    }
    std::optional<int> PartnerIdAfNr(qint64 PartnerNr, std::optional<QChar>) override
    {
        // The import must sort out such numbers before it asks. The exception is caught in
        // journalCsvLine and reported as a finding.
        if (PartnerNr <= 0)
            throw std::logic_error("looked up a partner number <= 0");
        return PartnerNr % 10 == 1 ? std::optional<int>(7) : std::nullopt;
    }
    // Flips on each call, beginning with true. One object serves all fields and formats of a line,
    // so the answer depends on how many questions came before.
    bool SpringLinjeOver(const QString &, const QString &) override { return skip = !skip; }
    void Besked(const QString &, const QString &) override {}
    bool skip = false;
};

// Checks the form of a value the import has accepted, chosen by the field's name; names outside
// the three branches have no rule and pass.
QString checkKladdeField(const QString &Field, const QString &Value)
{
    if (Field == u"BELOB") {
        // The digits before the point are optional, so ".50" passes. The pattern alone would also
        // let through an empty text and a lone minus, which is why both are tested beside it.
        static const QRegularExpression re(QStringLiteral("^-?[0-9]*(\\.[0-9]{1,2})?$"));
        if (!re.match(Value).hasMatch() || Value.isEmpty() || Value == u"-")
            return QStringLiteral("amount \"%1\"").arg(Value);
    } else if (Field == u"DATO") {
        if (!QDate::fromString(Value, QStringLiteral("yyyy-MM-dd")).isValid())
            return QStringLiteral("date \"%1\"").arg(Value);
    } else if (Field.endsWith(QStringLiteral("_ID"))) {
        // Apart from blank and 0, only the ids that FuzzKladdeOpslag hands out may appear; another
        // number would mean that the typed text went through without a lookup.
        if (!Value.trimmed().isEmpty() && Value.trimmed() != u"0" && Value != u"11" &&
            Value != u"7" && Value != u"58")
            return QStringLiteral("id \"%1\" of %2").arg(Value, Field);
    }
    return {};
}

} // namespace

// Takes the input as one line and runs it through the journal import's field rules, as an ordinary
// CSV line and as a payroll line.
QString journalCsvLine(QByteArrayView input)
{
    try {
        // Only the first 4096 bytes are used. A character cut in two there becomes a replacement
        // character, so the line is still a valid text.
        const QString line = QString::fromUtf8(input.first(qMin(input.size(), qsizetype(4096))));
        // Columns count from 1. Payroll reads the same line by its own layout, with the amount in
        // column 5 and not in 2.
        const struct
        {
            TKladdeImportArt art;
            const char *field;
            int column;
        } fields[] = {
            {TKladdeImportArt::Csv, "TEKST", 1},
            {TKladdeImportArt::Csv, "BELOB", 2},
            {TKladdeImportArt::Csv, "MOD_KONTO_ID", 3},
            {TKladdeImportArt::Csv, "MOD_PARTNER_ID", 4},
            {TKladdeImportArt::Csv, "KONTO_ID", 5},
            {TKladdeImportArt::Csv, "PARTNER_ID", 6},
            {TKladdeImportArt::Csv, "BILAGSNR", 7},
            {TKladdeImportArt::Csv, "DATO", 8},
            {TKladdeImportArt::Payroll, "BELOB", 5},
            {TKladdeImportArt::Payroll, "MOD_KONTO_ID", 2},
        };
        FuzzKladdeOpslag opslag;
        // Tried without a date format and with a fixed one, since a date field may be read
        // differently under each.
        for (const QString &format : {QString(), QStringLiteral("YYMMDD")}) {
            const TKladdeImportIndstillinger settings{format, 58};
            for (const auto &f : fields) {
                const QString name = QString::fromLatin1(f.field);
                // The value is rewritten in place by the check below, so what follows sees the
                // result and not the typed text.
                QString value = GetDelimitedField(line, f.column, u';'), error;
                ValiderKladdeImportFelt(f.art, settings, opslag, name, name, value, error, 2, line);
                if (!error.isEmpty()) {
                    // A refused field has to be emptied, or the rejected text could still reach
                    // the journal.
                    if (!value.isEmpty())
                        return QStringLiteral("%1 refused yet kept \"%2\"").arg(name, value);
                    continue;
                }
                // The text and voucher number are free, and an empty value has no form to check.
                if (value.isEmpty() || name == u"TEKST" || name == u"BILAGSNR")
                    continue;
                if (const QString fault = checkKladdeField(name, value); !fault.isEmpty())
                    return fault;
            }
        }
    } catch (const std::exception &e) {
        return QStringLiteral("threw: ") + QString::fromUtf8(e.what());
    }
    return {};
}

const std::vector<Target> &targets()
{
    // Built on the first call and kept, so the reference returned stays valid. A new target needs
    // an entry here to be listed with the others.
    static const std::vector<Target> all = {
        {"json", json},
        {"memtable", memtable},
        {"relay_container", relayContainer},
        {"relay_frames", relayFrames},
        {"message_rtf", messageRtf},
        {"letter_file", letterFile},
        {"rich_text", richText},
        {"template", printTemplate},
        {"expression", expression},
        {"docx", docx},
        {"proevebevis", proevebevis},
        {"tekstopgivelse", tekstopgivelse},
        {"grade_sheet", gradeSheet},
        {"kmd_elevdata", kmdElevdata},
        {"cpr_direkte", cprDirekteSvar},
        {"feedback_reply", feedbackReply},
        {"contact_reply", contactReply},
        {"picture_key", pictureKey},
        {"candidate_picture", candidatePicture},
        {"transport_criteria", transportCriteria},
        {"fi_payment_file", fiPaymentFile},
        {"betalingsservice_payment_file", betalingsservicePaymentFile},
        {"fixed_record_payment_file", fixedRecordPaymentFile},
        {"csv_import", csvImport},
        {"journal_csv_line", journalCsvLine},
    };
    return all;
}

void setUp()
{
    // Set before the early return, so the zone is in place even when the application already
    // exists.
    UTCDates::SetTimeZone(QTimeZone("Europe/Copenhagen"));
    // Qt allows one application object per process; a second call, or a host program with its own,
    // must not create another.
    if (QCoreApplication::instance())
        return;
    // Has to be set before the application is constructed, as Qt chooses its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv as long as it lives, so all three
    // are static and not local to this call.
    static int argc = 1;
    static char name[] = "zop_fuzz";
    static char *argv[] = {name, nullptr};
    // Not deleted on purpose of lifetime: the targets rely on it until the process ends.
    new QGuiApplication(argc, argv);
}

} // namespace fuzz
