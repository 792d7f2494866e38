#pragma once

#include <chrono>
#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QIODevice;

// What the non-raising requests return.
struct THTMLResponse
{
    QByteArray Body;   // only when no exception occurred
    QString ErrorText; // reason phrase, only when the request raised
    QString Headers;   // the received header lines, one per line
    int StatusCode = 0;
};

// Raised by the requests on a status of 400 and above (401 and 407 excepted), on a time-out and
// on a connection or TLS failure.
class EHttpsException : public std::runtime_error
{
public:
    EHttpsException(int statusCode, const QString &reasonPhrase);
    int StatusCode() const { return statusCode; }
    QString ReasonPhrase() const { return reasonPhrase; }

private:
    int statusCode;
    QString reasonPhrase;
};

// A synchronous HTTPS client: a request body, a response body, extra header lines and an optional
// trace log. The peer's certificate and host name are always verified; redirections are never
// followed; no proxy is used. One thread at a time.
class THTTPS
{
public:
    THTTPS();
    ~THTTPS();
    THTTPS(const THTTPS &) = delete;
    THTTPS &operator=(const THTTPS &) = delete;

    // Appends the text and makes the post content type "application/json".
    void SetJsonBody(const QByteArray &json);
    // Appends name=value (UTF-8, not percent-encoded), preceded by "&" when the body is not empty.
    void AddFormParam(const QString &name, const QString &value);
    // 0 and 3 JSON, 1 form, 2 JPEG, anything else no content type.
    void SetContentKind(int kind);

    // The request body is sent from its start (POST, PUT, DELETE); the answer lands in
    // ResponseBody(). Each raises EHttpsException as described above.
    void Get(const QString &url);
    void Post(const QString &url);
    void Delete(const QString &url);
    void PostJson(const QString &url, const QByteArray &json);
    void PutJson(const QString &url, const QByteArray &json);
    void GetToStream(const QString &url, QIODevice &stream);
    void PutStream(const QString &url, QIODevice &stream, int kind);

    // Never raise; the status code is always set.
    void GetResponse(const QString &url, THTMLResponse &response);
    void PostResponse(const QString &url, THTMLResponse &response);

    QString GetReasonPhrase() const;
    int GetStatusCode() const;

    // 0: connection events and headers; 1: also the bodies. Other values change nothing.
    void SetLogLevel(int level);
    // Traces to the file (appended), at level 0. Secrets are masked in it.
    void EnableFileLog(const QString &fileName);
    void SetLogFileName(const QString &fileName) { EnableFileLog(fileName); }

    // Header lines "Name:value" or "Name: value", sent unchanged in list order.
    QStringList &ExtraHeaders();
    QByteArray &RequestBody();
    const QByteArray &ResponseBody() const;
    QString ReceivedHeaders() const;

    // The request is aborted when nothing has been sent or received for this long.
    void SetTimeout(std::chrono::milliseconds idle);
    std::chrono::milliseconds Timeout() const;

    // The certificate authorities to trust, as a PEM file; empty: TrustedCaFile().
    void SetCaFile(const QString &pemFile);
    // The registry value TRUSTEDCAFILE; empty means the system's store.
    static QString TrustedCaFile();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
