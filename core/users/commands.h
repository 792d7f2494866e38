#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

class TLogRepository;

namespace db {
class Query;
}

// The program's own error exceptions; RunCommand shows them.
class TBaseZopException : public std::runtime_error
{
public:
    explicit TBaseZopException(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

class TZopBrugerKunneIkkeSlettesException : public TBaseZopException
{
public:
    explicit TZopBrugerKunneIkkeSlettesException(const QString &causeMessage);
};

// One administrative operation as a unit: its statements in one transaction and an audit record
// of the outcome, tagged with the command's own trace id.
class TBaseCommand
{
public:
    explicit TBaseCommand(TLogRepository &LogRepository);
    virtual ~TBaseCommand() = default;

    QString GetTraceId() const { return TraceId; }
    virtual void Execute() = 0;

protected:
    // The queries share the first one's transaction, which may span several databases.
    void RunInTransaction(const std::vector<db::Query *> &Queries);

    QString TraceId;
    TLogRepository &LogRepository;
};

// Marks a user of the client deleted.
class TSletZopBrugerCommand : public TBaseCommand
{
public:
    TSletZopBrugerCommand(TLogRepository &LogRepository, int OperatorId, int UserId);
    void Execute() override;

    int UserId = 0;
    int OperatorId = 0;
};

// Runs and destroys the command; a TBaseZopException is shown as an error box with ErrorMessage,
// anything else propagates.
void RunCommand(TBaseCommand *Command, const QString &ErrorMessage);

// The name of a user of the client; empty when there is none.
QString GetBrugerNavn(int UserId);
