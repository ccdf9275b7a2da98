#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tolmaren::test {

// Watches the event loop of the thread it lives on: a zero-delay timer runs
// at every turn of the loop, and the longest real time between two turns is
// how long the thread was held by one piece of work.
class StallWatch : public QObject
{
    Q_OBJECT
public:
    StallWatch();

    qint64 longestMs() const { return m_longest; }
    void restart();

private:
    void onTurn();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace tolmaren::test
