#pragma once

#include "platform/core/Scheduler.h"

#include <QObject>

namespace tolmaren::platform {

// A repeating timer with a delay and a repeat count (0 repeats for ever).
// start() does nothing while running; reset() stops and clears the count.
class Timer : public QObject
{
    Q_OBJECT
public:
    // Longest delay a timer holds; longer, negative or NaN delays are clamped.
    static constexpr qint64 MAX_DELAY = 2147483647;
    static qint64 clampDelay(double delayMs);

    explicit Timer(double delayMs = 0, int repeatCount = 0, QObject *parent = nullptr);
    ~Timer() override;

    qint64 delay() const { return m_delay; }
    void setDelay(double delayMs);
    int repeatCount() const { return m_repeatCount; }
    void setRepeatCount(int count);
    int currentCount() const { return m_currentCount; }
    bool running() const { return m_pending != 0; }

    void start();
    void stop();
    void reset();

signals:
    void timer();
    void timerComplete();

private:
    void arm(bool afterTick = false);
    void fire();

    qint64 m_delay = 0;
    int m_repeatCount = 0;
    int m_currentCount = 0;
    Scheduler::Id m_pending = 0;
};

} // namespace tolmaren::platform
