#pragma once

#include "core/db/database.h"
#include "core/db/value.h"

#include <memory>
#include <QHash>

namespace db {

namespace detail {
class Statement;
}

// One statement with ":NAME" parameters, run in a transaction. A SELECT (also from a procedure)
// opens on its first row; EXECUTE PROCEDURE and statements with RETURNING give their output row.
// The transaction is started when it is not active. Values are always bound, never pasted.
class Query : public StatementUser
{
public:
    Query(Database *db = nullptr, Transaction *tr = nullptr, const QString &sql = {});
    Query(Database &db, Transaction &tr, const QString &sql = {})
        : Query(&db, &tr, sql)
    {}
    ~Query() override;
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setDatabase(Database *db);
    Database *database() const { return dbPtr; }
    void setTransaction(Transaction *tr) { trPtr = tr; }
    Transaction *transaction() const { return trPtr; }
    void setSQL(const QString &sql);
    QString sql() const { return text; }
    // Off: the text goes to the engine as it stands, for procedure bodies and scripts.
    void setParamCheck(bool on);

    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const { return values.value(name.toUpper()); }
    void clearParams() { values.clear(); }
    QStringList paramNames() const;

    void prepare();
    // The engine's plan of the statement, prepared if need be; detailed is the explained form.
    QString plan(bool detailed = false);
    void execQuery();
    void close();

    bool open() const { return hasRow || cursorOpen(); }
    bool eof() const { return !hasRow; }
    void next();

    int fieldCount() const;
    QString fieldName(int index) const;
    bool hasField(const QString &name) const;
    Value field(int index) const;
    Value fieldByName(const QString &name) const; // raises when the statement has no such field

    // StatementUser
    void releaseHandles() override;
    void transactionEnded() override;

private:
    bool cursorOpen() const;
    void ensurePrepared();

    Database *dbPtr = nullptr;
    Transaction *trPtr = nullptr;
    QString text;
    bool paramCheck = true;
    QHash<QString, QVariant> values;
    std::unique_ptr<detail::Statement> stmt;
    bool hasRow = false;
};

} // namespace db
