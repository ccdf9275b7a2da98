/*
 * Fades item opacity with one entry in m_runs per target. play() starts or restarts a run, frames
 * set the opacity in between, and a timeout, end() or stop() closes the run through finish(). The
 * frame subscription is shared by the runs and exists only while there are some. Targets are held
 * weakly, so runs whose item was destroyed are dropped without an effectEnd.
 */
#include "platform/ui/FadeEffect.h"

#include "platform/core/Clock.h"
#include "platform/core/FrameTicker.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolmaren::platform {

FadeEffect::FadeEffect(double duration, double alphaFrom, double alphaTo, QObject *parent)
    : QObject(parent), m_duration(duration), m_alphaFrom(alphaFrom), m_alphaTo(alphaTo)
{
}

FadeEffect::~FadeEffect()
{
    for (Run &r : m_runs)
        r.finish.cancel();
    FrameTicker::instance().remove(m_frame);
}

bool FadeEffect::isPlaying(const QQuickItem *target) const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [&](const Run &r) { return r.target == target; });
}

double FadeEffect::opacityAt(double elapsedMs) const
{
    // A duration that is not above 0 gives the end value at once, and so does a frame that arrives
    // late.
    if (!(m_duration > 0) || elapsedMs >= m_duration)
        return m_alphaTo;
    const double p = std::max(0.0, elapsedMs / m_duration);
    // With 0 to 1 over 500 ms, 125 ms gives p = 0.25 and an opacity of about 0.146.
    const double eased = 0.5 - 0.5 * std::cos(std::numbers::pi * p);
    return m_alphaFrom + (m_alphaTo - m_alphaFrom) * eased;
}

void FadeEffect::play(QQuickItem *target)
{
    if (!target)
        return;
    dropDeadRuns();
    auto it = std::find_if(m_runs.begin(), m_runs.end(), [&](const Run &r) { return r.target == target; });
    if (it == m_runs.end())
        it = m_runs.insert(m_runs.end(), Run{target, 0, {}});
    // A restart reuses the entry: the old timeout must not end the new run, and no effectEnd is
    // reported for the overtaken one.
    it->finish.cancel();
    it->started = Clock::monotonicMs();
    QPointer<QQuickItem> guard(target);
    it->finish = Timeout::after(std::max(0.0, m_duration), [this, guard] {
        if (guard)
            finish(guard, Finish::ToEnd);
        else
            dropDeadRuns();
    }, this);
    target->setOpacity(m_alphaFrom);
    updateFrameSubscription();
    emit effectStart(target);
}

void FadeEffect::end(QQuickItem *target)
{
    if (target)
        finish(target, Finish::ToEnd);
    else
        finishAll(Finish::ToEnd);
}

void FadeEffect::stop(QQuickItem *target)
{
    if (target)
        finish(target, Finish::WhereItStands);
    else
        finishAll(Finish::WhereItStands);
}

void FadeEffect::finish(QQuickItem *target, Finish how)
{
    auto it = std::find_if(m_runs.begin(), m_runs.end(), [&](const Run &r) { return r.target == target; });
    if (it == m_runs.end())
        return;
    it->finish.cancel();
    // Erased before the signal, so a handler sees the run as over and may call play() again.
    m_runs.erase(it);
    if (how == Finish::ToEnd)
        target->setOpacity(m_alphaTo);
    updateFrameSubscription();
    emit effectEnd(target);
}

void FadeEffect::finishAll(Finish how)
{
    // An end handler may play or end runs again: take the current ones first.
    std::vector<QPointer<QQuickItem>> targets;
    for (const Run &r : m_runs)
        targets.push_back(r.target);
    for (const QPointer<QQuickItem> &t : targets)
        if (t)
            finish(t, how);
    dropDeadRuns();
}

void FadeEffect::onFrame()
{
    // Must come first: the loop below dereferences each target.
    dropDeadRuns();
    const qint64 now = Clock::monotonicMs();
    for (const Run &r : m_runs)
        r.target->setOpacity(opacityAt(double(now - r.started)));
}

void FadeEffect::dropDeadRuns()
{
    const auto dead = std::remove_if(m_runs.begin(), m_runs.end(), [](Run &r) {
        if (r.target)
            return false;
        r.finish.cancel();
        return true;
    });
    if (dead != m_runs.end()) {
        m_runs.erase(dead, m_runs.end());
        // Dropping the last run also has to release the frame subscription.
        updateFrameSubscription();
    }
}

void FadeEffect::updateFrameSubscription()
{
    if (m_runs.empty() && m_frame) {
        FrameTicker::instance().remove(m_frame);
        m_frame = {};
    } else if (!m_runs.empty() && !m_frame) {
        m_frame = FrameTicker::instance().onFrame(this, [this] { onFrame(); });
    }
}

} // namespace tolmaren::platform
