/*
 * Checks the cipher against known key, plaintext and ciphertext triples, and checks that its
 * keystream continues between calls.
 */
#include "util/rc4.h"

#include <gtest/gtest.h>

// Published RC4 test vectors.
TEST(Rc4, KnownVectors)
{
    const struct { const char *key; const char *plain; const char *cipherHex; } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(util::Rc4(c.key).apply(QByteArray(c.plain)).toHex(), c.cipherHex) << c.key;
}

// The two objects must be separate: the keystream of pieces has already moved on by 14 bytes when
// whole starts from the beginning.
TEST(Rc4, KeystreamRunsOnAcrossCalls)
{
    util::Rc4 whole("Secret"), pieces("Secret");
    const QByteArray text = "Attack at dawn";
    QByteArray joined = pieces.apply(text.left(5));
    joined += pieces.apply(text.mid(5));
    EXPECT_EQ(joined, whole.apply(text));
}
