/*
 * Runs TBilledeService against a test REST server and a temporary cache, and follows a picture
 * from the server's store through the cache file to the image shown. Files are named by EncodeKey
 * on both sides, so a test places bytes with stored() or cacheFile(), runs the service, and then
 * inspects the files and the requests received. The fixture moves the cache base into a temporary
 * folder and sets the municipality and ownership of the current school, which decide the school
 * parameter in the address. Both are shared by the process, so TearDown resets them.
 */
#include "core/net/country_settings.h"
#include "core/net/rest_factory.h"
#include "core/pictures/billede_service.h"
#include "core/user/bruger.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Encodes a real 12 by 8 picture in memory, so the service's decoder accepts it. The format must
// be named because a buffer has no file extension to derive it from.
QByteArray jpeg(QColor colour = Qt::red)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return buffer.data();
}

// Creates missing parent folders first. The ASSERT leaves only this helper: the failure is
// recorded, but the calling test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

class BilledeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TBilledeService::SetCacheBase(cache.path());
        TSkole &skole = *Bruger().Skole;
        skole.KommuneId = 101;
        // Ownership 1 selects the municipality parameter; 5 marks a private school and selects the
        // school code.
        skole.Ejerforhold = 1;
    }
    void TearDown() override
    {
        TBilledeService::SetCacheBase(QString());
        Bruger().Skole->KommuneId = 0;
        Bruger().Skole->Ejerforhold = 0;
    }

    // The picture the store holds for the key.
    QString stored(const QString &key)
    {
        // The store uses the encoded name as well: key "ab+c/d" is the file ab%2Bc_d.jpg.
        return QDir(server.service().pictureFolder())
            .filePath(TBilledeService::EncodeKey(key) + ".jpg");
    }
    QString cacheFile(const QString &key) const
    {
        return cache.file("Billeder/" + TBilledeService::EncodeKey(key) + ".jpg");
    }

    tests::TempDir cache;
    tests::TempDir files;
    tests::CprSmsServer server{true};
};

} // namespace

// A slash becomes an underscore and a dot becomes %2E, so "../" cannot climb out of the cache
// folder. Letters, digits, "=", "-" and "_" stay; other characters are percent-encoded from their
// UTF-8 bytes, as "æ" gives %C3%A6. The percent sign itself becomes %25, which keeps the text
// "50%" apart from an escape.
TEST(BilledeServiceKey, IsEncodedSoThatItStaysInTheCacheAndTheAddress)
{
    const struct
    {
        QString key, encoded;
    } cases[] = {
        {"ab+c/d", "ab%2Bc_d"},
        {"Az09=-_", "Az09=-_"},
        {"../../etc/passwd", "%2E%2E_%2E%2E_etc_passwd"},
        {"a b?c&d#e", "a%20b%3Fc%26d%23e"},
        {"50%", "50%25"},
        {"æ\\", "%C3%A6%5C"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TBilledeService::EncodeKey(c.key), c.encoded) << c.key.toStdString();
}

TEST_F(BilledeServiceTest, TheSchoolIsNamedByMunicipalityOrByCodeAtAPrivateSchool)
{
    EXPECT_EQ(TBilledeService::SchoolQueryParam(), "kommunekode=101");
    Bruger().Skole->Ejerforhold = 5;
    EXPECT_EQ(TBilledeService::SchoolQueryParam(), "skolekode=280");
}

TEST_F(BilledeServiceTest, APictureIsFetchedIntoTheUsersCacheByItsEncodedKey)
{
    write(stored("ab+c/d"), jpeg());
    TBilledeService service("ab+c/d", false);
    EXPECT_EQ(service.CacheFile, cache.file("Billeder/ab%2Bc_d.jpg"));
    service.ShowPicture(3);
    EXPECT_FALSE(service.Picture->isNull());
    EXPECT_TRUE(QFileInfo::exists(service.CacheFile));
    // In Qt's permission bits 0x0070 is the group and 0x0007 is others, so the mask covers read,
    // write and execute for both.
    EXPECT_EQ(QFileInfo(cache.file("Billeder")).permissions() & 0x0077, 0) << "owner only";
    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    // The key goes into the address already encoded and must not be encoded again, which would
    // turn %2B into %252B.
    EXPECT_EQ(requests[0].target, "/REST/PersonBillede/ab%2Bc_d?billedeSize=Large&kommunekode=101");
    EXPECT_EQ(requests[0].status, 200);
}

TEST_F(BilledeServiceTest, FourBytesOrFewerMeanNoPictureAndNoCacheFile)
{
    // The first round has nothing in the store, the second a file of exactly four bytes, the upper
    // limit for "no picture". Neither throws, unlike a longer answer that is not JPEG.
    for (const QByteArray &answer : {QByteArray(), QByteArray("\xff\xd8\xff\xd9", 4)}) {
        if (!answer.isEmpty())
            write(stored("kort"), answer);
        TBilledeService service("kort", false);
        service.ShowPicture(3);
        EXPECT_TRUE(service.Picture->isNull()) << answer.size();
        EXPECT_FALSE(QFileInfo::exists(service.CacheFile)) << answer.size();
        TBilledeService print("kort", true);
        EXPECT_EQ(print.GetPrintFileName(), QString()) << answer.size();
    }
    // The last request came from the print service, which asks for Medium where ShowPicture(3)
    // asks for Large.
    EXPECT_EQ(server.received().last().target,
              "/REST/PersonBillede/kort?billedeSize=Medium&kommunekode=101");
}

TEST_F(BilledeServiceTest, ThePrintFileIsTheMediumPictureInThePrintCacheButNoneInGreenland)
{
    write(stored("k+1"), jpeg());
    TBilledeService print("k+1", true);
    EXPECT_EQ(print.GetPrintFileName(), cache.file("Billeder/Udskrift/k%2B1.jpg"));
    EXPECT_TRUE(QFileInfo::exists(cache.file("Billeder/Udskrift/k%2B1.jpg")));

    // The country is shared by the process, so it is saved here and put back before the last
    // check.
    const quint8 country = CountrySettings().Country;
    CountrySettings().Country = 1;
    // Uses the same key, whose print file is already in the cache, yet the name comes back empty.
    TBilledeService greenland("k+1", true);
    EXPECT_EQ(greenland.GetPrintFileName(), QString());
    CountrySettings().Country = country;
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(BilledeServiceTest, APresentCacheFileIsUsedWithoutAskingTheServer)
{
    // Nothing is stored on the server for this key, so the picture can only come from this file.
    write(cacheFile("gemt"), jpeg(Qt::blue));
    TBilledeService service("gemt", false);
    service.ShowPicture(3);
    EXPECT_FALSE(service.Picture->isNull());
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(BilledeServiceTest, ALocalFileIsUploadedEveryTimeItIsShown)
{
    const QString local = files.file("elev.jpg");
    write(local, jpeg(Qt::green));
    for (int time = 1; time <= 2; ++time) {
        // Declared before the service that is given its address, so it is destroyed after it.
        QImage picture;
        auto service = TBilledeService::CreateFromFile(local, &picture, "u/1");
        service->ShowPicture(3);
        EXPECT_TRUE(service->Uploaded);
        EXPECT_FALSE(picture.isNull());
        const auto requests = server.received();
        // The count equals the round, so a round makes one request: the second showing uploads
        // again and no extra GET is sent.
        ASSERT_EQ(requests.size(), time);
        EXPECT_EQ(requests.last().method, "PUT");
        EXPECT_EQ(requests.last().target, "/REST/PersonBillede/u_1?kommunekode=101");
    }
    QImage back;
    EXPECT_TRUE(back.load(stored("u/1"), "JPEG"));
}

TEST_F(BilledeServiceTest, BadFilesAndAnswersGiveNoPictureAndNoCacheFile)
{
    const QString empty = files.file("tom.jpg"), text = files.file("tekst.jpg");
    write(empty, QByteArray());
    write(text, "ikke et billede");
    // Longer than four bytes, so it counts as a damaged picture and not as a missing one.
    write(stored("tekst"), "ikke et billede, men langt nok");
    // A valid picture, so that row can fail only because of the sign-in.
    write(stored("afvist"), jpeg());
    // An empty localFile means the picture is fetched from the server by its key.
    const struct
    {
        const char *name;
        QString localFile, key;
        bool refused;
    } cases[] = {
        {"empty local file", empty, "lokal", false},
        {"local file not JPEG", text, "lokal", false},
        {"answer not JPEG", "", "tekst", false},
        {"refused", "", "afvist", true},
    };
    for (const auto &c : cases) {
        // Set in each round, so a refused row cannot affect a row added after it.
        server.signInWith(c.refused ? "forkert" : tests::CprSmsServer::Password());
        QImage picture;
        auto service = TBilledeService::CreateFromFile(c.localFile, &picture, c.key);
        EXPECT_THROW(service->ShowPicture(3), EBilledeFejl) << c.name;
        EXPECT_TRUE(picture.isNull()) << c.name;
        EXPECT_FALSE(service->Uploaded) << c.name;
        EXPECT_FALSE(QFileInfo::exists(service->CacheFile)) << c.name;
    }
    // The bad local files must be rejected before the upload starts.
    for (const auto &r : server.received())
        EXPECT_NE(r.method, "PUT");
}

TEST_F(BilledeServiceTest, ACacheThatCannotBeWrittenShowsNoPicture)
{
    write(stored("blokeret"), jpeg());
    // A folder of that name blocks the write even for an account that ignores permission bits.
    QDir().mkpath(cacheFile("blokeret")); // a folder where the file should go
    TBilledeService service("blokeret", false);
    EXPECT_THROW(service.ShowPicture(3), EBilledeFejl);
    EXPECT_TRUE(service.Picture->isNull());
    EXPECT_TRUE(QFileInfo(cacheFile("blokeret")).isDir());
}

TEST_F(BilledeServiceTest, ACacheFolderThatIsALinkIsRefused)
{
    tests::TempDir elsewhere;
    // The link must be in place before a service is made, because the constructor itself does the
    // check.
    ASSERT_TRUE(QFile::link(elsewhere.path(), cache.file("Billeder")));
    EXPECT_THROW(TBilledeService("x", false), EBilledeFejl);
    EXPECT_THROW(TBilledeService::CreateForCache(), EBilledeFejl);
}

TEST_F(BilledeServiceTest, DeletingRemovesThePictureFromCacheAndServer)
{
    write(stored("slet+mig"), jpeg());
    write(cacheFile("slet+mig"), jpeg());
    TBilledeService::CreateForCache()->DeletePicture("slet+mig");
    EXPECT_FALSE(QFileInfo::exists(cacheFile("slet+mig")));
    EXPECT_FALSE(QFileInfo::exists(stored("slet+mig")));
    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_EQ(requests[0].target, "/REST/PersonBillede/slet%2Bmig?kommunekode=101");

    // With a wrong password the server refuses, and this must surface as an exception. Only the
    // start of the message is compared, since the rest describes the error from the server.
    server.signInWith("forkert");
    try {
        TBilledeService::CreateForCache()->DeletePicture("slet+mig");
        ADD_FAILURE() << "a refused delete is no delete";
    } catch (const EBilledeFejl &e) {
        EXPECT_TRUE(e.Message().startsWith(
            "DeleteBilledeFromServer: Fejl ved sletning af billedet fra Server: "));
    }
}

TEST_F(BilledeServiceTest, ClearingTheCacheDeletesItsPicturesOnlyAndFollowsNoLink)
{
    tests::TempDir outside;
    write(outside.file("fremmed.jpg"), jpeg());
    const QString root = TBilledeService::CreateForCache()->CacheRoot;
    write(root + "/a.jpg", jpeg());
    // A read-only picture must be deleted too.
    QFile::setPermissions(root + "/a.jpg", QFileDevice::ReadOwner);
    write(root + "/Udskrift/b.jpg", jpeg());
    write(root + "/noter.txt", "bliver");
    ASSERT_TRUE(QFile::link(outside.file("fremmed.jpg"), root + "/link.jpg"));
    // A link to a folder: if clearing went into it, fremmed.jpg would be lost.
    ASSERT_TRUE(QFile::link(outside.path(), root + "/mappe"));

    TBilledeService::ClearFolder(root);
    EXPECT_FALSE(QFileInfo::exists(root + "/a.jpg"));
    EXPECT_FALSE(QFileInfo::exists(root + "/Udskrift/b.jpg"));
    EXPECT_TRUE(QFileInfo(root + "/Udskrift").isDir());
    EXPECT_TRUE(QFileInfo::exists(root + "/noter.txt"));
    // Asks about the link itself; exists() would follow it to the target.
    EXPECT_FALSE(QFileInfo(root + "/link.jpg").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.file("fremmed.jpg")));
}
