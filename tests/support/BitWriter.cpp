/*
 * Packs numbers, colours and shapes into the byte layout of movie tags. Bit fields gather in m_acc
 * until 8 are there and move to m_out as a byte; whole-byte writes call align() first, so fields
 * of both kinds can be mixed in one chain. The records rect, matrix and colorTransform begin and
 * end on a byte boundary.
 */
#include "support/BitWriter.h"

#include <bit>
#include <cmath>

namespace tolmaren::test {

// Writes the low bits of value, highest first, and drops what lies above them: ub(5, 3) gives 1,
// 0, 1.
BitWriter &BitWriter::ub(quint32 value, int bits)
{
    for (int i = bits - 1; i >= 0; --i) {
        m_acc = m_acc << 1 | (value >> i & 1u);
        if (++m_bits == 8) {
            m_out.append(char(m_acc));
            m_acc = 0;
            m_bits = 0;
        }
    }
    return *this;
}

BitWriter &BitWriter::sb(qint32 value, int bits)
{
    return ub(quint32(value), bits);
}

BitWriter &BitWriter::align()
{
    if (m_bits) {
        // Fills up with zeros on the right: a pending 101 becomes 10100000.
        m_out.append(char(m_acc << (8 - m_bits)));
        m_acc = 0;
        m_bits = 0;
    }
    return *this;
}

BitWriter &BitWriter::u8(int value)
{
    align();
    m_out.append(char(value & 0xFF));
    return *this;
}

BitWriter &BitWriter::u16(int value)
{
    return u8(value).u8(value >> 8);
}

BitWriter &BitWriter::u32(quint32 value)
{
    return u16(int(value & 0xFFFF)).u16(int(value >> 16));
}

BitWriter &BitWriter::bytes(const QByteArray &data)
{
    align();
    m_out += data;
    return *this;
}

BitWriter &BitWriter::string(const QString &text)
{
    return bytes(text.toUtf8()).u8(0);
}

BitWriter &BitWriter::rgb(QRgb colour)
{
    return u8(qRed(colour)).u8(qGreen(colour)).u8(qBlue(colour));
}

BitWriter &BitWriter::rgba(QRgb colour)
{
    return rgb(colour).u8(qAlpha(colour));
}

// One sign bit on top of the magnitude: 5 needs 4 bits, -4 needs 3 and 0 needs 1.
int BitWriter::signedBits(qint64 value)
{
    return int(std::bit_width(quint64(value < 0 ? ~value : value))) + 1;
}

BitWriter &BitWriter::rect(const QRectF &twips)
{
    const qint32 f[4] = {qint32(twips.left()), qint32(twips.right()), qint32(twips.top()), qint32(twips.bottom())};
    int n = 1;
    for (qint32 v : f)
        n = qMax(n, signedBits(v));
    align();
    ub(quint32(n), 5);
    for (qint32 v : f)
        sb(v, n);
    return align();
}

BitWriter &BitWriter::matrix(const QTransform &m)
{
    align();
    // 16.16 fixed point, so 1.5 becomes 98304. The two numbers of a pair share one width, that of
    // the wider.
    auto fixed = [](double v) { return qint32(std::lround(v * 65536)); };
    const bool scale = m.m11() != 1 || m.m22() != 1;
    ub(scale, 1);
    if (scale) {
        const int n = qMax(signedBits(fixed(m.m11())), signedBits(fixed(m.m22())));
        ub(quint32(n), 5).sb(fixed(m.m11()), n).sb(fixed(m.m22()), n);
    }
    const bool rotate = m.m12() != 0 || m.m21() != 0;
    ub(rotate, 1);
    if (rotate) {
        const int n = qMax(signedBits(fixed(m.m12())), signedBits(fixed(m.m21())));
        ub(quint32(n), 5).sb(fixed(m.m12()), n).sb(fixed(m.m21()), n);
    }
    const qint32 tx = qint32(std::lround(m.dx()));
    const qint32 ty = qint32(std::lround(m.dy()));
    const int n = qMax(signedBits(tx), signedBits(ty));
    ub(quint32(n), 5).sb(tx, n).sb(ty, n);
    return align();
}

BitWriter &BitWriter::colorTransform(const double mult[4], const int add[4], bool withAlpha)
{
    align();
    const int channels = withAlpha ? 4 : 3;
    qint32 m[4];
    int n = 1;
    for (int i = 0; i < channels; ++i) {
        m[i] = qint32(std::lround(mult[i] * 256));
        n = qMax(n, qMax(signedBits(m[i]), signedBits(add[i])));
    }
    // Both flags are set whatever the values, so add and multiply terms are always written. The
    // width has 4 bits and must not exceed 15.
    ub(1, 1).ub(1, 1).ub(quint32(n), 4);
    for (int i = 0; i < channels; ++i)
        sb(m[i], n);
    for (int i = 0; i < channels; ++i)
        sb(add[i], n);
    return align();
}

QByteArray BitWriter::data()
{
    align();
    return m_out;
}

} // namespace tolmaren::test
