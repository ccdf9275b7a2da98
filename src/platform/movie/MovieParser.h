#pragma once

#include "platform/movie/MovieData.h"

#include <QByteArrayView>

namespace tolmaren::platform::movie {

// Reads the header and the tag stream of an uncompressed movie: the stage
// rectangle, the frame rate and count, the frames and the background
// colour. Other tags are skipped; no script is read.
class MovieParser
{
public:
    // Throws std::runtime_error on data that is not a whole movie.
    static MovieData parse(QByteArrayView data);
};

} // namespace tolmaren::platform::movie
