#include "views/SlideShowView.h"

#include "log/Logger.h"
#include "mobile/player/ICSHandler.h"
#include "platform/ui/ViewNavigator.h"
#include "player/utils/PlayerLoader.h"
#include "player/view/ScreenPlayer.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace tolmaren::views {

using player::utils::PlayerLoader;
using player::view::ScreenPlayer;

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::views::SlideShowView"));
    return l;
}

// Does nothing while there is no QML engine.
void collectGarbage()
{
    if (QQmlEngine *engine = platform::SkinnableComponent::engine())
        engine->collectGarbage();
}
} // namespace

SlideShowView::SlideShowView(QQuickItem *parent)
    : View(parent)
{
    setObjectName(QString::fromLatin1(TITLE));
    setSkinPath(QStringLiteral("views/SlideShowViewSkin.qml"));

    m_playerLoader = new PlayerLoader(this);
    connect(m_playerLoader, &PlayerLoader::playlistItemsLoaded, this, &SlideShowView::onPlaylistItemsLoaded);
    connect(m_playerLoader, &PlayerLoader::playlistItemsChanged, this, &SlideShowView::onPlaylistItemsChanged);
    connect(m_playerLoader, &PlayerLoader::playerLoadFault, this, &SlideShowView::onLoadFault);
    connect(m_playerLoader, &PlayerLoader::playlistItemsLoadFault, this, &SlideShowView::onLoadFault);

    // The view's only content, above the skin's background and each element
    // of the player's size.
    m_screenPlayer = new ScreenPlayer(this);
    m_screenPlayer->setZ(1);
    const auto fill = [this] {
        if (m_screenPlayer)
            m_screenPlayer->setSize(size());
    };
    // The size can change after construction, so both size signals run fill again; the direct call
    // below covers the size the view already has.
    connect(this, &QQuickItem::widthChanged, this, fill);
    connect(this, &QQuickItem::heightChanged, this, fill);
    fill();

    connect(this, &View::viewActivate, this, &SlideShowView::onActivate);
    connect(this, &View::viewDeactivate, this, &SlideShowView::onDeactivate);
    connect(this, &View::backKey, this, &SlideShowView::onBackKey);
}

SlideShowView::~SlideShowView()
{
    disconnect(m_stageWait);
}

PlayerLoader *SlideShowView::playerLoader() const
{
    return m_playerLoader;
}

ScreenPlayer *SlideShowView::screenPlayer() const
{
    return m_screenPlayer;
}

// Gives an empty text when the data is not a map or has no such entry.
QString SlideShowView::screenId() const
{
    return data().toMap().value(QStringLiteral("screenId")).toString();
}

void SlideShowView::onActivate()
{
    mobile::player::ICSHandler::hideNavBar();
    m_typedKey = screenId();
    collectGarbage();
    if (m_playerLoader) {
        // Set before loadPlayer(), so that the loader knows it when loading begins; a missing
        // entry reads as false.
        m_playerLoader->setUnattended(data().toMap().value(QString::fromLatin1(UNATTENDED)).toBool());
        m_playerLoader->loadPlayer(m_typedKey);
    }
}

void SlideShowView::onDeactivate()
{
    // A wait for the window must not start play after this point.
    disconnect(m_stageWait);
    // Both may be inside one of their own signals: they go from the event loop.
    if (m_playerLoader) {
        m_playerLoader->destroy();
        m_playerLoader->deleteLater();
        // Cleared now and not when the deferred delete runs, so a signal that arrives in between
        // finds null and its handler returns.
        m_playerLoader = nullptr;
    }
    if (m_screenPlayer) {
        m_screenPlayer->destroy();
        m_screenPlayer->setVisible(false);
        m_screenPlayer->deleteLater();
        m_screenPlayer = nullptr;
    }
    collectGarbage();
}

void SlideShowView::onPlaylistItemsLoaded()
{
    if (!m_playerLoader || !m_screenPlayer)
        return;
    const auto &items = m_playerLoader->playlistItems();
    // While the loader's error pop-up is open nothing plays; an empty list
    // plays nothing but keeps asking for changes.
    if (!items || items->isEmpty() || m_playerLoader->hasError()) {
        logger()->debug(this, QStringLiteral("onPlaylistItemsLoaded"), QStringLiteral("nothing to play"));
        if (items && !m_playerLoader->hasError())
            m_playerLoader->startPlaylistRefresh(false);
        return;
    }
    // The player needs its list and key before startPlay(), which may come only later, from
    // waitForStage().
    m_screenPlayer->setPlaylistItems(*items);
    m_screenPlayer->setScreenKey(m_playerLoader->loadedPlayerKey());
    if (standsOnStage()) {
        startPlay(true);
        return;
    }
    waitForStage();
}

// Play starts once the view's window is shown, with the first change check
// one interval later.
void SlideShowView::waitForStage()
{
    // One handle holds the one wait there is: a second list arriving before the window shows
    // replaces the wait instead of adding another start.
    disconnect(m_stageWait);
    if (QQuickWindow *shownIn = window()) {
        m_stageWait = connect(shownIn, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                return;
            // The wait ends with the first showing; otherwise hiding and showing the window again
            // would start play anew.
            disconnect(m_stageWait);
            startPlay(false);
        });
        return;
    }
    m_stageWait = connect(this, &QQuickItem::windowChanged, this, [this](QQuickWindow *shownIn) {
        if (!shownIn)
            return;
        if (!shownIn->isVisible()) {
            // A view put into a hidden window goes on to the other wait: windowChanged leads here,
            // this call swaps the connection for visibleChanged, and the window's showing then
            // calls startPlay(false).
            waitForStage();
            return;
        }
        disconnect(m_stageWait);
        startPlay(false);
    });
}

bool SlideShowView::standsOnStage() const
{
    return window() && window()->isVisible();
}

void SlideShowView::startPlay(bool immediateCheck)
{
    if (!m_playerLoader || !m_screenPlayer)
        return;
    m_screenPlayer->startPlay();
    m_playerLoader->startPlaylistRefresh(immediateCheck);
}

void SlideShowView::onPlaylistItemsChanged()
{
    if (!m_playerLoader || !m_screenPlayer)
        return;
    const auto &items = m_playerLoader->playlistItems();
    // A changed list without items is ignored: the old one plays on.
    if (!items || items->isEmpty())
        return;
    // Play stops before the list is swapped and starts again with the new one. This is also the
    // first start of a screen whose first list was empty, as that case only asks for changes.
    m_screenPlayer->stopPlay();
    m_screenPlayer->setPlaylistItems(*items);
    m_screenPlayer->setScreenKey(m_playerLoader->loadedPlayerKey());
    m_screenPlayer->startPlay();
}

void SlideShowView::onLoadFault()
{
    goBack();
}

void SlideShowView::onBackKey()
{
    // The navigator's own handling then goes back.
    if (m_screenPlayer)
        m_screenPlayer->stopPlay();
}

void SlideShowView::swipe(int offsetX, int)
{
    if (offsetX > 0)
        goBack();
}

void SlideShowView::goBack()
{
    // A swipe or a fault can come when the view is no longer active; popping then could remove
    // another view.
    if (navigator() && isActive())
        navigator()->popView();
}

} // namespace tolmaren::views
