/*
 * Turns stored or chosen bytes into a picture and writes such a picture to a file.
 * DecodeKandidatBillede holds the checks, and both the reading and the writing function go through
 * it, so what is accepted from a file can also be decoded for print.
 */
#include "enrolment/election/candidate_picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace election {

namespace {

// Beyond this many pixels a stored picture is not decoded: a few bytes could otherwise claim a
// picture that takes gigabytes to hold.
constexpr qint64 maxPixels = 40'000'000;

bool looksLikeJpeg(const QByteArray &bytes)
{
    // The casts matter where char is signed: 0xFF would then be -1 and never equal 255.
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

} // namespace

std::optional<QImage> DecodeKandidatBillede(const QByteArray &bytes)
{
    if (!looksLikeJpeg(bytes) || bytes.size() > MaxBilledeBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    // Asks for the size before decoding, so that an oversized picture is refused before its pixels
    // take memory.
    const QSize size = reader.size();
    // Multiplied in 64 bits, since 65500 x 65500 would overflow an int. 8000 x 5000 is exactly the
    // limit and passes.
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QByteArray> LaesKandidatBilledeFil(const QString &fileName, QString &error)
{
    // Set first, so each early return carries the message; only success clears it.
    error = BilledeFejl;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxBilledeBytes)
        return std::nullopt;
    // One byte beyond the limit is asked for, so a file that grew after the size check is still
    // noticed.
    const QByteArray bytes = file.read(MaxBilledeBytes + 1);
    if (bytes.size() > MaxBilledeBytes || !DecodeKandidatBillede(bytes))
        return std::nullopt;
    error.clear();
    return bytes;
}

bool GemKandidatBilledeSomJpeg(const QByteArray &bytes, const QString &fileName)
{
    // Decoded before the file is made, so bad bytes leave no file behind.
    const std::optional<QImage> image = DecodeKandidatBillede(bytes);
    if (!image)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!image->save(&file, "JPEG")) {
        // A half-written picture must not stay, as NewOnly would refuse the name next time.
        file.remove();
        return false;
    }
    return true;
}

} // namespace election
