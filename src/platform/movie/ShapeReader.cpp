/*
 * Decodes style tables and shape records from a bit stream into style and edge lists. Fields are
 * consumed strictly in stream order, so even values without a use have to be read. Style lists
 * passed to records should already hold the first tables, because later tables are numbered from
 * the lists' current size. The morph methods fill two parallel lists instead. The edge budget is
 * held by reference, so readers given the same counter share one allowance.
 */
#include "platform/movie/ShapeReader.h"

#include "platform/movie/BitReader.h"
#include "platform/movie/MovieBoundError.h"

#include <stdexcept>

namespace tolmaren::platform::movie {

namespace {
constexpr int SOLID = 0x00;
constexpr int LINEAR = 0x10;
constexpr int RADIAL = 0x12;
constexpr int FOCAL = 0x13;
constexpr int BITMAP_FIRST = 0x40;
constexpr int BITMAP_LAST = 0x43;

QGradient::Spread spreadOf(int mode)
{
    switch (mode) {
    case 1:
        return QGradient::ReflectSpread;
    case 2:
        return QGradient::RepeatSpread;
    default:
        return QGradient::PadSpread;
    }
}

Qt::PenCapStyle capOf(int cap)
{
    switch (cap) {
    case 1:
        return Qt::FlatCap;
    case 2:
        return Qt::SquareCap;
    default:
        return Qt::RoundCap;
    }
}

Qt::PenJoinStyle joinOf(int join)
{
    switch (join) {
    case 1:
        return Qt::BevelJoin;
    case 2:
        return Qt::MiterJoin;
    default:
        return Qt::RoundJoin;
    }
}
} // namespace

ShapeReader::ShapeReader(BitReader &in, int version, BitmapLookup bitmaps, qint64 &edgeBudget)
    : m_in(in)
    , m_version(version)
    , m_bitmaps(std::move(bitmaps))
    , m_edgeBudget(edgeBudget)
{
}

QRgb ShapeReader::colour()
{
    return m_version >= 3 ? m_in.rgba() : m_in.rgb();
}

// A table count is one byte; from version 2 on, 0xFF means that the real count follows in 16 bits.
// In version 1 it is simply 255.
int ShapeReader::count()
{
    const int n = m_in.u8();
    return n == 0xFF && m_version >= 2 ? m_in.u16() : n;
}

void ShapeReader::gradient(FillStyle &style, int type)
{
    style.matrix = m_in.matrix();
    // One byte packs two values: 0x83 gives spread mode 2 (repeat) from the top two bits and 3
    // stops from the low four.
    const quint8 head = m_in.u8();
    style.spread = spreadOf(head >> 6);
    const int records = head & 0x0F;
    for (int i = 0; i < records; ++i) {
        const double ratio = m_in.u8() / 255.0;
        style.stops.append({ratio, QColor::fromRgba(colour())});
    }
    // Only the focal type has this trailing field; reading it for the others would shift
    // everything behind it.
    if (type == FOCAL)
        style.focal = qBound(-1.0, m_in.fixed8(), 1.0);
}

FillStyle ShapeReader::fillStyle(int type)
{
    FillStyle style;
    if (type == SOLID) {
        style.colour = QColor::fromRgba(colour());
    } else if (type == LINEAR || type == RADIAL || type == FOCAL) {
        style.kind = type == LINEAR ? FillStyle::Kind::Linear
                                    : type == RADIAL ? FillStyle::Kind::Radial : FillStyle::Kind::Focal;
        gradient(style, type);
    } else if (type >= BITMAP_FIRST && type <= BITMAP_LAST) {
        style.kind = FillStyle::Kind::Bitmap;
        const int id = m_in.u16();
        style.matrix = m_in.matrix();
        // 0x40 repeats and is smooth, 0x41 is only smooth, 0x42 only repeats, 0x43 does neither.
        style.repeat = type == 0x40 || type == 0x42;
        style.smooth = type == 0x40 || type == 0x41;
        if (m_bitmaps && id != 0xFFFF)
            style.bitmap = m_bitmaps(id);
    } else {
        throw std::runtime_error("unknown fill style type " + std::to_string(type));
    }
    return style;
}

std::vector<FillStyle> ShapeReader::fillStyles()
{
    std::vector<FillStyle> styles;
    const int n = count();
    for (int i = 0; i < n; ++i)
        styles.push_back(fillStyle(m_in.u8()));
    return styles;
}

// The seven reads take 16 bits together, so the ignored fields must stay for what follows to line
// up. The miter limit is present only when join is 2.
void ShapeReader::lineFlags(LineStyle &style, bool &hasFill)
{
    const int startCap = int(m_in.ub(2));
    const int join = int(m_in.ub(2));
    hasFill = m_in.ub(1);
    m_in.ub(3); // no horizontal or vertical scale, pixel hinting
    m_in.ub(5);
    m_in.ub(1); // no close
    m_in.ub(2); // end cap: Qt has one cap per pen, the start cap serves
    style.cap = capOf(startCap);
    style.join = joinOf(join);
    if (join == 2)
        style.miterLimit = m_in.fixed8();
}

std::vector<LineStyle> ShapeReader::lineStyles()
{
    std::vector<LineStyle> styles;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        LineStyle style;
        style.width = m_in.u16();
        // From version 4 on a line carries flags and then either a fill or a colour with alpha,
        // never both. Older versions have a plain colour, whose alpha depends on the version.
        if (m_version >= 4) {
            bool hasFill = false;
            lineFlags(style, hasFill);
            if (hasFill) {
                style.hasFill = true;
                style.fill = fillStyle(m_in.u8());
            } else {
                style.colour = QColor::fromRgba(m_in.rgba());
            }
        } else {
            style.colour = QColor::fromRgba(colour());
        }
        styles.push_back(style);
    }
    return styles;
}

std::vector<ShapeEdge> ShapeReader::records(std::vector<FillStyle> *fills, std::vector<LineStyle> *lines)
{
    m_in.align();
    int fillBits = int(m_in.ub(4));
    int lineBits = int(m_in.ub(4));
    int fillBase = 0;
    int lineBase = 0;
    int group = 0;
    ShapeEdge state;
    QPointF at;
    std::vector<ShapeEdge> edges;
    for (;;) {
        // A 0 bit opens a style change record, where five zero flags end the shape; a 1 bit opens
        // an edge.
        if (m_in.ub(1) == 0) {
            const quint32 flags = m_in.ub(5);
            if (flags == 0)
                break;
            if (flags & 0x01) {
                const int bits = int(m_in.ub(5));
                // The move is absolute, not relative to the current point. x gets its own variable
                // because C++ leaves the order of two calls in one argument list open.
                const double x = m_in.sb(bits);
                at = QPointF(x, m_in.sb(bits));
            }
            // -1 marks a style that this record leaves unchanged, while 0 clears it. The numbers
            // are read with the old bit widths, before a new table below replaces them.
            int fill0 = flags & 0x02 ? int(m_in.ub(fillBits)) : -1;
            int fill1 = flags & 0x04 ? int(m_in.ub(fillBits)) : -1;
            int line = flags & 0x08 ? int(m_in.ub(lineBits)) : -1;
            if (flags & 0x10) {
                if (!fills || !lines)
                    throw std::runtime_error("new styles in a shape that has none");
                // The style numbers of this record already count in the new tables.
                fillBase = int(fills->size());
                lineBase = int(lines->size());
                const auto newFills = fillStyles();
                const auto newLines = lineStyles();
                fills->insert(fills->end(), newFills.begin(), newFills.end());
                lines->insert(lines->end(), newLines.begin(), newLines.end());
                fillBits = int(m_in.ub(4));
                lineBits = int(m_in.ub(4));
                ++group;
                // Styles not named by this record would otherwise keep pointing into the previous
                // group's tables.
                state.fill0 = state.fill1 = state.line = 0;
            }
            // With 3 fills already in the list, number 2 of a new table becomes 5; 0 stays 0
            // because it means no style.
            auto based = [](int number, int base) { return number > 0 ? number + base : 0; };
            if (fill0 >= 0)
                state.fill0 = based(fill0, fillBase);
            if (fill1 >= 0)
                state.fill1 = based(fill1, fillBase);
            if (line >= 0)
                state.line = based(line, lineBase);
            continue;
        }
        // Counted before the edge is stored: a budget of 3 lets three edges through and the fourth
        // throws.
        if (--m_edgeBudget < 0)
            throw MovieBoundError("movie has more shape edges than the runtime draws");
        ShapeEdge edge = state;
        edge.group = group;
        edge.from = at;
        const bool straight = m_in.ub(1);
        // The stored width is two less than the real one, giving 2 to 17 bits per delta.
        const int bits = int(m_in.ub(4)) + 2;
        if (straight) {
            double dx = 0;
            double dy = 0;
            // A set bit means that both deltas follow. Otherwise the next bit picks the one that
            // is stored, vertical if set, and the other stays 0.
            if (m_in.ub(1)) {
                dx = m_in.sb(bits);
                dy = m_in.sb(bits);
            } else if (m_in.ub(1)) {
                dy = m_in.sb(bits);
            } else {
                dx = m_in.sb(bits);
            }
            at += QPointF(dx, dy);
        } else {
            const double cx = m_in.sb(bits);
            const double cy = m_in.sb(bits);
            // The control point is relative to the start, but the end is relative to the control
            // point: from (0,0), deltas (10,0) and (5,5) end at (15,5).
            edge.control = at + QPointF(cx, cy);
            const double ax = m_in.sb(bits);
            const double ay = m_in.sb(bits);
            at = edge.control + QPointF(ax, ay);
            edge.curved = true;
        }
        edge.to = at;
        edges.push_back(edge);
    }
    m_in.align();
    return edges;
}

// Start and end values alternate in the stream, down to each gradient stop. Kind, spread and
// bitmap are stored once and shared, so the two styles differ in colours, matrices, stop positions
// and focus.
void ShapeReader::morphFill(FillStyle &start, FillStyle &end)
{
    const int type = m_in.u8();
    if (type == SOLID) {
        start.colour = QColor::fromRgba(m_in.rgba());
        end.colour = QColor::fromRgba(m_in.rgba());
    } else if (type == LINEAR || type == RADIAL || type == FOCAL) {
        start.kind = end.kind = type == LINEAR ? FillStyle::Kind::Linear
                                               : type == RADIAL ? FillStyle::Kind::Radial : FillStyle::Kind::Focal;
        start.matrix = m_in.matrix();
        end.matrix = m_in.matrix();
        const quint8 head = m_in.u8();
        start.spread = end.spread = spreadOf(head >> 6);
        for (int i = 0, n = head & 0x0F; i < n; ++i) {
            const double r0 = m_in.u8() / 255.0;
            start.stops.append({r0, QColor::fromRgba(m_in.rgba())});
            const double r1 = m_in.u8() / 255.0;
            end.stops.append({r1, QColor::fromRgba(m_in.rgba())});
        }
        if (type == FOCAL) {
            start.focal = qBound(-1.0, m_in.fixed8(), 1.0);
            end.focal = qBound(-1.0, m_in.fixed8(), 1.0);
        }
    } else if (type >= BITMAP_FIRST && type <= BITMAP_LAST) {
        start.kind = end.kind = FillStyle::Kind::Bitmap;
        const int id = m_in.u16();
        start.matrix = m_in.matrix();
        end.matrix = m_in.matrix();
        start.repeat = end.repeat = type == 0x40 || type == 0x42;
        start.smooth = end.smooth = type == 0x40 || type == 0x41;
        if (m_bitmaps)
            start.bitmap = end.bitmap = m_bitmaps(id);
    } else {
        throw std::runtime_error("unknown morph fill style type " + std::to_string(type));
    }
}

// Both lists grow by one per entry, so the same index names the start and the end of a style.
void ShapeReader::morphFillStyles(std::vector<FillStyle> &start, std::vector<FillStyle> &end)
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        FillStyle a;
        FillStyle b;
        morphFill(a, b);
        start.push_back(a);
        end.push_back(b);
    }
}

void ShapeReader::morphLineStyles(std::vector<LineStyle> &start, std::vector<LineStyle> &end)
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        LineStyle a;
        LineStyle b;
        a.width = m_in.u16();
        b.width = m_in.u16();
        bool hasFill = false;
        if (m_version >= 4) {
            lineFlags(a, hasFill);
            // The flags are stored once per line, so the end style copies what the start style
            // read.
            b.cap = a.cap;
            b.join = a.join;
            b.miterLimit = a.miterLimit;
        }
        if (hasFill) {
            a.hasFill = b.hasFill = true;
            morphFill(a.fill, b.fill);
        } else {
            a.colour = QColor::fromRgba(m_in.rgba());
            b.colour = QColor::fromRgba(m_in.rgba());
        }
        start.push_back(a);
        end.push_back(b);
    }
}

} // namespace tolmaren::platform::movie
