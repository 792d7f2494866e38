#pragma once

#include <QDate>

// The Christmas look: in December, for users who switched it on (USE_XMAS_SKIN under the
// registry's "Bruger" key).
class TSeasons
{
public:
    TSeasons() = delete;

    // False when the value is missing.
    static bool GetUseXmasSkin();
    static void SetUseXmasSkin(bool Value);
    // In December of today's date, when the user wants it.
    static bool IsXmasSeason();
    static bool IsXmasSeasonAt(const QDate &Today);
};
