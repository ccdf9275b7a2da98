#include "platform/ui/EffectSequence.h"
#include "platform/ui/FadeEffect.h"
#include "support/TestMain.h"

#include <QQuickItem>

using namespace tolmaren::platform;
using tolmaren::test::VirtualClock;

namespace {
// A fade out (300 ms) then a fade in (500 ms) in one sequence, with every
// notice written down in order.
struct Chain {
    Chain()
    {
        QObject::connect(&sequence, &EffectSequence::effectStart, [this](QQuickItem *t) { note("sequence start", t); });
        QObject::connect(&sequence, &EffectSequence::effectEnd, [this](QQuickItem *t) { note("sequence end", t); });
        QObject::connect(&out, &FadeEffect::effectStart, [this](QQuickItem *t) { note("out start", t); });
        QObject::connect(&out, &FadeEffect::effectEnd, [this](QQuickItem *t) { note("out end", t); });
        QObject::connect(&in, &FadeEffect::effectStart, [this](QQuickItem *t) { note("in start", t); });
        QObject::connect(&in, &FadeEffect::effectEnd, [this](QQuickItem *t) { note("in end", t); });
        sequence.addEffect(&out);
        sequence.addEffect(&in);
    }
    void note(const char *what, QQuickItem *target)
    {
        seen << QString::fromLatin1(what) + (target == &view ? QString() : QStringLiteral(" (other view)"));
    }
    QStringList take() { return std::exchange(seen, {}); }

    QQuickItem view;
    FadeEffect out{300, 1, 0};
    FadeEffect in{500, 0, 1};
    EffectSequence sequence;
    QStringList seen;
};
} // namespace

class TestEffectSequence : public QObject
{
    Q_OBJECT
private slots:
    void playsEachEffectAfterTheOneBefore()
    {
        VirtualClock clock;
        Chain c;
        c.sequence.play(&c.view);
        QCOMPARE(c.take(), (QStringList{"sequence start", "out start"}));
        QVERIFY(c.sequence.isPlaying());
        QCOMPARE(c.sequence.currentIndex(), 0);
        clock.advance(299);
        QVERIFY(c.take().isEmpty());
        clock.advance(1);
        QCOMPARE(c.take(), (QStringList{"out end", "in start"}));
        QCOMPARE(c.view.opacity(), 0.0);
        QCOMPARE(c.sequence.currentIndex(), 1);
        clock.advance(499);
        QVERIFY(c.take().isEmpty());
        clock.advance(1);
        QCOMPARE(c.take(), (QStringList{"in end", "sequence end"}));
        QCOMPARE(c.view.opacity(), 1.0);
        QVERIFY(!c.sequence.isPlaying());
        QCOMPARE(c.sequence.currentIndex(), -1);
        clock.advance(5000);
        QVERIFY(c.take().isEmpty());
    }

    // Ending early finishes the effect that plays and starts none after it.
    void endStopsAtTheCurrentEffect()
    {
        VirtualClock clock;
        Chain c;
        c.sequence.play(&c.view);
        clock.advance(100);
        c.take();
        c.sequence.end();
        QCOMPARE(c.take(), (QStringList{"out end", "sequence end"}));
        QCOMPARE(c.view.opacity(), 0.0);
        QVERIFY(!c.out.isPlaying() && !c.in.isPlaying());
        c.sequence.end();
        clock.advance(5000);
        QVERIFY(c.take().isEmpty());
    }

    // Handlers of the notices may end or play the sequence again, as a
    // gallery does when it steps to a picture at the start of a fade in.
    void handlersMayEndOrReplay()
    {
        VirtualClock clock;
        Chain c;
        bool endAtInStart = true;
        QObject::connect(&c.in, &FadeEffect::effectStart, [&] {
            if (std::exchange(endAtInStart, false))
                c.sequence.end();
        });
        c.sequence.play(&c.view);
        clock.advance(300);
        QCOMPARE(c.take(), (QStringList{"sequence start", "out start", "out end", "in start", "in end", "sequence end"}));
        QVERIFY(!c.sequence.isPlaying());

        // Played again from its own end notice: one new run, from the first.
        int replays = 1;
        QObject::connect(&c.sequence, &EffectSequence::effectEnd, [&] {
            if (replays-- > 0)
                c.sequence.play(&c.view);
        });
        c.sequence.play(&c.view);
        clock.advance(800);
        QCOMPARE(c.take(), (QStringList{"sequence start", "out start", "out end", "in start", "in end", "sequence end",
                                        "sequence start", "out start"}));
        QCOMPARE(c.sequence.currentIndex(), 0);

        // A play while playing ends the run first.
        QQuickItem other;
        c.sequence.play(&other);
        QCOMPARE(c.take(), (QStringList{"out end", "sequence end", "sequence start (other view)", "out start (other view)"}));
        clock.advance(800);
        QCOMPARE(other.opacity(), 1.0);
    }
};

TOLMAREN_TEST_MAIN(TestEffectSequence)
#include "tst_effectsequence.moc"
