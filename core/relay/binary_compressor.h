#pragma once

#include <functional>
#include <memory>
#include <QByteArray>
#include <QString>
#include <stdexcept>

// Compression levels of the relay container, mapped to zlib levels 1, 0, -1 and 9.
enum class TStreamCompressionLevel { clFastest, clNone, clDefault, clMax };

class TBinaryCompressor;

// Reports a failure of Compress: the sender, the error code (4 or 6) and its Danish text.
using TBackupErrorEvent =
    std::function<void(TBinaryCompressor *sender, int error, const QString &errString)>;

// Raised by Decompress; the tunnel drops the connection on it.
class ECompressError : public std::runtime_error
{
public:
    explicit ECompressError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The container that every relay frame carries: either the raw bytes, or "ECT", the uncompressed
// length (u32 little-endian), a zlib stream and, with the pad flag, one zero byte. The format is
// shared with the relay server and must match it byte for byte.
//
// One object is used by one thread at a time; it keeps its zlib streams between calls.
class TBinaryCompressor
{
public:
    TBinaryCompressor();
    ~TBinaryCompressor();
    TBinaryCompressor(const TBinaryCompressor &) = delete;
    TBinaryCompressor &operator=(const TBinaryCompressor &) = delete;

    TStreamCompressionLevel CompressionLevel = TStreamCompressionLevel::clMax;
    TBackupErrorEvent OnError;

    bool PadByte() const { return padByte; }
    void SetPadByte(bool value) { padByte = value; }
    bool Busy() const { return busy; }
    int ErrorCode() const { return errorCode; }

    // Never raises. On failure the error goes to OnError and the output is the input itself.
    // Input that begins with "ECT" always gets the compressed form, even when that is longer,
    // because a raw container with those bytes would be read as a compressed one.
    void Compress(const QByteArray &input, QByteArray &output);
    // Raises ECompressError on a container that does not inflate to its stated length, or that
    // states more than MaxDataLength. Inflating stops as soon as it passes the stated length.
    void Decompress(const QByteArray &input, QByteArray &output);

    // Both ends send each read of a socket as one container, and our end reads at most 64 KiB at
    // a time; the bound leaves the relay room for reads four times as large.
    static constexpr qsizetype MaxDataLength = 256 * 1024;
    // The longest container of MaxDataLength bytes: raw, or compressed when the data begins with
    // "ECT" and does not shrink (deflate's bound for it is well inside the slack).
    static constexpr qsizetype MaxContainerLength = MaxDataLength + 1024;

    static QString ErrorText(int code);

private:
    struct Streams;
    void reportError();

    std::unique_ptr<Streams> streams;
    bool padByte = false;
    bool busy = false;
    int errorCode = 0;
};

// One-to-one copies between 8-bit text and bytes, for the cipher step of the tunnel.
class TConvert
{
public:
    static QByteArray StringToBytes(const QString &text);
    static QString BytesToString(const QByteArray &bytes);
};
