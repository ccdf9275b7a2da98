/*
 * Runs fades on a virtual clock and checks the opacity and the start and end notices at chosen
 * milliseconds. play() sets the first opacity and gives the start notice before it returns; the
 * later steps come as the clock advances. One FadeEffect can run on several views at once, each
 * run with its own start time, so the notices carry the view they concern. Tests that need the
 * clock make it before the effect, so it outlives the effect.
 */
#include "platform/ui/FadeEffect.h"
#include "platform/core/Scheduler.h"
#include "support/TestMain.h"
#include "utils/EffectType.h"
#include "utils/EffectUtil.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <cmath>

using namespace tolmaren::platform;
using tolmaren::test::VirtualClock;
using tolmaren::utils::EffectType;
using tolmaren::utils::EffectUtil;

namespace {
// Reads the view from the i-th recorded notice. The index must exist, so the tests compare count()
// first.
QQuickItem *targetOf(const QSignalSpy &spy, int i)
{
    return spy.at(i).at(0).value<QQuickItem *>();
}
} // namespace

class TestFadeEffect : public QObject
{
    Q_OBJECT
private slots:
    void fadeInHalfwayAndEnd()
    {
        VirtualClock clock;
        auto fade = EffectUtil::createEffect(EffectType::FADE_EFFECT, 1400);
        QVERIFY(fade);
        QQuickItem view;
        QSignalSpy starts(fade.get(), &FadeEffect::effectStart);
        QSignalSpy ends(fade.get(), &FadeEffect::effectEnd);

        fade->play(&view);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(targetOf(starts, 0), &view);
        QCOMPARE(view.opacity(), 0.0);

        clock.advance(350);
        // After 350 of 1400 ms a straight fade would stand at 0.25, which these bounds shut out.
        QVERIFY(view.opacity() > 0.1 && view.opacity() < 0.2); // eased: slow start
        clock.advance(350);
        QVERIFY(std::abs(view.opacity() - 0.5) < 1e-9);
        // Now at 1399 ms: the end must not come a millisecond early.
        clock.advance(699);
        QCOMPARE(ends.count(), 0);
        QVERIFY(fade->isPlaying(&view));
        clock.advance(1);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(targetOf(ends, 0), &view);
        QCOMPARE(view.opacity(), 1.0);
        QVERIFY(!fade->isPlaying());

        clock.advance(5000);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(view.opacity(), 1.0);
    }

    void reversedFadeOut()
    {
        VirtualClock clock;
        auto fade = EffectUtil::createEffect(EffectType::FADE_EFFECT, 1400, true);
        QCOMPARE(fade->alphaFrom(), 1.0);
        QCOMPARE(fade->alphaTo(), 0.0);
        QQuickItem view;
        fade->play(&view);
        QCOMPARE(view.opacity(), 1.0);
        clock.advance(700);
        QVERIFY(std::abs(view.opacity() - 0.5) < 1e-9);
        clock.advance(700);
        QCOMPARE(view.opacity(), 0.0);
    }

    void unknownKind()
    {
        // An unknown kind gives an empty pointer and no exception, so a caller has to test the
        // result.
        QVERIFY(!EffectUtil::createEffect(1, 1400));
        auto in = EffectUtil::createEffect(EffectType::FADE_EFFECT, 500);
        QCOMPARE(in->duration(), 500.0);
        QCOMPARE(in->alphaFrom(), 0.0);
        QCOMPARE(in->alphaTo(), 1.0);
    }

    void oneEffectManyViews()
    {
        VirtualClock clock;
        FadeEffect fade(1400, 0, 1);
        QQuickItem a, b;
        QSignalSpy ends(&fade, &FadeEffect::effectEnd);
        fade.play(&a);
        clock.advance(300);
        fade.play(&b);
        QCOMPARE(b.opacity(), 0.0);
        // The first run began at 0 and the second at 300: at 1400 the first is done while the
        // second has run 1100 of its 1400 ms, and it ends at 1700.
        clock.advance(1100);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(targetOf(ends, 0), &a);
        QCOMPARE(a.opacity(), 1.0);
        QVERIFY(b.opacity() > 0.5 && b.opacity() < 1.0);
        clock.advance(300);
        QCOMPARE(ends.count(), 2);
        QCOMPARE(targetOf(ends, 1), &b);
        QCOMPARE(b.opacity(), 1.0);
    }

    void endAndStopAtOnce()
    {
        VirtualClock clock;
        FadeEffect fade(1000, 1, 0);
        QQuickItem a, b, c;
        QSignalSpy ends(&fade, &FadeEffect::effectEnd);
        fade.play(&a);
        fade.play(&b);
        fade.play(&c);
        clock.advance(500);

        fade.end(&a); // jumps to its end
        QCOMPARE(ends.count(), 1);
        QCOMPARE(targetOf(ends, 0), &a);
        QCOMPARE(a.opacity(), 0.0);

        // stop() keeps the opacity reached halfway, whereas end() went straight to 0; both give an
        // end notice.
        const double standing = b.opacity();
        fade.stop(&b); // halts where it stands
        QCOMPARE(ends.count(), 2);
        QCOMPARE(targetOf(ends, 1), &b);
        clock.advance(100);
        QCOMPARE(b.opacity(), standing);
        // The third view has faded further meanwhile, so stopping one run left the other going.
        QVERIFY(c.opacity() < standing);

        fade.end(); // every run left
        QCOMPARE(ends.count(), 3);
        QCOMPARE(targetOf(ends, 2), &c);
        QCOMPARE(c.opacity(), 0.0);
        QVERIFY(!fade.isPlaying());
        clock.advance(1000);
        QCOMPARE(ends.count(), 3);
        fade.end(&a); // nothing runs: nothing reported
        QCOMPARE(ends.count(), 3);
    }

    void endedFromItsStartHandler()
    {
        // A component that is not playing ends a fade as soon as it starts.
        VirtualClock clock;
        FadeEffect fade(1400, 0, 1);
        QQuickItem view;
        QSignalSpy ends(&fade, &FadeEffect::effectEnd);
        // The handler runs inside play(), so end() comes in before play() has returned. The run
        // must already be in a state to be ended by then, and play() must not carry on with it
        // afterwards.
        connect(&fade, &FadeEffect::effectStart, &fade, [&](QQuickItem *t) { fade.end(t); });
        fade.play(&view);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(view.opacity(), 1.0);
        QVERIFY(!fade.isPlaying());
        clock.advance(2000);
        QCOMPARE(ends.count(), 1);
    }

    void playAgainStartsOver()
    {
        VirtualClock clock;
        FadeEffect fade(1400, 0, 1);
        QQuickItem view;
        QSignalSpy ends(&fade, &FadeEffect::effectEnd);
        fade.play(&view);
        clock.advance(1000);
        // The first run is dropped without an end notice. It would have ended 400 ms from here,
        // yet none is counted 1399 ms on: the new run gets its full 1400.
        fade.play(&view);
        QCOMPARE(view.opacity(), 0.0);
        clock.advance(1399);
        QCOMPARE(ends.count(), 0);
        clock.advance(1);
        QCOMPARE(ends.count(), 1);
    }

    void viewOrEffectGoneMidRun()
    {
        VirtualClock clock;
        FadeEffect fade(1400, 0, 1);
        QSignalSpy ends(&fade, &FadeEffect::effectEnd);
        auto *view = new QQuickItem;
        QQuickItem other;
        fade.play(view);
        fade.play(&other);
        clock.advance(100);
        delete view;
        // The run of the deleted view gives no end notice; the one counted belongs to the other
        // view.
        clock.advance(2000);
        QCOMPARE(ends.count(), 1);
        QCOMPARE(targetOf(ends, 0), &other);

        auto *shortLived = new FadeEffect(1400, 0, 1);
        shortLived->play(&other);
        clock.advance(100);
        delete shortLived;
        clock.advance(2000); // no frame or end may reach the deleted effect
        QCOMPARE(Scheduler::instance().pendingCount(), 0); // no frame subscription or end left behind
    }

    void zeroDurationEndsLater()
    {
        VirtualClock clock;
        FadeEffect fade(0, 0, 1);
        QQuickItem view;
        QSignalSpy ends(&fade, &FadeEffect::effectEnd);
        fade.play(&view);
        // Even with no duration the end does not come inside play() but with the work run next, so
        // code after play() still runs before it.
        QCOMPARE(ends.count(), 0);
        clock.runDue();
        QCOMPARE(ends.count(), 1);
        QCOMPARE(view.opacity(), 1.0);
    }
};

TOLMAREN_TEST_MAIN(TestFadeEffect)
#include "tst_fadeeffect.moc"
