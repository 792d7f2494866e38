#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TSkole;

namespace db {
class DataSet;
class Database;
} // namespace db

// The mailbox of the schools in the shared database (TBESKED): what other windows call to send a
// message, count the unread ones and find a school's code.

// The SKOLEKODE of the school with that id, read on the school database; 0 when there is none.
int GetSkolekodeForSkoleId(int SkoleId);

// SendBesked from the code of the given school.
void SendBeskedFraSkole(const TSkole &FraSkole, int TilSkolekode, const QString &Emne,
                        const QString &Indhold);

// Inserts the message, sent now, in a transaction of its own on the shared database and commits
// it. A message that cannot be stored as it is (ValidateBesked) is refused with its reason before
// anything is written; a failed insert is rolled back and raises "Besked til ZopPostKasse
// fejlede.". The shared database is acquired and released again.
void SendBesked(int FraSkolekode, int TilSkolekode, const QString &Emne, const QString &Indhold);

// The messages to the school code that its recipient has neither read nor deleted, sent at or
// after FraDato.
int AntalUlaesteBeskeder(int Skolekode, const QDateTime &FraDato);

// One plain-text message from the support sender code to every school using the program of the
// chosen kinds, each in its own transaction; stops at the first failure, keeping what was sent.
// Only a user with in-house support access may send it, and the shared database checks the same.
// Ends with "Beskeder er nu sendt!".
void BroadcastSupportMessage(const QString &Emne, const QString &Besked, bool Forvaltninger,
                             bool Privatskoler, bool OffentligeSkoler);

// The codes whose mail the current school's mailbox shows: those of the school's departments
// followed by its own.
QList<int> MailboxSchoolCodes(const TSkole &Skole);

// The folders of a mailbox on a data set of the shared database.
class TBeskedSystem
{
public:
    enum Bakke { Modtaget = 1, Afsendt = 2 };

    explicit TBeskedSystem(db::Database &Shared);

    // Opens the folder's messages to (received) or from (sent) the school codes, newest first;
    // deleting a row hides it from that folder only.
    void OpenFolder(db::DataSet &DataSet, const QList<int> &SchoolCodes, int Bakke);
    void OpenReceived(db::DataSet &DataSet, const QList<int> &SchoolCodes);
    void OpenSent(db::DataSet &DataSet, const QList<int> &SchoolCodes);

    static QString Columns();

private:
    db::Database &shared;
};
