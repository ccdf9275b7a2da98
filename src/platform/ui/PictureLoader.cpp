/*
 * Gathers a streamed response into m_body and hands it over in one piece. m_call names the current
 * load: each handler compares its own call with it, so signals from a replaced or cancelled call
 * are ignored.
 */
#include "platform/ui/PictureLoader.h"

#include "platform/net/HttpCall.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpFault.h"
#include "platform/net/HttpRequest.h"
#include "platform/core/Timeout.h"

namespace tolmaren::platform {

PictureLoader::PictureLoader(QObject *parent)
    : QObject(parent)
{
}

PictureLoader::~PictureLoader()
{
    cancel();
}

bool PictureLoader::isWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

void PictureLoader::cancel()
{
    if (HttpCall *call = m_call.data())
        call->cancel();
    m_call = nullptr;
    m_body.clear();
}

void PictureLoader::fail(const QString &message)
{
    // Cancelled before the signal, so a slot may start the next load at once.
    cancel();
    emit failed(message);
}

void PictureLoader::load(const QUrl &address)
{
    cancel();
    m_address = address;
    if (!isWebAddress(address)) {
        // Reported later, like every outcome.
        Timeout::after(0, [this, address] {
            // Dropped when another address or a running load has taken its place by then.
            if (address == m_address && !loading())
                emit failed(QStringLiteral("not a web address: ") + HttpFault::describeUrl(address));
        }, this);
        return;
    }
    HttpRequest request(address);
    request.streamBody = true;
    HttpCall *call = HttpClient::send(request, this);
    m_call = call;
    connect(call, &HttpCall::dataReceived, this, [this, call](const QByteArray &chunk) {
        if (call != m_call)
            return;
        m_body += chunk;
        // The total is passed as 0; only the loaded count moves.
        emit progress(m_body.size(), 0);
    });
    connect(call, &HttpCall::result, this, [this, call](const HttpResponse &) {
        if (call != m_call)
            return;
        // The call and the body are let go before the signal, so a slot that calls load() again
        // starts from an empty state.
        m_call = nullptr;
        emit complete(std::exchange(m_body, QByteArray()));
    });
    connect(call, &HttpCall::fault, this, [this, call](const HttpFault &fault) {
        if (call != m_call)
            return;
        fail(fault.text());
    });
}

} // namespace tolmaren::platform
