/*
 * Suggests passwords and decides whether a chosen one is acceptable. CheckPassword first tests the
 * composition in memory and then asks the database whether the user has used the password before.
 * Each check can explain a refusal in a message box, and with ShowMessage false only the result is
 * returned.
 */
#include "core/users/handle_password.h"

#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"

#include <memory>
#include <QRandomGenerator>

// Leaves out I, O, i and o, but keeps the digits 1 and 0.
QString THandlePassword::SuggestionAlphabet()
{
    return QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghjklmnpqrstuvwxyz1234567890");
}

// The text repeats the limits tested in CheckStrength; change both together.
QString THandlePassword::WeakPasswordText()
{
    return QStringLiteral("Adgangskoden er ikke sikker nok. \r"
                          "Den skal indeholde mindst 1 tal, \r"
                          "1 stort bogstav, 1 lille bogstav og være  \r"
                          "på minimum 12 tegn.") +
           QString(24, u' ');
}

QString THandlePassword::UsedPasswordText()
{
    return QStringLiteral("Koden må ikke have været brugt inden for de seneste 12 måneder.");
}

QString THandlePassword::SuggestPassword()
{
    // A suggestion becomes a real password: it must not be predictable from a clock seed.
    const QString alphabet = SuggestionAlphabet();
    QRandomGenerator *random = QRandomGenerator::system();
    QString password;
    // bounded excludes its upper limit, so the index stays inside the alphabet. Twelve characters
    // is the minimum length CheckStrength accepts.
    for (int i = 0; i < 12; ++i)
        password += alphabet.at(int(random->bounded(quint32(alphabet.size()))));
    return password;
}

bool THandlePassword::CheckStrength(const QString &Password, bool ShowMessage)
{
    bool upper = false, lower = false, digit = false;
    for (const QChar c : Password) {
        const ushort u = c.unicode();
        // The codes beyond A to Z are Å, Æ and Ø, and below å, æ and ø. Other letters, such as é,
        // count only towards the length. "Sommerferie1" has exactly 12 characters and passes;
        // "sommerferie1" fails for want of a capital.
        upper = upper || (u >= 'A' && u <= 'Z') || u == 197 || u == 198 || u == 216;
        lower = lower || (u >= 'a' && u <= 'z') || u == 229 || u == 230 || u == 248;
        digit = digit || (u >= '0' && u <= '9');
    }
    const bool strong = Password.size() >= 12 && upper && lower && digit;
    if (!strong && ShowMessage)
        Dialogs().showMessage(WeakPasswordText(), QStringLiteral("Information"),
                              dialogs::MessageKind::Information);
    return strong;
}

bool THandlePassword::CheckHistory(const QString &Password, int UserId, bool ShowMessage,
                                   db::Database &Database)
{
    db::Transaction *read = Database.defaultTransaction();
    // Holds the fallback transaction when the database has no default one; declared before the
    // query so that it outlives it.
    std::unique_ptr<db::Transaction> own;
    if (!read) {
        own = std::make_unique<db::Transaction>(Database, db::Transaction::readParams);
        read = own.get();
    }
    // The database compares: the login reads no code. A longer password never had a stored code.
    if (Password.size() > 100)
        return true;
    db::Query q(&Database, read, "SELECT BRUGT FROM SP_TJEKPWHISTORIK(:USER_ID, :PASSWORD)");
    q.setParam("USER_ID", UserId);
    q.setParam("PASSWORD", Password);
    q.execQuery();
    // No row counts as unused, just like a 0.
    const bool unused = q.eof() || q.field(0).asInteger() == 0;
    // Closed before the message, so the result is not kept open while the user reads it.
    q.close();
    if (!unused && ShowMessage)
        Dialogs().showMessage(UsedPasswordText(), QStringLiteral("Information"),
                              dialogs::MessageKind::Information);
    return unused;
}

// The && stops at a weak password: it is never sent to the database, and the user sees at most one
// message.
bool THandlePassword::CheckPassword(const QString &Password, int UserId, bool ShowMessage,
                                    db::Database &Database)
{
    return CheckStrength(Password, ShowMessage) &&
           CheckHistory(Password, UserId, ShowMessage, Database);
}
