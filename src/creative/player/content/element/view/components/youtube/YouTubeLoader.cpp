/*
 * Loads the embedded player through a host, cues the wanted video or playlist, and shows loading,
 * error and countdown states. createLoader() starts the host; its initialized() sets m_content,
 * and the player's ready() promotes that to m_player and schedules loadVideo(). Cueing leads to
 * the cued state, where autoPlay starts playback. Most failures tear everything down and start a
 * countdown whose last tick calls createLoader() again. m_player is null before ready and after a
 * teardown, and m_loaderExists allows one loader at a time.
 */
#include "creative/player/content/element/view/components/youtube/YouTubeLoader.h"

#include "creative/player/content/element/view/components/youtube/IYouTubeApi.h"
#include "log/Guarded.h"
#include "log/Logger.h"
#include "platform/core/Platform.h"
#include "platform/core/Timer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolmaren::creative::player::content::element::view::components {

using platform::Platform;

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::creative::player::content::element::view::components::YouTubeLoader");

// Renders the data for the log; null and undefined both come out as "null".
QString dataText(const QJsonValue &data)
{
    if (data.isObject())
        return QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact));
    if (data.isArray())
        return QString::fromUtf8(QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact));
    if (data.isString())
        return data.toString();
    if (data.isBool())
        return data.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (data.isDouble())
        return QString::number(data.toDouble());
    return QStringLiteral("null");
}
} // namespace

// Trimmed so that stray spaces around the configured address do not spoil it. createLoader()
// checks the scheme before using it.
QUrl YouTubeLoader::playerScriptAddress()
{
    return QUrl(Platform::setting(QString::fromLatin1(PLAYER_SCRIPT_SETTING), QString::fromLatin1(DEFAULT_PLAYER_SCRIPT))
                    .toString()
                    .trimmed());
}

QString YouTubeLoader::serviceDomain()
{
    return Platform::setting(QString::fromLatin1(DOMAIN_SETTING), QString::fromLatin1(DEFAULT_DOMAIN)).toString();
}

// onPlayerError() lists the codes named here as known. Keep both in step: a code added only here
// would get its text but still cause a teardown and reload.
QString YouTubeLoader::playerErrorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("Invalid video id");
    case 100:
        return QStringLiteral("The video has been deleted or marked as private");
    case 101:
    case 150:
        return QStringLiteral("Content owner does not allow playing this video outside of ") + serviceDomain()
               + QStringLiteral(" or in your geographical region");
    default:
        return QStringLiteral("Youtube error");
    }
}

YouTubeLoader::YouTubeLoader(QQuickItem *parent)
    : platform::SkinnableComponent(parent)
    , log(log::Logger::getLogger(QUALIFIED_NAME))
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/components/youtube/YouTubeLoaderSkin.qml"));
    addSkinPart(QStringLiteral("loaderGroup"), true);
    addSkinPart(QStringLiteral("loaderControl"), true);
    addSkinPart(QStringLiteral("errorLabel"));
    addSkinPart(QStringLiteral("lbLoading"));
    setSkinState(QString::fromLatin1(STATE_STOPPED));
}

YouTubeLoader::~YouTubeLoader()
{
    // Quietly: nothing the host still sends may reach a half-gone loader.
    for (const auto &c : m_hostListeners + m_contentListeners)
        disconnect(c);
    // Deleted here, while the loader's members still exist; left to the parent it would go only in
    // the base class destructor.
    delete m_host.data();
}

QQuickItem *YouTubeLoader::loaderGroup() const
{
    return partAs<QQuickItem>(QStringLiteral("loaderGroup"));
}

QQuickItem *YouTubeLoader::loaderControl() const
{
    return partAs<QQuickItem>(QStringLiteral("loaderControl"));
}

void YouTubeLoader::onCreationComplete()
{
    platform::SkinnableComponent::onCreationComplete();
    // Set before loading starts, because setError() changes the skin state but not the text until
    // this is true.
    m_initialized = true;
    createLoader();
}

void YouTubeLoader::itemChange(ItemChange change, const ItemChangeData &data)
{
    platform::SkinnableComponent::itemChange(change, data);
    // A null window means the item has left its scene; the reload countdown is reset then.
    if (change == ItemSceneChange && !data.window && m_reloadPlayerTimer)
        m_reloadPlayerTimer->reset();
}

void YouTubeLoader::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    platform::SkinnableComponent::geometryChange(newGeometry, oldGeometry);
    updatePlayerSize();
}

void YouTubeLoader::createLoader()
{
    // To load again, tear down first: while a loader exists, further calls do nothing.
    if (m_loaderExists)
        return;
    log->debug(this, QStringLiteral("createLoader"), QStringLiteral("loading player"));
    setLoadingVisible(true);

    // Set before anything can fail, since onLoadFailed() ignores failures while no loader exists.
    m_loaderExists = true;
    m_host = IYouTubeHost::create(this);
    // A new load cancels a countdown that still runs.
    dropReloadTimer();
    // Only made here, not started; restartCountdown() or onPlayerError() starts it. It outlives
    // tearDownMovie(), which is what lets a failed load count down to the next one.
    m_reloadPlayerTimer = new platform::Timer(double(RELOAD_DELAY), RELOAD_REPEATS, this);
    connect(m_reloadPlayerTimer, &platform::Timer::timer, this,
            [this] { log::guarded(*log, this, QStringLiteral("onReloadTick"), [this] { onReloadTick(); }); });

    // Runs until onPlayerReady() cancels it. Reporting the delay as a network error puts it on the
    // path that retries.
    m_readyTimeout = platform::Timeout::after(
        double(READY_TIMEOUT),
        [this] {
            log::guarded(*log, this, QStringLiteral("onReadyTimeout"), [this] {
                onLoadFailed(IYouTubeHost::Failure::NetworkError, QStringLiteral("the player did not get ready in time"));
            });
        },
        this);

    const QUrl address = playerScriptAddress();
    const QString scheme = address.scheme().toLower();
    if (!m_host || !address.isValid() || (scheme != u"http" && scheme != u"https")) {
        const auto failure = m_host ? IYouTubeHost::Failure::SecurityError : IYouTubeHost::Failure::IoError;
        const QString text = m_host ? QStringLiteral("the player address is not http or https")
                                    : QStringLiteral("no player host on this platform");
        // Deferred to a later turn of the event loop, so that this failure, like those of a host,
        // arrives after createLoader() has returned.
        m_pendingFailure = platform::Timeout::after(
            0, [this, failure, text] { log::guarded(*log, this, QStringLiteral("onLoaderError"), [&] { onLoadFailed(failure, text); }); },
            this);
        return;
    }

    IYouTubeHost *host = m_host;
    m_hostListeners << connect(host, &IYouTubeHost::initialized, this, [this](IYouTubeApi *content) {
        log::guarded(*log, this, QStringLiteral("onLoaderInit"), [&] { onInitialized(content); });
    });
    m_hostListeners << connect(host, &IYouTubeHost::failed, this, [this](IYouTubeHost::Failure failure, const QString &text) {
        log::guarded(*log, this, QStringLiteral("onLoaderError"), [&] { onLoadFailed(failure, text); });
    });
    placeView();
    host->load(address);
}

// Fits the host's view to the control's present size, so it has to run again after each change of
// that size, as updatePlayerSize() does.
void YouTubeLoader::placeView()
{
    QQuickItem *view = m_host ? m_host->view() : nullptr;
    QQuickItem *control = loaderControl();
    if (!view || !control)
        return;
    view->setParentItem(control);
    view->setPosition(QPointF(0, 0));
    view->setSize(control->size());
}

void YouTubeLoader::onInitialized(IYouTubeApi *content)
{
    if (!content)
        return;
    // A host that announces a player again must not leave the earlier one connected, or its events
    // would still reach the handlers.
    for (const auto &c : std::as_const(m_contentListeners))
        disconnect(c);
    m_contentListeners.clear();
    // Not m_player yet: the player takes calls only after ready(), and the other methods test
    // m_player.
    m_content = content;
    m_contentListeners << connect(content, &IYouTubeApi::ready, this, [this](const QJsonValue &data) {
        log::guarded(*log, this, QStringLiteral("onPlayerReady"), [&] { onPlayerReady(data); });
    });
    m_contentListeners << connect(content, &IYouTubeApi::error, this, [this](int code) {
        log::guarded(*log, this, QStringLiteral("onPlayerError"), [&] { onPlayerError(code); });
    });
    m_contentListeners << connect(content, &IYouTubeApi::stateChange, this, [this](int state) {
        log::guarded(*log, this, QStringLiteral("onPlayerStateChange"), [&] { onPlayerStateChange(state); });
    });
    m_contentListeners << connect(content, &IYouTubeApi::playbackQualityChange, this, [this](const QString &quality) {
        log::guarded(*log, this, QStringLiteral("onPlaybackQualityChange"), [&] { onPlaybackQualityChange(quality); });
    });
}

void YouTubeLoader::onPlayerReady(const QJsonValue &data)
{
    // Empty after a teardown, in which case a late ready() is ignored.
    if (!m_content)
        return;
    log->debug(this, QStringLiteral("onPlayerReady"), QStringLiteral("onPlayerReady ") + dataText(data));
    m_readyTimeout.cancel();
    m_player = m_content;
    m_player->setLoop(loopPlaylist);
    setLoadingVisible(false);
    // A repeated ready() replaces the scheduled load, so the video is cued once. The load waits
    // for a later turn, after the player has been sized below.
    m_pendingLoad.cancel();
    m_pendingLoad = platform::Timeout::after(
        0, [this] { log::guarded(*log, this, QStringLiteral("loadVideo"), [this] { loadVideo(); }); }, this);
    updatePlayerSize();
}

void YouTubeLoader::onLoadFailed(IYouTubeHost::Failure failure, const QString &text)
{
    if (!m_loaderExists)
        return;
    m_readyTimeout.cancel();
    // Neither teardown nor countdown follows here. m_loaderExists stays true, so createLoader()
    // does nothing until unload() has run.
    if (failure == IYouTubeHost::Failure::SecurityError) {
        log->debug(this, QStringLiteral("onLoaderError"), QStringLiteral("error initializing player ") + text);
        setError(text);
        setLoadingVisible(false);
        return;
    }
    log->debug(this, QStringLiteral("onLoaderError"), QStringLiteral("error loading player ") + text);
    // The teardown must come first: it calls stop(), which resets the reload timer and clears the
    // error, and would undo a countdown already begun.
    tearDownMovie();
    restartCountdown(playerReloadErrorMsg);
}

void YouTubeLoader::restartCountdown(const QString &message)
{
    if (!m_reloadPlayerTimer)
        return;
    m_reloadPlayerTimer->reset();
    // Set before countdownText(), which builds its text from this message.
    m_playerReloadMessage = message;
    setError(countdownText(RELOAD_REPEATS));
    m_reloadPlayerTimer->start();
}

QString YouTubeLoader::countdownText(int ticksLeft) const
{
    const qint64 delay = m_reloadPlayerTimer ? m_reloadPlayerTimer->delay() : RELOAD_DELAY;
    // Works on a copy so that the stored message keeps its "%t" for the next tick. Whole seconds,
    // rounded down: a delay of 1000 ms with 7 ticks left gives 7, and 1500 ms with 3 left gives 4.
    return QString(m_playerReloadMessage).replace(QStringLiteral("%t"), QString::number(delay * ticksLeft / 1000));
}

void YouTubeLoader::onReloadTick()
{
    if (!m_reloadPlayerTimer)
        return;
    const int tick = m_reloadPlayerTimer->currentCount();
    // Before the last tick only the text changes: with 10 repeats, tick 3 shows the time for 7
    // more. The tick that reaches the repeat count goes on to reload.
    if (tick < m_reloadPlayerTimer->repeatCount()) {
        setError(countdownText(m_reloadPlayerTimer->repeatCount() - tick));
        return;
    }
    log->debug(this, QStringLiteral("onReloadTick"), QStringLiteral("reload time elapsed, reloading"));
    m_playerReloadMessage = playerReloadErrorMsg;
    m_reloadPlayerTimer->reset();
    clearError();
    // After a failed load the loader is already gone, so this is skipped and the timer remains;
    // createLoader() then replaces it.
    if (m_loaderExists)
        unload();
    if (!m_suspended)
        createLoader();
    else if (m_reloadPlayerTimer)
        m_reloadPlayerTimer->reset();
}

void YouTubeLoader::onPlayerError(int code)
{
    // Stored before a teardown, because playerState() falls back to this value once m_player is
    // gone.
    setPlayerState(YT_STATUS_ERROR);
    const QString text = playerErrorText(code);
    const bool known = code == 2 || code == 100 || code == 101 || code == 150;
    // Known codes keep the player and just show their text. Others drop it and count down to a new
    // load; the timer starts after tearDownMovie(), whose stop() would reset it.
    if (!known) {
        tearDownMovie();
        if (m_reloadPlayerTimer) {
            m_playerReloadMessage = playerReloadVideoErrorMsg;
            m_reloadPlayerTimer->reset();
            m_reloadPlayerTimer->start();
        }
        trace(QStringLiteral("player error ") + QString::number(code));
    }
    m_isPaused = true;
    // Comes last because the teardown clears the error. For an unknown code this text stands until
    // the first tick replaces it with the countdown.
    setError(text);
}

void YouTubeLoader::onPlayerStateChange(int state)
{
    const QString op = QStringLiteral("onPlayerStateChange");
    setLoadingVisible(false);
    m_playerState = state;
    // Switches on what the player answers now, which is the reported state only if its mirror
    // agrees; without a player it is the value just stored.
    switch (playerState()) {
    case YT_STATUS_UNSTARTED:
        log->debug(this, op, QStringLiteral("playerStatus=YT_STATUS_UNSTARTED"));
        break;
    case YT_STATUS_ENDED:
        log->debug(this, op, QStringLiteral("playerStatus=YT_STATUS_ENDED"));
        // An end that follows stop() or pause(), or falls inside a seek, must not restart
        // anything.
        if (m_isPaused || m_performingSeek || !m_player)
            break;
        if (loopVideo) {
            m_player->stopVideo();
            // Tested again because stopVideo() may notify from inside the call, and a listener
            // could unload the player.
            if (m_player)
                m_player->playVideo();
        } else if (loopPlaylist) {
            m_player->playVideoAt(0);
        } else {
            // With no loop the end counts as a pause, so later end or pause events do not start
            // playback again.
            m_isPaused = true;
        }
        break;
    case YT_STATUS_PLAYING:
        log->debug(this, op, QStringLiteral("playerStatus=YT_STATUS_PLAYING"));
        break;
    case YT_STATUS_PAUSED:
        log->debug(this, op, QStringLiteral("YT_STATUS_PAUSED inside seek=") + QLatin1String(m_performingSeek ? "true" : "false"));
        nearEnd();
        break;
    case YT_STATUS_BUFFERING:
        log->debug(this, op, QStringLiteral("YT_STATUS_BUFFERING"));
        break;
    case YT_STATUS_CUED:
        log->debug(this, op, QStringLiteral("YT_STATUS_CUED"));
        m_aspectRatio = 4.0 / 3.0;
        updatePlayerSize();
        // loadVideo() only cues; this is where playback begins by itself.
        if (autoPlay && !m_suspended)
            play();
        break;
    default:
        trace(QStringLiteral("player state ") + QString::number(state));
        break;
    }
    // The steps above can lead to a teardown, so the change is announced only if loader and player
    // are still there.
    if (m_loaderExists && m_player)
        emit playerStateChange();
}

// Catches a looping video that pauses just before its end without pause() having been called. At
// 59.6 of 60 seconds 0.4 is left, below 0.5, so it restarts from 0; at 59 it stays paused.
void YouTubeLoader::nearEnd()
{
    if (!loopVideo || m_isPaused || m_performingSeek || !m_player)
        return;
    if (duration() - m_player->getCurrentTime() < 0.5) {
        seek(0);
        play();
    }
}

void YouTubeLoader::onPlaybackQualityChange(const QString &quality)
{
    trace(QStringLiteral("playback quality ") + quality);
}

void YouTubeLoader::trace(const QString &line) const
{
    if (Platform::isDebugger())
        Platform::debugConsole(line);
}

void YouTubeLoader::setVideoId(const std::optional<QString> &text)
{
    m_videoId = text;
    log->debug(this, QStringLiteral("set videoId"), text.value_or(QStringLiteral("null")));
    // More than two characters are needed so that both letters can be read and an id remains after
    // the prefix. "PLabc" or "plabc" selects playlist "abc"; "xyz123" is taken whole as a video.
    // Setting one id clears the other, as loadVideo() tries the playlist first.
    if (text && text->size() > 2) {
        if (text->at(0).toUpper() == u'P' && text->at(1).toUpper() == u'L') {
            m_playlistId = text->mid(2);
            m_videoIdOnly.clear();
            log->debug(this, QStringLiteral("set videoId"), QStringLiteral("setting playlist with id ") + m_playlistId);
        } else {
            m_videoIdOnly = *text;
            m_playlistId.clear();
            log->debug(this, QStringLiteral("set videoId"), QStringLiteral("setting video with id ") + *text);
        }
    }
    loadVideo();
}

void YouTubeLoader::loadVideo()
{
    stop();
    // Without a player the ids simply wait; onPlayerReady() schedules this method again.
    if (!m_player)
        return;
    if (!m_playlistId.isEmpty()) {
        setLoadingVisible(true);
        log->debug(this, QStringLiteral("loadVideo"), QStringLiteral("loading playlist ") + m_playlistId);
        m_player->cuePlaylist(m_playlistId);
    } else if (!m_videoIdOnly.isEmpty()) {
        setLoadingVisible(true);
        log->debug(this, QStringLiteral("loadVideo"), QStringLiteral("loading video ") + m_videoIdOnly);
        m_player->cueVideoById(m_videoIdOnly);
    }
}

void YouTubeLoader::play()
{
    // Cleared before the call so that state changes reported from inside it already count as
    // wanted playback.
    m_isPaused = false;
    clearError();
    if (m_player)
        m_player->playVideo();
}

void YouTubeLoader::stop()
{
    m_isPaused = true;
    if (m_player && playerState() != YT_STATUS_UNSTARTED) {
        try {
            m_player->stopVideo();
        } catch (...) {
            // A player that cannot stop is left as it is.
        }
    }
    clearError();
    // Also ends a running countdown, so code that wants one must start it after calling stop().
    if (m_reloadPlayerTimer)
        m_reloadPlayerTimer->reset();
}

void YouTubeLoader::pause()
{
    // Set before pauseVideo(): the player may report the pause from inside the call, and nearEnd()
    // would otherwise restart a looping video close to its end.
    m_isPaused = true;
    if (m_player)
        m_player->pauseVideo();
    clearError();
}

void YouTubeLoader::seek(double seconds)
{
    m_performingSeek = true;
    // Resets the flag on every way out, an exception included. It covers only the seekTo() call
    // itself; state changes reported later are handled as usual.
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_performingSeek};
    if (m_player)
        m_player->seekTo(seconds, true);
}

void YouTubeLoader::clearError()
{
    if (m_errorLabelMade)
        setErrorText(QStringLiteral("Error"));
    const int state = m_player ? playerState() : m_playerState;
    // Buffering counts as playing, so the skin does not flip to stopped while data loads.
    const bool playing = m_player && (state == YT_STATUS_PLAYING || state == YT_STATUS_BUFFERING);
    setSkinState(QString::fromLatin1(playing ? STATE_PLAYING : STATE_STOPPED));
}

void YouTubeLoader::setError(const QString &text)
{
    setSkinState(QString::fromLatin1(STATE_ERROR));
    m_errorLabelMade = true;
    if (m_initialized)
        setErrorText(text);
}

void YouTubeLoader::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void YouTubeLoader::setLoadingVisible(bool visible)
{
    if (visible == m_loadingVisible)
        return;
    m_loadingVisible = visible;
    emit loadingVisibleChanged();
}

void YouTubeLoader::setPlayerState(int code)
{
    m_playerState = code;
    emit playerStateChange();
}

// The live player wins over the stored value, so a code set through setPlayerState() shows here
// only when there is no player.
int YouTubeLoader::playerState() const
{
    return m_player ? m_player->getPlayerState() : m_playerState;
}

// Empty until the player is ready and again after a teardown; the getters below follow the same
// rule with 0, empty or false.
QStringList YouTubeLoader::getAvailableQualityLevels() const
{
    return m_player ? m_player->getAvailableQualityLevels() : QStringList();
}

double YouTubeLoader::duration() const
{
    return m_player ? m_player->getDuration() : 0;
}

double YouTubeLoader::currentTime() const
{
    return m_player ? m_player->getCurrentTime() : 0;
}

double YouTubeLoader::videoBytesLoaded() const
{
    return m_player ? m_player->getVideoBytesLoaded() : 0;
}

double YouTubeLoader::videoBytesTotal() const
{
    return m_player ? m_player->getVideoBytesTotal() : 0;
}

QString YouTubeLoader::videoUrl() const
{
    return m_player ? m_player->getVideoUrl() : QString();
}

bool YouTubeLoader::muted() const
{
    return m_player && m_player->isMuted();
}

void YouTubeLoader::setMuted(bool on)
{
    // Nothing is remembered: without a player the call has no effect.
    if (!m_player)
        return;
    if (on)
        m_player->mute();
    else
        m_player->unMute();
}

double YouTubeLoader::volume() const
{
    return m_player ? m_player->getVolume() : 0;
}

void YouTubeLoader::setVolume(double volume)
{
    if (m_player)
        m_player->setVolume(volume);
}

// Fits the largest box of the current aspect ratio into the item and centres it. At 4:3, an 800 by
// 450 item first gives a height of 600, which is too tall, so the box becomes 600 by 450 at x 100.
// A 400 by 600 item gives 400 by 300 at y 150.
void YouTubeLoader::updatePlayerSize()
{
    const double W = width();
    const double H = height();
    if (W == 0 || H == 0)
        return;
    double w = W;
    double h = W / m_aspectRatio;
    QPointF place(0, (H - h) / 2);
    if (h > H) {
        h = H;
        w = H * m_aspectRatio;
        place = QPointF((W - w) / 2, 0);
    }
    if (QQuickItem *group = loaderGroup()) {
        group->setPosition(place);
        group->setSize(QSizeF(w, h));
    }
    QQuickItem *control = loaderControl();
    if (m_player) {
        m_player->setSize(w, h);
        // Takes the size the player reports back, which may differ from the one asked for. The
        // player is tested again since setSize() may have notified.
        if (control && m_player)
            control->setSize(QSizeF(m_player->width(), m_player->height()));
    } else if (control) {
        // Until a player says its size, the host's view takes the box.
        control->setSize(QSizeF(w, h));
    }
    // Last, because it copies the control's size to the view.
    placeView();
}

void YouTubeLoader::tearDownMovie()
{
    const QString op = QStringLiteral("unload");
    if (m_loaderExists) {
        log->debug(this, op, QStringLiteral("unload start"));
        // Listeners go first, so that nothing sent during stop, destroy or unload comes back into
        // the handlers.
        for (const auto &c : std::as_const(m_contentListeners))
            disconnect(c);
        m_contentListeners.clear();
        for (const auto &c : std::as_const(m_hostListeners))
            disconnect(c);
        m_hostListeners.clear();
    }
    m_readyTimeout.cancel();
    m_pendingLoad.cancel();
    m_pendingFailure.cancel();
    // Needs m_player still set, or the video would not be told to stop before it is destroyed.
    stop();
    if (IYouTubeApi *player = m_player.data()) {
        // Cleared before destroy(), so anything that calls back in meanwhile finds no player.
        m_player.clear();
        log->debug(this, op, QStringLiteral("destroying player"));
        player->destroy();
    }
    m_content.clear();
    if (m_loaderExists) {
        log->debug(this, op, QStringLiteral("destroying loader"));
        if (IYouTubeHost *host = m_host.data()) {
            m_host.clear();
            host->unload();
            // Takes the view out of the control at once, as the host itself is deleted only later.
            if (QQuickItem *view = host->view())
                view->setParentItem(nullptr);
            // Later: this may run inside one of the host's own notifications.
            host->deleteLater();
        }
        m_loaderExists = false;
        log->debug(this, op, QStringLiteral("unload end"));
    }
}

void YouTubeLoader::unload()
{
    // Unlike a failure, which keeps the timer for its countdown, this ends any planned reload too.
    tearDownMovie();
    dropReloadTimer();
}

void YouTubeLoader::dropReloadTimer()
{
    if (platform::Timer *timer = m_reloadPlayerTimer.data()) {
        m_reloadPlayerTimer.clear();
        timer->stop();
        // The timer lives on until the event loop deletes it; disconnecting keeps a further tick
        // from reaching this loader.
        disconnect(timer, nullptr, this, nullptr);
        // Later: this may run inside the timer's own tick.
        timer->deleteLater();
    }
}

} // namespace tolmaren::creative::player::content::element::view::components
