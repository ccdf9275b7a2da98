/*
 * Blurs an image by averaging along its rows and then its columns, which gives the same effect as
 * a two-dimensional box at far less cost. Each line is copied into a buffer, averaged once per
 * pass and written back. A running sum keeps the cost per pixel independent of the box size.
 */
#include "platform/graphics/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolmaren::platform::graphics {

namespace {
constexpr int MAX_QUALITY = 15;
constexpr int MAX_BOX = 255;

// An odd box, so that it is centred on each pixel.
int boxSize(double blur)
{
    // Written as a negated test so that NaN also ends up as a box of 1, which means no blur.
    if (!(blur > 1))
        return 1;
    // Setting the lowest bit rounds even sizes up: 4 becomes 5, while 5 stays. The cap is odd
    // itself, so the result never exceeds it.
    return std::min(MAX_BOX, int(std::lround(blur))) | 1;
}

int passes(const BlurFilter &f)
{
    return std::clamp(f.quality, 0, MAX_QUALITY);
}

// One box pass over `count` pixels spaced `stride` apart, from src into dst.
// The box covers [i - size/2, i + size/2] and reads zero outside.
void boxPass(const quint32 *src, quint32 *dst, int count, int stride, int size)
{
    const int before = size / 2;
    quint64 sum[4] = {0, 0, 0, 0};
    // Pixels outside the line add nothing, yet the divisor stays the full size, so edges fade
    // towards transparent.
    auto add = [&](int i, int sign) {
        if (i < 0 || i >= count)
            return;
        const quint32 p = src[qsizetype(i) * stride];
        for (int c = 0; c < 4; ++c) {
            const quint64 v = (p >> (8 * c)) & 0xffu;
            sum[c] = sign > 0 ? sum[c] + v : sum[c] - v;
        }
    };
    // Sums all but the last pixel of the first box. For size 5 that is -2 to 1; the main loop then
    // adds pixel 2 before writing pixel 0 and removes pixel -2 after.
    for (int i = -before; i < size - before - 1; ++i)
        add(i, +1);
    for (int i = 0; i < count; ++i) {
        add(i + size - before - 1, +1);
        quint32 out = 0;
        for (int c = 0; c < 4; ++c)
            out |= quint32((sum[c] + quint64(size) / 2) / quint64(size)) << (8 * c);
        dst[qsizetype(i) * stride] = out;
        add(i - before, -1);
    }
}

void blurLines(QImage &image, int size, int count, bool horizontal)
{
    if (size <= 1 || count <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    const int stridePixels = int(image.bytesPerLine() / 4);
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<quint32> a(length), b(length);
    for (int line = 0; line < lines; ++line) {
        quint32 *start = horizontal ? bits + qsizetype(line) * stridePixels : bits + line;
        const int step = horizontal ? 1 : stridePixels;
        for (int i = 0; i < length; ++i)
            a[i] = start[qsizetype(i) * step];
        for (int pass = 0; pass < count; ++pass) {
            boxPass(a.data(), b.data(), length, 1, size);
            // After the swap the newest result is in a, ready for the next pass or for copying
            // back.
            a.swap(b);
        }
        for (int i = 0; i < length; ++i)
            start[qsizetype(i) * step] = a[i];
    }
}
} // namespace

int BoxBlur::spreadX(const BlurFilter &filter)
{
    // With blur 4 the box is 5, so each pass reaches 2 pixels plus one spare: 3 for one pass, 9
    // for three.
    return passes(filter) * (boxSize(filter.blurX) / 2 + 1);
}

int BoxBlur::spreadY(const BlurFilter &filter)
{
    return passes(filter) * (boxSize(filter.blurY) / 2 + 1);
}

void BoxBlur::apply(QImage &image, const BlurFilter &filter)
{
    if (image.isNull())
        return;
    // Averaging channels separately needs premultiplied colour, or the hidden colour of
    // transparent pixels would bleed into the result. The 32-bit format also suits the quint32
    // access.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    blurLines(image, boxSize(filter.blurX), passes(filter), true);
    blurLines(image, boxSize(filter.blurY), passes(filter), false);
}

} // namespace tolmaren::platform::graphics
