/*
 * Encodes single SWF tags, and the fill, line and action pieces that go inside them, as bytes for
 * a movie body. BitWriter packs the fields, and MovieBuilder adds the tag headers. Shapes, font
 * glyphs and morphs all get their outlines from records(). Tags refer to each other by the ids the
 * caller passes, so a character has to be defined before a place tag uses it. Sizes are in pixels
 * where a parameter says px, and are scaled to twips here.
 */
#include "support/MovieTags.h"

#include "support/BitWriter.h"
#include "support/MovieBuilder.h"

#include <QBuffer>

#include <cmath>

namespace tolmaren::test {

namespace {
constexpr double TWIPS = 20;

void writeColour(BitWriter &w, QRgb c, int version)
{
    // Shape colours carry alpha from version 3 on; in earlier versions it is dropped.
    if (version >= 3)
        w.rgba(c);
    else
        w.rgb(c);
}

void writeCount(BitWriter &w, size_t n)
{
    // 0xFF is the escape for a 16-bit count: 254 takes one byte, 255 is written as 0xFF and then
    // 255 in 16 bits.
    if (n >= 0xFF)
        w.u8(0xFF).u16(int(n));
    else
        w.u8(int(n));
}

int bitsFor(size_t count)
{
    int bits = 0;
    // Index 0 means no style, so the field must hold 0 to count: 1 style needs 1 bit, 3 need 2,
    // and 4 need 3. With no styles the field has no bits.
    while ((1u << bits) <= count)
        ++bits;
    return bits;
}
} // namespace

QByteArray MovieTags::tag(int code, const QByteArray &data)
{
    return MovieBuilder::tagBytes(code, data);
}

QByteArray MovieTags::solidFill(QRgb rgba, int version)
{
    BitWriter w;
    w.u8(0x00);
    writeColour(w, rgba, version);
    return w.data();
}

QByteArray MovieTags::gradientFill(int type, const QTransform &matrix, const std::vector<std::pair<int, QRgb>> &stops,
                                   int spread, double focal, int version)
{
    BitWriter w;
    w.u8(type).matrix(matrix);
    // Spread, interpolation mode and stop count share one byte, so at most 15 stops fit.
    w.ub(quint32(spread), 2).ub(0, 2).ub(quint32(stops.size()), 4);
    for (const auto &[ratio, colour] : stops) {
        w.u8(ratio);
        writeColour(w, colour, version);
    }
    // Only the focal gradient type carries a focal point, in fixed point with 8 fraction bits: 0.5
    // becomes 128.
    if (type == 0x13)
        w.u16(int(std::lround(focal * 256)));
    return w.data();
}

QByteArray MovieTags::bitmapFill(int type, int bitmapId, const QTransform &matrix)
{
    BitWriter w;
    // The matrix is written as given, unlike in place(), so it must already map bitmap pixels to
    // twips.
    w.u8(type).u16(bitmapId).matrix(matrix);
    return w.data();
}

QByteArray MovieTags::lineStyle(int widthTwips, QRgb rgba, int version)
{
    BitWriter w;
    w.u16(widthTwips);
    // Version 4 puts 16 bits of cap, join and scaling flags before the colour; all zero means
    // round caps and joins and no fill style.
    if (version >= 4)
        w.ub(0, 2).ub(0, 2).ub(0, 1).ub(0, 3).ub(0, 5).ub(0, 1).ub(0, 2).rgba(rgba);
    else
        writeColour(w, rgba, version);
    return w.data();
}

QByteArray MovieTags::shape(int id, const std::vector<QByteArray> &fills, const std::vector<QByteArray> &lines,
                            const std::vector<Contour> &contours, int version)
{
    BitWriter w;
    QRectF bounds;
    // Covers the contour points only; line width is not added.
    for (const Contour &c : contours)
        bounds = bounds.united(c.points.boundingRect());
    const QRectF twips(bounds.topLeft() * TWIPS, bounds.size() * TWIPS);
    w.u16(id).rect(twips);
    // Version 4 also has edge bounds and a flags byte. The edge bounds repeat the shape bounds
    // because those leave out line width.
    if (version == 4)
        w.rect(twips).u8(0);
    writeCount(w, fills.size());
    for (const QByteArray &f : fills)
        w.bytes(f);
    writeCount(w, lines.size());
    for (const QByteArray &l : lines)
        w.bytes(l);
    // The index widths must suit the style counts written just above, since contours pick styles
    // by index.
    w.bytes(records(contours, bitsFor(fills.size()), bitsFor(lines.size())));
    const int code = version == 1 ? 2 : version == 2 ? 22 : version == 3 ? 32 : 83;
    return tag(code, w.data());
}

QByteArray MovieTags::records(const std::vector<Contour> &contours, int fillBits, int lineBits, double unit)
{
    BitWriter w;
    w.ub(quint32(fillBits), 4).ub(quint32(lineBits), 4);
    QPoint at;
    for (const Contour &c : contours) {
        if (c.points.isEmpty())
            continue;
        if (!c.newFills.empty()) {
            // A style change record with only the new-styles flag set. The lists that follow
            // replace the earlier ones, so this contour and later ones index into newFills, and no
            // line styles remain.
            w.ub(0, 1).ub(1, 1).ub(0, 4);
            writeCount(w, c.newFills.size());
            for (const QByteArray &f : c.newFills)
                w.bytes(f);
            w.u8(0);
            fillBits = bitsFor(c.newFills.size());
            lineBits = 0;
            w.ub(quint32(fillBits), 4).ub(0, 4);
        }
        const QPoint start = (c.points.first() * unit).toPoint();
        const int moveBits = qMax(BitWriter::signedBits(start.x()), BitWriter::signedBits(start.y()));
        // The flags announce, in order, a line style, fill1, fill0 and a move. The values must
        // then follow as move, fill0, fill1, line.
        w.ub(0, 1).ub(0, 1).ub(lineBits > 0, 1).ub(1, 1).ub(1, 1).ub(1, 1);
        w.ub(quint32(moveBits), 5).sb(start.x(), moveBits).sb(start.y(), moveBits);
        w.ub(quint32(c.fill0), fillBits).ub(quint32(c.fill1), fillBits);
        if (lineBits > 0)
            w.ub(quint32(c.line), lineBits);
        at = start;
        QPolygonF closed = c.points;
        // Repeating the first point draws the closing edge, so callers pass open polygons.
        closed.append(c.points.first());
        for (qsizetype i = 1; i < closed.size(); ++i) {
            // Each point is rounded on its own and the step taken between rounded points, so
            // rounding errors do not add up and the contour closes exactly.
            const QPoint to = (closed[i] * unit).toPoint();
            const QPoint d = to - at;
            // The record stores the width less 2 in 4 bits, so widths run from 2 to 17 and a step
            // must lie within -65536 to 65535.
            const int bits = qMax(2, qMax(BitWriter::signedBits(d.x()), BitWriter::signedBits(d.y())));
            w.ub(1, 1).ub(1, 1).ub(quint32(bits - 2), 4).ub(1, 1).sb(d.x(), bits).sb(d.y(), bits);
            at = to;
        }
    }
    // Six zero bits form the end-of-shape record.
    w.ub(0, 6);
    return w.data();
}

QByteArray MovieTags::font(int id, const std::vector<QPolygonF> &glyphs, const QString &codes,
                           const std::vector<int> &advances, int ascent, int descent)
{
    std::vector<QByteArray> shapes;
    // Unit 1 writes the points unscaled, so glyphs must come in font units.
    for (const QPolygonF &g : glyphs)
        shapes.push_back(records({{g}}, 1, 0, 1));
    BitWriter w;
    const bool layout = !advances.empty();
    // 0x80 announces the layout block, 0x08 32-bit offsets and 0x04 16-bit codes, which the writes
    // below must match.
    w.u16(id).u8((layout ? 0x80 : 0) | 0x08 | 0x04).u8(0);
    const QByteArray name = QByteArrayLiteral("_sans");
    w.u8(int(name.size())).bytes(name).u16(int(glyphs.size()));
    // Offsets count from the start of the offset table, which has one entry per glyph and one for
    // the code table: with 2 glyphs the first shape is at 12.
    quint32 offset = quint32(4 * (glyphs.size() + 1));
    for (const QByteArray &s : shapes) {
        w.u32(offset);
        offset += quint32(s.size());
    }
    w.u32(offset);
    for (const QByteArray &s : shapes)
        w.bytes(s);
    // Codes match glyphs by position, so pass one character per glyph, and one advance each when
    // there is a layout.
    for (QChar c : codes)
        w.u16(c.unicode());
    if (layout) {
        w.u16(ascent).u16(descent).u16(0);
        for (int a : advances)
            w.u16(a);
        for (size_t i = 0; i < glyphs.size(); ++i)
            w.rect(QRectF());
        w.u16(0);
    }
    return MovieBuilder::tagBytes(48, w.data(), true);
}

QByteArray MovieTags::staticText(int id, int fontId, QRgb rgba, int heightTwips, const QPointF &originTwips,
                                 const std::vector<std::pair<int, int>> &glyphs)
{
    BitWriter w;
    // The last two bytes set the widths used below: 4 bits for a glyph index, so 0 to 15, and 16
    // for an advance.
    w.u16(id).rect(QRectF(0, 0, 4000, 4000)).matrix(QTransform()).u8(4).u8(16);
    // 0x8F starts a text record that has a font, a colour and both offsets.
    w.u8(0x8F).u16(fontId).rgba(rgba).u16(int(originTwips.x())).u16(int(originTwips.y())).u16(heightTwips);
    w.u8(int(glyphs.size()));
    for (const auto &[glyph, advance] : glyphs)
        w.ub(quint32(glyph), 4).sb(advance, 16);
    // An odd number of 20-bit glyph entries ends inside a byte; the zero that ends the records
    // must start on a new one.
    w.align().u8(0);
    return MovieBuilder::tagBytes(33, w.data(), true);
}

QByteArray MovieTags::editText(int id, const QRectF &px, int fontId, int heightTwips, QRgb rgba, const QString &text,
                               bool outlines, int align)
{
    BitWriter w;
    w.u16(id).rect(QRectF(px.topLeft() * TWIPS, px.size() * TWIPS));
    // Text, word wrap, multiline, read only, colour, font; layout, outlines.
    w.u8(0x80 | 0x40 | 0x20 | 0x08 | 0x04 | 0x01).u8(0x20 | (outlines ? 0x01 : 0));
    w.u16(fontId).u16(heightTwips).rgba(rgba);
    w.u8(align).u16(0).u16(0).u16(0).u16(0);
    w.string(QString()).string(text);
    return MovieBuilder::tagBytes(37, w.data(), true);
}

QByteArray MovieTags::morph(int id, const QRectF &fromPx, QRgb fromColour, const QRectF &toPx, QRgb toColour)
{
    auto twips = [](const QRectF &r) { return QRectF(r.topLeft() * TWIPS, r.size() * TWIPS); };
    const QByteArray start = records({{box(fromPx)}}, 1, 0);
    // The end outline has no style bits, as a morph takes its styles from the start outline. Both
    // boxes give four edges, which pair up one to one.
    const QByteArray end = records({{box(toPx), 0, 0}}, 0, 0);
    BitWriter styles;
    styles.u8(1).u8(0x00).rgba(fromColour).rgba(toColour).u8(0);
    const QByteArray styleBytes = styles.data();
    BitWriter w;
    // The 32-bit value is the distance from just after itself to the end outline, hence styles
    // plus start outline.
    w.u16(id).rect(twips(fromPx)).rect(twips(toPx)).u32(quint32(styleBytes.size() + start.size()));
    w.bytes(styleBytes).bytes(start).bytes(end);
    return MovieBuilder::tagBytes(46, w.data(), true);
}

QByteArray MovieTags::rectangle(int id, const QRectF &px, QRgb rgba, int version)
{
    return shape(id, {solidFill(rgba, version)}, {}, {{box(px)}}, version);
}

QPolygonF MovieTags::box(const QRectF &px)
{
    return QPolygonF({px.topLeft(), px.topRight(), px.bottomRight(), px.bottomLeft()});
}

QByteArray MovieTags::place(const Place &p)
{
    BitWriter w;
    const bool hasCx = p.mult || p.add;
    quint8 flags = 0;
    if (p.move)
        flags |= 0x01;
    // A negative id means no character. Move alone changes what is at the depth; move with an id
    // replaces it.
    if (p.id >= 0)
        flags |= 0x02;
    if (p.matrix)
        flags |= 0x04;
    if (hasCx)
        flags |= 0x08;
    if (p.ratio)
        flags |= 0x10;
    if (p.clipDepth)
        flags |= 0x40;
    // The optional fields must follow in the order below, each only if its flag is set: an id and
    // a matrix without move give 0x06.
    w.u8(flags).u16(p.depth);
    if (p.id >= 0)
        w.u16(p.id);
    if (p.matrix) {
        const QTransform &m = *p.matrix;
        // Only the translation has a unit, so 10 pixels become 200 while scale and skew stay as
        // they are.
        w.matrix(QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m.dx() * TWIPS, m.dy() * TWIPS));
    }
    if (hasCx) {
        // Starts from the identity, so a missing or short list leaves the remaining channels
        // unchanged.
        double mult[4] = {1, 1, 1, 1};
        int add[4] = {0, 0, 0, 0};
        for (size_t i = 0; p.mult && i < 4 && i < p.mult->size(); ++i)
            mult[i] = (*p.mult)[i];
        for (size_t i = 0; p.add && i < 4 && i < p.add->size(); ++i)
            add[i] = (*p.add)[i];
        w.colorTransform(mult, add, true);
    }
    if (p.ratio)
        w.u16(*p.ratio);
    if (p.clipDepth)
        w.u16(*p.clipDepth);
    return tag(PLACE_OBJECT2, w.data());
}

QByteArray MovieTags::remove(int depth)
{
    return tag(REMOVE_OBJECT2, BitWriter().u16(depth).data());
}

QByteArray MovieTags::sprite(int id, int frames, const QByteArray &tags)
{
    // The nested tags are copied as given and must bring their own end tag.
    return MovieBuilder::tagBytes(DEFINE_SPRITE, BitWriter().u16(id).u16(frames).bytes(tags).data(), true);
}

QByteArray MovieTags::label(const QString &name)
{
    return tag(FRAME_LABEL, BitWriter().string(name).data());
}

QByteArray MovieTags::actions(const QByteArray &records)
{
    // The zero byte ends the action list, so records come without one.
    return tag(DO_ACTION, records + QByteArray(1, '\0'));
}

QByteArray MovieTags::stopAction()
{
    return QByteArray(1, '\x07');
}

QByteArray MovieTags::gotoFrameAction(int frameFromZero)
{
    // Action codes from 0x80 up carry a length, here 2 bytes for the frame number.
    return BitWriter().u8(0x81).u16(2).u16(frameFromZero).data();
}

QByteArray MovieTags::losslessPicture(int id, const QImage &image)
{
    // The format wants colours multiplied by alpha: pure red at alpha 128 is stored as 128, 128,
    // 0, 0.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray pixels;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            pixels.append(char(qAlpha(line[x]))).append(char(qRed(line[x]))).append(char(qGreen(line[x])))
                .append(char(qBlue(line[x])));
    }
    BitWriter w;
    w.u16(id).u8(5).u16(argb.width()).u16(argb.height()).bytes(MovieBuilder::zlib(pixels));
    return MovieBuilder::tagBytes(36, w.data(), true);
}

QByteArray MovieTags::jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha and is lossy, so decoded colours are only close to the source.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 95);
    return bytes;
}

QByteArray MovieTags::jpegPictureWithAlpha(int id, const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray alpha;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            alpha.append(char(qAlpha(argb.pixel(x, y))));
    const QByteArray picture = jpeg(argb);
    BitWriter w;
    // The length covers the JPEG data alone and so marks where the compressed alpha, one byte per
    // pixel row by row, begins.
    w.u16(id).u32(quint32(picture.size())).bytes(picture).bytes(MovieBuilder::zlib(alpha));
    return MovieBuilder::tagBytes(35, w.data(), true);
}

} // namespace tolmaren::test
