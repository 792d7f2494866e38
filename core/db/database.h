#pragma once

#include "core/db/db_error.h"

#include <functional>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace db {

class Transaction;
class StatementUser;

// One Firebird attachment. The connection text is a file path (embedded engine), "host:path" or
// "host/port:path"; parameters are lines "name=value" (user_name, password, lc_ctype,
// sql_role_name, with or without the "isc_dpb_" prefix). Text is converted with the connection's
// character set, ISO8859_1 unless lc_ctype names another.
class Database
{
public:
    Database() = default;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    void setDatabaseName(const QString &connectionText) { name = connectionText; }
    QString databaseName() const { return name; }
    void setParams(const QStringList &lines) { paramLines = lines; }
    QStringList params() const { return paramLines; }
    QString param(const QString &name) const;
    // Every attachment asks the server to compress its protocol (the server decides); off only to
    // measure the line without it.
    void setWireCompression(bool on) { wireCompression = on; }
    bool wireCompressionRequested() const { return wireCompression; }
    // Whether the server agreed for the open attachment.
    bool wireCompressed() const;

    void connect();
    void disconnect();
    bool connected() const { return attachment != nullptr; }
    // Asks the server something trivial; false when the connection is gone.
    bool ping();

    // Creates the database file (or remote database) the connection text names, in ISO8859_1 and
    // dialect 3, and stays attached to it. Without forced writes for scratch databases of tests.
    void create(bool forcedWrites = true, int pageSize = 8192);
    // Detaches and removes the database.
    void drop();

    void setDefaultTransaction(Transaction *t) { defaultTr = t; }
    Transaction *defaultTransaction() const { return defaultTr; }
    void setDefaultUpdateTransaction(Transaction *t) { defaultUpdateTr = t; }
    Transaction *defaultUpdateTransaction() const { return defaultUpdateTr; }

    // Called (before the error is raised) when an operation finds the connection lost.
    void setOnLostConnect(std::function<void(Database &)> handler) { onLost = std::move(handler); }

    // Data-access internals.
    Firebird::IAttachment *handle() const { return attachment; }
    bool utf8() const;
    void registerUser(StatementUser *u) { users.insert(u); }
    void unregisterUser(StatementUser *u) { users.remove(u); }
    void registerTransaction(Transaction *t) { transactions.insert(t); }
    void unregisterTransaction(Transaction *t) { transactions.remove(t); }
    // Raises the error, first telling the lost-connection handler when the link is gone.
    [[noreturn]] void fail(const EDBException &error);

private:
    QByteArray buildDpb() const;
    void releaseAll();

    QString name;
    QStringList paramLines;
    bool wireCompression = true;
    Firebird::IAttachment *attachment = nullptr;
    Transaction *defaultTr = nullptr;
    Transaction *defaultUpdateTr = nullptr;
    std::function<void(Database &)> onLost;
    QSet<StatementUser *> users;
    QSet<Transaction *> transactions;
};

// Something that holds statement handles of a database: they are released before the database
// detaches and before its transaction ends.
class StatementUser
{
public:
    virtual ~StatementUser() = default;
    virtual void releaseHandles() = 0; // the attachment goes away
    virtual void transactionEnded() {} // commit or rollback closed open cursors
};

// A transaction on one database, or on several at once (a two-phase transaction of the client
// library). Parameters are the engine's tokens: "isc_tpb_read", "isc_tpb_write",
// "isc_tpb_read_committed", "isc_tpb_nowait", "isc_tpb_rec_version", ... (or "read", "write" ...).
class Transaction
{
public:
    static const QStringList readParams;  // read, read committed, no wait, record versions
    static const QStringList writeParams; // write, read committed, no wait, record versions

    explicit Transaction(Database *db = nullptr, QStringList params = writeParams);
    Transaction(Database &db, QStringList params = writeParams)
        : Transaction(&db, std::move(params))
    {}
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    void setDatabase(Database *db);
    void addDatabase(Database *db); // for a transaction across databases
    Database *database() const { return dbs.isEmpty() ? nullptr : dbs.first(); }
    void setParams(const QStringList &tokens) { tpb = tokens; }
    QStringList params() const { return tpb; }

    void start();
    void startIfNeeded()
    {
        if (!active())
            start();
    }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool active() const { return handle != nullptr; }

    // Data-access internals.
    Firebird::ITransaction *nativeHandle() const { return handle; }
    void registerUser(StatementUser *u) { cursorUsers.insert(u); }
    void unregisterUser(StatementUser *u) { cursorUsers.remove(u); }
    void forget(Database *db); // the database detaches: the transaction is gone with it

    // Told after each commit (true) or rollback (false), retaining or not, so that what was
    // posted in the transaction can be kept or undone. One listener per owner.
    void setEndListener(const void *owner, std::function<void(bool committed)> listener);
    void removeEndListener(const void *owner) { endListeners.remove(owner); }

private:
    void ended();
    void notify(bool committed);
    QByteArray buildTpb() const;

    QList<Database *> dbs;
    QStringList tpb;
    Firebird::ITransaction *handle = nullptr;
    QSet<StatementUser *> cursorUsers;
    QHash<const void *, std::function<void(bool)>> endListeners;
};

// Rolls the transaction back when the scope ends without commit(), so an exception never leaves
// a half-written change. Starts the transaction when it is not active.
class TransactionGuard
{
public:
    explicit TransactionGuard(Transaction &t);
    ~TransactionGuard();
    void commit();

private:
    Transaction &tr;
    bool done = false;
};

} // namespace db
