#pragma once

#include <optional>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// One user of the client (TBRUGER of the shared database); the password never travels in it.
struct TBrugerData
{
    int Id = 0;
    int UnitId = 0;
    QString Navn;
    int Niveau = -1;
    bool Aktiv = true;
    int LoginForsog = 0;
};

// The staff member whose web user is created.
struct TLaererKobling
{
    int LaererId = 0;
    QString Initialer;
};

// One row of the user list.
struct TBrugerListeRaekke
{
    int Id = 0;
    QString Navn;
    bool Aktiv = true;
    int Niveau = 0;
    QString NiveauNavn;
    QDateTime StartDato; // when the current password was set; invalid when unknown
};

// The unit's own support desk (TKOMMUNALSUPPORT of the school database).
struct TKommunalSupport
{
    int Id = 0; // 0: no row yet
    int UnitId = 0;
    QString Afdeling, Att, Tlf, TlfAlt, Email, Kommentar;
};

// The rules of the user administration; each returns the refusal's text, empty when allowed.
namespace users {

// The administrator, the user itself, or a level 2 or better over a lower level (higher number).
bool MayChangeUser(int operatorId, int operatorLevel, int userId, int userLevel);
// The properties of a user are opened for levels no better than one's own.
bool MayOpenProperties(int operatorLevel, int userLevel);
QString LevelChangeProblem(int operatorLevel, int storedLevel, int newLevel, bool teacherUser);
QString DeactivateProblem(int operatorId, int userId, int userLevel);
QString RenameProblem(const QString &storedName, const QString &newName);
QString DeleteProblem(int operatorLevel, int userLevel);
// 180 less the whole days since the password was set, at least 0; nullopt without a date.
std::optional<int> DaysToPasswordChange(const QDateTime &passwordSet, const QDateTime &now);
// "Følgende adgangskode er genereret:" and the password.
QString SuggestionQuestion(const QString &password);

} // namespace users

// The database work of the user administration on the data module's databases. Every change
// identifies the signed-in user to the shared database first, which checks the change itself.
class TBrugerService
{
public:
    // Tells the shared database which user this attachment acts for, proving it with the
    // password of the sign-in; false when it was refused or no password is known.
    static bool IdentifyOperator(db::Database &shared);
    static bool IdentifyOperator(db::Database &shared, int userId, const QString &password);

    static int NewUserId();
    static TBrugerData LoadUser(int userId);
    // (ID, NIVEAUNAVN) in id order.
    static QList<QPair<int, QString>> Levels();
    // Another user of the unit with that name, any letter case.
    static bool UserNameExists(int unitId, const QString &name, int exceptUserId = 0);
    // The stored code of the user equals the password's code.
    static bool CheckCurrentPassword(int userId, const QString &password);

    // Inserts the user without a password, then stores the password's code through
    // SP_SKIFTADGANGSKODE, in one transaction: no user row is left without a valid code. The
    // audit records follow the commit; a teacher's web user is linked to the staff member only
    // after that. Raises with the Danish text of the failure.
    static void CreateUser(const TBrugerData &user, const QString &password,
                           const std::optional<TLaererKobling> &teacher = std::nullopt);
    // Writes name, level, active flag and failed logins, never the password.
    static void SaveUser(const TBrugerData &user);

    // SP_SKIFTADGANGSKODE in a transaction over the shared and the school database; the STATUS
    // (0 changed, -1 no such user). The audit record tells whether the change was done or
    // refused. A change of one's own password reaches the kept sign-in and the REST identity.
    static int ChangePassword(int userId, const QString &newPassword);
    // The edit window's immediate change through the data module; returns the new code.
    static QString SetPasswordNow(int userId, const QString &newPassword);

    // School codes of the user, and the signed-in user's codes that the user may still get.
    static QStringList UserSchoolCodes(int userId);
    static QStringList AvailableSchoolCodes(int userId, const QStringList &operatorCodes);
    // Adds or removes (remove) the comma list of codes through SP_BRUGERTILSKOLE_NEW_DI.
    static void ChangeSchools(int userId, const QStringList &codes, bool remove);

    // The unit's users as the administration lists them: no teachers' web users.
    static QList<TBrugerListeRaekke> UnitUsers(int unitId);
    // The unit's support row, Id 0 when there is none.
    static TKommunalSupport LoadSupport(int unitId);
    static void SaveSupport(TKommunalSupport &support);

private:
    static void rememberOwnPassword(int userId, const QString &password);
};
