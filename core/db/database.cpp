/*
 * Wraps Firebird attachments and transactions of the client library. A Database turns its
 * "name=value" lines into a parameter buffer, attaches with it, and keeps sets of the statement
 * holders and transactions registered with it. A Transaction builds its own buffer from tokens and
 * starts only when its databases are already connected. Before a detach or drop the statement
 * holders give up their handles and the registered transactions are then rolled back, while the
 * attachment still exists. Commit and rollback, retaining or not, tell the end listeners, and
 * their engine errors go through Database::fail, which reports a lost link before it throws.
 */
#include "core/db/database.h"

#include "core/db/fb_api.h"

#include <ibase.h>
#include <QHash>

using namespace Firebird;

namespace db {

namespace {

// isInt decides in buildDpb between insertInt and insertString, so it must fit the form the engine
// expects for the tag.
struct DpbName
{
    unsigned char tag;
    bool isInt;
};

// Keys are in the form stripPrefix returns: lower case, no prefix. "user" and "user_name" share a
// tag here, but param() compares the keys as written, so param("user_name") does not find a line
// "user=X".
const QHash<QString, DpbName> &dpbNames()
{
    static const QHash<QString, DpbName> names = {
        {"user_name", {isc_dpb_user_name, false}},
        {"user", {isc_dpb_user_name, false}},
        {"password", {isc_dpb_password, false}},
        {"lc_ctype", {isc_dpb_lc_ctype, false}},
        {"sql_role_name", {isc_dpb_sql_role_name, false}},
        {"sql_dialect", {isc_dpb_sql_dialect, true}},
        {"num_buffers", {isc_dpb_num_buffers, true}},
        {"connect_timeout", {isc_dpb_connect_timeout, true}},
    };
    return names;
}

// The tokens listed here take no value; buildTpb writes each one as a bare tag.
const QHash<QString, unsigned char> &tpbTokens()
{
    static const QHash<QString, unsigned char> tokens = {
        {"consistency", isc_tpb_consistency},
        {"concurrency", isc_tpb_concurrency},
        {"shared", isc_tpb_shared},
        {"protected", isc_tpb_protected},
        {"exclusive", isc_tpb_exclusive},
        {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
        {"ignore_limbo", isc_tpb_ignore_limbo},
        {"read_committed", isc_tpb_read_committed},
        {"autocommit", isc_tpb_autocommit},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"restart_requests", isc_tpb_restart_requests},
        {"no_auto_undo", isc_tpb_no_auto_undo},
    };
    return tokens;
}

// " ISC_DPB_User_Name " becomes "user_name". The name is lowered before the comparison, so the
// prefix passed in must itself be lower case.
QString stripPrefix(QString name, const char *prefix)
{
    name = name.trimmed().toLower();
    if (name.startsWith(QLatin1String(prefix)))
        name.remove(0, int(strlen(prefix)));
    return name;
}

} // namespace

// ---- Database ---------------------------------------------------------------------------------

Database::~Database()
{
    try {
        disconnect();
    } catch (...) {
        // The attachment is gone either way; nothing to tell from a destructor.
    }
}

// The first line with a matching key wins. The value comes back as written, spaces included, and
// an empty result can mean a missing line as well as an empty value.
QString Database::param(const QString &wanted) const
{
    const QString key = stripPrefix(wanted, "isc_dpb_");
    for (const QString &line : paramLines) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && stripPrefix(line.left(eq), "isc_dpb_") == key)
            return line.mid(eq + 1);
    }
    return {};
}

bool Database::utf8() const
{
    return fb::charsetFromName(param("lc_ctype")) == fb::Charset::Utf8;
}

// Called inside fb::guarded by connect() and create(). An unknown key stops the connection with an
// exception instead of being skipped, so a misspelt parameter is noticed.
QByteArray Database::buildDpb() const
{
    fb::Status status;
    IXpbBuilder *dpb = fb::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    bool charsetGiven = false;
    for (const QString &line : paramLines) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        // "sql_dialect=3" gives the key "sql_dialect" and the value "3"; a line without "=" is a
        // key with an empty value. Only the key is trimmed.
        const QString key = stripPrefix(eq < 0 ? line : line.left(eq), "isc_dpb_");
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        const auto it = dpbNames().find(key);
        if (it == dpbNames().end()) {
            dpb->dispose();
            throw EDBException(QStringLiteral("Ukendt forbindelsesparameter: %1").arg(key));
        }
        // toInt() yields 0 for text that is not a number, and that 0 is sent.
        if (it->isInt)
            dpb->insertInt(&status, it->tag, value.toInt());
        else
            dpb->insertString(&status, it->tag, value.toUtf8().constData());
        charsetGiven = charsetGiven || it->tag == isc_dpb_lc_ctype;
    }
    // Added only when no line named a character set, so an explicit lc_ctype is never followed by
    // a second, contradicting entry.
    if (!charsetGiven)
        dpb->insertString(&status, isc_dpb_lc_ctype, "ISO8859_1");
    // The protocol stays enciphered; its compression happens before the cipher.
    dpb->insertString(&status, isc_dpb_config,
                      wireCompression ? "WireCompression = true" : "WireCompression = false");
    // The buffer belongs to the builder, so its bytes are copied before dispose().
    QByteArray bytes(reinterpret_cast<const char *>(dpb->getBuffer(&status)),
                     dpb->getBufferLength(&status));
    dpb->dispose();
    return bytes;
}

void Database::connect()
{
    // Connecting twice is harmless: the open attachment stays, even if the name or parameters were
    // changed since.
    if (attachment)
        return;
    const QByteArray dpb = fb::guarded([&] { return buildDpb(); });
    const QByteArray path = name.toUtf8();
    fb::guarded([&] {
        fb::Status status;
        attachment = fb::provider()->attachDatabase(
            &status, path.constData(), dpb.size(),
            reinterpret_cast<const unsigned char *>(dpb.constData()));
    });
}

void Database::create(bool forcedWrites, int pageSize)
{
    if (attachment)
        return;
    QByteArray dpb = fb::guarded([&] { return buildDpb(); });
    fb::guarded([&] {
        fb::Status status;
        // The connection parameters are loaded into a second builder, which then adds what only a
        // new database needs.
        IXpbBuilder *b = fb::util()->getXpbBuilder(
            &status, IXpbBuilder::DPB, reinterpret_cast<const unsigned char *>(dpb.constData()),
            dpb.size());
        b->insertInt(&status, isc_dpb_page_size, pageSize);
        b->insertString(&status, isc_dpb_set_db_charset, "ISO8859_1");
        b->insertInt(&status, isc_dpb_sql_dialect, 3);
        b->insertInt(&status, isc_dpb_force_write, forcedWrites ? 1 : 0);
        const QByteArray path = name.toUtf8();
        // The builder must be disposed on failure too; the exception then travels on to
        // fb::guarded.
        try {
            attachment = fb::provider()->createDatabase(
                &status, path.constData(), b->getBufferLength(&status), b->getBuffer(&status));
        } catch (...) {
            b->dispose();
            throw;
        }
        b->dispose();
    });
}

// Statements go first, because their handles belong to the attachment and may have cursors open in
// the transactions rolled back next. Both loops run over copies, so a user or transaction that
// unregisters itself meanwhile does not disturb the iteration.
void Database::releaseAll()
{
    for (StatementUser *u : QSet<StatementUser *>(users))
        u->releaseHandles();
    for (Transaction *t : QSet<Transaction *>(transactions))
        t->forget(this);
}

void Database::disconnect()
{
    if (!attachment)
        return;
    // Must come before the pointer is cleared: the handles being released still need a living
    // attachment.
    releaseAll();
    IAttachment *a = attachment;
    // Cleared before the engine is called, so connected() is false whether or not the detach
    // succeeds.
    attachment = nullptr;
    try {
        fb::Status status;
        a->detach(&status);
    } catch (const FbException &) {
        // A lost link cannot be detached cleanly; the handle is freed all the same.
        a->release();
    }
}

void Database::drop()
{
    // Dropping needs an attachment, so a closed database is first connected with its current name
    // and parameters.
    if (!attachment)
        connect();
    releaseAll();
    IAttachment *a = attachment;
    attachment = nullptr;
    fb::guarded([&] {
        fb::Status status;
        a->dropDatabase(&status);
    });
}

// A failed ping leaves the attachment pointer in place: connected() stays true until disconnect()
// is called.
bool Database::ping()
{
    if (!attachment)
        return false;
    try {
        fb::Status status;
        attachment->ping(&status);
        return true;
    } catch (const FbException &) {
        return false;
    }
}

bool Database::wireCompressed() const
{
    if (!attachment)
        return false;
    const unsigned char items[] = {fb_info_conn_flags, isc_info_end};
    unsigned char buffer[32] = {};
    fb::guarded([&] {
        fb::Status status;
        attachment->getInfo(&status, sizeof items, items, sizeof buffer, buffer);
    });
    // item, 2-byte length, value little-endian
    if (buffer[0] != fb_info_conn_flags)
        return false;
    // The bytes 4, 0 give length 4; value bytes 1, 1, 0, 0 then give 1 | 1 << 8 = 257. At most
    // four bytes are read, as many as fit the int.
    const int length = buffer[1] | (buffer[2] << 8);
    int flags = 0;
    for (int i = 0; i < length && i < 4; ++i)
        flags |= buffer[3 + i] << (8 * i);
    return (flags & isc_dpb_addr_flag_conn_compressed) != 0;
}

void Database::fail(const EDBException &error)
{
    // The handler runs while the attachment pointer is still set, and only for a lost connection;
    // the error is raised in either case.
    if (error.isLostConnection() && onLost)
        onLost(*this);
    db::raise(error);
}

// ---- Transaction ------------------------------------------------------------------------------

const QStringList Transaction::readParams = {"isc_tpb_read", "isc_tpb_read_committed",
                                             "isc_tpb_nowait", "isc_tpb_rec_version"};
const QStringList Transaction::writeParams = {"isc_tpb_write", "isc_tpb_read_committed",
                                              "isc_tpb_nowait", "isc_tpb_rec_version"};

Transaction::Transaction(Database *db, QStringList params)
    : tpb(std::move(params))
{
    if (db)
        addDatabase(db);
}

// Rolls back what is still open, which also tells the listeners, and swallows errors since a
// destructor must not throw. The databases are used here to unregister, so they must outlive the
// transaction or be taken away with setDatabase().
Transaction::~Transaction()
{
    if (handle) {
        try {
            rollback();
        } catch (...) {
        }
    }
    for (Database *d : dbs)
        d->unregisterTransaction(this);
}

void Transaction::setDatabase(Database *db)
{
    for (Database *d : dbs)
        d->unregisterTransaction(this);
    dbs.clear();
    if (db)
        addDatabase(db);
}

// Adding the same database twice has no effect. The first one added is the one database() returns
// and the one whose fail() reports engine errors.
void Transaction::addDatabase(Database *db)
{
    if (!dbs.contains(db)) {
        dbs << db;
        db->registerTransaction(this);
    }
}

// Tokens are written in the order of the list. An unknown one throws before anything reaches the
// engine.
QByteArray Transaction::buildTpb() const
{
    fb::Status status;
    IXpbBuilder *b = fb::util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
    for (const QString &token : tpb) {
        const QString key = stripPrefix(token, "isc_tpb_");
        const auto it = tpbTokens().find(key);
        if (it == tpbTokens().end()) {
            b->dispose();
            throw EDBException(QStringLiteral("Ukendt transaktionsparameter: %1").arg(token));
        }
        b->insertTag(&status, *it);
    }
    QByteArray bytes(reinterpret_cast<const char *>(b->getBuffer(&status)),
                     b->getBufferLength(&status));
    b->dispose();
    return bytes;
}

void Transaction::start()
{
    if (handle)
        throw EDBException(QStringLiteral("Transaktionen er allerede startet."));
    if (dbs.isEmpty())
        throw EDBException(QStringLiteral("Transaktionen har ingen database."));
    // Checked for the whole list before the engine is called, since handle() is null for a closed
    // database.
    for (Database *d : dbs) {
        if (!d->connected())
            throw EDBException(QStringLiteral("Databasen er ikke forbundet."));
    }
    const QByteArray params = fb::guarded([&] { return buildTpb(); });
    const auto *bytes = reinterpret_cast<const unsigned char *>(params.constData());
    try {
        fb::Status status;
        // One database starts directly on its attachment. Several go through the coordinator,
        // which returns a single handle for them together; each gets the same parameters.
        if (dbs.size() == 1) {
            handle = dbs.first()->handle()->startTransaction(&status, params.size(), bytes);
        } else {
            IDtcStart *builder = fb::master()->getDtc()->startBuilder(&status);
            for (Database *d : dbs)
                builder->addWithTpb(&status, d->handle(), params.size(), bytes);
            handle = builder->start(&status); // disposes the builder
        }
    } catch (const FbException &e) {
        dbs.first()->fail(fb::toError(e));
    }
}

void Transaction::setEndListener(const void *owner, std::function<void(bool)> listener)
{
    // Inserting under an owner that is already present replaces its listener, so setting it again
    // does not cause double notification.
    endListeners.insert(owner, std::move(listener));
}

void Transaction::notify(bool committed)
{
    // A listener may remove itself while it is told.
    const auto listeners = endListeners;
    for (const auto &listener : listeners)
        listener(committed);
}

// Users are told once and then dropped, so a statement must register again for the next
// transaction. The copy allows a user to unregister while it is told.
void Transaction::ended()
{
    for (StatementUser *u : QSet<StatementUser *>(cursorUsers))
        u->transactionEnded();
    cursorUsers.clear();
}

void Transaction::commit()
{
    if (!handle)
        throw EDBException(QStringLiteral("Transaktionen er ikke startet."));
    ended();
    try {
        fb::Status status;
        handle->commit(&status);
        // A successful commit frees the engine's object, so the pointer is only cleared. After a
        // failed commit it stays set: the transaction is still active and can be rolled back, and
        // the listeners are not told.
        handle = nullptr;
    } catch (const FbException &e) {
        dbs.first()->fail(fb::toError(e));
    }
    notify(true);
}

// The handle stays valid and ended() is not called, so open cursors remain registered. Listeners
// are told as for a full commit, because the work so far is now permanent.
void Transaction::commitRetaining()
{
    if (!handle)
        throw EDBException(QStringLiteral("Transaktionen er ikke startet."));
    try {
        fb::Status status;
        handle->commitRetaining(&status);
    } catch (const FbException &e) {
        dbs.first()->fail(fb::toError(e));
    }
    notify(true);
}

void Transaction::rollback()
{
    if (!handle)
        return;
    ended();
    ITransaction *t = handle;
    // Cleared before the listeners run, so they see active() as false and a nested rollback()
    // returns at once.
    handle = nullptr;
    notify(false); // whatever the engine says, nothing of the transaction stays
    try {
        fb::Status status;
        t->rollback(&status);
    } catch (const FbException &e) {
        // A failed rollback does not free the engine's object, so it is released by hand before
        // the error is raised.
        t->release();
        dbs.first()->fail(fb::toError(e));
    }
}

void Transaction::rollbackRetaining()
{
    if (!handle)
        return;
    try {
        fb::Status status;
        handle->rollbackRetaining(&status);
    } catch (const FbException &e) {
        dbs.first()->fail(fb::toError(e));
    }
    notify(false);
}

// Errors are swallowed, since the attachment is going away. A transaction across several databases
// is rolled back as a whole when one of them detaches. The database stays in the list, so the
// transaction can be started again after a reconnect.
void Transaction::forget(Database *db)
{
    if (handle && dbs.contains(db)) {
        ended();
        try {
            fb::Status status;
            handle->rollback(&status);
        } catch (const FbException &) {
            handle->release();
        }
        handle = nullptr;
        notify(false);
    }
}

// ---- TransactionGuard -------------------------------------------------------------------------

TransactionGuard::TransactionGuard(Transaction &t)
    : tr(t)
{
    // A transaction that was already active is taken over: the guard's commit or rollback then
    // covers the earlier work in it too.
    tr.startIfNeeded();
}

TransactionGuard::~TransactionGuard()
{
    if (!done) {
        try {
            tr.rollback();
        } catch (...) {
        }
    }
}

void TransactionGuard::commit()
{
    // done is set only after the commit returned. If it throws, the destructor still rolls back.
    tr.commit();
    done = true;
}

} // namespace db
