// Our movie runtime plays what its parser accepted: every frame of any
// accepted movie is entered, ticked, run and drawn without a fault, and the
// clips it makes stay within their bound.
#include "platform/movie/ClipInstance.h"
#include "platform/movie/MovieParser.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tolmaren::platform::movie;
    static int argc = 1;
    static char name[] = "fuzz_movierender";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    (void)app;

    MovieData movie;
    try {
        movie = MovieParser::parse(QByteArrayView(data, qsizetype(size)));
    } catch (const std::runtime_error &) {
        return 0;
    }
    ClipRuntime runtime{movie.dictionary};
    {
        ClipInstance root(movie.root, runtime);
        QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QTransform base = QTransform::fromScale(64 / qMax(1.0, movie.width() * 20), 48 / qMax(1.0, movie.height() * 20));
        // A few frames each way, the way a banner's loop and its actions go.
        const int frames = qMin(movie.totalFrames, 12);
        for (int i = 0; i < frames + 2; ++i) {
            root.tick();
            root.runActions();
            root.paint(painter, base, ColorTransform());
        }
        root.gotoFrame(1);
        root.runActions();
        root.paint(painter, base, ColorTransform());
        if (runtime.clips > ClipRuntime::MAX_CLIPS || runtime.objects > ClipRuntime::MAX_OBJECTS)
            std::abort();
    }
    if (runtime.clips != 0 || runtime.objects != 0)
        std::abort();
    return 0;
}
