#pragma once

#include <chrono>
#include <memory>
#include <QByteArray>
#include <QString>

class TGelfFormat;
class TAccessLogFormat;
class TZopAuditLogFormat;
class TpzJSONobject;
class THTTPS;

// One POST of a log body on a thread of its own that ends and frees itself. Everything it needs
// (body, URL, client with its headers and trust) is copied on the starting thread, so it shares
// nothing with the rest of the program. A failure loses the record quietly; nothing is retried.
class THTTPLogThread
{
public:
    THTTPLogThread(const QString &Path, const QByteArray &Json);
    virtual ~THTTPLogThread();
    THTTPLogThread(const THTTPLogThread &) = delete;
    THTTPLogThread &operator=(const THTTPLogThread &) = delete;

    // Hands the object to a new thread, which deletes it when done.
    static void Start(std::unique_ptr<THTTPLogThread> Thread);

protected:
    virtual const char *ClassName() const { return "THTTPLogThread"; }
    virtual void SendLog();

    QByteArray Json;
    QString Url;
    std::unique_ptr<THTTPS> Client;

private:
    void Execute();
};

#define ZOP_LOG_THREAD(Name, Path)                                                                 \
    class Name : public THTTPLogThread                                                             \
    {                                                                                              \
    public:                                                                                        \
        explicit Name(const QByteArray &Json)                                                      \
            : THTTPLogThread(QStringLiteral(Path), Json)                                           \
        {}                                                                                         \
                                                                                                   \
    protected:                                                                                     \
        const char *ClassName() const override { return #Name; }                                   \
    };

ZOP_LOG_THREAD(THTTPApplicationLogThread, "/api/ZopLog/ApplicationLog")
ZOP_LOG_THREAD(THTTPParagraf19LogThread, "/api/ZopLog/Paragraf19Log")
ZOP_LOG_THREAD(THTTPAccessLogThread, "/api/ZopLog/AccessLog")
ZOP_LOG_THREAD(THTTPAuditLogThread, "/api/ZopLog/AuditLog")
ZOP_LOG_THREAD(THTTPFlatAuditLogThread, "/api/Log/AuditLog")
ZOP_LOG_THREAD(THTTPFlatParagraf19LogThread, "/api/Log/Paragraf19Log")
#undef ZOP_LOG_THREAD

// The caller keeps the record; a null record sends nothing.
void SendApplicationLog(const TGelfFormat *Record);
void SendParagraf19Log(const TGelfFormat *Record);
void SendAccessLog(const TAccessLogFormat *Record);
void SendAuditLog(const TZopAuditLogFormat *Record);

// The older flat messages: the caller's members, then the identity members and the machine
// description. Json is taken over (null: an empty object).
void PostFlatAuditLog(const QString &Message, std::unique_ptr<TpzJSONobject> Json,
                      const QString &ActorId, const QString &ActorContext);
void PostFlatParagraf19LogAs(const QString &Message, std::unique_ptr<TpzJSONobject> Json,
                             const QString &ActorId, const QString &ActorContext);
// As the signed-in user.
void PostFlatParagraf19Log(const QString &Message, std::unique_ptr<TpzJSONobject> Json);

// ",\"_MachineEnvInfo\": {...}", built once on the main thread.
QString GetMachineEnvInfo();
void SetThreadNameForDebugger(const QString &Name);

// Waits until no log post is running, at most timeout; false when some still run. For the
// program's end and for tests.
bool WaitForLogPosts(std::chrono::milliseconds timeout);
