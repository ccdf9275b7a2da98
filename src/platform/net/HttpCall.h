#pragma once

#include "platform/net/HttpFault.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/core/Timeout.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace tolmaren::platform {

// One request on its way. It sends either result() or fault(), once, from the
// event loop (never inside the call that sent it), and deletes itself
// afterwards; keep a QPointer to it. cancel() silences it for good.
class HttpCall : public QObject
{
    Q_OBJECT
public:
    ~HttpCall() override;

    const HttpRequest &request() const { return m_request; }
    bool pending() const { return m_state == State::Pending; }
    // Body bytes received so far.
    qint64 bytesReceived() const { return m_received; }

    // Disconnects from the transfer, then aborts it; nothing is sent after.
    void cancel();

signals:
    void result(const tolmaren::platform::HttpResponse &response);
    void fault(const tolmaren::platform::HttpFault &fault);
    // Streamed requests only: each chunk of a 2xx body as it arrives.
    void dataReceived(const QByteArray &chunk);

private:
    friend class HttpClient;
    enum class State { Pending, Done };

    HttpCall(const HttpRequest &request, QObject *parent);
    void start(QNetworkAccessManager &manager);
    void onReadyRead();
    void onFinished();
    void onTimeout();
    void onDeadline();
    bool refuseOversized(qint64 bytes);
    void touch();
    void detachReply(bool abort);
    int statusCode() const;
    bool statusIsSuccess() const;
    void deliver(const HttpResponse *response, const HttpFault *failure);

    HttpRequest m_request;
    QUrl m_url;
    QPointer<QNetworkReply> m_reply;
    Timeout m_timeout;
    Timeout m_deadline;
    State m_state = State::Pending;
    QByteArray m_body;
    qint64 m_received = 0;
    bool m_sslFailed = false;
};

} // namespace tolmaren::platform
