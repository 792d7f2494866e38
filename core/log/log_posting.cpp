/*
 * Sends log records to the service without holding up the caller. The record is turned into JSON
 * on the calling thread, wrapped in a THTTPLogThread and handed to Start, which runs it on a
 * detached thread. A failed post is dropped silently. A shared count of running posts lets
 * WaitForLogPosts give them time to finish, for instance before the program ends. Flat messages
 * take the same path, but are built from a JSON object of the caller, with fixed members and
 * machine details added.
 */
#include "core/log/log_posting.h"

#include "core/json/json_value.h"
#include "core/log/log_format.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <thread>
#include <unistd.h>

namespace {

// Never destroyed: a post still running at the program's end may touch it after static
// destructors have run.
struct RunningPosts
{
    std::mutex mutex;
    std::condition_variable done;
    // Posts started and not yet finished; read and changed only with the mutex held.
    int count = 0;
};

RunningPosts &runningPosts()
{
    static auto *posts = new RunningPosts;
    return *posts;
}

void postRecord(std::unique_ptr<THTTPLogThread> thread)
{
    THTTPLogThread::Start(std::move(thread));
}

bool harEgenDatabase()
{
    const TSkole *skole = Bruger().Skole.get();
    return skole && skole->DbEjerId % 1000000 != 0;
}

// Thread selects the kind of post; the message is built the same way for both flat logs.
template <class Thread>
void postFlat(const QString &message, std::unique_ptr<TpzJSONobject> json, const QString &actorId,
              const QString &actorContext)
{
    const QString machine = GetMachineEnvInfo();
    // Null is allowed and means no members of the caller's own. The loop below runs backwards so
    // that a deletion does not shift the members still to be checked.
    if (!json)
        json = std::make_unique<TpzJSONobject>();
    // Flat messages may carry objects the caller filled from a form; no secret leaves with them.
    for (int i = json->GetCount() - 1; i >= 0; --i)
        if (IsSecretLogName(json->NameAt(i)))
            json->Delete(i);
    const auto add = [&](const char *name, const QString &value) {
        json->AddNode(QString::fromLatin1(name), TpzJSONstring::NewFrom(value));
    };
    json->AddBoolean(QStringLiteral("HarEgenDatabase"), harEgenDatabase());
    add("short_message", message);
    add("clientTimestamp",
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    add("actor_id", actorId);
    add("actor_context", actorContext);
    add("systemIdent", QStringLiteral("ZopClient"));
    add("app_name", QStringLiteral("ZopClient"));
    add("AppName", QStringLiteral("ZopClient"));
    add("customer", Bruger().GetAktuelSkoleKode());
    QByteArray text = TpzJSON::ToText(json.get());
    // Splices ready-made text into the object: the closing brace goes, the machine text with its
    // leading comma follows, and a new brace closes it. That comma needs a member before it, which
    // the ones added above guarantee.
    text.chop(1);
    text += machine.toUtf8() + '}';
    json.reset();
    postRecord(std::make_unique<Thread>(text));
}

} // namespace

THTTPLogThread::THTTPLogThread(const QString &Path, const QByteArray &Json)
    : Json(Json)
    , Url(ApiUrl(Path))
    , Client(CreateRestClient())
{
    // Read here, so that the thread reads no settings of its own.
    Client->SetCaFile(THTTPS::TrustedCaFile());
}

THTTPLogThread::~THTTPLogThread() = default;

void THTTPLogThread::Start(std::unique_ptr<THTTPLogThread> Thread)
{
    // An empty address drops the record before it is counted.
    if (!Thread || Thread->Url.isEmpty())
        return;
    RunningPosts &posts = runningPosts();
    {
        // Counted before the thread exists; if the thread did this itself, WaitForLogPosts could
        // see zero and return before the post had begun.
        std::lock_guard lock(posts.mutex);
        ++posts.count;
    }
    try {
        std::thread([thread = std::move(Thread)]() mutable {
            thread->Execute();
            // The object and its client are destroyed before the count falls, so a count of zero
            // means that none is still in use.
            thread.reset();
            RunningPosts &posts = runningPosts();
            std::lock_guard lock(posts.mutex);
            --posts.count;
            posts.done.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the record is lost, as any failed post.
        std::lock_guard lock(posts.mutex);
        // The lambda never ran, so its count is taken back here; otherwise WaitForLogPosts would
        // wait out its full timeout.
        --posts.count;
        posts.done.notify_all();
    }
}

void THTTPLogThread::Execute()
{
    SetThreadNameForDebugger(QString::fromLatin1(ClassName()));
    try {
        // An exception leaving a thread's function ends the whole program, so a failed post must
        // stop here.
        SendLog();
    } catch (...) {
    }
}

void THTTPLogThread::SendLog()
{
    Client->PostJson(Url, Json);
}

// The JSON is made before returning, so the caller may change or free the record at once. The
// function called, not the record's "logtype", decides where it goes.
void SendApplicationLog(const TGelfFormat *Record)
{
    if (Record)
        postRecord(std::make_unique<THTTPApplicationLogThread>(Record->ToJSON()));
}

void SendParagraf19Log(const TGelfFormat *Record)
{
    if (Record)
        postRecord(std::make_unique<THTTPParagraf19LogThread>(Record->ToJSON()));
}

void SendAccessLog(const TAccessLogFormat *Record)
{
    if (Record)
        postRecord(std::make_unique<THTTPAccessLogThread>(Record->ToJSON()));
}

void SendAuditLog(const TZopAuditLogFormat *Record)
{
    if (Record)
        postRecord(std::make_unique<THTTPAuditLogThread>(Record->ToJSON()));
}

void PostFlatAuditLog(const QString &Message, std::unique_ptr<TpzJSONobject> Json,
                      const QString &ActorId, const QString &ActorContext)
{
    postFlat<THTTPFlatAuditLogThread>(Message, std::move(Json), ActorId, ActorContext);
}

void PostFlatParagraf19LogAs(const QString &Message, std::unique_ptr<TpzJSONobject> Json,
                             const QString &ActorId, const QString &ActorContext)
{
    postFlat<THTTPFlatParagraf19LogThread>(Message, std::move(Json), ActorId, ActorContext);
}

// Names the current user as the actor; PostFlatParagraf19LogAs takes another one.
void PostFlatParagraf19Log(const QString &Message, std::unique_ptr<TpzJSONobject> Json)
{
    PostFlatParagraf19LogAs(Message, std::move(Json), QString::number(Bruger().BrugerId),
                            QStringLiteral("ZopShared.BrugerId"));
}

QString GetMachineEnvInfo()
{
    static QString text;
    // Collected once and then reused, so a later change of screen does not show. The text is never
    // empty once built, as it begins with a fixed prefix.
    if (!text.isEmpty())
        return text;
    TpzJSONobject info;
    try {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Without a screen the default QSize reports -1 for both width and height.
        const QSize size = screen ? screen->size() : QSize();
        info.AddInteger(QStringLiteral("windowBoundsWidth"), size.width());
        info.AddInteger(QStringLiteral("windowBoundsHeight"), size.height());
        info.AddNode(QStringLiteral("osVersionStr"),
                     TpzJSONstring::NewFrom(QSysInfo::prettyProductName() + u' '));
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = qEnvironmentVariable("USERNAME");
        info.AddNode(QStringLiteral("localUserName"), TpzJSONstring::NewFrom(user));
        info.AddInteger(QStringLiteral("IsAdministrator"), geteuid() == 0 ? 1 : 0);
    } catch (...) {
    }
    // Starts with a comma because postFlat appends it to an open object. If an exception cut the
    // collection short, the members added until then are still sent.
    text = QStringLiteral(",\"_MachineEnvInfo\": ") + QString::fromUtf8(TpzJSON::ToText(&info));
    return text;
}

// Latin-1 gives one byte for each character, so 15 characters stay within the limit; a longer name
// would be rejected, not shortened.
void SetThreadNameForDebugger(const QString &Name)
{
    // The kernel keeps 15 characters of a thread name.
    pthread_setname_np(pthread_self(), Name.left(15).toLatin1().constData());
}

// Returns true at once when nothing is running, and false if posts remain after the timeout; those
// are not cancelled. The wait releases the mutex, which the posts need to count themselves out.
bool WaitForLogPosts(std::chrono::milliseconds timeout)
{
    RunningPosts &posts = runningPosts();
    std::unique_lock lock(posts.mutex);
    return posts.done.wait_for(lock, timeout, [&] { return posts.count == 0; });
}
