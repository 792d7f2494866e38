#pragma once

#include <QString>

// A person's picture key as it stands in the picture service's address and in the cache file's
// name: "+" becomes "%2B", "/" becomes "_", and any other character but ASCII letters, digits,
// "=", "-" and "_" is percent-encoded (UTF-8), so that a key can neither leave the cache folder
// nor change the address.
QString EncodePictureKey(const QString &Key);
