// Our movie runtime parses the header and tags of a patched movie from the
// network: any input is refused cleanly or gives a sane movie.
#include "platform/movie/MovieParser.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tolmaren::platform::movie;
    MovieData movie;
    try {
        movie = MovieParser::parse(QByteArrayView(data, qsizetype(size)));
    } catch (const std::runtime_error &) {
        return 0;
    }
    if (movie.totalFrames < 1 || movie.width() <= 0 || movie.height() <= 0)
        std::abort();
    int previous = 0;
    for (const auto &change : movie.backgrounds) {
        if (change.first <= previous || change.first > movie.totalFrames)
            std::abort();
        previous = change.first;
    }
    movie.backgroundAt(0);
    movie.backgroundAt(movie.totalFrames);
    return 0;
}
