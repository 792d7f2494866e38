/*
 * Turns byte buffers into "ECT" containers and back. Compress deflates into a scratch buffer and
 * then hands out either that container or the raw input; Decompress passes unmarked bytes through
 * and checks the header of marked ones before inflating. Both run on the zlib streams in Streams
 * through a prepare, run, finish cycle, and both set the same error code and busy flag. Compress
 * reports a failure through reportError, while Decompress throws.
 */
#include "core/relay/binary_compressor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <QtEndian>
#include <zlib.h>

namespace {

constexpr char kMagic[] = "ECT";
// Three marker bytes plus the four-byte length; the zlib stream starts at offset 7.
constexpr qsizetype kHeaderSize = 7;
constexpr qsizetype kSlack = 1024;
// Deflate cannot expand data by more than about 1032:1; a length field beyond that is a lie and
// must not make us allocate it.
constexpr qsizetype kMaxInflateRatio = 1032;
// What is inflated past the stated length before the container is refused.
constexpr qsizetype kOverrun = 64;

int zlibLevel(TStreamCompressionLevel level)
{
    switch (level) {
    case TStreamCompressionLevel::clFastest:
        return 1;
    case TStreamCompressionLevel::clNone:
        return 0;
    case TStreamCompressionLevel::clDefault:
        return Z_DEFAULT_COMPRESSION;
    case TStreamCompressionLevel::clMax:
        break;
    }
    return 9;
}

} // namespace

ECompressError::ECompressError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

// The zlib streams live as long as the compressor and are reset between containers: a fresh
// deflate state costs a quarter megabyte, and the tunnel compresses every chunk it forwards.
struct TBinaryCompressor::Streams
{
    // zlib's internal state points back to its z_stream, so this struct must stay at one address
    // while a stream is live.
    z_stream deflater{};
    bool deflaterReady = false;
    int deflaterLevel = 0;
    z_stream inflater{};
    bool inflaterReady = false;

    ~Streams()
    {
        if (deflaterReady)
            deflateEnd(&deflater);
        if (inflaterReady)
            inflateEnd(&inflater);
    }

    // The level is fixed at init, so a changed level ends the old stream and builds a new one. If
    // init fails, the ready flag stays false and the next call tries again.
    bool prepareDeflate(int level)
    {
        if (deflaterReady && deflaterLevel == level)
            return true;
        if (deflaterReady)
            deflateEnd(&deflater);
        deflater = z_stream{};
        deflaterReady =
            deflateInit2(&deflater, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        deflaterLevel = level;
        return deflaterReady;
    }

    // The reset also zeroes total_out, from which Compress computes the container length. A stream
    // that cannot be reset is dropped and rebuilt by the next prepareDeflate.
    void finishDeflate()
    {
        if (deflaterReady && deflateReset(&deflater) != Z_OK) {
            deflateEnd(&deflater);
            deflaterReady = false;
        }
    }

    bool prepareInflate()
    {
        if (!inflaterReady) {
            inflater = z_stream{};
            inflaterReady = inflateInit2(&inflater, 15) == Z_OK;
        }
        return inflaterReady;
    }

    void finishInflate()
    {
        if (inflaterReady && inflateReset(&inflater) != Z_OK) {
            inflateEnd(&inflater);
            inflaterReady = false;
        }
    }
};

TBinaryCompressor::TBinaryCompressor()
    : streams(std::make_unique<Streams>())
{}

TBinaryCompressor::~TBinaryCompressor() = default;

QString TBinaryCompressor::ErrorText(int code)
{
    switch (code) {
    case 3:
        return QStringLiteral("Kan ikke læse arkivet");
    case 4:
        return QStringLiteral("Kan ikke skrive til arkivet");
    case 6:
        return QStringLiteral("Kompressionsfejl");
    }
    return QString();
}

void TBinaryCompressor::Compress(const QByteArray &input, QByteArray &output)
{
    errorCode = 0;
    busy = true;
    const bool magic = input.startsWith(kMagic);
    QByteArray result;
    try {
        // The length must fit the u32 field and zlib's 32-bit counters. The exception is caught
        // below and becomes error 4, as does a failed allocation.
        if (input.size() > qsizetype(std::numeric_limits<quint32>::max()) - kSlack)
            throw std::length_error("container too large");
        result.resize(input.size() + kSlack);
        std::memcpy(result.data(), kMagic, 3);
        qToLittleEndian<quint32>(quint32(input.size()), result.data() + 3);
        if (!streams->prepareDeflate(zlibLevel(CompressionLevel))) {
            errorCode = 6;
        } else {
            z_stream &z = streams->deflater;
            if (magic) {
                // This input may not fall back to the raw form, so the stream must always fit.
                const qsizetype needed =
                    kHeaderSize + qsizetype(deflateBound(&z, uLong(input.size()))) + 1;
                if (needed > result.size())
                    result.resize(needed);
            }
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
            z.avail_in = uInt(input.size());
            z.next_out = reinterpret_cast<Bytef *>(result.data() + kHeaderSize);
            z.avail_out = uInt(result.size() - kHeaderSize);
            // All input is given in one call, so only Z_STREAM_END means a complete stream; Z_OK
            // means the output space ran out.
            const int rc = deflate(&z, Z_FINISH);
            if (rc == Z_STREAM_END) {
                // A 300-byte stream gives 307 bytes, or 308 with the pad byte, which thus counts
                // in the size comparison below.
                const qsizetype length = kHeaderSize + qsizetype(z.total_out);
                result.resize(length + (padByte ? 1 : 0));
                if (padByte)
                    result[length] = '\0';
            } else if (rc == Z_OK || rc == Z_BUF_ERROR) {
                errorCode = 4;
            } else {
                errorCode = 6;
            }
            streams->finishDeflate();
        }
    } catch (const std::exception &) {
        errorCode = 4;
    }

    // Raw input wins only when strictly shorter; at equal size the container is kept. Output is
    // first written here, so it may be the same object as input.
    if (errorCode != 0 || (!magic && input.size() < result.size()))
        output = input;
    else
        output = std::move(result);
    // Cleared before reporting, so a handler sees Busy() false and the error code already set.
    busy = false;
    if (errorCode != 0)
        reportError();
}

void TBinaryCompressor::reportError()
{
    const QString text = ErrorText(errorCode);
    // The relay runs off the main thread and shows nothing itself; without a handler the error
    // is only logged.
    if (OnError)
        OnError(this, errorCode, text);
    else
        qWarning("%s", qPrintable(text));
}

// Output is assigned only on success, so it keeps its old content when this throws, and also when
// the input is empty.
void TBinaryCompressor::Decompress(const QByteArray &input, QByteArray &output)
{
    errorCode = 0;
    busy = true;
    if (input.isEmpty() || !input.startsWith(kMagic)) {
        if (!input.isEmpty())
            output = input;
        busy = false;
        return;
    }
    if (input.size() < kHeaderSize) {
        busy = false;
        throw ECompressError(QStringLiteral("Compress.Restore error=6"));
    }

    const qsizetype expected = qFromLittleEndian<quint32>(input.constData() + 3);
    const qsizetype streamLength = input.size() - kHeaderSize;
    // Checked before the buffer is sized, since the length comes straight from the input.
    if (expected > MaxDataLength) {
        errorCode = 3;
        busy = false;
        throw ECompressError(QStringLiteral("Compress.Restore error=3"));
    }
    QByteArray result;
    qsizetype count = 0;
    if (!streams->prepareInflate()) {
        errorCode = 6;
    } else {
        z_stream &z = streams->inflater;
        // With 100 stream bytes and a stated length of 200000, only 100 * 1032 + 64 = 103264 bytes
        // are allocated; a stated 5000 gets exactly 5000.
        result.resize(std::min(expected, streamLength * kMaxInflateRatio + 64));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData() + kHeaderSize));
        // This includes a pad byte if there is one; inflate stops at the end of the stream and
        // leaves it unread.
        z.avail_in = uInt(streamLength);
        z.next_out = reinterpret_cast<Bytef *>(result.data());
        z.avail_out = uInt(result.size());
        int rc = inflate(&z, Z_NO_FLUSH);
        count = result.size() - qsizetype(z.avail_out);
        // A stream longer than its length field would otherwise be cut off without a word: one
        // more small step shows whether it goes on, and then the mismatch is reported without
        // inflating the rest.
        if (rc == Z_OK && z.avail_out == 0 && z.avail_in > 0) {
            char spill[kOverrun];
            z.next_out = reinterpret_cast<Bytef *>(spill);
            z.avail_out = sizeof spill;
            rc = inflate(&z, Z_NO_FLUSH);
            // The spilled bytes are only counted. If 1000 bytes are stated and the stream holds
            // 5000, count becomes 1064 and the length check refuses it.
            count += qsizetype(sizeof spill) - qsizetype(z.avail_out);
        }
        // Z_BUF_ERROR only says that no progress was possible; the length check below judges such
        // a stream.
        if (rc < 0 && rc != Z_BUF_ERROR)
            errorCode = 6;
        // Must come before the throws below, so that a damaged container does not leave its state
        // to the next one.
        streams->finishInflate();
    }
    busy = false;
    // A mismatch is reported first, even when errorCode is 6. The second message is left for
    // streams that gave the right count but still failed, such as on the checksum.
    if (count != expected)
        throw ECompressError(QStringLiteral("Size=%1, Uncompressed=%2").arg(expected).arg(count));
    if (errorCode != 0)
        throw ECompressError(QStringLiteral("Compress.Restore error=%1").arg(errorCode));
    output = std::move(result);
}

// Only characters up to U+00FF survive this conversion.
QByteArray TConvert::StringToBytes(const QString &text)
{
    return text.toLatin1();
}

// Each byte becomes the character with the same code, 0xE6 becoming U+00E6, so StringToBytes can
// restore it.
QString TConvert::BytesToString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}
