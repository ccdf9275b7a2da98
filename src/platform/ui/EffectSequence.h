#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem> // complete for the signals' meta types

#include <vector>

namespace tolmaren::platform {

class FadeEffect;

// Effects played one after another on one view: each starts when the one
// before it ends. Each effect reports its own start and end as it plays;
// the sequence reports its start before the first effect starts and its
// end after the last one ends (or when it is ended early). The sequence
// does not own its effects.
class EffectSequence : public QObject
{
    Q_OBJECT
public:
    explicit EffectSequence(QObject *parent = nullptr);
    ~EffectSequence() override;

    // Appends an effect; it plays after the ones added before.
    void addEffect(FadeEffect *effect);
    int effectCount() const { return int(m_effects.size()); }

    // Plays the effects on target from the first; a sequence already
    // playing is ended first.
    void play(QQuickItem *target);
    // Jumps the effect playing now to its end and reports the sequence's
    // end; the effects after it are not played.
    void end();

    bool isPlaying() const { return m_playing; }
    // The position of the effect playing now; -1 when none plays.
    int currentIndex() const { return m_playing ? m_index : -1; }

signals:
    void effectStart(QQuickItem *target);
    void effectEnd(QQuickItem *target);

private:
    void playCurrent();
    void onEffectEnd(FadeEffect *effect, QQuickItem *target);
    void finish();

    std::vector<QPointer<FadeEffect>> m_effects;
    std::vector<QMetaObject::Connection> m_connections;
    QPointer<QQuickItem> m_target;
    int m_index = 0;
    bool m_playing = false;
    // Counts the runs, so that a handler can tell that its run was overtaken.
    quint64 m_run = 0;
};

} // namespace tolmaren::platform
