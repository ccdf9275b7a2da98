/*
 * Carries one request to one outcome. start() either queues a refusal or opens a QNetworkReply;
 * onReadyRead() counts the bytes and streams or gathers them, and onFinished() judges the ended
 * reply. An inactivity timer and an optional overall deadline run beside it. Outcomes go through
 * deliver(), which, like cancel(), moves m_state from Pending to Done; timers and replies that
 * come later find it Done and do nothing.
 */
#include "platform/net/HttpCall.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tolmaren::platform {

namespace {
bool isTlsError(QNetworkReply::NetworkError e)
{
    return e == QNetworkReply::SslHandshakeFailedError;
}

// Why the address is not loaded, or nothing: only http and https go out; a
// file is read only when the caller names it one of its own.
QString refusalOf(const QUrl &url, bool localFile)
{
    // An address without a scheme, such as media/a.mp4, stops here as invalid.
    if (!url.isValid() || url.scheme().isEmpty())
        return QStringLiteral("Invalid address");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || (localFile && url.isLocalFile()))
        return QString();
    return QStringLiteral("Address scheme not allowed: ") + scheme;
}
} // namespace

HttpCall::HttpCall(const HttpRequest &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_url(request.effectiveUrl())
{
}

HttpCall::~HttpCall()
{
    m_timeout.cancel();
    m_deadline.cancel();
    detachReply(true);
}

void HttpCall::start(QNetworkAccessManager &manager)
{
    const QString refusal = refusalOf(m_url, m_request.localFile);
    if (!refusal.isEmpty()) {
        // Reported from the event loop like every other outcome.
        QMetaObject::invokeMethod(
            this,
            [this, refusal] {
                if (m_state != State::Pending)
                    return;
                const HttpFault f = HttpFault::inputOutput(m_url, refusal);
                deliver(nullptr, &f);
            },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest nr(m_url);
    bool hasContentType = false;
    for (const auto &[name, value] : m_request.headers) {
        nr.setRawHeader(name, value);
        hasContentType = hasContentType || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (m_request.method == HttpRequest::Method::Post) {
        // The form type is set only when the caller gave none, in whatever letter case; otherwise
        // it would replace theirs.
        if (!hasContentType)
            nr.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        m_reply = manager.post(nr, HttpRequest::encodeForm(m_request.form));
    } else {
        m_reply = manager.get(nr);
    }

    connect(m_reply, &QNetworkReply::readyRead, this, &HttpCall::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpCall::onFinished);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        touch();
        // An announced length past the bound fails before any byte is read.
        const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        // Error statuses are let through, so an error page with a large announced length still
        // fails with its HTTP status.
        if (length.isValid() && statusIsSuccess())
            refuseOversized(length.toLongLong());
    });
    connect(m_reply, &QNetworkReply::uploadProgress, this, &HttpCall::touch);
    connect(m_reply, &QNetworkReply::encrypted, this, &HttpCall::touch);
    // Remembered for onFinished(), which then reports a security fault whatever network error the
    // reply ends with.
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &) { m_sslFailed = true; });
    touch();
    // Started once and not renewed by touch(): a transfer that trickles on keeps resetting the
    // inactivity timer, but not this one.
    if (m_request.deadlineMs > 0)
        m_deadline = Timeout::after(double(m_request.deadlineMs), [this] { onDeadline(); }, this);
}

void HttpCall::touch()
{
    if (m_state != State::Pending)
        return;
    m_timeout.cancel();
    m_timeout = Timeout::after(double(m_request.timeoutMs), [this] { onTimeout(); }, this);
}

int HttpCall::statusCode() const
{
    if (!m_reply)
        return 0;
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool HttpCall::statusIsSuccess() const
{
    const int status = statusCode();
    // Status 0 means no HTTP status, as with a local file or a connection that failed. It passes
    // here, and onFinished() then goes by the network error.
    return status == 0 || (status >= 200 && status < 300);
}

void HttpCall::onReadyRead()
{
    if (m_state != State::Pending || !m_reply)
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    m_received += chunk.size();
    touch();
    if (!statusIsSuccess())
        return; // an error page: never handed out
    // Checked before the chunk is passed on: with a bound of 100 bytes and 90 taken, a chunk of 20
    // makes 110 and none of it is handed out. The fault's receiver may have deleted this call, so
    // it returns without touching members.
    if (refuseOversized(m_received))
        return;
    if (m_request.streamBody)
        emit dataReceived(chunk);
    else
        m_body += chunk;
}

void HttpCall::onFinished()
{
    if (m_state != State::Pending || !m_reply)
        return;
    QPointer<HttpCall> self(this);
    onReadyRead();
    // The last bytes may have ended the call for size, or a slot of dataReceived() may have
    // cancelled or deleted it.
    if (!self || m_state != State::Pending || !m_reply)
        return;

    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = statusCode();

    if (m_sslFailed || isTlsError(error)) {
        const HttpFault f = HttpFault::security(m_url, m_reply->errorString());
        deliver(nullptr, &f);
        return;
    }
    // Comes before the network error, since Qt also reports a status such as 404 as one; this way
    // the message names the status.
    if (!statusIsSuccess()) {
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        QString message = QStringLiteral("HTTP status ") + QString::number(status);
        if (!reason.isEmpty())
            message += QLatin1Char(' ') + reason;
        const HttpFault f = HttpFault::inputOutput(m_url, message, status);
        deliver(nullptr, &f);
        return;
    }
    if (error != QNetworkReply::NoError) {
        const HttpFault f = HttpFault::inputOutput(m_url, m_reply->errorString(), status);
        deliver(nullptr, &f);
        return;
    }
    // A body shorter than announced is a broken transfer, not an answer.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // For example, 900 bytes of an announced 1000 fail. An encoded body is left out, as its length
    // counts encoded bytes while Qt may hand out decoded ones; so is a local file, which has no
    // status.
    if (status != 0 && length.isValid() && m_reply->rawHeader("Content-Encoding").isEmpty()
        && length.toLongLong() != m_received) {
        const HttpFault f = HttpFault::inputOutput(
            m_url,
            QStringLiteral("Incomplete body: %1 of %2 bytes").arg(m_received).arg(length.toLongLong()),
            status);
        deliver(nullptr, &f);
        return;
    }

    HttpResponse r;
    r.url = m_url;
    r.status = status;
    r.headers = m_reply->rawHeaderPairs();
    r.body = std::move(m_body);
    deliver(&r, nullptr);
}

void HttpCall::onTimeout()
{
    if (m_state != State::Pending)
        return;
    HttpFault f = HttpFault::inputOutput(
        m_url, QStringLiteral("Transfer timed out: nothing received for %1 ms").arg(m_request.timeoutMs), statusCode());
    f.timedOut = true;
    deliver(nullptr, &f);
}

void HttpCall::onDeadline()
{
    if (m_state != State::Pending)
        return;
    HttpFault f = HttpFault::inputOutput(
        m_url, QStringLiteral("Transfer timed out: not complete after %1 ms").arg(m_request.deadlineMs), statusCode());
    f.timedOut = true;
    deliver(nullptr, &f);
}

bool HttpCall::refuseOversized(qint64 bytes)
{
    // A bound of 0 or less means none, and a body of exactly the bound passes.
    if (m_state != State::Pending || m_request.maxBodyBytes <= 0 || bytes <= m_request.maxBodyBytes)
        return false;
    const HttpFault f = HttpFault::inputOutput(
        m_url, QStringLiteral("Answer too large: more than %1 bytes").arg(m_request.maxBodyBytes), statusCode());
    deliver(nullptr, &f);
    return true;
}

void HttpCall::detachReply(bool abort)
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // Forgotten and disconnected before abort(), which makes the reply emit finished() and would
    // lead back into onFinished(). HttpClient turns off automatic deletion of replies, so it is
    // deleted here, and later, as its own signal may be running.
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    if (abort && reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

void HttpCall::cancel()
{
    if (m_state != State::Pending)
        return;
    m_state = State::Done;
    m_timeout.cancel();
    m_deadline.cancel();
    detachReply(true);
    m_body.clear();
    deleteLater();
}

void HttpCall::deliver(const HttpResponse *response, const HttpFault *failure)
{
    m_state = State::Done;
    m_timeout.cancel();
    m_deadline.cancel();
    m_body.clear();
    detachReply(true);
    // A slot may delete this call directly, for instance with its parent; the pointer is then null
    // and deleteLater() is not called on a dead object.
    QPointer<HttpCall> self(this);
    if (response)
        emit result(*response);
    else if (failure)
        emit fault(*failure);
    if (self)
        deleteLater();
}

} // namespace tolmaren::platform
