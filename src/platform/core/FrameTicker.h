#pragma once

#include "platform/core/Scheduler.h"

#include <QObject>

namespace tolmaren::platform {

// The per-frame callback of the stage, at a fixed 60 frames a second. It runs
// only while something listens to frame().
class FrameTicker : public QObject
{
    Q_OBJECT
public:
    static constexpr int FRAME_RATE = 60;

    static FrameTicker &instance();

    // Subscribes a callback bound to context; returns the connection.
    QMetaObject::Connection onFrame(const QObject *context, std::function<void()> cb);
    void remove(const QMetaObject::Connection &c);

    qint64 frameCount() const { return m_frame; }

signals:
    void frame();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    // Qt may call the notifiers with a QObject mutex held, where
    // isSignalConnected() deadlocks: connectNotify() only arms, and remove()
    // and the next tick stop the frames once nothing listens.

private:
    FrameTicker();
    void update();
    void arm();
    void tick();

    qint64 m_frame = 0;
    qint64 m_origin = 0;
    Scheduler::Id m_pending = 0;
};

} // namespace tolmaren::platform
