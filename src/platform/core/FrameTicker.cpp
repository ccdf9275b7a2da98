/*
 * Emits frame() on a 60 Hz grid while it has listeners. Connecting arms a call in the Scheduler,
 * and each tick() arms its successor before emitting. The chain ends in remove(), or after a tick
 * that finds no listener left.
 */
#include "platform/core/FrameTicker.h"

#include <QMetaMethod>

namespace tolmaren::platform {

FrameTicker &FrameTicker::instance()
{
    static FrameTicker *t = new FrameTicker();
    return *t;
}

FrameTicker::FrameTicker()
{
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
    // No disconnect notifier does this, so the pending call is cancelled here.
    update();
}

void FrameTicker::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&FrameTicker::frame))
        arm();
}

void FrameTicker::update()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&FrameTicker::frame))) {
        arm();
    } else if (m_pending) {
        Scheduler::instance().cancel(m_pending);
        m_pending = 0;
    }
}

void FrameTicker::arm()
{
    Scheduler &s = Scheduler::instance();
    // An id the scheduler no longer knows counts as idle; a live one keeps its grid when further
    // listeners join.
    if (m_pending == 0 || !s.isPending(m_pending)) {
        m_origin = s.now();
        m_frame = 0;
        m_pending = s.schedule(1000 / FRAME_RATE, [this] { tick(); }, this);
    }
}

void FrameTicker::tick()
{
    m_pending = 0;
    ++m_frame;
    Scheduler &s = Scheduler::instance();
    // Frames keep their 60 Hz grid however late a single one ran.
    const qint64 nextDue = m_origin + (m_frame + 1) * 1000 / FRAME_RATE;
    m_pending = s.schedule(std::max<qint64>(0, nextDue - s.now()), [this] { tick(); }, this);
    emit frame();
    // Catches listeners that went away without remove(), such as those whose context object died.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FrameTicker::frame)) && m_pending) {
        s.cancel(m_pending);
        m_pending = 0;
    }
}

} // namespace tolmaren::platform
