/*
 * Turns picture data into QImages along two paths that share one pixel budget. JPEG data is first
 * cleared of stray marker pairs, joined to the shared tables if asked, and then read by Qt;
 * lossless data is inflated whole and converted pixel by pixel. On both paths the picture's size
 * is charged before its pixels are decoded, so an oversized one is refused early. The shared
 * tables have to be set before a JPEG that relies on them, as without them its data is decoded
 * alone.
 */
#include "platform/movie/BitmapDecoder.h"

#include "platform/movie/BitReader.h"
#include "platform/movie/MovieBoundError.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

#include <stdexcept>

namespace tolmaren::platform::movie {

namespace {
constexpr int COLOUR_MAPPED = 3;
constexpr int RGB15 = 4;
constexpr int RGB32 = 5;

// Inflates exactly size bytes, or throws.
QByteArray inflateExactly(QByteArrayView data, qint64 size)
{
    // The buffer can start uninitialized because it is returned only once every byte has been
    // written.
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw std::runtime_error("zlib inflater could not start");
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(size);
    int rc = Z_OK;
    // Ends when the output is full, the stream ends, or zlib reports an error, which includes
    // running out of input. Data beyond size bytes is ignored.
    while (rc == Z_OK && stream.avail_out > 0)
        rc = inflate(&stream, Z_NO_FLUSH);
    const bool whole = stream.avail_out == 0;
    inflateEnd(&stream);
    if (!whole)
        throw std::runtime_error("picture data inflates to less than its size");
    return out;
}

bool isMarkerPair(QByteArrayView data, qsizetype at)
{
    return at + 3 < data.size() && quint8(data[at]) == 0xFF && quint8(data[at + 1]) == 0xD9
        && quint8(data[at + 2]) == 0xFF && quint8(data[at + 3]) == 0xD8;
}

bool isRestartMarker(quint8 marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// JPEG data of older writers holds an erroneous end-of-image marker directly
// followed by a start-of-image one: before the data, or where the tables end
// and the picture begins. Readers stop at the end marker; the pair goes
// wherever it stands between segments. Data that is no JPEG stays as it is.
QByteArray withoutStrayMarkers(QByteArrayView data)
{
    // Dropping a leading pair lets the start-of-image check below see the picture's own marker.
    if (isMarkerPair(data, 0))
        data = data.sliced(4);
    const auto at = [&data](qsizetype i) { return quint8(data[i]); };
    if (data.size() < 2 || at(0) != 0xFF || at(1) != 0xD8)
        return data.toByteArray();
    QByteArray out;
    qsizetype copied = 0;
    qsizetype i = 2;
    // Between rounds i stands where a marker should begin, and copied is the start of the bytes
    // not yet moved to out. Malformed data ends the walk, and the rest is then kept unchanged.
    while (i + 1 < data.size() && at(i) == 0xFF) {
        const quint8 marker = at(i + 1);
        if (marker == 0xFF) { // fill byte
            // Steps one byte only, since the second 0xFF may itself open the marker.
            ++i;
        } else if (marker == 0xD9) {
            if (!isMarkerPair(data, i))
                break; // the end of the picture
            out.append(data.sliced(copied, i - copied));
            i += 4;
            copied = i;
        } else if (marker == 0xD8 || marker == 0x01 || isRestartMarker(marker)) {
            i += 2; // no length
        } else {
            if (i + 3 >= data.size())
                break;
            // The length is big-endian and counts its own two bytes: FF DB 00 43 gives 67, so i
            // moves on by 69.
            const qsizetype length = qsizetype(at(i + 2)) << 8 | at(i + 3);
            if (length < 2)
                break;
            i += 2 + length;
            // A scan's coded data runs to the next marker: a 0xFF that is
            // neither a stuffed zero nor a restart.
            if (marker == 0xDA) {
                while (i + 1 < data.size() && !(at(i) == 0xFF && at(i + 1) != 0 && !isRestartMarker(at(i + 1))))
                    ++i;
            }
        }
    }
    // A cut leaves copied at 6 or more, because i starts at 2, so 0 means no pair was found here.
    if (copied == 0)
        return data.toByteArray();
    out.append(data.sliced(qMin(copied, data.size())));
    return out;
}

// Keeps a premultiplied channel no larger than its alpha, as Qt's premultiplied format requires:
// 200 with alpha 128 becomes 128.
int clampToAlpha(int channel, int alpha)
{
    return channel > alpha ? alpha : channel;
}
} // namespace

// The budget is the caller's own counter, held by reference, so it must outlive the decoder.
BitmapDecoder::BitmapDecoder(qint64 &pixelBudget)
    : m_budget(pixelBudget)
{
}

void BitmapDecoder::spend(qint64 width, qint64 height)
{
    // Multiplied in 64 bits, as 65535 by 65535 would overflow an int. A refused picture leaves the
    // budget untouched.
    const qint64 pixels = width * height;
    if (pixels > MAX_PIXELS || pixels > m_budget)
        throw MovieBoundError("movie pictures exceed the runtime's pixel bound");
    m_budget -= pixels;
}

void BitmapDecoder::setJpegTables(QByteArrayView tables)
{
    m_tables = withoutStrayMarkers(tables);
}

QImage BitmapDecoder::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header, before any pixels are decoded, so that spend() can refuse
    // first.
    const QSize size = reader.size();
    if (!size.isValid())
        return QImage();
    spend(size.width(), size.height());
    QImage image = reader.read();
    if (image.size() != size)
        return QImage();
    return image;
}

QImage BitmapDecoder::jpeg(QByteArrayView data, bool sharedTables)
{
    // Cleaning comes before joining, so that the two bytes cut from the picture are its start
    // marker and not part of a stray pair.
    QByteArray bytes = withoutStrayMarkers(data);
    // The tables end with an end-of-image marker and the picture opens
    // with a start-of-image one: one stream without both.
    if (sharedTables && m_tables.size() >= 2 && bytes.size() >= 2)
        bytes = m_tables.chopped(2) + bytes.sliced(2);
    return decode(bytes);
}

QImage BitmapDecoder::jpegWithAlpha(QByteArrayView data, QByteArrayView zlibAlpha)
{
    QImage image = jpeg(data, false);
    if (image.isNull() || zlibAlpha.isEmpty())
        return image;
    // One alpha byte per pixel, rows without padding, which is why the pointer below runs on from
    // row to row.
    const QByteArray alpha = inflateExactly(zlibAlpha, qint64(image.width()) * image.height());
    image = image.convertToFormat(QImage::Format_ARGB32);
    const auto *a = reinterpret_cast<const quint8 *>(alpha.constData());
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, ++a)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), *a);
    }
    return image;
}

QImage BitmapDecoder::lossless(BitReader &in, bool withAlpha)
{
    const int format = in.u8();
    const int width = in.u16();
    const int height = in.u16();
    if (format != COLOUR_MAPPED && format != RGB15 && format != RGB32)
        throw std::runtime_error("unknown lossless picture format " + std::to_string(format));
    if (width == 0 || height == 0)
        return QImage();
    spend(width, height);
    // The byte holds the count less one, so 255 means 256 colours. It must be read before the
    // remaining bytes are taken as compressed data.
    const int colours = format == COLOUR_MAPPED ? in.u8() + 1 : 0;
    const int entry = withAlpha ? 4 : 3;
    // Rows of the mapped and 15-bit formats are padded to a multiple of four bytes: 5 mapped
    // pixels take 8 bytes, 3 15-bit pixels also 8.
    const qint64 rowBytes = format == COLOUR_MAPPED ? (width + 3) & ~3
        : format == RGB15                           ? (qint64(width) * 2 + 3) & ~3
                                                    : qint64(width) * 4;
    const qint64 tableBytes = qint64(colours) * entry;
    const QByteArray raw = inflateExactly(in.bytes(in.remaining()), tableBytes + rowBytes * height);
    const auto *bytes = reinterpret_cast<const quint8 *>(raw.constData());

    QImage image(width, height, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        throw std::runtime_error("picture does not fit in memory");
    std::vector<QRgb> table(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i) {
        const quint8 *c = bytes + qint64(i) * entry;
        const int alpha = withAlpha ? c[3] : 255;
        table[size_t(i)] = qRgba(clampToAlpha(c[0], alpha), clampToAlpha(c[1], alpha), clampToAlpha(c[2], alpha), alpha);
    }
    for (int y = 0; y < height; ++y) {
        const quint8 *row = bytes + tableBytes + rowBytes * y;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (format == COLOUR_MAPPED) {
                // An index past the table gives a transparent pixel, or black without alpha,
                // instead of reading outside it.
                line[x] = row[x] < colours ? table[row[x]] : qRgba(0, 0, 0, withAlpha ? 0 : 255);
            } else if (format == RGB15) {
                const int v = row[2 * x] << 8 | row[2 * x + 1];
                // Repeats the top bits in the low ones so that the full range is reached: 31
                // becomes 255, 16 becomes 132.
                auto widen = [](int five) { return five << 3 | five >> 2; };
                line[x] = qRgb(widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31));
            } else {
                const quint8 *p = row + 4 * x;
                // Alpha comes first in a 32-bit pixel, but last in a colour table entry.
                const int alpha = withAlpha ? p[0] : 255;
                line[x] = qRgba(clampToAlpha(p[1], alpha), clampToAlpha(p[2], alpha), clampToAlpha(p[3], alpha), alpha);
            }
        }
    }
    return image;
}

} // namespace tolmaren::platform::movie
