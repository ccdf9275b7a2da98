#include "platform/movie/IMovieClip.h"
#include "platform/movie/IMovieLoader.h"
#include "player/utils/SWFUtil.h"
#include "support/MovieBuilder.h"
#include "support/MovieTags.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

using namespace tolmaren::platform::movie;
using tolmaren::player::utils::SWFUtil;
using tolmaren::test::MovieBuilder;
using tolmaren::test::MovieTags;
using tolmaren::test::VirtualClock;
using Place = MovieTags::Place;

namespace {
constexpr QRgb RED = 0xFFFF0000;
constexpr QRgb GREEN = 0xFF00FF00;
constexpr QRgb BLUE = 0xFF0000FF;
constexpr QRgb WHITE = 0xFFFFFFFF;

std::unique_ptr<IMovieLoader> loaded(const QByteArray &bytes, VirtualClock &clock)
{
    std::unique_ptr<IMovieLoader> loader(IMovieLoader::create());
    loader->loadBytes(bytes);
    clock.runDue();
    if (!loader->content())
        qWarning("movie did not load");
    return loader;
}

QImage grab(const IMovieLoader &loader)
{
    QImage image(int(loader.movieWidth()), int(loader.movieHeight()), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    loader.render(&painter);
    painter.end();
    return image;
}

bool near(QRgb actual, QRgb expected, int tolerance = 6)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QString hex(QRgb c)
{
    return QString::number(c & 0xFFFFFF, 16).rightJustified(6, QChar('0'));
}

// Every probe (x, y, colour) of the grab, or the first one that differs.
QString probe(const QImage &image, const std::vector<std::tuple<int, int, QRgb>> &probes)
{
    for (const auto &[x, y, colour] : probes) {
        const QRgb actual = image.pixel(x, y);
        if (!near(actual, colour))
            return QStringLiteral("(%1, %2) is %3, not %4").arg(x).arg(y).arg(hex(actual), hex(colour));
    }
    return QString();
}

#define QVERIFY_PROBES(image, ...)                                                                                  \
    do {                                                                                                            \
        const QString failure = probe(image, __VA_ARGS__);                                                          \
        QVERIFY2(failure.isEmpty(), qPrintable(failure));                                                           \
    } while (false)

// The movie of a new user's report: version 6, compressed, a 200 x 100
// stage at 60 fps, a red 20 x 20 square moved 2 pixels right every frame.
QByteArray redSquareMovie(int frames)
{
    MovieBuilder m;
    m.version(6).stage(200, 100).frameRate(60).frameCount(frames).backgroundColor(0xFFFFFF);
    m.raw(MovieTags::rectangle(1, QRectF(0, 0, 20, 20), RED, 1));
    m.raw(MovieTags::place({.depth = 1, .id = 1, .matrix = QTransform::fromTranslate(10, 40)})).showFrame();
    for (int f = 2; f <= frames; ++f)
        m.raw(MovieTags::place({.depth = 1, .move = true, .matrix = QTransform::fromTranslate(10 + 2 * (f - 1), 40)}))
            .showFrame();
    QByteArray bytes = m.end().buildCompressed();
    SWFUtil::processAVM1Data(bytes);
    return bytes;
}
} // namespace

class TestMovieRender : public QObject
{
    Q_OBJECT
private slots:
    void squareMovesAcrossTheStage()
    {
        VirtualClock clock;
        auto loader = loaded(redSquareMovie(80), clock);
        IMovieClip *clip = loader->content();
        QVERIFY(clip && clip->isPlaying());
        QVERIFY_PROBES(grab(*loader), {{20, 50, RED}, {8, 50, WHITE}, {32, 50, WHITE}, {20, 38, WHITE}, {20, 62, WHITE}});

        QSignalSpy changed(loader.get(), &IMovieLoader::contentChanged);
        clock.advance(500); // 30 stage frames: frame 31, the square at x 70
        QCOMPARE(clip->currentFrame(), 31);
        QCOMPARE(changed.count(), 30);
        QVERIFY_PROBES(grab(*loader), {{80, 50, RED}, {71, 41, RED}, {89, 59, RED}, {20, 50, WHITE}, {92, 50, WHITE}});

        clip->gotoAndStop(2);
        QVERIFY_PROBES(grab(*loader), {{22, 50, RED}, {80, 50, WHITE}});
        changed.clear();
        clock.advance(1000);
        QCOMPARE(changed.count(), 0);
    }

    void displayListFollowsTheTimeline()
    {
        // Frame 1: red at depth 1, green above it at depth 2, overlapping.
        // Frame 2: the green one moved, blue replaces red at depth 1.
        // Frame 3: depth 2 removed; blue tinted by a colour transform.
        VirtualClock clock;
        MovieBuilder m;
        m.stage(100, 50).frameCount(4);
        m.raw(MovieTags::rectangle(1, QRectF(0, 0, 20, 20), RED));
        m.raw(MovieTags::rectangle(2, QRectF(0, 0, 20, 20), GREEN));
        m.raw(MovieTags::rectangle(3, QRectF(0, 0, 20, 20), BLUE));
        m.raw(MovieTags::place({.depth = 1, .id = 1, .matrix = QTransform::fromTranslate(10, 10)}));
        m.raw(MovieTags::place({.depth = 2, .id = 2, .matrix = QTransform::fromTranslate(20, 10)})).showFrame();
        m.raw(MovieTags::place({.depth = 2, .move = true, .matrix = QTransform::fromTranslate(60, 10)}));
        m.raw(MovieTags::place({.depth = 1, .id = 3, .move = true})).showFrame();
        m.raw(MovieTags::remove(2));
        m.raw(MovieTags::place({.depth = 1, .move = true, .mult = std::vector<double>{0, 1, 0.5, 1},
                                .add = std::vector<int>{200, 0, 0, 0}}))
            .showFrame();
        // Scaled twice and turned a quarter: the square spans x 40-80 left of its origin.
        m.raw(MovieTags::place({.depth = 1, .move = true, .matrix = QTransform(0, 2, -2, 0, 90, 5)})).showFrame();
        auto loader = loaded(m.end().build(), clock);
        IMovieClip *clip = loader->content();

        clip->gotoAndStop(1);
        QVERIFY_PROBES(grab(*loader), {{15, 20, RED}, {25, 20, GREEN}, {35, 20, GREEN}, {45, 20, WHITE}});
        clip->gotoAndStop(2);
        QVERIFY_PROBES(grab(*loader), {{15, 20, BLUE}, {35, 20, WHITE}, {65, 20, GREEN}});
        clip->gotoAndStop(3);
        QVERIFY_PROBES(grab(*loader), {{15, 20, 0xFFC80080}, {65, 20, WHITE}});
        clip->gotoAndStop(4);
        QVERIFY_PROBES(grab(*loader), {{15, 20, WHITE}, {55, 25, 0xFFC80080}, {85, 40, 0xFFC80080}, {85, 48, WHITE}});
        // Back to the start: the display list of frame 1 again.
        clip->gotoAndStop(1);
        QVERIFY_PROBES(grab(*loader), {{15, 20, RED}, {25, 20, GREEN}, {65, 20, WHITE}});
    }

    void stillMoviesAskForNoDrawing()
    {
        VirtualClock clock;
        MovieBuilder m;
        m.stage(50, 50).frameCount(1).raw(MovieTags::rectangle(1, QRectF(0, 0, 10, 10), RED));
        m.raw(MovieTags::place({.depth = 1, .id = 1})).showFrame();
        auto loader = loaded(m.end().build(), clock);
        QSignalSpy changed(loader.get(), &IMovieLoader::contentChanged);
        clock.advance(2000);
        QCOMPARE(changed.count(), 0);
        QVERIFY(loader->content()->isPlaying());
        QVERIFY_PROBES(grab(*loader), {{5, 5, RED}, {15, 15, WHITE}});
    }
};

TOLMAREN_TEST_MAIN(TestMovieRender)
#include "tst_movierender.moc"
