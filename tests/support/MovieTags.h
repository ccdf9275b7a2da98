#pragma once

#include <QByteArray>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QRgb>
#include <QTransform>

#include <optional>
#include <vector>

namespace tolmaren::test {

// Whole tags (header and data) of movie definitions and timeline changes,
// for MovieBuilder::raw(). Coordinates are pixels unless named twips.
class MovieTags
{
public:
    enum Code {
        DEFINE_SHAPE = 2,
        PLACE_OBJECT2 = 26,
        REMOVE_OBJECT2 = 28,
        DO_ACTION = 12,
        DEFINE_SPRITE = 39,
        FRAME_LABEL = 43,
    };

    // A closed outline with fills on its two sides and a line (0: none).
    struct Contour
    {
        QPolygonF points;
        int fill0 = 0;
        int fill1 = 1;
        int line = 0;
        // A new fill table (and an empty line table) before this outline.
        std::vector<QByteArray> newFills = {};
    };

    struct Place
    {
        int depth = 1;
        int id = -1; // -1: none
        bool move = false;
        std::optional<QTransform> matrix; // translation in pixels
        std::optional<std::vector<double>> mult; // r, g, b, a
        std::optional<std::vector<int>> add;
        std::optional<int> ratio;
        std::optional<int> clipDepth;
    };

    static QByteArray tag(int code, const QByteArray &data);

    // Fill styles of shape version (1-4).
    static QByteArray solidFill(QRgb rgba, int version = 3);
    // type 0x10 linear, 0x12 radial, 0x13 focal; gradient matrix in twips.
    static QByteArray gradientFill(int type, const QTransform &matrix, const std::vector<std::pair<int, QRgb>> &stops,
                                   int spread = 0, double focal = 0, int version = 3);
    // type 0x40-0x43; the matrix maps picture pixels to twips.
    static QByteArray bitmapFill(int type, int bitmapId, const QTransform &matrix);
    static QByteArray lineStyle(int widthTwips, QRgb rgba, int version = 3);

    static QByteArray shape(int id, const std::vector<QByteArray> &fills, const std::vector<QByteArray> &lines,
                            const std::vector<Contour> &contours, int version = 3);
    // Shape records of contours in pixels times unit (20: twips).
    static QByteArray records(const std::vector<Contour> &contours, int fillBits, int lineBits, double unit = 20);
    // A font of the second version named "_sans": glyph outlines in em
    // units (1024 a side), their codes and, when given, advances.
    static QByteArray font(int id, const std::vector<QPolygonF> &glyphs, const QString &codes,
                           const std::vector<int> &advances = {}, int ascent = 0, int descent = 0);
    // A static text of one run: (glyph index, advance in twips) each.
    static QByteArray staticText(int id, int fontId, QRgb rgba, int heightTwips, const QPointF &originTwips,
                                 const std::vector<std::pair<int, int>> &glyphs);
    // A multiline, wrapping edit text; align 0 left, 1 right, 2 centre.
    static QByteArray editText(int id, const QRectF &px, int fontId, int heightTwips, QRgb rgba, const QString &text,
                               bool outlines, int align = 0);
    // A morph shape from a solid rectangle to another, colours included.
    static QByteArray morph(int id, const QRectF &fromPx, QRgb fromColour, const QRectF &toPx, QRgb toColour);
    static QByteArray rectangle(int id, const QRectF &px, QRgb rgba, int version = 3);

    static QByteArray place(const Place &place);
    static QByteArray remove(int depth);
    static QByteArray sprite(int id, int frames, const QByteArray &tags);
    static QByteArray label(const QString &name);
    // Action bytes: a record per action, closed by 0.
    static QByteArray actions(const QByteArray &records);
    static QByteArray stopAction();
    static QByteArray gotoFrameAction(int frameFromZero);

    // DefineBitsLossless2 with a 32-bit premultiplied picture.
    static QByteArray losslessPicture(int id, const QImage &image);
    // DefineBitsJPEG3: the picture as JPEG and its alpha as a zlib plane.
    static QByteArray jpegPictureWithAlpha(int id, const QImage &image);
    // The picture as JPEG at quality 95.
    static QByteArray jpeg(const QImage &image);

    static QPolygonF box(const QRectF &px);
};

} // namespace tolmaren::test
