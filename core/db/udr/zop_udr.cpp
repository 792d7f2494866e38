// Native routines of our own inside the database, for values Firebird's SQL cannot compute.
// Loaded by the engine's UDR plug-in from the folder the root's plugins.conf names; no Qt here, so
// the library stays small and loads into any engine process.
#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <firebird/UdrCppEngine.h>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Character set id of ISO8859_1: the routine works on the password's Latin-1 bytes whatever the
// caller's connection speaks.
constexpr unsigned latin1 = 21;
constexpr unsigned maxPassword = 100;
// Base64 of maxPassword bytes.
constexpr unsigned maxCode = 4 * ((maxPassword + 2) / 3);

void rc4(const unsigned char *key, std::size_t keySize, unsigned char *data, std::size_t size)
{
    unsigned char s[256];
    for (int n = 0; n < 256; ++n)
        s[n] = static_cast<unsigned char>(n);
    unsigned char j = 0;
    for (int n = 0; n < 256; ++n) {
        j = static_cast<unsigned char>(j + s[n] + key[n % keySize]);
        std::swap(s[n], s[j]);
    }
    unsigned char i = 0;
    j = 0;
    for (std::size_t n = 0; n < size; ++n) {
        i = static_cast<unsigned char>(i + 1);
        j = static_cast<unsigned char>(j + s[i]);
        std::swap(s[i], s[j]);
        data[n] ^= s[static_cast<unsigned char>(s[i] + s[j])];
    }
}

// The password code: RC4 keyed with the SHA-1 digest of the bytes, applied to them, in Base64.
// `out` holds at least maxCode + 1 characters; returns the code's length.
unsigned selfKeyedRc4(const char *text, unsigned size, char *out)
{
    if (size == 0)
        return 0;
    unsigned char bytes[maxPassword];
    std::memcpy(bytes, text, size);
    unsigned char key[SHA_DIGEST_LENGTH];
    unsigned keySize = 0;
    if (!EVP_Digest(bytes, size, key, &keySize, EVP_sha1(), nullptr) || keySize != sizeof key)
        throw std::runtime_error("SHA-1 is not available");
    rc4(key, keySize, bytes, size);
    return static_cast<unsigned>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out), bytes, static_cast<int>(size)));
}

} // namespace

// ZOP_KODE(TEKST): the stored code of a password; NULL for NULL, empty for an empty text.
FB_UDR_BEGIN_FUNCTION(self_keyed_rc4)
FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(maxPassword, latin1), text));
FB_UDR_MESSAGE(OutMessage, (FB_INTL_VARCHAR(maxCode, latin1), code));

FB_UDR_EXECUTE_FUNCTION
{
    out->codeNull = in->textNull;
    out->code.length = 0;
    if (in->textNull)
        return;
    char code[maxCode + 1];
    const unsigned length = selfKeyedRc4(in->text.str, in->text.length, code);
    std::memcpy(out->code.str, code, length);
    out->code.length = static_cast<ISC_USHORT>(length);
}
FB_UDR_END_FUNCTION

FB_UDR_IMPLEMENT_ENTRY_POINT
