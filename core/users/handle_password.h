#pragma once

#include <QString>

namespace db {
class Database;
}

// The password policy of the client's own users: suggestions, the strength rule and the
// twelve-month history of TPW_HISTORIK.
class THandlePassword
{
public:
    // 12 characters drawn uniformly from the suggestion alphabet by the system's secure random
    // source; not necessarily strong, so callers repeat until CheckPassword accepts one.
    static QString SuggestPassword();
    // At least 12 characters with a capital, a small letter and a digit (Æ, Ø, Å count as
    // letters). Shows the rule in an information box when asked and the password fails.
    static bool CheckStrength(const QString &Password, bool ShowMessage);
    // True when the user has not had the password within the last 365 days (the current one
    // included). Database errors propagate.
    static bool CheckHistory(const QString &Password, int UserId, bool ShowMessage,
                             db::Database &Database);
    static bool CheckPassword(const QString &Password, int UserId, bool ShowMessage,
                              db::Database &Database);

    static QString SuggestionAlphabet();
    static QString WeakPasswordText();
    static QString UsedPasswordText();
};
