#pragma once

#include "platform/video/IVideoStream.h"

#include <QPointer>
#include <QVideoSink>
#include <QStringList>

namespace tolmaren::test {

// A stream that does what it is told, for tests: it records every call and
// reports only what the test sends, at once. Its time moves only by seeks and
// by setTime().
class ScriptedVideoStream : public platform::video::IVideoStream
{
    Q_OBJECT
public:
    using Code = platform::video::StreamStatus::Code;

    explicit ScriptedVideoStream(QObject *parent = nullptr);

    void play(const QString &address) override;
    void pause() override;
    void resume() override;
    void seek(double seconds) override;
    void close() override;
    double time() const override { return m_time; }
    void setSoundVolume(double fraction) override;
    double soundVolume() const override { return m_volume; }
    void setSeekInBuffer(bool on) override;
    bool seekInBuffer() const { return m_seekInBuffer; }
    void attachSurface(QVideoSink *surface) override;
    QVideoSink *surface() const { return m_surface; }

    // Calls in order: "play <address>", "pause", "resume", "seek <s>",
    // "close", "volume <fraction>", "seekInBuffer", "attach", "detach".
    QStringList calls;
    int count(const QString &call) const { return int(calls.count(call)); }
    void clearCalls() { calls.clear(); }

    void setTime(double seconds) { m_time = seconds; }
    // Sends a notification with its own level, or one as given.
    void notify(Code code, const QString &description = QString());
    void notify(const platform::video::StreamStatus &status);
    void sendMetadata(double duration, double width, double height);
    void failAsync(const QString &text = QStringLiteral("async"));
    void failIo(const QString &text = QStringLiteral("io"));

private:
    double m_time = 0;
    double m_volume = 1;
    bool m_seekInBuffer = false;
    QPointer<QVideoSink> m_surface;
};

} // namespace tolmaren::test
