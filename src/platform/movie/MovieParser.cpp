#include "platform/movie/MovieParser.h"

#include "platform/movie/MovieTagReader.h"

#include <stdexcept>
#include <string>

namespace tolmaren::platform::movie {

namespace {

constexpr double TWIPS_PER_PIXEL = 20.0;

// Reads the signed fields of the frame rectangle, most significant bit first.
class BitReader
{
public:
    BitReader(QByteArrayView data, qsizetype offset) : m_data(data), m_bit(offset * 8) {}

    quint32 unsignedBits(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i, ++m_bit) {
            const quint8 byte = quint8(m_data[m_bit / 8]);
            value = value << 1 | ((byte >> (7 - m_bit % 8)) & 1u);
        }
        return value;
    }

    qint32 signedBits(int count)
    {
        if (count == 0)
            return 0;
        const quint32 raw = unsignedBits(count);
        const quint32 sign = 1u << (count - 1);
        return qint32(qint64(raw ^ sign) - qint64(sign));
    }

private:
    QByteArrayView m_data;
    qsizetype m_bit;
};

[[noreturn]] void fail(const std::string &text)
{
    throw std::runtime_error(text);
}

} // namespace

MovieData MovieParser::parse(QByteArrayView data)
{
    if (data.size() < 3 || data[0] != 'F' || data[1] != 'W' || data[2] != 'S')
        fail("not an uncompressed movie");
    const qsizetype bodyStart = MovieTagReader::bodyStart(data);
    if (bodyStart < 0)
        fail("movie data is too short for its header");

    MovieData movie;
    movie.version = quint8(data[3]);

    BitReader bits(data, MovieTagReader::HEADER_SIZE);
    const int n = int(bits.unsignedBits(5));
    const qint32 xMin = bits.signedBits(n);
    const qint32 xMax = bits.signedBits(n);
    const qint32 yMin = bits.signedBits(n);
    const qint32 yMax = bits.signedBits(n);
    if (xMax <= xMin || yMax <= yMin)
        fail("movie stage rectangle is empty");
    movie.stageRect = QRectF(xMin / TWIPS_PER_PIXEL, yMin / TWIPS_PER_PIXEL,
                             (qint64(xMax) - xMin) / TWIPS_PER_PIXEL, (qint64(yMax) - yMin) / TWIPS_PER_PIXEL);

    const qsizetype rateAt = bodyStart - 4;
    movie.frameRate = MovieTagReader::readU16(data, rateAt) / 256.0;
    movie.totalFrames = qMax(1, int(MovieTagReader::readU16(data, rateAt + 2)));

    MovieTagReader reader(data, bodyStart);
    MovieTagReader::Tag tag;
    int frame = 1; // the frame the next control tags belong to
    for (;;) {
        const MovieTagReader::Result result = reader.next(tag);
        if (result == MovieTagReader::Result::End)
            break;
        if (result == MovieTagReader::Result::Truncated)
            fail("tag " + std::to_string(tag.code) + " at offset " + std::to_string(tag.start)
                 + " runs past the end of the data");
        if (tag.code == MovieTagReader::END)
            break;
        if (tag.code == MovieTagReader::SHOW_FRAME) {
            ++frame;
        } else if (tag.code == MovieTagReader::SET_BACKGROUND_COLOR) {
            if (tag.length < 3)
                fail("background colour tag at offset " + std::to_string(tag.start) + " is too short");
            if (frame > movie.totalFrames)
                continue;
            const QRgb colour = qRgb(quint8(data[tag.dataStart]), quint8(data[tag.dataStart + 1]),
                                     quint8(data[tag.dataStart + 2]));
            if (!movie.backgrounds.empty() && movie.backgrounds.back().first == frame)
                movie.backgrounds.back().second = colour;
            else
                movie.backgrounds.emplace_back(frame, colour);
        }
    }
    return movie;
}

} // namespace tolmaren::platform::movie
