#include "platform/ui/EffectSequence.h"

#include "platform/ui/FadeEffect.h"

namespace tolmaren::platform {

EffectSequence::EffectSequence(QObject *parent)
    : QObject(parent)
{
}

EffectSequence::~EffectSequence()
{
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
}

void EffectSequence::addEffect(FadeEffect *effect)
{
    if (!effect)
        return;
    m_effects.emplace_back(effect);
    m_connections.push_back(connect(effect, &FadeEffect::effectEnd, this,
                                    [this, effect](QQuickItem *target) { onEffectEnd(effect, target); }));
}

void EffectSequence::play(QQuickItem *target)
{
    if (!target)
        return;
    end();
    ++m_run;
    m_target = target;
    m_index = 0;
    m_playing = true;
    const quint64 run = m_run;
    emit effectStart(target);
    if (run == m_run && m_playing)
        playCurrent();
}

void EffectSequence::playCurrent()
{
    // Effects that went away are skipped; a target that went away ends the run.
    while (m_index < int(m_effects.size()) && !m_effects[size_t(m_index)])
        ++m_index;
    if (m_index >= int(m_effects.size()) || !m_target) {
        finish();
        return;
    }
    m_effects[size_t(m_index)]->play(m_target);
}

void EffectSequence::onEffectEnd(FadeEffect *effect, QQuickItem *target)
{
    if (!m_playing || target != m_target || m_index >= int(m_effects.size()) || m_effects[size_t(m_index)] != effect)
        return;
    ++m_index;
    playCurrent();
}

void EffectSequence::end()
{
    if (!m_playing)
        return;
    // Not playing any more before the effect reports its end, so that its
    // end does not start the next effect.
    const quint64 run = m_run;
    m_playing = false;
    if (m_index < int(m_effects.size()) && m_effects[size_t(m_index)] && m_target)
        m_effects[size_t(m_index)]->end(m_target);
    // A handler of that end may have played the sequence again.
    if (run != m_run)
        return;
    m_playing = true;
    finish();
}

void EffectSequence::finish()
{
    if (!m_playing)
        return;
    m_playing = false;
    QQuickItem *target = m_target;
    m_target = nullptr;
    emit effectEnd(target);
}

} // namespace tolmaren::platform
