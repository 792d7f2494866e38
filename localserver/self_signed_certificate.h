#pragma once

#include <QString>
#include <QStringList>

namespace local {

// Writes a new private key and a self-signed certificate for it (both PEM) that is valid for the
// given host names and IP addresses for ten years. The certificate is its own authority, so a
// client is told to trust exactly this file. The key file is readable by its owner only.
// Raises std::runtime_error when a file cannot be made.
void MakeSelfSignedCertificate(const QString &certFile, const QString &keyFile,
                               const QStringList &names);

} // namespace local
