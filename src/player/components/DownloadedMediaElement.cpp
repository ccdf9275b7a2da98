/*
 * Carries one address through a held download, a turn that waits a limited time for the file, and
 * the marks that decide whether later turns are sat out. takeUrl() accepts the address,
 * addHeldDownload() queues it, and the start of a turn arms a deadline that a loaded file cancels.
 * Failures and run-out deadlines feed sitsOutTurn(), and turnSatOut() restarts an overdue download
 * that has ended. After releaseOnce() no new address is taken.
 */
#include "player/components/DownloadedMediaElement.h"

#include "log/Logger.h"
#include "manager/LoaderManager.h"
#include "platform/core/Timer.h"
#include "utils/DateUtils.h"

#include <algorithm>

namespace tolmaren::player::components {

using platform::DownloadItem;

// The timer is a child object, so it goes with the element even when finalize() is never called.
DownloadedMediaElement::DownloadedMediaElement(const QString &loggerName, QQuickItem *parent)
    : MediaElement(parent)
    , log(log::Logger::getLogger(loggerName))
    , m_timer(new platform::Timer(DEFAULT_MEDIA_DURATION, 1, this))
{
}

DownloadedMediaElement::~DownloadedMediaElement()
{
    // After finalize() the download pointer is already empty and removeDownload() returns at once.
    m_turnDeadline.cancel();
    removeDownload(m_download);
}

bool DownloadedMediaElement::canPlay() const
{
    return !m_data || ::tolmaren::utils::DateUtils::isWithinSchedule(*m_data);
}

manager::LoaderManager *DownloadedMediaElement::loaderManager() const
{
    return manager::LoaderManager::instance();
}

QQuickItem *DownloadedMediaElement::lbLoading() const
{
    return partAs<QQuickItem>(QString::fromLatin1(LB_LOADING));
}

bool DownloadedMediaElement::durationRunning() const
{
    return m_timer && m_timer->running();
}

void DownloadedMediaElement::setLoaded(bool loaded)
{
    // Cancelled before the comparison below, so a file reported loaded a second time still ends
    // the wait.
    if (loaded)
        m_turnDeadline.cancel();
    if (loaded == m_isLoaded)
        return;
    m_isLoaded = loaded;
    emit isLoadedChanged();
}

bool DownloadedMediaElement::takeUrl(const QString &url)
{
    // The current address given again is refused, so the caller does not replace a download that
    // may be under way.
    if (m_finalized || url.isEmpty() || url == m_url)
        return false;
    log->debug(this, QStringLiteral("set url"), QStringLiteral("new value ") + url);
    m_url = url;
    m_urlChanged = true;
    m_failedAhead = false;
    m_fileOverdue = false;
    return true;
}

DownloadItem *DownloadedMediaElement::addHeldDownload(const platform::DownloadOptions &options)
{
    removeDownload(m_download);
    manager::LoaderManager *queue = loaderManager();
    if (!queue) {
        log->error(this, QStringLiteral("set url"), QStringLiteral("no download queue"));
        return nullptr;
    }
    m_download = queue->add(m_url, options);
    m_download->stop();
    // Qt calls slots in the order they were connected. This one comes before those a subclass adds
    // to the returned item, so their handlers already see the overdue mark cleared.
    connect(m_download, &DownloadItem::complete, this, [this] { m_fileOverdue = false; });
    return m_download;
}

void DownloadedMediaElement::loadForTurn()
{
    if (m_download)
        m_download->load();
    armTurnDeadline();
}

void DownloadedMediaElement::armTurnDeadline()
{
    m_failedAhead = false;
    m_turnDeadline.cancel();
    // The default duration gives 5000 + 10000 = 15000 ms; a negative duration counts as 0 and
    // leaves the 10000 ms of grace.
    const double wait = std::max(0.0, m_mediaDuration) + TURN_GRACE_MS;
    m_turnDeadline = platform::Timeout::after(
        wait,
        [this, wait] {
            if (m_finalized)
                return;
            log->warn(this, QStringLiteral("startPlay"),
                      QStringLiteral("%1 not loaded %2 ms after its turn began, the turn ends").arg(m_url).arg(wait));
            // Later turns go on without it until its download completes.
            m_fileOverdue = m_download && m_download->loading();
            // Called last, because an override may announce the end of the turn, and by then
            // sitsOutTurn() must give the new answer.
            turnDeadlinePassed();
        },
        this);
}

void DownloadedMediaElement::logDownloadFault()
{
    if (!m_download)
        return;
    const platform::HttpFault &fault = m_download->fault();
    log->error(this, fault.isSecurity() ? QStringLiteral("onSecurityError") : QStringLiteral("onIOError"), fault.text());
}

void DownloadedMediaElement::noteLoadFailed()
{
    // Slowness marks the file overdue in or out of a turn. Any other failure inside the turn
    // leaves no mark, so the next turn tries to load as usual.
    if (m_download && m_download->slow())
        m_fileOverdue = true;
    if (!inTurn())
        m_failedAhead = true;
}

void DownloadedMediaElement::turnSatOut()
{
    // A failure met ahead costs this one turn, while the overdue mark stays until the download
    // completes or a new address is taken. m_satOut keeps a late file from counting for this turn;
    // setSelected() clears it.
    m_failedAhead = false;
    m_satOut = true;
    if (m_finalized || !m_fileOverdue || !m_download || m_download->loading())
        return;
    log->debug(this, QStringLiteral("turnSatOut"), QStringLiteral("loading again ") + m_url);
    m_download->load();
}

bool DownloadedMediaElement::releaseOnce()
{
    if (m_finalized)
        return false;
    m_finalized = true;
    m_turnDeadline.cancel();
    removeDownload(m_download);
    m_timer->stop();
    disconnect(m_timer, nullptr, this, nullptr);
    delete m_timer;
    // durationTimer() is null from here on, so code that can run after finalize() has to check it.
    m_timer = nullptr;
    return true;
}

void DownloadedMediaElement::announceDurationStart()
{
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("startDurationPlay"), QStringLiteral("duration ") + QString::number(m_mediaDuration));
    emit startDurationPlay();
}

void DownloadedMediaElement::showLoadingIndicator()
{
    if (QQuickItem *indicator = lbLoading(); indicator && !indicator->isVisible())
        indicator->setVisible(true);
}

void DownloadedMediaElement::hideLoadingIndicator()
{
    if (QQuickItem *indicator = lbLoading(); indicator && indicator->isVisible())
        indicator->setVisible(false);
}

} // namespace tolmaren::player::components
