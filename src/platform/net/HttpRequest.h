#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace tolmaren::platform {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
using HttpFormFields = QList<QPair<QString, QString>>;

// What to send: a GET or a URL-encoded form POST with its headers.
class HttpRequest
{
public:
    enum class Method { Get, Post };

    // A transfer that receives nothing for this long fails.
    static constexpr qint64 DEFAULT_TIMEOUT_MS = 30000;
    // A transfer whose whole answer has not arrived after this long fails,
    // however steadily its bytes come.
    static constexpr qint64 DEFAULT_DEADLINE_MS = 60000;
    // A larger answer fails unread, as its caller would hold it in memory.
    static constexpr qint64 DEFAULT_MAX_BODY_BYTES = 16LL * 1024 * 1024;

    HttpRequest() = default;
    explicit HttpRequest(const QUrl &url, Method method = Method::Get);

    static HttpRequest get(const QUrl &url);
    static HttpRequest post(const QUrl &url, const HttpFormFields &form);

    QUrl url;
    Method method = Method::Get;
    HttpHeaders headers;
    // POST: the body; GET: appended to the query.
    HttpFormFields form;
    qint64 timeoutMs = DEFAULT_TIMEOUT_MS;
    // 0: no overall deadline, only the inactivity timeout.
    qint64 deadlineMs = DEFAULT_DEADLINE_MS;
    // Body bytes past this fail the transfer; 0: no bound.
    qint64 maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    // The body is handed out in chunks (HttpCall::dataReceived) and not kept.
    bool streamBody = false;
    // Only http and https addresses load; a file address only when this
    // names it a file of the application's own (a copy in its file cache).
    bool localFile = false;

    HttpRequest &header(const QByteArray &name, const QByteArray &value);

    // Fields as "name=value" pairs joined by "&", every reserved character
    // percent-encoded ("+" included, so that it does not arrive as a blank).
    static QByteArray encodeForm(const HttpFormFields &form);
    // The address that goes on the wire: GET fields appended to the query.
    QUrl effectiveUrl() const;
};

} // namespace tolmaren::platform
