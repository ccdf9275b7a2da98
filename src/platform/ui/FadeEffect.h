#pragma once

#include "platform/core/Timeout.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem> // complete for the signals' meta types

#include <vector>

namespace tolmaren::platform {

// A fade of a view's opacity from one value to another over a duration, with
// the toolkit's sine ease-in-out. One effect object plays on any number of
// views at once; each run reports its start and its end naming its view.
// Runs advance on the frame ticker and end exactly at their duration.
class FadeEffect : public QObject
{
    Q_OBJECT
public:
    explicit FadeEffect(double duration = 500, double alphaFrom = 0, double alphaTo = 1, QObject *parent = nullptr);
    ~FadeEffect() override;

    double duration() const { return m_duration; }
    void setDuration(double ms) { m_duration = ms; }
    double alphaFrom() const { return m_alphaFrom; }
    void setAlphaFrom(double a) { m_alphaFrom = a; }
    double alphaTo() const { return m_alphaTo; }
    void setAlphaTo(double a) { m_alphaTo = a; }

    // Starts a run on target at alphaFrom; a run already on target starts
    // over. Reports effectStart before it returns.
    void play(QQuickItem *target);
    // Jumps the run on target (every run when none is given) to alphaTo and
    // reports its end.
    void end(QQuickItem *target = nullptr);
    // Halts the run on target (every run when none is given) where it
    // stands and reports its end.
    void stop(QQuickItem *target = nullptr);

    bool isPlaying() const { return !m_runs.empty(); }
    bool isPlaying(const QQuickItem *target) const;

    // The opacity the fade gives after elapsed ms.
    double opacityAt(double elapsedMs) const;

signals:
    void effectStart(QQuickItem *target);
    void effectEnd(QQuickItem *target);

private:
    struct Run {
        QPointer<QQuickItem> target;
        qint64 started = 0;
        Timeout finish;
    };

    enum class Finish { ToEnd, WhereItStands };

    void onFrame();
    void finish(QQuickItem *target, Finish how);
    void finishAll(Finish how);
    void dropDeadRuns();
    void updateFrameSubscription();

    double m_duration;
    double m_alphaFrom;
    double m_alphaTo;
    std::vector<Run> m_runs;
    QMetaObject::Connection m_frame;
};

} // namespace tolmaren::platform
