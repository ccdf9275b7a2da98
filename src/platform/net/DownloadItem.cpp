/*
 * Runs a download over one HttpCall at a time, from load() to complete() or error(). load() picks
 * the source and the address behind it, startTransfer() opens the sink and sends the request, and
 * onData() hands chunks to the sink and to memory. A result, a fault or a slow window ends it;
 * stop() ends it without a signal. m_sinkActive is true only between an accepted begin() and its
 * commit() or discard().
 */
#include "platform/net/DownloadItem.h"

#include "log/Logger.h"
#include "platform/net/HttpClient.h"

namespace tolmaren::platform {

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::platform::DownloadItem"));
    return l;
}
} // namespace

DownloadItem::DownloadItem(const QString &url, const DownloadOptions &options, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_options(options)
{
}

DownloadItem::~DownloadItem()
{
    dropTransfer();
}

void DownloadItem::setSink(std::unique_ptr<DownloadSink> sink)
{
    // A sink replaced in mid-transfer loses what it took, and the new one gets no bytes until the
    // next transfer begins.
    if (m_sinkActive && m_sink)
        m_sink->discard();
    m_sinkActive = false;
    m_sink = std::move(sink);
}

void DownloadItem::load()
{
    if (m_removed || m_state == State::Loading)
        return;
    m_content.clear();
    m_fault = HttpFault();
    m_endedSlow = false;
    m_triedFallback = false;
    const QString copy = m_copyLookup ? m_copyLookup() : QString();
    // A copy is backed by the item's own address, the item's own address by the fallback set on
    // it.
    m_transferFallback = copy.isEmpty() ? m_fallbackUrl : m_url;
    startTransfer(QUrl(copy.isEmpty() ? m_url : copy), !copy.isEmpty() || m_localCopy);
}

void DownloadItem::stop()
{
    if (m_state != State::Loading)
        return;
    dropTransfer();
    m_state = State::Ready;
}

void DownloadItem::startTransfer(const QUrl &source, bool localCopy)
{
    m_loadedUrl = source;
    m_state = State::Loading;
    HttpRequest request = HttpRequest::get(source);
    // Bytes go to the sink as they arrive; only content that is read stays
    // in memory, within its bound.
    request.streamBody = true;
    request.maxBodyBytes = m_options.contentUnread ? 0 : m_options.maxBytes;
    request.deadlineMs = m_options.deadlineMs;
    request.localFile = localCopy;
    m_sinkActive = m_sink && m_sink->begin(source);
    m_call = HttpClient::send(request, this);
    connect(m_call, &HttpCall::result, this, &DownloadItem::onResult);
    connect(m_call, &HttpCall::fault, this, &DownloadItem::onFault);
    connect(m_call, &HttpCall::dataReceived, this, &DownloadItem::onData);
    watchPace();
}

void DownloadItem::watchPace()
{
    m_paceWindow.cancel();
    m_windowBytes = 0;
    if (m_options.slowWindowMs > 0)
        m_paceWindow = Timeout::after(double(m_options.slowWindowMs), [this] { onPaceWindow(); }, this);
}

void DownloadItem::onPaceWindow()
{
    if (m_state != State::Loading)
        return;
    // The count starts from zero in each window. With endWhenSlow(), 1024 bytes in 60000 ms earn
    // another window and 1023 end the transfer.
    if (m_windowBytes >= m_options.slowMinBytes) {
        watchPace();
        return;
    }
    const QString message = QStringLiteral("Transfer too slow: %1 bytes in %2 ms").arg(m_windowBytes).arg(m_options.slowWindowMs);
    dropTransfer();
    m_content.clear();
    m_fault = HttpFault::inputOutput(m_loadedUrl, message);
    // slow() relies on this flag, as timedOut is not set here.
    m_endedSlow = true;
    m_state = State::Failed;
    emit error();
}

void DownloadItem::onData(const QByteArray &chunk)
{
    m_windowBytes += chunk.size();
    if (m_sinkActive)
        m_sink->write(chunk);
    if (!m_options.contentUnread)
        m_content += chunk;
}

void DownloadItem::onResult(const HttpResponse &)
{
    m_call = nullptr;
    m_paceWindow.cancel();
    if (m_sinkActive) {
        m_sinkActive = false;
        m_sink->commit();
    }
    m_state = State::Completed;
    emit complete();
}

void DownloadItem::onFault(const HttpFault &fault)
{
    m_call = nullptr;
    m_paceWindow.cancel();
    m_content.clear();
    if (m_sinkActive) {
        m_sinkActive = false;
        m_sink->discard();
    }
    // A local copy that fails gets one second try, with content and sink discarded first so the
    // two sources do not mix. The retry passes localCopy as false, so a fallback that is itself a
    // file is refused and ends in error().
    if (m_loadedUrl.isLocalFile() && !m_transferFallback.isEmpty() && !m_triedFallback) {
        m_triedFallback = true;
        logger()->info(this, QStringLiteral("load"),
                       QStringLiteral("cannot read ") + m_loadedUrl.toLocalFile() + QStringLiteral(", loading ")
                           + HttpFault::describeUrl(QUrl(m_transferFallback)));
        startTransfer(QUrl(m_transferFallback), false);
        return;
    }
    m_fault = fault;
    m_state = State::Failed;
    emit error();
}

void DownloadItem::dropTransfer()
{
    m_paceWindow.cancel();
    if (m_call) {
        m_call->cancel();
        m_call = nullptr;
    }
    if (m_sinkActive && m_sink) {
        m_sinkActive = false;
        m_sink->discard();
    }
}

void DownloadItem::retire()
{
    stop();
    // Deletion comes later from the event loop; until then this keeps load() from starting the
    // item again.
    m_removed = true;
}

} // namespace tolmaren::platform
