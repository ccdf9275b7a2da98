#include "creative/player/content/element/view/components/youtube/YouTubeWebPlayer.h"

#include <QJsonObject>

#include <cmath>

namespace tolmaren::creative::player::content::element::view::components {

namespace {
double finite(double v)
{
    return std::isfinite(v) ? v : 0;
}
} // namespace

YouTubeWebPlayer::YouTubeWebPlayer(YouTubeBridge *bridge, QObject *parent)
    : IYouTubeApi(parent)
    , m_bridge(bridge)
{
}

void YouTubeWebPlayer::take(const YouTubeBridge::Notification &n)
{
    using Kind = YouTubeBridge::Kind;
    if (n.mirror)
        m_mirror = *n.mirror;
    switch (n.kind) {
    case Kind::Ready:
        emit ready(n.data);
        break;
    case Kind::Error:
        emit error(n.code);
        break;
    case Kind::StateChange:
        m_mirror.state = n.code;
        emit stateChange(n.code);
        break;
    case Kind::PlaybackQualityChange:
        emit playbackQualityChange(n.text);
        break;
    default:
        break;
    }
}

void YouTubeWebPlayer::invoke(const QString &method, const QJsonArray &arguments)
{
    if (m_bridge)
        m_bridge->invoke(method, arguments);
}

void YouTubeWebPlayer::setLoop(bool loop)
{
    invoke(QStringLiteral("setLoop"), {loop});
}

void YouTubeWebPlayer::cuePlaylist(const QString &playlistId)
{
    // The embeddable web player reads a plain text here as a video id; a
    // list goes by its full id, the prefix the loader took off put back.
    invoke(QStringLiteral("cuePlaylist"),
           {QJsonObject{{QStringLiteral("list"), QStringLiteral("PL") + playlistId}, {QStringLiteral("listType"), QStringLiteral("playlist")}}});
}

void YouTubeWebPlayer::cueVideoById(const QString &videoId)
{
    invoke(QStringLiteral("cueVideoById"), {videoId});
}

void YouTubeWebPlayer::playVideo()
{
    invoke(QStringLiteral("playVideo"));
}

void YouTubeWebPlayer::stopVideo()
{
    invoke(QStringLiteral("stopVideo"));
}

void YouTubeWebPlayer::pauseVideo()
{
    invoke(QStringLiteral("pauseVideo"));
}

void YouTubeWebPlayer::seekTo(double seconds, bool allowSeekAhead)
{
    invoke(QStringLiteral("seekTo"), {finite(seconds), allowSeekAhead});
}

void YouTubeWebPlayer::playVideoAt(int index)
{
    invoke(QStringLiteral("playVideoAt"), {index});
}

void YouTubeWebPlayer::setSize(double width, double height)
{
    // Takes effect at once: the page resizes the player within the call it
    // gets, and the mirror says so until the page reports again.
    m_mirror.width = finite(width);
    m_mirror.height = finite(height);
    invoke(QStringLiteral("setSize"), {m_mirror.width, m_mirror.height});
}

void YouTubeWebPlayer::destroy()
{
    invoke(QStringLiteral("destroy"));
}

void YouTubeWebPlayer::mute()
{
    m_mirror.muted = true;
    invoke(QStringLiteral("mute"));
}

void YouTubeWebPlayer::unMute()
{
    m_mirror.muted = false;
    invoke(QStringLiteral("unMute"));
}

void YouTubeWebPlayer::setVolume(double volume)
{
    m_mirror.volume = finite(volume);
    invoke(QStringLiteral("setVolume"), {m_mirror.volume});
}

} // namespace tolmaren::creative::player::content::element::view::components
