/*
 * Turns chunks of one connection's byte stream into length-prefixed, compressed and enciphered
 * frames, and turns the peer's bytes back into plain data. Outgoing data is compressed, framed and
 * then enciphered; incoming data goes the other way through a buffer that holds a partial frame
 * between calls. Each direction has its own running cipher, so chunks must be encoded and decoded
 * in exactly the order in which they travel. With compression off there is no framing, and chunks
 * keep their length.
 */
#include "core/relay/encrypt_object.h"

#include <cstring>

namespace {

constexpr quint32 kMaxFrameLength = 4 + TBinaryCompressor::MaxContainerLength;

} // namespace
#include <QCryptographicHash>
#include <QtEndian>

TEncryption::TEncryption(const QString &passphrase)
    : SendCipher(KeyOf(passphrase))
    , ReceiveCipher(KeyOf(passphrase))
{}

QByteArray TEncryption::KeyOf(const QString &passphrase)
{
    return QCryptographicHash::hash(TConvert::StringToBytes(passphrase), QCryptographicHash::Sha1);
}

ETunnelFrameError::ETunnelFrameError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

TEncryptObject::TEncryptObject(const QString &passphrase, bool compressFrames, bool encryptFrames,
                               TStreamCompressionLevel level)
    : Encryption(passphrase)
    , compressFrames(compressFrames)
    , encryptFrames(encryptFrames)
{
    Compressor.CompressionLevel = level;
    Compressor.SetPadByte(true);
}

QByteArray TEncryptObject::Encode(const QByteArray &chunk)
{
    QByteArray frame;
    if (compressFrames) {
        QByteArray container;
        Compressor.Compress(chunk, container);
        // Sent raw, these bytes would be read as a compressed container at the other end.
        if (Compressor.ErrorCode() != 0 && chunk.startsWith("ECT"))
            throw ETunnelFrameError(
                QStringLiteral("Data, der begynder med \"ECT\", kan ikke sendes ukomprimeret"));
        frame.resize(4 + container.size());
        // The length counts its own four bytes: a container of 100 bytes gives a frame of 104.
        qToLittleEndian<quint32>(quint32(frame.size()), frame.data());
        std::memcpy(frame.data() + 4, container.constData(), size_t(container.size()));
    } else {
        frame = chunk;
    }
    if (encryptFrames)
        Encryption.SendCipher.apply(frame.data(), frame.size());
    return frame;
}

QByteArray TEncryptObject::Decode(const QByteArray &chunk)
{
    QByteArray data = chunk;
    // Deciphering comes before buffering, so each byte passes the keystream once, on arrival, and
    // ReceiveBuffer holds deciphered bytes even for an unfinished frame.
    if (encryptFrames)
        Encryption.ReceiveCipher.apply(data.data(), data.size());
    if (!compressFrames)
        return data;

    ReceiveBuffer += data;
    QByteArray out;
    qsizetype pos = 0;
    while (ReceiveBuffer.size() - pos >= 4) {
        const quint32 length = qFromLittleEndian<quint32>(ReceiveBuffer.constData() + pos);
        // No peer frames more than one read of its socket; a length beyond that means a wrong
        // key or a broken stream, which would otherwise be buffered without end.
        if (length < 4 || length > kMaxFrameLength)
            throw ETunnelFrameError(QStringLiteral("Ugyldig rammelængde: %1").arg(length));
        // With 150 bytes buffered and a first length of 104, one frame is taken and the other 46
        // bytes wait for the next call.
        if (ReceiveBuffer.size() - pos < qsizetype(length))
            break;
        QByteArray plain;
        Compressor.Decompress(ReceiveBuffer.mid(pos + 4, length - 4), plain);
        out += plain;
        pos += length;
    }
    ReceiveBuffer.remove(0, pos);
    return out;
}
