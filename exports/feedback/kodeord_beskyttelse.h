#pragma once

// The feedback login's password as it is kept among the school settings: enciphered (AES-256-GCM)
// under a key of the user's own settings store, made at first use from the system's secure random
// source. Neither the code nor the database holds the key.

#include <QString>

// The stored form of the password; empty for an empty password. Raises std::runtime_error when no
// key can be made.
QString BeskytKodeord(const QString &Kodeord);
// The password of a stored form; empty when it does not decipher under this user's key (another
// user's, a changed or damaged value, or no key yet).
QString AabnKodeord(const QString &Beskyttet);
