#pragma once

#include "core/cpr/cpr_direkte_svar.h"

#include <memory>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Database;
class Transaction;
} // namespace db

// The client side of the civil-register arrangement: fictitious CPR numbers and immediate
// look-ups from the web service, and the subscriptions of TTPR_ABONNEMENT through the database's
// procedures. Off (every operation but the fictitious number does nothing) in the test
// environment, for a school without a database of its own, and on a database that is no PDB.
class TCPRService
{
public:
    TCPRService(db::Database &database, bool isPdb, bool harEgenDatabase, bool testMode,
                const QString &subscriberIdent);
    ~TCPRService();
    TCPRService(const TCPRService &) = delete;
    TCPRService &operator=(const TCPRService &) = delete;

    db::Database &Database;
    bool TestMode;
    bool HarEgenDatabase;
    QString SubscriberIdent;
    bool IsPdb;

    bool Enabled() const { return !TestMode && HarEgenDatabase && IsPdb; }

    // kon: 1 girl, 2 boy. The ten digits of a successful answer; empty on any failure, never
    // raising for one.
    QString GetFiktivtPersonnummer(int kon, const QDate &foedselsdag);
    // Asks the register service to look the number up now; raises BrenvikWebserviceException
    // when the service answers with an error status, EHttpsException when it cannot be reached.
    void CallCprDirekte(const QString &cpr);
    // As CallCprDirekte, reading the person the register answers with: none when the service is
    // off, the number is not ten characters or the register sent nobody back. Raises as
    // CallCprDirekte (with the service's own text), and ECprDirekteSvar for a reply that cannot
    // be used.
    std::optional<TCprDirektePerson> CprDirekteOpslag(const QString &cpr);

    // A null or invalid date variant means no date.
    void AbonnerPerson(const QString &cpr, const QVariant &fraDato, const QVariant &tilDato);
    void AbonnerPersonInTransaction(const QString &cpr, const QVariant &fraDato,
                                    const QVariant &tilDato, db::Transaction &transaction,
                                    bool commit);
    void KontrollerAbonnement(int elevId);
    void FjernForaeldreAbonnement(int elevPersonId, const QDate &workDate);
    // After a person's CPR number changed (or was confirmed): the old number's subscription ends
    // yesterday; the new one is opened today when aktiv and ended yesterday when not. Only for a
    // person with a current base class or a waiting-list entry.
    void OpdaterAbonnement(bool aktiv, int personId, const QString &nyCpr,
                           const QString &gammelCpr);

    // The text each subscription change carries to the database.
    static QString KlientOplysninger() { return QStringLiteral("Zop klient cpr service (auto)"); }

private:
    db::Transaction &updateTransaction();
    std::unique_ptr<db::Transaction> ownTransaction;
};

// The steps of one immediate register look-up, stored as one CPRDIREKTE_LOG row.
class TLogCprDirekte
{
public:
    // Adds the line "Start".
    TLogCprDirekte(db::Database &database, const QString &schoolCode, const QString &cpr);

    QString SchoolCode;
    QString Cpr;
    QStringList Lines;

    // Adds the local date and time, a blank and the text.
    void AddLine(const QString &text);
    // Adds "Slut" and stores the record in a transaction of its own.
    void Save();

private:
    db::Database &database;
};
