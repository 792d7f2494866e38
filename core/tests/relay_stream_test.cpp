/*
 * Checks TEncryptObject, which turns chunks into the byte stream of the tunnel and back. Encode
 * packs a chunk with the compressor, puts a four-byte length in front and encrypts both; Decode
 * decrypts, collects bytes in ReceiveBuffer and returns the contents of the complete frames. The
 * keystream runs on from frame to frame in each direction, so bytes have to be decoded once and in
 * the order of sending. The expected bytes come from frame, compressedContainer and peerCipher,
 * which play the other end.
 */
#include "core/relay/encrypt_object.h"
#include "core/tests/relay_test_frames.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>

namespace {

using relaytest::compressedContainer;
using relaytest::frame;
using relaytest::peerCipher;
using relaytest::randomBytes;

const QString kStreamPassphrase = QString::fromUtf8("Hemmelig-nøgle");

// Only the length field, so that a test can state lengths that do not fit the bytes after it.
QByteArray lengthOnly(quint32 length)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(length, out.data());
    return out;
}

} // namespace

TEST(TunnelStream, FramesOnTheWireAreOneKeystreamOverLengthAndContainer)
{
    TEncryptObject client(kStreamPassphrase, true, true);
    // The short text stays raw inside its frame and the repeated one is compressed, so both
    // container forms appear in one stream.
    const QByteArray first = "op_attach";
    const QByteArray second = QByteArray("SELECT * FROM TPERSON ").repeated(20);
    QByteArray wire = client.Encode(first);
    wire += client.Encode(second);

    // One cipher over both frames: the keystream does not restart per frame.
    util::Rc4 peer = peerCipher(kStreamPassphrase);
    // The peer applies its cipher once over both frames; a keystream begun anew for the second
    // frame would differ from there on.
    EXPECT_EQ(wire, peer.apply(frame(first) + frame(compressedContainer(second))));
}

TEST(TunnelStream, EachDirectionHasItsOwnKeystream)
{
    TEncryptObject client(kStreamPassphrase, true, true);
    TEncryptObject server(kStreamPassphrase, true, true);
    // A tiny chunk, one that shrinks, one that begins with the magic and must be compressed,
    // random bytes that stay raw, and two control bytes.
    const QByteArray chunks[] = {"ping", QByteArray(70000, 'a'), "ECT looks like a header",
                                 randomBytes(40000, 7), QByteArray("\x01\x02", 2)};
    for (const QByteArray &chunk : chunks) {
        EXPECT_EQ(server.Decode(client.Encode(chunk)), chunk);
        // The answer goes out between two requests. If both directions shared one keystream, it
        // would shift the position and spoil the next request.
        EXPECT_EQ(client.Decode(server.Encode(chunk + "!")), chunk + "!");
    }
}

TEST(TunnelStream, AFrameInThreeChunksComesOutOnceAfterTheLast)
{
    const QByteArray payload = QByteArray("row;").repeated(500);
    util::Rc4 peer = peerCipher(kStreamPassphrase);
    const QByteArray wire = peer.apply(frame(compressedContainer(payload)));
    // Cuts the container in the middle, after the length field. With 104 bytes on the wire half is
    // 54, and the chunks below are 2, 52 and 50 bytes long, the first ending inside the length
    // field.
    const qsizetype half = 4 + (wire.size() - 4) / 2;

    TEncryptObject client(kStreamPassphrase, true, true);
    EXPECT_TRUE(client.Decode(wire.left(2)).isEmpty());
    EXPECT_TRUE(client.Decode(wire.mid(2, half - 2)).isEmpty());
    EXPECT_EQ(client.Decode(wire.mid(half)), payload);
    EXPECT_TRUE(client.ReceiveBuffer.isEmpty());
}

TEST(TunnelStream, TwoFramesInOneChunkComeOutInOrder)
{
    const QByteArray first = QByteArray("first ").repeated(300);
    const QByteArray second = "second, raw";
    util::Rc4 peer = peerCipher(kStreamPassphrase);
    // The last three bytes are an incomplete length field, so Decode cannot yet tell how long the
    // third frame is and must keep them.
    const QByteArray wire =
        peer.apply(frame(compressedContainer(first)) + frame(second) + lengthOnly(100).left(3));

    TEncryptObject client(kStreamPassphrase, true, true);
    EXPECT_EQ(client.Decode(wire), first + second);
    EXPECT_EQ(client.ReceiveBuffer.size(), 3); // the start of a third frame waits
}

TEST(TunnelStream, AnEmptyFrameYieldsNothing)
{
    util::Rc4 peer = peerCipher(kStreamPassphrase);
    TEncryptObject client(kStreamPassphrase, true, true);
    // The length counts its own four bytes, so 4 means a frame with no content; it has to be
    // skipped without holding up the one behind it.
    EXPECT_EQ(client.Decode(peer.apply(lengthOnly(4) + frame("after"))), "after");
}

TEST(TunnelStream, BadFramesRaise)
{
    // Lengths 0 and 3 are smaller than the length field itself. The oversized ones must be refused
    // at once, since waiting for the rest would never end; the limit is 4 plus the longest
    // container.
    const struct
    {
        const char *what;
        QByteArray plain;
    } cases[] = {
        {"length 0", lengthOnly(0)},
        {"length 3", lengthOnly(3) + "abc"},
        {"length beyond any real frame", lengthOnly(0x7FFFFFFF) + "abc"},
        {"length just past the longest container",
         lengthOnly(quint32(4 + TBinaryCompressor::MaxContainerLength + 1)) + "abc"},
        {"does not inflate", frame(QByteArray("ECT\x10\x00\x00\x00no zlib here", 19))},
        {"length field one more",
         [] {
             QByteArray c = compressedContainer(QByteArray(1000, 'z'));
             // Offset 3 follows the magic: the container now states 1001 bytes while its intact
             // stream yields 1000.
             qToLittleEndian<quint32>(1001, c.data() + 3);
             return frame(c);
         }()},
    };
    for (const auto &c : cases) {
        // Cipher and receiver are new for each case, because decoding moves the keystream on and
        // both must start at the same position.
        util::Rc4 peer = peerCipher(kStreamPassphrase);
        TEncryptObject client(kStreamPassphrase, true, true);
        EXPECT_ANY_THROW(client.Decode(peer.apply(c.plain))) << c.what;
    }
}

TEST(TunnelStream, TheLongestGenuineFrameIsTaken)
{
    // Data that begins with the magic bytes and does not shrink makes the longest container.
    QByteArray chunk(TBinaryCompressor::MaxDataLength, Qt::Uninitialized);
    quint32 x = 12345;
    // A small generator with a fixed start value, so the bytes are the same in every run. The top
    // byte is taken because the low bits of such a generator repeat quickly.
    for (char &c : chunk)
        c = char((x = x * 1103515245u + 12345u) >> 24);
    // Replaces three bytes by three, which keeps the chunk at exactly the maximum length.
    chunk.replace(0, 3, "ECT");
    TEncryptObject sender(kStreamPassphrase, true, true);
    TEncryptObject receiver(kStreamPassphrase, true, true);
    // Both keystreams start from the same key, so one end's sending is the other's receiving.
    EXPECT_EQ(receiver.Decode(sender.Encode(chunk)), chunk);
}

TEST(TunnelStream, SwitchedOffStagesAreLeftOut)
{
    const QByteArray chunk = QByteArray("abc").repeated(100);

    // The second argument of the constructor switches compression and framing, the third the
    // cipher; here the frames appear in plain form.
    TEncryptObject plainFrames(kStreamPassphrase, true, false);
    EXPECT_EQ(plainFrames.Encode(chunk), frame(compressedContainer(chunk)));

    TEncryptObject cipherOnly(kStreamPassphrase, false, true);
    util::Rc4 peer = peerCipher(kStreamPassphrase);
    // Without the framing stage no length goes out: the chunk is encrypted as it is and keeps its
    // size.
    EXPECT_EQ(cipherOnly.Encode(chunk), peer.apply(chunk));
    // A cipher of its own, because receiving starts at the beginning of its keystream although 300
    // bytes have been sent already.
    util::Rc4 back = peerCipher(kStreamPassphrase);
    EXPECT_EQ(cipherOnly.Decode(back.apply("answer")), "answer");
}
