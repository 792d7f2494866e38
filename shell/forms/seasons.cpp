/*
 * Decides whether the Christmas look applies, from the date and a setting stored for each user.
 */
#include "shell/forms/seasons.h"

#include "core/dm/dm_settings.h"

namespace {

const QString userKey = QStringLiteral("\\Software\\Vindrop\\Zop\\Bruger");
const QString xmasValue = QStringLiteral("USE_XMAS_SKIN");

} // namespace

bool TSeasons::GetUseXmasSkin()
{
    return TRegHelper::ReadBool(QSettings::UserScope, userKey, xmasValue);
}

void TSeasons::SetUseXmasSkin(bool Value)
{
    TRegHelper::WriteBool(QSettings::UserScope, userKey, Value, xmasValue);
}

bool TSeasons::IsXmasSeason()
{
    return IsXmasSeasonAt(QDate::currentDate());
}

bool TSeasons::IsXmasSeasonAt(const QDate &Today)
{
    // The month is tested first, so the setting is read only in December: 30 November gives false
    // whatever the user chose.
    return Today.month() == 12 && GetUseXmasSkin();
}
