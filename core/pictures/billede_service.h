#pragma once

#include <memory>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <stdexcept>

// Raised by the picture service; the picture tab logs it and shows no picture.
class EBilledeFejl : public std::runtime_error
{
public:
    explicit EBilledeFejl(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A person's photograph from the REST service's picture store, keyed by the person's UNIC hash,
// kept as a JPEG file in a cache folder of the user's own. A local picture file named by the
// person row is sent to the store each time it is shown.
class TBilledeService
{
public:
    // Uploads FileName (when it exists) instead of fetching; Picture is the caller's.
    static std::unique_ptr<TBilledeService> CreateFromFile(const QString &FileName, QImage *Picture,
                                                           const QString &Key);
    // With ForPrint the cache is the print cache (sub-folder "Udskrift"). Without Picture the
    // service owns one.
    TBilledeService(const QString &Key, bool ForPrint, QImage *Picture = nullptr);
    // Only the cache root, for ClearFolder and DeletePicture.
    static std::unique_ptr<TBilledeService> CreateForCache();
    ~TBilledeService();
    TBilledeService(const TBilledeService &) = delete;
    TBilledeService &operator=(const TBilledeService &) = delete;

    // Size codes 0 "Icon", 1 "Small", 2 "Medium", 3 "Large"; others keep the size.
    void ShowPicture(int Size);
    // The medium picture's file in the print cache; empty in Greenland and when the person has
    // no picture.
    QString GetPrintFileName();
    // Removes the picture from the cache and from the store.
    void DeletePicture(const QString &Key);
    // Deletes every "*.jpg" in the folder and its sub-folders, following no link.
    static void ClearFolder(const QString &Folder);

    QString Key;
    QString EncodedKey;
    QString LocalFile;
    QImage *Picture = nullptr;
    bool Uploaded = false;
    QString SizeName = QStringLiteral("Large");
    QString CacheRoot;
    QString CacheFile;

    // EncodePictureKey (core/pictures/picture_key.h).
    static QString EncodeKey(const QString &Key);
    // "skolekode=<code>" at a private school, else "kommunekode=<municipality>".
    static QString SchoolQueryParam();
    // The user's picture cache, made owner-only when missing; raises when it is a link or
    // cannot be made.
    static QString CacheBase();
    // Tests put the cache elsewhere; empty: the user's cache location.
    static void SetCacheBase(const QString &Folder);

private:
    TBilledeService() = default;
    void SetBilledeSize(int Size);
    void LoadFromFileAndUpload();
    void SetFromCache();
    void GetFromServer();
    void SaveToCache();
    void UploadToServer(const QImage &Image);
    void DeleteBilledeFromServer();
    void DeleteFromCache();
    QString PicturePath(bool WithSize) const;

    std::unique_ptr<QImage> ownPicture;
    QByteArray stream;
};
