#include "support/FakeYouTubeApi.h"

#include "platform/core/Timeout.h"

#include <algorithm>
#include <stdexcept>

namespace tolmaren::test {

namespace {
QString number(double v)
{
    // Ten significant digits without trailing zeros: 400.0 is journaled as "400" and 0.5 as "0.5".
    return QString::number(v, 'g', 10);
}
} // namespace

FakeYouTubeApi::FakeYouTubeApi(QObject *parent)
    : IYouTubeApi(parent)
{
}

void FakeYouTubeApi::record(const QString &call)
{
    calls << call;
    if (onCall)
        onCall(call);
}

QStringList FakeYouTubeApi::take()
{
    return std::exchange(calls, {});
}

void FakeYouTubeApi::answerCue()
{
    // The delay lets the cue call return before the cued state, 5, arrives. answerCues is read
    // when the cue is made, not when the answer is sent.
    if (answerCues)
        platform::Timeout::after(0, [this] { sendState(5); }, this);
}

void FakeYouTubeApi::setLoop(bool loop)
{
    record(QStringLiteral("setLoop ") + QLatin1String(loop ? "true" : "false"));
}

void FakeYouTubeApi::cuePlaylist(const QString &playlistId)
{
    record(QStringLiteral("cuePlaylist ") + playlistId);
    answerCue();
}

void FakeYouTubeApi::cueVideoById(const QString &videoId)
{
    record(QStringLiteral("cueVideoById ") + videoId);
    answerCue();
}

void FakeYouTubeApi::playVideo()
{
    record(QStringLiteral("playVideo"));
}

void FakeYouTubeApi::stopVideo()
{
    record(QStringLiteral("stopVideo"));
    // The call is journaled first, so a stop that throws still shows in calls.
    if (stopThrows)
        throw std::runtime_error("the player cannot stop");
}

void FakeYouTubeApi::pauseVideo()
{
    record(QStringLiteral("pauseVideo"));
}

void FakeYouTubeApi::seekTo(double seconds, bool allowSeekAhead)
{
    record(QStringLiteral("seekTo ") + number(seconds) + QLatin1String(allowSeekAhead ? " true" : " false"));
}

void FakeYouTubeApi::playVideoAt(int index)
{
    record(QStringLiteral("playVideoAt ") + QString::number(index));
}

void FakeYouTubeApi::setSize(double width, double height)
{
    // A cap of zero means no cap. The journal keeps the size asked for: with maxWidth 300, a width
    // of 400 is journaled as 400 while width() answers 300.
    m_width = maxWidth > 0 ? std::min(width, maxWidth) : width;
    m_height = maxHeight > 0 ? std::min(height, maxHeight) : height;
    record(QStringLiteral("setSize ") + number(width) + u' ' + number(height));
}

void FakeYouTubeApi::destroy()
{
    record(QStringLiteral("destroy"));
}

void FakeYouTubeApi::mute()
{
    m_muted = true;
    record(QStringLiteral("mute"));
}

void FakeYouTubeApi::unMute()
{
    m_muted = false;
    record(QStringLiteral("unMute"));
}

void FakeYouTubeApi::setVolume(double volume)
{
    m_volume = volume;
    record(QStringLiteral("setVolume ") + number(volume));
}

void FakeYouTubeApi::sendReady()
{
    emit ready(QJsonValue(QStringLiteral("player1")));
}

void FakeYouTubeApi::sendError(int code)
{
    emit error(code);
}

void FakeYouTubeApi::sendState(int code)
{
    // Set before the signal, so a slot that calls getPlayerState() reads the new state.
    state = code;
    emit stateChange(code);
}

} // namespace tolmaren::test
