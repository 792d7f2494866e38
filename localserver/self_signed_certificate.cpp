/*
 * Makes a P-256 key and an X.509 certificate signed with that same key, and writes both as PEM
 * files. MakeSelfSignedCertificate fills in the certificate, adds its extensions through
 * addExtension and signs last, because the signature covers what was set before it. The key,
 * certificate, extensions and PEM buffers sit in Owned pointers, so an exception on the way frees
 * them.
 */
#include "localserver/self_signed_certificate.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <QSaveFile>
#include <stdexcept>

namespace local {

namespace {

[[noreturn]] void fail(const char *what)
{
    char reason[256] = {};
    // ERR_get_error takes the oldest entry off this thread's OpenSSL error queue.
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    throw std::runtime_error(std::string("Certifikatet kunne ikke dannes (") + what +
                             "): " + reason);
}

struct Deleter
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(X509_EXTENSION *p) const { X509_EXTENSION_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Deleter>;

void addExtension(X509 *cert, int nid, const QByteArray &value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate; "hash" is computed from its public key, so the
    // key must be set first.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData()));
    if (!ext || !X509_add_ext(cert, ext.get(), -1))
        fail("extension");
}

bool isIpAddress(const QString &name)
{
    ASN1_OCTET_STRING *address = a2i_IPADDRESS(name.toLatin1().constData());
    ASN1_OCTET_STRING_free(address);
    return address != nullptr;
}

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // Copies the bytes, since data points into the BIO's own buffer.
    return QByteArray(data, qsizetype(size));
}

void writeFile(const QString &fileName, const QByteArray &bytes, bool secret)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("Kan ikke skrive " + fileName.toStdString() + ": " +
                                 file.errorString().toStdString());
    // Narrowed before the key's bytes are written to the temporary file that commit renames into
    // place.
    if (secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    // An earlier failed write makes commit fail too, and the old file then stays.
    if (!file.commit())
        throw std::runtime_error("Kan ikke skrive " + fileName.toStdString() + ": " +
                                 file.errorString().toStdString());
}

} // namespace

void MakeSelfSignedCertificate(const QString &certFile, const QString &keyFile,
                               const QStringList &names)
{
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key)
        fail("key");
    Owned<X509> cert(X509_new());
    if (!cert)
        fail("certificate");
    // The value 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        fail("serial");
    // Clearing the top bit keeps the serial within 16 octets in DER: a first byte 0xff becomes
    // 0x7f and needs no leading zero.
    serial[0] &= 0x7f;
    BIGNUM *serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(cert.get()));
    BN_free(serialNumber);
    // Starts an hour back, so a client whose clock is slightly behind accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());

    X509_NAME *subject = X509_get_subject_name(cert.get());
    const QByteArray commonName =
        names.isEmpty() ? QByteArray("Zop local") : names.first().toUtf8();
    X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("Zop local server"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(commonName.constData()), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), subject);

    QStringList altNames;
    for (const QString &name : names)
        altNames << (isIpAddress(name) ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + name;
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    if (!altNames.isEmpty())
        addExtension(cert.get(), NID_subject_alt_name, altNames.join(u',').toUtf8());
    if (!X509_sign(cert.get(), key.get(), EVP_sha256()))
        fail("signature");

    Owned<BIO> keyBio(BIO_new(BIO_s_mem()));
    Owned<BIO> certBio(BIO_new(BIO_s_mem()));
    // Both texts are encoded in memory before a file is touched. The key is not encrypted, so its
    // file rights are what protects it.
    if (!PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !PEM_write_bio_X509(certBio.get(), cert.get()))
        fail("PEM");
    writeFile(keyFile, bioBytes(keyBio.get()), true);
    writeFile(certFile, bioBytes(certBio.get()), false);
}

} // namespace local
