/*
 * Sends one request at a time through a libcurl easy handle and keeps the answer for the caller to
 * read. The public methods prepare the body and content type and then all go through
 * Impl::perform, which clears the last result, sets up the handle, runs the transfer and turns
 * failures into EHttpsException. During the transfer curl calls back into Impl for body data,
 * header lines, progress and trace events. Request body, content type and extra headers stay in
 * the object between requests, while status, headers and response body are replaced by each one.
 */
#include "core/net/https_client.h"

#include "util/registry.h"

#include <curl/curl.h>
#include <mutex>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>

namespace {

// curl's global setup has to be done before the first handle is made. call_once also makes a
// second thread wait until the first has finished it.
void ensureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const QString secretMask = QStringLiteral("********");

// Header lines whose value is a credential.
bool isSecretHeader(const QString &name)
{
    // Kept in lower case, because the name is lowered before the lookup.
    static const QStringList names = {"x-vindrop-password",
                                      "x-vindrop-password-new",
                                      "authorization",
                                      "proxy-authorization",
                                      "cookie",
                                      "set-cookie"};
    return names.contains(name.trimmed().toLower());
}

// Masks credentials in a piece of traffic: JSON string members with a secret name (the ticket's
// tunnel key among them) and name=value pairs of passwords (database parameters, forms, queries).
QString maskSecrets(QString text)
{
    static const QRegularExpression jsonMember(
        R"(("[A-Za-z0-9_]*(?:password|passwd|pwd|adgangskode|serverkey|secret|token)[A-Za-z0-9_]*"\s*:\s*")(?:[^"\\]|\\.)*")",
        QRegularExpression::CaseInsensitiveOption);
    // The whole value: a quoted one to its closing quote (or the end, when cut off), blanks and
    // separators inside it included.
    static const QRegularExpression passwordPair(
        R"(((?:password|passwd|pwd|adgangskode)\s*=\s*)(?:\\"(?:(?!\\").)*(?:\\"|$)|"[^"]*(?:"|$)|'[^']*(?:'|$)|(?:[^;&"'\\\r\n\s]|\\.)*))",
        QRegularExpression::CaseInsensitiveOption);
    // Group 1 keeps the member name, the colon and the opening quote. The value part steps over
    // backslash pairs, so an escaped quote does not end it: "ServerKey":"a\"b" becomes
    // "ServerKey":"********".
    text.replace(jsonMember, QStringLiteral("\\1") + secretMask + QStringLiteral("\""));
    // Runs on the rest of the text: Password=abc;Server=x becomes Password=********;Server=x. The
    // pattern also takes values quoted with \", as they appear when a connection text is itself a
    // JSON string.
    text.replace(passwordPair, QStringLiteral("\\1") + secretMask);
    return text;
}

QString maskHeaderLine(const QString &line)
{
    // A credential header loses its whole value. Other lines still go through maskSecrets, since a
    // request line can carry a password in its query.
    const qsizetype colon = line.indexOf(u':');
    if (colon > 0 && isSecretHeader(line.left(colon)))
        return line.left(colon + 1) + u' ' + secretMask;
    return maskSecrets(line);
}

// Bytes 9 to 13 (tab and line breaks) pass, as do those from 128 up, so UTF-8 counts as text. Any
// other byte below 32 marks the body as binary.
bool looksLikeText(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 9 || (b > 13 && b < 32))
            return false;
    }
    return true;
}

// A header line as curl wants it: "Name;" sends a header with an empty value, "Name:" would
// remove it instead. Line breaks are dropped so that a value cannot start a header of its own.
QByteArray curlHeaderLine(const QString &line)
{
    QByteArray bytes = line.toLatin1();
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
    const qsizetype colon = bytes.indexOf(':');
    // "X-Vindrop-User:" with an empty name thus goes to curl as "X-Vindrop-User;". A line without
    // a colon is passed on as it is.
    if (colon > 0 && bytes.mid(colon + 1).trimmed().isEmpty())
        return bytes.left(colon) + ';';
    return bytes;
}

enum class Method { Get, Post, Put, Delete };

} // namespace

// what() reads like "Not Found(404)"; the two parts stay available separately.
EHttpsException::EHttpsException(int statusCode, const QString &reasonPhrase)
    : std::runtime_error(QStringLiteral("%1(%2)").arg(reasonPhrase).arg(statusCode).toStdString())
    , statusCode(statusCode)
    , reasonPhrase(reasonPhrase)
{}

// The state behind THTTPS. Its address is handed to curl as the user pointer of the callbacks,
// which are static because curl takes plain C functions.
struct THTTPS::Impl
{
    CURL *curl = nullptr;
    QStringList extraHeaders;
    QByteArray requestBody;
    QByteArray responseBody;
    QByteArray contentType = "application/x-www-form-urlencoded";
    QStringList receivedHeaders;
    int statusCode = 0;
    QString reasonPhrase;
    // Serves both as the limit on connecting and as the longest silence during a transfer; it does
    // not limit the total time.
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    QString caFile;

    // Trace.
    int logLevel = 0;
    QFile logFile;
    QByteArray tracedOut;
    QByteArray tracedIn;

    // State of one transfer.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Borrowed from the caller, never deleted here. When null, the body is collected in
    // responseBody.
    QIODevice *sink = nullptr;
    bool sinkFailed = false;
    bool timedOut = false;
    std::chrono::steady_clock::time_point lastActivity;
    curl_off_t lastNow[2] = {0, 0};

    void perform(Method method, const QString &url, QIODevice *sinkDevice, bool keepAlive);
    void trace(const char *prefix, const QString &text);
    void traceBody(const char *what, QByteArray &bytes);

    static size_t onWrite(char *data, size_t size, size_t count, void *user);
    static size_t onHeader(char *data, size_t size, size_t count, void *user);
    static int onProgress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow);
    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user);
};

// Returning fewer bytes than were offered makes curl stop the transfer, so a short write to the
// sink counts as a failure. sinkFailed lets perform name the cause afterwards.
size_t THTTPS::Impl::onWrite(char *data, size_t size, size_t count, void *user)
{
    auto *self = static_cast<Impl *>(user);
    const size_t bytes = size * count;
    if (self->sink) {
        if (self->sink->write(data, qint64(bytes)) != qint64(bytes)) {
            self->sinkFailed = true;
            return 0;
        }
    } else {
        self->responseBody.append(data, qsizetype(bytes));
    }
    return bytes;
}

size_t THTTPS::Impl::onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *self = static_cast<Impl *>(user);
    const size_t bytes = size * count;
    const QString line = QString::fromLatin1(data, qsizetype(bytes)).trimmed();
    if (line.startsWith(QLatin1String("HTTP/"))) {
        // A new response (after "100 Continue", for instance) replaces what came before.
        self->receivedHeaders.clear();
        // "HTTP/1.1 404 Not Found" gives four parts, and those from the third on are joined again
        // to "Not Found". "HTTP/1.1 200" has only two and leaves the phrase empty.
        const QStringList parts = line.split(u' ');
        self->reasonPhrase = parts.size() > 2 ? parts.mid(2).join(u' ') : QString();
    } else if (!line.isEmpty()) {
        self->receivedHeaders.append(line);
    }
    return bytes;
}

// Measures silence, not duration: whenever either byte counter has moved, the clock starts again.
// With the default of 30 seconds a download may run for ten minutes as long as data keeps coming,
// but is aborted once nothing has moved for more than 30 seconds. Returning 1 makes curl abort,
// and timedOut marks the reason.
int THTTPS::Impl::onProgress(void *user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto *self = static_cast<Impl *>(user);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != self->lastNow[0] || ulnow != self->lastNow[1]) {
        self->lastNow[0] = dlnow;
        self->lastNow[1] = ulnow;
        self->lastActivity = now;
        return 0;
    }
    if (now - self->lastActivity > self->timeout) {
        self->timedOut = true;
        return 1;
    }
    return 0;
}

int THTTPS::Impl::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *self = static_cast<Impl *>(user);
    // curl's data is not zero-terminated, so the length must be given.
    const QByteArray bytes(data, qsizetype(size));
    switch (type) {
    case CURLINFO_TEXT:
        self->trace("* ", maskSecrets(QString::fromLatin1(bytes).trimmed()));
        break;
    case CURLINFO_HEADER_OUT:
    case CURLINFO_HEADER_IN: {
        const char *prefix = type == CURLINFO_HEADER_OUT ? "> " : "< ";
        // Outgoing headers can arrive as one block of several lines; each is masked on its own,
        // because the masking looks at the name at the start of a line.
        for (const QString &line : QString::fromLatin1(bytes).split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                self->trace(prefix, maskHeaderLine(trimmed));
        }
        break;
    }
    case CURLINFO_DATA_OUT:
        if (self->logLevel >= 1)
            self->tracedOut.append(bytes);
        break;
    case CURLINFO_DATA_IN:
        if (self->logLevel >= 1)
            self->tracedIn.append(bytes);
        break;
    // The remaining types are raw TLS data, which is left out of the trace.
    default:
        break;
    }
    return 0;
}

void THTTPS::Impl::trace(const char *prefix, const QString &text)
{
    if (!logFile.isOpen())
        return;
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz "));
    logFile.write((stamp + QLatin1String(prefix) + text + u'\n').toUtf8());
    // Written out line by line, so the trace is complete up to the last event even if the program
    // ends abruptly.
    logFile.flush();
}

// Bodies are traced whole after the transfer, so that a secret split over two pieces of the
// stream is still recognised and masked.
void THTTPS::Impl::traceBody(const char *what, QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (looksLikeText(bytes))
        trace(what, maskSecrets(QString::fromLatin1(bytes)));
    else
        trace(what, QStringLiteral("(%1 bytes of binary data)").arg(bytes.size()));
    // Empties the caller's buffer, so the next transfer's trace does not repeat this body.
    bytes.clear();
}

// Carries out a request for all the public methods. It returns normally for statuses below 400 and
// for 401 and 407, and throws otherwise, with statusCode and reasonPhrase set in both cases.
void THTTPS::Impl::perform(Method method, const QString &url, QIODevice *sinkDevice, bool keepAlive)
{
    // Cleared before anything can throw, so a failed request does not show the previous answer.
    // The idle clock and its counters must start afresh too, or the time since the last request
    // would count as silence.
    statusCode = 0;
    reasonPhrase.clear();
    receivedHeaders.clear();
    responseBody.clear();
    sink = sinkDevice;
    sinkFailed = false;
    timedOut = false;
    lastNow[0] = lastNow[1] = 0;
    lastActivity = std::chrono::steady_clock::now();

    // The identity headers carry the user's password: over plain HTTP (the switches for a local
    // API) anyone on the way would read it, so such a request is not sent at all.
    if (!url.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        for (const QString &line : extraHeaders) {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0 && isSecretHeader(line.left(colon))) {
                // Reported in the same form as a failed transfer, so callers need no separate
                // handling.
                statusCode = 404;
                reasonPhrase = QStringLiteral("Identiteten sendes kun over https");
                trace("* ", reasonPhrase);
                throw EHttpsException(statusCode, reasonPhrase);
            }
        }
    }

    // Drops the options of the previous request but keeps open connections for reuse. Everything
    // set below therefore has to be set again each time.
    curl_easy_reset(curl);
    errorBuffer[0] = '\0';
    const QByteArray urlBytes = url.toUtf8();
    // The client's own file comes first, then the registry's. If both are empty, curl keeps its
    // default store.
    const QByteArray caBytes = (caFile.isEmpty() ? TrustedCaFile() : caFile).toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps curl from using signals for its time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A 3xx answer therefore comes back as an ordinary result, as only codes from 400 up throw.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty string, unlike an unset option, also makes curl ignore proxies named in environment
    // variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // This is the lowest version accepted; newer ones may still be negotiated.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!caBytes.isEmpty()) {
        // The given authorities replace the system's store rather than adding to it.
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBytes.constData());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    // HTTP/1.1 keeps the reason phrase that the callers report.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // curl calls the progress function only when this is 0. Without it the idle time-out would not
    // work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeout.count()));
    // curl produces debug events only in verbose mode, so without an open log file onDebug is not
    // called.
    if (logFile.isOpen()) {
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::onDebug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    }

    struct curl_slist *headers = nullptr;
    auto addHeader = [&headers](const QByteArray &line) {
        headers = curl_slist_append(headers, line.constData());
    };
    switch (method) {
    case Method::Get:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Put:
    case Method::Delete:
        // Changes only the verb. The fall-through then sets up the body as for POST, so a DELETE
        // carries requestBody as well.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method == Method::Put ? "PUT" : "DELETE");
        [[fallthrough]];
    case Method::Post:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps the pointer and makes no copy, so requestBody must stay unchanged until the
        // transfer ends. The explicit size lets a body contain zero bytes, as a JPEG does.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, requestBody.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(requestBody.size()));
        // A name with nothing after the colon removes the header. Otherwise curl would add its own
        // form type to a POST.
        addHeader(contentType.isEmpty() ? QByteArray("Content-Type:")
                                        : "Content-Type: " + contentType);
        // Removes "Expect: 100-continue", so curl does not hold back a larger body while waiting
        // for the server's go-ahead.
        addHeader("Expect:");
        break;
    }
    if (keepAlive)
        addHeader("Connection: Keep-Alive");
    for (const QString &line : extraHeaders)
        addHeader(curlHeaderLine(line));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode result = curl_easy_perform(curl);
    // The list must outlive the transfer, because curl does not copy it.
    curl_slist_free_all(headers);
    sink = nullptr;
    // Comes before the result is looked at, so the bodies of failed requests are traced too.
    traceBody("=> ", tracedOut);
    traceBody("<= ", tracedIn);

    if (result == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        statusCode = int(code);
        // 401 and 407 return normally with their body in place, so callers have to look at the
        // status themselves: 302 and 401 return, 403 and 500 throw.
        if (statusCode >= 400 && statusCode != 401 && statusCode != 407)
            throw EHttpsException(statusCode, reasonPhrase);
        return;
    }
    // A failed transfer reports 404 with the reason, as the callers have always seen it.
    statusCode = 404;
    // The idle abort also arrives as CURLE_ABORTED_BY_CALLBACK, so timedOut must be tested first.
    // A failed sink arrives as a write error and is recognised by its flag.
    if (timedOut || result == CURLE_OPERATION_TIMEDOUT)
        reasonPhrase = QStringLiteral("Request aborted on timeout");
    else if (result == CURLE_ABORTED_BY_CALLBACK || sinkFailed)
        reasonPhrase = QStringLiteral("Request aborted");
    else
        reasonPhrase =
            QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    trace("* ", reasonPhrase);
    throw EHttpsException(statusCode, reasonPhrase);
}

THTTPS::THTTPS()
    : d(std::make_unique<Impl>())
{
    ensureCurlInitialised();
    d->curl = curl_easy_init();
    if (!d->curl)
        throw std::runtime_error("curl_easy_init failed");
}

THTTPS::~THTTPS()
{
    curl_easy_cleanup(d->curl);
}

// Appends, so a second JSON request on the same object needs RequestBody() cleared first, or both
// documents are sent together.
void THTTPS::SetJsonBody(const QByteArray &json)
{
    d->contentType = "application/json";
    d->requestBody.append(json);
}

void THTTPS::AddFormParam(const QString &name, const QString &value)
{
    if (!d->requestBody.isEmpty())
        d->requestBody.append('&');
    // "a=1" followed by b and 2 gives "a=1&b=2". A value containing "&" or "=" must be encoded by
    // the caller beforehand.
    d->requestBody.append((name + u'=' + value).toUtf8());
}

void THTTPS::SetContentKind(int kind)
{
    switch (kind) {
    case 0:
    case 3:
        d->contentType = "application/json";
        break;
    case 1:
        d->contentType = "application/x-www-form-urlencoded";
        break;
    case 2:
        d->contentType = "image/jpeg";
        break;
    default:
        // With an empty type, perform sends no Content-Type header at all.
        d->contentType.clear();
        break;
    }
}

void THTTPS::Get(const QString &url)
{
    d->perform(Method::Get, url, nullptr, false);
}

void THTTPS::Post(const QString &url)
{
    d->perform(Method::Post, url, nullptr, false);
}

void THTTPS::Delete(const QString &url)
{
    d->perform(Method::Delete, url, nullptr, false);
}

void THTTPS::PostJson(const QString &url, const QByteArray &json)
{
    SetJsonBody(json);
    Post(url);
}

void THTTPS::PutJson(const QString &url, const QByteArray &json)
{
    SetJsonBody(json);
    d->perform(Method::Put, url, nullptr, false);
}

// ResponseBody() stays empty here. The status is checked only after the transfer, so the body of
// an error answer lands in the stream as well.
void THTTPS::GetToStream(const QString &url, QIODevice &stream)
{
    d->perform(Method::Get, url, &stream, true);
}

void THTTPS::PutStream(const QString &url, QIODevice &stream, int kind)
{
    SetContentKind(kind);
    // A sequential device cannot go back, so it is read from where it stands. Either way the
    // content is held in memory and replaces any earlier request body.
    if (!stream.isSequential())
        stream.seek(0);
    d->requestBody = stream.readAll();
    d->perform(Method::Put, url, nullptr, true);
}

void THTTPS::GetResponse(const QString &url, THTMLResponse &response)
{
    try {
        Get(url);
        response.Body = d->responseBody;
        response.Headers = ReceivedHeaders();
    } catch (const std::exception &) {
        // Body and Headers keep whatever the caller's response held before; only the error text is
        // filled in.
        response.ErrorText = d->reasonPhrase;
    }
    // Placed after the catch so that it is set on both paths.
    response.StatusCode = d->statusCode;
}

void THTTPS::PostResponse(const QString &url, THTMLResponse &response)
{
    try {
        Post(url);
        response.Body = d->responseBody;
        response.Headers = ReceivedHeaders();
    } catch (const std::exception &) {
        response.ErrorText = d->reasonPhrase;
    }
    response.StatusCode = d->statusCode;
}

QString THTTPS::GetReasonPhrase() const
{
    return d->reasonPhrase;
}

int THTTPS::GetStatusCode() const
{
    return d->statusCode;
}

void THTTPS::SetLogLevel(int level)
{
    if (level == 0 || level == 1)
        d->logLevel = level;
}

void THTTPS::EnableFileLog(const QString &fileName)
{
    // Switching the log on resets the level, so SetLogLevel(1) has to come after this call.
    d->logLevel = 0;
    d->logFile.close();
    d->logFile.setFileName(fileName);
    // A trace that cannot be written must not stop the request. It holds the traffic (names,
    // addresses, answers), so it is the user's own: made owner-only before anything is written.
    if (d->logFile.open(QIODevice::WriteOnly | QIODevice::Append) &&
        !d->logFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        d->logFile.close();
}

// Hands out the live list: lines added here go with every later request of this object until
// removed.
QStringList &THTTPS::ExtraHeaders()
{
    return d->extraHeaders;
}

QByteArray &THTTPS::RequestBody()
{
    return d->requestBody;
}

// Refers to the client's own buffer, which the next request empties; copy it to keep it longer.
const QByteArray &THTTPS::ResponseBody() const
{
    return d->responseBody;
}

QString THTTPS::ReceivedHeaders() const
{
    return d->receivedHeaders.join(u'\n');
}

void THTTPS::SetTimeout(std::chrono::milliseconds idle)
{
    d->timeout = idle;
}

std::chrono::milliseconds THTTPS::Timeout() const
{
    return d->timeout;
}

void THTTPS::SetCaFile(const QString &pemFile)
{
    d->caFile = pemFile;
}

QString THTTPS::TrustedCaFile()
{
    return util::openZopRegistry()->value(QStringLiteral("TRUSTEDCAFILE")).toString();
}
