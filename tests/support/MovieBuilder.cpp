/*
 * Assembles a SWF file in memory. Setters fill the header fields, while the tag methods append to
 * m_body in call order; build() then joins the two. Nothing is added on its own, so a movie that
 * needs an end tag must call end() last. Building changes no state and can be repeated.
 */
#include "support/MovieBuilder.h"

#include <zlib.h>

#include <bit>

namespace tolmaren::test {

namespace {
void appendU16(QByteArray &out, quint32 v)
{
    // Low byte first: 0x1234 becomes 34 12. Bits above the sixteenth are dropped.
    out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}

void appendU32(QByteArray &out, quint32 v)
{
    appendU16(out, v & 0xFFFF);
    appendU16(out, v >> 16);
}
} // namespace

MovieBuilder &MovieBuilder::version(int v)
{
    m_version = v;
    return *this;
}

MovieBuilder &MovieBuilder::stage(int widthPx, int heightPx)
{
    m_width = widthPx;
    m_height = heightPx;
    return *this;
}

MovieBuilder &MovieBuilder::rectBits(int n)
{
    m_rectBits = n;
    return *this;
}

MovieBuilder &MovieBuilder::frameRate(double fps)
{
    // Fixed point with 8 fraction bits: 12.5 becomes 3200. Rates from 256 up do not fit.
    m_frameRate = quint16(fps * 256);
    return *this;
}

MovieBuilder &MovieBuilder::frameCount(int count)
{
    m_frameCount = quint16(count);
    return *this;
}

MovieBuilder &MovieBuilder::tag(int code, const QByteArray &data, bool longForm)
{
    m_body += tagBytes(code, data, longForm);
    return *this;
}

MovieBuilder &MovieBuilder::raw(const QByteArray &bytes)
{
    m_body += bytes;
    return *this;
}

MovieBuilder &MovieBuilder::showFrame()
{
    return tag(1, {});
}

MovieBuilder &MovieBuilder::backgroundColor(QRgb rgb)
{
    QByteArray data;
    data.append(char(qRed(rgb))).append(char(qGreen(rgb))).append(char(qBlue(rgb)));
    return tag(9, data);
}

MovieBuilder &MovieBuilder::fileAttributes(quint32 flags, bool longForm)
{
    QByteArray data;
    appendU32(data, flags);
    return tag(69, data, longForm);
}

MovieBuilder &MovieBuilder::end()
{
    return tag(0, {});
}

QByteArray MovieBuilder::tagBytes(int code, const QByteArray &data, bool longForm)
{
    QByteArray out;
    // The low 6 bits of the tag header hold the length, and 0x3F there announces a 32-bit length
    // instead. So 62 bytes is the longest short form. Code 9 with 3 bytes gives 0x0243.
    if (longForm || data.size() >= 0x3F) {
        appendU16(out, quint32(code) << 6 | 0x3F);
        appendU32(out, quint32(data.size()));
    } else {
        appendU16(out, quint32(code) << 6 | quint32(data.size()));
    }
    return out + data;
}

QByteArray MovieBuilder::rect() const
{
    // The format's order is x min, x max, y min, y max, in twips of 1/20 pixel.
    const quint32 fields[4] = {0, quint32(m_width * 20), 0, quint32(m_height * 20)};
    int n = m_rectBits;
    if (n < 0) {
        n = 1;
        // One bit more than the value needs, for the sign: 550 pixels are 11000 twips, 14 bits, so
        // n is 15.
        for (quint32 f : fields)
            n = qMax(n, int(std::bit_width(f)) + 1); // signed fields
    }
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    auto put = [&](quint32 value, int count) {
        // Bits go out highest first, and a full accumulator becomes one byte.
        for (int i = count - 1; i >= 0; --i) {
            acc = acc << 1 | (value >> i & 1u);
            if (++bits == 8) {
                out.append(char(acc));
                acc = 0;
                bits = 0;
            }
        }
    };
    put(quint32(n), 5);
    for (quint32 f : fields)
        put(f, n);
    // Pads the last byte with zeros: 5 + 4 * 15 = 65 bits take 9 bytes.
    if (bits)
        out.append(char(acc << (8 - bits)));
    return out;
}

int MovieBuilder::bodyStart() const
{
    // 8 bytes of signature, version and length, then the rectangle, then 4 of frame rate and
    // count: 21 for the default stage.
    return 8 + int(rect().size()) + 4;
}

QByteArray MovieBuilder::build() const
{
    QByteArray out("FWS");
    out.append(char(m_version));
    QByteArray rest = rect();
    appendU16(rest, m_frameRate);
    appendU16(rest, m_frameCount);
    rest += m_body;
    // The length counts the 8 bytes before the rectangle as well.
    appendU32(out, quint32(8 + rest.size()));
    return out + rest;
}

QByteArray MovieBuilder::buildCompressed() const
{
    const QByteArray plain = build();
    // Only what follows the first 8 bytes is compressed; they stay readable as they are.
    QByteArray out = plain.left(8);
    out[0] = 'C';
    return out + zlib(plain.mid(8));
}

QByteArray MovieBuilder::zlib(const QByteArray &bytes)
{
    // compressBound gives the worst case for the buffer; compress2 then replaces size with the
    // real length, to which the array is cut.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
                  uLong(bytes.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        qFatal("zlib compression failed");
    out.resize(qsizetype(size));
    return out;
}

} // namespace tolmaren::test
