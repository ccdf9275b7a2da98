/*
 * Checks the scheduler and what is built on it, namely timeouts, repeating timers, the frame
 * ticker and the clock. Nearly all tests create a VirtualClock first and then arm callbacks; time
 * stands still until advance moves it, and the callbacks that fall due run inside that call. This
 * makes exact counts and exact milliseconds possible without waiting. The last test switches the
 * shared scheduler to real time and has to switch it back at its end.
 */
#include "platform/core/Clock.h"
#include "platform/core/FrameTicker.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Timeout.h"
#include "platform/core/Timer.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace tolmaren::platform;
using tolmaren::test::VirtualClock;

class TestScheduler : public QObject
{
    Q_OBJECT
private slots:
    void sameMomentRunsInArmingOrder()
    {
        VirtualClock clock;
        QStringList order;
        QObject ctx;
        // Three callbacks share the moment 50 and must keep the order in which they were armed.
        // The one due at 10 is armed third yet runs first, so due time counts before arming order.
        Timeout::after(50, [&] { order << "a"; }, &ctx);
        Timeout::after(50, [&] { order << "b"; }, &ctx);
        Timeout::after(10, [&] { order << "first"; }, &ctx);
        Timeout::after(50, [&] { order << "c"; }, &ctx);
        clock.advance(49);
        QCOMPARE(order, QStringList{"first"});
        clock.advance(1);
        QCOMPARE(order, (QStringList{"first", "a", "b", "c"}));
    }

    void zeroDelayArmedInsideRunsAfter()
    {
        VirtualClock clock;
        QStringList order;
        QObject ctx;
        Timeout::after(5, [&] {
            order << "outer-start";
            // A zero delay does not call back on the spot. The inner callback waits until the
            // outer one has returned, but still runs at moment 5 within the same advance.
            Timeout::after(0, [&] { order << "inner"; }, &ctx);
            order << "outer-end";
        }, &ctx);
        clock.advance(5);
        QCOMPARE(order, (QStringList{"outer-start", "outer-end", "inner"}));
        QCOMPARE(clock.now(), qint64(5));
    }

    void cancelInsideCallback()
    {
        VirtualClock clock;
        QObject ctx;
        bool secondRan = false;
        Timeout second;
        // Captures the variable, not its value, so the callback sees the handle assigned on the
        // next line. Both are due at 10, so the cancel must still work when its target is already
        // due.
        Timeout::after(10, [&] { second.cancel(); }, &ctx);
        second = Timeout::after(10, [&] { secondRan = true; }, &ctx);
        clock.advance(100);
        QVERIFY(!secondRan);
        QVERIFY(!second.pending());
    }

    void callbackDiesWithItsContext()
    {
        VirtualClock clock;
        bool ran = false;
        // On the heap, so that it can be destroyed while the timeout is pending. The destroyed
        // context must take the callback with it.
        auto *ctx = new QObject;
        Timeout::after(10, [&] { ran = true; }, ctx);
        delete ctx;
        clock.advance(20);
        QVERIFY(!ran);
    }

    void timer120sFiresOnceIn120s()
    {
        VirtualClock clock;
        // A repeat count of 0 means no end, so the timer is still running after its first tick.
        Timer t(120000, 0);
        QSignalSpy ticks(&t, &Timer::timer);
        t.start();
        clock.advance(119999);
        QCOMPARE(ticks.count(), 0);
        clock.advance(1);
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(t.currentCount(), 1);
        QVERIFY(t.running());
        clock.advance(120000);
        QCOMPARE(ticks.count(), 2);
    }

    void timerRepeatCountStartStopReset()
    {
        VirtualClock clock;
        Timer t(100, 3);
        QSignalSpy ticks(&t, &Timer::timer);
        QSignalSpy done(&t, &Timer::timerComplete);
        t.start();
        clock.advance(50);
        t.start(); // running: does nothing, the first tick stays at 100
        clock.advance(50);
        QCOMPARE(ticks.count(), 1);
        // There is room for ten more ticks, but the timer stops by itself at its count of 3 and
        // reports completion once.
        clock.advance(1000);
        QCOMPARE(ticks.count(), 3);
        QCOMPARE(done.count(), 1);
        QVERIFY(!t.running());
        QCOMPARE(t.currentCount(), 3);

        t.reset();
        QCOMPARE(t.currentCount(), 0);
        t.start();
        clock.advance(100);
        t.stop();
        clock.advance(1000);
        // The spy goes on counting over the reset, so 3 ticks and 1 more make 4, while the timer's
        // own count began again at 0 and survives stop.
        QCOMPARE(ticks.count(), 4);
        QCOMPARE(t.currentCount(), 1);
    }

    // A stall moves time and runs nothing; what fell due runs late, once,
    // and a repeating timer goes on from then.
    void stallRunsNothingUntilTheLoopTurns()
    {
        VirtualClock clock;
        Timer t(10, 0);
        QList<qint64> at;
        connect(&t, &Timer::timer, this, [&] { at.append(clock.now()); });
        t.start();
        clock.stall(25);
        QVERIFY(at.isEmpty());
        QCOMPARE(clock.now(), qint64(25));
        clock.runDue();
        clock.advance(10);
        // Moments 10 and 20 both pass during the stall of 25, yet they leave a single tick at 25.
        // The next one is counted from there, so it comes at 35 and not at 30.
        QCOMPARE(at, QList<qint64>({25, 35}));
    }

    void endlessTimerWithoutDelayLetsTimeMove()
    {
        VirtualClock clock;
        Timer t(0, 0);
        QSignalSpy ticks(&t, &Timer::timer);
        t.start();
        clock.advance(10);
        // One tick for each millisecond from 0 to 10, both ends included. If a timer without delay
        // were due again at the same moment, advance would never return.
        QCOMPARE(ticks.count(), 11);
        QVERIFY(t.running());

        Timer counted(0, 3);
        QSignalSpy done(&counted, &Timer::timerComplete);
        counted.start();
        clock.advance(0);
        // With a repeat count there is an end, so all three ticks may run at the present moment
        // without time moving.
        QCOMPARE(counted.currentCount(), 3);
        QCOMPARE(done.count(), 1);
    }

    void tickHandlerMayDropItsTimer()
    {
        VirtualClock clock;
        auto *owner = new QObject;
        auto *t = new Timer(100, 1, owner);
        bool completed = false;
        // Deleting the owner deletes the timer in the middle of its own signal. As its count is 1,
        // completion would be next, so the timer must notice that it is gone before it touches
        // itself again.
        connect(t, &Timer::timer, owner, [&] { delete owner; });
        // Connected without a receiver object, so the death of the owner does not cut this
        // connection by itself.
        connect(t, &Timer::timerComplete, [&] { completed = true; });
        t->start();
        clock.advance(100);
        QVERIFY(!completed);
    }

    void delaysAreClamped_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("negative") << -5.0 << qint64(0);
        QTest::newRow("nan") << std::nan("") << qint64(0);
        QTest::newRow("fraction") << 10.7 << qint64(10);
        // C++ leaves the conversion of such a double to an integer undefined, so the limit has to
        // be applied before the cast. The same holds for infinity and for NaN, which becomes 0.
        QTest::newRow("huge") << 1e300 << Timer::MAX_DELAY;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << Timer::MAX_DELAY;
    }
    void delaysAreClamped()
    {
        QFETCH(double, delay);
        QFETCH(qint64, expected);
        QCOMPARE(Timer::clampDelay(delay), expected);
    }

    void frameTickerRunsAt60HzWhileListened()
    {
        VirtualClock clock;
        int frames = 0;
        auto *ctx = new QObject;
        FrameTicker::instance().onFrame(ctx, [&] { ++frames; });
        clock.advance(1000);
        // A frame lasts 16.67 ms, which is no whole number. Rounding each one to 16 ms would give
        // 62 frames here, and rounding to 17 ms would give 58.
        QCOMPARE(frames, 60);
        delete ctx;
        clock.advance(1000);
        QCOMPARE(frames, 60);
        // With its last listener gone the ticker must not stay armed, or it would keep waking the
        // scheduler for nothing.
        QCOMPARE(Scheduler::instance().pendingCount(), 0);
    }

    void frameTickerStopsOnRemove()
    {
        VirtualClock clock;
        int frames = 0;
        QObject ctx;
        const auto c = FrameTicker::instance().onFrame(&ctx, [&] { ++frames; });
        clock.advance(100);
        // The sixth frame is due at 100 exactly and belongs to this advance.
        QCOMPARE(frames, 6);
        FrameTicker::instance().remove(c);
        QCOMPARE(Scheduler::instance().pendingCount(), 0);
        clock.advance(100);
        QCOMPARE(frames, 6);
    }

    void virtualDateMovesWithTime()
    {
        const QDateTime start(QDate(2024, 3, 5), QTime(14, 7, 9));
        VirtualClock clock(start);
        QCOMPARE(Clock::now(), start);
        clock.advance(1500);
        QCOMPARE(Clock::now(), start.addMSecs(1500));
        // The monotonic time starts at 0 whatever date the clock was given.
        QCOMPARE(Clock::monotonicMs(), qint64(1500));
    }

    void realSourceNeverEarlyAndDoesFire()
    {
        Scheduler::useRealTime();
        QObject ctx;
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 firedAt = -1;
        Timeout::after(40, [&] { firedAt = elapsed.elapsed(); }, &ctx);
        QTRY_VERIFY_WITH_TIMEOUT(firedAt >= 0, 10000);
        // Only the lower bound is checked, as a busy machine may delay the callback but nothing
        // may make it early.
        QVERIFY2(firedAt >= 40, qPrintable(QString::number(firedAt)));

        // Armed late in a millisecond of the scheduler's clock, a delay
        // still lasts its whole length, when the next one armed early in
        // the next millisecond sets the wait again.
        for (int round = 0; round < 5; ++round) {
            const qint64 ms = Scheduler::instance().now();
            while (Scheduler::instance().now() == ms) {
            }
            QElapsedTimer phase;
            phase.start();
            // The wait above ends at the start of a millisecond; this one uses up 0.9 ms of it. A
            // delay of 2 ms counted from the whole millisecond would then last only about 1.1 ms.
            while (phase.nsecsElapsed() < 900'000) {
            }
            qint64 firedNs = -1;
            QEventLoop loop;
            QElapsedTimer armed;
            armed.start();
            Timeout::after(2, [&] {
                // Taken in nanoseconds, because whole milliseconds would hide a shortfall of a
                // fraction.
                firedNs = armed.nsecsElapsed();
                loop.quit();
            }, &ctx);
            while (Scheduler::instance().now() == ms + 1) {
            }
            // Does nothing when it runs; arming it is what makes the scheduler set its wait again.
            // It is still pending when the 2 ms callback ends the loop.
            Timeout::after(50, [] {}, &ctx);
            loop.exec();
            QVERIFY2(firedNs >= 2'000'000, qPrintable(QString::number(firedNs)));
        }
        Scheduler::useVirtualTime();
    }
};

TOLMAREN_TEST_MAIN(TestScheduler)
#include "tst_scheduler.moc"
