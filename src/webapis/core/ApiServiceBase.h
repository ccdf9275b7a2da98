#pragma once

#include "platform/net/HttpFault.h"
#include "platform/net/HttpRequest.h"
#include "platform/system/PoolQueue.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::platform {
class HttpCall;
class HttpResponse;
} // namespace tolmaren::platform

namespace tolmaren::webapis::core {

// The base of the web-API services: sends their requests through the HTTP
// client and hands each answer, decoded in the service's answer format, to
// onServiceResult(), and each failure to onServiceFault(). The base
// handlers announce result() and fault(); derived services call them first.
// Nothing a handler throws leaves the reply: it is logged, and an
// AnswerError is announced as a fault. XML answers are parsed on the pool
// and taken in the order they arrived. Pending requests and parses die with
// the service or with cancel().
class ApiServiceBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
public:
    // Text: the body as text. Xml: the body parsed as an XML document with
    // its namespaces (a QDomDocument); a body that does not parse is a fault.
    enum class ResultFormat { Text, Xml };

    // An answer the service cannot take in (no converter, or one that
    // fails); thrown by onServiceResult(), it becomes a fault.
    class AnswerError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    ~ApiServiceBase() override;

    // Silences every pending request; nothing is announced for them.
    void cancel();
    // Requests in flight and answers being parsed.
    int pendingCount() const;

    // Any "name=value" query parameter of these names shows as "name=****".
    static QString maskAddress(const QString &address, const QStringList &secretNames);

signals:
    void result(const QVariant &result);
    void fault(const tolmaren::platform::HttpFault &fault);

protected:
    explicit ApiServiceBase(const QString &loggerName, QObject *parent = nullptr);

    // The request as the service sends it: address, method, answer format.
    struct Service {
        platform::HttpRequest request;
        ResultFormat resultFormat = ResultFormat::Text;
    };
    Service &service() { return m_service; }
    // Sends service().request; names the query parameters to mask in logs.
    void send(const QStringList &secretNames = {});

    virtual void onServiceResult(const QVariant &result);
    virtual void onServiceFault(const platform::HttpFault &fault);

    std::shared_ptr<log::ILogger> m_log;

private:
    void handleResponse(const platform::HttpResponse &response);
    void takeAnswer(const platform::HttpResponse &response, const std::optional<QVariant> &decoded, const QString &unreadable);
    void handleFault(const platform::HttpFault &fault);

    Service m_service;
    QList<QPointer<platform::HttpCall>> m_calls;
    platform::PoolQueue<QVariant> m_parses{this};
    int debugId;
};

} // namespace tolmaren::webapis::core
