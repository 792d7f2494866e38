#pragma once

#include <map>
#include <QByteArray>
#include <QString>

namespace tests {

// The entries of a zip archive (an XLSX file or a Word document), read through libzip; empty when
// the bytes are no zip.
std::map<QString, QByteArray> readZip(const QByteArray &zip);

} // namespace tests
