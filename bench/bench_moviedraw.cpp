// The movie runtime's drawing cost per frame of a 1920 x 1080 stage with 50
// moving shapes (solid, gradient and outlined), against the stage colour
// alone; and the resident memory a loaded movie of ten 1000 x 1000
// pictures adds.
#include "BenchSupport.h"

#include "platform/movie/IMovieClip.h"
#include "platform/movie/IMovieLoader.h"
#include "support/MovieBuilder.h"
#include "support/MovieTags.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tolmaren;
using platform::movie::IMovieLoader;
using test::MovieBuilder;
using test::MovieTags;

namespace {
constexpr int FRAMES = 240;
constexpr int SHAPES = 50;

// Defines the shapes once, under ids 1 to 50, then writes 240 frames that only shift and turn
// them. The kinds alternate by i % 3, which gives 17 solid squares, 17 gradient squares and 16
// outlined octagons.
QByteArray movingShapes()
{
    MovieBuilder m;
    m.version(8).stage(1920, 1080).frameRate(60).frameCount(FRAMES).backgroundColor(0x202030);
    for (int i = 0; i < SHAPES; ++i) {
        const QRgb colour = QColor::fromHsv(i * 7 % 360, 200, 230).rgba();
        const QRectF box(-60, -60, 120, 120);
        if (i % 3 == 0) {
            m.raw(MovieTags::rectangle(i + 1, box, colour));
        } else if (i % 3 == 1) {
            // A gradient square is 32768 units wide in the movie format and a pixel is 20 units,
            // so 120 pixels need a scale of 2400 / 32768, about 0.073.
            const double s = 120 * 20 / 32768.0;
            m.raw(MovieTags::shape(i + 1,
                                   {MovieTags::gradientFill(0x12, QTransform(s, 0, 0, s, 0, 0),
                                                            {{0, 0xFFFFFFFF}, {255, colour}})},
                                   {}, {{MovieTags::box(box)}}));
        } else {
            // An octagon with a 4-pixel outline.
            QPolygonF octagon;
            for (int k = 0; k < 8; ++k)
                octagon << QPointF(60 * std::cos(k * M_PI / 4), 60 * std::sin(k * M_PI / 4));
            m.raw(MovieTags::shape(i + 1, {MovieTags::solidFill(colour)}, {MovieTags::lineStyle(80, 0xFF000000)},
                                   {{octagon, 0, 1, 1}}));
        }
    }
    for (int f = 0; f < FRAMES; ++f) {
        for (int i = 0; i < SHAPES; ++i) {
            // Centres stay within 800 by 450 pixels of the middle and a square's corner is about
            // 85 pixels from its centre, so no shape leaves the stage: 1760 + 85 is below 1920 and
            // 990 + 85 below 1080.
            const double t = f * 2 * M_PI / FRAMES + i;
            // Qt applies the later call first, so a shape turns about its own centre and is then
            // moved.
            const QTransform at = QTransform().translate(960 + 800 * std::cos(t + i * 0.3), 540 + 450 * std::sin(t * 1.3 + i))
                                      .rotate(f * 3.0 + i * 10);
            MovieTags::Place place{.depth = i + 1, .matrix = at};
            // The first frame puts a shape at its depth by id; later frames name no id and move
            // what already stands at that depth.
            if (f == 0)
                place.id = i + 1;
            else
                place.move = true;
            m.raw(MovieTags::place(place));
        }
        m.showFrame();
    }
    return m.end().build();
}

// Picture i + 1 fills its own shape 100 + i, so the ids never meet. The ten full-size squares lie
// on top of one another in a single frame.
QByteArray tenPictures()
{
    MovieBuilder m;
    m.version(8).stage(1000, 1000).frameCount(1);
    for (int i = 0; i < 10; ++i) {
        QImage picture(1000, 1000, QImage::Format_ARGB32);
        picture.fill(QColor::fromHsv(i * 36, 200, 200));
        m.raw(MovieTags::losslessPicture(i + 1, picture));
        // The fill maps picture pixels to twentieths of a pixel, so a scale of 20 shows the
        // picture at its own size.
        m.raw(MovieTags::shape(100 + i, {MovieTags::bitmapFill(0x41, i + 1, QTransform::fromScale(20, 20))}, {},
                               {{MovieTags::box(QRectF(0, 0, 1000, 1000))}}));
        m.raw(MovieTags::place({.depth = i + 1, .id = 100 + i}));
    }
    return m.showFrame().end().build();
}

// Turns the event loop until the movie is loaded, and returns null if that takes over 60 s. The
// movie is left stopped on frame 1, so the caller picks the frames.
std::unique_ptr<IMovieLoader> load(const QByteArray &bytes)
{
    std::unique_ptr<IMovieLoader> loader(IMovieLoader::create());
    loader->loadBytes(bytes);
    if (!bench::runUntil([&] { return loader->isLoaded(); }, 60000))
        return nullptr;
    loader->content()->gotoAndStop(1);
    return loader;
}

struct Figures {
    double mean;
    double p95;
};

// Times each call of draw on its own, in milliseconds. It needs at least one round, since the mean
// divides by their number; with 600 rounds the 95% figure is index 570 of the sorted times.
Figures measure(const std::function<void(int)> &draw, int rounds)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const double t0 = bench::wallMs();
        draw(r);
        ms.push_back(bench::wallMs() - t0);
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    return {sum / double(ms.size()), ms[size_t(double(ms.size()) * 0.95)]};
}
} // namespace

int main(int argc, char *argv[])
{
    bench::defaultToOffscreen();
    QGuiApplication app(argc, argv);

    auto moving = load(movingShapes());
    if (!moving) {
        std::fprintf(stderr, "bench_moviedraw: the shapes movie did not load\n");
        return 1;
    }
    QImage stage(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const Figures colourOnly = measure([&](int) { stage.fill(QColor(0x202030)); }, 600);
    // Movie frames count from 1, so the 600 rounds run through frames 1 to 240 two and a half
    // times. This figure includes the frame step, which the next measurement times alone.
    const Figures frames = measure([&](int r) {
        moving->content()->gotoAndStop(r % FRAMES + 1);
        QPainter painter(&stage);
        moving->render(&painter);
    }, 600);
    const Figures stepOnly = measure([&](int r) { moving->content()->gotoAndStop(r % FRAMES + 1); }, 600);
    std::printf("bench_moviedraw: 1920 x 1080 stage, %d moving shapes: %.2f ms a frame (95%% within %.2f ms), of "
                "which %.3f ms the frame step; the stage colour alone %.2f ms\n",
                SHAPES, frames.mean, frames.p95, stepOnly.mean, colourOnly.mean);
    // Freed before the first memory reading, so that the shapes movie is not held through the
    // picture figures.
    moving.reset();

    const QByteArray bytes = tenPictures();
    const long before = bench::residentKb();
    auto pictures = load(bytes);
    if (!pictures) {
        std::fprintf(stderr, "bench_moviedraw: the pictures movie did not load\n");
        return 1;
    }
    const long loaded = bench::residentKb();
    QImage square(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&square);
        pictures->render(&painter);
    }
    const long drawn = bench::residentKb();
    // The target image was made after the loaded reading, so its 1000 x 1000 x 4 bytes, 3906 kB,
    // are taken off the last figure.
    std::printf("bench_moviedraw: ten 1000 x 1000 pictures (file %lld kB): %ld kB more resident once loaded, %ld kB "
                "once drawn (the 4 MB picture drawn into excluded: %ld kB)\n",
                static_cast<long long>(bytes.size() / 1024), loaded - before, drawn - before,
                drawn - before - 1000L * 1000 * 4 / 1024);
    return 0;
}
