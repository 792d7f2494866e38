#pragma once

#include "core/relay/binary_compressor.h"
#include "util/rc4.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The two keystreams of one tunnel connection: both RC4 keyed with the SHA-1 digest of the
// passphrase's 8-bit bytes, each running on for the life of the connection.
class TEncryption
{
public:
    explicit TEncryption(const QString &passphrase);

    static QByteArray KeyOf(const QString &passphrase);

    util::Rc4 SendCipher;
    util::Rc4 ReceiveCipher;
};

// The byte stream from the peer tunnel does not hold valid frames; the connection must go.
class ETunnelFrameError : public std::runtime_error
{
public:
    explicit ETunnelFrameError(const QString &message);
};

// What one tunnel connection keeps for its lifetime. Encode turns a chunk for the peer tunnel into
// one frame (u32 little-endian length counting itself, then a container), enciphered; Decode
// deciphers what the peer sent and returns the data of every frame completed so far, in order.
class TEncryptObject
{
public:
    TEncryptObject(const QString &passphrase, bool compressFrames, bool encryptFrames,
                   TStreamCompressionLevel level = TStreamCompressionLevel::clMax);

    QByteArray Encode(const QByteArray &chunk);
    // Raises ETunnelFrameError or ECompressError on a bad frame.
    QByteArray Decode(const QByteArray &chunk);

    TBinaryCompressor Compressor;
    QByteArray ReceiveBuffer;
    TEncryption Encryption;

private:
    bool compressFrames;
    bool encryptFrames;
};
