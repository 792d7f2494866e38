/*
 * Turns a password into a storable text and back with AES-256-GCM from OpenSSL. Both directions
 * fetch the same 32-byte key from the registry settings, but only enciphering may create it. The
 * stored text is a version prefix followed by Base64 of nonce, ciphertext and tag in that order,
 * and opening cuts it apart by the same fixed lengths.
 */
#include "exports/feedback/kodeord_beskyttelse.h"

#include "util/registry.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <QByteArray>
#include <stdexcept>

namespace {

constexpr int keyBytes = 32;
constexpr int nonceBytes = 12;
constexpr int tagBytes = 16;
const char *const keySetting = "Ovrelo/Noegle";
const QLatin1String storedPrefix("v1:");

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Returns the stored key, or an empty array when it is absent or has the wrong length and make is
// false. With make true such a key is replaced by a new random one, after which texts enciphered
// under the old key no longer open.
QByteArray protectionKey(bool make)
{
    const auto settings = util::openZopRegistry();
    QByteArray key =
        QByteArray::fromBase64(settings->value(QLatin1String(keySetting)).toString().toLatin1());
    if (key.size() == keyBytes || !make)
        return key.size() == keyBytes ? key : QByteArray();
    key.resize(keyBytes);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), keyBytes) != 1)
        throw std::runtime_error("Der kunne ikke laves en nøgle til kodeordet.");
    settings->setValue(QLatin1String(keySetting), QString::fromLatin1(key.toBase64()));
    settings->sync();
    return key;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

// A fresh nonce is drawn on each call, because GCM must not reuse one under the same key; the same
// password therefore gives a different text every time.
QString BeskytKodeord(const QString &Kodeord)
{
    if (Kodeord.isEmpty())
        return QString();
    const QByteArray key = protectionKey(true);
    QByteArray nonce(nonceBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), nonceBytes) != 1)
        throw std::runtime_error("Kodeordet kunne ikke beskyttes.");
    const QByteArray plain = Kodeord.toUtf8();
    // GCM adds no padding, so the ciphertext is as long as the UTF-8 text. Eight bytes give 12 + 8
    // + 16 = 36 bytes, or 48 Base64 characters after the prefix.
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    QByteArray tag(tagBytes, Qt::Uninitialized);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int final = 0;
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &length,
                          bytes(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + length,
                            &final) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, tag.data()) != 1)
        throw std::runtime_error("Kodeordet kunne ikke beskyttes.");
    return storedPrefix + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString AabnKodeord(const QString &Beskyttet)
{
    if (!Beskyttet.startsWith(storedPrefix))
        return QString();
    const QByteArray key = protectionKey(false);
    const auto decoded = QByteArray::fromBase64Encoding(
        Beskyttet.mid(storedPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The size check keeps the middle length below from going negative; exactly 28 bytes would
    // mean an empty ciphertext.
    if (key.isEmpty() || !decoded || decoded.decoded.size() < nonceBytes + tagBytes)
        return QString();
    const QByteArray &data = decoded.decoded;
    const QByteArray nonce = data.left(nonceBytes);
    const QByteArray cipher = data.mid(nonceBytes, data.size() - nonceBytes - tagBytes);
    QByteArray tag = data.right(tagBytes);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int final = 0;
    // The tag must be set before the final call, which compares it. Until that succeeds the
    // deciphered bytes are unverified, so a failure returns nothing of them.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &length,
                          bytes(cipher), int(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + length,
                            &final) != 1)
        return QString();
    return QString::fromUtf8(plain.left(length + final));
}
