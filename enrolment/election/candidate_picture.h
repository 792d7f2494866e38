#pragma once

#include <optional>
#include <QByteArray>
#include <QImage>
#include <QString>

// The candidates' pictures: JPEG bytes as they are stored in BESTVALG_KANDIDATER.BILLEDE.
namespace election {

// A picture file larger than this is refused before it is read.
inline constexpr qint64 MaxBilledeBytes = 5 * 1024 * 1024;

inline const QString BilledeFejl = QStringLiteral("Billedet kan ikke læses");

// The picture of stored bytes; nothing for bytes that are not a JPEG that decodes (the window
// then shows no picture and the printouts print without it).
std::optional<QImage> DecodeKandidatBillede(const QByteArray &Bytes);

// The bytes of a chosen picture file, to be stored as they are: nothing, with BilledeFejl in
// Error, when the file cannot be read, is over MaxBilledeBytes or is no JPEG that decodes.
std::optional<QByteArray> LaesKandidatBilledeFil(const QString &FileName, QString &Error);

// Writes the stored picture as a JPEG file that must not exist yet; false when the bytes do not
// decode or the file cannot be made.
bool GemKandidatBilledeSomJpeg(const QByteArray &Bytes, const QString &FileName);

} // namespace election
