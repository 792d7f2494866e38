/*
 * Runs the download of an update from end to end against a local HTTPS server, and checks which
 * keys its signature is tried with. A small OpenSSL wrapper generates keys at run time, so that
 * the tests can sign installers themselves, with a key the program knows or with a foreign one.
 * The first test changes what the server hands out from case to case through two variables that
 * its handler reads. The second leaves the network out and checks the key list and the signature
 * directly. What a test writes to the temporary settings counts from the next key lookup, which
 * reads them on each call.
 */
#include "app/update_check.h"
#include "tests/support/https_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A signing key of the test's own, its public half given to the program through the setting.
struct TestKey
{
    TestKey()
    {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
        EVP_PKEY_keygen_init(ctx);
        // The size can be set only after the keygen init, which makes the context ready to take
        // parameters.
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 2048);
        EVP_PKEY_keygen(ctx, &key);
        EVP_PKEY_CTX_free(ctx);
    }
    // The struct owns the key through a plain pointer, so it is handed on by reference or address;
    // two copies would both free the same key.
    ~TestKey() { EVP_PKEY_free(key); }

    QByteArray publicPem() const
    {
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char *data = nullptr;
        // The pointer leads into the BIO's own buffer, which has no terminating null, so the bytes
        // are copied by length before the BIO is freed.
        const long size = BIO_get_mem_data(bio, &data);
        QByteArray pem(data, int(size));
        BIO_free(bio);
        return pem;
    }

    QByteArray sign(const QByteArray &message) const
    {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        size_t size = 0;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
        EVP_DigestSignUpdate(ctx, message.constData(), size_t(message.size()));
        // With a null buffer the call only gives the largest size the signature can have, 256
        // bytes for a 2048-bit key. The second call writes it and sets the size used, to which the
        // array is then cut.
        EVP_DigestSignFinal(ctx, nullptr, &size);
        QByteArray signature(qsizetype(size), Qt::Uninitialized);
        EVP_DigestSignFinal(ctx, reinterpret_cast<unsigned char *>(signature.data()), &size);
        EVP_MD_CTX_free(ctx);
        signature.resize(qsizetype(size));
        return signature;
    }

    EVP_PKEY *key = nullptr;
};

TEST(UpdateDownload, OnlyAnInstallerSignedForTheAnnouncedVersionIsKeptInAFolderOfItsOwn)
{
    tests::TempSettings settings;
    tests::TempDir dir;
    const TestKey trusted, stranger;
    QFile pem(dir.file("update-key.pem"));
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.write(trusted.publicPem());
    pem.close();
    settings.registry()->setValue("UPDATEPUBLICKEYFILE", pem.fileName());

    // 20000 bytes lie above the limit of 9999 under which a download is refused for its size, so
    // each case gets as far as the signature.
    const QByteArray installer(20000, 'z');
    QByteArray body, signature;
    tests::HttpsTestServer server;
    // Captures by reference, so that one server serves all the cases with the values set just
    // before each download.
    server.setHandler([&](const tests::HttpsRequest &request) {
        tests::HttpsReply reply;
        reply.contentType = "application/octet-stream";
        reply.body = request.path.endsWith(".sig") ? signature : body;
        return reply;
    });
    settings.registry()->setValue("TRUSTEDCAFILE", server.caFile());
    const QString temp = dir.file("temp");
    QDir().mkpath(temp);

    const QString invalid = "Opdateringens signatur er ikke gyldig.";
    // The case with the replaced byte keeps its length of 20000, so the size checks pass and the
    // signature alone stops it.
    const struct
    {
        const TestKey *signer;
        QByteArray signedVersion; // what the signature names
        QByteArray served;        // what is downloaded
        QString error;
    } cases[] = {
        {&trusted, "3.28.5", installer, ""},
        // An older installer signed for its own version does not pass for the announced one.
        {&trusted, "3.28.4", installer, invalid},
        {&trusted, "3.28.5", QByteArray(installer).replace(100, 1, "x"), invalid},
        {&stranger, "3.28.5", installer, invalid},
    };
    for (const auto &c : cases) {
        body = c.served;
        // The version line is spelled out instead of taken from SignedVersionLine, so that a
        // change in the signed format makes this test fail.
        signature = c.signer->sign(installer + "\nZop " + c.signedVersion);
        QString path, error;
        try {
            path = DownloadVerifiedInstaller(server.baseUrl() + "/zop.msi", temp, "3.28.5");
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, c.error) << c.signedVersion.toStdString();
        if (!c.error.isEmpty()) {
            // Nothing is left of a refused download.
            EXPECT_TRUE(QDir(temp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
            continue;
        }
        EXPECT_EQ(QFileInfo(path).fileName(), "setup_zop_skole.msi");
        const QFileInfo folder(QFileInfo(path).absolutePath());
        EXPECT_EQ(folder.absolutePath(), QFileInfo(temp).absoluteFilePath());
        // Only the bits of group and others are kept, so an empty set means that the owner alone
        // has access.
        EXPECT_EQ(folder.permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFileDevice::Permissions());
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), installer);
        kept.close();
        // The folder has to go before the next case, since a refused download is expected to leave
        // temp empty.
        QDir(folder.absoluteFilePath()).removeRecursively();
    }
    // The key that ships with the program is always among those tried.
    EXPECT_EQ(UpdatePublicKeys().size(), 2);
    EXPECT_TRUE(UpdatePublicKeys().first().startsWith("-----BEGIN PUBLIC KEY-----"));
}

TEST(UpdateDownload, TheReleaseKeyIsTheMachinesSettingWithTheCarriedKeyAsItsValueWhenUnset)
{
    tests::TempSettings settings;
    tests::TempDir dir;
    const QList<QByteArray> unset = UpdatePublicKeys();
    ASSERT_EQ(unset.size(), 1);
    EXPECT_TRUE(
        unset.first().startsWith("-----BEGIN PUBLIC KEY-----\n"
                                 "MIIBojANBgkqhkiG9w0BAQEFAAOCAY8AMIIBigKCAYEAsObPfcMX+NX8"));

    const TestKey release, stranger;
    settings.registry(QSettings::SystemScope)
        ->setValue("UPDATEPUBLICKEY", QString::fromLatin1(release.publicPem()));
    // The same name among the user's own settings is no release key.
    settings.registry()->setValue("UPDATEPUBLICKEY", QString::fromLatin1(stranger.publicPem()));
    EXPECT_EQ(UpdatePublicKeys(), QList<QByteArray>{release.publicPem()});

    const QByteArray installer(20000, 'z');
    QFile file(dir.file("Upgrade.tmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(installer);
    file.close();
    const QByteArray trailer = SignedVersionLine("3.28.5");
    // Tries the keys as DownloadVerifiedInstaller does, where one match is enough. The file holds
    // the bare installer while the signature covers installer and trailer.
    const auto passes = [&](const TestKey &signer) {
        const QByteArray signature = signer.sign(installer + trailer);
        for (const QByteArray &key : UpdatePublicKeys())
            if (VerifyDetachedSignature(file.fileName(), trailer, signature, key))
                return true;
        return false;
    };
    EXPECT_TRUE(passes(release));
    EXPECT_FALSE(passes(stranger));
}

} // namespace
