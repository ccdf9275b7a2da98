/*
 * Puts the record's web page in a display sized to its host, and decides at each start whether to
 * set the address, reload the page or leave it as it is. Start and the timer's tick both reload
 * through reloadPage(), which notes the load time that a later start measures the page's age from.
 * Stop ends the timer and forgets the address.
 */
#include "creative/player/content/element/view/WebPagePlayer.h"

#include "creative/player/content/element/view/components/webpage/WebPageDisplay.h"
#include "log/Guarded.h"
#include "platform/core/Clock.h"

namespace tolmaren::creative::player::content::element::view {

using components::WebPageDisplay;

WebPagePlayer::WebPagePlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
    , m_reloadTimer(0, 1)
{
    connect(&m_reloadTimer, &platform::Timer::timer, this,
            [this] { log::guarded(*log, this, QStringLiteral("onReloadTick"), [this] { onReloadTick(); }); });
}

WebPagePlayer::~WebPagePlayer()
{
    m_reloadTimer.reset();
}

std::shared_ptr<model::WebPagePlayerVO> WebPagePlayer::pageElement() const
{
    return std::dynamic_pointer_cast<model::WebPagePlayerVO>(modelElement());
}

void WebPagePlayer::createChildren()
{
    base::CreativePlayer::createChildren();
    // Without a contentGroup part the view itself hosts the display.
    QQuickItem *content = partAs<QQuickItem>(QStringLiteral("contentGroup"));
    QQuickItem *host = content ? content : static_cast<QQuickItem *>(this);
    auto *display = new WebPageDisplay();
    display->setParent(this);
    if (const auto record = pageElement()) {
        display->offsetX = record->offsetX;
        display->offsetY = record->offsetY;
        display->zoom = record->zoom;
    }
    display->setSize(host->size());
    // The display is the context of both connections, so the size handlers end with it.
    connect(host, &QQuickItem::widthChanged, display, [display, host] { display->setWidth(host->width()); });
    connect(host, &QQuickItem::heightChanged, display, [display, host] { display->setHeight(host->height()); });
    display->setParentItem(host);
    pageDisplay = display;
}

void WebPagePlayer::start()
{
    m_reloadTimer.reset();
    const auto record = pageElement();
    if (!record || !pageDisplay)
        return;
    // Strictly greater: an interval of exactly 10000 gives no timed reloads.
    m_reloadEnabled = record->reloadInterval > MIN_RELOAD_INTERVAL;
    if (m_reloadEnabled) {
        m_reloadTimer.setRepeatCount(1);
        m_reloadTimer.setDelay(record->reloadInterval);
    }
    const qint64 now = platform::Clock::monotonicMs();
    if (!pageDisplay->isLoaded()) {
        if (m_url != record->url) {
            m_url = record->url;
            m_lastLoadTime = now;
            pageDisplay->setUrl(record->url.value_or(QString()));
        } else {
            reloadPage();
        }
    } else if (m_reloadEnabled && now - m_lastLoadTime > m_reloadTimer.delay()) {
        // A loaded page is kept until it is older than the interval: with 60000 and a load at
        // 100000, a start at 150000 keeps it and one at 170000 reloads it.
        reloadPage();
    }
    if (m_reloadEnabled)
        m_reloadTimer.start();
}

void WebPagePlayer::reloadPage()
{
    m_lastLoadTime = platform::Clock::monotonicMs();
    pageDisplay->reload();
}

void WebPagePlayer::onReloadTick()
{
    if (!m_reloadEnabled || !pageDisplay)
        return;
    reloadPage();
    // The timer is set to one tick per run, so each tick has to reset and start it again.
    m_reloadTimer.reset();
    m_reloadTimer.start();
}

void WebPagePlayer::stop()
{
    m_reloadTimer.reset();
    if (pageDisplay)
        pageDisplay->stop();
    // A next start that finds the page not loaded then sets the record's address anew instead of
    // reloading.
    m_url = QString();
}

void WebPagePlayer::releaseDisplay()
{
    if (pageDisplay)
        pageDisplay->release();
}

} // namespace tolmaren::creative::player::content::element::view
