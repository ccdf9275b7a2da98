/*
 * Runs deferred callbacks from a map ordered by due time, then by order of arming; a second map
 * finds an entry by its id. In real mode one single-shot timer waits for the earliest entry, and
 * its timeout drains what is due and re-arms. In virtual mode that timer stays off, and advance()
 * or runDue() drains instead. Both maps must change together.
 */
#include "platform/core/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <limits>

namespace tolmaren::platform {

namespace {
QElapsedTimer &monotonic()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

Scheduler &Scheduler::instance()
{
    // Allocated and never deleted, so objects destroyed at program exit can still cancel their
    // calls.
    static Scheduler *s = new Scheduler();
    return *s;
}

Scheduler::Scheduler(QObject *parent)
    : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        drain(now());
        rearm();
    });
    reset(Mode::Real, QDateTime());
}

void Scheduler::useVirtualTime(const QDateTime &start)
{
    instance().reset(Mode::Virtual, start.isValid() ? start : QDateTime(QDate(2024, 12, 20), QTime(12, 0)));
    // Sent after the reset, so that listeners re-arm on the new clock.
    emit instance().cleared();
}

void Scheduler::useRealTime()
{
    instance().reset(Mode::Real, QDateTime());
    emit instance().cleared();
}

void Scheduler::reset(Mode mode, const QDateTime &start)
{
    // m_nextId is not reset, so an id from before the switch can never match a new entry.
    m_entries.clear();
    m_index.clear();
    m_timer->stop();
    m_mode = mode;
    m_virtualNow = 0;
    m_virtualEpochOffset = start.isValid() ? start.toMSecsSinceEpoch() : 0;
    m_realStart = monotonic().elapsed();
}

qint64 Scheduler::now() const
{
    if (m_mode == Mode::Virtual)
        return m_virtualNow;
    return monotonic().elapsed() - m_realStart;
}

QDateTime Scheduler::currentDateTime() const
{
    if (m_mode == Mode::Virtual)
        return QDateTime::fromMSecsSinceEpoch(m_virtualEpochOffset + m_virtualNow);
    return QDateTime::currentDateTime();
}

void Scheduler::setVirtualDateTime(const QDateTime &dt)
{
    if (m_mode == Mode::Virtual && dt.isValid())
        m_virtualEpochOffset = dt.toMSecsSinceEpoch() - m_virtualNow;
}

Scheduler::Id Scheduler::schedule(qint64 delayMs, Callback cb, const QObject *context)
{
    if (delayMs < 0)
        delayMs = 0;
    // The real clock reads whole milliseconds, rounded down: a delay counts
    // from the next whole one, so that it never ends early.
    const qint64 base = m_mode == Mode::Real && delayMs > 0
        ? (monotonic().nsecsElapsed() + 999'999) / 1'000'000 - m_realStart
        : now();
    // A delay too large to add is due at the greatest time instead of overflowing into the past.
    const qint64 due = delayMs > std::numeric_limits<qint64>::max() - base
        ? std::numeric_limits<qint64>::max()
        : base + delayMs;
    const Id id = m_nextId++;
    Entry e;
    e.cb = std::move(cb);
    e.context = context;
    // Remembers that a context was given, since a dead one later reads as null, just like none.
    e.bound = context != nullptr;
    m_entries.emplace(Key{due, id}, std::move(e));
    m_index.emplace(id, Key{due, id});
    rearm();
    return id;
}

void Scheduler::cancel(Id id)
{
    auto it = m_index.find(id);
    if (it == m_index.end())
        return;
    m_entries.erase(it->second);
    m_index.erase(it);
    rearm();
}

bool Scheduler::isPending(Id id) const
{
    return m_index.count(id) != 0;
}

void Scheduler::drain(qint64 until)
{
    // A callback that calls advance() or runDue() does not start a second drain inside the first.
    if (m_draining)
        return;
    m_draining = true;
    while (!m_entries.empty()) {
        auto it = m_entries.begin();
        if (it->first.due > until)
            break;
        // Time moves to each entry's own moment but not backwards, as an entry made late by
        // stall() would otherwise cause.
        if (m_mode == Mode::Virtual && it->first.due > m_virtualNow)
            m_virtualNow = it->first.due;
        // The entry leaves both maps before its callback runs, so the callback may schedule,
        // cancel or clear without upsetting the loop.
        Entry e = std::move(it->second);
        m_index.erase(it->first.seq);
        m_entries.erase(it);
        if (e.bound && e.context.isNull())
            continue;
        if (e.cb)
            e.cb();
    }
    m_draining = false;
}

void Scheduler::rearm()
{
    if (m_mode != Mode::Real || m_draining)
        return;
    if (m_entries.empty()) {
        m_timer->stop();
        return;
    }
    const qint64 wait = m_entries.begin()->first.due - now();
    // QTimer takes an int; a longer wait wakes early, finds nothing due and is armed again.
    const qint64 capped = std::clamp<qint64>(wait, 0, std::numeric_limits<int>::max());
    m_timer->start(int(capped));
}

void Scheduler::advance(qint64 ms)
{
    if (m_mode != Mode::Virtual)
        return;
    if (ms < 0)
        ms = 0;
    const qint64 target = m_virtualNow + ms;
    drain(target);
    // With one entry due at 40, advance(100) from 0 runs it at 40, and this step then carries time
    // on to 100.
    m_virtualNow = target;
}

void Scheduler::runDue()
{
    if (m_mode == Mode::Virtual)
        drain(m_virtualNow);
}

void Scheduler::stall(qint64 ms)
{
    if (m_mode == Mode::Virtual && ms > 0)
        m_virtualNow += ms;
}

} // namespace tolmaren::platform
