#pragma once

#include "platform/movie/MovieData.h"

#include <QByteArrayView>

namespace tolmaren::platform::movie {

// Reads an uncompressed movie: the header (stage rectangle, frame rate and
// count), the dictionary's definitions (shapes, morph shapes, pictures,
// fonts, texts, sprites) and the root timeline with its background colours.
// Other tags are skipped; of scripts only the simple frame actions are kept.
// Everything read is bounded (see the limits below).
class MovieParser
{
public:
    static constexpr qint64 MAX_EDGES = 2'000'000;
    static constexpr qint64 MAX_COMMANDS = 1'000'000;
    static constexpr qint64 MAX_PIXELS = 48LL * 1024 * 1024;
    static constexpr int MAX_SPRITE_DEPTH = 16;
    // Frames of the root and every sprite together.
    static constexpr qint64 MAX_FRAMES = 1'000'000;

    // Throws std::runtime_error on data that is not a whole movie or goes
    // past a bound.
    static MovieData parse(QByteArrayView data);
};

} // namespace tolmaren::platform::movie
