#pragma once

#include "core/relay/binary_compressor.h"
#include "util/rc4.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QString>
#include <QtEndian>

// The relay protocol's frames as the far end builds them, without the tunnel's own classes.
namespace relaytest {

// Repeatable bytes that do not compress.
inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// A container behind its little-endian length, which counts the length field too.
inline QByteArray frame(const QByteArray &container)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(container.size() + 4), out.data());
    return out + container;
}

inline QByteArray compressedContainer(const QByteArray &data)
{
    TBinaryCompressor compressor;
    compressor.SetPadByte(true);
    QByteArray out;
    compressor.Compress(data, out);
    return out;
}

// The peer's cipher: RC4 keyed with SHA-1 of the passphrase's Latin-1 bytes.
inline util::Rc4 peerCipher(const QString &passphrase)
{
    return util::Rc4(QCryptographicHash::hash(passphrase.toLatin1(), QCryptographicHash::Sha1));
}

} // namespace relaytest
