/*
 * Shows, stores and deletes a person's photograph, passing it between a local file, a disk cache
 * and a REST service. ShowPicture takes the first source that exists: the local file, which is
 * also uploaded, then the cache file, then the server, whose answer is saved to the cache.
 * GetPrintFileName goes straight to the server and hands out the saved file. The image lands in
 * *Picture, which is the caller's or one the service owns, and stream holds the raw bytes last
 * read from the local file or the server. Bad picture files and failed requests are raised as
 * EBilledeFejl.
 */
#include "core/pictures/billede_service.h"

#include "core/net/country_settings.h"
#include "core/net/rest_factory.h"
#include "core/pictures/picture_key.h"
#include "core/user/bruger.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString &cacheBaseOverride()
{
    static QString folder;
    return folder;
}

// A folder of the cache, made owner-only; a link in its place is refused, so that nothing is
// written or deleted outside the user's own cache.
void makePrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        throw EBilledeFejl(QStringLiteral("Billedmappen %1 er et link.").arg(path));
    if (!info.exists() && !QDir().mkpath(path))
        throw EBilledeFejl(QStringLiteral("Billedmappen %1 kan ikke oprettes.").arg(path));
    // A fresh QFileInfo, because info may still hold the state from before mkpath.
    if (!QFileInfo(path).isDir())
        throw EBilledeFejl(QStringLiteral("Billedmappen %1 er ikke en mappe.").arg(path));
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// into changes only after the decoding succeeded, so a caller keeps its old image on failure.
bool decodeJpeg(const QByteArray &bytes, QImage &into)
{
    QImage image;
    if (!image.loadFromData(bytes, "JPEG") || image.isNull())
        return false;
    into = image;
    return true;
}

} // namespace

// toStdString gives UTF-8, which Message() reads back, so Danish letters survive the trip through
// what().
EBilledeFejl::EBilledeFejl(const QString &message)
    : std::runtime_error(message.toStdString())
{}

QString TBilledeService::EncodeKey(const QString &Key)
{
    return EncodePictureKey(Key);
}

// Without a school the answer is "kommunekode=0".
QString TBilledeService::SchoolQueryParam()
{
    TBruger &bruger = Bruger();
    if (bruger.Skole && bruger.Skole->IsPrivateSchool())
        return QStringLiteral("skolekode=") + bruger.GetAktuelSkoleKode();
    return QStringLiteral("kommunekode=%1").arg(bruger.Skole ? bruger.Skole->KommuneId : 0);
}

void TBilledeService::SetCacheBase(const QString &Folder)
{
    cacheBaseOverride() = Folder;
}

QString TBilledeService::CacheBase()
{
    QString base = cacheBaseOverride();
    if (base.isEmpty()) {
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty())
            throw EBilledeFejl(QStringLiteral("Der er ingen mappe til billeder."));
        // Each level is made and tested on its own, since one mkpath for the whole path would pass
        // through a link higher up. An override takes the place of these two levels.
        const QString vindrop = QDir(cache).filePath(QStringLiteral("Vindrop"));
        makePrivateFolder(vindrop);
        base = QDir(vindrop).filePath(QStringLiteral("Zop"));
        makePrivateFolder(base);
    }
    const QString billeder = QDir(base).filePath(QStringLiteral("Billeder"));
    makePrivateFolder(billeder);
    return billeder;
}

std::unique_ptr<TBilledeService>
TBilledeService::CreateFromFile(const QString &FileName, QImage *Picture, const QString &Key)
{
    auto service = std::make_unique<TBilledeService>(Key, false, Picture);
    service->LocalFile = FileName;
    service->Uploaded = false;
    return service;
}

// Clears *Picture, so that a caller's image is blank until a load succeeds. The parameter Picture
// hides the member of the same name, hence this->.
TBilledeService::TBilledeService(const QString &Key, bool ForPrint, QImage *Picture)
    : Key(Key)
    , EncodedKey(EncodeKey(Key))
    , Picture(Picture)
{
    CacheRoot = CacheBase();
    // The file name carries no size, so the separate folder keeps the medium picture for print
    // from replacing the one shown on screen.
    if (ForPrint) {
        CacheRoot = QDir(CacheRoot).filePath(QStringLiteral("Udskrift"));
        makePrivateFolder(CacheRoot);
    }
    CacheFile = QDir(CacheRoot).filePath(EncodedKey + QStringLiteral(".jpg"));
    if (!this->Picture) {
        ownPicture = std::make_unique<QImage>();
        this->Picture = ownPicture.get();
    }
    *this->Picture = QImage();
}

std::unique_ptr<TBilledeService> TBilledeService::CreateForCache()
{
    // The default constructor is private and out of make_unique's reach. Key and CacheFile stay
    // empty; DeletePicture brings its own key.
    std::unique_ptr<TBilledeService> service(new TBilledeService);
    service->CacheRoot = CacheBase();
    service->ownPicture = std::make_unique<QImage>();
    service->Picture = service->ownPicture.get();
    return service;
}

TBilledeService::~TBilledeService() = default;

void TBilledeService::SetBilledeSize(int Size)
{
    static const char *const names[] = {"Icon", "Small", "Medium", "Large"};
    if (Size >= 0 && Size <= 3)
        SizeName = QString::fromLatin1(names[Size]);
}

// Gives for example "/REST/PersonBillede/ab_c?billedeSize=Medium&kommunekode=5"; uploads and
// deletions leave the size out. EncodedKey is already escaped and must not be encoded again.
QString TBilledeService::PicturePath(bool WithSize) const
{
    QString path = QStringLiteral("/REST/PersonBillede/") + EncodedKey + u'?';
    if (WithSize)
        path += QStringLiteral("billedeSize=") + SizeName + u'&';
    return path + SchoolQueryParam();
}

void TBilledeService::ShowPicture(int Size)
{
    SetBilledeSize(Size);
    // A local file that is named but missing is no error: the cache or the server steps in.
    if (!LocalFile.isEmpty() && QFileInfo(LocalFile).isFile())
        LoadFromFileAndUpload();
    else if (QFileInfo::exists(CacheFile))
        SetFromCache();
    else
        GetFromServer();
}

void TBilledeService::LoadFromFileAndUpload()
{
    QFile in(LocalFile);
    if (!in.open(QIODevice::ReadOnly))
        throw EBilledeFejl(
            QStringLiteral("Billedet %1 kan ikke læses: %2").arg(LocalFile, in.errorString()));
    stream = in.readAll();
    if (stream.isEmpty())
        throw EBilledeFejl(QStringLiteral("Billedet %1 er tomt.").arg(LocalFile));
    if (!decodeJpeg(stream, *Picture))
        throw EBilledeFejl(QStringLiteral("Billedet %1 er ikke et JPEG-billede.").arg(LocalFile));
    // What is sent is the decoded picture encoded anew as JPEG, not the file's bytes. Uploaded
    // turns true only once the server has accepted it, since a refusal raises.
    UploadToServer(*Picture);
    Uploaded = true;
}

void TBilledeService::SetFromCache()
{
    QFile in(CacheFile);
    if (!in.open(QIODevice::ReadOnly) || !decodeJpeg(in.readAll(), *Picture)) {
        // The reason is read before close(), which can clear the error state. The file must be
        // closed before it is removed, because Windows refuses to delete an open one. The next
        // ShowPicture then finds no cache file and asks the server.
        const QString reason = in.error() != QFileDevice::NoError
                                   ? in.errorString()
                                   : QStringLiteral("filen er ikke et JPEG-billede");
        in.close();
        // A damaged cache file would hide the stored picture for good.
        QFile::remove(CacheFile);
        *Picture = QImage();
        throw EBilledeFejl(
            QStringLiteral("SetFromCache: Fejl ved hentning af billedet fra filsystemet: ") +
            reason);
    }
}

// An empty key or a person without a picture leaves *Picture null and raises nothing; a failed
// request or an unreadable answer raises.
void TBilledeService::GetFromServer()
{
    *Picture = QImage();
    if (Key.isEmpty())
        return;
    auto client = CreateRestClient();
    client->ExtraHeaders().append(QStringLiteral("Connection: Keep-Alive"));
    try {
        client->Get(RestUrl(PicturePath(true)));
    } catch (const std::exception &e) {
        throw EBilledeFejl(QString::fromUtf8(e.what()));
    }
    const int status = client->GetStatusCode();
    // Any status outside 200 to 299 raises, with a text such as "Not Found(404)".
    if (status < 200 || status > 299)
        throw EBilledeFejl(QStringLiteral("%1(%2)").arg(client->GetReasonPhrase()).arg(status));
    stream = client->ResponseBody();
    // Four bytes or fewer: the person has no picture.
    if (stream.size() <= 4)
        return;
    if (!decodeJpeg(stream, *Picture))
        throw EBilledeFejl(QStringLiteral("Svaret fra billedtjenesten er ikke et JPEG-billede."));
    // Only bytes that decoded get this far. They are saved as received, so the cache file suffers
    // no second JPEG compression.
    SaveToCache();
}

void TBilledeService::SaveToCache()
{
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed or
    // partial write leaves no damaged picture under the final name.
    QSaveFile out(CacheFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(stream) != stream.size() || !out.commit()) {
        *Picture = QImage();
        throw EBilledeFejl(
            QStringLiteral("Billedet kan ikke gemmes i %1: %2").arg(CacheFile, out.errorString()));
    }
}

// A null image is skipped without an error, whereas a picture without a key to store it under
// raises.
void TBilledeService::UploadToServer(const QImage &Image)
{
    if (Image.isNull())
        return;
    if (Key.isEmpty())
        throw EBilledeFejl(QStringLiteral("Personen har ingen billednøgle."));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!Image.save(&buffer, "JPEG"))
        throw EBilledeFejl(QStringLiteral("Billedet kan ikke gemmes som JPEG."));
    auto client = CreateRestClient();
    client->ExtraHeaders().append(QStringLiteral("Connection: Keep-Alive"));
    try {
        client->PutStream(RestUrl(PicturePath(false)), buffer, 2);
    } catch (const std::exception &e) {
        throw EBilledeFejl(QString::fromUtf8(e.what()));
    }
    const int status = client->GetStatusCode();
    if (status < 200 || status > 299)
        throw EBilledeFejl(QStringLiteral("%1(%2)").arg(client->GetReasonPhrase()).arg(status));
}

// Outside Greenland it fetches afresh even when the cache has the file. The image, not the file,
// decides the answer, as a file from an earlier print may still lie there. Afterwards Picture is
// null, so this object cannot load another picture.
QString TBilledeService::GetPrintFileName()
{
    if (CountrySettings().IsGreenland())
        return QString();
    SetBilledeSize(2);
    GetFromServer();
    const bool received = !Picture->isNull();
    ownPicture.reset();
    Picture = nullptr;
    return received ? CacheFile : QString();
}

// Replaces the key the object was made with. The cached copies go first, so they are gone even if
// the server then refuses and this raises.
void TBilledeService::DeletePicture(const QString &Key)
{
    this->Key = Key;
    EncodedKey = EncodeKey(Key);
    DeleteFromCache();
    DeleteBilledeFromServer();
}

void TBilledeService::DeleteFromCache()
{
    // The second folder is the print cache when CacheRoot is the ordinary cache, as CreateForCache
    // sets it.
    for (const QString &folder :
         {CacheRoot, QDir(CacheRoot).filePath(QStringLiteral("Udskrift"))}) {
        const QString file = QDir(folder).filePath(EncodedKey + QStringLiteral(".jpg"));
        // isFile() follows a link and is false for a dangling one, so links are asked for
        // separately; remove() takes the link itself.
        if (QFileInfo(file).isFile() || QFileInfo(file).isSymLink())
            QFile::remove(file);
    }
}

void TBilledeService::DeleteBilledeFromServer()
{
    const QString prefix =
        QStringLiteral("DeleteBilledeFromServer: Fejl ved sletning af billedet fra Server: ");
    if (Key.isEmpty())
        return;
    auto client = CreateRestClient();
    try {
        client->Delete(RestUrl(PicturePath(false)));
    } catch (const std::exception &e) {
        throw EBilledeFejl(prefix + QString::fromUtf8(e.what()));
    }
    const int status = client->GetStatusCode();
    if (status < 200 || status > 299)
        throw EBilledeFejl(prefix +
                           QStringLiteral("%1(%2)").arg(client->GetReasonPhrase()).arg(status));
}

// Empties the folders but leaves them standing. A path that is missing, a link or no folder is
// passed over without an error.
void TBilledeService::ClearFolder(const QString &Folder)
{
    const QFileInfo root(Folder);
    if (root.isSymLink() || !root.isDir())
        return;
    const QDir dir(Folder);
    for (const QFileInfo &file :
         dir.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (file.isSymLink()) {
            // The link goes, never what it points at.
            QFile::remove(file.filePath());
            continue;
        }
        // A read-only file can refuse deletion, on Windows above all. It is made writable and
        // tried once more; one that still refuses stays, without an error.
        if (!QFile::remove(file.filePath())) {
            QFile::setPermissions(file.filePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(file.filePath());
        }
    }
    for (const QFileInfo &sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (sub.isSymLink())
            continue;
        // The owner's rights are restored first, as without them the sub-folder could not be
        // listed or emptied.
        QFile::setPermissions(sub.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        ClearFolder(sub.filePath());
    }
}
