/*
 * Checks TBinaryCompressor, which turns bytes into a container or leaves them raw when compression
 * gains nothing. A container is the magic "ECT", the data length as four little-endian bytes, a
 * zlib stream and, if asked for, one zero byte as padding. Round trips go through Compress and
 * Decompress, while zlibStream and container build input with zlib directly, so that a test can
 * state a wrong length or damage the stream. The two directions fail differently: Compress reports
 * to OnError and hands back the input, Decompress throws ECompressError.
 */
#include "core/relay/binary_compressor.h"
#include "core/tests/relay_test_frames.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <QtEndian>
#include <zlib.h>

namespace {

using relaytest::randomBytes;

QByteArray zlibStream(const QByteArray &data)
{
    // compressBound gives the worst case for the buffer; compress2 then overwrites size with the
    // bytes really used, which the resize below relies on.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// The stated length is taken as given and not compared with the stream, which lets a test make the
// two disagree.
QByteArray container(quint32 statedLength, const QByteArray &stream)
{
    // The count 7 is needed because the literal holds zero bytes; without it the array would end
    // after "ECT" and the length would be written past its end.
    QByteArray header("ECT\0\0\0\0", 7);
    qToLittleEndian<quint32>(statedLength, header.data() + 3);
    return header + stream;
}

// Gives the message of the ECompressError that Decompress throws, or an empty string when the
// input is accepted.
QString decompressError(const QByteArray &input)
{
    TBinaryCompressor compressor;
    QByteArray output;
    try {
        compressor.Decompress(input, output);
    } catch (const ECompressError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(BinaryCompressor, ZeroBytesWithPadGiveTheHeaderAStreamAndOneZeroByte)
{
    TBinaryCompressor compressor;
    compressor.SetPadByte(true);
    const QByteArray zeros(10000, '\0');
    QByteArray packed;
    compressor.Compress(zeros, packed);

    // Seven header bytes and one pad byte make 8, so anything above that means a stream is
    // present.
    ASSERT_GT(packed.size(), 8);
    // 10000 is 0x2710, stored with the low byte first as 10 27 00 00.
    EXPECT_EQ(packed.left(7), QByteArray("ECT\x10\x27\x00\x00", 7));
    EXPECT_EQ(packed.mid(7, 2).toHex(), "78da"); // zlib header of level 9, 15-bit window
    EXPECT_EQ(packed.back(), '\0');

    // Any zlib reader gets the data back from the stream alone.
    QByteArray plain(zeros.size(), Qt::Uninitialized);
    // In: the room in the buffer; out: the bytes written. The input length below is the packed
    // size less 8, which leaves out the header and the pad byte.
    uLongf plainSize = uLongf(plain.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(plain.data()), &plainSize,
                         reinterpret_cast<const Bytef *>(packed.constData() + 7),
                         uLong(packed.size() - 8)),
              Z_OK);
    EXPECT_EQ(plain, zeros);

    QByteArray back;
    compressor.Decompress(packed, back);
    EXPECT_EQ(back, zeros);
}

TEST(BinaryCompressor, DataThatDoesNotShrinkStaysRaw)
{
    // Three bytes cannot win back the 7-byte header, an empty input has nothing to shrink, and
    // random bytes do not compress.
    const QByteArray cases[] = {"abc", QByteArray(), randomBytes(4096, 1)};
    for (const QByteArray &input : cases) {
        TBinaryCompressor compressor;
        compressor.SetPadByte(true);
        // Old content shows that Compress replaces the output, even when the result is empty.
        QByteArray output("stale");
        compressor.Compress(input, output);
        EXPECT_EQ(output, input) << input.size();
        EXPECT_EQ(compressor.ErrorCode(), 0);
    }
}

// zlib records the level class in the top two bits of the second stream byte: 01 has 0 there, 9c
// has 2 and da has 3. Looking at the two bytes after the 7-byte header is therefore enough to see
// which level was used.
TEST(BinaryCompressor, LevelsMapToZlibLevels)
{
    const struct
    {
        TStreamCompressionLevel level;
        QByteArray header;
    } cases[] = {
        {TStreamCompressionLevel::clFastest, "7801"},
        {TStreamCompressionLevel::clDefault, "789c"},
        {TStreamCompressionLevel::clMax, "78da"},
    };
    // Repeated 50 times, so that it shrinks at the three levels tried; if it were sent raw, the
    // bytes at offset 7 would be text and not a stream header.
    const QByteArray text = QByteArray("Elevnummer;Fornavn;Efternavn;Klasse\n").repeated(50);
    for (const auto &c : cases) {
        TBinaryCompressor compressor;
        compressor.CompressionLevel = c.level;
        QByteArray packed;
        compressor.Compress(text, packed);
        EXPECT_EQ(packed.mid(7, 2).toHex(), c.header) << int(c.level);
    }
    // Stored blocks are longer than the data, so level 0 yields the raw form.
    TBinaryCompressor none;
    none.CompressionLevel = TStreamCompressionLevel::clNone;
    QByteArray stored;
    none.Compress(text, stored);
    EXPECT_EQ(stored, text);
}

// Raw data beginning with "ECT" would be misread as a compressed container by the far end.
TEST(BinaryCompressor, DataBeginningWithTheMagicIsAlwaysCompressed)
{
    // The bare magic, a short text after it, and random bytes filling the input up to the largest
    // length allowed, where the result has to grow beyond the input.
    const QByteArray cases[] = {"ECT", "ECTabc",
                                "ECT" + randomBytes(TBinaryCompressor::MaxDataLength - 3, 2)};
    for (const QByteArray &input : cases) {
        TBinaryCompressor compressor;
        compressor.SetPadByte(true);
        int reported = 0;
        compressor.OnError = [&](TBinaryCompressor *, int code, const QString &) {
            reported = code;
        };
        QByteArray packed;
        compressor.Compress(input, packed);
        EXPECT_EQ(reported, 0);
        // The result is larger than the input, so the usual rule of sending such data raw must
        // have been set aside for the magic.
        EXPECT_GT(packed.size(), input.size());
        EXPECT_EQ(qFromLittleEndian<quint32>(packed.constData() + 3), quint32(input.size()));
        QByteArray back;
        compressor.Decompress(packed, back);
        EXPECT_EQ(back, input) << input.size();
    }
}

// A stream that does not fit input + 1,024 bytes: reported through the handler, data sent raw.
TEST(BinaryCompressor, CompressionFailureGoesToTheHandlerAndKeepsTheInput)
{
    // zlib adds a few bytes per block to data it cannot shrink, and over 8 MiB these add up to
    // more than the 1,024 spare bytes.
    const QByteArray input = randomBytes(8 << 20, 3);
    TBinaryCompressor compressor;
    QList<std::pair<int, QString>> reports;
    TBinaryCompressor *sender = nullptr;
    compressor.OnError = [&](TBinaryCompressor *from, int code, const QString &text) {
        sender = from;
        reports.append({code, text});
    };
    QByteArray output;
    compressor.Compress(input, output);
    // Exactly one report, and an assertion because the next lines read element 0.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, 4);
    EXPECT_EQ(reports[0].second, "Kan ikke skrive til arkivet");
    EXPECT_EQ(sender, &compressor);
    EXPECT_EQ(output, input);
    EXPECT_FALSE(compressor.Busy());

    // The compressor is fit for the next container.
    compressor.Compress(QByteArray(5000, 'x'), output);
    EXPECT_TRUE(output.startsWith("ECT"));
}

TEST(BinaryCompressor, RawContainersPassThrough)
{
    TBinaryCompressor compressor;
    QByteArray output;
    compressor.Decompress("XYZ and more", output);
    EXPECT_EQ(output, "XYZ and more");
    // Empty input leaves the output as it was, unlike Compress, which empties a stale output when
    // given nothing.
    output = "untouched";
    compressor.Decompress(QByteArray(), output);
    EXPECT_EQ(output, "untouched");
}

TEST(BinaryCompressor, BadContainersRaise)
{
    // 12 bytes repeated 100 times give n = 1200, so the first case below expects "Size=1201,
    // Uncompressed=1200".
    const QByteArray data = QByteArray("Klasse 7.b; ").repeated(100);
    const QByteArray stream = zlibStream(data);
    const quint32 n = quint32(data.size());
    // An empty error means that only the "Size=" prefix is compared, as for the stream cut in
    // half, where the number of bytes that come out is left open. In the last case inflating ends
    // 64 bytes past the stated 100, hence 164, although the stream holds 4 MiB.
    const struct
    {
        const char *what;
        QByteArray input;
        QString error;
    } cases[] = {
        {"length one more", container(n + 1, stream),
         QString("Size=%1, Uncompressed=%2").arg(n + 1).arg(n)},
        {"length one less", container(n - 1, stream),
         QString("Size=%1, Uncompressed=%2").arg(n - 1).arg(n)},
        {"not a zlib stream", container(n, "this is no zlib stream"),
         QString("Size=%1, Uncompressed=0").arg(n)},
        {"stream cut short", container(n, stream.left(stream.size() / 2)), QString()},
        {"header cut short", QByteArray("ECT\x01\x00", 5), "Compress.Restore error=6"},
        {"absurd length", container(0xFFFFFFFFu, stream), "Compress.Restore error=3"},
        {"more than a container holds",
         container(quint32(TBinaryCompressor::MaxDataLength + 1),
                   zlibStream(QByteArray(TBinaryCompressor::MaxDataLength + 1, 'a'))),
         "Compress.Restore error=3"},
        // Inflating stops a little past the stated length, however far the stream goes on.
        {"a bomb stating 100 bytes", container(100, zlibStream(QByteArray(4 << 20, '\0'))),
         "Size=100, Uncompressed=164"},
    };
    // decompressError makes a new compressor for each call, so one bad container cannot influence
    // the next case.
    for (const auto &c : cases) {
        const QString error = decompressError(c.input);
        if (c.error.isEmpty())
            EXPECT_TRUE(error.startsWith("Size=")) << c.what << " " << error.toStdString();
        else
            EXPECT_EQ(error, c.error) << c.what;
    }

    // The longest container there can be is taken.
    const QByteArray longest(TBinaryCompressor::MaxDataLength, 'b');
    TBinaryCompressor big;
    QByteArray packed, unpacked;
    big.Compress(longest, packed);
    big.Decompress(packed, unpacked);
    EXPECT_EQ(unpacked, longest);

    // A broken container leaves the compressor fit for the next one; trailing bytes are ignored.
    TBinaryCompressor compressor;
    QByteArray output;
    // The same object is used again right below, so state left over from the failed inflate would
    // show there.
    EXPECT_THROW(compressor.Decompress(container(n, "garbage"), output), ECompressError);
    compressor.Decompress(container(n, stream) + QByteArray("\0tail", 5), output);
    EXPECT_EQ(output, data);
}

TEST(BinaryCompressor, ConvertCopiesEightBitCharacters)
{
    // The letter ø is U+00F8 and becomes the single byte F8, where UTF-8 would need two. The
    // escape ends after F8 because g is no hex digit; a letter from a to f in that place would be
    // read as part of it.
    EXPECT_EQ(TConvert::StringToBytes(QString::fromUtf8("nøgle")), QByteArray("n\xF8gle"));
    EXPECT_EQ(TConvert::BytesToString(QByteArray("n\xF8gle")), QString::fromUtf8("nøgle"));
    EXPECT_TRUE(TConvert::StringToBytes(QString()).isEmpty());
}
