/*
 * Decodes whole bytes and packed bit fields from one range of a buffer, moving a single cursor.
 * Bit reads load one byte at a time and use it up from the top; byte reads first drop the bits
 * left over. Rectangles, matrices and colour transforms align before and after their bit fields,
 * so whole-byte fields can follow them directly.
 */
#include "platform/movie/BitReader.h"

#include "platform/movie/ColorTransform.h"

#include <stdexcept>

namespace tolmaren::platform::movie {

// Clamps the range to the data; a begin past the end leaves it empty. m_end must stay declared
// before m_pos, whose initialiser uses it.
BitReader::BitReader(QByteArrayView data, qsizetype begin, qsizetype end)
    : m_data(data)
    , m_end(qBound<qsizetype>(0, end, data.size()))
    , m_pos(qBound<qsizetype>(0, begin, m_end))
{
}

void BitReader::need(qsizetype bytes) const
{
    // Compares with the difference, as m_pos + bytes could overflow for a huge count.
    if (bytes > m_end - m_pos)
        throw std::runtime_error("tag data ends before its fields");
}

quint32 BitReader::ub(int bits)
{
    if (bits < 0 || bits > 32)
        throw std::runtime_error("bit field wider than 32 bits");
    quint64 value = 0;
    while (bits > 0) {
        if (m_bitsLeft == 0) {
            need(1);
            m_byte = quint8(m_data[m_pos++]);
            m_bitsLeft = 8;
        }
        // From the byte 10110100, a 5-bit read takes 10110 (22) and a following 3-bit read takes
        // 100 (4).
        const int take = qMin(bits, m_bitsLeft);
        const quint32 chunk = (m_byte >> (m_bitsLeft - take)) & ((1u << take) - 1);
        value = value << take | chunk;
        m_bitsLeft -= take;
        bits -= take;
    }
    return quint32(value);
}

qint32 BitReader::sb(int bits)
{
    // Zero-width fields occur and mean 0; the sign shift below would be negative for them.
    if (bits == 0)
        return 0;
    const quint32 raw = ub(bits);
    const quint64 sign = quint64(1) << (bits - 1);
    // Extends the sign: 5 bits of 11101 are 29, 29 ^ 16 is 13, and 13 - 16 is -3.
    return qint32(qint64(raw ^ sign) - qint64(sign));
}

double BitReader::fb(int bits)
{
    return sb(bits) / 65536.0;
}

void BitReader::align()
{
    m_bitsLeft = 0;
}

quint8 BitReader::u8()
{
    align();
    need(1);
    return quint8(m_data[m_pos++]);
}

quint16 BitReader::u16()
{
    const quint16 low = u8();
    return quint16(low | u8() << 8);
}

qint16 BitReader::s16()
{
    return qint16(u16());
}

quint32 BitReader::u32()
{
    const quint32 low = u16();
    return low | quint32(u16()) << 16;
}

double BitReader::fixed8()
{
    return s16() / 256.0;
}

QByteArrayView BitReader::bytes(qsizetype count)
{
    align();
    if (count < 0)
        throw std::runtime_error("negative byte count");
    need(count);
    const QByteArrayView out = m_data.sliced(m_pos, count);
    m_pos += count;
    return out;
}

QString BitReader::string(int version)
{
    align();
    qsizetype end = m_pos;
    while (end < m_end && m_data[end] != '\0')
        ++end;
    if (end == m_end)
        throw std::runtime_error("string runs past the end of its tag");
    const QByteArrayView text = m_data.sliced(m_pos, end - m_pos);
    m_pos = end + 1;
    return version >= 6 ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

QRgb BitReader::rgb()
{
    // Separate statements fix the byte order, since C++ leaves the evaluation order of call
    // arguments open.
    const quint8 r = u8();
    const quint8 g = u8();
    return qRgb(r, g, u8());
}

QRgb BitReader::rgba()
{
    const QRgb c = rgb();
    return qRgba(qRed(c), qGreen(c), qBlue(c), u8());
}

QRectF BitReader::rect()
{
    align();
    const int n = int(ub(5));
    const qint32 xMin = sb(n);
    const qint32 xMax = sb(n);
    const qint32 yMin = sb(n);
    const qint32 yMax = sb(n);
    align();
    return QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax));
}

QTransform BitReader::matrix()
{
    align();
    double scaleX = 1;
    double scaleY = 1;
    double rotate0 = 0;
    double rotate1 = 0;
    if (ub(1)) {
        const int n = int(ub(5));
        scaleX = fb(n);
        scaleY = fb(n);
    }
    if (ub(1)) {
        const int n = int(ub(5));
        rotate0 = fb(n);
        rotate1 = fb(n);
    }
    const int n = int(ub(5));
    const qint32 tx = sb(n);
    const qint32 ty = sb(n);
    align();
    return QTransform(scaleX, rotate0, rotate1, scaleY, tx, ty);
}

ColorTransform BitReader::colorTransform(bool withAlpha)
{
    align();
    ColorTransform cx;
    const bool hasAdd = ub(1);
    const bool hasMult = ub(1);
    const int n = int(ub(4));
    const int channels = withAlpha ? 4 : 3;
    if (hasMult)
        for (int i = 0; i < channels; ++i)
            cx.mult[i] = sb(n) / 256.0;
    // The add flag comes before the multiply flag, but the added values follow the multipliers.
    if (hasAdd)
        for (int i = 0; i < channels; ++i)
            cx.add[i] = sb(n);
    align();
    return cx;
}

// A byte partly used by bit reads already counts as read.
qsizetype BitReader::position() const
{
    return m_pos;
}

qsizetype BitReader::remaining() const
{
    return m_end - m_pos;
}

void BitReader::skip(qsizetype count)
{
    // Goes through bytes(), so it also aligns and throws on a negative or too large count.
    bytes(count);
}

} // namespace tolmaren::platform::movie
