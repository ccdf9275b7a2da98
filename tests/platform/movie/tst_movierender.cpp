/*
 * Loads small SWF movies, draws them into an image and compares single pixels with the expected
 * colours. The bytes come from MovieBuilder and MovieTags or from a fixture file; loaded turns
 * them into a loader, the test moves the playhead through the virtual clock or with gotoAndStop,
 * and grab and probe look at the result. The clock has to exist before the loader, because loading
 * finishes in work that the clock runs. Probes mostly keep clear of edges, where smoothing mixes
 * colours, and the tolerance takes up rounding and JPEG loss.
 */
#include "platform/movie/IMovieClip.h"
#include "platform/movie/IMovieLoader.h"
#include "player/utils/SWFUtil.h"
#include "support/BitWriter.h"
#include "support/MovieBuilder.h"
#include "support/MovieTags.h"
#include "support/TestMain.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <memory>
#include <tuple>
#include <vector>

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
    // The content appears only once the scheduled work has run. No time passes here, so the
    // playhead is where loading left it.
    clock.runDue();
    if (!loader->content())
        qWarning("movie did not load");
    return loader;
}

QImage grab(const IMovieLoader &loader)
{
    QImage image(int(loader.movieWidth()), int(loader.movieHeight()), QImage::Format_ARGB32);
    // Black shows wherever the movie paints nothing, so a white probe also proves that the stage
    // background was drawn.
    image.fill(Qt::black);
    QPainter painter(&image);
    loader.render(&painter);
    painter.end();
    return image;
}

// Compares the three colour channels one by one and ignores alpha.
bool near(QRgb actual, QRgb expected, int tolerance = 6)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Drops alpha and pads with zeros, so that opaque blue reads 0000ff and not ff.
QString hex(QRgb c)
{
    return QString::number(c & 0xFFFFFF, 16).rightJustified(6, QChar('0'));
}

using Probes = std::vector<std::tuple<int, int, QRgb>>;

// Every probe (x, y, colour) of the grab, or the first one that differs.
QString probe(const QImage &image, const Probes &probes, int tolerance = 6)
{
    for (const auto &[x, y, colour] : probes) {
        const QRgb actual = image.pixel(x, y);
        if (!near(actual, colour, tolerance))
            return QStringLiteral("(%1, %2) is %3, not %4").arg(x).arg(y).arg(hex(actual), hex(colour));
    }
    return QString();
}

// A macro and not a function, since QVERIFY2 returns from the function it stands in: here the test
// itself ends, and the report names the line of the probes. The argument list is variadic because
// the preprocessor splits a braced probe list at its commas.
#define QVERIFY_PROBES(image, ...)                                                                                  \
    do {                                                                                                            \
        const QString failure = probe(image, __VA_ARGS__);                                                          \
        QVERIFY2(failure.isEmpty(), qPrintable(failure));                                                           \
    } while (false)

// A committed movie of tests/fixtures/movie, patched as the player does.
QByteArray fixture(const char *name)
{
    QFile file(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/movie/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", name);
    QByteArray bytes = file.readAll();
    // Patches the bytes in place, so this has to come before they are handed to a loader.
    SWFUtil::processAVM1Data(bytes);
    return bytes;
}

// Pixels of the colour within a rectangle of the grab.
int inkIn(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive limits. The wide tolerance of 60 lets slightly smoothed edge pixels count as ink.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(image.pixel(x, y), colour, 60);
    return count;
}

// Glyphs in em units: "I" a bar, "L" a bar with a foot.
const QPolygonF GLYPH_I({QPointF(100, -700), QPointF(300, -700), QPointF(300, 0), QPointF(100, 0)});
// Y grows downwards from the baseline at 0, so -700 is the top. At 1024 twips to the em a unit is
// one twip and 20 units make a pixel: the glyph is 35 pixels wide and high, from 5 pixels right of
// its origin.
const QPolygonF GLYPH_L({QPointF(100, -700), QPointF(300, -700), QPointF(300, -200), QPointF(800, -200),
                         QPointF(800, 0), QPointF(100, 0)});

// The movie of a new user's report: version 6, compressed, a 200 x 100
// stage at 60 fps, a red 20 x 20 square moved 2 pixels right every frame.
QByteArray redSquareMovie(int frames)
{
    MovieBuilder m;
    m.version(6).stage(200, 100).frameRate(60).frameCount(frames).backgroundColor(0xFFFFFF);
    m.raw(MovieTags::rectangle(1, QRectF(0, 0, 20, 20), RED, 1));
    m.raw(MovieTags::place({.depth = 1, .id = 1, .matrix = QTransform::fromTranslate(10, 40)})).showFrame();
    // The later tags carry no id, only the move flag, so they shift the square that is already at
    // depth 1. Frame f puts it at 10 + 2 * (f - 1), which is 70 for frame 31.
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
        // The square covers x 10-30 and y 40-60 in frame 1. The white probes lie 2 pixels outside
        // each of its sides.
        QVERIFY_PROBES(grab(*loader), {{20, 50, RED}, {8, 50, WHITE}, {32, 50, WHITE}, {20, 38, WHITE}, {20, 62, WHITE}});

        QSignalSpy changed(loader.get(), &IMovieLoader::contentChanged);
        clock.advance(500); // 30 stage frames: frame 31, the square at x 70
        QCOMPARE(clip->currentFrame(), 31);
        // One signal for each stage frame, so a view that redraws on it draws no more often than
        // the movie changes.
        QCOMPARE(changed.count(), 30);
        QVERIFY_PROBES(grab(*loader), {{80, 50, RED}, {71, 41, RED}, {89, 59, RED}, {20, 50, WHITE}, {92, 50, WHITE}});

        clip->gotoAndStop(2);
        QVERIFY_PROBES(grab(*loader), {{22, 50, RED}, {80, 50, WHITE}});
        // Forgets the signals so far, including any from the jump, so that the count below covers
        // only the time after the stop.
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
        // Having both an id and the move flag, this swaps the character at depth 1 and keeps its
        // old matrix: blue appears at (10, 10), where red was.
        m.raw(MovieTags::place({.depth = 1, .id = 3, .move = true})).showFrame();
        m.raw(MovieTags::remove(2));
        // Each channel is multiplied first and then added to. Blue (0, 0, 255) gives red 0 + 200 =
        // 0xC8, green 0 and blue 127.5, about 0x80, which is the C80080 probed in frames 3 and 4.
        m.raw(MovieTags::place({.depth = 1, .move = true, .mult = std::vector<double>{0, 1, 0.5, 1},
                                .add = std::vector<int>{200, 0, 0, 0}}))
            .showFrame();
        // Scaled twice and turned a quarter: the square spans x 40-80 left of its origin.
        m.raw(MovieTags::place({.depth = 1, .move = true, .matrix = QTransform(0, 2, -2, 0, 90, 5)})).showFrame();
        auto loader = loaded(m.end().build(), clock);
        IMovieClip *clip = loader->content();

        clip->gotoAndStop(1);
        // Red covers x 10-30 and green x 20-40, so at x 25 both are present and the higher depth
        // wins.
        QVERIFY_PROBES(grab(*loader), {{15, 20, RED}, {25, 20, GREEN}, {35, 20, GREEN}, {45, 20, WHITE}});
        clip->gotoAndStop(2);
        QVERIFY_PROBES(grab(*loader), {{15, 20, BLUE}, {35, 20, WHITE}, {65, 20, GREEN}});
        clip->gotoAndStop(3);
        QVERIFY_PROBES(grab(*loader), {{15, 20, 0xFFC80080}, {65, 20, WHITE}});
        clip->gotoAndStop(4);
        // The matrix maps a point to x = 90 - 2y and y = 5 + 2x, so the square covers x 50-90 and
        // y 5-45. The tag brings no colour transform, so the tint of frame 3 stays.
        QVERIFY_PROBES(grab(*loader), {{15, 20, WHITE}, {55, 25, 0xFFC80080}, {85, 40, 0xFFC80080}, {85, 48, WHITE}});
        // Back to the start: the display list of frame 1 again.
        clip->gotoAndStop(1);
        // Going back cannot just undo the last step: red has to return without the tint, and green
        // has to return to the depth that frame 3 emptied.
        QVERIFY_PROBES(grab(*loader), {{15, 20, RED}, {25, 20, GREEN}, {65, 20, WHITE}});
    }

    void fixturesOfAnIndependentWriterDraw_data()
    {
        QTest::addColumn<QByteArray>("movie");
        QTest::addColumn<Probes>("probes");
        // Largest difference allowed per channel. The row with a JPEG picture needs far more room
        // than the others.
        QTest::addColumn<int>("tolerance");
        // Linear red to blue over x 0-100 above a green 4-pixel line box
        // (10, 60)-(90, 90); radial white to black around (150, 50).
        QTest::newRow("gradients and lines")
            << fixture("gradients.swf")
            << Probes{{1, 25, RED}, {98, 25, BLUE}, {50, 25, 0xFF800080}, {150, 50, WHITE}, {199, 99, 0xFF000000},
                      {150, 75, 0xFF808080}, {10, 75, 0xFF008000}, {50, 60, 0xFF008000}, {50, 75, WHITE}} << 6;
        // A lossless picture with a clear quarter at (10, 10), twice its
        // size; a JPEG one tiled over (100, 10)-(180, 50); an opaque
        // 24-bit one at (60, 55), its clear quarter white.
        QTest::newRow("pictures")
            << fixture("bitmaps.swf")
            << Probes{{15, 15, RED}, {45, 15, GREEN}, {15, 45, BLUE}, {45, 45, 0xFF808080}, {55, 15, 0xFF808080},
                      {105, 15, RED}, {115, 15, GREEN}, {105, 25, BLUE}, {115, 25, 0xFFFFFF00}, {125, 15, RED},
                      {175, 45, 0xFFFFFF00}, {185, 15, 0xFF808080}, {65, 60, RED}, {95, 60, GREEN},
                      {65, 90, BLUE}, {95, 90, WHITE}}
            << 30; // JPEG colours
        // A green mask at depth 2 shows the white square above it only
        // over x 60-80.
        QTest::newRow("mask") << fixture("sprite.swf")
                              << Probes{{20, 20, RED}, {70, 20, WHITE}, {55, 20, 0xFF000000}, {85, 20, 0xFF000000}} << 6;
    }

    void fixturesOfAnIndependentWriterDraw()
    {
        QFETCH(QByteArray, movie);
        QFETCH(Probes, probes);
        QFETCH(int, tolerance);
        VirtualClock clock;
        // No time is advanced after loading, so each row checks the picture of the first frame.
        auto loader = loaded(movie, clock);
        QVERIFY_PROBES(grab(*loader), probes, tolerance);
    }

    void aSpriteLoopsInsideAStoppedRoot()
    {
        VirtualClock clock;
        auto loader = loaded(fixture("sprite.swf"), clock);
        IMovieClip *clip = loader->content();
        // The root is stopped, so what changes below can only come from the sprite's own timeline.
        QVERIFY(!clip->isPlaying());
        QSignalSpy changed(loader.get(), &IMovieLoader::contentChanged);
        for (QRgb colour : {BLUE, RED, BLUE}) {
            // 17 ms is just over one frame at 60 Hz, so each step brings the sprite one frame on.
            // Its two colours alternate while the root stays at frame 1 and the mask keeps
            // working.
            clock.advance(17);
            QCOMPARE(clip->currentFrame(), 1);
            QVERIFY_PROBES(grab(*loader), {{20, 20, colour}, {70, 20, WHITE}});
        }
        QCOMPARE(changed.count(), 3);
        // The stage going back to its frame keeps the sprite where it is.
        clip->gotoAndStop(2);
        clip->gotoAndStop(1);
        // A sprite created afresh by the jump would start over in red, its first colour. Blue
        // shows that the same one was kept.
        QVERIFY_PROBES(grab(*loader), {{20, 20, BLUE}});
    }

    void frameActionsStopAndGoBack()
    {
        // Red, green (stops), blue, white (goes to frame 2 and plays).
        VirtualClock clock;
        auto loader = loaded(fixture("actions.swf"), clock);
        IMovieClip *clip = loader->content();
        clock.advance(17);
        QCOMPARE(clip->currentFrame(), 2);
        QVERIFY(!clip->isPlaying());
        // Half a second would be many frames, so the stop action holds and not merely the first
        // moment after it.
        clock.advance(500);
        QCOMPARE(clip->currentFrame(), 2);
        QVERIFY_PROBES(grab(*loader), {{50, 25, GREEN}});

        clip->gotoAndPlay(3);
        QVERIFY_PROBES(grab(*loader), {{50, 25, BLUE}});
        clock.advance(17);
        // Frame 4 is reached and left within this one step, so its white is not seen. Its action
        // asks to play on, but the stop action of frame 2 runs on arrival and has the last word.
        QCOMPARE(clip->currentFrame(), 2);
        QVERIFY(!clip->isPlaying());
        QVERIFY_PROBES(grab(*loader), {{50, 25, GREEN}});
    }

    void actionsGoToLabelsAndEndlessGotosEnd()
    {
        VirtualClock clock;
        // The length is given because the bytes hold a zero. Nine of them take in the literal's
        // own closing zero: the record length of 6 covers the five letters and that zero. The zero
        // appended after it ends the action list.
        const QByteArray gotoThree = QByteArray("\x8C\x06\x00three", 9) + QByteArray(1, '\0');
        MovieBuilder labelled;
        labelled.stage(40, 20).frameCount(4);
        labelled.raw(MovieTags::actions(gotoThree)).showFrame().showFrame();
        // Written with a capital while the action asks for "three", so labels have to match
        // without regard to case.
        labelled.raw(MovieTags::label(QStringLiteral("Three"))).showFrame().showFrame();
        auto loader = loaded(labelled.end().build(), clock);
        // No time has passed since loading, so the action of frame 1 has already run and sent the
        // playhead to frame 3. A goto alone does not play, which is why the movie stands still
        // there.
        QCOMPARE(loader->content()->currentFrame(), 3);
        QVERIFY(!loader->content()->isPlaying());

        // Frames 1 and 2 send the playhead to each other and play on.
        const QByteArray play(1, '\x06');
        MovieBuilder endless;
        endless.stage(40, 20).frameCount(2);
        // The action counts frames from 0, so 1 means the second frame.
        endless.raw(MovieTags::actions(MovieTags::gotoFrameAction(1) + play)).showFrame();
        endless.raw(MovieTags::actions(MovieTags::gotoFrameAction(0) + play)).showFrame();
        // Following each goto at once would never end here. That this call and the advance below
        // return at all is the main point of the test.
        loader = loaded(endless.end().build(), clock);
        clock.advance(1000);
        QVERIFY(loader->content()->isPlaying());
    }

    void textsDrawTheirGlyphs()
    {
        VirtualClock clock;
        MovieBuilder m;
        m.stage(200, 120).frameCount(1);
        m.raw(MovieTags::font(1, {GLYPH_I, GLYPH_L}, QStringLiteral("IL"), {400, 900}, 800, 224));
        // "ILI" at 1024 twips (one twip an em unit) from (10, 50).
        m.raw(MovieTags::staticText(2, 1, RED, 1024, QPointF(200, 1000), {{0, 600}, {1, 900}, {0, 600}}));
        // "LI" centred in a field (0, 60)-(200, 120) from the same font.
        m.raw(MovieTags::editText(3, QRectF(0, 60, 200, 60), 1, 1024, BLUE, QStringLiteral("LI"), true, 2));
        m.raw(MovieTags::place({.depth = 1, .id = 2})).raw(MovieTags::place({.depth = 2, .id = 3})).showFrame();
        // The static text uses the advances in its own tag: 600 and 900 twips put the second glyph
        // at x 40 and the third at x 85. The edit text uses those of the font: 900 + 400 twips are
        // 65 pixels, so centring starts it at (200 - 65) / 2 = 67.5. Its baseline is 60, plus a 2
        // pixel margin, plus the ascent of 40.
        auto loader = loaded(m.end().build(), clock);
        // The static text: bars at x 15-25, 45-55 and 90-100 from y 15 to
        // 50, the foot of the L at x 55-80 from y 40.
        // The edit text: 65 pixels wide from x 67.5 on baseline 102.
        QVERIFY_PROBES(grab(*loader), {{20, 30, RED}, {20, 10, WHITE}, {35, 30, WHITE}, {50, 30, RED}, {70, 45, RED},
                                       {70, 35, WHITE}, {95, 30, RED}, {110, 30, WHITE}, {77, 80, BLUE},
                                       {95, 97, BLUE}, {95, 80, WHITE}, {122, 80, BLUE}, {60, 80, WHITE},
                                       {135, 80, WHITE}});
    }

    void deviceFontTextsDrawWithAQtFont()
    {
        VirtualClock clock;
        MovieBuilder m;
        m.stage(200, 60).frameCount(1);
        // A font without glyphs leaves nothing to draw from, so the text has to fall back to a
        // font of the system.
        m.raw(MovieTags::font(1, {}, QString()));
        m.raw(MovieTags::editText(2, QRectF(10, 10, 180, 40), 1, 600, 0xFF000000, QStringLiteral("<b>HH</b>&amp;H"),
                                  false));
        m.raw(MovieTags::place({.depth = 1, .id = 2})).showFrame();
        auto loader = loaded(m.end().build(), clock);
        const QImage image = grab(*loader);
        // The shape of the letters depends on the fonts installed, so the test counts dark pixels
        // inside the field instead of probing fixed points.
        QVERIFY(inkIn(image, QRect(12, 12, 176, 36), 0xFF000000) > 100);
        // The field spans y 10-50. This strip and the one below it must stay empty, so the text
        // may not spill out at the top or bottom.
        QCOMPARE(inkIn(image, QRect(0, 0, 200, 10), 0xFF000000), 0);
        QCOMPARE(inkIn(image, QRect(0, 50, 200, 10), 0xFF000000), 0);
    }

    void shapesTakeStylesFromTheirLatestTable()
    {
        VirtualClock clock;
        MovieBuilder m;
        m.stage(60, 20).frameCount(1);
        // The second contour brings its own fill table and picks entry 2, counted from 1, so it
        // must come out green. Looked up in the first table, which holds red alone, that entry
        // would not exist.
        const std::vector<MovieTags::Contour> contours{
            {MovieTags::box(QRectF(0, 0, 20, 20))},
            {MovieTags::box(QRectF(30, 0, 20, 20)), 0, 2, 0, {MovieTags::solidFill(BLUE), MovieTags::solidFill(GREEN)}}};
        m.raw(MovieTags::shape(1, {MovieTags::solidFill(RED)}, {}, contours, 3));
        m.raw(MovieTags::place({.depth = 1, .id = 1})).showFrame();
        auto loader = loaded(m.end().build(), clock);
        QVERIFY_PROBES(grab(*loader), {{10, 10, RED}, {40, 10, GREEN}, {25, 10, WHITE}});
    }

    void morphShapesDrawAtTheirRatio()
    {
        // A red square at x 0-20 becoming a blue one at x 80-100.
        VirtualClock clock;
        MovieBuilder m;
        m.stage(100, 20).frameCount(3);
        m.raw(MovieTags::morph(1, QRectF(0, 0, 20, 20), RED, QRectF(80, 0, 20, 20), BLUE));
        m.raw(MovieTags::place({.depth = 1, .id = 1, .ratio = 0})).showFrame();
        // The ratio runs from 0 to 65535, so 32768 is halfway: the square stands at x 40-60 and
        // its colour is the mean of red and blue, 0x800080.
        m.raw(MovieTags::place({.depth = 1, .move = true, .ratio = 32768})).showFrame();
        m.raw(MovieTags::place({.depth = 1, .move = true, .ratio = 65535})).showFrame();
        auto loader = loaded(m.end().build(), clock);
        IMovieClip *clip = loader->content();
        clip->gotoAndStop(1);
        QVERIFY_PROBES(grab(*loader), {{10, 10, RED}, {50, 10, WHITE}, {90, 10, WHITE}});
        clip->gotoAndStop(2);
        QVERIFY_PROBES(grab(*loader), {{10, 10, WHITE}, {50, 10, 0xFF800080}, {90, 10, WHITE}});
        clip->gotoAndStop(3);
        QVERIFY_PROBES(grab(*loader), {{10, 10, WHITE}, {50, 10, WHITE}, {90, 10, BLUE}});
    }

    void jpegPicturesShareTablesAndCarryAlpha()
    {
        // A red picture whose tables come in the movie's shared tag (and
        // whose data opens with the stray markers of older writers) at
        // (0, 0); a green one whose right half is clear by its alpha plane
        // at (30, 0).
        VirtualClock clock;
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QByteArray whole = MovieTags::jpeg(red);
        // FF C0 is the JPEG marker that opens the frame header. The quantisation tables stand
        // before it, so the stream can be cut here into tables and picture.
        const qsizetype frameAt = whole.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(frameAt > 0);
        // Closed with an end-of-image marker, so that the tables form a complete stream of their
        // own.
        const QByteArray tables = whole.left(frameAt) + QByteArray("\xFF\xD9", 2);
        // The first two bytes are the character id 1, low byte first. The length is given because
        // one of them is zero.
        const QByteArray picture = QByteArray("\x01\x00\xFF\xD9\xFF\xD8\xFF\xD8", 8) + whole.mid(frameAt);
        QImage halfClear(20, 20, QImage::Format_ARGB32);
        halfClear.fill(Qt::green);
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x < 20; ++x)
                halfClear.setPixel(x, y, qRgba(0, 255, 0, 0));
        MovieBuilder m;
        m.stage(60, 20).frameCount(1);
        // The shared tables come first in the movie, as the picture after them cannot be decoded
        // without them.
        m.tag(8, tables, true).tag(6, picture, true).raw(MovieTags::jpegPictureWithAlpha(2, halfClear));
        const auto fill = [](int bitmap, double x) {
            // Fill matrices map picture pixels to twips, so a scale of 20 shows one picture pixel
            // per stage pixel, and the shift is x times 20 as well. The shape gets the picture's
            // id plus 10 to keep the two apart.
            return MovieTags::shape(bitmap + 10, {MovieTags::bitmapFill(0x41, bitmap, QTransform(20, 0, 0, 20, x * 20, 0))},
                                    {}, {{MovieTags::box(QRectF(x, 0, 20, 20))}});
        };
        m.raw(fill(1, 0)).raw(fill(2, 30));
        m.raw(MovieTags::place({.depth = 1, .id = 11})).raw(MovieTags::place({.depth = 2, .id = 12})).showFrame();
        auto loader = loaded(m.end().build(), clock);
        // The green picture covers x 30-50. At x 45 its alpha is 0 and the white stage shows
        // through, while x 55 lies outside it.
        QVERIFY_PROBES(grab(*loader), {{10, 10, RED}, {35, 10, GREEN}, {45, 10, WHITE}, {55, 10, WHITE}}, 30);
    }

    // Older writers split the tables from the picture with an end-of-image
    // and a start-of-image marker: red pictures at 0, 30 and 60 whose data
    // holds that pair inside (a picture of its own, one that also opens with
    // the pair, one with an alpha plane).
    void jpegSplitByAnInnerMarkerPair()
    {
        VirtualClock clock;
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QByteArray whole = MovieTags::jpeg(red);
        const qsizetype frameAt = whole.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(frameAt > 0);
        const QByteArray pair("\xFF\xD9\xFF\xD8", 4);
        // The pair falls between the tables and the frame header. A decoder that takes the inner
        // end marker for the end of the picture finds no image data.
        const QByteArray split = whole.left(frameAt) + pair + whole.mid(frameAt);
        tolmaren::test::BitWriter withAlpha;
        // After the id 3 comes the length of the JPEG part, which tells where the alpha plane
        // begins. The plane has 400 bytes for 20 x 20 pixels, all 255, so the picture is opaque.
        withAlpha.u16(3).u32(quint32(split.size())).bytes(split).bytes(MovieBuilder::zlib(QByteArray(400, char(255))));
        MovieBuilder m;
        m.stage(90, 20).frameCount(1);
        m.tag(21, QByteArray("\x01\x00", 2) + split, true).tag(21, QByteArray("\x02\x00", 2) + pair + split, true);
        m.tag(35, withAlpha.data(), true);
        // Picture 1, 2 and 3 become the shapes 11, 12 and 13 at x 0, 30 and 60, each at a depth of
        // its own.
        for (int bitmap = 1; bitmap <= 3; ++bitmap) {
            const double x = (bitmap - 1) * 30;
            m.raw(MovieTags::shape(bitmap + 10, {MovieTags::bitmapFill(0x41, bitmap, QTransform(20, 0, 0, 20, x * 20, 0))},
                                   {}, {{MovieTags::box(QRectF(x, 0, 20, 20))}}));
            m.raw(MovieTags::place({.depth = bitmap, .id = bitmap + 10}));
        }
        m.showFrame();
        auto loader = loaded(m.end().build(), clock);
        // A picture that was not decoded would leave its square without red, and the probe at x 25
        // checks the gap between the first two.
        QVERIFY_PROBES(grab(*loader), {{10, 10, RED}, {40, 10, RED}, {70, 10, RED}, {25, 10, WHITE}}, 30);
    }

    void picturesTakeColourTransforms()
    {
        // A red picture tinted blue, then half transparent over the white
        // stage, then tinted again.
        VirtualClock clock;
        QImage red(10, 10, QImage::Format_ARGB32);
        red.fill(Qt::red);
        MovieBuilder m;
        m.stage(20, 20).frameCount(3);
        m.raw(MovieTags::losslessPicture(1, red));
        // A scale of 40 twips makes each picture pixel 2 stage pixels wide, so the 10 x 10 picture
        // fills the 20 x 20 box.
        m.raw(MovieTags::shape(2, {MovieTags::bitmapFill(0x41, 1, QTransform::fromScale(40, 40))}, {},
                               {{MovieTags::box(QRectF(0, 0, 20, 20))}}));
        // Multiplying by 0 removes the picture's own colours and keeps its alpha; adding 255 to
        // blue then turns each opaque pixel blue.
        const std::vector<double> blue{0, 0, 0, 1};
        const std::vector<int> addBlue{0, 0, 255, 0};
        m.raw(MovieTags::place({.depth = 1, .id = 2, .mult = blue, .add = addBlue})).showFrame();
        // The zero additions are spelled out, so this transform replaces the blue one completely.
        // Red at half alpha over white gives 255, 127.5 and 127.5, hence FF8080 in the probe.
        m.raw(MovieTags::place({.depth = 1, .move = true, .mult = std::vector<double>{1, 1, 1, 0.5},
                                .add = std::vector<int>{0, 0, 0, 0}}))
            .showFrame();
        m.raw(MovieTags::place({.depth = 1, .move = true, .mult = blue, .add = addBlue})).showFrame();
        auto loader = loaded(m.end().build(), clock);
        IMovieClip *clip = loader->content();
        // The third frame has the transform of the first again, so a tinted copy of the picture
        // that is kept between drawings must not outlive a change of transform.
        for (const auto &[frame, colour] : {std::pair{1, BLUE}, {2, 0xFFFF8080}, {3, BLUE}}) {
            clip->gotoAndStop(frame);
            QVERIFY_PROBES(grab(*loader), {{10, 10, colour}}, 3);
        }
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
        // The movie counts as playing, yet its only frame never changes, so two seconds of running
        // time must not ask for a single redraw.
        QCOMPARE(changed.count(), 0);
        QVERIFY(loader->content()->isPlaying());
        QVERIFY_PROBES(grab(*loader), {{5, 5, RED}, {15, 15, WHITE}});
    }
};

TOLMAREN_TEST_MAIN(TestMovieRender)
#include "tst_movierender.moc"
