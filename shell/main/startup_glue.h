#pragma once

// Start-up pieces that belong to the current user's client settings and school, kept here until
// the user and school objects carry them: the values of the country key of the registry and the
// loading of the current school.

#include <QString>

class TSkole;
class TBruger;

namespace startup {

// The saved first connection of the run (the school chooser returns to it).
struct TFirstConnection
{
    QString Database;
    QString DatabaseParams;
    QString ClientProxyHost;
};
TFirstConnection &FirstConnection();

// Values of the country key ("dk" or "gl" of the client's registry key).
QString GetSidstAnvendteBrugernavn();
void SetSidstAnvendteBrugernavn(const QString &name);
int GetLocalVersionMajor();
int GetLocalVersionMinor();
int GetLocalVersionRelease();
void SetLocalVersion(int major, int minor, int release);
bool GetSkjulOpdateringsbillede();
void SetSkjulOpdateringsbillede(bool value);

// Loads the school with the object's id from the school database when the user may open it;
// false when the user may not or the row is missing. Database errors propagate.
bool LoadSchool(TBruger &bruger, TSkole &skole);
// Sets the school's id and loads it.
bool SetSchoolId(TBruger &bruger, int id);

} // namespace startup
