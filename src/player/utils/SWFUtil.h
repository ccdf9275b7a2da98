#pragma once

#include <QByteArray>

namespace tolmaren::player::utils {

// Prepares downloaded movie bytes before they run: inflates a compressed
// file, raises old versions to 9 and marks the movie's scripts as of the
// current generation in its file-attributes tag, inserting the tag when the
// movie has none. The file-length field is left as it was.
class SWFUtil
{
public:
    // Largest inflated body accepted from a compressed file.
    static constexpr qsizetype MAX_INFLATED_BODY = 64 * 1024 * 1024;

    // Patches bytes in place. Throws std::runtime_error, leaving the bytes
    // untouched, when they are too short for the header, when a compressed
    // body does not inflate or inflates beyond MAX_INFLATED_BODY.
    static void processAVM1Data(QByteArray &bytes);
};

} // namespace tolmaren::player::utils
