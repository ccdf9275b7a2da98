/*
 * Keeps the event loop running for a wait: waitUntil() polls a condition every 5 ms up to a time
 * limit, and runFor() lets a span of time pass.
 */
#include "support/EventLoopWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace tolmaren::test {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    // Asked again, since the loop also ends on timeout.
    return done();
}

void runFor(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    waitUntil([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
}

} // namespace tolmaren::test
