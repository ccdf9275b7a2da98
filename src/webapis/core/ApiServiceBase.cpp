/*
 * Carries a web request from send() to one of two virtual handlers. A reply passes through
 * handleResponse(), which picks the decoding, to takeAnswer() and onServiceResult(); a failed
 * call, an unreadable XML body or an AnswerError passes through handleFault() to onServiceFault().
 * m_calls and m_parses hold the work still under way, and cancel() empties both. Listeners run
 * inside the handlers and may delete the service, so what is needed after a handler throws is
 * copied beforehand.
 */
#include "webapis/core/ApiServiceBase.h"

#include "log/ILogger.h"
#include "log/LogSource.h"
#include "log/Logger.h"
#include "platform/net/HttpCall.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"
#include "utils/StringsUtil.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <exception>
#include <utility>

namespace tolmaren::webapis::core {

using platform::HttpCall;
using platform::HttpClient;
using platform::HttpFault;
using platform::HttpResponse;

ApiServiceBase::ApiServiceBase(const QString &loggerName, QObject *parent)
    : QObject(parent)
    , m_log(log::Logger::getLogger(loggerName))
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
{
}

ApiServiceBase::~ApiServiceBase()
{
    cancel();
}

void ApiServiceBase::cancel()
{
    // The list is emptied before the loop, so code that runs during a call's cancel() can change
    // m_calls without disturbing the iteration.
    const QList<QPointer<HttpCall>> calls = std::exchange(m_calls, {});
    for (const QPointer<HttpCall> &call : calls) {
        if (call)
            call->cancel();
    }
    m_parses.clear();
}

int ApiServiceBase::pendingCount() const
{
    int n = 0;
    // An entry whose call has been deleted reads as null and counts as nothing: two pending calls,
    // one null entry and one parse give 3.
    for (const QPointer<HttpCall> &call : m_calls)
        n += (call && call->pending()) ? 1 : 0;
    return n + m_parses.pending();
}

QString ApiServiceBase::maskAddress(const QString &address, const QStringList &secretNames)
{
    QString masked = address;
    for (const QString &name : secretNames) {
        // The name is escaped to match literally, and the leading ? or & keeps it from matching
        // the tail of a longer name. With the name appid, ?w=1&appid=abc&x=2 becomes
        // ?w=1&appid=****&x=2, while myappid=abc stays.
        const QRegularExpression pattern(QStringLiteral("([?&]") + QRegularExpression::escape(name) + QStringLiteral("=)[^&#]*"));
        masked.replace(pattern, QStringLiteral("\\1****"));
    }
    return masked;
}

void ApiServiceBase::send(const QStringList &secretNames)
{
    const platform::HttpRequest &request = m_service.request;
    if (m_log->isDebug())
        m_log->debug(this, QStringLiteral("send"),
                     QStringLiteral("loading ") + maskAddress(request.effectiveUrl().toString(), secretNames));
    m_calls.removeAll(nullptr);
    HttpCall *call = HttpClient::send(request, this);
    m_calls.append(call);
    // A finished call leaves m_calls before the handler runs, so a listener that asks for
    // pendingCount() no longer finds it there, and no member is touched after a handler that may
    // have deleted the service.
    connect(call, &HttpCall::result, this, [this, call](const HttpResponse &r) {
        m_calls.removeAll(call);
        handleResponse(r);
    });
    connect(call, &HttpCall::fault, this, [this, call](const HttpFault &f) {
        m_calls.removeAll(call);
        handleFault(f);
    });
}

void ApiServiceBase::handleResponse(const HttpResponse &response)
{
    if (m_service.resultFormat != ResultFormat::Xml) {
        takeAnswer(response, QVariant(response.text()), QString());
        return;
    }
    // A large or hostile document takes long to read: not on the UI thread.
    const QByteArray body = response.body;
    // The worker gets its own copy of the body and touches no member of the service.
    m_parses.run([body] { return QVariant::fromValue(utils::StringsUtil::parseXML(body)); },
                 [this, response](const platform::PoolQueue<QVariant>::Outcome &outcome) {
                     takeAnswer(response, outcome.value, outcome.error);
                 });
}

void ApiServiceBase::takeAnswer(const HttpResponse &response, const std::optional<QVariant> &decoded, const QString &unreadable)
{
    // Edge of the reply: nothing may reach the event loop.
    const std::shared_ptr<log::ILogger> log = m_log;
    const QPointer<ApiServiceBase> self(this);
    const int id = debugId;
    QString failure;
    bool answerError = false;
    try {
        if (!decoded) {
            handleFault(HttpFault::inputOutput(response.url, QStringLiteral("answer is not XML: ") + unreadable, response.status));
            return;
        }
        onServiceResult(*decoded);
        return;
    } catch (const AnswerError &e) {
        failure = QString::fromUtf8(e.what());
        answerError = true;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    log->error(log::LogSource::named(QStringLiteral("tolmaren::webapis::core::ApiServiceBase"), id),
               QStringLiteral("onServiceResult"),
               (answerError ? QStringLiteral("answer not taken: ") : QStringLiteral("listener failed: ")) + failure);
    // Only an AnswerError becomes a fault, and only if the service outlived its handler; other
    // exceptions end with the log line.
    if (self && answerError)
        handleFault(HttpFault::inputOutput(response.url, failure, response.status));
}

void ApiServiceBase::handleFault(const HttpFault &fault)
{
    const std::shared_ptr<log::ILogger> log = m_log;
    const int id = debugId;
    try {
        log->warn(this, QStringLiteral("onServiceFault"), QStringLiteral("request failed: ") + fault.text());
        onServiceFault(fault);
    } catch (const std::exception &e) {
        // The source is named from the saved id instead of this, as the handler may have deleted
        // the service before it threw.
        log->error(log::LogSource::named(QStringLiteral("tolmaren::webapis::core::ApiServiceBase"), id),
                   QStringLiteral("onServiceFault"), QStringLiteral("listener failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        log->error(log::LogSource::named(QStringLiteral("tolmaren::webapis::core::ApiServiceBase"), id),
                   QStringLiteral("onServiceFault"), QStringLiteral("listener failed"));
    }
}

void ApiServiceBase::onServiceResult(const QVariant &value)
{
    emit result(value);
}

void ApiServiceBase::onServiceFault(const HttpFault &failure)
{
    emit fault(failure);
}

} // namespace tolmaren::webapis::core
