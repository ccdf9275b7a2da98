/*
 * Emits frame() on a 60 Hz grid, built from single calls armed in the Scheduler. update() arms or
 * cancels the pending call according to whether frame() has listeners, and tick() arms the next
 * call before it emits.
 */
#include "platform/FrameTicker.h"

#include <QMetaMethod>

namespace tolmaren::platform {

FrameTicker &FrameTicker::instance()
{
    static FrameTicker *t = new FrameTicker();
    return *t;
}

FrameTicker::FrameTicker()
{
    // A cleared scheduler no longer holds the call, so the id is forgotten and the grid starts
    // again on the new clock.
    connect(&Scheduler::instance(), &Scheduler::cleared, this, [this] {
        m_pending = 0;
        update();
    });
}

QMetaObject::Connection FrameTicker::onFrame(const QObject *context, std::function<void()> cb)
{
    return connect(this, &FrameTicker::frame, context, std::move(cb));
}

void FrameTicker::remove(const QMetaObject::Connection &c)
{
    disconnect(c);
}

void FrameTicker::connectNotify(const QMetaMethod &)
{
    update();
}

void FrameTicker::disconnectNotify(const QMetaMethod &)
{
    update();
}

void FrameTicker::update()
{
    Scheduler &s = Scheduler::instance();
    const bool listened = isSignalConnected(QMetaMethod::fromSignal(&FrameTicker::frame));
    if (listened && (m_pending == 0 || !s.isPending(m_pending))) {
        m_origin = s.now();
        m_frame = 0;
        m_pending = s.schedule(1000 / FRAME_RATE, [this] { tick(); }, this);
    } else if (!listened && m_pending) {
        s.cancel(m_pending);
        m_pending = 0;
    }
}

void FrameTicker::tick()
{
    m_pending = 0;
    ++m_frame;
    Scheduler &s = Scheduler::instance();
    // Frames keep their 60 Hz grid however late a single one ran.
    const qint64 nextDue = m_origin + (m_frame + 1) * 1000 / FRAME_RATE;
    // With origin 0 the frames fall due at 16, 33, 50 and 66 ms; if the first runs at 40, the
    // second is armed with delay 0.
    m_pending = s.schedule(std::max<qint64>(0, nextDue - s.now()), [this] { tick(); }, this);
    emit frame();
    if (!isSignalConnected(QMetaMethod::fromSignal(&FrameTicker::frame)) && m_pending) {
        s.cancel(m_pending);
        m_pending = 0;
    }
}

} // namespace tolmaren::platform
