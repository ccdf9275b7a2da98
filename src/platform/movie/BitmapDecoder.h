#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace tolmaren::platform::movie {

class BitReader;

// Decodes the movie's pictures, once each: JPEG data (alone, with the
// movie's shared tables, or with a zlib-compressed alpha plane) and the
// lossless formats (colour-mapped, 15-bit, 24-bit and 32-bit with
// premultiplied alpha). Every picture is counted against a budget of
// decoded pixels; one past the budget or past MAX_PIXELS throws
// std::runtime_error. Data that does not decode gives a null image.
class BitmapDecoder
{
public:
    static constexpr qint64 MAX_PIXELS = 4096LL * 4096;

    explicit BitmapDecoder(qint64 &pixelBudget);

    void setJpegTables(QByteArrayView tables);
    QImage jpeg(QByteArrayView data, bool sharedTables);
    QImage jpegWithAlpha(QByteArrayView data, QByteArrayView zlibAlpha);
    // The rest of a lossless tag after its character id.
    QImage lossless(BitReader &in, bool withAlpha);

private:
    void spend(qint64 width, qint64 height);
    QImage decode(const QByteArray &bytes);

    qint64 &m_budget;
    QByteArray m_tables;
};

} // namespace tolmaren::platform::movie
