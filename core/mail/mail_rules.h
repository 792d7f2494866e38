#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
class Transaction;
} // namespace db

// One person of the e-mail window.
struct TMailPerson
{
    int Id = 0; // set for relations only
    QString Name;
    QString Email;
};

// Where the persons' addresses come from.
enum class TMailSource { Persons, Relations, Staff };

// The persons of the id list (read as integers) with their private address, or with the work
// address (EMAIL_ARB) for staff.
std::vector<TMailPerson> HentMailPersoner(db::Database &database, db::Transaction &transaction,
                                          const QString &personIds, TMailSource source);

// The relation persons marked as mail receivers of the pupils (persons with status 90 left out):
// their ids (a relation of two pupils twice) and a line "<relation id>=<pupil name>" each.
// Raises std::runtime_error "Fejl ved oprettelse af listen af relationer for email afsendelse. "
// followed by the cause.
void CollectRelationsForEmail(db::Database &database, db::Transaction &transaction,
                              const QString &pupilIds, QStringList &pupilNames,
                              QString &relationIds);

// The pupil name of the first "<id>=<name>" line for the id; empty when none.
QString PupilNameOf(const QStringList &pupilNames, int relationId);

// Above this many receivers the user is asked first: mail programs limit the addresses.
constexpr int MaxMailReceiversWithoutQuestion = 60;
QString TooManyReceiversQuestion(int count);

// "mailto:" + To, "?cc=" + Cc, "&bcc=" or "?bcc=" + Bcc; addresses of a group joined with ";",
// each address percent-encoded so that no character of it can start another field.
QString BuildMailto(const QStringList &to, const QStringList &cc, const QStringList &bcc);
